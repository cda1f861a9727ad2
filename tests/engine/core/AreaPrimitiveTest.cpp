/*
 * Checks circle, sphere, flat box and tall box areas: their geometry, the sector and node switches
 * they hold, and the clearing of entities inside them. Areas are built from world units through U
 * and owned by a tArea, so that destroying one, which must give back its switches, is part of what
 * is tested. The sector grid, AI nodes and position list are shared state, and the AreaTest
 * teardown fails a test that leaves switches or positions behind. ClearAreaTest puts named
 * entities around (25, 25), runs ClearArea over them and reads back which names are dying.
 */
#include "engine/core/AreaPrimitive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/SectorGrid.h"
#include "engine/peds/AINodes.h"
#include "tests/engine/peds/NodeBlockBytes.h"
#include "engine/peds/Ped.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/DynamicProp.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/world/PropTestSupport.h"

namespace {

// Converts world units to fixed point, where 4096 is 1.0. Rounding to the nearest step matters for
// values that have no exact form: 8.1 x 4096 = 33177.6 becomes 33178.
constexpr int32_t U(double v) { return static_cast<int32_t>(std::lround(v * 4096.0)); }

// A ped that can be created without drawing anything; its type is set at once because the ped type
// filter of ClearArea is tested against it.
class cTestPed : public cPed {
public:
    explicit cTestPed(int32_t pedType) : cPed(0, 0) { SetPedType(pedType); }
    void Render(const cBaseCam&) override {}
};

class cTestVehicle : public cVehicle {
public:
    cTestVehicle() : cVehicle(4, 0, 47) {}
    void Render(const cBaseCam&) override {}
};

using tArea = std::unique_ptr<sAreaPrimitive>;

// A circle takes no height, and its centre reports z as 0. The returned pointer owns the area, so
// reset() or the end of the scope runs its destructor and with it the release of its switches.
tArea Circle(double x, double y, double r) { return tArea(sAreaPrimitive::MakeCircle(U(x), U(y), U(r))); }
tArea Sphere(double x, double y, double z, double r) {
    return tArea(sAreaPrimitive::MakeSphere({U(x), U(y), U(z)}, U(r)));
}
tArea Box(double x, double y, double z, double hx, double hy) {
    return tArea(sAreaPrimitive::MakeBox({U(x), U(y), U(z)}, U(hx), U(hy)));
}
// Uses the constructor directly, naming the shape, where the other helpers go through a Make
// function. hx, hy and hz are half sizes, measured from the centre.
tArea BoxWithHeight(double x, double y, double z, double hx, double hy, double hz) {
    return std::make_unique<sAreaPrimitive>(sFixedVector{U(x), U(y), U(z)}, U(hx), U(hy), U(hz),
                                            sAreaPrimitive::kShapeBoxWithHeight);
}

// Sector cells: a world x or y of 0 lies on the edge between columns 69 and
// 70 and rows 49 and 50.
sSectorCell Cell(int column, int row) { return {static_cast<uint8_t>(row), static_cast<uint8_t>(column)}; }

class AreaTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        cEntityWorldTest::SetUp();
        CreatePositionPool();
        ResetPositionList();
        StaticAINodes().Clear();
    }

    // Runs after the test body, when its local areas are already destroyed, and so catches a
    // switch or a position that was not given back. The checks come before the base teardown,
    // while the world still stands.
    void TearDown() override {
        StaticAINodes().Clear();
        EXPECT_EQ(PositionList().head, nullptr);
        EXPECT_EQ(PositionPool().FreeCount(), kPositionPoolCount);
        EXPECT_EQ(SwitchedOffCells(cSectorGrid::kSwitchCarGenerators), "");
        EXPECT_EQ(SwitchedOffCells(cSectorGrid::kSwitchSpawning), "");
        cEntityWorldTest::TearDown();
    }

    // The switched-off cells of columns 67..72 and rows 47..52, as
    // "column,row" words.
    static std::string SwitchedOffCells(int32_t kind) {
        std::string out;
        for (int column = 67; column <= 72; ++column) {
            for (int row = 47; row <= 52; ++row) {
                // Columns run in the outer loop and rows in the inner one, so expected strings
                // must list cells in that order, as in "69,49 69,50 70,49 70,50". Cells beyond
                // this 6 by 6 window go unseen, which is why the test areas stay near the origin.
                if (!SectorGrid().IsSwitchedOff(kind, Cell(column, row))) continue;
                out += (out.empty() ? "" : " ") + std::to_string(column) + "," + std::to_string(row);
            }
        }
        return out;
    }
};

