#pragma once
// JAO_A05's road set pieces, staged while the player drives the tanker away
// from its parking place: two cops on foot who run up and attack, a car that
// comes at the tanker and brakes across the road, and a crash site further
// on. The flow starts each of them and never waits for them; each cleans up
// after itself once the player has moved on.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace jaoa05 {

inline constexpr sFixedVector kCrashPoint{-2433720, 3704954, 0};
// The set pieces let go of what they made this far from the player.
inline constexpr int32_t kCopReleaseDistance = 327680;
inline constexpr int32_t kCleverCarReleaseDistance = 368640;
inline constexpr int32_t kCrashSiteDistance = 409600;

class FootChaseCop : public cScriptProcess<FootChaseCop, 10u> {
public:
    FootChaseCop() = default;
    FootChaseCop(const FootChaseCop&) = delete;
    FootChaseCop& operator=(const FootChaseCop&) = delete;

    Ped cop;
    uint8_t started = 0;
    uint8_t stopped = 0;
    sFixedVector runTo{};

    // Makes the cop at start and sends it to runTo; once only.
    void Start(const sFixedVector& start, const sFixedVector& runToPoint);
    void OnEnterState() override;
    void AttackToPosition();
    void SetStopRunning();
    void StopRunning();
    void Cleanup();
};

class cCleverVehicle : public cScriptProcess<cCleverVehicle, 10u> {
public:
    cCleverVehicle() = default;
    cCleverVehicle(const cCleverVehicle&) = delete;
    cCleverVehicle& operator=(const cCleverVehicle&) = delete;

    Vehicle car;
    ModelRequest model;
    Ped driver;
    sFixedVector spawn{};
    int32_t heading = 0;
    uint8_t useModel = 0;
    sFixedVector destination{};
    uint8_t withDriver = 0;
    uint8_t braked = 0;

    void WaitUntilClose();
    void Close();
    void CreateVehicle();
    void WaitForVehicleFarEnoughAway();
    void Handbrake();
    void DeleteVehicle();
};

class CrashScene : public cScriptProcess<CrashScene, 10u> {
public:
    CrashScene() = default;
    CrashScene(const CrashScene&) = delete;
    CrashScene& operator=(const CrashScene&) = delete;

    Vehicle wreckA;
    Vehicle wreckB;
    Vehicle carC;
    Vehicle carD;
    Ped body;
    std::array<ModelRequest, 3> models{};
    Area area;

    void Setup();
    void WaitForTrigger();
    void Create();
    void WaitForCleanup();
    // Safe to run again: each step tests its handle.
    void Cleanup();
};

}  // namespace jaoa05
