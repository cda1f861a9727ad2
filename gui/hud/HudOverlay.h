#pragma once
// The HUD overlay: what the HUD draws over the world between screens. What
// exists so far is the saving display that a save puts up.

#include <cstdint>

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

private:
    uint8_t mVisible = 1;
    uint8_t mSavingShown = 0;
};

}  // namespace Gui

// The one HUD overlay.
Gui::cHudOverlay& HudOverlay();
