// The world renderer streams a 3 x 3 window of render-block cells around
// where the camera looks: index and blocks are written here byte by byte
// from their layouts into a test package, and the window is driven frame
// by frame through UpdateStreaming.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/DynamicLights.h"
#include "engine/foundation/FixedResourceIds.h"
#include "engine/foundation/Pool.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/Player.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/GlBuffer.h"
#include "engine/renderer/Model.h"
#include "engine/renderer/ObjectGroups.h"
#include "engine/renderer/RenderBuckets.h"
#include "engine/renderer/RenderWorld.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/ScreenFade.h"
#include "engine/renderer/Texture.h"
#include "engine/renderer/TimeCycle.h"
#include "engine/renderer/WorldModelInstance.h"
#include "engine/world/EntityPools.h"
#include "platform/base/EnginePlatform.h"
#include "tests/engine/core/ScreenDoubles.h"
#include "tests/engine/foundation/RecordBytes.h"
#include "tests/engine/foundation/TestResourcePackage.h"
#include "tests/engine/renderer/RenderBucketCapture.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tests/engine/renderer/GlTestSurface.h"
#include "tests/engine/renderer/RenderWorldTestSupport.h"

namespace {

using namespace render_world_test;

// Converts units to 4.12 fixed point, where 1.0 is 4096: U(20) is 81920 and U(-0.5) is -2048. The
// cast drops what is left of a fraction towards zero, so U(0.05), 204.8, becomes 204.
constexpr int32_t U(double v) { return static_cast<int32_t>(v * 4096.0); }

using record_bytes::Put16;
using record_bytes::Put32;

// --- resources of the test package ---

constexpr uint16_t kIndexId = 1;
// A resource id is the position of its bytes in the vector that OpenPackage builds, so these
// constants must agree with the order used there.
constexpr uint16_t kBlockTexture = 2;
constexpr uint16_t kResidentTexture = 3;
constexpr uint16_t kResidentListA = 4;
constexpr uint16_t kResidentListB = 5;
// Ids 6 to 9 stay four zero bytes each; one test uses id 6 for a texture that is stuck. Blocks are
// appended after them, so the n-th block of a test has the id 10 + n.
constexpr uint16_t kFirstBlockId = 10;
// Valid instance numbers are 0 to 199. The thirty city blocks use 0 to 119, and the bad-record
// test uses 200 itself as the first number that is out of range.
constexpr uint16_t kInstanceCount = 200;
constexpr uint16_t kPoolCapacity = 64;

// 2 x 2 RGBA texels.
std::vector<uint8_t> TextureBytes() {
    // Twelve header bytes, then 2 x 2 texels of 4 bytes, all 0xFF. The 16 written at offset 8 is
    // the size of those texels and must change with the width and height.
    std::vector<uint8_t> b(12 + 16, 0xFF);
    Put16(b, 0, 2);
    Put16(b, 2, 2);
    Put16(b, 4, 0x1908);
    Put16(b, 6, 0);
    Put32(b, 8, 16);
    return b;
}

// What a test wants in the index. Block cells that are not listed are written as 0xFFFF, the id
// for no block.
struct sIndexLayout {
    // Block coordinates, not cell coordinates: one block covers 2 x 2 cells, so block (30, 21) is
    // read by cells 60..61 x 42..43. The column must stay below 59 and the row below 42, or the id
    // lands outside the table.
    struct sBlock {
        uint32_t blockColumn, blockRow;
        uint16_t id;
    };
    std::vector<sBlock> blocks;
    // Raw 4.12 values, written to the index as they are.
    std::vector<sFixedVector> starts;
    uint16_t instanceCount = kInstanceCount;
};

// Header at 0, 59 x 42 block ids from 8, start count at 4964, starts from 4966.
std::vector<uint8_t> IndexBytes(const sIndexLayout& layout) {
    // The block table ends at 8 + 2 * 59 * 42 = 4964, where the start count lies. The buffer is
    // sized for the start positions here, since the writes below rely on the bytes being there.
    std::vector<uint8_t> b(4966 + 12 * layout.starts.size(), 0);
    Put16(b, 0, 900);  // sea model
    Put16(b, 2, 901);  // lake model
    Put16(b, 4, layout.instanceCount);
    Put16(b, 6, kPoolCapacity);
    // Every cell is first marked empty, because a zero left in the table would read as resource id
    // 0.
    for (size_t i = 0; i < 59 * 42; ++i) Put16(b, 8 + 2 * i, 0xFFFF);
    // The table runs row by row, 59 ids to a row: block (30, 21) is entry 21 * 59 + 30 = 1269, at
    // byte 2546.
    for (const auto& block : layout.blocks) Put16(b, 8 + 2 * (block.blockRow * 59 + block.blockColumn), block.id);
    Put16(b, 4964, static_cast<uint16_t>(layout.starts.size()));
    for (size_t i = 0; i < layout.starts.size(); ++i) {
        Put32(b, 4966 + 12 * i, static_cast<uint32_t>(layout.starts[i].x));
        Put32(b, 4970 + 12 * i, static_cast<uint32_t>(layout.starts[i].y));
        Put32(b, 4974 + 12 * i, static_cast<uint32_t>(layout.starts[i].z));
    }
    return b;
}

// One instance record of a group. The members stand in the order the tests' brace lists use: {4,
// 0, 41} is instance 4 of kind 0 with mesh offset 41.
struct sRecordLayout {
    uint16_t number;
    uint8_t kind = 0;
    // Counted from the start of the block. A value of 0 or more is written unchanged, which lets a
    // test store an offset that is past the block or off the 4-byte step.
    int32_t meshOffset = -1;  // -1: the block's mesh image
};

// One light of a quarter. Position and size are 4.12 values; the key comes back as the id of the
// light in the world bucket.
struct sLightLayout {
    sFixedVector at;
    int32_t size;
    uint16_t key;
    uint16_t colour;
};

// One quarter of a block, the part a single cell reads. The tests show quarter 0 at the even
// column and even row, and quarter 1 one column to the right of it.
struct sQuarterLayout {
    // One group per entry: box in 1/64 units around the cell centre.
    std::vector<std::vector<sRecordLayout>> groups;
    std::vector<sLightLayout> lights;
    std::vector<uint16_t> textures;
    // Replaces just the entry in the block's offset table. The quarter's own bytes are still laid
    // out at their usual place, so the quarters after it do not shift.
    int32_t offset = -1;  // -1: laid out after the header
};

// Matrix at 0, quarter offsets at 32, quarters from 40, then one mesh image
// (one mesh of three vertices) on a 4-byte step.
std::vector<uint8_t> BlockBytes(const std::vector<sQuarterLayout>& quarters) {
    // Must match the write loop below byte for byte: a 52-byte header, 16 per group, 16 per
    // record, 20 per light and 2 per texture id. A quarter of PlainBlock takes 52 + 16 + 16 + 20 +
    // 2 = 106 bytes.
    auto quarterSize = [](const sQuarterLayout& q) {
        size_t records = 0;
        for (const auto& g : q.groups) records += g.size();
        return 52 + 16 * q.groups.size() + 16 * records + 20 * q.lights.size() + 2 * q.textures.size();
    };
    // First pass: places the quarters one after another, so that the mesh image's offset is known
    // before any record that refers to it is written.
    size_t end = 40;
    std::vector<size_t> offsets;
    for (const auto& q : quarters) {
        offsets.push_back(end);
        end += quarterSize(q);
    }
    // Rounds up to a multiple of 4. Four plain quarters end at 40 + 4 * 106 = 464, which already
    // is one; an end of 466 would become 468.
    const size_t image = (end + 3) & ~size_t{3};
    // Units of 16 bytes: the box takes two and each vertex one. The count is also stored in the
    // image's header.
    const uint32_t units = 5;  // box and three vertices
    // The image takes its 16-byte header, 80 bytes of box and vertices, a 32-byte node and a
    // 12-byte mesh, 140 bytes in all. The vertices and the node stay zero.
    std::vector<uint8_t> b(image + 16 + 16 * units + 32 + 12, 0);
    // Puts 1.0 on the diagonal of a 3 x 3 matrix of 16-bit values, at bytes 0, 8 and 16, which
    // makes the block's matrix the identity.
    for (size_t i : {0u, 4u, 8u}) Put16(b, 2 * i, 4096);
    for (size_t q = 0; q < 4; ++q) {
        // A quarter the caller left out gets an offset far past the block. That value is not
        // negative, so the next line does not look it up in `offsets`, which has no entry for it.
        const int32_t given = q < quarters.size() ? quarters[q].offset : 0x7FF0;
        Put16(b, 32 + 2 * q, static_cast<uint16_t>(given >= 0 ? given : static_cast<int32_t>(offsets[q])));
    }
    for (size_t q = 0; q < quarters.size(); ++q) {
        const sQuarterLayout& layout = quarters[q];
        size_t at = offsets[q];
        size_t records = 0;
        for (const auto& g : layout.groups) records += g.size();
        Put16(b, at + 42, static_cast<uint16_t>(records));
        Put16(b, at + 44, 0);
        Put16(b, at + 46, static_cast<uint16_t>(layout.groups.size()));
        Put16(b, at + 48, static_cast<uint16_t>(layout.lights.size()));
        Put16(b, at + 50, static_cast<uint16_t>(layout.textures.size()));
        at += 52;
        for (const auto& g : layout.groups) {
            // 1920 / 64 = 30 and 640 / 64 = 10, so each group's box spans a whole 60-unit cell in
            // x and y. Culling a group therefore means culling its cell.
            const int16_t box[6] = {-1920, -1920, -640, 1920, 1920, 640};  // +-30, +-10 units
            for (size_t i = 0; i < 6; ++i) Put16(b, at + 2 * i, static_cast<uint16_t>(box[i]));
            Put16(b, at + 12, static_cast<uint16_t>(g.size()));
            Put16(b, at + 14, 0);
            at += 16;
        }
        // The records come after all the group headers, in group order. A group's records are
        // found by the counts in the headers, so both loops must walk the groups in the same
        // order.
        for (const auto& g : layout.groups) {
            for (const sRecordLayout& r : g) {
                Put16(b, at, r.number);
                b[at + 2] = r.kind;
                b[at + 3] = 0;
                Put16(b, at + 4, 500);
                // With the default of -1 the records of all quarters share the one mesh image at
                // the end of the block.
                Put32(b, at + 8, static_cast<uint32_t>(r.meshOffset >= 0 ? r.meshOffset : static_cast<int32_t>(image)));
                Put32(b, at + 12, 0);
                at += 16;
            }
        }
        for (const sLightLayout& l : layout.lights) {
            Put32(b, at, static_cast<uint32_t>(l.at.x));
            Put32(b, at + 4, static_cast<uint32_t>(l.at.y));
            Put32(b, at + 8, static_cast<uint32_t>(l.at.z));
            Put32(b, at + 12, static_cast<uint32_t>(l.size));
            Put16(b, at + 16, l.key);
            Put16(b, at + 18, l.colour);
            at += 20;
        }
        for (const uint16_t id : layout.textures) {
            Put16(b, at, id);
            at += 2;
        }
    }
    // Mesh image: header, box -1..1, three vertices, one node, one mesh.
    Put16(b, image + 0, 1);
    b[image + 4] = 1;
    b[image + 5] = 1;
    Put16(b, image + 6, units);
    for (size_t i = 0; i < 3; ++i) {
        // The box's low corner takes bytes 16 to 27 of the image and its high corner bytes 28 to
        // 39; the rest of the two units is padding.
        Put32(b, image + 16 + 4 * i, static_cast<uint32_t>(U(-1)));
        Put32(b, image + 28 + 4 * i, static_cast<uint32_t>(U(1)));
    }
    // Skips the header, the box with the vertices, and the node: 16 + 80 + 32 puts the mesh 128
    // bytes into the image.
    const size_t mesh = image + 16 + 16 * units + 32;
    Put16(b, mesh + 0, kBlockTexture);
    Put16(b, mesh + 2, 3);
    b[mesh + 6] = 0xFF;
    Put32(b, mesh + 8, 0xFFFFFFFFu);
    return b;
}

// A block whose four quarters each hold one group with one record (instance
// number base + quarter), one light keyed like the record and the block
// texture.
std::vector<uint8_t> PlainBlock(uint16_t base) {
    // Numbers base to base + 3 must not overlap between blocks, so callers pass base = 4 * n for
    // the n-th block. The instance number can then be worked back from a block id and a quarter: 4
    // * (id - 10) + quarter.
    std::vector<sQuarterLayout> quarters(4);
    for (uint16_t q = 0; q < 4; ++q) {
        quarters[q].groups = {{{static_cast<uint16_t>(base + q)}}};
        quarters[q].lights = {{{U(q), U(1), U(2)}, U(3), static_cast<uint16_t>(base + q), 0x1F}};
        quarters[q].textures = {kBlockTexture};
    }
    return BlockBytes(quarters);
}

// Centre of cell (c, r), 4.12.
sFixedVector CellCentre(int32_t c, int32_t r, int32_t z = U(20)) {
    // Cells are 60 units wide in both directions. Cell (60, 42) has its centre at x = 3600 - 3510
    // = 90 and y = 2520 - 2490 = 30.
    return {U(60 * c - 3510), U(60 * r - 2490), z};
}

// Sets up the pools and managers the world renderer draws on, and checks after each test that
// everything taken was given back. A test opens a package, starts the world, places the camera and
// calls UpdateStreaming for each frame.
class RenderWorldTest : public GlSurfaceTest {
protected:
    void SetUp() override {
        GlSurfaceTest::SetUp();
        // An ASSERT that fails in the base class returns from the base function alone, so without
        // this check the set-up would carry on without a GL surface.
        if (HasFatalFailure()) return;
        CreateTexturePool();
        TextureManager().Init();
        CreateWorldMeshRefPool();
        CreateEntityPools();
        CreateCameraPool();
        ObjectGroups().Clear();
        ObjectGroups().SetDefinition({});
        // Lights sit in a shared manager, so any left in the world bucket would be added to the
        // counts of this test.
        LightMgr().RemoveLightBucket(cLightMgr::kWorldBucket);
        // Noon, so that a test starts with the day lists unless it sets the clock itself.
        TimeCycle().SetClock(12 * 4096, true);
        // Without a player the view counts as hidden, so tests load their window in one frame
        // unless they call ShowView(true).
        DestroyPlayers();
        PlayerTable().SetCurrentIndex(0);
        // Taken last, after the pools and managers are up, so that TearDown compares against a
        // level without the block heap or any test texture.
        mTextureMemory = Iface().GetTextureMemory();
    }

