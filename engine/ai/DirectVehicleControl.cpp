/*
 * Drives a vehicle through one manoeuvre by writing steering, throttle, brake and handbrake
 * straight into the step's process record. Process marks the record as directly driven, lets
 * StepMode write the current mode's inputs, then counts the frames down and ends the task when the
 * manoeuvre is over or the frames are spent. The turning modes judge progress by the heading
 * turned so far and share mPhaseCounter for their counter-steer. A reverse turn carries on as a
 * forward turn by changing mMode.
 */
#include "engine/ai/DirectVehicleControl.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/FrameCounters.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/ProcessContext.h"

namespace {

constexpr int32_t kFull = kFixedOne;
// The turns need the vehicle moving at just under 5.0.
constexpr int32_t kTurnSpeed = 0x4FFF;
// The stops are over at 0.1.
constexpr int32_t kStoppedSpeed = 0x198;
constexpr int32_t kQuarterTurnTolerance = 0x4000;
// Headings count 65536 to the circle, so 0x4000 is 90 degrees and 0x3001 just past 67.5.
constexpr int32_t k67Degrees = 0x3001;
constexpr int32_t k90Degrees = 0x4000;
constexpr int32_t k131Degrees = 0x5D55;
constexpr int32_t k175Degrees = 0x7C72;
// Full lock at 10 degrees of heading error.
constexpr int32_t k10Degrees = 0x71C;
// The stop brakes hardest from 5.0 off its stop point.
constexpr int64_t kStopReach = 5 * kFixedOne;
constexpr int32_t kStopBrakeGain = 9;
constexpr int32_t kWeaveThrottle = -6144;
constexpr int32_t kSlowInput = 2048;
constexpr uint32_t kWeaveFrameMask = 7;

int32_t ClampFull(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, -kFull, kFull)); }

}  // namespace

static_assert(sizeof(cDirectVehicleControl) <= iAITask::kMaxTaskBytes);

// An omitted tolerance becomes 90 degrees for the two handbrake turns and 0 for the other modes,
// which do not read it. An explicit 0 is kept, and such a turn ends on the first heading change.
cDirectVehicleControl::cDirectVehicleControl(uint32_t mode, uint32_t frames, uint32_t options,
                                             uint16_t referenceHeading, const sFixedVector& stopPoint,
                                             std::optional<int16_t> tolerance)
    : iAITask(options),
      mStopX(stopPoint.x),
      mStopY(stopPoint.y),
      mMode(mode),
      mFrames(frames),
      mReferenceHeading(referenceHeading),
      mTolerance(tolerance.value_or(
          mode == kModeHandbrakeTurnRight || mode == kModeHandbrakeTurnLeft ? kQuarterTurnTolerance : 0)) {}

// Times the counter-steer: the first call arms the counter, later ones take off the frames passed
// and return true on reaching 0. Since 0 also means not started, a caller has to end or change
// mode on true, or the next call arms it again.
bool cDirectVehicleControl::CountPhase(uint32_t step) {
    if (mPhaseCounter == 0) {
        mPhaseCounter = kCounterSteerFrames;
        return false;
    }
    mPhaseCounter = mPhaseCounter > step ? static_cast<uint8_t>(mPhaseCounter - step) : 0;
    return mPhaseCounter == 0;
}

