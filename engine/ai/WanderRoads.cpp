#include "engine/ai/WanderRoads.h"

#include <algorithm>

#include "engine/ai/GotoTargetInVehicleStraightLine.h"
#include "engine/ai/RejoinNetwork.h"
#include "engine/ai/TargetHarness.h"
#include "engine/ai/TaskRoutines.h"
#include "engine/audio/VehicleSounds.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/ProcessLists.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/NodeChoice.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/peds/SectorNodeBlock.h"
#include "engine/vehicles/Seats.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/ProcessContext.h"

namespace {

constexpr int32_t kCruiseLevel = 2;
constexpr int32_t kImpatientCruiseLevel = 3;
constexpr int32_t kPoliceOfficerType = 10;

// The horn: every 32 frames a step, a honk on steps with bit 2 set.
constexpr uint32_t kHornPeriodMask = 31;
constexpr uint8_t kHornHonkBit = 4;
constexpr uint32_t kHornRestartRange = 10;
constexpr uint8_t kHornRestartBase = 5;
constexpr uint32_t kImpatienceRange = 100;
constexpr uint32_t kImpatienceBelow = 25;
// Entity flag bits 0-1: on screen and not held by a script.
constexpr uint8_t kPresenceLowMask = cEntity::kPresenceScriptOwned | cEntity::kPresenceOnScreen;
constexpr uint8_t kOnScreenOnly = cEntity::kPresenceOnScreen;

constexpr int32_t kWantedStopLevel = 4;
constexpr uint32_t kWantedStopPhaseBelow = 5;
constexpr uint8_t kPhaseMask = 0xF;

constexpr uint8_t kDetailReduced = 2;
constexpr uint8_t kDetailNone = 0;

// The brake: beyond this distance the ordinary step, within the last unit
// a stop at once; between them the deceleration the distance needs, at
// least the ordinary step.
constexpr int32_t kBrakeFarDistance = 409599;
constexpr int32_t kBrakeNearDistance = 4095;
constexpr int32_t kBrakeAtOnce = 409600;
constexpr int64_t kGentleDeceleration = -18522;
constexpr int32_t kDecelerationNumerator = 17;
constexpr int32_t kDecelerationShift = 8;

// An unsignalled junction of three or more links holds a vehicle that has
// come within this distance of the end of its straight piece.
constexpr int64_t kJunctionMarkDistance = 3 * kFixedOne;
constexpr uint32_t kJunctionLinks = 3;

// The rejoin clearance: the other mover must be farther than the
// vehicle's radius plus its speed over one update, plus 5.0.
constexpr uint32_t kMoverListMask = 48;
constexpr int64_t kClearanceMargin = 20480;
constexpr uint16_t kNodeFlagKeepScripted = 1u << 11;

constexpr int32_t kDriveToPlayerStandOff = 0x3000;

// Choice: the physics' obstacle scan holds a resting vehicle for what lies
// within its radius plus its look-ahead, and nothing else gives a kinematic
// wanderer one. It looks a queueing gap ahead, plus half of what the hold's
// hard braking (a quarter of the ordinary braking distance) still runs on,
// so a car stops behind a stationary one and is still held once it stands.
constexpr int32_t kQueueLookAhead = 5 * kFixedOne;
constexpr int32_t kHoldBrakingShare = 8;

// The rejoin's own options; the script wander bit is added.
constexpr uint32_t kRejoinOptions = 7;

// The velocity of speed along a unit direction.
sFixedVector Along(const sFixedVector& direction, int32_t speed) {
    return {static_cast<int32_t>(int64_t{direction.x} * speed >> kFixedShift),
            static_cast<int32_t>(int64_t{direction.y} * speed >> kFixedShift), 0};
}

}  // namespace

void AdoptScriptWander(iAITask& task, const cVehicle& vehicle) {
    if (vehicle.HasWanderHint()) task.SetOption(kTaskOptionScriptWander, true);
}

bool IsRoadPoliceVehicle(const cVehicle& vehicle) {
    return vehicle.IsScriptOwned() || vehicle.GetDriverPedType() == kPoliceOfficerType;
}

