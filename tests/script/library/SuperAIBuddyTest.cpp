// The super AI buddy: formation places by join order (the fifth buddy's
// random place ahead of the leader), flag 0x1000 never left behind, the
// left-behind blip kept until the buddy is near again and one onRejoined,
// a damager of the buddy's own group ignored and another attacked, the
// seat asked for in a two-seat car, the death told once and last (an
// owner may destroy the buddy then, and when told it was left behind or
// rejoined), no state over its 12 callbacks; and the buddy route keeping
// its point when the nearest lies behind the leader.

#include "script/library/SuperAIBuddy.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/ai/NewGetInVehicle.h"
#include "engine/foundation/Trace.h"
#include "script/library/BuddyRoute.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/script/library/LibraryTestWorld.h"

namespace {

// The mission that embeds buddies and logs what they tell it.
class cBuddyOwner : public cScriptProcess<cBuddyOwner, 10u> {
public:
    // Runs inside the buddy's own callback. With destroyOnLeftBehind set, the buddy making the
    // call is gone before this returns, so the buddy's code may touch none of its members after
    // the call. The other three handlers follow the same pattern.
    void LeftBehind() {
        log.push_back("left behind");
        if (destroyOnLeftBehind) destroyOnLeftBehind->reset();
    }
    void Rejoined() {
        log.push_back("rejoined");
        if (destroyOnRejoined) destroyOnRejoined->reset();
    }
    void LeaderDead() {
        log.push_back("leader dead");
        if (destroyOnLeaderDead) destroyOnLeaderDead->reset();
        // The tests set either destroyOnLeaderDead or redirect, not both: redirect is a plain
        // pointer and would still name the buddy that the line above has just destroyed.
        if (redirect) redirect->SetLeader(Ped(newLeader));
    }
    void Died() {
        log.push_back("dead");
        if (destroyOnDeath) destroyOnDeath->reset();
    }

    // The handles belong to the buddy but call back into this owner, so the owner has to outlive
    // the buddies attached to it. onDeath sits on the embedded actor, the other three on the buddy
    // itself.
    void Attach(cSuperAIBuddy& buddy) {
        buddy.onLeftBehind = MakeCallback(MVK_SCRIPT_FN(cBuddyOwner::LeftBehind));
        buddy.onRejoined = MakeCallback(MVK_SCRIPT_FN(cBuddyOwner::Rejoined));
        buddy.onLeaderDead = MakeCallback(MVK_SCRIPT_FN(cBuddyOwner::LeaderDead));
        buddy.actor.onDeath = MakeCallback(MVK_SCRIPT_FN(cBuddyOwner::Died));
    }

    std::vector<std::string> log;
    // Points at the test's own unique_ptr rather than at the buddy, so the reset leaves the test's
    // variable null and the test can check that. It must not be used once that local has left its
    // scope.
    std::unique_ptr<cSuperAIBuddy>* destroyOnDeath = nullptr;
    std::unique_ptr<cSuperAIBuddy>* destroyOnLeaderDead = nullptr;
    std::unique_ptr<cSuperAIBuddy>* destroyOnLeftBehind = nullptr;
    std::unique_ptr<cSuperAIBuddy>* destroyOnRejoined = nullptr;
    // Told of the leader's death, the owner hands this buddy a new leader.
    cSuperAIBuddy* redirect = nullptr;
    // Read only while redirect is set, so it may stay null in tests that hand over no new leader.
    cPed* newLeader = nullptr;
};

using tLog = std::vector<std::string>;

class SuperAIBuddyTest : public cLibraryWorldTest {
protected:
    void SetUp() override {
        cLibraryWorldTest::SetUp();
        mOwner = std::make_unique<cBuddyOwner>();
        mLeader = new cLibraryPed(At(0.0, 0.0));
        mTrace = std::make_unique<cTraceCapture>();
    }
    // The check runs after each test, so a refused callback anywhere in a test body fails that
    // test even if nothing there looks for it. The trace is read before the capture ends. The
    // buddies are locals of the test bodies and are already destroyed here, which lets the owner
    // go next.
    void TearDown() override {
        EXPECT_FALSE(mTrace->Contains("refused")) << "no state needs more than 12 callbacks: " << mTrace->Lines();
        mTrace.reset();
        mOwner.reset();
        cLibraryWorldTest::TearDown();
    }

