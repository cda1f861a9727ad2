#pragma once
// The pickups. What exists so far is the hand-over of the pickup
// placements of the sectors that stream in, and the game object's calls:
// the table load at start-up, the clear at shutdown and the update of every
// running frame. The table and the pickups themselves come later; until then
// the calls are counted.

#include "engine/core/SectorGrid.h"
#include "engine/foundation/FixedMath.h"

class cBasePickup;

// Block 4 of a sector that has just loaded.
void AddSectorPickups(const sSector& sector);
sSectorHandOver& SectorPickupsHandOver();

// Reads nothing yet: the pickup definitions arrive with the pickups.
void LoadPickupTable();
bool IsPickupTableLoaded();
void ClearPickups();
void UpdatePickups();
uint32_t PickupClears();
uint32_t PickupUpdates();

// What a dead ped leaves: a pickup of its weapon, or of money, for the
// player of that index. Null until the pickups exist; the requests are
// kept for tests.
cBasePickup* CreateWeaponPickup(int32_t weaponType, const sFixedVector& position, int32_t playerIndex);
cBasePickup* CreateMoneyPickup(int32_t amount, const sFixedVector& position, int32_t playerIndex);
struct sPickupRequest {
    bool money = false;
    // The weapon type, or the money amount.
    int32_t value = 0;
    sFixedVector position{};
    int32_t playerIndex = 0;
};
const sPickupRequest& LastPickupRequest();
uint32_t PickupRequestCount();
void ResetPickupRequests();
