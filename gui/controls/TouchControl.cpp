/*
 * Turns the fingers on the screen into per-frame press, release and tap flags for one button and
 * keeps its pictures in step. Placing a picture sets the starting alphas and radius; after that
 * the per-frame step clears the flags, claims touches inside the hit area, sets the new flags and
 * fades the alpha. The flags last until the next step, so a reader has to look at them between two
 * steps. Press state carries over from frame to frame, and a release is judged from what the frame
 * before left behind.
 */
#include "gui/controls/TouchControl.h"

#include <algorithm>
#include <cmath>

#include "engine/renderer/SpriteManager.h"
#include "gui/controls/ButtonConfig.h"
#include "gui/controls/TouchState.h"
#include "gui/pda/DeviceIdiom.h"

namespace {

// Control pictures are drawn whether or not the game is paused: the pause
// control itself must stay reachable.
constexpr int32_t kDrawType = 1;
constexpr float kSnap = 0.01f;
constexpr float kIconFade = 0.1f;
constexpr float kPulseIdleAlpha = 0.5f;
constexpr float kPulseFallRate = 0.25f;
constexpr float kPulseGrowth = 0.25f;

// Null for a null frame or a failed creation; callers take that as a control without a picture.
cSprite* MakeSprite(const sSpriteFrame* frame, int32_t x, int32_t y) {
    if (frame == nullptr) return nullptr;
    cSpriteManager& sprites = SpriteManager();
    cSprite* sprite = sprites.CreateSprite(frame, nullptr, nullptr, nullptr, x, y, kDrawType, kSpriteStyleNormal,
                                           nullptr, nullptr);
    if (sprite == nullptr) return nullptr;
    sprites.MoveToLayer(*sprite, sTouchControl::kSpriteLayer);
    sprite->SetFollowsLayerAlpha(false);
    return sprite;
}

// Takes the pointer by reference and nulls it, so a second call on the same member does nothing.
void DestroySprite(cSprite*& sprite) {
    if (sprite == nullptr) return;
    SpriteManager().DestroySprite(sprite, false);
    sprite = nullptr;
}

// Radius 42 gives 0.8 x 4096 = 3276.8, rounded to 3277; radius 54 gives 4213.
int32_t ScaleFor(int32_t radius) {
    return static_cast<int32_t>(std::lround(static_cast<double>(radius) / 42.0 * 0.8 * 4096.0));
}

// a moved toward the target by rate, landing on it once within 0.01.
float Approach(float a, float target, float rate) {
    // Without this snap the value would close in by ever smaller steps. The pulse in Update
    // compares the result for equality with its target, which works because the target itself is
    // returned.
    if (std::fabs(target - a) <= kSnap) return target;
    return a + (target - a) * rate;
}

}  // namespace

sTouchControl::~sTouchControl() { Free(); }

int32_t sTouchControl::BaseScale() const { return ScaleFor(radius); }

void sTouchControl::SetSprite(const sSpriteFrame* frame, const sButtonConfigEntry& entry, bool scriptMode) {
    Place(frame, entry.x, entry.y, alphaScale * 0.25f, scriptMode, static_cast<int32_t>(entry.radius), 0.5f, 0.9f);
}

void sTouchControl::SetSpriteAt(const sSpriteFrame* frame, int32_t x, int32_t y, bool scriptMode) {
    Place(frame, x, y, alphaScale, scriptMode, IsPhoneDevice() ? kPhoneRadiusAt : kTabletRadiusAt, 0.8f, 1.0f);
}

// Writes only the fields below; hit rectangle, claim tag, icon and press options survive, so
// callers may set those before or after.
void sTouchControl::Place(const sSpriteFrame* frame, int32_t x, int32_t y, float alpha, bool scriptMode,
                          int32_t size, float idle, float pressed) {
    DestroySprite(sprite);
    sprite = MakeSprite(frame, x, y);
    // An early return leaves radius, alphas and shown at their former values.
    if (sprite == nullptr) return;
    sprite->SetAlpha(alpha);
    // With 0 the idle and pressed values given here stay in force; with 1 Update replaces them
    // from the opacity setting each frame.
    settingsAlpha = scriptMode ? 0 : 1;
    radius = size;
    touch = nullptr;
    idleAlpha = idle;
    pressedAlpha = pressed;
    fadeRate = 0.1f;
    pressFadeRate = 0.4f;
    shown = 1;
    // BaseScale reads radius, so this has to follow the assignment above.
    sprite->SetScaleFromFixed(BaseScale());
}

