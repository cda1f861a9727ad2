/*
 * Runs the bar over the PDA's apps: the buttons for going back, the PDA, the map and mail, the
 * message box, and the history of apps. Init loads the shared frames and then makes the windows;
 * Update lays them out again on each call, where later positions depend on earlier ones. The
 * static callbacks have no object, so they fetch the bar through TaskBar(), choose an app id and
 * pass it to LoadApp. Mail counted while the mail button is hidden is queued until it is shown.
 * Window pointers can be null after a failed Init, so methods test them before use.
 */
#include "gui/pda/TaskBar.h"

#include <algorithm>
#include <cstdio>

#include "engine/audio/SoundEffects.h"
#include "engine/core/Game.h"
#include "engine/core/MissionReplay.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/ServicesRequests.h"
#include "engine/core/TradeMgr.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/Player.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextTable.h"
#include "gui/controls/InputState.h"
#include "gui/controls/Pads.h"
#include "gui/controls/TouchState.h"
#include "gui/hud/HudAdditionalElement.h"
#include "gui/hud/HudApp.h"
#include "gui/hud/ParamedicApp.h"
#include "gui/map/Radar.h"
#include "gui/pda/DeviceIdiom.h"
#include "gui/pda/Pda.h"
#include "gui/pda/PdaHelpManager.h"
#include "gui/pda/PdaTheme.h"
#include "gui/pda/ShortcutBar.h"
#include "gui/window/Button.h"
#include "gui/window/MessageBox.h"
#include "gui/worldapps/EmailStore.h"
#include "gui/worldapps/WorldApps.h"

