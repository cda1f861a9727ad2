#include "engine/peds/Weapons.h"

#include "engine/core/Entity.h"
#include "engine/foundation/Trace.h"
#include "engine/foundation/Pool.h"
#include "engine/peds/Player.h"
#include "engine/peds/WeaponEffects.h"

namespace {

cPool gWeapons;
int32_t gLastDrawn = kNoPlayerWeapon;
uint32_t gDraws = 0;

}  // namespace

cPool& WeaponPool() { return gWeapons; }

void CreateWeaponPool() { gWeapons.Create("weapons", kWeaponPoolCount, kWeaponElementSize); }

void* cWeapon::operator new(std::size_t size) noexcept {
    if (size > gWeapons.Unit()) FatalError("a weapon of %zu bytes does not fit a weapons element", size);
    return gWeapons.Alloc();
}

void cWeapon::operator delete(void* element) noexcept {
    if (element != nullptr) gWeapons.Free(element);
}

void cWeapon::Update(cPed&) {}

void cWeapon::PlayEmptySound(cPed&) {}

void cWeapon::SetState(int32_t state, int32_t timer) {
    mState = state;
    mEvents |= 1u << state;
    if (timer != 0) mTimer = timer;
}

void cWeapon::EndCoolDown() {}

int32_t QueryPlayerWeapon(int32_t playerIndex) {
    const cPlayer* player = PlayerTable().Get(playerIndex);
    return player != nullptr ? GetPedWeaponType(*player) : kNoPlayerWeapon;
}

void DrawPlayerWeapon(int32_t value) {
    gLastDrawn = value;
    ++gDraws;
    DrawTracers();
}

int32_t LastDrawnPlayerWeapon() { return gLastDrawn; }

uint32_t PlayerWeaponDraws() { return gDraws; }
