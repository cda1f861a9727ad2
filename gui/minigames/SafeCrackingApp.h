#pragma once
// Safe cracking: the player drags a sensor onto the safe door; the dial
// panel then slides in over a darkened scene and three numbers are dialled,
// the dial turning one way only for each (anticlockwise, clockwise,
// anticlockwise). Every number passed clicks and a row of eight gauge
// lights flares the closer the dial comes to the wanted number from the
// right side, all eight on it; letting go on it confirms it. After the
// third the panel slides away, the handle turns, the open safe shows and,
// 45 frames later, the game reports the preset pass. A controller plays it
// with the stick: pushed left it places the sensor, held over it turns the
// dial, and its push and return stand in for the finger.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/ResourceIdHolder.h"
#include "engine/renderer/SpriteFrames.h"
#include "gui/minigames/MiniGameApp.h"

struct cSprite;

namespace Gui {

class cInteractiveSpriteWindow;

class cSafeCrackingApp final : public cMiniGameApp {
public:
    static constexpr int32_t kAppId = 79;
    static constexpr const char* kSpriteSetName = "SS_SAFECRACKING.bin";
    static constexpr const char* kSpritePalette = "SafeScreenPaletteSprites.pal";
    static constexpr const char* kBgPalette = "SafeScreenPaletteBg.pal";
    static constexpr uint32_t kBackdropPicture = 109;
    static constexpr uint32_t kPanelPicture = 110;
    static constexpr uint32_t kOpenSafePicture = 111;
    static constexpr int16_t kSensorTargetX = 206;
    static constexpr int16_t kSensorTargetY = 304;
    static constexpr int32_t kDialX = 818;
    static constexpr int32_t kDialY = 332;
    static constexpr int32_t kTouchLeft = 200;
    static constexpr int32_t kPanelTravel = 468;
    static constexpr int32_t kPanelStep = 22;
    static constexpr int32_t kPanelEndX = 556;
    static constexpr int32_t kSector = 6553;
    static constexpr int32_t kSectorBase = 68812;
    static constexpr int32_t kOpenFrames = 45;
    static constexpr int16_t kGrabSound = 739;
    static constexpr int16_t kPlacedSound = 738;
    static constexpr int16_t kClickSound = 737;
    static constexpr int16_t kOnNumberSound = 736;
    static constexpr int16_t kConfirmSound = 740;
    static constexpr int16_t kOpenSound = 741;
    static constexpr uint16_t kStartHelp = 398;
    static constexpr uint16_t kDialHelp = 399;
    static constexpr int32_t kLightCount = 8;
    static constexpr uint32_t kRed = 0xFF0000FFu;
    static constexpr uint32_t kGreen = 0xFF00FF00u;

    enum eState : uint32_t {
        kPlaceSensor = 0, kPanelIn, kFirstNumber, kSecondNumber, kThirdNumber, kPanelOut, kOpening,
    };
    enum eSprite : uint8_t {
        kDial, kDialRing, kArrowA, kArrowB, kSensorMark, kHandle,
        kLight0, kDigit1 = kLight0 + kLightCount, kDigit2, kDigit3, kSpriteCount,
    };

    cSafeCrackingApp();
    ~cSafeCrackingApp() override;

    bool Init() override;
    void DeInit() override;
    void Update() override;
    void OnStart() override { SetState(kRunning); }
    void OnClosed() override { SetState(kClosed); }
    // Pass 0 the backdrop, pass 1 the veil over it.
    void Draw(int32_t pass) override;
    void OnPress(GuiEvent& event) override;
    void OnRelease(GuiEvent& event) override;
    bool IsFinished() const override { return mFinished != 0; }
    int32_t GetResult() const override { return mFinished; }

    // What the scripts read: 6 once the safe is opening.
    int32_t GameState() const { return static_cast<int32_t>(mState); }
    void SetGameState(int32_t state) { mState = static_cast<uint32_t>(state); }

    // Three numbers: the first 3 to 9, each further one four or more below
    // the one before it or one to six above it. Draws from stream B.
    static std::array<uint8_t, 3> DrawCombination();
    // The number the dial shows at the rotation (a signed 16-bit angle).
    static int32_t NumberAt(int32_t rotation);
    // The gauge lights for the dial on n while the wanted number is w: the
    // level the gauge flares to, 7 on the number itself.
    static uint8_t GaugeTarget(int32_t n, int32_t wanted, bool clockwise);

    const std::array<uint8_t, 3>& Combination() const { return mCombination; }
    const std::array<uint8_t, 3>& EnteredNumbers() const { return mEntered; }
    uint8_t GaugeLevel() const { return mGaugeLevel; }
    bool IsSafeOpen() const { return mSafeOpen != 0; }
    uint8_t Fade() const { return mFade; }
    uint32_t BackdropTextureId() const { return mBackdrop.id; }
    cSprite* Sprite(eSprite sprite) const { return mSprites[sprite]; }
    cInteractiveSpriteWindow* Sensor() const;
    cWnd* Panel() const;

private:
    static cSafeCrackingApp* Current();
    static void OnSensorGrabbed(uint32_t* code);
    static void OnSensorDropped(uint32_t* code);
    static void OnSensorReached(uint32_t* code);

    const sSpriteFrame* Frame(int32_t index) const;
    void PlaceSensor();
    void PlacePanelParts();
    void EnterNumberState();
    void TurnByTouch();
    void StepDial();
    void StepGauge();
    void PaintDigits(int32_t n);
    void ShowArrow(bool arrowA);
    void PressStep();
    void ReleaseStep();
    void StepPanelIn();
    void StepPanelOut();
    void StepOpening();
    void NextState(uint32_t state);

    sFixedVector mLastDirection{};
    uint8_t mDialGrabbed = 0;
    float mTurn = 0.0f;
    uint8_t mFinished = 0;
    uint16_t mFrameCount = 0;
    uint32_t mState = kPlaceSensor;
    uint8_t mStateEntered = 0;
    std::array<uint8_t, 3> mEntered{};
    std::array<uint8_t, 3> mCombination{};
    uint8_t mDialReleased = 0;
    uint8_t mWanted = 0;
    uint8_t mDirection = 0;
    uint8_t mOnNumber = 0;
    uint8_t mSafeOpen = 0;
    uint8_t mGaugeLevel = 0;
    uint8_t mGaugeTarget = 0;
    std::array<cSprite*, kSpriteCount> mSprites{};
    uint8_t mSensor = 0;
    uint8_t mOpenSafe = 0;
    sResourceIdHolder mBackdrop;
    uint8_t mPanel = 0;
    int32_t mPanelDistance = 0;
    uint8_t mFade = 0;
    uint8_t mLastNumber = 0;
    cSpriteFrames mSpriteSet;
};

}  // namespace Gui