cWanderRoads::cWanderRoads(cVehicle* vehicle, AINodeRef from, AINodeRef to, uint8_t lane, uint8_t laneCount,
                           int32_t distance, bool driveToPlayer, uint32_t options)
    : iAITask(options),
      mSpeed(cVehicle::GetCruiseSpeedLevel(kCruiseLevel) * kFixedOne),
      mLastUpdate(FrameCounter()),
      mMode(driveToPlayer ? kModeDriveToPlayer : kModeDrive),
      mDriveToPlayer(driveToPlayer ? 1 : 0),
      mStartDelay(1),
      mFrom(from),
      mTo(to),
      mLane(lane),
      mLaneCount(laneCount),
      mDistance(distance) {
    if (vehicle != nullptr) {
        mPolice = IsRoadPoliceVehicle(*vehicle) ? 1 : 0;
        AdoptScriptWander(*this, *vehicle);
        mScripted = vehicle->HasWanderHint() ? 1 : 0;
    }
    // The distance is along the link; the spline's parameter is a share of
    // it.
    int32_t t = 0;
    const sAINode* a = ResolveNodeRef(from);
    const sAINode* b = ResolveNodeRef(to);
    if (a != nullptr && b != nullptr) {
        const sFixedVector pa = GetNodePosition2D(*a);
        const sFixedVector pb = GetNodePosition2D(*b);
        const int64_t dx = int64_t{pb.x} - pa.x;
        const int64_t dy = int64_t{pb.y} - pa.y;
        const auto length = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(dx * dx + dy * dy)));
        if (length > 0) t = static_cast<int32_t>(std::clamp<int64_t>(int64_t{distance} * kFixedOne / length, 0, kFixedOne));
    }
    StartSpline(from, to, t, lane, laneCount);
    if (vehicle == nullptr) return;
    sFixedVector point{};
    sFixedVector direction{};
    mSpline.GetPositionAndTangent(point, direction);
    mHeading = HeadingOf(direction);
    vehicle->SetHeading(mHeading);
    // Choice: the spline gives x and y; the vehicle keeps the height it was
    // placed at, on the road (or the water) below.
    vehicle->SetPosition({point.x, point.y, vehicle->GetPosition().z});
    vehicle->SetVelocity(Along(direction, mSpeed));
    vehicle->SetEngineRunning(true);
}

cWanderRoads::cWanderRoads(cVehicle* vehicle, uint32_t options) : iAITask(options), mLastUpdate(FrameCounter()) {
    if (vehicle == nullptr) return;
    mHeading = static_cast<int16_t>(vehicle->GetHeading());
    mPolice = IsRoadPoliceVehicle(*vehicle) ? 1 : 0;
    AdoptScriptWander(*this, *vehicle);
    mScripted = vehicle->HasWanderHint() ? 1 : 0;
}

void cWanderRoads::ContinueOn(const cAISpline& spline, int32_t speed) {
    mSpline = spline;
    mSpline.SetOwner(mPolice != 0 ? this : nullptr);
    mSpeed = speed;
    mStartDelay = 0;
    mMode = kModeDrive;
    mLastUpdate = FrameCounter();
    mDeadEnd = 0;
    NoteDeadEnd();
}

void cWanderRoads::StartSpline(AINodeRef from, AINodeRef to, int32_t t, uint32_t lane, uint32_t laneCount) {
    mDeadEnd = 0;
    // Only in police mode the spline asks this task for the next node; the
    // others take the network's own continuation.
    mSpline.Start(from, to, mPolice != 0 ? this : nullptr, t, lane, laneCount, ChooseFlags(), sAITarget::kNoJitter);
    NoteDeadEnd();
}

uint32_t cWanderRoads::ChooseFlags() const {
    // Police and script-held vehicles take switched-off roads too.
    return mPolice != 0 ? cAISpline::kChooseSwitchedOff : 0;
}

void cWanderRoads::NoteDeadEnd() {
    // The network's continuation turns back where it found nothing else:
    // the link after the current piece leads back along it.
    if (!mSpline.IsStraightPiece()) return;
    const sAITarget& along = mSpline.Target(2);
    const sAITarget& after = mSpline.Target(3);
    if (NodeRefsEqual(after.a, along.b) && NodeRefsEqual(after.b, along.a) && GetLinkCount(along.b) <= 1) mDeadEnd = 1;
}

int32_t ChooseRoadContinuation(AINodeRef current, AINodeRef previous, uint8_t& lane, int32_t flag, bool& deadEnd) {
    sLinkInfo link{1, 0, 0, 0, 0, 0, 0};
    GetNodeLinkInfo(previous, link);
    const AINodeRef next = RoadNextNode(previous, current, lane, link, static_cast<uint32_t>(flag));
    if (next == kNoNodeRef) {
        deadEnd = true;
        return static_cast<int32_t>(current);
    }
    return static_cast<int32_t>(next);
}

int32_t cWanderRoads::ChooseNextNode(AINodeRef current, AINodeRef previous, uint8_t& lane, int32_t& flag) {
    bool deadEnd = false;
    const int32_t next = ChooseRoadContinuation(current, previous, lane, flag, deadEnd);
    if (deadEnd) mDeadEnd = 1;
    return next;
}

