#include "missions/main/SafehouseLink.h"

#include "engine/foundation/Trace.h"
#include "missions/main/Safehouses.h"

namespace {

class cSafehouseListLink final : public iSafehouseLink {
public:
    sSafehouseFacts Facts(int32_t index) const override {
        sSafehouseFacts facts;
        // An unknown index leaves the facts at their zero defaults.
        if (const sSafehouseRecord* record = Safehouses().Safehouse(index)) {
            facts.doorPoint = record->position;
            facts.state = record->state;
        }
        return facts;
    }
    void BuyAt(const sFixedVector& point, bool free) override {
        Trace("SafehouseLink: no safehouse manager to buy at (%d, %d, %d), free %d", point.x, point.y, point.z,
              free ? 1 : 0);
    }
};

cSafehouseListLink gListLink;
iSafehouseLink* gLink = nullptr;

}  // namespace

iSafehouseLink& SafehouseLink() { return gLink != nullptr ? *gLink : gListLink; }

// The pointer is borrowed: nothing here deletes it.
void SetSafehouseLink(iSafehouseLink* link) { gLink = link; }