namespace Gui {

namespace {

// Answers null for a negative index or one past the end, which is also the answer for an empty
// set. Whoever passes the result on as a picture must be ready for null.
const sSpriteFrame* FrameOf(const cSpriteFrames& set, int32_t n) {
    const std::span<const sSpriteFrame> frames = set.Frames();
    return n >= 0 && static_cast<size_t>(n) < frames.size() ? &frames[static_cast<size_t>(n)] : nullptr;
}

// The loader names a missing or malformed set in the log; a set that failed
// once is not read again, since the data does not change while the game
// runs, so it is logged once however often the menus come back.
bool LoadSet(cSpriteFrames& set, const char* name, int32_t flags, uint8_t& failed) {
    // The flag belongs to the caller, one for each set, so a PDA set that failed does not stop the
    // shared set from loading.
    if (failed != 0) return false;
    if (LoadSpriteFrames(set, name, flags)) return true;
    set.Release();
    failed = 1;
    return false;
}

// The ids of the task bar's windows.
constexpr uint8_t kMessageBoxId = 200;
constexpr uint8_t kBackButtonId = 201;
constexpr uint8_t kMailButtonId = 202;
constexpr uint8_t kShortcutBarId = 203;
constexpr uint8_t kRadarButtonId = 204;

constexpr int32_t kVolume = 127;
constexpr int16_t kBackSound = 589;
constexpr int16_t kPressSound = 326;
constexpr int16_t kOpenSound = 325;
constexpr int16_t kNoticeSound = 486;
// The 13 buttons of the player's pad.
constexpr uint16_t kPadButtonsMask = 0x1FFF;
constexpr int32_t kMapAppId = 18;
constexpr int32_t kEmailAppId = 34;

constexpr uint8_t kPdaButtonId = 205;
// The second PDA button of small-screen mode, in a holder over the whole
// screen of its own, left of the small screen's area.
constexpr uint8_t kSmallPdaButtonId = 206;
constexpr uint8_t kSmallHolderId = 61;
constexpr uint8_t kSmallHolderCapacity = 64;
constexpr int16_t kSmallPressSound = 413;
constexpr sWndRect kSmallPdaButtonRect{-82, 130, 55, 55};
// The GPS tutorial: the back key or the pad's button 3 opens the map.
constexpr int32_t kGpsTutorial = 4;
// Button 3 is bit 3 of the held mask: 1 << 3 = 0x0008.
constexpr uint16_t kGpsShortcutButton = 0x0008;
constexpr int32_t kPadControllerApp = 35;
// The two safehouse screens the back key leaves through the PDA button.
constexpr int32_t kFirstBackKeyApp = 56;
constexpr int32_t kLastBackKeyApp = 57;
constexpr int32_t kPdaIconFrame = 77;
constexpr int32_t kDesktopAppId = 0;
constexpr int32_t kLockedPdaApp = 43;
constexpr int32_t kLaptopAppId = 53;
constexpr int32_t kSafehouseAppId = 52;
constexpr int32_t kSaveAppId = 28;
constexpr int32_t kTradeStorageAppId = 54;
constexpr int32_t kTradeDealAppId = 55;
// The PDA button and its icon's scale, by device.
constexpr int32_t kPhonePdaButtonSize = 80;
constexpr int32_t kTabletPdaButtonSize = 50;
constexpr int16_t kPhoneIconScale = 512;   // 2.0 in 8.8
constexpr int16_t kTabletIconScale = 320;  // 1.25

constexpr int32_t kBackIconFrame = 96;
constexpr int32_t kBackGlowFrame = 97;
constexpr sWndRect kMailButtonRect{144, 0, 40, 32};
constexpr sWndRect kBackButtonRect{0, 0, 55, 38};
constexpr int16_t kBackIconX = 18;
constexpr int16_t kBackIconY = -6;
constexpr int16_t kUnitScale = 256;  // 1.0 in 8.8
// The radar's hot spot lies over the radar: the radar takes its left edge
// from this button (less half the wide-screen extra, which the button's x
// adds back), 10 below the top edge.
constexpr int32_t kRadarButtonX = 70;
constexpr int32_t kRadarButtonY = 10;

// A notice blinks for 6 periods and starts again after 25; the sound of a
// plain notice comes at this frame of its blinking.
constexpr uint32_t kBlinkStopPeriods = 6;
constexpr uint32_t kBlinkRestartPeriods = 25;
constexpr uint32_t kNoticeSoundFrame = 12;
// Counted in shown phases of the blink, not in frames, so the spacing of the alert sounds follows
// the icon's blink period.
constexpr uint8_t kAlertPhasesPerSound = 4;
constexpr int8_t kAlertSounds = 4;
constexpr int32_t kMailIconLayer = 1;
constexpr uint8_t kMailIconPaletteRow = 4;
constexpr uint8_t kMailAlertPaletteRow = 1;

// The count beside the icon.
constexpr int32_t kCountTextDrawType = 1;
constexpr int32_t kCountTextStyle = 16;
constexpr int32_t kCountTextWidth = 1012;
constexpr uint64_t kWholeText = 0xFFFFull << 48;
constexpr int16_t kCountTextDx = 8;
constexpr int16_t kCountTextDy = 3;

}  // namespace

cTaskBar::cTaskBar() : cPdaApp(kAppId, kChildCapacity) {}
cTaskBar::~cTaskBar() = default;

// Keeps each id in the history at most once and the unused slots at -1. Pushing an id that is
// already there cuts everything newer: with 46, 0, 34 a push of 0 finds index 1, sets the count to
// 1, clears the slots after it and writes 0 back, leaving 46, 0. So apps that lead to each other
// in a circle do not grow the history.
void cTaskBar::PushAppHistory(int32_t id) {
    const auto found = std::find(mHistory.begin(), mHistory.begin() + mHistoryCount, id);
    if (found != mHistory.begin() + mHistoryCount) {
        mHistoryCount = static_cast<int32_t>(found - mHistory.begin());
        std::fill(found + 1, mHistory.end(), -1);
    } else if (mHistoryCount == kHistorySize) {
        // A new app on a full history pushes the oldest out.
        std::copy(mHistory.begin() + 1, mHistory.end(), mHistory.begin());
        // The last slot is now free for the new id, which the common line below writes and counts.
        --mHistoryCount;
    }
    mHistory[static_cast<size_t>(mHistoryCount++)] = id;
}

// Takes off two entries: the app being left and the one to return to. With 46, 0, 34 it answers 0
// and leaves only 46, so the app returned to is in the history again only once it is pushed anew.
int32_t cTaskBar::PopAppHistory() {
    PlaySoundEffect(kBackSound, kVolume);
    if (mHistoryCount < 2) {
        // Two callers pop without looking: with nothing to go back to they
        // land on the HUD, and the switch there starts the history again.
        mHistory.fill(-1);
        mHistoryCount = 0;
        return kHudAppId;
    }
    mHistory[static_cast<size_t>(--mHistoryCount)] = -1;
    const int32_t back = mHistory[static_cast<size_t>(--mHistoryCount)];
    mHistory[static_cast<size_t>(mHistoryCount)] = -1;
    return back;
}

// The count is tested before the pop because PopAppHistory plays its sound even when there is
// nothing to go back to, and would answer the HUD.
void cTaskBar::OnBackButton(GuiEvent* /*event*/) {
    cTaskBar& taskBar = TaskBar();
    if (taskBar.mHistoryCount < 2) return;
    Pda().LoadApp(taskBar.PopAppHistory());
}

// The offset is packed with x in the low and y in the high 16 bits, both signed. The help button
// is moved first, so it follows even when the back button has no icon.
void cTaskBar::SetBackButtonIconOffset(uint32_t packedOffset) {
    // The help button slides with the back button.
    if (cPdaHelpManager* help = Pda().HelpManager()) help->SetIconOffset(packedOffset);
    cSprite* icon = mBackButton != nullptr ? mBackButton->GetIconSprite() : nullptr;
    if (icon == nullptr) return;
    icon->SetOffset(static_cast<int16_t>(packedOffset & 0xFFFFu), static_cast<int16_t>(packedOffset >> 16));
}

// Clearing removes the hold callback too, so it is set again with the PDA button's current
// handler. An app's pad-back handler stays removed.
void cTaskBar::ResetBackButtonHandlers() {
    if (mBackButton == nullptr) return;
    mBackButton->ClearCallbacks();
    mBackButton->SetCallback(kGuiEventClick, &cTaskBar::OnBackButton);
    mBackButton->SetCallback(kGuiEventHold, mPdaButtonHandler);
}

// Showing is a request that can be refused. Once the back depth is 1 and the previous app was the
// HUD, the latch is set, and from then on the button stays hidden at depth 1 even if the previous
// app changes. At any other depth the latch has no effect here. The latch is updated before the
// null test, so it is kept up even without a button.
void cTaskBar::ApplyBackButton(bool show) {
    if ((Pda().PreviousAppId() == kHudAppId || mBackLatched != 0) && mHudBackDepth == 1) {
        mBackLatched = 1;
        show = false;
    }
    if (mBackButton == nullptr) return;
    mBackButton->SetVisible(show);
    mBackButton->SetEnabled(show ? 1 : 0, false);
}

void cTaskBar::SetBackButtonVisible(bool show) { ApplyBackButton(show); }

// A null handler gives the click its default, the step back through the history, while the pad's
// back event gets the null as it is. The hold always leads where the PDA button does. The button
// is then shown, unless the latch in ApplyBackButton keeps it hidden.
void cTaskBar::SetBackButtonHandler(void (*handler)(GuiEvent* event)) {
    if (mBackButton != nullptr) {
        mBackButton->ClearCallbacks();
        mBackButton->SetCallback(kGuiEventClick, handler != nullptr ? handler : &cTaskBar::OnBackButton);
        mBackButton->SetCallback(kGuiEventHold, mPdaButtonHandler);
        mBackButton->SetCallback(kGuiEventPadBack, handler);
    }
    ApplyBackButton(true);
}

// Showing the bar does not force its buttons on: the PDA button still passes the tests in
// UpdatePdaButton and the back button the latch in ApplyBackButton. Hiding only suspends the
// weapon lock; the wanted flag stays and brings it back with the bar.
void cTaskBar::SetVisible(bool visible) {
    cPdaApp::SetVisible(visible);
    UpdatePdaButton(visible);
    ApplyBackButton(visible);
    ShowMailButton(visible);
    if (mShortcutBar != nullptr) {
        mShortcutBar->SetVisible(visible);
        mShortcutBar->SetEnabled(visible ? 1 : 0, false);
    }
    mWeaponLockActive = visible && mWeaponLockWanted != 0 ? 1 : 0;
}

void cTaskBar::SetEnabled(uint32_t enabled, bool restyle) {
    cPdaApp::SetEnabled(enabled, restyle);
    mWeaponLockActive = mWeaponLockWanted;
}

bool cTaskBar::IsBackButtonShown() const {
    return mBackButton != nullptr && mBackButton->IsVisible() && mBackButton->Enabled() != 0;
}

// Index 0 is the newest app. With 46, 0, 34 index 1 answers 0 and index 3 answers -1, so -1 means
// no entry while 0 is a real app id.
int32_t cTaskBar::HistoryEntry(int32_t fromNewest) const {
    if (fromNewest < 0 || fromNewest >= mHistoryCount) return -1;
    return mHistory[static_cast<size_t>(mHistoryCount - 1 - fromNewest)];
}

// Made on first use and kept until DeInit. Callers must test for null, which is the answer after
// one failed attempt until DeInit clears the flag.
cMessageBox* cTaskBar::MessageBox() {
    if (mMessageBox == nullptr && mMessageBoxFailed == 0) {
        cMessageBox* box = new cMessageBox(kMessageBoxId, nullptr);
        if (box == nullptr || !box->Init()) {
            // Tried once: a heap too full for it now stays too full.
            Trace("Task bar: the message box could not be made");
            delete box;
            mMessageBoxFailed = 1;
            return nullptr;
        }
        mMessageBox = box;
    }
    return mMessageBox;
}

bool cTaskBar::IsMessageBoxShown() const { return mMessageBox != nullptr && mMessageBox->mShown != 0; }

const sSpriteFrame* cTaskBar::GetSharedSpriteFrame(int32_t n) const { return FrameOf(mAlwaysLoaded, n); }

const sSpriteFrame* cTaskBar::GetPdaSpriteFrame(int32_t n) const { return FrameOf(mPdaSprites, n); }

// Loading twice is harmless, and one release undoes any number of loads, since there is a flag and
// no use count. A load that fails leaves the flag at 0, so later calls reach LoadSet again, which
// returns at once.
void cTaskBar::LoadPdaSprites(bool load) {
    if (!load) {
        mPdaSprites.Release();
        mPdaLoaded = 0;
        return;
    }
    if (mPdaLoaded != 0) return;
    mPdaLoaded = LoadSet(mPdaSprites, kPdaSetName, 0, mPdaFailed) ? 1 : 0;
}

// A shown message box takes all of the bar's input, so none of the buttons can be pressed behind
// it. The small-screen button is a child of the holder, not of the bar, and gets its input through
// InputUpdateSmallScreen.
void cTaskBar::InputUpdate(int32_t slot) {
    if (IsMessageBoxShown()) {
        mMessageBox->InputUpdate(slot);
        return;
    }
    cPdaApp::InputUpdate(slot);
}

void cTaskBar::InputUpdateSmallScreen(int32_t slot) {
    if (mSmallHolder != nullptr) mSmallHolder->InputUpdate(slot);
}

// The holder and the message box have no parent window, so the base's draw does not reach them.
// The box comes last in each pass, after everything else of the bar.
void cTaskBar::Draw(int32_t pass) {
    cPdaApp::Draw(pass);
    if (mSmallHolder != nullptr) mSmallHolder->Draw(pass);
    if (mMessageBox != nullptr) mMessageBox->Draw(pass);
}

// The order of the layout steps matters: the PDA button gets its size first, the radar button is
// placed from its right edge, and the mail button from the radar button's. UpdateMailNotice runs
// after ShowMailButton or AddUnreadMail may have changed the icon, so it looks the icon up again.
void cTaskBar::Update() {
    // On a wide screen the bar hugs the physical left edge; the small screen
    // and the message box keep it to the design area.
    const int32_t x = !Pda().IsSmallScreenMode() && !IsMessageBoxShown() ? -HalfExtraWidth() : 0;
    if (X() != x || Y() != 0) SetPosition(x, 0);
    UpdateMailCountText();
    cPdaApp::Update();
    UpdateSmallPdaButton();
    LayoutPdaButton();
    LayoutRadarAndMail();
    UpdatePdaButton(true);
    LayoutBackButton();
    UpdateMailNotice();
    if (mMessageBox != nullptr) {
        mMessageBox->Update();
        // Once the box has its answer it fades out.
        if (mMessageBox->mShown != 0 && mMessageBox->mResult != cMessageBox::kResultPending) mMessageBox->Hide(false);
    }
    UpdateBackGlow();
    UpdateGpsTutorialShortcut();
    UpdateBackKey();
}

// The button works only in small-screen mode, while the back button is enabled and outside the GPS
// tutorial. The holder is updated in either case, and position and size are set again after that
// update.
void cTaskBar::UpdateSmallPdaButton() {
    if (mSmallPdaButton == nullptr || mSmallHolder == nullptr) return;
    const cPda& pda = Pda();
    const bool enabled = pda.IsSmallScreenMode() && mBackButton != nullptr && mBackButton->Enabled() != 0 &&
                         pda.TutorialId() != kGpsTutorial;
    mSmallPdaButton->SetEnabled(enabled ? 1 : 0, false);
    if (!enabled) {
        mSmallTapDelay = 0;
    } else {
        // Polled rather than dispatched, so that a second tap inside the
        // delay turns the click into the double tap that leads to the HUD.
        const cTouchState& touch = TouchState();
        if (!pda.IsAppSwitching() && touch.GetFrameEvent() != 0) {
            const sWndRect r = mSmallPdaButton->GetAbsoluteRect();
            // The right and bottom edges are excluded: a button at x -82 with width 55 takes
            // touches from -82 to -28.
            if (touch.X() >= r.x && touch.X() < r.x + r.w && touch.Y() >= r.y && touch.Y() < r.y + r.h) {
                mSmallTapDelay = 1;
                ++mSmallTapCount;
            }
        }
        if (mSmallTapDelay != 0 && --mSmallTapDelay == 0) {
            const int32_t taps = mSmallTapCount;
            mSmallTapCount = 0;
            GuiEvent event(taps > 1 ? kGuiEventDoubleTapPress : kGuiEventClick, mSmallPdaButton);
            // The event is made by hand with an empty touch. OnPdaButton reads only its code, so
            // no touch position is needed.
            event.touch = {0, 0, 0, 0};
            if (taps > 1) {
                mSmallPdaButton->OnDoubleTapPress(event);
            } else {
                mSmallPdaButton->OnClick(event);
            }
        }
    }
    mSmallHolder->Update();
    const sWndRect& r = kSmallPdaButtonRect;
    if (mSmallPdaButton->X() != r.x || mSmallPdaButton->Y() != r.y) mSmallPdaButton->SetPosition(r.x, r.y);
    mSmallPdaButton->SetSize(r.w, r.h);
}

// Takes the theme's colour again on each call, so a change of theme shows at once. During an app
// switch, without a theme or with the button hidden, the glow goes dark and its pulse is reset.
void cTaskBar::UpdateBackGlow() {
    cSprite* glow = mBackButton != nullptr ? mBackButton->GetOverlaySprite() : nullptr;
    if (glow == nullptr) return;
    const cPda& pda = Pda();
    const cPdaTheme* theme = pda.Theme();
    if (mBackButton->IsVisible() && !pda.IsAppSwitching() && theme != nullptr) {
        glow->colour = theme->ColourC();
        glow->SetVisible(true);
        // The phase is set only when the pulse starts. Setting it on each call would hold the glow
        // at full strength.
        if (glow->pulsing == 0) {
            glow->pulsing = 1;
            glow->phase = 1.0f;
        }
    } else {
        glow->SetVisible(false);
        glow->pulsing = 0;
        glow->phase = 0.0f;
    }
}

// Works only with a controller in use, outside small-screen mode, and while the radar is on and
// not fully faded out. The controller screen and the map itself are left out, so the map is not
// requested again once it is open.
void cTaskBar::UpdateGpsTutorialShortcut() {
    cPda& pda = Pda();
    if (pda.TutorialId() != kGpsTutorial || !cMainPad::IsControllerInUse() || pda.IsSmallScreenMode()) return;
    const int32_t app = pda.GetCurrentAppId();
    const cRadar& radar = Radar();
    if (app == kPadControllerApp || app == kMapAppId || !radar.IsOn() || radar.Fade() == 0.0f) return;
    const cMainPad* pad = cMainPad::Get(0);
    // The pad button counts for as long as it is held, the back key only in the frame it goes
    // down.
    const bool button = pad != nullptr && (pad->State().held & kGpsShortcutButton) != 0;
    if (!button && !IsKeyJustPressed(kBackKey)) return;
    // Set before the map is requested, as in the other shortcuts from this bar into an app.
    mShortcutFlag = 1;
    pda.LoadApp(kMapAppId);
    PlaySoundEffect(kOpenSound, kVolume);
}

// During the GPS tutorial the key belongs to UpdateGpsTutorialShortcut, so it is left alone here.
// Otherwise it acts in any app while the small-screen button is enabled, and without that only in
// apps 56 and 57.
void cTaskBar::UpdateBackKey() {
    const cPda& pda = Pda();
    if (!IsKeyJustPressed(kBackKey) || pda.IsAppSwitching() || pda.TutorialId() == kGpsTutorial) return;
    const int32_t app = pda.GetCurrentAppId();
    const bool smallButton = mSmallPdaButton != nullptr && mSmallPdaButton->Enabled() != 0;
    if (!smallButton && (app < kFirstBackKeyApp || app > kLastBackKeyApp)) return;
    // The default handler is called directly, so a handler an app installed with
    // SetPdaButtonHandler is not asked. The code is a plain click, which never counts as the
    // double tap to the HUD.
    GuiEvent event(kGuiEventClick, nullptr);
    event.touch = {0, 0, 0, 0};
    OnPdaButton(&event);
}

// Puts position, size and the scale of both sprites back to fixed values on each call, so a change
// made elsewhere lasts no longer than the next Update. The glow is the overlay sprite and shares
// the icon's scale.
void cTaskBar::LayoutBackButton() {
    if (mBackButton == nullptr) return;
    if (mBackButton->X() != 0 || mBackButton->Y() != 0) mBackButton->SetPosition(0, 0);
    mBackButton->SetSize(kBackButtonRect.w, kBackButtonRect.h);
    for (cSprite* sprite : {mBackButton->GetIconSprite(), mBackButton->GetOverlaySprite()}) {
        if (sprite == nullptr) continue;
        sprite->scaleX = kUnitScale;
        sprite->scaleY = kUnitScale;
    }
    const sWndPoint offset = mBackButton->SpriteOffset();
    if (offset.x != kBackIconX || offset.y != kBackIconY) mBackButton->SetSpriteOffset(kBackIconX, kBackIconY);
}

// The button is made with an empty rectangle and gets its real size here, so it has no area before
// the first Update.
void cTaskBar::LayoutPdaButton() {
    if (mPdaButton == nullptr) return;
    const bool phone = IsPhoneDevice();
    const int32_t size = phone ? kPhonePdaButtonSize : kTabletPdaButtonSize;
    mPdaButton->SetSize(size, size);
    cSprite* icon = mPdaButton->GetIconSprite();
    if (icon == nullptr || icon->frame == nullptr) return;
    const int16_t scale = phone ? kPhoneIconScale : kTabletIconScale;
    icon->scaleX = scale;
    icon->scaleY = scale;
    // Centred: the button's middle less half the scaled icon.
    const int32_t w = icon->frame->width * scale / 256;
    const int32_t h = icon->frame->height * scale / 256;
    mPdaButton->SetSpriteOffset(static_cast<int16_t>((size - w) / 2), static_cast<int16_t>((size - h) / 2));
}

// Places the row from left to right. On a phone with the PDA button at x 0 the radar button lands
// at 0 + 80 + 10 = 90; with a radar of size 60 the mail button follows at 90 + 60 + 15 = 165.
// Without a PDA button the radar button keeps its x.
void cTaskBar::LayoutRadarAndMail() {
    const bool phone = IsPhoneDevice();
    if (mRadarButton != nullptr) {
        const int32_t size = Radar().GetSize();
        mRadarButton->SetSize(size, size);
        if (mPdaButton != nullptr) {
            // 5 units at the device's scale (2.0 on a phone, 1.25 on a tablet).
            const int32_t gap = phone ? 10 : 6;
            mRadarButton->SetPosition(mPdaButton->X() + mPdaButton->Width() + gap, mRadarButton->Y());
        }
    }
    if (mMailButton == nullptr) return;
    if (Pda().IsSmallScreenMode()) {
        // An empty rectangle leaves nothing to touch while the small screen is up.
        mMailButton->SetPosition(0, 0);
        mMailButton->SetSize(0, 0);
        return;
    }
    const int32_t right = mRadarButton != nullptr ? mRadarButton->X() + mRadarButton->Width() : 0;
    if (phone) {
        mMailButton->SetSize(54, 43);
        mMailButton->SetPosition(right + 15, 14);
        mMailButton->SetSpriteOffset(17, -17);
    } else {
        mMailButton->SetSize(40, 32);
        mMailButton->SetPosition(right + 9, 10);
        mMailButton->SetSpriteOffset(12, -12);
    }
    if (cSprite* icon = MailIconSprite()) {
        // 2.25 on a phone, 7578/4096 on a tablet, in 8.8.
        const int16_t scale = phone ? 576 : 474;
        icon->scaleX = scale;
        icon->scaleY = scale;
    }
}

// On top of the caller's wish the button needs the full screen, a running game, a player whose
// input is not locked, and the HUD or no app at all. No player counts as not locked. Update calls
// this with true, so from then on these conditions alone decide.
void cTaskBar::UpdatePdaButton(bool show) {
    if (mPdaButton == nullptr) return;
    const cPda& pda = Pda();
    const cPlayer* player = PlayerTable().Current();
    const int32_t app = pda.GetCurrentAppId();
    const bool on = show && !pda.IsSmallScreenMode() && !Game().IsPaused() &&
                    (player == nullptr || !player->IsInputLocked()) && (app < 0 || app == kHudAppId);
    mPdaButton->SetVisible(on);
    mPdaButton->SetEnabled(on ? 1 : 0, false);
}

// The handler is also remembered: MakeWindows gives it to buttons made later, and the back
// button's hold takes it up the next time its callbacks are set.
void cTaskBar::SetPdaButtonHandler(void (*handler)(GuiEvent* event)) {
    mPdaButtonHandler = handler;
    if (mPdaButton != nullptr) mPdaButton->SetCallback(kGuiEventPress, handler);
    if (mSmallPdaButton != nullptr) mSmallPdaButton->SetCallback(kGuiEventPress, handler);
}

// If the shared set has no such frame the icon keeps the picture it has.
void cTaskBar::ResetPdaButtonIcon() {
    if (mPdaButton == nullptr) return;
    if (cSprite* icon = mPdaButton->GetIconSprite()) {
        if (const sSpriteFrame* frame = GetSharedSpriteFrame(kPdaIconFrame)) icon->SetFrame(frame);
    }
}

void cTaskBar::RestorePdaButtonHandler() {
    SetPdaButtonHandler(&cTaskBar::OnPdaButton);
    // The back button's hold leads where the PDA button does again; an app's
    // own handler leaves it as the app's back button set it.
    if (mBackButton != nullptr) mBackButton->SetCallback(kGuiEventHold, &cTaskBar::OnPdaButton);
}

// Works out where the PDA button leads; -1 means it does nothing. The order of the tests decides:
// the HUD leads to the desktop before any mode is looked at, and the laptop, safehouse and deal
// modes come before the desktop's own way back to the HUD.
int32_t cTaskBar::PdaButtonTarget(int32_t app, uint32_t eventCode) {
    // The map's destination request waits for the GPS route, which comes
    // with the map; until then the map goes home like any other app.
    if (app == kLockedPdaApp) return -1;
    if (app == kHudAppId) return kDesktopAppId;
    if (cSafehouseApp::IsLaptopMode()) return kLaptopAppId;
    // In safehouse mode app 28 leads to 52, any other app that gets this far to 54.
    if (cSafehouseApp::IsSafehouseMode()) return app == kSaveAppId ? kSafehouseAppId : kTradeStorageAppId;
    if (TradeMgr().IsDealActive()) return kTradeDealAppId;
    if (app == kDesktopAppId) return kHudAppId;
    // Two or more taps on the small-screen PDA button lead to the HUD.
    return eventCode == kGuiEventDoubleTapPress ? kHudAppId : kDesktopAppId;
}

// Serves as the callback of several buttons and is called directly for the back key. A null event
// counts as a click.
void cTaskBar::OnPdaButton(GuiEvent* event) {
    cPda& pda = Pda();
    cTaskBar& taskBar = TaskBar();
    const int32_t app = pda.GetCurrentAppId();
    const int32_t next = PdaButtonTarget(app, event != nullptr ? event->code : kGuiEventClick);
    if (next < 0) return;
    // No sound is played here on the HUD, where the PDA button itself is shown; that button was
    // made with this same press sound.
    if (app != kHudAppId) PlaySoundEffect(kPressSound, kVolume);
    if (taskBar.mPdaButton != nullptr) taskBar.mPdaButton->StartFlash();
    pda.LoadApp(next);
}

namespace {

// A window the task bar owns from now on; null when the heap had no room for
// it or the task bar none for another child (the window is then gone).
template <class Window>
Window* AdoptChild(cContainerWnd& bar, Window* window, const char* name) {
    // From here on the parent destroys the window, so the caller's pointer is only borrowed: it
    // must be cleared when the parent's children go, and never deleted.
    if (window != nullptr && bar.AddOwnedChild(window) != 0) return window;
    Trace("Task bar: no room for its %s", name);
    delete window;
    return nullptr;
}

}  // namespace

// Can run again without a DeInit in between: a filled sprite set is not loaded twice and the
// windows are made once.
bool cTaskBar::Init() {
    const bool made = cPdaApp::Init();
    // The shared set must be there before MakeWindows, which takes the icons of the PDA and back
    // buttons from it.
    if (mAlwaysLoaded.Count() == 0) LoadSet(mAlwaysLoaded, kAlwaysLoadedSetName, kAlwaysLoadedSetFlags, mAlwaysLoadedFailed);
    if (!made) {
        Trace("Task bar: no room for its windows");
    } else if (mWindowsMade == 0) {
        MakeWindows();
    }
    // Also delivers mail that was queued while the button was hidden. This works without a mail
    // button too; then only the count is kept.
    ShowMailButton(true);
    mShortcutFlag = 0;
    return made;
}

// The flag is set first, so a window that could not be made is not tried again until DeInit clears
// it. Each window fails on its own and leaves its pointer null, while the rest of the bar goes on
// working.
void cTaskBar::MakeWindows() {
    mWindowsMade = 1;
    const int32_t size = Radar().GetSize();
    mRadarButton = AdoptChild(*this,
                         new cButton(kRadarButtonId, this, {kRadarButtonX, kRadarButtonY, size, size}, kOpenSound,
                                     cButton::kNoSound),
                         "radar button");
    if (mRadarButton != nullptr) {
        mRadarButton->SetCallback(kGuiEventClick, &cTaskBar::OnRadarButton);
        mRadarButton->SetCallback(kGuiEventHold, &cTaskBar::OnRadarButtonHold);
        // The map's own sound plays once the tap is inside the circle.
        mRadarButton->mSoundsOn = 0;
    }
    mPdaButton = AdoptChild(*this, new cButton(kPdaButtonId, this, {0, 0, 0, 0}, cButton::kNoSound, kPressSound),
                       "PDA button");
    if (mPdaButton != nullptr) {
        // SetPdaButtonHandler may have run before the button existed, so the remembered handler is
        // used rather than the default one.
        mPdaButton->SetCallback(kGuiEventPress, mPdaButtonHandler);
        mPdaButton->SetIcon(GetSharedSpriteFrame(kPdaIconFrame), 0, 0, true, cButton::kIconPaletteRow);
        if (cSprite* icon = mPdaButton->GetIconSprite()) SpriteManager().MoveToLayer(*icon, kMailIconLayer);
        mPdaButton->mFlashOnPress = 1;
    }
    mMailButton = AdoptChild(*this, new cButton(kMailButtonId, this, kMailButtonRect, cButton::kNoSound, cButton::kNoSound),
                        "mail button");
    if (mMailButton != nullptr) {
        mMailButton->SetCallback(kGuiEventPress, &cTaskBar::OnMailButton);
        mMailButton->mFlashOnPress = 1;
    }
    MakeSmallScreenButton();
    mShortcutBar = new cShortcutBar(kShortcutBarId, this);
    // The bar is initialised before it is adopted. If that fails it is deleted here, and
    // AdoptChild gets null, which it logs and hands back.
    if (mShortcutBar != nullptr && !mShortcutBar->Init()) {
        delete mShortcutBar;
        mShortcutBar = nullptr;
    }
    mShortcutBar = AdoptChild(*this, mShortcutBar, "shortcut bar");
    mBackButton = AdoptChild(*this, new cButton(kBackButtonId, this, kBackButtonRect, cButton::kNoSound, kPressSound),
                        "back button");
    if (mBackButton != nullptr) {
        mBackButton->SetIcon(GetSharedSpriteFrame(kBackIconFrame), 0, 0, false, cButton::kIconPaletteRow);
        mBackButton->SetOverlay(GetSharedSpriteFrame(kBackGlowFrame), 0, 0, false);
        mBackButton->SetCallback(kGuiEventClick, &cTaskBar::OnBackButton);
        mBackButton->SetCallback(kGuiEventHold, mPdaButtonHandler);
        mBackButton->mFlashOnPress = 1;
        // Apps with somewhere to go back to show it.
        mBackButton->SetVisible(false);
        mBackButton->SetEnabled(0, false);
    }
}

// Makes a window without a parent, so the task bar has to update, draw, feed and delete it itself.
// The holder owns the button inside it.
void cTaskBar::MakeSmallScreenButton() {
    // HalfExtraWidth is the extra on one side, so it is added twice: a half of 40 widens the
    // holder by 80.
    const int32_t width = cPda::kDesignWidth + 2 * HalfExtraWidth();
    mSmallHolder = new cContainerWnd(kSmallHolderId, nullptr, 0, 0, width, cPda::kDesignHeight, kSmallHolderCapacity,
                                     false);
    if (mSmallHolder == nullptr || !mSmallHolder->Init()) {
        Trace("Task bar: no room for its small-screen button");
        delete mSmallHolder;
        mSmallHolder = nullptr;
        return;
    }
    mSmallPdaButton = AdoptChild(*mSmallHolder,
                                 new cButton(kSmallPdaButtonId, mSmallHolder, kSmallPdaButtonRect, cButton::kNoSound,
                                             kSmallPressSound),
                                 "small-screen PDA button");
    if (mSmallPdaButton == nullptr) return;
    mSmallPdaButton->SetCallback(kGuiEventClick, mPdaButtonHandler);
    mSmallPdaButton->SetCallback(kGuiEventDoubleTapPress, mPdaButtonHandler);
    // Only small-screen mode enables it.
    mSmallPdaButton->SetEnabled(0, false);
}

void cTaskBar::DeInit() {
    // The icon is taken off the mail button while the button is still
    // there; the app base then destroys the task bar's children.
    RemoveMailIconSprite();
    cPdaApp::DeInit();
    // Released only after the base has destroyed the children, because their icon sprites point at
    // frames of this set.
    mAlwaysLoaded.Release();
    DestroyCountText();
    mUnreadCount = 0;
    // The app base took the buttons and the shortcut bar with its children.
    // The message box goes too, with the sprite set a showing loaded; it is
    // made again on use.
    delete mMessageBox;
    mMessageBox = nullptr;
    // Lets MessageBox try again after the next Init. The failed flags of the sprite sets are not
    // cleared here, so a set that could not be read stays unread.
    mMessageBoxFailed = 0;
    mWindowsMade = 0;
    // The holder owns the small-screen PDA button.
    delete mSmallHolder;
    mSmallHolder = nullptr;
    mSmallPdaButton = nullptr;
    mSmallTapDelay = 0;
    mSmallTapCount = 0;
    // These windows are destroyed by now. The null tests in the other methods rely on the pointers
    // being cleared, for instance when mail arrives before the next Init.
    mMailButton = nullptr;
    mPdaButton = nullptr;
    mRadarButton = nullptr;
    mBackButton = nullptr;
    mShortcutBar = nullptr;
}

// A window set from elsewhere takes precedence; otherwise the bar's own strip is answered, which
// may be null. BarWindow falls back to the bar itself and so never answers null.
const cWnd* cTaskBar::ShortcutBarWindow() const {
    return mShortcutBarWindow != nullptr ? mShortcutBarWindow : mShortcutBar;
}

const cWnd* cTaskBar::BarWindow() const { return mBarWindow != nullptr ? mBarWindow : this; }

// --- mail notice ---------------------------------------------------------------

cSprite* cTaskBar::MailIconSprite() const { return mMailButton != nullptr ? mMailButton->GetSprite() : nullptr; }

const cSprite* cTaskBar::MailIcon() const { return MailIconSprite(); }

bool cTaskBar::IsMailButtonFlashing() const { return mMailButton != nullptr && mMailButton->FlashTimer() != 0; }

// A change during the button's flash is dropped, not queued. AddUnreadMail sets the frame again
// from the alert flag at its end, so the right picture returns with the next change of the count.
void cTaskBar::SetMailIconFrame(int32_t frame) {
    cSprite* icon = MailIconSprite();
    const sSpriteFrame* image = GetSharedSpriteFrame(frame);
    if (icon == nullptr || image == nullptr || IsMailButtonFlashing()) return;
    icon->frame = image;
    icon->source = const_cast<sSpriteFrame*>(image);
    icon->height = image->height;
}

// Leaves the unread count and its text alone; RemoveMailIcon clears those as well. The button
// stays but can no longer be pressed.
void cTaskBar::RemoveMailIconSprite() {
    if (mMailButton == nullptr) return;
    mMailButton->SetImage(nullptr, false);
    mMailButton->SetEnabled(0, false);
}

void cTaskBar::RemoveMailIcon() {
    DestroyCountText();
    mUnreadCount = 0;
    RemoveMailIconSprite();
}

// May be called without a text, as DeInit does, so the source kind is read only after a null test.
// Clearing the number with the pointer keeps the two in step for the comparison in
// UpdateMailCountText.
void cTaskBar::DestroyCountText() {
    SpriteManager().DestroySprite(mCountText, mCountText != nullptr && mCountText->sourceKind == kSpriteSourceTextBlock);
    mCountText = nullptr;
    mCountOnText = 0;
}

// Counts the stored mails again instead of trusting the sum of the deltas. The alert needs both
// flags on the same mail, so a mail that has been read never raises it.
void cTaskBar::Recount() {
    mUnreadCount = 0;
    bool alert = false;
    const uint32_t count = cProgressRecord::GetEmailCount();
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t flags = cProgressRecord::GetEmail(i).flags;
        if ((flags & kEmailUnread) == 0) continue;
        ++mUnreadCount;
        if ((flags & kEmailFlagB) != 0) alert = true;
    }
    SetMailAlert(alert);
}

