/*
 * Answers the game's collision queries over the loaded sectors: ground height below a point, a
 * segment or a moving sphere against the static world, and a sphere against nearby movers. A query
 * clears the sCollisionQuery it is given, gathers nearby boxes, cylinders and mesh triangles, runs
 * the geometric tests on them and appends contacts. Static geometry comes first in the sphere
 * queries, and a hit there ends the query before any entity is looked at. TestSegment and
 * SweepSphere write into the shared global query, which Hit and HitBox then read, so the answer
 * must be used before the next such call. The installed world pointer, the synthetic ground box
 * and the void ground height are file-wide state too.
 */
#include "engine/world/CollisionWorld.h"

#include <algorithm>
#include <array>

#include "engine/core/Entity.h"
#include "engine/core/EntityCast.h"
#include "engine/core/SectorGrid.h"
#include "engine/world/CollisionPrimitives.h"
#include "engine/world/SimpleMover.h"

namespace {

// Built on the first call, so it can be used whatever the order in which other static objects
// start up.
cCollisionWorld& DefaultWorld() {
    static cCollisionWorld world;
    return world;
}

// Null means DefaultWorld answers. The pointer is not owned: an installed world must stay alive
// until another one, or null, is set.
cCollisionWorld* gInstalledWorld = nullptr;

// Holds the ground box made by the latest GatherBoxesNear that was asked to add one.
// SyntheticGroundBox hands out a reference to it, so what a caller sees there changes with the
// next such gather.
sBoxRecord gGroundBox{};
// What Hit() answers when the last query found nothing.
const sContact gNoContact;
int32_t gVoidGroundHeight = kVoidGroundHeight;

// Entities are looked for this much beyond the query's own reach.
constexpr int32_t kEntityMargin = 24576;
// A box top at most this far above the probe is ground (0.5 units).
constexpr int32_t kStepUpReach = 2047;
// Low boxes only: a bottom at most 2.0 units up.
constexpr int32_t kLowBoxBottom = 2 * kFixedOne;
// A ground cell counts only for probes from at least -0.5 units.
constexpr int32_t kGroundCellProbeFloor = -2048;
// The synthetic ground box of the gathers.
constexpr int32_t kGroundBoxHalfSide = 409600;
// The box centre is put this far below the ground height, which brings the top face level with the
// ground itself.
constexpr int32_t kGroundBoxHalfDepth = 2048;
// The segment test's ground: probed from this high above the crossing, a
// box this wide whose top is z 0.
constexpr int32_t kSegmentGroundProbeLift = 100 * kFixedOne;
constexpr int32_t kSegmentGroundHalfSide = 10 * kFixedOne;
constexpr int32_t kSegmentGroundHalfDepth = kFixedOne;
// Cells whose centre lies horizontally within about 70.71 units of the
// segment, at most 256 of them.
constexpr int64_t kSegmentCellReach2 = 83886080000;
constexpr int32_t kMaxSegmentCells = 256;
// Cells are squares of 50 units, and the two values below are the centre of column 0 and row 0.
// Column 70 therefore has its centre at -3475 + 70 * 50 = 25 units. The reach above is a full cell
// diagonal, twice the distance from a centre to a corner, so a cell the segment passes through is
// always within it.
constexpr int32_t kCellSide = 50 * kFixedOne;
constexpr int32_t kFirstCellCentreX = -3475 * kFixedOne;
constexpr int32_t kFirstCellCentreY = -2475 * kFixedOne;
// Room of the gathers inside the queries.
constexpr int32_t kSphereBoxRoom = 64;
constexpr int32_t kCylinderRoom = 32;
constexpr int32_t kSphereTriangleRoom = 96;
// The segment test gathers more: a long segment's midpoint reaches far.
constexpr int32_t kSegmentTriangleRoom = 256;
// Water-level surfaces of the sweep and the sphere test.
constexpr int32_t kUpNormalZ = 4056;
constexpr int32_t kSurfaceTolerance = 40;

bool IsWaterLevel(int32_t z) { return z == kGroundWaterSurface || z == kGroundDefaultHeight; }
// The looser form of IsWaterLevel, for contact points that come out of a sweep and may be a few
// steps off through rounding. 40 steps are about 0.01 units. The difference is taken in 64 bits so
// that no z can overflow it.
bool IsNearWaterLevel(int32_t z) {
    return std::abs(int64_t{z} - kGroundDefaultHeight) <= kSurfaceTolerance ||
           std::abs(int64_t{z} - kGroundWaterSurface) <= kSurfaceTolerance;
}

int32_t Distance(const sFixedVector& a, const sFixedVector& b) {
    return static_cast<int32_t>(IntegerSqrt(static_cast<uint64_t>(DistanceSquared(a, b))));
}

// Fraction 0 gives start and 4096 gives end exactly. The shift rounds towards minus infinity, not
// towards zero: halfway from 0 to -1 is -1, while halfway from 0 to 1 is 0.
sFixedVector PointAt(const sFixedVector& start, const sFixedVector& end, int32_t fraction) {
    const auto along = [fraction](int32_t a, int32_t b) {
        return static_cast<int32_t>(a + ((int64_t{b} - a) * fraction >> kFixedShift));
    };
    return {along(start.x, end.x), along(start.y, end.y), along(start.z, end.z)};
}

// The ground probe over the loaded data, whatever world is installed.
sContact ProbeGround(const sFixedVector& position, uint32_t options) {
    // The height is settled in three stages: the water map gives a base, then mesh triangles and
    // then boxes may replace it, but only with something strictly higher. On equal heights the
    // earlier stage therefore keeps its normal and surface.
    sContact out;
    out.point = position;
    out.normal = {0, 0, kFixedOne};
    const sSector* sector = CollisionSectorAt(position.x, position.y);
    if (!sector) {
        // Without this option the probe's own height comes back for an unloaded sector, so a body
        // standing there neither falls nor rises. GatherBoxesNear asks for zero instead, to have a
        // level for its ground box.
        if (options & ground::kZeroWhenUnloaded) out.point.z = 0;
        return out;
    }
    const bool floor = (options & ground::kBelowWaterFloor) != 0;
    int32_t height = kGroundDefaultHeight;
    out.inWater = 0;
    out.surface = sContact::kSurfaceWater;
    if (const std::span<const uint8_t> map = sector->Block(kSectorBlockWaterMap); !map.empty()) {
        const uint8_t cell = WaterMapValue(map, *sector, position.x, position.y);
        if (cell == kWaterWater) {
            height = floor ? kGroundUnderWaterFloor : kGroundWaterSurface;
            out.inWater = 1;
            out.surface = floor ? sContact::kSurfaceSolid : sContact::kSurfaceWater;
        } else if (cell == kWaterGround && position.z >= kGroundCellProbeFloor) {
            // A ground cell probed from below the limit fails this test and falls to the next
            // branch: it gets the void height if the floor was asked for, and otherwise keeps the
            // default height and the water surface set above.
            height = 0;
            out.surface = sContact::kSurfaceSolid;
        } else if (floor) {
            height = gVoidGroundHeight;
            out.surface = sContact::kSurfaceSolid;
        }
    }

    if (!(options & ground::kSkipMeshes)) {
        CollisionMeshIterator meshes(position);
        for (std::span<uint8_t> mesh = meshes.Next(); !mesh.empty(); mesh = meshes.Next()) {
            const cMeshBlockView block(mesh);
            // Min inclusive, max exclusive.
            if (position.x < block.MinX() || position.x >= block.MaxX() || position.y < block.MinY() ||
                position.y >= block.MaxY()) {
                continue;
            }
            for (uint32_t t = 0; t < block.TriangleCount(); ++t) {
                const sTriangleRef ref = block.Triangle(t);
                // Only the z of the normal is read from the raw record here, so that vertical
                // triangles are dropped before the cost of a full decode. They have no single
                // height over a point, and nz is the divisor below.
                const int16_t nz = static_cast<int16_t>(ReadLittleEndian16(ref.triangle + kMeshTriangleNormalOffset + 4));
                if (nz == 0) continue;
                const sMeshTriangle triangle = DecodeTriangle(ref);
                // Solves the triangle's plane for z at the probe's x and y. The 4.12 scale of the
                // normal cancels in the division. With normal (-2896, 0, 2896), centroid at the
                // origin and x = 4096, lean / nz is -4096 and z becomes 4096: one unit up for one
                // unit along.
                const int64_t lean = int64_t{triangle.normal.x} * (int64_t{position.x} - triangle.centroid.x) +
                                     int64_t{triangle.normal.y} * (int64_t{position.y} - triangle.centroid.y);
                const int64_t z = triangle.centroid.z - lean / nz;
                // A triangle must lie strictly below the probe, with no step-up allowance such as
                // the boxes get further down.
                if (z <= height || z >= position.z) continue;
                bool inside = true;
                for (int32_t e = 0; e < 3 && inside; ++e) {
                    const sFixedVector& from = triangle.corners[e];
                    const sShortVector& n = triangle.edges[e];
                    // The edge normals point outwards, so the point is inside when it lies on or
                    // behind all three edges. A point exactly on an edge counts for both triangles
                    // that share it, which leaves no gap along the seam.
                    inside = int64_t{n.x} * (int64_t{position.x} - from.x) + int64_t{n.y} * (int64_t{position.y} - from.y) +
                                 int64_t{n.z} * (z - from.z) <=
                             0;
                }
                if (!inside) continue;
                height = static_cast<int32_t>(z);
                out.normal = triangle.normal;
                out.surface = sContact::kSurfaceSolid;
                // A deck or a jetty over the water's surface is stood on dry:
                // the water map still marks the water under it for boats.
                if (height >= kGroundWaterSurface) out.inWater = 0;
                // The first triangle that qualifies ends this block's turn, in the order the block
                // stores them. A later block can still raise the height.
                break;
            }
        }
    }

    CBoxListIterator boxes(position);
    for (const sBoxRecord* box = boxes.Next(); box != nullptr; box = boxes.Next()) {
        const sFixedVector local = IntoBoxFrame(position, *box);
        // The position is turned into the box's frame, where a rotated box becomes a plain
        // rectangle test. A point exactly on a side is outside.
        if (std::abs(local.x) >= box->halfExtents.x || std::abs(local.y) >= box->halfExtents.y) continue;
        const int32_t top = box->Top();
        // Unlike a triangle, a box top may lie somewhat above the probe, which is what lets a body
        // step up on it. From z = 0 a top at 2047 counts and one at 2048 does not.
        if (top <= height || int64_t{top} > int64_t{position.z} + kStepUpReach) continue;
        if ((options & ground::kLowBoxesOnly) && box->Bottom() > kLowBoxBottom) continue;
        height = top;
        out.normal = {0, 0, kFixedOne};
        out.surface = sContact::kSurfaceSolid;
        if (height >= kGroundWaterSurface) out.inWater = 0;
    }
    out.point.z = height;
    return out;
}

// The segment test's bookkeeping: hits appended at once, or only the
// nearest kept for the end.
class cSegmentRecorder {
public:
    // The query is held by reference and must outlive the recorder. The segment's length is worked
    // out once here for the fraction that Finish computes.
    cSegmentRecorder(sCollisionQuery& query, const sFixedVector& start, const sFixedVector& end, uint32_t flags)
        : mQuery(query), mStart(start), mLength(Distance(start, end)), mFlags(flags) {}

