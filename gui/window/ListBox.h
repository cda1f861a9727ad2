#pragma once
// The vertically scrolling list of the PDA screens: rows stacked from the
// top, each a button with a text and up to fifteen extra sprites. The list
// scrolls under a dragging finger and keeps going with flick momentum, steps
// a highlighted selection with the pad, follows an optional scroll bar and
// can drift slowly by itself when left alone. Pulsing arrows show that rows
// lie beyond an edge. Rows can slide in and a removed row can slide out.
//
// Row texts are made only while a row is inside the visibility window and
// destroyed when it leaves it, so a long list never empties the sprite pool;
// rows outside the window are disabled as well, which keeps hit-testing to
// the rows on screen.

#include <array>
#include <cstdint>

#include "gui/window/Button.h"
#include "gui/window/ContainerWnd.h"
#include "gui/window/ScrollMomentum.h"

struct cSprite;
struct sSpriteFrame;

namespace Gui {

class cListBox;
class cScrollBar;
class cSpriteWindow;

class cListBoxItem : public cButton {
public:
    static constexpr int32_t kMaxExtraSprites = 15;

    // text may be null; with ownsText the row keeps its own copy of it.
    cListBoxItem(uint8_t id, cListBox& list, int32_t y, int32_t width, int32_t height, const uint16_t* text,
                 uint32_t anchor, int32_t font, int32_t textWidth, bool copyText, int16_t clickSound,
                 int16_t pressSound);
    // Frees an owned text and every sprite.
    ~cListBoxItem() override;

    // The extra sprites follow the row.
    void SetPosition(int32_t x, int32_t y) override;
    void RePlaceSprite() override;
    void SetAlpha(float alpha) override;
    // Showing makes the text sprite, hiding destroys it; the extra sprites
    // show and hide with the row.
    void SetVisible(bool visible) override;
    void OnClick(GuiEvent& event) override;

    // One step of the intro slide: b <= 0 puts the row b pixels left of
    // home; see cListBox::UpdateIntro.
    void SlideInStep(int32_t b);
    // The sprite-level shift of the text and every extra sprite during a
    // removal; (0, 0) clears it.
    void RemovalStep(int32_t dx, int32_t dy);
    // One list step up.
    void ShiftUp(int32_t step);
    // Where the text sprite sits from its anchor point; kept while the text
    // does not exist.
    void SetTextOffset(int32_t dx, int32_t dy);

    // A text sprite (font, the row position plus (x + dx, y + dy), width,
    // alignment, 8.8 scale) as the next extra sprite; null when all fifteen
    // are taken or the sprite could not be made.
    cSprite* AddText(const uint16_t* text, int32_t font, int32_t x, int32_t y, int32_t dx, int32_t dy, int32_t width,
                     uint32_t alignment, int32_t scale);
    // The same for a frame sprite at offset (dx, dy) from the row.
    cSprite* AddSprite(const sSpriteFrame* frame, int32_t x, int32_t y, int32_t dx, int32_t dy, int32_t scale);
    void SetSpriteOffset(int32_t index, int32_t x, int32_t y);

    int32_t ExtraCount() const { return mExtraCount; }
    cSprite* Extra(int32_t index) const;
    int32_t ExtraScale(int32_t index) const;
    // Whether extra sprite index is a text (AddText) rather than a frame.
    bool ExtraIsText(int32_t index) const;
    // The tallest extra sprite's height; 0 without any.
    int32_t TallestExtra() const;
    bool IsSelectable() const { return mNotSelectable == 0; }
    void SetNotSelectable(bool on) { mNotSelectable = on ? 1 : 0; }
    void SetTextColour(uint8_t colour) { mTextColour = colour; }
    // The text scale the row's text is laid out at each time it is made: the
    // text is made and destroyed as the row scrolls in and out of view, so a
    // scale set only around AddItem would reach just the rows shown then.
    // 0 = the scale in force when the text is made.
    void SetRowTextScale(float scale) { mRowTextScale = scale; }
    cListBox& List() const { return mList; }

private:
    // Whether an extra sprite is shifted at sprite level.
    bool HasExtraOffset() const;
    struct sExtra {
        cSprite* sprite = nullptr;
        int32_t scale = 256;
        int16_t dx = 0;
        int16_t dy = 0;
        uint8_t isText = 0;
    };
    void PlaceExtras();
    void MakeText();
    void TakeExtra(cSprite* sprite, int32_t dx, int32_t dy, int32_t scale, bool isText);

