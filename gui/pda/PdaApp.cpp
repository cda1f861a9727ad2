/*
 * Runs the common life of a PDA screen: a 1024 by 768 container that steps through states, carries
 * a sliding header, a widget bar and a quit button, and can slide itself in and out. StepState
 * drives a frame by dispatching on mState and then advancing the header; SlideIn moves the state
 * on to running and SlideOut to closed. Init and DeInit hide and restore the HUD depending on the
 * PDA's current app id, so what they do follows the PDA's state at the time of the call.
 * ScreenToLayout stands apart and turns screen pixels into the layout units of the current app.
 */
#include "gui/pda/PdaApp.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FrameCounters.h"
#include "engine/peds/Player.h"
#include "engine/renderer/Fonts.h"
#include "engine/renderer/ScreenFade.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/InputState.h"
#include "gui/controls/PadControlMap.h"
#include "gui/controls/Pads.h"
#include "gui/hud/DynamicHudLayout.h"
#include "gui/hud/HudBar.h"
#include "gui/hud/HudOverlay.h"
#include "gui/hud/HudTexts.h"
#include "gui/pda/Pda.h"
#include "gui/pda/TaskBar.h"
#include "gui/window/SpriteWindow.h"
#include "gui/window/WidgetBar.h"
#include "platform/base/EnginePlatform.h"

