// A sector's prop placements (block 6 of its data in "world.bin"): the
// input is the block, in a sector whose other blocks are empty, with the
// sample's prop definitions and classes loaded. The sector streams in
// through the game's loader into the player's window, which queues its
// placements; one update makes them (no player: as behind a faded-out
// screen), and the world runs a frame. A table whose count does not fit
// its block must make nothing and say so.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/ProcessLists.h"
#include "engine/core/SectorGrid.h"
#include "engine/foundation/FixedResourceIds.h"
#include "engine/renderer/Model.h"
#include "engine/world/DynamicProp.h"
#include "engine/world/Fire.h"
#include "engine/world/PropManager.h"
#include "tests/engine/foundation/RecordBytes.h"
#include "tests/fuzz/FuzzFiles.h"
#include "tests/fuzz/FuzzSamples.h"
#include "tests/fuzz/FuzzSeeds.h"
#include "tests/fuzz/FuzzTrace.h"
#include "tests/fuzz/FuzzWorld.h"

namespace {

constexpr int32_t kPropBlock = 6;

void Run(tFuzzInput input) {
    const tFuzzBytes data = FuzzSectorWithBlock(kPropBlock, input);
    if (data.size() > kMaxFuzzSectorBytes) return;
    PrepareFuzzWorld();
    // The props ask for their definitions' models.
    static const bool models = [] {
        CreateModelPool();
        return true;
    }();
    (void)models;
    ResetFireCount();
    ResetPropSlots();
    PropCollisionList().Clear();
    if (!PropManager().LoadPropData(SampleFixedIdResource(kFixedIdPropDefinitions),
                                    SampleFixedIdResource(kFixedIdPropClasses))) {
        FuzzFailure("the sample's prop data is refused");
    }
    const cFuzzOneSectorWorld world(data, "the placements", cFuzzOneSectorWorld::kStream);
    const cFuzzTrace& trace = world.Trace();
    const int32_t queued = PropManager().PendingCount();
    UpdatePropManager();
    const int32_t made = CountFuzzEntities(cDynamicProp::kPropList, cDynamicProp::kTypeId);

    const uint64_t room = input.size() < 4 ? 0 : (input.size() - 4) / 20;
    const uint64_t count = input.size() < 4 ? 0 : record_bytes::Read32(input.data());
    if (queued > cPropManager::kQueueEntries) FuzzFailure("%d placements queued", queued);
    if (static_cast<uint64_t>(made) > std::min<uint64_t>(room, cPropManager::kMaxPlacementNumber + 1)) {
        FuzzFailure("%d props made from a block with room for %llu", made, static_cast<unsigned long long>(room));
    }
    if (count > room) {
        if (made != 0) FuzzFailure("%d props made from a table whose count does not fit", made);
        trace.ExpectNamed("world.bin", "a prop placement table whose count does not fit its block");
    }
    ProcessLists().RunProcesses();
    ProcessLists().RunDeferredDeletes();
    SectorGrid().UnmarkWindow(world.Cell(), 0);
    // Dropped from the window: its props go and its placements may be made
    // again.
    RebuildPropQueue();
    ClearFuzzWorld();
    PropManager().Reset();
    PropCollisionList().Clear();
}

// The placement blocks of the sample world's sectors, and a table whose
// count runs past its block.
bool Seeds(cFuzzSeeds& seeds) {
    return AddSampleBlockSeeds(seeds, "prop-placements", kPropBlock, 20, 32, "props");
}

const sFuzzTarget kTarget = {"prop-placements", "a sector's prop placements (block 6 of world.bin)", Run, Seeds};
const cFuzzTargetRegistration kRegistration(kTarget);

}  // namespace
