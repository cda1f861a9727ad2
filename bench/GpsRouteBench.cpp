// The GPS route's two hot paths.
//
// - The search across a grid city of 64 x 64 road nodes 15 units apart
//   (4096 nodes), from near its south-west corner to a point 40 blocks east
//   and 30 north, as a script or the map sets a destination: snapping, the
//   nearest links, the passes and attempts over the 850 search records and
//   the route's assembly. A search runs to the end inside one call, so it
//   must take under half a 30 Hz frame (16.7 ms) and allocate nothing. On
//   this grid the heading-aware pass runs out of records on all four of
//   its attempts and the Manhattan pass finds the route on its first: five
//   searches and six nearest-link scans, close to the worst case.
// - One frame of cGpsRoute::Render on a 100-node route with the player on
//   it half-way: following, the two phases (the segment list one frame,
//   the radar line points the next) and the ground arrows, handed to a
//   painter that only counts them. Each frame must cost under 1 % of a
//   frame (333 us) and allocate nothing.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "bench/AllocationCount.h"
#include "bench/WorldMemory.h"
#include "engine/core/SaveGame.h"
#include "engine/peds/AINodes.h"
#include "engine/peds/Player.h"
#include "engine/peds/Weapons.h"
#include "gui/map/Radar.h"
#include "gui/map/GpsRoute.h"
#include "gui/pda/Pda.h"

namespace {

constexpr int32_t U(double v) { return static_cast<int32_t>(v * 4096.0); }
constexpr double kFrameSeconds = 1.0 / 30.0;

// Wall seconds per iteration of the timed loop that ran since start.
double SecondsPerIteration(std::chrono::steady_clock::time_point start, const benchmark::State& state) {
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return state.iterations() > 0 ? elapsed.count() / static_cast<double>(state.iterations()) : 0.0;
}

void Put16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

struct sPlace {
    int32_t x, y;  // whole units
};

// "ai.bin" of the given nodes, all on the ped network the route searches,
// each linked both ways along the given pairs.
std::vector<uint8_t> NetworkFile(const std::vector<sPlace>& places,
                                 const std::vector<std::pair<uint16_t, uint16_t>>& pairs) {
    std::vector<std::vector<uint16_t>> links(places.size());
    for (const auto& [a, b] : pairs) {
        links[a].push_back(b);
        links[b].push_back(a);
    }
    uint32_t linkCount = 0;
    for (const auto& l : links) linkCount += static_cast<uint32_t>(l.size());
    std::vector<uint8_t> file;
    Put32(file, linkCount);
    Put32(file, static_cast<uint32_t>(places.size()));
    Put32(file, 0);
    Put32(file, 16 + 2 * linkCount);
    for (const auto& l : links) {
        for (uint16_t to : l) Put16(file, to);
    }
    uint32_t first = 0;
    for (size_t i = 0; i < places.size(); ++i) {
        Put16(file, first);
        Put16(file, static_cast<uint32_t>(links[i].size()) << 2);
        Put16(file, static_cast<uint16_t>(places[i].x * 8));
        Put16(file, static_cast<uint16_t>(places[i].y * 8));
        file.push_back(0);
        file.push_back(0);
        first += static_cast<uint32_t>(links[i].size());
    }
    return file;
}

void Load(const std::vector<uint8_t>& file) {
    StaticAINodes().Clear();
    if (!StaticAINodes().LoadFromBytes(file, "ai.bin")) {
        std::fprintf(stderr, "the bench network did not load\n");
        std::abort();
    }
}

constexpr int32_t kGridSide = 64;
constexpr int32_t kBlock = 15;

void LoadGridCity() {
    std::vector<sPlace> places;
    std::vector<std::pair<uint16_t, uint16_t>> pairs;
    for (int32_t row = 0; row < kGridSide; ++row) {
        for (int32_t column = 0; column < kGridSide; ++column) {
            places.push_back({column * kBlock, row * kBlock});
            const auto at = static_cast<uint16_t>(row * kGridSide + column);
            if (column + 1 < kGridSide) pairs.emplace_back(at, static_cast<uint16_t>(at + 1));
            if (row + 1 < kGridSide) pairs.emplace_back(at, static_cast<uint16_t>(at + kGridSide));
        }
    }
    Load(NetworkFile(places, pairs));
}

// One road of 130 nodes 30 units apart along y = 0.
constexpr int32_t kRoadNodes = 130;
constexpr int32_t kRoadSpacing = 30;

void LoadRoad() {
    std::vector<sPlace> places;
    std::vector<std::pair<uint16_t, uint16_t>> pairs;
    for (int32_t i = 0; i < kRoadNodes; ++i) {
        places.push_back({i * kRoadSpacing, 0});
        if (i > 0) pairs.emplace_back(static_cast<uint16_t>(i - 1), static_cast<uint16_t>(i));
    }
    Load(NetworkFile(places, pairs));
}

cPlayer& BenchPlayer() {
    static cBenchEntityWorldMemory memory(0);
    MakePlayerBenchServices();
    if (WeaponPool().Capacity() == 0) CreateWeaponPool();
    Radar();
    Pda();
    cPlayer* player = PlayerTable().Get(0);
    if (player == nullptr) player = CreatePlayer(0);
    if (player == nullptr) {
        std::fprintf(stderr, "no player\n");
        std::abort();
    }
    PlayerTable().SetCurrentIndex(0);
    return *player;
}

class cCountingPainter final : public Gui::iGpsArrowPainter {
public:
    void Begin(std::span<const cGlVtx2dPC, Gui::kGpsArrowVertices> shape) override {
        benchmark::DoNotOptimize(shape.data());
    }
    void DrawArrow(const sFixedVector& at, int32_t angle) override {
        benchmark::DoNotOptimize(at);
        benchmark::DoNotOptimize(angle);
        ++arrows;
    }
    void End() override {}