    cListBox& mList;
    std::array<sExtra, kMaxExtraSprites> mExtras{};
    uint8_t mExtraCount = 0;
    uint32_t mAnchor;
    int32_t mFont;
    int32_t mTextWidth;
    const uint16_t* mText = nullptr;
    int32_t mTextOffsetX = 0;
    int32_t mTextOffsetY = 0;
    uint8_t mOwnsText = 0;
    uint8_t mNotSelectable = 0;
    uint8_t mTextColour = 0;
    float mRowTextScale = 0.0f;
};

class cListBox : public cContainerWnd {
public:
    static constexpr uint8_t kNoSelection = 255;
    static constexpr int32_t kIdle = 1;
    static constexpr int32_t kIntro = 0;
    static constexpr int32_t kRemoval = 4;
    // Frames a pad step waits before the next.
    static constexpr uint8_t kPadRepeatFrames = 8;
    // Idle frames before the automatic scroll starts once the count passes it.
    static constexpr int32_t kIdleFramesBeforeAutoScroll = 100;
    static constexpr int32_t kBouncePeriod = 6;
    static constexpr int16_t kFlickSound = 863;
    static constexpr int32_t kFlickSoundVolume = 16;

    // Called with the row and its index when a row becomes selected.
    using tSelectionCallback = void (*)(cListBoxItem* row, int32_t index);

    // The row array and the pad handlers come with Init.
    cListBox(uint8_t id, cWnd* parent, int32_t x, int32_t y, int32_t width, int32_t height, int32_t visibleRows,
             int32_t step, uint8_t itemCapacity, cScrollBar* scrollBar, int32_t scrollBarTop,
             int32_t scrollBarLength, uint32_t flags);
    // Every row, the highlight and the row array go.
    ~cListBox() override;

    void Update() override;
    void SetAlpha(float alpha) override;
    void SetVisible(bool visible) override { ShowItems(visible, false); }
    // Rows outside the visibility window stay disabled.
    void SetEnabled(uint32_t enabled, bool restyle) override;
    void OnTouchBegin(GuiEvent& event) override;
    void OnDragEnd(GuiEvent& event) override;
    void OnDrag(GuiEvent& event) override;
    bool Init() override;
    // 0xAABBGGRR; a 2-pixel line under every row, extra pixels lower.
    virtual void DrawSeparators(uint32_t colour, int32_t extra);

    // flags: low byte non-zero copies the text; bits 16 to 31 and 32 to 47
    // the click and press sounds; bits 48 to 55 non-zero make the row not
    // selectable. Null when the list is full (nothing changes then).
    cListBoxItem* AddItem(const uint16_t* text, GuiCallback callback, uint32_t callbackIndex, uint32_t anchor,
                          int32_t font, int32_t textWidth, int32_t height, uint64_t flags);
    void RemoveAllItems(bool dropArrows);
    // An index at or beyond the row count does nothing.
    void RemoveItem(int32_t index, bool animate);

    // An index at or beyond the row count clears the selection.
    void SelectIndex(int32_t index);
    // A null or foreign row clears the selection; silent skips the
    // selection callback.
    void SetSelectedItem(cListBoxItem* row, bool silent);
    int32_t GetSelectedIndex() const { return mSelectedIndex; }
    cListBoxItem* GetSelectedItem() const { return mSelected; }
    // -1 for a row not in the list.
    int32_t IndexOf(const cListBoxItem* row) const;
    // Null at or beyond the row count.
    cListBoxItem* GetItem(int32_t index) const;

    void SetHighlight(bool on, const sSpriteFrame* frame, int32_t layer, uint8_t paletteRow);
    // Frames of the PDA sprite set.
    void CreateArrows(int32_t upFrame, int32_t downFrame);
    void ScrollTo(int32_t amount);
    void StopScrolling();
    // List height minus the content height: negative when the rows do not fit.
    int32_t GetFreeSpace() const;
    void ShowItems(bool visible, bool listOnly);
    // Every row and its sprites move by (x, y) at once.
    void SetItemsOffset(int32_t x, int32_t y);
    void SetSwipeHandler(cWnd* window, GuiCallback function);
    // The intro slide from a start value.
    void StartIntro(int32_t startValue);
    void SetSelectionCallback(tSelectionCallback callback) { mSelectionCallback = callback; }
    void SetScrollBar(cScrollBar* bar, int32_t top, int32_t length);

    // The pad handlers the list installs on its own callback slots.
    static void OnPadAccept(GuiEvent* event);
    static void OnPadRight(GuiEvent* event);
    static void OnPadUp(GuiEvent* event);
    static void OnPadDown(GuiEvent* event);

