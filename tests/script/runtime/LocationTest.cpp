/*
 * Exercises reference-counted handles to position primitives: sharing and release, areas and
 * markers, occupancy, clearing, and the rotation and heading helpers. Primitives come from a fixed
 * pool, so the tests watch both a primitive's RefCount and the number of pool elements in use. The
 * fixture builds the pool before each test and checks after it that everything was returned, so a
 * primitive left behind fails the test that made it. Coordinates are fixed point with 4096 to the
 * unit.
 */
#include "script/runtime/Location.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/AreaPrimitive.h"
#include "engine/core/Markers.h"
#include "engine/core/PosPrimitive.h"
#include "engine/core/PositionPrimitive.h"
#include "engine/foundation/FixedMatrix.h"
#include "engine/world/CollisionWorld.h"
#include "tests/engine/core/EntityTestSupport.h"

namespace {

// Whole units to fixed point: U(5) is 20480. The product must fit 32 bits, so the argument has to
// stay below 524288.
constexpr int32_t U(int32_t units) { return units * 4096; }

// An entity world with fresh "Areas" pools and an empty position list;
// every primitive a test makes must be gone when it ends.
class LocationTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        cEntityWorldTest::SetUp();
        CreatePositionPool();
        ResetPositionList();
        SetMarkerResources(0, 0, 0);
    }

    // Runs after the test body's locals are destroyed, so their handles have already let go. The
    // checks come before the base TearDown, while the pool and list are still those of the test.
    void TearDown() override {
        EXPECT_EQ(PositionList().head, nullptr);
        EXPECT_EQ(PositionPool().FreeCount(), kPositionPoolCount);
        cEntityWorldTest::TearDown();
    }

    // Elements in use, as the pool's size less its free count; one primitive alive gives 1.
    static uint16_t Live() { return static_cast<uint16_t>(kPositionPoolCount - PositionPool().FreeCount()); }
};

TEST_F(LocationTest, AnEmptyHandleHoldsNothingAndReleasesNothing) {
    Location empty;
    EXPECT_FALSE(empty.IsValid());
    EXPECT_EQ(empty.GetPrimitive(), nullptr);
    // Clear answers 1 even with nothing held, while Release answers false because no last
    // reference was dropped.
    EXPECT_EQ(empty.Clear(), 1);
    EXPECT_FALSE(empty.Release());
    empty.SetPrimitive(nullptr);
    Location copy(empty);
    EXPECT_FALSE(copy.IsValid());
}

TEST_F(LocationTest, ThePrimitiveLivesUntilItsLastHandleGoes) {
    // A plain new draws on the pool, as Live() shows further down. The handle takes the reference
    // and the test never deletes the primitive itself.
    auto* primitive = new sPosPrimitive;
    Location first;
    first.SetPrimitive(primitive);
    EXPECT_EQ(first.GetPrimitive(), primitive);
    EXPECT_EQ(primitive->RefCount(), 1u);
    {
        // Copying and assigning each add a reference, 1 + 2 = 3, and the end of this block takes
        // both back without freeing the primitive.
        Location copy(first);
        Location assigned;
        assigned = first;
        EXPECT_EQ(primitive->RefCount(), 3u);
        EXPECT_EQ(assigned.GetPrimitive(), primitive);
    }
    EXPECT_EQ(primitive->RefCount(), 1u);
    EXPECT_EQ(Live(), 1);
    first.Clear();
    EXPECT_FALSE(first.IsValid());
    EXPECT_EQ(Live(), 0);
}

TEST_F(LocationTest, ReleaseTellsWhetherItWasTheLastHandle) {
    Location first;
    first.SetPrimitive(new sPosPrimitive);
    Location second(first);
    // The result tells whether the primitive went, not whether the handle let go: second is empty
    // afterwards although Release returned false.
    EXPECT_FALSE(second.Release());
    EXPECT_FALSE(second.IsValid());
    EXPECT_EQ(Live(), 1);
    EXPECT_TRUE(first.Release());
    EXPECT_EQ(Live(), 0);
}

