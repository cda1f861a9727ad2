// A sign-in end to end: the game asks at start with nobody stored, the
// options screen of the real UI library App is drawn over the game's frame
// on a headless surface, a tap on "Sign in" hands the page to the browser
// double, and return URLs crafted here lead through the refresh against the
// tests' account service and the terms page to the stored user. Where the
// App places its controls comes from the same App run in the test's own
// process at the same size and state. No secret may show anywhere but the
// sealed keychain. A headless run's player who skips taps the drawn
// controls by their texts, through the same pointer path.

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/host/HeadlessGlSurface.h"
#include "platform/host/system/Keychain.h"
#include "platform/host/ui/Window.h"
#include "services/account/NexoraWebPages.h"
#include "services/facade/AudioLogic.h"
#include "services/facade/VellumScreenHost.h"
#include "services/facade/ZentrikTooling.h"
#include "tests/platform/host/system/TemporaryFolder.h"
#include "tests/platform/host/vellum/PixelColour.h"
#include "tests/services/account/AccountServiceFixture.h"
#include "tests/services/account/GatewayUrls.h"
#include "tests/ui/AppHarness.h"

namespace {

using namespace account_test;

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 360;
// The game's blue lies far from the button's fill, so a pixel of the bare game frame cannot pass
// for the drawn button.
constexpr sRgba kGameColour{0, 0, 160, 255};
constexpr sRgba kPrimaryFill{0xFC, 0xAF, 0x17, 0xFF};
// Planted in the return URL and looked for afterwards wherever a secret could have leaked.
const std::string kPageToken = "auth-from-the-page-5ecret";

// Reads in binary so that sealed data is searched byte for byte. A file that cannot be opened
// gives an empty text.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class SignInEndToEndTest : public cAccountServiceTest {
protected:
    SignInEndToEndTest()
        : mEngines("zentrikvellumengines", {std::filesystem::absolute(MVK_APP_LIBRARY), MVK_APP_ASSETS}),
          mWindows(host.mainQueue, MVK_APP_ASSETS),
          mKeychain(mFolder.Path() / "keychain", host.keychain.ApplicationGroup()),
          mDefaults(mFolder.Path() / "defaults.plist") {
        std::string error;
        // A constructor cannot use the ASSERT macros, which return, so a missing surface is
        // reported with EXPECT and the calls on it here are guarded.
        mSurface = cHeadlessGlSurface::Create(kWidth, kHeight, error);
        EXPECT_NE(mSurface, nullptr) << error;
        if (mSurface) mSurface->MakeCurrent();
        // Puts the test's own stores, windows and engines in place of the host's. It holds
        // pointers to members of this fixture, so it must be gone before they are.
        mOverride.emplace(sZentrikHostLayers{.userDefaults = &mDefaults,
                                             .keychain = &mKeychain,
                                             .windows = &mWindows,
                                             .vellumEngines = &mEngines});
        testing::internal::CaptureStdout();
        EXPECT_FALSE(BVState::SetUpSharedKeychain());
        testing::internal::GetCapturedStdout();
        Zentrik::developmentMode = false;
        host.wallClock.Set(1'700'000'000.0);
        host.settings.production.signIn = "signin.example.test";
        // The terms page is handed to the opener as a local file, so the double has to accept that
        // scheme beside the usual ones.
        host.urlOpener.schemes.insert("file");
        UseTitleServices(true);
        // The policies of the account are older than the current ones.
        server.Answer(kTicketPath, TicketAnswer("ticket-1", "Z-1", "new@example.invalid"));
        server.Answer(kTokenPath, TokenAnswer("auth-1"));
        server.Answer(kGameTicketPath, TicketAnswer("game-1"));
        // Version 1 accepted against version 2 in force makes the verdict false, and that is what
        // brings up the terms page after the refresh.
        server.Answer(kAcceptedVersionPath, AcceptedVersionAnswer(1));
        server.Answer(kVersionFilePath, VersionFile(2, 2, 2));

        ZentrikHost::SetMainScreen(kWidth, kHeight, 1.0);
        mGameWindow = mWindows.MakeWindow();
        mGameWindow->SetRootViewController(std::make_shared<cViewController>());
        mGameWindow->MakeKeyAndVisible();
        Zentrik::gameTicketUpdated = [this](const std::string& ticket) { tickets.push_back(ticket); };
        Zentrik::audioLogic().setVolumeCallback([this] {
            // Counts only calls that find the game no longer paused, so one sign-in should give
            // exactly one resume.
            if (!Zentrik::pauseGameplay()) ++resumes;
        });
    }
    ~SignInEndToEndTest() override {
        // The surface is made current first, so that whatever is drawn with GL is released in its
        // own context. Window, screens and listener go next, then the override, and the window
        // system gives up its drawing last.
        if (mSurface) mSurface->MakeCurrent();
        mGameWindow.reset();
        // The stack of screens is static and outlives the fixture; left filled, it would reach
        // into the next test.
        Zentrik::uiStack.clear();
        gatewayListener.reset();
        mOverride.reset();
        mWindows.ReleaseDrawing();
    }

    // Gives null both for an empty stack and for a top entry that is some other kind of
    // controller.
    std::shared_ptr<VellumScreenHost> TopHost() const {
        return Zentrik::uiStack.empty()
                   ? nullptr
                   : std::dynamic_pointer_cast<VellumScreenHost>(Zentrik::uiStack.back().viewController);
    }

    // Game frames on the wall clock until done holds, at most ten seconds:
    // the main queue runs, the game draws its frame and the library's
    // windows are drawn over it.
    bool FramesUntil(const std::function<bool()>& done, double atLeast = 0.0) {
        testing::internal::CaptureStdout();
        const double start = Elapsed();
        const bool finished = RunUntil([&] {
            mSurface->MakeCurrent();
            ZentrikHost::RunMainQueue(Elapsed());
            glClearColor(kGameColour.r / 255.0f, kGameColour.g / 255.0f, kGameColour.b / 255.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            ZentrikHost::DrawWindows(kWidth, kHeight);
            // Read after the game and the windows have drawn, so Pixel sees the finished frame,
            // and always the latest one.
            mPixels = mSurface->ReadPixels();
            // done is not asked before atLeast seconds have passed. A condition that is always
            // true together with 1.0 thus simply runs frames for a second.
            return Elapsed() - start >= atLeast && done();
        });
        testing::internal::GetCapturedStdout();
        return finished;
    }
    sRgba Pixel(sPoint at) const {
        // Four bytes a pixel, row by row: the point (5, 10) is at (10 * 640 + 5) * 4 = 25620.
        const size_t index = (static_cast<size_t>(at.y) * kWidth + static_cast<size_t>(at.x)) * 4;
        // Before the first frame there are no pixels, and the -1 given then matches no real
        // colour.
        if (index + 4 > mPixels.size()) return {-1, -1, -1, -1};
        return {mPixels[index], mPixels[index + 1], mPixels[index + 2], mPixels[index + 3]};
    }
    // The release is sent even if the press was not taken, so no pointer stays down; the result is
    // true only if both were.
    bool Tap(sPoint at) {
        const bool down = ZentrikHost::PointerEvent({sWindowPointer::eKind::Down, 1, at.x, at.y});
        const bool up = ZentrikHost::PointerEvent({sWindowPointer::eKind::Up, 1, at.x, at.y});
        return down && up;
    }

    // Runs the skip of a headless run's player, a step a frame, until it is
    // done; the route of the screen each tap was on.
    std::vector<std::string> SkipSignIn(ZentrikTooling::SkipSignIn& skip) {
        std::vector<std::string> tapped;
        EXPECT_TRUE(FramesUntil([&] {
            const std::shared_ptr<VellumScreenHost> shown = TopHost();
            // The route is read before the step, because the tap may already bring up the next
            // screen.
            const std::string route = shown ? shown->Screen()->route : "";
            const ZentrikTooling::SkipSignIn::eProgress progress = skip.Step();
            // One entry per tap and not per screen, so two taps on the same screen give its route
            // twice.
            if (progress == ZentrikTooling::SkipSignIn::eProgress::Tapped) tapped.push_back(route);
            return progress == ZentrikTooling::SkipSignIn::eProgress::Done;
        }));
        return tapped;
    }
    size_t EventCount(std::string_view name) const {
        size_t count = 0;
        for (const auto& event : host.analytics.Events()) count += event.name == name ? 1 : 0;
        return count;
    }

    // Every file the test's stores wrote, whole.
    std::string StoredBytes() const {
        // Keychain and defaults both write below this folder, so one search over the joined bytes
        // covers both stores.
        std::string all;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(mFolder.Path())) {
            if (entry.is_regular_file()) all += ReadAll(entry.path());
        }
        return all;
    }

    int completions = 0;
    int resumes = 0;
    std::vector<std::string> tickets;

private:
    // Members are built in this order and destroyed in reverse. The folder comes first because the
    // keychain and the defaults take their paths from it, and the override comes after everything
    // it points to.
    cTemporaryFolder mFolder;
    std::unique_ptr<cHeadlessGlSurface> mSurface;
    cVellumEngineGroup mEngines;
    cWindowSystem mWindows;
    cFileKeychain mKeychain;
    cFileUserDefaults mDefaults;
    std::optional<cZentrikHostOverride> mOverride;
    std::shared_ptr<cWindow> mGameWindow;
    std::vector<uint8_t> mPixels;
};

TEST_F(SignInEndToEndTest, AGameStartSignInThroughThePagesTheRefreshAndTheTermsStoresTheUserOnce) {
    Zentrik::login("{zentrik:nexora.gameload}", [this] { ++completions; });
    const std::shared_ptr<VellumScreenHost> shown = TopHost();
    ASSERT_NE(shown, nullptr);

    cAppHarness layout("/options", kWidth, kHeight);
    // The layout follows from the screen's state, so the harness needs the state of the real
    // screen before it is asked where the button is.
    layout.SetState("OptionsScreen", shown->Screen()->state);
    const sRect rect = layout.Rect("button1");
    const sPoint button = rect.Center();
    // Drawn once the fade is over and the UI side has the state: the
    // primary button's fill inside the button the layout labels "Sign in",
    // beside its label.
    const sPoint fill{rect.x + 8.0, button.y};
    // Waiting for the colour proves that the button is on the screen before it is tapped; 2 allows
    // for rounding in the blending.
    ASSERT_TRUE(FramesUntil([&] { return RgbaNear(Pixel(fill), kPrimaryFill, 2); }));

    EXPECT_TRUE(Tap(button));
    ASSERT_TRUE(FramesUntil([&] { return !host.urlOpener.opened.empty(); }));
    const std::string signInPage = NexoraLoginPageAddress("signin");
    EXPECT_EQ(host.urlOpener.opened, std::vector<std::string>{signInPage});

    const std::string pageReturn = SignInReturn(kPageToken);
    // Stands in for the system handing the return URL to the game after the browser is done.
    Zentrik::applicationOpenUrl(pageReturn, {});
    ASSERT_TRUE(FramesUntil([&] {
        return shown->PresentedViewController() &&
               std::dynamic_pointer_cast<NexoraTermsViewController>(shown->PresentedViewController());
    }));
    // The refresh is over by now, but its user is not stored until the terms have been accepted.
    EXPECT_EQ(BVState::GetUser(), std::nullopt);
    ASSERT_EQ(host.urlOpener.opened.size(), 2u);
    // The address of the terms page carries the auth token in its query, so the opener gets a
    // local file instead of that address.
    EXPECT_TRUE(host.urlOpener.opened[1].starts_with("file://")) << "the terms page only through the private page";

    // An empty object is enough here, since the terms page asks only for a token of three pieces.
    const std::string termsAccess = AccessToken(Base64Url("{}"));
    Zentrik::applicationOpenUrl(Gateway("access_token=" + termsAccess), {});
    ASSERT_TRUE(FramesUntil([&] { return completions > 0; }));
    // One more second of frames gives a second completion, resume or login event the time to show
    // up in the counts below.
    ASSERT_TRUE(FramesUntil([] { return true; }, 1.0));

    const std::optional<ZentrikUser> user = BVState::GetUser();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->nxAuthToken(), "auth-1");
    EXPECT_EQ(user->zentrikId(), "Z-1");
    EXPECT_EQ(tickets, std::vector<std::string>{"game-1"});
    size_t logins = 0;
    for (const auto& event : host.analytics.Events()) logins += event.name == "login" ? 1 : 0;
    EXPECT_EQ(logins, 1u);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(resumes, 1);
    EXPECT_TRUE(Zentrik::uiStack.empty());

