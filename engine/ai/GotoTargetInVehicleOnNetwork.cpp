#include "engine/ai/GotoTargetInVehicleOnNetwork.h"

#include <algorithm>
#include <span>

#include "engine/ai/AITaskPool.h"
#include "engine/ai/GotoTargetInVehicleStraightLine.h"
#include "engine/ai/RejoinNetwork.h"
#include "engine/core/Process.h"
#include "engine/peds/NodePathControls.h"
#include "engine/peds/NodeSearch.h"
#include "engine/peds/Ped.h"
#include "engine/peds/RoadQuery.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/Contact.h"
#include "engine/world/ProcessContext.h"

namespace {

constexpr int32_t kPoliceDriverType = 10;
// The route search's two tables, both on the caller's stack: the first
// try, and the widened one after it ran out.
constexpr uint32_t kFirstSearchRecords = 255;
constexpr uint32_t kWidenedSearchRecords = 850;
// An entity target's place on its link stops short of the link's end.
constexpr int32_t kLastEntityFraction = 4091;

int64_t Distance2DSquared(const sFixedVector& a, const sFixedVector& b) {
    const int64_t dx = int64_t{a.x} - b.x;
    const int64_t dy = int64_t{a.y} - b.y;
    return dx * dx + dy * dy;
}

sFixedVector RingPosition(int32_t index) {
    const auto& w = cGotoTargetInVehicleOnNetwork::kRing[static_cast<size_t>(index)];
    return {w[0] * kFixedOne, w[1] * kFixedOne, 0};
}

bool NodePosition(AINodeRef ref, sFixedVector& position) {
    const sAINode* node = ResolveNodeRef(ref);
    if (node == nullptr) return false;
    position = GetNodePosition(*node);
    return true;
}

bool IsUsableNode(AINodeRef ref) { return ref != kNoNodeRef && IsNodeRefLoaded(ref); }

bool SameLink(AINodeRef a, AINodeRef b, AINodeRef c, AINodeRef d) {
    return (NodeRefsEqual(a, c) && NodeRefsEqual(b, d)) || (NodeRefsEqual(a, d) && NodeRefsEqual(b, c));
}

enum class eRouteSearch { kFound, kNoRoute, kOutOfRecords };

eRouteSearch SearchRoute(std::span<sSearchRecord> records, const iAStarPathControl& policy, AINodeRef start,
                         AINodeRef goal, bool police, AINodeRef& next) {
    sSearchRecordPool pool;
    PrepareRecordPool(pool, records);
    cNodeSearch search;
    search.InitSearch(pool);
    search.SetPolicy(&policy);
    sSearchRequest request;
    // Police take switched-off roads; everyone else keeps off them.
    InitRequest(request, start, goal, 0, 0, police, true);
    if (search.StartSearch(request)) {
        while (!search.StepSearch(request)) {
        }
    }
    eRouteSearch outcome = request.status == kSearchFound ? eRouteSearch::kFound
                           : request.status == kSearchNoRecords ? eRouteSearch::kOutOfRecords
                                                                : eRouteSearch::kNoRoute;
    if (outcome == eRouteSearch::kFound) {
        // Back from the goal: the last node before the start is the step.
        search.FinishSearch();
        next = kNoNodeRef;
        for (uint32_t step = 0; step < pool.count; ++step) {
            const AINodeRef node = search.GetCurrentNode();
            if (node == kNoNodeRef || NodeRefsEqual(node, start)) break;
            next = node;
            search.StepToParent();
        }
        if (next == kNoNodeRef) outcome = eRouteSearch::kNoRoute;
    }
    search.ClearSearch();
    return outcome;
}

}  // namespace

cGotoTargetInVehicleOnNetwork::cGotoTargetInVehicleOnNetwork(cVehicle* vehicle, const sAITarget* target,
                                                             uint32_t options, int16_t waypointRadiusScale)
    : iAITask(options), mTarget(target), mWaypointRadiusScale(waypointRadiusScale) {
    // Known from the start, before the first step takes it afresh.
    if (vehicle != nullptr && GoesByWater(*vehicle)) mNodeKind = kNodeKindWater;
}

int32_t cGotoTargetInVehicleOnNetwork::WaypointRadius() const {
    return int32_t{mWaypointRadiusScale} * kWaypointRadius;
}

