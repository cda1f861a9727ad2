// A vehicle's seats: the four per-seat bits, the references to the peds in
// them, the count and the lock, and what the vehicle answers from them - its
// driver, the kinds it stands for, the ped-class byte, its occupants'
// removal, and where a seated ped gets out.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/ProcessLists.h"
#include "engine/peds/Collective.h"
#include "engine/peds/Ped.h"
#include "engine/peds/PedInfo.h"
#include "engine/vehicles/Seats.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/vehicles/VehicleClasses.h"
#include "engine/vehicles/VehicleInfo.h"
#include "tests/engine/foundation/RecordBytes.h"
#include "tests/engine/peds/PedInfoBytes.h"
#include "tests/engine/peds/PedWorldTestSupport.h"
#include "tests/engine/vehicles/VehicleRecordBytes.h"

namespace {

// Checks the seat bookkeeping in two layers: first a bare cSeats, then a vehicle that answers from
// its seats. Seating a ped takes two steps, Occupy for the reference and occupied bit and
// SetSeated for the seated bit, and much of what is tested is the state between them. Answers join
// the bits with the reference, so a ped that is deleted frees its seat by emptying the reference.
// Tables of cases run each row on new seats or a new car. Entities queued for deletion go only
// when the process lists are flushed, so weak references taken beforehand tell who is left.
constexpr int32_t kPlayerType = 54;

// The smallest ped that can be built: alive from the start and drawing nothing. Its type id is
// chosen by the test, and with kPlayerType the seats take it for a player.
class cSeatPed : public cPed {
public:
    explicit cSeatPed(int32_t typeId = cPed::kTypeId) : cPed(0, 0), mTypeId(typeId) { SetAlive(); }
    int32_t GetTypeId() const override { return mTypeId; }
    void Render(const cBaseCam&) override {}

private:
    int32_t mTypeId;
};

// A concrete car for the tests that ask the vehicle rather than its seats. It has no model until
// one is set.
class cSeatCar : public cWheeledVehicle {
public:
    cSeatCar() : cWheeledVehicle(4, 0, 45) {}
    void Render(const cBaseCam&) override {}
};

class SeatsTest : public cPedWorldTest {
protected:
    // The queued deletions come first, while the tables and the ped world are still up; the base
    // fixture, set up first, is taken down last.
    void TearDown() override {
        ProcessLists().FlushDeferredDeletes();
        PedInfo().Drop();
        VehicleInfoManager().Reset();
        cPedWorldTest::TearDown();
    }
    // Assigned and seated, as the seating of the enter task leaves a seat.
    static void SitIn(cSeats& seats, cEntity& ped, int32_t seat) {
        seats.Occupy(&ped, seat);
        seats.SetSeated(seat, true);
    }
    // Builds the flag word the seats should hold for one seat. Each state has four bits, one per
    // seat: occupied from bit 0, seated from 4, virtual from 8 and busy from 12. Seat 2 occupied,
    // seated and busy is 0x0004 + 0x0040 + 0x4000 = 0x4044.
    static uint16_t Bits(int32_t seat, bool occupied, bool seated, bool isVirtual, bool busy) {
        return static_cast<uint16_t>((occupied ? 1u << seat : 0) | (seated ? 1u << (4 + seat) : 0) |
                                     (isVirtual ? 1u << (8 + seat) : 0) | (busy ? 1u << (12 + seat) : 0));
    }
};

TEST_F(SeatsTest, FreshSeatsAreEmptyUnlockedAndFour) {
    cSeats seats;
    EXPECT_EQ(seats.Flags(), 0);
    EXPECT_EQ(seats.Count(), 4);
    EXPECT_FALSE(seats.IsLocked());
    EXPECT_TRUE(seats.IsEmpty());
    EXPECT_FALSE(seats.HasRealOccupant());
    EXPECT_EQ(seats.FindFreeSeat(), 0);
    for (int32_t seat = 0; seat < cSeats::kSeatCount; ++seat) {
        EXPECT_EQ(seats.GetAssigned(seat), nullptr);
        EXPECT_FALSE(seats.IsSeatTaken(seat));
    }

    // The count is clamped to the four seats there are.
    const std::array<std::array<int32_t, 2>, 5> counts{{{-1, 0}, {0, 0}, {1, 1}, {4, 4}, {9, 4}}};
    for (const auto& [asked, kept] : counts) {
        seats.SetCount(asked);
        EXPECT_EQ(seats.Count(), kept) << asked;
    }
}

TEST_F(SeatsTest, EachOperationTouchesOnlyItsOwnBitsOfItsSeat) {
    cSeatPed ped;
    cSeatPed other;
    // Puts all four bits on seat 2. SetVirtualSeats takes a mask of seats and not an index, so
    // 0b0100 means seat 2.
    const auto all = [&](cSeats& s) {
        s.Occupy(&ped, 2);
        s.SetSeated(2, true);
        s.SetVirtualSeats(0b0100);
        s.SetBusy(2, true);
    };
    // Seat 2 is worked on; seat 1, assigned and busy, must stay as it is
    // unless every seat is released.
    struct sCase {
        const char* name;
        std::function<void(cSeats&)> before;
        std::function<void(cSeats&)> op;
        // The whole word is compared, seat 1 included, so a bit that strays into another seat or
        // state fails the row.
        uint16_t flags;
        // Whether seat 2 still refers to the ped. The flags alone would not show a reference left
        // behind after its bit was cleared.
        bool referenced;
    };
    // Occupied and busy on seat 1 make 0x2002. With all four bits of seat 2, 0x4444, the first row
    // expects 0x6446.
    const uint16_t seat1 = Bits(1, true, false, false, true);
    const sCase cases[] = {
        {"occupy keeps seated, virtual and busy",
         [](cSeats& s) {
             s.SetSeated(2, true);
             s.SetVirtualSeats(0b0100);
             s.SetBusy(2, true);
         },
         [&](cSeats& s) { s.Occupy(&ped, 2); }, static_cast<uint16_t>(Bits(2, true, true, true, true) | seat1), true},
        {"occupy alone", [](cSeats&) {}, [&](cSeats& s) { s.Occupy(&ped, 2); },
         static_cast<uint16_t>(Bits(2, true, false, false, false) | seat1), true},
        {"vacate keeps the others", all, [](cSeats& s) { s.Vacate(2); },
         static_cast<uint16_t>(Bits(2, false, true, true, true) | seat1), false},
        {"clear seat clears all four", all, [](cSeats& s) { s.ClearSeat(2); }, seat1, false},
        {"busy on", [](cSeats&) {}, [](cSeats& s) { s.SetBusy(2, true); },
         static_cast<uint16_t>(Bits(2, false, false, false, true) | seat1), false},
        {"busy off", [](cSeats& s) { s.SetBusy(2, true); }, [](cSeats& s) { s.SetBusy(2, false); }, seat1, false},
        {"seated on", [](cSeats&) {}, [](cSeats& s) { s.SetSeated(2, true); },
         static_cast<uint16_t>(Bits(2, false, true, false, false) | seat1), false},
        {"seated off", [](cSeats& s) { s.SetSeated(2, true); }, [](cSeats& s) { s.SetSeated(2, false); }, seat1,
         false},
        {"virtual seats by mask", [](cSeats&) {}, [](cSeats& s) { s.SetVirtualSeats(0b0100); },
         static_cast<uint16_t>(Bits(2, false, false, true, false) | seat1), false},
        {"release all keeps the busy bits", all, [](cSeats& s) { s.ReleaseAll(); },
         static_cast<uint16_t>(Bits(2, false, false, false, true) | Bits(1, false, false, false, true)), false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cSeats seats;
        seats.Occupy(&other, 1);
        seats.SetBusy(1, true);
        c.before(seats);
        c.op(seats);
        EXPECT_EQ(seats.Flags(), c.flags);
        EXPECT_EQ(seats.GetSeatOf(&ped) == 2, c.referenced);
        // Bit 0x2 is seat 1's occupied bit. Only the row that releases every seat expects it
        // clear, and only there may the other ped be found nowhere.
        EXPECT_EQ(seats.GetSeatOf(&other) == 1, (c.flags & 0x2) != 0);
    }
}

TEST_F(SeatsTest, NoSeatIndexOutsideZeroToThreeReachesTheSeats) {
    cSeatCar car;
    // Kinds other than a new car's 1 and 0, so that an answer for a bad index is known to come
    // from the defaults that were set.
    car.SetDefaultPeds(7, 3);
    cSeats& seats = car.Seats();
    cSeatPed ped;
    // Gives the calls below something to damage. An unchecked index would shift into a neighbour's
    // bits: the occupied bit of seat 5 would be 1 << 5, which is the seated bit of seat 1.
    SitIn(seats, ped, 3);
    const uint16_t flags = seats.Flags();
    for (const int32_t seat : {cSeats::kNoSeat, -1, 5, 100}) {
        SCOPED_TRACE(seat);
        seats.Occupy(&ped, seat);
        seats.Vacate(seat);
        seats.ClearSeat(seat);
        seats.SetBusy(seat, true);
        seats.SetSeated(seat, true);
        EXPECT_EQ(seats.Flags(), flags);
        EXPECT_EQ(seats.GetSeatOf(&ped), 3);
        EXPECT_FALSE(seats.IsOccupied(seat));
        EXPECT_FALSE(seats.IsSeated(seat));
        EXPECT_FALSE(seats.IsVirtual(seat));
        EXPECT_FALSE(seats.IsBusy(seat));
        EXPECT_FALSE(seats.IsSeatTaken(seat));
        EXPECT_EQ(seats.GetOccupant(seat), nullptr);
        EXPECT_EQ(seats.GetAssigned(seat), nullptr);
        // The vehicle answers its defaults and makes and frees nobody.
        EXPECT_EQ(car.GetSeatPedType(seat), 7);
        EXPECT_EQ(car.GetSeatPedVariant(seat), 3);
        // None of these calls may make a ped, put one out or seat one; those that return a ped
        // answer null and WarpIntoSeat answers false.
        EXPECT_EQ(car.CreateOccupant(seat, 1, 0), nullptr);
        EXPECT_EQ(car.WarpOutOfSeat(seat, true, true, false, true, false), nullptr);
        EXPECT_EQ(seats.HelperWarpOutOf(seat, {}, true, true, false, true, false), nullptr);
        car.JackSeat(seat, true, false, false);
        EXPECT_EQ(car.JackSeatTo(seat, {}, true, false, false), nullptr);
        EXPECT_FALSE(car.WarpIntoSeat(ped, seat, 0));
        EXPECT_EQ(seats.Flags(), flags);
    }
    // The ped is declared after the car and is destroyed before it, so its seat is cleared first.
    seats.ClearSeat(3);
}

// The rows show three strengths of claim on a seat. An assigned ped needs only a live reference,
// an occupant needs the seated bit as well, and a seat is taken when it is virtual or when it is
// occupied by a ped that still exists.
TEST_F(SeatsTest, TakenAssignedAndSeatedFollowTheBitsAndTheReference) {
    struct sCase {
        const char* name;
        bool occupied;
        bool seated;
        bool isVirtual;
        bool pedGone;
        bool taken;
        bool occupant;
        bool assigned;
    };
    const sCase cases[] = {
        {"free", false, false, false, false, false, false, false},
        {"assigned, on its way in", true, false, false, false, true, false, true},
        {"assigned and seated", true, true, false, false, true, true, true},
        {"assigned ped gone", true, true, false, true, false, false, false},
        {"seated bit alone", false, true, false, false, false, false, false},
        {"virtual, no reference", false, false, true, false, true, false, false},
        {"virtual and seated, no reference", false, true, true, false, true, false, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cSeats seats;
        // On the heap, so that a row can delete the ped while the seat still refers to it.
        auto* ped = new cSeatPed;
        if (c.occupied) seats.Occupy(ped, 1);
        seats.SetSeated(1, c.seated);
        if (c.isVirtual) seats.SetVirtualSeats(0b0010);
        if (c.pedGone) delete ped;
        EXPECT_EQ(seats.IsSeatTaken(1), c.taken);
        EXPECT_EQ(seats.GetOccupant(1) != nullptr, c.occupant);
        EXPECT_EQ(seats.GetAssigned(1) != nullptr, c.assigned);
        EXPECT_EQ(seats.IsEmpty(), !c.taken);
        EXPECT_EQ(seats.CountOccupants(), c.taken ? 1 : 0);
        // A ped still on its way in already counts as real; a virtual seat is taken but never
        // real.
        EXPECT_EQ(seats.HasRealOccupant(), c.taken && !c.isVirtual);
        if (!c.pedGone) delete ped;
    }
}

TEST_F(SeatsTest, AnAssignedUnseatedSeatHasNoOccupantButItsAssignedPed) {
    cSeats seats;
    cSeatPed ped;
    seats.Occupy(&ped, 0);
    EXPECT_EQ(seats.GetOccupant(0), nullptr);
    EXPECT_EQ(seats.GetAssigned(0), &ped);
    // Nothing but the seated bit changes here, and that alone turns the assigned ped into the
    // occupant.
    seats.SetSeated(0, true);
    EXPECT_EQ(seats.GetOccupant(0), &ped);
    seats.ClearSeat(0);
}

TEST_F(SeatsTest, AVirtualSeatWithANullReferenceIsTakenSoTheSeatsAreNotEmpty) {
    cSeats seats;
    seats.SetVirtualSeats(0b0001);
    EXPECT_EQ(seats.GetAssigned(0), nullptr);
    EXPECT_TRUE(seats.IsSeatTaken(0));
    EXPECT_FALSE(seats.IsEmpty());
    EXPECT_FALSE(seats.HasRealOccupant());
    // The search passes over the virtual seat 0 although its reference is null.
    EXPECT_EQ(seats.FindFreeSeat(), 1);
}

TEST_F(SeatsTest, FreeSeatsAndCountsStayBelowTheSeatCount) {
    cSeatPed ped;
    struct sCase {
        int32_t count;
        uint8_t virtualMask;
        // The lowest seat not taken, if it lies below the count. With two seats and mask 0b0001
        // that is seat 1; with 0b0011 the next would be seat 2, which is not below 2, so the
        // answer is kNoSeat.
        int32_t freeSeat;
        int32_t occupants;
    };
    const sCase cases[] = {
        {1, 0b0001, cSeats::kNoSeat, 1},  // seat 1 is free but there is none
        {1, 0b0000, 0, 0},
        {0, 0b0000, cSeats::kNoSeat, 0},
        {2, 0b0001, 1, 1},
        {2, 0b0011, cSeats::kNoSeat, 2},
        {2, 0b1100, 0, 0},  // taken seats above the count do not count
        {4, 0b0111, 3, 3},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "count " << c.count << " mask " << int{c.virtualMask});
        cSeats seats;
        seats.SetCount(c.count);
        seats.SetVirtualSeats(c.virtualMask);
        EXPECT_EQ(seats.FindFreeSeat(), c.freeSeat);
        EXPECT_EQ(seats.CountOccupants(), c.occupants);
        // Seats above the count are left out here too: two seats with mask 0b1100 are empty though
        // two virtual bits are set.
        EXPECT_EQ(seats.IsEmpty(), c.occupants == 0);
    }

    // With one seat, a ped taking seat 0 leaves no seat to find.
    cSeats one;
    one.SetCount(1);
    SitIn(one, ped, 0);
    EXPECT_EQ(one.FindFreeSeat(), cSeats::kNoSeat);
    EXPECT_TRUE(one.HasRealOccupant());
    one.ClearSeat(0);
}

// Lock refuses only while some seat below the count has a live ped assigned that is neither seated
// nor virtual. Each locking row takes away one part of that condition.
TEST_F(SeatsTest, TheLockWaitsForALivePedOnItsWayIn) {
    struct sCase {
        const char* name;
        int32_t count;
        bool seated;
        bool isVirtual;
        bool pedGone;
        bool locks;
    };
    const sCase cases[] = {
        {"nobody", 4, false, false, false, true},
        {"seated", 4, true, false, false, true},
        {"live ped on its way in", 4, false, false, false, false},
        {"only assigned ped has died", 4, false, false, true, true},
        {"virtual, not seated", 4, false, true, false, true},
        {"on its way into a seat above the count", 2, false, false, false, true},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cSeats seats;
        seats.SetCount(c.count);
        auto* ped = new cSeatPed;
        // The row is picked out by its name. Under another name it would get a ped on its way in,
        // and the lock it expects would be refused.
        if (std::string(c.name) != "nobody") seats.Occupy(ped, 2);
        seats.SetSeated(2, c.seated);
        if (c.isVirtual) seats.SetVirtualSeats(0b0100);
        if (c.pedGone) delete ped;
        // Lock returns whether it took hold, and a refusal leaves the seats unlocked rather than
        // locking them later.
        EXPECT_EQ(seats.Lock(), c.locks);
        EXPECT_EQ(seats.IsLocked(), c.locks);
        // The lock is no bit of the seat flags.
        EXPECT_EQ(seats.Flags() & Bits(2, false, false, false, true), 0);
        seats.Unlock();
        EXPECT_FALSE(seats.IsLocked());
        if (!c.pedGone) delete ped;
    }
}

TEST_F(SeatsTest, SeatOfComparesTheReferenceAndCanAskForSeatedPeds) {
    cSeats seats;
    cSeatPed first;
    cSeatPed second;
    seats.Occupy(&first, 1);
    // The same ped in two seats tells the two questions apart: the plain search stops at seat 1,
    // while the search for seated peds must go past it to seat 3.
    seats.Occupy(&first, 3);
    seats.SetSeated(3, true);
    EXPECT_EQ(seats.GetSeatOf(&first), 1);
    EXPECT_EQ(seats.GetSeatOf(&first, true), 3);
    EXPECT_EQ(seats.GetSeatOf(&second), cSeats::kNoSeat);
    // Empty seats hold null references: null is still found nowhere.
    EXPECT_EQ(seats.GetSeatOf(nullptr), cSeats::kNoSeat);

    // A ped that is gone has emptied its reference: its seat is not found.
    auto* gone = new cSeatPed;
    SitIn(seats, *gone, 0);
    // Only the address is asked about, never the ped: kept as a number so
    // that nothing reads through the freed pointer.
    const volatile std::uintptr_t bits = reinterpret_cast<std::uintptr_t>(static_cast<const cEntity*>(gone));
    delete gone;
    const auto* address = reinterpret_cast<const cEntity*>(bits);
    EXPECT_EQ(seats.GetSeatOf(address), cSeats::kNoSeat);
    EXPECT_EQ(seats.GetSeatOf(address, true), cSeats::kNoSeat);
    EXPECT_FALSE(seats.IsSeatTaken(0));
    // The first ped is still in two seats and, being declared after them, is destroyed before
    // them.
    seats.ReleaseAll();
}

// Four things must hold together: a player's type id, seat 0, the seated bit, and no virtual bit.
// Each failing row breaks just one of them.
TEST_F(SeatsTest, DrivenByAPlayerOnlyWithTheRealPlayerSeatedInSeatZero) {
    cSeatPed player(kPlayerType);
    cSeatPed ped;
    struct sCase {
        const char* name;
        cEntity* who;
        int32_t seat;
        bool seated;
        bool isVirtual;
        bool driven;
    };
    const sCase cases[] = {
        {"player seated", &player, 0, true, false, true},
        {"player on the way in", &player, 0, false, false, false},
        {"player in seat 1", &player, 1, true, false, false},
        {"player's seat virtual", &player, 0, true, true, false},
        {"ped seated", &ped, 0, true, false, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cSeats seats;
        seats.Occupy(c.who, c.seat);
        seats.SetSeated(c.seat, c.seated);
        // Turns the seat's index into the mask the call takes: seat 0 becomes 0b0001.
        if (c.isVirtual) seats.SetVirtualSeats(1u << c.seat);
        EXPECT_EQ(seats.IsDrivenByPlayer(), c.driven);
    }
}

// --- the vehicle ---

TEST_F(SeatsTest, TheDriverIsSeatZeroSeatedAndNotVirtual) {
    cSeatPed ped;
    // The kind 7/2 is chosen to differ from the default kind, so the checks can tell whether the
    // driver or the fallback answered.
    ASSERT_TRUE(ped.SetPedType(7, 2));
    struct sCase {
        const char* name;
        int32_t seat;
        bool seated;
        bool isVirtual;
        bool driver;
    };
    const sCase cases[] = {
        {"seated", 0, true, false, true},
        {"assigned, not seated", 0, false, false, false},
        {"seated but virtual", 0, true, true, false},
        {"in seat 1", 1, true, false, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cSeatCar car;
        car.Seats().Occupy(&ped, c.seat);
        car.Seats().SetSeated(c.seat, c.seated);
        if (c.isVirtual) car.Seats().SetVirtualSeats(1u << c.seat);
        EXPECT_EQ(car.GetDriver(), c.driver ? &ped : nullptr);
        // A ped that is assigned but not seated, hidden by a virtual bit, or in another seat does
        // not lend its kind: the vehicle then answers its default constants.
        EXPECT_EQ(car.GetDriverPedType(), c.driver ? 7 : cVehicle::kDefaultPedType);
        EXPECT_EQ(car.GetDriverPedVariant(), c.driver ? 2 : cVehicle::kDefaultPedVariant);
        car.Seats().ClearSeat(c.seat);
    }
}

TEST_F(SeatsTest, ASeatAnswersItsRealOccupantsKindElseTheDefaults) {
    cSeatCar car;
    EXPECT_EQ(car.GetDefaultPedType(), 1);
    EXPECT_EQ(car.GetDefaultPedVariant(), 0);
    // Set apart from both the starting 1/0 and the ped's 4/1, so that each answer shows where it
    // came from.
    car.SetDefaultPeds(10, 3);
    auto* ped = new cSeatPed;
    ASSERT_TRUE(ped->SetPedType(4, 1));
    cSeats& seats = car.Seats();
    seats.Occupy(ped, 1);  // taken though not seated yet
    seats.SetVirtualSeats(0b0100);
    const std::array<std::array<int32_t, 3>, 4> expected{{{0, 10, 3}, {1, 4, 1}, {2, 10, 3}, {3, 10, 3}}};
    // Seat 1 answers 4/1 from its ped even before it is seated. Seat 2 is virtual and answers 10/3
    // just as the empty seats do.
    for (const auto& [seat, type, variant] : expected) {
        EXPECT_EQ(car.GetSeatPedType(seat), type) << seat;
        EXPECT_EQ(car.GetSeatPedVariant(seat), variant) << seat;
    }
    delete ped;  // the seat is no longer taken
    EXPECT_EQ(car.GetSeatPedType(1), 10);
    EXPECT_EQ(car.GetSeatPedVariant(1), 3);
}

TEST_F(SeatsTest, ThePedClassByteFollowsTheDefaultKindWhileSeatZeroIsVirtual) {
    // The kinds the rows ask about must be in the ped table first, since the byte follows the
    // class found for the default kind.
    const std::vector<uint8_t> bytes = ped_info_bytes::PedInfoFile({{1, 5}, {10, 4}, {20, 44}}, 0);
    std::string reason;
    ASSERT_TRUE(PedInfo().Build(bytes, &reason)) << reason;

    struct sCase {
        int32_t type;
        int32_t variant;
        uint8_t virtualMask;
        // True only when seat 0 is virtual and the default kind exists and is of the class that
        // may; the other rows each fail on one of these.
        bool pedClass;
    };
    const sCase cases[] = {
        {1, 2, 0b0001, true},  {10, 0, 0b0001, false}, {20, 43, 0b0001, false},
        {1, 7, 0b0001, false},  // no such kind
        {1, 0, 0b0010, false},  // seat 0 is not virtual
        {1, 0, 0b0000, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << "/" << c.variant << " mask " << int{c.virtualMask});
        cSeatCar car;
        // Starts the byte at true, so a row that expects false proves SetDefaultPeds worked it out
        // again and did not just leave it alone.
        car.SetMayUseAttractors(true);
        car.Seats().SetVirtualSeats(c.virtualMask);
        car.SetDefaultPeds(c.type, c.variant);
        EXPECT_EQ(car.GetDefaultPedType(), c.type);
        EXPECT_EQ(car.GetDefaultPedVariant(), c.variant);
        EXPECT_EQ(car.MayUseAttractors(), c.pedClass);
    }

    // The virtual seats refresh the byte when they come after the defaults.
    cSeatCar later;
    later.SetDefaultPeds(1, 1);
    // The kind is right but seat 0 is not yet virtual, so the byte stays clear until the virtual
    // seats are set.
    EXPECT_FALSE(later.MayUseAttractors());
    later.Seats().SetVirtualSeats(0b0001);
    EXPECT_TRUE(later.MayUseAttractors());
}

TEST_F(SeatsTest, AScriptsHoldClearsThePedClassByteAndItsReleaseRecomputesIt) {
    // On the heap, because releasing the script's hold ends in the car being deleted.
    auto* car = new cSeatCar;
    car->Seats().SetVirtualSeats(0b0001);
    car->SetDefaultPeds(1, 0);
    ASSERT_TRUE(car->MayUseAttractors());
    car->AddScriptRef();
    EXPECT_TRUE(car->IsScriptOwned());
    EXPECT_FALSE(car->MayUseAttractors());
    // The release gives the byte back from the virtual seat 0 and the default kind, both unchanged
    // under the hold. It only queues the car for deletion, so the car can still be read until the
    // flush.
    car->ReleaseScriptRef();
    EXPECT_FALSE(car->IsScriptOwned());
    EXPECT_TRUE(car->MayUseAttractors());
    // No population holds it, so the release handed it to its deletion.
    cWeakRef kept;
    kept.Assign(car);
    ProcessLists().FlushDeferredDeletes();
    EXPECT_EQ(kept.Get<cEntity>(), nullptr);
}

TEST_F(SeatsTest, ACreatedOccupantIsSeatedAndReplacesAVirtualSeatButNoLivePed) {
    cSeatCar car;
    cSeats& seats = car.Seats();
    seats.SetVirtualSeats(0b0001);
    // Seat 0 is taken, but only virtually, so the new ped may have it and the virtual bit goes.
    cPed* driver = car.CreateOccupant(0, 3, 1);
    ASSERT_NE(driver, nullptr);
    // Seating it marks the seat busy as well.
    EXPECT_EQ(seats.Flags(), Bits(0, true, true, false, true));
    EXPECT_EQ(car.GetDriver(), driver);
    EXPECT_EQ(driver->GetVehicle(), &car);
    EXPECT_EQ(car.GetDriverPedType(), 3);
    EXPECT_EQ(car.GetDriverPedVariant(), 1);

    // A live ped keeps its seat, seated or on its way in.
    EXPECT_EQ(car.CreateOccupant(0, 3, 1), nullptr);
    // Occupied but never seated: a ped on its way in is enough to keep others out.
    cSeatPed walking;
    seats.Occupy(&walking, 1);
    EXPECT_EQ(car.CreateOccupant(1, 3, 1), nullptr);
    EXPECT_EQ(seats.GetAssigned(1), &walking);
    // The occupied bit of seat 1 has to go before the whole flag word can be expected to be 0
    // below.
    seats.Vacate(1);

    // The removal puts the ped on foot and leaves the seat clear.
    EXPECT_EQ(car.WarpOutOfSeat(0, true, true, false, true, false), driver);
    // Zero covers the busy bit set by the seating as well, and shows that the virtual bit the ped
    // replaced does not come back.
    EXPECT_EQ(seats.Flags(), 0);
    EXPECT_EQ(driver->GetVehicle(), nullptr);
    EXPECT_EQ(car.GetDriver(), nullptr);
    // Leaving the car did not free the ped, so the test has to.
    delete driver;
}

TEST_F(SeatsTest, RemovingTheVehicleRemovesTheOccupantsNoScriptHolds) {
    auto* car = new cSeatCar;
    cPed* driver = car->CreateOccupant(0, 1, 0);
    ASSERT_NE(driver, nullptr);
    // A seat taken with no ped behind it, which the removal has to pass over.
    car->Seats().SetVirtualSeats(0b0010);
    cWeakRef carRef;
    carRef.Assign(car);
    // Taken while the driver is alive; after the flush its plain pointer may no longer be
    // followed, but the weak reference reads as null.
    cWeakRef driverRef;
    driverRef.Assign(driver);

    car->Delete(false);
    ProcessLists().FlushDeferredDeletes();
    EXPECT_EQ(carRef.Get<cEntity>(), nullptr);
    EXPECT_EQ(driverRef.Get<cEntity>(), nullptr);
}

TEST_F(SeatsTest, AnOccupantAScriptHoldsIsOnlyPutOnFootWhenTheVehicleGoes) {
    // A held ped holds its vehicle too, so only the removal itself reaches
    // a vehicle with one aboard.
    auto* car = new cSeatCar;
    cPed* driver = car->CreateOccupant(0, 1, 0);
    cPed* held = car->CreateOccupant(1, 1, 0);
    ASSERT_NE(driver, nullptr);
    ASSERT_NE(held, nullptr);
    // The hold on the ped passes to the car it sits in, which is what the next line confirms.
    held->AddScriptRef();
    ASSERT_TRUE(car->IsScriptOwned());
    // A player goes on foot with the vehicle gone, never with it.
    cSeatPed player(kPlayerType);
    SitIn(car->Seats(), player, 2);
    player.SetVehicle(car, false);
    cWeakRef carRef;
    carRef.Assign(car);
    cWeakRef driverRef;
    driverRef.Assign(driver);
    cWeakRef heldRef;
    heldRef.Assign(held);

    // Called directly, as the held ped keeps the car script-owned. Three kinds of occupant part
    // ways here: the plain driver is queued for deletion, while the held ped and the player are
    // only put on foot.
    car->Remove();
    EXPECT_EQ(held->GetVehicle(), nullptr);
    EXPECT_EQ(driver->GetVehicle(), nullptr);
    EXPECT_TRUE(car->Seats().IsEmpty());
    // The driver is marked but not yet gone, so it can be asked here; after the flush below only
    // its weak reference may be.
    EXPECT_TRUE(driver->IsDying());
    EXPECT_FALSE(held->IsDying());
    EXPECT_FALSE(player.IsDying());
    EXPECT_EQ(player.GetVehicle(), nullptr);
    // The held ped, one of the population, let go of the vehicle and handed
    // it back rather than to its deletion.
    ProcessLists().FlushDeferredDeletes();
    ASSERT_EQ(carRef.Get<cEntity>(), car);
    // Putting the held ped on foot also ended the hold it passed on, so nothing owns the car
    // through it any more.
    EXPECT_FALSE(car->IsScriptOwned());
    EXPECT_FALSE(car->IsDying());
    EXPECT_EQ(driverRef.Get<cEntity>(), nullptr);
    ASSERT_EQ(heldRef.Get<cEntity>(), held);

    // Unlike the car in the test of a script's hold, this ped has a population to return to, so
    // its release and the flush leave it alive.
    held->ReleaseScriptRef();
    ProcessLists().FlushDeferredDeletes();
    ASSERT_EQ(heldRef.Get<cEntity>(), held);
    EXPECT_TRUE(held->IsWorldOwned()) << "back to the population";
    // Both outlived the removal and the flush, so they are deleted by hand.
    delete held;
    delete car;
}

TEST_F(SeatsTest, TheWorldsClearOutPutsTheSeatedOnFootAndReleasesEverySeat) {
    cSeatCar car;
    cSeats& seats = car.Seats();
    cPed* driver = car.CreateOccupant(0, 1, 0);
    ASSERT_NE(driver, nullptr);
    cSeatPed walking;
    // Pointed at the car without being seated, to show which of the two states the shutdown goes
    // by.
    walking.SetVehicle(&car, false);
    seats.Occupy(&walking, 1);  // on its way in
    seats.SetVirtualSeats(0b0100);
    seats.SetBusy(3, true);

    car.OnShutdown();
    EXPECT_EQ(driver->GetVehicle(), nullptr);
    // Only seated peds are put out; the release lets go of the rest.
    EXPECT_EQ(walking.GetVehicle(), &car);
    // The busy bit of the driver's seat went when the driver was put out. The release leaves busy
    // bits alone, so seat 3 keeps its own, 1 << 15.
    EXPECT_EQ(seats.Flags(), Bits(3, false, false, false, true));
    EXPECT_TRUE(seats.IsEmpty());
    // The release cleared the seat but not the ped's own pointer to the car, so the test undoes
    // that by hand.
    walking.SetVehicle(nullptr, false);
    delete driver;
}

TEST_F(SeatsTest, FriendlyWithItsSeatedPedsAndItsCollective) {
    cSeatCar car;
    cSeatPed seated;
    cSeatPed walking;
    cSeatPed outside;
    cSeatCar other;
    SitIn(car.Seats(), seated, 1);
    car.Seats().Occupy(&walking, 2);
    // Only the seated ped is a friend; being assigned, as the walking one is, is not enough.
    EXPECT_TRUE(car.IsFriendlyWith(seated));
    EXPECT_FALSE(car.IsFriendlyWith(walking));
    EXPECT_FALSE(car.IsFriendlyWith(outside));
    // Without a collective nobody shares one.
    EXPECT_FALSE(car.IsFriendlyWith(other));
    // The same answer through the entity's association, which the body pass
    // and the shots ask.
    const cEntity& asEntity = car;
    EXPECT_TRUE(asEntity.IsAttachedTo(seated));
    EXPECT_FALSE(asEntity.IsAttachedTo(walking));

    // The pool has to exist before a collective is made.
    CreateCollectivePool();
    {
        cCollective group(nullptr);
        car.JoinCollective(&group);
        outside.JoinCollective(&group);
        // This ped has no seat in the car at all: sharing the collective is enough.
        EXPECT_TRUE(car.IsFriendlyWith(outside));
        EXPECT_FALSE(car.IsFriendlyWith(other));
        // Both members leave before the block ends, as the group is destroyed there and the car
        // and the ped live on.
        car.LeaveCollective();
        outside.LeaveCollective();
    }
    car.Seats().ReleaseAll();
}

// Adds a vehicle table of two records to the seat fixture, so that a placed car has door points of
// its own to turn into world positions.
class SeatEntryPointsTest : public SeatsTest {
protected:
    void SetUp() override {
        SeatsTest::SetUp();
        std::vector<uint8_t> bytes = vehicle_record_bytes::InfoBytes({{}, {}});
        // The door points of model 1's seats 0 and 1 (x, y, z at 220 + 12 x
        // seat in the record that follows the count and record 0).
        const size_t record = 4 + vehicle_record_bytes::kRecordSize;
        const std::array<std::array<int32_t, 3>, 2> doors{{{0, 0, 0}, {Units(1.0), Units(0.5), Units(0.25)}}};
        for (size_t seat = 0; seat < doors.size(); ++seat) {
            for (size_t axis = 0; axis < 3; ++axis) {
                // The y of seat 1 goes to record + 220 + 12 + 4 = record + 236. Seat 0 keeps a
                // point of all zeros, so a mix-up of the two seats shows at once.
                record_bytes::Put32(bytes, record + 220 + 12 * seat + 4 * axis,
                                    static_cast<uint32_t>(doors[seat][axis]));
            }
        }
        ASSERT_TRUE(VehicleInfoManager().LoadTables(bytes, {}, nullptr));
    }
    // Heading 16384: right (0, -1, 0), forward (1, 0, 0), so a local
    // (x, y, z) lands at the position + (y, -x, z).
    static void Place(cVehicle& vehicle) {
        // The model picks the record the door points are read from; 1 is the one SetUp filled in.
        vehicle.SetModel(1);
        vehicle.SetPosition({Units(10.0), Units(20.0), Units(1.0)});
        vehicle.SetHeading(16384);
    }
};

TEST_F(SeatEntryPointsTest, ASeatedPedGetsItsDoorPointTwiceInTheWorld) {
    cSeatCar car;
    Place(car);
    cSeatPed ped;
    SitIn(car.Seats(), ped, 1);
    sShortVector forward{};
    std::array<sFixedVector, 2> points{};
    // The answer is 1 although both entries are filled: it tells that points were given, not how
    // many.
    ASSERT_EQ(car.GetEntryPoints(ped, forward, points), 1);
    EXPECT_EQ(forward.x, car.GetForward().x);
    EXPECT_EQ(forward.y, car.GetForward().y);
    for (const sFixedVector& point : points) {
        // The local point (1.0, 0.5, 0.25) lands at 10 + 0.5, 20 - 1.0 and 1 + 0.25, since this
        // heading takes local y to world x and local x to minus world y.
        EXPECT_EQ(point.x, Units(10.5));
        EXPECT_EQ(point.y, Units(19.0));
        EXPECT_EQ(point.z, Units(1.25));
    }
    car.Seats().ClearSeat(1);
}

TEST_F(SeatEntryPointsTest, APedNotSeatedHereGetsNoPoints) {
    cSeatCar car;
    Place(car);
    cSeatPed walking;
    cSeatPed outside;
    car.Seats().Occupy(&walking, 1);  // assigned, on its way in
    // Odd values that no door point would give, so any write to the points is noticed.
    const sFixedVector untouched{1, 2, 3};
    for (const cSeatPed* ped : {&walking, &outside}) {
        std::array<sFixedVector, 2> points{untouched, untouched};
        sShortVector forward{};
        EXPECT_EQ(car.GetEntryPoints(*ped, forward, points), 0);
        // The forward direction is filled in even when no points are given, so a caller must go by
        // the returned number and not by it.
        EXPECT_EQ(forward.x, car.GetForward().x);
        EXPECT_EQ(points[0].x, untouched.x);
        EXPECT_EQ(points[1].z, untouched.z);
    }
    car.Seats().ClearSeat(1);
}

TEST_F(SeatEntryPointsTest, AJetSkiTakesABoatsTwoPointsAlongItsSeat) {
    auto* jetSki = cJetSki::Create(1);
    ASSERT_NE(jetSki, nullptr);
    Place(*jetSki);
    // Run after the placing, so that the matrices match the new position and heading before the
    // points are asked for.
    jetSki->UpdateRenderMatrices();
    cSeatPed rider;
    SitIn(jetSki->Seats(), rider, 0);
    sShortVector forward{};
    std::array<sFixedVector, 2> points{};
    // The jet ski's points come from along its seat and differ from each other, where the car
    // gives its one door point twice.
    ASSERT_EQ(jetSki->GetEntryPoints(rider, forward, points), 1);
    EXPECT_EQ(forward.x, jetSki->GetForward().x);
    EXPECT_EQ(forward.y, jetSki->GetForward().y);
    // Seat 0 lies at the origin: (0, 0, 1.2) and (0, 0.875, 0.75) in the
    // hull's frame, which faces along x.
    EXPECT_NEAR(points[0].x, Units(10.0), 2);
    EXPECT_NEAR(points[0].y, Units(20.0), 2);
    EXPECT_NEAR(points[0].z, Units(1.0) + 4915, 2);
    // The second point lies 0.875 ahead, 0.875 * 4096 = 3584, which this heading puts on world x.
    // The margin of 2 allows for rounding in the fixed-point turn.
    EXPECT_NEAR(points[1].x, Units(10.0) + 3584, 2);
    EXPECT_NEAR(points[1].y, Units(20.0), 2);
    EXPECT_NEAR(points[1].z, Units(1.0) + 3072, 2);
    jetSki->Seats().ClearSeat(0);
    delete jetSki;
}

}  // namespace
