/*
 * Runs the mission's main process from launch to its ends: it loads the models, stages the
 * opening, places the defended cars and keeps their shared health bar. Control moves by state
 * changes and callbacks: scenes, cars and the yard monitor run as their own processes and call
 * back here, and the state-entry hook arms the watches again at each new state. The end paths with
 * something to tear down go through one clean-up, which drops all callbacks first, so a caller has
 * to change state or report the end after it. The flag outsideMonitorOn must be set or lowered
 * before a state change, because the hook reads it on entry.
 */
#include "missions/ken_a/kena09.h"

#include "engine/core/RandomInt.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/PlayerCarPreserver.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/PickupCreation.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"
#include "script/runtime/ScriptText.h"

CKEN_A09 gKEN_A09("CKEN_A09");

kena09::cKEN_A09* KenA09Process() { return static_cast<kena09::cKEN_A09*>(gKEN_A09.MainProcess()); }

void RegisterKenA09Module() { kena::RegisterModule(kena09::kMissionId, gKEN_A09); }

namespace kena09 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kCentredColour = 1;
constexpr int32_t kPassWait = 60;
// One whole unit in 4.12 fixed point, the margin used when testing whether the player already
// stands in the warehouse area.
constexpr int32_t kWarehouseTolerance = 4096;

constexpr int32_t kDefendedCarModelId = 19;
constexpr int32_t kHeliModelId = 95;
constexpr int32_t kParkedCarModelId = 67;
constexpr int32_t kGangCarModelId = 85;

constexpr int32_t kPlayerStartHeading = 215;
constexpr sFixedVector kClearCentre{-501760, 860160, 0};
constexpr sFixedVector kClearHalfSizes{235520, 122880, 0};
// This rectangle lies inside the cleared one in x: -614400 to -532480 against -737280 to -266240.
// The point a kept car is moved to has x -484352, so it ends up outside this rectangle.
constexpr sFixedVector kKeptCarCentre{-573440, 829440, 0};
constexpr sFixedVector kKeptCarHalfSizes{40960, 112640, 0};
constexpr sFixedVector kKeptCarPoint{-484352, 876544, 0};
constexpr int32_t kKeptCarHeading = 5;

constexpr int32_t kVevarType = 6;
constexpr int32_t kVevarVariant = 6;
constexpr sFixedVector kVevarStart{-604160, 880640, 0};
constexpr int32_t kVevarHeading = 32;
constexpr sFixedVector kVevarGarage{-647168, 875520, 0};
constexpr sFixedVector kPlayerWalkTo{-593920, 880640, 0};
constexpr int32_t kFlyByHeading = 90;
constexpr int32_t kFlyByPilotType = 14;

struct sPlacement {
    sFixedVector position;
    int32_t heading;
};
constexpr std::array<sPlacement, 2> kParkedCars{{{{-348160, 937984, 0}, 270}, {{-438272, 876544, 0}, 0}}};

struct sDefendedCar {
    sFixedVector position;
    int32_t heading;
    int32_t colour;
};
// Four cars at 255 add up to 1020, which is kBarMaximum; a change here or to the number of cars
// needs the bar's maximum changed with it.
constexpr int32_t kDefendedCarHealth = 255;
constexpr int32_t kDefendedCarDamagePercent = 80;
// Row i belongs to defendedCars[i], and the same index is what PickTargetVehicle draws and the
// yard monitor starts from, so the order of the rows is shared by all three.
constexpr std::array<sDefendedCar, kDefendedCars> kDefendedCarRows{{{{-593920, 936960, 0}, 90, 3},
                                                                    {{-532480, 901120, 0}, 20, 21},
                                                                    {{-421888, 931840, 0}, 260, 17},
                                                                    {{-353280, 896000, 0}, 315, 9}}};
constexpr std::array<sFixedVector, kCoverProps> kCoverPropPoints{
    {{-338739, 901242, 0}, {-344268, 910008, 0}, {-516096, 901120, 0}, {-521502, 892231, 0}}};

struct sPickupRow {
    int32_t type;
    sFixedVector position;
};
constexpr std::array<sPickupRow, 2> kPickups{{{1, {-281600, 931840, 0}}, {2, {-450560, 901120, 0}}}};
constexpr int32_t kPickupQuantity = 255;

constexpr int32_t kBarY = 200;
constexpr int32_t kBarColour = 13;
constexpr int32_t kBarStyle = 12;