    void TearDown() override {
        // Shutdown must come before the pool checks, because it returns what the streamed cells
        // hold. Tests that have already shut the world down reach this as a second call.
        RenderWorld().Shutdown();
        EXPECT_EQ(RenderWorldBlockPool().FreeCount(), RenderWorldBlockPool().Capacity());
        EXPECT_EQ(WorldMeshRefPool().FreeCount(), WorldMeshRefPool().Capacity());
        EXPECT_EQ(WorldModelInstancePool().FreeCount(), WorldModelInstancePool().Capacity());
        ClosePackage();
        // The heap and, once evicted, the textures' GL memory are given back.
        EXPECT_EQ(Iface().GetTextureMemory(), mTextureMemory);
        // The camera goes before the base class takes down the rest of the surroundings it was
        // made in.
        mCamera.reset();
        DestroyPlayers();
        LightMgr().RemoveLightBucket(cLightMgr::kWorldBucket);
        ClearFixedResourceIds();
        GlSurfaceTest::TearDown();
    }

    void ClosePackage() {
        // Does nothing without an open package, so a test may close its package early and TearDown
        // can still call this.
        if (mPackage != nullptr && mPackage->IsOpen()) {
            // Evicting comes before the resources are destroyed, so that the textures' GL memory
            // is back when TearDown compares the totals.
            TextureManager().EvictAll();
            mPackage->DestroyResources();
        }
        mPackage.reset();
    }

