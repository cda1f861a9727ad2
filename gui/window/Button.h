#pragma once
// The toolkit's button: a window with up to three sprites of its own (an
// image, an icon drawn over it and an overlay that starts hidden), a click
// and a press sound, a flash in the theme colour when pressed, and an
// auto-repeat of its repeat handler while it is held.
//
// Only a button whose enabled word is exactly 1 takes clicks, presses and
// releases; with enabled 2 the dispatch still visits it, so its hold,
// touch-begin, drag and swipe callbacks run.

#include <cstdint>

#include "gui/window/Wnd.h"

struct cSprite;
struct sSpriteFrame;

namespace Gui {

class cButton : public cWnd {
public:
    static constexpr int16_t kNoSound = -1;
    static constexpr uint8_t kFlashFrames = 20;
    // The palette rows of a button's sprites: the image's, an enabled icon's
    // and a disabled icon's.
    static constexpr uint8_t kImagePaletteRow = 6;
    static constexpr uint8_t kIconPaletteRow = 1;
    static constexpr uint8_t kDisabledIconPaletteRow = 5;

    // No sprites. The text shadow follows the parent's setting (kept without
    // a parent).
    cButton(uint8_t id, cWnd* parent, const sWndRect& rect, int16_t clickSound, int16_t pressSound);
    // Sized by the image when one is given (its sprite in palette row 6),
    // then moved to (x, y); a text gets font 0, the anchor type textAnchor,
    // 1012 units of width, sprite layer 2 and palette row 0; the click
    // callback, when given, is callback 0.
    cButton(uint8_t id, cWnd* parent, int32_t x, int32_t y, const uint16_t* text, const sSpriteFrame* image,
            GuiCallback clickCallback, int16_t clickSound, int16_t pressSound, uint32_t textAnchor);
    // Destroys the image (with its text block when it shows one), the icon,
    // the overlay and then the text sprite.
    ~cButton() override;

    // Flash, then auto-repeat.
    void Update() override;
    void SetPosition(int32_t x, int32_t y) override;
    void RePlaceSprite() override;
    void SetAlpha(float alpha) override;
    // Hiding the button hides a shown overlay; showing it never shows a
    // hidden one.
    void SetVisible(bool visible) override;
    void SetEnabled(uint32_t enabled, bool restyle) override;
    void OnClick(GuiEvent& event) override;
    void OnPress(GuiEvent& event) override;
    void OnRelease(GuiEvent& event) override;

    cSprite* GetSprite() const { return mImageSprite; }
    cSprite* GetIconSprite() const { return mIconSprite; }
    cSprite* GetOverlaySprite() const { return mOverlaySprite; }
    // Adopts the sprite as the image (the old one is destroyed); resize
    // makes the window the sprite's size, keeping its position.
    void SetImage(cSprite* sprite, bool resize);
    // Replaces the icon; null removes it. The sprite offset becomes (dx, dy).
    void SetIcon(const sSpriteFrame* image, int16_t dx, int16_t dy, bool resize, uint8_t paletteRow);
    // As SetIcon for the overlay, which starts hidden and draws while the
    // game is paused.
    void SetOverlay(const sSpriteFrame* image, int16_t dx, int16_t dy, bool resize);
    // The offset of all three sprites from the window's position.
    void SetSpriteOffset(int16_t dx, int16_t dy);
    sWndPoint SpriteOffset() const { return {mSpriteOffsetX, mSpriteOffsetY}; }
    // The sprite-level offset of the image and icon; the window's sprite
    // offset is kept.
    void SetSpriteShift(int32_t dx, int32_t dy);
    // Starts a flash when flashOnPress is set.
    void StartFlash();

    int16_t ClickSound() const { return mClickSound; }
    int16_t PressSound() const { return mPressSound; }
    bool IsRepeatActive() const { return mRepeatActive != 0; }
    uint32_t RepeatStage() const { return mRepeatStage; }
    uint8_t FlashTimer() const { return mFlashTimer; }

    // Owners set these directly.
    uint8_t mSoundsOn = 1;
    uint8_t mFlashOnPress = 0;
    uint8_t mRestyleOnEnable = 1;

private:
    // Image, icon and overlay to the absolute position plus the offset.
    void PlaceSprites();
    // Destroys the sprite in the holder and replaces it with a new one of
    // the image, in the image sprite's layer when there is one.
    void ReplaceAccessory(cSprite*& holder, const sSpriteFrame* image, int16_t dx, int16_t dy, bool resize);
    // The flash or the auto-repeat counts a frame.
    void UpdateFlash();
    void UpdateRepeat();
    void StopRepeat();
    // The enabled-1 rule, the flash and the sound around the base slot of
    // a click or a press.
    void Activate(uint32_t callbackIndex, int16_t sound, GuiEvent& event);

    cSprite* mImageSprite = nullptr;
    cSprite* mIconSprite = nullptr;
    cSprite* mOverlaySprite = nullptr;
    int16_t mSpriteOffsetX = 0;
    int16_t mSpriteOffsetY = 0;
    int16_t mClickSound;
    int16_t mPressSound;
    uint8_t mFlashTimer = 0;
    uint8_t mRepeatActive = 0;
    uint32_t mRepeatCounter = 0;
    uint32_t mRepeatsAtStage = 0;
    uint32_t mRepeatStage = 0;
};

}  // namespace Gui
