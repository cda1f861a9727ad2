#pragma once
// The player's default task in a car that must be hot-wired first: the
// hot-wiring screen (app 62).

#include <cstdint>

#include "engine/ai/AppTask.h"

class cPlayerInVehicleHotwire : public iAppTask {
public:
    static constexpr sTaskTypeTag kTypeTag{kTaskTypeOther, 55};
    static constexpr int32_t kHotwireAppId = 62;

    explicit cPlayerInVehicleHotwire(int32_t modelIndex) : iAppTask(kHotwireAppId), mModelIndex(modelIndex) {}

    void Process(sTaskContext&, sTaskResult&) override {}
    void Reset(sTaskContext&) override {}
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }

    int32_t ModelIndex() const { return mModelIndex; }

private:
    int32_t mModelIndex;
};
static_assert(sizeof(cPlayerInVehicleHotwire) <= iAITask::kMaxTaskBytes);
