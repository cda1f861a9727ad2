/*
 * Holds the short-lived visuals of gunfire in one shared fixed-size store and draws them, next to
 * an aim guide worked out afresh on each call. Tracers take a free slot, shrink towards their far
 * end on each update and are only read when drawn. Muzzle flashes queue until their draw shows
 * them once and empties the queue. A full store drops new effects silently. Line geometry stays in
 * fixed point, 4096 to a unit, until it becomes float vertices for the renderer.
 */
#include "engine/peds/WeaponEffects.h"

#include <algorithm>
#include <array>
#include <span>

#include "engine/foundation/RandomStreams.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"

namespace {

// Updates a tracer lives through, by kind. The value also divides the tracer's vector into steps,
// so no entry may be 0.
constexpr std::array<int8_t, kTracerKinds> kTracerFrames = {3, 4, 4};
constexpr uint32_t kTracerColour = 11967;
constexpr uint32_t kTracerAlpha = 31;
constexpr float kTracerWidth = 0.5f;

// Width is the full width, but length is half of what is drawn: the first kind at scale 4096
// covers 5120 by 24576 before jitter.
struct sFlashSize {
    int32_t width;
    int32_t length;
};
constexpr std::array<sFlashSize, kMuzzleFlashKinds> kFlashSizes = {{
    {5120, 12288},
    {1024, 10240},
    {3277, 8192},
    {4096, 9011},
    {4096, 20480},
}};
// Each size varies by up to this much either way.
constexpr int32_t kFlashJitter = 410;
// The frame of the effect sprite sheet the flashes show.
constexpr int32_t kMuzzleFlashFrame = 3;
constexpr uint32_t kMuzzleFlashColour = 0xFFFFFFFFu;

struct sWeaponEffects {
    std::array<sTracer, kTracerCount> tracers{};
    std::array<sMuzzleFlash, kMuzzleFlashCount> flashes{};
    int32_t flashCount = 0;
};

sWeaponEffects gEffects;

float ToUnits(int64_t fixed) { return static_cast<float>(static_cast<double>(fixed) / kFixedOne); }

cGlVtx3dP ToVertex(const sFixedVector& v) { return {ToUnits(v.x), ToUnits(v.y), ToUnits(v.z)}; }

int32_t Jittered(int32_t size) { return size + static_cast<int32_t>(Random64B(2 * kFlashJitter + 1)) - kFlashJitter; }

// ----- The aim guide -----

constexpr int32_t kAimSegments = 12;
constexpr int32_t kAimStartAhead = 18432;  // 4.5
constexpr int32_t kAimLift = 7168;         // 1.75
constexpr int32_t kThrowLift = 8192;       // 2.0
constexpr int32_t kThrowFirstDrop = 668;
constexpr int32_t kThrowDropStep = 334;
constexpr uint16_t kGuideNotReady = 16912;
constexpr uint16_t kGuideAimReady = 6143;
constexpr int32_t kThrowBlendFrom = 2048;
constexpr int32_t kMaxChannel = 31;
// The aim line's dashes crawl outwards; a dash covers half its step.
constexpr int32_t kDashPhases = 4;
constexpr float kFirstDashWidth = 1.0f;
constexpr float kDashWidening = 0.25f;

sFixedVector Along(const sFixedVector& from, const sFixedVector& direction, int32_t distance) {
    // The product is widened because a full-scale direction of 4096 times a distance of 524288,
    // 128 units, no longer fits 32 bits.
    return {from.x + static_cast<int32_t>(int64_t{direction.x} * distance / kFixedOne),
            from.y + static_cast<int32_t>(int64_t{direction.y} * distance / kFixedOne),
            from.z + static_cast<int32_t>(int64_t{direction.z} * distance / kFixedOne)};
}

uint16_t ThrowColour(int32_t length) {
    // Green rises from 0 at length 2048 to 31 at about 4165, while the low channel falls by the
    // same amount. A length of 3072 gives 61440 / 4096 = 15 green and leaves 16 in the low
    // channel.
    const int32_t green =
        length > kThrowBlendFrom ? std::clamp((length * 60 - 122880) / kFixedOne, 0, kMaxChannel) : 0;
    return static_cast<uint16_t>((kMaxChannel - green) | (green << 5));
}

void DrawAimLine(const sFixedVector& position, const sFixedVector& direction, int32_t length, int32_t counter) {
    cGlInterface& gl = GetGlInterface();
    const sFixedVector start = Along({position.x, position.y, position.z + kAimLift}, direction, kAimStartAhead);
    const int32_t step = length / kAimSegments;
    // The phase cycles through 0, 1/8, 2/8 and 3/8 of a step, so a half-step dash never reaches
    // into the next segment. With length 12288 the step is 1024, and a counter of 3 puts the first
    // dash at 384 to 896.
    const int32_t phase = (counter % kDashPhases) * step / (2 * kDashPhases);
    for (int32_t i = 0; i < kAimSegments; ++i) {
        const int32_t from = i * step + phase;
        const std::array<cGlVtx3dP, 2> dash = {ToVertex(Along(start, direction, from)),
                                               ToVertex(Along(start, direction, from + step / 2))};
        // Each dash needs its own call because the width grows from 1.0 to 3.75 along the line.
        gl.DrawLines3D(dash.data(), 2, kFirstDashWidth + kDashWidening * static_cast<float>(i));
    }
}

void DrawThrowArc(const sFixedVector& position, const sFixedVector& direction, int32_t length) {
    std::array<cGlVtx3dP, kAimSegments + 1> points{};
    const int32_t step = length / kAimSegments;
    sFixedVector at{position.x, position.y, position.z + kThrowLift};
    points[0] = ToVertex(at);
    int32_t count = 1;
    int32_t drop = kThrowFirstDrop;
    for (int32_t i = 1; i <= kAimSegments; ++i) {
        // The direction's z is dropped, so aiming up or down does not bend the arc; height comes
        // from the drops alone.
        at = Along(at, {direction.x, direction.y, 0}, step);
        // The arc keeps its height over the first half of the throw, then
        // falls faster with every step.
        if (i * step > length / 2) {
            // Drops depend on the step count, not the length. With length 12288 they start at i =
            // 7, and five of them take 6680 off the 8192 lift; the sixth, 2338, passes the ground
            // on the last step.
            at.z -= drop;
            drop += kThrowDropStep;
        }
        const bool grounded = at.z <= position.z;
        if (grounded) at.z = position.z;
        points[static_cast<size_t>(count++)] = ToVertex(at);
        if (grounded) break;
    }
    // Consecutive pairs: every point but the ends is shared by two segments.
    std::array<cGlVtx3dP, 2 * kAimSegments> lines{};
    for (int32_t i = 0; i + 1 < count; ++i) {
        lines[static_cast<size_t>(2 * i)] = points[static_cast<size_t>(i)];
        lines[static_cast<size_t>(2 * i + 1)] = points[static_cast<size_t>(i + 1)];
    }
    GetGlInterface().DrawLines3D(lines.data(), 2 * (count - 1), kFirstDashWidth);
}

}  // namespace

