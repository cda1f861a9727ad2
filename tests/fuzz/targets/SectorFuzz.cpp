// One sector's data as it arrives from "world.bin": the input is the
// inflated data (twelve blocks, each a u32 length and its bytes), which is
// compressed into a world file whose descriptors give it to two cells. The
// sectors stream in through the game's loader and are asked what the game
// asks of them.

#include <string>
#include <vector>

#include "engine/core/SectorGrid.h"
#include "tests/fuzz/FuzzFiles.h"
#include "tests/fuzz/FuzzSeeds.h"
#include "tests/fuzz/FuzzWorld.h"

namespace {

void Run(tFuzzInput input) {
    // Inflated data past what a descriptor's sizes hold cannot come from a
    // world file.
    if (input.size() > kMaxFuzzSectorBytes) return;
    PrepareFuzzWorld();
    const sSectorCell first = MakeSectorCell(70, 50);
    const sSectorCell second = MakeSectorCell(71, 50);
    const sFuzzSectorStream streams[] = {{first, input}, {second, input}};
    const cFuzzWorldPackage world(FuzzWorldFile(streams));
    cSectorGrid& grid = SectorGrid();
    if (!grid.LoadWorld()) FuzzFailure("the world file made for the sector does not load");
    StreamAndVisit(first, 0);
    grid.LoadSectorNow(second.column, second.row);
    StreamAndVisit(second, 0);
    grid.EvictUnreferencedSectors();
    ClearFuzzWorld();
}

// The distinct sectors of the sample world, inflated.
bool Seeds(cFuzzSeeds& seeds) {
    std::vector<tFuzzBytes> sectors;
    if (!SampleWorldSectors(seeds, 24, sectors)) return false;
    for (size_t i = 0; i < sectors.size(); ++i) seeds.Add("sector", "sector-" + std::to_string(i), sectors[i]);
    return true;
}

const sFuzzTarget kTarget = {"sector", "one sector's blocks as they arrive from world.bin", Run, Seeds};
const cFuzzTargetRegistration kRegistration(kTarget);

}  // namespace
