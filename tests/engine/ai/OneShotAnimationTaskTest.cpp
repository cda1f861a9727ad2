// The one-shot animation task: which animation each channel plays and when
// the task ends, holding and stopping, attach mode and its scaled motion,
// and the mirrored pose.

#include "engine/ai/OneShotAnimationTask.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ai/TaskManager.h"
#include "engine/core/EntityAttachments.h"
#include "tests/engine/ai/AnimationTaskSupport.h"

namespace {

// The fixture adds nothing of its own: peds, single steps, the count of steps to the end and the
// record a step writes into all come from the base class. Most tests drive a bare task by hand
// with Step or StepsToEnd and own it themselves; only the last one hands the task to a ped and
// runs whole frames.
class OneShotAnimationTaskTest : public cAnimationTaskTest {};

TEST_F(OneShotAnimationTaskTest, EachChannelPlaysItsEntryAndTheTaskEndsWithTheLastOne) {
    // At the pace of a ped updated every frame (8 of 256 of the own speed)
    // the walking body's two frames take 11 steps, the running body's 6 and
    // the legs' and the standing pose's 64, 32 and 32.
    const struct {
        const char* name;
        // Set 1 adds 275 to both animation numbers before they are judged, so 4 becomes 279, while
        // 275 becomes 550 and plays nothing. From 550 up a channel stays silent, as the 600 case
        // shows for set 0.
        int32_t set;
        int32_t animA;
        int32_t animB;
        // The slower channel decides: with 2 on the body and 3 on the legs the body is done after
        // 11 steps, yet the task lasts 64. With both channels silent it still takes one step,
        // because the end is reported through a step's result.
        int32_t steps;
        int32_t upper;  // -1: the channel plays nothing
        int32_t lower;
    } cases[] = {
        {"both channels", 0, 2, 3, 64, 2, 3},
        {"the longer one first", 0, 3, 4, 64, 3, 4},
        {"no second animation", 0, 4, 550, 6, 4, -1},
        {"the second set's sum reaches 550", 1, 4, 275, 6, 279, -1},
        {"the second set", 1, 0, 1, 32, 275, 276},
        {"no first animation", 0, 600, 5, 32, -1, 5},
        {"neither", 0, 550, 550, 1, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cAnimationTestPed& ped = MakePed({}, c.set);
        // Read before the task exists, since a silent channel must leave the model's animation
        // exactly as it was, and the ped's own starting animation is the only thing to compare
        // with.
        const uint16_t upperBefore = ped.UpperModel().Animation();
        const uint16_t lowerBefore = ped.LowerModel().Animation();
        auto* task = new cOneShotAnimationTask(c.animA, c.animB, false);
        ASSERT_NE(task, nullptr);

        sTaskResult last;
        // The limit of 200 lies well above the longest case, 64, so a task that fails to end shows
        // up as a wrong count and not as an endless loop.
        EXPECT_EQ(StepsToEnd(*task, ped, 200, &last), c.steps);
        EXPECT_EQ(last.finished, 1);
        EXPECT_EQ(last.outcome, 1);
        EXPECT_EQ(ped.UpperModel().Animation(), c.upper < 0 ? upperBefore : c.upper);
        EXPECT_EQ(ped.LowerModel().Animation(), c.lower < 0 ? lowerBefore : c.lower);
        // Going by the values, this byte is 1 for a channel that plays something and 0 for a
        // silent one, the reverse of what its name suggests.
        EXPECT_EQ(mRecord->noAnimation[0], c.upper < 0 ? 0 : 1);
        EXPECT_EQ(mRecord->noAnimation[1], c.lower < 0 ? 0 : 1);
        EXPECT_EQ(task->HasStarted(0), c.upper >= 0);
        EXPECT_EQ(task->HasStarted(1), c.lower >= 0);
        // The task was never given to a ped, so the test has to free it, and only after the
        // HasStarted checks have read it.
        iAITask::DeleteChain(task);
    }
}

// Holding keeps the finished animation in place so its final state can be read. The fade is the
// one thing that depends on health: a living ped ends at full fade, a dead one keeps the level it
// had before.
TEST_F(OneShotAnimationTaskTest, APlayedAnimationStopsOnItsLastFrameFadedIn) {
    for (const bool alive : {true, false}) {
        SCOPED_TRACE(alive ? "alive" : "dead");
        cAnimationTestPed& ped = MakePed();
        if (!alive) ped.SetHealth(0);
        const uint8_t fadeBefore = ped.UpperModel().FadeLevel();
        cOneShotAnimationTask task(2, 550, true);
        // StepsToEnd returns one more than its limit when the task never ends, so 21 means still
        // running after 20 steps. Walking needs only 11, which leaves nine steps in which a
        // wrapping animation would have moved off its last frame.
        EXPECT_EQ(StepsToEnd(task, ped, 20), 21) << "held at its end";
        EXPECT_TRUE(ped.UpperModel().IsFinished());
        EXPECT_EQ(ped.UpperModel().FramePosition(), 256) << "the last of two frames, not wrapped";
        EXPECT_EQ(ped.UpperModel().FadeLevel(), alive ? cPedSpriteModel::kFadeFull : fadeBefore);
    }
}

// A stop counts only for a stoppable task, and then it overrides holding: the fourth step, the
// first after the call, ends it. Without that permission the call changes nothing, so the unheld
// task runs its full 11 steps and the held one never ends.
TEST_F(OneShotAnimationTaskTest, AHeldAnimationEndsOnlyWhenAStoppableTaskIsStopped) {
    const struct {
        const char* name;
        bool holdAtEnd;
        bool stoppable;
        int32_t steps;  // 201: never ended
    } cases[] = {
        {"held, not stoppable", true, false, 201},
        {"held, stoppable", true, true, 4},
        {"not held, not stoppable", false, false, 11},
        {"not held, stoppable", false, true, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cAnimationTestPed& ped = MakePed();
        cOneShotAnimationTask task(2, 550, c.holdAtEnd);
        task.SetStoppable(c.stoppable);
        int32_t steps = 0;
        sTaskResult result;
        while (steps < 200 && result.remove == 0) {
            // The stop comes after the third step.
            if (steps == 3) task.StopAnimation();
            result = Step(task, ped);
            ++steps;
        }
        // The loop also leaves at 200 steps without a removal, so that case is mapped to 201 to
        // keep it apart from a task that ends exactly on step 200.
        EXPECT_EQ(result.remove != 0 ? steps : 201, c.steps);
        if (result.remove != 0) {
            EXPECT_EQ(result.outcome, 1);
        }
    }
}

TEST_F(OneShotAnimationTaskTest, AnAttachedPedIsPutBackAtItsOffsetWhenTheTaskGoes) {
    // Deleted with its chain, or reset after being put aside.
    for (const bool deleted : {true, false}) {
        SCOPED_TRACE(deleted ? "deleted" : "reset");
        cAnimationTestPed& carrier = MakePed({Units(4), 0, 0});
        cAnimationTestPed& ped = MakePed();
        const sFixedVector offset{Units(1), Units(2), Units(0.5)};
        ped.AttachTo(carrier, offset, 0);
        auto* task = new cOneShotAnimationTask(2, 3, false);
        ASSERT_NE(task, nullptr);
        // Walking's two frames at the one-shot's pace last 10 frames.
        task->ScaleMotion(ContextOf(ped), {1000, -500, 40});
        ASSERT_TRUE(task->IsAttachMode());
        EXPECT_EQ(task->AttachMotion().x, 100);
        EXPECT_EQ(task->AttachMotion().y, -50);
        EXPECT_EQ(task->AttachMotion().z, 4);

        Step(*task, ped);
        // The offset to return to is saved by the first step, not by the constructor or
        // ScaleMotion, and that same step already adds one share of the motion.
        ASSERT_TRUE(task->HasAttachOffset());
        const sFixedVector moved = EntityAttachments().GetOffset(ped);
        EXPECT_EQ(moved.x, offset.x + 100);
        EXPECT_EQ(moved.y, offset.y - 50);
        EXPECT_EQ(moved.z, offset.z + 4);

        // Someone else moves the ped on the carrier meanwhile.
        EntityAttachments().SetOffset(ped, {Units(7), 0, 0});
        if (deleted) {
            iAITask::DeleteChain(task);
        } else {
            sTaskContext context = ContextOf(ped);
            task->Reset(context);
        }
        const sFixedVector back = EntityAttachments().GetOffset(ped);
        EXPECT_EQ(back.x, offset.x);
        EXPECT_EQ(back.y, offset.y);
        EXPECT_EQ(back.z, offset.z);
        // After a reset the task object still exists and is freed here, once the checks are done,
        // so the offset they saw can only have come from Reset.
        if (!deleted) iAITask::DeleteChain(task);
    }
}

TEST_F(OneShotAnimationTaskTest, TheMotionAddsUpFrameByFrameToTheWholeMoveByTheEnd) {
    cAnimationTestPed& carrier = MakePed({Units(4), 0, 0});
    cAnimationTestPed& ped = MakePed();
    const sFixedVector offset{Units(1), Units(2), Units(-2.5)};
    ped.AttachTo(carrier, offset, 0);
    // Walking's body alone (550 plays nothing on the legs): two frames, 11
    // steps, the last of which ends the task.
    cOneShotAnimationTask task(2, 550, false);
    task.ScaleMotion(ContextOf(ped), {1000, -500, 40});
    for (int32_t step = 1; step <= 3; ++step) Step(task, ped);
    sFixedVector moved = EntityAttachments().GetOffset(ped);
    EXPECT_EQ(moved.x, offset.x + 300);
    EXPECT_EQ(moved.y, offset.y - 150);
    EXPECT_EQ(moved.z, offset.z + 12);
    // Three steps plus these eight make 11, but the motion is shared out over 10. The ending step
    // therefore adds nothing; an eleventh share would carry x to 1100 instead of 1000.
    EXPECT_EQ(StepsToEnd(task, ped, 20), 8);
    // The offset is held by value, so the earlier copy still shows the state after three steps and
    // has to be read again.
    moved = EntityAttachments().GetOffset(ped);
    EXPECT_EQ(moved.x, offset.x + 1000) << "the whole move";
    EXPECT_EQ(moved.y, offset.y - 500);
    EXPECT_EQ(moved.z, offset.z + 40);
}

// ScaleMotion works without a carrier, but a step then finds no offset to save. Deleting the task
// must follow that flag: it may neither move the ped nor attach it to anything.
TEST_F(OneShotAnimationTaskTest, AnUnattachedPedIsLeftWhereItIs) {
    cAnimationTestPed& ped = MakePed({Units(3), 0, 0});
    auto* task = new cOneShotAnimationTask(2, 3, false);
    ASSERT_NE(task, nullptr);
    task->ScaleMotion(ContextOf(ped), {1000, 0, 0});
    Step(*task, ped);
    EXPECT_FALSE(task->HasAttachOffset());
    iAITask::DeleteChain(task);
    EXPECT_EQ(ped.GetPosition().x, Units(3));
    EXPECT_EQ(EntityAttachments().FindPartner(ped), nullptr);
}

TEST_F(OneShotAnimationTaskTest, AnAnimationWithoutFramesOrProgressGivesNoMotion) {
    // A table of its own with an animation that has frames but no speed.
    std::vector<uint8_t> table;
    std::string error;
    // Animation 3 is left out on purpose to serve as the one without frames. For 2, a speed of
    // 1536 at 8 of 256 gives 48 per step; two frames of 256 make 512, which is 10 whole steps, so
    // a motion of 1000 becomes 100 each.
    ASSERT_TRUE(ConvertPedSpriteText("animation 2 layers 1 speed 1536 angle 0 kind 0\n"
                                     "frame\nlayer 21 24 24 0 16 16 16\nframe\nlayer 21 24 24 0 16 16 16\n"
                                     "animation 7 layers 1 speed 0 angle 0 kind 0\n"
                                     "frame\nlayer 21 24 24 0 16 16 16\n"
                                     "animation 8 layers 1 speed -256 angle 0 kind 0\n"
                                     "frame\nlayer 21 24 24 0 16 16 16\n",
                                     table, &error))
        << error;
    PedSpriteAnimations().SetData(table);
    const struct {
        const char* name;
        int32_t animA;
        int16_t x;
    } cases[] = {
        {"walking moves", 2, 100},
        {"no frames", 3, 0},
        {"no speed", 7, 0},
        {"played backwards", 8, 0},
        {"no animation", 550, 0},
    };
    cAnimationTestPed& ped = MakePed();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cOneShotAnimationTask task(c.animA, 550, false);
        task.ScaleMotion(ContextOf(ped), {1000, 1000, 1000});
        // Attach mode is switched on even where the share is zero. A length of zero or below
        // cannot be divided by, so those cases must yield no motion rather than a division by zero
        // or a move in the wrong direction.
        EXPECT_TRUE(task.IsAttachMode());
        EXPECT_EQ(task.AttachMotion().x, c.x);
        EXPECT_EQ(task.AttachMotion().y, c.x);
    }
}

// A step writes these bytes even when nothing is mirrored, so a plain task actively sets the
// mirror to 0.
TEST_F(OneShotAnimationTaskTest, EveryStepWritesTheMirrorAndPedFlagBytes) {
    cAnimationTestPed& ped = MakePed();
    cOneShotAnimationTask task(2, 3, false);
    Step(task, ped);
    EXPECT_EQ(mRecord->mirror[0], 0);
    EXPECT_EQ(mRecord->pedFlagRequest, 0);
    EXPECT_EQ(mRecord->pedFlagCompanion, 1);

    sProcessContext record(3);
    sTaskResult result;
    result.record = &record;
    // SetMirrored acts twice: it marks both channels in the record it is handed at once, and the
    // task remembers it. The local record shows the first effect, the next step's own record the
    // second.
    task.SetMirrored(result);
    EXPECT_EQ(record.mirror[0], 1);
    EXPECT_EQ(record.mirror[1], 1);
    EXPECT_TRUE(task.IsMirrored());
    Step(task, ped);
    EXPECT_EQ(mRecord->mirror[0], 1);
    EXPECT_EQ(mRecord->mirror[1], 1);
    EXPECT_EQ(mRecord->taskRun, 0);
}

TEST_F(OneShotAnimationTaskTest, AGivenOneShotPlaysOnThePedsOwnChannelsMirrored) {
    cAnimationTestPed& ped = MakePed();
    auto* task = new cOneShotAnimationTask(4, 5, true);
    ASSERT_NE(task, nullptr);
    sProcessContext scratch(3);
    sTaskResult result;
    // The scratch record only gives SetMirrored somewhere to write and is not looked at again.
    // What reaches the ped's models is the setting kept in the task.
    result.record = &scratch;
    task->SetMirrored(result);
    // From here on the test no longer frees the task. Three frames are fewer than the six that
    // running needs, so both channels are still playing when they are checked.
    ASSERT_TRUE(ped.GiveTask(task, cTaskManager::kOverrideSlot, true));
    for (int32_t frame = 0; frame < 3; ++frame) RunFrame();
    EXPECT_EQ(ped.UpperModel().Animation(), 4);
    EXPECT_EQ(ped.LowerModel().Animation(), 5);
    // The ped's parts follow what the task plays.
    EXPECT_EQ(ped.UpperSprite().animation, 4);
    EXPECT_EQ(ped.LowerSprite().animation, 5);
    EXPECT_TRUE(ped.UpperModel().IsMirrored());
    EXPECT_TRUE(ped.LowerModel().IsMirrored());
}

}  // namespace
