#pragma once
// The path preview of an aimed throw or vehicle shot: where a projectile
// started at a point in a direction at a speed would come down. The touch
// controls ask for it each frame while the player aims (TouchLayer.h) and
// tint their target marker with the colour it answers.

#include <cstdint>

#include "engine/foundation/FixedMath.h"

// 15-bit colours: red bits 0-4, green 5-9, blue 10-14.
constexpr uint16_t kPreviewColourInReach = 0x03E0;   // green
constexpr uint16_t kPreviewColourOutOfReach = 0x001F;  // red

struct sProjectilePreview {
    // Where the path comes down (20.12).
    sFixedVector landing{};
    // Steps the path took.
    int32_t steps = 0;
    uint16_t colour = kPreviewColourOutOfReach;
};

// The path from start in the direction (dirX, dirY) (4.12 unit vector) at
// speed (4.12 per step). A straight path keeps its height; any other rises
// and falls under gravity. state counts the consecutive frames the preview
// has run (0 = none); the answer is the landing colour.
uint16_t DrawProjectilePathPreview(int32_t startX, int32_t startY, int32_t startZ, int32_t dirX, int32_t dirY,
                                   int32_t speed, bool straightPath, uint32_t& state, int32_t weaponKind,
                                   sProjectilePreview* out = nullptr);
