// The presented-UI stack over the host's window system on the main queue's
// clock, with plain view controllers as the library's screens.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "platform/host/ui/ViewController.h"
#include "platform/host/ui/Window.h"
#include "services/facade/AudioLogic.h"
#include "services/facade/HostWindowUIViewController.h"
#include "tests/services/ServicesTestHost.h"

namespace {

// Every test shares this setup: a host with its own windows, main queue and analytics, and a
// volume callback that records the pause flag. Because the flag is read inside the callback, the
// vector shows both how often the game was told and what it would have read at that moment.
class ZentrikUITest : public testing::Test {
protected:
    ZentrikUITest() {
        BVState::KeyPrefix = "dev";
        Zentrik::audioLogic().setVolumeCallback([this] { pausedAtCallbacks.push_back(Zentrik::pauseGameplay()); });
    }

    // The game's shell: its window, key and visible, with its own root.
    void RegisterGameWindow() {
        // The root goes in before the window becomes key. Tests later compare a shown screen's
        // presenter with this root, so it must already be there when showUI looks for a place to
        // present.
        gameWindow = host.windows.MakeWindow();
        gameWindow->SetRootViewController(std::make_shared<cViewController>());
        gameWindow->MakeKeyAndVisible();
    }

    // Shows with one fixed set of options. WithoutAGameWindowAScreenGetsAWindowOfItsOwn reads the
    // orientation, the status bar values and the 2.0 level offset back from the window, so
    // changing them here changes what that test must expect.
    void Show(const std::shared_ptr<cViewController>& vc, std::function<void()> completion = {}) {
        Zentrik::showUI(vc, true, kOrientationAll, eStatusBarStyle::LightContent, true, std::move(completion), 2.0);
    }

    // Runs the main queue past every fade, and the turn after it.
    void Settle() {
        // The clock moves on by a second per call, so a second Settle runs at 2.0. The repeated
        // Run at the same time gives work posted by the end of a fade its own turn, which the key
        // window's return in window mode depends on.
        mNow += 1.0;
        host.mainQueue.Run(mNow);
        host.mainQueue.Run(mNow);
    }

    // Keeps the order in which the views were reported. A screen_view event must carry a text
    // screen_name: at throws when the parameter is missing, and the result of AsText is
    // dereferenced unchecked.
    std::vector<std::string> ScreenViews() const {
        std::vector<std::string> names;
        for (const auto& event : host.analytics.Events()) {
            if (event.name == "screen_view") names.push_back(*event.parameters.at("screen_name").AsText());
        }
        return names;
    }

