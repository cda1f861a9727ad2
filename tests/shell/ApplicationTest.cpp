// The application's loop, headless on the fixed clock with the fake game:
// the launch, frame limits, failures, the main queue, and the window
// system's events as SDL delivers them (SDL's dummy video driver).

#include "shell/Application.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <csignal>
#include <memory>
#include <thread>
#include <vector>

#include "gui/controls/InputState.h"
#include "platform/base/Clock.h"
#include "platform/host/MediaClock.h"
#include "platform/host/PngReader.h"
#include "platform/host/SdlGlWindow.h"
#include "shell/CloudSaves.h"
#include "tests/shell/ShellFixture.h"

namespace {

// Each test starts from reset shell state and a zeroed fake game, with options for a headless run
// on the fixed clock over temporary folders. Tests adjust mOptions first and then construct a
// cApplication from it.
class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetShellState();
        // The fake game counts in statics that outlive a test, so exact counts such as one
        // start-up hold only if they begin afresh here.
        sFakeGame::Reset(nullptr);
        mOptions.headless = true;
        mOptions.fixedClock = true;
        mOptions.dataFolder = mFolders.Bundle().string();
        mOptions.documentsFolder = mFolders.Documents().string();
    }
    void TearDown() override {
        SetPlatformEventObserver(nullptr);
        ResetShellState();
    }

    // Must live as long as the test, since mOptions holds only the paths of these folders as
    // strings.
    cTestFolders mFolders;
    sHostOptions mOptions;
};

// The frame limit counts game frames, not turns of the loop. The splash alone takes hundreds of
// turns, so a limit of 12 turns would end the run with no game frame processed.
TEST_F(ApplicationTest, AHeadlessRunMakesItsFramesAfterTheSplashThenEnds) {
    mOptions.frames = 12;
    mOptions.screenshotPath = (mFolders.Root() / "last.png").string();
    cApplication application(mOptions, sFakeGame::Steps());
    EXPECT_EQ(application.Run(), 0);
    EXPECT_EQ(sFakeGame::startups, 1);
    EXPECT_EQ(sFakeGame::processes, 12);
    EXPECT_EQ(sFakeGame::renders, 12);
    // Ended through terminate.
    EXPECT_EQ(PlatformEvents().back(), kPlatformEventTerminate);

    sRgbaPicture picture;
    std::string error;
    ASSERT_TRUE(ReadPngFile(mOptions.screenshotPath, picture, error)) << error;
    // The test sets no size, so 1024 by 768 is what a headless run uses by default; the touch
    // tests further down scale by the same numbers.
    EXPECT_EQ(picture.width, 1024);
    EXPECT_EQ(picture.height, 768);
}

// Launch and RunTurn are called by hand here instead of Run, so that the turns can be counted and
// the clock read between them.
TEST_F(ApplicationTest, TheSplashHoldsTheGameForFiveSecondsOfTheClock) {
    cApplication application(mOptions, sFakeGame::Steps());
    std::string error;
    ASSERT_TRUE(application.Launch(error)) << error;
    EXPECT_TRUE(application.IsHeadless());
    EXPECT_TRUE(application.Controller().IsAnimating());
    EXPECT_TRUE(IsSplashShowing());

    int turns = 0;
    // The cap of 1000 turns makes a splash that never ends fail the checks below instead of
    // hanging the test. Turn n ticks at (n - 1) / 60 s, so turn 301 falls on 300 / 60 = 5 s.
    while (sFakeGame::processes == 0 && turns < 1000) {
        application.RunTurn();
        ++turns;
    }
    EXPECT_FALSE(IsSplashShowing());
    // The start-up tick at 0, then a splash tick on every beat, 60 a second:
    // the first game frame runs on the beat at 5 s and lasts a thirtieth.
    EXPECT_EQ(turns, 301);
    // The clock already stands past 5 s because the turn that ran the first game frame also moved
    // it on by that frame's thirtieth.
    EXPECT_NEAR(GetClockSeconds(), 5.0 + 1.0 / 30.0, 1e-6);
    EXPECT_EQ(sFakeGame::startups, 1);

    // Game frames keep a thirtieth of a second apart.
    const double before = GetClockSeconds();
    application.RunTurn();
    application.RunTurn();
    EXPECT_NEAR(GetClockSeconds() - before, 2.0 / 30.0, 1e-6);
}

