#pragma once
// The tattoo parlour's game: strokes traced over pulsing guides, judged by
// the stroke recogniser, ink a tattoo layer by layer while the machine
// jitters over it; missed strokes raise the gauge and let the messy art
// show. The share of strokes matched grades the tattoo. In a series (task
// parameter 3 set, or no task) up to 20 tattoos follow each other against a
// clock until one fails; a single tattoo has no clock.

#include <array>
#include <cstdint>
#include <memory>

#include "engine/renderer/SpriteFrames.h"
#include "gui/minigames/MiniGameApp.h"

namespace Gui {

class cTattooingApp;
class cTattooingGesture;

// One tattoo of the series: its body, its layers' art and gestures, the
// gauge and the jitter of the machine.
class cTattooDesign {
public:
    static constexpr int32_t kLayers = 4;
    static constexpr int32_t kPlaces = 4;
    static constexpr uint8_t kNoSound = 255;
    static constexpr uint8_t kNoFrame = 255;
    struct sTattoo {
        uint16_t timeLimit;
        const char* artSet;
        const char* guideSet;
        // Clean and messy art frame of each layer.
        std::array<std::array<uint8_t, 2>, kLayers> art;
        // Gesture kinds by layer and place; 30 is an empty place.
        std::array<std::array<uint8_t, kPlaces>, kLayers> kinds;
    };
    static const std::array<sTattoo, 10> kTattoos;

    cTattooDesign(cTattooingApp& app, const cSpriteFrames& appSprites, uint32_t tattoo, uint32_t body,
                  uint16_t timeLimit);
    ~cTattooDesign();
    cTattooDesign(const cTattooDesign&) = delete;
    cTattooDesign& operator=(const cTattooDesign&) = delete;

    void Setup();
    // One frame; true once the tattoo is complete.
    bool Update();
    void Release();

    uint32_t Tattoo() const { return mTattoo; }
    uint32_t Body() const { return mBody; }
    uint16_t TimeLimit() const { return mTimeLimit; }
    uint16_t Elapsed() const { return mElapsed; }
    void AddElapsed() { ++mElapsed; }
    bool HasStarted() const { return mStarted != 0; }
    uint8_t GestureCount() const { return mGestureCount; }
    uint8_t MatchedCount() const { return mMatched; }
    uint8_t CurrentLayer() const { return mLayer; }
    uint32_t Phase() const { return mPhase; }
    float MessyLimit() const { return mMessyLimit; }
    uint8_t GaugeFillWindowId() const { return mGaugeFillId; }
    uint8_t MessyArtWindowId(int32_t layer) const { return mMessyIds[static_cast<size_t>(layer)]; }
    cTattooingGesture* Gesture(int32_t layer, int32_t place) const {
        return mGestures[static_cast<size_t>(layer)][static_cast<size_t>(place)].get();
    }
    // The jitter sprite hidden and the machine quiet, as time runs out.
    void StopMachine();

private:
    void RaiseGauge();
    void NextGesture();
    // False once the last layer is done.
    bool NextLayer();
    void SetGuides(int32_t layer, int32_t from, int32_t to, bool visible, float alpha) const;
    void MoveJitter();

