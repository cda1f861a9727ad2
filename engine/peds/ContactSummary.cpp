#include "engine/peds/ContactSummary.h"

#include <algorithm>

#include "engine/core/Process.h"
#include "engine/peds/Ped.h"
#include "engine/world/Contact.h"
#include "engine/world/Physical.h"

namespace {

constexpr int16_t kFloorNormalZ = 818;  // 0.2
constexpr int32_t kHitRatio = -1228;  // -0.3
constexpr int32_t kVeryHardHitRatio = -2895;  // -0.707
constexpr int32_t kHardHitRatio = -3846;  // -0.939
// A vehicle slower than 1.5 units per second is only touched.
constexpr int32_t kSlowVehicleSpeedTwice = 12288;
// Props up to this weight can be met from the side.
constexpr int32_t kLightPropWeight = 9829;
constexpr int32_t kSideHitDot = 1228;  // 0.3
constexpr int32_t kHeadOnDot = -2895;  // -0.707
constexpr int32_t kLargePropHalfSize = 8192;  // 2.0
constexpr int16_t kStandingNormalZ = 2867;  // 0.7
// The closing speed is taken back a little over whole.
constexpr int64_t kPushBackScale = 0x1028;
constexpr int32_t kRigidBodyTypeId = 34;
constexpr int32_t kLastVehicleTypeId = 52;
constexpr int32_t kBinBagTypeId = 36;

int64_t Dot(const sShortVector& a, const sFixedVector& b) {
    return int64_t{a.x} * b.x + int64_t{a.y} * b.y + int64_t{a.z} * b.z;
}

// Bodies that are not yet rigid bodies weigh what a new body weighs.
int32_t WeightOf(const cEntity& entity) {
    const auto* body = dynamic_cast<const cPhysical*>(&entity);
    return body != nullptr ? body->GetMass() : kFixedOne;
}

// A body that never moves (a lamp post, a bollard, a gate) keeps a mass of
// 0, which is no weight: read as light, a tall post met from the side let
// a walker vault at it, and the vault threw him at the post for as long as
// he pushed.
bool IsLightProp(const cEntity& prop) {
    const auto* mover = dynamic_cast<const cSimpleMover*>(&prop);
    if (mover != nullptr && mover->IsImmovable()) return false;
    const int32_t weight = WeightOf(prop);
    return weight > 0 && weight <= kLightPropWeight;
}

sFixedVector VelocityAt(const cEntity& entity, const sFixedVector& point) {
    const auto* body = dynamic_cast<const cPhysical*>(&entity);
    return body != nullptr ? body->GetVelocityAtPoint(point) : GetEntityVelocity(entity);
}

int32_t SpeedOf(const cEntity& entity) {
    const auto* mover = dynamic_cast<const cSimpleMover*>(&entity);
    return mover != nullptr ? mover->GetSpeed() : 0;
}

// Props: side hit, or the wall normal unless the ped met it head-on.
void ResolvePropContact(sContactSummary& summary, const cPed& ped, const cEntity& prop, const sShortVector& normal) {
    const sShortVector forward = ped.GetForward();
    const int64_t facing = -(int64_t{normal.x} * forward.x + int64_t{normal.y} * forward.y +
                             int64_t{normal.z} * forward.z) >> kFixedShift;
    if (IsLightProp(prop) && facing > kSideHitDot) {
        summary.sideHit = 1;
    } else if (facing <= kHeadOnDot) {
        return;
    }
    summary.wallNormal = normal;
    const sFixedVector half = prop.GetHalfExtents();
    if (std::max(half.x, half.y) > kLargePropHalfSize) summary.veryHardHit = 1;
}

}  // namespace

void ClearContactSummary(sContactSummary& summary) { summary = sContactSummary{}; }

void ClearContactHits(sContactSummary& summary) {
    summary.hardHit = 0;
    summary.hit = 0;
    summary.touchedVehicle = 0;
    summary.sideHit = 0;
    summary.standingOnEntity = 0;
    summary.veryHardHit = 0;
}

void RecordWallContact(sContactSummary& summary, const sShortVector& normal, int32_t impactRatio, bool sideHit) {
    if (normal.z > kFloorNormalZ) return;
    summary.wallNormal = normal;
    if (impactRatio >= kHitRatio) return;
    summary.hit = 1;
    if (sideHit) summary.sideHit = 1;
    if (impactRatio < kVeryHardHitRatio) {
        summary.veryHardHit = 1;
        if (impactRatio < kHardHitRatio) summary.hardHit = 1;
    }
}

void ResolveContact(sContactSummary& summary, cPed& ped, const sContact& contact) {
    const cEntity* other = contact.other.Get<cEntity>();
    if (other == nullptr) return;
    const int32_t type = other->GetTypeId();
    const sShortVector& normal = contact.normal;
    if (IsVehicleTypeId(type) && SpeedOf(*other) * 2 < kSlowVehicleSpeedTwice) {
        summary.touchedVehicle = 1;
    } else if (IsDynamicPropTypeId(type) && (normal.x != 0 || normal.y != 0 || normal.z != 0)) {
        ResolvePropContact(summary, ped, *other, normal);
    }
    // Rigid bodies, props other than bin bags, and vehicles.
    if (type < kRigidBodyTypeId || type > kLastVehicleTypeId || type == kBinBagTypeId) return;
    if (normal.z > kStandingNormalZ) summary.standingOnEntity = 1;
    sFixedVector velocity = ped.GetVelocity();
    const sFixedVector at = VelocityAt(*other, contact.point);
    const sFixedVector closing{velocity.x - at.x, velocity.y - at.y, velocity.z - at.z};
    const int64_t closingSpeed = Dot(normal, closing) >> kFixedShift;
    if (closingSpeed >= 0) return;
    const int64_t push = int64_t{contact.depth} - (closingSpeed * kPushBackScale >> kFixedShift);
    velocity.x += static_cast<int32_t>(normal.x * push >> kFixedShift);
    velocity.y += static_cast<int32_t>(normal.y * push >> kFixedShift);
    velocity.z += static_cast<int32_t>(normal.z * push >> kFixedShift);
    ped.SetVelocity(velocity);
}
