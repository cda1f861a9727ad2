// Windows and view controllers: presentations and dismissals with their
// fades and completions on the main queue's clock, presenting chains, the
// key window and the game's window, drawing order and pointer routing.

#include <gtest/gtest.h>

#include "tests/platform/host/ui/UiTestDoubles.h"

namespace {

constexpr double kFade = cViewController::kFadeSeconds;

// The tests rely on the fixture's queue standing at 10 seconds and on game being the root
// controller of gameWindow.
class PresentationTest : public ::testing::Test, protected cWindowsFixture {};

TEST_F(PresentationTest, AnAnimatedPresentationFadesInAndCompletesAtItsEnd) {
    auto screen = MakeRecording("screen");
    int completed = 0;
    // Present links the two controllers inside the call and leaves the fade and the completion to
    // the queue, so the checks before the next Run see the screen in place with an opacity of 0.
    ASSERT_TRUE(game->Present(screen, true, [&] { ++completed; }));
    EXPECT_EQ(game->PresentedViewController(), screen) << "linked at once";
    EXPECT_EQ(screen->PresentingViewController(), game);
    EXPECT_EQ(screen->Window(), gameWindow);
    EXPECT_TRUE(screen->IsBeingPresented());
    EXPECT_DOUBLE_EQ(screen->Opacity(queue.Now()), 0.0);
    EXPECT_EQ(completed, 0) << "never from inside the call";

    queue.Run(10.0 + kFade / 2.0);
    // The fade is linear in the queue's time: half of kFade gives an opacity of 0.5.
    EXPECT_NEAR(screen->Opacity(queue.Now()), 0.5, 1e-9);
    EXPECT_EQ(completed, 0);
    queue.Run(10.0 + kFade);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(screen->IsBeingPresented());
    EXPECT_DOUBLE_EQ(screen->Opacity(queue.Now()), 1.0);
    // A later turn must not run the completion again.
    queue.Run(20.0);
    EXPECT_EQ(completed, 1);
}

TEST_F(PresentationTest, WithoutAnimationBothTransitionsTakeEffectOnTheNextTurn) {
    auto screen = MakeRecording();
    std::vector<std::string> events;
    ASSERT_TRUE(game->Present(screen, false, [&] { events.push_back("presented"); }));
    EXPECT_TRUE(events.empty());
    // The time is still 10, so an unanimated transition needs a turn of the queue but no passing
    // of time.
    queue.Run(10.0);
    EXPECT_EQ(events, std::vector<std::string>{"presented"});

    // Dismiss is asked of the presenter and takes down what it presents. The links between the two
    // are cut only when the dismissal ends, just before or with its completion, not in this call.
    ASSERT_TRUE(game->Dismiss(false, [&] { events.push_back("dismissed"); }));
    EXPECT_TRUE(screen->IsBeingDismissed());
    EXPECT_EQ(game->PresentedViewController(), screen) << "still linked until the turn";
    queue.Run(10.0);
    EXPECT_EQ(events, (std::vector<std::string>{"presented", "dismissed"}));
    EXPECT_EQ(game->PresentedViewController(), nullptr);
    EXPECT_EQ(screen->PresentingViewController(), nullptr);
}

TEST_F(PresentationTest, RefusedPresentationsNeverComplete) {
    auto presented = MakeRecording();
    ASSERT_TRUE(game->Present(presented, false));
    auto otherWindow = windows.MakeWindow();
    auto otherRoot = MakeRecording();
    otherWindow->SetRootViewController(otherRoot);
    // It belongs to no window, so it cannot present anything.
    auto loose = MakeRecording();  // in no window

    struct sCase {
        const char* what;
        std::shared_ptr<cViewController> from;
        std::shared_ptr<cViewController> vc;
    };
    const sCase cases[] = {
        {"nothing", game, nullptr},
        {"itself", game, game},
        {"one already presented", game, presented},
        {"another window's root", game, otherRoot},
        {"from a controller in no window", loose, MakeRecording()},
    };
    int completed = 0;
    for (const sCase& c : cases) {
        // A refusal is reported by the return value alone; the completion is dropped rather than
        // called.
        EXPECT_FALSE(c.from->Present(c.vc, true, [&] { ++completed; })) << c.what;
    }
    queue.Run(20.0);
    EXPECT_EQ(completed, 0);
    // The chain is still game and the controller presented at the start, so none of the refused
    // requests changed it.
    EXPECT_EQ(gameWindow->Chain().size(), 2u);
}

TEST_F(PresentationTest, PresentingFromABusyPresenterStacksOnTopOfItsChain) {
    auto lower = MakeRecording("lower");
    auto upper = MakeRecording("upper");
    ASSERT_TRUE(game->Present(lower, false));
    // game already presents lower, so the request moves up to the end of the chain and lower
    // becomes the presenter of upper. This works even before lower's own presentation has had its
    // turn.
    ASSERT_TRUE(game->Present(upper, false));
    const std::vector<std::shared_ptr<cViewController>> expected{game, lower, upper};
    EXPECT_EQ(gameWindow->Chain(), expected);
    EXPECT_EQ(upper->PresentingViewController(), lower);
    EXPECT_EQ(upper->Window(), gameWindow);
}

TEST_F(PresentationTest, DismissingTheLowerOfTwoKeepsTheUpperUp) {
    auto lower = MakeRecording("lower");
    auto upper = MakeRecording("upper");
    game->Present(lower, false);
    game->Present(upper, false);
    queue.Run(10.0);

    int completed = 0;
    // game dismisses the controller it presents itself, which is lower, not the one on top.
    ASSERT_TRUE(game->Dismiss(true, [&] { ++completed; }));
    EXPECT_TRUE(lower->IsBeingDismissed());
    EXPECT_FALSE(upper->IsBeingDismissed());
    queue.Run(10.0 + kFade);
    EXPECT_EQ(completed, 1);
    // Once lower has gone, upper is linked to game directly, and lower keeps no link in either
    // direction.
    const std::vector<std::shared_ptr<cViewController>> expected{game, upper};
    EXPECT_EQ(gameWindow->Chain(), expected);
    EXPECT_EQ(upper->PresentingViewController(), game);
    EXPECT_EQ(lower->PresentingViewController(), nullptr);
    EXPECT_EQ(lower->PresentedViewController(), nullptr);
}

TEST_F(PresentationTest, ASecondRequestDuringADismissalCompletesWithIt) {
    auto screen = MakeRecording();
    game->Present(screen, false);
    queue.Run(10.0);
    std::vector<std::string> completions;
    ASSERT_TRUE(game->Dismiss(true, [&] { completions.push_back("first"); }));
    queue.Run(10.0 + kFade / 2.0);
    // The screen asks its presenter, as a screen closing itself does.
    ASSERT_TRUE(screen->Dismiss(true, [&] { completions.push_back("second"); }));
    EXPECT_NEAR(screen->Opacity(queue.Now()), 0.5, 1e-9) << "the fade goes on, not restarted";
    // The end is still one kFade after the first request, and both completions run then, in the
    // order they were asked for.
    queue.Run(10.0 + kFade);
    EXPECT_EQ(completions, (std::vector<std::string>{"first", "second"}));
    queue.Run(20.0);
    EXPECT_EQ(completions.size(), 2u);
    // With nothing presented Dismiss returns false, and its completion must not run later either.
    EXPECT_FALSE(game->Dismiss(true, [&] { completions.push_back("third"); })) << "nothing left";
    queue.Run(30.0);
    EXPECT_EQ(completions.size(), 2u);
}

TEST_F(PresentationTest, ADismissalCutsAPresentationShortWhichStillCompletes) {
    auto screen = MakeRecording();
    std::vector<std::string> completions;
    game->Present(screen, true, [&] { completions.push_back("presented"); });
    queue.Run(10.0 + kFade / 2.0);
    // The presentation is half done here, at an opacity of 0.5. The dismissal takes over from that
    // value and runs for a full kFade of its own.
    game->Dismiss(true, [&] { completions.push_back("dismissed"); });
    EXPECT_NEAR(screen->Opacity(queue.Now()), 0.5, 1e-9) << "fades out from where it stood";
    queue.Run(10.0 + kFade);
    EXPECT_EQ(completions, std::vector<std::string>{"presented"});
    // Half of the dismissal has passed, so the opacity is 0.5 * 0.5 = 0.25. The presentation's
    // completion has run by now, before that of the dismissal.
    EXPECT_NEAR(screen->Opacity(queue.Now()), 0.25, 1e-9);
    queue.Run(11.0);
    EXPECT_EQ(completions, (std::vector<std::string>{"presented", "dismissed"}));
}

TEST_F(PresentationTest, ADismissedControllerIsReleasedAfterItsCompletion) {
    std::weak_ptr<cViewController> weak;
    bool aliveInCompletion = false;
    {
        // The test's only strong reference ends with this scope; from then on the presentation
        // alone keeps the screen alive.
        auto screen = MakeRecording();
        weak = screen;
        game->Present(screen, false);
    }
    queue.Run(10.0);
    // The completion sees the controller through a weak reference, so it does not prolong its
    // life. It must run before the last strong reference is let go.
    game->Dismiss(true, [&] { aliveInCompletion = !weak.expired(); });
    queue.Run(11.0);
    EXPECT_TRUE(aliveInCompletion);
    EXPECT_TRUE(weak.expired());
}

TEST(WindowSystemTest, TheMainAppWindowIsTheKeyWindowElseTheLargest) {
    cMainQueue queue;
    cWindowSystem windows(queue);
    EXPECT_EQ(windows.MainAppWindow(), nullptr) << "no window registered";

    auto small = windows.MakeWindow({0, 0, 100, 100});
    auto wide = windows.MakeWindow({0, 0, 400, 100});
    auto tall = windows.MakeWindow({0, 0, 100, 400});
    // The areas are 10,000 for small and 40,000 for both wide and tall, so the order of making
    // them decides. None has been shown yet: hidden windows count as well.
    EXPECT_EQ(windows.MainAppWindow(), wide) << "the earlier of two equal areas";
    tall->MakeKeyAndVisible();
    EXPECT_TRUE(tall->IsKeyWindow());
    // There is one key window at a time, so this takes the role away from tall.
    small->MakeKeyAndVisible();
    EXPECT_EQ(windows.MainAppWindow(), small) << "the key window, whatever its size";
    EXPECT_FALSE(tall->IsKeyWindow());

    // The window system does not own its windows. Releasing the last reference removes small from
    // the list, and the choice falls back to the largest.
    small.reset();
    EXPECT_EQ(windows.KeyWindow(), nullptr) << "a released window leaves the list";
    EXPECT_EQ(windows.Windows(), (std::vector<std::shared_ptr<cWindow>>{wide, tall}));
    EXPECT_EQ(windows.MainAppWindow(), wide);
}

TEST(WindowSystemTest, NewWindowsTakeTheMainScreenHidden) {
    cMainQueue queue;
    cWindowSystem windows(queue);
    // The screen has to be set before MakeWindow, which takes its frame from it. The frame is in
    // points, so the scale of 2 does not enlarge it.
    windows.SetMainScreen({800, 600, 2});
    auto window = windows.MakeWindow();
    EXPECT_EQ(window->Frame(), (sRect{0, 0, 800, 600}));
    EXPECT_TRUE(window->IsHidden());
    EXPECT_EQ(window->Level(), kWindowLevelNormal);
    EXPECT_EQ(window->BackgroundColor(), kTransparent);
}

TEST(WindowSystemTest, ARootIsRefusedWhenItIsPresentedOrAnotherWindowsRoot) {
    cMainQueue queue;
    cWindowSystem windows(queue);
    auto first = windows.MakeWindow();
    auto second = windows.MakeWindow();
    auto root = MakeRecording();
    auto presented = MakeRecording();
    ASSERT_TRUE(first->SetRootViewController(root));
    // A controller can be the root of one window only; the refusal leaves root where it was.
    EXPECT_FALSE(second->SetRootViewController(root));
    root->Present(presented, false);
    // presented already belongs to the first window through its presenter.
    EXPECT_FALSE(second->SetRootViewController(presented));
    EXPECT_EQ(root->Window(), first);
    first.reset();
    EXPECT_EQ(root->Window(), nullptr) << "a released window lets go of its root";
    // With the first window gone, root is free to be taken by another.
    EXPECT_TRUE(second->SetRootViewController(root));
}

TEST_F(PresentationTest, DrawingGoesByLevelAndAFullScreenControllerHidesWhatLiesBelow) {
    windows.SetMainScreen({100, 100, 1});
    auto custom = MakeRecording("custom");
    // The style decides what shows below. A custom presentation keeps its presenter drawn, while
    // the controllers here that keep their default style hide theirs once fully shown.
    custom->SetModalPresentationStyle(eModalPresentationStyle::Custom);
    game->Present(custom, false);
    queue.Run(10.0);
    windows.Draw(100, 100);
    EXPECT_EQ(game->drawn.size(), 1u) << "a custom presentation leaves its presenter visible";
    // drawn gets one entry for each draw, holding the opacity used, so its size counts the draws.
    EXPECT_EQ(custom->drawn, std::vector<double>{1.0});

    auto full = MakeRecording("full");
    custom->Present(full, true);
    // During the fade the controllers below still show through and have to be drawn, which brings
    // game and custom to two draws each.
    queue.Run(10.0 + kFade / 2.0);
    windows.Draw(100, 100);
    EXPECT_EQ(game->drawn.size(), 2u) << "still drawn while the full screen fades in";
    ASSERT_EQ(full->drawn.size(), 1u);
    EXPECT_NEAR(full->drawn[0], 0.5, 1e-9);
    queue.Run(10.0 + kFade);
    windows.Draw(100, 100);
    // In this third draw only full is drawn. The counts of game and custom stay at 2, and that of
    // full rises to 2.
    EXPECT_EQ(game->drawn.size(), 2u);
    EXPECT_EQ(custom->drawn.size(), 2u);
    EXPECT_EQ(full->drawn.size(), 2u);

    auto overlay = windows.MakeWindow();
    auto overlayRoot = MakeRecording("overlay");
    overlay->SetRootViewController(overlayRoot);
    // The level orders the windows but does not show them; a new window stays hidden until
    // SetHidden(false).
    overlay->SetLevel(kWindowLevelAlert);
    windows.Draw(100, 100);
    EXPECT_TRUE(overlayRoot->drawn.empty()) << "hidden";
    overlay->SetHidden(false);
    windows.Draw(100, 100);
    EXPECT_EQ(overlayRoot->drawn.size(), 1u);
}

// The game's frame may go unrasterised only while what is drawn over it
// hides every pixel of the main screen.
TEST_F(PresentationTest, TheScreenIsCoveredOnlyWhileAFullScreenControllerIsFullyShownOverAllOfIt) {
    windows.SetMainScreen({100, 100, 1});
    EXPECT_FALSE(windows.CoversScreen()) << "the game's own view";

    auto custom = MakeRecording("custom");
    custom->SetModalPresentationStyle(eModalPresentationStyle::Custom);
    game->Present(custom, false);
    queue.Run(10.0);
    EXPECT_FALSE(windows.CoversScreen()) << "a custom presentation lets its presenter show";

    auto full = MakeRecording("full");
    // It is presented animated, so the screen counts as covered only at the end of the fade, not
    // from the moment of the request.
    custom->Present(full, true);
    queue.Run(10.0 + kFade / 2.0);
    EXPECT_FALSE(windows.CoversScreen()) << "fading in";
    queue.Run(10.0 + kFade);
    EXPECT_TRUE(windows.CoversScreen());

    // The fade out starts at 10 + kFade. The check at 1.5 kFade is therefore halfway through it,
    // and the one at 3 kFade lies after its end at 2 kFade.
    ASSERT_TRUE(custom->Dismiss(true));
    queue.Run(10.0 + kFade * 1.5);
    EXPECT_FALSE(windows.CoversScreen()) << "fading out";
    queue.Run(10.0 + kFade * 3.0);
    EXPECT_FALSE(windows.CoversScreen()) << "gone";
}

TEST_F(PresentationTest, AWindowCoversTheScreenOnlyWhenShownOverAllOfIt) {
    windows.SetMainScreen({100, 100, 1});
    struct sCase {
        const char* name;
        sRect frame;
        bool shown;
        bool covers;
    };
    // The screen spans 0 to 100 both ways. The frame from -10 to 110 covers it, 99 leaves the last
    // column or row open, and the frame from 1 to 101 leaves the first ones open.
    const sCase cases[] = {
        {"the whole screen", {0, 0, 100, 100}, true, true},
        {"beyond it on every side", {-10, -10, 120, 120}, true, true},
        {"hidden", {0, 0, 100, 100}, false, false},
        {"short of the right edge", {0, 0, 99, 100}, true, false},
        {"short of the bottom", {0, 0, 100, 99}, true, false},
        {"moved off the top left", {1, 1, 100, 100}, true, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The window lives for one round only. Once released it leaves the window system, so a
        // covering window from one case cannot affect the next.
        auto window = windows.MakeWindow(c.frame);
        auto root = MakeRecording("root");
        window->SetRootViewController(root);
        window->SetHidden(!c.shown);
        auto screen = MakeRecording("screen");
        // The window covers through a presented full-screen controller rather than through its
        // root. One turn of the queue shows it fully, as it is not animated.
        ASSERT_TRUE(root->Present(screen, false));
        queue.Run(10.0);
        EXPECT_EQ(windows.CoversScreen(), c.covers);
    }
}

TEST_F(PresentationTest, PointersGoToTheTopWindowAndModalScreensHoldThem) {
    windows.SetMainScreen({100, 100, 1});
    EXPECT_FALSE(windows.Pointer(PointerAt(VELLUM_POINTER_DOWN, 10, 10))) << "the game's root takes nothing";
    // The event was offered to game and recorded, although game did not take it.
    EXPECT_EQ(game->pointers.size(), 1u);

    // The false sets takesPointers, so this controller declines what it is offered. Being
    // presented is what makes the window system hold the event all the same.
    auto screen = MakeRecording("screen", false);
    game->Present(screen, false);
    EXPECT_TRUE(windows.Pointer(PointerAt(VELLUM_POINTER_DOWN, 10, 10)))
        << "a presented screen holds the input even where it draws nothing";
    EXPECT_EQ(screen->pointers.size(), 1u);
    EXPECT_EQ(game->pointers.size(), 1u);

    auto top = windows.MakeWindow({50, 50, 50, 50});
    auto topRoot = MakeRecording("top", true);
    top->SetRootViewController(topRoot);
    // The higher level puts this window in front of the game's window for drawing and for
    // pointers.
    top->SetLevel(kWindowLevelNormal + 2.0);
    top->SetHidden(false);
    EXPECT_TRUE(windows.Pointer(PointerAt(VELLUM_POINTER_UP, 10, 10))) << "ends the screen's pointer";
    EXPECT_TRUE(windows.Pointer(PointerAt(VELLUM_POINTER_DOWN, 60, 70)));
    ASSERT_EQ(topRoot->pointers.size(), 1u);
    // The window begins at {50, 50}, so the point {60, 70} on the screen is {10, 20} inside it.
    EXPECT_EQ(topRoot->pointers[0].x, 10.0) << "in the window's own points";
    EXPECT_EQ(topRoot->pointers[0].y, 20.0);
    // It has received the press and the release at {10, 10}, but not the press that the top window
    // took.
    EXPECT_EQ(screen->pointers.size(), 2u);
    // A root that is not presented only declines, and the event goes on to the window below. A
    // presented controller would have held it.
    topRoot->takesPointers = false;
    EXPECT_TRUE(windows.Pointer(PointerAt(VELLUM_POINTER_DOWN, 60, 70))) << "passed down to the screen";
    EXPECT_EQ(screen->pointers.size(), 3u);
}

TEST_F(PresentationTest, APointersMovesAndEndGoToTheControllerThatTookItsStart) {
    windows.SetMainScreen({100, 100, 1});
    auto screen = MakeRecording("screen", false);
    game->Present(screen, false);
    EXPECT_TRUE(windows.Pointer(PointerAt(VELLUM_POINTER_DOWN, 10, 10)));

    // A window that opens under the finger meanwhile gets none of it.
    auto top = windows.MakeWindow({50, 50, 50, 50});
    auto topRoot = MakeRecording("top", true);
    top->SetRootViewController(topRoot);
    top->SetLevel(kWindowLevelNormal + 2.0);
    top->SetHidden(false);
    // The point is now inside the new window, but the press went to screen, and so do its moves
    // and its end.
    EXPECT_TRUE(windows.Pointer(PointerAt(VELLUM_POINTER_MOVE, 60, 70)));
    EXPECT_TRUE(windows.Pointer(PointerAt(VELLUM_POINTER_UP, 60, 70)));
    EXPECT_TRUE(topRoot->pointers.empty());
    ASSERT_EQ(screen->pointers.size(), 3u);
    EXPECT_EQ(screen->pointers[2].kind, VELLUM_POINTER_UP);
    // screen's window begins at the origin, so its points are those of the main screen.
    EXPECT_EQ(screen->pointers[2].x, 60.0) << "in its window's points, outside what it showed";

    // The end let go: the next start is offered from the top again.
    EXPECT_TRUE(windows.Pointer(PointerAt(VELLUM_POINTER_DOWN, 60, 70)));
    // The top window's root takes this press, and the count of screen stays at 3.
    EXPECT_EQ(topRoot->pointers.size(), 1u);
    EXPECT_EQ(screen->pointers.size(), 3u);

    // A controller gone before the end takes the end with it.
    top->SetHidden(true);
    // The window holds its root too, so both references have to go before the controller is
    // destroyed.
    topRoot.reset();
    top.reset();
    // The release still counts as taken although its controller no longer exists, and it is not
    // handed to screen, which never saw the press.
    EXPECT_TRUE(windows.Pointer(PointerAt(VELLUM_POINTER_UP, 60, 70)));
    EXPECT_EQ(screen->pointers.size(), 3u);
}

TEST_F(PresentationTest, TextsAreFoundWhereTheTopFullyShownControllerOfAWindowShowsThem) {
    windows.SetMainScreen({100, 100, 1});
    // texts says where this controller shows a text, in its own window's points.
    game->texts["Play"] = {10, 10, 20, 10};
    EXPECT_EQ(windows.FindDrawnText("Play"), (sRect{10, 10, 20, 10}));
    EXPECT_EQ(windows.FindDrawnText("Next"), std::nullopt);

    auto screen = MakeRecording("screen");
    screen->texts["Next"] = {5, 5, 10, 10};
    game->Present(screen, true);
    queue.Run(10.0 + kFade / 2.0);
    EXPECT_EQ(windows.FindDrawnText("Next"), std::nullopt) << "still fading in";
    // play is already out of reach while screen is fading in, and Next is not yet to be found, so
    // for the length of the fade neither is.
    EXPECT_EQ(windows.FindDrawnText("Play"), std::nullopt) << "below the screen, which takes the pointers";
    queue.Run(10.0 + kFade);
    EXPECT_EQ(windows.FindDrawnText("Next"), (sRect{5, 5, 10, 10}));

    // A window's texts are in the main screen's points, cut at its frame.
    auto top = windows.MakeWindow({50, 50, 50, 50});
    auto topRoot = MakeRecording("top", true);
    // This text runs past the window's right edge: it begins at 50 + 40 = 90 on the screen and
    // would end at 120. Cut at the frame's edge of 100, 10 points of its width remain.
    topRoot->texts["Wide"] = {40, 0, 30, 10};
    top->SetRootViewController(topRoot);
    top->SetLevel(kWindowLevelNormal + 2.0);
    top->SetHidden(false);
    EXPECT_EQ(windows.FindDrawnText("Wide"), (sRect{90, 50, 10, 10}));

    // A modal window above holds the pointers inside its frame.
    auto modal = windows.MakeWindow({0, 0, 40, 40});
    modal->SetRootViewController(MakeRecording("modal root"));
    // The level lies between the game's window and the top one. The frame, 0 to 40 both ways,
    // contains the whole rectangle of Next.
    modal->SetLevel(kWindowLevelNormal + 1.0);
    modal->SetHidden(false);
    EXPECT_EQ(windows.FindDrawnText("Next"), (sRect{5, 5, 10, 10})) << "a root alone hides nothing";
    // A presented controller holds the pointers in its window's frame, so a tap on Next would no
    // longer reach it, and the text counts as not found.
    modal->RootViewController()->Present(MakeRecording("modal screen"), false);
    queue.Run(20.0);
    EXPECT_EQ(windows.FindDrawnText("Next"), std::nullopt);
    // A hidden window takes no pointers, so the text can be found again with nothing dismissed.
    modal->SetHidden(true);
    EXPECT_EQ(windows.FindDrawnText("Next"), (sRect{5, 5, 10, 10}));

    // The clock has not moved since the request, so screen is still fully drawn. The start of the
    // dismissal is enough to make its texts unavailable.
    game->Dismiss(true);
    EXPECT_EQ(windows.FindDrawnText("Next"), std::nullopt) << "on its way out";
}

}  // namespace
