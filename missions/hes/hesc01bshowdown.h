#pragma once
// HES_C01's second module: the showdown pair at Vuze's place.

#include <cstdint>

#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"

namespace hesc01 {

class cSdVevar : public cScriptProcess<cSdVevar, 10u> {
public:
    cSdVevar() = default;
    cSdVevar(const cSdVevar&) = delete;
    cSdVevar& operator=(const cSdVevar&) = delete;

    Ped vevar;
    Marker marker;
    Area area;
    cHeldCallbackHandle deadHandle{*this};

    void OnEnterState() override;
    void GLOBAL_Dead();
    void WAIT();
};

class cSdVedezo : public cScriptProcess<cSdVedezo, 10u> {
public:
    cSdVedezo() = default;
    cSdVedezo(const cSdVedezo&) = delete;
    cSdVedezo& operator=(const cSdVedezo&) = delete;

    Ped vedezo;
    Ped target;
    Marker marker;
    int32_t ringIndex = 0;
    cHeldCallbackHandle deadHandle{*this};

    void WAIT();
};

}  // namespace hesc01
