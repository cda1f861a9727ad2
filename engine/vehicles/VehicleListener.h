#pragma once
// The vehicle listener: the entity listener of a vehicle with seven more
// event words for what happens to vehicles. A vehicle makes it on the first
// request and owns it; a vehicle without one posts nothing, as nobody can
// have subscribed.

#include <array>
#include <cstdint>

#include "engine/core/EntityListener.h"

class cVehicle;

enum eVehicleEvent : uint8_t {
    kVehicleEventBombFitted = 0,
    kVehicleEventResprayed = 1,
    kVehicleEventCaughtFire = 2,
    kVehicleEventHopped = 3,
    kVehicleEventDamagedWhileMarked = 4,
    kVehicleEventOutOfRange = 5,
    kVehicleEventArrestAttempt = 6,
    kVehicleEventCount = 7,
};

class cVehicleListener : public cEntityListener {
public:
    static constexpr int32_t kTypeId = 85;

    cVehicleListener();
    // The words go from the last to the first, then the entity's own.
    ~cVehicleListener() override;

    int32_t GetTypeId() const override { return kTypeId; }

    // word below kVehicleEventCount.
    sEvent& VehicleEvent(eVehicleEvent word) { return mVehicleEvents[word]; }

private:
    std::array<sEvent, kVehicleEventCount> mVehicleEvents;
};

// The vehicle's listener, made on first use.
cVehicleListener& GetVehicleListener(cVehicle& vehicle);

// The script commands' subscriptions, one per event: each makes the
// vehicle's listener when it has none. False when the callback pool is full.
bool OnBombFitted(cVehicle& vehicle, const sCallbackHandle& handle);
bool OnResprayed(cVehicle& vehicle, const sCallbackHandle& handle);
bool OnCaughtFire(cVehicle& vehicle, const sCallbackHandle& handle);
bool OnHopped(cVehicle& vehicle, const sCallbackHandle& handle);
bool OnDamagedWhileMarked(cVehicle& vehicle, const sCallbackHandle& handle);
bool OnOutOfRange(cVehicle& vehicle, const sCallbackHandle& handle);
bool OnArrestAttempt(cVehicle& vehicle, const sCallbackHandle& handle);

// Queues the event for the frame's drain when the vehicle has a listener.
void PostVehicleEvent(cVehicle& vehicle, eVehicleEvent event);
// A vehicle bomb was fitted to the vehicle.
void PostBombFitted(cVehicle& vehicle);
