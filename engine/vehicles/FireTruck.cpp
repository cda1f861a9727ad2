#include "engine/vehicles/FireTruck.h"

#include <algorithm>

#include "engine/core/SectorGrid.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/Pool.h"
#include "engine/peds/Ped.h"
#include "engine/renderer/WaterCannons.h"
#include "engine/world/ProcessContext.h"

namespace {

// Fountains count their ids up from 1; vehicles sit at the top of the range,
// clear of the free (0) and orphan (all ones) markers.
constexpr uint32_t kVehicleStreamOwnerBase = 0xFFFF0000u;

// The stream leaves 3.5 above the truck at 1.5 units a frame.
constexpr int32_t kNozzleHeight = 3 * kFixedOne + kFixedOne / 2;
constexpr int32_t kStreamSpeed = kFixedOne + kFixedOne / 2;
// Up axis z above 0.5: the truck stands.
constexpr int32_t kUprightZ = kFixedOne / 2;

// Knock-downs: peds near the truck, within 2.0 (raw 4.12 squared at most
// 16383) of a stream point on the ground plane, every second point.
constexpr int32_t kKnockSearchRadius = 20 * kFixedOne;
constexpr int64_t kKnockReachSquared = 16383;
constexpr int32_t kKnockPointStep = 2;
constexpr int32_t kKnockDamageKind = 13;
constexpr int32_t kKnockReaction = 2;

// The cannon's heading grows as it turns left (0 points right of the hull,
// a quarter turn ahead), the other way round from the entity heading: the
// heading of (x, y) is taken un-negated here, so that the stream leaves
// along the cannon for any heading of the truck and tracking turns it onto
// the target.
int32_t LeftTurningAngle(int32_t x, int32_t y) { return FixedAtan2(-x, y); }

class cStreamKnockDown final : public cSectorEntityVisitor {
public:
    cStreamKnockDown(cFireTruck& truck, const sFixedVector& point) : mTruck(truck), mPoint(point) {
        // Mission peds stand in the stream as much as any.
        includeScriptOwned = true;
    }

    bool Visit(cEntity& entity) override {
        // Players are type 54 and never knocked down by the truck.
        if (entity.GetTypeId() != cPed::kTypeId || !entity.IsAlive() || !entity.IsEnabled()) return true;
        const sFixedVector& at = entity.GetPosition();
        const sFixedVector& truck = mTruck.GetPosition();
        const int64_t tx = int64_t{at.x} - truck.x;
        const int64_t ty = int64_t{at.y} - truck.y;
        if (tx * tx + ty * ty > int64_t{kKnockSearchRadius} * kKnockSearchRadius) return true;
        const int64_t dx = int64_t{at.x} - mPoint.x;
        const int64_t dy = int64_t{at.y} - mPoint.y;
        if (((dx * dx + dy * dy) >> kFixedShift) > kKnockReachSquared) return true;
        sDamageInfo damage;
        damage.attacker = &mTruck;
        damage.amount = 0;
        damage.direction = {mPoint.x - truck.x, mPoint.y - truck.y, mPoint.z - truck.z};
        damage.damageKind = kKnockDamageKind;
        damage.reaction = kKnockReaction;
        damage.deathReaction = kKnockReaction;
        damage.weaponType = sDamageInfo::kNoWeapon;
        entity.OnDamaged(damage);
        return true;
    }

private:
    cFireTruck& mTruck;
    sFixedVector mPoint;
};

}  // namespace

uint32_t VehicleStreamOwnerId(const cVehicle& vehicle) {
    const cPool& pool = EntityPool(kVehiclePool);
    uint32_t slot = 0;
    if (pool.Capacity() != 0 && pool.Unit() != 0) {
        const auto first = reinterpret_cast<uintptr_t>(pool.ElementAt(0));
        const auto at = reinterpret_cast<uintptr_t>(&vehicle);
        if (at >= first && (at - first) / pool.Unit() < pool.Capacity()) {
            slot = static_cast<uint32_t>((at - first) / pool.Unit());
        }
    }
    return kVehicleStreamOwnerBase + slot;
}

cFireTruck::~cFireTruck() { cWaterCannons::ReleaseSound(SoundSlot()); }