// A delta of 0 means start afresh: it marks the notice as shown, drops the queue and recounts. Any
// other delta is queued while the notice is hidden and added to the count otherwise.
void cTaskBar::AddUnreadMail(int32_t delta) {
    if (delta == 0) {
        mUnreadCount = 0;
        mMailShown = 1;
        mQueuedMailDelta = 0;
        Recount();
    } else if (mMailShown == 0) {
        // Deltas add up while hidden: two new mails and one read leave 2 - 1 = 1, which
        // ShowMailButton passes on as a single change.
        mQueuedMailDelta = static_cast<int16_t>(mQueuedMailDelta + delta);
        return;
    } else if (const int32_t count = mUnreadCount + delta; count < 0) {
        // With 2 unread a delta of -3 would give -1. The count no longer matches the mails then,
        // so it is taken from them again.
        Recount();
    } else {
        mUnreadCount = static_cast<uint8_t>(count);
    }
    const bool small = Pda().IsSmallScreenMode();
    if (mUnreadCount == 0) {
        RemoveMailIconSprite();
    } else if (mMailButton != nullptr) {
        if (MailIconSprite() == nullptr) {
            const sWndPoint at = mMailButton->GetAbsolutePosition();
            cSprite* icon = SpriteManager().CreateSprite(GetSharedSpriteFrame(kMailIconFrame), nullptr, nullptr, nullptr,
                                                         at.x, at.y, 0, 0, nullptr, nullptr);
            if (icon != nullptr) {
                SpriteManager().MoveToLayer(*icon, kMailIconLayer);
                mMailButton->SetImage(icon, false);
                if (!IsMailButtonFlashing()) icon->style = kMailIconPaletteRow;
                // In small-screen mode the icon is made but its button stays off and hidden, so it
                // is ready when the full screen returns.
                mMailButton->SetEnabled(small ? 0 : 1, false);
                mMailButton->SetVisible(!small);
            }
        }
        mNewMailSoundPending = 1;
        // Starts at the limit so that an alert sounds at the next shown phase instead of waiting
        // four phases.
        mAlertBlinkCounter = kAlertPhasesPerSound;
        // Only an increase starts the blinking over; reading a mail leaves the blink where it is.
        if (delta > 0) {
            mBlinkFrames = 0;
            if (cSprite* icon = MailIconSprite()) {
                icon->SetBlinkPeriod(kMailBlinkPeriod);
                icon->SetBlinking(!small);
            }
        }
    }
    SetMailIconFrame(mMailAlert != 0 ? kMailAlertIconFrame : kMailIconFrame);
}

