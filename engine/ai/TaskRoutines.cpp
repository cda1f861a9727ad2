/*
 * Helpers that the tasks share for choosing a driving task, picking and leaving vehicles, setting
 * wander speed, vaulting and watching the player. They keep no state of their own: a caller passes
 * in the frame's context and result, and progress from frame to frame lives in the calling task's
 * sub-task. The stepwise ones (RunSeatExit, IsLeavingVehicleFirst, RunPatrolCruise) are meant to
 * be called again on later frames; they make a sub-task when there is none and otherwise run the
 * one that is there. Tasks come from a heap that can be full, so a creation that yields null
 * leaves the caller's state as it was, and the step can be tried again.
 */
#include "engine/ai/TaskRoutines.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "engine/ai/Animation.h"
#include "engine/ai/BoatEnforcerWanderRoads.h"
#include "engine/ai/EnforcerWanderRoads.h"
#include "engine/ai/ExitCar.h"
#include "engine/ai/HeliEnforcerWanderRoads.h"
#include "engine/ai/WanderRoads.h"
#include "engine/ai/WanderRoadsUnderPhysics.h"
#include "engine/audio/SoundManager.h"
#include "engine/core/EntityAttachments.h"
#include "engine/core/SectorGrid.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/AINodes.h"
#include "engine/peds/AITarget.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Seats.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/ProcessContext.h"

