#pragma once
// The main script's safehouse objects. What exists so far is the nearest
// safehouse that a manual save records and the safehouse list that the map
// reads, empty until the safehouse manager fills it at the world's start.

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/foundation/FixedMath.h"

// What the map reads of a safehouse: where it is, its state and the lookup
// point of its lock-up garage ((0, 0, 0) when it has none).
struct sSafehouseRecord {
    // State 0 until the manager begins; then 1 for sale, 2 owned (the map
    // lists it), 3 locked.
    static constexpr uint32_t kStateOwned = 2;

    sFixedVector position{};
    uint32_t state = 0;
    sFixedVector garagePosition{};
};

class cSafehouses {
public:
    // The main script has 21 safehouses (the progress record's safehouse
    // bits 0-20).
    static constexpr int32_t kCount = 21;

    // The safehouse list: SafehouseCount records from index 0. Adding to a
    // full list is refused (false).
    int32_t SafehouseCount() const { return mSafehouseCount; }
    // Null outside 0..count - 1.
    const sSafehouseRecord* Safehouse(int32_t index) const;
    bool AddSafehouse(const sSafehouseRecord& record);
    void ClearSafehouses() { mSafehouseCount = 0; }

    // Index of the safehouse nearest to the position. The safehouse places
    // come with the main script; until then the answer is the one set.
    int32_t FindNearestSafehouse(const sFixedVector& position, int32_t, int32_t);
    void SetNearestSafehouse(int32_t index) { mNearest = index; }
    // The position of the last question.
    const sFixedVector& LastAskedPosition() const { return mLastAsked; }

private:
    std::array<sSafehouseRecord, kCount> mRecords{};
    int32_t mSafehouseCount = 0;
    int32_t mNearest = 0;
    sFixedVector mLastAsked{};
};

// The main script's safehouse object.
cSafehouses& Safehouses();
