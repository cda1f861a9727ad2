/*
 * Turns a finger's drag, or a game controller's stick and fire button, into an aim vector, a
 * strength and a pending throw. Each frame either UpdateTouch or UpdateController changes that
 * state; RequestsAfterOutput must run after it, since it consumes the throw request and puts the
 * strength back to rest. Shots that need no request skip that path and go out through the events'
 * fireNow. Lengths and vectors are 4.12 and a finished aim has y upwards, while angles are 16-bit
 * with 16384 a quarter turn.
 */
#include "gui/controls/TouchAim.h"

#include <algorithm>
#include <cstdlib>

#include "engine/foundation/FixedMath.h"
#include "engine/peds/Weapons.h"

namespace {

constexpr int32_t kOne = 4096;
// A drag counts once it is longer than 8 pixels (4.12).
constexpr int32_t kDragThreshold = 8 * kOne;
// 140 pixels and beyond give the full strength.
constexpr int64_t kFullDrag = 140 * kOne;
// 140 pixels is 573440 in 4.12, and 573440 / 4480 = 128, so a full drag gives exactly
// kMaxStrength.
constexpr int32_t kStrengthDivisor = 4 * 1120;
constexpr int32_t kVehicleStep = 3 * kOne;
// Must not be zero: outside a special vehicle RequestsAfterOutput sends no throw of strength 0.
constexpr int32_t kThrowStrength = 1;
constexpr int16_t kDirectFireState = 0;
constexpr int16_t kFireNowState = 4;
constexpr int16_t kTapFiresState = 2;
constexpr int32_t kKindNone = 0;
constexpr int32_t kAimQuarterTurn = 16384;
// The side windows of an ordinary vehicle: drive-by fire keeps between 45
// and 135 degrees off its nose.
constexpr int32_t kWindowFront = 8192;
constexpr int32_t kWindowBack = 24576;
constexpr int32_t kStickDeadZone = static_cast<int32_t>(0.15 * kOne);

int32_t Angle(int32_t vx, int32_t vy) { return FixedAtan2(-vx, vy); }

}  // namespace

bool sAimSituation::SecondIsThrowable() const {
    return hasSecondWeapon && cTouchAim::IsThrowable(secondKind, secondCount);
}

bool cTouchAim::IsThrowable(int32_t kind, int32_t count) {
    return kind == 23 || kind == 25 || (kind == 24 && count != -1);
}

bool IsAimedThrowWeapon(const cWeapon* weapon) {
    return weapon != nullptr && cTouchAim::IsThrowable(weapon->GetWeaponType(), weapon->GetAmmo());
}

void cTouchAim::Reset() {
    *this = cTouchAim{};
}

// Leaves the vector and strength alone, because RequestsAfterOutput still packs them into a
// request after calling this.
void cTouchAim::Clear() {
    mAiming = 0;
    mThrowRequest = 0;
    mAimingControl = kNoControl;
}

// The control that is kept stops another press from starting an aim in UpdateTouch until Clear
// frees it.
void cTouchAim::DropRequest() {
    mAiming = 0;
    mThrowRequest = 0;
}

// True tells UpdateTouch to claim the control, also when state 4 fires at once and no aiming
// starts. With a throw still pending, a weapon that is not throwable gets false, but its vector
// and strength are zeroed all the same.
bool cTouchAim::BeginAim(const sAimSituation& at, sAimEvents& events) {
    if (at.hudMode != 0 || !at.canAct || at.blocked) return false;
    if (!at.hasSecondWeapon) return false;
    if (at.SecondIsThrowable() && at.weaponButtonState != kFireNowState) {
        if (at.secondCount == 0) return false;
        ++events.sounds;
        mAiming = 1;
        mVectorX = mVectorY = 0;
        mStrength = kThrowStrength;
        return true;
    }
    if ((at.secondKind == kKindNone || at.secondCount == 0) && !at.specialVehicle) return false;
    bool started = false;
    if (mThrowRequest == 0) {
        ++events.sounds;
        if (at.weaponButtonState == kFireNowState) {
            events.fireNow = true;
        } else {
            mAiming = 1;
        }
        started = true;
    }
    mVectorX = mVectorY = 0;
    mStrength = 0;
    return started;
}

