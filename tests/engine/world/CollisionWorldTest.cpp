// The world's collision queries over a small sector of their own, written
// byte by byte from the sector block layouts: an axis-aligned and a turned
// box, a cylinder, a two-triangle ramp and a water map that is part water,
// part ground and part void. The sector under the origin (column 70, row
// 50) covers x and y from 0 to 50 units.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "engine/core/SectorGrid.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/foundation/Trace.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/SimpleMover.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/core/WorldImage.h"
#include "tests/engine/foundation/TestResourcePackage.h"

namespace {

using namespace world_image;

constexpr int32_t U(double v) { return static_cast<int32_t>(v * 4096.0); }

const sSectorCell kCell = MakeSectorCell(70, 50);

// A (10, 10): 4 x 4 x 2, flag bit 1. C (14.5, 10): its neighbour across a
// half-unit gap. B (10, 30): 6 x 2 x 2 at height 4-6, a quarter turn's half
// (45 degrees), flag bits 2 and 5.
tBytes Boxes() {
    tBytes records;
    PutBox(records, 10, 10, 1, 2, 2, 1, 0, 0x2);
    PutBox(records, 10, 30, 5, 3, 1, 1, 8192, 0x24);
    PutBox(records, 14.5, 10, 1, 2, 2, 1, 0, 0);
    return Counted(3, records);
}

// A post at (30, 10): radius 1, 4 high.
tBytes Cylinders() {
    tBytes records;
    PutCylinder(records, 30, 10, 0, 1, 4);
    return Counted(1, records);
}

// A ramp over x 20..26, y 30..34, rising from 0 to 3 along x.
tBytes Ramp() {
    return CollisionBlock({Mesh({{U(20), U(30), 0}, {U(26), U(30), U(3)}, {U(26), U(34), U(3)}, {U(20), U(34), 0}},
                                {{0, 1, 2}, {0, 2, 3}})});
}

// Water (2) from x 40 on, void (0) in the last row below x 10, ground (1)
// elsewhere.
tBytes WaterMap() {
    return WaterMapOf([](int32_t column, int32_t row) -> uint8_t {
        return column >= 32 ? 2 : (row == 39 && column < 8) ? 0 : 1;
    });
}

tBlocks Blocks() {
    tBlocks blocks;
    blocks[kSectorBlockBoxes] = Boxes();
    blocks[kSectorBlockCylinders] = Cylinders();
    blocks[kSectorBlockCollisionMeshes] = Ramp();
    blocks[kSectorBlockWaterMap] = WaterMap();
    return blocks;
}

// A mover of the given shape in list 0.
class cShapeMover : public cSimpleMover {
public:
    cShapeMover() : cSimpleMover(0, 0) {}
    void Render(const cBaseCam&) override {}
};

class cRefuseAll : public cCollisionTestPredicate {
public:
    bool Accept(cEntity&) override { return false; }
};

class cHitLog : public cCollisionCallBack {
public:
    void OnHit(cEntity& entity) override { hits.push_back(&entity); }
    std::vector<cEntity*> hits;
};

class CollisionWorldTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        cEntityWorldTest::SetUp();
        ASSERT_TRUE(mPackage.IsOpen());
        SectorGrid().ResetSectors();
        InstallSharedWorld(SectorData(Blocks()));
        ASSERT_TRUE(SectorGrid().MakeResident(kCell).loaded);
    }

    void TearDown() override {
        PropCollisionList().Clear();
        SectorGrid().ResetSectors();
        SectorGrid().SetWorldData(nullptr, 0);
        EXPECT_EQ(ResourceManager().Heap().UsedBytes(), 0);
        cEntityWorldTest::TearDown();
    }

    // A world whose sectors share the plain blocks, except the cells given.
    static void InstallWorld(const std::map<std::pair<int32_t, int32_t>, tBlocks>& cells) {
        SectorGrid().ResetSectors();
        cWorldImage world;
        tBlocks plain;
        plain[kSectorBlockWaterMap] = WaterMap();
        world.ShareSector(SectorData(plain));
        for (const auto& [cell, blocks] : cells) {
            world.SetSector(MakeSectorCell(cell.first, cell.second), SectorData(blocks));
        }
        world.Install();
    }

    static sContact Ground(double x, double y, double z, uint32_t options = 0) {
        return CollisionWorld().GetGroundAt({U(x), U(y), U(z)}, options);
    }

    cTestResourcePackage mPackage{{tBytes(16, 0)}};
};