TEST_F(LocationTest, AssigningMovesTheReferenceAndSelfAssignmentKeepsThePrimitive) {
    Location a;
    a.SetPrimitive(new sPosPrimitive);
    Location b;
    b.SetPrimitive(new sPosPrimitive);
    iPosition* first = a.GetPrimitive();
    EXPECT_EQ(Live(), 2);

    // b drops its own primitive, which nobody else holds, so Live goes from 2 to 1, and the shared
    // one rises to a count of 2.
    b.Assign(a);
    EXPECT_EQ(b.GetPrimitive(), first);
    EXPECT_EQ(Live(), 1) << "b's old primitive had no other handle";
    EXPECT_EQ(first->RefCount(), 2u);

    // With a cleared, b is the sole holder. Releasing before taking the new reference would bring
    // the count to 0 and delete the primitive being assigned; SetPrimitive with the handle's own
    // primitive below runs the same risk.
    a.Clear();
    b.Assign(b);
    EXPECT_EQ(b.GetPrimitive(), first);
    EXPECT_EQ(first->RefCount(), 1u);

    b.SetPrimitive(b.GetPrimitive());
    EXPECT_EQ(first->RefCount(), 1u);
}

// The count is wider than a byte: handle 256 must not wrap it to 0, where the
// next release would delete a primitive that 299 handles still hold.
TEST_F(LocationTest, ThreeHundredHandlesKeepThePrimitiveUntilTheLastGoes) {
    Location first;
    first.SetPrimitive(new sPosPrimitive);
    std::vector<Location> copies(299, first);
    EXPECT_EQ(first.GetPrimitive()->RefCount(), 300u);
    first.Clear();
    // In a byte, 300 would be kept as 44 and reach 0 after 44 releases, with 256 handles left.
    // Checking Live() after each pop catches that at the step where it happens.
    while (copies.size() > 1) {
        copies.pop_back();
        ASSERT_EQ(Live(), 1) << copies.size() << " handles left";
    }
    EXPECT_TRUE(copies.back().Release());
    EXPECT_EQ(Live(), 0);
}

// --- areas and markers ---

TEST_F(LocationTest, ACopiedMarkerStaysShownUntilItsLastHandleGoes) {
    Marker first;
    first.MakeAtPosition(kMarkerTypeRing, {U(5), U(6), 0});
    ASSERT_TRUE(first.IsValid());
    Marker copy(first);
    EXPECT_EQ(copy.Kind(), kMarkerTypeRing);
    // The raw pointer holds no reference. It may be read after first.Clear() only because copy
    // still keeps the primitive alive.
    iPosition* ring = first.GetPrimitive();
    EXPECT_EQ(first.Clear(), 1);
    // An empty marker answers 0, which is also the kind of a marker made as kind 0, so IsValid and
    // not Kind tells whether a marker holds something.
    EXPECT_EQ(first.Kind(), 0);
    EXPECT_EQ(Live(), 1);
    EXPECT_TRUE(ring->IsBlipShown());
    EXPECT_TRUE(copy.Release());
    EXPECT_EQ(Live(), 0);
}

TEST_F(LocationTest, EveryMarkerKindMakesItsPrimitiveShownOnTheMarkerLayer) {
    // Each row carries its own cast because dynamic_cast needs its type at compile time; lambdas
    // without captures convert to the plain function pointer.
    const struct {
        int32_t kind;
        bool (*is)(const iPosition*);
    } cases[] = {
        {0, [](const iPosition* p) { return dynamic_cast<const sPosPrimitive*>(p) != nullptr; }},
        {1, [](const iPosition* p) { return dynamic_cast<const sMarker3D*>(p) != nullptr; }},
        {2, [](const iPosition* p) { return dynamic_cast<const sRaceMarker3D*>(p) != nullptr; }},
        {3, [](const iPosition* p) { return dynamic_cast<const sDoorMarker*>(p) != nullptr; }},
        {4, [](const iPosition* p) { return dynamic_cast<const sBlipMarker*>(p) != nullptr; }},
        {5, [](const iPosition* p) { return dynamic_cast<const sMarkerChevron*>(p) != nullptr; }},
    };
    for (const auto& c : cases) {
        Marker marker;
        marker.MakeAtPosition(c.kind, {U(5), U(6), U(7)});
        ASSERT_TRUE(marker.IsValid()) << c.kind;
        EXPECT_TRUE(c.is(marker.GetPrimitive())) << c.kind;
        EXPECT_EQ(marker.Kind(), c.kind);
        EXPECT_TRUE(marker.GetPrimitive()->IsBlipShown()) << c.kind;
        EXPECT_EQ(marker.GetPrimitive()->SpriteLayer(), 6) << c.kind;
        EXPECT_EQ(marker.GetCentre().y, U(6)) << c.kind;
    }
    // Kind 6 is the first past the table. Both it and a null entity leave the marker empty instead
    // of making a primitive.
    Marker unknown;
    unknown.MakeAtPosition(6, {0, 0, 0});
    EXPECT_FALSE(unknown.IsValid());
    unknown.MakeOnEntity(1, nullptr);
    EXPECT_FALSE(unknown.IsValid());
}

