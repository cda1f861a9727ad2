#pragma once
// The layout that places the HUD's text boxes every frame: it asks each
// box for its size, aligns it across the screen by the horizontal mode,
// stacks the boxes by the vertical mode, tells each where it goes and
// turns taps on a box into its dismissal. A mode change is animated: the
// boxes close, the modes switch, the boxes open again.

#include <cstdint>
#include <memory>
#include <span>

namespace Gui {

class cDynamicHudElement;

class cDynamicHudLayout {
public:
    enum : int32_t { kSettled = 0, kChangeRequested = 1, kChanging = 2 };

    struct sPlace {
        int32_t x = 0;
        int32_t y = 0;
        int32_t width = 0;
        int32_t height = 0;
    };

    // The elements in stacking order; they are not owned and must outlive
    // the layout.
    cDynamicHudLayout(std::span<cDynamicHudElement* const> elements, int32_t baseY);
    cDynamicHudLayout(const cDynamicHudLayout&) = delete;
    cDynamicHudLayout& operator=(const cDynamicHudLayout&) = delete;

    // Every frame, paused or not; taps are not taken while paused.
    void Update(bool paused);
    void RequestMode(int32_t horizontal, int32_t vertical);
    void ResetMode() { RequestMode(0, 0); }
    // The boxes make their sprites again at the next update, in the modes
    // of a fresh start.
    void Restart();

    int32_t State() const { return mState; }
    int32_t HorizontalMode() const { return mHorizontalMode; }
    int32_t VerticalMode() const { return mVerticalMode; }
    int32_t RequestedHorizontalMode() const { return mRequestedHorizontal; }
    int32_t RequestedVerticalMode() const { return mRequestedVertical; }
    int32_t LastY() const { return mLastY; }
    size_t Count() const { return mCount; }
    const sPlace& PlaceOf(size_t i) const { return mPlaces[i]; }

private:
    void StepModeChange();
    int32_t StackStart(int32_t stackHeight) const;
    // A released touch inside the rectangle, or the controller's tap.
    bool CheckTap(const sPlace& place) const;

    int32_t mState = kSettled;
    std::unique_ptr<cDynamicHudElement*[]> mElements;
    size_t mCount = 0;
    std::unique_ptr<sPlace[]> mPlaces;
    int32_t mHorizontalMode = 0;
    int32_t mVerticalMode = 0;
    int32_t mRequestedHorizontal = 0;
    int32_t mRequestedVertical = 0;
    int32_t mBaseY;
    int32_t mLastY;
    uint8_t mRebuild = 1;
};

}  // namespace Gui

// The one layout, with the objective text and the help text.
Gui::cDynamicHudLayout& DynamicHudLayout();
