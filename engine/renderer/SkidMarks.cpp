/*
 * Records strips of left and right points behind skidding wheels, ages them and draws them. Add
 * finds or claims the owner's record and AddSegment appends one pair, stored relative to the
 * mark's first position. Update, run once per frame, counts down the wait between segments, ends
 * marks that get no more, fades them and frees the record for Add to claim again. DrawAll only
 * reads the records.
 */
#include "engine/renderer/SkidMarks.h"

#include <cstdlib>

#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"

namespace {

constexpr int32_t kMaxJump = 8 * kFixedOne;
// d.z must fit -8.3 .. +7.7 units: d.z + 33996 within 16 bits.
constexpr int32_t kJumpZBias = 33996;
constexpr int32_t kJumpZRange = 65535;
// A unit side vector scaled to 0.1 units.
constexpr int32_t kSideScale = 6560;
// Marks sit 0.3 units above the wheel's point (truncated to 4.12).
constexpr int32_t kLift = 1228;
constexpr uint32_t kBlack = 0;
constexpr float kFixed16ToUnits = 1.0f / 65536.0f;

// 4.12 to 16.16; world positions fit, anything beyond wraps rather than overflows.
sFixedVector ToFixed16(const sFixedVector& v) { return {::ToFixed16(v.x), ::ToFixed16(v.y), ::ToFixed16(v.z)}; }

void AddSegment(sSkidMark& mark, const sFixedVector& position, const sFixedVector& side, uint8_t holdOff) {
    // Update lowers holdOff by one each time: after a segment with 4, the next is taken once three
    // Updates have brought it to 1.
    if (mark.holdOff >= 2) return;
    if (mark.pointCount == 0) mark.origin = ToFixed16(position);

    // Distance is measured from the mark's origin, not its last pair, so a mark reaches less than
    // 8 units along x or y. Past that it stops growing and this segment is dropped; the owner's
    // next Add looks for a free record.
    const int64_t dx = int64_t{position.x} - (mark.origin.x >> 4);
    const int64_t dy = int64_t{position.y} - (mark.origin.y >> 4);
    const int64_t zBiased = int64_t{position.z} - (mark.origin.z >> 4) + kJumpZBias;
    if (std::abs(dx) >= kMaxJump || std::abs(dy) >= kMaxJump || zBiased < 0 || zBiased > kJumpZRange) {
        mark.growing = 0;
        return;
    }
    const sFixedVector d{static_cast<int32_t>(dx), static_cast<int32_t>(dy),
                         static_cast<int32_t>(zBiased - kJumpZBias)};

    // A side component of 4096 gives 4096 * 6560 >> 16 = 410, so the pair lies about 0.2 units
    // apart.
    const sFixedVector g{static_cast<int32_t>((int64_t{side.x} * kSideScale) >> 16),
                         static_cast<int32_t>((int64_t{side.y} * kSideScale) >> 16),
                         static_cast<int32_t>((int64_t{side.z} * kSideScale) >> 16)};
    const sFixedVector left{d.x - g.x, d.y - g.y, d.z + kLift - g.z};
    const sFixedVector right{d.x + g.x, d.y + g.y, d.z + kLift + g.z};
    const int32_t n = mark.pointCount;
    mark.points[static_cast<size_t>(n)] = ToFixed16(left);
    mark.points[static_cast<size_t>(n) + 1] = ToFixed16(right);
    // Set even when the wheel has not moved, so its mark stays open.
    mark.holdOff = holdOff;

    // A wheel that has not moved leaves its pair to be overwritten next time.
    const sFixedVector& previous = mark.points[static_cast<size_t>(n > 0 ? n - 2 : 0)];
    const sFixedVector& added = mark.points[static_cast<size_t>(n)];
    const bool samePlace = n > 0 && previous.x == added.x && previous.y == added.y && previous.z == added.z;
    if (!samePlace) mark.pointCount = static_cast<uint8_t>(n + 2);
    // Stopping at 250 keeps n at 248 or less, so n + 1 stays within points.
    if (mark.pointCount >= sSkidMark::kMaxPoints) mark.growing = 0;
}

}  // namespace

// The member initialisers are the free state, so a field added to the record is reset along with
// the others.
void sSkidMark::Reset() { *this = sSkidMark{}; }

void cSkidMarks::Add(uint32_t ownerId, const sFixedVector& position, const sFixedVector& side, uint8_t holdOff) {
    if (ownerId == sSkidMark::kFree) return;
    sSkidMark* mark = nullptr;
    // An owner can have several marks lying, but a new one is begun only when none of them is
    // growing.
    for (sSkidMark& candidate : mMarks) {
        if (candidate.growing != 0 && candidate.ownerId == ownerId) mark = &candidate;
    }
    if (mark == nullptr) {
        // With all sixteen records taken the segment is dropped; no older mark is cut short.
        for (int32_t i = kMarkCount - 1; i >= 0 && mark == nullptr; --i) {
            if (mMarks[static_cast<size_t>(i)].ownerId == sSkidMark::kFree) mark = &mMarks[static_cast<size_t>(i)];
        }
        if (mark == nullptr) return;
        mark->Reset();
        mark->growing = 1;
        mark->ownerId = ownerId;
    }
    AddSegment(*mark, position, side, holdOff);
}

void cSkidMarks::Update() {
    for (sSkidMark& mark : mMarks) {
        // Free records stay in their reset state rather than cycling through the fade.
        if (mark.ownerId == sSkidMark::kFree) continue;
        // Growth ends at the first Update that finds holdOff at 0. Then, with fadeEnabled set, the
        // counter falls from 120 by 2 over 60 Updates, alpha goes from 12 to 1 over 11 more, and
        // the next one frees the record.
        if (mark.growing != 0) {
            if (mark.holdOff > 0) {
                --mark.holdOff;
            } else {
                mark.growing = 0;
            }
        } else if (mark.fadeCounter >= 1) {
            if (mark.fadeEnabled != 0) mark.fadeCounter = static_cast<int8_t>(mark.fadeCounter - 2);
        } else if (mark.alpha >= 2) {
            --mark.alpha;
        } else {
            mark.Reset();
        }
    }
}

void cSkidMarks::DrawAll() const {
    cGlInterface& gl = GetGlInterface();
    for (const sSkidMark& mark : mMarks) {
        // A single pair spans no area; as counts are even, a drawn strip has at least four points.
        if (mark.pointCount < 3) continue;
        gl.SetColor555(kBlack, mark.alpha);
        gl.MultMatrix(kGlIdentity4);
        std::array<cGlVtx3dP, sSkidMark::kMaxPoints> strip;
        const int32_t count = mark.pointCount;
        for (int32_t i = 0; i < count; ++i) {
            const sFixedVector& p = mark.points[static_cast<size_t>(i)];
            strip[static_cast<size_t>(i)] = {
                static_cast<float>(int64_t{mark.origin.x} + p.x) * kFixed16ToUnits,
                static_cast<float>(int64_t{mark.origin.y} + p.y) * kFixed16ToUnits,
                static_cast<float>(int64_t{mark.origin.z} + p.z) * kFixed16ToUnits};
        }
        gl.AddStripXYZ(strip.data(), count, 0);
        ResetWorldQuadColour();
    }
}

void cSkidMarks::ResetAll() {
    for (sSkidMark& mark : mMarks) mark.Reset();
}

cSkidMarks& SkidMarks() {
    // Built on the first call with every record free, and shared by all callers.
    static cSkidMarks marks;
    return marks;
}
