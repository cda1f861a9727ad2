/*
 * Runs a hand winch, turned by a finger dragged round its hub or by the stick, in a right-hand or
 * left-hand screen picked by the task's first parameter. Touch events only record the finger's
 * angle; Update then calls TurnStep each frame, which turns the difference since the last frame
 * into handle movement, rope scroll, clicks and turn counts. Each counted turn fires the task's
 * callback while the player is in the minigame task. Init must load the sprite frames before
 * BuildScreen makes the elements, and DeInit releases them last.
 */
#include "gui/minigames/WinchingApp.h"

#include <GLES2/gl2.h>

#include <cstdlib>

#include "engine/audio/AudioBaseOAL.h"
#include "engine/audio/SoundEffects.h"
#include "engine/core/FrameCounters.h"
#include "engine/foundation/FixedMath.h"
#include "engine/peds/Player.h"
#include "engine/renderer/FollowPedCam.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/PlayerCamManager.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/GameControllerState.h"
#include "gui/controls/TouchState.h"
#include "gui/minigames/touch/DepthMask.h"
#include "gui/pda/Pda.h"
#include "gui/pda/ShortcutBar.h"
#include "gui/pda/TaskBar.h"
#include "gui/window/SpriteWindow.h"
#include "script/runtime/HelpText.h"

