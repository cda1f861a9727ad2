#pragma once
// The pickups. What exists so far is the hand-over of the pickup
// placements of the sectors that stream in.

#include "engine/core/SectorGrid.h"

// Block 4 of a sector that has just loaded.
void AddSectorPickups(const sSector& sector);
sSectorHandOver& SectorPickupsHandOver();
