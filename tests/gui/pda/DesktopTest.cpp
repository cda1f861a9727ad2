// The PDA's desktop in the game run by the shell's headless frame on the
// sample data: its icons and what their handlers open, the locks and the
// not-available message, the pause menu's new game and the desktop's close.
#include "gui/pda/DesktopEx.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/SoundEffects.h"
#include "engine/core/Game.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/SaveGameMgr.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextTable.h"
#include "gui/controls/GameControllerState.h"
#include "gui/controls/TouchState.h"
#include "gui/frontend/FrontendApps.h"
#include "gui/pda/PdaTransition.h"
#include "gui/pda/ShortcutBar.h"
#include "gui/pda/TaskBar.h"
#include "gui/window/DraggableButton.h"
#include "tests/gui/pda/DesktopSession.h"

namespace {

using Gui::cDesktopEx;
using Gui::cDraggableButton;
using Gui::GuiEvent;

// The cases change input mode, pause-menu, restart and autoload flags that live outside the shell
// harness, so TearDown puts them back for the next case. The base session has no TearDown of its
// own to call.
class DesktopTest : public cDesktopSession {
protected:
    void TearDown() override {
        GetGameControllerState().inUse = 0;
        Gui::cPauseGameApp::SetShortcutPending(false);
        Pda().SetRestartRequested(false);
        Game().SetNoPdaOnSuspend(false);
        // A yes to the new-game question clears this flag; left cleared, the next world start
        // would begin a new game too.
        SaveGameMgr().SetAutoloadPending(true);
    }

