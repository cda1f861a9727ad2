#pragma once
// KEN_A07's guidance to the contact's garage: the garage's own marker shows
// while the player drives the truck within 40 units of it, and goes when
// he leaves the truck or drives away.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/Location.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace kena07 {

class cChevronHelp : public cScriptProcess<cChevronHelp, 10u> {
public:
    static constexpr sFixedVector kGarageBlipPoint{-603668, 890634, 0};
    static constexpr int32_t kRadius = 163840;

    cChevronHelp() = default;
    cChevronHelp(const cChevronHelp&) = delete;
    cChevronHelp& operator=(const cChevronHelp&) = delete;

    void Start(const Vehicle& truckToDeliver);

    // --- states ---
    void PlayerCloseInTruck();
    void PlayerFarAwayInTruck();
    void PlayerNotInTruck();
    void PlayerLeftVehicle();
    void PlayerLeftArea();
    void PlayerEnteredBlipArea();
    void PlayerEnteredVehicle();

    Area area;
    // The main process reads and clears it when it drops the guidance.
    Marker blip;
    Vehicle truck;

private:
    bool IsPlayerInTruck() const;
    bool IsPlayerInArea() const;
    void ShowBlip();
};

}  // namespace kena07
