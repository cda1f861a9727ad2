// The zone set-up of a world start: the 62 districts, the 3 islands and
// both halves of the 75 population zones written by name into zone tables
// that hold every name, each write a walk over the table's records. It must
// stay far below one frame (16.7 ms) and allocate nothing; the argument is
// how many records each table holds (the names repeated), to show how the
// walks grow with a larger city's zone files.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "bench/AllocationCount.h"
#include "engine/core/Zones.h"
#include "missions/main/ZoneSetup.h"

namespace {

// Zone file records (an 8-byte zero-padded name, then four int16 cells)
// cycling through the names until the table holds count records.
template <typename Names>
std::vector<uint8_t> ZoneFile(const Names& names, int64_t count) {
    std::vector<uint8_t> bytes;
    for (int64_t i = 0; i < count; ++i) {
        uint8_t record[16] = {};
        const std::string_view name = names(static_cast<size_t>(i));
        std::memcpy(record, name.data(), name.size());
        const auto cell = static_cast<int16_t>(2 * (i % 1000));
        record[8] = static_cast<uint8_t>(cell);
        record[9] = static_cast<uint8_t>(cell >> 8);
        record[12] = static_cast<uint8_t>(cell + 2);
        record[13] = static_cast<uint8_t>((cell + 2) >> 8);
        record[14] = 2;
        bytes.insert(bytes.end(), record, record + 16);
    }
    return bytes;
}

void LoadTables(int64_t records) {
    const auto districts = DistrictSetups();
    const auto islands = IslandNames();
    const auto zones = PopulationZoneSetups();
    NavigationZones().LoadFromBytes(
        ZoneFile([&](size_t i) { return districts[i % districts.size()].name; }, records));
    IslandZones().LoadFromBytes(ZoneFile([&](size_t i) { return islands[i % islands.size()]; }, records));
    PopulationZones().LoadFromBytes(ZoneFile([&](size_t i) { return zones[i % zones.size()].name; }, records));
}

void BM_WorldStartZoneSetup(benchmark::State& state) {
    LoadTables(state.range(0));
    tPopulationMixTable mixes{};
    const uint64_t allocations = AllocationCount();
    for (auto _ : state) {
        CScriptInit::SetupDistrictZones();
        CScriptInit::SetupPopulationZones(mixes);
        benchmark::ClobberMemory();
    }
    if (AllocationCount() != allocations) state.SkipWithError("the set-up allocated");
    if (PopulationZones().GetRecord(0, ZONE_PERIOD_DAY).pedDensity != 0) state.SkipWithError("BRIDGE1 not set");
    NavigationZones().Clear();
    IslandZones().Clear();
    PopulationZones().Clear();
}
BENCHMARK(BM_WorldStartZoneSetup)->Arg(150)->Arg(600)->Arg(2400)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
