#include "engine/ai/RejoinNetwork.h"

#include <algorithm>

#include "engine/ai/GotoTargetInVehicleStraightLine.h"
#include "engine/ai/GotoTargetOnFootStraightLine.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/Process.h"
#include "engine/foundation/WeakRef.h"
#include "engine/peds/Player.h"
#include "engine/peds/RoadQuery.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/ProcessContext.h"

bool GoesByWater(const cVehicle& vehicle) {
    // Not the vehicle's own in-water answer: a boat's is false, as that one
    // is for the sinking of cars, and its water bit flickers as the hull
    // rides the swell.
    return IsBoatTypeId(vehicle.GetTypeId()) || vehicle.cEntity::IsInWater();
}

namespace {

// A plan this many frames old or less reuses the cached link.
constexpr uint32_t kCacheFrames = 10;
// The rejoin point's lead along the link: the distance off the road times
// 2813 / 1024 (about 2.75), at most 50.0.
constexpr int64_t kLeadFactor = 2813;
constexpr int64_t kLeadDivisor = 1024;
constexpr int64_t kMaxLead = 204800;
constexpr int32_t kRejoinStandOff = 10240;  // 2.5
// The spline starts in the lane the direction picks: lane 5 of six (the
// far side of a two-way road, driven the other way) or lane 0.
constexpr uint32_t kLaneAgainstLink = 5;
constexpr uint32_t kLaneWithLink = 0;
constexpr uint32_t kStartLaneCount = 6;
constexpr int32_t kPoliceDriverType = 10;

struct sRejoinCache {
    cWeakRef entity;
    uint32_t frame = 0;
    AINodeRef a = kNoNodeRef;
    AINodeRef b = kNoNodeRef;
    int32_t fraction = 0;
};

// Made at start-up, so that it is there (and empty) before any vehicle
// plans.
sRejoinCache gRejoinCache;

sRejoinCache& RejoinCache() { return gRejoinCache; }

// Script-held vehicles and police drivers take switched-off roads too.
bool IsPoliceDriven(const cVehicle& vehicle) {
    return vehicle.IsScriptOwned() || vehicle.GetDriverPedType() == kPoliceDriverType;
}

uint32_t ChooseFlags(const cVehicle& vehicle) { return IsPoliceDriven(vehicle) ? cAISpline::kChooseSwitchedOff : 0; }

// The nearest road (or, in water, water) link: ahead of the vehicle first,
// then anywhere near, then in the wide search.
bool SearchRejoinLink(const cVehicle& vehicle, uint32_t options, sNearestLink& link) {
    sRoadQuery query;
    InitRoadQuery(query, sRoadQuery::kVehicleNetwork);
    query.heightFilter = GoesByWater(vehicle) ? sRoadQuery::kWaterOnly : sRoadQuery::kLandOnly;
    // Restricted roads are for the routes that follow the GPS's rules.
    query.allowRestricted = (options & cRejoinNetworkInVehicle::kOptionGpsRules) != 0 ? 1 : 0;
    cPlayer* player = vehicle.GetPlayer();
    cPlayerRoadContext* context = player != nullptr ? &player->RoadContext() : nullptr;
    const sShortVector forward = vehicle.GetForward();
    const sFixedVector& at = vehicle.GetPosition();
    return FindNearestNode(StaticAINodes(), context, at, link, &forward, nullptr, query, false) ||
           FindNearestNode(StaticAINodes(), context, at, link, nullptr, nullptr, query, false) ||
           FindNearestNode(StaticAINodes(), context, at, link, nullptr, nullptr, query, true);
}

}  // namespace

void ClearRejoinCache() { RejoinCache() = sRejoinCache{}; }

int32_t StartSplineOnRejoinLink(cAISpline& spline, cVehicle& vehicle, iAITask* owner, uint32_t options) {
    sRejoinCache& cache = RejoinCache();
    const uint32_t now = FrameCounter();
    AINodeRef a = kNoNodeRef;
    AINodeRef b = kNoNodeRef;
    int32_t fraction = 0;
    if (cache.entity.Get<cEntity>() == &vehicle && now - cache.frame <= kCacheFrames) {
        a = cache.a;
        b = cache.b;
        fraction = cache.fraction;
    } else {
        sNearestLink link;
        if (!SearchRejoinLink(vehicle, options, link)) return -1;
        a = link.a;
        b = link.b;
        fraction = link.fraction;
    }
    const sAINode* nodeA = ResolveNodeRef(a);
    const sAINode* nodeB = ResolveNodeRef(b);
    if (nodeA == nullptr || nodeB == nullptr) return -1;

    const sFixedVector pa = GetNodePosition(*nodeA);
    const sFixedVector pb = GetNodePosition(*nodeB);
    const sShortVector forward = vehicle.GetForward();
    const int64_t along = (int64_t{pb.x} - pa.x) * forward.x + (int64_t{pb.y} - pa.y) * forward.y +
                          (int64_t{pb.z} - pa.z) * forward.z;
    const uint32_t lane = along < 0 ? kLaneAgainstLink : kLaneWithLink;
    spline.Start(a, b, owner, fraction, lane, kStartLaneCount, ChooseFlags(vehicle), vehicle.UpdatePhase());

    cache.entity.Assign(&vehicle);
    cache.frame = now;
    cache.a = a;
    cache.b = b;
    cache.fraction = fraction;
    return spline.DistanceTo(vehicle);
}

