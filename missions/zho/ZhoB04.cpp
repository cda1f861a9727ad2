/*
 * Runs the construction-site mission as one script process in which each stage is a state method
 * that shows its markers and objective, registers the callbacks that can end it and then waits.
 * Control goes from loading and the intro through the car, the approach and the lock game to the
 * midtro and the burning of the supplies, and both endings go through Cleanup before EndMission.
 * The stages share the weapon flags, the car and siteRing, an area that is given a new shape at
 * each stage that listens to it. SetSiteArea has to run before GoToConstructionSite, and
 * PlaceSupplies before MidtroFinished, because those states rely on the results.
 */
#include "missions/zho/ZhoB04.h"

#include "engine/renderer/TextTable.h"
#include "missions/ambient/GateManager.h"
#include "missions/main/MainScript.h"
#include "script/library/ScriptFunctions.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PickupCreation.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"

namespace zhob04 {

namespace {

constexpr const char* kTextTable = "ZHO_B04";
constexpr int32_t kEnemyCarModel = 77;
constexpr int32_t kPlayerCarModel = 87;
constexpr int32_t kTextFrames = 210;
constexpr int32_t kTolerance = 4096;
constexpr int32_t kCarLostFrames = 30;
constexpr int32_t kMidtroDelay = 45;
constexpr int32_t kSuppliesDelay = 30;
constexpr int32_t kPassFrames = 60;
// The lock is worked from within this of its area's centre, facing the
// gate to within less than this many degrees.
constexpr int32_t kLockReach = 6143;
constexpr int32_t kLockHeadingSlack = 60;
constexpr int32_t kSitePercent = 25;

// These ids are read against the table StartUp loads, so a number has its meaning in this mission
// alone: the sonar's header uses 1329 and 1341 for texts of its own.
constexpr uint16_t kTextNoWeapon = 1329;
constexpr uint16_t kTextGoToSite = 1330;
constexpr uint16_t kTextSupplies = 1331;
constexpr int32_t kGpsSite = 1332;
constexpr int32_t kGpsCar = 1333;
constexpr uint16_t kTextBackToSite = 1334;
constexpr uint16_t kTextLeaveCar = 1335;
constexpr uint16_t kTextDestroy = 1336;
constexpr uint16_t kTextSmashLock = 1337;
constexpr uint16_t kTextGoToLock = 1341;
constexpr uint16_t kTextWeaponGiven = 1343;
constexpr uint16_t kTextGetInCar = 1344;
constexpr int32_t kSiteColour = 7;
constexpr int32_t kCarColour = 9;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

void Objective(uint16_t text) { PrintObjective(text, kTextFrames, true, true); }
void Centred(uint16_t text) { PrintCentredText(text, 0, kTextFrames, 0); }

// Ammunition stands for possession here: a weapon with 0 rounds counts as an empty slot, so it is
// neither saved before the hand-over nor removed at the end.
bool SlotHoldsAmmo(int32_t slot) { return Player().GetWeaponAmmo(slot) > 0; }

// The validity test lets a state clear a marker without knowing whether an earlier state ever
// showed it.
void ClearMarker(Marker& marker) {
    if (marker.IsValid()) marker.Clear();
}

}  // namespace

cZHO_B04::~cZHO_B04() = default;

// --- start-up and the intro -------------------------------------------------------------

void cZHO_B04::StartUp() {
    LoadMissionText(kTextTable);
    enemyCarModel.Request(kEnemyCarModel);
    playerCarModel.Request(kPlayerCarModel);
    // The supplies manager only borrows the enemies through this pointer. Both are members of the
    // mission, so they live equally long, and the pointer is set well before supplies.Start is
    // reached.
    supplies.enemies = &enemies;
    supplies.active = 0;
    weaponGiven = 0;
    // A death or arrest has its own method, while the other two paths go straight to Failed. All
    // three therefore end in the same clean-up.
    NameEndPaths(MVK_SCRIPT_FN(cZHO_B04::Failed), MVK_SCRIPT_FN(cZHO_B04::PlayerDeadOrBusted),
                 MVK_SCRIPT_FN(cZHO_B04::Failed));
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cZHO_B04::SetStateToResourcesLoaded)));
}

