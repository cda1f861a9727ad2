// Peds using the sample city's attractors: the walk or the warp onto the
// use position, the ends of a use and what every way out leaves behind, the
// activity each kind starts, the shop that opens at 08:00, the player paying
// at a stall and the head of a stall's queue buying from its vendor.

#include <gtest/gtest.h>

#include "engine/ai/Customer.h"
#include "engine/ai/GotoTargetOnFootStraightLine.h"
#include "engine/ai/Idle.h"
#include "engine/ai/LookAround.h"
#include "engine/ai/OneShotAnimationTask.h"
#include "engine/ai/PaparazziTask.h"
#include "engine/ai/TargetHarness.h"
#include "engine/ai/UseAttractor.h"
#include "engine/ai/UseObjectTask.h"
#include "engine/ai/Vendor.h"
#include "engine/peds/Collective.h"
#include "engine/peds/DoorAttractor.h"
#include "engine/peds/Player.h"
#include "engine/peds/QueueAttractor.h"
#include "tests/engine/ai/AttractorUseFixture.h"

namespace {

// Each test places an attractor and a ped and builds a cUseAttractor, which reserves a place in
// its constructor. The use starts in kGoToUsePosition, or in kArrive when the walk is skipped, and
// goes on to kUsing, where the attractor's kind picks the sub-task. Tests step it by hand and own
// the chain, so they end with DeleteChain, followed by ClearWorld where a loop sets the scene up
// again.
class UseAttractorTest : public cAttractorUseTest {
protected:
    // A single spot of the kind on the plan's park path.
    cSingleAttractor& Spot(int32_t kind) { return Place(new cSingleAttractor(3), kCitySpotType, kind); }

