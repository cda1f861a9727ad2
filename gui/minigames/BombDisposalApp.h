#pragma once
// Defusing a bomb in three stages: four screws of the cover panel undone
// one after the other by circling a finger (or the stick) round each, the
// loose panel dropping away, then three wires and a meter: holding a wire
// swings the meter's needle to its reading, the live wire's clearly the
// highest, and a horizontal stroke across a wire (or confirm) cuts it. The
// first cut tells the script, which reads whether the bomb is defused and
// ends the game; the game never finishes by itself.

#include <array>
#include <cstdint>

#include "engine/renderer/SpriteFrames.h"
#include "gui/minigames/MiniGameApp.h"

struct cSprite;

namespace Gui {

class cBombDisposalApp final : public cMiniGameApp {
public:
    static constexpr int32_t kAppId = 64;
    static constexpr const char* kSpriteSetName = "SS_BombDisposal.bin";
    static constexpr int32_t kScrewCount = 4;
    static constexpr int32_t kWireCount = 3;
    static constexpr int32_t kHelpTextLine = 351;
    static constexpr uint16_t kScrewsHelp = 382;
    static constexpr uint16_t kWiresHelp = 383;
    static constexpr int32_t kReleaseSound = 336;
    static constexpr int32_t kTurnSound = 339;
    static constexpr int32_t kCutSound = 338;
    static constexpr int32_t kLandSound = 393;
    static constexpr int32_t kHumSound = 335;
    static constexpr int32_t kBeepSound = 696;
    // The needle's rest, 759.75 in 4.12, and its travel's end, 903.
    static constexpr int32_t kNeedleRest = 3111936;
    static constexpr int32_t kNeedleEnd = 3699712;
    static constexpr int32_t kPanelGoneY = 1537;
    // The strip the layers 2 to 5 are drawn in (layout, y up), before the
    // slide is added.
    static constexpr std::array<std::array<int16_t, 2>, 4> kMaskStrip{{{584, 0}, {615, 351}, {1024, 0}, {1024, 410}}};

    enum eStage : int32_t { kScrews = 0, kPanelFalling = 1, kPanelGone = 2, kWires = 3 };
    enum eMeter : int32_t { kMeterRest = 0, kMeterReturning = 1, kMeterTesting = 2 };

    static constexpr std::array<std::array<int16_t, 2>, kScrewCount> kScrewCentres{
        {{681, 525}, {1120, 533}, {672, 752}, {1123, 754}}};

    // Laid out 4:3 against the right edge of a wider screen.
    static constexpr int32_t kScreenFit = static_cast<int32_t>(kRightAligned);

    cBombDisposalApp() : cMiniGameApp(kAppId, 64) { SetProjectionFlags(kScreenFit); }

    bool Init() override;
    void DeInit() override;
    void Update() override;
    void OnStart() override { SlideIn(); }
    void OnClosed() override { SlideOut(); }
    bool IsFinished() const override { return false; }
    void DrawPost(int32_t layer) override;
    void DrawCustomPass(int32_t layer, const std::array<float, 16>& matrix) override;

    // Set while the last cut wire was the live one; scripts ask while the
    // screen is up.
    uint8_t DoneByte() const { return mDefused; }
    void SetDoneByte(uint8_t done) { mDefused = done; }

    int32_t Stage() const { return mStage; }
    int32_t CurrentScrew() const { return mCurrentScrew; }
    int32_t TurnCount(int32_t screw) const { return mTurns[static_cast<size_t>(screw)]; }
    bool IsReleased(int32_t screw) const { return mReleased[static_cast<size_t>(screw)] != 0; }
    int16_t ScrewAngle() const { return mScrewAngle; }
    bool IsGripping() const { return mGrip != 0; }
    int32_t LiveWire() const { return mLiveWire; }
    int32_t Reading(int32_t wire) const { return mReadings[static_cast<size_t>(wire)]; }
    int32_t SelectedWire() const { return mSelectedWire; }
    int32_t MeterState() const { return mMeterState; }
    int32_t JitterAmplitude() const { return mJitterAmplitude; }
    // The voice of the meter's hum; 255 while it is silent.
    int32_t HumVoice() const { return mHumVoice; }
    // The needle window's x on the screen.
    int32_t NeedleX() const;
    int32_t PanDelay() const { return mPanDelay; }
    bool IsPanelShown() const;
    bool IsMeterShown() const;
    // A wire sprite's rectangle on the screen.
    sWndRect WireRect(int32_t wire) const;
    bool IsWireCut(int32_t wire) const { return mCut[static_cast<size_t>(wire)] != 0; }

private:
    enum eHandFrame : uint8_t { kFirstTurn = 0, kSecondTurnA = 1, kSecondTurnB = 2, kFalling = 3, kHandFrames = 4 };

