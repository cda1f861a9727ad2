#pragma once
// ZHO_B03's patrol boats: two enemy boats circle the search area on fixed
// routes. Sent to attack by the sonar, a boat chases the player's boat,
// fires a torpedo whenever the boat is ahead of it and close enough (one
// every few seconds, by its reload timer) and goes back to its round when
// the player gets far away. The main process owns both and stops them while
// an object is raised.

#include <array>
#include <cstdint>
#include <span>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace zhob03 {

// The reload of a patrol boat's torpedo tube.
class cTorpedoTimer : public cScriptProcess<cTorpedoTimer, 10> {
public:
    static constexpr int32_t kReloadFrames = 150;

    cTorpedoTimer() = default;
    cTorpedoTimer(const cTorpedoTimer&) = delete;
    cTorpedoTimer& operator=(const cTorpedoTimer&) = delete;

    bool reloading = false;

    void Reload();

    // --- states and callbacks ---
    void Callback_TorpedoInactive();
};

class cPatrolBoat : public cScriptProcess<cPatrolBoat, 10> {
public:
    static constexpr int32_t kRouteCount = 3;
    static constexpr int32_t kDriverType = 14;
    static constexpr int32_t kGunnerType = 14;
    static constexpr int32_t kHandling = 44;
    static constexpr int32_t kStartDepth = -28672;
    static constexpr int32_t kWaypointRadius = 40960;
    static constexpr int32_t kPatrolSpeed = 8;
    static constexpr int32_t kChaseSpeed = 15;
    static constexpr int32_t kCloseSpeed = 8;
    static constexpr uint32_t kPatrolFlags = 33;
    static constexpr uint32_t kChaseFlags = 536871457;
    static constexpr int32_t kPatrolArrival = 163840;
    static constexpr int32_t kChaseArrival = 163840;
    static constexpr int32_t kCloseArrival = 8192;
    static constexpr int32_t kDriveValue = 4096;
    static constexpr int32_t kAttackRange = 184320;
    static constexpr int32_t kGiveUpRange = 614400;
    static constexpr int32_t kApproachFrames = 300;
    // The aim test's cone (whole degrees, halved) and reach (whole units).
    static constexpr int32_t kFireAngle = 45;
    static constexpr int32_t kFireRange = 60;
    static constexpr sFixedVector kGunnerOffset{0, -8192, 4096};
    static constexpr sFixedVector kTubeOffset{0, 32768, 0};
    static constexpr int32_t kTorpedoSpeed = 4096;
    static constexpr int32_t kTorpedoSound = 829;

    cPatrolBoat() = default;
    cPatrolBoat(const cPatrolBoat&) = delete;
    cPatrolBoat& operator=(const cPatrolBoat&) = delete;

    Vehicle boat;
    Ped driver;
    Ped gunner;
    Marker attackMarker;
    Marker secondMarker;
    SimpleMover target;
    bool attacking = false;
    bool created = false;
    int32_t waypointCount = 0;
    int32_t waypointIndex = 0;
    Area waypointArea;
    cTorpedoTimer torpedoTimer;
    std::span<const sFixedVector> route;

    // The route's points, x, y and z; the boats use routes 0 and 1.
    static std::span<const sFixedVector> Route(int32_t index);

    // The target is ahead of the boat within half the angle (whole degrees)
    // and no farther than range whole units, on the map.
    static bool CanFireTorpedo(const SimpleMover& boat, const SimpleMover& target, int32_t angle, int32_t range);

    void Create(const ModelRequest& model, int32_t routeIndex, const SimpleMover& targetBoat);
    // The main process's stop for a raise; State_Patrol restarts the round.
    void Stop();

    void OnEnterState() override;

    // --- states and callbacks ---
    void State_Patrol();
    void Callback_Patrol_NextWaypoint();
    void State_EnterAttackRange();
    void Callback_EnterAttackRange_Done();
    void State_AttackInRange();
    void Callback_Attack_OutOfRange();
    void Callback_CheckFireTorpedo();
    void Callback_BoatDead();
    void State_Dead();

private:
    void ClearMarkers();
};

}  // namespace zhob03