TEST_F(LocationTest, AMarkerOnAnEntityFollowsIt) {
    auto* ped = new cTestEntity();
    ped->SetPosition({U(1), U(2), 0});
    Marker marker;
    marker.MakeOnEntity(kMarkerTypeRing, ped);
    // Only the entity moves after the marker is made. The centre read next is the new place, so it
    // comes from the entity and not from a copy taken at creation.
    ped->SetPosition({U(3), U(4), 0});
    EXPECT_EQ(marker.GetCentre().x, U(3));
    EXPECT_TRUE(marker.ContainsEntity(ped, kFixedOne));

    Marker fixed;
    fixed.MakeAtPosition(kMarkerTypePoint, {0, 0, 0});
    fixed.FollowEntity(ped);
    EXPECT_EQ(fixed.GetCentre().y, U(4));
    // An explicit position wins over the followed entity: the centre reads 9 although the ped
    // still stands at x = 3.
    fixed.SetPosition({U(9), 0, 0});
    EXPECT_EQ(fixed.GetCentre().x, U(9));
}

TEST_F(LocationTest, AreaShapesAndTheDisplayFlagTheyHandOn) {
    Area area;
    area.SetCentreSize({U(1), U(2), U(3)}, {-U(4), U(5), -U(6)});
    auto* box = dynamic_cast<sAreaPrimitive*>(area.GetPrimitive());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Shape(), sAreaPrimitive::kShapeBox);
    EXPECT_EQ(box->size1, U(4)) << "half-sizes are kept as their magnitudes";
    EXPECT_EQ(box->size2, U(5));
    EXPECT_EQ(box->size3, U(6));
    EXPECT_FALSE(box->Shows3D()) << "an empty handle hands on 0";

    // The flag lives on the primitive, and each SetCentre call below makes a new one. It must be
    // carried over from the old primitive, or the sphere and then the circle would lose it.
    area.SetDisplayFlag(1);
    area.SetCentreRadius3D({U(7), 0, 0}, U(2));
    auto* sphere = dynamic_cast<sAreaPrimitive*>(area.GetPrimitive());
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(sphere->Shape(), sAreaPrimitive::kShapeSphere);
    EXPECT_TRUE(sphere->Shows3D());
    EXPECT_EQ(Live(), 1) << "the old primitive went";

    // This replaces the primitive again, so the box and sphere pointers taken above must not be
    // read from here on.
    area.SetCentreRadius({0, 0, U(9)}, U(3));
    EXPECT_EQ(dynamic_cast<sAreaPrimitive*>(area.GetPrimitive())->Shape(), sAreaPrimitive::kShapeCircle);
    EXPECT_TRUE(area.GetPrimitive()->Shows3D());

    Area round;
    round.MakeRound({U(1), U(1), U(1)}, U(2), 1, true);
    EXPECT_EQ(dynamic_cast<sAreaPrimitive*>(round.GetPrimitive())->Shape(), sAreaPrimitive::kShapeSphere);
    EXPECT_TRUE(round.GetPrimitive()->Shows3D());
    // The centre is at z = 1 and the radius is 2, so z = 3 lies exactly on the surface and counts
    // as inside; 4/4096 of a unit higher is outside.
    EXPECT_TRUE(round.IsPointInside({U(1), U(1), U(3)}, kFixedOne));
    EXPECT_FALSE(round.IsPointInside({U(1), U(1), U(3) + 4}, kFixedOne));

    // Wraps the existing primitive in a second handle instead of making a new one, hence a count
    // of 2.
    Area shared = Area::FromPrimitive(round.GetPrimitive());
    EXPECT_EQ(round.GetPrimitive()->RefCount(), 2u);
}