    // The click a tap on the button gives its handler.
    static void Click(Gui::cWnd* button) {
        // The button is named as the event's sender, which the handlers use to decide where a
        // press came from. FireEvent calls the handler straight away, with no frame and no hit
        // test.
        GuiEvent event(Gui::kGuiEventClick, button);
        event.touch = {10, 10, 0, 0};
        button->FireEvent(event);
    }
};

// A missing text never counts as equal, not even to another missing one, so a failed lookup cannot
// pass the check.
bool SameText(const uint16_t* a, const uint16_t* b) { return a != nullptr && b != nullptr && WideStrEqual(a, b); }

TEST_F(DesktopTest, TappingAnIconPlaysTheOpenSoundAndOpensItsAppFromThatIcon) {
    cDesktopEx* desktop = OpenDesktop();
    ASSERT_NE(desktop, nullptr);
    Gui::cScrollableButtonSet& carousel = desktop->Carousel();
    // The indexes used below depend on this count, and the assertion stops the case before a
    // missing button is clicked.
    ASSERT_EQ(carousel.ButtonCount(), 10);
    EXPECT_EQ(carousel.Parent(), desktop);
    EXPECT_EQ(desktop->State(), Gui::cPdaApp::kRunning) << "running once the icons have popped in";
    EXPECT_TRUE(Game().IsPaused()) << "the desktop pauses the game";

    struct sCase {
        int32_t icon;
        int32_t app;
    };
    // Contacts, map, brief and radio open whatever the progress.
    for (const sCase& c : std::vector<sCase>{{3, 33}, {4, 18}, {6, 26}, {8, 42}}) {
        SCOPED_TRACE(c.icon);
        TaskBar().SetShortcutFlag(false);
        // All four icons play sound 325, so the last sound alone could be left over from the
        // previous round. The count has to rise as well.
        const uint32_t sounds = SoundEffectCount();
        Click(carousel.Button(c.icon));
        EXPECT_GT(SoundEffectCount(), sounds);
        EXPECT_EQ(LastSoundEffect().soundId, 325);
        EXPECT_EQ(LastSoundEffect().volume, 127);
        // No frame runs between the clicks, so the desktop stays current, its buttons stay valid,
        // and each request simply replaces the one before.
        EXPECT_EQ(Pda().RequestedAppId(), c.app);
        EXPECT_FALSE(TaskBar().ShortcutFlag()) << "an icon of the desktop is no shortcut";
    }
}

TEST_F(DesktopTest, TheSixthIconFollowsTheInputMode) {
    struct sCase {
        const char* name;
        uint8_t controller;
        uint32_t text;
        int32_t app;
    };
    for (const sCase& c : {sCase{"touch", 0, 167, 56}, sCase{"controller", 1, 168, 57}}) {
        SCOPED_TRACE(c.name);
        // The mode is set before the desktop opens, so text, picture and handler are all checked
        // under the same mode: touch gives text 167 and app 56, a controller gives text 168 and
        // app 57.
        GetGameControllerState().inUse = c.controller;
        cDesktopEx* desktop = OpenDesktop();
        ASSERT_NE(desktop, nullptr);
        cDraggableButton* icon = desktop->Carousel().Button(5);
        ASSERT_NE(icon, nullptr);
        EXPECT_TRUE(SameText(icon->Text(), cTextTable::GetEntry(GetPdaSharedTextTable(), c.text)));
        ASSERT_GT(desktop->Icons().Count(), 0);
        ASSERT_NE(icon->GetSprite(), nullptr);
        EXPECT_NE(icon->GetSprite()->frame, nullptr) << "the controller picture";
        Click(icon);
        EXPECT_EQ(Pda().RequestedAppId(), c.app);
        ASSERT_TRUE(RunUntilApp(c.app));
        // Going back to the HUD makes the next round open a fresh desktop in the other mode.
        Pda().LoadApp(16);
        ASSERT_TRUE(RunUntilApp(16));
    }
}

TEST_F(DesktopTest, ALockedWeaponShopShowsTheNotAvailableMessageAlsoFromTheShortcutBar) {
    // Both values are zeroed before the desktop is opened, and icons 9 and 0 then come up locked
    // while the map at 4 stays free.
    cProgressRecord::SetWeaponShopValue(0);
    cProgressRecord::SetTradeStatsValue(0);
    cDesktopEx* desktop = OpenDesktop();
    ASSERT_NE(desktop, nullptr);
    Gui::cScrollableButtonSet& carousel = desktop->Carousel();
    EXPECT_TRUE(carousel.Button(9)->IsLocked());
    EXPECT_TRUE(carousel.Button(0)->IsLocked());
    EXPECT_FALSE(carousel.Button(4)->IsLocked());
    Gui::cShortcutBar* bar = TaskBar().ShortcutBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(TaskBar().ShortcutBarWindow(), bar);

    struct sCase {
        const char* name;
        void (*handler)(GuiEvent*);
        Gui::cWnd* sender;
    };
    // The handlers are static functions and are called directly here, with the sender as their
    // only clue to the origin. A null sender is refused like a locked button.
    const std::vector<sCase> refused = {
        {"the weapon shop icon", &cDesktopEx::OnAmmozone, carousel.Button(9)},
        {"the weapon shop on the shortcut bar", &cDesktopEx::OnAmmozone, &bar->Button(0)},
        {"trade statistics on the shortcut bar", &cDesktopEx::OnTradeStats, &bar->Button(1)},
        {"the weapon shop without a sender", &cDesktopEx::OnAmmozone, nullptr},
        {"statistics without a sender", &cDesktopEx::OnStats, nullptr},
    };
    for (const sCase& c : refused) {
        SCOPED_TRACE(c.name);
        // A message left from the previous round would satisfy the check below, so it is hidden
        // first.
        HideMessage();
        GuiEvent event(Gui::kGuiEventClick, c.sender);
        c.handler(&event);
        EXPECT_EQ(LastSoundEffect().soundId, 325) << "the open sound plays all the same";
        EXPECT_TRUE(Pda().IsMessageBoxShown());
        EXPECT_EQ(TaskBar().MessageBox()->Mode(), 0);
        EXPECT_EQ(Pda().RequestedAppId(), -1) << "nothing opens";
    }
    HideMessage();

    // E-mail and statistics always open from the shortcut bar, locked or
    // not.
    cDraggableButton* email = carousel.Button(2);
    email->SetLocked(true);
    // The sender is a button of the bar, not the locked carousel icon. OnStats, refused above
    // without a sender, now requests 29; OnEmail then replaces that with 34, as no frame runs in
    // between.
    GuiEvent fromBar(Gui::kGuiEventClick, &bar->Button(2));
    cDesktopEx::OnStats(&fromBar);
    EXPECT_FALSE(Pda().IsMessageBoxShown());
    EXPECT_EQ(Pda().RequestedAppId(), 29);
    cDesktopEx::OnEmail(&fromBar);
    EXPECT_FALSE(Pda().IsMessageBoxShown());
    EXPECT_EQ(Pda().RequestedAppId(), 34);
}

TEST_F(DesktopTest, ALockedEmailIconOpensOnlyInControllerInputMode) {
    cDesktopEx* desktop = OpenDesktop();
    ASSERT_NE(desktop, nullptr);
    cDraggableButton* email = desktop->Carousel().Button(2);
    email->SetLocked(true);
    Click(email);
    EXPECT_TRUE(Pda().IsMessageBoxShown());
    EXPECT_EQ(Pda().RequestedAppId(), -1);
    HideMessage();
    // The icon stays locked; only the input mode differs from the first click, so the mode alone
    // lets the request for 34 through.
    GetGameControllerState().inUse = 1;
    Click(email);
    EXPECT_FALSE(Pda().IsMessageBoxShown());
    EXPECT_EQ(Pda().RequestedAppId(), 34);
}

TEST_F(DesktopTest, NewGameAsksOnlyOnThePauseMenuAndAYesStartsANewGameOnTheWayToTheHud) {
    cDesktopEx* desktop = OpenDesktop();
    ASSERT_NE(desktop, nullptr);
    // From a desktop icon (as from the shortcut bar) the pause menu opens
    // first.
    cDraggableButton* icon = desktop->Carousel().Button(1);
    // The sender sits on the desktop, not on the pause menu, so the handler stores the press as
    // pending and requests 27 instead of asking at once.
    GuiEvent first(Gui::kGuiEventClick, icon);
    Gui::cPauseGameApp::OnNewGame(&first);
    EXPECT_FALSE(Pda().IsMessageBoxShown());
    EXPECT_TRUE(Gui::cPauseGameApp::IsShortcutPending());
    EXPECT_EQ(Pda().RequestedAppId(), 27);

    // While the press waits for the pause menu, its buttons do nothing.
    const uint32_t sounds = SoundEffectCount();
    // An event without a sender would normally bring a message, so the silence here comes from the
    // pending press alone. The unchanged sound count shows the handlers leave before doing
    // anything.
    GuiEvent waiting(Gui::kGuiEventClick, nullptr);
    Gui::cPauseGameApp::OnNewGame(&waiting);
    Gui::cPauseGameApp::OnDelete(&waiting);
    EXPECT_EQ(SoundEffectCount(), sounds);
    EXPECT_FALSE(Pda().IsMessageBoxShown());
    ASSERT_TRUE(RunUntilApp(27));
    // Once its buttons are in, the menu asks the press's question itself.
    for (int32_t frame = 0; frame < kFrameLimit && Pda().GetCurrentApp()->State() != Gui::cPdaApp::kRunning; ++frame) {
        mShell.RunFrames(1);
    }
    // Asking the question uses up the pending press, otherwise the menu's buttons would stay dead.
    EXPECT_FALSE(Gui::cPauseGameApp::IsShortcutPending());
    EXPECT_TRUE(Pda().IsMessageBoxShown());
    HideMessage();
    mShell.RunFrames(30);

    // The flag has to be down for the direct call below, which would otherwise be ignored like the
    // waiting press.
    Gui::cPauseGameApp::SetShortcutPending(false);
    // This button is made on the pause menu itself, so the handler asks straight away and requests
    // no other app.
    cDraggableButton button(200, Pda().GetCurrentApp(), 0, 0, nullptr, nullptr, nullptr);
    GuiEvent onMenu(Gui::kGuiEventClick, &button);
    Gui::cPauseGameApp::OnNewGame(&onMenu);
    ASSERT_TRUE(Pda().IsMessageBoxShown());
    EXPECT_EQ(TaskBar().MessageBox()->Mode(), 1) << "a yes-no question";
    EXPECT_EQ(Pda().RequestedAppId(), -1);

    // A no does nothing; a yes goes to the HUD in the new-game mode.
    TaskBar().MessageBox()->mResult = Gui::cMessageBox::kResultRight;
    // The answer is read from the message box and not from an argument, so each result is written
    // into the box by hand before the call. The right button is the no, the left one the yes.
    Gui::cPauseGameApp::OnNewGameAnswer(0);
    EXPECT_EQ(Pda().RequestedAppId(), -1);
    EXPECT_FALSE(Pda().IsRestartRequested());
    TaskBar().MessageBox()->mResult = Gui::cMessageBox::kResultLeft;
    Gui::cPauseGameApp::OnNewGameAnswer(0);
    EXPECT_EQ(Pda().RequestedAppId(), 16);
    EXPECT_TRUE(Pda().IsRestartRequested());
    EXPECT_TRUE(Game().IsNoPdaOnSuspend());
    EXPECT_FALSE(SaveGameMgr().IsAutoloadPending()) << "the world start then begins a new game";
    if (const auto* loading = dynamic_cast<const Gui::cPdaTransLoadingAnimation*>(Pda().Transition())) {
        EXPECT_EQ(loading->ReturnMode(), 1);
    }
    HideMessage();
}

TEST_F(DesktopTest, ThePauseMenusSaveScreenButtonsWriteItsModeFirst) {
    cDesktopEx* desktop = OpenDesktop();
    ASSERT_NE(desktop, nullptr);
    struct sCase {
        void (*handler)(GuiEvent*);
        int32_t mode;
    };
    cDraggableButton* icon = desktop->Carousel().Button(4);
    for (const sCase& c : std::vector<sCase>{{&Gui::cPauseGameApp::OnSave, 1},
                                             {&Gui::cPauseGameApp::OnLoad, 0},
                                             {&Gui::cPauseGameApp::OnDelete, 2}}) {
        SCOPED_TRACE(c.mode);
        // -1 is none of the three modes, so the value read afterwards must have been written by
        // the handler.
        Gui::cPauseLoadSaveDelApp::SetScreenMode(-1);
        GuiEvent event(Gui::kGuiEventClick, icon);
        c.handler(&event);
        EXPECT_EQ(Gui::cPauseLoadSaveDelApp::ScreenMode(), c.mode);
        // Saving, loading and deleting all lead to app 28, so the mode is what tells them apart
        // and has to be written by the time that screen is built.
        EXPECT_EQ(Pda().GetNextAppId(), 28);
    }
    // Without a sender the message shows instead.
    Gui::cPauseLoadSaveDelApp::SetScreenMode(-1);
    GuiEvent none(Gui::kGuiEventClick, nullptr);
    Gui::cPauseGameApp::OnSave(&none);
    EXPECT_TRUE(Pda().IsMessageBoxShown());
    EXPECT_EQ(Gui::cPauseLoadSaveDelApp::ScreenMode(), -1);
    HideMessage();
}

TEST_F(DesktopTest, TheDesktopClosesOnlyOnceTheShortcutBarHasSlidAway) {
    cDesktopEx* desktop = OpenDesktop();
    ASSERT_NE(desktop, nullptr);
    Gui::cShortcutBar* bar = TaskBar().ShortcutBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->SlideState(), Gui::cShortcutBar::kShown);
    EXPECT_NE(Pda().DrawPostMask(), 0u) << "the carousel's depth mask runs";
    // An app changed the PDA button's picture meanwhile.
    Gui::cButton* pdaButton = TaskBar().PdaButton();
    ASSERT_NE(pdaButton, nullptr);
    cSprite* pdaIcon = pdaButton->GetIconSprite();
    ASSERT_NE(pdaIcon, nullptr);
    // Frame 77 is the button's own picture; 78 is put in its place, so the last check passes only
    // if leaving the desktop restores it.
    const sSpriteFrame* ownIcon = TaskBar().GetSharedSpriteFrame(77);
    ASSERT_NE(ownIcon, nullptr);
    pdaIcon->SetFrame(TaskBar().GetSharedSpriteFrame(78));
    // Closing needs no sender, unlike the icon handlers that answer a null one with a message. The
    // desktop stays current while it closes, which the loop below follows frame by frame.
    cDesktopEx::OnHome(nullptr);
    EXPECT_TRUE(desktop->IsLeavingToHud());
    EXPECT_EQ(Pda().RequestedAppId(), 16);
    bool barGone = false;
    bool closedBeforeBar = false;
    for (int32_t frame = 0; frame < kFrameLimit && Pda().GetCurrentApp() == desktop; ++frame) {
        mShell.RunFrames(1);
        // The frame just run may have replaced the desktop, so the loop ends before its pointer is
        // used to read the state.
        if (Pda().GetCurrentApp() != desktop) break;
        // The bar is looked at before the desktop's state, so both changing in the same frame
        // still counts as the right order.
        if (bar->SlideState() == Gui::cShortcutBar::kHidden) barGone = true;
        if (desktop->State() == Gui::cPdaApp::kClosed && !barGone) closedBeforeBar = true;
    }
    // The order check alone would also hold if neither event was ever seen, so the bar must really
    // have been hidden during the loop.
    EXPECT_TRUE(barGone) << "the bar slid away while the desktop was still up";
    EXPECT_FALSE(closedBeforeBar);
    EXPECT_TRUE(RunUntilApp(16));
    EXPECT_EQ(Pda().DrawPostMask(), 0u) << "no depth mask over the HUD";
    ASSERT_EQ(pdaButton->GetIconSprite(), pdaIcon);
    EXPECT_EQ(pdaIcon->frame, ownIcon) << "the PDA button's own icon";
}

}  // namespace

