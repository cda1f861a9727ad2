// The dumpster stash bridge: the time stamp it keeps for a stash reopened
// at the same spot, the stash mini-game task it gives the player, what the
// stash screen reads with and without a pickup (the pickup held weakly),
// and the shutdown's reset.

#include "script/runtime/DumpsterStash.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/ai/AITaskPool.h"
#include "engine/ai/GenericPlayerMiniGameTask.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/ProcessLists.h"
#include "engine/world/Pickups.h"
#include "engine/world/WeaponPickups.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptPlayerHandles.h"
#include "tests/gui/pda/AppTaskTestSupport.h"

namespace {

// One world unit in fixed point.
constexpr int32_t kUnit = 4096;
constexpr int32_t kStashApp = 65;
constexpr int32_t kGrenadeKind = 20;
constexpr int32_t kPistolKind = 7;

// Fixture for the stash bridge. The stash record outlives a single test, so it is reset both
// before and after each one.
class DumpsterStashTest : public AppTaskWorldTest {
protected:
    void SetUp() override {
        AppTaskWorldTest::SetUp();
        BindScriptPlayerHandles();
        ResetPickupManager();
        DumpsterStash::Reset();
        // A round, non-zero start, so a stamp that was really taken can be told from a cleared
        // field.
        SetScriptFrameCounter(1000);
        // Taken after the base SetUp, so only task memory a test adds and fails to give back
        // counts as a leak.
        mTaskBytes = AITaskPool().UsedBytes();
    }
    void TearDown() override {
        // The tasks have to go before the pool is measured, and the player they belong to must
        // still exist, so both steps come before the base TearDown.
        mPlayer->GetTaskList()->AbortAll();
        EXPECT_EQ(AITaskPool().UsedBytes(), mTaskBytes) << "no task block left behind";
        DumpsterStash::Reset();
        ProcessLists().RunDeferredDeletes();
        ResetPickupManager();
        ResetScriptPlayerHandles();
        AppTaskWorldTest::TearDown();
    }

    // The amount is 12 for every pickup made here; the tests on amounts rely on it.
    static cBasePickup* Make(int32_t kind, const sFixedVector& at = {10 * kUnit, 0, 0}) {
        return CreatePickupByKind(kind, at, 12, cBasePickup::kNoTimer, 0);
    }
    // Looks at the pending root first, since a task just given may not have started running, and
    // falls back to the running one. The result is null when there is no task or the root is of
    // another kind.
    const cGenericPlayerMiniGameTask* StashTask() const {
        const cTaskManager& tasks = *mPlayer->GetTaskList();
        const iAITask* root = tasks.PendingRoot(0) != nullptr ? tasks.PendingRoot(0) : tasks.RunningRoot(0);
        return dynamic_cast<const cGenericPlayerMiniGameTask*>(root);
    }
    // Clears the previous stash task and turns PDA input back on, so each opening starts from the
    // same state. The result of Open is dropped; callers look at the record instead.
    void Reopen(cBasePickup* pickup, const sFixedVector& spot) {
        mPlayer->GetTaskList()->AbortAll();
        Pda().SetInputEnabled(true);
        DumpsterStash::Open(3, pickup, spot);
    }

