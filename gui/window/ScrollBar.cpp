/*
 * Draws a scroll bar from separate sprites and turns a finger's drag into a fraction of the track.
 * SetTrack and the window moves lay the sprites out in screen coordinates, while SetThumb and
 * Update both write the thumb's fraction, from which ThumbScreenY derives its place. mDragging
 * decides which of the two may write: SetThumb does nothing while it is set. Update has to run
 * regularly, since it both catches a new touch on the thumb and notices that the finger was
 * lifted.
 */
#include "gui/window/ScrollBar.h"

#include <algorithm>

#include "engine/renderer/SpriteFrames.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/TouchState.h"

namespace Gui {

namespace {

// Drawn whether or not the game is paused, like every PDA control.
constexpr int32_t kDrawType = 3;

cSprite* MakeSprite(const sSpriteFrame& frame, int32_t layer) {
    cSprite* sprite = SpriteManager().CreateSprite(&frame, nullptr, nullptr, nullptr, 0, 0, kDrawType,
                                                   kSpriteStyleNormal, nullptr, nullptr);
    if (sprite != nullptr) sprite->SetLayer(layer, true);
    return sprite;
}

}  // namespace

cScrollBar::cScrollBar(uint8_t id, cWnd* parent, int32_t x, std::span<const sSpriteFrame> frames, int32_t layer)
    : cWnd(id, parent, x, 0, 0, 0, true) {
    // The lines below index up to kThumbFrame. A bar left without sprites still keeps its
    // fraction, as the placing code passes over null sprites.
    if (frames.size() < static_cast<size_t>(kFrameCount)) return;
    for (cSprite*& piece : mTrack) piece = MakeSprite(frames[kTrackFrame], layer);
    mTopCap = MakeSprite(frames[kTopCapFrame], layer);
    mBottomCap = MakeSprite(frames[kBottomCapFrame], layer);
    mThumb = MakeSprite(frames[kThumbFrame], layer);
    if (mThumb != nullptr) mThumbHeight = mThumb->height;
    if (mTrack[0] != nullptr) SetSize(mTrack[0]->GetWidth(), 0);
    PlaceSprites();
}

cScrollBar::~cScrollBar() {
    for (cSprite* piece : mTrack) SpriteManager().DestroySprite(piece, false);
    SpriteManager().DestroySprite(mTopCap, false);
    SpriteManager().DestroySprite(mBottomCap, false);
    SpriteManager().DestroySprite(mThumb, false);
}

const cSprite* cScrollBar::TrackSprite(int32_t index) const {
    return index >= 0 && index < kTrackSpriteCount ? mTrack[static_cast<size_t>(index)] : nullptr;
}

// Held at 0 when the thumb is longer than the track; FractionAt tests for that before it divides.
int32_t cScrollBar::ThumbTravel() const { return std::max(Height() - mThumbHeight, 0); }

int32_t cScrollBar::ThumbScreenY() const {
    return GetAbsolutePosition().y + ThumbTravel() * mThumbPosition / kFractionOne;
}

// The inverse of ThumbScreenY: in a track of 200 with a thumb of 40 the travel is 160, so a thumb
// 80 below the top gives 80 * 4096 / 160 = 2048.
int32_t cScrollBar::FractionAt(int32_t thumbScreenY) const {
    const int32_t travel = ThumbTravel();
    if (travel == 0) return 0;
    const int32_t along = std::clamp(thumbScreenY - GetAbsolutePosition().y, 0, travel);
    return along * kFractionOne / travel;
}

void cScrollBar::PlaceThumb() {
    if (mThumb != nullptr) mThumb->SetPosition(GetAbsolutePosition().x, ThumbScreenY());
}

void cScrollBar::PlaceSprites() {
    const sWndPoint at = GetAbsolutePosition();
    const int32_t length = Height();
    // The pieces share the track evenly, each stretched to its share so that
    // the track shows no gaps whatever its length.
    const int32_t share = (length + kTrackSpriteCount - 1) / kTrackSpriteCount;
    for (int32_t i = 0; i < kTrackSpriteCount; ++i) {
        cSprite* piece = mTrack[static_cast<size_t>(i)];
        if (piece == nullptr) continue;
        piece->SetPosition(at.x, at.y + length * i / kTrackSpriteCount);
        const int32_t pieceHeight = std::max<int32_t>(piece->height, 1);
        // The share is rounded up so that neighbours touch: a length of 100 gives pieces of 4 at
        // steps of 3 or 4. A scale of 256 is full size, so a frame 8 high gets 128.
        piece->SetScale2(256, std::clamp(share * 256 / pieceHeight, 0, INT16_MAX));
    }
    if (mTopCap != nullptr) mTopCap->SetPosition(at.x, at.y - mTopCap->height);
    if (mBottomCap != nullptr) mBottomCap->SetPosition(at.x, at.y + length);
    PlaceThumb();
}

void cScrollBar::SetTrack(int32_t top, int32_t length) {
    length = std::max(length, 0);
    // The list gives the same track every frame; the sprites stay where they
    // are until it changes (a move of the window places them itself).
    if (top == Y() && length == Height()) return;
    // The base method is called directly, because the bar's own SetPosition would lay the sprites
    // out with the old length.
    cWnd::SetPosition(X(), top);
    SetSize(Width(), length);
    PlaceSprites();
}

void cScrollBar::SetThumb(int32_t offset, int32_t freeSpace) {
    if (mDragging != 0) return;
    // Both are 0 or below: the list scrolls its rows up by the offset.
    mThumbPosition = freeSpace == 0
                         ? 0
                         : static_cast<int32_t>(std::clamp<int64_t>(int64_t{offset} * kFractionOne / freeSpace, 0,
                                                                    kFractionOne));
    PlaceThumb();
}

void cScrollBar::Update() {
    const cTouchState& touch = TouchState();
    if (mDragging != 0) {
        const sTouchSlot& slot = touch.Slot(mDragSlot);
        if (slot.inUse == 0 || slot.isDown == 0) {
            mDragging = 0;
            mDragSlot = -1;
            return;
        }
        // The grab offset keeps the thumb from jumping to the finger: taken 10 below its top, it
        // stands at 120 when the finger is at 130.
        mThumbPosition = FractionAt(slot.latestY - mGrabOffset);
        PlaceThumb();
        return;
    }
    if (!IsVisible() || mThumb == nullptr) return;
    const sWndPoint at = GetAbsolutePosition();
    const sWndRect thumb{at.x, ThumbScreenY(), Width(), mThumbHeight};
    for (int32_t i = 0; i < cTouchState::kSlotCount; ++i) {
        const sTouchSlot& slot = touch.Slot(i);
        // Only a touch that went down since the last look counts, so a finger sliding onto the
        // thumb does not take it.
        if (slot.isDown == 0 || slot.wasDown != 0 || !thumb.Contains(slot.startX, slot.startY)) continue;
        mDragging = 1;
        mDragSlot = static_cast<int8_t>(i);
        mGrabOffset = slot.startY - thumb.y;
        return;
    }
}

// The sprites hold screen positions and do not follow the window by themselves.
void cScrollBar::SetPosition(int32_t x, int32_t y) {
    cWnd::SetPosition(x, y);
    PlaceSprites();
}

void cScrollBar::RePlaceSprite() {
    cWnd::RePlaceSprite();
    PlaceSprites();
}

template <class Each>
void cScrollBar::ForEachSprite(Each each) {
    for (cSprite* piece : mTrack) {
        if (piece != nullptr) each(*piece);
    }
    for (cSprite* sprite : {mTopCap, mBottomCap, mThumb}) {
        if (sprite != nullptr) each(*sprite);
    }
}

void cScrollBar::SetAlpha(float alpha) {
    ForEachSprite([alpha](cSprite& sprite) { sprite.SetAlpha(alpha); });
}

void cScrollBar::SetVisible(bool visible) {
    cWnd::SetVisible(visible);
    ForEachSprite([visible](cSprite& sprite) { sprite.SetVisible(visible); });
    // A hidden bar lets go of its thumb.
    if (!visible) {
        mDragging = 0;
        mDragSlot = -1;
    }
}

}  // namespace Gui
