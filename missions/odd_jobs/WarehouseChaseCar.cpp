/*
 * Runs a spawned car and its two armed crew as a small state machine, from a drive order beside
 * the player to death or dismissal. Create enters StartDriveBy, which gives the order and passes
 * on to CheckForRetreat; that state looks at the car and enters itself again through a 10-frame
 * timer. waiting and deadline carry the unseen countdown from one look to the next. CarDead,
 * BackOff and Recall all let go of blip, crew and car through LetCrewAndCarGo.
 */
#include "missions/odd_jobs/WarehouseChaseCar.h"

#include <array>

#include "engine/core/FrameCounters.h"
#include "engine/peds/RoadQuery.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/SpawnPoints.h"
#include "script/runtime/WorldProbes.h"

namespace warehouseoj {

namespace {

constexpr int32_t kPlayer = 0;
constexpr int32_t kBlipKind = 4;
constexpr int32_t kBlipColour = 5;
constexpr int32_t kBlipShown = 2;

const ScriptPlayer& Player() { return GetScriptPlayer(kPlayer); }

// The player's vehicle when he sits in one, else the player.
Entity ChaseTarget() {
    const Vehicle vehicle = Player().GetVehicle();
    if (vehicle.IsValid()) return vehicle;
    return Player();
}

}  // namespace

void cChaseCar::Create(const ModelRequest& request, const sFixedVector& spawn, int32_t heading,
                       const sFixedVector& offset, const sFixedVector& safehouse) {
    safehousePoint = safehouse;
    // Both points are stored before any state is entered: OnEnterState arms its safehouse event
    // with one, StartDriveBy steers by the other.
    holdOffset = offset;
    // The car holds its own reference on the model while it lives.
    if (model.GetIndex() != request.GetIndex()) {
        model.Release();
        model.Request(request.GetIndex());
    }
    vehicle.Reset();
    vehicle = creation::CreateVehicle(model, kPlayer, 1, 0);
    // Without a car, no crew, blip or state follows.
    if (!vehicle.IsValid()) return;
    vehicle.SetPosition(spawn);
    vehicle.SetHeading(heading);
    vehicle.SetDamagedBy(1);
    vehicle.SetDamagePercent(kDamagePercent);
    const std::array<Ped*, 2> crew{&driver, &gunman};
    // Seat 0 takes the driver and seat 1 the gunman; if one cannot be created, the other is still
    // armed.
    for (size_t seat = 0; seat < crew.size(); ++seat) {
        Ped& member = *crew[seat];
        member.Reset();
        member = creation::CreatePedInVehicle(kCrewModel, vehicle, static_cast<int32_t>(seat), kPlayer, 0);
        if (!member.IsValid()) continue;
        member.GiveWeapon(kCrewWeapon, -1, false);
        member.SetWeaponSkill(5461);
        member.SetAccuracy(70);
        member.SetBurstLength(30);
        member.SetAIFlag(kCrewAIFlag);
        member.SetDriveBy(true, false);
    }
    vehicle.SetDoorsLocked(true);
    blip = CreateMarkerOnEntity(vehicle, kBlipKind, 1);
    ConfigureMarker(blip, kBlipColour, kBlipShown, kFixedOne, 0);
    vehicle.SetDriveSpeed(kDriveValue);
    SetState(MVK_SCRIPT_FN(warehouseoj::cChaseCar::StartDriveBy));
}

void cChaseCar::OnEnterState() {
    if (!vehicle.IsValid()) return;
    if (vehicle.IsAlive()) vehicle.OnDeath(MakeCallback(MVK_SCRIPT_FN(warehouseoj::cChaseCar::SetStateCarDead)));
    vehicle.OnInWater(MakeCallback(MVK_SCRIPT_FN(warehouseoj::cChaseCar::SetStateCarDead)));
    // BackOff is called directly by the event, not entered as a state, and picks the next state
    // itself.
    vehicle.OnNearPoint(safehousePoint, kNearSafehouse, MakeCallback(MVK_SCRIPT_FN(warehouseoj::cChaseCar::BackOff)));
}

// Both callers test the vehicle first. The push follows the car's present facing: 4096 on one axis
// becomes 204800.
void cChaseCar::Launch() const {
    const sShortVector forward = vehicle.GetForwardVector();
    vehicle.SetVelocity({forward.x * kLaunchSpeed, forward.y * kLaunchSpeed, forward.z * kLaunchSpeed});
}

void cChaseCar::StartDriveBy() {
    if (!vehicle.IsValid() || vehicle.IsNearRoadNode()) return;
    vehicle.DriveToEntityOffset(ChaseTarget(), holdOffset, true, true, kChaseStyle, kDriveDistance, kFixedOne);
    Launch();
    SetState(MVK_SCRIPT_FN(warehouseoj::cChaseCar::CheckForRetreat));
}

void cChaseCar::CheckForRetreat() {
    if (!vehicle.IsValid()) return;
    if (vehicle.IsOnFire()) {
        // Drops the death, water and safehouse events, so that nothing but the 60-frame timer
        // decides what comes next. It has to come before WaitFrames, or the new timer could go
        // too.
        ClearCallbacks();
        WaitFrames(kBurnFrames, MakeCallback(MVK_SCRIPT_FN(warehouseoj::cChaseCar::SetStateBlowCar)));
        return;
    }
    CheckRetreat();
    WaitFrames(kCheckFrames, MakeCallback(MVK_SCRIPT_FN(warehouseoj::cChaseCar::SetStateCheckForRetreat)));
}

void cChaseCar::CheckRetreat() {
    if (!vehicle.IsValid()) return;
    // Seen: the countdown starts again from nothing.
    if (vehicle.IsOnScreen()) {
        waiting = 0;
        return;
    }
    const ScriptPlayer& player = Player();
    // Unseen but within 45 units, the countdown is neither started nor reset, so a deadline set
    // earlier keeps running.
    if (player.IsValid() && IsWithinDistance(vehicle.GetPosition(), player.GetPosition(), kNearPlayer)) return;
    if (waiting == 0) {
        deadline = static_cast<int32_t>(FrameCounter()) + kUnseenFrames;
        waiting = 1;
        return;
    }
    now = static_cast<int32_t>(FrameCounter());
    // Strictly later than the deadline: a countdown started at frame 1000 ends at 1120, so a check
    // at 1120 still waits and one at 1130 acts.
    if (now > deadline) {
        // A reposition that could not be made is tried at the next check,
        // the countdown starting again.
        Reposition();
        waiting = 0;
    }
}

bool cChaseCar::Reposition() {
    if (!vehicle.IsValid()) return false;
    // The target is chosen afresh here, so the 30 units are measured from whatever the player sits
    // in now.
    repositionTarget = ChaseTarget().GetOffsetPosition({0, kBehind, 0});
    if (!FindRoadPositionNear(repositionTarget, 0, roadPoint, roadHeading, 0, kPlayer, sRoadQuery::kAnyHeight)) {
        return false;
    }
    // Tested before anything is cleared or moved, so a refusal leaves the car where it was.
    if (IsPointVisible(roadPoint, kVisibleRadius, kPlayer)) return false;
    clearArea.SetCentreRadius(roadPoint, kClearRadius);
    clearArea.Clear(true, false, false, false, false);
    vehicle.SetPosition(roadPoint);
    // Turning comes after the move and before Launch, which reads the forward vector; launched
    // earlier, the car would shoot off along its old heading.
    vehicle.TurnToFaceEntity(Player());
    vehicle.SetDriveSpeed(kDriveValue);
    Launch();
    return true;
}

void cChaseCar::BlowCar() {
    if (!vehicle.IsValid()) return;
    vehicle.Explode();
    SetState(MVK_SCRIPT_FN(warehouseoj::cChaseCar::CarDead));
}

void cChaseCar::LetCrewAndCarGo() {
    blip.Clear();
    // A crew seated in a sunk car is in the water with it.
    const bool sunk = vehicle.IsValid() && vehicle.IsInWater();
    for (Ped* member : {&driver, &gunman}) {
        if (!member->IsValid()) continue;
        member->ClearAIFlag(kCrewAIFlag);
        // A crew member in the water does not swim off.
        if (sunk || member->IsInWater()) member->SetHealth(0);
        member->Reset();
    }
    vehicle.Reset();
}

void cChaseCar::CarDead() { LetCrewAndCarGo(); }

void cChaseCar::BackOff() {
    ClearCallbacks();
    if (!vehicle.IsValid()) return;
    vehicle.DriveToPosition(kChaseHome, true, true, kHomeStyle, kDriveDistance, kFixedOne);
    // The crew and the car are let go; the drive home stays their task.
    LetCrewAndCarGo();
    SetState(MVK_SCRIPT_FN(warehouseoj::cChaseCar::ReleaseWhenOffScreen));
}

// Takes the same steps as BackOff, but leaves the callbacks alone when the car is already gone.
// The drive order must precede LetCrewAndCarGo, which resets the vehicle handle.
void cChaseCar::Recall() {
    if (!vehicle.IsValid()) return;
    ClearCallbacks();
    vehicle.DriveToPosition(kChaseHome, true, true, kHomeStyle, kDriveDistance, kFixedOne);
    LetCrewAndCarGo();
    SetState(MVK_SCRIPT_FN(warehouseoj::cChaseCar::ReleaseWhenOffScreen));
}

void cChaseCar::ReleaseWhenOffScreen() {
    if (vehicle.IsValid() && vehicle.IsOnScreen()) {
        WaitFrames(kCheckFrames, MakeCallback(MVK_SCRIPT_FN(warehouseoj::cChaseCar::SetStateReleaseWhenOffScreen)));
        return;
    }
    ClearCallbacks();
    SetState(MVK_SCRIPT_FN(warehouseoj::cChaseCar::CarDead));
}

// Timers and events go through these wrappers because SetState also runs OnEnterState, which arms
// the car's events again.
void cChaseCar::SetStateCheckForRetreat() { SetState(MVK_SCRIPT_FN(warehouseoj::cChaseCar::CheckForRetreat)); }
void cChaseCar::SetStateBlowCar() { SetState(MVK_SCRIPT_FN(warehouseoj::cChaseCar::BlowCar)); }
void cChaseCar::SetStateCarDead() { SetState(MVK_SCRIPT_FN(warehouseoj::cChaseCar::CarDead)); }
void cChaseCar::SetStateReleaseWhenOffScreen() {
    SetState(MVK_SCRIPT_FN(warehouseoj::cChaseCar::ReleaseWhenOffScreen));
}

}  // namespace warehouseoj
