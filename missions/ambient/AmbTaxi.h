#pragma once
// The ambient taxi fare: one driven taxi of the traffic near the player,
// taken over to carry fares while the player stays near. What exists so
// far is what the taxi switch and the taxi commands reach: taking a taxi
// with its driver (Launch) and letting everything go again (Cleanup). The
// fare search, the ride and the map marker's upkeep come with the event's
// own states.

#include <cstdint>

#include "script/runtime/Location.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

class cAmbTaxi : public cScriptProcess<cAmbTaxi, 10> {
public:
    cAmbTaxi() = default;
    cAmbTaxi(const cAmbTaxi&) = delete;
    cAmbTaxi& operator=(const cAmbTaxi&) = delete;
    ~cAmbTaxi() override;

    // Takes the vehicle and its driver for the event. A vehicle without a
    // driver is let go at once (Cleanup) and reported as a failure.
    bool Launch(const Vehicle& vehicle);

    // Whether the event holds a taxi: the director starts no second fare
    // while it does.
    bool HoldsTaxi() const { return taxi.IsValid(); }

    // --- states ---
    // Lets go of the taxi, its driver and the fares: a living fare still
    // aboard is ordered out and made idle, a living previous fare made idle;
    // the flags cleared and the marker removed.
    void Cleanup();

    Vehicle taxi;
    Ped driver;
    Ped fare;
    Ped previousFare;
    uint8_t awayOnce = 0;
    uint8_t fareAboard = 0;
    int32_t rideEnd = 0;
    Marker marker;

private:
    void ReleaseAll();
};