    // A buddy on a fresh ped at the place, following the leader.
    std::unique_ptr<cSuperAIBuddy> MakeBuddy(const sFixedVector& at, uint32_t extraFlags = 0,
                                             cPed* leader = nullptr) {
        // The order matters: ped first, then handles, then flags, and the leader last. SetLeader
        // puts the buddy to work at once, so the handles and extra flags must be in place by then.
        auto buddy = std::make_unique<cSuperAIBuddy>();
        buddy->SetPed(Ped(new cLibraryPed(at)));
        // Taking a ped clears the owner's handles: they are filled after.
        mOwner->Attach(*buddy);
        // Added to the bits already there instead of replacing them, so a test that names one flag
        // still gets the default behaviour around it.
        buddy->flags |= extraFlags;
        buddy->SetLeader(Ped(leader != nullptr ? leader : mLeader));
        return buddy;
    }
    // Casts without a check, so ask while the buddy still holds its ped. A test that kills the ped
    // fetches the pointer first, because the death empties actor.ped.
    static cPed* PedOf(const cSuperAIBuddy& buddy) { return static_cast<cPed*>(buddy.actor.ped.GetEntity()); }

    std::unique_ptr<cBuddyOwner> mOwner;
    cLibraryPed* mLeader = nullptr;
    std::unique_ptr<cTraceCapture> mTrace;
};

TEST_F(SuperAIBuddyTest, BuddiesTakeTheFormationPlacesInJoinOrderAndTheFifthARandomOneAhead) {
    std::vector<std::unique_ptr<cSuperAIBuddy>> buddies;
    // The buddies start in a row from (2, 2) to (6, 2), away from the expected places, so the
    // offsets can come from the join order but not from where each one stood.
    for (int32_t index = 0; index < 5; ++index) buddies.push_back(MakeBuddy(At(2.0 + index, 2.0)));
    // Offsets from the leader, with x to the side and y ahead: first the two places 3 units behind
    // him, right then left, and after them the two level with him.
    const std::array<sFixedVector, 4> places = {At(3.0, -3.0), At(-3.0, -3.0), At(3.0, 0.0), At(-3.0, 0.0)};
    for (size_t index = 0; index < places.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(buddies[index]->formationOffset.x, places[index].x);
        EXPECT_EQ(buddies[index]->formationOffset.y, places[index].y);
        EXPECT_TRUE(buddies[index]->group.Equals(buddies[0]->group)) << "every buddy joins the leader's group";
    }
    const sFixedVector fifth = buddies[4]->formationOffset;
    EXPECT_EQ(fifth.y, Units(4.0)) << "4 units ahead of the leader";
    // The lower bound is included and the upper one is not. Together with the whole-unit check
    // this leaves eight values for x: -4, -3, -2, -1, 0, 1, 2 and 3 units. The test accepts each
    // of them, so it does not depend on the random draw.
    EXPECT_GE(fifth.x, Units(-4.0));
    EXPECT_LT(fifth.x, Units(4.0));
    EXPECT_EQ(fifth.x % 4096, 0) << "a whole unit to the side";
    EXPECT_EQ(buddies[0]->group.GetLeader().GetEntity(), mLeader);
    // Five buddies and the leader, who counts as a member of his own group.
    EXPECT_EQ(buddies[0]->group.GetMemberCount(), 6);
    // The combat set-up's defaults.
    EXPECT_EQ(buddies[0]->followDistance, Units(7.0));
    // Masked, so only the four bits 9, 13, 23 and 25 have to be set. Other bits may change without
    // breaking this check.
    EXPECT_EQ(buddies[0]->flags & 0x2802200u, 0x2802200u);
    EXPECT_EQ(buddies[0]->seat, -1);
}

TEST_F(SuperAIBuddyTest, AStayCloseBuddyIsNeverLeftBehind) {
    auto close = MakeBuddy(At(3.0, -3.0), cSuperAIBuddy::kStayClose);
    RunFrames(5);
    // A plain buddy is reported left behind within 5 frames of a jump to 40 units, as the next
    // test shows. Here the leader gets up to three times that distance and 40 frames at each stop.
    for (const double x : {30.0, 60.0, 120.0}) {
        mLeader->SetPosition(At(x, 0.0));
        RunFrames(40);
        EXPECT_EQ(close->leftBehind, 0) << "at " << x;
    }
    EXPECT_TRUE(mOwner->log.empty());
}

TEST_F(SuperAIBuddyTest, ALeftBehindBuddyKeepsItsBlipUntilNearAndRejoinsOnce) {
    auto buddy = MakeBuddy(At(3.0, -3.0));
    RunFrames(5);
    EXPECT_FALSE(buddy->actor.blip.IsValid());
    // From (3, -3) to (40, 0) is 37 units sideways and 3 along, about 37.1 in all, well over the
    // 25 units that matter for coming back.
    mLeader->SetPosition(At(40.0, 0.0));
    RunFrames(5);
    ASSERT_EQ(mOwner->log, tLog({"left behind"}));
    EXPECT_EQ(buddy->leftBehind, 1);
    EXPECT_TRUE(buddy->actor.blip.IsValid()) << "a left-behind buddy is shown";
    EXPECT_EQ(buddy->blipFlash, 1);

    // Still beyond 25 units: it waits, blip and all.
    mLeader->SetPosition(At(28.0, 0.0));
    // Seen from (3, -3) the leader is 25 units sideways and 3 along, about 25.2 in all. That is
    // just past the limit, so 60 frames must bring neither a second report nor a rejoining.
    RunFrames(60);
    EXPECT_EQ(mOwner->log, tLog({"left behind"}));
    EXPECT_TRUE(buddy->actor.blip.IsValid());

    mLeader->SetPosition(At(10.0, 0.0));
    // Now about 7.6 units apart. The 60 frames are far more than one check needs, so a second
    // "rejoined" would show up in the log as well.
    RunFrames(60);
    EXPECT_EQ(mOwner->log, tLog({"left behind", "rejoined"}));
    EXPECT_EQ(buddy->leftBehind, 0);
    EXPECT_FALSE(buddy->actor.blip.IsValid()) << "the blip went with the wait";
}

TEST_F(SuperAIBuddyTest, ARejoinedBuddyWatchesTheLeaderAgainAtOnce) {
    auto buddy = MakeBuddy(At(3.0, -3.0));
    RunFrames(5);
    mLeader->SetPosition(At(40.0, 0.0));
    RunFrames(5);
    ASSERT_EQ(mOwner->log, tLog({"left behind"}));
    mLeader->SetPosition(At(10.0, 0.0));
    // Stops at the very frame in which the rejoining is logged, so the leader can leave again
    // while the buddy is still on its way. The bound of 60 ends the loop if no report comes, and
    // the assertion after it then fails.
    for (int32_t frame = 0; frame < 60 && mOwner->log.size() < 2; ++frame) RunFrame();
    ASSERT_EQ(mOwner->log, tLog({"left behind", "rejoined"}));
    // Still walking back to its place when the leader is off again.
    mLeader->SetPosition(At(70.0, 0.0));
    RunFrames(10);
    EXPECT_EQ(mOwner->log, tLog({"left behind", "rejoined", "left behind"})) << "not following a lost leader for good";
    EXPECT_EQ(buddy->leftBehind, 1);
    EXPECT_TRUE(buddy->actor.blip.IsValid());
}

TEST_F(SuperAIBuddyTest, TheOwnerMayLetGoOfTheBuddyWhenToldItWasLeftBehindOrRejoined) {
    for (const bool onRejoined : {false, true}) {
        SCOPED_TRACE(onRejoined ? "destroyed when rejoined" : "destroyed when left behind");
        mOwner->log.clear();
        // Both rounds share the fixture's leader, and the first one leaves him at x = 10. He has
        // to be back at the origin before the next buddy joins.
        mLeader->SetPosition(At(0.0, 0.0));
        auto buddy = MakeBuddy(At(3.0, -3.0));
        RunFrames(5);
        (onRejoined ? mOwner->destroyOnRejoined : mOwner->destroyOnLeftBehind) = &buddy;
        // Both rounds go through the whole course, away and back. When the buddy is destroyed at
        // the first report, the second move must pass in silence, which the shorter expected log
        // checks.
        mLeader->SetPosition(At(40.0, 0.0));
        RunFrames(5);
        mLeader->SetPosition(At(10.0, 0.0));
        RunFrames(60);
        // The pointers name this round's local variable, while the owner lives on into the next
        // round, so they are cleared before that variable goes.
        mOwner->destroyOnLeftBehind = mOwner->destroyOnRejoined = nullptr;
        EXPECT_EQ(buddy, nullptr);
        EXPECT_EQ(mOwner->log, onRejoined ? tLog({"left behind", "rejoined"}) : tLog({"left behind"}));
    }
}

TEST_F(SuperAIBuddyTest, HidingTheBlipKeepsItOnlyWithTheKeepFlagAndNotInACarWhenTold) {
    struct sCase {
        const char* name;
        uint32_t flags;
        bool inCar, kept;
    };
    // The two flags work together: the keep flag alone holds the blip on foot and in a car, and
    // adding the no-car flag takes it away in a car but not on foot.
    const uint32_t keep = cSuperAIBuddy::kKeepBlip;
    const uint32_t noCar = cSuperAIBuddy::kNoBlipInCar;
    for (const sCase c : {sCase{"no keep flag", 0, false, false}, sCase{"kept on foot", keep, false, true},
                          sCase{"kept in a car", keep, true, true},
                          sCase{"kept on foot though not in cars", keep | noCar, false, true},
                          sCase{"not in a car", keep | noCar, true, false}}) {
        SCOPED_TRACE(c.name);
        auto buddy = MakeBuddy(At(3.0, -3.0));
        // Assigned rather than added, which drops the defaults: the outcome then depends on the
        // bits of the case alone.
        buddy->flags = c.flags;
        // Only the record's vehicle handle is filled and nobody is seated, so the case rests on
        // what the buddy's record says about a car.
        if (c.inCar) buddy->actor.vehicle = Vehicle(new cLibraryCar(4));
        buddy->SetBlip(1, 0, 1);
        ASSERT_TRUE(buddy->actor.blip.IsValid());
        // The last argument is 0 here and was 1 in the call before, yet blipFlash must still read
        // 1: hiding the blip does not overwrite the remembered value, even when the blip itself
        // goes.
        buddy->SetBlip(0, 0, 0);
        EXPECT_EQ(buddy->actor.blip.IsValid(), c.kept);
        EXPECT_EQ(buddy->blipFlash, 1) << "the remembered flash stays";
    }
}

TEST_F(SuperAIBuddyTest, ADamagerOfTheBuddysOwnGroupIsIgnored) {
    auto buddy = MakeBuddy(At(3.0, -3.0), cSuperAIBuddy::kSelfPreservation);
    auto friendly = MakeBuddy(At(-3.0, -3.0));
    RunFrames(3);
    auto* stranger = new cLibraryPed(At(8.0, 8.0));
    struct sCase {
        const char* name;
        cEntity* damager;
        bool attacked;
    };
    // The friend has to come first. The stranger's case leaves a target set, and the check that no
    // target is held would then fail for a reason that has nothing to do with the friend.
    for (const sCase& c : {sCase{"a friend of its group", PedOf(*friendly), false},
                           sCase{"a stranger", stranger, true}}) {
        SCOPED_TRACE(c.name);
        PedOf(*buddy)->OnDamaged({.attacker = c.damager, .amount = 1, .damageKind = 1});
        RunFrames(3);
        EXPECT_EQ(buddy->actor.target.IsValid(), c.attacked);
        if (c.attacked) {
            EXPECT_EQ(buddy->actor.target.GetEntity(), c.damager);
        }
    }
}

TEST_F(SuperAIBuddyTest, ASeatOfTwoOrThreeInATwoSeatCarBecomesAnyFreeSeat) {
    struct sCase {
        int32_t seats, wanted, entered;
    };
    // The leader holds seat 0, so a two-seat car has just seat 1 left and a wish for 2 or 3 ends
    // there. With four seats the wished seat exists and is free, and it is used as asked.
    for (const sCase c : {sCase{2, 2, 1}, sCase{2, 3, 1}, sCase{4, 2, 2}, sCase{4, 3, 3}}) {
        SCOPED_TRACE(std::to_string(c.seats) + " seats, seat " + std::to_string(c.wanted));
        auto* car = new cLibraryCar(c.seats);
        car->Seats().Occupy(mLeader, 0);
        car->WarpIntoSeat(*mLeader, 0, 0);
        {
            // Built by hand instead of through MakeBuddy, because the seat must be set before
            // SetLeader: that call already issues the order to get in.
            auto buddy = std::make_unique<cSuperAIBuddy>();
            auto* ped = new cLibraryPed(At(3.0, 0.0));
            buddy->SetPed(Ped(ped));
            buddy->seat = c.wanted;
            buddy->SetLeader(Ped(mLeader));
            // No frame has run since SetLeader, so the order is still pending and is looked up as
            // such. If there is no task, or one of another type, the cast gives null and the
            // assertion below stops the test.
            const iAITask* root = ped->GetActiveTaskList()->PendingRoot(cTaskManager::kPrimarySlot);
            const auto* entry = dynamic_cast<const cNewGetInVehicle*>(root);
            ASSERT_NE(entry, nullptr) << "the buddy gets into the leader's car";
            EXPECT_EQ(entry->Seat(), c.entered);
            ped->GetTaskList()->AbortAll();
        }
        // The next round seats the same leader in another car, so both sides of the link are
        // undone: the car's seats and the leader's own vehicle. The buddy has already gone with
        // the inner scope.
        car->Seats().ReleaseAll();
        mLeader->SetVehicle(nullptr, false);
        mLeader->GetTaskList()->AbortAll();
    }
}

TEST_F(SuperAIBuddyTest, DeathIsToldOnceAndLastSoTheOwnerMayDestroyTheBuddy) {
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed in onDeath" : "kept");
        mOwner->log.clear();
        auto buddy = MakeBuddy(At(3.0, -3.0));
        buddy->SetBlip(1, 0, 0);
        // Taken before the kill, since the death empties the buddy's record and, in the second
        // round, removes the buddy altogether.
        cPed* ped = PedOf(*buddy);
        mOwner->destroyOnDeath = destroy ? &buddy : nullptr;
        ped->Kill();
        RunFrames(3);
        EXPECT_EQ(mOwner->log, tLog({"dead"}));
        if (destroy) {
            EXPECT_EQ(buddy, nullptr);
            continue;
        }
        EXPECT_FALSE(buddy->actor.ped.IsValid()) << "the record is empty";
        EXPECT_FALSE(buddy->actor.blip.IsValid());
        EXPECT_FALSE(buddy->leader.IsValid());
        EXPECT_FALSE(buddy->group.IsValid());
        // With no callback left nothing can wake the buddy again, which is why the 30 frames that
        // follow must add nothing to the log.
        EXPECT_EQ(buddy->CallbackCount(), 0);
        RunFrames(30);
        EXPECT_EQ(mOwner->log, tLog({"dead"}));
    }
}

