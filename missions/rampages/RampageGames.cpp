#include "missions/rampages/RampageGames.h"

#include <cstdint>

namespace {

// One byte of the games' shared record.
uint8_t& WeaponSelectBlock() {
    static uint8_t block = 0;
    return block;
}

}  // namespace

bool IsWeaponSelectBlocked() { return WeaponSelectBlock() != 0; }

void SetWeaponSelectBlocked(bool blocked) { WeaponSelectBlock() = blocked ? 1 : 0; }
