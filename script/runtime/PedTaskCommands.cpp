// The ped commands that give tasks: each builds its task (or a harness that
// owns the movement target with the task below it) from the task heap and
// hands it to the ped's task holder; what the holder refuses is deleted
// before the command returns.

#include <cstdint>

#include "engine/ai/AIDriveBy.h"
#include "engine/ai/AITask.h"
#include "engine/ai/Animation.h"
#include "engine/ai/AppTask.h"
#include "engine/ai/Crouch.h"
#include "engine/ai/EnforcerWanderRoads.h"
#include "engine/ai/ExitCar.h"
#include "engine/ai/FindCover.h"
#include "engine/ai/FleeOnFoot.h"
#include "engine/ai/GotoTargetOnFootStraightLine.h"
#include "engine/ai/Idle.h"
#include "engine/ai/Kill.h"
#include "engine/ai/LookAround.h"
#include "engine/ai/NewGetInVehicle.h"
#include "engine/ai/OneShotAnimationTask.h"
#include "engine/ai/PaparazziTask.h"
#include "engine/ai/RollOutOfVehicle.h"
#include "engine/ai/TargetHarness.h"
#include "engine/ai/TaskManager.h"
#include "engine/ai/WanderPath.h"
#include "engine/core/SectorGrid.h"
#include "engine/peds/AITarget.h"
#include "engine/peds/Ped.h"
#include "engine/vehicles/Seats.h"
#include "engine/vehicles/Vehicle.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/VehicleHandle.h"

namespace {

constexpr int32_t kPrimaryLayer = cTaskManager::kPrimarySlot;
constexpr int32_t kSecondaryLayer = cTaskManager::kSecondarySlot;
constexpr int32_t kOverrideLayer = cTaskManager::kOverrideSlot;

// Every task a script builds carries it, with the bits the script passes.
constexpr uint32_t kControl = kTaskOptionsCommon;
constexpr uint32_t kFastExitControl = 27;
// GoToEntityOffset's harness keeps only this bit of the script's flags.
constexpr uint32_t kHarnessFlagBit = 1u << 31;
// The cover task's own no-cover switch, which the script's flags must not
// pass on.
constexpr uint32_t kNoCoverBit = 1u << 20;
// Set: LookAround takes the primary layer.
constexpr uint32_t kLookAroundPrimaryBit = 1u << 30;

// The seat arguments that ask the vehicle to choose.
constexpr int32_t kDriverSeatFirst = -1;
constexpr int32_t kAnyFreeSeat = -2;

// 100,000 units.
constexpr int32_t kFleeDistance = 409600000;
constexpr uint8_t kWanderArgument = 1;
constexpr uint8_t kPhotosWanted = 1;
constexpr uint32_t kSpecialIdleKind = 7;
// The dive on foot: action kind 11 at strength 30, keeping the look.
constexpr uint16_t kDiveKind = 11;
constexpr uint8_t kDiveStrength = 30;
constexpr uint8_t kDiveKeepLook = 1;

cPed* PedOf(const Entity& handle) { return dynamic_cast<cPed*>(handle.GetEntity()); }

cVehicle* VehicleOf(const Vehicle& handle) { return dynamic_cast<cVehicle*>(handle.GetEntity()); }

// A null task (the task heap is full) is not given; a refused one is
// deleted with its chain.
bool Give(cPed& ped, iAITask* task, int32_t layer) {
    if (task == nullptr) return false;
    if (cPed::GiveTask(ped, task, layer, true)) return true;
    delete task;
    return false;
}

// A harness with its target set by setTarget and the task makeTask builds
// on the harness's target below it, on the primary layer. Nothing stays
// allocated when either cannot be made.
template <typename SetTarget, typename MakeTask>
bool GiveHarnessed(cPed& ped, uint32_t harnessOptions, SetTarget setTarget, MakeTask makeTask) {
    auto* harness = new cTargetHarness(harnessOptions);
    if (harness == nullptr) return false;
    setTarget(harness->Target());
    iAITask* task = makeTask(&harness->Target());
    if (task == nullptr) {
        delete harness;
        return false;
    }
    harness->AttachSubTask(task);
    return Give(ped, harness, kPrimaryLayer);
}

bool GiveWalk(cPed& ped, uint32_t harnessOptions, uint32_t flags, auto setTarget) {
    return GiveHarnessed(ped, harnessOptions, setTarget, [flags](const sAITarget* target) -> iAITask* {
        return new cGotoTargetOnFootStraightLine(target, flags | kControl);
    });
}

bool IsSeatIndex(int32_t seat) { return seat >= 0 && seat < cSeats::kSeatCount; }

}  // namespace