    // Index 1, textures 2 and 3, resident lists 4 (texture 3) and 5 (none),
    // blocks from 10 on.
    void OpenPackage(const sIndexLayout& index, const std::vector<std::vector<uint8_t>>& blocks) {
        // Ten entries of four zero bytes fill ids 0 to 9; the ones with a meaning are overwritten
        // below.
        std::vector<std::vector<uint8_t>> resources(kFirstBlockId, std::vector<uint8_t>(4, 0));
        resources[kIndexId] = IndexBytes(index);
        resources[kBlockTexture] = TextureBytes();
        resources[kResidentTexture] = TextureBytes();
        // A 16-bit count followed by 16-bit ids, low byte first: one texture, id 3.
        resources[kResidentListA] = {1, 0, kResidentTexture, 0};
        resources[kResidentListB] = {0, 0};
        for (const auto& block : blocks) resources.push_back(block);
        mPackage = std::make_unique<cTestResourcePackage>(resources);
        ASSERT_TRUE(mPackage->IsOpen());
        // The world renderer finds its index and the two texture lists through these fixed ids, so
        // they must be set before Init.
        SetFixedResourceId(kFixedIdRenderBlockIndex, kIndexId);
        SetFixedResourceId(kFixedIdWorldTexturesA, kResidentListA);
        SetFixedResourceId(kFixedIdWorldTexturesB, kResidentListB);
    }

    // Distinct plain blocks on block columns 28..33 and rows 19..23 (cells
    // 56..67 x 38..47); instance numbers 4 per block.
    void OpenCity() {
        sIndexLayout index;
        std::vector<std::vector<uint8_t>> blocks;
        // Six columns of five rows give thirty blocks, counted down each column first. Block (30,
        // 21) is number 2 * 5 + 2 = 12, so it has the id 22 and the instance numbers 48 to 51.
        for (uint32_t bc = 28; bc <= 33; ++bc) {
            for (uint32_t br = 19; br <= 23; ++br) {
                const auto n = static_cast<uint16_t>(blocks.size());
                index.blocks.push_back({bc, br, static_cast<uint16_t>(kFirstBlockId + n)});
                blocks.push_back(PlainBlock(static_cast<uint16_t>(4 * n)));
            }
        }
        OpenPackage(index, blocks);
    }

    cAimCam& Camera() {
        // Made on first use, which is after SetUp has created the camera pool, and kept until
        // TearDown so that the view stays in place between frames.
        if (mCamera == nullptr) mCamera.reset(new cAimCam);
        return *mCamera;
    }

    // The view: hidden (no player) streams a window whole in one frame.
    static void ShowView(bool visible) {
        if (visible) {
            // A player whose screen fade is at level 0 makes the view visible, and the loads are
            // then spread over several frames.
            StandInPlayer().ScreenFade(0).SetLevel(0);
        } else {
            DestroyPlayers();
        }
    }

    static size_t LightCount() {
        size_t n = 0;
        const cListLink<cLight>* bucket = LightMgr().GetLightBucket(cLightMgr::kWorldBucket);
        // The bucket is the head of a ring and holds no light itself, so the walk ends when it
        // comes back to it. An empty ring gives 0.
        for (const cListLink<cLight>* l = bucket->mNext; l != bucket; l = l->mNext) ++n;
        return n;
    }

    static size_t Occurrences(const cDmaChain& list, const cRenderable* item) {
        size_t n = 0;
        // Walks the whole ring rather than stopping at the first match, so an item that was linked
        // twice is counted as 2.
        for (const cListLink<cRenderable>* l = list.Children().mNext; l != &list.Children(); l = l->mNext) {
            n += l->Object() == item;
        }
        return n;
    }

    // Every slot stands for the window cell that maps to it.
    static void ExpectWindowCells(uint32_t column, uint32_t row) {
        // The arguments are the first cell of the window, one less than the cell under the camera
        // in both directions. Three neighbouring columns or rows have different remainders by 3,
        // so the loop reaches each of the nine slots once.
        cRenderWorld& world = RenderWorld();
        EXPECT_EQ(world.WindowColumn(), column);
        EXPECT_EQ(world.WindowRow(), row);
        for (uint32_t c = column; c < column + 3; ++c) {
            for (uint32_t r = row; r < row + 3; ++r) {
                const sRenderBlockSlot& slot = world.Slot(cRenderWorld::SlotIndex(c, r));
                EXPECT_EQ(slot.column, c);
                EXPECT_EQ(slot.row, r);
                EXPECT_EQ(slot.wantedId, world.CellBlockId(c, r));
            }
        }
    }