void sTouchControl::SetIcon(int32_t dx, int32_t dy, const sSpriteFrame* frame) {
    iconOffsetX = static_cast<int16_t>(dx);
    iconOffsetY = static_cast<int16_t>(dy);
    DestroySprite(icon);
    const int32_t x = sprite != nullptr ? sprite->x + dx : dx;
    const int32_t y = sprite != nullptr ? sprite->y + dy : dy;
    icon = MakeSprite(frame, x, y);
    // Starts unseen; Update brings it to full alpha while the control is held.
    if (icon != nullptr) icon->SetAlpha(0.0f);
}

void sTouchControl::ReplaceSprite(const sSpriteFrame* frame) {
    if (sprite == nullptr) return;
    // Place, alpha and scale are copied out first because the old sprite is gone before the new
    // one is made.
    const int32_t x = sprite->x;
    const int32_t y = sprite->y;
    const float alpha = sprite->GetAlpha();
    const int16_t scaleX = sprite->scaleX;
    DestroySprite(sprite);
    sprite = MakeSprite(frame, x, y);
    if (sprite == nullptr) return;
    sprite->SetAlpha(alpha);
    sprite->SetScale(scaleX);
}

void sTouchControl::MoveTo(int32_t x, int32_t y) {
    if (sprite != nullptr) sprite->SetPosition(x, y);
    if (icon != nullptr) icon->SetPosition(x + iconOffsetX, y + iconOffsetY);
}

// Radius, shown, the armed state and the press counter are left alone; Clear resets those as well.
void sTouchControl::Free() {
    DestroySprite(sprite);
    DestroySprite(icon);
    flags = 0;
    touch = nullptr;
    liftedTouch = nullptr;
}

void sTouchControl::Clear() {
    const float scale = alphaScale;
    Free();
    radius = 0;
    iconOffsetX = iconOffsetY = 0;
    pressFrames = countdown = 0;
    rectX = rectY = rectW = rectH = 0;
    claimTag = 0;
    wholeScreenRelease = useRect = armed = mustStartOn = startOrLatest = wasPressed = shown = 0;
    settingsAlpha = 0;
    idleAlpha = pressedAlpha = fadeRate = pressFadeRate = 0.0f;
    pulse = pulsePhase = 0;
    alphaScale = scale;
}

void sTouchControl::HitArea(int32_t& x, int32_t& y, int32_t& w, int32_t& h) const {
    if (useRect != 0) {
        x = rectX;
        y = rectY;
        w = rectW;
        h = rectH;
        return;
    }
    // Without a picture the square is centred on (0, 0). A picture at (100, 700) with radius 40
    // gives x 60, y 660 and a side of 80.
    const int32_t cx = sprite != nullptr ? sprite->x : 0;
    const int32_t cy = sprite != nullptr ? sprite->y : 0;
    x = cx - radius;
    y = cy - radius;
    w = 2 * radius;
    h = 2 * radius;
}

// Needs a picture: the sprite is used unchecked. With an alpha scale of 1, going from 0.25 toward
// 0.5 at rate 0.1 gives 0.275.
void sTouchControl::ApplyAlpha(float target, float rate) {
    const float a = Approach(sprite->GetAlpha(), target, rate);
    sprite->SetAlpha(a * alphaScale);
}

