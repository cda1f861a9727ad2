// The ped's processed frame: the speed index, the shot decision over firing
// periods, and removal by the dead timer and by distance from the player.

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/ai/AITaskPool.h"
#include "engine/core/EventDispatcher.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Ped.h"
#include "engine/peds/PedListener.h"
#include "engine/peds/Player.h"
#include "engine/world/ProcessContext.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/peds/PlayerTestSupport.h"

namespace {

constexpr int32_t kPistol = 5;
constexpr int32_t kMainGroup = 1;

class cTestPed : public cPed {
public:
    cTestPed() : cPed(0, 0) {}
    void Render(const cBaseCam&) override {}
};

class PedProcessTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        cEntityWorldTest::SetUp();
        TaskMemory().Init();
        mPed = new cTestPed;
    }
    void TearDown() override {
        delete mPed;
        cEntityWorldTest::TearDown();
    }

    // One frame of the weapons as the ped's every-frame step runs them.
    bool ShotFrame() {
        mPed->GetWeaponInventory().Update(*mPed, mPed->GetWeaponControl());
        return mPed->ShotDecision(mPed->GetWeaponControl(), kMainGroup);
    }
    void ArmWithPistol() {
        ASSERT_EQ(mPed->GiveWeapon(kPistol, 999, false), 1);
        mPed->GetWeaponInventory().SelectWeapon(kPistol);
        ASSERT_EQ(mPed->GetWeaponInventory().GetCurrentWeaponType(), kPistol);
    }
    int32_t Ammo() const { return mPed->GetWeaponInventory().GetAmmoInSlot(mPed->GetWeaponInventory().CurrentMainSlot()); }

    cTestPed* mPed = nullptr;
};

// --- speed index ---

TEST_F(PedProcessTest, ANonPlayerStartingToSprintStepsUpToThree) {
    sProcessContext context(3);
    context.move = 1;
    const struct {
        int32_t calls;
        uint8_t index;
    } steps[] = {{1, 0}, {1, 1}, {7, 1}, {1, 2}, {7, 2}, {1, 3}, {20, 3}};
    int32_t call = 0;
    for (const auto& step : steps) {
        for (int32_t i = 0; i < step.calls; ++i) mPed->UpdateSpeedIndex(context);
        call += step.calls;
        EXPECT_EQ(mPed->GetSpeedIndex(), step.index) << "after call " << call;
    }
}

TEST_F(PedProcessTest, ASharpTurnWhileSpeedingUpStopsAtOnce) {
    sProcessContext context(3);
    context.move = 1;
    for (int32_t i = 0; i < 10; ++i) mPed->UpdateSpeedIndex(context);
    ASSERT_EQ(mPed->GetSpeedIndex(), 2);
    // Half a turn off lies beyond even the moving ped's allowance.
    context.headingActive = 1;
    context.requestedHeading = static_cast<int16_t>(mPed->GetHeading() + 0x8000);
    mPed->UpdateSpeedIndex(context);
    EXPECT_EQ(mPed->GetSpeedIndex(), 0);
    EXPECT_EQ(mPed->GetSpeedStepCounter(), 0);
    // A small correction keeps it going.
    context.requestedHeading = static_cast<int16_t>(mPed->GetHeading() + 1000);
    for (int32_t i = 0; i < 2; ++i) mPed->UpdateSpeedIndex(context);
    EXPECT_EQ(mPed->GetSpeedIndex(), 1);
}

