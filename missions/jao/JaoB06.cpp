/*
 * Runs a helicopter mission as a chain of stages. From the base to the final assault, a stage
 * prints its objective or sets a route for the player's helicopter, sets up its enemies and hands
 * out a report callback that names the next stage. The order is base, first wave, courtyard,
 * second wave, pier, boats, statue and enemy helicopter, then the flight home and the outro.
 * Death, arrest or escaping boats break the chain and lead to a failure state. Setup changes world
 * settings that Cleanup puts back, so both a pass and a failure have to go through Cleanup.
 */
#include "missions/jao/JaoB06.h"

#include "missions/ambient/ScriptSwapManager.h"
#include "missions/main/ContextHelp.h"
#include "missions/main/MainScript.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/PdaScriptCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptSwitches.h"
#include "script/runtime/ScriptText.h"

namespace jaob06 {

namespace {

constexpr const char* kTextTable = "JAO_B06";
constexpr int32_t kCentredFrames = 210;
constexpr int32_t kPitchOffset = 3000;
constexpr uint8_t kQuietPeds = 50;
constexpr uint8_t kNoCars = 0;
constexpr uint8_t kFullDensity = 100;
constexpr int32_t kFlyAwayFrames = 30;
constexpr int32_t kOutroFrames = 90;
constexpr int32_t kPassFrames = 30;
constexpr int32_t kFadeFrames = 15;
constexpr int32_t kFailDarkFrames = 60;
constexpr int32_t kFollowCamera = 3;
constexpr int32_t kMaxWanted = 6;
// Taken from the helicopter's own class, so that the mission and the helicopter agree on when it
// is going down: at this health or below.
constexpr int32_t kDownHealth = cAICopter::kDownHealth;
constexpr uint16_t kBaseTitle = 1330;
constexpr uint16_t kPierTitle = 1331;
constexpr uint16_t kStatueTitle = 1332;
constexpr uint16_t kBaseObjective = 1333;
constexpr uint16_t kWaveObjective = 1334;
constexpr uint16_t kPierObjective = 1335;
constexpr uint16_t kBoatsObjective = 1336;
constexpr uint16_t kStatueObjective = 1339;
constexpr uint16_t kEnemyObjective = 1340;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

void Objective(uint16_t text) { PrintObjective(text, kObjectiveFrames, true, true); }
void Title(uint16_t text) { PrintCentredText(text, 0, kCentredFrames, 1); }

void AmbientEventsOff() {
    SetAmbientAccidentsEnabled(false);
    SetAmbientTrucksEnabled(false);
    SetAmbientCriminalsEnabled(false);
    SetAmbientTaxisEnabled(false, false, false, false);
}

}  // namespace

// --- start-up -------------------------------------------------------------------------

void cJAO_B06::Setup() {
    LoadMissionText(kTextTable);
    boatModel.Request(kBoatModel);
    enemyCopterModel.Request(kEnemyModel);
    helicopterModel.Request(kHelicopterModel);
    SetEntitySoundPitchOffset(kPitchOffset);
    ClearHelp();
    ContextHelp().SetHold(true);
    // Cars go to 0 and peds to 50 for the mission. Cleanup sets the three values to a fixed 100
    // and does not restore what was there before.
    SetPlayerByteF(0, kNoCars);
    SetPlayerByteG(0, kNoCars);
    SetPlayerByteE(0, kQuietPeds);
    AmbientEventsOff();
    NameEndPaths(MVK_SCRIPT_FN(cJAO_B06::State_FailGeneric), MVK_SCRIPT_FN(cJAO_B06::State_FailEscaped),
                 MVK_SCRIPT_FN(cJAO_B06::State_Passed));
    // Asked for after the three model requests, so the intro waits for the boat, the enemy and the
    // player's helicopter.
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cJAO_B06::Callback_Intro)));
}

// The stages that call ClearCallbacks lose these two watches with the rest. They have to be set
// again on entering a state, or death and arrest would no longer end the mission.
void cJAO_B06::OnEnterState() {
    Player().OnDeath(MakeCallback(MVK_SCRIPT_FN(cJAO_B06::Callback_PlayerDead)));
    Player().OnBusted(MakeCallback(MVK_SCRIPT_FN(cJAO_B06::Callback_PlayerBusted)));
}

