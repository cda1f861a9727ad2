#pragma once
// ZHO_B01's watchers of the dance tutorial: officers and bystanders who
// look on, and flee or shoot once alerted, and the police car whose
// officers look round until the player comes near and drive up when he
// does. Any of them tells its owner once: a watcher set on fire before it
// reacted, or the player walking up to the police car.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace zhob01 {

class cAIPed : public cScriptProcess<cAIPed, 10> {
public:
    static constexpr int32_t kOfficerModel = 10;
    static constexpr uint32_t kThreatFlags = 50331648;
    static constexpr uint32_t kLookFlags = 1073741824;

    cAIPed() = default;
    cAIPed(const cAIPed&) = delete;
    cAIPed& operator=(const cAIPed&) = delete;

    Ped ped;
    int32_t model = 0;
    sFixedVector position{};
    int32_t heading = 0;
    bool reacted = false;
    cHeldCallbackHandle doneHandle{*this};

    void Place(int32_t pedModel, const sFixedVector& at, int32_t facing);
    void Remove();

    // --- states and callbacks ---
    void State_Monitor();
    void State_Idle();
    void State_OnFire();
    void State_React();
};

class cCopEvent : public cScriptProcess<cCopEvent, 10> {
public:
    static constexpr int32_t kOfficerModel = 10;
    static constexpr int32_t kCarHeading = 270;
    static constexpr sFixedVector kCarPlace{-5215477, -4712120, 0};
    static constexpr sFixedVector kOfficer1Place{-5324595, -4687298, 0};
    static constexpr int32_t kOfficer1Heading = 200;
    static constexpr sFixedVector kOfficer2Place{-5335040, -4697538, 0};
    static constexpr int32_t kOfficer2Heading = 30;
    static constexpr sFixedVector kWatchPoint{-5324800, -4669440, 0};
    static constexpr sFixedVector kStopPoint{-5299609, -4708925, 0};
    static constexpr int32_t kNearbyDistance = 61440;
    static constexpr int32_t kDetectedDistance = 20480;
    static constexpr int32_t kStopDistance = 12288;
    static constexpr uint16_t kNearbyText = 1353;
    static constexpr int32_t kCruiseMph = 35;
    static constexpr uint32_t kDriveStyle = 33;
    static constexpr int32_t kDriveArrival = 163840;
    static constexpr int32_t kDriveSecond = 4096;

    cCopEvent() = default;
    cCopEvent(const cCopEvent&) = delete;
    cCopEvent& operator=(const cCopEvent&) = delete;

    Ped officer1;
    Ped officer2;
    Vehicle car;
    Ped driver;
    cHeldCallbackHandle doneHandle{*this};

    void Setup(const ModelRequest& carModel);
    void Remove();

    // --- states and callbacks ---
    void State_Monitor();
    void Callback_Nearby();
    void State_Nearby();
    void Callback_StopCar();
    void Callback_Detected();
    void State_React();
};

}  // namespace zhob01
