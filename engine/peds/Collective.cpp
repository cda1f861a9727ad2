#include "engine/peds/Collective.h"

#include "engine/foundation/Pool.h"

namespace {

cPool gCollectives;

}  // namespace

cPool& CollectivePool() { return gCollectives; }

void CreateCollectivePool() { gCollectives.Create("Collectives", kCollectivePoolCount, kCollectiveElementSize); }

bool GetCollectiveLeader(const cWeakPtrTarget&, cEntity*&, int32_t&) { return false; }

bool CollectiveFollowsLeader(const cWeakPtrTarget&) { return false; }

sFixedVector GetFormationOffset(const cWeakPtrTarget&, const cEntity&) { return {}; }

void PostCollectiveOutOfRange(cWeakPtrTarget&) {}

bool CanJoinGroupOf(const cEntity&, const cEntity&) { return false; }
