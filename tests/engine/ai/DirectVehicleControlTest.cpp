// Direct control of a vehicle: what each mode writes into the control
// record, how the turns run through their counter-steer phase, how the stops
// wait for the vehicle to stand, and the frame count.

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/ai/AITaskPool.h"
#include "engine/ai/DirectVehicleControl.h"
#include "engine/core/FrameCounters.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/ProcessContext.h"
#include "tests/engine/core/EntityTestSupport.h"

namespace {

// Converts to fixed point with 12 fraction bits, so 4096 is 1.0 and Fixed(2.5) is 10240. The cast
// cuts toward zero, so a value between two steps loses its remainder.
constexpr int32_t Fixed(double v) { return static_cast<int32_t>(v * 4096.0); }

// A concrete vehicle for the fixture: Render does nothing, since these tests look at the control
// record and not at drawing.
class cDrivenVehicle : public cVehicle {
public:
    cDrivenVehicle() : cVehicle(4, 0, 47) {}
    void Render(const cBaseCam&) override {}
};

// What one Process wrote and reported.
struct sFrame {
    sProcessContext record{2};
    sTaskResult result;

    // Both flags are required, so a task that reports itself finished without asking to be removed
    // does not count as ended here.
    bool Ended() const { return result.finished != 0 && result.remove != 0; }
};

// Owns one vehicle and at most one task at a time. A test picks a mode with Make, poses the
// vehicle with Turn and SetSpeed, then calls Step and reads the frame. What carries over from one
// step to the next lives in the task and the vehicle, since Step builds a fresh context each time.
class DirectVehicleControlTest : public cEntityWorldTest {
protected:
    // The heading the vehicle starts from; the turns count from it.
    static constexpr int32_t kStartHeading = 0x2000;

    void SetUp() override {
        cEntityWorldTest::SetUp();
        AITaskPool().Init();
        // Sampled after Init and before the test makes its first task, so TearDown can compare
        // against it and catch pool memory the test failed to give back.
        mUsedAtStart = AITaskPool().UsedBytes();
        mVehicle = new cDrivenVehicle;
        mVehicle->SetHeading(kStartHeading);
        // 6.0 is above the 5.0 a handbrake turn needs, so the turning tests run without setting a
        // speed of their own.
        mVehicle->SetVelocity({0, Fixed(6), 0});
    }
    void TearDown() override {
        // Deleting null does nothing, so a test that has already deleted its task must set mTask
        // to null or the task would be deleted twice. The task goes before the vehicle it drives,
        // and the pool is measured after both.
        delete mTask;
        if (mVehicle != nullptr) mVehicle->Delete(true);
        EXPECT_EQ(AITaskPool().UsedBytes(), mUsedAtStart);
        cEntityWorldTest::TearDown();
    }

    // The task as a creator makes it: from the vehicle's heading now.
    cDirectVehicleControl& Make(uint32_t mode, uint32_t frames, std::optional<int16_t> tolerance = std::nullopt,
                                sFixedVector stopPoint = {0, 0, 0}) {
        // The negated heading, cut to 16 bits: 0x2000 becomes 0xE000. Adding a later heading to it
        // modulo 0x10000 leaves the angle turned, so 0x5100 gives 0x3100. Because it is taken
        // here, a test has to call Make before Turn.
        const auto reference = static_cast<uint16_t>(-mVehicle->GetHeading());
        // Overwrites mTask without deleting the old task, so a test that makes several must delete
        // each one first.
        mTask = new cDirectVehicleControl(mode, frames, kTaskOptionsCommon, reference, stopPoint, tolerance);
        EXPECT_NE(mTask, nullptr);
        return *mTask;
    }

    // Turns the vehicle to have turned by angle since the start.
    void Turn(int32_t angle) { mVehicle->SetHeading(kStartHeading + angle); }
    // The velocity lies along world y whatever the heading, so a test sets how fast the vehicle
    // moves, not whether it moves the way it faces.
    void SetSpeed(int32_t speed) { mVehicle->SetVelocity({0, speed, 0}); }

