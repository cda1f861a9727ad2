// The group handle: the count each handle holds on its group (the last one
// deletes it, none past 255), the creation retry when the pool is full, a
// full group refusing a member, a stranger made leader leaving place 0 as
// it was, the leader's removal standing the others down, and the orders
// reaching the members.

#include "script/runtime/CollectiveHandle.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "engine/ai/Follow.h"
#include "engine/ai/Idle.h"
#include "engine/ai/AITask.h"
#include "engine/ai/TaskManager.h"
#include "engine/world/ProcessContext.h"
#include "engine/foundation/Pool.h"
#include "engine/peds/Collective.h"
#include "engine/peds/Ped.h"
#include "engine/peds/PopulationLists.h"
#include "script/runtime/EntityHandle.h"
#include "tests/engine/peds/PedWorldTestSupport.h"

namespace {

// A ped that draws nothing and is alive from the start, which matters because PickTarget passes
// over dead members.
class cGroupPed : public cPed {
public:
    explicit cGroupPed(const sFixedVector& at = {}) : cPed(0, 0) {
        SetAlive();
        SetPosition(at);
    }
    void Render(const cBaseCam&) override {}
};

constexpr int32_t U(int32_t units) { return units * 4096; }

class CollectiveHandleTest : public cPedWorldTest {
protected:
    void SetUp() override {
        cPedWorldTest::SetUp();
        CreateCollectivePool();
        // Made once the pools exist.
        mPeds = std::make_unique<std::array<cGroupPed, 12>>();
    }
    // Tasks are aborted on all peds before the first ped is destroyed, because a follow task in
    // one ped points at another. The peds then go before the base class takes the world down.
    void TearDown() override {
        for (cGroupPed& ped : *mPeds) ped.AbortTasks();
        mPeds.reset();
        cPedWorldTest::TearDown();
    }
    cGroupPed& P(int index) { return (*mPeds)[static_cast<size_t>(index)]; }

    // A task just given waits as the pending root until the task manager is processed. Looking
    // there first lets a test see an order straight after giving it, without running a frame; with
    // neither root the answer is null.
    static const iAITask* Root(const cPed& ped) {
        const cTaskManager& tasks = *ped.GetActiveTaskList();
        const iAITask* pending = tasks.PendingRoot(cTaskManager::kPrimarySlot);
        return pending != nullptr ? pending : tasks.RunningRoot(cTaskManager::kPrimarySlot);
    }
    // Walks from the root down through the subtasks and answers the first task of type T, so an
    // order is found even when another task wraps it. Null means no task in the chain is a T.
    template <typename T>
    static const T* Find(const cPed& ped) {
        for (const iAITask* task = Root(ped); task != nullptr; task = task->SubTask()) {
            if (const auto* found = dynamic_cast<const T*>(task)) return found;
        }
        return nullptr;
    }

