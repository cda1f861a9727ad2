#pragma once
// A script's owning handle of one HUD bar: a meter such as a vehicle's
// damage or a timer. The bar goes when the handle is released or destroyed.

#include <cstdint>

namespace Gui {
class cHudBar;
}

class HudBar {
public:
    static constexpr int32_t kLength = 48;
    static constexpr int32_t kHeight = 8;
    static constexpr int32_t kFramePaletteRow = 5;
    static constexpr int32_t kFillPaletteRow = 6;
    // A script's bar stays away for 20 frames, then pops in over 10.
    static constexpr uint8_t kPopInCountdown = 30;
    static constexpr uint8_t kPopInLength = 10;

    HudBar() = default;
    ~HudBar() { Destroy(); }
    HudBar(const HudBar&) = delete;
    HudBar& operator=(const HudBar&) = delete;

    // Replaces a bar the handle holds. labelTextId -1 for none; false when
    // the GUI heap has no room for it.
    bool Create(int32_t x, int32_t y, int32_t colourIndex, int32_t secondColour, int32_t maximum,
                int32_t labelTextId);
    // An empty handle ignores these.
    void SetValue(int32_t value, bool deferred);
    void SetVisible(bool on);
    void SetHiddenOverride(bool on);
    void Destroy();

    bool Exists() const { return mBar != nullptr; }
    Gui::cHudBar* Get() const { return mBar; }

private:
    Gui::cHudBar* mBar = nullptr;
};
