// HES_C01's first module, the second half of its flow: the pipes, the
// rocket man, the lurkers and the breach, and the two ways into the second
// module.

#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/RandomInt.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/hes/hesc01.h"
#include "missions/main/TripSkip.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/WorldProbes.h"

namespace hesc01 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kTolerance = 4096;
constexpr int32_t kSkipWaitFrames = 30;
constexpr int32_t kBreachDoneFrames = 60;
constexpr int32_t kNearVedezo = 28672;
constexpr int32_t kControlRoomRoute = 8;
constexpr int32_t kControlRoomAction = 5;

struct sBox {
    sFixedVector centre;
    sFixedVector half;
};
// Paired by index with the fires table in PIPES: boxes 0 and 3 both raise alarm group 0, box 1
// raises group 1 and box 2 raises group 2. The two tables have to be reordered together.
constexpr std::array<sBox, 4> kTriggerBoxes{{
    {{-1714770, 1572270, 0}, {76124, 25047, 0}},
    {{-1695539, 1602928, 0}, {35594, 51036, 0}},
    {{-1783111, 1715363, 0}, {23306, 12656, 0}},
    {{-1773629, 1570918, 0}, {20009, 43889, 0}},
}};
constexpr sBox kPipesNextStage{{-1739571, 1827962, 0}, {68157, 23756, 0}};
constexpr sBox kRocketCamera{{-1754726, 2068213, 0}, {125338, 73584, 0}};
constexpr sBox kRocketNextStage{{-1798533, 2298142, 0}, {127078, 37069, 0}};
constexpr sBox kLurkersEnd{kLurkersEndCentre, {157082, 43294, 0}};
constexpr sFixedVector kGrunt1Start{-1746862, 2279751, 0};
constexpr sFixedVector kGrunt1Mark{-1740431, 2204057, 0};
constexpr int32_t kGrunt1Group = 5;
constexpr sFixedVector kRocketCutVedezo{-1792000, 1894277, 10240};

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
PlayerIndexHandle FirstPlayer() { return GetPlayer(kFirstPlayer); }

bool PlayerInside(const Area& area) { return area.ContainsEntity(Player().GetEntity(), kTolerance); }

void Objective(uint16_t textId, int32_t frames) { PrintObjective(textId, frames, true, true); }

// Cast to signed so that it compares directly with lurkerRespawnTime, whose due times are sums
// such as Now() + kLurkerOneMissingFrames.
int32_t Now() { return static_cast<int32_t>(ScriptFrameCounter()); }

// About a third of the gap per frame.
int32_t Pull(int32_t target, int32_t towards) {
    // Multiplied in 64 bits because the product can leave the int32_t range: at a factor near
    // 1365, a gap of 2000000 gives about 2.7 billion. The shift rounds down, so a gap of -1 still
    // moves the target by -1, while a gap of 1 moves it by 0.
    return target + static_cast<int32_t>((static_cast<int64_t>(towards - target) * kBreachPull) >> 12);
}

}  // namespace

// --- the pipes ----------------------------------------------------------------------

void cHES_C01::PIPES() {
    PrintCentredText(kTextTitle, 0, kObjectiveFrames, 1);
    Objective(kTextPipes, 300);
    Player().SetControlState(false, true);
    // The player joins the group before Vedezo's Create is handed that group.
    allyGroup.AddMember(Player());
    vedezo.Create(allyGroup);
    vedezo.CreateHealthBar();
    // A false result leaves the state at once, so neither the trigger areas nor the way on to the
    // rocket scene get registered.
    if (!WatchVedezo(MVK_SCRIPT_FN(cHES_C01::PIPES_VedezoDead))) return;
    const std::array<sCallbackHandle, 4> fires{
        MakeCallback(MVK_SCRIPT_FN(cHES_C01::PIPES_ForceTriggerGroup0)),
        MakeCallback(MVK_SCRIPT_FN(cHES_C01::PIPES_ForceTriggerGroup1)),
        MakeCallback(MVK_SCRIPT_FN(cHES_C01::PIPES_ForceTriggerGroup2)),
        MakeCallback(MVK_SCRIPT_FN(cHES_C01::PIPES_ForceTriggerGroup0)),
    };
    // Box, area and callback share the index i, so triggerAreas may not hold more than the four
    // entries of the two tables.
    for (size_t i = 0; i < triggerAreas.size(); ++i) {
        triggerAreas[i].SetCentreSize(kTriggerBoxes[i].centre, kTriggerBoxes[i].half);
        Player().OnEnterArea(triggerAreas[i], fires[i]);
    }
    nextStageArea.SetCentreSize(kPipesNextStage.centre, kPipesNextStage.half);
    Player().OnEnterArea(nextStageArea, MakeCallback(MVK_SCRIPT_FN(cHES_C01::PIPES_NextStage)));
}

