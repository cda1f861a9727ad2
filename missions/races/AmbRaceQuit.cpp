#include "missions/races/AmbRaceQuit.h"

#include "missions/main/ContextHelp.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MainScript.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/PdaScriptCommands.h"

namespace races {

namespace {

// No seen flag: the line may come at every arming.
constexpr uint32_t kNoSeenFlag = 64;

}  // namespace

void SetRaceQuitFlag(bool on) {
    // Taken down with the world objects, the director is not made again.
    if (gScriptMain.HasDirector()) MissionDirector().SetQuitButton(on);
}

void cAmbRaceQuit::Arm(bool withHelp) {
    ClearCallbacks();
    mArmed = 1;
    SetRaceQuitFlag(true);
    SetHudQuitCallback(MakeCallback(MVK_SCRIPT_FN(cAmbRaceQuit::Quit)));
    if (withHelp) WaitFrames(kHelpDelay, MakeCallback(MVK_SCRIPT_FN(cAmbRaceQuit::DisplayQuitMessage)));
}

void cAmbRaceQuit::Disarm() {
    ClearCallbacks();
    if (mArmed != 0) ClearHudQuitCallback();
    mArmed = 0;
    SetRaceQuitFlag(false);
}

void cAmbRaceQuit::DisplayQuitMessage() {
    // Not queued behind help that is up: the player sees it at the next
    // arming instead.
    ContextHelp().ShowOnceHelp(kQuitHelp, kNoSeenFlag, false, true);
}

void cAmbRaceQuit::Quit() {
    ClearCallbacks();
    ClearHudQuitCallback();
    mArmed = 0;
    quit.Fire();
    SetRaceQuitFlag(false);
    ClearHelp();
}

}  // namespace races