TEST_F(SuperAIBuddyTest, ABuddyHandedADeadPedStopsAtItsFirstState) {
    auto buddy = std::make_unique<cSuperAIBuddy>();
    mOwner->Attach(*buddy);
    auto* ped = new cLibraryPed(At(3.0, 0.0));
    ped->Kill();
    buddy->SetPed(Ped(ped));
    // Checked before any frame runs, so SetPed itself must have led to the death. The owner was
    // attached before the ped was handed over, as the report arrives inside that call.
    EXPECT_EQ(mOwner->log, tLog({"dead"})) << "the idle state went no further than Dead";
    EXPECT_FALSE(buddy->actor.ped.IsValid());
    EXPECT_EQ(buddy->CallbackCount(), 0);
    RunFrames(40);
    EXPECT_EQ(mOwner->log, tLog({"dead"}));
}

TEST_F(SuperAIBuddyTest, TheLeadersDeathIsToldAndWithFlagTheBuddyStops) {
    auto idle = MakeBuddy(At(3.0, -3.0));
    auto stopping = MakeBuddy(At(-3.0, -3.0), cSuperAIBuddy::kStopOnLeaderDeath);
    RunFrames(3);
    mLeader->Kill();
    RunFrames(3);
    EXPECT_EQ(mOwner->log, tLog({"leader dead", "leader dead"}));
    // The two differ in what they keep: the plain buddy still holds its dead leader and goes on
    // with callbacks, while the one with the flag lets go of him and is left with a single
    // callback.
    EXPECT_TRUE(idle->leader.IsValid());
    EXPECT_GT(idle->CallbackCount(), 0) << "standing idle";
    EXPECT_FALSE(stopping->leader.IsValid());
    EXPECT_EQ(stopping->CallbackCount(), 1) << "only its own death is watched";
}

