#include "missions/ken_b/kenb01.h"

#include <array>
#include <cmath>

#include "engine/renderer/TextTable.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/LocationSearches.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PdaScriptCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"
#include "script/runtime/TimeOfDay.h"
#include "script/runtime/WorldProbes.h"

CKEN_B01 gKEN_B01("CKEN_B01");

void RegisterKenB01Module() { RegisterOverlayModule(kKenB01Descriptor, gKEN_B01); }

namespace kenb01 {

namespace {

constexpr int32_t kFirstPlayer = 0;
// The area tests' tolerance, 1.0 in 4.12.
constexpr int32_t kWholeSize = kFixedOne;
constexpr int32_t kCentredFont = 0;
constexpr int32_t kCentredFrames = 210;
constexpr int32_t kCentredColour = 1;
// Blips: kind 4, pulsing; friends and mission vehicles 9, enemies 5, the
// jetty 7.
constexpr int32_t kBlipKind = 4;
constexpr int32_t kBlipPulse = 1;
constexpr int32_t kFriendBlip = 9;
constexpr int32_t kEnemyBlip = 5;
constexpr int32_t kJettyBlip = 7;
constexpr int32_t kBoatRouteColour = 9;
// The drive tasks' speed and value, read only with their second flag set
// (never here).
constexpr int32_t kDriveSpeed = 40 * kFixedOne;
constexpr int32_t kDriveValue = kFixedOne;
constexpr uint32_t kDriveMode = 33;
constexpr uint32_t kHoverMode = 16;
constexpr uint32_t kRamMode = 0x4210;
constexpr int32_t kCruiseSpeed = 100;
constexpr int32_t kFastCruise = 50;
constexpr int32_t kSlowCruise = 25;
constexpr uint32_t kBoatKillFlags = 0x10000000;
constexpr uint32_t kHelicopterKillFlags = 0x10c00000;
constexpr int32_t kWeapon = 8;
constexpr int32_t kInfiniteAmmo = -1;
constexpr int32_t kCrewWeaponBonus = 3641;  // 20 degrees
constexpr int32_t kGunnerWeaponBonus = 8192;
constexpr int32_t kAccuracy = 100;
constexpr int32_t kBoatBurst = 5;
constexpr int32_t kGunnerBurst = 10;
constexpr int32_t kGunnerRange = 40;
constexpr int32_t kAttachMode = 1;
constexpr int32_t kHoverNear = 5 * kFixedOne;
constexpr sFixedVector kHelicopterStart = Point(20.0, 40.0, 15.0);
constexpr sFixedVector kHoverOffset = Point(10.0, 20.0, 15.0);
constexpr sFixedVector kAttackOffset = Point(0.0, 10.0, 20.0);
constexpr sFixedVector kGunnerOffset = Point(1.0, -1.0, -2.0);
constexpr sFixedVector kHelicopterHome = Point(0.0, 0.0, 20.0);
constexpr std::array<sFixedVector, 2> kBoatGunnerOffsets{Point(0.50, -1.25, 1.00), Point(-0.50, -3.00, 1.00)};
constexpr int32_t kStartVehicleModel = 67;
constexpr int32_t kBoatModel = 99;
constexpr int32_t kMafiaModel = 38;
constexpr int32_t kPlayerPercent = 10;
constexpr uint8_t kPlayerByteE = 20;
constexpr int32_t kFinalDamageMultiplier = 100;
constexpr int32_t kLeftDamagedBy = 0;
constexpr int32_t kMafiaDamagedBy = 2;
constexpr int32_t kCrewDamagedBy = 1;

struct sBoatRoute {
    sFixedVector from;
    sFixedVector to;
    int32_t heading;
};
constexpr std::array<sBoatRoute, cMissionEnemyManager::kBoats> kBoatRoutes{{
    {Point(422.64, 1070.37, -7.50), Point(423.65, 1051.17, -7.50), 180},
    {Point(419.27, 978.46, -7.50), Point(421.92, 1015.00, -7.50), 0},
    {Point(-272.36, 776.78, -7.50), Point(-327.25, 781.03, -7.50), 270},
    {Point(-285.32, 394.25, -7.50), Point(-284.86, 546.20, -7.50), 0},
    {Point(-918.25, 652.81, -7.50), Point(-911.16, 867.23, -7.50), 0},
    {Point(-322.37, 197.10, -7.50), Point(-468.58, 86.04, -7.50), 240},
}};

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }

bool IsLive(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

// The objective with all flags: the queue emptied first, the text logged.
void ShowObjective(uint16_t textId, int32_t frames) { PrintObjective(textId, frames, true, true); }
// Queued behind what shows, logged.
void QueueObjective(uint16_t textId, int32_t frames) { PrintObjective(textId, frames, false, true); }

// The truncated distance of the raw differences.
int64_t DistanceBetween(const sFixedVector& a, const sFixedVector& b) {
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    const double dz = static_cast<double>(a.z) - b.z;
    return static_cast<int64_t>(std::sqrt(dx * dx + dy * dy + dz * dz));
}

void StopIfDriven(const Vehicle& vehicle) {
    if (IsLive(vehicle)) vehicle.BringToStop(false);
}

// Ends an open restart-engine mini-game. A task that is only cancelled
// leaves its app up when the player's tasks go before it loads the HUD (the
// player warped out of the boat): the second call then loads it itself.
// True when the game is gone.
bool EndRestartEngineGame() {
    if (IsPdaAppOpen(kRestartEngineApp)) EndPdaMiniGame();
    if (IsPdaAppOpen(kRestartEngineApp)) EndPdaMiniGame();
    return !IsPdaAppOpen(kRestartEngineApp);
}

}  // namespace

int32_t BoatDamage(int32_t health) { return cMissionHealthMeter::kBarMaximum - (128 * health - 3840) / 100; }

// --- cMissionRestartEngine ----------------------------------------------------

void cMissionRestartEngine::WaitForTimer() {
    if (stallCount == 0) {
        Player().OnLeaveArea(stallArea,
                             MakeCallback(MVK_SCRIPT_FN(cMissionRestartEngine::SetStateToDisplayComeOnBoatDialogue)));
        return;
    }
    WaitFrames(kStallStepFrames * stallCount, MakeCallback(MVK_SCRIPT_FN(cMissionRestartEngine::CheckPlayerNearJetty)));
}

void cMissionRestartEngine::CheckPlayerNearJetty() {
    if (stallArea.ContainsEntity(Player().GetEntity(), kWholeSize)) {
        SetState(MVK_SCRIPT_FN(cMissionRestartEngine::WaitForTimer));
        return;
    }
    SetState(MVK_SCRIPT_FN(cMissionRestartEngine::DoRestartEngine));
}

void cMissionRestartEngine::SetStateToDisplayComeOnBoatDialogue() {
    SetState(MVK_SCRIPT_FN(cMissionRestartEngine::DisplayComeOnBoatDialogue));
}

void cMissionRestartEngine::DisplayComeOnBoatDialogue() {
    StopIfDriven(Player().GetVehicle());
    Player().SetControlLock(0, 1);
    QueueObjective(kTextComeOnBoat, kFirstStallFrames);
    WaitFrames(kFirstStallFrames, MakeCallback(MVK_SCRIPT_FN(cMissionRestartEngine::SetStateToDoRestartEngine)));
}

void cMissionRestartEngine::SetStateToDoRestartEngine() { SetState(MVK_SCRIPT_FN(cMissionRestartEngine::DoRestartEngine)); }

void cMissionRestartEngine::DoRestartEngine() {
    if (!startHandle.FireAndCheckHolder()) return;
    StopIfDriven(Player().GetVehicle());
    Player().SetControlLock(0, 1);
    // A player who is in no state to take the task would be left without
    // controls and without stalls for good: the refusal counts as done.
    if (!Player().StartRestartEngineGame(MakeCallback(MVK_SCRIPT_FN(cMissionRestartEngine::DoneRestartEngine)))) {
        DoneRestartEngine();
    }
}

// A game still coming up on the screen when it is ended (the player forced
// out of the boat as it opens, or its result in before it shows) stays up
// past the end: it is ended again each frame until it has gone, so that the
// screen and the controls come back.
void cMissionRestartEngine::CloseRestartGame() {
    if (EndRestartEngineGame()) return;
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cMissionRestartEngine::CloseRestartGame)));
}

