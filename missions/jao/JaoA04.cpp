/*
 * Runs the mission as a chain of callbacks and states: models load, the intro and the ambush play,
 * the guards attack the rocket man, then the player escapes with Bao, drives to the club and sees
 * the outro. Two flags steer the middle part: baoLeftBehind switches to the search for Bao, and
 * escaped decides which objective follows when he is found. The watch on the player's death is
 * armed on state entry, and by hand where a callback clears it outside a state. The end states
 * share mEnded, so the first to arrive decides the result.
 */
#include "missions/jao/JaoA04.h"

#include <cmath>

#include "engine/renderer/TextTable.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"

namespace jaoa04 {

namespace {

constexpr const char* kTextTable = "JAO_A04";

constexpr uint16_t kGpsText = 1332;
constexpr uint16_t kAmbushText = 1334;
constexpr uint16_t kInitialAttackText = 1335;
constexpr uint16_t kEscapeText = 1336;
constexpr uint16_t kToClubText = 1337;
constexpr uint16_t kSaveBaoText = 1339;
constexpr int32_t kTextFrames = 210;
constexpr int32_t kGpsColour = 7;

constexpr int32_t kAmbushPauseFrames = 30;
constexpr int32_t kSetUpFrames = 5;
constexpr int32_t kRocketManFrames = 30;
constexpr int32_t kPassFrames = 30;

constexpr int32_t kClubPropClass = 143;
constexpr int32_t kWantedDuringFight = 0;
constexpr int32_t kWantedAfter = 6;
constexpr int32_t kPercentOff = 0;
constexpr int32_t kPercentBack = 100;
constexpr int32_t kGuardEscortMode = 3;
constexpr int32_t kGuardRocketMode = 1;

// The position in this list matters, not just the value: entries 1 and 2 go to the intro, 3 to the
// road block and 4 to the outro, while the ambush takes entries from the front. Reordering gives
// the scenes other models.
constexpr std::array<int32_t, 5> kModelIndices{15, 68, 83, 22, 2};
constexpr std::array<int32_t, 3> kManagerModels{15, 22, 9};

const ScriptPlayer& Player() { return GetScriptPlayer(0); }
bool Up(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

// Works in double because squares overflow 32 bits early: a gap of 50000 already gives 2500000000,
// above the int32_t limit of 2147483647. The root is cut to a whole number, so gaps of 3000, 4000
// and 0 give 5000.
int32_t Distance(const Entity& a, const Entity& b) {
    const sFixedVector p = a.GetPosition();
    const sFixedVector q = b.GetPosition();
    const double dx = static_cast<double>(p.x) - q.x;
    const double dy = static_cast<double>(p.y) - q.y;
    const double dz = static_cast<double>(p.z) - q.z;
    return static_cast<int32_t>(std::sqrt(dx * dx + dy * dy + dz * dz));
}

// The player-percent bytes E, F and G (A, B and C of the scripts), which
// the ambush switches off and back; the world refresh puts them back too.
void SetPlayerValues(int32_t value) {
    const auto percent = static_cast<uint8_t>(value);
    SetPlayerByteE(0, percent);
    SetPlayerByteF(0, percent);
    SetPlayerByteG(0, percent);
}

void SetAmbientEvents(bool on) {
    SetAmbientAccidentsEnabled(on);
    SetAmbientTrucksEnabled(on);
    SetAmbientCriminalsEnabled(on);
    SetAmbientTaxisEnabled(on, on, on, on);
}

void ShowObjective(uint16_t text) { PrintObjective(text, kTextFrames, true, true); }

}  // namespace

// --- start, the hook and the watches -------------------------------------------------

void cJAO_A04::Launch() {
    LoadMissionText(kTextTable);
    baoLeftBehind = 0;
    escaped = 0;
    models[1].Request(kModelIndices[1]);
    models[0].Request(kModelIndices[0]);
    models[2].Request(kModelIndices[2]);
    models[3].Request(kModelIndices[3]);
    models[4].Request(kModelIndices[4]);
    for (size_t i = 0; i < kManagerModels.size(); ++i) missionManager.models[i].Request(kManagerModels[i]);
    introArea.SetCentreSize(kIntroAreaCentre, kIntroAreaHalf);
    ambushArea.SetCentreSize(kAmbushAreaCentre, kAmbushAreaHalf);
    // Stays at 0 until Callback_Escaped or FinishMission raises it to 6.
    Player().SetMaxWantedLevel(kWantedDuringFight);
    // Ambient events stay off for the whole mission; FinishMission turns them on again for a pass
    // and a fail alike.
    SetAmbientEvents(false);
    NameEndPaths(MVK_SCRIPT_FN(cJAO_A04::State_FailGeneric), MVK_SCRIPT_FN(cJAO_A04::State_FailBaoDead),
                 MVK_SCRIPT_FN(cJAO_A04::State_Passed), MVK_SCRIPT_FN(cJAO_A04::MissionPassed));
    // Asked for after the requests above, the manager's included, so the intro does not start
    // before they are made.
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cJAO_A04::Callback_StartIntro)));
}