TEST_F(SuperAIBuddyTest, TheLeadersDeathIsToldLastSoTheOwnerMayDestroyOrRedirectTheBuddy) {
    for (const uint32_t flag : {0u, cSuperAIBuddy::kStopOnLeaderDeath}) {
        for (const bool destroy : {true, false}) {
            SCOPED_TRACE(std::string(flag != 0 ? "stopping" : "standing") + (destroy ? ", destroyed" : ", redirected"));
            mOwner->log.clear();
            // Each of the four rounds kills a leader, so each brings its own and leaves the
            // fixture's leader alone.
            auto* leader = new cLibraryPed(At(0.0, 0.0));
            auto* next = new cLibraryPed(At(-2.0, 0.0));
            auto buddy = MakeBuddy(At(3.0, -3.0), flag, leader);
            RunFrames(3);
            mOwner->destroyOnLeaderDead = destroy ? &buddy : nullptr;
            mOwner->redirect = destroy ? nullptr : buddy.get();
            mOwner->newLeader = next;
            leader->Kill();
            RunFrames(3);
            mOwner->destroyOnLeaderDead = nullptr;
            mOwner->redirect = nullptr;
            EXPECT_EQ(mOwner->log, tLog({"leader dead"}));
            if (destroy) {
                EXPECT_EQ(buddy, nullptr);
                continue;
            }
            // The new leader was set from inside the report. If the buddy cleared its leader or
            // stopped its callbacks after telling the owner, this would be lost, above all in the
            // round with the stop flag.
            EXPECT_EQ(buddy->leader.GetEntity(), next) << "the owner's new leader stands";
            mOwner->log.clear();
            // Holding the right handle is not enough. Moving the new leader 40 units off proves
            // that the buddy also watches him, since the report can come only from that watch.
            next->SetPosition(At(40.0, 0.0));
            RunFrames(5);
            EXPECT_EQ(mOwner->log, tLog({"left behind"})) << "the buddy stays with its new leader";
            static_cast<cPed*>(buddy->actor.ped.GetEntity())->GetTaskList()->AbortAll();
        }
    }
}

