/*
 * Runs a breakable padlock from its first hit until it has left the screen. Setup must come first,
 * as it makes the sprite windows that the rest looks up by id; Update then reads pad and touch
 * input, moves the padlock and steps the debris. Both kinds of hit lower mHealth and meet in
 * ApplyStageRules, which sets mBroken at the last stage. From then on Fall replaces Swing until it
 * sets mDone. mSwing serves both: pendulum speed while hanging, sideways drift while falling.
 */
#include "gui/hud/PadlockSmash.h"

#include <cstdlib>

#include "engine/audio/SoundEffects.h"
#include "engine/core/FrameCounters.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Player.h"
#include "engine/renderer/SpriteFrames.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/Pads.h"
#include "gui/controls/TouchState.h"
#include "gui/window/ContainerWnd.h"
#include "gui/window/SpriteWindow.h"

namespace {

constexpr int32_t kDrawAlways = 3;
constexpr uint8_t kPaletteRow = 1;
constexpr int32_t kDebrisFrame = 6;
constexpr int32_t kPadlockLayer = 3;
constexpr int32_t kDebrisLayer = 2;
constexpr int32_t kSoundPriority = 2;
constexpr int32_t kSoundMode = 2;
// A controller hit throws its debris from this far off the hanging point.
constexpr int32_t kPadHitDx = 50;
constexpr int32_t kPadHitDy = 100;
constexpr uint32_t kDebrisSpread = 2457600;
constexpr int32_t kDebrisHalfSpread = 1228800;
// 4.12 radians to 65536ths of a turn: 42,722,864 / 2^24 is about 8 / pi.
constexpr int64_t kRadiansToAngle = 42722864;
// The pull of gravity on the pendulum, about 0.6577 times the sine.
constexpr int64_t kGravityPull = 85082505216LL;
constexpr int32_t kDamping = 3686;
// A swipe's length in pixels to its impulse.
constexpr int64_t kImpulseDivisor = 491520;
constexpr int32_t kImpulseScale = 25;
constexpr int32_t kFallStep = 4096;
constexpr int32_t kScreenRight = 1024;
constexpr int32_t kScreenBottom = 748;

constexpr std::array<std::array<int32_t, 4>, 2> kDamageFrames{{{8, 10, 11, 12}, {9, 11, 12, 13}}};

// Example: 3217, an eighth of a turn in 4.12 radians, becomes 8192. The cast wraps larger angles
// into -32768 to 32767, so half a turn, 12868, comes out as -32768.
int32_t ToAngle(int32_t radians) {
    return static_cast<int16_t>(static_cast<uint32_t>((int64_t{radians} * kRadiansToAngle) >> 24));
}

void PlayPadlockSound(int16_t sound) {
    PlaySoundEffectScaled(sound, cPadlockSmash::kSoundVolume, kSoundPriority, kSoundMode, 0, 0);
}

// Id 0 stands for no window, as before Setup. A child that is not a sprite window also gives null,
// so callers must check the result.
Gui::cSpriteWindow* SpriteWindowIn(Gui::cContainerWnd* owner, uint8_t id) {
    if (owner == nullptr || id == 0) return nullptr;
    return dynamic_cast<Gui::cSpriteWindow*>(owner->GetChildById(id));
}

}  // namespace

Gui::cSpriteWindow* sPadlockDebris::Window() const { return SpriteWindowIn(owner, window); }

void sPadlockDebris::Launch(int32_t px, int32_t py, uint8_t palette, const sSpriteFrame* frame) {
    Gui::cSpriteWindow* piece = Window();
    if (piece != nullptr) {
        piece->SetPosition(px, py);
        piece->SetVisible(true);
        if (cSprite* sprite = piece->GetSprite()) {
            sprite->style = palette;
            sprite->SetFrame(frame);
        }
    }
    vx = static_cast<int32_t>(Random64B(kDebrisSpread)) - kDebrisHalfSpread;
    vy = static_cast<int32_t>(Random64B(kDebrisSpread)) - kDebrisHalfSpread;
    if (piece != nullptr && piece->GetSprite() != nullptr) {
        const int32_t across = -vx;
        piece->GetSprite()->SetRotation(static_cast<uint16_t>(8192 - FixedAtan2(across, vy)));
    }
    launchFrame = FrameCounter();
}

