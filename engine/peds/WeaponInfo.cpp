#include "engine/peds/WeaponInfo.h"

namespace {

constexpr sWeaponInfo kNoWeapon{0};
constexpr sWeaponInfo kSniperRifle{kSniperRifleRange};

}  // namespace

const sWeaponInfo& GetWeaponInfo(int32_t type) {
    return type == kWeaponTypeSniperRifle ? kSniperRifle : kNoWeapon;
}