// A player gone otherwise than by the death or arrest scene fails the
// mission here; while that scene plays the frame's death path has it.
void cZHO_B04::OnEnterState() {
    // The death and arrest callbacks are registered here for whichever state is being entered, so
    // no state method has to register them itself.
    const ScriptPlayer& player = Player();
    if (player.IsValid() && player.IsAlive()) {
        const sCallbackHandle lost = MakeCallback(MVK_SCRIPT_FN(cZHO_B04::PlayerDeadOrBusted));
        player.OnDeath(lost);
        player.OnBusted(lost);
        return;
    }
    // Without the IsEntering test, entering Failed with no living player would ask for Failed
    // again from within its own entry.
    if (!player.IsWastedOrBusted() && !IsEntering(MVK_SCRIPT_FN(cZHO_B04::Failed))) {
        SetState(MVK_SCRIPT_FN(cZHO_B04::Failed));
    }
}

// The SetStateTo methods exist as targets for callbacks: they do nothing but change state, so the
// work of a stage starts in its state method whether it is reached by a callback or by a direct
// SetState.
void cZHO_B04::SetStateToResourcesLoaded() { SetState(MVK_SCRIPT_FN(cZHO_B04::ResourcesLoaded)); }

void cZHO_B04::ResourcesLoaded() {
    intro.endHandle = MakeCallback(MVK_SCRIPT_FN(cZHO_B04::SetStateToIntroCutsceneDone));
    intro.SetState(MVK_SCRIPT_FN(cCutscene_ZHO_B04_Intro::Begin));
}

void cZHO_B04::SetStateToIntroCutsceneDone() { SetState(MVK_SCRIPT_FN(cZHO_B04::IntroCutsceneDone)); }

void cZHO_B04::IntroCutsceneDone() {
    SetSiteGate(cGate::kHeldClosed);
    car.Assign(creation::CreateVehicle(playerCarModel, 0, 1, 0));
    if (car.IsValid()) {
        car.SetPosition(kCarPoint, 1, 0);
        car.SetHeading(kCarHeading);
        car.SetMoverBit0Inverse(1);
    }
    const ScriptPlayer& player = Player();
    // Only the exact weapon with exactly 3000 rounds skips the car stage; with 2999 the player is
    // still sent to the car. On the skipping path weaponGiven stays 0, so Failed leaves the player
    // the weapon he brought himself.
    if (player.GetWeaponInSlot(kWeaponSlot) == kMissionWeapon && player.GetWeaponAmmo(kWeaponSlot) == kMissionAmmo) {
        weaponHandled = 1;
        SetSiteArea();
        Centred(kTextGoToSite);
        SetState(MVK_SCRIPT_FN(cZHO_B04::GoToConstructionSite));
        return;
    }
    weaponHandled = 0;
    Centred(kTextNoWeapon);
    SetState(MVK_SCRIPT_FN(cZHO_B04::GetInCar));
}

// --- the car --------------------------------------------------------------------------------

void cZHO_B04::GetInCar() {
    ShowCarBlip();
    Objective(kTextGetInCar);
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cZHO_B04::PlayerEnteredVehicle)));
    // A car that could not be made counts as lost.
    OnDeathOrDone(car, MakeCallback(MVK_SCRIPT_FN(cZHO_B04::SetStateToWaitBeforeCarDestroyed)));
}

