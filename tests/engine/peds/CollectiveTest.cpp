// Ped groups: membership and the leader, formations, the orders and the
// tasks they give, the choice of enemy, the group events and the hooks that
// peds and movers reach the group through.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/ai/AITaskPool.h"
#include "engine/ai/Follow.h"
#include "engine/ai/Idle.h"
#include "engine/ai/Kill.h"
#include "engine/ai/TargetHarness.h"
#include "engine/ai/TaskManager.h"
#include "engine/ai/WanderPath.h"
#include "engine/audio/SoundManager.h"
#include "engine/core/PosPrimitive.h"
#include "engine/core/PositionPrimitive.h"
#include "engine/foundation/FixedMath.h"
#include "engine/peds/Collective.h"
#include "engine/peds/CollectiveListener.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/peds/PopulationLists.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/EntityPools.h"
#include "tests/engine/ai/BelowHolderWrappers.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/peds/PedWorldTestSupport.h"
#include "tests/engine/peds/PlayerTestSupport.h"

namespace {

constexpr int32_t kUnit = kFixedOne;

// The type id is chosen by the constructor, so a plain ped can pass for a player wherever the code
// asks for the id, with none of a real player's set-up.
class cMemberPed : public cPed {
public:
    explicit cMemberPed(int32_t typeId = cPed::kTypeId) : cPed(0, 0), mTypeId(typeId) {}
    int32_t GetTypeId() const override { return mTypeId; }
    void Render(const cBaseCam&) override {}

private:
    int32_t mTypeId;
};

// Only drawing is replaced, so an order given to this car goes through the real vehicle's task
// holder.
class cMemberCar : public cWheeledVehicle {
public:
    cMemberCar() : cWheeledVehicle(4, 0, 45) {}
    void Render(const cBaseCam&) override {}
};

// A ped in an element of the "Ped" pool, for the formations spread by pool
// slot.
class cPooledPed final : public cMemberPed, public tPooledEntity<kPedPool> {
public:
    using tPooledEntity<kPedPool>::operator new;
    using tPooledEntity<kPedPool>::operator delete;
};

class CollectiveTest : public cPedWorldTest {
protected:
    void SetUp() override {
        cPedWorldTest::SetUp();
        CreateCollectivePool();
    }
    void TearDown() override {
        // Groups are destroyed while their members still exist, then the peds and the players. The
        // pool is checked after that, so a group that a test forgot to delete shows up as a
        // missing element.
        mGroups.clear();
        mPeds.clear();
        DestroyPlayers();
        EXPECT_EQ(CollectivePool().FreeCount(), CollectivePool().Capacity());
        cPedWorldTest::TearDown();
    }

    cCollective& MakeGroup() {
        auto* group = new cCollective;
        // The group comes from a fixed pool whose allocation yields null when it is full, which is
        // what this check is for.
        EXPECT_NE(group, nullptr);
        mGroups.emplace_back(group);
        return *group;
    }
    // The fixture owns the ped and keeps it until the teardown. A typeId of cPlayer::kTypeId makes
    // the group treat it as a player.
    cMemberPed& MakePed(const sFixedVector& at = {}, int32_t typeId = cPed::kTypeId) {
        auto* ped = new cMemberPed(typeId);
        ped->SetAlive();
        ped->SetPosition(at);
        mPeds.emplace_back(ped);
        return *ped;
    }
    // Members 0..count-1 of a fresh group, standing one unit apart.
    std::vector<cMemberPed*> Fill(cCollective& group, int32_t count) {
        // Member i lands in place i only if the group was empty before. Several tests use an index
        // into the returned vector as a place number on that basis.
        std::vector<cMemberPed*> members;
        for (int32_t i = 0; i < count; ++i) {
            cMemberPed& ped = MakePed({i * kUnit, 0, 0});
            EXPECT_TRUE(group.AddMember(ped));
            members.push_back(&ped);
        }
        return members;
    }

    // Looks at the task that is chosen but has not started yet, with the wrappers around it taken
    // off. Tests see an order this way without running a frame; null means that none is waiting.
    static const iAITask* Pending(const cEntity& entity) {
        return BelowHolderWrappers(entity.GetActiveTaskList()->PendingRoot(cTaskManager::kPrimarySlot));
    }
    template <class T>
    static const T* PendingAs(const cEntity& entity) {
        // The address of a class's tag serves as its identity, so the match is for exactly T and
        // the static cast is made only after it. A task of another class gives null, just like no
        // task.
        const iAITask* task = Pending(entity);
        return task != nullptr && task->GetTypeTag() == &T::kTypeTag ? static_cast<const T*>(task) : nullptr;
    }
    // Called before the step under test, so that a task found pending afterwards must have come
    // from that step.
    static void ClearTasks(cEntity& entity) { entity.GetTaskList()->AbortAll(); }
    // An attack on victim built by hand, as the group tasks hold one.
    static void GiveAttack(cPed& attacker, cEntity& victim) {
        auto* harness = new cTargetHarness;
        // The target is set before the kill task is built, because the kill is constructed from
        // the harness's target.
        harness->Target().SetEntity(&victim);
        ChainTask(*harness, new cKill(harness->Target(), kTaskOptionsCommon));
        ASSERT_TRUE(attacker.GiveTask(harness, cTaskManager::kPrimarySlot, true));
    }

