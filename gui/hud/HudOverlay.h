#pragma once
// The HUD overlay: what the HUD draws over the world between screens. What
// exists so far is the saving display that a save puts up, the display mode,
// the takedown display's state and the overlay's life over start-up and
// level resets.

#include <cstdint>

#include "gui/hud/TakedownHud.h"

namespace Gui {

class cHudOverlay {
public:
    // The saving display: the task-bar sprite's frame at the design-space
    // point and scale, with the main text below it.
    static constexpr int32_t kSavingFrame = 2;
    static constexpr int32_t kSavingX = 512;
    static constexpr int32_t kSavingY = 182;
    static constexpr float kSavingScale = 1.5f;
    static constexpr uint16_t kSavingText = 101;

    // While hidden and the HUD screen is current, new radar blips start
    // transparent.
    bool IsVisible() const { return mVisible != 0; }
    void SetVisible(bool visible) { mVisible = visible ? 1 : 0; }

    void ShowSaving() { mSavingShown = 1; }
    bool IsSavingShown() const { return mSavingShown != 0; }

    // Per frame from the HUD: the saving display stays while the save
    // manager's indicator is on and goes once it is off.
    void Update();

    // What stays on screen while the player's input is locked; mode 1 hides
    // nothing, and it also lets the pause control work then.
    static constexpr int32_t kDisplayModeKeepAll = 1;
    int32_t DisplayMode() const { return mDisplayMode; }
    void SetDisplayMode(int32_t mode) { mDisplayMode = mode; }

    // The takedown display under the stars, and whether it counts as one
    // more wanted star (the wanted-level ambience adds it to the level).
    cTakedownHud& Takedown() { return mTakedown; }
    bool TakedownAddsStar() const { return mTakedown.AddsStar(); }

    // Made at start-up; stopped at each level tear-down; its two bars made
    // afresh at each reset.
    void Init();
    void Stop() { ++mStops; }
    void RecreateBars() { ++mBarBuilds; }
    // Back to the start-up state: display mode 0 and no saving display.
    void ResetState();

    bool IsInitialised() const { return mInitialised != 0; }
    uint32_t StopCount() const { return mStops; }
    // Times the two bars were built, the start-up's included.
    uint32_t BarBuildCount() const { return mBarBuilds; }

private:
    cTakedownHud mTakedown;
    uint8_t mVisible = 1;
    uint8_t mSavingShown = 0;
    int32_t mDisplayMode = 0;
    uint8_t mInitialised = 0;
    uint32_t mStops = 0;
    uint32_t mBarBuilds = 0;
};

}  // namespace Gui

// The one HUD overlay.
Gui::cHudOverlay& HudOverlay();

// The game's calls on the one overlay.
void InitHudOverlay();
void StopHudOverlay();
void ResetHudOverlayBars();
void ResetHudOverlayState();
