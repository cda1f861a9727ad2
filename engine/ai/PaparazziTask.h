#pragma once
// Takes a number of photographs on the spot. A ped stands still and raises
// its camera for a few frames first; a vehicle (a camera car) shoots at
// once. The first shot flags the photo in the control record and clicks.

#include <cstdint>

#include "engine/ai/AITask.h"

class cEntity;

class cPaparazziTask : public iAITask {
public:
    static constexpr sTaskTypeTag kTypeTag{kTaskTypeOther, 52};
    static constexpr int32_t kStateRaising = 0;
    static constexpr int32_t kStateShooting = 1;
    // The camera pose's entry in the ped's animation set.
    static constexpr int32_t kCameraPose = 261;
    // Frames with the camera raised before the first shot.
    static constexpr uint32_t kRaiseFrames = 5;

    // owner: the ped or the vehicle that takes the photographs.
    cPaparazziTask(const cEntity* owner, uint8_t shotsWanted);

    void Process(sTaskContext& context, sTaskResult& result) override;
    void Reset(sTaskContext&) override {}
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }

    uint8_t ShotsTaken() const { return mShotsTaken; }
    uint8_t ShotsWanted() const { return mShotsWanted; }
    bool IsForVehicle() const { return mNotPed != 0; }
    int32_t State() const { return mState; }

private:
    void PlayCameraPose(const sTaskContext& context, sTaskResult& result) const;

    uint8_t mShotsTaken = 0;
    uint8_t mShotsWanted;
    uint8_t mNotPed;
    int32_t mState;
    uint32_t mRaiseFrames = 0;
};
static_assert(sizeof(cPaparazziTask) <= iAITask::kMaxTaskBytes);
