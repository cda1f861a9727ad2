/*
 * Keeps a vertical list of button rows that scrolls by touch, momentum, scroll bar, pad or on its
 * own. Touch and pad handlers mostly leave a request in shared fields, the wanted movement in
 * mScrollDelta and the selection in mSelected, and Update turns it into movement once a frame: an
 * intro or removal animation runs first if there is one, else scrolling, then the highlight
 * follows. Rows hold positions relative to the list, already shifted by mScrollOffset, which
 * scrolling keeps between the free space (negative when the rows overflow) and 0. Texts exist just
 * for rows near the visible part: showing a row makes its text, hiding it destroys it. Init must
 * succeed before AddItem, since the row array is allocated there.
 */
#include "gui/window/ListBox.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstring>

#include "engine/audio/SoundEffects.h"
#include "engine/core/FrameCounters.h"
#include "engine/renderer/Fonts.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/Pads.h"
#include "gui/controls/TouchState.h"
#include "gui/pda/Pda.h"
#include "gui/pda/PdaApp.h"
#include "gui/pda/PdaHelpManager.h"
#include "gui/pda/TaskBar.h"
#include "gui/window/GuiMemory.h"
#include "gui/window/ScrollBar.h"
#include "gui/window/SpriteWindow.h"
#include "gui/window/WidgetBar.h"

