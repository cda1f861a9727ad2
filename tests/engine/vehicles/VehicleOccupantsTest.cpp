// Peds into and out of a vehicle's seats, virtual occupants made when they
// are needed, the passenger seat a ped is given, and how the occupants and
// the vehicle answer an attack or being annoyed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/ai/AggressiveDriving.h"
#include "engine/ai/EnforcerWanderRoads.h"
#include "engine/ai/FleeOnFoot.h"
#include "engine/ai/Idle.h"
#include "engine/ai/TargetHarness.h"
#include "engine/ai/TaskManager.h"
#include "engine/ai/WanderRoads.h"
#include "engine/ai/WanderRoadsUnderPhysics.h"
#include "engine/core/ProcessLists.h"
#include "engine/foundation/FixedMath.h"
#include "engine/peds/Collective.h"
#include "engine/peds/Ped.h"
#include "engine/peds/PedInfo.h"
#include "engine/vehicles/Seats.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/vehicles/VehicleInfo.h"
#include "tests/engine/foundation/RecordBytes.h"
#include "tests/engine/peds/PedInfoBytes.h"
#include "tests/engine/peds/PedWorldTestSupport.h"
#include "tests/engine/vehicles/VehicleRecordBytes.h"

namespace {

// Record 1, not 0, describes the test car, so a lookup that ignored the model number would find
// the default record and show up.
constexpr int32_t kModel = 1;

class cOccupantPed : public cPed {
public:
    cOccupantPed() : cPed(0, 0) { SetAlive(); }
    void Render(const cBaseCam&) override {}
};

// A car that writes down engine requests instead of carrying them out. engineOn starts true, so a
// request to stop is visible, and engineCalls tells no request apart from a repeated one.
class cOccupantCar : public cWheeledVehicle {
public:
    cOccupantCar() : cWheeledVehicle(4, 0, 45) { SetAlive(); }
    void Render(const cBaseCam&) override {}
    void SetEngineRunning(bool on) override {
        ++engineCalls;
        engineOn = on;
    }
    int32_t engineCalls = 0;
    bool engineOn = true;
};

// A door point per seat, x, y, z (4.12).
using tDoors = std::array<std::array<int32_t, 3>, 4>;

class VehicleOccupantsTest : public cPedWorldTest {
protected:
    // Entities waiting for deletion go first, while the ped and vehicle tables and the world are
    // still there. The base class takes its world down last.
    void TearDown() override {
        ProcessLists().FlushDeferredDeletes();
        PedInfo().Drop();
        VehicleInfoManager().Reset();
        cPedWorldTest::TearDown();
    }
    // Model 1's record: the seat count and the door points at 220 + 12 x
    // seat, in the record after the count and record 0.
    void LoadModel(int32_t seatCount, const tDoors& doors) {
        vehicle_record_bytes::sRecordFields fields;
        fields.seatCount = seatCount;
        std::vector<uint8_t> bytes = vehicle_record_bytes::InfoBytes({{}, fields});
        // Record 1 begins at byte 4 + 312 = 316, so the y of seat 1's door point is written at 316
        // + 220 + 12 + 4 = 552.
        const size_t record = 4 + vehicle_record_bytes::kRecordSize;
        for (size_t seat = 0; seat < doors.size(); ++seat) {
            for (size_t axis = 0; axis < 3; ++axis) {
                record_bytes::Put32(bytes, record + 220 + 12 * seat + 4 * axis, static_cast<uint32_t>(doors[seat][axis]));
            }
        }
        ASSERT_TRUE(VehicleInfoManager().LoadTables(bytes, {}, nullptr));
    }
    // Every ped kind answers every trigger with response (chance 100).
    static void LoadReaction(uint8_t response) {
        using namespace ped_info_bytes;
        std::vector<uint8_t> bytes = PedInfoFile({{1, 5}, {10, 4}, {16, 4}, {20, 40}}, 3 + 4, 1);
        const size_t at = kResponsesAt;
        // Chance, response and trigger are three neighbouring bytes. A chance of 100 takes the
        // dice out of the test, so the response is the one asked for.
        record_bytes::Put8(bytes, at, 100);
        record_bytes::Put8(bytes, at + 1, response);
        // 9: any trigger.
        record_bytes::Put8(bytes, at + 2, 9);
        std::string reason;
        ASSERT_TRUE(PedInfo().Build(bytes, &reason)) << reason;
    }
    // The car of model 1 at (10, 20, 1) turned a quarter: right (0, -1, 0),
    // forward (1, 0, 0), so a local (x, y, z) lands at the position +
    // (y, -x, z).
    static void Place(cVehicle& vehicle) {
        // The model must be set before the seat count is read, since GetInfo finds the record by
        // it. A test that loaded no table gets four seats.
        vehicle.SetModel(kModel);
        vehicle.Seats().SetCount(vehicle.GetInfo() != nullptr ? vehicle.GetInfo()->SeatCount() : 4);
        vehicle.SetPosition({Units(10.0), Units(20.0), Units(1.0)});
        vehicle.SetHeading(16384);
    }
    // Seats a ped in two steps, and both are needed: Occupy alone takes the seat but leaves the
    // ped on his way, not seated, and WarpIntoSeat then puts him in.
    static void SitIn(cVehicle& vehicle, cPed& ped, int32_t seat) {
        vehicle.Seats().Occupy(&ped, seat);
        vehicle.WarpIntoSeat(ped, seat, 0);
    }
    // A task that was just set waits as pending until the manager runs, so the pending root is
    // looked at first and the running one stands in when there is none. Without this a test would
    // have to step the tasks before looking at them.
    static const iAITask* Root(const cTaskManager& tasks, int32_t slot) {
        const iAITask* pending = tasks.PendingRoot(slot);
        return pending != nullptr ? pending : tasks.RunningRoot(slot);
    }
    // The first task of the type in the slot's chain, whatever the holder
    // wrapped around or into it.
    template <typename T>
    static const T* Find(const cTaskManager& tasks, int32_t slot) {
        // Walks from the root down through the subtasks and returns the outermost match, or null
        // when the chain holds no such task.
        for (const iAITask* task = Root(tasks, slot); task != nullptr; task = task->SubTask()) {
            if (const auto* found = dynamic_cast<const T*>(task)) return found;
        }
        return nullptr;
    }
};

// --- into a seat ---

TEST_F(VehicleOccupantsTest, PutPedInSeatRefusesVirtualOutOfRangeAndTakenSeats) {
    LoadModel(2, {});
    cOccupantCar car;
    Place(car);
    cOccupantPed holder;
    SitIn(car, holder, 0);
    // Bit 3 makes seat 3 virtual. With a count of 2 that seat is refused for its number as well,
    // so it is tried again below with a count of 4.
    car.Seats().SetVirtualSeats(0b1000);
    cOccupantPed ped;
    // (seat, why): nothing changes for any of them.
    const std::array<std::pair<int32_t, const char*>, 4> refused{{
        {0, "held by a live ped"}, {2, "not below the count"}, {3, "virtual (and beyond the count)"}, {-1, "no seat"}}};
    for (const auto& [seat, why] : refused) {
        SCOPED_TRACE(why);
        // The flags are compared as a whole, so a refusal that took a seat and failed afterwards
        // would be noticed too.
        const uint16_t flags = car.Seats().Flags();
        EXPECT_FALSE(car.PutPedInSeat(ped, seat, 0));
        EXPECT_EQ(car.Seats().Flags(), flags);
        EXPECT_EQ(ped.GetVehicle(), nullptr);
    }
    // Seat 3 is now below the count, which leaves being virtual as the one reason to refuse it.
    car.Seats().SetCount(4);
    EXPECT_FALSE(car.PutPedInSeat(ped, 3, 0)) << "virtual";

    ASSERT_TRUE(car.PutPedInSeat(ped, 1, 0));
    EXPECT_TRUE(car.Seats().IsOccupied(1));
    EXPECT_TRUE(car.Seats().IsSeated(1));
    EXPECT_TRUE(car.Seats().IsBusy(1));
    EXPECT_EQ(car.GetOccupant(1), &ped);
    EXPECT_EQ(ped.GetVehicle(), &car);
    // Car and peds are locals that refer to each other, so both sides of the link are cleared
    // before they go out of scope.
    car.Seats().ReleaseAll();
    ped.SetVehicle(nullptr, false);
    holder.SetVehicle(nullptr, false);
}

TEST_F(VehicleOccupantsTest, PutPedInSeatWithNoSeatDeletesThePed) {
    cOccupantCar car;
    // This ped is made with new because the call deletes him; the weak reference lets the test see
    // that without touching freed memory.
    auto* ped = new cOccupantPed;
    cWeakRef kept;
    kept.Assign(ped);
    // Having no seat is not a refusal: the call reports success, and the ped is used up by it. A
    // caller must not go on using him as if he were still around.
    EXPECT_TRUE(car.PutPedInSeat(*ped, cSeats::kNoSeat, 0));
    EXPECT_TRUE(ped->IsDying()) << "deferred";
    EXPECT_EQ(car.Seats().Flags(), 0);
    // Until this flush the ped is marked as dying but still exists, which is why IsDying could be
    // asked above.
    ProcessLists().FlushDeferredDeletes();
    EXPECT_EQ(kept.Get<cEntity>(), nullptr);
}

TEST_F(VehicleOccupantsTest, APedInAnotherVehicleLeavesItFirst) {
    cOccupantCar first;
    cOccupantCar second;
    cOccupantPed ped;
    ASSERT_TRUE(first.PutPedInSeat(ped, 2, 0));
    // No LeaveVehicle is called in between, so the second car has to free seat 2 of the first one
    // itself. Otherwise the ped would be held by two vehicles at once.
    ASSERT_TRUE(second.PutPedInSeat(ped, 0, 0));
    EXPECT_FALSE(first.Seats().IsSeatTaken(2));
    EXPECT_EQ(second.GetDriver(), &ped);
    EXPECT_EQ(ped.GetVehicle(), &second);
    ASSERT_TRUE(second.LeaveVehicle(ped, false, true));
}

TEST_F(VehicleOccupantsTest, ANewDriverTakesTheSteeringFromTheVehiclesOwnTasks) {
    cOccupantCar car;
    auto* idle = new cIdle();
    // Any task in the primary slot will do here; what counts is whether the car still has one
    // after somebody sits down.
    ASSERT_TRUE(car.Tasks().SetTask(idle, cTaskManager::kPrimarySlot, true));
    cOccupantPed passenger;
    SitIn(car, passenger, 1);
    EXPECT_TRUE(car.Tasks().HasAnyTask()) << "a passenger does not steer";
    cOccupantPed driver;
    // Seat 0 is the driver's. Seating a ped there drops the car's own tasks, so that the car and
    // its driver don't both steer.
    SitIn(car, driver, 0);
    EXPECT_FALSE(car.Tasks().HasAnyTask());
    car.Seats().ReleaseAll();
    driver.SetVehicle(nullptr, false);
    passenger.SetVehicle(nullptr, false);
}

// --- out of a seat ---

TEST_F(VehicleOccupantsTest, ARealOccupantLeavesAtItsDoorUnlessNotPlaced) {
    // Two door points are listed, for seats 0 and 1; the points of seats 2 and 3 are zero.
    LoadModel(4, {{{0, 0, 0}, {Units(1.0), Units(0.5), Units(0.25)}}});
    cOccupantCar car;
    Place(car);
    cOccupantPed ped;
    SitIn(car, ped, 1);
    // Seated at the door point laid flat onto the vehicle's axes, at the
    // vehicle's height.
    EXPECT_EQ(ped.GetPosition().x, Units(10.5));
    // The local door point (1.0, 0.5, 0.25) turns into an offset of (0.5, -1.0) on the ground: 10
    // + 0.5 = 10.5 and 20 - 1 = 19. Its height of 0.25 is not added.
    EXPECT_EQ(ped.GetPosition().y, Units(19.0));
    EXPECT_EQ(ped.GetPosition().z, Units(1.0));
    // Moved to a spot that no door point gives, so that a placement made in spite of noPlace would
    // change x from 1.
    ped.SetPosition({1, 2, 3});

    // noPlace leaves the ped where it is.
    EXPECT_EQ(car.WarpOutOfSeat(1, true, true, false, true, true), &ped);
    EXPECT_EQ(car.Seats().Flags(), 0);
    EXPECT_EQ(ped.GetVehicle(), nullptr);
    EXPECT_EQ(ped.GetPosition().x, 1);
    // The heading is taken from the vehicle even when the ped is not placed.
    EXPECT_EQ(ped.GetHeading(), car.GetHeading());
    EXPECT_EQ(car.engineCalls, 0);

    // Placed: the door point in the world, on the ground found there; the
    // engine stops when asked.
    SitIn(car, ped, 1);
    // The fourth argument asks for the engine to stop and the fifth is noPlace; compared with the
    // call above, both are turned round.
    EXPECT_EQ(car.WarpOutOfSeat(1, true, true, true, false, true), &ped);
    EXPECT_EQ(ped.GetPosition().x, Units(10.5));
    EXPECT_EQ(ped.GetPosition().y, Units(19.0));
    EXPECT_EQ(car.engineCalls, 1);
    EXPECT_FALSE(car.engineOn);
}

TEST_F(VehicleOccupantsTest, ASeatWhosePedIsGoneIsClearedWithNoPed) {
    cOccupantCar car;
    auto* ped = new cOccupantPed;
    // The seat's bit and its reference to the ped are separate: deleting the ped leaves the bit
    // set. Warping out must then clear the bit and return null rather than a dead ped.
    SitIn(car, *ped, 2);
    ped->SetVehicle(nullptr, false);
    delete ped;
    ASSERT_TRUE(car.Seats().IsOccupied(2)) << "the bit outlives the ped";
    EXPECT_EQ(car.WarpOutOfSeat(2, true, true, false, false, true), nullptr);
    EXPECT_EQ(car.Seats().Flags(), 0);
}

TEST_F(VehicleOccupantsTest, AVirtualDriverOfType16ComesOutAsType1ThroughTheDoorAndAs16ThroughTheHelper) {
    LoadModel(4, {});
    cOccupantCar car;
    Place(car);
    // The default type says whom a virtual seat stands for. Nobody exists yet; a ped of that type
    // is made when the seat is emptied with create set.
    car.SetDefaultPeds(16, 0);
    car.Seats().SetVirtualSeats(0b0001);
    // Leaving through the vehicle turns type 16 into type 1. The seats' helper further down makes
    // the same occupant but keeps 16, so the two calls can't be swapped for each other.
    cPed* door = car.WarpOutOfSeat(0, true, true, false, false, true);
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->GetPedType(), 1);
    EXPECT_EQ(door->GetVehicle(), nullptr);
    EXPECT_EQ(car.Seats().Flags(), 0);
    // At the seat's exit, facing the way the vehicle does.
    const sFixedVector exit = car.GetSeatExitWorldPosition(0);
    EXPECT_EQ(door->GetPosition().x, exit.x);
    EXPECT_EQ(door->GetPosition().y, exit.y);
    EXPECT_EQ(door->GetHeading(), car.GetHeading());

