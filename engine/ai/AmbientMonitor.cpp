/*
 * Steps a wrapped task while watching the ped's sensor cone for an enemy worth attacking. Process
 * asks IsLookingThisFrame first, then ReactToEnemy; a reaction closes the step with the task still
 * running, otherwise RunWrappedSubTask steps the sub-task and passes on its end. The attack goes
 * into another slot of the ped, so the wrapped task stays in place below the monitor.
 */
#include "engine/ai/AmbientMonitor.h"

#include "engine/ai/Kill.h"
#include "engine/ai/TaskManager.h"
#include "engine/audio/PedSounds.h"
#include "engine/audio/SoundManager.h"
#include "engine/core/Process.h"
#include "engine/peds/AITarget.h"
#include "engine/peds/Collective.h"
#include "engine/peds/Ped.h"
#include "engine/peds/SensorCone.h"
#include "engine/vehicles/Seats.h"
#include "engine/vehicles/Vehicle.h"

namespace {

// The one police model whose siren the monitor leaves alone.
constexpr int32_t kSilentPoliceModel = 7;

}  // namespace

cAmbientMonitor::cAmbientMonitor(iAITask* wrapped, cPed* owner, uint32_t options) : iAITask(options) {
    // SetSubTask needs a context and no step is running yet, so a bare one names the monitor as
    // both task and root.
    sTaskContext context;
    context.ped = owner;
    context.task = this;
    context.root = this;
    SetSubTask(context, wrapped);
}

bool cAmbientMonitor::IsPoliceVehicleModel(const cVehicle& vehicle) {
    switch (vehicle.GetModelIndex(false)) {
        case 3:
        case 4:
        case 7:
        case 18:
        case 34:
        case 37: return true;
        default: return false;
    }
}

bool cAmbientMonitor::IsLookingThisFrame(const cPed& ped) const {
    if ((Options() & kOptionGroupWatch) == 0) return true;
    cWeakPtrTarget* handle = ped.GetCollective();
    const auto* group = handle != nullptr ? dynamic_cast<const cCollective*>(handle) : nullptr;
    // With the group option a ped without a group does not look, while one whose group has no
    // leader does. Looking stops when the leader's driver is a ped with a vehicle.
    if (group == nullptr) return false;
    const cEntity* leader = group->GetLeader();
    if (leader == nullptr) return true;
    const cEntity* driver = leader->GetDriver();
    const auto* driverPed = driver != nullptr && IsPedTypeId(driver->GetTypeId()) ? static_cast<const cPed*>(driver) : nullptr;
    return driverPed == nullptr || driverPed->GetVehicle() == nullptr;
}

bool cAmbientMonitor::ReactToEnemy(sTaskContext& context, cPed& ped) {
    // A sub-task that may not be interrupted blocks the whole reaction, shout and siren included.
    if (SubTask() == nullptr || !SubTask()->IsInterruptible()) return false;
    cSensorCone& cone = ped.GetSensorCone();
    if (!cone.HasTarget()) return false;
    if (ped.GetVehicle() != nullptr && (ped.PedFlags() & cPed::kFlagDriveByAllowed) != 0) return false;
    // A locked target is the cone's target itself, so the preference for it
    // needs no look-up of its own.
    cEntity* candidate = cone.GetTarget();
    if (candidate == nullptr || !ped.IsHostile(candidate) || !ped.CanFightBack(candidate)) return false;

    auto* vehicle = dynamic_cast<cVehicle*>(context.vehicle);
    if (vehicle != nullptr && IsPoliceVehicleModel(*vehicle) && vehicle->GetModelIndex(false) != kSilentPoliceModel &&
        !vehicle->IsSirenOn()) {
        vehicle->SetSirenOn(true);
    }
    SoundManager().PedSounds().PlayPedSpeech(kEnemySpeech, ped.SoundSlot(), true, kEnemySpeechVolume,
                                             kEnemySpeechDistance);
    // A car is fought through its driver.
    if (auto* car = dynamic_cast<cVehicle*>(candidate)) {
        const cSeats& seats = car->Seats();
        cEntity* driver = seats.GetOccupant(0);
        // Seat 0 must be occupied and not virtual; otherwise the car itself stays the target.
        if (driver != nullptr && seats.IsOccupied(0) && !seats.IsVirtual(0)) candidate = driver;
    }
    sAITarget target;
    target.SetEntity(candidate);
    iAITask* kill = new cKill(target, Options(), kKillFlag);
    // A refused task is still owned here and is deleted. The step counts as a reaction all the
    // same: shout and siren have already happened.
    if (kill != nullptr && !ped.GiveTask(kill, cTaskManager::kSecondarySlot, true)) delete kill;
    return true;
}

void cAmbientMonitor::Process(sTaskContext& context, sTaskResult& result) {
    cPed* ped = context.ped;
    if (ped != nullptr && IsLookingThisFrame(*ped) && ReactToEnemy(context, *ped)) {
        result.finished = 0;
        result.remove = 0;
        return;
    }
    RunWrappedSubTask(*this, context, result);
}

void RunWrappedSubTask(iAITask& wrapper, sTaskContext& context, sTaskResult& result) {
    wrapper.RunSubTask(context, result);
    if (result.finished) {
        // The outcome is read before FinishSubTaskStep gets the same result to work on; any value
        // but 1 ends the wrapper as failed.
        const uint8_t succeeded = result.outcome == 1 ? 1 : 0;
        wrapper.FinishSubTaskStep(context, result);
        result.End(succeeded);
        return;
    }
    wrapper.FinishSubTaskStep(context, result);
    if (wrapper.SubTask() != nullptr) return;
    result.End(0);
}
