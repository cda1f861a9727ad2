// Crouching and fighting from cover: the crouch's requests, the phases of
// crouching and firing by the 90-frame switch, a reset and the sync byte,
// and the queue of peds behind one cover in which only the front one steps
// out and fires.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "engine/ai/Crouch.h"
#include "engine/ai/FindCover.h"
#include "engine/ai/Idle.h"
#include "engine/ai/TargetHarness.h"
#include "engine/ai/TaskManager.h"
#include "engine/ai/StandStillAndFire.h"
#include "engine/core/FrameCounters.h"
#include "engine/peds/AITarget.h"
#include "tests/engine/ai/CoverFixture.h"

namespace {

// The tests run their tasks by hand through Step or StepWithSync, so a ped stands still unless the
// test moves it; what a task asks for is read from the process record. Only the tests that hand
// the task to the ped let it run through the ped itself.
class CrouchTest : public CoverTest {
protected:
    void SetUp() override {
        CoverTest::SetUp();
        // A known start lets the tests name exact frames: a phase begun at 1000 still holds at
        // 1089 and changes at 1090.
        SetFrameCounter(1000);
    }

    // Builds the step's context itself in order to set the sync byte, with the task as its own
    // root. The returned result still points at the caller's record, so that record must outlive
    // it.
    static sTaskResult StepWithSync(iAITask& task, cPed& ped, sProcessContext& record, uint8_t sync) {
        sTaskContext context;
        context.ped = &ped;
        context.task = &task;
        context.root = &task;
        // The crouch-and-fire and queue tasks built with true as their last argument take the sync
        // byte from this value; 0 asks for hiding and 1 for firing.
        context.values[1] = sync;
        sTaskResult result;
        result.record = &record;
        task.Process(context, result);
        return result;
    }
    // Type tags are compared by address. With no sub task this gives null, so a comparison fails
    // in the test instead of crashing it.
    static const sTaskTypeTag* SubTag(const iAITask& task) {
        return task.SubTask() != nullptr ? task.SubTask()->GetTypeTag() : nullptr;
    }
    // The cover task has a queue below it only once it is in cover, so the tag is checked before
    // the cast. Callers must expect null until then.
    static const cCoverFireQueue* QueueOf(const cFindCover& cover) {
        const iAITask* sub = cover.SubTask();
        return sub != nullptr && sub->GetTypeTag() == &cCoverFireQueue::kTypeTag
                   ? static_cast<const cCoverFireQueue*>(sub)
                   : nullptr;
    }
};

TEST_F(CrouchTest, TheCrouchKeepsThePedDownTurnedAndStillAndNeverEnds) {
    cTaskPed& ped = PedAt({0, 0, 0});
    cCrouch crouch(-1234);
    EXPECT_EQ(crouch.Options(), 0x1000041Bu);
    // Each step gets a fresh record, so the crouch has to repeat its requests every frame. The
    // move wish and the lowest speed start at 1 to show that the crouch clears them, not that they
    // were zero already.
    for (int i = 0; i < 3; ++i) {
        sProcessContext record(3);
        record.wantsToMove = 1;
        record.lowestSpeedIndex = 1;
        const sTaskResult result = Step(crouch, &ped, record);
        EXPECT_EQ(result.finished, 0);
        EXPECT_EQ(record.crouch, 1);
        EXPECT_EQ(record.requestedHeading, -1234);
        EXPECT_EQ(record.headingActive, 1);
        EXPECT_EQ(record.lowestSpeedIndex, 0);
        EXPECT_EQ(record.highestSpeedIndex, 0);
        EXPECT_EQ(record.wantsToMove, 0);
    }
}

TEST_F(CrouchTest, APedGivenTheCrouchIsCrouchedOnItsOwnFrameUntilTheTaskGoes) {
    cTaskPed& ped = PedAt({0, 0, 0});
    ASSERT_FALSE(ped.PedFlags() & cPed::kFlagCrouched);
    ASSERT_TRUE(ped.GiveTask(new cCrouch(0), cTaskManager::kPrimarySlot, true));
    ped.Process();
    EXPECT_TRUE(ped.PedFlags() & cPed::kFlagCrouched);
    ASSERT_TRUE(ped.GiveTask(new cIdle(cIdle::sHeading{0}), cTaskManager::kPrimarySlot, true));
    // Two frames pass between giving the next task and the check, where a single one was enough
    // for the crouch to set the flag.
    ped.Process();
    ped.Process();
    EXPECT_FALSE(ped.PedFlags() & cPed::kFlagCrouched);
}

TEST_F(CrouchTest, CrouchAndFireChangesPhaseEvery90FramesAndAtTheStepAfterAReset) {
    cTaskPed& ped = PedAt({0, 0, 0});
    sAITarget threat;
    threat.SetPosition(Units(10), 0, 0);
    // The last argument is false, so the frame counter decides the phase. The first step, at frame
    // 1000, starts with firing.
    cCrouchAndFire task(4000, &threat, kTaskOptionsCommon, false);
    sProcessContext record(3);
    Step(task, &ped, record);
    EXPECT_TRUE(task.IsFiring());
    EXPECT_EQ(SubTag(task), &cStandStillAndFire::kTypeTag);
    EXPECT_EQ(record.wantsToMove, 0);

    // The edge of the switch: 1089 - 1000 = 89 frames keeps the phase, and 1090 - 1000 = 90
    // changes it.
    SetFrameCounter(1089);
    Step(task, &ped, record);
    EXPECT_TRUE(task.IsFiring()) << "89 frames on";
    SetFrameCounter(1090);
    Step(task, &ped, record);
    EXPECT_FALSE(task.IsFiring());
    ASSERT_EQ(SubTag(task), &cCrouch::kTypeTag);
    EXPECT_EQ(static_cast<const cCrouch*>(task.SubTask())->Heading(), 4000);

    sTaskContext context;
    task.Reset(context);
    // Frame 1100 is only 10 frames after the change at 1090, so the timer cannot explain the next
    // change; only the reset can.
    SetFrameCounter(1100);
    const sTaskResult result = Step(task, &ped, record);
    EXPECT_EQ(result.finished, 0);
    EXPECT_TRUE(task.IsFiring());
    EXPECT_EQ(SubTag(task), &cStandStillAndFire::kTypeTag);
    // A second step at the same frame must not change the phase again. A reset that was not used
    // up by the first step would send the ped back to crouching here.
    Step(task, &ped, record);
    EXPECT_TRUE(task.IsFiring()) << "one reset, one change";
}

TEST_F(CrouchTest, WithSyncThePhaseFollowsTheSyncByte) {
    cTaskPed& ped = PedAt({0, 0, 0});
    sAITarget threat;
    threat.SetPosition(Units(10), 0, 0);
    cCrouchAndFire task(0, &threat, kTaskOptionsCommon, true);
    sProcessContext record(3);
    // With the byte clear the very first step crouches, where the task without sync begins by
    // firing.
    StepWithSync(task, ped, record, 0);
    EXPECT_FALSE(task.IsFiring());
    EXPECT_EQ(SubTag(task), &cCrouch::kTypeTag);
    // The 90-frame switch does not override the byte.
    SetFrameCounter(1200);
    StepWithSync(task, ped, record, 0);
    StepWithSync(task, ped, record, 0);
    EXPECT_FALSE(task.IsFiring());
    StepWithSync(task, ped, record, 1);
    EXPECT_TRUE(task.IsFiring());
    EXPECT_EQ(SubTag(task), &cStandStillAndFire::kTypeTag);
}

// Three peds take the three first slots of the building's cover; the one at
// the front hides, steps out round the corner and fires, while the others
// wait in their queue places and move up once the front place is free.
TEST_F(CrouchTest, OfThreePedsAtOneCoverOnlyTheFrontOneStepsOutAndTheOthersMoveUp) {
    // The node is kept to read its reservations: Reserved gives one bit for each slot, with slot 0
    // as the lowest bit.
    const AINodeRef node = MakeBuildingCover();
    sAITarget threat;
    threat.SetPosition(ThreatAround());
    std::array<cTaskPed*, 3> peds{};
    std::array<cFindCover*, 3> covers{};
    for (uint8_t i = 0; i < 3; ++i) {
        // Each ped stands on the slot of its own number, which fixes who is in front: ped 0 at the
        // corner, then 1 and 2 behind it.
        peds[i] = &PedAt(SlotPosition(i));
        covers[i] = new cFindCover(&threat, nullptr, kTaskOptionsCommon, cFindCover::kModeNormal, 0);
    }
    std::array<sProcessContext*, 3> last{};
    std::array<sProcessContext, 3> records{sProcessContext(3), sProcessContext(3), sProcessContext(3)};
    // Steps the peds from front to back, so a slot given up by one can be taken by the next in the
    // same round. Fresh records keep an aim or a walk of an earlier round from passing as a new
    // one, and a deleted cover task is skipped by its null pointer.
    const auto stepAll = [&] {
        for (uint8_t i = 0; i < 3; ++i) {
            if (covers[i] == nullptr) continue;
            records[i] = sProcessContext(3);
            last[i] = &records[i];
            Step(*covers[i], peds[i], records[i]);
        }
    };
    // The peds already stand at their slots, so six rounds are enough to choose the cover, arrive
    // and start the queue.
    for (int frame = 0; frame < 6; ++frame) stepAll();
    for (uint8_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(covers[i]->State(), cFindCover::kStateInCover);
        EXPECT_EQ(covers[i]->CoverSlot(), i);
        ASSERT_NE(QueueOf(*covers[i]), nullptr);
    }
    EXPECT_EQ(Reserved(node), 0b111);
    EXPECT_EQ(QueueOf(*covers[0])->Stage(), cCoverFireQueue::kStageHiding);
    EXPECT_EQ(QueueOf(*covers[1])->Stage(), cCoverFireQueue::kStageQueueing);
    EXPECT_EQ(QueueOf(*covers[2])->Stage(), cCoverFireQueue::kStageQueueing);

    // After the 90-frame switch the front one walks out to the node round
    // the corner; there it fires.
    SetFrameCounter(FrameCounter() + 90);
    stepAll();
    EXPECT_EQ(QueueOf(*covers[0])->Stage(), cCoverFireQueue::kStageSteppingOut);
    // Stepping the task only asks for the walk, so the test puts the ped at its goal. Two rounds
    // then take it from arriving to firing, with the aim in its record.
    peds[0]->SetPosition(covers[0]->CoverNodePosition());
    stepAll();
    stepAll();
    EXPECT_EQ(QueueOf(*covers[0])->Stage(), cCoverFireQueue::kStageFiring);
    EXPECT_EQ(last[0]->aimTarget, &threat);
    for (uint8_t i = 1; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(QueueOf(*covers[i])->Stage(), cCoverFireQueue::kStageQueueing);
        EXPECT_EQ(last[i]->aimTarget, nullptr);
        EXPECT_EQ(covers[i]->CoverSlot(), i);
    }

    // The front one goes: each of the others moves up one place.
    iAITask::DeleteChain(covers[0]);
    covers[0] = nullptr;
    EXPECT_EQ(Reserved(node), 0b110);
    // One round moves both. Ped 1 goes from slot 1 to slot 0, which turns 0b110 into 0b101; ped 2,
    // stepped after it, takes the freed slot 1 and leaves 0b011.
    stepAll();
    EXPECT_EQ(covers[1]->CoverSlot(), 0);
    EXPECT_EQ(covers[2]->CoverSlot(), 1);
    EXPECT_EQ(Reserved(node), 0b011);
    // The slots changed in the round before; the stages and the walk are looked at after one more.
    stepAll();
    EXPECT_EQ(QueueOf(*covers[1])->Stage(), cCoverFireQueue::kStageHiding);
    EXPECT_EQ(QueueOf(*covers[2])->Stage(), cCoverFireQueue::kStageQueueing);
    // Waiting behind the new front one, the last ped walks up to its new
    // place, the next slot towards the corner.
    const iAITask* walk = QueueOf(*covers[2])->SubTask();
    ASSERT_NE(walk, nullptr);
    ASSERT_EQ(walk->GetTypeTag(), &cTargetHarness::kTypeTag);
    const sFixedVector place = static_cast<const cTargetHarness*>(walk)->Target().GetPosition();
    EXPECT_EQ(place.x, SlotPosition(1).x);
    EXPECT_EQ(place.y, SlotPosition(1).y);
    stepAll();
    // Heading 0 is north and half a turn is 32768, so south can come out with either sign in 16
    // bits. That is why the check below takes the absolute value and allows a few units.
    EXPECT_EQ(last[2]->walk, 1);
    // South, towards the corner.
    EXPECT_GE(std::abs(int32_t{last[2]->requestedHeading}), 32760);
    iAITask::DeleteChain(covers[1]);
    iAITask::DeleteChain(covers[2]);
    EXPECT_EQ(Reserved(node), 0);
}

// The player's queue follows the sync byte: hiding while it is clear, out
// and firing while it is set, and the walk out is never cut short.
TEST_F(CrouchTest, WithSyncTheQueuesStagesFollowTheSyncByte) {
    MakeBuildingCover();
    sAITarget threat;
    threat.SetPosition(ThreatAround());
    cTaskPed& ped = PedAt(SlotPosition(0));
    auto* cover = new cFindCover(&threat, nullptr, kTaskOptionsCommon, cFindCover::kModeNormal, 0);
    sProcessContext record(3);
    // One step is enough for the cover task to choose and reserve its place. It has not arrived
    // yet, so it has no queue of its own beside the one the test builds.
    Step(*cover, &ped, record);
    ASSERT_EQ(cover->State(), cFindCover::kStateGoToCover);
    {
        // The queue keeps a pointer to the cover task, so it lives in an inner block and is gone
        // before that task is deleted.
        cCoverFireQueue queue(&threat, cover, true);
        const auto step = [&](uint8_t sync) {
            record = sProcessContext(3);
            EXPECT_EQ(StepWithSync(queue, ped, record, sync).finished, 0);
        };
        step(0);
        // 200 frames is well past the 90 of the timed switch, so a queue that still listened to
        // the timer would step out here.
        SetFrameCounter(FrameCounter() + 200);
        step(0);
        EXPECT_EQ(queue.Stage(), cCoverFireQueue::kStageHiding) << "the 90-frame switch gives way to the byte";
        step(1);
        EXPECT_EQ(queue.Stage(), cCoverFireQueue::kStageSteppingOut);
        // The byte is cleared while the ped is still on its way. The stage must hold until the ped
        // arrives, even with the timer long past.
        step(0);
        SetFrameCounter(FrameCounter() + 200);
        step(0);
        EXPECT_EQ(queue.Stage(), cCoverFireQueue::kStageSteppingOut) << "the walk out runs its course";
        ped.SetPosition(cover->CoverNodePosition());
        step(1);
        EXPECT_EQ(queue.Stage(), cCoverFireQueue::kStageFiring);
        SetFrameCounter(FrameCounter() + 200);
        step(1);
        EXPECT_EQ(queue.Stage(), cCoverFireQueue::kStageFiring);
        EXPECT_EQ(record.aimTarget, &threat);
        // At the node the clear byte works at once: a single step drops the aim and gives the ped
        // a walk back to its place.
        step(0);
        EXPECT_EQ(queue.Stage(), cCoverFireQueue::kStageHiding);
        EXPECT_EQ(record.aimTarget, nullptr);
        EXPECT_EQ(SubTag(queue), &cTargetHarness::kTypeTag);
    }
    iAITask::DeleteChain(cover);
}

TEST_F(CrouchTest, ACoverThatBecomesUnusableEndsTheQueueNotSucceeded) {
    const AINodeRef node = MakeBuildingCover();
    sAITarget threat;
    threat.SetPosition(ThreatAround());
    cTaskPed& ped = PedAt(SlotPosition(0));
    auto* cover = new cFindCover(&threat, nullptr, kTaskOptionsCommon, cFindCover::kModeNormal, 0);
    sProcessContext record(3);
    Step(*cover, &ped, record);
    ASSERT_EQ(cover->State(), cFindCover::kStateGoToCover);
    {
        cCoverFireQueue queue(&threat, cover, false);
        // 1051 is 0x41B, the same as the crouch's 0x1000041B without its highest bit.
        EXPECT_EQ(queue.Options(), 1051u);
        EXPECT_EQ(queue.Stage(), cCoverFireQueue::kStageHiding);
        EXPECT_EQ(Step(queue, &ped, record).finished, 0);
        // The threat comes round to the ped's side of the wall.
        threat.SetPosition(mWallX + World(12), mPavementSouthY, 0);
        // Moving the threat past the wall takes away the protection of the slot. The queue ends at
        // its next step and reports outcome 0, so the task above can tell this from a normal end.
        const sTaskResult result = Step(queue, &ped, record);
        EXPECT_EQ(result.finished, 1);
        EXPECT_EQ(result.outcome, 0);
        EXPECT_EQ(result.remove, 1);
    }
    // The queue only uses the slot and does not own it: the bit stays set after the queue is gone
    // and clears when the cover task is deleted.
    EXPECT_EQ(Reserved(node), 0b1) << "the cover task lets go of the slot itself";
    iAITask::DeleteChain(cover);
    EXPECT_EQ(Reserved(node), 0);
}

// The queue keeps pointers to its threat and to the cover task above it:
// when a compaction moves them, it follows (stale pointers would read freed
// heap).
TEST_F(CrouchTest, ACompactionThatMovesTheCoverTaskKeepsTheQueueOnIt) {
    const AINodeRef node = MakeBuildingCover();
    cTaskPed& ped = PedAt(SlotPosition(0));
    ped.PinForScript();
    // Allocated before the other tasks, so deleting it later leaves a hole in the pool below them
    // and gives the compaction something to close.
    auto* gap = new cIdle();
    auto* harness = new cTargetHarness();
    ASSERT_NE(harness, nullptr);
    harness->Target().SetPosition(ThreatAround());
    // The threat is the target inside the harness, so the cover task points into another pooled
    // task that moves as well.
    auto* cover = new cFindCover(&harness->Target(), nullptr, kTaskOptionsCommon, cFindCover::kModeNormal, 0);
    ASSERT_NE(cover, nullptr);
    harness->AttachSubTask(cover);
    ASSERT_TRUE(ped.GiveTask(harness, cTaskManager::kPrimarySlot, true));
    for (int frame = 0; frame < 6; ++frame) {
        sProcessContext record(3);
        ped.RunTasks(record);
    }
    ASSERT_NE(QueueOf(*cover), nullptr);
    delete gap;

    AITaskPool().CompactAndRelocate(0);
    // After the compaction the old harness and cover pointers are stale and serve only for
    // comparison. The tasks are found again from the ped's slot downwards.
    auto* moved = static_cast<cTargetHarness*>(ped.Tasks().RunningRoot(cTaskManager::kPrimarySlot));
    ASSERT_NE(moved, harness);
    const auto* movedCover = static_cast<const cFindCover*>(moved->SubTask());
    ASSERT_NE(movedCover, cover);
    const cCoverFireQueue* queue = QueueOf(*movedCover);
    ASSERT_NE(queue, nullptr);
    // Three links have to follow the move: from the queue to the cover task, and from both of them
    // to the target inside the moved harness.
    EXPECT_EQ(queue->Cover(), movedCover);
    EXPECT_EQ(queue->Target(), &moved->Target());
    EXPECT_EQ(movedCover->Threat(), &moved->Target());
    // One more frame shows that the moved tasks still run: the same queue goes on, not a new one,
    // and the slot is still reserved once.
    sProcessContext next(3);
    ped.RunTasks(next);
    EXPECT_EQ(QueueOf(*movedCover), queue);
    EXPECT_EQ(Reserved(node), 0b1);
    EXPECT_TRUE(AITaskPool().CheckHeap());
}

}  // namespace