// A start-up failure has to come out through Run: the game's own text on stderr behind the "mvk: "
// prefix, a status of 1, and no frame processed.
TEST_F(ApplicationTest, AGameThatCannotStartEndsWithOneMessageAndStatus1) {
    sFakeGame::startupFailure = "cannot load world.bin";
    cApplication application(mOptions, sFakeGame::Steps());
    testing::internal::CaptureStderr();
    const int status = application.Run();
    const std::string stderrText = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_NE(stderrText.find("mvk: cannot load world.bin\n"), std::string::npos) << stderrText;
    EXPECT_EQ(sFakeGame::processes, 0);
}

TEST_F(ApplicationTest, AnInputScriptThatDoesNotReadEndsTheRunNamingItsLine) {
    const std::filesystem::path script = mFolders.Root() / "run.script";
    // The first line is valid and only the second names an unknown key, so the message has to
    // carry the number of the failing line and not just the first one.
    std::ofstream(script) << "1 key W down\n2 key Z down\n";
    mOptions.inputScript = script.string();
    cApplication application(mOptions, sFakeGame::Steps());
    testing::internal::CaptureStderr();
    const int status = application.Run();
    const std::string stderrText = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_NE(stderrText.find("mvk: " + script.string() + ": line 2: 'Z' is no key of the game's key table\n"),
              std::string::npos)
        << stderrText;
    // The script is refused before any game frame runs, so a bad line never leaves a half-played
    // run behind.
    EXPECT_EQ(sFakeGame::processes, 0);
}

// The option names the container, and the documents sit in its Documents subfolder. No turn is run
// after Launch, so the slot must already be filled when Launch returns.
TEST_F(ApplicationTest, TheCloudFolderOfTheCommandLineIsTheContainerTheLaunchReads) {
    const std::filesystem::path documents = mFolders.Root() / "cloud" / "Documents";
    std::filesystem::create_directories(documents);
    WriteWholeFile(documents / "iCloudSave2.mps", PatternBytes(3504, 2));
    mOptions.cloudFolder = (mFolders.Root() / "cloud").string();
    cApplication application(mOptions, sFakeGame::Steps());
    std::string error;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(application.Launch(error)) << error;
    testing::internal::GetCapturedStderr();
    // Stops the test here when the slot is empty, because the next line dereferences the pointer.
    ASSERT_NE(CloudSlot(2), nullptr);
    EXPECT_EQ(CloudSlot(2)->Data(), PatternBytes(3504, 2));
}

// Works on the queue directly, without an application. Only the pacer moves the fixed clock, so
// the test decides exactly when work falls due.
TEST_F(ApplicationTest, MainQueueWorkRunsInOrderWhenDue) {
    cFramePacer pacer(true);
    ResetClock();
    std::vector<int> ran;
    // Queued first but due last, which shows that due time decides the order. The two entries at
    // 0.0 show that equal due times keep the order they were queued in.
    DispatchAfter(0.5, [&] { ran.push_back(3); });
    DispatchAfter(0.0, [&] { ran.push_back(1); });
    DispatchAfter(0.0, [&] {
        ran.push_back(2);
        DispatchAfter(0.0, [&] { ran.push_back(4); });  // waits for a later turn
    });
    RunMainQueue();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    // Half a second in microseconds, which brings the clock to the due time of the first entry.
    // Entry 4 has been due since 0 and so still runs before entry 3, due at 0.5.
    pacer.Sleep(500000);
    RunMainQueue();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 4, 3}));
}

// --- window system events ---------------------------------------------------------

class ApplicationEventsTest : public ApplicationTest {
protected:
    void SetUp() override {
        ApplicationTest::SetUp();
        // SDL's video subsystem also brings up the event queue that Deliver pushes to, so this has
        // to come before any event is sent.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        mApplication = std::make_unique<cApplication>(mOptions, sFakeGame::Steps());
        std::string error;
        ASSERT_TRUE(mApplication->Launch(error)) << error;
        // Built on the application's drawable, so the application has to exist first and has to
        // outlive this object.
        mEvents = std::make_unique<cHostEvents>(mApplication->Drawable());
        ASSERT_TRUE(mEvents->Start(error)) << error;
        // Past the splash: game frames run, input settles.
        while (sFakeGame::processes == 0) mApplication->RunTurn();
        // The tests compare the whole list of recorded events, so what the launch and the first
        // frame recorded must not remain in it.
        PlatformEvents().clear();
    }
    // Takes things down in the reverse order of SetUp: the events object before the application
    // whose drawable it uses, then SDL's video, then the shell state. Resetting a pointer that a
    // test has already emptied does nothing.
    void TearDown() override {
        mEvents.reset();
        mApplication.reset();
        QuitSdlSubSystems(SDL_INIT_VIDEO);
        ApplicationTest::TearDown();
    }

