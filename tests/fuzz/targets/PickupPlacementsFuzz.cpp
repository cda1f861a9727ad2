// A sector's pickup placements (block 4 of its data in "world.bin"): the
// input is the block, in a sector whose other blocks are empty, with the
// sample's prop definitions and classes loaded for the crates. The sector
// streams in through the game's loader, which places its pickups as it
// arrives; the world runs a few frames and the sector goes again. A table
// whose count does not fit its block must make nothing and say so.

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
#include "engine/world/Pickups.h"
#include "engine/world/PropManager.h"
#include "tests/engine/foundation/RecordBytes.h"
#include "tests/fuzz/FuzzFiles.h"
#include "tests/fuzz/FuzzSamples.h"
#include "tests/fuzz/FuzzSeeds.h"
#include "tests/fuzz/FuzzTrace.h"
#include "tests/fuzz/FuzzWorld.h"

namespace {

constexpr int32_t kPickupBlock = 4;
constexpr uint32_t kPickupPoolSize = 30;

void Run(tFuzzInput input) {
    const tFuzzBytes data = FuzzSectorWithBlock(kPickupBlock, input);
    if (data.size() > kMaxFuzzSectorBytes) return;
    PrepareFuzzWorld();
    // The crates ask for their definitions' models.
    static const bool models = [] {
        CreateModelPool();
        return true;
    }();
    (void)models;
    ResetFireCount();
    ResetPropSlots();
    PropCollisionList().Clear();
    ResetPickupManager();
    if (!PropManager().LoadPropData(SampleFixedIdResource(kFixedIdPropDefinitions),
                                    SampleFixedIdResource(kFixedIdPropClasses))) {
        FuzzFailure("the sample's prop data is refused");
    }
    const cFuzzOneSectorWorld world(data, "the placements", cFuzzOneSectorWorld::kStream);
    const cFuzzTrace& trace = world.Trace();
    const int32_t made = CountFuzzEntities(cBasePickup::kPickupList, cBasePickup::kTypeId);

    const uint64_t room = input.size() < 4 ? 0 : (input.size() - 4) / 16;
    const uint64_t count = input.size() < 4 ? 0 : record_bytes::Read32(input.data());
    if (static_cast<uint64_t>(made) > std::min<uint64_t>(room, kPickupPoolSize)) {
        FuzzFailure("%d pickups made from a block with room for %llu", made, static_cast<unsigned long long>(room));
    }
    if (count > room || (!input.empty() && input.size() < 4)) {
        if (made != 0) FuzzFailure("%d pickups made from a table whose count does not fit", made);
        trace.ExpectNamed("world.bin", "a pickup placement table whose count does not fit its block");
    }
    for (int32_t frame = 0; frame < 3; ++frame) {
        ProcessLists().RunProcesses();
        ProcessLists().RunDeferredDeletes();
        UpdatePickupManager();
    }
    // Placed again over the pickups already there, as a sector streamed in
    // once more would.
    if (const sSector* sector = SectorGrid().Sector(world.Cell()); sector != nullptr && sector->loaded) {
        PlaceSectorPickups(sector->Block(kPickupBlock), 0);
    }
    SectorGrid().UnmarkWindow(world.Cell(), 0);
    ClearFuzzWorld();
    ResetPickupManager();
    PropManager().Reset();
    PropCollisionList().Clear();
}

// The pickup blocks of the sample world's sectors, and tables whose count
// runs past their block.
bool Seeds(cFuzzSeeds& seeds) {
    if (!AddSampleBlockSeeds(seeds, "pickup-placements", kPickupBlock, 16, 32, "pickups")) return false;
    seeds.Add("pickup-placements", "count-cut-short", tFuzzBytes{1, 0});
    return true;
}

const sFuzzTarget kTarget = {"pickup-placements", "a sector's pickup placements (block 4 of world.bin)", Run, Seeds};
const cFuzzTargetRegistration kRegistration(kTarget);

}  // namespace
