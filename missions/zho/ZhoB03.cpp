/*
 * Runs a boat mission as a chain of states: board the crane boat, reach the search area, find and
 * raise sunken cargo by sonar while patrol boats may attack, then carry the load back to the
 * anchor point. Callbacks set by one state choose the next. resumeStage remembers the task in
 * hand, so leaving the boat leads to State_GetInBoat and boarding again picks that task up. The
 * sonar, the crane work and the cut-scenes report back through handles. Init comes first, since it
 * saves the map step that is restored later, and every ending runs Cleanup before EndMission.
 */
#include "missions/zho/ZhoB03.h"

#include <algorithm>

#include "engine/renderer/TextTable.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CreationCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PdaScriptCommands.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/TimeOfDay.h"

namespace zhob03 {

namespace {

constexpr const char* kTextTable = "ZHO_B03";
constexpr int32_t kPatrolBoatModel = 38;
constexpr int32_t kBoatModel = 35;
constexpr int32_t kDadaCarModel = 87;
constexpr int32_t kTextFrames = 210;
// One whole unit in 4.12, the margin PlayerInSearchArea passes to the area test.
constexpr int32_t kTolerance = 4096;
constexpr int32_t kBoatDamage = 20;
constexpr int32_t kBoatColour = 7;
constexpr int32_t kArmPropClass = 207;
constexpr int32_t kHookPropClass = 208;
// Cargo carries this class while it stands on the deck; Cleanup switches the pieces to the
// released class below before letting go of them.
constexpr int32_t kDeckCargoPropClass = 209;
constexpr int32_t kReleasedCargoPropClass = 8;
constexpr int32_t kRepositionFrames = 60;
// Half a unit in 4.12: the boat may drift this far during the intro before it is put back.
constexpr int32_t kAnchorSlack = 2048;
constexpr int32_t kClockSet = 6;
constexpr int32_t kPassFrames = 30;
constexpr int32_t kCounterY = 180;
constexpr int32_t kBoatMarkerKind = 4;
constexpr int32_t kBoatMarkerColour = 9;
constexpr int32_t kDeliveryMarkerColour = 7;
constexpr int32_t kMarkerScale = 4096;
constexpr int32_t kWreckExplosion = 6;
constexpr int32_t kExplosionScale = 4096;
constexpr int32_t kAttackSound = 654;

constexpr uint16_t kTextCraneReady = 1332;
constexpr uint16_t kTextUnderWay = 1333;
constexpr uint16_t kTextGetInBoat = 1335;
constexpr uint16_t kTextGoToSearch = 1336;
constexpr uint16_t kTextFindCargo = 1337;
constexpr uint16_t kTextBackInBoat = 1338;
constexpr uint16_t kTextDeliver = 1339;
constexpr uint16_t kTextBackToSearch = 1340;
constexpr uint16_t kTextLoseBoats = 1342;
constexpr uint16_t kCounterLabel = 1351;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }
// The handle is tested first, so IsAlive is asked only of an entity that exists.
bool Up(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

void Objective(uint16_t text) { PrintObjective(text, kTextFrames, true, true); }

// The 3D distance in 4.12, rounded down, as the anchor's test takes it.
int64_t Distance(const sFixedVector& a, const sFixedVector& b) {
    // The root of a squared 4.12 distance is again in 4.12, so it compares directly with
    // kAnchorSlack. Offsets of 1500 and 2000 on two axes give 2500, which is over 2048 and moves
    // the boat back; 2048.9 rounds down to 2048 and does not.
    return static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(DistanceSquared(a, b))));
}

}  // namespace

cZHO_B03::~cZHO_B03() = default;

// --- start-up and the intro ------------------------------------------------------------------

