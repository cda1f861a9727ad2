/*
 * Tests and clamps points against a sphere centred on the target's current position, and withdraws
 * the blip and the display flags once that target is gone.
 */
#include "engine/core/PosPrimitive.h"

#include "engine/core/Entity.h"
#include "engine/renderer/ModelInstance.h"

static_assert(sizeof(sPosPrimitive) <= kPositionElementSize);
// The model markers add a model instance and a few fields.
static_assert(sizeof(sPosPrimitive) + sizeof(cModelInstance) + 64 <= kPositionElementSize);

void sPosPrimitive::Update() {
    if (target.IsValid()) return;
    HideBlip();
    SetShow3D(false);
    SetShowPointer(false);
}

bool sPosPrimitive::ContainsPoint(const sFixedVector& point, int32_t scale) const {
    if (!target.IsValid()) return false;
    // The scale works on the squared radius: at 1.0 a radius of 1024 gives 256 * 4096 = 1048576,
    // while a scale of 2.0 reaches only about 1.41 radii.
    const int64_t limit = ((int64_t{radius} * radius) >> kFixedShift) * scale;
    return limit >= DistanceSquared(target.GetPosition(), point);
}

bool sPosPrimitive::IsEntityInside(const cEntity& entity) const {
    return ContainsPoint(entity.GetPosition(), kFixedOne);
}

bool sPosPrimitive::ClampPoint(sFixedVector& point) const {
    if (!target.IsValid()) return false;
    const sFixedVector centre = target.GetPosition();
    // A point exactly on the boundary does not return here; it is placed again and reported as
    // moved.
    if (DistanceSquared(centre, point) < int64_t{radius} * radius) return false;
    sFixedVector direction{point.x - centre.x, point.y - centre.y, point.z - centre.z};
    NormaliseVector(direction, direction);
    auto along = [this](int32_t from, int32_t unit) {
        return from + static_cast<int32_t>((int64_t{radius} * unit) >> kFixedShift);
    };
    point = {along(centre.x, direction.x), along(centre.y, direction.y), along(centre.z, direction.z)};
    return true;
}