// The shown flag is set first, because AddUnreadMail would otherwise put the queued delta straight
// back into the queue.
void cTaskBar::ShowMailButton(bool show) {
    mMailShown = show ? 1 : 0;
    if (mMailButton == nullptr) {
        if (show && mQueuedMailDelta != 0) {
            const int16_t queued = mQueuedMailDelta;
            mQueuedMailDelta = 0;
            AddUnreadMail(queued);
        }
        return;
    }
    mMailButton->SetVisible(show);
    cSprite* icon = MailIconSprite();
    if (show) {
        const bool small = Pda().IsSmallScreenMode();
        mMailButton->SetEnabled(small ? 0 : 1, false);
        if (icon != nullptr) icon->SetVisible(!small);
        if (mQueuedMailDelta != 0) {
            const int16_t queued = mQueuedMailDelta;
            mQueuedMailDelta = 0;
            AddUnreadMail(queued);
        }
    } else {
        mMailButton->SetEnabled(0, false);
        if (icon != nullptr) {
            icon->SetVisible(false);
            icon->SetBlinking(false);
        }
    }
    // The icon is looked up again: delivering the queue may have created it or, when the count
    // fell to 0, removed it.
    if (cSprite* shown = MailIconSprite()) shown->style = mMailAlert != 0 ? kMailAlertPaletteRow : kMailIconPaletteRow;
}