TEST_F(PedProcessTest, StopIdleAndTheSpeedBand) {
    sProcessContext context(3);
    context.move = 1;
    for (int32_t i = 0; i < 10; ++i) mPed->UpdateSpeedIndex(context);
    ASSERT_EQ(mPed->GetSpeedIndex(), 2);
    // An idle ped slows: the first call marks it, then one step per four.
    context.move = 0;
    mPed->UpdateSpeedIndex(context);
    EXPECT_TRUE(mPed->PedFlags() & (1ull << 25));
    EXPECT_EQ(mPed->GetSpeedIndex(), 2);
    for (int32_t i = 0; i < 3; ++i) mPed->UpdateSpeedIndex(context);
    EXPECT_EQ(mPed->GetSpeedIndex(), 1);
    context.stop = 1;
    mPed->UpdateSpeedIndex(context);
    EXPECT_EQ(mPed->GetSpeedIndex(), 0);
    EXPECT_FALSE(mPed->PedFlags() & (1ull << 25));
    // The band's floor holds a standing ped at its lowest index.
    context.stop = 0;
    context.lowestSpeedIndex = 2;
    mPed->UpdateSpeedIndex(context);
    EXPECT_EQ(mPed->GetSpeedIndex(), 2);
    context.lowestSpeedIndex = 0;
    context.highestSpeedIndex = 1;
    context.move = 1;
    for (int32_t i = 0; i < 30; ++i) mPed->UpdateSpeedIndex(context);
    EXPECT_EQ(mPed->GetSpeedIndex(), 1);
}

TEST_F(PedProcessTest, FatigueTiresAMovingPedAndRestWearsItOff) {
    sProcessContext context(3);
    context.move = 1;
    for (int32_t i = 0; i < 450; ++i) mPed->UpdateFatigue(context);
    EXPECT_EQ(mPed->GetFatigueTimer(), 450u);
    EXPECT_FALSE(mPed->PedFlags() & cPed::kFlagTired);
    mPed->UpdateFatigue(context);
    EXPECT_TRUE(mPed->PedFlags() & cPed::kFlagTired);
    EXPECT_EQ(mPed->GetFatigueTimer(), 450u);
    // At rest the timer falls by 450 / (30 x 10) a call, then the ped rests.
    context.move = 0;
    for (int32_t i = 0; i < 450; ++i) mPed->UpdateFatigue(context);
    EXPECT_EQ(mPed->GetFatigueTimer(), 0u);
    EXPECT_TRUE(mPed->PedFlags() & cPed::kFlagTired);
    mPed->UpdateFatigue(context);
    EXPECT_FALSE(mPed->PedFlags() & cPed::kFlagTired);
}

// --- shot decision ---

TEST_F(PedProcessTest, TheRollDecidesABlankPeriodByHitChance) {
    ArmWithPistol();
    mPed->SetFireDelay(1);
    mPed->GetWeaponControl().SetTrigger(true);
    for (const uint8_t chance : {uint8_t{100}, uint8_t{0}, uint8_t{40}}) {
        mPed->SetHitChance(chance);
        int32_t real = 0;
        for (uint32_t seed = 0; seed < 300; ++seed) {
            SeedRandomStreams(seed);
            const uint16_t roll = Random16A(100);
            SeedRandomStreams(seed);
            ASSERT_TRUE(ShotFrame()) << seed;
            const bool blank = mPed->GetWeaponControl().blank != 0;
            EXPECT_EQ(blank, roll > chance) << "chance " << int{chance} << " roll " << roll;
            real += blank ? 0 : 1;
        }
        if (chance == 100) {
            EXPECT_EQ(real, 300);
        } else if (chance == 0) {
            // Only the roll 0 is real.
            EXPECT_GT(real, 0);
            EXPECT_LT(real, 12);
        }
    }
}

TEST_F(PedProcessTest, AMeleePedRollsEveryFrameAndIsRealUpToThirty) {
    // The fist, as a non-player: every frame with the trigger held rolls.
    mPed->SetFireDelay(5);
    mPed->SetHitChance(0);
    mPed->GetWeaponControl().SetTrigger(true);
    int32_t real = 0;
    for (uint32_t seed = 0; seed < 300; ++seed) {
        SeedRandomStreams(seed);
        const uint16_t roll = Random16A(100);
        SeedRandomStreams(seed);
        ASSERT_TRUE(ShotFrame());
        EXPECT_EQ(mPed->GetWeaponControl().blank != 0, roll > 30) << roll;
        EXPECT_EQ(mPed->GetFireDelayCounter(), 0);
        real += mPed->GetWeaponControl().blank == 0 ? 1 : 0;
    }
    EXPECT_GT(real, 60);
    EXPECT_LT(real, 130);
}

