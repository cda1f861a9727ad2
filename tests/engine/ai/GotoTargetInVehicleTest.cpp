// Driving to a target: when the dispatcher routes, drives straight or
// chases, its distance hysteresis and its end on arrival; what the straight
// driving leaf writes and hands to the vehicle's drive step, and the unstuck
// manoeuvre that the drive step runs on the leaf's fields.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/ai/AggressiveDriving.h"
#include "engine/ai/GotoTargetInVehicle.h"
#include "engine/ai/GotoTargetInVehicleOnNetwork.h"
#include "engine/ai/GotoTargetInVehicleStraightLine.h"
#include "engine/ai/TargetHarness.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/Contact.h"
#include "engine/world/ProcessContext.h"
#include "tests/engine/ai/PedTaskFixture.h"

namespace {

// Converts to fixed point with 4096 units to 1.0, so 99.5 becomes 407552. The cast drops whatever
// lies below one unit, rounding towards zero, and the value must stay within 524288.0 either way
// to fit 32 bits.
constexpr int32_t Fixed(double v) { return static_cast<int32_t>(v * 4096.0); }
constexpr uint32_t kOptions = kTaskOptionsCommon;

// A vehicle whose drive step records what it was handed and, when asked,
// runs the unstuck manoeuvre the way a vehicle kind's drive step does:
// frames count down before they are looked at, above 60 it reverses with the
// task's steering signed by the side, from 60 down it drives forward, and a
// contact behind ends it.
class cRecordingCar : public cVehicle {
public:
    // With alive false SetAlive() is skipped, which is how the tests get a wreck that the
    // dispatcher has to refuse.
    explicit cRecordingCar(int32_t typeId = 47, bool alive = true) : cVehicle(4, 0, typeId) {
        if (alive) SetAlive();
    }
    void Render(const cBaseCam&) override {}

    // The return value is the arrival report: true makes the straight driving leaf end with
    // outcome 1. Each frame spent in a manoeuvre returns false before arrive is looked at, so a
    // car that is backing out cannot arrive.
    bool DriveTowardsTarget(sTaskContext& context, sProcessContext& record,
                            cGotoTargetInVehicleStraightLine& task) override {
        ++calls;
        lastTask = &task;
        // Kept by value so that a test can still read the context after the step has returned.
        lastContext = context;
        if (stuckNow && !task.IsManoeuvreActive()) {
            // The post-increment hands over the number of earlier manoeuvres: 0 for the first, 1
            // for the second, 2 for the third. StartManoeuvre() picks frames, threshold and kind
            // from that number, so a test can go straight to the third one by presetting
            // stuckCount.
            task.StartManoeuvre(stuckCount++);
            task.SetManoeuvreSide(1);
            task.SetManoeuvreActive(true);
            // Forgets a contact noted during an earlier manoeuvre. If it stayed set, the check
            // below would zero the frames and end the new manoeuvre on its first frame.
            task.SetBlockedBehind(false);
            stuckNow = false;
        }
        if (task.IsManoeuvreActive()) {
            // Counting before looking means a start value of 85 is first seen as 84. Reversing
            // then covers 84 down to 61, which is 24 frames, and driving forward covers 60 down to
            // 1, which is 60 frames.
            if (task.ManoeuvreFrames() > 0) task.SetManoeuvreFrames(task.ManoeuvreFrames() - 1);
            // Zero frames fail both checks below, so a blocked car skips the forward part too and
            // is back to ordinary driving within the same frame.
            if (task.IsBlockedBehind()) task.SetManoeuvreFrames(0);
            if (task.ManoeuvreFrames() > cGotoTargetInVehicleStraightLine::kForwardFrames) {
                const int32_t steer = task.GetManoeuvreSteer();
                // The task gives the steering for side 1, and side 0 mirrors it. This car sets
                // side 1 at every start, so the tests see the task's own sign.
                record.steering = task.ManoeuvreSide() != 0 ? steer : -steer;
                record.throttle = -4096;
                return false;
            }
            if (task.ManoeuvreFrames() > 0) {
                record.steering = 0;
                record.throttle = 4096;
                return false;
            }
            // Reached once the frames are used up. There is no return here: the same frame goes on
            // to write the ordinary throttle and may report arrival.
            task.SetManoeuvreActive(false);
        }
        record.throttle = 2048;
        return arrive;
    }

