#include "engine/peds/AITarget.h"

#include "engine/core/Entity.h"

void sAITarget::SetPoint(const sFixedVector& position) {
    Clear();
    point = position;
    kind = kPoint;
}

void sAITarget::SetEntity(cEntity* target, const sFixedVector& offset) {
    Clear();
    entity.Assign(target);
    point = offset;
    kind = kEntity;
}

void sAITarget::SetRoadPoint(tNodeRef a, tNodeRef b, int32_t newFraction) {
    Clear();
    nodeA = a;
    nodeB = b;
    fraction = newFraction;
    kind = kRoad;
}

void sAITarget::Clear() {
    entity.Assign(nullptr);
    point = {0, 0, 0};
    nodeA = nodeB = 0;
    fraction = 0;
    kind = kEmpty;
}

bool sAITarget::IsValid() const {
    switch (kind) {
        case kPoint: return true;
        case kEntity: return entity.Target() != nullptr;
        case kRoad: return AINodes().ResolveNodeRef(nodeA) != nullptr && AINodes().ResolveNodeRef(nodeB) != nullptr;
        default: return false;
    }
}

sFixedVector sAITarget::GetPosition() const {
    if (!IsValid()) return {0, 0, 0};
    switch (kind) {
        case kEntity: {
            const sFixedVector& at = entity.Get<cEntity>()->GetPosition();
            return {at.x + point.x, at.y + point.y, at.z + point.z};
        }
        case kRoad: {
            const sFixedVector& a = AINodes().GetNodePosition(*AINodes().ResolveNodeRef(nodeA));
            const sFixedVector& b = AINodes().GetNodePosition(*AINodes().ResolveNodeRef(nodeB));
            auto along = [this](int32_t from, int32_t to) {
                return from + static_cast<int32_t>((static_cast<int64_t>(to - from) * fraction) >> kFixedShift);
            };
            return {along(a.x, b.x), along(a.y, b.y), along(a.z, b.z)};
        }
        default: return point;
    }
}