namespace {

constexpr int32_t kBikeTypeId = 46;
constexpr int32_t kPoliceOfficerType = 10;
// The wander speed: cruise level 2 plus 102 per step of the phase byte's
// low four bits, less 714.
constexpr int32_t kWanderCruiseLevel = 2;
constexpr int32_t kWanderPhaseStep = 102;
constexpr int32_t kWanderSpeedOffset = 714;
constexpr uint32_t kWanderPhaseMask = 0xF;
constexpr int32_t kTwoLanes = 2;
// Bits 6-8 of a road target's flags.
constexpr uint16_t kRoadKindMask = 7u << 6;
constexpr int32_t kPlayerNearRange = 15 * kFixedOne;
constexpr int32_t kAlongsideRange = 2 * kFixedOne;
constexpr uint8_t kVaultStrength = 8;
// The ped's short task sound: one of three samples on its record.
constexpr int32_t kTaskSoundDefinition = 48;
constexpr uint16_t kTaskSoundFirstSample = 117;
constexpr uint32_t kTaskSoundSamples = 3;
constexpr int32_t kTaskSoundVolume = 70;
constexpr int32_t kTaskSoundDistance = 200;
constexpr uint8_t kDetailFull = 1;
constexpr uint8_t kDetailReduced = 2;

// Widened to 64 bits before the squares, since even short ranges overflow 32: 15 units are 61440
// in 4.12, and their square, 3774873600, is already past the signed 32-bit limit. The result
// carries twice the fraction bits, so it is compared with a squared raw range or shifted back
// first.
int64_t SquaredDistance(const sFixedVector& a, const sFixedVector& b) {
    const int64_t dx = int64_t{a.x} - b.x;
    const int64_t dy = int64_t{a.y} - b.y;
    const int64_t dz = int64_t{a.z} - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// The wanderer of a vehicle that is not a police unit.
iAITask* CreateRoadWanderer(cVehicle& vehicle, const sWanderRoute& route, uint32_t physicsOptions) {
    // Only an awake, movable vehicle under full physics takes this branch. The route's nodes, lane
    // and distance are dropped here, and physicsOptions is used in place of route.options.
    if (vehicle.IsAwake() && !vehicle.UsesSimplePhysics() && !vehicle.IsImmovable()) {
        return new cWanderRoadsUnderPhysics(&vehicle, physicsOptions, kFixedOne);
    }
    // A route on one node is no link: the wanderer starts by rejoining.
    if (NodeRefsEqual(route.from, route.to)) return new cWanderRoads(&vehicle, route.options);
    return new cWanderRoads(&vehicle, route.from, route.to, route.lane, route.speedClass, route.distance, false,
                            route.options);
}

// Helicopter and boat patrols are built around the player, a road patrol around its own vehicle.
// Neither the route nor the caller's options reach any of them; they run with the fixed police
// options.
iAITask* CreatePolicePatrol(cVehicle& vehicle) {
    cEntity* player = vehicle.GetPlayer();
    if (vehicle.GetTypeId() == cVehicle::kHeliTypeId) return new cHeliEnforcerWanderRoads(player, kPoliceDrivingOptions);
    if (IsBoatTypeId(vehicle.GetTypeId())) return new cBoatEnforcerWanderRoads(player, kPoliceDrivingOptions);
    // A vehicle without a fixed wanted level orders its officers out when
    // it reaches the offender.
    return new cEnforcerWanderRoads(&vehicle, kPoliceDrivingOptions, vehicle.IsPretendCop() == 0 ? 1 : 0);
}

// forceCivilian wins over the model: an emergency vehicle then gets the plain wanderer, which is
// how RunPatrolCruise obtains a cruise that is not itself a patrol.
iAITask* ChooseDrivingTask(cVehicle& vehicle, const sWanderRoute& route, uint32_t physicsOptions,
                           bool forceCivilian) {
    if (forceCivilian || !vehicle.IsEmergencyModel()) return CreateRoadWanderer(vehicle, route, physicsOptions);
    return CreatePolicePatrol(vehicle);
}

// Whether the road link of a to b is driven both ways: b links back to a.
bool IsTwoWayLink(AINodeRef a, AINodeRef b) {
    const uint32_t count = GetLinkCount(b);
    for (uint32_t link = 0; link < count; ++link) {
        if (NodeRefsEqual(GetLinkedNodeRef(b, link), a)) return true;
    }
    return false;
}

bool IsOwnerOfSeat0Player(const cSeats& seats) {
    const cEntity* assigned = seats.GetAssigned(0);
    return assigned != nullptr && IsPlayerTypeId(assigned->GetTypeId());
}

}  // namespace

// Only the options of the route are filled in, its nodes keep their defaults. The same options
// serve both the rail and the physics wanderer.
iAITask* CreateDefaultDrivingTask(cVehicle& vehicle, uint32_t options, bool forceCivilian) {
    sWanderRoute route;
    route.options = options;
    return ChooseDrivingTask(vehicle, route, options, forceCivilian);
}

// On a route the two wanderers take different options: the one that follows the nodes uses
// route.options, the one under physics kRouteWanderOptions.
iAITask* CreateDefaultDrivingTaskOnRoute(cVehicle& vehicle, const sWanderRoute& route, bool forceCivilian) {
    return ChooseDrivingTask(vehicle, route, kRouteWanderOptions, forceCivilian);
}

// Turns a distance along a link into a fraction from 0 to kFixedOne, measured on the ground plane.
// On a link 40960 long, a distance of 10240 gives a quarter of kFixedOne; 50000 is clamped to
// kFixedOne and a negative distance to 0. An unresolved node or a link of no length gives 0, which
// also keeps the division off zero.
int32_t LinkFractionAt(AINodeRef from, AINodeRef to, int32_t distance) {
    const sAINode* a = ResolveNodeRef(from);
    const sAINode* b = ResolveNodeRef(to);
    if (a == nullptr || b == nullptr) return 0;
    const sFixedVector pa = GetNodePosition2D(*a);
    const sFixedVector pb = GetNodePosition2D(*b);
    const int64_t dx = int64_t{pb.x} - pa.x;
    const int64_t dy = int64_t{pb.y} - pa.y;
    const auto length = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(dx * dx + dy * dy)));
    if (length <= 0) return 0;
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{distance} * kFixedOne / length, 0, kFixedOne));
}

