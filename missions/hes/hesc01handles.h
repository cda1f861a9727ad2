#pragma once
// The clean-up steps HES_C01's two modules take on handles that a death, a
// skip or the world may already have let go.

class Entity;
class Marker;
class Ped;

namespace hesc01 {

void ClearIfValid(Marker& marker);
void DeleteIfValid(Entity& entity);
// A ped still in a group would leave the group a dangling member.
void LeaveGroupAndDelete(Ped& ped);

}  // namespace hesc01
