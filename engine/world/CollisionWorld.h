#pragma once
// The queries the rest of the game makes against the world: its collision
// geometry, the ground below a point and the road network. Callers go
// through CollisionWorld(); the world behind it can be swapped (tests
// install a world of their own).

#include <cstdint>
#include <span>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/FixedMatrix.h"
#include "engine/foundation/ListNode.h"
#include "engine/foundation/WeakRef.h"

class cProcess;

// What a query reads of the object it hit.
struct sCollisionObject {
    uint8_t flags = 0;
    // Horizontal extent, 4.12.
    int32_t centreX = 0;
    int32_t centreY = 0;
    int32_t halfSizeX = 0;
    int32_t halfSizeY = 0;
};

// The first contact of the last query that hit something.
struct sCollisionHit {
    sFixedVector point{};
    sShortVector normal{};  // 4.12
    const sCollisionObject* object = nullptr;
};

// What the ground probe finds below a point.
struct sGroundProbe {
    static constexpr int32_t kSurfaceWater = 2;

    int32_t height = 0;  // 4.12
    int32_t surface = 0;
    cWeakRef entity;  // the entity hit below, if any
};

// The nearest road link to a point: its two end nodes' positions and the
// point on the link nearest to the query.
struct sRoadLinkQuery {
    sFixedVector ends[2]{};
    sFixedVector nearest{};
};

class cCollisionWorld {
public:
    cCollisionWorld() = default;
    cCollisionWorld(const cCollisionWorld&) = delete;
    cCollisionWorld& operator=(const cCollisionWorld&) = delete;
    virtual ~cCollisionWorld() = default;

    // True when the segment hits anything of the classes in mask; the first
    // hit is then kept in Hit(). Without world geometry nothing is hit.
    virtual bool TestSegment(const sFixedVector& start, const sFixedVector& end, uint32_t mask);

    // Moves a sphere of radius from start to end; true on contact, the first
    // contact (point and surface normal) then kept in Hit().
    virtual bool SweepAgainstWorld(const sFixedVector& start, const sFixedVector& end,
                                   int32_t radius, uint32_t mask);
    // Without world geometry the ground lies at height 0 everywhere.
    virtual void GetGroundAt(const sFixedVector& position, uint32_t options, sGroundProbe& out);
    // The road link nearest to position, preferring links along direction
    // when one is given. False when there is no road data.
    virtual bool FindNearestNode(const sFixedVector& position, const sShortVector* direction,
                                 sRoadLinkQuery& out);
    // True when a point of a road link of network 0 or 1 lies within radius
    // (4.12) of position. Without road data there is none.
    virtual bool FindNearestRoadLink(const sFixedVector& position, int32_t network, int32_t radius);
    // True when a sphere at centre touches an entity of the classes in flags.
    // Without entities nothing is touched.
    virtual bool TestSphereAgainstEntities(const sFixedVector& centre, int32_t radius, uint32_t flags);

    const sCollisionHit& Hit() const { return mHit; }

protected:
    void SetHit(const sCollisionHit& hit) { mHit = hit; }

private:
    sCollisionHit mHit;
};

// The world the game queries: the installed one, else the default.
cCollisionWorld& CollisionWorld();
// Null restores the default. The caller keeps the world alive while it is
// installed.
void SetCollisionWorld(cCollisionWorld* world);

// The collision pass over the moving entities, once per rendered frame
// unless the world is frozen; its result is the physics step's value.
// Contacts come with the physics, so the pass finds none yet and answers 0.
int32_t RunMoverCollisionPass();
// Shutdown: forgets the contacts of the last level.
void ResetCollisionState();
// The render step's debug drawing of collision shapes; nothing to draw yet.
void DrawCollisionDebug();
// How often each ran since start-up, for tests.
uint32_t MoverCollisionPasses();
uint32_t CollisionStateResets();
uint32_t CollisionDebugDraws();

// A dynamic collision mesh (process list 11) offers the one mesh it carries,
// in world coordinates, to the world's mesh walks.
class iCollisionMeshSource {
public:
    virtual std::span<uint8_t> CollisionMesh() = 0;

protected:
    ~iCollisionMeshSource() = default;
};

// The length of the mesh (20-byte header, vertices, 40-byte triangles) at
// the start of bytes; 0 when it does not fit, a triangle names a vertex the
// mesh lacks, or a vertex lies so far out that the triangle sums overflow.
uint32_t MeasureCollisionMesh(std::span<const uint8_t> bytes);
// A collision block: a u32 mesh count, then that many meshes that fit.
bool IsValidCollisionBlock(std::span<const uint8_t> block);

// Walks the meshes of a collision block, then the mesh of every dynamic
// collision mesh in process list 11. A mesh that does not fit ends the
// block's part of the walk; a dynamic mesh that does not fit is skipped.
class CollisionMeshIterator {
public:
    explicit CollisionMeshIterator(std::span<uint8_t> block);
    // The next mesh; empty at the end.
    std::span<uint8_t> Next();

private:
    std::span<uint8_t> mRest;
    uint32_t mBlockMeshes = 0;
    bool mInDynamic = false;
    cListLink<cProcess>* mLink = nullptr;  // the next link of process list 11
};
