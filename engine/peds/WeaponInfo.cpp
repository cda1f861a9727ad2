#include "engine/peds/WeaponInfo.h"

#include <array>

namespace {

constexpr sWeaponInfo kNoWeapon{0, 0};

std::array<sWeaponInfo, kWeaponTypeCount> MakeWeaponInfo() {
    std::array<sWeaponInfo, kWeaponTypeCount> info{};
    info[kWeaponTypeSniperRifle].range = kSniperRifleRange;
    return info;
}

std::array<sWeaponInfo, kWeaponTypeCount> gWeaponInfo = MakeWeaponInfo();

bool IsWeaponType(int32_t type) { return type >= 0 && type < kWeaponTypeCount; }

}  // namespace

const sWeaponInfo& GetWeaponInfo(int32_t type) { return IsWeaponType(type) ? gWeaponInfo[type] : kNoWeapon; }

void SetWeaponNameTextId(int32_t type, uint32_t textId) {
    if (IsWeaponType(type)) gWeaponInfo[type].nameTextId = textId;
}