// --- vehicles ---

bool Ped::EnterVehicle(const Vehicle& vehicle, int32_t seat, bool force, bool run, int32_t optionA,
                       int32_t optionB) const {
    cPed* ped = PedOf(*this);
    cVehicle* car = VehicleOf(vehicle);
    if (ped == nullptr || car == nullptr) return false;
    if (!IsSeatIndex(seat) && seat != kDriverSeatFirst && seat != kAnyFreeSeat) return false;
    const cSeats& seats = car->Seats();
    if (IsSeatIndex(seat)) {
        if (ped->GetVehicle() == car && seats.GetSeatOf(ped, true) == seat) return true;
    } else {
        // A ped on its way into a seat of this vehicle holds it already: a
        // second task would only start the entry again.
        if (seats.GetSeatOf(ped) != cSeats::kNoSeat) return true;
        seat = car->ChooseSeatFor(*ped, seat == kAnyFreeSeat);
        if (seat == cSeats::kNoSeat) return false;
    }
    const uint32_t control = kControl | (force ? kTaskOptionHurry : 0u) | (run ? kTaskOptionPersistent : 0u);
    return Give(*ped,
                new cNewGetInVehicle(car, ped, seat, static_cast<uint8_t>(optionA), static_cast<uint8_t>(optionB), 0, 0,
                                     control),
                kPrimaryLayer);
}

bool Ped::AttackVehicle(const Vehicle& vehicle, int32_t seat, int32_t option) const {
    cPed* ped = PedOf(*this);
    cVehicle* car = VehicleOf(vehicle);
    if (ped == nullptr || car == nullptr || !IsSeatIndex(seat)) return false;
    return Give(*ped, new cNewGetInVehicle(car, ped, seat, 1, 1, static_cast<uint8_t>(option), 0, kControl),
                kPrimaryLayer);
}

bool Ped::AttackVehicleOfPed(const Ped& other, int32_t option) const {
    const cPed* target = PedOf(other);
    auto* car = target != nullptr ? dynamic_cast<cVehicle*>(target->GetVehicle()) : nullptr;
    if (car == nullptr) return false;
    return AttackVehicle(Vehicle(car), car->Seats().GetSeatOf(target), option);
}

bool Ped::ExitVehicle(bool randomDelay, bool fast, int32_t option) const {
    cPed* ped = PedOf(*this);
    cEntity* vehicle = ped != nullptr ? ped->GetVehicle() : nullptr;
    if (vehicle == nullptr) return false;
    return Give(*ped, new cExitCar(vehicle, ped, randomDelay, fast ? kFastExitControl : kControl, option != 0),
                kPrimaryLayer);
}

bool Ped::SetDriveBy(bool on, bool allowDriver) const {
    cPed* ped = PedOf(*this);
    if (ped == nullptr) return false;
    // The flag stays whatever follows: the ped's default task reads it.
    ped->SetDriveByAllowed(on);
    auto* car = dynamic_cast<cVehicle*>(ped->GetVehicle());
    if (car == nullptr || !on) return false;
    // A reserved driver's seat holds nobody, so the ped cannot be its driver.
    if (car->IsDriver(*ped) && !allowDriver) return false;
    if (ped->GetCollective() != nullptr) return false;
    return Give(*ped, new cAIDriveBy(), kPrimaryLayer);
}

// --- on foot ---

bool Ped::GoToOnFoot(const sFixedVector& position, uint32_t flags) const {
    cPed* ped = PedOf(*this);
    if (ped == nullptr) return false;
    return GiveWalk(*ped, kControl, flags, [&](sAITarget& target) { target.SetPosition(position); });
}

