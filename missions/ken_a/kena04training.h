#pragma once
// KEN_A04's training area: the two parked cars the player burns with
// molotovs (each holds its car and the marker on it, cleared when the car
// dies), and the two help topics about throwing, shown one after the other
// once the player is on foot.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace kena04 {

class cTargetCar : public cScriptProcess<cTargetCar, 10> {
public:
    static constexpr int32_t kModel = 85;
    static constexpr int32_t kHealth = 200;
    static constexpr int32_t kDamagePercent = 200;
    static constexpr uint32_t kBlockedForces = 24;

    cTargetCar() = default;
    cTargetCar(const cTargetCar&) = delete;
    cTargetCar& operator=(const cTargetCar&) = delete;

    void OnEnterState() override;
    // The car of the request's model (the request is shared, not moved).
    void Create(const ModelRequest& request, const sFixedVector& at, int32_t degrees);
    void MarkCar();

    // --- states ---
    void NoState();
    void TargetCarDead();

    int32_t heading = 0;
    Marker marker;
    sFixedVector position{};
    Vehicle car;
    ModelRequest model;
};

class cHelpText : public cScriptProcess<cHelpText, 10> {
public:
    static constexpr int32_t kFirstTopic = 19;
    static constexpr int32_t kSecondTopic = 20;
    static constexpr int32_t kInVehicleFrames = 30;
    static constexpr int32_t kBetweenFrames = 250;
    static constexpr int32_t kHelpFrames = 240;
    static constexpr int32_t kHintPicture = 2;
    static constexpr double kHintSeconds = 5.0;

    cHelpText() = default;
    cHelpText(const cHelpText&) = delete;
    cHelpText& operator=(const cHelpText&) = delete;

    // Both topics again from the first, once the player is on foot.
    void Start();

    // --- states ---
    void HandleHelpText();
    void SetStateHandleHelpText();
    void CleanUp();

    int32_t count = 0;
};

}  // namespace kena04
