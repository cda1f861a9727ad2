// The first screens a new player meets, in a real window (run under
// xvfb-run, SDL's x11 driver): the game program's shell with the services
// library, on the sample data and a fresh documents folder, clicked through
// as a person would, at the positions where the screens draw their texts:
// "Skip Sign in" on the library's sign-in screen, its terms' check box and
// "Next", then a slot of the PDA's auto-save choice, on to the city. Each screen on the way is read back
// from the window and must show more than one colour and its title inside
// the view.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "engine/core/SaveGameMgr.h"
#include "gui/frontend/SaveLoadApp.h"
#include "gui/pda/Pda.h"
#include "missions/main/MainScript.h"
#include "platform/host/HostEvents.h"
#include "platform/host/PngWriter.h"
#include "services/facade/ZentrikTooling.h"
#include "shell/Application.h"
#include "shell/ZentrikAppDelegate.h"
#include "tests/game/FirstMissionStandIn.h"
#include "tests/gui/pda/PdaTextFinder.h"

namespace {

namespace fs = std::filesystem;

// Turns of the shell that a screen gets to come up; on the fixed clock a
// turn is one frame of the game or of the services library's screens.
constexpr int32_t kTurnsToAppear = 900;

// The titles of the services library's start-up screens, and the text of
// the terms' check box.
constexpr std::string_view kSignInTitle = "Sign in with your Zentrik Games account";
constexpr std::string_view kTermsTitle = "Zentrik Games Policies & Terms";
constexpr std::string_view kAcceptText =
    "I accept the Terms of Service, and I acknowledge that I have read and understood the Privacy Policy.";

struct sBox {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
};

// A view of the game: its size in points and the device idiom.
struct sView {
    const char* name;
    int32_t width;
    int32_t height;
    eHostIdiom idiom;
};

class FirstScreensWindowTest : public ::testing::TestWithParam<sView> {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display: run under xvfb-run";
        mWork = fs::temp_directory_path() / ("mvk-first-screens-" + std::to_string(::getpid()));
        fs::remove_all(mWork);
        fs::create_directories(mWork / "documents");
        // A player new to the machine: the services library keeps its
        // settings, keychain and caches here, and nobody is signed in.
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
            ::setenv(name, (mWork / name).c_str(), 1);
        }
        ::unsetenv("XDG_RUNTIME_DIR");
    }
    void TearDown() override {
        mApplication.reset();
        if (!mWork.empty()) fs::remove_all(mWork);
    }

    void Start(int32_t width, int32_t height, eHostIdiom idiom) {
        sHostOptions options;
        options.dataFolder = MVK_SAMPLE_DATA;
        options.documentsFolder = (mWork / "documents").string();
        options.fixedClock = true;
        options.width = width;
        options.height = height;
        options.idiom = idiom;
        // The city the slot leads to is the free world's.
        mApplication = std::make_unique<cApplication>(options, FreeWorldGameSteps(), std::make_unique<AppDelegate>());
        std::string error;
        ASSERT_TRUE(mApplication->Launch(error)) << error;
        ASSERT_FALSE(mApplication->IsHeadless()) << "the test needs a window";
    }

    // Turns until the condition holds; false when it never did.
    bool RunUntil(const std::function<bool()>& done, int32_t turns = kTurnsToAppear) {
        for (int32_t turn = 0; turn < turns; ++turn) {
            if (done()) return true;
            mApplication->RunTurn();
            if (mApplication->IsTerminating()) return false;
        }
        return done();
    }
    void RunTurns(int32_t turns) {
        for (int32_t turn = 0; turn < turns && !mApplication->IsTerminating(); ++turn) mApplication->RunTurn();
    }

    // A click of the left mouse button, which the window hands on as a
    // touch, with a few frames held down.
    void ClickAt(double x, double y) {
        const sHostTouch at{static_cast<float>(x), static_cast<float>(y), 0.0, 0.0f};
        mApplication->EventTarget().OnTouches(eHostTouchPhase::Began, std::span(&at, 1));
        RunTurns(3);
        mApplication->EventTarget().OnTouches(eHostTouchPhase::Ended, std::span(&at, 1));
        RunTurns(1);
    }

    // What the window shows now, written for a look; its pixels and where
    // it went.
    struct sShot {
        std::vector<uint8_t> rgba;
        sSurfaceSize size;
        fs::path picture;
    };
    sShot Shoot(const std::string& name) {
        sShot shot;
        shot.size = mApplication->Drawable().DrawableSize();
        if (!mApplication->Drawable().CaptureRgba(shot.rgba)) return shot;
        // In the build tree (the test's working folder), beside the other
        // runs' pictures.
        const fs::path folder = fs::current_path() / "tests" / "first-screens";
        std::error_code ignored;
        fs::create_directories(folder, ignored);
        shot.picture = folder / (std::string(GetParam().name) + "-" + name + ".png");
        std::string error;
        WritePng(shot.picture, static_cast<uint32_t>(shot.size.width), static_cast<uint32_t>(shot.size.height),
                 shot.rgba, eRowOrder::TopFirst, error);
        return shot;
    }
    std::string Snapshot(const std::string& name) {
        const sShot shot = Shoot(name);
        return shot.picture.empty() ? "; nothing read back" : "; see " + shot.picture.string();
    }

    // The screen as the window shows it now: more than one colour, and,
    // when given, the title's box inside the view.
    void CheckScreen(const std::string& name, const std::optional<sBox>& title) {
        const sShot shot = Shoot(name);
        ASSERT_FALSE(shot.rgba.empty()) << name << ": nothing read back";
        std::unordered_set<uint32_t> colours;
        for (size_t at = 0; at + 4 <= shot.rgba.size(); at += 4) {
            colours.insert(static_cast<uint32_t>(shot.rgba[at]) | static_cast<uint32_t>(shot.rgba[at + 1]) << 8 |
                           static_cast<uint32_t>(shot.rgba[at + 2]) << 16);
        }
        const std::string where = name + "; see " + shot.picture.string();
        EXPECT_GT(colours.size(), 1u) << where;
        if (!title) return;
        EXPECT_GT(title->width, 0.0) << where;
        EXPECT_GT(title->height, 0.0) << where;
        EXPECT_GE(title->x, 0.0) << where;
        EXPECT_GE(title->y, 0.0) << where;
        EXPECT_LE(title->x + title->width, shot.size.width) << where;
        EXPECT_LE(title->y + title->height, shot.size.height) << where;
    }

    std::optional<sBox> DrawnServicesText(std::string_view text) {
        const std::optional<sWindowRect> found = ZentrikTooling::FindDrawnText(text);
        if (!found) return std::nullopt;
        return sBox{found->x, found->y, found->width, found->height};
    }
    std::optional<sBox> DrawnPdaText(std::string_view text) {
        const sSurfaceSize size = mApplication->Drawable().DrawableSize();
        const std::optional<Gui::sPdaTextBox> found = Gui::FindDrawnPdaText(text, size.width, size.height);
        if (!found) return std::nullopt;
        return sBox{found->x, found->y, found->width, found->height};
    }

    fs::path mWork;
    std::unique_ptr<cApplication> mApplication;
};