void cGotoTargetInVehicleOnNetwork::Process(sTaskContext& context, sTaskResult& result) {
    sProcessContext scratch(0);
    sProcessContext& record = result.record != nullptr ? *result.record : scratch;
    record.drivingStyle = (Options() & kOptionAggressiveStyle) ? sProcessContext::kDrivingStyleAggressive
                                                               : sProcessContext::kDrivingStyleOrdinary;
    const bool persistent = (Options() & kTaskOptionPersistent) != 0;
    if (!persistent && (mState == kStateWait || mState == kStateNoRoute)) {
        result.End(1);
        return;
    }
    auto* vehicle = dynamic_cast<cVehicle*>(context.vehicle);
    if (vehicle == nullptr || mTarget == nullptr || !mTarget->IsValid()) {
        result.End(0);
        return;
    }
    mNodeKind = GoesByWater(*vehicle) ? kNodeKindWater : kNodeKindRoad;
    // The target is the harness's; only its once-a-frame arrival cache
    // changes here.
    auto& target = const_cast<sAITarget&>(*mTarget);
    if (!persistent && target.IsReached(*vehicle, (Options() & kOptionStrictArrival) != 0)) {
        result.End(1);
        return;
    }
    // A vehicle a script holds always drives in police mode (as its rejoin
    // does).
    mPoliceDriving = vehicle->IsScriptOwned() || vehicle->GetDriverPedType() == kPoliceDriverType ? 1 : 0;

    if (SubTask() == nullptr) {
        StartByState(context, record, *vehicle);
    } else {
        RunLeg(context, result, record, *vehicle);
    }

    mHitHard = 0;
    WriteControl(record);
    record.routeActive = 1;
    result.finished = 0;
    result.remove = 0;
}

void cGotoTargetInVehicleOnNetwork::StartByState(sTaskContext& context, sProcessContext& record, cVehicle& vehicle) {
    const bool strict = (Options() & kOptionStrictArrival) != 0;
    switch (mState) {
        case kStateJoin: {
            auto* rejoin = new cRejoinNetworkInVehicle(&vehicle, Options() & ~kTaskOptionPersistent);
            if (rejoin == nullptr) return;
            sTaskContext own = context;
            own.task = this;
            // The rejoin drives for the vehicle's driver; a virtual driver
            // is nobody yet.
            const cSeats& seats = vehicle.Seats();
            own.ped = seats.IsVirtual(0) ? nullptr : dynamic_cast<cPed*>(seats.GetOccupant(0));
            SetSubTask(own, rejoin);
            return;
        }
        case kStateFollow: {
            sAITarget& waypoint = mSpline.EditWaypoint();
            if (waypoint.IsValid() && waypoint.IsReached(vehicle, strict)) {
                mSpline.AdvanceSegment(ChooseFlags());
                mSpline.EditWaypoint().SetRadius(WaypointRadius());
                if (mState == kStateFinalApproach) MoveWaypointToTarget();
            }
            const bool straightOn = mState == kStateFollow && mSpline.IsNextJoinGentle();
            StartLeg(context, straightOn ? kTaskOptionHurry : 0);
            return;
        }
        case kStateFinalApproach:
        case kStateNoRoute:
            StartLeg(context, 0);
            return;
        case kStateWait: {
            record.wantsToMove = 0;
            if (mWaitCountdown == 0) {
                mWaitCountdown = kWaitFrames;
                return;
            }
            const int32_t step = 1 << vehicle.UpdateShift();
            mWaitCountdown = static_cast<uint8_t>(std::max(int32_t{mWaitCountdown} - step, 0));
            if (mWaitCountdown != 0) return;
            AINodeRef entry = kNoNodeRef;
            AINodeRef exit = kNoNodeRef;
            AINodeRef a = kNoNodeRef;
            AINodeRef b = kNoNodeRef;
            uint32_t lane = 0;
            int32_t t = 0;
            mSpline.GetState(a, b, lane, t);
            // Either way along the link counts as the same link.
            if (FindLinkNear(mTarget->GetPosition(), entry, exit) && !SameLink(entry, exit, a, b)) {
                mState = kStateJoin;
            } else {
                mWaitCountdown = kWaitFrames;
            }
            return;
        }
        default:
            return;
    }
}

