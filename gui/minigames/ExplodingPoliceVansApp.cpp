/*
 * Plays a mini-game in phases: the player drags a spray can along one side after another, foam
 * filling in behind it, then pushes in one detonator after another. Init builds the windows,
 * sliders and looping hiss and gives the can to the first side. Update then steps whatever mPhase
 * names, and the step functions move the phase on from kFoam through the two detonator phases to
 * kWon, where the task is told of the pass. The can and the detonators are nubs moved by linear
 * sliders, and their held flag drives the hiss, the fades and the glow. Draw paints the foam
 * itself, outside the window system, and DeInit undoes the sound, touch and camera settings.
 */
#include "gui/minigames/ExplodingPoliceVansApp.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioBaseOAL.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Player.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/PlayerCamManager.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextTable.h"
#include "engine/renderer/Texture.h"
#include "gui/controls/TouchState.h"
#include "gui/hud/HudOverlay.h"
#include "gui/pda/DeviceIdiom.h"
#include "script/runtime/HelpText.h"

namespace Gui {

namespace {

constexpr int32_t kScreenWidth = 1024;
constexpr int32_t kScreenHeight = 768;
constexpr int32_t kScreenFit = 2;
constexpr int32_t kDrawAlways = 3;
constexpr int32_t kGuideDrawType = 1;
constexpr int32_t kFoamPass = 1;
constexpr int32_t kTexturedFormat = 1;
// The screen slides in from this x to 0. Draw adds the same moving offset to the foam, so the two
// stay together.
constexpr int32_t kSlideFromX = 425;
constexpr int32_t kBackgroundX = 598;
constexpr uint32_t kBackground = 224;
constexpr uint32_t kBottomScreen = 1;
constexpr uint32_t kBackgroundLayer = 6;
constexpr int32_t kSoundPriority = 2;
constexpr int32_t kCentrePan = 64;
constexpr int32_t kFullVolume = 127;
constexpr int32_t kHissVolume = 128;
constexpr int32_t kHelpLayoutX = 1;
constexpr int32_t kHelpLayoutY = 2;
// The mini-game camera glides 10 units in along the current view (4.12).
constexpr int32_t kCameraDistance = 40960;

// The can: its picture and the highlight that dims while it is held, and
// the spray puffs beside it.
constexpr int32_t kCanFrame = 27;
constexpr int32_t kCanHighlightFrame = 28;
constexpr int32_t kFirstPuffFrame = 12;
// Used for both x and y, relative to the can's own position.
constexpr int32_t kCanHighlightOffset = -20;
constexpr int32_t kPuffOffsetX = -2;
constexpr int32_t kPuffOffsetY = 14;
constexpr int32_t kDetonatorHighlightOffset = -18;
constexpr int32_t kGlowOffsetX = -11;
constexpr int32_t kGlowOffsetY = -18;

// Drops the fraction and then clamps, because casting a float outside the int16_t range is
// undefined. 40000.7 gives 32767, and -3.9 gives -3.
int16_t ToShort(float value) { return static_cast<int16_t>(std::clamp(std::trunc(value), -32768.0f, 32767.0f)); }

// f is not clamped here, so a value past 1 would overshoot b. From 10 to 30 at 0.25 gives 15.
sPointF Lerp(sPointF a, sPointF b, float f) { return {a.x + f * (b.x - a.x), a.y + f * (b.y - a.y)}; }

void ShowSprite(const cWnd* window, bool on) {
    if (cSprite* sprite = WindowSprite(window)) sprite->SetVisible(on);
}

}  // namespace

// --- cBaseNub ---

cExplodingPoliceVansApp::cBaseNub::cBaseNub() {
    // The highlight fades between these two alphas: half while the nub is held, full once it is
    // let go.
    alphaHidden = 0.5f;
    alphaShown = 1.0f;
    step = 0.1f;
    shown = 1;
    shownLastFrame = 1;
    level = 1.0f;
}

// Grabbing and letting go just change the direction of the fade, while any other state is a reset
// that puts the level straight back to full. mHeld is what IsHeld users such as the hiss and the
// guide depend on.
void cExplodingPoliceVansApp::cBaseNub::SetGrabState(int32_t state) {
    if (state == cSliderNub::kGrabbed) {
        shown = 0;
        mHeld = 1;
    } else if (state == cSliderNub::kLetGo) {
        shown = 1;
        mHeld = 0;
    } else {
        level = 1.0f;
        shown = 1;
        mHeld = 0;
    }
}

// The slider's point is shifted by mOffset and the sum cut to whole pixels. A new offset therefore
// shows at the next call here, not when it is set.
void cExplodingPoliceVansApp::cBaseNub::SetPosition(sPointF point) {
    cMultiSprite::SetPosition(static_cast<int32_t>(point.x + mOffset.x), static_cast<int32_t>(point.y + mOffset.y));
}

// The left and top edges count as inside, the right and bottom ones do not. With the rectangle -5
// to 80 and the nub at x 100, left is 95 and right 180, so x from 95 to 179 hits.
bool cExplodingPoliceVansApp::cBaseNub::Contains(sPointF point) const {
    const auto left = static_cast<int32_t>(static_cast<float>(X()) + mHitRect[0]);
    const auto top = static_cast<int32_t>(static_cast<float>(Y()) + mHitRect[1]);
    const int32_t right = left + static_cast<int32_t>(mHitRect[2] - mHitRect[0]);
    const int32_t bottom = top + static_cast<int32_t>(mHitRect[3] - mHitRect[1]);
    const auto x = static_cast<int32_t>(point.x);
    const auto y = static_cast<int32_t>(point.y);
    return left <= x && x < right && top <= y && y < bottom;
}

// The rectangle is relative to the nub's position. On a phone it doubles in width and height about
// the same centre: -5 to 80 becomes -47.5 to 122.5. Pass the plain size, since feeding back a
// stored one would grow it again.
void cExplodingPoliceVansApp::cBaseNub::SetHitRect(float left, float top, float right, float bottom) {
    if (IsPhoneDevice()) {
        // A fingertip covers more of a phone's screen.
        const float halfWidth = (right - left) / 2.0f;
        const float halfHeight = (bottom - top) / 2.0f;
        left -= halfWidth;
        right += halfWidth;
        top -= halfHeight;
        bottom += halfHeight;
    }
    mHitRect = {left, top, right, bottom};
}

// --- cSprayCan ---

void cExplodingPoliceVansApp::cSprayCan::Update(int32_t soundHandle) {
    const float alpha = Fade();
    // Window 1 is the highlight because Init adds the can first and the highlight second.
    if (cSprite* highlight = WindowSprite(GetWindow(1))) highlight->SetAlpha(alpha);
    // The hiss loops for the whole foam phase and is just turned up and down, so grabbing the can
    // again needs no new voice.
    if (soundHandle != kNoSound) AudioEngine().SetVoiceVolume(soundHandle, IsHeld() ? kHissVolume : 0);
    // The puffs are a separate multi-sprite and do not move with the can unless placed here.
    mPuffs.SetPosition(X(), Y());
    // The decrement comes before the test, so a countdown of 2 skips two calls and acts on the
    // third.
    if (--mCountdown >= 0) return;
    mStage = (mStage + 1) % kPuffCount;
    // Stage s shows puffs 0 to s, so the spray grows by one puff a stage and falls back to puff 0
    // when the stage wraps.
    for (int32_t i = 0; i < kPuffCount; ++i) ShowSprite(mPuffs.GetWindow(static_cast<uint32_t>(i)), mStage >= i);
    mCountdown = static_cast<int32_t>(Random64B(4)) + 2;
}

// --- cFoam ---

cExplodingPoliceVansApp::cFoam::cFoam() {
    // Unlike the can's highlight, the guide fades out completely while the can is held, and in
    // bigger steps.
    mGuideFade.alphaHidden = 0.0f;
    mGuideFade.alphaShown = 1.0f;
    mGuideFade.step = 0.2f;
    mGuideFade.level = 1.0f;
}

void cExplodingPoliceVansApp::cFoam::Init(int32_t x, int32_t y, const sSpriteFrame* frame, bool vertical,
                                          bool reversed, cWnd* guide) {
    // The guide must be stored first, as HideGuide works on mGuide.
    mGuide = guide;
    HideGuide();
    if (frame != nullptr) mFoam.Set(x, y, *frame, vertical, reversed);
}

void cExplodingPoliceVansApp::cFoam::SetLine(sPointF from, sPointF to) {
    // The can's slider and the guide share one line, so the guide runs along the very path the
    // player has to spray.
    cLinearSlider::Init(from, to);
    mGuideMover.Init(from, to, kGuideSpeed);
}

void cExplodingPoliceVansApp::cFoam::CentreGuide() const {
    cSprite* sprite = WindowSprite(mGuide);
    if (sprite == nullptr || sprite->frame == nullptr) return;
    const sPointF at = mGuideMover.GetPosition();
    // The mover gives the guide's centre, while a window is placed by its corner. A frame width of
    // 63 makes w 64, so the window goes 32 to the left of the point.
    const float w = static_cast<float>(sprite->frame->width) + 1.0f;
    const float h = static_cast<float>(sprite->frame->height) + 1.0f;
    mGuide->SetPosition(static_cast<int32_t>(at.x - w / 2.0f), static_cast<int32_t>(at.y - h / 2.0f));
}

// The alpha is put back too, since an earlier fade may have left it low. Centring at once keeps
// the guide from appearing at its old place before the next Step.
void cExplodingPoliceVansApp::cFoam::ShowGuide() {
    if (cSprite* sprite = WindowSprite(mGuide)) {
        sprite->SetVisible(true);
        sprite->SetAlpha(1.0f);
    }
    mGuideMover.Reset();
    CentreGuide();
}

void cExplodingPoliceVansApp::cFoam::HideGuide() const { ShowSprite(mGuide, false); }

// Returns true once the side counts as done. mHighest keeps the furthest value reached, so moving
// the can back neither removes foam nor loses progress. With a length of 300 and a threshold of
// 10, the side is done when mHighest passes 290.
bool cExplodingPoliceVansApp::cFoam::Step() {
    cSlider::Update();
    mHighest = std::max(mHighest, Value());
    mGuideMover.Step();
    CentreGuide();
    mGuideFade.shown = mCan != nullptr && mCan->IsHeld() ? 0 : 1;
    const float alpha = mGuideFade.Fade();
    if (cSprite* sprite = WindowSprite(mGuide)) sprite->SetAlpha(alpha);
    return std::fabs(mHighest - Length()) < mDoneThreshold;
}

void cExplodingPoliceVansApp::cFoam::Draw(float offsetX, float offsetY) const {
    const cTexture* texture = LoadedTexture(mFoam.TextureId());
    // A zero length must stop here, because the revealed share below divides by it.
    if (texture == nullptr || Length() <= 0.0f) return;
    cGlInterface& gl = GetGlInterface();
    texture->Bind();
    gl.SetColorFloats({1.0f, 1.0f, 1.0f, 1.0f});
    std::array<sPointF, 4> at{};
    std::array<sPointF, 4> uv{};
    // The foam is uncovered by share of the line: mHighest 150 on a length of 300 reveals half of
    // the picture.
    mFoam.Revealed(mHighest / Length(), at, uv);
    // The lower bound of 1 keeps the divisions below from dividing by zero.
    const auto width = static_cast<float>(std::max<uint32_t>(texture->GetWidth(), 1));
    const auto height = static_cast<float>(std::max<uint32_t>(texture->Height(), 1));
    std::array<cGlVtx2dPT, 4> quad{};
    for (size_t i = 0; i < quad.size(); ++i) {
        quad[i].x = ToShort(at[i].x + offsetX);
        quad[i].y = ToShort(at[i].y + offsetY);
        // Turns a texel position into a share of the texture scaled to 2048: texel 128 of a
        // texture 256 wide gives 1024.
        quad[i].u = ToShort(uv[i].x * 2048.0f / width);
        quad[i].v = ToShort(uv[i].y * 2048.0f / height);
    }
    gl.DrawQuadTEMP(quad.data(), kTexturedFormat, static_cast<uint16_t>(texture->GlName()));
    gl.SetDepthFunc(GL_ALWAYS);
}

// --- cDetonator ---

void cExplodingPoliceVansApp::cDetonator::Init(sPointF entry, sPointF rest, sPointF end, cWnd* window0,
                                               cWnd* window1, cWnd* window2, cWnd* glow) {
    // The order of the three windows matters, as later code finds them by index: 0 is the
    // detonator, 1 its highlight, 2 the pushed-in picture.
    cMultiSprite::Init(3);
    Add(window0, 0, 0);
    Add(window1, kDetonatorHighlightOffset, kDetonatorHighlightOffset);
    Add(window2, 0, 0);
    SetVisible(false);
    SetHitRect(-5.0f, -5.0f, 140.0f, 140.0f);
    // The slider covers just the push from rest to end. The way in from entry to rest is moved by
    // mT in Step.
    cLinearSlider::Init(rest, end);
    mGlowWindow = glow;
    if (glow != nullptr) {
        // The glow is not part of the multi-sprite: it is placed once at the rest point and stays
        // there while the detonator is pushed.
        glow->SetPosition(static_cast<int32_t>(rest.x) + kGlowOffsetX, static_cast<int32_t>(rest.y) + kGlowOffsetY);
    }
    ShowSprite(glow, false);
    mEntry = entry;
    mRest = rest;
    mT = 0.0f;
    const float distance = std::hypot(rest.x - entry.x, rest.y - entry.y);
    // mSpeed is the share of the way covered in one Step, so a longer way takes more steps at the
    // same pace. A speed of 10 over a distance of 200 gives 0.05. With no distance, 1.0 avoids a
    // division by zero.
    mSpeed = distance > 0.0f ? kDetonatorSpeed / distance : 1.0f;
    // Placed above the screen until it is started.
    SetPosition(entry);
}

void cExplodingPoliceVansApp::cDetonator::SetHighlightPulse(bool on) const {
    cSprite* highlight = WindowSprite(GetWindow(1));
    if (highlight == nullptr) return;
    highlight->pulsing = on ? 1 : 0;
    highlight->phase = on ? 1.0f : 0.0f;
}

// Relies on Init having set mT to 0 and placed the detonator at its entry point, as neither is
// reset here.
void cExplodingPoliceVansApp::cDetonator::Start() {
    mState = kSlidingIn;
    ShowSprite(GetWindow(0), true);
    ShowSprite(GetWindow(1), false);
    ShowSprite(GetWindow(2), false);
    ShowSprite(mGlowWindow, false);
}

void cExplodingPoliceVansApp::cDetonator::ShowPushed() const {
    ShowSprite(GetWindow(0), false);
    ShowSprite(GetWindow(1), false);
    SetHighlightPulse(false);
    ShowSprite(mGlowWindow, false);
    ShowSprite(GetWindow(2), true);
}

// Works in two stages: sliding in, which reports false, and then ready, where the slider follows
// the player's drag. True means pushed to the end, and it would be returned again on further
// calls, so the caller has to move on.
bool cExplodingPoliceVansApp::cDetonator::Step() {
    if (mState == kSlidingIn) {
        mT += mSpeed;
        // The test is strict, so an mT of exactly 1.0 takes one more step before the detonator is
        // armed.
        if (mT > 1.0f) {
            mT = 1.0f;
            // The detonator is its own slider's nub. Attaching it on arrival, with cSlider::Update
            // skipped until then, keeps it from being dragged while it slides in.
            SetNub(this);
            cSlider::Reset();
            ShowSprite(GetWindow(1), true);
            SetHighlightPulse(true);
            mState = kReady;
        }
        SetPosition(Lerp(mEntry, mRest, mT));
        return false;
    }
    cSlider::Update();
    const float alpha = Fade();
    cSprite* highlight = WindowSprite(GetWindow(1));
    if (highlight != nullptr) highlight->SetAlpha(alpha);
    const float glow = mGlow.Step();
    if (cSprite* sprite = WindowSprite(mGlowWindow)) {
        sprite->SetAlpha(glow);
        sprite->SetVisible(IsHeld());
    }
    if (highlight != nullptr) {
        if (IsHeld()) {
            highlight->SetVisible(false);
            SetHighlightPulse(false);
        } else if (highlight->pulsing == 0) {
            // The pulse is restarted just once after a release. Without this test the phase would
            // be set back to 1.0 on each Step and the pulse could not run.
            highlight->SetVisible(true);
            SetHighlightPulse(true);
        }
    }
    return std::fabs(Value() - GetMaxValue()) < kDetonatorDone;
}

// --- the app ---

cExplodingPoliceVansApp::cExplodingPoliceVansApp() : cMiniGameApp(kAppId, kChildCapacity) {
    SetProjectionFlags(kScreenFit);
}

// Gives null for an index outside the loaded set, which includes any index before Init has loaded
// the sprites. The pointer leads into mSprites and holds no longer than that set does.
const sSpriteFrame* cExplodingPoliceVansApp::Frame(int32_t index) const {
    return index >= 0 && index < mSprites.Count() ? &mSprites.Frames()[static_cast<size_t>(index)] : nullptr;
}

cWnd* cExplodingPoliceVansApp::AddPicture(int32_t frame, int32_t x, int32_t y, int32_t drawType, int32_t layer) {
    const uint8_t id = AddSpriteWindow(Frame(frame), x, y, drawType, kScreenWidth, kScreenHeight, 0);
    // An id of 0 stands for no window, so the result can be null and callers have to allow for it.
    cWnd* window = id != 0 ? GetChildById(id) : nullptr;
    if (cSprite* sprite = WindowSprite(window)) sprite->SetLayer(layer, true);
    return window;
}

void cExplodingPoliceVansApp::ShowMissionHelp(uint16_t textId) {
    // The texts are the mission's; without its table there is nothing to say.
    if (GetMissionTextTable() == nullptr) return;
    ClearHelp();
    ShowHelpTextWithCallback(textId, 0, false, false, kHelpLayoutX, kHelpLayoutY);
}

bool cExplodingPoliceVansApp::Init() {
    HudOverlay::SetVisible(true);
    const bool made = cMiniGameApp::Init();
    EnterFrame();
    // A finger held still on the can or a detonator still drags it.
    TouchState().SetRequireMovement(false);
    UseMiniGameCamera(kCameraDistance);
    // Must come before the first AddPicture, because Frame finds nothing in an empty set.
    LoadSpriteFrames(mSprites, kSpriteSetName, 0);
    SetSlide(PackPoint(kSlideFromX, 0), PackPoint(0, 0));
    AddBgWindow(kBackgroundX, 0, kScreenWidth, kScreenHeight, kBackground, kBottomScreen, kBackgroundLayer);

    for (size_t i = 0; i < mBlinkers.size(); ++i) {
        // Back to the defaults, so that another Init does not carry on with old countdowns.
        mBlinkers[i] = sBlinker{};
        mBlinkers[i].window = AddPicture(kBlinkers[i].frame, kBlinkers[i].x, kBlinkers[i].y, kDrawAlways, kDecorLayer);
    }
    const cWnd* plaque = AddPicture(kPlaque.frame, kPlaque.x, kPlaque.y, kDrawAlways, kDecorLayer);
    mPlaqueId = plaque != nullptr ? plaque->Id() : 0;

    cMultiSprite& puffs = mSprayCan.Puffs();
    puffs.Init(cSprayCan::kPuffCount);
    for (int32_t i = 0; i < cSprayCan::kPuffCount; ++i) {
        // The puffs use consecutive frames from 12 upwards and share one offset from the can.
        puffs.Add(AddPicture(kFirstPuffFrame + i, 0, 0, kDrawAlways, kCanLayer), kPuffOffsetX, kPuffOffsetY);
    }
    puffs.SetVisible(false);
    cWnd* can = AddPicture(kCanFrame, 0, 0, kDrawAlways, kCanLayer);
    cWnd* canHighlight = AddPicture(kCanHighlightFrame, 0, 0, kDrawAlways, kCanLayer);
    mSprayCan.Init(2);
    mSprayCan.Add(can, 0, 0);
    mSprayCan.Add(canHighlight, kCanHighlightOffset, kCanHighlightOffset);
    mSprayCan.SetHitRect(-5.0f, -5.0f, 80.0f, 80.0f);

    for (size_t i = 0; i < mDetonators.size(); ++i) {
        const sDetonatorRow& row = kDetonators[i];
        std::array<cWnd*, 3> windows{};
        for (size_t w = 0; w < windows.size(); ++w) {
            windows[w] = AddPicture(row.frames[w], static_cast<int32_t>(row.entry.x),
                                    static_cast<int32_t>(row.entry.y), kDrawAlways, kDetonatorLayer);
        }
        cWnd* glow = AddPicture(row.glowFrame, 0, 0, kDrawAlways, kDetonatorLayer);
        mDetonators[i].Init(row.entry, row.rest, row.end, windows[0], windows[1], windows[2], glow);
    }

    for (size_t i = 0; i < mFoam.size(); ++i) {
        const sSideRow& row = kSides[i];
        cWnd* guide = AddPicture(row.guideFrame, 0, 0, kGuideDrawType, kGuideLayer);
        cFoam& foam = mFoam[i];
        foam.Init(row.x, row.y, Frame(row.foamFrame), row.vertical, row.reversed, guide);
        foam.SetLine(row.from, row.to);
        foam.SetDoneThreshold(kSideDone);
    }
    // Has to follow the loop, which gives every side the common threshold, this last one included.
    mFoam[kSideCount - 1].SetDoneThreshold(kBottomSideDone);
    mCurrentSide = 0;
    // Set ahead of MakeCurrent, whose reset places the can with the offset then in force. For the
    // first side that is already the right one.
    mSprayCan.SetPositionOffset(kSides[0].canOffset);
    MakeCurrent(0);

    mPhase = kFoam;
    mFinished = 0;
    // Started at volume 0: cSprayCan::Update raises it when the can is held.
    const int32_t voice = AudioEngine().PlaySound(kSpraySound, 0, kSoundPriority, cAudioBaseOAL::kLoop,
                                                  cAudioBaseOAL::kModeEffect, kCentrePan, 0, nullptr);
    // Any voice outside the valid range becomes kNoSound, the one value that the other functions
    // test for.
    mSpraySound = voice >= 0 && voice < kNoSound ? voice : kNoSound;
    ShowMissionHelp(kHelpSpray);
    return made;
}

// The single can passes from side to side as the nub. Call this once as a side begins, because it
// resets the slider and sends the guide back to its start.
void cExplodingPoliceVansApp::MakeCurrent(int32_t side) {
    cFoam& foam = mFoam[static_cast<size_t>(side)];
    // The reset puts the can at the side's start with the last side's
    // offset; the new offset follows at the can's next move.
    foam.SetNub(&mSprayCan);
    foam.Reset();
    foam.ShowGuide();
    foam.SetSprayCan(&mSprayCan);
    mSprayCan.SetPositionOffset(kSides[static_cast<size_t>(side)].canOffset);
}

void cExplodingPoliceVansApp::StepBlinkers() {
    for (sBlinker& blinker : mBlinkers) {
        // A period of 9 means a change on every tenth call, as nine calls count down to 0 and the
        // next goes below it.
        if (--blinker.countdown >= 0) continue;
        blinker.countdown = blinker.period;
        // Odd toggles show the picture and even ones hide it. A disabled blinker keeps counting
        // but stays hidden.
        ShowSprite(blinker.window, (blinker.toggles % 2) != 0 && blinker.enabled != 0);
        ++blinker.toggles;
    }
}

void cExplodingPoliceVansApp::StopSpraySound() {
    // Called both at the end of the foam and from DeInit. Clearing the handle makes the second
    // call do nothing.
    if (mSpraySound == kNoSound) return;
    AudioEngine().StopVoice(mSpraySound, true);
    mSpraySound = kNoSound;
}

void cExplodingPoliceVansApp::StepFoam() {
    cFoam& foam = mFoam[static_cast<size_t>(mCurrentSide)];
    if (foam.Step()) {
        foam.HideGuide();
        // After the last side the index equals kSideCount and is no longer valid for mFoam. The
        // change of phase below keeps StepFoam from running with it.
        ++mCurrentSide;
        if (mCurrentSide == kSideCount) {
            ShowMissionHelp(kHelpDetonators);
            StopSpraySound();
            mSprayCan.SetVisible(false);
            mSprayCan.Puffs().SetVisible(false);
            mDetonators[0].Start();
            mPhase = kFirstDetonator;
            // The can is put away: a last step of its puffs now could show
            // one of them again for the rest of the game.
            return;
        }
        MakeCurrent(mCurrentSide);
    }
    mSprayCan.Update(mSpraySound);
}

// The phase changes on the same call that finds the push complete, so the sound plays once. The
// next detonator starts only then.
void cExplodingPoliceVansApp::StepDetonator(int32_t i) {
    cDetonator& detonator = mDetonators[static_cast<size_t>(i)];
    if (!detonator.Step()) return;
    AudioEngine().PlaySound(kDetonatorSound, kFullVolume, kSoundPriority, cAudioBaseOAL::kOnce,
                            cAudioBaseOAL::kModeEffect, kCentrePan, 0, nullptr);
    detonator.ShowPushed();
    if (i + 1 < kDetonatorCount) {
        mDetonators[static_cast<size_t>(i + 1)].Start();
        mPhase = kSecondDetonator;
    } else {
        // The result is not reported here but on the next Update, in the kWon case.
        mPhase = kWon;
    }
}

void cExplodingPoliceVansApp::Update() {
    cPdaApp::Update();
    StepBlinkers();
    switch (mPhase) {
        case kFoam: StepFoam(); break;
        case kFirstDetonator: StepDetonator(0); break;
        case kSecondDetonator: StepDetonator(1); break;
        case kWon: {
            // Set whether or not there is a player or task to report to. This case runs again on
            // each further Update while the app stays open.
            mFinished = 1;
            const cPlayer* player = PlayerTable().Current();
            if (player != nullptr && player->IsInMiniGameTask()) {
                if (cGenericPlayerMiniGameTask* task = Task()) {
                    task->SetResult(cGenericPlayerMiniGameTask::kResultPass);
                    // A one-shot task's handle empties as it fires: heard once.
                    task->FireCallback();
                }
            }
            break;
        }
        default: break;
    }
}

void cExplodingPoliceVansApp::Draw(int32_t pass) {
    if (pass != kFoamPass) return;
    const sWndPoint slide = SlideCurrent();
    // The foam is not a child window, so the slide offset has to be added by hand, with y turned
    // round. Finished sides are drawn too, as their mHighest keeps them covered.
    for (const cFoam& foam : mFoam) foam.Draw(static_cast<float>(slide.x), static_cast<float>(-slide.y));
}

void cExplodingPoliceVansApp::DeInit() {
    // Closed before the foam was done (the player left the state the game
    // needs), the hiss would loop on with nobody spraying.
    StopSpraySound();
    ClearHelp();
    LeaveFrame();
    cMiniGameApp::DeInit();
    // Init turned this off for the whole touch state, so it has to be turned back on for the rest
    // of the game.
    TouchState().SetRequireMovement(true);
    // The camera back behind the player, or his vehicle when he sits in one.
    if (cPlayer* player = PlayerTable().Current()) player->CamManager().FollowTarget(player, 1, false, 0, false, false);
    // Released last, after the base class has shut down, because Frame handed out pointers into
    // this set.
    mSprites.Release();
}

}  // namespace Gui
