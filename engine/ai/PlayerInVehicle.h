#pragma once
// The player's main task while seated in a vehicle, as driver or passenger.
// Each frame it turns the player's controls into the frame's requests:
// driving, the horn, firing and the drive-by aim to either side or ahead,
// the second axis of the vehicles that have one; it starts the leave-vehicle
// task on the exit action, and while the controls are locked it can hold
// the vehicle still.

#include <cstdint>

#include "engine/ai/AITask.h"
#include "engine/core/Entity.h"
#include "engine/foundation/WeakRef.h"

class cPlayer;
class cVehicle;
struct sProcessContext;

class cPlayerInVehicle : public iAITask {
public:
    static constexpr sTaskTypeTag kTypeTag{kTaskTypeOther, 18};

    // The pad actions the task reads.
    static constexpr int32_t kActionExit = 3;
    static constexpr int32_t kActionFire = 4;
    static constexpr int32_t kActionAim = 8;
    static constexpr int32_t kActionHorn = 25;
    static constexpr int32_t kActionThrottle = 26;
    static constexpr int32_t kActionBrake = 27;
    static constexpr int32_t kActionDriveBy = 30;

    // Drive-by sides.
    static constexpr uint8_t kSideLeft = 0;
    static constexpr uint8_t kSideAhead = 1;
    static constexpr uint8_t kSideRight = 2;

    // The hold-still task: braking to a stop for 10 frames at a time.
    static constexpr uint32_t kHoldFrames = 10;
    static constexpr int32_t kSteerHoldMax = 127;
    // 20.0: a harder impact puts the paramedic's patient into arrest.
    static constexpr int32_t kArrestImpact = 81920;

    // The vehicle's engine starts when it is not running yet.
    cPlayerInVehicle(uint8_t driveBySide, cEntity* vehicle, uint8_t reserved = 0);

    void Process(sTaskContext& context, sTaskResult& result) override;
    void Reset(sTaskContext&) override {}
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }
    // The sub-task's first; then a hard impact with the paramedic element
    // up on the HUD puts its patient into arrest.
    void OnCollision(cEntity& other, const sContact& contact, uint8_t& proceed) override;
    // The drive-by side from action 30, and the aim and the fire request
    // along it; only for the player in a vehicle that allows drive-bys.
    void AimFromVehicle(sTaskContext& context, sTaskResult& result) override;

    uint8_t DriveBySide() const { return mDriveBySide; }
    // Frames since the player last steered (at most 127); the grid
    // steering waits for them.
    uint8_t SteerHoldCount() const { return mSteerHold; }
    // The vehicle the task was made for.
    cEntity* Vehicle() const { return mVehicle.Get<cEntity>(); }

private:
    void HoldVehicle(sTaskContext& context, sTaskResult& result, cPlayer& player);
    void SecondAxisStep(const cPlayer& player, sProcessContext& out) const;
    void StartSubTask(sTaskContext& context, iAITask* task);

    uint8_t mDriveBySide;
    uint8_t mSteerHold = 0;
    cWeakRef mVehicle;
};
static_assert(sizeof(cPlayerInVehicle) <= iAITask::kMaxTaskBytes);