TEST_F(SuperAIBuddyTest, NoStateNeedsMoreThanItsTwelveCallbacks) {
    const uint32_t all = cSuperAIBuddy::kAttackNoticed | cSuperAIBuddy::kRestock | cSuperAIBuddy::kDefendLeader |
                         cSuperAIBuddy::kSelfPreservation | cSuperAIBuddy::kHardAttack;
    auto buddy = MakeBuddy(At(3.0, -3.0), all);
    const std::array<sFixedVector, 2> points = {At(0.0, 20.0), At(0.0, 40.0)};
    // The route is given a plain pointer and a count, so the array must stay in place for as long
    // as the route is walked.
    buddy->route.points = points.data();
    buddy->route.pointCount = static_cast<int32_t>(points.size());
    buddy->route.walker = buddy->actor.ped;
    auto* stranger = new cLibraryPed(At(8.0, 8.0));
    // The lower bound guards against an empty check: a buddy that had stopped would meet the limit
    // of 12 without being in the state under test.
    const auto check = [&](const char* where) {
        SCOPED_TRACE(where);
        EXPECT_GT(buddy->CallbackCount(), 0);
        EXPECT_LE(buddy->CallbackCount(), 12);
    };
    RunFrames(3);
    check("idle");
    mLeader->SetPosition(At(12.0, 0.0));
    RunFrames(3);
    check("following");
    // The leader is the one hit, not the buddy, so it is the defending that brings the stranger in
    // as the target.
    mLeader->OnDamaged({.attacker = stranger, .amount = 1, .damageKind = 1});
    RunFrames(3);
    EXPECT_EQ(buddy->actor.target.GetEntity(), stranger);
    check("attacking");
    stranger->Kill();
    RunFrames(3);
    check("following again");
    buddy->route.active = 1;
    // Makes the buddy choose its state afresh, now with the route active.
    buddy->Reset(0);
    RunFrames(6);
    check("on the route");
    auto* car = new cLibraryCar(4);
    car->Seats().Occupy(mLeader, 0);
    car->WarpIntoSeat(*mLeader, 0, 0);
    buddy->Reset(0);
    // Checked straight after the reset with no frame between, while the buddy is still on its way
    // to the car.
    check("getting in");
    static_cast<cPed*>(buddy->actor.ped.GetEntity())->GetTaskList()->AbortAll();
    car->Seats().ReleaseAll();
    mLeader->SetVehicle(nullptr, false);
    mLeader->GetTaskList()->AbortAll();
}

