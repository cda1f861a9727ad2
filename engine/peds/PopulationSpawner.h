#pragma once
// The random ped and vehicle spawner that serves one player. Its rules come
// with the random population; until then it keeps its player and counts its
// resets and updates.

#include <cstdint>

struct sPopulationSpawner {
    explicit sPopulationSpawner(int32_t player) : playerIndex(player) {}

    void Reset() { ++resets; }
    void Update(bool /*forcePeds*/, bool /*forceVehicles*/) { ++updates; }

    int32_t playerIndex;
    uint32_t resets = 0;
    uint32_t updates = 0;
    // Dead peds of this player's world leave money; the random population
    // sets it.
    uint8_t dropsMoney = 1;
};

// Clears the sector the player of that index stands in of what nobody
// holds: at most kClearAroundPlayerLimit entities of the ped and vehicle
// lists. Scripts' entities stay, and so do dynamic props that are neither
// smashed nor knocked loose. Nothing without that player.
inline constexpr int32_t kClearAroundPlayerLimit = 100;
void ClearAroundPlayer(int32_t playerIndex);