TEST_F(CollisionWorldTest, GroundProbesByTheWaterMapMeshesAndBoxes) {
    struct sCase {
        const char* name;
        double x, y, z;
        uint32_t options;
        int32_t height;
        uint16_t surface;
        uint8_t inWater;
    };
    using namespace ground;
    const sCase cases[] = {
        {"water", 45, 10, 10, 0, U(-2.5), 2, 1},
        {"water, floor below", 45, 10, 10, kBelowWaterFloor, U(-5.5), 0, 1},
        {"ground cell", 5, 40, 5, 0, 0, 0, 0},
        {"ground cell from below -0.5", 5, 40, -1, 0, U(-7.5), 2, 0},
        {"void cell", 5, 49, 5, 0, U(-7.5), 2, 0},
        {"void cell, floor below", 5, 49, 5, kBelowWaterFloor, kVoidGroundHeight, 0, 0},
        {"box top 0.4 above the probe", 10, 10, 1.6, 0, U(2), 0, 0},
        {"box top 0.6 above the probe", 10, 10, 1.4, 0, 0, 0, 0},
        {"turned box along its length", 12, 32, 5.8, 0, U(6), 0, 0},
        {"beside the turned box", 12, 28, 5.8, 0, 0, 0, 0},
        {"turned box too high for low boxes", 12, 32, 5.8, kLowBoxesOnly, 0, 0, 0},
        {"the ramp", 24, 31, 10, 0, U(2), 0, 0},
        {"the ramp left out", 24, 31, 10, kSkipMeshes, 0, 0, 0},
        {"unloaded sector", 105, 10, 7, 0, U(7), 0, 0},
        {"unloaded sector, zero", 105, 10, 7, kZeroWhenUnloaded, 0, 0, 0},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        const sContact ground = Ground(c.x, c.y, c.z, c.options);
        EXPECT_EQ(ground.point.x, U(c.x));
        EXPECT_EQ(ground.point.y, U(c.y));
        EXPECT_NEAR(ground.point.z, c.height, 2);
        EXPECT_EQ(ground.surface, c.surface);
        EXPECT_EQ(ground.inWater, c.inWater);
        EXPECT_EQ(ground.other.Target(), nullptr);
    }
    const sContact ramp = Ground(24, 31, 10);
    EXPECT_LT(ramp.normal.x, 0);
    EXPECT_GT(ramp.normal.z, 3600);
    EXPECT_EQ(Ground(10, 10, 1.6).normal.z, 4096);
}

// A bridge's deck at 0 over x 44..48, y 20..24 of the water, and a box
// whose top lies under the water's surface beside it: standing on the deck
// is out of the water, and so is nothing else over the water.
TEST_F(CollisionWorldTest, ADeckOverTheWaterStandsOutOfIt) {
    tBlocks blocks;
    blocks[kSectorBlockWaterMap] = WaterMap();
    blocks[kSectorBlockCollisionMeshes] = CollisionBlock(
        {Mesh({{U(44), U(20), 0}, {U(48), U(20), 0}, {U(48), U(24), 0}, {U(44), U(24), 0}}, {{0, 1, 2}, {0, 2, 3}})});
    tBytes boxes;
    PutBox(boxes, 46, 30, -4, 1, 1, 1, 0, 0);  // its top at -3
    blocks[kSectorBlockBoxes] = Counted(1, boxes);
    InstallWorld({{{70, 50}, blocks}});
    ASSERT_TRUE(SectorGrid().MakeResident(kCell).loaded);
    struct sCase {
        const char* name;
        double x, y, z;
        uint32_t options;
        int32_t height;
        uint16_t surface;
        uint8_t inWater;
    };
    const sCase cases[] = {
        {"on the deck", 46, 22, 1, 0, 0, 0, 0},
        {"under the deck", 46, 22, -1, 0, U(-2.5), 2, 1},
        {"on the deck, floor below", 46, 22, 1, ground::kBelowWaterFloor, 0, 0, 0},
        {"a box under the surface", 46, 30, 1, 0, U(-2.5), 2, 1},
        {"a box under the surface, floor below", 46, 30, 1, ground::kBelowWaterFloor, U(-3), 0, 1},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        const sContact ground = Ground(c.x, c.y, c.z, c.options);
        EXPECT_NEAR(ground.point.z, c.height, 2);
        EXPECT_EQ(ground.surface, c.surface);
        EXPECT_EQ(ground.inWater, c.inWater);
    }
}

