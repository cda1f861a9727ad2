#include "engine/world/Stinger.h"

#include "engine/renderer/ModelInstance.h"

static_assert(sizeof(cStinger) <= kEntityPoolUnits[kObjectPool]);

cStinger::cStinger(cEntity* owner, const sFixedVector& position, const sShortVector& forward)
    : cObject(kProcessList), mInstance(std::make_unique<cModelInstance>()) {
    if (owner != nullptr) SetPlayerIndex(owner->GetPlayerIndex());
    SetForward(forward);
    SetPosition(position);
}

cStinger::~cStinger() = default;

void cStinger::SetPosition(const sFixedVector& position) { cEntity::SetPosition(position); }

void cStinger::OnTransformChanged() {}

void cStinger::OnContact(const sContact& contact) { cObject::OnContact(contact); }
