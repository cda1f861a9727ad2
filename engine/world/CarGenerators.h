#pragma once
// The car generators. What exists so far is the hand-over of the car
// generator blocks of the sectors that stream in, and the clear and update
// calls of the game object, counted until the generators exist.

#include "engine/core/SectorGrid.h"

// Block 7 of a sector that has just loaded.
void AddSectorCarGenerators(const sSector& sector);
sSectorHandOver& SectorCarGeneratorsHandOver();

// Init and shutdown: forgets every generator.
void ClearCarGenerators();
// Every running frame.
void UpdateCarGenerators();
uint32_t CarGeneratorClears();
uint32_t CarGeneratorUpdates();
