#pragma once
// The prop manager. What exists so far is the hand-over of the prop
// placements of the sectors that stream in.

#include "engine/core/SectorGrid.h"

// Hands over a loaded sector's prop block (block 6); with no sector the
// props are refreshed after a streaming-window move.
void SpawnSectorProps(const sSector* sector);
// The last hand-over; a refresh counts with column and row -1.
sSectorHandOver& SectorPropsHandOver();