    car.Seats().SetVirtualSeats(0b0001);
    const sFixedVector at{Units(30.0), Units(40.0), Units(2.0)};
    // The helper puts the ped at the point it is handed, not at the seat's exit, so the caller
    // chooses where he appears.
    cPed* helper = car.Seats().HelperWarpOutOf(0, at, true, true, false, false, true);
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(helper->GetPedType(), 16);
    EXPECT_EQ(helper->GetPosition().x, at.x);
    EXPECT_EQ(helper->GetPosition().y, at.y);
    EXPECT_EQ(car.Seats().Flags(), 0);

    // Without create the seat is only freed.
    car.Seats().SetVirtualSeats(0b0011);
    EXPECT_EQ(car.WarpOutOfSeat(0, false, true, false, false, true), nullptr);
    EXPECT_EQ(car.Seats().HelperWarpOutOf(1, at, false, true, false, false, true), nullptr);
    EXPECT_EQ(car.Seats().Flags(), 0);
    // The two peds that were made belong to no seat any more, so the test has to delete them
    // itself; TearDown flushes what is deferred.
    door->Delete(true);
    helper->Delete(true);
}

TEST_F(VehicleOccupantsTest, LeaveVehicleFindsThePedsSeatInAnyState) {
    cOccupantCar car;
    cOccupantPed seated;
    cOccupantPed walking;
    cOccupantPed outside;
    SitIn(car, seated, 3);
    // The walking ped has his seat taken but isn't seated yet. LeaveVehicle has to find him by the
    // seat he holds, whatever state that seat is in.
    car.Seats().Occupy(&walking, 1);
    EXPECT_FALSE(car.LeaveVehicle(outside, false, true));
    EXPECT_TRUE(car.LeaveVehicle(walking, false, true));
    EXPECT_FALSE(car.Seats().IsOccupied(1));
    EXPECT_TRUE(car.LeaveVehicle(seated, true, true));
    EXPECT_EQ(seated.GetVehicle(), nullptr);
    EXPECT_EQ(car.Seats().Flags(), 0);
    // Of the calls to LeaveVehicle the last alone had its second argument set, so exactly one
    // engine request is expected.
    EXPECT_EQ(car.engineCalls, 1);
}

