#pragma once
// Drives a vehicle by setting its throttle and steering directly for a
// number of frames, without the road driving: straight runs, handbrake
// turns, reverse turns, and the stops that brake a vehicle until it stands.
// Runs in the vehicle's own holder or under a ped task, and reads only the
// context's vehicle. A driving parent cannot cancel it.

#include <cstdint>
#include <optional>

#include "engine/ai/AITask.h"
#include "engine/foundation/FixedMath.h"

class cVehicle;

class cDirectVehicleControl : public iAITask {
public:
    static constexpr sTaskTypeTag kTypeTag{kTaskTypeOther, 26};

    // What the task does with the vehicle; any other mode only runs the
    // frame count.
    enum eMode : uint32_t {
        kModeHandbrake = 0,
        kModeHandbrakeLeft = 1,
        kModeHandbrakeRight = 2,
        // Handbrake turns right (3) or left (4) up to the tolerance.
        kModeHandbrakeTurnRight = 3,
        kModeHandbrakeTurnLeft = 4,
        // A handbrake turn through about a half turn.
        kModeHalfTurn = 5,
        // Reverses round a quarter turn, then drives on in kModeForwardTurn.
        kModeReverseTurn = 6,
        kModeForward = 7,
        kModeReverse = 8,
        kModeReverseLeft = 9,
        kModeReverseRight = 10,
        // Brakes until the vehicle stands, harder the farther it is from
        // the stop point.
        kModeStop = 11,
        kModeReverseWeave = 12,
        kModeBrakeToStop = 13,
        kModeSlowLeft = 14,
        kModeNothing = 15,
        kModeForwardTurn = 16,
    };

    // Frames of the counter-steer phase that ends the turns.
    static constexpr uint8_t kCounterSteerFrames = 4;

    // referenceHeading: the negated heading of the vehicle at the start, so
    // that the heading error is the turn made since; stopPoint: only its x
    // and y count. tolerance: the angle limit of modes 3 and 4, a quarter
    // turn when not given.
    cDirectVehicleControl(uint32_t mode, uint32_t frames, uint32_t options, uint16_t referenceHeading,
                          const sFixedVector& stopPoint, std::optional<int16_t> tolerance = std::nullopt);

    void Process(sTaskContext& context, sTaskResult& result) override;
    void Reset(sTaskContext&) override {}
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }
    bool IsCancellable() const override { return false; }

    uint32_t Mode() const { return mMode; }
    uint32_t Frames() const { return mFrames; }
    uint16_t ReferenceHeading() const { return mReferenceHeading; }
    int16_t Tolerance() const { return mTolerance; }
    uint8_t PhaseCounter() const { return mPhaseCounter; }
    int32_t StopPointX() const { return mStopX; }
    int32_t StopPointY() const { return mStopY; }

private:
    // Starts the counter-steer phase, or counts it down by step; true when
    // it has run out.
    bool CountPhase(uint32_t step);
    // One step of the mode; true when its manoeuvre is over. holdFrames:
    // the frame count must not run this step.
    bool StepMode(const cVehicle& vehicle, sProcessContext& record, bool& holdFrames);

    int32_t mStopX;
    int32_t mStopY;
    uint32_t mMode;
    uint32_t mFrames;
    uint16_t mReferenceHeading;
    int16_t mTolerance;
    uint8_t mPhaseCounter = 0;
};
