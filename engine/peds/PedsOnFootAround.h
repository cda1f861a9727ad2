#pragma once
// The peds on foot near a point, for the warnings and alerts that reach
// every such ped at once (gunfire, a threat close by).

#include <cstdint>

#include "engine/core/SectorGrid.h"
#include "engine/foundation/FixedMath.h"
#include "engine/peds/Ped.h"

// Calls visit (ped) for each ped out of any vehicle strictly within radius of
// point, and answers how many visits returned true. The peds are gathered
// before the first visit: a ped's reaction may move it between sectors.
template <class tVisit>
int32_t VisitPedsOnFootAround(const sFixedVector& point, int32_t radius, tVisit&& visit) {
    constexpr int32_t kMaxGathered = 64;
    cEntity* found[kMaxGathered];
    cSectorEntityIterator iterator;
    int32_t count = 0;
    if (iterator.Begin(point, radius, kPedEntityLists) != nullptr) count = iterator.Collect(found);
    const int64_t reachSquared = int64_t{radius} * radius;
    int32_t visited = 0;
    for (int32_t i = 0; i < count; ++i) {
        auto* ped = dynamic_cast<cPed*>(found[i]);
        if (ped == nullptr || ped->GetVehicle() != nullptr) continue;
        if (DistanceSquared(ped->GetPosition(), point) >= reachSquared) continue;
        if (visit(*ped)) ++visited;
    }
    return visited;
}