    cServicesTestHost host;
    std::shared_ptr<cWindow> gameWindow;
    // pauseGameplay as the game read it at each state-changed callback.
    std::vector<bool> pausedAtCallbacks;

private:
    double mNow = 0.0;
};

TEST_F(ZentrikUITest, OneScreenShownTwiceLeavesWithOneRemovalAndOneCallback) {
    RegisterGameWindow();
    const auto vc = std::make_shared<cViewController>();
    Show(vc);
    // Showing the same controller again adds a second entry, although it is presented once. The
    // stack therefore counts shows, and one removeUI has to clear both entries.
    Show(vc);
    Settle();
    ASSERT_EQ(Zentrik::uiStack.size(), 2u);
    EXPECT_EQ(vc->PresentingViewController(), gameWindow->RootViewController());
    EXPECT_EQ(pausedAtCallbacks, (std::vector<bool>{true, true})) << "every showUI silences and tells the game";
    EXPECT_EQ(Zentrik::gameSoundFxVolume(), 0.0f);

    int completions = 0;
    Zentrik::removeUI(vc, true, [&] { ++completions; });
    // Checked before Settle. The entries go as soon as removeUI is called, while the third
    // callback waits for the fade to end, so the count is still 2 here and the added value after
    // Settle is false.
    EXPECT_TRUE(Zentrik::uiStack.empty());
    EXPECT_FALSE(Zentrik::pauseGameplay()) << "the stack empties before the fade ends";
    EXPECT_EQ(pausedAtCallbacks.size(), 2u);
    Settle();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(pausedAtCallbacks, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(Zentrik::audioLogic().masterVolume(), 1.0f);
    EXPECT_EQ(vc->PresentingViewController(), nullptr);
}

TEST_F(ZentrikUITest, PauseGameplayHoldsFromInsideShowUIUntilTheStartOfRemoveUI) {
    RegisterGameWindow();
    const auto vc = std::make_shared<cViewController>();
    // Starts false, so the later check fails both when the completion does not run and when it
    // runs with the game unpaused.
    bool pausedAtPresented = false;
    Show(vc, [&] { pausedAtPresented = Zentrik::pauseGameplay(); });
    // No queue turn has run yet: the flag is already up while the presentation is still under way.
    // The checks after removeUI mirror this, with the flag down while the dismissal is still
    // running.
    EXPECT_TRUE(Zentrik::pauseGameplay());
    EXPECT_TRUE(vc->IsBeingPresented());
    Settle();
    EXPECT_TRUE(pausedAtPresented);
    Zentrik::removeUI(vc, true, {});
    EXPECT_FALSE(Zentrik::pauseGameplay());
    EXPECT_TRUE(vc->IsBeingDismissed());
}

TEST_F(ZentrikUITest, RemovingTheLowerOfTwoScreensKeepsTheGamePausedAndSilent) {
    RegisterGameWindow();
    const auto lower = std::make_shared<cViewController>();
    const auto upper = std::make_shared<cViewController>();
    Show(lower);
    Show(upper);
    Settle();
    // Removes from the middle of the order, not the top. One entry is left, so pause and silence
    // must hold, and dismissing the lower controller must not take the upper one with it.
    Zentrik::removeUI(lower, true, {});
    Settle();
    ASSERT_EQ(Zentrik::uiStack.size(), 1u);
    EXPECT_EQ(Zentrik::uiStack.back().viewController, upper);
    EXPECT_TRUE(Zentrik::pauseGameplay());
    EXPECT_EQ(Zentrik::audioLogic().masterVolume(), 0.0f);
    EXPECT_EQ(pausedAtCallbacks.size(), 2u) << "no callback while a screen stays up";
    EXPECT_EQ(lower->PresentingViewController(), nullptr);
    EXPECT_NE(upper->PresentingViewController(), nullptr) << "the screen above stays up";
}

TEST_F(ZentrikUITest, AScreenNeverShownIsIgnoredAndItsCompletionNeverRuns) {
    RegisterGameWindow();
    bool completed = false;
    // This controller is neither in the stack nor presented, and the whole call is dropped,
    // completion included. AfterRemovalStepsRunExactlyOnce covers the cases where one of the two
    // still holds and the completion does run.
    Zentrik::removeUI(std::make_shared<cViewController>(), true, [&] { completed = true; });
    Settle();
    EXPECT_FALSE(completed);
    EXPECT_TRUE(pausedAtCallbacks.empty());
    EXPECT_TRUE(ScreenViews().empty());
}

// A screen its presenter took away before removeUI, and a second removeUI
// while the first dismissal is under way, each still end the entry once.
TEST_F(ZentrikUITest, AfterRemovalStepsRunExactlyOnce) {
    RegisterGameWindow();
    {
        const auto vc = std::make_shared<cViewController>();
        Show(vc);
        Settle();
        // Dismisses behind the stack's back: the controller loses its presenter but its entry
        // remains. That entry is why the removeUI below still runs its completion and resumes the
        // game instead of being ignored.
        gameWindow->RootViewController()->Dismiss(false);
        Settle();
        ASSERT_EQ(vc->PresentingViewController(), nullptr);
        int completions = 0;
        Zentrik::removeUI(vc, true, [&] { ++completions; });
        EXPECT_EQ(completions, 1) << "nothing left to dismiss: the steps run at once";
        Settle();
        // Looks again after the queue has run, to catch a second completion that might have been
        // posted for later.
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(pausedAtCallbacks, (std::vector<bool>{true, false}));
        EXPECT_EQ(Zentrik::audioLogic().masterVolume(), 1.0f);
    }
    // Starts the count afresh for the second case, whose expected values are again one show and
    // one resume.
    pausedAtCallbacks.clear();
    {
        const auto vc = std::make_shared<cViewController>();
        Show(vc);
        Settle();
        int first = 0;
        int second = 0;
        Zentrik::removeUI(vc, true, [&] { ++first; });
        // No longer in the stack, but still presented while it fades.
        Zentrik::removeUI(vc, true, [&] { ++second; });
        Settle();
        EXPECT_EQ(first, 1);
        EXPECT_EQ(second, 1);
        EXPECT_EQ(pausedAtCallbacks, (std::vector<bool>{true, false})) << "the game resumes once";
    }
}

TEST_F(ZentrikUITest, WithoutAGameWindowAScreenGetsAWindowOfItsOwn) {
    host.mainScreen = {.width = 812.0, .height = 375.0, .scale = 3.0};
    const auto vc = std::make_shared<cViewController>();
    Show(vc);
    ASSERT_EQ(Zentrik::uiStack.size(), 1u);
    // This copy keeps the window alive after its stack entry is gone, so its root can still be
    // compared with the screen's presenter.
    const std::shared_ptr<cWindow> window = Zentrik::uiStack.back().window;
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsKeyWindow());
    EXPECT_EQ(window->Level(), kWindowLevelNormal + 2.0);
    EXPECT_EQ(window->Frame().width, 812.0) << "the main screen's bounds";
    EXPECT_EQ(window->Frame().height, 375.0);
    // The pointer form of dynamic_cast gives null for any other root class, and the ASSERT below
    // stops the test before the pointer is used.
    const auto* root = dynamic_cast<const HostWindowUIViewController*>(window->RootViewController().get());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->SupportedInterfaceOrientations(), kOrientationAll);
    EXPECT_EQ(root->PreferredStatusBarStyle(), eStatusBarStyle::LightContent);
    EXPECT_TRUE(root->PrefersStatusBarHidden());
    EXPECT_FALSE(root->ShouldAutorotate());
    EXPECT_EQ(vc->PresentingViewController(), window->RootViewController());
    Settle();
    // Swaps the sides, 812 by 375 to 375 by 812, as a rotation would. The window was made with the
    // old bounds, so it has to be resized while it is on screen.
    ZentrikHost::SetMainScreen(375.0, 812.0, 3.0);
    EXPECT_EQ(window->Frame().width, 375.0) << "the screen's window follows the main screen";
    EXPECT_EQ(window->Frame().height, 812.0);
    EXPECT_EQ(host.windows.MainScreen(), (sMainScreen{375.0, 812.0, 3.0}));