const sAITarget* cWanderRoads::GetMoveTarget() const {
    const sAITarget& target = mSpline.Target(2);
    return target.IsValid() ? &target : nullptr;
}

void cWanderRoads::Relocate() {
    iAITask::Relocate();
    mSpline.FixupOwnerPointer();
}

void cWanderRoads::Process(sTaskContext& context, sTaskResult& result) {
    sProcessContext& out = *result.record;
    auto* vehicle = dynamic_cast<cVehicle*>(context.vehicle);
    const uint32_t now = FrameCounter();
    if (mMode == kModeRejoined) mMode = kModeDrive;
    bool endRequest = mMode == kModeEnded || vehicle == nullptr || !vehicle->IsAlive();
    if (vehicle != nullptr && vehicle->IsAlive()) {
        mPolice = IsRoadPoliceVehicle(*vehicle) ? 1 : 0;
        // Woken by a hit or a script: the physics drives now.
        if (vehicle->IsAwake()) endRequest = mMode != kModeRejoin;
        else HornStep(*vehicle, endRequest);
    }
    AimFromVehicle(context, result);

    if (SubTask() != nullptr) {
        sTaskContext own = ContextFor(context, *this);
        own.task = this;
        if (endRequest) own.abort = 1;
        RunSubTask(own, result);
        if (result.finished != 0 && !endRequest) {
            if (mMode == kModeDriveToPlayer) {
                mMode = kModeRejoin;
            } else if (mMode == kModeDrive) {
                out.driveState[0] = 1;
                out.driveState[1] = 1;
                if (result.outcome == 0) mMode = kModeRejoin;
            } else if (mMode == kModeRejoin) {
                FinishRejoin(*vehicle, result.outcome != 0);
            }
        }
        FinishSubTaskStep(own, result);
        result.finished = 0;
        if (!endRequest && out.detailRequest == 0) DetailRequest(*vehicle, out);
        mLastUpdate = now;
        return;
    }

    out.pedFlagRequest = 0;
    if (endRequest) {
        result.End(0);
        return;
    }
    switch (mMode) {
        case kModeDriveToPlayer: {
            cTargetHarness* harness = NewStraightDrive(Options());
            if (harness == nullptr) break;
            harness->Target().SetEntityWithRadius(vehicle->GetPlayer(), kDriveToPlayerStandOff);
            sTaskContext own = context;
            own.task = this;
            SetSubTask(own, harness);
            break;
        }
        case kModeDrive: DriveStep(context, *vehicle, out, now); break;
        case kModeRejoin: StartRejoin(context, *vehicle); break;
        default: break;
    }
    if (out.detailRequest == 0) DetailRequest(*vehicle, out);
    mLastUpdate = now;
    if (mScripted == 0 && vehicle->HasWanderHint()) vehicle->TakeWanderHint();
}

void cWanderRoads::HornStep(cVehicle& vehicle, bool& endRequest) {
    const uint32_t interval = 1u << vehicle.UpdateShift();
    if (((FrameCounter() + vehicle.UpdatePhase()) & kHornPeriodMask) >= interval) return;
    if (mHornCountdown == 0) return;
    if ((mHornCountdown & kHornHonkBit) != 0) HonkHorn(vehicle.SoundSlot());
    if (--mHornCountdown != 0) return;
    // Held up too long: an on-screen vehicle may lose patience and push
    // through under physics.
    if (Random16A(kImpatienceRange) < kImpatienceBelow && (vehicle.PresenceFlags() & kPresenceLowMask) == kOnScreenOnly) {
        vehicle.SetAwake(true);
        vehicle.SetCruiseSpeed(cVehicle::GetCruiseSpeedLevel(kImpatientCruiseLevel));
        endRequest = true;
    }
    mHornCountdown = static_cast<uint8_t>(Random16A(kHornRestartRange) + kHornRestartBase);
}