void cZHO_B03::Init() {
    // Resets the progress flags before anything reads them, then requests the three models and
    // goes on to Callback_Intro only when they are loaded, because the boat is created there from
    // boatModel.
    LoadMissionText(kTextTable);
    searchSetUp = false;
    searchVisited = false;
    boarded = false;
    counterMaximum = kCargoNeeded;
    patrolBoatModel.Request(kPatrolBoatModel);
    boatModel.Request(kBoatModel);
    dadaCarModel.Request(kDadaCarModel);
    startArea.SetCentreSize(kStartAreaCentre, kStartAreaHalf);
    startArea.SetCarGensOff(true);
    raise.foundTextCounters = {};
    SetClockSpeed(kClockSet, true);
    // Taken before the sonar changes the map step to 1. Cleanup puts this value back however the
    // mission ends.
    savedMapStep = GetMapTutorialStep();
    // A sonar stopped before the search is set up gives back this step too.
    sonar.savedMapStep = savedMapStep;
    NameEndPaths(MVK_SCRIPT_FN(cZHO_B03::State_Failed), MVK_SCRIPT_FN(cZHO_B03::State_Failed),
                 MVK_SCRIPT_FN(cZHO_B03::State_Fail_AbandonBoat), MVK_SCRIPT_FN(cZHO_B03::State_Passed));
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cZHO_B03::Callback_Intro)));
}

// Sets the deaths that can end the mission from any stage. The player's are set only while he is
// in play, and the boat's only while it is up, so a call made before the boat exists sets nothing
// for it.
void cZHO_B03::OnEnterState() {
    if (cMissionFrame::IsPlayerInPlay()) {
        const sCallbackHandle lost = MakeCallback(MVK_SCRIPT_FN(cZHO_B03::PlayerDead));
        Player().OnDeath(lost);
        Player().OnBusted(lost);
    }
    if (Up(boat)) boat.OnDeath(MakeCallback(MVK_SCRIPT_FN(cZHO_B03::State_Fail_BoatDestroyed)));
}

void cZHO_B03::Callback_Intro() {
    ClearCallbacks();
    // The order matters from here: the hook hangs from the arm and the arm from the boat, so each
    // must exist before the next is attached. A creation that fails leaves an invalid handle, and
    // the attachments that depend on it are skipped.
    boat.Assign(creation::CreateVehicle(boatModel, 0, 1, 0));
    if (boat.IsValid()) {
        boat.SetDamagePercent(kBoatDamage);
        boat.SetColour(kBoatColour);
        boat.SetPosition(kAnchorPoint, 0, 1);
        boat.SetHeading(0);
    }
    craneArm.Assign(creation::CreateDynamicProp(kArmPropClass, 0));
    craneHook.Assign(creation::CreateDynamicProp(kHookPropClass, 0));
    if (craneArm.IsValid() && boat.IsValid()) craneArm.AttachTo(boat, kArmOnBoat, kCraneAttachMode);
    if (craneHook.IsValid() && craneArm.IsValid()) craneHook.AttachTo(craneArm, kHookOnArm, kCraneAttachMode);
    // The boat's death is heard from now on.
    OnEnterState();
    intro.carModel.Request(dadaCarModel.GetIndex());
    // Set before Begin starts the scene, so the intro knows where to report when it finishes.
    intro.doneHandle = MakeCallback(MVK_SCRIPT_FN(cZHO_B03::Callback_StartMission));
    intro.SetState(MVK_SCRIPT_FN(cIntroCutscene::Begin));
    WaitFrames(kRepositionFrames, MakeCallback(MVK_SCRIPT_FN(cZHO_B03::Callback_RepositionBoat)));
}

// The intro's walkers and car may nudge the boat: it stays at its anchor.
void cZHO_B03::Callback_RepositionBoat() {
    if (boat.IsValid()) {
        if (Distance(boat.GetPosition(), kAnchorPoint) > kAnchorSlack) boat.SetPosition(kAnchorPoint, 0, 1);
        if (boat.GetHeading() != 0) boat.SetHeading(0);
    }
    // Sets itself again every 60 frames. Callback_StartMission begins by clearing callbacks, so
    // the boat is not pulled back to the anchor once the player can sail it.
    WaitFrames(kRepositionFrames, MakeCallback(MVK_SCRIPT_FN(cZHO_B03::Callback_RepositionBoat)));
}