TEST_F(PedProcessTest, FireDelayZeroNeverUsesTheWeaponAndOneNeverReloads) {
    ArmWithPistol();
    mPed->SetHitChance(100);
    mPed->GetWeaponControl().SetTrigger(true);
    mPed->SetFireDelay(0);
    for (int32_t i = 0; i < 10; ++i) EXPECT_FALSE(ShotFrame());
    EXPECT_EQ(Ammo(), 999);

    mPed->SetFireDelay(1);
    for (int32_t i = 0; i < 10; ++i) {
        EXPECT_TRUE(ShotFrame()) << i;
        EXPECT_FALSE(mPed->GetWeaponInventory().IsReloading(kMainGroup));
    }
    EXPECT_EQ(Ammo(), 989);
}

TEST_F(PedProcessTest, ALongerPeriodStartsWithAReloadAndAReleaseRunsItDown) {
    ArmWithPistol();
    mPed->SetHitChance(100);
    mPed->SetFireDelay(6);
    sWeaponControl& control = mPed->GetWeaponControl();
    control.SetTrigger(true);
    ASSERT_TRUE(ShotFrame());
    EXPECT_EQ(mPed->GetFireDelayCounter(), 6);
    ASSERT_TRUE(mPed->GetWeaponInventory().IsReloading(kMainGroup));
    // While the pistol reloads its counter stands still.
    EXPECT_TRUE(mPed->ShotDecision(control, kMainGroup));
    EXPECT_EQ(mPed->GetFireDelayCounter(), 6);
    // Released mid-period: one frame a step while reloading, then two.
    control.SetTrigger(false);
    EXPECT_FALSE(mPed->ShotDecision(control, kMainGroup));
    EXPECT_EQ(mPed->GetFireDelayCounter(), 5);
    EXPECT_FALSE(ShotFrame());
    EXPECT_EQ(mPed->GetFireDelayCounter(), 3);
    EXPECT_FALSE(ShotFrame());
    EXPECT_EQ(mPed->GetFireDelayCounter(), 1);
    EXPECT_FALSE(ShotFrame());
    EXPECT_EQ(mPed->GetFireDelayCounter(), 0);
}

// --- removal ---

class PedRemovalTest : public PedProcessTest {
protected:
    void SetUp() override {
        PedProcessTest::SetUp();
        mPed->SetAlive();
        mPed->SetPosition({0, Units(1.0), 0});
    }
    // The player stands x away (the ped keeps to the loaded sector).
    static void Place(int32_t x) { PlacePlayer(0, {x, Units(1.0), 0}); }
    // The ped's frame and the world's deferred deletion.
    bool ProcessRemoves() {
        mPed->Process();
        if (!mPed->IsDying()) return false;
        ProcessLists().RunDeferredDeletes();
        mPed = nullptr;
        return true;
    }
};

TEST_F(PedRemovalTest, APedOutOfViewIsRemovedFromEightyFiveUnits) {
    Place(Units(85.0) - 1);
    EXPECT_FALSE(ProcessRemoves());
    Place(Units(85.0));
    EXPECT_TRUE(ProcessRemoves());
}

TEST_F(PedRemovalTest, APinnedDeadPedStaysAndPostsOutOfRangeWhileFar) {
    cRecordingHandler handler;
    ASSERT_TRUE(SubscribeEvent(mPed->GetOrCreateListener().PedEvent(kPedEventOutOfRange), handler.Handle(19)));
    mPed->AddScriptRef();
    mPed->SetHealth(0);
    Place(Units(100.0));
    for (int32_t frame = 0; frame < 700; ++frame) {
        ASSERT_FALSE(ProcessRemoves()) << frame;
        DispatchEvents();
        ASSERT_EQ(handler.calls.size(), static_cast<size_t>(frame + 1)) << frame;
    }
    EXPECT_EQ(mPed->GetDeadTimer(), 600);
    // Near again: nothing is posted.
    Place(Units(10.0));
    mPed->Process();
    DispatchEvents();
    EXPECT_EQ(handler.calls.size(), 700u);
    mPed->ReleaseScriptRef();
}

