/*
 * Runs the mission as a chain of states and callbacks, from the intro through the dock fight and a
 * short scene to the boat chase. SetState moves from state to state, WaitFrames and done callbacks
 * join the steps in between, and OnEnterState arms the watchers that suit the phase, which it
 * reads from missionOver, escapeBegun and boatPhase. A flag must therefore be set before the
 * SetState that relies on it. The scenes, the fleeing boat and the water guard are members that
 * work on their own and report back through callbacks. Passed and Failed both go through CleanUp
 * before they report the result.
 */
#include "missions/kor_xin/KORB03.h"

#include "engine/renderer/TextTable.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PickupCreation.h"
#include "script/runtime/ScriptMaths.h"
#include "script/runtime/ScriptPlayer.h"

namespace korb03 {

namespace {

constexpr const char* kTextTable = "KOR_B03";
constexpr int32_t kTextFrames = 210;

constexpr uint16_t kDockNewsText = 1329;
constexpr uint16_t kGoToDockText = 1330;
constexpr uint16_t kFightText = 1331;
constexpr uint16_t kGetOnJetskiText = 1332;
constexpr uint16_t kBackOnBoatText = 1333;
constexpr uint16_t kBackInBoatText = 1334;
constexpr uint16_t kChaseText = 1335;
constexpr uint16_t kGpsLabel = 1338;
constexpr int32_t kGpsColour = 7;

constexpr int32_t kMarkerKind = 4;
constexpr int32_t kVehicleMarkerStyle = 9;
// Set_GetBoat puts this value on the player's boat while it waits without him, and InBoat changes
// it to the next one when he is seated.
constexpr int32_t kDamageWaiting = 100;
constexpr int32_t kDamageAboard = 50;
constexpr int32_t kGuardHeading = 180;
constexpr int32_t kGuardWeapon = 13;
constexpr int32_t kGuardSpread = 30;
constexpr int32_t kGuardBurst = 90;
constexpr uint32_t kGuardKillWord = 0x14000000;
constexpr int32_t kChaseMph = 50;
constexpr int32_t kPassPause = 60;
constexpr int32_t kEscapeWait = 1;
constexpr int32_t kGuardsWait = 2;
// Both categories count as boats to chase in. They are kept apart because Set_GetBoat picks a
// different objective text for each.
constexpr int32_t kBoatCategory = 3;
constexpr int32_t kOtherBoatCategory = 2;

// Positions are held in 4.12 steps, as At rounds them: -700.16 times 4096 is -2867855.36, which is
// stored as -2867855.
struct sPickupPlace {
    sFixedVector position;
    int32_t kind;
    int32_t amount;
};
// The index ties this table to the mission's pickups array: entry 3 here always lands in slot 3
// there. DockSetup and CleanUp name slots by number, so a change of order here changes which
// pickup they act on.
constexpr std::array<sPickupPlace, 6> kPickups{{
    {At(-700.16, 845.23), 10, 60},
    {At(-653.70, 909.38), 20, 10},
    {At(-757.13, 904.81, -6.00), 10, 400},
    {At(-664.40, 826.10), 2, 1},
    {At(-681.71, 916.58), 1, 1},
    {At(-725.51, 840.43), 2, 1},
}};

const ScriptPlayer& Player() { return GetScriptPlayer(0); }
// Validity is tested first and the test stops there for an empty handle, so IsAlive is asked only
// of a valid one.
bool Up(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

void MakePickup(std::array<Pickup, 6>& pickups, size_t index) {
    const sPickupPlace& place = kPickups[index];
    pickups[index] = creation::CreatePickup(place.kind, place.position, place.amount, -1, 0);
}

void Objective(uint16_t textId) { PrintObjective(textId, kTextFrames, true, true); }

}  // namespace

// --- start, hook, set-up and clean-up ---------------------------------------------------

void cKOR_B03::Init() {
    LoadMissionText(kTextTable);
    SetAmbientTaxisEnabled(false, false, false, false);
    SetAmbientTrucksEnabled(false);
    SetAmbientCriminalsEnabled(false);
    boatModel.Request(kBoatModel);
    jetskiModel.Request(kJetskiModel);
    introCarModel.Request(kIntroCarModel);
    missionOver = 0;
    NameEndPaths(MVK_SCRIPT_FN(cKOR_B03::Failed), MVK_SCRIPT_FN(cKOR_B03::Failed), MVK_SCRIPT_FN(cKOR_B03::Passed));
    // The first state waits for the models, because the intro and DockSetup later create the car,
    // the boat and the jetski straight from these requests.
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cKOR_B03::Set_IntroSetup)));
}

