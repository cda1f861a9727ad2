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
