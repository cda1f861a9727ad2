/*
 * Runs one small state process per vehicle for the approach, and the manager's functions that
 * build the road block, start its fight and release it. Each vehicle goes from Create through
 * StopCar to ExitCar by itself, moved on by area, speed and exit callbacks. StartRoadBlockFight
 * then switches both vehicles to the fight, and losses are counted in roadBlockDeaths until the
 * second one fires the handle the caller passed in. The text process runs on its own timer and
 * shares no state with the vehicles.
 */
#include "missions/bik_b/bikb04roadblock.h"

#include "missions/bik_b/bikb04enemies.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/PropCreation.h"

namespace bikb04 {

namespace {

constexpr int32_t kInfiniteAmmo = -1;
constexpr int32_t kDriveSpeed = 40 * kFixedOne;
constexpr uint32_t kDriveFlags = 33;
constexpr int32_t kBarrelHealth = 10;

void TurnToVans(const Ped& ped) {
    if (IsUp(ped)) ped.TurnToFacePoint(kRoadBlockVans);
}

}  // namespace

// --- cMissionRoadBlockVehicle -------------------------------------------------

void cMissionRoadBlockVehicle::Create(int32_t slot, const ModelRequest& request) {
    index = slot;
    const sRoadBlockPlace& place = kRoadBlockVehicles[static_cast<size_t>(slot)];
    vehicle = creation::CreateVehicle(request, kFirstPlayer, 1, 0);
    vehicle.SetPosition(place.start);
    vehicle.SetHeading(kRoadBlockStartHeading);
    vehicle.SetHealth(kHealth);
    vehicle.SetDamagePercent(kDamageMultiplier);
    vehicle.SetTargetable(true);
    vehicle.SetTargetPriority(1);
    vehicle.SetDriveSpeed(kCruiseSpeed);
    vehicle.SetMoverBit0Inverse(1);
    ped0 = creation::CreatePedInVehicle(kCrewType, vehicle, 0, kFirstPlayer, 0);
    ped0.GiveWeapon(kCrewWeapon, kInfiniteAmmo, false);
    ped1 = creation::CreatePedInVehicle(kCrewType, vehicle, 1, kFirstPlayer, 0);
    ped1.GiveWeapon(kCrewWeapon, kInfiniteAmmo, false);
    if (!vehicle.IsValid()) return;
    vehicle.DriveToPosition(place.block, false, false, kDriveFlags, kDriveSpeed, kFixedOne);
    // Coming within 2 units of the block point starts the stop. SetupForFight sets the same area
    // object anew for the opposite test, leaving the circle.
    area.SetCentreRadius(place.block, kBlockRadius);
    vehicle.OnEnterArea(area, MakeCallback(MVK_SCRIPT_FN(cMissionRoadBlockVehicle::SetStateToStopCar)));
}

void cMissionRoadBlockVehicle::SetStateToStopCar() { SetState(MVK_SCRIPT_FN(cMissionRoadBlockVehicle::StopCar)); }

void cMissionRoadBlockVehicle::StopCar() {
    if (vehicle.IsValid()) vehicle.BringToStop(false);
    WaitUntilCarIsSlowEnough();
}

// Polls once a frame until the speed is under 2 units, so the crew is not told to get out at
// driving speed. If the vehicle is no longer up the polling ends and ExitCar is not reached from
// here.
void cMissionRoadBlockVehicle::WaitUntilCarIsSlowEnough() {
    if (!IsUp(vehicle)) return;
    if (vehicle.GetSpeed() < kSlowSpeed) {
        SetState(MVK_SCRIPT_FN(cMissionRoadBlockVehicle::ExitCar));
        return;
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cMissionRoadBlockVehicle::WaitUntilCarIsSlowEnough)));
}