    // useUIWindows is false: the screen leaves through its presenter.
    int completions = 0;
    Zentrik::removeUI(vc, true, [&] { ++completions; });
    EXPECT_TRUE(Zentrik::uiStack.empty());
    Settle();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(vc->PresentingViewController(), nullptr);
    EXPECT_EQ(pausedAtCallbacks, (std::vector<bool>{true, false}));
}

TEST_F(ZentrikUITest, WindowModeRestoresTheKeyWindowAQueueTurnAfterTheDismissal) {
    // Set before the first show, so that each screen gets a window of its own even though the
    // game's window exists.
    Zentrik::useUIWindows = true;
    RegisterGameWindow();
    const auto lower = std::make_shared<cViewController>();
    const auto upper = std::make_shared<cViewController>();
    Show(lower);
    Show(upper);
    Settle();
    std::shared_ptr<cWindow> lowerWindow = Zentrik::uiStack.front().window;
    const std::shared_ptr<cWindow> upperWindow = Zentrik::uiStack.back().window;
    ASSERT_NE(lowerWindow, upperWindow);
    EXPECT_TRUE(upperWindow->IsKeyWindow());

    Zentrik::removeUI(upper, true, {});
    // Both Runs in Settle matter here: the first ends the dismissal, and the key window is handed
    // back a queue turn later.
    Settle();
    // The window is still held by this test, so its teardown can be seen: its root is released and
    // it is hidden, not merely covered by another window.
    EXPECT_EQ(upperWindow->RootViewController(), nullptr);
    EXPECT_TRUE(upperWindow->IsHidden());
    EXPECT_TRUE(lowerWindow->IsKeyWindow()) << "the new top's window";
    EXPECT_EQ(pausedAtCallbacks.size(), 2u);

    int completions = 0;
    lowerWindow.reset();  // only the stack holds a screen's window
    Zentrik::removeUI(lower, true, [&] { ++completions; });
    Settle();
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(gameWindow->IsKeyWindow()) << "the game's window once no screen is left";
    EXPECT_EQ(pausedAtCallbacks, (std::vector<bool>{true, true, false}));
}

