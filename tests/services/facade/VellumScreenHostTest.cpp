// Library screens in UI engines running the test UI library: the channel's
// actions, the state merge in both directions, "screen_view" reporting and
// the breadcrumbs, on the main queue's clock. The test UI library's
// "LegalScreen" keeps "heading", "dismissable" and "footer"; its channel
// "test/control" shows what the UI side holds.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/ui/ViewController.h"
#include "platform/host/ui/Window.h"
#include "services/facade/VellumScreenHost.h"
#include "tests/platform/host/vellum/UiEngineHarness.h"
#include "tests/services/ServicesTestHost.h"

namespace {

using Map = cDynamicValue::Map;

class cLegalTestScreen final : public VellumScreen {
public:
    explicit cLegalTestScreen(std::string name, Map initial = {})
        : VellumScreen("/legal", "LegalScreen", std::move(name), std::move(initial)) {}
};

class VellumScreenHostTest : public testing::Test {
protected:
    VellumScreenHostTest() : mEngines("zentrikvellumengines", {std::filesystem::absolute(MVK_TEST_UI_LIBRARY), mAssets.Path()}) {
        sZentrikHostLayers layers;
        layers.vellumEngines = &mEngines;
        mOverride.emplace(layers);
    }
    ~VellumScreenHostTest() override {
        Zentrik::uiStack.clear();
        mOverride.reset();
    }

    static std::shared_ptr<VellumScreenHost> MakeHost(std::shared_ptr<VellumScreen> screen) {
        return VellumScreenHost::Init(std::move(screen), true, true, kOrientationAll);
    }

    // Runs the main queue for this many of the engines' turns.
    void Turns(int count = 4) {
        for (int i = 0; i < count; ++i) {
            mNow += cVellumViewController::kTurnSeconds;
            host.mainQueue.Run(mNow);
        }
    }

    std::vector<std::string> ScreenViews() const {
        std::vector<std::string> names;
        for (const auto& event : host.analytics.Events()) {
            if (event.name == "screen_view") names.push_back(*event.parameters.at("screen_name").AsText());
        }
        return names;
    }

    // What the UI side's newest "LegalScreen" holds.
    Map UiFields(VellumScreenHost& shown) {
        cVellumMethodChannel control(shown.Engine(), "test/control");
        std::optional<sMethodReply> reply;
        control.InvokeMethod("screens", {}, [&](const sMethodReply& r) { reply = r; });
        for (int i = 0; i < 5 && !reply; ++i) Turns(1);
        const cDynamicValue::List* screens = reply ? reply->value.AsList() : nullptr;
        if (screens == nullptr || screens->empty()) {
            ADD_FAILURE() << "the UI side shows no screen";
            return {};
        }
        return *screens->back().AsMap();
    }

