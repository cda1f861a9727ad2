/*
 * Drives a vehicle along the road network with its physics awake, by sending it after a lead point
 * that moves along a spline. When mRejoinNeeded is set, Process runs a rejoin; Rejoin then builds
 * the spline at the vehicle and sets the point, and StartDrive starts a straight-line drive to it.
 * An arrival moves the point on with AdvanceLead before the next drive. Where physics is not
 * needed, HandOver puts the body to sleep and passes the spline on to a kinematic wanderer. A
 * failed sub-task sets mRejoinNeeded, so the next update starts over with a rejoin.
 */
#include "engine/ai/WanderRoadsUnderPhysics.h"

#include <algorithm>

#include "engine/ai/AITaskPool.h"
#include "engine/ai/GotoTargetInVehicleStraightLine.h"
#include "engine/ai/RejoinNetwork.h"
#include "engine/ai/TargetHarness.h"
#include "engine/ai/TaskRoutines.h"
#include "engine/ai/WanderRoads.h"
#include "engine/peds/Ped.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/ProcessContext.h"

namespace {

constexpr uint8_t kTrackingMask = 4;
constexpr uint16_t kNodeFlagKeepScripted = 1u << 11;
constexpr uint8_t kPresenceLowMask = cEntity::kPresenceScriptOwned | cEntity::kPresenceOnScreen;

// Lead distances: below the first speed the short lead, else half the
// speed up to the cap.
constexpr int32_t kHeliSlow = 10240;      // 2.5
constexpr int32_t kHeliShortLead = 5120;  // 1.25
constexpr int32_t kHeliLeadCap = 20480;   // 5.0
constexpr int32_t kRoadSlow = 20480;      // 5.0
constexpr int32_t kRoadShortLead = 10240; // 2.5
constexpr int32_t kRoadLeadCap = 40960;   // 10.0

// Police and script-held vehicles take switched-off roads too.
uint32_t ChooseFlagsOf(bool police) { return police ? cAISpline::kChooseSwitchedOff : 0; }

}  // namespace

cWanderRoadsUnderPhysics::cWanderRoadsUnderPhysics(cEntity* vehicle, uint32_t options, int16_t leadScale)
    : iAITask(options), mLeadScale(leadScale) {
    Init(vehicle);
}

// A non-null destination keeps the vehicle under physics: Process then neither hands it over nor
// sets its cruise speed.
cWanderRoadsUnderPhysics::cWanderRoadsUnderPhysics(cEntity* vehicle, uint32_t options, const sAITarget* destination)
    : iAITask(options), mDestination(destination) {
    Init(vehicle);
}

void cWanderRoadsUnderPhysics::Init(cEntity* entity) {
    auto* vehicle = dynamic_cast<cVehicle*>(entity);
    if (vehicle == nullptr) return;
    AdoptScriptWander(*this, *vehicle);
    mScripted = vehicle->HasWanderHint() ? 1 : 0;
}

// The short leads equal half the threshold speeds, so the lead does not jump there: on the road
// 20480 gives 10240 either way. A speed of 60000 gives 30000, and from 81920 up the cap of 40960
// holds.
int32_t cWanderRoadsUnderPhysics::LeadDistance(int32_t speed, bool helicopter) {
    if (helicopter) return speed < kHeliSlow ? kHeliShortLead : std::min(speed / 2, kHeliLeadCap);
    return speed < kRoadSlow ? kRoadShortLead : std::min(speed / 2, kRoadLeadCap);
}

// Called by the spline when this task is its owner, which Rejoin arranges for police mode only. At
// a dead end the answer is current itself, and mDeadEnd lets Process end the task at the next
// arrival.
int32_t cWanderRoadsUnderPhysics::ChooseNextNode(AINodeRef current, AINodeRef previous, uint8_t& lane, int32_t& flag) {
    bool deadEnd = false;
    const int32_t next = ChooseRoadContinuation(current, previous, lane, flag, deadEnd);
    if (deadEnd) mDeadEnd = 1;
    return next;
}

void cWanderRoadsUnderPhysics::Relocate() {
    // The destination may lie inside a pooled task, so the pointer has to follow when the pool
    // moves its tasks.
    AITaskPool().FixupPointer(mDestination);
    mSpline.FixupOwnerPointer();
    iAITask::Relocate();
}

void cWanderRoadsUnderPhysics::AdvanceLead(int32_t lead) {
    mSpline.AdvanceBy(lead, false, ChooseFlagsOf(mPolice != 0));
    sFixedVector point{};
    sFixedVector direction{};
    mSpline.GetPositionAndTangent(point, direction);
    mLeadPoint = {point.x, point.y, point.z + mSpline.GetHeightOffset()};
}

bool cWanderRoadsUnderPhysics::Rejoin(cVehicle& vehicle, int32_t lead) {
    // Cleared first, because building and advancing the new spline can set it again through
    // ChooseNextNode.
    mDeadEnd = 0;
    if (StartSplineOnRejoinLink(mSpline, vehicle, mPolice != 0 ? this : nullptr, Options()) < 0) return false;
    AdvanceLead(lead);
    return true;
}