void cMissionRestartEngine::Stop() {
    ClearCallbacks();
    CloseRestartGame();
}

void cMissionRestartEngine::DoneRestartEngine() {
    // A pass, a quit and a failure all restart the engine.
    EndRestartEngineGame();
    if (!endHandle.FireAndCheckHolder()) return;
    Player().SetControlLock(1, 1);
    const int32_t made = stallCount++;
    if (made == 0) {
        QueueObjective(kTextFirstRestart, kTextFrames);
        QueueObjective(kTextFirstRestartMore, kTextFrames);
    } else if (made <= static_cast<int32_t>(kTextRestarts.size()) && !IsObjectiveTextType4()) {
        ShowObjective(kTextRestarts[static_cast<size_t>(made - 1)], kTextFrames);
    }
    if (stallCount == 1) {
        // The stalls of the way home start after the midtro.
        Stop();
        return;
    }
    SetState(MVK_SCRIPT_FN(cMissionRestartEngine::WaitForTimer));
    CloseRestartGame();
}

// --- cMissionHealthMeter ------------------------------------------------------

void cMissionHealthMeter::Start(const Vehicle& target) {
    boat.Assign(target);
    bar.Create(MissionHudLeftX(), kBarY, kBarColour, kBarStyle, kBarMaximum, kTextBoatRoute);
    SetState(MVK_SCRIPT_FN(cMissionHealthMeter::UpdateBoatHealthMeter));
}

void cMissionHealthMeter::Stop() {
    ClearCallbacks();
    bar.SetVisible(false);
    bar.Destroy();
    boat.Reset();
}

void cMissionHealthMeter::UpdateBoatHealthMeter() {
    if (!IsLive(boat)) return;
    const int32_t damage = BoatDamage(boat.GetHealth());
    if (damage > kBarMaximum) {
        bar.SetValue(kBarMaximum, false);
        return;
    }
    const sCallbackHandle again = MakeCallback(MVK_SCRIPT_FN(cMissionHealthMeter::SetStateToUpdateBoatHealthMeter));
    if (damage < 0) {
        bar.SetValue(0, false);
        boat.OnDamaged(again);
        return;
    }
    bar.SetValue(damage, false);
    if (damage != kBarMaximum) boat.OnDamaged(again);
}

void cMissionHealthMeter::SetStateToUpdateBoatHealthMeter() {
    SetState(MVK_SCRIPT_FN(cMissionHealthMeter::UpdateBoatHealthMeter));
}

// --- cMissionPatrolBoat -------------------------------------------------------

void cMissionPatrolBoat::OnEnterState() {
    if (!IsLive(boat)) return;
    boat.OnDeath(MakeCallback(MVK_SCRIPT_FN(cMissionPatrolBoat::CleanupBoat)));
    if (IsLive(target) && attacking) {
        boat.OnFarFromEntity(target, kGiveUpDistance, MakeCallback(MVK_SCRIPT_FN(cMissionPatrolBoat::CleanupBoat)));
    }
}

void cMissionPatrolBoat::ArmCrewMember(const Ped& member) const {
    if (!IsLive(member)) return;
    member.SetDamagedBy(kCrewDamagedBy);
    member.GiveWeapon(kWeapon, kInfiniteAmmo, false);
    member.SetDropsWeapon(false);
    member.SetCashDrop(0);
    member.ClearEnemies();
    member.SetWeaponSkill(kCrewWeaponBonus);
    member.SetAccuracy(kAccuracy);
    member.SetBurstLength(kBoatBurst);
    member.SetScriptByte(0);
    member.SetMoverBit0Inverse(1);
}

void cMissionPatrolBoat::CreateEnemyBoat() {
    const sBoatRoute& place = kBoatRoutes[static_cast<size_t>(number)];
    boat = creation::CreateVehicle(model, kFirstPlayer, 1, 0);
    if (!boat.IsValid()) return;
    boat.SetPosition(place.from, 0, 0);
    boat.SetHeading(place.heading);
    boat.SetDriveSpeed(kCruiseSpeed);
    boat.SetDamagedBy(kCrewDamagedBy);
    boat.SetScriptByte(1);
    boat.SetMoverBit0Inverse(1);
    driver = creation::CreatePedInVehicle(kCrewPedType, boat, creation::kFirstFreeSeat, kFirstPlayer, 0);
    ArmCrewMember(driver);
    boat.SetDoorsLocked(true);
    blip = CreateMarkerOnEntity(boat, kBlipKind, kBlipPulse);
    ConfigureMarker(blip, kEnemyBlip, 0, kFixedOne, 0);
    if (number > 1) {
        SetState(MVK_SCRIPT_FN(cMissionPatrolBoat::Patrol));
        return;
    }
    attacking = true;
    SetState(MVK_SCRIPT_FN(cMissionPatrolBoat::Attack));
}

