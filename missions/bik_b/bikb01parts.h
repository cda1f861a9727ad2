#pragma once
// BIK_B01's own set pieces: the ramp jump (a take-off trigger in front of a
// ramp, a landing zone kept free of traffic) and the bomb planted at the
// monument (the bomb handed over on foot in a marked spot, thrown, then
// placed in the PDA's bomb-planting game). The root fills each with its
// places and an owner handle, and is called back on success.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace bikb01 {

// World units to the fixed-point value, rounded to the nearest raw unit.
constexpr int32_t Units(double units) {
    return static_cast<int32_t>(units * kFixedOne + (units < 0 ? -0.5 : 0.5));
}
constexpr sFixedVector Point(double x, double y, double z) { return {Units(x), Units(y), Units(z)}; }

// One ramp jump's places.
struct sJump {
    sFixedVector takeOff;
    sFixedVector ramp;
    int32_t heading;
    sFixedVector corner1;
    sFixedVector corner2;
};
inline constexpr sJump kJumpOne{Point(1002.50, 477.50, 0.00), Point(1002.60, 470.02, 0.00), 0,
                                Point(980.00, 500.00, 0.00), Point(1060.00, 560.00, 5.00)};
inline constexpr sJump kJumpTwo{Point(763.00, 125.00, 0.00), Point(768.00, 125.00, 0.00), 270,
                                Point(740.00, 0.00, 0.00), Point(600.00, 250.00, 5.00)};

inline constexpr sFixedVector kPlantPoint = Point(670.00, 76.00, 0.00);
inline constexpr int32_t kBombPlantingApp = 80;

class cMissionStunt : public cScriptProcess<cMissionStunt, 10> {
public:
    static constexpr int32_t kTakeOffRadius = 5 * kFixedOne;
    // Above this the bike is in the air (and, at the trigger, on the ramp).
    static constexpr int32_t kAirborne = kFixedOne;
    static constexpr int32_t kRampRadius = 3 * kFixedOne;
    static constexpr int32_t kAheadOfRamp = 10 * kFixedOne;

    cMissionStunt() = default;
    cMissionStunt(const cMissionStunt&) = delete;
    cMissionStunt& operator=(const cMissionStunt&) = delete;

    void OnEnterState() override;
    void Setup(const sFixedVector& takeOffPoint, const sFixedVector& rampPoint, int32_t heading,
               const sFixedVector& corner1, const sFixedVector& corner2);

    // --- states and callbacks ---
    void ClearArea();
    void State_Monitor();
    void Callback_OnRamp();
    void Callback_CheckLanding();
    void State_Passed();
    void State_Cleanup();

    Vehicle jumpVehicle;
    sFixedVector takeOff{};
    sFixedVector ramp{};
    Marker rampMarker;
    uint8_t landed = 0;
    Area landingZone;
    cHeldCallbackHandle owner{*this};
};

class cMissionBomb : public cScriptProcess<cMissionBomb, 10> {
public:
    static constexpr int32_t kSpotRadius = 3 * kFixedOne;
    // 12.5 units: the help about getting off the bike shows this near.
    static constexpr int32_t kHelpRange = 51200;
    static constexpr int32_t kBombWeapon = 24;
    static constexpr int32_t kBombSlot = 9;
    static constexpr uint16_t kTextGetOff = 1331;
    static constexpr uint16_t kTextThrow = 354;

    cMissionBomb() = default;
    cMissionBomb(const cMissionBomb&) = delete;
    cMissionBomb& operator=(const cMissionBomb&) = delete;

    void OnObjectThrown(const sObjectThrownReport& thrown) override;
    void PlaceBombMarker();

    // --- states and callbacks ---
    void State_GetInside();
    void HelpTextMonitor();
    void CanPlantBomb();
    void State_CanPlantBomb();
    void GetBackInside();
    void State_StartMiniGame();
    void WaitForHUDIcon();
    void State_EndMiniGame();
    void WaitForPDA();
    void State_BombPlanted();

    sFixedVector plant{};
    Marker plantMarker;
    uint8_t mayPlant = 0;
    uint8_t miniGameRunning = 0;
    uint8_t firstAttempt = 1;
    cHeldCallbackHandle owner{*this};
};

}  // namespace bikb01
