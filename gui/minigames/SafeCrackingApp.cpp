/*
 * Runs the safe game as a state machine stepped by Update: a sensor is brought onto the safe, a
 * panel slides in, three numbers are dialled in turn, the panel slides out, then the handle turns,
 * the open safe is shown and the player's task gets its callback. Finger and stick share PressStep
 * and ReleaseStep. A frame's turn travels through mTurn into StepDial, which adds it to the dial
 * sprite's rotation, the one record of where the dial stands, and derives the number, digits and
 * lights from it. Sprites are owned here by pointer, while panel and sensor are windows looked up
 * by id at each use.
 */
#include "gui/minigames/SafeCrackingApp.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/audio/SoundEffects.h"
#include "engine/foundation/FixedResourceIds.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/peds/Player.h"
#include "engine/renderer/BgManager.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/PlayerCamManager.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/Texture.h"
#include "gui/controls/GameControllerState.h"
#include "gui/controls/TouchState.h"
#include "gui/pda/Pda.h"
#include "gui/pda/TaskBar.h"
#include "gui/window/InteractiveSpriteWindow.h"
#include "script/runtime/HelpText.h"

namespace Gui {

namespace {

using App = cSafeCrackingApp;

constexpr int32_t kScreenW = 1024;
constexpr int32_t kScreenH = 768;
constexpr int32_t kSpriteType = 1;
constexpr int32_t kSoundVolume = 127;
constexpr int32_t kSoundPriority = 2;
constexpr int32_t kSoundMode = 2;
constexpr int32_t kTexturedFormat = 1;
constexpr int32_t kPanelLayer = 5;
constexpr int32_t kOpenSafeLayer = 1;
constexpr int32_t kSensorX = 668;
constexpr int32_t kSensorY = 480;
constexpr int32_t kSensorW = 102;
constexpr int32_t kSensorH = 99;
constexpr int32_t kSensorFrame = 27;
constexpr int32_t kSensorLayer = 6;
constexpr int32_t kSensorReachRight = 162;
constexpr int32_t kSensorReachDown = 177;
constexpr int32_t kSensorTolerance = 10;
constexpr int32_t kMarkOffset = 8;
// Layer 3 carries the dial; the app draws nothing of its own there.
constexpr uint32_t kDrawLayerMask = 8;
constexpr int32_t kFadeStep = 10;
constexpr int32_t kFadeMost = 129;
constexpr int32_t kFadeLeast = 9;
// 0.88 and 0.15 of the stick's travel.
constexpr float kStickPushed = 0.88f;
constexpr float kStickRest = 0.15f;
constexpr float kStickTurn = 0.03f;
constexpr float kFullTurn = 6.28318f;
// 0.8 and 0.4 pixels in 4.12.
constexpr int32_t kDialGrab = 3276;
constexpr int32_t kDialLetGo = 1638;
// Both factors convert between radians in 4.12 and an angle of 65536 units a turn. 25736 is 2 pi
// times 4096 and goes with a shift of 16: a quarter turn, 16384, gives 6434, or 1.571 radians.
// 42722864 is the inverse ratio, about 2.546, scaled by 2^24; its product overflows 32 bits, hence
// the 64-bit arithmetic.
constexpr int64_t kAngleToRadians = 25736;
constexpr int64_t kRadiansToAngle = 42722864;
// In 65536ths of a turn: about ten degrees a frame, for as long as the handle has not passed about
// eighty. From rotation 0 the ninth step starts at -14560 and ends at -16380, almost a quarter
// turn.
constexpr int16_t kHandleStep = -1820;
constexpr int16_t kHandleLast = -14563;
// Indexed by how many numbers the dial has gone beyond the wanted one in its turning direction,
// modulo 10. Nine beyond means one short of it, so the lights grow over the last four numbers of
// the approach and stay low just after an overshoot.
constexpr std::array<uint8_t, 10> kGaugeByDistance{0, 0, 0, 0, 0, 0, 1, 2, 3, 4};

struct sSpriteRow {
    int32_t frame;
    int32_t x;
    int32_t y;
    int32_t layer;  // -1: the default
    bool shown;
};
constexpr int32_t kDefaultLayer = -1;
// Row i fills mSprites[i], so the order here must match the sprite slots. The panel starts at x =
// 1024, one screen to the right; 1286 is that plus kDialOffsetX, which puts those sprites in place
// on it from the start.
constexpr std::array<sSpriteRow, 6> kSpriteRows{{
    {28, 1286, 332, 3, true},
    {26, 1286, 332, 2, true},
    {0, 710, 216, kDefaultLayer, false},
    {1, 710, 216, kDefaultLayer, false},
    {10, 660, 472, 6, true},
    {21, 157, 312, 6, true},
}};
constexpr int32_t kLightFrame = 2;
constexpr int32_t kLightX = 500;
constexpr int32_t kLightLayer = 1;
constexpr std::array<std::array<int32_t, 2>, App::kLightCount> kLights{{
    {105, 421}, {141, 451}, {179, 468}, {221, 479}, {265, 480}, {301, 467}, {336, 451}, {366, 423},
}};
constexpr int32_t kDigitFrame = 11;
constexpr std::array<std::array<int32_t, 2>, 3> kDigits{{{221, 563}, {252, 565}, {283, 563}}};
constexpr int32_t kDialOffsetX = 262;
constexpr int32_t kDialOffsetY = 332;
constexpr int32_t kRingOffsetX = 66;
constexpr int32_t kRingOffsetY = 322;

// Shared by every safe for the program's run, never reset by a new game:
// the stick's push that stands in for the finger.
uint8_t gStickPushLatch = 0;

void PlaySound(int16_t sound) { PlaySoundEffectScaled(sound, kSoundVolume, kSoundPriority, kSoundMode, 0, 0); }

void SetPulse(cSprite* sprite, bool on) {
    if (sprite == nullptr) return;
    sprite->pulsing = on ? 1 : 0;
    sprite->phase = on ? 1.0f : 0.0f;
}

float StickX() { return static_cast<float>(GetGameControllerState().leftStickX) / 4096.0f; }

// The % operator keeps the sign of the dividend, so -1 % 10 is -1; adding 10 and reducing again
// gives 9. The result is always 0 to 9 and can index a table.
int32_t Modulo10(int32_t value) { return ((value % 10) + 10) % 10; }

}  // namespace

cSafeCrackingApp::cSafeCrackingApp() : cMiniGameApp(kAppId, 64) {}

// Covers an app destroyed without DeInit. After DeInit the pointers are already null, so no sprite
// is destroyed twice.
cSafeCrackingApp::~cSafeCrackingApp() {
    cSpriteManager& sprites = SpriteManager();
    for (cSprite*& sprite : mSprites) {
        sprites.DestroySprite(sprite, false);
        sprite = nullptr;
    }
}

cSafeCrackingApp* cSafeCrackingApp::Current() { return dynamic_cast<cSafeCrackingApp*>(Pda().GetCurrentApp()); }

// The pointer leads into mSpriteSet, so it is good only until the set is released; an index out of
// range, or a set not loaded yet, gives null.
const sSpriteFrame* cSafeCrackingApp::Frame(int32_t index) const {
    return index >= 0 && index < mSpriteSet.Count() ? &mSpriteSet.Frames()[static_cast<size_t>(index)] : nullptr;
}

cInteractiveSpriteWindow* cSafeCrackingApp::Sensor() const {
    return mSensor != 0 ? dynamic_cast<cInteractiveSpriteWindow*>(GetChildById(mSensor)) : nullptr;
}

cWnd* cSafeCrackingApp::Panel() const { return mPanel != 0 ? GetChildById(mPanel) : nullptr; }

// Each later number lies one to six steps above the one before it, counted round the ten. After 5
// the loop accepts 6 to 9 and, past the wrap, 0 and 1, but draws again on 2 to 5. Neighbouring
// numbers therefore never repeat, and every value 0 to 9 has some acceptable successor, so the
// loop can always end.
std::array<uint8_t, 3> cSafeCrackingApp::DrawCombination() {
    std::array<uint8_t, 3> numbers{};
    numbers[0] = static_cast<uint8_t>(Random64B(7) + 3);
    for (size_t i = 1; i < numbers.size(); ++i) {
        const int32_t p = numbers[i - 1];
        int32_t r = 0;
        do {
            r = static_cast<int32_t>(Random64B(10));
        } while (!(r + 3 < p || (p < r && r <= p + 6)));
        numbers[i] = static_cast<uint8_t>(r);
    }
    return numbers;
}

// Expects the rotation as a signed 16-bit value. The base has to keep the sum from going negative,
// because division and % round towards zero and would give a negative number.
int32_t cSafeCrackingApp::NumberAt(int32_t rotation) {
    return ((rotation + kSectorBase) / kSector) % 10;
}

// Gives the level the lights should climb to, 7 being all of them. Clockwise the numbers fall:
// with 3 wanted, 4 is one short, the distance is 9 and the level 4, while 2 is already past it,
// distance 1, level 0. Anticlockwise the two cases swap.
uint8_t cSafeCrackingApp::GaugeTarget(int32_t n, int32_t wanted, bool clockwise) {
    if (n == wanted) return 7;
    const int32_t d = clockwise ? Modulo10(wanted - n) : Modulo10(n - wanted);
    return kGaugeByDistance[static_cast<size_t>(d)];
}

bool cSafeCrackingApp::Init() {
    SetProjectionFlags(kStretched);
    Gfx2d::BgManager().LoadPalette(Gfx2d::kScreenBottom, kBgPalette);
    SpriteManager().LoadPalette(static_cast<int32_t>(Gfx2d::kScreenBottom), kSpritePalette);
    cTaskBar& taskBar = TaskBar();
    taskBar.SetBackButtonVisible(false);
    if (cPlayer* player = PlayerTable().Current()) player->CamManager().SetLetterbox(0, -1);
    // The result is only kept for the return value; the setup below runs whether or not the base
    // class succeeded.
    const bool made = cMiniGameApp::Init();
    TouchState().SetRequireMovement(false);
    EnterFrame();
    // Must come before any sprite is made, since Frame() returns null until the set is loaded.
    LoadSpriteFrames(mSpriteSet, kSpriteSetName, 0);
    ClearHelp();
    ShowHelpTextWithCallback(kStartHelp, 0, false, true, 3, 2);
    mPanel = AddBgWindow(kScreenW, 0, kScreenW, kScreenH, kPanelPicture, Gfx2d::kScreenBottom, kPanelLayer);

    // The backdrop behind everything. An entry past the table's end is no
    // backdrop: nothing is referenced then.
    mBackdrop = sResourceIdHolder{};
    const uint16_t backdrop = GetBackgroundTextureId(kBackdropPicture);
    if (backdrop != kNoResourceId && RequestAndReferenceTexture(backdrop, kTextureCategoryScreens)) {
        mBackdrop = sResourceIdHolder(backdrop);
    }

    cSpriteManager& sprites = SpriteManager();
    const auto make = [&](int32_t frame, int32_t x, int32_t y, int32_t layer, bool shown) {
        cSprite* sprite =
            sprites.CreateSprite(Frame(frame), nullptr, nullptr, nullptr, x, y, kSpriteType, 0, nullptr, nullptr);
        if (sprite == nullptr) return sprite;
        if (layer != kDefaultLayer) sprites.MoveToLayer(*sprite, layer);
        sprite->SetVisible(shown);
        return sprite;
    };
    for (size_t i = 0; i < kSpriteRows.size(); ++i) {
        const sSpriteRow& row = kSpriteRows[i];
        mSprites[i] = make(row.frame, row.x, row.y, row.layer, row.shown);
    }
    for (cSprite* arrow : {mSprites[kArrowA], mSprites[kArrowB]}) {
        if (arrow != nullptr) arrow->style = 2;
    }
    for (cSprite* edged : {mSprites[kArrowA], mSprites[kDialRing]}) {
        if (edged != nullptr) edged->SetEdgeOffsets(2, 0, 0, 0);
    }
    SetPulse(mSprites[kSensorMark], true);
    for (int32_t k = 0; k < kLightCount; ++k) {
        // The x is a placeholder: the first PlacePanelParts sets the real one while the light is
        // still hidden. The digits below are made the same way.
        mSprites[kLight0 + k] = make(kLightFrame + k, kLightX, kLights[static_cast<size_t>(k)][1], kLightLayer, false);
    }
    const std::array<int32_t, 3> digitY{563, 565, 563};
    for (size_t i = 0; i < digitY.size(); ++i) {
        cSprite* digit = make(kDigitFrame, kLightX, digitY[i], kDefaultLayer, false);
        if (digit != nullptr) digit->colour = kRed;
        mSprites[kDigit1 + i] = digit;
    }

    mSensor = AddInteractiveSpriteWindow(kSensorX, kSensorY, kSensorW, kSensorH, Frame(kSensorFrame), 0, kSpriteType);
    if (cInteractiveSpriteWindow* sensor = Sensor()) {
        sensor->SetupDragToTarget(0, 0, kSensorTolerance, kSensorTolerance, kSensorTargetX, kSensorTargetY,
                                  &OnSensorReached, false, false, kSensorLayer);
        sensor->SetGrabMargins(0, kSensorReachRight, kSensorReachDown, 0);
        sensor->SetCallback(cInteractiveSpriteWindow::kDragGrabbed, &OnSensorGrabbed);
        sensor->SetCallback(cInteractiveSpriteWindow::kDragMissed, &OnSensorDropped);
    }
    mEntered.fill(0);
    Pda().SetDrawPostMask(kDrawLayerMask);
    return made;
}

// The window callbacks are static and receive no app, so they find it through Current(), which is
// null when another app is in front. A grab moves the mark to the target to show where the sensor
// goes.
void cSafeCrackingApp::OnSensorGrabbed(uint32_t* /*code*/) {
    App* app = Current();
    if (app == nullptr) return;
    if (cSprite* mark = app->mSprites[kSensorMark]) {
        mark->SetPosition(kSensorTargetX - kMarkOffset, kSensorTargetY - kMarkOffset);
        mark->SetVisible(true);
        SetPulse(mark, true);
    }
    PlaySound(kGrabSound);
}

// A drop short of the target moves the mark back onto the sensor, wherever its sprite now lies, to
// show what to pick up again.
void cSafeCrackingApp::OnSensorDropped(uint32_t* /*code*/) {
    App* app = Current();
    if (app == nullptr) return;
    cInteractiveSpriteWindow* sensor = app->Sensor();
    const cSprite* sprite = sensor != nullptr ? sensor->GetSprite() : nullptr;
    if (cSprite* mark = app->mSprites[kSensorMark]; mark != nullptr && sprite != nullptr) {
        mark->SetPosition(sprite->x - kMarkOffset, sprite->y - kMarkOffset);
        mark->SetVisible(true);
        SetPulse(mark, true);
    }
}

void cSafeCrackingApp::OnSensorReached(uint32_t* /*code*/) {
    if (App* app = Current()) app->PlaceSensor();
}

// Reached both from the drag callback and from the stick in Update. The state test lets only the
// first arrival through; a second one would draw a new combination and restart the slide.
void cSafeCrackingApp::PlaceSensor() {
    if (mState != kPlaceSensor) return;
    PlaySound(kPlacedSound);
    if (cSprite* mark = mSprites[kSensorMark]) {
        mark->SetVisible(false);
        SetPulse(mark, false);
    }
    if (cInteractiveSpriteWindow* sensor = Sensor()) {
        sensor->SetDragMode(cInteractiveSpriteWindow::kModeInert);
        // The drag that brought it ends here.
        if (DragOwnerId() == mSensor) SetDragOwnerId(kNoDragOwner);
    }
    mCombination = DrawCombination();
    mFrameCount = 0;
    mState = kPanelIn;
    mStateEntered = 0;
    mOnNumber = 0;
    mPanelDistance = kPanelTravel;
}

// Clearing mStateEntered is what makes the next number state run its entry code, and it also keeps
// StepDial off until that has happened.
void cSafeCrackingApp::NextState(uint32_t state) {
    mState = state;
    mFrameCount = 0;
    mStateEntered = 0;
    mOnNumber = 0;
}

// Sprites are not children of the panel, so this has to follow every move of it. Lights and digits
// take only the panel's x: their y values are screen positions, which match because the panel is
// made at y = 0 and slides only sideways.
void cSafeCrackingApp::PlacePanelParts() {
    const cWnd* panel = Panel();
    if (panel == nullptr) return;
    const int32_t px = panel->X();
    const int32_t py = panel->Y();
    if (cSprite* dial = mSprites[kDial]) dial->SetPosition(px + kDialOffsetX, py + kDialOffsetY);
    if (cSprite* ring = mSprites[kDialRing]) ring->SetPosition(px + kRingOffsetX, py + kRingOffsetY);
    for (int32_t k = 0; k < kLightCount; ++k) {
        if (cSprite* light = mSprites[kLight0 + k]) {
            light->SetPosition(px + kLights[static_cast<size_t>(k)][0], kLights[static_cast<size_t>(k)][1]);
        }
    }
    for (size_t i = 0; i < kDigits.size(); ++i) {
        if (cSprite* digit = mSprites[kDigit1 + i]) digit->SetPosition(px + kDigits[i][0], kDigits[i][1]);
    }
}

void cSafeCrackingApp::StepPanelIn() {
    if (mPanelDistance < 1) {
        NextState(kFirstNumber);
        return;
    }
    // Limits the last move to what is left, so the panel stops exactly at its place even when the
    // distance is no multiple of the step.
    const int32_t move = std::min(kPanelStep, mPanelDistance);
    mPanelDistance -= kPanelStep;
    if (cWnd* panel = Panel()) panel->SetPosition(panel->X() - move, panel->Y());
    PlacePanelParts();
    // Starting from 0 the darkening grows by 10 a frame and rests at 130. The test keeps the byte
    // from wrapping.
    if (mFade <= kFadeMost) mFade = static_cast<uint8_t>(mFade + kFadeStep);
}

void cSafeCrackingApp::StepPanelOut() {
    if (mPanelDistance > kPanelTravel - 1) {
        NextState(kOpening);
        return;
    }
    for (cSprite* arrow : {mSprites[kArrowA], mSprites[kArrowB]}) {
        if (arrow == nullptr) continue;
        arrow->SetVisible(false);
        SetPulse(arrow, false);
    }
    const int32_t move = std::min(kPanelStep, kPanelTravel - mPanelDistance);
    if (cWnd* panel = Panel()) panel->SetPosition(panel->X() + move, panel->Y());
    mPanelDistance += kPanelStep;
    PlacePanelParts();
    // Anything below one full step goes straight to 0, as subtracting 10 would wrap the unsigned
    // byte to nearly black.
    mFade = mFade <= kFadeLeast ? 0 : static_cast<uint8_t>(mFade - kFadeStep);
}

void cSafeCrackingApp::ShowArrow(bool arrowA) {
    cSprite* shown = mSprites[arrowA ? kArrowA : kArrowB];
    cSprite* hidden = mSprites[arrowA ? kArrowB : kArrowA];
    if (shown != nullptr) {
        shown->SetVisible(true);
        SetPulse(shown, true);
    }
    if (hidden != nullptr) hidden->SetVisible(false);
}

// Runs once per number state, before the dial is turned or read, because StepDial compares against
// the mWanted and mDirection set here. The second number is dialled clockwise, the first and third
// anticlockwise. The index is valid only in the three number states.
void cSafeCrackingApp::EnterNumberState() {
    mStateEntered = 1;
    const size_t index = mState - kFirstNumber;
    mWanted = mCombination[index];
    mDirection = mState == kSecondNumber ? 1 : 0;
    if (mState == kFirstNumber) {
        ClearHelp();
        ShowHelpTextWithCallback(kDialHelp, 0, false, true, 1, 2);
        if (cSprite* mark = mSprites[kSensorMark]) mark->SetVisible(false);
    }
    ShowArrow(mState != kSecondNumber);
}

// Measures the finger's turn around the dial's centre since the last frame. It starts by zeroing
// mTurn, so a turn lasts one frame only and the stick's share has to be added after this call.
// Once released, the dial ignores touches until PressStep.
void cSafeCrackingApp::TurnByTouch() {
    mTurn = 0.0f;
    const cTouchState& touch = TouchState();
    if (touch.ActiveCount() == 0 || touch.X() < kTouchLeft || mDialReleased != 0) return;
    sFixedVector v{(touch.X() - kDialX) * 4096, (touch.Y() - kDialY) * 4096, 0};
    const int32_t length = Length(v);
    // At the exact centre there is no direction to normalise, so the grab is dropped.
    if (length == 0) {
        mDialGrabbed = 0;
        return;
    }
    NormaliseVector2D(v, v);
    if (mDialGrabbed == 0) {
        // Taking hold only records the direction, so the dial does not jump to the finger. The
        // grab distance is larger than the one for letting go, which stops the grab flickering
        // near the centre.
        if (length >= kDialGrab) {
            mDialGrabbed = 1;
            mLastDirection = v;
        }
        return;
    }
    if (length <= kDialLetGo) {
        mDialGrabbed = 0;
        return;
    }
    // The 16-bit angle from the last direction, positive clockwise on the
    // screen.
    const int32_t angle = AngleBetween2D(mLastDirection, v) / 4096;
    const float radians = static_cast<float>((int64_t{angle} * kAngleToRadians) >> 16) / 4096.0f;
    const bool allowed = mState == kSecondNumber ? angle > 0 : angle < 0;
    if (allowed) mTurn = -radians;
    // Kept up to date for a turn the wrong way too. The dial then works like a ratchet: moving the
    // finger back does nothing, and moving it forward again turns the dial at once.
    mLastDirection = v;
}

// Call only in a number state, since the state gives the digit's index. The number is stored on
// every call, so what was last painted before NextState is the confirmed number, shown in green
// from the next state's first painting. Digit 4, for example, is frame 15.
void cSafeCrackingApp::PaintDigits(int32_t n) {
    const auto paint = [this](size_t digit, int32_t number, uint32_t colour) {
        cSprite* sprite = mSprites[kDigit1 + digit];
        if (sprite == nullptr) return;
        sprite->SetFrame(Frame(kDigitFrame + std::clamp(number, 0, 9)));
        sprite->colour = colour;
        sprite->SetVisible(true);
    };
    for (size_t i = 0; i < 3; ++i) {
        if (cSprite* digit = mSprites[kDigit1 + i]) digit->SetVisible(false);
    }
    const size_t current = mState - kFirstNumber;
    mEntered[current] = static_cast<uint8_t>(n);
    for (size_t i = 0; i < current; ++i) paint(i, mEntered[i], kGreen);
    paint(current, n, kRed);
}

// Moves the level by one a frame. On arrival the target drops to 0, so the lights rise and sink
// again: from 0 a target of 7 takes seven frames up, then seven down, unless a new number sets
// another target.
void cSafeCrackingApp::StepGauge() {
    if (mGaugeLevel < mGaugeTarget) {
        ++mGaugeLevel;
    } else if (mGaugeLevel > mGaugeTarget) {
        --mGaugeLevel;
    }
    if (mGaugeLevel == mGaugeTarget) mGaugeTarget = 0;
    for (int32_t k = 0; k < kLightCount; ++k) {
        if (cSprite* light = mSprites[kLight0 + k]) light->SetVisible(k == 0 || mGaugeLevel >= k);
    }
}

void cSafeCrackingApp::StepDial() {
    if ((mState == kSecondNumber && mTurn < -kFullTurn) || (mState != kSecondNumber && mTurn > kFullTurn)) {
        mTurn += mState == kSecondNumber ? kFullTurn : -kFullTurn;
    }
    cSprite* dial = mSprites[kDial];
    const int32_t r = dial != nullptr ? static_cast<int16_t>(dial->rotation) : 0;
    const auto fixed = static_cast<int64_t>(std::lround(mTurn * 4096.0f));
    const auto d = static_cast<int32_t>((fixed * kRadiansToAngle) >> 24);
    // The sum wraps at 16 bits: a dial going past 32767 continues at -32768, the same spot on the
    // circle.
    const auto rotation = static_cast<int16_t>(static_cast<uint16_t>(r + d));
    if (dial != nullptr) dial->SetRotation(static_cast<uint16_t>(rotation));
    const int32_t n = NumberAt(rotation);
    mOnNumber = n == mWanted ? 1 : 0;
    PaintDigits(n);
    // Sounds and a new gauge target come only when the number changes. Resting on a number neither
    // repeats the click nor holds the lights up.
    if (n != mLastNumber) {
        PlaySound(kClickSound);
        if (n == mWanted) {
            mGaugeTarget = 7;
            PlaySound(kOnNumberSound);
        } else {
            mGaugeTarget = GaugeTarget(n, mWanted, mDirection != 0);
        }
    }
    StepGauge();
    mLastNumber = static_cast<uint8_t>(n);
}

// Allows the dial to turn again and hides the direction arrows while the player is turning.
void cSafeCrackingApp::PressStep() {
    mDialReleased = 0;
    for (cSprite* arrow : {mSprites[kArrowA], mSprites[kArrowB]}) {
        if (arrow == nullptr) continue;
        arrow->SetVisible(false);
        SetPulse(arrow, false);
    }
}

// Letting go is what enters a number: the dial snaps to its sector, and a match moves on while a
// miss shows the arrow again. The state test is needed because releases arrive in every state,
// also after dragging the sensor, when the digit index would be out of range.
void cSafeCrackingApp::ReleaseStep() {
    if (mState < kFirstNumber || mState > kThirdNumber) return;
    mTurn = 0.0f;
    mDialGrabbed = 0;
    mDialReleased = 1;
    cSprite* dial = mSprites[kDial];
    const int32_t r = dial != nullptr ? static_cast<int16_t>(dial->rotation) : 0;
    // To the middle of its sector.
    const auto snapped = static_cast<int16_t>(static_cast<uint16_t>((r + kSectorBase) / kSector * kSector));
    if (dial != nullptr) dial->SetRotation(static_cast<uint16_t>(snapped));
    const int32_t n = NumberAt(snapped);
    mOnNumber = n == mWanted ? 1 : 0;
    // Has to precede NextState, which changes the state that picks the digit to store.
    PaintDigits(n);
    if (n == mWanted) {
        PlaySound(kConfirmSound);
        NextState(mState + 1);
        return;
    }
    ShowArrow(mState != kSecondNumber);
}

void cSafeCrackingApp::OnPress(GuiEvent& event) {
    cMiniGameApp::OnPress(event);
    PressStep();
}

void cSafeCrackingApp::OnRelease(GuiEvent& event) {
    cMiniGameApp::OnRelease(event);
    ReleaseStep();
}

// Works in stages over several frames: the handle turns, then in a single frame it vanishes and
// the open safe appears, then kOpenFrames frames pass before the game counts as finished.
void cSafeCrackingApp::StepOpening() {
    ClearHelp();
    cSprite* handle = mSprites[kHandle];
    // Without a handle sprite the rotation counts as already past the end, which skips the turning
    // and keeps the null pointer out of the branch below.
    const int32_t rotation = handle != nullptr ? static_cast<int16_t>(handle->rotation) : kHandleLast - 1;
    if (rotation >= kHandleLast) {
        handle->SetRotation(static_cast<uint16_t>(static_cast<int16_t>(rotation + kHandleStep)));
        return;
    }
    if (mSafeOpen == 0) {
        if (handle != nullptr) handle->SetVisible(false);
        PlaySound(kOpenSound);
        mOpenSafe = AddBgWindow(112, 150, 340, 477, kOpenSafePicture, Gfx2d::kScreenBottom, kOpenSafeLayer);
        mSafeOpen = 1;
        return;
    }
    ++mFrameCount;
    if (mFrameCount < kOpenFrames) return;
    mFinished = 1;
    const cPlayer* player = PlayerTable().Current();
    if (player != nullptr && player->IsInMiniGameTask()) {
        if (cGenericPlayerMiniGameTask* task = Task()) task->FireCallback();
    }
}

void cSafeCrackingApp::Update() {
    cPdaApp::Update();
    switch (mState) {
        case kPlaceSensor:
            if (StickX() <= -kStickPushed) {
                if (cInteractiveSpriteWindow* sensor = Sensor()) sensor->MoveTo(kSensorTargetX, kSensorTargetY);
                PlaceSensor();
                // The panel starts moving in the same frame, since this pass through the switch
                // has already chosen its case.
                StepPanelIn();
            }
            break;
        case kPanelIn: StepPanelIn(); break;
        case kFirstNumber:
        case kSecondNumber:
        case kThirdNumber: {
            if (mStateEntered == 0) EnterNumberState();
            TurnByTouch();
            const float stick = StickX();
            if (mState != kSecondNumber && stick < -kStickPushed) mTurn += kStickTurn;
            if (mState == kSecondNumber && stick > kStickPushed) mTurn -= kStickTurn;
            // The stick imitates a finger: leaving the rest zone presses, coming back releases and
            // so enters the number. Turning needs a much larger push, so at -0.5 the arrows vanish
            // but the dial stands still, and at -0.9 the first number's dial turns by 0.03 radians
            // a frame, about 313 angle units.
            if (gStickPushLatch == 0 && std::fabs(stick) > kStickRest) {
                gStickPushLatch = 1;
                PressStep();
            } else if (gStickPushLatch != 0 && std::fabs(stick) < kStickRest) {
                ReleaseStep();
                gStickPushLatch = 0;
            }
            // The release may have confirmed the number: the next state
            // turns the dial from its own entry on.
            if (mState >= kFirstNumber && mState <= kThirdNumber && mStateEntered != 0) StepDial();
            break;
        }
        case kPanelOut: StepPanelOut(); break;
        case kOpening: StepOpening(); break;
        default: break;
    }
}

// Pass 0 paints the backdrop and pass 1 darkens the screen with black, mFade being the alpha in
// the top byte. The texture is looked up each time, so until it is loaded the pass draws nothing
// and leaves the GL state alone.
void cSafeCrackingApp::Draw(int32_t pass) {
    cGlInterface& gl = GetGlInterface();
    if (pass == 0) {
        const cTexture* texture = mBackdrop.id != kNoResourceId ? LoadedTexture(mBackdrop.id) : nullptr;
        if (texture == nullptr) return;
        // The screen's own projection (the stretched one its fit flags give).
        const int32_t mode = gl.GetMatrixMode();
        gl.MatrixMode(kGlProjection);
        gl.LoadIdentity();
        gl.Ortho(0.0f, kScreenW, 0.0f, kScreenH, -1.0f, 1.0f);
        gl.MatrixMode(mode);
        gl.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
        texture->Bind();
        const std::array<cGlVtx2dPT, 4> quad{{
            {0, kScreenH, 0, 0}, {kScreenW, kScreenH, 2048, 0}, {0, 0, 0, 1536}, {kScreenW, 0, 2048, 1536},
        }};
        gl.DrawQuadTEMP(quad.data(), kTexturedFormat, static_cast<uint16_t>(texture->GlName()));
        gl.SetDepthFunc(GL_ALWAYS);
    } else if (pass == 1 && mFade != 0) {
        Pda().DrawBlackQuad(static_cast<uint32_t>(mFade) << 24, 0, 0, kScreenW, kScreenH);
    }
}

// Undoes what Init changed outside the app: the touch movement rule, the help text, both palettes
// and the background order.
void cSafeCrackingApp::DeInit() {
    cMiniGameApp::DeInit();
    TouchState().SetRequireMovement(true);
    ClearHelp();
    cSpriteManager& sprites = SpriteManager();
    for (cSprite*& sprite : mSprites) {
        sprites.DestroySprite(sprite, false);
        sprite = nullptr;
    }
    // Only after the sprites are gone, since they were created from frames inside this set.
    mSpriteSet.Release();
    sprites.LoadDefaultPalette(static_cast<int32_t>(Gfx2d::kScreenBottom));
    Gfx2d::BgManager().LoadDefaultPalette(Gfx2d::kScreenBottom);
    Gfx2d::BgManager().ResetOrderTable();
    // With the ids at 0, Sensor() and Panel() return null instead of looking up windows of a
    // closed screen.
    mSensor = 0;
    mPanel = 0;
    mOpenSafe = 0;
}

}  // namespace Gui
