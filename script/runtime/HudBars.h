#pragma once
// The meters scripts put on the HUD, which lives above them. Without the
// HUD wired no bar is made: a script's handle stays empty and ignores what
// it is asked.

#include <cstdint>
#include <memory>

#include "engine/foundation/Seam.h"

// One bar on the HUD: a frame with a fill showing a value against a maximum.
class iHudBar {
public:
    virtual ~iHudBar() = default;

    // The target becomes value; unless deferred the bar shows it at once.
    virtual void SetValue(int32_t /*value*/, bool /*deferred*/) {}
    virtual void SetVisible(bool /*on*/) {}
    // Takes effect at the next SetVisible.
    virtual void SetHiddenOverride(bool /*on*/) {}
    // Hidden for countdown - length frames, then popping in over length.
    virtual void StartPopIn(uint8_t /*countdown*/, uint8_t /*length*/) {}
};

class iHudBars {
public:
    virtual ~iHudBars() = default;

    // A bar with the default frame; labelTextId -1 for none. Null when the
    // HUD has no room or is absent.
    virtual std::unique_ptr<iHudBar> MakeBar(int32_t /*colourIndex*/, int32_t /*secondColour*/, int32_t /*x*/,
                                             int32_t /*y*/, int32_t /*maximum*/, int32_t /*labelTextId*/,
                                             int32_t /*length*/, int32_t /*height*/, int32_t /*framePaletteRow*/,
                                             int32_t /*fillPaletteRow*/) {
        return nullptr;
    }
    // Every live bar, shown or hidden.
    virtual void SetAllVisible(bool /*on*/) {}
};

inline iHudBars& HudBars() { return cSeam<iHudBars>::Get(); }