    int32_t calls = 0;
    cGotoTargetInVehicleStraightLine* lastTask = nullptr;
    sTaskContext lastContext;
    bool arrive = false;
    bool stuckNow = false;
    uint32_t stuckCount = 0;
};

class GotoTargetInVehicleTest : public PedTaskTest {
protected:
    void TearDown() override {
        // The task goes first because it was built with a pointer to mTarget and has been stepping
        // the cars. The target is cleared before the base fixture shuts down.
        delete mTask;
        mTask = nullptr;
        for (cRecordingCar* car : mCars) car->Delete(true);
        mCars.clear();
        mTarget.Clear();
        PedTaskTest::TearDown();
    }

    // The fixture keeps the car and deletes it in TearDown(), so the reference holds for the whole
    // test and a test must not delete it.
    cRecordingCar& MakeCar(const sFixedVector& at, int32_t heading = 0, int32_t typeId = 47, bool alive = true) {
        auto* car = new cRecordingCar(typeId, alive);
        car->SetPosition(at);
        car->SetHeading(heading);
        mCars.push_back(car);
        return *car;
    }

    // One step of the task for the car, on a record of its own.
    sTaskResult Step(iAITask& task, cVehicle& car, sProcessContext& record, bool mayFinish = true) {
        return StepVehicleTask(task, car, record, mayFinish);
    }
    // For steps whose record nobody looks at. A test that checks throttle, style or flags passes
    // its own record to the overload above.
    sTaskResult Step(iAITask& task, cVehicle& car) {
        sProcessContext record(2);
        return Step(task, car, record);
    }

    // Both flags count: a task that reports finished without asking to be removed has not ended by
    // this measure.
    static bool Ended(const sTaskResult& result) { return result.finished != 0 && result.remove != 0; }

    template <class T>
    T& Own(T* task) {
        EXPECT_NE(task, nullptr);
        // Only the latest task is remembered and an earlier one is not deleted here. A test that
        // calls Own() twice has to delete the first task itself. The null check above records a
        // failure but does not stop the test.
        mTask = task;
        return *task;
    }

    sAITarget mTarget;
    iAITask* mTask = nullptr;
    std::vector<cRecordingCar*> mCars;
};

// --- the dispatcher ---

TEST_F(GotoTargetInVehicleTest, FarTargetRoutesAndCloseTargetDrivesStraight) {
    cRecordingCar& car = MakeCar({0, 0, 0});
    mTarget.SetPosition(0, Fixed(100), 0);
    auto& task = Own(new cGotoTargetInVehicle(&mTarget, kOptions));

    sProcessContext record(2);
    const sTaskResult far = Step(task, car, record);
    EXPECT_EQ(far.finished, 0);
    EXPECT_EQ(task.Mode(), cGotoTargetInVehicle::kModeRoute);
    auto* route = dynamic_cast<cGotoTargetInVehicleOnNetwork*>(task.SubTask());
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->Target(), &mTarget);
    EXPECT_EQ(route->WaypointRadiusScale(), cGotoTargetInVehicle::kDefaultWaypointRadiusScale);
    // The route gets the persistent bit on top of the caller's options, whereas the straight
    // driving leaf further down gets the caller's options unchanged.
    EXPECT_EQ(route->Options(), kOptions | kTaskOptionPersistent);
    EXPECT_EQ(record.drivingStyle, sProcessContext::kDrivingStyleOrdinary);

    // Within 40.0 the route is aborted and the straight driving takes over
    // in the same step; from the next one it drives through the vehicle.
    car.SetPosition({0, Fixed(65), 0});
    // The car at 65 has 35.0 left to the target at 100, which is below the 40.0 limit.
    Step(task, car);
    EXPECT_EQ(task.Mode(), cGotoTargetInVehicle::kModeStraight);
    auto* straight = dynamic_cast<cGotoTargetInVehicleStraightLine*>(task.SubTask());
    ASSERT_NE(straight, nullptr);
    EXPECT_EQ(straight->Options(), kOptions);
    EXPECT_EQ(car.calls, 0);
    Step(task, car);
    EXPECT_EQ(car.lastTask, straight);
    EXPECT_EQ(car.calls, 1);
}