    const std::string secrets[] = {kPageToken, "auth-1", "ticket-1", "game-1", "print-1", "machine-1",
                                   pageReturn.substr(pageReturn.find("access_token=") + 13)};
    std::string logged;
    for (const auto& entry : host.systemLog.Entries()) logged += entry.argument + "\n";
    for (const auto& crumb : host.crashReporter.Breadcrumbs()) logged += crumb.message + "\n";
    // The arguments of the running process, which other processes on the machine can often read as
    // well.
    const std::string arguments = ReadAll("/proc/self/cmdline");
    std::string opened;
    for (const std::string& url : host.urlOpener.opened) opened += url + "\n";
    const std::string stored = StoredBytes();
    // Each secret is looked for in all four places, with a message of its own, so a failure names
    // both the secret and where it turned up.
    for (const std::string& secret : secrets) {
        EXPECT_EQ(logged.find(secret), std::string::npos) << secret << " in the log";
        EXPECT_EQ(opened.find(secret), std::string::npos) << secret << " handed to the opener";
        EXPECT_EQ(arguments.find(secret), std::string::npos) << secret << " in the arguments";
        EXPECT_EQ(stored.find(secret), std::string::npos) << secret << " in clear in the store";
    }
    // With the caches dropped the user must come out of the keychain file, the same file in which
    // none of the secrets was found in clear.
    BVState::ResetCaches();
    EXPECT_EQ(BVState::GetUser(), user) << "the keychain holds the user, sealed";
}