namespace {

// A finger's tap on the carousel's centre icon, in through the shell's touch
// entry as a press and a release a frame apart.
class DesktopTapTest : public cDesktopSession {
protected:
    // The 4:3 virtual screen sits in the middle of the 16:9 one. Windows
    // stand in virtual units; only in small-screen mode are touches
    // re-centred onto the 480 x 320 area in the middle of the screen.
    static constexpr int32_t kMarginX = (kWidth - 1024) / 2;
    // The 480 x 320 area is centred in the 1024 x 768 virtual screen, which puts its corner at 512
    // - 240 = 272 and 384 - 160 = 224.
    static constexpr int32_t kSmallX = 512 - 240;
    static constexpr int32_t kSmallY = 384 - 160;

    // Turns the middle of a window into screen pixels. A window at x 100, 64 wide, is tapped at
    // 171 + 100 + 32 = 303, and at 575 in small-screen mode. The height needs no margin because
    // both screens are 768 high. The release is only handed in here, so the caller has to run
    // frames for it to take effect.
    void TapMiddleOf(const Gui::cWnd& window) {
        const Gui::sWndRect rect = window.GetAbsoluteRect();
        const bool small = Pda().IsSmallScreenMode();
        const int32_t x = kMarginX + (small ? kSmallX : 0) + rect.x + rect.w / 2;
        const int32_t y = (small ? kSmallY : 0) + rect.y + rect.h / 2;
        mShell.PointerDown(0, x, y);
        mShell.RunFrames(1);
        mShell.PointerUp(0, x, y);
    }
};

TEST_F(DesktopTapTest, AFingerTapOnTheCentreIconPlaysTheOpenSoundAndOpensItsApp) {
    cDesktopEx* desktop = OpenDesktop();
    ASSERT_NE(desktop, nullptr);
    Gui::cScrollableButtonSet& carousel = desktop->Carousel();
    // The map's icon in the middle, the carousel at rest.
    carousel.SetCentreButton(4);
    mShell.RunFrames(30);
    ASSERT_EQ(carousel.GetCentreIndex(), 4);
    cDraggableButton* centre = carousel.GetCentreButton();
    ASSERT_NE(centre, nullptr);
    ASSERT_NE(centre->Enabled(), 0u) << "a still centre icon takes touches";

    // Counted just before the tap, so sounds made while the carousel settled do not matter.
    const uint32_t sounds = SoundEffectCount();
    TapMiddleOf(*centre);
    bool openSound = false;
    // The release is handled in the frames after the tap, hence a few tries. The loop stops at the
    // first match because a later sound would replace the last one recorded.
    for (int32_t frame = 0; frame < 5 && !openSound; ++frame) {
        mShell.RunFrames(1);
        openSound = SoundEffectCount() > sounds && LastSoundEffect().soundId == 325;
    }
    EXPECT_TRUE(openSound) << "the open sound";
    EXPECT_TRUE(RunUntilApp(18)) << "the map opens";
}

}  // namespace
