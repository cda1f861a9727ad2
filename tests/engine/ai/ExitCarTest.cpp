// A ped leaving its vehicle: the parked car's door, climb and door again;
// the doors tried when some are blocked; braking, rolling out and waiting
// by speed; the burning car; boats at a jetty and on open water; the police
// car's manoeuvre; the vehicle or the task going mid-exit; a ped without a
// seat; and the player's form.

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "engine/ai/DirectVehicleControl.h"
#include "engine/ai/ExitCar.h"
#include "engine/ai/OneShotAnimationTask.h"
#include "engine/ai/RollOutOfVehicle.h"
#include "engine/ai/TaskManager.h"
#include "engine/core/FrameCounters.h"
#include "engine/peds/Player.h"
#include "tests/engine/ai/ExitCarWorld.h"

namespace {

using namespace exit_world;

// Steps an exit task by hand against a world whose walls, water, ground and entities the test
// sets. Tasks made here are kept in mTasks and deleted with their chains in TearDown, before the
// world goes.
class ExitCarTest : public cExitWorldTest {
protected:
    void SetUp() override {
        cExitWorldTest::SetUp();
        SetFrameCounter(1000);
    }

    cExitCar& Make(cVehicle& vehicle, cPed& ped, bool delay = false, bool doors = true) {
        auto* task = new cExitCar(&vehicle, &ped, delay, kTaskOptionsCommon, doors);
        EXPECT_NE(task, nullptr);
        mTasks.push_back(task);
        return *task;
    }
    void TearDown() override {
        for (iAITask* task : mTasks) iAITask::DeleteChain(task);
        mTasks.clear();
        cExitWorldTest::TearDown();
    }
    // Steps until the state is reached (at most frames steps).
    bool StepUntilState(cExitCar& task, cPed& ped, int32_t state, int32_t frames = 10) {
        // Takes no step if the state is already reached, and gives false if the task ends on the
        // way, so an early end is not mistaken for a late one.
        for (int32_t i = 0; i < frames && task.State() != state; ++i) {
            if (Step(task, ped).remove != 0) return false;
        }
        return task.State() == state;
    }
    // The exit position the ped ends at, the climb's start in world space
    // (here: vehicle space, the car standing at the origin, heading 0).
    static sFixedVector ClimbStart(const cVehicle& vehicle, int32_t seat) {
        // Exits are numbered from kExitDoor0 on, one for each door, so the seat has to be shifted
        // to name the exit at its own door.
        return cExitCar::StartPoint(vehicle, static_cast<uint32_t>(seat) + cExitCar::kExitDoor0);
    }
    // Put aside as the holder does: the reset, then the chain below goes.
    static void PutAside(cExitCar& task, cPed& ped) {
        // The reset comes first, while the sub-task still exists, and the chain is dropped after
        // it. Tests that put a task aside depend on this order.
        sTaskContext context;
        context.ped = &ped;
        task.Reset(context);
        task.DeleteSubTasks();
    }
    using cExitWorldTest::Forget;
    // The using line above keeps the base class overload visible. Without it this overload would
    // hide that one, and Forget(car) would no longer compile.
    void Forget(iAITask& task) { std::erase(mTasks, &task); }

