#pragma once
// A ped getting out of the vehicle it sits in: stopping or waiting for the
// vehicle, opening a door, climbing out, or rolling out of a fast one.

#include <cstdint>

#include "engine/ai/AITask.h"
#include "engine/foundation/WeakRef.h"

class cExitCar : public tTaggedTask<7, 7> {
public:
    // delay: wait a random while first; operateDoors: open and close the
    // door it uses.
    cExitCar(cEntity* vehicle, cPed* ped, bool delay, uint32_t options, bool operateDoors);

    cEntity* Vehicle() const { return mVehicle.Get<cEntity>(); }
    cPed* Ped() const;
    bool Delays() const { return mDelay != 0; }
    bool OperatesDoors() const { return mOperateDoors != 0; }
    bool IsInterruptible() const override { return false; }

private:
    cWeakRef mVehicle;
    cWeakRef mPed;
    uint8_t mDelay;
    uint8_t mOperateDoors;
};
static_assert(sizeof(cExitCar) <= iAITask::kMaxTaskBytes);
