// Shooting from a seat: the passenger's drive-by task and how long it runs,
// and the seated occupant's aim out of its seat's side, which fires from the
// vehicle only at a cone target inside that shot.
#include "engine/ai/AIDriveBy.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/ai/TaskManager.h"
#include "engine/peds/Player.h"
#include "engine/peds/SensorCone.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/ProcessContext.h"
#include "tests/engine/ai/PedTaskFixture.h"

namespace {

constexpr int32_t kPistol = 5;
constexpr int32_t kMelee = 1;
// A seat weapon of the other seat slot.
constexpr int32_t kSubmachineGun = 9;

// A four-seat car that draws nothing, so that peds can sit in it without any graphics.
class cSeatCar : public cVehicle {
public:
    cSeatCar() : cVehicle(4, 0, 47) { SetAlive(); }
    void Render(const cBaseCam&) override {}
};

class AIDriveByTest : public PedTaskTest {
protected:
    void SetUp() override {
        PedTaskTest::SetUp();
        mCarBlock = new cSeatCar;
    }
    // Occupants let go of the car before it is deleted; otherwise the players and the base
    // fixture's peds would be torn down still pointing at freed memory. The cast gives null for an
    // empty seat, which is skipped.
    void TearDown() override {
        for (int32_t seat = 0; seat < 4; ++seat) {
            if (auto* ped = dynamic_cast<cPed*>(mCarBlock->GetOccupant(seat))) ped->SetVehicle(nullptr, false);
        }
        delete mCarBlock;
        DestroyPlayers();
        PedTaskTest::TearDown();
    }

    // The seat and the ped each record who sits where, so both sides are set. A test that empties
    // a seat by hand has to undo the vehicle pointer, the seated mark and the occupant alike.
    void Seat(cPed& ped, int32_t seat) {
        ped.SetPosition(Car().GetPosition());
        Car().Seats().Occupy(&ped, seat);
        Car().Seats().SetSeated(seat, true);
        ped.SetVehicle(&Car(), false);
    }

    // An armed passenger in the right-hand seat (seat 1), the car heading
    // along +y so that the passenger's side is +x.
    cTaskPed& Passenger() {
        cTaskPed& ped = MakeOwnedPed();
        ped.GetWeaponInventory().GiveWeapon(kPistol, 20);
        ped.SetDriveByAllowed(true);
        Seat(ped, 1);
        return ped;
    }

    cTaskPed& TargetAt(int32_t x, int32_t y) {
        cTaskPed& target = MakeOwnedPed();
        target.SetPosition({x, y, 0});
        return target;
    }

    // The cast is unchecked, so this may be used only on peds whose sensor cone really is a
    // cAISensorCone.
    static void Lock(cPed& ped, cEntity& target) { static_cast<cAISensorCone&>(ped.GetSensorCone()).LockTarget(&target); }

    cSeatCar* mCarBlock = nullptr;
    cSeatCar& Car() { return *mCarBlock; }
};

// Positions are fixed point with 4096 to the unit, so U(15) is 61440.
constexpr int32_t U(int32_t units) { return units * 4096; }

// Each case makes a new ped and steps a new task once. A task that goes on leaves finished and
// remove at 0; one that ends sets both to 1, with outcome 1 for success.
TEST_F(AIDriveByTest, RunsWhileTheSeatedPedMayShootFromTheVehicleAndElseEndsSucceeding) {
    const struct {
        const char* name;
        bool seated;
        int32_t weapon;
        int32_t ammo;
        bool driveBy;
        bool runs;
    } cases[] = {
        {"seated and armed", true, kPistol, 20, true, true},
        {"a dry gun still counts", true, kPistol, 0, true, true},
        {"on foot", false, kPistol, 20, true, false},
        {"only a melee weapon", true, kMelee, -1, true, false},
        {"not allowed to shoot from the seat", true, kPistol, 20, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cTaskPed& ped = MakeOwnedPed();
        ped.GetWeaponInventory().GiveWeapon(c.weapon, c.ammo);
        ped.SetDriveByAllowed(c.driveBy);
        if (c.seated) Seat(ped, 1);
        cAIDriveBy task;
        sProcessContext record(2);
        const sTaskResult result = Step(task, &ped, record);
        EXPECT_EQ(result.finished, c.runs ? 0 : 1);
        EXPECT_EQ(result.remove, c.runs ? 0 : 1);
        // The outcome is checked only for a task that has ended.
        if (!c.runs) {
            EXPECT_EQ(result.outcome, 1);
        }
        // The cases share seat 1, so it is emptied before the next ped takes it. TearDown would
        // reach only the last occupant.
        if (c.seated) {
            ped.SetVehicle(nullptr, false);
            Car().Seats().SetSeated(1, false);
            Car().Seats().Occupy(nullptr, 1);
        }
    }
    cAIDriveBy task;
    sProcessContext record(2);
    EXPECT_EQ(StepTask(task, nullptr, record).remove, 1) << "no ped at all";
}

// The fixture leaves the car where it was made, so the target coordinates serve as offsets from
// it. A target at (15, 6) is about 22 degrees ahead of the passenger's side and still allowed,
// while one straight ahead is 90 degrees off and refused.
TEST_F(AIDriveByTest, ThePassengerFiresOnlyAtAConeTargetOutOfItsOwnSideWithinRange) {
    const struct {
        const char* name;
        int32_t x;
        int32_t y;
        bool fires;
    } cases[] = {
        {"beside its seat", U(15), 0, true},
        {"ahead of its side", U(15), U(6), true},
        {"across the car", -U(15), 0, false},
        {"straight ahead", 0, U(15), false},
        {"beyond the range", U(45), 0, false},
    };
    cTaskPed& passenger = Passenger();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cTaskPed& target = TargetAt(c.x, c.y);
        Lock(passenger, target);
        cAIDriveBy task;
        sProcessContext record(2);
        Step(task, &passenger, record);
        EXPECT_EQ(record.vehicleFireHeld, c.fires ? 1 : 0);
        EXPECT_EQ(record.firePressed, c.fires ? 1 : 0);
        // The car is named as the firing platform only together with a shot; otherwise the pointer
        // stays null.
        EXPECT_EQ(record.firingPlatform, c.fires ? &Car() : nullptr);
    }
}

// The task's shot reaches the passenger's gun through its own frame: its
// holder runs the task, then its seated weapon step pulls the trigger.
TEST_F(AIDriveByTest, ThePassengersFrameTurnsItsShotFromTheSeatIntoAPulledTrigger) {
    const struct {
        const char* name;
        int32_t x;
        bool held;
    } cases[] = {
        {"a target beside its seat", U(15), true},
        {"a target across the car", -U(15), false},
    };
    cTaskPed& passenger = Passenger();
    auto* task = new cAIDriveBy();
    ASSERT_NE(task, nullptr);
    ASSERT_TRUE(passenger.Tasks().SetTask(task, cTaskManager::kPrimarySlot, false));
    // One task lives through both cases, so the second also shows that the trigger is let go when
    // the target moves to the wrong side.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lock(passenger, TargetAt(c.x, 0));
        sProcessContext record(2);
        // The order matters: the task writes its shot into the record, and the controls step then
        // turns that same record into the trigger. Swapped, the controls would see a record
        // without a shot.
        passenger.ProcessTasks(record);
        passenger.ProcessControls(record, 0);
        EXPECT_EQ(passenger.GetWeaponControl().held, c.held ? 1 : 0);
    }
    passenger.Tasks().AbortAll();
}