    // Pushes one event and pumps it at once, so a test can check its effect on the next line
    // without running a turn. SDL_PushEvent returns 1 only when the event was queued; 0 means a
    // filter dropped it.
    void Deliver(SDL_Event event) {
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        mEvents->Pump(mApplication->EventTarget());
    }
    // SDL gives finger positions as fractions of the window, not pixels. The zeroed event leaves
    // the finger's id at 0, so successive calls speak of the same finger.
    static SDL_Event Finger(uint32_t type, float x, float y, float pressure) {
        SDL_Event event{};
        event.tfinger.type = type;
        event.tfinger.x = x;
        event.tfinger.y = y;
        event.tfinger.pressure = pressure;
        return event;
    }
    // Motion and button events are different members of SDL's event union with their own layouts,
    // so each kind is filled through its own member. The button argument is ignored for motion.
    static SDL_Event Mouse(uint32_t type, uint8_t button, int32_t x, int32_t y) {
        SDL_Event event{};
        if (type == SDL_MOUSEMOTION) {
            event.motion.type = type;
            event.motion.x = x;
            event.motion.y = y;
        } else {
            event.button.type = type;
            event.button.button = button;
            event.button.x = x;
            event.button.y = y;
        }
        return event;
    }
    // Only the scancode is filled in and the key symbol stays 0, so the tests tie the key table to
    // the physical key rather than to the keyboard layout.
    static SDL_Event Key(uint32_t type, SDL_Scancode scancode, uint8_t repeat = 0) {
        SDL_Event event{};
        event.key.type = type;
        event.key.keysym.scancode = scancode;
        event.key.repeat = repeat;
        return event;
    }
    static SDL_Event Window(uint8_t what) {
        SDL_Event event{};
        event.window.type = SDL_WINDOWEVENT;
        event.window.event = what;
        return event;
    }

    // Declared before mEvents, so that even plain member destruction, which goes in reverse, drops
    // the events object first.
    std::unique_ptr<cApplication> mApplication;
    std::unique_ptr<cHostEvents> mEvents;
};

TEST_F(ApplicationEventsTest, FingersArriveAsTouchPhasesInDrawablePixels) {
    Deliver(Finger(SDL_FINGERDOWN, 0.5f, 0.25f, 0.75f));
    EXPECT_EQ(GetTouchRecord(0).state, kTouchRecordBegan);
    // The fractions are scaled by the drawable: 0.5 of 1024 is 512, and 0.25 of 768 is 192.
    EXPECT_FLOAT_EQ(GetTouchRecord(0).x, 512.0f);
    EXPECT_FLOAT_EQ(GetTouchRecord(0).y, 192.0f);
    EXPECT_FLOAT_EQ(GetTouchRecord(0).force, 0.75f);
    // The touch record changes as soon as the event is delivered, but the button state is read
    // only after the input has advanced a frame.
    InputState::Advance();
    EXPECT_EQ(GetPointerButtonState(0, 0), kKeyStateJustPressed);

    Deliver(Finger(SDL_FINGERMOTION, 0.55f, 0.25f, 0.75f));
    // 0.55 of 1024 is 563.2; the fraction is kept and not rounded to a whole pixel.
    EXPECT_FLOAT_EQ(GetTouchRecord(0).x, 563.2f);
    // Past the edge: clamped into the drawable.
    Deliver(Finger(SDL_FINGERUP, 1.2f, 0.25f, 0.0f));
    EXPECT_EQ(GetTouchRecord(0).state, kTouchRecordEnded);
    // 1.2 of 1024 would be 1228.8, and the clamp stops at the last pixel, 1024 - 1.
    EXPECT_FLOAT_EQ(GetTouchRecord(0).x, 1023.0f);
}

