// A menu app's widget bar with the PDA around it: the app makes and ends
// the bar, the help pop-ups hold its idle close and fold it.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/audio/SoundEffects.h"
#include "engine/core/FrameCounters.h"
#include "gui/controls/Pads.h"
#include "gui/controls/TouchState.h"
#include "gui/pda/Pda.h"
#include "gui/pda/PdaApp.h"
#include "gui/pda/PdaHelpManager.h"
#include "gui/window/DraggableButton.h"
#include "gui/window/GuiMemory.h"
#include "gui/window/WidgetBar.h"
#include "gui/worldapps/EmailStore.h"
#include "tests/engine/foundation/SystemPoolsFixture.h"

namespace {

using Gui::cPda;
using Gui::cWidgetBar;

class PdaWidgetBarTest : public cSystemPoolsTest {
protected:
    void SetUp() override {
        GetEmailStore();
        cSystemPoolsTest::SetUp();
        Pda().SetCurrentApp(nullptr);
        mGuiUsed = GuiMemory().UsedBytes();
        Pda().SetMemoryModel(cPda::kNoModel);
        // A statistics menu entered from the HUD brings the help manager.
        Pda().LoadApp(16);
        Pda().CreateAppNow();
        Pda().LoadApp(kMenuId);
        Pda().CreateAppNow();
        ASSERT_NE(Pda().GetCurrentApp(), nullptr);
        ASSERT_TRUE(Pda().HasHelpManager());
    }
    void TearDown() override {
        Pda().LoadApp(16);
        Pda().CreateAppNow();
        Pda().SetCurrentApp(nullptr);
        Pda().DeleteHelpManager();
        Pda().SetInputDelay(0);
        Pda().SetDrawPostMask(0);
        EXPECT_EQ(GuiMemory().UsedBytes(), mGuiUsed) << "the bar went with its app";
        cSystemPoolsTest::TearDown();
    }
    static cWidgetBar& MakeBar() {
        Gui::cPdaApp* app = Pda().GetCurrentApp();
        cWidgetBar* bar = app->CreateWidgetBar(4);
        EXPECT_NE(bar, nullptr);
        EXPECT_EQ(app->CreateWidgetBar(4), bar) << "an app has one bar";
        EXPECT_TRUE(app->AddChild(bar));
        for (int32_t i = 0; i < 4; ++i) bar->AddTab(nullptr, nullptr, true);
        return *bar;
    }
    static void Frame(cWidgetBar& bar, int32_t frames = 1) {
        for (int32_t i = 0; i < frames; ++i) {
            AdvanceFrameCounter();
            bar.Update();
        }
    }
    static void Open(cWidgetBar& bar) {
        bar.StartOpen();
        Frame(bar, 4);
        ASSERT_EQ(bar.State(), cWidgetBar::kOpen);
        ASSERT_EQ(bar.Animation(), 0u);
    }

