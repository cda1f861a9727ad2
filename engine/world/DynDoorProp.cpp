/*
 * Runs a door that has no model: one motion counter, kept in the prop's settle delay byte, drives
 * both its logic and its drawing. Process steps the counter down through opening, holding and
 * closing, and the two start calls can reverse a swing by mirroring the counter about its middle.
 * RenderEffects draws the face from PanelCorners, which takes its angle from OpeningFraction.
 * Process builds on cPhysical::Process directly, so the burning, tumbling and fading steps of
 * cDynamicProp::Process do not run for a door.
 */
#include "engine/world/DynDoorProp.h"

#include <algorithm>

#include "engine/core/ProcessClassRegistry.h"
#include "engine/peds/Player.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/SpriteSets.h"

namespace {

constexpr int32_t kDoorSoundKind = 0;
constexpr uint8_t kDoorMode = 2;
// A swing turns the panel by up to a quarter turn.
constexpr int32_t kSwingAngle = 0x4000;
// The panel is drawn from the first effect sheet's first frame: the door
// texture of the sprite banks.
constexpr int32_t kPanelFrame = 0;

struct sDoorRegistration {
    sDoorRegistration() {
        // Runs during static initialisation. C++ does not fix that order between source files, so
        // the parent class may be registered after this one.
        RegisterProcessClass(cDynDoorProp::kTypeId, kDynPropPool, cDynamicProp::kTypeId, "cDynDoorProp");
    }
};
const sDoorRegistration gRegistration;

// The product is formed in 64 bits and then shifted back to 4.12: an axis part of 2048 (0.5) and a
// distance of 8192 (2.0) give 4096 (1.0).
sFixedVector Along(const sFixedVector& from, const sShortVector& axis, int32_t distance) {
    return {from.x + static_cast<int32_t>(int64_t{axis.x} * distance >> kFixedShift),
            from.y + static_cast<int32_t>(int64_t{axis.y} * distance >> kFixedShift),
            from.z + static_cast<int32_t>(int64_t{axis.z} * distance >> kFixedShift)};
}

}  // namespace

cDynDoorProp::cDynDoorProp(uint8_t playerIndex, int16_t width, int16_t height, uint8_t holdCount, bool autoClose)
    : cDynamicProp(-1, kNoBrokenModel, kDoorSoundKind, playerIndex),
      mWidth(width),
      mHeight(height),
      mHoldCount(holdCount),
      mAuto(autoClose ? 1 : 0) {
    SetSettleDelay(kSwingStart);
    // An index without a player leaves the door where the base constructor put it.
    if (const cPlayer* player = PlayerTable().Get(playerIndex)) SetPosition(player->GetPosition());
    if (autoClose) mState = kOpening;
}

void cDynDoorProp::StartOpening(bool autoClose) {
    // Opening and closing are mirror images about 50, so 100 - counter keeps the panel where it
    // is: closing at 10 becomes opening at 90, and both stand 0.4 open.
    if (mState == kClosing) SetSettleDelay(static_cast<uint8_t>(kSwingStart - GetSettleDelay()));
    mState = kOpening;
    mAuto = autoClose ? 1 : 0;
}

void cDynDoorProp::StartClosing(bool autoClose) {
    if (mState == kOpening) SetSettleDelay(static_cast<uint8_t>(kSwingStart - GetSettleDelay()));
    mState = kClosing;
    mAuto = autoClose ? 1 : 0;
}

void cDynDoorProp::Process() {
    cPhysical::Process();
    // Acts on the zero health that a finished automatic door was given at its previous update. A
    // pinned door stays until the pin is gone.
    if (GetHealth() == 0) Kill();
    if (!IsPinned() && !IsAlive()) {
        Delete(false);
        return;
    }

    uint8_t counter = GetSettleDelay();
    if (counter != kFrozen) {
        // The swing has ended. A door under command goes back to 100, ready for the next
        // StartOpening; an automatic one gives up its health and is removed at a later update.
        if (counter == 0) {
            if (mAuto == 0) {
                counter = kSwingStart;
                mState = kClosed;
            } else {
                SetHealth(0);
                mState = kFinished;
            }
        } else if ((mState == kOpening || mState == kOpen) && counter <= kOpenWide) {
            // An open door keeps counting its hold down on every due frame
            // (not only on the one it opened wide), so that a hold of more
            // than one frame ends at all.
            if (mHoldCount == 0) {
                if (mAuto != 0) {
                    counter = static_cast<uint8_t>(std::max(counter - mSpeed, 0));
                } else {
                    mState = kOpen;
                }
            } else {
                mState = kOpen;
                // With a hold of 2, an automatic door uses one update at counter 50 to go to 1 and
                // the next to go to 0 and start closing. The counter itself stays at 50 for both.
                if (--mHoldCount == 0 && mAuto != 0) mState = kClosing;
            }
        } else if (mState == kOpening || mState == kClosing) {
            counter = static_cast<uint8_t>(std::max(counter - mSpeed, 0));
        }
        SetSettleDelay(counter);
    }

    SetMode(kDoorMode);
    StoreSlotPosition();
    // False means the door has just been deleted, so nothing more may be done with it.
    if (!RunScriptPropRules()) return;
    KeepInsideWorld();
}

