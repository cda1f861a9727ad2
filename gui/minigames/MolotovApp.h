#pragma once
// The molotov bench of a molotov station: the player buys a can of petrol
// (three sizes), tilts it over a funnel to fill a bottle, stuffs a rag in,
// pushes it down twice and stows the molotov; then the next bottle. It
// ends when the petrol runs out, when the player can carry no more, or
// when he closes the bench; the molotovs made are given as the screen
// closes. The task keeps its preset pass throughout.

#include <array>
#include <cstdint>

#include "engine/renderer/SpriteFrames.h"
#include "gui/minigames/MiniGameApp.h"
#include "gui/minigames/touch/CashFigure.h"
#include "gui/minigames/touch/GlowSprites.h"
#include "gui/window/MoneyChangeDisplay.h"

struct cSprite;

namespace Gui {

class cMolotovApp;

// One drop of petrol: flies from the can, is caught by the funnel or
// splashes on the floor. Positions and speeds are 4.12 screen units.
class cMolotovDrop {
public:
    // Below this (or left of the other) a drop has missed the funnel.
    static constexpr int32_t kFloorY = 750;
    static constexpr int32_t kLeftEdge = -4;

    void Attach(cMolotovApp& owner, uint8_t windowId) {
        mOwner = &owner;
        mWindowId = windowId;
    }
    void Launch(int32_t x, int32_t y, int32_t speedX, int32_t speedY, int32_t frame);
    // True the frame the funnel catches it.
    bool Step(const cSprite* funnel, int32_t liquidY);
    bool IsVisible() const;
    uint8_t WindowId() const { return mWindowId; }

private:
    cSprite* Sprite() const;
    void Show(bool shown) const;
    void Place() const;

    cMolotovApp* mOwner = nullptr;
    uint8_t mWindowId = 0;
    int32_t mX = 0;
    int32_t mY = 0;
    int32_t mSpeedX = 0;
    int32_t mSpeedY = 0;
    int16_t mScale = 0;
    uint16_t mSplashFrame = 0;
    uint8_t mFading = 0;
    uint8_t mSplashing = 0;
    uint8_t mCaught = 0;
    int32_t mSplashCounter = 0;
};

class cMolotovApp final : public cMiniGameApp {
public:
    static constexpr int32_t kAppId = 61;
    static constexpr const char* kSpriteSetName = "SS_MOLOTOV_MAKING.bin";
    static constexpr const char* kTextTableName = "MOLOTOV";
    static constexpr const char* kBackgroundPalette = "mol_BottomScreenPaletteBG.pal";
    static constexpr const char* kSpritePalette = "mol_BottomScreenPaletteSprite.pal";
    static constexpr int32_t kDropCount = 120;
    static constexpr int32_t kMolotovWeapon = 21;
    // The bottle is full above this.
    static constexpr int32_t kFullFill = 3275;
    static constexpr int32_t kMaxFill = 4096;
    static constexpr int32_t kCatchFill = 18;
    static constexpr int32_t kNoVoice = 255;
    static constexpr int32_t kCloseX = 976;
    static constexpr int32_t kCloseY = 50;
    // The shop's row of cans.
    static constexpr int32_t kShopTop = 255;
    static constexpr int32_t kShopBottom = 367;
    // The rag drops into the bottle over this box.
    static constexpr int32_t kBottleLeft = 329;
    static constexpr int32_t kBottleRight = 507;
    static constexpr int32_t kBottleTop = 549;
    static constexpr int32_t kBottleBottom = 667;
    // A push of the rag: this far down, at most that far sideways.
    static constexpr int32_t kPushDown = 21;
    static constexpr int32_t kPushSideways = 19;
    static constexpr int32_t kBuySound = 852;
    static constexpr int32_t kNoCashSound = 461;
    static constexpr int32_t kPourSound = 335;
    static constexpr int32_t kFillSound = 616;
    static constexpr int32_t kCanSound = 617;
    static constexpr int32_t kRagGrabSound = 618;
    static constexpr int32_t kRagSound = 613;
    static constexpr int32_t kStowSound = 612;
    static constexpr int32_t kEndSound = 568;
    static constexpr uint32_t kPriceText = 256;
    static constexpr uint32_t kFreePriceText = 49;

    enum eState : int32_t {
        kShop = 0,
        kScroll = 1,
        kFadeToBlack = 2,
        kFadeBack = 3,
        kBottleIn = 4,
        kFill = 5,
        kRag = 6,
        kStow = 7,
        kEnd = 8,
    };

    struct sCan {
        int32_t left;
        int32_t right;
        int16_t petrol;
        int32_t price;
    };
    static constexpr std::array<sCan, 3> kCans{{
        {501, 593, 1333, 100},
        {594, 686, 2666, 150},
        {687, 798, 4000, 200},
    }};

    cMolotovApp();
    ~cMolotovApp() override;
    cMolotovApp(const cMolotovApp&) = delete;
    cMolotovApp& operator=(const cMolotovApp&) = delete;

    bool Init() override;
    void DeInit() override;
    void Update() override;
    void Draw(int32_t pass) override;
    void OnPress(GuiEvent& event) override;
    void OnDrag(GuiEvent& event) override;
    void OnStart() override { SlideIn(); }
    void OnClosed() override { SlideOut(); }
    bool IsFinished() const override { return mBenchDone != 0; }
    bool EndsTaskOnClose() const override { return mBenchDone != 0; }

    // The shop's press at a layout point.
    void PressShop(int32_t x, int32_t y);
    // The close button: the bench ends with what was made.
    void CloseBench();
    // A missed drop's splash raises the spill meter.
    void AddSpill(float amount);