    // Groups go before the peds, which they let go of.
    std::vector<std::unique_ptr<cMemberPed>> mPeds;
    std::vector<std::unique_ptr<cCollective>> mGroups;
};

// --- membership ---

TEST_F(CollectiveTest, TheEleventhMemberIsRefusedAndTheTenStay) {
    cCollective& group = MakeGroup();
    const std::vector<cMemberPed*> members = Fill(group, 10);
    EXPECT_FALSE(group.HasFreePlace());
    cMemberPed& late = MakePed();
    // A full group refuses the newcomer and leaves it untouched, with no link to the group and no
    // place.
    EXPECT_FALSE(group.AddMember(late));
    EXPECT_EQ(late.GetCollective(), nullptr);
    EXPECT_EQ(group.GetMemberPlace(late), cCollective::kNoPlace);
    EXPECT_EQ(group.CountMembers(), 10);
    for (int32_t place = 0; place < 10; ++place) {
        EXPECT_EQ(group.GetMember(place), members[static_cast<size_t>(place)]) << place;
        EXPECT_EQ(members[static_cast<size_t>(place)]->GetCollective(), &group) << place;
    }
    // Adding a member again keeps it in its one place.
    EXPECT_TRUE(group.AddMember(*members[4]));
    EXPECT_EQ(group.CountMembers(), 10);
    EXPECT_EQ(group.GetMemberPlace(*members[4]), 4);
}

TEST_F(CollectiveTest, AMemberTakesTheFirstEmptyPlaceAndFollowsTheLeader) {
    cCollective& group = MakeGroup();
    const std::vector<cMemberPed*> members = Fill(group, 3);
    // Members that join before there is a leader have nobody to follow. SetLeader hands out the
    // follow tasks later.
    EXPECT_EQ(Pending(*members[1]), nullptr) << "no leader, no follow task";
    ASSERT_TRUE(group.SetLeader(members[0]));
    // Leaves a gap at place 1 while place 2 stays filled, so that taking the first empty place can
    // be told from adding at the end.
    ASSERT_TRUE(group.RemoveMember(*members[1]));
    group.SetFormation(1);
    cMemberPed& joiner = MakePed();
    ClearTasks(joiner);
    ASSERT_TRUE(group.AddMember(joiner));
    EXPECT_EQ(group.GetMemberPlace(joiner), 1);
    const cFollow* follow = PendingAs<cFollow>(joiner);
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(follow->Leader(), members[0]);
    EXPECT_EQ(follow->Offset().y, -2 * kUnit) << "place 1 of a file";
    // No task flags were set, so the default 1051 is combined with 0x21, which gives 1083. The
    // next test sets 0x100, which replaces the default and gives 0x121.
    EXPECT_EQ(follow->Options(), 1051u | 0x21u);

    // Told not to, the group gives no task.
    group.SetIssuesTasks(false);
    cMemberPed& quiet = MakePed();
    ASSERT_TRUE(group.AddMember(quiet));
    EXPECT_EQ(Pending(quiet), nullptr);
}

TEST_F(CollectiveTest, SettingTheMemberInPlaceThreeAsLeaderSwapsItWithPlaceZero) {
    cCollective& group = MakeGroup();
    const std::vector<cMemberPed*> members = Fill(group, 5);
    // The flags go in before SetLeader, because that call issues the follow tasks that carry them.
    group.SetTaskFlags(0x100);
    ASSERT_TRUE(group.SetLeader(members[3]));
    EXPECT_EQ(group.GetLeader(), members[3]);
    EXPECT_EQ(group.GetMember(0), members[3]);
    EXPECT_EQ(group.GetMember(3), members[0]);
    EXPECT_EQ(group.GetOrder(), cCollective::kOrderFollow);
    const cIdle* idle = PendingAs<cIdle>(*members[3]);
    ASSERT_NE(idle, nullptr) << "the leader waits";
    EXPECT_EQ(idle->Kind(), 4);
    // These are indices into the original order. Member 0 now stands in place 3 and has to follow
    // like the rest.
    for (const int32_t i : {0, 1, 2, 4}) {
        const cFollow* follow = PendingAs<cFollow>(*members[static_cast<size_t>(i)]);
        ASSERT_NE(follow, nullptr) << i;
        EXPECT_EQ(follow->Leader(), members[3]) << i;
        EXPECT_EQ(follow->Options(), 0x121u) << i;
    }

    cMemberPed& outsider = MakePed();
    // Only a member can lead. The refusal leaves the present leader in charge instead of clearing
    // it, whereas passing null does clear it.
    EXPECT_FALSE(group.SetLeader(&outsider));
    EXPECT_EQ(group.GetLeader(), members[3]);
    EXPECT_TRUE(group.SetLeader(nullptr));
    EXPECT_EQ(group.GetLeader(), nullptr);
    EXPECT_EQ(group.GetMember(0), members[3]) << "the places stay";
}

TEST_F(CollectiveTest, RemovingTheLeaderIdlesEveryNonPlayerMemberAndKeepsTheLeaderReference) {
    cCollective& group = MakeGroup();
    const std::vector<cMemberPed*> members = Fill(group, 3);
    // A ped with a player's type id shows that the group leaves out players by that id when it
    // hands out idle tasks.
    cMemberPed& player = MakePed({}, cPlayer::kTypeId);
    ASSERT_TRUE(group.AddMember(player));
    ASSERT_TRUE(group.SetLeader(members[0]));
    for (cEntity* member : {static_cast<cEntity*>(members[0]), static_cast<cEntity*>(members[1]),
                            static_cast<cEntity*>(members[2]), static_cast<cEntity*>(&player)}) {
        ClearTasks(*member);
    }

    // The leader's place is emptied and its own link to the group is cut, but the group's leader
    // reference stays. The one who left is idled together with those who remain.
    ASSERT_TRUE(group.RemoveMember(*members[0]));
    for (const cMemberPed* ped : members) {
        const cIdle* idle = PendingAs<cIdle>(*ped);
        ASSERT_NE(idle, nullptr);
        EXPECT_EQ(idle->Kind(), 4);
    }
    EXPECT_EQ(Pending(player), nullptr);
    EXPECT_EQ(group.GetLeader(), members[0]);
    EXPECT_EQ(group.GetMember(0), nullptr);
    EXPECT_EQ(members[0]->GetCollective(), nullptr);
    // The leader is answered with place 0 before the places are searched, although place 0 is
    // empty by now.
    EXPECT_EQ(group.GetMemberPlace(*members[0]), 0) << "the leader counts as place 0";

    // The old leader holds no place any more, even once another takes place 0.
    cMemberPed& newcomer = MakePed();
    ASSERT_TRUE(group.AddMember(newcomer));
    ASSERT_EQ(group.GetMember(0), &newcomer);
    // GetMemberPlace still answers 0 for the old leader, so RemoveMember has to check who really
    // stands there. Trusting the number alone would throw the newcomer out.
    EXPECT_FALSE(group.RemoveMember(*members[0]));
    EXPECT_EQ(group.GetMember(0), &newcomer);
    EXPECT_EQ(newcomer.GetCollective(), &group);

    // An ordinary member going idles alone.
    ClearTasks(*members[2]);
    // Both remaining members lose the idle task they got when the leader went, so the next removal
    // shows by itself who is idled.
    ClearTasks(*members[1]);
    ASSERT_TRUE(group.RemoveMember(*members[1]));
    EXPECT_NE(PendingAs<cIdle>(*members[1]), nullptr);
    EXPECT_EQ(Pending(*members[2]), nullptr);
    EXPECT_FALSE(group.RemoveMember(*members[1]));
}

TEST_F(CollectiveTest, APlayerMemberNeverReceivesATask) {
    cCollective& group = MakeGroup();
    cPlayer& player = EnsurePlayer(0);
    const std::vector<cMemberPed*> members = Fill(group, 2);
    cCollective& enemies = MakeGroup();
    Fill(enemies, 2);
    const cTaskManager& tasks = *player.GetActiveTaskList();
    // Takes the running and the pending root of each slot, slot s at 2s and 2s + 1, so the six
    // entries cover three slots. A player may already hold tasks of its own, so the pointers are
    // compared with an earlier snapshot and not with null.
    const auto roots = [&] {
        std::array<const iAITask*, 6> all{};
        for (int32_t slot = 0; slot < cTaskManager::kSlotCount; ++slot) {
            all[static_cast<size_t>(2 * slot)] = tasks.RunningRoot(slot);
            all[static_cast<size_t>(2 * slot + 1)] = tasks.PendingRoot(slot);
        }
        return all;
    };
    const auto before = roots();

    ASSERT_TRUE(group.SetLeader(members[0]));
    ASSERT_TRUE(group.AddMember(player));
    group.ReissueFollow();
    group.StandDown();
    group.AttackEntity(*members[1], 0);
    group.AttackCollective(enemies, 0);
    // The player is made leader too, then leaves and joins again, because each of these steps
    // gives an ordinary member a task.
    ASSERT_TRUE(group.SetLeader(&player));
    ASSERT_TRUE(group.RemoveMember(player));
    ASSERT_TRUE(group.AddMember(player));
    group.ReleaseAllToDefault();
    EXPECT_EQ(roots(), before);
    EXPECT_EQ(player.GetCollective(), nullptr);
}

TEST_F(CollectiveTest, DeadMembersAndADeadLeaderArePurged) {
    cCollective& group = MakeGroup();
    const std::vector<cMemberPed*> members = Fill(group, 3);
    ASSERT_TRUE(group.SetLeader(members[0]));
    // A dying member cuts its own link to the group at once, while the group still lists it as a
    // member and even as leader. Code that walks the places between a death and the purge must
    // expect dead peds in them.
    members[0]->Kill();
    members[2]->Kill();
    // The dead leave at once; the group keeps their places until it purges.
    EXPECT_EQ(members[2]->GetCollective(), nullptr);
    EXPECT_EQ(members[0]->GetCollective(), nullptr);
    EXPECT_FALSE(members[0]->IsAttachedTo(*members[1])) << "a body is no group mate";
    EXPECT_EQ(group.GetMember(2), members[2]);
    EXPECT_EQ(group.GetLeader(), members[0]);
    EXPECT_EQ(group.CountMembers(), 3);
    // Purging empties the places of the dead and clears a dead leader without naming a new one.
    // The survivor stays in place 1; the places are not closed up.
    group.PurgeMembers();
    EXPECT_EQ(group.GetLeader(), nullptr);
    EXPECT_EQ(group.CountMembers(), 1);
    EXPECT_EQ(group.GetMember(1), members[1]);
    EXPECT_EQ(members[0]->GetCollective(), nullptr);
    EXPECT_EQ(members[2]->GetCollective(), nullptr);
    EXPECT_EQ(members[1]->GetCollective(), &group);
}

TEST_F(CollectiveTest, PromoteNewLeaderTakesTheFirstFilledPlace) {
    cCollective& group = MakeGroup();
    // With no filled place there is nobody to promote, and the result is null.
    EXPECT_EQ(group.PromoteNewLeader(), nullptr) << "an empty group";
    const std::vector<cMemberPed*> members = Fill(group, 4);
    ASSERT_TRUE(group.SetLeader(members[0]));
    // After the two removals only places 2 and 3 are filled. The first of them, place 2, is
    // promoted and moved to place 0, which leaves place 2 empty.
    ASSERT_TRUE(group.RemoveMember(*members[0]));
    ASSERT_TRUE(group.RemoveMember(*members[1]));
    EXPECT_EQ(group.PromoteNewLeader(), members[2]);
    EXPECT_EQ(group.GetLeader(), members[2]);
    EXPECT_EQ(group.GetMember(0), members[2]);
    EXPECT_EQ(group.GetMember(2), nullptr);
    // Already in place 0, it stays there.
    EXPECT_EQ(group.PromoteNewLeader(), members[2]);
}

TEST_F(CollectiveTest, ReleasingLetsEveryMemberGoButNotOutOfAnotherGroup) {
    for (const bool toDefault : {false, true}) {
        SCOPED_TRACE(toDefault ? "to default" : "plain");
        cCollective& group = MakeGroup();
        const std::vector<cMemberPed*> members = Fill(group, 3);
        ASSERT_TRUE(group.SetLeader(members[0]));
        cCollective& other = MakeGroup();
        // The ped is now listed by both groups, but its own link points to the second. Releasing
        // the first group must clear a member's link only if it still points to that group.
        ASSERT_TRUE(other.AddMember(*members[2]));
        // Clears the follow and idle tasks that SetLeader handed out, so that a wander task seen
        // later comes from the release.
        for (cMemberPed* ped : members) ClearTasks(*ped);

        if (toDefault) {
            group.ReleaseAllToDefault();
        } else {
            group.ReleaseAll();
        }
        EXPECT_EQ(group.CountMembers(), 0);
        EXPECT_EQ(group.GetLeader(), nullptr);
        EXPECT_EQ(members[0]->GetCollective(), nullptr);
        EXPECT_EQ(members[1]->GetCollective(), nullptr);
        EXPECT_EQ(members[2]->GetCollective(), &other);
        // A ped no script holds goes back to wandering.
        EXPECT_EQ(PendingAs<cWanderPath>(*members[1]) != nullptr, toDefault);
        other.ReleaseAll();
    }
}

TEST_F(CollectiveTest, DestroyingTheGroupLetsTheMembersGoWithTheHandleObject) {
    auto* location = new sPosPrimitive;
    cMemberPed& ped = MakePed();
    cMemberPed& leader = MakePed();
    cWeakRef reference;
    {
        // Held by a local pointer and not by the fixture, so that the group dies at the end of
        // this block while its members live on.
        auto group = std::make_unique<cCollective>(location);
        reference.Assign(group.get());
        ASSERT_TRUE(group->AddMember(ped));
        ASSERT_TRUE(group->AddMember(leader));
        ASSERT_TRUE(group->SetLeader(&leader));
        EXPECT_EQ(ped.GetTaskLocation(), location);
        // One count is the group's own and two belong to the members, each of which took the
        // location as its task location on joining.
        EXPECT_EQ(location->RefCount(), 3);
        // The listener takes its memory from a heap of its own, so the group's destruction has to
        // give it back; the used bytes are expected to return to 0.
        group->GetOrCreateListener();
        EXPECT_GT(ListenerHeap().UsedBytes(), 0);
    }
    EXPECT_EQ(reference.Target(), nullptr);
    EXPECT_EQ(ped.GetCollective(), nullptr);
    EXPECT_EQ(ped.GetTaskLocation(), nullptr);
    EXPECT_EQ(ListenerHeap().UsedBytes(), 0);
    // The handle object went with the last count.
    EXPECT_EQ(PositionList().head, nullptr);
}

TEST_F(CollectiveTest, TheGroupsComeFromTheirPool) {
    std::vector<cCollective*> groups;
    for (int32_t i = 0; i < kCollectivePoolCount; ++i) {
        groups.push_back(new cCollective);
        ASSERT_NE(groups.back(), nullptr) << i;
    }
    // A full pool makes new yield null instead of throwing, so callers have to test the result.
    EXPECT_EQ(new cCollective, nullptr) << "the ninth";
    EXPECT_GE(CollectivePool().Unit(), sizeof(cCollective));
    // These groups were made outside the fixture's list, and the teardown expects the whole pool
    // to be free again.
    for (cCollective* group : groups) delete group;
}

// --- range and the group events ---

TEST_F(CollectiveTest, TheLeaderIsWithinRangeAtExactlyTwentyFiveUnits) {
    cCollective& group = MakeGroup();
    cMemberPed& leader = MakePed();
    cMemberPed& member = MakePed();
    EXPECT_FALSE(group.IsLeaderWithinRange(member)) << "no leader";
    ASSERT_TRUE(group.AddMember(leader));
    ASSERT_TRUE(group.AddMember(member));
    ASSERT_TRUE(group.SetLeader(&leader));
    // The limit is inclusive: 15 * 15 + 20 * 20 = 625 = 25 * 25 lies within range, and one raw
    // unit of y more does not. In raw units 25 is 102400, whose square is over ten billion, so
    // squares need 64 bits and no low bits may be dropped.
    const struct {
        sFixedVector at;
        bool within;
    } cases[] = {
        {{25 * kUnit, 0, 0}, true},
        {{25 * kUnit + 1, 0, 0}, false},
        {{15 * kUnit, 0, 20 * kUnit}, true},  // 3-D: 15, 0, 20 is 25 away
        {{15 * kUnit, 1, 20 * kUnit}, false},
    };
    for (const auto& c : cases) {
        member.SetPosition(c.at);
        EXPECT_EQ(group.IsLeaderWithinRange(member), c.within) << c.at.x << "," << c.at.y << "," << c.at.z;
    }
}

TEST_F(CollectiveTest, TheGroupListenerHearsOfKilledAndLeftBehindMembers) {
    cCollective& group = MakeGroup();
    cMemberPed& leader = MakePed();
    cMemberPed& member = MakePed({25 * kUnit, 0, 0});
    ASSERT_TRUE(group.AddMember(leader));
    ASSERT_TRUE(group.AddMember(member));
    ASSERT_TRUE(group.SetLeader(&leader));

    // Without a listener nothing is posted.
    member.SetPosition({30 * kUnit, 0, 0});
    // The member is out of range and the check still returns the group, but without a listener
    // there is nobody to post an event to.
    EXPECT_EQ(member.CheckCollectiveRange(), &group);
    EXPECT_EQ(PostedEventCount(), 0u);

    cCollectiveListener& listener = group.GetOrCreateListener();
    // A second call returns the same listener, so subscriptions made through an earlier reference
    // stay valid.
    EXPECT_EQ(&group.GetOrCreateListener(), &listener);
    EXPECT_EQ(listener.GetTypeId(), 88);
    cRecordingHandler handler;
    // The handle numbers tell the events apart in the recorded calls: 1 for a killed member, 2 for
    // one left behind.
    ASSERT_TRUE(SubscribeEvent(listener.MemberKilled(), handler.Handle(1)));
    ASSERT_TRUE(SubscribeEvent(listener.MemberLeftBehind(), handler.Handle(2)));

    member.SetPosition({25 * kUnit, 0, 0});
    member.CheckCollectiveRange();
    // Events are queued when posted and reach the handler only here, so each step dispatches
    // before it looks at the calls.
    DispatchEvents();
    EXPECT_TRUE(handler.calls.empty()) << "at exactly the range";
    member.SetPosition({25 * kUnit + 1, 0, 0});
    member.CheckCollectiveRange();
    DispatchEvents();
    EXPECT_EQ(handler.calls, (std::vector<uint32_t>{2}));

    handler.calls.clear();
    member.Kill();
    DispatchEvents();
    EXPECT_EQ(handler.calls, (std::vector<uint32_t>{1}));
}

// --- orders ---

TEST_F(CollectiveTest, AttackEntitySendsEveryNonPlayerMoverAgainstTheTarget) {
    cCollective& group = MakeGroup();
    const std::vector<cMemberPed*> members = Fill(group, 3);
    cMemberPed& player = MakePed({}, cPlayer::kTypeId);
    ASSERT_TRUE(group.AddMember(player));
    // An entity that is no mover may be a member. The attack order has to pass over it.
    cTestEntity scenery(5);
    ASSERT_TRUE(group.AddMember(scenery));
    cMemberCar car;
    car.SetAlive();
    ASSERT_TRUE(group.AddMember(car));
    cMemberPed& victim = MakePed({9 * kUnit, 0, 0});
    // These flags replace the default for the kill task and are combined with the call's own:
    // 0x1000 | 0x20000 = 0x21000. The harness around it keeps 1051.
    group.SetTaskFlags(0x1000);

    group.AttackEntity(victim, 0x20000);
    EXPECT_EQ(group.GetOrder(), cCollective::kOrderAttack);
    EXPECT_EQ(group.GetAttackTarget(), &victim);
    for (const cMemberPed* ped : members) {
        const auto* harness = PendingAs<cTargetHarness>(*ped);
        ASSERT_NE(harness, nullptr);
        EXPECT_EQ(harness->Options(), 1051u);
        EXPECT_EQ(harness->Target().entity.Target(), &victim);
        const auto* kill = dynamic_cast<const cKill*>(harness->SubTask());
        ASSERT_NE(kill, nullptr);
        EXPECT_EQ(kill->Target().entity.Target(), &victim);
        EXPECT_EQ(kill->Options(), 0x21000u);
    }
    EXPECT_EQ(Pending(player), nullptr);
    // A vehicle takes the order into its own holder.
    const auto* driving = dynamic_cast<const cTargetHarness*>(car.Tasks().PendingRoot(cTaskManager::kPrimarySlot));
    ASSERT_NE(driving, nullptr);
    EXPECT_EQ(driving->Target().entity.Target(), &victim);
    // The scenery and the car are local to this test, while the group lives until the teardown, so
    // it must let go of them before they are destroyed.
    group.ReleaseAll();
}

TEST_F(CollectiveTest, AMemberThatRefusesAnOrderKeepsItsTaskAndTheOrderIsDeleted) {
    cCollective& group = MakeGroup();
    const std::vector<cMemberPed*> members = Fill(group, 2);
    cMemberPed& victim = MakePed();
    GiveAttack(*members[0], victim);
    const iAITask* before = Pending(*members[0]);
    // Closed only after the first attack was given, so the member holds a task that the refused
    // order could wrongly replace.
    members[0]->GetTaskList()->SetAcceptsAnyTask(false);
    // Measured once the first attack exists and before the order builds anything. Member 1 has no
    // task yet, so with its new one cleared the pool must be back at this figure.
    const uint32_t bytes = AITaskPool().UsedBytes();
    group.AttackEntity(victim, 0);
    EXPECT_EQ(Pending(*members[0]), before);
    ASSERT_NE(PendingAs<cTargetHarness>(*members[1]), nullptr) << "the other member took it";
    ClearTasks(*members[1]);
    EXPECT_EQ(AITaskPool().UsedBytes(), bytes) << "the refused harness and kill went back";
}

TEST_F(CollectiveTest, StandDownIdlesOnlyTheBusyMembers) {
    cCollective& group = MakeGroup();
    const std::vector<cMemberPed*> members = Fill(group, 2);
    ClearTasks(*members[1]);
    // Member 0 is busy with an attack and member 1 has nothing waiting, so only member 0 is put to
    // idle.
    GiveAttack(*members[0], *members[1]);
    group.StandDown();
    EXPECT_EQ(group.GetOrder(), cCollective::kOrderStandDown);
    const cIdle* idle = PendingAs<cIdle>(*members[0]);
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->Kind(), 4);
    EXPECT_EQ(Pending(*members[1]), nullptr);
}

