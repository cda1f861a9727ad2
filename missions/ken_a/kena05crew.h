#pragma once
// KEN_A05's helpers inside the mission's main process: the van with its
// driver and gunner driving their seven-point route, the pretend police car
// that chases the player on his first trip home, and the switch that makes
// the police ignore him near the lock-up and chase him again away from it.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/PursuitCars.h"
#include "script/library/SuperAIPed.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace kena05 {

// The lock-up's approach point.
inline constexpr sFixedVector kLockupPoint{-633036, 891494, 0};

inline constexpr int32_t kRoutePoints = 7;
inline constexpr int32_t kLastWaypoint = kRoutePoints - 1;
inline constexpr std::array<sFixedVector, kRoutePoints> kVanRoute{{
    {3073966, 820879, 0},
    {3084369, 381952, 0},
    {4323901, -296878, 0},
    {6512926, 686940, 0},
    {2416885, -2421760, 0},
    {2425241, -2553077, 0},
    {2387804, -2618368, 0},
}};

// The arrival radius of a route point: the open road's points are wider
// than the standing point and the last two.
int32_t WaypointRadius(int32_t waypoint);

// The van, its crew and its route.
class cAIEnemy : public cScriptProcess<cAIEnemy, 10> {
public:
    static constexpr int32_t kCrewType = 14;
    static constexpr int32_t kCrewWeapon = 5;
    static constexpr int32_t kVanColour = 12;
    static constexpr int32_t kVanHandling = 13;

    cAIEnemy() = default;
    cAIEnemy(const cAIEnemy&) = delete;
    cAIEnemy& operator=(const cAIEnemy&) = delete;

    // The van at route point 0 with both men in it.
    void CreateVan(const ModelRequest& model);
    // Both living men out to attack the player, each with his blip.
    void CrewAttack();
    bool IsVanUp() const { return van.IsValid() && van.IsAlive(); }

    void OnEnterState() override;

    // --- states and callbacks ---
    void Fail_VanDead();
    void State_FollowRoute();
    void Callback_FollowRoute_NextWaypoint();
    void State_LeaveVanEndRoute();
    void State_Idle();
    void State_Cleanup();
    void Callback_DeleteVan();

    cSuperAIPed driver;
    cSuperAIPed gunner;
    Vehicle van;
    Marker vanMarker;
    Area target;
    int32_t waypoint = 0;
    cHeldCallbackHandle routeEnd{*this};

private:
    void PrepareCrewMember(cSuperAIPed& man);
};

// The pretend police car of the first trip home.
class cAIAttacker : public cScriptProcess<cAIAttacker, 10> {
public:
    static constexpr int32_t kStartDelay = 210;
    static constexpr int32_t kDismissRadius = 50 * kFixedOne;
    static constexpr int32_t kOfficerType = 14;
    static constexpr int32_t kPoliceLevel = 2;
    static constexpr int32_t kRespawnDelay = 90;
    static constexpr int32_t kOfficerBurst = 15;
    static constexpr int32_t kOfficerAccuracy = 30;
    static constexpr int32_t kOfficerWeapon = 5;

    cAIAttacker() = default;
    ~cAIAttacker() override;
    cAIAttacker(const cAIAttacker&) = delete;
    cAIAttacker& operator=(const cAIAttacker&) = delete;

    // The car comes 210 frames from now; the request moves into carModel.
    void Start(ModelRequest& model);

    // --- states ---
    void Callback_Create();
    void Cleanup();

    cPretendCopCar car;
    uint8_t dismissed = 0;
    ModelRequest carModel;
};

// The police ignore the player within 80 units of the lock-up and chase
// him again beyond 90; in between the mode holds.
class cCopsIgnorePlayer : public cScriptProcess<cCopsIgnorePlayer, 10> {
public:
    static constexpr int32_t kIgnoreRadius = 80 * kFixedOne;
    static constexpr int32_t kChaseRadius = 90 * kFixedOne;

    cCopsIgnorePlayer() = default;
    cCopsIgnorePlayer(const cCopsIgnorePlayer&) = delete;
    cCopsIgnorePlayer& operator=(const cCopsIgnorePlayer&) = delete;

    void Callback_CopsChasePlayer();
    void Callback_CopsIgnorePlayer();
};

}  // namespace kena05
