#pragma once
// The fire-fighter's two countdowns:
// - cResponseTimer, an emergency's response clock: a HUD countdown that
//   appears 90 frames after the emergency starts, with the scene's base
//   time plus 32 frames for every 16 units between the player and the
//   scene, and fails the emergency when it runs out;
// - cOutOfVehicleTimer, the ten shown seconds the player has to get back
//   into the fire truck (three once the truck is no longer drivable).

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/HudCounterHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace firefigher {

enum eClockText : uint16_t {
    kTextBackInTruck = 1351,
    kTextBackInTruckOneSecond = 1352,
    // Of the global table: the clock's label.
    kTextResponseClock = 119,
};

inline constexpr int32_t kClockDelayFrames = 90;
inline constexpr int32_t kOutOfTruckSeconds = 10;
inline constexpr int32_t kUndrivableSeconds = 3;

// The response time: base plus 32 frames per whole 16 units of distance
// (4.12) from the player to the scene.
int32_t ResponseTimeFrames(int32_t baseFrames, int32_t distance);
// The truncated 3D distance (4.12) between the points.
int32_t SceneDistance(const sFixedVector& a, const sFixedVector& b);
// The counter's row: 200 on a phone, 160 on a tablet.
int32_t ResponseClockY(bool phone);

class cResponseTimer : public cScriptProcess<cResponseTimer, 10> {
public:
    cResponseTimer() : failHandle(*this) {}
    cResponseTimer(const cResponseTimer&) = delete;
    cResponseTimer& operator=(const cResponseTimer&) = delete;
    ~cResponseTimer() override = default;

    void Start(const sCallbackHandle& fail, const sFixedVector& scene, int32_t baseFrames);
    // The emergency was handled or ended: no failure comes, the counter
    // goes.
    void Stop();

    // --- states ---
    void MakeTimer();
    void DoFail();

    HudCounter counter;
    int32_t timeLeft = 0;
    cHeldCallbackHandle failHandle;
    sFixedVector scenePosition{};
    int32_t distanceSteps = 0;
    // The counter counts this copy of timeLeft down.
    int32_t counterFrames = 0;
};

class cOutOfVehicleTimer : public cScriptProcess<cOutOfVehicleTimer, 10> {
public:
    cOutOfVehicleTimer() : tooLongHandle(*this), backHandle(*this) {}
    cOutOfVehicleTimer(const cOutOfVehicleTimer&) = delete;
    cOutOfVehicleTimer& operator=(const cOutOfVehicleTimer&) = delete;
    ~cOutOfVehicleTimer() override = default;

    // Takes the handles and the truck on every call; a running countdown
    // keeps its time.
    void Start(const sCallbackHandle& tooLong, const sCallbackHandle& back, const Vehicle& fireTruck);

    // --- states ---
    void OutOfCar();
    void Set_OutOfCar();
    void BackInCar();

    cHeldCallbackHandle tooLongHandle;
    cHeldCallbackHandle backHandle;
    Vehicle truck;
    Marker blip;
    int32_t secondsLeft = 0;
    uint8_t active = 0;
};

}  // namespace firefigher