// The player's switches the mission holds and gives back.
constexpr int32_t kPercentPair = 8;
constexpr uint8_t kByteOff = 0;
constexpr uint8_t kByteOn = 100;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
// The validity test comes first, so an empty handle counts as not up and is never asked whether it
// is alive.
bool IsUp(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }
void ShowObjective(uint16_t textId) { PrintObjective(textId, kObjectiveFrames, true, true); }
void ShowCentred(uint16_t textId) { PrintCentredText(textId, 0, kObjectiveFrames, kCentredColour); }

void DeleteIfValid(Entity& entity) {
    if (entity.IsValid()) entity.Delete(0);
}

// Unlike DeleteIfValid this calls Reset on the handle and not Delete on the entity; the clean-up
// uses it for parked cars, cover props and the helicopter, and deletes Vevar, the drivers and the
// fly-by.
void ReleaseIfValid(Entity& entity) {
    if (entity.IsValid()) entity.Reset();
}

void ClearMarker(Marker& marker) {
    if (marker.IsValid()) marker.Clear();
}

}  // namespace

// --- start and the hook -----------------------------------------------------

void cKEN_A09::Launch() {
    LoadMissionText(kena::FindModuleRow(kMissionId)->textTable);
    SetAmbientTaxisEnabled(false, false, false, false);
    SetAmbientTrucksEnabled(false);
    SetAmbientCriminalsEnabled(false);
    SetAmbientAccidentsEnabled(false);
    // Both values of the pair go to 0 here and back to 100 in CleanUpMission, as does the byte set
    // on the next line, so every end has to pass through the clean-up to give them back.
    SetPlayerPercentPair(kPercentPair, 0, 0, kFirstPlayer);
    SetPlayerByteG(kFirstPlayer, kByteOff);
    Player().SetPercentParam(1);
    defendedCarModel.Request(kDefendedCarModelId);
    heliModel.Request(kHeliModelId);
    parkedCarModel.Request(kParkedCarModelId);
    gangCarModel.Request(kGangCarModelId);
    // A player out of play at a state entry ends the run down the death
    // path; the fail and the pass, which would report for a player who is
    // no longer there, never run then.
    NameEndPaths(MVK_SCRIPT_FN(cKEN_A09::DeadOrBusted), MVK_SCRIPT_FN(cKEN_A09::DeadOrBusted),
                 MVK_SCRIPT_FN(cKEN_A09::Failed), MVK_SCRIPT_FN(cKEN_A09::Passed));
    // The four requests are made before this wait is armed, and creation from these models starts
    // only in the Intro state that LoadedResources enters.
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cKEN_A09::LoadedResources)));
}

void cKEN_A09::OnEnterState() { ArmWatches(); }

// Called on each state entry and by MoveHeli, after either of which the earlier watches are gone.
// Cars that are dead or not yet made are passed over, so before Intro has created them only death
// and arrest are armed.
void cKEN_A09::ArmWatches() {
    kena::ArmDeathAndArrest(*this, kena::eDeathWatch::kAlways, MVK_SCRIPT_FN(cKEN_A09::SetupDeadOrBusted),
                            MVK_SCRIPT_FN(cKEN_A09::SetupDeadOrBusted));
    for (cAttackPoint& car : defendedCars) {
        if (IsUp(car.car)) car.parentCallback = MakeCallback(MVK_SCRIPT_FN(cKEN_A09::SetAttackPointsHealthMeter));
    }
    // With the flag at 0 the monitor gets no way back to the bar; the ends lower it before they
    // change state so that this entry does not hand it a fresh callback.
    if (outsideMonitorOn != 0) {
        outsideMonitor.parentCallback = MakeCallback(MVK_SCRIPT_FN(cKEN_A09::SetAttackPointsHealthMeter));
    }
}

void cKEN_A09::LoadedResources() { SetState(MVK_SCRIPT_FN(cKEN_A09::Intro)); }

// --- the opening --------------------------------------------------------------

void cKEN_A09::HandIntroCallbacks() {
    intro.startHeli = MakeCallback(MVK_SCRIPT_FN(cKEN_A09::IntroHeliFlyBy));
    intro.vevarLeave = MakeCallback(MVK_SCRIPT_FN(cKEN_A09::IntroVevarEnterGarage));
    intro.setupEnemies = MakeCallback(MVK_SCRIPT_FN(cKEN_A09::IntroEnemiesArrive));
    intro.moveCam = MakeCallback(MVK_SCRIPT_FN(cKEN_A09::IntroMoveCam));
    intro.stopPlayer = MakeCallback(MVK_SCRIPT_FN(cKEN_A09::IntroStopPlayer));
    intro.finishedNoFade = MakeCallback(MVK_SCRIPT_FN(cKEN_A09::IntroFinishedNoFade));
    intro.finishedWithFade = MakeCallback(MVK_SCRIPT_FN(cKEN_A09::IntroFinishedWithFade));
}