void cMissionPatrolBoat::Patrol() {
    if (!IsLive(boat)) return;
    const sFixedVector& point = route[static_cast<size_t>(routeIndex)];
    boat.DriveToPosition(point, true, false, kDriveMode, kDriveSpeed, kDriveValue);
    routeArea.SetCentreRadius(point, kRouteRadius);
    boat.OnEnterArea(routeArea, MakeCallback(MVK_SCRIPT_FN(cMissionPatrolBoat::UpdateRoute)));
    if (IsPointVisible(boat.GetPosition(), kVisibleRadius, kFirstPlayer)) {
        attacking = true;
        SetState(MVK_SCRIPT_FN(cMissionPatrolBoat::Attack));
        return;
    }
    boat.OnVisible(MakeCallback(MVK_SCRIPT_FN(cMissionPatrolBoat::SetStateToAttack)));
}

void cMissionPatrolBoat::UpdateRoute() {
    routeIndex = routeIndex == 1 ? 0 : routeIndex + 1;
    SetState(MVK_SCRIPT_FN(cMissionPatrolBoat::Patrol));
}

void cMissionPatrolBoat::SetStateToAttack() {
    attacking = true;
    SetState(MVK_SCRIPT_FN(cMissionPatrolBoat::Attack));
}

void cMissionPatrolBoat::AddGunners() {
    if (!IsLive(boat)) return;
    std::array<Ped*, 2> gunners{&gunner1, &gunner2};
    for (size_t i = 0; i < gunners.size(); ++i) {
        Ped& gunner = *gunners[i];
        gunner = creation::CreatePedDefault(kCrewPedType, kFirstPlayer);
        gunner.AttachTo(boat, kBoatGunnerOffsets[i], kAttachMode);
        ArmCrewMember(gunner);
    }
}

void cMissionPatrolBoat::Attack() {
    if (!IsLive(boat) || !IsLive(target)) return;
    if (!spottedHandle.FireAndCheckHolder()) return;
    AddGunners();
    boat.DriveToEntity(target, true, false, kRamMode, kDriveSpeed, kDriveValue);
    for (const Ped* gunner : {&gunner1, &gunner2}) {
        if (IsLive(*gunner)) gunner->KillTarget(target, kBoatKillFlags);
    }
    boat.OnCatchFire(MakeCallback(MVK_SCRIPT_FN(cMissionPatrolBoat::SetStateToBoatOnFire)));
}

void cMissionPatrolBoat::SetStateToBoatOnFire() { SetState(MVK_SCRIPT_FN(cMissionPatrolBoat::BoatOnFire)); }

void cMissionPatrolBoat::BoatOnFire() {
    if (!IsLive(boat)) return;
    boat.BringToStop(false);
    for (const Ped* gunner : {&gunner1, &gunner2}) {
        if (gunner->IsAttached()) gunner->Detach();
        if (!IsLive(*gunner)) continue;
        gunner->SetIdle(0, true);
        gunner->SetHealth(0);
    }
}

void cMissionPatrolBoat::LetGoOfCrew(bool remove) {
    for (Ped* member : {&driver, &gunner1, &gunner2}) {
        if (member->IsAttached()) member->Detach();
        if (remove) {
            if (member->IsValid()) member->Delete(0);
        } else {
            member->Reset();
        }
    }
}

void cMissionPatrolBoat::CleanupBoat() {
    ClearCallbacks();
    attacking = false;
    LetGoOfCrew(false);
    blip.Clear();
    boat.Reset();
    target.Reset();
}

void cMissionPatrolBoat::DeleteBoat() {
    ClearCallbacks();
    attacking = false;
    LetGoOfCrew(true);
    blip.Clear();
    if (boat.IsValid()) boat.Delete(0);
    target.Reset();
}

// --- cMissionHelicopter -------------------------------------------------------

void cMissionHelicopter::CreateEnemyHelicopter() {
    if (!IsLive(target)) return;
    helicopter = creation::CreateVehicle(model, kFirstPlayer, 1, 0);
    if (!helicopter.IsValid()) return;
    helicopter.SetPosition(target.GetOffsetPosition(kHelicopterStart), 0, 0);
    helicopter.TurnToFaceEntity(Player());
    helicopter.SetProofs(true, true, true, true, true, true, true, true, false);
    helicopter.SetCollisionMode(1);
    driver = creation::CreatePedInVehicle(kCrewPedType, helicopter, creation::kFirstFreeSeat, kFirstPlayer, 0);
}

void cMissionHelicopter::HoverNearTarget() {
    if (!IsLive(helicopter) || !target.IsValid()) return;
    const sFixedVector point = target.GetOffsetPosition(kHoverOffset);
    helicopter.DriveToPosition(point, false, false, kDriveMode, kDriveSpeed, kDriveValue);
    helicopter.OnNearPoint(point, kHoverNear, MakeCallback(MVK_SCRIPT_FN(cMissionHelicopter::StopHelicopter)));
}

void cMissionHelicopter::StopHelicopter() {
    ClearCallbacks();
    if (IsLive(helicopter)) helicopter.SetDriverIdle();
}

void cMissionHelicopter::ShowBlip() {
    if (blip.IsValid()) return;
    blip = CreateMarkerOnEntity(helicopter, kBlipKind, kBlipPulse);
    ConfigureMarker(blip, kEnemyBlip, 0, kFixedOne, 0);
}

void cMissionHelicopter::StartAttack() {
    if (!IsLive(helicopter) || !IsLive(target)) return;
    ShowBlip();
    helicopter.DriveToEntityOffset(target, kAttackOffset, true, false, kHoverMode, kDriveSpeed, kDriveValue);
    gunner = creation::CreatePedDefault(kCrewPedType, kFirstPlayer);
    gunner.GiveWeapon(kWeapon, kInfiniteAmmo, false);
    gunner.SetVisible(false);
    gunner.SetViewRange(kGunnerRange);
    gunner.AttachTo(helicopter, kGunnerOffset, kAttachMode);
    gunner.SetAccuracy(kAccuracy);
    gunner.SetBurstLength(kGunnerBurst);
    gunner.SetWeaponSkill(kGunnerWeaponBonus);
    gunner.TurnToFaceEntity(target);
    gunner.KillTarget(target, kHelicopterKillFlags);
    SetState(MVK_SCRIPT_FN(cMissionHelicopter::CheckOkToStopAttacking));
}