bool Ped::GoToEntity(const Entity& target, uint32_t flags) const {
    cPed* ped = PedOf(*this);
    cEntity* entity = target.GetEntity();
    if (ped == nullptr || entity == nullptr) return false;
    return GiveWalk(*ped, kControl, flags, [&](sAITarget& to) { to.SetEntity(entity); });
}

bool Ped::GoToEntityOffset(const Entity& target, const sFixedVector& offset, uint32_t flags) const {
    cPed* ped = PedOf(*this);
    cEntity* entity = target.GetEntity();
    if (ped == nullptr || entity == nullptr) return false;
    return GiveWalk(*ped, (flags & kHarnessFlagBit) | kControl, flags,
                    [&](sAITarget& to) { to.SetEntityOffset(entity, offset.x, offset.y, offset.z); });
}

bool Ped::KillTarget(const Entity& target, uint32_t flags) const {
    cPed* ped = PedOf(*this);
    cEntity* entity = target.GetEntity();
    if (ped == nullptr || entity == nullptr) return false;
    sAITarget victim;
    victim.SetEntity(entity);
    return Give(*ped, new cKill(victim, flags | kControl), kPrimaryLayer);
}

bool Ped::KillTargetFromPosition(const Entity& target, const sFixedVector& position, uint32_t flags) const {
    cPed* ped = PedOf(*this);
    cEntity* entity = target.GetEntity();
    if (ped == nullptr || entity == nullptr) return false;
    sAITarget victim;
    victim.SetEntity(entity);
    sAITarget walk;
    walk.SetPosition(position);
    return Give(*ped, new cKill(victim, flags | kControl, walk), kPrimaryLayer);
}

bool Ped::FleeFrom(const Entity& threat, uint32_t flags) const {
    cPed* ped = PedOf(*this);
    cEntity* entity = threat.GetEntity();
    if (ped == nullptr || entity == nullptr) return false;
    sAITarget from;
    from.SetEntity(entity);
    return Give(*ped, new cFleeOnFoot(ped, from, flags | kControl, kFleeDistance), kPrimaryLayer);
}

bool Ped::Wander(uint32_t flags) const {
    cPed* ped = PedOf(*this);
    if (ped == nullptr) return false;
    // Both wanderers walk the sector's navigation nodes from the start.
    const sFixedVector& at = ped->GetPosition();
    if (!IsOnSectorGrid(at.x, at.y)) return false;
    const sSector* sector = SectorGrid().Sector(WorldToSector(at.x, at.y));
    if (sector == nullptr || !sector->loaded || !sector->nodeEntries) return false;
    iAITask* task = nullptr;
    if (ped->GetPedType() == cPed::kPoliceType) {
        task = new cEnforcerWanderRoads(ped, flags | kControl, kWanderArgument);
    } else {
        task = new cWanderPath(ped, flags | kControl, kWanderArgument);
    }
    return Give(*ped, task, kPrimaryLayer);
}

bool Ped::TakeCover(const Entity& threat, uint32_t flags, int32_t mode, const Entity& nearEntity) const {
    cPed* ped = PedOf(*this);
    cEntity* entity = threat.GetEntity();
    if (ped == nullptr || entity == nullptr) return false;
    const uint8_t coverMode = mode == 0 || mode == 1 ? static_cast<uint8_t>(mode) : cFindCover::kModeAny;
    cEntity* filter = nearEntity.GetEntity();
    sAITarget from;
    from.SetEntity(entity);
    if (!cFindCover::HasCoverNear(from, *ped, filter, coverMode, true)) return false;
    // The harness owns the threat the cover task hides from.
    return GiveHarnessed(
        *ped, kControl, [&](sAITarget& target) { target = from; },
        [&](const sAITarget* target) -> iAITask* {
            return new cFindCover(target, filter, (flags & ~kNoCoverBit) | kControl, coverMode, 1);
        });
}