    std::vector<iAITask*> mTasks;
};

TEST_F(ExitCarTest, AParkedCarsDoorOpensThePedClimbsOutAndTheDoorCloses) {
    cFlammableCar& car = MakeCar();
    cExitPed& ped = SeatedPed(car, 0);
    cExitCar& task = Make(car, ped);
    EXPECT_EQ(task.Seat(), 0u);
    EXPECT_EQ(task.State(), cExitCar::kStateStartDelay);
    EXPECT_EQ(task.StartDelay(), 0);

    // Each step here moves the task on by one state: delay, wait, door, climb. The checks between
    // them depend on that pace.
    Step(task, ped);
    EXPECT_EQ(task.State(), cExitCar::kStateWaitForStop) << "no delay, no emergency model";
    Step(task, ped);
    EXPECT_EQ(task.State(), cExitCar::kStateOpenDoor) << "standing: the door at once";
    // The brakes are written even with the car at rest, in the same step that picks the door.
    EXPECT_EQ(mRecord->throttle, -4096);
    EXPECT_EQ(mRecord->brake, 1);
    Step(task, ped);
    EXPECT_EQ(task.State(), cExitCar::kStatePlayAnim);
    EXPECT_EQ(task.ExitKind(), 1u);
    EXPECT_EQ(task.Door(), 0u);
    EXPECT_TRUE(car.IsPartOpened(0));
    EXPECT_EQ(car.PartSwing(0).state, kHingeOpening);

    Step(task, ped);
    const auto* climb = dynamic_cast<const cOneShotAnimationTask*>(task.SubTask());
    ASSERT_NE(climb, nullptr);
    EXPECT_EQ(climb->AnimA(), 14);
    EXPECT_EQ(climb->AnimB(), 15);
    EXPECT_FALSE(climb->IsMirrored()) << "door 0";
    // The ped gives up its seat at the start of the climb and hangs on the car as an attachment
    // until the animation ends. In between it has no vehicle but is not yet free.
    EXPECT_EQ(ped.GetVehicle(), nullptr) << "out of the seat";
    EXPECT_FALSE(car.Seats().IsSeatTaken(0));
    EXPECT_EQ(EntityAttachments().FindPartner(ped), &car);
    EXPECT_EQ(ped.GetAttachMode(), 2);
    EXPECT_EQ(mRecord->headingActive, 1);
    EXPECT_NE(mRecord->targetFlags & sProcessContext::kTargetFlagNear, 0);
    EXPECT_EQ(ped.leftNotices, 0) << "told only once it stands outside";

    sTaskResult result{};
    // The bound keeps a climb that fails to end from blocking the run; the state check after it
    // then fails.
    for (int32_t i = 0; i < 300 && task.State() == cExitCar::kStatePlayAnim; ++i) result = Step(task, ped);
    EXPECT_EQ(task.State(), cExitCar::kStateAnimDone);
    EXPECT_EQ(result.finished, 0);
    EXPECT_TRUE(task.IsAnimationFinished());
    EXPECT_EQ(task.SubTask(), nullptr);
    EXPECT_EQ(EntityAttachments().FindPartner(ped), nullptr);
    EXPECT_EQ(ped.leftNotices, 1);

    result = Step(task, ped);
    EXPECT_TRUE(Ended(result, 1));
    // The door starts to swing shut in the very step that ends the task, so the exit does not wait
    // for it to close.
    EXPECT_EQ(car.PartSwing(0).state, kHingeSwingingShut);
    const sFixedVector beside = ClimbStart(car, 0);
    EXPECT_EQ(task.ExitPosition().x, beside.x);
    EXPECT_EQ(task.ExitPosition().y, beside.y);
    EXPECT_EQ(task.ExitPosition().z, 0) << "raised to the ground";
    EXPECT_EQ(ped.leftNotices, 1);
}

TEST_F(ExitCarTest, TheDelayIsDrawnFromStreamAWhenAsked) {
    cFlammableCar& car = MakeCar();
    cExitPed& ped = SeatedPed(car, 0);
    std::set<int32_t> delays;
    for (int32_t i = 0; i < 40; ++i) {
        SeedRandomStreams(static_cast<uint32_t>(i));
        const uint16_t expected = Random16A(cExitCar::kStartDelayRange);
        // Seeding again with the same number repeats the draw just made, so the constructor must
        // come up with the expected value if its first draw from the stream has the same range.
        SeedRandomStreams(static_cast<uint32_t>(i));
        cExitCar& task = Make(car, ped, true);
        EXPECT_EQ(task.StartDelay(), expected);
        delays.insert(task.StartDelay());
    }
    // More than five different values show that the delay varies with the seed, and the largest
    // must stay below 50.
    EXPECT_GT(delays.size(), 5u);
    EXPECT_LT(*delays.rbegin(), 50);

    cExitCar& task = Make(car, ped, false);
    EXPECT_EQ(task.StartDelay(), 0);
}

TEST_F(ExitCarTest, BlockedDoorsFollowTheSeatsPreferenceList) {
    cFlammableCar& car = MakeCar();
    const sFixedVector front{0, Units(5.25), Units(1.25)};
    const sFixedVector behind{0, Units(-5.25), Units(1.25)};
    struct sCase {
        int32_t seat;
        int32_t blockedDoors;  // doors 0.. blocked, in the seat's order
        bool frontBlocked;
        bool behindBlocked;
        uint32_t kind;
        uint32_t door;
    };
    // Seat 0 tries doors 0 to 3 in turn, giving kinds 1 to 4. With all four blocked it goes on to
    // kind 1001, then 1002 if the front is blocked, then 1003 if the back is too, each with door
    // 4. Seat 1 with its first choice blocked gets door 0, so its list begins elsewhere.
    const sCase cases[] = {
        {0, 0, false, false, 1, 0},    {0, 1, false, false, 2, 1},    {0, 2, false, false, 3, 2},
        {0, 3, false, false, 4, 3},    {0, 4, false, false, 1001, 4}, {0, 4, true, false, 1002, 4},
        {0, 4, true, true, 1003, 4},   {1, 1, false, false, 1, 0},    {3, 2, false, false, 2, 1},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "seat " << c.seat << ", " << c.blockedDoors << " doors blocked");
        mWorld.walls.clear();
        const auto list = cExitCar::PreferenceList(car, static_cast<uint32_t>(c.seat));
        // Blocks the first entries of this seat's own list, so the same count means different
        // doors for different seats.
        for (int32_t i = 0; i < c.blockedDoors; ++i) {
            sFixedVector start = cExitCar::StartPoint(car, list[static_cast<size_t>(i)]);
            // Raises the wall to the height at which the exit is swept; left at the height of the
            // start point it might not be hit.
            start.z = Units(1.25);
            mWorld.walls.push_back(start);
        }
        if (c.frontBlocked) mWorld.walls.push_back(front);
        if (c.behindBlocked) mWorld.walls.push_back(behind);
        cExitPed& ped = SeatedPed(car, c.seat);
        cExitCar& task = Make(car, ped);
        ASSERT_TRUE(StepUntilState(task, ped, cExitCar::kStatePlayAnim));
        EXPECT_EQ(task.ExitKind(), c.kind);
        EXPECT_EQ(task.Door(), c.door);
        EXPECT_EQ(mWorld.sweepFlags, 0x80000f08u);
        // Frees the seat, as the same car is used for the next case.
        car.LeaveVehicle(ped, false, true);
    }
}