// Only reports the name to the probe. The stages that use it do not clear their callbacks, so the
// watches on death and arrest stay as they are.
void cJAO_B06::NoteState(const char* name) { ScriptProbe().OnStateEntered(*this, name); }

// The intro gets three callbacks. The base and the helicopter must both be set up before DoneIntro
// runs, because State_AttackBase at once gives the one a state and the other a route.
void cJAO_B06::Callback_Intro() {
    ClearCallbacks();
    intro.Start(helicopterModel, MakeCallback(MVK_SCRIPT_FN(cJAO_B06::SetupBase)),
                MakeCallback(MVK_SCRIPT_FN(cJAO_B06::SetupHeli)), MakeCallback(MVK_SCRIPT_FN(cJAO_B06::DoneIntro)));
}

void cJAO_B06::SetupBase() { base.Setup(); }

void cJAO_B06::SetupHeli() { copter.Setup(helicopterModel); }

void cJAO_B06::DoneIntro() {
    // Keeps the police out of the attack; Cleanup raises the limit to 6 again.
    Player().SetMaxWantedLevel(0);
    SetState(MVK_SCRIPT_FN(cJAO_B06::State_AttackBase));
}

// --- the stages -----------------------------------------------------------------------

void cJAO_B06::State_AttackBase() {
    Title(kBaseTitle);
    Objective(kBaseObjective);
    copter.SetRoute(0);
    base.SetState(MVK_SCRIPT_FN(cAIBase::State_Active));
    base.report = MakeCallback(MVK_SCRIPT_FN(cJAO_B06::State_WaveOne));
}

// Reached as a report callback and not through SetState, so it clears the old callbacks and enters
// the state by hand.
void cJAO_B06::State_WaveOne() {
    ClearCallbacks();
    EnterState("cJAO_B06::State_WaveOne");
    Objective(kWaveObjective);
    copter.SetRoute(1);
    // The wave takes the same number as the route just set: 1 here, 3 in State_WaveTwo.
    firstWave.Setup(1, copter.helicopter);
    firstWave.report = MakeCallback(MVK_SCRIPT_FN(cJAO_B06::State_GoToCourtyard));
}

// There is nothing to shoot down in this stage; it ends when the helicopter arrives on route 2.
// What is left of the first wave stays in place until Cleanup.
void cJAO_B06::State_GoToCourtyard() {
    ClearCallbacks();
    EnterState("cJAO_B06::State_GoToCourtyard");
    copter.SetRoute(2);
    copter.arrivalReport = MakeCallback(MVK_SCRIPT_FN(cJAO_B06::State_WaveTwo));
}

void cJAO_B06::State_WaveTwo() {
    ClearCallbacks();
    EnterState("cJAO_B06::State_WaveTwo");
    copter.SetRoute(3);
    secondWave.Setup(3, copter.helicopter);
    secondWave.report = MakeCallback(MVK_SCRIPT_FN(cJAO_B06::State_AttackPier));
}

void cJAO_B06::State_AttackPier() {
    NoteState("cJAO_B06::State_AttackPier");
    Title(kPierTitle);
    Objective(kPierObjective);
    copter.SetRoute(4);
    pier.boatModel.Request(boatModel.GetIndex());
    pier.helicopter.Assign(copter.helicopter);
    // The pier's counts are zeroed before its first stage starts, so that it counts from nothing.
    pier.escapeCount = 0;
    pier.remaining = 0;
    pier.SetState(MVK_SCRIPT_FN(cAIPier::State_StageOne));
    pier.doneReport = MakeCallback(MVK_SCRIPT_FN(cJAO_B06::State_AttackBoats));
}