    std::unique_ptr<std::array<cGroupPed, 12>> mPeds;
};

TEST_F(CollectiveHandleTest, TheLastHandleDeletesTheGroupAndCopiesShareIt) {
    // The weak reference turns null when its target is deleted, so the test can ask about the
    // group after its last handle has gone without touching freed memory.
    cWeakRef seen;
    {
        Collective first;
        ASSERT_TRUE(first.Create());
        seen.Assign(first.GetCollective());
        EXPECT_EQ(first.GetCollective()->HandleReferences(), 1);
        {
            const Collective copy = first;
            EXPECT_TRUE(copy.Equals(first));
            EXPECT_EQ(first.GetCollective()->HandleReferences(), 2);
            ASSERT_TRUE(first.AddMember(Entity(&P(0))));
        }
        EXPECT_NE(seen.Target(), nullptr) << "one handle still holds it";
        Collective& same = first;
        // Letting go of the old group before taking the new one would drop the count from 1 to 0
        // here and delete the group that is about to be taken.
        first = same;
        EXPECT_EQ(first.GetCollective()->HandleReferences(), 1) << "self-assignment keeps the one count";
        EXPECT_TRUE(first.Reset());
        EXPECT_FALSE(first.IsValid());
        EXPECT_EQ(seen.Target(), nullptr) << "the last count deleted the group";
        EXPECT_EQ(P(0).GetCollective(), nullptr) << "and its member left";
    }
    EXPECT_EQ(CollectivePool().FreeCount(), CollectivePool().Capacity());
}

TEST_F(CollectiveHandleTest, TheCountStopsAt255HandlesInsteadOfWrapping) {
    Collective owner;
    ASSERT_TRUE(owner.Create());
    cCollective* group = owner.GetCollective();
    std::vector<Collective> more;
    // Room is made up front because a growing vector may copy its handles, and each copy would
    // need a count of its own for a moment, which the group cannot give close to 255.
    more.reserve(255);
    // The owner holds the first count and this loop adds 254. On the last pass the temporary
    // already brings the count to 255, so push_back has to move it; a copy would be refused and
    // leave an empty handle in the vector.
    for (int i = 1; i < 255; ++i) more.push_back(Collective::CollectiveFrom(group));
    EXPECT_EQ(group->HandleReferences(), 255);
    const Collective refused = Collective::CollectiveFrom(group);
    EXPECT_FALSE(refused.IsValid()) << "a 256th count would wrap to none";
    EXPECT_EQ(group->HandleReferences(), 255);
    // The count is already at its limit, so an assignment that first took another count would be
    // refused and empty the handle. Two handles on one group have to be recognised as such.
    more.front() = more.back();
    EXPECT_TRUE(more.front().IsValid()) << "a handle given its own group again keeps it";
    EXPECT_EQ(group->HandleReferences(), 255);
    more.clear();
    ASSERT_TRUE(owner.IsValid()) << "the refused handle's end dropped nothing";
    EXPECT_EQ(group->HandleReferences(), 1);
}

// With nobody to take from the world, a failed Create gives up the handle's own group as well. The
// test after the next one shows the other outcome, where the population did free a ped and the
// handle keeps what it had.
TEST_F(CollectiveHandleTest, CreateWithAFullPoolAndNothingToFreeLeavesTheHandleEmpty) {
    Collective handle;
    ASSERT_TRUE(handle.Create());
    cWeakRef old;
    old.Assign(handle.GetCollective());
    // The vector owns the groups that fill the pool, so their places return when the test body
    // ends, before the fixture takes the pool down.
    std::vector<std::unique_ptr<cCollective>> filling;
    while (CollectivePool().FreeCount() > 0) filling.emplace_back(new cCollective);
    // Nothing to free: the handle ends up empty, its old group let go.
    EXPECT_FALSE(handle.Create());
    EXPECT_FALSE(handle.IsValid());
    EXPECT_EQ(old.Target(), nullptr) << "the old group's last count went";
    // That group went back to the pool: the first take succeeds.
    EXPECT_TRUE(handle.Create());
    EXPECT_TRUE(handle.IsValid());
}

// A task the population may take a ped away from.
class cReleasableTask : public tTaggedTask<kTaskTypeOther, 990> {
public:
    cReleasableTask() : tTaggedTask(kTaskOptionsCommon) {}
    // With this answer the ped's task manager reports CanRelease once the task is running, which
    // the test asserts before it relies on it.
    bool IsReclaimable() const override { return true; }
};

TEST_F(CollectiveHandleTest, CreateKeepsTheOldGroupWhenTheFreedPlaceIsGoneAgain) {
    Collective handle;
    ASSERT_TRUE(handle.Create());
    cCollective* old = handle.GetCollective();
    std::vector<std::unique_ptr<cCollective>> filling;
    while (CollectivePool().FreeCount() > 0) filling.emplace_back(new cCollective);
    // An ambient ped in one of the world's groups, doing something it may
    // be taken from: the population frees it, but that frees no group.
    cGroupPed& ambient = P(5);
    ASSERT_TRUE(filling.back()->AddMember(ambient));
    cTaskManager& tasks = *ambient.GetTaskList();
    // Given without the ambient monitor around it, whose own answer is no.
    ambient.PinForScript();
    ASSERT_TRUE(tasks.SetTask(new cReleasableTask, cTaskManager::kPrimarySlot, true));
    {
        // Processing turns the pending task into the running one. It happens while the ped is
        // still pinned, and only afterwards is the ped released to the population.
        sProcessContext record(3);
        tasks.Process(record);
    }
    ambient.ReleaseFromScript();
    ASSERT_TRUE(tasks.CanRelease());
    // Being on the random ped list is what lets the population find this ped. The index returned
    // is needed to take it off again, which must happen before the fixture destroys the ped.
    const uint8_t index = RegisterPed(RandomPedList(), ambient);

    // The first take fails, the population reclaims the ambient ped, and the second take fails
    // too, because the group that ped was in still holds its place in the pool.
    EXPECT_FALSE(handle.Create()) << "the second take found the pool still full";
    EXPECT_EQ(handle.GetCollective(), old) << "the handle keeps its group";
    EXPECT_FALSE(tasks.FindTask(cTaskManager::kPrimarySlot, sTaskQuery(&cReleasableTask::kTypeTag), true))
        << "the population took the ambient ped off what it did";
    UnregisterPed(RandomPedList(), ambient, index);
}

// A group made by Create goes with its last handle. This one is made with new, so handles still
// count on it, up to 2 here, but the count falling back to 0 does not delete it.
TEST_F(CollectiveHandleTest, AHandleOnAGroupTheWorldMadeLeavesItStanding) {
    // A gathering of friends: the world's own group, which a script only
    // looks at through a handle, as the ped command that answers a ped's
    // group hands it out.
    auto* friends = new cCollective;
    ASSERT_NE(friends, nullptr);
    ASSERT_TRUE(friends->AddMember(P(0)));
    cWeakRef seen;
    seen.Assign(friends);
    {
        const Collective group = Collective::CollectiveFrom(dynamic_cast<cCollective*>(P(0).GetCollective()));
        ASSERT_TRUE(group.IsValid());
        EXPECT_EQ(group.GetCollective(), friends);
        const Collective copy = group;
        EXPECT_EQ(friends->HandleReferences(), 2);
    }
    ASSERT_NE(seen.Target(), nullptr) << "the last handle let go without deleting the world's group";
    EXPECT_EQ(friends->HandleReferences(), 0);
    EXPECT_EQ(P(0).GetCollective(), friends) << "its member is still in it";
    // No handle owns this group, so the test has to delete it itself to give its place back to the
    // pool.
    delete friends;
}

TEST_F(CollectiveHandleTest, AFullGroupRefusesAMemberAndStaysAsItWas) {
    Collective group;
    ASSERT_TRUE(group.Create());
    // Members are taken from ped 0 upwards, so P(10) is a stranger to the group only while
    // kPlaceCount is no more than 10.
    for (int i = 0; i < cCollective::kPlaceCount; ++i) ASSERT_TRUE(group.AddMember(Entity(&P(i))));
    EXPECT_FALSE(group.AddMember(Entity(&P(10))));
    EXPECT_EQ(group.GetMemberCount(), cCollective::kPlaceCount);
    EXPECT_EQ(P(10).GetCollective(), nullptr);
    group.Disband();
    EXPECT_EQ(group.GetMemberCount(), 0);
    EXPECT_EQ(P(0).GetCollective(), nullptr);
}

TEST_F(CollectiveHandleTest, AStrangerMadeLeaderLeavesPlaceZeroAsItWas) {
    Collective group;
    ASSERT_TRUE(group.Create());
    ASSERT_TRUE(group.AddMember(Entity(&P(0))));
    ASSERT_TRUE(group.AddMember(Entity(&P(1))));
    // A ped has to be a member before it can lead. The refusal must come before any swap, or place
    // 0 would lose P(0); being in place 0 does not by itself make P(0) the leader.
    EXPECT_FALSE(group.SetLeader(Entity(&P(5))));
    EXPECT_EQ(group.GetCollective()->GetMember(0), &P(0));
    EXPECT_FALSE(group.GetLeader().IsValid());

    ASSERT_TRUE(group.SetLeader(Entity(&P(1))));
    EXPECT_EQ(group.GetCollective()->GetMember(0), &P(1)) << "the leader swaps into place 0";
    EXPECT_EQ(group.GetLeader().GetEntity(), &P(1));
    const auto* idle = Find<cIdle>(P(1));
    ASSERT_NE(idle, nullptr) << "the new leader stands";
    EXPECT_EQ(idle->Kind(), cCollective::kIdleKind);
    // SetLeader gives two kinds of order at once: the leader stands idle and the other members
    // follow it. Both are read from the pending tasks, as no frame has run.
    const auto* follow = Find<cFollow>(P(0));
    ASSERT_NE(follow, nullptr) << "the regroup sends the others after it";
    EXPECT_EQ(follow->Leader(), &P(1));

    EXPECT_TRUE(group.ClearLeader());
    EXPECT_FALSE(group.GetLeader().IsValid());
}

TEST_F(CollectiveHandleTest, RemovingTheLeaderStandsEveryOtherMemberDown) {
    Collective group;
    ASSERT_TRUE(group.Create());
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(group.AddMember(Entity(&P(i))));
    ASSERT_TRUE(group.SetLeader(Entity(&P(0))));
    // Makes sure the members were following before the removal, so the idle tasks found below come
    // from standing down and not from the start.
    ASSERT_NE(Find<cFollow>(P(2)), nullptr);
    EXPECT_FALSE(group.RemoveMember(Entity(&P(7))));
    ASSERT_TRUE(group.RemoveMember(Entity(&P(0))));
    for (int i = 1; i < 3; ++i) {
        const auto* idle = Find<cIdle>(P(i));
        ASSERT_NE(idle, nullptr) << i;
        EXPECT_EQ(idle->Kind(), cCollective::kIdleKind);
    }
    EXPECT_EQ(group.GetMemberCount(), 2);
}

TEST_F(CollectiveHandleTest, RangeAndTargetPicking) {
    // Places match ped numbers here, since P(0) is added first and already sits in place 0 when
    // made leader. P(3) never joins; it is only the ped that ranges and targets are measured from.
    P(0).SetPosition({0, 0, 0});
    P(1).SetPosition({U(3), 0, 0});
    P(2).SetPosition({U(6), 0, 0});
    P(3).SetPosition({U(30), 0, 0});
    Collective group;
    ASSERT_TRUE(group.Create());
    EXPECT_FALSE(group.IsOutOfRange(Entity(&P(3)))) << "no leader";
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(group.AddMember(Entity(&P(i))));
    ASSERT_TRUE(group.SetLeader(Entity(&P(0))));
    EXPECT_TRUE(group.IsOutOfRange(Entity(&P(3)))) << "30 units is past the 25 of a new group";
    EXPECT_FALSE(group.IsOutOfRange(Entity(&P(2))));

    // Attackers are counted by place: two on P(0), one each on P(1) and P(2). The tie at one goes
    // to the nearer, P(2) at 24 units from P(3) against P(1) at 27.
    const std::array<int32_t, 3> counts{2, 1, 1};
    EXPECT_EQ(group.PickTarget(Entity(&P(3)), counts).GetEntity(), &P(2)) << "fewest, then nearest";
    EXPECT_EQ(group.PickTarget(Entity(&P(3)), {}).GetEntity(), &P(2)) << "no counts: nearest";
    // A dead member is no target, however few attack it.
    P(2).Kill();
    ASSERT_EQ(group.GetCollective()->GetMember(2), &P(2)) << "the place is kept until the dead are purged";
    // The dead P(2) has the lowest count and is nearest, so it would win on both rules. Passing
    // over it leaves P(1) with one attacker against P(0) with two.
    const std::array<int32_t, 3> deadLeast{2, 1, 0};
    EXPECT_EQ(group.PickTarget(Entity(&P(3)), deadLeast).GetEntity(), &P(1)) << "the living member with fewest";
    EXPECT_FALSE(Collective().PickTarget(Entity(&P(3)), counts).IsValid());
}

TEST_F(CollectiveHandleTest, AnEmptyHandleAnswersItsDefaults) {
    Collective empty;
    EXPECT_FALSE(empty.AddMember(Entity(&P(0))));
    EXPECT_FALSE(empty.RemoveMember(Entity(&P(0))));
    EXPECT_FALSE(empty.SetLeader(Entity(&P(0))));
    EXPECT_EQ(empty.GetMemberCount(), 0);
    EXPECT_FALSE(empty.GetLeader().IsValid());
    // These orders answer nothing, so the test only asks that they return without a group to act
    // on.
    empty.StandDown();
    empty.Regroup();
    empty.Disband();
    EXPECT_TRUE(empty.Equals(Collective()));
    EXPECT_EQ(P(0).GetCollective(), nullptr);
}

}  // namespace
