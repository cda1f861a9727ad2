// HES_B02's land pieces: the van and its two men chased after the second
// jetty, the police guards of the first jetty and the help line near the
// target boat.

#include "missions/hes/hesb02parts.h"
#include "missions/main/ContextHelp.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/ScriptPlayer.h"

namespace hesb02 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr uint16_t kChaseText = 1330;
constexpr uint16_t kChaseObjective = 1340;
constexpr uint16_t kLosingText = 1338;
constexpr uint16_t kGetOutText = 1339;
constexpr int32_t kMessageFrames = 210;
constexpr int32_t kChaseFrames = 240;
constexpr int32_t kWarningFrames = 150;

constexpr sFixedVector kVanPoint = At(-655.14, -432.68);
constexpr int32_t kVanHeading = 250;
constexpr int32_t kVanColour = 3;
constexpr sFixedVector kDriverPoint = At(-646.71, -434.84);
constexpr int32_t kDriverHeading = 270;
constexpr sFixedVector kShooterPoint = At(-649.77, -426.28);
constexpr int32_t kShooterHeading = 250;
constexpr sFixedVector kParkedPoint = At(-652.36, -449.06);
constexpr int32_t kParkedHeading = 300;
constexpr int32_t kCrewModel = 19;
constexpr int32_t kCrewWeapon = 8;
constexpr int32_t kCrewAccuracy = 35;
constexpr int32_t kCrewBurst = 45;
constexpr int32_t kCrewSkill = 3641;
constexpr int32_t kDropOffReach = 10;
constexpr uint32_t kFleeFlags = 0x20000021u;
constexpr int32_t kFleeSpeed = 15;
constexpr int32_t kAngrySpeed = 20;
constexpr int32_t kCrewAIFlag = 13;
constexpr int32_t kChaseMode = 5;
constexpr int32_t kPlayerOnly = 1;

constexpr int32_t kGuardWeapon = 5;
constexpr int32_t kGuardSkill = 3641;
constexpr uint32_t kGuardAttackFlags = 0x4000000u;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
// Validity is tested first, so an empty handle is never asked whether it is alive.
bool IsUp(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

void ClearMarker(Marker& marker) {
    if (marker.IsValid()) marker.Clear();
}

// Switches eight of the nine proofs together; the ninth stays off in both directions.
void AllProofs(const Entity& entity, bool on) { entity.SetProofs(on, on, on, on, on, on, on, on, false); }

}  // namespace

// --- the van ------------------------------------------------------------------------------------

void cTargetVan::Create(const ModelRequest& vanModelRequest, const ModelRequest& parkedModelRequest) {
    // Copies of the main process's requests: references of their own.
    vanModel.Request(vanModelRequest.GetIndex());
    parkedModel.Request(parkedModelRequest.GetIndex());
    // Resets the chase flags, so a van created again starts undamaged, near the player and with
    // its drop-off still ahead.
    offIsland = escaped = getOutShown = 0;
    damageWatch = closeFlag = 1;
    van.Assign(creation::CreateVehicle(vanModel, 0, 1, 0));
    van.SetPosition(kVanPoint, 1, 0);
    van.SetHeading(kVanHeading);
    van.SetColour(kVanColour);
    // The van and both men keep their proofs until StartChase takes them off, so they are
    // protected while they wait for the chase.
    AllProofs(van, true);
    van.SetScriptByte(0);
    van.SetActive(true);
    // Both men get the same set-up and differ only in the handle, the place and the heading.
    for (std::pair<Ped*, std::pair<sFixedVector, int32_t>> man :
         {std::pair{&driver, std::pair{kDriverPoint, kDriverHeading}},
          std::pair{&shooter, std::pair{kShooterPoint, kShooterHeading}}}) {
        Ped& ped = *man.first;
        ped.Assign(creation::CreatePedDefault(kCrewModel, kFirstPlayer));
        ped.SetPosition(man.second.first, 1);
        ped.SetHeading(man.second.second);
        ped.SetCashDrop(0);
        ped.GiveWeapon(kCrewWeapon, -1, false);
        ped.SetAccuracy(kCrewAccuracy);
        ped.SetBurstLength(kCrewBurst);
        ped.SetWeaponSkill(kCrewSkill);
        AllProofs(ped, true);
        ped.SetScriptByte(0);
        ped.SetActive(true);
    }
    // The parked vehicle takes no part in the chase: no state here uses it, and CleanUp alone
    // releases it.
    parked.Assign(creation::CreateVehicle(parkedModel, 0, 1, 0));
    parked.SetPosition(kParkedPoint, 1, 0);
    parked.SetHeading(kParkedHeading);
    parked.SetActive(true);
}

