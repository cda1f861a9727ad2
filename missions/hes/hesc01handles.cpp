#include "missions/hes/hesc01handles.h"

#include "script/runtime/CollectiveHandle.h"
#include "script/runtime/EntityHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/PedHandle.h"

namespace hesc01 {

void ClearIfValid(Marker& marker) {
    if (marker.IsValid()) marker.Clear();
}

void DeleteIfValid(Entity& entity) {
    if (entity.IsValid()) entity.Delete(0);
}

void LeaveGroupAndDelete(Ped& ped) {
    if (!ped.IsValid()) return;
    Collective group = ped.GetCollective();
    if (group.IsValid()) group.RemoveMember(ped);
    ped.Delete(0);
}

}  // namespace hesc01
