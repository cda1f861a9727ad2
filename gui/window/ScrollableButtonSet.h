#pragma once
// The flick-scrolled rows of big app buttons. The carousel of the desktop
// and the pause menu lays its buttons on an arc with the middle one centred
// and full size, page dots under them; it scrolls by drag, flick, a tap on
// either edge and the pad, snaps to the nearest button, rubber-bands at its
// ends and pops its buttons in and out. The replay screen's row is straight:
// buttons 158 pixels apart, the centre one growing to full size, brought in
// from above and sent away up or sideways.
//
// Both sets own their buttons, which are their children in order.

#include <array>
#include <cstdint>
#include <span>

#include "engine/renderer/SpriteFrames.h"
#include "gui/window/ContainerWnd.h"
#include "gui/window/ScrollMomentum.h"

struct cSprite;

namespace Gui {

class cDraggableButton;

class cScrollableButtonSet : public cContainerWnd {
public:
    static constexpr uint8_t kCapacity = 24;
    static constexpr int32_t kWidth = 480;
    static constexpr int32_t kHeight = 320;
    static constexpr int32_t kButtonSize = 104;
    static constexpr int32_t kCellGap = 24;
    // The scroll offset at which button 2 sits in the middle; the offset
    // never rests below it.
    static constexpr int16_t kRestOffset = 64;
    static constexpr int32_t kMaxOverscroll = 128;
    static constexpr int32_t kTapDelayFrames = 10;
    // Taps at or left of this x, and right of kRightTapEdge, scroll a
    // button on.
    static constexpr int32_t kLeftTapEdge = 111;
    static constexpr int32_t kRightTapEdge = 368;
    static constexpr int32_t kFlingSpeed = 49152;
    static constexpr int16_t kCentreSound = 413;
    static constexpr int16_t kFlingSound = 863;

    // owner: the screen that holds the set, kept for its handlers.
    cScrollableButtonSet(uint8_t id, cWnd* parent, uint32_t dotCount, void* owner);
    ~cScrollableButtonSet() override;

    // The container's Init, then the page dots.
    bool Init() override;
    void Update() override;
    // The mask that keeps the buttons off the band under the dots.
    void DrawPost(int32_t layer) override;
    // Disabling also stops the scroll and forgets the drag.
    void SetEnabled(uint32_t enabled, bool restyle) override;
    void OnClick(GuiEvent& event) override;
    void OnDoubleTapPress(GuiEvent& event) override;
    void OnTouchBegin(GuiEvent& event) override;
    void OnDragEnd(GuiEvent& event) override;
    void OnDrag(GuiEvent& event) override;

    // A new button at the end: its image is imageFrame or frame frameIndex
    // of frames, which also give the icon background (6, unless the set
    // overrides it), the overlay (8) and the drag sprite (2). Null when the
    // set is full or the GUI heap is.
    cDraggableButton* AddButton(std::span<const sSpriteFrame> frames, int32_t frameIndex, GuiCallback clickHandler,
                                const uint16_t* text, cWnd* dropTarget, uintptr_t userValue,
                                const sSpriteFrame* imageFrame);
    // Scrolls at once to the button of the index (the scroll stops).
    void SetCentreButton(int32_t index);
    // Null and -1 while the set has no buttons.
    cDraggableButton* GetCentreButton() const;
    int32_t GetCentreIndex() const;
    void StartPopOut(bool slow);
    void StartPopIn();
    // Every button's drag lock becomes the inverse of unlocked.
    void SetButtonsLocked(bool unlocked);
    // Places, sizes and fades every button for the scroll offset.
    void Layout();

    // The buttons' touch-begin callback: the set remembers the button.
    static void OnChildTouchBegin(GuiEvent* event);
    static void OnPadAccept(GuiEvent* event);
    static void OnPadLeft(GuiEvent* event);
    static void OnPadRight(GuiEvent* event);

    int32_t ButtonCount() const { return mButtonCount; }
    cDraggableButton* Button(int32_t index) const;
    // The first button's width + 24; 0 without buttons.
    int32_t CellWidth() const;
    sWndPoint ScrollOffset() const { return mOffset; }
    int32_t Overscroll() const { return mOverscroll; }
    ScrollMomentum& Momentum() { return mMomentum; }
    const ScrollMomentum& Momentum() const { return mMomentum; }
    bool IsPopOut() const { return mPopOut != 0; }
    bool IsPopIn() const { return mPopIn != 0; }
    bool IsHidden() const { return mHidden != 0; }
    bool IsLocked() const { return mLocked != 0; }
    void SetLocked(bool locked) { mLocked = locked ? 1 : 0; }
    float ButtonAlpha() const { return mButtonAlpha; }
    void* Owner() const { return mOwner; }
    cSprite* Marker() const { return mMarker; }
    std::span<cSprite* const> Dots() const { return {mDots.data(), mDotCount}; }
    // The centre button's text shows even when its app is not available.
    void SetForceCentreText(bool on) { mForceCentreText = on ? 1 : 0; }
    // Replaces the buttons' icon background frame (null: frame 6).
    void SetIconBackground(const sSpriteFrame* frame) { mIconBackground = frame; }
    // The frames were laid out for the PNG version of their texture.
    void SetAdjustedFrames(bool adjusted) { mAdjusted = adjusted ? 1 : 0; }

private:
    void CreatePageDots();
    void ClearDrag();
    void ClickCentreButton();
    void EnableCentreButton();
    // Holds the offset inside [64, count x cell - 64]; answers -1 when it
    // was held at the start, 1 at the end, 0 otherwise.
    int32_t ClampOffset();
    int32_t TrackLimit() const;
    void UpdatePops();
    void SnapToButton();
    void EaseOverscroll();
    void LayoutDots();
    void SetVelocity(int32_t x, int32_t y) { mMomentum.SetVelocityValue(x, y); }