void cJAO_A04::ArmDeathWatch() {
    // Whoever calls ClearCallbacks outside a state change has to call this again, or the player's
    // death would no longer fail the mission.
    if (!Player().IsValid()) return;
    Player().OnBusted(MakeCallback(MVK_SCRIPT_FN(cJAO_A04::Callback_DeadOrBusted)));
    Player().OnDeath(MakeCallback(MVK_SCRIPT_FN(cJAO_A04::Callback_DeadOrBusted)));
}

void cJAO_A04::OnEnterState() {
    // Once an ending has begun the watch is not armed again, so a death after that starts no
    // second ending.
    if (mEnded == 0) ArmDeathWatch();
}

void cJAO_A04::GoOnFromBao() {
    // Cleared before the state is set, because the next state's WatchBao reads it to choose which
    // distance trigger to arm.
    baoLeftBehind = 0;
    if (escaped != 0) {
        SetState(MVK_SCRIPT_FN(cJAO_A04::State_GoToClub));
        return;
    }
    SetState(MVK_SCRIPT_FN(cJAO_A04::State_EscapeAlley));
}

// Arms the distance trigger that fits the present state. With Bao left behind, the player either
// is near already and goes on at once, or gets a trigger for coming near. With Bao along, a
// trigger waits for the gap to pass kBaoFar; if it has already passed, the search for him starts
// at once.
void cJAO_A04::WatchBao(bool armTriggers) {
    if (!bao.bao.IsValid()) return;
    if (armTriggers) {
        const int32_t d = Distance(Player(), bao.bao);
        if (baoLeftBehind != 0) {
            if (d < kBaoNear) {
                GoOnFromBao();
            } else {
                Player().OnNearEntity(bao.bao, kBaoFound, MakeCallback(MVK_SCRIPT_FN(cJAO_A04::Callback_FoundBao)));
            }
        } else if (d <= kBaoFar) {
            Player().OnFarFromEntity(bao.bao, kBaoFar, MakeCallback(MVK_SCRIPT_FN(cJAO_A04::Callback_LeftBao)));
        } else {
            baoLeftBehind = 1;
            SetState(MVK_SCRIPT_FN(cJAO_A04::State_SaveBao));
        }
    }
    // Set with or without the distance triggers, so Bao's death fails the mission in the initial
    // attack too.
    bao.deathReport = MakeCallback(MVK_SCRIPT_FN(cJAO_A04::Callback_BaoKilled));
}

// Three cases: saveBao makes Bao hide and ignores toClub; false and true make him follow to the
// club; false and false make him find cover during the escape. The old GPS route is cleared first
// in each case, so the search for Bao runs without one.
void cJAO_A04::SetObjective(bool saveBao, bool toClub) {
    ClearGpsRoute(true);
    if (saveBao) {
        ShowObjective(kSaveBaoText);
        bao.rideAlong = 0;
        bao.follow = 0;
        bao.SetState(MVK_SCRIPT_FN(cAIBao::State_Hide));
        bao.SetBlip(true, true);
        // While Bao is missing the club is no goal. The block below makes the marker again when a
        // later objective finds the handle invalid.
        if (clubMarker.IsValid()) clubMarker.Clear();
        return;
    }
    if (!clubMarker.IsValid()) {
        clubMarker = CreateMarkerAtPosition(kClub, 1, 1);
        clubMarker.SetRadius(kClubRadius);
    }
    bao.SetBlip(true, false);
    bao.rideAlong = 1;
    if (toClub) {
        ShowObjective(kToClubText);
        SetGpsRouteToLocation(kClub, false, kGpsText, kGpsColour, clubMarker);
        bao.follow = 1;
        bao.SetState(MVK_SCRIPT_FN(cAIBao::State_Follow));
        return;
    }
    ShowObjective(kEscapeText);
    SetGpsRouteToLocation(kClub, true, kGpsText, kGpsColour, clubMarker);
    bao.follow = 0;
    bao.SetState(MVK_SCRIPT_FN(cAIBao::State_FindCover));
}

