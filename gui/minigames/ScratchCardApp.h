#pragma once
// The scratch-card kiosk. In the shop the player sees four card slots and
// his cash and drags a card onto the counter to buy it; the card then
// fills the screen under an opaque scratch layer that a finger (or a
// controller's swinging stick) rubs away to uncover six symbols. Three
// equal winning symbols win the card's prize; after the result the screen
// fades back to the shop. Leaving the shop tells the task's script and
// reports the task's preset pass: the kiosk never writes a result.

#include <array>
#include <cstdint>

#include "engine/renderer/SpriteFrames.h"
#include "gui/minigames/MiniGameApp.h"
#include "gui/minigames/touch/CashFigure.h"
#include "gui/window/MoneyChangeDisplay.h"

struct cSprite;

namespace Gui {

class cButton;

class cScratchCardApp final : public cMiniGameApp {
public:
    static constexpr int32_t kAppId = 60;
    static constexpr int32_t kSlotCount = 4;
    static constexpr int32_t kPlaceCount = 6;
    static constexpr int32_t kWinCount = 3;
    static constexpr int32_t kNoSlot = 4;
    static constexpr int32_t kEmptyType = 5;
    static constexpr int32_t kCardTypeCount = 5;
    static constexpr int32_t kFlakeCount = 100;
    static constexpr int32_t kPathEntries = 64;
    static constexpr int32_t kPriceGlyphs = 6;
    static constexpr int32_t kMaskSize = 256;
    static constexpr int32_t kBrushSize = 42;
    static constexpr int32_t kRevealPercent = 40;
    static constexpr uint32_t kBigSpend = 1000;
    // The counter a card is dropped on.
    static constexpr int32_t kCounterLeft = 540;
    static constexpr int32_t kCounterTop = 150;
    // A card sprite's touch rectangle.
    static constexpr int32_t kCardWidth = 162;
    static constexpr int32_t kCardHeight = 122;
    static constexpr int32_t kCardPictureX = 272;
    static constexpr int32_t kCardPictureY = 224;
    static constexpr int32_t kPriceRight = 876;
    static constexpr int32_t kPriceY = 224;
    static constexpr int32_t kGlyphAdvance = 20;

    static constexpr int16_t kPickSound = 738;
    static constexpr int16_t kDropSound = 739;
    static constexpr int16_t kNoCashSound = 320;
    static constexpr int16_t kBoughtSound = 852;
    static constexpr int16_t kScratchSound = 743;
    static constexpr int16_t kWinSound = 570;
    static constexpr int16_t kLoseSound = 569;

    // App texts of "SCARDS".
    static constexpr uint32_t kMoneyWonText = 0;
    static constexpr uint32_t kLostText = 1;
    static constexpr uint32_t kNoCashText = 11;

    enum eGameState : int32_t {
        kBackToShop = 0,
        kShop = 1,
        kBuying = 2,
        kToCard = 3,
        kCard = 4,
        kWeaponOffer = 5,
        kLeavingCard = 6,
    };

    // One card type: the price in dollars, the scratch layer's file and its
    // top-left corner, the card's picture number, the symbols of kinds 0 to
    // 2 (frames of the card set), the shop's tag, flash and their palette,
    // and the card frame with its palette (frames of the shop set); and the
    // six symbol places from the card picture's corner.
    struct sCardType {
        int32_t price;
        const char* mask;
        int32_t maskX;
        int32_t maskY;
        uint32_t picture;
        std::array<uint16_t, 3> symbols;
        int32_t tagFrame;
        int32_t flashFrame;
        uint8_t tagPalette;
        int32_t cardFrame;
        uint8_t cardPalette;
        std::array<std::array<int16_t, 2>, kPlaceCount> places;
    };
    // Types 0 to 4; anything else answers the empty slot's tag (type 5)
    // with no card, price 0 and no symbols.
    static const sCardType& CardType(int32_t type);
    // The random draws a card's symbols take: Random16B's and Random64B's
    // in the game.
    class iCardDraws {
    public:
        virtual ~iCardDraws() = default;
        virtual uint32_t Draw16(uint32_t n) = 0;
        virtual uint32_t Draw64(uint32_t n) = 0;
    };
    // What a card shows: the six symbols in place order, the winning kind
    // (-1 for a losing card), its symbol (the previous one kept on a
    // losing card) and the three places that show it.
    struct sCardDraw {
        std::array<uint16_t, kPlaceCount> symbols{};
        int32_t winningKind = -1;
        uint16_t winningSymbol = 0;
        std::array<int32_t, kWinCount> winningPlaces{};
    };
    // The symbols of a card of the type (0 to 4) after a losing streak of
    // that many cards, with that much spent on cards so far and the rich
    // card's top prize taken or not.
    static sCardDraw DrawCard(int32_t type, uint8_t streak, uint32_t spent, bool topPrizeTaken,
                              uint16_t previousSymbol, iCardDraws& draws);

