/*
 * Plays the mission from the warehouse walk-in to its result: the triads still alive are created
 * again, the waves inside are fought, Bao is met at the exit and then chased. Scenes and managers
 * are handed callbacks, and those callbacks move the mission from one stage to the next. Bao's
 * death passes it; the player's loss or an escape fails it. The inside flag decides whether an
 * escape ends at once or behind a fade that gets the player out first. Each ending runs Cleanup,
 * which also switches the interior back.
 */
#include "missions/jao/JaoC02B.h"

#include "missions/ambient/ScriptSwapManager.h"
#include "missions/main/MainScript.h"
#include "script/library/InteriorHandler.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"
#include "script/runtime/TimeOfDay.h"

namespace jaoc02 {

namespace {

constexpr const char* kTextTable = "JAO_C02";
constexpr int32_t kTextFrames = 210;
constexpr int32_t kMissionWanted = 0;
constexpr uint8_t kMissionShare = 0;
constexpr uint8_t kChaseShare = 70;
constexpr uint8_t kFreeShare = 100;
constexpr int32_t kCoverWaitMin = 10;
constexpr int32_t kCoverWaitMax = 30;
constexpr int32_t kOpenMin = 60;
constexpr int32_t kOpenMax = 90;
constexpr int32_t kBaoMarkerKind = 1;
constexpr int32_t kBaoMarkerStyle = 5;
constexpr int32_t kExitMarkerKind = 5;
constexpr int32_t kExitMarkerStyle = 7;
constexpr int32_t kExitMarkerHeading = 180;
constexpr int32_t kExitGoonKind = 4;
constexpr int32_t kGoonAHeading = 135;
constexpr int32_t kGoonBHeading = 190;
constexpr int32_t kShowTextFrames = 15;
constexpr int32_t kChaseFrames = 30;
constexpr int32_t kFailFadeFrames = 15;
constexpr int32_t kFailStepFrames = 5;
constexpr int32_t kTriadsInHeading = 90;
constexpr int32_t kTriadsOutHeading = 0;
constexpr sFixedVector kFirstTriadIn = At(-323.13, -592.74);
constexpr sFixedVector kFirstTriadInTo = At(-312.12, -593.13);
constexpr sFixedVector kSecondTriadIn = At(-324.27, -587.74);
constexpr sFixedVector kSecondTriadInTo = At(-312.92, -585.44);
constexpr sFixedVector kFirstTriadOutTo = At(-253.05, -555.91);
constexpr sFixedVector kSecondTriadOutTo = At(-245.12, -553.81);

const ScriptPlayer& Player() { return GetScriptPlayer(0); }
// The handler belongs to the main script's swap manager and not to this mission, so a change made
// to the interior lasts beyond the mission unless Cleanup reverses it.
cInteriorHandler& Warehouse() { return gScriptMain.SwapManager().Interior(); }

void Objective(uint16_t text) { PrintObjective(text, kTextFrames, true, true); }

void SetAmbientEvents(bool on) {
    SetAmbientAccidentsEnabled(on);
    SetAmbientTrucksEnabled(on);
    SetAmbientCriminalsEnabled(on);
    SetAmbientTaxisEnabled(on, on, on, on);
}

void SetPlayerShares(uint8_t share) {
    SetPlayerByteF(0, share);
    SetPlayerByteG(0, share);
}

bool BothLive(const cAITriad& triad, const cAIGoon& goon) { return triad.IsLive() && goon.IsLive(); }

}  // namespace

// --- start-up ----------------------------------------------------------------------

void cJAO_C02B::Setup() {
    LoadMissionText(kTextTable);
    // Counts as inside from the very start, before the walk-in has played, until MeetBao sets it
    // to 0. State_FailEscaped reads it to choose its ending.
    inside = 1;
    warningShown = 0;
    // Watched from the start: the walk-in and the escape scene arm no
    // handler of their own, and a player lost there still fails the run.
    NameEndPaths(MVK_SCRIPT_FN(cJAO_C02B::State_FailGeneric), MVK_SCRIPT_FN(cJAO_C02B::State_FailEscaped),
                 MVK_SCRIPT_FN(cJAO_C02B::FadeOut_Escaped), MVK_SCRIPT_FN(cJAO_C02B::LockUp),
                 MVK_SCRIPT_FN(cJAO_C02B::Respot), MVK_SCRIPT_FN(cJAO_C02B::FadeIn_Escaped),
                 MVK_SCRIPT_FN(cJAO_C02B::State_Passed), MVK_SCRIPT_FN(cJAO_C02B::Callback_Passed));
    exitArea.SetCentreSize(kExitAreaCentre, kExitAreaHalf);
    baoCarModel.Request(kBaoCarModel);
    getawayCarModel.Request(kGetawayCarModel);
    Player().SetMaxWantedLevel(kMissionWanted);
    SetPlayerShares(kMissionShare);
    SetAmbientEvents(false);
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cJAO_C02B::Callback_StartMidtro)));
}

