#pragma once
// Quick trading: the trading view with up to ten items in two slanting
// rows; the player takes one, may drag it, and lets go to hand it over (it
// grows to twice its size while it fades), the view gives way to a plain
// picture and the game reports a pass. Which item and where it is let go
// make no difference; nothing in the world changes. The task reads fail
// until then, so a game its script ends early counts as failed.

#include <array>
#include <cstdint>

#include "engine/renderer/SpriteFrames.h"
#include "gui/pda/PdaApp.h"

struct cSprite;

namespace Gui {

class cQuickTradingApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 66;
    static constexpr const char* kSpriteSetName = "SS_QuickTrade.bin";
    static constexpr uint32_t kNoTexture = 0xFFFF;
    static constexpr int32_t kRows = 2;
    static constexpr int32_t kColumns = 5;
    static constexpr int32_t kItemCount = kRows * kColumns;
    // An item's touch box from its corner.
    static constexpr int32_t kItemWidth = 90;
    static constexpr int32_t kItemHeight = 72;
    // The taken item's corner lies this far up and left of the finger.
    static constexpr int32_t kHoldOffset = 46;
    // The pad action that takes the cursor's item and hands it over.
    static constexpr int32_t kHandOverAction = 42;
    static constexpr int32_t kAppearSound = 634;
    static constexpr int32_t kTakeSound = 657;
    static constexpr int32_t kLetGoSound = 455;
    // The view texture's picture and the plain picture after the hand-over.
    static constexpr uint32_t kViewPicture = 98;
    static constexpr uint32_t kPlainPicture = 99;

    enum eState : int32_t { kOpening = 0, kChoosing = 1, kHandOver = 2, kClosingWait = 3, kDone = 4 };

    struct sItemPlace {
        int16_t x;
        int16_t y;
        // The smallest item count that shows it.
        uint32_t shownFrom;
    };
    // By index 5 x row + column.
    static constexpr std::array<sItemPlace, kItemCount> kItemPlaces{{
        {21, 232, 1},
        {70, 151, 3},
        {102, 111, 5},
        {135, 64, 7},
        {187, 25, 9},
        {87, 232, 2},
        {141, 154, 4},
        {175, 112, 6},
        {208, 72, 8},
        {210, 30, 10},
    }};

    cQuickTradingApp();
    ~cQuickTradingApp() override;
    cQuickTradingApp(const cQuickTradingApp&) = delete;
    cQuickTradingApp& operator=(const cQuickTradingApp&) = delete;

    bool Init() override;
    void DeInit() override;
    void Update() override;
    // The trading view's back piece under layer 0, its front piece under
    // layer 2, while the view is up.
    void Draw(int32_t layer) override;
    void OnPress(GuiEvent& event) override;
    void OnRelease(GuiEvent& event) override;
    void OnDrag(GuiEvent& event) override;
    void OnStart() override { SlideIn(); }
    void OnClosed() override { SlideOut(); }
    bool IsFinished() const override { return mFinished != 0; }
    bool EndsTaskOnClose() const override { return mEndsTask != 0; }

    // The item at (row, column) taken, unless one is already.
    void TakeItem(int32_t row, int32_t column);

    int32_t GameState() const { return mState; }
    uint32_t ItemCount() const { return mItemCount; }
    uint32_t ViewTexture() const { return mViewTexture; }
    bool IsTaken() const { return mTaken != 0; }
    uint8_t TakenItemId() const { return mTakenItemId; }
    uint8_t ItemId(int32_t row, int32_t column) const { return mItemIds[Index(row, column)]; }
    // Null for an item not made.
    cSprite* ItemSprite(int32_t row, int32_t column) const { return SpriteOf(ItemId(row, column)); }
    cSprite* DragHint() const { return SpriteOf(mDragHintId); }
    bool IsViewShown() const;
    bool IsPlainPictureShown() const;

    static constexpr size_t Index(int32_t row, int32_t column) {
        return static_cast<size_t>(kColumns * row + column);
    }

private:
    void LayOutItems();
    void StepHandOver();
    void StepDragHint();
    void UpdateController();
    void StartHandOver();
    void HoldViewTexture();
    void DrawViewPiece(uint32_t textureId, int16_t x, int16_t y, int16_t w, int16_t h, int16_t tx1, int16_t ty1,
                       int16_t tx2, int16_t ty2) const;
    cSprite* SpriteOf(uint8_t id) const;
    bool IsWindowShown(uint8_t id) const;
    void ShowWindow(uint8_t id, bool shown);

    uint8_t mFrameCount = 0;
    uint32_t mViewTexture = kNoTexture;
    uint8_t mFinished = 0;
    uint8_t mEndsTask = 0;
    std::array<uint8_t, kItemCount> mItemIds{};
    std::array<sWndPoint, kItemCount> mItemPositions{};
    uint8_t mTaken = 0;
    uint8_t mTakenItemId = 0;
    int32_t mState = kOpening;
    uint32_t mItemCount = 0;
    uint8_t mDragHintId = 0;
    int32_t mHintStartFrame = 0;
    uint8_t mCursorRow = 0;
    uint8_t mCursorColumn = 0;
    uint8_t mPlainPictureId = 0;
    uint8_t mViewSwitchId = 0;
    cSpriteFrames mSprites;
};

}  // namespace Gui