// --- in view ---

// Frame by frame, a seated ped reads on screen as his vehicle does, whatever
// his own sphere gave the camera; the vehicle's model is linked for drawing
// only while it is on screen. A ped still on his way to a seat, and one who
// got out, read by their own marks.
TEST_F(VehicleOccupantsTest, ASeatedPedReadsOnScreenAsHisVehicleDoesUntilHeGetsOut) {
    LoadModel(4, {});
    cOccupantCar car;
    Place(car);
    cOccupantPed driver;
    cOccupantPed passenger;
    cOccupantPed boarding;
    SitIn(car, driver, 0);
    SitIn(car, passenger, 2);
    // Holds seat 1 without being in it, which makes him the contrast to the two seated peds in the
    // same frames.
    car.Seats().Occupy(&boarding, 1);
    ASSERT_FALSE(car.Seats().IsSeated(1));
    const std::array<cOccupantPed*, 3> peds = {&driver, &passenger, &boarding};
    // One frame: the renderer marks what the camera saw, then every
    // entity's every-frame step reads its mark.
    const auto frame = [&](bool carSeen, bool pedsSeen) {
        if (carSeen) car.MarkSeen();
        for (cOccupantPed* ped : peds) {
            if (pedsSeen) ped->MarkSeen();
        }
        // The car steps before its peds, so whatever a seated ped takes from his vehicle is
        // already this frame's and not the last one's.
        car.ProcessEveryFrame();
        for (cOccupantPed* ped : peds) ped->ProcessEveryFrame();
    };
    // The rows form one sequence on the same car and peds. Coming into view and staying there are
    // different steps, so a row can't be moved or dropped without changing what the next one
    // tests.
    const struct sCase {
        const char* what;
        bool carSeen;
        bool pedsSeen;
    } cases[] = {
        {"into view", true, false},
        {"held in view", true, false},
        {"out of view, the peds' own spheres in it", false, true},
        {"held out of view", false, true},
        {"back in view", true, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        frame(c.carSeen, c.pedsSeen);
        EXPECT_EQ(car.IsOnScreen(), c.carSeen);
        EXPECT_EQ(car.RenderModel().IsLinked(), c.carSeen);
        EXPECT_EQ(driver.IsOnScreen(), c.carSeen);
        EXPECT_EQ(passenger.IsOnScreen(), c.carSeen);
        EXPECT_EQ(boarding.IsOnScreen(), c.pedsSeen) << "not seated yet";
    }

    // Out of his seat, the passenger's own mark counts again.
    ASSERT_EQ(car.WarpOutOfSeat(2, true, true, false, true, true), &passenger);
    frame(true, false);
    EXPECT_TRUE(driver.IsOnScreen());
    EXPECT_FALSE(passenger.IsOnScreen()) << "out of the car, he is not in view himself";
    frame(false, true);
    EXPECT_FALSE(driver.IsOnScreen());
    EXPECT_TRUE(passenger.IsOnScreen());
    car.Seats().ReleaseAll();
    driver.SetVehicle(nullptr, false);
}

TEST_F(VehicleOccupantsTest, JackingAnEmptySeatOnlyTurnsTheIndicatorsOff) {
    cOccupantCar car;
    cOccupantPed ped;
    SitIn(car, ped, 1);
    // Seat 2 is empty, seat 1 holds the ped, and the last value is no seat at all. The indicator
    // flags 7 and 8 are set anew each time and must go off in all three cases.
    for (const int32_t seat : {2, 1, cSeats::kNoSeat}) {
        SCOPED_TRACE(seat);
        car.SetFlagB(7, true);
        car.SetFlagB(8, true);
        car.JackSeat(seat, true, false, true);
        EXPECT_FALSE(car.GetFlagB(7));
        EXPECT_FALSE(car.GetFlagB(8));
    }
    EXPECT_EQ(ped.GetVehicle(), nullptr) << "seat 1 was taken";
    EXPECT_EQ(car.Seats().Flags(), 0);
    SitIn(car, ped, 1);
    const sFixedVector at{Units(3.0), Units(4.0), 0};
    EXPECT_EQ(car.JackSeatTo(1, at, true, false, true), &ped);
    // The first call emptied the seat, so the same call again finds nobody and returns null.
    EXPECT_EQ(car.JackSeatTo(1, at, true, false, true), nullptr);
}

// --- new occupants and the seat a ped is given ---

TEST_F(VehicleOccupantsTest, ACreatedDriverTakesOverTheVehiclesTasksAndAPassengerIdles) {
    cOccupantCar car;
    // The pointer is kept to recognise this very task later: it has to turn up in the driver's
    // list as the same object, not as a copy of it.
    auto* drive = new cIdle();
    ASSERT_TRUE(car.Tasks().SetTask(drive, cTaskManager::kPrimarySlot, true));
    cPed* passenger = car.CreateOccupant(1, 1, 0);
    ASSERT_NE(passenger, nullptr);
    // The passenger gets an idle task of his own, and the car keeps its task because a passenger
    // does not take over the driving.
    EXPECT_NE(Find<cIdle>(*passenger->GetTaskList(), cTaskManager::kPrimarySlot), nullptr);
    EXPECT_TRUE(car.Tasks().HasAnyTask());

    cPed* driver = car.CreateOccupant(0, 1, 0);
    ASSERT_NE(driver, nullptr);
    EXPECT_FALSE(car.Tasks().HasAnyTask());
    EXPECT_EQ(Find<cIdle>(*driver->GetTaskList(), cTaskManager::kPrimarySlot), drive);
    EXPECT_EQ(car.GetDriver(), driver);
    // A seat outside 0-3 or one a live ped holds makes nobody.
    EXPECT_EQ(car.CreateOccupant(cSeats::kNoSeat, 1, 0), nullptr);
    EXPECT_EQ(car.CreateOccupant(0, 1, 0), nullptr);
    // Both occupants leave their seats before they are deleted, so the car isn't left with seats
    // that refer to peds who are gone. Create is false, since no new ped is wanted.
    car.WarpOutOfSeat(0, false, true, false, true, false);
    car.WarpOutOfSeat(1, false, true, false, true, false);
    delete driver;
    delete passenger;
}

TEST_F(VehicleOccupantsTest, AChosenSeatAvoidsFriendsAndPrefersTheNearestDoorThenTheHigherSeat) {
    LoadModel(2, {});
    cOccupantCar car;
    Place(car);
    cOccupantPed ped;
    ASSERT_TRUE(ped.SetPedType(1, 0));
    EXPECT_EQ(car.ChooseSeatFor(ped, false), 0) << "nobody drives";
    cOccupantPed driver;
    SitIn(car, driver, 0);
    // With the second argument set any free seat is taken without further choice. Seat 0 is held
    // by now, so the first free one is seat 1.
    EXPECT_EQ(car.ChooseSeatFor(ped, true), 1) << "any seat: the first free";
    EXPECT_EQ(car.ChooseSeatFor(ped, false), 1) << "free";

    cOccupantPed stranger;
    ASSERT_TRUE(stranger.SetPedType(20, 0));
    SitIn(car, stranger, 1);
    // A seat held by a ped who is no friend can still be chosen, so a returned seat is not
    // necessarily an empty one.
    EXPECT_EQ(car.ChooseSeatFor(ped, false), 1) << "held by a stranger";
    CreateCollectivePool();
    {
        // The collective is a local of this block and needs the pool created first. Both peds
        // leave it before the block ends, or they would refer to a group that no longer exists.
        cCollective group(nullptr);
        ped.JoinCollective(&group);
        stranger.JoinCollective(&group);
        EXPECT_EQ(car.ChooseSeatFor(ped, false), cSeats::kNoSeat) << "held by a friend";
        ped.LeaveCollective();
        stranger.LeaveCollective();
    }
    car.WarpOutOfSeat(1, false, true, false, true, false);

    // A virtual seat of the ped's own type counts as a friend's.
    car.SetDefaultPeds(1, 0);
    // The real driver gets out first, so that seats 0 and 1 can both be made virtual with the
    // default type 1, the same type as the ped who is asking.
    car.WarpOutOfSeat(0, false, true, false, true, false);
    car.Seats().SetVirtualSeats(0b0011);
    EXPECT_EQ(car.ChooseSeatFor(ped, false), cSeats::kNoSeat);
    car.Seats().ReleaseAll();
}

TEST_F(VehicleOccupantsTest, OfPassengerSeatsTheNearestDoorWinsAndATieGoesToTheHigherSeat) {
    struct sCase {
        tDoors doors;
        int32_t chosen;
    };
    // Seats 1-3 at door points (local); the ped stands at the car.
    const std::array<sCase, 3> cases{{
        {{{{0, 0, 0}, {Units(1.0), 0, 0}, {Units(1.0), 0, 0}, {Units(1.0), 0, 0}}}, 3},
        {{{{0, 0, 0}, {Units(1.0), 0, 0}, {Units(2.0), 0, 0}, {Units(3.0), 0, 0}}}, 1},
        {{{{0, 0, 0}, {Units(2.0), 0, 0}, {0, Units(1.0), 0}, {0, Units(1.0), 0}}}, 3},
    }};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.chosen);
        LoadModel(4, c.doors);
        cOccupantCar car;
        Place(car);
        cOccupantPed ped;
        // Standing at the car's position makes the distance to a door the length of its local
        // offset, and the car's quarter turn doesn't change that. In the last case seats 1 to 3
        // are 2, 1 and 1 away, so 2 and 3 tie and 3 is given.
        ped.SetPosition(car.GetPosition());
        // A virtual driver counts as one: without him the answer would be seat 0, and the door
        // points would not be compared.
        car.Seats().SetVirtualSeats(0b0001);
        EXPECT_EQ(car.ChooseSeatFor(ped, false), c.chosen);
        car.Seats().ReleaseAll();
        VehicleInfoManager().Reset();
    }
}