    // False when the query must stop.
    bool Record(const sSweepHit& hit) {
        if (mFlags & collision::kNearestOnly) {
            const int32_t distance = Distance(mStart, hit.point);
            // Nearness is measured from the segment's start to the contact point, and on equal
            // distances the earlier hit stays. Record answers true in this mode, so kStopAtFirst
            // has no effect together with kNearestOnly: a nearer hit may still come.
            if (!mHasBest || distance < mBestDistance) {
                mHasBest = true;
                mBestDistance = distance;
                mBest = hit;
            }
            return true;
        }
        Append(hit, hit.fraction);
        return (mFlags & collision::kStopAtFirst) == 0;
    }

    bool RecordBox(const sSweepHit& hit, const sBoxRecord& box) {
        mQuery.SetLastBox(box);
        return Record(hit);
    }

    // The nearest hit joins the query last; a zero-length segment gives it
    // fraction 0.
    bool Finish() {
        if (mHasBest) {
            // The fraction is rebuilt from the distance: a hit 2048 from the start of a segment
            // 8192 long gets 2048 * 4096 / 8192 = 1024, a quarter of the way.
            const int32_t fraction = mLength == 0 ? 0 : static_cast<int32_t>((int64_t{mBestDistance} << kFixedShift) / mLength);
            Append(mBest, fraction);
        }
        return mQuery.Count() > 0;
    }

private:
    void Append(const sSweepHit& hit, int32_t fraction) {
        sContact& contact = mQuery.Append();
        // The slot is set to defaults before it is filled, so that no field of an earlier contact
        // shows through in those not written here.
        contact = sContact{};
        contact.point = hit.point;
        contact.normal = hit.normal;
        contact.fraction = static_cast<int16_t>(fraction);
    }

