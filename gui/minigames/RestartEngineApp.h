#pragma once
// Getting a stalled engine going: the player winds a handle two full turns
// clockwise by circling a finger round it (or turning the stick), then
// pulls a starter cord along a line; the engine coughs out smoke and the
// parts shake. The first pull never starts it: wound and pulled again, the
// engine starts, the script hears of it, a looping engine sound settles
// from above its natural pitch, and about 150 frames later the game sends
// the PDA back to the HUD itself. The player cannot fail.

#include <array>
#include <cstdint>

#include "engine/renderer/SpriteFrames.h"
#include "gui/minigames/MiniGameApp.h"

struct cSprite;

namespace Gui {

class cInteractiveSpriteWindow;

class cRestartEngineApp final : public cMiniGameApp {
public:
    static constexpr int32_t kAppId = 82;
    static constexpr const char* kSpriteSetName = "SS_RestartEngine.bin";
    static constexpr int32_t kPuffCount = 20;

    enum eStage : int32_t { kWinding = 0, kPulling = 1, kRunning = 2 };

    // The handle turns round this point.
    static constexpr int32_t kHandleX = 770;
    static constexpr int32_t kHandleY = 566;
    // The cord's line: from where it is made to its target.
    static constexpr int16_t kCordX = 491;
    static constexpr int16_t kCordY = 354;
    static constexpr int16_t kCordTargetX = 1004;
    static constexpr int16_t kCordTargetY = 698;
    static constexpr int32_t kCordWidth = 395;
    static constexpr int32_t kCordHeight = 245;
    // Where the three pieces rest.
    static constexpr std::array<std::array<int16_t, 2>, 3> kPieceRest{{{666, 292}, {876, 362}, {731, 509}}};
    static constexpr int32_t kPullShake = 11;
    static constexpr int32_t kRunningShake = 3;
    static constexpr int32_t kShakeFrames = 10;
    static constexpr int32_t kPuffX = 867;
    static constexpr int32_t kPuffY = 414;
    static constexpr int32_t kPuffLife = 26;
    // Frames after the engine starts before the game loads the HUD.
    static constexpr int32_t kHudAfter = 151;
    static constexpr int32_t kStartPitchOffset = 100;
    // Frames with a positive stick turn that wind the handle.
    static constexpr int32_t kStickTurnsToWind = 7;
    static constexpr int32_t kHelpTextLine = 327;
    static constexpr uint16_t kHelpText = 389;
    static constexpr int32_t kEngineSound = 640;
    static constexpr int32_t kClickSound = 867;
    static constexpr int32_t kTouchSound = 698;
    // The PDA's app-draw mask: the depth masks in the passes of sprite
    // layers 6 to 2.
    static constexpr uint32_t kDrawLayers = 124;

    enum ePiece : uint8_t { kFrontPiece = 0, kSidePiece = 1, kLowerPiece = 2, kPieceCount = 3 };

    struct sPuff {
        cSprite* sprite = nullptr;
        int32_t speedX = 0;
        int32_t speedY = 0;
        uint32_t birth = 0;
    };

    // Laid out 4:3 against the right edge of a wider screen.
    static constexpr int32_t kScreenFit = static_cast<int32_t>(kRightAligned);

    cRestartEngineApp() : cMiniGameApp(kAppId, 64) { SetProjectionFlags(kScreenFit); }
    ~cRestartEngineApp() override;
    cRestartEngineApp(const cRestartEngineApp&) = delete;
    cRestartEngineApp& operator=(const cRestartEngineApp&) = delete;

    bool Init() override;
    void DeInit() override;
    void Update() override;
    void Draw(int32_t /*pass*/) override {}
    void DrawPost(int32_t layer) override;
    void OnTouchBegin(GuiEvent& event) override;
    void OnDragEnd(GuiEvent& event) override;
    void OnDrag(GuiEvent& event) override;
    void OnStart() override { SlideIn(); }
    void OnClosed() override { SlideOut(); }
    // The task never sees the game finished: the game leaves for the HUD
    // itself, or its script ends it.
    bool IsFinished() const override { return false; }

