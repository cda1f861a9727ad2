#pragma once
// JAO_B03's small processes: a crate of goods the player burns, a car of
// the dock crane or of the dumping site, a bulldozer of the dumping site,
// and the camera help. The main process fills their data, creates them and
// hands them the handle they report through.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace jaob03 {

inline constexpr int32_t kCrateProp = 6;
inline constexpr int32_t kCrateClass = 8;
inline constexpr int32_t kCrateHealth = 50;
inline constexpr uint16_t kDumpCarDeadText = 1334;
inline constexpr int32_t kSplashSound = 787;

// One crate of goods.
class cGoods : public cScriptProcess<cGoods, 10u> {
public:
    cGoods() = default;
    cGoods(const cGoods&) = delete;
    cGoods& operator=(const cGoods&) = delete;

    sFixedVector position{};
    int32_t heading = 0;
    DynamicProp crate;
    Marker blip;
    cHeldCallbackHandle report{*this};

    void Create();
    void AddBlip();
    // Only a crate that stands and is alive is watched.
    void Watch(const sCallbackHandle& handle);
    void CrateDead();
    // The mission's end: the blip and the crate let go.
    void Release();
};

// A crane car (parked: it is not pushed and only the crane moves it) or a
// dump car.
class cMissionCar : public cScriptProcess<cMissionCar, 10u> {
public:
    cMissionCar() = default;
    cMissionCar(const cMissionCar&) = delete;
    cMissionCar& operator=(const cMissionCar&) = delete;

    ModelRequest model;
    sFixedVector position{};
    int32_t heading = 0;
    int32_t colour = 0;
    uint8_t parked = 0;
    Vehicle car;
    Marker blip;
    cHeldCallbackHandle report{*this};

    // The car's own hold on the owner's model.
    void TakeModel(const ModelRequest& source);
    void Create();
    void AddBlip();
    void Watch(const sCallbackHandle& handle);
    void CarDead();
    void CarInWater();
    // A parked car takes forces and damage again before it is let go.
    void Unpark() const;
    // The mission's end: the blip gone, the car given back to the world.
    void Release();
};

class cMissionBulldozer : public cScriptProcess<cMissionBulldozer, 10u> {
public:
    cMissionBulldozer() = default;
    cMissionBulldozer(const cMissionBulldozer&) = delete;
    cMissionBulldozer& operator=(const cMissionBulldozer&) = delete;

    ModelRequest model;
    sFixedVector position{};
    int32_t heading = 0;
    Vehicle bulldozer;

    void Create();
    void InWater();
    void Release();
};

// The dumping site's camera help: its display state shows nothing.
class cCamHelp : public cScriptProcess<cCamHelp, 10u> {
public:
    cCamHelp() = default;
    cCamHelp(const cCamHelp&) = delete;
    cCamHelp& operator=(const cCamHelp&) = delete;

    void SetupDisplayCamHelp();
    void DisplayCamHelp();
};

}  // namespace jaob03
