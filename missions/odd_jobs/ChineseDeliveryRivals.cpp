#include "missions/odd_jobs/ChineseDeliveryRivals.h"

#include "script/runtime/ScriptPlayer.h"

namespace chinese {

void cRival::Dismiss() {}

void cRivalManager::DOORSTEP() {}

void cRivalManager::RAMWAIT() {}

bool cRivalManager::IsRivalNear(int32_t radius, bool onFootOnly) const {
    const ScriptPlayer& player = GetScriptPlayer(0);
    if (!player.IsValid()) return false;
    const sFixedVector at = player.GetPosition();
    for (const cRival& rival : rivals) {
        if (!rival.ped.IsValid() || !rival.ped.IsAlive()) continue;
        if (onFootOnly && rival.ped.GetVehicle().IsValid()) continue;
        const sFixedVector p = rival.ped.GetPosition();
        const int64_t dx = int64_t{p.x} - at.x;
        const int64_t dy = int64_t{p.y} - at.y;
        const int64_t dz = int64_t{p.z} - at.z;
        const int64_t reach = int64_t{radius} + kFixedOne;
        if (dx * dx + dy * dy + dz * dz <= reach * reach) return true;
    }
    return false;
}

}  // namespace chinese
