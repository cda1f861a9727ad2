#pragma once
// What the player's driving has done so far towards a stunt: spins and rolls
// counted quarter by quarter, the jump, the two-wheel run and a bike's
// wheelie, stoppie and flips. Each player keeps one; the vehicle code fills
// it while that player drives.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"

// Which of the statistics' seven stunt bests holds which stunt (the spins
// must be the one the statistics screen shows in whole turns).
enum eStuntBest : uint32_t {
    kStuntBestFlips = 0,
    kStuntBestWheelie = 1,
    kStuntBestStoppie = 2,
    kStuntBestJumpHeight = 3,
    kStuntBestJumpDistance = 4,
    kStuntBestTwoWheels = 5,
    kStuntBestSpins = 6,
};

struct sStuntRecord {
    // Index 0 turns one way (the quadrant advancing), 1 the other.
    std::array<uint8_t, 2> yawQuadrant{};
    std::array<int16_t, 2> yawTimer{};
    std::array<int16_t, 2> yawCount{};
    std::array<uint8_t, 2> rollQuadrant{};
    std::array<int16_t, 2> rollTimer{};
    std::array<int16_t, 2> rollCount{};
    // Grace updates after leaving the air before the spins are forgotten.
    int16_t airWindow = 0;
    sFixedVector takeoffPosition{};
    uint8_t jumpRunning = 0;
    // The long jump is told to the vehicle's listeners once per jump.
    uint8_t longJumpPosted = 0;
    sFixedVector twoWheelStart{};
    uint8_t twoWheelRunning = 0;
    sFixedVector wheelieStart{};
    uint8_t wheelieRunning = 0;
    sFixedVector stoppieStart{};
    uint8_t stoppieRunning = 0;
    uint8_t flipQuadrant = 0;
    int16_t flipWindow = 0;
    int16_t flipCount = 0;
};
