/*
 * Keeps one optional position per player, where an empty one means out of play; an index out of
 * range reads as null and is ignored by the setters.
 */
#include "engine/peds/Players.h"

#include <optional>

namespace {

std::optional<sFixedVector> gPlayerPositions[kPlayerCount];

bool IsPlayerIndex(int32_t player) { return player >= 0 && player < kPlayerCount; }

}  // namespace

const sFixedVector* GetPlayerPosition(int32_t player) {
    if (!IsPlayerIndex(player) || !gPlayerPositions[player]) {
        return nullptr;
    }
    // Points into the array, so a later SetPlayerPosition changes what the caller sees.
    return &*gPlayerPositions[player];
}

void SetPlayerPosition(int32_t player, const sFixedVector& position) {
    if (IsPlayerIndex(player)) {
        gPlayerPositions[player] = position;
    }
}

void RemovePlayer(int32_t player) {
    if (IsPlayerIndex(player)) {
        gPlayerPositions[player].reset();
    }
}