    // Builds the context for calls made directly on a task, such as Reset or an aborted Process.
    // Task and root are the same object, so the task stands at the top of its own chain.
    static sTaskContext ContextFor(cPed& ped, iAITask& task) {
        sTaskContext context;
        context.ped = &ped;
        context.task = &task;
        context.root = &task;
        return context;
    }
    // Runs the user's cooldown down as its update would.
    void RunOutCooldown(cPed& ped) {
        // A record of its own keeps these updates out of the one the checks read. The loop stops
        // after 65536 rounds, so a cooldown that never ran down would fail the test instead of
        // hanging it.
        sProcessContext record(3);
        for (int32_t i = 0; i < 0x10000 && ped.HasAttractorCooldown(); ++i) ped.UpdateAttractorTimers(record);
    }
    // cooldown: what the user keeps away for (a running one stays).
    static void ExpectReleased(const cAttractor& attractor, const cPed& ped,
                               int32_t cooldown = cUseAttractor::kReleaseCooldown) {
        // A release has to show on both sides: the attractor no longer knows the user, and the ped
        // no longer counts as using one. Checking one side would miss a place that stays blocked
        // or a ped that stays bound.
        EXPECT_EQ(attractor.GetUserPlace(ped), cAttractor::kNoPlace) << "the place is free again";
        EXPECT_FALSE(ped.IsUsingAttractor());
        EXPECT_EQ(ped.AttractorCooldown(), cooldown);
    }
};

TEST_F(UseAttractorTest, AnUnseenUsePositionWithTheSkipFlagPlacesThePedWithoutWalking) {
    for (const bool skip : {true, false}) {
        SCOPED_TRACE(skip ? "skip flag" : "no skip flag");
        cSingleAttractor& spot = Spot(3);
        // The ped starts 8 and 6 units off along the two axes, 10 units away in all, so a warp
        // cannot be mistaken for standing still.
        cAnimationTestPed& ped = Ped(Offset(spot.GetPosition(), 8, -6));
        const sFixedVector start = ped.GetPosition();
        auto* use = new cUseAttractor(&spot, &ped, skip, 0, 0);
        EXPECT_EQ(spot.GetUserPlace(ped), 0) << "the place is reserved at once";
        EXPECT_TRUE(spot.IsPlaceReserved(0));
        EXPECT_TRUE(ped.IsUsingAttractor());
        // The flag decides the starting state in the constructor, before any step has run.
        EXPECT_EQ(use->State(), skip ? cUseAttractor::kArrive : cUseAttractor::kGoToUsePosition);
        int32_t cooldown = cUseAttractor::kReleaseCooldown;

        const sTaskResult result = Step(*use, ped);
        EXPECT_EQ(result.remove, 0);
        EXPECT_EQ(mRecord->movementModeRequest, 2);
        EXPECT_EQ(mRecord->movementModeValid, 1);
        if (skip) {
            // One step carries the use from arrival through the warp to kUsing, so position, place
            // and state can all be checked after a single call.
            EXPECT_TRUE(Same(ped.GetPosition(), spot.GetUsePosition(0, &ped))) << "warped onto the spot";
            EXPECT_TRUE(spot.IsPlaceUsing(0));
            EXPECT_EQ(use->State(), cUseAttractor::kUsing);
            EXPECT_EQ(use->SubTask(), nullptr) << "kind 3: the ped stands";
            EXPECT_EQ(mRecord->highestSpeedIndex, 0);
            EXPECT_EQ(mRecord->requestedHeading, spot.GetHeading());
            EXPECT_EQ(mRecord->headingActive, 1);
            EXPECT_NE(mRecord->targetFlags & sProcessContext::kTargetFlagNear, 0);
            EXPECT_GE(ped.AttractorCooldown(), 5 * 30) << "the use time of the kind";
            // The use time runs as the ped's attractor cooldown. Deleting the task early leaves
            // that running cooldown alone, so its present value is what the release check has to
            // expect here, not kReleaseCooldown.
            cooldown = ped.AttractorCooldown();
        } else {
            EXPECT_TRUE(Same(ped.GetPosition(), start));
            ASSERT_NE(use->SubTask(), nullptr);
            ASSERT_EQ(use->SubTask()->GetTypeTag(), &cTargetHarness::kTypeTag);
            const auto& harness = static_cast<const cTargetHarness&>(*use->SubTask());
            EXPECT_EQ(harness.Target().GetRadius(), 410);
            // The walk is two tasks deep: a harness that holds the target, and inside it the
            // straight-line walk.
            ASSERT_NE(harness.SubTask(), nullptr);
            EXPECT_EQ(harness.SubTask()->GetTypeTag(), &cGotoTargetOnFootStraightLine::kTypeTag);
            // While the ped is on its way its place is reserved but not yet in use. The two
            // conditions are separate, and the second waits for the arrival.
            EXPECT_FALSE(spot.IsPlaceUsing(0));
        }
        iAITask::DeleteChain(use);
        ExpectReleased(spot, ped, cooldown);
        ClearWorld();
    }
}

TEST_F(UseAttractorTest, APedWalkingUpToABenchMayBrushPastWhatIsInTheWayWithinFiveUnits) {
    struct sCase {
        int32_t kind;
        double away;
        uint8_t relief;
    };
    // The first row meets both conditions, and the other two break one each: 8 units is beyond the
    // limit of five, and kind 3 is no bench. The bench also gets a wider target radius, 4096
    // against 410.
    for (const sCase& c : {sCase{22, 4.5, 1}, sCase{22, 8, 0}, sCase{3, 4.5, 0}}) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", " << c.away << " away");
        cSingleAttractor& bench = Spot(c.kind);
        cAnimationTestPed& ped = Ped(Offset(bench.GetPosition(), 0, -c.away));
        auto* use = new cUseAttractor(&bench, &ped);
        Step(*use, ped);
        ASSERT_NE(use->SubTask(), nullptr);
        EXPECT_EQ(static_cast<const cTargetHarness*>(use->SubTask())->Target().GetRadius(),
                  c.kind == 22 ? 4096 : 410);
        // The first step only sets up the walk. The second one runs it, and that is the step whose
        // record holds the collision relief.
        EXPECT_EQ(Step(*use, ped).remove, 0);
        EXPECT_EQ(mRecord->collisionRelief, c.relief);
        iAITask::DeleteChain(use);
        ClearWorld();
    }
}

