/*
 * Builds the PDA's home screen from a fixed table of icons and turns clicks on them into app
 * switches. Init loads the icon frames, hands them to the shortcut bar, the carousel and the
 * theme, and sets the locks; DeInit takes the bar's icons away before the frames are released.
 * OnStart and OnClosed are polled and move the screen's state on only once the carousel's
 * animation has ended. The static click handlers play a sound, check the lock where there is one
 * and go through Open to cPda::LoadApp, which starts the switch. The pause menu's handlers share
 * those helpers and the refusal message.
 */
#include "gui/pda/DesktopEx.h"

#include "engine/audio/SoundEffects.h"
#include "engine/core/Game.h"
#include "engine/core/MissionReplay.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/SaveGameMgr.h"
#include "engine/core/ServicesRequests.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/Player.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextTable.h"
#include "gui/controls/GameControllerState.h"
#include "gui/frontend/FrontendApps.h"
#include "gui/pda/Pda.h"
#include "gui/pda/PdaHelpManager.h"
#include "gui/pda/PdaTheme.h"
#include "gui/pda/ShortcutBar.h"
#include "gui/pda/TaskBar.h"
#include "gui/window/DraggableButton.h"
#include "gui/window/MessageBox.h"

namespace Gui {

namespace {

constexpr int32_t kVolume = 127;
constexpr uint32_t kTitleText = 138;
constexpr uint32_t kTouchLayoutText = 167;
constexpr uint32_t kControllerLayoutText = 168;
constexpr uint32_t kNewGameTitle = 28;
constexpr uint32_t kNewGameBody = 75;
constexpr int32_t kHudAppId = 16;
constexpr int32_t kPauseGameAppId = 27;
constexpr int32_t kSaveScreenAppId = 28;
constexpr int32_t kTradeStatsAppId = 32;
constexpr int32_t kStatsAppId = 29;
constexpr int32_t kEmailAppId = 34;
constexpr int32_t kWeaponShopAppId = 36;
constexpr int32_t kNewGameReturnMode = 1;
constexpr int32_t kDesktopHelpTopic = 1;
constexpr int32_t kDesktopIntroText = 1542;
constexpr int32_t kDesktopHelpText = 1560;
constexpr int32_t kTutorialDesktopPosition = 7;
constexpr int32_t kCarouselTutorial = 13;
constexpr int32_t kMailLockTutorial = 3;

const uint16_t* MainText(uint32_t id) { return cTextTable::GetEntry(GetMainTextTable(), id); }
const uint16_t* PdaText(uint32_t id) { return cTextTable::GetEntry(GetPdaSharedTextTable(), id); }

// The pressed button of a click; null without an event.
cWnd* SenderOf(const GuiEvent* event) { return event != nullptr ? event->sender : nullptr; }

bool IsFromShortcutBar(const cWnd* sender) {
    // The comparison is by window identity. The test for a parent keeps a parentless sender from
    // matching if the task bar has no shortcut bar window to compare with.
    return sender != nullptr && sender->Parent() != nullptr && sender->Parent() == TaskBar().ShortcutBarWindow();
}

// A desktop or pause-menu icon answers with its own locked byte; the
// shortcut bar's plain buttons carry none and answer with the lock the
// desktop gives the icon of the same app.
bool IsLocked(const cWnd* sender, int32_t appId) {
    // A null sender fails the cast as a plain button does, so it too gets the app's own lock.
    if (const auto* icon = dynamic_cast<const cDraggableButton*>(sender)) return icon->IsLocked();
    return cDesktopEx::IsAppLocked(appId);
}

// Locked while the button does not take clicks.
bool IsUnavailable(const cWnd* sender, int32_t appId) {
    // The sender is dereferenced once the lock holds, so callers rule out null first.
    return IsLocked(sender, appId) && sender->Enabled() != 1;
}

// The sender goes along because LoadApp looks at its parent: a button on the shortcut bar pauses a
// running game and sets the shortcut flag. The zeros are the mode and the request to return when
// done.
void Open(int32_t appId, GuiEvent* event) { Pda().LoadApp(appId, SenderOf(event), 0, 0); }

void PlayLaunchSound() { PlaySoundEffect(cDesktopEx::kLaunchSound, kVolume); }

// Result callback for messages that leave nothing to decide.
void Ignore(uint64_t /*value*/) {}

// One carousel slot. The label comes from the main text table or from the PDA's shared one, and a
// negative frame means the picture comes from outside the icon set.
struct sIcon {
    bool mainTable;
    uint32_t label;
    int32_t frame;
    GuiCallback handler;
};

}  // namespace

// --- the desktop ---

cDesktopEx::cDesktopEx() : cPdaApp(kAppId, kChildCapacity), mCarousel(mNextChildId++, this, kIconCount, this) {}

cDesktopEx::~cDesktopEx() {
    // The carousel is a member: it leaves the child array before it goes.
    RemoveChild(&mCarousel);
}

bool cDesktopEx::IsControllerInputMode() { return GetGameControllerState().inUse != 0; }

bool cDesktopEx::IsAppLocked(int32_t appId) {
    // Init repeats these rules for the carousel's icons, while shortcut bar buttons are judged
    // here, so both places must change together.
    const bool replay = ReplayMgr().IsReplayMode();
    switch (appId) {
        case kTradeStatsAppId:
            return cProgressRecord::GetTradeStatsValue() == 0;
        case kWeaponShopAppId:
            return replay || cProgressRecord::GetWeaponShopValue() == 0;
        case kEmailAppId:
        case kStatsAppId:
            return replay;
        default:
            return false;
    }
}

int32_t cDesktopEx::CarouselPosition() const {
    const int32_t index = mCarousel.GetCentreIndex();
    return index >= 0 ? index : 2;
}

void cDesktopEx::Update() {
    cPdaApp::Update();
    if (cPdaTheme* theme = Pda().Theme()) theme->Update();
}

void cDesktopEx::Draw(int32_t pass) {
    if (cPdaTheme* theme = Pda().Theme()) theme->Draw(pass);
    cPdaApp::Draw(pass);
}

bool cDesktopEx::Init() {
    // The base's result is only kept for the return value; the rest of the setup runs either way.
    const bool made = cPdaApp::Init();
    mCarousel.Init();
    CreateHeader(PdaText(kTitleText), nullptr, 0, 1, 0, 0);

    cTaskBar& taskBar = TaskBar();
    taskBar.ShowMailButton(true);
    // In tutorials numbered above 3, such as the carousel's 13, the mail button is shown but
    // disabled.
    if (Pda().TutorialId() > kMailLockTutorial) {
        if (cButton* mail = taskBar.MailButton()) {
            mail->SetEnabled(0, false);
            if (cSprite* sprite = mail->GetSprite()) sprite->style = 1;
        }
    }
    // Coming from the HUD, LoadApp may have paused the game already, so the pause is not requested
    // twice.
    if (!Game().IsPaused()) Game().SetPaused(true, true);
    SetBackgroundStyle(1);

    // The frames must be loaded before the shortcut bar, the buttons and the theme are given them
    // below.
    LoadSpriteFrames(mIcons, kIconSetName, 0);
    mCarousel.SetAdjustedFrames(mIcons.IsAdjusted());
    cShortcutBar* shortcutBar = taskBar.ShortcutBar();
    if (shortcutBar != nullptr) {
        shortcutBar->SetIcons(mIcons.Frames());
        shortcutBar->SetEnabled(1, false);
        shortcutBar->Show();
    }
    taskBar.SetPdaButtonHandler(&cDesktopEx::OnHome);
    taskBar.SetBackButtonHandler(&cDesktopEx::OnHome);

    // Read once, so that the label and the handler of slot 5 agree.
    const bool controller = IsControllerInputMode();
    // The order is the carousel's index, which the lock calls below, the tutorial's position 7
    // (statistics) and the fallback position 2 (e-mail) rely on. Moving a row means changing those
    // too.
    const sIcon icons[kIconCount] = {
        {true, 68, 20, &cDesktopEx::OnTradeStats},
        {true, 66, 19, &cDesktopEx::OnPauseMenu},
        {true, 70, 10, &cDesktopEx::OnEmail},
        {true, 62, 15, &cDesktopEx::OnContacts},
        {true, 73, 11, &cDesktopEx::OnMap},
        {false, controller ? kControllerLayoutText : kTouchLayoutText, -1,
         controller ? &cDesktopEx::OnControllerConfig : &cDesktopEx::OnAdjustableHud},
        {true, 64, 7, &cDesktopEx::OnBrief},
        {true, 67, 18, &cDesktopEx::OnStats},
        {true, 63, 17, &cDesktopEx::OnRadio},
        {true, 4, 5, &cDesktopEx::OnAmmozone},
    };
    cWnd* dropTarget = shortcutBar;
    for (uint32_t i = 0; i < kIconCount; ++i) {
        // The separate picture has to be there before slot 5, the one row with frame -1, is built.
        if (i == 2) LoadSpriteFrames(mControllerIcon, kControllerIconName, 1);
        const sIcon& icon = icons[i];
        const uint16_t* label = icon.mainTable ? MainText(icon.label) : PdaText(icon.label);
        const sSpriteFrame* picture = nullptr;
        // If the picture failed to load, the button is still added, with a null picture.
        if (icon.frame < 0 && mControllerIcon.Count() > 0) picture = &mControllerIcon.Frames()[0];
        mCarousel.AddButton(mIcons.Frames(), icon.frame, icon.handler, label, dropTarget, 0, picture);
    }
    const bool replay = ReplayMgr().IsReplayMode();
    // Only ever sets a lock, so several conditions on one icon add up. With the weapon shop value
    // at 0 and no replay, the first call for index 9 locks it and the later one, passing false,
    // leaves it locked.
    const auto lock = [this](int32_t index, bool locked) {
        if (cDraggableButton* button = mCarousel.Button(index)) {
            if (locked) button->SetLocked(true);
        }
    };
    lock(0, cProgressRecord::GetTradeStatsValue() == 0);
    lock(9, cProgressRecord::GetWeaponShopValue() == 0);
    lock(2, replay);
    lock(7, replay);
    lock(9, replay);

    // The carousel is a member, not a heap child, which is why the destructor takes it out again.
    AddChild(&mCarousel);

    if (cPdaHelpManager* help = Pda().HelpManager()) {
        help->mIntroText = kDesktopIntroText;
        help->AddHelp(kDesktopHelpTopic, 216, 136, kDesktopHelpText, 2);
    }
    if (Pda().TutorialId() == kCarouselTutorial) {
        Pda().SetDesktopPosition(kTutorialDesktopPosition);
        mCarousel.SetButtonsLocked(false);
        mCarousel.SetLocked(true);
    }
    SetCallback(kGuiEventPadBack, &cDesktopEx::OnHome);
    if (cPdaTheme* theme = Pda().Theme()) theme->Attach(this, mIcons.Frames(), true);
    ServicesRequests().RequestReview();
    return made;
}

void cDesktopEx::DeInit() {
    DebugTrace("cDesktopEx::DeInit");
    cPdaApp::DeInit();
    cTaskBar& taskBar = TaskBar();
    if (cShortcutBar* shortcutBar = taskBar.ShortcutBar()) {
        // The bar was given frames from mIcons, so it lets go of them before the release below.
        shortcutBar->ClearIcons();
        shortcutBar->SetEnabled(0, true);
    }
    mIcons.Release();
    taskBar.SetBackButtonVisible(true);
    taskBar.ResetPdaButtonIcon();
    taskBar.RestorePdaButtonHandler();
    if (cPdaTheme* theme = Pda().Theme()) theme->Detach();
}

void cDesktopEx::RequestClose() {
    cPdaApp::RequestClose();
    if (cShortcutBar* shortcutBar = TaskBar().ShortcutBar()) shortcutBar->Hide();
    // The flag is set by OnHome before it asks for the HUD; a switch to another app leaves it 0.
    // OnClosed then waits for both animations.
    mCarousel.StartPopOut(mLeavingToHud != 0);
}

void cDesktopEx::OnStart() {
    // Called repeatedly until the screen runs; mStarted makes the pop-in start once. An active or
    // covering screen fade puts it off, and without a player there is no fade to wait for.
    if (mStarted == 0) {
        const cPlayer* player = PlayerTable().Get(0);
        const bool visible = player == nullptr || (!player->ScreenFade(0).IsActive() && !player->ScreenFade(0).IsCovering());
        if (visible) {
            mCarousel.StartPopIn();
            mStarted = 1;
        }
    }
    Update();
    // Without the mStarted test the screen would count as running while still waiting for the
    // fade, since no pop is under way then either.
    if (mStarted != 0 && !mCarousel.IsPopOut() && !mCarousel.IsPopIn()) SetState(kRunning);
}

void cDesktopEx::OnClosed() {
    Update();
    const cShortcutBar* shortcutBar = TaskBar().ShortcutBar();
    // Without a shortcut bar there is nothing to wait for, so closing cannot hang on it.
    const bool barGone = shortcutBar == nullptr || shortcutBar->SlideState() == cShortcutBar::kHidden;
    if (barGone && !mCarousel.IsPopOut() && !mCarousel.IsPopIn()) SetState(kClosed);
}

void cDesktopEx::ShowNotAvailable() {
    Pda().ShowMessage(0, PdaText(kNotAvailableTitle), PdaText(kNotAvailableBody), &Ignore, 0);
}

// --- app-launch handlers ---

void cDesktopEx::OnHome(GuiEvent* /*event*/) {
    TaskBar().ClearBackDepth();
    // Must be set before LoadApp, as closing reads it to choose the pop-out. The cast yields null
    // when another app is current, and the flag is then skipped.
    if (auto* desktop = dynamic_cast<cDesktopEx*>(Pda().GetCurrentApp())) desktop->mLeavingToHud = 1;
    if (cShortcutBar* shortcutBar = TaskBar().ShortcutBar()) shortcutBar->Hide();
    Pda().LoadApp(kHudAppId);
}

void cDesktopEx::OnBrief(GuiEvent* event) {
    PlayLaunchSound();
    Open(26, event);
}

void cDesktopEx::OnEmail(GuiEvent* event) {
    PlayLaunchSound();
    const cWnd* sender = SenderOf(event);
    const bool controller = IsControllerInputMode();
    // With a controller in use neither a missing sender nor a lock refuses. During a replay, a
    // touch on the locked icon gets the message, while the same icon chosen in controller mode
    // opens e-mail.
    const bool refused = sender == nullptr ? !controller : IsLocked(sender, kEmailAppId) && !controller;
    if (!IsFromShortcutBar(sender) && refused) {
        ShowNotAvailable();
        return;
    }
    Open(kEmailAppId, event);
}

void cDesktopEx::OnStats(GuiEvent* event) {
    PlayLaunchSound();
    const cWnd* sender = SenderOf(event);
    // A shortcut bar button skips the lock here, so statistics open from the bar even during a
    // replay. A click without a sender is refused whatever the lock says.
    if (!IsFromShortcutBar(sender) && (sender == nullptr || IsLocked(sender, kStatsAppId))) {
        ShowNotAvailable();
        return;
    }
    Open(kStatsAppId, event);
}

void cDesktopEx::OnContacts(GuiEvent* event) {
    PlayLaunchSound();
    Open(33, event);
}

void cDesktopEx::OnAmmozone(GuiEvent* event) {
    PlayLaunchSound();
    const cWnd* sender = SenderOf(event);
    // Unlike statistics, the shortcut bar gets no exemption: its plain button answers through
    // IsAppLocked, so a shop value of 0 refuses it there as well.
    if (sender == nullptr || IsLocked(sender, kWeaponShopAppId)) {
        ShowNotAvailable();
        return;
    }
    Open(kWeaponShopAppId, event);
}

void cDesktopEx::OnTradeStats(GuiEvent* event) {
    PlayLaunchSound();
    const cWnd* sender = SenderOf(event);
    if (sender == nullptr || IsLocked(sender, kTradeStatsAppId)) {
        ShowNotAvailable();
        return;
    }
    Open(kTradeStatsAppId, event);
}

void cDesktopEx::OnPauseMenu(GuiEvent* event) {
    PlayLaunchSound();
    Open(kPauseGameAppId, event);
}

void cDesktopEx::OnAdjustableHud(GuiEvent* event) {
    PlayLaunchSound();
    Open(56, event);
}

void cDesktopEx::OnControllerConfig(GuiEvent* event) {
    PlayLaunchSound();
    Open(57, event);
}

void cDesktopEx::OnMap(GuiEvent* event) {
    PlayLaunchSound();
    Open(18, event);
}

void cDesktopEx::OnRadio(GuiEvent* event) {
    PlayLaunchSound();
    Open(42, event);
}

// --- the pause menu's handlers ---

void cPauseGameApp::OnSettings(GuiEvent* event) {
    PlayLaunchSound();
    Open(41, event);
}

void cPauseGameApp::OnLoad(GuiEvent* event) {
    PlayLaunchSound();
    const cWnd* sender = SenderOf(event);
    // A locked icon is refused only if it is also not enabled; locked with Enabled() at 1, it
    // still opens the load screen. Save and delete refuse on the lock alone.
    if (!IsFromShortcutBar(sender) && (sender == nullptr || IsUnavailable(sender, kSaveScreenAppId))) {
        cDesktopEx::ShowNotAvailable();
        return;
    }
    // Load, save and delete open the same app id, so the mode has to be set before the switch to
    // tell them apart.
    cPauseLoadSaveDelApp::SetScreenMode(cPauseLoadSaveDelApp::kLoad);
    Open(kSaveScreenAppId, event);
}

void cPauseGameApp::OnSave(GuiEvent* event) {
    PlayLaunchSound();
    const cWnd* sender = SenderOf(event);
    if (!IsFromShortcutBar(sender) && (sender == nullptr || IsLocked(sender, kSaveScreenAppId))) {
        cDesktopEx::ShowNotAvailable();
        return;
    }
    cPauseLoadSaveDelApp::SetScreenMode(cPauseLoadSaveDelApp::kSave);
    Open(kSaveScreenAppId, event);
}

void cPauseGameApp::OnDelete(GuiEvent* event) {
    if (IsShortcutPending()) return;
    PlayLaunchSound();
    const cWnd* sender = SenderOf(event);
    if (!IsFromShortcutBar(sender) && (sender == nullptr || IsLocked(sender, kSaveScreenAppId))) {
        cDesktopEx::ShowNotAvailable();
        return;
    }
    cPauseLoadSaveDelApp::SetScreenMode(cPauseLoadSaveDelApp::kDelete);
    PlayLaunchSound();
    Open(kSaveScreenAppId, event);
}

void cPauseGameApp::OnNewGame(GuiEvent* event) {
    if (IsShortcutPending()) return;
    PlayLaunchSound();
    cWnd* sender = SenderOf(event);
    if (!IsFromShortcutBar(sender) && (sender == nullptr || IsUnavailable(sender, kPauseGameAppId))) {
        cDesktopEx::ShowNotAvailable();
        return;
    }
    // The question is asked only over the pause menu. From elsewhere the request is marked pending
    // and the pause menu is opened first.
    if (Pda().GetCurrentAppId() == kPauseGameAppId) {
        SetShortcutPending(false);
        Pda().ShowMessage(1, PdaText(kNewGameTitle), PdaText(kNewGameBody), &cPauseGameApp::OnNewGameAnswer, 0);
        return;
    }
    SetShortcutPending(true);
    Pda().LoadApp(kPauseGameAppId, sender);
}

void cPauseGameApp::OnNewGameAnswer(uint64_t /*value*/) {
    const cMessageBox* box = TaskBar().MessageBox();
    // The answer is read from the box, not from the callback's value; a result other than the left
    // button leaves the game as it is.
    if (box == nullptr || box->mResult != cMessageBox::kResultLeft) return;
    if (ReplayMgr().IsReplayMode()) ReplayMgr().QuitReplay();
    Game().SetNoPdaOnSuspend(true);
    SaveGameMgr().SetAutoloadPending(false);
    Pda().SetRestartRequested(true);
    // The mode is handed on to the transition that LoadApp creates. The replay is ended and the
    // restart requested before this switch begins.
    Pda().LoadApp(kHudAppId, nullptr, kNewGameReturnMode);
}

}  // namespace Gui