TEST_F(VehicleOccupantsTest, SeatFourReadsNoDoorPoint) {
    LoadModel(4, {{{Units(1.0), Units(2.0), Units(3.0)}, {Units(1.0), 0, 0}, {Units(1.0), 0, 0}, {Units(1.0), 0, 0}}});
    cOccupantCar car;
    Place(car);
    // Neither value is the number of a seat, so the answer must be a zero vector and not whatever
    // lies next to the door points in the record.
    for (const int32_t seat : {cSeats::kNoSeat, -1}) {
        const sFixedVector door = car.GetDoorPoint(seat);
        const sFixedVector beside = car.GetDoorPointBeside(seat);
        // The three coordinates combined with OR give 0 only when all of them are 0.
        EXPECT_EQ(door.x | door.y | door.z, 0) << seat;
        EXPECT_EQ(beside.x | beside.y | beside.z, 0) << seat;
    }
    // (seat, door x, beside x, side x)
    struct sCase {
        int32_t seat;
        int32_t beside;
        int32_t side;
    };
    // Even seats are on the left and odd ones on the right. The point beside the door lies 6144,
    // or 1.5 units, further out on that side: seat 0 gives 4096 - 6144 = -2048 and seat 1 gives
    // 4096 + 6144 = 10240.
    for (const sCase& c : {sCase{0, Units(1.0) - 6144, -4096}, sCase{1, Units(1.0) + 6144, 4096},
                           sCase{2, Units(1.0) - 6144, -4096}, sCase{3, Units(1.0) + 6144, 4096}}) {
        SCOPED_TRACE(c.seat);
        // The car is turned a quarter, yet the door's x is still 1.0: these points are in the
        // vehicle's own axes, not the world's.
        EXPECT_EQ(car.GetDoorPoint(c.seat).x, Units(1.0));
        EXPECT_EQ(car.GetDoorPointBeside(c.seat).x, c.beside);
        EXPECT_EQ(car.GetSideVector(c.seat).x, c.side);
    }
    EXPECT_EQ(car.GetDoorPoint(0).z, Units(3.0));
}

