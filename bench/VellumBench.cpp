// The UI toolkit's hot paths.
//
// Every message between the services library and a screen goes through the
// standard method codec: a ScreenState of some twenty keys must encode and
// decode well under the cost of the JSON text the same state would take.
// Every frame runs each engine's turn: a turn with nothing changed must cost
// next to nothing next to one whose screen rebuilds.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/host/vellum/MethodCodec.h"
#include "platform/host/vellum/app/AppInstance.h"
#include "platform/host/vellum/app/Component.h"
#include "platform/host/vellum/app/Decoration.h"
#include "platform/host/vellum/app/Layout.h"
#include "platform/host/vellum/app/TextView.h"

namespace {

cDynamicValue::Map ScreenState() {
    cDynamicValue::Map state;
    for (int i = 1; i <= 4; ++i) {
        const std::string button = "button" + std::to_string(i);
        state[button] = "Sign in with account " + std::to_string(i);
        state[button + "style"] = "primary";
        state[button + "subtitle"] = "Keeps your progress on every device";
        state[button + "visible"] = true;
    }
    state["heading"] = "Choose how to play";
    state["subheading"] = "Your progress follows you when you sign in.";
    state["footer"] = "By signing in you accept the terms at example.com/terms and the policy at example.com/privacy.";
    state["dismissable"] = true;
    return state;
}

void CodecRoundTrip(benchmark::State& state) {
    const sMethodCall call{"OptionsScreen.setState", ScreenState()};
    std::vector<uint8_t> bytes;
    std::string error;
    for (auto _ : state) {
        bytes.clear();
        cStandardMethodCodec::EncodeCall(call, bytes);
        benchmark::DoNotOptimize(cStandardMethodCodec::DecodeCall(bytes, error));
    }
}
BENCHMARK(CodecRoundTrip);

void JsonRoundTrip(benchmark::State& state) {
    nlohmann::json json;
    for (const auto& [key, value] : ScreenState()) {
        if (const std::string* text = value.AsText()) json[key] = *text;
        if (const bool* flag = value.AsBoolean()) json[key] = *flag;
    }
    const nlohmann::json call{{"method", "OptionsScreen.setState"}, {"arguments", json}};
    for (auto _ : state) {
        const std::string text = call.dump();
        benchmark::DoNotOptimize(nlohmann::json::parse(text));
    }
}
BENCHMARK(JsonRoundTrip);

class cSilentLink final : public iEngineLink {
    void SendMessage(std::string_view, std::span<const uint8_t>, uint64_t) override {}
    void SendReply(uint64_t, std::span<const uint8_t>) override {}
    void Log(std::string_view) override {}
};

// A screen of a column of texts and boxes.
class cScreenView final : public cStatelessView {
    tView Build(cBuildContext&) const override {
        tViews rows;
        for (int i = 0; i < 12; ++i) {
            rows.push_back(Row({SizedBox(20, 20, Box(sDecoration::Filled(kWhite))),
                                Expanded(Text("Entry " + std::to_string(i) + " of the list", sTextStyle{}))}));
        }
        return Column(std::move(rows));
    }
};

std::unique_ptr<cAppInstance> StartScreen(iEngineLink& link, const std::filesystem::path& fonts) {
    sAppStart start;
    start.assetFolder = fonts.string();
    start.metrics.size = {400, 600};
    std::string error;
    auto app = cAppInstance::Create(link, start, error);
    if (app) app->Run(MakeView<cScreenView>());
    return app;
}

// The system's fonts under the names the App looks for.
std::filesystem::path FontFolder() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vellum-bench-fonts";
    std::filesystem::create_directories(folder / "fonts");
    for (const char* font : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
        const std::filesystem::path link = folder / "fonts" / font;
        std::error_code ignored;
        std::filesystem::create_symlink(std::filesystem::path("/usr/share/fonts/truetype/dejavu") / font, link,
                                        ignored);
    }
    return folder;
}

void IdleTurn(benchmark::State& state) {
    cSilentLink link;
    auto app = StartScreen(link, FontFolder());
    if (!app) {
        state.SkipWithError("no fonts");
        return;
    }
    double now = 0.0;
    for (auto _ : state) app->Frame(now += 1.0 / 30.0);
}
BENCHMARK(IdleTurn);

void RebuildingTurn(benchmark::State& state) {
    cSilentLink link;
    auto app = StartScreen(link, FontFolder());
    if (!app) {
        state.SkipWithError("no fonts");
        return;
    }
    double now = 0.0;
    for (auto _ : state) {
        app->Run(MakeView<cScreenView>());
        app->Frame(now += 1.0 / 30.0);
    }
}
BENCHMARK(RebuildingTurn);

}  // namespace

BENCHMARK_MAIN();
