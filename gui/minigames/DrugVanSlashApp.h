#pragma once
// The drug van: four cuts along the outline of a panel in the van's side,
// each made by a finger (or the stick) moving along a narrow band towards
// the cut's end. The cut picture grows with the cut; once the fourth is
// done the panel slides a little and drops away, the goods behind it glow,
// and a tap takes them into the player's goods lists. The game always ends
// with a pass.

#include <array>
#include <cstdint>

#include "engine/renderer/SpriteFrames.h"
#include "gui/minigames/MiniGameApp.h"
#include "gui/minigames/touch/GlowSprites.h"
#include "gui/minigames/touch/RevealQuad.h"
#include "gui/minigames/touch/StrokeRegion.h"

namespace Gui {

class cWnd;

class cDrugVanSlashApp final : public cMiniGameApp {
public:
    static constexpr int32_t kAppId = 73;
    static constexpr uint8_t kChildCapacity = 64;
    static constexpr const char* kSpriteSetName = "SS_DrugVanSlashing.bin";
    static constexpr int32_t kCutCount = 4;
    static constexpr int32_t kWindowCount = 7;
    static constexpr int32_t kNoSound = 255;
    static constexpr int32_t kCutSound = 728;
    static constexpr int32_t kPanelDropSound = 325;
    static constexpr float kBandHalfWidth = 20.0f;
    static constexpr float kBandExtension = 20.0f;
    static constexpr float kArrowSpeed = 5.0f;
    static constexpr float kStickCutStep = 5.0f;
    static constexpr int32_t kStickCentre = 1228;  // 0.3 in 4.12
    static constexpr int32_t kStickPush = 3604;    // 0.88 in 4.12
    static constexpr int32_t kArrowLayer = 5;
    static constexpr int32_t kGoodsLayer = 6;
    static constexpr uint16_t kTextFound = 408;
    static constexpr uint16_t kTextNothing = 409;
    static constexpr uint16_t kTextOpening = 410;
    static constexpr uint16_t kSpecialGoods = 411;
    static constexpr uint16_t kTextOpeningSpecial = 437;
    static constexpr int32_t kSpecialHoldFrames = 180;
    static constexpr int32_t kKindNone = 4;

    static constexpr int32_t kCutting = 0;
    static constexpr int32_t kPanelFalling = 1;
    static constexpr int32_t kWaitingForTap = 2;
    static constexpr int32_t kResultText = 3;

    struct sWindowRow {
        int32_t frame;
        int32_t x;
        int32_t y;
        int32_t layer;
        bool shown;
    };
    static constexpr std::array<sWindowRow, kWindowCount> kWindows{{
        {27, 694, 83, 6, true},   // the panel that is cut out
        {8, 690, 364, 4, true},   // fixed picture
        {3, 279, 107, 5, false},  // arrow of cut 0
        {0, 442, 111, 5, false},  // arrow of cut 2
        {1, 366, 187, 5, false},  // arrow of cut 3
        {2, 358, 50, 5, false},   // arrow of cut 1
        {5, 350, 30, 6, false},   // never shown
    }};
    struct sCutRow {
        sPointF from;
        sPointF to;
        int32_t frame;
        int32_t x;
        int32_t y;
        bool vertical;
        bool reversed;
        int32_t arrowWindow;
    };
    static constexpr std::array<sCutRow, kCutCount> kCuts{{
        {{701, 369}, {701, 88}, 24, 696, 85, true, true, 2},
        {{701, 88}, {984, 134}, 26, 696, 82, false, false, 5},
        {{984, 134}, {984, 325}, 25, 975, 127, true, false, 3},
        {{984, 325}, {701, 369}, 23, 696, 320, false, true, 4},
    }};
    struct sGoodsPicture {
        int32_t buttonFrame;
        int32_t x;
        int32_t y;
    };
    // By kind, then variant; the glow is the next frame, 20 left and 18 up.
    static constexpr std::array<std::array<sGoodsPicture, 2>, kKindNone> kGoodsPictures{{
        {{{15, 780, 164}, {13, 760, 164}}},
        {{{21, 780, 184}, {19, 760, 164}}},
        {{{11, 780, 184}, {9, 760, 184}}},
        {{{17, 760, 144}, {17, 760, 144}}},
    }};

