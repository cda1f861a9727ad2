#pragma once
// Driving a vehicle to a movement target along the road network: the route
// the dispatcher runs while the target is far. What exists so far is the
// task as the dispatcher builds it; it keeps the vehicle where it is until
// the route search drives it.

#include <cstdint>

#include "engine/ai/AITask.h"

class cVehicle;

class cGotoTargetInVehicleOnNetwork : public tTaggedTask<4, 34> {
public:
    static const sTaskTypeTag* TypeTag() { return &kTypeTag; }

    // waypointRadiusScale (4.12): each route waypoint's radius is this
    // times 5.0.
    cGotoTargetInVehicleOnNetwork(cVehicle* /*vehicle*/, const sAITarget* target, uint32_t options,
                                  int16_t waypointRadiusScale)
        : tTaggedTask(options), mTarget(target), mWaypointRadiusScale(waypointRadiusScale) {}

    const sAITarget* Target() const { return mTarget; }
    int16_t WaypointRadiusScale() const { return mWaypointRadiusScale; }
    // The target lives in the creator's block: it follows that block.
    void Relocate() override;

private:
    const sAITarget* mTarget;
    int16_t mWaypointRadiusScale;
};
static_assert(sizeof(cGotoTargetInVehicleOnNetwork) <= iAITask::kMaxTaskBytes);