    uint32_t mTaskBytes = 0;
};

TEST_F(DumpsterStashTest, TheSameSpotWithin3600FramesKeepsTheFirstTimeStamp) {
    cBasePickup* pickup = Make(kPistolKind);
    ASSERT_NE(pickup, nullptr);
    const sFixedVector spot{4 * kUnit, 5 * kUnit, 0};
    // A reference to the live record, so the checks after each reopening see the new values
    // without fetching it again.
    const sDumpsterStashRecord& stash = DumpsterStash::Record();

    Reopen(pickup, spot);
    EXPECT_EQ(stash.storedFrame, 1000u);
    EXPECT_EQ(stash.lastX, spot.x);
    EXPECT_EQ(stash.lastY, spot.y);
    EXPECT_EQ(stash.counter, sDumpsterStashRecord::kStartCounter);

    struct sCase {
        const char* name;
        uint32_t frame;
        sFixedVector spot;
        uint32_t expectedStamp;
    };
    // The rows build on each other and must stay in this order. The first two reopen at frame 4599
    // and leave the stamp at 1000. The third, one frame later, gets a new stamp because 4600 -
    // 1000 is 3600, which shows that the window runs from the stamp and not from the latest
    // opening. The last moves x by 1, a 4096th of a unit, and that already counts as another spot.
    const sCase cases[] = {
        {"same spot, 3599 frames on: kept", 1000 + 3599, spot, 1000},
        {"same spot, another height: still the same spot", 1000 + 3599, {spot.x, spot.y, 9 * kUnit}, 1000},
        {"same spot, 3600 frames on: new stamp", 1000 + 3600, spot, 1000 + 3600},
        {"another spot at once: new stamp", 1000 + 3601, {spot.x + 1, spot.y, 0}, 1000 + 3601},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The frame has to be set first, as Open takes its stamp from the counter.
        SetScriptFrameCounter(c.frame);
        Reopen(pickup, c.spot);
        EXPECT_EQ(stash.storedFrame, c.expectedStamp);
        EXPECT_EQ(stash.lastX, c.spot.x);
        EXPECT_EQ(stash.state, sDumpsterStashRecord::kOpen);
    }
}

TEST_F(DumpsterStashTest, OpenGivesThePlayerTheStashTaskFacingTheStash) {
    struct sCase {
        const char* name;
        int32_t kind;
        // What the task's parameter 0 should hold: 1 for a crate of goods, 0 for a weapon.
        int32_t goodsFlag;
    };
    const sCase cases[] = {
        {"a weapon", kPistolKind, 0},
        {"a crate of goods", kPickupRandomStuff, 1},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cBasePickup* pickup = Make(c.kind);
        ASSERT_NE(pickup, nullptr);
        Pda().SetInputEnabled(true);
        ASSERT_TRUE(DumpsterStash::Open(77, pickup, pickup->GetPosition()));
        const cGenericPlayerMiniGameTask* task = StashTask();
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(task->GetAppId(), kStashApp);
        EXPECT_EQ(task->Param(0), c.goodsFlag);
        EXPECT_EQ(DumpsterStash::GetValue(), 77);
        EXPECT_EQ(DumpsterStash::GetPlayerIndex(), 0);
        EXPECT_EQ(DumpsterStash::Record().state, sDumpsterStashRecord::kOpen);
        // Ends the task and removes the pickup so that StashTask can't find this case's task in
        // the next one.
        mPlayer->GetTaskList()->AbortAll();
        pickup->Delete(true);
        ProcessLists().RunDeferredDeletes();
    }
}

TEST_F(DumpsterStashTest, TheScreenReadsThePickupAndItsDefaultsOnceItHasGone) {
    // Away from the pickup on each axis, so the fallback position at the end can't be mistaken for
    // the pickup's.
    mPlayer->SetPosition({kUnit, 2 * kUnit, 3 * kUnit});
    cBasePickup* pickup = Make(kGrenadeKind, {10 * kUnit, 20 * kUnit, kUnit});
    ASSERT_NE(pickup, nullptr);
    // Must not be 0, the value read once the pickup has gone.
    pickup->SetHeading(0x2000);
    Reopen(pickup, pickup->GetPosition());

    EXPECT_EQ(DumpsterStash::GetWeaponKind(), DumpsterStash::kHiddenWeaponKind)
        << "grenades stay hidden while their mission is not done";
    const sFixedVector lifted = DumpsterStash::GetPickupPosition();
    EXPECT_EQ(lifted.x, 10 * kUnit);
    // The position read is raised by 5 units: the pickup lies at height 1 and the result is 6
    // units, 24576.
    EXPECT_EQ(lifted.z, kUnit + 5 * kUnit);
    EXPECT_EQ(DumpsterStash::GetPickupAmount(), 12);
    EXPECT_EQ(DumpsterStash::GetStashHeading(), pickup->GetHeading());
    EXPECT_EQ(DumpsterStash::CollectPickup(), DumpsterStash::kNoSubKind) << "not a crate of goods";

    // The stash is still open when its pickup goes. The record holds the pickup weakly, so from
    // here each read has to give its default instead of touching a deleted object.
    pickup->Delete(true);
    ProcessLists().RunDeferredDeletes();
    EXPECT_EQ(DumpsterStash::GetWeaponKind(), DumpsterStash::kNoPickupKind);
    EXPECT_EQ(DumpsterStash::GetStashHeading(), 0);
    EXPECT_EQ(DumpsterStash::GetPickupAmount(), 0);
    EXPECT_EQ(DumpsterStash::CollectPickup(), DumpsterStash::kNoSubKind);
    EXPECT_FALSE(DumpsterStash::GivePickup(0));
    const sFixedVector fallback = DumpsterStash::GetPickupPosition();
    EXPECT_EQ(fallback.x, kUnit) << "the player's position";
    EXPECT_EQ(fallback.y, 2 * kUnit);
}

TEST_F(DumpsterStashTest, ACrateReportsItsGoodsAndOtherKindsReadAsThemselves) {
    cBasePickup* crate = Make(kPickupRandomStuff);
    ASSERT_NE(crate, nullptr);
    Reopen(crate, crate->GetPosition());
    const auto* goods = dynamic_cast<const cPickupRandomStuff*>(crate);
    ASSERT_NE(goods, nullptr);
    EXPECT_EQ(DumpsterStash::CollectPickup(), goods->GetContents());
    EXPECT_EQ(DumpsterStash::GetWeaponKind(), kPickupRandomStuff);
    // Make passed 12 for this crate too, so the 0 comes from the kind of pickup and not from the
    // argument.
    EXPECT_EQ(DumpsterStash::GetPickupAmount(), 0) << "a crate keeps no amount";
}

TEST_F(DumpsterStashTest, ANullPickupOpensNothingAndResetForgetsEverything) {
    EXPECT_FALSE(DumpsterStash::Open(5, nullptr, {}));
    // A refused Open leaves the record as Reset left it in SetUp, and the player without a task.
    EXPECT_EQ(DumpsterStash::Record().state, sDumpsterStashRecord::kIdle);
    EXPECT_EQ(StashTask(), nullptr);

    cBasePickup* pickup = Make(kPistolKind);
    ASSERT_NE(pickup, nullptr);
    DumpsterStash::SetHandle(1, mHandler->Handle(1));
    DumpsterStash::SetHandle(4, mHandler->Handle(2));
    // -1 names no slot. The loop after the reset expects each slot to be empty whatever these
    // three calls stored.
    DumpsterStash::SetHandle(-1, mHandler->Handle(2));
    Reopen(pickup, {kUnit, kUnit, 0});
    DumpsterStash::Reset();
    const sDumpsterStashRecord& stash = DumpsterStash::Record();
    EXPECT_EQ(stash.state, sDumpsterStashRecord::kIdle);
    for (const auto& handle : stash.handles) EXPECT_FALSE(handle.has_value());
    // The pickup itself still exists here, so this answer shows that Reset let go of it.
    EXPECT_EQ(DumpsterStash::GetWeaponKind(), DumpsterStash::kNoPickupKind);
    EXPECT_EQ(stash.value, 0);
    EXPECT_EQ(stash.lastX, 0);
    EXPECT_EQ(stash.counter, sDumpsterStashRecord::kStartCounter);
}

}  // namespace
