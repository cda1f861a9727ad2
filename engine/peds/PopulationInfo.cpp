#include "engine/peds/PopulationInfo.h"

#include "engine/foundation/Pool.h"
#include "engine/peds/Players.h"

namespace {

struct sGroupRequest {
    int32_t group = cPopulationInfo::kNoGroup;
    uint32_t count = 0;
};

sGroupRequest gRequests[kPlayerCount];

bool IsPlayerIndex(int32_t player) { return player >= 0 && player < kPlayerCount; }

cPool gRandomPeds;
cPool gRandomVehicles;

}  // namespace

bool cPopulationInfo::Load() {
    sLoaded = true;
    return true;
}

void cPopulationInfo::RequestGroupModels(int32_t player, uint16_t group) {
    if (!IsPlayerIndex(player)) {
        return;
    }
    gRequests[player].group = group;
    ++gRequests[player].count;
}

int32_t cPopulationInfo::RequestedGroup(int32_t player) {
    return IsPlayerIndex(player) ? gRequests[player].group : kNoGroup;
}

uint32_t cPopulationInfo::RequestCount(int32_t player) {
    return IsPlayerIndex(player) ? gRequests[player].count : 0;
}

void cPopulationInfo::ResetRequests() {
    for (sGroupRequest& request : gRequests) {
        request = sGroupRequest{};
    }
}

void CreatePopulationPools() {
    if (gRandomPeds.Capacity() == 0) gRandomPeds.Create("Random ped pointers", kRandomPedPointers, sizeof(void*));
    if (gRandomVehicles.Capacity() == 0) {
        gRandomVehicles.Create("Random vehicle pointers", kRandomVehiclePointers, sizeof(void*));
    }
}

void ResetPopulationPointers() {
    gRandomPeds.Reset();
    gRandomVehicles.Reset();
}

cPool& RandomPedPointerPool() { return gRandomPeds; }

cPool& RandomVehiclePointerPool() { return gRandomVehicles; }
