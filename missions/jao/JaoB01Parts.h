#pragma once
// JAO_B01's sub-processes of the defence in their least form: the goon
// boats, the rescue helicopter and the area monitor. The flow holds and
// drives them by their final names; their attack runs, hover flights and
// the monitor's drain come with their own work. Until then what they report
// (a goon boat destroyed, the boat drained, the player too far) is fired
// where they would fire it.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace jaob01 {

// A goon boat with its driver and two gunmen. An empty driver handle marks
// the slot free.
class cGoon : public cScriptProcess<cGoon, 10u> {
public:
    struct sRecord {
        ModelRequest model;
        sFixedVector position{};
        int32_t health = 0;
        int32_t damagePercent = 0;
    };

    Ped driver;
    Ped gunman1;
    Ped gunman2;
    Marker driverMarker;
    Vehicle target;
    cHeldCallbackHandle deathCallback{*this};
    Vehicle boat;
    sRecord record;
    sFixedVector attackPoint{};

    // The boat at the record's start, facing the target, and its driver.
    void Create(const Vehicle& attacked);
    void StartAttackRun();
    // The boat is destroyed: the driver goes (which frees the slot), the
    // rest is let go, and the flow hears of it.
    void CallGoonDead();

private:
    static void AllProofsOn(const Entity& entity);
};

// The helicopter that comes for Bao once the defence has lasted long enough.
class cHeliRescue : public cScriptProcess<cHeliRescue, 10u> {
public:
    struct sRecord {
        ModelRequest model;
        sFixedVector position{};
        int32_t heading = 0;
    };

    Vehicle helicopter;
    sRecord record;
    Ped pilot;
    int32_t currentHover = 0;
    int32_t previousHover = 0;

    void Create();
    // A hover point other than the last one.
    void PickHoverPoint();
    void HeliMove();
};

// Keeps the player near Bao's boat during the defence.
class cOutsideOfArea : public cScriptProcess<cOutsideOfArea, 10u> {
public:
    Vehicle boat;
    Area innerArea;
    Area returnArea;
    Area failCheckArea;
    Area graceArea;
    uint8_t heliArrived = 0;
    cHeldCallbackHandle damageCallback{*this};
    cHeldCallbackHandle failureCallback{*this};

    void StartExitArea();
    void Stop();
};

}  // namespace jaob01
