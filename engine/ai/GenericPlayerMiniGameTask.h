#pragma once
// The one app task through which scripts open the touch mini-games; it
// reports pass, quit or fail to a script callback.

#include <cstdint>

#include "engine/ai/AppTask.h"

class cGenericPlayerMiniGameTask : public iAppTask {
public:
    static constexpr sTaskTypeTag kTypeTag{kTaskTypeOther, 56};
    // requiredState: 0 any, 1 on foot, 2 in a vehicle.
    static constexpr int32_t kAnyState = 0;

    explicit cGenericPlayerMiniGameTask(int32_t appId, int32_t requiredState = kAnyState)
        : iAppTask(appId), mRequiredState(requiredState) {}

    void Process(sTaskContext&, sTaskResult&) override {}
    void Reset(sTaskContext&) override {}
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }

    int32_t RequiredState() const { return mRequiredState; }
    // 1 pass, 2 quit, 0 fail; the screen writes it.
    int32_t Result() const { return mResult; }
    void SetResult(int32_t result) { mResult = result; }

private:
    int32_t mRequiredState;
    int32_t mResult = 1;
};
static_assert(sizeof(cGenericPlayerMiniGameTask) <= iAITask::kMaxTaskBytes);
