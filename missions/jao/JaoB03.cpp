/*
 * Runs a timed mission over four sites: two yards of crates to destroy and two groups of cars to
 * put in the water. Setup loads the models, the intro leads into the first yard, and each site
 * counts its losses until SiteFinished closes it. The open sites are then offered by
 * CheckRemainingAreas, and entering one of their areas sets that site up. The counter sitesDone
 * and the flags in siteDone carry the progress between them. The endings share Cleanup, which can
 * run twice in one ending, and finish in Report.
 */
#include "missions/jao/JaoB03.h"

#include <algorithm>

#include "engine/renderer/TextTable.h"
#include "missions/ambient/GateManager.h"
#include "missions/main/ContextHelp.h"
#include "missions/main/MainScript.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PickupCreation.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/SpawnPoints.h"

namespace jaob03 {

namespace {

constexpr const char* kTextTable = "JAO_B03";
constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kCentredFrames = 210;
constexpr int32_t kNextSiteFrames = 30;
constexpr int32_t kCamHelpFrames = 300;
constexpr int32_t kPassRecheckFrames = 5;
constexpr int32_t kPassFrames = 45;
constexpr int32_t kSiteBlipDisplay = 1;
constexpr int32_t kSiteBlipColour = 7;
constexpr int32_t kRouteColour = 7;
constexpr int32_t kPoliceRaise = 7 * kFixedOne;
constexpr int32_t kPoliceWanted = 3;
constexpr int32_t kTolerance = kFixedOne;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

void Objective(uint16_t text) { PrintObjective(text, kObjectiveFrames, true, true); }

// The model request the car's model comes from.
const ModelRequest& CarModel(const std::array<ModelRequest, kCarModels.size()>& models, int32_t model) {
    const auto* at = std::ranges::find(kCarModels, model);
    return models[static_cast<size_t>(at - kCarModels.begin())];
}

}  // namespace

// Both bounds count as inside. A window whose low lies above its high holds no angle.
bool InWindow(const sArmWindow& window, int32_t angle) { return angle >= window.low && angle <= window.high; }

// The motor and the winch must not run on after the mission object is gone.
cJAO_B03::~cJAO_B03() {
    StopMotor();
    StopWinch();
}

// --- start-up --------------------------------------------------------------------

void cJAO_B03::Setup() {
    LoadMissionText(kTextTable);
    SetAmbientTaxisEnabled(false, false, false, false);
    SetAmbientTrucksEnabled(false);
    SetAmbientCriminalsEnabled(false);
    SetAmbientAccidentsEnabled(false);
    if (gScriptMain.HasGateManager()) {
        cGateManager& gates = gScriptMain.GateManager();
        // The gate may not be known to the manager. If it is, its pending callbacks are dropped
        // and it starts again from Init, so that the new mode takes hold on a gate already in the
        // middle of something.
        const int32_t index = gates.FindGate(kShutGate);
        if (index != cGateManager::kNoGate) {
            cGate& gate = gates.Gates()[static_cast<size_t>(index)];
            gate.ClearCallbacks();
            if (gate.locked == 0) gate.mode = cGate::kHeldClosed;
            if (gate.prop.IsValid()) gate.SetState(MVK_SCRIPT_FN(cGate::Init));
        }
        gates.SetGateModeAt(kShutGate, cGate::kHeldClosed);
    }
    Player().SetPercentParam(1);
    // Filled index by index from kCarModels, the order that CarModel depends on.
    for (size_t i = 0; i < kCarModels.size(); ++i) carModels[i].Request(kCarModels[i]);
    bulldozerModel.Request(kBulldozerModel);
    policeCarModel.Request(kPoliceCarModel);
    NameEndPaths(MVK_SCRIPT_FN(cJAO_B03::DeadOrBusted), MVK_SCRIPT_FN(cJAO_B03::OutOfTime),
                 MVK_SCRIPT_FN(cJAO_B03::Failed), MVK_SCRIPT_FN(cJAO_B03::FailedInCrane),
                 MVK_SCRIPT_FN(cJAO_B03::SetupFadeIn), MVK_SCRIPT_FN(cJAO_B03::StartPassedTimer),
                 MVK_SCRIPT_FN(cJAO_B03::Passed));
    // Asked for after all the requests, so that the wait covers each of them.
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cJAO_B03::LoadedResources)));
}