TEST_F(GotoTargetInVehicleTest, AggressiveStyleBitDrivesInTheAggressiveStyle) {
    cRecordingCar& car = MakeCar({0, 0, 0});
    mTarget.SetPosition(0, Fixed(100), 0);
    auto& task = Own(new cGotoTargetInVehicle(&mTarget, kOptions | cGotoTargetInVehicle::kOptionAggressiveStyle));
    sProcessContext record(2);
    Step(task, car, record);
    EXPECT_EQ(record.drivingStyle, sProcessContext::kDrivingStyleAggressive);
}

TEST_F(GotoTargetInVehicleTest, StraightLineDistanceZeroNeverDrivesStraight) {
    cRecordingCar& car = MakeCar({0, 0, 0});
    mTarget.SetPosition(0, Fixed(100), 0);
    auto& task = Own(new cGotoTargetInVehicle(&mTarget, 0, kFixedOne, kOptions));

    // With the target at 100 these leave 10, 80 and 92. The first would switch to straight driving
    // under the default 40.0, so staying on the route there is what shows the zero distance at
    // work. Three frames each catch a switch that comes a step late.
    for (double y : {90.0, 20.0, 8.0}) {
        car.SetPosition({0, Fixed(y), 0});
        for (int frame = 0; frame < 3; ++frame) {
            const sTaskResult result = Step(task, car);
            ASSERT_EQ(result.finished, 0) << y;
            EXPECT_EQ(task.Mode(), cGotoTargetInVehicle::kModeRoute) << y;
            EXPECT_NE(dynamic_cast<cGotoTargetInVehicleOnNetwork*>(task.SubTask()), nullptr) << y;
        }
    }
    EXPECT_EQ(car.calls, 0);

    // Only the arrival ends it.
    car.SetPosition({0, Fixed(99.5), 0});
    const sTaskResult arrived = Step(task, car);
    EXPECT_TRUE(Ended(arrived));
    EXPECT_EQ(arrived.outcome, 1);
}

TEST_F(GotoTargetInVehicleTest, PersistentBitNeverEndsOnArrival) {
    cRecordingCar& car = MakeCar({0, Fixed(99.5), 0});
    mTarget.SetPosition(0, Fixed(100), 0);

    auto& ends = Own(new cGotoTargetInVehicle(&mTarget, kOptions));
    const sTaskResult once = Step(ends, car);
    EXPECT_TRUE(Ended(once));
    EXPECT_EQ(once.outcome, 1);
    // Deleted by hand because the next Own() overwrites mTask and TearDown() would then never see
    // this task.
    delete mTask;
    mTask = nullptr;

    // Held at the target, even while the straight driving below reports
    // arrival and ends: the next one starts on the next step.
    car.arrive = true;
    auto& holds = Own(new cGotoTargetInVehicle(&mTarget, kOptions | kTaskOptionPersistent));
    for (int frame = 0; frame < 6; ++frame) {
        sProcessContext record(2);
        const sTaskResult result = Step(holds, car, record, false);
        ASSERT_EQ(result.finished, 0) << frame;
        EXPECT_EQ(result.remove, 0) << frame;
    }
    EXPECT_EQ(holds.Mode(), cGotoTargetInVehicle::kModeStraight);
    // One call would only show that the first leaf ran and reported arrival. A second call shows
    // that the dispatcher put a new leaf in its place and went on driving.
    EXPECT_GE(car.calls, 2);
}