void cJAO_B06::State_AttackBoats() {
    NoteState("cJAO_B06::State_AttackBoats");
    base.Cleanup();
    bool anyBoat = false;
    for (const cAIBoat& boat : pier.boats) anyBoat = anyBoat || boat.BoatLive();
    // If the boats were all lost during the pier stage there is nothing to chase. The mission then
    // goes from route 4 straight to route 6, without the boats objective.
    if (!anyBoat) {
        SetState(MVK_SCRIPT_FN(cJAO_B06::State_GoToStatue));
        return;
    }
    Objective(kBoatsObjective);
    copter.SetRoute(5);
    // Until this line doneReport still points at this very state. It is bound anew before the
    // second stage starts, or finishing the boats would bring the mission back here. The second
    // report covers the boats getting away.
    pier.doneReport = MakeCallback(MVK_SCRIPT_FN(cJAO_B06::State_GoToStatue));
    pier.escapedReport = MakeCallback(MVK_SCRIPT_FN(cJAO_B06::State_FailEscaped));
    pier.SetState(MVK_SCRIPT_FN(cAIPier::State_StageTwo));
}

void cJAO_B06::State_GoToStatue() {
    NoteState("cJAO_B06::State_GoToStatue");
    pier.Cleanup();
    Title(kStatueTitle);
    Objective(kStatueObjective);
    copter.SetRoute(6);
    // Arrival alone ends the stage, so the rocket wave need not be beaten; State_FinalAssault
    // removes it.
    copter.arrivalReport = MakeCallback(MVK_SCRIPT_FN(cJAO_B06::State_FinalAssault));
    rocketWave.Setup(copter.helicopter);
}

void cJAO_B06::State_FinalAssault() {
    NoteState("cJAO_B06::State_FinalAssault");
    Objective(kEnemyObjective);
    rocketWave.Cleanup();
    // Setup comes before the target is assigned, because the target is the helicopter held by
    // enemyCopter.
    enemyCopter.Setup(enemyCopterModel, copter.helicopter);
    enemyCopter.thirdHitReport = MakeCallback(MVK_SCRIPT_FN(cJAO_B06::TrackBoss));
    enemyCopter.destroyedReport = MakeCallback(MVK_SCRIPT_FN(cJAO_B06::State_ReturnHome));
    copter.target.Assign(enemyCopter.helicopter);
    copter.SetRoute(7);
}

// The third hit on the enemy turns the helicopter to follow it, unless the player's own is already
// going down.
void cJAO_B06::TrackBoss() {
    if (copter.helicopter.GetHealth() > kDownHealth) copter.TrackBoss();
}

void cJAO_B06::State_ReturnHome() {
    // Going down itself, the helicopter takes the player with it.
    if (copter.helicopter.GetHealth() <= kDownHealth) return;
    ClearCallbacks();
    EnterState("cJAO_B06::State_ReturnHome");
    // The target is let go before the enemy is cleaned up, so the player's helicopter does not
    // keep aiming at something removed.
    copter.target.Reset();
    enemyCopter.Cleanup();
    // Both waits count from now: the helicopter flies off after 30 frames and the outro starts 60
    // frames later.
    WaitFrames(kFlyAwayFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_B06::FlyAway)));
    WaitFrames(kOutroFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_B06::PlayOutro)));
}

void cJAO_B06::FlyAway() { copter.FlyAway(); }

void cJAO_B06::PlayOutro() {
    outro.Start(helicopterModel, MakeCallback(MVK_SCRIPT_FN(cJAO_B06::CleanupOutro)),
                MakeCallback(MVK_SCRIPT_FN(cJAO_B06::DoneOutro)));
}

// On the pass path the clean-up happens here, during the outro, and not in MissionPassed.
void cJAO_B06::CleanupOutro() { Cleanup(true); }

void cJAO_B06::DoneOutro() { SetState(MVK_SCRIPT_FN(cJAO_B06::State_Passed)); }

void cJAO_B06::State_Passed() { WaitFrames(kPassFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_B06::MissionPassed))); }

void cJAO_B06::MissionPassed() {
    ClearCallbacks();
    EndMission(true, 0, 0);
}

// --- the failures ---------------------------------------------------------------------

void cJAO_B06::Callback_PlayerDead() { SetState(MVK_SCRIPT_FN(cJAO_B06::State_FailGeneric)); }

void cJAO_B06::Callback_PlayerBusted() { SetState(MVK_SCRIPT_FN(cJAO_B06::State_FailGeneric)); }

void cJAO_B06::State_FailGeneric() {
    ClearCallbacks();
    // An ending inside a scene would leave the player in its helicopter.
    intro.Stop();
    outro.Stop();
    Cleanup(false);
    EndMission(false, 0, 0);
}