// Runs on state entry and decides afresh what to watch for. Death and arrest are watched in every
// phase while the player is up, but the other watchers depend on the phase. Until DockSetup has
// placed escapeTrigger, the validity test keeps the dock watchers off.
void cKOR_B03::OnEnterState() {
    const ScriptPlayer& player = Player();
    if (Up(player)) {
        player.OnDeath(MakeCallback(MVK_SCRIPT_FN(cKOR_B03::PlayerDead)));
        player.OnBusted(MakeCallback(MVK_SCRIPT_FN(cKOR_B03::PlayerBusted)));
        if (missionOver == 0 && escapeTrigger.IsValid()) {
            // In the boat phase, getting out leads to Set_GetBoat and getting in leads to
            // Set_InBoat, so the player can change between the two as often as he likes. The
            // escape box is no longer watched then.
            if (boatPhase != 0) {
                player.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cKOR_B03::Set_GetBoat)));
                player.OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cKOR_B03::Set_InBoat)));
            } else if (escapeBegun == 0) {
                player.OnEnterArea(escapeTrigger, MakeCallback(MVK_SCRIPT_FN(cKOR_B03::Set_BoatEscapeCutscene)));
            }
        }
    }
    // The same phase test as for the escape box, but without the need for a living player. Once
    // escapeBegun is set, no wave gets a new reaction handle, so a late reaction cannot be armed
    // to pull the mission back into the dock fight.
    if (missionOver == 0 && escapeTrigger.IsValid() && boatPhase == 0 && escapeBegun == 0) {
        waves[0].onReaction = MakeCallback(MVK_SCRIPT_FN(cKOR_B03::Set_WaveA_Reacted));
        waves[1].onReaction = MakeCallback(MVK_SCRIPT_FN(cKOR_B03::Set_WaveB_Reacted));
        waves[2].onReaction = MakeCallback(MVK_SCRIPT_FN(cKOR_B03::Set_WaveC_Reacted));
        waves[3].onReaction = MakeCallback(MVK_SCRIPT_FN(cKOR_B03::Set_WaveD_Reacted));
        waves[4].onReaction = MakeCallback(MVK_SCRIPT_FN(cKOR_B03::Set_WaveE_Reacted));
    }
    // Set without any phase test, since the boat reports its end from its own process, whatever
    // state the mission is in.
    enemyBoat.destroyed = MakeCallback(MVK_SCRIPT_FN(cKOR_B03::BoatDestroyed));
    enemyBoat.lost = MakeCallback(MVK_SCRIPT_FN(cKOR_B03::BoatLost));
}

void cKOR_B03::DockSetup() {
    if (Player().IsValid()) Player().SetPercentParam(1);
    AddCoverPoints();
    enemyBoat.Create(boatModel, kBoatBerth, kBoatHeading);
    if (enemyBoat.boat.IsValid()) enemyBoat.boat.TurnToFacePoint(kEscapeRoute[0]);
    jetski = creation::CreateVehicle(jetskiModel, 0, 1, 0);
    if (jetski.IsValid()) {
        jetski.SetPosition(kJetskiPoint, 0, 0);
        jetski.SetHeading(kJetskiHeading);
        jetski.BringToStop(true);
    }
    for (size_t i : {3u, 4u, 5u}) MakePickup(pickups, i);
    FillWaves();
    if (!dockGroup.IsValid()) dockGroup.Create();
    for (size_t i : {0u, 1u, 2u}) MakePickup(pickups, i);
    waterGuard.Start();
    // The box has to be placed before the OnEnterState call below, which arms nothing for the dock
    // while escapeTrigger is not valid.
    escapeTrigger.SetCentreSize(kEscapeCentre, kEscapeHalf);
    // GoToDocks runs as a callback, not a state: the trigger and the wave
    // handles are armed here at once.
    OnEnterState();
}

// Shared by Passed and Failed, which can come at any stage, so handles that may still be empty are
// tested before use. Callbacks go first, so that nothing armed earlier can start a state while the
// parts are taken down.
void cKOR_B03::CleanUp() {
    ClearCallbacks();
    intro.Abandon();
    midtro.Abandon();
    if (dockGroup.IsValid()) dockGroup.Reset();
    RemoveWavePeds(false);
    coverManager.Finish();
    for (size_t i : {0u, 3u, 4u, 5u}) {
        if (pickups[i].IsValid()) pickups[i].Remove();
    }
    enemyBoat.Cleanup();
    jetskiMarker.Clear();
    if (jetski.IsValid()) jetski.Reset();
    if (playersBoat.IsValid()) playersBoat.Reset();
    for (Ped& guard : boatGuards) {
        if (guard.IsValid()) guard.Reset();
    }
    waterGuard.Stop();
    // What the set-up and the fight left on the map goes with the mission.
    boatMarker.Clear();
    dockMarker.Clear();
    dockArrivalBox.Clear();
    waveTrigger.Clear();
    ClearGpsRouteNow();
}

