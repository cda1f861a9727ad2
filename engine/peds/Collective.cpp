#include "engine/peds/Collective.h"

#include "engine/core/PositionPrimitive.h"
#include "engine/foundation/Pool.h"
#include "engine/foundation/Trace.h"

namespace {

cPool gCollectives;

static_assert(sizeof(cCollective) <= kCollectiveElementSize);

}  // namespace

cPool& CollectivePool() { return gCollectives; }

void CreateCollectivePool() { gCollectives.Create("Collectives", kCollectivePoolCount, kCollectiveElementSize); }

bool GetCollectiveLeader(const cWeakPtrTarget&, cEntity*&, int32_t&) { return false; }

bool CollectiveFollowsLeader(const cWeakPtrTarget&) { return false; }

sFixedVector GetFormationOffset(const cWeakPtrTarget&, const cEntity&) { return {}; }

void PostCollectiveOutOfRange(cWeakPtrTarget&) {}

bool CanJoinGroupOf(const cEntity&, const cEntity&) { return false; }

void* cCollective::operator new(std::size_t size) noexcept {
    if (size > gCollectives.Unit()) FatalError("a collective of %zu bytes does not fit a Collectives element", size);
    return gCollectives.Alloc();
}

void cCollective::operator delete(void* element) noexcept {
    if (element != nullptr) gCollectives.Free(element);
}

cCollective::cCollective(iPosition* handleObject) : mHandleObject(handleObject) {
    if (mHandleObject != nullptr) HoldPosition(*mHandleObject);
}

cCollective::~cCollective() { ReleasePosition(mHandleObject); }
