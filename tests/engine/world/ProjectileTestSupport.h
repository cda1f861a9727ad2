#pragma once
// Projectiles left over from a test, cleared before the pools they live in.

#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/ProcessLists.h"
#include "engine/world/Projectiles.h"

// Every projectile, in flight or waiting for its deferred deletion, goes at
// once.
inline void ClearProjectiles() {
    ProcessLists().RunDeferredDeletes();
    std::vector<cEntity*> all;
    cProcessListIterator list;
    for (cEntity* entity = list.Begin(1u << cBaseProjectile::kProjectileList); entity != nullptr; entity = list.Next()) {
        all.push_back(entity);
    }
    for (cEntity* entity : all) entity->Delete(true);
}
