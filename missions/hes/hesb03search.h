#pragma once
// HES_B03's search for a quiet place to empty Vedezo's car: once the car
// has stood (nearly) still for 15 frames the spot is judged against ten
// approved hideouts, five forbidden zones, the cops and peds about and the
// nearest footpath and road; the player is told what is wrong, and the
// main process hears when the spot is good.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace hesb03 {

// What the evaluation says of the spot.
enum eSearchCode : int32_t {
    kSpotGood = 0,
    kSpotOutOfCar = 2,
    kSpotPedNear = 3,
    kSpotCopNear = 4,
    kSpotPeopleAbout = 5,
    kSpotRoadNear = 6,
    kSpotBlocked = 7,
    kSpotForbidden = 8,
};

class cSecretAreaChecker : public cScriptProcess<cSecretAreaChecker, 10u> {
public:
    static constexpr int32_t kZoneCount = 5;
    static constexpr int32_t kHideoutCount = 10;
    static constexpr int32_t kStillSpeed = 12288;  // 3.0
    static constexpr int32_t kStillFrames = 15;
    static constexpr int32_t kReminderFrames = 601;
    static constexpr int32_t kFirstSearchDelay = 240;

    struct sSpot {
        Area area;
        uint8_t disabled = 1;
    };

    cSecretAreaChecker() = default;
    cSecretAreaChecker(const cSecretAreaChecker&) = delete;
    cSecretAreaChecker& operator=(const cSecretAreaChecker&) = delete;

    void Begin(const Vehicle& vehicle, const sCallbackHandle& found);
    void OnEnterState() override;
    // The spot where the car stands now (its position recorded).
    int32_t Evaluate();

    // --- states ---
    void State_Start();
    void Event_SearchForArea();
    void State_SearchForArea();
    void Update_SearchForArea();
    void Cleanup();

    Vehicle car;
    std::array<sSpot, kZoneCount> forbiddenZones{};
    std::array<sSpot, kHideoutCount> hideouts{};
    cHeldCallbackHandle foundSlot{*this};
    int32_t stillFrames = 0;
    int32_t reminderFrames = 0;
    // Where the car stood at the last evaluation; the evidence drop uses it.
    sFixedVector carPosition{};

private:
    int32_t SpaceBehindCar() const;
};

}  // namespace hesb03