bool sPadlockDebris::Step() {
    Gui::cSpriteWindow* piece = Window();
    cSprite* sprite = piece != nullptr ? piece->GetSprite() : nullptr;
    if (sprite == nullptr || sprite->visible == 0) return false;
    // (vx * 17) >> 9 is the step in 4096ths of a pixel: 1228800 gives 40800, or 9.96 pixels. The
    // sum is cut back to whole pixels, rounding down.
    const int32_t x = (piece->X() * 4096 + ((vx * 17) >> 9)) >> 12;
    const int32_t y = (piece->Y() * 4096 + ((vy * 17) >> 9)) >> 12;
    vy += kGravity;
    piece->SetPosition(x, y);
    // A piece launched at frame 100 is hidden by its first step at frame 106 or later; the
    // visibility test above then keeps the end from being reported twice.
    if (FrameCounter() - launchFrame >= kLifeUpdates) {
        sprite->SetVisible(false);
        return true;
    }
    return false;
}

cPadlockSmash::cPadlockSmash(int32_t x, int32_t y) : mX(x), mY(y) {}

cPadlockSmash::~cPadlockSmash() {
    mPadlockWindow = 0;
    for (sPadlockDebris& piece : mDebris) piece.window = 0;
}

Gui::cSpriteWindow* cPadlockSmash::PadlockWindow() const { return SpriteWindowIn(mOwner, mPadlockWindow); }

const sSpriteFrame* cPadlockSmash::Frame(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= mSpriteSet.size()) return nullptr;
    return &mSpriteSet[static_cast<size_t>(index)];
}

// The span does not copy the frames, so they must outlive their use here. Without an owner the ids
// stay 0 and a broken padlock is done at its first Fall.
void cPadlockSmash::Setup(std::span<const sSpriteFrame> spriteSet, int32_t variant, Gui::cContainerWnd* owner) {
    mSpriteSet = spriteSet;
    mOwner = owner;
    mDamageFrames = kDamageFrames[variant == 1 ? 1 : 0];
    if (owner == nullptr) return;
    mPadlockWindow = owner->AddSpriteWindow(Frame(mDamageFrames[0]), mX, mY, kDrawAlways, 1024, 768, kPaletteRow);
    if (Gui::cSpriteWindow* padlock = PadlockWindow()) {
        padlock->SetVisible(true);
        if (cSprite* sprite = padlock->GetSprite()) {
            sprite->style = kPaletteRow;
            SpriteManager().MoveToLayer(*sprite, kPadlockLayer);
        }
    }
    // The pieces are pictures only; their windows take no room.
    for (sPadlockDebris& piece : mDebris) {
        piece.window = owner->AddSpriteWindow(Frame(kDebrisFrame), 0, 0, kDrawAlways, 0, 0, kPaletteRow);
        piece.owner = owner;
        if (Gui::cSpriteWindow* window = piece.Window()) {
            window->SetVisible(false);
            if (cSprite* sprite = window->GetSprite()) SpriteManager().MoveToLayer(*sprite, kDebrisLayer);
        }
    }
}

void cPadlockSmash::Update() {
    ControllerHits();
    if (mCooldown > 0) --mCooldown;
    if (mDone == 0) {
        // A controller hit that breaks the padlock has already run, so Fall starts in this update.
        // A breaking swipe comes in HandleSwipe below, so Swing still damps the drift once and
        // Fall starts next update.
        if (mBroken != 0) {
            Fall();
        } else {
            HandleSwipe();
            Swing();
        }
    }
    if (mDebrisActive != 0) StepDebris();
}