TEST_F(CollisionWorldTest, AWaterCellOfAPointOutsideTheGridIsTheMapsNearestEdge) {
    // The cells of the grid's first and last column, whose sectors the grid
    // clamps such points into: their maps are read at the edge cells.
    ASSERT_TRUE(SectorGrid().MakeResident(MakeSectorCell(0, 50)).loaded);
    ASSERT_TRUE(SectorGrid().MakeResident(MakeSectorCell(kSectorColumns - 1, 50)).loaded);
    ASSERT_TRUE(SectorGrid().MakeResident(MakeSectorCell(kSectorColumns - 1, kSectorRows - 1)).loaded);
    EXPECT_EQ(Ground(-500000, 10, 5).point.z, 0);        // west: column 0, ground
    EXPECT_EQ(Ground(500000, 10, 5).point.z, U(-2.5));   // east: column 39, water
    EXPECT_EQ(Ground(500000, 500000, 5).point.z, U(-2.5));
}

TEST_F(CollisionWorldTest, SegmentTestRecordsHitsByItsFlags) {
    sCollisionQuery query;
    cCollisionWorld& world = CollisionWorld();
    const sFixedVector above{U(24), U(31), U(10)};
    const sFixedVector below{U(24), U(31), U(-1)};
    // The ramp lies on the segment; with the pre-pass the cell's boxes,
    // none of which it meets, end the query at once.
    EXPECT_TRUE(world.TestSegmentAgainstWorld(query, above, below, 0x300));
    EXPECT_EQ(query.Count(), 1u);
    EXPECT_NEAR(query.Hit(0).point.z, U(2), 16);
    EXPECT_FALSE(world.TestSegmentAgainstWorld(query, above, below, 0x2300));
    EXPECT_EQ(query.Count(), 0u);

    // Through C, then A: every hit, the nearest alone, or the first.
    const sFixedVector east{U(20), U(10), U(1)};
    const sFixedVector west{U(0), U(10), U(1)};
    ASSERT_TRUE(world.TestSegmentAgainstWorld(query, east, west, 0x200));
    ASSERT_EQ(query.Count(), 2u);
    ASSERT_NE(query.LastBox(), nullptr);
    ASSERT_TRUE(world.TestSegmentAgainstWorld(query, east, west, 0x200 | collision::kNearestOnly));
    ASSERT_EQ(query.Count(), 1u);
    EXPECT_NEAR(query.Hit(0).point.x, U(16.5), 20);
    EXPECT_EQ(query.Hit(0).normal.x, 4096);
    EXPECT_EQ(query.Hit(0).fraction, 716);  // 3.5 of 20 units
    ASSERT_TRUE(world.TestSegmentAgainstWorld(query, east, west, 0x200 | collision::kStopAtFirst));
    EXPECT_EQ(query.Count(), 1u);
    // A's flag bit 1 keeps it out of the pre-pass: alone on the segment it
    // does not keep the query going.
    EXPECT_FALSE(world.TestSegmentAgainstWorld(query, {U(10), U(10), U(5)}, {U(10), U(10), U(-1)}, 0x2200));
    EXPECT_TRUE(world.TestSegmentAgainstWorld(query, {U(10), U(10), U(5)}, {U(10), U(10), U(-1)}, 0x200));

    // The cylinder, and the ground where the segment crosses z 0.
    ASSERT_TRUE(world.TestSegmentAgainstWorld(query, {U(25), U(10), U(2)}, {U(35), U(10), U(2)}, 0x400));
    EXPECT_NEAR(query.Hit(0).point.x, U(29), 8);
    ASSERT_TRUE(world.TestSegmentAgainstWorld(query, {U(5), U(40), U(5)}, {U(5), U(40), U(-5)}, 0x800));
    EXPECT_EQ(query.Hit(0).point.z, 0);
    EXPECT_EQ(query.Hit(0).fraction, 2048);
    ASSERT_NE(query.LastBox(), nullptr);
    EXPECT_EQ(query.LastBox()->Top(), 0);
    // Over water the ground probe is not at 0: no ground box.
    EXPECT_FALSE(world.TestSegmentAgainstWorld(query, {U(45), U(10), U(5)}, {U(45), U(10), U(-5)}, 0x800));
    EXPECT_EQ(query.LastBox(), nullptr);

    // A segment of no length meets nothing and divides by nothing.
    EXPECT_FALSE(world.TestSegmentAgainstWorld(query, east, east, 0xF00 | collision::kNearestOnly));
}

