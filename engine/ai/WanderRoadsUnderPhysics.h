#pragma once
// Ambient traffic roaming the road network with its physics awake, through
// straight-line driving steps towards a point kept ahead on its route. On a
// straight road without a destination it hands the vehicle over to the
// kinematic wanderer.

#include <cstdint>

#include "engine/ai/AITask.h"
#include "engine/foundation/FixedMath.h"
#include "engine/peds/AISpline.h"

class cVehicle;

class cWanderRoadsUnderPhysics : public iAITask {
public:
    static constexpr sTaskTypeTag kTypeTag{4, 33};

    // leadScale: how far ahead the point is kept (4.12, 1.0 by default).
    cWanderRoadsUnderPhysics(cEntity* vehicle, uint32_t options, int16_t leadScale = kFixedOne);
    // Towards a destination that another task's block holds.
    cWanderRoadsUnderPhysics(cEntity* vehicle, uint32_t options, const sAITarget* destination);

    void Process(sTaskContext& context, sTaskResult& result) override;
    void Reset(sTaskContext&) override { mRejoinNeeded = 1; }
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }
    int32_t ChooseNextNode(AINodeRef current, AINodeRef previous, uint8_t& lane, int32_t& flag) override;
    // The destination follows its block, then the spline's owner, then the
    // base.
    void Relocate() override;

    // How far ahead the point is kept at speed (4.12 per second): longer
    // for faster vehicles, shorter for helicopters.
    static int32_t LeadDistance(int32_t speed, bool helicopter);

    const sAITarget* Destination() const { return mDestination; }
    int16_t LeadScale() const { return mLeadScale; }
    bool NeedsRejoin() const { return mRejoinNeeded != 0; }
    bool IsDeadEnd() const { return mDeadEnd != 0; }
    const cAISpline& Spline() const { return mSpline; }
    const sFixedVector& LeadPoint() const { return mLeadPoint; }

private:
    void Init(cEntity* vehicle);
    // The spline rebuilt at the vehicle, with the point lead ahead.
    bool Rejoin(cVehicle& vehicle, int32_t lead);
    void AdvanceLead(int32_t lead);
    // The network's rejoin as the sub-task, for the vehicle and its driver.
    void StartRejoin(sTaskContext& context, cVehicle& vehicle);
    // A straight-line drive to the point, through a harness holding its
    // target.
    void StartDrive(sTaskContext& context, bool straight);
    void HandOver(sTaskContext& context, cVehicle& vehicle, sProcessContext& out);

    const sAITarget* mDestination = nullptr;
    cAISpline mSpline;
    // The point on the spline the straight-line drive makes for; its target
    // lives in the drive's harness.
    sFixedVector mLeadPoint{0, 0, 0};
    int16_t mLeadScale = kFixedOne;
    uint8_t mDeadEnd = 0;
    uint8_t mRejoinNeeded = 1;
    uint8_t mPolice = 0;
    uint8_t mScripted = 0;
};
static_assert(sizeof(cWanderRoadsUnderPhysics) <= iAITask::kMaxTaskBytes);
