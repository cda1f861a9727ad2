/*
 * Finds explosions by walking the process list they live in and gathers them in a vector, whose
 * size serves as the count.
 */
#pragma once
// The explosions alive in the world, for tests of what makes them.

#include <cstdint>
#include <vector>

#include "engine/core/ProcessLists.h"
#include "engine/world/Explosions.h"

inline std::vector<cBaseExplosion*> LiveExplosions() {
    std::vector<cBaseExplosion*> explosions;
    cProcessListIterator it;
    for (cEntity* entity = it.Begin(1u << cBaseExplosion::kExplosionList); entity != nullptr; entity = it.Next()) {
        // Smoke and other entities may share the list, and dying explosions may still be on it;
        // both are passed over.
        if (auto* explosion = dynamic_cast<cBaseExplosion*>(entity); explosion != nullptr && !explosion->IsDying()) {
            explosions.push_back(explosion);
        }
    }
    return explosions;
}

inline int32_t CountExplosions() { return static_cast<int32_t>(LiveExplosions().size()); }
