// A sector's car generators (block 7 of its data in "world.bin"): the input
// is the block, in a sector whose other blocks are empty. The sector streams
// in through the game's loader, which queues the records the list gives in
// the eight pending slots; then the slots are updated until their models
// are resident and their vehicles made. A list whose count does not fit its
// block must queue nothing and say so.

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/ProcessLists.h"
#include "engine/core/SectorGrid.h"
#include "engine/vehicles/VehicleInfo.h"
#include "engine/world/CarGenerators.h"
#include "tests/engine/foundation/RecordBytes.h"
#include "tests/fuzz/FuzzFiles.h"
#include "tests/fuzz/FuzzSeeds.h"
#include "tests/fuzz/FuzzTrace.h"
#include "tests/fuzz/FuzzWorld.h"

namespace {

constexpr int32_t kCarGeneratorBlock = 7;
constexpr uint32_t kVehicleLists = (1u << 4) | (1u << 5);

int32_t CountVehicles() {
    int32_t count = 0;
    cProcessListIterator list;
    for (cEntity* entity = list.Begin(kVehicleLists); entity != nullptr; entity = list.Next()) ++count;
    return count;
}

void Run(tFuzzInput input) {
    const tFuzzBytes data = FuzzSectorWithBlock(kCarGeneratorBlock, input);
    if (data.size() > kMaxFuzzSectorBytes) return;
    PrepareFuzzWorld();
    CarGenSlots& slots = CarGenSlotTable();
    slots.Clear();
    VehicleInfoManager().Reset();
    const cFuzzOneSectorWorld world(data, "the car generators", cFuzzOneSectorWorld::kVisit);
    const cFuzzTrace& trace = world.Trace();

    const uint32_t pending = slots.PendingCount();
    const uint64_t room = input.size() < 4 ? 0 : (input.size() - 4) / 20;
    const int64_t count = input.size() < 4 ? 0 : static_cast<int32_t>(record_bytes::Read32(input.data()));
    if (pending > CarGenSlots::kSlotCount) FuzzFailure("%u slots pending of eight", pending);
    if (pending > room) FuzzFailure("%u slots queued from a block with room for %llu", pending,
                                    static_cast<unsigned long long>(room));
    const bool fits = input.empty() || (input.size() >= 4 && count >= 0 && static_cast<uint64_t>(count) <= room);
    if (!fits) {
        if (pending != 0) FuzzFailure("%u slots queued from a list whose count does not fit", pending);
        trace.ExpectNamed("world.bin", "a car generator list whose count does not fit its block");
    }
    // Without information records no model streams in: every slot asks and
    // waits; none may make more vehicles than were pending.
    UpdateCarGens(slots);
    VehicleInfoManager().Update();
    UpdateCarGens(slots);
    if (CountVehicles() > static_cast<int32_t>(pending)) {
        FuzzFailure("%d vehicles made from %u pending slots", CountVehicles(), pending);
    }
    ProcessLists().RunDeferredDeletes();
    slots.Clear();
    ClearFuzzWorld();
}

// The car-generator blocks of the sample world's sectors, and a list that
// runs past its block.
bool Seeds(cFuzzSeeds& seeds) {
    return AddSampleBlockSeeds(seeds, "car-generators", kCarGeneratorBlock, 20, 1000, "car generators");
}

const sFuzzTarget kTarget = {"car-generators", "a sector's car generators (block 7 of world.bin)", Run, Seeds};
const cFuzzTargetRegistration kRegistration(kTarget);

}  // namespace
