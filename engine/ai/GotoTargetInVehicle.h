#pragma once
// Driving a vehicle to a movement target that the task above it (a harness)
// owns: along the road network while far from it, straight at it (or, for a
// target vehicle, chasing it) when close, until it is reached.

#include <cstdint>

#include "engine/ai/AITask.h"
#include "engine/foundation/FixedMath.h"

class cVehicle;

class cGotoTargetInVehicle : public iAITask {
public:
    static constexpr sTaskTypeTag kTypeTag{4, 29};
    static const sTaskTypeTag* TypeTag() { return &kTypeTag; }

    // Below this distance the task drives straight (40.0); 0 never does.
    static constexpr int32_t kDefaultStraightLineDistance = 40 * kFixedOne;
    // The route's waypoint radius is this times 5.0 (4.12).
    static constexpr int16_t kDefaultWaypointRadiusScale = kFixedOne;

    // Option bits: bit 27 drives in the aggressive style; bit 12 asks for a
    // strict arrival (within the radius, not driven past).
    static constexpr uint32_t kOptionStrictArrival = 1u << 12;
    static constexpr uint32_t kOptionAggressiveStyle = 1u << 27;

    // The sub-task kinds.
    static constexpr uint8_t kModeNone = 0;
    static constexpr uint8_t kModeRoute = 1;
    static constexpr uint8_t kModeStraight = 2;

    cGotoTargetInVehicle(const sAITarget* target, uint32_t options)
        : cGotoTargetInVehicle(target, kDefaultStraightLineDistance, kDefaultWaypointRadiusScale, options) {}
    cGotoTargetInVehicle(const sAITarget* target, int32_t straightLineDistance, int16_t waypointRadiusScale,
                         uint32_t options)
        : iAITask(options),
          mTarget(target),
          mStraightLineDistance(straightLineDistance),
          mWaypointRadiusScale(waypointRadiusScale) {}

    void Process(sTaskContext& context, sTaskResult& result) override;
    void OnDelete() override;
    void Reset(sTaskContext&) override { mMode = kModeNone; }
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }
    // The target lives in the creator's block: it follows that block.
    void Relocate() override;

    const sAITarget* Target() const { return mTarget; }
    int32_t StraightLineDistance() const { return mStraightLineDistance; }
    int16_t WaypointRadiusScale() const { return mWaypointRadiusScale; }
    uint8_t Mode() const { return mMode; }

    // Whether the vehicle is close enough to the target to drive straight
    // at it: within the straight-line distance, doubled when the target is
    // a vehicle driving along the same line (nose to tail or head on), and
    // widened once straight driving has begun so that it does not switch
    // back at once.
    bool IsCloseForStraightDriving(const cVehicle& vehicle) const;

private:
    // The sub-task the distance calls for; false when the task heap had no
    // room (the next frame tries again).
    bool StartSubTask(sTaskContext& context, cVehicle& vehicle, bool close);

    const sAITarget* mTarget;
    int32_t mStraightLineDistance;
    int16_t mWaypointRadiusScale;
    uint8_t mMode = kModeNone;
};
static_assert(sizeof(cGotoTargetInVehicle) <= iAITask::kMaxTaskBytes);
