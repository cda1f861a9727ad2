#pragma once
// An action played on a ped: a knock-down, a stagger, a dive, a fall,
// getting up and similar, each a numbered kind with its pair of animations.

#include <cstdint>

#include "engine/ai/AITask.h"
#include "engine/foundation/WeakRef.h"

class cAnimation : public tTaggedTask<kTaskTypeOther, 44> {
public:
    // kind 0 to 30; heading: the direction of the action (16-bit angle).
    cAnimation(uint16_t kind, cPed* ped, int16_t heading, uint8_t priority);
    // The lying pose: the ped stays down for frames (255 never ends).
    cAnimation(cPed* ped, uint8_t frames);

    uint16_t Kind() const { return mKind; }
    int16_t Heading() const { return mHeading; }
    uint8_t Priority() const { return mPriority; }
    uint8_t Frames() const { return mFrames; }
    cPed* Ped() const;

private:
    int16_t mHeading = 0;
    uint8_t mFrames = 0;
    uint8_t mPriority = 0;
    uint16_t mKind = 0;
    cWeakRef mPed;
};
static_assert(sizeof(cAnimation) <= iAITask::kMaxTaskBytes);