    sCollisionQuery& mQuery;
    sFixedVector mStart;
    int32_t mLength;
    uint32_t mFlags;
    bool mHasBest = false;
    int32_t mBestDistance = 0;
    sSweepHit mBest{};
};

// The cells of the segment test, collected row by row.
int32_t CollectSegmentCells(const sFixedVector& start, const sFixedVector& end,
                            std::array<sSectorCell, kMaxSegmentCells>& cells) {
    const sSectorCell a = WorldToSector(start.x, start.y);
    const sSectorCell b = WorldToSector(end.x, end.y);
    const int64_t dx = int64_t{end.x} - start.x;
    const int64_t dy = int64_t{end.y} - start.y;
    const int64_t length2 = dx * dx + dy * dy;
    int32_t count = 0;
    // Goes through the rectangle of cells spanned by the two end cells and keeps those whose
    // centre is near the segment itself. On a long diagonal that drops the cells in the far
    // corners of the rectangle.
    for (int32_t row = std::min(a.row, b.row); row <= std::max(a.row, b.row); ++row) {
        for (int32_t column = std::min(a.column, b.column); column <= std::max(a.column, b.column); ++column) {
            const int64_t cx = int64_t{kFirstCellCentreX} + int64_t{column} * kCellSide;
            const int64_t cy = int64_t{kFirstCellCentreY} + int64_t{row} * kCellSide;
            int64_t px = cx - start.x;
            int64_t py = cy - start.y;
            const int64_t along = px * dx + py * dy;
            // Finds the point of the segment nearest to the cell's centre. If along is not
            // positive that is the start, and px and py already measure from it; past the full
            // length it is the end. A zero-length segment also stays with the start, which keeps
            // length2 from dividing as zero.
            if (length2 > 0 && along > 0) {
                if (along >= length2) {
                    px = cx - end.x;
                    py = cy - end.y;
                } else {
                    // The product is a sum of squared distances, and shifting it up by 12 bits may
                    // pass 64 bits, hence the wider type. The quotient is back within 0 to 4095.
                    const int64_t t = static_cast<int64_t>((static_cast<__int128>(along) << kFixedShift) / length2);
                    px -= (dx * t) >> kFixedShift;
                    py -= (dy * t) >> kFixedShift;
                }
            }
            if (px * px + py * py > kSegmentCellReach2) continue;
            // A full array ends the collection. The cells kept are those of the lowest rows, and
            // within a row the lowest columns.
            if (count == kMaxSegmentCells) return count;
            cells[static_cast<size_t>(count++)] = MakeSectorCell(column, row);
        }
    }
    return count;
}

// Gives null for a sector that is absent, not loaded or without data, so callers need a single
// check before they read its blocks.
const sSector* LoadedSector(sSectorCell cell) {
    const sSector* sector = SectorGrid().Sector(cell);
    return sector != nullptr && sector->loaded && sector->data != nullptr ? sector : nullptr;
}

// Whether any box of the cell (or of the collision list) that takes part in
// the pre-pass meets the segment.
bool PrePassHits(const sSector& sector, const sFixedVector& start, const sFixedVector& end) {
    sSweepHit hit;
    const tBoxList boxes(sector.Block(kSectorBlockBoxes));
    for (uint32_t i = 0; i < boxes.Count(); ++i) {
        const sBoxRecord box = boxes[i];
        if (!(box.flags & sBoxRecord::kNoPrePass) && SegmentVsBoxRecord(start, end, box, hit)) return true;
    }
    sBoxRecord box;
    for (int32_t i = 0; i < cPropCollisionList::kCapacity; ++i) {
        // Present fills box when the slot is in use, so it has to come first: the flags and the
        // segment test read what it wrote.
        if (PropCollisionList().Present(i, box) && !(box.flags & sBoxRecord::kNoPrePass) &&
            SegmentVsBoxRecord(start, end, box, hit)) {
            return true;
        }
    }
    return false;
}

// The boxes of the cell, then the collision list's, that the flags let in.
template <typename Visit>
bool ForEachCellBox(const sSector& sector, uint32_t flags, Visit visit) {
    // Answers false as soon as visit does, and the remaining boxes are then not seen. The
    // collision list is not tied to the sector passed in, so its boxes get a turn with every cell
    // a query goes through.
    const bool skipFlagged = (flags & collision::kSkipFlaggedBoxes) != 0;
    const tBoxList boxes(sector.Block(kSectorBlockBoxes));
    for (uint32_t i = 0; i < boxes.Count(); ++i) {
        const sBoxRecord box = boxes[i];
        if (skipFlagged && (box.flags & sBoxRecord::kSkippable)) continue;
        if (!visit(box)) return false;
    }
    sBoxRecord box;
    for (int32_t i = 0; i < cPropCollisionList::kCapacity; ++i) {
        if (!PropCollisionList().Present(i, box)) continue;
        if (skipFlagged && (box.flags & sBoxRecord::kSkippable)) continue;
        if (!visit(box)) return false;
    }
    return true;
}

// One cell's turn of the segment test; false when the query must stop.
bool TestSegmentCell(const sSector& sector, const sFixedVector& start, const sFixedVector& end, uint32_t flags,
                     cSegmentRecorder& recorder) {
    sSweepHit hit;
    if (flags & collision::kBoxes) {
        const bool go = ForEachCellBox(sector, flags, [&](const sBoxRecord& box) {
            return !SegmentVsBoxRecord(start, end, box, hit) || recorder.RecordBox(hit, box);
        });
        if (!go) return false;
    }
    // The ends must lie strictly on opposite sides of z = 0. A segment that merely starts or ends
    // on the ground does not count, and dz below cannot be zero.
    if ((flags & collision::kGround) && ((start.z > 0 && end.z < 0) || (start.z < 0 && end.z > 0))) {
        const int64_t dz = int64_t{end.z} - start.z;
        // From z 4096 down to -12288, dz is -16384 and t is 1024: the segment meets z = 0 a
        // quarter of the way along.
        const auto t = static_cast<int32_t>((-int64_t{start.z} << kFixedShift) / dz);
        sFixedVector crossing = PointAt(start, end, t);
        crossing.z += kSegmentGroundProbeLift;
        // The probe starts high so that boxes standing over the crossing are seen as well. If one
        // of them has its top above 0, the answer is that top, and the ground below it is not
        // tested.
        if (ProbeGround(crossing, ground::kSkipMeshes | ground::kBelowWaterFloor).point.z == 0) {
            const sBoxRecord groundBox{{crossing.x, crossing.y, -kSegmentGroundHalfDepth},
                                       {kSegmentGroundHalfSide, kSegmentGroundHalfSide, kSegmentGroundHalfDepth},
                                       0,
                                       0};
            if (SegmentVsBoxRecord(start, end, groundBox, hit) && !recorder.RecordBox(hit, groundBox)) return false;
        }
    }
    if (flags & collision::kCylinders) {
        const tCylinderList cylinders(sector.Block(kSectorBlockCylinders));
        for (uint32_t i = 0; i < cylinders.Count(); ++i) {
            if (SegmentVsCylinder(start, end, cylinders[i], hit) && !recorder.Record(hit)) return false;
        }
    }
    if (flags & collision::kMeshes) {
        // A sphere about the midpoint with half the segment's length encloses the whole segment,
        // so the gather can miss a triangle in its way only when the room runs out or the mesh
        // iterator for the midpoint does not offer its block.
        const sFixedVector middle = PointAt(start, end, kFixedOne / 2);
        std::array<sTriangleRef, kSegmentTriangleRoom> triangles;
        const int32_t count = GatherMeshTrianglesNear(middle, Distance(start, end) / 2, triangles);
        for (int32_t i = 0; i < count; ++i) {
            if (SegmentVsTriangle(start, end, DecodeTriangle(triangles[static_cast<size_t>(i)]), hit) &&
                !recorder.Record(hit)) {
                return false;
            }
        }
    }
    return true;
}

// The centre and shape of an entity as the queries see it: only movers
// have one.
const cSimpleMover* MoverOf(const cEntity& entity) { return EntityCast<cSimpleMover>(&entity); }

// Every mover near the point in the lists of the flags' entity classes
// that the filter accepts, until visit answers false.
template <typename Visit>
void VisitCandidateMovers(const sFixedVector& point, int32_t radius, uint32_t flags, cCollisionTestPredicate* filter,
                          Visit visit) {
    // The filter sees an entity before it is known to be a mover, so it must cope with any class
    // the flags let in. An entity that is not a mover is passed over and does not end the visit.
    cSectorEntityIterator entities;
    for (cEntity* entity = entities.Begin(point, Saturate32(int64_t{radius} + kEntityMargin),
                                          collision::ProcessListMask(flags));
         entity != nullptr; entity = entities.Next()) {
        if (filter && !filter->Accept(*entity)) continue;
        const cSimpleMover* mover = MoverOf(*entity);
        if (mover && !visit(*entity, *mover)) return;
    }
}

// The static part of the sphere test: the first box, else the first
// triangle, else the first cylinder that the sphere touches.
bool StaticSphereTest(sCollisionQuery& query, const sFixedVector& centre, int32_t radius, uint32_t flags) {
    // The first touch wins, not the deepest: boxes in gather order, then triangles, then
    // cylinders. At most one contact is appended.
    sOverlapHit hit;
    bool found = false;
    uint16_t surface = sContact::kSurfaceSolid;
    if (flags & (collision::kBoxes | collision::kGround)) {
        std::array<sBoxRecord, kSphereBoxRoom> boxes;
        // Either flag brings the boxes in. kGround decides whether the synthetic ground box joins
        // them, and as the gather puts it last, a real box that touches the sphere is reported
        // before the ground.
        const int32_t count = GatherBoxesNear(centre, radius, boxes, (flags & collision::kGround) != 0);
        for (int32_t i = 0; i < count && !found; ++i) {
            const sBoxRecord& box = boxes[static_cast<size_t>(i)];
            found = SphereVsOrientedBox(centre, radius, BoxRecordMatrix(box), box.halfExtents, hit);
        }
        if (found && IsWaterLevel(hit.point.z)) surface = sContact::kSurfaceWater;
    }
    if (!found && (flags & collision::kMeshes)) {
        std::array<sTriangleRef, kSphereTriangleRoom> triangles;
        const int32_t count = GatherMeshTrianglesNear(centre, radius, triangles);
        for (int32_t i = 0; i < count && !found; ++i) {
            found = SphereVsTriangle(centre, radius, DecodeTriangle(triangles[static_cast<size_t>(i)]), hit);
        }
    }
    if (!found && (flags & collision::kCylinders)) {
        std::array<sCylinderRecord, kCylinderRoom> cylinders;
        const int32_t count = GatherCylindersNear(centre, radius, cylinders);
        for (int32_t i = 0; i < count && !found; ++i) {
            const sCylinderRecord& c = cylinders[static_cast<size_t>(i)];
            const int64_t halfHeight = c.height / 2;
            const int64_t m = std::abs(int64_t{centre.z} - (int64_t{c.base} + halfHeight));
            const int64_t dx = int64_t{centre.x} - c.x;
            const int64_t dy = int64_t{centre.y} - c.y;
            const int64_t reach = int64_t{radius} + c.radius;
            // The sphere's centre must lie between the cylinder's ends, and the two circles must
            // meet. For base 0, height 8192 and radius 1024, a centre at z 2000 has m = 2096,
            // below 4096 - 1024 = 3072, so the circles alone decide; at z 7500 m is 3404 and the
            // closer test below follows.
            if (m > halfHeight || dx * dx + dy * dy > reach * reach) continue;
            // Within the band between the ends the two circles decide; near
            // an end (or on a squat cylinder) the sphere must reach the
            // cylinder itself: its centre, held to the cylinder's height,
            // lies within the radius of the disc there.
            if (!(m < halfHeight - c.radius)) {
                const int64_t flat = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(dx * dx + dy * dy)));
                const int64_t clampedZ = std::clamp<int64_t>(centre.z, c.base, int64_t{c.base} + c.height);
                const int64_t out = std::max<int64_t>(flat - c.radius, 0);
                const int64_t dz = int64_t{centre.z} - clampedZ;
                if (out * out + dz * dz > int64_t{radius} * radius) continue;
            }
            // The point of the side facing the centre.
            const sShortVector across = UnitVector({static_cast<int32_t>(dx), static_cast<int32_t>(dy), 0});
            hit.normal = across;
            hit.point = {static_cast<int32_t>(c.x + ((int64_t{across.x} * c.radius) >> kFixedShift)),
                         static_cast<int32_t>(c.y + ((int64_t{across.y} * c.radius) >> kFixedShift)), centre.z};
            const int64_t flat = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(dx * dx + dy * dy)));
            hit.depth = static_cast<int32_t>(reach - flat);
            found = true;
        }
    }
    if (!found) return false;
    sContact& contact = query.Append();
    contact = sContact{};
    contact.point = hit.point;
    contact.normal = hit.normal;
    contact.depth = hit.depth;
    contact.surface = surface;
    return true;
}

