// The collision primitives in 4.12: segments, spheres and swept spheres
// against box records (axis-aligned and turned), oriented boxes, vertical
// cylinders and triangles; and the mesh blocks built from model geometry,
// read back by offset from their layout.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/world/CollisionPrimitives.h"
#include "tests/engine/foundation/RecordBytes.h"

namespace {

constexpr int32_t U(double v) { return static_cast<int32_t>(v * 4096.0); }

// A unit box around (0, 0, 0): half extents 1.0 each way.
constexpr sBoxRecord kUnitBox{{0, 0, 0}, {U(1), U(1), U(1)}, 0, 0};

sMeshTriangle Triangle(const sFixedVector& a, const sFixedVector& b, const sFixedVector& c) {
    std::vector<uint8_t> block(MeshBlockBytes(3, 1));
    const std::vector<sFixedVector> vertices{a, b, c};
    const std::vector<uint8_t> indices{0, 1, 2};
    EXPECT_TRUE(BuildMeshBlock(block, vertices, indices));
    return DecodeTriangle(cMeshBlockView(block).Triangle(0));
}

// A floor triangle at z 0, counter-clockwise seen from above: (0,0) (4,0)
// (0,4).
sMeshTriangle Floor() { return Triangle({0, 0, 0}, {U(4), 0, 0}, {0, U(4), 0}); }

TEST(CollisionPrimitivesTest, SegmentStartingInsideABoxHitsOnlyJustBehindItsEntryFace) {
    struct sCase {
        int32_t inside;  // raw 4.12 behind the face the segment comes through
        bool hits;
    };
    // 0.1 units, the last raw value within 0.2, the first beyond, 0.3.
    for (const sCase c : {sCase{409, true}, sCase{819, true}, sCase{820, false}, sCase{1228, false}}) {
        SCOPED_TRACE(c.inside);
        // Moving along +x from just inside the -x face.
        sSweepHit hit;
        const bool found = SegmentVsBoxRecord({U(-1) + c.inside, 0, 0}, {U(3), 0, 0}, kUnitBox, hit);
        ASSERT_EQ(found, c.hits);
        if (!found) continue;
        EXPECT_EQ(hit.fraction, 0);
        EXPECT_EQ(hit.point.x, U(-1) + c.inside);
        EXPECT_EQ(hit.normal.x, -4096);
    }
}

TEST(CollisionPrimitivesTest, SegmentMeetsTheFaceItEntersThroughAlsoOfATurnedBox) {
    sSweepHit hit;
    ASSERT_TRUE(SegmentVsBoxRecord({U(-3), U(0.5), 0}, {U(1), U(0.5), 0}, kUnitBox, hit));
    EXPECT_EQ(hit.fraction, 2048);
    EXPECT_EQ(hit.point.x, U(-1));
    EXPECT_EQ(hit.normal.x, -4096);
    EXPECT_FALSE(SegmentVsBoxRecord({U(-3), U(1.5), 0}, {U(3), U(1.5), 0}, kUnitBox, hit));
    // Leaving the box is no hit.
    EXPECT_FALSE(SegmentVsBoxRecord({U(3), 0, 0}, {U(5), 0, 0}, kUnitBox, hit));

    // A quarter turn: the box's half extents 2 by 0.5 now lie along y by x.
    const sBoxRecord turned{{U(10), U(10), 0}, {U(2), U(0.5), U(1)}, 16384, 0};
    ASSERT_TRUE(SegmentVsBoxRecord({U(7), U(11.5), 0}, {U(13), U(11.5), 0}, turned, hit));
    EXPECT_NEAR(hit.point.x, U(9.5), 4);
    EXPECT_NEAR(hit.normal.x, -4096, 2);
    EXPECT_FALSE(SegmentVsBoxRecord({U(7), U(12.5), 0}, {U(13), U(12.5), 0}, turned, hit));
}

TEST(CollisionPrimitivesTest, AZeroLengthSegmentMeetsNoBoxAndNoTriangleDividingByNothing) {
    sSweepHit hit;
    EXPECT_FALSE(SegmentVsBoxRecord({0, 0, 0}, {0, 0, 0}, kUnitBox, hit));
    EXPECT_FALSE(SegmentVsTriangle({U(1), U(1), U(1)}, {U(1), U(1), U(1)}, Floor(), hit));
    // Just behind the plane counts as on it.
    ASSERT_TRUE(SegmentVsTriangle({U(1), U(1), -100}, {U(1), U(1), -100}, Floor(), hit));
    EXPECT_EQ(hit.fraction, 0);
}

TEST(CollisionPrimitivesTest, SegmentAgainstATriangleByItsSides) {
    struct sCase {
        const char* name;
        sFixedVector start, end;
        bool hits;
        int32_t fraction;
    };
    const sCase cases[] = {
        {"down through the face", {U(1), U(1), U(2)}, {U(1), U(1), U(-2)}, true, 2048},
        {"up from behind", {U(1), U(1), U(-2)}, {U(1), U(1), U(2)}, false, 0},
        {"outside the edges", {U(3), U(3), U(2)}, {U(3), U(3), U(-2)}, false, 0},
        {"starting 0.1 behind", {U(1), U(1), -409}, {U(1), U(1), U(-3)}, true, 0},
        {"starting 0.2 behind", {U(1), U(1), -820}, {U(1), U(1), U(-3)}, false, 0},
        {"stopping in front", {U(1), U(1), U(2)}, {U(1), U(1), U(1)}, false, 0},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        sSweepHit hit;
        ASSERT_EQ(SegmentVsTriangle(c.start, c.end, Floor(), hit), c.hits);
        if (!c.hits) continue;
        EXPECT_EQ(hit.fraction, c.fraction);
        EXPECT_EQ(hit.normal.z, 4096);
    }
    // A wall is not hit within 0.2 units below its top.
    const sMeshTriangle wall = Triangle({0, 0, 0}, {U(4), 0, 0}, {0, 0, U(4)});
    sSweepHit hit;
    EXPECT_TRUE(SegmentVsTriangle({U(1), U(-1), U(2)}, {U(1), U(1), U(2)}, wall, hit));
    EXPECT_FALSE(SegmentVsTriangle({U(0.1), U(-1), U(3.85)}, {U(0.1), U(1), U(3.85)}, wall, hit));
}

TEST(CollisionPrimitivesTest, SweptSpheresMeetWhenClosingInAndNotWhenLeaving) {
    sSweepHit hit;
    ASSERT_TRUE(SphereVsSphereSweep({U(-5), 0, 0}, {U(5), 0, 0}, {0, 0, 0}, U(1), hit));
    EXPECT_NEAR(hit.fraction, 1638, 2);  // 4 of 10 units
    EXPECT_NEAR(hit.point.x, U(-1), 8);
    EXPECT_FALSE(SphereVsSphereSweep({U(-5), U(2), 0}, {U(5), U(2), 0}, {0, 0, 0}, U(1), hit));
    EXPECT_FALSE(SphereVsSphereSweep({U(-5), 0, 0}, {U(-3), 0, 0}, {0, 0, 0}, U(1), hit));
    // Starting inside and moving away: nothing; moving in: at once.
    EXPECT_FALSE(SphereVsSphereSweep({U(0.5), 0, 0}, {U(3), 0, 0}, {0, 0, 0}, U(1), hit));
    ASSERT_TRUE(SphereVsSphereSweep({U(0.5), 0, 0}, {U(-3), 0, 0}, {0, 0, 0}, U(1), hit));
    EXPECT_EQ(hit.fraction, 0);
    // A point reached by a moving sphere is the contact.
    ASSERT_TRUE(PointVsSphereSweep({U(-5), 0, 0}, {U(5), 0, 0}, {0, 0, 0}, U(1), hit));
    EXPECT_EQ(hit.point.x, 0);
    EXPECT_EQ(hit.normal.x, -4096);
}

TEST(CollisionPrimitivesTest, SphereAgainstAnOrientedBoxGivesTheClosestPoint) {
    sFixedMatrix box;
    box.SetIdentity();
    box.t = {U(10), 0, 0};
    sOverlapHit hit;
    ASSERT_TRUE(SphereVsOrientedBox({U(12.5), 0, 0}, U(1), box, {U(2), U(2), U(2)}, hit));
    EXPECT_EQ(hit.point.x, U(12));
    EXPECT_EQ(hit.normal.x, 4096);
    EXPECT_EQ(hit.depth, U(0.5));
    EXPECT_FALSE(SphereVsOrientedBox({U(13.5), 0, 0}, U(1), box, {U(2), U(2), U(2)}, hit));
    // A centre at the surface gives no normal.
    ASSERT_TRUE(SphereVsOrientedBox({U(12) + 30, 0, 0}, U(1), box, {U(2), U(2), U(2)}, hit));
    EXPECT_EQ(hit.normal.x, 0);
    EXPECT_EQ(hit.normal.z, 0);
}

TEST(CollisionPrimitivesTest, OrientedBoxesOverlapUnlessAnAxisSeparatesThem) {
    sFixedMatrix a, b;
    a.SetIdentity();
    b.SetIdentity();
    a.t = {U(3), 0, 0};
    b.t = {0, 0, 0};
    sOverlapHit hit;
    ASSERT_TRUE(OrientedBoxVsOrientedBox(a, {U(1), U(1), U(1)}, b, {U(2.5), U(1), U(1)}, hit));
    EXPECT_EQ(hit.normal.x, 4096);
    EXPECT_FALSE(OrientedBoxVsOrientedBox(a, {U(1), U(1), U(1)}, b, {U(1.5), U(1), U(1)}, hit));
    // Turned by 45 degrees B reaches 1.41 along x: only the cross axes and
    // B's own separate them at 2.6.
    b.SetRotateZ(8192);
    a.t = {U(2.6), U(2.6), 0};
    EXPECT_FALSE(OrientedBoxVsOrientedBox(a, {U(1), U(1), U(1)}, b, {U(1), U(1), U(1)}, hit));
    a.t = {U(2.2), 0, 0};
    EXPECT_TRUE(OrientedBoxVsOrientedBox(a, {U(1), U(1), U(1)}, b, {U(1), U(1), U(1)}, hit));
    // Coinciding positions leave the normal as it was.
    a.t = b.t;
    hit.normal = {1, 2, 3};
    ASSERT_TRUE(OrientedBoxVsOrientedBox(a, {U(1), U(1), U(1)}, b, {U(1), U(1), U(1)}, hit));
    EXPECT_EQ(hit.normal.x, 1);
    EXPECT_EQ(hit.normal.z, 3);
}

TEST(CollisionPrimitivesTest, SweptSphereAgainstABoxMeetsItsFacesEdgesAndCorners) {
    struct sCase {
        const char* name;
        sFixedVector start, end;
        sFixedVector point;     // on the box
        sShortVector normal;    // roughly
    };
    const double r = 0.5;
    const sCase cases[] = {
        {"face", {U(-4), 0, 0}, {U(4), 0, 0}, {U(-1), 0, 0}, {-4096, 0, 0}},
        {"edge", {U(-4), U(-4), 0}, {U(4), U(4), 0}, {U(-1), U(-1), 0}, {-2896, -2896, 0}},
        {"corner", {U(-4), U(-4), U(-4)}, {U(4), U(4), U(4)}, {U(-1), U(-1), U(-1)}, {-2365, -2365, -2365}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        sSweepHit hit;
        ASSERT_TRUE(SphereVsBoxRecordSweep(c.start, c.end, U(r), kUnitBox, hit));
        EXPECT_NEAR(hit.point.x, c.point.x, 8);
        EXPECT_NEAR(hit.point.y, c.point.y, 8);
        EXPECT_NEAR(hit.point.z, c.point.z, 8);
        EXPECT_NEAR(hit.normal.x, c.normal.x, 16);
        EXPECT_NEAR(hit.normal.y, c.normal.y, 16);
        EXPECT_NEAR(hit.normal.z, c.normal.z, 16);
    }
    // Passing the edge diagonally just outside the sphere's reach: nothing.
    sSweepHit hit;
    EXPECT_FALSE(SphereVsBoxRecordSweep({U(-4), U(-1.8), 0}, {U(-1.8), U(-4), 0}, U(r), kUnitBox, hit));
    // Starting against a face and moving away: nothing.
    EXPECT_FALSE(SphereVsBoxRecordSweep({U(-1.2), 0, 0}, {U(-4), 0, 0}, U(r), kUnitBox, hit));
}

// A mover's box: a matrix a quarter turn about the vertical (its right
// axis along world y) with its centre at (10, 0, 0), so that its half
// extents 2.0 and 0.5 lie along world y and x.
TEST(CollisionPrimitivesTest, SweptSphereAgainstAnOrientedBoxAnswersInTheWorld) {
    sFixedMatrix box;
    box.SetIdentity();
    box.m[0] = 0;
    box.m[1] = 4096;  // right: world y
    box.m[3] = -4096;  // forward: world -x
    box.m[4] = 0;
    box.t = {U(10), 0, 0};
    const sFixedVector half{U(2), U(0.5), U(1)};
    sSweepHit hit;
    ASSERT_TRUE(SphereVsOrientedBoxSweep({U(5), U(1), 0}, {U(15), U(1), 0}, U(0.5), box, half, hit));
    EXPECT_NEAR(hit.fraction, 1638, 2);  // the sphere's front at x 9.5
    EXPECT_NEAR(hit.point.x, U(9.5), 8);
    EXPECT_NEAR(hit.point.y, U(1), 8);
    EXPECT_EQ(hit.normal.x, -4096);
    EXPECT_EQ(hit.normal.y, 0);
    // Passing beyond its end along y: nothing.
    EXPECT_FALSE(SphereVsOrientedBoxSweep({U(5), U(2.6), 0}, {U(15), U(2.6), 0}, U(0.5), box, half, hit));
}

TEST(CollisionPrimitivesTest, SegmentAgainstACylinderMeetsItsSideAndItsRoundedTop) {
    const sCylinderRecord post{U(10), U(10), 0, U(1), U(4), 0};
    sSweepHit hit;
    ASSERT_TRUE(SegmentVsCylinder({U(5), U(10), U(2)}, {U(15), U(10), U(2)}, post, hit));
    EXPECT_EQ(hit.fraction, U(0.4));
    EXPECT_EQ(hit.normal.x, -4096);
    // Above the top the rounded top takes over; below the base nothing.
    ASSERT_TRUE(SegmentVsCylinder({U(5), U(10), U(4.5)}, {U(15), U(10), U(4.5)}, post, hit));
    EXPECT_GT(hit.point.z, U(4));
    EXPECT_FALSE(SegmentVsCylinder({U(5), U(10), U(-1)}, {U(15), U(10), U(-1)}, post, hit));
    // Straight down onto the top.
    ASSERT_TRUE(SegmentVsCylinder({U(10), U(10), U(8)}, {U(10), U(10), U(2)}, post, hit));
    EXPECT_EQ(hit.point.z, U(5));
    EXPECT_EQ(hit.normal.z, 4096);
    // Starting inside: moving in hits at once, moving out does not.
    ASSERT_TRUE(SegmentVsCylinder({U(10.5), U(10), U(2)}, {U(9), U(10), U(2)}, post, hit));
    EXPECT_EQ(hit.fraction, 0);
    EXPECT_EQ(hit.normal.x, 4096);
    EXPECT_FALSE(SegmentVsCylinder({U(10.5), U(10), U(2)}, {U(14), U(10), U(2)}, post, hit));
    // A sphere's sweep is the grown cylinder's, the contact on the post.
    ASSERT_TRUE(SphereVsCylinderSweep({U(5), U(10), U(2)}, {U(15), U(10), U(2)}, U(0.5), post, hit));
    EXPECT_NEAR(hit.point.x, U(9), 8);
}

TEST(CollisionPrimitivesTest, SphereAgainstATriangleFromItsFrontOnly) {
    sOverlapHit hit;
    ASSERT_TRUE(SphereVsTriangle({U(1), U(1), U(0.5)}, U(1), Floor(), hit));
    EXPECT_EQ(hit.point.z, 0);
    EXPECT_EQ(hit.normal.z, 4096);
    EXPECT_EQ(hit.depth, U(0.5));
    EXPECT_FALSE(SphereVsTriangle({U(1), U(1), U(-0.5)}, U(1), Floor(), hit));
    EXPECT_FALSE(SphereVsTriangle({U(1), U(1), U(1.5)}, U(1), Floor(), hit));
    // Beside the edge x = 0: the closest point of that edge.
    ASSERT_TRUE(SphereVsTriangle({U(-0.5), U(1), U(0.25)}, U(1), Floor(), hit));
    EXPECT_EQ(hit.point.x, 0);
    EXPECT_EQ(hit.point.y, U(1));
    EXPECT_LT(hit.normal.x, 0);
}

TEST(CollisionPrimitivesTest, SweptSphereAgainstATriangleMeetsItsFaceAndItsEdges) {
    sSweepHit hit;
    ASSERT_TRUE(SphereVsTriangleSweep({U(1), U(1), U(3)}, {U(1), U(1), U(-1)}, U(1), Floor(), hit));
    EXPECT_EQ(hit.fraction, 2048);
    EXPECT_EQ(hit.point.z, 0);
    EXPECT_EQ(hit.normal.z, 4096);
    // Past the edge x = 0 the sphere grazes it.
    ASSERT_TRUE(SphereVsTriangleSweep({U(-0.5), U(1), U(3)}, {U(-0.5), U(1), U(-1)}, U(1), Floor(), hit));
    EXPECT_EQ(hit.point.x, 0);
    EXPECT_GT(hit.fraction, 2048);
    EXPECT_FALSE(SphereVsTriangleSweep({U(-2), U(1), U(3)}, {U(-2), U(1), U(-1)}, U(1), Floor(), hit));
    // Lying on it and lifting off: nothing.
    EXPECT_FALSE(SphereVsTriangleSweep({U(1), U(1), U(0.9)}, {U(1), U(1), U(3)}, U(1), Floor(), hit));
}

TEST(CollisionPrimitivesTest, ABodysCircleMeetsABoxSideOnlyAtItsHeight) {
    const sBoxRecord wall{{0, 0, U(2)}, {U(1), U(1), U(2)}, 0, 0};
    sOverlapHit hit;
    ASSERT_TRUE(CircleVsBoxRecordSide({U(1.5), 0, U(1)}, U(1), U(2), wall, hit));
    EXPECT_EQ(hit.normal.x, 4096);
    EXPECT_EQ(hit.depth, U(0.5));
    EXPECT_EQ(hit.point.x, U(2));
    // On the roof (within 0.05 of the top) or below the bottom: nothing.
    EXPECT_FALSE(CircleVsBoxRecordSide({U(1.5), 0, U(3.96)}, U(1), U(2), wall, hit));
    EXPECT_FALSE(CircleVsBoxRecordSide({U(1.5), 0, U(-2.5)}, U(1), U(2), wall, hit));
    sSweepHit sweep;
    ASSERT_TRUE(CircleVsBoxRecordSweep({U(4), 0, U(1)}, {U(0), 0, U(1)}, U(1), U(2), wall, sweep));
    EXPECT_EQ(sweep.fraction, U(0.5));
    EXPECT_EQ(sweep.normal.x, 4096);
}

TEST(CollisionPrimitivesTest, ABuiltMeshBlockCarriesItsTrianglesAndBounds) {
    const std::vector<sFixedVector> vertices{{0, 0, 0}, {U(6), 0, U(3)}, {U(6), U(4), U(3)}, {0, U(4), 0}};
    const std::vector<uint8_t> indices{0, 1, 2, 0, 2, 3};
    std::vector<uint8_t> block(MeshBlockBytes(4, 2));
    ASSERT_TRUE(BuildMeshBlock(block, vertices, indices));
    using record_bytes::Get16;
    using record_bytes::Get32;
    EXPECT_EQ(static_cast<int32_t>(Get32(block, 0)), 0);
    EXPECT_EQ(static_cast<int32_t>(Get32(block, 8)), U(6));
    EXPECT_EQ(static_cast<int32_t>(Get32(block, 12)), U(4));
    EXPECT_EQ(Get16(block, 16), 4);
    EXPECT_EQ(Get16(block, 18), 2);
    // The first triangle at 20 + 48: centroid, indices, radius class, then
    // the face normal and three outward edge normals.
    const size_t t = 20 + 4 * 12;
    EXPECT_EQ(static_cast<int32_t>(Get32(block, t)), U(4));
    EXPECT_EQ(static_cast<int32_t>(Get32(block, t + 8)), U(2));
    EXPECT_EQ(block[t + 12], 0);
    EXPECT_EQ(block[t + 14], 2);
    // 4.67 units to the far corner, times 1.1 in whole units, plus one.
    EXPECT_EQ(block[t + 15], 6);
    const auto normal = [&](size_t at) {
        return sShortVector{static_cast<int16_t>(Get16(block, at)), static_cast<int16_t>(Get16(block, at + 2)),
                            static_cast<int16_t>(Get16(block, at + 4))};
    };
    const sShortVector face = normal(t + 16);
    EXPECT_LT(face.x, 0);
    EXPECT_GT(face.z, 3600);
    // Edge P0-P1 runs along y = 0: its outward normal points to -y.
    EXPECT_LT(normal(t + 22).y, -4000);
    // Edge P1-P2 along x = 6: to +x.
    EXPECT_GT(normal(t + 28).x, 3600);

    // Too many vertices, a stray index or too little room build nothing.
    std::vector<uint8_t> small(MeshBlockBytes(4, 1));
    EXPECT_FALSE(BuildMeshBlock(small, vertices, indices));
    EXPECT_FALSE(BuildMeshBlock(block, vertices, std::vector<uint8_t>{0, 1, 7}));
    // An empty block's bounds are inverted.
    std::vector<uint8_t> empty(MeshBlockBytes(0, 0));
    ASSERT_TRUE(BuildMeshBlock(empty, {}, {}));
    EXPECT_EQ(static_cast<int32_t>(Get32(empty, 0)), 2147483647);
    EXPECT_EQ(static_cast<int32_t>(Get32(empty, 8)), -2147483647);
}

TEST(CollisionPrimitivesTest, ATransformedMeshBlockTurnsItsNormalsWithItsVertices) {
    const std::vector<sFixedVector> vertices{{0, 0, 0}, {U(4), 0, 0}, {0, U(4), 0}};
    std::vector<uint8_t> block(MeshBlockBytes(3, 1));
    ASSERT_TRUE(BuildMeshBlock(block, vertices, std::vector<uint8_t>{0, 1, 2}));
    // A quarter turn about x and a move to (10, 0, 5): the floor becomes a
    // wall, (0, 4, 0) going to (10, 0, 1).
    sFixedMatrix m;
    m.SetIdentity();
    m.SetRotateX(16384);
    m.t = {U(10), 0, U(5)};
    TransformMeshBlock(block, m);
    const sMeshTriangle t = DecodeTriangle(cMeshBlockView(block).Triangle(0));
    EXPECT_NEAR(t.corners[1].x, U(14), 2);
    EXPECT_NEAR(t.corners[2].z, U(1), 2);
    EXPECT_NEAR(std::abs(t.normal.y), 4096, 2);
    EXPECT_NEAR(t.normal.z, 0, 2);
    EXPECT_NEAR(cMeshBlockView(block).MinX(), U(10), 2);
    EXPECT_NEAR(cMeshBlockView(block).MaxX(), U(14), 2);
}

}  // namespace
