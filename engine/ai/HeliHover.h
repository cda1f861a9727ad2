#pragma once
// Holding a helicopter at a height, and turned to a heading when asked. It
// runs in the helicopter's own holder. What exists so far is the task as its
// creators build it; the flying comes with the helicopter.

#include <cstdint>

#include "engine/ai/AITask.h"

class cHeliHover : public tTaggedTask<kTaskTypeOther, 38> {
public:
    // height: whole world units; heading: a 16-bit engine angle, turned to
    // only with holdHeading.
    cHeliHover(uint32_t options, int8_t height, int16_t heading, bool holdHeading)
        : tTaggedTask(options), mHeading(heading), mHeight(height), mHoldHeading(holdHeading ? 1 : 0) {}

    int16_t Heading() const { return mHeading; }
    int8_t Height() const { return mHeight; }
    bool HoldsHeading() const { return mHoldHeading != 0; }

private:
    int16_t mHeading;
    int8_t mHeight;
    uint8_t mHoldHeading;
};
static_assert(sizeof(cHeliHover) <= iAITask::kMaxTaskBytes);
