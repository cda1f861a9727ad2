// Finding cover on the dynamic nodes: the cover test by mode and widening,
// the search radius, the slot reservation on every way in and out, and the
// task that the ped hides or fires with once it is there.

#include <gtest/gtest.h>

#include "engine/ai/Crouch.h"
#include "engine/ai/FindCover.h"
#include "engine/peds/AITarget.h"
#include "tests/engine/ai/CoverFixture.h"

namespace {

// Drives cFindCover by hand, one step at a time, against a single cover that the fixture builds,
// with a threat and one or two peds placed around it. Static checks of the cover test and the
// search come first, then the life of a reservation: taken while searching, moved between slots
// and given back on the ways out. The node's reservations are read as a bit mask in which bit n is
// slot n, so 0b10 means that only slot 1 is held. A task must be stepped to kStateGoToCover before
// it holds a slot, and tasks from NewTask must be deleted by the test.
class FindCoverTest : public CoverTest {
protected:
    // Steps until the task reports the state or 8 steps went by.
    static void StepUntil(cFindCover& task, cPed& ped, uint8_t state) {
        // A task already in the wanted state gets no step at all. Running out of steps is silent,
        // so a test that needs the state has to check it, or something that follows from it,
        // afterwards.
        for (int i = 0; i < 8 && task.State() != state; ++i) {
            // Each step gets its own record, so nothing written by one step leaks into the next.
            sProcessContext record(3);
            Step(task, &ped, record);
        }
    }
    // The caller owns the task and ends it with DeleteChain or delete. The threat goes in by
    // address and a test moves it later, expecting the task to notice, so it must outlive the
    // task.
    cFindCover* NewTask(const sAITarget& threat, uint32_t options = kTaskOptionsCommon,
                        uint8_t mode = cFindCover::kModeNormal) {
        return new cFindCover(&threat, nullptr, options, mode, 0);
    }
};

TEST_F(FindCoverTest, TheCoverTestByModeRangeHeightAndDamage) {
    struct sCase {
        const char* name;
        // The ped's side lies east of the wall: a negative offset puts the building between the
        // two, a positive one leaves the threat on the ped's side.
        int32_t dx;  // the threat from the wall
        int32_t dy;  // from the pavement south of the block
        int32_t height;
        bool entity;
        bool damaged;
        // Fixed-point factor on the cover range; the same 44 units fail at kFixedOne and pass at
        // 5120.
        int32_t scale;
        // The expected answers of the three modes for the same node and threat.
        bool normal, facing, any;
    };
    const int32_t low = kFixedOne * 4 / 5;
    const int32_t tall = 10 * kFixedOne;
    // The modes grow more lenient from left to right. Any passes every row; facing refuses only a
    // threat on the ped's side and a node without an entity; normal also refuses distance, the
    // second direction of tall cover and bad damage.
    const sCase cases[] = {
        {"round the corner", -World(12), 0, tall, true, false, kFixedOne, true, true, true},
        {"on the ped's side of the wall", World(12), 0, tall, true, false, kFixedOne, false, false, true},
        {"beyond the cover range", -World(44), 0, tall, true, false, kFixedOne, false, true, true},
        {"within the range widened on the way", -World(44), 0, tall, true, false, 5120, true, true, true},
        {"behind the second direction of tall cover", -World(12), World(20), tall, true, false, kFixedOne, false,
         true, true},
        {"behind the second direction of low cover", -World(12), World(20), low, true, false, kFixedOne, true, true,
         true},
        {"badly damaged cover", -World(12), 0, tall, true, true, kFixedOne, false, true, true},
        {"a node without an entity", -World(12), 0, tall, false, false, kFixedOne, false, false, true},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Height and entity are given when the cover is made, so each row builds its own.
        const AINodeRef node = MakeCover(c.height, c.entity);
        // The row without an entity may leave no building to damage.
        if (mBuilding != nullptr) mBuilding->badlyDamaged = c.damaged;
        sAITarget threat;
        threat.SetPosition(mWallX + c.dx, mPavementSouthY + c.dy, 0);
        EXPECT_EQ(cFindCover::PassesCoverTest(node, 1, threat, c.scale, cFindCover::kModeNormal), c.normal);
        EXPECT_EQ(cFindCover::PassesCoverTest(node, 1, threat, c.scale, cFindCover::kModeFacing), c.facing);
        EXPECT_EQ(cFindCover::PassesCoverTest(node, 1, threat, c.scale, cFindCover::kModeAny), c.any);
    }
}

TEST_F(FindCoverTest, TheShortRadiusFindsOnlyCoverBesideThePedAndTheLongOneReaches64) {
    struct sCase {
        const char* name;
        int32_t east;  // the ped from slot 0
        bool shortFinds, longFinds;
    };
    // The rows bracket the two limits rather than sit on them: the short radius falls between 2
    // and 10 units from slot 0, the long one between 10 and 70.
    const sCase cases[] = {
        {"beside the slot", World(2), true, true},
        {"across the street", World(10), false, true},
        {"two blocks away", World(70), false, false},
    };
    // One cover serves all rows, which works only because a search reserves nothing; the check
    // after the loop confirms it.
    const AINodeRef node = MakeBuildingCover();
    sAITarget threat;
    threat.SetPosition(ThreatAround());
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        const sFixedVector slot = SlotPosition(0);
        cTaskPed& ped = PedAt({slot.x + c.east, slot.y, 0});
        EXPECT_EQ(cFindCover::HasCoverNear(threat, ped, nullptr, cFindCover::kModeNormal, false), c.shortFinds);
        EXPECT_EQ(cFindCover::HasCoverNear(threat, ped, nullptr, cFindCover::kModeNormal, true), c.longFinds);
        // Only the filter's cover counts.
        cCoverEntity other(kFixedOne);
        // This entity carries no node, so the filter must turn down the building's cover even for
        // the ped right beside it.
        EXPECT_FALSE(cFindCover::HasCoverNear(threat, ped, &other, cFindCover::kModeNormal, true));
        EXPECT_EQ(cFindCover::HasCoverNear(threat, ped, mBuilding, cFindCover::kModeNormal, true), c.longFinds);
    }
    EXPECT_EQ(Reserved(node), 0) << "the search stores nothing";
}

