#pragma once
// BIK_B04's enemy bikes: eight, each made near its trigger point, riding
// up beside one of the trucks with the rider's drive-by on. Three carry an
// armed pillion; his death turns the bike into a rammer. A burning bike
// stops and its rider is killed once off it; a bike in its stop area
// gives up and wanders off; a rider far from the player is let go with his
// bike.

#include <array>
#include <cstdint>

#include "missions/bik_b/bikb04base.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace bikb04 {

struct sEnemyBikePlace {
    sFixedVector trigger;
    sFixedVector spawn;
    int32_t heading;
    bool pillion;
    bool followingTruck;
    bool secondStopArea;
};

inline constexpr std::array<sEnemyBikePlace, 8> kEnemyBikes{{
    {Point(235.91, 709.56, 0), Point(154.37, 709.34, 0), 90, false, false, false},
    {Point(307.15, 573.09, 0), Point(310.30, 634.59, 0), 180, false, true, false},
    {Point(373.52, 429.79, 0), Point(306.06, 429.64, 0), 90, true, false, false},
    {Point(544.95, 430.69, 0), Point(552.20, 488.56, 0), 180, false, false, false},
    {Point(550.13, 429.12, 0), Point(548.42, 498.00, 0), 180, false, true, false},
    {Point(750.29, 329.53, 0), Point(749.91, 271.47, 0), 0, true, false, true},
    {Point(847.71, 409.31, 0), Point(785.74, 407.65, 0), 90, true, false, true},
    {Point(874.48, 409.22, 0), Point(785.91, 411.73, 0), 90, false, false, true},
}};
inline constexpr sFixedVector kFirstStopCentre = Point(552.67, 283.35, 0);
inline constexpr sFixedVector kFirstStopHalfSizes = Point(20.75, 13.03, 0);
inline constexpr sFixedVector kSecondStopCentre = Point(1133.94, 410.01, 0);
inline constexpr sFixedVector kSecondStopHalfSizes = Point(26.20, 10.43, 0);

class cMissionEnemyCar : public cScriptProcess<cMissionEnemyCar, 10> {
public:
    static constexpr int32_t kTriggerRange = 25 * kFixedOne;
    static constexpr int32_t kFarRange = 125 * kFixedOne;
    static constexpr int32_t kRiderType = 5;
    static constexpr int32_t kColour = 23;
    static constexpr int32_t kCruiseSpeed = 50;
    static constexpr int32_t kHealth = 191;
    static constexpr int32_t kRammerHealth = 60;
    static constexpr int32_t kWeapon = 8;
    static constexpr int32_t kPalette = 53;
    static constexpr int32_t kSkill = 910;
    static constexpr int32_t kAccuracy = 100;
    static constexpr int32_t kBurst = 20;
    static constexpr int32_t kStartSpeed = 20;
    static constexpr sFixedVector kPillionSeat = Point(0.00, -1.50, 1.00);

    static bool HasPillion(int32_t index) { return kEnemyBikes[Slot(index)].pillion; }
    static bool TargetsFollowingTruck(int32_t index) { return kEnemyBikes[Slot(index)].followingTruck; }
    // Whether the bike, reversing away from the player's vehicle, turns
    // one way (true) or the other.
    static bool ReverseSideTest(const Vehicle& playersVehicle, const Vehicle& bike);

    void Start();
    void OnEnterState() override;
    void Cleanup(bool remove);
    void AddBlip();

    // --- states ---
    void CreateEnemyCar();
    void Chase();
    void Attack();
    void OnFire();
    void StopAttacking();
    void DriverFellOffBike();
    void SetStateToAttack();
    void SetStateToOnFire();
    void SetStateToStopAttacking();
    void SetStateToDriverFellOffBike();
    void SetStateToCleanup() { Cleanup(false); }

    Vehicle bike;
    Marker blip;
    int32_t index = 0;
    Ped rider;
    Ped pillion;
    Vehicle target;
    ModelRequest model;
    cHeldCallbackHandle created{*this};
    Area stopArea;

private:
    static size_t Slot(int32_t index) { return static_cast<size_t>(index < 0 ? 0 : index > 7 ? 7 : index); }
    void ArmGunman(const Ped& ped) const;
    static void LetGo(Ped& ped, bool remove);
};

}  // namespace bikb04
