#pragma once
// A dive out of a moving vehicle (or out of the way of one).

#include <cstdint>

#include "engine/ai/AITask.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/WeakRef.h"

class cRollOutOfVehicle : public tTaggedTask<kTaskTypeOther, 14> {
public:
    // direction: 16-bit angle of the dive.
    cRollOutOfVehicle(int16_t direction, uint32_t options) : tTaggedTask(options), mDirection(direction) {}
    // A roll along direction (x and y; z is not read), out of the ped's
    // vehicle first when it sits in one; aim, when not null, is fired at
    // while rolling.
    cRollOutOfVehicle(const sFixedVector& direction, uint32_t options, cEntity* aim, bool fast);
    // Out of the ped's vehicle through the door of its seat; vehicle, when
    // not null, is the aim (the player passes his own).
    cRollOutOfVehicle(uint32_t options, cEntity* vehicle, bool fast);

    int16_t Direction() const { return mDirection; }
    cEntity* AimEntity() const;
    bool IsFast() const { return mFast != 0; }

private:
    int16_t mDirection;
    int16_t mFast = 0;
    cWeakRef mAim;
};
static_assert(sizeof(cRollOutOfVehicle) <= iAITask::kMaxTaskBytes);
