#pragma once
// The queries the rest of the game makes against the world's collision
// geometry. Callers go through CollisionWorld(); the geometry behind it can
// be swapped (tests install a world of their own).

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/FixedMatrix.h"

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

class cCollisionWorld {
public:
    cCollisionWorld() = default;
    cCollisionWorld(const cCollisionWorld&) = delete;
    cCollisionWorld& operator=(const cCollisionWorld&) = delete;
    virtual ~cCollisionWorld() = default;

    // True when the segment hits anything of the classes in mask; the first
    // hit is then kept in Hit(). Without world geometry nothing is hit.
    virtual bool TestSegment(const sFixedVector& start, const sFixedVector& end, uint32_t mask);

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
