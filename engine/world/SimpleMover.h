#pragma once
// The base of entities that move by themselves (props, peds, vehicles):
// what the rest of the engine reads of their motion. The integration that
// drives the velocity comes with the world objects.

#include <cstdint>

#include "engine/core/Entity.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/WeakRef.h"

class cSimpleMover : public cEntity {
public:
    using cEntity::cEntity;

    sFixedVector GetHalfExtents() const override { return mHalfExtents; }
    void SetHalfExtents(const sFixedVector& halfExtents) { mHalfExtents = halfExtents; }

    // World units per frame, 4.12.
    const sFixedVector& GetVelocity() const { return mVelocity; }
    void SetVelocity(const sFixedVector& velocity) { mVelocity = velocity; }

    // Which classes of things the mover collides with.
    uint32_t CollisionFlags() const { return mCollisionFlags; }
    void AddCollisionFlags(uint32_t flags) { mCollisionFlags |= flags; }
    // A box of the half extents (4.12); the radius becomes the box's
    // bounding sphere.
    void SetCollisionBox(const sFixedVector& halfExtents) {
        mHalfExtents = halfExtents;
        const int64_t x = halfExtents.x, y = halfExtents.y, z = halfExtents.z;
        SetRadius(static_cast<int32_t>(IntegerSqrt(static_cast<uint64_t>(x * x + y * y + z * z))));
    }

    // Draws the mover's own effect sprites at its current position; called
    // by its effect renderable in the effect pass.
    virtual void DrawEffect() {}

    // A push at a world position (4.12) by pusher. The movers that react to
    // pushes bring their own response; until then the last one is kept.
    struct sPush {
        sFixedVector position{};
        sFixedVector push{};
        int32_t option = 0;
    };
    virtual void Push(const sFixedVector& position, const sFixedVector& push, int32_t option, cEntity* pusher) {
        mLastPush = {position, push, option};
        mLastPusher.Assign(pusher);
        ++mPushes;
    }
    const sPush& LastPush() const { return mLastPush; }
    cEntity* LastPusher() const { return mLastPusher.Get<cEntity>(); }
    uint32_t PushCount() const { return mPushes; }

protected:
    sFixedVector mVelocity{};
    sFixedVector mHalfExtents{};
    uint32_t mCollisionFlags = 0;
    sPush mLastPush;
    cWeakRef mLastPusher;
    uint32_t mPushes = 0;
};

// The entity's velocity; zero for entities that do not move by themselves.
inline sFixedVector GetEntityVelocity(const cEntity& entity) {
    const auto* mover = dynamic_cast<const cSimpleMover*>(&entity);
    return mover ? mover->GetVelocity() : sFixedVector{};
}