// --- geometry ---

TEST_F(AreaTest, EntryAndExitLeaveAGapBetweenThem) {
    auto* entity = new cTestEntity();
    struct sCase {
        const char* name;
        sAreaPrimitive* area;
        sFixedVector at;
        bool inside;
        bool outside;
    };
    tArea circle = Circle(0, 0, 10);
    tArea sphere = Sphere(0, 0, 0, 10);
    tArea box = Box(0, 0, 0, 10, 5);
    tArea tall = BoxWithHeight(0, 0, 0, 10, 5, 4);
    // The cases bracket a margin of 2.0 on each side of the boundary. With radius 10, an entity is
    // inside at 8.0, neither inside nor outside at 8.1, and outside at 12.1. The box applies it
    // per axis: a half size of 5 gives 3 and 7, the tall box's half height of 4 gives 2 and 6. The
    // diagonal point (6, -6) is 8.49 away, so a circle that tested each axis alone would wrongly
    // take it as inside.
    const sCase cases[] = {
        {"circle 8.0", circle.get(), {U(8.0), 0, 0}, true, false},
        {"circle 8.1", circle.get(), {U(8.1), 0, 0}, false, false},
        {"circle 12.1", circle.get(), {U(12.1), 0, 0}, false, true},
        {"circle diagonal", circle.get(), {U(6.0), U(-6.0), 0}, false, false},
        {"circle ignores z", circle.get(), {U(8.0), 0, U(100.0)}, true, false},
        {"sphere 8.0 up", sphere.get(), {0, 0, U(8.0)}, true, false},
        {"sphere 8.1 up", sphere.get(), {0, 0, U(8.1)}, false, false},
        {"sphere 12.1 up", sphere.get(), {0, 0, U(12.1)}, false, true},
        {"box x 8.0", box.get(), {U(8.0), U(3.0), 0}, true, false},
        {"box x 8.1", box.get(), {U(8.1), 0, 0}, false, false},
        {"box x 12.1", box.get(), {U(12.1), 0, 0}, false, true},
        {"box y 3.1", box.get(), {0, U(-3.1), 0}, false, false},
        {"box y 7.1", box.get(), {0, U(7.1), 0}, false, true},
        {"box ignores z", box.get(), {0, 0, U(-100.0)}, true, false},
        {"tall z 2.0", tall.get(), {0, 0, U(2.0)}, true, false},
        {"tall z 2.1", tall.get(), {0, 0, U(2.1)}, false, false},
        {"tall z 6.1", tall.get(), {0, 0, U(-6.1)}, false, true},
    };
    for (const sCase& c : cases) {
        entity->SetPosition(c.at);
        // Both queries are asked for each position, since one is not the negation of the other: in
        // the gap both must be false.
        EXPECT_EQ(c.area->IsEntityInside(*entity), c.inside) << c.name;
        EXPECT_EQ(c.area->IsEntityOutside(*entity), c.outside) << c.name;
    }
}