TEST_F(LocationTest, AFullPoolLeavesTheHandleEmpty) {
    std::vector<Area> areas(kPositionPoolCount);
    // One primitive for each area uses up the whole pool, so the next area and the next marker
    // find no element.
    for (Area& area : areas) area.SetCentreRadius({0, 0, 0}, U(1));
    Area one;
    one.SetCentreRadius({0, 0, 0}, U(1));
    EXPECT_FALSE(one.IsValid());
    Marker marker;
    marker.MakeAtPosition(kMarkerTypeRing, {0, 0, 0});
    EXPECT_FALSE(marker.IsValid());
    // The new primitive is asked for while the old one still has its element, so a full pool
    // refuses it. The handle then loses its old shape too and ends empty.
    areas.back().SetCentreSize({0, 0, 0}, {U(1), U(1), U(1)});
    EXPECT_FALSE(areas.back().IsValid()) << "the old one went, and no element was free for the new";
}

TEST_F(LocationTest, HeadingRangeRadiusAndChevronGoToTheMarkersThatHaveThem) {
    Marker chevron;
    chevron.MakeAtPosition(kMarkerTypeChevron, {0, 0, 0});
    // Whole degrees are scaled by 182, the truncated 65536 / 360, so 90 gives 16380 and not the
    // exact quarter turn of 16384.
    chevron.SetHeading(90);
    chevron.SetChevronFlag(2);
    chevron.SetRadius(U(5));
    auto* c = dynamic_cast<sMarkerChevron*>(chevron.GetPrimitive());
    EXPECT_EQ(c->heading, 16380);
    EXPECT_EQ(c->style, 2);
    EXPECT_EQ(c->radius, U(5));

    Marker blip;
    blip.MakeAtPosition(kMarkerTypeBlip, {0, 0, 0});
    // Only the low 16 bits of the range count: 0x10000 + 12288 leaves 12288, which is 3 units, and
    // the marker adds 5 to give a hover height of 8 units.
    blip.SetRange(0x10000 + U(3));
    blip.SetChevronFlag(2);
    EXPECT_EQ(dynamic_cast<sBlipMarker*>(blip.GetPrimitive())->hoverHeight, U(3) + U(5));

    // An area has no heading or range to set, and following a null entity leaves its centre where
    // it was.
    Area area;
    area.SetCentreRadius({0, 0, 0}, U(1));
    area.SetHeading(90);
    area.SetRange(U(3));
    area.FollowEntity(nullptr);
    EXPECT_EQ(area.GetCentre().x, 0);
}

TEST_F(LocationTest, DisplayOperationsReachTheBlip) {
    Marker marker;
    marker.MakeAtPosition(kMarkerTypePoint, {0, 0, 0});
    // The reference stays good for the whole test because marker keeps its primitive; none of the
    // calls below replaces it.
    iPosition& p = *marker.GetPrimitive();
    // Scaled to 2 first, so that the reset by SetIcon shows.
    marker.SetScale(U(2));
    marker.SetIcon(12, true);
    EXPECT_EQ(p.MainIcon(), 12);
    EXPECT_EQ(p.Scale(), kFixedOne) << "a new icon resets the scale";
    marker.SetIcon(129, false);
    EXPECT_EQ(p.OverlayIcon(), iPosition::kNoIcon);
    // The flag picks the main colour when true and the overlay when false. The overlay keeps 14,
    // while the main colour reads 0 after 15 was given.
    marker.SetColour(14, false);
    marker.SetColour(15, true);
    EXPECT_EQ(p.OverlayColour(), 14);
    EXPECT_EQ(p.MainColour(), 0);
    marker.SetOptionFlag(true);
    EXPECT_NE(p.BlipFlags() & iPosition::kBlipKeepAtEdge, 0);
    marker.SetDisplayOption(1);
    EXPECT_TRUE(p.ShowsPointer());
    marker.ShowOrHide(false);
    EXPECT_FALSE(p.IsBlipShown());
    marker.ShowOrHide(true);
    EXPECT_TRUE(p.IsBlipShown());
    marker.ResetDisplayCounters();
    EXPECT_EQ(p.RadarPopInPhase(), 0);

    Marker race;
    race.MakeAtPosition(kMarkerTypeRace, {0, 0, 0});
    race.SetMarkerParam(3);
    EXPECT_EQ(dynamic_cast<sRaceMarker3D*>(race.GetPrimitive())->colour, 3);
    // Links race's primitive to marker's own primitive, not to a copy. Attaching to an empty
    // handle, as done next, takes the link away again.
    race.AttachTo(marker);
    EXPECT_EQ(dynamic_cast<sRaceMarker3D*>(race.GetPrimitive())->GetNext(), &p);
    race.AttachTo(Location());
    EXPECT_EQ(dynamic_cast<sRaceMarker3D*>(race.GetPrimitive())->GetNext(), nullptr);
}

