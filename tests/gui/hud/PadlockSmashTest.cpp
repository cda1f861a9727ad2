// The gate-smash padlock: controller and swipe hits, damage stages, the
// pendulum's limit, debris and the fall after the break.

#include "gui/hud/PadlockSmash.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>

#include "engine/audio/SoundEffects.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/Pads.h"
#include "gui/window/SpriteWindow.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tests/gui/window/WindowTestSupport.h"

namespace {

using namespace window_test;

// Where the padlock hangs; the swipe points in the tests are written as offsets from it.
constexpr int32_t kX = 210;
constexpr int32_t kY = 122;
// One touch id for Press, Move and Lift, so that all of them act on the same finger.
constexpr uint64_t kFinger = 7;
// Inside the box: within 105 pixels of the hanging point, below it.
constexpr int32_t kSwipeY = kY + 80;

// Each test drives the padlock one frame at a time through Update, then reads its state. A hit
// shows as debris launched in the current frame, so it has to be asked for before the next update
// moves the frame counter on.
class PadlockSmashTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The pools come first, since the player and the windows made below are taken from them.
        CreateSpritePool();
        CreatePlayerPools();
        mPlayer = &PlacePlayer(0, {});
        PlayerTable().SetCurrentIndex(0);
        for (size_t i = 0; i < mFrames.size(); ++i) {
            // The seventh field differs from frame to frame, 20 for frame 0 up to 33 for frame 13.
            // The tests tell frames apart by address, as the sprite points into this array.
            mFrames[i] = sSpriteFrame{0, 0, 0, 0, 0, 0, static_cast<uint16_t>(20 + i), 40};
        }
        mRoot.reset(new Gui::cContainerWnd(1, nullptr, 0, 0, 1024, 768, 64, true));
        ASSERT_TRUE(mRoot->Init());
        mPadlock = std::make_unique<cPadlockSmash>(kX, kY);
        mPadlock->Setup(mFrames, 0, mRoot.get());
        ASSERT_NE(mPadlock->PadlockWindow(), nullptr);
    }
    void TearDown() override {
        // The padlock goes before the root its window was set up under. The two checks at the end
        // then catch any sprite or GUI memory a test leaves behind.
        mPadlock.reset();
        mRoot.reset();
        DestroyPlayers();
        EXPECT_EQ(SpritePool().FreeCount(), kSpritePoolSize);
        mScope.ExpectGuiHeapBack();
    }

    // One update of the owner in a new frame, with the pad buttons just
    // pressed and held as given.
    void Update(uint16_t justPressed = 0, uint16_t held = 0) {
        // The new frame has to come before the padlock's update: HitThisUpdate compares the launch
        // frame with the counter, and two updates in one frame would look like the same hit.
        Step();
        sPadState& pad = PadOf(*mPlayer).State();
        pad.justPressed = justPressed;
        pad.activeHeld = held;
        mPadlock->Update();
        pad.justPressed = 0;
        pad.activeHeld = 0;
    }
    // Pressed, one update; then each listed x in turn along the swipe line,
    // one update each.
    bool HitThisUpdate() const { return mPadlock->IsDebrisActive() && mPadlock->Debris(0).launchFrame == FrameCounter(); }
    // Returns the number of updates that hit, not the damage. The finger is still down afterwards,
    // so the caller can go on with Move in the same swipe or end it with LiftAt.
    int32_t SwipeThrough(std::initializer_list<int32_t> xs, int32_t y = kSwipeY) {
        int32_t hits = 0;
        bool first = true;
        for (int32_t x : xs) {
            if (first) {
                Press(kFinger, x, y);
                first = false;
            } else {
                Move(kFinger, x, y);
            }
            Update();
            if (HitThisUpdate()) ++hits;
        }
        return hits;
    }
    // Lifted, and the slot free again (it takes three updates).
    void LiftAt(int32_t x, int32_t y = kSwipeY) {
        Lift(kFinger, x, y);
        // These are full updates, so the swing and the debris move on by three steps as well.
        for (int32_t i = 0; i < 3; ++i) Update();
    }
    cSprite* PadlockSprite() const { return mPadlock->PadlockWindow()->GetSprite(); }

    cWindowTestScope mScope;
    cPlayer* mPlayer = nullptr;
    std::array<sSpriteFrame, 14> mFrames{};
    std::unique_ptr<Gui::cContainerWnd> mRoot;
    std::unique_ptr<cPadlockSmash> mPadlock;
};