void cZHO_B03::Callback_StartMission() {
    ClearCallbacks();
    searchArea.SetCentreSize(kSearchAreaCentre, kSearchAreaHalf);
    quietArea.SetCentreSize(kQuietAreaCentre, kQuietAreaHalf);
    searchArea.SetNodesOff(true);
    quietArea.SetCarGensOff(true);
    quietArea.SetNodesOff(true);
    // The cable gets its own handles to the arm and hook before its first Callback_DoCable, which
    // needs both ends.
    cable.arm.Assign(craneArm);
    cable.hook.Assign(craneHook);
    cable.Callback_DoCable();
    PrintCentredText(kTextCraneReady, 0, kTextFrames, 0);
    SetState(MVK_SCRIPT_FN(cZHO_B03::State_GetInBoat));
}

// --- getting into the boat ---------------------------------------------------------------------

void cZHO_B03::State_GetInBoat() {
    // An undrivable boat gets no prompt or marker; its destruction is reported by the death
    // callback instead.
    if (!boat.IsDrivable()) return;
    // Only a player who has already boarded can fail by straying from the boat. Before that the
    // distance is not watched, and the first task is fixed as the trip to the search area.
    // Afterwards resumeStage is left alone, so it still names the task that was broken off.
    if (boarded) {
        Objective(kTextBackInBoat);
        Player().OnFarFromEntity(boat, kAbandonDistance,
                                 MakeCallback(MVK_SCRIPT_FN(cZHO_B03::Callback_Fail_AbandonBoat)));
    } else {
        Objective(kTextGetInBoat);
        resumeStage = eResumeStage::GotoSearchArea;
    }
    ClearObjectiveMarker();
    objectiveMarker = CreateMarkerOnEntity(boat, kBoatMarkerKind, 1);
    ConfigureMarker(objectiveMarker, kBoatMarkerColour, 0, kMarkerScale, 0);
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cZHO_B03::Callback_PlayerEntersVehicle)));
    SetCleanupHandle(MakeCallback(MVK_SCRIPT_FN(cZHO_B03::Cleanup_GetInBoat)));
}

void cZHO_B03::Cleanup_GetInBoat() { ClearObjectiveMarker(); }

// Serves two callers: the boarding callback, and Callback_EnemyLost, which uses it to pass to the
// stage it has just chosen. Until the first boarding, entering any other vehicle restarts
// State_GetInBoat, which prompts again and waits for the next entry.
void cZHO_B03::Callback_PlayerEntersVehicle() {
    if (!boarded) {
        const Vehicle vehicle = Player().GetVehicle();
        if (!vehicle.IsValid() || !vehicle.Equals(boat)) {
            SetState(MVK_SCRIPT_FN(cZHO_B03::State_GetInBoat));
            return;
        }
    }
    SetRadioEnabled(false);
    Player().SetDriveBy(false, false);
    switch (resumeStage) {
        case eResumeStage::GotoSearchArea: SetState(MVK_SCRIPT_FN(cZHO_B03::State_GotoSearchArea)); break;
        case eResumeStage::FindCargo:
            ResumeSonar(true);
            SetState(MVK_SCRIPT_FN(cZHO_B03::State_FindCargo));
            break;
        case eResumeStage::EvadeEnemy:
            ResumeSonar(true);
            // Printed here because State_EvadeEnemy prints no objective of its own.
            Objective(kTextLoseBoats);
            SetState(MVK_SCRIPT_FN(cZHO_B03::State_EvadeEnemy));
            break;
        case eResumeStage::DeliverCargo: SetState(MVK_SCRIPT_FN(cZHO_B03::State_DeliverCargo)); break;
        case eResumeStage::None: break;
    }
}

// --- out to the search area and the search ----------------------------------------------------

