// The prop manager: the two resources and the walk of the definitions,
// the props made from definitions with their shapes and meshes, and the
// creation queue over the placement tables of the loaded sectors, with its
// order, its limits, the exclusion sphere and the garage doors.

#include "engine/world/PropManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <list>
#include <vector>

#include "engine/core/Garages.h"
#include "engine/core/PositionPrimitive.h"
#include "engine/foundation/FixedResourceIds.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/PopulationSpawner.h"
#include "engine/peds/QueueAttractor.h"
#include "engine/renderer/Model.h"
#include "engine/world/CollisionData.h"
#include "engine/world/DynamicCollisionMesh.h"
#include "engine/world/DynamicProp.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/foundation/TestResourcePackage.h"
#include "tests/engine/world/PropTestSupport.h"

namespace {

using namespace proptest;

// The default class rows as table bytes, for tests that vary only the definitions; LoadPropData
// takes both blocks together.
std::vector<uint8_t> Classes() { return ClassTable(DefaultClasses()); }

// An empty block is still a successful load: HasData() tells that data was loaded, not that there
// is a definition. Definition() answers an index past the count with null, so index 0 is already
// out of range here.
TEST(PropDefinitionsTest, AnEmptyBlockGivesNoDefinitions) {
    cPropManager manager;
    ASSERT_TRUE(manager.LoadPropData(DefinitionBlock({}), Classes()));
    EXPECT_TRUE(manager.HasData());
    EXPECT_EQ(manager.DefinitionCount(), 0);
    EXPECT_EQ(manager.Definition(0), nullptr);
}

// A damaged block does not fail the load. LoadPropData returns true in each case, and the damage
// shows only in how many definitions are kept and in the logged line.
TEST(PropDefinitionsTest, TheWalkStaysInsideTheBlockAndEndsWhereItCannotGoOn) {
    const sDefinition box{10, 0, 1, {Box(0, 0, 0, 1, 2, 3)}};
    const sDefinition cylinder{11, 12, 2, {Cylinder(0, 0, 0, 1, 2), MeshOrigin(0, 0, 0)}};
    const sDefinition unknownFirst{13, 0, 1, {{9, {1, 2, 3}}, Box(0, 0, 0, 1, 1, 1)}};
    const sDefinition unknownLater{14, 0, 1, {Box(0, 0, 0, 1, 1, 1), {0, {}}}};
    // The second argument leaves out the end word, so that the bytes cut off next come from the
    // last primitive and not from the end word.
    std::vector<uint8_t> cutPrimitive = DefinitionBlock({box, box}, false);
    // Six bytes less leave the second box's primitive incomplete. The walk then drops that
    // definition whole and keeps the first, a count of 1.
    cutPrimitive.resize(cutPrimitive.size() - 6);
    std::vector<uint8_t> cutHead = DefinitionBlock({box}, false);
    // Five stray bytes after a whole definition are too few for the head of another one.
    cutHead.insert(cutHead.end(), {1, 2, 3, 4, 5});
    const struct {
        const char* name;
        std::vector<uint8_t> block;
        // A definition with an unknown primitive still counts, but the walk ends there, since the
        // length of that primitive is unknown. So box, unknownFirst, box gives 2: the third is not
        // reached.
        int32_t count;
        // A part of the log line expected; null where the test makes no check of the log.
        const char* logged;
    } cases[] = {
        {"ended", DefinitionBlock({box, cylinder}), 2, nullptr},
        {"no end word", DefinitionBlock({box, cylinder}, false), 2, "no end word"},
        {"a head cut off", cutHead, 1, "cut off"},
        {"a primitive cut off", cutPrimitive, 1, "cut off"},
        {"an unknown first primitive", DefinitionBlock({box, unknownFirst, box}), 2, "other than 1 to 6"},
        {"an unknown later primitive", DefinitionBlock({box, unknownLater, box}), 2, "other than 1 to 6"},
        {"nothing at all", {}, 0, "no end word"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cPropManager manager;
        // Made inside the loop and before the load, so that a line logged for one case cannot
        // satisfy the next.
        const cTraceCapture trace;
        ASSERT_TRUE(manager.LoadPropData(c.block, Classes()));
        EXPECT_EQ(manager.DefinitionCount(), c.count);
        if (c.logged != nullptr) {
            EXPECT_TRUE(trace.Contains(c.logged)) << trace.Lines();
        }
    }

    // The fields of a definition, read back from one whose values differ from each other: model
    // 11, broken model 12, class 2, and a primitive count that takes in the mesh origin after the
    // cylinder.
    cPropManager manager;
    ASSERT_TRUE(manager.LoadPropData(DefinitionBlock({cylinder, unknownFirst}), Classes()));
    const sPropDefinition& first = *manager.Definition(0);
    EXPECT_EQ(first.model, 11);
    EXPECT_EQ(first.brokenModel, 12);
    EXPECT_EQ(first.classIndex, 2);
    EXPECT_EQ(first.primitiveCount, 2);
    EXPECT_FALSE(first.defaultShape);
    // With an unknown type as its first primitive nothing of the shape could be read, so the count
    // is 0 and the default shape is asked for, although a box follows.
    EXPECT_TRUE(manager.Definition(1)->defaultShape);
    EXPECT_EQ(manager.Definition(1)->primitiveCount, 0);
    // A second load replaces the first: index 0 is now unknownLater, whose box was read before the
    // walk met the unknown type.
    ASSERT_TRUE(manager.LoadPropData(DefinitionBlock({unknownLater}), Classes()));
    EXPECT_EQ(manager.Definition(0)->primitiveCount, 1) << "the box before it still counts";
    EXPECT_FALSE(manager.Definition(0)->defaultShape);
}

// The table must hold its 64 rows. With 63 the load fails as a whole and leaves the manager
// without data, even though the definition block is sound.
TEST(PropDefinitionsTest, AClassTableShorterThanItsSixtyFourRowsIsRefused) {
    cPropManager manager;
    const cTraceCapture trace;
    EXPECT_FALSE(manager.LoadPropData(DefinitionBlock({}), ClassTable(DefaultClasses(), 63)));
    EXPECT_FALSE(manager.HasData());
    EXPECT_TRUE(trace.Contains("Prop class table")) << trace.Lines();
    // A refused load does not spoil the manager: the same object takes a full table afterwards.
    EXPECT_TRUE(manager.LoadPropData(DefinitionBlock({}), ClassTable(DefaultClasses(), 64)));
}

// The row is put at 63, the last of the table, so that a wrong row length or start would read
// other bytes.
TEST(PropDefinitionsTest, TheClassRowsAreReadByTheirLayout) {
    sClass row;
    row.material = 3;
    row.smashKind = 38;
    row.health = 77;
    row.collisions = 0;
    row.weapons = 1;
    row.flammable = 1;
    row.launch = 1;
    row.noRotation = 1;
    // The same value as kImmovableMass, which the check below compares with. Being negative, it
    // also shows that the mass is read as a signed number.
    row.mass = -4096;
    row.smashSpeed = 300;
    row.looseSpeed = -1;
    cPropManager manager;
    ASSERT_TRUE(manager.LoadPropData(DefinitionBlock({}), ClassTable({{63, row}})));
    const sPropClass& c = manager.PropClass(63);
    EXPECT_EQ(c.material, 3);
    EXPECT_EQ(c.smashKind, 38);
    EXPECT_EQ(c.health, 77);
    EXPECT_EQ(c.collisionDamage, 0);
    EXPECT_EQ(c.weaponDamage, 1);
    EXPECT_EQ(c.flammable, 1);
    EXPECT_EQ(c.launchesVehicle, 1);
    EXPECT_EQ(c.noRotation, 1);
    EXPECT_EQ(c.mass, kImmovableMass);
    EXPECT_EQ(c.smashSpeed, 300);
    EXPECT_EQ(c.knockLooseSpeed, -1);
    // PropClass() returns a reference, so an index outside 0 to 63 cannot be answered with null;
    // callers get a row of zeros and need no check of their own.
    EXPECT_EQ(manager.PropClass(64).health, 0) << "outside the table: a zero row";
    EXPECT_EQ(manager.PropClass(-1).health, 0);
}

// A package whose resource 1 holds the definitions and 2 the class table,
// named by the fixed-id table as the test says.
class PropStartUpTest : public cEntityWorldTest {
protected:
    // The manager and the fixed-id table are shared by the whole program, so both are put back
    // before the base fixture ends, or the next test would start with this one's definitions and
    // ids.
    void TearDown() override {
        PropManager().Reset();
        ClearFixedResourceIds();
        cEntityWorldTest::TearDown();
    }
};

TEST_F(PropStartUpTest, StartUpNamesAMissingResourceAndLoadsBothOtherwise) {
    const sDefinition definition{0xFFFF, 0, 1, {Box(0, 0, 0, 1, 1, 1)}};
    // The first resource is only filler, which puts the definitions at index 1 and the class table
    // at index 2. Index 0 serves in the cases below as the id that names nothing.
    cTestResourcePackage package({std::vector<uint8_t>(56, 0), DefinitionBlock({definition, definition}), Classes()});
    ASSERT_TRUE(package.IsOpen());
    const struct {
        const char* name;
        uint16_t definitions;
        uint16_t classes;
        // What InitPropManager() returns: the name of the resource it could not get, or an empty
        // text when both were loaded.
        std::string_view missing;
    } cases[] = {
        {"no definitions", 0, 2, "the prop definitions of game.pak"},
        {"definitions past the package", 9, 2, "the prop definitions of game.pak"},
        {"no class table", 1, 0, "the prop class table of game.pak"},
        {"both", 1, 2, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both ids are set anew for each case, as the table keeps what the case before it wrote.
        // Id 9 lies past the three resources of the package.
        SetFixedResourceId(kFixedIdPropDefinitions, c.definitions);
        SetFixedResourceId(kFixedIdPropClasses, c.classes);
        const cTraceCapture trace;
        EXPECT_EQ(InitPropManager(), c.missing);
        EXPECT_EQ(PropManager().HasData(), c.missing.empty());
        // With the class table missing the count is 0 too, although the definitions could be
        // found: the two are loaded together or not at all.
        EXPECT_EQ(PropManager().DefinitionCount(), c.missing.empty() ? 2 : 0);
        // Every start begins from what a new game has.
        EXPECT_TRUE(PropManager().IsFullPlacement());
        EXPECT_EQ(PropManager().ExclusionRadius(), 0);
    }
}

// Most tests here take one path: Load() fills the manager, SectorWith() puts a placement table
// into a sector of the window, RebuildPropQueue() queues what qualifies and UpdatePropManager()
// makes the props. Props() and Created() then show the result. The manager, the sector grid and
// the entity lists are global, so SetUp and TearDown reset them around each test.
class PropManagerTest : public cEntityWorldTest {
protected:
    // The definition whose props get an attendant and a queue attractor when they stand outside
    // the exclusion sphere.
    static constexpr int32_t kStandDefinition = 28;

    void SetUp() override {
        cEntityWorldTest::SetUp();
        // The garages' areas, and the models the meshes ask for.
        CreateModelPool();
        CreatePositionPool();
        ResetPositionList();
        PropManager().Reset();
        PropCollisionList().Clear();
        ResetPropSlots();
    }

    void TearDown() override {
        // The entities go first, while the manager's data and the pools they came from still
        // exist.
        ProcessLists().ClearProcessLists();
        PropCollisionList().Clear();
        // Takes back the window marks that SectorWith() set. A test that unmarks a cell or resets
        // the grid by itself also empties mWindows, so that no mark is taken back twice.
        for (const sSectorCell cell : mWindows) SectorGrid().UnmarkWindow(cell, 0);
        PropManager().Reset();
        FreeGarages();
        cEntityWorldTest::TearDown();
    }

    static bool Load(std::span<const sDefinition> definitions, const std::map<int32_t, sClass>& classes = DefaultClasses()) {
        return PropManager().LoadPropData(DefinitionBlock(definitions), ClassTable(classes));
    }

    // Definitions 0 .. count - 1: model-less unit boxes of class 1.
    static bool LoadBoxes(int32_t count) {
        return Load(cScopedPropData::Boxes(count));
    }

    // A loaded sector in the player's window whose placement block holds
    // bytes (kept by the test).
    sSector& SectorWith(sSectorCell cell, std::vector<uint8_t> bytes, bool inWindow = true) {
        sSector& sector = SectorGrid().MakeResident(cell);
        mBlocks.push_back(std::move(bytes));
        // The sector gets a bare pointer into the test's own bytes. The manager writes its created
        // marks there, which is what lets Created() read them back.
        sector.blocks[kSectorBlockProps] = mBlocks.back().data();
        sector.blockLengths[kSectorBlockProps] = static_cast<uint32_t>(mBlocks.back().size());
        if (inWindow) {
            SectorGrid().MarkWindow(cell, 0);
            mWindows.push_back(cell);
        }
        return sector;
    }
    // Puts the table into the sector that holds the world origin, where the player of MakePlayer()
    // stands too.
    sSector& SectorWith(std::span<const sPlacement> placements) {
        return SectorWith(WorldToSector(0, 0), PlacementTable(placements));
    }

    // Fields not given are 0, so the placement starts as not yet created and with heading 0. The
    // coordinates are in whole units and are turned to fixed point here.
    static sPlacement At(uint16_t definition, uint16_t kind, double x, double y) {
        return {definition, kind, 0, 0, Units(x), Units(y), 0};
    }

    static std::vector<cDynamicProp*> Props() {
        std::vector<cDynamicProp*> props;
        cProcessListIterator walk;
        for (cEntity* entity = walk.Begin(1u << cDynamicProp::kPropList); entity != nullptr; entity = walk.Next()) {
            // A prop marked as dying can still be in the list until it is really deleted, so it is
            // left out. The order of the result is the list's and need not be the order of
            // creation.
            if (auto* prop = dynamic_cast<cDynamicProp*>(entity); prop != nullptr && !prop->IsDying()) {
                props.push_back(prop);
            }
        }
        return props;
    }

    // Reads the created mark out of the raw table: a four-byte count, then records of 20 bytes
    // with the mark as a little-endian 16-bit word at offset 6. For number 1 the record starts at
    // byte 24 and the mark is in bytes 30 and 31. The number is not checked against the count.
    static uint16_t Created(const sSector& sector, uint32_t number) {
        const uint8_t* record = sector.blocks[kSectorBlockProps] + 4 + 20 * number;
        return static_cast<uint16_t>(record[6] | record[7] << 8);
    }

    // Player 0 at the origin; its screen shows unless covered.
    cPlayer* MakePlayer(bool covered) {
        cPlayer* player = CreatePlayer(0);
        player->SetPosition({0, 0, 0});
        // The fade level decides how the queue is worked off: behind a fully covered screen one
        // update makes every queued prop.
        player->ScreenFade(0).SetLevel(covered ? cScreenFade::kFullLevel : 0);
        return player;
    }

    // A list and not a vector, because its elements stay where they are when another is added, and
    // sectors hold pointers into them.
    std::list<std::vector<uint8_t>> mBlocks;
    std::vector<sSectorCell> mWindows;
};

// Whatever the primitive, the body collides as a box. A box of 2, 3, 4 has half extents 1, 1.5, 2,
// and its centre is raised by half its height: 0.25 + 2 = 2.25. A cylinder is raised likewise. A
// sphere of 0.75 gets half extents of 0.375 and keeps its centre height as given.
TEST_F(PropManagerTest, EachPrimitiveGivesTheBodyItsShape) {
    const sDefinition definitions[] = {
        {0xFFFF, 0, 1, {Box(0.5, -0.5, 0.25, 2, 3, 4)}},
        {0xFFFF, 0, 1, {Cylinder(0, 0, 0, 0.5, 2)}},
        {0xFFFF, 0, 1, {Sphere(0, 0, 1, 0.75)}},
        {0xFFFF, 0, 1, {MeshOrigin(0, 0, 0), MeshVertex(1, 0, 0)}},
        // An unknown type: where the next definition starts is unknown, so
        // it comes last.
        {0xFFFF, 0, 1, {{7, {}}}},
    };
    ASSERT_TRUE(Load(definitions));
    const struct {
        const char* name;
        sFixedVector half;
        sFixedVector centre;
        int32_t mass;
    } cases[] = {
        {"box", {Units(1), Units(1.5), Units(2)}, {Units(0.5), Units(-0.5), Units(2.25)}, Units(2)},
        {"cylinder", {Units(0.5), Units(0.5), Units(1)}, {0, 0, Units(1)}, Units(2)},
        {"sphere", {Units(0.375), Units(0.375), Units(0.375)}, {0, 0, Units(1)}, Units(2)},
        {"unknown type", {Units(0.5), Units(0.5), Units(4)}, {0, 0, Units(4)}, 819200},
    };
    for (int32_t i = 0; i < 4; ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        // The fourth case is definition 4, since definition 3 is the mesh one, which is checked
        // after the loop.
        const int32_t definition = i == 3 ? 4 : i;
        cDynamicProp* prop = CreatePropByDefinition(definition, 1);
        ASSERT_NE(prop, nullptr);
        EXPECT_EQ(prop->GetPlayerIndex(), 1);
        EXPECT_EQ(prop->GetPropClass(), 1);
        EXPECT_EQ(prop->GetHealth(), 20);
        // The prop carries its definition's index as its pending light.
        EXPECT_EQ(prop->GetPendingLight(), definition);
        EXPECT_EQ(prop->GetDefinitionIndex(), definition);
        EXPECT_EQ(prop->CollisionShape(), cSimpleMover::kShapeBox);
        EXPECT_EQ(prop->GetHalfExtents().x, c.half.x);
        EXPECT_EQ(prop->GetHalfExtents().y, c.half.y);
        EXPECT_EQ(prop->GetHalfExtents().z, c.half.z);
        EXPECT_EQ(prop->GetLocalCentreOfMass().z, c.centre.z);
        EXPECT_EQ(prop->GetLocalCentreOfMass().x, c.centre.x);
        // For the default shape the probe centre lies at 5, one unit above the centre of mass at
        // 4; for the other shapes the two heights are the same.
        EXPECT_EQ(prop->GetLocalProbeCentre().z, i == 3 ? Units(5) : c.centre.z);
        EXPECT_EQ(prop->GetMass(), c.mass);
        EXPECT_NE(prop->GetInverseMass(), 0);
    }
    // Mesh primitives leave the body as it is.
    cDynamicProp* mesh = CreatePropByDefinition(3, 0);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetHalfExtents().x, Units(0.5));
    // There are five definitions, 0 to 4, so 5 is the first index past them. The answer is null,
    // and so it is for a negative index.
    EXPECT_EQ(CreatePropByDefinition(5, 0), nullptr) << "past the definitions";
    EXPECT_EQ(CreatePropByDefinition(-1, 0), nullptr);
}

// Two separate things fix a prop in place: a class whose mass is kImmovableMass, and the
// definition index 48, which does so here with the movable class 1.
TEST_F(PropManagerTest, ImmovableClassesAndDefinitionFortyEightStandFixed) {
    std::map<int32_t, sClass> classes = DefaultClasses();
    classes[2] = sClass{.mass = kImmovableMass};
    // 49 boxes, so that index 48 exists. Definition 1 is then moved to the immovable class 2.
    std::vector<sDefinition> definitions = cScopedPropData::Boxes(49);
    definitions[1].classIndex = 2;
    ASSERT_TRUE(Load(definitions, classes));
    for (const int32_t index : {1, 48}) {
        cDynamicProp* prop = CreatePropByDefinition(index, 0);
        EXPECT_TRUE(prop->IsImmovable()) << index;
        EXPECT_EQ(prop->GetInverseMass(), 0) << index;
    }
    // The counter-check: definition 0 has the movable class 1 and an ordinary index.
    EXPECT_FALSE(CreatePropByDefinition(0, 0)->IsImmovable());
    // A class index outside the table leaves the prop in class 0.
    definitions[0].classIndex = 70;
    ASSERT_TRUE(Load(definitions, classes));
    EXPECT_EQ(CreatePropByDefinition(0, 0)->GetPropClass(), 0);
}

TEST_F(PropManagerTest, AMeshIsBuiltFromTheDefinitionOnlyWhenItsTrianglesNameItsVertices) {
    // A box, an origin, three vertices and one triangle. The box comes first to show that mesh
    // primitives are found after another shape. Triangles name vertices from 1, so 1, 2, 3 are the
    // three given here.
    const std::vector<sPrimitive> quad = {Box(0, 0, 0, 1, 1, 1), MeshOrigin(10, 20, 1), MeshVertex(0, 0, 0),
                                          MeshVertex(2, 0, 0), MeshVertex(0, 2, 0), MeshTriangle(1, 2, 3)};
    std::vector<sPrimitive> tooMany = {MeshOrigin(0, 0, 0)};
    // 257 different vertices on a grid 16 wide. The triangle added after them is valid, so their
    // number is the only reason to refuse the mesh.
    for (int32_t i = 0; i < 257; ++i) tooMany.push_back(MeshVertex(i % 16, i / 16, 0));
    tooMany.push_back(MeshTriangle(1, 2, 3));
    std::vector<sPrimitive> zero = quad;
    // As numbering starts at 1, a triangle that names vertex 0 names nothing.
    zero.back() = MeshTriangle(0, 1, 2);
    std::vector<sPrimitive> beyond = quad;
    // One past the three vertices there are.
    beyond.back() = MeshTriangle(1, 2, 4);
    const sDefinition definitions[] = {
        {0xFFFF, 0, 1, quad},
        {0xFFFF, 0, 1, zero},
        {0xFFFF, 0, 1, beyond},
        {0xFFFF, 0, 1, tooMany},
        {0xFFFF, 0, 1, {Box(0, 0, 0, 1, 1, 1)}},
    };
    ASSERT_TRUE(Load(definitions));
    cDynamicCollisionMesh* mesh = PropManager().CreateCollisionMeshFromDefinition(0);
    ASSERT_NE(mesh, nullptr);
    const cMeshBlockView view(mesh->CollisionMesh());
    // The built mesh counts from 0, so its vertex 1 is the second one given: (2, 0, 0) plus the
    // origin (10, 20, 1) makes (12, 20, 1).
    ASSERT_EQ(view.VertexCount(), 3u);
    EXPECT_EQ(view.TriangleCount(), 1u);
    // Offset by the origin.
    EXPECT_EQ(view.Vertex(1).x, Units(12));
    EXPECT_EQ(view.Vertex(1).y, Units(20));
    EXPECT_EQ(view.Vertex(2).z, Units(1));
    // In turn: a vertex number of 0, one past the last, too many vertices, and a definition with
    // no mesh primitives at all.
    for (int32_t refused = 1; refused <= 4; ++refused) {
        EXPECT_EQ(PropManager().CreateCollisionMeshFromDefinition(refused), nullptr) << refused;
    }
    EXPECT_EQ(PropManager().CreateCollisionMeshFromDefinition(9), nullptr);
    // The first primitive gives the shape's centre and size.
    EXPECT_EQ(PropManager().GetDefinitionShapeSize(0).y, Units(1));
    EXPECT_EQ(PropManager().GetDefinitionShapeCentre(3).x, 0);
    EXPECT_EQ(PropManager().GetDefinitionShapeSize(3).x, 0) << "an origin has no size words";
}

TEST_F(PropManagerTest, AFadedOutScreenGetsEveryQueuedPropAtOnce) {
    ASSERT_TRUE(LoadBoxes(1));
    std::vector<sPlacement> placements;
    // Thirty placements along x from 1 to 30, in one sector.
    for (int32_t i = 0; i < 30; ++i) placements.push_back(At(0, 0, 1 + i, 5));
    const sSector& sector = SectorWith(placements);
    MakePlayer(true);
    // Rebuilding only fills the queue; the props are made by the update after it, which is why the
    // pending count is 30 first and 0 later.
    RebuildPropQueue();
    EXPECT_EQ(PropManager().PendingCount(), 30);
    UpdatePropManager();
    EXPECT_EQ(PropManager().PendingCount(), 0);
    EXPECT_EQ(Props().size(), 30u);
    for (uint32_t i = 0; i < 30; ++i) EXPECT_EQ(Created(sector, i), 1) << i;
    // A created placement is not queued again while its sector stays.
    RebuildPropQueue();
    EXPECT_EQ(PropManager().PendingCount(), 0);
}

TEST_F(PropManagerTest, APlacementOfAFirstKindIsMadeBeforeANearerOne) {
    ASSERT_TRUE(LoadBoxes(1));
    // Kinds 2 and 40 lie far from the player and kind 0 both near and far, so the order by kind
    // and the order by distance contradict each other. Expected is 40, 45, then 2, 30: the kind
    // decides first and the distance within it.
    const sPlacement placements[] = {At(0, 0, 2, 2), At(0, 2, 40, 40), At(0, 40, 45, 45), At(0, 0, 30, 30)};
    SectorWith(placements);
    MakePlayer(false);
    RebuildPropQueue();
    ASSERT_EQ(PropManager().PendingCount(), 4);
    UpdatePropManager();
    // Fresh pools hand out their elements in order: the first made has
    // slot 0.
    const std::vector<cDynamicProp*> props = Props();
    ASSERT_FALSE(props.empty());
    // Stays -1 for a slot that was not filled. With the screen showing, one update may make fewer
    // than the four, so past the first the order is checked only if all were made.
    std::vector<int32_t> xs(4, -1);
    for (cDynamicProp* prop : props) xs[static_cast<size_t>(prop->SlotIndex())] = prop->GetPosition().x;
    EXPECT_EQ(xs[0], Units(40));
    if (props.size() == 4) {
        EXPECT_EQ(xs[1], Units(45));
        EXPECT_EQ(xs[2], Units(2));
        EXPECT_EQ(xs[3], Units(30));
    }
}

TEST_F(PropManagerTest, APropInsideTheExclusionSphereGetsNoAttendantNorAttractorButIsMade) {
    ASSERT_TRUE(LoadBoxes(kStandDefinition + 1));
    const sPlacement placements[] = {At(kStandDefinition, 0, 5, 5), At(kStandDefinition, 0, 40, 40)};
    SectorWith(placements);
    // The first stand is at the centre of the sphere. The second is 35 units off along both axes,
    // about 49.5 in all, well outside the radius of 10.
    PropManager().SetPropExclusion({Units(5), Units(5), 0}, Units(10));
    // Read beforehand, since only the difference made by this test matters.
    const uint32_t attendants = PropAttendantRequestCount();
    RebuildPropQueue();
    UpdatePropManager();
    EXPECT_EQ(Props().size(), 2u);
    EXPECT_EQ(PropAttendantRequestCount(), attendants + 1) << "only the stand outside";
    std::vector<const cQueueAttractor*> queues;
    cProcessListIterator it;
    for (cEntity* entity = it.Begin(1u << cAttractor::kAttractorList); entity != nullptr; entity = it.Next()) {
        // The attractor list can hold other kinds of attractor, so the cast picks out the queues.
        if (const auto* queue = dynamic_cast<const cQueueAttractor*>(entity)) queues.push_back(queue);
    }
    ASSERT_EQ(queues.size(), 1u) << "only the stand outside";
    const cQueueAttractor& queue = *queues.front();
    EXPECT_EQ(queue.GetMode(), 5);
    EXPECT_EQ(queue.GetType(), 14);
    EXPECT_TRUE(queue.IsMarkedUsed());
    // (1.1, -2.5) in the frame of a prop facing north.
    EXPECT_EQ(queue.GetPosition().x, Units(40) + 4506);
    // At 4096 to the unit, 1.1 is 4505.6, which rounds to the 4506 added to x above.
    EXPECT_EQ(queue.GetPosition().y, Units(40) - Units(2.5));
    EXPECT_EQ(queue.GetHeading(), kQuarterTurn);
    // It lives by its stand.
    ASSERT_NE(queue.GetPartner(), nullptr);
    EXPECT_EQ(queue.GetPartner()->GetPosition().x, Units(40));
}

TEST_F(PropManagerTest, AGarageDoorPlacementIsAlwaysAnImmovableDoorInTheCollisionList) {
    // Shapes that share no size with a garage door, so that the extents checked below cannot have
    // come from the definition.
    const sDefinition definitions[] = {{0xFFFF, 0, 1, {Sphere(0, 0, 0, 3)}}, {0xFFFF, 0, 1, {Cylinder(0, 0, 0, 1, 1)}}};
    ASSERT_TRUE(Load(definitions));
    // A garage of door type 1 whose inside lies where the door stands.
    std::vector<uint8_t> garage;
    for (const int32_t v : {Units(20), Units(10), 0}) Put32(garage, static_cast<uint32_t>(v));
    Put16(garage, 0);
    Put16(garage, 1);
    ASSERT_TRUE(LoadGaragesFromBytes(garage));
    sPlacement door = At(1, kPlacementGarageDoor, 20, 10);
    // A heading other than 0, for the later check that a door stays undisturbed in spite of it.
    door.heading = 0x4000;
    // The second door has no garage where it stands, and is still expected to get the same shape
    // and flags.
    const sPlacement placements[] = {door, At(0, kPlacementGarageDoor, 30, 30)};
    SectorWith(placements);
    RebuildPropQueue();
    UpdatePropManager();
    const std::vector<cDynamicProp*> props = Props();
    ASSERT_EQ(props.size(), 2u);
    for (cDynamicProp* prop : props) {
        EXPECT_TRUE(prop->IsImmovable());
        EXPECT_EQ(prop->GetInverseMass(), 0);
        EXPECT_EQ(prop->GetHalfExtents().x, Units(5.5));
        EXPECT_EQ(prop->GetHalfExtents().y, Units(0.5));
        EXPECT_EQ(prop->GetHalfExtents().z, Units(2.5));
        EXPECT_EQ(prop->GetLocalCentreOfMass().z, Units(2.5));
        EXPECT_EQ(prop->GetLocalProbeCentre().z, Units(2.5));
        EXPECT_TRUE(prop->HasPropFlag());
        EXPECT_TRUE(prop->IsCollidable());
        EXPECT_EQ(prop->GetPropClass(), 0) << "its definition's class is not taken";
        EXPECT_FALSE(prop->IsDisturbed()) << "the placement's heading does not disturb it";
        EXPECT_TRUE((prop->ProofFlags() & (1u << 8)) != 0);
    }
    EXPECT_EQ(PropCollisionList().Count(), 2);
    // The order of Props() is not fixed, so the door at x = 20 is picked out by its position. The
    // garage must refer to that one.
    EXPECT_EQ(GarageMgr()->Garage(0).door.Get<cDynamicProp>(), props[0]->GetPosition().x == Units(20) ? props[0] : props[1]);
}

// Only definitions 0 and 1 exist, so the first placement names none. Its created mark stays 0,
// which leaves it open to a later rebuild, and the placement after it is made as usual.
TEST_F(PropManagerTest, APlacementOfADefinitionPastTheBlockMakesNothingAndStaysToBeMade) {
    ASSERT_TRUE(LoadBoxes(2));
    const sPlacement placements[] = {At(2, 0, 5, 5), At(1, 0, 6, 6)};
    const sSector& sector = SectorWith(placements);
    RebuildPropQueue();
    UpdatePropManager();
    EXPECT_EQ(Props().size(), 1u);
    EXPECT_EQ(Created(sector, 0), 0);
    EXPECT_EQ(Created(sector, 1), 1);
}

TEST_F(PropManagerTest, APlacementTableThatDoesNotFitItsBlockQueuesNothing) {
    ASSERT_TRUE(LoadBoxes(1));
    const sPlacement one[] = {At(0, 0, 5, 5)};
    const struct {
        const char* name;
        std::vector<uint8_t> block;
        bool logged;
    } cases[] = {
        {"count past the records", PlacementTable(one, 2), true},
        {"a record cut short", [&] {
             std::vector<uint8_t> b = PlacementTable(one);
             // One record makes a table of 4 + 20 = 24 bytes; with 23 the record is no longer
             // whole.
             b.pop_back();
             return b;
         }(), true},
        {"shorter than its count", {1, 0}, false},
        {"empty", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SectorGrid().ResetSectors();
        // Resetting the grid has already removed the marks, so the fixture must forget the cells
        // as well. Each case then uses the same cell afresh.
        mWindows.clear();
        SectorWith(WorldToSector(0, 0), c.block);
        const cTraceCapture trace;
        RebuildPropQueue();
        EXPECT_EQ(PropManager().PendingCount(), 0);
        // Compares both ways: a table that claims more than the block holds is logged, while a
        // block too short for the count itself is passed over without a line.
        EXPECT_EQ(trace.Contains("does not fit"), c.logged) << trace.Lines();
    }
}

TEST_F(PropManagerTest, TheQueueTakesEighteenSectorsAndOneHundredAndEightyPlacementsNumberedUpTo255) {
    ASSERT_TRUE(LoadBoxes(1));
    // One placement in each of 20 sectors.
    for (int32_t i = 0; i < 20; ++i) {
        // Steps of 50 along x, from 1 to 951, put each placement in a sector of its own.
        const sPlacement placement = At(0, 0, 50.0 * i + 1, 1);
        SectorWith(WorldToSector(Units(50.0 * i + 1), Units(1)), PlacementTable({&placement, 1}));
    }
    RebuildPropQueue();
    EXPECT_EQ(PropManager().SectorSlotCount(), 18);
    EXPECT_EQ(PropManager().PendingCount(), 18);

    SectorGrid().ResetSectors();
    mWindows.clear();
    std::vector<sPlacement> many(300, At(0, 0, 5, 5));
    SectorWith(many);
    RebuildPropQueue();
    EXPECT_EQ(PropManager().PendingCount(), 180);

    // Past number 255 nothing is queued, however much room is left.
    SectorGrid().ResetSectors();
    mWindows.clear();
    // Marks numbers 0 to 255 as made, which leaves 44 unmade placements, 256 to 299. They would
    // fit among the 180, so only their numbers keep them out.
    for (size_t i = 0; i < 256; ++i) many[i].created = 1;
    SectorWith(many);
    RebuildPropQueue();
    EXPECT_EQ(PropManager().PendingCount(), 0);
}

TEST_F(PropManagerTest, WhichPlacementsQualifyByKindModelAndTheWantedLevel) {
    std::vector<sDefinition> definitions = cScopedPropData::Boxes(2);
    // Only the fourth placement uses this definition; it tests the rule that goes by the model and
    // not by the kind.
    definitions[1].model = 76;
    ASSERT_TRUE(Load(definitions));
    const sPlacement placements[] = {At(0, 0, 1, 1), At(0, 1, 2, 2), At(0, 6, 3, 3), At(1, 0, 4, 4), At(0, 42, 5, 5)};
    SectorWith(placements);
    const struct {
        const char* name;
        bool full;
        int32_t wanted;
        int32_t queued;
    } cases[] = {
        {"full placement", true, 0, 5},
        {"full placement, wanted 4", true, 4, 3},
        {"sparse placement", false, 0, 4},
    };
    // No update is run here, so nothing gets marked as made and each case starts from the same
    // five placements. Only the number queued is compared, not which ones they are.
    cPlayer* player = MakePlayer(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PropManager().SetFullPlacement(c.full);
        player->Wanted().SetLevel(c.wanted, false, true);
        RebuildPropQueue();
        EXPECT_EQ(PropManager().PendingCount(), c.queued);
    }
}

TEST_F(PropManagerTest, ASectorBeingDroppedLosesItsPropsButAScriptsAndItsPlacementsAreMadeAgain) {
    ASSERT_TRUE(LoadBoxes(1));
    const sPlacement placements[] = {At(0, 0, 5, 5), At(0, 0, 10, 10), At(0, 0, 15, 15)};
    const sSector& sector = SectorWith(placements);
    RebuildPropQueue();
    UpdatePropManager();
    // The pointers are kept from before the sector goes, as Props() leaves out a prop once it is
    // dying.
    std::vector<cDynamicProp*> props = Props();
    ASSERT_EQ(props.size(), 3u);
    // Two ways for a script to keep a prop: having made it, or holding a reference to it. The
    // third prop has neither and is the one that goes.
    props[0]->SetMadeByScript(true);
    props[1]->AddScriptRef();
    SectorGrid().UnmarkWindow(sector.Cell(), 0);
    mWindows.clear();
    RebuildPropQueue();
    EXPECT_EQ(PropManager().SectorSlotCount(), 0);
    EXPECT_FALSE(props[0]->IsDying());
    EXPECT_FALSE(props[1]->IsDying());
    EXPECT_TRUE(props[2]->IsDying());
    // The marks are cleared for the two surviving props as well, so their placements can be queued
    // again when the sector returns.
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(Created(sector, i), 0) << i;
    // Gives back the reference taken above, before TearDown clears the lists.
    props[1]->ReleaseScriptRef();
}

}  // namespace
