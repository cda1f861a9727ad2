#pragma once
// A ped walking to a vehicle, opening its door and taking a seat.

#include <cstdint>

#include "engine/ai/AITask.h"
#include "engine/foundation/WeakRef.h"

class cNewGetInVehicle : public tTaggedTask<8, 8> {
public:
    cNewGetInVehicle(cEntity* vehicle, cPed* ped, int32_t seat, uint8_t flag, uint32_t options);

    cEntity* Vehicle() const { return mVehicle.Get<cEntity>(); }
    int32_t Seat() const { return mSeat; }
    uint8_t Flag() const { return mFlag; }
    bool IsInterruptible() const override { return false; }

private:
    cWeakRef mVehicle;
    cWeakRef mPed;
    int32_t mSeat;
    uint8_t mFlag;
};
static_assert(sizeof(cNewGetInVehicle) <= iAITask::kMaxTaskBytes);
