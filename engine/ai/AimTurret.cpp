/*
 * Turns the gun of a tank or police boat towards the point where a moving target should be when
 * the shot arrives, and fires only when nearly lined up. AimTurret gets that point from
 * TurretLeadPoint, compares its heading with the gun's, and writes turn and fire requests into the
 * process record. The first successful aim claims the record through turretAimed. Height affects
 * the flight time but not the heading.
 */
#include "engine/ai/AimTurret.h"

#include <cstdlib>

#include "engine/ai/AITask.h"
#include "engine/core/Process.h"
#include "engine/peds/AITarget.h"
#include "engine/vehicles/PoliceBoat.h"
#include "engine/vehicles/Tank.h"
#include "engine/world/ProcessContext.h"
#include "engine/world/SimpleMover.h"

namespace {

// A horizontal direction shorter than this counts as straight along x.
constexpr int64_t kShortDirection = 410;
constexpr int32_t kFullInput = 4096;

int32_t FlightTime(const sFixedVector& point, int32_t speed) {
    // The speed must not be zero. A length of 10.0 at speed 2.0 gives 40960 * 4096 / 8192 = 20480,
    // or 5.0; the 64-bit shift keeps long distances from overflowing.
    return static_cast<int32_t>((int64_t{Length(point)} << kFixedShift) / speed);
}

sFixedVector Advanced(const sFixedVector& offset, const sFixedVector& velocity, int32_t time) {
    return {offset.x + static_cast<int32_t>((int64_t{velocity.x} * time) >> kFixedShift),
            offset.y + static_cast<int32_t>((int64_t{velocity.y} * time) >> kFixedShift),
            offset.z + static_cast<int32_t>((int64_t{velocity.z} * time) >> kFixedShift)};
}

}  // namespace

// Each pass advances the original offset, not the previous guess, by a better flight time. For a
// target 10.0 away receding at 1.0 and a shot at 2.0, the times 5, 7.5 and 8.75 give 15, 17.5 and
// 18.75, nearing the exact 20. A time over the limit stops at the last point found.
sFixedVector TurretLeadPoint(const sFixedVector& offset, const sFixedVector& velocity, int32_t speed) {
    const int32_t t0 = FlightTime(offset, speed);
    if (t0 > kTurretLeadLimit) return offset;
    const sFixedVector p1 = Advanced(offset, velocity, t0);
    const int32_t t1 = FlightTime(p1, speed);
    if (t1 > kTurretLeadLimit) return p1;
    const sFixedVector p2 = Advanced(offset, velocity, t1);
    const int32_t t2 = FlightTime(p2, speed);
    if (t2 > kTurretLeadLimit) return p2;
    return Advanced(offset, velocity, t2);
}

void AimTurret(sTaskContext& context, sProcessContext& record, const sAITarget& target, bool fireAllowed,
               const sFixedVector& origin) {
    if (record.turretAimed != 0) return;
    auto* tank = dynamic_cast<cTank*>(context.vehicle);
    auto* boat = tank == nullptr ? dynamic_cast<cPoliceBoat*>(context.vehicle) : nullptr;
    if ((tank == nullptr && boat == nullptr) || (target.flags & sAITarget::kFlagEntity) == 0) return;
    cEntity* entity = target.entity.Get<cEntity>();
    if (entity == nullptr) return;
    // This is set only once the target has proved usable, so a call that gave up leaves the turret
    // to a later one.
    record.turretAimed = 1;

    const sFixedVector& at = entity->GetPosition();
    const sFixedVector offset{at.x - origin.x, at.y - origin.y, at.z - origin.z};
    sFixedVector velocity{};
    const auto* mover = dynamic_cast<const cSimpleMover*>(entity);
    if (mover != nullptr && IsMoverTypeId(entity->GetTypeId())) velocity = mover->GetVelocity();
    sFixedVector lead = TurretLeadPoint(offset, velocity, tank != nullptr ? kTankShellSpeed : kPoliceBoatBulletSpeed);
    if (int64_t{lead.x} * lead.x + int64_t{lead.y} * lead.y < kShortDirection * kShortDirection) {
        lead = {kFixedOne, 0, 0};
    }

    // The aim angle is the lead direction's heading negated, so the sum
    // with the gun's heading is how far the gun is off. The police boat's
    // gun heading points astern of its barrel.
    const int32_t aim = FixedAtan2(-lead.x, lead.y);
    int16_t error = 0;
    if (tank != nullptr) {
        // Narrowing to 16 bits wraps the angle, so 40000 becomes -25536 and the gun turns the
        // shorter way.
        error = static_cast<int16_t>(-(tank->GetGunHeading() + aim));
    } else {
        boat->SetGunTarget(entity);
        error = static_cast<int16_t>(boat->GetGunHeading() + aim - kHalfTurn);
    }
    // An error of less than one turn step gives no input, which keeps the gun from swinging back
    // and forth across the target.
    if (std::abs(error) / kTurretTurnStep >= 1) record.turretInput = error > 0 ? kFullInput : -kFullInput;
    const bool onTarget = tank != nullptr ? std::abs(error) < kTankFireError : std::abs(error) <= kPoliceBoatFireError;
    if (fireAllowed && onTarget) {
        record.vehicleFireHeld = 1;
        record.firePressed = 1;
    }
}
