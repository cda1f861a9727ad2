#pragma once
// The population table's side of the zones: which population group's vehicle
// models each player's population state has asked for.

#include <cstdint>

class cPopulationInfo {
public:
    static constexpr int32_t kNoGroup = -1;

    // Drops the previous group's vehicle-model requests of the player and
    // requests every vehicle model of the group.
    static void RequestGroupModels(int32_t player, uint16_t group);

    // The group last requested for the player, or kNoGroup.
    static int32_t RequestedGroup(int32_t player);
    // How many requests the player's state has had since the last reset.
    static uint32_t RequestCount(int32_t player);
    static void ResetRequests();
};
