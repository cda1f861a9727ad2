#pragma once
// HES_C01's second module: the enemy craft of the river chase, the
// helicopter, the jet skis and the gunboat.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace hesc01 {

class cEnemyHeli : public cScriptProcess<cEnemyHeli, 10u> {
public:
    static constexpr int32_t kHeight = 26624;
    static constexpr int32_t kSide = 163840;

    cEnemyHeli() = default;
    cEnemyHeli(const cEnemyHeli&) = delete;
    cEnemyHeli& operator=(const cEnemyHeli&) = delete;

    Vehicle heli;
    Ped pilot;
    Ped gunner;
    Marker marker;
    sFixedVector attackOffset{};
    int32_t retreatThreshold = 0;
    uint8_t stopFlag = 0;
    uint8_t finalFlag = 0;

    // The helicopter and its pilot made beside the player, up in the air;
    // false (nothing left behind) when either is missing.
    bool SpawnHeli(const ModelRequest& model, bool side, bool visible);
    // The gunner put back on board.
    void ReplaceGunner();
    // Gunner, pilot and helicopter deleted.
    void Remove();

    void WAIT();
    void RETREAT();
    void FINALATTACK();
};

class cEnemySki : public cScriptProcess<cEnemySki, 10u> {
public:
    cEnemySki() = default;
    cEnemySki(const cEnemySki&) = delete;
    cEnemySki& operator=(const cEnemySki&) = delete;

    Vehicle ski;
    Ped driver;
    Marker marker;
    // Where the ski keeps station in the player boat's axes.
    sFixedVector station{};
    cHeldCallbackHandle reportHandle{*this};

    void DeleteSki();
    void ADVANCE();
};

class cEnemySpeeder : public cScriptProcess<cEnemySpeeder, 10u> {
public:
    cEnemySpeeder() = default;
    cEnemySpeeder(const cEnemySpeeder&) = delete;
    cEnemySpeeder& operator=(const cEnemySpeeder&) = delete;

    Vehicle boat;
    Ped driver;
    Ped gunner1;
    Ped gunner2;
    Marker marker;
    Area area;
    int32_t nodeIndex = 0;
    cHeldCallbackHandle reportHandle{*this};

    void GOTODEST();
};

}  // namespace hesc01
