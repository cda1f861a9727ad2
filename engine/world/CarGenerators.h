#pragma once
// The car generators: places in the world sectors where a parked or waiting
// vehicle may stand. Each record of a sector that streams in is considered
// once; the ones a chance roll lets through wait in one of eight pending
// slots until their model is resident and their place is free, then the
// vehicle is made there. A slot that cannot make its vehicle within 254
// updates is dropped.

#include <array>
#include <cstdint>
#include <span>

#include "engine/foundation/FixedMath.h"

// One record of a sector's car-generator block (block 7): the block is an
// int32 count followed by that many 20-byte records.
struct sCarGenRecord {
    static constexpr uint32_t kSize = 20;
    static constexpr uint8_t kFlagRandomModel = 1u << 0;
    static constexpr uint8_t kFlagRandomHeading = 1u << 1;
    static constexpr uint8_t kFlagRandomPosition = 1u << 2;
    static constexpr uint8_t kChanceShift = 3;
    static constexpr uint8_t kChanceMask = 7u << kChanceShift;
    static constexpr uint8_t kFlagKeepParkedMark = 1u << 6;
    static constexpr uint8_t kFlagNeedsProgress = 1u << 7;
    // The colour index that keeps the model's own colour; higher ones
    // count as it.
    static constexpr uint8_t kModelColour = 25;

    sFixedVector position{};
    int16_t heading = 0;
    uint8_t model = 0;
    uint8_t flags = 0;
    uint8_t colour = kModelColour;

    // From kSize bytes, little-endian; bytes 17 to 19 are not read.
    static sCarGenRecord Read(const uint8_t* bytes);
    uint8_t ChanceThreshold() const { return static_cast<uint8_t>((flags & kChanceMask) >> kChanceShift); }
};

// The records of a car-generator block; empty when the block is shorter
// than its count says (4 + 20 N bytes) or the count is negative.
class cCarGenBlock {
public:
    explicit cCarGenBlock(std::span<const uint8_t> block);
    uint32_t Count() const { return mCount; }
    // False for a block whose count does not fit it.
    bool Fits() const { return mFits; }
    sCarGenRecord operator[](uint32_t index) const { return sCarGenRecord::Read(mRecords + index * sCarGenRecord::kSize); }

private:
    const uint8_t* mRecords = nullptr;
    uint32_t mCount = 0;
    bool mFits = true;
};

// A queued record waiting for its vehicle.
struct sCarGenSlot {
    sFixedVector position{};
    int16_t heading = 0;
    uint8_t age = 0;  // updates since queued
    uint8_t model = 0;
    uint8_t inUse = 0;
    uint8_t keepParkedMark = 0;
    uint8_t spawnValue = 0;  // 100, 75, 50 or 25
    uint8_t colour = 0;
};

class CarGenSlots {
public:
    static constexpr uint32_t kSlotCount = 8;
    // The age at which a slot gives up.
    static constexpr uint8_t kMaxAge = 255;

    // Game init and shutdown: every slot free.
    void Clear() { mSlots.fill(sCarGenSlot{}); }

    std::span<sCarGenSlot, kSlotCount> Slots() { return mSlots; }
    std::span<const sCarGenSlot, kSlotCount> Slots() const { return mSlots; }
    uint32_t PendingCount() const;

private:
    std::array<sCarGenSlot, kSlotCount> mSlots{};
};

// The game's slots.
CarGenSlots& CarGenSlotTable();

// A sector's block 7 has arrived: every record it may use is considered
// once, unless a vehicle already stands within 8.0 units of it.
void QueueSectorCarGens(CarGenSlots& slots, std::span<const uint8_t> block);
// Takes the first free slot for the record when its chance roll allows;
// ignored when all eight are pending.
void QueueCarGen(CarGenSlots& slots, const sCarGenRecord& record);
// Every game update while the world runs.
void UpdateCarGens(CarGenSlots& slots);