TEST_F(GotoTargetInVehicleTest, FailsWithoutAVehicleALiveOneOrAValidTarget) {
    cRecordingCar& car = MakeCar({0, 0, 0});
    mTarget.SetPosition(0, Fixed(100), 0);
    auto& task = Own(new cGotoTargetInVehicle(&mTarget, kOptions));

    // Step() needs a car, so the case without a vehicle fills in the context by hand, leaves its
    // vehicle unset and calls Process() directly. The result still needs a record to point at.
    sTaskContext context;
    context.task = &task;
    sProcessContext record(2);
    sTaskResult none;
    none.record = &record;
    task.Process(context, none);
    EXPECT_TRUE(Ended(none));
    EXPECT_EQ(none.outcome, 0);

    sAITarget unset;
    // Not passed to Own(), since mTask still holds the first task, which is used again below for
    // the wreck. The result is a value, so it can be checked after the delete.
    auto& invalid = *new cGotoTargetInVehicle(&unset, kOptions);
    const sTaskResult noTarget = Step(invalid, car);
    delete &invalid;
    EXPECT_TRUE(Ended(noTarget));
    EXPECT_EQ(noTarget.outcome, 0);

    cRecordingCar& wreck = MakeCar({0, 0, 0}, 0, 47, false);
    const sTaskResult dead = Step(task, wreck);
    EXPECT_TRUE(Ended(dead));
    EXPECT_EQ(dead.outcome, 0);
}

// The target vehicle 60.0 ahead, beyond the plain 40.0 but within twice it.
struct sLineCase {
    const char* name;
    int32_t targetHeading;
    bool chases;
};

TEST_F(GotoTargetInVehicleTest, VehiclesOnOneLineDriveStraightAtTwiceTheDistance) {
    // A full turn is 0x10000, so 45 degrees is 0x2000: 0x1F00 is about 43.6 degrees and 0x2100
    // about 46.4. Head on, 0x8000, counts as one line as well, so it is the line that matters and
    // not the direction along it.
    const sLineCase cases[] = {
        {"nose to tail", 0, true},
        {"head on", 0x8000, true},
        {"just inside 45 degrees", 0x1F00, true},
        {"right angles", 0x4000, false},
        {"just past 45 degrees", 0x2100, false},
    };
    for (const sLineCase& c : cases) {
        SCOPED_TRACE(c.name);
        cRecordingCar& car = MakeCar({0, 0, 0});
        cRecordingCar& other = MakeCar({0, Fixed(60), 0}, c.targetHeading);
        // Target and task are made afresh for each case, so no mode carries over into the next.
        // The task is deleted at the end of the loop body, before the target it points to goes out
        // of scope.
        sAITarget target;
        target.SetEntity(&other);
        auto* task = new cGotoTargetInVehicle(&target, kOptions);
        ASSERT_NE(task, nullptr);
        Step(*task, car);
        if (c.chases) {
            EXPECT_EQ(task->Mode(), cGotoTargetInVehicle::kModeStraight);
            auto* chase = dynamic_cast<cAggressiveDriving*>(task->SubTask());
            ASSERT_NE(chase, nullptr);
            EXPECT_EQ(chase->Target(), &target);
            EXPECT_EQ(chase->TargetEntity(), &other);
            EXPECT_EQ(chase->Options(), kOptions | kTaskOptionPersistent);
        } else {
            EXPECT_EQ(task->Mode(), cGotoTargetInVehicle::kModeRoute);
        }
        delete task;
    }
}

// A ped seated in a vehicle moves with it: the chase is the vehicle's,
// for a driver and a passenger alike, and a ped on foot is driven to.
TEST_F(GotoTargetInVehicleTest, APedSeatedInAVehicleIsChasedThroughHisVehicle) {
    cRecordingCar& car = MakeCar({0, 0, 0});
    // At 20.0 the target is inside the plain 40.0, so straight driving is certain and the test
    // turns only on which kind of subtask is chosen.
    cRecordingCar& ride = MakeCar({0, Fixed(20), 0});
    cTaskPed& ped = MakeOwnedPed();
    ped.SetPosition({0, Fixed(20), 0});
    ped.SetVehicle(&ride, false);
    mTarget.SetEntity(&ped);
    auto& task = Own(new cGotoTargetInVehicle(&mTarget, kOptions));
    Step(task, car);
    auto* chase = dynamic_cast<cAggressiveDriving*>(task.SubTask());
    ASSERT_NE(chase, nullptr);
    EXPECT_EQ(chase->TargetEntity(), &ped) << "the target stays the ped";
    EXPECT_EQ(chase->Options(), kOptions | kTaskOptionPersistent);

    ped.SetVehicle(nullptr, false);
    // Own() takes the new task before the old one is deleted, so mTask is not left pointing at
    // freed memory.
    auto& onFoot = Own(new cGotoTargetInVehicle(&mTarget, kOptions));
    delete &task;
    Step(onFoot, car);
    EXPECT_NE(dynamic_cast<cGotoTargetInVehicleStraightLine*>(onFoot.SubTask()), nullptr) << "a ped on foot";
}