// Each hit takes 40, and health runs on below zero: 60, 20, -20, -60. A negative value alone does
// not break the padlock; at -20 it is at stage 2 and still hangs. The buttons alternate because a
// repeated one does not count.
TEST_F(PadlockSmashTest, FourAlternatingControllerHitsBreakItThroughTheThreeStages) {
    struct sHit {
        uint16_t button;
        int32_t health;
        int32_t stage;
        size_t frame;  // of the set, variant 0
    };
    const std::array<sHit, 4> hits{{{cPadlockSmash::kPadButtonB, 60, 0, 8},
                                    {cPadlockSmash::kPadButtonA, 20, 1, 10},
                                    {cPadlockSmash::kPadButtonB, -20, 2, 11},
                                    {cPadlockSmash::kPadButtonA, -60, 3, 12}}};
    // The first hit leaves stage 0, so the frame is still number 8 after it.
    EXPECT_EQ(PadlockSprite()->frame, &mFrames[8]);
    for (const sHit& hit : hits) {
        Update(hit.button, hit.button);
        EXPECT_EQ(mPadlock->Health(), hit.health);
        EXPECT_EQ(mPadlock->DamageStage(), hit.stage);
        EXPECT_EQ(PadlockSprite()->frame, &mFrames[hit.frame]);
        EXPECT_EQ(mPadlock->IsBroken(), hit.stage == 3);
    }
    EXPECT_EQ(LastSoundEffect().soundId, cPadlockSmash::kBreakSound);
    EXPECT_EQ(LastSoundEffect().volume, cPadlockSmash::kSoundVolume);
}

TEST_F(PadlockSmashTest, TheSameButtonAgainOrWhileTheOtherIsHeldHitsNothing) {
    Update(cPadlockSmash::kPadButtonB, cPadlockSmash::kPadButtonB);
    EXPECT_EQ(mPadlock->Health(), 60);
    Update(cPadlockSmash::kPadButtonB, cPadlockSmash::kPadButtonB);
    EXPECT_EQ(mPadlock->Health(), 60) << "the same button again";
    Update(cPadlockSmash::kPadButtonA, cPadlockSmash::kPadButtonA | cPadlockSmash::kPadButtonB);
    EXPECT_EQ(mPadlock->Health(), 60) << "the other button still held";
    // The refused press was not remembered as the last button; otherwise this one would be refused
    // as a repeat.
    Update(cPadlockSmash::kPadButtonA, cPadlockSmash::kPadButtonA);
    EXPECT_EQ(mPadlock->Health(), 20);
}

TEST_F(PadlockSmashTest, AHitPlaysTheHitSoundAndTheKnockOnlyAfterItsCooldown) {
    const uint32_t before = SoundEffectCount();
    Update(cPadlockSmash::kPadButtonB, cPadlockSmash::kPadButtonB);
    // Both sounds start in one update, the knock after the hit, which is why the last one recorded
    // is the knock.
    EXPECT_EQ(SoundEffectCount(), before + 2) << "hit and knock";
    EXPECT_EQ(LastSoundEffect().soundId, cPadlockSmash::kKnockSound);
    Update(cPadlockSmash::kPadButtonA, cPadlockSmash::kPadButtonA);
    EXPECT_EQ(SoundEffectCount(), before + 3) << "the knock waits out its five updates";
    EXPECT_EQ(LastSoundEffect().soundId, cPadlockSmash::kHitSound);
}

