// "world.bin": read as start-up reads it, then sectors stream in around a
// few places as the players' windows bring them, the way they arrive in
// play. A file that cannot hold its descriptor table stops start-up with a
// line naming it.

#include "engine/core/SectorGrid.h"
#include "tests/fuzz/FuzzFiles.h"
#include "tests/fuzz/FuzzSeeds.h"
#include "tests/fuzz/FuzzTrace.h"
#include "tests/fuzz/FuzzWorld.h"

namespace {

constexpr const char* kFile = "world.bin";

void Run(tFuzzInput input) {
    PrepareFuzzWorld();
    const cFuzzWorldPackage world(input);
    cSectorGrid& grid = SectorGrid();
    {
        const cFuzzTrace trace;
        if (!grid.LoadWorld()) {
            trace.ExpectNamed(kFile, "cSectorGrid::LoadWorld");
            return;
        }
    }
    // The centre of the map, and the first cells that have a stream.
    StreamAndVisit(MakeSectorCell(70, 50), 1);
    int32_t visited = 0;
    for (int32_t index = 0; index < kSectorCount && visited < 3; ++index) {
        if (grid.Descriptor(index) == 0) continue;
        StreamAndVisit(MakeSectorCell(index / kSectorRows, index % kSectorRows), 0);
        ++visited;
    }
    grid.EvictUnreferencedSectors();
    ClearFuzzWorld();
}

bool Seeds(cFuzzSeeds& seeds) { return seeds.AddArchiveFiles("world", {kFile}); }

const sFuzzTarget kTarget = {"world", "the world sector file (world.bin)", Run, Seeds};
const cFuzzTargetRegistration kRegistration(kTarget);

}  // namespace
