/*
 * Serves script commands that name a HUD part or a player by number: parts become overlay
 * requests, and player numbers are looked up and passed to the full commands.
 */
#include "script/runtime/HudOverlayCommands.h"

#include "engine/core/HudRequests.h"
#include "script/runtime/CameraCommands.h"

namespace {

constexpr int32_t kHealthPart = 0;
constexpr int32_t kArmourPart = 1;

}  // namespace

void SetHudOverlayPartVisible(int32_t part, int32_t mode) {
    if (part == kHealthPart) {
        HudOverlayRequests().SetHealthBarMode(mode);
    } else if (part == kArmourPart) {
        HudOverlayRequests().SetArmourBarMode(mode);
    }
}

void SetPlayerInputLocked(int32_t playerIndex, bool locked, uint32_t hudPartMode) {
    // GetPlayer's result selects the CameraCommands.h overload, so this does not call itself.
    SetPlayerInputLocked(GetPlayer(playerIndex), locked, hudPartMode);
}

void BeginScriptCameraShot(int32_t playerIndex, bool widescreen, uint32_t hudPartMode) {
    BeginScriptCameraShot(GetPlayer(playerIndex), widescreen, hudPartMode);
}

void EndScriptCameraShot(int32_t playerIndex, int32_t distance, int32_t rebuild) {
    EndScriptCameraShot(GetPlayer(playerIndex), distance, rebuild);
}