TEST_F(SuperAIBuddyTest, TheOwnersFourHandlesAreWaitsHeldByTheBuddy) {
    auto buddy = MakeBuddy(At(3.0, -3.0));
    int32_t held = 0;
    for (const sScriptWait& wait : ScriptProbe().ListWaits(*mOwner)) {
        // The owner may have waits of other kinds listed, so those are passed over before the
        // holder is compared.
        if (std::string(ScriptProbe().WaitKindName(wait.kind)) != "held handle") continue;
        ++held;
        // The holder is the buddy for onDeath too, although that handle sits on the actor embedded
        // in it.
        EXPECT_EQ(wait.holder, buddy.get());
    }
    EXPECT_EQ(held, 4) << "onDeath, onLeftBehind, onRejoined and onLeaderDead";
}

class BuddyRouteTest : public cLibraryWorldTest {};

TEST_F(BuddyRouteTest, ThePointNearestTheLeaderLeadsUnlessItLiesBehindHim) {
    auto* leader = new cLibraryPed(At(0.0, 0.0));
    auto* walker = new cLibraryPed(At(2.0, 0.0));
    Collective group;
    ASSERT_TRUE(group.Create());
    group.SetIssuesTasks(false);
    group.AddMember(Ped(leader));
    group.AddMember(Ped(walker));
    group.SetLeader(Ped(leader));
    // What counts as behind depends on the way he faces. The expected results below hold only
    // while he looks toward growing y.
    ASSERT_GT(SimpleMover(leader).GetForwardVector().y, 0) << "the leader faces +y";

    const std::array<sFixedVector, 4> points = {At(0.0, 15.0), At(0.0, 30.0), At(0.0, -6.0), At(0.0, 60.0)};
    cBuddyRoute route;
    route.points = points.data();
    route.pointCount = static_cast<int32_t>(points.size());
    route.walker = Ped(walker);
    route.active = 1;
    struct sStep {
        const char* name;
        double leaderY;
        int32_t current;
    };
    // At 0 the nearest point is number 2, 6 units behind him, so 0 stays. At 8, point 0 is 7 units
    // off and gives way to 1. At -3, point 2 is 3 units behind, so 1 stays. At 55, the last point
    // is 5 units off. At -20, point 2 is 14 units ahead and is taken without moving on.
    const sStep steps[] = {
        {"the nearest point ahead", 0.0, 0},
        {"within 10 units of it: on to the next", 8.0, 1},
        {"the nearest point lies behind: the old one stays", -3.0, 1},
        {"far ahead, the last point has no next", 55.0, 3},
        {"the nearest point ahead of him, over 10 units away", -20.0, 2},
    };
    // One route goes through all the steps, and each starts from the point the last one left: the
    // third step expects 1 only because the second chose it. They cannot be reordered freely.
    for (const sStep& step : steps) {
        SCOPED_TRACE(step.name);
        leader->SetPosition(At(0.0, step.leaderY));
        route.ChooseNextPoint();
        EXPECT_EQ(route.current, step.current);
    }

    // Navigating walks to the point, then stands there.
    route.current = 0;
    leader->SetPosition(At(0.0, 0.0));
    // Entering the state acts at once: the walking is checked before any frame has run.
    route.SetState(MVK_SCRIPT_FN(cBuddyRoute::Navigate));
    EXPECT_EQ(route.lastAction, cBuddyRoute::kActionWalking);
    // The nearest point to the leader, (0, -6), lies behind him: point 0
    // stays.
    walker->SetPosition(points[0]);
    // The walker is put on the point by hand, so these frames only have to let the route notice
    // that he has arrived.
    RunFrames(6);
    EXPECT_EQ(route.lastAction, cBuddyRoute::kActionStanding);
    route.Stop();
    EXPECT_EQ(route.lastAction, cBuddyRoute::kActionNone);
    EXPECT_EQ(route.CallbackCount(), 0);
    walker->GetTaskList()->AbortAll();
}

}  // namespace
