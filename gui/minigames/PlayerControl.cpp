#include "gui/minigames/PlayerControl.h"

#include "engine/foundation/FixedMath.h"
#include "gui/hud/DynamicHudLayout.h"
#include "gui/hud/HudTexts.h"
#include "gui/pda/Pda.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/HudOverlayCommands.h"
#include "script/runtime/ScriptPlayer.h"

namespace {

constexpr int32_t kLocalPlayer = 0;
constexpr int32_t kClearRadius = 5 * kFixedOne;

// Set by a take, cleared by a restore.
constinit bool gTaken = false;

}  // namespace

void TakePlayerControl(int32_t widescreen, int32_t hudPartMode) {
    gTaken = true;
    TheObjectiveText().ClearAll();
    if (widescreen != 0) ClearAllHelp();
    const ScriptPlayer& player = GetScriptPlayer(kLocalPlayer);
    if (player.IsValid()) {
        player.SetVisible(false);
        player.SetControlLock(0, 1);
        Pda().SetInputEnabled(false);
        ScriptPlayer::ClearAreaForScene(player.GetPosition(), kClearRadius);
    }
    BeginScriptCameraShot(kLocalPlayer, widescreen != 0, static_cast<uint32_t>(hudPartMode));
    // The texts a mini-game or scene prints start from the plain layout;
    // a mini-game's help texts ask for their own modes as they come.
    DynamicHudLayout().ResetMode();
}

void RestorePlayerControl(int32_t distance, int32_t rebuild) {
    gTaken = false;
    const ScriptPlayer& player = GetScriptPlayer(kLocalPlayer);
    if (player.IsValid()) {
        player.SetVisible(true);
        player.SetControlLock(1, 1);
        Pda().SetInputEnabled(true);
    }
    EndScriptCameraShot(kLocalPlayer, distance, rebuild);
    DynamicHudLayout().ResetMode();
}

bool IsPlayerControlTaken() { return gTaken; }
