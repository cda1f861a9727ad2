// The map's two queries of the script runtime on their hot paths: the
// navigation zone under the view centre, which the map asks every frame
// while the view moves, and the distance texts that a list build writes
// for every row.
//
// Goals: one frame's zone look-up, with the view dragged across a city of
// 64 districts, costs under 0.01% of a 33,333-microsecond frame (3.3
// microseconds) and is at least twice as fast as testing every record in
// turn (what the zone table's recent-hit cache saves); the 100 distance
// texts of the largest list cost under 1% of a frame; neither makes an
// allocation.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/AllocationCount.h"
#include "bench/BenchFolder.h"
#include "engine/core/Game.h"
#include "engine/core/Zones.h"
#include "engine/foundation/RomArchive.h"
#include "engine/renderer/TextTable.h"
#include "platform/host/HostFolders.h"
#include "script/runtime/MapQueries.h"
#include "tools/sampledata/ArchiveWriter.h"

namespace {

constexpr int32_t kOne = 4096;
constexpr int32_t kDistrictsAcross = 8;  // 8 x 8 districts
constexpr int32_t kDistrictCells = 100;  // 500 units a side

void Put16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

// 64 districts of 500 x 500 units from the world's south-west corner, each
// with its own name and text id (144 on).
void LoadDistricts() {
    std::vector<uint8_t> bytes;
    for (int32_t row = 0; row < kDistrictsAcross; ++row) {
        for (int32_t column = 0; column < kDistrictsAcross; ++column) {
            const std::string name = "DST" + std::to_string(row * kDistrictsAcross + column);
            for (size_t i = 0; i < 8; ++i) bytes.push_back(i < name.size() ? static_cast<uint8_t>(name[i]) : 0);
            const int32_t minX = -708 + column * kDistrictCells;
            const int32_t minY = -504 + row * kDistrictCells;
            for (const int32_t bound : {minX, minY, minX + kDistrictCells, minY + kDistrictCells}) {
                Put16(bytes, static_cast<uint16_t>(static_cast<int16_t>(bound)));
            }
        }
    }
    if (!NavigationZones().LoadFromBytes(bytes)) std::abort();
    for (int32_t i = 0; i < kDistrictsAcross * kDistrictsAcross; ++i) {
        NavigationZones().SetByName("DST" + std::to_string(i), static_cast<uint16_t>(144 + i), 0, 0);
    }
}

// The view centre of a drag across the whole map and back, 6 map pixels
// (15 units) a frame.
sFixedVector ViewCentre(int32_t frame) {
    constexpr int32_t kSteps = 7080 / 15;
    const int32_t step = frame % (2 * kSteps);
    const int32_t along = step < kSteps ? step : 2 * kSteps - step;
    return {(-3540 + 15 * along) * kOne, (2520 - 10 * along) * kOne, 0};
}

void BM_ZoneUnderViewCentre(benchmark::State& state) {
    LoadDistricts();
    int32_t frame = 0;
    const uint64_t allocationsBefore = AllocationCount();
    for (auto _ : state) {
        const sFixedVector centre = ViewCentre(frame++);
        benchmark::DoNotOptimize(GetNavigationZone(centre.x, centre.y, centre.z));
    }
    state.counters["allocations"] = static_cast<double>(AllocationCount() - allocationsBefore);
    NavigationZones().Clear();
}
BENCHMARK(BM_ZoneUnderViewCentre);

// The comparison: every record tested in turn, as without the cache.
void BM_ZoneUnderViewCentreByScan(benchmark::State& state) {
    LoadDistricts();
    const cNavigationZones& zones = NavigationZones();
    int32_t frame = 0;
    for (auto _ : state) {
        const sFixedVector centre = ViewCentre(frame++);
        const int32_t cellX = (centre.x >> 12) / kZoneCellUnits;
        const int32_t cellY = (centre.y >> 12) / kZoneCellUnits;
        int32_t found = kNoZone;
        for (int32_t i = 0; i < zones.Count() && found == kNoZone; ++i) {
            if (zones.Record(i).Contains(cellX, cellY)) found = i;
        }
        benchmark::DoNotOptimize(found);
    }
    NavigationZones().Clear();
}
BENCHMARK(BM_ZoneUnderViewCentreByScan);

void BM_DistanceTextsOfTheLargestList(benchmark::State& state) {
    cBenchFolder folder("mvk-bench-map");
    std::vector<uint8_t> table = {'D', 'S', '_', 'W', 'Q', 'T'};
    Put16(table, 91);
    for (uint16_t n = 0; n < 91; ++n) {
        const std::string text = n == 90 ? " m" : "";
        Put16(table, static_cast<uint16_t>(text.size()));
        for (const char c : text) Put16(table, static_cast<uint16_t>(c));
    }
    std::string error;
    const std::vector<sArchiveFile> files = {{"E_PDA.wqt", table}};
    if (!WriteRomArchive(folder.Path(), files, &error)) std::abort();
    SetBundleFolder(folder.Path().string());
    RomArchive().InitWithoutResourceManager();
    MakeTextHeap();
    if (!LoadPdaSharedText("PDA")) std::abort();

    std::array<sFixedVector, 100> places{};
    for (size_t i = 0; i < places.size(); ++i) {
        places[i] = {static_cast<int32_t>(-3000 + 61 * i) * kOne, static_cast<int32_t>(2000 - 43 * i) * kOne, 0};
    }
    const sFixedVector player{120 * kOne, -80 * kOne, 0};
    std::array<std::array<uint16_t, kDistanceTextUnits>, 100> texts{};
    const uint64_t allocationsBefore = AllocationCount();
    for (auto _ : state) {
        for (size_t i = 0; i < places.size(); ++i) FormatDistance(places[i], player, texts[i]);
        benchmark::DoNotOptimize(texts.data());
    }
    state.counters["allocations"] = static_cast<double>(AllocationCount() - allocationsBefore);
    UnloadPdaSharedText();
}
BENCHMARK(BM_DistanceTextsOfTheLargestList);

}  // namespace

BENCHMARK_MAIN();