// Each view is a game start of its own: CTest runs one per process.
TEST_P(FirstScreensWindowTest, AFreshGameIsClickedThroughToTheCity) {
    Start(GetParam().width, GetParam().height, GetParam().idiom);
    if (IsSkipped() || HasFatalFailure()) return;

    // The services library's sign-in screen, over the paused game.
    std::optional<sBox> skip;
    ASSERT_TRUE(RunUntil([&] { return (skip = DrawnServicesText("Skip Sign in")).has_value(); }))
        << "the sign-in screen never showed \"Skip Sign in\"";
    RunTurns(10);
    skip = DrawnServicesText("Skip Sign in");
    ASSERT_TRUE(skip.has_value());
    const std::optional<sBox> signInTitle = DrawnServicesText(kSignInTitle);
    ASSERT_TRUE(signInTitle.has_value()) << Snapshot("sign-in-title");
    CheckScreen("sign-in", *signInTitle);
    ClickAt(skip->x + skip->width / 2, skip->y + skip->height / 2);

    // The services library's terms, the first time on this machine: the
    // check box's text, then "Next".
    std::optional<sBox> accept;
    ASSERT_TRUE(RunUntil([&] { return (accept = DrawnServicesText(kAcceptText)).has_value(); }))
        << "the terms never showed" << Snapshot("no-terms");
    RunTurns(10);
    accept = DrawnServicesText(kAcceptText);
    ASSERT_TRUE(accept.has_value());
    const std::optional<sBox> termsTitle = DrawnServicesText(kTermsTitle);
    ASSERT_TRUE(termsTitle.has_value()) << Snapshot("terms-title");
    CheckScreen("terms", *termsTitle);
    ClickAt(accept->x + accept->width / 2, accept->y + accept->height / 2);
    RunTurns(5);
    const std::optional<sBox> next = DrawnServicesText("Next");
    ASSERT_TRUE(next.has_value()) << Snapshot("no-next");
    ClickAt(next->x + next->width / 2, next->y + next->height / 2);

    // The auto-save choice: its title and two slots, settled.
    std::optional<sBox> title;
    ASSERT_TRUE(RunUntil([&] {
        return Pda().GetCurrentAppId() == Gui::cAutoSaveSelectApp::kAppId && !Pda().IsAppSwitching() &&
               (title = DrawnPdaText("AUTO-SAVE")).has_value();
    })) << "the auto-save choice never came up (app " << Pda().GetCurrentAppId() << ")" << Snapshot("no-auto-save");
    RunTurns(10);
    title = DrawnPdaText("AUTO-SAVE");
    ASSERT_TRUE(title.has_value());
    CheckScreen("auto-save", *title);
    std::optional<sBox> slot = DrawnPdaText("EMPTY SLOT");
    ASSERT_TRUE(slot.has_value()) << "no slot drawn";
    ClickAt(slot->x + slot->width / 2, slot->y + slot->height / 2);

    // The city, with the HUD.
    ASSERT_TRUE(RunUntil([&] {
        return Pda().GetCurrentAppId() == Gui::cPda::kHudAppId && !Pda().IsAppSwitching() &&
               gScriptMain.IsWorldStarted();
    })) << "the click on the slot did not lead to the city (app " << Pda().GetCurrentAppId() << ")"
        << Snapshot("no-city");
    RunTurns(5);
    EXPECT_TRUE(SaveGameMgr().IsAutoSaveOn()) << "the click chose the slot";
    CheckScreen("city", std::nullopt);
}

// The pad's screen, and a phone's, much wider than the design screen.
INSTANTIATE_TEST_SUITE_P(Views, FirstScreensWindowTest,
                         ::testing::Values(sView{"Pad", 1024, 768, eHostIdiom::Pad},
                                           sView{"Phone", 812, 375, eHostIdiom::Phone}),
                         [](const ::testing::TestParamInfo<sView>& info) { return std::string(info.param.name); });

}  // namespace
