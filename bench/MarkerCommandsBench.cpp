// The marker commands as missions call them: a burst of ConfigureMarker on
// 64 live markers (a race's checkpoints recoloured as the player passes,
// display modes 0 to 3 in turn), against the bare Location setters the
// command is made of; and the making and dropping of 64 place markers from
// the positions pool. A mission does this a few times in a frame: the
// command must stay within 1.5 times the bare setters, a whole burst far
// under a tenth of a 30 Hz frame (33 us), and neither allocates.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "bench/AllocationCount.h"
#include "bench/WorldMemory.h"
#include "engine/core/Markers.h"
#include "engine/core/PositionPrimitive.h"
#include "script/runtime/MarkerCommands.h"

namespace {

constexpr int32_t kMarkers = 64;

constexpr int32_t U(int32_t units) { return units * 4096; }

struct sMarkerWorld {
    sMarkerWorld() {
        static cBenchWorldMemory memory;
        CreatePositionPool();
        ResetPositionList();
        for (int32_t i = 0; i < kMarkers; ++i) {
            markers[static_cast<size_t>(i)] =
                CreateMarkerAtPosition({U(10 * i), U(5), 0}, kMarkerTypeRing, i & 1);
            if (!markers[static_cast<size_t>(i)].IsValid()) {
                std::fprintf(stderr, "the positions pool is full\n");
                std::abort();
            }
        }
    }
    std::array<Marker, kMarkers> markers;
};

sMarkerWorld& World() {
    static sMarkerWorld world;
    return world;
}

void ReportAllocations(benchmark::State& state, uint64_t before) {
    state.counters["allocations"] = static_cast<double>(AllocationCount() - before);
    state.SetItemsProcessed(state.iterations() * kMarkers);
}

void BM_ConfigureMarkerBurst(benchmark::State& state) {
    sMarkerWorld& world = World();
    uint32_t round = 0;
    const uint64_t before = AllocationCount();
    for (auto _ : state) {
        for (int32_t i = 0; i < kMarkers; ++i) {
            const int32_t variant = static_cast<int32_t>((round + static_cast<uint32_t>(i)) & 1);
            ConfigureMarker(world.markers[static_cast<size_t>(i)], 5 + (i & 7), (i + static_cast<int32_t>(round)) & 3,
                            U(1), variant);
        }
        ++round;
        benchmark::ClobberMemory();
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_ConfigureMarkerBurst);

// The same stores through the handle's own setters, without the command's
// arithmetic and mode tests.
void BM_BareSettersBurst(benchmark::State& state) {
    sMarkerWorld& world = World();
    uint32_t round = 0;
    const uint64_t before = AllocationCount();
    for (auto _ : state) {
        for (int32_t i = 0; i < kMarkers; ++i) {
            Marker& marker = world.markers[static_cast<size_t>(i)];
            const int32_t variant = static_cast<int32_t>((round + static_cast<uint32_t>(i)) & 1);
            const int32_t mode = (i + static_cast<int32_t>(round)) & 3;
            marker.SetColour(5 + (i & 7) + variant, true);
            marker.SetMarkerParam((i & 7) + variant);
            marker.SetScale(U(1));
            marker.SetDisplayFlag(static_cast<uint8_t>(1 - (mode & 1)));
            marker.SetDisplayOption(mode <= 1 ? 1 : 0);
            marker.ShowOrHide(mode <= 1);
        }
        ++round;
        benchmark::ClobberMemory();
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_BareSettersBurst);

void BM_MakeAndDropPlaceMarkers(benchmark::State& state) {
    World();
    std::array<Marker, kMarkers> fresh;
    const uint64_t before = AllocationCount();
    for (auto _ : state) {
        for (int32_t i = 0; i < kMarkers; ++i) {
            fresh[static_cast<size_t>(i)] = CreateMarkerAtPosition({U(i), U(7), 0}, kMarkerTypeRing, 1);
        }
        for (Marker& marker : fresh) marker.Clear();
        benchmark::ClobberMemory();
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_MakeAndDropPlaceMarkers);

}  // namespace

BENCHMARK_MAIN();
