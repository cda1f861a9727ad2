/*
 * Plays an engine start in which the player winds a handle and then pulls a cord, and does both
 * twice before the engine runs. Drags record the finger's angle, Update feeds it to TurnHandle,
 * and a finished winding arms and shows the cord. The cord reaching its target, or a pad release,
 * leads to OnCordPulled, which goes back to winding the first time and on to running the second.
 * Each pull sets mShake, from which UpdateShake drives the jiggling pieces and the launch of the
 * puffs. Init has to load the sprite set before BuildScreen, which takes its frames from it.
 */
#include "gui/minigames/RestartEngineApp.h"

#include <GLES2/gl2.h>

#include <algorithm>

#include "engine/audio/AudioBaseOAL.h"
#include "engine/audio/SoundEffects.h"
#include "engine/core/FrameCounters.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Player.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/Pads.h"
#include "gui/controls/TouchState.h"
#include "gui/minigames/touch/GlowSprites.h"
#include "gui/minigames/touch/DepthMask.h"
#include "gui/pda/Pda.h"
#include "gui/pda/TaskBar.h"
#include "gui/window/InteractiveSpriteWindow.h"
#include "script/runtime/HelpText.h"

namespace Gui {

namespace {

// One in 12-bit fixed point. UpdateShake's shift by 12 undoes this factor, so the two must change
// together.
constexpr int32_t kOne = 4096;
constexpr int32_t kDrawAlways = 1;
constexpr int32_t kPuffDrawType = 1;
constexpr uint32_t kBottomScreen = 1;
constexpr uint32_t kBackPicture = 107;
constexpr uint32_t kFrontPicture = 108;
constexpr uint32_t kBackPictureLayer = 5;
constexpr uint32_t kFrontPictureLayer = 1;
constexpr int32_t kSlideFromX = 512;
constexpr int32_t kHelpFrames = 999999999;
constexpr int32_t kHelpHorizontal = 2;
constexpr int32_t kHelpVertical = 3;
constexpr int32_t kFullVolume = 127;
constexpr int32_t kSoundPriority = 2;
constexpr int32_t kCordLayer = 3;
constexpr int32_t kPuffLayer = 4;
constexpr int32_t kPuffFrame = 6;
// The hint lights' cycle: A brightens, a frame of both fading, B brightens,
// another frame of both fading.
constexpr int32_t kHintCycleEnd = 20;
// In a steady cycle A rises ten times, from 0.1 to about 0.74, counting the update that restarts
// the cycle; the eleven falls of 0.09 that follow are enough to bring it back to the 0.1 floor.
constexpr float kLightRise = 0.06428571f;
constexpr float kLightFall = 0.09f;
constexpr float kLightLeast = 0.1f;
constexpr float kLightMost = 1.0f;
// A puff speed s moves it (s x 17) >> 21 pixels a frame; each frame it
// rises faster.
constexpr int32_t kPuffSpeedScale = 17;
constexpr int32_t kPuffSpeedShift = 21;
// Taken off the vertical speed at each update: 20400 x 17 / 2^21 is about 0.17, so a puff gains
// one pixel a frame of climb in roughly six updates.
constexpr int32_t kPuffLift = 20400;
// With draws from 0 to the spread, the horizontal speed lies between -20480 and 266240, a move of
// -1 to 2 pixels an update; the vertical one lies between -409600 and 20480, a move of -4 to 0.
// The right shift rounds down, so even a small negative speed moves a whole pixel.
constexpr uint32_t kPuffSpreadX = 286720;
constexpr int32_t kPuffLeastX = -20480;
constexpr uint32_t kPuffSpreadY = 430080;
constexpr int32_t kPuffLeastY = -409600;
constexpr int32_t kShakeMost = 14;
constexpr uint16_t kConfirmBit = 1u << 0;

// The cord's line drag: grab margins and target tolerances (top, right,
// bottom, left).
constexpr int32_t kGrabTop = -20;
constexpr int32_t kGrabRight = 10;
constexpr int32_t kGrabBottom = 40;
constexpr int32_t kGrabLeft = -100;
constexpr int32_t kCordTolerance = 10;

// A sprite window as BuildScreen makes it: frame indexes the loaded set, layer is the sprite's
// layer and shown is only the starting state.
struct sScreenWindow {
    int32_t frame;
    int16_t x;
    int16_t y;
    int32_t layer;
    bool shown;
};
constexpr sScreenWindow kFront{2, 666, 292, 4, true};
constexpr sScreenWindow kFirstProgress{4, 741, 482, 4, false};
constexpr sScreenWindow kSecondProgress{4, 736, 485, 4, false};
constexpr sScreenWindow kLower{8, 731, 509, 0, true};
constexpr sScreenWindow kLightA{0, 676, 454, 0, true};
constexpr sScreenWindow kLightB{1, 676, 454, 0, false};
constexpr sScreenWindow kCordHint{7, 844, 556, 1, false};
constexpr sScreenWindow kSide{3, 876, 362, 2, true};
constexpr int32_t kCordFrame = 5;

// The depth masks in layout space with y up, before the slide: the cord
// shows only inside the first; the sprites of layers 6, 5, 4 and 2 only
// outside the second.
constexpr std::array<std::array<int16_t, 2>, 4> kCordStrip{{{660, 270}, {1024, 270}, {681, 0}, {1024, 0}}};
constexpr std::array<std::array<int16_t, 2>, 4> kTopStrip{{{652, 768}, {1024, 768}, {649, 387}, {1024, 438}}};

// 32-bit products as the fade works them out, wrapping rather than
// overflowing on a long-running frame counter.
int32_t Times(int32_t a, int32_t b) {
    // With kOne as a factor the product leaves the signed range from 524288 frames on, and
    // UpdateShake passes the whole frame counter once mShakeStart is back at 0.
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

bool InRange(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

}  // namespace

cRestartEngineApp::~cRestartEngineApp() { DestroyPuffs(); }

// The result stays in 16 bits so that TurnHandle can subtract two angles and have the difference
// wrap.
uint16_t cRestartEngineApp::AngleAroundHandle(int32_t x, int32_t y) {
    const int32_t across = (kHandleX - x) * kOne;
    const int32_t down = (y - kHandleY) * kOne;
    return static_cast<uint16_t>(-FixedAtan2(across, down));
}

bool cRestartEngineApp::Init() {
    const bool made = cMiniGameApp::Init();
    LoadSpriteFrames(mSprites, kSpriteSetName, 0);
    PutTaskBarAway();
    BuildScreen();
    SetSlide(PackPoint(kSlideFromX, 0), PackPoint(0, 0));
    AddBgWindow(648, 327, 1024, 768, kBackPicture, kBottomScreen, kBackPictureLayer);
    AddBgWindow(646, 327, 1024, 768, kFrontPicture, kBottomScreen, kFrontPictureLayer);
    Pda().SetDrawPostMask(kDrawLayers);
    SetHelpTextLine(kHelpTextLine);
    ShowHelpTextWithCallback(kHelpText, kHelpFrames, true, true, kHelpHorizontal, kHelpVertical);
    mHintTimerStart = FrameCounter();
    return made;
}

void cRestartEngineApp::DeInit() {
    if (mEngineVoice != -1) {
        StopSoundEffect(mEngineVoice);
        mEngineVoice = -1;
    }
    // The puffs show frames of the set released below.
    DestroyPuffs();
    cMiniGameApp::DeInit();
    BringTaskBarBack();
    ClearHelp();
    // Released last, because Frame hands out pointers into this set.
    mSprites.Release();
}

// Null for an index outside the loaded set; otherwise the pointer holds only until mSprites is
// released.
const sSpriteFrame* cRestartEngineApp::Frame(int32_t index) const {
    return index >= 0 && index < mSprites.Count() ? &mSprites.Frames()[static_cast<size_t>(index)] : nullptr;
}

void cRestartEngineApp::BuildScreen() {
    auto add = [&](const sScreenWindow& w) -> uint8_t {
        const uint8_t id = AddSpriteWindow(Frame(w.frame), w.x, w.y, kDrawAlways, 0, 0, 0);
        if (cSprite* sprite = SpriteOf(id)) SpriteManager().MoveToLayer(*sprite, w.layer);
        ShowWindow(id, w.shown);
        return id;
    };
    mPieces[kFrontPiece] = add(kFront);
    mFirstProgress = add(kFirstProgress);
    mSecondProgress = add(kSecondProgress);
    mCord = AddInteractiveSpriteWindow(kCordX, kCordY, kCordWidth, kCordHeight, Frame(kCordFrame), 0, kDrawAlways);
    if (cSprite* cord = SpriteOf(mCord)) SpriteManager().MoveToLayer(*cord, kCordLayer);
    ShowWindow(mCord, false);
    mPieces[kLowerPiece] = add(kLower);
    if (cSprite* lower = SpriteOf(mPieces[kLowerPiece])) lower->SetEdgeOffsets(2, 2, -2, -2);
    mLightA = add(kLightA);
    mLightB = add(kLightB);
    for (const uint8_t light : {mLightA, mLightB}) {
        if (cSprite* sprite = SpriteOf(light)) sprite->SetAlpha(0.0f);
    }
    // UpdateHintLights writes this stored value over the sprite's 0, so light A starts near full
    // strength.
    mLightAAlpha = 1.0f;
    mCordHint = add(kCordHint);
    cSpriteManager& sprites = SpriteManager();
    // The puffs are bare sprites without a window, so the app itself has to destroy them through
    // DestroyPuffs. One that could not be made stays null and is skipped everywhere.
    for (sPuff& puff : mPuffs) {
        puff.sprite = sprites.CreateSprite(Frame(kPuffFrame), nullptr, nullptr, nullptr, 0, 0, kPuffDrawType,
                                           kSpriteStyleNormal, nullptr, nullptr);
        if (puff.sprite == nullptr) continue;
        // The puffs never blink.
        puff.sprite->blink = 0;
        sprites.MoveToLayer(*puff.sprite, kPuffLayer);
        puff.sprite->SetVisible(false);
    }
    mPieces[kSidePiece] = add(kSide);
}

// Each pointer is cleared once its sprite is gone, so the destructor can call this again after
// DeInit.
void cRestartEngineApp::DestroyPuffs() {
    // The last first.
    for (auto puff = mPuffs.rbegin(); puff != mPuffs.rend(); ++puff) {
        if (puff->sprite == nullptr) continue;
        SpriteManager().DestroySprite(puff->sprite, false);
        puff->sprite = nullptr;
    }
}

cInteractiveSpriteWindow* cRestartEngineApp::Cord() const { return GetInteractiveSpriteWindowById(mCord); }

cRestartEngineApp* cRestartEngineApp::Current() { return dynamic_cast<cRestartEngineApp*>(Pda().GetCurrentApp()); }

// The callback carries no app pointer, so the app is looked up through the Pda; if another app is
// current by then, the pull is dropped.
void cRestartEngineApp::OnCordReached(uint32_t* /*code*/) {
    if (cRestartEngineApp* app = Current()) app->OnCordPulled();
}

void cRestartEngineApp::Update() {
    cPdaApp::Update();
    const uint32_t now = FrameCounter();
    if (mStage == kWinding) {
        if (GetStickRotation().step > 0.0f) {
            // Each update with a positive step counts once, however large the step is.
            ++sStickTurns;
            if (sStickTurns >= kStickTurnsToWind) {
                // A count of 2 is what TurnHandle takes as wound, so the call below can finish the
                // winding in this same update.
                mTurnCount = 2;
                sStickTurns = 0;
            }
        }
        if (TurnHandle()) {
            ShowWindow(mCordHint, true);
            ArmCord();
            ShowWindow(mCord, true);
            mStage = kPulling;
            mHintTimerStart = now;
        }
    } else if (mStage == kPulling) {
        const cMainPad* pad = cMainPad::Get(0);
        if (pad != nullptr && (pad->State().justReleased & kConfirmBit) != 0) OnCordPulled();
    }

    // A touch fades both lights but leaves the timer running; after a long one the cycle starts
    // afresh through the last branch below.
    if (TouchState().ActiveCount() != 0) {
        UpdateHintLights(false, false);
    } else {
        const auto d = static_cast<int32_t>(now - mHintTimerStart);
        if (mStage == kWinding) {
            if (InRange(d, 1, 9)) {
                UpdateHintLights(true, false);
            } else if (InRange(d, 11, 19)) {
                UpdateHintLights(false, true);
            } else if (d == 0 || d == 10 || d == kHintCycleEnd) {
                UpdateHintLights(false, false);
            } else {
                // From 21 frames on the cycle restarts, and this update already brightens A, so it
                // stands in for the fading one at 0.
                mHintTimerStart = now;
                UpdateHintLights(true, false);
            }
        } else {
            if (mStage == kPulling && d >= kHintCycleEnd) mHintTimerStart = now;
            UpdateHintLights(false, false);
        }
    }
    UpdateShake();
    UpdateEngineSound();
    UpdatePuffs();
}

// Needed before every pull, because OnCordPulled leaves the cord inert. Without a cord window only
// the pad can pull.
void cRestartEngineApp::ArmCord() {
    cInteractiveSpriteWindow* cord = Cord();
    if (cord == nullptr) return;
    cord->SetupSlideToTarget(kGrabLeft, kGrabRight, kCordTolerance, kCordTolerance, kCordTargetX, kCordTargetY,
                             &OnCordReached, false, true, kCordLayer);
    cord->SetGrabMargins(kGrabTop, kGrabRight, kGrabBottom, kGrabLeft);
    cord->SetTargetTolerance(kCordTolerance, kCordTolerance, kCordTolerance, kCordTolerance);
    // The line always starts where the cord was made.
    cord->SetResetPosition(kCordX, kCordY);
}

// Adds the grip's movement since the last update to the handle's angle and counts passes through
// 0: from positive to negative adds a turn, the other way takes one off. Returns true when the
// count reaches 2, then counts from 0 again.
bool cRestartEngineApp::TurnHandle() {
    const int32_t a = mHandleAngle;
    const int32_t n = mTurnCount;
    // Difference and sum both wrap in 16 bits before the sign is read: a grip going from 65500 to
    // 36 adds 72, and an angle of 32700 plus 100 becomes -32736.
    int32_t e = static_cast<int16_t>(static_cast<uint16_t>(a + static_cast<uint16_t>(mGripAngle - mPreviousGripAngle)));
    const std::array<uint8_t, 2> progress{mFirstProgress, mSecondProgress};
    // Both angles must lie within 16383 of 0, which tells a pass through 0 from the wrap on the
    // far side: -32700 to 32700 counts nothing. 0 is in neither range, so leaving a rest at 0 for
    // -300 is no turn yet.
    if (InRange(a, -16383, -1) && InRange(e, 1, 16383)) {
        mTurnCount = static_cast<int8_t>(n - 1);
        PlaySoundEffectScaled(kClickSound, kFullVolume, kSoundPriority, 0, 0, 0);
        ShowWindow(progress[mProgressIndex], false);
        if (mProgressIndex > 0) --mProgressIndex;
    } else if (InRange(a, 1, 16383) && InRange(e, -16383, -1)) {
        mTurnCount = static_cast<int8_t>(n + 1);
        ShowWindow(progress[mProgressIndex], true);
        if (mProgressIndex < 1) ++mProgressIndex;
        PlaySoundEffectScaled(kClickSound, kFullVolume, kSoundPriority, 0, 0, 0);
    }
    bool wound = false;
    // With n at 0, a step from -100 to 50 makes the count -1, so angle and count are both put back
    // to 0. With n at 1 the same step only gives back a turn already made, and the angle stays 50.
    if (mTurnCount < 1 && n != 1 && a < 0 && InRange(e, 1, 16383)) {
        // Seated: it turns no further anticlockwise than its start.
        e = 0;
        mTurnCount = 0;
    } else if (mTurnCount >= 2) {
        // OnDrag now ignores the rest of this touch, until a new touch or a cord pull sets the
        // flag again.
        mTouchHeld = 0;
        mTurnCount = 0;
        wound = true;
    }
    mHandleAngle = static_cast<int16_t>(e);
    mPreviousGripAngle = mGripAngle;
    return wound;
}

void cRestartEngineApp::OnTouchBegin(GuiEvent& event) {
    cMiniGameApp::OnTouchBegin(event);
    if (mStage != kWinding) {
        PlaySoundEffectScaled(kTouchSound, kFullVolume, kSoundPriority, 0, 0, 0);
        mTouchHeld = 1;
        return;
    }
    mTouchHeld = 1;
    // Grip and previous grip start equal, so touching the handle does not turn it; only later
    // movement does.
    mGripAngle = AngleAroundHandle(event.begin.x, event.begin.y);
    mPreviousGripAngle = mGripAngle;
}

void cRestartEngineApp::OnDragEnd(GuiEvent& event) {
    cMiniGameApp::OnDragEnd(event);
    mTouchHeld = 0;
}

void cRestartEngineApp::OnDrag(GuiEvent& event) {
    cMiniGameApp::OnDrag(event);
    if (mTouchHeld == 0) return;
    // Drags come in screen points; the handle turns where the app is.
    const uint16_t angle = AngleAroundHandle(event.drag.currentX - X(), event.drag.currentY - Y());
    if (mStage == kWinding) {
        mGripAngle = angle;
    } else {
        // The finger's angle while it pulls is where the next winding
        // starts.
        mHandleAngle = static_cast<int16_t>(angle);
    }
}

// Reached from the cord's callback and from the pad release in Update. Either pull clears the
// winding state and puts the cord away; mSecondAttempt, set near the end, sends the next call into
// the running branch.
void cRestartEngineApp::OnCordPulled() {
    ShowWindow(mCordHint, false);
    mTouchHeld = 1;
    mShake = kPullShake;
    mStage = kWinding;
    const uint32_t now = FrameCounter();
    if (mSecondAttempt != 0) {
        if (cGenericPlayerMiniGameTask* task = Task()) {
            // Ended by its script, the task leaves the engine on screen.
            task->SetStayInApp(true);
            task->FireCallback();
        }
        ClearHelp();
        mRunning = 1;
        mStage = kRunning;
        mShakeTo = kRunningShake;
        mRunningSince = now;
        if (mEngineVoice == -1) {
            const int32_t voice = PlaySoundEffectScaled(kEngineSound, kFullVolume, kSoundPriority, 1, 0, 0);
            // A voice outside the valid range leaves -1 in place, which tells UpdateEngineSound
            // and DeInit that there is no voice to handle.
            if (voice >= 0 && voice < cAudioBase::kMaxVoices) mEngineVoice = voice;
        }
    }
    mShakeStart = static_cast<int32_t>(now);
    // Copied after the branch above, so the fade starts from the pull's shake and, on the second
    // pull, heads for kRunningShake.
    mShakeFrom = mShake;
    mGripAngle = 0;
    mPreviousGripAngle = 0;
    mTurnCount = 0;
    mProgressIndex = 0;
    mSecondAttempt = 1;
    ShowWindow(mFirstProgress, false);
    ShowWindow(mSecondProgress, false);
    if (cInteractiveSpriteWindow* cord = Cord()) {
        // Made inert before it is moved home, so the cord cannot be dragged again until ArmCord.
        cord->SetDragMode(cInteractiveSpriteWindow::kModeInert);
        cord->MoveTo(kCordX, kCordY);
    }
    ShowWindow(mCord, false);
}

// Fades mShake in a straight line from mShakeFrom to mShakeTo over kShakeFrames, then places the
// pieces by it.
void cRestartEngineApp::UpdateShake() {
    const auto now = static_cast<int32_t>(FrameCounter());
    if (mShake != 0) {
        if (mPuffsLaunched == 0) LaunchPuffs();
        // t is the elapsed share of the fade in 12-bit fixed point. Fading from 8 to 0, halfway
        // gives t = 2048, a sum of 8 x 2048 = 16384 and a shake of 4.
        const int32_t t = Times(now - mShakeStart, kOne) / kShakeFrames;
        const uint32_t sum = static_cast<uint32_t>(Times(mShakeTo, t)) + static_cast<uint32_t>(Times(mShakeFrom, kOne - t));
        mShake = static_cast<int32_t>(sum) >> 12;
        // Nothing caps t at kOne, so the fade ends only when the value leaves 1 to 14.
        if (!InRange(mShake, 1, kShakeMost)) {
            mShake = 0;
            mShakeStart = 0;
            mShakeFrom = 0;
        }
    } else if (mRunning != 0) {
        // Only an update that finds mShake at 0 gets here, so the wait before the HUD app is also
        // checked only then.
        mShake = kRunningShake;
        if (static_cast<int32_t>(FrameCounter() - mRunningSince) >= kHudAfter) Pda().LoadApp(cPda::kHudAppId);
    } else {
        // Allows the next pull to launch the puffs again; while the engine runs the flag stays
        // set, so they go up once.
        mPuffsLaunched = 0;
    }
    // Successive updates shift the pieces along x and y in turn. Each place is worked out from the
    // rest position, so the shifts never add up, and a shake of 0 puts the pieces back.
    for (size_t p = 0; p < kPieceCount; ++p) {
        const int32_t x = kPieceRest[p][0];
        const int32_t y = kPieceRest[p][1];
        if (mJiggleSign > 0) {
            PlaceWindow(mPieces[p], x - mShake, y);
        } else {
            PlaceWindow(mPieces[p], x, y - mShake);
        }
    }
    mJiggleSign = static_cast<int8_t>(-mJiggleSign);
}

void cRestartEngineApp::LaunchPuffs() {
    const uint32_t now = FrameCounter();
    const sSpriteFrame* frame = Frame(kPuffFrame);
    for (sPuff& puff : mPuffs) {
        if (puff.sprite != nullptr) {
            puff.sprite->SetPosition(kPuffX, kPuffY);
            puff.sprite->SetVisible(true);
            if (frame != nullptr) puff.sprite->SetFrame(frame);
            SpriteManager().MoveToLayer(*puff.sprite, kPuffLayer);
        }
        puff.speedX = static_cast<int32_t>(Random64B(kPuffSpreadX)) + kPuffLeastX;
        puff.speedY = static_cast<int32_t>(Random64B(kPuffSpreadY)) + kPuffLeastY;
        puff.birth = now;
    }
    mPuffsLaunched = 1;
}

void cRestartEngineApp::UpdatePuffs() {
    const uint32_t now = FrameCounter();
    for (sPuff& puff : mPuffs) {
        cSprite* sprite = puff.sprite;
        if (sprite == nullptr || sprite->visible == 0) continue;
        sprite->SetPosition(sprite->x + ((puff.speedX * kPuffSpeedScale) >> kPuffSpeedShift),
                            sprite->y + ((puff.speedY * kPuffSpeedScale) >> kPuffSpeedShift));
        puff.speedY -= kPuffLift;
        // An old puff is only hidden, not destroyed; LaunchPuffs shows the same sprite again, and
        // hidden ones are skipped above.
        if (static_cast<int32_t>(now - puff.birth) >= kPuffLife) sprite->SetVisible(false);
    }
}

// The offset shrinks by 2 an update down to 0, so the engine's pitch climbs to the sound's own
// rate: an offset of 100 takes 50 updates. A rate of 0 leaves voice and offset alone.
void cRestartEngineApp::UpdateEngineSound() {
    if (mEngineVoice == -1) return;
    const int32_t base = AudioEngine().GetSampleRate(kEngineSound, false);
    if (base == 0) return;
    mPitchOffset -= 2;
    if (mPitchOffset <= 0) mPitchOffset = 0;
    AudioEngine().SetVoiceFrequency(mEngineVoice, base - mPitchOffset);
}

// Moves each light one step up or down within 0.1 to 1. The alphas keep moving outside the winding
// stage, though both windows are hidden then.
void cRestartEngineApp::UpdateHintLights(bool aRising, bool bRising) {
    auto step = [](float alpha, bool rising) {
        return std::clamp(alpha + (rising ? kLightRise : -kLightFall), kLightLeast, kLightMost);
    };
    mLightAAlpha = step(mLightAAlpha, aRising);
    mLightBAlpha = step(mLightBAlpha, bRising);
    const bool shown = mStage == kWinding;
    ShowWindow(mLightA, shown);
    ShowWindow(mLightB, shown);
    if (cSprite* a = SpriteOf(mLightA)) a->SetAlpha(mLightAAlpha);
    if (cSprite* b = SpriteOf(mLightB)) b->SetAlpha(mLightBAlpha);
}

void cRestartEngineApp::DrawPost(int32_t layer) {
    if (layer < 2 || layer > 6) return;
    // The shapes are fixed in layout space, so the current slide is added to keep them over the
    // sliding screen.
    const auto s = static_cast<int16_t>(SlideCurrent().x);
    const auto& shape = layer == kCordLayer ? kCordStrip : kTopStrip;
    std::array<cGlVtx2dPC, 4> strip{};
    for (size_t i = 0; i < shape.size(); ++i) {
        strip[i] = {static_cast<int16_t>(shape[i][0] + s), shape[i][1], 255, 0, 0, 255};
    }
    cGlInterface& gl = GetGlInterface();
    gl.SetColorBytes(0, 0, 0, 255);
    // The renderer keeps the depth test on, so the shape is written the
    // same way for every layer; the other layers then show only outside it.
    WriteDepthMask(strip);
    // The depth function stays changed on return, so it acts on what is drawn after this call.
    if (layer != kCordLayer) gl.SetDepthFunc(GL_NOTEQUAL);
}

// Gives (-1, -1) for a piece out of range or without a window.
sWndPoint cRestartEngineApp::PiecePosition(ePiece piece) const {
    const cWnd* window = piece < kPieceCount ? GetChildById(mPieces[piece]) : nullptr;
    return window != nullptr ? sWndPoint{static_cast<int16_t>(window->X()), static_cast<int16_t>(window->Y())}
                             : sWndPoint{-1, -1};
}

void cRestartEngineApp::ShowWindow(uint8_t id, bool shown) {
    if (cWnd* window = GetChildById(id)) window->SetVisible(shown);
}

bool cRestartEngineApp::IsShown(uint8_t id) const {
    const cWnd* window = GetChildById(id);
    return window != nullptr && window->IsVisible();
}

void cRestartEngineApp::PlaceWindow(uint8_t id, int32_t x, int32_t y) {
    if (cWnd* window = GetChildById(id)) window->SetPosition(x, y);
}

cSprite* cRestartEngineApp::SpriteOf(uint8_t id) const { return WindowSprite(GetChildById(id)); }

}  // namespace Gui
