#pragma once
// The fixed starting data that the main script's world start puts into the
// world: the two respawn lists and, on a new game, the Ammozone weapon
// shop's stock. The world objects' own set-ups (the emergency service, the
// swap manager, the stock market) are theirs.

#include <cstdint>

// Both respawn lists filled anew: the twelve police stations a player
// comes back to after an arrest and the five hospitals after a death.
void RegisterRespawnPoints();

// New game only: the shop's list emptied, its twenty weapons entered, and
// each marked offered or not, quietly (no new-weapon mail).
void SetupAmmozoneStock();

// One weapon into the shop's list. A listed weapon keeps its place and
// takes the new price and third byte; a new one goes in, offered, before
// the first listed weapon whose shop order is 0 or not below its own.
// False for a type outside the weapon table or a full list.
bool EnterAmmozoneItem(int32_t weaponType, uint16_t price, uint8_t third);