TEST_F(FindCoverTest, APedWithoutCoverInReachEndsFailed) {
    MakeBuildingCover();
    sAITarget threat;
    threat.SetPosition(ThreatAround());
    // Thirty units is within the long reach of 64 but well past the short one, so the failure also
    // shows that a task with these options does not search the long way.
    cTaskPed& ped = PedAt({mWallX + World(30), mWallSouthY, 0});
    cFindCover task(&threat, nullptr, kTaskOptionsCommon, cFindCover::kModeNormal, 0);
    sProcessContext record(3);
    // Failure takes two steps: the first only changes the state, the second reports the end with
    // outcome 0 and asks for removal.
    EXPECT_EQ(Step(task, &ped, record).finished, 0);
    EXPECT_EQ(task.State(), cFindCover::kStateFailed);
    const sTaskResult result = Step(task, &ped, record);
    EXPECT_EQ(result.finished, 1);
    EXPECT_EQ(result.outcome, 0);
    EXPECT_EQ(result.remove, 1);
    EXPECT_FALSE(ped.IsInCover());
}

TEST_F(FindCoverTest, TwoPedsNeverHoldTheSameSlot) {
    const AINodeRef node = MakeBuildingCover();
    sAITarget threat;
    threat.SetPosition(ThreatAround());
    const sFixedVector slot = SlotPosition(0);
    // Either ped alone would take slot 0, so the second one's slot 1 comes from the first one's
    // reservation.
    cTaskPed& first = PedAt({slot.x + World(1), slot.y, 0});
    cTaskPed& second = PedAt({slot.x + World(1), slot.y + World(1), 0});
    cFindCover* a = NewTask(threat);
    cFindCover* b = NewTask(threat);
    // The order matters: the first task has to hold its slot before the second one searches.
    StepUntil(*a, first, cFindCover::kStateGoToCover);
    StepUntil(*b, second, cFindCover::kStateGoToCover);
    EXPECT_EQ(a->CoverNode(), node);
    EXPECT_EQ(b->CoverNode(), node);
    EXPECT_EQ(a->CoverSlot(), 0);
    EXPECT_EQ(b->CoverSlot(), 1);
    EXPECT_EQ(Reserved(node), 0b11);
    EXPECT_TRUE(first.IsInCover());
    // Facing the wall, against the side's normal.
    EXPECT_EQ(first.CoverFacing().x, -kFixedOne);
    EXPECT_EQ(a->CoverEntity(), mBuilding);

    // Only the task's own bit may go: 0b11 becomes 0b10 and the second ped keeps slot 1.
    iAITask::DeleteChain(a);
    EXPECT_EQ(Reserved(node), 0b10);
    EXPECT_FALSE(first.IsInCover());
    // The freed slot goes to the next ped that looks for one.
    cFindCover* c = NewTask(threat);
    StepUntil(*c, first, cFindCover::kStateGoToCover);
    EXPECT_EQ(c->CoverSlot(), 0);
    EXPECT_EQ(Reserved(node), 0b11);
    iAITask::DeleteChain(c);
    iAITask::DeleteChain(b);
    EXPECT_EQ(Reserved(node), 0);
}