// The event is posted without a payload, so the group travels in alarmGroup and has to be written
// before the post. The other two trigger handlers work the same way.
void cHES_C01::PIPES_ForceTriggerGroup0() {
    alarmGroup = 0;
    PostEvent(gruntAlarm);
}

void cHES_C01::PIPES_ForceTriggerGroup1() {
    alarmGroup = 1;
    PostEvent(gruntAlarm);
}

void cHES_C01::PIPES_ForceTriggerGroup2() {
    alarmGroup = 2;
    PostEvent(gruntAlarm);
}

// Vevar's run from the yard can still be going when the player gets this far, so it is removed
// before the rocket scene begins.
void cHES_C01::PIPES_NextStage() {
    if (vevar.vevar.IsValid()) vevar.Remove();
    SetState(MVK_SCRIPT_FN(cHES_C01::ROCKETSCENE));
}

void cHES_C01::PIPES_VedezoDead() { SetState(MVK_SCRIPT_FN(cHES_C01::FAILED_VEDEZODEAD)); }

// --- the rocket man -----------------------------------------------------------------

void cHES_C01::ROCKETSCENE() {
    // The scene keeps the cut handle and never fires it: Vedezo moves on by
    // ROCKET's own command.
    rocketScene.Start(MakeCallback(MVK_SCRIPT_FN(cHES_C01::ROCKETSCENE_Cut)),
                      MakeCallback(MVK_SCRIPT_FN(cHES_C01::ROCKETSCENE_Done)));
}

void cHES_C01::ROCKETSCENE_Cut() {
    vedezo.vedezo.SetPosition(kRocketCutVedezo);
    vedezo.routeIndex = 4;
    vedezo.currentAction = 2;
    vedezo.targetAction = 0;
    vedezo.SetState(MVK_SCRIPT_FN(cVedezo::WATCHROCKETMAN));
    for (cGrunt& grunt : grunts) {
        if (!grunt.ped.IsValid()) continue;
        // The flag is set ahead of the state change so that INVALID finds it already raised.
        grunt.deleteFlag = 1;
        grunt.SetState(MVK_SCRIPT_FN(cGrunt::INVALID));
    }
    for (DynamicProp& prop : coverProps) {
        if (prop.IsValid()) prop.Delete(0);
    }
}

void cHES_C01::ROCKETSCENE_Done() { SetState(MVK_SCRIPT_FN(cHES_C01::ROCKET)); }

void cHES_C01::ROCKET() {
    Objective(kTextRocket, kObjectiveFrames);
    Player().SetControlState(false, true);
    // This is the rocket man the player fights; the one seen in the scene was a separate ped,
    // deleted before the scene reported done.
    rocketMan.Create(MakeCallback(MVK_SCRIPT_FN(cHES_C01::ROCKET_RocketManDead)));
    SendVedezoTo(2, 3);
    cameraArea.SetCentreSize(kRocketCamera.centre, kRocketCamera.half);
    nextStageArea.SetCentreSize(kRocketNextStage.centre, kRocketNextStage.half);
    // The state has two ways on, the rocket man's death and the player reaching this area. Both
    // lead to LURKERS, and whichever comes first wins.
    Player().OnEnterArea(nextStageArea, MakeCallback(MVK_SCRIPT_FN(cHES_C01::ROCKET_NextStage)));
    if (!WatchVedezo(MVK_SCRIPT_FN(cHES_C01::ROCKET_VedezoDead))) return;
    // Cleared before the first update, so that a player who already stands in the camera area
    // counts as just having entered it.
    cameraOn = 0;
    ROCKET_Update();
}

