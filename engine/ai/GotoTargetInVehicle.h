#pragma once
// Driving a vehicle to a movement target that the task above it (a harness)
// owns: along the road network while far from it, straight at it when close.
// What exists so far is the task as its creators build it; the driving comes
// with the road-route task.

#include <cstdint>

#include "engine/ai/AITask.h"
#include "engine/foundation/FixedMath.h"

class cGotoTargetInVehicle : public tTaggedTask<4, 29> {
public:
    // Below this distance the task drives straight (40.0); 0 never does.
    static constexpr int32_t kDefaultStraightLineDistance = 40 * kFixedOne;
    // The route's waypoint radius is this times 5.0 (4.12).
    static constexpr int16_t kDefaultWaypointRadiusScale = kFixedOne;

    cGotoTargetInVehicle(const sAITarget* target, uint32_t options)
        : cGotoTargetInVehicle(target, kDefaultStraightLineDistance, kDefaultWaypointRadiusScale, options) {}
    cGotoTargetInVehicle(const sAITarget* target, int32_t straightLineDistance, int16_t waypointRadiusScale,
                         uint32_t options)
        : tTaggedTask(options),
          mTarget(target),
          mStraightLineDistance(straightLineDistance),
          mWaypointRadiusScale(waypointRadiusScale) {}

    const sAITarget* Target() const { return mTarget; }
    int32_t StraightLineDistance() const { return mStraightLineDistance; }
    int16_t WaypointRadiusScale() const { return mWaypointRadiusScale; }
    // The target lives in the creator's block: it follows that block.
    void Relocate() override;

private:
    const sAITarget* mTarget;
    int32_t mStraightLineDistance;
    int16_t mWaypointRadiusScale;
};
static_assert(sizeof(cGotoTargetInVehicle) <= iAITask::kMaxTaskBytes);
