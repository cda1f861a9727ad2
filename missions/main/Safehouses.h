#pragma once
// The main script's safehouse objects. What exists so far is the nearest
// safehouse that a manual save records.

#include <cstdint>

#include "engine/foundation/FixedMath.h"

class cSafehouses {
public:
    // The main script has 21 safehouses (the progress record's safehouse
    // bits 0-20).
    static constexpr int32_t kCount = 21;

    // Index of the safehouse nearest to the position. The safehouse places
    // come with the main script; until then the answer is the one set.
    int32_t FindNearestSafehouse(const sFixedVector& position, int32_t, int32_t);
    void SetNearestSafehouse(int32_t index) { mNearest = index; }
    // The position of the last question.
    const sFixedVector& LastAskedPosition() const { return mLastAsked; }

private:
    int32_t mNearest = 0;
    sFixedVector mLastAsked{};
};

// The main script's safehouse object.
cSafehouses& Safehouses();