bool Ped::TakePhotos() const {
    cPed* ped = PedOf(*this);
    if (ped == nullptr) return false;
    return Give(*ped, new cPaparazziTask(ped, kPhotosWanted), kOverrideLayer);
}

bool Ped::PlayAnimation(int32_t animA, int32_t animB, int32_t count) const {
    cPed* ped = PedOf(*this);
    if (ped == nullptr) return false;
    // The count is the one-shot's hold byte: any count keeps the pose until
    // the animation is stopped.
    auto* animation = new cOneShotAnimationTask(animB, animA, count != 0);
    if (animation == nullptr) return false;
    animation->SetStoppable(true);
    // An app task keeps its screen: the animation plays as its sub-task
    // instead of preempting it from the override layer.
    if (iAppTask* app = GetPrimaryAppTask(*ped->GetTaskList())) {
        app->QueueSubTask(animation);
        return true;
    }
    return Give(*ped, animation, kOverrideLayer);
}

bool Ped::SetIdle(uint32_t flags, bool stopNow) const {
    cPed* ped = PedOf(*this);
    if (ped == nullptr) return false;
    if (!Give(*ped, new cIdle(cIdle::sOptions{flags | kControl}), kPrimaryLayer)) return false;
    if (stopNow) ped->ClearSpeedIndex();
    return true;
}

bool Ped::IdleFor(int32_t kind, int32_t frames) const {
    cPed* ped = PedOf(*this);
    if (ped == nullptr) return false;
    return Give(*ped, new cIdle(static_cast<uint32_t>(kind), static_cast<uint32_t>(frames), false), kPrimaryLayer);
}

bool Ped::StandStill(bool special) const {
    cPed* ped = PedOf(*this);
    if (ped == nullptr) return false;
    return Give(*ped, special ? new cIdle(kSpecialIdleKind) : new cIdle(), kPrimaryLayer);
}

bool Ped::CrouchOrStand(bool crouch) const {
    cPed* ped = PedOf(*this);
    if (ped == nullptr) return false;
    const auto heading = static_cast<int16_t>(ped->GetHeading());
    iAITask* task = crouch ? static_cast<iAITask*>(new cCrouch(heading)) : new cIdle(cIdle::sHeading{heading});
    return Give(*ped, task, kPrimaryLayer);
}

bool Ped::Dive(const sFixedVector& direction, uint32_t flags, const Entity& entity) const {
    cPed* ped = PedOf(*this);
    if (ped == nullptr) return false;
    iAITask* task = nullptr;
    if (ped->GetVehicle() != nullptr) {
        task = new cRollOutOfVehicle(direction, flags | kControl, entity.GetEntity(), false);
    } else {
        task = new cAnimation(kDiveKind, ped, direction, kDiveStrength, kDiveKeepLook);
    }
    // The landing is told from here on, so that a script waiting for it
    // right after the dive waits for something that will come.
    if (!Give(*ped, task, kSecondaryLayer)) return false;
    ped->ExpectLanding();
    return true;
}

bool Ped::LookAround(int32_t amount, uint32_t flags, int32_t option) const {
    cPed* ped = PedOf(*this);
    if (ped == nullptr) return false;
    const int32_t layer = (flags & kLookAroundPrimaryBit) != 0 ? kPrimaryLayer : kSecondaryLayer;
    return Give(*ped,
                new cLookAround(ped, static_cast<uint16_t>(amount), flags | kControl, static_cast<uint8_t>(option)),
                layer);
}

// --- the task holder ---

bool Ped::ClearTasks() const {
    cPed* ped = PedOf(*this);
    if (ped == nullptr) return false;
    ped->GetTaskList()->AbortAll();
    return true;
}

bool Ped::AbortTasks() const {
    cPed* ped = PedOf(*this);
    if (ped == nullptr || !ped->IsAlive()) return false;
    ped->GetTaskList()->AbortAll();
    ped->GiveDefaultTask(false, false);
    return true;
}

bool Ped::RestoreDefaultTask() const {
    cPed* ped = PedOf(*this);
    if (ped == nullptr) return false;
    ped->GiveDefaultTask(true, true);
    return true;
}