void cJAO_C02B::OnEnterState() {
    if (!cMissionFrame::IsPlayerInPlay()) return;
    Player().OnDeath(MakeCallback(MVK_SCRIPT_FN(cJAO_C02B::DeadOrBusted)));
    Player().OnBusted(MakeCallback(MVK_SCRIPT_FN(cJAO_C02B::DeadOrBusted)));
}

void cJAO_C02B::Callback_StartMidtro() {
    ClearCallbacks();
    // The value is the count of living triads stored by the first module's Cleanup. It can be
    // below 2, so later steps check each ped before they move him.
    triadTeam.CreateForWarehouse(GetMissionCarryValue());
    triadTeam.FormGroup();
    propManager.Clear();
    propManager.AddWarehouseProps();
    propManager.coverManager = &coverManager;
    propManager.SetState(MVK_SCRIPT_FN(cPropManager::State_Running));
    midtro.Start(MakeCallback(MVK_SCRIPT_FN(cJAO_C02B::MoveTriads)),
                 MakeCallback(MVK_SCRIPT_FN(cJAO_C02B::MidtroDone)));
}

void cJAO_C02B::MoveTriads() {
    // Each triad is checked on his own, as one may be missing. The first is put at (-323.13,
    // -592.74) and walks to (-312.12, -593.13), about 11 units; the second does much the same on a
    // parallel line.
    if (triadTeam.first.ped.IsValid()) triadTeam.first.WarpAndWalkTo(kFirstTriadIn, kTriadsInHeading, kFirstTriadInTo);
    if (triadTeam.second.ped.IsValid()) {
        triadTeam.second.WarpAndWalkTo(kSecondTriadIn, kTriadsInHeading, kSecondTriadInTo);
    }
}

void cJAO_C02B::MidtroDone() {
    triadTeam.first.SetBlip(true);
    triadTeam.second.SetBlip(true);
    triadTeam.SetState(MVK_SCRIPT_FN(cTriadTeam::State_Activated));
    SetupPickups();
    // Indoors the limits are 10 to 30 frames in cover and 60 to 90 in the open, against 15 to 30
    // and 45 to 60 in the yard, so those using cover here stay exposed for longer.
    coverManager.SetWaitInCoverFrames(kCoverWaitMin, kCoverWaitMax);
    coverManager.SetOutInOpenFrames(kOpenMin, kOpenMax);
    coverManager.SetState(MVK_SCRIPT_FN(cCoverManager::State_Update));
    interiorManager.Setup(coverManager);
    SetState(MVK_SCRIPT_FN(cJAO_C02B::State_Warehouse));
}

// The first module's yard pickups, all on offer again.
void cJAO_C02B::SetupPickups() {
    SetYardPickups(pickupManager);
    pickupManager.SetState(MVK_SCRIPT_FN(cJaoC02PickupManager::State_Running));
}

// --- the warehouse ----------------------------------------------------------------------

void cJAO_C02B::State_Warehouse() {
    Objective(kInsideText);
    // Bao's team, the two exit goons and the getaway car are made now although the fight is still
    // indoors: MeetBao hands the team to the exit scene, and the goons are not activated until
    // Callback_ChaseBao.
    SetupBaoTeam();
    goonA.SpawnAt(kGoonASpot, kGoonAHeading, kExitGoonKind, false, &coverManager);
    goonB.SpawnAt(kGoonBSpot, kGoonBHeading, kExitGoonKind, false, &coverManager);
    CreateGetawayCar();
    // These two reports are what moves the mission on from here: the last wave's arrival prepares
    // the exit, its death opens the way to it.
    interiorManager.enemyManager.lastWaveIn = MakeCallback(MVK_SCRIPT_FN(cJAO_C02B::NearExit));
    interiorManager.enemyManager.lastWaveDead = MakeCallback(MVK_SCRIPT_FN(cJAO_C02B::ExitWarehouse));
}

