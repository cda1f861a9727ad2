/*
 * Turns a height error and a heading error into throttle and yaw on the control record, step by
 * step, until both lie within tolerance and the context lets the task finish. GiveTo builds the
 * task and hands it to a vehicle's holder; Process then expects that vehicle in its context and
 * ends with 0 without one. The target is fixed at construction, so another height or heading needs
 * a new task.
 */
#include "engine/ai/HeliHover.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "engine/ai/TaskManager.h"
#include "engine/foundation/FixedMath.h"
#include "engine/peds/Ped.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/ProcessContext.h"

namespace {

// The lift of full cruise: cruise speed x 40.96, at most full throttle.
constexpr int64_t kLiftNumerator = 0x40000000;
constexpr int64_t kLiftDenominator = 0x1900000;
// Ten units of height error ask for the whole lift.
constexpr int32_t kFullLiftError = 10;

}  // namespace

cHeliHover::cHeliHover(int32_t height, int32_t degrees)
    : tTaggedTask(kTaskOptionsCommon),
      mHeight(static_cast<int8_t>(
          std::clamp<int32_t>(height, std::numeric_limits<int8_t>::min(), std::numeric_limits<int8_t>::max()))) {
    // The marker is -1, so the heading one degree short of a full turn has to be given as 359.
    if (degrees == kNoHeading) return;
    // Angles wrap: any whole number of degrees names a heading.
    mHeading = static_cast<int16_t>(static_cast<uint32_t>(degrees) * kUnitsPerDegree);
    mHoldHeading = 1;
}

bool cHeliHover::GiveTo(cVehicle& vehicle, int32_t height, int32_t degrees) {
    const cSeats& seats = vehicle.Seats();
    if (!seats.IsSeated(0) && !seats.IsVirtual(0)) return false;
    auto* task = new cHeliHover(height, degrees);
    if (task == nullptr) return false;
    if (cPed::GiveTask(vehicle, task, cTaskManager::kPrimarySlot, true)) return true;
    delete task;
    return false;
}

void cHeliHover::Process(sTaskContext& context, sTaskResult& result) {
    auto* heli = dynamic_cast<cVehicle*>(context.vehicle);
    if (heli == nullptr) {
        result.End(0);
        return;
    }
    sProcessContext* record = result.record;
    if (record != nullptr) record->wantsToMove = 0;

    const int32_t error = mHeight - (heli->GetPosition().z >> kFixedShift);
    const bool heightHeld = std::abs(error) < kHeightTolerance;
    if (!heightHeld && record != nullptr) {
        const int64_t lift = std::min<int64_t>(int64_t{heli->GetCruiseSpeed()} * kLiftNumerator / kLiftDenominator,
                                               kFixedOne);
        // An error of 5 asks for half the lift and -5 for the same amount as negative throttle.
        const int64_t ratio = std::clamp<int64_t>(int64_t{error} * kFixedOne / kFullLiftError, -kFixedOne, kFixedOne);
        record->throttle = static_cast<int32_t>((lift * ratio) >> kFixedShift);
    }

    bool headingHeld = true;
    if (mHoldHeading != 0) {
        // The 16-bit cast picks the short way round: heading 32000 against a target of -32000
        // differs by 64000, which becomes -1536.
        const auto off = static_cast<int16_t>(heli->GetHeading() - mHeading);
        if (record != nullptr) record->yaw = off > kFullTurnError ? -kFixedOne : std::min(-off / 2, kFixedOne);
        headingHeld = std::abs(int32_t{off}) < kHeadingTolerance;
    }

    if (context.mayFinish != 0 && heightHeld && headingHeld) result.End(1);
}