TEST_F(ExitCarTest, AnEntityAtTheExitBlocksItButTheVehicleItselfDoesNot) {
    cFlammableCar& car = MakeCar();
    cExitPed& stander = MakePed();
    sFixedVector start = ClimbStart(car, 0);
    start.z = Units(1.25);
    // The car is listed twice, at its own position and again at sweep height, so that being
    // ignored does not hang on where it is found.
    mWorld.entities.push_back({car.GetPosition(), &car});
    mWorld.entities.push_back({{0, 0, Units(1.25)}, &car});
    EXPECT_TRUE(cExitCar::TestExit(car, 1, true)) << "the vehicle never blocks its own exit";
    EXPECT_EQ(mWorld.sphereFlags, 0x8000000cu);
    mWorld.entities.push_back({start, &stander});
    EXPECT_FALSE(cExitCar::TestExit(car, 1, true));
    // The other exit stays free, so the ped standing there blocks one exit and not the car as a
    // whole.
    EXPECT_TRUE(cExitCar::TestExit(car, 2, true));
}

TEST_F(ExitCarTest, AnExitOverWaterGivesWayToAFreeOneOnSolidGround) {
    cFlammableCar& car = MakeCar();
    mWorld.waterWest = true;
    // The last argument decides what else counts: with true, an exit over water is refused while
    // another one is free. With false it is refused outright.
    EXPECT_FALSE(cExitCar::TestExit(car, 1, true)) << "door 0 leads into the water, door 1 is free";
    EXPECT_FALSE(cExitCar::TestExit(car, 1, false));
    EXPECT_TRUE(cExitCar::TestExit(car, 2, true));
    sFixedVector start = cExitCar::StartPoint(car, 2);
    start.z = Units(1.25);
    // A wall at exit 2 is enough to turn the answer for exit 1 from false to true, although the
    // water is still there.
    mWorld.walls.push_back(start);
    EXPECT_TRUE(cExitCar::TestExit(car, 1, true)) << "no way round: into the water it is";
}

