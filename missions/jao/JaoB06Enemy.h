#pragma once
// JAO_B06's enemy helicopter: a pilot and two gunners at its sides. It
// flies in from the west, then keeps close to the player's helicopter,
// fires in bursts, backs off when too close and evades after each hit of
// the player's rockets. The third hit stops its pilot (it reports), its
// destruction is reported again.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/jao/JaoB06Points.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace jaob06 {

class cEnemyCopter : public cScriptProcess<cEnemyCopter, 10u> {
public:
    static constexpr sFixedVector kStart = At(-2338.37, -1453.93, 32.0);
    static constexpr int32_t kStartHeading = 90;
    static constexpr sFixedVector kApproach = At(-2206.6, -1441.75, 32.0);
    static constexpr int32_t kPilotPed = 19;
    static constexpr int32_t kGunnerPed = 14;
    static constexpr int32_t kGunnerWeapon = 15;
    static constexpr int32_t kGunnerSlot = 6;
    static constexpr int32_t kRocketDamage = 7;
    static constexpr int32_t kMaxHits = 3;
    static constexpr int32_t kFirstCountdown = 5;
    static constexpr int32_t kBurstFrames = 30;
    static constexpr int32_t kTooClose = Fx(9.0);
    static constexpr int32_t kClearOf = Fx(12.0);

    cEnemyCopter() = default;
    cEnemyCopter(const cEnemyCopter&) = delete;
    cEnemyCopter& operator=(const cEnemyCopter&) = delete;

    Vehicle helicopter;
    Ped pilot;
    Marker marker;
    Ped gunner1;
    Ped gunner2;
    int32_t fireCountdown = kFirstCountdown;
    int32_t burst = 0;
    Vehicle target;
    int32_t hits = 0;
    cHeldCallbackHandle thirdHitReport{*this};
    cHeldCallbackHandle destroyedReport{*this};
    ModelRequest model;
    // The destroyed report went: it goes once, also for a helicopter that
    // could not be made.
    uint8_t destroyed = 0;

    void Setup(const ModelRequest& heliModel, const Vehicle& playerHelicopter);
    void Cleanup();
    void OnEnterState() override;

    void State_GoToWaypoint();
    void State_TrackPlayer();
    void State_Idle();
    void State_BackOff();
    void State_Evade();
    void TrackUpdate();
    void FireWeapons();
    void FacePlayer();
    void Callback_WhenDamaged();
    void Callback_WhenDead();

private:
    bool IsLive() const { return helicopter.IsValid() && helicopter.IsAlive(); }
    // Every flight is towards a point with the nose on the target.
    void FlyTo(const sFixedVector& point) const;
    int32_t DistanceToTarget() const;
    void MakeGunner(Ped& gunner, const sFixedVector& offset);
};

}  // namespace jaob06
