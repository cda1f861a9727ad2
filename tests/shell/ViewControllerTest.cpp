// The view controller's frame loop on the fixed clock: the start-up tick,
// splash ticks, the frame floor, swaps, and what it sets up when it wakes.

#include "shell/ViewController.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/Game.h"
#include "gui/controls/InputState.h"
#include "platform/base/Clock.h"
#include "tests/shell/LocaleRecorder.h"
#include "tests/shell/ShellFixture.h"

namespace {

using ViewControllerTest = ShellTest;

TEST_F(ViewControllerTest, WakingSetsTheControllerFramebufferAndLanguageUp) {
    // The language must be in place before Wake, which reads it: "de_DE.UTF-8" becomes the game's
    // German id and the two-letter code "de".
    const cScopedLanguage language("de_DE.UTF-8");
    const cLocaleRecorder locale;
    Wake();
    EXPECT_EQ(ViewController(), mController.get());
    EXPECT_FALSE(mController->IsAnimating());
    EXPECT_EQ(mController->AnimationFrameInterval(), 1);
    EXPECT_EQ(Game().LanguageId(), cGame::kLanguageGerman);
    EXPECT_EQ(locale.last, "de");
    EXPECT_NEAR(GetClockSeconds(), 0.0, 1e-9) << "the clock starts at wake-up";

    // Destroying the controller also has to clear the global pointer to it; the screen width then
    // falls back to 1024.
    mController.reset();
    EXPECT_EQ(ViewController(), nullptr);
    EXPECT_EQ(GetScreenWidth(), 1024u) << "no view, no screen";
}

// StartGame spends the first tick on the start-up, so the process tick count stays 0. Tests that
// want an ordinary frame therefore call DrawFrame after StartGame.
TEST_F(ViewControllerTest, TheFirstTickRunsOnlyTheStartUp) {
    Wake();
    StartGame();
    EXPECT_EQ(sFakeGame::startups, 1);
    EXPECT_EQ(sFakeGame::processes, 0);
    EXPECT_EQ(sFakeGame::renders, 0);
    EXPECT_EQ(mController->ProcessTicks(), 0u);

    mController->DrawFrame();
    EXPECT_EQ(sFakeGame::startups, 1);
    EXPECT_EQ(sFakeGame::processes, 1);
    EXPECT_EQ(sFakeGame::renders, 1);
    EXPECT_EQ(mController->ProcessTicks(), 1u);
}

TEST_F(ViewControllerTest, AStartUpThatFailsIsKeptWithItsMessage) {
    Wake();
    // The message has to be set before StartGame, because the start-up runs inside that call. The
    // failure is recorded on the controller and does not escape as an exception.
    sFakeGame::startupFailure = "cannot load world.bin";
    StartGame();
    EXPECT_TRUE(mController->StartupFailed());
    EXPECT_EQ(mController->StartupError(), "cannot load world.bin");
}

TEST_F(ViewControllerTest, SplashTicksReadInputButNeitherProcessNorRender) {
    Wake();
    StartGame();
    mController->SetSplashView(std::make_unique<cPictureLayer>(sRgbaPicture{}, sLayerFrame{}));
    // The key event is posted after this advance, so it waits for the next one, which the splash
    // tick makes.
    InputState::Advance();
    const sKeyEvent escape{0, 0};
    InputState::OnEvent(kInputKeyDown, &escape);
    const int presents = mDrawable->presents;

    mController->DrawFrame();
    EXPECT_EQ(sFakeGame::processes, 0);
    EXPECT_EQ(sFakeGame::renders, 0);
    EXPECT_EQ(mDrawable->presents, presents);
    EXPECT_EQ(mController->SwapCount(), 0);
    // The splash tick advances the input like any frame.
    EXPECT_EQ(GetKeyState(0), kKeyStateJustPressed);

    mController->SetSplashView(nullptr);
    mController->DrawFrame();
    EXPECT_EQ(sFakeGame::processes, 1);
    EXPECT_EQ(GetKeyState(0), kKeyStateHeld) << "no second press after the splash";
}

TEST_F(ViewControllerTest, AFrameShorterThanAThirtiethSleepsTheRest) {
    struct sCase {
        uint32_t spanMicroseconds;
        double secondsAfter;
    };
    // The floor is a whole 33,333 microseconds: 33,333 - 20,000 leaves 13,333 to sleep, 33,333 -
    // 33,000 leaves 333, and 40,000 is already past it.
    const sCase cases[] = {
        {20000, 0.020 + 0.013333},  // sleeps 13,333 microseconds
        {33000, 0.033 + 0.000333},
        {40000, 0.040},  // longer than the floor: no sleep, no catching up
    };
    Wake();
    StartGame();
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.spanMicroseconds);
        sFakeGame::processMicroseconds = c.spanMicroseconds;
        const double before = GetClockSeconds();
        mController->DrawFrame();
        // The tolerance is a thousandth of a microsecond, so a floor a third of a microsecond
        // longer, at exactly one thirtieth, would fail the first two cases.
        EXPECT_NEAR(GetClockSeconds() - before, c.secondsAfter, 1e-9);
    }
}