TEST_F(ApplicationEventsTest, TheLeftButtonIsATouchAndTheOthersArePointerButtons) {
    Deliver(Mouse(SDL_MOUSEMOTION, 0, 10, 10));
    EXPECT_EQ(GetTouchRecord(0).state, kTouchRecordFree) << "a moving mouse touches nothing";
    Deliver(Mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 700));
    EXPECT_EQ(GetTouchRecord(0).state, kTouchRecordBegan);
    // The same kind of motion that did nothing above now moves the touch, because the left button
    // is down.
    Deliver(Mouse(SDL_MOUSEMOTION, 0, 200, 700));
    EXPECT_FLOAT_EQ(GetTouchRecord(0).x, 200.0f);
    // A release outside the window still ends the touch, with each axis clamped on its own: -20
    // becomes 0, and 900 becomes 768 - 1 = 767.
    Deliver(Mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, -20, 900));
    EXPECT_EQ(GetTouchRecord(0).state, kTouchRecordEnded);
    EXPECT_FLOAT_EQ(GetTouchRecord(0).x, 0.0f);
    EXPECT_FLOAT_EQ(GetTouchRecord(0).y, 767.0f);

    // Each button changes once a frame; the release waits behind the press.
    mApplication->RunTurn();
    Deliver(Mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 30, 40));
    Deliver(Mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 30, 40));
    InputState::Advance();
    // The game numbers the right button 1 and the middle one 2, whereas SDL counts the middle as 2
    // and the right as 3, so the numbers cannot be passed straight through.
    EXPECT_EQ(GetPointerButtonState(0, 1), kKeyStateJustPressed);
    EXPECT_EQ(GetPointerButtonState(0, 2), kKeyStateJustPressed);
    Deliver(Mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 30, 40));
    // A whole turn advances the input too: the right button has just been released, while the
    // middle one, still down, goes from just pressed to held.
    mApplication->RunTurn();
    EXPECT_EQ(GetPointerButtonState(0, 1), kKeyStateJustReleased);
    EXPECT_EQ(GetPointerButtonState(0, 2), kKeyStateHeld);
}

TEST_F(ApplicationEventsTest, KeysArriveByTheGameKeyTableWithoutRepeats) {
    struct sCase {
        SDL_Scancode scancode;
        int32_t key;
    };
    // The expected numbers belong to the game's own key table and follow no order of SDL's
    // scancodes, so each pair is spelled out.
    const sCase cases[] = {
        {SDL_SCANCODE_ESCAPE, 0}, {SDL_SCANCODE_P, 1},      {SDL_SCANCODE_W, 29},
        {SDL_SCANCODE_A, 42},     {SDL_SCANCODE_S, 43},     {SDL_SCANCODE_D, 44},
        {SDL_SCANCODE_UP, 79},    {SDL_SCANCODE_DOWN, 80},  {SDL_SCANCODE_LEFT, 81},
        {SDL_SCANCODE_RIGHT, 82}, {SDL_SCANCODE_SPACE, 54}, {SDL_SCANCODE_RETURN, 53},
        {SDL_SCANCODE_TAB, 40},   {SDL_SCANCODE_E, 26},     {SDL_SCANCODE_R, 27},
        {SDL_SCANCODE_Q, 66},     {SDL_SCANCODE_F, 68},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(HostKeyNumber(c.scancode), c.key);
        // No key is released inside the loop, but each case uses a different key, so every one is
        // a fresh press.
        Deliver(Key(SDL_KEYDOWN, c.scancode));
        InputState::Advance();
        EXPECT_EQ(GetKeyState(c.key), kKeyStateJustPressed);
    }
    mApplication->RunTurn();
    Deliver(Key(SDL_KEYUP, SDL_SCANCODE_W));
    Deliver(Key(SDL_KEYDOWN, SDL_SCANCODE_W, 1));  // a repeat: no press
    InputState::Advance();
    EXPECT_EQ(GetKeyState(29), kKeyStateJustReleased);

    EXPECT_EQ(HostKeyNumber(SDL_SCANCODE_Z), -1);
    // Table keys pressed above left records of their own; the list is emptied so that the single
    // entry expected below can come only from Return, not from Z.
    PlatformEvents().clear();
    Deliver(Key(SDL_KEYDOWN, SDL_SCANCODE_Z));
    Deliver(Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN));
    EXPECT_EQ(PlatformEvents(), std::vector<int32_t>{1}) << "only keys of the table reach the game";
}