void cZHO_B03::State_GotoSearchArea() {
    // The message belongs to the first departure only, so it must be tested before boarded is set.
    // Both come before the area check, so a player already inside the area still counts as having
    // boarded.
    if (!boarded) PrintCentredText(kTextUnderWay, 0, kTextFrames, 0);
    boarded = true;
    if (PlayerInSearchArea()) {
        SetState(MVK_SCRIPT_FN(cZHO_B03::State_FindCargo));
        return;
    }
    StopSonar(true);
    ClearObjectiveMarker();
    objectiveMarker = CreateMarkerAtPosition(kSearchTarget, 1, 1);
    Objective(searchVisited ? kTextBackToSearch : kTextGoToSearch);
    ArmSonar();
    resumeStage = eResumeStage::GotoSearchArea;
    boat.OnEnterArea(searchArea, MakeCallback(MVK_SCRIPT_FN(cZHO_B03::Callback_GotoSearchArea_done)));
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cZHO_B03::Callback_PlayerExitsVehicle)));
    SetCleanupHandle(MakeCallback(MVK_SCRIPT_FN(cZHO_B03::Cleanup_GotoSearchArea)));
}

void cZHO_B03::Callback_GotoSearchArea_done() { SetState(MVK_SCRIPT_FN(cZHO_B03::State_FindCargo)); }

void cZHO_B03::Cleanup_GotoSearchArea() { ClearObjectiveMarker(); }

void cZHO_B03::State_FindCargo() {
    Objective(kTextFindCargo);
    searchVisited = true;
    // The patrol boats, blips and counter are made once. Later visits only restart the sonar, so
    // foundCount and the patrol boats carry over. Coming from State_GotoSearchArea the sonar has
    // been stopped, which is why it is resumed here too.
    if (searchSetUp) {
        ResumeSonar(true);
    } else {
        patrolBoats[0].Create(patrolBoatModel, 0, boat);
        patrolBoats[1].Create(patrolBoatModel, 1, boat);
        sonar.patrolBoats = patrolBoats.data();
        sonar.foundCount = 0;
        sonar.playerBoat.Assign(boat);
        sonar.active = true;
        sonar.alerted = false;
        sonar.warned = false;
        sonar.SetupBlips();
        sonar.savedMapStep = savedMapStep;
        ClearGpsRouteNow();
        SetMapTutorialStep(1);
        SetHudSonarMode();
        sonar.SetState(MVK_SCRIPT_FN(cSonarAndCargoHandler::State_Wait));
        // The counter is given the addresses of foundCount and counterMaximum, not their values,
        // so both must stay in place until State_DeliverCargo destroys it.
        counter.Create(MissionHudLeftX(), kCounterY, 0, kCounterLabel, &sonar.foundCount, &counterMaximum, 0);
        searchSetUp = true;
    }
    resumeStage = eResumeStage::FindCargo;
    ArmSonar();
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cZHO_B03::Callback_PlayerExitsVehicle)));
    boat.OnLeaveArea(searchArea, MakeCallback(MVK_SCRIPT_FN(cZHO_B03::Callback_FindCargo_ExitArea)));
}

void cZHO_B03::Callback_FindCargo_ExitArea() { SetState(MVK_SCRIPT_FN(cZHO_B03::State_GotoSearchArea)); }

void cZHO_B03::Callback_EnemyAttack() { SetState(MVK_SCRIPT_FN(cZHO_B03::State_EvadeEnemy)); }

void cZHO_B03::State_EvadeEnemy() {
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cZHO_B03::Callback_PlayerExitsVehicle)));
    ArmSonar();
    // Tested before resumeStage changes, so the sound marks a new attack. A player who left the
    // boat and boards again during the same chase comes back here with the stage already
    // EvadeEnemy and hears nothing.
    if (resumeStage != eResumeStage::EvadeEnemy) PlaySound(kAttackSound, 127, 13, false, 0, 63);
    resumeStage = eResumeStage::EvadeEnemy;
}

void cZHO_B03::Callback_EnemyLost() {
    // Where the chase ended decides the next task: inside the area the search goes on, outside it
    // the player is sent back there first. The sonar handles are first set after boarding, so the
    // vehicle check in the call below is passed over.
    resumeStage = PlayerInSearchArea() ? eResumeStage::FindCargo : eResumeStage::GotoSearchArea;
    Callback_PlayerEntersVehicle();
}

