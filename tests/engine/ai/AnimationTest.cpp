// The action animations: the facing quarter and the turn it gives, the
// reaction kinds, the chains of kinds a knock-down and a fall run through,
// the cry of kind 14, the launch and the motion, and the collision callback.

#include "engine/ai/Animation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/ai/OneShotAnimationTask.h"
#include "engine/ai/VehicleCollisionCallback.h"
#include "engine/audio/PedSounds.h"
#include "engine/vehicles/Vehicle.h"
#include "tests/engine/ai/AnimationTaskSupport.h"
#include "tests/engine/audio/SoundManagerTestSupport.h"

namespace {

// These tests build actions as local objects on sample peds and step them by hand, without a task
// manager. Some check what construction alone does: the kind chosen, the ped's turn, the cry.
// Others step the action and read its kind, the step result, the ped's velocity or the control
// record, which is replaced on each step and so shows the latest one only. An action that has been
// stepped may still hold a sub-task, which the test releases and deletes before the action goes
// out of scope.
constexpr sFixedVector kAhead{0, kFixedOne, 0};

class cAnimationTestCar : public cWheeledVehicle {
public:
    cAnimationTestCar() : cWheeledVehicle(4, 0, 45) {}
    void Render(const cBaseCam&) override {}
};

class AnimationTest : public cAnimationTaskTest {
protected:
    // The kinds the action went through, each once, until it ended (or
    // limit steps).
    std::vector<uint16_t> RunChain(cAnimation& task, cPed& ped, int32_t limit, sTaskResult& last) {
        // Starts with the kind set at construction, as the first step may already change it.
        std::vector<uint16_t> kinds{task.Kind()};
        for (int32_t step = 0; step < limit; ++step) {
            last = Step(task, ped);
            // Compares with the last entry only: a kind that restarts itself adds nothing, while
            // one that came back after another kind would be listed again. Recording comes before
            // the remove check, so a kind entered on the final step is kept.
            if (task.Kind() != kinds.back()) kinds.push_back(task.Kind());
            if (last.remove != 0) break;
        }
        return kinds;
    }
};

// A full turn is 0x10000, so 0x4000 is 90 degrees. The expected quarters are 0 ahead, 1 left, 2
// right and 3 behind, with borders at 45 degrees: 0x1000 (22.5 degrees) is still ahead, 0x2200
// (about 48) is already right. The front flag is a separate half-plane test, so 0x2200 is front
// although its quarter is right, while exactly sideways is not front.
TEST_F(AnimationTest, TheFacingQuarterSplitsTheTurnAroundThePedsAxis) {
    // The ped faces +y (heading 0); heading 0x4000 points along +x.
    const struct {
        int16_t heading;
        bool front;
        int32_t quarter;
        int32_t altQuarter;  // against the right axis (+x)
    } cases[] = {
        {0, true, 0, 1},
        {0x1000, true, 0, 1},
        {0x2200, true, 2, 0},
        {0x4000, false, 2, 0},
        {-0x4000, false, 1, 3},
        {0x7000, false, 3, 2},
        {-0x8000, false, 3, 2},
    };
    cAnimationTestPed& ped = MakePed();
    ped.SetHeading(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heading);
        bool front = false;
        int32_t quarter = -1;
        cAnimation::GetFacingQuarter(c.heading, ped, front, quarter, false);
        EXPECT_EQ(front, c.front);
        EXPECT_EQ(quarter, c.quarter);
        // Measured from the right axis the same headings shift by a quarter turn: 0 now lies to
        // the left (1), 0x4000 is ahead (0) and -0x4000 is behind (3).
        cAnimation::GetFacingQuarter(c.heading, ped, front, quarter, true);
        EXPECT_EQ(quarter, c.altQuarter);
    }
}

// The ped is turned by the smallest amount that brings one of its four sides in line with the
// direction. For the left side the action's heading is -15876, and a quarter turn (16384) added
// gives the ped 508, so its left faces the direction. From behind, 32005 less a half turn (32768)
// gives -763.
TEST_F(AnimationTest, TheDirectionConstructorSquaresThePedUpToTheDirection) {
    const struct {
        const char* name;
        sFixedVector direction;
        int16_t heading;  // the action's heading
        int16_t faced;    // the ped's heading afterwards
    } cases[] = {
        {"ahead", {0, kFixedOne, 0}, 0, 0},
        {"a little right of ahead", {1000, kFixedOne, 0}, 2488, 2488},
        {"left side", {-kFixedOne, 200, 0}, -15876, 508},
        {"behind", {300, -kFixedOne, 0}, 32005, -763},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cAnimationTestPed& ped = MakePed();
        ped.SetHeading(0);
        cAnimation turning(6, &ped, c.direction, 10, 0);
        EXPECT_NEAR(turning.Heading(), c.heading, 16);
        // Read as signed, a heading just left of zero compares as -763 and not as 64773.
        EXPECT_NEAR(static_cast<int16_t>(ped.GetHeading()), c.faced, 16);

        cAnimationTestPed& still = MakePed();
        still.SetHeading(0);
        // With kKeep the action stores the same heading but leaves the ped as it stood.
        cAnimation keeping(6, &still, c.direction, 10, 0, cAnimation::eTurn::kKeep);
        EXPECT_EQ(keeping.Heading(), turning.Heading());
        EXPECT_EQ(still.GetHeading(), 0);
    }
}