// Lets go of what the fight has set up. Guards first lose enemies, leader and target, then the
// mission manager is stopped and the road block released, and the guards and Bao themselves go
// last, when nothing above still needs them. atClub is passed on to the guards' Release.
void cJAO_A04::Cleanup(bool atClub) {
    ClearAllObjectives();
    convoyCar.Reset();
    spareCar.Reset();
    clubMarker.Clear();
    if (playerGroup.IsValid()) {
        playerGroup.Disband();
        playerGroup.Reset();
    }
    for (cAIGuard* guard : Guards()) {
        guard->guard.ClearEnemies();
        guard->leader.Reset();
        guard->target.Reset();
    }
    bao.ClearCallbacks();
    if (bao.bao.IsValid() && bao.bao.IsAlive()) bao.bao.AbortTasks();
    missionManager.SetState(MVK_SCRIPT_FN(cMissionManager::State_Stopped));
    roadBlock.vehicle.Reset();
    roadBlock.firstGunman.Release();
    roadBlock.secondGunman.Release();
    // The path nodes are switched back on before the area is cleared, since the handle is needed
    // for it.
    if (roadBlock.area.IsValid()) {
        roadBlock.area.SetNodesOff(false);
        roadBlock.area.Clear();
    }
    for (cAIGuard* guard : Guards()) guard->Release(atClub);
    bao.Cleanup();
}

void cJAO_A04::FinishMission(bool passed) {
    // A pass has already run Cleanup(true) in Callback_AtClub, so just the world settings below
    // remain. A fail can come at any point, so it also abandons the three scenes, whichever of
    // them is playing.
    if (!passed) {
        Cleanup(false);
        intro.Abandon();
        ambush.Abandon();
        outro.Abandon();
    }
    // The ambush has already put introArea back by the time the fight starts, but a fail during
    // the intro arrives here with it still off.
    for (Area* area : {&introArea, &ambushArea}) {
        area->SetSpawningOff(false);
        area->SetNodesOff(false);
    }
    Player().SetMaxWantedLevel(kWantedAfter);
    SetPlayerValues(kPercentBack);
    SetAmbientEvents(true);
}

// --- the intro and the ambush ----------------------------------------------------------

void cJAO_A04::Callback_StartIntro() {
    ClearCallbacks();
    // The first state entry is the initial attack; until then the callbacks
    // keep the watch on the player's death and arrest themselves.
    ArmDeathWatch();
    introArea.SetSpawningOff(true);
    introArea.SetNodesOff(true);
    introArea.Clear(true, true, false, false, false);
    // The intro gets requests of its own for models that are loaded already, taking the index from
    // the mission's handles.
    intro.models[0].Request(models[1].GetIndex());
    intro.models[1].Request(models[2].GetIndex());
    intro.Play(MakeCallback(MVK_SCRIPT_FN(cJAO_A04::Callback_IntroDone)));
}

void cJAO_A04::Callback_IntroDone() {
    ClearCallbacks();
    // ClearCallbacks has just dropped the death watch, and the 30-frame wait before the ambush is
    // not a state that would arm it.
    ArmDeathWatch();
    WaitFrames(kAmbushPauseFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_A04::Callback_ShowAmbush)));
}

void cJAO_A04::Callback_ShowAmbush() {
    // The area is closed to paths and spawning and then emptied, so that no new traffic gets into
    // the ambush.
    ambushArea.SetNodesOff(true);
    ambushArea.SetSpawningOff(true);
    ambushArea.Clear(true, true, false, false, false);
    SetPlayerValues(kPercentOff);
    for (size_t i = 0; i < ambush.models.size(); ++i) ambush.models[i].Request(models[i].GetIndex());
    ambush.Play(MakeCallback(MVK_SCRIPT_FN(cJAO_A04::Callback_PostSetup)),
                MakeCallback(MVK_SCRIPT_FN(cJAO_A04::Callback_AmbushDone)));
}

void cJAO_A04::Callback_PostSetup() {
    // Runs WaitForEntityDeletion 5 frames after the set-up. Callback_AmbushDone calls it too, so
    // it has to bear being called twice.
    WaitFrames(kSetUpFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_A04::WaitForEntityDeletion)));
}