void cZHO_B04::PlayerEnteredVehicle() {
    // Any vehicle sets off the callback, so the one entered is compared with the mission's car.
    // Another one, or a car that is gone, starts the state over.
    if (!car.IsValid() || !Player().GetVehicle().Equals(car)) {
        SetState(MVK_SCRIPT_FN(cZHO_B04::GetInCar));
        return;
    }
    SetStaticCamera(GetPlayer(0), kCarCameraFrom, kCarCameraTo, 0, 0);
    RestoreGameCamera(GetPlayer(0), 1, 0, 0, 1);
    // The car's blip goes before the next state shows the site marker. In the other order,
    // clearing the blip would also wipe the new route to the site.
    ClearCarBlip();
    SetSiteArea();
    Centred(kTextGoToSite);
    SetState(MVK_SCRIPT_FN(cZHO_B04::GoToConstructionSite));
}

void cZHO_B04::SetStateToWaitBeforeCarDestroyed() { SetState(MVK_SCRIPT_FN(cZHO_B04::WaitBeforeCarDestroyed)); }

void cZHO_B04::WaitBeforeCarDestroyed() {
    ClearCarBlip();
    ClearAllObjectives();
    ClearObjective();
    ClearGpsRoute(true);
    WaitFrames(kCarLostFrames, MakeCallback(MVK_SCRIPT_FN(cZHO_B04::CarDestroyed)));
}

// Without the car there is no weapon to collect: the ammunition pickup on
// the site stands in for it.
void cZHO_B04::CarDestroyed() {
    weaponHandled = 1;
    SetSiteArea();
    Centred(kTextGoToSite);
    SetState(MVK_SCRIPT_FN(cZHO_B04::GoToConstructionSite));
}

// --- to the site and its gate ------------------------------------------------------------

void cZHO_B04::SetStateToGoToConstructionSite() { SetState(MVK_SCRIPT_FN(cZHO_B04::GoToConstructionSite)); }

// Comes both from the car stage and from a player who strays from the gate. The first entry with
// weaponHandled at 0 hands over the weapon, and later entries only send him back to the site.
void cZHO_B04::GoToConstructionSite() {
    ClearLockMarker();
    ShowSiteMarker();
    const ScriptPlayer& player = Player();
    if (weaponHandled != 0) {
        Objective(kTextBackToSite);
    } else {
        Objective(kTextWeaponGiven);
        // Whatever the slot holds is remembered so that Cleanup can put it back. This must happen
        // before GiveWeapon, which fills the same slot.
        if (SlotHoldsAmmo(kWeaponSlot)) {
            weaponSaved = 1;
            savedWeapon = player.GetWeaponInSlot(kWeaponSlot);
            savedAmmo = player.GetWeaponAmmo(kWeaponSlot);
        } else {
            weaponSaved = 0;
        }
        player.GiveWeapon(kMissionWeapon, kMissionAmmo, true);
        // Set so that a second entry does not save again: by then slot 6 holds the mission's
        // weapon, which would overwrite the record of the player's own.
        weaponHandled = 1;
        weaponGiven = 1;
    }
    siteRing.SetCentreRadius(kSiteMarkerPoint, kSiteMarkerRadius);
    // Two ways on: the circle at the marker leads to the gate lock, while the site area itself
    // leads past it. siteArea was set by whichever method led here from the car stage.
    player.OnEnterArea(siteRing, MakeCallback(MVK_SCRIPT_FN(cZHO_B04::SetStateToCheckPlayerNotInVehicle)));
    player.OnEnterArea(siteArea, MakeCallback(MVK_SCRIPT_FN(cZHO_B04::PlayerIllegallyEnteredConstructionSite)));
}

void cZHO_B04::SetStateToCheckPlayerNotInVehicle() { SetState(MVK_SCRIPT_FN(cZHO_B04::CheckPlayerNotInVehicle)); }