void cMissionRoadBlockVehicle::ExitCar() {
    ClearCallbacks();
    // Each crew member is checked separately, so losing one does not keep the other from getting
    // out. The turn hangs on the exit callback, because it is meant for a ped already standing on
    // the road.
    if (IsUp(ped0)) {
        ped0.ExitVehicle(true, false, 1);
        ped0.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cMissionRoadBlockVehicle::TurnPed0ToVans)));
    }
    if (IsUp(ped1)) {
        ped1.ExitVehicle(true, false, 1);
        ped1.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cMissionRoadBlockVehicle::TurnPed1ToVans)));
    }
}

void cMissionRoadBlockVehicle::TurnPed0ToVans() { TurnToVans(ped0); }
void cMissionRoadBlockVehicle::TurnPed1ToVans() { TurnToVans(ped1); }

void cMissionRoadBlockVehicle::SetupForFight() {
    if (!IsUp(vehicle)) return;
    const sRoadBlockPlace& place = kRoadBlockVehicles[static_cast<size_t>(index)];
    vehicle.SetDriverIdle();
    // The vehicle is put exactly on its block point, wherever the approach left it, so the fight
    // does not depend on how far it got.
    vehicle.SetPosition(place.block);
    vehicle.SetHeading(place.fightHeading);
    if (!blip.IsValid()) {
        blip = CreateMarkerOnEntity(vehicle, kBlipKind, kBlipPulse);
        ConfigureMarker(blip, kEnemyBlip, 0, kFixedOne, 0);
    }
    // The circle is taken after the move, so it lies around the fight position. A vehicle pushed
    // more than 2 units from there leaves it and is weakened.
    area.SetCentreRadius(vehicle.GetPosition(), kBlockRadius);
    vehicle.OnDeath(MakeCallback(MVK_SCRIPT_FN(cMissionRoadBlockVehicle::VehicleDead)));
    vehicle.OnLeaveArea(area, MakeCallback(MVK_SCRIPT_FN(cMissionRoadBlockVehicle::ReduceHealth)));
}

void cMissionRoadBlockVehicle::VehicleDead() { SetState(MVK_SCRIPT_FN(cMissionRoadBlockVehicle::Cleanup)); }

void cMissionRoadBlockVehicle::ReduceHealth() {
    // Health is only lowered here: 191 becomes 30, while 20 stays 20. Without the comparison a
    // nearly destroyed vehicle would be healed to 30.
    if (IsUp(vehicle) && vehicle.GetHealth() > kWeakHealth) vehicle.SetHealth(kWeakHealth);
}

void cMissionRoadBlockVehicle::Cleanup() {
    // Callbacks go first, so nothing calls back into a process whose handles are being given up.
    // Reset lets go of the entities, where Delete would remove them.
    ClearCallbacks();
    blip.Clear();
    if (ped0.IsValid()) ped0.Reset();
    if (ped1.IsValid()) ped1.Reset();
    if (vehicle.IsValid()) vehicle.Reset();
}

// --- cMissionRoadBlockText ----------------------------------------------------

void cMissionRoadBlockText::DisplayText() {
    if (count >= 0 && count < kTexts) {
        PrintObjective(static_cast<uint16_t>(kFirstText + count), kTextFrames, true, true);
    }
    // The count is tested before it is stepped. Counts 0, 1 and 2 show 1327, 1328 and 1329 and
    // start the timer again; count 3 shows 1330 and ends in the empty StopTextTimer state.
    if (count > 2) {
        SetState(MVK_SCRIPT_FN(cMissionRoadBlockText::StopTextTimer));
        return;
    }
    ++count;
    SetState(MVK_SCRIPT_FN(cMissionRoadBlockText::StartTextTimer));
}

void cMissionRoadBlockText::StartTextTimer() {
    WaitFrames(kIntervalFrames, MakeCallback(MVK_SCRIPT_FN(cMissionRoadBlockText::DisplayText)));
}

// --- the road block's part of the enemy manager --------------------------------

