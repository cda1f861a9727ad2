#pragma once
// What both JAO_C02 modules share: the yard's goons, who walk their
// waypoints and then fight from cover or in the open, and the two allied
// triads, who move ahead of the player from point to point along their
// routes and crouch and fight at each.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/CollectiveHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

class cCoverManager;

namespace jaoc02 {

// World units, as the fixed-point 4.12 the handles take.
constexpr int32_t Fx(double units) {
    return static_cast<int32_t>(units * kFixedOne + (units < 0 ? -0.5 : 0.5));
}
constexpr sFixedVector At(double x, double y, double z = 0.0) { return {Fx(x), Fx(y), Fx(z)}; }

// Below this height a ped or the player is in the sea.
inline constexpr int32_t kSeaLevel = Fx(-7.0);
inline constexpr int32_t kGangPed = 19;
inline constexpr int32_t kTriadPed = 15;

// The integer length of the difference, in 4.12.
int32_t FixedDistance(const sFixedVector& a, const sFixedVector& b);

// One goon of the yard as the goon manager remembers it.
struct sGoonRecord {
    static constexpr int32_t kUnmeasured = -kFixedOne;
    int32_t kind = 0;
    int32_t health = 100;
    sFixedVector position{};
    int32_t distance = kUnmeasured;
    int32_t usesCover = 0;
    // The goon process that stands for it, -1 for none.
    int32_t goon = -1;
};

class cAIGoon : public cScriptProcess<cAIGoon, 10u> {
public:
    static constexpr int32_t kWaypoints = 3;
    static constexpr int32_t kKinds = 5;
    static constexpr int32_t kWalk = 0;
    static constexpr int32_t kFacePlayer = 1;
    // Kind 3 hides until its target comes near, and kills in the open.
    static constexpr int32_t kSniperKind = 3;

    // Weapon and combat values of one kind.
    struct sKind {
        int32_t weapon;
        int32_t weaponSkill;
        int32_t burstLength;
        int32_t accuracy;
        // Otherwise the weapon drops on a coin toss.
        bool alwaysDropsWeapon;
    };
    static constexpr std::array<sKind, kKinds> kKindTable{{
        {5, 5460, 20, 50, false},
        {8, 6370, 35, 40, false},
        {13, 9100, 30, 30, false},
        {5, 3640, 20, 90, true},
        {8, 6370, 35, 40, true},
    }};

    cAIGoon() = default;
    cAIGoon(const cAIGoon&) = delete;
    cAIGoon& operator=(const cAIGoon&) = delete;

    Ped ped;
    Marker marker;
    int32_t kind = 0;
    std::array<sFixedVector, kWaypoints> waypoints{};
    std::array<int32_t, kWaypoints> waypointModes{};
    int32_t waypointCount = 0;
    int32_t waypointIndex = 0;
    uint8_t autoAttacked = 0;
    uint8_t usesCover = 0;
    cCoverManager* coverManager = nullptr;
    uint8_t deleteOnStop = 0;
    cHeldCallbackHandle deathReport{*this};

    // False, nothing else done, when the ped could not be made.
    bool Create(const sGoonRecord& record, cCoverManager* cover);
    void Equip();
    void SetBlip(bool shown);
    void OnEnterState() override;
    bool IsLive() const { return ped.IsValid() && ped.IsAlive(); }

    void State_Activated();
    void State_GoToWaypoint();
    void Callback_AtWaypoint();
    void Callback_AutoAttack();
    void State_Attack();
    void Callback_WhenDead();
    void State_Dead();
    void State_DeActivated();

private:
    void LeaveCover();
};

class cAITriad : public cScriptProcess<cAITriad, 10u> {
public:
    static constexpr int32_t kRoutePoints = 13;

    cAITriad() = default;
    cAITriad(const cAITriad&) = delete;
    cAITriad& operator=(const cAITriad&) = delete;

    Ped ped;
    Marker marker;
    uint8_t waitFirst = 0;
    std::array<sFixedVector, kRoutePoints> routePoints{};
    std::array<int32_t, kRoutePoints> routeHeadings{};
    int32_t routeIndex = 0;
    int32_t routeCount = 0;

    bool CreateInVehicle(const Vehicle& vehicle, int32_t seat);
    void Equip();
    void SetBlip(bool shown);
    // False when the route is full.
    bool AddRoutePoint(const sFixedVector& point, int32_t heading);
    // True when the route index moved.
    bool AdvanceAlongRoute();
    void OnEnterState() override;
    bool IsLive() const { return ped.IsValid() && ped.IsAlive(); }

    void State_Active();
    void Callback_AtPoint();
    void State_WaitAtPoint();
    void Callback_CheckPoint();
    void State_GoToPoint();
    void State_OnAttack();
    void Callback_CheckTarget();
    void Callback_InWater();
    void Callback_Drown();
    void Callback_Dive();
    void Callback_WhenDead();
    void State_Dead();
    void State_Cleanup();

private:
    // The player's surroundings the route is measured against.
    Area mNearPlayer;
};

class cTriadTeam : public cScriptProcess<cTriadTeam, 10u> {
public:
    cTriadTeam() = default;
    cTriadTeam(const cTriadTeam&) = delete;
    cTriadTeam& operator=(const cTriadTeam&) = delete;

    cAITriad first;
    cAITriad second;
    Collective group;

    // The triads in the car's front seats, with their routes through the
    // yard.
    void Create(const Vehicle& vehicle);
    void FormGroup();
    void ResetThreats(bool keepFighting);

    void State_Activated();
    void State_DeActivated();
};

}  // namespace jaoc02