void cPadlockSmash::ControllerHits() {
    const cPlayer* player = PlayerTable().Current();
    if (player == nullptr) return;
    const sPadState& pad = PadOf(*player).State();
    // A press counts only with the other button up and only if it differs from the last one
    // counted: B, A, A gives two hits. Either button may come first.
    if ((pad.activeHeld & kPadButtonA) == 0 && (pad.justPressed & kPadButtonB) != 0 && mLastPadButton != kPadButtonB) {
        Hit();
        mLastPadButton = kPadButtonB;
    }
    if ((pad.activeHeld & kPadButtonB) == 0 && (pad.justPressed & kPadButtonA) != 0 && mLastPadButton != kPadButtonA) {
        Hit();
        mLastPadButton = kPadButtonA;
    }
}

void cPadlockSmash::StepDebris() {
    // Every piece flies on even after one has reported its end.
    for (sPadlockDebris& piece : mDebris) {
        if (piece.Step()) mDebrisActive = 0;
    }
}

void cPadlockSmash::LaunchDebris(int32_t px, int32_t py) {
    const sSpriteFrame* frame = Frame(kDebrisFrame);
    for (sPadlockDebris& piece : mDebris) piece.Launch(px, py, kPaletteRow, frame);
    mDebrisActive = 1;
}

// Four controller hits break the padlock: health goes 60, 20, -20, -60 and the stage 0, 1, 2, 3.
// They do not push the pendulum.
void cPadlockSmash::Hit() {
    LaunchDebris(mX + kPadHitDx, mY + kPadHitDy);
    mHealth -= kControllerDamage;
    ApplyStageRules(false, 0, 0);
    if (mBroken == 0) {
        PlayPadlockSound(kHitSound);
        PlayHitSound();
    }
}

void cPadlockSmash::PlayHitSound() {
    if (mCooldown > 0) return;
    mCooldown = kKnockCooldown;
    PlayPadlockSound(kKnockSound);
}

// Moves on by one stage per call at most, however low the health has dropped, so a break takes at
// least three hits. Once the stage is 3 it no longer changes, so the break runs once.
bool cPadlockSmash::ApplyStageRules(bool swipe, int32_t dirX, int32_t dirY) {
    if (mHealth >= 60) return false;
    int32_t stage = mDamageStage;
    if (stage == 0) {
        stage = 1;
    } else if (stage == 1 && mHealth <= 29) {
        stage = 2;
    } else if (stage == 2 && mHealth <= 0) {
        stage = 3;
    }
    if (stage == mDamageStage) return false;
    mDamageStage = stage;
    if (Gui::cSpriteWindow* padlock = PadlockWindow()) {
        if (cSprite* sprite = padlock->GetSprite()) sprite->SetFrame(Frame(mDamageFrames[static_cast<size_t>(stage)]));
    }
    if (stage != 3) return false;
    PlayPadlockSound(kBreakSound);
    mBroken = 1;
    // A controller hit leaves the pendulum's speed as the sideways drift.
    if (swipe) Break(dirX, dirY);
    return true;
}