bool PlanRejoinTarget(cVehicle& vehicle, uint32_t options, cAISpline& scratch, sAITarget& target,
                      sProcessContext& record) {
    const int32_t measure = StartSplineOnRejoinLink(scratch, vehicle, nullptr, options);
    if (measure < 0) return false;

    // Whether the vehicle stands on the lanes of the link it joins, before
    // the spline moves on.
    const sAITarget& start = scratch.Target(1);
    sLinkInfo info{};
    sLinkProjection projection{};
    const bool onLink = start.GetLinkInfo(info) &&
                        ProjectOntoLink(start.a, start.b, info, vehicle.GetPosition(), projection) &&
                        projection.fraction >= 0;

    const int64_t lead = std::min(int64_t{measure} * kLeadFactor / kLeadDivisor, kMaxLead);
    scratch.AdvanceBy(static_cast<int32_t>(lead), false, ChooseFlags(vehicle));
    sFixedVector point{};
    sFixedVector tangent{};
    scratch.GetPositionAndTangent(point, tangent);
    if ((options & cRejoinNetworkInVehicle::kOptionAlwaysToLink) != 0 || !onLink) {
        target.SetPosition2DWithRadius(point.x, point.y, kRejoinStandOff);
    } else {
        target.SetPosition(vehicle.GetPosition());
        record.onNetwork = 1;
    }
    return true;
}

cRejoinNetworkInVehicle::cRejoinNetworkInVehicle(cEntity* vehicle, uint32_t options) : iAITask(options) {
    auto* driven = dynamic_cast<cVehicle*>(vehicle);
    cAISpline scratch;
    sProcessContext record(0);
    mFailed = driven == nullptr || !PlanRejoinTarget(*driven, options, scratch, mTarget, record) ? 1 : 0;
}

void cRejoinNetworkInVehicle::Process(sTaskContext& context, sTaskResult& result) {
    if (result.record != nullptr) {
        result.record->trackingMask = (Options() & kOptionAggressiveStyle) ? kTrackingAggressive : kTrackingOrdinary;
    }
    if (mDone != 0) {
        result.End(1);
        return;
    }
    auto* vehicle = dynamic_cast<cVehicle*>(context.vehicle);
    if (vehicle == nullptr) mFailed = 1;

    if (SubTask() != nullptr) {
        sTaskContext own = context;
        own.task = this;
        if (mFailed != 0) own.abort = 1;
        RunSubTask(own, result);
        const bool finished = result.finished != 0;
        FinishSubTaskStep(own, result);
        if (finished && mFailed == 0) {
            if (mTarget.IsReached(*vehicle, (Options() & kOptionStrictArrival) != 0)) {
                mDone = 1;
            } else {
                // Not there yet (the leg was cut short): a fresh point ahead.
                cAISpline scratch;
                sProcessContext scratchRecord(0);
                sProcessContext& record = result.record != nullptr ? *result.record : scratchRecord;
                if (!PlanRejoinTarget(*vehicle, Options(), scratch, mTarget, record)) mFailed = 1;
            }
        }
        result.finished = 0;
        result.remove = 0;
        return;
    }

    if (mFailed != 0) {
        result.End(0);
        return;
    }
    const uint32_t legOptions = (Options() & ~(kTaskOptionHurry | kTaskOptionPersistent)) | kTaskOptionHurry;
    if (iAITask* leg = new cGotoTargetInVehicleStraightLine(&mTarget, legOptions)) {
        sTaskContext own = context;
        own.task = this;
        SetSubTask(own, leg);
    }
    result.finished = 0;
    result.remove = 0;
}

void cRejoinNetworkOnFoot::Process(sTaskContext& context, sTaskResult& result) {
    if (result.record != nullptr) {
        result.record->trackingMask = (Options() & cRejoinNetworkInVehicle::kOptionAggressiveStyle)
                                          ? cRejoinNetworkInVehicle::kTrackingAggressive
                                          : cRejoinNetworkInVehicle::kTrackingOrdinary;
    }
    if (mDone != 0) {
        result.End(1);
        return;
    }
    if (!mTarget.IsValid()) {
        result.End(0);
        return;
    }
    sTaskContext own = context;
    own.task = this;
    if (SubTask() != nullptr) {
        if (result.record != nullptr) result.record->NarrowSpeedBand(1, 1);
        RunSubTask(own, result);
        const bool finished = result.finished != 0;
        FinishSubTaskStep(own, result);
        if (finished) mDone = 1;
        result.finished = 0;
        result.remove = 0;
        return;
    }
    if (iAITask* walk = new cGotoTargetOnFootStraightLine(&mTarget, Options())) SetSubTask(own, walk);
    result.finished = 0;
    result.remove = 0;
}
