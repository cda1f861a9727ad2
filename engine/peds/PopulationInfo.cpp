#include "engine/peds/PopulationInfo.h"

#include "engine/foundation/Pool.h"
#include "engine/peds/Player.h"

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

uint8_t RegisterPed(cEntity& ped) {
    if (gRandomPeds.Capacity() == 0) return kNoRandomPedNode;
    auto* node = static_cast<cEntity**>(gRandomPeds.Alloc());
    if (node == nullptr) return kNoRandomPedNode;
    *node = &ped;
    return static_cast<uint8_t>(gRandomPeds.IndexOf(node));
}

// A free node holds the pool's link instead, never a ped's address.
bool IsPedRegistered(const cEntity& ped, uint8_t index) {
    return index < gRandomPeds.Capacity() && *static_cast<cEntity**>(gRandomPeds.ElementAt(index)) == &ped;
}

void UnregisterPed(cEntity& ped, uint8_t index) {
    if (!IsPedRegistered(ped, index)) return;
    void* node = gRandomPeds.ElementAt(index);
    *static_cast<cEntity**>(node) = nullptr;
    gRandomPeds.Free(node);
}