void AddTracer(const sFixedVector& origin, const sFixedVector& vector, int32_t kind) {
    if (kind < 0 || kind >= kTracerKinds) return;
    auto free = std::find_if(gEffects.tracers.begin(), gEffects.tracers.end(),
                             [](const sTracer& tracer) { return tracer.active == 0; });
    if (free == gEffects.tracers.end()) return;
    const int8_t frames = kTracerFrames[static_cast<size_t>(kind)];
    free->start = origin;
    free->vector = vector;
    free->step = {vector.x / frames, vector.y / frames, vector.z / frames};
    free->framesLeft = frames;
    free->active = 1;
}

void AddMuzzleFlash(const sFixedVector& position, uint16_t heading, int32_t kind, int16_t scale) {
    // DrawMuzzleFlashes indexes the size table by kind without a check, so bad kinds must be
    // stopped here.
    if (kind < 0 || kind >= kMuzzleFlashKinds || gEffects.flashCount >= kMuzzleFlashCount) return;
    gEffects.flashes[static_cast<size_t>(gEffects.flashCount++)] = {position, heading, scale, kind};
}

void ResetWeaponEffects() { gEffects = sWeaponEffects{}; }

void UpdateWeaponEffects() {
    for (sTracer& tracer : gEffects.tracers) {
        if (tracer.active == 0) continue;
        const int8_t had = tracer.framesLeft--;
        if (had < 2) {
            tracer.active = 0;
            continue;
        }
        // The start gains exactly what the vector loses, so the far end stays put while the tail
        // catches up. A vector of 12288 over 3 frames shrinks to 8192, then 4096, and the third
        // update frees the slot.
        tracer.start = {tracer.start.x + tracer.step.x, tracer.start.y + tracer.step.y,
                        tracer.start.z + tracer.step.z};
        tracer.vector = {tracer.vector.x - tracer.step.x, tracer.vector.y - tracer.step.y,
                         tracer.vector.z - tracer.step.z};
    }
}