    int32_t ItemCount() const { return mItemCount; }
    int32_t ScrollOffset() const { return mScrollOffset; }
    int32_t ScrollDelta() const { return mScrollDelta; }
    int32_t Step() const { return mStep; }
    int32_t AnimState() const { return mAnimState; }
    int32_t ContentHeight() const;
    bool Fits() const { return mItemCount <= mVisibleRows; }
    ScrollMomentum& Momentum() { return mMomentum; }
    cSprite* Highlight() const { return mHighlight; }
    cWnd* UpArrow() const { return GetChildById(mUpArrowId); }
    cWnd* DownArrow() const { return GetChildById(mDownArrowId); }
    int32_t IdleFrames() const { return mIdleFrames; }
    bool IsAutoScrolling() const { return mAutoScrolling != 0; }
    uint8_t PadRepeat() const { return mPadRepeat; }
    float ListAlpha() const { return mAlpha; }

    // Owners set these directly.
    uint8_t mStretchHighlight = 0;
    uint8_t mHighlightOn = 0;
    uint8_t mAutoScrollEnabled = 0;
    uint8_t mBounceMode = 0;
    int8_t mAutoDirection = -1;
    uint8_t mAutoPeriod = 0;
    uint8_t mUserEndsAutoScroll = 0;
    uint8_t mPadMoveLocked = 0;
    uint8_t mPadActionLocked = 0;
    int32_t mItemLayer = 4;
    uint8_t mDimUnselected = 0;
    uint8_t mRowTextColourFromStyle = 0;
    uint8_t mVisibleOnlyClicks = 0;
    int32_t mRowHeightOverride = 0;
    uint8_t mHighlightLayer = 0;

    // Whether the widget-bar rule lets this list take touches now: while the
    // current app's bar has a list open or closing only its own lists do.
    bool TakesTouches() const;
    // Whether the row lies wholly inside the list.
    bool IsWhollyInside(const cWnd& row) const;

private:
    // Stops the automatic scroll (and with userEndsAutoScroll turns it off).
    void StopAutoScroll();
    void UpdateScroll();
    void UpdateScrollBar();
    void UpdateArrows();
    void UpdateHighlight();
    void UpdateIntro();
    void UpdateRemoval();
    void MoveItems(int32_t delta);
    // Show or hide (and enable or disable) each row for its place.
    void ApplyVisibilityWindow();
    int32_t VisibilityMargin(const cListBoxItem& row) const;
    void Select(int32_t index, bool silent);
    void PadScroll(int32_t delta);
    void HideArrows();
    void DestroyArrows();
    cSpriteWindow* ArrowWindow(uint8_t id) const;
    static cListBox* ListOf(GuiEvent* event);
    // The list of a pad up or down event when the step is to be taken: null
    // while the pad is locked, when the press only stops the automatic
    // scroll, during the repeat delay and without a highlight (the rows are
    // nudged by nudge pixels instead).
    static cListBox* PadStepList(GuiEvent* event, int32_t nudge);
    // The selected row reaches beyond both the list's top and its bottom.
    bool SelectedSpansBoth() const;

    uint8_t mItemCount = 0;
    uint8_t mNextItemId = kFirstFreeChildId;
    uint8_t mItemCapacity;
    cListBoxItem** mItems = nullptr;
    int32_t mScrollDelta = 0;
    int32_t mLastMomentum = 0;
    int32_t mLastTouchY = 0;
    int32_t mScrollOffset = 0;
    int32_t mVisibleRows;
    int32_t mStep;
    int32_t mAnimState = kIdle;
    int32_t mAnimValue = 0;
    ScrollMomentum mMomentum;
    int32_t mDragVectorX = 0;
    int32_t mDragVectorY = 0;
    cScrollBar* mScrollBar;
    int32_t mScrollBarTop;
    int32_t mScrollBarLength;
    uint8_t mScrollBarDragged = 0;
    int32_t mRemoveIndex = -1;
    uint8_t mRemovalEnding = 0;
    cSprite* mHighlight = nullptr;
    cListBoxItem* mSelected = nullptr;
    uint8_t mAutoScrolling = 0;
    int32_t mIdleFrames = 0;
    uint8_t mSelectedIndex = kNoSelection;
    uint8_t mPadRepeat = 0;
    uint8_t mTouchPending = 0;
    uint8_t mPadScrolled = 0;
    float mAlpha = 1.0f;
    uint8_t mUpArrowId = 0;
    uint8_t mDownArrowId = 0;
    int32_t mArrowDelay = 5;
    uint8_t mSelectionChanged = 0;
    int32_t mUpArrowFrame = -1;
    int32_t mDownArrowFrame = -1;
    tSelectionCallback mSelectionCallback = nullptr;
};

}  // namespace Gui
