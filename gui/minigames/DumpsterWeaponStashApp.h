#pragma once
// The dumpster stash: the player swipes the lid open, flicks the bin bags
// aside and taps what lies beneath. A weapon stash gives a weapon with
// ammunition (asking before it replaces one in the same slot); an item
// stash a little cash, health, trade goods or a message. Walking away or
// the quit control ends it with nothing taken; the stash pickup stays.

#include <array>
#include <cstdint>
#include <span>

#include "engine/foundation/ResourceIdHolder.h"
#include "engine/foundation/WeakRef.h"
#include "engine/renderer/SpriteFrames.h"
#include "gui/minigames/MiniGameApp.h"
#include "gui/minigames/touch/GlowSprites.h"

struct cSprite;
class cBinBag;

namespace Gui {

class cButton;
class cThrowableItem;

// A rat of the dumpster: it peeks out, rests and runs off when a bag is
// thrown. Mode 1 runs down out of the bin, mode 0 up into it. Positions
// are screen x and a 4.12 y.
class cDumpsterCritter {
public:
    enum eState : int32_t { kIdle = 0, kPeeking = 1, kResting = 2, kRunning = 3 };
    static constexpr int32_t kPaletteRow = 12;

    // Makes the four hidden sprites from the app's set; none for a set
    // too short.
    void Create(uint8_t mode, std::span<const sSpriteFrame> frames);
    void Destroy();
    // Starts in that state at screen x with a 4.12 speed.
    void Start(eState state, int32_t x, int32_t speed);
    void Step();
    // The four sprites' offset.
    void SetOffset(int32_t x, int32_t y);

    eState State() const { return mState; }
    uint8_t Mode() const { return mMode; }
    int32_t X() const { return mX; }
    int32_t Y() const { return mY; }
    enum eSprite : uint8_t { kRunA, kRunB, kPeek, kRest, kSpriteCount };
    const cSprite* Sprite(eSprite sprite) const { return mSprites[sprite]; }

private:
    void Enter(eState state);
    void ShowOnly(eSprite sprite);
    void HideAll();

    eState mState = kIdle;
    uint8_t mEntered = 0;
    uint8_t mMode = 0;
    int32_t mSpeed = 0;
    int32_t mY = 0;
    int32_t mX = 0;
    int32_t mSoundCooldown = 0;
    uint8_t mCountdown = 0;
    std::array<cSprite*, kSpriteCount> mSprites{};
};

class cDumpsterWeaponStashApp final : public cMiniGameApp {
public:
    static constexpr int32_t kAppId = 65;
    static constexpr const char* kSpriteSetName = "SS_Dumpster.bin";
    static constexpr int32_t kBagCount = 5;
    static constexpr uint16_t kNoTexture = 0xFFFF;
    // Bytes of the texture-id list that name the two dumpsters.
    static constexpr std::array<int32_t, 2> kTextureIdBytes{142, 154};
    static constexpr int32_t kNoSubKind = 10;
    static constexpr int32_t kGoodsSubKind = 9;
    static constexpr int32_t kCashSubKind = 3;
    static constexpr int32_t kLidSwipe = 41;
    static constexpr int32_t kLidSound = 638;
    static constexpr int32_t kTakenSound = 320;
    static constexpr uint8_t kPickupHeld = 3;
    static constexpr uint8_t kPickupWaiting = 0;
    // 2.0 units in 4.12.
    static constexpr int64_t kWalkAway = 8192;
    static constexpr int32_t kItemSize = 96;
    static constexpr int32_t kBagCentre = 32;
    static constexpr const char* kBrightPalette = "DumpsterPaletteSpritesBright.pal";
    static constexpr const char* kDarkPalette = "DumpsterPaletteSpritesDark.pal";
    static constexpr std::array<const char*, 2> kBackgroundPalettes{"DumpsterScreenPaletteBg.pal",
                                                                    "greendumpscreenpalette.pal"};
    // The controller: the stick pushed this far up opens the lid; the
    // shoulder buttons, pressed in turn, throw the bags; the first button
    // takes the item.
    static constexpr int32_t kPadLidStick = -3604;
    static constexpr uint16_t kPadRightShoulder = 0x100;
    static constexpr uint16_t kPadLeftShoulder = 0x200;
    static constexpr uint16_t kPadTake = 0x001;
    // The camera's glide, in 4.12 units, by variant.
    static constexpr std::array<int32_t, 2> kCameraDistance{-10 * 4096, 10 * 4096};
    // The bin bags in the world: their prop definition, their mass and the
    // frames they stay before they go.
    static constexpr int32_t kWorldBagDefinition = 106;
    static constexpr int32_t kWorldBagMass = 81;
    static constexpr uint8_t kWorldBagFrames = 254;
    static constexpr int32_t kCritterCount = 4;

