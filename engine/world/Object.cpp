#include "engine/world/Object.h"

static_assert(sizeof(cObject) <= kEntityPoolUnits[kObjectPool]);

namespace {

uint32_t gStaticsResets = 0;

}  // namespace

cObject::cObject(uint8_t listIndex, const sFixedVector& position) : cSimpleMover(listIndex, 0) {
    SetPosition(position);
}

void cObject::Process() {
    cSimpleMover::Process();
    ++mProcessCount;
}

void cObject::Destroy() { Delete(false); }

void ResetWorldObjectStatics() { ++gStaticsResets; }

uint32_t WorldObjectStaticsResets() { return gStaticsResets; }
