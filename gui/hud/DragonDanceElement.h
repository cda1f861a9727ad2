#pragma once
// The dragon-dance element of HUD mode 3: a full-screen gesture game. The
// script asks for a move through the PDA's dragon-dance value (1 turn one
// way, 2 turn the other way, 3 beat the drum) with the state running; a
// touch that begins near the screen centre and circles it, the controller's
// stick going round, or hits on the drum complete the move, which the
// element reports through the PDA's dragon-dance state and callback.

#include <cstdint>

#include "gui/hud/HudAdditionalElement.h"

struct cSprite;
struct sSpriteFrame;

namespace Gui {

class cDragonDanceApp final : public cHudAdditionalElement {
public:
    static constexpr const char* kSpriteSet = "SS_DragonDance.bin";
    static constexpr int32_t kFullMeter = 4096;
    static constexpr int32_t kCentreX = 512;
    static constexpr int32_t kCentreY = 384;
    // A touch that begins farther from the centre is not followed.
    static constexpr int32_t kTrackRadius = 115;
    static constexpr int32_t kDrumSound = 454;
    static constexpr int32_t kMoveDoneSound = 568;
    static constexpr int32_t kSpinSound = 413;
    static constexpr int32_t kMoveTurnBack = 1;
    static constexpr int32_t kMoveTurn = 2;
    static constexpr int32_t kMoveDrum = 3;
    // The pad action that hits the drum.
    static constexpr int32_t kDrumAction = 4;

    // Over the whole screen, margins included; then Init.
    explicit cDragonDanceApp(uint8_t id = 0, cPdaApp* owner = nullptr);
    // What DeInit gives back, when it has not run.
    ~cDragonDanceApp() override;

    int32_t Kind() const override { return kDragonDance; }
    // Hides the HUD's bars, loads the frames and places the drum; the PDA's
    // dance state goes from 0 to 1 with the callback.
    void Init();
    void Update() override;
    void DeInit() override;
    // A tap on the drum.
    void OnClick(GuiEvent& event) override;
    // The gesture's touch: its begin, its end after moving, its drag.
    void OnTouchBegin(GuiEvent& event) override;
    void OnDragEnd(GuiEvent& event) override;
    void OnDrag(GuiEvent& event) override;

    // Screen points in the 1024 x 768 design area.
    void StartTracking(int32_t x, int32_t y);
    void TrackTouch(int32_t x, int32_t y);
    void StopTracking();
    // A hit on the drum, by touch or by the pad.
    void HitDrum();
    // The script's end of a move: the move is finished at once; the answer
    // is the drum bar's vertical scale x 16 (4.12, 4096 full).
    int32_t FinishMove();

    bool IsTracking() const { return mTracking != 0; }
    int32_t Turns() const { return mTurns; }
    int16_t Accumulator() const { return mAccumulator; }
    int32_t HitTimer() const { return mHitTimer; }
    bool IsDrumHit() const { return mHit != 0; }
    int32_t DrumScale() const { return mDrumScale; }
    int32_t DrumSpeed() const { return mDrumSpeed; }
    int32_t ShownMove() const { return mShownMove; }
    // 8.8: 256 full.
    int32_t BarScale() const { return mBarScale; }
    const cSprite* Indicator() const { return mIndicator; }
    const cSprite* Drum() const { return mDrum; }

    // What the scripts read of the dance beside the PDA's state: the score
    // that their clear empties, the rating and the move-done flag.
    int32_t score = 0;
    int32_t rating = kFullMeter;
    uint8_t moveDone = 0;

private:
    // The move ends: its sound (not for the drum), state 3 and the callback,
    // no move asked for and no indicator.
    void CompleteMove();
    sWndPoint ScreenPoint(const GuiEvent& event, int32_t x, int32_t y) const;
    bool IsOnDrum(int32_t x, int32_t y) const;
    void UpdatePulse();
    void UpdateBar(bool drumMove, bool running);
    void StartMove(int32_t move);
    void CheckGesture(int32_t move);
    void FollowStick(int32_t move);
    void UpdateDrumMove();
    void ShowSprites(bool shown);
    void ResetGesture();
    void DestroyIndicator();
    void TearDown();

    cSprite* mIndicator = nullptr;
    cSprite* mDrum = nullptr;
    cSprite* mGlow = nullptr;
    cSprite* mBar = nullptr;
    cSprite* mBarFrame = nullptr;
    uint16_t mTouchAngle = 0;
    uint16_t mLastAngle = 0;
    int16_t mAccumulator = 1;
    int32_t mHitTimer = 0;
    int32_t mDrumScale = 4096;
    int32_t mDrumSpeed = 0;
    uint8_t mTracking = 0;
    int32_t mTurns = 0;
    int32_t mShownMove = 0;
    uint8_t mHit = 0;
    int32_t mBarScale = 0;
    uint16_t mIndicatorAngle = 0;
    // The stick's turn: its last position and direction, and the running
    // total of the turns it made.
    int32_t mStickX = 0;
    int32_t mStickY = 0;
    float mStickAngle = 0.0f;
    float mStickTotal = 0.0f;
    uint8_t mTornDown = 0;
};

}  // namespace Gui