TEST_F(GotoTargetInVehicleTest, HelicopterChasesWithoutHoldingOn) {
    cRecordingCar& heli = MakeCar({0, 0, 0}, 0, cVehicle::kHeliTypeId);
    cRecordingCar& other = MakeCar({0, Fixed(20), 0});
    mTarget.SetEntity(&other);
    auto& task = Own(new cGotoTargetInVehicle(&mTarget, kOptions));
    Step(task, heli);
    auto* chase = dynamic_cast<cAggressiveDriving*>(task.SubTask());
    ASSERT_NE(chase, nullptr);
    // A car chasing another vehicle gets the persistent bit added. For the helicopter type the
    // chase keeps the caller's options as they are.
    EXPECT_EQ(chase->Options(), kOptions);
}

TEST_F(GotoTargetInVehicleTest, StraightDrivingHoldsOnToOneAndAHalfTimesTheDistance) {
    struct sCase {
        const char* name;
        bool widened;
        double holdsAt;
        double leavesAt;
    };
    // The ordinary limit is 1.5 times 40.0, which is 60.0; the widened one is 400.0. Each pair of
    // distances lies 1.0 to either side of its limit.
    const sCase cases[] = {
        {"ordinary", false, 59.0, 61.0},
        {"pretend cop", true, 399.0, 401.0},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cRecordingCar& car = MakeCar({0, 0, 0});
        if (c.widened) car.SetPretendCop(1);
        sAITarget target;
        target.SetPosition(0, Fixed(1000), 0);
        auto* task = new cGotoTargetInVehicle(&target, kOptions);
        ASSERT_NE(task, nullptr);
        // Distances are measured back from the target at y 1000, so at(35) puts the car at y 965.
        auto at = [&](double distance) { car.SetPosition({0, Fixed(1000 - distance), 0}); };

        // The wider limit only holds on to straight driving that has already begun. At 45.0 with
        // no mode yet, even the pretend cop is routed.
        at(45);
        Step(*task, car);
        EXPECT_EQ(task->Mode(), cGotoTargetInVehicle::kModeRoute);
        at(35);
        Step(*task, car);
        EXPECT_EQ(task->Mode(), cGotoTargetInVehicle::kModeStraight);
        at(c.holdsAt);
        Step(*task, car);
        EXPECT_EQ(task->Mode(), cGotoTargetInVehicle::kModeStraight);
        EXPECT_NE(dynamic_cast<cGotoTargetInVehicleStraightLine*>(task->SubTask()), nullptr);
        at(c.leavesAt);
        Step(*task, car);
        EXPECT_EQ(task->Mode(), cGotoTargetInVehicle::kModeRoute);
        EXPECT_NE(dynamic_cast<cGotoTargetInVehicleOnNetwork*>(task->SubTask()), nullptr);
        delete task;
    }
}

TEST_F(GotoTargetInVehicleTest, ControlBitWidensLikeAPretendCop) {
    cRecordingCar& car = MakeCar({0, Fixed(1000 - 35), 0});
    car.SetFlagB(27, true);
    mTarget.SetPosition(0, Fixed(1000), 0);
    auto& task = Own(new cGotoTargetInVehicle(&mTarget, kOptions));
    Step(task, car);
    EXPECT_EQ(task.Mode(), cGotoTargetInVehicle::kModeStraight);
    // 200.0 is far past the ordinary 60.0 but inside the widened 400.0, so staying straight here
    // can only come from the flag.
    car.SetPosition({0, Fixed(1000 - 200), 0});
    Step(task, car);
    EXPECT_EQ(task.Mode(), cGotoTargetInVehicle::kModeStraight);
    EXPECT_NE(task.SubTask(), nullptr);
}