TEST_F(PadlockSmashTest, ASwipeHitsOnceInsideTheBoxAndAgainAfterLeavingItSideways) {
    EXPECT_EQ(SwipeThrough({kX - 60, kX - 40, kX - 20, kX, kX + 20}), 1) << "staying inside";
    const int32_t afterFirst = mPadlock->Health();
    // Only a drop is checked, because the damage of a swipe depends on the finger's movement; a
    // one-pixel move takes nothing.
    EXPECT_LT(afterFirst, cPadlockSmash::kStartHealth);
    // Out past the side with the finger still down. This alone arms the swipe for a second hit,
    // with no lift between.
    Move(kFinger, kX + cPadlockSmash::kHalfWidth + 40, kSwipeY);
    Update();
    EXPECT_FALSE(HitThisUpdate()) << "outside the box";
    Move(kFinger, kX + 60, kSwipeY);
    Update();
    EXPECT_TRUE(HitThisUpdate()) << "back in within the same swipe";
    LiftAt(kX + 60);
    // Lifting takes the arming away, and the next press brings it back.
    EXPECT_FALSE(mPadlock->IsArmed());
    EXPECT_EQ(SwipeThrough({kX + 60, kX + 40}), 1) << "the next swipe is armed again";
}

TEST_F(PadlockSmashTest, ASwipeBelowTheBoxOrAHeldTouchWithoutANewBeginNeverHits) {
    EXPECT_EQ(SwipeThrough({kX - 50, kX, kX + 50}, kY + cPadlockSmash::kDepth + 5), 0) << "below the box";
    LiftAt(kX + 50, kY + cPadlockSmash::kDepth + 5);

    // The touch began in a frame the padlock did not see.
    Press(kFinger, kX - 50, kSwipeY);
    // Step alone, without the padlock's update, lets the frame of the press go by. The moves after
    // it cross the box but belong to a swipe that was never armed.
    Step();
    for (int32_t x : {kX - 30, kX, kX + 30, kX + 60}) {
        Move(kFinger, x, kSwipeY);
        Update();
        EXPECT_FALSE(HitThisUpdate());
    }
    EXPECT_EQ(mPadlock->Health(), cPadlockSmash::kStartHealth);
}

TEST_F(PadlockSmashTest, ASlowShortSwipeDoesNoDamageButStillThrowsDebrisAndSwings) {
    // One pixel of movement is enough for a hit, so a hit must not be judged by the health it
    // costs.
    EXPECT_EQ(SwipeThrough({kX, kX + 1}), 1);
    EXPECT_EQ(mPadlock->Health(), cPadlockSmash::kStartHealth);
    EXPECT_TRUE(mPadlock->IsDebrisActive());
    EXPECT_NE(mPadlock->Angle(), 0);
}

TEST_F(PadlockSmashTest, TheSwingNeverPassesFortyFiveDegreesAndReversesAtTheLimit) {
    SwipeThrough({kX - 90, kX + 90});
    bool reachedLimit = false;
    for (int32_t i = 0; i < 200; ++i) {
        // Read as signed, so that a swing to the other side comes out as a small negative angle
        // and abs can compare both sides with the limit.
        const auto rotation = static_cast<int16_t>(PadlockSprite()->rotation);
        EXPECT_LE(std::abs(rotation), cPadlockSmash::kSwingLimit);
        if (std::abs(rotation) == cPadlockSmash::kSwingLimit) reachedLimit = true;
        const int32_t before = mPadlock->SwingSpeed();
        Update();
        if (std::abs(static_cast<int16_t>(PadlockSprite()->rotation)) == cPadlockSmash::kSwingLimit) {
            // At the limit the speed must change sign: with 500 before the update, 500 after it
            // fails and -500 passes. A speed of 0 before has no direction to reverse.
            EXPECT_TRUE(before == 0 || (before > 0) != (mPadlock->SwingSpeed() > 0)) << "reversed at " << i;
        }
    }
    // Without this the checks at the limit could pass by never being reached.
    EXPECT_TRUE(reachedLimit);
    LiftAt(kX + 90);
}

