#pragma once
// The table of the two player objects and what the entity base reads of a
// player and of a ped before those classes are built: the player's
// input-locked byte and the weapon a ped holds.

#include <cstdint>

class cEntity;
class cPlayer;

// Null when that player does not exist.
cPlayer* GetPlayer(int32_t index);
void SetPlayer(int32_t index, cPlayer* player);

// While set, the player's entity keeps updating every frame.
bool IsPlayerInputLocked(int32_t index);
void SetPlayerInputLocked(int32_t index, bool locked);

// The weapon type of the ped's current weapon.
int32_t GetPedWeaponType(const cEntity& ped);
