// The vehicle commands that give tasks: the drive harnesses for the driver,
// the vehicle's own roaming, stopping, reversing, idling, hovering and
// photographing, and the order to get out. A task that its holder refuses
// (or that cannot be finished building) goes back to the task heap before
// the command returns.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/ai/AggressiveDriving.h"
#include "engine/ai/DirectVehicleControl.h"
#include "engine/ai/ExitCar.h"
#include "engine/ai/GotoTargetInVehicle.h"
#include "engine/ai/GotoTargetInVehicleStraightLine.h"
#include "engine/ai/HeliHover.h"
#include "engine/ai/Idle.h"
#include "engine/ai/PaparazziTask.h"
#include "engine/ai/TargetHarness.h"
#include "engine/ai/TaskManager.h"
#include "engine/ai/WanderRoads.h"
#include "engine/ai/WanderRoadsUnderPhysics.h"
#include "engine/core/Process.h"
#include "engine/peds/Ped.h"
#include "engine/vehicles/Vehicle.h"
#include "script/runtime/VehicleCast.h"
#include "script/runtime/VehicleHandle.h"

namespace {

// A fast exit's control word: the common one without bit 10.
constexpr uint32_t kFastExitOptions = 27;
constexpr uint8_t kPhotosWanted = 1;

// The real ped in seat 0; a virtual driver has no holder to take a task.
cPed* DriverOf(const cVehicle& vehicle) { return dynamic_cast<cPed*>(vehicle.GetDriver()); }

int16_t ToInt16(int32_t value) {
    return static_cast<int16_t>(
        std::clamp<int32_t>(value, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

// The task goes to owner's holder (a vehicle's is its driver's while a real
// driver sits), replacing what waits there; refused, it is deleted.
bool Give(cEntity& owner, iAITask* task, int32_t slot) {
    if (task == nullptr) return false;
    if (cPed::GiveTask(owner, task, slot, true)) return true;
    delete task;
    return false;
}

// Started from the vehicle as it is now: the turns count from its heading,
// the stop brakes against the place where it was told to stop.
iAITask* MakeDirectControl(const cVehicle& vehicle, uint32_t mode, uint32_t frames) {
    const auto reference = static_cast<uint16_t>(-vehicle.GetHeading());
    return new cDirectVehicleControl(mode, frames, kTaskOptionsCommon, reference, vehicle.GetPosition());
}

// The movement task that a drive harness runs towards its target, attached
// as its sub-task. The persistent bit keeps it driving at the target. The
// script's bits are the whole control word: among them are the chase's
// ramming switches, which the common word would turn on for every chase.
// False when the task heap has no room.
bool BuildDriveSubTask(cTargetHarness& harness, uint32_t flags, bool fast, bool road, int32_t speed,
                       int32_t value) {
    const uint32_t control = flags | (fast ? kTaskOptionPersistent : 0u);
    const sAITarget* target = &harness.Target();
    iAITask* task = nullptr;
    if (road) {
        task = new cGotoTargetInVehicle(target, speed, ToInt16(value), control);
    } else if ((target->flags & sAITarget::kFlagEntity) != 0) {
        // A chase the script asked for, not a police pursuit.
        task = new cAggressiveDriving(target, control);
    } else {
        task = new cGotoTargetInVehicleStraightLine(target, control);
    }
    if (task == nullptr) return false;
    harness.AttachSubTask(task);
    return true;
}

struct sDriveArgs {
    bool fast;
    bool road;
    uint32_t flags;
    int32_t speed;
    int32_t value;
};

// A harness of the kind, its targets set by setTargets, given to the
// driver's primary slot.
template <typename tHarness, typename tSetTargets>
bool GiveDriveHarness(cEntity* entity, const sDriveArgs& args, tSetTargets setTargets) {
    cVehicle* vehicle = AsVehicle(entity);
    if (vehicle == nullptr) return false;
    cPed* driver = DriverOf(*vehicle);
    if (driver == nullptr) return false;
    auto* harness = new tHarness;
    if (harness == nullptr) return false;
    setTargets(*harness);
    if (!BuildDriveSubTask(*harness, args.flags, args.fast, args.road, args.speed, args.value)) {
        delete harness;
        return false;
    }
    return Give(*driver, harness, cTaskManager::kPrimarySlot);
}

}  // namespace

// --- driving ---

bool Vehicle::DriveToPosition(const sFixedVector& position, bool fast, bool road, uint32_t flags, int32_t speed,
                              int32_t value) const {
    return GiveDriveHarness<cTargetHarness>(GetEntity(), {fast, road, flags, speed, value},
                                            [&](cTargetHarness& harness) { harness.Target().SetPosition(position); });
}

bool Vehicle::DriveToPositionAtHeight(const sFixedVector& point, int32_t height, bool fast, bool road, uint32_t flags,
                                      int32_t speed, int32_t value) const {
    return GiveDriveHarness<cTargetHarness>(
        GetEntity(), {fast, road, flags, speed, value},
        [&](cTargetHarness& harness) { harness.Target().SetPosition(point.x, point.y, height); });
}

bool Vehicle::DriveToPositionRadius(const sFixedVector& position, int32_t radius, bool fast, bool road,
                                    uint32_t flags, int32_t speed, int32_t value) const {
    // A point target keeps its range where its height would be.
    return GiveDriveHarness<cTargetHarness>(
        GetEntity(), {fast, road, flags, speed, value},
        [&](cTargetHarness& harness) { harness.Target().SetPosition2DWithRadius(position.x, position.y, radius); });
}

bool Vehicle::DriveToEntity(const Entity& target, bool fast, bool road, uint32_t flags, int32_t speed,
                            int32_t value) const {
    if (!target.IsValid()) return false;
    return GiveDriveHarness<cTargetHarness>(
        GetEntity(), {fast, road, flags, speed, value},
        [&](cTargetHarness& harness) { harness.Target().SetEntity(target.GetEntity()); });
}

bool Vehicle::DriveToEntityOffset(const Entity& target, const sFixedVector& offset, bool fast, bool road,
                                  uint32_t flags, int32_t speed, int32_t value) const {
    if (!target.IsValid()) return false;
    return GiveDriveHarness<cTargetHarness>(GetEntity(), {fast, road, flags, speed, value},
                                            [&](cTargetHarness& harness) {
                                                harness.Target().SetEntityOffset(target.GetEntity(), offset.x,
                                                                                 offset.y, offset.z);
                                            });
}

bool Vehicle::DriveToEntityRange(const Entity& target, int32_t range, bool fast, bool road, uint32_t flags,
                                 int32_t speed, int32_t value) const {
    if (!target.IsValid()) return false;
    return GiveDriveHarness<cTargetHarness>(
        GetEntity(), {fast, road, flags, speed, value},
        [&](cTargetHarness& harness) { harness.Target().SetEntityWithRadius(target.GetEntity(), range); });
}

bool Vehicle::DriveToPositionFacing(const sFixedVector& position, const sFixedVector& facing, bool fast, bool road,
                                    uint32_t flags, int32_t speed, int32_t value) const {
    return GiveDriveHarness<cTwoTargetHarness>(GetEntity(), {fast, road, flags, speed, value},
                                               [&](cTwoTargetHarness& harness) {
                                                   harness.Target().SetPosition(position);
                                                   harness.SecondTarget().SetPosition(facing);
                                               });
}

bool Vehicle::DriveToPositionFacingEntity(const sFixedVector& position, const Entity& facing, bool fast, bool road,
                                          uint32_t flags, int32_t speed, int32_t value) const {
    if (!facing.IsValid()) return false;
    return GiveDriveHarness<cTwoTargetHarness>(GetEntity(), {fast, road, flags, speed, value},
                                               [&](cTwoTargetHarness& harness) {
                                                   harness.Target().SetPosition(position);
                                                   harness.SecondTarget().SetEntity(facing.GetEntity());
                                               });
}

// --- the vehicle's own tasks ---

bool Vehicle::DriveWander(bool physics, uint32_t mode, int32_t speed) const {
    cVehicle* vehicle = AsVehicle(GetEntity());
    if (vehicle == nullptr || !IsDriven()) return false;
    iAITask* task = nullptr;
    if (physics) {
        vehicle->SetAwake(true);
        task = new cWanderRoadsUnderPhysics(vehicle, mode, ToInt16(speed));
    } else {
        task = new cWanderRoads(vehicle, kTaskOptionsCommon);
    }
    return Give(*vehicle, task, cTaskManager::kPrimarySlot);
}

bool Vehicle::FleeFromEntity(const Entity& target, uint32_t flags) const {
    cVehicle* vehicle = AsVehicle(GetEntity());
    if (vehicle == nullptr || !target.IsValid()) return false;
    cPed* driver = DriverOf(*vehicle);
    if (driver == nullptr) return false;
    auto* harness = new cTargetHarness;
    if (harness == nullptr) return false;
    harness->Target().SetEntity(target.GetEntity());
    // Fleeing drives under physics.
    vehicle->SetAwake(true);
    auto* flee = new cWanderRoadsUnderPhysics(driver, flags | kTaskOptionPersistent, &harness->Target());
    if (flee == nullptr) {
        delete harness;
        return false;
    }
    harness->AttachSubTask(flee);
    return Give(*driver, harness, cTaskManager::kPrimarySlot);
}

bool Vehicle::BringToStop(bool release) const {
    cVehicle* vehicle = AsVehicle(GetEntity());
    if (vehicle == nullptr) return false;
    if (release) {
        vehicle->StopMoving();
        return IsDriven() && Give(*vehicle, new cIdle, cTaskManager::kPrimarySlot);
    }
    if (!IsDriven()) return false;
    // A helicopter has nothing to brake against: it holds where it is.
    iAITask* task = vehicle->GetTypeId() == cVehicle::kHeliTypeId
                        ? static_cast<iAITask*>(new cIdle)
                        : MakeDirectControl(*vehicle, cDirectVehicleControl::kModeStop, 0);
    return Give(*vehicle, task, cTaskManager::kPrimarySlot);
}

bool Vehicle::Reverse(uint32_t manoeuvre, uint32_t value) const {
    cVehicle* vehicle = AsVehicle(GetEntity());
    if (vehicle == nullptr || !IsDriven()) return false;
    return Give(*vehicle, MakeDirectControl(*vehicle, manoeuvre, value), cTaskManager::kOverrideSlot);
}

bool Vehicle::SetDriverIdle() const {
    cVehicle* vehicle = AsVehicle(GetEntity());
    if (vehicle == nullptr) return false;
    // The holder the vehicle's tasks go to: its driver's while one sits.
    if (cTaskManager* tasks = vehicle->GetTaskList()) tasks->AbortAll();
    return IsDriven() && Give(*vehicle, new cIdle, cTaskManager::kPrimarySlot);
}

bool Vehicle::RestoreDefaultTask() const {
    cVehicle* vehicle = AsVehicle(GetEntity());
    return vehicle != nullptr && vehicle->GiveDefaultTask(true, true);
}

bool Vehicle::Hover(int32_t height, int32_t degrees) const {
    cVehicle* vehicle = AsVehicle(GetEntity());
    if (vehicle == nullptr || vehicle->GetTypeId() != cVehicle::kHeliTypeId) return false;
    return cHeliHover::GiveTo(*vehicle, height, degrees);
}

bool Vehicle::TakePhotos() const {
    cVehicle* vehicle = AsVehicle(GetEntity());
    if (vehicle == nullptr) return false;
    return Give(*vehicle, new cPaparazziTask(vehicle, kPhotosWanted), cTaskManager::kOverrideSlot);
}

bool Vehicle::OrderOccupantsOut(bool randomDelay, bool fast) const {
    cVehicle* vehicle = AsVehicle(GetEntity());
    if (vehicle == nullptr) return false;
    const cSeats& seats = vehicle->Seats();
    for (int32_t seat = 0; seat < seats.Count(); ++seat) {
        // A virtual seat's ped does not exist to get out.
        if (!seats.IsSeatTaken(seat) || seats.IsVirtual(seat)) continue;
        auto* ped = dynamic_cast<cPed*>(seats.GetAssigned(seat));
        if (ped == nullptr || IsPlayerTypeId(ped->GetTypeId())) continue;
        const uint32_t options = fast ? kFastExitOptions : kTaskOptionsCommon;
        if (!Give(*ped, new cExitCar(vehicle, ped, randomDelay, options, true), cTaskManager::kPrimarySlot)) {
            return false;
        }
    }
    return true;
}