    // A task's slot type: 0 to 4 as they are, anything else the empty slot.
    static int32_t SlotTypeOf(int32_t param) { return param >= 0 && param < kCardTypeCount ? param : kEmptyType; }

    cScratchCardApp();
    ~cScratchCardApp() override;

    bool Init() override;
    void DeInit() override;
    void Update() override;
    void Draw(int32_t pass) override;
    void OnPress(GuiEvent& event) override;
    void OnRelease(GuiEvent& event) override;
    void OnTouchBegin(GuiEvent& event) override;
    void OnDragEnd(GuiEvent& event) override;
    void OnDrag(GuiEvent& event) override;
    // Swipes are swallowed.
    bool OnSwipeRight(GuiEvent& /*event*/) override { return true; }
    bool IsFinished() const override { return mFinishedFlag != 0; }
    void OnClosed() override { SetState(kClosed); }

    int32_t GameState() const { return mGameState; }
    int32_t SelectedSlot() const { return mSelectedSlot; }
    int32_t SlotType(int32_t slot) const { return mSlotTypes[static_cast<size_t>(slot)]; }
    int32_t ShownPrice() const { return mShownPrice; }
    int32_t BoughtType() const { return mBoughtType; }
    uint16_t Symbol(int32_t place) const { return mSymbols[static_cast<size_t>(place)]; }
    bool IsRevealed(int32_t place) const { return mRevealed[static_cast<size_t>(place)] != 0; }
    uint16_t WinningSymbol() const { return mWinningSymbol; }
    int32_t WinningPlace(int32_t index) const { return mWinningPlaces[static_cast<size_t>(index)]; }
    bool IsWon() const { return mWon != 0; }
    bool IsResultShown() const { return mResultText != 0; }
    bool IsNoCashShown() const { return mNoCashText != 0; }
    int32_t PrizeWeapon() const { return mPrizeWeapon; }
    int32_t ScratchX() const { return mScratchX; }
    int32_t ScratchY() const { return mScratchY; }
    const cSprite* CardSprite(int32_t slot) const { return mCards[static_cast<size_t>(slot)]; }
    cButton* QuitButton() const { return mQuitButton; }
    cButton* OfferButton(int32_t index) const { return mOfferButtons[static_cast<size_t>(index)]; }
    // The screen point of symbol place i of the card on screen.
    int32_t PlaceX(int32_t place) const;
    int32_t PlaceY(int32_t place) const;
    int32_t PathEnd() const { return mPathEnd; }
    int32_t PathSegment() const { return mPathSegment; }

private:
    struct sPoint {
        int32_t x = 0;
        int32_t y = 0;
    };

    static cScratchCardApp* Current();
    static void OnQuit(GuiEvent* event);
    static void OnTakeWeapon(GuiEvent* event);
    static void OnLeaveWeapon(GuiEvent* event);

    const sSpriteFrame* ShopFrame(int32_t index) const;
    const sSpriteFrame* CardFrame(int32_t index) const;
    cSprite* MakeSprite(const sSpriteFrame* frame, int32_t x, int32_t y, uint8_t palette, int32_t layer) const;
    static void Destroy(cSprite*& sprite);
    void RemoveWindow(uint8_t& id);
    int32_t CurrentType() const;