    // Fields set in frame.record beforehand survive until Process sees them, because Step stores
    // only a pointer to the record. The task is its own root, and mayFinish false stands for a
    // holder that does not let it end.
    void Step(sFrame& frame, bool mayFinish = true) {
        sTaskContext context;
        context.vehicle = mVehicle;
        context.task = mTask;
        context.root = mTask;
        context.mayFinish = mayFinish ? 1 : 0;
        frame.result.record = &frame.record;
        mTask->Process(context, frame.result);
    }

    cDrivenVehicle* mVehicle = nullptr;
    cDirectVehicleControl* mTask = nullptr;
    uint32_t mUsedAtStart = 0;
};

TEST_F(DirectVehicleControlTest, ToleranceDefaultsToAQuarterTurnForTheHandbrakeTurns) {
    struct sCase {
        uint32_t mode;
        std::optional<int16_t> given;
        int16_t tolerance;
    };
    // A full turn is 0x10000, so the default of 0x4000 is 90 degrees. An explicit tolerance
    // replaces the default in a handbrake turn and in a half turn alike.
    const sCase cases[] = {
        {cDirectVehicleControl::kModeHandbrakeTurnRight, std::nullopt, 0x4000},
        {cDirectVehicleControl::kModeHandbrakeTurnLeft, std::nullopt, 0x4000},
        {cDirectVehicleControl::kModeHalfTurn, std::nullopt, 0},
        {cDirectVehicleControl::kModeStop, std::nullopt, 0},
        {cDirectVehicleControl::kModeHandbrakeTurnRight, int16_t{0x2000}, 0x2000},
        {cDirectVehicleControl::kModeHalfTurn, int16_t{0x1000}, 0x1000},
    };
    for (const sCase& c : cases) {
        cDirectVehicleControl& task = Make(c.mode, 30, c.given);
        EXPECT_EQ(task.Tolerance(), c.tolerance) << c.mode;
        // A driving parent cannot take the vehicle back.
        EXPECT_FALSE(task.IsCancellable());
        // TearDown deletes mTask as well, so the pointer is cleared with each case.
        delete mTask;
        mTask = nullptr;
    }
}

TEST_F(DirectVehicleControlTest, PlainModesWriteTheirInputsAndRaiseDirectDrive) {
    struct sCase {
        uint32_t mode;
        int32_t throttle;
        int32_t steering;
        uint8_t handbrake;
        uint8_t brake;
    };
    // Full throttle or lock is 4096, with negative values for reverse and left. The zeros given
    // for throttle in modes 0, 1, 2, 15 and 99, and for steering in 15 and 99, are not compared:
    // there the record must keep its 77.
    const sCase cases[] = {
        {0, 0, 0, 1, 0},         {1, 0, -4096, 1, 0},    {2, 0, 4096, 1, 0},      {7, 4096, 0, 0, 0},
        {8, -4096, 0, 0, 0},     {9, -4096, -4096, 0, 0}, {10, -4096, 4096, 0, 0}, {13, -4096, 0, 0, 1},
        {14, 2048, -2048, 0, 0}, {15, 0, 0, 0, 0},
        // Any other mode only runs its frames.
        {99, 0, 0, 0, 0},
    };
    for (const sCase& c : cases) {
        Make(c.mode, 30);
        sFrame frame;
        // Starts set so that the check for 0 below proves Process cleared it.
        frame.record.move = 1;
        // What a mode leaves alone stays as the record had it.
        frame.record.steering = 77;
        frame.record.throttle = 77;
        Step(frame);
        // Modes 0 to 2 write the steering but not the throttle, which is why the two conditions
        // differ. With 77 in the record, a mode that wrote 0 could be told from one that wrote
        // nothing.
        const bool writesSteering = c.mode <= 2 || (c.mode >= 7 && c.mode <= 10) || c.mode == 13 || c.mode == 14;
        const bool writesThrottle = (c.mode >= 7 && c.mode <= 10) || c.mode == 13 || c.mode == 14;
        EXPECT_EQ(frame.record.throttle, writesThrottle ? c.throttle : 77) << c.mode;
        EXPECT_EQ(frame.record.steering, writesSteering ? c.steering : 77) << c.mode;
        EXPECT_EQ(frame.record.handbrake, c.handbrake) << c.mode;
        EXPECT_EQ(frame.record.brake, c.brake) << c.mode;
        EXPECT_EQ(frame.record.stopAssist, 0) << c.mode;
        EXPECT_EQ(frame.record.directDrive[0], 1) << c.mode;
        EXPECT_EQ(frame.record.directDrive[1], 1) << c.mode;
        EXPECT_EQ(frame.record.move, 0) << c.mode;
        EXPECT_FALSE(frame.Ended()) << c.mode;
        delete mTask;
        mTask = nullptr;
    }
}

TEST_F(DirectVehicleControlTest, FramesCountByTheVehicleUpdateStep) {
    // Updated every second frame: 3 frames last two updates.
    mVehicle->SetMode(1);
    // Called after SetMode, so that the update step the task counts by belongs to the new mode.
    mVehicle->RefreshUpdateRate();
    cDirectVehicleControl& task = Make(cDirectVehicleControl::kModeForward, 3);
    sFrame first;
    Step(first);
    EXPECT_FALSE(first.Ended());
    // Each update takes two frames off: 3 leaves 1, and the task goes on.
    EXPECT_EQ(task.Frames(), 1u);
    sFrame second;
    Step(second);
    EXPECT_TRUE(second.Ended());
    EXPECT_EQ(second.result.outcome, 1);
    // Taking 2 from the remaining 1 must stop at 0. The count is unsigned, so a plain subtraction
    // would wrap to a huge number and the task would run on.
    EXPECT_EQ(task.Frames(), 0u);
}

TEST_F(DirectVehicleControlTest, PersistentTaskOutlivesItsFrames) {
    cDirectVehicleControl& task = Make(cDirectVehicleControl::kModeReverse, 0);
    // The frame count is already 0, yet while mayFinish is 0 the task keeps writing its throttle
    // and the count stays at 0. The first step that allows an end then ends it.
    for (int32_t i = 0; i < 3; ++i) {
        sFrame frame;
        Step(frame, false);
        EXPECT_FALSE(frame.Ended());
        EXPECT_EQ(frame.record.throttle, -4096);
    }
    EXPECT_EQ(task.Frames(), 0u);
    sFrame allowed;
    Step(allowed);
    EXPECT_TRUE(allowed.Ended());
}

TEST_F(DirectVehicleControlTest, StopWithNoFramesBrakesUntilTheVehicleStands) {
    // 3.0 and 4.0 off the stop point: as far as the stop brakes hardest.
    mVehicle->SetPosition({Fixed(103), Fixed(204), 0});
    cDirectVehicleControl& task = Make(cDirectVehicleControl::kModeStop, 0, std::nullopt, {Fixed(100), Fixed(200), 0});
    // 0x199 is 409, just under 0.1, and still counts as moving, while 0x198 below counts as
    // standing. The pair pins the limit to a single step of the fixed-point speed.
    for (const int32_t speed : {Fixed(10), Fixed(1), 0x199}) {
        SetSpeed(speed);
        sFrame frame;
        Step(frame);
        EXPECT_FALSE(frame.Ended()) << speed;
        // Offsets of 3 and 4 make a distance of 5.0, where the extra pull reaches its full 4096.
        // Nine times that on top of the base 4096 gives -40960, ten times full throttle.
        EXPECT_EQ(frame.record.throttle, -(4096 + 9 * 4096)) << speed;
        EXPECT_EQ(frame.record.steering, 0);
        EXPECT_EQ(frame.record.brake, 1);
        EXPECT_EQ(frame.record.stopAssist, 1);
        EXPECT_EQ(frame.record.directDrive[0], 1);
    }
    // Moving, the frames did not count.
    EXPECT_EQ(task.Frames(), 0u);

    // At 0.1 it counts as standing.
    SetSpeed(0x198);
    sFrame stopped;
    Step(stopped);
    EXPECT_TRUE(stopped.Ended());
    EXPECT_EQ(stopped.result.outcome, 1);
}

TEST_F(DirectVehicleControlTest, StopBrakesHarderFartherFromItsPointAndSteersBackToItsHeading) {
    struct sCase {
        int32_t offset;  // along x from the stop point
        int32_t speed;
        int32_t turned;
        int32_t throttle;
        int32_t steering;
    };
    // The pull grows with distance up to 5.0 and is capped there: 2.5 gives 2048 and a throttle of
    // -22528, while 40 gives the same -40960 as 5.0 would. The steering takes the sign of the
    // angle turned and is capped too, so 0x1000, or 22.5 degrees, gives 4096.
    const sCase cases[] = {
        {0, Fixed(3), 0, -4096, 0},
        // 2.5 off: half the pull.
        {Fixed(2.5), Fixed(3), 0, -(4096 + 9 * 2048), 0},
        {Fixed(40), Fixed(3), 0, -(4096 + 9 * 4096), 0},
        // Standing still: no throttle, but the stop still steers.
        {Fixed(2.5), 0, 0x1000, 0, 4096},
        // Turned 5 degrees since the start: half lock; full lock at 10.
        {0, Fixed(3), 0x38E, -4096, 2048},
        {0, Fixed(3), -0x38E, -4096, -2048},
        {0, Fixed(3), 0x1000, -4096, 4096},
    };
    for (const sCase& c : cases) {
        // Undoes the turn of the case before. Make takes its reference from the current heading,
        // so a leftover angle would become the new zero.
        mVehicle->SetHeading(kStartHeading);
        Make(cDirectVehicleControl::kModeStop, 0, std::nullopt, {Fixed(100), Fixed(200), 0});
        mVehicle->SetPosition({Fixed(100) + c.offset, Fixed(200), 0});
        Turn(c.turned);
        SetSpeed(c.speed);
        sFrame frame;
        Step(frame);
        EXPECT_EQ(frame.record.throttle, c.throttle) << c.offset << " " << c.speed << " " << c.turned;
        // Five degrees is not a whole number of heading units (0x38E is 910, the exact value about
        // 910.2), so the steering may miss 2048 by a little.
        EXPECT_NEAR(frame.record.steering, c.steering, 8) << c.offset << " " << c.speed << " " << c.turned;
        delete mTask;
        mTask = nullptr;
    }
}

TEST_F(DirectVehicleControlTest, HandbrakeTurnNeedsSpeedAndEndsAtItsTolerance) {
    // Below 5.0 the turn ends at once, whatever its frames.
    SetSpeed(0x4FFF);
    Make(cDirectVehicleControl::kModeHandbrakeTurnRight, 300);
    sFrame slow;
    Step(slow);
    EXPECT_TRUE(slow.Ended());
    EXPECT_EQ(slow.result.outcome, 1);
    delete mTask;
    mTask = nullptr;

    // Turned past the tolerance: over.
    SetSpeed(Fixed(6));
    Make(cDirectVehicleControl::kModeHandbrakeTurnRight, 300);
    // 0x4100 lies past the default tolerance of 0x4000, so the turn is over although speed and
    // frames would both let it go on.
    Turn(0x4100);
    sFrame beyond;
    Step(beyond);
    EXPECT_TRUE(beyond.Ended());
}

TEST_F(DirectVehicleControlTest, HandbrakeTurnCounterSteersFromThreeQuartersOfItsTolerance) {
    for (const uint32_t mode :
         {cDirectVehicleControl::kModeHandbrakeTurnRight, cDirectVehicleControl::kModeHandbrakeTurnLeft}) {
        // Right is positive for the steering and for the angle turned; the left turn mirrors both.
        const int32_t side = mode == cDirectVehicleControl::kModeHandbrakeTurnRight ? 4096 : -4096;
        mVehicle->SetHeading(kStartHeading);
        cDirectVehicleControl& task = Make(mode, 300);

        sFrame turning;
        Step(turning);
        EXPECT_EQ(turning.record.handbrake, 1) << mode;
        EXPECT_EQ(turning.record.throttle, 4096);
        EXPECT_EQ(turning.record.steering, side);
        EXPECT_FALSE(turning.Ended());

        // Past 3/4 of a quarter turn: four frames of counter-steer, then over.
        Turn(mode == cDirectVehicleControl::kModeHandbrakeTurnRight ? 0x3100 : -0x3100);
        // Three quarters of 0x4000 is 0x3000, so 0x3100 starts the counter-steer without reaching
        // the tolerance. The first such step loads the counter with 4 and each later one takes off
        // 1, so the fifth step reaches 0 and ends the turn.
        for (const uint8_t counter : {4, 3, 2, 1}) {
            sFrame counterSteer;
            Step(counterSteer);
            EXPECT_EQ(counterSteer.record.handbrake, 0) << mode;
            EXPECT_EQ(counterSteer.record.throttle, 4096);
            EXPECT_EQ(counterSteer.record.steering, -side);
            EXPECT_EQ(task.PhaseCounter(), counter);
            EXPECT_FALSE(counterSteer.Ended());
        }
        sFrame last;
        Step(last);
        EXPECT_EQ(last.record.steering, -side);
        EXPECT_TRUE(last.Ended()) << mode;
        delete mTask;
        mTask = nullptr;
    }
}

TEST_F(DirectVehicleControlTest, HandbrakeTurnBackInsideWhileCounterSteeringIsOver) {
    Make(cDirectVehicleControl::kModeHandbrakeTurnRight, 300);
    Turn(0x3100);
    sFrame counterSteer;
    Step(counterSteer);
    EXPECT_FALSE(counterSteer.Ended());
    // 0x2000 is back below the 0x3000 where counter-steering begins. With the counter already
    // running the turn ends and does not pull the handbrake again.
    Turn(0x2000);
    sFrame back;
    Step(back);
    EXPECT_EQ(back.record.throttle, 4096);
    EXPECT_EQ(back.record.handbrake, 0);
    EXPECT_TRUE(back.Ended());
}

TEST_F(DirectVehicleControlTest, HalfTurnHandbrakesLeftThenCounterSteersTo175Degrees) {
    Make(cDirectVehicleControl::kModeHalfTurn, 300);
    sFrame start;
    Step(start);
    EXPECT_EQ(start.record.handbrake, 1);
    EXPECT_EQ(start.record.throttle, 4096);
    EXPECT_EQ(start.record.steering, -4096);

    // Left turns count down: -0x6000 is 135 degrees to the left, far enough for the counter-steer
    // but short of the end. The later -0x7D00 is about 175.8 degrees, just past 175 and still
    // within a signed 16-bit angle.
    Turn(-0x6000);
    sFrame past;
    Step(past);
    EXPECT_EQ(past.record.handbrake, 0);
    EXPECT_EQ(past.record.steering, 4096);
    EXPECT_EQ(mTask->PhaseCounter(), 4);
    EXPECT_FALSE(past.Ended());

    Turn(-0x7D00);
    sFrame done;
    Step(done);
    EXPECT_TRUE(done.Ended());
}

TEST_F(DirectVehicleControlTest, ReverseTurnFromTheWrongWayThenDrivesOnTo175Degrees) {
    // Standing the wrong way: the reverse turn needs no speed.
    SetSpeed(0);
    cDirectVehicleControl& task = Make(cDirectVehicleControl::kModeReverseTurn, 300);
    // 0x3000 is exactly 67.5 degrees and still reverses, so the phase changes only beyond that
    // angle.
    for (const int32_t turned : {0, 0x2000, 0x3000}) {
        Turn(turned);
        sFrame reversing;
        Step(reversing);
        EXPECT_EQ(reversing.record.throttle, -4096) << turned;
        EXPECT_EQ(reversing.record.steering, -4096) << turned;
        EXPECT_EQ(reversing.record.handbrake, 0);
        EXPECT_FALSE(reversing.Ended());
    }

    // Past 67.5 degrees: the counter-steer starts, runs its four frames and
    // hands over to the forward turn.
    Turn(0x3101);
    for (const uint8_t counter : {4, 3, 2, 1, 0}) {
        sFrame counterSteer;
        Step(counterSteer);
        EXPECT_EQ(counterSteer.record.throttle, -4096);
        EXPECT_EQ(counterSteer.record.steering, 4096);
        EXPECT_EQ(task.PhaseCounter(), counter);
        // The step that brings the counter to 0 still writes the reverse inputs but has already
        // changed the mode. The forward turn's own inputs appear from the next step on.
        EXPECT_EQ(task.Mode(), counter == 0 ? cDirectVehicleControl::kModeForwardTurn
                                            : cDirectVehicleControl::kModeReverseTurn);
        EXPECT_FALSE(counterSteer.Ended());
    }

    // Forward on full right lock up to 131.25 degrees, then its own
    // counter-steer, and over at 175 degrees.
    Turn(0x4800);
    sFrame forward;
    Step(forward);
    EXPECT_EQ(forward.record.throttle, 4096);
    EXPECT_EQ(forward.record.steering, 4096);
    Turn(0x6000);
    sFrame late;
    Step(late);
    EXPECT_EQ(late.record.throttle, 4096);
    EXPECT_EQ(late.record.steering, -4096);
    EXPECT_EQ(task.PhaseCounter(), 4);
    EXPECT_FALSE(late.Ended());
    Turn(0x7D00);
    sFrame done;
    Step(done);
    EXPECT_TRUE(done.Ended());
    EXPECT_EQ(done.result.outcome, 1);
}

TEST_F(DirectVehicleControlTest, ReverseTurnPastAQuarterTurnGoesStraightToTheForwardTurn) {
    cDirectVehicleControl& task = Make(cDirectVehicleControl::kModeReverseTurn, 300);
    Turn(0x4100);
    sFrame frame;
    Step(frame);
    EXPECT_EQ(task.Mode(), cDirectVehicleControl::kModeForwardTurn);
    EXPECT_EQ(task.PhaseCounter(), 0);
    // The step that switches modes writes no throttle. Reversing and its counter-steer are both
    // skipped, which is why the counter is 0 too.
    EXPECT_EQ(frame.record.throttle, 0);
    EXPECT_FALSE(frame.Ended());
}

TEST_F(DirectVehicleControlTest, WeaveSteersOnOneFrameInEightUntilStopped) {
    Make(cDirectVehicleControl::kModeReverseWeave, 0);
    Turn(0x100);
    const uint32_t phase = mVehicle->UpdatePhase();
    for (uint32_t frame = 16; frame < 24; ++frame) {
        // The phase is taken off so that frame counter plus phase equals frame. Of 16 to 23 only
        // 16 divides by 8, so one whole cycle is covered and one step steers. Unsigned wrap-around
        // does no harm if the phase is larger.
        SetFrameCounter(frame - phase);
        sFrame f;
        Step(f);
        EXPECT_EQ(f.record.throttle, -6144);
        EXPECT_EQ(f.record.steering, frame == 16 ? 4096 : 0) << frame;
        EXPECT_EQ(f.record.brake, 1);
        EXPECT_EQ(f.record.stopAssist, 1);
        EXPECT_FALSE(f.Ended());
    }
    SetSpeed(0);
    sFrame stopped;
    Step(stopped);
    EXPECT_TRUE(stopped.Ended());
    // The counter is shared beyond this fixture, so it is put back for the tests that follow.
    SetFrameCounter(0);
}

TEST_F(DirectVehicleControlTest, VanishedVehicleEndsTheTaskFailed) {
    Make(cDirectVehicleControl::kModeStop, 120);
    // Built by hand because Step fills in the vehicle each time. With 120 frames left, the missing
    // vehicle alone ends the task, and the record is left without direct drive.
    sTaskContext context;
    context.task = mTask;
    sFrame frame;
    frame.result.record = &frame.record;
    mTask->Process(context, frame.result);
    EXPECT_TRUE(frame.Ended());
    EXPECT_EQ(frame.result.outcome, 0);
    EXPECT_EQ(frame.record.directDrive[0], 0);
}

}  // namespace
