#pragma once
// The sniper rifle put together step by step: the case opened by a drag
// down, the stock pushed in, a screw wound in by two anticlockwise turns,
// the scope slid right and back left, the magazine pushed up, the bolt slid
// in and turned a quarter clockwise. Eight full-width step pictures fade
// into each other below y = 327 as the rifle grows, each one's texture
// preloaded through the resource thread while the step before it is
// played; parts fade in, move and fade out between the steps. A stick
// pushed far enough in a step's direction passes it. The game cannot be
// failed or quit: 21 frames after the last step it tells the script, and
// the task waits until the script ends it.

#include <array>
#include <cstdint>

#include "engine/foundation/ResourceIdHolder.h"
#include "engine/renderer/SpriteFrames.h"
#include "gui/minigames/MiniGameApp.h"
#include "gui/minigames/touch/CrossFadePair.h"
#include "gui/minigames/touch/GlowSprites.h"
#include "gui/minigames/touch/StrokeRegion.h"

namespace Gui {

class cWnd;

class cRifleConstructionApp final : public cMiniGameApp {
public:
    static constexpr int32_t kAppId = 78;
    static constexpr const char* kSpriteSetName = "SS_SNIPERIFLE.bin";
    static constexpr const char* kArrowSetName = "SS_SNIPERARROWS.bin";
    static constexpr int32_t kStepPictureCount = 8;
    // The background table's numbers of the step pictures, in the order
    // they are shown, and of the picture under them all game long.
    static constexpr std::array<uint32_t, kStepPictureCount> kStepPictures{182, 183, 184, 187, 180, 186, 185, 181};
    static constexpr uint32_t kUnderPicture = 188;
    static constexpr int32_t kPictureY = 327;
    static constexpr int32_t kLastState = 30;
    static constexpr int32_t kFinishFrames = 21;
    static constexpr int32_t kNoSound = 255;
    static constexpr int32_t kWindSound = 776;
    static constexpr int32_t kBoltTurnSound = 769;
    // How far the stick (1.0 full) passes a straight step in its
    // direction, and on both axes the bolt's turn.
    static constexpr float kStickPush = 0.88f;
    static constexpr float kStickBoltTurn = 0.69f;

    // Some of the assembly states 0 to 30, which come strictly in order.
    enum eState : int32_t {
        kPreloadFirst = 0, kOpenCase = 1, kStockIn = 8, kWindStart = 11, kWindFirst = 12, kWindSecond = 13,
        kWaitScrewed = 14, kScopeRight = 16, kScopeLeft = 18, kMagazineIn = 22, kBoltIn = 26, kBoltTurn = 28,
        kDone = 30,
    };

    // A straight drag: along the line from one point to the other, inside
    // the rectangle of the half width around it that reaches the extension
    // past both ends, further than the fraction of the line.
    struct sLineGestureRecord {
        const char* name;
        sPointF from;
        sPointF to;
        float halfWidth;
        float fraction;
        float extension;
        int32_t sound;
    };
    static constexpr sLineGestureRecord g_OpenCaseGesture{"OpenCase", {213.5f, 547.5f}, {222.25f, 657.75f},
                                                          75.25f, 0.45f, 80.5f, 772};
    static constexpr sLineGestureRecord g_StockInGesture{"StockIn", {43.75f, 558.0f}, {182.0f, 558.0f},
                                                         75.25f, 0.2f, 98.0f, 777};
    static constexpr sLineGestureRecord g_ScopeRightGesture{"ScopeRight", {43.75f, 454.75f}, {192.5f, 454.75f},
                                                            129.5f, 0.2f, 84.0f, 774};
    static constexpr sLineGestureRecord g_ScopeLeftGesture{"ScopeLeft", {192.5f, 454.75f}, {43.75f, 454.75f},
                                                           115.5f, 0.2f, 147.0f, 775};
    static constexpr sLineGestureRecord g_MagazineInGesture{"MagazineIn", {162.75f, 670.0f}, {162.75f, 549.25f},
                                                            75.25f, 0.2f, 98.0f, 773};
    static constexpr sLineGestureRecord g_BoltInGesture{"BoltIn", {71.75f, 540.5f}, {213.5f, 540.5f},
                                                        75.25f, 0.2f, 110.25f, 768};