void cMissionHelicopter::CheckOkToStopAttacking() {
    if (!IsLive(helicopter) || !IsLive(target)) {
        ReleaseHelicopter();
        return;
    }
    const int64_t distance = DistanceBetween(helicopter.GetPosition(), target.GetPosition());
    const int32_t speed = target.GetSpeed();
    if (distance > kGiveUpDistance && speed > kGiveUpSpeed) {
        SetState(MVK_SCRIPT_FN(cMissionHelicopter::EndHelicopterAttack));
        return;
    }
    helicopter.SetDriveSpeed(speed <= kSlowTargetSpeed && checkCount < kFastChecks ? kFastCruise : kSlowCruise);
    ++checkCount;
    WaitFrames(kCheckFrames, MakeCallback(MVK_SCRIPT_FN(cMissionHelicopter::CheckOkToStopAttacking)));
}

void cMissionHelicopter::EndHelicopterAttack() {
    ClearCallbacks();
    if (!IsLive(helicopter) ||
        DistanceBetween(helicopter.GetPosition(), Player().GetPosition()) >= kGiveUpDistance) {
        ReleaseHelicopter();
        return;
    }
    HeadAway();
    Player().OnFarFromEntity(helicopter, kGiveUpDistance,
                             MakeCallback(MVK_SCRIPT_FN(cMissionHelicopter::EndHelicopterAttack)));
}

void cMissionHelicopter::HeadAway() const {
    helicopter.DriveToPosition(kHelicopterHome, true, false, kDriveMode, kDriveSpeed, kDriveValue);
}

void cMissionHelicopter::ReleaseHelicopter() {
    ClearCallbacks();
    active = false;
    blip.Clear();
    target.Reset();
    driver.Reset();
    gunner.Reset();
    if (IsLive(helicopter)) HeadAway();
    helicopter.Reset();
}

void cMissionHelicopter::DeleteHelicopter() {
    ClearCallbacks();
    active = false;
    blip.Clear();
    target.Reset();
    if (gunner.IsAttached()) gunner.Detach();
    for (Entity* entity : std::array<Entity*, 3>{&helicopter, &gunner, &driver}) {
        if (entity->IsValid()) entity->Delete(0);
    }
}

void cMissionHelicopter::Retreat() {
    ClearCallbacks();
    blip.Clear();
    if (IsLive(helicopter)) HeadAway();
}

// --- cMissionEnemyManager -----------------------------------------------------

void cMissionEnemyManager::Setup(const Vehicle& playerBoat) {
    // Requests of their own on the mission's loaded models.
    if (boatModel.GetResourceId() == kNoResourceId) boatModel.Request(cMissionPatrolBoat::kBoatModel);
    if (helicopterModel.GetResourceId() == kNoResourceId) {
        helicopterModel.Request(cMissionHelicopter::kHelicopterModel);
    }
    target.Assign(playerBoat);
    spotted = false;
    spottedCount = 0;
}

void cMissionEnemyManager::StartHelicopter() {
    if (helicopter.model.GetResourceId() == kNoResourceId) {
        helicopter.model.Request(cMissionHelicopter::kHelicopterModel);
    }
    helicopter.target.Assign(target);
    helicopter.active = true;
    helicopter.checkCount = 0;
    helicopter.SetState(MVK_SCRIPT_FN(cMissionHelicopter::CreateEnemyHelicopter));
}

void cMissionEnemyManager::LaunchHelicopter() {
    StartHelicopter();
    helicopter.HoverNearTarget();
}

void cMissionEnemyManager::Start() {
    if (!helicopter.helicopter.IsValid()) StartHelicopter();
    helicopter.StartAttack();
    for (int32_t i = 0; i < kBoats; ++i) {
        cMissionPatrolBoat& boat = boats[static_cast<size_t>(i)];
        if (boat.model.GetResourceId() == kNoResourceId) boat.model.Request(cMissionPatrolBoat::kBoatModel);
        boat.number = i;
        boat.target.Assign(target);
        boat.attacking = false;
        boat.routeIndex = 1;
        boat.route = {kBoatRoutes[static_cast<size_t>(i)].from, kBoatRoutes[static_cast<size_t>(i)].to};
        boat.SetState(MVK_SCRIPT_FN(cMissionPatrolBoat::CreateEnemyBoat));
    }
    // The meeting counts as the first sighting.
    SetState(MVK_SCRIPT_FN(cMissionEnemyManager::PlayerSpotted));
}

bool cMissionEnemyManager::IsAnyoneAttacking() const {
    for (const cMissionPatrolBoat& boat : boats) {
        if (boat.attacking) return true;
    }
    return helicopter.active;
}

void cMissionEnemyManager::ArmSpottedCallbacks() {
    for (cMissionPatrolBoat& boat : boats) {
        boat.spottedHandle = MakeCallback(MVK_SCRIPT_FN(cMissionEnemyManager::PlayerSpotted));
    }
}

void cMissionEnemyManager::PlayerSpotted() {
    if (!spotted) {
        spotted = true;
        ShowObjective(kTextUnderAttack, kObjectiveFrames);
        jettyBlip.Clear();
    }
    const int32_t before = spottedCount++;
    if (before < static_cast<int32_t>(kTextSpotted.size())) {
        QueueObjective(kTextSpotted[static_cast<size_t>(before)], kSpottedFrames);
    }
    SetState(MVK_SCRIPT_FN(cMissionEnemyManager::CheckIfPlayerSpotted));
}

void cMissionEnemyManager::CheckIfPlayerSpotted() {
    if (!IsAnyoneAttacking()) {
        SetState(MVK_SCRIPT_FN(cMissionEnemyManager::GoToJetty));
        return;
    }
    ArmSpottedCallbacks();
    WaitFrames(kCheckFrames, MakeCallback(MVK_SCRIPT_FN(cMissionEnemyManager::SetStateToCheckIfPlayerSpotted)));
}

void cMissionEnemyManager::SetStateToCheckIfPlayerSpotted() {
    SetState(MVK_SCRIPT_FN(cMissionEnemyManager::CheckIfPlayerSpotted));
}