// The frame is set before the flag, and SetMailIconFrame may refuse it during a flash; the flag is
// stored in either case. Each call with true also grants the alert its full number of sounds
// again.
void cTaskBar::SetMailAlert(bool on) {
    if (on) {
        SetMailIconFrame(kMailAlertIconFrame);
        mMailAlert = 1;
        mAlertSoundsLeft = kAlertSounds;
    } else {
        SetMailIconFrame(kMailIconFrame);
        mMailAlert = 0;
    }
}

void cTaskBar::SetMailBlinking(bool on) {
    if (cSprite* icon = MailIconSprite()) icon->SetBlinking(on && !Pda().IsSmallScreenMode());
}

// Drives the blink and its sounds. An ordinary notice with a blink period of 10 blinks up to frame
// 60, stands still from frame 61 and starts again at frame 251, when the frame count returns to 0.
// An alert goes on blinking for as long as it lasts.
void cTaskBar::UpdateMailNotice() {
    cSprite* icon = MailIconSprite();
    if (mMailShown == 0 || icon == nullptr) return;
    const bool small = Pda().IsSmallScreenMode();
    // While held the icon stands still and the frame count stops, so the blink later goes on from
    // where it was.
    if (mMailHold != 0) {
        mMailButton->SetEnabled(small ? 0 : 1, false);
        icon->SetVisible(!small);
        icon->SetBlinking(false);
        return;
    }
    ++mBlinkFrames;
    if (mMailAlert != 0) {
        // The start of a shown phase of the blink.
        if (icon->visible != 0 && icon->blinkCounter == 0 && ++mAlertBlinkCounter >= kAlertPhasesPerSound) {
            mAlertBlinkCounter = 0;
            mNewMailSoundPending = 0;
            // From 4 the counter goes 3, 2, 1, 0 with a sound each time; below 0 the alert blinks
            // on in silence.
            if (--mAlertSoundsLeft >= 0) PlayTaskBarSound(Pda().GetCurrentAppId());
        }
    } else if (mNewMailSoundPending != 0 && mBlinkFrames == kNoticeSoundFrame) {
        // Cleared with the sound, so the later rounds of blinking after a restart are silent until
        // the mail count changes again.
        mNewMailSoundPending = 0;
        PlayTaskBarSound(Pda().GetCurrentAppId());
    }
    const uint32_t period = icon->blinkPeriod;
    // The longer limit is tested first, since a count past 25 periods is also past 6 and would
    // otherwise never start the blink again. An alert enters here on each call, which keeps its
    // frame count at 0.
    if (mBlinkFrames > kBlinkRestartPeriods * period || mMailAlert != 0) {
        if (!small) icon->SetBlinking(true);
        mBlinkFrames = 0;
    } else if (mBlinkFrames > kBlinkStopPeriods * period) {
        mMailButton->SetEnabled(1, false);
        mMailButton->SetVisible(true);
        icon->SetBlinking(false);
        icon->SetVisible(true);
    }
}