// An index is not a kind: index 4 gives kind 2. Indices outside 1 to 11 fall back to kind 6, the
// same as index 1. The sReaction wrapper selects the constructor that does this mapping, and it
// must agree with the static lookup.
TEST_F(AnimationTest, AReactionIndexNamesItsKind) {
    const struct {
        int32_t index;
        uint16_t kind;
    } cases[] = {{1, 6}, {2, 7}, {3, 14}, {4, 2}, {5, 15}, {6, 16}, {7, 23},
                 {8, 24}, {9, 29}, {10, 28}, {11, 30}, {0, 6}, {12, 6}, {-3, 6}};
    cAnimationTestPed& ped = MakePed();
    for (const auto& c : cases) {
        EXPECT_EQ(cAnimation::KindForReaction(c.index), c.kind) << c.index;
        cAnimation task(cAnimation::sReaction{c.index}, &ped, kAhead, 5, 0);
        EXPECT_EQ(task.Kind(), c.kind) << c.index;
    }
}

TEST_F(AnimationTest, AKnockDownRunsItsChainOfKinds) {
    const struct {
        const char* name;
        uint16_t kind;
        std::vector<uint16_t> chain;
    } cases[] = {
        {"knocked down", 6, {6, 2, 5, 1}},
        // A fall backwards gets up and stands a while longer.
        {"fell backwards", 8, {8, 2, 5, 1, 25}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cAnimationTestPed& ped = MakePed();
        cAnimation task(c.kind, &ped, kAhead, 10, 0);
        sTaskResult last;
        // The limit of 300 steps only has to exceed the whole chain. If it ran out first, the
        // remove check below would fail.
        EXPECT_EQ(RunChain(task, ped, 300, last), c.chain);
        EXPECT_EQ(last.remove, 1);
        EXPECT_EQ(last.finished, 1);
        EXPECT_EQ(last.outcome, 1);
        EXPECT_TRUE(task.IsSequenceEnded());
        EXPECT_EQ(mRecord->sequenceEnded, 1);
        EXPECT_EQ(c.kind == 8, task.HasFallFlag());
        EXPECT_EQ(task.BounceCount(), 0) << "nothing to land on";
        // The action is a local, so the sub-task it still holds is taken from it and deleted by
        // hand.
        iAITask::DeleteChain(task.ReleaseSubTask());
    }
}

TEST_F(AnimationTest, ADeadPedStaysDownInKindTwo) {
    cAnimationTestPed& ped = MakePed();
    ped.SetHealth(0);
    // MakePed sets the ped alive, so this confirms that zero health really undid that.
    ASSERT_FALSE(ped.IsAlive());
    cAnimation task(6, &ped, kAhead, 10, 0);
    sTaskResult last;
    EXPECT_EQ(RunChain(task, ped, 300, last), (std::vector<uint16_t>{6, 2}));
    // Here the loop uses up all 300 steps: the action neither moves on from kind 2 nor asks to be
    // removed.
    EXPECT_EQ(last.remove, 0);
    EXPECT_FALSE(task.IsSequenceEnded());
    iAITask::DeleteChain(task.ReleaseSubTask());
}

TEST_F(AnimationTest, InWaterTheFallEndsAfterSurfacing) {
    cAnimationTestPed& ped = MakePed();
    ped.SetInWater(true);
    cAnimation task(6, &ped, kAhead, 10, 0);
    sTaskResult last;
    // Kind 2 in water lasts 20 frames; an alive ped ends after kind 3.
    EXPECT_EQ(RunChain(task, ped, 300, last), (std::vector<uint16_t>{6, 2, 3}));
    // Kinds 5 and 1, which end the chain on land, are not passed through.
    EXPECT_EQ(last.remove, 1);
    iAITask::DeleteChain(task.ReleaseSubTask());
}

TEST_F(AnimationTest, AVehicleUnderAFallenPedThrowsItUpTwiceAtMost) {
    const sFixedVector at{Units(10), Units(10), 0};
    auto* car = new cAnimationTestCar;
    car->SetPosition(at);
    // Half a unit above the car's position, so that the fall comes down on it.
    cAnimationTestPed& ped = MakePed({at.x, at.y, Units(0.5)});
    cAnimation task(6, &ped, kAhead, 10, 0);
    sTaskResult last;
    // Each hard landing lies down again; after the second the ped gets up.
    EXPECT_EQ(RunChain(task, ped, 400, last), (std::vector<uint16_t>{6, 2, 5, 1}));
    EXPECT_EQ(last.remove, 1);
    EXPECT_EQ(task.BounceCount(), 2);
    // The landing is put down to the car, though nothing drove into the ped.
    EXPECT_EQ(ped.GetLastDamagedBy(), car);
    iAITask::DeleteChain(task.ReleaseSubTask());
    car->Delete(true);
}

TEST_F(AnimationTest, KindFourteenCriesOutAtOnce) {
    cFakeVoicesScope sound;
    // Kind 6 is the control: built the same way, it must stay silent. No step is run, so the cry
    // comes from the constructor.
    for (const uint16_t kind : {14, 6}) {
        SCOPED_TRACE(kind);
        cAnimationTestPed& ped = MakePed();
        ASSERT_NE(ped.SoundSlot(), cSoundManager::kNoRecord);
        cAnimation task(kind, &ped, kAhead, 10, 0);
        const bool cries = kind == 14;
        EXPECT_EQ(FindEntitySound(ped.SoundSlot(), 146) != nullptr, cries);
        EXPECT_EQ(FindEntitySound(ped.SoundSlot(), cPedSounds::kPainDefinition) != nullptr, cries);
        // A second cry follows at once, whatever the pause of the first.
        if (cries) {
            // The first cry is stopped, so a pain sound found afterwards can only belong to the
            // second action.
            SoundManager().StopEntitySounds(ped.SoundSlot(), true);
            cAnimation again(kind, &ped, kAhead, 10, 0);
            EXPECT_NE(FindEntitySound(ped.SoundSlot(), cPedSounds::kPainDefinition), nullptr);
        }
    }
}

// Just one step is run, so each velocity holds the launch plus a single frame of braking and
// falling. For kind 17 the forward speed is 10 * kFixedOne + 2048 - 2720, a net loss of 672. Kind
// 15 starts at rest, and braking must leave it at zero rather than push it backwards.
TEST_F(AnimationTest, TheLaunchAndTheMotionMoveThePed) {
    // Strength 10 along +y; the first step brakes the early animation by
    // 2720, and a sinking kind falls by 7888 a frame.
    const struct {
        const char* name;
        uint16_t kind;
        int32_t vy;
        int32_t vz;
    } cases[] = {
        {"launch 0", 8, 10 * kFixedOne - 2720, 0},
        {"launch 7 stands", 15, 0, 0},
        {"launch 4 jumps, pushed along, sinking", 17, 10 * kFixedOne + 2048 - 2720, -7888},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cAnimationTestPed& ped = MakePed();
        ped.SetHeading(0);
        cAnimation task(c.kind, &ped, kAhead, 10, 0);
        Step(task, ped);
        EXPECT_EQ(ped.GetVelocity().x, 0);
        EXPECT_EQ(ped.GetVelocity().y, c.vy);
        EXPECT_EQ(ped.GetVelocity().z, c.vz);
        iAITask::DeleteChain(task.ReleaseSubTask());
    }
}

TEST_F(AnimationTest, EveryStepHoldsThePedInTheAction) {
    cAnimationTestPed& ped = MakePed();
    cAnimation task(8, &ped, kAhead, 10, 0);
    Step(task, ped);
    EXPECT_EQ(mRecord->action, 1);
    // Both bounds at 0 leave no other speed index to choose.
    EXPECT_EQ(mRecord->lowestSpeedIndex, 0);
    EXPECT_EQ(mRecord->highestSpeedIndex, 0);
    EXPECT_EQ(mRecord->pedFlagCompanion, 1);
    EXPECT_EQ(mRecord->collisionRequest[0], 1);
    // Kind 8 faces nowhere; a kind that faces its heading asks to turn.
    EXPECT_EQ(mRecord->headingActive, 0);
    // Because kKeep leaves the ped's own heading alone, the wish to face +x (0x4000) shows up as a
    // request in the record. The checks on the first action come before this step, which replaces
    // mRecord.
    cAnimation facing(25, &ped, {kFixedOne, 0, 0}, 10, 0, cAnimation::eTurn::kKeep);
    Step(facing, ped);
    EXPECT_EQ(mRecord->headingActive, 1);
    EXPECT_EQ(mRecord->requestedHeading, 0x4000);
    EXPECT_EQ(mRecord->lookHeading, mRecord->requestedHeading);
    iAITask::DeleteChain(task.ReleaseSubTask());
    iAITask::DeleteChain(facing.ReleaseSubTask());
}

// A later hit replaces an earlier one. Once the kept entity is deleted the callback answers null;
// it neither holds a dangling pointer nor falls back to the first ped, which still exists.
TEST_F(AnimationTest, TheCollisionCallbackKeepsTheLastHit) {
    cVehicleCollisionCallback callback;
    EXPECT_EQ(callback.GetHit(), nullptr);
    cAnimationTestPed& first = MakePed();
    cAnimationTestPed& second = MakePed();
    callback.OnHit(first);
    callback.OnHit(second);
    EXPECT_EQ(callback.GetHit(), &second);
    second.Delete(true);
    EXPECT_EQ(callback.GetHit(), nullptr);
}

}  // namespace
