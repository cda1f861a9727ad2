/*
 * Runs a dance minigame of turn and drum moves over the HUD. Touches are stored as they arrive,
 * and Update judges them once a frame against the move the PDA holds. The PDA's dance state and
 * value are shared with whoever receives its callback: a finished move sets the state, fires the
 * callback, then clears the value. Turns are made by circling the centre with a finger or the
 * stick, the drum move by hits that drain a bar, which refills afterwards. Angles have 65536 to
 * the turn; scales are 4.12, except the bar's, where 256 is full.
 */
#include "gui/hud/DragonDanceElement.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/audio/SoundEffects.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/Game.h"
#include "engine/core/TradeMgr.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/Trace.h"
#include "engine/renderer/SpriteFrames.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/GameControllerState.h"
#include "gui/controls/Pads.h"
#include "gui/hud/HudApp.h"
#include "gui/map/Radar.h"
#include "gui/pda/Pda.h"
#include "gui/pda/ShortcutBar.h"
#include "gui/pda/TaskBar.h"

namespace Gui {

namespace {

constexpr int32_t kTurnFrame = 0;  // move 2's indicator
constexpr int32_t kTurnBackFrame = 1;
constexpr int32_t kBarFrame = 2;
constexpr int32_t kBarFrameFrame = 3;
constexpr int32_t kDrumFrame = 4;
constexpr int32_t kGlowFrame = 5;
constexpr int32_t kIndicatorLayer = 3;
constexpr int32_t kDrumLayer = 3;
constexpr int32_t kBarLayer = 3;
constexpr int32_t kDrumY = 652;
constexpr int32_t kDrumRightGap = 70;
constexpr int32_t kBarDx = 36;
constexpr int32_t kBarDy = 60;
constexpr int32_t kBarFrameDy = 195;
constexpr int32_t kOne = 4096;
constexpr int32_t kPulseDamping = 4505;  // 1.1
constexpr int32_t kPulseMax = 6144;
constexpr int32_t kPulseSettle = 203;
constexpr int32_t kHitSpeed = -819;  // -0.2
constexpr int32_t kHitFrames = 12;
// The drum and its glow are drawn at 1.25 times the pulse.
constexpr int32_t kDrumScaleNum = 5;
constexpr int32_t kDrumScaleDen = 4;
constexpr int32_t kBarFull = 256;
constexpr int32_t kBarNearlyFull = 249;
constexpr int32_t kBarEmpty = 2;
constexpr int32_t kBarGrow = 122;   // 4.12 per frame
constexpr int32_t kBarShrink = 40;  // 4.12 per frame
constexpr int32_t kIndicatorTurn = 1500;
constexpr uint32_t kBlinkPeriod = 30;
constexpr uint32_t kBlinkShown = 14;
constexpr int32_t kSpinThreshold = 4096;
constexpr uint16_t kQuarter = 0x4000;
constexpr uint16_t kThreeQuarters = 0xC000;
constexpr int32_t kLoudVolume = 127;
constexpr int32_t kMoveDoneVolume = 100;
constexpr int32_t kSoundPriority = 2;
constexpr int32_t kStreamedMode2 = 2;
constexpr int32_t kCentrePan = 64;
constexpr float kDegreesPerRadian = 180.0f / 3.14159f;
constexpr float kStickStep = 0.42f;
constexpr float kStickTurnDone = 10.0f;

// The pointer is cleared through the reference, so the null checks elsewhere see the sprite as
// gone.
void Destroy(cSprite*& sprite) {
    SpriteManager().DestroySprite(sprite, false);
    sprite = nullptr;
}

void PlayOnce(int32_t sound, int32_t volume) {
    ScriptPlaySound(sound, volume, kSoundPriority, false, kStreamedMode2, kCentrePan);
}

int32_t FrameWidth(const sSpriteFrame* frame) { return frame != nullptr ? frame->width + 1 : 0; }
int32_t FrameHeight(const sSpriteFrame* frame) { return frame != nullptr ? frame->height + 1 : 0; }

// A step of 122 takes 0 to 7, and a step of -40 takes 256 to 253, as 253.5 is cut. In effect the
// bar grows by 7 a frame and drains by 3.
int32_t BarStep(int32_t barScale, int32_t step) {
    // The bar's scale is kept in 1/256 steps, so each 4.12 step is rounded
    // toward zero on the way back.
    return (barScale * 16 + step) / 16;
}

}  // namespace

cDragonDanceApp::cDragonDanceApp(uint8_t id, cPdaApp* owner)
    : cHudAdditionalElement(id, owner, -HudMargin(), 0, cPda::kDesignWidth + 2 * HudMargin(), cPda::kDesignHeight) {
    Init();
}

cDragonDanceApp::~cDragonDanceApp() { TearDown(); }

void cDragonDanceApp::Init() {
    DebugTrace("cDragonDanceApp::Init");
    Radar().SetTapsEnabled(false);
    cTaskBar& taskBar = TaskBar();
    taskBar.SetBackButtonVisible(false);
    Game().SetPaused(false, false);
    if (TradeMgr().IsDealActive()) TradeMgr().EndDeal();
    if (cShortcutBar* shortcut = taskBar.ShortcutBar()) shortcut->SetEnabled(0, false);
    taskBar.SetEnabled(0, false);
    taskBar.SetVisible(false);
    // Again: the old sprites go before the frames they show; a move's
    // indicator comes back with the next update.
    for (cSprite** sprite : {&mIndicator, &mDrum, &mGlow, &mBar, &mBarFrame}) Destroy(*sprite);
    mShownMove = 0;
    LoadSpriteFrames(OwnFrames(), kSpriteSet, 0);

    // The drum sits at the screen's right, but never past the design area.
    const int32_t halfDrum = FrameWidth(OwnFrame(kDrumFrame)) * kDrumScaleNum / kDrumScaleDen / 2;
    const int32_t screenWidth = cPda::kDesignWidth + 2 * HudMargin();
    // With a margin of 20 the drum's right edge lies 30 short of the design width; from a margin
    // of 35 up, the second limit holds it exactly at the design width.
    const int32_t x = std::min(screenWidth - halfDrum - kDrumRightGap, cPda::kDesignWidth - halfDrum);
    mDrum = MakeOwnSprite(kDrumFrame, x, kDrumY, kDrumLayer);
    mGlow = MakeOwnSprite(kGlowFrame, x, kDrumY, kDrumLayer);
    // Within the layer the later sprite draws first: the glow, made after
    // the drum, lies behind it.
    for (cSprite* sprite : {mDrum, mGlow}) {
        if (sprite != nullptr) sprite->SetScaleFromFixed(kOne * kDrumScaleNum / kDrumScaleDen);
    }
    mBar = MakeOwnSprite(kBarFrame, x - kBarDx, kDrumY - kBarDy, kBarLayer);
    mBarFrame = MakeOwnSprite(kBarFrameFrame, x - kBarDx, kDrumY - kBarFrameDy, kBarLayer);
    if (mBar != nullptr) mBar->SetScale2(kBarFull, 0);

    cPda& pda = Pda();
    // Only a dance that is off gets started, so a repeated Init does not report the start twice.
    // The state is set before the callback fires, so the receiver already sees the dance as
    // started.
    if (pda.DragonDanceState() == cPda::kDanceOff) {
        pda.SetDragonDanceState(cPda::kDanceStarted);
        pda.FireDragonDanceCallback();
    }
}

void cDragonDanceApp::DeInit() {
    TearDown();
    cHudAdditionalElement::DeInit();
}

// Reached from DeInit and from the destructor. The flag keeps the second call from enabling the
// radar's taps and hiding the shortcut bar again.
void cDragonDanceApp::TearDown() {
    if (mTornDown != 0) return;
    mTornDown = 1;
    DebugTrace("cDragonDanceApp::DeInit");
    Radar().SetTapsEnabled(true);
    if (cShortcutBar* shortcut = TaskBar().ShortcutBar()) shortcut->Hide();
    DestroyIndicator();
    Destroy(mDrum);
    Destroy(mGlow);
    Destroy(mBar);
    Destroy(mBarFrame);
}

void cDragonDanceApp::DestroyIndicator() { Destroy(mIndicator); }

// --- input ---

sWndPoint cDragonDanceApp::ScreenPoint(const GuiEvent& event, int32_t x, int32_t y) const {
    // The HUD forwards its own events, whose points are its own; the
    // dispatch's are the element's.
    const cWnd* from = event.sender != nullptr ? event.sender : this;
    // A point (100, 50) from a window at (-20, 0) becomes (80, 50) on the screen.
    const sWndPoint origin = from->GetAbsolutePosition();
    return {static_cast<int16_t>(x + origin.x), static_cast<int16_t>(y + origin.y)};
}

// Uses the drum's resting size of 1.25, not the pulse, so the area to hit does not shrink while
// the drum swings. A frame 160 wide gives 100 to each side of the sprite's position. A missing
// frame gives an empty area, and nothing hits.
bool cDragonDanceApp::IsOnDrum(int32_t x, int32_t y) const {
    if (mDrum == nullptr) return false;
    const sSpriteFrame* frame = OwnFrame(kDrumFrame);
    const int32_t halfW = FrameWidth(frame) * kDrumScaleNum / kDrumScaleDen / 2;
    const int32_t halfH = FrameHeight(frame) * kDrumScaleNum / kDrumScaleDen / 2;
    return x >= mDrum->x - halfW && x < mDrum->x + halfW && y >= mDrum->y - halfH && y < mDrum->y + halfH;
}

void cDragonDanceApp::OnClick(GuiEvent& event) {
    cHudAdditionalElement::OnClick(event);
    const sWndPoint at = ScreenPoint(event, event.touch.x, event.touch.y);
    const cPda& pda = Pda();
    if (pda.DragonDanceState() == cPda::kDanceRunning && pda.DragonDanceValue() == kMoveDrum && IsOnDrum(at.x, at.y)) {
        HitDrum();
    }
}

void cDragonDanceApp::OnTouchBegin(GuiEvent& event) {
    cHudAdditionalElement::OnTouchBegin(event);
    const sWndPoint at = ScreenPoint(event, event.begin.x, event.begin.y);
    StartTracking(at.x, at.y);
}

void cDragonDanceApp::OnDragEnd(GuiEvent& event) {
    cHudAdditionalElement::OnDragEnd(event);
    StopTracking();
}

void cDragonDanceApp::OnDrag(GuiEvent& event) {
    cHudAdditionalElement::OnDrag(event);
    // A drag's points are screen points.
    TrackTouch(event.drag.currentX, event.drag.currentY);
}

namespace {

uint16_t AngleAroundCentre(int32_t x, int32_t y) {
    return static_cast<uint16_t>(
        -FixedAtan2(cDragonDanceApp::kCentreX - x, y - cDragonDanceApp::kCentreY));
}

}  // namespace

// Touches that begin outside the circle are ignored; one exactly on the radius counts. Both angles
// start equal, so the first check sees no movement instead of a jump from an old angle.
void cDragonDanceApp::StartTracking(int32_t x, int32_t y) {
    const int64_t dx = x - kCentreX;
    const int64_t dy = y - kCentreY;
    if (dx * dx + dy * dy > int64_t{kTrackRadius} * kTrackRadius) return;
    mTracking = 1;
    mTouchAngle = AngleAroundCentre(x, y);
    mLastAngle = mTouchAngle;
    mTurns = 0;
}

// Keeps only the newest angle. Several drags within a frame merge into one difference, which
// CheckGesture takes.
void cDragonDanceApp::TrackTouch(int32_t x, int32_t y) {
    if (mTracking == 0) return;
    mTouchAngle = AngleAroundCentre(x, y);
}

void cDragonDanceApp::StopTracking() {
    mTracking = 0;
    mTurns = 0;
    // Lifting the finger in a drum move must leave the hit timer running, or a tap would be cut
    // short.
    if (Pda().DragonDanceValue() == kMoveDrum) return;
    mTouchAngle = mLastAngle = 0;
    // Starting at 1, not 0, matters to the turn count: from 0 the first small step forward would
    // already count as a turn in CheckGesture.
    mAccumulator = 1;
    mHitTimer = 0;
}

void cDragonDanceApp::ResetGesture() {
    mTracking = 0;
    mTouchAngle = mLastAngle = 0;
    mTurns = 0;
    mAccumulator = 1;
    mHitTimer = 0;
}

// mHit lets the callback and the sound through once per move. Further hits, or each frame of a
// held button, only kick the pulse again and refill the timer to 12 frames; hit time does not add
// up.
void cDragonDanceApp::HitDrum() {
    if (mHit == 0) {
        for (cSprite* sprite : {mDrum, mGlow}) {
            if (sprite != nullptr) sprite->SetVisible(true);
        }
        mHit = 1;
        Pda().FireDragonDanceCallback();
        PlayOnce(kDrumSound, kLoudVolume);
    }
    mDrumSpeed = kHitSpeed;
    mHitTimer = std::max(mHitTimer, kHitFrames);
}

void cDragonDanceApp::CompleteMove() {
    cPda& pda = Pda();
    if (pda.DragonDanceValue() != kMoveDrum) PlayOnce(kMoveDoneSound, kMoveDoneVolume);
    mTracking = 0;
    mTurns = 0;
    // The value is cleared only after the callback, so the receiver can still read which move was
    // finished; a value it sets during the call is overwritten with 0. Clearing mShownMove lets
    // the same move start afresh if it is asked for again.
    pda.SetDragonDanceState(cPda::kDanceMoveDone);
    pda.FireDragonDanceCallback();
    pda.SetDragonDanceValue(0);
    mShownMove = 0;
    DestroyIndicator();
}

int32_t cDragonDanceApp::FinishMove() {
    mTracking = 0;
    CompleteMove();
    // Turns the bar's 1/256 steps into 4.12: a full bar of 256 gives 4096.
    return mBarScale * 16;
}

// --- per frame ---

void cDragonDanceApp::Update() {
    UpdatePulse();
    const cPda& pda = Pda();
    const bool running = pda.DragonDanceState() == cPda::kDanceRunning;
    const int32_t move = pda.DragonDanceValue();
    UpdateBar(move == kMoveDrum, running);
    if (running) {
        if (move != mShownMove) StartMove(move);
        if (move == kMoveTurnBack || move == kMoveTurn) {
            CheckGesture(move);
        } else if (move == kMoveDrum) {
            UpdateDrumMove();
        }
    }
    if (CurrentHudApp() != nullptr) ShowSprites(!CurrentHudApp()->IsPauseMenuShown());
}

// A damped spring around 1.0: a tenth of the distance from rest pulls the speed back, then the
// speed is divided by 1.1. After a hit at rest the speed goes from -819 to -744 and the scale from
// 4096 to 3352. Passing 1.0 at no more than about 0.05 a frame snaps the drum to rest, which ends
// the swinging.
void cDragonDanceApp::UpdatePulse() {
    const int32_t old = mDrumScale;
    mDrumSpeed = static_cast<int32_t>(int64_t{mDrumSpeed - (old - kOne) / 10} * kOne / kPulseDamping);
    mDrumScale = std::clamp(old + mDrumSpeed, 0, kPulseMax);
    const bool crossed = (old < kOne && mDrumScale >= kOne) || (old > kOne && mDrumScale <= kOne);
    if (crossed && mDrumSpeed >= -kPulseSettle && mDrumSpeed <= kPulseSettle) {
        mDrumScale = kOne;
        mDrumSpeed = 0;
    }
    const int32_t drawn = mDrumScale * kDrumScaleNum / kDrumScaleDen;
    for (cSprite* sprite : {mDrum, mGlow}) {
        if (sprite != nullptr) sprite->SetScaleFromFixed(drawn);
    }
}

void cDragonDanceApp::UpdateBar(bool drumMove, bool running) {
    // During a running drum move UpdateDrumMove alone changes the bar, so it does not refill
    // between hits. At other times an empty bar is full again after 36 frames: 35 steps reach 245,
    // the next gives 252, and 249 or more snaps to 256.
    if (drumMove && running) return;
    if (mBarScale < kBarFull) {
        mBarScale = BarStep(mBarScale, kBarGrow);
        if (mBarScale >= kBarNearlyFull) mBarScale = kBarFull;
        if (mBar != nullptr) mBar->SetScale2(kBarFull, mBarScale);
        for (cSprite* sprite : {mDrum, mGlow}) {
            if (sprite != nullptr) sprite->SetVisible(true);
        }
    }
    // Repeated every frame outside a running move, so a touch made between moves does not carry
    // over into the next one.
    if (!running) ResetGesture();
}

void cDragonDanceApp::StartMove(int32_t move) {
    ResetGesture();
    mHit = 0;
    mStickTotal = 0.0f;
    mShownMove = move;
    DestroyIndicator();
    mIndicatorAngle = 0;
    if (move == kMoveTurn || move == kMoveTurnBack) {
        mIndicator = MakeOwnSprite(move == kMoveTurn ? kTurnFrame : kTurnBackFrame, kCentreX, kCentreY, kIndicatorLayer);
    }
}

void cDragonDanceApp::CheckGesture(int32_t move) {
    // The indicator turns twice as fast while the dance is played on the HUD.
    const int32_t step = kIndicatorTurn * (CurrentHudApp() != nullptr ? 2 : 1);
    mIndicatorAngle = static_cast<uint16_t>(mIndicatorAngle + (move == kMoveTurnBack ? -step : step));
    if (mIndicator != nullptr) mIndicator->SetRotation(mIndicatorAngle);

    // The 16-bit wrap gives the shorter way round: from 65000 to 500 is +1036, not -64500.
    const auto d = static_cast<int16_t>(static_cast<uint16_t>(mTouchAngle - mLastAngle));
    if (d > kSpinThreshold || d < -kSpinThreshold) PlayOnce(kSpinSound, kLoudVolume);
    const auto before = static_cast<uint16_t>(mAccumulator);
    mAccumulator = static_cast<int16_t>(static_cast<uint16_t>(before + static_cast<uint16_t>(d)));
    const auto after = static_cast<uint16_t>(mAccumulator);
    // Counts crossings of zero, with the quarter limits telling a crossing from movement elsewhere
    // on the circle. From the start value 1, going forward crosses only after a whole turn, while
    // going back crosses almost at once and again a turn later. That is why the forward move needs
    // one crossing and the backward move two.
    if ((before == 0 || before > kThreeQuarters) && after >= 1 && after < kQuarter) ++mTurns;
    if (before < kQuarter && mAccumulator >= -(kQuarter - 1) && mAccumulator <= -1) --mTurns;
    mLastAngle = mTouchAngle;

    FollowStick(move);
    // Judged before the stick total is cleared below, which would wipe out the value that finishes
    // the move. At 0.42 a step, 24 net steps in the right direction pass the limit of 10. Clearing
    // a total of the wrong sign keeps wrong turns from building up a debt.
    const bool done = move == kMoveTurnBack ? (mStickTotal > kStickTurnDone || mTurns <= -2)
                                            : (mStickTotal < -kStickTurnDone || mTurns > 0);
    if (move == kMoveTurnBack) {
        if (mStickTotal > kStickTurnDone || mStickTotal < 0.0f) mStickTotal = 0.0f;
    } else if (mStickTotal < -kStickTurnDone || mStickTotal > 0.0f) {
        mStickTotal = 0.0f;
    }
    if (done) CompleteMove();
}

// Follows the direction in which the stick moves between frames, not where it stands. Only whether
// that angle rose or fell counts, not by how much. A stick at rest gives angle 0 each time, so
// after one frame it adds nothing.
void cDragonDanceApp::FollowStick(int32_t move) {
    const GameControllerState& controller = GetGameControllerState();
    const float dx = static_cast<float>(mStickX - controller.leftStickX);
    const float dy = static_cast<float>(mStickY - controller.leftStickY);
    const float angle = std::atan2(dy, dx) * kDegreesPerRadian;
    if (move == kMoveTurnBack || move == kMoveTurn) {
        if (angle > mStickAngle) {
            mStickTotal += kStickStep;
        } else if (angle < mStickAngle) {
            mStickTotal -= kStickStep;
        }
    } else {
        mStickTotal = 0.0f;
    }
    mStickX = controller.leftStickX;
    mStickY = controller.leftStickY;
    mStickAngle = angle;
}

void cDragonDanceApp::UpdateDrumMove() {
    // Without a hit the drum shows for 15 of every 30 frames. While hit time runs it is hidden,
    // which uncovers the glow behind it.
    if (mDrum != nullptr) mDrum->SetVisible(mHitTimer == 0 && FrameCounter() % kBlinkPeriod <= kBlinkShown);
    if (const cMainPad* pad = cMainPad::Get(0); pad != nullptr && pad->ControlMap().IsHeld(kDrumAction)) HitDrum();
    if (mHitTimer <= 0) return;
    --mHitTimer;
    mBarScale = std::max(BarStep(mBarScale, -kBarShrink), 0);
    if (mBar != nullptr) mBar->SetScale2(kBarFull, mBarScale);
    // A full bar loses 3 a frame of hit time and gets here after 85 such frames, at 1. Separate
    // hits of 12 frames each need at least eight.
    if (mBarScale > kBarEmpty) return;
    mHit = 0;
    CompleteMove();
    mBarScale = 0;
    if (mBar != nullptr) mBar->SetScale2(kBarFull, 0);
}

// Runs last in Update, so an open pause menu overrides the visibility set earlier in the frame.
// The indicator exists only during turn moves, hence the null checks.
void cDragonDanceApp::ShowSprites(bool shown) {
    for (cSprite* sprite : {mIndicator, mGlow, mBar, mBarFrame}) {
        if (sprite != nullptr) sprite->SetVisible(shown);
    }
    // The drum keeps its own blink in a running drum move.
    if (mDrum == nullptr) return;
    const cPda& pda = Pda();
    if (!shown) {
        mDrum->SetVisible(false);
    } else if (pda.DragonDanceState() != cPda::kDanceRunning || pda.DragonDanceValue() != kMoveDrum) {
        mDrum->SetVisible(true);
    }
}

}  // namespace Gui