TEST_F(FindCoverTest, EveryWayOutOfTheCoverFreesTheSlot) {
    enum class eWay { kReset, kAbort, kDeath, kThreatOnThePedsSide, kDestructor, kBuildingGone };
    struct sCase {
        const char* name;
        eWay way;
        // Not read for the destructor row, where no task is left to ask.
        uint8_t state;  // the state after the step that lets go
        uint8_t mode = cFindCover::kModeNormal;
    };
    const sCase cases[] = {
        {"reset", eWay::kReset, cFindCover::kStateSearch},
        {"abort", eWay::kAbort, cFindCover::kStateFailed},
        {"death", eWay::kDeath, cFindCover::kStateFailed},
        {"the threat comes round", eWay::kThreatOnThePedsSide, cFindCover::kStateSearch},
        {"deleted without a last call", eWay::kDestructor, cFindCover::kStateSearch},
        {"the building goes", eWay::kBuildingGone, cFindCover::kStateSearch},
        {"the building goes from any cover", eWay::kBuildingGone, cFindCover::kStateSearch, cFindCover::kModeAny},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        const AINodeRef node = MakeBuildingCover();
        sAITarget threat;
        threat.SetPosition(ThreatAround());
        const sFixedVector slot = SlotPosition(0);
        cTaskPed& ped = PedAt({slot.x + World(1), slot.y, 0});
        cFindCover* task = NewTask(threat, kTaskOptionsCommon, c.mode);
        StepUntil(*task, ped, cFindCover::kStateGoToCover);
        ASSERT_EQ(Reserved(node), 0b1);
        // The context is built here instead of through Step because Reset takes one directly and
        // the abort case has to set its flag.
        sProcessContext record(3);
        sTaskContext context;
        context.ped = &ped;
        context.task = task;
        context.root = task;
        sTaskResult result;
        result.record = &record;
        switch (c.way) {
            case eWay::kReset:
                task->Reset(context);
                break;
            case eWay::kAbort:
                context.abort = 1;
                task->Process(context, result);
                break;
            case eWay::kDeath:
                ped.Kill();
                task->Process(context, result);
                break;
            case eWay::kThreatOnThePedsSide:
                // This is the position that normal mode refuses in the cover test's second row, so
                // the task must drop the slot while still on its way and search again.
                threat.SetPosition(mWallX + World(12), mPavementSouthY, 0);
                task->Process(context, result);
                break;
            case eWay::kDestructor:
                // A plain delete with no Reset or abort before it, so the destructor itself has to
                // free the slot. The null pointer skips the state checks below.
                delete task;
                task = nullptr;
                break;
            // Any mode accepts nodes that never had an entity, so its row shows that losing the
            // entity still ends the hold there.
            case eWay::kBuildingGone:
                delete mBuilding;
                mBuilding = nullptr;
                task->Process(context, result);
                break;
        }
        // The hold is recorded twice, in the node's mask and on the ped, and both have to be
        // cleared.
        EXPECT_EQ(Reserved(node), 0);
        EXPECT_FALSE(ped.IsInCover());
        if (task != nullptr) {
            EXPECT_EQ(task->State(), c.state);
            EXPECT_EQ(task->CoverNode(), kNoNodeRef);
            iAITask::DeleteChain(task);
        }
    }
}

