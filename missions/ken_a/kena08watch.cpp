/*
 * Watches the player through triggers and short waits, without a loop that blocks. The ammo watch
 * polls until a listed slot holds something and then fires its handle once. The vehicle watch
 * alternates between two states, each arming the trigger that leads to the other. The camera watch
 * keeps a flag beside its triggers, so that it can be ended at any moment without restoring a
 * camera it never took.
 */
#include "missions/ken_a/kena08watch.h"

#include "script/runtime/CameraCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"

namespace kena08 {

namespace {

constexpr int32_t kFirstPlayer = 0;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }

}  // namespace

// --- cMissionAmmoChecker ----------------------------------------------------

bool cMissionAmmoChecker::IsPlayerArmed() {
    const ScriptPlayer& player = Player();
    for (const int32_t slot : kSlots) {
        // The test is for non-zero, so a negative count also passes as armed.
        if (player.GetWeaponAmmo(slot) != 0) return true;
    }
    return false;
}

void cMissionAmmoChecker::CheckAmmo() {
    // With the player gone or dead the polling stops: no new wait is armed and the handle stays
    // unfired.
    if (!Player().IsValid() || !Player().IsAlive()) return;
    if (IsPlayerArmed()) {
        armed.Fire();
        return;
    }
    // The wait leads back through a state change to CheckAmmo, which gives one look every 15
    // frames until he is armed.
    WaitFrames(kPollFrames, MakeCallback(MVK_SCRIPT_FN(cMissionAmmoChecker::SetStateToCheckAmmo)));
}

void cMissionAmmoChecker::SetStateToCheckAmmo() { SetState(MVK_SCRIPT_FN(cMissionAmmoChecker::CheckAmmo)); }

// --- cHelpTextManager -------------------------------------------------------

void cHelpTextManager::PlayerNotInVehicle() {
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cHelpTextManager::SetStateToPlayerInVehicle)));
}

void cHelpTextManager::SetStateToPlayerInVehicle() { SetState(MVK_SCRIPT_FN(cHelpTextManager::PlayerInVehicle)); }

void cHelpTextManager::PlayerInVehicle() {
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cHelpTextManager::SetStateToPlayerNotInVehicle)));
}

void cHelpTextManager::SetStateToPlayerNotInVehicle() {
    SetState(MVK_SCRIPT_FN(cHelpTextManager::PlayerNotInVehicle));
}

// --- cForceCamera -----------------------------------------------------------

void cForceCamera::Start() {
    cameraForced = 0;
    streetArea.SetCentreSize(kStreetCentre, kStreetHalfSizes);
    Player().OnEnterArea(streetArea, MakeCallback(MVK_SCRIPT_FN(cForceCamera::SetStateToPlayerInArea)));
}

void cForceCamera::End() {
    // Gives back only what PlayerInArea took. Ending before he reached the street leaves the
    // camera and its switch untouched, and a second call finds the flag already cleared.
    if (cameraForced != 0) {
        Player().SetCameraSwitchEnabled(true);
        RestoreGameCamera(GetPlayer(kFirstPlayer), 1, 0, 0, 1);
        cameraForced = 0;
    }
    ClearCallbacks();
}

void cForceCamera::SetStateToPlayerInArea() { SetState(MVK_SCRIPT_FN(cForceCamera::PlayerInArea)); }

void cForceCamera::PlayerInArea() {
    // Set before the switch and the camera are changed, so that End knows there is something to
    // undo.
    cameraForced = 1;
    Player().SetCameraSwitchEnabled(false);
    SetStaticCamera(GetPlayer(kFirstPlayer), kCameraPoint, kCameraLook, kCameraBlend, 0);
    Player().OnLeaveArea(streetArea, MakeCallback(MVK_SCRIPT_FN(cForceCamera::StopChecking)));
}

// Clearing the callbacks takes the entry trigger with them: the camera is
// forced once per mission.
void cForceCamera::StopChecking() { End(); }

}  // namespace kena08