TEST_F(VehicleOccupantsTest, PoliceOccupantsAndTheExposedRides) {
    cOccupantCar car;
    EXPECT_FALSE(car.HasPoliceOccupant());
    // The default type alone makes no police occupant; it starts to count when a virtual seat
    // stands for somebody of that type.
    car.SetDefaultPeds(cVehicle::kPoliceOfficerType, 0);
    EXPECT_FALSE(car.HasPoliceOccupant()) << "no seat taken";
    car.Seats().SetVirtualSeats(0b0100);
    EXPECT_TRUE(car.HasPoliceOccupant());
    car.Seats().ReleaseAll();
    cOccupantPed officer;
    ASSERT_TRUE(officer.SetPedType(cVehicle::kPoliceOfficerType, 0));
    SitIn(car, officer, 1);
    // The default type is changed to 1, so the real officer in seat 1 is the one who can make the
    // answer true.
    car.SetDefaultPeds(1, 0);
    EXPECT_TRUE(car.HasPoliceOccupant());
    car.LeaveVehicle(officer, false, true);
    EXPECT_FALSE(car.IsExposedRide());
}

TEST_F(VehicleOccupantsTest, TheDefaultTaskDrivesIdlesAWreckAndAScriptsVehicleUnlessAPretendCop) {
    struct sCase {
        const char* name;
        bool fullPhysics;
        bool wrecked;
        bool scripted;
        bool force;
        bool pretendCop;
        bool drives;
        uint8_t cruise;
    };
    const std::array<sCase, 6> cases{{
        {"ambient", false, false, false, false, false, true, 6},
        {"ambient in full physics", true, false, false, false, false, true, 5},
        {"a wreck", false, true, false, false, false, false, 9},
        {"a script's", false, false, true, false, false, false, 9},
        {"a script's, forced", false, false, true, true, false, true, 6},
        {"a script's pretend cop", true, false, true, false, true, true, 6},
    }};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* car = new cOccupantCar;
        cWeakRef kept;
        kept.Assign(car);
        // A cruise speed of 9 is given by none of the driving cases, so finding 9 afterwards means
        // that the speed was left alone. Driving sets it to 6, or to 5 for the ambient car in full
        // physics.
        car->SetCruiseSpeed(9);
        EXPECT_FALSE(car->GiveDefaultTask(true, c.force)) << "nobody in seat 0";
        car->Seats().SetVirtualSeats(0b0001);
        EXPECT_FALSE(car->GiveDefaultTask(true, c.force)) << "a virtual seat has neither bit";
        cOccupantPed walking;
        // Taking the seat is enough for a default task; the ped doesn't have to be seated yet. A
        // virtual occupant, tried just before, has neither bit and is refused.
        car->Seats().Occupy(&walking, 0);
        car->SetSimplePhysics(!c.fullPhysics);
        if (c.wrecked) car->Kill();
        if (c.scripted) car->AddScriptRef();
        if (c.pretendCop) car->SetPretendCop(1);
        ASSERT_TRUE(car->GiveDefaultTask(true, c.force));
        // Ambient vehicles wander; a pretend cop patrols as the police do.
        const bool driving = Find<cWanderRoads>(car->Tasks(), cTaskManager::kPrimarySlot) != nullptr ||
                             Find<cWanderRoadsUnderPhysics>(car->Tasks(), cTaskManager::kPrimarySlot) != nullptr ||
                             Find<cEnforcerWanderRoads>(car->Tasks(), cTaskManager::kPrimarySlot) != nullptr;
        EXPECT_EQ(driving, c.drives);
        if (c.pretendCop) {
            EXPECT_NE(Find<cEnforcerWanderRoads>(car->Tasks(), cTaskManager::kPrimarySlot), nullptr);
        }
        EXPECT_EQ(Find<cIdle>(car->Tasks(), cTaskManager::kPrimarySlot) != nullptr, !c.drives);
        EXPECT_EQ(car->GetCruiseSpeed(), c.cruise);
        // The ped in seat 0 is a local of this pass, so the tasks and the seat are given up before
        // the car is handed over for deletion.
        car->Tasks().AbortAll();
        car->Seats().ReleaseAll();
        // The script's last release hands the vehicle to its deletion.
        if (c.scripted) {
            car->DropScriptRef();
        } else {
            car->Delete(false);
        }
        ProcessLists().FlushDeferredDeletes();
        // The weak reference reads null once the car has really been deleted, which shows that no
        // script reference or seat kept it alive.
        EXPECT_EQ(kept.Get<cEntity>(), nullptr);
    }
}

