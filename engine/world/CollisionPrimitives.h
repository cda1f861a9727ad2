#pragma once
// The geometric tests every collision query, the mover collision pass and
// the physics build on, all in 4.12 fixed point: overlaps and sweeps of
// spheres, oriented boxes, box records, vertical cylinders and triangles;
// and the building of triangle mesh blocks from model geometry.
//
// Sweep results carry a fraction along the path (4.12, 0 the start, 4096
// the end; a sweep fails past 4096), a contact point and a normal. Overlap
// results carry a contact point, a normal pointing from the obstacle
// towards the tested body and a depth (radius less distance).

#include <array>
#include <cstdint>
#include <span>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/FixedMatrix.h"
#include "engine/world/CollisionData.h"

struct sSweepHit {
    int32_t fraction = 0;
    sFixedVector point{};
    sShortVector normal{};
};

struct sOverlapHit {
    sFixedVector point{};
    sShortVector normal{};
    int32_t depth = 0;
};

// Unit normals of the box faces: 0 -x, 1 -y, 2 -z, 3 +x, 4 +y, 5 +z.
extern const std::array<sShortVector, 6> kAxisNormals;

// unit(v) as 4.12: each component (v << 32) / |v| >> 20, |v| the integer
// square root of the 64-bit sum of squares; zero for a zero vector.
sShortVector UnitVector(const sFixedVector& v);

// A point or direction into a box record's frame (rotation by minus its
// heading about its centre) and back out.
sFixedVector IntoBoxFrame(const sFixedVector& point, const sBoxRecord& box);
sFixedVector OutOfBoxFrame(const sFixedVector& local, const sBoxRecord& box);
sShortVector OutOfBoxFrame(const sShortVector& local, const sBoxRecord& box);
// The rotation of a box record's heading (rows right, forward, up) with its
// centre as position.
sFixedMatrix BoxRecordMatrix(const sBoxRecord& box);

// Overlaps.
bool SphereVsOrientedBox(const sFixedVector& centre, int32_t radius, const sFixedMatrix& box,
                         const sFixedVector& halfExtents, sOverlapHit& out);
// Separating axes of the two boxes (3 + 3 + 9). On overlap the normal is
// unit(A's position - B's position), left as it was when they coincide;
// the point lies midway between the two surfaces along that line.
bool OrientedBoxVsOrientedBox(const sFixedMatrix& a, const sFixedVector& halfA, const sFixedMatrix& b,
                              const sFixedVector& halfB, sOverlapHit& out);
// Only the front side: the centre lies above the plane by at most radius.
bool SphereVsTriangle(const sFixedVector& centre, int32_t radius, const sMeshTriangle& triangle, sOverlapHit& out);
// A body standing on base (centre x, y and its lowest z) with a radius and
// a height against the sides of a box record.
bool CircleVsBoxRecordSide(const sFixedVector& base, int32_t radius, int32_t height, const sBoxRecord& box,
                           sOverlapHit& out);
// The circle overlaps the block's bounds rectangle.
bool CircleTouchesBlock(int32_t x, int32_t y, int32_t radius, const cMeshBlockView& block);

// Sweeps.
// A sphere of combined radius at centre against the path start -> end. A
// path starting inside and leaving meets nothing.
bool SphereVsSphereSweep(const sFixedVector& start, const sFixedVector& end, const sFixedVector& centre,
                         int32_t radius, sSweepHit& out);
// A sphere moving start -> end reaches a fixed point; the contact is the
// point.
bool PointVsSphereSweep(const sFixedVector& start, const sFixedVector& end, const sFixedVector& point,
                        int32_t radius, sSweepHit& out);
bool SegmentVsBoxRecord(const sFixedVector& start, const sFixedVector& end, const sBoxRecord& box, sSweepHit& out);
// Entry and exit fractions of the segment through the axis-aligned box.
bool SegmentVsAxisBox(const sFixedVector& start, const sFixedVector& end, const sFixedVector& min,
                      const sFixedVector& max, int32_t& enter, int32_t& exit);
bool SphereVsBoxRecordSweep(const sFixedVector& start, const sFixedVector& end, int32_t radius, const sBoxRecord& box,
                            sSweepHit& out);
// The same against an oriented box (a matrix whose position is the box's
// centre, and its half extents): the path is swept in the box's frame and
// the contact point and normal are turned back to the world.
bool SphereVsOrientedBoxSweep(const sFixedVector& start, const sFixedVector& end, int32_t radius,
                              const sFixedMatrix& box, const sFixedVector& halfExtents, sSweepHit& out);
bool SegmentVsCylinder(const sFixedVector& start, const sFixedVector& end, const sCylinderRecord& cylinder,
                       sSweepHit& out);
bool SphereVsCylinderSweep(const sFixedVector& start, const sFixedVector& end, int32_t radius,
                           const sCylinderRecord& cylinder, sSweepHit& out);
bool SegmentVsTriangle(const sFixedVector& start, const sFixedVector& end, const sMeshTriangle& triangle,
                       sSweepHit& out);
bool SphereVsTriangleSweep(const sFixedVector& start, const sFixedVector& end, int32_t radius,
                           const sMeshTriangle& triangle, sSweepHit& out);
// The swept form of CircleVsBoxRecordSide: the body's base moves start ->
// end (horizontally), under the same vertical condition at the start.
bool CircleVsBoxRecordSweep(const sFixedVector& start, const sFixedVector& end, int32_t radius, int32_t height,
                            const sBoxRecord& box, sSweepHit& out);

// Mesh building --------------------------------------------------------------

// The face normal and the outward edge normals (edge x face normal) of the
// triangle P0 P1 P2, as the sector parse stores them.
void ComputeTriangleNormals(const sFixedVector& p0, const sFixedVector& p1, const sFixedVector& p2,
                            sShortVector& face, std::array<sShortVector, 3>& edges);
// Bytes of a mesh block of that many vertices and triangles.
uint32_t MeshBlockBytes(uint32_t vertices, uint32_t triangles);
// One triangle record: indices, normals, the centroid (mean of the
// corners) and the radius class.
void BuildTriangle(uint8_t* out, const std::array<uint8_t, 3>& indices, std::span<const sFixedVector> vertices);
// A mesh block of the vertices and one triangle per three indices, bounds
// from the triangles' corners; written into out, which must hold
// MeshBlockBytes. False (nothing written) when it does not fit, an index
// names no vertex, or there are more than 256 vertices.
bool BuildMeshBlock(std::span<uint8_t> out, std::span<const sFixedVector> vertices,
                    std::span<const uint8_t> indices);
// Moves every vertex by the matrix and rebuilds the triangle records, so
// that normals and centroids follow the vertices.
void TransformMeshBlock(std::span<uint8_t> block, const sFixedMatrix& matrix);
// Bounds from the triangles' corners; an empty block gets min +2147483647
// and max -2147483647.
void UpdateMeshBlockBounds(std::span<uint8_t> block);
