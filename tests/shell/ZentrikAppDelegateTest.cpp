// The game program's delegate over the facade's own test set-up: set-up and
// its two callbacks, the start-up sign-in, sign-out, the language, the
// review request and opened URLs, each with the bridge's log lines.

#include "shell/ZentrikAppDelegate.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/SoundManager.h"
#include "engine/foundation/Trace.h"
#include "missions/main/MainScript.h"
#include "missions/main/PlatformHooks.h"
#include "platform/host/ui/ViewController.h"
#include "platform/host/ui/Window.h"
#include "services/facade/HostWindowUIViewController.h"
#include "services/facade/Lang.h"
#include "services/facade/NexoraNxAuthGateway.h"
#include "services/state/BVState.h"
#include "shell/ServicesBridge.h"
#include "tests/services/ServicesTestHost.h"
#include "tests/services/facade/ZentrikFixture.h"

namespace {

using Lines = std::vector<std::string>;

// A sign-in page waiting for its return address.
class cWaitingPage final : public NexoraNxAuthGateway {
public:
    // Keeps each address it is given, so a test can compare the whole list and notice a second or
    // an unwanted delivery.
    void gotGatewayURL(std::string_view url) override { received.emplace_back(url); }
    Lines received;
};

// Puts a delegate and the application's engine library in place around the facade's fixture. Much
// of what the tests touch is process-wide, so the destructor has to undo what a test leaves
// behind.
class ZentrikAppDelegateTest : public zentrik_test::cZentrikTest {
protected:
    ZentrikAppDelegateTest() : mEngines("zentrikvellumengines", {std::filesystem::absolute(MVK_APP_LIBRARY), MVK_APP_ASSETS}) {
        mEnginesInPlace.emplace(sZentrikHostLayers{.vellumEngines = &mEngines});
        SetSharedApplicationDelegate(&delegate);
        CScriptMain::ResetStartupSignIn();
    }
    ~ZentrikAppDelegateTest() override {
        // The shared pointer to the delegate goes first, because the delegate is a member and dies
        // with this fixture.
        SetSharedApplicationDelegate(nullptr);
        CScriptMain::ResetStartupSignIn();
        SetHasGameTicket("");
        PauseGameForPlatform(false);
        Zentrik::uiStack.clear();
        // The override points at mEngines, so it has to end while mEngines still exists.
        mEnginesInPlace.reset();
    }

    // The bridge's lines the call wrote to stderr, without the shell's
    // prefix; the library's own log goes elsewhere.
    // They are debugging output: traced here.
    static Lines BridgeLines(const std::function<void()>& call) {
        // Tracing is on just around the call. The test framework allows one stderr capture at a
        // time, so a call passed here must not itself use BridgeLines.
        SetDebugTraceOn(true);
        testing::internal::CaptureStderr();
        call();
        std::istringstream logged(testing::internal::GetCapturedStderr());
        SetDebugTraceOn(false);
        Lines lines;
        for (std::string line; std::getline(logged, line);) {
            // "mvk: " is five characters, so "mvk: [!!] implZentrikSignIn" is kept as "[!!]
            // implZentrikSignIn"; lines without the full prefix are dropped.
            if (line.starts_with("mvk: [!!] ")) lines.push_back(line.substr(5));
        }
        return lines;
    }

    void SetUpThroughTheDelegate() {
        // The set-up's own lines are captured and thrown away, so that they do not mix with what a
        // test compares later.
        BridgeLines([this] { delegate.ImplZentrikSetup(std::nullopt); });
    }

    // The game's shell: its window, key and visible, with its own root.
    void RegisterGameWindow() {
        gameWindow = host.windows.MakeWindow();
        gameWindow->SetRootViewController(std::make_shared<cViewController>());
        gameWindow->MakeKeyAndVisible();
    }

