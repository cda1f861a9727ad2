#pragma once
// Emptying a car's boot, opened by a mission script with three handles
// (completion, an item dropped, the boot set alight) and no mini-game task:
// the player swipes the boot open, drags its six items out one by one, then
// flicks the lighter an arm brings in; the lit lighter falls into the boot
// and sets it alight. The game cannot be lost: once the fire is set the
// screen fires the burn handle and goes back to the HUD by itself, and its
// teardown fires the completion handle. The item-dropped handle is kept
// for the script but this screen never fires it.

#include <array>
#include <cstdint>

#include "engine/renderer/SpriteFrames.h"
#include "gui/pda/PdaApp.h"

struct cSprite;

namespace Gui {

class cAnimateSpriteWindow;
class cButton;
class cInteractiveSpriteWindow;
struct sPathEvent;

class cEmptyTheBootApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 70;
    static constexpr const char* kSpriteSetName = "SS_Boot.bin";
    static constexpr int32_t kItemCount = 6;

    enum : int32_t {
        kClosed = 0,
        kOpening = 1,
        kThrowing = 2,
        kArmComing = 3,
        kLighter = 4,
        kBurning = 5,
        kDone = 6,
    };

    static constexpr int32_t kArmStep = 8;
    static constexpr int32_t kArmY = -115;
    static constexpr int32_t kArmStartX = -245;
    static constexpr int16_t kCarryEndX = 192;
    static constexpr int16_t kCarryEndY = 306;
    static constexpr int16_t kLightSound = 742;
    static constexpr int16_t kOpenSound = 635;
    static constexpr uint16_t kStartHelp = 414;
    static constexpr uint16_t kLighterHelp = 425;
    // The swipe that opens the boot: at least this long, starting no
    // further right.
    static constexpr uint32_t kOpenSwipeLength = 41;
    static constexpr int32_t kOpenSwipeMaxX = 511;
    // A flick that lights the lighter moves it further than this in a frame.
    static constexpr float kFlickLength = 15.0f;

    cEmptyTheBootApp();
    ~cEmptyTheBootApp() override;

    bool Init() override;
    void DeInit() override;
    void Update() override;
    void Draw(int32_t /*layer*/) override {}
    void OnStart() override { SlideIn(); }
    void OnClosed() override { SlideOut(); }
    // Not a game that ends by a task: it goes back to the HUD itself.
    bool IsFinished() const override { return false; }

    int32_t GameState() const { return mState; }
    int32_t ItemsLeft() const { return mItemsLeft; }
    bool IsLit() const { return mLit != 0; }
    cSprite* Arm() const { return mArm; }
    cInteractiveSpriteWindow* Item(int32_t index) const;
    cInteractiveSpriteWindow* Lighter() const;
    cSprite* Glow(int32_t index) const {
        return index >= 0 && index < kItemCount ? mGlows[static_cast<size_t>(index)] : nullptr;
    }
    // Where the top item's line drag ends.
    sWndPoint ItemTarget() const { return mItemTarget; }

private:
    static cEmptyTheBootApp* Current();
    static void OnItemGrabbed(uint32_t* code);
    static void OnItemReleased(uint32_t* code);
    static void OnItemThrown(uint32_t* code);
    static void OnLighterGrabbed(uint32_t* code);
    static void OnLighterReleased(uint32_t* code);
    static void OnLighterCarried(sPathEvent* event);

    const sSpriteFrame* Frame(int32_t index) const;
    cSprite* MakeSprite(int32_t frame, int32_t x, int32_t y, int32_t layer, bool shown);
    void CreateSprites();
    void DestroySprites();
    void HandleController();
    void StepState();
    void UpdateSounds();
    void OpenBoot();
    void StartThrowing();
    void MakeItemDrag(int32_t item, int16_t targetX, int16_t targetY);
    void ThrowTopItem();
    void AllItemsThrown();
    void HideItemGlows();
    void PulseGlow(int32_t item);
    void ShowLighterArrows(bool shown);
    void ArmArrives();
    void LightLighter();
    void AfterLighterStep();
    void StartCarrying();
    void PlaceFire();
    cSprite* FireSprite() const { return mFire[static_cast<size_t>(mFireFrame)]; }

    int32_t mState = kClosed;
    uint8_t mLit = 0;
    uint8_t mLighterId = 0;
    uint8_t mCarrierId = 0;
    cSprite* mArm = nullptr;
    cSprite* mFlame = nullptr;
    std::array<cSprite*, 3> mFire{};
    int32_t mFireFrame = 0;
    int32_t mFireCounter = 0;
    std::array<uint8_t, kItemCount> mItemIds{};
    std::array<cSprite*, kItemCount> mGlows{};
    std::array<cSprite*, 2> mOpenPictures{};
    int32_t mOpeningCounter = 0;
    cSprite* mArrow = nullptr;
    cSprite* mBootFront = nullptr;
    cButton* mPictureButton = nullptr;
    int32_t mVoiceA = 255;
    int32_t mVoiceB = 255;
    int32_t mItemsLeft = kItemCount;
    std::array<cSprite*, 2> mLighterArrows{};
    int32_t mLighterX = 0;
    int32_t mLighterY = 0;
    sWndPoint mItemTarget{};
    cSpriteFrames mSprites;
};

}  // namespace Gui
