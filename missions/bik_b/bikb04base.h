#pragma once
// What BIK_B04's processes share: world units in 4.12, the player, the
// "valid and alive" test and the truncated distances the mission weighs.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/EntityHandle.h"
#include "script/runtime/ScriptPlayer.h"

namespace bikb04 {

// World units to the fixed-point value, rounded to the nearest raw unit.
constexpr int32_t Units(double units) {
    return static_cast<int32_t>(units * kFixedOne + (units < 0 ? -0.5 : 0.5));
}
constexpr sFixedVector Point(double x, double y, double z) { return {Units(x), Units(y), Units(z)}; }

inline constexpr int32_t kFirstPlayer = 0;
inline constexpr int32_t kFadeFrames = 15;
// Blips of the mission's friends and vehicles, and of its enemies.
inline constexpr int32_t kBlipKind = 4;
inline constexpr int32_t kBlipPulse = 1;
inline constexpr int32_t kFriendBlip = 9;
inline constexpr int32_t kEnemyBlip = 5;

inline const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
inline bool IsUp(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }
// The distance between two points, rounded down, below the range.
inline bool IsCloserThan(const sFixedVector& a, const sFixedVector& b, int32_t range) {
    return Length(Sub(a, b)) < range;
}

// Main display of player 0 faded out.
bool IsMainDisplayFadedOut();

}  // namespace bikb04
