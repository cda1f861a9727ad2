#pragma once
// The checks and clean-up steps HES_C01's two modules take on handles that a death, a
// skip or the world may already have let go.

class Entity;
class Marker;
class Ped;

namespace hesc01 {

bool IsAlive(const Entity& entity);
void ClearIfValid(Marker& marker);
void DeleteIfValid(Entity& entity);
// Out of his group, if he is in one.
void LeaveGroup(const Ped& ped);
// A ped still in a group would leave the group a dangling member.
void LeaveGroupAndDelete(Ped& ped);

}  // namespace hesc01