TEST_F(UseAttractorTest, AWalkThatFailsOrAnArrivalWhereNoSectorIsLoadedEndsNotSucceededAndFreesThePlace) {
    {
        SCOPED_TRACE("the sector under the use position is not loaded");
        auto& spot = Place(new cSingleAttractor(3), kCitySpotType, 3, false);
        // The ped stands exactly on the spot, so distance cannot be the cause of the failure. The
        // last argument of Place leaves the sector unloaded, and that alone ends the use.
        cAnimationTestPed& ped = Ped(spot.GetPosition());
        auto* use = new cUseAttractor(&spot, &ped, true, 0, 0);
        const sTaskResult result = Step(*use, ped);
        EXPECT_EQ(result.remove, 1);
        EXPECT_EQ(result.outcome, 0);
        // The release is checked before the chain is deleted. It has to come from the step that
        // failed, not from the destructor.
        ExpectReleased(spot, ped);
        iAITask::DeleteChain(use);
    }
    {
        SCOPED_TRACE("the walk fails: the ped dies on its way");
        cSingleAttractor& spot = Spot(3);
        cAnimationTestPed& ped = Ped(Offset(spot.GetPosition(), 8, -6));
        auto* use = new cUseAttractor(&spot, &ped);
        Step(*use, ped);
        ASSERT_NE(use->SubTask(), nullptr);
        // This step shows the walk running normally, so the failure that follows can be put down
        // to the ped's death.
        EXPECT_EQ(Step(*use, ped).remove, 0);
        ped.Kill();
        ASSERT_FALSE(ped.IsAlive());
        const sTaskResult result = Step(*use, ped);
        EXPECT_EQ(result.remove, 1);
        EXPECT_EQ(result.finished, 1);
        EXPECT_EQ(result.outcome, 0);
        // The failed walk has already been dropped when the use reports its end, so there is no
        // sub-task left to clean up separately.
        EXPECT_EQ(use->SubTask(), nullptr);
        ExpectReleased(spot, ped);
        iAITask::DeleteChain(use);
    }
}

TEST_F(UseAttractorTest, TheShopQueueEndsItsUsersTaskBefore0800) {
    struct sCase {
        int32_t hour;
        int32_t minutes;
        bool ends;
    };
    for (const sCase& c : {sCase{7, 59, true}, sCase{3, 0, true}, sCase{8, 0, false}, sCase{18, 30, false}}) {
        SCOPED_TRACE(testing::Message() << c.hour << ":" << c.minutes);
        // Each round first goes back to noon, because the previous row leaves its own hour behind
        // and the use must begin while the shop is open. The clock is moved only after the user
        // has reached kUsing.
        SetHour(12);
        cAttractor& shop = PlaceFromPlan(kCityShopQueueType);
        ASSERT_EQ(shop.GetTypeId(), cQueueAttractor::kTypeId);
        cAnimationTestPed& ped = Ped(shop.GetUsePosition(0, nullptr));
        auto* use = new cUseAttractor(&shop, &ped, true, 0, 0);
        Step(*use, ped);
        ASSERT_EQ(use->State(), cUseAttractor::kUsing);
        SetHour(c.hour, c.minutes);
        const sTaskResult result = Step(*use, ped);
        EXPECT_EQ(result.remove, c.ends ? 1 : 0);
        if (c.ends) {
            // Closing time counts as a proper end with outcome 1, unlike a failed walk, which
            // gives 0. 7:59 ends the use and 8:00 does not, so the limit lies exactly on the hour.
            EXPECT_EQ(result.outcome, 1);
            ExpectReleased(shop, ped);
        } else {
            EXPECT_EQ(mRecord->topFigureAllowed, 0) << "a queuer's extra model hides";
        }
        iAITask::DeleteChain(use);
        ClearWorld();
    }
}

TEST_F(UseAttractorTest, APlayerPayingAtAKind15StallPaysThePriceAndGainsHealthUpTo127) {
    cPlayer* player = CreatePlayer(0);
    ASSERT_NE(player, nullptr);
    auto& stall = Place(new cQueueAttractor(0), kCityQueueType, 15);
    player->SetPosition(stall.GetUsePosition(0, player));
    player->SetHealth(120);
    // Adding the difference gives exactly 12, whatever the player started with.
    player->AddMoney(12 - player->Cash());
    // The last two arguments are the price and the health gained. Cash goes from 12 to 7. Health
    // would go from 120 to 140 but stops at 127.
    auto* use = new cUseAttractor(&stall, player, true, 5, 20);
    sTaskResult last;
    const int32_t steps = StepsToEnd(*use, *player, 1000, &last);
    EXPECT_LE(steps, 300) << "the use animation and its idle";
    // The payment is checked once the use has ended by itself with outcome 1. The next test covers
    // the other way out, where the sale fails and the money stays.
    EXPECT_EQ(last.outcome, 1);
    EXPECT_EQ(player->Cash(), 7);
    EXPECT_EQ(player->GetHealth(), 127);
    ExpectReleased(stall, *player);
    iAITask::DeleteChain(use);
}

