/*
 * Joins subscribers and posters of vehicle events through one event word per event. Subscribing
 * goes through GetListener, which makes a missing listener, while posting goes through Listener
 * and does nothing on null. Both sides pick the word by the same eVehicleEvent value.
 */
#include "engine/vehicles/VehicleListener.h"

#include "engine/core/EventDispatcher.h"
#include "engine/vehicles/Vehicle.h"

cVehicleListener::cVehicleListener() {
    for (sEvent& word : mVehicleEvents) InitEvent(word);
}

cVehicleListener::~cVehicleListener() {
    // This body runs before the array and the base are destroyed, so the words are still live
    // objects here.
    for (auto word = mVehicleEvents.rbegin(); word != mVehicleEvents.rend(); ++word) DestroyEvent(*word);
}

// Every listener a vehicle has was made by its CreateListener.
cVehicleListener& GetVehicleListener(cVehicle& vehicle) {
    return static_cast<cVehicleListener&>(vehicle.GetListener());
}

namespace {

bool Subscribe(cVehicle& vehicle, eVehicleEvent event, const sCallbackHandle& handle) {
    // The listener is made before the subscription is tried, so a false result still leaves the
    // vehicle with one.
    return SubscribeEvent(GetVehicleListener(vehicle).VehicleEvent(event), handle);
}

}  // namespace

bool OnBombFitted(cVehicle& vehicle, const sCallbackHandle& handle) {
    return Subscribe(vehicle, kVehicleEventBombFitted, handle);
}

bool OnResprayed(cVehicle& vehicle, const sCallbackHandle& handle) {
    return Subscribe(vehicle, kVehicleEventResprayed, handle);
}

bool OnCaughtFire(cVehicle& vehicle, const sCallbackHandle& handle) {
    return Subscribe(vehicle, kVehicleEventCaughtFire, handle);
}

bool OnHopped(cVehicle& vehicle, const sCallbackHandle& handle) { return Subscribe(vehicle, kVehicleEventHopped, handle); }

bool OnDamagedWhileMarked(cVehicle& vehicle, const sCallbackHandle& handle) {
    return Subscribe(vehicle, kVehicleEventDamagedWhileMarked, handle);
}

bool OnOutOfRange(cVehicle& vehicle, const sCallbackHandle& handle) {
    return Subscribe(vehicle, kVehicleEventOutOfRange, handle);
}

bool OnArrestAttempt(cVehicle& vehicle, const sCallbackHandle& handle) {
    return Subscribe(vehicle, kVehicleEventArrestAttempt, handle);
}

void PostVehicleEvent(cVehicle& vehicle, eVehicleEvent event) {
    if (cEntityListener* listener = vehicle.Listener()) {
        // The index is not checked: kVehicleEventHopped picks word 3, kVehicleEventArrestAttempt
        // the last, 6, and kVehicleEventCount, 7, would lie past the end.
        PostEvent(static_cast<cVehicleListener*>(listener)->VehicleEvent(event));
    }
}

void PostBombFitted(cVehicle& vehicle) { PostVehicleEvent(vehicle, kVehicleEventBombFitted); }
