#pragma once
// The constant records of the weapon types, as far as the engine reads them.

#include <cstdint>

#include "engine/foundation/FixedMath.h"

constexpr int32_t kWeaponTypeSniperRifle = 18;
// Types 0-28; 29 is the empty slot.
constexpr int32_t kWeaponTypeCount = 29;
// How far the sniper rifle reaches from the shooter, 4.12.
constexpr int32_t kSniperRifleRange = 50 * kFixedOne;

struct sWeaponInfo {
    // The cap that adding ammunition clamps to; -1 for weapons that use none.
    int32_t maxAmmo;
    int32_t range;        // 4.12
    uint32_t nameTextId;  // main-table text id of the weapon's name
    // The weapon inventory's slot 0..10 that holds the type.
    int32_t inventorySlot;
};

// The record of a weapon type; types without data answer a record of zeros.
const sWeaponInfo& GetWeaponInfo(int32_t type);

// Until the weapon data is loaded, the name text ids are set one by one;
// every type starts with 0. Types outside 0..kWeaponTypeCount - 1 are
// ignored.
void SetWeaponNameTextId(int32_t type, uint32_t textId);

// The factor (4.12) a ped's walking speed takes while it holds the weapon,
// the aiming one while it aims. The weapon data that holds them is not
// loaded yet, so every weapon answers 1.0.
int32_t WeaponSpeedFactor(int32_t type, bool aiming);
