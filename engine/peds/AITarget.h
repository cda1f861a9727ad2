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
    // fraction (4.12) runs from node a (0) to node b (1.0).
    void SetRoadPoint(tNodeRef a, tNodeRef b, int32_t fraction);
    void Clear();

    // A point always is; an entity while it exists; a road point while both
    // its nodes are resident.
    bool IsValid() const;
    // The current world position; (0, 0, 0) while not valid.
    sFixedVector GetPosition() const;

    cWeakRef entity;
    sFixedVector point{};  // the fixed point, or the offset from the entity
    tNodeRef nodeA = 0;
    tNodeRef nodeB = 0;
    int32_t fraction = 0;
    uint8_t kind = kEmpty;
};
// Its 32-byte record holds the weak reference as one pointer, as on the
// 64-bit targets the game is built for.
static_assert(sizeof(void*) != 8 || sizeof(sAITarget) == 32);
