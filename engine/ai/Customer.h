#pragma once
// The buying half of a sale at a stall: the customer faces the vendor,
// plays its paying animation twice, has the vendor serve after the first
// time and finish after the second, and ends when the exchange is over.
// The use-attractor task makes it, with its vendor, once its user reaches
// the head of a stall's queue.

#include <cstdint>

#include "engine/ai/MasterSlaveTask.h"
#include "engine/core/Entity.h"
#include "engine/foundation/WeakRef.h"

class cCustomer : public iMasterTask {
public:
    static constexpr sTaskTypeTag kTypeTag{kTaskTypeOther, 61};

    static constexpr uint32_t kWaitForSlave = 0;
    static constexpr uint32_t kWaitForVendor = 1;
    static constexpr uint32_t kStartAnimation = 10;
    static constexpr uint32_t kAnimating = 11;
    static constexpr uint32_t kFinished = 12;

    // The player's camera narrows to this while it buys (15 degrees).
    static constexpr int16_t kPlayerCameraAngle = 2730;
    static constexpr int16_t kInitialCameraAngle = 5461;

    // purchaseKind: the stall's attractor kind; kinds 14 and 17 are heard.
    explicit cCustomer(int32_t purchaseKind);
    ~cCustomer() override = default;

    void Process(sTaskContext& context, sTaskResult& result) override;
    // Ends at the next step.
    void Reset(sTaskContext& context) override;
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }
    // The vendor's serving animation is over.
    void NotifyDone() override { mSlaveReady = 1; }
    // The vendor's serving animation broke off: the vendor waits for an
    // order that would never come, so the sale ends at the next step, not
    // succeeded (nothing was bought, nothing is paid).
    void NotifyFailed() override { mServingFailed = 1; }
    iSlaveTask* CreateSlave() override;

    // The vendor task names its ped on each of its steps.
    void SetVendor(cEntity* vendor) { mVendor.Assign(vendor); }
    cEntity* Vendor() const { return mVendor.Get<cEntity>(); }
    uint32_t State() const { return mState; }
    int32_t Cycles() const { return mCycles; }
    int32_t PurchaseKind() const { return mPurchaseKind; }
    bool IsSlaveReady() const { return mSlaveReady != 0; }

private:
    void RunAnimation(sTaskContext& context, sTaskResult& result);

    uint8_t mSlaveReady = 0;
    uint8_t mServingFailed = 0;
    int32_t mCycles = 0;
    int16_t mCameraAngle = kInitialCameraAngle;
    uint32_t mState = kWaitForSlave;
    cWeakRef mVendor;
    int32_t mPurchaseKind;
};
static_assert(sizeof(cCustomer) <= iAITask::kMaxTaskBytes);