TEST_F(UseAttractorTest, APlayerWhoseVendorBreaksOffServingPaysNothingAndLetsTheStallGo) {
    cPlayer* player = CreatePlayer(0);
    ASSERT_NE(player, nullptr);
    const sFixedVector counter = WorldAt(FromPlan(kCityQueueType));
    cAnimationTestPed& vendorPed = Ped(Offset(counter, 0, 2));
    // This queue has a ped as its server, so the use starts a customer task linked to a vendor
    // task. The stall in the test above has no server, and there the player serves himself.
    auto& stall = Place(new cQueueAttractor(&vendorPed, nullptr, 2), kCityQueueType, 14);
    player->SetPosition(stall.GetUsePosition(0, player));
    player->AddMoney(12 - player->Cash());
    auto* use = new cUseAttractor(&stall, player, true, 5, 20);

    Step(*use, *player);
    ASSERT_NE(use->SubTask(), nullptr);
    ASSERT_EQ(use->SubTask()->GetTypeTag(), &cCustomer::kTypeTag);
    const auto* customer = static_cast<const cCustomer*>(use->SubTask());
    // Only the player is stepped here, so the customer reaches its waiting state before the vendor
    // has done anything. The limit of 500 steps keeps the loop finite, and the assert after it
    // tells whether the state was reached.
    for (int32_t i = 0; i < 500 && customer->State() != cCustomer::kWaitForVendor; ++i) Step(*use, *player);
    ASSERT_EQ(customer->State(), cCustomer::kWaitForVendor);
    ASSERT_TRUE(customer->IsLinked());
    // The customer's slave is the vendor task that belongs to the other ped. Customer and vendor
    // run separately, so the test steps each with its own ped.
    auto* vendor = static_cast<cVendor*>(customer->Slave());
    Step(*vendor, vendorPed);
    ASSERT_EQ(vendor->State(), cVendor::kServing);
    // The vendor's holder breaks its step off mid-animation.
    sTaskContext context = ContextFor(vendorPed, *vendor);
    context.abort = 1;
    sTaskResult aborted;
    vendor->Process(context, aborted);
    // An abort sends the vendor back to waiting and does not end its task. The customer has to
    // notice this by itself in its next step.
    ASSERT_EQ(vendor->State(), cVendor::kWaiting);

    const sTaskResult result = Step(*use, *player);
    EXPECT_EQ(result.remove, 1);
    EXPECT_EQ(result.outcome, 0);
    // The full 12 is still there: a purchase that was broken off takes no part of the price of 5.
    EXPECT_EQ(player->Cash(), 12);
    ExpectReleased(stall, *player);
    EXPECT_EQ(Step(*vendor, vendorPed).remove, 1) << "the vendor is left with no sale";
    iAITask::DeleteChain(use);
}

TEST_F(UseAttractorTest, ATimedUseEndsWhenItsTimeRunsOutButNotAtKindsThatEndByThemselves) {
    struct sCase {
        int32_t kind;
        bool ends;
    };
    const sCase cases[] = {{3, true}, {9, true}, {18, true}, {27, true}, {10, false}, {14, false},
                           {16, false}, {17, false}, {26, false}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        cSingleAttractor& spot = Spot(c.kind);
        cAnimationTestPed& ped = Ped(spot.GetPosition());
        auto* use = new cUseAttractor(&spot, &ped, true, 0, 0);
        Step(*use, ped);
        ASSERT_EQ(use->State(), cUseAttractor::kUsing);
        EXPECT_EQ(Step(*use, ped).remove, 0) << "still within its time";
        // Since the use time is the ped's cooldown, running that down is the same as letting the
        // time pass. The step before it shows that the use does not end early.
        RunOutCooldown(ped);
        const sTaskResult result = Step(*use, ped);
        EXPECT_EQ(result.remove, c.ends ? 1 : 0);
        if (c.ends) {
            EXPECT_EQ(result.outcome, 1);
            // The cooldown has just run out, so the release starts a new one and the default value
            // applies. In the first test the old cooldown was still running and stayed.
            ExpectReleased(spot, ped);
        }
        iAITask::DeleteChain(use);
        ClearWorld();
    }
}

