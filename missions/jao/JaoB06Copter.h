#pragma once
// JAO_B06's helicopter: the player rides it as door gunner while a pilot
// flies it along eight fixed routes, one per stage. The copter keeps its
// own hit points and the damage bar, and the player dies with the
// helicopter; the heli camera looks down on it from above and behind,
// smoothed over the last 16 frames.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/jao/JaoB06Points.h"
#include "missions/main/MissionRecords.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/HudBarHandle.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace jaob06 {

class cHeliCam : public cScriptProcess<cHeliCam, 10u> {
public:
    static constexpr int32_t kSamples = 16;
    static constexpr sFixedVector kCameraOffset = At(0.0, -4.5, 24.0);
    static constexpr sFixedVector kHighCameraOffset = At(0.0, -4.5, 30.0);
    static constexpr sFixedVector kLookOffset = At(0.0, -4.0, 0.0);

    cHeliCam() = default;
    cHeliCam(const cHeliCam&) = delete;
    cHeliCam& operator=(const cHeliCam&) = delete;

    Vehicle helicopter;
    std::array<sFixedVector, kSamples> cameraSamples{};
    std::array<sFixedVector, kSamples> lookSamples{};
    int32_t sampleIndex = 0;
    sFixedVector cameraPoint{};
    sFixedVector lookPoint{};
    // The copter's high-camera byte, which raises the view.
    uint8_t* highCamera = nullptr;

    // Every sample filled from where the helicopter is now.
    void Setup(const Vehicle& heli);
    // One new sample of each kind; the points become their means.
    void Update();
    void State_Active();
    void State_Killed();
};

class cAICopter : public cScriptProcess<cAICopter, 10u> {
public:
    static constexpr int32_t kRoutes = 8;
    static constexpr int32_t kMaximum = 255;
    static constexpr int32_t kDownHealth = 30;
    static constexpr int32_t kHelicopterPed = 1;
    static constexpr int32_t kGunnerWeapon = 21;
    static constexpr int32_t kGunnerSlot = 8;
    static constexpr int32_t kSpinDamping = 3563;
    static constexpr int32_t kDownSpinDamping = 3973;
    static constexpr int32_t kDamageBarLabel = 1329;
    static constexpr int32_t kDamageBarY = 200;
    static constexpr sFixedVector kStart = At(-2112.0, -1644.0, 15.0);
    static constexpr int32_t kStartHeading = 270;
    static constexpr sFixedVector kApproach = At(-2134.22, -1642.89, 15.0);
    static constexpr int32_t kApproachReach = Fx(7.0);
    static constexpr int32_t kWaypointReach = Fx(3.5);

    struct sWaypoint {
        sFixedVector point;
        int32_t mph;
    };

    cAICopter() { camera.highCamera = &highCamera; }
    cAICopter(const cAICopter&) = delete;
    cAICopter& operator=(const cAICopter&) = delete;

    Vehicle helicopter;
    Ped pilot;
    int32_t route = 0;
    HudBar damageBar;
    int32_t damageTaken = 0;
    int32_t hitPoints = kMaximum;
    int32_t maximum = kMaximum;
    cHeliCam camera;
    uint8_t highCamera = 0;
    int32_t waypoint = 0;
    uint8_t forward = 1;
    sPlayerLoadout storedWeapons{};
    Vehicle target;
    cHeldCallbackHandle arrivalReport{*this};
    // The owner's helicopter model, held here as well.
    ModelRequest model;
    // The player was taken on board: only then does the clean-up give him
    // back what the set-up took.
    uint8_t playerOnBoard = 0;

    // The helicopter and its pilot at the pad, the player armed and on
    // board, the camera on and the first leg flown towards the approach.
    void Setup(const ModelRequest& heliModel);
    // Route 0 only waits for the approach; any other starts at once.
    void SetRoute(int32_t number);
    void ShowDamageBar(bool on);
    void FlyAway();
    // The player free and as he was, the pilot gone, the helicopter let go.
    void Cleanup();
    void OnEnterState() override;

    void Callback_WhenDamaged();
    void Callback_WhenDead();
    void State_Idle();
    void State_Init();
    void UpdateWaypoint();
    void FaceTarget();
    void State_GoToWaypoint();
    void TrackBoss();

    static int32_t WaypointCount(int32_t number);
    static const sWaypoint& Waypoint(int32_t number, int32_t index);
    // Frames of the pause at a waypoint of the route; 0 for the routes that
    // do not pause.
    static int32_t PauseOf(int32_t number);
    // The hit points a hit of the damage type costs.
    static int32_t HitCost(int32_t damageType);
    // The vehicle health the hit points left stand for.
    static int32_t HealthFor(int32_t points);

private:
    bool IsLive() const { return helicopter.IsValid() && helicopter.IsAlive(); }
    // What a state reached from a callback does first, as a state change
    // would.
    void Restart();
    // The next index along the route; false when a one-way route is done.
    bool StepWaypoint();
};

}  // namespace jaob06