// Runs once a frame by queueing itself again. The static camera is set anew on each frame inside
// the area so that it follows the player, while cameraOn marks the crossings, so that the camera
// switch and the cleanup handle change only on entering and leaving.
void cHES_C01::ROCKET_Update() {
    if (PlayerInside(cameraArea)) {
        const sFixedVector at = Player().GetPosition();
        // The camera's offset in z is six times its offset in y (122880 against 20480), which
        // gives a steep view down on the player.
        SetStaticCamera(FirstPlayer(), {at.x, at.y - 20480, at.z + 122880}, at, 30, 0);
        if (cameraOn == 0) {
            cameraOn = 1;
            Player().SetCameraSwitchEnabled(false);
            // Held only while the area camera is on, so that leaving the state from inside the
            // area also gives the camera back.
            SetCleanupHandle(MakeCallback(MVK_SCRIPT_FN(cHES_C01::ROCKET_CleanUp)));
        }
    } else if (cameraOn != 0) {
        cameraOn = 0;
        Player().SetCameraSwitchEnabled(true);
        RestorePlayerControl(30, 1);
        // The camera has just been given back here, so the cleanup handle is emptied to keep
        // ROCKET_CleanUp from doing it a second time.
        SetCleanupHandle(sCallbackHandle{});
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cHES_C01::ROCKET_Update)));
}

void cHES_C01::ROCKET_CleanUp() {
    Player().SetCameraSwitchEnabled(true);
    RestorePlayerControl(30, 1);
}

void cHES_C01::ROCKET_RocketManDead() { SetState(MVK_SCRIPT_FN(cHES_C01::LURKERS)); }
void cHES_C01::ROCKET_NextStage() { SetState(MVK_SCRIPT_FN(cHES_C01::LURKERS)); }
void cHES_C01::ROCKET_VedezoDead() { SetState(MVK_SCRIPT_FN(cHES_C01::FAILED_VEDEZODEAD)); }

// --- the lurkers --------------------------------------------------------------------

void cHES_C01::LURKERS() {
    Objective(kTextLurkers, kObjectiveFrames);
    // Created with the same group number that LURKERS_EndArea later puts in alarmGroup.
    grunts[1].Create(kGrunt1Start, kGrunt1Mark, kGrunt1Group, true, true, false);
    nextStageArea.SetCentreSize(kLurkersEnd.centre, kLurkersEnd.half);
    // Unlike in the two states before, entering this area does not end the state; it only raises
    // the alarm for group 5.
    Player().OnEnterArea(nextStageArea, MakeCallback(MVK_SCRIPT_FN(cHES_C01::LURKERS_EndArea)));
    lurkers[0].Create(1, 1, 0);
    lurkers[1].Create(1, 3, 0);
    SendVedezoTo(3, 4);
    vedezo.lurkersDoneCallback = MakeCallback(MVK_SCRIPT_FN(cHES_C01::LURKERS_VedezoAtFront));
    lurkerDeadSlot = MakeCallback(MVK_SCRIPT_FN(cHES_C01::LURKERS_LurkerDead));
    if (!WatchVedezo(MVK_SCRIPT_FN(cHES_C01::LURKERS_VedezoDead))) return;
    // Zero means that no respawn is pending, so the one field is both the flag and the due frame.
    lurkerRespawnTime = 0;
    LURKERS_Update();
}

void cHES_C01::LURKERS_EndArea() {
    alarmGroup = kGrunt1Group;
    PostEvent(gruntAlarm);
}

// With both lurkers gone the respawn is due at once, even if a longer wait was already running.
// With one gone the wait starts only if none is pending: a death at frame 1000 sets 1000 +
// kLurkerOneMissingFrames, and a second death at frame 1040, while that wait runs, pulls it
// forward to 1040.
void cHES_C01::LURKERS_LurkerDead() {
    if (!lurkers[0].ped.IsValid() && !lurkers[1].ped.IsValid()) {
        lurkerRespawnTime = Now();
        Objective(kTextLurkersBack, 60);
    } else if (lurkerRespawnTime == 0) {
        lurkerRespawnTime = Now() + kLurkerOneMissingFrames;
    }
}

