#pragma once
// A script's owning handle of one HUD bar: a meter such as a victim's
// health or a bomb's fuse. The bar goes when the handle is destroyed;
// handles are not copied.

#include <cstdint>
#include <memory>

#include "script/runtime/HudBars.h"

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

    // Shown, target and maximum all start at maximum; a maximum of 0 draws
    // an empty bar. A label id of 0 or more (main or mission table as for
    // counters) is drawn above the bar, a negative one means none. A bar
    // the handle still holds is destroyed first. False when the GUI heap
    // has no room (the handle stays empty).
    bool Create(int32_t x, int32_t y, int32_t colourIndex, int32_t style, int32_t maximum, int32_t labelTextId);
    // An empty handle ignores these.
    // Unless animated the bar shows the value at once; animated, a fall of
    // more than 4 a frame is drawn 4 a frame, anything else at once.
    void SetValue(int32_t value, bool animate);
    // Shown only while the script-hidden flag is clear.
    void SetVisible(bool on);
    // Takes effect at the next SetVisible.
    void SetHidden(bool on);
    void Destroy();

    bool IsValid() const { return mBar != nullptr; }
    iHudBar* Get() const { return mBar.get(); }

private:
    std::unique_ptr<iHudBar> mBar;
};
