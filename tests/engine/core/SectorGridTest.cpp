/*
 * Drives the sector grid from hand-built world images through queueing, loading, eviction and
 * drawing. Most tests assemble block bytes, compress them into a world image, install it, and then
 * load by window and stream step or at once with LoadSectorNow. They read the results from the
 * sector records, the load queue and loaded list, the process lists and the captured trace. The
 * grid, heap, prop manager and car generator table are shared by the whole process, so the fixture
 * resets them around each test. The drawing tests add two players with cameras on top of that
 * fixture.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Game.h"
#include "engine/core/SectorGrid.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/foundation/RomArchive.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/AINodes.h"
#include "engine/peds/Attractors.h"
#include "engine/peds/Player.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/PlayerCamManager.h"
#include "engine/world/CarGenerators.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/DynamicProp.h"
#include "engine/world/ParticleManager.h"
#include "engine/world/Pickups.h"
#include "engine/world/PropManager.h"
#include "engine/world/SharedParticleEmitters.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/core/WorldImage.h"
#include "tests/engine/foundation/RecordBytes.h"
#include "tests/engine/foundation/TestResourcePackage.h"
#include "tests/engine/peds/NodeBlockBytes.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tests/engine/renderer/StillCam.h"
#include "tests/engine/world/PropTestSupport.h"
#include "tools/sampledata/ArchiveWriter.h"
#include "tools/sampledata/CityAttractors.h"
#include "tools/sampledata/CityNodes.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/CityScene.h"
#include "tools/sampledata/CityWorld.h"
#include "tools/sampledata/PakSources.h"
#include "tools/sampledata/WorldWriter.h"

namespace {

using namespace world_image;

// A node block of two nodes linked to each other, with n ai.bin indices
// 0 to n-1 and one boundary entry.
node_block_bytes::sBlock TwoNodes(sSectorCell cell, uint16_t n) {
    node_block_bytes::sBlock block;
    // Sector numbers run along the columns first, 140 to a row: cell (10, 20) gives 10 + 140 x 20
    // = 2810. A block whose number differs from the sector it is loaded for is refused.
    block.sectorNumber = static_cast<uint16_t>(cell.column + 140 * cell.row);
    for (uint16_t i = 0; i < n; ++i) block.staticIndices.push_back(i);
    // The first value of each record is where the node's links start in the link array, followed
    // by flags, x, y, z and the lane bits. The two nodes differ in flags, x and lane bits, so a
    // mix-up of records or fields shows.
    block.nodes = {{0, 1u << 2, 100, -5, 3, 0x12}, {1, (1u << 2) | (1u << 7), 101, -5, 3, 0}};
    // Node 0 starts at link 0, which leads to node 1; node 1 starts at link 1, which leads back to
    // node 0.
    block.links = {1, 0};
    // Node 1 borders on the sector with the next number, one column on. For cell (10, 20) that is
    // 2811.
    block.boundary = {{1, static_cast<uint16_t>(block.sectorNumber + 1)}};
    return block;
}

// Gives the 400 bytes that a sector's water map must have. Wet and dry maps differ in word 37
// alone, so a sector that reports water has looked inside the map and not just at its size.
tBytes WaterMap(bool wet) {
    tBytes out;
    for (int i = 0; i < 100; ++i) Put32(out, wet && i == 37 ? 0x55565555 : 0x55555555);
    return out;
}

// A test entity in process list 11 that carries one mesh.
class cTestMeshEntity : public cTestEntity, public iCollisionMeshSource {
public:
    // Inside the initialiser, mesh names the parameter, which is moved into the member of the same
    // name.
    explicit cTestMeshEntity(tBytes mesh) : cTestEntity(21, 11), mesh(std::move(mesh)) {}
    // The span points into the entity's own vector, so what the engine writes through it can be
    // read back from mesh. Resizing the vector would leave such a span dangling.
    std::span<uint8_t> CollisionMesh() override { return mesh; }
    tBytes mesh;
};

// Walks the pickup process list through a mask with that one list's bit set. The count covers
// pickups from every sector, not from one.
int32_t CountPickups() {
    int32_t count = 0;
    cProcessListIterator pickups;
    for (cEntity* e = pickups.Begin(1u << cBasePickup::kPickupList); e != nullptr; e = pickups.Next()) ++count;
    return count;
}

// Gives each test an empty grid and a heap whose use must be back at 0 by the end. A test that
// takes heap blocks itself therefore has to free them before it returns.
class SectorGridTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        cEntityWorldTest::SetUp();
        // A failed assert here makes gtest skip the test body but still run TearDown, so the
        // resets there must work after a half-finished SetUp.
        ASSERT_TRUE(mPackage.IsOpen());
        SectorGrid().ResetSectors();
        ResetPickupManager();
        CarGenSlotTable().Clear();
        PropManager().Reset();
    }

    void TearDown() override {
        // The sectors go first, while the world data they came from is still installed. The heap
        // is measured after all resets, so bytes still in use mean that something loaded was not
        // given back.
        SectorGrid().ResetSectors();
        SectorGrid().SetWorldData(nullptr, 0);
        PropManager().Reset();
        EXPECT_EQ(Heap().UsedBytes(), 0);
        cEntityWorldTest::TearDown();
    }

    static cMemoryManager& Heap() { return ResourceManager().Heap(); }

    // The list is a ring in which the head is a link without a sector. The walk ends on coming
    // back to the head, and an empty list, whose head points at itself, gives 0.
    static int32_t CountList(const cListLink<sSector>& list) {
        int32_t count = 0;
        for (const cListLink<sSector>* at = list.mNext; at != &list; at = at->mNext) ++count;
        return count;
    }

    // The smallest contents that the tests load without complaint: a full dry water map, with the
    // other blocks left empty.
    static tBlocks PlainBlocks() {
        tBlocks blocks;
        blocks[kSectorBlockWaterMap] = WaterMap(false);
        return blocks;
    }

    cTestResourcePackage mPackage{{tBytes(16, 0)}};
};

// Follows nine sectors from queue to eviction. The reference count decides what stays: windows and
// script-held entities each add to it, while an ambient entity does not.
TEST_F(SectorGridTest, WindowStreamsAndEvictsWhatNothingHolds) {
    InstallSharedWorld(SectorData(PlainBlocks()));
    cSectorGrid& grid = SectorGrid();
    const sSectorCell centre = MakeSectorCell(70, 50);
    // A radius of 1 marks one cell each way, so 3 x 3 = 9 sectors are queued. Marking loads
    // nothing by itself; the stream step does.
    grid.MarkWindow(centre, 1);
    EXPECT_EQ(CountList(grid.LoadQueue()), 9);
    EXPECT_TRUE(grid.StreamStep(false));
    EXPECT_EQ(CountList(grid.LoadQueue()), 0);
    EXPECT_EQ(CountList(grid.LoadedList()), 9);
    for (int32_t column = 69; column <= 71; ++column) {
        for (int32_t row = 49; row <= 51; ++row) {
            const sSector* sector = grid.Sector(MakeSectorCell(column, row));
            ASSERT_NE(sector, nullptr);
            EXPECT_TRUE(sector->loaded);
            EXPECT_NE(sector->data, nullptr);
            EXPECT_EQ(sector->refCount, 1);
            EXPECT_EQ(sector->inWindow, 1);
            // A sector is 204800 wide, which is 50 units of 4096. Column 70 starts at 70 x 204800
            // - 14336000 = 0 and column 69 at -204800, so cell (70, 50) has its corner at the
            // world's origin.
            EXPECT_EQ(sector->cornerX, column * 204800 - 14336000);
            EXPECT_EQ(sector->cornerY, row * 204800 - 10240000);
        }
    }

    // A second window over the same sectors counts twice.
    grid.MarkWindow(MakeSectorCell(71, 50), 1);
    // Cell (71, 50) lies in both windows, so it is counted twice. Taking the second window away
    // again leaves the first window's count of 1 for the steps below.
    EXPECT_EQ(grid.Sector(MakeSectorCell(71, 50))->refCount, 2);
    grid.UnmarkWindow(MakeSectorCell(71, 50), 1);

    // A script-held ped keeps the column the window leaves; an ambient prop
    // goes with its sector.
    auto* ped = new cTestEntity();
    // x = -25 gives (3500 - 25) / 50 = 69.5, so column 69; y = 25 gives (2500 + 25) / 50 = 50.5,
    // so row 50. The prop at y = -25 falls in row 49.
    ped->SetPosition({Units(-25.0), Units(25.0), 0});
    ped->AddScriptRef();
    auto* prop = new cTestEntity(35, 1);
    prop->SetPosition({Units(-25.0), Units(-25.0), 0});
    // The weak reference lets the test ask whether the prop still exists after the eviction
    // without touching a freed entity.
    cWeakRef propRef;
    propRef.Assign(prop);
    ASSERT_EQ(WorldToSector(Units(-25.0), Units(25.0)), MakeSectorCell(69, 50));
    ASSERT_EQ(WorldToSector(Units(-25.0), Units(-25.0)), MakeSectorCell(69, 49));

    // Moving the window one column east gives up column 69 and adds column 72. Columns 70 and 71
    // stay loaded throughout, since dropping to a count of 0 does not evict until it is asked for.
    grid.UnmarkWindow(centre, 1);
    grid.MarkWindow(MakeSectorCell(71, 50), 1);
    EXPECT_TRUE(grid.StreamStep(false));
    // Nine sectors from the first window plus the three of column 72. Column 69 is still among
    // them, although the window has left it.
    EXPECT_EQ(CountList(grid.LoadedList()), 12);
    grid.EvictUnreferencedSectors();
    // Of column 69's three sectors, the two without a reference go: 12 - 2 = 10. The ped's script
    // hold keeps (69, 50).
    EXPECT_EQ(CountList(grid.LoadedList()), 10);
    EXPECT_TRUE(grid.IsResident(MakeSectorCell(69, 50)));
    EXPECT_FALSE(grid.IsResident(MakeSectorCell(69, 49)));
    EXPECT_FALSE(grid.IsResident(MakeSectorCell(69, 51)));
    EXPECT_EQ(propRef.Target(), nullptr);
    // The one reference left is the ped's, as no window covers this cell any more.
    EXPECT_EQ(grid.Sector(MakeSectorCell(69, 50))->refCount, 1);

    ped->ReleaseScriptRef();
    // Releasing the hold drops the count at once, but the sector stays resident until the next
    // eviction pass.
    EXPECT_EQ(grid.Sector(MakeSectorCell(69, 50))->refCount, 0);
    RunFrame();
    grid.EvictUnreferencedSectors();
    EXPECT_FALSE(grid.IsResident(MakeSectorCell(69, 50)));
    EXPECT_EQ(CountList(grid.LoadedList()), 9);
}

// With no world data installed there is no stream to read, and a sector still counts as loaded,
// with null data. Code that reads a loaded sector must therefore allow for data being null.
TEST_F(SectorGridTest, SectorWithoutStreamLoadsEmptyAndScriptedPedLoadsItsSector) {
    cSectorGrid& grid = SectorGrid();
    auto* ped = new cTestEntity();
    ped->AddScriptRef();
    // The script hold is taken before the ped is placed, so placing it is what makes and loads the
    // sector. No window is marked and no stream step runs here.
    ped->SetPosition({Units(1000.0), 0, 0});
    const sSector* sector = grid.Sector(WorldToSector(Units(1000.0), 0));
    ASSERT_NE(sector, nullptr);
    EXPECT_TRUE(sector->loaded);
    EXPECT_EQ(sector->data, nullptr);
    EXPECT_EQ(sector->refCount, 1);
    ped->SetWorldOwned(true);
    ped->ReleaseScriptRef();
    // The sector pointer can still be read at a count of 0 because no eviction runs in between.
    EXPECT_EQ(sector->refCount, 0);
}

// Loads one sector that carries a block for each owner, then a second with the same bytes outside
// every window. The first shows that each block reaches its owner; the second shows which owners
// refuse it, and why.
TEST_F(SectorGridTest, LoadHandsBlocksToTheirOwnersAndKeepsTheNodeTableAsStored) {
    const sSectorCell wet = MakeSectorCell(10, 20);
    const sSectorCell switchedOff = MakeSectorCell(11, 20);
    tBlocks blocks = PlainBlocks();
    blocks[kSectorBlockNodes] = node_block_bytes::Encode(TwoNodes(wet, 3));
    // One car generator that always queues, in the wet sector.
    tBytes generators(24, 0);
    // The count takes the first four bytes and the record starts at 4 with x and y. (-2975, -1475)
    // is the middle of cell (10, 20): (3500 - 2975) / 50 = 10.5 and (2500 - 1475) / 50 = 20.5.
    record_bytes::Put32(generators, 0, 1);
    record_bytes::Put32(generators, 4, static_cast<uint32_t>(Units(-2975)));
    record_bytes::Put32(generators, 8, static_cast<uint32_t>(Units(-1475)));
    generators[4 + 14] = 10;
    generators[4 + 16] = 25;
    blocks[kSectorBlockCarGenerators] = generators;
    // One steam vent, inside the sector.
    sFixedVector ventAt{};
    // Searches for a point inside the sector in steps of 8 units. A sector is 50 units wide, so no
    // step can jump across it. The break leaves just the inner loop; the outer condition then sees
    // the hit and ends the search.
    for (int32_t x = -4000; x <= 4000 && WorldToSector(ventAt.x, ventAt.y) != wet; x += 8) {
        for (int32_t y = -4000; y <= 4000; y += 8) {
            ventAt = {Units(x), Units(y), 0};
            if (WorldToSector(ventAt.x, ventAt.y) == wet) break;
        }
    }
    ASSERT_EQ(WorldToSector(ventAt.x, ventAt.y), wet);
    // One health pickup beside the vent.
    tBytes pickups(4 + 16, 0);
    // One record of 16 bytes after the count, with the kind at its byte 2 and the position at its
    // bytes 4 and 8. Unlike the generator record, it does not begin with x.
    record_bytes::Put32(pickups, 0, 1);
    pickups[4 + 2] = kPickupHealth;
    record_bytes::Put32(pickups, 4 + 4, static_cast<uint32_t>(ventAt.x));
    record_bytes::Put32(pickups, 4 + 8, static_cast<uint32_t>(ventAt.y));
    blocks[kSectorBlockPickups] = pickups;
    // One prop placement beside the vent.
    const proptest::sPlacement placement{0, 0, 0, 0, ventAt.x, ventAt.y, 0};
    blocks[kSectorBlockProps] = proptest::PlacementTable({&placement, 1});
    // The prop data stays in place until the end of the test, so it covers both sector loads
    // below.
    const proptest::cScopedPropData props(1);
    tBytes effects(20, 0);
    // The position is at bytes 4 and 8 of the record. Its first four bytes stay 0, and the test
    // expects a steam emitter to come of that.
    record_bytes::Put32(effects, 0, 1);
    record_bytes::Put32(effects, 8, static_cast<uint32_t>(ventAt.x));
    record_bytes::Put32(effects, 12, static_cast<uint32_t>(ventAt.y));
    blocks[kSectorBlockParticles] = effects;
    // One ring attractor (type 7) on the vent.
    tBytes attractors(4 + 16, 0);
    // Here the position opens the record, and the type stands at its byte 14.
    record_bytes::Put32(attractors, 0, 1);
    record_bytes::Put32(attractors, 4, static_cast<uint32_t>(ventAt.x));
    record_bytes::Put32(attractors, 8, static_cast<uint32_t>(ventAt.y));
    attractors[4 + 14] = 7;
    blocks[kSectorBlockAi] = attractors;
    blocks[kSectorBlockWaterMap] = WaterMap(true);
    cWorldImage world;
    world.SetSector(wet, SectorData(blocks));
    // Both sectors get the same bytes, so the second one's node block carries 2810, the number of
    // the first, where 2811 would be its own. Its positions all lie in the first sector too.
    world.SetSector(switchedOff, SectorData(blocks));
    world.Install();

    // The block's three ai.bin indices need a network of three nodes.
    std::vector<uint8_t> aiFile(16 + 30, 0);
    // The file is 46 bytes: 16 ahead of the nodes and 30 for three of them. The network must be
    // loaded before the sector is, because the node block's indices are checked against it during
    // the load.
    record_bytes::Put32(aiFile, 4, 3);
    record_bytes::Put32(aiFile, 12, 16);
    ASSERT_TRUE(StaticAINodes().LoadFromBytes(aiFile, "ai.bin"));
    cSectorGrid& grid = SectorGrid();
    // A radius of 0 marks this one sector. Being in a window matters below, since the prop manager
    // takes placements from sectors in a window.
    grid.MarkWindow(wet, 0);
    grid.StreamStep(false);
    // The network is needed while the sector loads and not after it, so it can be cleared before
    // the checks.
    StaticAINodes().Clear();
    const sSector& sector = *grid.Sector(wet);
    EXPECT_EQ(sector.hasWater, 1);
    EXPECT_EQ(CountPickups(), 1) << "the sector's pickup came with it";
    // The prop manager queued the placement of the sector in the window.
    EXPECT_EQ(PropManager().PendingCount(), 1);
    // One generator is waiting, which is the base for the check after the second load.
    EXPECT_EQ(CarGenSlotTable().PendingCount(), 1u);
    cProcessListIterator effectList;
    const cEntity* vent = effectList.Begin(1u << kParticleEmitterList);
    ASSERT_NE(vent, nullptr);
    EXPECT_EQ(vent->GetTypeId(), cParticleEmitterSteam::kTypeId);
    // Next giving null right after the first entry proves that the sector made one emitter and no
    // more.
    EXPECT_EQ(effectList.Next(), nullptr);
    cProcessListIterator attractorList;
    const auto* ring = dynamic_cast<const cAttractor*>(attractorList.Begin(1u << cAttractor::kAttractorList));
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->GetType(), 7);
    EXPECT_EQ(ring->GetPosition().x, ventAt.x);
    EXPECT_EQ(attractorList.Next(), nullptr);

    const std::span<const uint8_t> nodes = sector.Block(kSectorBlockNodes);
    EXPECT_EQ(nodes.size(), blocks[kSectorBlockNodes].size());
    // The stored bytes must come through the load unchanged. Reading the nodes into records works
    // on a copy and writes nothing back to the block.
    EXPECT_TRUE(std::equal(nodes.begin(), nodes.end(), blocks[kSectorBlockNodes].begin()));
    // In the raw header, the number of ai.bin indices stands at byte 36 and the number of nodes at
    // byte 40.
    EXPECT_EQ(record_bytes::Read16(nodes.data() + 36), 3);
    EXPECT_EQ(record_bytes::Read16(nodes.data() + 40), 2);
    // The records are read into the sector's own writable copy.
    ASSERT_EQ(sector.nodeEntryCount, 2);
    // These values were given for node 1 in TwoNodes; the lane bits are checked on node 0, as node
    // 1 has none set.
    EXPECT_EQ(sector.nodeEntries[1].firstLink, 1);
    EXPECT_EQ(sector.nodeEntries[1].flags, (1u << 2) | (1u << 7));
    EXPECT_EQ(sector.nodeEntries[1].x, 101);
    EXPECT_EQ(sector.nodeEntries[1].y, -5);
    EXPECT_EQ(sector.nodeEntries[1].z, 3);
    EXPECT_EQ(sector.nodeEntries[0].laneBits, 0x12);

    // Loaded outside every window, with car generation switched off there.
    grid.IncrementSwitch(cSectorGrid::kSwitchCarGenerators, switchedOff, switchedOff);
    grid.LoadSectorNow(11, 20);
    EXPECT_TRUE(grid.Sector(switchedOff)->loaded);
    // Still the first sector's generator: the second sector's record was not queued.
    EXPECT_EQ(CarGenSlotTable().PendingCount(), 1u);
    EXPECT_EQ(PropManager().PendingCount(), 1) << "a sector outside every window makes no props";
    // Pickups depend neither on the window nor on the car generator switch, so the second sector
    // adds its own even though both stand on the same spot.
    EXPECT_EQ(CountPickups(), 2);
    // The second sector's record names the place where the first one's
    // attractor already stands.
    int32_t standing = 0;
    for (const cEntity* entity = attractorList.Begin(1u << cAttractor::kAttractorList); entity != nullptr;
         entity = attractorList.Next()) {
        ++standing;
    }
    EXPECT_EQ(standing, 1);
}

// Loading rewrites the triangles of a sector's collision block with a centre, a radius, a normal
// and three edge normals. The same figures are expected for a mesh carried by an entity, so one
// set of numbers checks both.
TEST_F(SectorGridTest, TrianglesArePrecomputedForSectorAndDynamicMeshes) {
    // A right triangle with legs of 4 units, in world coordinates. (10, 20) lies in cell (70, 50),
    // which spans 0 to 50 both ways.
    const sVertex a{Units(10.0), Units(20.0), Units(1.0)};
    const sVertex b{a.x + Units(4.0), a.y, a.z};
    const sVertex c{a.x, a.y + Units(4.0), a.z};
    tBlocks blocks = PlainBlocks();
    // The two meshes share their vertices and differ in the order of the last two indices, which
    // turns the winding round.
    blocks[kSectorBlockCollisionMeshes] = CollisionBlock({Mesh({a, b, c}, {{0, 1, 2}}), Mesh({a, b, c}, {{0, 2, 1}})});
    const sSectorCell cell = MakeSectorCell(70, 50);
    cWorldImage world;
    world.SetSector(cell, SectorData(blocks));
    world.Install();
    auto* dynamic = new cTestMeshEntity(Mesh({a, b, c}, {{0, 1, 2}}));

    SectorGrid().LoadSectorNow(70, 50);
    const sSector& sector = *SectorGrid().Sector(cell);
    ASSERT_NE(sector.data, nullptr);

    // E1 = (4, 0, 0), E2 = (0, 4, 0): centre = A + 16384 x 1365 >> 12 = A + 5460;
    // radius = (16384 + 4096) >> 12 = 5; normal (0, 0, 1); edge normals
    // (0, -1, 0), (0.7071, 0.7071, 0) and (-1, 0, 0).
    const uint8_t* sectorTriangle = sector.blocks[kSectorBlockCollisionMeshes] + 4 + 20 + 36;
    for (const uint8_t* triangle : {sectorTriangle, static_cast<const uint8_t*>(dynamic->mesh.data()) + 20 + 36}) {
        // The factor 1365 / 4096 is a third rounded down, so the centre is at 5460 and not at the
        // 5461 that 16384 / 3 would give. Exact values are compared, so a change in rounding fails
        // here.
        EXPECT_EQ(static_cast<int32_t>(record_bytes::Read32(triangle)), a.x + 5460);
        EXPECT_EQ(static_cast<int32_t>(record_bytes::Read32(triangle + 4)), a.y + 5460);
        EXPECT_EQ(static_cast<int32_t>(record_bytes::Read32(triangle + 8)), a.z);
        EXPECT_EQ(triangle[12], 0);
        EXPECT_EQ(triangle[15], 5);
        // Four vectors of three 16-bit values, with 4096 as 1.0: the normal and then the three
        // edge normals. The slanted edge gives 0.7071 x 4096 = 2896 with the fraction dropped.
        const int16_t expected[12] = {0, 0, 4096, 0, -4096, 0, 2896, 2896, 0, -4096, 0, 0};
        for (int i = 0; i < 12; ++i) {
            EXPECT_EQ(static_cast<int16_t>(record_bytes::Read16(triangle + 16 + 2 * i)), expected[i]) << i;
        }
    }
    // The second mesh winds the other way round: its normal points down.
    const uint8_t* second = sector.blocks[kSectorBlockCollisionMeshes] + 4 + 96 + 20 + 36;
    // A mesh takes 20 header bytes, 3 x 12 for vertices and 40 for its triangle, 96 in all, which
    // is the step to the second mesh. The normal begins at byte 16 of the triangle, so its z is at
    // byte 20.
    EXPECT_EQ(static_cast<int16_t>(record_bytes::Read16(second + 20)), -4096);
    // The entity was made by this test, which ends its life here.
    delete dynamic;
}

// Breaks a good sector at one stage after another: the descriptor, the stream, the chain of blocks
// and the contents of a block. Each time the sector must end up loaded but empty, with a trace
// line and no heap bytes kept.
TEST_F(SectorGridTest, MalformedSectorsLoadEmpty) {
    const tBytes good = SectorData(PlainBlocks());
    struct sCase {
        const char* name;
        std::function<void(cWorldImage&, sSectorCell)> build;
    };
    // Wraps a change to the blocks as a build step. The map starts out wet, so a hasWater of 0
    // later shows that nothing was taken from the refused sector. The change is captured by value
    // because the inner function outlives this call.
    auto withBlocks = [](std::function<void(tBlocks&)> change) {
        return [change](cWorldImage& world, sSectorCell cell) {
            tBlocks blocks;
            blocks[kSectorBlockWaterMap] = WaterMap(true);
            change(blocks);
            world.SetSector(cell, SectorData(blocks));
        };
    };
    // One point serves for all three vertices, since the collision cases fail on counts, indices
    // or range and not on the triangle's shape.
    const sVertex v{0, 0, 0};
    const sCase cases[] = {
        {"truncated stream",
         [&](cWorldImage& world, sSectorCell cell) {
             tBytes stream = Compress(good);
             // The stream is halved before the descriptor is made, so the descriptor agrees with
             // the bytes stored and the fault comes out while inflating.
             stream.resize(stream.size() / 2);
             const uint32_t offset = world.AddStream(stream);
             world.SetDescriptor(SectorIndex(cell), Descriptor(offset, Units64(stream.size()), Units64(good.size())));
         }},
        {"not a zlib stream",
         [&](cWorldImage& world, sSectorCell cell) {
             // A zlib stream holds 8 in the low four bits of its first byte. 0x5A has 10 there, so
             // the header is refused before anything is inflated. The 128 bytes are the 2 units of
             // 64 given in the descriptor.
             const uint32_t offset = world.AddStream(tBytes(128, 0x5A));
             world.SetDescriptor(SectorIndex(cell), Descriptor(offset, 2, 10));
         }},
        {"inflated size larger than the descriptor says",
         [&](cWorldImage& world, sSectorCell cell) {
             const tBytes stream = Compress(good);
             const uint32_t offset = world.AddStream(stream);
             // The stream itself is sound here. The size of 0 in the descriptor is what does not
             // fit it.
             world.SetDescriptor(SectorIndex(cell), Descriptor(offset, Units64(stream.size()), 0));
         }},
        {"descriptor past the end of the file",
         [&](cWorldImage& world, sSectorCell cell) {
             world.SetDescriptor(SectorIndex(cell), Descriptor(0x1FFFF, 3, 1));
         }},
        {"block chain shorter than 12 blocks",
         [&](cWorldImage& world, sSectorCell cell) {
             tBytes data = good;
             // Twelve blocks need twelve lengths of 4 bytes, 48 bytes even when all are empty. 20
             // bytes cannot hold them.
             data.resize(20);
             world.SetSector(cell, data);
         }},
        {"block length past the end",
         [&](cWorldImage& world, sSectorCell cell) {
             tBytes data = good;
             // The first block's length is at byte 0. It claims far more than the data holds.
             record_bytes::Put32(data, 0, 100000);
             world.SetSector(cell, data);
         }},
        {"mesh count above the meshes there are",
         withBlocks([&](tBlocks& b) {
             b[2] = CollisionBlock({Mesh({v, v, v}, {{0, 1, 2}})});
             // The block's first word is its mesh count. It says 2 while the bytes of one mesh
             // follow.
             record_bytes::Put32(b[2], 0, 2);
         })},
        {"vertex count past the block",
         withBlocks([&](tBlocks& b) {
             b[2] = CollisionBlock({Mesh({v, v, v}, {{0, 1, 2}})});
             // The vertex count is at byte 16 of the mesh, after the block's 4-byte count. 60
             // vertices of 12 bytes would need 720 bytes, while the whole mesh has 96.
             record_bytes::Put16(b[2], 4 + 16, 60);
         })},
        {"triangle index out of range",
         withBlocks([&](tBlocks& b) { b[2] = CollisionBlock({Mesh({v, v, v}, {{0, 1, 3}})}); })},
        {"vertex far outside the world",
         withBlocks([&](tBlocks& b) {
             // At 4096 to the unit this x is about 524288 units out, while the grid ends at 3500.
             b[2] = CollisionBlock({Mesh({v, v, {0x7FFFFFFF, 0, 0}}, {{0, 1, 2}})});
         })},
        {"short water map", withBlocks([&](tBlocks& b) { b[10].resize(396); })},
    };
    int32_t column = 0;
    for (const sCase& test : cases) {
        SCOPED_TRACE(test.name);
        cWorldImage world;
        // Each case gets its own column in row 7, so no case meets a sector left by the one
        // before.
        const sSectorCell cell = MakeSectorCell(column++, 7);
        test.build(world, cell);
        world.Install();
        // Capturing starts after the world is installed, so the lines seen belong to the load.
        cTraceCapture trace;
        SectorGrid().LoadSectorNow(cell.column, cell.row);
        const sSector& sector = *SectorGrid().Sector(cell);
        EXPECT_TRUE(sector.loaded);
        EXPECT_EQ(sector.data, nullptr);
        EXPECT_EQ(sector.hasWater, 0);
        // Besides data, each block pointer must be null, since code may look at the blocks without
        // asking for data first.
        for (const uint8_t* block : sector.blocks) EXPECT_EQ(block, nullptr);
        EXPECT_TRUE(trace.Contains("world.bin: sector")) << trace.Lines();
        // Measured before the sectors are reset: the refused load itself must have returned its
        // memory.
        EXPECT_EQ(Heap().UsedBytes(), 0);
        SectorGrid().ResetSectors();
    }
}

// A bad node block costs a sector its nodes and nothing else. That is milder than the malformed
// sectors above, which lose all their data.
TEST_F(SectorGridTest, BadNodeBlockLeavesTheSectorWithoutNodes) {
    using node_block_bytes::Encode;
    struct sCase {
        const char* name;
        std::function<tBytes(sSectorCell)> build;
    };
    // Changes the block before it is encoded, for faults in the values while the layout stays
    // consistent. The block has no ai.bin indices, so these cases need no network loaded.
    auto edited = [](std::function<void(node_block_bytes::sBlock&)> edit) {
        return [edit](sSectorCell cell) {
            node_block_bytes::sBlock block = TwoNodes(cell, 0);
            edit(block);
            return Encode(block);
        };
    };
    // Overwrites 1, 2 or 4 bytes of the encoded block, for header fields that disagree with the
    // rest of it.
    auto patched = [](size_t offset, uint32_t value, int bytes) {
        return [=](sSectorCell cell) {
            tBytes out = Encode(TwoNodes(cell, 0));
            if (bytes == 1) record_bytes::Put8(out, offset, static_cast<uint8_t>(value));
            if (bytes == 2) record_bytes::Put16(out, offset, static_cast<uint16_t>(value));
            if (bytes == 4) record_bytes::Put32(out, offset, value);
            return out;
        };
    };
    // Most of the values sit just past a limit: nodes and links are numbered 0 and 1, so 2 is
    // refused, and sectors end at 140 x 100 - 1 = 13999, so 14000 is. The node position 0xFFFFFFF0
    // would wrap to 0 in 32 bits when 16 is added, so the range check must hold against overflow.
    // Index 0 is already too far when no ai.bin network is loaded.
    const sCase cases[] = {
        {"shorter than its header", [](sSectorCell) { return tBytes(43, 0); }},
        {"another sector's number", edited([](node_block_bytes::sBlock& b) { b.sectorNumber++; })},
        {"node counts disagree", patched(2, 3, 2)},
        {"ai.bin index past the last node", [](sSectorCell cell) { return Encode(TwoNodes(cell, 1)); }},
        {"ai.bin indices past the end", patched(36, 400, 2)},
        {"node records past the end", patched(32, 0xFFFFFFF0u, 4)},
        {"link array past the end", patched(4, 1000, 4)},
        {"boundary table past the end", patched(42, 200, 1)},
        {"link past the last node", edited([](node_block_bytes::sBlock& b) { b.links[1] = 2; })},
        {"node's links past the link array", edited([](node_block_bytes::sBlock& b) { b.nodes[1].firstLink = 2; })},
        {"boundary entry names no node", edited([](node_block_bytes::sBlock& b) { b.boundary[0].localNode = 2; })},
        {"neighbour off the grid", edited([](node_block_bytes::sBlock& b) { b.boundary[0].neighbourCode = 14000; })},
    };
    int32_t column = 0;
    for (const sCase& test : cases) {
        SCOPED_TRACE(test.name);
        const sSectorCell cell = MakeSectorCell(column++, 9);
        tBlocks blocks = PlainBlocks();
        blocks[kSectorBlockNodes] = test.build(cell);
        cWorldImage world;
        world.SetSector(cell, SectorData(blocks));
        world.Install();
        cTraceCapture trace;
        const sSector& sector = SectorGrid().LoadSectorNow(cell.column, cell.row);
        EXPECT_TRUE(sector.loaded);
        // The data stays, so the sector's other blocks remain usable.
        EXPECT_NE(sector.data, nullptr);
        EXPECT_EQ(sector.nodeEntryCount, 0);
        EXPECT_EQ(sector.nodeEntries, nullptr);
        EXPECT_TRUE(trace.Contains("no nodes")) << trace.Lines();
        SectorGrid().ResetSectors();
    }
    // The neighbour code's top two bits are not part of the sector number.
    const sSectorCell cell = MakeSectorCell(30, 9);
    node_block_bytes::sBlock block = TwoNodes(cell, 0);
    // 13999 fits in 14 bits, so the two top bits do not disturb it. It names the last cell, column
    // 139 and row 99, and the block is accepted with both nodes.
    block.boundary[0].neighbourCode = 0xC000 | 13999;
    tBlocks blocks = PlainBlocks();
    blocks[kSectorBlockNodes] = Encode(block);
    cWorldImage world;
    world.SetSector(cell, SectorData(blocks));
    world.Install();
    EXPECT_EQ(SectorGrid().LoadSectorNow(cell.column, cell.row).nodeEntryCount, 2);
}

// A lack of heap room is not treated like bad data: the sector stays not loaded and keeps its
// place in the queue, so a later step can try again.
TEST_F(SectorGridTest, HeapWithoutRoomLeavesTheSectorQueued) {
    InstallSharedWorld(SectorData(PlainBlocks()));
    // Everything but a sliver of the heap is taken.
    std::vector<void*> taken;
    while (void* block = Heap().Allocate(256)) taken.push_back(block);
    cTraceCapture trace;
    // LoadSectorNow hands back the sector even when it could not load it, so a caller has to look
    // at loaded. The reference stays good, and the retry below is seen through it.
    sSector& sector = SectorGrid().LoadSectorNow(5, 5);
    EXPECT_FALSE(sector.loaded);
    EXPECT_TRUE(trace.Contains("no room")) << trace.Lines();
    EXPECT_EQ(CountList(SectorGrid().LoadQueue()), 1);

    // The blocks go back before the next step, both to give the sector room and to let the heap be
    // empty at TearDown.
    for (void* block : taken) Heap().Free(block);
    EXPECT_TRUE(SectorGrid().StreamStep(false));
    EXPECT_TRUE(sector.loaded);
    EXPECT_NE(sector.data, nullptr);
}

// A sector that finds no room moves to the back of the queue, so it cannot hold up smaller sectors
// behind it.
TEST_F(SectorGridTest, ASectorWithoutHeapRoomWaitsBehindTheOthers) {
    // A large sector queued first, a small one behind it; the heap has room
    // for the small one only. The large one's bytes do not compress, so its
    // descriptor can give their size.
    tBlocks large = PlainBlocks();
    // A fixed seed gives the same bytes in every run. The top byte of each value is taken because
    // the low bits of such a generator repeat in short cycles, which would compress.
    uint32_t noise = 1;
    for (int i = 0; i < 6000; ++i) {
        noise = noise * 1664525u + 1013904223u;
        large[5].push_back(static_cast<uint8_t>(noise >> 24));
    }
    cWorldImage world;
    const sSectorCell largeCell = MakeSectorCell(10, 10);
    const sSectorCell smallCell = MakeSectorCell(20, 10);
    world.SetSector(largeCell, SectorData(large));
    world.SetSector(smallCell, SectorData(PlainBlocks()));
    world.Install();
    // This block is taken before the rest of the heap is filled and then freed, which leaves one
    // gap of 4096 bytes. The large sector's 6000 bytes of noise do not fit in it, while the small
    // sector's 400-byte map does.
    void* room = Heap().Allocate(4096);
    std::vector<void*> taken;
    while (void* block = Heap().Allocate(256)) taken.push_back(block);
    Heap().Free(room);

    cSectorGrid& grid = SectorGrid();
    // Passing false queues the sectors without loading them, and the order of these two calls is
    // the order of the queue.
    sSector& largeSector = grid.MakeResident(largeCell, false);
    sSector& smallSector = grid.MakeResident(smallCell, false);
    {
        cTraceCapture trace;
        // The step ends at the failure. It returns false without trying the small sector, although
        // there is room for it.
        EXPECT_FALSE(grid.StreamStep(false));
        EXPECT_TRUE(trace.Contains("world.bin: sector 10,10: no room")) << trace.Lines();
    }
    ASSERT_EQ(CountList(grid.LoadQueue()), 2);
    // Both sectors are still queued, but they have changed places.
    EXPECT_EQ(grid.LoadQueue().mNext->Object(), &smallSector);
    EXPECT_EQ(grid.LoadQueue().mPrevious->Object(), &largeSector);

    // The next step loads the small sector; the large one waits on.
    {
        cTraceCapture quiet;
        // The result is not checked here because the large sector fails again; what matters is
        // which of the two got loaded.
        grid.StreamStep(false);
    }
    EXPECT_TRUE(smallSector.loaded);
    EXPECT_FALSE(largeSector.loaded);
    ASSERT_EQ(CountList(grid.LoadQueue()), 1);
    EXPECT_EQ(grid.LoadQueue().mNext->Object(), &largeSector);

    for (void* block : taken) Heap().Free(block);
    EXPECT_TRUE(grid.StreamStep(false));
    EXPECT_TRUE(largeSector.loaded);
}

// Heap blocks move when the heap is compacted, and a pin keeps one sector's data where it is. The
// pins are counted, so each one needs its own unpin.
TEST_F(SectorGridTest, PinnedDataStaysInPlaceThroughCompaction) {
    tBlocks blocks = PlainBlocks();
    blocks[kSectorBlockWaterMap] = WaterMap(true);
    InstallSharedWorld(SectorData(blocks));
    // The filler takes room before the sector is loaded. Freeing it afterwards leaves a gap below
    // the data, so that compaction has somewhere to move it.
    void* filler = Heap().Allocate(4000);
    sSector& sector = SectorGrid().LoadSectorNow(3, 3);
    ASSERT_NE(sector.data, nullptr);
    Heap().Free(filler);

    const uint8_t* before = sector.data;
    // Pinning the same sector twice gives a count of 2; one unpin would not be enough to let the
    // data move.
    SectorGrid().PinSectorData(&sector);
    SectorGrid().PinSectorData(&sector);
    EXPECT_EQ(SectorGrid().PinCount(), 2);
    Heap().CompactAll();
    // Compaction moves bytes, and this call brings the sector pointers up to date afterwards. It
    // has to follow every CompactAll before sector data is read.
    FixupWorldSectorData();
    EXPECT_EQ(sector.data, before);

    SectorGrid().UnpinSectorData();
    SectorGrid().UnpinSectorData();
    SectorGrid().UnpinSectorData();  // already 0: stays 0
    EXPECT_EQ(SectorGrid().PinCount(), 0);
    EXPECT_EQ(SectorGrid().PinnedSector(), nullptr);
    Heap().CompactAll();
    FixupWorldSectorData();
    // Without a pin the data slides down into the filler's gap, so its address is lower than
    // before.
    EXPECT_LT(sector.data, before);
    // The block is read through the sector again, which shows that the block pointers moved along
    // with the data.
    const std::span<const uint8_t> water = sector.Block(kSectorBlockWaterMap);
    ASSERT_EQ(water.size(), 400u);
    EXPECT_TRUE(std::equal(water.begin(), water.end(), blocks[kSectorBlockWaterMap].begin()));

    // Destroying the pinned sector lets go of the pin.
    SectorGrid().PinSectorData({Units(-3500.0 + 175.0), Units(-2500.0 + 175.0), 0});
    EXPECT_EQ(SectorGrid().PinnedSector(), &sector);
    SectorGrid().DestroySector(MakeSectorCell(3, 3));
    EXPECT_EQ(SectorGrid().PinnedSector(), nullptr);
    EXPECT_EQ(SectorGrid().PinCount(), 0);
}

// Each sector has two counters of two bits, one for car generators and one for spawning. A sector
// is switched off for a kind while that counter is not 0.
TEST_F(SectorGridTest, SwitchCountersKeepTheirKindsApartAndCoverBothCorners) {
    cSectorGrid& grid = SectorGrid();
    const std::span<const uint8_t> table = grid.SwitchTable();
    // 140 columns x 100 rows at four bits each make 7000 bytes, 50 to a column.
    ASSERT_EQ(table.size(), 7000u);
    // Kind 1 of column 3, row 5: byte 3 x 50 + 2, shift 4; kind 0 above it.
    grid.IncrementSwitch(cSectorGrid::kSwitchCarGenerators, MakeSectorCell(3, 5), MakeSectorCell(3, 5));
    EXPECT_EQ(table[152], 0x10);
    grid.IncrementSwitch(cSectorGrid::kSwitchSpawning, MakeSectorCell(3, 5), MakeSectorCell(3, 5));
    grid.IncrementSwitch(cSectorGrid::kSwitchSpawning, MakeSectorCell(3, 5), MakeSectorCell(3, 5));
    // The spawning counter lies above the other: 2 << 6 = 0x80, together with the 0x10 already
    // there.
    EXPECT_EQ(table[152], 0x90);
    EXPECT_TRUE(grid.IsSwitchedOff(cSectorGrid::kSwitchCarGenerators, MakeSectorCell(3, 5)));
    // Taking the car generator count back to 0 leaves 0x80, so spawning stays switched off.
    grid.DecrementSwitch(cSectorGrid::kSwitchCarGenerators, MakeSectorCell(3, 5), MakeSectorCell(3, 5));
    EXPECT_FALSE(grid.IsSwitchedOff(cSectorGrid::kSwitchCarGenerators, MakeSectorCell(3, 5)));
    EXPECT_TRUE(grid.IsSwitchedOff(cSectorGrid::kSwitchSpawning, MakeSectorCell(3, 5)));
    // Row 4 sits in the low nibble of the same byte.
    grid.IncrementSwitch(cSectorGrid::kSwitchCarGenerators, MakeSectorCell(3, 4), MakeSectorCell(3, 4));
    // Row 4 adds 1 in the low nibble, and row 5's spawning count of 2 is untouched: 0x80 + 0x01.
    EXPECT_EQ(table[152], 0x81);

    // Both corners are included; four steps come back to 0.
    const sSectorCell from = MakeSectorCell(20, 30);
    const sSectorCell to = MakeSectorCell(21, 32);
    // Three is the most that two bits can hold, so these counters are full.
    for (int i = 0; i < 3; ++i) grid.IncrementSwitch(cSectorGrid::kSwitchSpawning, from, to);
    for (int32_t column = 19; column <= 22; ++column) {
        for (int32_t row = 29; row <= 33; ++row) {
            // The loops go one cell beyond the rectangle on each side. Row 33 shares its bytes
            // with row 32, so a write to the wrong nibble would show there.
            const bool inside = column >= 20 && column <= 21 && row >= 30 && row <= 32;
            EXPECT_EQ(grid.IsSwitchedOff(cSectorGrid::kSwitchSpawning, MakeSectorCell(column, row)), inside)
                << column << "," << row;
            EXPECT_FALSE(grid.IsSwitchedOff(cSectorGrid::kSwitchCarGenerators, MakeSectorCell(column, row)));
        }
    }
    // The fourth step takes the counter from 3 back to 0, which switches the rectangle on again.
    // Callers can therefore stack at most three requests on a sector.
    grid.IncrementSwitch(cSectorGrid::kSwitchSpawning, from, to);
    EXPECT_FALSE(grid.IsSwitchedOff(cSectorGrid::kSwitchSpawning, to));
    grid.ResetSectors();
    // Cell (3, 5) still had a spawning count of 2, so this shows that the reset clears the
    // switches as well.
    EXPECT_FALSE(grid.IsSwitchedOff(cSectorGrid::kSwitchSpawning, MakeSectorCell(3, 5)));
}

// Compares two ways to gather entities. The iterator returns script-held entities along with the
// rest, while the visitor leaves them out unless told otherwise.
TEST_F(SectorGridTest, EntityQueriesSelectListsOverTheCellsAroundAPoint) {
    // The fixture's sector at the origin is gone; make the four around it.
    cSectorGrid& grid = SectorGrid();
    grid.MarkWindow(MakeSectorCell(70, 50), 1);
    grid.StreamStep(false);
    auto place = [](cTestEntity* entity, double x, double y) {
        entity->SetPosition({Units(x), Units(y), 0});
        return entity;
    };
    cTestEntity* ped = place(new cTestEntity(53, 0), 5.0, 5.0);
    cTestEntity* car = place(new cTestEntity(45, 4), -10.0, 5.0);
    cTestEntity* far = place(new cTestEntity(53, 0), 70.0, 5.0);
    cTestEntity* pickup = place(new cTestEntity(80, 6), 5.0, -5.0);
    cTestEntity* held = place(new cTestEntity(53, 0), 6.0, 6.0);
    held->AddScriptRef();

    cSectorEntityIterator it;
    std::vector<cEntity*> found;
    // 0x11 asks for lists 0 and 4. The range of 20 units round (1, 1) reaches columns 69 and 70,
    // so the ped at x = 70 in column 71 is missed, and the pickup is in list 6.
    for (cEntity* e = it.Begin({Units(1.0), Units(1.0), 0}, Units(20.0), 0x11); e; e = it.Next()) found.push_back(e);
    // Both sides are sorted because the order in which cells and lists are walked is not part of
    // what is tested.
    std::sort(found.begin(), found.end());
    std::vector<cEntity*> expected = {ped, car, held};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);

    std::array<cEntity*, 8> out{};
    // 0x41 asks for lists 0 and 6, so the car in list 4 is left out. 100 units reach column 71 and
    // with it the far ped.
    it.Begin({Units(1.0), Units(1.0), 0}, Units(100.0), 0x41);
    // Collect includes the entity that Begin has already found; otherwise the count would be 3.
    ASSERT_EQ(it.Collect(out), 4);
    std::sort(out.begin(), out.begin() + 4);
    expected = {ped, far, pickup, held};
    std::sort(expected.begin(), expected.end());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out.begin()));
    it.Begin({Units(1.0), Units(1.0), 0}, Units(100.0), 0x41);
    // A span of two stops the collecting at two, although four entities match.
    EXPECT_EQ(it.Collect(std::span(out).first(2)), 2);
    EXPECT_EQ(it.Begin({Units(1.0), Units(1.0), 0}, Units(20.0), 1u << 9), nullptr);

    struct cCollector : cSectorEntityVisitor {
        bool Visit(cEntity& entity) override {
            seen.push_back(&entity);
            // Returning false ends the walk. With stopAfter at 1, the first entity gives 1 < 1,
            // which is false.
            return seen.size() < stopAfter;
        }
        std::vector<cEntity*> seen;
        size_t stopAfter = 100;
    } visitor;
    visitor.ignored = ped;
    EXPECT_TRUE(grid.VisitSectorEntities({0, 0, 0}, Units(20.0), 1u, visitor));
    EXPECT_TRUE(visitor.seen.empty());  // the ped is ignored, the held one left out
    visitor.includeScriptOwned = true;
    EXPECT_TRUE(grid.VisitSectorEntities({0, 0, 0}, Units(20.0), 1u, visitor));
    EXPECT_EQ(visitor.seen, std::vector<cEntity*>{held});
    visitor.seen.clear();
    visitor.stopAfter = 1;
    visitor.ignored = nullptr;
    // The result is false because the visitor broke off the walk; the earlier visits returned true
    // after running to their end.
    EXPECT_FALSE(grid.VisitSectorEntities({0, 0, 0}, Units(100.0), Units(10.0), 0x51, visitor));
    EXPECT_EQ(visitor.seen.size(), 1u);
    // The entity is handed to the world before the script lets go of it, as in the other tests
    // with a held entity.
    held->SetWorldOwned(true);
    held->ReleaseScriptRef();
}

// Asks whether a spot is free, and with kAllowRemovals has what stands there removed to make it
// so. Script-held entities still block, and props of the kept class neither block nor go.
TEST_F(SectorGridTest, IsPositionSafeBlocksOnHeldEntitiesAndClearsTheRest) {
    cSectorGrid& grid = SectorGrid();
    grid.MarkWindow(MakeSectorCell(70, 50), 1);
    grid.StreamStep(false);
    // The entities are placed 20 units apart with a radius of 1, so each probe meets one of them
    // at most.
    auto place = [](cEntity* entity, double x) {
        entity->SetRadius(Units(1.0));
        entity->SetPosition({Units(x), Units(10.0), 0});
        return entity;
    };
    cEntity* ped = place(new cTestEntity(53, 0), 0.0);
    cEntity* car = place(new cTestEntity(45, 4), 20.0);
    // Class 0 props are kept; class 1 ones may go.
    const proptest::cScopedPropData classes(1);
    auto* keptProp = static_cast<cDynamicProp*>(place(new cDynamicProp(-1, 0, -1, 0), 40.0));
    auto* prop = static_cast<cDynamicProp*>(place(new cDynamicProp(-1, 0, -1, 0), 60.0));
    prop->SetPropClass(1);
    // The first value holds the flags and the second a mask of process lists, here list 0 with the
    // peds. Without kAllowRemovals, an entity in the way makes the spot unsafe.
    const sSafePositionQuery peds{0, 1u};
    const sSafePositionQuery vehiclesCleared{sSafePositionQuery::kVehicles | sSafePositionQuery::kAllowRemovals, 0};
    const sSafePositionQuery props{sSafePositionQuery::kProps | sSafePositionQuery::kAllowRemovals, 0};

    // The centres are 0.5 apart and the two radii add up to 2, so the ped blocks. At x = 3.0
    // below, the distance is greater than 2 and the spot is free.
    EXPECT_FALSE(grid.IsPositionSafe({Units(0.5), Units(10.0), 0}, Units(1.0), peds, nullptr));
    // The last argument names an entity to leave out, so that one can be tested at its own
    // position.
    EXPECT_TRUE(grid.IsPositionSafe({Units(0.5), Units(10.0), 0}, Units(1.0), peds, ped));
    EXPECT_TRUE(grid.IsPositionSafe({Units(3.0), Units(10.0), 0}, Units(1.0), peds, nullptr));
    ped->AddScriptRef();
    EXPECT_FALSE(grid.IsPositionSafe({Units(0.5), Units(10.0), 0},
                                     Units(1.0), {sSafePositionQuery::kAllowRemovals, 1u}, nullptr));
    EXPECT_TRUE(grid.IsPositionSafe({Units(20.5), Units(10.0), 0}, Units(1.0), vehiclesCleared, nullptr));
    // The query has a side effect: its true result comes from marking the car as dying. Callers
    // that just want to look must leave the removal flag out.
    EXPECT_TRUE(car->IsDying());
    EXPECT_TRUE(grid.IsPositionSafe({Units(40.5), Units(10.0), 0}, Units(1.0), props, nullptr));
    EXPECT_FALSE(keptProp->IsDying());
    EXPECT_TRUE(grid.IsPositionSafe({Units(60.5), Units(10.0), 0}, Units(1.0), props, nullptr));
    EXPECT_TRUE(prop->IsDying());
    ped->SetWorldOwned(true);
    ped->ReleaseScriptRef();
}

// Unlike IsPositionSafe, this query leaves everything in place. An entity counts by its position
// alone, within the asked radius plus 1.5 units.
TEST_F(SectorGridTest, IsSpaceFreeKeepsOneAndAHalfUnitsClearAndRemovesNothing) {
    cSectorGrid& grid = SectorGrid();
    grid.MarkWindow(MakeSectorCell(70, 50), 1);
    grid.StreamStep(false);
    auto place = [](cEntity* entity, double x) {
        entity->SetRadius(Units(3.0));  // only the position counts
        entity->SetPosition({Units(x), Units(10.0), 0});
        return entity;
    };
    place(new cTestEntity(53, 0), 0.0);
    cEntity* car = place(new cTestEntity(45, 4), 20.0);
    cEntity* held = place(new cTestEntity(53, 0), 40.0);
    held->AddScriptRef();
    constexpr uint32_t kPedsAndVehicles = kPedEntityLists | kVehicleEntityLists;

    struct sCase {
        double x;
        uint32_t lists;
        bool free;
    };
    // The asked radius is 1.0, so the limit is 2.5 units: 2.4 is taken and 2.6 is free. At x = 30
    // both neighbours are 10 units away.
    const sCase cases[] = {
        {2.4, kPedsAndVehicles, false},     // radius 1.0 + 1.5 reaches the ped
        {2.6, kPedsAndVehicles, true},      // just out of reach
        {-2.4, kPedsAndVehicles, false},
        {22.4, kVehicleEntityLists, false},
        {22.4, kPedEntityLists, true},      // the car's lists are not asked
        {41.0, kPedsAndVehicles, false},    // a script's ped takes space too
        {30.0, kPedsAndVehicles, true},
    };
    for (const sCase& c : cases) {
        EXPECT_EQ(grid.IsSpaceFree({Units(c.x), Units(10.0), 0}, Units(1.0), c.lists, false), c.free)
            << c.x << " lists " << c.lists;
    }
    EXPECT_FALSE(car->IsDying());

    // Reports a hit for each sphere test and notes what it was asked. Any false result at the
    // empty spot must then come from the collision world and not from an entity.
    class cSolidWorld : public cCollisionWorld {
    public:
        bool TestSphereAgainstEntities(sCollisionQuery&, const sFixedVector&, int32_t radius, uint32_t flags,
                                       cCollisionTestPredicate*, cCollisionCallBack*) override {
            probedRadius = radius;
            probedFlags = flags;
            return true;
        }
        int32_t probedRadius = 0;
        uint32_t probedFlags = 0;
    } solid;
    SetCollisionWorld(&solid);
    // With the last argument false the collision world has no say, although it would report a hit.
    EXPECT_TRUE(grid.IsSpaceFree({Units(30.0), Units(10.0), 0}, Units(1.0), kPedsAndVehicles, false));
    EXPECT_FALSE(grid.IsSpaceFree({Units(30.0), Units(10.0), 0}, Units(1.0), kPedsAndVehicles, true));
    // The collision probe uses the asked radius as it is, without the 1.5 units added for
    // entities.
    EXPECT_EQ(solid.probedRadius, Units(1.0));
    EXPECT_EQ(solid.probedFlags, 0x80000700u);
    // The collision world is a local object, so it has to be taken out again before the test
    // returns.
    SetCollisionWorld(nullptr);
    held->SetWorldOwned(true);
    held->ReleaseScriptRef();
}

// Writes the archive twice: first without world.bin, where loading fails and the trace names the
// file, and then with it.
TEST_F(SectorGridTest, LoadWorldReadsTheArchiveAndNamesAMissingFile) {
    cTestFolders folders;
    std::string error;
    ASSERT_TRUE(WriteRomArchive(folders.Bundle(), std::vector<sArchiveFile>{{"other.bin", {1}}}, &error));
    RomArchive().InitWithoutResourceManager();
    cTraceCapture trace;
    EXPECT_FALSE(SectorGrid().LoadWorld());
    EXPECT_TRUE(trace.Contains("world.bin"));

    cWorldImage world;
    world.SetSector(MakeSectorCell(1, 2), SectorData(PlainBlocks()));
    ASSERT_TRUE(WriteRomArchive(folders.Bundle(),
                                std::vector<sArchiveFile>{{"world.bin", world.Bytes()}, {"short", tBytes(100, 0)}},
                                &error));
    // The archive is opened again because the file was written anew after the first time.
    RomArchive().InitWithoutResourceManager();
    ASSERT_TRUE(SectorGrid().LoadWorld());
    // A descriptor other than 0 shows that the table was read; the load that follows shows that
    // its stream can be found.
    EXPECT_NE(SectorGrid().Descriptor(SectorIndex(MakeSectorCell(1, 2))), 0u);
    EXPECT_NE(SectorGrid().LoadSectorNow(1, 2).data, nullptr);
}

// Builds the sample city from its sources and loads it round the start, so the city's encoders and
// the engine's loader are checked against each other.
TEST_F(SectorGridTest, SampleWorldLoadsCleanAroundTheStart) {
    std::string plan;
    std::string world;
    std::string error;
    ASSERT_TRUE(ReadTextFile(MVK_SAMPLE_PLAN, plan, &error)) << error;
    ASSERT_TRUE(ReadTextFile(MVK_SAMPLE_WORLD_SOURCE, world, &error)) << error;
    cCityPlan city;
    ASSERT_TRUE(ParseCityPlan(plan, city, &error)) << error;
    tBytes bytes;
    ASSERT_TRUE(EncodeCityWorld(city, BuildCityScene(city), world, bytes, &error)) << error;
    // SetWorldData takes over the buffer it is given, so the bytes are copied into an array of
    // their own.
    auto copy = std::make_unique<uint8_t[]>(bytes.size());
    std::memcpy(copy.get(), bytes.data(), bytes.size());
    ASSERT_TRUE(SectorGrid().SetWorldData(std::move(copy), static_cast<uint32_t>(bytes.size())));
    // The sectors' node blocks list nodes of the city's ai.bin.
    tBytes aiFile;
    ASSERT_TRUE(EncodeCityAINodes(city, aiFile, &error)) << error;
    ASSERT_TRUE(StaticAINodes().LoadFromBytes(aiFile, "ai.bin"));

    // The capture starts once the inputs are in place. An empty trace later means that none of the
    // ten sectors loaded here raised a complaint.
    cTraceCapture trace;
    // On the old town's bridge street by the river's west bank, where its
    // props, car generators, pickups and attractors stand round the bench.
    const sPlanRect& oldTown = city.Districts().front().area;
    const sFixedVector start{Units(city.WorldX(oldTown.minX + 345)), Units(city.WorldY(oldTown.minY + 375.25)), 0};
    const sSectorCell home = WorldToSector(start.x, start.y);
    SectorGrid().MarkWindow(home, 1);
    SectorGrid().StreamStep(false);
    // Out in the harbour, east of the quay.
    const sSectorCell harbour = WorldToSector(Units(city.WorldX(oldTown.minX + 660)), start.y);
    const sSector& quay = SectorGrid().LoadSectorNow(harbour.column, harbour.row);
    // The window has loaded this sector already; the call is used here to get hold of it.
    const sSector& here = SectorGrid().LoadSectorNow(home.column, home.row);
    EXPECT_EQ(trace.Lines(), "");
    EXPECT_NE(here.blocks[kSectorBlockCollisionMeshes], nullptr);
    EXPECT_EQ(here.nodeEntryCount, 5);
    EXPECT_EQ(here.hasWater, 1) << "the river's edge";
    EXPECT_EQ(quay.hasWater, 1);
    // The city's props lie in the window round the start, whose tables fit their blocks, and its two
    // car generators at the kerbs of bridge street that always queue.
    EXPECT_GT(PropManager().PendingCount(), 0);
    EXPECT_EQ(CarGenSlotTable().PendingCount(), 2u);
    // The city's pickups in the loaded sectors are placed with them, but for
    // those that wait for the story.
    int32_t placeable = 0;
    for (const sCityPickup& p : city.Pickups()) {
        // Sector gives null for a cell that was never made, so both that and loaded are checked
        // before a pickup counts as expected.
        const sSector* under = SectorGrid().Sector(WorldToSector(Units(city.WorldX(p.x)), Units(city.WorldY(p.y))));
        if (under != nullptr && under->loaded && !p.needsProgress) ++placeable;
    }
    EXPECT_GT(placeable, 0);
    EXPECT_EQ(CountPickups(), placeable);
    // So do the city's attractors in the loaded sectors.
    std::vector<int32_t> expected;
    for (const sCityAttractor& a : CityAttractors(city)) {
        const sSector* under = SectorGrid().Sector(WorldToSector(Units(city.WorldX(a.x)), Units(city.WorldY(a.y))));
        if (under != nullptr && under->loaded) expected.push_back(a.type);
    }
    std::vector<int32_t> placed;
    cProcessListIterator attractors;
    for (const cEntity* entity = attractors.Begin(1u << cAttractor::kAttractorList); entity != nullptr;
         entity = attractors.Next()) {
        placed.push_back(GetAttractorType(*entity));
    }
    // Types are compared as sorted lists, as the city's order and the process list's order need
    // not agree. Repeated types still have to match in number.
    std::ranges::sort(expected);
    std::ranges::sort(placed);
    EXPECT_FALSE(expected.empty()) << "the door by the start";
    EXPECT_EQ(placed, expected);
    // The ground's first triangle got its normal, facing up.
    const uint8_t* triangle = here.blocks[kSectorBlockCollisionMeshes] + 4 + kMeshHeaderBytes +
                              kMeshVertexBytes * record_bytes::Read16(here.blocks[kSectorBlockCollisionMeshes] + 4 +
                                                                      kMeshVertexCountOffset);
    // The offset of 4 picks z, the third 16-bit value of the normal.
    EXPECT_GT(static_cast<int16_t>(record_bytes::Read16(triangle + kMeshTriangleNormalOffset + 4)), 0);
    // The network is shared by the whole process. The bad node block test counts on finding none,
    // so it must not be left behind.
    StaticAINodes().Clear();
}

// Records the camera of every draw.
class cDrawnEntity : public cTestEntity {
public:
    using cTestEntity::cTestEntity;
    // Keeps the camera's address and draws nothing. The order of the entries is the order of the
    // draws.
    void Render(const cBaseCam& camera) override { drawnBy.push_back(&camera); }
    std::vector<const cBaseCam*> drawnBy;
};

// Two players, each with a camera at y = 0: the first at x = 0, the second
// at x = 30. The window around the origin holds the drawn entities.
class SectorDrawTest : public SectorGridTest {
protected:
    void SetUp() override {
        SectorGridTest::SetUp();
        CreateCameraPool();
        // Pause and freeze state belong to the one game object, so they are saved here and put
        // back in TearDown.
        mSavedPaused = Game().IsPaused();
        mSavedFreezeState = Game().FreezeState();
        // The nine sectors span -50 to 100 units both ways. Loading them before entities are
        // placed gives those entities a referenced sector to stand in.
        SectorGrid().MarkWindow(MakeSectorCell(70, 50), 1);
        SectorGrid().StreamStep(false);
        mCameras[0] = GiveCamera(0, {0, 0, 0});
        mCameras[1] = GiveCamera(1, {Units(30.0), 0, 0});
    }

    void TearDown() override {
        // The players go first and take their cameras with them, so the pool must be full again
        // when it is counted.
        DestroyPlayers();
        Game().SetPaused(mSavedPaused, false);
        Game().SetFreezeState(mSavedFreezeState);
        EXPECT_EQ(CameraPool().FreeCount(), kCameraPoolCount);
        SectorGridTest::TearDown();
    }

    static cStillCam* GiveCamera(int32_t player, const sFixedVector& at) {
        auto* camera = new cStillCam;
        EXPECT_NE(camera, nullptr);
        if (camera == nullptr) return nullptr;
        camera->PlaceAt(at);
        // EnsurePlayer makes the player if there is none, so this also brings back a player that a
        // test has removed. The pointer returned is for comparing; the test must not delete the
        // camera.
        EnsurePlayer(player).CamManager().SetCamera(nullptr, camera, 0, true);
        return camera;
    }

    // The draw goes by list, not by kind, so the entity answers its own
    // class's id in whichever list it stands.
    static cDrawnEntity& Place(double x, double y, uint8_t list = 0) {
        auto* entity = new cDrawnEntity(cTestEntity::kTypeId, list);
        entity->SetRadius(Units(1.0));
        entity->SetPosition({Units(x), Units(y), 0});
        return *entity;
    }

    cStillCam* mCameras[2] = {};
    bool mSavedPaused = false;
    int32_t mSavedFreezeState = cGame::kFreezeRunning;
};

// In a running world the first camera that sees an entity draws it and marks it seen, which keeps
// later cameras from drawing it. A paused or frozen world pays no heed to the mark, so each camera
// draws all it sees.
TEST_F(SectorDrawTest, RunningWorldDrawsEachSeenEntityOnceAndPausedOnePerCamera) {
    using tCameras = std::vector<const cBaseCam*>;
    // This entity is 15 units to the side of either camera and 60 ahead, so both see it. The next
    // one is 25 to the side of the first camera but 55 of the second, at 40 ahead, which puts it
    // outside the second view.
    cDrawnEntity& both = Place(15.0, 60.0);
    cDrawnEntity& firstOnly = Place(-25.0, 40.0, 4);
    cDrawnEntity& behind = Place(15.0, -20.0);
    // Row 52 lies outside the window: loaded, but nothing references it.
    const sSectorCell unheldCell = MakeSectorCell(70, 52);
    SectorGrid().MakeResident(unheldCell);
    cDrawnEntity& unheld = Place(15.0, 110.0);
    ASSERT_EQ(WorldToSector(Units(15.0), Units(110.0)), unheldCell);
    ASSERT_EQ(SectorGrid().Sector(unheldCell)->refCount, 0);
    // The entity is in the first camera's view, so if it is not drawn, the cause is its sector's
    // count of 0.
    ASSERT_TRUE(mCameras[0]->IsSphereInView(unheld.GetPosition(), unheld.GetRadius()));
    const tCameras c0 = {mCameras[0]};
    const tCameras c01 = {mCameras[0], mCameras[1]};

    struct sCase {
        const char* name;
        bool paused;
        int32_t freezeState;
        // Drawn by every camera that sees it, already marked or not.
        bool perCamera;
    };
    const sCase cases[] = {
        {"running", false, cGame::kFreezeRunning, false},
        {"frozen in place runs", false, cGame::kFreezeInPlace, false},
        {"paused", true, cGame::kFreezeRunning, true},
        {"frozen", false, cGame::kFreezeFrozen, true},
    };
    for (const sCase& test : cases) {
        SCOPED_TRACE(test.name);
        // A process step of a running world starts the frame unseen.
        Game().SetPaused(false, false);
        // Marks from the last case are cleared by a frame of a running world, so the game is set
        // running before RunFrame and gets the case's own state after it.
        Game().SetFreezeState(cGame::kFreezeRunning);
        RunFrame();
        for (cDrawnEntity* entity : {&both, &firstOnly, &behind, &unheld}) entity->drawnBy.clear();
        Game().SetPaused(test.paused, false);
        Game().SetFreezeState(test.freezeState);

        SectorGrid().DrawSectorEntities();
        EXPECT_EQ(both.drawnBy, test.perCamera ? c01 : c0);
        EXPECT_EQ(firstOnly.drawnBy, c0);
        EXPECT_TRUE(behind.drawnBy.empty());
        EXPECT_TRUE(unheld.drawnBy.empty());
        if (!test.perCamera) {
            EXPECT_NE(both.StateBits() & cEntity::kStateSeen, 0);
        }

        // A second pass in the same frame over entities marked seen.
        for (cDrawnEntity* entity : {&both, &firstOnly}) {
            // Marks the entities by hand because a paused pass may not have done so. Both kinds of
            // state then start the second pass from the same point.
            entity->MarkSeen();
            entity->drawnBy.clear();
        }
        SectorGrid().DrawSectorEntities();
        // The running world draws nothing the second time, while the paused one repeats the whole
        // pass.
        EXPECT_EQ(both.drawnBy, test.perCamera ? c01 : tCameras{});
        EXPECT_EQ(firstOnly.drawnBy, test.perCamera ? c0 : tCameras{});
    }
}

TEST_F(SectorDrawTest, OnlyPlayersThatExistAndHaveACameraDraw) {
    // While paused, the seen mark cannot hide an entity, so an empty list below can be put down to
    // the missing cameras.
    Game().SetPaused(true, false);
    cDrawnEntity& both = Place(15.0, 60.0);
    // The first player has no camera left; the second is gone, and its
    // camera with it.
    EnsurePlayer(0).CamManager().Reset();
    // An empty slot in the player table must be passed over, just like a player without a camera.
    // GetPlayerCamera answers null for it.
    PlayerTable().Put(1, nullptr);
    EXPECT_EQ(GetPlayerCamera(1), nullptr);
    SectorGrid().DrawSectorEntities();
    EXPECT_TRUE(both.drawnBy.empty());

    cStillCam* camera = GiveCamera(1, {Units(30.0), 0, 0});
    SectorGrid().DrawSectorEntities();
    // The new camera draws although the first player still has none, so one player without a
    // camera does not end the pass.
    EXPECT_EQ(both.drawnBy, std::vector<const cBaseCam*>{camera});
}

}  // namespace