// The tests run in order and the first that fails refuses the vehicle. It only reads state, so a
// search can call it on every candidate and a task can ask again about a vehicle it already chose.
bool IsEnterableVehicle(const sTaskContext& context, const cVehicle* vehicle, const sEnterableFilter& filter) {
    const cPed* ped = context.ped;
    if (vehicle == nullptr || ped == nullptr) return false;
    const int32_t type = vehicle->GetTypeId();
    if (vehicle->IsInWater() && !IsBoatTypeId(type)) return false;
    if (!filter.acceptMarked && vehicle->IsAlarmArmed()) return false;
    // A bike lying on its side is still accepted, as it can be picked up from there; upside down
    // rules out every type.
    if (vehicle->IsUpsideDown() || (type != kBikeTypeId && vehicle->IsOnItsSide())) return false;
    if (filter.driverPedType != sEnterableFilter::kAnyDriverType && vehicle->GetDriverPedType() != filter.driverPedType) {
        return false;
    }
    // Nobody's search takes a car a player sits in, whatever type it asks
    // for.
    if (vehicle->IsPlayersVehicle()) return false;
    if (type == cVehicle::kHeliTypeId) return false;

    const sFixedVector& at = vehicle->GetPosition();
    const sFixedVector& from = ped->GetPosition();
    const int64_t reach = filter.maxDistance;
    if (SquaredDistance(at, from) > reach * reach) return false;
    // The height the search allows is the vehicle's own: twice its half
    // height above the ped.
    if (int64_t{at.z} - from.z > 2 * int64_t{vehicle->GetHalfExtents().z}) return false;

    const uint8_t presence = vehicle->PresenceFlags();
    constexpr uint8_t kLiveMask = cEntity::kPresenceAlive | cEntity::kPresenceEnabled;
    // With acceptScripted, being alive and enabled is enough. Without it the script-owned bit
    // joins the mask but not the expected value, so a vehicle with that bit set fails the
    // comparison, as does one that a script created.
    if (filter.acceptScripted) {
        if ((presence & kLiveMask) != kLiveMask) return false;
    } else if ((presence & (kLiveMask | cEntity::kPresenceScriptOwned)) != kLiveMask || vehicle->IsScriptCreated()) {
        return false;
    }
    if (filter.seatless && (IsBoatTypeId(type) || type == kBikeTypeId || vehicle->HasModelFlag4())) return false;
    if (!filter.models.Has(vehicle->GetModelIndex(false))) return false;

    const cSeats& seats = vehicle->Seats();
    // These seat rules bind only a player. Seat 0 is refused while it is assigned to another
    // player who has not sat down yet, so two players don't go for the same door, and when a real
    // ped sits there who can't be jacked. A virtual driver blocks neither way.
    if (IsPlayerTypeId(ped->GetTypeId()) && seats.IsSeatTaken(0)) {
        const cEntity* assigned = seats.GetAssigned(0);
        if (IsOwnerOfSeat0Player(seats) && assigned != ped && !seats.IsSeated(0) && !seats.IsVirtual(0)) return false;
        if (seats.IsSeated(0) && !seats.IsVirtual(0)) {
            const auto* seated = dynamic_cast<const cPed*>(seats.GetOccupant(0));
            if (seated != nullptr && !seated->IsJackable()) return false;
        }
    }
    return true;
}

// out is both input and result: a distance already in it is the one to beat, so a second search
// with another filter can go on from the first. When nothing nearer is found, out stays untouched,
// and the caller must have initialised it.
void FindNearestEnterableVehicle(const sTaskContext& context, bool freeSeat, sEnterableVehicle& out,
                                 const sEnterableFilter& filter) {
    const cPed* ped = context.ped;
    if (ped == nullptr) return;
    const sFixedVector& from = ped->GetPosition();
    int64_t best = out.squaredDistance < sEnterableVehicle::kNoVehicleFound ? out.squaredDistance
                                                                            : sEnterableVehicle::kNoVehicleFound;
    cSectorEntityIterator entities;
    for (cEntity* entity = entities.Begin(from, kEnterableSearchRadius, 1u << cVehicle::kProcessList);
         entity != nullptr; entity = entities.Next()) {
        auto* vehicle = dynamic_cast<cVehicle*>(entity);
        if (vehicle == nullptr || !IsEnterableVehicle(context, vehicle, filter)) continue;
        // Compared in 4.12 squared units, as the best's start value is.
        const int64_t distance = SquaredDistance(vehicle->GetPosition(), from) >> kFixedShift;
        // On equal distance the vehicle met first stays. The seat choice comes after this test, so
        // it is made only for a vehicle that would win.
        if (distance >= best) continue;
        int32_t seat = 0;
        // A seatless search reports seat 0 and is the only kind that looks at freeSeat; otherwise
        // a vehicle that offers this ped no seat is passed over.
        if (filter.seatless) {
            if (freeSeat && vehicle->Seats().IsSeatTaken(0)) continue;
        } else {
            seat = vehicle->ChooseSeatFor(*ped, false);
            if (seat == cSeats::kNoSeat) continue;
        }
        best = distance;
        out.squaredDistance = distance;
        out.vehicle = vehicle;
        out.seat = seat;
    }
}

