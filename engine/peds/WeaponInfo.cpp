#include "engine/peds/WeaponInfo.h"

#include <array>
#include <iterator>

namespace {

constexpr sWeaponInfo kNoWeapon{0, 0, 0, 0};

struct sWeaponRow {
    int32_t maxAmmo;
    int32_t range;
    int32_t inventorySlot;
};

// Types 0..27; the name text ids arrive with the weapon data.
constexpr sWeaponRow kWeaponRows[] = {
    {-1, 18432, 0},   {-1, 18432, 1},  {-1, 18432, 1},  {-1, 20480, 1},   {-1, 14336, 1},  {999, 102400, 2},
    {999, 102400, 2}, {999, 143360, 2}, {999, 102400, 4}, {999, 102400, 4}, {999, 122880, 3}, {999, 81920, 3},
    {999, 122880, 3}, {999, 122880, 5}, {999, 122880, 5}, {999, 184320, 6}, {3000, 69632, 6}, {999, 81920, 6},
    {999, kSniperRifleRange, 7}, {100, 53248, 1}, {99, 8192, 8}, {99, 8192, 8}, {99, 8192, 8}, {99, 8192, 8},
    {99, 8192, 9},    {-1, 12288, 9},  {-1, 12288, 10}, {-1, 12288, 10},
};

static_assert(std::size(kWeaponRows) <= kWeaponTypeCount);

std::array<sWeaponInfo, kWeaponTypeCount> MakeWeaponInfo() {
    std::array<sWeaponInfo, kWeaponTypeCount> info{};
    for (size_t type = 0; type < std::size(kWeaponRows); ++type) {
        const sWeaponRow& row = kWeaponRows[type];
        info[type] = {row.maxAmmo, row.range, 0, row.inventorySlot};
    }
    return info;
}

std::array<sWeaponInfo, kWeaponTypeCount> gWeaponInfo = MakeWeaponInfo();

bool IsWeaponType(int32_t type) { return type >= 0 && type < kWeaponTypeCount; }

}  // namespace

const sWeaponInfo& GetWeaponInfo(int32_t type) { return IsWeaponType(type) ? gWeaponInfo[type] : kNoWeapon; }

void SetWeaponNameTextId(int32_t type, uint32_t textId) {
    if (IsWeaponType(type)) gWeaponInfo[type].nameTextId = textId;
}

int32_t WeaponSpeedFactor(int32_t, bool) { return kFixedOne; }