bool cKOR_B03::IsSuitableBoat(const Vehicle& vehicle) const {
    if (!Up(vehicle) || vehicle.IsOnFire()) return false;
    const int32_t category = vehicle.GetCategory();
    return category == kBoatCategory || category == kOtherBoatCategory;
}

// --- the way to the dock ------------------------------------------------------------------

void cKOR_B03::Set_IntroSetup() { SetState(MVK_SCRIPT_FN(cKOR_B03::DoIntroCutscene)); }

void cKOR_B03::DoIntroCutscene() { intro.Start(introCarModel, MakeCallback(MVK_SCRIPT_FN(cKOR_B03::GoToDocks))); }

void cKOR_B03::GoToDocks() {
    PrintCentredText(kDockNewsText, 0, kTextFrames, 1);
    Objective(kGoToDockText);
    // The marker has to exist before the route is set, because the GPS call below takes it as an
    // argument.
    dockMarker = CreateMarkerAtPosition(kDockMarker, 1, 1);
    dockArrivalBox.SetCentreSize(kArrivalCentre, kArrivalHalf);
    Player().OnEnterArea(dockArrivalBox, MakeCallback(MVK_SCRIPT_FN(cKOR_B03::Set_KillDealers)));
    SetGpsRouteToLocation(kDockMarker, false, kGpsLabel, kGpsColour, dockMarker);
    stinger = creation::CreateStinger(kStinger, {0, kFixedOne, 0}, 0);
    DockSetup();
}

void cKOR_B03::Set_KillDealers() { SetState(MVK_SCRIPT_FN(cKOR_B03::KillDealers)); }

void cKOR_B03::KillDealers() {
    ClearGpsRoute(true);
    if (dockMarker.IsValid()) dockMarker.Clear();
    if (dockArrivalBox.IsValid()) dockArrivalBox.Clear();
    Objective(kFightText);
    coverManager.SetState(MVK_SCRIPT_FN(cCoverManager::State_Update));
    if (Up(enemyBoat.boat)) boatMarker = CreateMarkerOnEntity(enemyBoat.boat, kMarkerKind, 1);
    // Wave A is made only if it has not been made before, so coming into this state again does not
    // fill the quay twice.
    if (!WaveCreated(0)) SetState(MVK_SCRIPT_FN(cKOR_B03::CreateWaveA));
}

// --- the boat-escape scene -------------------------------------------------------------

void cKOR_B03::Set_BoatEscapeCutscene() {
    // Set before SetState, because the hook reads it as the next state begins.
    escapeBegun = 1;
    SetState(MVK_SCRIPT_FN(cKOR_B03::BoatEscapeCutscene));
}

// The escape box is armed from DockSetup on, so the player can reach it without having entered the
// arrival box. The dock marker, that box and the GPS route may then still be there, and they are
// cleared here as well as in KillDealers.
void cKOR_B03::BoatEscapeCutscene() {
    ClearGpsRouteNow();
    if (dockMarker.IsValid()) dockMarker.Clear();
    if (dockArrivalBox.IsValid()) dockArrivalBox.Clear();
    if (boatMarker.IsValid()) boatMarker.Clear();
    FreezeDockFight();
    WaitFrames(kEscapeWait, MakeCallback(MVK_SCRIPT_FN(cKOR_B03::Set_BeginBoatEscapeCutscene)));
}

void cKOR_B03::Set_BeginBoatEscapeCutscene() { SetState(MVK_SCRIPT_FN(cKOR_B03::BeginBoatEscapeCutscene)); }

void cKOR_B03::BeginBoatEscapeCutscene() {
    // Nothing starts the guard again after the scene: the chase needs the player out on the water.
    waterGuard.Stop();
    midtro.Start(enemyBoat.boat, MakeCallback(MVK_SCRIPT_FN(cKOR_B03::BoatEscapeCutscene_End)));
}

void cKOR_B03::BoatEscapeCutscene_End() {
    ReleaseDockFight();
    SetState(MVK_SCRIPT_FN(cKOR_B03::BoatEscape));
}

// --- the chase ----------------------------------------------------------------------------