void cWanderRoads::DriveStep(sTaskContext& context, cVehicle& vehicle, sProcessContext& out, uint32_t now) {
    sFixedVector direction{0, kFixedOne, 0};
    if (mSpeed != 0) {
        const int64_t frames = static_cast<int64_t>(now - mLastUpdate);
        const auto distance = static_cast<int32_t>(std::min<int64_t>(
            int64_t{mSpeed} * frames * kDistanceNumerator / kFixedOne, INT32_MAX));
        const bool changed = mSpline.AdvanceBy(distance, false, ChooseFlags());
        if (changed) {
            NoteDeadEnd();
            const sAINode* node = ResolveNodeRef(mSpline.Target(1).a);
            if (mScripted != 0 && (node == nullptr || (node->flags & kNodeFlagKeepScripted) == 0)) {
                SetOption(kTaskOptionScriptWander, false);
                mScripted = 0;
            }
        }
        sFixedVector point{};
        mSpline.GetPositionAndTangent(point, direction);
        vehicle.SetHeading(HeadingOf(direction));
        vehicle.SetPosition({point.x, point.y, vehicle.GetPosition().z});
    }
    SpeedControl(context, vehicle, out);
    vehicle.SetLookAheadDistance(kQueueLookAhead + cVehicle::GetBrakingDistance(mSpeed) / kHoldBrakingShare);
    vehicle.SetVelocity(Along(direction, mSpeed));
    out.kinematic = 1;
    out.pedFlagCompanion = 1;
    out.driveState[0] = 1;
    out.driveState[1] = 1;
    // The vehicle's own control step would wake the body for a task that
    // ran; the kinematic drive keeps it asleep.
    out.physicsOff = 1;
    sIndicatorRequest indicators;
    mSpline.UpdateIndicators(indicators);
    if (indicators.set != 0) {
        out.indicatorsValid = 1;
        out.indicatorLeft = indicators.oneWay;
        out.indicatorRight = indicators.otherWay;
    }
    out.kinematicDriver = this;
}

bool cWanderRoads::StopQuery(int32_t& stopDistance, bool& junctionMark) {
    stopDistance = kNoStopDistance;
    junctionMark = false;
    sFixedVector point{};
    int32_t distance = 0;
    const bool stop = mSpline.GetStopPoint(point, distance);
    if (stop) stopDistance = distance;
    // Choice: the junction mark comes from an unsignalled junction of three
    // or more links at the end of the straight piece, once the vehicle is
    // within 3.0 of the piece's end; the hold then stops it for 40 frames
    // before it goes on across.
    if (mSpline.IsStraightPiece()) {
        const AINodeRef junction = mSpline.Target(1).b;
        const sAINode* node = ResolveNodeRef(junction);
        if (node != nullptr && (node->flags & sAINode::kFlagTrafficLight) == 0 && GetLinkCount(junction) >= kJunctionLinks) {
            const int64_t left = int64_t{mSpline.Length()} * (kFixedOne - mSpline.Parameter()) / kFixedOne;
            junctionMark = left <= kJunctionMarkDistance;
        }
    }
    return stop;
}

void cWanderRoads::SpeedControl(const sTaskContext& context, cVehicle& vehicle, sProcessContext& out) {
    const int32_t f = mSpeed;
    int32_t stopDistance = kNoStopDistance;
    bool junctionMark = false;
    bool stopQuery = false;
    if ((Options() & kOptionIgnoreStops) == 0) stopQuery = StopQuery(stopDistance, junctionMark);

    const int32_t frameStep = 1 << vehicle.UpdateShift();
    if (mJunctionCountdown <= frameStep) {
        mJunctionCountdown = junctionMark ? kJunctionHoldFrames : 0;
    } else {
        mJunctionCountdown = static_cast<uint8_t>(mJunctionCountdown - frameStep);
    }
    const int32_t hold = mJunctionCountdown;

    int32_t e = 0;
    bool stopping = false;
    if (mDeadEnd != 0) {
        out.stop = 1;
        stopping = true;
        if (f == 0) {
            out.detailRequest = 1;
            out.moverMode = kDetailReduced;
        }
    } else {
        stopping = hold > kJunctionStopAbove || stopQuery;
        const cPlayer* player = vehicle.GetPlayer();
        if (player != nullptr && player->Wanted().GetEffectiveLevel() >= kWantedStopLevel &&
            (vehicle.PresenceFlags() & cEntity::kPresenceOnScreen) != 0 &&
            (vehicle.UpdatePhase() & kPhaseMask) < kWantedStopPhaseBelow) {
            stopping = true;
        }
        out.stop = stopping ? 1 : 0;
        if (stopping || vehicle.IsWanderHeld()) {
            if (!stopping && mHornCountdown == 0) {
                mHornCountdown = static_cast<uint8_t>(Random16A(kHornRestartRange) + kHornRestartBase);
            }
            if (f == 0) {
                out.detailRequest = 1;
                out.moverMode = kDetailReduced;
            }
        } else {
            e = GetWanderCruiseSpeed(context, mSpline.Target(2));
            mHornCountdown = 0;
        }
    }

    if (e >= f) {
        if (f == 0) {
            if (e == 0) {
                mStartDelay = 0;
                return;
            }
            if (mStartDelay == 0) {
                // A draw of 0 wraps to a long wait of 255 frames.
                mStartDelay = static_cast<uint8_t>(Random16A(10) - 1);
            } else {
                --mStartDelay;
            }
            if (mStartDelay != 0) return;
        }
        mSpeed = std::min(e, f + kSpeedStep);
        return;
    }
    const int32_t braking = vehicle.GetBrakingDistance(f);
    const int32_t h = stopping ? std::min(stopDistance, braking) : braking;
    mSpeed = ApproachSpeed(f, e, h, out);
}

