#pragma once
// The random ped and vehicle spawner that serves one player. Its rules come
// with the random population; until then it keeps its player and counts its
// resets and updates.

#include <cstdint>

#include "engine/foundation/FixedMath.h"

class cPed;
class cVehicle;

struct sPopulationSpawner {
    explicit sPopulationSpawner(int32_t player) : playerIndex(player) {}

    void Reset() { ++resets; }
    void Update(bool /*forcePeds*/, bool /*forceVehicles*/) { ++updates; }

    int32_t playerIndex;
    uint32_t resets = 0;
    uint32_t updates = 0;
    // Traffic attempts rest this many updates after a failed one.
    uint8_t trafficBackOff = 0;
    // No helicopter is considered again until this reaches 0.
    uint32_t helicopterCooldown = 0;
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

// ===== Creation for the population and the police response =====
// The zone's mix, the random population lists and the room they make come
// with the random population; until then these create only while the pools
// have room, and count nothing in the population.

// The police ped model for the spawner's player's wanted level, from a roll
// of random stream A.
int32_t PickPoliceModel(const sPopulationSpawner& spawner);
// A ped of type and model from the "Ped" pool, belonging to the spawner's
// player; null when the pool is full or the pair is refused.
cPed* CreatePopulationPed(const sPopulationSpawner& spawner, int32_t type, int32_t model);
// The vehicles: TrafficVehicles.h.

// The ped that tends a stand or a stall of the props that have one, at
// position facing heading, idling there. Made with the random population;
// until then none is made and the requests are counted.
cPed* CreatePropAttendant(const sFixedVector& position, int32_t heading);
uint32_t PropAttendantRequestCount();
