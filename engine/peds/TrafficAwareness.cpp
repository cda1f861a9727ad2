#include "engine/peds/TrafficAwareness.h"

cPlayerRoadContext* GetPlayerRoadContext(int32_t) { return nullptr; }

bool QueryObstacleAhead(cPlayerRoadContext*, const cEntity&, sObstacleAhead&, uint32_t, const cEntity*) {
    return false;
}