void cZHO_B04::CheckPlayerNotInVehicle() {
    ClearSiteMarker();
    ClearLockMarker();
    const ScriptPlayer& player = Player();
    const Vehicle vehicle = player.GetVehicle();
    // A player on foot goes straight on to the lock. One in a vehicle is stopped, and can then get
    // out, drive off or enter the site.
    if (!vehicle.IsValid()) {
        SetState(MVK_SCRIPT_FN(cZHO_B04::GoToGateLock));
        return;
    }
    vehicle.BringToStop(false);
    Objective(kTextLeaveCar);
    // The ring is much wider than the circle that led here, so the player does not leave it at
    // once. The marker lies about 25100 units from the ring's centre and its circle reaches 20480
    // further, some 45600 in all against a radius of 122880.
    siteRing.SetCentreRadius(kGateRingCentre, kGateRingRadius);
    player.OnLeaveArea(siteRing, MakeCallback(MVK_SCRIPT_FN(cZHO_B04::SetStateToGoToConstructionSite)));
    player.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cZHO_B04::SetStateToGoToGateLock)));
    player.OnEnterArea(siteArea, MakeCallback(MVK_SCRIPT_FN(cZHO_B04::PlayerIllegallyEnteredConstructionSite)));
}

void cZHO_B04::SetStateToGoToGateLock() { SetState(MVK_SCRIPT_FN(cZHO_B04::GoToGateLock)); }

void cZHO_B04::GoToGateLock() {
    const ScriptPlayer& player = Player();
    lockArea.SetCentreRadius(kLockAreaCentre, kLockAreaRadius);
    // A player already standing in the lock area goes directly to the heading check, without a
    // marker or an objective.
    if (player.IsValid() && lockArea.ContainsEntity(player.GetEntity(), kTolerance)) {
        CheckGateLockHeading();
        return;
    }
    CreateMarker3DAt(lockMarker, kLockMarkerPoint, kLockHeading, 2, 7, 0);
    Objective(kTextGoToLock);
    player.OnEnterArea(lockArea, MakeCallback(MVK_SCRIPT_FN(cZHO_B04::CheckGateLockHeading)));
    siteRing.SetCentreRadius(kGateRingCentre, kGateRingRadius);
    player.OnLeaveArea(siteRing, MakeCallback(MVK_SCRIPT_FN(cZHO_B04::SetStateToGoToConstructionSite)));
    // Getting back into a vehicle returns to the state that asks him to leave it, since the lock
    // game is started only on foot.
    player.OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cZHO_B04::SetStateToCheckPlayerNotInVehicle)));
    player.OnEnterArea(siteArea, MakeCallback(MVK_SCRIPT_FN(cZHO_B04::PlayerIllegallyEnteredConstructionSite)));
}

// Runs again every frame until the player stands close enough and faces the gate. It is a callback
// and not a state, so the state stays as it is while it repeats.
void cZHO_B04::CheckGateLockHeading() {
    const ScriptPlayer& player = Player();
    if (player.IsValid()) {
        const int32_t distance = Length(Sub(player.GetPosition(), kLockAreaCentre));
        int32_t heading = player.GetHeading();
        // Brings a negative heading into 0 to 359, so a plain difference from 180 will do: -170
        // becomes 190, which is 10 off. With a slack of 60 the accepted headings are 121 to 239. A
        // kLockHeading near 0 would need a difference that wraps round.
        if (heading < 0) heading += 360;
        const int32_t off = heading > kLockHeading ? heading - kLockHeading : kLockHeading - heading;
        if (distance <= kLockReach && off < kLockHeadingSlack) {
            // The position and heading can also be right from inside a vehicle, in which case the
            // player is first told to get out.
            if (player.GetVehicle().IsValid()) {
                SetState(MVK_SCRIPT_FN(cZHO_B04::CheckPlayerNotInVehicle));
            } else {
                SetState(MVK_SCRIPT_FN(cZHO_B04::SmashLock));
            }
            return;
        }
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cZHO_B04::CheckGateLockHeading)));
}

// --- the lock game and the midtro ---------------------------------------------------------