    // The screw's ring and the bolt's turn.
    static constexpr sPointF kWindCentre{235.0f, 544.0f};
    static constexpr float kWindInner = 10.0f;
    static constexpr float kWindOuter = 100.0f;
    static constexpr sPointF kBoltCentre{46.0f, 600.0f};
    static constexpr float kBoltInner = 17.5f;
    static constexpr float kBoltOuter = 210.0f;
    static constexpr float kBoltAngle = 1.5707964f;

    // A gesture that is its own stroke region: the region feeds the
    // gesture, and the gesture's prompt window fades with its prompt.
    class cBaseGesture : public cStrokeGesture, public cPromptAlpha, public virtual cStrokeRegion {
    public:
        void ShowPrompt(bool show) override { shown = show ? 1 : 0; }
        virtual void SetWindow(cWnd* window) { mWindow = window; }
        // The region's update; true when the stroke has been made. The
        // prompt window takes the faded alpha.
        virtual bool Update();
        virtual void Reset();
        cWnd* Window() const { return mWindow; }

    protected:
        cBaseGesture() { AddVariable(this); }
        ~cBaseGesture() = default;

    private:
        cWnd* mWindow = nullptr;
    };

    // A straight drag inside the rectangle around its line.
    class cLineGesture : public cFatLineStrokeRegion, public cBaseGesture {
    public:
        // The prompt window stands at the line's middle.
        virtual void Setup(const sLineGestureRecord& record, cWnd* window);

    protected:
        // The line, the stroke it needs and the window, the gesture reset.
        void SetUp(const sLineGestureRecord& record, cWnd* window);
    };

    // The line gesture whose prompt arrow runs along the line, 3 pixels a
    // frame, from its start again past its end.
    class cMovingArrowLineGesture final : public cLineGesture {
    public:
        cMovingArrowLineGesture();
        void Setup(const sLineGestureRecord& record, cWnd* window) override;
        bool Update() override;
        void Reset() override;

    private:
        void PlaceArrow() const;

        float mLineLength = 0.0f;
        float mTravelled = 0.0f;
    };

    // A clockwise turn around the centre, counted only in the ring on the
    // upper-right side of the diagonal through it; the prompt arrow runs
    // round the ring's middle over that side.
    class cBoltGesture final : public cCircularStrokePath, public cBaseGesture {
    public:
        static constexpr float kArcStart = 4.426988f;
        static constexpr float kArcEnd = 6.568578f;

        cBoltGesture();
        void Init(sPointF centre, float inner, float outer, float requiredAngle);
        bool Contains(sPointF point) const override;
        bool Update() override;
        void Reset() override;

    private:
        void PlaceArrow() const;

        float mInner = 0.0f;
        float mOuter = 0.0f;
        float mArcStart = kArcStart;
        float mArcEnd = kArcEnd;
        float mArrowAngle = kArcStart;
        float mArrowStep = 0.0f;
    };

    cRifleConstructionApp();
    ~cRifleConstructionApp() override = default;

    bool Init() override;
    void DeInit() override;
    void Update() override;
    void Draw(int32_t /*pass*/) override {}
    // The depth mask of the winding (sprite layer 1 outside it) and of the
    // later steps (sprite layer 2 inside it).
    void DrawPost(int32_t layer) override;
    void OnStart() override { SlideIn(); }
    void OnClosed() override { SlideOut(); }
    void RequestClose() override;
    bool IsFinished() const override { return mFinished != 0; }
    // The close flag, never set: the task keeps waiting after the screen
    // has closed, with its preset pass, until the script ends it.
    int32_t GetResult() const override { return mCloseFlag; }

