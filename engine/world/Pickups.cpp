#include "engine/world/Pickups.h"

namespace {

sSectorHandOver gHandOver;

}  // namespace

void AddSectorPickups(const sSector& sector) { gHandOver.Record(sector, kSectorBlockPickups); }

sSectorHandOver& SectorPickupsHandOver() { return gHandOver; }