void DrawTracers() {
    std::array<cGlVtx3dP, 2 * kTracerCount> points{};
    int32_t count = 0;
    for (const sTracer& tracer : gEffects.tracers) {
        if (tracer.active == 0) continue;
        const sFixedVector& s = tracer.start;
        const sFixedVector& v = tracer.vector;
        points[static_cast<size_t>(count++)] = ToVertex(s);
        points[static_cast<size_t>(count++)] = ToVertex({s.x + v.x, s.y + v.y, s.z + v.z});
    }
    if (count == 0) return;
    cGlInterface& gl = GetGlInterface();
    gl.SetColor555(kTracerColour, kTracerAlpha);
    gl.DrawLines3D(points.data(), count, kTracerWidth);
}

void DrawMuzzleFlashes() {
    for (int32_t i = 0; i < gEffects.flashCount; ++i) {
        const sMuzzleFlash& flash = gEffects.flashes[static_cast<size_t>(i)];
        const sFlashSize& size = kFlashSizes[static_cast<size_t>(flash.kind)];
        const int32_t width = Jittered(size.width) * flash.scale / kFixedOne;
        const int32_t length = Jittered(size.length) * flash.scale / kFixedOne;
        const int32_t s = FixedSin(flash.heading);
        const int32_t c = FixedCos(flash.heading);
        const sFixedVector ahead{s, c, 0};
        // The quad starts at the muzzle: its centre lies its length ahead,
        // its half height is that length.
        const std::array<sFixedVector, 2> axes = {sFixedVector{c, -s, 0}, ahead};
        DrawWorldBillboard(kMuzzleFlashFrame, kMuzzleFlashColour, std::span<const sFixedVector, 2>(axes),
                           Along(flash.position, ahead, length), width / 2, length, false);
    }
    // Without this the queue would show old flashes again and, once full, turn new ones away.
    gEffects.flashCount = 0;
}

// The index is a slot number, so it may name an inactive tracer, and ActiveTracerCount is no bound
// for it.
const sTracer& GetTracer(int32_t index) { return gEffects.tracers[static_cast<size_t>(index)]; }

int32_t ActiveTracerCount() {
    return static_cast<int32_t>(std::count_if(gEffects.tracers.begin(), gEffects.tracers.end(),
                                              [](const sTracer& tracer) { return tracer.active != 0; }));
}

int32_t MuzzleFlashCount() { return gEffects.flashCount; }

const sMuzzleFlash& GetMuzzleFlash(int32_t index) { return gEffects.flashes[static_cast<size_t>(index)]; }

void DrawAimGuide(const sFixedVector& position, const sFixedVector& direction, int32_t length, bool ready,
                  int32_t& counter, int32_t /*weaponType*/, uint16_t& colour, eAimGuideMode mode) {
    if (mode == kAimGuideAim) {
        ++counter;
        colour = ready ? kGuideAimReady : kGuideNotReady;
    } else {
        // A throw restarts the crawl, so the next aim line begins from the same phase.
        counter = 0;
        colour = ready ? ThrowColour(length) : kGuideNotReady;
    }
    GetGlInterface().SetColor555(colour, kTracerAlpha);
    if (mode == kAimGuideAim) {
        DrawAimLine(position, direction, length, counter);
    } else {
        DrawThrowArc(position, direction, length);
    }
}