void cFireTruck::UpdateRenderMatrices() {
    cVehicle::UpdateRenderMatrices();
    uint32_t node = 0;
    if (!RenderModel().FindNode(kCannonNodeTag, node)) return;
    sFixedMatrix local;
    local.SetRotateZ(kCannonAhead - mCannonHeading);
    local.t = RenderModel().GetNodeMatrix(node).t;
    RenderModel().SetNodeMatrix(local, node);
}

void cFireTruck::AimGun(int32_t angle, int32_t value) {
    if ((mAimFlags & kAimScript) == 0) mAimFlags = kAimScript | kAimForcedSpray;
    mAimTimer = static_cast<uint8_t>(value);
    mCommandedAngle = static_cast<uint16_t>(angle);
}

void cFireTruck::ApplyControls(sProcessContext& context) {
    if (context.turretInput != 0) context.steering = 0;
    cCar::ApplyControls(context);
    AimCannon(context);
    if (GetDriver() == nullptr) {
        mAimFlags = static_cast<uint8_t>(mAimFlags & ~kAimScript);
        return;
    }
    Spray(context);
}

void cFireTruck::TurnCannonBy(int32_t difference) {
    const int32_t step = std::clamp<int32_t>(static_cast<int16_t>(difference), -kCannonAimStep, kCannonAimStep);
    mCannonHeading = static_cast<uint16_t>(mCannonHeading + step);
}

void cFireTruck::AimCannon(const sProcessContext& context) {
    mCannonHeading = static_cast<uint16_t>(mCannonHeading + context.turretInput * kCannonInputRate / 2048);
    const bool scriptAim = (mAimFlags & kAimScript) != 0;
    if (scriptAim && mAimTimer != 0 && mTracking == 0) {
        TurnCannonBy(kCannonAhead - mCommandedAngle - mCannonHeading);
    }
    if (mTracking != 0) {
        mAimTimer = kAimFrames;
        const sFixedVector& at = GetPosition();
        const int32_t toTarget = LeftTurningAngle(mTargetPoint.x - at.x, mTargetPoint.y - at.y);
        const sShortVector forward = GetForward();
        const int32_t hull = LeftTurningAngle(forward.x, forward.y);
        TurnCannonBy(toTarget - hull - mCannonHeading + kCannonAhead);
    } else if (!scriptAim && context.alternativeFire != 0) {
        mAimTimer = kAimFrames;
    }
}

void cFireTruck::Spray(const sProcessContext& context) {
    const bool wanted = context.alternativeFire != 0 || mTracking != 0 || (mAimFlags & kAimScript) != 0 ||
                        mSprayCountdown != 0;
    if (!wanted || GetUp().z <= kUprightZ) return;
    const sShortVector forward = GetForward();
    const int32_t w = -LeftTurningAngle(forward.x, forward.y) - mCannonHeading;
    const sFixedVector& at = GetPosition();
    const sFixedVector nozzle{at.x, at.y, at.z + kNozzleHeight};
    const sShortVector velocity{static_cast<int16_t>(kStreamSpeed * FixedCos(w) >> kFixedShift),
                                static_cast<int16_t>(-kStreamSpeed * FixedSin(w) >> kFixedShift), 0};
    const bool forced = context.vehicleFireHeld != 0 || (mAimFlags & kAimForcedSpray) != 0;
    // All eight streams taken: no spray this frame, the next frame asks again.
    if (sWaterStream* stream = WaterCannons().Emit(VehicleStreamOwnerId(*this), nozzle, velocity, SoundSlot(), forced)) {
        stream->DouseFires(false);
        KnockDownPeds(*stream);
    }
    mSprayCountdown = mSprayCountdown == 0 ? kSprayTail : static_cast<uint8_t>(mSprayCountdown - 1);
    mAimFlags = static_cast<uint8_t>(mAimFlags & ~kAimForcedSpray);
}

void cFireTruck::KnockDownPeds(const sWaterStream& stream) {
    for (int32_t k = 0; k < sWaterStream::kPoints; k += kKnockPointStep) {
        sFixedVector point;
        if (!stream.GetPoint(k, point)) continue;
        cStreamKnockDown visitor(*this, point);
        SectorGrid().VisitSectorEntities(GetPosition(), kKnockSearchRadius, kPedEntityLists, visitor);
    }
}
