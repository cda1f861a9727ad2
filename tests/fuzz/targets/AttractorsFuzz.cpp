// A sector's attractor placements (block 9 of its data in "world.bin"): the
// input is the block, in a sector whose other blocks are empty. The sector
// streams in through the game's loader, which places the queues, rings,
// spots and doors the block gives; the block is then handed over once
// more, as when the sector streams in again, and the world runs one frame.
// A block whose records do not fit it must place nothing and say so, and
// the second hand-over must place nothing new where the first one stands.

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/ProcessLists.h"
#include "engine/core/SectorGrid.h"
#include "engine/peds/Attractors.h"
#include "tests/engine/foundation/RecordBytes.h"
#include "tests/fuzz/FuzzFiles.h"
#include "tests/fuzz/FuzzSeeds.h"
#include "tests/fuzz/FuzzTrace.h"
#include "tests/fuzz/FuzzWorld.h"

namespace {

constexpr int32_t kAttractorBlock = 9;

// Attractors in the process list, and those of them standing in a sector.
struct sPlaced {
    int32_t all = 0;
    int32_t inSectors = 0;
};
sPlaced CountPlaced() {
    sPlaced placed;
    cProcessListIterator walk;
    for (cEntity* entity = walk.Begin(1u << cAttractor::kAttractorList); entity != nullptr; entity = walk.Next()) {
        ++placed.all;
        if (entity->IsInSectorList()) ++placed.inSectors;
    }
    return placed;
}

void Run(tFuzzInput input) {
    const tFuzzBytes data = FuzzSectorWithBlock(kAttractorBlock, input);
    if (data.size() > kMaxFuzzSectorBytes) return;
    PrepareFuzzWorld();
    const cFuzzOneSectorWorld world(data, "the attractors", cFuzzOneSectorWorld::kVisit);
    const cFuzzTrace& trace = world.Trace();

    const sPlaced first = CountPlaced();
    const uint64_t room = input.size() < 4 ? 0 : (input.size() - 4) / 16;
    const uint64_t count = input.size() < 4 ? 0 : record_bytes::Read32(input.data());
    if (static_cast<uint64_t>(first.all) > room) {
        FuzzFailure("%d attractors placed from a block with room for %llu", first.all,
                    static_cast<unsigned long long>(room));
    }
    if (count > room || (!input.empty() && input.size() < 4)) {
        if (first.all != 0) FuzzFailure("%d attractors placed from a block whose records do not fit", first.all);
        trace.ExpectNamed("world.bin", "an attractor block whose records do not fit it");
    }

    // The same block again: what stands in the sectors is found there.
    PlaceSectorAttractors(input, 0);
    const sPlaced second = CountPlaced();
    if (second.inSectors != first.inSectors) {
        FuzzFailure("the block handed over again placed %d more attractors", second.inSectors - first.inSectors);
    }
    ProcessLists().RunProcesses();
    ProcessLists().RunDeferredDeletes();
    ClearFuzzWorld();
}

// The attractor blocks of the sample world's sectors, and a block whose
// count runs past it.
bool Seeds(cFuzzSeeds& seeds) {
    return AddSampleBlockSeeds(seeds, "attractors", kAttractorBlock, 16, 1000, "attractor placements");
}

const sFuzzTarget kTarget = {"attractors", "a sector's attractor placements (block 9 of world.bin)", Run, Seeds};
const cFuzzTargetRegistration kRegistration(kTarget);

}  // namespace