TEST_F(AreaTest, ContainmentScalesTheSquaredRadiusOfRoundAreasOnly) {
    tArea circle = Circle(3, 4, 10);
    tArea sphere = Sphere(0, 0, 0, 10);
    tArea box = Box(0, 0, 0, 10, 5);
    struct sCase {
        const char* name;
        const sAreaPrimitive* area;
        sFixedVector point;
        int32_t scale;
        bool contained;
    };
    // The boundary itself counts as contained: 13.0 is exactly 10 from the circle's centre at x 3,
    // and (6, 8) is exactly 10 from the sphere's. At half scale the limit is 10 x 5 = 50, so 7.0
    // squared, 49, passes and 7.1 squared, 50.41, does not. For the box, a scale of 0.25 does not
    // shut out x 9, nor does a scale of 4 let in y 5.01.
    const sCase cases[] = {
        {"circle edge", circle.get(), {U(13.0), U(4.0), 0}, U(1.0), true},
        {"circle beyond", circle.get(), {U(13.01), U(4.0), 0}, U(1.0), false},
        {"circle high", circle.get(), {U(3.0), U(4.0), U(500.0)}, U(1.0), true},
        // Half the scale: r x (r / 2), a radius of about 7.07.
        {"circle half 7.0", circle.get(), {U(10.0), U(4.0), 0}, U(0.5), true},
        {"circle half 7.1", circle.get(), {U(10.1), U(4.0), 0}, U(0.5), false},
        {"sphere edge", sphere.get(), {0, U(6.0), U(8.0)}, U(1.0), true},
        {"sphere beyond", sphere.get(), {0, U(6.0), U(8.1)}, U(1.0), false},
        {"box corner", box.get(), {U(-10.0), U(5.0), U(30.0)}, U(1.0), true},
        {"box ignores scale", box.get(), {U(9.0), 0, 0}, U(0.25), true},
        {"box beyond y", box.get(), {0, U(5.01), 0}, U(4.0), false},
    };
    for (const sCase& c : cases) EXPECT_EQ(c.area->ContainsPoint(c.point, c.scale), c.contained) << c.name;
}

TEST_F(AreaTest, SizesByShape) {
    struct sCase {
        const char* name;
        tArea area;
        int32_t radius;
        int32_t halfX, halfY;
        int32_t extentX, extentY, extentZ;
        uint8_t shape;
    };
    // A box reports its larger horizontal half size as radius: 7 for 3 by 7, and 10 for the tall
    // box, whose height plays no part. Round areas give their radius on every axis, even the
    // circle on z, while the flat box has a z extent of 0.
    sCase cases[] = {
        {"circle", Circle(1, 2, 10), U(10), U(10), U(10), U(10), U(10), U(10), 0},
        {"sphere", Sphere(1, 2, 3, 6), U(6), U(6), U(6), U(6), U(6), U(6), 2},
        {"box", Box(1, 2, 3, 3, 7), U(7), U(3), U(7), U(3), U(7), 0, 1},
        {"tall box", BoxWithHeight(1, 2, 3, 10, 5, 4), U(10), U(10), U(5), U(10), U(5), U(4), 3},
    };
    for (const sCase& c : cases) {
        int32_t radius = 0;
        c.area->GetRadius(radius);
        EXPECT_EQ(radius, c.radius) << c.name;
        int32_t x = 0, y = 0, z = 0;
        c.area->GetHalfSizes(x, y);
        EXPECT_EQ(x, c.halfX) << c.name;
        EXPECT_EQ(y, c.halfY) << c.name;
        c.area->GetExtents(x, y, z);
        EXPECT_EQ(x, c.extentX) << c.name;
        EXPECT_EQ(y, c.extentY) << c.name;
        EXPECT_EQ(z, c.extentZ) << c.name;
        EXPECT_EQ(c.area->Shape(), c.shape) << c.name;
        sFixedVector centre;
        c.area->GetPosition(centre);
        EXPECT_EQ(centre.x, U(1)) << c.name;
        EXPECT_EQ(centre.y, U(2)) << c.name;
        // Shape 0 is the circle, which is made without a height and so reports 0; the others keep
        // the z they were given.
        EXPECT_EQ(centre.z, c.shape == 0 ? 0 : U(3)) << c.name;
    }
}

