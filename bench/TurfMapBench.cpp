// One turf-map frame on the headless EGL surface: the owner's update (the
// pulse and the input step) and the map's draw (backdrop, the picture through
// the zoom projection, a disc for each of the 12 turfs, all gangs known, and
// the side panel), with the background table laid out as the sample data
// lays it out (the picture's id at byte 388) and all 29 dealer sites shown.
//
// It runs every frame while the tab is open, so it must cost the game thread
// under 3 % of a 30 Hz frame (1,000 us of its processor time) and allocate
// nothing.

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <ctime>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/AllocationCount.h"
#include "bench/BenchFolder.h"
#include "bench/BenchPackage.h"
#include "bench/HeadlessBenchView.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/ProgressSets.h"
#include "engine/foundation/FixedResourceIds.h"
#include "engine/foundation/Pool.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/foundation/RomArchive.h"
#include "engine/foundation/WeakRef.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/Texture.h"
#include "gui/map/TurfMap.h"
#include "gui/pda/Pda.h"
#include "missions/ambient/DealerNetwork.h"
#include "platform/base/EnginePlatform.h"
#include "platform/host/HeadlessGlSurface.h"
#include "platform/host/HostFolders.h"
#include "tools/sampledata/PakWriter.h"
#include "tools/sampledata/TextureWriter.h"

namespace {

constexpr int32_t kWidth = 1024;
constexpr int32_t kHeight = 768;
[[maybe_unused]] constexpr double kBudget = 1.0 / 30.0 * 0.03;
constexpr uint16_t kTableId = 1;
constexpr uint16_t kPictureId = 2;

std::vector<uint8_t> Picture() {
    std::vector<uint8_t> texels;
    for (int32_t i = 0; i < 64 * 64; ++i) texels.insert(texels.end(), {150, 152, 146, 255});
    return TextureFileBytes(64, 64, GL_RGBA, texels);
}

std::vector<std::vector<uint8_t>> PackageResources() {
    std::vector<std::vector<uint8_t>> resources(3);
    resources[0] = std::vector<uint8_t>(56, 0);
    resources[0][2 * kFixedIdBackgroundTextures] = kTableId;
    // The sample's table: 195 entries, the picture at entry 194.
    resources[kTableId] = std::vector<uint8_t>(390, 0);
    resources[kTableId][388] = kPictureId;
    resources[kPictureId] = Picture();
    return resources;
}

void TurfMapFrame(benchmark::State& state) {
    std::string error;
    const auto surface = cHeadlessGlSurface::Create(kWidth, kHeight, error);
    if (surface == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    SetUpOrthoView(kWidth, kHeight);
    cGlInterface& gl = GetGlInterface();

    WeakProxyPool().Create("WeakProxy", 1000, sizeof(sWeakProxy));
    CallbackPool().Create("Callbacks", 300, sizeof(sCallbackNode));
    CreateSpritePool();
    CreateTexturePool();
    TextureManager().Init();
    cBenchPackage package("mvk-turf-map-bench", PackageResources());
    if (!package.IsOpen() || !LoadFixedResourceIds(package.Manager())) {
        state.SkipWithError("the package did not open");
        return;
    }
    for (uint32_t g = 0; g < 9; ++g) SetGangKnown(g, true);
    for (uint32_t s = 0; s < 81; ++s) {
        cProgressRecord::SetDealerSite(s, 1);
        DealerNetwork().SetSitePosition(static_cast<int32_t>(s),
                                        {static_cast<int32_t>(s % 9) * 300 * 4096, static_cast<int32_t>(s / 9) * 200 * 4096, 0});
    }

    std::vector<sSpriteFrame> frames(24, sSpriteFrame{0, 0, 0, 0, 0, 0, 8, 8});
    auto* map = new Gui::cTurfMap(nullptr);
    if (map == nullptr || !map->Init()) {
        state.SkipWithError("the GUI heap has no room for the map");
        return;
    }
    map->Load(frames);
    package.Flush();
    map->BuildScreen();
    map->SetAlpha(1.0f);
    map->SetFade(1.0f);
    if (LoadedTexture(map->BackgroundTexture()) == nullptr) {
        state.SkipWithError("the picture did not load");
        delete map;
        return;
    }

    // The first frames make the GL's programs for the map's draws.
    for (int32_t frame = 0; frame < 4; ++frame) {
        map->Draw(0);
        gl.Flush();
    }
    const uint64_t allocations = AllocationCount();
    const double began = ThreadSeconds();
    for (auto _ : state) {
        map->UpdatePulse();
        map->HandleInput(false);
        map->Draw(0);
        gl.Flush();
    }
    const double elapsed = ThreadSeconds() - began;
    glFinish();
    const double perFrame = state.iterations() > 0 ? elapsed / static_cast<double>(state.iterations()) : 0.0;
    const uint64_t allocated = AllocationCount() - allocations;
    state.counters["thread_us"] = perFrame * 1e6;
    state.counters["allocations"] = static_cast<double>(allocated);
    state.counters["frameShare%"] = perFrame * 30.0 * 100.0;
    if (allocated != 0) state.SkipWithError("a turf-map frame allocates");
#ifdef NDEBUG
    // Unoptimised, sanitised builds only count allocations.
    if (state.iterations() >= 100 && perFrame > kBudget) {
        state.SkipWithError("a turf-map frame takes over 3 % of a 30 Hz frame");
    }
#endif
    delete map;
    for (uint32_t g = 0; g < 9; ++g) SetGangKnown(g, false);
    for (uint32_t id = 1; id <= kPictureId; ++id) ResourceManager().Destroy(id);
    ClearFixedResourceIds();
}

BENCHMARK(TurfMapFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