void cWanderRoadsUnderPhysics::Process(sTaskContext& context, sTaskResult& result) {
    sProcessContext& out = *result.record;
    out.trackingMask = kTrackingMask;
    auto* vehicle = dynamic_cast<cVehicle*>(context.vehicle);
    if (vehicle == nullptr || !vehicle->IsAlive()) {
        result.End(0);
        return;
    }
    if (mDestination != nullptr) out.hasTarget = 1;
    // Refreshed before any spline work below, since it decides both the spline's owner and whether
    // switched-off roads may be chosen.
    mPolice = IsRoadPoliceVehicle(*vehicle) ? 1 : 0;

    const bool helicopter = vehicle->GetTypeId() == cVehicle::kHeliTypeId;
    const int32_t lead = static_cast<int32_t>(
        int64_t{LeadDistance(vehicle->GetSpeed(), helicopter)} * mLeadScale >> kFixedShift);
    if (mRejoinNeeded != 0) {
        mRejoinNeeded = 0;
        StartRejoin(context, *vehicle);
    }
    AimFromVehicle(context, result);

    bool arrived = false;
    if (SubTask() != nullptr) {
        // Noted before the sub-task runs, because its end is judged by this type after
        // FinishSubTaskStep, when it may be gone.
        const bool rejoining = SubTask()->IsType(&cRejoinNetworkInVehicle::kTypeTag);
        if (!rejoining) out.spline = &mSpline;
        sTaskContext own = ContextFor(context, *this);
        own.task = this;
        RunSubTask(own, result);
        const bool finished = result.finished != 0;
        bool failed = finished && result.outcome == 0;
        FinishSubTaskStep(own, result);
        if (!finished) return;
        // A rejoin that succeeded still counts as failed if no spline can be started at the
        // vehicle.
        if (rejoining && !failed && !Rejoin(*vehicle, lead)) failed = true;
        // The straight-line drive ends where it arrives at the point; a
        // finished rejoin has just put the point ahead.
        arrived = !failed && !rejoining;
        if (failed) mRejoinNeeded = 1;
        if (SubTask() != nullptr) return;
        if (failed) return;
    }

    if (arrived) {
        // Only an arrival advances here; after a rejoin this would put the point two leads ahead.
        AdvanceLead(lead);
        const sAINode* node = ResolveNodeRef(mSpline.Target(1).a);
        if (mScripted != 0 && (node == nullptr || (node->flags & kNodeFlagKeepScripted) == 0)) {
            SetOption(kTaskOptionScriptWander, false);
            mScripted = 0;
        }
        if (mDeadEnd != 0) {
            // The record was pointed at this task's own spline above, so that is withdrawn as the
            // task ends.
            out.spline = nullptr;
            result.End(1);
            return;
        }
    }

    const bool straight = mSpline.IsNextJoinGentle();
    // One reason is enough to stay under physics: on screen, script-owned, a sharp join ahead or a
    // destination.
    if ((vehicle->PresenceFlags() & kPresenceLowMask) != 0 || !straight || mDestination != nullptr) {
        StartDrive(context, straight);
    } else {
        HandOver(context, *vehicle, out);
    }

    result.finished = 0;
    if (!vehicle->IsScriptOwned() && mDestination == nullptr && (Options() & kTaskOptionHurry) == 0) {
        // The cruise speed is held in whole units, so the fraction is dropped: 43008 (10.5)
        // becomes 10.
        vehicle->SetCruiseSpeed(static_cast<uint8_t>(GetWanderCruiseSpeed(context, mSpline.Target(2)) / kFixedOne));
    }
    sIndicatorRequest indicators;
    mSpline.UpdateIndicators(indicators);
    if (indicators.set != 0) {
        out.indicatorsValid = 1;
        out.indicatorLeft = indicators.oneWay;
        out.indicatorRight = indicators.otherWay;
    }
    // While mScripted is set the hint stays on the vehicle, where the cWanderRoads constructor can
    // still read it.
    if (mScripted == 0 && vehicle->HasWanderHint()) vehicle->TakeWanderHint();
}

void cWanderRoadsUnderPhysics::StartRejoin(sTaskContext& context, cVehicle& vehicle) {
    sTaskContext own = context;
    own.task = this;
    own.ped = SeatedDriver(vehicle);
    own.vehicle = &vehicle;
    // A reset may leave the last drive behind.
    DeleteSubTasks();
    if (iAITask* rejoin = new cRejoinNetworkInVehicle(&vehicle, Options())) SetSubTask(own, rejoin);
}

void cWanderRoadsUnderPhysics::StartDrive(sTaskContext& context, bool straight) {
    // These changes touch only the drive's copy; the hurry test in Process reads the task's own
    // options.
    uint32_t options = Options() & ~kTaskOptionPersistent;
    if (straight) options |= kTaskOptionHurry;
    cTargetHarness* harness = NewStraightDrive(options);
    if (harness == nullptr) return;
    harness->Target().SetPosition(mLeadPoint);
    sTaskContext own = context;
    own.task = this;
    SetSubTask(own, harness);
}

void cWanderRoadsUnderPhysics::HandOver(sTaskContext& context, cVehicle& vehicle, sProcessContext& out) {
    // Read while the body is still awake, so that ContinueOn gets the speed the physics had.
    const int32_t speed = vehicle.GetSpeed();
    vehicle.SetAwake(false);
    out.kinematicDriver = this;
    iAITask* task = CreateDefaultDrivingTask(vehicle, Options(), false);
    if (task == nullptr) return;
    // The kinematic drive goes on from this spline at the speed the vehicle
    // had; a wrapping routine holds the wanderer below itself.
    if (auto* wander = dynamic_cast<cWanderRoads*>(task)) wander->ContinueOn(mSpline, speed);
    cPed* ped = context.ped != nullptr ? context.ped : SeatedDriver(vehicle);
    cEntity& owner = ped != nullptr ? static_cast<cEntity&>(*ped) : static_cast<cEntity&>(vehicle);
    // The task belongs to its new owner only if it is accepted; a refused one is deleted here.
    if (!cPed::GiveTask(owner, task, cTaskManager::kPrimarySlot, true)) delete task;
}