void cZHO_B04::SmashLock() {
    ClearSiteMarker();
    ClearLockMarker();
    const ScriptPlayer& player = Player();
    player.TurnToFacePoint(kLockFacingPoint);
    ClearHelp();
    Objective(kTextSmashLock);
    player.SetControlState(true, true);
    player.SetControlLock(0, 1);
    // A game that could not open has nothing to wait for: the lock counts
    // as smashed, as any result of the game does.
    if (!player.StartLotechGateSmashGame(MakeCallback(MVK_SCRIPT_FN(cZHO_B04::SetStateToMiniGameFinished)))) {
        SetState(MVK_SCRIPT_FN(cZHO_B04::MiniGameFinished));
    }
}

void cZHO_B04::SetStateToMiniGameFinished() { SetState(MVK_SCRIPT_FN(cZHO_B04::MiniGameFinished)); }

void cZHO_B04::MiniGameFinished() {
    SetPdaInputAllowed(false);
    ClearAllObjectives();
    ClearObjective();
    ClearHelp();
    // Only the lock game is closed; if another app is open on the PDA, it is left alone.
    if (IsPdaAppOpen(kLockGameApp)) EndPdaMiniGame();
    // The stacks are placed before the midtro starts. The path that skips the midtro makes the
    // same call itself, so MidtroFinished can count on them in both cases.
    supplies.PlaceSupplies();
    WaitFrames(kMidtroDelay, MakeCallback(MVK_SCRIPT_FN(cZHO_B04::SetStateToStartMidtro)));
}

void cZHO_B04::SetStateToStartMidtro() { SetState(MVK_SCRIPT_FN(cZHO_B04::StartMidtro)); }

void cZHO_B04::StartMidtro() {
    midtro.endHandle = MakeCallback(MVK_SCRIPT_FN(cZHO_B04::SetStateToMidtroFinished));
    midtro.SetState(MVK_SCRIPT_FN(cCutscene_ZHO_B04_Midtro::Begin));
}

void cZHO_B04::SetStateToMidtroFinished() { SetState(MVK_SCRIPT_FN(cZHO_B04::MidtroFinished)); }

// Both the normal path and the early entry into the site meet here, so nothing in it may assume
// that the lock game or the midtro has run.
void cZHO_B04::MidtroFinished() {
    const ScriptPlayer& player = Player();
    if (SlotHoldsAmmo(kWeaponSlot)) player.SelectWeaponSlot(kWeaponSlot);
    // The car is given up from here on. Cleanup tests the handle again for missions that end
    // before this point.
    if (car.IsValid()) car.Reset();
    playerCarModel.Release();
    SetSiteGate(cGate::kHeldOpen);
    SetAmbientCriminalsEnabled(false);
    SetAmbientAccidentsEnabled(false);
    SetAmbientTrucksEnabled(false);
    SetAmbientTaxisEnabled(false, false, false, false);
    SetPlayerByteF(0, kSitePercent);
    SetPlayerByteE(0, kSitePercent);
    player.SelectWeaponSlot(kWeaponSlot);
    player.SetPercentParam(kSitePercent);
    // One index serves both arrays, so pickups and kSitePickups must stay the same length, now 3.
    // A pickup that could not be made is left as an invalid handle, and the loop goes on.
    for (size_t i = 0; i < pickups.size(); ++i) {
        pickups[i].Reset();
        pickups[i].Assign(creation::CreatePickup(kSitePickups[i].type, kSitePickups[i].point, 1, -1, 0));
        if (pickups[i].IsValid()) pickups[i].SetMoverBit0Inverse(1);
    }
    WaitFrames(kSuppliesDelay, MakeCallback(MVK_SCRIPT_FN(cZHO_B04::SetupDestroyBuildingSupplies)));
}

// --- the supplies ----------------------------------------------------------------------------

