#pragma once
// The ambient taxi fare: one driven taxi of the traffic near the player,
// taken over to pick up a pedestrian, drive it around a while and let it
// out, then look for the next, for as long as the player stays near. The
// taxi is marked on the map; the player's own ride may take it over.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/Location.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

class cAmbTaxi : public cScriptProcess<cAmbTaxi, 10> {
public:
    static constexpr int32_t kAwayDistance = 70 * kFixedOne;
    static constexpr int32_t kFareCircle = 15 * kFixedOne;
    static constexpr int32_t kRideFramesLow = 360;
    static constexpr int32_t kRideFramesHigh = 720;
    static constexpr int32_t kSearchFrames = 90;
    static constexpr int32_t kRideCheckFrames = 60;
    static constexpr int32_t kAwayCheckFrames = 120;
    static constexpr int32_t kHintMission = 954;
    static constexpr int32_t kHintFlag = 56;

    cAmbTaxi() = default;
    cAmbTaxi(const cAmbTaxi&) = delete;
    cAmbTaxi& operator=(const cAmbTaxi&) = delete;
    ~cAmbTaxi() override;

    // Takes the vehicle and its driver for the event: a passenger already
    // aboard becomes the fare, else the taxi wanders for one. A vehicle
    // without a driver is let go at once (Cleanup) and reported as a
    // failure.
    bool Launch(const Vehicle& vehicle);

    // Whether the event holds a taxi: the director starts no second fare
    // while it does.
    bool HoldsTaxi() const { return taxi.IsValid(); }

    // --- states ---
    void Update();
    void SearchForFare();
    void HandleFare();
    void PickupFare();
    void FareEnteredTaxi();
    void NewFare();
    void Wander();
    void DeliverFare();
    void DeliveredFare();
    void LeftVicinity();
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

protected:
    void OnEnterState() override;

private:
    // The driver sits at the wheel of a vehicle; otherwise the event ends.
    bool DriverAtWheel();
    void ReleaseAll();

    // The frame of the first check that found the player away.
    int32_t mAwaySince = 0;
    // The wait for the second away check is pending.
    uint8_t mSecondCheckArmed = 0;
};