    int32_t GameState() const { return mState; }
    int32_t FrameCounter() const { return mFrame; }
    int32_t Pause() const { return mPause; }
    int32_t State30Frames() const { return mState30Frames; }
    int32_t PicturesAdded() const { return mPicturesAdded; }
    // The texture a step picture was preloaded with; -1 before, and for a
    // picture the background table has no texture for.
    int32_t PreloadId(int32_t picture) const { return mPreloadIds[static_cast<size_t>(picture)]; }
    // The preloaded texture the game still holds a reference to; none once
    // its picture has been added.
    uint32_t HeldPreload() const { return mPreloadRef.id; }
    // The step picture windows (A in background layer 2, B in 3); null when
    // there is none.
    cWnd* PictureA() const { return mPictureA != 0 ? GetChildById(mPictureA) : nullptr; }
    cWnd* PictureB() const { return mPictureB != 0 ? GetChildById(mPictureB) : nullptr; }
    // The part window showing that frame of the rifle's set; null when none.
    cWnd* Part(int32_t frame) const;
    cWnd* Prompt() const { return mPromptId != 0 ? GetChildById(mPromptId) : nullptr; }
    const cWinderPrompt& Winder() const { return mWinder; }
    const cCrossFadePair& ArrowPair() const { return mPair; }
    int32_t WindSoundHandle() const { return mWindSound; }

private:
    static constexpr int32_t kPartFrames = 13;

    const sSpriteFrame* Frame(int32_t index) const;
    const sSpriteFrame* ArrowFrame(int32_t index) const;
    // A sprite window of the frame at the point, in the sprite layer, draw
    // type 3, with its alpha; its id.
    uint8_t AddPicture(const sSpriteFrame* frame, int32_t x, int32_t y, int32_t layer, float alpha);
    void AddPart(int32_t frame, int32_t x, int32_t y, int32_t layer, float alpha);
    void RemovePart(int32_t frame);
    void SetPartAlpha(int32_t frame, float alpha) const;
    void MovePart(int32_t frame, sPointF from, sPointF to, float t) const;
    void SetPromptFrame(int32_t frame) const;
    void SetPromptAlpha(float alpha) const;

    void StartAssembly();
    uint8_t AddNextPicture(uint32_t layer);
    void PreloadNextPicture();
    void ReleasePreload();
    // The waiting states: true once the picture is in, in layer 2 (A) or
    // 3 (B).
    bool WaitForPicture(bool intoA);
    void SetPictureAlpha(uint8_t id, float t) const;
    void RemovePictureA();
    void RemovePictureB();
    void PinPicture(uint8_t id) const;

    void StepState();
    // One frame of a timed state: true once t has reached 1 (the counter
    // then 0 and the next state), else the counter moves on.
    bool EndTimed(float t);
    void NextState();
    bool StepLineGesture(bool stick);
    void SetUpLineGesture(const sLineGestureRecord& record);
    void StartWinding();
    // One frame of the winding with the state's turns; true when it is done.
    bool StepWinding(bool second);
    void StartWindSound();
    void StopWindSound();
    void Finish();

    uint8_t mFinished = 0;
    uint8_t mCloseFlag = 0;
    int32_t mState = 1;
    int32_t mFrame = 0;
    int32_t mWindSound = kNoSound;
    uint8_t mPictureA = 0;
    uint8_t mPictureB = 0;
    // Indexed by the frame each shows; the prompt frames 7 to 10 are the
    // prompt window's.
    std::array<uint8_t, kPartFrames> mPartIds{};
    uint8_t mPromptId = 0;
    std::array<uint8_t, 2> mArrowIds{};
    cCrossFadePair mPair;
    cWindingStrokeRegion mWindingRegion;
    cWinderPrompt mWinder;
    int32_t mPause = 0;
    int32_t mState30Frames = 0;
    float mLastTurns = 0.0f;
    int32_t mPicturesAdded = 0;
    std::array<int32_t, kStepPictureCount> mPreloadIds{-1, -1, -1, -1, -1, -1, -1, -1};
    // The one reference a preload holds until its picture is added; a game
    // closed before that gives it back with the screen.
    sResourceIdHolder mPreloadRef;
    cMovingArrowLineGesture mLineGesture;
    cBoltGesture mBoltGesture;
    cSpriteFrames mSprites;
    cSpriteFrames mArrows;
};

}  // namespace Gui
