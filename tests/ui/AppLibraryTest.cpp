// The UI library App as the services library runs it: the shared library
// beside the services library with its asset folder, started in engines on
// a route, and every screen drawn on a headless surface at a tablet's and a
// compact phone's size. The drawings are written as PNG files into
// ui-screens/ beside the test results, for a person to look at.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/host/vellum/paint/PictureStore.h"
#include "tests/platform/host/vellum/UiEngineHarness.h"
#include "tests/ui/AppHarness.h"

namespace {

namespace fs = std::filesystem;
using Map = cDynamicValue::Map;

const sVellumLibraryLocation kApp{std::filesystem::absolute(MVK_APP_LIBRARY), MVK_APP_ASSETS};

TEST(AppLibraryTest, LiesBesideTheServicesLibraryWithItsFontsAndPictures) {
    const fs::path library(MVK_APP_LIBRARY);
    EXPECT_EQ(library.filename(), "libApp.so");
    EXPECT_EQ(library.parent_path(), fs::path(MVK_SERVICES_LIBRARY).parent_path());
    const fs::path assets = library.parent_path() / "AppAssets";
    EXPECT_EQ(assets, fs::path(MVK_APP_ASSETS));
    EXPECT_TRUE(fs::is_regular_file(assets / "fonts/DejaVuSans.ttf"));
    EXPECT_TRUE(fs::is_regular_file(assets / "fonts/DejaVuSans-Bold.ttf"));
    // The pictures the screens and the host name, and a tile for each game
    // of the sample catalogue.
    for (const char* name : {"logo", "zentrikbg", "zentrik", "close", "miniarrow", "bg.horizontal", "bg.vertical",
                             "mvk", "harbour-run", "neon-blocks"}) {
        sPicture picture;
        std::string error;
        EXPECT_TRUE(DecodePngFile(assets / "assets/images" / (std::string(name) + ".png"), picture, error))
            << name << ": " << error;
    }
}

TEST(AppLibraryTest, AnEngineStartsOnItsRoute) {
    {
        cUiEngineHarness ui(kApp, "/legal", 320, 240);
        ASSERT_TRUE(ui.engine) << ui.startError;
        EXPECT_EQ(ui.received, (std::vector<sMethodCall>{{"requestinitialstate", "LegalScreen"}}));
        EXPECT_EQ(ui.SetState("LegalScreen.setState", {{"heading", "Hello"}}), sMethodReply::Success({}));
        EXPECT_EQ(ui.SetState("NoticeScreen.setState", {{"heading", "Hello"}}), sMethodReply::Success({}));
        EXPECT_TRUE(ui.log.empty()) << (ui.log.empty() ? "" : ui.log.front());
    }
    for (const char* route : {"debug", "/elsewhere"}) {
        cUiEngineHarness ui(kApp, route, 320, 240);
        ASSERT_TRUE(ui.engine) << ui.startError;
        EXPECT_TRUE(ui.received.empty()) << route;
    }
}

// A screen as the host fills it, and a colour its drawing must show (at
// least in a few pixels).
struct sScreenCase {
    const char* name;
    const char* route;
    const char* type;
    Map state;
    sRgba shows;
    size_t atLeast = 50;
};

std::vector<sScreenCase> ScreenCases() {
    const sRgba amber{0xFC, 0xAF, 0x17, 255};
    return {
        {"legal", "debug", "", {}, amber},
        {"notice",
         "/notice",
         "NoticeScreen",
         {{"background", "assets/images/bg.[orientation].png"},
          {"logo", "assets/images/zentrik.png"},
          {"heading", "Delete your account?"},
          {"subheading", "Your progress in every Zentrik game goes with it. This cannot be undone."},
          {"dismissable", true},
          {"button1", "Delete account"},
          {"button1style", "error"},
          {"button1subtitle", "Forever, for every game"},
          {"button1action", "delete"},
          {"button2", "Keep my account"},
          {"button2action", "done"}},
         {0xCB, 0x23, 0x23, 255}},
        // The brightest tick of the activity indicator.
        {"loading", "/loading", "LoadingScreen", {{"status", "Signing you in..."}}, {255, 255, 255, 255}, 10},
        {"options",
         "/options",
         "OptionsScreen",
         {{"background", "assets/images/bg.[orientation].png"},
          {"logo", "assets/images/logo.png"},
          {"heading", "Play with a Zentrik account"},
          {"subheading", "Keep your progress safe and carry it to every device you play on."},
          {"dismissable", true},
          {"footer", "By going on you agree to the terms at zentrik.invalid/terms and the privacy policy at "
                     "zentrik.invalid/privacy."},
          {"button1", "Sign in"},
          {"button1style", "primary"},
          {"button1subtitle", "with your Zentrik account"},
          {"button2", "Create an account"},
          {"button3", "Not now"},
          {"button3style", "restorelink"}},
         amber},
        {"othergames",
         "/othergames",
         "OtherGamesScreen",
         {{"heading", "More games from Zentrik"},
          {"subheading", "Tap a game to play it or to find it in the store."},
          {"games", "harbour-run,neon-blocks,mvk"},
          {"dismissable", true}},
         {0xFF, 0x3D, 0xCB, 255}},
        {"nexoraintro",
         "/nexoraintro",
         "NexoraIntroScreen",
         {{"slide1logo", "assets/images/zentrik.png"},
          {"slide1heading", "One account for every game"},
          {"slide1subheading", "Sign in once and your progress follows you from game to game."},
          {"slide1background", "assets/images/bg.[orientation].png"},
          {"slide2logo", "assets/images/zentrik.png"},
          {"slide2heading", "Never lose a save"},
          {"slide2subheading", "Your progress is kept safe on our servers."},
          {"slide2background", "assets/images/zentrikbg.png"},
          {"signin", "Sign in"},
          {"signup", "New here? Create an account"}},
         amber},
        {"nexoraintro-oneslide",
         "/nexoraintro",
         "NexoraIntroScreen",
         {{"slide3logo", "assets/images/zentrik.png"},
          {"slide3heading", "Welcome back"},
          {"slide3subheading", "Sign in to pick up where you left off."},
          {"slide3background", "assets/images/bg.[orientation].png"},
          {"signin", "Sign in"},
          {"signup", "Create an account"}},
         amber},
    };
}

// How many pixels of the drawing are within a step or two of the colour.
size_t CountNear(const std::vector<uint8_t>& rgba, const sRgba& colour) {
    size_t count = 0;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const bool near = std::abs(rgba[i] - colour.r) <= 2 && std::abs(rgba[i + 1] - colour.g) <= 2 &&
                          std::abs(rgba[i + 2] - colour.b) <= 2 && std::abs(rgba[i + 3] - colour.a) <= 2;
        count += near ? 1 : 0;
    }
    return count;
}

