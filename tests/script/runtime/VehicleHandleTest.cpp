// The vehicle handle: its seats, state and attribute commands and events,
// the accepted-force mask of Physical handles, the alarm and the damage
// classes, the kind-only commands of fire trucks and tankers, thefts
// reported for a player, and the probe's vehicle-event waits.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/EventDispatcher.h"
#include "engine/core/ProcessLists.h"
#include "engine/core/SectorGrid.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/renderer/BaseCam.h"
#include "engine/vehicles/Heli.h"
#include "engine/vehicles/LooseParts.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/vehicles/VehicleClasses.h"
#include "engine/vehicles/VehicleInfo.h"
#include "engine/vehicles/VehicleListener.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/Physical.h"
#include "engine/world/Smoke.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptReports.h"
#include "script/runtime/VehicleHandle.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/peds/PedWorldTestSupport.h"
#include "tests/engine/renderer/ModelTestSupport.h"
#include "tests/engine/vehicles/FivePartModelTest.h"
#include "tests/engine/vehicles/VehicleModelRig.h"
#include "tests/script/runtime/ScriptInjectors.h"
#include "tests/script/runtime/ScriptSeamsInPlace.h"

namespace {

constexpr int32_t kCarType = 47;
constexpr int32_t kBikeType = 46;
constexpr int32_t kHeliType = 44;
constexpr int32_t kCollision = cVehicle::kDamageCollision;

// A concrete vehicle that draws nothing and can live on the stack. It is made alive in its
// constructor, so the damage, explosion and wreck tests start from a living vehicle with no
// further setup.
class cStandInVehicle : public cVehicle {
public:
    explicit cStandInVehicle(int32_t typeId = kCarType) : cVehicle(4, 0, typeId) { SetAlive(); }
    void Render(const cBaseCam&) override {}
};

// Parked: its engine is off, so an armed alarm can go off.
class cParkedVehicle : public cStandInVehicle {
public:
    bool IsEngineRunning() const override { return false; }
};

// A ped owned by the test. Placed in a seat, it lets a test control the gap between being assigned
// to the seat and sitting in it.
class cSeatedPed : public cPed {
public:
    cSeatedPed() : cPed(0, 0) { SetAlive(); }
    void Render(const cBaseCam&) override {}
};

// Sets only the amount and the kind of a hit; whatever else sDamageInfo holds keeps its default.
// The tests pass small amounts, so the health that is lost can be worked out by hand.
sDamageInfo Hit(int32_t amount, int32_t kind) {
    sDamageInfo damage;
    damage.amount = amount;
    damage.damageKind = kind;
    return damage;
}

// Walks all entity lists and counts the entries that are peds by dynamic type. The tests use it to
// prove that a query did not create a driver or passenger as a side effect.
int32_t CountPeds() {
    int32_t count = 0;
    cProcessListIterator entities;
    for (cEntity* entity = entities.Begin(kAllEntityLists); entity != nullptr; entity = entities.Next()) {
        count += dynamic_cast<cPed*>(entity) != nullptr ? 1 : 0;
    }
    return count;
}

class VehicleHandleTest : public cPedWorldTest {
protected:
    // Entities removed with Delete(false) stay queued until a flush. They are flushed here while
    // the world of the base fixture still stands, because the base TearDown comes after it.
    void TearDown() override {
        ProcessLists().FlushDeferredDeletes();
        cPedWorldTest::TearDown();
    }
};

// --- the empty handle ---

TEST_F(VehicleHandleTest, EveryCommandOnAnEmptyHandleOrANonVehicleAnswersItsDefault) {
    cRecordingHandler handler;
    const sCallbackHandle handle = handler.Handle(1);
    // A real entity that is no vehicle, so the handle made from it below is not empty but still
    // has nothing a vehicle command could act on.
    cTestEntity other(19);
    // Each row returns true when its commands give their default answer: false, 0 or an invalid
    // handle. The calls in a row are joined with &&, so the first wrong answer skips the rest of
    // that row. A new command belongs here with the answer it gives when there is no vehicle.
    const std::function<bool(const Vehicle&)> commands[] = {
        [](const Vehicle& v) { return !v.GetDriver(true).IsValid(); },
        [](const Vehicle& v) { return !v.GetPassenger(1, true).IsValid(); },
        [](const Vehicle& v) { return v.GetSeatCount() == 0; },
        [](const Vehicle& v) { return !v.HasFreeSeat(); },
        [](const Vehicle& v) { return v.CountFreeSeats() == 0; },
        [](const Vehicle& v) { return v.GetSeatPosition(0).x == 0 && v.GetSeatPosition(0).y == 0; },
        [](const Vehicle& v) { return v.GetSeatPedType(0) == 0 && v.GetSeatPedVariant(0) == 0; },
        [](const Vehicle& v) { return !v.SetDoorsLocked(true) && !v.SetDoorsLocked(false); },
        [](const Vehicle& v) { return !v.IsDriven(); },
        [](const Vehicle& v) { return v.GetHealth() == 0 && !v.SetHealth(100); },
        [](const Vehicle& v) { return !v.SetDamagePercent(50) && !v.SetByteSettingB(1) && !v.SetCruiseSpeed(6); },
        [](const Vehicle& v) { return !v.IsDrivable() && !v.IsOnFire(); },
        [](const Vehicle& v) { return !v.Explode(); },
        [](const Vehicle& v) { return !v.ApplyForce({4096, 0, 0}, {}); },
        [](const Vehicle& v) { return v.GetSpeed() == 0 && v.GetCategory() == 0 && v.GetModelIndex() == 0; },
        [](const Vehicle& v) { return !v.SetHandling(0); },
        [](const Vehicle& v) { return v.GetColour() == 0 && !v.SetColour(3) && !v.Respray(); },
        [](const Vehicle& v) { return !v.SetRadioStation(2) && !v.HasRadioOn() && !v.IsSirenOn(); },
        [](const Vehicle& v) { return !v.SetSiren(true) && !v.SetSiren(false); },
        [](const Vehicle& v) { return !v.SetDriveSpeed(6) && !v.SetSelfRighting(true); },
        [](const Vehicle& v) { return !v.SetRiderFallsOff(true) && !v.SetBikeRiderFallsOff(true); },
        [](const Vehicle& v) { return !v.SetPoliceLevel(1) && !v.SetNoDamageEvent(true) && !v.ForceOnGround(true); },
        [](const Vehicle& v) { return !v.SetControlOption(true) && !v.SetHeliDust(true); },
        [](const Vehicle& v) { return !v.SetHeliValueA(true) && !v.SetHeliValueB(4096); },
        [](const Vehicle& v) { return !v.SetForcedSmoke(true) && !v.SetFlagB(true) && !v.DisableDriveBy(); },
        [](const Vehicle& v) { return !v.DamageRotors(2) && !v.BlowOffDoors(-2); },
        [](const Vehicle& v) { return !v.SetAlarm(3) && !v.IsAlarmSounding() && !v.SetLightPart(true); },
        [](const Vehicle& v) { return !v.SetDamageClass(2) && !v.IsNearRoadNode(); },
        [](const Vehicle& v) { return !v.SetControlBits(1) && !v.SetParkedFlag(true) && !v.SetRotorRunning(true); },
        [](const Vehicle& v) { return !v.AllowForces(1) && !v.BlockForces(1); },
        [](const Vehicle& v) { return !v.SetBikeSide(true) && !v.SetRocking(true) && !v.SetMode(3); },
        [](const Vehicle& v) { return !v.SetAvoidanceMargin(-2) && !v.SetWanderHint(4); },
        [](const Vehicle& v) { return !v.SetDrivePowerFactor(8192); },
        [](const Vehicle& v) { return !v.GetTowedVehicle().IsValid() && !v.IsFlipped() && !v.ResetVelocity(); },
        [](const Vehicle& v) { return !v.SetSmokeLevel(3) && !v.SetHotwireLevel(2) && !v.SetImpactFlag(true); },
        [](const Vehicle& v) { return !v.SetForceDamageMarks(true) && !v.IsDamageMarked(); },
        // The target is the handle itself: on the plain entity a real one.
        [](const Vehicle& v) { return !v.AimHoseAt({4096, 0, 0}, 1) && !v.AimHoseAtEntity(v, 1); },
        [](const Vehicle& v) { return !v.StartOilLeak() && !v.ReportTakenByPlayer(0); },
        [&](const Vehicle& v) {
            // The subscriptions have to refuse as well. Had one been accepted, a listener would
            // hang on the plain entity, which the check after the loop looks for.
            return !v.OnBombFitted(handle) && !v.OnResprayed(handle) && !v.OnCatchFire(handle) &&
                   !v.OnStunt(handle) && !v.OnHeavyDamage(handle) && !v.OnAlarm(handle) && !v.OnWanted(handle) &&
                   !v.OnTooFarFromPlayer(handle) && !v.OnArrestStop(handle);
        },
    };
    const Vehicle empty;
    {
        // Physical's mask is the body's: a plain entity has none.
        const Vehicle notAVehicle(&other);
        // The rows carry no names, so the index is printed to find a failing one. Both handles run
        // through the same row, which keeps the two sets of defaults identical.
        for (size_t i = 0; i < std::size(commands); ++i) {
            EXPECT_TRUE(commands[i](empty)) << "empty handle, command row " << i;
            EXPECT_TRUE(commands[i](notAVehicle)) << "not a vehicle, command row " << i;
        }
    }
    EXPECT_EQ(other.Listener(), nullptr) << "nothing subscribed to the plain entity";
    // The first two rows ask for a driver and a passenger with materialise set to true, so this
    // shows that neither request made a ped.
    EXPECT_EQ(CountPeds(), 0);
}

// --- Physical ---

TEST_F(VehicleHandleTest, AForceIsAppliedOnlyWhileItsKindIsInTheAcceptedMask) {
    cStandInVehicle car;
    const Vehicle handle(&car);
    const sFixedVector push{4096, 0, 0};
    // Blocking removes one kind from the mask and leaves the others accepted; allowing the same
    // kind again restores the full mask, as the second half checks.
    ASSERT_TRUE(handle.BlockForces(cPhysical::kForceOwn));
    EXPECT_EQ(car.GetForceCategories(), cPhysical::kAllForceCategories & ~cPhysical::kForceOwn);
    // The answer is true although the force is dropped: it says that the handle had a body to
    // call, not that the push acted. The accumulator has to be read to learn that.
    EXPECT_TRUE(handle.ApplyForce(push, car.GetPosition()));
    EXPECT_EQ(car.GetForceAccumulator().x, 0) << "a blocked kind does not act";
    EXPECT_TRUE(car.IsAwake()) << "the body is woken either way";

    ASSERT_TRUE(handle.AllowForces(cPhysical::kForceOwn));
    EXPECT_EQ(car.GetForceCategories(), cPhysical::kAllForceCategories);
    EXPECT_TRUE(handle.ApplyForce(push, car.GetPosition()));
    // The earlier blocked push left nothing behind, so the accumulator holds exactly one push of
    // 4096, which is 1.0 in this fixed-point format.
    EXPECT_EQ(car.GetForceAccumulator().x, 4096);
}

// --- seats ---

TEST_F(VehicleHandleTest, ABikeCannotBeLockedAndACarIsNotLockedWhileSomeoneGetsIn) {
    cStandInVehicle bike(kBikeType);
    const Vehicle bikeHandle(&bike);
    // A bike refuses both locking and unlocking, so false here does not mean that the lock was
    // already in the requested state.
    EXPECT_FALSE(bikeHandle.SetDoorsLocked(true));
    EXPECT_FALSE(bike.Seats().IsLocked());
    EXPECT_FALSE(bikeHandle.SetDoorsLocked(false));

    cStandInVehicle car;
    const Vehicle carHandle(&car);
    // The ped is declared after the car and is therefore destroyed before it. That is why the seat
    // is cleared at the end of the test, while the ped it points to still exists.
    cSeatedPed ped;
    // Assigned to the seat but not in it yet.
    car.Seats().Occupy(&ped, 1);
    EXPECT_FALSE(carHandle.SetDoorsLocked(true));
    EXPECT_FALSE(car.Seats().IsLocked());
    // Once the occupant counts as seated, nobody is on the way in any more and the same lock
    // request goes through.
    car.Seats().SetSeated(1, true);
    EXPECT_TRUE(carHandle.SetDoorsLocked(true));
    EXPECT_TRUE(car.Seats().IsLocked());
    EXPECT_TRUE(carHandle.SetDoorsLocked(false));
    EXPECT_FALSE(car.Seats().IsLocked());
    car.Seats().ClearSeat(1);
}

TEST_F(VehicleHandleTest, AReservedDriverIsMadeOnlyWhenAskedFor) {
    cStandInVehicle car;
    const Vehicle handle(&car);
    EXPECT_FALSE(handle.IsDriven());
    // A virtual seat is taken without a ped standing behind it. It counts as occupied, so of the
    // four seats three remain free.
    car.Seats().SetVirtual(0, true);
    EXPECT_TRUE(handle.IsDriven()) << "a reserved driver drives";
    EXPECT_EQ(handle.CountFreeSeats(), 3);

    // With materialise false the queries answer an invalid handle and leave the reservation
    // standing, so a script can look without changing the seat.
    EXPECT_FALSE(handle.GetDriver(false).IsValid());
    EXPECT_FALSE(handle.GetPassenger(0, false).IsValid());
    EXPECT_EQ(CountPeds(), 0) << "nobody made without materialise";
    EXPECT_TRUE(car.Seats().IsVirtual(0));

    {
        // Asking with true turns the reservation into a real ped in seat 0: the virtual mark goes,
        // the occupant appears and the ped count rises from 0 to 1. The block ends the handle's
        // life before that ped is deleted below.
        const Ped driver = handle.GetDriver(true);
        ASSERT_TRUE(driver.IsValid());
        EXPECT_EQ(driver.GetEntity(), car.Seats().GetOccupant(0));
        EXPECT_FALSE(car.Seats().IsVirtual(0));
        EXPECT_EQ(CountPeds(), 1);
        // Asked again, the same ped.
        EXPECT_EQ(handle.GetDriver(true).GetEntity(), driver.GetEntity());
    }
    // The materialised ped is a separate object that the test did not allocate. It is taken out of
    // the seat first and then deleted, so the car is not left with a deleted occupant.
    cPed* made = car.WarpOutOfSeat(0, false, true, false, true, false);
    ASSERT_NE(made, nullptr);
    made->Delete(true);
}

TEST_F(VehicleHandleTest, SeatsOutside0To3AnswerTheDefaultAndChangeNothing) {
    cStandInVehicle car;
    const Vehicle handle(&car);
    // Gives the valid seats a type and variant other than 0. Without this, the zeros expected for
    // bad seat numbers could not be told apart from an ordinary seat's answer.
    car.SetDefaultPeds(10, 2);
    EXPECT_EQ(handle.GetSeatPedType(1), 10);
    EXPECT_EQ(handle.GetSeatPedVariant(1), 2);
    // The list takes the values directly outside the range, -1 and 4, and some further out.
    // Passing true to GetPassenger makes the check stricter, since a bad index must not create a
    // ped either.
    for (const int32_t seat : {-2, -1, 4, 5, 1000}) {
        EXPECT_FALSE(handle.GetPassenger(seat, true).IsValid()) << seat;
        EXPECT_EQ(handle.GetSeatPedType(seat), 0) << seat;
        EXPECT_EQ(handle.GetSeatPedVariant(seat), 0) << seat;
        const sFixedVector at = handle.GetSeatPosition(seat);
        EXPECT_TRUE(at.x == 0 && at.y == 0 && at.z == 0) << seat;
    }
    EXPECT_EQ(CountPeds(), 0);
    EXPECT_EQ(car.Seats().Flags(), 0);
}

TEST_F(VehicleHandleTest, HandlingIndexesWithoutARecordChangeNothing) {
    cStandInVehicle car;
    const Vehicle handle(&car);
    // Even 0 is refused, because under this fixture no record stands behind it. The model fixture
    // further down accepts 3 and 5, so acceptance depends on a record being there and not on the
    // number alone.
    for (const int32_t index : {-1, 0, 254, 255, 100000}) {
        EXPECT_FALSE(handle.SetHandling(index)) << index;
        EXPECT_EQ(car.GetHandlingModel(), cVehicle::kNoHandlingModel) << index;
    }
}

// --- state ---

TEST_F(VehicleHandleTest, ExplodeWrecksALiveVehicleAndDoesNothingAtHealth0) {
    cStandInVehicle car;
    const Vehicle handle(&car);
    // Explode is expected to go through the damage path: besides emptying the health and ending
    // the life, it leaves explosion as the last damage type.
    EXPECT_TRUE(handle.Explode());
    EXPECT_EQ(car.GetHealth(), 0);
    EXPECT_FALSE(car.IsAlive());
    EXPECT_EQ(car.GetLastDamageType(), cVehicle::kDamageExplosion);

    cStandInVehicle spent;
    const Vehicle spentHandle(&spent);
    // The health is set directly and not through a hit, so the last damage type stays as it was.
    // Comparing it afterwards shows whether Explode sent any damage at all.
    spent.SetHealth(0);
    const int32_t before = spent.GetLastDamageType();
    EXPECT_FALSE(spentHandle.Explode());
    EXPECT_EQ(spent.GetLastDamageType(), before) << "no damage went through";
}

TEST_F(VehicleHandleTest, DamageClassesScaleACollisionHit) {
    // The loss is the hit of 10 times the factor of the class. Class 0 halves it to 5, class 1
    // leaves it at 10, class 3 gives 10 * 4 = 40 and class 7 gives 10 * 12 = 120.
    const struct {
        int32_t damageClass;
        int32_t loss;
    } cases[] = {{0, 5}, {1, 10}, {2, 20}, {3, 40}, {4, 60}, {5, 80}, {6, 100}, {7, 120}};
    for (const auto& c : cases) {
        // A fresh car per row keeps the losses from adding up, so each one is measured from full
        // health.
        cStandInVehicle car;
        const Vehicle handle(&car);
        ASSERT_TRUE(handle.SetDamageClass(c.damageClass));
        car.OnDamaged(Hit(10, kCollision));
        EXPECT_EQ(car.GetHealth(), cVehicle::kFullHealth - c.loss) << "class " << c.damageClass;
    }
    // A small hit still takes one point at half strength.
    cStandInVehicle car;
    const Vehicle handle(&car);
    ASSERT_TRUE(handle.SetDamageClass(0));
    // Half of 1 would be lost in whole numbers, yet the vehicle still loses 1 point.
    car.OnDamaged(Hit(1, kCollision));
    EXPECT_EQ(car.GetHealth(), cVehicle::kFullHealth - 1);
    // Classes beyond the table change nothing; new vehicles have class 1.
    cStandInVehicle fresh;
    const Vehicle freshHandle(&fresh);
    EXPECT_EQ(fresh.GetDamageMultiplierIndex(), 1u);
    // SetDamageClass refuses 8 instead of cutting it down to three bits, which would have given
    // class 0. SetMode treats values that are too large differently, as the next test shows.
    for (const int32_t bad : {-1, 8, 255}) {
        EXPECT_FALSE(freshHandle.SetDamageClass(bad)) << bad;
        EXPECT_EQ(fresh.GetDamageMultiplierIndex(), 1u) << bad;
    }
}

TEST_F(VehicleHandleTest, TheModeIsTheDamageClassField) {
    cStandInVehicle car;
    const Vehicle handle(&car);
    // 7u << 17 covers bits 17, 18 and 19. The remaining bits are saved before the write, so that a
    // setter spilling over into neighbouring flags would be noticed.
    const uint32_t otherBits = car.FlagsB() & ~(7u << 17);
    ASSERT_TRUE(handle.SetMode(5));
    EXPECT_EQ(car.GetDamageMultiplierIndex(), 5u);
    EXPECT_EQ((car.FlagsB() >> 17) & 7u, 5u) << "bits 17-19 of the second flag word";
    EXPECT_EQ(car.FlagsB() & ~(7u << 17), otherBits) << "no other bit moves";
    car.OnDamaged(Hit(10, kCollision));
    EXPECT_EQ(car.GetHealth(), cVehicle::kFullHealth - 80) << "class 5 scales the hit";
    // Written either way, one field: the last write is what both read.
    ASSERT_TRUE(handle.SetDamageClass(2));
    EXPECT_EQ(car.GetDamageMultiplierIndex(), 2u);
    // 9 is binary 1001 and its low three bits give 1, so the call succeeds and stores 1. The class
    // was 2 just before, which proves that this 1 was written and is not the default left in
    // place.
    ASSERT_TRUE(handle.SetMode(9));
    EXPECT_EQ(car.GetDamageMultiplierIndex(), 1u) << "a 3-bit field";
}

// The settings the missions give their cars, with the values they pass,
// read back from the vehicle's own fields.
TEST_F(VehicleHandleTest, TheMissionsCarSettingsLandInTheVehiclesFields) {
    cStandInVehicle car;
    const Vehicle handle(&car);
    // Pairs a setter on the handle with a read that goes straight to the vehicle. Reading through
    // the handle as well could hide an error made the same way in both directions.
    struct sSetting {
        const char* name;
        std::function<bool()> set;
        std::function<int32_t()> read;
        int32_t stored;
    };
    // The rows run in this order on one car and some write the same field: the damage percent goes
    // from 100 to 75, and the drive speed and the cruise speed share one value. The checks after
    // the loop rely on the last write, so reordering the rows would break them.
    const sSetting settings[] = {
        {"damage percent of an escort truck", [&] { return handle.SetDamagePercent(100); },
         [&] { return car.GetDamagePercent(); }, 100},
        {"damage percent of a road-block car", [&] { return handle.SetDamagePercent(75); },
         [&] { return car.GetDamagePercent(); }, 75},
        {"cruise speed", [&] { return handle.SetDriveSpeed(40); }, [&] { return car.GetCruiseSpeed(); }, 40},
        {"acts as police", [&] { return handle.SetPoliceLevel(1); }, [&] { return car.IsPretendCop(); }, 1},
        {"mode (bits 17-19 of flag word B)", [&] { return handle.SetMode(3); },
         [&] { return static_cast<int32_t>(car.GetDamageMultiplierIndex()); }, 3},
        {"flag word A bit 9 (no skid marks)", [&] { return handle.SetFlagB(true); },
         [&] { return car.HasNoSkidMarks() ? 1 : 0; }, 1},
        {"damage event muted", [&] { return handle.SetNoDamageEvent(true); },
         [&] { return car.GetFlagB(cVehicle::kFlagBNoDamageEvent) ? 1 : 0; }, 1},
        {"forced smoke (flag word A bit 8)", [&] { return handle.SetForcedSmoke(true); },
         [&] { return (car.FlagsA() & cVehicle::kFlagAScript) != 0 ? 1 : 0; }, 1},
        {"hazard lights", [&] { return handle.SetHazardLights(true); },
         [&] { return car.HasHazardLights() ? 1 : 0; }, 1},
        {"rider stays on", [&] { return handle.SetRiderFallsOff(false); },
         [&] { return car.CanThrowRider() ? 1 : 0; }, 0},
        {"rider may fall off", [&] { return handle.SetRiderFallsOff(true); },
         [&] { return car.CanThrowRider() ? 1 : 0; }, 1},
        {"the time trial's race car byte", [&] { return handle.SetByteSettingB(1); },
         [&] { return car.GetScriptByteB(); }, 1},
        {"the cruise speed", [&] { return handle.SetCruiseSpeed(120); }, [&] { return car.GetCruiseSpeed(); }, 120},
    };
    for (const sSetting& setting : settings) {
        EXPECT_TRUE(setting.set()) << setting.name;
        EXPECT_EQ(setting.read(), setting.stored) << setting.name;
    }
    // The kept byte is its own field: nothing above moved it, and a value
    // past a byte is refused.
    EXPECT_FALSE(handle.SetByteSettingB(256));
    // Both ends of the byte range are tried. A refused value leaves the stored 1 alone; cutting
    // 256 down to a byte would have turned it into 0.
    EXPECT_FALSE(handle.SetByteSettingB(-1));
    EXPECT_EQ(car.GetScriptByteB(), 1);
    EXPECT_FALSE(handle.SetCruiseSpeed(256));
    EXPECT_FALSE(handle.SetCruiseSpeed(-1));
    // The cruise speed has the same limits: 256 and -1 are refused, and the 120 from the last row
    // of the table stays.
    EXPECT_EQ(car.GetCruiseSpeed(), 120);
    EXPECT_EQ(car.GetDamagePercent(), 75);
}

TEST_F(VehicleHandleTest, AnAlarmedCarIsMarkedOnceAndAHitSoundsItAndPostsOnAlarm) {
    // The parked variant is needed because a running engine would keep the alarm from going off.
    cParkedVehicle car;
    const Vehicle handle(&car);
    cRecordingHandler handler;
    ASSERT_TRUE(handle.OnAlarm(handler.Handle(7)));
    // The number of marked vehicles is kept outside the car, under a player index. The test
    // therefore compares with the value at the start and does not assume 0.
    const uint32_t marked = MarkedVehicleCount(car.GetPlayerIndex());

    ASSERT_TRUE(handle.SetAlarm(3));
    EXPECT_EQ(car.GetAlarmKind(), 3u);
    EXPECT_TRUE(car.IsMarked());
    // Setting the same kind again succeeds but must not raise the count, since the car is already
    // marked.
    EXPECT_TRUE(handle.SetAlarm(3));
    EXPECT_EQ(MarkedVehicleCount(car.GetPlayerIndex()), marked + 1) << "counted once";
    EXPECT_FALSE(handle.IsAlarmSounding());

    car.OnDamaged(Hit(1, kCollision));
    EXPECT_TRUE(handle.IsAlarmSounding()) << "the countdown runs";
    // The alarm starts with the hit itself, but the subscriber hears of it only when the queued
    // events are dispatched. A check of the handler before this line would find no call.
    DispatchEvents();
    EXPECT_EQ(handler.calls, std::vector<uint32_t>{7});

    // Told to keep quiet, a hit neither sounds it again nor posts.
    car.SetDamageFlash(0);
    // The flash was set to 0 just above to end the countdown of the first hit. Otherwise the alarm
    // would still count as sounding, and the silence expected after the second hit would prove
    // nothing.
    ASSERT_TRUE(handle.SetNoDamageEvent(true));
    car.OnDamaged(Hit(1, kCollision));
    EXPECT_FALSE(handle.IsAlarmSounding());
    DispatchEvents();
    // The record still holds the single call from the first hit, so the muted hit queued no event.
    EXPECT_EQ(handler.calls, std::vector<uint32_t>{7});
    ASSERT_TRUE(handle.SetNoDamageEvent(false));

    // Kinds beyond 3 change nothing; 0 unmarks.
    EXPECT_FALSE(handle.SetAlarm(4));
    EXPECT_EQ(car.GetAlarmKind(), 3u);
    // Kind 0 takes the mark away and also lowers the count to where it began. SetHotwireLevel(0)
    // clears the mark too but leaves the count, so the two are not interchangeable.
    ASSERT_TRUE(handle.SetAlarm(0));
    EXPECT_FALSE(car.IsMarked());
    EXPECT_EQ(car.GetAlarmKind(), 0u);
    EXPECT_EQ(MarkedVehicleCount(car.GetPlayerIndex()), marked);
}

TEST_F(VehicleHandleTest, KindOnlySettersLeaveOtherKindsAlone) {
    cStandInVehicle car;
    cStandInVehicle bike(kBikeType);
    cStandInVehicle heli(kHeliType);
    const Vehicle carHandle(&car);
    const Vehicle bikeHandle(&bike);
    const Vehicle heliHandle(&heli);

    // Both vehicles start with the setting off, so a change on the bike and the lack of one on the
    // car can each be seen.
    car.SetCanThrowRider(false);
    bike.SetCanThrowRider(false);
    // The car answers true although nothing changes on it. For these setters true means that there
    // is a vehicle behind the handle, not that its kind uses the setting.
    EXPECT_TRUE(carHandle.SetBikeRiderFallsOff(true));
    EXPECT_TRUE(bikeHandle.SetBikeRiderFallsOff(true));
    EXPECT_FALSE(car.CanThrowRider());
    EXPECT_TRUE(bike.CanThrowRider());

    EXPECT_TRUE(carHandle.SetRotorRunning(true));
    EXPECT_TRUE(heliHandle.SetRotorRunning(true));
    EXPECT_FALSE(car.IsRotorRunning());
    EXPECT_TRUE(heli.IsRotorRunning());

    EXPECT_TRUE(carHandle.SetBikeSide(true));
    EXPECT_TRUE(bikeHandle.SetBikeSide(true));
    // The car keeps its offset of -1.0 while the bike is moved to +1.0 by the same call.
    EXPECT_EQ(car.GetBikeSideOffset(), -kFixedOne);
    EXPECT_EQ(bike.GetBikeSideOffset(), kFixedOne);
    // This setter breaks the pattern above: a helicopter gets false and keeps the factor 1.0,
    // while the car accepts 8192, which is 2.0.
    EXPECT_FALSE(heliHandle.SetDrivePowerFactor(8192));
    EXPECT_EQ(heli.GetDrivePowerFactor(), kFixedOne);
    EXPECT_TRUE(carHandle.SetDrivePowerFactor(8192));
    EXPECT_EQ(car.GetDrivePowerFactor(), 8192);
    EXPECT_TRUE(carHandle.SetWanderHint(4));
    EXPECT_EQ(car.TakeWanderHint(), 4);
    EXPECT_EQ(car.TakeWanderHint(), 0) << "read once";

    // 7 is binary 111; the field keeps its low two bits and stores 3. The call still returns true,
    // so a value that is too large is cut down and not refused.
    EXPECT_TRUE(carHandle.SetControlBits(7));
    EXPECT_EQ(car.GetScriptControl(), 3) << "a 2-bit field";
    EXPECT_TRUE(carHandle.SetParkedFlag(true));
    EXPECT_TRUE(car.IsParked());
    EXPECT_TRUE(carHandle.SetRadioStation(3));
    EXPECT_TRUE(carHandle.HasRadioOn());
    // Station 0 is accepted like the others and means that the radio is off.
    EXPECT_TRUE(carHandle.SetRadioStation(0));
    EXPECT_FALSE(carHandle.HasRadioOn());
    car.SetSirenOn(true);
    EXPECT_TRUE(carHandle.IsSirenOn());
    EXPECT_FALSE(carHandle.IsNearRoadNode());
}

TEST_F(VehicleHandleTest, OnlyAVehicleInTheTowLinkIsHandedOut) {
    cStandInVehicle truck;
    const Vehicle handle(&truck);
    EXPECT_FALSE(handle.GetTowedVehicle().IsValid()) << "towing nothing";
    cStandInVehicle towed;
    truck.SetTowLink(&towed);
    {
        // The handle holds one script reference for as long as it lives. The block ends it before
        // the link is pointed at something else.
        const Vehicle got = handle.GetTowedVehicle();
        EXPECT_EQ(got.GetEntity(), &towed);
        EXPECT_EQ(towed.ScriptRefs(), 1u);
    }
    cTestEntity crate(19);
    // The tow link can hold an entity that is no vehicle. The query must then answer an invalid
    // handle without taking a script reference on that entity.
    truck.SetTowLink(&crate);
    EXPECT_FALSE(handle.GetTowedVehicle().IsValid()) << "no vehicle";
    EXPECT_EQ(crate.ScriptRefs(), 0u);
    // One on its way out is not handed out either.
    auto* leaving = new cStandInVehicle();
    // This vehicle is on the heap because Delete(false) queues it to be freed by the flush below;
    // one on the stack must not be freed that way.
    truck.SetTowLink(leaving);
    // After this call the object still exists and the link was not cleared by the test, but the
    // vehicle is dying. The first check covers that stage, and the one after the flush covers a
    // target that is gone.
    leaving->Delete(false);
    EXPECT_FALSE(handle.GetTowedVehicle().IsValid());
    ProcessLists().FlushDeferredDeletes();
    EXPECT_FALSE(handle.GetTowedVehicle().IsValid()) << "gone";
}

TEST_F(VehicleHandleTest, ResetVelocityTakesTwiceTheDrivesVelocityWithoutItsVerticalPart) {
    cStandInVehicle car;
    const Vehicle handle(&car);
    car.SetVelocity({9000, 9000, 9000});
    // The old velocity of 9000 has no part in the result. 1500 doubles to 3000 and -2500 to -5000,
    // while the vertical 4000 is dropped and not doubled to 8000.
    car.SetDriveVelocity({1500, -2500, 4000});
    ASSERT_TRUE(handle.ResetVelocity());
    EXPECT_EQ(car.GetVelocity().x, 3000);
    EXPECT_EQ(car.GetVelocity().y, -5000);
    EXPECT_EQ(car.GetVelocity().z, 0);
}

TEST_F(VehicleHandleTest, ForcedDamageMarksComeWithEveryHitAndEndingTheForceClearsTheFirst) {
    cStandInVehicle car;
    const Vehicle handle(&car);
    car.OnDamaged(Hit(1, kCollision));
    EXPECT_FALSE(handle.IsDamageMarked()) << "unforced, a hit sets no mark";

    // Switching the force on marks nothing by itself; the next hit then sets marks 0 and 1
    // together. IsDamageMarked follows mark 0.
    ASSERT_TRUE(handle.SetForceDamageMarks(true));
    EXPECT_FALSE(handle.IsDamageMarked()) << "set by the next hit";
    car.OnDamaged(Hit(1, kCollision));
    EXPECT_TRUE(handle.IsDamageMarked());
    EXPECT_TRUE(car.HasDamageMark(0));
    EXPECT_TRUE(car.HasDamageMark(1));

    // Ending the force clears mark 0 and leaves mark 1 set. That is why the handle answers
    // unmarked while the car still carries a mark.
    ASSERT_TRUE(handle.SetForceDamageMarks(false));
    EXPECT_FALSE(handle.IsDamageMarked());
    EXPECT_TRUE(car.HasDamageMark(1)) << "the second stays";
    car.OnDamaged(Hit(1, kCollision));
    EXPECT_FALSE(handle.IsDamageMarked());
    // Index 2 lies past the last mark and answers false.
    EXPECT_FALSE(car.HasDamageMark(2)) << "there are two marks";
}

TEST_F(VehicleHandleTest, TheHotwiringLevelIsTheMarkerKindAndCountsTheVehicleOnce) {
    cStandInVehicle car;
    const Vehicle handle(&car);
    const uint32_t marked = MarkedVehicleCount(car.GetPlayerIndex());
    // 6 is binary 110 and its low two bits give 2. The level shares its storage with the alarm
    // kind, so setting either one replaces the other.
    ASSERT_TRUE(handle.SetHotwireLevel(6));
    EXPECT_EQ(car.GetAlarmKind(), 2u) << "two bits of the level";
    EXPECT_TRUE(car.IsMarked());
    EXPECT_EQ(MarkedVehicleCount(car.GetPlayerIndex()), marked + 1);
    // Moving from one level to another on a marked car changes the kind but not the count.
    ASSERT_TRUE(handle.SetHotwireLevel(1));
    EXPECT_EQ(car.GetAlarmKind(), 1u);
    EXPECT_EQ(MarkedVehicleCount(car.GetPlayerIndex()), marked + 1) << "once per vehicle";
    // 0 clears the level and counts nothing more.
    ASSERT_TRUE(handle.SetHotwireLevel(0));
    // Level 0 clears the kind and the mark, but the count stays one above its start. Code that
    // relies on the count falling again has to go through SetAlarm(0).
    EXPECT_EQ(car.GetAlarmKind(), 0u);
    EXPECT_FALSE(car.IsMarked());
    EXPECT_EQ(MarkedVehicleCount(car.GetPlayerIndex()), marked + 1);
    car.Unmark();
}

TEST_F(VehicleHandleTest, TheImpactFlagIsTheFullPhysicsOnImpactFlag) {
    cStandInVehicle car;
    const Vehicle handle(&car);
    // False is written and checked before true, so the test does not depend on what a new vehicle
    // starts with.
    ASSERT_TRUE(handle.SetImpactFlag(false));
    EXPECT_FALSE(car.HasFullPhysicsOnImpact());
    ASSERT_TRUE(handle.SetImpactFlag(true));
    EXPECT_TRUE(car.HasFullPhysicsOnImpact());
}

// Ground at height 0 everywhere.
class cFlatGround : public cCollisionWorld {
public:
    // Answers with the point at height 0 straight below or above the position asked for. The
    // second argument is ignored, and the rest of the contact keeps its defaults.
    sContact GetGroundAt(const sFixedVector& position, uint32_t) override {
        sContact out;
        out.point = {position.x, position.y, 0};
        return out;
    }
};

TEST_F(VehicleHandleTest, AVehicleIsFlippedOnlyOnItsRoofOnTheGround) {
    cFlatGround ground;
    // The world is installed as a plain pointer to a local object. It has to be taken out again at
    // the end of the test, before that object goes out of scope.
    SetCollisionWorld(&ground);
    // On its roof: right along x, forward along y, up along -z.
    constexpr int16_t kOnItsRoof[9] = {4096, 0, 0, 0, -4096, 0, 0, 0, -4096};
    // The heights lie on both sides of 0.5, which is 2048 of 4096. 1843 is about 0.45 and still
    // counts as on the ground; 2458 is about 0.6 and does not.
    const struct {
        const char* name;
        bool roof;
        int32_t height;
        bool flipped;
    } cases[] = {
        {"on its roof on the ground", true, 0, true},
        {"on its roof within 0.5 of it", true, 1843, true},
        {"on its roof higher up", true, 2458, false},
        {"upright on the ground", false, 0, false},
    };
    for (const auto& c : cases) {
        cStandInVehicle car;
        if (c.roof) {
            // Starts from the car's own matrix and replaces just the nine rotation values, so
            // whatever else the matrix holds is kept.
            sFixedMatrix matrix = car.GetMatrix();
            std::copy(std::begin(kOnItsRoof), std::end(kOnItsRoof), std::begin(matrix.m));
            car.SetMatrix(matrix);
        }
        car.SetPosition({0, 0, c.height});
        EXPECT_EQ(Vehicle(&car).IsFlipped(), c.flipped) << c.name;
    }
    SetCollisionWorld(nullptr);
}

TEST_F(VehicleHandleTest, TheSmokeLevelReachesOnlyASmokeTheVehicleHas) {
    cStandInVehicle car;
    const Vehicle handle(&car);
    // True again means that the handle has a vehicle. The call must not create smoke just to have
    // something to set.
    EXPECT_TRUE(handle.SetSmokeLevel(3)) << "without smoke nothing changes";
    EXPECT_EQ(car.GetSmokeEffect(), nullptr);

    // A hurt vehicle in view puts up its smoke.
    car.SetHealth(100);
    car.SetOnScreen(true);
    // The smoke is made during Process, once the low health and the on-screen flag are in place,
    // so both are set first.
    car.Process();
    auto* smoke = dynamic_cast<cSmoke*>(car.GetSmokeEffect());
    ASSERT_NE(smoke, nullptr);
    // The level is passed on as it is: 0 and -1 arrive unchanged and are not clamped.
    for (const int32_t level : {3, 0, -1}) {
        EXPECT_TRUE(handle.SetSmokeLevel(level));
        EXPECT_EQ(smoke->Shade(), level);
    }
    // The smoke is an object of its own. The test removes it here, while the car it belongs to
    // still exists.
    smoke->Delete(true);
}

// --- a theft reported for a player ---

// Counts the thefts every script process hears of.
class cTheftListener : public cScriptProcess<cTheftListener, 1> {
public:
    void State_Idle() {}
    // The report refers to its vehicle weakly, so the pointer is taken out during the delivery. It
    // is kept for comparison with a car that the test knows to be alive.
    void OnVehicleTaken(const sVehicleTakenReport& report) override {
        ++thefts;
        last = report.vehicle.Get<cEntity>();
    }
    int32_t thefts = 0;
    cEntity* last = nullptr;
};

// Adds a player with index 0 and connects the engine's reports to the scripts. Without that
// connection a theft would be recorded on the car, but the listener would never hear of it.
class VehicleTheftTest : public VehicleHandleTest {
protected:
    void SetUp() override {
        VehicleHandleTest::SetUp();
        CreateCameraPool();
        player = CreatePlayer(0);
        // A failed assertion here skips the test body but not TearDown, which is why TearDown
        // checks the player for null.
        ASSERT_NE(player, nullptr);
    }
    void TearDown() override {
        // The wanted level is set back to 0 while the player still exists, so a row that left the
        // player wanted does not carry over into later tests.
        if (player != nullptr) player->Wanted().SetLevel(0, false, true);
        DestroyPlayers();
        VehicleHandleTest::TearDown();
    }
    cPlayer* player = nullptr;
    // The player's report of a theft reaches the scripts.
    const cScriptSeamsInPlace mWired{};
};

TEST_F(VehicleTheftTest, AClaimIsRecordedAndTheTheftReportedAsThePoliceWouldSeeIt) {
    // A land vehicle is reported when the player is wanted or the vehicle has a police level; one
    // of the two is enough. Types 41, 42, 43 and 51 are not reported even with both set, which is
    // why those rows set both.
    const struct {
        const char* name;
        int32_t typeId;
        uint8_t policeLevel;
        bool wanted;
        bool reported;
    } cases[] = {
        {"a car while not wanted", kCarType, 0, false, false},
        {"a car while wanted", kCarType, 0, true, true},
        {"a police-level car while not wanted", kCarType, 1, false, true},
        {"a boat", 41, 1, true, false},
        {"a jet-ski", 42, 1, true, false},
        {"a police boat", 43, 1, true, false},
        {"a tank on land", 51, 1, true, false},
        {"a bike while wanted", kBikeType, 0, true, true},
    };
    for (const auto& c : cases) {
        // The player is shared by the rows, so the level is set explicitly each time, including
        // back to 0.
        player->Wanted().SetLevel(c.wanted ? 2 : 0, false, true);
        cStandInVehicle car(c.typeId);
        car.SetPretendCop(c.policeLevel);
        // 120 is chosen for the car itself, so that finding it again in the claim shows the health
        // was copied at that moment.
        car.SetHealth(120);
        const Vehicle handle(&car);
        // A new listener per row starts at 0 thefts and is gone before the next car appears.
        cTheftListener listener;

        EXPECT_EQ(handle.ReportTakenByPlayer(0), c.reported) << c.name;
        // The claim, 90 frames with the health of the moment, stands until
        // a report; the vehicle taken down ends it.
        EXPECT_EQ(car.GetRamTimer(), c.reported ? 0 : cVehicle::kRamFrames) << c.name;
        EXPECT_EQ(car.GetRamHealth(), c.reported ? 0 : 120) << c.name;
        // The player index stays in place even when the report has ended the claim and reset the
        // timer and health.
        EXPECT_EQ(car.GetRamPlayerIndex(), 0) << c.name;
        EXPECT_EQ(car.IsTakenDown(), c.reported) << c.name << ": marked stolen";
        EXPECT_EQ(listener.thefts, c.reported ? 1 : 0) << c.name << ": the scripts are told";
        if (c.reported) {
            EXPECT_EQ(listener.last, &car) << c.name;
            // The car is already taken down, so a repeated report is refused and no second message
            // goes out.
            EXPECT_FALSE(handle.ReportTakenByPlayer(0)) << c.name << ": reported once";
            EXPECT_EQ(listener.thefts, 1) << c.name;
        }
    }
}

TEST_F(VehicleTheftTest, AWreckOrAnIndexWithoutAPlayerIsNoTheft) {
    // The player is wanted, so a living car would be reported. The refusals below can then come
    // only from the wreck or from the index.
    player->Wanted().SetLevel(2, false, true);
    cStandInVehicle wreck;
    const Vehicle wreckHandle(&wreck);
    ASSERT_TRUE(wreck.Wreck());
    EXPECT_FALSE(wreckHandle.ReportTakenByPlayer(0));
    EXPECT_EQ(wreck.GetRamTimer(), 0) << "no claim on a wreck";
    EXPECT_FALSE(wreck.IsTakenDown());

    cStandInVehicle car;
    const Vehicle handle(&car);
    cTheftListener listener;
    // Player 0 is the one that exists. 1 and 2 are refused for want of a player, as are -1 and
    // 1000, and none of them may leave a claim on the car.
    for (const int32_t index : {1, 2, -1, 1000}) {
        EXPECT_FALSE(handle.ReportTakenByPlayer(index)) << index;
        EXPECT_EQ(car.GetRamTimer(), 0) << index;
        EXPECT_FALSE(car.IsTakenDown()) << index;
    }
    EXPECT_EQ(listener.thefts, 0);
}

// --- the reports ---

TEST_F(VehicleHandleTest, AReportHoldsItsVehicleWeaklyAndHandsOutAHandleOnDelivery) {
    // Allocated on the heap because the test deletes it halfway, to see what a report answers once
    // its vehicle is gone.
    auto* car = new cStandInVehicle();
    sVehicleTakenReport report;
    report.SetVehicle(car);
    EXPECT_EQ(car->ScriptRefs(), 0u) << "the record does not hold the vehicle for scripts";
    {
        // TakenVehicle makes the handle at delivery time, and it is that handle which adds the
        // script reference. The count goes from 0 to 1 here and falls again at the end of the
        // block.
        const Vehicle delivered = TakenVehicle(report);
        EXPECT_EQ(delivered.GetEntity(), car);
        EXPECT_EQ(car->ScriptRefs(), 1u);
    }
    // A vehicle a script let go of with Delete (0) keeps its mark through a
    // delivery.
    {
        // Two handles are needed: one lets go with Delete(0) while the other keeps the vehicle
        // referenced, so the mark can be observed on a living car.
        Vehicle held(car);
        Vehicle second(held);
        second.Delete(0);
        EXPECT_FALSE(car->IsWorldOwned());
        {
            const Vehicle delivered = TakenVehicle(report);
            // Checked while the delivered handle is alive, since taking a new reference is the
            // moment at which the mark could be overwritten.
            EXPECT_FALSE(car->IsWorldOwned());
        }
        // The last handle is released before the car is deleted on the next step, so no handle is
        // left pointing at freed memory.
        held.Reset();
    }
    delete car;
    EXPECT_FALSE(TakenVehicle(report).IsValid()) << "gone before the delivery";

    // Nor is one handed out that is on its way out.
    auto* leaving = new cStandInVehicle();
    report.SetVehicle(leaving);
    leaving->Delete(false);
    // Makes sure that the vehicle is dying and not already freed. The two checks that follow cover
    // both stages, before and after the flush.
    ASSERT_TRUE(leaving->IsDying());
    EXPECT_FALSE(TakenVehicle(report).IsValid());
    EXPECT_EQ(leaving->ScriptRefs(), 0u);
    ProcessLists().FlushDeferredDeletes();
    EXPECT_FALSE(TakenVehicle(report).IsValid());
}

// --- the probe ---

class cAlarmWatcher : public cScriptProcess<cAlarmWatcher, 2> {
public:
    void State_Idle() {}
    // Subscribing is what creates the wait: the probe later lists it for this process, with the
    // vehicle as its subject.
    void Watch(const Vehicle& vehicle) { vehicle.OnAlarm(MakeCallback(MVK_SCRIPT_FN(cAlarmWatcher::Callback_Alarm))); }
    void Callback_Alarm() { ++alarms; }
    int32_t alarms = 0;
};

TEST_F(VehicleHandleTest, AnAlarmWaitNamesTheVehicleFiresThroughAHitAndNotOnceWrecked) {
    // Injecting an event through the probe needs an injector for its kind, so they are registered
    // before a wait is examined.
    RegisterScriptInjectors();
    cParkedVehicle car;
    const Vehicle handle(&car);
    // The car has to be marked first, since a hit on an unmarked car would not sound an alarm and
    // the wait could not fire.
    ASSERT_TRUE(handle.SetAlarm(1));
    {
        cAlarmWatcher watcher;
        watcher.Watch(handle);
        cScriptProbe& probe = ScriptProbe();
        const uint32_t kind = probe.FindWaitKind("vehicle event");
        ASSERT_NE(kind, cScriptProbe::kNoKind);
        // Lists the waits anew at each call. The outlook belongs to the moment of listing, so the
        // copy taken before the wreck would still say that the event can fire.
        auto alarmWait = [&]() -> std::optional<sScriptWait> {
            for (const sScriptWait& wait : probe.ListWaits(watcher)) {
                if (wait.kind == kind) return wait;
            }
            return std::nullopt;
        };
        const std::optional<sScriptWait> wait = alarmWait();
        ASSERT_TRUE(wait.has_value());
        EXPECT_EQ(wait->subject, probe.EntityName(car) + ": damaged while marked");
        EXPECT_EQ(wait->outlook, eWaitOutlook::kCanFire);
        ASSERT_TRUE(probe.IsInjectable(*wait));
        // The injection hits the car and does not call the script directly. That is why the alarm
        // sounds as well, and why the callback still needs DispatchEvents.
        EXPECT_EQ(probe.Inject(*wait), 1);
        EXPECT_TRUE(handle.IsAlarmSounding());
        DispatchEvents();
        EXPECT_EQ(watcher.alarms, 1);

        // A wreck does not remove the subscription. The wait stays in the list with the outlook
        // that it cannot fire, and injecting it answers a negative number.
        ASSERT_TRUE(car.Wreck());
        const std::optional<sScriptWait> wrecked = alarmWait();
        ASSERT_TRUE(wrecked.has_value());
        EXPECT_EQ(wrecked->outlook, eWaitOutlook::kCannotFire);
        EXPECT_LT(probe.Inject(*wrecked), 0);
    }
}

class cRangeWatcher : public cScriptProcess<cRangeWatcher, 2> {
public:
    void State_Idle() {}
    void Watch(const Vehicle& vehicle) {
        vehicle.OnTooFarFromPlayer(MakeCallback(MVK_SCRIPT_FN(cRangeWatcher::Callback_TooFar)));
    }
    void Callback_TooFar() { ++tooFar; }
    int32_t tooFar = 0;
};

// A held wreck still posts the range word: a wait on it is not written off.
TEST_F(VehicleHandleTest, AWreckFarFromThePlayerStillPostsTheRangeWord) {
    RegisterScriptInjectors();
    cPlayer* player = CreatePlayer(0);
    ASSERT_NE(player, nullptr);
    // The player stands at the origin, so the distance to the car is simply its x position of 200.
    player->SetPosition({0, 0, 0});
    {
        // Out in the world: an entity of a sector that is not resident
        // leaves it.
        const sFixedVector far{200 * 4096, 0, 0};
        // The sector is made resident before the car moves there. In the other order the car would
        // be leaving the world, and the check that it is not dying would fail.
        SectorGrid().MakeResident(WorldToSector(far.x, far.y));
        cStandInVehicle car;
        car.SetPosition(far);
        ASSERT_FALSE(car.IsDying());
        const Vehicle handle(&car);
        // The car is wrecked before the watcher subscribes, so the wait is judged on a wreck from
        // the start.
        ASSERT_TRUE(car.Wreck());
        cRangeWatcher watcher;
        watcher.Watch(handle);
        cScriptProbe& probe = ScriptProbe();
        const uint32_t kind = probe.FindWaitKind("vehicle event");
        std::optional<sScriptWait> wait;
        for (const sScriptWait& row : probe.ListWaits(watcher)) {
            if (row.kind == kind) wait = row;
        }
        ASSERT_TRUE(wait.has_value());
        EXPECT_EQ(wait->subject, probe.EntityName(car) + ": too far from the player");
        // Asks only that the wait is not ruled out. An alarm wait on a wreck is ruled out, so the
        // outlook depends on the event and not just on the state of the vehicle.
        EXPECT_NE(wait->outlook, eWaitOutlook::kCannotFire) << wait->why;

        // The car notices the distance in its own Process and queues the event; the dispatch then
        // delivers it to the watcher.
        car.Process();
        DispatchEvents();
        EXPECT_EQ(watcher.tooFar, 1);
    }
    // This test made the player itself, outside the theft fixture, and so has to remove it.
    DestroyPlayers();
}

// --- the model's record: rotor damage, colours, handling and siren ---

class VehicleHandleModelTest : public cFivePartModelTest {
protected:
    // Gives direct access to the shared record, so an edit affects the vehicles that read it
    // afterwards. The record is dereferenced without a check and must exist, as the one for kModel
    // does.
    static sVehicleInfo& Info(int32_t model) { return *VehicleInfoManager().Record(model); }
};

TEST_F(VehicleHandleModelTest, CountsOutside1To3DamageAllFiveParts) {
    // Counts 1 to 3 are taken literally, and the other numbers, 0 and negative ones included,
    // break all five. A count of 0 is therefore not a way to damage nothing.
    const struct {
        int32_t count;
        int32_t parts;
    } cases[] = {{1, 1}, {2, 2}, {3, 3}, {0, 5}, {4, 5}, {-1, 5}, {-3, 5}, {99, 5}};
    for (const auto& c : cases) {
        cHeli* heli = cHeli::Create(kModel, 0);
        ASSERT_NE(heli, nullptr);
        heli->SetAlive();
        {
            // The handle lives in its own block so that its reference is gone before the
            // helicopter is deleted.
            const Vehicle handle(heli);
            EXPECT_TRUE(handle.DamageRotors(c.count));
        }
        EXPECT_EQ(FlownOff(*heli), c.parts) << "count " << c.count;
        // The parts go in order from index 0, so a count of 2 takes parts 0 and 1.
        for (int32_t part = 0; part < c.parts; ++part) EXPECT_TRUE(heli->IsPartFlownOff(part)) << c.count;
        delete heli;
        // Parts that fly off become loose parts in the world. They are cleared per row so that
        // they do not pile up for the next one.
        ClearLooseParts();
    }
}

// Parts 0-3 are the doors, 4 the boot; a model without a node for a part
// (missing) keeps it.
TEST_F(VehicleHandleModelTest, BlowOffDoorsBreaksThePartsItsSelectorTakes) {
    constexpr int32_t kWhole = -1;
    // A selector of 1 or 2 takes that many parts from the front, so 2 gives parts 0 and 1. -2 and
    // -3 take everything from part 2 or 3 to the end, the boot included. 0, 9 and -4 take all
    // five. The last three rows repeat -2, 2 and 0 with one node missing.
    const struct {
        int32_t selector;
        int32_t missing;
        std::array<bool, 5> off;
    } cases[] = {
        {-2, kWhole, {false, false, true, true, true}}, {2, kWhole, {true, true, false, false, false}},
        {0, kWhole, {true, true, true, true, true}},    {-3, kWhole, {false, false, false, true, true}},
        {1, kWhole, {true, false, false, false, false}}, {9, kWhole, {true, true, true, true, true}},
        {-4, kWhole, {true, true, true, true, true}},   {-2, 3, {false, false, true, false, true}},
        {2, 1, {true, false, false, false, false}},     {0, 4, {true, true, true, true, false}},
    };
    for (const auto& c : cases) {
        // The record outlives the row, so all five node bytes are written again. Otherwise the
        // 0xFF of an earlier row would still hide a part in the next.
        uint8_t* bytes = VehicleInfoManager().Record(kModel)->bytes.data();
        const std::array<uint8_t, 5> nodes{1, 2, 3, 4, 5};
        for (int32_t part = 0; part < 4; ++part) bytes[148 + part] = nodes[static_cast<size_t>(part)];
        bytes[272] = nodes[4];
        // 0xFF stands for no node. The doors have their bytes at 148 to 151 and the boot at 272,
        // so part 4 needs its own case. This happens before Create, so that the car is made from
        // the changed record.
        if (c.missing >= 0) bytes[c.missing == 4 ? 272 : 148 + c.missing] = 0xFF;
        cCar* car = cCar::Create(kModel);
        ASSERT_NE(car, nullptr);
        car->SetAlive();
        {
            const Vehicle handle(car);
            EXPECT_TRUE(handle.BlowOffDoors(c.selector));
        }
        for (int32_t part = 0; part < cVehicle::kPartCount; ++part) {
            EXPECT_EQ(car->IsPartFlownOff(part), c.off[static_cast<size_t>(part)])
                << "selector " << c.selector << " missing " << c.missing << " part " << part;
        }
        delete car;
        ClearLooseParts();
    }
}

TEST_F(VehicleHandleModelTest, BlowOffDoorsPassesOverAPartAlreadyOff) {
    cCar* car = cCar::Create(kModel);
    ASSERT_NE(car, nullptr);
    car->SetAlive();
    // Door 3 is taken off beforehand and lies in the middle of the range that selector -2 covers.
    ASSERT_TRUE(car->DetachPart(3, 0x4000));
    {
        const Vehicle handle(car);
        EXPECT_TRUE(handle.BlowOffDoors(-2));
    }
    // Parts 2, 3 and 4 are off, which includes the one that was missing before. The loop went on
    // past it and still reached the boot.
    EXPECT_EQ(FlownOff(*car), 3);
    for (int32_t part = 2; part <= 4; ++part) EXPECT_TRUE(car->IsPartFlownOff(part)) << part;
    delete car;
    ClearLooseParts();
}

TEST_F(VehicleHandleModelTest, OnlyAFireTruckAimsItsCannon) {
    cFireTruck* truck = cFireTruck::Create(kModel);
    ASSERT_NE(truck, nullptr);
    cCar* car = cCar::Create(kModel);
    ASSERT_NE(car, nullptr);
    // Three different coordinates make a mixed-up axis visible when this position is used as a
    // target below.
    car->SetPosition({4096, 8192, 12288});
    {
        const Vehicle handle(truck);
        const sFixedVector target{4096, -4096, 8192};
        ASSERT_TRUE(handle.AimHoseAt(target, 2));
        EXPECT_EQ(truck->GetCannonTarget().x, target.x);
        EXPECT_EQ(truck->GetCannonTarget().y, target.y);
        EXPECT_EQ(truck->GetCannonTarget().z, target.z);
        EXPECT_EQ(truck->GetCannonMode(), 2);

        const Vehicle carHandle(car);
        // The target becomes the position of the entity, and the mode is replaced along with it.
        ASSERT_TRUE(handle.AimHoseAtEntity(carHandle, 1));
        EXPECT_EQ(truck->GetCannonTarget().x, 4096);
        EXPECT_EQ(truck->GetCannonTarget().y, 8192);
        EXPECT_EQ(truck->GetCannonTarget().z, 12288);
        EXPECT_EQ(truck->GetCannonMode(), 1);
        // A refused call must leave the earlier aim alone: the mode stays 1 and does not become 3.
        EXPECT_FALSE(handle.AimHoseAtEntity(Entity(), 3)) << "no target";
        EXPECT_EQ(truck->GetCannonMode(), 1);

        EXPECT_FALSE(carHandle.AimHoseAt(target, 2));
        // The truck is a valid target here, so the refusal comes from the car, which has no cannon
        // to aim.
        EXPECT_FALSE(carHandle.AimHoseAtEntity(handle, 2));
    }
    delete car;
    delete truck;
}

TEST_F(VehicleHandleModelTest, OnlyALiveTankerStartsToSpill) {
    cTanker* tanker = cTanker::Create(kModel);
    ASSERT_NE(tanker, nullptr);
    // Three vehicles separate the two conditions: a living tanker, a tanker that is wrecked below,
    // and a living car that is no tanker.
    cTanker* wreck = cTanker::Create(kModel);
    ASSERT_NE(wreck, nullptr);
    cCar* car = cCar::Create(kModel);
    ASSERT_NE(car, nullptr);
    {
        const Vehicle handle(tanker);
        EXPECT_FALSE(tanker->IsSpilling());
        EXPECT_EQ(tanker->GetSpillTimer(), cTanker::kNoSpill);
        ASSERT_TRUE(handle.StartOilLeak());
        EXPECT_TRUE(tanker->IsSpilling());
        EXPECT_EQ(tanker->GetSpillTimer(), cTanker::kSpillFrames);
        // Starting again is not an error: the answer is true while the leak is already running.
        EXPECT_TRUE(handle.StartOilLeak()) << "already spilling";

        ASSERT_TRUE(wreck->Wreck());
        EXPECT_FALSE(Vehicle(wreck).StartOilLeak());
        EXPECT_FALSE(wreck->IsSpilling());
        EXPECT_FALSE(Vehicle(car).StartOilLeak());
    }
    delete car;
    delete wreck;
    delete tanker;
}

TEST_F(VehicleHandleModelTest, AColourTheModelDoesNotAllowBecomesItsFirstAllowedOne) {
    // Colours 5 and 9 only.
    const uint32_t colours = (1u << 5) | (1u << 9);
    // The allowed colours are a bit mask at byte 4 of the record, bit n standing for colour n. It
    // is copied with memcpy because the record is a plain byte array, and before Create so that
    // the helicopter meets it from the start.
    std::memcpy(Info(kModel).bytes.data() + 4, &colours, sizeof colours);
    cHeli* heli = cHeli::Create(kModel, 0);
    ASSERT_NE(heli, nullptr);
    {
        const Vehicle handle(heli);
        // Colours 9 and 5 are in the mask and are given as asked. The others fall back to 5, the
        // lowest bit that is set; the call still returns true, so a caller has to read the colour
        // back.
        const struct {
            int32_t asked;
            int32_t given;
        } cases[] = {{9, 9}, {5, 5}, {6, 5}, {0, 5}, {-1, 5}, {25, 5}, {1000, 5}};
        for (const auto& c : cases) {
            EXPECT_TRUE(handle.SetColour(c.asked)) << c.asked;
            EXPECT_EQ(handle.GetColour(), c.given) << c.asked;
        }
    }
    delete heli;
}

TEST_F(VehicleHandleModelTest, TheHelicopterValuesAreItsBobSwitchAndTheSpinItKeeps) {
    cHeli* heli = cHeli::Create(kModel, 0);
    ASSERT_NE(heli, nullptr);
    {
        const Vehicle handle(heli);
        EXPECT_TRUE(handle.SetHeliValueA(false));
        EXPECT_FALSE(heli->IsBobEnabled());
        // A fraction, not a switch: 0.5 of the spin is kept per frame.
        EXPECT_TRUE(handle.SetHeliValueB(2048));
        EXPECT_EQ(heli->GetSpinDamping(), 2048);
    }
    delete heli;
}

TEST_F(VehicleHandleModelTest, HandlingOfAnotherRecordIsKeptApartFromTheModel) {
    cHeli* heli = cHeli::Create(kModel, 0);
    ASSERT_NE(heli, nullptr);
    {
        const Vehicle handle(heli);
        // The helicopter now drives by record 3 while its model index stays kModel, so code that
        // needs the model must not read the handling index for it.
        EXPECT_TRUE(handle.SetHandling(3));
        EXPECT_EQ(heli->GetHandlingModel(), 3);
        EXPECT_EQ(handle.GetModelIndex(), kModel);
        EXPECT_TRUE(handle.SetHandling(3)) << "already applied";
        // Beyond the 16 records of the table: nothing changes.
        EXPECT_FALSE(handle.SetHandling(16));
        EXPECT_FALSE(handle.SetHandling(-1));
        EXPECT_EQ(heli->GetHandlingModel(), 3);
        // The same operation by its number.
        EXPECT_TRUE(handle.CallSlot123(5));
        EXPECT_EQ(heli->GetHandlingModel(), 5);
        // The numbered call has the same upper bound as SetHandling, and the 5 stored just before
        // survives the refusal.
        EXPECT_FALSE(handle.CallSlot123(16));
        EXPECT_EQ(heli->GetHandlingModel(), 5);
    }
    delete heli;
}

TEST_F(VehicleHandleModelTest, AWheeledVehicleSwitchesItsSirenOnOnlyWhenItsRecordHasOne) {
    cStandInVehicle car;
    car.SetModel(kModel);
    const Vehicle handle(&car);
    // Bit 0 of byte 142 says whether the model has a siren. Masking with 0xFE clears that bit and
    // leaves the other seven as they were.
    Info(kModel).bytes[142] &= 0xFE;
    // The request is answered with true although the siren stays off, so success has to be read
    // from IsSirenOn.
    EXPECT_TRUE(handle.SetSiren(true));
    EXPECT_FALSE(car.IsSirenOn());
    Info(kModel).bytes[142] |= 0x01;
    EXPECT_TRUE(handle.SetSiren(true));
    EXPECT_TRUE(handle.IsSirenOn());
    // The bit is cleared while the siren is running, to show that the record is consulted for
    // switching on but not for switching off.
    Info(kModel).bytes[142] &= 0xFE;
    EXPECT_TRUE(handle.SetSiren(false));
    EXPECT_FALSE(car.IsSirenOn()) << "off goes without a siren in the record";
    // A helicopter needs no record bit.
    cStandInVehicle heli(kHeliType);
    heli.SetModel(kModel);
    const Vehicle heliHandle(&heli);
    // The record bit is still clear from the step above, so it cannot be what lets this siren come
    // on.
    EXPECT_TRUE(heliHandle.SetSiren(true));
    EXPECT_TRUE(heli.IsSirenOn());
}

}  // namespace
