#include "engine/ai/NewGetInVehicle.h"

#include "engine/ai/TaskRoutines.h"
#include "engine/peds/Ped.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/ProcessContext.h"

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

bool cNewGetInVehicle::FindVehicleToEnter(cPed& ped, uint8_t flag) {
    // A rejected vehicle would be tried once more with the next nearest;
    // the least search takes the nearest only, so one pass answers.
    sTaskContext context;
    context.ped = &ped;
    sEnterableFilter filter;
    filter.maxDistance = kSearchRadius;
    sEnterableVehicle found;
    FindNearestEnterableVehicle(context, false, found, filter);
    if (found.vehicle == nullptr) return false;
    const int32_t seat = found.seat >= 0 && found.seat < 4 ? found.seat : 0;
    return found.vehicle->ChooseEntryRoute(&ped, seat, flag != 0, false, false, false) != nullptr;
}

cGetInVehiclePlayer::cGetInVehiclePlayer(cPed* player, uint8_t flag)
    : cNewGetInVehicle(nullptr, player, 4, flag, flag, 0, 0, kOptions) {}

void cGetInVehiclePlayer::Process(sTaskContext&, sTaskResult& result) {
    // Until the walk to the door comes, an attempt ends on its first step,
    // with or without a vehicle in reach, so the player is never held.
    result.finished = 1;
    result.outcome = 1;
    result.remove = 1;
    if (result.record != nullptr) result.record->cameraRequest = 3;
}