TEST_F(AreaTest, ClampingMovesOutsidePointsOntoTheBoundary) {
    tArea sphere = Sphere(1, 1, 1, 5);
    // The offset (12, -16, 0) has length 20, so clamping to radius 5 scales it by 5 / 20 to (3,
    // -4, 0). The direction from the centre must survive, not just the distance.
    sFixedVector far = {U(1.0 + 12.0), U(1.0 - 16.0), U(1.0)};  // 20 away
    EXPECT_TRUE(sphere->ClampPoint(far));
    const double dx = (far.x - U(1.0)) / 4096.0;
    const double dy = (far.y - U(1.0)) / 4096.0;
    const double dz = (far.z - U(1.0)) / 4096.0;
    // Fixed-point roots and divisions lose a little, so the result may be off by 0.002, about 8
    // steps of 1 / 4096.
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), 5.0, 0.002);
    EXPECT_NEAR(dx, 3.0, 0.002);
    EXPECT_NEAR(dy, -4.0, 0.002);

    // The offset (1, 2, 3) is about 3.74 long and so within the radius of 5. The return value
    // tells whether the point was moved, and a point inside must come back unchanged.
    sFixedVector inside = {U(2.0), U(3.0), U(4.0)};
    EXPECT_FALSE(sphere->ClampPoint(inside));
    EXPECT_EQ(inside.x, U(2.0));
    EXPECT_EQ(inside.z, U(4.0));

    // Flat shapes clamp x and y into their box and leave z.
    tArea box = Box(0, 0, 0, 10, 5);
    // Each axis is clamped on its own: x 20 goes to 10 and y -8 to -5.
    sFixedVector outside = {U(20.0), U(-8.0), U(7.0)};
    EXPECT_TRUE(box->ClampPoint(outside));
    EXPECT_EQ(outside.x, U(10.0));
    EXPECT_EQ(outside.y, U(-5.0));
    EXPECT_EQ(outside.z, U(7.0));
    sFixedVector above = {U(3.0), U(4.0), U(100.0)};
    EXPECT_FALSE(box->ClampPoint(above));
    EXPECT_EQ(above.z, U(100.0));
}

TEST_F(AreaTest, SetBoxStandsTheBoxOnItsBasePoint) {
    tArea area = Circle(0, 0, 3);
    // The shape number shares its byte with flags in the top three bits. SetBox has to replace the
    // number and keep the flags, and Shape() has to return the number without them.
    area->shape |= 0xE0;  // the owners' bits
    // SetBox takes the middle of the base and full sizes, unlike MakeBox, which takes the centre
    // and half sizes. Here 10, 7 and 3 are stored as 5, 3.5 and 1.5, and the centre rises by half
    // the height, from 2 to 3.5.
    area->SetBox({U(4.0), U(6.0), U(2.0)}, U(10.0), U(7.0), U(3.0));
    EXPECT_EQ(area->Shape(), sAreaPrimitive::kShapeBox);
    EXPECT_EQ(area->shape & 0xE0, 0xE0);
    EXPECT_EQ(area->centre.x, U(4.0));
    EXPECT_EQ(area->centre.y, U(6.0));
    EXPECT_EQ(area->centre.z, U(3.5));
    EXPECT_EQ(area->size1, U(5.0));
    EXPECT_EQ(area->size2, U(3.5));
    EXPECT_EQ(area->size3, U(1.5));
}

// --- world switches ---

TEST_F(AreaTest, SectorSwitchesCoverExactlyTheSectorsOfTheArea) {
    // The first circle spans -10..10 and so touches the cells on both sides of both edges at 0.
    // The second spans 15..35 and stays in one cell. The third spans 47..51 in x and crosses into
    // column 71 while staying in one row.
    const struct {
        const char* name;
        double x, y, r;
        const char* cells;
    } cases[] = {
        {"across four sectors", 0, 0, 10, "69,49 69,50 70,49 70,50"},
        {"inside one sector", 25, 25, 10, "70,50"},
        {"across two columns", 49, 25, 2, "70,50 71,50"},
    };
    for (const auto& c : cases) {
        tArea area = Circle(c.x, c.y, c.r);
        EXPECT_TRUE(area->SetCarGensOff(true)) << c.name;
        // A switch reports whether it changed anything, and an area holds each kind at most once.
        // If this repeated call were counted again, the single release on deletion would leave the
        // cells off.
        EXPECT_FALSE(area->SetCarGensOff(true)) << c.name;
        EXPECT_EQ(SwitchedOffCells(cSectorGrid::kSwitchCarGenerators), c.cells) << c.name;
        // The two kinds are kept apart: car generators are off here while spawning is still on in
        // the same cells.
        EXPECT_EQ(SwitchedOffCells(cSectorGrid::kSwitchSpawning), "") << c.name;
        EXPECT_TRUE(area->SetSpawningOff(true)) << c.name;
        EXPECT_EQ(SwitchedOffCells(cSectorGrid::kSwitchSpawning), c.cells) << c.name;

        EXPECT_TRUE(area->SetSpawningOff(false)) << c.name;
        EXPECT_FALSE(area->SetSpawningOff(false)) << c.name;
        EXPECT_EQ(SwitchedOffCells(cSectorGrid::kSwitchSpawning), "") << c.name;
        // The area remembers in its shape byte which switches it holds. Giving back spawning must
        // leave the car generator flag set, since the destructor below still has to release that
        // one.
        EXPECT_EQ(area->shape & sAreaPrimitive::kCarGensOff, sAreaPrimitive::kCarGensOff) << c.name;
        // Deleting the area switches the rest back on.
        area.reset();
        EXPECT_EQ(SwitchedOffCells(cSectorGrid::kSwitchCarGenerators), "") << c.name;
    }
}