    // One cut: its band and the length cut so far.
    class cSlash {
    public:
        class SlashStroke final : private detail::sFatLineCorners,
                                  public cConvexStrokeRegion,
                                  public cLinearStrokePath {
        public:
            SlashStroke() : cConvexStrokeRegion(corners) {}
        };
        class AmountCut final : public cStrokePrompt_Alpha, public cStrokeRegion::ActualVariable {};

        cSlash() { mStroke.AddVariable(&mAmount); }
        cSlash(const cSlash&) = delete;
        cSlash& operator=(const cSlash&) = delete;

        void SetCutQuad(int32_t x, int32_t y, const sSpriteFrame* frame, bool vertical, bool reversed, cWnd* arrow);
        void Setup(sPointF from, sPointF to);
        // One frame of the cut; true once it is complete.
        bool Update(int32_t cutSound);
        void DrawCut(float dx, float dy) const;

        SlashStroke& Stroke() { return mStroke; }
        AmountCut& Amount() { return mAmount; }
        const AmountCut& Amount() const { return mAmount; }
        float Length() const { return mLength; }
        sPointF SlashVector() const { return mSlashVector; }
        cWnd* Arrow() const { return mArrow; }
        const std::array<sPointF, 4>& Corners() const { return mCut.Corners(); }

    private:
        cRevealQuad mCut;
        float mLength = 0.0f;
        sPointF mSlashVector;
        SlashStroke mStroke;
        AmountCut mAmount;
        cWnd* mArrow = nullptr;
        cSegmentMover mArrowMover;
    };

    cDrugVanSlashApp();
    ~cDrugVanSlashApp() override = default;

    bool Init() override;
    void DeInit() override;
    void Update() override;
    void Draw(int32_t pass) override;
    void DrawPost(int32_t layer) override;
    // The screen slides in from the right while it starts and back out
    // while it closes.
    void OnStart() override { SlideIn(); }
    void OnClosed() override { SlideOut(); }
    bool IsFinished() const override { return mFinished != 0; }
    int32_t GetResult() const override { return kResultPass; }

    int32_t State() const { return mState; }
    int32_t CurrentSlash() const { return mCurrentSlash; }
    int32_t GoodsKind() const { return mGoodsKind; }
    int32_t CutSound() const { return mCutSound; }
    const cSlash& Slash(int32_t i) const { return mSlashes[static_cast<size_t>(i)]; }
    cWnd* Window(int32_t i) const;
    const cMiniGameResultTextHelper& ResultText() const { return mResultText; }

    // What goes where when amount units are found and list A has free room
    // (capacity less total, which an over-full list makes negative).
    struct sSplit {
        uint16_t toA;
        uint16_t toB;
    };
    static sSplit SplitGoods(int32_t free, uint16_t amount);

private:
    void ResetSlashes();
    void ShowResult();
    static int32_t KindOfGoods(uint16_t goods);
    struct sMotion {
        sPointF a;
        sPointF b;
        sPointF c;
        uint32_t frames = 0;
        uint32_t counter = 0;
        sPointF At(float t) const { return {(a.x * t + b.x) * t + c.x, (a.y * t + b.y) * t + c.y}; }
    };
    static bool LetterboxShowing();
    bool StickPushes(const cSlash& cut) const;
    void MovePanel(sPointF at);
    void StepCutting();
    void StepPanel();
    void StoreGoods();

    uint8_t mFinished = 0;
    int32_t mState = kCutting;
    int32_t mCurrentSlash = 0;
    uint32_t mPanelSegment = 0;
    std::array<uint8_t, kWindowCount> mWindowIds{};
    std::array<sMotion, 2> mPanelMotion{};
    std::array<cSlash, kCutCount> mSlashes;
    int32_t mCutSound = kNoSound;
    uint16_t mGoodsId = 0;
    uint16_t mAmount = 0;
    uint8_t mPictureVariant = 0;
    int32_t mGoodsKind = kKindNone;
    cSpriteWithGlow_OnRelease mGoodsButton;
    cMiniGameResultTextHelper mResultText;
    uint8_t mLetterboxWasOn = 0;
    cSpriteFrames mSprites;
};

}  // namespace Gui
