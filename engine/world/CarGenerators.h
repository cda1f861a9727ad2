#pragma once
// The car generators. What exists so far is the hand-over of the car
// generator blocks of the sectors that stream in.

#include "engine/core/SectorGrid.h"

// Block 7 of a sector that has just loaded.
void AddSectorCarGenerators(const sSector& sector);
sSectorHandOver& SectorCarGeneratorsHandOver();
