#pragma once
// The selling half of a sale: the ped behind a stall faces its customer,
// plays its serving animation when the customer orders it and tells the
// customer when that animation is over.

#include <cstdint>

#include "engine/ai/MasterSlaveTask.h"
#include "engine/core/Entity.h"
#include "engine/foundation/WeakRef.h"

class cCustomer;

class cVendor : public iSlaveTask {
public:
    static constexpr sTaskTypeTag kTypeTag{kTaskTypeOther, 62};

    static constexpr int32_t kStartServing = 10;
    static constexpr int32_t kServing = 11;
    static constexpr int32_t kFinished = 12;
    static constexpr int32_t kWaiting = 20;

    explicit cVendor(cCustomer* customer);
    ~cVendor() override = default;

    void Process(sTaskContext& context, sTaskResult& result) override;
    // Ends at the next step.
    void Reset(sTaskContext& context) override;
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }
    void Order(int32_t state) override { mState = state; }

    // The customer names its ped on each of its steps.
    void SetCustomer(cEntity* customer) { mCustomer.Assign(customer); }
    cEntity* Customer() const { return mCustomer.Get<cEntity>(); }
    int32_t State() const { return mState; }

private:
    void Serve(sTaskContext& context, sTaskResult& result);

    int32_t mState = kWaiting;
    cWeakRef mCustomer;
};
static_assert(sizeof(cVendor) <= iAITask::kMaxTaskBytes);
