#pragma once
// ZHO_A02's bomb trucks: a truck that carries a bomb to a stash car (driven
// in with a crew, or parked beside its car from the start), its HUD
// countdown and the watcher that tells whether it is on screen.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/zho/ZhoA02Teams.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/HudCounterHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace zhoa02 {

// A HUD countdown that tells its owner when it runs out.
class cBombTruckTimer : public cScriptProcess<cBombTruckTimer, 10> {
public:
    cBombTruckTimer() = default;
    cBombTruckTimer(const cBombTruckTimer&) = delete;
    cBombTruckTimer& operator=(const cBombTruckTimer&) = delete;

    HudCounter counter;
    cHeldCallbackHandle owner{*this};
    int32_t startFrames = 0;
    int32_t currentFrames = 0;
};

// Watches whether its vehicle is on screen.
class cBombTruckScnHandler : public cScriptProcess<cBombTruckScnHandler, 10> {
public:
    cBombTruckScnHandler() = default;
    cBombTruckScnHandler(const cBombTruckScnHandler&) = delete;
    cBombTruckScnHandler& operator=(const cBombTruckScnHandler&) = delete;

    Vehicle watched;
};

class cBombTruck : public cScriptProcess<cBombTruck, 10> {
public:
    cBombTruck() = default;
    cBombTruck(const cBombTruck&) = delete;
    cBombTruck& operator=(const cBombTruck&) = delete;

    Vehicle truck;
    Marker truckMarker;
    cSimpleBombPed crew1;
    cSimpleBombPed crew2;
    int32_t damageLevel = 0;
    Vehicle target;
    sFixedVector routePoint{};
    int32_t explodeOnArrival = 0;
    uint8_t atTarget = 0;
    uint8_t defused = 0;
    Marker bombMarker;
    cBombTruckTimer countdown;
    int32_t countdownFrames = 0;
    int32_t difficulty = 0;
    cHeldCallbackHandle destroyed{*this};
    cHeldCallbackHandle defusedHandle{*this};
    cHeldCallbackHandle arrived{*this};
    uint8_t free = 1;
    uint8_t onRoute = 0;
    int32_t driveValue = 0;
    cBombTruckScnHandler watcher;
    int32_t crewWeapon = 0;
    uint8_t quit = 0;
};

}  // namespace zhoa02