TEST_F(UseAttractorTest, APedSitsOnABenchForAsLongAsItsSittingIdle) {
    cSingleAttractor& bench = Spot(22);
    cAnimationTestPed& ped = Ped(bench.GetPosition());
    auto* use = new cUseAttractor(&bench, &ped, true, 0, 0);
    Step(*use, ped);
    ASSERT_EQ(use->State(), cUseAttractor::kUsing);
    ASSERT_NE(use->SubTask(), nullptr);
    ASSERT_EQ(use->SubTask()->GetTypeTag(), &cIdle::kTypeTag);
    // The duration is read now because the idle is a sub-task and is gone once the use has ended.
    const uint32_t sitting = static_cast<const cIdle*>(use->SubTask())->Duration();
    sTaskResult last;
    const int32_t steps = StepsToEnd(*use, ped, 1000, &last);
    EXPECT_GE(steps, 400) << "the ped sat for its idle, " << sitting << " frames";
    // The upper limit is the idle's own length plus two steps of slack, and the lower limit of 400
    // is the shortest sitting idle. Together they tie the end of the use to the idle and not to
    // some other timer.
    EXPECT_LE(steps, static_cast<int32_t>(sitting) + 2);
    EXPECT_EQ(last.outcome, 1);
    ExpectReleased(bench, ped);
    iAITask::DeleteChain(use);
}

TEST_F(UseAttractorTest, EachKindStartsItsOwnActivityAndKindsOutside2To26OnlyStand) {
    struct sCase {
        int32_t kind;
        // The activity is identified by the address of its type tag. Null stands for a use without
        // a sub-task, in which the ped just stands.
        const sTaskTypeTag* activity;
    };
    const sCase cases[] = {
        {2, nullptr},
        {3, nullptr},
        {4, nullptr},
        {5, &cLookAround::kTypeTag},
        {6, &cPaparazziTask::kTypeTag},
        {8, &cPaparazziTask::kTypeTag},
        {9, nullptr},
        {10, nullptr},
        {11, &cPaparazziTask::kTypeTag},
        {13, &cPaparazziTask::kTypeTag},
        {14, nullptr},
        {15, &cUseObjectTask::kTypeTag},
        {18, nullptr},
        {19, &cUseObjectTask::kTypeTag},
        {20, &cUseObjectTask::kTypeTag},
        {21, nullptr},
        {22, &cIdle::kTypeTag},
        {23, &cIdle::kTypeTag},
        {24, &cOneShotAnimationTask::kTypeTag},
        {25, &cUseObjectTask::kTypeTag},
        {26, nullptr},
        {0, nullptr},
        {1, nullptr},
        {27, nullptr},
        {40, nullptr},
        {-3, nullptr},
        {255, nullptr},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        cSingleAttractor& spot = Spot(c.kind);
        // Half a unit of offset makes the warp visible. For kind 21 the ped has to stay at this
        // offset; for the other kinds it has to end up on the spot itself.
        const sFixedVector aside = Offset(spot.GetPosition(), 0.5, 0);
        cAnimationTestPed& ped = Ped(aside);
        auto* use = new cUseAttractor(&spot, &ped, true, 0, 0);
        Step(*use, ped);
        EXPECT_EQ(use->State(), cUseAttractor::kUsing);
        const iAITask* activity = use->SubTask();
        EXPECT_EQ(activity != nullptr ? activity->GetTypeTag() : nullptr, c.activity);
        EXPECT_TRUE(Same(ped.GetPosition(), c.kind == 21 ? aside : spot.GetPosition()))
            << "a body's ring does not warp";
        // A ped on a bench faces 16384 less than the bench's heading, a quarter of the 65536
        // values a 16-bit heading has. The cast wraps the result: a heading of -20000 would give
        // -36384, which becomes 29152.
        const int16_t facing = static_cast<int16_t>(spot.GetHeading() - (c.kind == 22 ? 16384 : 0));
        EXPECT_EQ(mRecord->requestedHeading, facing);
        EXPECT_EQ(mRecord->topFigureAllowed, c.kind == 2 ? 0 : 1);
        if (c.activity == &cIdle::kTypeTag) {
            const auto* idle = static_cast<const cIdle*>(activity);
            EXPECT_EQ(idle->Kind(), c.kind == 22 ? 11u : 4u);
            // Kind 22 sits for 400 to 899 frames and kind 23 idles for 200 to 249. The length
            // varies within a range, so the test checks the limits and not one number.
            EXPECT_GE(idle->Duration(), c.kind == 22 ? 400u : 200u);
            EXPECT_LT(idle->Duration(), c.kind == 22 ? 900u : 250u);
        }
        iAITask::DeleteChain(use);
        ClearWorld();
    }
}