void cGotoTargetInVehicleOnNetwork::RunLeg(sTaskContext& context, sTaskResult& result, sProcessContext& record,
                                           cVehicle& vehicle) {
    sTaskContext own = context;
    own.task = this;
    if ((mState == kStateFollow || mState == kStateFinalApproach) && mHitHard != 0) {
        own.abort = 1;
        mState = kStateJoin;
    }
    RunSubTask(own, result);
    bool plan = false;
    // An aborted leg's own report does not count: the hit decided.
    if (own.abort == 0 && result.finished != 0) {
        if (result.outcome == 0) {
            mState = mState == kStateJoin ? kStateNoRoute : kStateJoin;
        } else if (mState == kStateFinalApproach) {
            mState = kStateWait;
        } else if (mState == kStateJoin) {
            plan = true;
        }
    }
    FinishSubTaskStep(own, result);
    if (plan) PlanRoute(context, vehicle);
    if (mState == kStateWait) record.wantsToMove = 0;
}

void cGotoTargetInVehicleOnNetwork::PlanRoute(sTaskContext& context, cVehicle& vehicle) {
    // The state is set first: a spline that starts on the target's own link
    // already answers the final approach from its first choice.
    mState = kStateFollow;
    if (StartSplineOnRejoinLink(mSpline, vehicle, this, Options()) < 0) {
        mState = kStateJoin;
        return;
    }
    mSpline.EditWaypoint().SetRadius(WaypointRadius());
    if (mState == kStateFinalApproach) MoveWaypointToTarget();
    if (SubTask() != nullptr) return;
    const bool straightOn = mState == kStateFollow && mSpline.IsNextJoinGentle();
    StartLeg(context, straightOn ? kTaskOptionHurry : 0);
}

void cGotoTargetInVehicleOnNetwork::MoveWaypointToTarget() {
    sAITarget& waypoint = mSpline.EditWaypoint();
    const AINodeRef a = waypoint.a;
    const AINodeRef b = waypoint.b;
    const uint32_t lane = waypoint.Lane();
    sFixedVector pa{};
    sFixedVector pb{};
    if (!NodePosition(a, pa) || !NodePosition(b, pb)) return;
    // Where the target projects onto the waypoint's link, an entity's a
    // little short of the far end.
    const bool entity = (mTarget->flags & sAITarget::kFlagEntity) != 0;
    const sFixedVector at = mTarget->GetPosition();
    const int64_t dx = int64_t{pb.x} - pa.x;
    const int64_t dy = int64_t{pb.y} - pa.y;
    const int64_t length2 = dx * dx + dy * dy;
    int64_t fraction = 0;
    if (length2 != 0) {
        fraction = ((int64_t{at.x} - pa.x) * dx + (int64_t{at.y} - pa.y) * dy) * kFixedOne / length2;
    }
    fraction = std::clamp<int64_t>(fraction, 0, entity ? kLastEntityFraction : kFixedOne);
    auto along = static_cast<int32_t>(fraction);
    waypoint.SetOnLinkInLaneWithRadius(a, b, along, lane, WaypointRadius());
}

void cGotoTargetInVehicleOnNetwork::StartLeg(sTaskContext& context, uint32_t extraOptions) {
    const uint32_t options = (Options() & ~kTaskOptionPersistent) | extraOptions;
    auto* leg = new cGotoTargetInVehicleStraightLine(&mSpline.Waypoint(), options);
    if (leg == nullptr) return;
    sTaskContext own = context;
    own.task = this;
    SetSubTask(own, leg);
}

void cGotoTargetInVehicleOnNetwork::WriteControl(sProcessContext& record) {
    // Joining, or without a route, the spline is an old plan's.
    if (mState != kStateFollow && mState != kStateFinalApproach && mState != kStateWait) return;
    // The vehicle's drive step looks ahead along the spline and the link of
    // its waypoint.
    record.spline = &mSpline;
    if (mState != kStateWait) record.routeLink = &mSpline.Waypoint();
    sIndicatorRequest request;
    mSpline.UpdateIndicators(request);
    if (request.set == 0) return;
    // The spline's first flag marks a clockwise turn (to the right), its
    // second an anticlockwise one.
    record.indicatorsValid = 1;
    record.indicatorRight = request.oneWay;
    record.indicatorLeft = request.otherWay;
}

