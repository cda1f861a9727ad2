// The weapon records hold the values the game's design gives them; the rows
// here are written out as numbers, not read from the table under test.

#include "engine/peds/WeaponInfo.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// One row: type, flags, max ammo, clip, pickup ammo, damage, interval,
// reload, range in units x 10, base spread, the three movement spreads,
// text id, slot, hit reaction, speed, alternate speed, list order.
struct sRow {
    int32_t type, flags, maxAmmo, clip, pickupAmmo, damage, interval, reload, rangeTenths;
    int16_t baseSpread;
    std::array<uint16_t, 3> spread;
    int32_t textId, slot, hitReaction;
    int16_t speed, altSpeed;
    int32_t order;
};

TEST(WeaponInfoTest, RecordsHoldTheGivenValues) {
    const sRow rows[] = {
        {0, 0, -1, 0, -1, 20, 10, 0, 45, 0, {0, 0, 0}, 1298, 0, 0, 4096, 4096, 1},
        {5, 0, 999, 17, 8, 25, 20, 40, 250, 182, {182, 910, 1820}, 1303, 2, 0, 4096, 4096, 1},
        {13, 0, 999, 30, 15, 35, 5, 50, 300, 182, {182, 910, 1820}, 1311, 5, 0, 4096, 4096, 3},
        // The sniper rifle reaches 50 units; the scope camera reads it.
        {18, 2, 999, 5, 5, 255, 15, 60, 500, 0, {0, 0, 0}, 1316, 7, 1, 4096, 4096, 1},
        {25, 0, -1, 0, 5, 10, 15, 0, 30, 0, {0, 0, 0}, 1298, 9, 0, 4096, 4096, 1},
        {27, 0, -1, 0, 0, 0, 0, 0, 30, 0, {0, 0, 0}, 1298, 10, 0, 4096, 4096, 0},
    };
    for (const sRow& r : rows) {
        SCOPED_TRACE(r.type);
        const sWeaponInfo& info = GetWeaponInfo(r.type);
        EXPECT_EQ(info.flags, r.flags);
        EXPECT_EQ(info.maxAmmo, r.maxAmmo);
        EXPECT_EQ(info.clipSize, r.clip);
        EXPECT_EQ(info.pickupAmmo, r.pickupAmmo);
        EXPECT_EQ(info.damage, r.damage);
        EXPECT_EQ(info.fireInterval, r.interval);
        EXPECT_EQ(info.reloadTime, r.reload);
        EXPECT_EQ(info.range, r.rangeTenths * 4096 / 10);
        EXPECT_EQ(info.baseSpread, r.baseSpread);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(info.movementSpread[i], r.spread[static_cast<size_t>(i)]);
        EXPECT_EQ(info.textId, r.textId);
        EXPECT_EQ(info.inventorySlot, r.slot);
        EXPECT_EQ(info.hitReaction, r.hitReaction);
        EXPECT_EQ(info.speedFactor, r.speed);
        EXPECT_EQ(info.altSpeedFactor, r.altSpeed);
        EXPECT_EQ(info.listOrder, r.order);
    }
}

TEST(WeaponInfoTest, TypesOutsideTheTableAnswerAnEmptyRecord) {
    for (const int32_t type : {-1, 28, 29, 40}) {
        SCOPED_TRACE(type);
        EXPECT_FALSE(IsWeaponType(type));
        EXPECT_EQ(GetWeaponInfo(type).damage, 0);
        EXPECT_EQ(GetWeaponInfo(type).range, 0);
        EXPECT_EQ(GetShopAmmoPack(type), 0);
    }
}

}  // namespace
