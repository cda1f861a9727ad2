#include "engine/world/CarGenerators.h"

namespace {

sSectorHandOver gHandOver;

}  // namespace

void AddSectorCarGenerators(const sSector& sector) { gHandOver.Record(sector, kSectorBlockCarGenerators); }

sSectorHandOver& SectorCarGeneratorsHandOver() { return gHandOver; }
