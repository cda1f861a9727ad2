#include "script/library/AmbientQuit.h"

#include "engine/core/MissionState.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/MissionHelp.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PdaScriptCommands.h"
#include "script/runtime/ScriptPlayer.h"

namespace {

// The turret job's vehicles start it.
constexpr uint32_t kTurretMission = 837;

}  // namespace

bool cAmbientQuit::QuitEndsQuietly(uint32_t missionId) {
    return missionId == 823 || (missionId >= 826 && missionId <= 831) || missionId == kTurretMission;
}

void cAmbientQuit::Setup(const sCallbackHandle& handle) {
    // A job's own watcher takes over from the one its starter set up: two
    // listening would show the hint twice and report a quit twice.
    AmbientQuitAsks().StopStarterWatchers(this);
    mQuit = handle;
    Watch();
}

void cAmbientQuit::Stop() {
    ClearCallbacks();
    ClearHudQuitCallback();
    mWatching = 0;
    // The HUD's quit button goes with the watch: a tap would reach nothing.
    AmbientQuitAsks().SetQuitButton(false);
}

void cAmbientQuit::Watch() {
    ClearCallbacks();
    mWatching = 1;
    AmbientQuitAsks().SetQuitButton(true);
    // The HUD's quit button, once its question is answered yes. (The
    // player's radar event is no quit: the radar posts it when a wanted
    // level turns it blue.)
    SetHudQuitCallback(MakeCallback(MVK_SCRIPT_FN(cAmbientQuit::Quit)));
    WaitFrames(kHintDelay, MakeCallback(MVK_SCRIPT_FN(cAmbientQuit::ShowHint)));
}

void cAmbientQuit::ShowHint() {
    MissionHelp().ShowHelp(kQuitHint, true, kHintFrames, false, nullptr);
    AmbientQuitAsks().SetQuitButton(true);
}

void cAmbientQuit::Quit() {
    ClearCallbacks();
    ClearHudQuitCallback();
    mWatching = 0;
    AmbientQuitAsks().SetQuitButton(false);
    mQuit.Fire();
    ClearHelp();
    EndPdaMiniGame();
    GetScriptPlayer(0).SetControlLock(1, 0);
    // A quit is kind 1, which the director does not count as a failure;
    // the jobs that end themselves on a quit send nothing.
    if (IsMissionRunning() && !QuitEndsQuietly(MissionState().ActiveMissionId())) EndMission(false, 1, 0);
}