// A door hands out its own use once it is told to go, in the states it
// waits in: the walk through it to its inner point, and the door is marked
// used. Until then its user stands before it.
TEST_F(UseAttractorTest, AtADoorToldToGoTheUserWalksThroughItAndOtherwiseStands) {
    for (const bool go : {false, true}) {
        SCOPED_TRACE(go ? "told to go" : "not told");
        cDoorAttractor& door = Place(new cDoorAttractor(), kCityDoorType, 10);
        ASSERT_EQ(door.GetState(), cDoorAttractor::kWalkingUp);
        ASSERT_FALSE(door.IsMarkedUsed());
        if (go) door.Go();
        cAnimationTestPed& ped = Ped(Offset(door.GetUsePosition(0, nullptr), 0.5, 0));
        auto* use = new cUseAttractor(&door, &ped, true, 0, 0);
        Step(*use, ped);
        EXPECT_EQ(use->State(), cUseAttractor::kUsing);
        // Casting a null sub-task gives null as well, so one pointer covers both cases: no harness
        // when the door has not been told to go, and a harness when it has.
        const auto* harness = dynamic_cast<const cTargetHarness*>(use->SubTask());
        EXPECT_EQ(harness != nullptr, go);
        // The door is marked in the same step that starts the walk, not when the walk is over.
        EXPECT_EQ(door.IsMarkedUsed(), go);
        if (harness != nullptr) {
            EXPECT_TRUE(Same(harness->Target().GetPosition(), door.InnerPoint()));
            EXPECT_NE(dynamic_cast<const cGotoTargetOnFootStraightLine*>(harness->SubTask()), nullptr)
                << "the walk to the door's point goes inside";
            // The next step walks on; the use lasts until the walk is over.
            EXPECT_EQ(Step(*use, ped).remove, 0);
            // The same object must still be there. If the door's use were handed out again on each
            // step, the walk would begin anew and never finish.
            EXPECT_EQ(use->SubTask(), harness);
        }
        iAITask::DeleteChain(use);
        ClearWorld();
    }
}