// The static part of the sweep; false when it recorded nothing.
bool StaticSweep(sCollisionQuery& query, const sFixedVector& start, const sFixedVector& end, int32_t radius,
                 uint32_t flags, bool boundMode) {
    const int32_t length = Distance(start, end);
    // No point the sphere can touch on its way lies farther from the start than its radius plus
    // the path's length, so one gather around the start serves the whole sweep.
    const int32_t reach = Saturate32(int64_t{radius} + length);
    const bool firstWins = (flags & collision::kStopAtFirst) != 0;
    bool found = false;
    bool waterBox = false;
    sSweepHit best;
    sSweepHit hit;
    // The comparison is strict, so on equal fractions the earlier candidate stays: a box before a
    // triangle, a triangle before a cylinder.
    const auto better = [&](const sSweepHit& h) { return !found || h.fraction < best.fraction; };

    if (flags & collision::kBoxes) {
        std::array<sBoxRecord, kSphereBoxRoom> boxes;
        // The ground box is added whenever boxes are tested; this sweep does not look at kGround
        // on its own.
        const int32_t count = GatherBoxesNear(start, reach, boxes, true);
        for (int32_t i = 0; i < count; ++i) {
            const sBoxRecord& box = boxes[static_cast<size_t>(i)];
            if ((flags & collision::kSkipFlaggedBoxes) && (box.flags & sBoxRecord::kSkippable)) continue;
            if (!SphereVsBoxRecordSweep(start, end, radius, box, hit)) continue;
            // A box in the way ends the static part with nothing recorded.
            if (flags & collision::kBoxPrePass) return false;
            if (better(hit)) {
                best = hit;
                found = true;
                waterBox = (box.flags & sBoxRecord::kWaterSurface) != 0;
            }
            if (firstWins) break;
        }
    }
    // With kStopAtFirst a box hit skips the triangles and cylinders. The loops over these two
    // still run to their end and keep the smallest fraction, so the flag chooses between kinds of
    // shape here rather than between single triangles.
    if ((flags & collision::kMeshes) && !(found && firstWins)) {
        const int32_t minX = std::min(start.x, end.x), maxX = std::max(start.x, end.x);
        const int32_t minY = std::min(start.y, end.y), maxY = std::max(start.y, end.y);
        CollisionMeshIterator meshes(start);
        for (std::span<uint8_t> mesh = meshes.Next(); !mesh.empty(); mesh = meshes.Next()) {
            const cMeshBlockView block(mesh);
            // In bound mode the block's rectangle, widened by the radius, is held against the
            // rectangle of the path. Otherwise the block is asked about the full reach in all
            // directions from the start, which for a long sweep takes in blocks behind it.
            const bool near = boundMode ? int64_t{block.MinX()} - radius <= maxX && int64_t{block.MaxX()} + radius >= minX &&
                                              int64_t{block.MinY()} - radius <= maxY && int64_t{block.MaxY()} + radius >= minY
                                        : block.BoundsContain(start.x, start.y, reach);
            if (!near) continue;
            for (uint32_t t = 0; t < block.TriangleCount(); ++t) {
                const sMeshTriangle triangle = DecodeTriangle(block.Triangle(t));
                // The radius class counts whole units. A triangle of class 2 stays a candidate up
                // to 8192 beyond the reach, measured from its centroid.
                const int64_t within = int64_t{reach} + int64_t{triangle.radiusClass} * kFixedOne;
                if (DistanceSquared(triangle.centroid, start) > within * within) continue;
                if (SphereVsTriangleSweep(start, end, radius, triangle, hit) && better(hit)) {
                    best = hit;
                    found = true;
                    waterBox = false;
                }
            }
        }
    }
    if ((flags & collision::kCylinders) && !(found && firstWins)) {
        std::array<sCylinderRecord, kCylinderRoom> cylinders;
        const int32_t count = GatherCylindersNear(start, reach, cylinders);
        for (int32_t i = 0; i < count; ++i) {
            if (SphereVsCylinderSweep(start, end, radius, cylinders[static_cast<size_t>(i)], hit) && better(hit)) {
                best = hit;
                found = true;
                waterBox = false;
            }
        }
    }
    if (!found) return false;
    sContact& contact = query.Append();
    contact = sContact{};
    contact.point = best.point;
    const sFixedVector at = PointAt(start, end, best.fraction);
    // The normal is taken from the contact point towards the sphere's centre at the moment of
    // contact, in place of the one the primitive test gave. All three kinds of shape so report it
    // in the same way, also on edges and corners.
    contact.normal = UnitVector({Saturate32(int64_t{at.x} - best.point.x), Saturate32(int64_t{at.y} - best.point.y),
                                 Saturate32(int64_t{at.z} - best.point.z)});
    contact.fraction = static_cast<int16_t>(best.fraction);
    // All three must hold: the best hit was on a box flagged as water surface, the contact faces
    // almost straight up, and it lies at a water level. Ground at height 0 carries the same box
    // flag, so the flag alone would not do unless 0 were a water level.
    if (waterBox && contact.normal.z > kUpNormalZ && IsNearWaterLevel(best.point.z)) {
        contact.surface = sContact::kSurfaceWater;
    }
    return true;
}

