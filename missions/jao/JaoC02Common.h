#pragma once
// What both JAO_C02 modules share: the yard's goons, who walk their
// waypoints and then fight from cover or in the open, the two allied
// triads, who move ahead of the player from point to point along their
// routes and crouch and fight at each, and the pickups and props streamed
// near the player, which remember being taken or destroyed.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/CollectiveHandle.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/PickupHandle.h"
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
// Both modules' fail reason for a player who left the fight.
inline constexpr uint32_t kEscapedText = 1341;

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
    // A goon of the warehouse placed by hand, not streamed: false, nothing
    // else done, when the ped could not be made.
    bool SpawnAt(const sFixedVector& position, int32_t heading, int32_t newKind, bool withCover,
                 cCoverManager* cover);
    // Appended only while fewer than three are set.
    void AddWaypoint(const sFixedVector& point, int32_t mode);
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
    // On foot, waiting where it stands until its team sends it on.
    bool CreateAt(const sFixedVector& position, int32_t heading);
    void Equip();
    // Warped to the spot and walking to the point; no state follows.
    void WarpAndWalkTo(const sFixedVector& position, int32_t heading, const sFixedVector& walkTo);
    // Kills the goon, then follows the player.
    void AttackGoon(const Ped& goon);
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
    void Callback_Follow();
    void State_Follow();
    void State_InCar();
    void OutOfCar();

private:
    // His entry into the player's vehicle ended: riding is a state of its
    // own.
    void Callback_Boarded();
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
    // The first count triads (0 to 2) at the warehouse entrance; both
    // routes through its rooms are filled whatever the count.
    void CreateForWarehouse(int32_t count);
    void FormGroup();
    void ResetThreats(bool keepFighting);

    void State_Activated();
    void State_DeActivated();
};

class cJaoC02PickupManager : public cScriptProcess<cJaoC02PickupManager, 10u> {
public:
    static constexpr int32_t kPickups = 9;
    static constexpr int32_t kUpdateFrames = 27;
    static constexpr int32_t kReach = Fx(100.0);
    // A taken box is put back, empty, when the player comes within this
    // after having been farther.
    static constexpr int32_t kBoxReach = Fx(50.0);
    static constexpr int32_t kEmptyBoxClass = 80;
    static constexpr int32_t kNotCollected = 0;
    static constexpr int32_t kCollected = 1;
    static constexpr int32_t kBoxPutBack = 2;

    struct sRecord {
        int32_t type = 0;
        sFixedVector position{};
        int32_t heading = 0;
        int32_t value = 0;
        int32_t state = kNotCollected;
    };

    cJaoC02PickupManager() = default;
    cJaoC02PickupManager(const cJaoC02PickupManager&) = delete;
    cJaoC02PickupManager& operator=(const cJaoC02PickupManager&) = delete;

    std::array<Pickup, kPickups> pickups{};
    std::array<sRecord, kPickups> records{};
    int32_t recordCount = 0;
    Area area;

    // Types 1 and 2 lie in the open; every other type comes in a box.
    static bool IsBoxed(int32_t type) { return type != 1 && type != 2; }
    void StreamPickups();
    void CheckCollected();

    void State_Running();
    void Callback_Update();
    void State_Shutdown();
};

// The yard's nine pickups, written by the first module's set-up: records,
// their count and the area by the warehouse cleared of others' pickups.
void SetYardPickups(cJaoC02PickupManager& manager);

class cPropManager : public cScriptProcess<cPropManager, 10u> {
public:
    static constexpr int32_t kProps = 26;
    static constexpr int32_t kUpdateFrames = 28;
    static constexpr int32_t kReach = Fx(100.0);
    static constexpr int32_t kNone = -kFixedOne;

    struct sRecord {
        int32_t propClass = 0;
        sFixedVector position{};
        // All kNone for none.
        sFixedVector cover{kNone, kNone, kNone};
        int32_t heading = 0;
        uint8_t active = 0;
        bool HasCover() const { return !(cover.x == kNone && cover.y == kNone && cover.z == kNone); }
    };

    cPropManager() = default;
    cPropManager(const cPropManager&) = delete;
    cPropManager& operator=(const cPropManager&) = delete;

    std::array<DynamicProp, kProps> props{};
    std::array<sRecord, kProps> records{};
    int32_t recordCount = 0;
    uint8_t yardProps = 0;
    cCoverManager* coverManager = nullptr;

    void Clear();
    // The yard's props, after the records already there.
    void AddProps();
    // The warehouse's, likewise; they are furnished as the interior's.
    void AddWarehouseProps();
    void StreamProps();
    void RemoveDestroyedProps();

    void State_Running();
    void Callback_Update();
    void State_Shutdown();

private:
    void Furnish(const DynamicProp& prop, const sRecord& record) const;
};

}  // namespace jaoc02
