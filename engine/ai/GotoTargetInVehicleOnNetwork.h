#pragma once
// Driving a vehicle to a movement target along the road network (the water
// nodes, for a vehicle in water): the route the dispatcher runs while the
// target is far. The task brings the vehicle onto the network, then drives
// from waypoint to waypoint of a spline, and whenever the spline enters a
// link it answers the next node: the first step of a path search towards
// the target's link, by way of a ring of fixed waypoints round the map when
// the target lies in another part of it. The route is never planned in
// full; each node costs one search.

#include <array>
#include <cstdint>

#include "engine/ai/AITask.h"
#include "engine/foundation/FixedMath.h"
#include "engine/peds/AISpline.h"
#include "engine/peds/AITarget.h"

class cVehicle;

class cGotoTargetInVehicleOnNetwork : public iAITask {
public:
    static constexpr sTaskTypeTag kTypeTag{4, 34};
    static const sTaskTypeTag* TypeTag() { return &kTypeTag; }

    enum eState : uint8_t {
        kStateJoin = 0,           // a rejoin sub-task brings the vehicle onto a road
        kStateFollow = 1,         // driving from waypoint to waypoint
        kStateFinalApproach = 2,  // the spline has entered the target's own link
        kStateWait = 3,           // at the target's link, watching it move
        kStateNoRoute = 4,
    };
    // The node set searched: the vehicle's own medium, never the target's.
    static constexpr uint8_t kNodeKindWater = 1;
    static constexpr uint8_t kNodeKindRoad = 2;

    // Option bits: bit 12 strict arrival, bit 17 the GPS's road rules,
    // bit 27 the aggressive style.
    static constexpr uint32_t kOptionStrictArrival = 1u << 12;
    static constexpr uint32_t kOptionGpsRules = 1u << 17;
    static constexpr uint32_t kOptionAggressiveStyle = 1u << 27;

    // The ring: waypoints round the map in ring order (whole units).
    static constexpr int32_t kRingSize = 7;
    static constexpr std::array<std::array<int32_t, 2>, kRingSize> kRing{{
        {-1130, -1045}, {-1270, -160}, {-1150, 840}, {-530, 1370}, {310, 500}, {230, -530}, {-210, -1030},
    }};
    static constexpr int64_t kRingFrom = 750 * kFixedOne;   // targets nearer than this never detour
    static constexpr int64_t kRingReach = 8000 * kFixedOne;  // waypoints farther off are not considered
    static constexpr int64_t kMidpointFrom = 200 * kFixedOne;
    static constexpr int32_t kNoRingWaypoint = -1;
    // The wait state looks at the target's link this often.
    static constexpr uint8_t kWaitFrames = 240;
    // Another vehicle hitting with an impact longer than 400.0 re-plans.
    static constexpr int64_t kHardHit = int64_t{400} * kFixedOne;
    // Each route waypoint's radius is the scale times 5.0.
    static constexpr int32_t kWaypointRadius = 5;

    // waypointRadiusScale (4.12): each route waypoint's radius is this
    // times 5.0.
    cGotoTargetInVehicleOnNetwork(cVehicle* vehicle, const sAITarget* target, uint32_t options,
                                  int16_t waypointRadiusScale);

    void Process(sTaskContext& context, sTaskResult& result) override;
    void Reset(sTaskContext&) override {}
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }
    // current is the node the spline heads for on the link it has just
    // entered, previous the node it left; 0 for none.
    int32_t ChooseNextNode(AINodeRef current, AINodeRef previous, uint8_t& lane, int32_t& flag) override;
    // Another vehicle's hard hit aborts the leg and plans again.
    void OnCollision(cEntity& other, const sContact& contact, uint8_t& proceed) override;
    // The target lives in the creator's block, the spline's owner is this
    // task: both follow their blocks.
    void Relocate() override;

    const sAITarget* Target() const { return mTarget; }
    int16_t WaypointRadiusScale() const { return mWaypointRadiusScale; }
    uint8_t State() const { return mState; }
    uint8_t NodeKind() const { return mNodeKind; }
    bool IsPoliceDriving() const { return mPoliceDriving != 0; }
    bool WasHitHard() const { return mHitHard != 0; }
    const cAISpline& Spline() const { return mSpline; }

    // The ring detour for a target at goal seen from from: the ring
    // waypoint to head for instead, or kNoRingWaypoint when the target is
    // near, the two ends share their nearest waypoint or none qualifies.
    static int32_t ChooseRingWaypoint(const sFixedVector& from, const sFixedVector& goal);
    // The road link nearest to position in the task's node set, oriented by
    // the side of the link the position lies on: entry is the end the link
    // is driven from. False when none is found.
    bool FindLinkNear(const sFixedVector& position, AINodeRef& entry, AINodeRef& exit) const;
    // The node after start on the cheapest route to goal, or kNoNodeRef
    // when the search gives up (a table that runs out is widened once).
    AINodeRef FindRoute(AINodeRef start, AINodeRef goal) const;

private:
    // The next node after previous -> current towards goal; midpointAllowed
    // is cleared for the retry towards a midpoint.
    AINodeRef ChooseToward(AINodeRef current, AINodeRef previous, uint32_t lane, sFixedVector goal, bool detour,
                           bool midpointAllowed);
    AINodeRef ContinueOnRoad(AINodeRef current, AINodeRef previous, uint32_t lane) const;
    void StartByState(sTaskContext& context, sProcessContext& record, cVehicle& vehicle);
    void RunLeg(sTaskContext& context, sTaskResult& result, sProcessContext& record, cVehicle& vehicle);
    // The spline on the vehicle's road link, then the first leg.
    void PlanRoute(sTaskContext& context, cVehicle& vehicle);
    // The final approach: the waypoint moves to the target on its link.
    void MoveWaypointToTarget();
    void StartLeg(sTaskContext& context, uint32_t extraOptions);
    void WriteControl(sProcessContext& record);
    int32_t WaypointRadius() const;
    uint32_t ChooseFlags() const { return mPoliceDriving != 0 ? cAISpline::kChooseSwitchedOff : 0; }

    const sAITarget* mTarget;
    cAISpline mSpline;
    int16_t mWaypointRadiusScale;
    uint8_t mWaitCountdown = 0;
    uint8_t mState = kStateJoin;
    uint8_t mPoliceDriving = 0;
    uint8_t mNodeKind = kNodeKindRoad;
    uint8_t mHitHard = 0;
    uint8_t mInDetourSearch = 0;
};
static_assert(sizeof(cGotoTargetInVehicleOnNetwork) <= iAITask::kMaxTaskBytes);