// The vehicle whose nodes carried a cover goes and its slots come back as
// another cover under the same reference: a ped that still holds the old
// one lets go of it without touching the new one's reservations.
TEST_F(FindCoverTest, APedOnACoverThatWentLeavesTheNextCoverOnItsSlotAlone) {
    struct sCase {
        const char* name;
        bool step;  // else the old holder is deleted
        bool entity;
        uint8_t mode;
    };
    const sCase cases[] = {
        {"the old holder steps", true, true, cFindCover::kModeNormal},
        {"the old holder is deleted", false, true, cFindCover::kModeNormal},
        {"any cover without an entity: the old holder steps", true, false, cFindCover::kModeAny},
        {"any cover without an entity: the old holder is deleted", false, false, cFindCover::kModeAny},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        const AINodeRef old = MakeCover(mHeight, c.entity);
        sAITarget threat;
        threat.SetPosition(ThreatAround());
        const sFixedVector slot = SlotPosition(0);
        cTaskPed& first = PedAt({slot.x + World(1), slot.y, 0});
        cTaskPed& second = PedAt({slot.x + World(1), slot.y + World(1), 0});
        cFindCover* a = NewTask(threat, kTaskOptionsCommon, c.mode);
        StepUntil(*a, first, cFindCover::kStateGoToCover);
        ASSERT_EQ(a->CoverSlot(), 0);

        // The first task still holds the old cover here. The equal reference is the point of the
        // test: comparing references alone cannot tell the task that its cover was replaced.
        const AINodeRef node = MakeCover(mHeight, c.entity);
        ASSERT_EQ(node, old) << "the new group takes the same slots";
        EXPECT_EQ(Reserved(node), 0);
        // The old holder must see the loss before it is stepped; a move allowed here would change
        // bits on a cover it never reserved.
        EXPECT_EQ(a->GetCoverSide(), nullptr);
        EXPECT_FALSE(a->IsCoverValid(first));
        EXPECT_FALSE(a->MoveToPreviousSlot());
        cFindCover* b = NewTask(threat, kTaskOptionsCommon, c.mode);
        StepUntil(*b, second, cFindCover::kStateGoToCover);
        // The second ped gets the very slot number the first believes it holds, so a careless
        // release by the first would turn 0b1 into 0.
        ASSERT_EQ(b->CoverSlot(), 0);
        ASSERT_EQ(Reserved(node), 0b1);

        if (c.step) {
            sProcessContext record(3);
            Step(*a, &first, record);
            EXPECT_EQ(a->State(), cFindCover::kStateSearch);
            EXPECT_EQ(Reserved(node), 0b1);
            EXPECT_FALSE(first.IsInCover());
            // Searching again, it takes a free slot of the new cover (any
            // cover also offers the inner side's).
            StepUntil(*a, first, cFindCover::kStateGoToCover);
            ASSERT_EQ(a->State(), cFindCover::kStateGoToCover);
            EXPECT_FALSE(a->Side() == b->Side() && a->CoverSlot() == b->CoverSlot());
            // Only the second ped's bit is checked, since the slot the first one finds depends on
            // the mode.
            EXPECT_EQ(Reserved(node) & 0b1, 0b1);
        }
        // In the rows without a step this is the first time the old holder lets go; in the others
        // it gives back its new slot. Either way the second ped's bit stays.
        iAITask::DeleteChain(a);
        EXPECT_EQ(Reserved(node), 0b1);
        EXPECT_NE(b->GetCoverSide(), nullptr);
        EXPECT_TRUE(second.IsInCover());
        iAITask::DeleteChain(b);
        EXPECT_EQ(Reserved(node), 0);
    }
}

TEST_F(FindCoverTest, MoveToPreviousSlotIsRefusedAtSlotZeroAndBeforeATakenSlot) {
    const AINodeRef node = MakeBuildingCover();
    sAITarget threat;
    threat.SetPosition(ThreatAround());
    const sFixedVector slot = SlotPosition(0);
    // Both peds stand on the same spot, so only the order of stepping decides who gets slot 0.
    cTaskPed& first = PedAt({slot.x + World(1), slot.y, 0});
    cTaskPed& second = PedAt({slot.x + World(1), slot.y, 0});
    cFindCover* a = NewTask(threat);
    cFindCover* b = NewTask(threat);
    StepUntil(*a, first, cFindCover::kStateGoToCover);
    StepUntil(*b, second, cFindCover::kStateGoToCover);
    ASSERT_EQ(a->CoverSlot(), 0);
    ASSERT_EQ(b->CoverSlot(), 1);

    // Two different reasons to refuse: the first ped has no lower slot, the second one's lower
    // slot is taken. A refusal changes neither the slot nor the mask.
    EXPECT_FALSE(a->MoveToPreviousSlot());
    EXPECT_EQ(a->CoverSlot(), 0);
    EXPECT_FALSE(b->MoveToPreviousSlot());
    EXPECT_EQ(b->CoverSlot(), 1);
    EXPECT_EQ(Reserved(node), 0b11);

    iAITask::DeleteChain(a);
    // A move takes the lower bit and gives back the old one, 0b10 to 0b01; a forgotten release
    // would show as 0b11.
    EXPECT_TRUE(b->MoveToPreviousSlot());
    EXPECT_EQ(b->CoverSlot(), 0);
    EXPECT_EQ(Reserved(node), 0b01);
    EXPECT_FALSE(b->MoveToPreviousSlot());
    EXPECT_EQ(Reserved(node), 0b01);
    iAITask::DeleteChain(b);
    // Without a cover held there is nothing to move.
    cFindCover idle(&threat, nullptr, kTaskOptionsCommon, cFindCover::kModeNormal, 0);
    EXPECT_FALSE(idle.MoveToPreviousSlot());
    EXPECT_EQ(Reserved(node), 0);
}

