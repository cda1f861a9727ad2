#pragma once
// The position source of point primitives and markers: a fixed point, an
// entity with an offset, or a point on a road link between two AI nodes.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/WeakRef.h"
#include "engine/peds/AINodes.h"

class cEntity;

struct sAITarget {
    enum eKind : uint8_t {
        kEmpty = 0,
        kPoint = 1,
        kEntity = 2,
        kRoad = 3,
    };

    // Empty: not valid until given a source.
    sAITarget() = default;

    void SetPoint(const sFixedVector& position);
    // The offset is added in world axes.
    void SetEntity(cEntity* target, const sFixedVector& offset);
    // fraction (4.12) runs from node from (0) to node to (1.0).
    void SetRoadPoint(AINodeRef from, AINodeRef to, int32_t fraction);
    void Clear();

    // The fixed point or offset that a, b and value hold.
    sFixedVector XYZ() const { return {static_cast<int32_t>(a), static_cast<int32_t>(b), value}; }
    void SetXYZ(const sFixedVector& v) {
        a = static_cast<uint32_t>(v.x);
        b = static_cast<uint32_t>(v.y);
        value = v.z;
    }

    // A point always is; an entity while it exists; a road point while both
    // its nodes are loaded.
    bool IsValid() const;
    // The current world position; (0, 0, 0) while not valid.
    sFixedVector GetPosition() const;

    // A road point's two node references; otherwise x and y of the fixed
    // point or of the offset from the entity, with z in value.
    uint32_t a = 0;
    uint32_t b = 0;
    int32_t value = 0;
    cWeakRef entity;
    int32_t fraction = 0;
    uint8_t kind = kEmpty;
};
// Its 32-byte record holds the weak reference as one pointer, as on the
// 64-bit targets the game is built for.
static_assert(sizeof(void*) != 8 || sizeof(sAITarget) == 32);
