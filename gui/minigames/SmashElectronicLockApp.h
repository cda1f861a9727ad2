#pragma once
// The electronic lock: three taps on the lock smash its casing, each
// throwing pieces off and cross-fading to the next layer of cover; then two
// pairs of wires are joined, each wire dragged along its line onto its
// contact, and each joined pair twisted clockwise by a finger circling it
// one and a half turns. 21 frames after both pairs are twisted, and once no
// screen fade runs, the game reports to the task with the preset pass. A
// controller smashes with its two shoulder buttons by turns, joins a pair
// with both held and twists with the stick.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/renderer/SpriteFrames.h"
#include "gui/minigames/MiniGameApp.h"
#include "gui/minigames/touch/Slider.h"

struct cSprite;

namespace Gui {

class cInteractiveSpriteWindow;
class cSpriteWindow;

class cSmashElectronicLockApp final : public cMiniGameApp {
public:
    static constexpr int32_t kAppId = 76;
    static constexpr const char* kSpriteSetName = "SS_SMASHLOCK.bin";
    static constexpr int32_t kPieceCount = 18;
    static constexpr int32_t kSmashLeft = 806;
    static constexpr int32_t kSmashBottom = 243;
    static constexpr uint32_t kSmashButtonA = 0x100;
    static constexpr uint32_t kSmashButtonB = 0x200;
    static constexpr int32_t kFadeFrames = 10;
    static constexpr int32_t kFinishFrames = 21;
    static constexpr int32_t kWireReach = 90;
    static constexpr float kTwistNeeded = 9.42477f;
    static constexpr float kTwistHalfWay = 6.28318f;
    static constexpr int16_t kSmashSound = 766;
    static constexpr int16_t kSparkSound = 782;
    static constexpr int16_t kTwistedSound = 837;
    static constexpr uint16_t kHelp = 386;
    static constexpr std::array<uint32_t, 4> kCovers{176, 177, 178, 179};
    static constexpr int32_t kCoverX = 656;

    // The smash states, the wire states and the finish.
    enum eState : uint32_t {
        kSmash1 = 0, kFade1, kSmash2, kFade2, kSmash3, kFade3,
        kJoinA, kTwistA, kJoinB, kTwistB, kFinish,
    };
    enum eWire : uint8_t { kWireA1, kWireA2, kWireB1, kWireB2, kWireCount };
    struct sPoint {
        int16_t x;
        int16_t y;
    };
    struct sWireRow {
        int32_t frame;
        sPoint rest;
        sPoint contact;
    };
    static constexpr std::array<sWireRow, kWireCount> kWires{{
        {30, {840, 105}, {849, 157}},
        {29, {936, 262}, {849, 192}},
        {2, {927, 96}, {917, 140}},
        {1, {866, 245}, {919, 175}},
    }};
    static constexpr std::array<sPoint, 2> kTwistCentres{{{887, 178}, {945, 159}}};
    // The depth mask over the lock, y up, before the slide's x is added.
    static constexpr std::array<sPoint, 4> kMask{{{664, 768}, {1024, 768}, {694, 402}, {1024, 354}}};

    cSmashElectronicLockApp();
    ~cSmashElectronicLockApp() override = default;

    bool Init() override;
    void DeInit() override;
    void Update() override;
    void OnStart() override { SlideIn(); }
    void OnClosed() override { SlideOut(); }
    void DrawPost(int32_t layer) override;
    void RequestClose() override;
    bool IsFinished() const override { return mFinished != 0; }
    int32_t GetResult() const override { return mFinished; }

    // What the scripts read: set once the game has finished.
    uint8_t DoneByte() const { return mFinished; }
    void SetDoneByte(uint8_t done) { mFinished = done; }

    uint32_t GameState() const { return mState; }
    uint8_t WiresJoinedA() const { return mJoinedA; }
    uint8_t WiresJoinedB() const { return mJoinedB; }
    float TwistTotal(int32_t pair) const { return pair == 0 ? mTwistA : mTwistB; }
    uint8_t FinishFrames() const { return mFinishFrames; }
    cInteractiveSpriteWindow* Wire(eWire wire) const;
    // The cover windows, lower and upper; null once removed.
    cWnd* Cover(int32_t which) const;
    const cFlyingPiece& Piece(int32_t index) const { return mPieces[static_cast<size_t>(index)]; }
    bool AreSparksActive() const { return mSparks[kSparkActive] != 0; }

private:
    enum eSpark : uint8_t { kSparkActive, kSparkMoved, kSparkCountdown, kSparkRuns };
    enum eWindow : uint8_t {
        kTapHint, kTwistHint, kLockFace, kIndicator1, kIndicator2, kSpark1, kSpark2, kSpark3,
        kWireHint1, kWireHint2, kTwistPictureA, kTwistPictureB, kWindowCount,
    };

    static cSmashElectronicLockApp* Current();
    static void OnWireA1Placed(uint32_t* code);
    static void OnWireA2Placed(uint32_t* code);
    static void OnWireB1Placed(uint32_t* code);
    static void OnWireB2Placed(uint32_t* code);

    const sSpriteFrame* Frame(int32_t index) const;
    cSpriteWindow* Window(eWindow window) const;
    uint8_t AddPicture(int32_t frame, int32_t x, int32_t y, int32_t layer);
    void RemoveWindow(eWindow window);
    void ResetScene();
    void HandleInput();
    void Smash();
    void CrossFade();
    void StepPairs();
    void StepTwistHint();
    void StepSparks();
    float TwistByTouch();
    void ArmWire(eWire wire);
    void LockWire(eWire wire);
    void PlaceByPad(eWire first, eWire second);
    void WirePlaced(eWire wire);
    uint8_t AddCover(uint32_t picture, uint32_t layer);

    uint32_t mLastSmashButton = 0;
    uint8_t mFinished = 0;
    uint16_t mFadeFrame = 0;
    uint32_t mState = kSmash1;
    uint32_t mPictureIndex = 0;
    std::array<uint8_t, 2> mCovers{};
    std::array<uint8_t, kWindowCount> mWindows{};
    std::array<uint8_t, kWireCount> mWireIds{};
    std::array<uint8_t, kWireCount> mWirePlaced{};
    uint16_t mTwistHintStep = 0;
    uint8_t mTwistHintCountdown = 0;
    uint8_t mTapHintCountdown = 0;
    uint8_t mFinishFrames = 0;
    float mTwistA = 0.0f;
    float mTwistB = 0.0f;
    sFixedVector mLastTwist{};
    uint8_t mTwistGrabbed = 0;
    uint8_t mNoTouch = 1;
    std::array<uint8_t, 4> mSparks{0, 0, 12, 3};
    std::array<cFlyingPiece, kPieceCount> mPieces{};
    uint8_t mJoinedA = 0;
    uint8_t mJoinedB = 0;
    uint8_t mTwistHintHold = 0;
    cSpriteFrames mSprites;
};

}  // namespace Gui