void cKOR_B03::BoatEscape() {
    // Only the route is handed over here; the boat does not leave until CreateBoatGuys calls
    // StartChase. The boat's own death watch is also armed by StartChase, so a boat lost in the
    // dock fight is noticed by this test, and the mission goes on to the pass.
    if (Up(enemyBoat.boat)) {
        enemyBoat.SetEscapeRoute(kRoutePoints, kEscapeRoute.data());
        Set_GetBoat();
        return;
    }
    // With missionOver set, the hook arms only death and arrest for the player during the pause.
    missionOver = 1;
    SetState(MVK_SCRIPT_FN(cKOR_B03::Pause_BeforePassed));
}

// With neither the player's boat nor the jetski to mark, the boat phase
// still begins: InBoat then starts the chase for a player on foot, as the
// jetski's loss in that state does. Otherwise a jetski lost before the
// scene would leave nothing that could ever start it.
void cKOR_B03::Set_GetBoat() {
    Vehicle chosen;
    uint16_t text = kBackOnBoatText;
    if (Up(playersBoat) && !playersBoat.IsOnFire()) {
        playersBoat.SetDamagePercent(kDamageWaiting);
        const int32_t category = playersBoat.GetCategory();
        if (category == kBoatCategory) {
            chosen = playersBoat;
        } else if (category == kOtherBoatCategory) {
            chosen = playersBoat;
            text = kBackInBoatText;
        } else {
            return;
        }
    } else if (Up(jetski) && !jetski.IsOnFire()) {
        chosen = jetski;
    }
    if (chosen.IsValid()) {
        // The player can get off again and again, so the old marker is cleared before a new one is
        // made.
        jetskiMarker.Clear();
        jetskiMarker = CreateMarkerOnEntity(chosen, kMarkerKind, 1);
        ConfigureMarker(jetskiMarker, kVehicleMarkerStyle, 0, kFixedOne, 0);
        // The first time, toldToGetBack is still 0 and text 1332 sends him to the jetski. After he
        // has been aboard, getting off a category 3 boat gives 1333 and a category 2 boat gives
        // 1334.
        Objective(toldToGetBack == 0 ? kGetOnJetskiText : text);
    }
    // Has to be 1 before InBoat is entered, or the hook would not arm the enter and exit watchers
    // that drive this phase.
    boatPhase = 1;
    SetState(MVK_SCRIPT_FN(cKOR_B03::InBoat));
}

void cKOR_B03::Set_InBoat() { SetState(MVK_SCRIPT_FN(cKOR_B03::InBoat)); }

// Handles three cases. A seated player in a suitable boat gets the chase objective, and the boat
// leaves once he comes within 80 units of it. A player on foot with a usable jetski is waited for,
// with a watch on the jetski's death. With no jetski left, the boat sets off at once.
void cKOR_B03::InBoat() {
    const Vehicle seated = Player().GetVehicle();
    if (seated.IsValid()) {
        playersBoat = seated;
        if (!IsSuitableBoat(playersBoat)) return;
        playersBoat.SetDamagePercent(kDamageAboard);
        jetskiMarker.Clear();
        toldToGetBack = 1;
        Objective(kChaseText);
        // Armed only until the boat has left; a player who falls off and climbs back on during the
        // chase gets just the objective again.
        if (boatMoving == 0 && enemyBoat.boat.IsValid()) {
            Player().OnNearEntity(enemyBoat.boat, kChaseDistance,
                                  MakeCallback(MVK_SCRIPT_FN(cKOR_B03::Set_StartBoatMoving)));
        }
        return;
    }
    if (Up(jetski) && !jetski.IsOnFire()) {
        jetski.OnDeath(MakeCallback(MVK_SCRIPT_FN(cKOR_B03::DestroyedJetskiEarly)));
        return;
    }
    if (boatMoving != 0) return;
    toldToGetBack = 1;
    jetskiMarker.Clear();
    SetState(MVK_SCRIPT_FN(cKOR_B03::StartBoatMoving));
}

void cKOR_B03::DestroyedJetskiEarly() {
    toldToGetBack = 1;
    jetskiMarker.Clear();
    SetState(MVK_SCRIPT_FN(cKOR_B03::StartBoatMoving));
}

void cKOR_B03::Set_StartBoatMoving() { SetState(MVK_SCRIPT_FN(cKOR_B03::StartBoatMoving)); }

