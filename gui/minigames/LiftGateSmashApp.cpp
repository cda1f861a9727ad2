/*
 * Runs a touch screen as a four-stage machine: smash the lock, open the gate, press the button,
 * done. Init builds the pictures, sprites, lock and button, and Update then steps whichever stage
 * mState names; the stages only move forward. Child windows are kept as ids and looked up at each
 * use, with 0 standing for none, while the lock and the button are plain pointers deleted here.
 * The two draw hooks write the same quad into the depth buffer, shifted by the current slide, so
 * the masked layers follow the screen as it moves.
 */
#include "gui/minigames/LiftGateSmashApp.h"

#include <GLES2/gl2.h>

#include "engine/audio/SoundEffects.h"
#include "engine/peds/Player.h"
#include "engine/renderer/BgManager.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/PlayerCamManager.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/GameControllerState.h"
#include "gui/controls/Pads.h"
#include "gui/controls/TouchState.h"
#include "gui/minigames/touch/DepthMask.h"
#include "gui/pda/Pda.h"
#include "gui/pda/TaskBar.h"
#include "gui/window/Button.h"
#include "gui/minigames/touch/GlowSprites.h"
#include "gui/window/SpriteWindow.h"
#include "script/runtime/HelpText.h"

namespace Gui {

namespace {

constexpr int32_t kScreenW = 1024;
constexpr int32_t kScreenH = 768;
constexpr int32_t kDrawAlways = 3;
constexpr int32_t kPadlockVariant = 1;
constexpr int16_t kSlideFromX = 420;
// Towards the player.
constexpr int32_t kCameraDistance = 40960;
constexpr int32_t kSoundVolume = 127;
constexpr int32_t kSoundPriority = 2;
constexpr int32_t kSoundMode = 2;
constexpr int32_t kHelpFrames = 999999999;
constexpr int32_t kHelpHorizontal = 1;
constexpr int32_t kHelpVertical = 2;

// Sprite layers 3 to 6 (the lock, the closed gate's first picture and the
// hidden button) and background positions 3 to 5 (the halves) show only
// inside the gate area; picture 86 and sprite layers 0 to 2 are unclipped.
constexpr uint32_t kSpriteLayersInside = 120;
// Both masks hold one bit per layer: 120 is 8 + 16 + 32 + 64, bits 3 to 6, and 56 is 8 + 16 + 32,
// bits 3 to 5. A sprite moved to another layer in Init gains or loses the clipping according to
// these bits.
constexpr uint32_t kPicturesInside = 56;

struct sPicture {
    uint32_t entry;
    int32_t x;
    int32_t w;
    int32_t h;
    uint32_t layer;
};
// The row order matters: Init stores the ids of rows 1 and 2 as the left and right halves, which
// StepOpening then moves. Row 0 stays where it is.
constexpr std::array<sPicture, 3> kPictures{{
    {cLiftGateSmashApp::kFixedPicture, 620, 231, 202, 6},
    {cLiftGateSmashApp::kLeftHalfPicture, 634, 118, 266, 5},
    {cLiftGateSmashApp::kRightHalfPicture, 835, 113, 266, 4},
}};

constexpr int32_t kHintFrame = 0;
constexpr int32_t kPressedFrame = 1;
constexpr int32_t kButtonFrame = 3;
constexpr int32_t kClosedFrame1 = 4;
constexpr int32_t kClosedFrame2 = 5;
constexpr int32_t kPointerFrame = 8;
constexpr int32_t kHintLayer = 2;
constexpr int32_t kButtonLayer = 6;
constexpr int32_t kClosed1X = 634;
constexpr int32_t kClosed1Layer = 4;
constexpr int32_t kClosed2X = 721;
constexpr int32_t kClosed2Y = 61;
constexpr int32_t kClosed2Layer = 2;
constexpr int32_t kPointerX = 800;
constexpr int32_t kPointerY = 126;
constexpr int32_t kButtonSize = 16;
constexpr int32_t kHintStep = 5;
constexpr int32_t kHintLeftmost = 755;
constexpr int32_t kHintLowest = 147;
constexpr uint16_t kPadButton0 = 1u << 0;

void PlaySound(int16_t sound) { PlaySoundEffectScaled(sound, kSoundVolume, kSoundPriority, kSoundMode, 0, 0); }


}  // namespace

cLiftGateSmashApp::cLiftGateSmashApp() : cMiniGameApp(kAppId, 64) { SetProjectionFlags(kRightAligned); }

// Covers an app destroyed without DeInit. After DeInit both pointers are null and the deletes do
// nothing.
cLiftGateSmashApp::~cLiftGateSmashApp() {
    delete mLock;
    delete mButton;
}

// Returns null for an index outside the loaded set, so with an empty set each lookup gives null.
// The pointer goes into the storage of mSprites and must not be used after its Release.
const sSpriteFrame* cLiftGateSmashApp::Frame(int32_t index) const {
    return index >= 0 && index < mSprites.Count() ? &mSprites.Frames()[static_cast<size_t>(index)] : nullptr;
}

// Looks the window up by id instead of keeping a pointer. The result is null before Init has made
// the hint, or when the child with that id is no sprite window, so callers have to test it.
cSpriteWindow* cLiftGateSmashApp::Hint() const {
    return mHint != 0 ? dynamic_cast<cSpriteWindow*>(GetChildById(mHint)) : nullptr;
}

cWnd* cLiftGateSmashApp::LeftHalf() const { return mLeftHalf != 0 ? GetChildById(mLeftHalf) : nullptr; }

cWnd* cLiftGateSmashApp::RightHalf() const { return mRightHalf != 0 ? GetChildById(mRightHalf) : nullptr; }

// 0 selects the first closed picture and any other value the second.
cSpriteWindow* cLiftGateSmashApp::ClosedGate(int32_t which) const {
    const uint8_t id = which == 0 ? mFrame4 : mFrame5;
    return id != 0 ? dynamic_cast<cSpriteWindow*>(GetChildById(id)) : nullptr;
}

bool cLiftGateSmashApp::Init() {
    SetSlide(PackPoint(kSlideFromX, 0), PackPoint(0, 0));
    UseMiniGameCamera(kCameraDistance);
    const bool made = cMiniGameApp::Init();
    SetBackgroundStyle(0);
    PutTaskBarAway();
    KeepWorldRunning();

    std::array<uint8_t, 3> pictureIds{};
    for (size_t i = 0; i < kPictures.size(); ++i) {
        const sPicture& p = kPictures[i];
        pictureIds[i] = AddBgWindow(p.x, 0, p.w, p.h, p.entry, Gfx2d::kScreenBottom, p.layer);
    }
    mLeftHalf = pictureIds[1];
    mRightHalf = pictureIds[2];

    // The set has to be loaded before the first Frame() call below, as Frame() reads its count and
    // its storage.
    LoadSpriteFrames(mSprites, kSpriteSetName, 0);
    mLock = new cPadlockSmash(kPadlockX, kPadlockY);
    // The button is no child until the gate is open, so nothing presses it
    // before; its id is the one after the counter's.
    ++mChildIds;
    mButton = new cButton(mChildIds, this, sWndRect{0, 0, 0, 0}, cButton::kNoSound, kPressSound);

    mFrame4 = AddSpriteWindow(Frame(kClosedFrame1), kClosed1X, 0, kDrawAlways, kScreenW, kScreenH, 0);
    if (cSpriteWindow* closed = ClosedGate(0)) {
        closed->SetPosition(kClosed1X, 0);
        if (cSprite* sprite = closed->GetSprite()) SpriteManager().MoveToLayer(*sprite, kClosed1Layer);
    }
    mLock->Setup(mSprites.Frames(), kPadlockVariant, this);
    mFrame5 = AddSpriteWindow(Frame(kClosedFrame2), kClosed2X, kClosed2Y, kDrawAlways, kScreenW, kScreenH, 0);
    if (cSpriteWindow* closed = ClosedGate(1)) {
        closed->SetPosition(kClosed2X, kClosed2Y);
        if (cSprite* sprite = closed->GetSprite()) SpriteManager().MoveToLayer(*sprite, kClosed2Layer);
    }

    cSpriteManager& sprites = SpriteManager();
    // Made hidden: StepSmash shows it when the lock breaks, and the button takes presses only from
    // the kPress stage on.
    mButtonPicture = sprites.CreateSprite(Frame(kButtonFrame), nullptr, nullptr, nullptr, 0, 0, kDrawAlways, 0,
                                          nullptr, nullptr);
    if (mButtonPicture != nullptr) mButtonPicture->SetVisible(false);
    mButton->SetImage(mButtonPicture, true);
    if (cSprite* picture = mButton->GetSprite()) sprites.MoveToLayer(*picture, kButtonLayer);
    mButton->SetPosition(kButtonX, kButtonY);

    mHint = AddSpriteWindow(Frame(kHintFrame), kHintX, kHintY, kDrawAlways, kScreenW, kScreenH, 0);
    if (cSprite* sprite = WindowSprite(Hint())) {
        sprites.MoveToLayer(*sprite, kHintLayer);
        SetSpritePulse(sprite, true);
    }

    Pda().SetDrawPostMask(kSpriteLayersInside);
    Pda().SetCustomPassMask(kPicturesInside);
    ShowHelpTextWithCallback(kStartHelp, kHelpFrames, true, true, kHelpHorizontal, kHelpVertical);
    return made;
}

// The pad's state is read before the base update and used after it. The lock is updated ahead of
// the stage step, so StepSmash sees a break or a finished fall in the same update. A stage change
// takes effect on the next call, since the switch has already chosen its case.
void cLiftGateSmashApp::Update() {
    const cPlayer* player = PlayerTable().Current();
    const uint16_t justPressed = player != nullptr ? PadOf(*player).State().justPressed : 0;
    cPdaApp::Update();
    if (mLock != nullptr) mLock->Update();
    switch (mState) {
        case kSmash: StepSmash(); break;
        case kOpening: StepOpening(); break;
        case kPress:
            // The pad is tested first and leaves the case, so a pad press and a touch in the same
            // update cannot run StepPress twice.
            if ((justPressed & kPadButton0) != 0) {
                StepPress();
                break;
            }
            if (TouchState().ActiveCount() != 0 && mButton != nullptr && mButton->GetSprite() != nullptr) {
                const cSprite& sprite = *mButton->GetSprite();
                const int32_t x = TouchState().X();
                const int32_t y = TouchState().Y();
                // The square is measured from the sprite's corner by kButtonReach, not from the
                // window's own size, and its borders are excluded: with the sprite at x 840,
                // touches from 841 to 889 count and 840 and 890 do not.
                if (sprite.x < x && x < sprite.x + kButtonReach && sprite.y < y && y < sprite.y + kButtonReach) {
                    StepPress();
                }
            }
            break;
        case kDone:
            // This stage is never left, so the callback fires on each update for as long as the
            // player is in the mini game task.
            mFinished = 1;
            if (player != nullptr && player->IsInMiniGameTask()) {
                if (cGenericPlayerMiniGameTask* task = Task()) task->FireCallback();
            }
            break;
        default: break;
    }
}

void cLiftGateSmashApp::StepSmash() {
    // mBrokenSeen makes this a one-time step. The lock can stay broken for many updates before it
    // is done, and without the flag the break sound would start again on each of them.
    if (mLock != nullptr && mLock->IsBroken() && mBrokenSeen == 0) {
        if (mButtonPicture != nullptr) mButtonPicture->SetVisible(true);
        if (cSpriteWindow* closed = ClosedGate(1)) closed->SetVisible(false);
        if (cSpriteWindow* closed = ClosedGate(0)) closed->SetVisible(false);
        PlaySound(kBreakSound);
        mBrokenSeen = 1;
    }
    // Broken and done are separate moments: the closed pictures vanish at the break, but the
    // halves wait until the lock reports that it is done.
    if (mLock != nullptr && mLock->IsDone()) mState = kOpening;

    mFingerHint.Step(Hint(), {kHintX, kHintY, kHintStep, kHintLeftmost, kHintLowest, kHintIdleFrames});
}

// Moves the halves apart with a growing step: d is added to positions that already hold the
// earlier steps, so the gate speeds up. The steps are 10, 20, 30 and so on, which puts each half
// 60 away from its start after three updates.
void cLiftGateSmashApp::StepOpening() {
    ++mOpenFrames;
    const int32_t d = kOpenStep * mOpenFrames;
    if (cWnd* left = LeftHalf()) left->SetPosition(left->X() - d, left->Y());
    if (cWnd* right = RightHalf()) right->SetPosition(right->X() + d, right->Y());
    // The limit is compared with this update's step, not with the distance covered. Twelve updates
    // reach a step of 120, and the thirteenth, at 130, passes 129 and goes on to the button.
    if (d < kOpenDistance) return;
    // The opening help text was given a huge frame count, so it is cleared explicitly before the
    // next one is shown.
    ClearHelp();
    ShowHelpTextWithCallback(kOpenHelp, kHelpFrames, true, true, kHelpHorizontal, kHelpVertical);
    if (mButton != nullptr) {
        mButton->SetCallback(kGuiEventPress, &OnButtonPress);
        mButton->SetPosition(kButtonX, kButtonY);
        mButton->SetSize(kButtonSize, kButtonSize);
        if (cSprite* picture = mButton->GetSprite()) picture->SetVisible(true);
        // Only now does the button become a child. DeInit still deletes it itself, so it must not
        // be handed over as an owned child.
        AddChild(mButton);
    }
    mState = kPress;
    mFingerHint.ResetIdle();
    mOpenFrames = 0;
    // The id stays local because no later step needs to find the pointer again.
    const uint8_t pointer = AddSpriteWindow(Frame(kPointerFrame), kPointerX, kPointerY, kDrawAlways, kScreenW,
                                            kScreenH, 0);
    if (cWnd* window = pointer != 0 ? GetChildById(pointer) : nullptr) SetSpritePulse(WindowSprite(window), true);
}

void cLiftGateSmashApp::StepPress() {
    // Leaving kPress at once is what keeps a finger that stays down from pressing again on the
    // next update.
    mState = kDone;
    if (mButton != nullptr) {
        cSprite* pressed = SpriteManager().CreateSprite(Frame(kPressedFrame), nullptr, nullptr, nullptr, 0, 0,
                                                        kDrawAlways, 0, nullptr, nullptr);
        mButton->SetImage(pressed, true);
        // The member has to follow the image now on the button, so that it does not keep pointing
        // at the replaced one.
        mButtonPicture = pressed;
        mButton->SetPosition(kButtonX, kButtonY);
        if (pressed != nullptr) pressed->SetVisible(true);
    }
    PlaySound(kPressSound);
}

// Does nothing on purpose of the press itself: the kPress case in Update polls the pad and the
// touch state and calls StepPress.
void cLiftGateSmashApp::OnButtonPress(GuiEvent* /*event*/) {}

void cLiftGateSmashApp::DrawGateArea() const {
    const int32_t sx = SlideCurrent().x;
    std::array<cGlVtx2dPC, 4> quad{};
    for (size_t i = 0; i < quad.size(); ++i) {
        // Only x takes the slide: a slide x of 420 puts the first corner at 656 + 420 = 1076,
        // beyond the 1024 wide screen, and at 0 it lies at 656.
        quad[i] = {static_cast<int16_t>(kGateArea[i].x + sx), kGateArea[i].y, 0xff, 0, 0, 0xff};
    }
    WriteDepthMask(quad);
}

void cLiftGateSmashApp::DrawPost(int32_t /*layer*/) { DrawGateArea(); }

void cLiftGateSmashApp::DrawCustomPass(int32_t /*layer*/, const std::array<float, 16>& /*matrix*/) {
    DrawGateArea();
}

void cLiftGateSmashApp::DeInit() {
    // The camera back behind the player.
    if (cPlayer* player = PlayerTable().Current()) player->CamManager().FollowTarget(player, 1, false, 0, false, false);
    BringTaskBarBack();
    ClearHelp();
    // The base's clears both app-draw masks; the button, no owned child,
    // is only taken out.
    cMiniGameApp::DeInit();
    mSprites.Release();
    delete mLock;
    // Update and the destructor both rely on this null, the first to skip the lock and the second
    // to avoid deleting it again.
    mLock = nullptr;
    delete mButton;
    mButton = nullptr;
    mButtonPicture = nullptr;
    ClearHelp();
}

}  // namespace Gui
