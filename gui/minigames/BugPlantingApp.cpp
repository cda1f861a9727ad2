/*
 * Runs the fitting as a chain of steps held in mStep: 0 to 3 are also the index of the part being
 * dragged, 4 waits for the fingers to lift, 5 waits for the switch and 6 counts down to the
 * report. Init builds the windows and arms the body's drag; from then on NextStep, reached from a
 * finished drag or from the stick, retires one part and arms the next. Update handles the waiting,
 * the switch and the countdown, with ThrowSwitch leading into the last step. Windows are kept as
 * ids and looked up on use, and a lookup that finds nothing is skipped.
 */
#include "gui/minigames/BugPlantingApp.h"

#include <cstdlib>

#include "engine/audio/SoundEffects.h"
#include "engine/peds/Player.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/Pads.h"
#include "gui/controls/TouchState.h"
#include "gui/pda/Pda.h"
#include "gui/pda/TaskBar.h"
#include "gui/window/InteractiveSpriteWindow.h"
#include "gui/window/SpriteWindow.h"
#include "script/runtime/HelpText.h"

namespace Gui {

namespace {

constexpr int32_t kBodyFrame = 2;
constexpr int32_t kBodyGlowFrame = 3;
constexpr int32_t kSecondPartFrame = 5;
constexpr int32_t kThirdPartFrame = 7;
constexpr int32_t kFixedPieceFrame = 12;
constexpr int32_t kFourthPartFrame = 0;
constexpr int32_t kCoverFrame = 9;
constexpr int32_t kHintArrowFrame = 4;
constexpr int32_t kLightFrame = 6;
constexpr int32_t kHintArrowDownFrame = 11;
constexpr int32_t kHintArrowSwitchFrame = 8;
constexpr int32_t kBodyX = 73;
constexpr int32_t kBodyY = 642;
constexpr int32_t kBodySize = 112;
constexpr int32_t kPartSize = 64;
constexpr int32_t kPartLayer = 5;
constexpr int32_t kBackground = 10;
constexpr int32_t kBackgroundY = 322;
constexpr uint32_t kBottomScreen = 1;
constexpr uint32_t kBackgroundLayer = 5;
constexpr int32_t kSlideFromX = -512;
// So long that in play a help text stays up until ClearHelp takes it away.
constexpr int32_t kHelpFrames = 999999999;
constexpr int32_t kSoundPriority = 2;
constexpr int32_t kFullVolume = 127;
constexpr int32_t kBeepVolume = 40;
constexpr int32_t kBodyPlacedSound = 350;
constexpr int32_t kBodyGrabbedSound = 351;
constexpr int32_t kFourthGrabbedSound = 355;
constexpr int32_t kPartGrabbedSound = 356;
constexpr uint16_t kFirstHelp = 395;
constexpr uint16_t kPartsHelp = 396;
constexpr uint16_t kSwitchHelp = 397;
constexpr int32_t kHelpLayoutX = 1;
constexpr int32_t kHelpLayoutY = 3;
// The mini-game camera glides 10 units back from where the current camera
// stands (4.12).
constexpr int32_t kCameraDistance = -40960;
// The stick's full push (0.88) and its rest band (0.15), 4.12.
constexpr int32_t kStickPushed = 3604;
constexpr int32_t kStickBand = 614;
constexpr uint16_t kConfirmBit = 1u << 0;

// Where the pieces that follow the body sit from the body sprite's corner.
struct sOffset {
    float x;
    float y;
};
constexpr sOffset kSecondOffset{84.0f, 8.75f};
constexpr sOffset kThirdOffset{120.75f, 24.5f};
constexpr sOffset kFourthOffset{141.75f, 36.75f};
constexpr sOffset kGlowOffset{-20.0f, -18.0f};
constexpr sOffset kCoverOffset{40.25f, 71.75f};
constexpr sOffset kLightOffset{143.5f, 45.5f};
constexpr sOffset kFixedOffset{141.75f, 85.75f};
constexpr sOffset kArrowOffset{30.0f, -45.0f};

// Adds in float and cuts toward zero, so a fraction is dropped, not rounded: with the body at x 73
// the third part lands on 73 + 120.75 = 193.75, hence 193.
int32_t Truncated(int32_t base, float offset) { return static_cast<int32_t>(static_cast<float>(base) + offset); }

}  // namespace

bool cBugPlantingApp::Init() {
    // The base's result is handed back at the end, but a failure does not stop the steps in
    // between.
    const bool made = cMiniGameApp::Init();
    TouchState().SetRequireMovement(false);
    // Must come before BuildScreen, which reads the frame count and hands out pointers into this
    // table.
    LoadSpriteFrames(mSprites, kSpriteSetName, 0);
    SetSlide(PackPoint(kSlideFromX, 0), PackPoint(0, 0));
    AddBgWindow(0, kBackgroundY, 1024, 768, kBackground, kBottomScreen, kBackgroundLayer);
    PutTaskBarAway();
    BuildScreen();
    // Finds the body by the id BuildScreen has just stored. The other parts are armed by NextStep
    // as their turn comes.
    ArmDrag(kBody);

    UseMiniGameCamera(kCameraDistance);

    SetHelpTextLine(kHelpTextLine);
    ShowHelpTextWithCallback(kFirstHelp, kHelpFrames, true, true, kHelpLayoutX, kHelpLayoutY);
    return made;
}

void cBugPlantingApp::DeInit() {
    cPdaApp::DeInit();
    TouchState().SetRequireMovement(true);
    BringTaskBarBack();
    // The windows were given pointers into these frames, so they are released last, after the base
    // has shut down.
    mSprites.Release();
}

void cBugPlantingApp::BuildScreen() {
    const int32_t count = mSprites.Count();
    // An index past the loaded set gives null instead of reading beyond the table, so a short or
    // empty set still builds the windows.
    auto frame = [&](int32_t index) -> const sSpriteFrame* {
        return index < count ? &mSprites.Frames()[index] : nullptr;
    };
    auto part = [&](int32_t index, int32_t x, int32_t y, int32_t size, int32_t layer) -> uint8_t {
        const uint8_t id = AddInteractiveSpriteWindow(x, y, size, size, frame(index), 0, 1);
        // Layer 0 means the sprite stays on the layer it was created with.
        if (cSprite* sprite = SpriteOf(id); sprite != nullptr && layer > 0) SpriteManager().MoveToLayer(*sprite, layer);
        return id;
    };
    auto piece = [&](int32_t index, int32_t x, int32_t y, int32_t w, int32_t h, int32_t layer) -> uint8_t {
        const uint8_t id = AddSpriteWindow(frame(index), x, y, 1, w, h, 0);
        if (cSprite* sprite = SpriteOf(id); sprite != nullptr && layer > 0) SpriteManager().MoveToLayer(*sprite, layer);
        return id;
    };
    mParts[kBody] = part(kBodyFrame, kBodyX, kBodyY, kBodySize, 0);
    if (cSprite* body = SpriteOf(mParts[kBody])) body->SetEdgeOffsets(0, 0, -2, 0);
    mBodyGlow = piece(kBodyGlowFrame, 53, 624, 0, 0, 0);
    ShowWindow(mBodyGlow, true, true);
    // The places given to the pieces that follow the body hold just until the first Update, when
    // FollowBody sets them from the body. The light, made at 113, 713, goes to 73 + 143.5 = 216
    // and 642 + 45.5 = 687.
    mParts[kSecondPart] = part(kSecondPartFrame, 157, 650, kPartSize, kPartLayer);
    mParts[kThirdPart] = part(kThirdPartFrame, 194, 666, kPartSize, kPartLayer);
    mFixedPiece = piece(kFixedPieceFrame, 215, 727, 0, 0, kPartLayer);
    mParts[kFourthPart] = part(kFourthPartFrame, 215, 678, kPartSize, kPartLayer);
    mCover = piece(kCoverFrame, 113, 713, 105, 56, 0);
    mHintArrow = piece(kHintArrowFrame, kSwitchLeft, kSwitchTop, kSwitchWidth, kSwitchHeight, 0);
    ShowWindow(mHintArrow, true, true);
    mLight = piece(kLightFrame, 113, 713, 0, 0, 0);
    // Hidden until ThrowSwitch; Update beeps when it turns visible.
    ShowWindow(mLight, false, false);
    // The body's line starts where it is made.
    if (cInteractiveSpriteWindow* body = Part(kBody)) body->SetResetPosition(kBodyX, kBodyY);
}

cInteractiveSpriteWindow* cBugPlantingApp::Part(ePart part) const {
    return part < kPartCount ? GetInteractiveSpriteWindowById(mParts[part]) : nullptr;
}

// Puts a part on its line to the target and hooks up the callbacks. A part whose window is missing
// is left unarmed.
void cBugPlantingApp::ArmDrag(ePart part) {
    cInteractiveSpriteWindow* window = Part(part);
    if (window == nullptr) return;
    const sDrag& drag = kDrags[part];
    const auto& m = drag.margins;
    const auto& t = drag.tolerances;
    // This call takes left and right alone, while the two setters below take top, right, bottom,
    // left. The table is stored from the left, hence the shuffled indices: the body's margins {50,
    // 25, 105, 20} go in as 50, 105 here and as 25, 105, 20, 50 below.
    window->SetupSlideToTarget(m[0], m[2], t[0], t[2], drag.targetX, drag.targetY, &OnReached, false, drag.snapBack,
                               drag.layer);
    window->SetGrabMargins(m[1], m[2], m[3], m[0]);
    window->SetTargetTolerance(t[1], t[2], t[3], t[0]);
    window->SetCallback(cInteractiveSpriteWindow::kDragGrabbed, &OnPartGrabbed);
    window->SetCallback(cInteractiveSpriteWindow::kDragMissed, &OnPartLetGo);
}

// The drag callbacks are static and carry no instance, so they find the game through the PDA. The
// cast gives null when another app is current, and the callback then does nothing.
cBugPlantingApp* cBugPlantingApp::Current() { return dynamic_cast<cBugPlantingApp*>(Pda().GetCurrentApp()); }

void cBugPlantingApp::OnReached(uint32_t* /*code*/) {
    if (cBugPlantingApp* app = Current()) app->NextStep();
}

void cBugPlantingApp::OnPartGrabbed(uint32_t* /*code*/) {
    cBugPlantingApp* app = Current();
    // Up to the fourth part the step number names the part in hand; later steps have no drag to
    // answer.
    if (app == nullptr || app->mStep > kFourthPart) return;
    if (app->mStep == kBody) {
        PlaySoundEffectScaled(kBodyGrabbedSound, kFullVolume, kSoundPriority, 0, 0, 0);
        app->ShowWindow(app->mBodyGlow, false, false);
    } else {
        PlaySoundEffectScaled(app->mStep == kFourthPart ? kFourthGrabbedSound : kPartGrabbedSound, kFullVolume,
                              kSoundPriority, 0, 0, 0);
    }
    app->ShowWindow(app->mHintArrow, false, false);
}

// Undoes the hiding done by OnPartGrabbed, so the hints pulse again after a drag that fell short.
void cBugPlantingApp::OnPartLetGo(uint32_t* /*code*/) {
    cBugPlantingApp* app = Current();
    if (app == nullptr || app->mStep > kFourthPart) return;
    if (app->mStep == kBody) app->ShowWindow(app->mBodyGlow, true, true);
    app->ShowWindow(app->mHintArrow, true, true);
}

// Acts on mStep alone, not on which part arrived, so it must run once per seated part. Steps from
// 4 on are not advanced here.
void cBugPlantingApp::NextStep() {
    // Without this a seated part could be dragged again, and its arrival would count for the part
    // now in turn.
    auto inert = [&](ePart part) {
        if (cInteractiveSpriteWindow* window = Part(part)) window->SetDragMode(cInteractiveSpriteWindow::kModeInert);
    };
    auto arrow = [&](int32_t x, int32_t y, int32_t frameIndex) {
        // A frame of -1 keeps the arrow's present picture.
        if (frameIndex >= 0 && frameIndex < mSprites.Count()) {
            if (cSprite* sprite = SpriteOf(mHintArrow)) sprite->SetFrame(&mSprites.Frames()[frameIndex]);
        }
        PlaceWindow(mHintArrow, x, y);
        ShowWindow(mHintArrow, true, true);
    };
    switch (mStep) {
        case 0:
            PlaySoundEffectScaled(kBodyPlacedSound, kFullVolume, kSoundPriority, 0, 0, 0);
            ClearHelp();
            ShowHelpTextWithCallback(kPartsHelp, kHelpFrames, true, true, kHelpLayoutX, kHelpLayoutY);
            ShowWindow(mBodyGlow, false, false);
            arrow(126, 439, -1);
            // Update stops following once the step leaves 0, so this call fixes the resting places
            // of the remaining parts for the body's final position.
            FollowBody();
            inert(kBody);
            ArmDrag(kSecondPart);
            mStep = 1;
            break;
        case 1:
            arrow(177, 472, -1);
            inert(kSecondPart);
            ArmDrag(kThirdPart);
            mStep = 2;
            break;
        case 2:
            arrow(171, 614, kHintArrowDownFrame);
            inert(kThirdPart);
            ArmDrag(kFourthPart);
            mStep = 3;
            break;
        case 3:
            ClearHelp();
            ShowHelpTextWithCallback(kSwitchHelp, kHelpFrames, true, true, kHelpLayoutX, kHelpLayoutY);
            arrow(108, 575, kHintArrowSwitchFrame);
            inert(kFourthPart);
            mStep = 4;
            break;
        default:
            break;
    }
}

// Both callers check for step 5 first, and the step set here keeps the switch from being thrown
// twice.
void cBugPlantingApp::ThrowSwitch() {
    ClearHelp();
    PlaySoundEffectScaled(kSwitchSound, kFullVolume, kSoundPriority, 0, 0, 0);
    ShowWindow(mCover, false, false);
    ShowWindow(mLight, true, true);
    ShowWindow(mHintArrow, false, false);
    mStepFrames = 0;
    mStep = 6;
}

// Keeps the loose pieces at their offsets from the body while it moves. A body let go short does
// not snap back, so the places are worked out afresh from where it now stands.
void cBugPlantingApp::FollowBody() {
    const cInteractiveSpriteWindow* body = Part(kBody);
    if (body == nullptr) return;
    const sWndPoint at = body->SpritePosition();
    auto follow = [&](ePart part, const sOffset& offset) {
        cInteractiveSpriteWindow* window = Part(part);
        if (window == nullptr) return;
        const auto x = static_cast<int16_t>(Truncated(at.x, offset.x));
        const auto y = static_cast<int16_t>(Truncated(at.y, offset.y));
        window->MoveTo(x, y);
        // The reset position moves along too, so a part that snaps back returns to its place
        // beside the body and not to where it was created.
        window->SetResetPosition(x, y);
    };
    follow(kSecondPart, kSecondOffset);
    follow(kThirdPart, kThirdOffset);
    follow(kFourthPart, kFourthOffset);
    PlaceWindow(mBodyGlow, Truncated(at.x, kGlowOffset.x), Truncated(at.y, kGlowOffset.y));
    PlaceWindow(mCover, Truncated(at.x, kCoverOffset.x), Truncated(at.y, kCoverOffset.y));
    PlaceWindow(mLight, Truncated(at.x, kLightOffset.x), Truncated(at.y, kLightOffset.y));
    PlaceWindow(mFixedPiece, Truncated(at.x, kFixedOffset.x), Truncated(at.y, kFixedOffset.y));
    PlaceWindow(mHintArrow, Truncated(at.x, kArrowOffset.x), Truncated(at.y, kArrowOffset.y));
}

void cBugPlantingApp::Update() {
    cPdaApp::Update();
    // Runs before the light test and the switch below, so a step changed by the controller takes
    // effect in this same Update.
    UpdateController();
    const bool lightShown = IsLightShown();
    // Beeps on the change from hidden to shown, once per lighting. After a confirm press that is
    // this Update; after a tap it is the next, since the tap is handled further down.
    if (lightShown && mLightSeen == 0) PlaySoundEffectScaled(kBeepSound, kBeepVolume, kSoundPriority, 0, 0, 0);
    mLightSeen = lightShown ? 1 : 0;
    const cTouchState& touch = TouchState();
    switch (mStep) {
        case 0:
            FollowBody();
            break;
        case 4:
            // The finger that seated the last part may still be down near its target 215, 608,
            // which lies inside the switch area. Waiting for it to lift keeps that touch from
            // throwing the switch.
            if (touch.ActiveCount() == 0) mStep = 5;
            break;
        case 5:
            if (touch.ActiveCount() != 0) {
                const int32_t x = touch.X();
                // With the 80 added, the touch itself must lie at y 562 to 648 and x 126 to 265. A
                // finger that slides into the area while down counts as well as a fresh tap.
                const int32_t y = touch.Y() + kSwitchTouchDrop;
                if (x >= kSwitchLeft && x < kSwitchLeft + kSwitchWidth && y >= kSwitchTop &&
                    y < kSwitchTop + kSwitchHeight) {
                    ThrowSwitch();
                }
            }
            break;
        case 6:
            // Compares before counting up: the values 0 to 40 wait, and the check that reads 41
            // reports.
            if (mStepFrames++ > kReportAfter) {
                // With no task there is nobody to tell, but the game still finishes.
                if (cGenericPlayerMiniGameTask* task = Task()) task->FireCallback();
                mFinished = 1;
                mEndsTask = 1;
            }
            break;
        default:
            break;
    }
}

// Lets the stick seat a part without a drag: push up for the first three, down for the fourth. A
// push is latched and acts on the return to rest, so holding the stick does not run through
// several steps.
void cBugPlantingApp::UpdateController() {
    const int32_t y = cMainPad::LeftStickY();
    if (y < -kStickPushed) sUpLatch = 1;
    if (y > kStickPushed) sDownLatch = 1;
    // Between the rest band and the full push nothing changes, so a wavering stick neither sets
    // nor releases a latch.
    const bool atRest = std::abs(y) <= kStickBand;
    if (sUpLatch != 0 && atRest) {
        sUpLatch = 0;
        if (mStep <= kThirdPart) {
            const auto part = static_cast<ePart>(mStep);
            // The move comes before NextStep, which at step 0 places the other pieces from the
            // body's position.
            if (cInteractiveSpriteWindow* window = Part(part)) window->MoveTo(kDrags[part].targetX, kDrags[part].targetY);
            NextStep();
        }
    }
    // Handled after the up push, so with both latches set one return to rest can seat the third
    // part and then the fourth.
    if (sDownLatch != 0 && atRest) {
        sDownLatch = 0;
        if (mStep == kFourthPart) {
            if (cInteractiveSpriteWindow* window = Part(kFourthPart)) {
                window->MoveTo(kDrags[kFourthPart].targetX, kDrags[kFourthPart].targetY);
            }
            NextStep();
        }
    }
    const cMainPad* pad = cMainPad::Get(0);
    if (mStep == 5 && pad != nullptr && (pad->State().justPressed & kConfirmBit) != 0) ThrowSwitch();
}

// Gives null for an id without a window or for a window that is not a sprite window, so callers
// test the result.
cSprite* cBugPlantingApp::SpriteOf(uint8_t id) const {
    const auto* window = dynamic_cast<const cSpriteWindow*>(GetChildById(id));
    return window != nullptr ? window->GetSprite() : nullptr;
}

void cBugPlantingApp::ShowWindow(uint8_t id, bool shown, bool pulse) {
    cWnd* window = GetChildById(id);
    if (window == nullptr) return;
    window->SetVisible(shown);
    if (cSprite* sprite = SpriteOf(id)) {
        sprite->pulsing = pulse ? 1 : 0;
        // Restarts the pulse from a fixed phase whenever it is switched on.
        if (pulse) sprite->phase = 1.0f;
    }
}

void cBugPlantingApp::PlaceWindow(uint8_t id, int32_t x, int32_t y) {
    if (cWnd* window = GetChildById(id)) window->SetPosition(x, y);
}

bool cBugPlantingApp::IsLightShown() const {
    const cWnd* window = GetChildById(mLight);
    return window != nullptr && window->IsVisible();
}

bool cBugPlantingApp::IsCoverShown() const {
    const cWnd* window = GetChildById(mCover);
    return window != nullptr && window->IsVisible();
}

}  // namespace Gui
