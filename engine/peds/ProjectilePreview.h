#pragma once
// The path preview of an aimed throw or vehicle shot: where a projectile
// started at a point in a direction at a speed would come down, drawn as a
// line in the world. The touch controls ask for it each frame while the
// player aims (TouchLayer.h), from the player's render, and tint their
// target marker with the colour it answers.

#include <cstdint>
#include <span>

#include "engine/foundation/FixedMath.h"

// 15-bit colours: red bits 0-4, green 5-9, blue 10-14.
constexpr uint16_t kPreviewColourInReach = 0x03E0;   // green
constexpr uint16_t kPreviewColourOutOfReach = 0x001F;  // red

// The steps an arc is followed before it counts as out of reach, and the
// fixed reach of a straight path.
constexpr int32_t kPreviewMaxSteps = 64;
constexpr int32_t kPreviewStraightSteps = 16;

struct sProjectilePreview {
    // Where the path comes down (20.12).
    sFixedVector landing{};
    // Steps the path took.
    int32_t steps = 0;
    uint16_t colour = kPreviewColourOutOfReach;
};

// Thrown weapons (the grenade, the bottle, the flash bang: kinds 20-22)
// arc; everything else the player aims flies straight.
bool IsStraightPathWeapon(int32_t weaponKind);

// The points of the path from start in the direction (dirX, dirY) (4.12
// unit vector) at speed (4.12 a frame). A straight path keeps its height
// over a fixed reach. Any other leaves the hand 2.0 above start, climbs at
// twice its ground speed and falls under the pull of the weapon kind's
// projectile, frame by frame as that projectile moves, until it is back at
// start's height. points receives start's point and one per step (at most
// kPreviewMaxSteps + 1); the answer says where it came down.
sProjectilePreview ComputeProjectilePath(const sFixedVector& start, int32_t dirX, int32_t dirY, int32_t speed,
                                         bool straightPath, int32_t weaponKind,
                                         std::span<sFixedVector, kPreviewMaxSteps + 1> points);

// The path computed and drawn as a line in the landing colour (green in
// reach, red beyond), into the world pass in progress. state counts the
// consecutive frames the preview has run (0 = none); the answer is the
// landing colour.
uint16_t DrawProjectilePathPreview(int32_t startX, int32_t startY, int32_t startZ, int32_t dirX, int32_t dirY,
                                   int32_t speed, bool straightPath, uint32_t& state, int32_t weaponKind,
                                   sProjectilePreview* out = nullptr);
