#pragma once
// Engine sabotage: the player looks into an engine bay and uses three
// tools from a tray, in any order: the first strikes three engine parts in
// turn, the second takes two taps, the third one. Then a fourth tool comes
// up and is dragged along its line into place; a closing picture and a
// flicker show, and 90 frames later the task's script hears of it. There is
// no failing and no quit: the task's preset pass stands, and the screen
// stays up until the script ends the game. Pad button 0 stands in for the
// right touch in every state, the stick picks among the engine parts.

#include <array>
#include <cstdint>

#include "engine/renderer/SpriteFrames.h"
#include "gui/minigames/MiniGameApp.h"

struct cSprite;

namespace Gui {

class cInteractiveSpriteWindow;
class cWnd;

class cEngineSabotageApp final : public cMiniGameApp {
public:
    static constexpr int32_t kAppId = 86;
    static constexpr uint8_t kChildCapacity = 64;
    static constexpr const char* kEngineSetName = "SS_EngineSabotage.bin";
    static constexpr const char* kOutlinesSetName = "SS_EngineSabotageOutlines.bin";
    static constexpr const char* kToolsSetName = "SS_EngineSabotageTools.bin";
    static constexpr uint16_t kEnginePicture = 72;
    static constexpr int32_t kSparkCount = 25;
    static constexpr int32_t kPartCount = 3;
    static constexpr int32_t kToolCount = 4;
    static constexpr uint8_t kNoTool = 255;
    static constexpr uint8_t kFinishFrames = 90;
    static constexpr uint8_t kOutlineReturnFrames = 90;
    static constexpr uint8_t kHintFrames = 45;
    static constexpr int32_t kTraySlideFrames = 10;
    static constexpr int32_t kTrayDistance = 1000;
    static constexpr std::array<uint32_t, kPartCount> kHitsNeeded{4, 2, 3};

    // States.
    static constexpr uint32_t kChoosing = 0;
    static constexpr uint32_t kAiming = 1;
    static constexpr uint32_t kStriking = 2;
    static constexpr uint32_t kClamping = 3;
    static constexpr uint32_t kCutting = 4;
    static constexpr uint32_t kPlacing = 6;
    static constexpr uint32_t kFinished = 7;

    // Tray slide modes.
    static constexpr int32_t kTrayStill = 0;
    static constexpr int32_t kTrayIn = 1;
    static constexpr int32_t kTrayOut = 2;

    // The windows of the screen.
    enum eWindow : uint8_t {
        kPart0Damage,
        kPart1Damage,
        kPart2Damage,
        kPart0Outline,
        kPart1Outline,
        kPart2Outline,
        kTool0,
        kTool1,
        kTool2,
        kTool0Outline,
        kTool1Outline,
        kTool2Outline,
        kFourthToolOutline,
        kTool1Target,
        kTool1Effect,
        kTool1InPlace,
        kTool1Hint,
        kTool2Target,
        kTool2Effect,
        kClosingPicture,
        kFlicker,
        kWindowCount
    };
    enum eSet : uint8_t { kEngineSet, kOutlinesSet, kToolsSet };
    struct sWindowRow {
        eSet set;
        int32_t frame;
        int32_t x;
        int32_t y;
        bool inContainer;
        int32_t layer;  // -1: the default
        bool shown;
        bool pulsing;
    };
    static constexpr std::array<sWindowRow, kWindowCount> kWindows{{
        {kEngineSet, 5, 309, 205, true, 4, false, false},
        {kEngineSet, 9, 170, 436, true, 4, false, false},
        {kEngineSet, 11, 346, 495, true, 4, false, false},
        {kOutlinesSet, 8, 291, 182, true, 2, false, true},
        {kOutlinesSet, 5, 153, 395, true, 2, false, true},
        {kOutlinesSet, 6, 313, 470, true, 2, false, true},
        {kToolsSet, 5, 1091, 234, false, -1, true, false},
        {kToolsSet, 9, 1391, 371, false, -1, true, false},
        {kToolsSet, 0, 1691, 284, false, -1, true, false},
        {kOutlinesSet, 4, 1116, 272, false, -1, true, true},
        {kOutlinesSet, 7, 1376, 353, false, -1, true, true},
        {kOutlinesSet, 2, 1673, 274, false, -1, true, true},
        {kOutlinesSet, 3, 350, 361, false, -1, false, true},
        {kOutlinesSet, 1, 48, 232, true, 3, false, true},
        {kEngineSet, 2, 82, 249, true, 4, false, false},
        {kToolsSet, 10, 125, 320, true, 4, false, false},
        {kEngineSet, 13, 115, 320, false, -1, false, false},
        {kOutlinesSet, 9, 509, 77, true, 3, false, true},
        {kEngineSet, 0, 546, 98, true, 4, false, false},
        {kEngineSet, 7, 455, 522, true, 3, false, false},
        {kEngineSet, 15, 0, 0, true, 3, false, false},
    }};
    // The fourth tool: its grab rectangle, the frame, where its line ends.
    static constexpr int32_t kFourthToolX = 370;
    static constexpr int32_t kFourthToolY = 376;
    static constexpr int32_t kFourthToolW = 270;
    static constexpr int32_t kFourthToolH = 136;
    static constexpr int32_t kFourthToolFrame = 4;
    static constexpr int16_t kFourthToolTargetX = 460;
    static constexpr int16_t kFourthToolTargetY = 620;
    // The engine parts' target centres.
    struct sCentre {
        int32_t x;
        int32_t y;
    };
    static constexpr std::array<sCentre, kPartCount> kPartCentres{{{482, 312}, {260, 595}, {525, 599}}};
    static constexpr int32_t kPartHalfBox = 160;
    // The tray tools' tap boxes from their sprites' places.
    struct sSize {
        int32_t w;
        int32_t h;
    };
    static constexpr std::array<sSize, 3> kToolBoxes{{{330, 298}, {243, 44}, {197, 179}}};

