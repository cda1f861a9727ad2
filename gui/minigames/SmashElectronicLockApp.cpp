/*
 * Steps a state machine once per Update: three smashes, each followed by a cover fade, then
 * joining and twisting wire pair A, the same for pair B, and a finish that notifies the player's
 * task. HandleInput turns touches and buttons into smashes, placed wires and twist totals;
 * CrossFade and StepPairs move the state on from those. mJoinedA and mJoinedB hold each pair's
 * progress: 2 means both wires are placed, 3 means the pair is twisted. Windows are kept as child
 * ids with 0 for none, so a lookup may yield null and its result is checked before use.
 */
#include "gui/minigames/SmashElectronicLockApp.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/SoundEffects.h"
#include "engine/core/Game.h"
#include "engine/peds/Player.h"
#include "engine/renderer/BgManager.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/PlayerCamManager.h"
#include "engine/renderer/ScreenFade.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/Pads.h"
#include "gui/controls/TouchState.h"
#include "gui/minigames/touch/DepthMask.h"
#include "gui/minigames/touch/GlowSprites.h"
#include "gui/pda/Pda.h"
#include "gui/pda/TaskBar.h"
#include "gui/window/BgWindow.h"
#include "gui/window/InteractiveSpriteWindow.h"
#include "gui/window/SpriteWindow.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/PdaScreenCommands.h"

