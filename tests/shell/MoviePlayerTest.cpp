// The movie player headless on the fixed clock: loading then playing, the
// picture read back inside its layer, the end and the skips firing the
// finished callback once, requests from other threads, captions, pause and
// the layer's frame.

#include "shell/MoviePlayer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/foundation/EventWord.h"
#include "platform/base/Clock.h"
#include "platform/host/TextPicture.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/ShellMovie.h"
#include "shell/GameControllers.h"
#include "tests/shell/FakeControllers.h"
#include "tests/shell/MovieTestHelpers.h"
#include "tests/shell/ShellFixture.h"

namespace {

// Movies are written into the bundle folder, requested by name, and carried from loading through
// playing to idle by drawing whole frames of a woken controller. The requests, the decoder's
// progress, the skips and the finished callback are all served from that frame, so what the tests
// check depends on how many frames have been drawn since a request. A request from the main thread
// acts at once, while one from another thread blocks its caller until a frame serves it. Results
// are read from the movie state, from a receiver that counts its calls, and from the pixels of the
// drawable.
constexpr const char* kIntro = "MVK_iPhone_intro.mp4";

class MoviePlayerTest : public ShellTest {
protected:
    // The base set-up comes first because it provides the folders. The proxy pool must exist
    // before a receiver hands out its weak proxy, and a failed assertion here keeps the test body
    // from running without its movies.
    void SetUp() override {
        ShellTest::SetUp();
        EnsureWeakProxyPool();
        std::string error;
        ASSERT_TRUE(WriteSampleMovies(MVK_SAMPLE_SOURCE, mFolders.Bundle(), error)) << error;
    }
    // The controller goes before the base class clears up, while the folders and the GL surface it
    // works with are still there.
    void TearDown() override {
        mController.reset();
        ShellTest::TearDown();
    }

    // A woken controller past its start-up tick.
    void Start(sSurfaceSize pixels = {64, 48}, sSurfaceSize points = {64, 48}) {
        // The GL surface is sized before waking, because waking makes the framebuffer and presents
        // a first frame on it.
        UseGlOfSize(pixels.width, pixels.height);
        Wake(pixels, points);
        StartGame();
    }

    // Draws a frame between checks, so a condition that depends on the decoder's thread gets both
    // time and ticks. Callers assert the result, as the condition may never come true.
    bool TickUntil(const std::function<bool()>& done) {
        return WaitUntil(done, [this] { mController->DrawFrame(); });
    }

    // The index comes back as the receiver's lastIndex, which lets a test tell whose callback
    // fired. The tests arm it after the request, even for a missing movie, since a finish is
    // reported from a later frame and not from inside PlayMovie.
    void Arm(cCountingReceiver& receiver, uint32_t index = 7) {
        SetMovieDoneCallback(sCallbackHandle(receiver.WeakProxy(), index));
    }