    void InitShop();
    void SetupSlot(int32_t slot, int32_t type);
    void ReleaseShop();
    void ShowPrice(int32_t price);
    void UpdateSlots();
    void UpdateCashText();
    void StepShop();
    void PickCard(int32_t x, int32_t y);
    void DropCard(int32_t x, int32_t y);
    void StartPurchase();
    void LeaveShop();
    void Buy();

    void SetupCard();
    void DrawSymbols();
    void ReleaseCard();
    void BuildControllerPath();
    void StepCard();
    void ScratchBegin(int32_t x, int32_t y);
    void ScratchMove(int32_t x, int32_t y);
    void ScratchEnd(int32_t x, int32_t y);
    bool InScratchArea(int32_t x, int32_t y) const;
    void EraseLine(const sPoint& from, const sPoint& to);
    void AddFlake(const sPoint& at);
    void PushFlakes(int32_t x, int32_t y, int32_t dx, int32_t dy);
    void ScratchSoundTest();
    void CheckReveal();
    void CelebrateWin();
    void AwardPrize();
    void PayMoney(int32_t amount);
    void OfferWeapon();
    void ShowResult(const uint16_t* text, int32_t y);
    void LeaveCard();

    void ControllerInput();
    void ControllerShop();
    void ControllerCard();

    int32_t mGameState = kShop;
    int32_t mPrizeWeapon = -1;
    uint16_t mPrizeAmmo = 0;
    uint8_t mControllerSeen = 0;
    uint16_t mScratchX = 0;
    uint16_t mScratchY = 0;
    uint16_t mScratchW = kMaskSize;
    uint16_t mScratchH = kMaskSize;
    cSpriteFrames mShopSprites;
    cSpriteFrames mCardSprites;
    std::array<cSprite*, kSlotCount> mTags{};
    std::array<cSprite*, kSlotCount> mFlashes{};
    std::array<uint8_t, kSlotCount> mFlashFlags{};
    std::array<int32_t, kSlotCount> mFlashCountdowns{-1, -1, -1, -1};
    std::array<cSprite*, kSlotCount> mCards{};
    std::array<int32_t, kSlotCount> mSlotTypes{kEmptyType, kEmptyType, kEmptyType, kEmptyType};
    cButton* mQuitButton = nullptr;
    std::array<uint8_t, kPriceGlyphs> mGlyphs{};
    cCashFigure mCashText;
    uint8_t mNoCashText = 0;
    int32_t mNoCashCountdown = 0;
    cSprite* mHighlight = nullptr;
    cSprite* mCounter = nullptr;
    int32_t mSelectedSlot = kNoSlot;
    int32_t mShownPrice = -1;
    int32_t mBoughtType = 0;
    std::array<cSprite*, kPlaceCount> mSymbolSprites{};
    std::array<cSprite*, kWinCount> mWinHighlights{};
    std::array<uint16_t, kPlaceCount> mSymbols{};
    std::array<int32_t, kWinCount> mWinningPlaces{};
    uint16_t mWinningSymbol = 0;
    std::array<uint8_t, kPlaceCount> mRevealed{};
    uint8_t mResultText = 0;
    // The card's picture and scratch layer are loaded.
    uint8_t mCardUp = 0;
    std::array<cSprite*, kFlakeCount> mFlakes{};
    uint32_t mFlakeCounter = 0;
    int32_t mTextCountdown = 75;
    uint8_t mWon = 0;
    uint8_t mPrizeAwarded = 0;
    int32_t mHighlightsUp = 0;
    int32_t mCelebrationFrames = 0;
    std::array<cButton*, 2> mOfferButtons{};
    uint8_t mQuestion = 0;
    MoneyChangeDisplay mCashCounter;
    uint16_t mLastDirection = 0;
    uint16_t mDirection = 0;
    uint8_t mSoundCooldown = 0;
    uint8_t mFinishedFlag = 0;
    float mPreviousStickX = 1.0f;
    float mPreviousStickY = 1.0f;
    std::array<std::array<sPoint, 2>, kPathEntries> mPath{};
    uint16_t mPathSegment = 0;
    uint16_t mPathEnd = 0;
    uint16_t mStickIdle = 0;
    sPoint mCurrent;
    sPoint mPrevious;
};

}  // namespace Gui
