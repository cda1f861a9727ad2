#include "engine/ai/NewGetInVehicle.h"

#include "engine/peds/Ped.h"

cNewGetInVehicle::cNewGetInVehicle(cEntity* vehicle, cPed* ped, int32_t seat, uint8_t flag, uint32_t options)
    : tTaggedTask(options), mSeat(seat), mFlag(flag) {
    mVehicle.Assign(vehicle);
    mPed.Assign(ped);
}

cNewGetInVehicle::cNewGetInVehicle(cEntity* vehicle, cPed* ped, int32_t seat, uint8_t checkDoor,
                                   uint8_t ignoreOccupant, uint8_t approachOnly, uint8_t playerVehicleOnly,
                                   uint32_t options)
    : tTaggedTask(options),
      mSeat(seat),
      mFlag(0),
      mCheckDoor(checkDoor),
      mIgnoreOccupant(ignoreOccupant),
      mApproachOnly(approachOnly),
      mPlayerVehicleOnly(playerVehicleOnly) {
    mVehicle.Assign(vehicle);
    mPed.Assign(ped);
}
