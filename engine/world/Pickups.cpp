#include "engine/world/Pickups.h"

namespace {

sSectorHandOver gHandOver;
bool gTableLoaded = false;
uint32_t gClears = 0;
uint32_t gUpdates = 0;

}  // namespace

void AddSectorPickups(const sSector& sector) { gHandOver.Record(sector, kSectorBlockPickups); }

sSectorHandOver& SectorPickupsHandOver() { return gHandOver; }

void LoadPickupTable() { gTableLoaded = true; }

bool IsPickupTableLoaded() { return gTableLoaded; }

void ClearPickups() { ++gClears; }

void UpdatePickups() { ++gUpdates; }

uint32_t PickupClears() { return gClears; }

uint32_t PickupUpdates() { return gUpdates; }

namespace {

sPickupRequest gLastRequest;
uint32_t gRequests = 0;

cBasePickup* RecordRequest(bool money, int32_t value, const sFixedVector& position, int32_t playerIndex) {
    gLastRequest = {money, value, position, playerIndex};
    ++gRequests;
    return nullptr;
}

}  // namespace

cBasePickup* CreateWeaponPickup(int32_t weaponType, const sFixedVector& position, int32_t playerIndex) {
    return RecordRequest(false, weaponType, position, playerIndex);
}

cBasePickup* CreateMoneyPickup(int32_t amount, const sFixedVector& position, int32_t playerIndex) {
    return RecordRequest(true, amount, position, playerIndex);
}

const sPickupRequest& LastPickupRequest() { return gLastRequest; }

uint32_t PickupRequestCount() { return gRequests; }

void ResetPickupRequests() {
    gLastRequest = {};
    gRequests = 0;
}