TEST_F(ExitCarTest, TheClimbOutAnimationFollowsTheDoor) {
    struct sCase {
        const char* what;
        int32_t model;
        int32_t seat;
        int32_t animA;
        int32_t animB;
        bool mirrored;
        bool rear;
    };
    // Front doors use animations 14 and 15, rear ones 146 and 147, and doors 1 and 3 play them
    // mirrored. The model decides what is rear: door 3 of kCarModel still climbs out like a front
    // door.
    const sCase cases[] = {
        {"door 0", kCarModel, 0, 14, 15, false, false},
        {"door 3", kCarModel, 3, 14, 15, true, false},
        {"rear door 2", kRearDoorModel, 2, 146, 147, false, true},
        {"rear door 3", kRearDoorModel, 3, 146, 147, true, true},
        {"front door of a rear-door car", kRearDoorModel, 1, 14, 15, true, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        cFlammableCar& car = MakeCar(c.model);
        cExitPed& ped = SeatedPed(car, c.seat);
        cExitCar& task = Make(car, ped);
        ASSERT_TRUE(StepUntilState(task, ped, cExitCar::kStatePlayAnim));
        Step(task, ped);
        const auto* climb = dynamic_cast<const cOneShotAnimationTask*>(task.SubTask());
        ASSERT_NE(climb, nullptr);
        EXPECT_EQ(climb->AnimA(), c.animA);
        EXPECT_EQ(climb->AnimB(), c.animB);
        EXPECT_EQ(climb->IsMirrored(), c.mirrored);
        EXPECT_EQ(task.IsRearExit(), c.rear);
        // A rear exit faces half a turn away from the car. The sum is cut to 16 bits so that it
        // wraps the way headings do.
        const int16_t heading = static_cast<int16_t>(car.GetHeading() + (c.rear ? 0x8000 : 0));
        EXPECT_EQ(mRecord->requestedHeading, heading);
        // The record has no open-seat flag: the ped climbs from 2.5 lower.
        const sFixedVector end = cExitCar::EndPoint(car, static_cast<uint32_t>(c.seat) + 1);
        const sFixedVector offset = EntityAttachments().GetOffset(ped);
        // A rear climb starts 1.0 above the end point and centred across the car. The others start
        // 2.5 below it (10240) and keep its x.
        EXPECT_EQ(offset.z, c.rear ? end.z + 4096 : end.z - 10240);
        EXPECT_EQ(offset.x, c.rear ? 0 : end.x);
    }
}

TEST_F(ExitCarTest, AtAMiddleSpeedThePedBrakesUntilTheForcedChoiceOpensTheDoor) {
    cFlammableCar& car = MakeCar();
    cExitPed& ped = SeatedPed(car, 0);
    car.SetVelocity({0, 30000, 0});
    cExitCar& task = Make(car, ped);
    Step(task, ped);
    // The fixture starts at frame 1000, so these 59 steps run from 1000 to 1058. The step with
    // reversed velocity falls on 1059 and still waits, and the one after that falls on 1060, 60
    // frames on, and is forced.
    for (int32_t frame = 0; frame < 59; ++frame) {
        Step(task, ped);
        AdvanceFrameCounter();
    }
    EXPECT_EQ(task.State(), cExitCar::kStateWaitForStop);
    EXPECT_EQ(mRecord->throttle, -4096) << "against the motion";
    EXPECT_EQ(mRecord->brake, 1);
    car.SetVelocity({0, -30000, 0});
    Step(task, ped);
    // Throttle works against the motion, so it changes sign with the velocity, and the brake input
    // is set only when moving forwards.
    EXPECT_EQ(mRecord->throttle, 4096) << "moving backwards";
    EXPECT_EQ(mRecord->brake, 0);
    EXPECT_EQ(task.State(), cExitCar::kStateWaitForStop);

    AdvanceFrameCounter();
    Step(task, ped);
    // The forced choice goes through the door state within the same step, whereas an unforced one
    // stops at kStateOpenDoor and opens the door in the next step.
    EXPECT_EQ(task.State(), cExitCar::kStatePlayAnim) << "forced after 60 frames: the door opened";
    EXPECT_TRUE(car.IsPartOpened(0));

    // Slowing below the bound opens it without force.
    cExitPed& other = SeatedPed(car, 1);
    // 14633 is about 3.6 units, slow enough for the door. The 30000 used before, about 7.3, is
    // not.
    car.SetVelocity({0, 14633, 0});
    cExitCar& slower = Make(car, other);
    Step(slower, other);
    Step(slower, other);
    EXPECT_EQ(slower.State(), cExitCar::kStateOpenDoor);

    // A car in water is not waited for.
    cExitPed& wet = SeatedPed(car, 2);
    car.SetVelocity({0, 30000, 0});
    // The speed is the same 30000 that made the first ped wait, so the water alone makes the
    // difference.
    car.SetInWater(true);
    cExitCar& sinking = Make(car, wet);
    Step(sinking, wet);
    Step(sinking, wet);
    EXPECT_EQ(sinking.State(), cExitCar::kStateOpenDoor);
    car.SetInWater(false);
}

TEST_F(ExitCarTest, AFastCarIsRolledOutOfIntoTheSecondarySlot) {
    LoadPedInfo(0);
    cFlammableCar& car = MakeCar();
    cExitPed& ped = SeatedPed(car, 0);
    ASSERT_TRUE(ped.SetPedType(1, 0));
    // The two ends of the speed range for rolling out, about 13.4 and 40.2 units. One step above
    // the upper end the task goes back to waiting, as the last check shows.
    for (const int32_t speed : {54879, 164636}) {
        SCOPED_TRACE(speed);
        car.SetVelocity({speed, 0, 0});
        cExitCar& task = Make(car, ped);
        Step(task, ped);
        Step(task, ped);
        EXPECT_EQ(task.State(), cExitCar::kStateRollOut);
        // The task does not play the roll itself. It hands a new task to the ped's secondary slot
        // and ends in the same step.
        const sTaskResult result = Step(task, ped);
        EXPECT_TRUE(Ended(result, 1));
        EXPECT_EQ(mRecord->requestCode, 12);
        EXPECT_EQ(mRecord->requestFlag, 1);
        EXPECT_EQ(mRecord->cameraRequest, 3);
        EXPECT_EQ(mRecord->rollOut, 0) << "only the player's";
        const cTaskManager& tasks = *ped.GetTaskList();
        const iAITask* pending = tasks.PendingRoot(cTaskManager::kSecondarySlot);
        // A task just given may still be pending or may already be running, so both places are
        // searched.
        const auto* roll = dynamic_cast<const cRollOutOfVehicle*>(
            pending != nullptr ? pending : tasks.RunningRoot(cTaskManager::kSecondarySlot));
        ASSERT_NE(roll, nullptr);
        EXPECT_EQ(roll->Options(), 1051u);
        EXPECT_EQ(roll->AimEntity(), nullptr);
        EXPECT_FALSE(roll->IsFast());
        EXPECT_TRUE(car.IsPartOpened(0));
        // Empties the secondary slot, so the roll found in the next round is the one made there.
        ped.GetTaskList()->AbortAll();
    }
    car.SetVelocity({164637, 0, 0});
    cExitCar& tooFast = Make(car, ped);
    Step(tooFast, ped);
    Step(tooFast, ped);
    EXPECT_EQ(tooFast.State(), cExitCar::kStateWaitForStop) << "at or above the last bound nothing changes";
}

// Police officers never roll out of a moving vehicle; the look flag of a
// kind has no say in it.
TEST_F(ExitCarTest, APedThatNeverRollsOutWaitsOrWhenForcedOpensTheDoor) {
    LoadPedInfo(10);
    cFlammableCar& car = MakeCar();
    cExitPed& ped = SeatedPed(car, 0);
    ASSERT_TRUE(ped.SetPedType(1, 0));
    // 100000 lies inside the range where the ped of the test before rolls out, so a different
    // result here comes from the kind of ped.
    car.SetVelocity({100000, 0, 0});
    cExitCar& civilian = Make(car, ped);
    Step(civilian, ped);
    Step(civilian, ped);
    EXPECT_EQ(civilian.State(), cExitCar::kStateRollOut) << "a civilian whose look flag is 10 rolls out";
    ped.GetTaskList()->AbortAll();

    LoadPedInfo(0);
    ASSERT_TRUE(ped.SetPedType(kPolicePedType, 0));
    cExitCar& task = Make(car, ped);
    // The first step uses up the start delay and the others wait, from frame 1000 to 1059. The
    // step after the loop falls on 1060, where the choice is forced.
    for (int32_t frame = 0; frame < 60; ++frame) {
        Step(task, ped);
        AdvanceFrameCounter();
    }
    EXPECT_EQ(task.State(), cExitCar::kStateWaitForStop);
    Step(task, ped);
    EXPECT_EQ(task.State(), cExitCar::kStatePlayAnim) << "forced: past waiting twice to the door";
}

TEST_F(ExitCarTest, ABurningCarIsRolledOutOfAtAnySpeed) {
    cFlammableCar& car = MakeCar();
    car.onFire = true;
    cExitPed& ped = SeatedPed(car, 0);
    cExitCar& task = Make(car, ped);
    Step(task, ped);
    Step(task, ped);
    // A car at this speed would otherwise have its door opened, as the parked car shows. The fire
    // is tested ahead of the speed.
    EXPECT_EQ(task.State(), cExitCar::kStateRollOut) << "standing still";
    EXPECT_TRUE(Ended(Step(task, ped), 1));
}

TEST_F(ExitCarTest, ABoatAtAFlatJettyLiftsItsExits) {
    cBoat& boat = MakeBoat();
    mWorld.groundZ = Units(0.5);
    EXPECT_TRUE(cExitCar::TestExit(boat, 1, false));
    // The jetty lifts both ends of the sweep to 5160 above the ground, here 2048 + 5160 = 7208,
    // where an unlifted sweep ends at 1.25.
    EXPECT_EQ(mWorld.lastSweepStart.z, Units(0.5) + 5160);
    EXPECT_EQ(mWorld.lastSweepEnd.z, Units(0.5) + 5160);

    mWorld.normalZ = 4096 - 40;
    EXPECT_TRUE(cExitCar::TestExit(boat, 1, false));
    EXPECT_EQ(mWorld.lastSweepEnd.z, Units(1.25)) << "sloping ground is no jetty";
    // A flat normal is 4096. At 4057 the ground still counts as flat and at 4056 it no longer
    // does, so the limit lies between two neighbouring values.
    mWorld.normalZ = 4096 - 39;
    EXPECT_TRUE(cExitCar::TestExit(boat, 1, false));
    EXPECT_EQ(mWorld.lastSweepEnd.z, Units(0.5) + 5160);
}

TEST_F(ExitCarTest, ABoatOnOpenWaterClimbsOutWithoutADoor) {
    cBoat& boat = MakeBoat();
    mWorld.water = true;
    mWorld.groundZ = kGroundWaterSurface;
    EXPECT_FALSE(cExitCar::TestExit(boat, 1, false)) << "water below, without an alternative";
    EXPECT_EQ(mWorld.lastSweepEnd.z, Units(1.25)) << "no jetty on water";
    cExitPed& ped = SeatedPed(boat, 0);
    cExitCar& task = Make(boat, ped);
    Step(task, ped);
    EXPECT_EQ(task.State(), cExitCar::kStateWaitForStop);
    // Afloat but not sunk: the boat's own in-water state is clear.
    ASSERT_FALSE(boat.IsInWater());
    Step(task, ped);
    EXPECT_EQ(task.State(), cExitCar::kStatePlayAnim) << "the boat's slow row: straight to the climb";
    // The climb is reached without passing through the door state, so no door part is touched.
    EXPECT_FALSE(boat.IsPartOpened(0));
    Step(task, ped);
    EXPECT_NE(task.SubTask(), nullptr);
    EXPECT_EQ(ped.GetVehicle(), nullptr);
}

TEST_F(ExitCarTest, APoliceCarAtSpeedDrivenByAPedRunsAManoeuvreFirst) {
    cFlammableCar& car = MakeCar(kPoliceModel);
    cExitPed& ped = SeatedPed(car, 0);
    car.SetVelocity({0, cExitCar::kManoeuvreSpeed, 0});
    std::set<uint32_t> modes;
    // Each seed makes a new task for the same ped, which stays seated because two steps only get
    // as far as the manoeuvre. Twelve seeds are enough to see both modes.
    for (uint32_t seed = 0; seed < 12; ++seed) {
        SeedRandomStreams(seed);
        cExitCar& task = Make(car, ped);
        Step(task, ped);
        EXPECT_EQ(task.State(), cExitCar::kStateStopVehicle);
        Step(task, ped);
        const auto* manoeuvre = dynamic_cast<const cDirectVehicleControl*>(task.SubTask());
        ASSERT_NE(manoeuvre, nullptr);
        EXPECT_EQ(manoeuvre->Frames(), 30u);
        EXPECT_EQ(manoeuvre->Options(), kTaskOptionsCommon);
        modes.insert(manoeuvre->Mode());
    }
    // Modes 1 and 2 hold the handbrake at full lock, one to each side, so the draw decides which
    // way the car slews.
    EXPECT_EQ(modes, (std::set<uint32_t>{1, 2}));

    // The speed limit is inclusive: one step below it the task goes to the normal wait and makes
    // no sub-task.
    car.SetVelocity({0, cExitCar::kManoeuvreSpeed - 1, 0});
    cExitCar& slower = Make(car, ped);
    Step(slower, ped);
    Step(slower, ped);
    EXPECT_EQ(slower.SubTask(), nullptr);
    EXPECT_EQ(slower.State(), cExitCar::kStateWaitForStop);
}

TEST_F(ExitCarTest, AVehicleDeletedMidExitEndsSucceeded) {
    auto& car = MakeCar();
    cExitPed& ped = SeatedPed(car, 0);
    cExitCar& task = Make(car, ped);
    ASSERT_TRUE(StepUntilState(task, ped, cExitCar::kStatePlayAnim));
    // This step starts the climb, so the ped is already out of the seat when the car goes. That is
    // why losing the car counts as a success.
    Step(task, ped);
    ASSERT_NE(task.SubTask(), nullptr);
    Forget(car);
    delete &car;
    EXPECT_TRUE(Ended(Step(task, ped), 1));
}

TEST_F(ExitCarTest, ATaskDeletedMidAnimationLeavesThePedDetachedAtTheExitNotifiedOnce) {
    auto& car = MakeCar();
    cExitPed& ped = SeatedPed(car, 1);
    cExitCar& task = Make(car, ped);
    ASSERT_TRUE(StepUntilState(task, ped, cExitCar::kStatePlayAnim));
    Step(task, ped);
    ASSERT_NE(task.SubTask(), nullptr);
    EXPECT_TRUE(dynamic_cast<const cOneShotAnimationTask*>(task.SubTask())->IsMirrored()) << "door 1";
    ASSERT_EQ(task.State(), cExitCar::kStatePlayAnim);
    // Copied, since the task that holds it is deleted before the comparison.
    const sFixedVector exit = task.ExitPosition();
    Forget(task);
    // With no further step to come, deletion itself has to detach the ped, put it at the exit and
    // give the notice that the end of the climb would have given.
    iAITask::DeleteChain(&task);
    EXPECT_EQ(EntityAttachments().FindPartner(ped), nullptr);
    EXPECT_EQ(ped.GetPosition().x, exit.x);
    EXPECT_EQ(ped.GetPosition().y, exit.y);
    EXPECT_EQ(ped.GetPosition().z, exit.z);
    EXPECT_EQ(ped.leftNotices, 1);
}

TEST_F(ExitCarTest, ResetMidAnimationReleasesThePedAndClosesAtTheNextStep) {
    auto& car = MakeCar();
    cExitPed& ped = SeatedPed(car, 0);
    cExitCar& task = Make(car, ped);
    ASSERT_TRUE(StepUntilState(task, ped, cExitCar::kStatePlayAnim));
    Step(task, ped);
    ASSERT_NE(task.SubTask(), nullptr);
    EXPECT_EQ(ped.leftNotices, 0);
    PutAside(task, ped);
    // The ped is already out of its seat, so there is no climb to repeat. The task resumes at the
    // door and ends one step later without a second notice.
    EXPECT_EQ(task.State(), cExitCar::kStateCloseDoor);
    EXPECT_EQ(EntityAttachments().FindPartner(ped), nullptr);
    EXPECT_EQ(ped.GetPosition().x, task.ExitPosition().x);
    EXPECT_EQ(ped.leftNotices, 1) << "its climb will never end to tell it";

    EXPECT_TRUE(Ended(Step(task, ped), 1));
    EXPECT_EQ(ped.leftNotices, 1);
}

TEST_F(ExitCarTest, ResetBeforeTheClimbKeepsTheSeatedPedClimbingWhenResumed) {
    auto& car = MakeCar();
    cExitPed& ped = SeatedPed(car, 0);
    cExitCar& task = Make(car, ped);
    ASSERT_TRUE(StepUntilState(task, ped, cExitCar::kStatePlayAnim));
    // In kStatePlayAnim the ped keeps its seat until the next step starts the climb. Reset has to
    // tell these two situations apart, because the state is the same in both.
    ASSERT_EQ(ped.GetVehicle(), &car);
    PutAside(task, ped);
    EXPECT_EQ(task.State(), cExitCar::kStatePlayAnim);
    EXPECT_EQ(ped.leftNotices, 0);

    sTaskResult result = Step(task, ped);
    EXPECT_EQ(result.finished, 0) << "not ended with the ped inside";
    EXPECT_NE(task.SubTask(), nullptr);
    EXPECT_EQ(ped.GetVehicle(), nullptr);
    for (int32_t i = 0; i < 300 && result.remove == 0; ++i) result = Step(task, ped);
    EXPECT_TRUE(Ended(result, 1));
    EXPECT_EQ(ped.leftNotices, 1);
}

TEST_F(ExitCarTest, APedWithoutASeatEndsDoneNotSucceededAndReadsNoSeat) {
    auto& car = MakeCar();
    cExitPed& ped = MakePed();
    // Linked to the vehicle, as a script may find a ped, but in no seat.
    ped.SetVehicle(&car, false);
    cExitCar& task = Make(car, ped);
    EXPECT_EQ(task.Seat(), static_cast<uint32_t>(cSeats::kNoSeat));
    // An empty list means there is no exit to try, so the task ends before it picks a kind or a
    // door.
    EXPECT_TRUE(cExitCar::PreferenceList(car, cSeats::kNoSeat).empty());
    EXPECT_TRUE(Ended(Step(task, ped), 0));
    EXPECT_EQ(task.ExitKind(), 0u);
    EXPECT_EQ(task.Door(), cExitCar::kNoDoor);
    EXPECT_FALSE(car.IsPartOpened(0));
    // The link was made by hand, so it is undone by hand before the car and the ped are torn down.
    ped.SetVehicle(nullptr, false);
}

TEST_F(ExitCarTest, MissingPedOrVehicleEndings) {
    auto& car = MakeCar();
    cExitPed& ped = SeatedPed(car, 0);
    cExitCar& noPed = Make(car, ped);
    sTaskContext context;
    sTaskResult result;
    // The context is left empty, so the missing ped is what ends the task, although its own
    // vehicle and ped exist.
    noPed.Process(context, result);
    EXPECT_TRUE(Ended(result, 0)) << "no ped in the context";

    cExitPed& walker = MakePed();
    cExitCar& onFoot = Make(car, walker);
    EXPECT_TRUE(Ended(Step(onFoot, walker), 0)) << "not seated before the door";

    cExitCar& noVehicle = Make(car, ped);
    auto* vanished = new cExitCar(nullptr, &ped, false, kTaskOptionsCommon, true);
    mTasks.push_back(vanished);
    // A missing vehicle counts as success because there is nothing left to get out of, while a
    // missing ped or one on foot does not.
    EXPECT_TRUE(Ended(Step(*vanished, ped), 1)) << "the vehicle is gone";
    // This task does have its car and its seated ped, and serves as the counterpart: its first
    // step goes on instead of ending.
    EXPECT_EQ(Step(noVehicle, ped).finished, 0);
}

// --- the player's form ---

class ExitCarPlayerTest : public ExitCarTest {};

TEST_F(ExitCarPlayerTest, ThePlayersExitEndsAtOnceOnBit15AndOtherwiseSucceeds) {
    auto& car = MakeCar(kPoliceModel);
    cPlayer& player = EnsurePlayer(0);
    SitIn(car, player, 0);
    auto* task = new cExitCarPlayer(&car, &player);
    ASSERT_NE(task, nullptr);
    mTasks.push_back(task);
    EXPECT_EQ(task->Options(), 27u);
    EXPECT_TRUE(task->OperatesDoors());
    EXPECT_FALSE(task->IsInterruptible());
    EXPECT_EQ(task->GetTypeTag(), &cExitCarPlayer::kTypeTag);

    player.SetExitEndsAtOnce(true);
    // The early end leaves the state as it was, so the same task can be stepped on from its
    // beginning once the flag is cleared.
    EXPECT_TRUE(Ended(Step(*task, player), 0));
    player.SetExitEndsAtOnce(false);

    sTaskResult result = Step(*task, player);
    EXPECT_EQ(mRecord->playerBusy, 1);
    EXPECT_EQ(result.finished, 0);
    EXPECT_EQ(task->State(), cExitCar::kStateWaitForStop) << "a player never waits for a manoeuvre";

    // A failed ending still counts as succeeded for the player's.
    car.LeaveVehicle(player, false, true);
    result = Step(*task, player);
    EXPECT_TRUE(Ended(result, 1));
}

TEST_F(ExitCarPlayerTest, ThePlayerRollsOutWithHisVehicleAsTheAim) {
    auto& car = MakeCar();
    car.onFire = true;
    cPlayer& player = EnsurePlayer(0);
    SitIn(car, player, 0);
    auto* task = new cExitCarPlayer(&car, &player);
    mTasks.push_back(task);
    // Three steps as for a ped: the delay, the choice forced by the fire, then the roll that ends
    // the task.
    Step(*task, player);
    Step(*task, player);
    const sTaskResult result = Step(*task, player);
    EXPECT_TRUE(Ended(result, 1));
    EXPECT_EQ(mRecord->rollOut, 1);
    const cTaskManager& tasks = *player.GetTaskList();
    const iAITask* pending = tasks.PendingRoot(cTaskManager::kSecondarySlot);
    const auto* roll = dynamic_cast<const cRollOutOfVehicle*>(
        pending != nullptr ? pending : tasks.RunningRoot(cTaskManager::kSecondarySlot));
    ASSERT_NE(roll, nullptr);
    // For an ordinary ped the aim is null and the record's rollOut stays 0; the player's form sets
    // both.
    EXPECT_EQ(roll->AimEntity(), &car);
    EXPECT_EQ(roll->IsFast(), car.IsFast());
    player.GetTaskList()->AbortAll();
    // The roll was aborted before it ran its course, so the player is taken out of the car here.
    car.LeaveVehicle(player, false, true);
}

}  // namespace