void cMissionEnemyManager::GoToJetty() {
    if (!IsLive(target)) return;
    const bool again = jettyRetry;
    jettyRetry = false;
    spotted = false;
    jettyArea.SetCentreRadius(kJetty, kJettyRadius);
    const bool boatInside = jettyArea.ContainsEntity(target.GetEntity(), kWholeSize);
    if (boatInside && jettyArea.ContainsEntity(Player().GetEntity(), kWholeSize)) {
        CallJettyHandle();
        return;
    }
    ShowJettyBlip();
    // Looked at again for a boat left at the jetty: the player was told.
    if (!again) {
        ShowObjective(kTextGoToJetty, kObjectiveFrames);
        if (!hintShown) {
            hintShown = true;
            QueueObjective(kTextJettyHint, kObjectiveFrames);
        }
    }
    target.OnEnterArea(jettyArea, MakeCallback(MVK_SCRIPT_FN(cMissionEnemyManager::ReachedJetty)));
    // A boat that already lies in the area crosses into it no more: the
    // player's coming back to it is looked for.
    if (boatInside) WaitFrames(kCheckFrames, MakeCallback(MVK_SCRIPT_FN(cMissionEnemyManager::RetryGoToJetty)));
    ArmSpottedCallbacks();
}

void cMissionEnemyManager::RetryGoToJetty() {
    jettyRetry = true;
    SetState(MVK_SCRIPT_FN(cMissionEnemyManager::GoToJetty));
}

void cMissionEnemyManager::ReachedJetty() { CallJettyHandle(); }

void cMissionEnemyManager::CallJettyHandle() {
    ClearCallbacks();
    if (jettyHandle.IsLive()) {
        jettyHandle.Fire();
        return;
    }
    // The mission waits for the player to come back aboard: it is asked
    // again, not told of an arrival it no longer hears.
    WaitFrames(kCheckFrames, MakeCallback(MVK_SCRIPT_FN(cMissionEnemyManager::RetryGoToJetty)));
}

void cMissionEnemyManager::ShowJettyBlip() {
    if (jettyBlip.IsValid()) return;
    jettyBlip = CreateMarkerAtPosition(kJetty, 1, 1);
    ConfigureMarker(jettyBlip, kJettyBlip, 0, kFixedOne, 0);
    jettyBlip.SetRadius(kJettyRadius);
}

void cMissionEnemyManager::Retreat() {
    ClearCallbacks();
    jettyBlip.Clear();
    for (cMissionPatrolBoat& boat : boats) {
        boat.ClearCallbacks();
        boat.blip.Clear();
        if (IsLive(boat.boat)) {
            boat.boat.DriveToPosition(boat.route[0], true, false, kDriveMode, kDriveSpeed, kDriveValue);
        }
    }
    helicopter.Retreat();
}

void cMissionEnemyManager::Cleanup(bool remove) {
    ClearCallbacks();
    jettyBlip.Clear();
    target.Reset();
    for (cMissionPatrolBoat& boat : boats) {
        if (remove) {
            boat.DeleteBoat();
        } else {
            boat.CleanupBoat();
        }
    }
    if (remove) {
        helicopter.DeleteHelicopter();
    } else {
        helicopter.ReleaseHelicopter();
    }
}

// --- cKEN_B01 -----------------------------------------------------------------

cKEN_B01::~cKEN_B01() {
    for (auto it = models.rbegin(); it != models.rend(); ++it) {
        if (it->GetResourceId() != kNoResourceId) it->Release();
    }
}

ModelRequest& cKEN_B01::Model(int32_t index) {
    for (size_t i = 0; i < kModels.size(); ++i) {
        if (kModels[i] == index) return models[i];
    }
    return models[0];
}

void cKEN_B01::Init() {
    LoadMissionText("KEN_B01");
    SetClockSpeed(6, false);
    for (size_t i = 0; i < models.size(); ++i) models[i].Request(kModels[i]);
    failReason = kPlayerLost;
    objectiveShown = false;
    boatAnchored = false;
    mafiaAnchored = false;
    goodsAboard = false;
    boardedOnce = false;
    // The states that report, and those that leave the report to the death
    // path while the player is out of play.
    NameEndPaths(MVK_SCRIPT_FN(cKEN_B01::PlayerDeadOrBusted), MVK_SCRIPT_FN(cKEN_B01::FailedStartOutro),
                 MVK_SCRIPT_FN(cKEN_B01::Failed), MVK_SCRIPT_FN(cKEN_B01::Passed), MVK_SCRIPT_FN(cKEN_B01::BoatDead),
                 MVK_SCRIPT_FN(cKEN_B01::OutOfTime));
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cKEN_B01::SetStateToStartIntro)));
}

void cKEN_B01::OnEnterState() {
    const ScriptPlayer& player = Player();
    if (player.IsValid() && player.IsAlive()) {
        player.OnDeath(MakeCallback(MVK_SCRIPT_FN(cKEN_B01::PlayerDeadOrBusted)));
        player.OnBusted(MakeCallback(MVK_SCRIPT_FN(cKEN_B01::PlayerDeadOrBusted)));
        if (failReason != kPlayerLost) return;
        if (IsLive(boat)) boat.OnDeath(MakeCallback(MVK_SCRIPT_FN(cKEN_B01::SetStateToWaitBeforeBoatDead)));
        if (goodsAboard) {
            player.OnResprayed(MakeCallback(MVK_SCRIPT_FN(cKEN_B01::SetStateToWaitBeforeBoatDead)));
        } else {
            player.OnResprayed(MakeCallback(MVK_SCRIPT_FN(cKEN_B01::SetStateToWaitBeforeOutOfTime)));
        }
        return;
    }
    if (!player.IsWastedOrBusted() && !IsEntering(MVK_SCRIPT_FN(cKEN_B01::FailedStartOutro))) {
        SetState(MVK_SCRIPT_FN(cKEN_B01::FailedStartOutro));
    }
}

// --- helpers ------------------------------------------------------------------

void cKEN_B01::PlaceStartVehicle() {
    startVehicleArea.SetCentreRadius(kStartVehiclePoint, kStartVehicleRadius);
    // Any vehicle standing there, a script's too; a wreck does not count.
    if (search::FindVehicleInLocation(startVehicleArea, false, true).IsValid()) return;
    startVehicle = creation::CreateVehicle(Model(kStartVehicleModel), kFirstPlayer, 1, 0);
    if (!startVehicle.IsValid()) return;
    startVehicle.SetPosition(kStartVehiclePoint, 1, 0);
    startVehicle.SetHeading(0);
    startVehicle.SetMoverBit0Inverse(1);
}

