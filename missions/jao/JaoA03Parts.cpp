/*
 * Runs the mission's side processes: pursuing enemy cars, the fires on the burning cars, a
 * countdown bar and a short scene around the fire truck. Each one advances by subscribing
 * callbacks or frame waits that lead into its next state, so control returns to the script runtime
 * between steps. The enemy cars form a loop of spawn, attack and release that runs until the
 * attack is called off near the garage. The fires and the bar poll on frame waits and report
 * through the signals done and zero. The four share no state here; each holds its own handles and
 * lets go of them in its own cleanup.
 */
#include "missions/jao/JaoA03Parts.h"

#include "script/runtime/CreationCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/WorldProbes.h"

namespace jaoa03 {

namespace {

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

constexpr int32_t kTextFrames = 210;
constexpr int32_t kRetryFrames = 15;
constexpr int32_t kLeaveSiteDistance = 204800;
// Has to stay above kWarnDistance: the warning comes when the car is within 122880 of the player,
// and the car is given up beyond 409600.
constexpr int32_t kOutrunDistance = 409600;
constexpr int32_t kGarageNearDistance = 204800;
constexpr int32_t kWarnDistance = 122880;
constexpr uint16_t kEnemyWarnText = 1333;
constexpr int32_t kSpawnKind = 2;
constexpr int32_t kEnemyColour = 3;
constexpr int32_t kEnemySpeed = 120;
constexpr int32_t kGangPed = 7;
constexpr int32_t kDriveByWeapon = 8;
constexpr int32_t kDriveByAIFlag = 13;
constexpr int32_t kEnemyAccuracy = 50;
// Goes to SetBurstLength in Arm, while kEnemyAimSpread goes to SetWeaponSkill; follow the calls
// rather than the names when tuning.
constexpr int32_t kEnemyFireDelay = 8;
constexpr int32_t kEnemyAimSpread = 3641;
constexpr uint32_t kFleeFlags = 33;
constexpr int32_t kEnemyMarkerColour = 5;
constexpr int32_t kEnemyMarkerDisplay = 2;

constexpr uint16_t kBarLabel = 1339;
constexpr uint16_t kBarWarnText = 1334;
constexpr int32_t kBarY = 200;
constexpr int32_t kBarColour = 13;
constexpr int32_t kBarStyle = 12;

constexpr sFixedVector kSprayPoint{-1102970, -2039316, 24576};
// Indexed in step with smokes, so this table needs at least as many points as that array has
// entries.
constexpr std::array<sFixedVector, 3> kSmokePoints{{
    {-1113251, -2043289, 28672},
    {-1078599, -2041487, 32768},
    {-1101086, -2043658, 0},
}};
constexpr int32_t kInViewRadius = 40960;
// Ten times kTakeTruckDistance, so the fireman is ordered out well before the player is close
// enough to the truck to end the scene.
constexpr int32_t kFiremanTriggerDistance = 122880;
constexpr int32_t kFiremanKind = 1;
constexpr uint32_t kFiremanWalkFlags = 0xc00000;
constexpr int32_t kDoorReach = 4096;
constexpr int32_t kTakeTruckDistance = 12288;
constexpr int32_t kSceneOverDistance = 245760;

}  // namespace

// --- the enemy cars ----------------------------------------------------------------

void cEnemyCarManager::Start(const ModelRequest& request) {
    model.Request(request.GetIndex());
    // Keeps the spawn loop going: SpawnCar and Cleanup both test it, and CallOffAttack clears it.
    // The first car waits until the player is kLeaveSiteDistance away from the site.
    active = 1;
    Player().OnFarFromPoint(kBaoSite, kLeaveSiteDistance,
                            MakeCallback(MVK_SCRIPT_FN(cEnemyCarManager::SetStateToSpawnCar)));
}

void cEnemyCarManager::SetStateToSpawnCar() { SetState(MVK_SCRIPT_FN(cEnemyCarManager::SpawnCar)); }

// Each new car and each retry passes through here, so clearing active stops the loop at the next
// pass. Cleanup does not come back here once active is 0, so the two cannot call each other
// endlessly.
void cEnemyCarManager::SpawnCar() {
    if (active != 0) {
        SetState(MVK_SCRIPT_FN(cEnemyCarManager::CreateEnemyCar));
        return;
    }
    Cleanup();
}

void cEnemyCarManager::CreateEnemyCar() {
    const sCallbackHandle retry = MakeCallback(MVK_SCRIPT_FN(cEnemyCarManager::SetStateToSpawnCar));
    // One enemy car at a time: while the last one is still up, the state tries again after
    // kRetryFrames.
    if (IsCarUp()) {
        WaitFrames(kRetryFrames, retry);
        return;
    }
    // The player's spawner places a car of its own choice beside his way;
    // the model request is held so that the streamer keeps the gang's car
    // at hand for it.
    car.Assign(creation::SpawnVehicleForPlayer(kSpawnKind, 0, Vehicle()));
    if (!car.IsValid()) {
        WaitFrames(kRetryFrames, retry);
        return;
    }
    car.SetColour(kEnemyColour);
    car.SetDriveSpeed(kEnemySpeed);
    // The spawned car may already have people in it. They are taken over when present, and a gang
    // ped is created only for a place found empty.
    driver.Assign(car.GetDriver(true));
    if (!driver.IsValid()) driver.Assign(creation::CreatePedInVehicle(kGangPed, car, 0, 0, 0));
    gunman.Assign(car.GetPassenger(1, true));
    if (!gunman.IsValid()) gunman.Assign(creation::CreatePedInVehicle(kGangPed, car, 1, 0, 0));
    Arm(driver);
    Arm(gunman);
    if (!marker.IsValid() && IsCarUp()) {
        marker = CreateMarkerOnEntity(car, 4, 1);
        ConfigureMarker(marker, kEnemyMarkerColour, kEnemyMarkerDisplay, kFixedOne, 0);
    }
    car.SetDoorsLocked(true);
    SetState(MVK_SCRIPT_FN(cEnemyCarManager::AttackPlayer));
}

void cEnemyCarManager::Arm(const Ped& ped) const {
    // Creating a ped can fail, and the car then attacks with whoever is there.
    if (!ped.IsValid()) return;
    if (!ped.HasAltAnimations()) ped.SetAltAnimations(true);
    ped.GiveWeapon(kDriveByWeapon, -1, false);
    ped.SetDropsWeapon(false);
    ped.SetCashDrop(0);
    ped.ClearEnemies();
    ped.SetAIFlag(kDriveByAIFlag);
    ped.SetWeaponSkill(kEnemyAimSpread);
    ped.SetAccuracy(kEnemyAccuracy);
    ped.SetBurstLength(kEnemyFireDelay);
    ped.SetDriveBy(true, false);
    ped.SetTargetPriority(0);
    ped.SetMoverBit0Inverse(1);
}

// Death, the player's distance and the runtime's own too-far event all end in Cleanup, which
// clears the callbacks first so that the remaining two do not run it again.
void cEnemyCarManager::SubscribeRelease() {
    const sCallbackHandle release = MakeCallback(MVK_SCRIPT_FN(cEnemyCarManager::Cleanup));
    car.OnDeath(release);
    car.OnFarFromEntity(Player(), kOutrunDistance, release);
    car.OnTooFarFromPlayer(release);
}

void cEnemyCarManager::AttackPlayer() {
    if (!IsCarUp()) {
        SetState(MVK_SCRIPT_FN(cEnemyCarManager::SpawnCar));
        return;
    }
    SubscribeRelease();
    Player().OnNearPoint(kGarageDoor, kGarageNearDistance,
                         MakeCallback(MVK_SCRIPT_FN(cEnemyCarManager::SetStateToCallOffAttack)));
    // warned is not reset for a new car, so the text appears once for the whole series of cars.
    if (warned == 0) {
        car.OnNearEntity(Player(), kWarnDistance, MakeCallback(MVK_SCRIPT_FN(cEnemyCarManager::WarnPlayer)));
    }
}

void cEnemyCarManager::WarnPlayer() {
    if (warned != 0) return;
    PrintObjective(kEnemyWarnText, kTextFrames, false, true);
    warned = 1;
    // Enters AttackPlayer again to renew its subscriptions, this time without the warning because
    // warned is now set.
    SetState(MVK_SCRIPT_FN(cEnemyCarManager::AttackPlayer));
}

void cEnemyCarManager::SetStateToCallOffAttack() { SetState(MVK_SCRIPT_FN(cEnemyCarManager::CallOffAttack)); }

void cEnemyCarManager::CallOffAttack() {
    // Cleared before SubscribeRelease, so when the fleeing car is finally released, Cleanup drops
    // it without asking for another one.
    active = 0;
    warned = 1;
    marker.Clear();
    if (IsCarUp()) {
        car.SetPoliceLevel(0);
        car.SetDriverIdle();
        car.FleeFromEntity(Player(), kFleeFlags);
        car.SetDriveSpeed(kEnemySpeed);
        SubscribeRelease();
    }
    if (driver.IsValid()) driver.SetDriveBy(false, false);
    if (gunman.IsValid()) gunman.SetDriveBy(false, false);
}

void cEnemyCarManager::Cleanup() {
    ClearCallbacks();
    marker.Clear();
    driver.Reset();
    gunman.Reset();
    // A living car is sent wandering before its handle is let go, so it drives on as traffic
    // instead of continuing the chase.
    if (car.IsValid()) {
        if (car.IsAlive()) {
            car.SetPoliceLevel(0);
            car.SetDriverIdle();
            car.DriveWander(true, kFleeFlags, kFixedOne);
        }
        car.Reset();
    }
    if (active != 0) SetState(MVK_SCRIPT_FN(cEnemyCarManager::SpawnCar));
}

// --- the fires -----------------------------------------------------------------------

void cMissionFireManager::AddFire(const Vehicle& car, int32_t slot, const sFixedVector& offset) {
    // Slots run from 0 to kFires - 1; a bad slot or a missing car is ignored. A slot left without
    // a fire is counted as gone by CheckFireHealth.
    if (!car.IsValid() || slot < 0 || slot >= kFires) return;
    Fire& fire = fires[static_cast<size_t>(slot)];
    fire.Assign(creation::CreateFire(car.GetPosition(), 1));
    if (!fire.IsValid()) return;
    fire.AttachTo(car, offset, 2);
    fire.SetCollidesWhenAttached(true);
}

void cMissionFireManager::MarkFires() {
    for (int32_t n = 0; n < kFires; ++n) {
        Marker& marker = markers[static_cast<size_t>(n)];
        const Fire& fire = fires[static_cast<size_t>(n)];
        // Slots that already have a marker are skipped, so calling this again only fills the gaps.
        if (!marker.IsValid() && fire.IsValid()) marker = CreateMarkerOnEntity(fire, 4, 1);
    }
}

// Two counts are kept. putOut grows over the frames as dead fires are found, while gone is
// recounted on each pass from invalid handles. If two of nine fires were never created, putOut
// stops at 7, but gone reaches 9 on the pass after the last deletion and done still fires.
void cMissionFireManager::CheckFireHealth() {
    gone = 0;
    for (int32_t n = 0; n < kFires; ++n) {
        Fire& fire = fires[static_cast<size_t>(n)];
        if (!fire.IsValid()) {
            ++gone;
            continue;
        }
        if (fire.IsAlive()) continue;
        markers[static_cast<size_t>(n)].Clear();
        ++putOut;
        // The handle has to be invalid after this, or the next pass would add the same fire to
        // putOut again.
        fire.Delete(0);
    }
    // Set before done fires, so a handler that calls Cleanup cancels this wait too. Without that,
    // the check goes on and fires done again on the next pass.
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cMissionFireManager::CheckFireHealth)));
    if (putOut == kFires || gone == kFires) done.Fire();
}

