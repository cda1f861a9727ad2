#include "engine/ai/GotoTargetInVehicle.h"

#include <cstdlib>

#include "engine/ai/AITaskPool.h"
#include "engine/ai/AggressiveDriving.h"
#include "engine/ai/GotoTargetInVehicleOnNetwork.h"
#include "engine/ai/GotoTargetInVehicleStraightLine.h"
#include "engine/core/Process.h"
#include "engine/peds/AITarget.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/ProcessContext.h"

namespace {

// |cos| of the angle between the two vehicles' forward axes above which
// they count as driving along one line (45 degrees), 4.12.
constexpr int64_t kSameLineCosine = 2896;

// The vehicle the target entity moves with: itself, or the vehicle a
// seated ped is carried in (its outer entity).
const cVehicle* TargetVehicle(const sAITarget& target) {
    if ((target.flags & sAITarget::kFlagEntity) == 0) return nullptr;
    cEntity* entity = target.entity.Get<cEntity>();
    if (entity == nullptr) return nullptr;
    const cEntity* mover = entity->GetControllingEntity();
    if (mover == nullptr || !IsVehicleTypeId(mover->GetTypeId())) return nullptr;
    return dynamic_cast<const cVehicle*>(mover);
}

int64_t ForwardDot(const cEntity& a, const cEntity& b) {
    const sShortVector p = a.GetForward();
    const sShortVector q = b.GetForward();
    return (int64_t{p.x} * q.x + int64_t{p.y} * q.y + int64_t{p.z} * q.z) >> kFixedShift;
}

}  // namespace

void cGotoTargetInVehicle::Process(sTaskContext& context, sTaskResult& result) {
    if (result.record != nullptr) {
        result.record->drivingStyle = (Options() & kOptionAggressiveStyle) ? sProcessContext::kDrivingStyleAggressive
                                                                           : sProcessContext::kDrivingStyleOrdinary;
    }
    auto* vehicle = dynamic_cast<cVehicle*>(context.vehicle);
    if (vehicle == nullptr || !vehicle->IsAlive() || mTarget == nullptr || !mTarget->IsValid()) {
        result.End(0);
        return;
    }
    // The target is the harness's, kept const for everyone else; only its
    // once-a-frame arrival cache changes here.
    auto& target = const_cast<sAITarget&>(*mTarget);
    const bool strict = (Options() & kOptionStrictArrival) != 0;
    if ((Options() & kTaskOptionPersistent) == 0 && target.IsReached(*vehicle, strict)) {
        result.End(1);
        return;
    }

    const bool close = IsCloseForStraightDriving(*vehicle);
    if (SubTask() != nullptr) {
        sTaskContext own = context;
        own.task = this;
        // The wrong kind for the distance now is aborted; an abort from
        // above stays.
        if ((mMode == kModeRoute && close) || (mMode == kModeStraight && !close)) own.abort = 1;
        RunSubTask(own, result);
        FinishSubTaskStep(own, result);
        if (SubTask() != nullptr) return;
    }

    mMode = close ? kModeStraight : kModeRoute;
    StartSubTask(context, *vehicle, close);
    result.finished = 0;
    result.remove = 0;
}

bool cGotoTargetInVehicle::IsCloseForStraightDriving(const cVehicle& vehicle) const {
    // 0 (or less) never drives straight.
    if (mStraightLineDistance <= 0 || mTarget == nullptr) return false;
    int64_t limit = mStraightLineDistance;
    if (const cVehicle* chased = TargetVehicle(*mTarget)) {
        if (std::llabs(ForwardDot(vehicle, *chased)) > kSameLineCosine) limit *= 2;
    }
    if (mMode == kModeStraight) {
        const bool wide = vehicle.IsPretendCop() != 0 || vehicle.GetFlagB(27);
        limit = wide ? limit * 10 : limit * 3 / 2;
    }
    const sFixedVector at = mTarget->GetPosition(&vehicle, vehicle.UpdatePhase());
    return DistanceSquared(vehicle.GetPosition(), at) < limit * limit;
}

bool cGotoTargetInVehicle::StartSubTask(sTaskContext& context, cVehicle& vehicle, bool close) {
    iAITask* task = nullptr;
    if (close && TargetVehicle(*mTarget) != nullptr) {
        // A helicopter chases without holding on at the target.
        const uint32_t hold = vehicle.GetTypeId() == cVehicle::kHeliTypeId ? 0 : kTaskOptionPersistent;
        task = new cAggressiveDriving(mTarget, Options() | hold);
    } else if (close) {
        task = new cGotoTargetInVehicleStraightLine(mTarget, Options());
    } else {
        task = new cGotoTargetInVehicleOnNetwork(&vehicle, mTarget, Options() | kTaskOptionPersistent,
                                                 mWaypointRadiusScale);
    }
    if (task == nullptr) return false;
    sTaskContext own = context;
    own.task = this;
    SetSubTask(own, task);
    return true;
}

void cGotoTargetInVehicle::OnDelete() {
    mMode = kModeNone;
    iAITask::OnDelete();
}

void cGotoTargetInVehicle::Relocate() {
    AITaskPool().FixupPointer(mTarget);
    iAITask::Relocate();
}