void cJAO_C02B::SetupBaoTeam() {
    baoTeam.Create(baoCarModel);
    // One handle serves first for this marker and later for the one in ExitWarehouse, so the old
    // marker is cleared before the handle is overwritten and lost.
    if (exitMarker.IsValid()) exitMarker.Clear();
    exitMarker = CreateMarkerAtPosition(kExitPoint, kBaoMarkerKind, 1);
    ConfigureMarker(exitMarker, kBaoMarkerStyle, 1, kFixedOne, 0);
}

void cJAO_C02B::CreateGetawayCar() {
    getawayCar = creation::CreateVehicle(getawayCarModel, 0, 1, 0);
    // The mission goes on without the car if it cannot be created; no later step but Cleanup's
    // reset touches it.
    if (!getawayCar.IsValid()) return;
    getawayCar.SetPosition(kGetawayCarSpot);
    getawayCar.SetHeading(0);
}

void cJAO_C02B::NearExit() {
    Objective(kLastWaveText);
    if (exitMarker.IsValid()) exitMarker.Clear();
    // Done while the last wave is still being fought, ahead of the player's way out. The car
    // generators stay off until Cleanup turns them on again.
    exitArea.Clear(true, true, false, false, false);
    exitArea.SetCarGensOff(true);
}

void cJAO_C02B::ExitWarehouse() {
    Objective(kToTheExitText);
    if (exitMarker.IsValid()) exitMarker.Clear();
    exitMarker = CreateMarkerAtPosition(kExitMarkerSpot, kExitMarkerKind, 1);
    ConfigureMarker(exitMarker, kExitMarkerStyle, 0, kFixedOne, 0);
    exitMarker.SetChevronFlag(0);
    exitMarker.SetHeading(kExitMarkerHeading);
    StartEscapeChecks();
    Player().OnNearPoint(kExitPoint, kMeetBaoRadius, MakeCallback(MVK_SCRIPT_FN(cJAO_C02B::MeetBao)));
}

void cJAO_C02B::StartEscapeChecks() {
    // Warning and failure can each come in two ways, by time since the last wave died or by the
    // player's distance from the entrance, and whichever comes first counts. The warning may thus
    // be asked for twice, which is why ShowWarning keeps a flag. MeetBao's ClearCallbacks calls
    // all four off.
    WaitFrames(kWarningFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_C02B::ShowWarning)));
    WaitFrames(kEscapeFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_C02B::Escaped)));
    Player().OnNearPoint(kEntrance, kWarningRadius, MakeCallback(MVK_SCRIPT_FN(cJAO_C02B::ShowWarning)));
    Player().OnNearPoint(kEntrance, kEscapeRadius, MakeCallback(MVK_SCRIPT_FN(cJAO_C02B::Escaped)));
}

void cJAO_C02B::ShowWarning() {
    if (warningShown != 0) return;
    Objective(kInsideWarningText);
    warningShown = 1;
}

// Serves the checks at the exit and the pursuit monitor alike; State_FailEscaped tells the two
// cases apart by the inside flag.
void cJAO_C02B::Escaped() { SetState(MVK_SCRIPT_FN(cJAO_C02B::State_FailEscaped)); }

// --- the exit and Bao's escape -----------------------------------------------------------

void cJAO_C02B::MeetBao() {
    // Must come first: it drops the escape timers and distance checks, which could otherwise fail
    // the mission while the exit scene plays.
    ClearCallbacks();
    inside = 0;
    if (exitMarker.IsValid()) exitMarker.Clear();
    interiorManager.cameraManager.Stop();
    interiorManager.doorManager.Stop();
    interiorManager.enemyManager.ClearCallbacks();
    interiorManager.enemyManager.DeactivateAll();
    coverManager.Finish();
    // The scene gets its own handles to Bao, the guard and the car. baoTeam keeps using the same
    // three, to board the car after the scene and for the chase.
    outro.bao.Assign(baoTeam.bao);
    outro.guard.Assign(baoTeam.guard);
    outro.car.Assign(baoTeam.car);
    outro.Start(MakeCallback(MVK_SCRIPT_FN(cJAO_C02B::Callback_SetupTriads)),
                MakeCallback(MVK_SCRIPT_FN(cJAO_C02B::Callback_FoundBao)));
}

