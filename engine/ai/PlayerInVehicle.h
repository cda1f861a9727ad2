#pragma once
// The player's task in a vehicle: driving and aiming by the controls. Each
// step reads the player's vehicle input into the player's vehicle control
// record, which the vehicle drives by.

#include <cstdint>

#include "engine/ai/AITask.h"
#include "engine/foundation/WeakRef.h"

class cPlayerInVehicle : public tTaggedTask<kTaskTypeOther, 18> {
public:
    cPlayerInVehicle(int32_t aimMode, cEntity* vehicle);

    // The pad's input while the player may act; with the controls off or
    // the input locked or suppressed, the throttle and vertical input are
    // cleared.
    // A task owned by anything but a player does nothing.
    void Process(sTaskContext& context, sTaskResult& result) override;
    void Reset(sTaskContext&) override { mFramesSinceSteer = 0; }

    int32_t AimMode() const { return mAimMode; }
    cEntity* Vehicle() const { return mVehicle.Get<cEntity>(); }
    // Frames since the player last steered (at most 127); the grid steering
    // waits for them.
    int32_t FramesSinceSteer() const { return mFramesSinceSteer; }

private:
    int32_t mAimMode;
    cWeakRef mVehicle;
    int32_t mFramesSinceSteer = 0;
};
static_assert(sizeof(cPlayerInVehicle) <= iAITask::kMaxTaskBytes);