    cServicesTestHost host;

private:
    cTestUiAssets mAssets;
    cVellumEngineGroup mEngines;
    std::optional<cZentrikHostOverride> mOverride;
    double mNow = 0.0;
};

TEST_F(VellumScreenHostTest, AScreenNameIsReportedOnlyWhenItDiffersFromTheLastReported) {
    const auto empty = MakeHost(std::make_shared<cLegalTestScreen>(""));
    Turns(1);
    EXPECT_TRUE(ScreenViews().empty()) << "an empty name while the last reported is empty";

    const auto first = MakeHost(std::make_shared<cLegalTestScreen>("Legal"));
    const auto second = MakeHost(std::make_shared<cLegalTestScreen>("Legal"));
    Turns(1);
    EXPECT_EQ(ScreenViews(), (std::vector<std::string>{"Legal"})) << "reported when built, once for two hosts";
    EXPECT_EQ(Zentrik::lastAnalyticsScreenName, "Legal");
}

TEST_F(VellumScreenHostTest, TheInitialStateHoldsEveryKeyMergedBeforeTheHostExisted) {
    const auto screen = std::make_shared<cLegalTestScreen>("Legal", Map{{"heading", "Terms"}});
    screen->Invoke("setState", Map{{"footer", "Read them"}, {"dismissable", true}});
    EXPECT_EQ(screen->state, (Map{{"heading", "Terms"}, {"footer", "Read them"}, {"dismissable", true}}));

    const auto shown = MakeHost(screen);
    EXPECT_EQ(screen->Host(), shown);
    Turns();
    const Map fields = UiFields(*shown);
    EXPECT_EQ(fields.at("heading"), cDynamicValue("Terms"));
    EXPECT_EQ(fields.at("footer"), cDynamicValue("Read them"));
    EXPECT_EQ(fields.at("dismissable"), cDynamicValue(true));
}

TEST_F(VellumScreenHostTest, APartialSetStateMergesNativelyAndSendsOnlyItsOwnKeys) {
    const auto screen = std::make_shared<cLegalTestScreen>("Legal", Map{{"heading", "Terms"}, {"loading", "no"}});
    const auto shown = MakeHost(screen);
    Turns();
    // The UI side is told another heading behind the screen's back: a
    // sender of the whole state would put "Terms" back.
    shown->channel.InvokeMethod("LegalScreen.setState", Map{{"heading", "UI only"}});
    Turns(2);

    screen->Invoke("setState", Map{{"loading", "yes"}, {"footer", "Wait"}});
    EXPECT_EQ(screen->state, (Map{{"heading", "Terms"}, {"loading", "yes"}, {"footer", "Wait"}}));
    Turns(2);
    const Map fields = UiFields(*shown);
    EXPECT_EQ(fields.at("footer"), cDynamicValue("Wait"));
    EXPECT_EQ(fields.at("heading"), cDynamicValue("UI only")) << "only the keys given were sent";

    // A state that is not a map changes nothing, and is still sent.
    screen->Invoke("setState", cDynamicValue("not a map"));
    EXPECT_EQ(screen->state.size(), 3u);
}

TEST_F(VellumScreenHostTest, AnUnknownActionOnlyLeavesABreadcrumb) {
    const auto screen = std::make_shared<cLegalTestScreen>("Legal");
    const auto shown = MakeHost(screen);
    Zentrik::showUI(shown, true, kOrientationAll, eStatusBarStyle::LightContent, true, {}, 2.0);
    shown->HandleMethodCall({"gametapped", cDynamicValue::List{"other"}}, cVellumMethodResult(cVellumReply()));
    Turns();
    EXPECT_EQ(Zentrik::uiStack.size(), 1u) << "the screen stays up";
    const std::vector<sBreadcrumb> crumbs = host.crashReporter.Breadcrumbs();
    ASSERT_EQ(crumbs.size(), 1u);
    EXPECT_EQ(crumbs[0], (sBreadcrumb{2, "ui.screen.screen.method.gametapped", "sdk", "Screen name: Legal",
                                      {{"name", "Legal"}, {"runtimeType", "LegalScreen"}, {"route", "/legal"}}}));
}

TEST_F(VellumScreenHostTest, DismissRemovesTheHostAndUncoveringAnotherHostReportsItsName) {
    const auto lower = MakeHost(std::make_shared<cLegalTestScreen>("Lower"));
    Zentrik::showUI(lower, true, kOrientationAll, eStatusBarStyle::LightContent, true, {}, 2.0);
    const auto upper = MakeHost(std::make_shared<cLegalTestScreen>("Upper"));
    Zentrik::showUI(upper, true, kOrientationAll, eStatusBarStyle::LightContent, true, {}, 2.0);
    Turns(30);
    EXPECT_EQ(ScreenViews(), (std::vector<std::string>{"Lower", "Upper"}));

    upper->HandleMethodCall({"dismiss", {}}, cVellumMethodResult(cVellumReply()));
    Turns(30);
    ASSERT_EQ(Zentrik::uiStack.size(), 1u);
    EXPECT_EQ(Zentrik::uiStack.back().viewController, lower);
    EXPECT_EQ(host.crashReporter.Breadcrumbs().back().category, "ui.screen.screen.dismiss");
    EXPECT_EQ(ScreenViews(), (std::vector<std::string>{"Lower", "Upper", "Lower"}));
    EXPECT_TRUE(Zentrik::pauseGameplay());
}

TEST_F(VellumScreenHostTest, ReplacingTheScreenMovesTheHostAndShowsTheNewState) {
    const auto first = std::make_shared<cLegalTestScreen>("First", Map{{"heading", "One"}});
    const auto shown = MakeHost(first);
    Turns();
    const auto second = std::make_shared<cLegalTestScreen>("Second", Map{{"heading", "Two"}});
    shown->ReplaceScreen(second);
    EXPECT_EQ(first->Host(), nullptr);
    EXPECT_EQ(second->Host(), shown);
    Turns();
    EXPECT_EQ(UiFields(*shown).at("heading"), cDynamicValue("Two"));
    first->Invoke("setState", Map{{"heading", "Gone"}});
    Turns(2);
    EXPECT_EQ(UiFields(*shown).at("heading"), cDynamicValue("Two")) << "a replaced screen sends nothing";
    Turns(1);
    EXPECT_EQ(ScreenViews(), (std::vector<std::string>{"First", "Second"}));
}

TEST_F(VellumScreenHostTest, AUiLibraryThatCannotBeLoadedStopsTheProgramNamingIt) {
    cVellumEngineGroup missing("zentrikvellumengines", {"/nowhere/libApp.so", "/nowhere/AppAssets"});
    sZentrikHostLayers layers;
    layers.vellumEngines = &missing;
    cZentrikHostOverride override(layers);
    EXPECT_DEATH(MakeHost(std::make_shared<cLegalTestScreen>("Legal")),
                 "fatal error: cannot load the UI library /nowhere/libApp.so");
}

}  // namespace
