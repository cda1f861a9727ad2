// The application delegate: the lifecycle answers, audio interruptions,
// platform events and the legal splash picture, on the fixed clock.

#include "shell/AppDelegate.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/SoundManager.h"
#include "platform/base/Clock.h"
#include "platform/host/PngWriter.h"
#include "shell/Notifications.h"
#include "tests/shell/ShellFixture.h"

namespace {

int gGameAudioContext = 0;  // only its address is used, as a context handle

// Writes a one-colour PNG of the given size into the bundle.
void WriteSplash(const cTestFolders& folders, const char* name, uint32_t width, uint32_t height,
                 std::array<uint8_t, 4> colour) {
    std::vector<uint8_t> rgba;
    for (uint32_t i = 0; i < width * height; ++i) rgba.insert(rgba.end(), colour.begin(), colour.end());
    std::string error;
    ASSERT_TRUE(WritePng(folders.Bundle() / name, width, height, rgba, eRowOrder::TopFirst, error)) << error;
}

class AppDelegateTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Set after the base fixture is up, so that tests can see this very handle taken away and
        // given back.
        SetOpenALContext(&gGameAudioContext);
    }
    void TearDown() override {
        // These settings live outside the fixture and a test may end with audio paused or the idle
        // timer off, so they are put back before the base fixture goes down.
        SetOpenALContext(nullptr);
        SetApplicationIdleTimerDisabled(false);
        SoundManager().ResumeAudio();
        ShellTest::TearDown();
    }

    // The launch as the application runs it.
    void Launch() {
        Wake();
        mDelegate.DidFinishLaunching();
        // Carries out what launching has put on the main queue before the view appears and the
        // application becomes active.
        RunMainQueue();
        mController->ViewWillAppear();
        mDelegate.DidBecomeActive();
        // Drops the events of the launch itself, such as the network status 25, so that a test
        // sees only what it causes.
        PlatformEvents().clear();
    }

    IOSAppDelegate mDelegate;
};

TEST_F(AppDelegateTest, LaunchingReportsTheNetworkAndShowsTheSplash) {
    Wake();
    EXPECT_TRUE(mDelegate.DidFinishLaunching());
    // The status is reported within the call, before the main queue has had a turn.
    EXPECT_EQ(PlatformEvents(), std::vector<int32_t>{25});
    EXPECT_TRUE(IsSplashShowing());
    EXPECT_EQ(TestReachability().Created().back(), "address 0.0.0.0") << "the internet connection is watched";
}

TEST_F(AppDelegateTest, EachChangeOfTheNetworkIsOneNotificationAndOneEvent) {
    Launch();
    int notifications = 0;
    // Declared after the counter it captures by reference, so it is destroyed first and never
    // counts into a dead variable.
    const cObservation counting = DefaultNotificationCenter().AddObserver(
        std::string(kReachabilityChangedNotification), [&](const sNotification&) { ++notifications; });

    TestReachability().SetFlags(kReachabilityReachable);
    EXPECT_EQ(notifications, 0) << "the change waits for the main queue's turn";
    RunMainQueue();
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(PlatformEvents(), std::vector<int32_t>{25});

    mDelegate.WillTerminate();
    TestReachability().SetFlags(0);
    RunMainQueue();
    EXPECT_EQ(notifications, 1) << "the notifier stops with the application";
    // Ending the application and the late change together add a single 0, and no further network
    // status.
    EXPECT_EQ(PlatformEvents(), (std::vector<int32_t>{25, 0}));
}

TEST_F(AppDelegateTest, ANetworkWithoutReachabilityStillReportsItsStatus) {
    Wake();
    // The failure has to be arranged before launching, which is when the watch is created. The
    // launch still succeeds and reports the same 25 as with a working network; stderr is captured
    // to keep the expected complaint out of the test's output.
    TestReachability().FailCreation(ENOMEM);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(mDelegate.DidFinishLaunching());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(PlatformEvents(), std::vector<int32_t>{25});
}

TEST_F(AppDelegateTest, ResigningActiveOnlyStopsPresenting) {
    Launch();
    // This records the game's wish; SetApplicationIdleTimerDisabled below changes the state that
    // is in force.
    SetIdleTimerDisabled(true);
    mDelegate.WillResignActive();
    EXPECT_FALSE(IsPresentAllowed());
    EXPECT_TRUE(mController->IsAnimating());
    EXPECT_EQ(GetOpenALContext(), &gGameAudioContext);
    EXPECT_FALSE(SoundManager().IsAudioPaused());

    // Clears the state in force by hand, so that finding it set afterwards shows that becoming
    // active has applied the wish again.
    SetApplicationIdleTimerDisabled(false);
    mDelegate.DidBecomeActive();
    EXPECT_TRUE(IsPresentAllowed());
    EXPECT_TRUE(IsApplicationIdleTimerDisabled()) << "the game's idle-timer wish applies";
    EXPECT_TRUE(PlatformEvents().empty()) << "no pause, no resume";
}