// Arms the mission's callbacks again as a state is entered. Death and arrest stay armed even after
// missionOver, while the clock and the crane cars no longer matter then. A crane car already
// counted is passed over, so it cannot count twice.
void cJAO_B03::OnEnterState() {
    Player().OnDeath(MakeCallback(MVK_SCRIPT_FN(cJAO_B03::DeadOrBusted)));
    Player().OnBusted(MakeCallback(MVK_SCRIPT_FN(cJAO_B03::DeadOrBusted)));
    if (missionOver != 0) return;
    if (clockRunning != 0) clock.expiry = MakeCallback(MVK_SCRIPT_FN(cJAO_B03::OutOfTime));
    if (carsPhase == 0) return;
    for (size_t i = 0; i < craneCars.size(); ++i) {
        if (craneCarCounted[i] != 0) continue;
        const Vehicle& car = craneCars[i].car;
        if (car.IsValid() && car.IsAlive()) car.OnDeath(MakeCallback(MVK_SCRIPT_FN(cJAO_B03::CarDead)));
        // A crane car that could not be made counts as one in the water.
        OnInWaterOrDone(car, MakeCallback(MVK_SCRIPT_FN(cJAO_B03::CarInWater)));
    }
}

void cJAO_B03::LoadedResources() { SetState(MVK_SCRIPT_FN(cJAO_B03::Intro)); }

void cJAO_B03::Intro() {
    intro.setupReport = MakeCallback(MVK_SCRIPT_FN(cJAO_B03::IntroSetup));
    intro.finishedReport = MakeCallback(MVK_SCRIPT_FN(cJAO_B03::IntroEnded));
    intro.SetState(MVK_SCRIPT_FN(cIntro::Begin));
}

// The crates are made while the intro is under way; their blips wait until IntroEnded.
void cJAO_B03::IntroSetup() {
    for (size_t i = 0; i < firstCrates.size(); ++i) {
        firstCrates[i].position = kFirstCrates[i].position;
        firstCrates[i].heading = kFirstCrates[i].heading;
        firstCrates[i].Create();
    }
}

void cJAO_B03::IntroEnded() {
    molotovPickup = creation::CreatePickup(kMolotovPickup, kMolotovPoint, kMolotovAmount, -1, 0);
    // The crane's gate is taken out before the crane is built. Cleanup gives it back.
    if (gScriptMain.HasGateManager()) gScriptMain.GateManager().TakeOutGateAt(kCraneGate);
    BuildCrane();
    PrintCentredText(kStartText, 0, kCentredFrames, 1);

    clock.Setup(kAllowedTime);
    // The deadline is in 1/4096 of an hour. For 75776 the hours are 18, the remainder 2048 makes
    // 30 minutes, and the text gets 18, 3 and 0. The tens and units are passed apart so that five
    // past shows as 05.
    const int32_t minutes = ((clock.deadline % 4096) * 60) / 4096;
    const std::array<int32_t, 3> values{clock.deadline / 4096, minutes / 10, minutes % 10};
    PrintObjectiveFormatted(kDeadlineText, values, PackObjective(kObjectiveFrames, true, true));
    clock.AddWarning(kWarningTime, kWarningText, sCallbackHandle{});
    clock.Start(MakeCallback(MVK_SCRIPT_FN(cJAO_B03::OutOfTime)));

    for (cGoods& crate : firstCrates) crate.AddBlip();
    for (size_t i = 0; i < siteAreas.size(); ++i) siteAreas[i].SetCentreSize(kSiteAreas[i].centre, kSiteAreas[i].half);
    blockArea.SetCentreSize(kBlockArea.centre, kBlockArea.half);
    siteDone.fill(0);
    // Set before the next state is entered, so that OnEnterState arms the clock's expiry from here
    // on.
    clockRunning = 1;
    SetState(MVK_SCRIPT_FN(cJAO_B03::DestroyGoods));
}