// The clean-up comes first, then the player is moved in the dark. From a lit screen this takes 15
// frames to fade out, 60 dark and 15 to fade in before the message. A screen that is already dark
// skips the first 15.
void cJAO_B06::State_FailEscaped() {
    NoteState("cJAO_B06::State_FailEscaped");
    Cleanup(false);
    if (IsFadedOut(GetPlayer(0), true, false)) {
        FadeOut_FailFade();
        return;
    }
    FadeOut(GetPlayer(0), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_B06::FadeOut_FailFade)), false, true);
}

void cJAO_B06::FadeOut_FailFade() {
    // The player is made active before he is placed, turned and given the follow camera.
    Player().SetActive(true);
    Player().SetPosition(kFailSpot, 1);
    Player().SetHeading(kFailHeading);
    SetCameraTypeOnEntity(GetPlayer(0), kFollowCamera, Player(), 0);
    WaitFrames(kFailDarkFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_B06::FadeIn_FailFade)));
}

void cJAO_B06::FadeIn_FailFade() {
    // If the screen has been lit in the meantime there is no fade to wait for, and the message
    // comes at once.
    if (IsFadedOut(GetPlayer(0), true, false)) {
        FadeIn(GetPlayer(0), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_B06::FailMessage)), false, true);
        return;
    }
    FailMessage();
}

void cJAO_B06::FailMessage() {
    ClearCallbacks();
    EndMission(false, 3, kEscapedText);
}

// --- the clean-up ---------------------------------------------------------------------

void cJAO_B06::CleanUpWave(cAttackWave& wave) {
    // Callbacks go first, here and for the spawners and goons below, so that taking the wave apart
    // does not set off its reports.
    wave.ClearCallbacks();
    // Bounded by both the wave's total and the size of the array; a total of 0 does nothing.
    for (int32_t i = 0; i < wave.total && i < cAttackWave::kMaxSpawners; ++i) {
        cAISpawner& spawner = wave.spawners[static_cast<size_t>(i)];
        spawner.ClearCallbacks();
        // Only the handle is given up. The helicopter itself belongs to copter and is cleaned up
        // there.
        spawner.helicopter.Reset();
        cSpawnGoon& goon = spawner.goon;
        goon.ClearCallbacks();
        goon.helicopter.Reset();
        // A goon may have no marker or gunman at this point, so both are checked before they are
        // removed.
        if (goon.marker.IsValid()) goon.marker.Clear();
        if (goon.gunman.IsValid()) goon.gunman.Delete(0);
    }
}

// Can run from any stage, and the base and pier may have been cleaned up by an earlier one. The
// parts' own Cleanup must therefore bear being called twice, or before their Setup.
void cJAO_B06::Cleanup(bool passed) {
    ClearAllObjectives();
    ContextHelp().SetHold(false);
    Player().SetMaxWantedLevel(kMaxWanted);
    base.Cleanup();
    pier.Cleanup();
    CleanUpWave(firstWave);
    CleanUpWave(secondWave);
    rocketWave.Cleanup();
    // Same order as in State_ReturnHome: the target is let go before the enemy helicopter is
    // removed.
    copter.target.Reset();
    enemyCopter.Cleanup();
    copter.Cleanup();
    // The burnt base stays only for a pass.
    if (!passed) gScriptMain.SwapManager().SetObjectGroupState(kObjectGroup, 0);
    SetEntitySoundPitchOffset(0);
    SetPlayerByteF(0, kFullDensity);
    SetPlayerByteG(0, kFullDensity);
    SetPlayerByteE(0, kFullDensity);
    ResetLuckyCharmState();
    AmbientEventsOff();
}

// --- the module -----------------------------------------------------------------------

namespace {

// Ties the module name to the class and to Setup as its entry point. The object lives as long as
// the program, so it outlasts its registration below.
cScriptModule<cJAO_B06, &cJAO_B06::Setup> gModule("CJAO_B06");

}  // namespace

void RegisterJaoB06Module() { RegisterOverlayModule(kDescriptor, gModule); }

}  // namespace jaob06