// Empties one seat over several calls: the first makes the exit sub-task, later ones run it. True
// means that the seat is empty, the vehicle is gone or the exit has just succeeded; false means
// call again. While a sub-task exists, seat is not looked at.
bool RunSeatExit(sTaskContext& context, sTaskResult& result, int32_t seat) {
    iAITask* task = context.task;
    if (task == nullptr) return false;
    if (task->SubTask() != nullptr) {
        task->RunSubTask(context, result);
        // Read before FinishSubTaskStep, which gets the same result to work on.
        const bool succeeded = result.finished != 0 && result.outcome == 1;
        task->FinishSubTaskStep(context, result);
        return succeeded;
    }
    auto* vehicle = dynamic_cast<cVehicle*>(context.vehicle);
    if (vehicle == nullptr) return true;
    cSeats& seats = vehicle->Seats();
    cPed* occupant = nullptr;
    // A virtual occupant is only a type and a variant on the seat, so a real ped has to be made
    // before there is anyone to walk out.
    if (seats.IsVirtual(seat)) {
        occupant = vehicle->CreateOccupant(seat, vehicle->GetSeatPedType(seat), vehicle->GetSeatPedVariant(seat));
        // The seat is still held by the ped it stands for: not empty yet,
        // so the step runs again rather than report it emptied.
        if (occupant == nullptr) return false;
    } else {
        occupant = dynamic_cast<cPed*>(seats.GetOccupant(seat));
    }
    if (occupant == nullptr) return true;
    // A full task heap leaves the seat as it is: the step runs again.
    auto* exit = new cExitCar(vehicle, occupant, occupant->GetPedType() != kPoliceOfficerType, task->Options(), true);
    if (exit != nullptr) task->SetSubTask(context, exit);
    return false;
}

// True means the ped is still busy getting out and the calling task should do nothing else this
// frame. False means that it is out, or that no seat holds it.
bool IsLeavingVehicleFirst(sTaskContext& context, sTaskResult& result, const cPed& ped) {
    const iAITask* task = context.task;
    // The ped can lose its vehicle before the exit task is done, so a running exit counts too and
    // is played to its end.
    const bool exiting = task != nullptr && dynamic_cast<const cExitCar*>(task->SubTask()) != nullptr;
    if (ped.GetVehicle() == nullptr && !exiting) return false;
    const auto* vehicle = dynamic_cast<const cVehicle*>(ped.GetVehicle());
    const int32_t seat = vehicle != nullptr ? vehicle->Seats().GetSeatOf(&ped) : cSeats::kNoSeat;
    // A vehicle that seats the ped nowhere has no seat to leave.
    const bool hasSubTask = task != nullptr && task->SubTask() != nullptr;
    if (!hasSubTask && (seat < 0 || seat >= cSeats::kSeatCount)) return false;
    const bool out = RunSeatExit(context, result, seat);
    // The end of the exit is not the end of the task that asked for it, so the marks the sub-task
    // left are cleared.
    result.finished = 0;
    result.remove = 0;
    // Even after a successful exit the ped's own vehicle pointer decides, so the caller never goes
    // on while it is set.
    return !out || ped.GetVehicle() != nullptr;
}