TEST_F(UseAttractorTest, APedAtAFriendGroupsAttractorJoinsTheGroupUnlessItHasOne) {
    // The pool is shared between tests, so it is created only if nobody has done so yet. It has to
    // exist before the first group is made.
    if (CollectivePool().Capacity() == 0) CreateCollectivePool();
    for (const bool inGroup : {false, true}) {
        SCOPED_TRACE(inGroup ? "already in a group" : "in no group");
        // The friend group's queue as a leader's daily routine makes it.
        const sFixedVector at = WorldAt(FromPlan(kCityQueueType));
        cAnimationTestPed& leader = Ped(Offset(at, 0, 2));
        auto* friends = new cCollective();
        ASSERT_NE(friends, nullptr);
        // The leader is first added as a member and then named leader. The leader therefore
        // counts, which is why the expected totals below are 1 without the ped and 2 with it.
        ASSERT_TRUE(friends->AddMember(leader));
        ASSERT_TRUE(friends->SetLeader(&leader));
        auto& meeting = Place(new cQueueAttractor(&leader, nullptr, 1), kCityQueueType, 26);
        cAnimationTestPed& ped = Ped(meeting.GetUsePosition(0, nullptr));
        cCollective* own = nullptr;
        if (inGroup) {
            own = new cCollective();
            ASSERT_NE(own, nullptr);
            ASSERT_TRUE(own->AddMember(ped));
        }
        auto* use = new cUseAttractor(&meeting, &ped, true, 0, 0);
        Step(*use, ped);
        ASSERT_EQ(use->State(), cUseAttractor::kUsing);
        EXPECT_EQ(use->SubTask(), nullptr);
        EXPECT_EQ(ped.GetCollective(), inGroup ? own : friends);
        // Membership is checked from both ends, the ped's own group and the group's list of
        // places. A ped that already has a group keeps it, and the friends' list must not gain an
        // entry.
        EXPECT_EQ(friends->GetMemberPlace(ped) != cCollective::kNoPlace, !inGroup) << "the group counts it";
        EXPECT_EQ(friends->CountMembers(), inGroup ? 1 : 2);
        iAITask::DeleteChain(use);
        ClearWorld();
        // The groups go last, after the task and the world's peds. In the first round the ped had
        // no group of its own, and deleting the null pointer does nothing.
        delete friends;
        delete own;
    }
}

TEST_F(UseAttractorTest, APedThatStrayedFromAStandOrAQueuePlaceWalksBack) {
    cSingleAttractor& stand = Spot(18);
    cAnimationTestPed& ped = Ped(stand.GetPosition());
    auto* use = new cUseAttractor(&stand, &ped, true, 0, 0);
    Step(*use, ped);
    ASSERT_EQ(use->State(), cUseAttractor::kUsing);
    // 0.9 and 1.5 lie on either side of the allowed 1.0. Small shifts are put up with, so a ped
    // that is nudged does not keep walking back and forth.
    ped.SetPosition(Offset(stand.GetPosition(), 0.9, 0));
    Step(*use, ped);
    EXPECT_EQ(use->State(), cUseAttractor::kUsing) << "within 1.0";
    ped.SetPosition(Offset(stand.GetPosition(), 1.5, 0));
    Step(*use, ped);
    EXPECT_EQ(use->State(), cUseAttractor::kGoToUsePosition);
    iAITask::DeleteChain(use);
}

TEST_F(UseAttractorTest, AResetLetsThePlaceGoAndEndsTheTaskAtItsNextStep) {
    cSingleAttractor& spot = Spot(3);
    cAnimationTestPed& ped = Ped(spot.GetPosition());
    auto* use = new cUseAttractor(&spot, &ped, true, 0, 0);
    Step(*use, ped);
    sTaskContext context = ContextFor(ped, *use);
    use->Reset(context);
    EXPECT_EQ(use->State(), cUseAttractor::kAbandoned);
    // The place is free as soon as Reset returns, although the task still exists. Here
    // kReleaseCooldown is expected even though the use time had begun, unlike a plain deletion
    // during the use. The next step then reports the end with outcome 1.
    ExpectReleased(spot, ped);
    const sTaskResult result = Step(*use, ped);
    EXPECT_EQ(result.remove, 1);
    EXPECT_EQ(result.outcome, 1);
    iAITask::DeleteChain(use);
}

TEST_F(UseAttractorTest, ATaskTheHolderRefusedGivesItsPlaceBackWhenItsCallerDeletesIt) {
    cSingleAttractor& spot = Spot(3);
    cAnimationTestPed& ped = Ped(spot.GetPosition());
    auto* use = new cUseAttractor(&spot, &ped);
    ASSERT_EQ(spot.GetUserPlace(ped), 0);
    // No step has run, so the constructor's reservation is all there is to undo, and the
    // destructor has to do it. Without that, a task that was never accepted would block its place
    // for good.
    delete use;
    ExpectReleased(spot, ped);
    EXPECT_TRUE(spot.HasFreePlace());
}