    static constexpr int32_t kMenuId = 33;
    int32_t mGuiUsed = 0;
};

TEST_F(PdaWidgetBarTest, TheAppMakesItsBarWithFourTabsAndEndsItOnTheWayOut) {
    cWidgetBar& bar = MakeBar();
    EXPECT_EQ(bar.MaxTabs(), 4u) << "the bar's id is its tab count";
    EXPECT_EQ(bar.TabCount(), 4u);
    EXPECT_EQ(bar.Parent(), Pda().GetCurrentApp());
    EXPECT_EQ(bar.State(), cWidgetBar::kClosed);
    EXPECT_EQ(bar.Y(), cWidgetBar::kClosedY);
    // The app's way out takes the bar with it (TearDown checks the heap).
}

TEST_F(PdaWidgetBarTest, AnOpenBarDoesNotCloseItselfWhileAHelpPopUpIsUp) {
    cWidgetBar& bar = MakeBar();
    Gui::cPdaHelpManager* help = Pda().HelpManager();
    Open(bar);
    help->SetListOpen(true);
    ASSERT_EQ(help->Mode(), Gui::cPdaHelpManager::kModeOpen);
    const uint32_t timer = bar.IdleTimer();
    Frame(bar, 400);
    EXPECT_EQ(bar.State(), cWidgetBar::kOpen);
    EXPECT_EQ(bar.Animation(), 0u) << "the idle count waits while help is up";
    EXPECT_EQ(bar.IdleTimer(), timer);
}

TEST_F(PdaWidgetBarTest, TheHelpButtonFoldsAnOpenBarAndSendsItsTabsHome) {
    cWidgetBar& bar = MakeBar();
    Gui::cPdaHelpManager* help = Pda().HelpManager();
    ASSERT_TRUE(help->IsListClosed());
    Open(bar);
    bar.BringTabToFront(3);
    ASSERT_EQ(bar.TabAtPlace(0), 3);
    Gui::cWnd marker(1, help, 0, 0, 1, 1, true);
    Gui::GuiEvent press(Gui::kGuiEventPress, &marker);
    Gui::cPdaHelpManager::OnHelpButton(&press);
    EXPECT_EQ(bar.Animation(), 6u) << "the open bar starts closing";
    for (uint32_t place = 0; place < 4; ++place) EXPECT_EQ(bar.TabAtPlace(place), static_cast<int32_t>(place));
    EXPECT_FALSE(help->IsListClosed()) << "then the help list opens";
}

TEST_F(PdaWidgetBarTest, TheHelpButtonClosesAnOpeningBarAndLeavesAClosedOneWhereItIs) {
    cWidgetBar& bar = MakeBar();
    Gui::cPdaHelpManager* help = Pda().HelpManager();
    Gui::cWnd marker(1, help, 0, 0, 1, 1, true);
    Gui::GuiEvent press(Gui::kGuiEventPress, &marker);
    Gui::cPdaHelpManager::OnHelpButton(&press);
    EXPECT_EQ(bar.Animation(), 0u) << "a closed bar does not slide";
    EXPECT_EQ(bar.Y(), cWidgetBar::kClosedY);
    help->SetListOpen(false);
    ASSERT_TRUE(help->IsListClosed());

    bar.StartOpen();
    Frame(bar);
    ASSERT_EQ(bar.Animation(), cWidgetBar::kOpening);
    Gui::cPdaHelpManager::OnHelpButton(&press);
    EXPECT_EQ(bar.Animation(), cWidgetBar::kClosing) << "an opening bar turns back";
    Frame(bar, 5);
    EXPECT_EQ(bar.State(), cWidgetBar::kClosed);
    EXPECT_EQ(bar.Y(), cWidgetBar::kClosedY);
}

// The help list holds the automatic scroll of the screen's lists.
TEST_F(PdaWidgetBarTest, AListCountsNoIdleFramesWhileTheHelpListIsOpen) {
    cWidgetBar& bar = MakeBar();
    Gui::cListBox& list = bar.LeftList();
    for (int32_t i = 0; i < 10; ++i) list.AddItem(nullptr, nullptr, 0, 1, 7, 100, 42, 0);
    list.mAutoScrollEnabled = 1;
    const auto frames = [&](int32_t count) {
        for (int32_t i = 0; i < count; ++i) {
            AdvanceFrameCounter();
            list.Update();
        }
    };
    frames(60);
    ASSERT_EQ(list.AnimState(), Gui::cListBox::kIdle);
    Gui::cPdaHelpManager* help = Pda().HelpManager();
    help->SetListOpen(true);
    const int32_t idle = list.IdleFrames();
    frames(200);
    EXPECT_EQ(list.IdleFrames(), idle);
    EXPECT_FALSE(list.IsAutoScrolling());
    help->SetListOpen(false);
    frames(101);
    EXPECT_TRUE(list.IsAutoScrolling()) << "once help is closed the count goes on";
}

}  // namespace

