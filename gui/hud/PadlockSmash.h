#pragma once
// The padlock of the two gate-smash screens: a picture hanging from a point
// of the screen that swings as a damped pendulum. The player hits it by
// swiping across it or, on a game controller, by pressing two pad buttons
// in turn; each hit throws a burst of debris, swings and damages it, its
// picture changes at three damage stages and at the last one it breaks and
// flies off. The owning screen builds it, binds it to its sprite set and
// itself, updates it once per update and polls IsBroken and IsDone.
// Positions are PDA pixels, y downward.

#include <array>
#include <cstdint>
#include <span>

#include "engine/renderer/SpriteFrames.h"

namespace Gui {
class cContainerWnd;
class cSpriteWindow;
}  // namespace Gui

// One debris piece; the window is a sprite window of the owner.
struct sPadlockDebris {
    // One pixel per update is 2^21 / 17 velocity units.
    static constexpr int32_t kGravity = 1360;
    static constexpr uint32_t kLifeUpdates = 6;

    uint8_t window = 0;
    int32_t vx = 0;
    int32_t vy = 0;
    uint32_t launchFrame = 0;
    Gui::cContainerWnd* owner = nullptr;

    // Shown at (px, py) in the palette row and frame, with a random velocity
    // of at most about 10 pixels per update per axis, turned along it.
    void Launch(int32_t px, int32_t py, uint8_t palette, const sSpriteFrame* frame);
    // One update of flight while its sprite shows; true once its life is
    // over (the sprite is then hidden).
    bool Step();

    Gui::cSpriteWindow* Window() const;
};

class cPadlockSmash {
public:
    static constexpr int32_t kDebrisCount = 25;
    static constexpr int32_t kStartHealth = 100;
    static constexpr int32_t kControllerDamage = 40;
    static constexpr uint16_t kPadButtonA = 0x0100;
    static constexpr uint16_t kPadButtonB = 0x0200;
    // The box a swipe must cross: 105 pixels either side of the hanging
    // point, 218 below it.
    static constexpr int32_t kHalfWidth = 105;
    static constexpr int32_t kDepth = 218;
    // 45 degrees as a 16-bit angle.
    static constexpr int32_t kSwingLimit = 8192;
    static constexpr int16_t kHitSound = 545;
    static constexpr int16_t kKnockSound = 709;
    static constexpr int16_t kBreakSound = 344;
    static constexpr int32_t kSoundVolume = 110;
    static constexpr int8_t kKnockCooldown = 5;

    cPadlockSmash(int32_t x, int32_t y);
    // The windows are the owner's children; the owner destroys them.
    ~cPadlockSmash();
    cPadlockSmash(const cPadlockSmash&) = delete;
    cPadlockSmash& operator=(const cPadlockSmash&) = delete;

    // Binds the component to the frames of the owner's sprite set (variant
    // 0 or 1 picks the damage frames) and makes the padlock and debris
    // windows in the owner. Neither is owned; a frame the set lacks gives a
    // window without a sprite.
    void Setup(std::span<const sSpriteFrame> spriteSet, int32_t variant, Gui::cContainerWnd* owner);
    // Once per update of the owner.
    void Update();
    // A controller hit.
    void Hit();

    bool IsBroken() const { return mBroken != 0; }
    bool IsDone() const { return mDone != 0; }

    int32_t Health() const { return mHealth; }
    int32_t DamageStage() const { return mDamageStage; }
    int32_t SwingSpeed() const { return mSwing; }
    int32_t FallSpeed() const { return mFallSpeed; }
    // 4.12 radians, 0 hanging straight.
    int32_t Angle() const { return mAngle; }
    bool IsDebrisActive() const { return mDebrisActive != 0; }
    bool IsArmed() const { return mArmed != 0; }
    int32_t X() const { return mX; }
    int32_t Y() const { return mY; }
    Gui::cSpriteWindow* PadlockWindow() const;
    const sPadlockDebris& Debris(int32_t i) const { return mDebris[static_cast<size_t>(i)]; }

private:
    void ControllerHits();
    void HandleSwipe();
    void Swing();
    void Fall();
    void Break(int32_t dirX, int32_t dirY);
    // Answers whether the padlock broke.
    bool ApplyStageRules(bool swipe, int32_t dirX, int32_t dirY);
    void PlayHitSound();
    void LaunchDebris(int32_t px, int32_t py);
    void StepDebris();
    const sSpriteFrame* Frame(int32_t index) const;

    int8_t mCooldown = 0;
    uint8_t mPadlockWindow = 0;
    int32_t mX;
    int32_t mY;
    int32_t mLastPadButton = 0;
    std::array<sPadlockDebris, kDebrisCount> mDebris{};
    uint8_t mDebrisActive = 0;
    int32_t mHealth = kStartHealth;
    std::array<int32_t, 4> mDamageFrames{};
    int32_t mDamageStage = 0;
    int32_t mSwing = 0;
    int32_t mFallSpeed = 0;
    int32_t mAngle = 0;
    uint8_t mArmed = 0;
    uint8_t mHitThisSwipe = 0;
    uint8_t mBroken = 0;
    uint8_t mDone = 0;
    std::span<const sSpriteFrame> mSpriteSet;
    Gui::cContainerWnd* mOwner = nullptr;
};
