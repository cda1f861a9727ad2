#include "engine/ai/NewGetInVehicle.h"

#include "engine/peds/Ped.h"

cNewGetInVehicle::cNewGetInVehicle(cEntity* vehicle, cPed* ped, int32_t seat, uint8_t flag, uint32_t options)
    : tTaggedTask(options), mSeat(seat), mFlag(flag) {
    mVehicle.Assign(vehicle);
    mPed.Assign(ped);
}