TEST_F(LocationTest, EveryOperationOnAnEmptyHandleDoesNothingAndAnswersItsDefault) {
    auto* ped = new cTestEntity();
    Location location;
    Area area;
    Marker marker;
    // The casts give the list one element type, so the same calls run through Location on all
    // three handles.
    for (Location* handle : {&location, static_cast<Location*>(&area), static_cast<Location*>(&marker)}) {
        EXPECT_FALSE(handle->ContainsEntity(ped, kFixedOne));
        EXPECT_FALSE(handle->IsPointInside({0, 0, 0}, kFixedOne));
        const sFixedVector centre = handle->GetCentre();
        // The OR is 0 only when all three coordinates are 0.
        EXPECT_EQ(centre.x | centre.y | centre.z, 0);
        EXPECT_FALSE(handle->IsOccupied({true, true, true, true, true}));
        handle->SetDisplayFlag(1);
        handle->SetDisplayOption(1);
        handle->SetMarkerParam(1);
        handle->ShowOrHide(true);
        handle->SetIcon(1, true);
        handle->SetColour(1, true);
        handle->SetScale(kFixedOne);
        handle->SetOptionFlag(true);
        handle->SetHeading(90);
        handle->ResetDisplayCounters();
        handle->SetRange(1);
        handle->SetPosition({1, 2, 3});
        handle->FollowEntity(ped);
        handle->AttachTo(location);
        EXPECT_FALSE(handle->IsValid());
    }
    area.SetNodesOff(true);
    area.SetSpawningOff(true);
    area.SetCarGensOff(true);
    area.Clear(true, true, true, true, true);
    area.ClearWithValue(3, true, true, true, true, true);
    marker.SetRadius(U(3));
    marker.SetChevronFlag(1);
    EXPECT_FALSE(area.IsValid());
    EXPECT_EQ(Live(), 0);
}

// --- occupancy and clearing ---

TEST_F(LocationTest, IsOccupiedTestsTheShapeForTheChosenKinds) {
    enum eShape { kSphere, kBox, kCircle };
    // In this struct the second flag asks for vehicles and the third for peds; the first, used in
    // the geometry test below, asks for the static world.
    const sOccupiedKinds peds{false, false, true, false, false};
    const sOccupiedKinds vehicles{false, true, false, false, false};
    // The sphere and circle have radius 2. At (1, 1, 50) the plan distance squared is 2, below 4,
    // so the circle holds the ped at any height; at (2, 1) it is 5 and the ped is out. The box
    // includes its faces: x = 2 is in, and 1/4096 more is out.
    const struct {
        const char* name;
        eShape shape;
        int32_t type;
        uint8_t list;
        sFixedVector at;
        sOccupiedKinds kinds;
        bool occupied;
    } cases[] = {
        {"ped in sphere", kSphere, 53, 0, {U(1), 0, U(1)}, peds, true},
        {"ped above sphere", kSphere, 53, 0, {0, 0, U(3)}, peds, false},
        {"ped, vehicles asked", kSphere, 53, 0, {0, 0, 0}, vehicles, false},
        {"car in sphere", kSphere, 47, 4, {0, U(1), 0}, vehicles, true},
        {"ped in box corner", kBox, 53, 0, {U(2), U(3), -U(1)}, peds, true},
        {"ped beyond box", kBox, 53, 0, {U(2) + 1, 0, 0}, peds, false},
        {"ped above box", kBox, 53, 0, {0, 0, U(2)}, peds, false},
        {"ped high over circle", kCircle, 53, 0, {U(1), U(1), U(50)}, peds, true},
        {"ped beside circle", kCircle, 53, 0, {U(2), U(1), 0}, peds, false},
    };
    for (const auto& c : cases) {
        auto* entity = new cTestEntity(c.type, c.list);
        entity->SetPosition(c.at);
        Area area;
        if (c.shape == kSphere) area.SetCentreRadius3D({0, 0, 0}, U(2));
        if (c.shape == kBox) area.SetCentreSize({0, 0, 0}, {U(2), U(3), U(1)});
        if (c.shape == kCircle) area.SetCentreRadius({0, 0, 0}, U(2));
        EXPECT_EQ(area.IsOccupied(c.kinds), c.occupied) << c.name;
        // Empties the lists so that this case's entity cannot occupy the next case's area.
        ProcessLists().ClearProcessLists();
    }

    auto* ped = new cTestEntity();
    ped->SetPosition({0, 0, 0});
    Marker point;
    point.MakeAtPosition(kMarkerTypePoint, {0, 0, 0});
    EXPECT_FALSE(point.IsOccupied(peds)) << "a point has no shape to test";
}

