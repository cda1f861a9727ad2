/*
 * Resolves a point to its sector and answers false for a missing, unloaded or node-less one.
 */
#include "missions/ambient/AmbientPlaces.h"

#include "engine/core/SectorGrid.h"

namespace ambient {

bool IsRoadSectorResident(const sFixedVector& point) {
    const sSector* sector = SectorGrid().Sector(WorldToSector(point.x, point.y));
    return sector != nullptr && sector->loaded && sector->nodeEntries != nullptr && sector->nodeEntryCount > 0;
}

}  // namespace ambient
