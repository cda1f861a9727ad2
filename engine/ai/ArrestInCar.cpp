/*
 * Drives a police vehicle after its target until the target counts as reached, then turns the
 * occupants into officers on foot. Each Process step checks the vehicle, the target and the
 * pursuit level, runs a chase sub-task that is handed mTarget, and tests for arrival. The
 * stand-off radius in mTarget links these parts: it is set before the chase starts and again
 * before the arrival test. With mOrderOut set, arrival only switches the phase; the next step
 * orders the officers out and ends the task.
 */
#include "engine/ai/ArrestInCar.h"

#include <algorithm>

#include "engine/ai/ArrestOnFoot.h"
#include "engine/ai/GotoTargetInVehicle.h"
#include "engine/ai/TaskManager.h"
#include "engine/core/Process.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/peds/PopulationLists.h"
#include "engine/vehicles/Seats.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/vehicles/VehicleInfo.h"
#include "engine/vehicles/VehicleListener.h"
#include "engine/world/ProcessContext.h"
#include "engine/world/SimpleMover.h"

namespace {

// Type ids, both ends included, of the rides that make the pursuer adapt its speed; for a target
// on foot or in another ride speedFactor is left alone.
constexpr int32_t kWheeledFirst = 45;
constexpr int32_t kWheeledLast = 52;
constexpr int32_t kMinFactor = 4096;
constexpr int32_t kMaxFactor = 16384;
// The pursuer's own speed share of the sum: 0.3.
constexpr int64_t kOwnShare = 1228;

int32_t RatedTopSpeed(const cVehicle& vehicle) {
    const sVehicleInfo* info = vehicle.GetInfo();
    return info != nullptr ? info->RatedTopSpeed() * 4096 : 0;
}

}  // namespace

cArrestInCar::cArrestInCar(const sAITarget& target, uint8_t orderOutWhenReached)
    : iAITask(kOptions), mTarget(target), mOrderOut(orderOutWhenReached) {}

// Solves own - d + d * factor = target * k, where d is 0.3 of own and k the level's table factor.
// With both speeds 409600 at level 1, d is 122800 and the target term 679900, so the factor is
// 393100 * 4096 / 122800 = 13111, about 3.2. The same speeds at level 4 give 17758, cut to 16384;
// a much slower target gives a negative value, raised to 4096.
int32_t cArrestInCar::PursuitSpeedFactor(int32_t target, int32_t own, int32_t level) {
    // The level may come from a script-set pretend-cop byte: kept to the table.
    const auto index = static_cast<size_t>(std::clamp(level, 0, static_cast<int32_t>(kPursuitFactors.size()) - 1));
    const int64_t d = int64_t{own} * kOwnShare / 4096;
    // An own speed of 0, which RatedTopSpeed gives for a vehicle without info, would otherwise
    // divide by zero below.
    if (d == 0) return kMinFactor;
    const int64_t factor = (d - own + int64_t{target} * kPursuitFactors[index] / 4096) * 4096 / d;
    return static_cast<int32_t>(std::clamp<int64_t>(factor, kMinFactor, kMaxFactor));
}

void cArrestInCar::SetStandOff(const cEntity& target) {
    const cPed* ped = IsPedTypeId(target.GetTypeId()) ? static_cast<const cPed*>(&target) : nullptr;
    mTarget.SetRadius(ped != nullptr && ped->GetVehicle() != nullptr ? kStandOffInVehicle : kStandOffOnFoot);
}

// Without a ride the radius in mTarget decides, so SetStandOff must have run for the target's
// present state. With one, nearness is not enough: the ride must also be crippled, burning or
// slower than 1.0, or the officers would get out beside a car that drives on.
bool cArrestInCar::IsReached(const cVehicle& vehicle, cEntity& target) {
    const cPed* ped = AsPed(&target);
    const cEntity* ride = ped != nullptr ? ped->GetVehicle() : nullptr;
    if (ride == nullptr) return mTarget.IsReached(vehicle, (Options() & kOptionStrictArrival) != 0);
    if (DistanceSquared(ride->GetPosition(), vehicle.GetPosition()) > kReachSquared) return false;
    const auto* car = dynamic_cast<const cVehicle*>(ride);
    const bool crippled = car != nullptr && car->GetHealth() <= kCrippledHealth;
    return crippled || ride->IsOnFire() || LengthSquared(GetEntityVelocity(*ride)) < kStillSpeedSquared;
}