void cZHO_B04::SetupDestroyBuildingSupplies() {
    Centred(kTextSupplies);
    supplies.Start(enemyCarModel);
    // From a circle the ring now becomes a rectangle about the whole site. If kSuppliesHalf is
    // taken as half extents, x runs from -4914176 to -4260044 and y from -7308451 to -6155673.
    // That takes in the three pickups and the site marker, so fetching a pickup is not leaving and
    // reaching the marker is a return.
    siteRing.SetCentreSize(kSuppliesCentre, kSuppliesHalf);
    SetState(MVK_SCRIPT_FN(cZHO_B04::DestroyBuildingSupplies));
}

void cZHO_B04::SetStateToDestroyBuildingSupplies() { SetState(MVK_SCRIPT_FN(cZHO_B04::DestroyBuildingSupplies)); }

void cZHO_B04::DestroyBuildingSupplies() {
    ClearSiteMarker();
    // The checker asks for ammunition with its own objective.
    const bool needsAmmo = !ammo.pickup.IsValid() && !PlayerCanBurn();
    if (!needsAmmo) Objective(kTextDestroy);
    ammo.SetState(MVK_SCRIPT_FN(cMissionAmmoChecker::CheckAmmo));
    // Set in this state and in ReturnToConstructionSite alike, so the last stack ends the stage
    // whether the player is inside the area or outside it when it goes.
    supplies.completion = MakeCallback(MVK_SCRIPT_FN(cZHO_B04::SetStateToShortWait));
    Player().OnLeaveArea(siteRing, MakeCallback(MVK_SCRIPT_FN(cZHO_B04::SetStateToReturnToConstructionSite)));
}

void cZHO_B04::SetStateToReturnToConstructionSite() { SetState(MVK_SCRIPT_FN(cZHO_B04::ReturnToConstructionSite)); }

void cZHO_B04::ReturnToConstructionSite() {
    ShowSiteMarker();
    Objective(kTextBackToSite);
    supplies.completion = MakeCallback(MVK_SCRIPT_FN(cZHO_B04::SetStateToShortWait));
    Player().OnEnterArea(siteRing, MakeCallback(MVK_SCRIPT_FN(cZHO_B04::SetStateToDestroyBuildingSupplies)));
}

// In before the gate opened: the supplies are there at once, the lock and
// the midtro are skipped.
void cZHO_B04::PlayerIllegallyEnteredConstructionSite() {
    ClearCarBlip();
    ClearSiteMarker();
    ClearLockMarker();
    supplies.PlaceSupplies();
    SetState(MVK_SCRIPT_FN(cZHO_B04::MidtroFinished));
}

// --- the end ------------------------------------------------------------------------------------

void cZHO_B04::SetStateToShortWait() { SetState(MVK_SCRIPT_FN(cZHO_B04::ShortWait)); }

void cZHO_B04::ShortWait() { WaitFrames(kPassFrames, MakeCallback(MVK_SCRIPT_FN(cZHO_B04::ShortWaitOver))); }

void cZHO_B04::ShortWaitOver() { SetState(MVK_SCRIPT_FN(cZHO_B04::Passed)); }

// A pass that comes while the player's death or arrest plays is no pass;
// sending nothing would leave the module in its slot with nothing left to
// end it, so it reports the failure.
void cZHO_B04::Passed() {
    Cleanup();
    if (Player().IsWastedOrBusted()) {
        EndMission(false, 0, 0);
    } else {
        EndMission(true, 0, 0);
    }
}

void cZHO_B04::PlayerDeadOrBusted() { SetState(MVK_SCRIPT_FN(cZHO_B04::Failed)); }

void cZHO_B04::Failed() {
    const ScriptPlayer& player = Player();
    // Takes back only what the mission itself handed over and the player still carries. It comes
    // before Cleanup, which may then put his own weapon into the emptied slot.
    if (weaponGiven != 0 && player.GetWeaponInSlot(kWeaponSlot) == kMissionWeapon && SlotHoldsAmmo(kWeaponSlot)) {
        player.RemoveWeapon(kWeaponSlot);
    }
    Cleanup();
    EndMission(false, 0, 0);
}

