/*
 * Runs a step-by-step touch game in which a bomb is dragged into place, pieces are added around it
 * and a light is lit. Everything turns on mStep: the drag callbacks find the running app through
 * Pda, PlaceBomb takes step 0 to 1, Advance carries steps 1 to 5, and Update reports the pass from
 * step 6. Touch and pad input end in the same PlaceBomb and Advance, so both follow one order.
 * Windows are kept as ids and looked up at each use, with null checks along the way.
 */
#include "gui/minigames/CarBombFittingApp.h"

#include <algorithm>
#include <cstdlib>

#include "engine/audio/SoundEffects.h"
#include "engine/core/FrameCounters.h"
#include "engine/peds/Player.h"
#include "engine/renderer/PlayerCamManager.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/Pads.h"
#include "gui/controls/TouchState.h"
#include "gui/minigames/touch/GlowSprites.h"
#include "gui/pda/Pda.h"
#include "gui/pda/TaskBar.h"
#include "gui/window/InteractiveSpriteWindow.h"
#include "platform/base/EnginePlatform.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"

namespace Gui {

namespace {

constexpr int32_t kLayoutWidth = 1024;
constexpr int32_t kLayoutHeight = 768;
constexpr int32_t kDrawAlways = 1;
constexpr int32_t kScreenLayer = 4;
constexpr int32_t kFittedLayer = 3;
constexpr uint32_t kPicture = 14;
constexpr int32_t kPictureWidth = 241;
constexpr int32_t kPictureHeight = 261;
constexpr uint32_t kBottomScreen = 1;
constexpr uint32_t kPictureLayer = 4;
constexpr int32_t kHintFrame = 7;
constexpr int32_t kHintX = 207;
constexpr int32_t kHintY = 366;
constexpr int32_t kBombFrame = 5;
constexpr int32_t kArmedBombFrame = 6;
constexpr int32_t kLightFrame = 0;
// Where the hint points while the bomb is held, and how far up and left of
// the bomb it waits once the bomb is let go.
constexpr int32_t kHeldHintX = 22;
constexpr int32_t kHeldHintY = 279;
constexpr int32_t kLetGoHintDX = -25;
constexpr int32_t kLetGoHintDY = -10;
constexpr int32_t kFullVolume = 127;
constexpr int32_t kBeepVolume = 40;
constexpr int32_t kSoundPriority = 2;
constexpr int32_t kHelpHorizontal = 3;
constexpr int32_t kHelpVertical = 2;
// The stick's full push (0.88) and its rest band (0.15), 4.12.
constexpr int32_t kStickPushed = 3604;
// In 4.12 these are 0.88 * 4096 = 3604.48 and 0.15 * 4096 = 614.4, each cut to a whole number.
constexpr int32_t kStickBand = 614;
constexpr uint16_t kConfirmBit = 1u << 0;

// What each tap of steps 1 to 4 does to the pieces and where the hint goes.
struct sTap {
    int32_t hintFrame;
    int16_t hintX;
    int16_t hintY;
};
// Indexed by mStep - kFirstTap: the tap made in step 1 reads entry 0 and sends the hint to (600,
// 348) with frame 4. The hint's place for the first tap itself is set in PlaceBomb, and the arming
// tap has no entry.
constexpr sTap kTaps[] = {
    {4, 600, 348},
    {3, 232, 346},
    {11, 668, 516},
    {12, 216, 274},
};

void ShowHelp(uint16_t text) {
    ClearHelp();
    ShowHelpTextWithCallback(text, 0, false, true, kHelpHorizontal, kHelpVertical);
}

}  // namespace

bool cCarBombFittingApp::Init() {
    if (cPlayer* player = PlayerTable().Current()) player->CamManager().SetLetterbox(0, -1);
    const bool made = cMiniGameApp::Init();
    TouchState().SetRequireMovement(false);
    // Must come before BuildScreen, which looks its frames up by index and would get null from an
    // empty set.
    LoadSpriteFrames(mSprites, kSpriteSetName, 0);
    BuildScreen();
    AddBgWindow(0, 0, kPictureWidth, kPictureHeight, kPicture, kBottomScreen, kPictureLayer);
    PutTaskBarAway();
    ShowHelp(kDragHelp);
    // Given up until armed: a script that ends the game first reads quit.
    if (cGenericPlayerMiniGameTask* task = Task()) task->SetResult(kResultQuit);
    return made;
}

void cCarBombFittingApp::DeInit() {
    cMiniGameApp::DeInit();
    ClearHelp();
    TouchState().SetRequireMovement(true);
    BringTaskBarBack();
    // Frame hands out pointers into this set's storage, and releasing it ends their life, so it
    // goes last.
    mSprites.Release();
}

// Null for an index outside the loaded set; SetFrame then leaves the present image as it is.
const sSpriteFrame* cCarBombFittingApp::Frame(int32_t index) const {
    return index >= 0 && index < mSprites.Count() ? &mSprites.Frames()[static_cast<size_t>(index)] : nullptr;
}

void cCarBombFittingApp::BuildScreen() {
    mHint = AddSpriteWindow(Frame(kHintFrame), kHintX, kHintY, kDrawAlways, 0, 0, 0);
    if (cSprite* hint = SpriteOf(mHint)) SpriteManager().MoveToLayer(*hint, kScreenLayer);
    ShowWindow(mHint, true, true);
    mBomb = AddInteractiveSpriteWindow(kBombX, kBombY, kBombWidth, kBombHeight, Frame(kBombFrame), 0, kDrawAlways);
    if (cInteractiveSpriteWindow* bomb = Bomb()) {
        bomb->SetupDragToTarget(0, 0, kTargetTolerance, kTargetTolerance, kTargetX, kTargetY, &OnBombPlaced, false,
                                false, kScreenLayer);
        // Dragged freely, its centre kept inside the bounds; let go short
        // of its place it stays where it is.
        bomb->SetBounds(kBoundsLeft, kBoundsTop, kBoundsRight, kBoundsBottom);
        bomb->mDelayedReturn = 0;
        bomb->mReturnWhenMissed = 0;
        bomb->SetCallback(cInteractiveSpriteWindow::kDragGrabbed, &OnBombGrabbed);
        bomb->SetCallback(cInteractiveSpriteWindow::kDragMissed, &OnBombLetGo);
    }
}

cInteractiveSpriteWindow* cCarBombFittingApp::Bomb() const { return GetInteractiveSpriteWindowById(mBomb); }

// The drag callbacks are static and are handed no app, so they ask for the current one here. The
// cast gives null when another kind of app is current, and the callbacks then do nothing.
cCarBombFittingApp* cCarBombFittingApp::Current() {
    return dynamic_cast<cCarBombFittingApp*>(Pda().GetCurrentApp());
}

void cCarBombFittingApp::OnBombPlaced(uint32_t* /*code*/) {
    if (cCarBombFittingApp* app = Current()) app->PlaceBomb();
}

void cCarBombFittingApp::OnBombGrabbed(uint32_t* /*code*/) {
    cCarBombFittingApp* app = Current();
    if (app == nullptr) return;
    // (22, 279) lies 10 left of and 5 above the target corner (32, 284), so the hint marks the
    // destination during the drag.
    app->PlaceWindow(app->mHint, kHeldHintX, kHeldHintY);
    app->ShowWindow(app->mHint, true, true);
}

void cCarBombFittingApp::OnBombLetGo(uint32_t* /*code*/) {
    cCarBombFittingApp* app = Current();
    const cInteractiveSpriteWindow* bomb = app != nullptr ? app->Bomb() : nullptr;
    if (bomb == nullptr) return;
    const sWndPoint at = bomb->SpritePosition();
    // A bomb at its starting corner (232, 376) gives (207, 366), the very place where BuildScreen
    // first puts the hint.
    app->PlaceWindow(app->mHint, at.x + kLetGoHintDX, at.y + kLetGoHintDY);
    app->ShowWindow(app->mHint, true, true);
}

// Reached from the drag callback and from the confirm button. The step check lets just the first
// call through, so the sound and the step change cannot happen twice.
void cCarBombFittingApp::PlaceBomb() {
    if (mStep != kDragBomb) return;
    PlaySoundEffectScaled(kPlacedSound, kFullVolume, kSoundPriority, 0, 0, 0);
    ShowHelp(kTapHelp);
    // The hint now belongs to the tap steps; a bomb that could still be grabbed would let
    // OnBombGrabbed pull it away.
    if (cInteractiveSpriteWindow* bomb = Bomb()) bomb->SetDragMode(cInteractiveSpriteWindow::kModeInert);
    MoveHint(10, 290, 310);
    mStep = kFirstTap;
}

void cCarBombFittingApp::Update() {
    UpdateController();
    // The unsigned difference stays right when the counter wraps. Armed at frame 1000, the test
    // first holds at 1051, since 50 is not yet more than kReportAfter.
    if (mStep == kArmed && static_cast<int32_t>(FrameCounter() - mArmedAt) > kReportAfter) {
        if (cGenericPlayerMiniGameTask* task = Task()) {
            // The result replaces the quit set in Init and has to be in place before the callback
            // fires, or a listener would still read quit.
            task->SetResult(kResultPass);
            task->FireCallback();
        }
        // Set even without a task, so the report is tried once.
        mStep = kReported;
    }
    const cSprite* light = Light();
    const bool lightSeen = light != nullptr && light->visible != 0;
    // Beeps on the change from unseen to seen, not on each frame the light is visible.
    if (lightSeen && mLightSeen == 0) PlaySoundEffectScaled(kBeepSound, kBeepVolume, kSoundPriority, 0, 0, 0);
    mLightSeen = lightSeen ? 1 : 0;
    // The drag step and the steps after arming are left out, so touching the hint there does
    // nothing.
    if (mStep >= kFirstTap && mStep <= kArmingTap && IsHintTouched()) Advance();
}

bool cCarBombFittingApp::IsHintTouched() const {
    const cTouchState& touch = TouchState();
    const cSprite* hint = Hint();
    if (touch.ActiveCount() == 0 || hint == nullptr) return false;
    const int32_t x = touch.X();
    const int32_t y = touch.Y();
    // The comparisons are strict: a touch exactly on the hint's edge misses.
    return x > hint->x && x < hint->x + hint->GetWidth() && y > hint->y && y < hint->y + hint->height;
}

// Does the work of the current step, then moves the hint and counts the step up. Steps 2 and 4 add
// no window but change the piece made one step earlier, so the order of steps matters.
void cCarBombFittingApp::Advance() {
    switch (mStep) {
        case 1:
            mFirstPiece = AddPiece(8, 322, 232);
            break;
        case 2:
            SetFrame(mFirstPiece, 9);
            PlaceWindow(mFirstPiece, 322, 230);
            break;
        case 3:
            mSecondPiece = AddPiece(1, 264, 346);
            break;
        case 4:
            SetFrame(mSecondPiece, 2);
            PlaceWindow(mSecondPiece, 268, 378);
            ShowHelp(kArmHelp);
            break;
        case kArmingTap: {
            SetFrame(mBomb, kArmedBombFrame);
            ShowWindow(mHint, false, false);
            mArmedAt = FrameCounter();
            ClearObjective();
            mLight = AddPiece(kLightFrame, 148, 326);
            ShowWindow(mLight, true, true);
            PlaySoundEffectScaled(kArmedSound, kFullVolume, kSoundPriority, 0, 0, 0);
            mStep = kArmed;
            // Leaves before the shared tail: kTaps has four entries, and step 5 would index entry
            // 4, past the end.
            return;
        }
        default:
            return;
    }
    const sTap& tap = kTaps[mStep - kFirstTap];
    MoveHint(tap.hintFrame, tap.hintX, tap.hintY);
    PlaySoundEffectScaled(kFittedSound, kFullVolume, kSoundPriority, 0, 0, 0);
    ++mStep;
}

void cCarBombFittingApp::UpdateController() {
    const int32_t x = cMainPad::LeftStickX();
    // A push is only remembered here; the step advances when the stick comes back to rest, so
    // holding it over counts once.
    if (x < -kStickPushed) sLeftLatch = 1;
    if (x > kStickPushed) sRightLatch = 1;
    const cMainPad* pad = cMainPad::Get(0);
    if (pad != nullptr && (pad->State().justPressed & kConfirmBit) != 0) {
        if (mStep == kDragBomb) {
            // Confirm skips the drag: the bomb jumps to the target corner and the placing runs
            // directly.
            if (cInteractiveSpriteWindow* bomb = Bomb()) bomb->MoveTo(kTargetX, kTargetY);
            PlaceBomb();
        } else if (mStep == kArmingTap) {
            Advance();
        }
    }
    if (sRightLatch != 0 && std::abs(x) <= kStickBand) {
        // The stick serves steps 1 to 4; arming takes the confirm button or a touch.
        if (mStep >= kFirstTap && mStep < kArmingTap) Advance();
        // Cleared in every step, so a push finished during the drag is not saved for the first
        // tap.
        sRightLatch = 0;
    }
}

void cCarBombFittingApp::Draw(int32_t pass) {
    if (pass == 0) DrawBackdrop();
}

// Across the whole width of a screen wider than the layout.
void cCarBombFittingApp::DrawBackdrop() const {
    const int32_t height = std::max<int32_t>(static_cast<int32_t>(GetScreenHeight()), 1);
    const int32_t wide = static_cast<int32_t>(GetScreenWidth()) * kLayoutHeight / height;
    // A 1920 by 1080 screen is 1920 * 768 / 1080 = 1365 layout units wide, so extra is 170 and the
    // quad runs from -170 to 1194. The height is held to at least 1 to keep the division valid.
    const int32_t extra = (wide - kLayoutWidth) / 2;
    Pda().DrawBlackQuad(0xFF000000u, -extra, 0, kLayoutWidth + extra, kLayoutHeight);
}

void cCarBombFittingApp::MoveHint(int32_t frame, int32_t x, int32_t y) {
    SetFrame(mHint, frame);
    PlaceWindow(mHint, x, y);
    if (cSprite* hint = Hint()) SpriteManager().MoveToLayer(*hint, kFittedLayer);
    ShowWindow(mHint, true, true);
}

uint8_t cCarBombFittingApp::AddPiece(int32_t frame, int32_t x, int32_t y) {
    const uint8_t id = AddSpriteWindow(Frame(frame), x, y, kDrawAlways, 0, 0, 0);
    if (cSprite* sprite = SpriteOf(id)) SpriteManager().MoveToLayer(*sprite, kFittedLayer);
    return id;
}

void cCarBombFittingApp::SetFrame(uint8_t id, int32_t frame) {
    const sSpriteFrame* image = Frame(frame);
    cSprite* sprite = SpriteOf(id);
    if (image != nullptr && sprite != nullptr) sprite->SetFrame(image);
}

void cCarBombFittingApp::PlaceWindow(uint8_t id, int32_t x, int32_t y) {
    if (cWnd* window = GetChildById(id)) window->SetPosition(x, y);
}

void cCarBombFittingApp::ShowWindow(uint8_t id, bool shown, bool pulse) {
    cWnd* window = GetChildById(id);
    if (window == nullptr) return;
    window->SetVisible(shown);
    if (cSprite* sprite = SpriteOf(id)) {
        sprite->pulsing = pulse ? 1 : 0;
        // Each call with pulse set starts the pulse over from the same phase.
        if (pulse) sprite->phase = 1.0f;
    }
}

cSprite* cCarBombFittingApp::SpriteOf(uint8_t id) const { return WindowSprite(GetChildById(id)); }

}  // namespace Gui