    enum eGameState : int32_t { kLidClosed = 0, kLidOpened = 1, kDigging = 2, kTaken = 3, kSwapPrompt = 6 };

    // The item's pictures and what it rewards.
    struct sItemPicture {
        int32_t frame = 0;
        int32_t glow = 0;
        int32_t paletteRow = 0;
        int32_t subKind = kNoSubKind;
    };
    // From the stash kind, and for an item stash its sub-kind; trade goods
    // while the goods list is full turn into cash. A sub-kind outside 0-9
    // takes palette row 0 and rewards nothing.
    static sItemPicture PickItem(int32_t stashKind, int32_t subKind, bool goodsFull);
    // Units the goods list still takes: capacity - total, at least 0.
    static int32_t GoodsRoom(int32_t capacity, int32_t total);
    static bool IsGoodsFull(int32_t capacity, int32_t total) { return total >= capacity; }
    // The dumpster's texture id in the texture-id list; kNoTexture when the
    // list is too short for it.
    static uint16_t TextureIdAt(std::span<const uint8_t> list, int32_t variant);
    // Further than 2.0 units from the start (in 4.12, squared in 64 bits).
    static bool IsWalkedAway(int32_t startX, int32_t startY, int32_t x, int32_t y);
    // Health after a health find: +32, and 95 or more becomes full.
    static int32_t HealthAfterFind(int32_t health);
    // The item's x and the five bags' places of one of the ten layouts, in
    // layout units.
    struct sLayout {
        int32_t itemX;
        std::array<int32_t, kBagCount> bx;
        std::array<int32_t, kBagCount> by;
    };
    static const sLayout& Layout(int32_t index);

    cDumpsterWeaponStashApp() : cMiniGameApp(kAppId, 64) {}
    ~cDumpsterWeaponStashApp() override;

    bool Init() override;
    void DeInit() override;
    void Update() override;
    void OnStart() override;
    void OnClosed() override;
    void OnRelease(GuiEvent& event) override;
    void RequestClose() override;
    // The dumpster's picture pieces of that pass, once its texture is in.
    void Draw(int32_t pass) override;
    // The opening of the dumpster, written into the depth buffer so that the
    // bags and the item show only inside it.
    void DrawPost(int32_t layer) override;
    bool IsFinished() const override { return mFinished != 0; }

    int32_t Variant() const { return mVariant; }
    int32_t GameState() const { return mGameState; }
    int32_t BagsLeft() const { return static_cast<int32_t>(mBagsLeft); }
    int32_t StashKind() const { return mStashKind; }
    int32_t LayoutIndex() const { return mLayout; }
    const sItemPicture& Item() const { return mItem; }
    cThrowableItem* Bag(int32_t place) const { return mBags[static_cast<size_t>(place)]; }
    cButton* ItemWindow() const { return mItemWindow; }
    // The world twin made for bag place i at set-up (in the order the bags
    // were made, not their places now); null when none was made or it went.
    cBinBag* WorldBag(int32_t i) const;
    bool IsWorldBagLaunched(int32_t i) const { return mLaunched[static_cast<size_t>(i)] != 0; }
    cDumpsterCritter& Critter(int32_t i) { return mCritters[static_cast<size_t>(i)]; }
    // Two times in three nothing; else a rat or two run from near x.
    void StartCritters(int32_t x);
    // kNoTexture while none is held.
    uint32_t DumpsterTexture() const { return mDumpsterTexture.id; }
    // The pulsing lid hint; null once the set-up took it away.
    const cSprite* Hint() const { return mHint; }
    // The line that tells an item stash's find, and its text; null and
    // empty before a find.
    const cSprite* RewardLine() const { return mRewardLine; }
    const uint16_t* RewardText() const { return mRewardText.data(); }
    int32_t SlideX() const { return mSlideX; }

private:
    static cDumpsterWeaponStashApp* Current();
    static void OnCloseButton(GuiEvent* event);
    static void OnBagPressed(GuiEvent* event);
    static void OnBagThrown(GuiEvent* event);
    static void OnItemTapped(GuiEvent* event);

