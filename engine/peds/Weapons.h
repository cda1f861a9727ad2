#pragma once
// The weapons' side of the game frame: their static state, the update of
// every running frame, and the drawing of the current player's weapon. What
// exists so far are the calls and what they were given; the weapons
// themselves come with their subsystem.

#include <cstdint>

class cPool;

// What QueryPlayerWeapon answers when there is no such player.
constexpr int32_t kNoPlayerWeapon = -1;

// The "weapons" pool of the weapon objects peds carry. The element size is
// ours until the weapon classes exist and check theirs against it.
inline constexpr uint16_t kWeaponPoolCount = 82;
inline constexpr uint32_t kWeaponElementSize = 64;
cPool& WeaponPool();
// Once, from the game's pool table.
void CreateWeaponPool();

// Start-up and shutdown.
void ResetWeaponStatics();
uint32_t WeaponStaticsResets();

// Every running frame.
void UpdateWeapons();
uint32_t WeaponUpdates();

// The weapon type the player's ped holds; kNoPlayerWeapon when the player
// is not in play.
int32_t QueryPlayerWeapon(int32_t playerIndex);

// The render step hands over what QueryPlayerWeapon answered for the
// current player.
void DrawPlayerWeapon(int32_t value);
int32_t LastDrawnPlayerWeapon();
uint32_t PlayerWeaponDraws();
