#pragma once
// The pickups. What exists so far is the hand-over of the pickup
// placements of the sectors that stream in, and the game object's calls:
// the table load at start-up, the clear at shutdown and the update of every
// running frame. The table and the pickups themselves come later; until then
// the calls are counted.

#include "engine/core/SectorGrid.h"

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