namespace Gui {

namespace {

using App = cSmashElectronicLockApp;

constexpr int32_t kScreenW = 1024;
constexpr int32_t kScreenH = 768;
constexpr int32_t kDrawAlways = 3;
constexpr int16_t kSlideFromX = 384;
// Towards the player.
constexpr int32_t kCameraDistance = 20480;
constexpr int32_t kSoundVolume = 127;
constexpr int32_t kSoundPriority = 2;
constexpr int32_t kSoundMode = 2;
constexpr int32_t kHelpFrames = 999999999;
// mCovers[1] lives on background layer 3 and mCovers[0] on layer 2; ResetScene and CrossFade both
// rely on this pairing.
constexpr uint32_t kUpperLayer = 3;
constexpr uint32_t kLowerLayer = 2;
// Sprite layers 2 to 6 show only over the lock.
constexpr uint32_t kMaskedLayers = 124;
constexpr int32_t kWireSize = 10;
constexpr int32_t kWireLayer = 4;
constexpr int32_t kTapHintFrames = 30;
constexpr int32_t kTwistHintHoldFrames = 30;
// Multiplied by the step count and cut to 16 bits: step 36 gives -65520, which wraps to 16, so the
// turning carries on smoothly.
constexpr int16_t kTwistHintTurn = -1820;
// Alpha change per frame. From 1.0 down to the 0.1 floor takes 10 frames at this rate; the way
// back at kTwistHintReturn takes 14.
constexpr float kTwistHintFade = 0.09f;
constexpr float kTwistHintReturn = 0.06428571f;
constexpr float kTwistHintFloor = 0.1f;
// A run counts down from 12 to 1: 12 to 9 shows the first spark picture, 8 to 5 the second and 4
// to 1 the third.
constexpr int32_t kSparkFrames = 12;
constexpr uint8_t kSparkRunCount = 3;
constexpr int32_t kSparkX = 913;
constexpr int32_t kSparkY = 138;
// 0.8 and 0.4 pixels in 4.12.
constexpr int32_t kTwistGrab = 3275;
constexpr int32_t kTwistLetGo = 1638;
// 2 pi / 65536 in 4.12, times 65536.
constexpr int64_t kAngleToRadians = 25736;

// A frame index in the app's sprite set, a position in pixels and the sprite layer the picture is
// moved to.
struct sWindowRow {
    int32_t frame;
    int32_t x;
    int32_t y;
    int32_t layer;
};
constexpr sWindowRow kTapHintRow{27, 779, 140, 0};
constexpr sWindowRow kTwistHintRow{0, 850, 175, 0};
constexpr sWindowRow kLockFaceRow{3, 772, 15, 4};
constexpr sWindowRow kIndicator1Row{25, 749, 113, 2};
constexpr sWindowRow kIndicator2Row{25, 749, 155, 2};
constexpr std::array<int32_t, 3> kSparkFramesOf{31, 32, 33};
constexpr sWindowRow kSparkRow{31, 845, 156, 2};
constexpr sWindowRow kWireHint1Row{26, 796, 17, 0};
constexpr sWindowRow kWireHint2Row{28, 910, 271, 0};
constexpr std::array<sWindowRow, 2> kTwistPictureRows{{{4, 845, 166, 2}, {4, 913, 148, 2}}};
constexpr int32_t kTwistHalfFrame = 5;
constexpr int32_t kTwistDoneFrame = 6;

// One piece's picture, start point and motion. Smash multiplies speed by 4096 before Launch, while
// dx and dy are passed as they stand.
struct sPieceRow {
    int32_t frame;
    int16_t x;
    int16_t y;
    int32_t dx;
    int32_t dy;
    int32_t speed;
};
// The row number is the piece number, shared with mPieces and the lists in kSmashPieces, so rows
// can't be reordered alone. The smashes throw 3, 6 and 9 pieces, which names each of the 18 rows
// once.
constexpr std::array<sPieceRow, App::kPieceCount> kPieceRows{{
    {24, 824, 267, -819, 1638, 300},  {23, 950, 308, -819, 2867, 240},  {13, 887, 288, 410, 3277, 228},
    {14, 824, 210, -1024, 410, 600},  {15, 887, 196, -410, 2048, 420},  {16, 954, 206, 1229, 2048, 390},
    {17, 824, 140, -819, 3277, 462},  {18, 887, 140, -1229, 819, 264},  {19, 950, 140, 819, 2867, 396},
    {20, 824, 78, -1229, 1229, 192},  {21, 887, 73, 410, 3277, 312},    {22, 954, 70, -737, 2867, 528},
    {7, 898, 175, -2048, 2048, 456},  {8, 884, 171, 819, 2458, 384},    {9, 892, 175, 1229, 1638, 408},
    {10, 814, 169, -1229, 819, 438},  {11, 919, 192, -3277, 2867, 5184}, {12, 910, 105, 1106, 819, 330},
}};
// The pieces each of the three smashes throws.
constexpr std::array<std::array<int8_t, 9>, 3> kSmashPieces{{
    {4, 14, 16, -1, -1, -1, -1, -1, -1},
    {0, 3, 7, 12, 13, 15, -1, -1, -1},
    {1, 2, 5, 6, 8, 9, 10, 11, 17},
}};

void PlaySound(int16_t sound) { PlaySoundEffectScaled(sound, kSoundVolume, kSoundPriority, kSoundMode, 0, 0); }

// Restarts the phase at 1.0 when switched on. Alpha is left alone, so a caller that wants the
// sprite hidden or fully lit sets that itself.
void SetPulse(cSprite* sprite, bool on) {
    if (sprite == nullptr) return;
    sprite->pulsing = on ? 1 : 0;
    sprite->phase = on ? 1.0f : 0.0f;
}

bool TouchDown() { return TouchState().ActiveCount() != 0; }

}  // namespace

cSmashElectronicLockApp::cSmashElectronicLockApp() : cMiniGameApp(kAppId, 64) { SetProjectionFlags(kRightAligned); }

// Null when the PDA's current app is a different one, so callbacks arriving then do nothing.
cSmashElectronicLockApp* cSmashElectronicLockApp::Current() {
    return dynamic_cast<cSmashElectronicLockApp*>(Pda().GetCurrentApp());
}

// Null for an index outside the loaded set. The pointer leads into mSprites and must not be used
// after the set is released.
const sSpriteFrame* cSmashElectronicLockApp::Frame(int32_t index) const {
    return index >= 0 && index < mSprites.Count() ? &mSprites.Frames()[static_cast<size_t>(index)] : nullptr;
}

// Null both for id 0 and for a child that isn't a sprite window.
cSpriteWindow* cSmashElectronicLockApp::Window(eWindow window) const {
    const uint8_t id = mWindows[window];
    return id != 0 ? dynamic_cast<cSpriteWindow*>(GetChildById(id)) : nullptr;
}

cInteractiveSpriteWindow* cSmashElectronicLockApp::Wire(eWire wire) const {
    const uint8_t id = mWireIds[wire];
    return id != 0 ? dynamic_cast<cInteractiveSpriteWindow*>(GetChildById(id)) : nullptr;
}

cWnd* cSmashElectronicLockApp::Cover(int32_t which) const {
    const uint8_t id = mCovers[static_cast<size_t>(which)];
    return id != 0 ? GetChildById(id) : nullptr;
}

// Returns the new child id, or 0 if no window was made. The layer can only be set afterwards, on
// the sprite the window owns.
uint8_t cSmashElectronicLockApp::AddPicture(int32_t frame, int32_t x, int32_t y, int32_t layer) {
    const uint8_t id = AddSpriteWindow(Frame(frame), x, y, kDrawAlways, kScreenW, kScreenH, 0);
    if (cSprite* sprite = WindowSprite(id != 0 ? GetChildById(id) : nullptr)) SpriteManager().MoveToLayer(*sprite, layer);
    return id;
}

void cSmashElectronicLockApp::RemoveWindow(eWindow window) {
    if (mWindows[window] != 0) RemoveChildById(mWindows[window]);
    mWindows[window] = 0;
}

uint8_t cSmashElectronicLockApp::AddCover(uint32_t picture, uint32_t layer) {
    return AddBgWindow(kCoverX, 0, kScreenW, kScreenH, picture, Gfx2d::kScreenBottom, layer);
}

// The sprite set has to be loaded before any window is added, because the windows take their
// frames from it. The base's result is returned, but the setup here runs either way.
bool cSmashElectronicLockApp::Init() {
    const bool made = cMiniGameApp::Init();
    UseMiniGameCamera(kCameraDistance);
    CloseOpenDeal();
    PutTaskBarAway();
    LoadSpriteFrames(mSprites, kSpriteSetName, 0);
    SetSlide(PackPoint(kSlideFromX, 0), PackPoint(0, 0));
    ShowHelpTextWithCallback(kHelp, kHelpFrames, true, true, 1, 2);
    for (cFlyingPiece& piece : mPieces) piece.owner = this;

    const auto add = [this](eWindow window, const sWindowRow& row) {
        mWindows[window] = AddPicture(row.frame, row.x, row.y, row.layer);
    };
    add(kTapHint, kTapHintRow);
    add(kTwistHint, kTwistHintRow);
    if (cSprite* sprite = WindowSprite(Window(kTwistHint))) sprite->SetAlpha(0.0f);
    add(kLockFace, kLockFaceRow);
    add(kIndicator1, kIndicator1Row);
    add(kIndicator2, kIndicator2Row);
    for (size_t i = 0; i < kWireCount; ++i) {
        const sWireRow& row = kWires[i];
        mWireIds[i] = AddInteractiveSpriteWindow(row.rest.x, row.rest.y, kWireSize, kWireSize, Frame(row.frame), 0,
                                                 kDrawAlways);
        if (cInteractiveSpriteWindow* wire = Wire(static_cast<eWire>(i))) {
            wire->SetResetPosition(row.rest.x, row.rest.y);
            if (cSprite* sprite = wire->GetSprite()) SpriteManager().MoveToLayer(*sprite, kWireLayer);
        }
    }
    // Comes after the windows above because it starts the tap hint's pulse and places the twist
    // hint; with their ids still 0 those steps would be skipped.
    ResetScene();
    for (size_t i = 0; i < kSparkFramesOf.size(); ++i) {
        const auto window = static_cast<eWindow>(kSpark1 + i);
        mWindows[window] = AddPicture(kSparkFramesOf[i], kSparkRow.x, kSparkRow.y, kSparkRow.layer);
        // Sparks stay hidden until StepSparks shows one of the three.
        if (cSpriteWindow* spark = Window(window)) spark->SetVisible(false);
    }
    return made;
}

// Sets up the first smash: covers, layer order, draw mask and hints. Old covers and the later
// stages' pictures are removed by id first, so calling it again doesn't leave them behind.
void cSmashElectronicLockApp::ResetScene() {
    mState = kSmash1;
    for (uint8_t& cover : mCovers) {
        if (cover != 0) RemoveChildById(cover);
        cover = 0;
    }
    // The indices cross over: the first picture goes on the upper cover, which fades first, and
    // the second waits on the lower one to be revealed.
    mCovers[1] = AddCover(kCovers[0], kUpperLayer);
    mCovers[0] = AddCover(kCovers[1], kLowerLayer);
    // Pictures 0 and 1 are already in use, so the first fade fetches number 2.
    mPictureIndex = 2;
    Gfx2d::BgManager().SetLayerOrder(0, 1, 3, 2);
    Pda().SetDrawPostMask(kMaskedLayers);
    mTwistGrabbed = 0;
    mNoTouch = 1;
    mLastTwist = {};
    RemoveWindow(kTwistPictureA);
    RemoveWindow(kTwistPictureB);
    RemoveWindow(kWireHint1);
    RemoveWindow(kWireHint2);
    if (cSpriteWindow* hint = Window(kTwistHint)) hint->SetPosition(kTwistHintRow.x, kTwistHintRow.y);
    if (cSprite* tap = WindowSprite(Window(kTapHint))) {
        SetPulse(tap, true);
        tap->SetAlpha(1.0f);
    }
    if (cSprite* indicator = WindowSprite(Window(kIndicator2))) indicator->SetAlpha(1.0f);
}

// Gives the wire its contact point as a slide target, with the callback for reaching it. kReached
// is indexed by eWire and must keep that enum's order.
void cSmashElectronicLockApp::ArmWire(eWire wire) {
    cInteractiveSpriteWindow* window = Wire(wire);
    if (window == nullptr) return;
    static constexpr std::array<DragCallback, kWireCount> kReached{&OnWireA1Placed, &OnWireA2Placed,
                                                                   &OnWireB1Placed, &OnWireB2Placed};
    const sWireRow& row = kWires[wire];
    window->SetupSlideToTarget(kWireReach, kWireReach, kWireReach, kWireReach, row.contact.x, row.contact.y,
                               kReached[wire], false, false, kWireLayer);
}

void cSmashElectronicLockApp::LockWire(eWire wire) {
    if (cInteractiveSpriteWindow* window = Wire(wire)) window->MakeInert();
}

// Runs once per wire, from its drag callback or from PlaceByPad. The first wire of a pair arms the
// second; the second brings the pair's count to 2, which StepPairs picks up. A repeated call would
// push the count on to 3, the value for a twisted pair.
void cSmashElectronicLockApp::WirePlaced(eWire wire) {
    mWirePlaced[wire] = 1;
    LockWire(wire);
    cSpriteWindow* hint1 = Window(kWireHint1);
    cSpriteWindow* hint2 = Window(kWireHint2);
    switch (wire) {
        case kWireA1:
            ++mJoinedA;
            if (hint1 != nullptr) hint1->SetVisible(false);
            if (hint2 != nullptr) hint2->SetVisible(true);
            ArmWire(kWireA2);
            break;
        case kWireB1:
            ++mJoinedB;
            if (hint1 != nullptr) hint1->SetVisible(false);
            if (hint2 != nullptr) {
                hint2->SetVisible(true);
                // Relative to where the hint stands, so 910 becomes 810. Running this twice would
                // move it twice.
                hint2->SetPosition(hint2->X() - 100, hint2->Y());
            }
            ArmWire(kWireB2);
            break;
        case kWireA2:
        case kWireB2: {
            if (wire == kWireA2) {
                ++mJoinedA;
                if (hint1 != nullptr) hint1->SetVisible(false);
                if (hint2 != nullptr) hint2->SetVisible(false);
            } else {
                ++mJoinedB;
                // The hint was placed for pair A's twist; this shifts it over to pair B.
                if (cSpriteWindow* hint = Window(kTwistHint)) hint->SetPosition(hint->X() + 80, hint->Y() - 10);
                mSparks[kSparkMoved] = 1;
            }
            mSparks[kSparkActive] = 1;
            mSparks[kSparkRuns] = kSparkRunCount;
            if (cSpriteWindow* hint = Window(kTwistHint)) hint->SetAlpha(1.0f);
            // The hint starts fully lit and holds for up to 30 frames, since the finger that
            // dragged the wire may still be down.
            mTwistHintCountdown = 0;
            mTwistHintHold = kTwistHintHoldFrames;
            break;
        }
        default: break;
    }
}

// The callbacks carry no app pointer, so each one finds the app through Current and names its own
// wire.
void cSmashElectronicLockApp::OnWireA1Placed(uint32_t* /*code*/) {
    if (App* app = Current()) app->WirePlaced(kWireA1);
}
void cSmashElectronicLockApp::OnWireA2Placed(uint32_t* /*code*/) {
    if (App* app = Current()) app->WirePlaced(kWireA2);
}
void cSmashElectronicLockApp::OnWireB1Placed(uint32_t* /*code*/) {
    if (App* app = Current()) app->WirePlaced(kWireB1);
}
void cSmashElectronicLockApp::OnWireB2Placed(uint32_t* /*code*/) {
    if (App* app = Current()) app->WirePlaced(kWireB2);
}

// Order matters: placing the first wire arms the second. A wire already dragged home is skipped so
// that it isn't counted twice.
void cSmashElectronicLockApp::PlaceByPad(eWire first, eWire second) {
    for (eWire wire : {first, second}) {
        if (mWirePlaced[wire] != 0) continue;
        if (cInteractiveSpriteWindow* window = Wire(wire)) window->MoveTo(kWires[wire].contact.x, kWires[wire].contact.y);
        WirePlaced(wire);
    }
}

// Without a current player there is no pad, and the button masks stay 0; touch still works.
void cSmashElectronicLockApp::HandleInput() {
    const cPlayer* player = PlayerTable().Current();
    const sPadState* pad = player != nullptr ? &PadOf(*player).State() : nullptr;
    const uint32_t pressed = pad != nullptr ? pad->justPressed : 0;
    const uint32_t held = pad != nullptr ? pad->activeHeld : 0;
    const cTouchState& touch = TouchState();
    // Tests for a finger being down, not for a new press. Smash leaves the smash state at once, so
    // a resting finger counts once per smash state, not once per frame.
    bool hit = TouchDown() && touch.X() >= kSmashLeft && touch.Y() < kSmashBottom;
    // The two buttons must alternate: a press counts only if the other button isn't held and this
    // one wasn't the last to count. B, B, A therefore gives two hits.
    if ((pressed & kSmashButtonB) != 0 && (held & kSmashButtonA) == 0 && mLastSmashButton != kSmashButtonB) {
        hit = true;
        mLastSmashButton = kSmashButtonB;
    }
    if ((pressed & kSmashButtonA) != 0 && (held & kSmashButtonB) == 0 && mLastSmashButton != kSmashButtonA) {
        hit = true;
        mLastSmashButton = kSmashButtonA;
    }
    // Holding both buttons places the whole pair in a single frame, in place of dragging.
    if ((held & kSmashButtonA) != 0 && (held & kSmashButtonB) != 0) {
        if (mState == kJoinA) PlaceByPad(kWireA1, kWireA2);
        if (mState == kJoinB) PlaceByPad(kWireB1, kWireB2);
    }
    switch (mState) {
        case kSmash1:
        case kSmash2:
        case kSmash3:
            if (hit) Smash();
            break;
        case kTwistA:
        case kTwistB: {
            // StepPairs reads this later in the same Update, when the twist completes.
            mNoTouch = TouchDown() ? 0 : 1;
            float& total = mState == kTwistA ? mTwistA : mTwistB;
            // Touch and stick add to the same total, so either can do the twist.
            if (total < kTwistNeeded) {
                total += TwistByTouch();
                total += GetStickRotation().step;
            }
            break;
        }
        default: break;
    }
}

// Throws this smash's pieces, hides the tap hint for 30 frames and moves to the fade state that
// follows.
void cSmashElectronicLockApp::Smash() {
    // Smash and fade states alternate, so the smash states lie two apart and halving gives rows 0,
    // 1 and 2. A state inserted among them would break this.
    const size_t smash = mState / 2;
    ++mState;
    mFadeFrame = 0;
    for (int8_t index : kSmashPieces[smash]) {
        // Entries of -1 only fill up the shorter lists.
        if (index < 0) continue;
        const sPieceRow& row = kPieceRows[static_cast<size_t>(index)];
        mPieces[static_cast<size_t>(index)].Launch(Frame(row.frame), row.x, row.y, {row.dx, row.dy},
                                                   row.speed * 4096);
    }
    if (cSprite* tap = WindowSprite(Window(kTapHint))) {
        SetPulse(tap, false);
        tap->SetAlpha(0.0f);
    }
    mTapHintCountdown = kTapHintFrames;
    PlaySound(kSmashSound);
}

// Returns the radians turned since the last call, for a finger circling the current pair's centre.
// The first call that takes hold only stores the direction, so turning counts from the next one.
float cSmashElectronicLockApp::TwistByTouch() {
    if (!TouchDown()) return 0.0f;
    const sPoint centre = kTwistCentres[mState == kTwistA ? 0 : 1];
    sFixedVector v{(TouchState().X() - centre.x) * 4096, (TouchState().Y() - centre.y) * 4096, 0};
    const int32_t length = Length(v);
    // A finger exactly on the centre has no direction to normalise or compare, so the hold is
    // dropped.
    if (length == 0) {
        mTwistGrabbed = 0;
        return 0.0f;
    }
    NormaliseVector2D(v, v);
    if (mTwistGrabbed == 0) {
        if (length > kTwistGrab) {
            mTwistGrabbed = 1;
            mLastTwist = v;
        }
        return 0.0f;
    }
    if (length <= kTwistLetGo) {
        mTwistGrabbed = 0;
        return 0.0f;
    }
    // The 16-bit angle from the last direction, positive clockwise on the
    // screen.
    const int32_t angle = AngleBetween2D(mLastTwist, v) / 4096;
    // The product is taken in 64 bits, as it can exceed 32. A quarter turn: 16384 * 25736 >> 16 =
    // 6434, and 6434 / 4096 is about 1.571 radians.
    const float radians = static_cast<float>((int64_t{angle} * kAngleToRadians) >> 16) / 4096.0f;
    // Stored for backward turns too. They add 0, but the next step is measured from where the
    // finger now is.
    mLastTwist = v;
    return radians > 0.0f ? radians : 0.0f;
}

// Darkens one cover and then removes it to reveal the one behind. After the first two fades the
// next picture goes onto the freed layer and smashing resumes; after the third the wires are open
// to joining.
void cSmashElectronicLockApp::CrossFade() {
    // The covers take turns: fades 1 and 3 work on the upper one, fade 2 on the lower.
    const bool upper = mState != kFade2;
    const size_t fading = upper ? 1 : 0;
    const int32_t t = mFadeFrame;
    if (auto* cover = dynamic_cast<cBgWindow*>(Cover(static_cast<int32_t>(fading)))) {
        if (Gfx2d::cBg* layer = cover->Layer()) {
            // Halfway through, the level is 0.5 and the brightness 127. The clamp keeps a late
            // frame from giving a negative value to the unsigned cast.
            const float level = std::max(0.0f, 1.0f - static_cast<float>(t) / kFadeFrames);
            layer->SetBrightness(static_cast<uint8_t>(level * 255.0f));
        }
    }
    if (t < kFadeFrames) {
        ++mFadeFrame;
        return;
    }
    if (mCovers[fading] != 0) RemoveChildById(mCovers[fading]);
    mCovers[fading] = 0;
    if (mState == kFade3) {
        mState = kJoinA;
        mFadeFrame = 0;
        mWindows[kWireHint1] = AddPicture(kWireHint1Row.frame, kWireHint1Row.x, kWireHint1Row.y, kWireHint1Row.layer);
        mWindows[kWireHint2] = AddPicture(kWireHint2Row.frame, kWireHint2Row.x, kWireHint2Row.y, kWireHint2Row.layer);
        SetPulse(WindowSprite(Window(kWireHint1)), true);
        if (cSpriteWindow* hint = Window(kWireHint2)) {
            SetPulse(hint->GetSprite(), true);
            hint->SetVisible(false);
        }
        ArmWire(kWireA1);
        return;
    }
    // Past the end of the list the last picture is used again.
    const uint32_t picture = kCovers[std::min<size_t>(mPictureIndex, kCovers.size() - 1)];
    ++mPictureIndex;
    if (upper) {
        mCovers[1] = AddCover(picture, kUpperLayer);
        // The two cover layers swap places in the order after each fade, because the next fade
        // works on the other cover.
        Gfx2d::BgManager().SetLayerOrder(0, 1, 2, 3);
    } else {
        mCovers[0] = AddCover(picture, kLowerLayer);
        Gfx2d::BgManager().SetLayerOrder(0, 1, 3, 2);
    }
    ++mState;
    mFadeFrame = 1;
}

// Follows a joined pair through its twist. It adds the twist picture once, swaps its frame at the
// halfway mark and at the end, and raises the count from 2 to 3 so that the end sound and later
// steps run once.
void cSmashElectronicLockApp::StepPairs() {
    const auto setFrame = [this](eWindow window, int32_t frame) {
        if (cSprite* sprite = WindowSprite(Window(window))) sprite->SetFrame(Frame(frame));
    };
    // Pair B can only reach 2 after pair A stands at 3, because its wires are armed or placed only
    // once A is twisted.
    if (mJoinedB == 2) {
        // An empty id marks the first pass after joining. The state changes here, so HandleInput
        // starts adding to the twist total on the next Update.
        if (mWindows[kTwistPictureB] == 0) {
            mState = kTwistB;
            LockWire(kWireA1);
            LockWire(kWireA2);
            const sWindowRow& row = kTwistPictureRows[1];
            mWindows[kTwistPictureB] = AddPicture(row.frame, row.x, row.y, row.layer);
        }
        if (mTwistB > kTwistHalfWay && mTwistB < kTwistNeeded) {
            setFrame(kTwistPictureB, kTwistHalfFrame);
        } else if (mTwistB > kTwistNeeded) {
            PlaySound(kTwistedSound);
            setFrame(kTwistPictureB, kTwistDoneFrame);
            if (mNoTouch != 0) {
                if (cSprite* indicator = WindowSprite(Window(kIndicator2))) indicator->SetAlpha(0.0f);
            }
            mJoinedB = 3;
        }
    } else if (mJoinedA == 2) {
        if (mWindows[kTwistPictureA] == 0) {
            mState = kTwistA;
            LockWire(kWireB1);
            LockWire(kWireB2);
            const sWindowRow& row = kTwistPictureRows[0];
            mWindows[kTwistPictureA] = AddPicture(row.frame, row.x, row.y, row.layer);
        }
        if (mTwistA > kTwistHalfWay && mTwistA < kTwistNeeded) {
            setFrame(kTwistPictureA, kTwistHalfFrame);
        } else if (mTwistA > kTwistNeeded) {
            PlaySound(kTwistedSound);
            setFrame(kTwistPictureA, kTwistDoneFrame);
            // Pair B turns about another centre, so a direction measured around A's must not carry
            // over.
            mTwistGrabbed = 0;
            mLastTwist = {};
            if (mNoTouch != 0) {
                if (cSprite* hint = WindowSprite(Window(kTwistHint))) hint->SetPosition(1146, 140);
            }
            mJoinedA = 3;
            mState = kJoinB;
            if (cSpriteWindow* hint = Window(kWireHint1)) {
                hint->SetVisible(true);
                // Moves the hint from pair A's first wire to pair B's, 796 to 916.
                hint->SetPosition(hint->X() + 120, hint->Y());
            }
            if (cSpriteWindow* hint = Window(kWireHint2)) hint->SetVisible(false);
            ArmWire(kWireB1);
        }
    }
}

// Turns the hint while a pair waits to be twisted, fades it under a finger and brings it back
// after 30 untouched frames.
void cSmashElectronicLockApp::StepTwistHint() {
    cSpriteWindow* hint = Window(kTwistHint);
    cSprite* sprite = WindowSprite(hint);
    if (sprite == nullptr) return;
    const bool twisting = mJoinedA == 2 || mJoinedB == 2;
    if (twisting) {
        sprite->SetRotation(static_cast<uint16_t>(mTwistHintStep * kTwistHintTurn));
        ++mTwistHintStep;
        if (cSpriteWindow* hint1 = Window(kWireHint1)) hint1->SetVisible(false);
        if (cSpriteWindow* hint2 = Window(kWireHint2)) hint2->SetVisible(false);
    } else {
        sprite->SetAlpha(0.0f);
        mTwistHintStep = 0;
    }
    // Keeps the hint fully lit right after a join. Lifting the finger ends this early with no
    // countdown left; otherwise the countdown is set to 30, so the fade can begin.
    if (mTwistHintHold != 0) {
        hint->SetAlpha(1.0f);
        --mTwistHintHold;
        mTwistHintCountdown = kTapHintFrames;
        if (!TouchDown()) {
            mTwistHintHold = 0;
            mTwistHintCountdown = 0;
        }
        return;
    }
    float alpha = sprite->GetAlpha();
    if (twisting) {
        // Each touched frame restarts the 30-frame wait, so short lifts between strokes don't
        // bring the hint back.
        if (TouchDown()) {
            mTwistHintCountdown = kTapHintFrames;
            alpha -= kTwistHintFade;
        } else if (mTwistHintCountdown != 0) {
            --mTwistHintCountdown;
            alpha -= kTwistHintFade;
        } else {
            alpha += kTwistHintReturn;
        }
    } else {
        alpha = 0.0f;
    }
    hint->SetAlpha(std::clamp(alpha, kTwistHintFloor, 1.0f));
}

void cSmashElectronicLockApp::StepSparks() {
    if (mSparks[kSparkActive] == 0 || mSparks[kSparkRuns] == 0) return;
    std::array<cSpriteWindow*, 3> sparks{Window(kSpark1), Window(kSpark2), Window(kSpark3)};
    if (mSparks[kSparkMoved] != 0) {
        for (cSpriteWindow* spark : sparks) {
            if (spark != nullptr) spark->SetPosition(kSparkX, kSparkY);
        }
    }
    const int32_t c = mSparks[kSparkCountdown];
    // Picks which of the three windows is visible; the sound is started on each of the first four
    // frames of a run.
    const size_t shown = c >= 9 ? 0 : (c >= 5 ? 1 : 2);
    if (c >= 9) PlaySound(kSparkSound);
    for (size_t i = 0; i < sparks.size(); ++i) {
        if (sparks[i] != nullptr) sparks[i]->SetVisible(i == shown);
    }
    // At the end the countdown is set back to 12, ready for the next pair's sparks.
    if (--mSparks[kSparkCountdown] == 0) {
        mSparks[kSparkActive] = 0;
        mSparks[kSparkCountdown] = kSparkFrames;
        --mSparks[kSparkRuns];
        for (cSpriteWindow* spark : sparks) {
            if (spark != nullptr) spark->SetVisible(false);
        }
    }
}

// Input comes first, so a smash starts its fade in the same frame. StepPairs follows the switch,
// which means a state it sets is first acted on in the next Update.
void cSmashElectronicLockApp::Update() {
    HandleInput();
    if (TouchDown() && mJoinedA != 2 && mJoinedB != 2) {
        if (cSprite* hint = WindowSprite(Window(kTwistHint))) hint->SetAlpha(0.0f);
    }
    StepTwistHint();
    StepSparks();
    for (cFlyingPiece& piece : mPieces) piece.Update();
    // Brings the tap hint back 30 frames after a smash. The state test stops it from returning
    // once the third smash is done.
    if (mTapHintCountdown != 0 && --mTapHintCountdown == 0 && mState <= kSmash3) {
        if (cSprite* tap = WindowSprite(Window(kTapHint))) {
            SetPulse(tap, true);
            tap->SetAlpha(1.0f);
        }
    }
    switch (mState) {
        case kFade1:
        case kFade2:
        case kFade3: CrossFade(); break;
        case kFinish: {
            const cPlayer* player = PlayerTable().Current();
            const bool fading = player != nullptr && player->ScreenFade(0).IsActive();
            // Waits for the minimum number of frames and for any screen fade to end; mFinished
            // then makes sure the task is notified at most once.
            if (mFinishFrames >= kFinishFrames && mFinished == 0 && !fading) {
                mFinished = 1;
                if (player != nullptr && player->IsInMiniGameTask()) {
                    if (cGenericPlayerMiniGameTask* task = Task()) task->FireCallback();
                }
            }
            // Stops at 255 instead of wrapping to 0, which would put the count below kFinishFrames
            // again.
            if (mFinishFrames < UINT8_MAX) ++mFinishFrames;
            break;
        }
        default: break;
    }
    StepPairs();
    if (mJoinedA == 3 && mJoinedB == 3) mState = kFinish;
    cPdaApp::Update();
}

// The mask follows the screen's slide, so the masked sprite layers stay matched to the lock while
// it moves in.
void cSmashElectronicLockApp::DrawPost(int32_t /*layer*/) {
    const int32_t sx = SlideCurrent().x;
    std::array<cGlVtx2dPC, 4> quad{};
    for (size_t i = 0; i < quad.size(); ++i) {
        quad[i] = {static_cast<int16_t>(kMask[i].x + sx), kMask[i].y, 0, 0, 0, 255};
    }
    WriteDepthMask(quad);
}

void cSmashElectronicLockApp::RequestClose() {
    // The camera back behind the player.
    if (cPlayer* player = PlayerTable().Current()) player->CamManager().FollowTarget(player, 1, false, 0, false, false);
    cPdaApp::RequestClose();
}

void cSmashElectronicLockApp::DeInit() {
    // The base's clears the app-draw masks.
    cMiniGameApp::DeInit();
    ClearHelp();
    ClearPdaMiniGameTapHandle();
    // Frame hands out pointers into this set, so nothing may draw with them from here on.
    mSprites.Release();
    // ResetScene and the second fade put layer 3 ahead of 2 in this list; the plain order is
    // restored for whatever uses the layers next.
    Gfx2d::BgManager().SetLayerOrder(0, 1, 2, 3);
    // Clearing the ids makes later lookups return null instead of finding an unrelated child that
    // was given the same number.
    mWindows.fill(0);
    mWireIds.fill(0);
    mCovers.fill(0);
    for (cFlyingPiece& piece : mPieces) piece.windowId = 0;
}

}  // namespace Gui
