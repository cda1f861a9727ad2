#pragma once
// HES_B03's hostile peds: one ped with its blip (a death watch in the
// single-ped form), two of them sharing a vehicle, and the two teams built
// on that: the agents who drive Vedezo's car away in three legs and bail
// out to attack the player, and the attack car that chases the car, spins
// out when rammed and lets its crew attack the player who takes it.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/CoverManager.h"
#include "script/library/Route.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace hesb03 {

// A point given in world units, rounded to the nearest 4.12 step.
constexpr int32_t ToFixed(double units) {
    const double raw = units * kFixedOne;
    return static_cast<int32_t>(raw < 0 ? raw - 0.5 : raw + 0.5);
}
constexpr sFixedVector At(double x, double y, double z) { return {ToFixed(x), ToFixed(y), ToFixed(z)}; }

// The point lies in the flat circle of whole units around the centre (the
// script distance, truncated, against the 4.12 radius).
bool InFlatCircle(const sFixedVector& centre, const sFixedVector& point, int32_t units);

class cSimplePedBase : public cScriptProcess<cSimplePedBase, 10u> {
public:
    cSimplePedBase() = default;
    cSimplePedBase(const cSimplePedBase&) = delete;
    cSimplePedBase& operator=(const cSimplePedBase&) = delete;

    bool CreateInVehicle(int32_t pedType, const Vehicle& vehicle, int32_t seat);
    bool CreateAt(int32_t pedType, const sFixedVector& position, int32_t heading);
    bool JoinCover(cCoverManager& cover, int32_t flagA, int32_t flagB);
    bool IsUp() const { return ped.IsValid() && ped.IsAlive(); }
    // Callbacks cleared, blip cleared, the ped left to the world.
    void Release();

    Ped ped;
    Marker blip;

private:
    void SetUp(int32_t pedType);
};

class cSimplePed : public cScriptProcessDerived<cSimplePed, cSimplePedBase> {
public:
    void OnEnterState() override;
    // --- states ---
    void State_Null() {}
    void Event_Dead();
};

class cSimpleTeam : public cScriptProcess<cSimpleTeam, 10u> {
public:
    cSimpleTeam() = default;
    cSimpleTeam(const cSimpleTeam&) = delete;
    cSimpleTeam& operator=(const cSimpleTeam&) = delete;

    bool IsPedAAlive() const { return pedA.IsUp(); }
    bool IsPedBAlive() const { return pedB.IsUp(); }
    void ReleasePeds();

    cSimplePed pedA;
    cSimplePed pedB;
};

inline constexpr sFixedVector kIadFirstLeg = At(-1378.96, 271.79, 0.00);
inline constexpr sFixedVector kIadSecondLeg = At(-2103.88, 668.36, 0.00);
inline constexpr std::array<sFixedVector, 2> kIadSubRoute{At(-2108.72, 749.16, 0.00), At(-2016.29, 749.16, 0.00)};

class cIADTeam : public cScriptProcessDerived<cIADTeam, cSimpleTeam> {
public:
    static constexpr int32_t kAgentType = 17;
    static constexpr int32_t kSlowSpeed = 15;
    static constexpr int32_t kFastSpeed = 120;
    static constexpr int32_t kSpeedUpHealth = 199;
    static constexpr int32_t kSpeedUpHits = 5;
    static constexpr int32_t kReverseFrames = 60;
    static constexpr int32_t kBailFrames = 60;
    static constexpr uint32_t kDriveFlags = 0x20002020u;

    bool Create(const Vehicle& car);
    void JoinAmbush(cCoverManager& cover);
    void OnEnterState() override;

    // --- states ---
    void Cleanup();
    void State_Boost();
    void Event_BoostComplete();
    void State_Driving();
    void Event_DrivingComplete();
    void State_SubRoute();
    void Event_SubRouteFinished();
    void Event_DrivingStuck();
    void State_Reverse();
    void Event_ReverseEnd();
    void Event_VehicleJacked();
    void Event_VehicleJackCheck();
    void Event_VehicleDamaged();
    void State_TeamBail();
    void Event_TeamBailComplete();
    void State_PedsAttackPlayer();

    Vehicle vehicle;
    cRoute route;
    cHeldCallbackHandle arrival{*this};
    uint8_t pedsProvoked = 0;
    uint8_t speededUp = 0;
    int32_t hitCount = 0;

private:
    void JackWatch();
    void SpeedUp();
    int32_t LegSpeed() const { return speededUp != 0 ? kFastSpeed : kSlowSpeed; }
};

class cAtkCar : public cScriptProcessDerived<cAtkCar, cSimpleTeam> {
public:
    static constexpr int32_t kCrewType = 4;
    static constexpr int32_t kRoofPropClass = 143;
    static constexpr int32_t kRamDamageType = 8;
    static constexpr int32_t kOutOfRange = 120;
    static constexpr int32_t kBailFrames = 90;
    static constexpr int32_t kGiveUpRange = 100;
    // {min, max + 1} of a spin-out's frames.
    static constexpr std::array<int32_t, 2> kSpinFrames{120, 150};

    bool Create(const ModelRequest& request, const sFixedVector& position, int32_t heading);
    void OnEnterState() override;

    // --- states ---
    void Cleanup();
    void State_ChaseTarget();
    void Event_OutOfTargetRange();
    void State_Wandering();
    void Event_Reposition();
    void State_Reposition();
    void State_SpinOut();
    void Event_SpinOutTimeOut();
    void Event_Damaged();
    void Event_VehicleEntered();
    void State_TeamBail();
    void Event_TeamBailComplete();
    void State_PedsAttackPlayer();
    void Update_PedsAttackPlayer();

    Vehicle vehicle;
    SimpleMover target;
    uint8_t mayReposition = 1;
    DynamicProp roofProp;
    uint8_t spinning = 0;
    uint8_t crewProvoked = 0;

private:
    void SetUpCrew(cSimplePed& member, int32_t seat);
    void ProvokeCrew();
};

}  // namespace hesb03
