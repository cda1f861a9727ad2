#pragma once
// The safehouses the player owns, as a manual save asks for the one to
// record and the mission commands buy, mark and leave them. The main
// script's safehouse manager answers once the game is wired; with none the
// first safehouse is the nearest and the commands reach nothing.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/Seam.h"

struct sCallbackHandle;

// What a safehouse's deed tells of it.
struct sSafehouseDeed {
    int32_t price = 0;
    // All zero when it has no lock-up garage.
    sFixedVector lockupPoint{};
    uint8_t flag = 0;
};

class iOwnedSafehouses {
public:
    virtual ~iOwnedSafehouses() = default;
    // The index of the nearest owned safehouse (a lock-up one when asked,
    // the preferred kind first when asked); 0 when the flow knows none.
    virtual int32_t FindNearestOwned(const sFixedVector& /*point*/, bool /*lockupRequired*/,
                                     bool /*preferred*/) const {
        return 0;
    }
    virtual void EndScene(bool /*end*/) {}
    virtual void HighlightNearestOwned(bool /*on*/, bool /*preferred*/) {}
    // The origin when the flow knows no safehouse.
    virtual sFixedVector GetNearestStartPoint(const sFixedVector& /*point*/, bool /*preferred*/) const {
        return {0, 0, 0};
    }
    virtual void SetExitHandle(const sCallbackHandle& /*handle*/) {}
    virtual void BuyAt(const sFixedVector& /*point*/, bool /*free*/) {}
    // The deed of the safehouse of that index; false when the flow knows
    // none.
    virtual bool GetDeed(int32_t /*index*/, sSafehouseDeed& /*deed*/) const { return false; }
};

inline iOwnedSafehouses& OwnedSafehouses() { return cSeam<iOwnedSafehouses>::Get(); }
