#pragma once
// JAO_B06's places and the few sums its processes share: points in world
// units, written as the fixed-point 4.12 the handles take.

#include <cstdint>

#include "engine/foundation/FixedMath.h"

namespace jaob06 {

constexpr int32_t Fx(double units) {
    return static_cast<int32_t>(units * kFixedOne + (units < 0 ? -0.5 : 0.5));
}
constexpr sFixedVector At(double x, double y, double z = 0.0) { return {Fx(x), Fx(y), Fx(z)}; }

inline constexpr int32_t kObjectiveFrames = 210;
// The markers of everything the player is to shoot: a pulsing blip in the
// mission colour, full size, or dimmed and halved for what is only in the
// way.
inline constexpr int32_t kMarkerKind = 4;
inline constexpr int32_t kMarkerColour = 5;
inline constexpr int32_t kMarkerShown = 0;
inline constexpr int32_t kMarkerDimmed = 2;
// The gunmen of the base and the pier.
inline constexpr int32_t kGoonPed = 19;
inline constexpr int32_t kGoonSprites = 27;
inline constexpr int32_t kGoonWeapon = 8;
inline constexpr int32_t kGoonAimBonus = 7280;
inline constexpr int32_t kGoonFireInterval = 15;
inline constexpr int32_t kGoonAccuracy = 50;
inline constexpr int32_t kGoonDamagePercent = 200;
inline constexpr int32_t kUnlimitedAmmo = -1;
inline constexpr int32_t kDamagedByPlayerOnly = 1;

}  // namespace jaob06