bool cDirectVehicleControl::StepMode(const cVehicle& vehicle, sProcessContext& record, bool& holdFrames) {
    const uint32_t step = 1u << vehicle.UpdateShift();
    const int32_t speed = vehicle.GetSpeed();
    // The turn made since the start: reference + heading as a signed angle.
    const auto turned = static_cast<int16_t>(mReferenceHeading + vehicle.GetHeading());
    const auto error = static_cast<int16_t>(-turned);
    const int32_t a = std::abs(int32_t{turned});
    const int32_t tolerance = mTolerance;
    const bool phaseRunning = mPhaseCounter != 0;

    // The stops end once the vehicle stands; until then the frames wait.
    auto finishWhenStopped = [&] {
        if (speed > kStoppedSpeed) {
            holdFrames = true;
            return false;
        }
        return true;
    };

    switch (mMode) {
        case kModeHandbrake:
            record.steering = 0;
            record.handbrake = 1;
            return false;
        case kModeHandbrakeLeft:
        case kModeHandbrakeRight:
            record.steering = mMode == kModeHandbrakeLeft ? -kFull : kFull;
            record.handbrake = 1;
            return false;
        case kModeHandbrakeTurnRight:
        case kModeHandbrakeTurnLeft: {
            const int32_t turn = mMode == kModeHandbrakeTurnRight ? kFull : -kFull;
            if (speed <= kTurnSpeed || a > tolerance) return true;
            // With the default 16384 the vehicle slides under handbrake up to 12288 (67.5
            // degrees), then steers the other way; past 16384 the turn is over.
            if (a > 3 * tolerance / 4) {
                record.throttle = kFull;
                record.steering = -turn;
                return CountPhase(step);
            }
            record.throttle = kFull;
            // The angle has dropped back below the threshold after counter-steering began, so the
            // turn ends instead of starting a second slide.
            if (phaseRunning) return true;
            record.handbrake = 1;
            record.steering = turn;
            return false;
        }
        case kModeHalfTurn:
            if (speed <= kTurnSpeed || a >= k175Degrees) return true;
            record.throttle = kFull;
            if (a < k131Degrees) {
                if (phaseRunning) return true;
                record.handbrake = 1;
                record.steering = -kFull;
                return false;
            }
            record.steering = kFull;
            return CountPhase(step);
        case kModeReverseTurn:
            if (a > k90Degrees) {
                mMode = kModeForwardTurn;
                // The forward turn takes a running counter for its own counter-steer and would end
                // at once below 131 degrees, so it has to start from 0 here.
                mPhaseCounter = 0;
                return false;
            }
            record.throttle = -kFull;
            if (a < k67Degrees) {
                if (phaseRunning) {
                    mMode = kModeForwardTurn;
                } else {
                    record.steering = -kFull;
                }
                return false;
            }
            record.steering = kFull;
            if (CountPhase(step)) mMode = kModeForwardTurn;
            return false;
        case kModeForward:
        case kModeReverse:
            record.steering = 0;
            record.throttle = mMode == kModeForward ? kFull : -kFull;
            return false;
        case kModeReverseLeft:
        case kModeReverseRight:
            record.steering = mMode == kModeReverseLeft ? -kFull : kFull;
            record.throttle = -kFull;
            return false;
        case kModeStop: {
            // Steers in proportion to the heading error: an error of 910, about 5 degrees, gives
            // -2048, half lock.
            record.steering = -ClampFull(int64_t{error} * kFull / k10Degrees);
            const sFixedVector& at = vehicle.GetPosition();
            const int64_t dx = int64_t{at.x} - mStopX;
            const int64_t dy = int64_t{at.y} - mStopY;
            const auto distance = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(dx * dx + dy * dy)));
            const int64_t pull = std::clamp<int64_t>(distance * kFull / kStopReach, 0, kFull);
            // Runs from -4096 at the stop point to -40960 at 5.0 or further; at 2.5, pull is 2048
            // and the result -22528. It is dropped at zero speed, since negative throttle is also
            // what the reversing modes drive with.
            record.throttle = speed == 0 ? 0 : static_cast<int32_t>(-(kFull + kStopBrakeGain * pull));
            record.stopAssist = 1;
            record.brake = 1;
            return finishWhenStopped();
        }
        case kModeReverseWeave: {
            record.throttle = kWeaveThrottle;
            const uint32_t cadence = (FrameCounter() + vehicle.UpdatePhase()) >> vehicle.UpdateShift();
            if ((cadence & kWeaveFrameMask) == 0) {
                // Towards 10 degrees on the side the error points to; an
                // error of 0 takes the positive side.
                const int32_t aim = error >= 0 ? k10Degrees : -k10Degrees;
                // The difference is at least 10 degrees either way, so this clamps to full lock:
                // turned -910 gives 2730, scaled to 6144, and steering becomes -4096.
                record.steering = -ClampFull(int64_t{aim - turned} * kFull / k10Degrees);
            } else {
                record.steering = 0;
            }
            record.stopAssist = 1;
            record.brake = 1;
            return finishWhenStopped();
        }
        case kModeBrakeToStop:
            record.steering = 0;
            record.throttle = -kFull;
            record.brake = 1;
            return finishWhenStopped();
        case kModeSlowLeft:
            record.throttle = kSlowInput;
            record.steering = -kSlowInput;
            return false;
        case kModeNothing:
            return false;
        case kModeForwardTurn:
            if (a >= k175Degrees) return true;
            record.throttle = kFull;
            if (a < k131Degrees) {
                if (phaseRunning) return true;
                record.steering = kFull;
                return false;
            }
            record.steering = -kFull;
            return CountPhase(step);
        default:
            return false;
    }
}

void cDirectVehicleControl::Process(sTaskContext& context, sTaskResult& result) {
    const auto* vehicle = dynamic_cast<const cVehicle*>(context.vehicle);
    if (vehicle == nullptr) {
        result.End(0);
        return;
    }
    // The holder always hands a record; a bare call still runs its count.
    sProcessContext scratch(0);
    sProcessContext& record = result.record != nullptr ? *result.record : scratch;
    // StepMode writes only the inputs its mode needs; the others keep what the record already
    // held.
    record.directDrive[0] = 1;
    record.directDrive[1] = 1;
    record.move = 0;

    bool holdFrames = false;
    const bool over = StepMode(*vehicle, record, holdFrames);
    // A stop that is still rolling leaves before the countdown, so running out of frames cannot
    // end it early.
    if (holdFrames) return;

    const uint32_t step = 1u << vehicle->UpdateShift();
    // Comparing first keeps the unsigned subtraction from wrapping: 3 frames left with a step of 4
    // gives 0. The test stays true at 0, so a task that may not finish yet can still end on a
    // later step.
    const bool lastUpdate = mFrames <= step;
    mFrames = lastUpdate ? 0 : mFrames - step;
    if ((over || lastUpdate) && context.mayFinish) {
        result.End(1);
    }
}