// The number appears only from two unread mails on; for one the icon is enough. The text cannot be
// changed in place, so another count destroys it and a new one is made in the same call.
void cTaskBar::UpdateMailCountText() {
    if (mCountText != nullptr && (mUnreadCount < 2 || mUnreadCount != mCountOnText)) DestroyCountText();
    cSprite* icon = MailIconSprite();
    if (mUnreadCount >= 2 && mCountText == nullptr) {
        char digits[8];
        std::snprintf(digits, sizeof digits, "%d", int{mUnreadCount});
        mCountTextBuffer.fill(0);
        WideFromAscii(digits, mCountTextBuffer);
        // Only a first position: with a mail button the lines at the end place the text beside
        // that button on each call.
        const int32_t x = icon != nullptr ? icon->x + kCountTextDx : kCountTextDx;
        const int32_t y = icon != nullptr ? icon->y + kCountTextDy : kCountTextDy;
        mCountText = SpriteManager().CreateTextSprite(mCountTextBuffer.data(), 0, x, y, kCountTextDrawType,
                                                      kCountTextStyle, kCountTextWidth, kWholeText, nullptr, nullptr, 0);
        if (mCountText != nullptr) {
            SpriteManager().MoveToLayer(*mCountText, kMailIconLayer);
            mCountText->style = 0;
            mCountOnText = mUnreadCount;
        }
    }
    if (mMailButton == nullptr) return;
    // A visible icon must be pressable, so a button switched off in the meantime is enabled again.
    if (icon != nullptr && icon->visible != 0 && mMailButton->Enabled() == 0) mMailButton->SetEnabled(1, false);
    if (mCountText == nullptr) return;
    // Takes the icon's alpha so both fade together; without an icon the text is invisible.
    mCountText->alpha = icon != nullptr ? icon->alpha : 0.0f;
    const sWndRect rect = mMailButton->GetAbsoluteRect();
    mCountText->x = static_cast<int16_t>(rect.x + rect.w + (IsPhoneDevice() ? 0 : 2));
    // Centred on the button's height: with the button at y 10 and 32 high, a text 12 high goes to
    // 10 + (32 - 12) / 2 = 20.
    mCountText->y = static_cast<int16_t>(rect.y + (rect.h - mCountText->height) / 2);
    mCountText->SetVisible(mMailButton->Enabled() != 0);
}

