#pragma once
// The queries the rest of the game makes against the world: its collision
// geometry, the ground below a point and the road network. Callers go
// through CollisionWorld(); the world behind it can be swapped (tests
// install a world of their own).

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/FixedMatrix.h"
#include "engine/foundation/WeakRef.h"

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
