/*
 * Runs a button's input, sprites and sounds. A click or press must pass the enabled check;
 * Activate then starts the flash, calls the base handler and plays the sound. A press also arms
 * the auto-repeat, which Update advances after the flash until no held touch is found on the
 * button. The image, icon and overlay belong to the button and share one offset, and PlaceSprites
 * moves them together. A handler may destroy the button, so no member is read once one has run.
 */
#include "gui/window/Button.h"

#include "engine/audio/SoundEffects.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/TouchState.h"
#include "gui/pda/Pda.h"
#include "gui/pda/PdaTheme.h"

namespace Gui {

namespace {

// Button sprites are always drawn.
constexpr int32_t kButtonDrawType = 3;
constexpr int32_t kTextFont = 0;
constexpr int32_t kTextMaxWidth = 1012;
constexpr int32_t kTextLayer = 2;
constexpr int32_t kSoundVolume = 127;
// The app whose screen shows buttons without their icons.
constexpr int32_t kIconlessAppId = 43;

constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
// Red, green and blue 120, opaque; bytes R, G, B, A from the lowest.
constexpr uint32_t kOpaqueGrey = 0xFF787878u;

// The first repeat comes this many frames after the press; each stage halves
// the period (20, 10, 5, 2), four repeats a stage, the last stage for good.
constexpr uint32_t kRepeatPeriod = 20;
constexpr uint32_t kRepeatsPerStage = 4;
// The cap also keeps the period above zero: 20 >> 3 is 2, while a stage of 5 would give 0 and a
// division by zero in UpdateRepeat.
constexpr uint32_t kLastRepeatStage = 3;

// The colour of a running flash: the theme's button colour, or without a
// theme grey while the message box shows and white otherwise.
uint32_t FlashColour() {
    if (const cPdaTheme* theme = Pda().Theme()) return theme->ColourB();
    return Pda().IsMessageBoxShown() ? kOpaqueGrey : kOpaqueWhite;
}

bool ShowsTextBlock(const cSprite& sprite) {
    return sprite.sourceKind == kSpriteSourceTextBlock || sprite.sourceKind == kSpriteSourcePrintedText;
}

cSprite* MakeSprite(const sSpriteFrame* image, sWndPoint at, uint8_t paletteRow, cSprite* reference) {
    return SpriteManager().CreateSprite(image, nullptr, nullptr, nullptr, at.x, at.y, kButtonDrawType, paletteRow,
                                        reference, nullptr);
}

bool ParentKeepsShadow(const cWnd* parent) { return parent == nullptr || parent->KeepsTextShadow(); }

}  // namespace

cButton::cButton(uint8_t id, cWnd* parent, const sWndRect& rect, int16_t clickSound, int16_t pressSound)
    : cWnd(id, parent, rect.x, rect.y, rect.w, rect.h, ParentKeepsShadow(parent)),
      mClickSound(clickSound),
      mPressSound(pressSound) {}

cButton::cButton(uint8_t id, cWnd* parent, int32_t x, int32_t y, const uint16_t* text, const sSpriteFrame* image,
                 GuiCallback clickCallback, int16_t clickSound, int16_t pressSound, uint32_t textAnchor)
    : cWnd(id, parent, 0, 0, 0, 0, ParentKeepsShadow(parent)), mClickSound(clickSound), mPressSound(pressSound) {
    if (image != nullptr) {
        mImageSprite = MakeSprite(image, GetAbsolutePosition(), kImagePaletteRow, nullptr);
        if (mImageSprite != nullptr) SetSize(mImageSprite->GetWidth(), mImageSprite->height);
    }
    // Comes after the image sprite is made, so that PlaceSprites moves it along: it was created
    // for a window still at (0, 0).
    cButton::SetPosition(x, y);
    if (text != nullptr) SetText(text, kTextFont, textAnchor, kTextMaxWidth, kTextLayer, 0);
    if (clickCallback != nullptr) SetCallback(kGuiEventClick, clickCallback);
}

cButton::~cButton() {
    // The null check is needed because ShowsTextBlock reads the sprite.
    if (mImageSprite != nullptr) SpriteManager().DestroySprite(mImageSprite, ShowsTextBlock(*mImageSprite));
    SpriteManager().DestroySprite(mIconSprite, false);
    SpriteManager().DestroySprite(mOverlaySprite, false);
}

void cButton::PlaceSprites() {
    const sWndPoint at = GetAbsolutePosition();
    const int32_t x = at.x + mSpriteOffsetX;
    const int32_t y = at.y + mSpriteOffsetY;
    for (cSprite* sprite : {mImageSprite, mIconSprite, mOverlaySprite}) {
        if (sprite != nullptr) sprite->SetPosition(x, y);
    }
}

void cButton::SetPosition(int32_t x, int32_t y) {
    cWnd::SetPosition(x, y);
    PlaceSprites();
}

void cButton::RePlaceSprite() {
    cWnd::RePlaceSprite();
    PlaceSprites();
}

void cButton::SetAlpha(float alpha) {
    for (cSprite* sprite : {mImageSprite, mIconSprite, mOverlaySprite, TextSprite()}) {
        if (sprite != nullptr) sprite->SetAlpha(alpha);
    }
}

void cButton::SetVisible(bool visible) {
    cWnd::SetVisible(visible);
    if (mImageSprite != nullptr) mImageSprite->SetVisible(visible);
    if (mIconSprite != nullptr) mIconSprite->SetVisible(visible);
    // The overlay's own flag is tested first, so an overlay hidden together with the button stays
    // hidden when the button is shown again.
    if (mOverlaySprite != nullptr && mOverlaySprite->visible != 0) mOverlaySprite->SetVisible(visible);
}

void cButton::SetEnabled(uint32_t enabled, bool restyle) {
    mEnabled = enabled;
    // The enabled word is stored even when the sprites keep their look.
    if (!restyle || mRestyleOnEnable == 0) return;
    if (mImageSprite != nullptr && mFlashTimer == 0) mImageSprite->style = kImagePaletteRow;
    if (mIconSprite != nullptr) {
        // The values 0 and 2 both give the disabled row 5; any other value gives row 1.
        mIconSprite->style = (enabled == 0 || enabled == 2) ? kDisabledIconPaletteRow : kIconPaletteRow;
    }
}

void cButton::Activate(uint32_t callbackIndex, int16_t sound, GuiEvent& event) {
    // This flash needs a handler for the event and does not restart a running one. StartFlash asks
    // for no handler and begins the count anew.
    if (mFlashTimer == 0 && GetCallback(callbackIndex) != nullptr && mFlashOnPress == 1) mFlashTimer = kFlashFrames;
    // The handler may destroy this button: what comes after it is read now.
    const bool playSound = sound != kNoSound && mSoundsOn != 0;
    if (callbackIndex == kGuiEventClick) {
        cWnd::OnClick(event);
    } else {
        cWnd::OnPress(event);
    }
    if (playSound) PlaySoundEffect(sound, kSoundVolume);
}

void cButton::OnClick(GuiEvent& event) {
    if (mEnabled != 1) return;
    Activate(kGuiEventClick, mClickSound, event);
}

void cButton::OnPress(GuiEvent& event) {
    if (mEnabled != 1) return;
    // Set before the handler runs, which may destroy the button.
    mRepeatActive = 1;
    Activate(kGuiEventPress, mPressSound, event);
}

void cButton::OnRelease(GuiEvent& event) {
    if (mEnabled != 1) return;
    // The auto-repeat is not stopped here: UpdateRepeat ends it at the next update that finds no
    // held touch on the button.
    cWnd::OnRelease(event);
}

void cButton::Update() {
    UpdateFlash();
    if (Pda().GetCurrentAppId() == kIconlessAppId && mIconSprite != nullptr) mIconSprite->SetAlpha(0.0f);
    // Must stay last, since the repeat handler may destroy the button.
    if (mRepeatActive != 0) UpdateRepeat();
}

void cButton::UpdateFlash() {
    if (mFlashTimer == 0) return;
    --mFlashTimer;
    // The icon flashes only when there is no image.
    cSprite* sprite = mImageSprite != nullptr ? mImageSprite : mIconSprite;
    if (sprite == nullptr) return;
    // From a timer of 20, the first 19 updates apply the flash colour and the 20th, which brings
    // the timer to 0, restores white. The colour is looked up each time, so a change of theme
    // shows in the middle of a flash.
    sprite->colour = mFlashTimer != 0 ? FlashColour() : kOpaqueWhite;
}

void cButton::StopRepeat() {
    mRepeatActive = 0;
    mRepeatCounter = 0;
    mRepeatsAtStage = 0;
    mRepeatStage = 0;
}

void cButton::UpdateRepeat() {
    // The finger must be on the button now: sliding off stops the repeat at
    // once, even though the touch began on the button. Tag 0 marks nothing,
    // and a touch a control claimed does not count.
    const sWndRect rect = GetAbsoluteRect();
    const sTouchSlot* touch = TouchState().ClaimHeldTouchIn(rect.x, rect.y, rect.w, rect.h, 0, 0);
    if (touch == nullptr) {
        StopRepeat();
        return;
    }
    ++mRepeatCounter;
    const uint32_t period = kRepeatPeriod >> mRepeatStage;
    if (mRepeatCounter % period != 0) return;
    // While the touch is held, repeats come at updates 20, 40, 60 and 80, then 90 to 120 in tens,
    // then 125 to 140 in fives, then every second update. At the last stage the count is no longer
    // reset and has no further effect.
    if (++mRepeatsAtStage == kRepeatsPerStage && mRepeatStage < kLastRepeatStage) {
        mRepeatsAtStage = 0;
        ++mRepeatStage;
    }
    mRepeatCounter = 0;
    // The event carries the point where the touch began, not where the finger is now.
    const sWndPoint local = ScreenToLocal({touch->startX, touch->startY});
    GuiEvent event(kGuiEventRepeat, this);
    event.touch = {local.x, local.y, 0, 0};
    OnRepeat(event);
}

void cButton::SetImage(cSprite* sprite, bool resize) {
    // The old image goes first, so the sprite passed in must not be the one already held. Null
    // leaves the button without an image and its size as it was.
    SpriteManager().DestroySprite(mImageSprite, false);
    mImageSprite = sprite;
    if (sprite == nullptr) return;
    sprite->style = kImagePaletteRow;
    PlaceSprites();
    if (resize) SetSize(sprite->GetWidth(), sprite->height);
}

void cButton::ReplaceAccessory(cSprite*& holder, const sSpriteFrame* image, int16_t dx, int16_t dy, bool resize) {
    SpriteManager().DestroySprite(holder, false);
    // Cleared before the early return, so that the holder does not keep a pointer to the destroyed
    // sprite when no new image is given.
    holder = nullptr;
    if (image == nullptr) return;
    holder = MakeSprite(image, GetAbsolutePosition(), kSpriteStyleNormal, mImageSprite);
    if (holder == nullptr) return;
    if (mImageSprite != nullptr) holder->SetLayer(mImageSprite->layer, true);
    // The offset is shared, so the image and the other accessory move too, and the latest SetIcon
    // or SetOverlay with an image decides it. A null image returns above and leaves offset and
    // size alone.
    SetSpriteOffset(dx, dy);
    if (resize) SetSize(holder->GetWidth(), holder->height);
}

void cButton::SetIcon(const sSpriteFrame* image, int16_t dx, int16_t dy, bool resize, uint8_t paletteRow) {
    ReplaceAccessory(mIconSprite, image, dx, dy, resize);
    if (mIconSprite != nullptr) mIconSprite->style = paletteRow;
}

void cButton::SetOverlay(const sSpriteFrame* image, int16_t dx, int16_t dy, bool resize) {
    ReplaceAccessory(mOverlaySprite, image, dx, dy, resize);
    if (mOverlaySprite == nullptr) return;
    mOverlaySprite->SetVisible(false);
    mOverlaySprite->SetDrawWhenPaused(true);
}

void cButton::SetSpriteOffset(int16_t dx, int16_t dy) {
    mSpriteOffsetX = dx;
    mSpriteOffsetY = dy;
    PlaceSprites();
}

// The overlay is left out and keeps its place while the image and icon shift.
void cButton::SetSpriteShift(int32_t dx, int32_t dy) {
    if (mImageSprite != nullptr) mImageSprite->SetOffset(dx, dy);
    if (mIconSprite != nullptr) mIconSprite->SetOffset(dx, dy);
}

void cButton::StartFlash() {
    if (mFlashOnPress == 1) mFlashTimer = kFlashFrames;
}

}  // namespace Gui