TEST_F(VehicleOccupantsTest, PoliceInPursuitNeedTheWantedOwnerOrAPretendLevelAndNoTakedown) {
    cOccupantCar car;
    car.SetDefaultPeds(cVehicle::kPoliceOfficerType, 0);
    EXPECT_FALSE(car.IsPoliceInPursuit()) << "no player, no pretend level";
    // A pretend level is enough for a pursuit even though there is no wanted player.
    car.SetPretendCop(2);
    EXPECT_TRUE(car.IsPoliceInPursuit());
    // Being taken down overrides the pretend level, and clearing it brings the pursuit back
    // without setting the level again.
    car.SetTakenDown(true);
    EXPECT_FALSE(car.IsPoliceInPursuit());
    car.SetTakenDown(false);
    car.SetDefaultPeds(1, 0);
    EXPECT_TRUE(car.IsPoliceInPursuit()) << "a pretend cop of any driver";
    car.SetPretendCop(0);
    EXPECT_FALSE(car.IsPoliceInPursuit());
}

// --- throws ---

TEST_F(VehicleOccupantsTest, AThrownOccupantLandsAtTheVehicleHurtByAKind21Blow) {
    cOccupantCar car;
    // The car stands away from the origin, so a rider left at his starting position would not pass
    // for one thrown at the vehicle.
    car.SetPosition({Units(5.0), Units(6.0), 0});
    cOccupantPed rider;
    SitIn(car, rider, 1);
    cOccupantPed source;
    car.ThrowOccupant(1, &source, {kFixedOne, 0, 0});
    EXPECT_EQ(rider.GetVehicle(), nullptr);
    EXPECT_EQ(car.Seats().Flags(), 0);
    EXPECT_EQ(rider.GetPosition().x, Units(5.0));
    EXPECT_EQ(rider.GetPosition().y, Units(6.0));
    EXPECT_EQ(rider.GetLastDamageType(), 21);
    // An empty or virtual seat throws nobody.
    car.Seats().SetVirtualSeats(0b0100);
    // A virtual occupant is not made real just to be thrown: his seat is still virtual afterwards.
    // Seat 3 is plainly empty.
    car.ThrowOccupant(2, &source, {});
    car.ThrowOccupant(3, &source, {});
    EXPECT_TRUE(car.Seats().IsVirtual(2));
}

