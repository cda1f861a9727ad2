/*
 * Steps the player through putting a rifle together as a chain of numbered states, each one
 * waiting for a picture, playing a short timed move or waiting for a stroke or stick push. Update
 * calls StepState once per frame unless a pause is counting down, and states advance through
 * NextState, often by way of EndTimed. Two full-screen pictures, A and B, take turns: the next one
 * is loaded into the free slot, brightened over the other, and only then is the old one removed.
 * Sprite windows for the loose parts are kept by frame number, and a single prompt window is lent
 * to whichever gesture is active. Winding has its own region and counter, and DrawPost lays a
 * depth mask that depends on the state.
 */
#include "gui/minigames/RifleConstructionApp.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/audio/AudioBaseOAL.h"
#include "engine/audio/SoundEffects.h"
#include "engine/foundation/FixedResourceIds.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/peds/Player.h"
#include "engine/renderer/BgManager.h"
#include "engine/renderer/FollowPedCam.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/PlayerCamManager.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/Texture.h"
#include "gui/controls/GameControllerState.h"
#include "gui/minigames/touch/DepthMask.h"
#include "gui/pda/Pda.h"
#include "gui/pda/TaskBar.h"
#include "gui/window/BgWindow.h"
#include "gui/window/SpriteWindow.h"

