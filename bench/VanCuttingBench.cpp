// The van cutting's count of burnt-through pixels, which its cutting step
// takes over the whole 256 x 512 picture every frame: it must leave most of
// a 33 ms frame to the rest of the game. The picture is the sample van with
// a band burnt through, read through the background manager as the game
// reads it.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/renderer/BgManager.h"
#include "gui/minigames/VanCuttingApp.h"
#include "tests/game/SampleGameSession.h"

namespace {

constexpr int32_t kWidth = 480;
constexpr int32_t kHeight = 320;

void BM_CountBurntPixelsOfTheWholePicture(benchmark::State& state) {
    using Gui::cVanCuttingApp;
    cSampleGameSession session;
    std::string error;
    if (!session.Prepare(kWidth, kHeight, error) || !session.Start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    Gfx2d::cBgManager& backgrounds = Gfx2d::BgManager();
    const Gfx2d::cBmpBg* picture =
        backgrounds.LoadBmpBg(Gfx2d::kScreenBottom, cVanCuttingApp::kPictureSlot, cVanCuttingApp::kPictureName,
                              cVanCuttingApp::kPictureWidth, cVanCuttingApp::kPictureHeight);
    if (picture == nullptr || !picture->IsValid()) {
        state.SkipWithError("no room for the van's picture");
        return;
    }
    // About what a lap round the door leaves burnt.
    backgrounds.FillBmpRect(cVanCuttingApp::kPictureSlot, 0, 0, cVanCuttingApp::kPictureWidth, 26, 10, 0, 0, 255);
    int32_t burnt = cVanCuttingApp::CountBurntPixels();
    if (burnt != cVanCuttingApp::kPictureWidth * 26) {
        state.SkipWithError("the burnt band does not read back");
        return;
    }
    for (auto _ : state) {
        burnt = cVanCuttingApp::CountBurntPixels();
        benchmark::DoNotOptimize(burnt);
    }
    state.counters["burnt"] = burnt;
    backgrounds.UnloadBmpBg(Gfx2d::kScreenBottom, cVanCuttingApp::kPictureSlot);
}
BENCHMARK(BM_CountBurntPixelsOfTheWholePicture)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
