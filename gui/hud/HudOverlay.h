#pragma once
// The HUD overlay: what the in-world HUD draws that belongs to no screen.
// The six wanted stars with their pop and blink, the health and armour bars
// (two HUD bars), the extended-armour marker, the takedown display under
// the stars and the spinning save indicator. The game builds it once at
// start-up and updates it every frame for the current player; scripts, the
// player and the screens show and hide it and its parts, and while the
// player's input is locked the lock mode says what stays on screen.
//
// One object for the whole run, reached through the static operations.

#include <array>
#include <cstdint>

#include "engine/core/HudRequests.h"

struct cSprite;
class cPed;
class cPlayer;

namespace Gui {
class cHudBar;
class cTakedownHud;
}  // namespace Gui

class HudOverlay {
public:
    static constexpr int32_t kStarCount = 6;
    // Frames of the task bar's always-loaded set.
    static constexpr int32_t kStarFrame = 124;
    static constexpr int32_t kSuspendedStarFrame = 125;
    static constexpr int32_t kArmourMarkerFrame = 20;
    static constexpr int32_t kSaveIconFrame = 2;
    static constexpr uint16_t kSaveText = 101;

    static constexpr int32_t kStarY = 12;
    // Where the stars stand while a lock mode keeps them and hides the bars.
    static constexpr int32_t kLoweredStarY = 37;
    static constexpr int32_t kStarPitch = 22;
    // The shown-star count that makes the next update rebuild the stars.
    static constexpr uint32_t kRebuildStars = 7;
    // At or below this the health bar blinks.
    static constexpr int32_t kLowHealth = 32;
    // While this app is current the overlay stays hidden.
    static constexpr int32_t kHidingApp = 61;

    // Lock mode 1 (and any above 5) keeps everything on screen while the
    // player's input is locked; 2 and 4 keep the stars, lowered; 3 and 4
    // show the takedown row, lower down.
    static constexpr uint32_t kLockKeepAll = iHudOverlay::kLockKeepAll;

    // Start-up: the stars, the marker, both bars and the takedown display.
    // A second call starts again from nothing.
    static void Init();
    // Program exit: everything destroyed, the overlay back to its zero state.
    static void Shutdown();
    // The two bars and the takedown display, made again after a restart
    // has reset the process lists and destroyed before it does.
    static void CreateProcesses();
    static void DestroyProcesses();
    // At a restart: the stars stop and hide, the takedown display resets.
    static void HideStars();

    // Once per frame for the current player (null when there is none).
    static void Update(cPlayer* player);
    // While the game is paused: only the save indicator is looked after.
    static void UpdatePaused();

    static void SetVisible(bool on);
    // 0 hide, 1 show, 2 show blinking; modes above 2 change nothing. With
    // the HUD-bars setting off every mode hides.
    static void SetHealthBarMode(int32_t mode);
    // As the health bar's; the marker follows the extended-armour flag.
    static void SetArmourBarMode(int32_t mode);
    static void SetLockMode(uint32_t mode);
    static uint32_t LockMode();
    // The first star is visible or blinking.
    static bool IsFirstStarShown();
    // The last SetVisible asked for the overlay to be shown; while it is
    // not, new radar blips start transparent.
    static bool IsVisible();

    // A save started: the spinning icon and its caption until no save runs.
    static void ShowSaveIndicator();
    static bool IsSaveIndicatorShown();

    // The current player's wanted record changed.
    static void OnWantedChanged();
    // The current player killed a ped that counts as a takedown.
    static void OnPedKilled(cPed* ped);
    static void ResetTakedowns();
    // The current tally still has slots to light.
    static bool HasTakedowns();
    // The takedown display counts as one more star (false without one).
    static bool TakedownAddsStar();

    // The x of the first star on the current screen.
    static float StarRowX();
    // The HUD-bars setting of the saved settings.
    static bool AreBarsEnabled();

    // What the overlay holds, for its readers and tests.
    static const cSprite* Star(int32_t i);
    static int32_t StarScale(int32_t i);  // 4.12
    static uint32_t ShownStars();
    static bool AreStarsAnimating();
    static Gui::cHudBar* HealthBar();
    static Gui::cHudBar* ArmourBar();
    static const cSprite* ArmourMarker();
    static Gui::cTakedownHud* Takedown();
    static const cSprite* SaveIcon();
    static uint32_t ReportedLevel();

private:
    static void UpdateStars(const cPlayer& player);
    static void AnimateStars();
    static void PlaceStars(int32_t y);
    static void StopStars();
    static void UpdateBars(const cPlayer& player);
    static void RemoveSaveIndicator();
    static void ShowArmourMarker(bool on);
};