void cKEN_A09::Intro() {
    // The scene gets its callbacks before its first state is set, so that no cue can come up while
    // its hand-over is still empty.
    HandIntroCallbacks();
    intro.SetState(MVK_SCRIPT_FN(cIntro::Begin));
    const ScriptPlayer& player = Player();
    player.SetPosition(kPlayerStart, 1);
    player.SetHeading(kPlayerStartHeading);
    SetPlayerByteE(kFirstPlayer, kByteOff);

    clearArea.SetCentreSize(kClearCentre, kClearHalfSizes);
    clearArea.Clear(true, true, false, false, false);
    clearArea.Clear();
    preservedCarArea.SetCentreSize(kKeptCarCentre, kKeptCarHalfSizes);
    MovePreservedCarIfInArea(preservedCarArea, kKeptCarPoint, kKeptCarHeading);
    preservedCarArea.Clear();

    vevar = creation::CreatePed(kVevarType, kVevarVariant, 0);
    vevar.SetProofs(true, true, true, true, true, true, true, true, false);
    vevar.SetPosition(kVevarStart, 1);
    vevar.SetHeading(kVevarHeading);

    for (size_t i = 0; i < parkedCars.size(); ++i) {
        parkedCars[i] = creation::CreateVehicle(parkedCarModel, 0, 1, 0);
        parkedCars[i].SetPosition(kParkedCars[i].position, 1, 0);
        parkedCars[i].SetHeading(kParkedCars[i].heading);
    }
    for (size_t i = 0; i < defendedCars.size(); ++i) {
        cAttackPoint& car = defendedCars[i];
        // Each car holds a request of its own for the model the mission has already loaded, taking
        // the index from the mission's request.
        car.model.Request(defendedCarModel.GetIndex());
        car.position = kDefendedCarRows[i].position;
        car.heading = kDefendedCarRows[i].heading;
        car.colour = kDefendedCarRows[i].colour;
        car.health = kDefendedCarHealth;
        car.param2466 = kDefendedCarDamagePercent;
        // The car's settings are all written before it is created, and the driver comes last
        // because he needs a car to sit in.
        car.Create();
        car.CreateDriver();
    }
    for (size_t i = 0; i < coverProps.size(); ++i) {
        coverProps[i].position = kCoverPropPoints[i];
        coverProps[i].heading = 0;
        coverProps[i].Create();
    }
    SetGarageDoorNear(kGarageDoor, true);
    vevar.SetForceWalk(true);
    // The target is the spot he already stands on, so he stays by the garage until
    // IntroVevarEnterGarage sends him in.
    vevar.GoToOnFoot(kVevarStart, 0);
}

void cKEN_A09::IntroHeliFlyBy() {
    flyByHeli = creation::CreateVehicle(heliModel, 0, 1, 0);
    flyByHeli.SetPosition(kFlyByStart, 0, 0);
    flyByHeli.SetHeading(kFlyByHeading);
    flyByHeli.SetProofs(true, true, true, true, true, true, true, true, false);
    flyByHeli.SetCollisionMode(1);
    flyByPilot = creation::CreatePedInVehicle(kFlyByPilotType, flyByHeli, 0, 0, 0);
    // The counter has to be 0 before the first MoveHeli, which places the helicopter from it and
    // then counts up.
    flyByFrames = 0;
    MoveHeli();
}

// Each step clears the process's callbacks, which also drops the hook's
// death and arrest watch: armed again with the scene's seven, so that a
// death in the fly-by still ends the mission.
void cKEN_A09::MoveHeli() {
    ClearCallbacks();
    HandIntroCallbacks();
    ArmWatches();
    // The scene's other cues can delete the helicopter between two steps; the count then runs on
    // without moving anything.
    if (flyByHeli.IsValid()) {
        // The position is worked out from the start each time and not added up. Step 0 gives x
        // -854671 and the last, step 379, gives -854671 + 1927 * 379 = -124338; y and z stay as
        // they are.
        flyByHeli.SetPosition({kFlyByStart.x + kFlyByStep * flyByFrames, kFlyByStart.y, kFlyByStart.z}, 0, 0);
    }
    ++flyByFrames;
    // The counter is already raised here, so the call that places step 379 sees 380 and arms no
    // further wait: 380 calls in all.
    if (flyByFrames < kFlyByFrames) WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cKEN_A09::MoveHeli)));
}