// Can be reached from the distance watch, the jetski's loss or InBoat itself. The boatMoving test
// lets just the first of them through, so the chase and its guards are not set up twice.
void cKOR_B03::StartBoatMoving() {
    if (boatMoving != 0) return;
    if (dockGroup.IsValid()) dockGroup.Reset();
    coverManager.Finish();
    RemoveWavePeds(true);
    boatMoving = 1;
    WaitFrames(kGuardsWait, MakeCallback(MVK_SCRIPT_FN(cKOR_B03::CreateBoatGuys)));
}

void cKOR_B03::CreateBoatGuys() {
    // These gunmen stand at the far end of the escape route, not at the dock: the last route point
    // is (13.90, 1453.52) and the first guard is at (27.76, 1456.58), about 14 units away.
    for (size_t i = 0; i < boatGuards.size(); ++i) {
        Ped& guard = boatGuards[i];
        if (guard.IsValid()) continue;
        guard = creation::CreatePedDefault(kGunmanModel, 0);
        if (!guard.IsValid()) continue;
        guard.SetPosition(kBoatGuards[i], 1);
        guard.SetHeading(kGuardHeading);
        guard.GiveWeapon(kGuardWeapon, -1, false);
        guard.SetWeaponSkill(static_cast<uint16_t>(kGuardSpread));
        guard.SetBurstLength(kGuardBurst);
        guard.KillTarget(Player(), kGuardKillWord);
    }
    // The boat may have been destroyed in the frames waited since StartBoatMoving.
    if (!Up(enemyBoat.boat)) return;
    enemyBoat.boat.SetDriveSpeed(MphToSpeed(kChaseMph));
    enemyBoat.StartChase();
}

// --- the end --------------------------------------------------------------------------------

void cKOR_B03::BoatDestroyed() {
    missionOver = 1;
    SetState(MVK_SCRIPT_FN(cKOR_B03::Pause_BeforePassed));
}

void cKOR_B03::Pause_BeforePassed() {
    const ScriptPlayer& player = Player();
    player.SetControlState(true, true);
    // The proofs last until ClearPassProofs, which both Passed and Failed call, so either way out
    // of the pause takes them back.
    player.SetProofs(true, true, true, true, true, false, true, false, false);
    WaitFrames(kPassPause, MakeCallback(MVK_SCRIPT_FN(cKOR_B03::Passed)));
}

// The pause's proofs would else stay with the player after the mission;
// clearing them keeps whatever proofs he has earned.
void cKOR_B03::ClearPassProofs() {
    if (Player().IsValid()) Player().SetProofs(false, false, false, false, false, false, false, false, false);
}

// A player who died or was arrested in the pause has not passed: he takes
// the death path's report.
void cKOR_B03::Passed() {
    ClearCallbacks();
    if (!cMissionFrame::IsPlayerInPlay()) {
        failReason = 0;
        SetState(MVK_SCRIPT_FN(cKOR_B03::Failed));
        return;
    }
    ClearPassProofs();
    CleanUp();
    EndMission(true, 0, 0);
}

void cKOR_B03::BoatLost() {
    failReason = 1;
    SetState(MVK_SCRIPT_FN(cKOR_B03::Failed));
}

void cKOR_B03::PlayerDead() {
    failReason = 0;
    SetState(MVK_SCRIPT_FN(cKOR_B03::Failed));
}

void cKOR_B03::PlayerBusted() {
    failReason = 0;
    SetState(MVK_SCRIPT_FN(cKOR_B03::Failed));
}

// Also takes over from Passed when the player is no longer in play. Cleaning up comes before the
// report test, so it is done even if the result has already been given.
void cKOR_B03::Failed() {
    ClearPassProofs();
    CleanUp();
    if (MissionFrame().HasReported()) return;
    // Death or arrest outranks the reason stored: if the boat is lost with failReason 1 and the
    // player is wasted by now, the plain report is given and not text 1337.
    if (Player().IsWastedOrBusted()) {
        EndMission(false, 0, 0);
        return;
    }
    if (failReason == 1) {
        EndMission(false, 3, kLostText);
    } else {
        EndMission(false, 0, 0);
    }
}

// --- the module -----------------------------------------------------------------------------

namespace {

cScriptModule<cKOR_B03, &cKOR_B03::Init> gModule("CKOR_B03");

}  // namespace

// The cast holds because RegisterKorB03Module ties this same descriptor to the module that makes a
// cKOR_B03; a null result stays null.
cKOR_B03* RunningMission() { return static_cast<cKOR_B03*>(RunningMissionProcess(kDescriptor)); }

void RegisterKorB03Module() { RegisterOverlayModule(kDescriptor, gModule); }

}  // namespace korb03
