#pragma once
// The strip of three shortcut buttons under the task bar. It slides up into
// view on the desktop, the HUD and the pause menu and down out of view when
// they close; its buttons show icons of the desktop's frame list, and a
// desktop button dragged onto one of them leaves its picture there.

#include <array>
#include <cstdint>
#include <span>

#include "engine/renderer/SpriteFrames.h"
#include "gui/window/Button.h"
#include "gui/window/ContainerWnd.h"

namespace Gui {

class cShortcutBar : public cContainerWnd {
public:
    static constexpr int32_t kX = 141;
    static constexpr int32_t kStartY = 232;
    static constexpr int32_t kWidth = 144;
    static constexpr int32_t kHeight = 40;
    static constexpr uint8_t kChildCapacity = 64;
    static constexpr int32_t kShownY = 152;
    static constexpr int32_t kHiddenY = 192;
    static constexpr int32_t kSlideStep = 6;
    static constexpr int32_t kButtonCount = 3;
    static constexpr uint8_t kFirstButtonId = 89;
    static constexpr int16_t kButtonClickSound = 325;
    static constexpr int16_t kDropSound = 320;

    enum : int32_t { kSlidingUp = 0, kSlidingDown = 1, kShown = 2, kHidden = 3 };

    cShortcutBar(uint8_t id, cWnd* parent);
    ~cShortcutBar() override;

    // The container's update, then a frame of the slide.
    void Update() override;
    // The container's Init; the buttons become its children, disabled.
    bool Init() override;
    void OnDrop(cWnd* other, int32_t value) override { DropOn(other, value); }

    void Show() { mSlideState = kSlidingUp; }
    void Hide() { mSlideState = kSlidingDown; }
    int32_t SlideState() const { return mSlideState; }

    // Each button's picture becomes frame iconIndex[i] of the list. A first
    // index outside the list empties all three; a second or third one
    // outside it empties only its own button.
    void SetIcons(std::span<const sSpriteFrame> frames);
    void ClearIcons();
    // The game's reset and a replay's start hand over the current app's
    // frames; the bar keeps what it shows.
    void Reset(std::span<const sSpriteFrame> /*frames*/) {}
    // value: the screen point of the drop, x in the low and y in the high
    // 16 bits. A drop on a button gives it a copy of the dropped button's
    // picture.
    void DropOn(cWnd* dropped, int32_t value);

    void SetIconIndex(int32_t button, int32_t frameIndex);
    void SetIconsLocked(bool locked) { mIconsLocked = locked ? 1 : 0; }
    cButton& Button(int32_t i) { return mButtons[static_cast<size_t>(i)]; }
    const cButton& Button(int32_t i) const { return mButtons[static_cast<size_t>(i)]; }

private:
    int32_t mSlideState = kSlidingUp;
    std::array<cButton, kButtonCount> mButtons;
    std::array<int32_t, kButtonCount> mIconIndex{-1, -1, -1};
    uint8_t mIconsLocked = 0;
};

}  // namespace Gui