void cArrestInCar::OrderOfficersOut(cVehicle& vehicle) {
    // Each arrest below is built from mTarget, so the driving radius has to go first.
    mTarget.ClearRadius();
    cSeats& seats = vehicle.Seats();
    for (int32_t seat = 0; seat < seats.Count(); ++seat) {
        if (!seats.IsSeatTaken(seat)) continue;
        cPed* officer = nullptr;
        if (seats.IsVirtual(seat)) {
            const int32_t type = vehicle.GetSeatPedType(seat);
            const int32_t variant = vehicle.GetSeatPedVariant(seat);
            officer = vehicle.CreateOccupant(seat, type, variant);
            // If creation fails, one ambient entity is removed to make room and creation is tried
            // once more; after a second failure the seat is skipped.
            if (officer == nullptr && RemoveOneAmbientEntity()) officer = vehicle.CreateOccupant(seat, type, variant);
        } else {
            officer = AsPed(seats.GetOccupant(seat));
        }
        if (officer == nullptr || IsPlayerTypeId(officer->GetTypeId()) || officer->StaysSeated()) continue;
        auto* arrest = new cArrestOnFoot(mTarget);
        if (arrest != nullptr && !officer->GiveTask(arrest, cTaskManager::kPrimarySlot, true)) delete arrest;
    }
}

void cArrestInCar::Process(sTaskContext& context, sTaskResult& result) {
    sProcessContext* record = result.record;
    if (record != nullptr) {
        record->drivingStyle = (Options() & kOptionStyle4) != 0 ? sProcessContext::kDrivingStyleAggressive
                                                                 : sProcessContext::kDrivingStyleOrdinary;
    }
    result.finished = 0;
    result.remove = 0;
    auto* vehicle = dynamic_cast<cVehicle*>(context.vehicle);
    if (vehicle == nullptr) {
        result.End(0);
        return;
    }
    cEntity* target = mTarget.IsValid() ? mTarget.entity.Get<cEntity>() : nullptr;
    if (target == nullptr || !target->IsAlive()) {
        result.End(1);
        return;
    }
    cPed* ped = AsPed(target);
    if (!mTarget.IsEntityTargetUsable(true, false) || (ped != nullptr && ped->IsInWaterWithoutBoat())) {
        result.End(0);
        return;
    }
    cPlayer* player = ped != nullptr && IsPlayerTypeId(ped->GetTypeId()) ? static_cast<cPlayer*>(ped) : nullptr;
    // For a target that is not a player, the level is looked up with the vehicle's own
    // GetPlayer().
    const int32_t level = vehicle->GetPursuitLevel(player != nullptr ? player : vehicle->GetPlayer());
    if (level == 0 || (player != nullptr && player->IsOutOfPlay())) {
        result.End(1);
        return;
    }

    if (mPhase == kPhaseOrderOut) {
        OrderOfficersOut(*vehicle);
        result.End(0);
        return;
    }

    if (SubTask() == nullptr) {
        SetStandOff(*target);
        if (auto* chase = new cGotoTargetInVehicle(&mTarget, kPursuitOptions)) SetSubTask(context, chase);
        return;
    }

    const auto* ride = ped != nullptr ? dynamic_cast<const cVehicle*>(ped->GetVehicle()) : nullptr;
    if (record != nullptr && ride != nullptr && ride->GetTypeId() >= kWheeledFirst && ride->GetTypeId() <= kWheeledLast) {
        record->speedFactor = PursuitSpeedFactor(RatedTopSpeed(*ride), RatedTopSpeed(*vehicle), level);
        record->speedFactorValid = 1;
    }
    RunSubTask(context, result);
    FinishSubTaskStep(context, result);
    // The end of the chase is not the end of the pursuit, so whatever the sub-task reported is
    // cleared.
    result.finished = 0;
    result.remove = 0;
    if (context.vehicle == nullptr) return;

    // The target may have got in or out of a vehicle during the step, so the radius is set anew
    // before IsReached reads it.
    SetStandOff(*target);
    const bool reached = IsReached(*vehicle, *target);
    if (vehicle->GetModelIndex(false) == kArmouredModel) {
        // Above 150 health this model returns here even when the target is reached, so its
        // officers stay in behind locked seats.
        if (vehicle->GetHealth() > kArmouredHealth) {
            vehicle->Seats().Lock();
            return;
        }
        vehicle->Seats().Unlock();
    }
    if (!reached) return;
    if (mOrderOut != 0) {
        mPhase = kPhaseOrderOut;
        // The chase is dropped now, so the next step goes straight to ordering out.
        DeleteSubTasks();
    } else if (vehicle->Listener() != nullptr) {
        PostVehicleEvent(*vehicle, kVehicleEventArrestAttempt);
    }
}