void cMissionFireManager::Cleanup() {
    ClearCallbacks();
    for (Marker& marker : markers) marker.Clear();
    for (Fire& fire : fires) {
        if (fire.IsValid()) fire.Delete(0);
    }
}

// --- the time bar ----------------------------------------------------------------------

void cHealthBar::Start() {
    value = kBarSteps;
    warned = 0;
    if (!bar.IsValid()) bar.Create(MissionHudLeftX(), kBarY, kBarColour, kBarStyle, value, kBarLabel);
    // The bar lasts kBarSteps times kBarStepFrames frames. With 3 steps, value would go 2, 1, 0
    // and BarZero would follow on the third tick.
    WaitFrames(kBarStepFrames, MakeCallback(MVK_SCRIPT_FN(cHealthBar::UpdateHealthBar)));
}

void cHealthBar::UpdateHealthBar() {
    --value;
    // Zero is never drawn: the state changes before SetValue, and BarZero removes the bar.
    if (value <= 0) {
        value = 0;
        SetState(MVK_SCRIPT_FN(cHealthBar::BarZero));
        return;
    }
    if (warned == 0 && value < kBarWarnBelow) {
        PrintObjective(kBarWarnText, kTextFrames, false, true);
        warned = 1;
    }
    if (bar.IsValid()) bar.SetValue(value, true);
    WaitFrames(kBarStepFrames, MakeCallback(MVK_SCRIPT_FN(cHealthBar::UpdateHealthBar)));
}

