#pragma once
// Van cutting: the back door of a van as a paintable picture, and a cutting
// tool that runs along the outline of its panel, throwing sparks and
// burning a cut into the picture wherever it stands. The player steers the
// tool round the outline with a drag (or the stick), or grabs it and pulls
// it to the nearest point of the outline. Once enough of the picture is
// burnt through the panel falls away and the game is passed; when the
// timer runs out first a time-out text shows and the game is failed. There
// is no quit.

#include <array>
#include <cstdint>

#include "engine/renderer/BgManager.h"
#include "engine/renderer/SpriteFrames.h"
#include "gui/minigames/MiniGameApp.h"

namespace Gui {

class cWnd;

class cVanCuttingApp final : public cMiniGameApp {
public:
    static constexpr int32_t kAppId = 71;
    static constexpr uint8_t kChildCapacity = 64;
    static constexpr const char* kSpriteSetName = "SS_VanCutting.bin";
    static constexpr const char* kPictureName = "starvan.raw";
    static constexpr int32_t kPictureX = 111;
    static constexpr int32_t kPictureY = 7;
    static constexpr int32_t kPictureWidth = 256;
    static constexpr int32_t kPictureHeight = 512;
    static constexpr uint32_t kPictureSlot = 1;
    static constexpr uint16_t kBackdropPicture = 223;
    static constexpr uint16_t kHelpText = 359;
    static constexpr uint16_t kTimeOutText = 415;
    static constexpr uint16_t kTimerFrames = 480;
    static constexpr int32_t kEndDelay = 75;
    static constexpr int32_t kSparkCount = 10;
    static constexpr int32_t kSparksPerFrame = 8;
    // The first byte of a burnt-through pixel (ramp entry 15).
    static constexpr uint8_t kBurntByte = 10;
    static constexpr int32_t kCutDoneLevel = 98;
    static constexpr int32_t kHintDelay = 20;

    static constexpr int32_t kCutting = 0;
    static constexpr int32_t kPanelFalling = 1;
    static constexpr int32_t kEnding = 2;

    // Picture coordinates in 4.12.
    struct sPoint12 {
        int32_t x;
        int32_t y;
        friend bool operator==(const sPoint12&, const sPoint12&) = default;
    };
    static constexpr int32_t kOne = 4096;
    // Side k runs from corner k to corner k + 1 (1-4); corner 5 is corner 1.
    static constexpr std::array<sPoint12, 6> kCorners{{
        {0, 0},
        {63488, 1204224},   // (15.5, 294.0)
        {92160, 308224},    // (22.5, 75.25)
        {923648, 136192},   // (225.5, 33.25)
        {959488, 1218560},  // (234.25, 297.5)
        {63488, 1204224},
    }};
    // Red to yellow, then the burnt-through colour.
    static constexpr std::array<Gfx2d::sBmpColour, 16> kBurnRamp{{
        {255, 0, 0, 255},   {255, 18, 0, 255},  {255, 36, 0, 255},  {255, 55, 0, 255},
        {255, 73, 0, 255},  {255, 91, 0, 255},  {255, 109, 0, 255}, {255, 128, 0, 255},
        {255, 146, 0, 255}, {255, 164, 0, 255}, {255, 182, 0, 255}, {255, 200, 0, 255},
        {255, 219, 0, 255}, {255, 237, 0, 255}, {255, 255, 0, 255}, {kBurntByte, 0, 0, 255},
    }};
    // The sprite set's frames.
    static constexpr int32_t kFrameTimerFill = 6;
    static constexpr int32_t kFrameTimerFrame = 7;
    static constexpr int32_t kFrameSparePicture = 8;
    static constexpr int32_t kFramePanel = 9;
    static constexpr int32_t kFrameOpenedVan = 10;
    static constexpr int32_t kFramePulseA = 14;
    static constexpr int32_t kFramePulseB = 15;
    static constexpr int32_t kFrameHint = 16;
    static constexpr int32_t kFrameTool = 20;
    static constexpr int32_t kPanelX = 113;
    static constexpr int32_t kPanelY = 19;
    static constexpr int32_t kPanelLastY = 179;

    // Where the timer bar stands: its x, the fill's y and the frame's y.
    struct sTimerBarPlace {
        float barX;
        float fillY;
        float frameY;
    };
    static constexpr sTimerBarPlace kTimerBar{23.5f, 105.0f, 26.25f};
    static constexpr sTimerBarPlace kWideTimerBar{408.5f, 175.0f, 96.25f};

