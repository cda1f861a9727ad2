#pragma once
// The constant records of the weapon types, as far as the engine reads them.

#include <cstdint>

#include "engine/foundation/FixedMath.h"

constexpr int32_t kWeaponTypeSniperRifle = 18;
// How far the sniper rifle reaches from the shooter, 4.12.
constexpr int32_t kSniperRifleRange = 100 * kFixedOne;

struct sWeaponInfo {
    int32_t range;  // 4.12
};

// The record of a weapon type; types without data answer a record of zeros.
const sWeaponInfo& GetWeaponInfo(int32_t type);