TEST_F(CollectiveTest, ChooseEnemyTargetPicksTheLeastAttackedThenTheNearerThenTheEarlier) {
    const struct {
        const char* name;
        std::array<int32_t, 2> attackers;  // members already on enemy 0 and 1
        std::array<int32_t, 2> enemyX;     // units from the chooser
        bool secondDead;
        int32_t chosen;  // enemy index
    } cases[] = {
        {"one attacked by two, one by none", {2, 0}, {3, 20}, false, 1},
        {"equal counts: the nearer", {1, 1}, {12, 4}, false, 1},
        {"equal counts and distance: the earlier place", {0, 0}, {5, -5}, false, 0},
        {"fewer attackers beat distance", {0, 1}, {30, 2}, false, 0},
        {"the dead are passed over", {1, 0}, {3, 2}, true, 0},
    };
    // In the first row the enemy at 20 units wins, because two members are already on the one at
    // 3. In the third, 5 and -5 are equally far, so place 0 wins. In the last, the enemy at 2
    // units is free of attackers and nearer, but dead.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Eight groups at most: each case gives its two back.
        const auto ownGroup = std::make_unique<cCollective>();
        const auto enemyGroup = std::make_unique<cCollective>();
        cCollective& group = *ownGroup;
        cCollective& enemies = *enemyGroup;
        cMemberPed& chooser = MakePed();
        ASSERT_TRUE(group.AddMember(chooser));
        std::array<cMemberPed*, 2> enemy{};
        for (size_t e = 0; e < 2; ++e) {
            enemy[e] = &MakePed({c.enemyX[e] * kUnit, 0, 0});
            ASSERT_TRUE(enemies.AddMember(*enemy[e]));
        }
        for (size_t e = 0; e < 2; ++e) {
            for (int32_t n = 0; n < c.attackers[e]; ++n) {
                cMemberPed& attacker = MakePed();
                ASSERT_TRUE(group.AddMember(attacker));
                GiveAttack(attacker, *enemy[e]);
            }
        }
        // Killed after the attacks are set up and with no purge, so the dead enemy still fills its
        // place and has to be skipped by the choice itself.
        if (c.secondDead) enemy[1]->Kill();
        const sAITarget target = group.ChooseEnemyTarget(chooser, enemies);
        EXPECT_EQ(target.entity.Target(), enemy[static_cast<size_t>(c.chosen)]);
        EXPECT_NE(target.flags & sAITarget::kFlagEntity, 0);
    }
}

