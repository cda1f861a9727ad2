#include "engine/world/CarGenerators.h"

namespace {

sSectorHandOver gHandOver;
uint32_t gClears = 0;
uint32_t gUpdates = 0;

}  // namespace

void AddSectorCarGenerators(const sSector& sector) { gHandOver.Record(sector, kSectorBlockCarGenerators); }

sSectorHandOver& SectorCarGeneratorsHandOver() { return gHandOver; }

void ClearCarGenerators() { ++gClears; }

void UpdateCarGenerators() { ++gUpdates; }

uint32_t CarGeneratorClears() { return gClears; }

uint32_t CarGeneratorUpdates() { return gUpdates; }
