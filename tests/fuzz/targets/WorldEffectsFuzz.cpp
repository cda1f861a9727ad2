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
#include "tests/fuzz/FuzzFiles.h"
#include "tests/fuzz/FuzzSeeds.h"
#include "tests/fuzz/FuzzTrace.h"
#include "tests/fuzz/FuzzWorld.h"

namespace {

constexpr size_t kEffectBlock = 8;
constexpr size_t kBlocks = 12;

void Put32(tFuzzBytes& bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint32_t Get32(const uint8_t* at) {
    return at[0] | at[1] << 8 | at[2] << 16 | static_cast<uint32_t>(at[3]) << 24;
}

// Sector data: twelve blocks, each a u32 length and its bytes.
tFuzzBytes SectorWithEffects(tFuzzInput effects) {
    tFuzzBytes data;
    for (size_t block = 0; block < kBlocks; ++block) {
        const tFuzzInput bytes = block == kEffectBlock ? effects : tFuzzInput{};
        Put32(data, static_cast<uint32_t>(bytes.size()));
        data.insert(data.end(), bytes.begin(), bytes.end());
    }
    return data;
}

int32_t CountEntities(uint32_t list, int32_t typeId) {
    int32_t count = 0;
    cProcessListIterator walk;
    for (cEntity* entity = walk.Begin(1u << list); entity != nullptr; entity = walk.Next()) {
        if (entity->GetTypeId() == typeId) ++count;
    }
    return count;
}

void Run(tFuzzInput input) {
    const tFuzzBytes data = SectorWithEffects(input);
    if (data.size() > kMaxFuzzSectorBytes) return;
    PrepareFuzzWorld();
    const tFuzzBytes resources[] = {FixedIdTable({})};
    cFuzzPackage package(resources);
    const sSectorCell cell = MakeSectorCell(70, 50);
    const sFuzzSectorStream streams[] = {{cell, data}};
    InstallArchiveFile("world.bin", FuzzWorldFile(streams));
    cFuzzTrace trace;
    if (!SectorGrid().LoadWorld()) FuzzFailure("the world file made for the effects does not load");
    StreamAndVisit(cell, 0);

    const int32_t placed = CountEntities(kParticleEmitterList, cParticleEmitterSteam::kTypeId) +
                           CountEntities(cFountainStream::kProcessList, cFountainStream::kTypeId);
    const uint64_t room = input.size() < 4 ? 0 : (input.size() - 4) / 16;
    const uint64_t count = input.size() < 4 ? 0 : Get32(input.data());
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
    std::vector<tFuzzBytes> sectors;
    if (!SampleWorldSectors(seeds, 1000, sectors)) return false;
    int32_t kept = 0;
    for (const tFuzzBytes& sector : sectors) {
        size_t at = 0;
        for (size_t block = 0; block < kBlocks && at + 4 <= sector.size(); ++block) {
            const uint32_t length = Get32(sector.data() + at);
            at += 4;
            if (length > sector.size() - at) break;
            if (block == kEffectBlock && length != 0) {
                seeds.Add("world-effects", "sample-" + std::to_string(kept++),
                          tFuzzInput(sector.data() + at, length));
            }
            at += length;
        }
    }
    if (kept == 0) {
        std::fprintf(stderr, "fuzz seeds: the sample world places no world effects\n");
        return false;
    }
    tFuzzBytes overlong;
    Put32(overlong, 2);
    overlong.resize(4 + 16, 0);
    seeds.Add("world-effects", "count-past-the-block", overlong);
    return true;
}

const sFuzzTarget kTarget = {"world-effects", "a sector's world effect placements (block 8 of world.bin)", Run,
                             Seeds};
const cFuzzTargetRegistration kRegistration(kTarget);

}  // namespace