void cJAO_A04::Callback_AmbushDone() {
    // A hand-back sooner than the set-up's wait must not lose the battle.
    WaitForEntityDeletion();
    PrintCentredText(kAmbushText, 0, kTextFrames, 0);
    introArea.SetNodesOff(false);
    introArea.SetSpawningOff(false);
    SetState(MVK_SCRIPT_FN(cJAO_A04::State_InitialAttack));
}

// --- the fight ----------------------------------------------------------------------

void cJAO_A04::State_InitialAttack() {
    ShowObjective(kInitialAttackText);
    bao.rideAlong = 0;
    bao.follow = 0;
    bao.SetState(MVK_SCRIPT_FN(cAIBao::State_Hide));
    bao.SetBlip(true, true);
    // False leaves out the distance triggers: in this phase the player's distance from Bao does
    // not change the objective.
    WatchBao(false);
    WaitFrames(kRocketManFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_A04::KillRocketMan)));
}

void cJAO_A04::KillRocketMan() {
    for (cAIGuard* guard : Guards()) {
        if (!guard->IsUp()) continue;
        // Target and mode are set before the state, so State_Attack finds them on entry.
        guard->target = missionManager.areaMonitor.area0.rocket.rocketMan;
        guard->mode = kGuardRocketMode;
        guard->SetState(MVK_SCRIPT_FN(cAIGuard::State_Attack));
    }
    // One callback for two triggers: the phase ends when the player comes within kEscapeReach of
    // Bao, or after kEscapeFrames if he stays away.
    const sCallbackHandle escape = MakeCallback(MVK_SCRIPT_FN(cJAO_A04::EscapeAlley));
    if (bao.bao.IsValid()) Player().OnNearEntity(bao.bao, kEscapeReach, escape);
    WaitFrames(kEscapeFrames, escape);
}

void cJAO_A04::EscapeAlley() {
    if (!bao.bao.IsValid()) return;
    bao.bleed = 1;
    if (convoyCar.IsValid()) {
        convoyCar.SetProofs(false, false, false, false, false, true, false, false, false);
        convoyCar.Reset();
    }
    // The same limit as in WatchBao decides here: below kBaoNear the escape goes on, while at
    // exactly kBaoNear or more Bao counts as left behind.
    if (Distance(Player(), bao.bao) < kBaoNear) {
        GoOnFromBao();
        return;
    }
    baoLeftBehind = 1;
    SetState(MVK_SCRIPT_FN(cJAO_A04::State_SaveBao));
}

void cJAO_A04::State_EscapeAlley() {
    // Comes before WatchBao, which may itself change to another state; setting the objective
    // afterwards would overwrite that state's orders to Bao.
    SetObjective(false, false);
    missionManager.areaMonitor.newAreaReport = MakeCallback(MVK_SCRIPT_FN(cJAO_A04::Callback_NewArea));
    WatchBao(true);
    missionManager.areaMonitor.escapedReport = MakeCallback(MVK_SCRIPT_FN(cJAO_A04::Callback_Escaped));
}

void cJAO_A04::State_GoToClub() {
    SetObjective(false, true);
    missionManager.areaMonitor.newAreaReport = MakeCallback(MVK_SCRIPT_FN(cJAO_A04::Callback_NewArea));
    WatchBao(true);
    missionManager.areaMonitor.escapedReport = MakeCallback(MVK_SCRIPT_FN(cJAO_A04::Callback_Escaped));
    // Each entry places one more prop; the earlier ones stay in the world.
    clubProp = creation::CreateDynamicProp(kClubPropClass, 0);
    if (clubProp.IsValid()) {
        clubProp.SetCollisionMode(1);
        clubProp.SetPosition(kClubPropSpot);
        // Just the handle is let go; the prop itself stays.
        clubProp.Reset();
    }
    if (clubMarker.IsValid()) Player().OnEnterArea(clubMarker, MakeCallback(MVK_SCRIPT_FN(cJAO_A04::Callback_AtClub)));
}

void cJAO_A04::State_SaveBao() {
    SetObjective(true, false);
    missionManager.areaMonitor.newAreaReport = MakeCallback(MVK_SCRIPT_FN(cJAO_A04::Callback_NewArea));
    WatchBao(true);
}

void cJAO_A04::Callback_FoundBao() { GoOnFromBao(); }

void cJAO_A04::Callback_LeftBao() {
    // The flag goes up before the state change, so that State_SaveBao's WatchBao waits for the
    // player to come back and not for him to leave.
    baoLeftBehind = 1;
    SetState(MVK_SCRIPT_FN(cJAO_A04::State_SaveBao));
}

