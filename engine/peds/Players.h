#pragma once
// The players' positions, as the world reads them from the player entities.
// Until the player object exists, a position is set here for each player in
// play.

#include <cstdint>

#include "engine/foundation/FixedMath.h"

inline constexpr int32_t kPlayerCount = 2;

// Null when that player is not in play.
const sFixedVector* GetPlayerPosition(int32_t player);
// Puts the player in play at the position; ignored for an index outside
// 0..kPlayerCount - 1.
void SetPlayerPosition(int32_t player, const sFixedVector& position);
// Takes the player out of play.
void RemovePlayer(int32_t player);
