/*
 * Runs an engine-wrecking mini-game by touch or pad: three tools from a sliding tray each do one
 * job, then a fourth is put in place to finish. Update reads one tap and one pad press and passes
 * them to the step for mState. Aiming and striking, clamping and cutting each lead back to
 * choosing with an mDone entry set; placing leads to a countdown that fires the task's callback.
 * Init must load the sprite sets before the windows are made, since these are built from their
 * frames. Windows are found again by id at each use, so a missing one is simply skipped.
 */
#include "gui/minigames/EngineSabotageApp.h"

#include <algorithm>
#include <cstdlib>

#include "engine/audio/SoundEffects.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/Game.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Player.h"
#include "engine/renderer/PlayerCamManager.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/GameControllerState.h"
#include "gui/controls/Pads.h"
#include "gui/controls/TouchState.h"
#include "gui/minigames/touch/GlowSprites.h"
#include "gui/pda/Pda.h"
#include "gui/pda/TaskBar.h"
#include "gui/window/InteractiveSpriteWindow.h"
#include "platform/base/EnginePlatform.h"
#include "script/runtime/HelpText.h"

namespace Gui {

namespace {

constexpr int32_t kLayoutWidth = 1024;
constexpr int32_t kLayoutHeight = 768;
constexpr int32_t kContainerW = 480;
constexpr int32_t kContainerH = 320;
constexpr uint8_t kContainerCapacity = 64;
constexpr uint32_t kBottomScreen = 1;
constexpr uint32_t kPictureSlot = 5;
constexpr int32_t kWindowDrawType = 1;
constexpr int32_t kSparkDrawType = 3;
constexpr int32_t kSparkFrame = 4;
constexpr int32_t kFourthToolLayer = 3;
constexpr int32_t kScreenFit = cPdaApp::kMarginZoom;
constexpr float kWideMargin = 200.0f;

constexpr int32_t kPickSound = 350;
constexpr int32_t kTraySound = 860;
constexpr int32_t kStrikeSound = 528;
constexpr int32_t kClampSound = 747;
constexpr int32_t kCutSound = 778;
constexpr int32_t kFinishSound = 495;
constexpr int32_t kSoundVolume = 127;
constexpr int32_t kSoundPriority = 3;
constexpr int32_t kSoundLoop = 2;

constexpr uint16_t kHelpChoose = 400;
constexpr uint16_t kHelpTool0 = 401;
constexpr uint16_t kHelpTool1 = 402;
constexpr uint16_t kHelpTool2 = 403;
constexpr uint16_t kHelpFourthTool = 404;
constexpr int32_t kHelpFrames = 999999999;

constexpr int32_t kCameraDistance = -40960;
// Tested against justPressed, so holding the button down does not repeat the action.
constexpr uint16_t kPadButton0 = 1u << 0;
// The stick's push, 0.88 in 4.12.
constexpr int32_t kStickPush = 3604;

// The second tool's and the third tool's tap boxes, edges in.
constexpr int32_t kClampLeft = -24;
// The clamp box and the cut box below are both squares of 318 units: -24 to 294 and 185 to 503
// here, centred on (135, 344). The negative edges only carry the box past the border of the
// layout.
constexpr int32_t kClampRight = 294;
constexpr int32_t kClampTop = 185;
constexpr int32_t kClampBottom = 503;
constexpr int32_t kCutLeft = 456;
constexpr int32_t kCutRight = 774;
constexpr int32_t kCutTop = -7;
constexpr int32_t kCutBottom = 311;
// The fourth tool's tap box once the three are done, edges in.
constexpr int32_t kFourthLeft = 371;
constexpr int32_t kFourthRight = 639;
constexpr int32_t kFourthTop = 377;
constexpr int32_t kFourthBottom = 511;
constexpr int32_t kDragMargin = 30;
constexpr int32_t kDragTolerance = 10;

// Width of the random range for each velocity axis; half is subtracted, so values lie around zero.
// At the extreme, 1228800 * 17 >> 9 is 40800, or just under 10 layout units a frame in 4.12.
constexpr int32_t kSparkSpread = 2457600;
constexpr int32_t kSparkGravity = 1360;
constexpr int32_t kSparkFrames = 3;
// Compared with elapsed frames times 4096. Frame 10 gives 40960 and still slides; frame 11 gives
// 45056 and ends the slide.
constexpr int32_t kTrayEnd = 40970;
constexpr int32_t kFlickerFrames = 6;
constexpr int32_t kFlickerX = 465;
constexpr int32_t kFlickerY = 440;
constexpr int32_t kFlickerA = 15;
constexpr int32_t kFlickerB = 16;
constexpr int32_t kTool1LaterFrame = 3;
// The outlines are in the list with their tools so that both get the same offset and stay lined
// up. The fourth tool is not part of the tray and never slides with it.
constexpr std::array<int32_t, 6> kTrayWindows{
    cEngineSabotageApp::kTool0,        cEngineSabotageApp::kTool1,        cEngineSabotageApp::kTool2,
    cEngineSabotageApp::kTool0Outline, cEngineSabotageApp::kTool1Outline, cEngineSabotageApp::kTool2Outline,
};

// Texture-coordinate insets of some pictures: left, top, right, bottom.
struct sEdges {
    cEngineSabotageApp::eWindow window;
    std::array<int32_t, 4> edges;
};
// Applied once, after all windows exist. A row whose window could not be made is skipped.
constexpr std::array<sEdges, 7> kEdgeOffsets{{
    {cEngineSabotageApp::kPart0Damage, {4, 4, -4, 0}},
    {cEngineSabotageApp::kPart1Damage, {2, 0, 0, 0}},
    {cEngineSabotageApp::kTool2Effect, {2, 0, 0, 0}},
    {cEngineSabotageApp::kFlicker, {2, 0, 0, 0}},
    {cEngineSabotageApp::kPart2Damage, {0, 2, 0, 0}},
    {cEngineSabotageApp::kTool1Effect, {1, 1, 0, 0}},
    {cEngineSabotageApp::kTool1Hint, {2, 2, 0, 0}},
}};

void PlaySound(int32_t sound) { PlaySoundEffectScaled(sound, kSoundVolume, kSoundPriority, kSoundLoop, 0, 0); }

// The frame count is so large that the text does not time out in practice; DeInit clears what is
// still showing.
void ShowHelp(uint16_t text) { ShowHelpTextWithCallback(text, kHelpFrames, true, true, 3, 2); }

// This table and the next are indexed by mCurrentPart, so their order must follow the part numbers
// used in kPartCentres and mHitsNeeded.
constexpr cEngineSabotageApp::eWindow kPartOutlines[cEngineSabotageApp::kPartCount]{
    cEngineSabotageApp::kPart0Outline, cEngineSabotageApp::kPart1Outline, cEngineSabotageApp::kPart2Outline};
constexpr cEngineSabotageApp::eWindow kPartDamage[cEngineSabotageApp::kPartCount]{
    cEngineSabotageApp::kPart0Damage, cEngineSabotageApp::kPart1Damage, cEngineSabotageApp::kPart2Damage};

}  // namespace

cEngineSabotageApp::cEngineSabotageApp() : cMiniGameApp(kAppId, kChildCapacity) {
    SetProjectionFlags(kScreenFit);
    if (IsAspectOver180()) SetProjectionValue(kWideMargin);
}

// Covers an app destroyed without DeInit. After DeInit the sprite pointers are already null and
// this does nothing.
cEngineSabotageApp::~cEngineSabotageApp() { DestroySparks(); }

// The drag callbacks are static and get no app pointer, so they find the app here. The result is
// null when there is no current app or it is of another type, and each callback checks for that.
cEngineSabotageApp* cEngineSabotageApp::Current() {
    return dynamic_cast<cEngineSabotageApp*>(Pda().GetCurrentApp());
}

cSpriteFrames& cEngineSabotageApp::Set(eSet set) { return mSets[static_cast<size_t>(set)]; }

// Gives null for a number outside the set, which includes every number while the set is empty. The
// pointer leads into the set's own frames, so it must not be used after the set is released.
const sSpriteFrame* cEngineSabotageApp::Frame(eSet set, int32_t frame) const {
    const cSpriteFrames& frames = mSets[static_cast<size_t>(set)];
    return frame >= 0 && frame < frames.Count() ? &frames.Frames()[static_cast<size_t>(frame)] : nullptr;
}

// Id 0 means the window was never made. The kWindows row decides whether the id belongs to the
// container or to the app itself, because an id only has meaning within its parent.
cWnd* cEngineSabotageApp::Window(eWindow window) const {
    const uint8_t id = mWindowIds[window];
    if (id == 0) return nullptr;
    const cContainerWnd* parent = kWindows[window].inContainer ? mContainer : this;
    return parent != nullptr ? parent->GetChildById(id) : nullptr;
}

cInteractiveSpriteWindow* cEngineSabotageApp::FourthTool() const {
    return mFourthToolId != 0 ? GetInteractiveSpriteWindowById(mFourthToolId) : nullptr;
}

void cEngineSabotageApp::Show(eWindow window, bool shown) {
    if (cWnd* w = Window(window)) w->SetVisible(shown);
}

// The result is that of the base class alone: a sprite set or container that could not be made
// leaves windows out but does not make Init fail.
bool cEngineSabotageApp::Init() {
    mState = kChoosing;
    mCurrentPart = 0;
    mDone = {};
    mTrayMode = kTrayIn;
    mOutlineReturn = kOutlineReturnFrames;
    mPadPresses = 0;
    mPlaced = 0;
    const bool made = cMiniGameApp::Init();
    cPlayer* player = PlayerTable().Current();
    if (player != nullptr) player->CamManager().SetLetterbox(0, -1);
    // DeInit sets this back to true; the two calls must stay paired because the touch state is
    // shared beyond this app.
    TouchState().SetRequireMovement(false);
    LoadSpriteFrames(Set(kEngineSet), kEngineSetName, 0);
    LoadSpriteFrames(Set(kOutlinesSet), kOutlinesSetName, 0);
    LoadSpriteFrames(Set(kToolsSet), kToolsSetName, 0);

    const uint8_t id = GetFreeChildId();
    // The container is made before CreateWindows because the rows marked inContainer need it as
    // their parent. Without it those rows are skipped.
    auto* container = id != 0 ? new cContainerWnd(id, this, 0, 0, kContainerW, kContainerH, kContainerCapacity, false)
                              : nullptr;
    if (container != nullptr) {
        container->Init();
        if (AddOwnedChild(container) != 0) {
            mContainer = container;
        } else {
            // A result of 0 means the container was not taken as a child, so it is still owned
            // here and has to be deleted.
            delete container;
        }
    }
    CreateWindows();
    if (mContainer != nullptr) {
        mContainer->AddBgWindow(0, 0, kContainerW, kContainerH, kEnginePicture, kBottomScreen, kPictureSlot);
    }
    ShowHelp(kHelpChoose);
    // The opening slide is timed from here, after the loading, so that time spent on loading does
    // not eat into the movement.
    mTraySlideStart = static_cast<int32_t>(FrameCounter());

    UseMiniGameCamera(kCameraDistance);
    PutTaskBarAway();
    return made;
}

// Row i of kWindows belongs to eWindow value i, and the id is stored at the same index. Reordering
// the table or the enum alone would make every later lookup hit the wrong window.
void cEngineSabotageApp::CreateWindows() {
    for (size_t i = 0; i < kWindows.size(); ++i) {
        const sWindowRow& row = kWindows[i];
        cContainerWnd* parent = row.inContainer ? mContainer : this;
        const sSpriteFrame* frame = Frame(row.set, row.frame);
        if (parent == nullptr || frame == nullptr) continue;
        mWindowIds[i] = parent->AddSpriteWindow(frame, row.x, row.y, kWindowDrawType, kLayoutWidth, kLayoutHeight, 0);
        cWnd* window = Window(static_cast<eWindow>(i));
        if (window == nullptr) continue;
        cSprite* sprite = WindowSprite(window);
        // A negative layer in the table keeps the layer the window was created with.
        if (sprite != nullptr && row.layer >= 0) sprite->SetLayer(row.layer, true);
        if (sprite != nullptr && row.pulsing) {
            sprite->pulsing = 1;
            sprite->phase = 1.0f;
        }
        window->SetVisible(row.shown);
    }
    for (const sEdges& row : kEdgeOffsets) {
        if (cSprite* sprite = WindowSprite(Window(row.window))) {
            sprite->SetEdgeOffsets(row.edges[0], row.edges[1], row.edges[2], row.edges[3]);
        }
    }
    // The fourth tool can be dragged, so it is an interactive window of the app with its own id,
    // outside kWindows. It starts hidden, and StepChoosing shows it when the other three are done.
    if (const sSpriteFrame* frame = Frame(kToolsSet, kFourthToolFrame)) {
        mFourthToolId = AddInteractiveSpriteWindow(kFourthToolX, kFourthToolY, kFourthToolW, kFourthToolH, frame, 0,
                                                   kWindowDrawType);
        if (cInteractiveSpriteWindow* tool = FourthTool()) tool->SetVisible(false);
    }
    cSpriteManager& sprites = SpriteManager();
    if (const sSpriteFrame* frame = Frame(kEngineSet, kSparkFrame)) {
        // One set of sparks is made up front and reused for each hit. They are plain sprites and
        // not child windows, so DestroySparks has to remove them.
        for (sEngineSpark& spark : mSparks) {
            spark = {};
            spark.sprite = sprites.CreateSprite(frame, nullptr, nullptr, nullptr, 0, 0, kSparkDrawType, 0, nullptr,
                                                nullptr);
            if (spark.sprite != nullptr) spark.sprite->SetVisible(false);
        }
    }
    // A working copy: StrikePart sets an entry to zero to mark that part as finished, so the full
    // counts must be put back for a new game.
    mHitsNeeded = kHitsNeeded;
}

void cEngineSabotageApp::DestroySparks() {
    for (sEngineSpark& spark : mSparks) {
        if (spark.sprite != nullptr) SpriteManager().DestroySprite(spark.sprite, false);
        // Clearing the entry also nulls the sprite pointer, which lets this run twice, from DeInit
        // and from the destructor.
        spark = {};
    }
    mSparksLive = 0;
}

void cEngineSabotageApp::DeInit() {
    ClearAllHelp();
    if (cPlayer* player = PlayerTable().Current()) player->CamManager().SetLetterbox(1, -1);
    LeaveFrame();
    cMiniGameApp::DeInit();
    TouchState().SetRequireMovement(true);
    // The sparks show frames of the engine set: they go before it.
    DestroySparks();
    for (cSpriteFrames& set : mSets) set.Release();
    // The pointer and ids are only references to child windows. With them cleared, Window and
    // FourthTool return null instead of reaching for old windows.
    mContainer = nullptr;
    mWindowIds.fill(0);
    mFourthToolId = 0;
}

// Without a new touch the coordinates are zeros with no meaning, so callers must test down before
// they use them.
cEngineSabotageApp::sTap cEngineSabotageApp::ReadTap() const {
    // Every touch acts once, in the frame it goes down.
    const sTouchSlot* touch = TouchState().GetLatestTouch();
    if (touch == nullptr || touch->isDown == 0 || touch->wasDown != 0) return {false, 0, 0};
    return {true, touch->latestX, touch->latestY};
}

bool cEngineSabotageApp::PadPressed() const {
    const cPlayer* player = PlayerTable().Current();
    const cMainPad* pad = player != nullptr ? cMainPad::Get(player->PadIndex()) : nullptr;
    return pad != nullptr && (pad->State().justPressed & kPadButton0) != 0;
}

// Does nothing unless the current player is in the mini-game task and that task exists, so both
// ways of finishing can call it freely.
void cEngineSabotageApp::FireTaskCallback() {
    const cPlayer* player = PlayerTable().Current();
    if (player == nullptr || !player->IsInMiniGameTask()) return;
    if (cGenericPlayerMiniGameTask* task = Task()) task->FireCallback();
}

// The tap and the press are read once and only one step runs per update, so the tap that picks a
// tool cannot also strike with it. The countdown runs before the step, so one started by Finish
// first drops in the next update. The tray moves after the step, so a slide started in this frame
// is already placed at its start.
void cEngineSabotageApp::Update() {
    if (mFinishCountdown != 0 && --mFinishCountdown == 0) FireTaskCallback();
    // StepClamping starts this count after each hit. If the player then waits too long the hint
    // appears; on leaving for another state, such as choosing after the last hit, the count is
    // dropped and no late hint shows.
    if (mHintCountdown != 0) {
        if (mState == kStriking || mState == kClamping) {
            if (--mHintCountdown == 0 && mState == kClamping) Show(kTool1Hint, true);
        } else {
            mHintCountdown = 0;
        }
    }
    const GameControllerState& controller = GetGameControllerState();
    // The latch opens only when both axes are back below the push, so one push of the stick moves
    // the aim by one part however long it is held.
    if (std::abs(controller.leftStickX) < kStickPush && std::abs(controller.leftStickY) < kStickPush) {
        mStickLatch = 0;
    }

    const sTap tap = ReadTap();
    const bool pad = PadPressed();
    switch (mState) {
        case kChoosing: StepChoosing(tap, pad); break;
        case kAiming: StepAiming(tap, pad); break;
        case kStriking: StepStriking(tap, pad); break;
        case kClamping: StepClamping(tap, pad); break;
        case kCutting: StepCutting(tap, pad); break;
        case kPlacing: StepPlacing(pad); break;
        default: break;
    }
    StepSparks();
    StepTray();
    StepFlicker();
}

void cEngineSabotageApp::SlideTray(int32_t mode) {
    mTrayMode = mode;
    mTraySlideStart = static_cast<int32_t>(FrameCounter());
    PlaySound(kTraySound);
}

void cEngineSabotageApp::ArmFourthTool() {
    cInteractiveSpriteWindow* tool = FourthTool();
    if (tool == nullptr) return;
    tool->SetupSlideToTarget(kDragMargin, kDragMargin, kDragTolerance, kDragTolerance, kFourthToolTargetX,
                             kFourthToolTargetY, &OnFourthToolPlaced, false, false, kFourthToolLayer);
    tool->SetCallback(cInteractiveSpriteWindow::kDragGrabbed, &OnFourthToolGrabbed);
}

void cEngineSabotageApp::StepChoosing(const sTap& tap, bool pad) {
    constexpr std::array<eWindow, 3> kTools{kTool0, kTool1, kTool2};
    constexpr std::array<eWindow, 3> kToolOutlines{kTool0Outline, kTool1Outline, kTool2Outline};
    for (size_t i = 0; i < kTools.size(); ++i) {
        if (mDone[i] == 0) continue;
        // A finished tool is made transparent, not hidden, so its box can still be hit. The mDone
        // test at the end of this method is what turns such a tap away.
        if (cWnd* tool = Window(kTools[i])) tool->SetAlpha(0.0f);
        Show(kToolOutlines[i], false);
    }
    const bool threeDone = mDone[0] != 0 && mDone[1] != 0 && mDone[2] != 0;
    if (cInteractiveSpriteWindow* fourth = FourthTool()) {
        fourth->SetAlpha(1.0f);
        fourth->SetVisible(threeDone);
    }
    Show(kFourthToolOutline, threeDone);

    mPickedTool = kNoTool;
    if (tap.down) {
        for (size_t i = 0; i < kTools.size(); ++i) {
            const cSprite* sprite = WindowSprite(Window(kTools[i]));
            if (sprite == nullptr) continue;
            // The offset is the one StepTray sets, so the tap boxes travel with the tray while it
            // slides.
            const int32_t sx = sprite->x + sprite->offsetX;
            const int32_t sy = sprite->y + sprite->offsetY;
            if (sx < tap.x && tap.x < sx + kToolBoxes[i].w && sy < tap.y && tap.y < sy + kToolBoxes[i].h) {
                mPickedTool = static_cast<uint8_t>(i);
            }
        }
        if (threeDone && kFourthLeft <= tap.x && tap.x <= kFourthRight && kFourthTop <= tap.y &&
            tap.y <= kFourthBottom) {
            mPickedTool = 3;
            ArmFourthTool();
        }
    }
    if (pad) {
        // The pad takes the tools in order, one per press. A press that meets a tool already done
        // by touch picks nothing but still moves the count on, so by the fourth press the first
        // three are done. A press in the same frame as a tap overrides the tap's choice.
        mPickedTool = mPadPresses;
        if (mPadPresses < kNoTool) ++mPadPresses;
        // The count is already raised here, so the fourth tool is armed by the press that chooses
        // the third tool.
        if (mPadPresses == 3) ArmFourthTool();
    }
    if (mPickedTool >= kToolCount || mDone[mPickedTool] != 0) return;
    PickTool(mPickedTool);
}

void cEngineSabotageApp::PickTool(uint8_t tool) {
    switch (tool) {
        case 0:
            PlaySound(kPickSound);
            mCurrentPart = 0;
            mState = kAiming;
            Show(kPart0Outline, true);
            ShowHelp(kHelpTool0);
            SlideTray(kTrayOut);
            break;
        case 1:
            PlaySound(kPickSound);
            mState = kClamping;
            ShowHelp(kHelpTool1);
            Show(kTool1Target, true);
            SlideTray(kTrayOut);
            break;
        case 2:
            PlaySound(kPickSound);
            mState = kCutting;
            Show(kTool2Target, true);
            ShowHelp(kHelpTool2);
            SlideTray(kTrayOut);
            break;
        // Reached with tool 3, since the caller has turned away kNoTool and finished tools. The
        // tray stays where it is, and the three tools are hidden in place.
        default:
            PlaySound(kFinishSound);
            mState = kPlacing;
            Show(kPart2Outline, true);
            ShowHelp(kHelpFourthTool);
            Show(kTool0, false);
            Show(kTool1, false);
            Show(kTool2, false);
            break;
    }
}

// The edges are left out here, unlike in the clamp and cut boxes. A frame without a new touch
// gives false.
bool cEngineSabotageApp::InPartBox(const sTap& tap) const {
    const sCentre& centre = kPartCentres[mCurrentPart];
    return tap.down && centre.x - kPartHalfBox < tap.x && tap.x < centre.x + kPartHalfBox &&
           centre.y - kPartHalfBox < tap.y && tap.y < centre.y + kPartHalfBox;
}

void cEngineSabotageApp::StepAiming(const sTap& tap, bool pad) {
    const GameControllerState& controller = GetGameControllerState();
    uint32_t next = mCurrentPart;
    if (mStickLatch == 0) {
        const int32_t x = controller.leftStickX;
        const int32_t y = controller.leftStickY;
        // Parts with no hits left are passed over. Right leads only from part 1 to part 2, and
        // left leads to part 1. The vertical axis counts only if the horizontal one moved nothing:
        // up to part 2 for a positive push, part 0 for a negative one.
        if (x >= kStickPush && mCurrentPart == 1 && mHitsNeeded[2] != 0) {
            next = 2;
        } else if (x <= -kStickPush && mHitsNeeded[1] != 0) {
            next = 1;
        }
        if (next == mCurrentPart) {
            if (y >= kStickPush && mHitsNeeded[2] != 0) {
                next = 2;
            } else if (y <= -kStickPush && mHitsNeeded[0] != 0) {
                next = 0;
            }
        }
    }
    if (next != mCurrentPart) {
        mStickLatch = 1;
        Show(kPartOutlines[mCurrentPart], false);
        mCurrentPart = next;
    }
    Show(kPartOutlines[mCurrentPart], true);
    if (!InPartBox(tap) && !pad) return;
    Show(kPartOutlines[mCurrentPart], false);
    mState = kStriking;
    // The tap that settles the aim is also the first hit. From then on the part cannot be changed
    // until it is finished.
    StrikePart(tap);
}

void cEngineSabotageApp::StepStriking(const sTap& tap, bool pad) {
    // The outline vanishes with each hit and comes back after kOutlineReturnFrames without one.
    // Doing this before the hit test lets a hit in the same frame hide it again.
    if (mOutlineReturn != 0 && --mOutlineReturn == 0) Show(kPartOutlines[mCurrentPart], true);
    if (InPartBox(tap) || pad) StrikePart(tap);
}

// Moves the picture on to the next frame of the engine set, found from the number of the one it
// shows now. Past the last frame nothing changes.
void cEngineSabotageApp::AdvanceDamage(eWindow window) {
    cSprite* sprite = WindowSprite(Window(window));
    if (sprite == nullptr || sprite->frame == nullptr) return;
    // The frame record's first byte holds its own number in the set.
    if (const sSpriteFrame* next = Frame(kEngineSet, (sprite->frame->unused & 0xFF) + 1)) sprite->SetFrame(next);
}

void cEngineSabotageApp::StrikePart(const sTap& tap) {
    Show(kPartOutlines[mCurrentPart], false);
    mOutlineReturn = kOutlineReturnFrames;
    ++mHitCount;
    PlaySound(kStrikeSound + static_cast<int32_t>(mCurrentPart));

    mSparksLive = 1;
    const cTouchState& touch = TouchState();
    const sTouchSlot* newest = touch.GetLatestTouch();
    // A pad press has no position of its own, so the sparks then start from the latest touch, or
    // from the stored touch position if there is none.
    const int32_t x = tap.down ? tap.x : newest != nullptr ? newest->latestX : touch.X();
    const int32_t y = tap.down ? tap.y : newest != nullptr ? newest->latestY : touch.Y();
    for (sEngineSpark& spark : mSparks) LaunchSpark(spark, x, y);

    // When each part's damage picture shows, and when it worsens.
    struct sDamageSteps {
        uint8_t show;
        uint8_t advance;
    };
    // Indexed by part. Part 0 shows its damage on hit 2 and worsens it on hit 4; part 1 does so on
    // hits 1 and 2, part 2 on hits 1 and 3. The tests are for equality, so each change happens
    // once per part.
    constexpr std::array<sDamageSteps, kPartCount> kDamageSteps{{{2, 4}, {1, 2}, {1, 3}}};
    const sDamageSteps& steps = kDamageSteps[mCurrentPart];
    const eWindow damage = kPartDamage[mCurrentPart];
    if (mHitCount == steps.show) Show(damage, true);
    if (mHitCount == steps.advance) AdvanceDamage(damage);

    if (mHitCount < mHitsNeeded[mCurrentPart]) return;
    mHitsNeeded[mCurrentPart] = 0;
    // StepClamping counts with the same variable, so it has to be zero again before another tool
    // is used.
    mHitCount = 0;
    // Looks for the next unfinished part, going round from the current one: after part 1 it tries
    // 2, then 0. Only when none is left does the first tool count as done.
    for (uint32_t i = 1; i < kPartCount; ++i) {
        const uint32_t part = (mCurrentPart + i) % kPartCount;
        if (mHitsNeeded[part] == 0) continue;
        mCurrentPart = part;
        Show(kPartOutlines[part], true);
        mState = kAiming;
        return;
    }
    mDone[0] = 1;
    mTrayMode = kTrayIn;
    mTraySlideStart = static_cast<int32_t>(FrameCounter());
    mState = kChoosing;
    PlaySound(kTraySound);
    ShowHelp(kHelpChoose);
}

void cEngineSabotageApp::LaunchSpark(sEngineSpark& spark, int32_t x, int32_t y) {
    if (spark.sprite == nullptr) return;
    spark.sprite->SetPosition(x, y);
    spark.sprite->SetVisible(true);
    spark.sprite->SetFrame(Frame(kEngineSet, kSparkFrame));
    spark.vx = static_cast<int32_t>(Random64B(kSparkSpread)) - kSparkSpread / 2;
    spark.vy = static_cast<int32_t>(Random64B(kSparkSpread)) - kSparkSpread / 2;
    // The angle follows the launch direction. The cast wraps a negative difference, so -1 becomes
    // 65535.
    spark.sprite->SetRotation(static_cast<uint16_t>(8192 - FixedAtan2(-spark.vx, spark.vy)));
    spark.launchFrame = static_cast<int32_t>(FrameCounter());
}

void cEngineSabotageApp::StepSparks() {
    if (mSparksLive == 0) return;
    const auto now = static_cast<int32_t>(FrameCounter());
    for (sEngineSpark& spark : mSparks) {
        cSprite* sprite = spark.sprite;
        if (sprite == nullptr || sprite->visible == 0) continue;
        // Position is worked out in 4.12 but kept in whole units, and the shift rounds down. A
        // velocity of 614400 gives 20400, a move of 4 units a frame, while -614400 gives a move of
        // -5.
        const int32_t x = ((sprite->x << 12) + ((spark.vx * 17) >> 9)) >> 12;
        const int32_t y = ((sprite->y << 12) + ((spark.vy * 17) >> 9)) >> 12;
        sprite->SetPosition(x, y);
        spark.vy += kSparkGravity;
        if (now - spark.launchFrame >= kSparkFrames) {
            sprite->SetVisible(false);
            // All sparks of a hit share one launch frame and so run out in the same pass; the loop
            // still hides the rest after the flag is cleared.
            mSparksLive = 0;
        }
    }
}

// Takes two hits. The first puts the tool in place and shows the effect; the second changes the
// effect's frame and finishes the job.
void cEngineSabotageApp::StepClamping(const sTap& tap, bool pad) {
    const bool inBox = tap.down && kClampLeft <= tap.x && tap.x <= kClampRight && kClampTop <= tap.y &&
                       tap.y <= kClampBottom;
    if (!inBox && !pad) return;
    mStickLatch = 1;
    Show(kTool1Hint, false);
    mHintCountdown = kHintFrames;
    ++mHitCount;
    if (cWnd* inPlace = Window(kTool1InPlace); inPlace != nullptr && !inPlace->IsVisible()) inPlace->SetVisible(true);
    if (mHitCount == 1) {
        Show(kTool1Effect, true);
    } else if (cSprite* effect = WindowSprite(Window(kTool1Effect))) {
        effect->SetFrame(Frame(kEngineSet, kTool1LaterFrame));
    }
    PlaySound(kClampSound);
    if (mHitCount < 2) return;
    mDone[1] = 1;
    Show(kTool1Target, false);
    mTrayMode = kTrayIn;
    mTraySlideStart = static_cast<int32_t>(FrameCounter());
    mState = kChoosing;
    mHitCount = 0;
    PlaySound(kTraySound);
    ShowHelp(kHelpChoose);
    Show(kTool1Hint, false);
}

// A single hit is enough here, so no count is kept and the tray returns at once.
void cEngineSabotageApp::StepCutting(const sTap& tap, bool pad) {
    const bool inBox =
        tap.down && kCutLeft <= tap.x && tap.x <= kCutRight && kCutTop <= tap.y && tap.y <= kCutBottom;
    if (!inBox && !pad) return;
    PlaySound(kCutSound);
    Show(kTool2Effect, true);
    mTrayMode = kTrayIn;
    mTraySlideStart = static_cast<int32_t>(FrameCounter());
    Show(kTool2Target, false);
    mState = kChoosing;
    mDone[2] = 1;
    PlaySound(kTraySound);
    ShowHelp(kHelpChoose);
}

// A drop by touch arrives through mPlaced and waits for the countdown to fire the callback. A pad
// press puts the tool away, finishes and fires it at once.
void cEngineSabotageApp::StepPlacing(bool pad) {
    if (mPlaced != 0) {
        Finish();
        return;
    }
    if (!pad) return;
    if (cInteractiveSpriteWindow* tool = FourthTool()) {
        tool->MakeInert();
        tool->SetVisible(false);
    }
    Show(kFourthToolOutline, false);
    Finish();
    // The one-shot task makes the later firing a no-op.
    FireTaskCallback();
}

void cEngineSabotageApp::OnFourthToolGrabbed(uint32_t* /*code*/) {
    if (cEngineSabotageApp* app = Current()) app->Show(kFourthToolOutline, false);
}

void cEngineSabotageApp::OnFourthToolPlaced(uint32_t* /*code*/) {
    cEngineSabotageApp* app = Current();
    // A drop reported after Finish has changed the state is ignored, so the ending cannot start
    // twice.
    if (app == nullptr || app->mState != kPlacing) return;
    if (cInteractiveSpriteWindow* tool = app->FourthTool()) tool->SetVisible(false);
    app->Show(kFourthToolOutline, false);
    // The drop comes with the touches, before the frame's update: the
    // finish waits for it, so that its countdown starts with the next frame
    // as it does after a pad press.
    app->mPlaced = 1;
}

void cEngineSabotageApp::Finish() {
    Show(kClosingPicture, true);
    Show(kFlicker, true);
    if (cWnd* flicker = Window(kFlicker)) flicker->SetPosition(kFlickerX, kFlickerY);
    mState = kFinished;
    Show(kPart2Outline, false);
    PlaySound(kFinishSound);
    mFinishCountdown = kFinishFrames;
}

void cEngineSabotageApp::StepTray() {
    if (mTrayMode == kTrayStill) return;
    // The slide depends on the frame counter and not on the number of updates, so skipped frames
    // shorten the movement but not its timing.
    const int32_t t = (static_cast<int32_t>(FrameCounter()) - mTraySlideStart) * 4096;
    int32_t offset = 0;
    if (t < kTrayEnd) {
        const int32_t p = t / kTraySlideFrames;
        // Sliding in takes the offset from 0 to -kTrayDistance, and sliding out takes it back to
        // 0, the place given in kWindows.
        offset = mTrayMode == kTrayIn ? -((p * kTrayDistance) >> 12) : -(((4096 - p) * kTrayDistance) >> 12);
    } else {
        // The end offset is set outright, so rounding in the steps above cannot leave the tray
        // short.
        offset = mTrayMode == kTrayIn ? -kTrayDistance : 0;
        mTrayMode = kTrayStill;
    }
    for (const int32_t window : kTrayWindows) {
        if (cSprite* sprite = WindowSprite(Window(static_cast<eWindow>(window)))) sprite->SetOffset(offset, 0);
    }
}

void cEngineSabotageApp::StepFlicker() {
    if (mState != kPlacing && mState != kFinished) return;
    const uint32_t now = FrameCounter();
    // The subtraction is unsigned, so it still gives the right distance when the frame counter
    // wraps round.
    if (now - mFlickerFrame < kFlickerFrames) return;
    cSprite* sprite = WindowSprite(Window(kFlicker));
    const sSpriteFrame* a = Frame(kEngineSet, kFlickerA);
    // Any frame other than the first of the pair is replaced by the first, so the swap settles
    // into the pair whatever the window showed before.
    if (sprite != nullptr) sprite->SetFrame(sprite->frame == a ? Frame(kEngineSet, kFlickerB) : a);
    mFlickerFrame = now;
}

// By pass: the first (behind sprite layer 6) is black across the whole
// screen, the sixth puts black bands over the top and bottom of the view.
void cEngineSabotageApp::Draw(int32_t pass) {
    if (pass == 0) {
        const int32_t height = std::max<int32_t>(static_cast<int32_t>(GetScreenHeight()), 1);
        // Screen width in layout units at a height of 768. A 1920 by 1080 screen gives 1365, so
        // 170 extra on each side and a quad from -170 to 1194. The height is kept at 1 or more to
        // avoid dividing by zero.
        const int32_t wide = static_cast<int32_t>(GetScreenWidth()) * kLayoutHeight / height;
        const int32_t extra = (wide - kLayoutWidth) / 2;
        Pda().DrawBlackQuad(0xFF000000u, -extra, 0, kLayoutWidth + extra, kLayoutHeight);
    } else if (pass == 5) {
        // The last two numbers are the right and bottom edges, not a size. Bands of 96 units at
        // top and bottom leave 576 of the 768, a 16:9 view at the layout's width.
        Pda().DrawBlackQuad(0xFF000000u, 0, 0, kLayoutWidth, 96);
        Pda().DrawBlackQuad(0xFF000000u, 0, 672, kLayoutWidth, kLayoutHeight);
    }
    cMiniGameApp::Draw(pass);
}

}  // namespace Gui