// Before the escape Bao and both guards are told the monitor's new area; afterwards they keep the
// last one. In either case a guard who still has a target drops it, as it belonged to the area
// left behind.
void cJAO_A04::Callback_NewArea() {
    if (escaped == 0) {
        const int32_t area = missionManager.areaMonitor.currentArea;
        bao.currentArea = area;
        firstGuard.currentArea = area;
        secondGuard.currentArea = area;
    }
    for (cAIGuard* guard : Guards()) {
        if (guard->IsUp() && guard->target.IsValid()) guard->NoTarget();
    }
}

void cJAO_A04::Callback_Escaped() {
    Callback_NewArea();
    // State_GoToClub arms this report again, so it can come a second time. Guards then just drop
    // their targets, and the road block is not armed twice.
    if (escaped != 0) return;
    Player().SetMaxWantedLevel(kWantedAfter);
    bao.ClearCallbacks();
    if (Up(bao.bao)) bao.bao.AbortTasks();
    for (cAIGuard* guard : Guards()) {
        if (!guard->IsUp()) continue;
        guard->mode = kGuardEscortMode;
        guard->guard.ClearEnemies();
        guard->guard.SetForceWalk(false);
        guard->guard.SetForceRun(true);
        guard->guard.SetMaxGait(2);
        guard->SetState(MVK_SCRIPT_FN(cAIGuard::State_Protect));
    }
    roadBlock.Arm(models[3]);
    SetPlayerValues(kPercentBack);
    // Set before the state change, so that GoOnFromBao leads to the club from now on and no longer
    // back to the alley.
    escaped = 1;
    SetState(MVK_SCRIPT_FN(cJAO_A04::State_GoToClub));
}

// --- the club and the ends ------------------------------------------------------------

void cJAO_A04::Callback_AtClub() {
    ClearCallbacks();
    // The outro is no state of the flow: the watch on the player's death and
    // arrest goes on through it.
    ArmDeathWatch();
    ClearGpsRoute(true);
    clubMarker.Clear();
    const Vehicle car = Player().GetVehicle();
    // The player may arrive on foot, in which case there is no car to stop.
    if (car.IsValid()) car.BringToStop(false);
    // The actors are copied before Cleanup(true) below, which releases the guards and Bao from
    // their own processes; the outro needs handles of its own to them.
    outro.actors[0] = bao.bao;
    outro.actors[1] = firstGuard.guard;
    outro.actors[2] = secondGuard.guard;
    missionManager.SetState(MVK_SCRIPT_FN(cMissionManager::State_Stopped));
    Cleanup(true);
    outro.Play(models[4], MakeCallback(MVK_SCRIPT_FN(cJAO_A04::OutroDone)));
}

void cJAO_A04::OutroDone() { SetState(MVK_SCRIPT_FN(cJAO_A04::State_Passed)); }

void cJAO_A04::State_Passed() {
    // Each end state starts with this check and then sets the flag, so FinishMission runs for one
    // result alone.
    if (mEnded != 0) return;
    mEnded = 1;
    FinishMission(true);
    // The world is put back at once and the mission is reported as passed 30 frames later.
    WaitFrames(kPassFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_A04::MissionPassed)));
}

void cJAO_A04::MissionPassed() { EndMission(true, 0, 0); }

void cJAO_A04::Callback_DeadOrBusted() { SetState(MVK_SCRIPT_FN(cJAO_A04::State_FailGeneric)); }

void cJAO_A04::State_FailGeneric() {
    if (mEnded != 0) return;
    mEnded = 1;
    FinishMission(false);
    EndMission(false, 0, 0);
}

void cJAO_A04::Callback_BaoKilled() { SetState(MVK_SCRIPT_FN(cJAO_A04::State_FailBaoDead)); }

void cJAO_A04::State_FailBaoDead() {
    if (mEnded != 0) return;
    mEnded = 1;
    FinishMission(false);
    // Differs from the generic fail in its reason, 3, and in the text that names Bao's death.
    EndMission(false, 3, kBaoDeadText);
}

// --- the module ----------------------------------------------------------------------

namespace {

// Ties the mission's class and its Launch to the name; the object lives at namespace scope, so it
// is still there after the registration below returns.
cScriptModule<cJAO_A04, &cJAO_A04::Launch> gModule("CJAO_A04");

}  // namespace

void RegisterJaoA04Module() { RegisterOverlayModule(kDescriptor, gModule); }

}  // namespace jaoa04