// Undoes the radio and drive-by settings made on boarding and leaves resumeStage untouched, which
// is how the broken-off task survives until the player is back in the boat.
void cZHO_B03::Callback_PlayerExitsVehicle() {
    if (sonar.active) StopSonar(true);
    SetRadioEnabled(true);
    Player().SetDriveBy(true, false);
    SetState(MVK_SCRIPT_FN(cZHO_B03::State_GetInBoat));
}

// --- raising what was found --------------------------------------------------------------------

void cZHO_B03::Callback_CargoFound() { SetState(MVK_SCRIPT_FN(cZHO_B03::State_RaiseCargo)); }

void cZHO_B03::State_RaiseCargo() {
    // Stopped without the map part, so the sonar map stays up while the crane works. The matching
    // ResumeSonar(false) in Callback_RaiseCargo_Done relies on that.
    StopSonar(false);
    for (cPatrolBoat& patrol : patrolBoats) {
        patrol.ClearCallbacks();
        if (patrol.boat.IsValid()) patrol.boat.BringToStop(true);
    }
    ClearCentredText();
    if (counter.Exists()) counter.SetVisible(false);
    // Keeps the table lookup in range: a foundIndex of -1 would read entry 0, and one past the end
    // reads the last entry.
    const int32_t found = std::clamp(sonar.foundIndex, 0, kSunkenObjectCount - 1);
    // The boat stands still while the crane works: an idle routine would
    // take the player out of it.
    Player().SetStaysSeated(true);
    raise.Start(static_cast<int32_t>(kSunkenObjects[static_cast<size_t>(found)].kind), boat, craneArm, craneHook,
                MakeCallback(MVK_SCRIPT_FN(cZHO_B03::Callback_RaiseCargo_Done)), sonar.foundCount);
}

void cZHO_B03::Callback_RaiseCargo_Done() {
    Player().SetStaysSeated(false);
    counter.SetVisible(true);
    ResumeSonar(false);
    // foundCount doubles as the next free deck slot, so it is used before it is raised: with one
    // piece aboard, the new one goes to slot 1 and the count becomes 2. A find that is not cargo
    // leaves both unchanged, and the search continues.
    if (IsCargoObject(sonar.foundIndex) && sonar.foundCount < kDeckSlots) {
        PlaceDeckCargo(sonar.foundCount);
        ++sonar.foundCount;
    }
    if (sonar.foundCount < kCargoNeeded) {
        for (cPatrolBoat& patrol : patrolBoats) patrol.SetState(MVK_SCRIPT_FN(cPatrolBoat::State_Patrol));
        SetState(MVK_SCRIPT_FN(cZHO_B03::State_FindCargo));
        return;
    }
    // The hunt is over: live patrol boats stay in the world, their crews go.
    for (cPatrolBoat& patrol : patrolBoats) {
        // Reset lets go of the handle without deleting the boat. This loop must come first: the
        // next one deletes whatever handles are still valid, which leaves only the wrecks.
        if (Up(patrol.boat)) patrol.boat.Reset();
    }
    for (cPatrolBoat& patrol : patrolBoats) {
        patrol.ClearCallbacks();
        if (patrol.driver.IsValid()) patrol.driver.Delete(0);
        if (patrol.gunner.IsValid()) patrol.gunner.Delete(0);
        if (patrol.boat.IsValid()) patrol.boat.Delete(0);
    }
    SetState(MVK_SCRIPT_FN(cZHO_B03::State_DeliverCargo));
}