TEST_F(PadlockSmashTest, DebrisHidesSixUpdatesAfterEachHitAndANewHitRelaunchesItFromTheNewPoint) {
    Update(cPadlockSmash::kPadButtonB, cPadlockSmash::kPadButtonB);
    const Gui::cSpriteWindow* piece = mPadlock->Debris(3).Window();
    ASSERT_NE(piece, nullptr);
    // The update of the hit itself is not counted: the debris is still active after five more
    // updates and gone after the sixth.
    for (int32_t i = 1; i <= 6; ++i) {
        EXPECT_TRUE(piece->GetSprite()->visible != 0) << i;
        Update();
        EXPECT_EQ(mPadlock->IsDebrisActive(), i < 6) << i;
    }
    EXPECT_EQ(piece->GetSprite()->visible, 0);

    EXPECT_EQ(SwipeThrough({kX - 40, kX - 20}), 1);
    // The same window is shown again, so the pointer taken before the first launch is still good.
    EXPECT_NE(piece->GetSprite()->visible, 0);
    // Launched from the finger and stepped once: at most ten pixels off.
    EXPECT_LE(std::abs(piece->X() - (kX - 20)), 10);
    EXPECT_LE(std::abs(piece->Y() - kSwipeY), 10);
    LiftAt(kX - 20);
}

TEST_F(PadlockSmashTest, TheBrokenPadlockFliesOffTheWayTheFingerMovedAndReportsDone) {
    // Swipe damage is not a fixed amount, so up to four swipes are allowed. Once it breaks, the
    // three updates in LiftAt already belong to its flight.
    for (int32_t swipe = 0; swipe < 4 && !mPadlock->IsBroken(); ++swipe) {
        SwipeThrough({kX - 90, kX + 90});
        LiftAt(kX + 90);
    }
    ASSERT_TRUE(mPadlock->IsBroken());
    EXPECT_GE(mPadlock->SwingSpeed(), 0) << "the finger moved right";
    int32_t updates = 0;
    // The cap ends the test with a failure if the padlock never reports done, instead of looping
    // forever.
    while (!mPadlock->IsDone() && updates < 100) {
        Update();
        ++updates;
    }
    EXPECT_TRUE(mPadlock->IsDone());
    EXPECT_EQ(PadlockSprite()->visible, 0);
    EXPECT_LT(PadlockSprite()->offsetY, 0) << "it rises away";
    const int32_t health = mPadlock->Health();
    // Alternating buttons, which would count as hits on a hanging padlock.
    Update(cPadlockSmash::kPadButtonB, cPadlockSmash::kPadButtonB);
    Update(cPadlockSmash::kPadButtonA, cPadlockSmash::kPadButtonA);
    EXPECT_TRUE(mPadlock->IsDone()) << "nothing resets it";
    EXPECT_LE(mPadlock->Health(), health);
}

TEST_F(PadlockSmashTest, AControllerBreakKeepsThePendulumAsTheDriftAndFlies) {
    for (uint16_t button : {cPadlockSmash::kPadButtonB, cPadlockSmash::kPadButtonA, cPadlockSmash::kPadButtonB}) {
        Update(button, button);
    }
    // Taken just before the breaking hit. That hit must leave the speed as it is, since a button
    // press has no finger direction to give the drift.
    const int32_t swing = mPadlock->SwingSpeed();
    Update(cPadlockSmash::kPadButtonA, cPadlockSmash::kPadButtonA);
    ASSERT_TRUE(mPadlock->IsBroken());
    EXPECT_EQ(mPadlock->SwingSpeed(), swing);
    EXPECT_EQ(mPadlock->FallSpeed(), -4096) << "its first fall step in the same update";
    int32_t updates = 0;
    while (!mPadlock->IsDone() && updates < 100) {
        Update();
        ++updates;
    }
    EXPECT_TRUE(mPadlock->IsDone());
}

}  // namespace