TEST(AppLibraryTest, EveryScreenIsDrawnAtATabletsAndACompactPhonesSize) {
    for (const sScreenCase& screen : ScreenCases()) {
        for (const sSize size : {sSize{1024, 768}, sSize{640, 360}}) {
            const std::string name = std::string(screen.name) + "-" + std::to_string(int(size.width)) + "x" +
                                     std::to_string(int(size.height));
            cUiEngineHarness ui(kApp, screen.route, size.width, size.height);
            ASSERT_TRUE(ui.engine) << ui.startError;
            if (*screen.type != '\0') {
                ASSERT_EQ(ui.SetState(std::string(screen.type) + ".setState", screen.state), sMethodReply::Success({}))
                    << name;
            } else {
                // The legal screen ticked, found where the same library lays
                // out its acceptance row.
                cAppHarness layout(screen.route, size.width, size.height);
                ui.Tap(layout.Rect("accept").Center());
            }
            ui.Turns(2);
            ui.Draw();
            ui.SaveDrawing(fs::path(MVK_UI_SCREENSHOTS) / (name + ".png"));
            // The backdrop covers the screen; the screen's own colour shows.
            EXPECT_EQ(CountNear(ui.Pixels(), {0, 0, 0, 0}), 0u) << name;
            EXPECT_GE(CountNear(ui.Pixels(), screen.shows), screen.atLeast) << name;
            EXPECT_TRUE(ui.log.empty()) << name << ": " << (ui.log.empty() ? "" : ui.log.front());
        }
    }
}

}  // namespace
