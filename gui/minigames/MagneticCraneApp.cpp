/*
 * Turns touches or a controller into two script signals, a tilt of -1, 0 or 1 and a magnet that is
 * on or off, and shows both on a panel. Touch events move mLever and pass through ApplyLeverRules,
 * while a controller in use is polled from Update and sets the lever directly. Update then picks
 * the lever's frame from mLever and starts or stops the hum to match mMagnetOn. The lever, light
 * and button are bare sprites, not child windows, so this class slides and destroys them itself.
 */
#include "gui/minigames/MagneticCraneApp.h"

#include "engine/audio/SoundEffects.h"
#include "engine/foundation/EventHandler.h"
#include "engine/foundation/EventWord.h"
#include "engine/peds/Player.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/Pads.h"
#include "gui/controls/TouchState.h"
#include "gui/minigames/MiniGameApp.h"
#include "gui/pda/TaskBar.h"
#include "script/runtime/PdaScriptCommands.h"

namespace Gui {

namespace {

constexpr uint8_t kChildCapacity = 64;
constexpr int32_t kSpriteDrawAlways = 3;
constexpr uint32_t kBottomScreen = 1;
constexpr uint32_t kPictureLayer = 4;
constexpr int32_t kPictureX = 593;
constexpr int32_t kPictureY = 512;
constexpr int32_t kPictureWidth = 1024;
constexpr int32_t kPictureHeight = 768;
constexpr int16_t kSlideStartX = 512;
constexpr int32_t kLeverX = 611;
constexpr int32_t kLightX = 841;
constexpr int32_t kLightY = 552;
constexpr int32_t kButtonX = 841;
constexpr int32_t kButtonY = 638;
constexpr int32_t kLeverLayer = 0;
constexpr int32_t kButtonLayer = 2;
// The lever is grabbed from a little right of its sprite's left edge to a
// little past its right edge, at any height.
constexpr int32_t kGrabLeftInset = 30;
constexpr int32_t kGrabRightReach = 40;
// The stick's push (4.12) that counts as an end.
constexpr float kStickEnd = 0.88f;
// The stick is a 4.12 number, so 4096 is a full push. With the end at 0.88, a raw value of 3605
// counts as an end and 3604 does not.
constexpr float kStickOne = 4096.0f;
constexpr int32_t kFirstPadButton = 0x0001;
constexpr int32_t kSoundPriority = 2;
constexpr int32_t kSoundMode = 0;
constexpr int32_t kCentrePan = 63;
constexpr int32_t kHumVolume = 30;
constexpr int32_t kFullVolume = 127;

// True only while the slot has a handle and the object meant to receive it still exists. The touch
// paths ask this before they change state; the controller path does not.
bool IsLive(ePdaCallbackSlot slot) {
    const sCallbackHandle* handle = PdaCallbackSlot(slot);
    return handle != nullptr && handle->receiver.Get<cEventHandler>() != nullptr;
}

void FireLeft() { FireCraneTiltCallback(-1.0f); }
void FireCentre() { FireCraneTiltCallback(0.0f); }
void FireRight() { FireCraneTiltCallback(1.0f); }

}  // namespace

cMagneticCraneApp::cMagneticCraneApp() : cPdaApp(kAppId, kChildCapacity) { SetProjectionFlags(kRightAligned); }

// DeInit resets the voice after stopping it, so the hum is stopped here only if DeInit has not
// run.
cMagneticCraneApp::~cMagneticCraneApp() {
    if (mHumVoice != kNoVoice) StopSoundEffect(mHumVoice);
    DestroySprites();
}

// Maps the lever's position to one of five frames, with each limit belonging to the lower band:
// 607 gives frame 11, 608 gives 13. The frame numbers do not rise evenly from left to right, as 12
// comes before 11.
int32_t cMagneticCraneApp::LeverFrame(int32_t lever) {
    if (lever <= 598) return 12;
    if (lever <= 607) return 11;
    if (lever <= 614) return 13;
    if (lever <= 623) return 14;
    return 15;
}

bool cMagneticCraneApp::Init() {
    // No controller pointer over the panel: the stick and button work it.
    SetNoPointerWord(1);
    TaskBar().SetBackButtonVisible(false);
    const bool made = cPdaApp::Init();
    KeepWorldRunning();
    SetBackgroundStyle(0);
    CloseOpenDeal();
    PutTaskBarAway();

    // Has to come before CreateSprites, which takes its frames from this set.
    LoadSpriteFrames(mSprites, kSpriteSetName, 0);
    SetSlide(PackPoint(kSlideStartX, 0), PackPoint(0, 0));
    AddBgWindow(kPictureX, kPictureY, kPictureWidth, kPictureHeight, kPicture, kBottomScreen, kPictureLayer);
    CreateSprites();
    mLever = kLeverRest;
    return made;
}

// Checks the upper bound only; the callers pass fixed frame numbers or those from LeverFrame.
const sSpriteFrame* cMagneticCraneApp::Frame(int32_t index) const {
    return index < mSprites.Count() ? &mSprites.Frames()[index] : nullptr;
}

void cMagneticCraneApp::CreateSprites() {
    cSpriteManager& sprites = SpriteManager();
    // A missing frame gives a null sprite instead of a creation call, which is why the sprite
    // members are tested for null wherever they are used.
    auto make = [&sprites](const sSpriteFrame* frame, int32_t x, int32_t y) -> cSprite* {
        if (frame == nullptr) return nullptr;
        return sprites.CreateSprite(frame, nullptr, nullptr, nullptr, x, y, kSpriteDrawAlways, 0, nullptr, nullptr);
    };
    // The sprite stays at kLeverX. Moving the lever changes mLever, and Update shows that by
    // changing the frame.
    mLeverSprite = make(Frame(LeverFrame(kLeverRest)), kLeverX, kLeverY);
    if (mLeverSprite != nullptr) sprites.MoveToLayer(*mLeverSprite, kLeverLayer);
    mLight = make(Frame(kLightFrame), kLightX, kLightY);
    if (mLight != nullptr) mLight->SetVisible(false);
    mButton = make(Frame(kButtonOffFrame), kButtonX, kButtonY);
    if (mButton != nullptr) sprites.MoveToLayer(*mButton, kButtonLayer);
}

// Clears each member through its address, so a second call, from the destructor after DeInit, does
// not pass on sprites that are already gone.
void cMagneticCraneApp::DestroySprites() {
    cSpriteManager& sprites = SpriteManager();
    for (cSprite** sprite : {&mLeverSprite, &mLight, &mButton}) {
        sprites.DestroySprite(*sprite, false);
        *sprite = nullptr;
    }
}

void cMagneticCraneApp::DeInit() {
    cPdaApp::DeInit();
    if (mHumVoice != kNoVoice) {
        StopSoundEffect(mHumVoice);
        mHumVoice = kNoVoice;
    }
    // The sprites show the set's frames, so they go before it.
    DestroySprites();
    mSprites.Release();
}

void cMagneticCraneApp::SetSpriteOffsets(int32_t x, int32_t y) {
    for (cSprite* sprite : {mLeverSprite, mLight, mButton}) {
        if (sprite != nullptr) sprite->SetOffset(x, y);
    }
}

// The sprites do not move with the window, so they are given the slide's offset after each step.
// Without it they would stand still while the picture slides in.
void cMagneticCraneApp::OnStart() {
    SlideIn();
    SetSpriteOffsets(SlideCurrent().x, SlideCurrent().y);
}

void cMagneticCraneApp::OnClosed() {
    SlideOut();
    SetSpriteOffsets(SlideCurrent().x, SlideCurrent().y);
}

void cMagneticCraneApp::PlayOnce(int16_t sound) const {
    ScriptPlaySound(sound, kFullVolume, kSoundPriority, false, kSoundMode, kCentrePan);
}

// Changes the flag and the pictures only. The hum follows in the next Update, and telling the
// script is left to the caller.
void cMagneticCraneApp::ShowMagnet(bool on) {
    mMagnetOn = on ? 1 : 0;
    if (mLight != nullptr) mLight->SetVisible(on);
    if (mButton != nullptr) {
        mButton->SetFrame(Frame(on ? kButtonOnFrame : kButtonOffFrame));
        if (on) mButton->SetVisible(true);
    }
}

// The lever springs back in any case, but the end flags are cleared only if the centre callback
// has a live receiver. Otherwise they keep the last end that the script was told about.
void cMagneticCraneApp::ReleaseLever() {
    mGrabbed = 0;
    if (IsLive(ePdaCallbackSlot::kCraneCentre)) {
        FireCentre();
        mAtLeftEnd = 0;
        mAtRightEnd = 0;
    }
    mLever = kLeverRest;
}

void cMagneticCraneApp::Update() {
    cPdaApp::Update();

    // Compares the wanted state with the voice held, so the hum starts once and stops once however
    // often the magnet is switched between two updates.
    if (mMagnetOn != 0 && mHumVoice == kNoVoice) {
        mHumVoice = ScriptPlaySound(kHumSound, kHumVolume, kSoundPriority, true, kSoundMode, kCentrePan);
    } else if (mMagnetOn == 0 && mHumVoice != kNoVoice) {
        StopSoundEffect(mHumVoice);
        mHumVoice = kNoVoice;
    }

    if (mLeverSprite != nullptr) {
        if (const sSpriteFrame* frame = Frame(LeverFrame(mLever))) mLeverSprite->SetFrame(frame);
    }

    if (!cMainPad::IsControllerInUse()) {
        // A lever still held after the last finger went without a drag end
        // is let go here.
        if (TouchState().DownCount() == 0 && mGrabbed != 0) ReleaseLever();
        return;
    }
    StepController();
}

// Unlike the drag path, this sends a tilt on each update, changed or not, and without asking
// whether a receiver is live.
void cMagneticCraneApp::StepController() {
    const float stick = static_cast<float>(cMainPad::LeftStickX()) / kStickOne;
    if (stick <= -kStickEnd) {
        FireLeft();
        mAtLeftEnd = 1;
        mAtRightEnd = 0;
        // Marks the lever as held, so if the controller goes out of use at an end, Update's touch
        // branch finds it grabbed with no finger down and releases it.
        mGrabbed = 1;
        mLever = kLeverLeftEnd;
    } else if (stick >= kStickEnd) {
        FireRight();
        mAtLeftEnd = 0;
        mAtRightEnd = 1;
        mGrabbed = 1;
        mLever = kLeverRightEnd;
    } else {
        FireCentre();
        mAtLeftEnd = 0;
        mAtRightEnd = 0;
        mGrabbed = 0;
        mLever = kLeverRest;
    }

    const cPlayer* player = PlayerTable().Current();
    // Acts when the button is let go, not when it goes down.
    if (player == nullptr || (PadOf(*player).State().justReleased & kFirstPadButton) == 0) return;
    // The controller's button switches the magnet whether or not the script
    // listens.
    if (mMagnetOn != 0) {
        FireCraneMagnetCallback(false);
        ShowMagnet(false);
    } else {
        FireCraneMagnetCallback(true);
        ShowMagnet(true);
    }
    // Runs after the switch, so the sound matches the new state.
    PlayOnce(mMagnetOn != 0 ? kMagnetOnSound : kMagnetOffSound);
}

void cMagneticCraneApp::OnPress(GuiEvent& event) {
    const int32_t x = event.touch.x;
    const int32_t y = event.touch.y;
    // All four borders belong to the button.
    if (x >= kButtonLeft && x <= kButtonRight && y >= kButtonTop && y <= kButtonBottom) {
        // Without the script's handle the button only clicks.
        if (mMagnetOn != 0) {
            if (IsLive(ePdaCallbackSlot::kCraneMagnetOff)) {
                FireCraneMagnetCallback(false);
                ShowMagnet(false);
            }
        } else if (IsLive(ePdaCallbackSlot::kCraneMagnetOn)) {
            FireCraneMagnetCallback(true);
            ShowMagnet(true);
        }
        // Plays for the state after the attempt: if no receiver was live, the magnet has not
        // changed and the sound of the unchanged state is heard.
        PlayOnce(mMagnetOn != 0 ? kMagnetOnSound : kMagnetOffSound);
    }
    cPdaApp::OnPress(event);
}

void cMagneticCraneApp::OnTouchBegin(GuiEvent& event) {
    cPdaApp::OnTouchBegin(event);
    if (mLeverSprite == nullptr) return;
    const int32_t x = event.begin.x;
    const int32_t left = mLeverSprite->x;
    const int32_t width = mLeverSprite->GetWidth();
    // With the sprite at 611 and, for example, 60 wide, touches from 641 to 711 take the lever.
    if (x >= left + kGrabLeftInset && x <= left + width + kGrabRightReach) {
        mGrabbed = 1;
        mLastTouchX = x;
    }
}

void cMagneticCraneApp::OnDrag(GuiEvent& event) {
    cPdaApp::OnDrag(event);
    if (mGrabbed == 0) return;
    // Works with the movement since the last event, so the lever does not jump to the finger when
    // it is grabbed. A step that would leave the range is dropped whole, not cut to the end: with
    // the lever 5 short of the right end, a move of 8 leaves it there, and a move of -3 after that
    // takes it 3 to the left.
    const int32_t moved = mLever + (event.drag.currentX - mLastTouchX);
    if (moved >= kLeverLeftEnd && moved <= kLeverRightEnd) {
        mLever = moved;
        ApplyLeverRules();
    }
    // A finger that overshot an end must come back as far before the lever
    // moves again.
    mLastTouchX = event.drag.currentX;
}

// Tells the script about the lever's zone, then handles the clicks separately, so these sound even
// with no receiver. An end is sent once and its flag set; with no live receiver the flag stays
// clear and the next drag tries again. The centre has no such flag and is sent on each accepted
// drag between the zones.
void cMagneticCraneApp::ApplyLeverRules() {
    if (mAtLeftEnd == 0 && mLever <= kLeverLeftZone && IsLive(ePdaCallbackSlot::kCraneLeft)) {
        FireLeft();
        mAtLeftEnd = 1;
        mAtRightEnd = 0;
    } else if (mAtRightEnd == 0 && mLever >= kLeverRightZone && IsLive(ePdaCallbackSlot::kCraneRight)) {
        FireRight();
        mAtLeftEnd = 0;
        mAtRightEnd = 1;
    } else if (mLever > kLeverLeftZone && mLever < kLeverRightZone && IsLive(ePdaCallbackSlot::kCraneCentre)) {
        FireCentre();
        mAtLeftEnd = 0;
        mAtRightEnd = 0;
    }

    // One click per visit to an end zone: the flag is set on entry and cleared once the lever is
    // dragged into the middle or the opposite zone.
    if (mLever <= kLeverLeftZone) {
        mRightClickPlayed = 0;
        if (mLeftClickPlayed == 0) {
            mLeftClickPlayed = 1;
            PlayOnce(kClickSound);
        }
    } else if (mLever < kLeverRightZone) {
        mLeftClickPlayed = 0;
        mRightClickPlayed = 0;
    } else {
        mLeftClickPlayed = 0;
        if (mRightClickPlayed == 0) {
            mRightClickPlayed = 1;
            PlayOnce(kClickSound);
        }
    }
}

void cMagneticCraneApp::OnDragEnd(GuiEvent& event) {
    cPdaApp::OnDragEnd(event);
    // Runs for any drag that ends, even one that never took the lever, so a live centre receiver
    // is called then too.
    ReleaseLever();
}

}  // namespace Gui