    void BuildScreen();
    void HideScrewFrames();
    void UpdateController();
    void StartTest();
    void CutWire(int32_t wire);
    void UpdatePan();
    void UpdateNeedle();
    void UpdateGrip();
    bool TurnScrew();
    void UpdateTouch();
    void DetectCutStroke(bool down, bool lifted, int32_t x, int32_t y);
    void UpdateFallingScrews();
    void ShowHighlights();
    void DrawMask() const;
    void ShowWindow(uint8_t id, bool shown);
    void PlaceWindow(uint8_t id, int32_t x, int32_t y);
    void SetFrame(uint8_t id, int32_t frame);
    cSprite* SpriteOf(uint8_t id) const;
    uint8_t HandFrame(int32_t screw, eHandFrame frame) const;
    void ShowHandFrame(int32_t screw, eHandFrame frame);
    int32_t WireIndex() const { return mSelectedWire < 0 ? 0 : mSelectedWire; }

    std::array<uint8_t, kScrewCount> mScrews{};
    // Left hand (screws 1 and 3) then right hand, four frames each.
    std::array<uint8_t, 2 * kHandFrames> mScrewFrames{};
    uint8_t mScrewdriver = 0;
    uint8_t mPanel = 0;
    std::array<uint8_t, kWireCount> mWires{};
    std::array<uint8_t, kWireCount> mHighlights{};
    std::array<uint8_t, 6> mTerminals{};
    uint8_t mMeter = 0;
    uint8_t mNeedle = 0;
    uint8_t mLight = 0;
    uint8_t mBackdrop = 0;
    uint8_t mCurrentScrew = 0;
    std::array<int8_t, kScrewCount> mTurns{};
    std::array<uint8_t, kScrewCount> mReleased{};
    uint8_t mGrip = 0;
    uint8_t mGrippedScrew = 0;
    uint8_t mHasGrippedScrew = 0;
    uint16_t mGripAngle = 0;
    uint16_t mPreviousGripAngle = 0;
    int16_t mScrewAngle = 0;
    float mScrewdriverAlpha = 1.0f;
    uint8_t mAlphaHold = 0;
    int32_t mStage = kScrews;
    uint16_t mFallCounter = 0;
    int16_t mPanX = 0;
    int16_t mPanY = 0;
    int16_t mPanDelay = 0;
    int8_t mSelectedWire = -1;
    uint16_t mCutRequest = 0;
    int32_t mMeterState = kMeterRest;
    int32_t mNeedlePosition = 0;
    int32_t mNeedleVelocity = 0;
    int32_t mJitter = 0;
    int32_t mJitterAmplitude = 3276;
    int32_t mLiveWire = 0;
    std::array<int32_t, kWireCount> mReadings{};
    int32_t mHumVoice = 255;
    uint8_t mLightSeen = 0;
    uint8_t mDefused = 0;
    uint8_t mReported = 0;
    uint8_t mTouchDownLastFrame = 0;
    uint8_t mStrokeArmed = 0;
    int16_t mStrokeStartX = 0;
    int16_t mStrokeStartY = 0;
    std::array<uint8_t, kWireCount> mCut{};
    cSpriteFrames mSprites;

    // Shared by every instance, as the one controller's memory.
    static inline float sTurnSum = 0.0f;
    static inline int32_t sLastScrewSeen = 0;
    static inline int32_t sHoldOff = 0;
    static inline uint8_t sLeftLatch = 0;
    static inline uint8_t sRightLatch = 0;
};

}  // namespace Gui
