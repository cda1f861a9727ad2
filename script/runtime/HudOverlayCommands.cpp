#include "script/runtime/HudOverlayCommands.h"

#include "engine/peds/Player.h"
#include "gui/hud/Counter.h"
#include "gui/hud/HudBar.h"
#include "gui/hud/HudOverlay.h"

namespace {

constexpr int32_t kHealthPart = 0;
constexpr int32_t kArmourPart = 1;
constexpr int32_t kShow = 1;
// The letterbox call's first argument and its "leave the amount" value.
constexpr int32_t kLetterboxIn = 1;
constexpr int32_t kLetterboxOut = 0;
constexpr int32_t kLetterboxKeepAmount = -1;

void SetBarModes(int32_t mode) {
    HudOverlay::SetHealthBarMode(mode);
    HudOverlay::SetArmourBarMode(mode);
}

}  // namespace

void SetHudOverlayPartVisible(int32_t part, int32_t mode) {
    if (part == kHealthPart) {
        HudOverlay::SetHealthBarMode(mode);
    } else if (part == kArmourPart) {
        HudOverlay::SetArmourBarMode(mode);
    }
}

void SetPlayerInputLocked(int32_t playerIndex, bool locked, uint32_t hudPartMode) {
    cPlayer* player = PlayerTable().Get(playerIndex);
    if (player == nullptr) return;
    player->SetInputLocked(locked);
    // While locked the overlay's update hides what the lock mode asks.
    if (locked) {
        HudOverlay::SetLockMode(hudPartMode);
        return;
    }
    HudOverlay::SetLockMode(0);
    SetBarModes(kShow);
}

void BeginScriptCameraShot(int32_t playerIndex, bool widescreen, uint32_t hudPartMode) {
    cPlayer* player = PlayerTable().Get(playerIndex);
    if (player != nullptr) {
        player->CamManager().SetLetterbox(widescreen ? kLetterboxIn : kLetterboxOut, kLetterboxKeepAmount);
    }
    HudOverlay::SetVisible(false);
    if (player != nullptr) {
        player->SetInputLocked(true);
        HudOverlay::SetLockMode(hudPartMode);
    }
    Gui::cCounter::SetAllVisible(false);
    Gui::cHudBar::SetAllVisible(false);
}

void EndScriptCameraShot(int32_t playerIndex, int32_t distance, int32_t rebuild) {
    SetPlayerInputLocked(playerIndex, false, 0);
    HudOverlay::SetVisible(true);
    Gui::cCounter::SetAllVisible(true);
    Gui::cHudBar::SetAllVisible(true);
    SetBarModes(kShow);
    if (cPlayer* player = PlayerTable().Get(playerIndex)) {
        // The follow camera's distance is the frames it takes over in.
        if (rebuild != 0) player->CamManager().FollowTarget(player, distance, false, 0, false, false);
        player->CamManager().SetLetterbox(kLetterboxOut, kLetterboxKeepAmount);
    }
}
