#pragma once
// A ped heading for an attractor, using it and releasing it.

#include <cstdint>

#include "engine/ai/AITask.h"
#include "engine/foundation/WeakRef.h"

class cUseAttractor : public tTaggedTask<kTaskTypeOther, 15> {
public:
    // The kind of attractor an ambient look-up takes: any.
    static constexpr int32_t kAnyKind = 0;

    cUseAttractor(cEntity* attractor, cEntity* ped);
    // The purchase form: a vendor sells to the ped for price (cash); value
    // is what the purchase is worth to the ped.
    cUseAttractor(cEntity* attractor, cEntity* ped, uint8_t purchase, int32_t price, int32_t value);

    uint8_t IsPurchase() const { return mPurchase; }
    int32_t Price() const { return mPrice; }
    int32_t Value() const { return mValue; }

    cEntity* Attractor() const { return mAttractor.Get<cEntity>(); }
    cEntity* User() const { return mUser.Get<cEntity>(); }

private:
    cWeakRef mAttractor;
    cWeakRef mUser;
    uint8_t mPurchase = 0;
    int32_t mPrice = 0;
    int32_t mValue = 0;
};
static_assert(sizeof(cUseAttractor) <= iAITask::kMaxTaskBytes);