TEST_F(AreaTest, OverlappingAreasCountTheirSwitches) {
    tArea first = Circle(25, 25, 5);
    // The box spans x 28..32 and the circle 20..30, so both lie in cell 70,50, which is then
    // switched off twice. It may come back on only when the second holder goes.
    tArea second = Box(30, 25, 0, 2, 2);
    first->SetCarGensOff(true);
    second->SetCarGensOff(true);
    first.reset();
    EXPECT_EQ(SwitchedOffCells(cSectorGrid::kSwitchCarGenerators), "70,50") << "the second still holds it";
    second.reset();
    EXPECT_EQ(SwitchedOffCells(cSectorGrid::kSwitchCarGenerators), "");
}

TEST_F(AreaTest, ABoxMovedBySetBoxTakesItsSwitchesAlong) {
    tArea area = Box(25, 25, 0, 2, 2);
    area->SetCarGensOff(true);
    // The held switch has to be released for the old cell before the box changes and taken again
    // for the new one. Otherwise 70,50 would stay off, and the deletion below would release a cell
    // that was never taken.
    area->SetBox({U(75.0), U(25.0), 0}, U(4.0), U(4.0), U(2.0));
    EXPECT_EQ(SwitchedOffCells(cSectorGrid::kSwitchCarGenerators), "71,50");
    area.reset();
    EXPECT_EQ(SwitchedOffCells(cSectorGrid::kSwitchCarGenerators), "");
}

TEST_F(AreaTest, NodeSwitchCountsTheNodesInside) {
    // Against radius 10, the nodes at 0 and 9 are inside both areas and the one at 11 is in
    // neither. The last is inside the flat circle but 50 too high for the sphere, so it tells the
    // two apart.
    const sFixedVector nodes[] = {
        {0, 0, 0},
        {U(9.0), 0, 0},
        {U(11.0), 0, 0},
        {0, U(-5.0), U(50.0)},
    };
    ASSERT_TRUE(StaticAINodes().LoadFromBytes(node_block_bytes::UnlinkedAIFile(nodes), "ai.bin"));
    // Reads the switch-off count of each node in file order, so the vectors below line up with the
    // positions above.
    auto counts = [] {
        std::vector<int> out;
        for (int i = 0; i < StaticAINodes().NodeCount(); ++i) {
            out.push_back(static_cast<int>(StaticAINodes().Node(static_cast<uint32_t>(i)).SwitchOffCount()));
        }
        return out;
    };
    tArea flat = Circle(0, 0, 10);
    tArea sphere = Sphere(0, 0, 0, 10);
    EXPECT_TRUE(flat->SetNodesOff(true));
    EXPECT_FALSE(flat->SetNodesOff(true));
    EXPECT_EQ(counts(), (std::vector<int>{1, 1, 0, 1}));
    EXPECT_TRUE(sphere->SetNodesOff(true));
    // Counts add up where the areas overlap: the first two nodes are held by both, the last only
    // by the circle.
    EXPECT_EQ(counts(), (std::vector<int>{2, 2, 0, 1}));
    flat.reset();
    // Deleting the circle takes back just its own count, so the sphere still holds the first two
    // nodes.
    EXPECT_EQ(counts(), (std::vector<int>{1, 1, 0, 0}));
    EXPECT_TRUE(sphere->SetNodesOff(false));
    EXPECT_EQ(counts(), (std::vector<int>{0, 0, 0, 0}));
}

// --- clearing ---