namespace Gui {

namespace {

constexpr int32_t kSpriteDrawAlways = 3;
// Fills bits 48 to 63 of the packed text argument, so a 32-bit alignment can be OR-ed in below
// without touching it.
constexpr uint64_t kAllLines = uint64_t{0xFFFF} << 48;
constexpr int32_t kOnePixel = ScrollMomentum::kOnePixel;
// A flick of about 15 pixels a frame, down or up, is heard.
constexpr int32_t kFlickDown = 61440;
// One past -14 * 4096 = -57344. Drags come in whole pixels, so at 4096 to the pixel 14 pixels
// upwards stay silent and 15 (-61440) are heard, the same limit as downwards.
constexpr int32_t kFlickUp = -57345;
constexpr int32_t kArrowDelayAfterMove = 20;
constexpr int32_t kIntroStep = 16;
// At 16 pixels a frame, each row arrives five frames after the one above it.
constexpr int32_t kIntroRowSpacing = 80;
constexpr int32_t kIntroEnd = -639;
constexpr int32_t kIntroPopLength = 128;
constexpr int32_t kRemovalStart = 3;
constexpr int32_t kRemovalStep = 56;
constexpr int32_t kRemovalEnd = -768;
constexpr int32_t kRemovalRowSpacing = 150;
constexpr int32_t kOffScreen = -1024;
constexpr uint32_t kAnimationInputDelay = 2;
constexpr int32_t kPadNudge = 4;
// The app whose drags never turn into flicks when they leave the list.
constexpr int32_t kWeaponShopAppId = 36;
// Arrows stand at the right of the 1024-wide screen.
constexpr int32_t kArrowX = 504;
constexpr int32_t kUpArrowY = 17;
constexpr int32_t kDownArrowY = 743;
constexpr int32_t kDownArrowYWithoutBar = 756;
constexpr int32_t kArrowLayer = 4;
constexpr int32_t kSeparatorLeft = 20;
constexpr int32_t kSeparatorRight = 460;
constexpr int32_t kFormatColour = 5;
constexpr float kJapaneseRowTextScale = 0.75f;

cSpriteManager& Sprites() { return SpriteManager(); }

cWidgetBar* CurrentWidgetBar() {
    const cPdaApp* app = Pda().GetCurrentApp();
    return app != nullptr ? app->WidgetBar() : nullptr;
}

// Counts 16-bit units up to the terminating zero, which is not included. The text must not be
// null.
uint32_t TextLength(const uint16_t* text) {
    uint32_t length = 0;
    while (text[length] != 0) ++length;
    return length;
}

}  // namespace

// --- rows ---

cListBoxItem::cListBoxItem(uint8_t id, cListBox& list, int32_t y, int32_t width, int32_t height,
                           const uint16_t* text, uint32_t anchor, int32_t font, int32_t textWidth, bool copyText,
                           int16_t clickSound, int16_t pressSound)
    : cButton(id, &list, sWndRect{0, y, width, height}, clickSound, pressSound),
      mList(list),
      mAnchor(anchor),
      mFont(font),
      mTextWidth(textWidth) {
    if (text == nullptr) return;
    if (!copyText) {
        // The row just borrows the string here, so the caller must keep it alive as long as the
        // row: MakeText reads it again each time the row comes back into view.
        mText = text;
        return;
    }
    // One unit more for the terminating zero, which is copied along with the text.
    const uint32_t units = TextLength(text) + 1;
    auto* copy = static_cast<uint16_t*>(AllocGuiMemory(units * sizeof(uint16_t)));
    // Without room for the copy the row shows no text rather than one that
    // may go before it does.
    if (copy == nullptr) return;
    std::memcpy(copy, text, units * sizeof(uint16_t));
    mText = copy;
    mOwnsText = 1;
}

cListBoxItem::~cListBoxItem() {
    // The text sprite goes before the characters it was made from, which are freed last and only
    // if the row made its own copy.
    DestroyText();
    for (int32_t i = 0; i < mExtraCount; ++i) {
        sExtra& extra = mExtras[static_cast<size_t>(i)];
        Sprites().DestroySprite(extra.sprite, extra.isText != 0);
        extra.sprite = nullptr;
    }
    if (mOwnsText != 0) FreeGuiMemory(const_cast<uint16_t*>(mText));
}

// The extra sprites are not child windows, so nothing moves them along with the row by itself.
// Whatever moves the row has to come through here, which is why SetPosition and RePlaceSprite are
// overridden.
void cListBoxItem::PlaceExtras() {
    const sWndPoint at = GetAbsolutePosition();
    for (int32_t i = 0; i < mExtraCount; ++i) {
        const sExtra& extra = mExtras[static_cast<size_t>(i)];
        if (extra.sprite != nullptr) extra.sprite->SetPosition(at.x + extra.dx, at.y + extra.dy);
    }
}

void cListBoxItem::SetPosition(int32_t x, int32_t y) {
    cButton::SetPosition(x, y);
    PlaceExtras();
}

void cListBoxItem::RePlaceSprite() {
    cButton::RePlaceSprite();
    PlaceExtras();
}

void cListBoxItem::SetAlpha(float alpha) {
    cButton::SetAlpha(alpha);
    for (int32_t i = 0; i < mExtraCount; ++i) {
        if (cSprite* sprite = mExtras[static_cast<size_t>(i)].sprite) sprite->SetAlpha(alpha);
    }
}

// Makes the text on demand; a row without a string, or one that has its text already, is left
// alone. The colours are set in the text state shared with other code, so they are saved first and
// put back at the end.
void cListBoxItem::MakeText() {
    if (mText == nullptr || TextSprite() != nullptr) return;
    sTextState& state = TextState();
    const uint8_t top = state.topColour;
    const uint8_t bottom = state.bottomColour;
    // The colour was noted when the row was added. The shared state may hold quite another one by
    // the time the row scrolls into view and its text is made.
    if (mList.mRowTextColourFromStyle != 0) state.topColour = state.bottomColour = mTextColour;
    // Japanese row texts are made smaller on every device.
    const bool japanese = IsJapaneseLanguage();
    // A scale of 0 or less means the row has none of its own and takes the one in force. With an
    // own scale of 0.8, a Japanese text comes out at 0.8 * 0.75 = 0.6.
    if (mRowTextScale > 0.0f) {
        const float old = SetTextScale(japanese ? mRowTextScale * kJapaneseRowTextScale : mRowTextScale);
        SetText(mText, mFont, mAnchor, mTextWidth, mList.mItemLayer, kSpriteStyleNormal);
        SetTextScale(old);
    } else {
        if (japanese) SetTextScale(kJapaneseRowTextScale);
        SetText(mText, mFont, mAnchor, mTextWidth, mList.mItemLayer, kSpriteStyleNormal);
        if (japanese) SetTextScale(1.0f);
    }
    state.topColour = top;
    state.bottomColour = bottom;
    if (cSprite* sprite = TextSprite()) {
        sprite->SetDrawWhenPaused(true);
        // Each newly made text starts without the row's offset, so the remembered one is applied
        // again.
        cWnd::SetTextOffset(static_cast<int16_t>(mTextOffsetX), static_cast<int16_t>(mTextOffsetY));
    }
}

void cListBoxItem::SetVisible(bool visible) {
    if (visible) {
        // The text has to exist before the base class sets the visibility, so that the new sprite
        // gets it too.
        MakeText();
    } else {
        DestroyText();
    }
    cButton::SetVisible(visible);
    for (int32_t i = 0; i < mExtraCount; ++i) {
        if (cSprite* sprite = mExtras[static_cast<size_t>(i)].sprite) sprite->SetVisible(visible);
    }
}

void cListBoxItem::SetTextOffset(int32_t dx, int32_t dy) {
    mTextOffsetX = dx;
    mTextOffsetY = dy;
    cWnd::SetTextOffset(static_cast<int16_t>(dx), static_cast<int16_t>(dy));
}

void cListBoxItem::OnClick(GuiEvent& event) {
    // With this option a row cut off by the top or bottom edge ignores clicks.
    if (mList.mVisibleOnlyClicks != 0 && !mList.IsWhollyInside(*this)) return;
    if (!mList.TakesTouches()) return;
    mList.StopScrolling();
    // The selection callback runs before the row's own click handler, and not at all when the row
    // is already selected. A row that cannot be selected still gets its click below.
    if (mNotSelectable == 0 && mList.GetSelectedItem() != this) mList.SetSelectedItem(this, false);
    cButton::OnClick(event);
}

// b is the row's x during the intro: negative while it is still on its way from the left, 0 when
// it is home. The extra sprites are held a screen width away until then and appear all at once.
void cListBoxItem::SlideInStep(int32_t b) {
    // A start value off the 16-pixel steps jumps b over 0: the row then
    // settles at home all the same instead of staying a few pixels left
    // with its sprites off screen.
    if (b > 0) {
        // Already home with its sprites in place, so later frames of the intro cost this row
        // nothing.
        if (X() == 0 && !HasExtraOffset()) return;
        b = 0;
    }
    cButton::SetPosition(b, Y());
    PlaceExtras();
    for (int32_t i = 0; i < mExtraCount; ++i) {
        sExtra& extra = mExtras[static_cast<size_t>(i)];
        if (extra.sprite == nullptr) continue;
        extra.sprite->SetOffset(b < 0 ? kOffScreen : 0, 0);
    }
}

// Moves just the drawing. The row's own position stays as it was, so content height and
// hit-testing do not change until UpdateRemoval shifts the row for good.
void cListBoxItem::RemovalStep(int32_t dx, int32_t dy) {
    for (cSprite* sprite : {TextSprite(), GetSprite(), GetIconSprite()}) {
        if (sprite != nullptr) sprite->SetOffset(dx, dy);
    }
    for (int32_t i = 0; i < mExtraCount; ++i) {
        if (cSprite* sprite = mExtras[static_cast<size_t>(i)].sprite) sprite->SetOffset(dx, dy);
    }
}

void cListBoxItem::ShiftUp(int32_t step) { SetPosition(X(), Y() - step); }

// The caller must have checked that there is a free slot; AddText and AddSprite both do so before
// they create the sprite.
void cListBoxItem::TakeExtra(cSprite* sprite, int32_t dx, int32_t dy, int32_t scale, bool isText) {
    sExtra& extra = mExtras[mExtraCount++];
    extra.sprite = sprite;
    extra.dx = static_cast<int16_t>(dx);
    extra.dy = static_cast<int16_t>(dy);
    extra.isText = isText ? 1 : 0;
    // The scale comes in with 256 as 1.0 and the sprite takes it with 4096 as 1.0, hence the
    // factor 16.
    sprite->SetScaleClamped(scale * 16);
    // Read back after clamping, so the intro returns the sprite to the scale it really had and not
    // to the one asked for.
    extra.scale = sprite->scaleX;
    sprite->SetDrawWhenPaused(true);
    Sprites().MoveToLayer(*sprite, mList.mItemLayer);
    // Rows outside the visible part may be given sprites too; these must wait hidden until
    // SetVisible shows the row.
    if (!IsVisible()) sprite->SetVisible(false);
}

// x and y are where the caller has the row on screen; the sprite keeps
// (dx, dy) from the row from then on.
cSprite* cListBoxItem::AddText(const uint16_t* text, int32_t font, int32_t x, int32_t y, int32_t dx, int32_t dy,
                               int32_t width, uint32_t alignment, int32_t scale) {
    if (mExtraCount >= kMaxExtraSprites || text == nullptr) return nullptr;
    cSprite* sprite = Sprites().CreateTextSprite(text, font, x + dx, y + dy, kSpriteDrawAlways, kSpriteStyleNormal,
                                                 width, kAllLines | alignment, nullptr, nullptr, 0);
    if (sprite == nullptr) return nullptr;
    if (!KeepsTextShadow()) Sprites().DestroyShadows(sprite);
    TakeExtra(sprite, dx + sprite->offsetX, dy, scale, true);
    return sprite;
}

cSprite* cListBoxItem::AddSprite(const sSpriteFrame* frame, int32_t x, int32_t y, int32_t dx, int32_t dy,
                                 int32_t scale) {
    if (mExtraCount >= kMaxExtraSprites || frame == nullptr) return nullptr;
    cSprite* sprite = Sprites().CreateSprite(frame, nullptr, nullptr, nullptr, x + dx, y + dy, kSpriteDrawAlways,
                                             kSpriteStyleNormal, nullptr, nullptr);
    if (sprite == nullptr) return nullptr;
    TakeExtra(sprite, dx, dy, scale, false);
    return sprite;
}

// The index counts texts and sprites together in the order they were added. Other indexes are
// ignored.
void cListBoxItem::SetSpriteOffset(int32_t index, int32_t x, int32_t y) {
    if (index < 0 || index >= mExtraCount) return;
    sExtra& extra = mExtras[static_cast<size_t>(index)];
    extra.dx = static_cast<int16_t>(x);
    extra.dy = static_cast<int16_t>(y);
    PlaceExtras();
}

cSprite* cListBoxItem::Extra(int32_t index) const {
    return index >= 0 && index < mExtraCount ? mExtras[static_cast<size_t>(index)].sprite : nullptr;
}

bool cListBoxItem::ExtraIsText(int32_t index) const {
    return index >= 0 && index < mExtraCount && mExtras[static_cast<size_t>(index)].isText != 0;
}

int32_t cListBoxItem::ExtraScale(int32_t index) const {
    return index >= 0 && index < mExtraCount ? mExtras[static_cast<size_t>(index)].scale : 0;
}

// Tells SlideInStep whether a row at x = 0 still has sprites held off screen and so has to be
// settled once more.
bool cListBoxItem::HasExtraOffset() const {
    for (int32_t i = 0; i < mExtraCount; ++i) {
        const cSprite* sprite = mExtras[static_cast<size_t>(i)].sprite;
        if (sprite != nullptr && (sprite->offsetX != 0 || sprite->offsetY != 0)) return true;
    }
    return false;
}

int32_t cListBoxItem::TallestExtra() const {
    int32_t tallest = 0;
    for (int32_t i = 0; i < mExtraCount; ++i) {
        if (const cSprite* sprite = mExtras[static_cast<size_t>(i)].sprite) {
            tallest = std::max<int32_t>(tallest, sprite->height);
        }
    }
    return tallest;
}

// --- the list ---

// The flags' bit 0 keeps the rows' text shadows; nothing else reads them.
cListBox::cListBox(uint8_t id, cWnd* parent, int32_t x, int32_t y, int32_t width, int32_t height,
                   int32_t visibleRows, int32_t step, uint8_t itemCapacity, cScrollBar* scrollBar,
                   int32_t scrollBarTop, int32_t scrollBarLength, uint32_t flags)
    // Two entries more than rows: the arrows are children too, and a full
    // list must still have room for them.
    : cContainerWnd(id, parent, x, y, width, height, static_cast<uint8_t>(std::min(itemCapacity + 2, 255)),
                    (flags & 1u) != 0),
      mItemCapacity(itemCapacity),
      mVisibleRows(visibleRows),
      mStep(step),
      mMomentum(2),
      mScrollBar(scrollBar),
      mScrollBarTop(scrollBarTop),
      mScrollBarLength(scrollBarLength) {}

cListBox::~cListBox() {
    // The rows must be deleted while the array that lists them still exists.
    RemoveAllItems(true);
    SetHighlight(false, nullptr, 0, 0);
    FreeGuiMemory(mItems);
    mItems = nullptr;
}

bool cListBox::Init() {
    if (!cContainerWnd::Init()) return false;
    // A second Init keeps the array and the rows in it. With a capacity of 0 there is no array,
    // and AddItem then refuses every row.
    if (mItems == nullptr && mItemCapacity > 0) {
        mItems = static_cast<cListBoxItem**>(AllocGuiMemory(mItemCapacity * sizeof(cListBoxItem*)));
        if (mItems == nullptr) return false;
        std::fill_n(mItems, mItemCapacity, nullptr);
    }
    SetCallback(kGuiEventPadAccept, &cListBox::OnPadAccept);
    SetCallback(kGuiEventPadUp + 3, &cListBox::OnPadRight);
    SetCallback(kGuiEventPadUp, &cListBox::OnPadUp);
    // Holding up or down uses the same handlers as pressing; mPadRepeat is what spaces the steps.
    // Accept and right have no held version, so they do not repeat here.
    SetCallback(kGuiEventPadUpHeld, &cListBox::OnPadUp);
    SetCallback(kGuiEventPadUp + 1, &cListBox::OnPadDown);
    SetCallback(kGuiEventPadUpHeld + 1, &cListBox::OnPadDown);
    return true;
}

cListBox* cListBox::ListOf(GuiEvent* event) {
    return event != nullptr ? dynamic_cast<cListBox*>(event->sender) : nullptr;
}

int32_t cListBox::ContentHeight() const {
    int32_t height = 0;
    for (int32_t i = 0; i < mItemCount; ++i) height += mItems[i]->Height();
    return height;
}

// Negative when the rows are taller than the list, and then it is also the lowest scroll offset:
// 500 pixels of rows in a list of 300 give -200.
int32_t cListBox::GetFreeSpace() const { return Height() - ContentHeight(); }

// Rows that just touch the edges count as inside: in a list 300 high, a row of 60 is inside at y =
// 240 but not at 241.
bool cListBox::IsWhollyInside(const cWnd& row) const { return row.Y() >= 0 && row.Y() + row.Height() <= Height(); }

bool cListBox::TakesTouches() const {
    if (Enabled() == 0) return false;
    const cWidgetBar* bar = CurrentWidgetBar();
    // While the widget bar is past its open state it takes the touches away from lists, except
    // from one that it owns itself.
    if (bar == nullptr || bar->State() <= cWidgetBar::kOpen) return true;
    return bar->OwnsList(*this);
}

// --- rows in and out ---

cListBoxItem* cListBox::AddItem(const uint16_t* text, GuiCallback callback, uint32_t callbackIndex, uint32_t anchor,
                                int32_t font, int32_t textWidth, int32_t height, uint64_t flags) {
    if (mItems == nullptr || mItemCount >= mItemCapacity) return nullptr;
    const int32_t rowHeight = mRowHeightOverride != 0 ? mRowHeightOverride : height;
    // Row positions include the scroll offset, so a row added to a scrolled list must too. Three
    // rows of 44 with an offset of -50 put the fourth at 132 - 50 = 82.
    const int32_t y = ContentHeight() + mScrollOffset;
    // The flags are packed: bits 0 to 7 ask for a copy of the text, 16 to 31 are the click sound,
    // 32 to 47 the press sound, and 48 to 55 (read below) make the row not selectable.
    auto* row = new cListBoxItem(mNextItemId, *this, y, Width(), rowHeight, text, anchor, font, textWidth,
                                 (flags & 0xFFu) != 0, static_cast<int16_t>((flags >> 16) & 0xFFFFu),
                                 static_cast<int16_t>((flags >> 32) & 0xFFFFu));
    if (row == nullptr) return nullptr;
    if (!AddChild(row)) {
        delete row;
        return nullptr;
    }
    row->SetNotSelectable(((flags >> 48) & 0xFFu) != 0);
    // Must come before SetVisible below, which may make the text at once and would use the colour.
    row->SetTextColour(TextState().topColour);
    row->SetCallback(callbackIndex, callback);
    const int32_t index = mItemCount;
    mItems[mItemCount++] = row;
    ++mNextItemId;
    // A hidden list's rows stay hidden (and make no texts) until it shows.
    const bool shown = IsVisible() && index <= mVisibleRows;
    // At first one row more than mVisibleRows is shown, as index 0 counts as well. Later scrolling
    // decides by position instead.
    row->SetVisible(shown);
    row->cButton::SetEnabled(shown ? 1 : 0, false);
    return row;
}

void cListBox::DestroyArrows() {
    RemoveChildById(mUpArrowId);
    RemoveChildById(mDownArrowId);
    mUpArrowId = 0;
    mDownArrowId = 0;
}

void cListBox::RemoveAllItems(bool dropArrows) {
    // Noted now, because the ids are cleared below before the arrows are made again.
    const bool hadArrows = mUpArrowId != 0 || mDownArrowId != 0;
    for (int32_t i = 0; i < mItemCount; ++i) {
        // Detached before it is deleted, so DestroyChildren below does not meet the row a second
        // time. What it still finds are other children, such as the arrows.
        RemoveChild(mItems[i]);
        delete mItems[i];
        mItems[i] = nullptr;
    }
    DestroyChildren();
    mUpArrowId = 0;
    mDownArrowId = 0;
    mItemCount = 0;
    mSelected = nullptr;
    mSelectedIndex = kNoSelection;
    mScrollOffset = 0;
    mScrollDelta = 0;
    mNextItemId = kFirstFreeChildId;
    mAlpha = 1.0f;
    mRemoveIndex = -1;
    // The frames kept by CreateArrows let the arrows come back without the caller giving them
    // again.
    if (!dropArrows && hadArrows) CreateArrows(mUpArrowFrame, mDownArrowFrame);
}

// The row is deleted at once in either case; the animation concerns just the rows below it. When
// another animation is running, or the last row was removed, those rows close up immediately.
void cListBox::RemoveItem(int32_t index, bool animate) {
    if (index < 0 || index >= mItemCount) return;
    cListBoxItem* row = mItems[index];
    // The selection must be let go before the delete, otherwise mSelected would point to a row
    // that is gone.
    if (mSelected == row) {
        mSelected = nullptr;
        mSelectedIndex = kNoSelection;
    } else if (mSelectedIndex != kNoSelection && mSelectedIndex > index) {
        // The selected row keeps its selection under its new index.
        --mSelectedIndex;
    }
    RemoveChild(row);
    delete row;
    for (int32_t i = index; i + 1 < mItemCount; ++i) mItems[i] = mItems[i + 1];
    mItems[--mItemCount] = nullptr;
    if (animate && mAnimState == kIdle && index < mItemCount) {
        mAnimState = kRemoval;
        mAnimValue = kRemovalStart;
        mRemoveIndex = index;
        return;
    }
    // Rows close up by the list's step and not by the height of the removed row, so this fits rows
    // as tall as the step.
    for (int32_t i = index; i < mItemCount; ++i) mItems[i]->ShiftUp(mStep);
    ApplyVisibilityWindow();
}

// --- selection ---

void cListBox::Select(int32_t index, bool silent) {
    // Any index outside the list, such as the -1 that IndexOf gives for null or an unknown row,
    // clears the selection without calling the callback.
    if (index < 0 || index >= mItemCount) {
        mSelected = nullptr;
        mSelectedIndex = kNoSelection;
        return;
    }
    mSelected = mItems[index];
    mSelectedIndex = static_cast<uint8_t>(index);
    // Makes UpdateArrows hide the arrows for a while, just as a scroll does.
    mSelectionChanged = 1;
    if (!silent && mSelectionCallback != nullptr) mSelectionCallback(mSelected, index);
}

void cListBox::SelectIndex(int32_t index) { Select(index, false); }

void cListBox::SetSelectedItem(cListBoxItem* row, bool silent) { Select(IndexOf(row), silent); }

int32_t cListBox::IndexOf(const cListBoxItem* row) const {
    if (row == nullptr) return -1;
    for (int32_t i = 0; i < mItemCount; ++i) {
        if (mItems[i] == row) return i;
    }
    return -1;
}

cListBoxItem* cListBox::GetItem(int32_t index) const {
    return index >= 0 && index < mItemCount ? mItems[index] : nullptr;
}

void cListBox::SetHighlight(bool on, const sSpriteFrame* frame, int32_t layer, uint8_t paletteRow) {
    // The old highlight goes in any case, so calling this with on false or without a frame simply
    // removes it.
    Sprites().DestroySprite(mHighlight, false);
    mHighlight = nullptr;
    if (!on || frame == nullptr) return;
    const sWndPoint at = GetAbsolutePosition();
    mHighlight = Sprites().CreateSprite(frame, nullptr, nullptr, nullptr, at.x, at.y, kSpriteDrawAlways, paletteRow,
                                        nullptr, nullptr);
    if (mHighlight == nullptr) return;
    // Starts hidden, since there may be no selected row to stand on; UpdateHighlight places and
    // shows it.
    mHighlight->SetVisible(false);
    mHighlight->SetDrawWhenPaused(true);
    Sprites().MoveToLayer(*mHighlight, layer);
    mHighlightLayer = static_cast<uint8_t>(layer);
}

void cListBox::CreateArrows(int32_t upFrame, int32_t downFrame) {
    DestroyArrows();
    mUpArrowFrame = upFrame;
    mDownArrowFrame = downFrame;
    const cTaskBar& taskBar = TaskBar();
    const int32_t downY = CurrentWidgetBar() != nullptr ? kDownArrowY : kDownArrowYWithoutBar;
    const struct {
        int32_t frame;
        int32_t y;
        uint8_t* id;
    } arrows[2] = {{upFrame, kUpArrowY, &mUpArrowId}, {downFrame, downY, &mDownArrowId}};
    // The arrows belong at fixed places on the screen but are children of the list, so the list's
    // own position is taken off theirs. An arrow without a frame keeps id 0, which ArrowWindow
    // turns into null.
    for (const auto& arrow : arrows) {
        const sSpriteFrame* frame = taskBar.GetPdaSpriteFrame(arrow.frame);
        if (frame == nullptr) continue;
        *arrow.id = AddSpriteWindow(frame, kArrowX - X(), arrow.y - Y(), kSpriteDrawAlways, 0, 0, 0);
        cSpriteWindow* window = ArrowWindow(*arrow.id);
        if (window == nullptr) continue;
        if (cSprite* sprite = window->GetSprite()) Sprites().MoveToLayer(*sprite, kArrowLayer);
        window->SetVisible(false);
    }
}

cSpriteWindow* cListBox::ArrowWindow(uint8_t id) const {
    return id != 0 ? dynamic_cast<cSpriteWindow*>(GetChildById(id)) : nullptr;
}

void cListBox::SetSwipeHandler(cWnd* window, GuiCallback function) {
    if (window != nullptr) window->SetCallback(kGuiEventSwipeRight, function);
}

void cListBox::SetScrollBar(cScrollBar* bar, int32_t top, int32_t length) {
    mScrollBar = bar;
    mScrollBarTop = top;
    mScrollBarLength = length;
}

// Nothing moves until the next Update. The first row gets home when the value has come down to 0,
// so a start of 640 takes 40 frames at 16 pixels each.
void cListBox::StartIntro(int32_t startValue) {
    mAnimState = kIntro;
    mAnimValue = startValue;
}

// --- touch ---

void cListBox::StopAutoScroll() {
    mAutoScrolling = 0;
    mIdleFrames = 0;
    // Lists with this option scroll by themselves only until the user first interferes.
    if (mUserEndsAutoScroll != 0) mAutoScrollEnabled = 0;
}

void cListBox::OnTouchBegin(GuiEvent& event) {
    if (!TakesTouches()) return;
    mMomentum.Stop();
    // The event gives the point relative to the list, while OnDrag compares with screen positions,
    // so the list's position is added.
    mLastTouchY = event.begin.y + GetAbsolutePosition().y;
    mLastMomentum = 0;
    StopAutoScroll();
    mTouchPending = 1;
    cContainerWnd::OnTouchBegin(event);
}

void cListBox::OnDrag(GuiEvent& event) {
    if (!TakesTouches()) return;
    // Set rather than added to: UpdateScroll moves mLastTouchY to the finger each frame, so
    // several drag events within one frame still give that frame's whole movement and count
    // nothing twice.
    mScrollDelta = event.drag.currentY - mLastTouchY;
    mDragVectorX = 0;
    mDragVectorY = mScrollDelta * kOnePixel;
    StopAutoScroll();
    cContainerWnd::OnDrag(event);
}

void cListBox::OnDragEnd(GuiEvent& event) {
    if (!TakesTouches()) return;
    const int32_t along = mDragVectorY;
    // The last drag movement becomes the starting speed. mScrollDelta is cleared below, so the
    // next frame moves by the momentum alone.
    mMomentum.SetVelocity(mDragVectorX, mDragVectorY);
    if ((along >= kFlickDown || along <= kFlickUp) && !Fits()) PlaySoundEffect(kFlickSound, kFlickSoundVolume);
    mDragVectorX = mDragVectorY = 0;
    mScrollDelta = 0;
    StopAutoScroll();
    cContainerWnd::OnDragEnd(event);
}

// The three belong together. UpdateScroll adds the change in momentum since the last frame, so
// stopping it without clearing mLastMomentum would push the list backwards by the old speed.
void cListBox::StopScrolling() {
    mMomentum.Stop();
    mScrollDelta = 0;
    mLastMomentum = 0;
}

// --- the frame ---

void cListBox::Update() {
    cContainerWnd::Update();
    if (mPadRepeat > 0) --mPadRepeat;
    // With a controller there should be a row to act on, so the first one is selected. Setting the
    // repeat delay keeps a press in the same moment from stepping on to the second.
    if (cMainPad::IsControllerInUse() && mSelected == nullptr && mItemCount > 0 && mItems[0]->IsSelectable()) {
        Select(0, false);
        if (mItems[0]->Y() < 0) PadScroll(mStep);
        mPadRepeat = kPadRepeatFrames;
    }
    if (mAnimState == kIntro) {
        UpdateIntro();
    } else if (mAnimState == kRemoval) {
        // A list whose rows fit again after some were removed may still be shifted up; it stays
        // scrollable so that it can get back to 0.
        UpdateRemoval();
    } else if (Enabled() != 0 && (!Fits() || mScrollOffset < 0)) {
        UpdateScroll();
    } else {
        UpdateArrows();
    }
    // After the movement, so the highlight stands where the selected row is now and not where it
    // was a frame ago.
    UpdateHighlight();
    if (mDimUnselected != 0) {
        for (int32_t i = 0; i < mItemCount; ++i) mItems[i]->SetAlpha(mItems[i] == mSelected ? mAlpha : mAlpha / 2);
    }
}

// The mark keeps UpdateScroll from taking this for a drag that left the list, and limits the
// movement to one frame.
void cListBox::PadScroll(int32_t delta) {
    mPadScrolled = 1;
    mScrollDelta = delta;
}

void cListBox::UpdateScrollBar() {
    if (mScrollBar == nullptr) return;
    if (Fits()) {
        mScrollBar->SetVisible(false);
        if (mScrollBarDragged != 0) mScrollDelta = 0;
        mScrollBarDragged = 0;
        return;
    }
    mScrollBar->SetVisible(true);
    mScrollBar->SetTrack(mScrollBarTop, mScrollBarLength);
    mScrollBar->Update();
    if (mScrollBar->IsDragging()) {
        // The thumb runs from 0 to 4096 over the whole scroll range: at 2048 with a free space of
        // -300 the list should stand at -150. The product is worked in 64 bits so it cannot
        // overflow.
        const int64_t target = (int64_t{mScrollBar->GetThumbPosition()} * GetFreeSpace()) >> 12;
        mScrollDelta = static_cast<int32_t>(target) - mScrollOffset;
        mMomentum.Stop();
        mLastMomentum = 0;
        mTouchPending = 1;
        mScrollBarDragged = 1;
        return;
    }
    // The delta lasts from frame to frame, so the last thumb movement has to be cleared or the
    // list would go on by itself after the release.
    if (mScrollBarDragged != 0) mScrollDelta = 0;
    mScrollBarDragged = 0;
}

void cListBox::UpdateScroll() {
    mMomentum.Update(FrameCounter());
    const int32_t m = mMomentum.VelocityY() >> 12;
    UpdateScrollBar();
    const int32_t freeSpace = GetFreeSpace();
    if (mAutoScrolling != 0) {
        if (mScrollBarDragged != 0 || cPdaHelpManager::IsHelpOpen()) {
            StopAutoScroll();
        } else {
            // Automatic scrolling moves one pixel once in this many frames: an mAutoPeriod of 2
            // gives a step every third frame. The + 1 makes a period of 0 mean every frame instead
            // of dividing by zero.
            const int32_t period = mBounceMode != 0 ? kBouncePeriod : mAutoPeriod + 1;
            if (mBounceMode != 0) {
                // In bounce mode the list turns round at each end: at 0 it goes on upwards, at the
                // free space back down.
                if (mScrollOffset >= 0) mAutoDirection = -1;
                if (mScrollOffset <= freeSpace) mAutoDirection = 1;
            }
            mScrollDelta = (mIdleFrames % period) == 0 ? mAutoDirection : 0;
            ++mIdleFrames;
        }
    } else {
        // Adding the change keeps the lasting delta equal to the momentum: speeds of 10, 8 and 5
        // give 0 + 10, 10 - 2 and 8 - 3. During a drag the momentum is stopped, so this adds
        // nothing.
        mScrollDelta += m - mLastMomentum;
        if (mAutoScrollEnabled != 0 && !cPdaHelpManager::IsHelpOpen()) {
            if (mScrollBarDragged != 0) {
                mIdleFrames = 0;
                if (mUserEndsAutoScroll != 0) mAutoScrollEnabled = 0;
            } else if (++mIdleFrames > kIdleFramesBeforeAutoScroll) {
                mAutoScrolling = 1;
                mIdleFrames = 0;
                mSelected = nullptr;
                mSelectedIndex = kNoSelection;
            }
        }
    }
    mLastMomentum = m;

    const cTouchState& touch = TouchState();
    // Only a drag that is still under way leaves the list: a finger that was
    // lifted outside it must not cut the momentum it gave.
    if (mScrollDelta != 0 && mPadScrolled == 0 && mAutoScrollEnabled == 0 && mScrollBarDragged == 0 &&
        touch.DownCount() != 0 && !ContainsScreenPoint(touch.DragX(), touch.DragY()) &&
        Pda().GetCurrentAppId() != kWeaponShopAppId) {
        // The drag is treated as if the finger had been lifted at the edge: its last movement
        // turns into momentum, which takes over from the next frame.
        mMomentum.SetVelocity(mDragVectorX, mDragVectorY);
        mScrollDelta = 0;
    }

    UpdateArrows();

    int32_t delta = mScrollDelta;
    if (delta != 0) {
        if (!cMainPad::IsControllerInUse()) {
            // Scrolling by touch drops the selection, since the row may leave the screen. With a
            // controller it stays, because the pad steps on from it.
            mSelected = nullptr;
            mSelectedIndex = kNoSelection;
        }
        const int32_t low = std::min(freeSpace, 0);
        if (mScrollOffset + delta > 0 || mScrollOffset + delta < low) {
            // Cuts the movement to what is left before the end. At an offset of -10 a delta of 25
            // would reach 15, so it becomes 10 and the list stops at 0.
            delta = std::clamp(mScrollOffset + delta, low, 0) - mScrollOffset;
            mScrollDelta = delta;
            mMomentum.Stop();
            mLastMomentum = 0;
        }
    }
    // Called even without movement, because it also shows and hides rows whose place has changed
    // by other means.
    MoveItems(delta);
    mScrollOffset += delta;
    // While the thumb is being dragged it leads and the list follows, so it must not be set back
    // from here.
    if (mScrollBar != nullptr && mScrollBarDragged == 0) mScrollBar->SetThumb(mScrollOffset, freeSpace);
    mLastTouchY = touch.DragY();
    if (mPadScrolled != 0) {
        mScrollDelta = 0;
        mPadScrolled = 0;
    }
    if (touch.IsDownOnFirstTap()) {
        mMomentum.Stop();
        mScrollDelta = 0;
        mLastMomentum = 0;
    }
}

// A row with an extra sprite taller than a step keeps it on screen from
// further away.
int32_t cListBox::VisibilityMargin(const cListBoxItem& row) const {
    return row.TallestExtra() > mStep ? 5 * mStep : 2 * mStep;
}

void cListBox::MoveItems(int32_t delta) {
    // A hidden list shows none of its rows wherever they are.
    const bool listShown = IsVisible();
    for (int32_t i = 0; i < mItemCount; ++i) {
        cListBoxItem* row = mItems[i];
        const int32_t margin = VisibilityMargin(*row);
        const int32_t y = row->Y() + delta;
        const bool inside = listShown && y >= -margin && y <= Height() + margin;
        // Showing and hiding make and destroy texts, so they happen just when a row crosses the
        // limit. Hidden rows are disabled as well and take no touches.
        if (inside != row->IsVisible()) {
            row->SetVisible(inside);
            row->cButton::SetEnabled(inside ? 1 : 0, false);
        }
        if (delta != 0) row->SetPosition(row->X(), y);
    }
}

void cListBox::ApplyVisibilityWindow() { MoveItems(0); }

// mScrollOffset does not follow this shift, so the scroll limits go on counting from the unshifted
// rows, and no row is shown or hidden here.
void cListBox::SetItemsOffset(int32_t x, int32_t y) {
    for (int32_t i = 0; i < mItemCount; ++i) mItems[i]->SetPosition(mItems[i]->X() + x, mItems[i]->Y() + y);
}

void cListBox::HideArrows() {
    for (uint8_t id : {mUpArrowId, mDownArrowId}) {
        if (cSpriteWindow* arrow = ArrowWindow(id)) arrow->SetVisible(false);
    }
}

void cListBox::UpdateArrows() {
    // At any alpha but exactly 1 the arrows are left as they are, which SetAlpha made hidden.
    if (Enabled() == 0 || mAlpha != 1.0f) return;
    cSpriteWindow* up = ArrowWindow(mUpArrowId);
    cSpriteWindow* down = ArrowWindow(mDownArrowId);
    if (Fits()) {
        HideArrows();
        return;
    }
    if (mScrollDelta != 0 || mSelectionChanged != 0) {
        HideArrows();
        mArrowDelay = kArrowDelayAfterMove;
        mSelectionChanged = 0;
        return;
    }
    // The arrows return on the twentieth still frame, when the counter reaches 0; from then on
    // they are brought up to date every frame.
    if (mArrowDelay > 0 && --mArrowDelay > 0) return;
    const auto show = [](cSpriteWindow* arrow, bool on) {
        if (arrow == nullptr) return;
        arrow->SetVisible(on);
        if (cSprite* sprite = arrow->GetSprite(); sprite != nullptr && on) sprite->pulsing = 1;
    };
    show(up, mScrollOffset != 0);
    // With a free space of -300, an offset of -299 still has a pixel below and shows the arrow; at
    // -300 the end is reached.
    show(down, GetFreeSpace() < mScrollOffset);
}

void cListBox::UpdateHighlight() {
    if (mHighlight == nullptr) return;
    if (mHighlightOn == 0 || mSelected == nullptr || Enabled() == 0 || !IsVisible()) {
        mHighlight->SetVisible(false);
        return;
    }
    const sWndPoint list = GetAbsolutePosition();
    const sWndPoint row = mSelected->GetAbsolutePosition();
    const int32_t height = mSelected->Height();
    // Raised by a twentieth of the row's height: 3 pixels for a row of 60.
    mHighlight->SetPosition(list.x, row.y - static_cast<int32_t>(0.05f * static_cast<float>(height)));
    if (mStretchHighlight != 0) {
        // At least 1, so a sprite without width does not divide by zero. A frame 240 wide is
        // stretched to 480 with 2.0, which is 8192; a row of 88 gives 88 / 44 + 0.1 = 2.1, or
        // 8601.
        const int32_t width = std::max(mHighlight->GetWidth(), 1);
        const float sx = 480.0f / static_cast<float>(width);
        const float sy = static_cast<float>(height) / 44.0f + 0.1f;
        mHighlight->SetScaleXY(static_cast<int32_t>(sx * 4096.0f), static_cast<int32_t>(sy * 4096.0f));
    }
    if (mHighlight->layer != mHighlightLayer) Sprites().MoveToLayer(*mHighlight, mHighlightLayer);
    mHighlight->SetVisible(true);
}

void cListBox::UpdateIntro() {
    // Renewed each frame, this holds input off while the rows move. An open message box must still
    // be answerable, so it is spared.
    if (!Pda().IsMessageBoxShown()) Pda().SetInputDelay(kAnimationInputDelay);
    if (mScrollBar != nullptr && !Fits()) mScrollBar->SetTrack(mScrollBarTop, mScrollBarLength);
    mAnimValue -= kIntroStep;
    int32_t j = 0;
    for (int32_t i = 0; i < mItemCount; ++i) {
        cListBoxItem* row = mItems[i];
        // Disabled rows, such as those outside the visible part, do not raise j, so the rows that
        // do slide in follow each other without a gap.
        if (row->Enabled() == 0) continue;
        const int32_t b = -mAnimValue - kIntroRowSpacing * j;
        row->SlideInStep(b);
        if (b >= 0) {
            // The pop as a row arrives is worked in 4.12, the unit of the
            // clamped scale: it starts an eighth above the row's own scale
            // and gives way to it after 128 pixels. Read in 8.8 it would
            // turn the sprites' scale negative and draw them mirrored.
            for (int32_t e = 0; e < row->ExtraCount(); ++e) {
                cSprite* sprite = row->Extra(e);
                if (sprite == nullptr) continue;
                const int32_t own = row->ExtraScale(e) * 16;
                // For example, b = 0 gives 512 above the own scale and b = 16 gives 256.
                sprite->SetScaleClamped(b < kIntroPopLength ? own + 512 - 16 * b : own);
            }
        }
        ++j;
    }
    if (mAnimValue < kIntroEnd) {
        // Every row back at its own scale.
        for (int32_t i = 0; i < mItemCount; ++i) {
            for (int32_t e = 0; e < mItems[i]->ExtraCount(); ++e) {
                if (cSprite* sprite = mItems[i]->Extra(e)) sprite->SetScaleClamped(mItems[i]->ExtraScale(e) * 16);
            }
        }
        mAnimState = kIdle;
    }
}

void cListBox::UpdateRemoval() {
    if (!Pda().IsMessageBoxShown()) Pda().SetInputDelay(kAnimationInputDelay);
    // One frame after the rows were put in place, the list becomes idle again and may scroll.
    if (mRemovalEnding != 0) {
        mRemovalEnding = 0;
        mAnimState = kIdle;
        return;
    }
    // Cut off at the end value so that the comparison below is met exactly. From 3 in steps of 56
    // the fourteenth would give -781 and pass over -768.
    mAnimValue = std::max(mAnimValue - kRemovalStep, kRemovalEnd);
    // RemoveAllItems sets the index to -1 and may do so in the middle of the animation; the loop
    // must still start at a real row.
    for (int32_t i = std::max(mRemoveIndex, 0); i < mItemCount; ++i) {
        // Each row starts 150 pixels after the one above it. In the first frame the value is -53,
        // so the first row stands at -971 and the next ones still wait at -1024.
        const int32_t dx = std::clamp(-mAnimValue - 1024 - kRemovalRowSpacing * (i - mRemoveIndex), kOffScreen, 0);
        // Drawn a step up already, where they end, while they slide in.
        mItems[i]->RemovalStep(dx, -mStep);
    }
    if (mAnimValue != kRemovalEnd) return;
    for (int32_t i = std::max(mRemoveIndex, 0); i < mItemCount; ++i) {
        // The drawing offset goes in the same frame as the real shift comes, so the rows do not
        // jump vertically.
        mItems[i]->RemovalStep(0, 0);
        mItems[i]->ShiftUp(mStep);
    }
    mRemoveIndex = -1;
    mRemovalEnding = 1;
    ApplyVisibilityWindow();
}

// The amount is added to the present offset and is not a position. It is limited to between the
// free space and 0: with -300 free, -500 becomes -300, and 40 becomes 0. The movement happens at
// once instead of in the next Update.
void cListBox::ScrollTo(int32_t amount) {
    const int32_t delta = std::max(amount, GetFreeSpace());
    PadScroll(delta < 0 ? delta : 0);
    UpdateScroll();
}

// --- pad ---

cListBox* cListBox::PadStepList(GuiEvent* event, int32_t nudge) {
    cListBox* list = ListOf(event);
    if (list == nullptr || list->mPadMoveLocked != 0) return nullptr;
    list->mIdleFrames = 0;
    if (list->mAutoScrolling != 0) {
        // The press stops the automatic scroll and does nothing else.
        list->StopAutoScroll();
        list->mScrollDelta = 0;
        list->mPadRepeat = kPadRepeatFrames;
        list->mTouchPending = 1;
        return nullptr;
    }
    if (list->mPadRepeat != 0) return nullptr;
    // Without a highlight the player could not see a selection move, so the pad scrolls by a few
    // pixels instead.
    if (list->mHighlightOn == 0) {
        list->PadScroll(nudge);
        return nullptr;
    }
    return list;
}

// A selected row that sticks out at both ends fills the list, so after a touch it is no useful
// starting point for a step.
bool cListBox::SelectedSpansBoth() const {
    return mSelected != nullptr && mSelected->Y() < 0 && mSelected->Y() + mSelected->Height() > Height();
}

void cListBox::OnPadUp(GuiEvent* event) {
    cListBox* list = PadStepList(event, kPadNudge);
    if (list == nullptr) return;
    const cListBoxItem* selected = list->mSelected;
    const bool spansBoth = list->SelectedSpansBoth();
    // Normally the selection steps from the selected row. After a touch scroll that left none, the
    // loop below starts again from the topmost row whose upper edge is in view.
    if (cMainPad::IsControllerInUse() || list->mTouchPending == 0 || (selected != nullptr && !spansBoth)) {
        if (list->mSelectedIndex != kNoSelection && list->mSelectedIndex > 0) {
            const int32_t index = list->mSelectedIndex - 1;
            list->Select(index, false);
            list->mPadRepeat = kPadRepeatFrames;
            // One step down brings the upper edge of the new row towards the view; the movement
            // itself is made by UpdateScroll.
            if (list->mItems[index]->Y() < 0) list->PadScroll(list->mStep);
        }
    } else {
        for (int32_t i = 0; i < list->mItemCount; ++i) {
            if (list->mItems[i]->Y() >= 0) {
                list->Select(i, false);
                list->mPadRepeat = kPadRepeatFrames;
                break;
            }
        }
    }
    list->mTouchPending = 0;
}

void cListBox::OnPadDown(GuiEvent* event) {
    cListBox* list = PadStepList(event, -kPadNudge);
    if (list == nullptr) return;
    const cListBoxItem* selected = list->mSelected;
    const bool spansBoth = list->SelectedSpansBoth();
    // The counterpart of the search in OnPadUp: after a touch it picks the lowest row that ends
    // inside the list, starting from the bottom.
    if (list->mTouchPending != 0 && (selected == nullptr || spansBoth)) {
        for (int32_t i = list->mItemCount - 1; i >= 0; --i) {
            if (list->mItems[i]->Y() + list->mItems[i]->Height() <= list->Height()) {
                list->Select(i, false);
                list->mPadRepeat = kPadRepeatFrames;
                list->mTouchPending = 0;
                break;
            }
        }
        return;
    }
    // With nothing selected the step down begins at the first row; at the last row it does
    // nothing.
    const int32_t next = list->mSelectedIndex == kNoSelection ? 0 : list->mSelectedIndex + 1;
    if (next >= list->mItemCount) return;
    list->Select(next, false);
    list->mPadRepeat = kPadRepeatFrames;
    const cListBoxItem* row = list->mItems[next];
    if (row->Y() + row->Height() > list->Height()) list->PadScroll(-list->mStep);
}

void cListBox::OnPadAccept(GuiEvent* event) {
    cListBox* list = ListOf(event);
    if (list == nullptr || list->mPadActionLocked != 0 || list->mSelected == nullptr) return;
    cListBoxItem* row = list->mSelected;
    GuiEvent accept(kGuiEventPadAccept, row);
    // The press handler when the row has one, else its click handler.
    const uint32_t slot = row->GetCallback(kGuiEventPress) != nullptr ? kGuiEventPress : kGuiEventClick;
    // Called directly, not by way of OnClick. Whichever handler it is, it sees kGuiEventPadAccept
    // as the event and the row as its sender.
    if (GuiCallback callback = row->GetCallback(slot)) callback(&accept);
}

void cListBox::OnPadRight(GuiEvent* event) {
    cListBox* list = ListOf(event);
    if (list == nullptr || list->mPadActionLocked != 0 || list->mSelected == nullptr) return;
    cListBoxItem* row = list->mSelected;
    const cTouchState& touch = TouchState();
    // Pad right stands in for a swipe to the right on the selected row, so one handler can serve
    // both. The drag values are simply the present touch state.
    GuiEvent swipe(kGuiEventSwipeRight, row);
    const sTouchVector direction = touch.GetDirection();
    swipe.drag = {touch.DragOriginX(), touch.DragOriginY(), touch.DragX(), touch.DragY(),
                  direction.x,         direction.y,         static_cast<int32_t>(touch.GetMoveLength())};
    row->OnSwipeRight(swipe);
}

// --- looks ---

void cListBox::SetAlpha(float alpha) {
    mAlpha = alpha;
    for (int32_t i = 0; i < mItemCount; ++i) {
        mItems[i]->SetAlpha(mDimUnselected != 0 && mItems[i] != mSelected ? alpha / 2 : alpha);
    }
    if (mHighlight != nullptr) mHighlight->SetAlpha(alpha);
    // UpdateArrows does nothing while the list is partly transparent, so the arrows have to be
    // hidden here.
    HideArrows();
}

void cListBox::ShowItems(bool visible, bool listOnly) {
    // Set first, because MoveItems asks whether the list is visible before it shows a row.
    mVisible = visible ? 1 : 0;
    if (mHighlight != nullptr && !visible) mHighlight->SetVisible(false);
    // Just the list's own flag has changed then; the rows and arrows keep their state.
    if (listOnly) return;
    if (visible) {
        // Only the rows inside the visibility window come back, with their
        // texts.
        ApplyVisibilityWindow();
        UpdateArrows();
        return;
    }
    for (int32_t i = 0; i < mItemCount; ++i) mItems[i]->SetVisible(false);
    HideArrows();
}

void cListBox::SetEnabled(uint32_t enabled, bool restyle) {
    cContainerWnd::SetEnabled(enabled, restyle);
    if (enabled == 0) return;
    // Rows outside the visibility window stay out of hit-testing.
    for (int32_t i = 0; i < mItemCount; ++i) {
        if (!mItems[i]->IsVisible()) mItems[i]->cButton::SetEnabled(0, false);
    }
}

void cListBox::DrawSeparators(uint32_t colour, int32_t extra) {
    const float a = static_cast<float>(colour >> 24) / 255.0f;
    const auto channel = [a, colour](int32_t shift) {
        // The colour channels are multiplied by the alpha. In 0x80008040, where red is the lowest
        // byte, red 64 becomes 32 and green 128 becomes 64; the alpha byte itself goes on
        // unchanged.
        return static_cast<uint8_t>(static_cast<float>((colour >> shift) & 0xFFu) * a);
    };
    const uint8_t r = channel(0);
    const uint8_t g = channel(8);
    const uint8_t b = channel(16);
    const auto alpha = static_cast<uint8_t>(colour >> 24);
    cGlInterface& gl = GetGlInterface();
    for (int32_t i = 0; i < mItemCount; ++i) {
        const sWndRect row = mItems[i]->GetAbsoluteRect();
        // The line begins at the row's lower edge, moved by extra, and is two pixels high.
        const int32_t top = row.y + row.h + extra;
        const auto l = static_cast<int16_t>(kSeparatorLeft);
        const auto rr = static_cast<int16_t>(kSeparatorRight);
        // List positions count from the top of the screen and these vertices from the bottom, so y
        // is turned over here.
        const auto t = static_cast<int16_t>(kSpriteScreenHeight - top);
        const auto bb = static_cast<int16_t>(kSpriteScreenHeight - (top + 2));
        const cGlVtx2dPC quad[4] = {{l, t, r, g, b, alpha}, {rr, t, r, g, b, alpha}, {l, bb, r, g, b, alpha},
                                    {rr, bb, r, g, b, alpha}};
        gl.BindTexture(0, true);
        gl.DrawQuadTEMP(quad, kFormatColour, 0);
    }
}

}  // namespace Gui