TEST_F(CollisionWorldTest, ASegmentCoversOnlyTheFirst256CellsRowByRow) {
    // From the centre of cell (10, 0) to that of (109, 99), diagonally: the
    // cell on the line and its two neighbours in each row lie within reach,
    // so the 256 collected row by row end in row 85. A box on the segment in
    // cell (20, 10) is met; one in cell (100, 90) is not.
    const auto centre = [](int32_t column, int32_t row) {
        return std::pair<double, double>{column * 50.0 - 3475, row * 50.0 - 2475};
    };
    tBlocks early, late;
    tBytes box;
    PutBox(box, centre(20, 10).first, centre(20, 10).second, 0, 1, 1, 1, 0, 0);
    early[kSectorBlockBoxes] = Counted(1, box);
    box.clear();
    PutBox(box, centre(100, 90).first, centre(100, 90).second, 0, 1, 1, 1, 0, 0);
    late[kSectorBlockBoxes] = Counted(1, box);
    InstallWorld({{{20, 10}, early}, {{100, 90}, late}});
    ASSERT_TRUE(SectorGrid().MakeResident(MakeSectorCell(20, 10)).loaded);
    ASSERT_TRUE(SectorGrid().MakeResident(MakeSectorCell(100, 90)).loaded);
    sCollisionQuery query;
    const auto [sx, sy] = centre(10, 0);
    const auto [ex, ey] = centre(109, 99);
    ASSERT_TRUE(CollisionWorld().TestSegmentAgainstWorld(query, {U(sx), U(sy), 0}, {U(ex), U(ey), 0}, 0x200));
    ASSERT_EQ(query.Count(), 1u);
    // A fraction of so long a segment is coarse: within two units.
    EXPECT_NEAR(query.Hit(0).point.x, U(centre(20, 10).first - 1), U(2));
    // The late one is met by a segment that starts in its cell.
    ASSERT_TRUE(CollisionWorld().TestSegmentAgainstWorld(query, {U(1520), U(2020), 0}, {U(ex), U(ey), 0}, 0x200));
    EXPECT_EQ(query.Count(), 1u);
}