// An entity contact keeps its default values: it says that something was hit, not where. In the
// sphere test a caller learns which entity it was through the observer.
void AppendEntityHit(sCollisionQuery& query) {
    sContact& contact = query.Append();
    contact = sContact{};
}

}  // namespace

// The world ------------------------------------------------------------------------

sContact cCollisionWorld::GetGroundAt(const sFixedVector& position, uint32_t options) {
    return ProbeGround(position, options);
}

bool cCollisionWorld::TestSegmentAgainstWorld(sCollisionQuery& query, const sFixedVector& start,
                                              const sFixedVector& end, uint32_t flags) {
    query.Clear();
    // The last box is cleared along with the contacts, so that a segment meeting no box does not
    // leave HitBox answering with one from an earlier query.
    query.ClearLastBox();
    std::array<sSectorCell, kMaxSegmentCells> cells;
    const int32_t count = CollectSegmentCells(start, end, cells);
    cSegmentRecorder recorder(query, start, end, flags);
    const bool prePass = (flags & collision::kBoxPrePass) && (flags & collision::kBoxes);
    // Cells are taken in the reverse of the order they were collected, highest row and column
    // first, whichever way the segment runs. With kStopAtFirst the hit reported is thus the first
    // in this order and need not be the nearest.
    for (int32_t i = count - 1; i >= 0; --i) {
        const sSector* sector = LoadedSector(cells[static_cast<size_t>(i)]);
        if (!sector) continue;
        // Nothing in this cell's boxes meets the segment: the query ends.
        if (prePass && !PrePassHits(*sector, start, end)) break;
        // A cell asks to stop only after a contact has been appended, so true is right without
        // Finish. In kNearestOnly mode it never asks, and the pending best hit cannot be lost
        // here.
        if (!TestSegmentCell(*sector, start, end, flags, recorder)) return true;
    }
    return recorder.Finish();
}

