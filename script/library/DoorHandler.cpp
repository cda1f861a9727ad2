#include "script/library/DoorHandler.h"

#include "engine/audio/SoundEffects.h"
#include "script/runtime/Location.h"
#include "script/runtime/PropCreation.h"

namespace {

constexpr int32_t kUnit = 4096;
constexpr int32_t kNearDistance = kUnit;
// The arrival circle when coming out is tighter: the ped starts inside.
constexpr int32_t kLeaveArrivalRadius = kUnit;
constexpr int32_t kEnterArrivalRadius = 2 * kUnit;
constexpr int32_t kStandOffset = 2 * kUnit;
constexpr int32_t kExitOffset = 3 * kUnit;
constexpr int32_t kDoorPlayer = 0;
// The collision mode the door and the walking ped get (1: collisions off,
// so the swinging door and the walker pass through each other), and the
// one the ped gets back once it is through.
constexpr int32_t kWalkCollisionMode = 1;
constexpr int32_t kRestCollisionMode = 0;
constexpr int32_t kDoorSpeed = 2;
constexpr int32_t kOpenFrames = 5;
constexpr int32_t kCloseFrames = 15;
constexpr uint32_t kThroughDoorFlags = 0xC00000;

void PlayDoorSound(int32_t sound) { ScriptPlaySound(sound, 60, 13, false, 0, 63); }

}  // namespace

void cDoorHandler::Create(const sFixedVector& position, int32_t heading) {
    const DynamicProp made = creation::CreateDoor(kDoorPlayer, false, doorSize[0], doorSize[1], doorOption);
    // Assigning an empty handle would keep the earlier door; a door that
    // could not be made leaves the field empty, which ends the walk early.
    if (made.IsValid()) {
        door.Assign(made);
    } else {
        door.Reset();
    }
    door.SetPosition(position, 0, 0);
    door.SetHeading(heading);
    // Every damage proof; the aim's second exemption is no proof and stays
    // clear (not targetable is set on its own below).
    door.SetProofs(true, true, true, true, true, true, true, true, false);
    door.SetTargetable(false);
    door.SetCollisionMode(kWalkCollisionMode);
}

void cDoorHandler::WalkOut(const Entity& walker, const sFixedVector& position, int32_t heading) {
    ped.Assign(walker);
    finished.Clear();
    Create(position, heading);
    StartWalkThrough(kLeave, true);
}

void cDoorHandler::Stop() {
    ClearCallbacks();
    if (door.IsValid() || ped.IsValid()) Finished();
}

void cDoorHandler::StartWalkThrough(int32_t direction, bool snap) {
    if (direction != kEnter && direction != kLeave) return;
    // Without a living ped or a door the walk would never reach the stand
    // point (or would walk to the world origin): end it instead.
    if (!ped.IsValid() || !ped.IsAlive() || !door.IsValid()) {
        FinishNextFrame();
        return;
    }
    sFixedVector stand{};
    Area arrival;
    if (direction == kLeave) {
        stand = door.GetOffsetPosition({0, -kStandOffset, 0});
        exitPoint = door.GetOffsetPosition({0, kExitOffset, 0});
        if (snap) {
            ped.SetPosition(door.GetOffsetPosition({0, -kExitOffset, 0}), 1);
            ped.TurnToFacePoint(exitPoint);
        }
        arrival.SetCentreRadius(stand, kLeaveArrivalRadius);
        ped.GoToOnFoot(stand, 0);
        ped.SetForceWalk(true);
        ped.SetCollisionMode(kWalkCollisionMode);
    } else {
        stand = door.GetOffsetPosition({0, kStandOffset, 0});
        exitPoint = door.GetOffsetPosition({0, -kExitOffset, 0});
        arrival.SetCentreRadius(stand, kEnterArrivalRadius);
        ped.GoToOnFoot(stand, 0);
        ped.SetForceWalk(true);
    }
    if (arrival.ContainsEntity(ped.GetEntity(), kUnit)) {
        DoTurn();
        return;
    }
    ped.OnNearPoint(stand, kNearDistance, MakeCallback(MVK_SCRIPT_FN(cDoorHandler::DoTurn)));
    // A ped killed on its way would otherwise keep the handler waiting for
    // good.
    ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cDoorHandler::Finished)));
}

void cDoorHandler::DoTurn() {
    BeginState(MVK_SCRIPT_FN(cDoorHandler::DoTurn), true);
    ped.SetIdle(0, false);
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cDoorHandler::FinishTurn)));
}

void cDoorHandler::FinishTurn() {
    BeginState(MVK_SCRIPT_FN(cDoorHandler::FinishTurn), true);
    ped.TurnToFacePoint(exitPoint);
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cDoorHandler::OpenDoor)));
}

void cDoorHandler::OpenDoor() {
    BeginState(MVK_SCRIPT_FN(cDoorHandler::OpenDoor), true);
    if (ped.HasAltAnimations()) ped.PauseForDoor();
    door.OpenDoor(false);
    PlayDoorSound(kOpenSound);
    door.SetDoorSpeed(kDoorSpeed);
    WaitFrames(kOpenFrames, MakeCallback(MVK_SCRIPT_FN(cDoorHandler::FinishWalking)));
}

void cDoorHandler::FinishWalking() {
    BeginState(MVK_SCRIPT_FN(cDoorHandler::FinishWalking), false);
    ped.SetCollisionMode(kWalkCollisionMode);
    if (ped.HasAltAnimations()) ped.ClearTasks();
    ped.GoToOnFoot(exitPoint, kThroughDoorFlags);
    ped.SetForceWalk(true);
    const sCallbackHandle close = MakeCallback(MVK_SCRIPT_FN(cDoorHandler::CloseDoor));
    ped.OnNearPoint(exitPoint, kNearDistance, close);
    WaitFrames(kWalkThroughLimit, close);
}

void cDoorHandler::CloseDoor() {
    BeginState(MVK_SCRIPT_FN(cDoorHandler::CloseDoor), true);
    door.CloseDoor(false);
    door.SetDoorSpeed(kDoorSpeed);
    WaitFrames(kCloseFrames, MakeCallback(MVK_SCRIPT_FN(cDoorHandler::FinishClose)));
}

void cDoorHandler::FinishClose() {
    BeginState(MVK_SCRIPT_FN(cDoorHandler::FinishClose), false);
    PlayDoorSound(kCloseSound);
    Finished();
}

void cDoorHandler::Finished() {
    BeginState(MVK_SCRIPT_FN(cDoorHandler::Finished), true);
    if (door.IsValid()) door.Reset();
    if (ped.IsValid()) {
        if (ped.HasAltAnimations()) ped.ClearTasks();
        ped.SetCollisionMode(kRestCollisionMode);
        ped.Reset();
    }
    finished.Fire();
}

void cDoorHandler::BeginState(const sScriptFn<cDoorHandler>& state, bool clear) {
    if (clear) ClearCallbacks();
    EnterState(state.name);
}

void cDoorHandler::FinishNextFrame() {
    // An earlier walk's callbacks must not overtake the end.
    ClearCallbacks();
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cDoorHandler::Finished)));
}
