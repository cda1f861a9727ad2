#pragma once
// Bringing an entity that has left the AI network back onto it before a
// network-following task goes on: a vehicle drives to a point on the
// nearest road link, a ped walks to the target it is handed.

#include <cstdint>

#include "engine/ai/AITask.h"
#include "engine/peds/AISpline.h"
#include "engine/peds/AITarget.h"

class cVehicle;

// The link found for the last vehicle that planned a rejoin, shared by all
// of them: a vehicle that plans again within a few frames (a route task
// that starts its spline right after the rejoin) takes it without a search.
void ClearRejoinCache();

// Starts the spline on the road link the vehicle rejoins, with owner
// choosing the spline's next nodes. The vehicle's distance from the
// spline, or -1 when no link was found near it.
int32_t StartSplineOnRejoinLink(cAISpline& spline, cVehicle& vehicle, iAITask* owner, uint32_t options);

// Where the vehicle drives to rejoin: a point on the link ahead of it,
// farther ahead the farther the vehicle is off the road. A vehicle already
// on the link takes its own position and the record's on-network flag.
// False when no link was found.
// Whether the vehicle goes by the network's water links: a boat always,
// anything else while it is in the water.
bool GoesByWater(const cVehicle& vehicle);

bool PlanRejoinTarget(cVehicle& vehicle, uint32_t options, cAISpline& scratch, sAITarget& target,
                      sProcessContext& record);

class cRejoinNetworkInVehicle : public iAITask {
public:
    static constexpr sTaskTypeTag kTypeTag{kTaskTypeOther, 21};
    static const sTaskTypeTag* TypeTag() { return &kTypeTag; }

    // Bit 5: always drive to the point on the link, even from on it.
    static constexpr uint32_t kOptionAlwaysToLink = 1u << 5;
    // Option bits shared with the other driving tasks.
    static constexpr uint32_t kOptionStrictArrival = 1u << 12;
    static constexpr uint32_t kOptionGpsRules = 1u << 17;
    static constexpr uint32_t kOptionAggressiveStyle = 1u << 27;
    // The tracking masks of the record (aggressive style or not).
    static constexpr uint8_t kTrackingOrdinary = 2;
    static constexpr uint8_t kTrackingAggressive = 4;

    // Plans at once: failed when no link is found near the vehicle.
    cRejoinNetworkInVehicle(cEntity* vehicle, uint32_t options);

    void Process(sTaskContext& context, sTaskResult& result) override;
    void Reset(sTaskContext&) override {}
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }

    const sAITarget& Target() const { return mTarget; }
    bool HasFailed() const { return mFailed != 0; }

private:
    sAITarget mTarget;
    uint8_t mDone = 0;
    uint8_t mFailed = 0;
};
static_assert(sizeof(cRejoinNetworkInVehicle) <= iAITask::kMaxTaskBytes);

class cRejoinNetworkOnFoot : public iAITask {
public:
    static constexpr sTaskTypeTag kTypeTag{kTaskTypeOther, 27};
    static const sTaskTypeTag* TypeTag() { return &kTypeTag; }

    // The target is copied, with a reference of its own on its entity.
    cRejoinNetworkOnFoot(const sAITarget& target, uint32_t options) : iAITask(options), mTarget(target) {}

    void Process(sTaskContext& context, sTaskResult& result) override;
    void Reset(sTaskContext&) override {}
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }

    const sAITarget& Target() const { return mTarget; }

private:
    sAITarget mTarget;
    uint8_t mDone = 0;
};
static_assert(sizeof(cRejoinNetworkOnFoot) <= iAITask::kMaxTaskBytes);