TEST_F(AIDriveByTest, WithoutTheDriveByFlagTheSeatedPedNeitherAimsNorLooks) {
    cTaskPed& passenger = Passenger();
    Lock(passenger, TargetAt(U(15), 0));
    // The target is locked and in reach, so the flag is the one thing missing. AimFromVehicle is
    // called directly because a full step ends the task without the flag and would not test the
    // aim itself.
    passenger.SetDriveByAllowed(false);
    cAIDriveBy probe;
    sProcessContext record(2);
    sTaskContext context;
    context.ped = &passenger;
    context.vehicle = &Car();
    sTaskResult result;
    result.record = &record;
    probe.AimFromVehicle(context, result);
    EXPECT_EQ(record.vehicleFireHeld, 0);
    EXPECT_EQ(record.firingPlatform, nullptr);
}

TEST_F(AIDriveByTest, ThePlayerAimingFromTheVehicleWithNothingInItsConeLooksOutOfItsSeat) {
    cPlayer* player = CreatePlayer(0);
    ASSERT_NE(player, nullptr);
    player->SetDriveByAllowed(true);
    Seat(*player, 0);
    sTaskContext context;
    context.ped = player;
    context.vehicle = &Car();
    cAIDriveBy probe;

    // Headings count 65536 to the turn, so a quarter turn is 16384 and the leftward one is
    // negative. The second pass shows that without leave to aim the heading is not written.
    for (const bool aims : {true, false}) {
        SCOPED_TRACE(aims);
        player->SetVehicleAimAllowed(aims);
        sProcessContext record(2);
        // An arbitrary value that tells an untouched heading from one that was set to 0.
        record.lookHeading = 123;
        sTaskResult result;
        result.record = &record;
        probe.AimFromVehicle(context, result);
        // Seat 0 leaves to the left: heading a quarter turn anticlockwise.
        EXPECT_EQ(record.lookHeading, aims ? -16384 : 123);
        EXPECT_EQ(record.vehicleFireHeld, 0);
    }
}

// A player fires from his seat from the start, not only once a respawn has
// given him leave; a script may still take the leave away.
TEST_F(AIDriveByTest, ANewPlayerSeatedWithASeatWeaponFiresWhenHeAttacks) {
    cPlayer* player = CreatePlayer(0);
    ASSERT_NE(player, nullptr);
    player->GetWeaponInventory().GiveWeapon(kSubmachineGun, 100);
    Seat(*player, 0);
    // No task runs here: the shot comes from the attack request alone, and each call uses a new
    // context, so nothing carries over from the first call to the second.
    const auto triggerOnAttack = [player] {
        sProcessContext context(2);
        context.attackRequest = 1;
        player->ProcessControls(context, 0);
        return player->GetWeaponControl().held;
    };
    // SetDriveByAllowed has not been called yet, so this checks the leave that a player is created
    // with.
    EXPECT_EQ(triggerOnAttack(), 1) << "a new player";
    player->SetDriveByAllowed(false);
    EXPECT_EQ(triggerOnAttack(), 0) << "the script took the leave away";
}

}  // namespace
