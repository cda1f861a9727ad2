#pragma once
// Pickup bolts: four short-lived jittered point lines that a collected
// pickup starts towards its collector.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/FixedMatrix.h"

struct sBolt {
    static constexpr int32_t kPointCount = 16;

    sFixedVector start;  // 4.12
    // Offsets from start in 1/64 world units, so that a bolt of up to 512
    // units fits the 16 bits.
    sShortVector points[kPointCount];
    uint32_t value;  // 0 while free
    uint8_t life;    // 0 while free
};

class cBolts {
public:
    static constexpr int32_t kBoltCount = 4;
    static constexpr uint8_t kStartLife = 30;

    // Frees every record.
    void Reset();
    // Takes the first free record, or gives null when all are alive.
    sBolt* Start(uint32_t value, const sFixedVector& from, const sFixedVector& to);
    // Ages every live record by one frame.
    void Update();
    // Bolts are never shown: this does nothing.
    void Draw() const {}

    const sBolt& Record(int32_t index) const { return mBolts[index]; }

private:
    sBolt mBolts[kBoltCount] = {};
};

// The game's one set of bolts.
cBolts& Bolts();
