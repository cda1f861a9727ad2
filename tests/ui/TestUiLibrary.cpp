// A small UI library for the tests, built from the toolkit's controls and
// the shared controls: screens of the type "LegalScreen" that keep three
// keys, pages that show each shared control, and the channel "test/control"
// through which a test looks inside (handler table, screen fields, node
// rectangles) and changes what is shown.
//
// Routes: "/legal" one screen; "/pair" two screens of one type; "/preset" a
// screen started with the preset state; "/buttons", "/background",
// "/pager", "/safe" and "/footer" the shared controls; "/loading" an
// activity indicator; "/two" two stacked
// pages for route pushes.

#include <map>
#include <vector>

#include "platform/host/vellum/app/ActivityIndicator.h"
#include "platform/host/vellum/app/AppShell.h"
#include "platform/host/vellum/app/Decoration.h"
#include "platform/host/vellum/app/Layout.h"
#include "platform/host/vellum/app/MethodChannel.h"
#include "platform/host/vellum/app/PictureView.h"
#include "platform/host/vellum/app/Scrolling.h"
#include "platform/host/vellum/app/TextScale.h"
#include "platform/host/vellum/app/TextView.h"
#include "platform/host/vellum/app/UiLibrary.h"
#include "ui/shared/Button.h"
#include "ui/shared/Compact.h"
#include "ui/shared/Controls.h"
#include "ui/shared/FooterWithUrls.h"
#include "ui/shared/HostState.h"
#include "ui/shared/ScreenBackground.h"
#include "ui/shared/SlideControls.h"
#include "ui/shared/TextStyles.h"

namespace {

class cTestScreenState;

// What the control channel reaches: the screens alive, in start order, and
// the pair page's switches.
struct sTestRegistry {
    std::vector<cTestScreenState*> screens;
    std::function<void(int)> dropFromPair;
    std::string footer = "Read the terms at example.com.";
};

tView WithKey(std::string key, tView child) { return Keyed(std::move(key), std::move(child)); }

class cTestScreen final : public cStatefulView {
public:
    std::unique_ptr<cState> CreateState() const override;
};

// A screen of the type "LegalScreen" with the keys "heading" (text),
// "dismissable" (boolean) and "footer" (text), in that order.
class cTestScreenState final : public HostState {
public:
    cTestScreenState() : HostState("LegalScreen") {}

    void InitState() override {
        App().Shared<sTestRegistry>().screens.push_back(this);
        HostState::InitState();
    }
    void Dispose() override {
        HostState::Dispose();
        std::erase(App().Shared<sTestRegistry>().screens, this);
    }

    cDynamicValue Fields() const {
        return cDynamicValue::Map{{"id", instanceId()},
                                  {"heading", heading},
                                  {"dismissable", dismissable},
                                  {"footer", footer},
                                  {"builds", builds}};
    }

private:
    void hostStateChange(const tScreenState& state) override {
        ReadScreenState(state, "heading", heading);
        ReadScreenState(state, "dismissable", dismissable);
        ReadScreenState(state, "footer", footer);
    }

    tView Build(cBuildContext&) override {
        ++builds;
        // The marker shows "dismissable": red when set, blue when not.
        return Column({WithKey("marker", SizedBox(40.0, 40.0, Box(sDecoration::Filled(dismissable ? 0xFFFF0000 : 0xFF0000FF)))),
                       Text(heading, T::heading())},
                      eMainAlign::Start, eCrossAlign::Start, eMainSize::Min);
    }