void cPadlockSmash::HandleSwipe() {
    const cTouchState& touch = TouchState();
    if (touch.GetFrameEvent() != 0) mArmed = 1;
    if (touch.IsOneFingerDrag() && mArmed != 0) {
        const int32_t tx = touch.X();
        const int32_t ty = touch.Y();
        // One pass across the box is one hit. Leaving at the left or right readies the next, so
        // rubbing back and forth hits repeatedly; leaving at the top or bottom does not.
        if (tx <= mX - kHalfWidth || tx >= mX + kHalfWidth) {
            mHitThisSwipe = 0;
        } else if (ty > mY && ty < mY + kDepth && mHitThisSwipe == 0) {
            LaunchDebris(tx, ty);
            mHitThisSwipe = 1;
            const sTouchVector direction = touch.GetDirection();
            // A move length of 120 gives s = 491520 and q = 2^32, so m is 25 * 4096 = 102400 and
            // the damage 25. The push is positive for a negative direction.x and negative
            // otherwise.
            int64_t s = int64_t{touch.GetMoveLength()} * 4096;
            if (direction.x >= 0) s = -s;
            const int64_t q = (s * (int64_t{1} << 32)) / kImpulseDivisor;
            const int32_t m = kImpulseScale * static_cast<int32_t>(q >> 20);
            mSwing += m;
            mHealth -= std::abs(m >> 12);
            ApplyStageRules(true, direction.x, direction.y);
            if (mBroken == 0) {
                PlayPadlockSound(kHitSound);
                PlayHitSound();
            }
        }
    }
    if (touch.IsDragging() && mArmed != 0) {
        mArmed = 0;
        mHitThisSwipe = 0;
    }
}

// Turns the swing speed into drift: its size times the x part of the unit vector, sign reversed as
// in HandleSwipe. A straight vertical swipe leaves no drift.
void cPadlockSmash::Break(int32_t dirX, int32_t dirY) {
    sFixedVector direction{dirX, dirY, 0};
    NormaliseVector2D(direction, direction);
    mSwing = static_cast<int32_t>((int64_t{std::abs(mSwing)} * -int64_t{direction.x}) >> 12);
    mFallSpeed = 0;
}

// From rest, a push of 102400 is damped to 92150, moves the angle by 92150 * 17 >> 9 = 3059 and
// turns the sprite to 7789, just inside the limit.
void cPadlockSmash::Swing() {
    const int32_t a = ToAngle(mAngle);
    const int64_t g = ((int64_t{FixedSin(a)} * kGravityPull) >> 32) * 17 >> 9;
    mSwing = static_cast<int32_t>(((int64_t{mSwing} - g) * kDamping) >> 12);
    const int32_t next = mAngle + static_cast<int32_t>((int64_t{mSwing} * 17) >> 9);
    int32_t c = ToAngle(next);
    // At the limit the speed reverses and the sprite is shown at exactly 8192, but mAngle keeps
    // its last value inside the limit for the next update.
    if (c > kSwingLimit) {
        mSwing = -mSwing;
        c = kSwingLimit;
    } else if (c < -kSwingLimit) {
        mSwing = -mSwing;
        c = -kSwingLimit;
    } else {
        mAngle = next;
    }
    if (Gui::cSpriteWindow* padlock = PadlockWindow()) {
        if (cSprite* sprite = padlock->GetSprite()) sprite->SetRotation(static_cast<uint16_t>(c));
    }
}

void cPadlockSmash::Fall() {
    // The fall speed changes by one pixel per update, so from 0 offsetY runs -1, -3, -6. Only the
    // sprite's offset moves; the window stays put.
    mFallSpeed -= kFallStep;
    Gui::cSpriteWindow* padlock = PadlockWindow();
    cSprite* sprite = padlock != nullptr ? padlock->GetSprite() : nullptr;
    // With no sprite to leave the screen, the fall ends here; otherwise IsDone would never turn
    // true.
    if (sprite == nullptr) {
        mDone = 1;
        return;
    }
    const int32_t offsetX = static_cast<int32_t>((int64_t{mSwing} + int64_t{sprite->offsetX} * 4096) >> 12);
    const int32_t offsetY = static_cast<int32_t>((int64_t{mFallSpeed} + int64_t{sprite->offsetY} * 4096) >> 12);
    sprite->SetOffset(offsetX, offsetY);
    const int32_t x = padlock->X() + offsetX;
    const int32_t y = padlock->Y() + offsetY;
    if (x < 0 || x > kScreenRight || y < 0 || y > kScreenBottom) {
        mDone = 1;
        sprite->SetVisible(false);
    }
}
