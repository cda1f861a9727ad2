#pragma once
// The base of every place that game logic reasons about: areas, locations
// and markers. Only the geometric questions the entity triggers ask are
// here so far; the blips, drawing and the position list come with the
// primitives themselves.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/WeakRef.h"

class cEntity;

class iPosition : public cWeakPtrTarget {
public:
    ~iPosition() override = default;

    virtual void Update() {}
    // Entry test: the entity is well inside.
    virtual bool IsEntityInside(const cEntity& entity) const = 0;
    // Exit test: the entity is well outside.
    virtual bool IsEntityOutside(const cEntity& entity) const = 0;
    // scale (4.12) multiplies the radius.
    virtual bool ContainsPoint(const sFixedVector& point, int32_t scale) const = 0;
    virtual void GetPosition(sFixedVector& out) const = 0;
};
