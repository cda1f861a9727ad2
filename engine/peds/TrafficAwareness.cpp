#include "engine/peds/TrafficAwareness.h"

#include "engine/peds/Player.h"

cPlayerRoadContext* GetPlayerRoadContext(int32_t player) {
    cPlayer* entry = PlayerTable().Get(player);
    return entry != nullptr ? &entry->RoadContext() : nullptr;
}

bool QueryObstacleAhead(cPlayerRoadContext*, const cEntity&, sObstacleAhead&, uint32_t, const cEntity*) {
    return false;
}