// The phase spreads vehicles around the cruise level: phase 0 gives 714 less, phase 7 exactly the
// level (7 * 102 = 714) and phase 15 gives 816 more. Without a vehicle, phase 0 is used.
int32_t GetWanderCruiseSpeed(const sTaskContext& context, const sAITarget& roadTarget) {
    const cEntity* vehicle = context.vehicle;
    const uint32_t phase = vehicle != nullptr ? (vehicle->UpdatePhase() & kWanderPhaseMask) : 0;
    int32_t speed = cVehicle::GetCruiseSpeedLevel(kWanderCruiseLevel) * kFixedOne +
                    kWanderPhaseStep * static_cast<int32_t>(phase) - kWanderSpeedOffset;
    if (!roadTarget.IsValid() || (roadTarget.flags & sAITarget::kFlagOnLink) == 0) return speed;
    sLinkInfo link{};
    if (!roadTarget.GetLinkInfo(link) || link.lanes < kTwoLanes) return speed;
    if (!IsTwoWayLink(roadTarget.a, roadTarget.b)) return speed;
    // Reached only on a link with two or more lanes that is driven both ways. A speed of 10000
    // becomes 25000 when any road kind bit is set, else 20000.
    return (roadTarget.flags & kRoadKindMask) != 0 ? speed * 5 / 2 : speed * 2;
}

// Only asks, changing nothing; StartVault does the work. The probe of the surroundings comes last,
// after the cheap tests of the ped's state.
bool CanVault(const sTaskContext& context, const sTaskResult& result, bool requireNoSubTask) {
    const iAITask* task = context.task;
    const iAITask* sub = task != nullptr ? task->SubTask() : nullptr;
    if (requireNoSubTask && sub != nullptr) return false;
    const cPed* ped = context.ped;
    if (ped == nullptr || result.record == nullptr || result.record->move == 0) return false;
    if (!ped->MayVault() || !ped->IsAlive() || ped->GetVehicle() != nullptr || ped->IsInWater()) return false;
    // Already on its way out of a vault.
    if (const auto* animation = dynamic_cast<const cAnimation*>(sub);
        animation != nullptr && animation->Kind() == kVaultAnimationKind) {
        return false;
    }
    // A hidden ped is not collidable; one held to something is not free.
    if (!ped->IsCollidable() || ped->IsAttached()) return false;
    const cPed::sVaultProbe probe = ped->ProbeVault();
    // Two vaults are possible: over an obstacle, which needs room to land behind it, or off an
    // edge when nothing stands in the way.
    return probe.obstacle ? probe.roomBehind : probe.edge;
}

bool StartVault(sTaskContext& context) {
    iAITask* task = context.task;
    cPed* ped = context.ped;
    if (task == nullptr || ped == nullptr) return false;
    // Probed again, since CanVault hands nothing on and the direction is needed here. Over an
    // obstacle the ped goes against the surface normal, straight at the face; off an edge it goes
    // where it is facing.
    const cPed::sVaultProbe probe = ped->ProbeVault();
    sFixedVector direction{};
    if (probe.obstacle && probe.roomBehind) {
        direction = {-probe.normal.x, -probe.normal.y, -probe.normal.z};
    } else if (!probe.obstacle && probe.edge) {
        const sShortVector forward = ped->GetForward();
        direction = {forward.x, forward.y, forward.z};
    } else {
        return false;
    }
    auto* vault = new cAnimation(kVaultAnimationKind, ped, direction, kVaultStrength, 0);
    if (vault == nullptr) return false;
    const auto sample = static_cast<uint16_t>(kTaskSoundFirstSample + Random64A(kTaskSoundSamples));
    SoundManager().PlayEntitySound(kTaskSoundDefinition, kTaskSoundVolume, ped->SoundSlot(), kTaskSoundDistance,
                                   sample, true, nullptr, false);
    // The old sub-tasks go only once the vault exists, so a failed allocation leaves them running
    // and plays no sound.
    task->DeleteSubTasks();
    task->SetSubTask(context, vault);
    return true;
}