TEST_F(AppDelegateTest, BackgroundAndBackPauseAndResumeOnce) {
    Launch();
    SetIdleTimerDisabled(true);
    mDelegate.WillResignActive();
    mDelegate.DidEnterBackground();
    EXPECT_TRUE(HasEnteredBackground());
    EXPECT_FALSE(mController->IsAnimating());
    EXPECT_EQ(GetOpenALContext(), nullptr);
    // The timer runs again in the background although the game's wish stands; the wish is kept and
    // takes effect on return.
    EXPECT_FALSE(IsApplicationIdleTimerDisabled());
    EXPECT_TRUE(SoundManager().IsAudioPaused());
    EXPECT_EQ(PlatformEvents(), std::vector<int32_t>{8});

    mDelegate.WillEnterForeground();
    mDelegate.DidBecomeActive();
    EXPECT_FALSE(HasEnteredBackground());
    EXPECT_TRUE(mController->IsAnimating());
    EXPECT_EQ(GetOpenALContext(), &gGameAudioContext);
    EXPECT_TRUE(IsApplicationIdleTimerDisabled());
    EXPECT_FALSE(SoundManager().IsAudioPaused());
    // Event 8 pauses and 9 resumes, and the whole way back sends 9 just once.
    EXPECT_EQ(PlatformEvents(), (std::vector<int32_t>{8, 9}));

    // Active again without a stay in the background: no second resume.
    mDelegate.DidBecomeActive();
    EXPECT_EQ(PlatformEvents(), (std::vector<int32_t>{8, 9}));
}

TEST_F(AppDelegateTest, AnAudioInterruptionWhileActiveGivesTheContextBack) {
    Launch();
    // 1 begins an interruption and takes the context away, 0 ends it and restores the same handle.
    // The game is told nothing, so no pause or resume event appears.
    mDelegate.HandleAudioInterruption(1);
    EXPECT_EQ(GetOpenALContext(), nullptr);
    mDelegate.HandleAudioInterruption(0);
    EXPECT_EQ(GetOpenALContext(), &gGameAudioContext);
    mDelegate.HandleAudioInterruption(7);  // neither: nothing
    EXPECT_EQ(GetOpenALContext(), &gGameAudioContext);
    EXPECT_TRUE(PlatformEvents().empty());
}

TEST_F(AppDelegateTest, EventsOtherThanPauseAndResumeChangeNothing) {
    // The list leaves out 8 and 9, the two events that act, which are sent after the loop in that
    // order.
    for (const int32_t event : {0, 1, 2, 3, 4, 5, 6, 7, 10, 20, 25, 28, -1}) {
        OnPlatformEvent(event);
        EXPECT_FALSE(SoundManager().IsAudioPaused()) << event;
    }
    OnPlatformEvent(8);
    EXPECT_TRUE(SoundManager().IsAudioPaused());
    OnPlatformEvent(9);
    EXPECT_FALSE(SoundManager().IsAudioPaused());
}

TEST_F(AppDelegateTest, TheSplashPictureFollowsTheLanguage) {
    struct sCase {
        const char* lang;
        const char* picture;
    };
    // Region and encoding do not matter: es_MX.UTF-8 picks the Spanish picture. Languages without
    // a picture of their own, such as Portuguese or Russian, get the English one.
    const sCase cases[] = {
        {"es_MX.UTF-8", "LegalScreens_SPA.png"}, {"fr_FR", "LegalScreens_FRE.png"},
        {"de_AT", "LegalScreens_GER.png"},       {"it_IT", "LegalScreens_ITA.png"},
        {"ja_JP", "LegalScreens_JPN.png"},       {"pt_PT", "LegalScreens_ENG.png"},
        {"ru_RU", "LegalScreens_ENG.png"},       {"zh_TW", "LegalScreens_ENG.png"},
        {"ar_SA", "LegalScreens_ENG.png"},       {"en_US", "LegalScreens_ENG.png"},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.lang);
        // Has to exist before the language index is asked for in the next statement.
        const cScopedLanguage language(c.lang);
        EXPECT_EQ(SplashPictureName(GetDeviceLanguageIndex()), c.picture);
    }
}

