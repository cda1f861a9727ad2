#pragma once
// The player's default task in a car that must be hot-wired first: the
// hot-wiring screen (app 62). A pass starts the engine; the player may give
// up and leave the car at any time.

#include <cstdint>

#include "engine/ai/AppTask.h"

class cVehicle;
struct sHotWireRecord;

class cPlayerInVehicleHotwire : public iAppTask {
public:
    static constexpr sTaskTypeTag kTypeTag{kTaskTypeOther, 55};
    static constexpr int32_t kHotwireAppId = 62;

    explicit cPlayerInVehicleHotwire(int32_t modelIndex) : iAppTask(kHotwireAppId), mModelIndex(modelIndex) {}
    // The hot-wiring screen goes whatever the state.
    ~cPlayerInVehicleHotwire() override;

    void Process(sTaskContext& context, sTaskResult& result) override;
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }
    bool CanRun(const sTaskContext& context) const override;
    bool OnAppResult(int32_t result, sTaskContext& context) override;

    int32_t ModelIndex() const { return mModelIndex; }

private:
    int32_t mModelIndex;
};
static_assert(sizeof(cPlayerInVehicleHotwire) <= iAITask::kMaxTaskBytes);

// For the hot-wiring screen: how hard the car is (its marker kind, bits
// 12-13 of flag word A) and how often the player has done that kind.
int32_t GetHotwireDifficulty(const cVehicle& vehicle);
int32_t GetHotwireDifficultyCount(const sHotWireRecord& record, int32_t difficulty);