void cHealthBar::BarZero() {
    zero.Fire();
    ClearCallbacks();
    DropBar();
}

// Ends the countdown without firing zero, for use when the bar no longer matters.
void cHealthBar::Stop() {
    ClearCallbacks();
    DropBar();
}

void cHealthBar::DropBar() {
    if (!bar.IsValid()) return;
    bar.SetVisible(false);
    bar.Destroy();
}

// --- the fireman's scene -----------------------------------------------------------------

void cFireTruckScene::SetTruck(const Vehicle& given) {
    // The scene plays once. After the fireman has been triggered, a newly given truck only leads
    // to cleanup.
    if (done != 0) {
        Cleanup();
        return;
    }
    truck.Assign(given);
    // Only a truck out of view is subscribed, so the scene is set up at the moment it comes into
    // sight. One already in view starts nothing from this call.
    if (truck.IsValid() && !IsPointVisible(truck.GetPosition(), kInViewRadius, 0)) {
        truck.OnVisible(MakeCallback(MVK_SCRIPT_FN(cFireTruckScene::SetStateToStartIncidentalEvent)));
    }
}

void cFireTruckScene::SetStateToStartIncidentalEvent() {
    SetState(MVK_SCRIPT_FN(cFireTruckScene::StartIncidentalEvent));
}

