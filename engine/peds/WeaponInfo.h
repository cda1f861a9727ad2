#pragma once
// The constant records of the 28 weapon types and the weapon shop's
// ammunition packs. Built into the program: no data file holds them.

#include <cstdint>

// Types 0..27. Queries answer kWeaponTypeEmptySlot for a slot without a
// weapon.
constexpr int32_t kWeaponTypeCount = 28;
constexpr int32_t kWeaponTypeEmptySlot = 29;
constexpr int32_t kWeaponTypeSniperRifle = 18;

struct sWeaponInfo {
    // Bit 0: sold by the shop only after its upgrade (type 27) was bought.
    int32_t flags;
    // The cap that adding ammunition clamps to; -1 for weapons that use none.
    int32_t maxAmmo;
    int32_t clipSize;  // read through its low 8 bits; 0 without clips
    // What a pickup or stash of the weapon hands out; -1 for melee weapons.
    int32_t pickupAmmo;
    int32_t damage;
    // Cool-down after a shot and reload duration, in weapon timer units
    // (2 per frame).
    int32_t fireInterval;
    int32_t reloadTime;
    int32_t range;  // 4.12
    // 16-bit angles: always added to a bullet's random spread, and added by
    // movement states 1..3 (state 0 adds nothing).
    int16_t baseSpread;
    uint16_t movementSpread[3];
    int32_t textId;         // the weapon's name in the global text table
    int32_t inventorySlot;  // read through its low 8 bits
    // The reaction kind a hit puts into its damage record.
    int32_t hitReaction;
    // 4.12 factors of the carrier's movement speed, the second while it is
    // in its alternate movement mode.
    int16_t speedFactor;
    int16_t altSpeedFactor;
    int32_t listOrder;  // read through its low 8 bits
};

constexpr bool IsWeaponType(int32_t type) { return type >= 0 && type < kWeaponTypeCount; }

// The record of a type 0..27. Callers check the type first (IsWeaponType);
// one outside answers a record of zeros rather than reading past the table.
const sWeaponInfo& GetWeaponInfo(int32_t type);

// The cartridges one purchase in the weapon shop adds; 0 outside 0..27.
uint16_t GetShopAmmoPack(int32_t type);
