/*
 * Draws light beams as textured strips widened along the camera's right axis, and remembers them
 * by owner. Setting a beam draws it at once, then stores its ends and the frame number in a slot.
 * Lookups by owner read those slots, and the reset empties them together with the request count.
 */
#include "engine/renderer/LightBeams.h"

#include <cstring>

#include "engine/core/Entity.h"
#include "engine/core/FrameCounters.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/SpriteSets.h"

namespace {

// The soft round spot of the first effect sheet, drawn long: a shaft that
// fades at its sides and ends.
constexpr int32_t kSpotFrame = 0;

// Made with the program, so that the empty references it holds are there
// before anything counts them.
cLightBeams gLightBeams;

// A 4.12 vector scaled by a 4.12 length into the batch's 16.16 units.
sFixedVector ToFixed16Scaled(const sFixedVector& unit, int32_t length) {
    // Two 4.12 factors give 24 fraction bits, and dropping 8 leaves 16: 4096 * 4096 >> 8 is 65536.
    return {static_cast<int32_t>((int64_t{unit.x} * length) >> 8), static_cast<int32_t>((int64_t{unit.y} * length) >> 8),
            static_cast<int32_t>((int64_t{unit.z} * length) >> 8)};
}

}  // namespace

void cLightBeams::Set(cEntity& owner, const sFixedVector& from, const sFixedVector& to) {
    ++mRequests;
    Draw(from, to);
    sBeam* kept = nullptr;
    for (sBeam& beam : mBeams) {
        if (beam.owner.Get<cEntity>() == &owner) {
            kept = &beam;
            break;
        }
        // An empty slot is only a fallback, so the search runs on: the owner's own slot may come
        // later, and stopping here could give one owner two.
        if (kept == nullptr && beam.owner.Get<cEntity>() == nullptr) kept = &beam;
    }
    // With no slot free the beam has been drawn but is not remembered; no other owner's beam is
    // pushed out.
    if (kept == nullptr) return;
    kept->owner.Assign(&owner);
    kept->from = from;
    kept->to = to;
    kept->frame = FrameCounter();
}

const cLightBeams::sBeam* cLightBeams::Find(const cEntity& owner) const {
    for (const sBeam& beam : mBeams) {
        if (beam.owner.Get<cEntity>() == &owner) return &beam;
    }
    return nullptr;
}

void cLightBeams::ResetAll() {
    for (sBeam& beam : mBeams) {
        beam.owner.Assign(nullptr);
        beam.from = {};
        beam.to = {};
        beam.frame = 0;
    }
    mRequests = 0;
    mSwitchedOn = 1;
}

void cLightBeams::Draw(const sFixedVector& from, const sFixedVector& to) {
    const cBaseCam* camera = ActiveCamera();
    const sEffectSpriteFrame* frame = GetEffectSpriteFrame(false, kSpotFrame);
    if (camera == nullptr || frame == nullptr) return;
    sFixedVector side;
    NormaliseVector(side, camera->GetRightAxis());
    const sFixedVector s = ToFixed16Scaled(side, kHalfWidth);
    const auto at = [](const sFixedVector& p) { return sFixedVector{p.x * 16, p.y * 16, p.z * 16}; };
    const sFixedVector a = at(from);
    const sFixedVector b = at(to);
    // At 1/2048 of the texture per unit, 8 units a texel fits a sheet 256 texels across: left 32
    // becomes 256, an eighth of the way.
    const auto left = static_cast<int16_t>(frame->left * 8);
    const auto top = static_cast<int16_t>(frame->top * 8);
    const auto right = static_cast<int16_t>((frame->left + frame->width) * 8);
    const auto bottom = static_cast<int16_t>((frame->top + frame->height) * 8);
    uint8_t rgba[4];
    std::memcpy(rgba, &kColour, sizeof rgba);
    constexpr int32_t kOne = 65536;
    const auto vertex = [&](const sFixedVector& p, int32_t sign, int16_t tu, int16_t tv) {
        return cGlVtx3dFixedPTC{p.x + sign * s.x, p.y + sign * s.y, p.z + sign * s.z, kOne, tu, tv,
                                rgba[0],          rgba[1],          rgba[2],          rgba[3]};
    };
    // Left and right alternate so that the strip's two triangles share a diagonal; the frame's top
    // lies at from, its bottom at to.
    const cGlVtx3dFixedPTC strip[4] = {vertex(a, -1, left, top), vertex(b, -1, left, bottom),
                                       vertex(a, 1, right, top), vertex(b, 1, right, bottom)};
    GetGlInterface().AddStripFixed(strip, 4, GetEffectSpriteSheetTexture(false));
}

cLightBeams& LightBeams() { return gLightBeams; }
