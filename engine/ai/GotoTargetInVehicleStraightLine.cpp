/*
 * Each step checks the target and the vehicle, fills the control record, then lets the vehicle's
 * drive step do the driving and report arrival. That drive step receives the task itself, so the
 * manoeuvre fields set by StartManoeuvre and read by GetManoeuvreSteer carry over between steps.
 * Contacts arrive separately and are judged against the vehicle remembered by the latest valid
 * step.
 */
#include "engine/ai/GotoTargetInVehicleStraightLine.h"

#include <iterator>

#include "engine/ai/AITaskPool.h"
#include "engine/ai/TaskRoutines.h"
#include "engine/core/Process.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/Contact.h"
#include "engine/world/ProcessContext.h"

namespace {

// The frames and the threshold of the first two tries, by stuck count.
constexpr uint16_t kShortFrames[2] = {cGotoTargetInVehicleStraightLine::kShortManoeuvreFrames,
                                      cGotoTargetInVehicleStraightLine::kShortManoeuvreFrames};
constexpr uint16_t kShortThresholds[2] = {cGotoTargetInVehicleStraightLine::kShortManoeuvreFrames,
                                          cGotoTargetInVehicleStraightLine::kShortManoeuvreFrames};

struct sManoeuvreSteer {
    int16_t above;
    int16_t atOrBelow;
};
// By kind: the short tries reverse straight back at first and at full lock
// once below the threshold; the long ones start at full lock either way and
// then straighten. Kind 9 is never chosen.
constexpr sManoeuvreSteer kManoeuvreSteer[10] = {
    {0, 4096}, {0, 4096}, {4096, 0}, {4096, 0}, {4096, 0}, {4096, 0}, {-4096, 0}, {-4096, 0}, {-4096, 0}, {0, 0},
};

bool IsChasedKind(const cEntity& entity) {
    const int32_t id = entity.GetTypeId();
    return IsPlayerTypeId(id) || IsVehicleTypeId(id);
}

}  // namespace

void cGotoTargetInVehicleStraightLine::Process(sTaskContext& context, sTaskResult& result) {
    // The holder always hands a record; a bare call still drives.
    sProcessContext scratch(0);
    sProcessContext& record = result.record != nullptr ? *result.record : scratch;
    record.drivingStyle = sProcessContext::kDrivingStyleAggressive;

    auto* vehicle = dynamic_cast<cVehicle*>(context.vehicle);
    // Outcome 0 tells the holder that the leg failed; the on-network task then goes back to
    // joining the road.
    if (mTarget == nullptr || !mTarget->IsValid() || vehicle == nullptr || !vehicle->IsAlive()) {
        result.End(0);
        return;
    }
    mVehicle.Assign(vehicle);

    if (record.detailRequest == 0) SetDetailRequestForVehicle(*vehicle, record);
    AimFromVehicle(context, result);
    // Asked again because the request may still be zero after aiming; one already set is kept.
    if (record.detailRequest == 0) SetDetailRequestForVehicle(*vehicle, record);

    record.fullSpeed = (Options() & kTaskOptionHurry) ? 1 : 0;
    record.straightDrive = 1;
    if (Options() & kOptionSpeedCap) {
        record.speedCapped = 1;
        record.speedCap = kSpeedCap;
    }
    // Not marked while a manoeuvre runs, and the weak reference may already be empty although the
    // flag is set.
    if (mManoeuvreActive == 0 && (mTarget->flags & sAITarget::kFlagEntity) != 0) {
        const cEntity* chased = mTarget->entity.Get<cEntity>();
        if (chased != nullptr && IsChasedKind(*chased)) record.movingTarget = 1;
    }

    if (vehicle->DriveTowardsTarget(context, record, *this)) result.End(1);
}

// Sets only frames, threshold and kind; the active flag, side and blocked mark stay as they were.
void cGotoTargetInVehicleStraightLine::StartManoeuvre(uint32_t count) {
    if (count < 2) {
        mManoeuvreFrames = kShortFrames[count];
        mManoeuvreThreshold = kShortThresholds[count];
        mManoeuvreKind = static_cast<uint16_t>(count);
        return;
    }
    mManoeuvreThreshold = kLongManoeuvreThreshold;
    // A draw of 50 gives 10050 frames: full lock until the count has fallen to 10000, then
    // straight. The kind picks the direction of the lock, positive for 2 to 5, negative for 6 to
    // 8.
    mManoeuvreFrames = static_cast<uint16_t>(kLongManoeuvreThreshold + Random16A(kLongManoeuvreSpread));
    mManoeuvreKind = static_cast<uint16_t>(kLongManoeuvreFirstKind + Random16A(kLongManoeuvreKinds));
}

int32_t cGotoTargetInVehicleStraightLine::GetManoeuvreSteer() const {
    // Kinds past the table steer straight rather than read beyond it.
    if (mManoeuvreKind >= std::size(kManoeuvreSteer)) return 0;
    const sManoeuvreSteer& row = kManoeuvreSteer[mManoeuvreKind];
    // The comparison is strict, so a count equal to the threshold already takes the second value.
    return mManoeuvreFrames > mManoeuvreThreshold ? row.above : row.atOrBelow;
}

void cGotoTargetInVehicleStraightLine::OnCollision(cEntity& other, const sContact& contact, uint8_t& proceed) {
    iAITask::OnCollision(other, contact, proceed);
    const cEntity* vehicle = mVehicle.Get<cEntity>();
    if (vehicle == nullptr) return;
    const sFixedVector& at = vehicle->GetPosition();
    const sShortVector forward = vehicle->GetForward();
    // Only the sign of this dot product matters, so it is not scaled back. With forward along +x
    // and the vehicle at x = 100, a contact at x = 98 gives a negative value: behind.
    const int64_t ahead = (int64_t{contact.point.x} - at.x) * forward.x +
                          (int64_t{contact.point.y} - at.y) * forward.y +
                          (int64_t{contact.point.z} - at.z) * forward.z;
    if (ahead < 0) mBlockedBehind = 1;
}

void cGotoTargetInVehicleStraightLine::Relocate() {
    // The target can lie inside another task, as the on-network task's spline waypoint does, so it
    // must be corrected when blocks move.
    AITaskPool().FixupPointer(mTarget);
    iAITask::Relocate();
}
