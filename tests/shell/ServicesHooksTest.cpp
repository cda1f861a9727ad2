// The shell's hooks into the services library in a headless application on
// the fixed clock: the library's windows drawn over the game's frame and
// tapped through the window's pointer path, the life cycle reaching the
// library's notification centre, the delegate's first language before its
// set-up, and URLs handed over by a second "mvk URL".

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/host/UrlHandoff.h"
#include "platform/host/ui/Window.h"
#include "services/facade/NexoraNxAuthGateway.h"
#include "services/facade/ZentrikTooling.h"
#include "services/state/BVFileSystem.h"
#include "shell/Application.h"
#include "shell/ServicesBridge.h"
#include "shell/ZentrikAppDelegate.h"
#include "tests/platform/host/system/TemporaryFolder.h"
#include "tests/services/facade/ZentrikFixture.h"
#include "tests/services/gameservices/GameServicesFixture.h"
#include "tests/shell/ShellFixture.h"

namespace {

using Lines = std::vector<std::string>;
using gameservices_test::ApiPath;
using gameservices_test::Json;

// Launches a real cApplication with a fake game inside it and the services library's layers set up
// by the fixture, then acts on it through window events, library calls and a second process. A
// test sets its options and listeners first and calls Launch, which runs turns until the game has
// drawn; later effects need more turns before they can be checked. Results are read from the
// presented pixels, the recorded platform events, the breadcrumbs and the listeners. The last test
// starts the program itself as a child process and looks at its arguments from outside.
constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 360;
// What the game draws each frame, under the library's windows.
constexpr uint8_t kGameBlue = 160;

// Takes the place of the fake game's own render step, so it has to raise the counter itself:
// Launch waits for that counter to leave zero. Blue 160 / 255 comes back from an 8-bit frame as
// 160.
void RenderBlueGame() {
    ++sFakeGame::renders;
    glClearColor(0.0f, 0.0f, kGameBlue / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

// A sign-in page waiting for its return address.
class cWaitingPage final : public NexoraNxAuthGateway {
public:
    // Keeps a copy of each address, so a test can check both the text and that it came just once.
    void gotGatewayURL(std::string_view url) override { received.emplace_back(url); }
    Lines received;
};

class ServicesHooksTest : public gameservices_test::cGameServicesTest {
protected:
    // The shell's state is reset before anything is set up. The assets are opened before the
    // layers are put in place, because the layers hold a pointer to them.
    ServicesHooksTest()
        : mEngines("zentrikvellumengines", {std::filesystem::absolute(MVK_APP_LIBRARY), MVK_APP_ASSETS}),
          mWindows(host.mainQueue, MVK_APP_ASSETS) {
        ResetShellState();
        sFakeGame::Reset(nullptr);
        mAssets = BVFileSystem::Open(MVK_SERVICES_ASSETS);
        EXPECT_TRUE(mAssets);
        mLayersInPlace.emplace(
            sZentrikHostLayers{.fileSystem = &*mAssets, .windows = &mWindows, .vellumEngines = &mEngines});
        server.Answer(ApiPath("configcheck"), Json("{}"));
        options.headless = true;
        options.fixedClock = true;
        options.width = kWidth;
        options.height = kHeight;
        // Far more than the few dozen turns a test runs, so that a test ends by its own steps and
        // not at the frame limit.
        options.frames = 1'000'000;
        options.dataFolder = mFolders.Bundle().string();
        options.documentsFolder = mFolders.Documents().string();
    }
    // The order matters. The screens and the windows' drawing go first, with the application's
    // context current, and only then the application that owns the drawable. The stack is cleared
    // a second time for a test that never launched. The layers are withdrawn while the windows,
    // engines and assets they point to still exist.
    ~ServicesHooksTest() override {
        if (application) {
            // The windows' drawing ends in the context it was made in.
            application->Drawable().MakeCurrent();
            Zentrik::uiStack.clear();
            mWindows.ReleaseDrawing();
            application.reset();
        }
        Zentrik::uiStack.clear();
        gatewayListener.reset();
        mLayersInPlace.reset();
        ResetShellState();
    }

    // Launches, then runs turns until the splash has gone and the game has
    // drawn.
    void Launch(std::unique_ptr<IOSAppDelegate> delegate = std::make_unique<AppDelegate>()) {
        // The options are handed over here, so a test that needs a socket or an address to open
        // sets it before calling Launch.
        application = std::make_unique<cApplication>(options, sGameSteps{sFakeGame::Startup, sFakeGame::Process,
                                                                         RenderBlueGame},
                                                     std::move(delegate));
        std::string error;
        ASSERT_TRUE(application->Launch(error)) << error;
        while (sFakeGame::renders == 0) application->RunTurn();
    }
    void Turns(int count) {
        for (int i = 0; i < count; ++i) application->RunTurn();
    }

    // The blue of the frame as presented, at a point in pixels from the
    // top-left corner.
    int BlueAt(int32_t x, int32_t y) const {
        // Four bytes per pixel in rows from the top, blue being the third. The centre (320, 180)
        // gives (180 * 640 + 320) * 4 = 462080, so its blue is byte 462082. A failed capture or a
        // point past the end gives -1, which no blue can equal.
        std::vector<uint8_t> rgba;
        if (!application->Drawable().CaptureRgba(rgba)) return -1;
        const size_t index = (static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4;
        return index + 4 <= rgba.size() ? rgba[index + 2] : -1;
    }

    // A tap of a finger through the window's events.
    void Tap(double x, double y) {
        // The finger goes down and up at the same place, through the same event target the window
        // uses. When the game owns the touch this shows up as two touch events.
        const sHostTouch touch{static_cast<float>(x), static_cast<float>(y), 0.0, 1.0f};
        application->EventTarget().OnTouches(eHostTouchPhase::Began, {&touch, 1});
        application->EventTarget().OnTouches(eHostTouchPhase::Ended, {&touch, 1});
    }
    // Going down and lifting count one each and a move counts none, so a tap gives two. The list
    // keeps growing, which is why the tests clear it before the step they measure.
    size_t TouchEventsOfTheGame() const {
        return static_cast<size_t>(std::count(PlatformEvents().begin(), PlatformEvents().end(), 4));
    }

    sHostOptions options;
    std::unique_ptr<cApplication> application;

private:
    // Declared ahead of the two environment variables below, whose initialisers take their paths
    // from it; members are initialised in order of declaration.
    cTestFolders mFolders;
    cVellumEngineGroup mEngines;
    cWindowSystem mWindows;
    std::optional<BVFileSystem> mAssets;
    std::optional<cZentrikHostOverride> mLayersInPlace;
    zentrik_test::cEnvironmentVariable mDataHome{"XDG_DATA_HOME", (mFolders.Root() / "data").string()};
    zentrik_test::cEnvironmentVariable mTemporary{"TMPDIR", mFolders.Root().string()};
};

// The tests depend on two of these values: they find the button by its drawn text, Understood, and
// recognise the press by its action, acknowledged, at the end of the breadcrumb's category. A
// change here has to be made there too.
cDynamicValue::Map NoticeState() {
    return {{"heading", "Server notice"},
            {"subheading", "The servers will be down for an hour tonight."},
            {"button1", "Understood"},
            {"button1style", "primary"},
            {"button1action", "acknowledged"},
            {"dismissable", true}};
}

TEST_F(ServicesHooksTest, APresentedNoticeIsDrawnOverTheGameAndTakesTheTapsMeantForIt) {
    Launch();
    EXPECT_EQ(host.mainScreen.width, kWidth) << "the library knows the game's window";
    // Taken before the notice opens, so the same point can be seen to change once the notice
    // covers it.
    EXPECT_EQ(BlueAt(kWidth / 2, kHeight / 2), kGameBlue);
    Tap(20.0, 20.0);
    EXPECT_EQ(TouchEventsOfTheGame(), 2u) << "with no screen up the game has the touches";

    Zentrik::showDialog("notice", NoticeState(), [](const std::string&) {});
    // The notice appears in the course of the turns; its pixels and the place of its button can be
    // read only after it has been drawn.
    Turns(60);
    EXPECT_NE(BlueAt(kWidth / 2, kHeight / 2), kGameBlue) << "the notice covers the game's frame";

    const std::optional<sWindowRect> button = ZentrikTooling::FindDrawnText("Understood");
    ASSERT_TRUE(button);
    // The tap at (20, 20) left two touch events in the list, which would hide whether the next tap
    // reaches the game.
    PlatformEvents().clear();
    Tap(button->CenterX(), button->CenterY());
    Turns(10);
    EXPECT_EQ(host.crashReporter.Breadcrumbs().back().category, "ui.screen.screen.method.acknowledged")
        << "the notice's button was pressed";
    EXPECT_EQ(TouchEventsOfTheGame(), 0u) << "the game never saw the tap";
}

TEST_F(ServicesHooksTest, ATouchThatStartedOnTheGameEndsInTheGameOverANoticeThatOpenedMeanwhile) {
    Launch();
    const sHostTouch down{20.0f, 20.0f, 0.0, 1.0f};
    // The finger goes down before the notice exists, so the touch belongs to the game until it is
    // lifted, wherever it moves.
    application->EventTarget().OnTouches(eHostTouchPhase::Began, {&down, 1});
    Zentrik::showDialog("notice", NoticeState(), [](const std::string&) {});
    Turns(60);
    const std::optional<sWindowRect> button = ZentrikTooling::FindDrawnText("Understood");
    ASSERT_TRUE(button);
    // The number of breadcrumbs is remembered because a press would add one; the length shows that
    // nothing was pressed without depending on what the last entry is.
    const size_t breadcrumbs = host.crashReporter.Breadcrumbs().size();
    PlatformEvents().clear();

    // The same finger now lies right on the button, the one place where a touch handed to the
    // notice by mistake would press it.
    const sHostTouch over{static_cast<float>(button->CenterX()), static_cast<float>(button->CenterY()), 0.0, 1.0f};
    application->EventTarget().OnTouches(eHostTouchPhase::Moved, {&over, 1});
    application->EventTarget().OnTouches(eHostTouchPhase::Ended, {&over, 1});
    EXPECT_EQ(TouchEventsOfTheGame(), 1u) << "the end reached the game";
    Turns(10);
    EXPECT_EQ(host.crashReporter.Breadcrumbs().size(), breadcrumbs) << "the notice's button was not pressed";

    // The next touch starts over the notice, which takes it whole.
    PlatformEvents().clear();
    Tap(button->CenterX(), button->CenterY());
    Turns(10);
    EXPECT_EQ(TouchEventsOfTheGame(), 0u);
    EXPECT_EQ(host.crashReporter.Breadcrumbs().back().category, "ui.screen.screen.method.acknowledged");
}

TEST_F(ServicesHooksTest, MinimisingAndRestoringReachTheLibraryAsItsFourEventsInOrder) {
    Launch();
    Lines posted;
    std::vector<cObservation> observations;
    for (eApplicationEvent event : {eApplicationEvent::WillResignActive, eApplicationEvent::DidEnterBackground,
                                    eApplicationEvent::WillEnterForeground, eApplicationEvent::DidBecomeActive}) {
        // The observer outlives this pass of the loop, so it captures its own copy of the name.
        // The observations are kept in the vector until the end of the test, and posted is
        // declared before them so that it goes last.
        const std::string name(ApplicationNotification::NameOf(event));
        observations.push_back(
            host.notificationCenter.AddObserver(name, [&posted, name](const sNotification&) { posted.push_back(name); }));
    }
    // Minimising gives the first two events and restoring the last two. No turn is run before the
    // check, so they must be posted during the calls themselves.
    application->EventTarget().OnMinimised();
    application->EventTarget().OnRestored();
    EXPECT_EQ(posted, (Lines{"UIApplicationWillResignActiveNotification", "UIApplicationDidEnterBackgroundNotification",
                             "UIApplicationWillEnterForegroundNotification",
                             "UIApplicationDidBecomeActiveNotification"}));
}

// Writes down the order of the delegate's first two services messages.
class cOrderDelegate final : public IOSAppDelegate {
public:
    void ImplZentrikSetLocalePriority(std::string_view code) override {
        messages.push_back("language " + std::string(code));
    }
    void ImplZentrikSetup(const LaunchOptions& launchOptions) override {
        // Tells a launch with options from one without, so the test can also check that an
        // ordinary start passes none.
        messages.emplace_back(launchOptions ? "setup with options" : "setup");
    }
    Lines messages;
};

TEST_F(ServicesHooksTest, TheViewControllersLanguageReachesTheDelegateBeforeItsSetUp) {
    auto delegate = std::make_unique<cOrderDelegate>();
    // Launch takes ownership of the delegate, so a reference is kept first. The object stays where
    // it is on the heap and lives as long as the application.
    const cOrderDelegate& seen = *delegate;
    Launch(std::move(delegate));
    // An ASSERT because the two lines after it index the list. It also rules out a third message,
    // such as a repeated set-up.
    ASSERT_EQ(seen.messages.size(), 2u);
    // The language may depend on the machine running the test, so only the prefix is compared.
    EXPECT_TRUE(seen.messages[0].starts_with("language ")) << seen.messages[0];
    EXPECT_EQ(seen.messages[1], "setup");
}

TEST_F(ServicesHooksTest, AUrlSentByASecondMvkReachesTheOpenUrlHookOnce) {
    const cTemporaryFolder runtime;
    // The socket's path comes from the same folder that the second program gets as XDG_RUNTIME_DIR
    // below; that is how the two find each other. It must be set before the launch.
    options.urlSocket = UrlSocketPath(runtime.Path().c_str()).string();
    Launch();
    const auto page = std::make_shared<cWaitingPage>();
    gatewayListener = page;

    const std::string url = "zentrikgame://gateway/return?access_token=a.b.c";
    // Quoted because the shell would otherwise treat the question mark in the address as a
    // pattern.
    const std::string command = "XDG_RUNTIME_DIR='" + runtime.Path().string() + "' '" MVK_PROGRAM "' '" + url + "'";
    // This waits for the second program to end, and the game runs no turn meanwhile. Exit status 0
    // therefore means the address was handed over without waiting for the game to act on it; the
    // turns below deliver it.
    ASSERT_EQ(std::system(command.c_str()), 0);
    Turns(5);
    EXPECT_EQ(page->received, Lines{url});
    // Further turns give a second delivery of the same address the chance to show.
    Turns(5);
    EXPECT_EQ(page->received.size(), 1u);
}

TEST_F(ServicesHooksTest, TheUrlAGameWasStartedWithIsOpenedAfterLaunch) {
    const auto page = std::make_shared<cWaitingPage>();
    // Set before the launch, since the address is opened while Launch runs and a later listener
    // would miss it. No extra turns are needed.
    gatewayListener = page;
    options.openUrl = "zentrikgame://gateway/return?access_token=x.y.z";
    Launch();
    EXPECT_EQ(page->received, Lines{options.openUrl});
}

// The arguments of a running game as every user of the machine reads them.
std::string CommandLineOf(pid_t pid) {
    // The kernel separates the arguments with null bytes. Reading into a std::string keeps them,
    // so a search covers the arguments after the first. If the file cannot be opened the result is
    // empty.
    std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(ServicesHooksProgramTest, AGameStartedWithAUrlKeepsItsTokenOutOfItsArguments) {
    const cTemporaryFolder runtime;
    const std::string url = "zentrikgame://gateway/return?access_token=secret.token.value";
    int output[2];
    ASSERT_EQ(pipe(output), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the pipe's write end, and the child closes the read end,
    // which only the test uses.
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    const std::string runtimeVariable = "XDG_RUNTIME_DIR=" + runtime.Path().string();
    // The test's own XDG_RUNTIME_DIR goes in and the inherited one is left out below, so the child
    // does not get two values for one name.
    std::vector<std::string> environment{runtimeVariable};
    for (char** variable = environ; *variable != nullptr; ++variable) {
        if (!std::string_view(*variable).starts_with("XDG_RUNTIME_DIR=")) environment.emplace_back(*variable);
    }
    // Pointers are taken only once the list of strings is complete: a vector that grows moves its
    // strings and would leave earlier pointers dangling. The array has to end with a null pointer.
    std::vector<char*> envp;
    for (std::string& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);
    // posix_spawn takes arguments as char*, so each one needs a writable string that lives through
    // the call.
    std::string program = MVK_PROGRAM;
    std::string headless = "--headless";
    std::string frames = "--frames";
    std::string count = "100000";
    std::string urlArgument = url;
    char* argv[] = {program.data(), headless.data(), frames.data(), count.data(), urlArgument.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The parent gives up its copy of the write end. With it open, a child that ended early would
    // never bring the end of file, and the reading loop would wait for ever.
    close(output[1]);

    // The launch line comes after the arguments were read; the game is held
    // still there so that its arguments are looked at while it runs.
    FILE* lines = fdopen(output[0], "r");
    ASSERT_NE(lines, nullptr);
    std::string seen;
    char line[4096];
    bool launched = false;
    // Ends at the launch line or when the child closes its output. The lines read so far are kept
    // to explain a failed launch.
    while (!launched && std::fgets(line, sizeof(line), lines) != nullptr) {
        seen += line;
        launched = std::string_view(line).starts_with("mvk: data folder");
    }
    // SIGSTOP cannot be caught or ignored, so the child stays in place while its arguments are
    // read. SIGKILL below ends even a stopped process.
    if (launched) kill(pid, SIGSTOP);
    const std::string arguments = launched ? CommandLineOf(pid) : std::string();
    // Killing and reaping come before the assertions, so a failed check does not leave the child
    // running.
    kill(pid, SIGKILL);
    std::fclose(lines);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(launched) << seen;
    // Without this check an empty read would pass the next one, because a missing token is also
    // what an unread command line shows.
    EXPECT_NE(arguments.find("--headless"), std::string::npos) << "the arguments were read";
    EXPECT_EQ(arguments.find("access_token"), std::string::npos);
}

}  // namespace
