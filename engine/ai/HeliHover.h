#pragma once
// Holding a helicopter at a height, and turned to a heading when asked. It
// runs in the helicopter's own holder and steers through the control
// record's throttle and yaw; how the helicopter answers them is its own
// business.

#include <cstdint>

#include "engine/ai/AITask.h"

class cVehicle;

class cHeliHover : public tTaggedTask<kTaskTypeOther, 38> {
public:
    // A heading argument that asks for the height alone.
    static constexpr int32_t kNoHeading = -1;
    // Script angles are whole degrees; the engine's are 16 bits.
    static constexpr int32_t kUnitsPerDegree = 182;
    // Nearer than this (whole units) the height counts as reached.
    static constexpr int32_t kHeightTolerance = 2;
    // Nearer than this (5 degrees) the heading counts as reached.
    static constexpr int32_t kHeadingTolerance = 911;
    // Beyond this heading error (an eighth of a turn) the turn is full.
    static constexpr int32_t kFullTurnError = 8192;

    // height: whole world units, held at the limits of the byte the task
    // keeps it in rather than wrapped to the other sign. degrees: the
    // heading to turn to, or kNoHeading.
    cHeliHover(int32_t height, int32_t degrees);

    // The hover for a vehicle whose driver's seat is filled (seated or
    // virtual), given to its primary slot in place of what waits there.
    // False without a driver, when the task heap is full, or when the
    // holder refuses it; a refused task is deleted at once.
    static bool GiveTo(cVehicle& vehicle, int32_t height, int32_t degrees);

    void Process(sTaskContext& context, sTaskResult& result) override;

    int16_t Heading() const { return mHeading; }
    int8_t Height() const { return mHeight; }
    bool HoldsHeading() const { return mHoldHeading != 0; }

private:
    int16_t mHeading = 0;
    int8_t mHeight = 0;
    uint8_t mHoldHeading = 0;
};
static_assert(sizeof(cHeliHover) <= iAITask::kMaxTaskBytes);