    std::string heading;
    bool dismissable = false;
    std::string footer;
    int64_t builds = 0;
};

std::unique_ptr<cState> cTestScreen::CreateState() const { return std::make_unique<cTestScreenState>(); }

tView TestScreen() { return MakeView<cTestScreen>(); }

// Two screens of one type, either of which the test may drop.
class cPairView final : public cStatefulView {
public:
    std::unique_ptr<cState> CreateState() const override;
};

class cPairState final : public tState<cPairView> {
    void InitState() override {
        App().Shared<sTestRegistry>().dropFromPair = [this](int which) {
            SetState([&] { (which == 0 ? mFirst : mSecond) = false; });
        };
    }
    void Dispose() override { App().Shared<sTestRegistry>().dropFromPair = nullptr; }
    tView Build(cBuildContext&) override {
        tViews screens;
        if (mFirst) screens.push_back(WithKey("first", TestScreen()));
        if (mSecond) screens.push_back(WithKey("second", TestScreen()));
        return Column(std::move(screens), eMainAlign::Start, eCrossAlign::Start);
    }
    bool mFirst = true;
    bool mSecond = true;
};

std::unique_ptr<cState> cPairView::CreateState() const { return std::make_unique<cPairState>(); }

// A screen of the type "FooterScreen" whose footer links send "footerurl".
class cFooterScreen final : public cStatefulView {
public:
    std::unique_ptr<cState> CreateState() const override;
};

class cFooterState final : public HostState {
public:
    cFooterState() : HostState("FooterScreen") {}

private:
    void hostStateChange(const tScreenState& state) override { ReadScreenState(state, "footer", mFooter); }
    tView Build(cBuildContext&) override {
        return Padding(sEdgeInsets::All(10.0), Align(sAlignment::TopLeft(),
                       WithKey("footer", FooterWithUrls(mFooter, [this](const std::string& link) {
                                   invoke("footerurl", link);
                               }))));
    }
    std::string mFooter = "Read the terms at example.com.";
};

std::unique_ptr<cState> cFooterScreen::CreateState() const { return std::make_unique<cFooterState>(); }

// Buttons of every look, each under its key; a tap sends the key.
class cButtonsScreen final : public cStatefulView {
public:
    std::unique_ptr<cState> CreateState() const override;
};

class cButtonsState final : public HostState {
public:
    cButtonsState() : HostState("ButtonsScreen") {}

private:
    void hostStateChange(const tScreenState&) override {}

    tView MakeButton(const std::string& key, bool primary, bool error, bool issue, bool disabled,
                     std::optional<std::string> subtitle = std::nullopt) {
        auto button = MakeView<Button>();
        button->label = "GO";
        button->subtitle = std::move(subtitle);
        button->primary = primary;
        button->error = error;
        button->issue = issue;
        button->disabled = disabled;
        button->onTap = [this, key] { invoke(key); };
        return WithKey(key, button);
    }

