#pragma once
// ZHO_B01's costume truck: a parade truck with a driver and a gunner that
// cruises its area and goes back to its start when it strays. The first
// hit only makes it flee faster; a later one that leaves it badly damaged
// stops it, and the crew bails out and fights the player, who steals the
// truck. Its owner hears of the bail and of the truck's loss.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace zhob01 {

class cAITruck : public cScriptProcess<cAITruck, 10> {
public:
    static constexpr sFixedVector kStartPoint{-5121146, -4215357, 0};
    static constexpr int32_t kStartHeading = 180;
    static constexpr sFixedVector kAreaCentre{-4915200, -4218880, 0};
    static constexpr sFixedVector kAreaHalf{737280, 1105920, 0};
    static constexpr int32_t kHomeDistance = 20480;
    static constexpr int32_t kCrewModel = 1;
    static constexpr int32_t kCalmMph = 30;
    static constexpr int32_t kFleeMph = 50;
    static constexpr uint32_t kCalmStyle = 33;
    static constexpr uint32_t kFleeStyle = 536977441;
    static constexpr int32_t kBailHealth = 129;
    static constexpr int32_t kBailFrames = 15;
    static constexpr int32_t kFullHealth = 255;

    cAITruck() = default;
    cAITruck(const cAITruck&) = delete;
    cAITruck& operator=(const cAITruck&) = delete;

    void OnEnterState() override;

    Vehicle truck;
    Marker truckMarker;
    Ped driver;
    Ped gunner;
    Marker driverMarker;
    Marker gunnerMarker;
    DynamicProp costume;
    uint8_t damagedOnce = 0;
    uint8_t bailed = 0;
    Area truckArea;
    cHeldCallbackHandle bailHandle{*this};
    cHeldCallbackHandle deadHandle{*this};

    // The truck of the requested model with its crew and costume, parked
    // at its start; it drives off once the owner enters State_Wander.
    void Setup(const ModelRequest& model);
    // The truck's marker: type 5 when large, else 9; full size or half.
    void SetMarker(bool show, bool large, bool fullSize);
    // Everything let go; the truck itself goes when forced or out of view.
    void Release(bool forced);
    // The trip skip's arrival: the crew gone, the truck and the player
    // stood at the heist point.
    void MoveToHeist(const sFixedVector& heistPoint);

    bool IsPlayerDriving() const;

    // --- states and callbacks ---
    void State_Wander();
    void State_Origin();
    void State_BailOut();
    void State_Attack();
    void Callback_WhenDamaged();
    void Callback_InWater();
    void Callback_WhenDead();
    void BailOut();
    void CleanupDriver();
    void CleanupGunner();

private:
    // The wander and the way home do nothing while the truck is gone or
    // the player drives it.
    bool MayDrive() const;
    void DriveSpeed() const;
};

}  // namespace zhob01