    uint32_t mStagger = 0;
    uint32_t mPhase = 0;
    uint16_t mTimeLimit;
    uint16_t mElapsed = 0;
    uint32_t mBody;
    uint32_t mTattoo;
    cTattooingApp& mApp;
    const cSpriteFrames& mAppSprites;
    cSpriteFrames mArt;
    cSpriteFrames mGuides;
    uint8_t mBackgroundId = 0;
    uint8_t mGesture = 0;
    uint8_t mGestureCount = 0;
    uint8_t mMatched = 0;
    uint8_t mLayer = 0;
    std::array<std::array<std::unique_ptr<cTattooingGesture>, kPlaces>, kLayers> mGestures;
    std::array<uint8_t, kLayers> mCleanIds{};
    std::array<uint8_t, kLayers> mMessyIds{};
    uint8_t mJitterId = 0;
    int16_t mJitterX = 0;
    int16_t mJitterY = 0;
    uint8_t mGaugeFillId = 0;
    uint8_t mGaugeFrameId = 0;
    uint8_t mGaugeStep = 0;
    uint16_t mInking = 30;
    float mMessyLimit = 0.0f;
    int32_t mAmbientVoice = kNoSound;
    int32_t mMachineVoice = kNoSound;
    uint8_t mMissedInLayer = 0;
    uint8_t mStarted = 0;
};

class cTattooingApp final : public cMiniGameApp {
public:
    static constexpr int32_t kAppId = 72;
    static constexpr int32_t kDesignCount = 20;
    static constexpr const char* kSpriteSetName = "SS_Tattooing.bin";
    static constexpr const char* kTemplateFile = "gestures.tpl";
    static constexpr const char* kTextTable = "TATS";
    // The clock's centre and radius, layout units.
    static constexpr int32_t kClockX = 965;
    static constexpr int32_t kClockY = 49;
    static constexpr int32_t kClockRadius = 45;
    static constexpr int32_t kTimeOutText = 5;
    // The help's entries of the mission text table loaded when the game
    // opens: the parlour's own table ("TATTOO") holds the series' help, the
    // recruiting mission's ("KEN_A06"), whose closing scene opens the
    // single tattoo, holds that one's.
    static constexpr uint32_t kSeriesHelpText = 3;
    static constexpr uint32_t kSingleHelpText = 21;
    static constexpr uint32_t kMilestoneActivity = 84;

    enum eAppState : int32_t { kPlaying = 0, kNextTattoo = 1, kBackToPlaying = 2, kGrading = 3 };

    cTattooingApp();
    ~cTattooingApp() override;

    bool Init() override;
    void DeInit() override;
    void Update() override;
    void Draw(int32_t pass) override;
    void DrawPost(int32_t layer) override;

    uint32_t GetTattoosDone() const { return mTattoosDone; }
    // What the tattoo parlour's script reads: the tattoos done.
    int32_t TattooResult() const { return static_cast<int32_t>(mTattoosDone); }
    bool IsSeries() const { return mSeries != 0; }
    bool Passed() const { return mPass != 0; }
    uint8_t MilestoneTextWindowId() const { return mMilestoneTextId; }
    // The text id of the shown result (app table) or milestone (main
    // table); -1 for none.
    int32_t ResultText() const { return mResultText; }
    int32_t MilestoneText() const { return mMilestoneText; }
    cTattooDesign* CurrentDesign() const { return mDesigns[mCurrent].get(); }
    uint8_t CurrentIndex() const { return mCurrent; }
    const cSpriteFrames& Sprites() const { return mSprites; }
    // The milestone reached by the tattoos done now, when the medal of the
    // parlour's activity is below its level.
    void ShowMilestone();
    void SetTattoosDone(uint32_t done) { mTattoosDone = done; }
    // The milestone's message and picture go; the badge stays.
    void ClearMilestone();

private:
    static void OnQuitPressed(GuiEvent* event);
    void OnQuit();
    void CreateDesigns();
    void NextDesign();
    void Finish();
    void ShowResultText(uint32_t textId);
    void RemoveWindow(uint8_t& id);
    void UpdateCountText();
    void Grade();
    void DrawPieMask() const;

    uint8_t mPass = 0;
    int32_t mCountdown = 100;
    int32_t mAppState = kPlaying;
    uint8_t mResultTextId = 0;
    uint8_t mCountTextId = 0;
    uint32_t mTattoosDone = 0;
    uint8_t mSeries = 1;
    uint8_t mMilestoneTextId = 0;
    uint8_t mBadgeId = 0;
    uint8_t mMilestonePictureId = 0;
    uint8_t mQuitButtonId = 0;
    std::array<std::unique_ptr<cTattooDesign>, kDesignCount> mDesigns;
    uint8_t mCurrent = 0;
    uint8_t mClockFrameId = 0;
    uint8_t mClockFillId = 0;
    int32_t mResultText = -1;
    int32_t mResultAlpha = 0;
    int32_t mMilestoneText = -1;
    cSpriteFrames mSprites;
};

}  // namespace Gui