TEST_F(VehicleOccupantsTest, ARiderFallsOffBeyondSixtyDegreesOfTiltWhenTheVehicleMayThrowIt) {
    struct sCase {
        int32_t roll;
        bool mayThrow;
        bool thrown;
    };
    // A roll about the forward axis by a 16-bit angle: 11000 is about 60.4
    // degrees, 10000 about 55.
    for (const sCase& c : {sCase{11000, true, true}, sCase{10000, true, false}, sCase{11000, false, false}}) {
        SCOPED_TRACE(c.roll);
        cOccupantCar car;
        cOccupantPed rider;
        SitIn(car, rider, 0);
        sFixedMatrix matrix = car.GetMatrix();
        const auto cosine = static_cast<int16_t>(FixedCos(c.roll));
        const auto sine = static_cast<int16_t>(FixedSin(c.roll));
        // Rows: right, forward, up.
        const int16_t rows[9] = {cosine, 0, static_cast<int16_t>(-sine), 0, kFixedOne, 0, sine, 0, cosine};
        std::copy(std::begin(rows), std::end(rows), std::begin(matrix.m));
        car.SetMatrix(matrix);
        car.SetCanThrowRider(c.mayThrow);
        car.ThrowRiderWhenTipped(0);
        EXPECT_EQ(rider.GetVehicle() == nullptr, c.thrown);
        // A rider who stayed on has to leave before he and the car go out of scope; a thrown one
        // is already out.
        if (!c.thrown) car.LeaveVehicle(rider, false, true);
    }
}

// --- reactions ---

TEST_F(VehicleOccupantsTest, TheVehicleChasesTheAttackersDriverOrFleesAndOtherwiseDoesNothing) {
    cOccupantCar car;
    cOccupantCar attackerCar;
    cOccupantPed attacker;
    SitIn(attackerCar, attacker, 0);

    // The vehicle is handed over as the attacker, but the chase must aim at the ped who drives it,
    // as checked below.
    ASSERT_TRUE(car.VehicleReacts(cVehicle::kReactChase, &attackerCar));
    EXPECT_EQ(car.GetCruiseSpeed(), 120);
    const auto* chase = dynamic_cast<const cTargetHarness*>(Root(car.Tasks(), cTaskManager::kSecondarySlot));
    ASSERT_NE(chase, nullptr);
    const auto* aggressive = dynamic_cast<const cAggressiveDriving*>(chase->SubTask());
    ASSERT_NE(aggressive, nullptr);
    // The addresses are compared, not the contents: the driving task reads the target inside the
    // harness, so it depends on the harness staying around.
    EXPECT_EQ(aggressive->Target(), &chase->Target()) << "the harness holds the target";
    EXPECT_EQ(aggressive->TargetEntity(), &attacker) << "the attacking vehicle's driver";
    EXPECT_EQ(aggressive->Options(), 0x60000021u);

    // The chase had raised the speed to 120, so it is lowered here to show that fleeing raises it
    // again by itself.
    car.SetCruiseSpeed(6);
    ASSERT_TRUE(car.VehicleReacts(cVehicle::kReactFlee, &attacker));
    EXPECT_EQ(car.GetCruiseSpeed(), 120);
    EXPECT_TRUE(car.IsAwake());
    // Fleeing goes into the primary slot, while the chase above was found in the secondary one.
    ASSERT_NE(Find<cTargetHarness>(car.Tasks(), cTaskManager::kPrimarySlot), nullptr);
    const auto* wander = Find<cWanderRoadsUnderPhysics>(car.Tasks(), cTaskManager::kPrimarySlot);
    ASSERT_NE(wander, nullptr);
    ASSERT_NE(wander->Destination(), nullptr);
    // The destination starts out at the car's own position.
    EXPECT_EQ(wander->Destination()->GetPosition().x, car.GetPosition().x);
    EXPECT_EQ(wander->Options(), 0x60000221u);

    car.Tasks().AbortAll();
    car.SetCruiseSpeed(6);
    // From 0 to 8 the list leaves out 3 and 7, the two kinds a vehicle can act on. For the others
    // it must report false and touch neither tasks nor speed.
    for (const int32_t kind : {0, 1, 2, 4, 5, 6, 8}) {
        EXPECT_FALSE(car.VehicleReacts(kind, &attacker)) << kind;
    }
    EXPECT_FALSE(car.Tasks().HasAnyTask());
    EXPECT_EQ(car.GetCruiseSpeed(), 6);
    attackerCar.LeaveVehicle(attacker, false, true);
}

TEST_F(VehicleOccupantsTest, AVirtualDriverLetsTheVehicleAnswerAndAPassengerIsMadeToAnswerItself) {
    // Response 7: the vehicle chases; response 2 (fight) needs a ped.
    for (const uint8_t response : {7, 2}) {
        SCOPED_TRACE(static_cast<int>(response));
        LoadReaction(response);
        cOccupantCar car;
        cOccupantPed attacker;
        // Response 7 is tried with a virtual driver in seat 0, response 2 with a virtual passenger
        // in seat 1.
        car.Seats().SetVirtualSeats(response == 7 ? 0b0001 : 0b0010);
        // The last argument names the seat whose answer is returned, so it has to match the seat
        // made virtual above.
        const int32_t chosen = car.OccupantsReact(0, &attacker, response == 7 ? 0 : 1);
        EXPECT_EQ(chosen, response);
        if (response == 7) {
            EXPECT_NE(dynamic_cast<const cTargetHarness*>(Root(car.Tasks(), cTaskManager::kSecondarySlot)), nullptr);
            EXPECT_TRUE(car.Seats().IsVirtual(0)) << "nobody was made";
        } else {
            // Fighting needs a ped, so the virtual passenger was made real in his seat. The test
            // owns him now and has to take him out before deleting him.
            cEntity* made = car.GetOccupant(1);
            ASSERT_NE(made, nullptr);
            EXPECT_FALSE(car.Seats().IsVirtual(1));
            EXPECT_FALSE(car.Tasks().HasAnyTask());
            car.WarpOutOfSeat(1, false, true, false, true, false);
            delete made;
        }
        car.Tasks().AbortAll();
        car.Seats().ReleaseAll();
        // The table holds a single response, so it is dropped before the next pass builds its own.
        PedInfo().Drop();
    }
}