    tView Build(cBuildContext&) override {
        return Safe(Column({MakeButton("primary", true, false, false, false),
                            MakeButton("disabledprimary", true, false, false, true),
                            MakeButton("errorissue", false, true, true, false),
                            MakeButton("base", false, false, false, false),
                            MakeButton("emptysubtitle", false, false, false, false, std::string()),
                            MakeButton("subtitle", true, false, false, false, std::string("second"))},
                           eMainAlign::Start, eCrossAlign::Stretch));
    }
};

std::unique_ptr<cState> cButtonsScreen::CreateState() const { return std::make_unique<cButtonsState>(); }

tView BackgroundPage() {
    auto background = MakeView<ScreenBackground>();
    background->image = "assets/images/bg.[orientation].png";
    background->dismissable = true;
    background->content = {WithKey("tall", SizedBox(50.0, 1000.0))};
    background->vertical = eMainAlign::Start;
    return background;
}

class cPagerPage final : public cStatefulView {
public:
    std::unique_ptr<cState> CreateState() const override;
};

class cPagerPageState final : public tState<cPagerPage> {
    tView Build(cBuildContext&) override {
        if (!mPager) mPager = std::make_shared<cPageController>(App());
        // Slide 0's box stands above slide 1's, so neither covers the other.
        const auto box = [](const std::string& key) {
            return WithKey(key, SizedBox(30.0, 20.0, Box(sDecoration::Filled(kWhite))));
        };
        return Stack({PositionedFill(PageView(mPager, {SizedBox(0.0, 0.0), SizedBox(0.0, 0.0)})),
                      Positioned(0.0, std::nullopt, 0.0, 0.0,
                                 Column({WithKey("texto", Texto(mPager, {{box("slide0"), Gap(20.0)}, {box("slide1")}})),
                                         WithKey("dots", DotIndicator(mPager, 2,
                                                                      [this](int page) {
                                                                          mPager->AnimateToPage(page, 0.3, Curves::kEase);
                                                                      }))},
                                        eMainAlign::Start, eCrossAlign::Center, eMainSize::Min))},
                     sAlignment::TopLeft(), true);
    }
    std::shared_ptr<cPageController> mPager;
};

std::unique_ptr<cState> cPagerPage::CreateState() const { return std::make_unique<cPagerPageState>(); }

// Every page sets the compact flag from the screen, as the App's pages do.
class cPageFrame final : public cStatelessView {
public:
    explicit cPageFrame(tView screen) : screen(std::move(screen)) {}
    tView Build(cBuildContext& context) const override {
        SetCompact(context.App(), CompactFor(context.Screen().size));
        return FixedTextScale(1.0, screen);
    }
    tView screen;
};

tView Generate(cAppInstance& app, std::string_view route) {
    tView screen;
    if (route == "/legal" || route == "/two") {
        screen = TestScreen();
    } else if (route == "/pair") {
        screen = MakeView<cPairView>();
    } else if (route == "/preset") {
        Host::table(app).preset = std::map<std::string, std::string>{{"heading", "Preset heading"},
                                                                      {"footer", "Preset footer"}};
        screen = TestScreen();
    } else if (route == "/buttons") {
        screen = MakeView<cButtonsScreen>();
    } else if (route == "/background") {
        screen = BackgroundPage();
    } else if (route == "/pager") {
        screen = MakeView<cPagerPage>();
    } else if (route == "/safe") {
        screen = Safe(WithKey("safe", Expand(nullptr)));
    } else if (route == "/loading") {
        screen = Center(ActivityIndicator());
    } else if (route == "/footer") {
        screen = MakeView<cFooterScreen>();
    } else {
        screen = Text("unknown route", T::body());
    }
    return MakeView<cPageFrame>(std::move(screen));
}

const cNode* FindKey(const cNode& node, std::string_view key) {
    if (node.View().key == key) return &node;
    for (const auto& child : node.Children()) {
        if (const cNode* found = FindKey(*child, key)) return found;
    }
    return nullptr;
}

void InstallControl(cAppInstance& app) {
    static const cMethodChannel control{"test/control"};
    control.SetMethodCallHandler(app, [&app](const sMethodCall& call) -> sMethodReply {
        sTestRegistry& registry = app.Shared<sTestRegistry>();
        if (call.method == "hostTable") {
            cDynamicValue::Map table;
            for (const auto& [type, handlers] : Host::table(app).callHandlers) table.emplace(type, handlers.owner);
            return sMethodReply::Success(table);
        }
        if (call.method == "screens") {
            cDynamicValue::List screens;
            for (const cTestScreenState* screen : registry.screens) screens.push_back(screen->Fields());
            return sMethodReply::Success(screens);
        }
        if (call.method == "drop" && call.argument.AsInteger() != nullptr && registry.dropFromPair) {
            registry.dropFromPair(static_cast<int>(*call.argument.AsInteger()));
            return sMethodReply::Success({});
        }
        if (call.method == "rectOf" && call.argument.AsText() != nullptr && app.Root() != nullptr) {
            app.Update();
            const cNode* node = FindKey(*app.Root(), *call.argument.AsText());
            if (node == nullptr) return sMethodReply::Success({});
            const sRect rect = node->RectIn();
            return sMethodReply::Success(cDynamicValue::List{rect.x, rect.y, rect.width, rect.height});
        }
        if (call.method == "compact") return sMethodReply::Success(IsCompact(app));
        return sMethodReply::NotImplemented();
    });
}

class cTestRoot final : public cStatelessView {
    tView Build(cBuildContext& context) const override {
        cAppInstance& app = context.App();
        Host::init(app);
        InstallControl(app);
        return AppShell([&app](std::string_view route) { return Generate(app, route); });
    }
};

void RunMain(cAppInstance& app) { app.Run(MakeView<cTestRoot>()); }

const sUiEntryPoint kEntryPoints[] = {{"main", &RunMain}};

}  // namespace

VELLUM_UI_LIBRARY(kEntryPoints)
