/*
 * Runs a strip of three buttons that slides vertically and carries pictures, either picked from a
 * frame list or copied from a dropped button. Show and Hide only set the slide state; Update moves
 * the window one step per call until it reaches its end position. Init makes the member buttons
 * children, and the destructor takes them out again. SetIcons reads the indices SetIconIndex
 * stored, so those must be set first, and it does nothing while the icons are locked.
 */
#include "gui/pda/ShortcutBar.h"

#include "engine/audio/SoundEffects.h"
#include "engine/renderer/SpriteManager.h"

namespace Gui {

namespace {

constexpr int32_t kButtonSize = 40;
constexpr int32_t kIconDrawType = 3;
constexpr int32_t kIconLayer = 1;
constexpr int32_t kDropVolume = 127;

}  // namespace

cShortcutBar::cShortcutBar(uint8_t id, cWnd* parent)
    : cContainerWnd(id, parent, kX, kStartY, kWidth, kHeight, kChildCapacity, true),
      mButtons{cButton(kFirstButtonId, this, {0, 0, kButtonSize, kButtonSize}, kButtonClickSound, cButton::kNoSound),
               cButton(kFirstButtonId + 1, this, {kButtonSize, 0, kButtonSize, kButtonSize}, kButtonClickSound,
                       cButton::kNoSound),
               cButton(kFirstButtonId + 2, this, {2 * kButtonSize, 0, kButtonSize, kButtonSize},
                       kButtonClickSound, cButton::kNoSound)} {}

cShortcutBar::~cShortcutBar() {
    // The buttons are members: they leave the child array before they go,
    // so the container's teardown never reaches them.
    for (cButton& button : mButtons) RemoveChild(&button);
}

bool cShortcutBar::Init() {
    if (!cContainerWnd::Init()) return false;
    for (cButton& button : mButtons) {
        AddChild(&button);
        button.SetEnabled(0, false);
    }
    return true;
}

// A new bar starts at y 232 sliding up. In steps of 6 the 14th call reaches 232 - 84 = 148, past
// the end, so y is set to exactly 152 and the slide stops.
void cShortcutBar::Update() {
    cContainerWnd::Update();
    int32_t y = Y();
    if (mSlideState == kSlidingDown) {
        y += kSlideStep;
        if (y > kHiddenY) {
            y = kHiddenY;
            mSlideState = kHidden;
        }
    } else if (mSlideState == kSlidingUp) {
        y -= kSlideStep;
        if (y <= kShownY) {
            y = kShownY;
            mSlideState = kShown;
        }
    } else {
        return;
    }
    SetPosition(X(), y);
}

void cShortcutBar::SetIcons(std::span<const sSpriteFrame> frames) {
    if (mIconsLocked != 0) return;
    // The initial index -1 counts as outside, so a bar whose indices were never set just clears
    // its buttons.
    const auto inList = [&](int32_t index) { return index >= 0 && static_cast<size_t>(index) < frames.size(); };
    if (!inList(mIconIndex[0])) {
        ClearIcons();
        return;
    }
    for (int32_t i = 0; i < kButtonCount; ++i) {
        cButton& button = mButtons[static_cast<size_t>(i)];
        const int32_t index = mIconIndex[static_cast<size_t>(i)];
        if (!inList(index)) {
            button.SetImage(nullptr, false);
            continue;
        }
        const sWndPoint at = button.GetAbsolutePosition();
        cSprite* sprite = SpriteManager().CreateSprite(&frames[static_cast<size_t>(index)], nullptr, nullptr, nullptr,
                                                       at.x, at.y, kIconDrawType, 0, nullptr, nullptr);
        if (sprite != nullptr) SpriteManager().MoveToLayer(*sprite, kIconLayer);
        button.SetImage(sprite, false);
    }
}

void cShortcutBar::ClearIcons() {
    for (cButton& button : mButtons) button.SetImage(nullptr, false);
}

void cShortcutBar::DropOn(cWnd* dropped, int32_t value) {
    PlaySoundEffect(kDropSound, kDropVolume);
    const auto* source = dynamic_cast<const cButton*>(dropped);
    if (source == nullptr || source->GetSprite() == nullptr) return;
    // The cast to int16_t keeps the sign of a coordinate: a low half of 0xFFF6 gives x = -10.
    const auto x = static_cast<int16_t>(static_cast<uint32_t>(value) & 0xFFFFu);
    const auto y = static_cast<int16_t>(static_cast<uint32_t>(value) >> 16);
    for (cButton& button : mButtons) {
        if (!button.ContainsScreenPoint(x, y)) continue;
        // The copy becomes the button's own picture, so the button destroys
        // it with the one it replaces.
        cSprite* copy = SpriteManager().CloneSprite(source->GetSprite());
        // Without a copy the button keeps the picture it had.
        if (copy == nullptr) return;
        SpriteManager().LinkSprite(*copy);
        button.SetImage(copy, false);
        return;
    }
}

void cShortcutBar::SetIconIndex(int32_t button, int32_t frameIndex) {
    if (button >= 0 && button < kButtonCount) mIconIndex[static_cast<size_t>(button)] = frameIndex;
}

}  // namespace Gui