namespace {

// The PDA's frames with the pad's bar buttons: the bar toggles on the frame
// after they are let go, not while they are held.
TEST_F(PdaWidgetBarTest, ThePadsBarButtonsToggleTheBarOnceLetGo) {
    cWidgetBar& bar = MakeBar();
    cMainPad* pad = cMainPad::Get(0);
    ASSERT_NE(pad, nullptr);
    Pda().SetInputEnabled(true);
    // The help manager's own delays are not what this test is about.
    const auto frame = [] {
        Pda().SetInputDelay(0);
        AdvanceFrameCounter();
        Pda().Update();
    };
    // The menu as it stands once it has come in: where the transition put
    // it, its header sliding down meanwhile.
    Pda().GetCurrentApp()->SetState(Gui::cPdaApp::kRunning);
    Pda().GetCurrentApp()->SetOffset(0);
    // The bar's lists start in their intro, which holds the input as it runs.
    for (int32_t i = 0; i < 60 && (bar.LeftList().AnimState() != Gui::cListBox::kIdle ||
                                   Pda().GetCurrentApp()->HeaderAnimation() != 0);
         ++i) {
        frame();
    }
    ASSERT_EQ(bar.LeftList().AnimState(), Gui::cListBox::kIdle);
    frame();
    ASSERT_EQ(Pda().GetCurrentApp()->State(), Gui::cPdaApp::kRunning);
    ASSERT_EQ(Pda().InputDelay(), 0u);
    ASSERT_TRUE(Pda().IsInputEnabled());
    ASSERT_EQ(Pda().GetCurrentApp()->HeaderAnimation(), 0);
    ASSERT_EQ(Pda().GetTransitionKind(), 0);
    ASSERT_NE(Pda().HelpManager()->State(), 2);
    ASSERT_NE(Pda().HelpManager()->State(), 3);
    pad->State().held = 0x400;
    frame();
    frame();
    EXPECT_EQ(bar.Animation(), 0u) << "nothing while the button is held";
    pad->State().held = 0;
    frame();
    EXPECT_EQ(bar.Animation(), 5u) << "released, the bar opens";
    while (bar.Animation() != 0) {
        frame();
        if (bar.Animation() == 5) {
            EXPECT_EQ(Pda().InputDelay(), 10u) << "the opening bar holds the input";
        }
    }
    ASSERT_EQ(bar.State(), cWidgetBar::kOpen);
    pad->State().held = 0x004;
    frame();
    pad->State().held = 0;
    frame();
    EXPECT_EQ(bar.Animation(), 6u) << "and the next release closes it";
}

}  // namespace

namespace {

// The help action on the pad: with the bar open it opens the help list, with
// the bar showing a list of its own it does nothing at all.
TEST_F(PdaWidgetBarTest, ThePadsHelpActionOpensHelpOverAnOpenBarButNotOverItsLists) {
    cWidgetBar& bar = MakeBar();
    Gui::cPdaHelpManager* help = Pda().HelpManager();
    help->BuildControls();
    ASSERT_TRUE(help->IsBuilt());
    cMainPad* pad = cMainPad::Get(0);
    ASSERT_NE(pad, nullptr);
    const auto pressHelp = [&] {
        // The help action: its buttons just pressed and held.
        pad->State().justPressed = pad->State().activeHeld = pad->ControlMap().Mask(3);
        AdvanceFrameCounter();
        help->Update();
        pad->State().justPressed = pad->State().activeHeld = 0;
    };
    Open(bar);
    bar.OnTabPressed(bar.Tab(0));
    Frame(bar, 10);
    ASSERT_EQ(bar.State(), cWidgetBar::kLeftListOpen);
    ASSERT_TRUE(help->IsListClosed());
    const uint32_t sounds = SoundEffectCount();
    pressHelp();
    EXPECT_EQ(SoundEffectCount(), sounds) << "over the bar's list the press is not even heard";
    EXPECT_EQ(bar.State(), cWidgetBar::kLeftListOpen);
    EXPECT_TRUE(help->IsListClosed());

    ASSERT_TRUE(bar.CloseOpenList());
    Frame(bar, 10);
    ASSERT_EQ(bar.State(), cWidgetBar::kOpen);
    const uint32_t before = SoundEffectCount();
    pressHelp();
    EXPECT_EQ(SoundEffectCount(), before + 1);
    EXPECT_EQ(LastSoundEffect().soundId, 413);
    EXPECT_FALSE(help->IsListClosed()) << "over the open bar the help list opens";
}

}  // namespace