TEST_F(UseAttractorTest, AUserThatFindsNoPlaceFreeEndsAtOnce) {
    cSingleAttractor& spot = Spot(3);
    std::vector<cUseAttractor*> uses;
    // None of these users is stepped. Reserving in the constructor is enough to fill the places,
    // so the late one finds none left before anybody has arrived.
    for (int32_t i = 0; i < cAttractor::kPlaceCount; ++i) {
        uses.push_back(new cUseAttractor(&spot, &Ped(spot.GetPosition())));
    }
    cAnimationTestPed& late = Ped(spot.GetPosition());
    auto* use = new cUseAttractor(&spot, &late);
    EXPECT_EQ(spot.GetUserPlace(late), cAttractor::kNoPlace);
    // Finding no place does not show in the constructor beyond the missing reservation. The task
    // reports it at its first step, as an end with outcome 0.
    const sTaskResult result = Step(*use, late);
    EXPECT_EQ(result.remove, 1);
    EXPECT_EQ(result.outcome, 0);
    EXPECT_FALSE(late.IsUsingAttractor());
    iAITask::DeleteChain(use);
    for (cUseAttractor* held : uses) iAITask::DeleteChain(held);
}

TEST_F(UseAttractorTest, TheHeadOfAStallsQueueBuysFromItsVendorWhileTheOthersWait) {
    const sFixedVector counter = WorldAt(FromPlan(kCityQueueType));
    cAnimationTestPed& vendorPed = Ped(Offset(counter, 0, 2));
    auto& stall = Place(new cQueueAttractor(&vendorPed, nullptr, 2), kCityQueueType, 14);
    cAnimationTestPed& first = Ped(stall.GetUsePosition(0, nullptr));
    cAnimationTestPed& second = Ped(stall.GetUsePosition(1, nullptr));
    // The order of construction gives out the places: the first gets place 0 and is the head, the
    // second gets place 1. Only the head buys.
    auto* head = new cUseAttractor(&stall, &first, true, 0, 0);
    auto* next = new cUseAttractor(&stall, &second, true, 0, 0);
    // The vendor has to be ambient beforehand, otherwise the later check that serving switches
    // this off would prove nothing.
    ASSERT_TRUE(vendorPed.IsAmbient());

    Step(*head, first);
    ASSERT_NE(head->SubTask(), nullptr);
    ASSERT_EQ(head->SubTask()->GetTypeTag(), &cCustomer::kTypeTag);
    const auto* customer = static_cast<const cCustomer*>(head->SubTask());
    // The purchase takes over the attractor's kind, here 14.
    EXPECT_EQ(customer->PurchaseKind(), 14);
    ASSERT_TRUE(customer->IsLinked());
    EXPECT_EQ(customer->Slave()->GetTypeTag(), &cVendor::kTypeTag);
    EXPECT_TRUE(vendorPed.GetActiveTaskList()->FindTask(cTaskManager::kSecondarySlot, &cVendor::kTypeTag, true))
        << "the vendor serves from its secondary slot";
    EXPECT_FALSE(vendorPed.IsAmbient()) << "the vendor no longer reacts on its own";

    // Second in the queue: no purchase; standing off its place sends it back.
    Step(*next, second);
    EXPECT_EQ(next->State(), cUseAttractor::kUsing);
    EXPECT_EQ(next->SubTask(), nullptr);
    // The shift of 1.5 is more than the 1.0 a user may stray, so the second ped is sent back to
    // its own place, not to the head of the queue.
    second.SetPosition(Offset(stall.GetUsePosition(1, nullptr), 0, -1.5));
    Step(*next, second);
    EXPECT_EQ(next->State(), cUseAttractor::kGoToUsePosition);

    // Its walk back stops when the stall loses its vendor.
    Step(*next, second);
    ASSERT_NE(next->SubTask(), nullptr);
    EXPECT_EQ(Step(*next, second).remove, 0);
    // Taking away the server makes the whole queue pointless, so a user still on its way gives up
    // too. It ends as a failure and frees its place in the same step.
    stall.SetServer(nullptr);
    const sTaskResult result = Step(*next, second);
    EXPECT_EQ(result.remove, 1);
    EXPECT_EQ(result.outcome, 0);
    ExpectReleased(stall, second);
    iAITask::DeleteChain(next);
    iAITask::DeleteChain(head);
}

}  // namespace