void cFireTruckScene::StartIncidentalEvent() {
    if (!IsTruckUp()) return;
    truck.SetParkedFlag(true);
    truck.AimHoseAt(kSprayPoint, 1);
    Player().OnNearEntity(truck, kFiremanTriggerDistance,
                          MakeCallback(MVK_SCRIPT_FN(cFireTruckScene::SetStateToFiremanExitVehicle)));
    // The fire and smokes are created only where their handles are empty, so entering this state
    // again does not double them.
    if (!spotFire.IsValid()) {
        spotFire.Assign(creation::CreateFire(kSprayPoint, 1));
        // The hose plays on this fire without putting it out; it ends only through
        // RemoveAfterFrames.
        if (spotFire.IsValid()) spotFire.SetUnquenchable(true);
    }
    for (size_t n = 0; n < smokes.size(); ++n) {
        if (!smokes[n].IsValid()) smokes[n].Assign(creation::CreateSmoke(kSmokePoints[n]));
    }
}

void cFireTruckScene::SetStateToFiremanExitVehicle() { SetState(MVK_SCRIPT_FN(cFireTruckScene::FiremanExitVehicle)); }

void cFireTruckScene::FiremanExitVehicle() {
    // Set before the truck is tested, so the scene counts as played even if the truck has been
    // lost by now.
    done = 1;
    if (!IsTruckUp()) return;
    truck.SetParkedFlag(false);
    truck.AimHoseAt(kSprayPoint, 0);
    if (spotFire.IsValid()) spotFire.RemoveAfterFrames(0);
    fireman.Assign(creation::CreatePedInVehicle(kFiremanKind, truck, 1, 0, 3));
    if (!fireman.IsValid()) return;
    fireman.SetCollisionMode(1);
    fireman.ExitVehicle(true, false, 1);
    fireman.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cFireTruckScene::SetStateToFiremanEnterBuilding)));
}

void cFireTruckScene::SetStateToFiremanEnterBuilding() {
    SetState(MVK_SCRIPT_FN(cFireTruckScene::FiremanEnterBuilding));
}

void cFireTruckScene::FiremanEnterBuilding() {
    const sCallbackHandle entered = MakeCallback(MVK_SCRIPT_FN(cFireTruckScene::FiremanEnteredBuilding));
    if (fireman.IsValid() && fireman.IsAlive()) {
        fireman.GoToOnFoot(kBuildingDoor, kFiremanWalkFlags);
        fireman.OnNearPoint(kBuildingDoor, kDoorReach, entered);
    }
    // Second way to finish, which also covers a dead fireman: the player coming near the truck.
    // Whichever comes first clears the other callback in FiremanEnteredBuilding.
    if (truck.IsValid()) Player().OnNearEntity(truck, kTakeTruckDistance, entered);
}

void cFireTruckScene::FiremanEnteredBuilding() {
    ClearCallbacks();
    // The truck is let go at once so the player can use it, while the smokes and the fireman stay
    // until the player is kSceneOverDistance from the door.
    ReleaseTruck();
    Player().OnFarFromPoint(kBuildingDoor, kSceneOverDistance, MakeCallback(MVK_SCRIPT_FN(cFireTruckScene::Cleanup)));
}

void cFireTruckScene::Cleanup() {
    ClearCallbacks();
    ReleaseTruck();
    for (Entity& smoke : smokes) {
        if (smoke.IsValid()) smoke.Delete(0);
    }
    fireman.Reset();
}

// Can run twice, as it does when Cleanup follows FiremanEnteredBuilding: the truck handle is empty
// by then. The hose and parked flag are reset only on a living truck.
void cFireTruckScene::ReleaseTruck() {
    if (truck.IsValid()) {
        if (truck.IsAlive()) {
            truck.SetParkedFlag(false);
            truck.AimHoseAt(kSprayPoint, 0);
        }
        truck.Reset();
    }
    if (spotFire.IsValid()) spotFire.RemoveAfterFrames(0);
}

}  // namespace jaoa03