TEST_F(GotoTargetInVehicleTest, ResetForgetsTheMode) {
    cRecordingCar& car = MakeCar({0, 0, 0});
    mTarget.SetPosition(0, Fixed(10), 0);
    auto& task = Own(new cGotoTargetInVehicle(&mTarget, kOptions));
    Step(task, car);
    ASSERT_EQ(task.Mode(), cGotoTargetInVehicle::kModeStraight);
    sTaskContext context;
    task.Reset(context);
    // The mode feeds the hysteresis: at 50.0, for instance, a remembered straight mode would hold
    // on, while a task without a mode chooses the route.
    EXPECT_EQ(task.Mode(), cGotoTargetInVehicle::kModeNone);
}

TEST_F(GotoTargetInVehicleTest, UnderAHarnessTheDriveEndsTheHarnessOnArrival) {
    cRecordingCar& car = MakeCar({0, 0, 0});
    auto& harness = Own(new cTargetHarness);
    harness.Target().SetPosition(0, Fixed(20), 0);
    // The drive aims at the harness's own target, so it must not outlive the harness. Once
    // attached it is the harness's to remove, and the test neither deletes it nor reads it after
    // the arriving step.
    auto* drive = new cGotoTargetInVehicle(&harness.Target(), kOptions);
    ASSERT_NE(drive, nullptr);
    harness.AttachSubTask(drive);

    for (int frame = 0; frame < 3; ++frame) ASSERT_EQ(Step(harness, car).finished, 0) << frame;
    EXPECT_EQ(drive->Mode(), cGotoTargetInVehicle::kModeStraight);
    EXPECT_GE(car.calls, 1);

    car.SetPosition({0, Fixed(19.5), 0});
    const sTaskResult arrived = Step(harness, car);
    EXPECT_TRUE(Ended(arrived));
    EXPECT_EQ(arrived.outcome, 1);
    EXPECT_EQ(harness.SubTask(), nullptr);
}

// --- the straight driving leaf ---

TEST_F(GotoTargetInVehicleTest, StraightLinePreparesTheRecordAndDrivesThroughTheVehicle) {
    cRecordingCar& car = MakeCar({0, 0, 0});
    mTarget.SetPosition(0, Fixed(30), 0);
    // The two extra bits are compared with the bare task further down: without them fullSpeed and
    // speedCapped both stay 0.
    auto& task = Own(new cGotoTargetInVehicleStraightLine(
        &mTarget, kOptions | kTaskOptionHurry | cGotoTargetInVehicleStraightLine::kOptionSpeedCap));
    sProcessContext record(2);
    const sTaskResult result = Step(task, car, record);
    EXPECT_EQ(result.finished, 0);
    EXPECT_EQ(car.calls, 1);
    EXPECT_EQ(car.lastTask, &task);
    EXPECT_EQ(car.lastContext.vehicle, &car);
    // This value is written by the car's drive step, so it shows that the leaf passed on the
    // caller's record and not one of its own.
    EXPECT_EQ(record.throttle, 2048);
    EXPECT_EQ(record.drivingStyle, sProcessContext::kDrivingStyleAggressive);
    EXPECT_EQ(record.detailRequest, 1);
    EXPECT_EQ(record.fullSpeed, 1);
    EXPECT_EQ(record.straightDrive, 1);
    EXPECT_EQ(record.speedCapped, 1);
    EXPECT_EQ(record.speedCap, Fixed(3.0));
    // The target is a fixed position. The next test aims at a vehicle and gets 1 here.
    EXPECT_EQ(record.movingTarget, 0);
    EXPECT_EQ(task.GetMoveTarget(), &mTarget);

    sProcessContext plain(2);
    auto* bare = new cGotoTargetInVehicleStraightLine(&mTarget, kOptions);
    Step(*bare, car, plain);
    delete bare;
    EXPECT_EQ(plain.fullSpeed, 0);
    EXPECT_EQ(plain.speedCapped, 0);

    car.arrive = true;
    const sTaskResult arrived = Step(task, car);
    EXPECT_TRUE(Ended(arrived));
    EXPECT_EQ(arrived.outcome, 1);
}

