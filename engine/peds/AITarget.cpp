#include "engine/peds/AITarget.h"

#include "engine/core/Entity.h"

namespace {

bool IsRoadNodeThere(AINodeRef ref) { return IsNodeRefLoaded(ref) && ResolveNodeRef(ref) != nullptr; }

}  // namespace

void sAITarget::SetPoint(const sFixedVector& position) {
    Clear();
    SetXYZ(position);
    kind = kPoint;
}

void sAITarget::SetEntity(cEntity* target, const sFixedVector& offset) {
    Clear();
    entity.Assign(target);
    SetXYZ(offset);
    kind = kEntity;
}

void sAITarget::SetRoadPoint(AINodeRef from, AINodeRef to, int32_t newFraction) {
    Clear();
    a = from;
    b = to;
    fraction = newFraction;
    kind = kRoad;
}

void sAITarget::Clear() {
    entity.Assign(nullptr);
    a = b = 0;
    value = 0;
    fraction = 0;
    kind = kEmpty;
}

bool sAITarget::IsValid() const {
    switch (kind) {
        case kPoint: return true;
        case kEntity: return entity.Target() != nullptr;
        case kRoad: return IsRoadNodeThere(a) && IsRoadNodeThere(b);
        default: return false;
    }
}

sFixedVector sAITarget::GetPosition() const {
    if (!IsValid()) return {0, 0, 0};
    switch (kind) {
        case kEntity: {
            const sFixedVector& at = entity.Get<cEntity>()->GetPosition();
            const sFixedVector offset = XYZ();
            return {at.x + offset.x, at.y + offset.y, at.z + offset.z};
        }
        case kRoad: {
            const sFixedVector from = GetNodePosition(*ResolveNodeRef(a));
            const sFixedVector to = GetNodePosition(*ResolveNodeRef(b));
            auto along = [this](int32_t from, int32_t to) {
                return from + static_cast<int32_t>((static_cast<int64_t>(to - from) * fraction) >> kFixedShift);
            };
            return {along(from.x, to.x), along(from.y, to.y), along(from.z, to.z)};
        }
        default: return XYZ();
    }
}