TEST_F(AppDelegateTest, ASquareSplashFillsTheMiddleAndGoesAfterFiveSeconds) {
    const cScopedLanguage language("pt_BR.UTF-8");
    // The picture and the screen size must be in place before Launch, which is what shows the
    // splash.
    WriteSplash(mFolders, "LegalScreens_ENG.png", 512, 512, {255, 0, 0, 255});
    UseGlOfSize(1024, 768);
    Launch();
    ASSERT_TRUE(IsSplashShowing());
    const sLayerFrame frame = mController->SplashView()->Frame();
    // The 512-pixel square grows by 768 / 512 = 1.5 to the full height, which leaves (1024 - 768)
    // / 2 = 128 points on either side.
    EXPECT_FLOAT_EQ(frame.x, 128.0f);
    EXPECT_FLOAT_EQ(frame.y, 0.0f);
    EXPECT_FLOAT_EQ(frame.width, 768.0f);
    EXPECT_FLOAT_EQ(frame.height, 768.0f);

    // The view shows it over black: red from x 128 to 895, black beside.
    mView->ShowLayersOnBlack();
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(mDrawable->CaptureRgba(pixels));
    // Rows are 1024 pixels of four bytes, and red is the first byte of each.
    const auto red = [&](int32_t x, int32_t y) { return pixels[static_cast<size_t>((y * 1024 + x) * 4)]; };
    for (const int32_t y : {0, 384, 767}) {
        EXPECT_EQ(red(127, y), 0) << y;
        EXPECT_EQ(red(128, y), 255) << y;
        EXPECT_EQ(red(895, y), 255) << y;
        EXPECT_EQ(red(896, y), 0) << y;
    }

    // Sleep counts microseconds: 4,999,000 and then 1,000 make exactly five seconds. The splash is
    // taken down on the main queue, so each check follows a turn of it.
    mPacer.Sleep(4999000);
    RunMainQueue();
    EXPECT_TRUE(IsSplashShowing());
    mPacer.Sleep(1000);
    RunMainQueue();
    EXPECT_FALSE(IsSplashShowing());
}

TEST_F(AppDelegateTest, AMissingSplashIsAnEmptyPictureShownAndTakenDownAlike) {
    Launch();
    ASSERT_TRUE(IsSplashShowing());
    // No picture was written to the bundle, so the view holds one of zero width. It still counts
    // as showing, can be drawn, and goes at the same five seconds.
    EXPECT_EQ(mController->SplashView()->Picture().width, 0);
    EXPECT_FLOAT_EQ(mController->SplashView()->Frame().width, 0.0f);
    mView->ShowLayersOnBlack();
    mPacer.Sleep(5000000);
    RunMainQueue();
    EXPECT_FALSE(IsSplashShowing());
}

TEST_F(AppDelegateTest, WithoutAViewControllerThereIsNoSplash) {
    // Called without Wake or Launch, so there is no controller to carry the view.
    IOS_ShowSplashScreen();
    EXPECT_FALSE(IsSplashShowing());
}

TEST(SplashFitTest, PicturesFitWholeAndCentreOnWholePoints) {
    struct sCase {
        int32_t width, height, physWidth, physHeight;
        sLayerFrame frame;
    };
    // The physical sides are given upright and the frame lies across, so 768 x 1024 is a screen
    // 1024 wide. 960 x 640 scales by the smaller ratio, 1024 / 960, to 1024 x 682.67. The screen's
    // centre is cut to whole points: 375 / 2 becomes 187, and 187 - 187.5 gives the y of -0.5. An
    // empty picture sits at the centre with no size, and a screen without size leaves the picture
    // unscaled around the origin.
    const sCase cases[] = {
        {512, 512, 768, 1024, {128.0f, 0.0f, 768.0f, 768.0f}},
        {960, 640, 768, 1024, {0.0f, 43.0f - 1.0f / 3.0f, 1024.0f, 682.0f + 2.0f / 3.0f}},
        {2048, 1536, 768, 1024, {0.0f, 0.0f, 1024.0f, 768.0f}},
        {480, 320, 375, 812, {124.75f, -0.5f, 562.5f, 375.0f}},
        {0, 0, 768, 1024, {512.0f, 384.0f, 0.0f, 0.0f}},
        {100, 50, 0, 0, {-50.0f, -25.0f, 100.0f, 50.0f}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const sLayerFrame frame = FitSplash(c.width, c.height, c.physWidth, c.physHeight);
        // The tolerance allows for sides that are thirds and have no exact float.
        EXPECT_NEAR(frame.x, c.frame.x, 1e-3);
        EXPECT_NEAR(frame.y, c.frame.y, 1e-3);
        EXPECT_NEAR(frame.width, c.frame.width, 1e-3);
        EXPECT_NEAR(frame.height, c.frame.height, 1e-3);
    }
}

}  // namespace