TEST_F(FindCoverTest, AtTheSlotThePedHidesOrFiresByTheCoversHeightAndTheHideBit) {
    struct sCase {
        const char* name;
        int32_t height;
        uint32_t options;
        const sTaskTypeTag* inCover;
        bool coverInRecord;
    };
    // The hide bit outranks the height: the last row has the same tall cover as the first, yet the
    // ped crouches and the record gets no cover.
    const sCase cases[] = {
        {"tall cover", 10 * kFixedOne, kTaskOptionsCommon, &cCoverFireQueue::kTypeTag, true},
        {"low cover", kFixedOne * 4 / 5, kTaskOptionsCommon, &cCrouchAndFire::kTypeTag, true},
        {"only hiding", 10 * kFixedOne, kTaskOptionsCommon | cFindCover::kOptionHideOnly, &cCrouch::kTypeTag, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        const AINodeRef node = MakeCover(c.height);
        sAITarget threat;
        threat.SetPosition(ThreatAround());
        // The ped starts on the slot itself, so there is no walk to use up StepUntil's eight
        // steps.
        cTaskPed& ped = PedAt(SlotPosition(0));
        cFindCover* task = NewTask(threat, c.options);
        StepUntil(*task, ped, cFindCover::kStateInCover);
        ASSERT_EQ(task->State(), cFindCover::kStateInCover);
        sProcessContext record(3);
        // Set beforehand so that a cleared flag can be told from one left alone: firing from cover
        // clears it, hiding leaves it at 1.
        record.standUp = 1;
        // StepUntil stops as soon as the state is reached, so this further step is the one whose
        // sub-task and record are checked.
        const sTaskResult result = Step(*task, &ped, record);
        EXPECT_EQ(result.finished, 0);
        ASSERT_NE(task->SubTask(), nullptr);
        EXPECT_EQ(task->SubTask()->GetTypeTag(), c.inCover);
        EXPECT_EQ(record.drivingStyle, sProcessContext::kDrivingStyleOrdinary);
        if (c.coverInRecord) {
            EXPECT_EQ(record.coverEntity.Get<cEntity>(), mBuilding);
            EXPECT_EQ(record.bodyHeadingValid, 1);
            // West, towards the wall.
            EXPECT_EQ(record.bodyHeading, -16384);
            EXPECT_EQ(record.standUp, 0);
        } else {
            EXPECT_EQ(record.coverEntity.Get<cEntity>(), nullptr);
            EXPECT_EQ(record.standUp, 1);
        }
        EXPECT_EQ(Reserved(node), 0b1);
        iAITask::DeleteChain(task);
        EXPECT_EQ(Reserved(node), 0);
    }
}

TEST_F(FindCoverTest, AThreatThatIsGoneEndsTheTaskSucceeded) {
    MakeBuildingCover();
    // The threat is never given a position or an entity, which counts as gone.
    sAITarget threat;
    cTaskPed& ped = PedAt(SlotPosition(0));
    cFindCover task(&threat, nullptr, kTaskOptionsCommon | cFindCover::kOptionStyle4, cFindCover::kModeNormal, 0);
    sProcessContext record(3);
    // Unlike a failed search, this ends on the very first step and with outcome 1, although cover
    // is right at the ped's feet.
    const sTaskResult result = Step(task, &ped, record);
    EXPECT_EQ(result.finished, 1);
    EXPECT_EQ(result.outcome, 1);
    EXPECT_EQ(result.remove, 1);
    // The style chosen by kOptionStyle4 reaches the record even on the step that ends the task.
    EXPECT_EQ(record.drivingStyle, sProcessContext::kDrivingStyleAggressive);
}

}  // namespace