    cEngineSabotageApp();
    // The spark sprites go with the app.
    ~cEngineSabotageApp() override;

    bool Init() override;
    void DeInit() override;
    void Update() override;
    void Draw(int32_t pass) override;
    // No slide is armed: the app runs and closes at once.
    void OnStart() override { SlideIn(); }
    void OnClosed() override { SlideOut(); }
    // The script ends the game; the screen never does.
    bool IsFinished() const override { return false; }
    int32_t GetResult() const override { return kResultPass; }

    uint32_t GameState() const { return mState; }
    uint32_t CurrentPart() const { return mCurrentPart; }
    uint32_t HitsNeeded(int32_t part) const { return mHitsNeeded[static_cast<size_t>(part)]; }
    bool IsToolDone(int32_t tool) const { return mDone[static_cast<size_t>(tool)] != 0; }
    int32_t TrayMode() const { return mTrayMode; }
    uint8_t HitCount() const { return mHitCount; }
    cWnd* Window(eWindow window) const;
    cInteractiveSpriteWindow* FourthTool() const;

private:
    struct sEngineSpark {
        cSprite* sprite = nullptr;
        int32_t vx = 0;
        int32_t vy = 0;
        int32_t launchFrame = 0;
    };
    struct sTap {
        bool down;
        int32_t x;
        int32_t y;
    };

    static cEngineSabotageApp* Current();
    static void OnFourthToolGrabbed(uint32_t* code);
    static void OnFourthToolPlaced(uint32_t* code);

    const sSpriteFrame* Frame(eSet set, int32_t frame) const;
    cSpriteFrames& Set(eSet set);
    void CreateWindows();
    void DestroySparks();
    void Show(eWindow window, bool shown);
    sTap ReadTap() const;
    bool PadPressed() const;
    void ArmFourthTool();
    void PickTool(uint8_t tool);
    void SlideTray(int32_t mode);
    void StepChoosing(const sTap& tap, bool pad);
    void StepAiming(const sTap& tap, bool pad);
    void StepStriking(const sTap& tap, bool pad);
    void StepClamping(const sTap& tap, bool pad);
    void StepCutting(const sTap& tap, bool pad);
    void StepPlacing(bool pad);
    bool InPartBox(const sTap& tap) const;
    void StrikePart(const sTap& tap);
    void AdvanceDamage(eWindow window);
    void LaunchSpark(sEngineSpark& spark, int32_t x, int32_t y);
    void StepSparks();
    void StepTray();
    void StepFlicker();
    void Finish();
    void FireTaskCallback();

    std::array<uint8_t, kWindowCount> mWindowIds{};
    uint8_t mFourthToolId = 0;
    std::array<sEngineSpark, kSparkCount> mSparks{};
    uint8_t mSparksLive = 0;
    uint8_t mHitCount = 0;
    int32_t mTraySlideStart = 0;
    uint32_t mFlickerFrame = 0;
    int32_t mTrayMode = kTrayIn;
    uint32_t mCurrentPart = 0;
    uint32_t mState = kChoosing;
    std::array<uint8_t, kToolCount> mDone{};
    std::array<uint32_t, kPartCount> mHitsNeeded{};
    cContainerWnd* mContainer = nullptr;
    uint8_t mPickedTool = kNoTool;
    uint8_t mStickLatch = 0;
    // Pad presses in the tool choice; each play starts from the first tool.
    uint8_t mPadPresses = 0;
    // The fourth tool reached its target.
    uint8_t mPlaced = 0;
    std::array<cSpriteFrames, 3> mSets;
    uint8_t mOutlineReturn = kOutlineReturnFrames;
    uint8_t mFinishCountdown = 0;
    uint8_t mHintCountdown = 0;
};

}  // namespace Gui
