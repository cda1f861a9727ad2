#include "engine/world/Object.h"

cObject::cObject(uint8_t listIndex, const sFixedVector& position) : cSimpleMover(listIndex, 0) {
    SetPosition(position);
}

void cObject::Process() {
    cSimpleMover::Process();
    ++mProcessCount;
}

void cObject::OnMoverContact(cEntity& other) {
    mLastContact.Assign(&other);
    ++mContactCount;
}

void cObject::Destroy() { Delete(false); }
