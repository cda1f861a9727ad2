#pragma once
// Flat ground and the handling and light fields of a wheeled vehicle's
// record, for the tests of the body, its motion, effects and bikes.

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

// The fields a wheeled vehicle's handling and lights read, written at their
// offsets over a record; the fields these tests leave alone are written 0.
struct sWheeledRecord {
    static constexpr int32_t kOne = kFixedOne;
    int16_t halfX = kOne;
    int16_t halfY = 2 * kOne;
    int16_t halfZ = 3 * kOne / 4;
    int16_t comZ = kOne / 4;
    int16_t driveShare = 2048;
    int16_t brakeShare = 2048;
    int16_t wheelRadius = 1228;
    int16_t frontAxle = 6144;
    int16_t rearAxle = -6144;
    int16_t grip = kOne;
    int16_t skidGrip = 2048;
    int16_t engineBraking = 2048;
    uint8_t gearCount = 5;
    uint16_t ratedTopSpeed = 120;
    int32_t mass = 1500 * kOne;
    int32_t brakeForce = 180000 * kOne;
    int32_t lateralGrip = kOne;
    int32_t steerRange = 60 * kOne;
    int32_t steerRate = 10 * kOne;
    int32_t torque = 150000 * kOne;
    int32_t maxRpm = 6000 * kOne;
    uint16_t flags = 1u << 9;  // may launch
    // Light positions (x half spacing, y, z): roof, rear and front.
    int32_t roof[3] = {2048, 0, 6144};
    int32_t rear[3] = {3072, -8192, 2048};
    int32_t front[3] = {3072, 8192, 2048};
    uint8_t soundSet = 0;

    // The handling fields only, for the tests of the motion alone.
    void WriteHandlingTo(uint8_t* r) const {
        Put16(r, 40, halfX);
        Put16(r, 42, halfY);
        Put16(r, 44, halfZ);
        Put16(r, 46, 0);
        Put16(r, 48, 0);
        Put16(r, 50, comZ);
        Put16(r, 52, driveShare);
        Put16(r, 54, brakeShare);
        Put16(r, 56, wheelRadius);
        Put16(r, 58, frontAxle);
        Put16(r, 60, rearAxle);
        Put16(r, 62, 0);
        for (uint32_t at = 64; at <= 70; at += 2) Put16(r, at, skidGrip);
        Put16(r, 72, grip);
        Put16(r, 74, engineBraking);
        r[76] = gearCount;
        Put16(r, 78, ratedTopSpeed);
        Put32(r, 80, mass);
        Put32(r, 84, brakeForce);
        Put32(r, 88, lateralGrip);
        Put32(r, 92, lateralGrip);
        Put32(r, 96, steerRange);
        Put32(r, 100, steerRate);
        Put32(r, 104, 0);
        Put32(r, 108, torque);
        Put32(r, 112, maxRpm);
        Put16(r, 142, flags);
    }

    void WriteTo(uint8_t* r) const {
        WriteHandlingTo(r);
        r[140] = soundSet;
        for (int32_t i = 0; i < 3; ++i) {
            Put32(r, 184 + 4 * static_cast<uint32_t>(i), roof[i]);
            Put32(r, 196 + 4 * static_cast<uint32_t>(i), rear[i]);
            Put32(r, 208 + 4 * static_cast<uint32_t>(i), front[i]);
        }
    }

private:
    static void Put16(uint8_t* r, uint32_t at, int32_t v) {
        r[at] = static_cast<uint8_t>(v);
        r[at + 1] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> 8);
    }
    static void Put32(uint8_t* r, uint32_t at, int32_t v) {
        Put16(r, at, v & 0xFFFF);
        Put16(r, at + 2, static_cast<int32_t>(static_cast<uint32_t>(v) >> 16));
    }
};