void cTouchAim::OnAimTap(const sAimSituation& at, sAimEvents& events) {
    if (at.hudMode != 0 || !at.canAct) return;
    if (at.specialVehicle) {
        if (at.weaponButtonState == kTapFiresState) {
            events.fireNow = true;
        } else {
            mThrowRequest = 1;
        }
        return;
    }
    if (at.SecondIsThrowable()) {
        if (at.secondCount == 0) return;
        mThrowRequest = 1;
        ++events.sounds;
        mVectorX = mVectorY = 0;
        mStrength = kThrowStrength;
        return;
    }
    Clear();
}

void cTouchAim::SetAimFromDrag(int32_t x, int32_t y, int32_t startX, int32_t startY, int32_t shift,
                               const sAimSituation& at) {
    mPointX = static_cast<int16_t>(x);
    mPointY = static_cast<int16_t>(y);
    mVectorX = Saturate32(int64_t{x - startX} * kOne);
    mVectorY = Saturate32(int64_t{y - startY} * kOne);
    mStrength = 0;
    // Widened to 64 bits because the absolute value of the lowest saturated number does not fit in
    // 32. Each axis is tested before the shift, so a drag of 7 by 7 pixels, about 9.9 long, keeps
    // strength 0 and the raw vector.
    if (std::abs(int64_t{mVectorX}) >= kDragThreshold || std::abs(int64_t{mVectorY}) >= kDragThreshold) {
        // Stick mode passes a shift of 1, which doubles the length: 70 pixels then give full
        // strength.
        const int64_t length = int64_t{Length(sFixedVector{mVectorX, mVectorY, 0})} << std::clamp(shift, 0, 8);
        if (length > kDragThreshold) {
            if (at.specialVehicle) {
                // One step per 3 pixels past the threshold: an unshifted 20-pixel drag gives
                // (81920 - 32768) / 12288 = 4, and 53 pixels reach the limit of 15.
                mStrength = static_cast<int32_t>(
                    std::min<int64_t>((length - kDragThreshold) / kVehicleStep, kVehicleMaxStrength));
            } else {
                mStrength = static_cast<int32_t>(std::min(length, kFullDrag) / kStrengthDivisor);
            }
            sFixedVector unit{};
            NormaliseVector2D(unit, sFixedVector{mVectorX, mVectorY, 0});
            mVectorX = unit.x;
            // Screen y grows downwards, the aim's y upwards.
            mVectorY = -unit.y;
            if (at.weaponButtonState == kDirectFireState) mDirectFire = 1;
        }
    }
    if (at.inVehicle && !at.specialVehicle) AimInVehicle(at);
}

void cTouchAim::AimInVehicle(const sAimSituation& at) {
    const int32_t a = Angle(mVectorX, mVectorY);
    int32_t g = 0;
    if (at.modelFlag4) {
        g = -a;
    } else {
        // The cast wraps the difference to -32768..32767, so its sign picks the side window. With
        // vehicle and camera at 0 and a = 4096, d is -4096, is pushed out to -8192, and g becomes
        // -8192 instead of -4096. Exactly 0 goes to the positive side.
        int32_t d = static_cast<int16_t>(at.vehicleAngle + at.cameraHeading - a);
        if (d >= 0 && d < kWindowFront) {
            d = kWindowFront;
        } else if (d > kWindowBack) {
            d = kWindowBack;
        } else if (d < 0 && d > -kWindowFront) {
            d = -kWindowFront;
        } else if (d <= -kWindowBack) {
            d = -kWindowBack;
        }
        g = d - at.vehicleAngle - at.cameraHeading;
    }
    mVectorX = FixedSin(g);
    mVectorY = FixedSin(g + kAimQuarterTurn);
}