// The button flashes on any press, but nothing opens when the mail app is already there or no mail
// is unread.
void cTaskBar::OnMailButton(GuiEvent* event) {
    cTaskBar& taskBar = TaskBar();
    if (taskBar.mMailButton != nullptr) taskBar.mMailButton->StartFlash();
    if (Pda().GetCurrentAppId() == kEmailAppId || taskBar.mUnreadCount == 0) return;
    PlaySoundEffect(kOpenSound, kVolume);
    // ApplyBackButton hides the back button only at depth 1, so with 0 the mail app can show it.
    // This has to be set before LoadApp.
    taskBar.mHudBackDepth = 0;
    taskBar.mShortcutFlag = 1;
    GetEmailStore().SetOpenedFromTaskBar(true);
    Pda().LoadApp(kEmailAppId, event != nullptr ? event->sender : nullptr);
}

// Unlike a press on the mail button, this opens the app whatever the unread count is, plays the
// notice's sound and does not mark the store as opened from the task bar.
void cTaskBar::OpenEmailFromNotice(cWnd* sender) {
    PlaySoundEffect(kNoticeSound, kVolume);
    if (mMailButton != nullptr) mMailButton->StartFlash();
    mHudBackDepth = 0;
    mShortcutFlag = 1;
    Pda().LoadApp(kEmailAppId, sender);
}