namespace Gui {

namespace {

constexpr int32_t kFirstHudRestoringId = 52;
constexpr int32_t kWeaponShopId = 36;
constexpr int32_t kHeaderFrame = 13;
constexpr int32_t kQuitButtonFrame = 93;
constexpr int32_t kQuitButtonHalf = 42;
// The screens with a quit button (menus, pickers) mostly stand over a
// paused game, so the button is drawn whether the game runs or not.
constexpr int32_t kQuitButtonDrawType = 3;
constexpr int32_t kHeaderX = 8;
constexpr int32_t kHeaderHiddenY = -32;
constexpr int32_t kTitleMaxWidth = 480;
constexpr int32_t kHeaderLayer = 1;
constexpr int32_t kSpriteDrawAlways = 3;

// A packed point holds x in the low half and y in the high half, both signed: 0xFFE00008 unpacks
// to x 8 and y -32.
int16_t Low16(uint32_t packed) { return static_cast<int16_t>(packed & 0xFFFFu); }
int16_t High16(uint32_t packed) { return static_cast<int16_t>(packed >> 16); }

// True when no app is current or the current one has an id of 52 or more. The answer concerns the
// PDA's current app, which need not be the object that asks.
bool HudComesBack() {
    const int32_t id = Pda().GetCurrentAppId();
    return Pda().GetCurrentApp() == nullptr || id >= kFirstHudRestoringId;
}

// The header waits while the screen is still moving into place or a fade
// covers it, so it is seen sliding.
bool HeaderMayMove(sWndPoint offset) {
    // Any offset left by SetOffset holds the header back; with no current player there is no fade
    // to wait for.
    if (offset.x != 0 || offset.y != 0) return false;
    const cPlayer* player = PlayerTable().Current();
    if (player == nullptr) return true;
    const cScreenFade& fade = player->ScreenFade(0);
    return !fade.IsActive() && !fade.IsCovering();
}

}  // namespace

// Smoothstep, 3t² - 2t³, in fixed point where 4096 is 1.0. For t = 1024, t2 is 256 and the result
// 768 - 128 = 640; 0, 2048 and 4096 map to themselves. Progress is thus slow at both ends and fast
// in the middle.
int32_t SlideEase(int32_t t) {
    const int32_t t2 = (t * t) >> 12;
    return 3 * t2 - 2 * ((t * t2) >> 12);
}

// The window id is cut to eight bits while mAppId keeps the full value, so an app id of 300 would
// give window id 44.
cPdaApp::cPdaApp(int32_t appId, uint8_t childCapacity)
    : cContainerWnd(static_cast<uint8_t>(appId), nullptr, 0, 0, 1024, 768, childCapacity, false),
      mCreationFrame(FrameCounter()),
      mAppId(appId) {}

cPdaApp::~cPdaApp() { DestroyWidgetBar(); }

// The bar is taken out of the container before it is deleted, so the child list is not left with a
// dangling pointer. Clearing mWidgetBar makes a second call harmless, which matters because both
// DeInit and the destructor come here.
void cPdaApp::DestroyWidgetBar() {
    if (mWidgetBar == nullptr) return;
    RemoveChild(mWidgetBar);
    mWidgetBar->DeInit();
    delete mWidgetBar;
    mWidgetBar = nullptr;
}

void cPdaApp::Update() {
    cContainerWnd::Update();
    // The back key acts as a click on the window whose id CreateQuitButton stored. Id 0 means no
    // such button was made, and the window is looked up afresh because it may be gone by now.
    if (GetKeyState(kBackKey) != 2 || mBackButtonId == 0) return;
    cWnd* back = GetChildById(mBackButtonId);
    if (back == nullptr) return;
    GuiEvent event(kGuiEventClick, nullptr);
    event.touch = {0, 0, 0, 0};
    back->OnClick(event);
}

bool cPdaApp::Init() {
    mState = kInitialised;
    const bool made = cContainerWnd::Init();
    if (Pda().GetCurrentAppId() >= cPda::kFirstMiniGameAppId) {
        HudOverlay::SetVisible(false);
        cHudBar::SetAllVisible(false);
        TheHelpText().ClearAll();
    }
    return made;
}

void cPdaApp::DeInit() {
    cContainerWnd::DeInit();
    if (HudComesBack()) {
        HudOverlay::SetVisible(true);
        cHudBar::SetAllVisible(true);
    }
    DestroyWidgetBar();
    if (mHeaderBar != nullptr) {
        Pda().SetDrawPostMask(0);
        SpriteManager().DestroySprite(mHeaderBar, false);
        mHeaderBar = nullptr;
    }
    if (mTitle != nullptr) {
        SpriteManager().DestroySprite(mTitle, true);
        mTitle = nullptr;
    }
}

void cPdaApp::OnTaskFinished() {
    if (!HudComesBack()) return;
    TheHelpText().ClearAll();
    DynamicHudLayout().ResetMode();
}

bool cPdaApp::IsQuitPressed() const {
    const cPlayer* player = PlayerTable().Current();
    return player != nullptr && PadOf(*player).ControlMap().IsJustPressed(kQuitAction);
}

cPdaApp::sStickTurn cPdaApp::GetStickRotation() {
    static int32_t previousX = 0;
    static int32_t previousY = 0;
    static float previousAngle = 0.0f;
    const int32_t x = cMainPad::LeftStickX();
    const int32_t y = cMainPad::LeftStickY();
    const float angle = std::atan2(static_cast<float>(previousY) / 4096.0f - static_cast<float>(y) / 4096.0f,
                                   static_cast<float>(previousX) / 4096.0f - static_cast<float>(x) / 4096.0f) *
                        180.0f / 3.14159f;
    float step = 0.0f;
    if (angle != 0.0f) {
        if (angle < previousAngle) step = -0.9f;
        else if (angle > previousAngle) step = 0.9f;
    }
    previousAngle = angle;
    previousX = x;
    previousY = y;
    return {step, angle};
}

// While mState stays kInitialised, OnStart runs again on each call. PostUpdate and the header step
// follow in every state, so the header can still move while the app is closing.
void cPdaApp::StepState() {
    switch (mState) {
        case kInitialised:
            OnStart();
            // Every frame of the way in, so the first touch reaches the
            // app two frames after it runs.
            Pda().SetInputDelay(2);
            break;
        case kRunning:
            Update();
            break;
        case kClosing:
            OnClosed();
            break;
        default:
            break;
    }
    PostUpdate();
    if (mHeaderAnimation != 0) UpdateHeaderSlide();
}

// Also records the offset, which HeaderMayMove and DrawBottomBand read later; moving the window
// through SetPosition alone would leave them unaware of it.
void cPdaApp::SetOffset(uint32_t packed) {
    mOffset = {Low16(packed), High16(packed)};
    SetPosition(mOffset.x, mOffset.y);
}

void cPdaApp::CreateHeader(const uint16_t* title, const sSpriteFrame* barFrame, int32_t barOffsetX,
                           int32_t alignment, int32_t font, int32_t titleX) {
    cTaskBar& taskBar = TaskBar();
    if (!taskBar.IsPdaSpriteSetLoaded()) taskBar.LoadPdaSprites(true);
    const sSpriteFrame* frame = barFrame != nullptr ? barFrame : taskBar.GetPdaSpriteFrame(kHeaderFrame);
    cSpriteManager& sprites = SpriteManager();
    // An existing bar or title is kept, so calling again replays the slide with the old sprites; a
    // new text has to go through SetTitle.
    if (mHeaderBar == nullptr && frame != nullptr) {
        mHeaderBar = sprites.CreateSprite(frame, nullptr, nullptr, nullptr, kHeaderX, kHeaderHiddenY,
                                          kSpriteDrawAlways, 0, nullptr, nullptr);
        if (mHeaderBar != nullptr) {
            sprites.MoveToLayer(*mHeaderBar, kHeaderLayer);
            mHeaderBar->SetOffset(barOffsetX, 0);
        }
    }
    if (title != nullptr && mTitle == nullptr) {
        mTitleFont = font;
        mTitleAlignment = alignment;
        mTitle = sprites.CreateTextSprite(title, font, titleX, kHeaderHiddenY, kSpriteDrawAlways, 0, kTitleMaxWidth,
                                          static_cast<uint64_t>(static_cast<uint32_t>(alignment)), nullptr, nullptr,
                                          0);
        if (mTitle != nullptr) {
            sprites.DestroyShadows(mTitle);
            sprites.MoveToLayer(*mTitle, kHeaderLayer);
        }
    }
    PutBarBehindTitle();
    // Animation 1 is the way in, 2 the way out and 0 rest. Resetting the counter starts the slide
    // from the hidden position.
    mHeaderAnimation = 1;
    mHeaderCounter = 0;
    // The help button and the task bar's back button arrive with their own
    // screens; once they exist they are put back over the new header here.
}

void cPdaApp::SetTitle(const uint16_t* title) {
    if (mTitle == nullptr) return;
    cSpriteManager& sprites = SpriteManager();
    // The position is read before the sprite is destroyed and reused for the new one, so a title
    // changed in mid-slide carries on from where it was.
    const int32_t x = mTitle->x;
    const int32_t y = mTitle->y;
    sprites.DestroySprite(mTitle, true);
    // The new text keeps the font and the alignment the header was made with.
    mTitle = sprites.CreateTextSprite(title, mTitleFont, x, y, kSpriteDrawAlways, 0, kTitleMaxWidth,
                                      static_cast<uint64_t>(static_cast<uint32_t>(mTitleAlignment)), nullptr, nullptr,
                                      0);
    if (mTitle != nullptr) {
        sprites.DestroyShadows(mTitle);
        sprites.MoveToLayer(*mTitle, kHeaderLayer);
    }
    PutBarBehindTitle();
}

void cPdaApp::PutBarBehindTitle() {
    // A layer draws from its newest link to its oldest, so the sprite linked
    // last lies underneath: the bar is linked again after the title, which
    // then reads on it.
    if (mHeaderBar != nullptr && mTitle != nullptr) SpriteManager().MoveToLayer(*mHeaderBar, kHeaderLayer);
}

void cPdaApp::HideHeader() {
    // mHeaderShown turns 1 when the way in has finished, so a call made during the way in is
    // ignored.
    if (mHeaderShown == 0) return;
    mHeaderAnimation = 2;
    mHeaderCounter = 0;
}

// Moves the header one step. Bar, title and back button icon are all placed from the same y, which
// keeps them together. While HeaderMayMove refuses, the counter stands still, so the slide is
// delayed and not cut short.
void cPdaApp::UpdateHeaderSlide() {
    if (!HeaderMayMove(mOffset)) return;
    const float t = static_cast<float>(mHeaderCounter) / static_cast<float>(kHeaderSlideFrames);
    const bool weaponShop = Pda().GetCurrentAppId() == kWeaponShopId;
    // This is half the font's line height, used to centre the title on the bar.
    const int32_t lineHeight = GetFontLineHeight(weaponShop ? 1 : 0) / 2;
    int32_t y = 0;
    int32_t titleY = 0;
    if (mHeaderAnimation == 2) {
        // The last step sets the end position outright and clears the animation, so StepState
        // stops calling. Halfway, at t = 0.5, y is -16 in either direction.
        if (t >= 1.0f) {
            y = kHeaderHiddenY;
            mHeaderAnimation = 0;
            mHeaderShown = 0;
        } else {
            y = static_cast<int32_t>(static_cast<float>(kHeaderHiddenY) * t);
        }
        titleY = weaponShop ? y + 15 : y + 14 - lineHeight;
    } else {
        if (t >= 1.0f) {
            y = 0;
            mHeaderAnimation = 0;
            mHeaderShown = 1;
        } else {
            y = static_cast<int32_t>(static_cast<float>(kHeaderHiddenY) * (1.0f - t));
        }
        if (mHeaderBar != nullptr) mHeaderBar->SetScaleXY(4096, 4096);
        const int32_t barHeight = mHeaderBar != nullptr && mHeaderBar->frame != nullptr ? mHeaderBar->frame->height + 1 : 0;
        // Language 0 of the text tables sits its titles lower.
        titleY = y + barHeight / 2 - lineHeight + (IsJapaneseLanguage() ? 3 : -2);
    }
    if (mHeaderBar != nullptr) mHeaderBar->SetPosition(kHeaderX, y);
    TaskBar().SetBackButtonIconOffset(PackPoint(0, static_cast<int16_t>(-y)));
    if (mTitle != nullptr) mTitle->SetPosition(mTitle->x, titleY);
    ++mHeaderCounter;
}

// The id is the number of tabs the bar takes.
cWidgetBar* cPdaApp::CreateWidgetBar(int32_t widgetBarId) {
    cTaskBar& taskBar = TaskBar();
    if (!taskBar.IsPdaSpriteSetLoaded()) taskBar.LoadPdaSprites(true);
    // An app has at most one bar: a later call returns the first one, whatever id it passes. The
    // PDA sprites are loaded beforehand because the bar's Init takes their frames.
    if (mWidgetBar != nullptr) return mWidgetBar;
    auto* bar = new cWidgetBar(GetFreeChildId(), this, 0, 0, static_cast<uint32_t>(std::max(widgetBarId, 0)));
    if (bar == nullptr) return nullptr;
    mWidgetBar = bar;
    bar->Init(taskBar.PdaSprites().Frames());
    return mWidgetBar;
}

// Takes the centre of the button: (900, 60) makes an 84 by 84 window with its corner at (858, 18).
// Returns 0 if no window could be added, leaving mBackButtonId as it was.
uint8_t cPdaApp::CreateQuitButton(int32_t x, int32_t y, GuiCallback onClick) {
    const uint8_t id = AddSpriteWindow(TaskBar().GetSharedSpriteFrame(kQuitButtonFrame), x - kQuitButtonHalf,
                                       y - kQuitButtonHalf, kQuitButtonDrawType, 2 * kQuitButtonHalf,
                                       2 * kQuitButtonHalf, 0);
    if (id == 0) return 0;
    mBackButtonId = id;
    cWnd* window = GetChildById(id);
    window->SetCallback(kGuiEventClick, onClick);
    if (auto* spriteWindow = dynamic_cast<cSpriteWindow*>(window)) {
        if (cSprite* sprite = spriteWindow->GetSprite()) {
            sprite->SetOffset(kQuitButtonHalf, -kQuitButtonHalf);
            // Starts invisible and fades in towards the target alpha.
            sprite->SetAlpha(0.0f);
            sprite->targetAlpha = 1.0f;
            sprite->alphaFading = 1;
        }
    }
    return id;
}

// Changes the sprite alone. The window and mBackButtonId remain, so the back key can still reach
// the button.
void cPdaApp::FadeOutCloseButton() {
    auto* window = dynamic_cast<cSpriteWindow*>(GetChildById(mBackButtonId));
    if (window == nullptr || window->GetSprite() == nullptr) return;
    window->GetSprite()->targetAlpha = 0.0f;
    window->GetSprite()->alphaFading = 1;
}

void cPdaApp::SetBackgroundStyle(int32_t colourSet) { Pda().GetBackground().SwitchOn(colourSet); }

// Prepares a slide between two packed points without moving the window; the first SlideIn call
// places it at the start.
void cPdaApp::SetSlide(uint32_t from, uint32_t to) {
    mSlideArmed = 1;
    mSlideFrom = {Low16(from), High16(from)};
    mSlideCurrent = mSlideFrom;
    mSlideTo = {Low16(to), High16(to)};
    mSlideParameter = 0;
}

// With a slide from y 768 to 0 and the parameter at 2048, the eased value is 2048 and y becomes
// 768 - 384 = 384. At 4096 the result is exactly the target, at 0 exactly the start. mOffset is
// not written here.
void cPdaApp::MoveToSlide() {
    const int32_t e = SlideEase(mSlideParameter);
    mSlideCurrent.x = static_cast<int16_t>(mSlideFrom.x + ((e * (mSlideTo.x - mSlideFrom.x)) >> 12));
    mSlideCurrent.y = static_cast<int16_t>(mSlideFrom.y + ((e * (mSlideTo.y - mSlideFrom.y)) >> 12));
    SetPosition(mSlideCurrent.x, mSlideCurrent.y);
}

void cPdaApp::SlideIn() {
    // Arrival is judged by position, not by the parameter, so a kSlideStep that divides 4096 is
    // sure to reach the target exactly. An unarmed slide goes straight to running.
    if (mSlideArmed == 0 || mSlideCurrent == mSlideTo) {
        mState = kRunning;
        return;
    }
    MoveToSlide();
    mSlideParameter += kSlideStep;
}

void cPdaApp::SlideOut() {
    if (mSlideArmed == 0 || mSlideCurrent == mSlideFrom) {
        mState = kClosed;
        mSlideArmed = 0;
        return;
    }
    // SlideIn steps after moving, which leaves the parameter one step beyond the position shown.
    // Stepping back first undoes that, and the way out retraces the same positions.
    mSlideParameter -= kSlideStep;
    MoveToSlide();
}

void cPdaApp::DrawBottomBand(int32_t pass) {
    if (pass != 5) return;
    // Both edges are shifted against the vertical offset: at mOffset.y = 100 the band runs from
    // 630 to 668.
    Pda().DrawBlackQuad(0xFF000000u, 0, 730 - mOffset.y, 480, 768 - mOffset.y);
}

// Converts a point in place. On a 1920 by 1080 screen with a virtual width of 1365, the pixel
// (960, 540) scales to about (682.7, 384); the default centred view takes off half the surplus of
// 341, giving (512, 384).
void ScreenToLayout(int32_t& x, int32_t& y) {
    constexpr float kLayoutHeight = 768.0f;
    constexpr float kLayoutWidth = 1024.0f;
    const auto width = static_cast<float>(GetScreenWidth());
    const auto height = static_cast<float>(std::max<uint32_t>(GetScreenHeight(), 1u));
    const cPdaApp* app = Pda().GetCurrentApp();
    const int32_t flags = app != nullptr ? app->ProjectionFlags() : 0;
    // Raw pixel apps with none of the four low flags set get their coordinates back untouched.
    if ((flags & cPdaApp::kRawPixels) != 0 && (flags & 0xF) == 0) return;
    const float unit = kLayoutHeight / height;
    const float wide = static_cast<float>(GetVirtualScreenWidth()) - kLayoutWidth;
    // The fits' 50-unit inset on very wide views, as the PDA projects them.
    const float inset = (flags & 0x800) != 0 && (flags & 0x3) != 0 && width / height > 1.9f ? 50.0f : 0.0f;
    float lx = static_cast<float>(x) * unit;
    float ly = static_cast<float>(y) * unit;
    // The order decides when several flags are set: right before left before stretched. Right
    // alignment takes off the whole surplus width, left none of it, and stretching scales x by the
    // real screen width instead.
    if ((flags & cPdaApp::kRightAligned) != 0) {
        lx += inset - wide;
    } else if ((flags & cPdaApp::kLeftAligned) != 0) {
        lx -= inset;
    } else if ((flags & cPdaApp::kStretched) != 0) {
        lx = static_cast<float>(x) * kLayoutWidth / std::max(width, 1.0f);
    } else {
        lx -= wide / 2.0f;
    }
    x = static_cast<int32_t>(std::lround(lx));
    y = static_cast<int32_t>(std::lround(ly));
}

}  // namespace Gui
