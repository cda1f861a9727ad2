#include "engine/ai/ExitCar.h"

#include "engine/peds/Ped.h"

cExitCar::cExitCar(cEntity* vehicle, cPed* ped, bool delay, uint32_t options, bool operateDoors)
    : tTaggedTask(options), mDelay(delay ? 1 : 0), mOperateDoors(operateDoors ? 1 : 0) {
    mVehicle.Assign(vehicle);
    mPed.Assign(ped);
}

cPed* cExitCar::Ped() const { return mPed.Get<cPed>(); }
