#pragma once
// Puts a player of the table where a test wants it. The player comes from
// the "Players" pool, so the test's fixture has made the entity pools;
// DestroyPlayers takes it away again.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/peds/Player.h"

// Player index at position, made when the table has none.
inline cPlayer& PlacePlayer(int32_t index, const sFixedVector& position) {
    cPlayer* player = PlayerTable().Get(index);
    if (player == nullptr) player = CreatePlayer(index);
    player->SetPosition(position);
    return *player;
}
