#pragma once
// The control panel of a crane that a mission script drives: a lever pushed
// left or right that springs back to the centre, and a button that switches
// the magnet. The panel moves nothing itself; it fires the PDA's five crane
// handles (lever left, centre, right, magnet on, off), which the script set
// before opening it. No task is involved: it runs until the script loads
// another screen and never reports a result. A game controller works it too
// (stick x for the lever, the first button for the magnet).

#include <cstdint>

#include "engine/renderer/SpriteFrames.h"
#include "gui/pda/PdaApp.h"

struct cSprite;

namespace Gui {

class cMagneticCraneApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 74;
    static constexpr const char* kSpriteSetName = "SS_MagneticCrane.bin";
    // The lever's travel: full left, at rest, full right.
    static constexpr int32_t kLeverLeftEnd = 590;
    static constexpr int32_t kLeverRest = 611;
    static constexpr int32_t kLeverRightEnd = 632;
    // Where a push counts as reaching an end, and the centre band between.
    static constexpr int32_t kLeverLeftZone = 601;
    static constexpr int32_t kLeverRightZone = 621;
    static constexpr int32_t kLeverY = 598;
    // The magnet button's box (inclusive).
    static constexpr int32_t kButtonLeft = 841;
    static constexpr int32_t kButtonRight = 953;
    static constexpr int32_t kButtonTop = 638;
    static constexpr int32_t kButtonBottom = 750;
    static constexpr int32_t kButtonOffFrame = 7;
    static constexpr int32_t kButtonOnFrame = 6;
    static constexpr int32_t kLightFrame = 8;
    static constexpr int32_t kPicture = 15;
    static constexpr int16_t kHumSound = 335;
    static constexpr int16_t kMagnetOffSound = 588;
    static constexpr int16_t kMagnetOnSound = 589;
    static constexpr int16_t kClickSound = 590;
    static constexpr int32_t kNoVoice = 255;

    cMagneticCraneApp();
    ~cMagneticCraneApp() override;

    bool Init() override;
    void DeInit() override;
    void Update() override;
    void OnStart() override;
    void OnClosed() override;
    // The panel is no game: a task pointed at it would never end.
    bool IsFinished() const override { return false; }

    void OnPress(GuiEvent& event) override;
    void OnTouchBegin(GuiEvent& event) override;
    void OnDrag(GuiEvent& event) override;
    void OnDragEnd(GuiEvent& event) override;
    // A swipe to the right is the panel's, not the PDA's.
    bool OnSwipeRight(GuiEvent& /*event*/) override { return true; }

    // The frame of the app's set the lever shows at a lever position.
    static int32_t LeverFrame(int32_t lever);

    int32_t Lever() const { return mLever; }
    bool IsGrabbed() const { return mGrabbed != 0; }
    bool IsMagnetOn() const { return mMagnetOn != 0; }
    int32_t HumVoice() const { return mHumVoice; }
    cSprite* LeverSprite() const { return mLeverSprite; }
    cSprite* LightSprite() const { return mLight; }
    cSprite* ButtonSprite() const { return mButton; }
    const cSpriteFrames& SpriteSet() const { return mSprites; }

private:
    void CreateSprites();
    void DestroySprites();
    void SetSpriteOffsets(int32_t x, int32_t y);
    const sSpriteFrame* Frame(int32_t index) const;
    void ShowMagnet(bool on);
    void PlayOnce(int16_t sound) const;
    void ReleaseLever();
    void StepController();
    void ApplyLeverRules();

    cSprite* mLeverSprite = nullptr;
    cSprite* mLight = nullptr;
    cSprite* mButton = nullptr;
    uint8_t mGrabbed = 0;
    uint8_t mAtLeftEnd = 0;
    uint8_t mAtRightEnd = 0;
    uint8_t mRightClickPlayed = 0;
    uint8_t mLeftClickPlayed = 0;
    uint8_t mMagnetOn = 0;
    int32_t mHumVoice = kNoVoice;
    int32_t mLever = 0;
    // The touch x at the previous touch event, which a drag moves the lever
    // by.
    int32_t mLastTouchX = 0;
    cSpriteFrames mSprites;
};

}  // namespace Gui
