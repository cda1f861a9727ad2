// The streamed city: the render-block index and the render blocks. Each
// target opens the sample city's package (its textures, texture lists and
// object groups, and for the index target its first blocks) with the input
// in place of one of its resources; the world renderer starts as start-up
// starts it, streams the cells under a camera as the game does while the
// view is covered, places the blocks' instances and lights and draws them.

#include <algorithm>

#include "engine/core/DynamicLights.h"
#include "engine/foundation/FixedResourceIds.h"
#include "engine/peds/Player.h"
#include "engine/renderer/ModelCache.h"
#include "engine/renderer/ObjectGroups.h"
#include "engine/renderer/RenderBuckets.h"
#include "engine/renderer/RenderWorld.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture.h"
#include "engine/renderer/TimeCycle.h"
#include "engine/renderer/WorldModelInstance.h"
#include "engine/world/EntityPools.h"
#include "tests/fuzz/FuzzCam.h"
#include "tests/fuzz/FuzzFiles.h"
#include "tests/fuzz/FuzzGl.h"
#include "tests/fuzz/FuzzSamples.h"
#include "tests/fuzz/FuzzSeeds.h"
#include "tests/fuzz/FuzzTrace.h"

namespace {

// The sample package: fixed-id entry 0 names the index, which names the
// blocks from kFirstBlock on.
constexpr int32_t kIndexEntry = kFixedIdRenderBlockIndex;
// The blocks the index target keeps, so that some cells have one.
constexpr size_t kKeptBlocks = 4;

void PrepareOnce() {
    static const bool made = [] {
        CreateTexturePool();
        CreateModelPool();
        CreateWorldMeshRefPool();
        CreateEntityPools();
        CreateCameraPool();
        return true;
    }();
    (void)made;
}

// The first block's id: the first resource after the city's textures.
size_t FirstBlockId() {
    const std::vector<tFuzzBytes>& all = SamplePakResources();
    const uint16_t index = static_cast<uint16_t>(all[0][2 * kIndexEntry] | all[0][2 * kIndexEntry + 1] << 8);
    size_t first = all.size();
    const tFuzzBytes& bytes = all[index];
    for (size_t at = kRenderIndexBlockIds; at + 1 < kRenderIndexStartCount && at + 1 < bytes.size(); at += 2) {
        const uint16_t id = static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
        if (id != kNoRenderBlock) first = std::min<size_t>(first, id);
    }
    return first;
}

// Where the camera must look for the block of id to fill the window's
// first column and row: a point in the block's first cell, 4.12.
sFixedVector BlockFocus(const tFuzzBytes& index, uint16_t id) {
    for (uint32_t column = 0; column < static_cast<uint32_t>(kRenderBlockColumns); ++column) {
        for (uint32_t row = 0; row < static_cast<uint32_t>(kRenderBlockRows); ++row) {
            const size_t at = kRenderIndexBlockIds + 2 * (static_cast<size_t>(column) * kRenderBlockRows + row);
            if (at + 1 >= index.size() || (index[at] | index[at + 1] << 8) != id) continue;
            return {(static_cast<int32_t>(2 * column) * kRenderCellSize - 3480 + 30) * kFixedOne,
                    (static_cast<int32_t>(2 * row) * kRenderCellSize - 2460 + 30) * kFixedOne, 0};
        }
    }
    return {0, 0, 0};
}

// Streams and draws the window under the focus, then stops the world.
void StreamAndDraw(const sFixedVector& focus, cFuzzPackage& package) {
    cRenderWorld& world = RenderWorld();
    auto* camera = new cFuzzCam;
    camera->Place({focus.x, focus.y, 10 * kFixedOne}, cFuzzCam::kLookDown);
    // No player: the view counts as covered and the window streams whole.
    DestroyPlayers();
    for (int32_t frame = 0; frame < 3; ++frame) {
        world.UpdateStreaming();
        package.Flush();
        ModelCache().UpdateWaiting();
    }
    ResetRenderBuckets();
    world.Render();
    Renderer().DrawBuckets(0, kRenderBucketCount - 1);
    LightMgr().UpdateLights();
    world.Shutdown();
    delete camera;
    LightMgr().RemoveLightBucket(cLightMgr::kWorldBucket);
    ObjectGroups().Clear();
    TextureManager().EvictAll();
}

// The sample city without its blocks but the first few, and the fixed-id
// entries that name its index, texture lists and object groups.
std::vector<tFuzzBytes> CityPackage(size_t keptBlocks) {
    const std::vector<tFuzzBytes>& all = SamplePakResources();
    const size_t end = std::min(all.size(), FirstBlockId() + keptBlocks);
    std::vector<tFuzzBytes> resources = SamplePakContext();
    resources.insert(resources.end(), all.begin() + static_cast<std::ptrdiff_t>(resources.size()),
                     all.begin() + static_cast<std::ptrdiff_t>(end));
    return resources;
}

void StartWorld() {
    TimeCycle().SetClock(0, true);
    ObjectGroups().LoadDefinition();
}

void RunIndex(tFuzzInput input) {
    PrepareOnce();
    const cFuzzGl gl;
    TextureManager().Init();
    std::vector<tFuzzBytes> resources = CityPackage(kKeptBlocks);
    SetFixedId(resources[0], kIndexEntry, static_cast<uint16_t>(resources.size()));
    resources.push_back(Bytes(input));
    cFuzzPackage package(resources);
    StartWorld();
    cRenderWorld& world = RenderWorld();
    {
        const cFuzzTrace trace;
        if (!world.Init()) {
            trace.ExpectNamed("render-block index", "cRenderWorld::Init");
            return;
        }
    }
    sFixedVector start = world.NextStartPosition();
    world.NextStartPosition();
    StreamAndDraw(start, package);
}

void RunBlock(tFuzzInput input) {
    PrepareOnce();
    const cFuzzGl gl;
    TextureManager().Init();
    std::vector<tFuzzBytes> resources = CityPackage(0);
    const auto id = static_cast<uint16_t>(resources.size());
    resources.push_back(Bytes(input));
    const uint16_t index = static_cast<uint16_t>(resources[0][2 * kIndexEntry] | resources[0][2 * kIndexEntry + 1] << 8);
    const sFixedVector focus = BlockFocus(resources[index], id);
    cFuzzPackage package(resources);
    StartWorld();
    if (!RenderWorld().Init()) FuzzFailure("the sample render-block index does not load");
    StreamAndDraw(focus, package);
}

bool IndexSeeds(cFuzzSeeds& seeds) { return seeds.AddPakResources("render_index", ePakResourceKind::kRenderIndex); }
bool BlockSeeds(cFuzzSeeds& seeds) { return seeds.AddPakResources("render_block", ePakResourceKind::kRenderBlock); }

const sFuzzTarget kIndexTarget = {"render_index", "the render-block index of game.pak", RunIndex, IndexSeeds};
const sFuzzTarget kBlockTarget = {"render_block", "a render block of game.pak, streamed and drawn", RunBlock,
                                  BlockSeeds};
const cFuzzTargetRegistration kIndexRegistration(kIndexTarget);
const cFuzzTargetRegistration kBlockRegistration(kBlockTarget);

}  // namespace
