// The UI side of "sdkui/interop", driven through an engine running the test
// UI library: its screens of the type "LegalScreen" keep "heading" (text),
// "dismissable" (boolean) and "footer" (text).

#include <gtest/gtest.h>

#include "tests/platform/host/vellum/UiEngineHarness.h"

namespace {

using Map = cDynamicValue::Map;
using List = cDynamicValue::List;

const cDynamicValue::Map& Screen(const cDynamicValue& screens, size_t index) {
    static const cDynamicValue::Map kNone;
    const List* list = screens.AsList();
    if (list == nullptr || index >= list->size() || (*list)[index].AsMap() == nullptr) {
        ADD_FAILURE() << "no screen " << index << " in " << screens.Describe();
        return kNone;
    }
    return *(*list)[index].AsMap();
}

TEST(HostChannelTest, AStartingScreenAsksForItsStateAndRegisters) {
    cUiEngineHarness ui("/legal", 160, 120);
    ASSERT_TRUE(ui.engine) << ui.startError;
    ASSERT_EQ(ui.received.size(), 1u);
    EXPECT_EQ(ui.received[0], (sMethodCall{"requestinitialstate", "LegalScreen"}));
    EXPECT_EQ(ui.Control("hostTable"), cDynamicValue(Map{{"LegalScreen", "1"}}));
}

TEST(HostChannelTest, SetStateReachesTheScreenAndRedrawsIt) {
    cUiEngineHarness ui("/legal", 160, 120);
    ASSERT_TRUE(ui.engine) << ui.startError;
    ui.Draw();
    EXPECT_TRUE(RgbaNear(ui.Pixel({20, 20}), {0, 0, 255, 255}));
    const int64_t buildsBefore = *Screen(ui.Control("screens"), 0).at("builds").AsInteger();

    const sMethodReply reply = ui.SetState("LegalScreen.setState", {{"heading", "Hello"}, {"dismissable", true}});
    EXPECT_EQ(reply, sMethodReply::Success({}));
    ui.Turns();
    const Map screen = Screen(ui.Control("screens"), 0);
    EXPECT_EQ(screen.at("heading"), cDynamicValue("Hello"));
    EXPECT_EQ(screen.at("dismissable"), cDynamicValue(true));
    EXPECT_GT(*screen.at("builds").AsInteger(), buildsBefore);
    ui.Draw();
    EXPECT_TRUE(RgbaNear(ui.Pixel({20, 20}), {255, 0, 0, 255}));
}

TEST(HostChannelTest, NamesWithoutExactlyOneDotOrUnknownPartsGetNull) {
    cUiEngineHarness ui("/legal", 160, 120);
    ASSERT_TRUE(ui.engine) << ui.startError;
    for (const char* method : {"LegalScreen", "LegalScreen.setState.more", "OtherScreen.setState",
                               "LegalScreen.other", ".setState", ""}) {
        EXPECT_EQ(ui.SetState(method, {{"heading", "Changed"}}), sMethodReply::Success({})) << method;
    }
    ui.Turns();
    EXPECT_EQ(Screen(ui.Control("screens"), 0).at("heading"), cDynamicValue(""));
    EXPECT_TRUE(ui.log.empty());
}

TEST(HostChannelTest, AKeyOfTheWrongTypeStopsTheChangeThereAndIsLogged) {
    cUiEngineHarness ui("/legal", 160, 120);
    ASSERT_TRUE(ui.engine) << ui.startError;
    ui.SetState("LegalScreen.setState", {{"heading", "Old"}, {"footer", "Old footer"}});
    ui.Turns();
    const int64_t builds = *Screen(ui.Control("screens"), 0).at("builds").AsInteger();

    const sMethodReply reply =
        ui.SetState("LegalScreen.setState", {{"heading", "New"}, {"dismissable", "yes"}, {"footer", "New footer"}});
    EXPECT_EQ(reply, sMethodReply::Success({}));
    ui.Turns();
    const Map screen = Screen(ui.Control("screens"), 0);
    EXPECT_EQ(screen.at("heading"), cDynamicValue("New"));
    EXPECT_EQ(screen.at("dismissable"), cDynamicValue(false));
    EXPECT_EQ(screen.at("footer"), cDynamicValue("Old footer"));
    EXPECT_EQ(*screen.at("builds").AsInteger(), builds) << "the failed change rebuilds nothing";
    ASSERT_EQ(ui.log.size(), 1u);
    EXPECT_TRUE(ui.log[0].starts_with("Vellum Call Error: ")) << ui.log[0];
    EXPECT_NE(ui.log[0].find("dismissable"), std::string::npos) << ui.log[0];

    // Null and absent keys leave the fields; a state that is not a map fails.
    ui.SetState("LegalScreen.setState", {{"heading", nullptr}});
    EXPECT_EQ(ui.Call(*ui.interop, "LegalScreen.setState", "text"), sMethodReply::Success({}));
    ui.Turns();
    EXPECT_EQ(Screen(ui.Control("screens"), 0).at("heading"), cDynamicValue("New"));
    EXPECT_EQ(ui.log.size(), 2u);
}

TEST(HostChannelTest, TwoScreensOfOneTypeHandOverTheEntry) {
    cUiEngineHarness ui("/pair", 160, 160);
    ASSERT_TRUE(ui.engine) << ui.startError;
    EXPECT_EQ(ui.Methods(), (std::vector<std::string>{"requestinitialstate", "requestinitialstate"}));
    EXPECT_EQ(ui.Control("hostTable"), cDynamicValue(Map{{"LegalScreen", "2"}}));

    ui.SetState("LegalScreen.setState", {{"heading", "To the newer"}});
    ui.Turns();
    EXPECT_EQ(Screen(ui.Control("screens"), 0).at("heading"), cDynamicValue(""));
    EXPECT_EQ(Screen(ui.Control("screens"), 1).at("heading"), cDynamicValue("To the newer"));

    // Ending the first keeps the second registered.
    ui.Control("drop", 0);
    ui.Turns();
    EXPECT_EQ(ui.Control("hostTable"), cDynamicValue(Map{{"LegalScreen", "2"}}));
    ui.SetState("LegalScreen.setState", {{"heading", "Still reaches"}});
    ui.Turns();
    EXPECT_EQ(Screen(ui.Control("screens"), 0).at("heading"), cDynamicValue("Still reaches"));

    // Ending the second removes the entry; later calls get null and change nothing.
    ui.Control("drop", 1);
    ui.Turns();
    EXPECT_EQ(ui.Control("hostTable"), cDynamicValue(Map{}));
    EXPECT_EQ(ui.SetState("LegalScreen.setState", {{"heading", "Nobody"}}), sMethodReply::Success({}));
    EXPECT_TRUE(ui.log.empty());
}

TEST(HostChannelTest, APresetStateShowsAtOnceWithoutARequest) {
    cUiEngineHarness ui("/preset", 160, 120);
    ASSERT_TRUE(ui.engine) << ui.startError;
    EXPECT_TRUE(ui.received.empty());
    const Map screen = Screen(ui.Control("screens"), 0);
    EXPECT_EQ(screen.at("heading"), cDynamicValue("Preset heading"));
    EXPECT_EQ(screen.at("footer"), cDynamicValue("Preset footer"));
    EXPECT_EQ(screen.at("id"), cDynamicValue(0));
    EXPECT_EQ(ui.Control("hostTable"), cDynamicValue(Map{}));

    // The preset is used once: a second screen asks the host.
    ASSERT_TRUE(ui.engine->PushRoute("/two"));
    ui.Turns();
    EXPECT_EQ(ui.Methods(), (std::vector<std::string>{"requestinitialstate"}));
    EXPECT_EQ(ui.Control("hostTable"), cDynamicValue(Map{{"LegalScreen", "1"}}));
}

TEST(HostChannelTest, TwoEnginesKeepTheirTablesApart) {
    cUiEngineHarness first("/legal", 160, 120);
    cUiEngineHarness second("/pair", 160, 160);
    ASSERT_TRUE(first.engine && second.engine) << first.startError << second.startError;
    EXPECT_EQ(first.Control("hostTable"), cDynamicValue(Map{{"LegalScreen", "1"}}));
    EXPECT_EQ(second.Control("hostTable"), cDynamicValue(Map{{"LegalScreen", "2"}}));
    EXPECT_EQ(Screen(second.Control("screens"), 0).at("id"), cDynamicValue(1));

    first.SetState("LegalScreen.setState", {{"heading", "First only"}});
    first.Turns();
    second.Turns();
    EXPECT_EQ(Screen(first.Control("screens"), 0).at("heading"), cDynamicValue("First only"));
    EXPECT_EQ(Screen(second.Control("screens"), 1).at("heading"), cDynamicValue(""));
}

TEST(HostChannelTest, ATapOnAButtonSendsItsActionToTheHost) {
    cUiEngineHarness ui("/buttons", 320, 400);
    ASSERT_TRUE(ui.engine) << ui.startError;
    const std::optional<sRect> button = ui.RectOf("primary");
    ASSERT_TRUE(button);
    ui.received.clear();
    ui.Tap(button->Center());
    EXPECT_EQ(ui.Methods(), (std::vector<std::string>{"primary"}));
    EXPECT_TRUE(ui.received[0].argument.IsNull());

    // A disabled button presses but sends nothing.
    ui.received.clear();
    ui.Tap(ui.RectOf("disabledprimary")->Center());
    EXPECT_TRUE(ui.received.empty());
}

TEST(HostChannelTest, AFailedActionOrDismissIsLoggedAndTheScreenCarriesOn) {
    cUiEngineHarness ui("/background", 200, 300);
    ASSERT_TRUE(ui.engine) << ui.startError;
    ui.interop->SetMethodCallHandler([](const sMethodCall&, cVellumMethodResult result) {
        result.Error("gone", "the host went away");
    });
    // The close control sits in the top-right corner inside Safe (5 in compact).
    ui.Tap({200 - 5 - 20, 5 + 20});
    ASSERT_EQ(ui.log.size(), 1u);
    EXPECT_EQ(ui.log[0], "vellum error: gone: the host went away");
    ui.interop->SetMethodCallHandler({});
    ui.Tap({200 - 5 - 20, 5 + 20});
    ASSERT_EQ(ui.log.size(), 2u);
    EXPECT_TRUE(ui.log[1].starts_with("vellum error: no handler of \"dismiss\"")) << ui.log[1];
    EXPECT_EQ(ui.Control("compact"), cDynamicValue(true));
}

}  // namespace
