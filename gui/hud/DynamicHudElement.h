#pragma once
// A box that the HUD text layout stacks: it reports its size and its own
// placement overrides, is told where it goes, takes part in the layout's
// animated mode changes and may answer taps.

#include <cstdint>

namespace Gui {

class cDynamicHudElement {
public:
    cDynamicHudElement() = default;
    cDynamicHudElement(const cDynamicHudElement&) = delete;
    cDynamicHudElement& operator=(const cDynamicHudElement&) = delete;
    virtual ~cDynamicHudElement() = default;

    virtual void CreateSprites() = 0;
    // One frame of the box: its size out, given the layout's horizontal
    // mode; paused stops the text's time.
    virtual void Process(int32_t& outWidth, int32_t& outHeight, int32_t layoutHorizontalMode, bool paused) = 0;
    virtual void Place(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    // The layout's mode change: the box closes, the layout waits for all
    // boxes to be idle, then lets them open again.
    virtual void Suspend() = 0;
    virtual bool IsIdle() const = 0;
    virtual void Resume() = 0;
    // 0 none, 1 at its margin, 2 right-aligned, 3 centred.
    virtual int32_t GetHorizontalMode() const = 0;
    // 0 stacked, 1 at base y, 2 bottom, 3 centred, 4 lower band.
    virtual int32_t GetVerticalMode() const = 0;
    virtual int32_t GetDefaultX() const = 0;
    virtual int32_t GetMargin() const = 0;
    virtual bool IsShowing() const = 0;
    virtual void Dismiss() = 0;
};

}  // namespace Gui