// --- the first yard ---------------------------------------------------------------

void cJAO_B03::DestroyGoods() {
    // One callback serves all crates, and GoodsDead merely counts its calls up to kCrates.
    for (cGoods& crate : firstCrates) crate.Watch(MakeCallback(MVK_SCRIPT_FN(cJAO_B03::GoodsDead)));
}

void cJAO_B03::GoodsDead() {
    if (++firstCratesBurnt < kCrates) return;
    SiteFinished(0);
}

// To be called once per site, since it counts blindly. With the fourth site missionOver is set
// before the state changes, so the clock's expiry is not armed again during the wait for the pass.
// Otherwise the next choice of sites comes after 30 frames.
void cJAO_B03::SiteFinished(int32_t site) {
    siteDone[static_cast<size_t>(site)] = 1;
    ++sitesDone;
    if (sitesDone > 3) {
        missionOver = 1;
        SetState(MVK_SCRIPT_FN(cJAO_B03::StartPassedTimer));
        return;
    }
    WaitFrames(kNextSiteFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_B03::SetupCheckRemainingAreas)));
}

void cJAO_B03::SetupCheckRemainingAreas() { SetState(MVK_SCRIPT_FN(cJAO_B03::CheckRemainingAreas)); }

// Offers each site that is not done. After the first yard sites 1, 2 and 3 each get a blip, a
// route and an area that starts them; with three done just one remains. An old blip is cleared
// first, or its marker would be left without a handle.
void cJAO_B03::CheckRemainingAreas() {
    int32_t last = -1;
    for (int32_t i = 0; i < kSites; ++i) {
        const auto at = static_cast<size_t>(i);
        if (siteDone[at] != 0) continue;
        last = i;
        if (siteBlips[at].IsValid()) siteBlips[at].Clear();
        siteBlips[at] = CreateMarkerAtPosition(kSiteBlips[at], 1, 1);
        ConfigureMarker(siteBlips[at], kSiteBlipColour, kSiteBlipDisplay, kFixedOne, 0);
        SetGpsRouteToLocation(kSiteRoutes[at], true, kRouteLabel, kRouteColour, siteBlips[at]);
        if (i == 1) Player().OnEnterArea(siteAreas[at], MakeCallback(MVK_SCRIPT_FN(cJAO_B03::SetupEnteringGoods2)));
        if (i == 2) Player().OnEnterArea(siteAreas[at], MakeCallback(MVK_SCRIPT_FN(cJAO_B03::SetupEnteringCars)));
        if (i == 3) Player().OnEnterArea(siteAreas[at], MakeCallback(MVK_SCRIPT_FN(cJAO_B03::SetupEnteringCars2)));
    }
    promptShown = 0;
    if (sitesDone < 3) {
        Objective(kSitesLeftText);
        return;
    }
    Objective(kLastSiteText);
    // Here last holds the highest open site, which is the only one when three are done. Its route
    // is set again with the second argument false.
    if (last >= 0) {
        const auto at = static_cast<size_t>(last);
        SetGpsRouteToLocation(kSiteRoutes[at], false, kRouteLabel, kRouteColour, siteBlips[at]);
    }
}

// Entering one site takes the blips of all open ones off the map. Those still open come back
// through CheckRemainingAreas when this site is finished.
void cJAO_B03::DropOpenSiteBlips() {
    for (size_t i = 0; i < siteBlips.size(); ++i) {
        if (siteDone[i] != 0) continue;
        if (siteBlips[i].IsValid()) siteBlips[i].Clear();
        ClearGpsRoute(true);
    }
}

// --- the second yard -----------------------------------------------------------------

void cJAO_B03::SetupEnteringGoods2() { SetState(MVK_SCRIPT_FN(cJAO_B03::EnteringGoods2)); }

