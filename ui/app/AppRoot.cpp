/*
 * Maps route names to screens and starts the app with them. The root view sets up the host state
 * for the app instance, then hands the shell a callback that turns a route into a view. The
 * callback looks the name up in a fixed table, makes the screen and wraps it in a page that sets
 * the compact flag and fixes the text scale. The debug route first stores preset texts in the host
 * table, then continues as the legal screen.
 */
#include "ui/app/AppRoot.h"

#include "platform/host/vellum/app/AppShell.h"
#include "platform/host/vellum/app/Layout.h"
#include "platform/host/vellum/app/TextScale.h"
#include "platform/host/vellum/app/TextView.h"
#include "ui/screens/LegalScreen.h"
#include "ui/screens/LoadingScreen.h"
#include "ui/screens/NexoraIntroScreen.h"
#include "ui/screens/NoticeScreen.h"
#include "ui/screens/OptionsScreen.h"
#include "ui/screens/OtherGamesScreen.h"
#include "ui/shared/Compact.h"
#include "ui/shared/Host.h"

namespace {

// A page: sets the compact flag from the screen every time it is built, so
// a rotation keeps it right, and shows the screen at a text scale of 1
// whatever the system's text size.
class cPageView final : public cStatelessView {
public:
    explicit cPageView(tView screen) : screen(std::move(screen)) {}
    tView Build(cBuildContext& context) const override {
        SetCompact(context.App(), CompactFor(context.Screen().size));
        return FixedTextScale(1.0, screen);
    }
    tView screen;
};

struct sRoute {
    std::string_view name;
    tView (*make)();
};

// Gives each screen type a plain function of one signature, so the table can hold its address and
// a screen is made when its route is asked for.
template <typename Screen>
tView Make() {
    return MakeView<Screen>();
}

constexpr sRoute kRoutes[] = {
    {"/legal", &Make<LegalScreen>},
    {"/notice", &Make<NoticeScreen>},
    {"/loading", &Make<LoadingScreen>},
    {"/options", &Make<OptionsScreen>},
    {"/othergames", &Make<OtherGamesScreen>},
    {"/nexoraintro", &Make<NexoraIntroScreen>},
};

// Has no leading slash, so it equals no name in the table.
constexpr std::string_view kDebugRoute = "debug";

}  // namespace

tView AppRoot::Build(cBuildContext& context) const {
    cAppInstance& app = context.App();
    // Runs before the shell gets its callback, which reaches into the host table on the debug
    // route.
    Host::init(app);
    // The callback keeps a reference to the app, so the app must outlive the shell.
    return AppShell([&app](std::string_view route) { return generate(app, route); }, kTransparent);
}

tView AppRoot::generate(cAppInstance& app, std::string_view route) {
    if (route == kDebugRoute) {
        Host::table(app).preset = debugState();
        route = "/legal";
    }
    // Names match exactly and the first match wins: "/legal" is found, "legal" or an empty route
    // falls through to the text below.
    for (const sRoute& entry : kRoutes) {
        if (entry.name == route) return screen(entry.make());
    }
    return screen(Center(Text(std::string(kUnknownRoute), sTextStyle{})));
}

tView AppRoot::screen(tView screenView) { return MakeView<cPageView>(std::move(screenView)); }

std::map<std::string, std::string> AppRoot::debugState() {
    // The texts as the screen's designers left them, "no fot" included. No
    // URL keys: its links send "urltap" with the empty text.
    static constexpr std::pair<std::string_view, std::string_view> kState[] = {
        {"logo", "assets/images/logo.png"},
        {"background", "assets/images/zentrikbg.png"},
        {"heading", "Zentrik Games Policies & Terms"},
        {"subheading", "The use of this software is subject to the following policies and terms"},
        {"footer", "no fot"},
        {"link1", "The End User License Agreement (EULA)"},
        {"link2", "Terms of Service"},
        {"link3", "The Privacy Policy"},
        {"checkbox",
         "I accept the EULA and Terms of Service, and I acknowledge that I have read and understood the Privacy "
         "Policy."},
        {"next", "Next"},
        {"linkheading", "Select a document to read it."},
    };
    std::map<std::string, std::string> state;
    // emplace keeps the first value of a repeated key, so a second "link1" row would be ignored.
    for (const auto& [key, value] : kState) state.emplace(key, value);
    return state;
}

void RunApp(cAppInstance& app) { app.Run(MakeView<AppRoot>()); }
