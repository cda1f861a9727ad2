#pragma once
// Flat ground and the handling fields of a wheeled vehicle's record, written
// at their offsets, for the tests of the body, effects and bikes.

#include <cstdint>

#include "engine/world/CollisionWorld.h"
#include "engine/world/Contact.h"

// Level ground at height 0.
class cFlatGround : public cCollisionWorld {
public:
    sContact GetGroundAt(const sFixedVector& position, uint32_t) override {
        sContact contact;
        contact.point = {position.x, position.y, 0};
        contact.normal = {0, 0, static_cast<int16_t>(kFixedOne)};
        return contact;
    }
};

struct sWheeledRecord {
    static constexpr int32_t kOne = kFixedOne;
    int16_t halfX = kOne;
    int16_t halfY = 2 * kOne;
    int16_t halfZ = 3 * kOne / 4;
    int16_t frontAxle = 6144;
    int16_t rearAxle = -6144;
    int32_t mass = 1500 * kOne;
    // Light positions (x half spacing, y, z): roof, rear and front.
    int32_t roof[3] = {2048, 0, 6144};
    int32_t rear[3] = {3072, -8192, 2048};
    int32_t front[3] = {3072, 8192, 2048};
    uint8_t soundSet = 0;

    void WriteTo(uint8_t* r) const {
        const auto put16 = [r](uint32_t at, int32_t v) {
            r[at] = static_cast<uint8_t>(v);
            r[at + 1] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> 8);
        };
        const auto put32 = [&](uint32_t at, int32_t v) {
            put16(at, v & 0xFFFF);
            put16(at + 2, static_cast<int32_t>(static_cast<uint32_t>(v) >> 16));
        };
        put16(40, halfX);
        put16(42, halfY);
        put16(44, halfZ);
        put16(50, kOne / 4);
        put16(52, 2048);
        put16(54, 2048);
        put16(56, 1228);
        put16(58, frontAxle);
        put16(60, rearAxle);
        for (uint32_t at = 64; at <= 70; at += 2) put16(at, 2048);
        put16(72, kOne);
        put16(74, 2048);
        r[76] = 5;
        put16(78, 120);
        put32(80, mass);
        put32(84, 180000 * kOne);
        put32(88, kOne);
        put32(92, kOne);
        put32(96, 60 * kOne);
        put32(100, 10 * kOne);
        put32(108, 150000 * kOne);
        put32(112, 6000 * kOne);
        r[140] = soundSet;
        put16(142, 1u << 9);
        for (int32_t i = 0; i < 3; ++i) {
            put32(184 + 4 * static_cast<uint32_t>(i), roof[i]);
            put32(196 + 4 * static_cast<uint32_t>(i), rear[i]);
            put32(208 + 4 * static_cast<uint32_t>(i), front[i]);
        }
    }
};