void cZHO_B03::PlaceDeckCargo(int32_t slot) {
    DynamicProp& piece = deckCargo[static_cast<size_t>(slot)];
    // A slot that is already filled keeps its piece.
    if (piece.IsValid() || !boat.IsValid()) return;
    // The offsets hold for the boat facing north.
    const int32_t heading = boat.GetHeading();
    boat.SetHeading(0);
    piece.Assign(creation::CreateDynamicProp(kDeckCargoPropClass, 0));
    if (piece.IsValid()) {
        piece.SetProofs(true, true, true, true, true, true, false, false, false);
        piece.AttachTo(boat, kDeckSlotOffsets[static_cast<size_t>(slot)], kCraneAttachMode);
    }
    // Turned back only after the piece is attached. A boat heading 90 is set to 0, loaded at the
    // slot's offset and returned to 90, even when the prop could not be created.
    boat.SetHeading(heading);
}

// --- the delivery and the pass -------------------------------------------------------------

void cZHO_B03::State_DeliverCargo() {
    Objective(kTextDeliver);
    resumeStage = eResumeStage::DeliverCargo;
    ClearObjectiveMarker();
    objectiveMarker = CreateMarkerAtPosition(kAnchorPoint, 1, 1);
    ConfigureMarker(objectiveMarker, kDeliveryMarkerColour, 0, kMarkerScale, 0);
    // The same radius sizes the marker and triggers the arrival below, so a change to
    // kDeliveryRadius keeps the two in step.
    objectiveMarker.SetRadius(kDeliveryRadius);
    // The sonar is done with for good.
    sonar.ClearCallbacks();
    sonar.barShown = false;
    sonar.meter.bar.Destroy();
    sonar.meter.SetState(MVK_SCRIPT_FN(cDetectionMeter::State_Off));
    SetMapTutorialStep(sonar.savedMapStep);
    ClearHudSonarMode();
    counter.Destroy();
    Player().OnNearPoint(kAnchorPoint, kDeliveryRadius,
                         MakeCallback(MVK_SCRIPT_FN(cZHO_B03::Callback_DeliverCargo_FadeOut)));
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cZHO_B03::Callback_PlayerExitsVehicle)));
    ArmSonar();
    SetCleanupHandle(MakeCallback(MVK_SCRIPT_FN(cZHO_B03::Cleanup_GetInBoat)));
}

void cZHO_B03::Callback_DeliverCargo_FadeOut() {
    // Drops the exit and death callbacks, so neither can break into the outro once the delivery
    // has been reached.
    ClearCallbacks();
    Player().SetControlLock(0, 1);
    if (boat.IsValid()) boat.BringToStop(false);
    outro.Start(boat, MakeCallback(MVK_SCRIPT_FN(cZHO_B03::Callback_DeliverCargo_FadeIn)));
}

void cZHO_B03::Callback_DeliverCargo_FadeIn() {
    ClearCallbacks();
    WaitFrames(kPassFrames, MakeCallback(MVK_SCRIPT_FN(cZHO_B03::Callback_DeliverCargo_Complete)));
}

void cZHO_B03::Callback_DeliverCargo_Complete() { SetState(MVK_SCRIPT_FN(cZHO_B03::State_Passed)); }

void cZHO_B03::State_Passed() {
    Cleanup();
    EndMission(true, 0, 0);
}

// --- the failures ------------------------------------------------------------------------------

void cZHO_B03::PlayerDead() { SetState(MVK_SCRIPT_FN(cZHO_B03::State_Failed)); }

void cZHO_B03::State_Failed() {
    Cleanup();
    EndMission(false, 0, 0);
}

void cZHO_B03::Callback_Fail_AbandonBoat() { SetState(MVK_SCRIPT_FN(cZHO_B03::State_Fail_AbandonBoat)); }

void cZHO_B03::State_Fail_AbandonBoat() {
    Cleanup();
    EndMission(false, 3, kFailAbandoned);
}

// Heard straight from the boat's death: with the player dead as well his
// own death path reports.
void cZHO_B03::State_Fail_BoatDestroyed() {
    if (!Up(Player())) return;
    // This runs as the death callback itself, not through SetState like the other failures, so it
    // clears the remaining callbacks before ending the mission.
    ClearCallbacks();
    Cleanup();
    EndMission(false, 3, kFailBoatLost);
}

// --- the sonar's stops and restarts --------------------------------------------------------------