    AppDelegate delegate;
    std::shared_ptr<cWindow> gameWindow;

private:
    cVellumEngineGroup mEngines;
    std::optional<cZentrikHostOverride> mEnginesInPlace;
};

TEST_F(ZentrikAppDelegateTest, TheFirstLanguageReachesTheFacadeBeforeSetUp) {
    // Not one of the games whose library texts stay with the device.
    host.settings.localePinnedBundleIdentifiers = {};
    // Passing the language on must not start the set-up; it waits in Lang::languages, and the
    // later set-up has to leave it in front.
    const Lines lines = BridgeLines([] { IOS_ZentrikSetLocalePriority("fr"); });
    EXPECT_EQ(lines, Lines{"[!!] implZentrikSetLocalePriority: fr"});
    EXPECT_FALSE(Zentrik::setupStarted);
    ASSERT_FALSE(Lang::languages.empty());
    EXPECT_EQ(Lang::languages.front(), "fr");

    SetUpThroughTheDelegate();
    EXPECT_TRUE(Zentrik::setupStarted);
    EXPECT_EQ(Lang::languages.front(), "fr") << "set-up keeps the game's language first";
}

TEST_F(ZentrikAppDelegateTest, SetUpsOneStateCallbackResumesTheGameThenTheGameHearsItsEnvironment) {
    // Paused beforehand so that the resume has something to undo; otherwise the audio check below
    // could pass without the state callback.
    PauseGameForPlatform(true);
    const Lines lines = BridgeLines([this] { delegate.ImplZentrikSetup(std::nullopt); });
    EXPECT_EQ(lines, (Lines{"[!!] implZentrikSetup", "[!!] implZentrikSetup: stateChanged callback",
                            "[!!] IOS_OnZentrikStateChanged: resume",
                            "[!!] IOS_OnZentrikSetup: " + Zentrik::nexoraEnvironment()}));
    EXPECT_FALSE(SoundManager().IsAudioPaused());
    EXPECT_TRUE(Zentrik::setupStarted);
}

TEST_F(ZentrikAppDelegateTest, EachStateCallbackPassesPauseGameplayOn) {
    SetUpThroughTheDelegate();
    RegisterGameWindow();
    const auto screen = std::make_shared<cViewController>();
    const Lines shown = BridgeLines([&] {
        Zentrik::showUI(screen, true, kOrientationAll, eStatusBarStyle::LightContent, true, {}, 2.0);
    });
    EXPECT_EQ(shown, (Lines{"[!!] implZentrikSetup: stateChanged callback", "[!!] IOS_OnZentrikStateChanged: pause"}));
    EXPECT_TRUE(SoundManager().IsAudioPaused());

    // Both jumps run inside the capture, so that lines the removal causes during the fade are
    // collected with it.
    const Lines removed = BridgeLines([&] {
        Zentrik::removeUI(screen, true, {});
        // Past the fade, before the one-second tick.
        Jump(cViewController::kFadeSeconds + 0.01);
        Jump(0.0);
    });
    EXPECT_EQ(removed,
              (Lines{"[!!] implZentrikSetup: stateChanged callback", "[!!] IOS_OnZentrikStateChanged: resume"}));
    EXPECT_FALSE(SoundManager().IsAudioPaused());
}

TEST_F(ZentrikAppDelegateTest, TheStartUpSignInWithAStoredUserEndsInTheMainScriptsInitialComplete) {
    SetUpThroughTheDelegate();
    // The user is stored before the start-up sign-in runs. With one present no pause line appears,
    // so the game reaches its initial complete without being held up by a screen.
    BVState::SetUser(zentrik_test::SignedInUser());
    const Lines lines = BridgeLines([] { IOS_ZentrikShowInitial(); });
    EXPECT_EQ(lines, (Lines{"[!!] implZentrikShowInitial", "[!!] implZentrikShowInitial: callback",
                            "[!!] IOS_OnZentrikInitialComplete"}));
    EXPECT_TRUE(CScriptMain::IsInitialComplete());
}

TEST_F(ZentrikAppDelegateTest, TheStartUpSignInWithNobodyStoredWaitsForThePlayer) {
    SetUpThroughTheDelegate();
    const Lines lines = BridgeLines([] { IOS_ZentrikShowInitial(); });
    // The sign-in options pause the game through the same state callback as other facade screens,
    // and the completion line is absent.
    EXPECT_EQ(lines, (Lines{"[!!] implZentrikShowInitial", "[!!] implZentrikSetup: stateChanged callback",
                            "[!!] IOS_OnZentrikStateChanged: pause"}));
    EXPECT_FALSE(CScriptMain::IsInitialComplete());
    EXPECT_EQ(Zentrik::uiStack.size(), 1u) << "the sign-in options are up";
}

TEST_F(ZentrikAppDelegateTest, SignOutReportsCompletionBeforeTheFacadeHasSignedOut) {
    SetUpThroughTheDelegate();
    // The confirmation is presented on this window's root controller, so the window must be
    // registered before signing out.
    RegisterGameWindow();
    BVState::SetUser(zentrik_test::SignedInUser());
    const Lines lines = BridgeLines([] { IOS_ZentrikSignOut(); });
    // The completion line is written during the request itself. It does not mean that the user is
    // gone: BVState still holds one here.
    EXPECT_EQ(lines, (Lines{"[!!] implZentrikSignOut", "[!!] IOS_OnZentrikSignOutComplete"}));
    EXPECT_TRUE(BVState::GetUser().has_value()) << "the facade still asks the player to confirm";
    EXPECT_NE(gameWindow->RootViewController()->PresentedViewController(), nullptr);
}

TEST_F(ZentrikAppDelegateTest, ANewGameTicketReachesTheGame) {
    SetUpThroughTheDelegate();
    // The ticket callback is handed over during set-up, so the set-up has to come before this
    // direct call on the facade.
    const Lines lines = BridgeLines([] { Zentrik::gameTicketUpdated("game-7"); });
    EXPECT_EQ(lines, (Lines{"[!!] implZentrikSetup: ticketChanged callback", "[!!] IOS_OnZentrikTicketChanged"}));
    EXPECT_TRUE(HasGameTicket());
}

TEST_F(ZentrikAppDelegateTest, SignInAndReviewWriteTheirLinesAndCallTheFacade) {
    SetUpThroughTheDelegate();
    RegisterGameWindow();
    EXPECT_EQ(BridgeLines([] { IOS_ZentrikRequestReview(); }), Lines{"[!!] implZentrikRequestReview"});
    const Lines signIn = BridgeLines([] { IOS_ZentrikSignIn(); });
    ASSERT_FALSE(signIn.empty());
    // Only the first line is compared, since opening the screen may add state lines of its own
    // after it.
    EXPECT_EQ(signIn.front(), "[!!] implZentrikSignIn");
    EXPECT_EQ(Zentrik::uiStack.size(), 1u) << "the sign-in screen is up";
}

TEST_F(ZentrikAppDelegateTest, AnOpenedReturnAddressReachesTheWaitingPageOnce) {
    SetUpThroughTheDelegate();
    const auto page = std::make_shared<cWaitingPage>();
    gatewayListener = page;
    const std::string url = "zentrikgame://gateway/return?access_token=a.b.c";
    // The result is false for the delivered address too, so it does not tell whether a page took
    // it. The gateway address arrives whole, query included; the "elsewhere" one is not passed on.
    EXPECT_FALSE(delegate.OpenUrl(url, {}));
    EXPECT_FALSE(delegate.OpenUrl("zentrikgame://elsewhere/return", {}));
    EXPECT_EQ(page->received, Lines{url});
}

TEST(ZentrikHooksTest, TheShellsControllersReachTheLibraryInItsTerms) {
    cServicesTestHost host;
    cZentrikHooks hooks;
    hooks.ControllerConnected(7, true);
    ASSERT_NE(host.gameControllers.Find(7), nullptr);

    sControllerReading reading;
    reading.profile = eControllerProfile::Extended;
    reading.axes[kControllerLeftX] = 0.25f;
    reading.axes[kControllerLeftY] = 0.5f;  // down
    reading.axes[kControllerRightY] = -1.0f;
    reading.axes[kControllerRightTrigger] = 0.75f;
    reading.buttons[kControllerDpadLeft] = 1.0f;
    reading.buttons[kControllerDpadUp] = 0.5f;
    reading.buttons[kControllerB] = 1.0f;
    reading.buttons[kControllerLeftShoulder] = 0.25f;
    // The vertical axes change sign (0.5 down becomes -0.5, -1 up becomes 1), and the D-pad
    // buttons fold into two axes: left at 1.0 gives dPadX -1.0, up at 0.5 gives dPadY 0.5. A
    // button left unset reads 0, as buttonA shows.
    const sGamepadReading gamepad = GamepadReadingOf(reading);
    EXPECT_EQ(gamepad.leftStickX, 0.25f);
    EXPECT_EQ(gamepad.leftStickY, -0.5f) << "up is positive for the library";
    EXPECT_EQ(gamepad.rightStickY, 1.0f);
    EXPECT_EQ(gamepad.rightTrigger, 0.75f);
    EXPECT_EQ(gamepad.dPadX, -1.0f);
    EXPECT_EQ(gamepad.dPadY, 0.5f);
    EXPECT_EQ(gamepad.buttonB, 1.0f);
    EXPECT_EQ(gamepad.buttonA, 0.0f);
    EXPECT_EQ(gamepad.leftShoulder, 0.25f);
    // The reading is sent while controller 7 is connected, since the library knows it only between
    // the connect and the disconnect.
    hooks.ControllerChanged(7, reading);

    hooks.ControllerDisconnected(7);
    EXPECT_EQ(host.gameControllers.Find(7), nullptr);
}

}  // namespace
