/*
 * Records the AI block of added sectors in one shared hand-over.
 */
#include "engine/peds/AiSectorData.h"

namespace {

sSectorHandOver gHandOver;

}  // namespace

void AddSectorAiData(const sSector& sector) { gHandOver.Record(sector, kSectorBlockAi); }

sSectorHandOver& SectorAiDataHandOver() { return gHandOver; }
