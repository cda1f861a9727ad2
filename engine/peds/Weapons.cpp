#include "engine/peds/Weapons.h"

#include "engine/core/Entity.h"
#include "engine/foundation/Pool.h"
#include "engine/peds/Player.h"

namespace {

cPool gWeapons;
uint32_t gStaticsResets = 0;
uint32_t gUpdates = 0;
int32_t gLastDrawn = kNoPlayerWeapon;
uint32_t gDraws = 0;

}  // namespace

cPool& WeaponPool() { return gWeapons; }

void CreateWeaponPool() { gWeapons.Create("weapons", kWeaponPoolCount, kWeaponElementSize); }

void ResetWeaponStatics() { ++gStaticsResets; }

uint32_t WeaponStaticsResets() { return gStaticsResets; }

void UpdateWeapons() { ++gUpdates; }

uint32_t WeaponUpdates() { return gUpdates; }

int32_t QueryPlayerWeapon(int32_t playerIndex) {
    const cPlayer* player = PlayerTable().Get(playerIndex);
    return player != nullptr ? GetPedWeaponType(*player) : kNoPlayerWeapon;
}

void DrawPlayerWeapon(int32_t value) {
    gLastDrawn = value;
    ++gDraws;
}

int32_t LastDrawnPlayerWeapon() { return gLastDrawn; }

uint32_t PlayerWeaponDraws() { return gDraws; }