    // The angle of a point round the handle (16-bit, growing anticlockwise
    // on the screen).
    static uint16_t AngleAroundHandle(int32_t x, int32_t y);
    // The controller's count of frames with a positive turn, shared by every
    // game until it winds a handle.
    static int32_t StickTurnCounter() { return sStickTurns; }

    int32_t Stage() const { return mStage; }
    int32_t TurnCount() const { return mTurnCount; }
    int16_t HandleAngle() const { return mHandleAngle; }
    bool IsTouchHeld() const { return mTouchHeld != 0; }
    bool IsRunning() const { return mRunning != 0; }
    bool IsSecondAttempt() const { return mSecondAttempt != 0; }
    int32_t EngineVoice() const { return mEngineVoice; }
    int32_t PitchOffset() const { return mPitchOffset; }
    uint32_t RunningSince() const { return mRunningSince; }
    const sPuff& Puff(int32_t index) const { return mPuffs[static_cast<size_t>(index)]; }
    cInteractiveSpriteWindow* Cord() const;
    bool IsCordShown() const { return IsShown(mCord); }
    bool IsCordHintShown() const { return IsShown(mCordHint); }
    bool IsProgressShown(int32_t index) const { return IsShown(index == 0 ? mFirstProgress : mSecondProgress); }
    bool IsHintLightShown(int32_t index) const { return IsShown(index == 0 ? mLightA : mLightB); }
    sWndPoint PiecePosition(ePiece piece) const;

private:
    static cRestartEngineApp* Current();
    static void OnCordReached(uint32_t* code);

    void BuildScreen();
    bool TurnHandle();
    void OnCordPulled();
    void UpdateShake();
    void UpdateHintLights(bool aRising, bool bRising);
    void UpdateEngineSound();
    void UpdatePuffs();
    void LaunchPuffs();
    void ArmCord();
    void DestroyPuffs();
    void ShowWindow(uint8_t id, bool shown);
    bool IsShown(uint8_t id) const;
    void PlaceWindow(uint8_t id, int32_t x, int32_t y);
    cSprite* SpriteOf(uint8_t id) const;
    const sSpriteFrame* Frame(int32_t index) const;

    int32_t mStage = kWinding;
    uint16_t mGripAngle = 0;
    uint16_t mPreviousGripAngle = 0;
    int8_t mTurnCount = 0;
    uint8_t mProgressIndex = 0;
    uint8_t mFirstProgress = 0;
    uint8_t mSecondProgress = 0;
    uint8_t mCord = 0;
    std::array<uint8_t, kPieceCount> mPieces{};
    uint8_t mLightA = 0;
    uint8_t mLightB = 0;
    uint8_t mCordHint = 0;
    float mLightAAlpha = 1.0f;
    float mLightBAlpha = 0.0f;
    uint8_t mTouchHeld = 0;
    int16_t mHandleAngle = 0;
    int32_t mShake = 0;
    int8_t mJiggleSign = 1;
    uint8_t mRunning = 0;
    uint8_t mSecondAttempt = 0;
    int32_t mShakeStart = 0;
    int32_t mShakeFrom = 0;
    int32_t mShakeTo = 0;
    uint32_t mHintTimerStart = 0;
    uint32_t mRunningSince = 0;
    int32_t mEngineVoice = -1;
    int32_t mPitchOffset = kStartPitchOffset;
    std::array<sPuff, kPuffCount> mPuffs{};
    uint8_t mPuffsLaunched = 0;
    cSpriteFrames mSprites;

    // Outlives every game (a new game does not reset it either): only
    // winding by the stick clears it.
    static inline int32_t sStickTurns = 0;
};

}  // namespace Gui