// The scripts' ground boxes come with a half height of 0: they hold what
// stands in their plan at any height, as their containment test does.
TEST_F(LocationTest, AFlatBoxIsOccupiedInPlanAtEveryHeight) {
    const sOccupiedKinds peds{false, false, true, false, false};
    const sFixedVector centre{U(3), U(4), U(5)};
    const struct {
        const char* name;
        sFixedVector at;
        bool occupied;
    } cases[] = {
        {"at the box's height", {U(5), U(7), U(5)}, true},
        {"on the ground below", {U(1), U(1), 0}, true},
        {"high above", {U(3), U(4), U(80)}, true},
        {"deep below", {U(4), U(2), -U(60)}, true},
        {"beyond x", {U(5) + 1, U(4), U(5)}, false},
        {"beyond y", {U(3), U(1) - 1, U(5)}, false},
    };
    for (const auto& c : cases) {
        auto* ped = new cTestEntity(53, 0);
        ped->SetPosition(c.at);
        Area box;
        // The y size is negative and counts by its magnitude, so around (3, 4) the plan runs from
        // 1 to 5 in x and from 1 to 7 in y, edges included.
        box.SetCentreSize(centre, {U(2), -U(3), 0});
        EXPECT_EQ(box.IsOccupied(peds), c.occupied) << c.name;
        EXPECT_EQ(box.ContainsEntity(ped, kFixedOne), c.occupied) << c.name << ": as its containment says";
        ProcessLists().ClearProcessLists();
    }
}

// Answers every sphere probe with hit and notes its radius and flags.
class cProbeWorld : public cCollisionWorld {
public:
    bool TestSphereAgainstEntities(sCollisionQuery&, const sFixedVector&, int32_t radius, uint32_t flags,
                                   cCollisionTestPredicate*, cCollisionCallBack*) override {
        probes.push_back({radius, flags});
        return hit;
    }
    struct sProbe {
        int32_t radius;
        uint32_t flags;
    };
    // One entry for each call, in call order, so the tests can match a probe to the query that
    // caused it.
    std::vector<sProbe> probes;
    bool hit = true;
};

TEST_F(LocationTest, TheGeometryCountsOnlyWhenAskedAndProbesTheStaticWorld) {
    cProbeWorld world;
    SetCollisionWorld(&world);
    Area sphere;
    sphere.SetCentreRadius3D({0, 0, 0}, U(2));
    Area box;
    box.SetCentreSize({0, 0, 0}, {U(3), U(2), U(4)});
    // Every kind but the first is asked for, and the world would answer yes to any probe, so false
    // together with an empty list proves that it was not consulted.
    EXPECT_FALSE(sphere.IsOccupied({false, true, true, true, true}));
    EXPECT_TRUE(world.probes.empty());
    EXPECT_TRUE(sphere.IsOccupied({true, false, false, false, false}));
    EXPECT_TRUE(box.IsOccupied({true, false, false, false, false}));
    world.hit = false;
    EXPECT_FALSE(box.IsOccupied({true, false, false, false, false}));
    // Reset before the ASSERT below, which returns from the test when it fails and would leave the
    // global pointer on a destroyed local.
    SetCollisionWorld(nullptr);
    ASSERT_EQ(world.probes.size(), 3u);
    EXPECT_EQ(world.probes[0].radius, U(2));
    EXPECT_EQ(world.probes[1].radius, U(2)) << "the largest sphere inside the box";
    // The probe's flags must name neither an entity class nor the ground; otherwise entities or
    // the floor under an area could make it count as occupied.
    EXPECT_EQ(world.probes[0].flags & collision::kEntityClasses, 0u) << "static geometry only";
    EXPECT_EQ(world.probes[0].flags & collision::kGround, 0u);
}

