// A sector's world effect placements (block 8 of its data in "world.bin"):
// the input is the block, in a sector whose other blocks are empty. The
// sector streams in through the game's loader, which places the steam
// vents and fountain jets the list gives; then the world runs one frame.
// A list whose count does not fit its block must place nothing and say so.

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/ProcessLists.h"
#include "engine/core/SectorGrid.h"
#include "engine/renderer/FountainStream.h"
#include "engine/world/SharedParticleEmitters.h"
#include "tests/engine/foundation/RecordBytes.h"
#include "tests/fuzz/FuzzFiles.h"
#include "tests/fuzz/FuzzSeeds.h"
#include "tests/fuzz/FuzzTrace.h"
#include "tests/fuzz/FuzzWorld.h"

namespace {

constexpr int32_t kEffectBlock = 8;

void Run(tFuzzInput input) {
    const tFuzzBytes data = FuzzSectorWithBlock(kEffectBlock, input);
    if (data.size() > kMaxFuzzSectorBytes) return;
    PrepareFuzzWorld();
    const cFuzzOneSectorWorld world(data, "the effects", cFuzzOneSectorWorld::kVisit);
    const cFuzzTrace& trace = world.Trace();

    const int32_t placed = CountFuzzEntities(kParticleEmitterList, cParticleEmitterSteam::kTypeId) +
                           CountFuzzEntities(cFountainStream::kProcessList, cFountainStream::kTypeId);
    const uint64_t room = input.size() < 4 ? 0 : (input.size() - 4) / 16;
    const uint64_t count = input.size() < 4 ? 0 : record_bytes::Read32(input.data());
    if (static_cast<uint64_t>(placed) > room) FuzzFailure("%d effects placed from a block with room for %llu", placed,
                                                          static_cast<unsigned long long>(room));
    if (count > room) {
        if (placed != 0) FuzzFailure("%d effects placed from a list whose count does not fit", placed);
        trace.ExpectNamed("world.bin", "a world effect list whose count does not fit its block");
    }
    ProcessLists().RunProcesses();
    ProcessLists().RunDeferredDeletes();
    ClearFuzzWorld();
}

// The effect blocks of the sample world's sectors, and a list that runs
// past its block.
bool Seeds(cFuzzSeeds& seeds) {
    return AddSampleBlockSeeds(seeds, "world-effects", kEffectBlock, 16, 1000, "world effects");
}

const sFuzzTarget kTarget = {"world-effects", "a sector's world effect placements (block 8 of world.bin)", Run,
                             Seeds};
const cFuzzTargetRegistration kRegistration(kTarget);

}  // namespace
