/*
 * Keeps a window's place relative to its parent chain, positions its one text sprite and hands
 * events to the installed callbacks. Screen coordinates come from GetAbsolutePosition, and
 * GetAnchorPoint combines them with the window and sprite sizes to say where the text belongs.
 * SetText replaces the sprite; SetPosition, RePlaceSprite and SetTextOffset then move the existing
 * one. Events end in CallBracketed or CallUnbracketed, which differ only in the overlay reaping
 * around the handler.
 */
#include "gui/window/Wnd.h"

#include "engine/renderer/Fonts.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextBlock.h"
#include "engine/renderer/TextTable.h"
#include "gui/window/GuiMemory.h"
#include "script/runtime/OverlayManager.h"

namespace Gui {

namespace {

// Text sprites are always drawn, paused or not: a paused game's menus are
// windows too.
constexpr int32_t kTextDrawType = 3;
// Every line of the text.
constexpr uint64_t kAllLines = uint64_t{0xFFFF} << 48;

// Coordinates wrap rather than saturate: 32767 + 1 gives -32768.
int16_t Wrap16(int32_t value) { return static_cast<int16_t>(value); }

// The line alignment inside the text block that an anchor type gives:
// 0 left, 1 centred, 2 right.
uint32_t AlignmentFor(uint32_t anchorType) {
    switch (anchorType) {
        case 0:
            return 0;
        case 2:
            return 2;
        default:
            return 1;
    }
}

}  // namespace

cWnd::cWnd(uint8_t id, cWnd* parent, int32_t x, int32_t y, int32_t w, int32_t h, bool keepTextShadow)
    : mKeepTextShadow(keepTextShadow ? 1 : 0), mParent(parent), mId(id), mX(x), mY(y), mW(w), mH(h) {}

cWnd::~cWnd() { DestroyText(); }

void* cWnd::operator new(std::size_t size) noexcept { return AllocGuiMemory(static_cast<uint32_t>(size)); }

void cWnd::operator delete(void* block) noexcept { FreeGuiMemory(block); }

// Walks from this window up to the root, cutting each position and each partial sum to 16 bits. A
// child at x 10 in a root window at x 300 gives 310.
sWndPoint cWnd::GetAbsolutePosition() const {
    int16_t x = 0;
    int16_t y = 0;
    for (const cWnd* wnd = this; wnd != nullptr; wnd = wnd->mParent) {
        x = Wrap16(x + Wrap16(wnd->mX));
        y = Wrap16(y + Wrap16(wnd->mY));
    }
    return {x, y};
}

sWndRect cWnd::GetAbsoluteRect() const {
    const sWndPoint at = GetAbsolutePosition();
    return {at.x, at.y, mW, mH};
}

sWndPoint cWnd::ScreenToLocal(sWndPoint screen) const {
    const sWndPoint at = GetAbsolutePosition();
    return {Wrap16(screen.x - at.x), Wrap16(screen.y - at.y)};
}

sWndPoint cWnd::GetAnchorPoint(uint32_t anchorType) const {
    const sWndPoint at = GetAbsolutePosition();
    const int32_t textW = mTextSprite != nullptr ? mTextSprite->GetWidth() : 0;
    const int32_t textH = mTextSprite != nullptr ? mTextSprite->height : 0;
    // The two halves are truncated separately, before the subtraction. In a 400 by 24 window at
    // (40, 64), a 100 by 16 text gets centreX 40 + 200 - 50 = 190 and middleY 64 + 12 - 8 = 68.
    const int32_t middleY = at.y + mH / 2 - textH / 2;
    const int32_t centreX = at.x + mW / 2 - textW / 2;
    switch (anchorType) {
        case 0:
        case 2:
            return {at.x, Wrap16(middleY)};
        case 3:
            return {Wrap16(centreX), at.y};
        case 4:
            return {Wrap16(centreX), Wrap16(at.y + mH - textH)};
        default:
            return {Wrap16(centreX), Wrap16(middleY)};
    }
}

void cWnd::PlaceTextSprite(sWndPoint at) {
    if (mTextSprite != nullptr) mTextSprite->SetPosition(at.x, at.y);
}

void cWnd::PlaceTextAtAnchor() {
    if (mTextSprite == nullptr) return;
    const sWndPoint anchor = GetAnchorPoint(mAnchorType);
    PlaceTextSprite({Wrap16(anchor.x + mTextOffsetX), Wrap16(anchor.y + mTextOffsetY)});
}

void cWnd::SetPosition(int32_t x, int32_t y) {
    if (mTextSprite == nullptr) {
        mX = x;
        mY = y;
        return;
    }
    // The old anchor has to be read before mX and mY change, because GetAnchorPoint works from
    // them. The sprite then moves by the anchor's shift: at x 200, with the anchor going from 190
    // to 210, it lands at 220.
    const sWndPoint before = GetAnchorPoint(mAnchorType);
    const sWndPoint sprite{mTextSprite->x, mTextSprite->y};
    mX = x;
    mY = y;
    const sWndPoint after = GetAnchorPoint(mAnchorType);
    PlaceTextSprite({Wrap16(sprite.x - before.x + after.x), Wrap16(sprite.y - before.y + after.y)});
}

void cWnd::RePlaceSprite() { PlaceTextAtAnchor(); }

void cWnd::SetText(const uint16_t* text, int32_t font, uint32_t anchorType, int32_t maxWidth, int32_t layer,
                   uint8_t paletteRow) {
    DestroyText();
    mText = text;
    const sWndPoint at = GetAbsolutePosition();
    // The top and bottom anchors force centred lines for this one text; the
    // alignment the text layer had pending is theirs again afterwards.
    sTextState& textState = TextState();
    const uint32_t pendingAlignment = textState.pendingAlignment;
    // The layout word only ever asks for centred or right-aligned lines.
    if (AlignmentFor(anchorType) == 0) textState.pendingAlignment = kTextAlignLeft;
    // The window's corner is only a starting place: the anchor depends on the sprite's width and
    // height, which can be read only once it exists. The alignment sits in the low bits of the
    // layout word, below the line mask.
    mTextSprite = SpriteManager().CreateTextSprite(text, font, at.x, at.y, kTextDrawType, kSpriteStyleNormal,
                                                   maxWidth, kAllLines | AlignmentFor(anchorType), nullptr,
                                                   nullptr, 0);
    if (anchorType == 3 || anchorType == 4) textState.pendingAlignment = pendingAlignment;
    // Stored before the null check, so AnchorType() reports the last request even when no sprite
    // was made.
    mAnchorType = anchorType;
    if (mTextSprite == nullptr) return;
    PlaceTextSprite(GetAnchorPoint(anchorType));
    mTextSprite->SetLayer(layer, true);
    mTextSprite->style = paletteRow;
    if (mKeepTextShadow == 0) SpriteManager().DestroyShadows(mTextSprite);
}

void cWnd::SetTextById(uint32_t textId, int32_t font, uint32_t anchorType, int32_t maxWidth, int32_t layer) {
    SetText(cTextTable::GetEntry(GetMainTextTable(), textId), font, anchorType, maxWidth, layer, 0);
}

void cWnd::SetVisible(bool visible) {
    mVisible = visible ? 1 : 0;
    if (mTextSprite != nullptr) mTextSprite->SetVisible(visible);
}

void cWnd::SetEnabled(uint32_t enabled, bool /*restyle*/) { mEnabled = enabled; }

void cWnd::OnDrop(cWnd* other, int32_t value) {
    GuiEvent event(kGuiEventDrop, this);
    // The constructor makes drag the active union member; this assignment switches to drop, the
    // one that goes with code 10.
    event.drop = {other, value};
    CallBracketed(kGuiEventDrop, event);
}

void cWnd::SetCallback(uint32_t index, GuiCallback callback) {
    // The index is unsigned, so a negative number converted to it is out of range too. Storing
    // null removes the handler.
    if (index < kGuiCallbackCount) mCallbacks[index] = callback;
}

GuiCallback cWnd::GetCallback(uint32_t index) const {
    return index < kGuiCallbackCount ? mCallbacks[index] : nullptr;
}

bool cWnd::CallBracketed(uint32_t index, GuiEvent& event) const {
    const GuiCallback callback = GetCallback(index);
    if (callback == nullptr) return false;
    // A script overlay that a handler asked to stop is gone as soon as the
    // handler returns.
    GetOverlayManager().ReapStopped();
    // The pointer was copied to a local first, so a handler may replace or clear the window's
    // callbacks during the call. No member of the window is read here after it returns.
    callback(&event);
    GetOverlayManager().ReapStopped();
    return true;
}

bool cWnd::CallUnbracketed(uint32_t index, GuiEvent& event) const {
    const GuiCallback callback = GetCallback(index);
    if (callback == nullptr) return false;
    callback(&event);
    return true;
}

void cWnd::SetTextOffset(int16_t dx, int16_t dy) {
    if (mTextSprite == nullptr) return;
    // The new offset replaces the old one: two calls with (4, 0) leave the text 4 pixels from its
    // anchor, not 8.
    mTextOffsetX = dx;
    mTextOffsetY = dy;
    PlaceTextAtAnchor();
}

void cWnd::SetTextVisible(bool visible) {
    if (mTextSprite != nullptr) mTextSprite->SetVisible(visible);
}

void cWnd::DestroyText() {
    SpriteManager().DestroySprite(mTextSprite, true);
    // A null pointer is how the other methods know there is no text sprite. The text pointer,
    // anchor type and offset keep their values.
    mTextSprite = nullptr;
}

}  // namespace Gui