class ClearAreaTest : public AreaTest {
protected:
    // A world around (25, 25), which lies in the resident sector; the area
    // is a circle of radius 10 there.
    void Build() {
        // Build runs once per case, so names from the last world, whose entities are gone, must be
        // dropped first.
        mNames.clear();
        // Positions are offsets from the circle's centre, so their length can be compared directly
        // with the radius of 10.
        auto at = [](double dx, double dy) { return sFixedVector{U(25.0 + dx), U(25.0 + dy), 0}; };
        Add("ped 5", new cTestPed(5), at(1, 0));
        Add("ped 7", new cTestPed(7), at(0, -9));
        Add("ped outside", new cTestPed(5), at(11, 0));
        cEntity* owned = Add("script ped", new cTestPed(7), at(-2, 0));
        // A script reference is what must keep this ped from being cleared, though it lies inside
        // and has the right type.
        owned->AddScriptRef();
        Add("player", new cTestEntity(54, 0), at(0, 2));

        auto* empty = new cTestVehicle;
        // With nobody in it, the car can match a type filter only through its default ped type,
        // here 5.
        empty->SetDefaultPeds(5, 0);
        Add("car 5", empty, at(3, 3));
        auto* driven = new cTestVehicle;
        auto* driver = new cTestPed(7);
        // Seat and ped each record the link, so both sides are set. No default type is given to
        // this car: it matches filter 7 through its driver.
        driven->Seats().Occupy(driver, 0);
        driven->Seats().SetSeated(0, true);
        driver->SetVehicle(driven, true);
        Add("car 7", driven, at(-3, 3));
        Add("driver 7", driver, at(-3, 3));
        Add("car outside", new cTestVehicle, at(0, 10.5));

        // Class 1 goes; props in the collision list, of smash kind 37 (class
        // 2) or of class 0 stay.
        std::map<int32_t, proptest::sClass> classes = proptest::DefaultClasses();
        classes[2] = proptest::sClass{.smashKind = 37};
        // The class data goes in before any prop picks its class, and TearDownWorld drops it only
        // after the process lists have been cleared.
        mProps = std::make_unique<proptest::cScopedPropData>(1, classes);
        auto prop = [](int32_t classIndex, bool listed) {
            auto* p = new cDynamicProp(-1, 0, cDynamicProp::kNoSoundKind, 0);
            p->SetPropClass(classIndex);
            if (listed) p->AddToCollisionList();
            return p;
        };
        Add("prop", prop(1, false), at(5, 0));
        Add("kept prop", prop(1, true), at(5, 1));
        Add("prop kind 37", prop(2, false), at(5, 2));
        Add("prop of class 0", prop(0, false), at(5, 3));
        Add("pickup", new cTestEntity(80, 6), at(-6, 0));
        // The offset (-6, 9) is about 10.8 long: within 10 on each axis, yet outside the circle.
        // It would be deleted if clearing used the bounding square.
        Add("pickup outside", new cTestEntity(80, 6), at(-6, 9));
        mArea = Circle(25, 25, 10);
    }

    // Remembers the entity under its name without owning it, and returns it so that the caller can
    // go on setting it up.
    cEntity* Add(const char* name, cEntity* entity, const sFixedVector& at) {
        entity->SetPosition(at);
        mNames.push_back({name, entity});
        return entity;
    }

    // Reads the entities after ClearArea has run, which works because deletion only marks them as
    // dying until the lists are processed. A set makes the order of deletion irrelevant to the
    // comparison.
    std::set<std::string> Deleted() const {
        std::set<std::string> out;
        for (const auto& [name, entity] : mNames) {
            if (entity->IsDying()) out.insert(name);
        }
        return out;
    }

    // The order matters: script references are released while the stored pointers can still be
    // used, then the lists are cleared, and the prop data goes last. After this, mNames must not
    // be read until Build clears it.
    void TearDownWorld() {
        mArea.reset();
        for (const auto& [name, entity] : mNames) entity->ReleaseScriptRef();
        ProcessLists().ClearProcessLists();
        mProps.reset();
    }

    std::unique_ptr<proptest::cScopedPropData> mProps;
    std::vector<std::pair<std::string, cEntity*>> mNames;
    tArea mArea;
};