void cKEN_B01::ShowBoatBlip(bool onlyAdd) {
    if (boatBlip.IsValid() || !IsLive(boat)) return;
    boatBlip = CreateMarkerOnEntity(boat, kBlipKind, kBlipPulse);
    ConfigureMarker(boatBlip, kFriendBlip, 0, kFixedOne, 0);
    SetGpsRouteToLocation(kBoatMooring, onlyAdd, kTextBoatRoute, kBoatRouteColour, boatBlip);
}

void cKEN_B01::ClearBoatBlip() {
    if (!boatBlip.IsValid()) return;
    boatBlip.Clear();
    ClearGpsRoute(true);
}

void cKEN_B01::ClearMafiaBoatBlip() {
    if (mafiaBoatBlip.IsValid()) mafiaBoatBlip.Clear();
}

bool cKEN_B01::IsPlayerInBoat() const {
    const Vehicle inside = Player().GetVehicle();
    return inside.IsValid() && boat.IsValid() && inside.Equals(boat);
}

void cKEN_B01::CreateMafiaBoat() {
    if (mafiaBoat.IsValid()) return;
    mafiaBoat = creation::CreateVehicle(Model(kMafiaModel), kFirstPlayer, 1, 0);
    if (!mafiaBoat.IsValid()) return;
    mafiaBoat.SetPosition(kMeetingPoint, 0, 0);
    mafiaBoat.SetHeading(kMafiaHeading);
    mafiaBoat.SetColour(kMafiaColour);
    mafiaDriver = creation::CreatePedInVehicle(kMafiaDriverType, mafiaBoat, creation::kFirstFreeSeat, kFirstPlayer, 0);
    mafiaBoat.SetDoorsLocked(true);
    mafiaBoat.SetDamagedBy(kMafiaDamagedBy);
    mafiaAnchor.Start(mafiaBoat);
    mafiaAnchored = true;
}

void cKEN_B01::ShowMafiaBoatBlip() {
    if (mafiaBoatBlip.IsValid() || !IsLive(mafiaBoat)) return;
    mafiaBoatBlip = CreateMarkerOnEntity(mafiaBoat, kBlipKind, kBlipPulse);
    ConfigureMarker(mafiaBoatBlip, kFriendBlip, 0, kFixedOne, 0);
}

void cKEN_B01::ShowDeadline(uint16_t textId) {
    // The deadline's time of day: hours, tens and units of minutes.
    const int32_t end = clock.deadline;
    const int32_t minutes = (end % kHour) * 60 / kHour;
    const std::array<int32_t, 3> values{end / kHour, minutes / 10, minutes % 10};
    PrintObjectiveFormatted(textId, values, PackObjective(kObjectiveFrames, false, true));
}

void cKEN_B01::StopAnchor(cAnchorBoat& anchor, bool& anchored) {
    if (!anchored) return;
    anchor.ClearCallbacks();
    anchor.Start(Vehicle());
    anchored = false;
}

void cKEN_B01::StopEngineStalls() {
    engineStalls.Stop();
    Player().SetControlLock(1, 1);
}

void cKEN_B01::StopSideProcesses() {
    ClearAllObjectives();
    ClearObjective();
    ClearGpsRoute(true);
    StopEngineStalls();
    enemies.Cleanup(false);
    damageMeter.Stop();
    clock.Stop();
    ClearBoatBlip();
    ClearMafiaBoatBlip();
}

void cKEN_B01::MissionCleanup() {
    ClearCallbacks();
    ResetLuckyCharmState();
    incidentalEvents.Stop();
    startVehicle.Reset();
    midtro.Abandon();
    midtro.crate.Delete();
    outroPass.Abandon();
    outroFail.Abandon();
    StopSideProcesses();
    StopAnchor(boatAnchor, boatAnchored);
    StopAnchor(mafiaAnchor, mafiaAnchored);
    if (IsLive(boat)) boat.SetDamagePercent(kFinalDamageMultiplier);
    boat.Reset();
    mafiaDriver.Reset();
    if (IsLive(mafiaBoat)) {
        mafiaBoat.SetDamagedBy(kLeftDamagedBy);
        mafiaBoat.DriveWander(true, kDriveMode, kFixedOne);
    }
    mafiaBoat.Reset();
}

// --- the way out ----------------------------------------------------------------

void cKEN_B01::SetStateToStartIntro() { SetState(MVK_SCRIPT_FN(cKEN_B01::StartIntro)); }

void cKEN_B01::StartIntro() {
    intro.completion = MakeCallback(MVK_SCRIPT_FN(cKEN_B01::SetStateToBeginMission));
    intro.SetState(MVK_SCRIPT_FN(cIntro::Begin));
}

void cKEN_B01::SetStateToBeginMission() { SetState(MVK_SCRIPT_FN(cKEN_B01::BeginMission)); }

void cKEN_B01::BeginMission() {
    PrintCentredText(kTextBegin, kCentredFont, kCentredFrames, kCentredColour);
    PlaceStartVehicle();
    boat = creation::CreateVehicle(Model(kBoatModel), kFirstPlayer, 1, 0);
    if (boat.IsValid()) {
        boat.SetPosition(kBoatMooring, 0, 0);
        boat.SetHeading(0);
        boat.SetColour(kBoatColour);
        boat.SetHealth(kBoatHealth);
        boat.SetDamagePercent(kBoatDamageMultiplier);
        boat.SetMoverBit0Inverse(1);
        boatAnchor.Start(boat);
        boatAnchored = true;
    }
    clock.Setup(kAllowedTime);
    clock.AddWarning(kFirstWarning, kTextFirstWarning, sCallbackHandle());
    clock.AddWarning(kSecondWarning, kTextSecondWarning, sCallbackHandle());
    clock.Start(MakeCallback(MVK_SCRIPT_FN(cKEN_B01::OutOfTime)));
    engineStalls.stallCount = 0;
    engineStalls.stallArea.SetCentreRadius(kJetty, kStallRadius);
    incidentalEvents.Setup();
    incidentalEvents.SetState(MVK_SCRIPT_FN(cMissionIncidentalEvent::DoIncidentalEvents));
    Model(kStartVehicleModel).Release();
    SetStateToGetBoat();
}

void cKEN_B01::SetStateToGetBoat() { SetState(MVK_SCRIPT_FN(cKEN_B01::GetBoat)); }