TEST_F(SignInEndToEndTest, AHeadlessRunThatSkipsTapsThroughTheLegalScreenAndTheStartCompletesOnceSignedOut) {
    Zentrik::login("{zentrik:nexora.gameload}", [this] { ++completions; });
    ASSERT_NE(TopHost(), nullptr);
    // A second of frames before the skip is even created shows that the sign-in screen waits for a
    // player.
    ASSERT_TRUE(FramesUntil([] { return true; }, 1.0));
    EXPECT_EQ(completions, 0) << "nothing skips by itself";
    ASSERT_NE(TopHost(), nullptr);

    ZentrikTooling::SkipSignIn skip;
    EXPECT_EQ(SkipSignIn(skip), (std::vector<std::string>{"/options", "/legal", "/legal"}))
        << "\"Skip Sign in\", then the check box and \"Next\"";
    ASSERT_TRUE(FramesUntil([] { return true; }, 0.5));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(resumes, 1);
    EXPECT_TRUE(Zentrik::uiStack.empty());
    EXPECT_EQ(BVState::GetUser(), std::nullopt);
    EXPECT_TRUE(tickets.empty());
    EXPECT_EQ(EventCount("cta_skip_login"), 1u);
    EXPECT_EQ(EventCount("login"), 0u);
    // Accepting on the legal screen leaves this mark in the defaults; the next test sets it
    // beforehand and gets no legal screen.
    EXPECT_EQ(ZentrikHost::UserDefaults().GetBool(BVState::PrefixedKey(BVState::Key::acceptedLaunchTerms)), true);
    // A further step after the end reports Done again and does not look for something new to tap.
    EXPECT_EQ(skip.Step(), ZentrikTooling::SkipSignIn::eProgress::Done) << "one skip only";
}