    void OpenLid();
    void SetUpStash();
    void PlaceLayout();
    void Dig();
    void StepTaken();
    void TapItem(int32_t x, int32_t y);
    void TakeItem(bool tapped);
    void TakeWeapon(int32_t weaponType, bool tapped);
    void ShowSwapPrompt(int32_t weaponType, int32_t heldType);
    void GiveItemReward();
    void ShowRewardLine(const uint16_t* text);
    void Succeed();
    void Finish();
    void FinishWithoutTaking();
    void RestorePickup();
    void PickNearestBag();
    void MoveBagToEnd(cThrowableItem* bag);
    bool IsCovered(int32_t x, int32_t y) const;
    void Slide(int32_t x);
    void EnterCamera() const;
    void ReadPad();
    void MakeHint();
    void StopHint();
    void MarkBagTouched(cThrowableItem& bag, int32_t x, int32_t y);
    void MakeWorldBag(int32_t i, int32_t x, int32_t y);
    void LaunchWorldBag(int32_t bagX);
    void HoldDumpsterTexture();
    void DrawTexturePiece(int32_t x, int32_t top, int32_t width, int32_t height, int32_t u0, int32_t v0, int32_t u1,
                          int32_t v1) const;

    int32_t mVariant = 0;
    int32_t mGameState = kLidClosed;
    uint8_t mFinished = 0;
    cButton* mItemWindow = nullptr;
    cSprite* mItemSprite = nullptr;
    cSprite* mGlow = nullptr;
    cSprite* mHint = nullptr;
    cGlowPulse mHintPulse;
    cSprite* mRewardLine = nullptr;
    std::array<uint16_t, 256> mRewardText{};
    uint8_t mHintPulsing = 0;
    std::array<cThrowableItem*, kBagCount> mBags{};
    std::array<int32_t, kBagCount> mBagFrames{};
    uint8_t mTouchPending = 0;
    int32_t mTouchX = 0;
    int32_t mTouchY = 0;
    int32_t mStashKind = 7;
    int32_t mSubKind = kNoSubKind;
    sItemPicture mItem;
    int32_t mTopBag = -1;
    uint8_t mFindTopBag = 1;
    int32_t mBlinkCounter = 0;
    uint8_t mBlinkPhase = 0;
    int32_t mFrameCounter = 0;
    int32_t mFlashCounter = 0;
    uint8_t mBright = 0;
    uint32_t mBagsLeft = 0;
    int32_t mStartX = 0;
    int32_t mStartY = 0;
    uint8_t mPickupHeld = 1;
    uint8_t mItemTaken = 0;
    int32_t mSlideX = 0;
    int32_t mLayout = 0;
    int32_t mWeaponType = -1;
    int32_t mSwapAmmo = 0;
    uint8_t mSwapTapReady = 0;
    // The shoulder button that threw the last bag: 0x100 or 0x200.
    uint16_t mLastPadDirection = 0;
    cSpriteFrames mSprites;
    sResourceIdHolder mDumpsterTexture;
    std::array<cWeakRef, kBagCount> mWorldBags{};
    std::array<uint8_t, kBagCount> mLaunched{};
    std::array<cDumpsterCritter, kCritterCount> mCritters{};
};

}  // namespace Gui
