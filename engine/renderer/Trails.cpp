#include "engine/renderer/Trails.h"

#include <GLES2/gl2.h>

#include "engine/core/Entity.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/SpriteSets.h"

namespace {

constexpr int32_t kPoints = sTrail::kPoints;
constexpr int32_t kScaleShift = 3;

// No trail frame is fixed elsewhere: trails share the soft streak that water
// streams use, frame 21 of the first effect sheet.
constexpr int32_t kTrailFrame = 21;
constexpr int32_t kTexStepsPerFrame = 12;
constexpr uint8_t kOpaque = 0xFF;

// Rise: entries above this height (1/8 scale) drift.
constexpr int32_t kRiseMinHeight = 203;
constexpr int32_t kRiseSink = 204;
constexpr int32_t kRiseGrowthShift = 6;
constexpr int32_t kRiseGrowthDivisor = 64;

// 0.1 units in 4.12, squared: 409.6^2 rounded down.
constexpr int64_t kNearOriginSquared = 167772;

// Ring indices are kept in 0..11; anything else is read wrapped.
int32_t Wrap(int32_t i) { return ((i % kPoints) + kPoints) % kPoints; }
int32_t Next(int32_t i) { return i >= kPoints - 1 ? 0 : i + 1; }
int32_t Prev(int32_t i) { return Wrap(i - 1); }

sFixedVector Shifted(const sFixedVector& v) {
    return {v.x >> kScaleShift, v.y >> kScaleShift, v.z >> kScaleShift};
}

bool IsZero(const sFixedVector& v) { return v.x == 0 && v.y == 0 && v.z == 0; }


}  // namespace

bool sTrail::HasThreePoints() const {
    const int32_t h = Wrap(head);
    const int32_t t = Wrap(tail);
    return t != h && Wrap(t + 1) != h && Wrap(t + 2) != h;
}

int32_t cTrails::Allocate(cEntity& owner) {
    for (int32_t i = 0; i < kTrailCount; ++i) {
        // Empty, not merely dead: a dead owner's trail stays taken until freed.
        if (mOwners[static_cast<size_t>(i)].Proxy() != &gNullWeakProxy) continue;
        mOwners[static_cast<size_t>(i)].Assign(&owner);
        return i;
    }
    return kNoTrail;
}

void cTrails::Start(int32_t index, const sFixedVector& position, const sFixedVector& direction,
                    uint16_t colour, int16_t width, bool taper, bool rise, uint8_t pointLimit,
                    bool additive) {
    if (!IsValidIndex(index)) return;
    sTrail& trail = Trail(index);
    trail.origin = Shifted(position);
    trail.angle = static_cast<int16_t>(-FixedAtan2(-direction.x, direction.y));
    trail.halfWidth = width;
    trail.colour = colour;
    trail.taper = taper ? 1 : 0;
    trail.rise = rise ? 1 : 0;
    trail.pointLimit = pointLimit;
    trail.additive = additive ? 1 : 0;
    trail.tail = 0;
    trail.head = 0;
    trail.ended = 0;
}

void cTrails::AddPoint(int32_t index, const sFixedVector& position) {
    if (!IsValidIndex(index)) return;
    sTrail& trail = Trail(index);
    if (trail.ended != 0) return;
    if (IsZero(trail.origin) && trail.tail == 0 && trail.head == 0) return;  // never started

    const sFixedVector at = Shifted(position);
    const int32_t head = Wrap(trail.head);
    trail.points[static_cast<size_t>(head)] = {at.x - trail.origin.x, at.y - trail.origin.y, at.z - trail.origin.z};
    trail.head = static_cast<uint8_t>(Next(head));
    if (trail.head == trail.tail || trail.tail >= kPoints) trail.tail = static_cast<uint8_t>(Next(trail.tail));
}

void cTrails::End(int32_t index) {
    if (IsValidIndex(index)) Trail(index).ended = 1;
}

void cTrails::Free(int32_t index) {
    if (!IsValidIndex(index)) return;
    mOwners[static_cast<size_t>(index)].Assign(nullptr);
    sTrail& trail = Trail(index);
    trail.origin = {};
    trail.tail = 0;
    trail.head = 0;
}

void cTrails::ResetAll() {
    for (int32_t i = 0; i < kTrailCount; ++i) Free(i);
}