    int32_t GameState() const { return mState; }
    int32_t BenchVariant() const { return mBenchVariant; }
    bool IsFreeMode() const;
    int32_t Fill() const { return mFill; }
    int32_t Price() const { return mPrice; }
    int16_t CanSize() const { return mCanSize; }
    int32_t MolotovCount() const { return mCount; }
    bool IsCarryingFull() const { return mCarryingFull != 0; }
    bool IsBenchClosed() const { return mClosed != 0; }
    uint8_t HintTimer() const { return mHintTimer; }
    const cMiniGameResultTextHelper& ResultOverlay() const { return mResultOverlay; }
    // The windows the tests look at; 0 before Init.
    enum eWindow : uint8_t {
        kBackground,
        kHighlightSmall,
        kHighlightMedium,
        kHighlightLarge,
        kFunnel,
        kSpill0,
        kSpill1,
        kSpill2,
        kSpill3,
        kPriceTextWindow,
        kLiquid,
        kRagGlow,
        kRagOnBench,
        kRagHeld,
        kRagFirstPush,
        kRagSecondPush,
        kFinishedMolotov,
        kCanGlow,
        kCanUpright,
        kCanTilted,
        kEmptyBottle,
        kFilledBottle,
        kHintArrow,
        kMolotovIcon,
        kCountText,
        kSpareFrame,
        kFirstResultText,
        kSecondResultText,
        kWindowCount,
    };
    uint8_t WindowId(eWindow window) const { return mWindows[window]; }
    cSprite* SpriteOf(eWindow window) const;
    bool IsShown(eWindow window) const;
    cWnd* Window(eWindow window) const;
    const sSpriteFrame* Frame(int32_t index) const;

private:
    static cMolotovApp* Current();
    static void OnCloseButton(GuiEvent* event);

    void BuildWindows();
    uint8_t AddFrameWindow(eWindow window, int32_t frame, int32_t x, int32_t y, int32_t layer, bool shown);
    void Show(eWindow window, bool shown);
    void Place(eWindow window, int32_t x, int32_t y);
    sWndPoint PositionOf(eWindow window) const;
    void SetPriceText(const uint16_t* text);
    static const uint16_t* Keep(const uint16_t* text, std::array<uint16_t, 96>& into);
    void ShowPrice(int32_t amount);
    void UpdateCountText(uint32_t textId);
    void UpdateCashText();
    void ShowAppHelp(uint32_t textId);
    void StepScroll();
    void StepSounds();
    void StepShop();
    void StepState();
    void StepBottleIn();
    void StepFill();
    void StepRag();
    void StepStow();
    void StepEnd();
    void Pour(bool catching);
    void LaunchDrops();
    void ReadTouch();
    void GrabCan(int32_t x, int32_t y);
    void DragRag(int32_t x, int32_t y);
    void DropRag();
    void ReturnRag();
    void SetCanUpright();
    void FinishMolotov();
    void NextState();
    void UpdateController();
    void StepControllerCan(uint16_t pressed);
    void StepControllerRag();
    int32_t HeldMolotovs() const;
    int32_t MolotovLimit() const;
    bool IsFull() const { return mFill > kFullFill; }

    int32_t mSelectedCan = 0;
    int32_t mBenchVariant = 0;
    uint8_t mBenchDone = 0;
    int16_t mFrameCounter = 0;
    uint8_t mCanGlow = 0;
    int32_t mState = kShop;
    uint8_t mHeld = 0;
    int16_t mGrabX = 0;
    int16_t mGrabY = 0;
    int16_t mRagTop = 0;
    int16_t mGrabOffsetX = 0;
    int16_t mGrabOffsetY = 0;
    int32_t mFill = 0;
    int32_t mPourRate = 819;
    uint8_t mNextDrop = 0;
    int32_t mPourVoice = kNoVoice;
    int32_t mFillVoice = kNoVoice;
    int32_t mLastFill = 0;
    uint8_t mRagSoundPlayed = 0;
    float mSpill = 0.0f;
    int16_t mCanSize = 0;
    uint8_t mControllerHolds = 0;
    uint8_t mRagOnBench = 0;
    uint8_t mCarryingFull = 0;
    uint8_t mClosed = 0;
    uint8_t mHintTimer = 0;
    int32_t mCount = 0;
    std::array<uint8_t, kWindowCount> mWindows{};
    std::array<cMolotovDrop, kDropCount> mDrops{};
    MoneyChangeDisplay mCashCounter;
    cCashFigure mCashText;
    cMiniGameResultTextHelper mResultOverlay;
    int32_t mPetrolLeft = 0;
    int32_t mPrice = 0;
    int16_t mScrollX = 0;
    int16_t mScrollY = 0;
    uint8_t mTouchActive = 0;
    int16_t mTouchStartX = 0;
    int16_t mTouchStartY = 0;
    int16_t mLastTouchX = 0;
    int16_t mLastTouchY = 0;
    uint8_t mStickBack = 1;
    // The controller's cursor over the bench, and whether the stick has
    // moved since the rag went in.
    int16_t mCursorX = 0;
    int16_t mCursorY = 0;
    uint8_t mCursorState = 0xFF;
    uint8_t mStickMoved = 0;
    // The shown texts' own copies: a text window keeps the pointer.
    using tText = std::array<uint16_t, 96>;
    tText mPriceBuffer{};
    tText mCountBuffer{};
    tText mFirstResult{};
    tText mSecondResult{};
    cSpriteFrames mSprites;
};

}  // namespace Gui
