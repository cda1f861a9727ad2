// The UI library's app root and screens, run in the test's own process: the
// routes, the compact flag, and each screen's keys, layout and actions as
// the host sees them.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/host/vellum/app/ActivityIndicator.h"
#include "platform/host/vellum/app/Decoration.h"
#include "platform/host/vellum/app/Scrolling.h"
#include "tests/ui/AppHarness.h"
#include "ui/screens/OtherGamesScreen.h"
#include "ui/shared/Button.h"
#include "ui/shared/Compact.h"

namespace {

using Map = cDynamicValue::Map;
using List = cDynamicValue::List;

// --- App root and routes ---------------------------------------------------

TEST(AppRootTest, EachRouteShowsItsScreenWhichAsksForItsState) {
    // Pairs each route with the type name its screen uses in calls; "debug" is left out because it
    // asks for nothing.
    const std::pair<const char*, const char*> routes[] = {
        {"/legal", "LegalScreen"},     {"/notice", "NoticeScreen"},           {"/loading", "LoadingScreen"},
        {"/options", "OptionsScreen"}, {"/othergames", "OtherGamesScreen"}, {"/nexoraintro", "NexoraIntroScreen"},
    };
    for (const auto& [route, type] : routes) {
        // A harness per route keeps the call lists apart, so the exact comparison proves that one
        // request goes out and no more.
        cAppHarness ui(route, 1024, 768);
        EXPECT_EQ(ui.Calls(), (std::vector<sMethodCall>{{"requestinitialstate", type}})) << route;
    }
}

// The sample texts come from the library itself: no state is sent here, yet headings, links and
// button are all expected.
TEST(AppRootTest, TheDebugRouteShowsTheSampleLegalScreenWithoutAsking) {
    cAppHarness ui("debug", 1024, 768);
    EXPECT_TRUE(ui.Calls().empty());
    for (const char* text : {"Zentrik Games Policies & Terms", "The End User License Agreement (EULA)",
                             "Terms of Service", "The Privacy Policy", "Select a document to read it.", "Next"}) {
        EXPECT_NE(ui.FindText(text), nullptr) << text;
    }
    EXPECT_NE(ui.FindPicture("assets/images/logo.png"), nullptr);
    // No URL keys: a link sends the empty text.
    ui.Tap("link1");
    // The exact list also shows that no "requestinitialstate" came before the tap.
    EXPECT_EQ(ui.Calls(), (std::vector<sMethodCall>{{"urltap", ""}}));
}

TEST(AppRootTest, ARouteOutsideTheTableShowsUnknownRoute) {
    // The empty route counts as unknown too; it does not fall back to a default screen.
    for (const char* route : {"/nowhere", ""}) {
        cAppHarness ui(route, 640, 360);
        EXPECT_TRUE(ui.Calls().empty()) << route;
        EXPECT_NE(ui.FindText("unknown route"), nullptr) << route;
    }
}

// Compact means a shorter side under 375: 374x800 is compact and 375x800 is not. 640x360 and
// 360x640 agree, so turning the device leaves the flag alone.
TEST(AppRootTest, TheCompactFlagFollowsTheShorterSideAcrossRotation) {
    struct sCase {
        double width, height;
        bool compact;
    };
    const sCase cases[] = {{640, 360, true}, {360, 640, true}, {374, 800, true},
                           {375, 800, false}, {1024, 768, false}, {768, 1024, false}};
    // One harness goes through all the sizes, so the flag has to change on a running page, in both
    // directions, and not just at start.
    cAppHarness ui("/legal", 1024, 768);
    for (const sCase& c : cases) {
        ui.Resize(c.width, c.height);
        EXPECT_EQ(IsCompact(*ui.app), c.compact) << c.width << "x" << c.height;
    }
    EXPECT_EQ(ui.Calls().size(), 1u) << "rebuilding the page starts no new screen";
}

// --- Legal screen -------------------------------------------------------------

Map LegalState() {
    // There is deliberately no "link3url", which lets a test see what a link without its URL key
    // sends. Tests that need other values change a copy of this map.
    return {{"background", "assets/images/bg.[orientation].png"},
            {"logo", "assets/images/logo.png"},
            {"heading", "Policies"},
            {"subheading", "Read them"},
            {"checkbox", "I accept"},
            {"next", "Next"},
            {"linkheading", "Documents"},
            {"link1", "EULA"},
            {"link2", "Terms"},
            {"link3", "Privacy"},
            {"link1url", "https://example.invalid/eula"},
            {"link2url", "https://example.invalid/terms"}};
}

// The tick is toggled on, off and on again, and the button is checked in each position, both by
// what a tap sends and by its disabled flag.
TEST(LegalScreenTest, NextWaitsForTheTick) {
    cAppHarness ui("/legal", 1024, 768);
    ASSERT_EQ(ui.SetState("LegalScreen", LegalState()), sMethodReply::Success({}));
    // Drops the "requestinitialstate" sent at start, so the list below holds only what the taps
    // send.
    ui.ClearCalls();
    ui.Tap("next");
    EXPECT_TRUE(ui.Calls().empty());
    EXPECT_TRUE(ui.ViewBelow<Button>(ui.Find("next"))->disabled);

    ui.Tap("accept");
    ui.Tap("next");
    // "next" alone in the list shows that ticking the box sends the host nothing.
    EXPECT_EQ(ui.Methods(), (std::vector<std::string>{"next"}));
    const Button* next = ui.ViewBelow<Button>(ui.Find("next"));
    EXPECT_TRUE(next->primary && !next->disabled);

    ui.Tap("accept");
    // The "next" sent while the box was ticked is still in the list and has to go before checking
    // that an unticked box sends nothing.
    ui.ClearCalls();
    ui.Tap("next");
    EXPECT_TRUE(ui.Calls().empty());
    EXPECT_TRUE(ui.ViewBelow<Button>(ui.Find("next"))->disabled);
    // A new state leaves the tick as the user left it.
    ui.Tap("accept");
    // Only the heading is sent, so the update must leave both the other keys and the user's tick
    // in place.
    ui.SetState("LegalScreen", {{"heading", "Changed"}});
    EXPECT_FALSE(ui.ViewBelow<Button>(ui.Find("next"))->disabled);
}

TEST(LegalScreenTest, LinksShowWhenSetAndSendTheirUrls) {
    cAppHarness ui("/legal", 1024, 768);
    Map state = LegalState();
    // An empty label hides the link just as a missing one would; its URL key is still set and does
    // not bring it back.
    state["link1"] = "";
    ui.SetState("LegalScreen", state);
    EXPECT_FALSE(ui.Has("link1"));
    ASSERT_TRUE(ui.Has("link2") && ui.Has("link3"));
    // With the first link gone, the remaining two keep their order from top to bottom.
    EXPECT_LT(ui.Rect("link2").y, ui.Rect("link3").y);
    ui.ClearCalls();
    ui.Tap("link2");
    ui.Tap("link3");  // its URL key was never sent
    EXPECT_EQ(ui.Calls(), (std::vector<sMethodCall>{{"urltap", "https://example.invalid/terms"}, {"urltap", ""}}));
}

// Three limits are tested at their edges: the layout is wide from 551 and narrow at 550, the logo
// is 40 high at a height of 500 and 100 at 501, and b stops growing at 800.
TEST(LegalScreenTest, LayoutByScreenSize) {
    struct sCase {
        double width, height;
        double nextWidth;  // b x 0.3 when wide, the whole safe width when narrow
        double logoHeight;
    };
    // Worked values: at 551 the button is 551 x 0.3 = 165.3 wide, at 550 it fills 550 - 48 = 502,
    // and at 1200 it is 800 x 0.3 = 240, because b is capped.
    const sCase cases[] = {
        {551, 600, 551 * 0.3, 100},
        {550, 600, 550 - 48, 100},
        {800, 500, 800 * 0.3, 40},
        {800, 501, 800 * 0.3, 100},
        {1200, 768, 800 * 0.3, 100},
    };
    cAppHarness ui("/legal", 1024, 768);
    ui.SetState("LegalScreen", LegalState());
    // Keep the 1200 wide case last: the column checks after the loop read the layout it leaves
    // behind.
    for (const sCase& c : cases) {
        ui.Resize(c.width, c.height);
        EXPECT_NEAR(ui.Rect("next").width, c.nextWidth, 1e-9) << c.width << "x" << c.height;
        EXPECT_EQ(ui.Rect("logo").height, c.logoHeight) << c.width << "x" << c.height;
    }
    // On 1200 the wide layout is capped at b = 800: two columns of 320, 30
    // apart.
    EXPECT_EQ(ui.Rect("content").width, 2 * 320 + 30);
    EXPECT_EQ(ui.Rect("text").x, ui.Rect("content").x);
    // 350 is the first column's 320 plus the gap of 30.
    EXPECT_EQ(ui.Rect("links").x, ui.Rect("content").x + 350);
    // Compact: b x 0.48 columns 10 apart, the button b x 0.38.
    ui.Resize(640, 360);
    // 640 x 0.48 = 307.2 for a column, so 624.4 for two with their gap; the products are not exact
    // in floating point, hence the tolerance.
    EXPECT_NEAR(ui.Rect("content").width, 2 * 640 * 0.48 + 10, 1e-9);
    EXPECT_NEAR(ui.Rect("next").width, 640 * 0.38, 1e-9);
}

// --- Notice and loading screens -------------------------------------------------

TEST(NoticeScreenTest, AButtonWithOnlyItsLabelIsABaseButtonSendingItsDefaultAction) {
    cAppHarness ui("/notice", 1024, 768);
    // Neither a style nor an action is set, so what follows checks the defaults for both.
    ui.SetState("NoticeScreen", {{"heading", "Notice"}, {"button1", "OK"}});
    ASSERT_TRUE(ui.Has("button1"));
    EXPECT_FALSE(ui.Has("button2"));
    const Button* button = ui.ViewBelow<Button>(ui.Find("button1"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->label, "OK");
    EXPECT_EQ(button->Look(false), (sButtonLook{kWhite, kWhite, 0x66000000}));
    EXPECT_EQ(ui.Rect("content").width, 400);
    ui.ClearCalls();
    ui.Tap("button1");
    // Without a "button1action" key the button sends its own key as the method name.
    EXPECT_EQ(ui.Methods(), (std::vector<std::string>{"button1"}));
    // The label is not sent again; the button stays on screen because keys missing from an update
    // keep their values.
    ui.SetState("NoticeScreen", {{"button1action", "done"}});
    ui.ClearCalls();
    ui.Tap("button1");
    EXPECT_EQ(ui.Methods(), (std::vector<std::string>{"done"}));
}

TEST(NoticeScreenTest, TheLoadingStyleShowsAnIndicatorWithNothingToTap) {
    cAppHarness ui("/notice", 1024, 768);
    ui.SetState("NoticeScreen", {{"button1", "Deleting"}, {"button1style", "loading"}});
    ASSERT_TRUE(ui.Has("button1"));
    // The slot keeps its key but holds no Button at all, which is why the tap below has nothing to
    // reach.
    EXPECT_EQ(ui.ViewBelow<Button>(ui.Find("button1")), nullptr);
    EXPECT_NE(ui.ViewBelow<cActivityIndicatorView>(ui.Find("button1")), nullptr);
    ui.ClearCalls();
    ui.Tap("button1");
    EXPECT_TRUE(ui.Calls().empty());
}

// The subtitle is sent once, with no style, and stays hidden. The later updates carry only a
// style, so seeing the text then proves that the screen kept it.
TEST(NoticeScreenTest, TheSubtitleShowsOnlyWithANamedLook) {
    cAppHarness ui("/notice", 1024, 768);
    ui.SetState("NoticeScreen", {{"button1", "Go"}, {"button1subtitle", "second line"}});
    EXPECT_FALSE(ui.ViewBelow<Button>(ui.Find("button1"))->subtitle);
    EXPECT_EQ(ui.FindText("second line"), nullptr);
    for (const char* style : {"primary", "error", "issue"}) {
        ui.SetState("NoticeScreen", {{"button1style", style}});
        EXPECT_EQ(ui.ViewBelow<Button>(ui.Find("button1"))->subtitle, "second line") << style;
        EXPECT_NE(ui.FindText("second line"), nullptr) << style;
    }
    // Reads the state left by the last pass of the loop, so "issue" must stay the last style in
    // the list.
    EXPECT_TRUE(ui.ViewBelow<Button>(ui.Find("button1"))->issue);
}

TEST(NoticeScreenTest, DismissableAddsTheCloseControlWhichSendsDismiss) {
    cAppHarness ui("/notice", 1024, 768);
    ui.SetState("NoticeScreen", {{"heading", "Notice"}});
    EXPECT_EQ(ui.FindPicture("assets/images/close.png"), nullptr);
    ui.SetState("NoticeScreen", {{"dismissable", true}});
    // The close control is found through its picture, and the tap goes to the centre of that
    // picture's rectangle.
    const cNode* close = ui.FindPicture("assets/images/close.png");
    ASSERT_NE(close, nullptr);
    ui.ClearCalls();
    ui.Tap(close->RectIn().Center());
    EXPECT_EQ(ui.Calls(), (std::vector<sMethodCall>{{"dismiss", {}}}));
}

TEST(LoadingScreenTest, ShowsLoadingUntilAStatusArrives) {
    cAppHarness ui("/loading", 640, 360);
    EXPECT_NE(ui.FindText("loading..."), nullptr);
    // A key the screen does not use must not replace the default text; only "status" does.
    ui.SetState("LoadingScreen", {{"other", "x"}});
    EXPECT_NE(ui.FindText("loading..."), nullptr);
    ui.SetState("LoadingScreen", {{"status", "Signing in"}});
    EXPECT_EQ(ui.FindText("loading..."), nullptr);
    EXPECT_NE(ui.FindText("Signing in"), nullptr);
}

// --- Options screen -------------------------------------------------------------

Map OptionsState() {
    // No styles, actions or visibility flags are set, so this gives four visible buttons that each
    // send their own key. Tests add to a copy.
    return {{"background", "assets/images/bg.[orientation].png"},
            {"logo", "assets/images/logo.png"},
            {"heading", "Sign in"},
            {"subheading", "Keep your progress"},
            {"footer", "Terms at zentrik.invalid/terms."},
            {"button1", "One"},
            {"button2", "Two"},
            {"button3", "Three"},
            {"button4", "Four"}};
}

// The busy screen replaces header, buttons and footer, not just the buttons.
TEST(OptionsScreenTest, LoadingShowsTheBusyScreenWhateverTheButtons) {
    cAppHarness ui("/options", 1024, 768);
    Map state = OptionsState();
    state["loading"] = "Please wait";
    ui.SetState("OptionsScreen", state);
    EXPECT_TRUE(ui.Has("busy"));
    EXPECT_NE(ui.FindText("Please wait"), nullptr);
    EXPECT_FALSE(ui.Has("button1") || ui.Has("footer") || ui.Has("header"));
    // An empty text ends the busy state, and the buttons and footer return from the keys kept from
    // the first update.
    ui.SetState("OptionsScreen", {{"loading", ""}});
    EXPECT_FALSE(ui.Has("busy"));
    EXPECT_TRUE(ui.Has("button1") && ui.Has("button4") && ui.Has("footer"));
}

TEST(OptionsScreenTest, AHiddenButtonKeepsTheOthersInOrder) {
    cAppHarness ui("/options", 1024, 768);
    Map state = OptionsState();
    // The button still has its label; the flag alone is enough to hide it.
    state["button3visible"] = false;
    ui.SetState("OptionsScreen", state);
    EXPECT_FALSE(ui.Has("button3"));
    EXPECT_LT(ui.Rect("button1").y, ui.Rect("button2").y);
    EXPECT_LT(ui.Rect("button2").y, ui.Rect("button4").y);
    ui.ClearCalls();
    ui.Tap("button4");
    // Button 4 now stands third but still sends "button4": the action follows the key, not the
    // position.
    EXPECT_EQ(ui.Methods(), (std::vector<std::string>{"button4"}));
}

TEST(OptionsScreenTest, ButtonLooksByStyle) {
    cAppHarness ui("/options", 1024, 768);
    Map state = OptionsState();
    // "awesome" must give the same look, subtitle and height as "primary", which the checks
    // compare between buttons 1 and 2.
    state["button1style"] = "awesome";
    state["button2style"] = "primary";
    state["button3style"] = "loading";
    state["button4style"] = "error";
    // Every button gets a subtitle, so whether one shows depends on its style alone.
    for (const char* key : {"button1subtitle", "button2subtitle", "button3subtitle", "button4subtitle"}) {
        state[key] = "sub";
    }
    ui.SetState("OptionsScreen", state);
    // Returns a copy of the view, so the value does not depend on the tree afterwards. It
    // dereferences without a check, so it may be used only for keys that hold a Button.
    const auto button = [&](const char* key) { return *ui.ViewBelow<Button>(ui.Find(key)); };
    EXPECT_EQ(button("button1").Look(false), button("button2").Look(false));
    EXPECT_EQ(button("button1").subtitle, button("button2").subtitle);
    EXPECT_EQ(ui.Rect("button1").height, ui.Rect("button2").height);
    // On this screen the "loading" style gives an ordinary base button without its subtitle,
    // whereas the notice screen shows an indicator in its place.
    EXPECT_EQ(button("button3").Look(false), (sButtonLook{kWhite, kWhite, 0x66000000}));
    EXPECT_FALSE(button("button3").subtitle);
    EXPECT_TRUE(button("button4").error);
}

TEST(OptionsScreenTest, TheRestoreLinkIsALineWithTheArrow) {
    cAppHarness ui("/options", 1024, 768);
    Map state = OptionsState();
    state["button2style"] = "restorelink";
    state["button2subtitle"] = "never shown";
    ui.SetState("OptionsScreen", state);
    EXPECT_EQ(ui.ViewBelow<Button>(ui.Find("button2")), nullptr);
    EXPECT_EQ(ui.FindText("never shown"), nullptr);
    const cNode* arrow = ui.FindPicture("assets/images/miniarrow.png");
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->size.height, 13);
    EXPECT_EQ(ui.Rect("button2").width, ui.Rect("buttons").width);
    EXPECT_EQ(ui.Rect("button2").y, ui.Rect("button1").Bottom() + 20);
    ui.ClearCalls();
    // The tap lands 5 from the left edge, to show that the line takes taps across its width and
    // not just on its text or arrow.
    ui.Tap({ui.Rect("button2").x + 5, ui.Rect("button2").Center().y});
    EXPECT_EQ(ui.Methods(), (std::vector<std::string>{"button2"}));
}

TEST(OptionsScreenTest, BusyButtonsTakeNoTapsAndTheTextsStay) {
    cAppHarness ui("/options", 1024, 768);
    Map state = OptionsState();
    // Unlike "loading", this flag affects only the buttons area: the heading and subheading stay,
    // and the indicator is looked for inside "buttons".
    state["buttonsloading"] = true;
    ui.SetState("OptionsScreen", state);
    ui.ClearCalls();
    ui.Tap("button1");
    ui.Tap("button4");
    EXPECT_TRUE(ui.Calls().empty());
    EXPECT_NE(ui.FindText("Sign in"), nullptr);
    EXPECT_NE(ui.FindText("Keep your progress"), nullptr);
    EXPECT_NE(ui.ViewBelow<cActivityIndicatorView>(ui.Find("buttons")), nullptr);
    ui.SetState("OptionsScreen", {{"buttonsloading", false}});
    ui.Tap("button1");
    // The list was last cleared before the ignored taps, so this also proves that they were not
    // queued and sent later.
    EXPECT_EQ(ui.Methods(), (std::vector<std::string>{"button1"}));
}

TEST(OptionsScreenTest, ColumnAndFooterWidths) {
    struct sCase {
        double width, height;
        double column, footer;
    };
    // The footer spans both columns and their gap: 2 x 400 + 30 = 830, and 2 x 360 + 30 = 750 at a
    // width of 900. The compact case has a gap of 5: 2 x 307.2 + 5 = 619.4.
    const sCase cases[] = {
        {1400, 900, 400, 830},
        {1024, 768, 400, 830},
        {900, 768, 360, 750},
        {640, 360, 640 * 0.48, 640 * 0.96 + 5},
    };
    cAppHarness ui("/options", 1024, 768);
    ui.SetState("OptionsScreen", OptionsState());
    for (const sCase& c : cases) {
        ui.Resize(c.width, c.height);
        EXPECT_NEAR(ui.Rect("header").width, c.column, 1e-9) << c.width;
        EXPECT_NEAR(ui.Rect("buttons").width, c.column, 1e-9) << c.width;
        EXPECT_NEAR(ui.Rect("footer").width, c.footer, 1e-9) << c.width;
        // Side by side, header and buttons share a vertical centre even when their heights differ.
        EXPECT_NEAR(ui.Rect("header").Center().y, ui.Rect("buttons").Center().y, 1e-9) << c.width;
    }
    // Narrow: one column, the buttons under the header.
    ui.Resize(500, 900);
    EXPECT_EQ(ui.Rect("buttons").y, ui.Rect("header").Bottom() + 20);
    EXPECT_EQ(ui.Rect("button1").width, 500 - 48);
}

// A failing key does not undo the keys applied before it. With "button1style" given a bool, the
// footer and all labels are already stored, while "loading" is never reached.
TEST(OptionsScreenTest, AValueOfTheWrongTypeStopsTheStateAtItsKey) {
    cAppHarness ui("/options", 1024, 768);
    ui.SetState("OptionsScreen", OptionsState());
    // Keys go in the screen's order: the footer before the labels, the
    // labels before the styles, "loading" last.
    ui.SetState("OptionsScreen", {{"footer", "New footer"},
                                  {"button2", "Second"},
                                  {"button1style", true},
                                  {"button4", "Fourth"},
                                  {"loading", "never"}});
    EXPECT_TRUE(ui.link.log.size() == 1 && ui.link.log[0].starts_with("Vellum Call Error: ")) << ui.link.log.size();
    // Gives a pending redraw the chance to happen, so the absence checks below mean that none was
    // asked for.
    ui.Frames(1);
    EXPECT_FALSE(ui.Has("busy"));
    EXPECT_EQ(ui.FindText("Second"), nullptr) << "the failed change redraws nothing";
    // The next change shows the keys applied before the failure.
    ui.SetState("OptionsScreen", {{"heading", "Again"}});
    EXPECT_NE(ui.FindText("New footer"), nullptr);
    EXPECT_NE(ui.FindText("Second"), nullptr);
    EXPECT_NE(ui.FindText("Fourth"), nullptr);
    EXPECT_FALSE(ui.Has("busy"));
}

TEST(OptionsScreenTest, AFooterLinkSendsItsText) {
    cAppHarness ui("/options", 1024, 768);
    ui.SetState("OptionsScreen", OptionsState());
    // The second argument keeps the search inside the footer.
    const cNode* footer = ui.FindText("zentrik.invalid/terms", ui.Find("footer"));
    ASSERT_NE(footer, nullptr);
    const sRect text = footer->RectIn();
    ui.ClearCalls();
    // The text ends in the link and a full stop, so a point 12 in from the right edge falls on the
    // link. The text sent back must not include that full stop.
    ui.Tap({text.Right() - 12, text.Center().y});
    EXPECT_EQ(ui.Calls(), (std::vector<sMethodCall>{{"footerurl", "zentrik.invalid/terms"}}));
}

// --- Other games screen -----------------------------------------------------------

TEST(OtherGamesScreenTest, TilesFollowTheGamesInOrder) {
    cAppHarness ui("/othergames", 1024, 768);
    ui.SetState("OtherGamesScreen", {{"heading", "More games"}, {"games", "a,b"}});
    ASSERT_TRUE(ui.Has("tile0") && ui.Has("tile1"));
    EXPECT_FALSE(ui.Has("tile2"));
    EXPECT_EQ(ui.Rect("tile1").x, ui.Rect("tile0").Right() + 14);
    // The picture's path is built from the game's name: "b" gives b.png.
    EXPECT_NE(ui.FindPicture("assets/images/b.png"), nullptr);
    ui.ClearCalls();
    ui.Tap("tile1");
    // The name travels inside a list, unlike the plain text that a link sends.
    EXPECT_EQ(ui.Calls(), (std::vector<sMethodCall>{{"gametapped", List{"b"}}}));

    // A missing "games" key keeps the tiles, while an empty one, sent next, removes them.
    ui.SetState("OtherGamesScreen", {{"subheading", "no games key"}});
    EXPECT_TRUE(ui.Has("tile1"));
    ui.SetState("OtherGamesScreen", {{"games", ""}});
    EXPECT_FALSE(ui.Has("tile0"));
    // Empty parts are kept, so "a,,b" gives three entries and a lone comma gives two.
    EXPECT_EQ(OtherGamesScreen::SplitGames("a,,b"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(OtherGamesScreen::SplitGames(","), (std::vector<std::string>{"", ""}));
}

TEST(OtherGamesScreenTest, TileSizeFollowsTheScreenHeight) {
    cAppHarness ui("/othergames", 1024, 768);
    ui.SetState("OtherGamesScreen", {{"games", "mvk,harbour-run"}});
    // Only the height varies: 260 gives the small tile, 300 and 800 the large one. A height of 300
    // is still compact by the 375 rule, so the tile size does not follow the compact flag.
    for (const auto& [height, tile] : {std::pair{260.0, sSize{240, 160}}, std::pair{800.0, sSize{300, 200}},
                                       std::pair{300.0, sSize{300, 200}}}) {
        ui.Resize(1024, height);
        EXPECT_EQ(ui.Rect("tile0").width, tile.width) << height;
        EXPECT_EQ(ui.Rect("tile0").height, tile.height) << height;
    }
}

// --- Account intro screen -----------------------------------------------------------

Map Slide(int n, const std::string& heading) {
    // Slide numbers in the state's keys start at 1, while the keys of the laid-out texts, such as
    // "heading0", start at 0.
    const std::string slide = "slide" + std::to_string(n);
    return {{slide + "logo", "assets/images/zentrik.png"},
            {slide + "heading", heading},
            {slide + "subheading", heading + " in detail"},
            {slide + "background", "assets/images/bg" + std::to_string(n) + ".png"}};
}

Map Merge(std::initializer_list<Map> maps) {
    Map all;
    // On a repeated key insert keeps the value already there, so the earlier map wins.
    for (const Map& map : maps) all.insert(map.begin(), map.end());
    return all;
}

// The opacity Texto gives a keyed control of a slide.
double OpacityOf(const cAppHarness& ui, std::string_view key) {
    const cNode* node = ui.Find(key);
    // -1 lies outside the range of opacities, so a missing control fails the comparison instead of
    // crashing the test.
    if (node == nullptr || node->Parent() == nullptr) return -1;
    // Relies on the control's direct parent being the opacity view; a wrapper put between them
    // would break this helper.
    return node->Parent()->ViewAs<cOpacityView>().opacity;
}

TEST(NexoraIntroScreenTest, OneSlideShowsItsTextsOverItsBackdrop) {
    cAppHarness ui("/nexoraintro", 1024, 768);
    Map state = Slide(3, "Third");
    // Slide 1 has a subheading but no heading, so it must not count. The one slide left then shows
    // without pager or dots, although its number is 3.
    state["slide1subheading"] = "no heading, no slide";
    ui.SetState("NexoraIntroScreen", state);
    EXPECT_FALSE(ui.Has("pages") || ui.Has("dots"));
    EXPECT_NE(ui.FindText("Third"), nullptr);
    EXPECT_NE(ui.FindText("Third in detail"), nullptr);
    EXPECT_EQ(ui.FindText("no heading, no slide"), nullptr);
    const cNode* backdrop = ui.FindPicture("assets/images/bg3.png");
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(backdrop->RectIn(), (sRect{0, 0, 1024, 768}));
    // The column is 400 wide, centred, with its foot 24 above the bottom.
    const sRect texts = ui.Rect("texts");
    EXPECT_EQ(texts.width, 400);
    // (1024 - 400) / 2 = 312.
    EXPECT_EQ(texts.x, 312);
    EXPECT_EQ(ui.Rect("signup").Bottom(), 768 - 24);
}

TEST(NexoraIntroScreenTest, TwoSlidesPageWithCrossFadingTextsAndDots) {
    cAppHarness ui("/nexoraintro", 1024, 768);
    ui.SetState("NexoraIntroScreen", Merge({Slide(1, "First"), Slide(2, "Second")}));
    ASSERT_TRUE(ui.Has("pages") && ui.Has("dots"));
    // The pager's first child holds the pages, one for each slide.
    EXPECT_EQ(ui.Find("pages")->Children().front()->Children().size(), 2u);
    EXPECT_NE(ui.FindPicture("assets/images/bg1.png"), nullptr);
    EXPECT_EQ(OpacityOf(ui, "heading0"), 1.0);
    EXPECT_EQ(OpacityOf(ui, "heading1"), 0.0);

    // Half a swipe to the left, held: both texts at the curve's middle, 0.5.
    ui.Pointer(ePointerKind::Down, {700, 200});
    // 700 - 188 = 512, half of the 1024 wide page. The pointer stays down, so the pager cannot
    // settle while the opacities are read.
    ui.Pointer(ePointerKind::Move, {188, 200});
    ui.Frames(1);
    EXPECT_NEAR(OpacityOf(ui, "heading0"), 0.5, 1e-6);
    EXPECT_NEAR(OpacityOf(ui, "heading1"), 0.5, 1e-6);
    // Going back to the starting point before lifting lets the pager come to rest on the first
    // page; the frames after it give it time to do so.
    ui.Pointer(ePointerKind::Move, {700, 200});
    ui.Pointer(ePointerKind::Up, {700, 200});
    ui.Frames(30);
    EXPECT_EQ(OpacityOf(ui, "heading0"), 1.0);

    // The second dot moves to page 2 over 300 ms.
    const sRect dots = ui.Rect("dots");
    // The two dots lie on either side of the centre, so 10 to the right reaches the second.
    ui.Tap({dots.Center().x + 10, dots.Center().y});
    // Together with one ordinary frame this makes 0.15 s, half of the 300 ms.
    ui.Frames(1, 0.15 - cAppHarness::kFrame);
    const double midway = OpacityOf(ui, "heading1");
    // Only the bounds are checked midway, which leaves the exact shape of the curve open.
    EXPECT_GT(midway, 0.0);
    EXPECT_LT(midway, 1.0);
    // 0.15 + 0.16 = 0.31 s, just past the end of the movement, so the opacities must be exactly 1
    // and 0.
    ui.Frames(1, 0.16);
    EXPECT_EQ(OpacityOf(ui, "heading1"), 1.0);
    EXPECT_EQ(OpacityOf(ui, "heading0"), 0.0);
    // The pager keeps its page across a new state.
    ui.SetState("NexoraIntroScreen", {{"signin", "Sign in"}});
    EXPECT_EQ(OpacityOf(ui, "heading1"), 1.0);
}

TEST(NexoraIntroScreenTest, NoSlideLeavesRoomForTheDots) {
    cAppHarness ui("/nexoraintro", 1024, 768);
    ui.SetState("NexoraIntroScreen", {{"signin", "Sign in"}, {"signup", "Sign up"}});
    EXPECT_FALSE(ui.Has("dots"));
    // The texts box is laid out even without slides, and the gap of 48 stays although no dots fill
    // it.
    EXPECT_EQ(ui.Rect("signin").y - ui.Rect("texts").Bottom(), 48);
}

TEST(NexoraIntroScreenTest, BusyThenSlidesAgain) {
    cAppHarness ui("/nexoraintro", 640, 360);
    // The slides arrive in the same update as "loading", which must win over them; clearing it
    // later brings them back without sending them again.
    ui.SetState("NexoraIntroScreen", Merge({Slide(1, "First"), Slide(2, "Second"), {{"loading", "One moment"}}}));
    EXPECT_TRUE(ui.Has("busy"));
    EXPECT_NE(ui.FindText("One moment"), nullptr);
    EXPECT_FALSE(ui.Has("texts") || ui.Has("signin"));
    ui.SetState("NexoraIntroScreen", {{"loading", ""}});
    EXPECT_FALSE(ui.Has("busy"));
    EXPECT_TRUE(ui.Has("texts") && ui.Has("dots"));
}

TEST(NexoraIntroScreenTest, TheActionsAndAnEmptySignInLabel) {
    cAppHarness ui("/nexoraintro", 1024, 768);
    // "signin" is left out on purpose: its button must still be there at full height, with an
    // empty label, and take taps.
    ui.SetState("NexoraIntroScreen", Merge({Slide(1, "First"), {{"signup", "Create an account"}}}));
    ASSERT_TRUE(ui.Has("signin"));
    EXPECT_EQ(ui.Rect("signin").height, 60);
    EXPECT_EQ(ui.ViewBelow<Button>(ui.Find("signin"))->label, "");
    ui.ClearCalls();
    ui.Tap("signin");
    const sRect signup = ui.Rect("signup");
    ui.Tap({signup.Center().x, signup.y + 30});  // the text
    // The close control is present although "dismissable" was never sent; the notice screen shows
    // it only when that key is set.
    const cNode* close = ui.FindPicture("assets/images/close.png");
    ASSERT_NE(close, nullptr);
    ui.Tap(close->RectIn().Center());
    // The first two methods differ from the keys of their controls, "signin" and "signup".
    EXPECT_EQ(ui.Methods(), (std::vector<std::string>{"nexorasignin", "nexorasignup", "dismiss"}));
}

}  // namespace
