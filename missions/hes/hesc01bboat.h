#pragma once
// HES_C01's second module: the player's boat down the river and the camera
// that follows it.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/HudBarHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace hesc01 {

class cPlayerBoat : public cScriptProcess<cPlayerBoat, 10u> {
public:
    cPlayerBoat() = default;
    // The player's boarding settings go with the boat.
    ~cPlayerBoat() override;
    cPlayerBoat(const cPlayerBoat&) = delete;
    cPlayerBoat& operator=(const cPlayerBoat&) = delete;

    Vehicle boat;
    Ped vedezo;
    int32_t nodeIndex = 0;
    Area area;
    int32_t savedWeapon = 0;
    int32_t slot6Weapon = 0;
    int32_t slot6Value = 0;
    HudBar damageBar;
    cHeldCallbackHandle checkpointHandle{*this};

    void GOTODEST();
};

class cPlayerBoatCam : public cScriptProcess<cPlayerBoatCam, 10u> {
public:
    cPlayerBoatCam() = default;
    cPlayerBoatCam(const cPlayerBoatCam&) = delete;
    cPlayerBoatCam& operator=(const cPlayerBoatCam&) = delete;

    Vehicle vehicle;
    sFixedVector lookAt{};
    sFixedVector position{};
    sFixedVector aimOffset{};
    int32_t aimUntil = 0;
    sFixedVector aimTarget{};

    void UpdateBoatCamera(bool snap, bool aim);
    void WAIT();
};

}  // namespace hesc01