TEST_F(ViewControllerTest, OneSwapPresentsAndAdvancesTheInputASecondAlsoAsksForDisplay) {
    Wake();
    StartGame();
    InputState::Advance();
    const sKeyEvent key{29, 0};
    InputState::OnEvent(kInputKeyDown, &key);
    const int presents = mDrawable->presents;

    mController->DrawFrame();
    EXPECT_EQ(mController->SwapCount(), 1);
    EXPECT_EQ(mDrawable->presents, presents + 1);
    EXPECT_FALSE(mView->NeedsDisplay());
    EXPECT_EQ(GetKeyState(29), kKeyStateJustPressed);

    // A second swap within the same frame still counts, but another input advance would turn key
    // 29 from just pressed to held.
    mController->SwapBuffers();
    EXPECT_EQ(mController->SwapCount(), 2);
    EXPECT_TRUE(mView->NeedsDisplay());
    EXPECT_EQ(GetKeyState(29), kKeyStateJustPressed) << "one input advance a frame";
}

TEST_F(ViewControllerTest, TheStartUpPicksTheLargeTextOnWideScreens) {
    struct sCase {
        int32_t width;
        float scale;
    };
    // The limit lies between 1500 and 1501 pixels: 1501 raises the scale to 2, while 1500 ends at
    // the 1.5 set below.
    for (const sCase c : {sCase{2048, 2.0f}, sCase{1501, 2.0f}, sCase{1500, 1.5f}, sCase{1334, 1.5f}}) {
        SCOPED_TRACE(c.width);
        mController.reset();
        mView.reset();
        // Put back for each case, because the wide cases run first and would otherwise leave their
        // 2 to the narrow ones.
        SetLargeTextScale(1.5f);
        Wake({c.width, 750}, {c.width, 750});
        StartGame();
        EXPECT_FLOAT_EQ(LargeTextScale(), c.scale);
    }
}

TEST_F(ViewControllerTest, TheDisplayLinkStartsAndStopsOnceAndTakesIntervalsFromOne) {
    Wake();
    mController->ViewWillAppear();
    EXPECT_TRUE(mController->IsAnimating());
    // Starting again while running adds nothing to undo: the single ViewWillDisappear below is
    // enough to stop the link.
    mController->StartAnimation();
    EXPECT_TRUE(mController->IsAnimating());
    // An interval of 0 leaves 1 in force; a valid change while running keeps the link going.
    mController->SetAnimationFrameInterval(0);
    EXPECT_EQ(mController->AnimationFrameInterval(), 1);
    mController->SetAnimationFrameInterval(2);
    EXPECT_EQ(mController->AnimationFrameInterval(), 2);
    EXPECT_TRUE(mController->IsAnimating());
    mController->ViewWillDisappear();
    EXPECT_FALSE(mController->IsAnimating());
}

TEST_F(ViewControllerTest, MemoryWarningsAndRouteChangesBecomePlatformEvents) {
    Wake();
    mController->DidReceiveMemoryWarning();
    mController->RouteChanged();
    EXPECT_EQ(PlatformEvents(), (std::vector<int32_t>{20, 28}));
}

TEST(DeviceLanguageTest, TheFirstTwoLettersPickTheIndexAndTheGameCode) {
    struct sCase {
        const char* lang;
        int32_t index;
        const char* code;
    };
    // The index and the game code are looked up separately: Portuguese has its own index 9 but the
    // code "en", nb, nn and no share 19, "C" gives 20, and Japanese maps to "jp", not "ja".
    const sCase cases[] = {
        {"en_GB.UTF-8", 0, "en"}, {"es_ES.UTF-8", 5, "es"}, {"fr_CA", 7, "fr"},
        {"de", 8, "de"},          {"pt_BR.UTF-8", 9, "en"}, {"it_IT", 10, "it"},
        {"ru_RU", 11, "en"},      {"zh_CN", 12, "en"},      {"ar_EG", 13, "en"},
        {"ja_JP.UTF-8", 14, "jp"}, {"ko_KR", 15, "en"},     {"sv_SE", 18, "en"},
        {"nb_NO", 19, "en"},      {"nn_NO", 19, "en"},      {"no", 19, "en"},
        {"C.UTF-8", 20, "en"},    {"", 20, "en"},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.lang);
        const cScopedLanguage language(c.lang);
        const int32_t index = GetDeviceLanguageIndex();
        EXPECT_EQ(index, c.index);
        EXPECT_STREQ(GameLanguageCode(index), c.code);
    }
    // Indices that only the game code table knows.
    EXPECT_STREQ(GameLanguageCode(4), "es");
    EXPECT_STREQ(GameLanguageCode(6), "fr");
}

}  // namespace