// Turns the waiting van and crew into targets: markers on, proofs off, then the first distance
// state. Create must have run before; a van or man that is no longer valid is skipped.
void cTargetVan::StartChase() {
    if (van.IsValid()) {
        vanBlip = CreateMarkerOnEntity(van, 4, 1);
        AllProofs(van, false);
        van.SetMode(kChaseMode);
        van.SetDamagedBy(kPlayerOnly);
    }
    for (std::pair<Ped*, Marker*> man : {std::pair{&driver, &driverBlip}, std::pair{&shooter, &shooterBlip}}) {
        if (!man.first->IsValid()) continue;
        *man.second = CreateMarkerOnEntity(*man.first, 4, 1);
        AllProofs(*man.first, false);
    }
    PrintCentredText(kChaseText, 0, kMessageFrames, 0);
    PrintObjective(kChaseObjective, kChaseFrames, false, true);
    SetState(MVK_SCRIPT_FN(cTargetVan::CloseToPlayer));
}

// Arms the watches that every chase state needs. Several handlers clear all callbacks before they
// change state, so the deaths, the water and the player's vehicle must be watched anew each time.
void cTargetVan::OnEnterState() {
    if (IsUp(driver)) {
        driver.OnDeath(MakeCallback(MVK_SCRIPT_FN(cTargetVan::DriverDead)));
        // A man in the water counts as dead and is released the same way.
        driver.OnInWater(MakeCallback(MVK_SCRIPT_FN(cTargetVan::DriverDead)));
    }
    if (IsUp(shooter)) {
        shooter.OnDeath(MakeCallback(MVK_SCRIPT_FN(cTargetVan::ShooterDead)));
        shooter.OnInWater(MakeCallback(MVK_SCRIPT_FN(cTargetVan::ShooterDead)));
    }
    if (IsUp(van)) {
        // Once the van has been stopped by damage this watch stays off, so further hits don't send
        // the men through the get-out state again.
        if (damageWatch != 0) van.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cTargetVan::CheckDamageLevel)));
        van.OnInWater(MakeCallback(MVK_SCRIPT_FN(cTargetVan::VanDead)));
        van.OnDeath(MakeCallback(MVK_SCRIPT_FN(cTargetVan::VanDead)));
    }
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cTargetVan::CheckPlayerVehicle)));
}

void cTargetVan::ArmDropOff() {
    // The drop-off is reached once. Later state changes call this again, and the flag keeps the
    // van from being given its flee order a second time.
    if (offIsland != 0) return;
    van.OnNearPoint(kVanDropOff, kDropOffReach * kFixedOne, MakeCallback(MVK_SCRIPT_FN(cTargetVan::VanOffIsland)));
}

// Near half of the distance check. Leaving it takes more than 180 units but coming back needs 175,
// so a van at 178 keeps the state it is in and the warning doesn't flicker at the border.
void cTargetVan::CloseToPlayer() {
    if (!IsUp(van)) return;
    ArmDropOff();
    Player().OnFarFromEntity(van, kLosingRange * kFixedOne, MakeCallback(MVK_SCRIPT_FN(cTargetVan::LosingVan)));
}

void cTargetVan::LosingVan() {
    ClearCallbacks();
    ClearObjective();
    PrintObjective(kLosingText, kWarningFrames, false, true);
    // Remembered for VanOffIsland, which has to return to the matching distance state.
    closeFlag = 0;
    SetState(MVK_SCRIPT_FN(cTargetVan::FarFromPlayer));
}

// Far half of the distance check, with two ways out: within 175 units the chase is on again,
// beyond 280 the van is lost. At 200 units neither applies and the state simply waits.
void cTargetVan::FarFromPlayer() {
    if (!IsUp(van)) return;
    ArmDropOff();
    Player().OnNearEntity(van, kCaughtUpRange * kFixedOne, MakeCallback(MVK_SCRIPT_FN(cTargetVan::CaughtUpVan)));
    Player().OnFarFromEntity(van, kLostRange * kFixedOne, MakeCallback(MVK_SCRIPT_FN(cTargetVan::LostVan)));
}