TEST_F(VehicleOccupantsTest, ARealDriverOfAWheeledVehicleFleesOnFootWhereTheVehicleWouldFlee) {
    LoadReaction(cVehicle::kReactFlee);
    cOccupantCar car;
    cOccupantPed driver;
    ASSERT_TRUE(driver.SetPedType(1, 0));
    driver.ChooseVariant(true);
    SitIn(car, driver, 0);
    cOccupantPed attacker;
    // The answer is 1 and not the loaded kReactFlee: the driver runs away himself instead of
    // having the vehicle flee. Callers get the response that was carried out, which can differ
    // from the one in the table.
    EXPECT_EQ(car.OccupantsReact(0, &attacker, 0), 1);
    EXPECT_NE(dynamic_cast<const cFleeOnFoot*>(Root(*driver.GetTaskList(), cTaskManager::kSecondarySlot)), nullptr);
    // The attacker is not asked, and the answer of a seat not asked for is
    // not the result.
    driver.GetTaskList()->AbortAll();
    EXPECT_EQ(car.OccupantsReact(0, &driver, 0), 0);
    EXPECT_FALSE(driver.GetTaskList()->HasAnyTask());
    // Asking for no seat changes the returned number, not who reacts, so the driver's tasks are
    // cleared once more afterwards.
    EXPECT_EQ(car.OccupantsReact(0, &attacker, cSeats::kNoSeat), 0);
    driver.GetTaskList()->AbortAll();
    car.LeaveVehicle(driver, false, true);
}

TEST_F(VehicleOccupantsTest, ADriverAScriptHoldsStaysAtTheWheelWhenHisVehicleIsBumpedOrHit) {
    // Response 3 gets a real driver of a slow wheeled vehicle out on foot;
    // response 2 has him fight the attacker. Either way a held driver is
    // left to his script, and once let go he answers again.
    struct sCase {
        uint8_t response;
        bool bumped;  // a contact crossing the annoyance mark, else a hit
    };
    const std::array<sCase, 4> cases{{{3, true}, {3, false}, {2, true}, {2, false}}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "response " << int{c.response} << (c.bumped ? ", bumped" : ", hit"));
        LoadReaction(c.response);
        cOccupantCar car;
        cOccupantPed driver;
        ASSERT_TRUE(driver.SetPedType(1, 0));
        driver.ChooseVariant(true);
        SitIn(car, driver, 0);
        cOccupantCar other;
        // Puts the question the same way before and after the script lets go. Old tasks are
        // aborted first, so a task found later is the answer to this call.
        const auto ask = [&] {
            car.Tasks().AbortAll();
            driver.GetTaskList()->AbortAll();
            if (c.bumped) {
                // Takes off whatever has built up, so the annoyance is 0 and adding 20000 crosses
                // the mark of 16384 every time. Without this the second round would start above
                // the mark and no reaction would follow.
                car.AddAnnoyance(-car.GetAnnoyance(), {}, nullptr);
                car.AddAnnoyance(20000, {}, &other);
            } else {
                car.OccupantsReact(0, &other, 0);
            }
        };
        driver.PinForScript();
        ask();
        EXPECT_FALSE(driver.GetTaskList()->HasAnyTask());
        EXPECT_FALSE(car.Tasks().HasAnyTask());
        // The driver must also still be in the car, since response 3 would have got him out.
        EXPECT_EQ(driver.GetVehicle(), &car);

        driver.ReleaseFromScript();
        ask();
        const iAITask* answer = Root(*driver.GetTaskList(), cTaskManager::kSecondarySlot);
        ASSERT_NE(answer, nullptr);
        // For response 2 it is enough that he has some answer; the kind of task is checked for
        // response 3 alone.
        if (c.response == 3) {
            EXPECT_NE(dynamic_cast<const cFleeOnFoot*>(answer), nullptr);
        }
        driver.GetTaskList()->AbortAll();
        car.Tasks().AbortAll();
        car.LeaveVehicle(driver, false, true);
        PedInfo().Drop();
    }
}

TEST_F(VehicleOccupantsTest, AnnoyanceReactsOnlyWhenItCrossesFromBelowToAboveTheMark) {
    LoadReaction(cVehicle::kReactFlee);
    // (before, amount, reacts): landing on 16384 is no crossing, nor is
    // leaving it upwards.
    struct sCase {
        int32_t before;
        int32_t amount;
        bool reacts;
    };
    const std::array<sCase, 8> cases{{
        {16000, 300, false},
        {16000, 384, false},
        {16384, 1, false},
        {16000, 385, true},
        {16383, 2, true},
        {0, 20000, true},
        {20000, 1000, false},
        {16383, -5, false},
    }};
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " + " << c.amount);
        cOccupantCar car;
        cOccupantCar other;
        // With a virtual driver the vehicle answers for itself, so a task on the car is the sign
        // of a reaction.
        car.Seats().SetVirtualSeats(0b0001);
        // Brings the car to its starting value without naming anybody. A start of 20000 crosses
        // the mark on its own, so tasks are cleared before the increase that is being tested.
        car.AddAnnoyance(c.before, {}, nullptr);
        car.Tasks().AbortAll();
        car.AddAnnoyance(c.amount, {}, &other);
        // The amount is added whether or not there is a reaction, and a negative one is taken off:
        // 16383 - 5 = 16378.
        EXPECT_EQ(car.GetAnnoyance(), c.before + c.amount);
        EXPECT_EQ(car.Tasks().HasAnyTask(), c.reacts);
        car.Tasks().AbortAll();
        car.Seats().ReleaseAll();
    }
}

TEST_F(VehicleOccupantsTest, AnAnnoyanceLandingOnTheMarkAndTheNextIncreaseMakeNoReaction) {
    LoadReaction(cVehicle::kReactFlee);
    cOccupantCar car;
    cOccupantCar other;
    car.Seats().SetVirtualSeats(0b0001);
    car.AddAnnoyance(16000, {}, &other);
    // 16000 + 384 is exactly 16384, which is not above the mark. The next 100 starts on the mark
    // and not below it, so the total reaches 16484 without a reaction at either step.
    car.AddAnnoyance(384, {}, &other);
    EXPECT_EQ(car.GetAnnoyance(), 16384);
    car.AddAnnoyance(100, {}, &other);
    EXPECT_FALSE(car.Tasks().HasAnyTask());
    car.Seats().ReleaseAll();
}

}  // namespace