    std::unique_ptr<cTestResourcePackage> mPackage;
    std::unique_ptr<cAimCam> mCamera;
    uint32_t mTextureMemory = 0;
};

// --- start-up ---

TEST_F(RenderWorldTest, InitLinksTheListsAndStartsTheWorld) {
    OpenCity();
    cRenderWorld& world = RenderWorld();
    ASSERT_TRUE(world.Init());
    EXPECT_TRUE(world.IsStarted());
    // Noon: lists 1 to 11 in order, without the night list 4.
    std::vector<const cRenderable*> expected;
    for (int32_t n = 1; n <= cRenderWorld::kRenderListCount; ++n) {
        // The night list is left out of the expected chain but still has its bucket number
        // checked, since every list keeps its number whether it is linked or not.
        if (n != cRenderWorld::kNightList) expected.push_back(&world.RenderList(n));
        EXPECT_EQ(world.RenderList(n).Bucket(), static_cast<uint32_t>(n));
    }
    std::vector<const cRenderable*> children;
    for (const cListLink<cRenderable>* l = world.RootChain().Children().mNext; l != &world.RootChain().Children();
         l = l->mNext) {
        children.push_back(l->Object());
    }
    EXPECT_EQ(children, expected);
    EXPECT_FALSE(world.IsNightLists());
    EXPECT_EQ(world.RootChain().Bucket(), kRenderBucketKeep);
    EXPECT_EQ(world.WorldPass().Bucket(), 0u);
    // The link before the head of a ring is its last child, so this checks that the world pass
    // comes last in the main chain.
    EXPECT_EQ(Renderer().MainChain().Children().mPrevious->Object(), &world.WorldPass());
    EXPECT_EQ(RenderBlockHeap(), &world.BlockHeap());
    EXPECT_GE(world.BlockHeap().HeapSize(), static_cast<int32_t>(kRenderBlockHeapSize));
    EXPECT_EQ(WorldModelInstancePool().Capacity(), kPoolCapacity);
    EXPECT_EQ(world.InstanceCount(), kInstanceCount);
    EXPECT_EQ(world.SeaModelId(), 900);
    EXPECT_EQ(world.LakeModelId(), 901);
    // The resident world texture is loaded and held.
    EXPECT_TRUE(IsResourceReady(kResidentTexture));
    // One reference, held through resident list A. The Shutdown below must drop it to 0.
    EXPECT_EQ(mPackage->Manager().Resource(kResidentTexture)->RefCount(), 1);

    world.Shutdown();
    EXPECT_FALSE(world.IsStarted());
    EXPECT_FALSE(world.WorldPass().IsLinked());
    EXPECT_EQ(RenderBlockHeap(), nullptr);
    EXPECT_EQ(mPackage->Manager().Resource(kResidentTexture)->RefCount(), 0);
}

TEST_F(RenderWorldTest, InitRefusesAMissingOrShortIndex) {
    std::vector<uint8_t> promisesMore = IndexBytes({});
    // The header is complete, so Init gets past the length check and has to compare the count with
    // the bytes that follow.
    Put16(promisesMore, 4964, 400);  // 400 start positions need 4800 more bytes than the page has
    const struct {
        const char* name;
        std::vector<uint8_t> index;
        bool named;
        const char* trace;
    } cases[] = {
        {"unnamed", IndexBytes({}), false, "names no render-block index"},
        {"short", std::vector<uint8_t>(4000, 0), true, "shorter than its 4966-byte header"},
        {"start positions", promisesMore, true, "cannot hold its 400 start positions"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The filler at id 0 pushes the index to id 1, which is kIndexId.
        std::vector<std::vector<uint8_t>> resources = {std::vector<uint8_t>(56, 0), c.index};
        cTestResourcePackage package(resources);
        ASSERT_TRUE(package.IsOpen());
        // Removes the id that an earlier case has set, so that the unnamed case stays unnamed
        // wherever it stands in the table.
        ClearFixedResourceIds();
        if (c.named) SetFixedResourceId(kFixedIdRenderBlockIndex, kIndexId);
        // Starts after the package is open, so the lines it holds come from Init.
        cTraceCapture trace;
        EXPECT_FALSE(RenderWorld().Init());
        EXPECT_FALSE(RenderWorld().IsStarted());
        EXPECT_TRUE(trace.Contains(c.trace)) << trace.Lines();
    }
}

TEST_F(RenderWorldTest, StartPositionsCycleAndAnEmptyListGivesTheOrigin) {
    sIndexLayout index;
    // The last entry is given in raw values, so scaling or rounding on the way out would show.
    index.starts = {{U(1), U(2), U(3)}, {U(-4), U(5), U(-6)}, {7, 8, 9}};
    OpenPackage(index, {});
    ASSERT_TRUE(RenderWorld().Init());
    // The second round proves that the list wraps from its last entry back to the first.
    for (int round = 0; round < 2; ++round) {
        for (const sFixedVector& s : index.starts) {
            const sFixedVector p = RenderWorld().NextStartPosition();
            EXPECT_EQ(p.x, s.x);
            EXPECT_EQ(p.y, s.y);
            EXPECT_EQ(p.z, s.z);
        }
    }
    // Shutdown starts the list again.
    RenderWorld().NextStartPosition();
    // The call above has moved on to the second entry. Without a reset here the next call would
    // give x = U(-4) and not U(1).
    RenderWorld().Shutdown();
    EXPECT_EQ(RenderWorld().NextStartPosition().x, U(1));
    RenderWorld().Shutdown();

    ClosePackage();
    // An index without start positions, on which repeated calls must keep returning the origin.
    OpenPackage({}, {});
    ASSERT_TRUE(RenderWorld().Init());
    for (int i = 0; i < 2; ++i) {
        const sFixedVector p = RenderWorld().NextStartPosition();
        EXPECT_EQ(p.x, 0);
        EXPECT_EQ(p.y, 0);
        EXPECT_EQ(p.z, 0);
    }
}

// --- cells and slots ---

TEST_F(RenderWorldTest, CellsMapToSlotsQuartersAndBlockIds) {
    sIndexLayout index;
    // Three blocks: one in the middle, and the first and last of the table. The last, (58, 41), is
    // read by cells 116..117 x 82..83, the far corner of the grid.
    index.blocks = {{30, 21, 77}, {0, 0, 12}, {58, 41, 13}};
    OpenPackage(index, {});
    cRenderWorld& world = RenderWorld();
    ASSERT_TRUE(world.Init());
    const struct {
        uint32_t c, r;
        int32_t slot;
        uint16_t id;
    } cases[] = {
        {60, 42, 0, 77},   {61, 42, 3, 77},    {60, 43, 1, 77},   {61, 43, 4, 77},
        {0, 0, 0, 12},     {1, 1, 4, 12},      {117, 83, 2, 13},  {62, 42, 6, 0xFFFF},
        {118, 0, 3, 0xFFFF}, {0, 84, 0, 0xFFFF}, {0xFFFFFFFF, 5, 2, 0xFFFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.c << ", " << c.r);
        EXPECT_EQ(cRenderWorld::SlotIndex(c.c, c.r), c.slot);
        EXPECT_EQ(world.CellBlockId(c.c, c.r), c.id);
    }
    // Assigning a cell gives its slot the cell, its centre and its quarter;
    // the block id 77 has no data, so the cell stays empty.
    world.AssignCell(61, 43);
    const sRenderBlockSlot& slot = world.Slot(4);
    EXPECT_EQ(slot.column, 61);
    EXPECT_EQ(slot.row, 43);
    EXPECT_EQ(slot.wantedId, 77);
    EXPECT_EQ(slot.cellX, U(60 * 61 - 3510));
    EXPECT_EQ(slot.cellY, U(60 * 43 - 2490));
    // The wanted id stays at 77 while the loaded id shows that nothing came in, which is how a
    // cell without data can be told from one that was not assigned.
    EXPECT_EQ(slot.loadedId, kNoRenderBlock);
    EXPECT_FALSE(slot.IsQueued());
}

// --- the focus ---

TEST_F(RenderWorldTest, FocusLiesBelowTheCameraOrAtMost64UnitsAhead) {
    // The focus is where the line of sight meets the plane z = -15, at most 64 units ahead. Angles
    // are 16-bit with 65536 to the full turn, so 0xE000 is 45 degrees down.
    const struct {
        const char* name;
        sFixedVector at;
        uint16_t pitch;
        uint16_t heading;
        double x, y;
    } cases[] = {
        {"straight down", {U(100), U(-50), U(30)}, kLookDown, 0, 100, -50},
        // 45 degrees down from 10 up meets the plane at -15 25 units ahead (+y).
        {"45 degrees", {U(10), U(20), U(10)}, 0xE000, 0, 10, 45},
        // Shallow: 141 units ahead, held to 64.
        {"shallow", {U(10), U(20), U(10)}, 0xF8E4, 0, 10, 84},
        {"level", {U(7), U(8), U(9)}, 0, 0x4000, 7, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Camera().Place(c.at, c.pitch, c.heading);
        const sFixedVector focus = cRenderWorld::FocusPoint(Camera());
        // The tolerance of 0.05 units is 204 raw steps, because the angles themselves are rounded
        // to 16 bits.
        EXPECT_NEAR(focus.x, U(c.x), U(0.05));
        EXPECT_NEAR(focus.y, U(c.y), U(0.05));
    }
}

// --- streaming ---

TEST_F(RenderWorldTest, AHiddenViewLoadsTheWholeWindowInOneFrame) {
    OpenCity();
    ASSERT_TRUE(RenderWorld().Init());
    Camera().Place(CellCentre(60, 42), kLookDown);
    RenderWorld().UpdateStreaming();

    cRenderWorld& world = RenderWorld();
    // The camera stands over cell (60, 42), so the window starts one column and one row before it.
    ExpectWindowCells(59, 41);
    EXPECT_EQ(SlotsInState(sRenderBlockSlot::kInstanced), 9);
    EXPECT_TRUE(world.Requests().IsEmptyList());
    EXPECT_EQ(world.PlacementsInUse(), 9u);
    EXPECT_EQ(InUse(WorldModelInstancePool()), 9u);
    EXPECT_EQ(InUse(WorldMeshRefPool()), 9u);
    EXPECT_EQ(LightCount(), 9u);
    // Cells 59..61 x 41..43 read block columns 29 and 30, rows 20 and 21.
    EXPECT_EQ(InUse(RenderWorldBlockPool()), 4u);
    // Each cell holds its own reference to the texture, even where several cells share a block.
    EXPECT_EQ(mPackage->Manager().Resource(kBlockTexture)->RefCount(), 9);
    // Cell (60, 42) reads quarter 0 of its block.
    const uint16_t block = world.CellBlockId(60, 42);
    // Block (30, 21) has the id 22, so the number is 4 * 12 = 48; both cell coordinates are even,
    // which makes it quarter 0.
    const uint32_t number = 4u * (block - kFirstBlockId);
    cWorldModelInstance* instance = world.Instance(number);
    ASSERT_NE(instance, nullptr);
    // PlainBlock leaves the record's kind at 0, and such an instance is drawn through list 5.
    EXPECT_EQ(instance->ListNumber(), 5);
    EXPECT_EQ(Occurrences(world.RenderList(5), instance), 1u);
}

TEST_F(RenderWorldTest, WindowMovesReassignOnlyTheCellsThatChange) {
    // The count is 9 less the cells both windows share, (3 - |dc|) * (3 - |dr|): a step of one
    // column and one row keeps 2 * 2 cells and reassigns 5. From 3 on nothing is shared. Three
    // columns over, each slot index returns with a different cell, so all nine must still be
    // replaced.
    const struct {
        const char* name;
        int32_t dc, dr;
        uint32_t reassigned;
    } cases[] = {
        {"one column right", 1, 0, 3},  {"three columns right", 3, 0, 9}, {"two columns left", -2, 0, 6},
        {"one row down", 0, 1, 3},      {"one row up", 0, -1, 3},         {"column and row", 1, 1, 5},
        {"four columns", 4, 0, 9},      {"four columns and a row", -4, 1, 9},
    };
    OpenCity();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(RenderWorld().Init());
        // The case before has left a player behind; without this the first window would not load
        // in one frame.
        ShowView(false);
        // Cell (62, 43) leaves room for the widest moves: the windows reach columns 57 to 67 and
        // rows 41 to 45, all inside the city, so every reassigned cell has a block to load.
        Camera().Place(CellCentre(62, 43), kLookDown);
        RenderWorld().UpdateStreaming();
        ASSERT_EQ(SlotsInState(sRenderBlockSlot::kInstanced), 9);

        // Visible: the move only assigns; the loads follow in later frames.
        ShowView(true);
        Camera().Place(CellCentre(62 + c.dc, 43 + c.dr), kLookDown);
        RenderWorld().UpdateStreaming();
        ExpectWindowCells(61 + c.dc, 42 + c.dr);
        EXPECT_EQ(SlotsInState(sRenderBlockSlot::kInstanced), 9 - static_cast<int32_t>(c.reassigned));

        // Flush finishes the reads and the next update takes them up, so a slot needs several
        // rounds. The limit of 20 ends the loop if the queue does not drain, and the checks below
        // then fail.
        for (int frame = 0; frame < 20 && !RenderWorld().Requests().IsEmptyList(); ++frame) {
            mPackage->Flush();
            RenderWorld().UpdateStreaming();
        }
        EXPECT_EQ(SlotsInState(sRenderBlockSlot::kInstanced), 9);
        EXPECT_EQ(RenderWorld().ReassignedCount(), 0u);
        // Only the new window's placements remain.
        EXPECT_EQ(RenderWorld().PlacementsInUse(), 9u);
        EXPECT_EQ(InUse(WorldMeshRefPool()), 9u);
        EXPECT_EQ(InUse(WorldModelInstancePool()), 9u);
        EXPECT_EQ(LightCount(), 9u);
        EXPECT_EQ(mPackage->Manager().Resource(kBlockTexture)->RefCount(), 9);
        // Shutting down lets the next case start without a window.
        RenderWorld().Shutdown();
    }
}

// A queued request of the test, held by a resource that ignores its data.
class cIdleResource : public cResource {};

// A texture whose read never completes: queued for good, its references
// doing nothing.
class cStuckTexture : public cTexture {
public:
    // The state is set by hand and both reference hooks are empty, so taking or dropping
    // references leaves the texture queued. The count itself still works, which lets a test see
    // who holds it.
    cStuckTexture() { SetState(kResourceQueued); }
    void OnFirstReference(uint32_t) override {}
    void OnLastReference(uint32_t) override {}
};

TEST_F(RenderWorldTest, ASlotReassignedWhileLoadingWaitsInStateThreeThenReloads) {
    OpenCity();
    cRenderWorld& world = RenderWorld();
    ASSERT_TRUE(world.Init());
    // A visible view keeps the slots from running through all their states in the first frame, so
    // the test can stop them halfway.
    ShowView(true);
    Camera().Place(CellCentre(60, 42), kLookDown);
    world.UpdateStreaming();  // assigns and queues the reads
    mPackage->Flush();
    // The blocks are in; their texture is read but not yet completed.
    for (int frame = 0; frame < 50 && SlotsInState(sRenderBlockSlot::kTexturesRequested) < 9; ++frame) {
        world.UpdateStreaming();
    }
    ASSERT_EQ(SlotsInState(sRenderBlockSlot::kTexturesRequested), 9);
    // The texture is now ready, but without another update the slots have not noticed it yet.
    mPackage->Flush();
    ASSERT_TRUE(IsResourceReady(kBlockTexture));

    // More than 100 requests in use hold the reassigned slot back.
    cIdleResource idle;
    // All 101 requests read into this one buffer. It and `idle` are locals, so the requests have
    // to be served before the test ends.
    std::vector<uint8_t> buffer(4096);
    for (int i = 0; i < 101; ++i) {
        ASSERT_TRUE(mPackage->Manager().QueueLoad(kResidentListB, &idle, buffer.data(), SizeOf(buffer), 0));
    }
    // Waits until the reading thread is done. The requests still count as in use after that, until
    // ProcessRequests serves them.
    while (!mPackage->Manager().IsThreadIdle()) {
    }

    // Cells (59, 41) and (62, 41) lie three columns apart and share slot 3 * 2 + 2 = 8, so the
    // next line takes this very slot away from its old cell while it is loading.
    sRenderBlockSlot& moved = world.Slot(cRenderWorld::SlotIndex(59, 41));
    // Called directly, without moving the camera. The window keeps its place, so the updates below
    // do not assign the slot again.
    world.AssignCell(62, 41);
    EXPECT_EQ(moved.state, sRenderBlockSlot::kReassigned);
    EXPECT_EQ(world.ReassignedCount(), 1u);
    // Textures loaded, yet nothing is instanced while a slot is reassigned.
    for (int frame = 0; frame < 3; ++frame) {
        world.UpdateStreaming();
        EXPECT_EQ(moved.state, sRenderBlockSlot::kReassigned);
        EXPECT_EQ(SlotsInState(sRenderBlockSlot::kInstanced), 0);
        EXPECT_EQ(InUse(WorldModelInstancePool()), 0u);
    }
    // Once the requests are served the slot reloads for its new cell.
    mPackage->Manager().ProcessRequests(0);
    // Clears the registration under this id, so that the manager is not left with a pointer to
    // `idle` when the test returns.
    mPackage->Manager().RegisterResource(kResidentListB, nullptr);
    for (int frame = 0; frame < 10 && !world.Requests().IsEmptyList(); ++frame) {
        mPackage->Flush();
        world.UpdateStreaming();
    }
    EXPECT_EQ(world.ReassignedCount(), 0u);
    EXPECT_EQ(moved.column, 62);
    EXPECT_EQ(moved.loadedId, world.CellBlockId(62, 41));
    EXPECT_EQ(SlotsInState(sRenderBlockSlot::kInstanced), 9);
    EXPECT_EQ(world.PlacementsInUse(), 9u);
}

TEST_F(RenderWorldTest, AnInstanceNumberInTwoCellsIsOneInstanceDrawnOnce) {
    sIndexLayout index;
    // A single block, so four of the window's nine cells have data. The two upper groups of
    // numbers below put instance 5 into cells (60, 42) and (61, 42).
    index.blocks = {{30, 21, kFirstBlockId}};
    std::vector<sQuarterLayout> quarters(4);
    quarters[0].groups = {{{5}}};
    quarters[1].groups = {{{5}}};
    OpenPackage(index, {BlockBytes(quarters)});
    cRenderWorld& world = RenderWorld();
    ASSERT_TRUE(world.Init());
    Camera().Place(CellCentre(60, 42), kLookDown);
    world.UpdateStreaming();

    cWorldModelInstance* instance = world.Instance(5);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(InUse(WorldModelInstancePool()), 1u);
    // Each cell adds its own mesh reference and placement, while the instance itself exists once.
    EXPECT_EQ(InUse(WorldMeshRefPool()), 2u);
    EXPECT_EQ(world.PlacementsInUse(), 2u);
    EXPECT_EQ(Occurrences(world.RenderList(5), instance), 1u);
    // The camera stands over cell (60, 42): its slot is the nearest.
    world.CullCells();
    // Each of the two slots has a placement of the same instance; CullCells marks the slot nearest
    // to the camera with 1 and the other with 0.
    EXPECT_EQ(world.Slot(cRenderWorld::SlotIndex(60, 42)).nearest, 1);
    EXPECT_EQ(world.Slot(cRenderWorld::SlotIndex(61, 42)).nearest, 0);

    // One cell gone: the instance stays with the other cell's reference.
    world.UnloadSlot(world.Slot(cRenderWorld::SlotIndex(61, 42)));
    EXPECT_EQ(world.Instance(5), instance);
    EXPECT_EQ(InUse(WorldMeshRefPool()), 1u);
    EXPECT_EQ(world.PlacementsInUse(), 1u);
    world.UnloadSlot(world.Slot(cRenderWorld::SlotIndex(60, 42)));
    // The last reference is gone with the second cell, so the number no longer has an instance.
    EXPECT_EQ(world.Instance(5), nullptr);
    EXPECT_EQ(InUse(WorldModelInstancePool()), 0u);
}

TEST_F(RenderWorldTest, BadRecordsQuartersAndTexturesAreSkipped) {
    sIndexLayout index;
    index.blocks = {{30, 21, kFirstBlockId}};
    std::vector<sQuarterLayout> quarters(4);
    // One good record followed by four bad ones: a number equal to the instance count, an unknown
    // kind, a mesh offset past the block, and offset 41, which lies inside the block but is not a
    // multiple of 4. Instance 1 must survive its neighbours.
    quarters[0].groups = {{{1}, {kInstanceCount}, {2, 9}, {3, 0, 0x7FFF0000}, {4, 0, 41}}};
    quarters[1].offset = 0x7000;  // past the block
    quarters[2].groups = {{{6}}};
    // The bad ids come before the good one, so the loop over the textures has to go on after
    // skipping them.
    quarters[2].textures = {7000, 0xFFFF, kBlockTexture};
    // The second group is empty and must not disturb the first.
    quarters[3].groups = {{{7}}, {}};
    OpenPackage(index, {BlockBytes(quarters)});
    cRenderWorld& world = RenderWorld();
    ASSERT_TRUE(world.Init());
    cTraceCapture trace;
    Camera().Place(CellCentre(60, 42), kLookDown);
    world.UpdateStreaming();

    // Nothing holds the window: the block's four cells are live.
    EXPECT_EQ(SlotsInState(sRenderBlockSlot::kInstanced), 4);
    EXPECT_TRUE(world.Requests().IsEmptyList());
    EXPECT_NE(world.Instance(1), nullptr);
    EXPECT_NE(world.Instance(6), nullptr);
    EXPECT_NE(world.Instance(7), nullptr);
    for (uint32_t n : {2u, 3u, 4u}) EXPECT_EQ(world.Instance(n), nullptr) << n;
    // The instances 1, 6 and 7, one from each of the three readable quarters.
    EXPECT_EQ(world.PlacementsInUse(), 3u);
    EXPECT_EQ(mPackage->Manager().Resource(kBlockTexture)->RefCount(), 1);
    for (const char* line : {"instance number 200 is not below 200", "render kind 9", "mesh offset 2147418112",
                             "mesh offset 41", "quarter offset 28672", "texture 7000 skipped"}) {
        EXPECT_TRUE(trace.Contains(line)) << line << "\n" << trace.Lines();
    }
}

TEST_F(RenderWorldTest, ATextureThatNeverLoadsHoldsItsCellWithoutHangingTheFrameOrStop) {
    sIndexLayout index;
    index.blocks = {{30, 21, kFirstBlockId}};
    std::vector<sQuarterLayout> quarters(4);
    quarters[0].groups = {{{1}}};
    quarters[0].textures = {6};  // resource 6 stays unloaded for good
    quarters[1].groups = {{{2}}};
    OpenPackage(index, {BlockBytes(quarters)});
    cRenderWorld& world = RenderWorld();
    ASSERT_TRUE(world.Init());
    cStuckTexture never;
    // Takes the place of the resource's own four bytes, so the cell finds a texture that is
    // already queued and waits for it.
    mPackage->Manager().RegisterResource(6, &never);
    cTraceCapture trace;
    Camera().Place(CellCentre(60, 42), kLookDown);
    world.UpdateStreaming();
    // The hidden view tries to finish the whole window in this one frame. The trace line shows
    // that it gave up waiting and returned.
    EXPECT_TRUE(trace.Contains("still wait")) << trace.Lines();
    EXPECT_EQ(world.Slot(cRenderWorld::SlotIndex(60, 42)).state, sRenderBlockSlot::kTexturesRequested);
    EXPECT_EQ(world.Instance(1), nullptr);
    // The slot stays queued, so later frames can look at its texture again.
    EXPECT_FALSE(world.Requests().IsEmptyList());
    EXPECT_EQ(never.RefCount(), 1);
    world.Shutdown();
    // Shutdown must drop the reference even though the texture did not arrive.
    EXPECT_EQ(never.RefCount(), 0);
    // `never` is a local and ends before TearDown closes the package, so the manager must let go
    // of it here.
    mPackage->Manager().RegisterResource(6, nullptr);
}

TEST_F(RenderWorldTest, AFullHeapOrPoolLeavesTheCellEmptyUntilThereIsRoom) {
    OpenCity();
    cRenderWorld& world = RenderWorld();
    for (const bool heap : {true, false}) {
        SCOPED_TRACE(heap ? "heap" : "pool");
        ASSERT_TRUE(world.Init());
        // Holds what the test has allocated to use up the room, so that it can be given back
        // afterwards.
        std::vector<void*> taken;
        if (heap) {
            // The loop below asks for the largest free piece each time. Once less than 32 bytes
            // are left in one piece it asks for 32, which fails and ends the loop.
            cMemoryManager& blocks = world.BlockHeap();
            while (void* p = blocks.Allocate(std::max<uint32_t>(blocks.LargestFreeBlock(), 32))) taken.push_back(p);
        } else {
            while (void* p = RenderWorldBlockPool().Alloc()) taken.push_back(p);
        }
        cTraceCapture trace;
        Camera().Place(CellCentre(60, 42), kLookDown);
        world.UpdateStreaming();
        EXPECT_TRUE(trace.Contains(heap ? "the render-block heap has no room" : "RenderWorldBlockPool is full"))
            << trace.Lines();
        // Cells that found no room leave the queue instead of staying in it, so the frame does not
        // wait for them.
        EXPECT_TRUE(world.Requests().IsEmptyList());
        EXPECT_EQ(SlotsInState(sRenderBlockSlot::kIdle), 9);
        for (int32_t i = 0; i < cRenderWorld::kSlotCount; ++i) EXPECT_EQ(world.Slot(i).loadedId, kNoRenderBlock);

        for (void* p : taken) {
            if (heap) {
                world.BlockHeap().Free(p);
            } else {
                RenderWorldBlockPool().Free(p);
            }
        }
        // The camera has not moved. The cells are tried again because they are still empty, not
        // because the window changed.
        world.UpdateStreaming();
        EXPECT_EQ(SlotsInState(sRenderBlockSlot::kInstanced), 9);
        world.Shutdown();
    }
}

TEST_F(RenderWorldTest, CullingHidesTheGroupsBehindTheCameraAndShowsThemAgain) {
    OpenCity();
    cRenderWorld& world = RenderWorld();
    ASSERT_TRUE(world.Init());
    // High enough to see the whole window.
    const sFixedVector above = CellCentre(60, 42, U(200));
    Camera().Place(above, kLookDown);
    world.UpdateStreaming();
    ASSERT_EQ(SlotsInState(sRenderBlockSlot::kInstanced), 9);

    // Works the instance number back from the slot's loaded id and quarter: cell (61, 43) has
    // block 22 and quarter 3, so 4 * 12 + 3 = 51. The slot must have a block loaded.
    auto instanceOf = [&](uint32_t c, uint32_t r) {
        const sRenderBlockSlot& slot = world.Slot(cRenderWorld::SlotIndex(c, r));
        return world.Instance(4u * (slot.loadedId - kFirstBlockId) + slot.quarter);
    };
    // Level, looking along +y from the middle of row 42: row 41 lies behind.
    Camera().Place(CellCentre(60, 42, U(2)), 0, 0);
    // Called on its own, so the change comes from culling and not from a move of the window.
    world.CullCells();
    for (uint32_t c = 59; c <= 61; ++c) {
        SCOPED_TRACE(c);
        // A culled instance is taken out of its render list but still exists, so it can be linked
        // again without a reload.
        EXPECT_FALSE(instanceOf(c, 41)->IsLinked());
        EXPECT_TRUE(instanceOf(c, 43)->IsLinked());
    }
    Camera().Place(above, kLookDown);
    world.CullCells();
    for (uint32_t c = 59; c <= 61; ++c) {
        for (uint32_t r = 41; r <= 43; ++r) EXPECT_TRUE(instanceOf(c, r)->IsLinked()) << c << ", " << r;
    }
}

TEST_F(RenderWorldTest, BlockLightsFollowTheirCells) {
    sIndexLayout index;
    index.blocks = {{30, 21, kFirstBlockId}};
    std::vector<sQuarterLayout> quarters(4);
    // Two lights in quarter 0 and nothing else, so the block's other three cells add none to the
    // count.
    quarters[0].lights = {{{U(3), U(4), U(5)}, U(2), 77, 0x7C00}, {{U(-3), 0, 0}, U(1), 78, 0x001F}};
    OpenPackage(index, {BlockBytes(quarters)});
    cRenderWorld& world = RenderWorld();
    ASSERT_TRUE(world.Init());
    Camera().Place(CellCentre(60, 42), kLookDown);
    world.UpdateStreaming();
    ASSERT_EQ(LightCount(), 2u);
    // The bucket itself holds no light, so its next link is the first light, and the lights stand
    // in the order the block lists them.
    const cLight& first = *LightMgr().GetLightBucket(cLightMgr::kWorldBucket)->mNext->Object();
    EXPECT_EQ(first.id, 77);
    EXPECT_EQ(first.colour, 0x7C00);
    // The cell's centre is at (90, 30), yet the position matches the one in the block: lights are
    // taken over as stored, without the cell's centre added.
    EXPECT_EQ(first.position.x, U(3));
    EXPECT_EQ(first.position.y, U(4));
    EXPECT_EQ(first.position.z, U(5));
    world.UnloadSlot(world.Slot(cRenderWorld::SlotIndex(60, 42)));
    EXPECT_EQ(LightCount(), 0u);
}

TEST_F(RenderWorldTest, CompactionMovesBlocksAndTheSlotsFollow) {
    OpenCity();
    cRenderWorld& world = RenderWorld();
    ASSERT_TRUE(world.Init());
    Camera().Place(CellCentre(60, 42), kLookDown);
    world.UpdateStreaming();
    // The first block allocated goes: the blocks above it can slide down.
    sRenderBlockSlot* first = nullptr;
    for (int32_t i = 0; i < cRenderWorld::kSlotCount; ++i) {
        sRenderBlockSlot& s = world.Slot(i);
        // The lowest data address belongs to the first block in the heap. Freeing that one leaves
        // a gap below the others, which is what gives the compaction something to move.
        if (first == nullptr || s.data < first->data) first = &s;
    }
    const uint32_t gone = first->loadedId;
    for (int32_t i = 0; i < cRenderWorld::kSlotCount; ++i) {
        // Several cells share a block, and it leaves the heap when the last of them is unloaded,
        // so every slot with this id has to go.
        if (world.Slot(i).loadedId == gone) world.UnloadSlot(world.Slot(i));
    }
    world.BlockHeap().CompactAll();
    // If nothing had moved, the pointers would still be right without a fix-up and the checks
    // below would prove nothing.
    ASSERT_FALSE(cMemoryManager::MovedBlocks().empty());
    // Compaction changes the addresses under the slots. This call brings their pointers up to date
    // and has to run before a slot's data is read again.
    world.FixupAfterDefrag();
    for (int32_t i = 0; i < cRenderWorld::kSlotCount; ++i) {
        const sRenderBlockSlot& s = world.Slot(i);
        if (s.loadedId == kNoRenderBlock) continue;
        // The block resource is the reference here: the heap move is known to it, and the slot has
        // to agree with it.
        const auto* block = static_cast<const cRenderWorldStreamingBlock*>(mPackage->Manager().Resource(s.loadedId));
        EXPECT_EQ(s.data, block->Data());
        EXPECT_EQ(s.dataCopy, block->Data());
        EXPECT_TRUE(world.BlockHeap().Contains(s.data));
        // Still the block: its matrix and its quarter's one record.
        EXPECT_EQ(RenderBlockMatrix(s.data).m[0], 4096);
        const cRenderQuarter quarter(s.data, s.quarter);
        // Reads through the new pointer, so data that was copied wrongly would show as well as a
        // stale address.
        EXPECT_EQ(quarter.Instances()[0].instanceNumber, 4u * (s.loadedId - kFirstBlockId) + s.quarter);
    }
    std::string why;
    EXPECT_TRUE(world.BlockHeap().CheckHeap(&why)) << why;
}

// Each loaded block is drawn from a buffer of its own, at the offsets its
// mesh images' vertices have in the block: the same after a compaction moved
// the data, and given back with the block.
TEST_F(RenderWorldTest, BlocksDrawFromTheirOwnBuffersThroughACompactionAndGiveThemBack) {
    OpenCity();
    cRenderWorld& world = RenderWorld();
    ASSERT_TRUE(world.Init());
    Camera().Place(CellCentre(60, 42), kLookDown);
    world.UpdateStreaming();
    ASSERT_EQ(SlotsInState(sRenderBlockSlot::kInstanced), 9);
    // Lets the test draw single instances outside a normal frame. The switch is shared, so it is
    // turned off again below.
    SetWorldViewTestBypass(true);

    // The buffer and vertex offset each slot's one instance draws with.
    auto drawn = [&](const sRenderBlockSlot& slot) -> std::pair<uint32_t, uintptr_t> {
        const cRenderQuarter quarter(slot.data, slot.quarter);
        cWorldModelInstance* instance = world.Instance(quarter.Instances()[0].instanceNumber);
        if (instance == nullptr) return {0, 0};
        ResetRenderBuckets();
        instance->Render();
        const std::vector<sPushed> pushed = PushedRenderItems();
        if (pushed.empty()) return {0, 0};
        // The offset counts from the start of the block and not from an address, so it stays the
        // same when the block's data moves.
        EXPECT_EQ(pushed[0].item.vertices, quarter.Instances()[0].meshOffset + kModelVerticesOffset);
        return {pushed[0].item.buffer, pushed[0].item.vertices};
    };
    // The buffer names from before the compaction, by slot number; the checks at the end compare
    // with them.
    std::vector<uint32_t> names(cRenderWorld::kSlotCount);
    for (int32_t i = 0; i < cRenderWorld::kSlotCount; ++i) {
        const sRenderBlockSlot& slot = world.Slot(i);
        names[i] = drawn(slot).first;
        EXPECT_NE(names[i], 0u) << "slot " << i;
        EXPECT_EQ(names[i], slot.block->VertexBuffer());
    }

    sRenderBlockSlot* first = nullptr;
    for (int32_t i = 0; i < cRenderWorld::kSlotCount; ++i) {
        sRenderBlockSlot& s = world.Slot(i);
        if (first == nullptr || s.data < first->data) first = &s;
    }
    const uint32_t gone = first->loadedId;
    // The distance from slot 0 is the slot's number, since the slots lie one after another in
    // memory.
    const uint32_t goneName = names[first - &world.Slot(0)];
    std::vector<uint32_t> blocks;
    for (int32_t i = 0; i < cRenderWorld::kSlotCount; ++i) blocks.push_back(world.Slot(i).loadedId);
    std::sort(blocks.begin(), blocks.end());
    // Nine slots share four blocks here. After sorting, equal ids stand together, so unique leaves
    // one of each and the size is the number of blocks loaded.
    blocks.erase(std::unique(blocks.begin(), blocks.end()), blocks.end());
    const auto live = static_cast<uint32_t>(blocks.size());
    EXPECT_EQ(LiveGlVertexBufferCount(), live);
    for (int32_t i = 0; i < cRenderWorld::kSlotCount; ++i) {
        // The buffer is expected to go together with the last slot that uses the block, before any
        // compaction.
        if (world.Slot(i).loadedId == gone) world.UnloadSlot(world.Slot(i));
    }
    EXPECT_FALSE(glIsBuffer(goneName));
    EXPECT_EQ(LiveGlVertexBufferCount(), live - 1);
    world.BlockHeap().CompactAll();
    ASSERT_FALSE(cMemoryManager::MovedBlocks().empty());
    world.FixupAfterDefrag();
    for (int32_t i = 0; i < cRenderWorld::kSlotCount; ++i) {
        const sRenderBlockSlot& slot = world.Slot(i);
        if (slot.loadedId == kNoRenderBlock) continue;
        // The same name as before shows that the compaction did not make a new buffer for a block
        // that merely moved.
        EXPECT_EQ(drawn(slot).first, names[i]) << "slot " << i;
    }
    SetWorldViewTestBypass(false);
    ResetRenderBuckets();

    world.Stop();
    EXPECT_EQ(LiveGlVertexBufferCount(), 0u);
}

TEST_F(RenderWorldTest, StopReleasesBlocksInstancesLightsTexturesAndTheHeap) {
    OpenCity();
    cRenderWorld& world = RenderWorld();
    ASSERT_TRUE(world.Init());
    Camera().Place(CellCentre(60, 42), kLookDown);
    world.UpdateStreaming();
    ASSERT_EQ(SlotsInState(sRenderBlockSlot::kInstanced), 9);
    // Taken with the heap and the textures in place, so the drop after Stop can be compared with
    // the size of the heap.
    const uint32_t memory = Iface().GetTextureMemory();
    // Another owner of a listed texture keeps its reference.
    mPackage->Manager().AddRef(kResidentTexture);

    world.Stop();
    EXPECT_FALSE(world.IsStarted());
    EXPECT_EQ(SlotsInState(sRenderBlockSlot::kIdle), 9);
    EXPECT_TRUE(world.Requests().IsEmptyList());
    EXPECT_EQ(world.WindowColumn(), 0u);
    EXPECT_FALSE(world.HasWindow());
    for (int32_t i = 0; i < cRenderWorld::kSlotCount; ++i) EXPECT_EQ(world.Slot(i).wantedId, kNoRenderBlock);
    EXPECT_EQ(world.PlacementsInUse(), 0u);
    EXPECT_EQ(InUse(RenderWorldBlockPool()), 0u);
    EXPECT_EQ(InUse(WorldModelInstancePool()), 0u);
    EXPECT_EQ(InUse(WorldMeshRefPool()), 0u);
    EXPECT_EQ(LightCount(), 0u);
    EXPECT_EQ(mPackage->Manager().Resource(kBlockTexture)->RefCount(), 0);
    // The world's own reference is gone, and the one this test added is left.
    EXPECT_EQ(mPackage->Manager().Resource(kResidentTexture)->RefCount(), 1);
    // Gives the test's reference back, so that the count after the restart shows the world's
    // alone.
    mPackage->Manager().Release(kResidentTexture);
    EXPECT_GE(memory - Iface().GetTextureMemory(), kRenderBlockHeapSize);
    EXPECT_EQ(RenderBlockHeap(), nullptr);

    // Start again streams the window anew.
    world.Start();
    // The camera still stands over cell (60, 42). The window must load again even though the view
    // has not changed since Stop.
    world.UpdateStreaming();
    EXPECT_EQ(SlotsInState(sRenderBlockSlot::kInstanced), 9);
    EXPECT_EQ(mPackage->Manager().Resource(kResidentTexture)->RefCount(), 1);
}

TEST_F(RenderWorldTest, AStartOnTheFirstCellsLoadsAndDrawsItsWholeWindow) {
    // Blocks on the grid's corner (cells 0..3 x 0..3) and around cell
    // (60, 42), each with instance numbers of its own.
    sIndexLayout index;
    std::vector<std::vector<uint8_t>> blocks;
    // The first four blocks cover cells 0..3 x 0..3, room for each window of the table. The other
    // four cover cells 58..61 x 40..43, which holds the window around (60, 42).
    const std::pair<uint32_t, uint32_t> blockCells[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1},
                                                         {29, 20}, {30, 20}, {29, 21}, {30, 21}};
    for (const auto& [bc, br] : blockCells) {
        const auto n = static_cast<uint16_t>(blocks.size());
        index.blocks.push_back({bc, br, static_cast<uint16_t>(kFirstBlockId + n)});
        blocks.push_back(PlainBlock(static_cast<uint16_t>(4 * n)));
    }
    OpenPackage(index, blocks);
    // The camera over cell (c, r) puts the window's first cell at
    // (c - 1, r - 1); the window left by Stop is the one at (0, 0).
    const struct {
        const char* name;
        bool restart;
        uint32_t c, r;
    } cases[] = {
        {"first start", false, 1, 1},
        {"restart in the window at the origin", true, 1, 1},
        {"restart one column over", true, 2, 1},
        {"restart one row over", true, 1, 2},
        {"restart one column and one row over", true, 2, 2},
    };
    cRenderWorld& world = RenderWorld();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(world.Init());
        // Loads and stops a window elsewhere first, so that the slots have been in use before the
        // restart.
        if (c.restart) {
            Camera().Place(CellCentre(60, 42), kLookDown);
            world.UpdateStreaming();
            ASSERT_EQ(SlotsInState(sRenderBlockSlot::kInstanced), 9);
            world.Stop();
            EXPECT_FALSE(world.HasWindow());
            world.Start();
        }
        Camera().Place(CellCentre(static_cast<int32_t>(c.c), static_cast<int32_t>(c.r)), kLookDown);
        world.UpdateStreaming();
        EXPECT_TRUE(world.HasWindow());
        ExpectWindowCells(c.c - 1, c.r - 1);
        EXPECT_EQ(SlotsInState(sRenderBlockSlot::kInstanced), 9);
        // The table's cells are at least 1 in both directions, so subtracting 1 stays inside the
        // unsigned range.
        for (uint32_t column = c.c - 1; column <= c.c + 1; ++column) {
            for (uint32_t row = c.r - 1; row <= c.r + 1; ++row) {
                SCOPED_TRACE(testing::Message() << "cell " << column << ", " << row);
                const sRenderBlockSlot& slot = world.Slot(cRenderWorld::SlotIndex(column, row));
                EXPECT_EQ(slot.loadedId, world.CellBlockId(column, row));
                const cWorldModelInstance* instance =
                    world.Instance(4u * (world.CellBlockId(column, row) - kFirstBlockId) + slot.quarter);
                EXPECT_NE(instance, nullptr);
                if (instance != nullptr) {
                    // Once and not twice: a cell assigned a second time during the restart could
                    // have linked its instance again.
                    EXPECT_EQ(Occurrences(world.RenderList(5), instance), 1u);
                }
            }
        }
        EXPECT_EQ(world.PlacementsInUse(), 9u);
        EXPECT_EQ(InUse(WorldModelInstancePool()), 9u);
        EXPECT_EQ(LightCount(), 9u);
        // The next case calls Init again and needs the world to be down.
        world.Shutdown();
    }
}