void cKEN_B01::GetBoat() {
    ShowBoatBlip(boardedOnce);
    if (!objectiveShown) {
        ShowObjective(kTextGetToBoat, kObjectiveFrames);
        ShowDeadline(kTextDeadline);
        objectiveShown = true;
    } else if (boardedOnce) {
        ShowObjective(kTextBackInBoat, kObjectiveFrames);
    }
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cKEN_B01::SetStateToPlayerEnteredVehicle)));
    clock.expiry = MakeCallback(MVK_SCRIPT_FN(cKEN_B01::SetStateToWaitBeforeOutOfTime));
}

void cKEN_B01::SetStateToPlayerEnteredVehicle() { SetState(MVK_SCRIPT_FN(cKEN_B01::PlayerEnteredVehicle)); }

void cKEN_B01::PlayerEnteredVehicle() {
    if (IsPlayerInBoat()) {
        SetState(MVK_SCRIPT_FN(cKEN_B01::ReachRendezvous));
    } else {
        SetState(MVK_SCRIPT_FN(cKEN_B01::GetBoat));
    }
}

void cKEN_B01::ReachRendezvous() {
    ClearAllObjectives();
    ClearObjective();
    RemoveGpsRouteTarget(kBoatMooring);
    StopAnchor(boatAnchor, boatAnchored);
    startVehicle.Reset();
    ClearBoatBlip();
    CreateMafiaBoat();
    ShowMafiaBoatBlip();
    if (!boardedOnce) {
        PrintCentredText(kTextFirstBoarding, kCentredFont, kCentredFrames, kCentredColour);
        boardedOnce = true;
    }
    ShowDeadline(kTextMeetingDeadline);
    meetingArea.SetCentreRadius(kMeetingPoint, kMeetingRadius);
    Player().OnEnterArea(meetingArea, MakeCallback(MVK_SCRIPT_FN(cKEN_B01::SetStateToStartMidtro2Cutscene)));
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cKEN_B01::PlayerExitedBoat)));
    clock.expiry = MakeCallback(MVK_SCRIPT_FN(cKEN_B01::SetStateToWaitBeforeOutOfTime));
    if (engineStalls.stallCount == 0) engineStalls.SetState(MVK_SCRIPT_FN(cMissionRestartEngine::WaitForTimer));
}

void cKEN_B01::PlayerExitedBoat() {
    StopEngineStalls();
    ClearMafiaBoatBlip();
    SetStateToGetBoat();
}

void cKEN_B01::SetStateToStartMidtro2Cutscene() { SetState(MVK_SCRIPT_FN(cKEN_B01::StartMidtro2Cutscene)); }

void cKEN_B01::StartMidtro2Cutscene() {
    // A destroyed boat has started its own fail already.
    if (!IsLive(boat)) return;
    boat.BringToStop(false);
    boat.SetHealth(kBoatHealth);
    boat.SetProofs(false, false, false, false, false, true, false, false, false);
    ClearAllObjectives();
    ClearObjective();
    ClearMafiaBoatBlip();
    clock.Stop();
    incidentalEvents.Stop();
    enemies.Setup(boat);
    midtro.Setup(boat, kMafiaModel, MakeCallback(MVK_SCRIPT_FN(cKEN_B01::DeleteMafiaBoat)),
                 MakeCallback(MVK_SCRIPT_FN(cKEN_B01::CreateHelicopter)),
                 MakeCallback(MVK_SCRIPT_FN(cKEN_B01::SetStateToMidtro2CutsceneDone)));
}

void cKEN_B01::SetStateToMidtro2CutsceneDone() { SetState(MVK_SCRIPT_FN(cKEN_B01::Midtro2CutsceneDone)); }

void cKEN_B01::Midtro2CutsceneDone() {
    Model(kMafiaModel).Release();
    Player().SetPercentParam(kPlayerPercent);
    goodsAboard = true;
    SetPlayerByteE(kFirstPlayer, kPlayerByteE);
    PrintCentredText(kTextAfterMidtro, kCentredFont, kCentredFrames, kCentredColour);
    damageMeter.Start(boat);
    enemies.Start();
    SetState(MVK_SCRIPT_FN(cKEN_B01::CoastGuardAttack));
}

// --- the way home ---------------------------------------------------------------

void cKEN_B01::CoastGuardAttack() {
    enemies.jettyHandle = MakeCallback(MVK_SCRIPT_FN(cKEN_B01::SetStateToStartOutroPassCutscene));
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cKEN_B01::PlayerExitedGoodsBoat)));
    engineStalls.SetState(MVK_SCRIPT_FN(cMissionRestartEngine::WaitForTimer));
    CheckWhenStartedMiniGame();
}

void cKEN_B01::PlayerExitedGoodsBoat() {
    StopEngineStalls();
    enemies.jettyBlip.Clear();
    if (!IsLive(boat)) return;
    if (boat.GetHealth() < kExplodeHealth) {
        SetState(MVK_SCRIPT_FN(cKEN_B01::WaitForBoatToExplode));
    } else {
        SetState(MVK_SCRIPT_FN(cKEN_B01::GetInGoodsBoat));
    }
}

void cKEN_B01::WaitForBoatToExplode() {}

void cKEN_B01::GetInGoodsBoat() {
    ShowBoatBlip(true);
    ShowObjective(kTextBackInGoodsBoat, kObjectiveFrames);
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cKEN_B01::HasPlayerEnteredGoodsBoat)));
}

void cKEN_B01::HasPlayerEnteredGoodsBoat() {
    ClearBoatBlip();
    if (!IsPlayerInBoat()) {
        SetState(MVK_SCRIPT_FN(cKEN_B01::GetInGoodsBoat));
        return;
    }
    ShowObjective(enemies.spotted ? kTextUnderAttack : kTextGoToJetty, kObjectiveFrames);
    if (!enemies.hintShown) {
        enemies.hintShown = true;
        QueueObjective(kTextJettyHint, kObjectiveFrames);
    }
    enemies.ShowJettyBlip();
    SetState(MVK_SCRIPT_FN(cKEN_B01::CoastGuardAttack));
}

void cKEN_B01::SetStateToStartOutroPassCutscene() { SetState(MVK_SCRIPT_FN(cKEN_B01::StartOutroPassCutscene)); }

void cKEN_B01::StartOutroPassCutscene() {
    StopEngineStalls();
    damageMeter.Stop();
    enemies.Retreat();
    StopIfDriven(boat);
    ClearAllObjectives();
    ClearObjective();
    WaitFrames(kOutroWaitFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_B01::SetStateToDoOutroPassCutscene)));
}

