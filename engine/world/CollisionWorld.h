#pragma once
// The queries the rest of the game makes against the world: the ground
// below a point, segments, spheres and swept spheres against the static
// collision data of the loaded sectors and against the entities, and the
// gathers the physics and the ped movement use directly. Callers go
// through CollisionWorld(); the world behind it can be swapped (tests
// install a world of their own).

#include <cstdint>
#include <span>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/FixedMatrix.h"
#include "engine/world/CollisionData.h"
#include "engine/world/Contact.h"

// Options of the ground probe.
namespace ground {
inline constexpr uint32_t kSkipMeshes = 1u << 0;
// Water reads as the floor below it (5.5 under), void as the void height.
inline constexpr uint32_t kBelowWaterFloor = 1u << 1;
// An unloaded sector reports 0 instead of the probe's own height.
inline constexpr uint32_t kZeroWhenUnloaded = 1u << 2;
// Only boxes whose bottom lies at most 2.0 units up count.
inline constexpr uint32_t kLowBoxesOnly = 1u << 3;
}  // namespace ground

// Heights the ground probe reports (4.12).
inline constexpr int32_t kGroundDefaultHeight = -30720;     // -7.5
inline constexpr int32_t kGroundWaterSurface = -10240;      // -2.5
inline constexpr int32_t kGroundUnderWaterFloor = -22528;   // -5.5
inline constexpr int32_t kVoidGroundHeight = -44236;        // -10.8

class cCollisionWorld {
public:
    cCollisionWorld() = default;
    cCollisionWorld(const cCollisionWorld&) = delete;
    cCollisionWorld& operator=(const cCollisionWorld&) = delete;
    virtual ~cCollisionWorld() = default;

    // The surface under the point: height (contact z), normal, in-water byte
    // and surface kind; options from ground::.
    virtual sContact GetGroundAt(const sFixedVector& position, uint32_t options);
    // True when the query recorded at least one hit.
    virtual bool TestSegmentAgainstWorld(sCollisionQuery& query, const sFixedVector& start, const sFixedVector& end,
                                         uint32_t flags);
    virtual bool TestSphereAgainstEntities(sCollisionQuery& query, const sFixedVector& centre, int32_t radius,
                                           uint32_t flags, cCollisionTestPredicate* filter = nullptr,
                                           cCollisionCallBack* observer = nullptr);
    // A sphere of radius moving start -> end; in bound mode the mesh blocks
    // are tested against the whole path's bounds.
    virtual bool SweepAgainstWorld(sCollisionQuery& query, const sFixedVector& start, const sFixedVector& end,
                                   int32_t radius, uint32_t flags, cCollisionTestPredicate* filter = nullptr,
                                   bool boundMode = false);

    // The ground probe with skip meshes and the below-water floor.
    sContact GetGroundBelow(const sFixedVector& position) {
        return GetGroundAt(position, ground::kSkipMeshes | ground::kBelowWaterFloor);
    }

    // The world's own hit record (the global query), for callers that keep
    // no query of their own.
    bool TestSegment(const sFixedVector& start, const sFixedVector& end, uint32_t flags);
    bool SweepSphere(const sFixedVector& start, const sFixedVector& end, int32_t radius, uint32_t flags);
    // The first hit of the last of those; an empty contact when it found
    // none.
    const sContact& Hit() const;
    // The box the last segment test hit last; null when it hit none.
    const sBoxRecord* HitBox() const;
};

// The world the game queries: the installed one, else the default.
cCollisionWorld& CollisionWorld();
// Null restores the default. The caller keeps the world alive while it is
// installed.
void SetCollisionWorld(cCollisionWorld* world);

// Gathers --------------------------------------------------------------------

// Box records near a point, the sector's then the collision list's: a
// turned box when its centre lies horizontally within radius + half x +
// half y, an axis-aligned one when |dx| <= radius + half x and |dy| <=
// radius + half y; at most out.size() - 1 of them. With addGround the
// synthetic ground box (100 x 100 units, 0.5 deep, its top the ground at
// the point) follows last. Returns the count written.
int32_t GatherBoxesNear(const sFixedVector& point, int32_t radius, std::span<sBoxRecord> out, bool addGround);
// Cylinders of the point's sector whose axis lies horizontally within
// radius + their own radius; at most out.size().
int32_t GatherCylindersNear(const sFixedVector& point, int32_t radius, std::span<sCylinderRecord> out);
// From every mesh block (the point's sector's, then the dynamic meshes')
// whose bounds grown by radius contain the point, every triangle whose
// centroid lies closer than radius + its radius class; at most out.size().
int32_t GatherMeshTrianglesNear(const sFixedVector& point, int32_t radius, std::span<sTriangleRef> out);

// The ground box of the last gather that asked for it.
const sBoxRecord& SyntheticGroundBox();
// The height the below-water-floor probe reports over void.
int32_t VoidGroundHeight();

// Shutdown: the synthetic ground box and the global query's count are
// cleared and the void ground height is set to -10.8 units.
void ResetCollisionState();
// The render step's debug drawing of collision shapes; nothing to draw.
void DrawCollisionDebug();