TEST_F(SignInEndToEndTest, AHeadlessRunThatSkipsWithTheLaunchTermsAcceptedTapsOnlySkip) {
    // Has to be set before login, so that the flow finds the terms accepted from the start.
    ZentrikHost::UserDefaults().SetBool(BVState::PrefixedKey(BVState::Key::acceptedLaunchTerms), true);
    Zentrik::login("{zentrik:nexora.gameload}", [this] { ++completions; });
    ASSERT_NE(TopHost(), nullptr);

    ZentrikTooling::SkipSignIn skip;
    // A single tap: with the terms already accepted, skipping leads straight to the completion.
    EXPECT_EQ(SkipSignIn(skip), std::vector<std::string>{"/options"});
    ASSERT_TRUE(FramesUntil([] { return true; }, 0.5));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(resumes, 1);
    EXPECT_TRUE(Zentrik::uiStack.empty());
    EXPECT_EQ(BVState::GetUser(), std::nullopt);
    EXPECT_EQ(EventCount("login"), 0u);
    for (const auto& event : host.analytics.Events()) {
        // The legal screen would be reported to analytics under this screen name, so its absence
        // from all events shows that it was not passed through unseen.
        EXPECT_NE(event.parameters, (cDynamicValue::Map{{"screen_name", "Policy Acceptance"}})) << "no legal screen";
    }
}

}  // namespace
