#pragma once
// Standing (or sitting) still and looking around for a time.

#include <cstdint>

#include "engine/ai/AITask.h"

class cIdle : public tTaggedTask<1, 1> {
public:
    // time: frames, 0 for as long as nothing else comes; heading: the one
    // to face (16-bit angle).
    explicit cIdle(uint16_t kind, int32_t time = 0, int16_t heading = 0)
        : tTaggedTask(kTaskOptionsCommon), mKind(kind), mTime(time), mHeading(heading) {}

    uint16_t Kind() const { return mKind; }
    int32_t Time() const { return mTime; }
    int16_t Heading() const { return mHeading; }

private:
    uint16_t mKind;
    int32_t mTime;
    int16_t mHeading;
};
static_assert(sizeof(cIdle) <= iAITask::kMaxTaskBytes);