int32_t cWanderRoads::ApproachSpeed(int32_t f, int32_t e, int32_t h, sProcessContext& out) {
    if (e >= f) return std::min(e, f + kSpeedStep);
    out.throttle = -kFixedOne;
    int64_t change = -kSpeedStep;
    if (h > kBrakeFarDistance) {
        change = -kSpeedStep;
    } else if (h <= kBrakeNearDistance) {
        change = -kBrakeAtOnce;
    } else {
        const int64_t o = (int64_t{e} * e - int64_t{f} * f) / h;
        if (o < kGentleDeceleration) change = ((o * kDecelerationNumerator) >> kDecelerationShift) & ~int64_t{1};
    }
    return static_cast<int32_t>(std::max<int64_t>(int64_t{f} + change, e));
}

void cWanderRoads::StartRejoin(sTaskContext& context, cVehicle& vehicle) {
    sTaskContext own = context;
    own.task = this;
    own.ped = SeatedDriver(vehicle);
    own.vehicle = &vehicle;
    auto* rejoin = new cRejoinNetworkInVehicle(&vehicle, kRejoinOptions | (Options() & kTaskOptionScriptWander));
    if (rejoin == nullptr) return;
    SetSubTask(own, rejoin);
    // The rejoin drives the vehicle back under physics.
    vehicle.SetAwake(true);
}

void cWanderRoads::FinishRejoin(cVehicle& vehicle, bool succeeded) {
    if (!succeeded || !RebuildSplineAt(vehicle)) {
        mMode = kModeEnded;
        return;
    }
    sFixedVector point{};
    sFixedVector direction{};
    mSpline.GetPositionAndTangent(point, direction);
    const sFixedVector& at = vehicle.GetPosition();
    // Sound choice: the clearance is a distance, so the squared distance is
    // held against its square.
    const int64_t clearance =
        vehicle.GetRadius() + (int64_t{vehicle.GetSpeed()} << vehicle.UpdateShift()) + kClearanceMargin;
    bool blocked = false;
    cProcessListIterator movers;
    for (cEntity* other = movers.Begin(kMoverListMask); other != nullptr && !blocked; other = movers.Next()) {
        if (other == &vehicle) continue;
        const sFixedVector& there = other->GetPosition();
        const int64_t dx = int64_t{there.x} - point.x;
        const int64_t dy = int64_t{there.y} - point.y;
        const int64_t dz = int64_t{there.z} - at.z;
        blocked = dx * dx + dy * dy + dz * dz < clearance * clearance;
    }
    vehicle.SetSolid(cVehicle::kSolidSimplified);
    if (blocked) {
        mMode = kModeEnded;
        return;
    }
    // The kinematic drive takes the body from here.
    vehicle.SetAwake(false);
    mMode = kModeRejoined;
}

cTargetHarness* NewStraightDrive(uint32_t options) {
    auto* harness = new cTargetHarness(options);
    if (harness == nullptr) return nullptr;
    auto* drive = new cGotoTargetInVehicleStraightLine(&harness->Target(), options);
    if (drive == nullptr) {
        delete harness;
        return nullptr;
    }
    harness->AttachSubTask(drive);
    return harness;
}

cPed* SeatedDriver(cVehicle& vehicle) {
    cSeats& seats = vehicle.Seats();
    if (!seats.IsOccupied(0) || seats.IsVirtual(0)) return nullptr;
    return dynamic_cast<cPed*>(seats.GetOccupant(0));
}

bool cWanderRoads::RebuildSplineAt(cVehicle& vehicle) {
    mDeadEnd = 0;
    if (StartSplineOnRejoinLink(mSpline, vehicle, mPolice != 0 ? this : nullptr, Options()) < 0) return false;
    NoteDeadEnd();
    return true;
}

void cWanderRoads::DetailRequest(const cVehicle& vehicle, sProcessContext& out) const {
    if (mMode != kModeDrive || NodeRefsEqual(mSpline.Target(1).a, mSpline.Target(1).b)) {
        SetDetailRequestForVehicle(vehicle, out);
        return;
    }
    out.detailRequest = 1;
    out.moverMode = kDetailNone;
}