void cTargetVan::CaughtUpVan() {
    ClearCallbacks();
    ClearObjective();
    closeFlag = 1;
    SetState(MVK_SCRIPT_FN(cTargetVan::CloseToPlayer));
}

// From the drop-off point on the van flees from the player. If the player is sitting in it
// himself, no flee order is given.
void cTargetVan::VanOffIsland() {
    ClearCallbacks();
    if (!van.IsValid() || Player().GetVehicle().Equals(van)) return;
    van.FleeFromEntity(Player(), kFleeFlags);
    van.SetDriveSpeed(kFleeSpeed);
    offIsland = 1;
    // The callbacks were cleared above, so the distance state is entered again to arm them. For a
    // player 200 units behind, closeFlag is 0 and the far state resumes without a second warning.
    if (closeFlag != 0) {
        SetState(MVK_SCRIPT_FN(cTargetVan::CloseToPlayer));
    } else {
        SetState(MVK_SCRIPT_FN(cTargetVan::FarFromPlayer));
    }
}

// Takes the marker off before letting the man go. Each step is guarded, so the death handlers and
// the clean-up can call this for a man who is already gone.
void cTargetVan::ReleaseMan(Ped& man, Marker& blip) {
    ClearMarker(blip);
    if (man.IsValid()) man.Reset();
}

// Both men are released first, wherever they are, because VanDead lets go only of those still in a
// vehicle.
void cTargetVan::LostVan() {
    ClearCallbacks();
    ReleaseMan(driver, driverBlip);
    ReleaseMan(shooter, shooterBlip);
    VanDead();
    // Tells an escape from a destroyed van, since VanDead runs in both cases and leaves the same
    // handles behind.
    escaped = 1;
}

// Runs when the van is hit. At a health of 160 or more the crew shoots back and the van speeds up;
// at 159 or less it is brought to a stop and the men get out.
void cTargetVan::CheckDamageLevel() {
    if (!IsUp(van)) return;
    if (van.GetHealth() > kBadlyDamaged) {
        for (const Ped* man : {&driver, &shooter}) {
            if (!man->IsValid()) continue;
            man->SetDriveBy(true, false);
            man->SetAIFlag(kCrewAIFlag);
        }
        van.SetDriveSpeed(kAngrySpeed);
        return;
    }
    ClearCallbacks();
    van.BringToStop(false);
    // Cleared before the state change, because OnEnterState reads it to decide whether damage is
    // watched again.
    damageWatch = 0;
    SetState(MVK_SCRIPT_FN(cTargetVan::MakeBlokesLeaveVan));
}

void cTargetVan::CheckPlayerVehicle() {
    // The callback comes for whatever vehicle the player enters, so it is compared with the van.
    // Taking the van drives the men out just as heavy damage does.
    if (van.IsValid() && Player().GetVehicle().Equals(van)) SetState(MVK_SCRIPT_FN(cTargetVan::MakeBlokesLeaveVan));
}

void cTargetVan::MakeBlokesLeaveVan() {
    // This state can be entered both through damage and through the player taking the van; the
    // flag prints the objective only once.
    if (getOutShown == 0) {
        PrintObjective(kGetOutText, kWarningFrames, false, true);
        getOutShown = 1;
    }
    for (const Ped* man : {&driver, &shooter}) {
        if (!man->IsValid()) continue;
        // A man already on foot skips the exit and goes straight for the player.
        if (man->GetVehicle().IsValid()) man->ExitVehicle(true, false, 1);
        man->KillTarget(Player(), 0);
    }
}

void cTargetVan::DriverDead() { ReleaseMan(driver, driverBlip); }
void cTargetVan::ShooterDead() { ReleaseMan(shooter, shooterBlip); }

// Serves as the handler for the van's death and for water, and as the last step of LostVan and
// CleanUp. Men still in a vehicle go with the van; a man on foot keeps his marker and remains a
// target.
void cTargetVan::VanDead() {
    for (std::pair<Ped*, Marker*> man : {std::pair{&driver, &driverBlip}, std::pair{&shooter, &shooterBlip}}) {
        if (man.first->IsValid() && man.first->GetVehicle().IsValid()) ReleaseMan(*man.first, *man.second);
    }
    ClearMarker(vanBlip);
    if (van.IsValid()) van.Reset();
}