void cTouchAim::UpdateTouch(const sAimTouch& control, bool stickMode, bool fireTapped, const sAimSituation& at,
                            sAimEvents& events) {
    // 1.
    mHoldCounter = 0;
    mDirectFire = 0;
    const int32_t shift = stickMode ? 1 : 0;
    bool releaseThrow = false;
    if (stickMode) {
        // 2.
        if (fireTapped) {
            mThrowRequest = 1;
            if (control.hasTouch) SetAimFromDrag(control.latestX, control.latestY, control.startX, control.startY, 1, at);
            return;
        }
        if (!control.hasTouch) return;
    } else {
        // 3.
        if (!control.hasTouch) return;
        // Read before the steps below can change mAiming. A lift counts just for the control that
        // began the aim; in stick mode the flag stays false, so ending a drag there throws
        // nothing.
        releaseThrow = control.releasedOn && control.control == mAimingControl &&
                       (mAiming != 0 || at.SecondIsThrowable());
    }
    // 4.
    if (control.tap) {
        OnAimTap(at, events);
        return;
    }
    // 5.
    if (control.held) {
        if (control.firstPress && mAimingControl == kNoControl && BeginAim(at, events)) {
            mAimingControl = control.control;
        }
        if (mAiming != 0 || stickMode) {
            SetAimFromDrag(control.currentX, control.currentY, control.startX, control.startY, shift, at);
        }
    }
    // 6.
    if (releaseThrow) {
        SetAimFromDrag(control.latestX, control.latestY, control.startX, control.startY, shift, at);
        // Fires at once only if this drag passed the threshold. A shorter one becomes a request of
        // strength 0, which RequestsAfterOutput drops unless the weapon is throwable or the
        // vehicle special.
        if (at.weaponButtonState == kDirectFireState && mDirectFire != 0) {
            events.fireNow = true;
            Clear();
        } else {
            mThrowRequest = 1;
        }
    }
}

void cTouchAim::UpdateController(const sAimController& pad, const sAimSituation& at) {
    // 1-2.
    mDirectFire = 0;
    // Leaving the aim with fire still held forgets the latch, so no throw follows.
    if (!pad.aiming) {
        mFireLatch = 0;
        mAiming = 0;
        mHoldCounter = 0;
        return;
    }
    // 3-4.
    if (pad.weaponReady) mAiming = 1;
    if (pad.fireHeld) mFireLatch = 1;
    // 5.
    if (mAiming != 0) {
        if (mFireLatch != 0 && !pad.fireHeld) {
            mAiming = 0;
            mThrowRequest = 1;
            mFireLatch = 0;
            mHoldCounter = 0;
            return;
        }
        // The counter rises each latched frame, so growth speeds up: from 64 the strength goes 64,
        // 65, 67, 70 and reaches 128 on the twelfth frame.
        const int64_t grown = int64_t{mStrength} + mHoldCounter;
        mStrength = static_cast<int32_t>(std::min<int64_t>(grown, kMaxStrength));
        if (at.weaponButtonState == kDirectFireState) mDirectFire = 1;
        if (std::abs(pad.stickX) > kStickDeadZone || std::abs(pad.stickY) > kStickDeadZone) {
            mVectorX = pad.stickX;
            mVectorY = -pad.stickY;
        }
    }
    // 6.
    mHoldCounter = mFireLatch != 0 ? mHoldCounter + 1 : 0;
}

std::array<sAimRequest, 2> cTouchAim::RequestsAfterOutput(bool cancelPressed, bool canAim, const sAimSituation& at) {
    std::array<sAimRequest, 2> requests{};
    size_t count = 0;
    // 1.
    if (mAiming != 0) {
        // Clear also drops a pending throw, so a cancel here keeps the second step from sending
        // it.
        if (!at.SecondIsThrowable() && ((cancelPressed && !at.specialVehicle) || !canAim)) Clear();
        if (at.specialVehicle) requests[count++] = {kKeepAimingRequest, RequestValue()};
    }
    // 2.
    if (mThrowRequest != 0) {
        // Aiming may still be set from the release, so this ends both it and the request before
        // sending.
        Clear();
        if (at.SecondIsThrowable()) mStrength = kThrowStrength;
        if (mStrength != 0 || at.specialVehicle) requests[count++] = {kThrowRequest, RequestValue()};
        mStrength = kRestStrength;
    }
    return requests;
}

uint32_t cTouchAim::RequestValue() const {
    // The mask wraps negative angles, -16384 to 49152, keeping them out of the strength bits.
    // Angle 16384 with strength 128 packs to 0x00804000.
    const auto angle = static_cast<uint32_t>(-Angle(mVectorX, mVectorY)) & 0xFFFFu;
    return angle | (static_cast<uint32_t>(mStrength) << 16);
}