namespace Gui {

namespace {

using App = cRifleConstructionApp;

constexpr int32_t kScreenW = 1024;
constexpr int32_t kScreenH = 768;
constexpr int32_t kDrawAlways = 3;
// Half of the 1024-pixel screen width: the app slides in from the left to its place at 0.
constexpr int16_t kSlideFromX = -512;
// Towards the player: -5.0 in 4.12.
constexpr int32_t kCameraDistance = -20480;
// Behind the player again once the screen closes: 35.0 units.
constexpr int32_t kFollowPedDistance = 35 * 4096;
constexpr uint32_t kUnderLayer = 1;
// The two step pictures keep these layers for good; SetLayerOrder alone decides how they are
// stacked, so a picture never has to change layer during a cross-fade.
constexpr uint32_t kLayerA = 2;
constexpr uint32_t kLayerB = 3;
constexpr int32_t kPauseFrames = 10;
constexpr float kFixedOne = 4096.0f;
constexpr float kTwoPi = 6.2831853f;

constexpr int32_t kSoundVolume = 127;
constexpr int32_t kSoundPriority = 2;
// Heard only in frames where the handle moved; StepWinding sets the volume to 0 otherwise.
constexpr int32_t kWindVolume = 100;

// The line gestures' stroke: backward movement forgiven up to 20 pixels.
constexpr float kBackwardTolerance = 20.0f;
constexpr int32_t kGestureTag = 20;
constexpr float kArrowStep = 3.0f;
constexpr float kPromptFadeStep = 1.0f / 3.0f;
// In radians, about 30 degrees: the bolt's stroke is measured as an angle, while the line gestures
// measure theirs in pixels.
constexpr float kBoltTolerance = 0.52f;

// The sprite frames of the rifle's set.
constexpr int32_t kWindPartA = 0;
constexpr int32_t kWindPartB = 1;
constexpr int32_t kBoltPart = 2;
constexpr int32_t kBoltSlotA = 3;
constexpr int32_t kBoltSlotB = 4;
constexpr int32_t kCaseLid = 5;
constexpr int32_t kMagazine = 6;
constexpr int32_t kPromptDown = 7;
constexpr int32_t kPromptLeft = 8;
constexpr int32_t kPromptRight = 9;
constexpr int32_t kPromptUp = 10;
constexpr int32_t kScope = 11;
constexpr int32_t kStock = 12;

// The depth masks, in the drawing space (y up).
constexpr std::array<cGlVtx2dPC, 4> kWindMask{{
    {262, 243, 0, 0, 0, 255}, {402, 259, 0, 0, 0, 255}, {262, 101, 0, 0, 0, 255}, {402, 59, 0, 0, 0, 255},
}};
constexpr std::array<cGlVtx2dPC, 4> kScopeMask{{
    {0, 423, 0, 0, 0, 255}, {337, 350, 0, 0, 0, 255}, {0, 0, 0, 0, 0, 255}, {385, 0, 0, 0, 0, 255},
}};
constexpr std::array<cGlVtx2dPC, 4> kBoltMask{{
    {78, 147, 0, 0, 0, 255}, {297, 252, 0, 0, 0, 255}, {-87, 0, 0, 0, 0, 255}, {840, 0, 0, 0, 0, 255},
}};
// Sprite layer 1 from the end of the stock's step, 2 from the end of the
// winding.
constexpr uint32_t kWindMaskLayers = 1u << 1;
// Serves both the scope and the bolt masks: set when the second turn is complete, and cleared when
// the last picture has faded in.
constexpr uint32_t kLaterMaskLayers = 1u << 2;

void PlayStepSound(int32_t sound) { PlaySoundEffectScaled(sound, kSoundVolume, kSoundPriority, cAudioBaseOAL::kOnce, 0, 0); }

// Stick values carry 12 fractional bits, so 4096 becomes 1.0 and 2048 becomes 0.5. Positive x is a
// push to the right.
float StickX() { return static_cast<float>(GetGameControllerState().leftStickX) / kFixedOne; }
// Positive y is downwards: opening the case, with its down prompt, tests for a positive push, and
// the magazine, with its up prompt, for a negative one.
float StickY() { return static_cast<float>(GetGameControllerState().leftStickY) / kFixedOne; }

sPointF Lerp(sPointF from, sPointF to, float t) {
    return {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
}

// Coordinates are cut towards zero, not rounded: 414.5 lands on 414 and -52.5 on -52. A null
// window is accepted, so callers need not check that a part still exists.
void PlaceWindow(cWnd* window, sPointF at) {
    if (window != nullptr) window->SetPosition(static_cast<int32_t>(at.x), static_cast<int32_t>(at.y));
}

}  // namespace

// --- the gestures ---

bool cRifleConstructionApp::cBaseGesture::Update() {
    // The region takes in the touch first, so that the stroke test sees this frame's movement. The
    // fade advances whether or not the stroke is complete, and its result goes to the borrowed
    // prompt window.
    cStrokeRegion::Update();
    const bool made = HasStrokeBeenMade();
    const float alpha = Fade();
    if (mWindow != nullptr) mWindow->SetAlpha(alpha);
    return made;
}

// Both bases hold state of their own and must be cleared together, or part of an earlier stroke
// could count towards the next one. The prompt starts fully shown, without fading in.
void cRifleConstructionApp::cBaseGesture::Reset() {
    cStrokeRegion::Reset();
    cStrokeGesture::Reset();
    level = 1.0f;
    shown = 1;
}

// The part of the set-up shared by both line gestures; it neither resets the stroke nor places the
// window. The record gives the required stroke as a fraction of the line: from (0, 0) to (300,
// 400) is 500 pixels, so a fraction of 0.5 asks for 250.
void cRifleConstructionApp::cLineGesture::SetUp(const sLineGestureRecord& record, cWnd* window) {
    SetLine(record.from, record.to, record.halfWidth, record.extension);
    const float length = std::hypot(record.to.x - record.from.x, record.to.y - record.from.y);
    Set(record.fraction * length, kBackwardTolerance, kGestureTag);
    SetWindow(window);
}

void cRifleConstructionApp::cLineGesture::Setup(const sLineGestureRecord& record, cWnd* window) {
    SetUp(record, window);
    cBaseGesture::Reset();
    // This gesture's prompt stands still at the middle of the line. The line has to be set before
    // this, since both the length and the point are read from it.
    PlaceWindow(window, GetPointAt(Length() / 2.0f));
}

cRifleConstructionApp::cMovingArrowLineGesture::cMovingArrowLineGesture() {
    alphaHidden = 0.5f;
    alphaShown = 1.0f;
    step = kPromptFadeStep;
    level = 1.0f;
}

void cRifleConstructionApp::cMovingArrowLineGesture::Setup(const sLineGestureRecord& record, cWnd* window) {
    SetUp(record, window);
    Reset();
    PlaceWindow(window, record.from);
    mLineLength = Length();
}

bool cRifleConstructionApp::cMovingArrowLineGesture::Update() {
    const bool made = cBaseGesture::Update();
    // The arrow runs 3 pixels per update and jumps back once past the end: on a 300-pixel line it
    // reaches the end on update 100 and is at the start again on update 101.
    mTravelled += kArrowStep;
    if (mTravelled > mLineLength) mTravelled = 0.0f;
    PlaceArrow();
    return made;
}

void cRifleConstructionApp::cMovingArrowLineGesture::Reset() {
    cBaseGesture::Reset();
    mTravelled = 0.0f;
}

void cRifleConstructionApp::cMovingArrowLineGesture::PlaceArrow() const {
    const sPointF origin = Origin();
    const sPointF u = Direction();
    PlaceWindow(Window(), {origin.x + u.x * mTravelled, origin.y + u.y * mTravelled});
}

cRifleConstructionApp::cBoltGesture::cBoltGesture() {
    alphaHidden = 0.5f;
    alphaShown = 1.0f;
    step = kPromptFadeStep;
    level = 1.0f;
}

// Sets the ring and the arrow's arc but does not place the arrow; the first Update does that. The
// window has to be given separately through SetWindow.
void cRifleConstructionApp::cBoltGesture::Init(sPointF centre, float inner, float outer, float requiredAngle) {
    SetCentre(centre);
    mInner = inner;
    mOuter = outer;
    Set(requiredAngle, kBoltTolerance, kGestureTag);
    mArcStart = kArcStart;
    mArcEnd = kArcEnd;
    // Turns a step in pixels into an angle at the middle of the ring, so the arrow moves as fast
    // as on the line gestures. With radii of 80 and 120 the mean is 100 and the step 0.03 radians,
    // which is 3 pixels of arc.
    mArrowStep = kArrowStep / ((inner + outer) / 2.0f);
    mArrowAngle = mArcStart;
}

bool cRifleConstructionApp::cBoltGesture::Contains(sPointF point) const {
    const sPointF centre = Centre();
    const float dx = point.x - centre.x;
    const float dy = point.y - centre.y;
    // Only the half of the ring on one side of the diagonal counts. An offset of (100, 0) or (0,
    // -100) passes this test, while (0, 100) is refused whatever its distance. Both radii
    // themselves are inside.
    if (dx < dy) return false;
    const float r = std::hypot(dx, dy);
    return r >= mInner && r <= mOuter;
}

bool cRifleConstructionApp::cBoltGesture::Update() {
    const bool made = cBaseGesture::Update();
    mArrowAngle += mArrowStep;
    if (mArrowAngle > mArcEnd) mArrowAngle = mArcStart;
    PlaceArrow();
    return made;
}

void cRifleConstructionApp::cBoltGesture::Reset() {
    cBaseGesture::Reset();
    mArrowAngle = mArcStart;
    PlaceArrow();
}

void cRifleConstructionApp::cBoltGesture::PlaceArrow() const {
    // The arc may run past a full turn. Sine and cosine would not mind, but the angle is brought
    // back below one turn before it is converted to 16 bits; one subtraction is enough for angles
    // up to two turns.
    const float a = mArrowAngle > kTwoPi ? mArrowAngle - kTwoPi : mArrowAngle;
    const float r = (mInner + mOuter) / 2.0f;
    const sPointF centre = Centre();
    cWnd* window = Window();
    PlaceWindow(window, {centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
    if (cSprite* sprite = WindowSprite(window)) sprite->SetRotation(RadiansToAngle16(a));
}

// --- the screen ---

cRifleConstructionApp::cRifleConstructionApp() : cMiniGameApp(kAppId, 64) { SetProjectionFlags(kLeftAligned); }

// Null for an index outside the loaded set, which includes every index while nothing is loaded.
const sSpriteFrame* cRifleConstructionApp::Frame(int32_t index) const {
    return index >= 0 && index < mSprites.Count() ? &mSprites.Frames()[static_cast<size_t>(index)] : nullptr;
}

const sSpriteFrame* cRifleConstructionApp::ArrowFrame(int32_t index) const {
    return index >= 0 && index < mArrows.Count() ? &mArrows.Frames()[static_cast<size_t>(index)] : nullptr;
}

// Window id 0 means the part is not on the screen. The result may therefore be null, and the
// helpers that move or fade parts then do nothing, which lets states fade parts without tracking
// which ones exist.
cWnd* cRifleConstructionApp::Part(int32_t frame) const {
    if (frame < 0 || frame >= kPartFrames) return nullptr;
    const uint8_t id = mPartIds[static_cast<size_t>(frame)];
    return id != 0 ? GetChildById(id) : nullptr;
}

// Makes the window, then moves its sprite to the wanted layer and sets its alpha. The id is
// returned even when no sprite could be found to adjust.
uint8_t cRifleConstructionApp::AddPicture(const sSpriteFrame* frame, int32_t x, int32_t y, int32_t layer,
                                          float alpha) {
    const uint8_t id = AddSpriteWindow(frame, x, y, kDrawAlways, kScreenW, kScreenH, 0);
    if (cSprite* sprite = WindowSprite(id != 0 ? GetChildById(id) : nullptr)) {
        SpriteManager().MoveToLayer(*sprite, layer);
        sprite->SetAlpha(alpha);
    }
    return id;
}

// Each sprite frame has at most one window, so an earlier one is removed first; otherwise its id
// would be overwritten and the window could no longer be reached. The frame number indexes the id
// table directly and must lie below kPartFrames.
void cRifleConstructionApp::AddPart(int32_t frame, int32_t x, int32_t y, int32_t layer, float alpha) {
    RemovePart(frame);
    mPartIds[static_cast<size_t>(frame)] = AddPicture(Frame(frame), x, y, layer, alpha);
}

void cRifleConstructionApp::RemovePart(int32_t frame) {
    uint8_t& id = mPartIds[static_cast<size_t>(frame)];
    if (id != 0) RemoveChildById(id);
    id = 0;
}

void cRifleConstructionApp::SetPartAlpha(int32_t frame, float alpha) const {
    if (cSprite* sprite = WindowSprite(Part(frame))) sprite->SetAlpha(alpha);
}

// Halves in the end points matter only on the way, because the position is cut to whole pixels.
// The stock goes from y 414.5 to 405.75 in three steps: after the first, y is about 411.58 and it
// is drawn at 411.
void cRifleConstructionApp::MovePart(int32_t frame, sPointF from, sPointF to, float t) const {
    PlaceWindow(Part(frame), Lerp(from, to, t));
}

void cRifleConstructionApp::SetPromptFrame(int32_t frame) const {
    if (cSprite* sprite = WindowSprite(Prompt())) sprite->SetFrame(Frame(frame));
}

void cRifleConstructionApp::SetPromptAlpha(float alpha) const {
    if (cSprite* sprite = WindowSprite(Prompt())) sprite->SetAlpha(alpha);
}

// The base's result is returned, but the screen is built whatever it was. Both sprite sets must be
// loaded before StartAssembly, which takes frames from them.
bool cRifleConstructionApp::Init() {
    const bool made = cMiniGameApp::Init();
    PutTaskBarAway();
    UseMiniGameCamera(kCameraDistance);
    CloseOpenDeal();
    LoadSpriteFrames(mSprites, kSpriteSetName, 0);
    LoadSpriteFrames(mArrows, kArrowSetName, 0);
    SetSlide(PackPoint(kSlideFromX, 0), PackPoint(0, 0));
    AddBgWindow(0, kPictureY, kScreenW, kScreenH, kUnderPicture, Gfx2d::kScreenBottom, kUnderLayer);
    // No drawing callbacks are wanted until there is a mask to write; the end of the stock's step
    // switches them on.
    Pda().SetDrawPostMask(0);
    Pda().SetCustomPassMask(0);
    StartAssembly();
    return made;
}

// Clears whatever an earlier run left before building, so it can be called on a screen that is
// already partly assembled. Picture A shows the first step at once, and B holds the second at zero
// brightness, ready for the lid's cross-fade.
void cRifleConstructionApp::StartAssembly() {
    mState = kPreloadFirst;
    mPicturesAdded = 0;
    RemovePictureA();
    RemovePictureB();
    mPictureA = AddNextPicture(kLayerA);
    mPictureB = AddNextPicture(kLayerB);
    Gfx2d::BgManager().SetLayerOrder(0, 1, 3, 2);
    SetPictureAlpha(mPictureB, 0.0f);

    if (mPromptId != 0) RemoveChildById(mPromptId);
    mPromptId = AddPicture(Frame(kPromptDown), 183, 589, 1, 1.0f);
    if (cSprite* sprite = WindowSprite(Prompt())) sprite->SetEdgeOffsets(0, 4, 0, 0);
    // The lid is left out of this list because AddPart below replaces it anyway.
    for (const int32_t frame : {kStock, kWindPartA, kWindPartB, kScope, kMagazine, kBoltSlotA, kBoltSlotB, kBoltPart}) {
        RemovePart(frame);
    }
    AddPart(kCaseLid, 248, 568, 2, 1.0f);
    if (cSprite* sprite = WindowSprite(Part(kCaseLid))) sprite->SetEdgeOffsets(0, 2, 0, 0);
    SetUpLineGesture(g_OpenCaseGesture);
}

// --- the step pictures ---

uint8_t cRifleConstructionApp::AddNextPicture(uint32_t layer) {
    // Past the end of the table the last picture is repeated instead of reading beyond it.
    const uint32_t picture = kStepPictures[static_cast<size_t>(std::min(mPicturesAdded, kStepPictureCount - 1))];
    const uint8_t id = AddBgWindow(0, kPictureY, kScreenW, kScreenH, picture, Gfx2d::kScreenBottom, layer);
    ++mPicturesAdded;
    return id;
}

// Asks for the texture of the picture that will be added next and holds a reference to it, so the
// wait state has something to test. mPicturesAdded is also the index of that next picture. Does
// nothing once the table is used up.
void cRifleConstructionApp::PreloadNextPicture() {
    if (mPicturesAdded > kStepPictureCount - 1) return;
    const auto index = static_cast<size_t>(mPicturesAdded);
    // Read within the table's size: an entry past its end names no texture,
    // and nothing is asked for.
    const uint16_t id = GetBackgroundTextureId(kStepPictures[index]);
    mPreloadIds[index] = id != kNoResourceId ? id : -1;
    if (id == kNoResourceId) return;
    if (!IsResourceReady(id)) RequestTextureRepeat(id, kTextureCategoryScreens);
    // Only a texture resource can be held.
    if (TextureResource(id) == nullptr) return;
    ResourceManager().AddRef(id);
    mPreloadRef = sResourceIdHolder(id);
}

// Called after the picture has been added, when mPicturesAdded has already moved on: hence the
// index one lower. An entry of -1 had no texture, so nothing was held for it.
void cRifleConstructionApp::ReleasePreload() {
    if (mPicturesAdded < 1) return;
    if (mPreloadIds[static_cast<size_t>(mPicturesAdded - 1)] != -1) ReleaseResourceId(mPreloadRef);
}

// Fills the free slot, A or B, as soon as its texture is ready, and moves on to the next state;
// until then it is called again every frame. The slot must be empty, which the preceding fade sees
// to by removing the old picture at its end.
bool cRifleConstructionApp::WaitForPicture(bool intoA) {
    if (mPicturesAdded > kStepPictureCount - 1) return false;
    const int32_t id = mPreloadIds[static_cast<size_t>(mPicturesAdded)];
    // A picture without a texture has nothing to wait for: its window comes
    // empty.
    if (id != -1 && !IsResourceReady(static_cast<uint32_t>(id))) return false;
    if (intoA) {
        mPictureA = AddNextPicture(kLayerA);
        // The incoming picture's layer is named before the outgoing one: 2 before 3 for A, 3
        // before 2 for B. It starts at zero brightness so that the next state can fade it in.
        Gfx2d::BgManager().SetLayerOrder(0, 1, 2, 3);
        SetPictureAlpha(mPictureA, 0.0f);
    } else {
        mPictureB = AddNextPicture(kLayerB);
        Gfx2d::BgManager().SetLayerOrder(0, 1, 3, 2);
        SetPictureAlpha(mPictureB, 0.0f);
    }
    // The order matters: there is only one reference holder, and preloading the following picture
    // overwrites it. The old reference is dropped only after the window for its picture has been
    // made.
    ReleasePreload();
    PreloadNextPicture();
    NextState();
    return true;
}

void cRifleConstructionApp::SetPictureAlpha(uint8_t id, float t) const {
    const cBgWindow* window = id != 0 ? GetBgWindowById(id) : nullptr;
    if (Gfx2d::cBg* layer = window != nullptr ? window->Layer() : nullptr) {
        // Clamped before the cast, since converting a float outside the byte's range is undefined.
        // The result is cut down: 0.5 gives 127.
        layer->SetBrightness(static_cast<uint8_t>(std::clamp(t, 0.0f, 1.0f) * 255.0f));
    }
}

void cRifleConstructionApp::RemovePictureA() {
    if (mPictureA != 0) RemoveChildById(mPictureA);
    mPictureA = 0;
}

void cRifleConstructionApp::RemovePictureB() {
    if (mPictureB != 0) RemoveChildById(mPictureB);
    mPictureB = 0;
}

void cRifleConstructionApp::PinPicture(uint8_t id) const {
    cBgWindow* window = id != 0 ? GetBgWindowById(id) : nullptr;
    if (window == nullptr) return;
    window->SetPosition(0, kPictureY);
    // Drawn at their place on the screen, whatever the app's slide.
    if (Gfx2d::cBg* layer = window->Layer()) layer->SetScroll(0, -kPictureY);
}

// --- the frame ---

void cRifleConstructionApp::Update() {
    // A pause holds back only the steps; pinning the pictures and the base update go on. States
    // set it after moving on, so it delays the start of the following state by ten frames.
    if (mPause > 0) {
        --mPause;
    } else if (mState <= kLastState) {
        StepState();
    }
    PinPicture(mPictureA);
    PinPicture(mPictureB);
    cPdaApp::Update();
}

void cRifleConstructionApp::NextState() {
    mFrame = 0;
    ++mState;
}

// Called at the end of a timed state with its progress. The frame is counted after the state has
// drawn it, so a state of 5 frames runs six updates, with t at 0, 0.2, 0.4, 0.6, 0.8 and 1. On
// true the state has already changed, and the caller's block runs once as the finishing touch.
bool cRifleConstructionApp::EndTimed(float t) {
    if (t >= 1.0f) {
        NextState();
        return true;
    }
    ++mFrame;
    return false;
}

bool cRifleConstructionApp::StepLineGesture(bool stick) {
    // Updated before the stick is considered, so the prompt keeps moving and fading even in a
    // frame that the stick completes.
    const bool made = mLineGesture.Update();
    return made || stick;
}

void cRifleConstructionApp::SetUpLineGesture(const sLineGestureRecord& record) { mLineGesture.Setup(record, Prompt()); }

void cRifleConstructionApp::StepState() {
    const auto frames = [this](float n) { return static_cast<float>(mFrame) / n; };
    switch (mState) {
        case 0:
            PreloadNextPicture();
            NextState();
            break;
        case kOpenCase:
            if (StepLineGesture(StickY() >= kStickPush)) {
                PlayStepSound(g_OpenCaseGesture.sound);
                SetPromptAlpha(0.0f);
                NextState();
            }
            break;
        case 2: {
            const float t = frames(5.0f);
            SetPictureAlpha(mPictureB, t);
            PlaceWindow(Part(kCaseLid), {248.0f, static_cast<float>(static_cast<int32_t>(568.0f + 32.0f * t))});
            if (t >= 1.0f) {
                // The window is set once more to its exact final place, so the end does not depend
                // on the interpolation.
                PlaceWindow(Part(kCaseLid), {248.0f, 600.0f});
                SetPictureAlpha(mPictureB, 1.0f);
                RemovePictureA();
            }
            EndTimed(t);
            break;
        }
        case 3:
        case 10:
        case 20: WaitForPicture(true); break;
        case 6:
        case 14:
        case 24: WaitForPicture(false); break;
        case 4: {
            // Half a step per frame: the picture is at 0, half and full brightness in three
            // updates.
            const float t = static_cast<float>(mFrame) * 0.5f;
            SetPictureAlpha(mPictureA, t);
            if (EndTimed(t)) {
                SetPictureAlpha(mPictureA, 1.0f);
                RemovePictureB();
                AddPart(kStock, -50, 414, 2, 0.0f);
                // The next state counts from this frame on.
                mFrame = 1;
            }
            break;
        }
        case 5:
            // Counting starts at 1, so this waits 20 updates before looking for the next picture.
            if (++mFrame >= 21) NextState();
            break;
        case 7: {
            const float t = frames(10.0f);
            SetPictureAlpha(mPictureB, t);
            SetPartAlpha(kStock, t);
            // The stock comes in exactly as the lid goes out, along with the new picture. Their
            // windows overlap in time, and the lid's is removed only once it is invisible.
            SetPartAlpha(kCaseLid, 1.0f - t);
            if (EndTimed(t)) {
                RemovePart(kCaseLid);
                SetPictureAlpha(mPictureB, 1.0f);
                RemovePictureA();
                SetPromptFrame(kPromptRight);
                SetUpLineGesture(g_StockInGesture);
            }
            break;
        }
        case kStockIn:
            if (StepLineGesture(StickX() >= kStickPush)) {
                PlayStepSound(g_StockInGesture.sound);
                SetPromptAlpha(0.0f);
                NextState();
            }
            break;
        case 9: {
            const float t = frames(3.0f);
            MovePart(kStock, {-50.0f, 414.5f}, {-5.0f, 405.75f}, t);
            if (EndTimed(t)) {
                PlaceWindow(Part(kStock), {-5.0f, 405.0f});
                mPause = kPauseFrames;
                for (size_t i = 0; i < mArrowIds.size(); ++i) {
                    if (mArrowIds[i] != 0) RemoveChildById(mArrowIds[i]);
                    mArrowIds[i] = AddPicture(ArrowFrame(static_cast<int32_t>(i)), 175, 484, 1, 1.0f);
                }
                // The pair keeps plain window pointers, so they have to be fetched again whenever
                // the arrows are rebuilt, and DeInit drops them. factorA starts at 0 and rises to
                // 1 during the next state.
                mPair.first = GetChildById(mArrowIds[0]);
                mPair.second = GetChildById(mArrowIds[1]);
                mPair.factorA = 0.0f;
                mPair.SetVisible(true);
                mPair.Step();
                Pda().SetDrawPostMask(kWindMaskLayers);
            }
            break;
        }
        case kWindStart: {
            const float t = frames(10.0f);
            SetPictureAlpha(mPictureA, t);
            SetPartAlpha(kStock, 1.0f - t);
            mPair.factorA = t;
            mPair.Step();
            if (EndTimed(t)) {
                RemovePart(kStock);
                SetPictureAlpha(mPictureA, 1.0f);
                RemovePictureB();
                StartWinding();
            }
            break;
        }
        case kWindFirst:
            // The two turns are separate states sharing one counter, which is not reset between
            // them, so anything wound beyond the first turn counts towards the second.
            if (StepWinding(false)) NextState();
            break;
        case kWindSecond:
            if (StepWinding(true)) {
                StopWindSound();
                SetPartAlpha(kWindPartB, 1.0f);
                AddPart(kScope, -140, 379, 2, 0.0f);
                mPause = kPauseFrames;
                Pda().SetDrawPostMask(kLaterMaskLayers);
                mPair.SetVisible(false);
                NextState();
            }
            break;
        case 15: {
            // Counted before use, unlike the other fades: t starts at 0.1 and reaches 1 on the
            // tenth update. The state therefore calls NextState itself and does not use EndTimed,
            // which would count again.
            ++mFrame;
            const float t = frames(10.0f);
            SetPictureAlpha(mPictureB, t);
            SetPartAlpha(kWindPartA, 0.0f);
            SetPartAlpha(kWindPartB, 0.0f);
            SetPartAlpha(kScope, t);
            if (t >= 1.0f) {
                RemovePart(kWindPartB);
                RemovePart(kWindPartA);
                mPair.SetVisible(false);
                SetPictureAlpha(mPictureB, 1.0f);
                RemovePictureA();
                SetPromptFrame(kPromptRight);
                SetUpLineGesture(g_ScopeRightGesture);
                NextState();
            }
            break;
        }
        case kScopeRight:
            if (StepLineGesture(StickX() >= kStickPush)) {
                PlayStepSound(g_ScopeRightGesture.sound);
                // The prompt is not hidden here, as the scope's next move turns the same prompt to
                // the left and gives it a new line.
                NextState();
            }
            break;
        case 17: {
            const float t = frames(5.0f);
            MovePart(kScope, {-140.0f, 379.5f}, {0.0f, 379.5f}, t);
            if (EndTimed(t)) {
                PlaceWindow(Part(kScope), {0.0f, 379.0f});
                SetPromptFrame(kPromptLeft);
                SetUpLineGesture(g_ScopeLeftGesture);
            }
            break;
        }
        case kScopeLeft:
            if (StepLineGesture(StickX() <= -kStickPush)) {
                PlayStepSound(g_ScopeLeftGesture.sound);
                SetPromptAlpha(0.0f);
                NextState();
            }
            break;
        case 19: {
            const float t = frames(3.0f);
            MovePart(kScope, {0.0f, 379.5f}, {-52.5f, 379.5f}, t);
            if (EndTimed(t)) {
                PlaceWindow(Part(kScope), {-52.0f, 379.0f});
                AddPart(kMagazine, 87, 554, 2, 0.0f);
                mPause = kPauseFrames;
            }
            break;
        }
        case 21: {
            const float t = frames(10.0f);
            SetPictureAlpha(mPictureA, t);
            SetPartAlpha(kMagazine, t);
            SetPartAlpha(kScope, 1.0f - t);
            if (EndTimed(t)) {
                RemovePart(kScope);
                SetPictureAlpha(mPictureA, 1.0f);
                RemovePictureB();
                SetPromptFrame(kPromptUp);
                SetUpLineGesture(g_MagazineInGesture);
            }
            break;
        }
        case kMagazineIn:
            if (StepLineGesture(StickY() <= -kStickPush)) {
                PlayStepSound(g_MagazineInGesture.sound);
                SetPromptAlpha(0.0f);
                NextState();
            }
            break;
        case 23: {
            // No divisor: the magazine is at its start on the first update and in place on the
            // second.
            const auto t = static_cast<float>(mFrame);
            MovePart(kMagazine, {87.5f, 554.5f}, {70.0f, 414.5f}, t);
            if (EndTimed(t)) {
                PlaceWindow(Part(kMagazine), {70.0f, 414.0f});
                AddPart(kBoltSlotA, 0, 495, 1, 0.0f);
                AddPart(kBoltSlotB, 0, 495, 1, 0.0f);
                AddPart(kBoltPart, 302, 500, 2, 0.0f);
                if (cSprite* sprite = WindowSprite(Part(kBoltPart))) sprite->SetEdgeOffsets(2, 2, -2, -2);
                mPause = kPauseFrames;
                // The prompt is prepared while invisible, so that it can fade in together with the
                // bolt in state 25. The gesture is set up only when that fade is over, and places
                // the prompt itself.
                SetPromptFrame(kPromptRight);
                PlaceWindow(Prompt(), {43.0f, 514.0f});
                SetPromptAlpha(0.0f);
                if (cSprite* sprite = WindowSprite(Prompt())) SpriteManager().MoveToLayer(*sprite, 1);
            }
            break;
        }
        case 25: {
            const float t = std::min(frames(10.0f), 1.0f);
            SetPictureAlpha(mPictureB, t);
            SetPartAlpha(kBoltSlotB, t);
            SetPartAlpha(kBoltSlotA, 0.0f);
            SetPartAlpha(kBoltPart, t);
            SetPartAlpha(kMagazine, 1.0f - t);
            SetPromptAlpha(t);
            if (EndTimed(t)) {
                RemovePart(kMagazine);
                SetPictureAlpha(mPictureB, 1.0f);
                RemovePictureA();
                Pda().SetDrawPostMask(0);
                SetUpLineGesture(g_BoltInGesture);
            }
            break;
        }
        case kBoltIn:
            if (StepLineGesture(StickX() >= kStickPush)) {
                PlayStepSound(g_BoltInGesture.sound);
                SetPromptAlpha(0.0f);
                NextState();
            }
            break;
        case 27: {
            const float t = frames(5.0f);
            SetPartAlpha(kBoltSlotB, 0.0f);
            if (EndTimed(t)) {
                RemovePart(kBoltSlotB);
                SetPromptFrame(kPromptDown);
                SetPromptAlpha(1.0f);
                // The window comes first: the bolt gesture moves and rotates the prompt along its
                // arc from its first update on. The downward frame is the one that gets rotated.
                mBoltGesture.SetWindow(Prompt());
                mBoltGesture.Init(kBoltCentre, kBoltInner, kBoltOuter, kBoltAngle);
            }
            break;
        }
        case kBoltTurn: {
            const bool made = mBoltGesture.Update();
            // With the stick, both axes must be pushed at once, towards the lower right, in place
            // of the circular stroke.
            if (made || (StickX() >= kStickBoltTurn && StickY() >= kStickBoltTurn)) {
                PlayStepSound(kBoltTurnSound);
                NextState();
            }
            break;
        }
        case 29: {
            const float t = std::min(frames(5.0f), 1.0f);
            SetPartAlpha(kBoltPart, 1.0f - t);
            if (EndTimed(t)) {
                RemovePart(kBoltSlotA);
                RemovePart(kBoltPart);
            }
            break;
        }
        case kDone:
            // Nothing moves the state on from here, so once the count is reached Finish is called
            // on each further update until the screen closes.
            if (mState30Frames >= kFinishFrames) Finish();
            ++mState30Frames;
            break;
        default: break;
    }
}

// --- the winding ---

void cRifleConstructionApp::StartWinding() {
    AddPart(kWindPartA, 140, 528, 3, 0.0f);
    AddPart(kWindPartB, 140, 528, 2, 0.0f);
    if (cSprite* sprite = WindowSprite(Part(kWindPartB))) sprite->SetEdgeOffsets(1, 1, -1, -1);
    mWindingRegion.Set(kWindCentre, kWindInner, kWindOuter);
    mWinder.level = 1.0f;
    mWinder.shown = 1;
    mWinder.SetValue(0.0f);
    // Winding counts downwards from 0: the maximum stops the value from rising above its start,
    // and there is no real lower limit, as two full turns have to fit.
    mWinder.SetMinimum(-FLT_MAX);
    mWinder.SetMaximum(0.0f);
    mWinder.SetMode(cStrokeVariable_OneWay::kBackward);
    // The region holds a pointer to the winder, so it is emptied before the winder is added; a
    // repeated start would otherwise register it twice.
    mWindingRegion.ClearVariables();
    mWindingRegion.AddVariable(&mWinder);
    mPair.factorA = 1.0f;
    mPair.factorB = mWinder.alphaHidden + (mWinder.alphaShown - mWinder.alphaHidden) * mWinder.level;
    StartWindSound();
}

bool cRifleConstructionApp::StepWinding(bool second) {
    mWindingRegion.Update();
    mWinder.Fade();
    mPair.factorB = 0.5f + 0.5f * mWinder.level;
    const float value = mWinder.GetValue();
    // The value falls by 2 pi per turn. In the first turn, minus pi gives 0.5; in the second,
    // which starts at minus 2 pi, minus 3 pi gives 0.5 again. Both are done at 1.
    const float turns = second ? (-kTwoPi - value) / kTwoPi : value / -kTwoPi;
    if (mWindSound >= 0 && mWindSound != kNoSound) {
        // The loop keeps playing silently when the handle rests, so it need not be restarted with
        // every movement. Any change in the turns since the last frame makes it audible.
        AudioEngine().SetVoiceVolume(mWindSound, turns != mLastTurns ? kWindVolume : 0);
    }
    mLastTurns = turns;
    bool done = false;
    if (second) {
        SetPartAlpha(kWindPartB, 1.0f);
        done = turns >= 1.0f;
    } else {
        // The part appears in step with the first turn: a quarter turn shows it at 0.25. The clamp
        // keeps the alpha valid when the winding overshoots.
        SetPartAlpha(kWindPartA, std::clamp(turns, 0.0f, 1.0f));
        done = turns >= 1.0f;
        if (done) SetPartAlpha(kWindPartA, 1.0f);
    }
    mPair.Step();
    return done;
}

void cRifleConstructionApp::StartWindSound() {
    // Started silent, and only if no voice is held, so that a second call cannot leave a loop
    // running with its handle lost.
    if (mWindSound == kNoSound) mWindSound = PlaySoundEffectScaled(kWindSound, 0, kSoundPriority, cAudioBaseOAL::kLoop, 0, 0);
}

void cRifleConstructionApp::StopWindSound() {
    // Can be called with no sound playing: the end of the winding and DeInit both call it, usually
    // one after the other.
    if (mWindSound != kNoSound) StopSoundEffect(mWindSound);
    mWindSound = kNoSound;
}

// --- drawing and the end ---

void cRifleConstructionApp::DrawPost(int32_t /*layer*/) {
    // The mask follows the state, not the layer passed in; the PDA's draw-post mask, set by the
    // states, decides when this is called. In states outside these ranges nothing is written.
    if (mState >= kWindStart && mState <= kWindSecond) {
        WriteDepthMask(kWindMask);
        // From here on, fragments at exactly the stored depth are rejected and the rest pass. Only
        // the winding step sets this comparison.
        GetGlInterface().SetDepthFunc(GL_NOTEQUAL);
    } else if (mState >= kWaitScrewed && mState <= 21) {
        WriteDepthMask(kScopeMask);
    } else if (mState >= kMagazineIn && mState <= 25) {
        WriteDepthMask(kBoltMask);
    }
}

void cRifleConstructionApp::Finish() {
    mFinished = 1;
    const cPlayer* player = PlayerTable().Current();
    // The callback is fired only while the player is still in the mini-game task, but the game
    // counts as finished either way.
    if (player != nullptr && player->IsInMiniGameTask()) {
        if (cGenericPlayerMiniGameTask* task = Task()) task->FireCallback();
    }
}

void cRifleConstructionApp::RequestClose() {
    // Init swapped the camera for the mini-game's, so a following one is put back before the base
    // closes the app. Without a player only the closing is done.
    if (cPlayer* player = PlayerTable().Current()) {
        auto* camera = new cFollowPedCam(player, kFollowPedDistance);
        if (camera != nullptr) player->CamManager().SetCamera(player, camera, 1, true);
    }
    cPdaApp::RequestClose();
}

void cRifleConstructionApp::DeInit() {
    // The base's clears both app-draw masks; the windows go with it.
    cMiniGameApp::DeInit();
    // A game closed while a step picture was on its way still holds it.
    ReleaseResourceId(mPreloadRef);
    // A looping sound would outlive the screen.
    StopWindSound();
    mSprites.Release();
    mArrows.Release();
    // Undoes the layer order that the picture cross-fades kept changing, which belongs to the
    // shared background manager and not to this screen.
    Gfx2d::BgManager().ResetOrderTable();
    // The windows are gone by now, so every id and pointer to them is cleared; a leftover id would
    // make a later StartAssembly remove a child that is not its own.
    mPictureA = 0;
    mPictureB = 0;
    mPartIds.fill(0);
    mPromptId = 0;
    mArrowIds.fill(0);
    mPair.first = nullptr;
    mPair.second = nullptr;
    mLineGesture.SetWindow(nullptr);
    mBoltGesture.SetWindow(nullptr);
}

}  // namespace Gui