TEST_F(PedRemovalTest, ABodyKilledMidFallStaysUntilTheFallEnds) {
    Place(Units(10.0));
    mPed->SetHealth(0);
    mPed->SetSpriteFrames(5, 0);
    for (int32_t frame = 1; frame < 600; ++frame) ASSERT_FALSE(ProcessRemoves()) << frame;
    EXPECT_EQ(mPed->GetDeadTimer(), 1);
    // Still falling: held one frame at a time.
    for (int32_t frame = 0; frame < 5; ++frame) {
        ASSERT_FALSE(ProcessRemoves());
        EXPECT_EQ(mPed->GetDeadTimer(), 1);
    }
    mPed->SetSpriteFrames(2, 0);
    ASSERT_FALSE(ProcessRemoves());
    mPed->SetSpriteFrames(1, 0);
    EXPECT_TRUE(ProcessRemoves());
}

// --- the task context applied ---

class cContextPed : public cPed {
public:
    cContextPed() : cPed(0, 0) {}
    void Render(const cBaseCam&) override {}
    void ProcessTasks(sProcessContext& context) override {
        context.ownsVisibility = ownsVisibility;
        context.ownsCollision = ownsCollision;
        context.visible = visible;
        context.moving = moving;
        context.bulletProof = 1;
        context.holdFrame[0] = 7;
    }
    uint8_t ownsVisibility = 0;
    uint8_t ownsCollision = 0;
    uint8_t visible = 0;
    uint8_t moving = 0;
};

TEST_F(PedProcessTest, TheTasksHoldVisibilityAndCollisionAndHandThemBack) {
    auto* ped = new cContextPed;
    ped->SetAlive();
    ped->SetPosition({0, Units(1.0), 0});
    const uint16_t flags = ped->CollisionFlags();
    ASSERT_TRUE(ped->IsCollidable());
    ped->ownsVisibility = 1;
    ped->ownsCollision = 1;
    ped->Process();
    EXPECT_EQ(ped->CollisionFlags(), (flags & ~0xFFF) | 0xF00);
    EXPECT_FALSE(ped->IsCollidable());
    EXPECT_EQ(ped->GetBulletProof(), 1);
    EXPECT_EQ(ped->GetHoldFrames()[0], 7);
    // A visibility request meanwhile is only kept.
    ped->SetCollidable(false);
    ped->ownsCollision = 0;
    ped->visible = 1;
    ped->Process();
    EXPECT_EQ(ped->CollisionFlags(), flags);
    EXPECT_TRUE(ped->IsCollidable());
    // Handed back: the kept request (hidden) holds.
    ped->ownsVisibility = 0;
    ped->Process();
    EXPECT_FALSE(ped->IsCollidable());
    EXPECT_FALSE(ped->PedFlags() & cPed::kFlagVisibilityHeld);
    delete ped;
}

TEST_F(PedProcessTest, StartingToMovePostsMoveFinishedOnTheRisingEdgeOnly) {
    auto* ped = new cContextPed;
    ped->SetAlive();
    ped->SetPosition({0, Units(1.0), 0});
    cRecordingHandler handler;
    ASSERT_TRUE(ped->SubscribeMoveFinished(handler.Handle(16)));
    for (const uint8_t moving : {0, 1, 1, 0, 1}) {
        ped->moving = moving;
        ped->Process();
        DispatchEvents();
    }
    EXPECT_EQ(handler.calls.size(), 2u);
    delete ped;
}

}  // namespace