void sTouchControl::Update(uint32_t claimant, const sTouchControlFrame& frame) {
    // 1. The frame's flags and the alphas the settings give.
    flags = 0;
    liftedTouch = nullptr;
    if (settingsAlpha != 0) {
        if (pulse != 0) {
            idleAlpha = kPulseIdleAlpha;
        } else if (frame.opacitySetting >= 0 && frame.opacitySetting < static_cast<int32_t>(kOpacity.size())) {
            idleAlpha = kOpacity[static_cast<size_t>(frame.opacitySetting)];
        }
        pressedAlpha = 1.0f;
    }
    // Counted down before the pulse tests it, so a countdown of 1 already reads as finished in
    // this frame.
    if (countdown != 0) --countdown;

    if (sprite != nullptr && shown == 0) {
        // 2. A hidden control fades out and keeps its press state.
        sprite->SetAlpha(Approach(sprite->GetAlpha(), 0.0f, fadeRate) * alphaScale);
    } else if (sprite != nullptr && frame.touches != nullptr) {
        // A null touches pointer skips this whole block: the flags stay 0 while alpha and press
        // state stay as they were.
        cTouchState& touches = *frame.touches;
        int32_t x = 0;
        int32_t y = 0;
        int32_t w = 0;
        int32_t h = 0;
        HitArea(x, y, w, h);

        // 4. A touch that began inside arms the control; one that need not
        // start on it is armed at once.
        sTouchSlot* found = nullptr;
        if (armed == 0) {
            sTouchSlot* began = touches.ClaimNewTouchIn(x, y, w, h, claimTag, claimant);
            // A control with mustStartOn set ignores a finger that slides in from outside, since
            // only a new touch inside arms it.
            armed = (began != nullptr || mustStartOn == 0) ? 1 : 0;
        }
        if (armed != 0) {
            found = startOrLatest != 0 ? touches.ClaimHeldTouchFromIn(x, y, w, h, claimTag, claimant)
                                       : touches.ClaimHeldTouchIn(x, y, w, h, claimTag, claimant);
        }
        if (found != nullptr) {
            touch = found;
            // Goes from 0 to 1 on the first held frame, which is what IsFirstPressFrame looks for.
            ++pressFrames;
            flags |= kHeld;
            wasPressed = 1;
        } else {
            // 5. Not held: a lift over the control (anywhere, for a control
            // that held the touch until now and ends its press anywhere) is
            // a click.
            touch = nullptr;
            armed = 0;
            pressFrames = 0;
            // wasPressed still describes the previous frame here; it is cleared only after the
            // lift has been looked up.
            const bool anywhere = wholeScreenRelease != 0 && wasPressed != 0;
            // With halfExtra 100 the area runs from -100 to 1124.
            const int32_t lx = anywhere ? -frame.halfExtra : x;
            const int32_t ly = anywhere ? 0 : y;
            const int32_t lw = anywhere ? 2 * frame.halfExtra + 1024 : w;
            const int32_t lh = anywhere ? 768 : h;
            if (const sTouchSlot* lifted = touches.ClaimLiftedTouchIn(lx, ly, lw, lh, claimTag, claimant)) {
                liftedTouch = lifted;
                if (touches.IsTripleTap()) flags |= kTripleTap;
                if (touches.IsDoubleTap()) {
                    // A double tap reports no kTap, so a reader of single taps does not count it.
                    flags |= kReleased | kDoubleTap;
                } else {
                    flags |= kReleased;
                    if (lifted->tap != 0) flags |= kTap;
                }
            }
            wasPressed = 0;
        }

        // 6. The alpha: pressed, pulsing or idle.
        if (IsHeld()) {
            // A press uses up the remaining pulse time; the pulse then ends at its next falling
            // step.
            countdown = 0;
            ApplyAlpha(pressedAlpha, pressFadeRate);
        } else if (pulse == 0) {
            ApplyAlpha(idleAlpha, fadeRate);
        } else {
            // The size below follows this alpha, the one from before the step.
            const float before = sprite->GetAlpha();
            if (pulsePhase == 1) {
                // From 0.5 at rate 0.5 it runs 0.75, 0.875 and so on, and snaps to 1 on the
                // seventh step.
                const float a = Approach(before, 1.0f, idleAlpha);
                if (a == 1.0f) pulsePhase = 0;
                sprite->SetAlpha(a * alphaScale);
            } else if (countdown == 0) {
                // Reached only in the falling phase, so a rise in progress completes before the
                // pulse stops.
                pulse = 0;
                ApplyAlpha(idleAlpha, fadeRate);
            } else {
                const float a = Approach(before, idleAlpha, kPulseFallRate);
                if (a == idleAlpha) pulsePhase = 1;
                sprite->SetAlpha(a * alphaScale);
            }
            if (pulse != 0) {
                const float span = 1.0f - idleAlpha;
                // The span test avoids dividing by zero when the idle alpha is 1. Alpha 0.75 over
                // idle 0.5 gives 0.5, which adds 0.125 to the scale.
                const float grown = span > 0.0f ? std::clamp((before - idleAlpha) / span, 0.0f, 1.0f) : 0.0f;
                const double scale = static_cast<double>(radius) / 42.0 * 0.8 + kPulseGrowth * grown;
                sprite->SetScaleFromFixed(static_cast<int32_t>(scale * 4096.0));
            } else {
                // Takes away the growth left over from the last pulse step.
                sprite->SetScaleFromFixed(BaseScale());
            }
        }
    }

    // 7. The icon shows at once while held and fades otherwise.
    if (icon != nullptr) {
        float alpha = IsHeld() ? 1.0f : std::max(icon->GetAlpha() - kIconFade, 0.0f);
        if (shown == 0 || alphaScale == 0.0f || pressedAlpha == 0.0f) alpha = 0.0f;
        icon->SetAlpha(alpha);
    }
    // 8. No pictures while a controller drives the game or touches are
    // hidden.
    if (sprite != nullptr && frame.hidePictures) sprite->SetAlpha(0.0f);
}