void cTrails::UpdateAll() {
    for (int32_t i = 0; i < kTrailCount; ++i) {
        sTrail& trail = Trail(i);
        if (mOwners[static_cast<size_t>(i)].Target() == nullptr || !trail.HasThreePoints()) continue;
        if (trail.rise == 0) continue;
        const int32_t tail = Wrap(trail.tail);
        // From the head entry itself down to the entry after the tail.
        for (int32_t e = Wrap(trail.head); e != tail; e = Prev(e)) {
            sFixedVector& p = trail.points[static_cast<size_t>(e)];
            if (p.z <= kRiseMinHeight) continue;
            p.x += p.x >> kRiseGrowthShift;
            p.y += p.y >> kRiseGrowthShift;
            p.z = p.z + p.z / kRiseGrowthDivisor - kRiseSink;
        }
    }
}

void cTrails::DrawAll() {
    for (int32_t i = 0; i < kTrailCount; ++i) {
        const auto* owner = mOwners[static_cast<size_t>(i)].Get<cEntity>();
        if (owner != nullptr) Draw(Trail(i), owner->GetPosition());
    }
}

void cTrails::Draw(sTrail& trail, const sFixedVector& ownerPosition) {
    // Near the world origin the owner's position is taken as the new origin
    // as it stands, without the 1/8 shift. "Near" is a distance of at most
    // 0.1 units (squared length in 4.12 up to 409.6^2).
    const sFixedVector newOrigin =
        LengthSquared(ownerPosition) <= kNearOriginSquared ? ownerPosition : Shifted(ownerPosition);
    if (!trail.HasThreePoints()) return;
    // Without the sheet nothing is drawn, and the points keep their origin.
    const sEffectSpriteFrame* frame = GetEffectSpriteFrame(false, kTrailFrame);
    if (frame == nullptr) return;

    const sFixedVector shift{trail.origin.x - newOrigin.x, trail.origin.y - newOrigin.y,
                             trail.origin.z - newOrigin.z};
    trail.origin = newOrigin;

    int32_t sideX = (FixedSin(trail.angle) * trail.halfWidth) >> kFixedShift;
    int32_t sideY = (FixedCos(trail.angle) * trail.halfWidth) >> kFixedShift;

    const auto uLeft = static_cast<int16_t>(frame->left * 8);
    const auto uRight = static_cast<int16_t>((frame->left + frame->width) * 8);
    const int32_t vStep = frame->height * 8 / kTexStepsPerFrame;
    // "One step below the frame top": v grows downwards through the frame.
    int32_t v = frame->top * 8 + vStep;
    const uint8_t r = Channel555(trail.colour, 0);
    const uint8_t g = Channel555(trail.colour, 1);
    const uint8_t b = Channel555(trail.colour, 2);

    cGlVtx3dFixedPTC strip[2 * kPoints];
    int32_t count = 0;
    const int32_t tail = Wrap(trail.tail);
    int32_t visited = 0;
    for (int32_t e = Prev(trail.head); e != tail && visited < trail.pointLimit; e = Prev(e), ++visited) {
        sFixedVector& p = trail.points[static_cast<size_t>(e)];
        // Moved with the origin so that it keeps its place in the world.
        p = {p.x + shift.x, p.y + shift.y, p.z + shift.z};
        const int64_t x = int64_t{ownerPosition.x} + int64_t{p.x} * 8;
        const int64_t y = int64_t{ownerPosition.y} + int64_t{p.y} * 8;
        const int32_t z = ToFixed16(int64_t{ownerPosition.z} + int64_t{p.z} * 8);
        const auto tv = static_cast<int16_t>(v);
        strip[count++] = {ToFixed16(x + sideX), ToFixed16(y + sideY), z, kFixed16One, uLeft, tv, r, g, b, kOpaque};
        strip[count++] = {ToFixed16(x - sideX), ToFixed16(y - sideY), z, kFixed16One, uRight, tv, r, g, b, kOpaque};
        v += vStep;
        // Halved towards zero, so both edges narrow alike.
        if (trail.taper != 0) {
            sideX /= 2;
            sideY /= 2;
        }
    }
    // A single pair makes no triangle.
    if (count < 4) return;

    cGlInterface& gl = GetGlInterface();
    if (trail.additive != 0) gl.SetBlendFunc(GL_SRC_ALPHA, GL_ONE);
    gl.AddStripFixed(strip, count, GetEffectSpriteSheetTexture(false));
    if (trail.additive != 0) gl.SetBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

cTrails& Trails() {
    static cTrails trails;
    return trails;
}