TEST_F(CollectiveTest, ChooseEnemyTargetOfAnEmptyEnemyIsUnset) {
    cCollective& group = MakeGroup();
    cCollective& enemies = MakeGroup();
    cMemberPed& chooser = MakePed();
    ASSERT_TRUE(group.AddMember(chooser));
    // With no enemy to choose, the target comes back unset and not as an error, so a caller has to
    // ask IsValid before using it.
    const sAITarget target = group.ChooseEnemyTarget(chooser, enemies);
    EXPECT_EQ(target.Kind(), 0);
    EXPECT_FALSE(target.IsValid());
}

TEST_F(CollectiveTest, AttackCollectiveSpreadsTheMembersOverTheEnemies) {
    cCollective& group = MakeGroup();
    const std::vector<cMemberPed*> members = Fill(group, 4);
    cCollective& enemies = MakeGroup();
    cMemberPed& near = MakePed({1 * kUnit, 0, 0});
    cMemberPed& far = MakePed({40 * kUnit, 0, 0});
    ASSERT_TRUE(enemies.AddMember(near));
    ASSERT_TRUE(enemies.AddMember(far));

    // Each member's choice counts the attacks already handed out. Member 0 takes the nearer enemy
    // at 0 to 0, member 1 the other at 1 to 0, member 2 the nearer again at 1 to 1, and member 3
    // the other at 2 to 1, which ends at two each.
    group.AttackCollective(enemies, 0x20000);
    EXPECT_EQ(group.GetOrder(), cCollective::kOrderAttack);
    EXPECT_EQ(group.GetEnemyCollective(), &enemies);
    std::array<int32_t, 2> onEach{};
    for (const cMemberPed* ped : members) {
        const auto* harness = PendingAs<cTargetHarness>(*ped);
        ASSERT_NE(harness, nullptr);
        const auto* kill = dynamic_cast<const cKill*>(harness->SubTask());
        ASSERT_NE(kill, nullptr);
        EXPECT_EQ(kill->Options(), 0x20000u | 1051u);
        const cWeakPtrTarget* victim = harness->Target().entity.Target();
        // The tally below counts anything that is not the near enemy as the far one, so a target
        // outside the pair has to stop the test first.
        ASSERT_TRUE(victim == &near || victim == &far);
        ++onEach[victim == &near ? 0 : 1];
    }
    EXPECT_EQ(onEach, (std::array<int32_t, 2>{2, 2}));
    EXPECT_EQ(PendingAs<cTargetHarness>(*members[0])->Target().entity.Target(), &near) << "the first goes nearest";
}