void cKEN_A09::IntroVevarEnterGarage() { vevar.GoToOnFoot(kVevarGarage, 0); }

// Ends the fly-by and brings on the first two gunmen, both created before either is started. The
// flag set at the end turns a later PrepareDefence into a no-op, so the cover points are not added
// twice.
void cKEN_A09::IntroEnemiesArrive() {
    DeleteIfValid(flyByPilot);
    DeleteIfValid(flyByHeli);
    AddCoverPoints();
    gang.Create();
    CreateGoon(0);
    CreateGoon(1);
    StartGoon(0);
    StartGoon(1);
    enemiesArrived = 1;
}

// Moves the player and no camera: he walks from kPlayerStart to a point 15360 lower in y at the
// same x, until IntroStopPlayer aborts the walk.
void cKEN_A09::IntroMoveCam() {
    Player().SetForceWalk(true);
    Player().GoToOnFoot(kPlayerWalkTo, 0);
}

void cKEN_A09::IntroStopPlayer() { Player().AbortTasks(); }

void cKEN_A09::IntroFinishedNoFade() {
    // An opening that never reached its gunmen's cue (a sequence without
    // it, or none) still needs the yard's cover and the gang.
    PrepareDefence();
    PlaceDefence(false);
}

void cKEN_A09::IntroFinishedWithFade() { PlaceDefence(true); }

// Stands in for the gunmen's cue when the opening ended before it. It does not set enemiesArrived
// itself, so a second call would add the cover again; each way out of the opening calls it once.
void cKEN_A09::PrepareDefence() {
    if (enemiesArrived != 0) return;
    AddCoverPoints();
    coverManager.SetState(MVK_SCRIPT_FN(cCoverManager::State_Update));
    if (!gang.IsValid()) gang.Create();
}

// The faded ending can cut the opening at any moment, so it also removes a fly-by still in the air
// and prepares the yard here; the other ending has done its preparing before the call.
void cKEN_A09::PlaceDefence(bool withFade) {
    SetPlayerByteE(kFirstPlayer, kByteOn);
    for (size_t i = 0; i < pickups.size(); ++i) {
        pickups[i] = creation::CreatePickup(kPickups[i].type, kPickups[i].position, kPickupQuantity, -1, 0);
    }
    if (withFade && flyByHeli.IsValid()) {
        DeleteIfValid(flyByPilot);
        DeleteIfValid(flyByHeli);
    }
    DeleteIfValid(vevar);
    if (withFade) {
        outsideMonitorOn = 1;
        PrepareDefence();
    }
    for (cAttackPoint& car : defendedCars) car.ShowMarker();
    if (!withFade) {
        wave1Goons[0].ShowBlip();
        wave1Goons[1].ShowBlip();
    }
    healthBar.Create(MissionHudLeftX(), kBarY, kBarColour, kBarStyle, kBarMaximum, kTextBarLabel);
    // Needs the bar created just above, since without a valid bar the method returns at once and
    // no total is taken.
    SetAttackPointsHealthMeter();
    for (size_t i = 0; i < outsideMonitor.cars.size(); ++i) {
        outsideMonitor.cars[i].Reset();
        outsideMonitor.cars[i] = defendedCars[i].car;
    }
    // The upper bound is exclusive, so this gives 0 to 3, a valid index into the monitor's four
    // cars.
    outsideMonitor.carIndex = RandomInt(0, kDefendedCars);
    outsideMonitor.SetState(MVK_SCRIPT_FN(cOutsideOfArea::StartExitArea));
    ShowCentred(kTextDefenceBegins);
    ShowObjective(kTextDefend);
    // Raised before the state change below, so that the entry to CreateGoons arms the monitor's
    // callback to the bar.
    if (!withFade) outsideMonitorOn = 1;
    SetState(MVK_SCRIPT_FN(cKEN_A09::CreateGoons));
}

// --- the bar ------------------------------------------------------------------