// The crates are made only when the player arrives, and get their blips at once because no intro
// comes before them.
void cJAO_B03::EnteringGoods2() {
    DropOpenSiteBlips();
    for (size_t i = 0; i < secondCrates.size(); ++i) {
        secondCrates[i].position = kSecondCrates[i].position;
        secondCrates[i].heading = kSecondCrates[i].heading;
        secondCrates[i].Create();
        secondCrates[i].AddBlip();
    }
    promptShown = 0;
    Objective(kSecondYardText);
    SetState(MVK_SCRIPT_FN(cJAO_B03::DestroyGoods2));
}

void cJAO_B03::DestroyGoods2() {
    for (cGoods& crate : secondCrates) crate.Watch(MakeCallback(MVK_SCRIPT_FN(cJAO_B03::GoodsDead2)));
}

// Counts like GoodsDead, with a counter of its own for the second yard.
void cJAO_B03::GoodsDead2() {
    if (++secondCratesBurnt < kCrates) return;
    SiteFinished(1);
}

// --- the dumping site -----------------------------------------------------------------

void cJAO_B03::SetupEnteringCars2() { SetState(MVK_SCRIPT_FN(cJAO_B03::EnteringCars2)); }

void cJAO_B03::EnteringCars2() {
    DropOpenSiteBlips();
    for (size_t i = 0; i < dumpCars.size(); ++i) {
        cMissionCar& car = dumpCars[i];
        // The model is handed over before Create, which builds the car from it.
        car.TakeModel(CarModel(carModels, kDumpCarPlaces[i].model));
        car.position = kDumpCarPlaces[i].position;
        car.heading = kDumpCarPlaces[i].heading;
        car.colour = kDumpCarPlaces[i].colour;
        car.parked = 0;
        car.Create();
    }
    for (size_t i = 0; i < bulldozers.size(); ++i) {
        bulldozers[i].model.Request(bulldozerModel.GetIndex());
        bulldozers[i].position = kBulldozerPlaces[i].position;
        bulldozers[i].heading = kBulldozerPlaces[i].heading;
        bulldozers[i].Create();
    }
    promptShown = 0;
    Objective(kDumpSiteText);
    // The callback belongs to camHelp and not to the mission, whose own state changes on the next
    // line.
    WaitFrames(kCamHelpFrames, camHelp.MakeCallback(MVK_SCRIPT_FN(cCamHelp::SetupDisplayCamHelp)));
    SetState(MVK_SCRIPT_FN(cJAO_B03::DestroyCars2));
}

void cJAO_B03::DestroyCars2() {
    for (cMissionCar& car : dumpCars) car.Watch(MakeCallback(MVK_SCRIPT_FN(cJAO_B03::InWater2)));
}

// Here the water is what counts: each dump car reports once, and the last of kDumpCars closes site
// 3.
void cJAO_B03::InWater2() {
    if (++dumpCarsInWater < kDumpCars) return;
    SiteFinished(3);
}

// --- the ends ---------------------------------------------------------------------

void cJAO_B03::StartPassedTimer() {
    if (IsFading(GetPlayer(0), true, false) || IsPdaHighAppOpen(GetCurrentPdaApp())) {
        WaitFrames(kPassRecheckFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_B03::ResetPassedTimer)));
        return;
    }
    WaitFrames(kPassFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_B03::Passed)));
}

void cJAO_B03::ResetPassedTimer() { SetState(MVK_SCRIPT_FN(cJAO_B03::StartPassedTimer)); }

// The callbacks are dropped first, so that nothing released by Cleanup can lead to a second
// ending.
void cJAO_B03::Passed() {
    ClearCallbacks();
    Cleanup();
    Report(true, 0, 0);
}