bool cCollisionWorld::TestSphereAgainstEntities(sCollisionQuery& query, const sFixedVector& centre, int32_t radius,
                                                uint32_t flags, cCollisionTestPredicate* filter,
                                                cCollisionCallBack* observer) {
    query.Clear();
    if (flags & collision::kWorldGeometry) {
        if (StaticSphereTest(query, centre, radius, flags)) return true;
        flags &= ~collision::kWorldGeometry;
    }
    if (!(flags & collision::kEntityClasses)) return query.Count() > 0;
    VisitCandidateMovers(centre, radius, flags, filter, [&](cEntity& entity, const cSimpleMover& mover) {
        const sFixedVector c = mover.GetCentre();
        const int64_t reach = int64_t{radius} + mover.GetRadius();
        const int64_t dx = int64_t{c.x} - centre.x;
        const int64_t dy = int64_t{c.y} - centre.y;
        // Two cheap comparisons per axis turn away most distant movers before any squares are
        // formed.
        if (std::abs(dx) > reach || std::abs(dy) > reach) return true;
        // The low 12 bits of the squared distance are dropped, which lets in spheres that just
        // fail to touch. With a reach of 100, whose square is 10000, a squared distance of 12287
        // is cut to 8192 and passes, while 12288 does not.
        if ((DistanceSquared(c, centre) & ~int64_t{4095}) > reach * reach) return true;
        if (mover.CollisionShape() == cSimpleMover::kShapeBox) {
            sOverlapHit hit;
            // The round test above has already run, so a box mover's radius must enclose its box:
            // corners sticking out of that sphere would not be found.
            if (!SphereVsOrientedBox(centre, radius, mover.GetCentredMatrix(), mover.GetHalfExtents(), hit)) return true;
        } else if (mover.CollisionShape() != cSimpleMover::kShapeSphere) {
            return true;
        }
        // The observer hears of each entity hit, before its contact is appended. With kStopAtFirst
        // that is one call at most.
        if (observer) observer->OnHit(entity);
        AppendEntityHit(query);
        return (flags & collision::kStopAtFirst) == 0;
    });
    return query.Count() > 0;
}

