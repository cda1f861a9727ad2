#pragma once
// The car drop-off: the player is to drive a given vehicle to a place. The
// objective points at the destination while he drives it and back at the
// vehicle whenever he leaves it; the owner hears when the vehicle arrives
// (passed) or is destroyed or sinks (failed), and may still use the vehicle
// for the few frames before the drop-off lets go of it.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

class cCarDropOff : public cScriptProcess<cCarDropOff, 10u> {
public:
    static constexpr uint32_t kNoText = 0xFFFF;

    cCarDropOff() = default;
    cCarDropOff(const cCarDropOff&) = delete;
    cCarDropOff& operator=(const cCarDropOff&) = delete;

    void Start(const Vehicle& car, const sFixedVector& point, const sCallbackHandle& onPassedHandle,
               const sCallbackHandle& onFailedHandle);
    // Clears the callbacks and both markers and lets go of the vehicle.
    void Cleanup();

    void OnEnterState() override;

    // --- states and handlers ---
    void State_GotoDestination();
    void State_GetInVehicle();
    void Event_GetInVehicle();
    void Event_GotInVehicle();
    void Event_Passed();
    void State_Passed();
    void Event_Failed();
    void State_Failed();

    Vehicle vehicle;
    Marker vehicleBlip;
    Marker destinationMarker;
    sFixedVector destination{0, 0, 0};
    uint32_t driveText = kNoText;
    uint32_t getInText = kNoText;
    uint32_t routeText = kNoText;
    cHeldCallbackHandle onPassed{*this};
    cHeldCallbackHandle onFailed{*this};

private:
    bool PlayerInVehicle() const;
    void Finish(const cHeldCallbackHandle& owner);
};
