#pragma once
// The safehouses the player owns, as a manual save asks for the one to
// record. The main script's safehouse manager answers once the game is
// wired; with none the first safehouse is the nearest.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/Seam.h"

class iOwnedSafehouses {
public:
    virtual ~iOwnedSafehouses() = default;
    // The index of the nearest owned safehouse (a lock-up one when asked,
    // the preferred kind first when asked); 0 when the flow knows none.
    virtual int32_t FindNearestOwned(const sFixedVector& /*point*/, bool /*lockupRequired*/,
                                     bool /*preferred*/) const {
        return 0;
    }
};