void cMissionEnemiesManager::SetupRoadBlock() {
    for (size_t i = 0; i < roadBlockVehicles.size(); ++i) {
        roadBlockVehicles[i].Create(static_cast<int32_t>(i), modelB);
    }
    DynamicProp& barrel = roadBlockProps[kBarrel];
    barrel = creation::CreateDynamicProp(kRoadBlockProps[kBarrel].propClass, kFirstPlayer);
    if (barrel.IsValid()) {
        barrel.SetPosition(kRoadBlockProps[kBarrel].at);
        barrel.SetHeading(kRoadBlockProps[kBarrel].heading);
        barrel.SetHealth(kBarrelHealth);
        barrel.SetDamagedBy(1);
        barrel.SetTargetPriority(0);
        barrel.SetMoverBit0Inverse(1);
    }
    // Indices 0 to 3 are the fixed props. The barrel at 4 is built separately above because it has
    // to be destructible, while these get proofs against damage.
    for (size_t i = 0; i < kBarrel; ++i) {
        DynamicProp& prop = roadBlockProps[i];
        prop = creation::CreateDynamicProp(kRoadBlockProps[i].propClass, kFirstPlayer);
        if (!prop.IsValid()) continue;
        prop.SetPosition(kRoadBlockProps[i].at);
        prop.SetHeading(kRoadBlockProps[i].heading);
        prop.SetProofs(true, true, true, true, true, true, true, true, false);
        prop.SetMoverBit0Inverse(1);
    }
}

void cMissionEnemiesManager::StartRoadBlockFight(const sCallbackHandle& destroyed) {
    // The handle is stored before any death is counted, since RoadBlockFell fires it.
    roadBlockDestroyedHandle = destroyed;
    for (cMissionRoadBlockVehicle& block : roadBlockVehicles) {
        // The crews from the approach are deleted before SetupForFight moves the vehicles they may
        // still be sitting in.
        if (block.ped0.IsValid()) block.ped0.Delete(0);
        if (block.ped1.IsValid()) block.ped1.Delete(0);
        block.SetupForFight();
        if (IsUp(block.vehicle)) {
            block.vehicle.OnDeath(MakeCallback(MVK_SCRIPT_FN(cMissionEnemiesManager::IncrementRoadBlockEntitiesDead)));
        } else {
            // Destroyed or gone before the fight: a death it can no longer
            // send. It counts now, so the block can still fall.
            ++roadBlockDeaths;
        }
    }
    if (IsUp(roadBlockProps[kBarrel])) {
        roadBlockProps[kBarrel].OnDeath(MakeCallback(MVK_SCRIPT_FN(cMissionEnemiesManager::BarrelDestroyed)));
    }
    // Both gone already: the block falls in the next frame, once the main
    // process has finished starting the fight.
    if (roadBlockDeaths >= 2) {
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cMissionEnemiesManager::RoadBlockFell)));
    }
}

void cMissionEnemiesManager::IncrementRoadBlockEntitiesDead() {
    // The old value is compared, so only the step from 1 to 2 reports the fall: the first death
    // gives 0 and a third would give 2. If one vehicle was lost before the fight, the count is
    // already 1 and the next death is enough.
    if (roadBlockDeaths++ == 1) RoadBlockFell();
}

void cMissionEnemiesManager::RoadBlockFell() {
    roadBlockDestroyedHandle.Fire();
    for (int32_t i = kFirstRoadBlockPed; i < kEndRoadBlockPed; ++i) peds[static_cast<size_t>(i)].ArmFarCleanup();
}

void cMissionEnemiesManager::BarrelDestroyed() {
    for (cMissionRoadBlockVehicle& block : roadBlockVehicles) block.ReduceHealth();
}

void cMissionEnemiesManager::CleanupRoadBlock() {
    for (DynamicProp& prop : roadBlockProps) {
        if (prop.IsValid()) prop.Reset();
    }
    // A vehicle that died in the fight has been through Cleanup already, and the validity checks
    // let this second pass skip its handles.
    for (cMissionRoadBlockVehicle& block : roadBlockVehicles) block.Cleanup();
}

}  // namespace bikb04
