#include "engine/vehicles/VehicleListener.h"

#include "engine/core/EventDispatcher.h"
#include "engine/vehicles/Vehicle.h"

cVehicleListener::~cVehicleListener() {
    for (auto word = mVehicleEvents.rbegin(); word != mVehicleEvents.rend(); ++word) DestroyEvent(*word);
}

// Every listener a vehicle has was made by its CreateListener.
cVehicleListener& GetVehicleListener(cVehicle& vehicle) {
    return static_cast<cVehicleListener&>(vehicle.GetListener());
}

bool SubscribeBombFitted(cVehicle& vehicle, const sCallbackHandle& handle) {
    return SubscribeEvent(GetVehicleListener(vehicle).VehicleEvent(kVehicleEventBombFitted), handle);
}

void PostBombFitted(cVehicle& vehicle) {
    if (cEntityListener* listener = vehicle.Listener()) {
        PostEvent(static_cast<cVehicleListener*>(listener)->VehicleEvent(kVehicleEventBombFitted));
    }
}
