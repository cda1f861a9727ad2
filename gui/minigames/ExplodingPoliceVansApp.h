#pragma once
// The police vans: the player sprays a foam strip around a four-sided
// outline on the van's picture by dragging a spray can up the left side,
// along the top, down the right side and back along the bottom, then drags
// two detonators, one after the other, from where they slide in to the end
// of their short lines. The second one home is the pass; the game has no
// timer, no fail and no quit. Every drag is a slider reading the touch
// state itself, so the screen takes no window touches.

#include <array>
#include <cstdint>

#include "engine/renderer/SpriteFrames.h"
#include "gui/minigames/MiniGameApp.h"
#include "gui/minigames/touch/GlowSprites.h"
#include "gui/minigames/touch/RevealQuad.h"
#include "gui/minigames/touch/Slider.h"
#include "gui/minigames/touch/StrokeRegion.h"

namespace Gui {

class cWnd;

class cExplodingPoliceVansApp final : public cMiniGameApp {
public:
    static constexpr int32_t kAppId = 75;
    static constexpr uint8_t kChildCapacity = 64;
    static constexpr const char* kSpriteSetName = "SS_ExplodingPoliceVan.bin";
    static constexpr int32_t kSideCount = 4;
    static constexpr int32_t kDetonatorCount = 2;
    static constexpr int32_t kBlinkerCount = 2;
    static constexpr int32_t kNoSound = 255;
    static constexpr int32_t kSpraySound = 471;
    static constexpr int32_t kDetonatorSound = 413;
    static constexpr uint16_t kHelpSpray = 1327;
    static constexpr uint16_t kHelpDetonators = 1328;
    static constexpr int32_t kGuideLayer = 5;
    static constexpr int32_t kCanLayer = 4;
    static constexpr int32_t kDecorLayer = 6;
    // In front of all the rest; the front layer 0 is left to the HUD
    // overlay, which stays over this screen.
    static constexpr int32_t kDetonatorLayer = 1;
    static constexpr float kGuideSpeed = 5.0f;
    static constexpr float kDetonatorSpeed = 6.0f;
    static constexpr float kSideDone = 1.0f;
    static constexpr float kBottomSideDone = 10.0f;
    static constexpr float kDetonatorDone = 1.0f;

    // Phases.
    static constexpr int32_t kFoam = 0;
    static constexpr int32_t kFirstDetonator = 1;
    static constexpr int32_t kSecondDetonator = 2;
    static constexpr int32_t kWon = 3;

    // The outline's corners (screen pixels, y down).
    static constexpr sPointF kCornerA{700.25f, 78.0f};
    static constexpr sPointF kCornerB{684.5f, 348.0f};
    static constexpr sPointF kCornerC{936.5f, 32.0f};
    static constexpr sPointF kCornerD{947.0f, 356.0f};

    // One side of the outline, in drag order: its slider line, its foam
    // strip's frame and place, the edge the strip grows from, its guide's
    // frame and the can's offset from the line while it sprays this side.
    struct sSideRow {
        sPointF from;
        sPointF to;
        int32_t foamFrame;
        int32_t x;
        int32_t y;
        bool vertical;
        bool reversed;
        int32_t guideFrame;
        sPointF canOffset;
    };
    static constexpr std::array<sSideRow, kSideCount> kSides{{
        {kCornerB, kCornerA, 19, 674, 68, true, true, 2, {-8.0f, -24.0f}},    // left, upwards
        {kCornerA, kCornerC, 21, 674, 17, false, false, 29, {-12.0f, -25.0f}},  // top, rightwards
        {kCornerC, kCornerD, 20, 910, 19, true, false, 1, {-16.0f, -20.0f}},   // right, downwards
        {kCornerD, kCornerB, 18, 677, 325, false, true, 0, {-12.0f, -28.0f}},  // bottom, leftwards
    }};

    struct sDetonatorRow {
        std::array<int32_t, 3> frames;  // the detonator, its highlight, pushed home
        int32_t glowFrame;
        sPointF entry;
        sPointF rest;
        sPointF end;
    };
    static constexpr std::array<sDetonatorRow, kDetonatorCount> kDetonators{{
        {{6, 5, 4}, 5, {726.0f, -87.0f}, {726.0f, 157.0f}, {646.0f, 166.0f}},
        {{9, 8, 7}, 8, {807.0f, -87.0f}, {807.0f, 136.0f}, {920.0f, 131.0f}},
    }};

    struct sDecorRow {
        int32_t frame;
        int32_t x;
        int32_t y;
    };
    static constexpr std::array<sDecorRow, kBlinkerCount> kBlinkers{{{26, 690, 369}, {3, 682, 15}}};
    static constexpr sDecorRow kPlaque{25, 686, 45};

    // What a finger drags: a group of windows whose remembered position is
    // the nub's, dimmed while held, with a touch area about that position.
    class cBaseNub : public cSliderNub, public cMultiSprite, public cPromptAlpha {
    public:
        cBaseNub();

        void SetGrabState(int32_t state) override;
        void SetPosition(sPointF point) override;
        bool Contains(sPointF point) const override;

        // The touch area (left, top, right, bottom) about the position; on
        // a phone its corners go twice as far from its centre.
        void SetHitRect(float left, float top, float right, float bottom);
        void SetPositionOffset(sPointF offset) { mOffset = offset; }
        bool IsHeld() const { return mHeld != 0; }
        const std::array<float, 4>& HitRect() const { return mHitRect; }