TEST_F(GotoTargetInVehicleTest, StraightLineMarksMovingTargetsUnlessManoeuvring) {
    cRecordingCar& car = MakeCar({0, 0, 0});
    cRecordingCar& other = MakeCar({0, Fixed(30), 0});
    mTarget.SetEntity(&other);
    auto& task = Own(new cGotoTargetInVehicleStraightLine(&mTarget, kOptions));
    sProcessContext record(2);
    Step(task, car, record);
    EXPECT_EQ(record.movingTarget, 1);

    task.SetManoeuvreActive(true);
    // The drive step counts 50 down to 49 and takes the forward branch, so the manoeuvre is still
    // active when the step ends.
    task.SetManoeuvreFrames(50);
    sProcessContext manoeuvring(2);
    Step(task, car, manoeuvring);
    EXPECT_EQ(manoeuvring.movingTarget, 0);
}

TEST_F(GotoTargetInVehicleTest, StraightLineFailsWithoutTargetOrVehicle) {
    cRecordingCar& car = MakeCar({0, 0, 0});
    sAITarget unset;
    auto& task = Own(new cGotoTargetInVehicleStraightLine(&unset, kOptions));
    const sTaskResult noTarget = Step(task, car);
    EXPECT_TRUE(Ended(noTarget));
    EXPECT_EQ(noTarget.outcome, 0);
    EXPECT_EQ(task.GetMoveTarget(), nullptr);

    mTarget.SetPosition(0, Fixed(30), 0);
    auto* gone = new cGotoTargetInVehicleStraightLine(&mTarget, kOptions);
    sTaskContext context;
    context.task = gone;
    sProcessContext record(2);
    sTaskResult noVehicle;
    noVehicle.record = &record;
    gone->Process(context, noVehicle);
    delete gone;
    EXPECT_TRUE(Ended(noVehicle));
    EXPECT_EQ(noVehicle.outcome, 0);
    // Neither failure got as far as the vehicle's drive step.
    EXPECT_EQ(car.calls, 0);
}

TEST_F(GotoTargetInVehicleTest, ManoeuvreTableByCount) {
    mTarget.SetPosition(0, Fixed(30), 0);
    cGotoTargetInVehicleStraightLine task(&mTarget, kOptions);
    for (uint32_t count : {0u, 1u}) {
        task.StartManoeuvre(count);
        EXPECT_EQ(task.ManoeuvreFrames(), 85);
        EXPECT_EQ(task.ManoeuvreThreshold(), 85);
        EXPECT_EQ(task.ManoeuvreKind(), count);
        // Frames never exceed the threshold: full lock all through.
        EXPECT_EQ(task.GetManoeuvreSteer(), 4096);
        // For kinds 0 and 1 the lock applies up to the threshold: 85 is within it, 86 is past it
        // and steers straight. The later kinds work the other way round.
        task.SetManoeuvreFrames(86);
        EXPECT_EQ(task.GetManoeuvreSteer(), 0);
    }
    SeedRandomStreams(7);
    bool sawLeft = false;
    bool sawRight = false;
    for (int tries = 0; tries < 200; ++tries) {
        // The counts run through 2, 3 and 4, but the kind is drawn at random from 2 to 8. Kinds 2
        // to 5 steer with 4096 and 6 to 8 with -4096.
        task.StartManoeuvre(2 + tries % 3);
        ASSERT_EQ(task.ManoeuvreThreshold(), 10000);
        ASSERT_GE(task.ManoeuvreFrames(), 10000);
        ASSERT_LE(task.ManoeuvreFrames(), 10099);
        ASSERT_GE(task.ManoeuvreKind(), 2);
        ASSERT_LE(task.ManoeuvreKind(), 8);
        const int32_t expected = task.ManoeuvreKind() <= 5 ? 4096 : -4096;
        // The later kinds steer only while the frames are above the threshold. A start at 10050
        // turns from 10049 down to 10001 and backs up straight from 10000 on.
        task.SetManoeuvreFrames(10001);
        EXPECT_EQ(task.GetManoeuvreSteer(), expected);
        (expected > 0 ? sawRight : sawLeft) = true;
        task.SetManoeuvreFrames(10000);
        EXPECT_EQ(task.GetManoeuvreSteer(), 0);
    }
    EXPECT_TRUE(sawLeft);
    EXPECT_TRUE(sawRight);
}