    uint64_t arrows = 0;
};

void BM_GpsSearchAcrossGridCity(benchmark::State& state) {
    cPlayer& player = BenchPlayer();
    LoadGridCity();
    const sFixedVector from{U(22), U(22), 0};
    const sFixedVector to{U(22 + 40 * kBlock), U(22 + 30 * kBlock), 0};
    player.SetPosition(from);
    Gui::cGpsRoute route;
    Gui::cGpsRoute::tNodeList nodes{};
    uint32_t count = 0;
    int32_t found = 0;
    {
        sFixedVector start = from;
        sFixedVector end = to;
        found = route.FindRoute(nodes, count, &player, start, end);
    }
    if (found == 0 || count < 60) {
        state.SkipWithError("the search found no route across the city");
        return;
    }
    const uint64_t before = AllocationCount();
    const auto began = std::chrono::steady_clock::now();
    for (auto _ : state) {
        sFixedVector start = from;
        sFixedVector end = to;
        found = route.FindRoute(nodes, count, &player, start, end);
        benchmark::DoNotOptimize(found);
        benchmark::DoNotOptimize(nodes.data());
    }
    const double perSearch = SecondsPerIteration(began, state);
    const uint64_t allocations = AllocationCount() - before;
    if (allocations != 0) state.SkipWithError("the search allocated");
    if (perSearch > kFrameSeconds / 2) state.SkipWithError("a search takes more than half a frame");
    state.counters["nodes"] = static_cast<double>(StaticAINodes().NodeCount());
    state.counters["routeNodes"] = count;
    state.counters["searches/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["frameShare%"] = perSearch / kFrameSeconds * 100.0;
}
BENCHMARK(BM_GpsSearchAcrossGridCity)->Unit(benchmark::kMicrosecond);

void BM_GpsRenderFrame(benchmark::State& state) {
    cPlayer& player = BenchPlayer();
    LoadRoad();
    uint8_t* settings = SaveGameRecord().bytes + savegame::kSettings;
    const uint32_t arrowsOn = savegame::kSettingGpsArrows;
    for (int i = 0; i < 4; ++i) settings[i] = static_cast<uint8_t>(arrowsOn >> (8 * i));
    Radar().SetMode(Gui::cRadar::kModeHud);

    Gui::cGpsRoute route;
    cCountingPainter painter;
    route.SetArrowPainter(&painter);
    route.PrepareDrawing();
    const sFixedVector start{U(6), 0, 0};
    player.SetPosition(start);
    route.SetRoute(&player, start, {U((kRoadNodes - 1) * kRoadSpacing - 6), 0, 0}, Gui::cGpsRoute::kModeNew);
    if (route.NodeCount() != Gui::cGpsRoute::kMaxNodes) {
        state.SkipWithError("the route is not 100 nodes long");
        return;
    }
    // Walk the player node by node to half-way along the route.
    for (int32_t frame = 0; frame < 200 && route.Progress() < 50; ++frame) {
        const AINodeRef next = route.Nodes()[static_cast<size_t>(route.Progress() + 1)];
        player.SetPosition(GetNodePosition(*ResolveNodeRef(next)));
        route.FollowPlayer();
    }
    // A little past the node, on its segment.
    sFixedVector at = player.GetPosition();
    at.x += U(5);
    player.SetPosition(at);
    // The radar centres on the player.
    Radar().SetCentre(at);
    route.Render();
    route.Render();
    if (route.Progress() != 50 || route.LinePoints().empty() || painter.arrows == 0) {
        state.SkipWithError("the player is not followed along the route");
        return;
    }

    painter.arrows = 0;
    const uint64_t before = AllocationCount();
    const auto began = std::chrono::steady_clock::now();
    for (auto _ : state) {
        route.Render();
        benchmark::DoNotOptimize(route.LinePoints().data());
    }
    const double perFrame = SecondsPerIteration(began, state);
    const uint64_t allocations = AllocationCount() - before;
    if (allocations != 0) state.SkipWithError("a frame allocated");
    if (perFrame > kFrameSeconds / 100) state.SkipWithError("a frame of the route costs more than 1% of a frame");
    if (route.Progress() != 50) state.SkipWithError("following moved the route");
    state.counters["arrows/frame"] = benchmark::Counter(static_cast<double>(painter.arrows),
                                                        benchmark::Counter::kAvgIterations);
    state.counters["linePoints"] = static_cast<double>(route.LinePoints().size());
    state.counters["visibleSegments"] = static_cast<double>(route.VisibleSegments().size());
    state.counters["frameShare%"] = perFrame / kFrameSeconds * 100.0;
    for (int i = 0; i < 4; ++i) settings[i] = 0;
}
BENCHMARK(BM_GpsRenderFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
