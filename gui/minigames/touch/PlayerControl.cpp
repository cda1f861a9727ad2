#include "gui/minigames/touch/PlayerControl.h"

#include "engine/audio/SoundManager.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/HudOverlayCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/MissionGarages.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/ScriptPlayer.h"

namespace {

constexpr int32_t kLocalPlayer = 0;
// Where a take without the letterbox moves the help texts: the mini-game
// layout's place and justification.
constexpr int32_t kHeldHelpPlace = 3;
constexpr int32_t kHeldHelpJustification = 2;
// The taxi trip's switch: off ends a running trip without giving control
// back; on lets it give control back when it ends.
constexpr int32_t kTaxiTripKeepControl = 0;
constexpr int32_t kTaxiTripRestoreControl = 1;

// One hand-over at a time, game-wide, like the player and camera state the
// pair sets.
bool& Taken() {
    static bool taken = false;
    return taken;
}

}  // namespace

void TakePlayerControl(int32_t letterbox, int32_t hudMode) {
    ClearAllObjectives();
    if (letterbox != 0) {
        ClearAllHelp();
    } else {
        RequestMiniGameHelpLayout(kHeldHelpPlace, kHeldHelpJustification);
    }
    const ScriptPlayer& player = GetScriptPlayer(kLocalPlayer);
    player.SetCutsceneMode(true);
    player.SetControlLock(0, 1);
    // Both reaction bits cleared: ignored by every ped and by the peds of
    // type 10.
    player.SetControlState(true, true);
    SetPdaInputAllowed(false);
    SetTaxiTripsEnabled(false, kTaxiTripKeepControl);
    SoundManager().SetEntitySoundsEnabled(false);
    BeginScriptCameraShot(kLocalPlayer, letterbox != 0, static_cast<uint32_t>(hudMode));
    Taken() = true;
}

void RestorePlayerControl(int32_t blendFrames, int32_t rebuildCamera) {
    if (!IsMissionRunning()) SetTaxiTripsEnabled(true, kTaxiTripRestoreControl);
    MissionGarages().SetPreservedCar(Vehicle());
    const ScriptPlayer& player = GetScriptPlayer(kLocalPlayer);
    player.SetCutsceneMode(false);
    player.SetControlLock(1, 1);
    player.SetControlState(false, false);
    SetPdaInputAllowed(true);
    SoundManager().SetEntitySoundsEnabled(true);
    SetCameraLineOfSightEnabled(true);
    EndScriptCameraShot(kLocalPlayer, blendFrames, rebuildCamera);
    RequestMiniGameHelpLayout(0, 0);
    Taken() = false;
}

bool IsPlayerControlTaken() { return Taken(); }