TEST_F(CollisionWorldTest, SphereTestGivesOneStaticHitThenLooksAtEntities) {
    sCollisionQuery query;
    cCollisionWorld& world = CollisionWorld();
    // Between A and C, touching both: one hit, from the first.
    ASSERT_TRUE(world.TestSphereAgainstEntities(query, {U(12.25), U(10), U(1)}, U(0.5), 0x200));
    ASSERT_EQ(query.Count(), 1u);
    EXPECT_EQ(query.Hit(0).point.x, U(12));
    EXPECT_EQ(query.Hit(0).normal.x, 4096);
    EXPECT_EQ(query.Hit(0).depth, U(0.25));
    EXPECT_FALSE(world.TestSphereAgainstEntities(query, {U(12.25), U(10), U(1)}, U(0.2), 0x200));

    // The ground box: its top is the ground; over water the contact lies at
    // the water level and reads as water.
    ASSERT_TRUE(world.TestSphereAgainstEntities(query, {U(5), U(40), U(0.3)}, U(0.5), 0x800));
    EXPECT_EQ(query.Hit(0).surface, 0);
    ASSERT_TRUE(world.TestSphereAgainstEntities(query, {U(45), U(10), U(-2.3)}, U(0.5), 0x800));
    EXPECT_EQ(query.Hit(0).surface, 2);

    // The ramp and the post, the post also near its top.
    EXPECT_TRUE(world.TestSphereAgainstEntities(query, {U(24), U(31), U(2.3)}, U(0.5), 0x100));
    EXPECT_FALSE(world.TestSphereAgainstEntities(query, {U(24), U(31), U(3)}, U(0.5), 0x100));
    EXPECT_TRUE(world.TestSphereAgainstEntities(query, {U(31.2), U(10), U(2)}, U(0.5), 0x400));
    EXPECT_TRUE(world.TestSphereAgainstEntities(query, {U(30.5), U(10), U(3.8)}, U(0.5), 0x400));
    EXPECT_FALSE(world.TestSphereAgainstEntities(query, {U(30), U(10), U(4.3)}, U(0.5), 0x400));
    EXPECT_FALSE(world.TestSphereAgainstEntities(query, {U(31.6), U(10), U(2)}, U(0.5), 0x400));

    // Entities: spheres and boxes, through the filter, told to the observer.
    auto* ball = new cShapeMover();
    ball->SetCollisionSphere(U(1));
    ball->SetPosition({U(40), U(40), U(1)});
    auto* crate = new cShapeMover();
    crate->SetCollisionBox({U(2), U(2), U(2)});
    crate->SetPosition({U(43.2), U(40), U(1)});
    cHitLog log;
    EXPECT_TRUE(world.TestSphereAgainstEntities(query, {U(41.5), U(40), U(1)}, U(1), 0x2, nullptr, &log));
    ASSERT_EQ(log.hits.size(), 2u);
    EXPECT_EQ(query.Count(), 2u);
    EXPECT_EQ(query.Hit(0).other.Target(), nullptr);
    // The crate's corner stays out of a sphere that only its bounding
    // sphere reaches.
    log.hits.clear();
    EXPECT_FALSE(world.TestSphereAgainstEntities(query, {U(41.6), U(41.6), U(1)}, U(0.6), 0x2, nullptr, &log));
    cRefuseAll refuse;
    EXPECT_FALSE(world.TestSphereAgainstEntities(query, {U(41.5), U(40), U(1)}, U(1), 0x2, &refuse, &log));
    EXPECT_TRUE(log.hits.empty());
    // Peds are list 0; vehicles' bit finds nothing there.
    EXPECT_FALSE(world.TestSphereAgainstEntities(query, {U(41.5), U(40), U(1)}, U(1), 0x8));
    EXPECT_TRUE(world.TestSphereAgainstEntities(query, {U(41.5), U(40), U(1)}, U(1), 0x2 | collision::kStopAtFirst));
    EXPECT_EQ(query.Count(), 1u);
}