void cZHO_B03::ArmSonar() {
    // These handles lead into the mission, not the sonar: a find starts the raising, an attack
    // starts the evasion, and a lost enemy returns to the search or the trip out.
    sonar.cargoFoundHandle = MakeCallback(MVK_SCRIPT_FN(cZHO_B03::Callback_CargoFound));
    sonar.enemyAttackHandle = MakeCallback(MVK_SCRIPT_FN(cZHO_B03::Callback_EnemyAttack));
    sonar.enemyLostHandle = MakeCallback(MVK_SCRIPT_FN(cZHO_B03::Callback_EnemyLost));
}

// Pass withMap as it was passed to the StopSonar being undone: true brings back the map step and
// HUD mode, false assumes they were never taken away.
void cZHO_B03::ResumeSonar(bool withMap) {
    if (withMap) {
        ClearGpsRouteNow();
        SetMapTutorialStep(1);
        SetHudSonarMode();
    }
    if (!sonar.barShown) {
        sonar.barShown = true;
        if (sonar.meter.bar.IsValid()) sonar.meter.bar.SetVisible(true);
    }
    // The sonar starts over from State_Wait, so the results of a ping that was cut short must not
    // count towards the next one.
    sonar.boatHeardPing = false;
    sonar.objectTakenByPing = false;
    sonar.active = true;
    sonar.SetState(MVK_SCRIPT_FN(cSonarAndCargoHandler::State_Wait));
}

void cZHO_B03::StopSonar(bool withMap) {
    // Clears the sonar's callbacks before anything else, so a pending one cannot run on a stopped
    // sonar. Clearing active below also tells Callback_PlayerExitsVehicle that no second stop is
    // needed. The find count is kept.
    sonar.ClearCallbacks();
    sonar.barShown = false;
    if (sonar.meter.bar.IsValid()) sonar.meter.bar.SetVisible(false);
    if (withMap) {
        SetMapTutorialStep(sonar.savedMapStep);
        ClearHudSonarMode();
    }
    sonar.active = false;
    sonar.SetState(MVK_SCRIPT_FN(cSonarAndCargoHandler::State_Stop));
}

void cZHO_B03::ClearObjectiveMarker() {
    if (objectiveMarker.IsValid()) objectiveMarker.Clear();
}

bool cZHO_B03::PlayerInSearchArea() const {
    // An invalid player or area counts as outside.
    return Player().IsValid() && searchArea.IsValid() && searchArea.ContainsEntity(Player().GetEntity(), kTolerance);
}

// --- the clean-up ---------------------------------------------------------------------------------

void cZHO_B03::Cleanup() {
    ClearAllObjectives();
    if (Player().IsValid()) {
        Player().SetDriveBy(true, false);
        Player().SetStaysSeated(false);
    }
    // Empty slots are skipped. Filled ones lose the protection given in PlaceDeckCargo and are
    // released, not deleted.
    for (DynamicProp& piece : deckCargo) {
        if (!piece.IsValid()) continue;
        piece.SetProofs(false, false, false, false, false, false, false, false, false);
        piece.SetPropClass(kReleasedCargoPropClass);
        piece.Reset();
    }
    // True only for a wreck: the handle still refers to the boat, but the boat is dead. A boat
    // that survived, or was never created, causes no explosion.
    if (boat.IsValid() && !boat.IsAlive()) {
        creation::TriggerExplosion(boat.GetPosition(), kWreckExplosion, kExplosionScale, false, 0);
    }
    SetRadioEnabled(true);
    ResetLuckyCharmState();
    ClearHudSonarMode();
    SetMapTutorialStep(savedMapStep);
}

// --- the module ----------------------------------------------------------------------------------------

namespace {

// Ties the module's name to the mission class and to Init as its starting point. It has static
// storage, so it outlives the registration below that refers to it.
cScriptModule<cZHO_B03, &cZHO_B03::Init> gModule("CZHO_B03");

}  // namespace

void RegisterZhoB03Module() { RegisterOverlayModule(kDescriptor, gModule); }

}  // namespace zhob03