    std::vector<uint8_t> Capture() {
        std::vector<uint8_t> pixels;
        EXPECT_TRUE(mDrawable->CaptureRgba(pixels));
        return pixels;
    }
};

// On the fixed clock a tick waits for the decoder: play begins at the tick
// after the request and ends at the same tick in every run, at the movie's
// length, however fast the decoder's thread runs.
TEST_F(MoviePlayerTest, OnTheFixedClockPlayBeginsAtTheNextTickAndEndsAtTheSameTickEveryRun) {
    Start();
    std::vector<int32_t> ticks;
    for (int32_t run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        // A rectangle of zeros stands for the whole screen.
        PlayMovie(kIntro, 0, 0, 0, 0, false, false, 1.0f);
        mController->DrawFrame();
        ASSERT_EQ(GetMovieState(), kMovieStatePlaying);
        // Counts the frame just drawn. The limit of 300 ends the loop if the movie never does.
        int32_t played = 1;
        for (; IsMoviePlaying() && played < 300; ++played) mController->DrawFrame();
        ticks.push_back(played);
    }
    // The runs must agree to the tick, while the length itself has a tolerance: 3 s at 30 ticks is
    // 90, and the tick that began play makes it 91.
    EXPECT_EQ(ticks[1], ticks[0]);
    EXPECT_EQ(ticks[2], ticks[0]);
    // The sample movie's three seconds at 30 ticks a second.
    EXPECT_NEAR(ticks[0], 91, 2);
}

TEST_F(MoviePlayerTest, TheSampleMovieLoadsThenShowsItsColourInsideItsLayer) {
    Start();
    PlayMovie(kIntro, 16, 12, 32, 24, false, false, 1.0f);
    // Showing and playing are both true from the request on, while the state is still loading;
    // they don't mean that a picture is there.
    EXPECT_EQ(GetMovieState(), kMovieStateLoading);
    EXPECT_TRUE(IsMovieShowing());
    EXPECT_TRUE(IsMoviePlaying());
    ASSERT_TRUE(TickUntil([] { return GetMovieState() == kMovieStatePlaying; }));
    // One more frame, so that the picture is surely drawn and presented before the capture.
    mController->DrawFrame();

    const sLayerFrame& frame = MoviePlayer().LayerFrame();
    EXPECT_FLOAT_EQ(frame.x, 16.0f);
    EXPECT_FLOAT_EQ(frame.width, 32.0f);
    const std::vector<uint8_t> pixels = Capture();
    // The capture is rows of 64 pixels of four bytes each: the red of (17, 13) is at (13 * 64 +
    // 17) * 4 = 3396.
    const auto at = [&](int32_t x, int32_t y, int32_t channel) {
        return static_cast<int32_t>(pixels[static_cast<size_t>((y * 64 + x) * 4 + channel)]);
    };
    // The first second is colour C02020.
    for (const auto& [x, y] : {std::pair{17, 13}, std::pair{32, 24}, std::pair{46, 34}}) {
        // Video coding is lossy, so the colour may be off by up to 12 a channel.
        EXPECT_NEAR(at(x, y, 0), 0xC0, 12) << x << "," << y;
        EXPECT_NEAR(at(x, y, 1), 0x20, 12);
        EXPECT_NEAR(at(x, y, 2), 0x20, 12);
    }
    // The layer covers x from 16 to 48 and y from 12 to 36. Two of these points lie just two
    // pixels off its sides, so a picture drawn slightly too wide is caught.
    for (const auto& [x, y] : {std::pair{2, 2}, std::pair{14, 24}, std::pair{50, 24}, std::pair{32, 40}}) {
        EXPECT_EQ(at(x, y, 0), 0) << "outside the layer: " << x << "," << y;
    }
}

TEST_F(MoviePlayerTest, TheEndFiresTheCallbackOnce) {
    // Each part gives its seconds and its colour: 0.2 s of red and then 0.2 s of blue, short
    // enough to play to the end quickly.
    WriteColourMovie(mFolders.Bundle() / "short.mp4", {{0.2, 0xFF, 0, 0}, {0.2, 0, 0, 0xFF}});
    Start();
    cCountingReceiver receiver;
    PlayMovie("short.mp4", 0, 0, 0, 0, false, false, 1.0f);
    // An index other than the helper's default, so the check below proves that this very handle
    // was called.
    Arm(receiver, 12);
    ASSERT_TRUE(TickUntil([&] { return receiver.calls > 0; }));
    EXPECT_EQ(receiver.lastIndex, 12u);
    EXPECT_GE(MoviePlayer().MovieSeconds(), 0.0);
    // When the callback has been counted, the player is already idle and nothing is armed.
    EXPECT_EQ(GetMovieState(), kMovieStateIdle);
    EXPECT_FALSE(IsMovieShowing());
    EXPECT_FALSE(IsMovieDoneCallbackArmed());
    // Further frames must not find the finish again and call a second time.
    for (int i = 0; i < 5; ++i) mController->DrawFrame();
    EXPECT_EQ(receiver.calls, 1);
}

TEST_F(MoviePlayerTest, TheEndComesAtTheLastPicturesEnd) {
    WriteColourMovie(mFolders.Bundle() / "short.mp4", {{0.4, 0xFF, 0, 0}});
    Start();
    PlayMovie("short.mp4", 0, 0, 0, 0, false, false, 1.0f);
    ASSERT_TRUE(TickUntil([] { return GetMovieState() == kMovieStatePlaying; }));
    // The worker reads the six pictures in far less than this; the end is
    // then known before the movie's time reaches it.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The movie's time as each tick leaves it; the next tick ends the movie
    // once that time has reached 0.4 s (six pictures at 15 a second).
    std::vector<double> times;
    while (GetMovieState() == kMovieStatePlaying && times.size() < 100) {
        // The time is noted before each frame, so the last entry is the time that the ending tick
        // found.
        times.push_back(MoviePlayer().MovieSeconds());
        mController->DrawFrame();
    }
    ASSERT_EQ(GetMovieState(), kMovieStateIdle);
    ASSERT_GE(times.size(), 2u);
    // Together these two pin the end to one tick: the last time noted has reached 0.4 s and the
    // one before it hasn't, so the movie is neither cut short nor held a tick longer.
    EXPECT_GE(times.back(), 0.4);
    EXPECT_LT(times[times.size() - 2], 0.4);
}

TEST_F(MoviePlayerTest, AFingerHeldForOneSecondEndsANonSkippableMovie) {
    Start();
    cCountingReceiver receiver;
    PlayMovie(kIntro, 0, 0, 0, 0, false, false, 1.0f);
    Arm(receiver);
    ASSERT_TRUE(TickUntil([] { return GetMovieState() == kMovieStatePlaying; }));

    const sHostTouch finger{10.0f, 10.0f, GetSystemUptime(), 0.0f};
    mView->TouchesBegan({&finger, 1});
    EXPECT_EQ(GetMovieState(), kMovieStatePlaying) << "a tap does not skip it";
    // The press applies at the end of the first frame; the finger is held
    // from the frame after the second on.
    mController->DrawFrame();
    mController->DrawFrame();
    const uint32_t heldFrom = GetClockMilliseconds();
    uint32_t lastPlaying = heldFrom;
    // The sample movie lasts three seconds and this loop gives up after two, so a finish seen here
    // comes from the held finger and not from the movie's own end.
    while (receiver.calls == 0 && GetClockMilliseconds() - heldFrom < 2000) {
        lastPlaying = GetClockMilliseconds();
        mController->DrawFrame();
    }
    EXPECT_EQ(receiver.calls, 1);
    EXPECT_EQ(GetMovieState(), kMovieStateIdle);
    // The hold has to pass 1000 ms, so 1001 is the earliest finish. A tick is about 33 ms, and the
    // 40 allowed on top let the finish fall on the first tick after that, but not on the second.
    EXPECT_LT(lastPlaying - heldFrom, 1001u + 40u);
    EXPECT_GE(GetClockMilliseconds() - heldFrom, 1001u);
}

TEST_F(MoviePlayerTest, TheAButtonHeldForOneSecondSkipsTheMovie) {
    cFakeControllers controllers;
    // The source is set before the controller wakes, and no pad is connected yet, so the movie
    // starts with touch as the active input.
    SetControllerSourceForTest(&controllers);
    Start();
    cCountingReceiver receiver;
    PlayMovie(kIntro, 0, 0, 0, 0, false, false, 1.0f);
    Arm(receiver);
    ASSERT_TRUE(TickUntil([] { return GetMovieState() == kMovieStatePlaying; }));
    // Pressing A makes the controller the active input.
    controllers.Connect(eControllerProfile::Extended).buttons[kControllerA] = 1.0f;
    mController->DrawFrame();
    EXPECT_EQ(GetGameControllerState().inUse, 1);
    // Measured after the frame that first saw the button, which is when the hold can begin to
    // count.
    const uint32_t heldFrom = GetClockMilliseconds();
    while (receiver.calls == 0 && GetClockMilliseconds() - heldFrom < 2000) mController->DrawFrame();
    EXPECT_EQ(receiver.calls, 1);
    EXPECT_GE(GetClockMilliseconds() - heldFrom, 1001u);
    EXPECT_EQ(GetMovieState(), kMovieStateIdle);
    // The fake controllers are a local and end with this test, before TearDown runs. The shell's
    // controller is therefore destroyed first, and then the source pointer is cleared.
    mController.reset();
    SetControllerSourceForTest(nullptr);
}

TEST_F(MoviePlayerTest, ATapStopsASkippableMovieAtOnce) {
    Start();
    cCountingReceiver receiver;
    // The first flag after the rectangle makes the movie skippable.
    PlayMovie(kIntro, 0, 0, 0, 0, true, false, 1.0f);
    Arm(receiver);
    ASSERT_TRUE(TickUntil([] { return GetMovieState() == kMovieStatePlaying; }));
    const sHostTouch finger{10.0f, 10.0f, GetSystemUptime(), 0.0f};
    mView->TouchesBegan({&finger, 1});
    // The touch itself stops the movie, with no frame drawn in between.
    EXPECT_EQ(GetMovieState(), kMovieStateIdle);
    EXPECT_FALSE(IsMovieShowing());
    mController->DrawFrame();
    EXPECT_EQ(receiver.calls, 1);
}

TEST_F(MoviePlayerTest, AMissingMovieFiresOnTheNextCheckAndM4vIsTried) {
    Start();
    cCountingReceiver receiver;
    PlayMovie("NoSuchMovie", 0, 0, 0, 0, false, false, 1.0f);
    // The file is looked for inside the call, so a missing one never enters loading. The finish is
    // still owed to the callback, though it is armed only afterwards.
    EXPECT_EQ(GetMovieState(), kMovieStateIdle);
    EXPECT_FALSE(IsMovieShowing());
    Arm(receiver);
    mController->DrawFrame();
    EXPECT_EQ(receiver.calls, 1);

    std::filesystem::copy_file(mFolders.Bundle() / kIntro, mFolders.Bundle() / "intro.m4v");
    // Asked for without an extension; the bundle now holds intro.m4v and no intro.mp4.
    PlayMovie("intro", 0, 0, 0, 0, false, false, 1.0f);
    EXPECT_EQ(GetMovieState(), kMovieStateLoading) << "the name with .m4v";
}

TEST_F(MoviePlayerTest, AMovieThatCannotBeDecodedFinishesAsAtItsEnd) {
    WriteWholeFile(mFolders.Bundle() / "broken.mp4", PatternBytes(4096, 3));
    Start();
    cCountingReceiver receiver;
    PlayMovie("broken.mp4", 0, 0, 0, 0, false, false, 1.0f);
    Arm(receiver);
    // The file exists, so the request is accepted and the fault comes to light only in the
    // decoder. It then takes the same way out as a normal end, so a script waiting for the movie
    // isn't left hanging.
    EXPECT_EQ(GetMovieState(), kMovieStateLoading);
    ASSERT_TRUE(TickUntil([&] { return receiver.calls > 0; }));
    EXPECT_EQ(GetMovieState(), kMovieStateIdle);
    EXPECT_FALSE(IsMoviePlaying());
}

TEST_F(MoviePlayerTest, AnotherThreadsRequestIsServedByTheNextFrame) {
    Start();
    // Atomic, because this thread reads it while the caller's thread may be writing it.
    std::atomic<bool> played{false};
    std::thread caller([&] {
        PlayMovie(kIntro, 0, 0, 0, 0, false, false, 1.0f);
        played = true;
    });
    // Waits without drawing, as a frame would serve the request before it could be seen pending.
    // PlayMovie is still blocked in the other thread, so played stays false.
    ASSERT_TRUE(WaitUntil([] { return IsPlayMovieRequested(); }, [] {}));
    EXPECT_FALSE(played);
    EXPECT_EQ(GetMovieState(), kMovieStateIdle);

    // A second caller waits its turn rather than overwriting the first.
    std::atomic<bool> stopped{false};
    std::thread second([&] {
        StopMovie();
        stopped = true;
    });
    // Time for the second thread to reach its call. Nothing of it can be seen yet, because it
    // posts its request only once the first has been served.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(IsStopMovieRequested());
    EXPECT_TRUE(IsPlayMovieRequested());

    mController->DrawFrame();
    // Joining before the frame was drawn would wait forever, since only the frame lets the caller
    // go.
    caller.join();
    EXPECT_TRUE(played);
    // Served: loading, or playing already when the decoder's first picture
    // came within the same frame.
    EXPECT_NE(GetMovieState(), kMovieStateIdle);
    ASSERT_TRUE(WaitUntil([] { return IsStopMovieRequested(); }, [] {}));
    mController->DrawFrame();
    second.join();
    EXPECT_TRUE(stopped);
    EXPECT_EQ(GetMovieState(), kMovieStateIdle);
}

TEST_F(MoviePlayerTest, TerminatingReleasesAWaitingCallerAndDropsItsRequest) {
    Start();
    std::thread caller([] { PlayMovie(kIntro, 0, 0, 0, 0, false, false, 1.0f); });
    ASSERT_TRUE(WaitUntil([] { return IsPlayMovieRequested(); }, [] {}));
    IOSAppDelegate delegate;
    // No frame is drawn before the join, so it is the termination that wakes the caller.
    delegate.WillTerminate();
    caller.join();
    EXPECT_FALSE(IsPlayMovieRequested());
    // A frame drawn afterwards must not start the movie that was asked for.
    mController->DrawFrame();
    EXPECT_EQ(GetMovieState(), kMovieStateIdle) << "the request was dropped";

    std::thread late([] { StopMovie(); });
    late.join();  // returns at once: no frame would serve it
    EXPECT_FALSE(IsStopMovieRequested());
}

TEST_F(MoviePlayerTest, CaptionsNeedThePlainTextAndPutTheFlaggedOneFirst) {
    Start({1024, 768}, {1024, 768});
    PlayMovie(kIntro, 0, 0, 0, 0, false, false, 1.0f);
    ASSERT_TRUE(TickUntil([] { return GetMovieState() == kMovieStatePlaying; }));

    // The text is copied when queued and ends at its first zero unit.
    std::vector<uint16_t> text = {'S', 'u', 'b', 0, 'X'};
    QueueMovieText(text.data(), static_cast<int32_t>(text.size()), true, true);
    // Overwrites the buffer before the queued work runs; a queue that kept only the pointer would
    // read these letters.
    text.assign(text.size(), 'Z');
    RunMainQueue();
    EXPECT_FALSE(MoviePlayer().IsCaptionShown()) << "only the flagged text: nothing shows";

    const std::vector<uint16_t> plain = {'H', 'e', 'l', 'l', 'o', 0};
    QueueMovieText(plain.data(), static_cast<int32_t>(plain.size()), true, false);
    // Queued text reaches the player only when the main queue runs, here by hand in place of the
    // application's loop.
    RunMainQueue();
    ASSERT_TRUE(MoviePlayer().IsCaptionShown());
    const cPictureLayer& label = *MoviePlayer().CaptionLabel();
    // A phone's label when the game names no font: the bottom 75 points.
    EXPECT_FLOAT_EQ(label.Frame().y, 768.0f - 75.0f);
    EXPECT_FLOAT_EQ(label.Frame().width, 1024.0f);
    EXPECT_FLOAT_EQ(label.Frame().height, 75.0f);

    // Two bands of ink: "Sub" over "Hello".
    const sRgbaPicture& picture = label.Picture();
    // One flag a row, set when some pixel there has an alpha above 128, which passes over the
    // faint edges of the letters.
    std::vector<bool> inked(static_cast<size_t>(picture.height));
    for (int32_t y = 0; y < picture.height; ++y) {
        for (int32_t x = 0; x < picture.width; ++x) {
            if (picture.rgba[static_cast<size_t>((y * picture.width + x) * 4 + 3)] > 128) inked[static_cast<size_t>(y)] = true;
        }
    }
    int bands = 0;
    // A band begins at an inked row with no ink in the row above, so rows of 0 1 1 0 1 count as
    // two.
    for (size_t y = 0; y < inked.size(); ++y) bands += inked[y] && (y == 0 || !inked[y - 1]) ? 1 : 0;
    EXPECT_EQ(bands, 2);

    // The caption shows over the movie, white.
    mController->DrawFrame();
    const std::vector<uint8_t> pixels = Capture();
    int white = 0;
    // Starts at row 693 = 768 - 75, the top of the label, at four bytes a pixel, so only the
    // caption's strip is searched.
    for (size_t i = static_cast<size_t>(693 * 1024 * 4); i < pixels.size(); i += 4) {
        white += pixels[i] > 240 && pixels[i + 1] > 240 && pixels[i + 2] > 240 ? 1 : 0;
    }
    EXPECT_GT(white, 20);

    MoviePlayer().DisplayMovieText(false);
    EXPECT_FALSE(MoviePlayer().IsCaptionShown());
}

TEST_F(MoviePlayerTest, ANamedCaptionFontSetsTheLabelsHeight) {
    Start({1024, 768}, {1024, 768});
    SetMovieTextFont("System", 18);
    PlayMovie(kIntro, 0, 0, 0, 0, false, false, 1.0f);
    ASSERT_TRUE(TickUntil([] { return GetMovieState() == kMovieStatePlaying; }));
    // Japanese comes from a fallback face.
    const std::u16string japanese = u"日本語";
    // Called directly on the player, not through the queue, as this is already the main thread.
    MoviePlayer().AddMovieTextUnicode(japanese, false);
    MoviePlayer().DisplayMovieText(true);
    ASSERT_NE(MoviePlayer().CaptionLabel(), nullptr);
    // The named font makes the label 23 points high in place of the 75 it has when no font is
    // named.
    EXPECT_FLOAT_EQ(MoviePlayer().CaptionLabel()->Frame().height, 23.0f);
    const sRgbaPicture& picture = MoviePlayer().CaptionLabel()->Picture();
    EXPECT_EQ(picture.width, 1024);
    EXPECT_EQ(picture.height, 23);
}

TEST_F(MoviePlayerTest, PauseHoldsTheMoviesTime) {
    Start();
    PlayMovie(kIntro, 0, 0, 0, 0, false, false, 1.0f);
    // A pause asked for while the movie is loading doesn't stick, so play still begins.
    MoviePlayer().MoviePause(true);
    ASSERT_TRUE(TickUntil([] { return GetMovieState() == kMovieStatePlaying; })) << "no pause while loading";
    mController->DrawFrame();
    mController->MoviePause(true);
    const double held = MoviePlayer().MovieSeconds();
    for (int i = 0; i < 3; ++i) mController->DrawFrame();
    // Exactly equal, not merely close: no part of the three frames may leak into the movie's time.
    EXPECT_DOUBLE_EQ(MoviePlayer().MovieSeconds(), held);
    mController->MoviePause(false);
    mController->DrawFrame();
    EXPECT_GT(MoviePlayer().MovieSeconds(), held);
    // One tick adds about 0.033 s. Had the three paused frames been caught up on resuming, the
    // step would be about 0.13 s and break this limit.
    EXPECT_LT(MoviePlayer().MovieSeconds(), held + 0.1);
}

TEST_F(MoviePlayerTest, TheLayerFollowsTheRectangleOrTheScreenAndItsScaling) {
    WriteColourMovie(mFolders.Bundle() / "wide.mp4", {{0.5, 0x80, 0x80, 0x80}}, 64, 36);
    Start({2048, 1536}, {1024, 768});
    // The rectangle is given in pixels and the layer is in points; at two pixels a point, 2048 x
    // 1456 becomes 1024 x 728.
    PlayMovie("wide.mp4", 0, 0, 2048, 1456, false, false, 1.0f);
    sLayerFrame frame = MoviePlayer().LayerFrame();
    EXPECT_FLOAT_EQ(frame.width, 1024.0f) << "pixels to points";
    EXPECT_FLOAT_EQ(frame.height, 728.0f);

    struct sCase {
        bool aspect;
        float y, height;
    };
    // The movie is 64 x 36. Fitted to a width of 1024 it is 1024 * 36 / 64 = 576 high, which
    // leaves (768 - 576) / 2 = 96 above it; stretched, it fills all 768.
    for (const sCase c : {sCase{true, 96.0f, 576.0f}, sCase{false, 0.0f, 768.0f}}) {
        SCOPED_TRACE(c.aspect);
        SetMovieScaling(c.aspect);
        PlayMovie("wide.mp4", 0, 0, 0, 0, false, false, 1.0f);
        // The outer layer is the same in both cases; the scaling changes only the picture inside
        // it, which is checked once play has begun.
        frame = MoviePlayer().LayerFrame();
        EXPECT_FLOAT_EQ(frame.width, 1024.0f) << "the whole screen";
        EXPECT_FLOAT_EQ(frame.height, 768.0f);
        ASSERT_TRUE(TickUntil([] { return GetMovieState() == kMovieStatePlaying; }));
        // The picture in the layer: fitted whole, or stretched over it.
        ASSERT_NE(MoviePlayer().VideoLayer(), nullptr);
        EXPECT_FLOAT_EQ(MoviePlayer().VideoLayer()->Frame().y, c.y);
        EXPECT_FLOAT_EQ(MoviePlayer().VideoLayer()->Frame().height, c.height);
        // Stops the movie so that the next case begins from idle with its own scaling.
        StopMovie();
    }
}

// A script's movie through the wired shell: the shell callback set by the
// script command fires once when the movie ends, and in the next frame when
// the movie is missing.
TEST_F(MoviePlayerTest, TheScriptsShellCallbackFiresOnceAtTheEndOrNextFrameForAMissingMovie) {
    WriteColourMovie(mFolders.Bundle() / "short.mp4", {{0.2, 0xFF, 0, 0}});
    Start();
    cCountingReceiver ended;
    ShellMovie().PlayMovie("short.mp4", 0, 0, 0, 0, false, false, 1.0f);
    EXPECT_EQ(GetMovieState(), kMovieStateLoading);
    // Set after the request, as a script does with two commands in a row, so the player must not
    // have reported its finish before this line.
    SetShellCallback(sCallbackHandle(ended.WeakProxy(), 3));
    mController->DrawFrame();
    EXPECT_EQ(ended.calls, 0) << "not while the movie plays";
    ASSERT_TRUE(TickUntil([&] { return ended.calls > 0; }));
    EXPECT_EQ(ended.lastIndex, 3u);
    for (int i = 0; i < 5; ++i) mController->DrawFrame();
    EXPECT_EQ(ended.calls, 1);

    cCountingReceiver missing;
    ShellMovie().PlayMovie("NoSuchMovie.mp4", 0, 0, 0, 0, false, false, 1.0f);
    SetShellCallback(sCallbackHandle(missing.WeakProxy(), 4));
    // Even a movie that can't be found reports from a frame. Were it reported inside the call, the
    // callback would not yet be set and the script would wait forever.
    EXPECT_EQ(missing.calls, 0) << "not inside the call";
    mController->DrawFrame();
    EXPECT_EQ(missing.calls, 1);
    EXPECT_EQ(missing.lastIndex, 4u);
    mController->DrawFrame();
    EXPECT_EQ(missing.calls, 1);
    // The second movie's finish must not reach the first movie's receiver again.
    EXPECT_EQ(ended.calls, 1);
}

}  // namespace