    sWndPoint mOffset{kRestOffset, 0};
    sWndPoint mLastRenderOffset{kRestOffset, 0};
    ScrollMomentum mMomentum;
    sWndPoint mLastTouch{};
    int32_t mDragVectorX = 0;
    int32_t mDragVectorY = 0;
    int32_t mDragDirectionX = 0;
    cWnd* mPressedChild = nullptr;
    void* mOwner;
    cDraggableButton* mCentreButton = nullptr;
    const sSpriteFrame* mIconBackground = nullptr;
    uint8_t mPopOut = 0;
    uint8_t mPopIn = 0;
    uint8_t mLocked = 0;
    uint8_t mDragging = 0;
    uint8_t mChildPressed = 0;
    uint8_t mPopReady = 0;
    uint32_t mPopRequestFrame = 0;
    uint8_t mForceCentreText = 0;
    int32_t mTapDelay = 0;
    int32_t mTapX = 0;
    uint8_t mCentrePressPending = 0;
    uint8_t mHidden = 0;
    uint32_t mDotCount;
    cSprite* mMarker = nullptr;
    std::array<cSprite*, kCapacity> mDots{};
    int32_t mOverscroll = 0;
    uint32_t mPopCounter = 0;
    float mButtonAlpha = 0.0f;
    uint8_t mPopSlow = 0;
    uint8_t mAdjusted = 0;
    std::array<cDraggableButton*, kCapacity> mButtons{};
    int32_t mButtonCount = 0;
};

// The replay screen's straight row.
class cScrollableButtonSetReplay : public cContainerWnd {
public:
    static constexpr uint8_t kCapacity = 24;
    static constexpr int32_t kSpacing = 158;
    static constexpr int32_t kButtonSize = 126;
    static constexpr int32_t kRowY = 65;
    static constexpr int32_t kCentreX = 512;
    static constexpr int32_t kSlideStep = 36;
    static constexpr int32_t kPadSpeed = 65536;
    static constexpr int32_t kTapSpeed = 57344;
    static constexpr int32_t kFullScale = 256;
    static constexpr int32_t kSmallScale = 194;

    // The replay screen's gate on the pad: busy, or at its first or last
    // entry, the row does not move.
    struct sGate {
        bool busy = false;
        bool atFirst = false;
        bool atLast = false;
    };
    using tGateQuery = sGate (*)(void* owner);
    using tBackHandler = void (*)(void* owner);

    cScrollableButtonSetReplay(uint8_t id, cWnd* parent, int32_t y);
    ~cScrollableButtonSetReplay() override;

    void Update() override;
    void SetEnabled(uint32_t enabled, bool restyle) override;
    void OnClick(GuiEvent& event) override;
    void OnTouchBegin(GuiEvent& event) override;
    void OnDragEnd(GuiEvent& event) override;
    void OnDrag(GuiEvent& event) override;

    cDraggableButton* AddButton(std::span<const sSpriteFrame> frames, int32_t frameIndex, GuiCallback clickHandler,
                                const uint16_t* text, uintptr_t userValue);
    void SetCentreButton(int32_t index);
    cDraggableButton* GetCentreButton() const;
    int32_t GetCentreIndex() const;
    void StartSlideOut(bool sideways);
    void StartSlideIn();
    // Back to no scroll, no slide and no drag; the buttons stay.
    void Reset();
    void DestroyButtons();
    // The replay screen that hosts the row answers the pad gate and takes
    // the pad's back; without it the pad moves the row freely.
    void SetHost(void* owner, tGateQuery gate, tBackHandler back) {
        mHost = owner;
        mGate = gate;
        mBack = back;
    }

    static void OnPadAccept(GuiEvent* event);
    static void OnPadLeft(GuiEvent* event);
    static void OnPadRight(GuiEvent* event);
    static void OnPadBack(GuiEvent* event);

    int32_t ButtonCount() const { return mButtonCount; }
    cDraggableButton* Button(int32_t index) const;
    int32_t ScrollOffset() const { return mOffset; }
    ScrollMomentum& Momentum() { return mMomentum; }
    bool IsReady() const { return mReady != 0; }
    bool IsLocked() const { return mLocked != 0; }

private:
    int32_t MaxOffset() const;
    // Holds the offset in [0, max]; true when it was held.
    bool ClampOffset();
    void PlaceButtons();
    void ClearDrag();
    void PadMove(int32_t velocity);
    void UpdateSlides();
    void Snap();
    bool IsSliding() const { return mSlideIn != 0 || mSlideOut != 0; }

    int32_t mOffset = 0;
    int32_t mLastRenderOffset = 0;
    ScrollMomentum mMomentum;
    sWndPoint mLastTouch{};
    int32_t mDragVectorX = 0;
    int32_t mDragVectorY = 0;
    int32_t mKeptStep = 0;
    cDraggableButton* mCentreButton = nullptr;
    uint8_t mSlideOut = 0;
    uint8_t mSlideIn = 0;
    uint8_t mReady = 1;
    uint8_t mLocked = 0;
    uint8_t mDragging = 0;
    uint8_t mSlideSideways = 0;
    uint32_t mSlideStartFrame = 0;
    void* mHost = nullptr;
    tGateQuery mGate = nullptr;
    tBackHandler mBack = nullptr;
    std::array<cDraggableButton*, kCapacity> mButtons{};
    int32_t mButtonCount = 0;
};

}  // namespace Gui