TEST_F(ZentrikUITest, AnotherThreadWaitsWhileTheMainThreadShowsAndRemoves) {
    RegisterGameWindow();
    const auto vc = std::make_shared<cViewController>();
    // Written by the caller thread and read by the main thread's loop, hence atomic. It reaches 2
    // once both calls have returned.
    std::atomic<int> done{0};
    // The main thread must keep running its queue while this thread works. Joining first would
    // hang, since showUI and removeUI wait for the main thread to do their work.
    std::thread caller([&] {
        Show(vc);
        ++done;
        Zentrik::removeUI(vc, false, {});
        ++done;
    });
    while (done.load() < 2) host.mainQueue.Run(0.0);
    caller.join();
    EXPECT_TRUE(Zentrik::uiStack.empty());
    // Looks at the first callback alone, the one from the show. The loop holds the clock at 0.0,
    // so the test expects nothing of how far the fades have come.
    EXPECT_EQ(pausedAtCallbacks.front(), true);
}

TEST_F(ZentrikUITest, TheLastRemovalReportsTheGameOnce) {
    RegisterGameWindow();
    // The stack empties at the end of each round, so the game becomes the visible screen twice. A
    // single "Game" view is expected because the second return repeats the view last reported.
    for (int round = 0; round < 2; ++round) {
        const auto vc = std::make_shared<cViewController>();
        Show(vc);
        Settle();
        Zentrik::removeUI(vc, true, {});
        Settle();
    }
    EXPECT_EQ(ScreenViews(), (std::vector<std::string>{"Game"}));
}

// A screen that takes every pointer event and keeps where it landed.
class cRecordingPointerScreen final : public cViewController {
public:
    // Returning true claims the event, and PointerEvent then returns true to the host in the test
    // below.
    bool Pointer(const VellumPointerEvent& event) override {
        events.push_back(event);
        return true;
    }
    std::vector<VellumPointerEvent> events;
};

TEST_F(ZentrikUITest, WindowPointerEventsReachAShownScreenInPointsAndOtherwiseStayTheGames) {
    ZentrikHost::SetMainScreen(400.0, 300.0, 2.0);
    RegisterGameWindow();
    // The same tap is sent before and after the show, so the differing results come from the
    // screen alone. At scale 2 its 200 by 100 pixels arrive as 100 by 50 points, while pointer
    // number 7 passes through unchanged.
    const sWindowPointer tap{sWindowPointer::eKind::Down, 7, 200.0, 100.0};
    EXPECT_FALSE(ZentrikHost::PointerEvent(tap)) << "no screen up: the game's";

    const auto screen = std::make_shared<cRecordingPointerScreen>();
    Show(screen);
    Settle();
    EXPECT_TRUE(ZentrikHost::PointerEvent(tap));
    ASSERT_EQ(screen->events.size(), 1u);
    EXPECT_EQ(screen->events[0].kind, static_cast<uint32_t>(VELLUM_POINTER_DOWN));
    EXPECT_EQ(screen->events[0].pointer, 7);
    EXPECT_EQ(screen->events[0].x, 100.0) << "window pixels at scale 2 are points";
    EXPECT_EQ(screen->events[0].y, 50.0);
}

}  // namespace