TEST_F(ApplicationEventsTest, MinimisingAndRestoringAreTheLifecycle) {
    Deliver(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_TRUE(IsPresentAllowed()) << "focus is no lifecycle event";

    Deliver(Window(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_FALSE(IsPresentAllowed());
    EXPECT_TRUE(HasEnteredBackground());
    EXPECT_FALSE(mApplication->Controller().IsAnimating());
    // A second minimise must change nothing: the list below still holds a single 8. The repeated
    // restore further down is held to the same rule.
    Deliver(Window(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_EQ(PlatformEvents(), std::vector<int32_t>{8});

    // While minimised, turns run no frames.
    const int processes = sFakeGame::processes;
    mApplication->RunTurn();
    EXPECT_EQ(sFakeGame::processes, processes);

    Deliver(Window(SDL_WINDOWEVENT_RESTORED));
    EXPECT_TRUE(IsPresentAllowed());
    EXPECT_TRUE(mApplication->Controller().IsAnimating());
    Deliver(Window(SDL_WINDOWEVENT_RESTORED));
    EXPECT_EQ(PlatformEvents(), (std::vector<int32_t>{8, 9}));
    mApplication->RunTurn();
    EXPECT_EQ(sFakeGame::processes, processes + 1);
}

TEST_F(ApplicationEventsTest, AudioDevicesComingAndGoingAreRouteChanges) {
    SDL_Event added{};
    // The type field is shared by all members of SDL's event union, so setting it through adevice
    // also sets the type that the pump sees.
    added.adevice.type = SDL_AUDIODEVICEADDED;
    Deliver(added);
    SDL_Event removed{};
    removed.adevice.type = SDL_AUDIODEVICEREMOVED;
    Deliver(removed);
    EXPECT_EQ(PlatformEvents(), (std::vector<int32_t>{28, 28}));
}

TEST_F(ApplicationEventsTest, ASizeChangeIsALayoutPass) {
    // The event's size fields are zero, so the width of 1024 expected below cannot have come from
    // the event itself.
    Deliver(Window(SDL_WINDOWEVENT_SIZE_CHANGED));
    EXPECT_TRUE(mApplication->View().HasFramebuffer());
    EXPECT_EQ(mApplication->Controller().ViewSizes().screenWidth, 1024);
}

TEST_F(ApplicationEventsTest, TheIdleTimerSwitchDrivesTheScreenSaver) {
    // The sequence covers switching in both directions and a repeated value, which must leave the
    // setting as it is.
    for (const bool allowed : {true, false, false, true}) {
        mEvents->SetScreenSaverAllowed(allowed);
        EXPECT_EQ(SDL_IsScreenSaverEnabled() == SDL_TRUE, allowed);
    }
}

TEST_F(ApplicationEventsTest, QuittingTerminates) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Deliver(quit);
    // Pumping the event is enough to terminate; no turn runs between the quit and these checks.
    EXPECT_TRUE(mApplication->IsTerminating());
    EXPECT_EQ(mApplication->ExitStatus(), 0);
    EXPECT_EQ(PlatformEvents(), std::vector<int32_t>{0});
    EXPECT_FALSE(mApplication->Controller().IsAnimating());
}

TEST_F(ApplicationEventsTest, SigtermTerminatesAtTheNextTurn) {
    // Run installs the handlers; the loop ends on its own after the signal.
    mApplication.reset();
    // The fixture has already launched one application in this test, so its shell state is cleared
    // before a second one is built.
    ResetShellState();
    // A backstop far beyond what the test needs: it ends the loop if the signal is missed, and the
    // check for fewer frames below then fails.
    mOptions.frames = 1000000;
    cApplication application(mOptions, sFakeGame::Steps());
    sFakeGame::processMicroseconds = 0;
    std::thread stopper([] {
        while (sFakeGame::processes < 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The fixture stops at its first game frame, so reaching three frames takes turns of this
        // Run, by which time the handlers are installed. Sent earlier, SIGTERM's default action
        // would kill the test process.
        kill(getpid(), SIGTERM);
    });
    EXPECT_EQ(application.Run(), 0);
    // A std::thread destroyed while still joinable ends the program, so the join has to come
    // before the end of the test.
    stopper.join();
    EXPECT_LT(sFakeGame::processes, 1000000);
    EXPECT_EQ(PlatformEvents().back(), kPlatformEventTerminate);
}

}  // namespace
