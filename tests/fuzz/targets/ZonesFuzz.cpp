// The zone files: the input is loaded as each of the three tables loads its
// file at start-up, then asked what the game asks of them.

#include <array>
#include <string_view>

#include "engine/core/Zones.h"
#include "tests/fuzz/FuzzFiles.h"
#include "tests/fuzz/FuzzSeeds.h"
#include "tests/fuzz/FuzzTrace.h"

namespace {

constexpr std::array<std::string_view, 3> kFiles = {"navzones.bin", "islzones.bin", "infozones.bin"};

// The file is installed before the load that reads it by name, and the trace exists before the
// load so that it covers what a refusal reports. A refusal does not end the run: the lookups below
// are made either way.
void LoadAndAsk(cZoneMgr& zones, std::string_view file, tFuzzInput input) {
    InstallArchiveFile(file, input);
    const cFuzzTrace trace;
    if (!zones.Load(file)) trace.ExpectNamed(file, "Zones");
    // Each x gives a point on both diagonals, so -8000 asks at (-8000, 8000) and (-8000, -8000); 0
    // asks at the origin twice.
    for (const int32_t x : {-8000, 0, 123456, 40000000}) {
        zones.FindAtPoint({x, -x, 0});
        zones.FindAtPoint({x, x, 0});
    }
    // The guard keeps an empty table from being asked for record -1.
    if (zones.Count() > 0) zones.FindByName(zones.Record(zones.Count() - 1).Name(), 0);
}

// One input goes through all three tables, so each is also given bytes laid out for the other two.
void Run(tFuzzInput input) {
    cNavigationZones& navigation = NavigationZones();
    LoadAndAsk(navigation, kFiles[0], input);
    navigation.GetTextAtPoint({0, 0, 0});

    cIslandZones& islands = IslandZones();
    LoadAndAsk(islands, kFiles[1], input);
    islands.GetAtPoint({0, 0, 0});

    cPopulationZones& population = PopulationZones();
    LoadAndAsk(population, kFiles[2], input);
    if (population.Count() > 0) {
        const int32_t last = population.Count() - 1;
        population.GetRecord(last, ZONE_PERIOD_NIGHT);
        // With a single record, last is 0 and the record is compared with itself.
        population.SameZoneName(0, last);
        population.IsNamedAt({0, 0, 0}, population.Record(last).Name());
    }
    // The tables are reached by reference and outlive the run, so they are cleared before the next
    // input.
    for (cZoneMgr* zones : {static_cast<cZoneMgr*>(&navigation), static_cast<cZoneMgr*>(&islands),
                            static_cast<cZoneMgr*>(&population)}) {
        zones->Clear();
    }
}

bool Seeds(cFuzzSeeds& seeds) { return seeds.AddArchiveFiles("zones", {kFiles[0], kFiles[1], kFiles[2]}); }

const sFuzzTarget kTarget = {"zones", "the zone files (navzones.bin, islzones.bin, infozones.bin)", Run, Seeds};
const cFuzzTargetRegistration kRegistration(kTarget);

}  // namespace
