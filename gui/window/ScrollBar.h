#pragma once
// The scroll bar that a list box is given: a vertical track of 30 sprites
// between two end caps, and a thumb that shows how far the list has
// scrolled. The list box places the track, feeds the bar its scroll offset
// and, while the player drags the thumb, reads the thumb's position back
// to scroll its rows.
//
// The thumb's position is a 4.12 fraction of the track: 0 at the top, 4096
// at the bottom.

#include <array>
#include <cstdint>
#include <span>

#include "gui/window/Wnd.h"

struct cSprite;
struct sSpriteFrame;

namespace Gui {

class cScrollBar : public cWnd {
public:
    static constexpr int32_t kTrackSpriteCount = 30;
    static constexpr int32_t kFractionOne = 4096;
    // The frames of the PDA sprite set the bar shows, the four after those
    // of the pull-out tab bar; the list box asks nothing of the bar's look.
    static constexpr int32_t kTrackFrame = 34;
    static constexpr int32_t kTopCapFrame = 35;
    static constexpr int32_t kBottomCapFrame = 36;
    static constexpr int32_t kThumbFrame = 37;
    static constexpr int32_t kFrameCount = kThumbFrame + 1;

    // frames is the PDA sprite set; the bar makes no sprites when it holds
    // fewer than kFrameCount frames. The sprites go to the sprite layer
    // given; the bar is as wide as its track frame and stands at x in its
    // parent until SetTrack places it.
    cScrollBar(uint8_t id, cWnd* parent, int32_t x, std::span<const sSpriteFrame> frames, int32_t layer);
    // Destroys the track, the caps and the thumb.
    ~cScrollBar() override;

    // The drag of the thumb: a touch that goes down on the thumb moves it
    // along the track, wherever the finger goes, until it is lifted.
    void Update() override;
    void SetPosition(int32_t x, int32_t y) override;
    void RePlaceSprite() override;
    void SetAlpha(float alpha) override;
    void SetVisible(bool visible) override;

    // The window moves to top in its parent and takes the length as its
    // height; the track sprites and the caps are laid along it and the
    // thumb keeps its fraction. The same track again changes nothing.
    void SetTrack(int32_t top, int32_t length);
    // The thumb at offset's share of the free space (both as the list keeps
    // them, not above 0); a free space of 0 puts it at the top. Ignored
    // while the thumb is dragged: the finger leads then.
    void SetThumb(int32_t offset, int32_t freeSpace);

    bool IsDragging() const { return mDragging != 0; }
    // 4.12, 0 to 4096.
    int32_t GetThumbPosition() const { return mThumbPosition; }

    const cSprite* TrackSprite(int32_t index) const;
    const cSprite* TopCapSprite() const { return mTopCap; }
    const cSprite* BottomCapSprite() const { return mBottomCap; }
    const cSprite* ThumbSprite() const { return mThumb; }

private:
    // The screen y of the thumb's top for the current fraction.
    int32_t ThumbScreenY() const;
    // How far the thumb's top may travel: the track minus the thumb.
    int32_t ThumbTravel() const;
    void PlaceSprites();
    void PlaceThumb();
    // The fraction for a thumb top at screen y, clamped to the track.
    int32_t FractionAt(int32_t thumbScreenY) const;
    template <class Each>
    void ForEachSprite(Each each);

    std::array<cSprite*, kTrackSpriteCount> mTrack{};
    cSprite* mTopCap = nullptr;
    cSprite* mBottomCap = nullptr;
    cSprite* mThumb = nullptr;
    int32_t mThumbHeight = 0;
    int32_t mThumbPosition = 0;
    uint8_t mDragging = 0;
    // The touch slot that holds the thumb and where on the thumb it took it.
    int8_t mDragSlot = -1;
    int32_t mGrabOffset = 0;
};

}  // namespace Gui