// --- day, night and the world pass ---

TEST_F(RenderWorldTest, DayAndNightListsFollowTheClockRule) {
    OpenPackage({}, {});
    cRenderWorld& world = RenderWorld();
    ASSERT_TRUE(world.Init());
    const cListLink<cRenderable>& children = world.RootChain().Children();
    const struct {
        const char* name;
        int32_t clock;
        bool locked;
        bool night;
    } cases[] = {
        {"06:59", 0x6FFF, false, true}, {"07:00", 0x7000, false, false}, {"19:59", 0x13FFF, false, false},
        {"20:00", 0x14000, false, true}, {"locked at night", 0x2000, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TimeCycle().SetClock(c.clock, true);
        if (c.locked) TimeCycle().LockTimeOfDay(2);
        // The lists are chosen when the world is shown, so it is hidden and shown again after each
        // change of the clock.
        world.HideWorld();
        EXPECT_FALSE(world.IsWorldShown());
        world.ShowWorld();
        EXPECT_TRUE(world.IsWorldShown());
        EXPECT_EQ(world.IsNightLists(), c.night);
        // Lists 3 and 4 take each other's place: one of them is linked by day and the other by
        // night.
        const cDmaChain& shown = world.RenderList(c.night ? 4 : 3);
        const cDmaChain& gone = world.RenderList(c.night ? 3 : 4);
        EXPECT_TRUE(shown.IsLinked());
        EXPECT_FALSE(gone.IsLinked());
        // The lock is shared state and would otherwise stay on for the cases and tests that
        // follow.
        if (c.locked) TimeCycle().UnlockTimeOfDay();
    }
    // Linking appends; asking for the state already in place changes nothing.
    world.SetNightLists(false);
    world.SetNightLists(true);
    // The link before the head is the last child, so a list that was linked again goes behind all
    // the others and not back to its place by number.
    EXPECT_EQ(children.mPrevious, &world.RenderList(4));
    world.SetNightLists(true);
    EXPECT_EQ(children.mPrevious, &world.RenderList(4));
    world.SetNightLists(false);
    EXPECT_EQ(children.mPrevious, &world.RenderList(3));
    EXPECT_FALSE(world.RenderList(4).IsLinked());
    EXPECT_FALSE(world.IsNightLists());
}

TEST_F(RenderWorldTest, TheWorldViewIsSuppressedWhileAScreenHidesItOrTheMenuStandsAlone) {
    OpenPackage({}, {});
    cRenderWorld& world = RenderWorld();
    ASSERT_TRUE(world.Init());
    EXPECT_FALSE(IsWorldViewSuppressed());
    world.HideWorld();
    EXPECT_TRUE(IsWorldViewSuppressed());
    world.ShowWorld();
    EXPECT_FALSE(IsWorldViewSuppressed());
    cScreenDouble screen;
    // Nothing else is called between setting the flag and asking, so the answer follows the
    // screen's state at the time of the question, with the world itself still shown.
    screen.menuOnly = true;
    EXPECT_TRUE(IsWorldViewSuppressed());
    screen.menuOnly = false;
    EXPECT_FALSE(IsWorldViewSuppressed());
}

}  // namespace