// Returns false, with nothing created, once the player's y has reached kLurkerStopY or while the
// chosen point is in view. The column is drawn anew on each call and is always even (a draw of 2
// gives column 4), so a refused attempt may succeed on a later frame at another column.
bool cHES_C01::TryRespawnLurker(cLurker& lurker) {
    const int32_t column = 2 * RandomInt(0, 3);
    const sFixedVector point{kLurkerColumnX[static_cast<size_t>(column)], kLurkerRow5Y, 0};
    if (Player().GetPosition().y >= kLurkerStopY) return false;
    if (IsPointVisible(point, kLurkerRespawnRadius, kFirstPlayer)) return false;
    lurker.Create(kLurkerRespawnRow, column, 1);
    return true;
}

// Checks each frame whether a respawn is due. A refused attempt leaves the due time in the past,
// so it is tried again on the next frame; only a created lurker pushes the time on. The time goes
// back to 0 when a due check finds both alive.
void cHES_C01::LURKERS_Update() {
    if (lurkerRespawnTime != 0 && lurkerRespawnTime <= Now()) {
        const int32_t valid = (lurkers[0].ped.IsValid() ? 1 : 0) + (lurkers[1].ped.IsValid() ? 1 : 0);
        if (valid == 2) {
            lurkerRespawnTime = 0;
        } else if (valid == 0) {
            bool created = false;
            // The call stands to the left of the || on purpose: with created first, a success for
            // the first lurker would skip the attempt for the second.
            for (cLurker& lurker : lurkers) created = TryRespawnLurker(lurker) || created;
            // One success is enough to set the wait. If only one lurker came back, the next due
            // check finds one valid and fills the other place.
            if (created) lurkerRespawnTime = Now() + kLurkerBothBackFrames;
        } else {
            cLurker& missing = lurkers[0].ped.IsValid() ? lurkers[1] : lurkers[0];
            if (TryRespawnLurker(missing)) lurkerRespawnTime = Now() + kLurkerOneMissingFrames;
        }
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cHES_C01::LURKERS_Update)));
}

// A report that comes while a lurker lives, or from another row, is ignored, and the state waits
// for a later one.
void cHES_C01::LURKERS_VedezoAtFront() {
    if (!lurkers[0].ped.IsValid() && !lurkers[1].ped.IsValid() && vedezo.lurkerRow == kLurkerRespawnRow) {
        SetState(MVK_SCRIPT_FN(cHES_C01::COMBATD));
    }
}

void cHES_C01::LURKERS_VedezoDead() { SetState(MVK_SCRIPT_FN(cHES_C01::FAILED_VEDEZODEAD)); }

void cHES_C01::COMBATD() {
    Objective(kTextCombatD, kObjectiveFrames);
    Player().OnNearEntity(vedezo.vedezo, kNearVedezo, MakeCallback(MVK_SCRIPT_FN(cHES_C01::COMBATD_NearVedezo)));
    // The result can be dropped here, since nothing follows that would depend on it.
    WatchVedezo(MVK_SCRIPT_FN(cHES_C01::COMBATD_VedezoDead));
}

void cHES_C01::COMBATD_NearVedezo() { SetState(MVK_SCRIPT_FN(cHES_C01::BREACHSCENE)); }
void cHES_C01::COMBATD_VedezoDead() { SetState(MVK_SCRIPT_FN(cHES_C01::FAILED_VEDEZODEAD)); }

// --- the breach ---------------------------------------------------------------------

void cHES_C01::BREACHSCENE() {
    breachScene.Start(vedezo.vedezo, MakeCallback(MVK_SCRIPT_FN(cHES_C01::BREACHSCENE_Done)));
    if (vedezo.marker.IsValid()) vedezo.marker.Clear();
}

void cHES_C01::BREACHSCENE_Done() {
    vedezo.vedezo.SetPosition(kVedezoControlRoom);
    // Route index, action and target are set before the state change, so CONTROLROOM starts from
    // the right node, and Vedezo is in place before the main process enters BREACH.
    vedezo.routeIndex = kControlRoomRoute;
    vedezo.currentAction = kControlRoomAction;
    vedezo.targetAction = 0;
    vedezo.SetState(MVK_SCRIPT_FN(cVedezo::CONTROLROOM));
    SetState(MVK_SCRIPT_FN(cHES_C01::BREACH));
}

