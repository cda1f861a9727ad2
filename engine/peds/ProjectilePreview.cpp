#include "engine/peds/ProjectilePreview.h"

namespace {

// A thrown projectile leaves at 45 degrees: it rises at its ground speed
// and gravity takes this much of its rise per step (4.12).
constexpr int32_t kGravity = 1024;
// A path that runs longer than this never comes down where it can be shown.
constexpr int32_t kMaxSteps = 64;
// A straight path is shown over a fixed reach.
constexpr int32_t kStraightSteps = 16;

}  // namespace

uint16_t DrawProjectilePathPreview(int32_t startX, int32_t startY, int32_t startZ, int32_t dirX, int32_t dirY,
                                   int32_t speed, bool straightPath, uint32_t& state, int32_t /*weaponKind*/,
                                   sProjectilePreview* out) {
    sProjectilePreview preview;
    int64_t x = startX;
    int64_t y = startY;
    int64_t z = startZ;
    const int64_t stepX = int64_t{dirX} * speed / 4096;
    const int64_t stepY = int64_t{dirY} * speed / 4096;
    int64_t rise = straightPath ? 0 : speed;
    const int32_t limit = straightPath ? kStraightSteps : kMaxSteps;
    bool landed = straightPath;
    for (preview.steps = 0; preview.steps < limit; ++preview.steps) {
        x += stepX;
        y += stepY;
        z += rise;
        if (!straightPath) {
            rise -= kGravity;
            if (z <= startZ) {
                z = startZ;
                landed = true;
                ++preview.steps;
                break;
            }
        }
    }
    preview.landing = {Saturate32(x), Saturate32(y), Saturate32(z)};
    preview.colour = landed && speed > 0 ? kPreviewColourInReach : kPreviewColourOutOfReach;
    // Never back to 0, which means no preview.
    state = state + 1u == 0u ? 1u : state + 1u;
    if (out != nullptr) *out = preview;
    return preview.colour;
}