    cVanCuttingApp();
    ~cVanCuttingApp() override = default;

    bool Init() override;
    void DeInit() override;
    void Update() override;
    void Draw(int32_t pass) override;
    void DrawPost(int32_t layer) override;
    void OnStart() override;
    void OnClosed() override;
    // No way out by a swipe either.
    bool OnSwipeRight(GuiEvent& /*event*/) override { return true; }

    // The burnt-through pixels of the picture, as the cut counts them every
    // frame; and whether that many finish the cut.
    static int32_t CountBurntPixels();
    static bool IsCutDone(int32_t burnt);
    // The top of the timer fill's depth rectangle (GL space, y up) for the
    // frames left.
    static int32_t TimerTop(uint16_t timer);

    int32_t GameState() const { return mState; }
    uint8_t Side() const { return mSide; }
    int32_t Distance() const { return mDistance; }
    sPoint12 ToolPoint() const { return mToolPoint; }
    uint16_t Timer() const { return mTimer; }
    bool IsGrabbed() const { return mGrabbed != 0; }
    int32_t LiveSparks() const;
    const sTimerBarPlace& TimerBar() const { return mTimerBar; }
    cWnd* PanelWindow() const { return Child(mPanelId); }
    cWnd* HintWindow() const { return Child(mHintId); }
    cWnd* ToolWindow() const { return Child(mToolId); }
    cWnd* OpenedVanWindow() const { return Child(mOpenedVanId); }
    cWnd* TimeOutWindow() const { return Child(mTimeOutId); }

private:
    cWnd* PictureWindow() const { return Child(mPictureId); }
    struct sSpark {
        uint8_t windowId = 0;
        int32_t vx = 0;
        int32_t vy = 0;
    };
    struct sSideGeometry {
        sPoint12 start;
        sPoint12 end;
        sPoint12 unit;
        int32_t length;
    };
    static sSideGeometry Geometry(uint8_t side);

    cWnd* Child(uint8_t id) const { return id != 0 ? GetChildById(id) : nullptr; }
    uint8_t AddSprite(int32_t frame, int32_t x, int32_t y, int32_t drawType, int32_t layer, bool shown);
    void AddDecorations();
    void PlaceToolAtStart();
    void StepTool();
    void StepHint(bool touchDown);
    void SteerAlongSide(const sSideGeometry& side, int32_t mx, int32_t my);
    void GrabToOutline();
    void StepCutting();
    void StepPanel();
    void StepEnding();
    void TimeOut();
    void StopGrinder();
    void SpawnSpark(int32_t x, int32_t y);
    // False once the spark has left the screen.
    bool StepSpark(sSpark& spark);
    void RemoveSpark(sSpark& spark);
    void FollowSlide();

    int32_t mGrabSide = -1;
    // The outcome the ending hands on once its delay has run; the game's
    // finished state and result are the base's, which the task that
    // opened it reads to close it.
    uint8_t mResult = kResultFail;
    int32_t mState = kCutting;
    uint8_t mSide = 1;
    int32_t mDistance = 0;
    std::array<uint8_t, 2> mPulseIds{};
    uint8_t mTimerFrameId = 0;
    uint8_t mTimerFillId = 0;
    uint8_t mSparePictureId = 0;
    uint8_t mPanelId = 0;
    uint8_t mHintId = 0;
    uint8_t mHintDelay = 0;
    uint8_t mOpenedVanId = 0;
    uint8_t mToolId = 0;
    uint8_t mTimeOutId = 0;
    std::array<sSpark, kSparkCount> mSparks{};
    std::array<uint8_t, 4> mDecorationIds{};
    int32_t mEndDelay = kEndDelay;
    uint16_t mTimer = kTimerFrames;
    uint8_t mTimerRunning = 0;
    int8_t mGrinderHold = 0;
    int32_t mGrinderVoice = kNoVoice;
    uint8_t mPictureId = 0;
    sPoint12 mGrabOffset{};
    uint8_t mGrabbed = 0;
    // The cut runs from the previous point to the tool point.
    sPoint12 mToolPoint{};
    sPoint12 mPreviousPoint{};
    sTimerBarPlace mTimerBar = kTimerBar;
    cSpriteFrames mSprites;

    static constexpr int32_t kNoVoice = 255;
};

}  // namespace Gui