TEST_F(CollisionWorldTest, SweepFindsTheNearestStaticContactOrStopsAtABox) {
    sCollisionQuery query;
    cCollisionWorld& world = CollisionWorld();
    ASSERT_TRUE(world.SweepAgainstWorld(query, {U(2), U(10), U(1)}, {U(10), U(10), U(1)}, U(0.5), 0x200));
    ASSERT_EQ(query.Count(), 1u);
    EXPECT_EQ(query.Hit(0).point.x, U(8));
    EXPECT_EQ(query.Hit(0).normal.x, -4096);
    EXPECT_EQ(query.Hit(0).fraction, 2816);
    // With the pre-pass bit a box ends the static part with nothing.
    EXPECT_FALSE(world.SweepAgainstWorld(query, {U(2), U(10), U(1)}, {U(10), U(10), U(1)}, U(0.5), 0x2200));
    // B has flag bit 2: left out with the skip bit.
    EXPECT_TRUE(world.SweepAgainstWorld(query, {U(12), U(36), U(5)}, {U(12), U(26), U(5)}, U(0.5), 0x200));
    EXPECT_FALSE(world.SweepAgainstWorld(query, {U(12), U(36), U(5)}, {U(12), U(26), U(5)}, U(0.5), 0x1200));
    // Down onto water: the ground box (flag bit 5) at the water level.
    ASSERT_TRUE(world.SweepAgainstWorld(query, {U(45), U(10), U(2)}, {U(45), U(10), U(-5)}, U(0.5), 0x200));
    EXPECT_EQ(query.Hit(0).point.z, U(-2.5));
    EXPECT_EQ(query.Hit(0).surface, 2);
    // The ramp, nearer than the ground box below it; the post.
    ASSERT_TRUE(world.SweepAgainstWorld(query, {U(24), U(31), U(5)}, {U(24), U(31), U(-1)}, U(0.5), 0x300));
    // On the ramp's plane (z = (x - 20) / 2), uphill of the centre's path.
    EXPECT_NEAR(query.Hit(0).point.z, (query.Hit(0).point.x - U(20)) / 2, 16);
    EXPECT_GT(query.Hit(0).point.x, U(24));
    ASSERT_TRUE(world.SweepAgainstWorld(query, {U(25), U(10), U(2)}, {U(35), U(10), U(2)}, U(0.5), 0x400));
    EXPECT_NEAR(query.Hit(0).point.x, U(29), 8);

    // An entity in the way: a crate's box, reached through its own frame.
    auto* crate = new cShapeMover();
    crate->SetCollisionBox({U(2), U(2), U(2)});
    crate->SetPosition({U(40), U(40), U(1)});
    crate->SetHeading(8192);
    EXPECT_TRUE(world.SweepAgainstWorld(query, {U(36), U(40), U(1)}, {U(44), U(40), U(1)}, U(0.5), 0x2));
    EXPECT_FALSE(world.SweepAgainstWorld(query, {U(36), U(42), U(1)}, {U(44), U(42), U(1)}, U(0.5), 0x2));
}

TEST_F(CollisionWorldTest, GathersStopAtTheirRoomAndAddTheGroundBoxLast) {
    std::array<sTriangleRef, 1> one;
    EXPECT_EQ(GatherMeshTrianglesNear({U(24), U(31), U(1)}, U(1), one), 1);
    std::array<sTriangleRef, 8> room;
    EXPECT_EQ(GatherMeshTrianglesNear({U(24), U(31), U(1)}, U(1), room), 2);
    EXPECT_EQ(GatherMeshTrianglesNear({U(40), U(5), U(1)}, U(1), room), 0);

    std::array<sBoxRecord, 2> two;
    ASSERT_EQ(GatherBoxesNear({U(12.25), U(10), U(1)}, U(0.5), two, true), 2);
    EXPECT_EQ(two[0].centre.x, U(10));
    EXPECT_EQ(two[1].halfExtents.x, U(100));
    EXPECT_EQ(two[1].Top(), 0);
    EXPECT_EQ(two[1].flags, sBoxRecord::kWaterSurface);
    EXPECT_EQ(SyntheticGroundBox().centre.x, U(12.25));
    std::array<sBoxRecord, 8> boxes;
    EXPECT_EQ(GatherBoxesNear({U(12.25), U(10), U(1)}, U(0.5), boxes, false), 2);

    std::array<sCylinderRecord, 4> cylinders;
    ASSERT_EQ(GatherCylindersNear({U(32), U(10), 0}, U(1.5), cylinders), 1);
    EXPECT_EQ(cylinders[0].Top(), U(4));
    EXPECT_EQ(GatherCylindersNear({U(33), U(10), 0}, U(1.5), cylinders), 0);

    ResetCollisionState();
    EXPECT_EQ(SyntheticGroundBox().halfExtents.x, 0);
    EXPECT_EQ(VoidGroundHeight(), -44236);
}