// --- the pieces -----------------------------------------------------------------------------------

void cZHO_B04::SetSiteGate(int32_t mode) {
    // The gate is held closed after the intro, held open once the supplies stage is near, and
    // given back to automatic control by Cleanup. Without a gate manager the request is dropped.
    if (gScriptMain.HasGateManager()) gScriptMain.GateManager().SetGateModeAt(kSiteGate, mode);
}

void cZHO_B04::ShowSiteMarker() {
    if (siteMarker.IsValid()) return;
    siteMarker = CreateMarkerAtPosition(kSiteMarkerPoint, 1, 1);
    ConfigureMarker(siteMarker, kSiteColour, 0, kFixedOne, 0);
    SetGpsRouteToLocation(kSiteMarkerPoint, false, kGpsSite, kSiteColour, siteMarker);
}

void cZHO_B04::ClearSiteMarker() {
    // The marker also tells whether the site route is showing. ClearGpsRoute names no marker, so
    // calling it with no site marker up could remove a route that belongs to the car.
    if (!siteMarker.IsValid()) return;
    siteMarker.Clear();
    ClearGpsRoute(true);
}

void cZHO_B04::ShowCarBlip() {
    // Does nothing if the blip is up already or the car is missing or wrecked, so GetInCar can
    // call it on every entry.
    if (carBlip.IsValid() || !car.IsValid() || !car.IsAlive()) return;
    carBlip = CreateMarkerOnEntity(car, 4, 1);
    ConfigureMarker(carBlip, kCarColour, 0, kFixedOne, 0);
    SetGpsRouteToLocation(car.GetPosition(), true, kGpsCar, kCarColour, carBlip);
}

void cZHO_B04::ClearCarBlip() {
    if (!carBlip.IsValid()) return;
    carBlip.Clear();
    ClearGpsRoute(true);
}

void cZHO_B04::ClearLockMarker() { ClearMarker(lockMarker); }

// With kSiteHalf as half extents, y runs from -7249715 to -6561423. The lock area reaches down
// only to -6548684 and so lies outside. If the two overlapped, walking up to the lock would count
// as entering the site and skip the lock game.
void cZHO_B04::SetSiteArea() { siteArea.SetCentreSize(kSiteCentre, kSiteHalf); }

void cZHO_B04::Cleanup() {
    // Callbacks go first, so that nothing undone below can set off another stage of the mission.
    ClearCallbacks();
    ClearAllObjectives();
    ClearObjective();
    ClearGpsRoute(true);
    SetSiteGate(cGate::kAutomatic);
    const ScriptPlayer& player = Player();
    // Puts the player's earlier weapon back in place of the mission's. With nothing saved the slot
    // is left alone, so a player who passes keeps the flamethrower, and a player who is dead or
    // arrested is given nothing.
    if (!player.IsWastedOrBusted() && weaponSaved != 0) {
        if (SlotHoldsAmmo(kWeaponSlot)) player.RemoveWeapon(kWeaponSlot);
        player.GiveWeapon(savedWeapon, savedAmmo, true);
    }
    ClearCarBlip();
    ClearSiteMarker();
    ClearLockMarker();
    if (car.IsValid()) car.Reset();
    for (Pickup& pickup : pickups) pickup.Reset();
    supplies.Shutdown();
    ammo.Shutdown();
}

// --- the module ----------------------------------------------------------------------------------------

namespace {

// Ties the mission class to StartUp as its entry method; RegisterZhoB04Module then files the
// module under kDescriptor.
cScriptModule<cZHO_B04, &cZHO_B04::StartUp> gModule("CZHO_B04");

}  // namespace

void RegisterZhoB04Module() { RegisterOverlayModule(kDescriptor, gModule); }

}  // namespace zhob04
