// A library screen's share of every frame while it is up: its engine's turn
// on the main queue and the drawing of the windows over the game's frame,
// with the notice of the real UI library App in a full-screen window on a
// headless software-rendered surface. Compared: the frame budget of the
// game's 60 frames a second, of which the screen must leave most to the
// game (the game is paused, but still draws its frame below), and the same
// frame with no screen up, which must cost next to nothing.

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/host/HeadlessGlSurface.h"
#include "platform/host/ui/VellumViewController.h"
#include "platform/host/ui/WindowSystem.h"
#include "platform/host/vellum/engine/VellumEngineGroup.h"
#include "platform/host/vellum/engine/VellumMethodChannel.h"

namespace {

constexpr int32_t kWidth = 1024;
constexpr int32_t kHeight = 768;

const cDynamicValue::Map& NoticeState() {
    static const cDynamicValue::Map state{{"logo", "assets/images/logo.png"},
                                          {"background", "assets/images/bg.[orientation].png"},
                                          {"heading", "Server notice"},
                                          {"subheading", "The servers will be down for an hour tonight."},
                                          {"button1", "Understood"},
                                          {"button1style", "primary"},
                                          {"dismissable", true}};
    return state;
}

void ScreenFrame(benchmark::State& state) {
    std::string error;
    const auto surface = cHeadlessGlSurface::Create(kWidth, kHeight, error);
    if (!surface) {
        state.SkipWithError(error.c_str());
        return;
    }
    surface->MakeCurrent();
    cMainQueue queue;
    {
        cWindowSystem windows(queue, MVK_APP_ASSETS);
        windows.SetMainScreen({double(kWidth), double(kHeight), 1.0});
        cVellumEngineGroup group("bench", {std::filesystem::absolute(MVK_APP_LIBRARY), MVK_APP_ASSETS});
        std::shared_ptr<cWindow> window = windows.MakeWindow();
        std::unique_ptr<cVellumMethodChannel> channel;
        if (state.range(0) != 0) {
            sVellumEngineStart start;
            start.initialRoute = "/notice";
            start.metrics = {double(kWidth), double(kHeight), 1.0, 0.0, 0.0, 0.0, 0.0, 1.0};
            start.logSink = [](std::string_view) {};
            std::unique_ptr<cVellumEngine> engine = group.StartEngine(start, error);
            if (!engine) {
                state.SkipWithError(error.c_str());
                return;
            }
            auto screen = std::make_shared<cVellumViewController>(queue, std::move(engine), start.metrics);
            channel = std::make_unique<cVellumMethodChannel>(screen->Engine(), "sdkui/interop");
            channel->SetMethodCallHandler([&channel](const sMethodCall& call, cVellumMethodResult) {
                if (call.method == "requestinitialstate") channel->InvokeMethod("NoticeScreen.setState", NoticeState());
            });
            window->SetRootViewController(screen);
        }
        window->MakeKeyAndVisible();
        double now = 0.0;
        for (int i = 0; i < 10; ++i) {
            now += cVellumViewController::kTurnSeconds;
            queue.Run(now);
            windows.Draw(kWidth, kHeight);
        }
        for (auto _ : state) {
            now += cVellumViewController::kTurnSeconds;
            queue.Run(now);
            windows.Draw(kWidth, kHeight);
            glFinish();
        }
        // Must stay well above 60.
        state.counters["frames_per_second"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        window.reset();
        channel.reset();
        windows.ReleaseDrawing();
    }
}
BENCHMARK(ScreenFrame)->Arg(0)->Arg(1)->ArgName("notice")->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