TEST_F(CollisionWorldTest, PropsOnTheCollisionListJoinEveryBoxWalk) {
    auto* prop = new cShapeMover();
    prop->SetCollisionBox({U(2), U(4), U(2)});
    prop->SetPosition({U(40), U(20), U(0)});
    prop->SetHeading(4096);
    ASSERT_TRUE(PropCollisionList().Add(*prop));
    EXPECT_FALSE(PropCollisionList().Add(*prop));

    CBoxListIterator boxes({U(40), U(20), 0});
    std::vector<sBoxRecord> walked;
    for (const sBoxRecord* box = boxes.Next(); box != nullptr; box = boxes.Next()) walked.push_back(*box);
    ASSERT_EQ(walked.size(), 4u);
    const sBoxRecord& presented = walked[3];
    EXPECT_EQ(presented.centre.z, U(1));  // raised by its half height
    EXPECT_EQ(presented.halfExtents.y, U(2));
    EXPECT_NEAR(presented.heading, -4096, 2);
    EXPECT_EQ(presented.flags, sBoxRecord::kDynamic);
    // Standing on it.
    EXPECT_EQ(Ground(40, 20, 2.2).point.z, U(2));
    // Out of view it is presented 100 units higher.
    prop->SetCollidable(false);
    sBoxRecord hidden;
    ASSERT_TRUE(PropCollisionList().Present(0, hidden));
    EXPECT_EQ(hidden.centre.z, U(101));
    prop->Delete(true);
    EXPECT_EQ(PropCollisionList().Count(), 0);
}

TEST_F(CollisionWorldTest, MalformedBoxAndCylinderListsAreLeftOut) {
    struct sCase {
        const char* what;
        std::function<void(tBlocks&)> spoil;
    };
    const sCase cases[] = {
        // Three boxes counted, two stored; two cylinders counted, one stored.
        {"short lists",
         [](tBlocks& blocks) {
             blocks[kSectorBlockBoxes].resize(4 + 2 * 28);
             record_bytes::Put32(blocks[kSectorBlockCylinders], 0, 2);
         }},
        // A box centre and a cylinder radius far outside any world, whose
        // squared distances would not fit 64 bits.
        {"coordinates out of range",
         [](tBlocks& blocks) {
             record_bytes::Put32(blocks[kSectorBlockBoxes], 4 + 28 + 4, 0x7FFFFFFF);
             record_bytes::Put32(blocks[kSectorBlockCylinders], 4 + 12, 1 << 28);
         }},
    };
    for (const sCase& test : cases) {
        SCOPED_TRACE(test.what);
        tBlocks blocks = Blocks();
        test.spoil(blocks);
        InstallWorld({{{70, 50}, blocks}});
        cTraceCapture trace;
        const sSector& sector = SectorGrid().MakeResident(kCell);
        ASSERT_TRUE(sector.loaded);
        EXPECT_TRUE(trace.Contains("box list out of range"));
        EXPECT_TRUE(trace.Contains("cylinder list out of range"));
        EXPECT_TRUE(sector.Block(kSectorBlockBoxes).empty());
        EXPECT_TRUE(sector.Block(kSectorBlockCylinders).empty());
        // The rest of the sector stays: the ramp and the water.
        EXPECT_NEAR(Ground(24, 31, 10).point.z, U(2), 2);
        EXPECT_EQ(Ground(45, 10, 10).point.z, U(-2.5));
        EXPECT_EQ(Ground(10, 10, 1.6).point.z, 0);
        sCollisionQuery query;
        EXPECT_FALSE(
            CollisionWorld().TestSegmentAgainstWorld(query, {U(25), U(10), U(2)}, {U(35), U(10), U(2)}, 0x600));
    }
}

// Not a fixture test: the global query outlives every test.
TEST(CollisionQueryTest, TheTwentyFirstHitDoublesTheGlobalQuery) {
    sCollisionQuery& query = GlobalCollisionQuery();
    ASSERT_EQ(query.Capacity(), 20u);
    query.Clear();
    for (int32_t i = 0; i < 21; ++i) query.Append().depth = i;
    EXPECT_EQ(query.Capacity(), 40u);
    EXPECT_EQ(query.Count(), 21u);
    for (uint32_t i = 0; i < 21; ++i) EXPECT_EQ(query.Hit(i).depth, static_cast<int32_t>(i));
    query.Clear();
    EXPECT_EQ(query.Count(), 0u);
}

}  // namespace
