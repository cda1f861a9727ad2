#include "engine/peds/SensorCone.h"

#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"

void cAISensorCone::Update(sConeQuery& query, bool clear, const cEntity*, int32_t, bool) {
    if (mLocked != 0 && mTarget.Target() == nullptr) mLocked = 0;
    UpdateApex(query);
    if (clear) ClearTargets();
    if (const cEntity* preferred = GetPreferred(); preferred != nullptr && !preferred->IsAlive()) {
        mPreferred.Assign(nullptr);
    }
}

void cAISensorCone::ClearTargets() {
    if (!IsLocked()) mTarget.Assign(nullptr);
    mSeen.Assign(nullptr);
    mPreferred.Assign(nullptr);
}

void cAISensorCone::LockTarget(cEntity* entity) {
    mTarget.Assign(entity);
    mLocked = 1;
}

cEntity* cAISensorCone::GetSeen() const { return mSeen.Get<cEntity>(); }

cEntity* cAISensorCone::GetTarget() const { return mTarget.Get<cEntity>(); }

void cAISensorCone::SetPreferred(cEntity* entity) { mPreferred.Assign(entity); }

cEntity* cAISensorCone::GetPreferred() const { return mPreferred.Get<cEntity>(); }

// --- cone queries ---

namespace {

// Within 5.0 units (8.24 squared) a target is inside whatever the angle.
constexpr int64_t kAlwaysInsideSquared = 0x19000000;
// cos 30 degrees: a player shooting out of a closed vehicle cannot pick a
// target straight ahead.
constexpr int32_t kClosedVehicleCosine = 3547;
// 0.1 unit squared (8.24): closer than this the direction to a target is
// its own forward vector.
constexpr int64_t kSameSpotSquared = 167773;

sFixedVector Scaled(const sFixedVector& v, int32_t scale) {
    return {static_cast<int32_t>((int64_t{v.x} * scale) >> kFixedShift),
            static_cast<int32_t>((int64_t{v.y} * scale) >> kFixedShift),
            static_cast<int32_t>((int64_t{v.z} * scale) >> kFixedShift)};
}

sFixedVector Difference(const sFixedVector& a, const sFixedVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

}  // namespace

sConeQuery BuildConeQuery(const cEntity* owner, const void* context, const sFixedVector& position,
                          const sFixedVector& direction, int32_t range, int32_t nearOffset) {
    sConeQuery query;
    query.context = context;
    query.position = position;
    query.direction = direction;
    query.range = range;
    query.nearOffset = nearOffset;
    query.owner = owner;
    UpdateApex(query);
    return query;
}

void UpdateApex(sConeQuery& query) { query.apex = Difference(query.position, Scaled(query.direction, query.nearOffset)); }

bool IsTargetInCone(const cSensorCone& cone, int32_t mode, const sConeQuery& query) {
    if (!cone.HasTarget()) return false;
    const cEntity* target = cone.GetTarget();
    const sFixedVector v = Difference(target->GetPosition(), query.apex);
    const int64_t d2 = LengthSquared(v);
    // The reach squared as a 4.12 square: low 12 bits cleared, only the
    // bits a 44-bit square keeps.
    const int64_t reach = int64_t{query.range} + query.nearOffset;
    const int64_t reachSquared = ((reach * reach) & ((int64_t{1} << 44) - 1)) & ~int64_t{0xFFF};
    if (d2 == 0 || d2 > reachSquared) return false;
    if (d2 < kAlwaysInsideSquared) return true;

    sFixedVector unit;
    NormaliseVector(unit, v);
    const auto c = static_cast<int16_t>(DotProduct(query.direction, unit) >> kFixedShift);
    const int16_t limit = mode == 0 ? std::max(cone.GetConeCosine(), cone.CosineThreshold()) : cone.CosineThreshold();
    if (limit >= c) return false;

    const auto* player = dynamic_cast<const cPlayer*>(query.owner);
    if (player == nullptr || !player->HasFlag(cPlayer::kFlagVehicleAim)) return true;
    const auto* vehicle = dynamic_cast<const cVehicle*>(player->GetVehicle());
    if (vehicle == nullptr) return true;
    return vehicle->HasModelFlag4() || c < kClosedVehicleCosine;
}

sFixedVector GetDirectionToTarget(const cSensorCone& cone, const sFixedVector& from) {
    const cEntity* target = cone.GetTarget();
    if (target == nullptr) return {};
    const sFixedVector v = Difference(target->GetPosition(), from);
    if (LengthSquared(v) < kSameSpotSquared) {
        const sShortVector forward = target->GetForward();
        return {forward.x, forward.y, forward.z};
    }
    sFixedVector unit;
    NormaliseVector(unit, v);
    return unit;
}
