/*
 * Runs a police boat's pursuit as a loop of two states. The chase state owns a
 * cGotoTargetInVehicle sub-task; when that succeeds, one attack step raises the fire requests and
 * aims the gun, and the next step starts a new chase. A failed chase, or a target no longer
 * wanted, leads to the finished state and outcome 1, while an unusable target gives outcome 0.
 */
#include "engine/ai/BoatEnforcerWanderRoads.h"

#include "engine/ai/AimTurret.h"
#include "engine/ai/GotoTargetInVehicle.h"
#include "engine/core/Entity.h"
#include "engine/core/Process.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/FixedMatrix.h"
#include "engine/peds/Ped.h"
#include "engine/vehicles/Seats.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/ProcessContext.h"

namespace {

// Null and non-ped targets count as level 0, which Process treats as no longer wanted.
int32_t WantedLevelOf(const cEntity* entity) {
    return entity != nullptr && IsPedTypeId(entity->GetTypeId()) ? static_cast<const cPed*>(entity)->GetWantedLevel()
                                                                  : 0;
}

}  // namespace

cBoatEnforcerWanderRoads::cBoatEnforcerWanderRoads(cEntity* target, uint32_t options) : iAITask(options) {
    mTarget.SetEntityWithRadius(target, kStandOff);
}

cBoatEnforcerWanderRoads::cBoatEnforcerWanderRoads(cEntity* target, cVehicle* boat, AINodeRef nodeA, AINodeRef nodeB,
                                                   int32_t fraction)
    : iAITask(kTaskOptionsCommon) {
    const sAINode* a = ResolveNodeRef(nodeA);
    const sAINode* b = ResolveNodeRef(nodeB);
    if (boat != nullptr && a != nullptr && b != nullptr) {
        const sFixedVector pa = GetNodePosition2D(*a);
        const sFixedVector pb = GetNodePosition2D(*b);
        // Linear interpolation in 4.12, widened to 64 bits so the product cannot overflow: from 0
        // to 40960 (10.0) at fraction 1024 (0.25) gives 40960 * 1024 >> 12 = 10240, or 2.5.
        const sFixedVector at{pa.x + static_cast<int32_t>((int64_t{pb.x} - pa.x) * fraction >> kFixedShift),
                              pa.y + static_cast<int32_t>((int64_t{pb.y} - pa.y) * fraction >> kFixedShift),
                              kSpawnHeight};
        sFixedVector direction{};
        NormaliseVector2D(direction, {pa.x - at.x, pa.y - at.y, 0});
        boat->SetPosition(at);
        boat->SetForward({static_cast<int16_t>(direction.x), static_cast<int16_t>(direction.y), 0});
        boat->Seats().Lock();
    }
    mTarget.SetEntityWithRadius(target, kStandOff);
}

void cBoatEnforcerWanderRoads::Process(sTaskContext& context, sTaskResult& result) {
    auto* boat = dynamic_cast<cVehicle*>(context.vehicle);
    result.finished = 0;
    result.remove = 0;
    if (boat == nullptr || !boat->IsAlive()) {
        result.End(1);
        return;
    }
    if (!mTarget.IsEntityTargetUsable(true, false)) {
        result.End(0);
        return;
    }
    // Set before the switch, so the task ends in this same step, whatever state it was in.
    if (!mTarget.IsValid() || WantedLevelOf(mTarget.entity.Get<cEntity>()) < 1) mState = kStateFinished;

    sProcessContext* record = result.record;
    switch (mState) {
        case kStateFinished: result.End(1); return;
        case kStateChase: {
            if (record != nullptr) record->pursuit = 1;
            if (SubTask() == nullptr) {
                // If the allocation gives null the state stays kStateChase, so the next step tries
                // again.
                if (auto* chase = new cGotoTargetInVehicle(&mTarget, kChaseOptions)) SetSubTask(context, chase);
                break;
            }
            // The chase reports into its own result, so its finish does not end this task.
            sTaskResult step;
            step.record = record;
            RunSubTask(context, step);
            const bool done = step.finished != 0;
            const bool succeeded = done && step.outcome == 1;
            FinishSubTaskStep(context, step);
            if (done) {
                // The chase state creates a sub-task just when none is left, so a finished one
                // must be gone before the loop returns there.
                if (SubTask() != nullptr) DeleteSubTasks();
                mState = succeeded ? kStateAttack : kStateFinished;
            }
            break;
        }
        case kStateAttack: {
            if (record != nullptr) {
                for (uint8_t& request : record->fireRequests) request = 1;
                sFixedMatrix gun{};
                bool found = false;
                boat->GetGunMatrix(gun, found);
                if (found) AimTurret(context, *record, mTarget, true, gun.t);
            }
            // Attack lasts a single step, even when no gun matrix was found or there is no record
            // to write to.
            mState = kStateChase;
            break;
        }
        default: break;
    }
    result.finished = 0;
    result.remove = 0;
}