void cHES_C01::BREACH() {
    PrintCentredText(kTextTitle, 0, kObjectiveFrames, 1);
    Objective(kTextBreach, kObjectiveFrames);
    Player().SetControlState(false, true);
    Player().SetCameraSwitchEnabled(false);
    SetCleanupHandle(MakeCallback(MVK_SCRIPT_FN(cHES_C01::BREACH_CleanUp)));
    // Starts the eased camera target at the player, so that the camera does not slide in from an
    // old position.
    breachCameraTarget = Player().GetPosition();
    breach.troubleCallback = MakeCallback(MVK_SCRIPT_FN(cHES_C01::BREACH_VedezoTrouble));
    breach.doneCallback = MakeCallback(MVK_SCRIPT_FN(cHES_C01::BREACH_Done));
    // The handles and the flag are in place before START, so the breach can report from its first
    // step.
    breach.vedezoInTrouble = 0;
    breach.SetState(MVK_SCRIPT_FN(cBreach::START));
    if (!WatchVedezo(MVK_SCRIPT_FN(cHES_C01::BREACH_VedezoDead))) return;
    BREACH_Update();
}

void cHES_C01::BREACH_Update() {
    sFixedVector at = Player().GetPosition();
    // The player is moved back when he drops below the floor line. The camera has its own limit on
    // y, applied to the local copy only, so it can stop following while he still moves.
    if (at.y < kBreachFloorY) {
        at.y = kBreachFloorY;
        Player().SetPosition(at);
    }
    if (at.y < kBreachCameraMinY) at.y = kBreachCameraMinY;
    breachCameraTarget = {Pull(breachCameraTarget.x, at.x), Pull(breachCameraTarget.y, at.y),
                          Pull(breachCameraTarget.z, at.z)};
    const sFixedVector& t = breachCameraTarget;
    SetStaticCamera(FirstPlayer(), {t.x, t.y + 49152, t.z + 102400}, t, 0, 0);
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cHES_C01::BREACH_Update)));
}

// One handle serves both changes, so the flag tells which it was: the objective goes up with 0
// frames and stays until ClearObjective takes it down.
void cHES_C01::BREACH_VedezoTrouble() {
    if (breach.vedezoInTrouble != 0) {
        Objective(kTextVedezoTrouble, 0);
    } else {
        ClearObjective();
    }
}

void cHES_C01::BREACH_Done() {
    // The state is still BREACH during these 60 frames, so the camera keeps updating and Vedezo's
    // death can still fail the mission.
    WaitFrames(kBreachDoneFrames, MakeCallback(MVK_SCRIPT_FN(cHES_C01::BREACH_DelayedDone)));
}

void cHES_C01::BREACH_DelayedDone() { SetState(MVK_SCRIPT_FN(cHES_C01::CLEANUP)); }
void cHES_C01::BREACH_CleanUp() { Player().SetCameraSwitchEnabled(true); }
void cHES_C01::BREACH_VedezoDead() { SetState(MVK_SCRIPT_FN(cHES_C01::FAILED_VEDEZODEAD)); }

// --- the hand-over ------------------------------------------------------------------

void cHES_C01::CLEANUP() {
    TripSkip().SetSkipState(1);
    FadeOutThen(MVK_SCRIPT_FN(cHES_C01::SetStateToCLEANUP_FadedOut));
}

void cHES_C01::CLEANUP_FadedOut() {
    // Callbacks go first, so that none can run against actors that are being cleaned up, and the
    // mission is replaced only after everything has been let go.
    ClearCallbacks();
    RestoreRestrictions();
    CleanUpActors();
    ReplaceMission(kNextPartId);
}

void cHES_C01::SKIPTOPART2() {
    TakePlayerControl(1, 0);
    FadeOutThen(MVK_SCRIPT_FN(cHES_C01::SetStateToSKIPTOPART2_FadedOut));
}

void cHES_C01::SKIPTOPART2_FadedOut() {
    WaitFrames(kSkipWaitFrames, MakeCallback(MVK_SCRIPT_FN(cHES_C01::SKIPTOPART2_Waited)));
}

// Nothing is cleaned up here: the buddy's Vedezo and the start car are let
// go when the module stops.
void cHES_C01::SKIPTOPART2_Waited() {
    ClearCallbacks();
    ReplaceMission(kNextPartId);
}

}  // namespace hesc01
