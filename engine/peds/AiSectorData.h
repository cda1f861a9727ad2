#pragma once
// The AI navigation's per-sector data. What exists so far is the hand-over
// of the AI block of the sectors that stream in.

#include "engine/core/SectorGrid.h"

// Block 9 of a sector that has just loaded.
void AddSectorAiData(const sSector& sector);
sSectorHandOver& SectorAiDataHandOver();