void cKEN_A09::SetAttackPointsHealthMeter() {
    // The cars can report before the bar exists or after the clean-up has destroyed it; such a
    // call must neither draw nor fail the mission.
    if (!healthBar.IsValid()) return;
    healthTotal = 0;
    // The total is built afresh from all four cars on each call: healths of 255, 255, 100 and 0
    // give 610 of 1020. Only when every car is at 0 does the mission fail, so losing one car just
    // shortens the bar.
    for (const cAttackPoint& car : defendedCars) healthTotal += car.car.GetHealth();
    healthBar.SetValue(healthTotal, false);
    if (healthTotal == 0) {
        outsideMonitorOn = 0;
        SetState(MVK_SCRIPT_FN(cKEN_A09::SetupFailedCleanUp));
    }
}

// Leaves targetIndex at the car picked, or at the last draw when none is usable, so it stays
// within 0 to 3 either way. If only car 3 is usable and sixteen draws miss it, the fallback
// returns 3 and targetIndex becomes 3; if no car is usable and the last draw was 1, it stays 1 and
// the handle returned is empty.
Vehicle cKEN_A09::PickTargetVehicle() {
    const auto usable = [this](int32_t i) {
        const Vehicle& car = defendedCars[static_cast<size_t>(i)].car;
        // A burning car is passed over although it is still alive.
        return IsUp(car) && !car.IsOnFire();
    };
    int32_t last = targetIndex;
    const int32_t picked = PickTarget(usable, [] { return RandomInt(0, kDefendedCars); }, last);
    targetIndex = last;
    if (picked == kNoUsableCar) return Vehicle();
    targetIndex = picked;
    return defendedCars[static_cast<size_t>(picked)].car;
}

// --- the chase's end ------------------------------------------------------------

void cKEN_A09::AtWarehouse() {
    warehouseArea.SetCentreSize(kWarehouseCentre, kWarehouseHalfSizes);
    // The player may be inside already when this state begins; then the closing scene is set up at
    // once and no entry watch is armed.
    if (warehouseArea.ContainsEntity(Player().GetEntity(), kWarehouseTolerance)) {
        SetState(MVK_SCRIPT_FN(cKEN_A09::SetupOutro));
        return;
    }
    Player().OnEnterArea(warehouseArea, MakeCallback(MVK_SCRIPT_FN(cKEN_A09::SetupOutro)));
}

// The clearing drops the death and arrest watch too: armed again, so that
// a death in the closing scene ends the mission as one in the chase does.
void cKEN_A09::SetupOutro() {
    ClearCallbacks();
    kena::ArmDeathAndArrest(*this, kena::eDeathWatch::kAlways, MVK_SCRIPT_FN(cKEN_A09::SetupDeadOrBusted),
                            MVK_SCRIPT_FN(cKEN_A09::SetupDeadOrBusted));
    ClearMarker(heli.blip);
    outro.helicopter.Reset();
    // The scene gets a handle of its own to the same helicopter, which is why CleanUpMission
    // releases both this one and heli.helicopter.
    outro.helicopter = heli.helicopter;
    // Made after the clearing above, which would otherwise have dropped it; this callback is what
    // leads from the closing scene to the pass.
    outro.finished = MakeCallback(MVK_SCRIPT_FN(cKEN_A09::Outro));
    outro.landed = 0;
    outro.SetState(MVK_SCRIPT_FN(cOutro::Begin));
}

void cKEN_A09::Outro() {
    CleanUpMission();
    SetState(MVK_SCRIPT_FN(cKEN_A09::PausePassed));
}

// The state's entry has armed death and arrest again, so a player who dies during these 60 frames
// still takes the death path.
void cKEN_A09::PausePassed() { WaitFrames(kPassWait, MakeCallback(MVK_SCRIPT_FN(cKEN_A09::Passed))); }

void cKEN_A09::Passed() {
    // Drops the death and arrest watch before the pass is reported, so that one run cannot report
    // two ends.
    ClearCallbacks();
    kena::EndPassed();
}

// --- the fails ------------------------------------------------------------------

void cKEN_A09::SetupDeadOrBusted() {
    outsideMonitorOn = 0;
    SetState(MVK_SCRIPT_FN(cKEN_A09::DeadOrBusted));
}

void cKEN_A09::DeadOrBusted() {
    CleanUpMission();
    kena::EndFailed(kena::kNoReason, false);
}

void cKEN_A09::SetupFailedCleanUp() { SetState(MVK_SCRIPT_FN(cKEN_A09::FailedCleanUp)); }