bool cCollisionWorld::SweepAgainstWorld(sCollisionQuery& query, const sFixedVector& start, const sFixedVector& end,
                                        int32_t radius, uint32_t flags, cCollisionTestPredicate* filter,
                                        bool boundMode) {
    query.Clear();
    // A static hit ends the sweep here, even if a mover stands nearer along the path. Callers who
    // need the movers as well must ask for them in a query without the world geometry flags.
    if ((flags & collision::kWorldGeometry) && StaticSweep(query, start, end, radius, flags, boundMode)) return true;
    if (!(flags & collision::kEntityClasses)) return query.Count() > 0;
    VisitCandidateMovers(start, radius, flags, filter, [&](cEntity&, const cSimpleMover& mover) {
        sSweepHit hit;
        const bool touched =
            mover.CollisionShape() == cSimpleMover::kShapeBox
                ? SphereVsOrientedBoxSweep(start, end, radius, mover.GetCentredMatrix(), mover.GetHalfExtents(), hit)
                : SphereVsSphereSweep(start, end, mover.GetCentre(), Saturate32(int64_t{radius} + mover.GetRadius()), hit);
        if (!touched) return true;
        AppendEntityHit(query);
        return (flags & collision::kStopAtFirst) == 0;
    });
    return query.Count() > 0;
}

bool cCollisionWorld::TestSegment(const sFixedVector& start, const sFixedVector& end, uint32_t flags) {
    return TestSegmentAgainstWorld(GlobalCollisionQuery(), start, end, flags);
}

bool cCollisionWorld::SweepSphere(const sFixedVector& start, const sFixedVector& end, int32_t radius, uint32_t flags) {
    return SweepAgainstWorld(GlobalCollisionQuery(), start, end, radius, flags);
}

// Returns the first contact of the shared query, or a default one when there is none, so the
// reference can be read without a check. After a kNearestOnly segment test that first contact is
// the nearest. The next query on the shared object may change what it refers to.
const sContact& cCollisionWorld::Hit() const {
    const sCollisionQuery& query = GlobalCollisionQuery();
    return query.Count() > 0 ? query.Hit(0) : gNoContact;
}

const sBoxRecord* cCollisionWorld::HitBox() const { return GlobalCollisionQuery().LastBox(); }

