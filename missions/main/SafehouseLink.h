#pragma once
// What the e-mail manager's gifts and the safehouse sale read of the
// safehouse manager and ask of it: a safehouse's door point, price and
// state by index, and the purchase at a door point (the mission-control
// command that buys or gives the safehouse there). Until the manager
// answers through this link, the main script's safehouse list stands in:
// it knows the places and states, no prices, and buys nothing.

#include <cstdint>

#include "engine/foundation/FixedMath.h"

struct sSafehouseFacts {
    // The state values of the manager's records.
    static constexpr uint32_t kForSale = 1;
    static constexpr uint32_t kOwned = 2;
    static constexpr uint32_t kLocked = 3;

    sFixedVector doorPoint{};
    int32_t price = 0;
    uint32_t state = 0;
};

class iSafehouseLink {
public:
    static constexpr int32_t kSafehouseCount = 21;

    // Index 0..20; another index answers all zero.
    virtual sSafehouseFacts Facts(int32_t index) const = 0;
    // The safehouse whose door lies within 0.1 unit of the point becomes
    // owned, paid for unless free; nothing when no door is that near.
    virtual void BuyAt(const sFixedVector& point, bool free) = 0;

protected:
    ~iSafehouseLink() = default;
};

// The link in use: the one set, else the stand-in over the main script's
// safehouse list.
iSafehouseLink& SafehouseLink();
// Null puts the stand-in back. The link must outlive its use.
void SetSafehouseLink(iSafehouseLink* link);
