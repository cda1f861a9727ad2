#pragma once
// A ped crouched on the spot, facing a heading, until something else takes
// over; the cover tasks hide their ped with it.

#include <cstdint>

#include "engine/ai/AITask.h"

// Class number 37 belongs to no other task.
class cCrouch : public tTaggedTask<kTaskTypeOther, 37> {
public:
    // The common options with bit 28.
    static constexpr uint32_t kCrouchOptions = 0x1000041B;

    // heading: 16-bit angle.
    explicit cCrouch(int16_t heading);

    int16_t Heading() const { return mHeading; }

private:
    int16_t mHeading;
};
static_assert(sizeof(cCrouch) <= iAITask::kMaxTaskBytes);