int32_t cGotoTargetInVehicleOnNetwork::ChooseNextNode(AINodeRef current, AINodeRef previous, uint8_t& lane,
                                                      int32_t& /*flag*/) {
    if (mTarget == nullptr || !mTarget->IsValid()) {
        return static_cast<int32_t>(ContinueOnRoad(current, previous, lane));
    }
    const bool first = mInDetourSearch == 0;
    return static_cast<int32_t>(ChooseToward(current, previous, lane, mTarget->GetPosition(), first, first));
}

AINodeRef cGotoTargetInVehicleOnNetwork::ChooseToward(AINodeRef current, AINodeRef previous, uint32_t lane,
                                                      sFixedVector goal, bool detourAllowed, bool midpointAllowed) {
    sFixedVector from{};
    if (!NodePosition(previous, from) && !NodePosition(current, from)) return kNoNodeRef;
    bool detour = !midpointAllowed;
    if (detourAllowed) {
        const int32_t ring = ChooseRingWaypoint(from, goal);
        if (ring != kNoRingWaypoint) {
            goal = RingPosition(ring);
            detour = true;
        }
    }

    AINodeRef entry = kNoNodeRef;
    AINodeRef exit = kNoNodeRef;
    if (FindLinkNear(goal, entry, exit)) {
        if (NodeRefsEqual(previous, entry) && NodeRefsEqual(current, exit)) {
            // On a detour (the ring's or the midpoint's) this is only a
            // link on the way, not the target's.
            if (!detour) mState = kStateFinalApproach;
            return ContinueOnRoad(current, previous, lane);
        }
        // Heading for the link's entry end already: onto the link, towards
        // its goal end. (Turning back to previous would only bring the
        // spline here again, round and round.)
        if (NodeRefsEqual(current, entry)) return exit;
        const AINodeRef next = FindRoute(current, entry);
        if (next != kNoNodeRef) return next;
    }

    if (midpointAllowed) {
        // The search gave up: half way to the goal might be in reach.
        const AINodeRef base = IsUsableNode(previous) ? previous : current;
        sFixedVector at{};
        if (NodePosition(base, at) && Distance2DSquared(at, goal) > kMidpointFrom * kMidpointFrom) {
            const sFixedVector midpoint{static_cast<int32_t>((int64_t{at.x} + goal.x) / 2),
                                        static_cast<int32_t>((int64_t{at.y} + goal.y) / 2),
                                        static_cast<int32_t>((int64_t{at.z} + goal.z) / 2)};
            mInDetourSearch = 1;
            const AINodeRef next = ChooseToward(current, previous, lane, midpoint, false, false);
            mInDetourSearch = 0;
            if (IsUsableNode(next)) return next;
        }
        mState = kStateNoRoute;
    }
    return kNoNodeRef;
}

AINodeRef cGotoTargetInVehicleOnNetwork::ContinueOnRoad(AINodeRef current, AINodeRef previous, uint32_t lane) const {
    sAITarget on;
    int32_t start = 0;
    on.SetOnLinkInLane(previous, current, start, lane);
    sLinkInfo info{1, 0, 0, 0, 0, 0, 0};
    on.GetLinkInfo(info);
    // The GPS's road rules let the continuation take any link, restricted
    // ones too, as the link searches do.
    const uint32_t anything = (Options() & kOptionGpsRules) != 0 ? cAISpline::kChooseAnything : 0;
    return RoadNextNode(previous, current, lane, info, ChooseFlags() | anything);
}

