/*
 * The constructor and the owner empty the record through the same DeleteEntities, which leaves
 * enemyTypes and restockWeapon as they were.
 */
#include "script/library/SuperAIActor.h"

sSuperAIActor::sSuperAIActor(cScriptProcessBase& holder) : onDeath(holder) { DeleteEntities(); }

void sSuperAIActor::DeleteEntities() {
    enemyTypeCount = 0;
    if (ped.IsValid()) ped.Reset();
    if (vehicle.IsValid()) vehicle.Reset();
    if (target.IsValid()) target.Reset();
    if (blip.IsValid()) blip.Release();
    if (group.IsValid()) group.Reset();
    onDeath.Clear();
}