// What the drive step makes of one manoeuvre, frame by frame.
struct sManoeuvreRun {
    int32_t reverseAtFullLock = 0;
    // Stays 0 for the first two manoeuvres, whose frames never rise above their threshold.
    int32_t reverseStraight = 0;
    int32_t forward = 0;
};

TEST_F(GotoTargetInVehicleTest, FirstTwoManoeuvresReverseAtFullLockFor24FramesThenDriveForwardFor60) {
    cRecordingCar& car = MakeCar({0, 0, 0});
    mTarget.SetPosition(0, Fixed(300), 0);
    auto& task = Own(new cGotoTargetInVehicleStraightLine(&mTarget, kOptions));
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        // The car resets this flag when it starts the manoeuvre, so it has to be raised for each
        // attempt. The car's own count moves on from 0 to 1 between the two.
        car.stuckNow = true;
        sManoeuvreRun run;
        for (int frame = 0; frame < 200; ++frame) {
            sProcessContext record(2);
            Step(task, car, record);
            // Must come before the tallies: the frame that ends the manoeuvre already writes a
            // throttle of 2048 and would be counted as a 61st forward frame.
            if (!task.IsManoeuvreActive()) break;
            if (record.throttle < 0 && record.steering == 4096) ++run.reverseAtFullLock;
            if (record.throttle < 0 && record.steering == 0) ++run.reverseStraight;
            if (record.throttle > 0) ++run.forward;
        }
        EXPECT_EQ(run.reverseAtFullLock, 24);
        EXPECT_EQ(run.reverseStraight, 0);
        EXPECT_EQ(run.forward, 60);
        EXPECT_FALSE(task.IsManoeuvreActive());
    }
}

TEST_F(GotoTargetInVehicleTest, ThirdManoeuvreReversesUntilBlockedBehind) {
    cRecordingCar& car = MakeCar({0, 0, 0});
    mTarget.SetPosition(0, Fixed(300), 0);
    auto& task = Own(new cGotoTargetInVehicleStraightLine(&mTarget, kOptions));
    // Starts at the third manoeuvre without running the first two. From count 2 on the frames
    // start at 10000 or more, so only a contact ends it in any reasonable time.
    car.stuckCount = 2;
    car.stuckNow = true;
    SeedRandomStreams(11);

    // Far longer than any vehicle backs up before it meets something.
    for (int frame = 0; frame < 500; ++frame) {
        sProcessContext record(2);
        Step(task, car, record);
        ASSERT_TRUE(task.IsManoeuvreActive()) << frame;
        ASSERT_LT(record.throttle, 0) << frame;
    }
    // Starting from at least 10000, 500 frames leave no fewer than 9500, far above the 60 at which
    // driving forward would begin.
    EXPECT_GT(task.ManoeuvreFrames(), 9000);

    // A contact ahead leaves it reversing; one behind ends it at once,
    // without the forward part.
    sContact ahead;
    // The car stands at the origin with heading 0 and faces along positive y, so 3.0 lies ahead of
    // it and -2.5, used below, lies behind.
    ahead.point = {0, Fixed(3), 0};
    uint8_t proceed = 1;
    task.OnCollision(car, ahead, proceed);
    EXPECT_FALSE(task.IsBlockedBehind());
    sContact behind;
    behind.point = {Fixed(0.5), Fixed(-2.5), 0};
    task.OnCollision(car, behind, proceed);
    EXPECT_TRUE(task.IsBlockedBehind());
    // The leaf only notes the contact; it leaves the caller's proceed flag as it was.
    EXPECT_EQ(proceed, 1);

    sProcessContext record(2);
    Step(task, car, record);
    EXPECT_FALSE(task.IsManoeuvreActive());
    // The ordinary throttle shows that the blocked car went straight back to driving: the forward
    // part would have written 4096.
    EXPECT_EQ(record.throttle, 2048);
}

}  // namespace