    protected:
        ~cBaseNub() = default;

    private:
        std::array<float, 4> mHitRect{};
        sPointF mOffset;
        uint8_t mHeld = 0;
    };

    class cSprayCan final : public cBaseNub {
    public:
        static constexpr int32_t kPuffCount = 4;
        // The held state into the looping hiss's volume, the puffs after
        // the can and their next stage.
        void Update(int32_t soundHandle);
        cMultiSprite& Puffs() { return mPuffs; }
        const cMultiSprite& Puffs() const { return mPuffs; }

    private:
        int32_t mCountdown = 0;
        int32_t mStage = 0;
        cMultiSprite mPuffs;
    };

    // One side's foam strip on an increase-only line: the strip's picture
    // is revealed as far as the can has ever got.
    class cFoam final : public cLinearSlider, public cSliderIncreaseOnly {
    public:
        cFoam();
        void Init(int32_t x, int32_t y, const sSpriteFrame* frame, bool vertical, bool reversed, cWnd* guide);
        // The line and the guide's run along it.
        void SetLine(sPointF from, sPointF to);
        // One frame; true once the foam reaches within the threshold of the
        // line's end. (The slider's own Update is the drag alone.)
        bool Step();
        void Draw(float offsetX, float offsetY) const;
        // The guide shown at the line's start at full alpha.
        void ShowGuide();
        void HideGuide() const;

        void SetDoneThreshold(float threshold) { mDoneThreshold = threshold; }
        void SetSprayCan(const cBaseNub* can) { mCan = can; }
        float Highest() const { return mHighest; }
        float Length() const { return GetMaxValue(); }
        cWnd* Guide() const { return mGuide; }

    private:
        void CentreGuide() const;

        cRevealQuad mFoam;
        float mHighest = 0.0f;
        cWnd* mGuide = nullptr;
        cSegmentMover mGuideMover;
        cPromptAlpha mGuideFade;
        float mDoneThreshold = kSideDone;
        const cBaseNub* mCan = nullptr;
    };

    class cDetonator final : public cBaseNub, public cLinearSlider {
    public:
        static constexpr int32_t kSlidingIn = 0;
        static constexpr int32_t kReady = 1;

        void Init(sPointF entry, sPointF rest, sPointF end, cWnd* window0, cWnd* window1, cWnd* window2,
                  cWnd* glow);
        // One frame; true once it is dragged within 1.0 of its line's end.
        bool Step();
        // Back above the screen, sliding in with only its own picture shown.
        void Start();
        // Shown pushed home: the pushed picture alone.
        void ShowPushed() const;

        int32_t DetonatorState() const { return mState; }
        float Progress() const { return mT; }
        cWnd* Glow() const { return mGlowWindow; }

    private:
        void SetHighlightPulse(bool on) const;

        int32_t mState = kSlidingIn;
        sPointF mEntry;
        sPointF mRest;
        float mT = 0.0f;
        float mSpeed = 0.0f;
        cGlowPulse mGlow;
        cWnd* mGlowWindow = nullptr;
    };

    cExplodingPoliceVansApp();
    ~cExplodingPoliceVansApp() override = default;

    bool Init() override;
    void DeInit() override;
    void Update() override;
    void Draw(int32_t pass) override;
    // The screen slides in from the right while it starts and back out
    // while it closes.
    void OnStart() override { SlideIn(); }
    void OnClosed() override { SlideOut(); }
    bool IsFinished() const override { return mFinished != 0; }
    int32_t GetResult() const override { return kResultPass; }

    int32_t Phase() const { return mPhase; }
    int32_t CurrentSide() const { return mCurrentSide; }
    const cFoam& Foam(int32_t side) const { return mFoam[static_cast<size_t>(side)]; }
    const cSprayCan& SprayCan() const { return mSprayCan; }
    const cDetonator& Detonator(int32_t i) const { return mDetonators[static_cast<size_t>(i)]; }
    int32_t SpraySound() const { return mSpraySound; }
    cWnd* Blinker(int32_t i) const { return mBlinkers[static_cast<size_t>(i)].window; }

private:
    struct sBlinker {
        cWnd* window = nullptr;
        int32_t period = 10;
        int32_t countdown = 10;
        int32_t toggles = 0;
        uint8_t enabled = 1;
    };

    cWnd* AddPicture(int32_t frame, int32_t x, int32_t y, int32_t drawType, int32_t layer);
    const sSpriteFrame* Frame(int32_t index) const;
    void MakeCurrent(int32_t side);
    void StepBlinkers();
    void StepFoam();
    void StepDetonator(int32_t i);
    void StopSpraySound();
    static void ShowMissionHelp(uint16_t textId);

    std::array<cFoam, kSideCount> mFoam;
    int32_t mCurrentSide = 0;
    cSprayCan mSprayCan;
    int32_t mSpraySound = kNoSound;
    std::array<cDetonator, kDetonatorCount> mDetonators;
    int32_t mPhase = kFoam;
    std::array<sBlinker, kBlinkerCount> mBlinkers{};
    uint8_t mPlaqueId = 0;
    uint8_t mFinished = 0;
    cSpriteFrames mSprites;
};

}  // namespace Gui