TEST_F(LocationTest, MovingAnAreaMovesItsSwitchesWithIt) {
    const sSectorCell here = WorldToSector(0, 0);
    const sSectorCell there = WorldToSector(U(500), 0);
    {
        // The inner block ends the area's life before the last check, which shows that destroying
        // the handle also lifts the switch at the place it was moved to.
        Area area;
        area.SetCentreRadius({0, 0, 0}, U(1));
        area.SetSpawningOff(true);
        EXPECT_TRUE(SectorGrid().IsSwitchedOff(cSectorGrid::kSwitchSpawning, here));
        area.SetPosition({U(500), 0, 0});
        EXPECT_FALSE(SectorGrid().IsSwitchedOff(cSectorGrid::kSwitchSpawning, here));
        EXPECT_TRUE(SectorGrid().IsSwitchedOff(cSectorGrid::kSwitchSpawning, there));
        EXPECT_EQ(area.GetCentre().x, U(500));
    }
    EXPECT_FALSE(SectorGrid().IsSwitchedOff(cSectorGrid::kSwitchSpawning, there)) << "the last handle switched it on";
}

TEST_F(LocationTest, ClearingAnAreaRemovesTheChosenKindsAtOnce) {
    auto* inside = new cTestEntity();
    inside->SetPosition({U(1), 0, 0});
    auto* outside = new cTestEntity();
    outside->SetPosition({U(5), 0, 0});
    auto* car = new cTestEntity(47, 4);
    car->SetPosition({0, U(1), 0});
    // Weak references read null once their target is deleted, so the outcome can be checked
    // without touching the raw pointers.
    cWeakRef a, b, c;
    a.Assign(inside);
    b.Assign(outside);
    c.Assign(car);

    Area area;
    area.SetCentreRadius({0, 0, 0}, U(2));
    // Here the second flag removes peds and the first vehicles, unlike the order in
    // sOccupiedKinds. This overload empties the area but keeps the handle, which is why it can be
    // called again below.
    area.Clear(false, true, false, false, false);
    EXPECT_EQ(a.Target(), nullptr) << "deleted before Clear returns";
    EXPECT_NE(b.Target(), nullptr);
    EXPECT_NE(c.Target(), nullptr);
    area.Clear(true, false, false, false, false);
    EXPECT_EQ(c.Target(), nullptr);
}

// --- geometry ---

TEST(LocationGeometry, RotatingAboutZTakesWholeDegrees) {
    sFixedVector out{};
    // 90.9 degrees is 90: 16380, a hair short of a quarter turn.
    RotatePointAroundZ({4096, 0, 777}, 90 * 4096 + 3700, out);
    EXPECT_NEAR(out.x, 0, 3);
    EXPECT_NEAR(out.y, -4096, 1);
    EXPECT_EQ(out.z, 777);
    RotatePointAroundZ({4096, 0, 0}, 0, out);
    EXPECT_EQ(out.x, 4096);
}

// Heading 0 points along +y and 90 along +x. Straight back gives -180, never 180, and the first
// point's height of 3 has no effect.
TEST(LocationGeometry, HeadingsBetweenPointsRunFromMinus180To180) {
    const struct {
        sFixedVector b;
        int32_t degrees;
    } cases[] = {
        {{0, U(10), 0}, 0}, {{U(10), 0, 0}, 90}, {{-U(10), 0, 0}, -90}, {{U(10), U(10), 0}, 45}, {{0, -U(10), 0}, -180},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetHeadingBetweenPoints({0, 0, U(3)}, c.b), c.degrees) << c.b.x << ", " << c.b.y;
    }
}

TEST_F(LocationTest, TransformingByAnEntityUsesItsRotationAndPosition) {
    auto* ped = new cTestEntity();
    sFixedMatrix matrix;
    // 16384 is an exact quarter turn: (1, 0, 0) becomes (0, -1, 0), and adding the position gives
    // (100, 199, 3).
    matrix.SetRotateZ(16384);
    matrix.t = {U(100), U(200), U(3)};
    ped->SetMatrix(matrix);
    sFixedVector out{};
    TransformByEntity({4096, 0, 0}, ped, out);
    EXPECT_EQ(out.x, U(100));
    EXPECT_EQ(out.y, U(200) - 4096);
    EXPECT_EQ(out.z, U(3));
    // out still holds the previous result, so the zeros show that a null entity overwrites it
    // instead of leaving it alone.
    TransformByEntity({4096, 0, 0}, nullptr, out);
    EXPECT_EQ(out.x | out.y | out.z, 0);
}

}  // namespace