cCollisionWorld& CollisionWorld() { return gInstalledWorld ? *gInstalledWorld : DefaultWorld(); }

void SetCollisionWorld(cCollisionWorld* world) { gInstalledWorld = world; }

// Gathers ---------------------------------------------------------------------------

int32_t GatherBoxesNear(const sFixedVector& point, int32_t radius, std::span<sBoxRecord> out, bool addGround) {
    if (out.empty()) return 0;
    // One slot is held back for the ground box, whether or not it is asked for, so the write after
    // the loop always fits. Room for 64 gives 63 real boxes, and any further ones are dropped in
    // list order.
    const auto limit = static_cast<int32_t>(out.size()) - 1;
    int32_t count = 0;
    CBoxListIterator boxes(point);
    for (const sBoxRecord* box = boxes.Next(); box != nullptr && count < limit; box = boxes.Next()) {
        const int64_t dx = int64_t{box->centre.x} - point.x;
        const int64_t dy = int64_t{box->centre.y} - point.y;
        bool near = false;
        if (box->heading != 0) {
            // For a rotated box the sum of the half extents stands in for the half diagonal, which
            // it is never below: 3 and 4 give 7 against a true 5. Some boxes are let in needlessly
            // but none in reach is lost. Height is not looked at for either kind of box.
            const int64_t reach = int64_t{radius} + box->halfExtents.x + box->halfExtents.y;
            near = dx * dx + dy * dy < reach * reach;
        } else {
            near = std::abs(dx) <= int64_t{radius} + box->halfExtents.x && std::abs(dy) <= int64_t{radius} + box->halfExtents.y;
        }
        if (near) out[static_cast<size_t>(count++)] = *box;
    }
    if (addGround) {
        // Box tops count in this probe but meshes do not, so the ground box lies level with the
        // water map's ground, the water or the box underfoot. Triangles are left to the mesh
        // tests.
        const int32_t height = ProbeGround(point, ground::kSkipMeshes | ground::kZeroWhenUnloaded).point.z;
        gGroundBox = {{point.x, point.y, height - kGroundBoxHalfDepth},
                      {kGroundBoxHalfSide, kGroundBoxHalfSide, kGroundBoxHalfDepth},
                      0,
                      sBoxRecord::kWaterSurface};
        out[static_cast<size_t>(count++)] = gGroundBox;
    }
    return count;
}

int32_t GatherCylindersNear(const sFixedVector& point, int32_t radius, std::span<sCylinderRecord> out) {
    // Only the sector under the point is read, and an unloaded one gives no cylinders. Those
    // beyond the room in out are dropped without notice.
    const sSector* sector = CollisionSectorAt(point.x, point.y);
    if (!sector) return 0;
    const tCylinderList cylinders(sector->Block(kSectorBlockCylinders));
    int32_t count = 0;
    for (uint32_t i = 0; i < cylinders.Count() && static_cast<size_t>(count) < out.size(); ++i) {
        const sCylinderRecord c = cylinders[i];
        const int64_t dx = int64_t{c.x} - point.x;
        const int64_t dy = int64_t{c.y} - point.y;
        const int64_t reach = int64_t{radius} + c.radius;
        if (dx * dx + dy * dy < reach * reach) out[static_cast<size_t>(count++)] = c;
    }
    return count;
}

int32_t GatherMeshTrianglesNear(const sFixedVector& point, int32_t radius, std::span<sTriangleRef> out) {
    int32_t count = 0;
    CollisionMeshIterator meshes(point);
    for (std::span<uint8_t> mesh = meshes.Next(); !mesh.empty(); mesh = meshes.Next()) {
        const cMeshBlockView block(mesh);
        if (!block.BoundsContain(point.x, point.y, radius)) continue;
        for (uint32_t t = 0; t < block.TriangleCount(); ++t) {
            const sTriangleRef ref = block.Triangle(t);
            // The centroid and the radius class are read straight from the record, and the full
            // decode is left to the caller for the few triangles that pass. The refs point into
            // the mesh block's own bytes, so they are good only while that block stays in memory.
            const sFixedVector centroid{static_cast<int32_t>(ReadLittleEndian32(ref.triangle)),
                                        static_cast<int32_t>(ReadLittleEndian32(ref.triangle + 4)),
                                        static_cast<int32_t>(ReadLittleEndian32(ref.triangle + 8))};
            // A radius of 4096 and a class of 2 give 4096 + 8192 = 12288, so triangles whose
            // centroid is less than 3 units away are kept.
            const int64_t within = int64_t{radius} + int64_t{ref.triangle[kMeshTriangleRadiusOffset]} * kFixedOne;
            if (DistanceSquared(centroid, point) >= within * within) continue;
            // The caller's room bounds the gather.
            if (static_cast<size_t>(count) == out.size()) return count;
            out[static_cast<size_t>(count++)] = ref;
        }
    }
    return count;
}

const sBoxRecord& SyntheticGroundBox() { return gGroundBox; }

int32_t VoidGroundHeight() { return gVoidGroundHeight; }

// Puts the shared query state back to its start. An installed world stays installed, and the
// reference from SyntheticGroundBox stays valid but shows an empty box until the next gather that
// adds ground.
void ResetCollisionState() {
    gGroundBox = {};
    GlobalCollisionQuery().Clear();
    gVoidGroundHeight = kVoidGroundHeight;
}

void DrawCollisionDebug() {}
