/*
 * Walks one touch control through finger paths, frame by frame, and checks the press flags, alpha
 * and scale that come out. The fixture gives the control a sprite and points its frame data at the
 * shared touch state; Touch, Lift and Idle then feed one finger event or none, update the control
 * once and return its flags. Opacity, pulse and the press options are written straight into the
 * control or the frame data between those calls. The touch state is global, so it is reset before
 * and after a test.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/FrameCounters.h"
#include "engine/renderer/SpriteFrames.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/ButtonConfig.h"
#include "gui/controls/TouchControl.h"
#include "gui/controls/TouchState.h"
#include "tests/gui/controls/FingerFeed.h"

namespace {

constexpr sSpriteFrame kFrame = {0, 0, 0, 0, 4, 4, 8, 8};
// A control centred on (500, 400) with a hit square of half side 60.
constexpr sButtonConfigEntry kPlace = {0, 500, 400, 60.9f};
// Passed to every Update, so that the frames of one press come from the same claimant.
constexpr uint32_t kClaimant = 3;

class TouchControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SetSprite below gives the control its sprite, so the pool has to exist by then.
        CreateSpritePool();
        TouchState().Reset();
        ClearFrameCounters();
        mControl.SetSprite(&kFrame, kPlace, false);
        mFrame.touches = &TouchState();
    }
    void TearDown() override {
        mControl.Free();
        TouchState().Reset();
    }

    // One frame: the finger's event and the touch update, then the control.
    uint16_t Touch(int32_t x, int32_t y) {
        FingerFeed::Touch(x, y);
        mControl.Update(kClaimant, mFrame);
        return mControl.flags;
    }
    uint16_t Lift() {
        FingerFeed::Lift();
        mControl.Update(kClaimant, mFrame);
        return mControl.flags;
    }
    uint16_t Idle() {
        FingerFeed::Step();
        mControl.Update(kClaimant, mFrame);
        return mControl.flags;
    }
    float Alpha() const { return mControl.sprite->GetAlpha(); }

    // GoogleTest builds a new fixture for each test, so options a test writes here do not reach
    // the next one.
    sTouchControl mControl;
    sTouchControlFrame mFrame;
};

TEST_F(TouchControlTest, SetSpritePlacesTheFrameAtTheEntryWithTheStartingValues) {
    ASSERT_NE(mControl.sprite, nullptr);
    EXPECT_EQ(mControl.sprite->x, 500);
    EXPECT_EQ(mControl.sprite->y, 400);
    EXPECT_EQ(mControl.radius, 60);
    EXPECT_FLOAT_EQ(Alpha(), 0.25f);
    EXPECT_EQ(mControl.shown, 1);
    EXPECT_EQ(mControl.settingsAlpha, 1);
    // 60 / 42 x 0.8 in 4.12 is 4681.14, stored as 8.8.
    EXPECT_EQ(mControl.BaseScale(), 4681);
    // The sprite takes the scale in 8.8: dropping four fraction bits from 4.12 is a division by
    // 16, and 4681 / 16 is cut to 292.
    EXPECT_EQ(mControl.sprite->scaleX, 4681 / 16);
    EXPECT_EQ(mControl.sprite->layer, sTouchControl::kSpriteLayer);
    sTouchControl empty;
    empty.SetSprite(nullptr, kPlace, false);
    EXPECT_EQ(empty.sprite, nullptr) << "a null frame leaves no picture";
}

// The press behaviours, each a finger's path and the flags of its frames.
TEST_F(TouchControlTest, PressesByTheirTests) {
    struct sCase {
        const char* what;
        uint8_t startOrLatest;
        uint8_t wholeScreenRelease;
        uint8_t mustStartOn;
        // Down on the control, slid off to (900, 100), then lifted there.
        uint16_t onDown, afterSlide, onLift;
    };
    // The slide ends 400 right and 300 up from the centre, far outside the half side of 60. Rows
    // one and three differ only in wholeScreenRelease, which decides whether the lift out there
    // counts as a release. In the middle row the press is already lost by the slide, so the lift
    // has nothing to release.
    const sCase cases[] = {
        {"start-or-latest with whole-screen release keeps the press off the control", 1, 1, 1,
         sTouchControl::kHeld, sTouchControl::kHeld, sTouchControl::kReleased},
        {"the current-position test loses the press and a lift outside gives nothing", 0, 0, 1,
         sTouchControl::kHeld, 0, 0},
        {"start-or-latest without whole-screen release: no click off the control", 1, 0, 1, sTouchControl::kHeld,
         sTouchControl::kHeld, 0},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        TouchState().Reset();
        mControl.startOrLatest = c.startOrLatest;
        mControl.wholeScreenRelease = c.wholeScreenRelease;
        mControl.mustStartOn = c.mustStartOn;
        // The same control serves all rows, so what the previous row's press left behind is
        // cleared by hand.
        mControl.armed = 0;
        mControl.wasPressed = 0;
        EXPECT_EQ(Touch(500, 400), c.onDown);
        EXPECT_EQ(mControl.pressFrames, 1);
        // Only the held and released bits are compared here; tap flags that may come with a lift
        // are masked out.
        EXPECT_EQ(Touch(900, 100) & 0x3, c.afterSlide);
        EXPECT_EQ(Lift() & 0x3, c.onLift);
        // Without these empty frames the next row's tap could be counted together with this one.
        for (int i = 0; i < 25; ++i) Idle();  // the tap series ends
    }
}

TEST_F(TouchControlTest, AControlThatNeedNotBeStartedOnPicksUpASlidingFinger) {
    // The first point lies outside the hit square; the second is 20 left and 10 below the centre,
    // so the finger enters it by sliding.
    mControl.mustStartOn = 0;
    EXPECT_EQ(Touch(100, 100), 0);
    EXPECT_EQ(Touch(480, 410), sTouchControl::kHeld);
}

TEST_F(TouchControlTest, AFingerFromElsewhereLiftedOverAMustStartOnControlClicksWithoutAHeldFrame) {
    mControl.mustStartOn = 1;
    EXPECT_EQ(Touch(100, 100), 0);
    EXPECT_EQ(Touch(500, 400), 0) << "not started on it";
    // A release can therefore arrive without a held frame before it. Code that reads the flags
    // must not wait for kHeld first.
    EXPECT_EQ(Lift() & (sTouchControl::kHeld | sTouchControl::kReleased), sTouchControl::kReleased);
}

TEST_F(TouchControlTest, DoubleAndTripleTaps) {
    mControl.mustStartOn = 1;
    Touch(500, 400);
    const uint16_t first = Lift();
    EXPECT_EQ(first & (sTouchControl::kReleased | sTouchControl::kDoubleTap), sTouchControl::kReleased);
    Touch(500, 400);
    const uint16_t second = Lift();
    // The taps follow each other with no idle frame between them. The third lift reports the
    // triple tap in place of the double one, not both.
    EXPECT_EQ(second & (sTouchControl::kReleased | sTouchControl::kDoubleTap | sTouchControl::kTripleTap),
              sTouchControl::kReleased | sTouchControl::kDoubleTap);
    Touch(500, 400);
    const uint16_t third = Lift();
    EXPECT_EQ(third & (sTouchControl::kReleased | sTouchControl::kDoubleTap | sTouchControl::kTripleTap),
              sTouchControl::kReleased | sTouchControl::kTripleTap);
}

TEST_F(TouchControlTest, OpacityZeroHidesAnIdleControlWhileAPressedOneShowsFully) {
    mFrame.opacitySetting = 0;
    for (int i = 0; i < 60; ++i) Idle();
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
    // Repeating the touch at one point keeps the finger down while the alpha climbs from 0 to 1.
    for (int i = 0; i < 20; ++i) Touch(500, 400);
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
    mFrame.opacitySetting = 3;
    Lift();
    for (int i = 0; i < 80; ++i) Idle();
    EXPECT_FLOAT_EQ(Alpha(), 0.5f);
    mFrame.opacitySetting = 9;  // outside the table: the idle alpha stays
    for (int i = 0; i < 10; ++i) Idle();
    EXPECT_FLOAT_EQ(Alpha(), 0.5f);
}

TEST_F(TouchControlTest, APulseGrowsAndFallsUntilItsCountdownRunsOutInTheFallingPhase) {
    mFrame.opacitySetting = 1;
    mControl.countdown = 30;
    mControl.pulse = 1;
    mControl.pulsePhase = 1;
    float highest = 0.0f;
    int32_t frames = 0;
    // The limit of 200 frames turns a pulse that does not end into a failed test instead of a
    // hang.
    while (mControl.pulse != 0 && frames < 200) {
        Idle();
        highest = std::max(highest, Alpha());
        ++frames;
        if (mControl.pulse != 0) {
            // The pulse only enlarges the picture: while it runs, the scale stays at or above the
            // resting one.
            EXPECT_GE(mControl.sprite->scaleX, mControl.BaseScale() / 16);
        }
    }
    // Reaching the end of the countdown does not cut the pulse off. It runs on to a falling phase,
    // so it takes at least the 30 frames.
    EXPECT_GE(frames, 30);
    EXPECT_LT(frames, 200);
    EXPECT_FLOAT_EQ(highest, 1.0f);
    EXPECT_EQ(mControl.sprite->scaleX, mControl.BaseScale() / 16) << "the pulse's end restores the scale";
    // A press ends a pulse at once: the countdown is cleared.
    mControl.countdown = 300;
    mControl.pulse = 1;
    Touch(500, 400);
    EXPECT_EQ(mControl.countdown, 0);
}

TEST_F(TouchControlTest, HiddenControlsFadeOutAndControllerPlayHidesThePicture) {
    mControl.shown = 0;
    for (int i = 0; i < 80; ++i) Idle();
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
    EXPECT_EQ(Touch(500, 400), 0) << "a hidden control takes no press";
    mControl.shown = 1;
    mFrame.hidePictures = true;
    // The finger is already down from the hidden part. Hiding pictures affects only what is drawn,
    // so the control still becomes held while its alpha is 0.
    Touch(500, 400);
    EXPECT_TRUE(mControl.IsHeld());
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
}

}  // namespace
