#pragma once
// The population table ("popinfo.bin") and the pools of random peds and
// vehicles. What exists so far is the zones' side: which population group's
// vehicle models each player's population state has asked for; and the
// life of the table and the two pointer pools. The table's rows arrive with
// the population code; until then Load reads nothing.

#include <cstdint>

class cEntity;
class cPool;

class cPopulationInfo {
public:
    static constexpr int32_t kNoGroup = -1;

    static bool Load();
    static bool IsLoaded() { return sLoaded; }

    // Drops the previous group's vehicle-model requests of the player and
    // requests every vehicle model of the group.
    static void RequestGroupModels(int32_t player, uint16_t group);

    // The group last requested for the player, or kNoGroup.
    static int32_t RequestedGroup(int32_t player);
    // How many requests the player's state has had since the last reset.
    static uint32_t RequestCount(int32_t player);
    static void ResetRequests();

private:
    static inline bool sLoaded = false;
};

// "Random ped pointers" and "Random vehicle pointers": one pointer per
// element, to the random peds and vehicles that population spawned.
inline constexpr uint16_t kRandomPedPointers = 20;
inline constexpr uint16_t kRandomVehiclePointers = 16;
// Start-up. The pools are made once; a second call keeps them, since their
// elements may be in use.
void CreatePopulationPools();
// Shutdown: every element free again.
void ResetPopulationPointers();
cPool& RandomPedPointerPool();
cPool& RandomVehiclePointerPool();

// The random ped list: a ped that counts in the population registers and
// keeps the index of its node (0..19); kNoRandomPedNode when the list has
// no node free (or none was made).
inline constexpr uint8_t kNoRandomPedNode = 31;
uint8_t RegisterPed(cEntity& ped);
// Frees the node of that index when it holds the ped.
void UnregisterPed(cEntity& ped, uint8_t index);
// Whether the node of that index holds the ped.
bool IsPedRegistered(const cEntity& ped, uint8_t index);
