#pragma once
// Searching a body: the screen slides in from the right over the world; the
// player taps the marked spot, swipes the body over and pulls the six
// pockets' contents up and out: four hold junk, one the wallet with the
// task's cash, one a special item. The search ends once the special item
// is out or every pocket is empty; the screen then tells the task's script
// and leaves the task waiting for it (no result is written).

#include <array>
#include <cstdint>

#include "engine/renderer/SpriteFrames.h"
#include "gui/minigames/MiniGameApp.h"

struct cSprite;

namespace Gui {

class cButton;
class cSpriteWindow;
class cWalletItem;

class cSearchingBodiesApp final : public cMiniGameApp {
public:
    static constexpr int32_t kAppId = 67;
    static constexpr int32_t kPocketCount = 6;
    static constexpr int32_t kWalletPocket = 5;
    static constexpr int32_t kSpecialPocket = 4;
    static constexpr int32_t kSlideX = 548;
    // Wallet cash past this (or below 0) is out of range.
    static constexpr int32_t kMaxCash = 1000000;
    static constexpr int32_t kFallbackCash = 10;
    static constexpr int32_t kHintDelay = 21;
    static constexpr int32_t kTurnFrames = 3;
    static constexpr int16_t kTurnSound = 853;
    static constexpr int16_t kTapSound = 739;
    static constexpr float kStickLatch = -0.88f;

    enum eState : int32_t { kWaitTap = 0, kTapped = 1, kWaitSwipe = 2, kTurning = 3, kPockets = 4, kDone = 5 };

    cSearchingBodiesApp();
    ~cSearchingBodiesApp() override;

    bool Init() override;
    void DeInit() override;
    void Update() override;
    void OnDrag(GuiEvent& event) override;
    void OnStart() override { SlideIn(); }
    void OnClosed() override { SlideOut(); }
    void Draw(int32_t /*pass*/) override {}
    bool IsFinished() const override { return mFinishedFlag != 0; }
    // The task never ends through the screen: the script ends it.
    int32_t GetResult() const override { return mTaskEnds; }

    // A wanted item without money was taken out of a pocket.
    bool IsFound() const { return mFound != 0; }
    void SetFound(bool found) { mFound = found ? 1 : 0; }

    int32_t GameState() const { return mGameState; }
    int32_t Variant() const { return mVariant; }
    int32_t Cash() const { return mCash; }
    bool IsHintShown() const { return mHintShown != 0; }
    cWalletItem* Pocket(int32_t index) const { return mPockets[static_cast<size_t>(index)]; }
    int16_t DragStartLimit() const { return mDragStartLimit; }
    int32_t TurnStep() const { return mTurnStep; }
    cSpriteWindow* Pointer() const;

private:
    static void OnTapButton(GuiEvent* event);
    static void OnBodySwiped(GuiEvent* event);
    static cSearchingBodiesApp* Current();

    void MakeWindows();
    void SetUpScreen();
    void StartSearch();
    void SetUpPockets();
    void PointAtNextPocket();
    void StartTurning();
    void StepState();
    void StepPockets();
    void Relayer();
    const sSpriteFrame* Frame(int32_t index) const;
    cSpriteWindow* Window(uint8_t id) const;
    uint8_t AddPicture(int32_t frame, int32_t x, int32_t y, uint8_t paletteRow, int32_t layer, bool visible);
    bool AllPocketsGone() const;

    int32_t mVariant = 0;
    int32_t mGameState = kWaitTap;
    cButton* mTapButton = nullptr;
    cButton* mSwipeButton = nullptr;
    std::array<cWalletItem*, kPocketCount> mPockets{};
    uint8_t mHint = 0;
    uint8_t mArrow = 0;
    std::array<uint8_t, 2> mTurnPictures{};
    uint8_t mPointer = 0;
    std::array<uint8_t, 3> mLinings{};
    uint8_t mShadow = 0;
    int32_t mFrameCounter = 0;
    uint8_t mHintShown = 0;
    int32_t mTurnStep = 0;
    int32_t mCash = kFallbackCash;
    uint8_t mPocketsMade = 0;
    uint8_t mFinishedFlag = 0;
    uint8_t mTaskEnds = 0;
    int16_t mDragStartLimit = 0;
    int32_t mPointerPocket = 0;
    int32_t mPointerBob = 0;
    int32_t mPointerBaseY = 0;
    uint8_t mFound = 0;
    uint8_t mRelayered = 0;
    cSpriteFrames mSprites;
};

}  // namespace Gui
