// Using an object: the use animation once, then idling for the time, or
// only standing.

#include <gtest/gtest.h>

#include "engine/ai/Idle.h"
#include "engine/ai/OneShotAnimationTask.h"
#include "engine/ai/UseObjectTask.h"
#include "tests/engine/ai/AnimationTaskSupport.h"

namespace {

// Steps a cUseObjectTask on a test ped and checks when it finishes, which sub-task it then holds
// and what it asks of the ped's movement. The first test runs a table of modes and durations on
// one shared ped, deleting each task before the next starts. The second follows single steps
// through a held heading and a reset.
class UseObjectTaskTest : public cAnimationTaskTest {};

TEST_F(UseObjectTaskTest, TheModeAndTheDurationDecideWhenTheUseEnds) {
    // The sample set's running pair (entry 4 on the body alone) plays for a
    // few steps; the use starts it in its first step.
    cAnimationTestPed& ped = MakePed();
    auto* alone = new cOneShotAnimationTask(4, 550, false);
    const int32_t animationSteps = StepsToEnd(*alone, ped, 500);
    iAITask::DeleteChain(alone);
    // Keeps the animation shorter than the 150 and 300 frame durations below, so an end by
    // animation can't be confused with an end by time.
    ASSERT_LT(animationSteps, 100);

    struct sCase {
        const char* name;
        uint8_t mode;
        uint32_t duration;
        int32_t endsAfter;  // 0: never within the steps run
        const sTaskTypeTag* subAtEnd;
    };
    // If the animation took 12 steps, both mode 1 rows would end at step 13, the 300 making no
    // difference.
    const sCase cases[] = {
        {"mode 1 without a duration", 1, 0, 1 + animationSteps, nullptr},
        {"mode 1 with a longer duration", 1, 300, 1 + animationSteps, nullptr},
        {"mode 3 for 150 frames", 3, 150, 150, &cIdle::kTypeTag},
        {"mode 2 for 150 frames", 2, 150, 150, &cIdle::kTypeTag},
        {"mode 2 without a duration", 2, 0, 0, &cIdle::kTypeTag},
        {"mode 0 without a duration", 0, 0, 0, nullptr},
        {"mode 5 for 90 frames", 5, 90, 90, nullptr},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* use = new cUseObjectTask(4, 550, c.mode, c.duration);
        ASSERT_NE(use, nullptr);
        EXPECT_EQ(use->Options(), cUseObjectTask::kUseOptions);
        sTaskResult last;
        const int32_t steps = StepsToEnd(*use, ped, 1000, &last);
        // A task still running after the limit of 1000 steps is reported as 1001.
        EXPECT_EQ(steps, c.endsAfter == 0 ? 1001 : c.endsAfter);
        if (c.endsAfter != 0) {
            EXPECT_EQ(last.outcome, 1);
        }
        // The sub-task outlives the last step, so it can be inspected until DeleteChain below.
        const iAITask* sub = use->SubTask();
        EXPECT_EQ(sub != nullptr ? sub->GetTypeTag() : nullptr, c.subAtEnd);
        if (sub != nullptr) {
            EXPECT_EQ(static_cast<const cIdle*>(sub)->Kind(), cIdle::kRandomWithPauses);
        }
        EXPECT_EQ(mRecord->highestSpeedIndex, 0);
        EXPECT_EQ(mRecord->wantsToMove, 0);
        iAITask::DeleteChain(use);
    }
    delete &ped;
}

TEST_F(UseObjectTaskTest, AHeldHeadingIsAskedForAndAResetStartsTheAnimationAgain) {
    cAnimationTestPed& ped = MakePed();
    cUseObjectTask use(4, 550, 2, 0);
    use.SetHeading(7000);
    Step(use, ped);
    EXPECT_EQ(mRecord->requestedHeading, 7000);
    EXPECT_EQ(mRecord->headingActive, 1);
    EXPECT_EQ(use.Phase(), cUseObjectTask::kPhaseAnimation);
    ASSERT_NE(use.SubTask(), nullptr);
    EXPECT_EQ(use.SubTask()->GetTypeTag(), &cOneShotAnimationTask::kTypeTag);

    sTaskContext context = ContextOf(ped);
    use.DeleteSubTasks();
    use.Reset(context);
    EXPECT_EQ(use.Phase(), cUseObjectTask::kPhaseNotStarted);
    Step(use, ped);
    EXPECT_EQ(use.Phase(), cUseObjectTask::kPhaseAnimation);
    // The use itself is on the stack, so only its sub-tasks are deleted by hand, while the ped
    // still exists.
    use.DeleteSubTasks();
    delete &ped;
}

}  // namespace