int32_t cGotoTargetInVehicleOnNetwork::ChooseRingWaypoint(const sFixedVector& from, const sFixedVector& goal) {
    const int64_t fromGoal = Distance2DSquared(from, goal);
    if (fromGoal <= kRingFrom * kRingFrom) return kNoRingWaypoint;
    const int64_t reach = kRingReach * kRingReach;
    int32_t t = kNoRingWaypoint;
    int32_t s = kNoRingWaypoint;
    int64_t bestT = reach;
    int64_t bestS = reach;
    for (int32_t i = 0; i < kRingSize; ++i) {
        const sFixedVector w = RingPosition(i);
        const int64_t toGoal = Distance2DSquared(w, goal);
        if (toGoal < bestT) {
            bestT = toGoal;
            t = i;
        }
        const int64_t toFrom = Distance2DSquared(w, from);
        if (toGoal < fromGoal && toFrom < bestS) {
            bestS = toFrom;
            s = i;
        }
    }
    // A target with no waypoint within reach has no side of the ring to
    // head for either.
    if (s == kNoRingWaypoint || t == kNoRingWaypoint || s == t) return kNoRingWaypoint;
    // The non-negative remainder: (1 - 6) taken modulo 7 is 2.
    const int32_t ahead = ((t - s) % kRingSize + kRingSize) % kRingSize;
    return ahead < 3 ? (s + 1) % kRingSize : (s + kRingSize - 1) % kRingSize;
}

bool cGotoTargetInVehicleOnNetwork::FindLinkNear(const sFixedVector& position, AINodeRef& entry,
                                                 AINodeRef& exit) const {
    sRoadQuery query;
    InitRoadQuery(query, sRoadQuery::kVehicleNetwork);
    query.heightFilter = mNodeKind == kNodeKindWater ? sRoadQuery::kWaterOnly : sRoadQuery::kLandOnly;
    // Restricted roads are for the routes that follow the GPS's rules.
    query.allowRestricted = (Options() & kOptionGpsRules) != 0 ? 1 : 0;
    sNearestLink link;
    if (!FindNearestNode(StaticAINodes(), nullptr, position, link, nullptr, nullptr, query, false) &&
        !FindNearestNode(StaticAINodes(), nullptr, position, link, nullptr, nullptr, query, true)) {
        return false;
    }
    entry = link.a;
    exit = link.b;
    sAITarget on;
    int32_t start = 0;
    on.SetOnLink(link.a, link.b, start);
    sLinkInfo info{};
    sFixedVector pa{};
    sFixedVector pb{};
    if (!on.GetLinkInfo(info) || !NodePosition(link.a, pa) || !NodePosition(link.b, pb)) return true;
    sFixedVector unit{};
    NormaliseVector2D(unit, {pb.x - pa.x, pb.y - pa.y, 0});
    // The side the position lies on picks the way along the link: less
    // than 1.0 to the left of a -> b is driven from b.
    const int64_t cross =
        (int64_t{unit.x} * (int64_t{position.y} - pa.y) - int64_t{unit.y} * (int64_t{position.x} - pa.x)) >>
        kFixedShift;
    if (cross < kFixedOne) std::swap(entry, exit);
    return true;
}

AINodeRef cGotoTargetInVehicleOnNetwork::FindRoute(AINodeRef start, AINodeRef goal) const {
    const cWorldNodePathControl world;
    const cGPSNodePathControl gps;
    const iAStarPathControl& policy =
        (Options() & kOptionGpsRules) != 0 ? static_cast<const iAStarPathControl&>(gps) : world;
    const bool police = mPoliceDriving != 0;
    AINodeRef next = kNoNodeRef;
    std::array<sSearchRecord, kFirstSearchRecords> first{};
    const eRouteSearch tried = SearchRoute(first, policy, start, goal, police, next);
    if (tried == eRouteSearch::kFound) return next;
    if (tried == eRouteSearch::kNoRoute) return kNoNodeRef;
    std::array<sSearchRecord, kWidenedSearchRecords> widened{};
    return SearchRoute(widened, policy, start, goal, police, next) == eRouteSearch::kFound ? next : kNoNodeRef;
}

void cGotoTargetInVehicleOnNetwork::OnCollision(cEntity& other, const sContact& contact, uint8_t& proceed) {
    iAITask::OnCollision(other, contact, proceed);
    if (IsVehicleTypeId(other.GetTypeId()) && UnsignedLengthSquared(contact.force) > static_cast<uint64_t>(kHardHit) * kHardHit) mHitHard = 1;
}

void cGotoTargetInVehicleOnNetwork::Relocate() {
    AITaskPool().FixupPointer(mTarget);
    mSpline.FixupOwnerPointer();
    iAITask::Relocate();
}
