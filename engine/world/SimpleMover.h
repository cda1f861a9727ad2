#pragma once
// The base of entities that move by themselves (props, peds, vehicles):
// what the rest of the engine reads of their motion. The integration that
// drives the velocity comes with the world objects.

#include "engine/core/Entity.h"
#include "engine/foundation/FixedMath.h"

class cSimpleMover : public cEntity {
public:
    using cEntity::cEntity;

    sFixedVector GetHalfExtents() const override { return mHalfExtents; }
    void SetHalfExtents(const sFixedVector& halfExtents) { mHalfExtents = halfExtents; }

    // World units per frame, 4.12.
    const sFixedVector& GetVelocity() const { return mVelocity; }
    void SetVelocity(const sFixedVector& velocity) { mVelocity = velocity; }

protected:
    sFixedVector mVelocity{};
    sFixedVector mHalfExtents{};
};

// The entity's velocity; zero for entities that do not move by themselves.
inline sFixedVector GetEntityVelocity(const cEntity& entity) {
    const auto* mover = dynamic_cast<const cSimpleMover*>(&entity);
    return mover ? mover->GetVelocity() : sFixedVector{};
}
