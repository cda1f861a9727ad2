#pragma once
// Remembers the entity a collision query hit last, so that a query for
// vehicles tells its caller which one it found.

#include "engine/core/Entity.h"
#include "engine/foundation/WeakRef.h"
#include "engine/world/Contact.h"

class cVehicleCollisionCallback : public cCollisionCallBack {
public:
    void OnHit(cEntity& entity) override { mHit.Assign(&entity); }

    // Null when nothing was hit, or the entity has gone since.
    cEntity* GetHit() const { return mHit.Get<cEntity>(); }

private:
    cWeakRef mHit;
};