void cJAO_C02B::Callback_SetupTriads() {
    for (cAITriad* triad : {&triadTeam.first, &triadTeam.second}) {
        if (triad->ped.IsValid() && triad->marker.IsValid()) triad->marker.Clear();
    }
    // Both triads are put on the same point and separate by walking to different destinations.
    // Their markers, cleared above, come back in Callback_FoundBao.
    if (triadTeam.first.ped.IsValid()) triadTeam.first.WarpAndWalkTo(kExitPoint, kTriadsOutHeading, kFirstTriadOutTo);
    if (triadTeam.second.ped.IsValid()) {
        triadTeam.second.WarpAndWalkTo(kExitPoint, kTriadsOutHeading, kSecondTriadOutTo);
    }
}

void cJAO_C02B::Callback_FoundBao() {
    PrintCentredText(kFoundBaoText, 0, kTextFrames, 1);
    Player().SetMaxWantedLevel(kChaseWanted);
    // For the chase the two player bytes stand at 70, between the 0 of the warehouse and the 100
    // that Cleanup sets.
    SetPlayerShares(kChaseShare);
    triadTeam.first.SetBlip(true);
    triadTeam.second.SetBlip(true);
    baoTeam.BoardVehicle();
    for (cAIGoon* goon : {&goonA, &goonB}) {
        if (goon->IsLive()) goon->SetBlip(false);
    }
    // Both waits start now and do not add up: the text comes after 15 frames and the chase after
    // 30, 15 frames later.
    WaitFrames(kShowTextFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_C02B::Callback_ShowText)));
    WaitFrames(kChaseFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_C02B::Callback_ChaseBao)));
}

void cJAO_C02B::Callback_ShowText() {
    Objective(kChaseText);
    triadTeam.first.SetBlip(true);
    triadTeam.second.SetBlip(true);
    // The pairs are fixed, first triad with goonA and second with goonB. If either side of a pair
    // is dead, that order is left out and nobody takes over the other goon.
    if (BothLive(triadTeam.first, goonA)) triadTeam.first.AttackGoon(goonA.ped);
    if (BothLive(triadTeam.second, goonB)) triadTeam.second.AttackGoon(goonB.ped);
}

void cJAO_C02B::Callback_ChaseBao() {
    baoTeam.SetState(MVK_SCRIPT_FN(cBaoTeam::State_Activate));
    for (cAIGoon* goon : {&goonA, &goonB}) {
        // A goon whose autoAttacked flag is already set is left in the state he is in.
        if (goon->autoAttacked == 0) goon->SetState(MVK_SCRIPT_FN(cAIGoon::State_Activated));
    }
    SetState(MVK_SCRIPT_FN(cJAO_C02B::State_ChaseBao));
}

// --- the chase ----------------------------------------------------------------------

void cJAO_C02B::State_ChaseBao() {
    // The chase has two results: the monitor started here reports a lost target, which fails the
    // mission, and the team's report below passes it.
    StartPursuit();
    baoTeam.ownerReport = MakeCallback(MVK_SCRIPT_FN(cJAO_C02B::BaoDead));
}

void cJAO_C02B::StartPursuit() {
    pursuitMonitor.onTargetLost = MakeCallback(MVK_SCRIPT_FN(cJAO_C02B::Escaped));
    pursuitMonitor.onOutOfRange = MakeCallback(MVK_SCRIPT_FN(cJAO_C02B::OutOfRange));
    pursuitMonitor.target.Assign(baoTeam.bao);
    pursuitMonitor.range = kChaseRange;
    pursuitMonitor.lostDelay = kLostFrames;
    // Started last, once the reports, target, range and delay it works with are all filled in.
    pursuitMonitor.SetState(MVK_SCRIPT_FN(cPursuitMonitor::State_InRange));
}

// Keeps no flag, unlike ShowWarning, so the text is printed again at each report.
void cJAO_C02B::OutOfRange() { Objective(kGettingAwayText); }

void cJAO_C02B::BaoDead() { SetState(MVK_SCRIPT_FN(cJAO_C02B::State_Passed)); }

void cJAO_C02B::State_Passed() {
    Cleanup();
    WaitFrames(kPassFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_C02B::Callback_Passed)));
}

void cJAO_C02B::Callback_Passed() {
    ClearCallbacks();
    EndMission(true, 0, 0);
}

// --- the ends ----------------------------------------------------------------------

void cJAO_C02B::DeadOrBusted() { SetState(MVK_SCRIPT_FN(cJAO_C02B::State_FailGeneric)); }

void cJAO_C02B::State_FailGeneric() {
    Cleanup();
    EndMission(false, 0, 0);
}

