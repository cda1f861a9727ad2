#include "missions/hes/hesc01handles.h"

#include "script/runtime/CollectiveHandle.h"
#include "script/runtime/EntityHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/PedHandle.h"

namespace hesc01 {

bool IsAlive(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

void ClearIfValid(Marker& marker) {
    if (marker.IsValid()) marker.Clear();
}

void DeleteIfValid(Entity& entity) {
    if (entity.IsValid()) entity.Delete(0);
}

void LeaveGroup(const Ped& ped) {
    Collective group = ped.GetCollective();
    if (group.IsValid()) group.RemoveMember(ped);
}

void LeaveGroupAndDelete(Ped& ped) {
    if (!ped.IsValid()) return;
    LeaveGroup(ped);
    ped.Delete(0);
}

}  // namespace hesc01