void cKEN_B01::SetStateToDoOutroPassCutscene() { SetState(MVK_SCRIPT_FN(cKEN_B01::DoOutroPassCutscene)); }

void cKEN_B01::DoOutroPassCutscene() {
    outroPass.boat.Assign(boat);
    outroPass.carModel.Request(cOutroPass::kCarModel);
    outroPass.deleteEnemies = MakeCallback(MVK_SCRIPT_FN(cKEN_B01::DeleteEnemies));
    outroPass.completion = MakeCallback(MVK_SCRIPT_FN(cKEN_B01::SetStateToOutroPassCutsceneDone));
    outroPass.SetState(MVK_SCRIPT_FN(cOutroPass::Begin));
}

void cKEN_B01::SetStateToOutroPassCutsceneDone() { SetState(MVK_SCRIPT_FN(cKEN_B01::OutroPassCutsceneDone)); }

void cKEN_B01::OutroPassCutsceneDone() {
    midtro.crate.Delete();
    // The boat has left with the mafia aboard: its end is no longer the
    // mission's loss, and deleting it with a man in it reports it killed.
    Vehicle leaving;
    leaving.Assign(boat);
    boat.Reset();
    ClearCallbacks();
    OnEnterState();
    if (leaving.IsValid()) leaving.Delete(0);
    WaitFrames(kPassWaitFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_B01::SetStateToPassed)));
}

void cKEN_B01::SetStateToPassed() { SetState(MVK_SCRIPT_FN(cKEN_B01::Passed)); }

void cKEN_B01::Passed() {
    MissionCleanup();
    if (Player().IsWastedOrBusted()) {
        EnterDeathPath();
        return;
    }
    EndMission(true, 0, 0);
}

// --- the sub-processes' handles ---------------------------------------------------

void cKEN_B01::DeleteMafiaBoat() {
    StopAnchor(mafiaAnchor, mafiaAnchored);
    if (mafiaDriver.IsValid()) mafiaDriver.Delete(0);
    if (mafiaBoat.IsValid()) mafiaBoat.Delete(0);
}

void cKEN_B01::CreateHelicopter() { enemies.LaunchHelicopter(); }

void cKEN_B01::DeleteEnemies() { enemies.Cleanup(true); }

void cKEN_B01::CheckWhenStartedMiniGame() {
    if (damageMeter.bar.IsValid()) damageMeter.bar.SetVisible(true);
    engineStalls.startHandle = MakeCallback(MVK_SCRIPT_FN(cKEN_B01::CheckWhenFinishedMiniGame));
}

void cKEN_B01::CheckWhenFinishedMiniGame() {
    if (damageMeter.bar.IsValid()) damageMeter.bar.SetVisible(false);
    engineStalls.endHandle = MakeCallback(MVK_SCRIPT_FN(cKEN_B01::ShortDelayBeforeShowingMeter));
}

void cKEN_B01::ShortDelayBeforeShowingMeter() {
    WaitFrames(kMeterDelayFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_B01::CheckWhenStartedMiniGame)));
}

// --- the fails ----------------------------------------------------------------------

void cKEN_B01::OutOfTime() {
    if (Player().IsWastedOrBusted()) {
        EnterDeathPath();
        return;
    }
    if (failReason != kPlayerLost) return;
    failReason = kOutOfTime;
    SetState(MVK_SCRIPT_FN(cKEN_B01::FailedStartOutro));
}

// A loss in the out-of-time scene ends as a loss: the scene is not played
// again for a player out of play, whose report is the loss's own.
void cKEN_B01::PlayerDeadOrBusted() {
    failReason = kPlayerLost;
    SetState(MVK_SCRIPT_FN(cKEN_B01::FailedStartOutro));
}

void cKEN_B01::SetStateToWaitBeforeBoatDead() { SetState(MVK_SCRIPT_FN(cKEN_B01::WaitBeforeBoatDead)); }

void cKEN_B01::WaitBeforeBoatDead() {
    StopSideProcesses();
    WaitFrames(kFailWaitFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_B01::SetStateToBoatDead)));
}

void cKEN_B01::SetStateToBoatDead() { SetState(MVK_SCRIPT_FN(cKEN_B01::BoatDead)); }

void cKEN_B01::BoatDead() {
    if (Player().IsWastedOrBusted()) {
        EnterDeathPath();
        return;
    }
    if (failReason != kPlayerLost) return;
    failReason = kBoatLost;
    SetState(MVK_SCRIPT_FN(cKEN_B01::FailedStartOutro));
}

void cKEN_B01::SetStateToWaitBeforeOutOfTime() { SetState(MVK_SCRIPT_FN(cKEN_B01::WaitBeforeOutOfTime)); }

void cKEN_B01::WaitBeforeOutOfTime() {
    StopSideProcesses();
    WaitFrames(kFailWaitFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_B01::SetStateToOutOfTime)));
}

void cKEN_B01::SetStateToOutOfTime() { SetState(MVK_SCRIPT_FN(cKEN_B01::OutOfTime)); }

void cKEN_B01::FailedStartOutro() {
    StopEngineStalls();
    if (failReason != kOutOfTime) {
        SetState(MVK_SCRIPT_FN(cKEN_B01::Failed));
        return;
    }
    StopIfDriven(Player().GetVehicle());
    if (IsFadedOut(GetPlayer(kFirstPlayer), true, false)) {
        SetStateToStartOutroFail();
        return;
    }
    FadeOut(GetPlayer(kFirstPlayer), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_B01::SetStateToStartOutroFail)), true,
            true);
}

void cKEN_B01::SetStateToStartOutroFail() { SetState(MVK_SCRIPT_FN(cKEN_B01::StartOutroFail)); }

void cKEN_B01::StartOutroFail() {
    DeleteMafiaBoat();
    outroFail.Setup(MakeCallback(MVK_SCRIPT_FN(cKEN_B01::SetStateToFailed)));
}

void cKEN_B01::SetStateToFailed() { SetState(MVK_SCRIPT_FN(cKEN_B01::Failed)); }

void cKEN_B01::Failed() {
    MissionCleanup();
    if (failReason == kOutOfTime) {
        EndMission(false, 3, kTextOutOfTime);
    } else if (failReason == kBoatLost) {
        EndMission(false, 3, kTextBoatLost);
    } else {
        EndMission(false, 0, 0);
    }
}

}  // namespace kenb01

// --- CKEN_B01 -----------------------------------------------------------------

