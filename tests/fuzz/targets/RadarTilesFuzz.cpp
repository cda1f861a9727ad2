// The radar's map tile table: read through entry 22 of the fixed-id table
// as the game's start-up reads it, then every tile of the grid (and a ring
// of cells around it) looked up.

#include <algorithm>

#include "engine/foundation/FixedResourceIds.h"
#include "gui/map/Radar.h"
#include "tests/fuzz/FuzzFiles.h"
#include "tests/fuzz/FuzzSeeds.h"
#include "tests/fuzz/FuzzTrace.h"

namespace {

constexpr int32_t kTileTableEntry = 22;
// Looking up more of a huge grid shows nothing new.
constexpr int32_t kMostCells = 64;

void Run(tFuzzInput input) {
    tFuzzBytes resources[] = {FixedIdTable({{kTileTableEntry, 1}}), Bytes(input)};
    cFuzzPackage package(resources);
    if (!package.IsOpen() || !LoadFixedResourceIds(package.Manager())) return;
    Gui::cRadar& radar = Radar();
    {
        const cFuzzTrace trace;
        radar.Init();
        if (!radar.TileTable().IsLoaded()) trace.ExpectNamed("Radar tile table", "cRadar::Init");
    }
    const Gui::cRadarTileTable& table = radar.TileTable();
    const int32_t columns = std::min(table.Columns(), kMostCells);
    const int32_t rows = std::min(table.Rows(), kMostCells);
    uint32_t sum = table.BlankId() + table.OverlayId();
    for (int32_t row = -1; row <= rows; ++row) {
        for (int32_t column = -1; column <= columns; ++column) sum += table.TileId(column, row);
    }
    (void)sum;
    radar.LoadTileTable({});
}

bool Seeds(cFuzzSeeds& seeds) {
    std::span<const std::vector<uint8_t>> resources;
    std::span<const ePakResourceKind> kinds;
    if (!seeds.PakResources(resources, kinds) || resources.empty() || resources[0].size() < 2 * kTileTableEntry + 2) {
        return false;
    }
    const size_t id = resources[0][2 * kTileTableEntry] | (resources[0][2 * kTileTableEntry + 1] << 8);
    if (id == 0 || id >= resources.size()) return false;
    seeds.Add("radar_tiles", "sample-table", resources[id]);
    return true;
}

const sFuzzTarget kTarget = {"radar_tiles", "the radar's map tile table of game.pak", Run, Seeds};
const cFuzzTargetRegistration kRegistration(kTarget);

}  // namespace
