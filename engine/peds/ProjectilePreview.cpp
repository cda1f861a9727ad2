#include "engine/peds/ProjectilePreview.h"

#include <array>

#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"

namespace {

constexpr int32_t kGrenadeKind = 20;
constexpr int32_t kBottleKind = 21;
constexpr int32_t kFlashBangKind = 22;
// Throws leave the hand this high above the thrower's feet.
constexpr int32_t kHandHeight = 2 * kFixedOne;
// The projectiles keep their velocity per second: a frame's launch times
// 30, moved by 17/512 of it each frame.
constexpr int64_t kPerSecond = 30;
constexpr int32_t kFrameStepFactor = 17;
constexpr int32_t kFrameStepShift = 9;
// The pull taken off the vertical velocity each frame, times 4096 before
// the per-second factor: the grenade's and flash bang's, and the bottle's.
constexpr int64_t kGrenadePull = int64_t{1338} << 12;
constexpr int64_t kBottlePull = 1370112;
constexpr float kLineWidth = 2.0f;
constexpr uint32_t kLineAlpha = 31;

int64_t FrameStep(int64_t velocity) { return (velocity * kFrameStepFactor) >> kFrameStepShift; }

cGlVtx3dP ToVertex(const sFixedVector& v) {
    constexpr float kScale = 1.0f / kFixedOne;
    return {static_cast<float>(v.x) * kScale, static_cast<float>(v.y) * kScale, static_cast<float>(v.z) * kScale};
}

}  // namespace

bool IsStraightPathWeapon(int32_t weaponKind) {
    return weaponKind != kGrenadeKind && weaponKind != kBottleKind && weaponKind != kFlashBangKind;
}

sProjectilePreview ComputeProjectilePath(const sFixedVector& start, int32_t dirX, int32_t dirY, int32_t speed,
                                         bool straightPath, int32_t weaponKind,
                                         std::span<sFixedVector, kPreviewMaxSteps + 1> points) {
    sProjectilePreview preview;
    const int64_t stepX = int64_t{dirX} * speed / kFixedOne;
    const int64_t stepY = int64_t{dirY} * speed / kFixedOne;
    int64_t x = start.x;
    int64_t y = start.y;
    int64_t z = start.z;
    bool landed = false;
    if (straightPath) {
        points[0] = start;
        for (preview.steps = 0; preview.steps < kPreviewStraightSteps;) {
            x += stepX;
            y += stepY;
            points[static_cast<size_t>(++preview.steps)] = {Saturate32(x), Saturate32(y), Saturate32(z)};
        }
        // A shot reaches wherever it is aimed.
        landed = true;
    } else {
        // The bottle leaves at half the launch (its own construction).
        const int64_t share = weaponKind == kBottleKind ? 2 : 1;
        const int64_t pull = ((weaponKind == kBottleKind ? kBottlePull : kGrenadePull) * kPerSecond) >> 12;
        int64_t vx = stepX * kPerSecond / share;
        int64_t vy = stepY * kPerSecond / share;
        int64_t vz = 2 * int64_t{speed} * kPerSecond / share;
        z += kHandHeight;
        points[0] = {Saturate32(x), Saturate32(y), Saturate32(z)};
        while (preview.steps < kPreviewMaxSteps) {
            vz -= pull;
            x += FrameStep(vx);
            y += FrameStep(vy);
            z += FrameStep(vz);
            if (z <= start.z) {
                // Where the fall crosses the start's height.
                z = start.z;
                landed = true;
            }
            points[static_cast<size_t>(++preview.steps)] = {Saturate32(x), Saturate32(y), Saturate32(z)};
            if (landed) break;
        }
    }
    preview.landing = {Saturate32(x), Saturate32(y), Saturate32(z)};
    preview.colour = landed && speed > 0 ? kPreviewColourInReach : kPreviewColourOutOfReach;
    return preview;
}

uint16_t DrawProjectilePathPreview(int32_t startX, int32_t startY, int32_t startZ, int32_t dirX, int32_t dirY,
                                   int32_t speed, bool straightPath, uint32_t& state, int32_t weaponKind,
                                   sProjectilePreview* out) {
    std::array<sFixedVector, kPreviewMaxSteps + 1> points{};
    const sProjectilePreview preview =
        ComputeProjectilePath({startX, startY, startZ}, dirX, dirY, speed, straightPath, weaponKind, points);
    // One segment per step, from the hand to where it comes down.
    std::array<cGlVtx3dP, 2 * kPreviewMaxSteps> lines{};
    int32_t count = 0;
    for (int32_t step = 0; step < preview.steps; ++step) {
        lines[static_cast<size_t>(count++)] = ToVertex(points[static_cast<size_t>(step)]);
        lines[static_cast<size_t>(count++)] = ToVertex(points[static_cast<size_t>(step + 1)]);
    }
    if (count > 0 && speed > 0) {
        cGlInterface& gl = GetGlInterface();
        gl.SetColor555(preview.colour, kLineAlpha);
        gl.DrawLines3D(lines.data(), count, kLineWidth);
    }
    // Never back to 0, which means no preview.
    state = state + 1u == 0u ? 1u : state + 1u;
    if (out != nullptr) *out = preview;
    return preview.colour;
}