namespace Gui {

namespace {

constexpr int32_t kFullScreenW = 1024;
constexpr int32_t kFullScreenH = 768;
constexpr int32_t kSlideDistance = 460;
constexpr int32_t kHelpFrames = 999999999;
constexpr int32_t kSpriteDrawAlways = 3;
constexpr uint32_t kBottomScreen = 1;
// Behind the player again once the winch closes: 35.0 units.
constexpr int32_t kFollowPedDistance = 35 * 4096;

// A picture behind the winch: its background entry, where it stands and its
// background layer.
struct sPictureRow {
    uint32_t entry;
    int32_t x;
    int32_t y;
    uint32_t layer;
};

constexpr int32_t kControllerStep = 4200;
constexpr float kControllerTurn = 2.5f;
constexpr float kStickRest = 0.15f;
// Angles are 16 bits with 65536 to the full turn, so this stops one short of a quarter turn
// (0x4000).
constexpr int32_t kQuarter = 0x3FFF;
constexpr int32_t kWrapTurn = 0xC000;
constexpr int32_t kClickSpacing = 8192;
// An eighth of a turn: the mark on the drum is drawn 45 degrees behind the handle.
constexpr int32_t kDrumMarkLag = 8192;
constexpr int32_t kClickVolume = 127;
constexpr int32_t kRopeTurnUnits = 4096;
constexpr int32_t kRopeLength = 521;
// Frames in one bob. 240 steps of 273 make 65520, just 16 short of a full 65536 turn, so the wave
// restarts with no visible jump.
constexpr int32_t kBobPeriod = 240;
constexpr int32_t kBobStep = 273;

// Layer 3 carries the right winch's rope, background layer 4 the left
// winch's bobbing picture.
constexpr uint32_t kRopeLayerBit = 1u << 3;
constexpr uint32_t kBobLayerBit = 1u << 4;

struct sElementRow {
    int32_t frame;
    int32_t x;
    int32_t y;
    int32_t layer;
};
// Handle, hub cap, drum mark, drum, rope, hint; by variant.
constexpr std::array<std::array<sElementRow, cWinchingApp::kElementCount>, 2> kScreens{{
    {{{10, 840, 581, 2}, {3, 840, 581, 1}, {9, 839, 580, 0}, {4, 840, 580, 0}, {5, 710, 360, 3}, {1, 740, 485, 0}}},
    {{{2, 195, 241, 1}, {3, 195, 241, 1}, {9, 194, 240, 0}, {4, 195, 240, 0}, {5, 37, 0, 3}, {0, 95, 145, 0}}},
}};
constexpr std::array<int32_t, 2> kRopeBase{340, -20};

// The finger's angle around the hub (16 bits), 0 straight below it and
// growing against the clock.
uint16_t AngleAroundHub(int32_t dx, int32_t dy) {
    const int32_t across = -dx;
    return static_cast<uint16_t>(-FixedAtan2(across, dy));
}

// Keeps the low 16 bits and reads them as signed, so 40000 becomes -25536. Sums and differences of
// angles thus come out as the shorter way round.
int16_t Wrap16(int32_t value) { return static_cast<int16_t>(static_cast<uint16_t>(value)); }

}  // namespace

// The variant has to be known first, as the projection, the screen and both draw passes depend on
// it. Without a task the right winch is shown.
bool cWinchingApp::Init() {
    cGenericPlayerMiniGameTask* task = Task();
    mVariant = task != nullptr ? task->Param(0) : kRightWinch;
    SetProjectionFlags(mVariant == kRightWinch ? kRightAligned : kLeftAligned);
    TaskBar().SetBackButtonVisible(false);
    const bool made = cMiniGameApp::Init();
    // Slot 21 every frame while a finger is down, moved or not.
    TouchState().SetRequireMovement(false);
    EnterFrame();
    LoadSpriteFrames(mSprites, kSpriteSetName, 0);
    BuildScreen();
    Pda().SetCustomPassMask(kBobLayerBit);
    Pda().SetDrawPostMask(kRopeLayerBit);
    return made;
}

void cWinchingApp::BuildScreen() {
    // The variant indexes kScreens below, so any other value leaves the screen empty instead of
    // reading past the table.
    if (mVariant != kRightWinch && mVariant != kLeftWinch) return;
    const auto& rows = kScreens[static_cast<size_t>(mVariant)];
    if (mVariant == kLeftWinch) {
        ShowHelpTextWithCallback(kHelpLeft, kHelpFrames, false, false, 2, 2);
        SetSlide(PackPoint(-kSlideDistance, 0), PackPoint(0, 0));
    } else {
        SetHelpTextLine(kRightHelpLine);
        ShowHelpTextWithCallback(kHelpRight, kHelpFrames, false, false, 2, 3);
        SetSlide(PackPoint(kSlideDistance, 0), PackPoint(0, 0));
    }
    if (mVariant == kLeftWinch) {
        AddBgWindow(0, 0, kFullScreenW, kFullScreenH, kLeftStillPicture, kBottomScreen, 3);
        mBobbingPicture = AddBgWindow(0, 0, kFullScreenW, kFullScreenH, kLeftBobbingPicture, kBottomScreen, 4);
    } else {
        EnterCamera();
        constexpr std::array<sPictureRow, 2> kRightPictures{{{kRightBackPicture, 577, 320, 4},
                                                             {kRightFrontPicture, 623, 307, 2}}};
        for (const sPictureRow& row : kRightPictures) {
            AddBgWindow(row.x, row.y, kFullScreenW, kFullScreenH, row.entry, kBottomScreen, row.layer);
        }
    }
    // The rows stand in the order of the element indices, so mElements[kRope] and the like find
    // the right window. An element that could not be made stays null, and its users test for that.
    for (size_t i = 0; i < rows.size(); ++i) {
        mElements[i] = AddElement(rows[i].frame, rows[i].x, rows[i].y, rows[i].layer);
    }
}

void cWinchingApp::EnterCamera() const { UseMiniGameCamera(kCameraDistance); }

cWnd* cWinchingApp::BobbingPicture() const { return mBobbingPicture != 0 ? GetChildById(mBobbingPicture) : nullptr; }

// Makes one sprite and the child window that shows it. The sprite is built on a frame inside
// mSprites, so that set must stay loaded as long as the sprite is in use. A window the child list
// refuses is deleted here; otherwise the returned pointer is only borrowed.
cSpriteWindow* cWinchingApp::AddElement(int32_t frame, int32_t x, int32_t y, int32_t layer) {
    // A set that is missing or short leaves the element out.
    if (frame >= mSprites.Count()) return nullptr;
    const uint8_t id = GetFreeChildId();
    if (id == 0) return nullptr;
    cSpriteManager& sprites = SpriteManager();
    cSprite* sprite = sprites.CreateSprite(&mSprites.Frames()[frame], nullptr, nullptr, nullptr, x, y,
                                           kSpriteDrawAlways, 0, nullptr, nullptr);
    if (sprite != nullptr) sprites.MoveToLayer(*sprite, layer);
    auto* window = new cSpriteWindow(id, this, sWndRect{x, y, kFullScreenW, kFullScreenH}, sprite);
    if (AddOwnedChild(window) == 0) {
        delete window;
        return nullptr;
    }
    return window;
}

void cWinchingApp::DeInit() {
    mRatchet.Stop();
    // Only the right winch took over the camera in BuildScreen, so only it gives the player the
    // follow camera back.
    if (mVariant == kRightWinch) {
        if (cPlayer* player = PlayerTable().Current()) {
            auto* camera = new cFollowPedCam(player, kFollowPedDistance);
            if (camera != nullptr) player->CamManager().SetCamera(player, camera, 1, true);
        }
    }
    cMiniGameApp::DeInit();
    mBobbingPicture = 0;
    // These windows belong to the child list, so the borrowed pointers are dropped once the base
    // has closed down.
    mElements.fill(nullptr);
    TouchState().SetRequireMovement(true);
    ClearHelp();
    cTaskBar& taskBar = TaskBar();
    if (cShortcutBar* shortcuts = taskBar.ShortcutBar()) shortcuts->SetEnabled(0, true);
    mSprites.Release();
}

// The same centre as the drum's row in kScreens, plus the bob for the left winch. Moving a drum
// there means moving its hub here too, or the finger's angle is taken around the wrong point.
cWinchingApp::sHub cWinchingApp::Hub() const {
    if (mVariant == kLeftWinch) return {195, 240 + mBob};
    return {840, 580};
}

void cWinchingApp::Update() {
    cPdaApp::Update();
    if (mVariant == kLeftWinch) {
        const int32_t phase = static_cast<int32_t>(FrameCounter() % kBobPeriod) * kBobStep + 0x4000;
        // With a sine that peaks at 4096, the shift by 9 gives -8 to 8, so the bob runs from -16
        // to 0. The quarter turn added to the phase starts it at -16.
        mBob = static_cast<int8_t>(-(FixedSin(phase) >> 9) - 8);
        if (cWnd* picture = BobbingPicture()) picture->SetPosition(picture->X(), -mBob);
    }
    // Runs every frame, finger down or not, since the stick also turns the handle. It reports at
    // most one turn a frame, so the callback fires at most once a frame.
    if (!TurnStep()) return;
    const cPlayer* player = PlayerTable().Current();
    if (player == nullptr || !player->IsInMiniGameTask()) return;
    if (cGenericPlayerMiniGameTask* task = Task()) task->FireCallback();
}

void cWinchingApp::OnTouchBegin(GuiEvent& event) {
    cMiniGameApp::OnTouchBegin(event);
    const sHub hub = Hub();
    const int32_t dx = event.begin.x - hub.x;
    const int32_t dy = event.begin.y - hub.y;
    // Touches outside the grab circle leave mGrabbed at 0, and OnDrag then ignores the whole drag.
    // The squares are summed in 64 bits so that they can't overflow.
    if (int64_t{dx} * dx + int64_t{dy} * dy > int64_t{kGrabRadius} * kGrabRadius) return;
    mGrabbed = 1;
    mTargetAngle = AngleAroundHub(dx, dy);
    // Both angles start equal, so the first difference is 0 and the handle keeps its place instead
    // of jumping to the finger.
    mPreviousAngle = mTargetAngle;
    ShowHint(false);
}

void cWinchingApp::OnDrag(GuiEvent& event) {
    cMiniGameApp::OnDrag(event);
    if (mGrabbed == 0) return;
    // The bob is left out here, as the hub's picture moves under the finger.
    const sHub hub = mVariant == kLeftWinch ? sHub{195, 240} : Hub();
    mTargetAngle = AngleAroundHub(event.drag.currentX - hub.x, event.drag.currentY - hub.y);
}

void cWinchingApp::OnDragEnd(GuiEvent& event) {
    cMiniGameApp::OnDragEnd(event);
    mGrabbed = 0;
    ShowHint(true);
}

void cWinchingApp::ShowHint(bool show) {
    if (cSpriteWindow* hint = mElements[kHint]) hint->SetVisible(show);
}

// Turns the handle by a fixed step while the stick rotates the right way for this winch, and adds
// that step to delta. Returns true only when the summed rotation passes kControllerTurn: with
// steps of 0.5 the fifth reaches 2.5 and is not enough, the sixth counts. The sum then restarts at
// 0, but letting the stick rest does not clear it.
bool cWinchingApp::StepController(int32_t& delta) {
    const float step = GetStickRotation().step;
    const bool leftWinch = mVariant == kLeftWinch;
    const bool turning = leftWinch ? step < 0.0f : step > 0.0f;
    if (turning) {
        const int32_t move = leftWinch ? -kControllerStep : kControllerStep;
        mHandleAngle = Wrap16(mHandleAngle + move);
        delta += move;
        mControllerSum += step;
        if (mControllerTurning == 0) ShowHint(false);
        mControllerTurning = 1;
        const bool full = leftWinch ? mControllerSum < -kControllerTurn : mControllerSum > kControllerTurn;
        if (!full) return false;
        mControllerSum = 0.0f;
        if (!leftWinch && mTurnCount < kTurnLimit) ++mTurnCount;
        return true;
    }
    const GameControllerState& controller = GetGameControllerState();
    const float stickX = static_cast<float>(controller.leftStickX) / 4096.0f;
    const float stickY = static_cast<float>(controller.leftStickY) / 4096.0f;
    // The hint returns only when the stick is back near its centre, within about 614 of 4096 on
    // both axes. A stick held out without rotating keeps it hidden.
    if (mControllerTurning != 0 && std::abs(stickX) <= kStickRest && std::abs(stickY) <= kStickRest) {
        mControllerTurning = 0;
        ShowHint(true);
    }
    return false;
}

bool cWinchingApp::TurnStep() {
    // The signed 16-bit cast takes the short way round: from 65500 to 100 is +136, not -65400.
    int32_t delta = static_cast<int16_t>(static_cast<uint16_t>(mTargetAngle - mPreviousAngle));
    // Has to come before the old angle is read, because it changes mHandleAngle itself as well as
    // delta.
    bool counted = StepController(delta);

    const int16_t oldAngle = mHandleAngle;
    const int16_t next = Wrap16(oldAngle + delta);
    // The raw sum tells a wrap through 0 from a plain move.
    const int32_t rawStep = next - oldAngle;
    const bool leftWinch = mVariant == kLeftWinch;
    // Holding still is no wrong way: it clears the wrong-way count.
    const bool accepted = leftWinch ? (delta > 0 || (rawStep <= -kWrapTurn && delta >= 0)) || delta == 0
                                    : (delta < 0 || (rawStep >= kWrapTurn && delta <= 0)) || delta == 0;
    int16_t angle = oldAngle;
    if (accepted) angle = next;
    if (const cTurnHint::eChange change = mTurnHint.Step(accepted, delta); change != cTurnHint::eChange::kNone) {
        ShowHint(change == cTurnHint::eChange::kShow);
    }

    // A turn counts when the handle passes 0 with both ends less than a quarter turn away: -300 to
    // 200 counts down, 200 to -300 counts up. The jump between 32767 and -32768 lies outside both
    // ranges and is not counted. At the limit mTurnCount stands still, but the turn is still
    // reported.
    if (oldAngle >= -kQuarter && oldAngle <= 0 && angle >= 1 && angle <= kQuarter) {
        if (mTurnCount > -kTurnLimit) --mTurnCount;
        counted = true;
    } else if (oldAngle >= 0 && oldAngle <= kQuarter && angle >= -kQuarter && angle <= -1) {
        if (mTurnCount < kTurnLimit) ++mTurnCount;
        counted = true;
    }

    mRatchet.Update(oldAngle, angle);
    mHandleAngle = angle;
    // Done for refused steps too, so a wrong-way movement is used up and does not have to be
    // undone before the handle turns again.
    mPreviousAngle = mTargetAngle;
    const auto rotation = static_cast<uint16_t>(angle);
    for (eElement element : {kHandle, kDrum}) {
        if (cSpriteWindow* window = mElements[element]; window != nullptr && window->GetSprite() != nullptr) {
            window->GetSprite()->SetRotation(rotation);
        }
    }
    if (cSpriteWindow* mark = mElements[kDrumMark]; mark != nullptr && mark->GetSprite() != nullptr) {
        mark->GetSprite()->SetRotation(static_cast<uint16_t>(rotation - kDrumMarkLag));
    }

    // The wrapped difference keeps the spacing right across the jump: from 30000 to -32000 is
    // 3536, too little for a click. A fast frame still gives one click, measured afresh from where
    // the handle stopped.
    if (std::abs(Wrap16(angle - mLastClickAngle)) >= kClickSpacing) {
        PlaySoundEffect(kClickSound, kClickVolume);
        mLastClickAngle = angle;
    }

    if (cSpriteWindow* rope = mElements[kRope]; rope != nullptr && rope->GetSprite() != nullptr) {
        // Maps the signed angle to 0 to 4095, as a negative one would scroll the rope to the wrong
        // side of its base. An angle of -16384 gives -1024 + 4096 = 3072, which is 390 of the 521
        // rope units before the repeat is taken off.
        const int32_t scroll = (angle >> 4) + (angle < 0 ? kRopeTurnUnits : 0);
        const int32_t y = scroll * kRopeLength / kRopeTurnUnits % kRopeRepeat +
                          kRopeBase[mVariant == kLeftWinch ? 1 : 0];
        cSprite* sprite = rope->GetSprite();
        sprite->SetPosition(sprite->x, y);
    }
    return counted;
}

// Takes the corners in zigzag order, top left, top right, bottom left, bottom right, as a triangle
// strip needs; going round the outline would fold the shape.
void cWinchingApp::DrawDepthShape(const std::array<sHub, 4>& strip) const {
    std::array<cGlVtx2dPC, 4> quad{};
    for (size_t i = 0; i < strip.size(); ++i) {
        quad[i] = {static_cast<int16_t>(strip[i].x), static_cast<int16_t>(strip[i].y), 0, 0, 0, 255};
    }
    WriteDepthMask(quad);
}

void cWinchingApp::DrawPost(int32_t /*layer*/) {
    // Init sets both pass masks for either winch, so each of the two passes has to check the
    // variant itself.
    if (mVariant != kRightWinch) return;
    DrawDepthShape({{{632, 0}, {1024, 0}, {664, 402}, {1024, 444}}});
}

void cWinchingApp::DrawCustomPass(int32_t /*layer*/, const std::array<float, 16>& /*matrix*/) {
    if (mVariant != kLeftWinch) return;
    // The shape moves with the screen as it slides in. At a slide of -460 its right edge is at
    // -44, still off the screen.
    const int32_t s = SlideCurrent().x;
    DrawDepthShape({{{s, 302}, {s + 416, 368}, {s, 768}, {s + 366, 768}}});
}

}  // namespace Gui