void cJAO_C02B::State_FailEscaped() {
    // Outside, the mission ends at once. Inside, the player has to be taken out first, so the
    // failure runs through FadeOut_Escaped, LockUp, Respot and FadeIn_Escaped: 15 frames of fade
    // out, two waits of 5 and 15 of fade in, about 40 in all.
    if (inside == 0) {
        Cleanup();
        EndMission(false, 3, kEscapedText);
        return;
    }
    const sCallbackHandle faded = MakeCallback(MVK_SCRIPT_FN(cJAO_C02B::FadeOut_Escaped));
    if (IsFadedOut(GetPlayer(0), true, false)) {
        FadeOut_Escaped();
        return;
    }
    FadeOut(GetPlayer(0), kFailFadeFrames, faded, true, true);
}

void cJAO_C02B::FadeOut_Escaped() {
    ClearCallbacks();
    // The order matters: the player is moved away first, Cleanup switches the interior 5 frames
    // later, and Respot sets him at his final spot 5 frames after that, all before the fade in.
    Player().SetPosition(kEscapedAway);
    WaitFrames(kFailStepFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_C02B::LockUp)));
}

void cJAO_C02B::LockUp() {
    Cleanup();
    WaitFrames(kFailStepFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_C02B::Respot)));
}

void cJAO_C02B::Respot() {
    Player().SetPosition(kRespotSpot);
    Player().SetHeading(0);
    // Without a dark screen there is nothing to fade in, so the last step is called directly and
    // the mission still ends.
    if (IsFadedOut(GetPlayer(0), true, false)) {
        FadeIn(GetPlayer(0), kFailFadeFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_C02B::FadeIn_Escaped)), true, true);
        return;
    }
    FadeIn_Escaped();
}

void cJAO_C02B::FadeIn_Escaped() {
    ClearCallbacks();
    EndMission(false, 3, kEscapedText);
}

void cJAO_C02B::Cleanup() {
    ClearAllObjectives();
    midtro.Abandon();
    outro.Abandon();
    getawayCar.Reset();
    for (const cAITriad* triad : {&triadTeam.first, &triadTeam.second}) {
        if (triad->IsLive()) triad->ped.ClearEnemies();
    }
    // Stopped before Bao's team is taken down, since Bao is its target and his going could
    // otherwise be reported as an escape.
    pursuitMonitor.SetState(MVK_SCRIPT_FN(cPursuitMonitor::State_Finished));
    baoTeam.SetState(MVK_SCRIPT_FN(cBaoTeam::State_DeActivate));
    for (cAIGoon* goon : {&goonA, &goonB}) {
        // Cleared before the state change, so that the goons are stopped with deletion turned off.
        goon->deleteOnStop = 0;
        goon->SetState(MVK_SCRIPT_FN(cAIGoon::State_DeActivated));
    }
    triadTeam.SetState(MVK_SCRIPT_FN(cTriadTeam::State_DeActivated));
    // After MeetBao these managers, and the cover manager below, are being stopped for the second
    // time, so these calls have to stand repeating.
    interiorManager.cameraManager.Stop();
    interiorManager.doorManager.Stop();
    interiorManager.enemyManager.ClearCallbacks();
    interiorManager.enemyManager.DeactivateAll();
    pickupManager.SetState(MVK_SCRIPT_FN(cJaoC02PickupManager::State_Shutdown));
    propManager.SetState(MVK_SCRIPT_FN(cPropManager::State_Shutdown));
    coverManager.Finish();
    if (exitMarker.IsValid()) exitMarker.Clear();
    if (exitArea.IsValid()) {
        exitArea.SetCarGensOff(false);
        exitArea.Clear();
    }
    // An ending inside (or before the walk-in switched it) must not leave
    // the warehouse's interior in the street, nor its clock held.
    cInteriorHandler& warehouse = Warehouse();
    // SwitchInterior is given no direction, so it is called just when the interior is on;
    // otherwise it could switch the interior in instead of out.
    if (warehouse.IsInside()) warehouse.SwitchInterior();
    SetObjectGroupState(cInteriorHandler::kCompanionGroup, 0);
    Player().SetMaxWantedLevel(kChaseWanted);
    SetPlayerShares(kFreeShare);
    SetAmbientEvents(true);
}

// --- the module ----------------------------------------------------------------------

namespace {

cScriptModule<cJAO_C02B, &cJAO_C02B::Setup> gModule("CJAO_C02B");

}  // namespace

void RegisterJaoC02BModule() { RegisterOverlayModule(kSecondDescriptor, gModule); }

}  // namespace jaoc02
