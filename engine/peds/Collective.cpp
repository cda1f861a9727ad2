#include "engine/peds/Collective.h"

#include "engine/foundation/Pool.h"

namespace {

cPool gCollectives;

}  // namespace

cPool& CollectivePool() { return gCollectives; }

void CreateCollectivePool() { gCollectives.Create("Collectives", kCollectivePoolCount, kCollectiveElementSize); }