// alongside is written on every path and can be true only when the function returns true. A player
// inside this vehicle or attached to it doesn't count as near.
bool IsPlayerNearVehicle(const iAITask& task, const cVehicle& vehicle, bool& alongside) {
    alongside = false;
    if ((task.Options() & kTaskOptionWatchPlayer) == 0) return false;
    const cPlayer* player = vehicle.GetPlayer();
    if (player == nullptr) return false;
    const sFixedVector& at = vehicle.GetPosition();
    const sFixedVector& from = player->GetPosition();
    const int64_t range = kPlayerNearRange;
    if (SquaredDistance(at, from) > range * range) return false;
    if (player->GetVehicle() == &vehicle) return false;
    if (EntityAttachments().FindPartner(*player) == &vehicle) return false;
    const sShortVector forward = vehicle.GetForward();
    // Projects the offset on the vehicle's forward axis, so only the distance ahead or behind
    // counts: a player 1 unit ahead and 10 to the side is alongside, one 3 units straight ahead is
    // not.
    const int64_t along = (int64_t{from.x - at.x} * forward.x + int64_t{from.y - at.y} * forward.y +
                           int64_t{from.z - at.z} * forward.z) >>
                          kFixedShift;
    alongside = std::llabs(along) < kAlongsideRange;
    return true;
}

void SetDetailRequestForPed(const cPed& ped, sProcessContext& record) {
    record.detailRequest = 1;
    record.moverMode = ped.IsFullySimulated() ? kDetailFull : kDetailReduced;
}

void SetDetailRequestForVehicle(const cVehicle& vehicle, sProcessContext& record) {
    record.detailRequest = 1;
    record.moverMode = vehicle.IsFullySimulated() ? kDetailFull : kDetailReduced;
}

// The virtual seat is tested first, because its driver has to be created before it can be
// returned. Null means an empty seat, a creation that failed or an occupant that is not a ped.
cPed* GetOrCreateDriver(cVehicle& vehicle) {
    cSeats& seats = vehicle.Seats();
    if (seats.IsVirtual(0)) return vehicle.CreateOccupant(0, vehicle.GetSeatPedType(0), vehicle.GetSeatPedVariant(0));
    if (!seats.IsOccupied(0)) return nullptr;
    return dynamic_cast<cPed*>(seats.GetOccupant(0));
}

void RunPatrolCruise(iAITask& task, sTaskContext& context, sTaskResult& result, const sWanderRoute& route) {
    auto* vehicle = dynamic_cast<cVehicle*>(context.vehicle);
    if (vehicle == nullptr) return;
    if (task.SubTask() == nullptr) {
        // Set only when a cruise is about to be made, so a speed changed later holds until the
        // next wanderer.
        vehicle->SetCruiseSpeed(cVehicle::GetCruiseSpeedLevel(kWanderCruiseLevel));
        iAITask* cruise = CreateDefaultDrivingTaskOnRoute(*vehicle, route, true);
        if (cruise == nullptr) return;
        // The sub-task calls work on context.task, which need not be this task. The copy points
        // them at it and leaves the caller's context alone.
        sTaskContext own = context;
        own.task = &task;
        task.SetSubTask(own, cruise);
    }
    sTaskContext own = context;
    own.task = &task;
    task.RunSubTask(own, result);
    // The patrol goes on: a wanderer that ended is made again next frame.
    task.FinishSubTaskStep(own, result);
    result.finished = 0;
    result.remove = 0;
}

// Written both ways on each call, so the option is cleared again once the vehicle's hint is gone.
void SetScriptWanderOption(iAITask& task, const cVehicle& vehicle) {
    task.SetOption(kTaskOptionScriptWander, vehicle.HasWanderHint());
}

bool CanDoWeaponAttack(const iAITask& task, const cPed& ped) {
    return ped.GetWeaponInventory().HasAttackWeapon() && (task.Options() & kTaskOptionNoWeaponAttack) == 0;
}

void AttachOwner(cEntity& entity, cEntity& partner, const sFixedVector& offset, uint8_t mode) {
    entity.AttachTo(partner, offset, mode);
}

void DetachOwner(cEntity& entity) { entity.Detach(); }