void cKEN_A09::SetupFailedLostHeli() {
    // Set before the state change because Failed chooses its text by it; CleanUpMission, which
    // runs in between, does not write it.
    heli.lost = 1;
    SetState(MVK_SCRIPT_FN(cKEN_A09::FailedCleanUp));
}

void cKEN_A09::FailedCleanUp() {
    CleanUpMission();
    SetState(MVK_SCRIPT_FN(cKEN_A09::Failed));
}

void cKEN_A09::Failed() { kena::EndFailed(heli.lost != 0 ? kTextHeliLost : kTextCarsDestroyed, true); }

// --- the clean-up -----------------------------------------------------------------

void cKEN_A09::StopScenes() {
    intro.ClearCallbacks();
    outro.ClearCallbacks();
}

// Shared by the pass, the fails and death or arrest, and reachable from the middle of the opening,
// so much of what it takes down is tested for validity first. Clearing the callbacks first keeps a
// dying car or gunman from calling back into a mission half taken down.
void cKEN_A09::CleanUpMission() {
    ClearCallbacks();
    ClearAllObjectives();
    SetPlayerPercentPair(kPercentPair, 100, 100, kFirstPlayer);
    SetPlayerByteG(kFirstPlayer, kByteOn);
    for (cAttackPoint& car : defendedCars) ClearMarker(car.marker);
    if (healthBar.IsValid()) healthBar.Destroy();
    if (gang.IsValid()) {
        // The gang stops issuing tasks before it is disbanded, and its handle is let go last.
        gang.SetIssuesTasks(false);
        gang.Disband();
        gang.Reset();
    }
    outsideMonitor.Stop();

    // The helicopter: its watches first, so that its last state change arms
    // nothing again.
    heli.pursuitActive = 0;
    heli.routeActive = 0;
    heli.SetState(MVK_SCRIPT_FN(cHeliGoon::Cleared));
    heli.resprayWatch.ClearCallbacks();
    heli.DeleteCrew();
    if (heli.pilot.actor.ped.IsValid()) {
        heli.pilot.ClearCallbacks();
        // The marker handle is copied out before the pilot is deleted, so that it can still be
        // cleared afterwards.
        Marker pilotBlip = heli.pilot.actor.blip;
        heli.pilot.DeleteEntities();
        ClearMarker(pilotBlip);
    }
    ClearMarker(heli.blip);
    heli.route.End();
    heli.pursuit.SetState(MVK_SCRIPT_FN(cPursuitMonitor::State_Finished));
    ReleaseIfValid(heli.helicopter);
    coverManager.Finish();

    // The 17 gunmen are the four wave tables together, 5 + 3 + 4 + 5. Each is put in its cleared
    // state before his handles are released and CleanUp runs; only 8 to 13 have a car handle let
    // go here.
    for (int32_t i = 0; i < kGoonCount; ++i) {
        cGoon& goon = Goon(i);
        goon.SetState(MVK_SCRIPT_FN(cGoon::Cleared));
        ReleaseIfValid(goon.target);
        if (i >= 8 && i <= 13) ReleaseIfValid(goon.car);
        goon.CleanUp();
    }
    for (cBlockGoon& goon : blockGoons) goon.CleanUp();
    for (cAttackPoint& car : defendedCars) {
        car.ClearCallbacks();
        DeleteIfValid(car.driver);
        if (car.car.IsValid()) {
            // The proofs are switched off while the handle still reaches the car; after the Reset
            // on the next line it no longer does.
            car.car.SetProofs(false, false, false, false, false, false, false, false, false);
            car.car.Reset();
        }
    }
    for (Vehicle& car : parkedCars) ReleaseIfValid(car);
    for (cRandomCover& cover : coverProps) ReleaseIfValid(cover.prop);
    // Counts down with an unsigned index: the test reads i before lowering it, so the body sees 1
    // and then 0 and the loop stops without using a wrapped value.
    for (size_t i = pickups.size(); i-- > 0;) {
        if (pickups[i].IsValid()) pickups[i].Remove();
    }
    // What an end inside the opening leaves: Vevar and the fly-by are the
    // mission's own and go with it.
    DeleteIfValid(vevar);
    DeleteIfValid(flyByPilot);
    DeleteIfValid(flyByHeli);
    ReleaseIfValid(outro.helicopter);
    if (warehouseArea.IsValid()) warehouseArea.Clear();
    StopScenes();
}

}  // namespace kena09