// Time has run out. If the player stands in the police area of a site not yet done, he gets a
// police car and a wanted level of 3; elsewhere the mission simply fails. The police areas are set
// after Cleanup, which does not release them.
void cJAO_B03::OutOfTime() {
    ClearCallbacks();
    Cleanup();
    for (size_t i = 0; i < policeAreas.size(); ++i) {
        policeAreas[i].SetCentreSize(kPoliceAreas[i].centre, kPoliceAreas[i].half);
    }
    for (size_t i = 0; i < policeAreas.size(); ++i) {
        // Police areas and sites share their index. The first match ends the loop, so there is at
        // most one police car.
        if (!policeAreas[i].ContainsEntity(Player().GetEntity(), kTolerance) || siteDone[i] != 0) continue;
        sFixedVector spawn{};
        int32_t heading = 0;
        FindVehicleSpawnPoint(Player().GetPosition(), Player().GetHeading(), spawn, heading, 0, 0);
        policeCar = creation::CreateVehicle(policeCarModel, 0, 1, 0);
        if (policeCar.IsValid()) {
            // The car is placed 7 units above the spawn point and then turned towards the player,
            // so the heading that was found is not applied.
            policeCar.SetPosition({spawn.x, spawn.y, spawn.z + kPoliceRaise}, 0, 0);
            policeCar.TurnToFaceEntity(Player());
            policeDriver = creation::CreatePedInVehicle(kPoliceDriverType, policeCar, 0, 0, 0);
            if (policeDriver.IsValid()) policeDriver.Reset();
        }
        // Stands outside the car's check: the wanted level is raised even if no police car could
        // be made.
        Player().SetWantedLevel(kPoliceWanted, false, true, true);
        if (policeCar.IsValid()) {
            policeCar.RestoreDefaultTask();
            policeCar.Reset();
        }
        break;
    }
    for (Area& area : policeAreas) {
        if (area.IsValid()) area.Release();
    }
    missionOver = 1;
    // Cleanup has left the crane standing if the player is in it, so that ending has to take him
    // out itself.
    if (inCrane != 0) {
        SetState(MVK_SCRIPT_FN(cJAO_B03::FailedInCrane));
    } else {
        SetState(MVK_SCRIPT_FN(cJAO_B03::Failed));
    }
}

// After OutOfTime this runs Cleanup a second time. That works because handles are checked for
// validity before they are released there.
void cJAO_B03::Failed() {
    ClearCallbacks();
    Cleanup();
    Report(false, 3, kOutOfTimeText);
}

// The crane is given up first: a death or an arrest in it leaves nothing of
// it on the player or the PDA.
void cJAO_B03::DeadOrBusted() {
    ClearCallbacks();
    if (inCrane != 0) {
        LeaveCrane();
        // Zeroed before Cleanup, which would otherwise take the player to be still in the crane
        // and leave it in place.
        inCrane = 0;
    }
    Cleanup();
    Report(false, 0, 0);
}

// Lets go of everything the mission holds and may be called again. The handles it tests itself can
// be empty, as many sites may never have been set up when the mission ends.
void cJAO_B03::Cleanup() {
    promptShown = 0;
    ClearAllObjectives();
    clock.Stop();
    intro.Abandon();
    for (Area& area : siteAreas) {
        if (area.IsValid()) area.Release();
    }
    if (blockArea.IsValid()) blockArea.Release();
    if (playerCar.IsValid()) playerCar.Reset();
    // Whatever the ending, the crane goes and its gate comes back; in the
    // crane its own ending does it after the fade.
    if (inCrane == 0) {
        if (craneEntryMarker.IsValid()) craneEntryMarker.Clear();
        RemoveCrane();
        GiveCraneGateBack();
    }
    for (cGoods& crate : firstCrates) crate.Release();
    for (cGoods& crate : secondCrates) crate.Release();
    for (cMissionCar& car : craneCars) car.Release();
    for (cMissionCar& car : dumpCars) car.Release();
    for (cMissionBulldozer& bulldozer : bulldozers) bulldozer.Release();
    // Drops the handle only; the pickup is not removed here.
    if (molotovPickup.IsValid()) molotovPickup.Reset();
    for (Marker& blip : siteBlips) {
        if (blip.IsValid()) blip.Clear();
    }
}

void cJAO_B03::Report(bool passed, uint32_t kind, uint32_t text) {
    EndMission(passed, kind, text);
}

// --- the module ------------------------------------------------------------------------------

namespace {

// Ties the module's name to the mission class, with Setup as its entry.
cScriptModule<cJAO_B03, &cJAO_B03::Setup> gModule("CJAO_B03");

}  // namespace

void RegisterJaoB03Module() { RegisterOverlayModule(kDescriptor, gModule); }

}  // namespace jaob03
