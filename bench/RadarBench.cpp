// The radar's two draws, on the headless EGL surface, with loaded tiles from
// a package of its own:
//
// - One HUD radar frame (cRadar::Draw in mode 0): the players, north, 30
//   mission blips placed through the position primitives, 20 map marks, the
//   destination, the flash step, the depth-masked disc with its outline and
//   arcs, the nine tiles clipped to the radar and 40 route line pieces.
// - One PDA map frame of 10 x 10 tiles (cRadar::Draw in mode 1).
//
// Each runs every frame, so each must cost the game thread under 3 % of a
// 30 Hz frame (1,000 us of its processor time) and allocate nothing once
// its tiles are in.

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
#include "engine/core/PosPrimitive.h"
#include "engine/core/PositionPrimitive.h"
#include "engine/core/ProgressRecord.h"
#include "engine/foundation/Pool.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/foundation/RomArchive.h"
#include "engine/foundation/WeakRef.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/Texture.h"
#include "gui/map/Radar.h"
#include "gui/pda/Pda.h"
#include "gui/pda/PdaApp.h"
#include "platform/base/EnginePlatform.h"
#include "platform/host/HeadlessGlSurface.h"
#include "platform/host/HostFolders.h"
#include "tools/sampledata/PakWriter.h"
#include "tools/sampledata/TextureWriter.h"

namespace {

constexpr int32_t kWidth = 1024;
constexpr int32_t kHeight = 768;
constexpr double kFrameSeconds = 1.0 / 30.0;
[[maybe_unused]] constexpr double kBudget = kFrameSeconds * 0.03;
constexpr int32_t kMarks = 20;
constexpr int32_t kBlips = 30;
constexpr int32_t kLines = 40;
constexpr uint16_t kTiles = 4;  // texture resources 1 to 4
constexpr uint16_t kBlank = 5;
constexpr uint16_t kOverlay = 6;
// The whole city: 12 x 8 tiles of 256 map pixels.
constexpr uint16_t kColumns = 12;
constexpr uint16_t kRows = 8;

std::vector<uint8_t> Texture(uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> texels;
    for (int32_t i = 0; i < 16 * 16; ++i) texels.insert(texels.end(), {r, g, b, 255});
    return TextureFileBytes(16, 16, GL_RGBA, texels);
}

std::vector<uint8_t> TileTable() {
    std::vector<uint16_t> words{0, 0, kColumns, kRows, 0, 0, kBlank};
    for (uint16_t i = 0; i < kColumns * kRows; ++i) words.push_back(static_cast<uint16_t>(1 + i % kTiles));
    words.push_back(kOverlay);
    std::vector<uint8_t> bytes;
    for (const uint16_t w : words) bytes.insert(bytes.end(), {static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8)});
    return bytes;
}

std::vector<std::vector<uint8_t>> PackageResources() {
    std::vector<std::vector<uint8_t>> resources(kOverlay + 1);
    resources[0] = std::vector<uint8_t>(56, 0);
    for (uint16_t id = 1; id <= kTiles; ++id) resources[id] = Texture(static_cast<uint8_t>(60 * id), 120, 90);
    resources[kBlank] = Texture(40, 40, 40);
    resources[kOverlay] = Texture(255, 255, 255);
    return resources;
}

void DrawRadar(benchmark::State& state, int32_t mode) {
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
    CreatePositionPool();
    ResetPositionList();
    CreateTexturePool();
    TextureManager().Init();
    cBenchPackage package("mvk-radar-bench", PackageResources());
    if (!package.IsOpen()) {
        state.SkipWithError("the tile package did not open");
        return;
    }

    Gui::cPdaApp app(mode == Gui::cRadar::kModePdaMap ? 18 : 16, 80);
    if (!app.Init()) {
        state.SkipWithError("the GUI heap has no room for the app");
        return;
    }
    while (cProgressRecord::GetMapEntryCount() > 0) cProgressRecord::RemoveMapEntryAt(0);
    for (int32_t i = 0; i < kMarks; ++i) {
        cProgressRecord::AddMapEntry(static_cast<uint8_t>(i % 16), {(i - 10) * 4 * 4096, (i % 5 - 2) * 6 * 4096, 0});
    }
    std::vector<std::unique_ptr<sPosPrimitive>> blips;
    for (int32_t i = 0; i < kBlips; ++i) {
        auto blip = std::make_unique<sPosPrimitive>();
        blip->target.SetPosition({(i % 6 - 3) * 12 * 4096, (i / 6 - 2) * 12 * 4096, 0});
        blip->ShowBlip(6);
        blips.push_back(std::move(blip));
    }

    Gui::cRadar& radar = Radar();
    radar.LoadTileTable(TileTable());
    radar.StartupFromPDA(&app, mode, false);
    radar.SetCentre({0, 0, 0});
    radar.SetFullTileRange(true);
    radar.SetViewOrigin(1415 - 240, 1007 - 160);
    Gui::cGpsRoute& route = radar.Route();
    route.SetDestination({{0, 0, 0}, 11, 0, -1});
    route.UpdateColour();
    route.SetShown(1);
    for (int32_t i = 0; i < kLines; ++i) {
        const int32_t x = (i - kLines / 2) * 2 * 4096;
        route.AddRadarLine({x, i * 4096, 0}, {x + 2 * 4096, (i + 1) * 4096, 0}, i, i + 1);
    }
    // The tiles come in over a few frames.
    for (int32_t frame = 0; frame < 6; ++frame) {
        radar.Draw(1);
        gl.Flush();
        package.Flush();
    }
    int32_t held = 0;
    for (const uint32_t id : radar.TileCache()) held += id != Gui::cRadar::kNoTexture ? 1 : 0;

    const uint64_t allocations = AllocationCount();
    const double began = ThreadSeconds();
    for (auto _ : state) {
        radar.Draw(1);
        gl.Flush();
    }
    const double elapsed = ThreadSeconds() - began;
    glFinish();
    const double perFrame = state.iterations() > 0 ? elapsed / static_cast<double>(state.iterations()) : 0.0;
    const uint64_t allocated = AllocationCount() - allocations;
    if (allocated != 0) state.SkipWithError("a radar frame allocated");
#ifdef NDEBUG
    // Unoptimised, sanitised builds only count allocations; the library's
    // short first runs are not judged either.
    if (state.iterations() >= 100 && perFrame > kBudget) {
        state.SkipWithError("a radar frame costs more than 3% of a frame");
    }
#endif
    state.counters["tilesHeld"] = held;
    state.counters["allocations"] = static_cast<double>(allocated);
    state.counters["frameShare%"] = perFrame / kFrameSeconds * 100.0;

    radar.ShutdownFromPDA();
    radar.LoadTileTable({});
    route.SetShown(0);
    blips.clear();
    app.DeInit();
    while (cProgressRecord::GetMapEntryCount() > 0) cProgressRecord::RemoveMapEntryAt(0);
    for (uint32_t id = 1; id <= kOverlay; ++id) ResourceManager().Destroy(id);
}

void BM_RadarHudFrame(benchmark::State& state) { DrawRadar(state, Gui::cRadar::kModeHud); }
BENCHMARK(BM_RadarHudFrame)->Unit(benchmark::kMicrosecond);

void BM_RadarPdaMapFrameOf10x10Tiles(benchmark::State& state) { DrawRadar(state, Gui::cRadar::kModePdaMap); }
BENCHMARK(BM_RadarPdaMapFrameOf10x10Tiles)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