// Releases the men before the van for the same reason as LostVan, then the parked vehicle, which
// nothing else lets go.
void cTargetVan::CleanUp() {
    ReleaseMan(driver, driverBlip);
    ReleaseMan(shooter, shooterBlip);
    VanDead();
    if (parked.IsValid()) parked.Reset();
}

// --- the jetty guards -----------------------------------------------------------------------------

void cScriptCop::SetUpGuard(int32_t postIndex, const Area& jettyArea) {
    // Must be 0 to 2: it picks one of the three guard posts without a range check.
    index = postIndex;
    area = jettyArea;
    guard.Assign(creation::CreatePedDefault(kPedModel, kFirstPlayer));
    guard.SetPosition(kGuardPosts[static_cast<size_t>(index)], 1);
    guard.GiveWeapon(kGuardWeapon, -1, false);
    guard.SetWeaponSkill(kGuardSkill);
    guard.SetDamagedBy(kPlayerOnly);
    guard.SetTaskLocation(area);
    guard.ClearEnemies();
    SetState(MVK_SCRIPT_FN(cScriptCop::WaitForPlayer));
}

// Clears the callbacks in every case, but only a living guard is freed from his task area and
// released.
void cScriptCop::Stop() {
    ClearCallbacks();
    if (IsUp(guard)) {
        guard.ClearTaskLocation();
        guard.Reset();
    }
}

void cScriptCop::OnEnterState() {
    // Watched in each state, so a guard killed while waiting or attacking ends the process through
    // CleanUp.
    if (IsUp(guard)) guard.OnDeath(MakeCallback(MVK_SCRIPT_FN(cScriptCop::CleanUp)));
}

// Three things provoke the guard: being hurt, the player entering the jetty area, or a wanted
// level. Damage counts from the player alone, as set in SetUpGuard.
void cScriptCop::WaitForPlayer() {
    if (!guard.IsValid()) return;
    guard.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cScriptCop::Attack)));
    Player().OnEnterArea(area, MakeCallback(MVK_SCRIPT_FN(cScriptCop::Attack)));
    Player().OnWantedLevelChanged(MakeCallback(MVK_SCRIPT_FN(cScriptCop::CheckWantedLevel)));
}

void cScriptCop::CheckWantedLevel() {
    // The callback also comes when the level falls, so a change to 0 leaves the guard waiting.
    if (Player().GetWantedLevel() > 0) SetState(MVK_SCRIPT_FN(cScriptCop::STATE_Attack));
}

void cScriptCop::Attack() { SetState(MVK_SCRIPT_FN(cScriptCop::STATE_Attack)); }

void cScriptCop::STATE_Attack() {
    guard.KillTarget(Player(), kGuardAttackFlags);
    // Measured from the jetty's centre and not from the guard, so a guard who has run after the
    // player still gives up once the player is 40 units from the jetty.
    Player().OnFarFromPoint(kJettyCentre, kGiveUpRange * kFixedOne, MakeCallback(MVK_SCRIPT_FN(cScriptCop::End)));
}

void cScriptCop::End() { SetState(MVK_SCRIPT_FN(cScriptCop::CleanUp)); }

// Both a state and the guard's death callback; either way the process ends as if the main process
// had stopped it.
void cScriptCop::CleanUp() { Stop(); }

// --- the help line ----------------------------------------------------------------------------------

void cHelpText::STATE_CheckDistance() {
    // Without a boat no trigger is armed and the help line never comes.
    if (!boat.IsValid()) return;
    Player().OnNearEntity(boat, kRange * kFixedOne, MakeCallback(MVK_SCRIPT_FN(cHelpText::DisplayHelp)));
}

void cHelpText::DisplayHelp() {
    if (!ContextHelp().ShowHelp(kHelp, true, kHelpFrames, true)) {
        // Refused: the distance trigger asks again while the player is near.
        STATE_CheckDistance();
        return;
    }
    // Set only after the help was accepted, so a refused attempt doesn't count as shown.
    done = 1;
    SetState(MVK_SCRIPT_FN(cHelpText::End));
}

void cHelpText::End() {
    ClearCallbacks();
    if (IsUp(boat)) boat.Reset();
    // Set here as well, so the process counts as done even when it is ended before the line was
    // shown.
    done = 1;
}

}  // namespace hesb02
