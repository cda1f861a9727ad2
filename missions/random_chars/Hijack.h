#pragma once
// The hijack: a car with an armed driver is put on the streets for the
// player to take. The driver roams until the player damages the car, then
// speeds up and finally bails out and attacks; the player must keep within
// reach once the chase is on, and the owner hears when he gets into the car
// (passed) or the attempt is lost (failed). The owner reads the target once
// it exists and the lost flag after a failure.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

class cHijack : public cScriptProcess<cHijack, 10u> {
public:
    static constexpr uint32_t kNoText = 0xFFFF;

    enum ePhase : int32_t { kUnalerted = 0, kAlerted = 1, kDamaged = 2, kBailedOut = 5 };

    // Behind this the chase's timer runs, at this the target is lost.
    static constexpr int32_t kTooFarDistance = 413696;
    static constexpr int32_t kLostAbove = 1028095;
    static constexpr int32_t kTooFarFrames = 600;
    static constexpr int32_t kWarnAtOrBelow = 540;
    static constexpr int32_t kTimerOff = -1;

    static constexpr int32_t kFleeHealth = 150;
    static constexpr int32_t kSpeedUpHealth = 199;

    cHijack();
    cHijack(const cHijack&) = delete;
    cHijack& operator=(const cHijack&) = delete;

    void Start(int32_t model, const sFixedVector& position, const sCallbackHandle& onPassedHandle,
               const sCallbackHandle& onFailedHandle, const sCallbackHandle& onCreatedHandle);
    // Lets go of everything the hijack holds; the driver, when he lives,
    // goes on attacking the player.
    void Cleanup();

    void OnEnterState() override;

    // --- states and handlers ---
    void Event_CreateTarget();
    void State_TargetOnMove();
    void UpdateTooFarTimer();
    void Event_DrivingStuck();
    void State_Reverse();
    void Event_ReverseEnd();
    void Event_TargetDamaged();
    void State_DriverFlee();
    void Event_AttackPlayer();
    void State_AttackPlayer();
    void Event_EntersVehicle();
    void Event_EmergencyFail();
    void Event_Failed();
    void State_Failed();
    void State_Passed();

    ModelRequest targetModel;
    Ped driver;
    Vehicle target;
    Marker targetBlip;
    cHeldCallbackHandle onPassed{*this};
    cHeldCallbackHandle onFailed{*this};
    cHeldCallbackHandle onCreated{*this};
    sFixedVector startPosition{0, 0, 0};
    int32_t fleeHealth = kFleeHealth;
    int32_t phase = kUnalerted;
    int32_t tooFarTimer = kTimerOff;
    uint8_t alerted = 0;
    uint8_t lost = 0;
    uint8_t warned = 0;
    uint32_t chaseText = kNoText;
    uint32_t bailOutText = kNoText;
    uint32_t tooFarText = kNoText;

private:
    void ClearTexts();
    bool TargetUp() const;
    bool PlayerInTarget() const;
    void Finish(const cHeldCallbackHandle& owner);
};