int32_t cDynDoorProp::OpeningFraction(uint8_t counter) {
    if (counter > kSwingStart) return 0;
    // c / 50 up to 50, 1 - (c - 50) / 50 above: the same as (100 - c) / 50.
    const int32_t c = counter <= kOpenWide ? counter : kSwingStart - counter;
    const int32_t fraction = c * kFixedOne / kOpenWide;
    // Doubling and clipping makes the panel reach its full angle halfway to 50: counter 90 gives
    // 10 * 4096 / 50 = 819 and so 1638, while 75 gives 2048 and so 4096.
    return std::min(2 * fraction, kFixedOne);
}

std::array<sFixedVector, 4> cDynDoorProp::PanelCorners() const {
    const int32_t angle = static_cast<int32_t>(int64_t{OpeningFraction(GetSettleDelay())} * kSwingAngle >> kFixedShift);
    const int32_t cosine = FixedCos(angle);
    const int32_t sine = FixedSin(angle);
    const sShortVector right = GetRight();
    const sShortVector forward = GetForward();
    // The panel turns from the right axis towards the forward axis.
    const sShortVector along{static_cast<int16_t>((right.x * cosine + forward.x * sine) >> kFixedShift),
                             static_cast<int16_t>((right.y * cosine + forward.y * sine) >> kFixedShift),
                             static_cast<int16_t>((right.z * cosine + forward.z * sine) >> kFixedShift)};
    // The position is the middle of the closed panel's foot, so the hinge lies half a width back
    // along the right axis.
    const sFixedVector hinge = Along(GetPosition(), right, -mWidth / 2);
    const sFixedVector end = Along(hinge, along, mWidth);
    const sShortVector up = GetUp();
    return {hinge, end, Along(hinge, up, mHeight), Along(end, up, mHeight)};
}

void cDynDoorProp::RenderEffects() {
    const uint8_t counter = GetSettleDelay();
    // A closed door leaves the world's own door to show.
    if (counter == 0 || counter == kSwingStart || counter == kFrozen) return;
    const sEffectSpriteFrame* frame = GetEffectSpriteFrame(false, kPanelFrame);
    if (frame == nullptr) return;
    const uint16_t texture = GetEffectSpriteSheetTexture(false);
    // The foot corners take v1 and the raised ones v0, which puts the frame's top row at the top
    // of the panel.
    const auto u0 = static_cast<int16_t>(frame->left * 8);
    const auto v0 = static_cast<int16_t>(frame->top * 8);
    const auto u1 = static_cast<int16_t>((frame->left + frame->width) * 8);
    const auto v1 = static_cast<int16_t>((frame->top + frame->height) * 8);

    const std::array<sFixedVector, 4> face = PanelCorners();
    // The free edge: the panel's thickness across its face.
    const sFixedVector edge{face[1].x - face[0].x, face[1].y - face[0].y, 0};
    // A quarter turn of the level edge gives the direction across the face; scaled by 614 / 4096
    // it is the 0.15 unit thickness.
    sFixedVector across{-edge.y, edge.x, 0};
    NormaliseVector2D(across, across);
    const sFixedVector thick{static_cast<int32_t>(int64_t{across.x} * kThickness >> kFixedShift),
                             static_cast<int32_t>(int64_t{across.y} * kThickness >> kFixedShift), 0};
    auto vertex = [](const sFixedVector& at, int16_t u, int16_t v) {
        return cGlVtx3dFixedPTC{ToFixed16(at.x), ToFixed16(at.y), ToFixed16(at.z), kFixed16One, u, v, 255, 255, 255,
                                255};
    };
    auto offset = [&](const sFixedVector& at) { return sFixedVector{at.x + thick.x, at.y + thick.y, at.z}; };
    cGlInterface& gl = GetGlInterface();
    const cGlVtx3dFixedPTC panel[4] = {vertex(face[0], u0, v1), vertex(face[1], u1, v1), vertex(face[2], u0, v0),
                                       vertex(face[3], u1, v0)};
    gl.AddStripFixed(panel, 4, texture);
    const cGlVtx3dFixedPTC side[4] = {vertex(face[1], u0, v1), vertex(offset(face[1]), u1, v1),
                                      vertex(face[3], u0, v0), vertex(offset(face[3]), u1, v0)};
    gl.AddStripFixed(side, 4, texture);
}