// --- settings actions -------------------------------------------------------------

void cTaskBar::About_OnClick(GuiEvent* /*event*/) {
    // A click that comes while a pad button is held is ignored. The mask limits the test to the 13
    // buttons, so other bits of the state do not block it.
    const cMainPad* pad = cMainPad::Get(0);
    if (pad != nullptr && (pad->State().activeHeld & kPadButtonsMask) != 0) return;
    cPda& pda = Pda();
    if (pda.MemoryModel() != 0) return;
    cTaskBar& taskBar = TaskBar();
    std::span<uint16_t> body = taskBar.mAboutBody;
    // Copied first and then extended by the build string. Both calls get the size of the whole
    // buffer as their limit, and an over-long text is bounded by it.
    WideStrCopy(body, cTextTable::GetEntry(GetMainTextTable(), kAboutBodyText), body.size());
    std::array<uint16_t, 32> build{};
    WideFromAscii(kBuildString, build);
    WideStrAppend(body, build.data(), body.size());
    cMessageBox* box = taskBar.MessageBox();
    if (box == nullptr) return;
    // Set on the shared box before it is shown, since this message has no buttons to close it
    // with.
    box->mCloseOnAnyInput = 1;
    box->mKeepPalettes = 1;
    box->mKeepTopPalette = 1;
    pda.ShowMessageWithButtons(0, cTextTable::GetEntry(GetMainTextTable(), kAboutTitleText), body.data(), nullptr,
                               nullptr, nullptr, 0, &cTaskBar::About_OnClosed, 0);
}

void cTaskBar::About_OnClosed(uint64_t /*value*/) {
    // The box loaded its own palettes over the HUD's.
    if (Pda().GetCurrentAppId() != cPda::kHudAppId) return;
    // The HUD's palettes come first and the monitor's after them; the other way round the HUD
    // would overwrite the green ramp.
    cHudApp::ReloadPalettes();
    // The paramedic monitor's palette with its green ramp lies over the HUD's.
    if (Pda().HudElementMode() != cHudAdditionalElement::kParamedic) return;
    // The cast gives null when the current element is not the monitor or there is none, and then
    // nothing more is loaded.
    if (auto* monitor = dynamic_cast<cParamedicApp*>(CurrentHudElement())) monitor->ReloadPalette();
}

// One button for both directions: what it does depends on the sign-in state at the moment of the
// click.
void cTaskBar::Account_OnClick(GuiEvent* /*event*/) {
    iServicesRequests& services = ServicesRequests();
    if (services.IsSignedIn()) {
        services.SignOut();
    } else {
        services.SignIn();
    }
}

// --- radar, weapon-select lock ---------------------------------------------------

void cTaskBar::OnRadarButton(GuiEvent* event) {
    const cRadar& radar = Radar();
    cTaskBar& taskBar = TaskBar();
    if (event == nullptr || taskBar.mRadarButton == nullptr || !radar.IsOn() || radar.Fade() == 0.0f) return;
    // The touch is measured from the button's top left corner, so taking off half the width gives
    // the distance from the centre. The squares are formed in 64 bits and cannot overflow.
    const int64_t half = taskBar.mRadarButton->Width() / 2;
    const int64_t dx = event->touch.x - half;
    const int64_t dy = event->touch.y - half;
    // Only the circle inside the square counts, without its rim. With width 60 a touch at 50, 40
    // gives 400 + 100 = 500, below 900, and opens the map; the corner 0, 0 gives 1800 and is
    // ignored.
    if (dx * dx + dy * dy >= half * half) return;
    taskBar.mShortcutFlag = 1;
    Pda().LoadApp(kMapAppId);
    PlaySoundEffect(kOpenSound, kVolume);
}

void cTaskBar::OnRadarButtonHold(GuiEvent* /*event*/) { cHudApp::ToggleGpsRoute(); }

// The lock can be turned on only in replay mode; a request at any other time clears it. Both flags
// are set, so it takes effect at once, and SetVisible later derives the active one from the wanted
// one.
void cTaskBar::SetWeaponSelectLock(bool on) {
    const uint8_t lock = on && ReplayMgr().IsReplayMode() ? 1 : 0;
    mWeaponLockWanted = lock;
    mWeaponLockActive = lock;
}

}  // namespace Gui

// Lies outside the namespace and answers the bar the PDA holds, so the static callbacks work on
// the same object as everyone else.
Gui::cTaskBar& TaskBar() { return Pda().GetTaskBar(); }
