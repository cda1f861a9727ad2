#include "services/facade/VellumScreenHost.h"

#include <cstdio>
#include <cstdlib>

#include "services/facade/Log.h"
#include "services/facade/Zentrik.h"
#include "services/facade/ZentrikHost.h"

namespace {

// The UI library's own log lines.
const Log& UiLibraryLog() {
    static const Log log("Vellum");
    return log;
}

// The view fills the main screen, without insets, at the system's text size.
VellumMetrics ScreenMetrics() {
    const sMainScreen screen = ZentrikHost::MainScreen();
    return {screen.width, screen.height, screen.scale, 0.0, 0.0, 0.0, 0.0, 1.0};
}

}  // namespace

std::shared_ptr<VellumScreenHost> VellumScreenHost::Init(std::shared_ptr<VellumScreen> screen,
                                                         bool prefersStatusBarHidden, bool shouldAutorotate,
                                                         tInterfaceOrientationMask supportedInterfaceOrientations) {
    sVellumEngineStart start;
    start.entryPoint = kEntryPoint;
    start.initialRoute = screen->route;
    start.metrics = ScreenMetrics();
    start.now = ZentrikHost::MainQueue().Now();
    start.logSink = [](std::string_view line) { UiLibraryLog().Info(line); };
    std::string error;
    std::unique_ptr<cVellumEngine> engine = ZentrikHost::VellumEngines().StartEngine(start, error);
    if (!engine) {
        // The library's screens are how the player signs in and reads the
        // terms: without the UI library the library cannot work.
        std::fprintf(stderr, "ZentrikMobile: fatal error: %s\n", error.c_str());
        std::abort();
    }
    auto host = std::make_shared<VellumScreenHost>(sPrivate{}, std::move(engine), start.metrics, std::move(screen),
                                                   prefersStatusBarHidden, shouldAutorotate,
                                                   supportedInterfaceOrientations);
    host->screen->host = host;
    // The handler refers to the host without keeping it alive.
    host->channel.SetMethodCallHandler(
        [weak = std::weak_ptr<VellumScreenHost>(host)](const sMethodCall& call, cVellumMethodResult reply) {
            if (const std::shared_ptr<VellumScreenHost> alive = weak.lock()) {
                alive->HandleMethodCall(call, std::move(reply));
            }
        });
    Zentrik::setAnalyticsScreen(host->screen->screenName);
    return host;
}

VellumScreenHost::VellumScreenHost(sPrivate, std::unique_ptr<cVellumEngine> engine, const VellumMetrics& metrics,
                                   std::shared_ptr<VellumScreen> screen, bool prefersStatusBarHidden,
                                   bool shouldAutorotate, tInterfaceOrientationMask supportedInterfaceOrientations)
    : cVellumViewController(ZentrikHost::MainQueue(), std::move(engine), metrics),
      channel(Engine(), std::string(kChannelName)),
      prefersStatusBarHidden(prefersStatusBarHidden),
      shouldAutorotate(shouldAutorotate),
      supportedInterfaceOrientations(supportedInterfaceOrientations),
      screen(std::move(screen)) {}

VellumScreenHost::~VellumScreenHost() { channel.SetMethodCallHandler({}); }

void VellumScreenHost::ReplaceScreen(std::shared_ptr<VellumScreen> next) {
    if (!next) return;
    screen->host.reset();
    PopRoute();
    screen = std::move(next);
    screen->host = std::static_pointer_cast<VellumScreenHost>(shared_from_this());
    PushRoute(screen->route);
    Zentrik::setAnalyticsScreen(screen->screenName);
}

void VellumScreenHost::HandleMethodCall(const sMethodCall& call, cVellumMethodResult reply) {
    // The screen may leave during the call (a dismissal, a replacement).
    const std::shared_ptr<VellumScreen> current = screen;
    if (call.method == "dismiss") {
        // Two taps may both reach the host before it has gone; the second
        // would tell the screen's opener and the game again.
        if (IsBeingDismissed()) return;
        current->Dismiss(std::static_pointer_cast<VellumScreenHost>(shared_from_this()), call, std::move(reply));
    } else if (call.method == "requestinitialstate") {
        current->Invoke("setState", current->state);
    } else {
        current->HandleCall(call, std::move(reply));
    }
}