// --- formations ---

TEST_F(CollectiveTest, FormationOffsetsFollowThePlaces) {
    cCollective& group = MakeGroup();
    const std::vector<cMemberPed*> members = Fill(group, 10);
    // Formation 1 puts each place 2 units further back: place 9 is at -18. Formation 2 has two
    // columns 3 apart with rows 2 deep: place 7 is the second in row 3, so (3, -6). Formation 3
    // has rows of five, 2 apart and 3 deep: place 9 is the fifth in row 1, so (8, -3).
    const struct {
        int32_t formation;
        int32_t place;
        sFixedVector offset;  // units x 4096
    } cases[] = {
        {1, 1, {0, -2 * kUnit, 0}},      {1, 9, {0, -18 * kUnit, 0}},
        {2, 1, {3 * kUnit, 0, 0}},       {2, 2, {0, -2 * kUnit, 0}},
        {2, 7, {3 * kUnit, -6 * kUnit, 0}}, {3, 1, {2 * kUnit, 0, 0}},
        {3, 4, {8 * kUnit, 0, 0}},       {3, 5, {0, -3 * kUnit, 0}},
        {3, 9, {8 * kUnit, -3 * kUnit, 0}}, {4, 1, {2 * kUnit, 0, 0}},
        {6, 3, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        group.SetFormation(c.formation);
        const sFixedVector offset = group.GetFormationOffset(*members[static_cast<size_t>(c.place)]);
        EXPECT_EQ(offset.x, c.offset.x) << c.formation << " " << c.place;
        EXPECT_EQ(offset.y, c.offset.y) << c.formation << " " << c.place;
        EXPECT_EQ(offset.z, 0) << c.formation << " " << c.place;
    }
    group.SetFormation(1);
    EXPECT_EQ(group.GetFormationOffset(*members[0]).y, 0) << "place 0 stands on the leader";
    cMemberPed& outsider = MakePed();
    // An entity outside the group gets no offset, just like the one in place 0.
    EXPECT_EQ(group.GetFormationOffset(outsider).y, 0);
}

TEST_F(CollectiveTest, RingFormationsSpreadTheMembersByTheirPoolSlot) {
    // A fresh "Ped" pool hands out its elements in order: slot 0 is at no
    // angle, slot 10 of 20 a quarter turn round.
    std::vector<cPooledPed*> pooled;
    for (int32_t i = 0; i <= 10; ++i) {
        pooled.push_back(new cPooledPed);
        ASSERT_NE(pooled.back(), nullptr);
        pooled.back()->SetAlive();
    }
    // The expected angles hold for this capacity only. Slot 10 is halfway through the 20 and
    // stands a quarter turn round, from 4 units along x to 4 units along -y.
    ASSERT_EQ(EntityPool(kPedPool).Capacity(), 20);
    cCollective& group = MakeGroup();
    // Fills place 0, so that the pooled peds come to places 1 and 2. Formation 4 treats place 1 by
    // itself, 2 units to the side, and puts the ped in place 2 on a ring of 1 unit by its slot.
    cMemberPed& leader = MakePed();
    ASSERT_TRUE(group.AddMember(leader));
    ASSERT_TRUE(group.AddMember(*pooled[0]));
    ASSERT_TRUE(group.AddMember(*pooled[10]));
    // A ped allocated outside the pool has no slot to take an angle from and is treated as slot 0.
    cMemberPed& outside = MakePed();
    ASSERT_TRUE(group.AddMember(outside));
    const struct {
        int32_t formation;
        const cEntity* member;
        sFixedVector offset;
    } cases[] = {
        {0, pooled[0], {4 * kUnit, 0, 0}},
        {0, pooled[10], {0, -4 * kUnit, 0}},
        {5, pooled[10], {0, -kUnit, 0}},
        {4, pooled[0], {2 * kUnit, 0, 0}},  // place 1
        {4, pooled[10], {0, -kUnit, 0}},
        {5, &outside, {kUnit, 0, 0}},  // outside the pool: slot 0
    };
    for (const auto& c : cases) {
        group.SetFormation(c.formation);
        const sFixedVector offset = group.GetFormationOffset(*c.member);
        EXPECT_EQ(offset.x, c.offset.x) << c.formation;
        EXPECT_EQ(offset.y, c.offset.y) << c.formation;
    }
    // The group outlives this test body, so it lets go of the pooled peds before they are deleted.
    group.ReleaseAll();
    for (cPooledPed* ped : pooled) delete ped;
}

// --- what peds and movers reach through the group ---

TEST_F(CollectiveTest, AScriptedMemberStandsByFollowingItsLeader) {
    cCollective& group = MakeGroup();
    group.SetFormation(1);
    const std::vector<cMemberPed*> members = Fill(group, 2);
    ASSERT_TRUE(group.SetLeader(members[0]));
    // A script reference makes the default task a matter of standing by and not of wandering,
    // which is what a ped that no script holds gets.
    members[1]->AddScriptRef();
    // SetLeader has already given this member a follow task. Clearing it means that the one
    // checked below was given by GiveDefaultTask.
    ClearTasks(*members[1]);
    members[1]->GiveDefaultTask(true, false);
    const cFollow* follow = PendingAs<cFollow>(*members[1]);
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(follow->Leader(), members[0]);
    EXPECT_EQ(follow->Offset().y, -2 * kUnit);
    // The leader itself waits.
    members[0]->AddScriptRef();
    members[0]->GiveDefaultTask(true, false);
    EXPECT_NE(PendingAs<cIdle>(*members[0]), nullptr);
    // A group that gives no tasks leaves its members to wait too.
    group.SetIssuesTasks(false);
    members[1]->GiveDefaultTask(true, false);
    EXPECT_NE(PendingAs<cIdle>(*members[1]), nullptr);
    // Each reference added above is given back before the teardown destroys the peds.
    members[0]->ReleaseScriptRef();
    members[1]->ReleaseScriptRef();
}

TEST_F(CollectiveTest, MembersOfOneGroupAreAssociated) {
    cCollective& group = MakeGroup();
    const std::vector<cMemberPed*> members = Fill(group, 2);
    cMemberPed& stranger = MakePed();
    EXPECT_TRUE(members[0]->IsAttachedTo(*members[1]));
    EXPECT_FALSE(members[0]->IsAttachedTo(stranger));
    // The tie lasts only as long as the membership; removing one of the two ends it with no other
    // step.
    ASSERT_TRUE(group.RemoveMember(*members[1]));
    EXPECT_FALSE(members[0]->IsAttachedTo(*members[1]));
}

TEST_F(CollectiveTest, AStrangerMayGatherOnlyWithAFriendlyPairAtMost) {
    cCollective& group = MakeGroup();
    cMemberPed& host = MakePed();
    ASSERT_TRUE(host.SetPedType(1));
    cMemberPed& joiner = MakePed();
    ASSERT_TRUE(joiner.SetPedType(1));
    cMemberPed& cop = MakePed();
    ASSERT_TRUE(cop.SetPedType(10));
    // The host has to be in a group before anyone can join it, so even a ped of the same type is
    // refused here.
    EXPECT_FALSE(CanJoinGroupOf(joiner, host)) << "the host is in no group";
    ASSERT_TRUE(group.AddMember(host));
    EXPECT_TRUE(CanJoinGroupOf(joiner, host)) << "two civilians";
    EXPECT_FALSE(CanJoinGroupOf(cop, host)) << "neither friends nor both civilians";
    // The joiner itself is unchanged since it was accepted. Its refusal below comes only from the
    // group growing from one member to two.
    cMemberPed& second = MakePed();
    ASSERT_TRUE(group.AddMember(second));
    EXPECT_FALSE(CanJoinGroupOf(joiner, host)) << "a pair is full";
}

}  // namespace