TEST_F(ClearAreaTest, DeletesTheChosenKindsInsideThatNoScriptOwns) {
    using tSet = std::set<std::string>;
    const struct {
        const char* name;
        bool vehicles, peds, pickups, props;
        int32_t filter;
        tSet deleted;
    } cases[] = {
        {"everything", true, true, true, true, kNoPedTypeFilter,
         tSet{"ped 5", "ped 7", "player", "car 5", "car 7", "driver 7", "prop", "pickup"}},
        {"peds", false, true, false, false, kNoPedTypeFilter, tSet{"ped 5", "ped 7", "player", "driver 7"}},
        {"vehicles", true, false, false, false, kNoPedTypeFilter, tSet{"car 5", "car 7"}},
        {"pickups", false, false, true, false, kNoPedTypeFilter, tSet{"pickup"}},
        {"props", false, false, false, true, kNoPedTypeFilter, tSet{"prop"}},
        // Peds and vehicles of ped type 7 only; a player entity that is no
        // ped has no type to match.
        {"type 7", true, true, true, true, 7, tSet{"ped 7", "car 7", "driver 7", "prop", "pickup"}},
        {"type 5 vehicles", true, false, false, false, 5, tSet{"car 5"}},
        {"nothing", false, false, false, false, kNoPedTypeFilter, tSet{}},
    };
    for (const auto& c : cases) {
        // Each case needs a fresh world, as entities marked by one case would show up as deleted
        // in the next.
        Build();
        mArea->ClearArea(c.vehicles, c.peds, c.pickups, c.props, c.filter, false);
        EXPECT_EQ(Deleted(), c.deleted) << c.name;
        TearDownWorld();
    }
}

TEST_F(ClearAreaTest, EjectsOccupantsOfTheMaskedSeats) {
    auto* inside = new cTestVehicle;
    auto* outside = new cTestVehicle;
    inside->SetPosition({U(26.0), U(25.0), 0});
    // 20 away from the centre of a circle of radius 10, so its occupants must stay seated
    // throughout.
    outside->SetPosition({U(45.0), U(25.0), 0});
    std::vector<cTestPed*> riders;
    for (cTestVehicle* vehicle : {inside, outside}) {
        // Bits 0 and 2 are set, so seats 0 and 2 may be emptied and seat 1 not.
        vehicle->Seats().SetSeatMask(0b0101);
        for (int seat = 0; seat < 3; ++seat) {
            auto* ped = new cTestPed(7);
            ped->AddScriptRef();  // not cleared itself
            ped->SetPosition(vehicle->GetPosition());
            vehicle->Seats().Occupy(ped, seat);
            vehicle->Seats().SetSeated(seat, true);
            ped->SetVehicle(vehicle, true);
            // Filled vehicle by vehicle: riders 0..2 sit in the inside vehicle by seat number,
            // 3..5 in the outside one.
            riders.push_back(ped);
        }
    }
    mArea = Circle(25, 25, 10);

    // Without peds nothing is ejected; with a filter that the driver does
    // not match neither.
    mArea->ClearArea(false, false, true, false, kNoPedTypeFilter, true);
    EXPECT_TRUE(inside->Seats().IsSeatTaken(0));
    mArea->ClearArea(false, true, false, false, 5, true);
    EXPECT_TRUE(inside->Seats().IsSeatTaken(0));

    mArea->ClearArea(false, true, false, false, 7, true);
    EXPECT_FALSE(inside->Seats().IsSeatTaken(0));
    EXPECT_TRUE(inside->Seats().IsSeatTaken(1)) << "seat 1 is not in the mask";
    EXPECT_FALSE(inside->Seats().IsSeatTaken(2));
    // Ejection must clear the ped's own link as well as the seat, while the rider left in seat 1
    // keeps both.
    EXPECT_EQ(riders[0]->GetVehicle(), nullptr);
    EXPECT_EQ(riders[1]->GetVehicle(), inside);
    for (int seat = 0; seat < 3; ++seat) EXPECT_TRUE(outside->Seats().IsSeatTaken(seat)) << seat;
    EXPECT_FALSE(inside->IsDying()) << "vehicles were not asked for";

    mArea.reset();
    for (cTestPed* ped : riders) ped->ReleaseScriptRef();
}

}  // namespace
