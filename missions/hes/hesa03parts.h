#pragma once
// HES_A03's own people and cars: the five gang members (the leader, the
// three men he meets and the one who joins him in his car) with the
// bodyguards of the three meetings; the leader's car on its route of
// meetings and then on the flee route; and the street fight staged near the
// start. The main process embeds them, fills what they need and switches
// their states; they tell it nothing but through the handles it fills (the
// car's arrival) and the events it watches on their peds.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/SuperAIPed.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace hesa03 {

// World units to the 4.12 of the data, each rounded to the nearest step.
constexpr sFixedVector At(double x, double y, double z = 0.0) {
    return {static_cast<int32_t>(x * kFixedOne + (x < 0 ? -0.5 : 0.5)),
            static_cast<int32_t>(y * kFixedOne + (y < 0 ? -0.5 : 0.5)),
            static_cast<int32_t>(z * kFixedOne + (z < 0 ? -0.5 : 0.5))};
}

struct sPlace {
    sFixedVector point;
    int32_t heading = 0;
};

inline constexpr int32_t kMemberCount = 5;
inline constexpr int32_t kLastMember = kMemberCount - 1;

// --- the gang members ------------------------------------------------------

inline constexpr std::array<sPlace, kMemberCount> kMemberStarts{{
    {At(-42.94, 1888.40, 3.00), 270},
    {At(250.51, 1764.68), 270},
    {At(309.41, 1626.73), 0},
    {At(28.71, 1629.06), 0},
    {At(-70.88, 1512.63), 300},
}};
// Where members 1 to 3 meet the leader (member 0 and 4 have none).
inline constexpr std::array<sFixedVector, kMemberCount> kMeetingPoints{{
    {}, At(259.26, 1764.76), At(309.95, 1620.20), At(28.88, 1620.31), {},
}};
// The leader's walk from the police station's door to his car.
inline constexpr std::array<sFixedVector, 2> kWalkToCar{{At(-52.70, 1885.36), At(-53.07, 1876.95)}};
inline constexpr std::array<sPlace, 6> kBodyguardPosts{{
    {At(243.88, 1763.01), 80},
    {At(246.08, 1767.49), 110},
    {At(306.82, 1629.84), 140},
    {At(312.50, 1629.52), 220},
    {At(24.09, 1631.79), 70},
    {At(33.21, 1631.65), 300},
}};

class cMissionGangMember : public cScriptProcess<cMissionGangMember, 10u> {
public:
    static constexpr int32_t kPedType = 12;
    static constexpr int32_t kWeapon = 8;
    static constexpr int32_t kGuardWeapon = 5;
    static constexpr int32_t kMeetingRadius = 15 * kFixedOne;
    static constexpr int32_t kWalkRadius = 3 * kFixedOne;
    static constexpr int32_t kMeetingFrames = 90;
    static constexpr int32_t kBoardFrames = 120;
    // Slower than this (2.0 in 4.12) a burning car is left.
    static constexpr int32_t kLeaveSpeed = 8192;

    cMissionGangMember() = default;
    cMissionGangMember(const cMissionGangMember&) = delete;
    cMissionGangMember& operator=(const cMissionGangMember&) = delete;

    Ped ped;
    Marker blip;
    int32_t index = 0;
    Area meetingArea;
    cSuperAIPed firstGuard;
    cSuperAIPed secondGuard;
    int32_t routeStep = 0;
    Vehicle car;
    Area routeArea;

    void CreateGangMember(int32_t n);
    void OnEnterState() override;
    void WarpGangMemberIntoCar();
    void AddLeaderBlip();
    void AddGangMemberBlip();
    void CreateBodyguards(int32_t a, int32_t b);
    bool IsUp() const { return ped.IsValid() && ped.IsAlive(); }

    // --- states ---
    void DoGetIntoCarRoute();
    void EnterVehicle();
    void InCar();
    void GoToMeeting();
    void EndMeeting();
    void WaitForPlayerToAttack();
    void Fight();
    void CheckCarStatus();
    void WaitUntilCarIsSlowEnough();
    void ExitCar();

    // --- callbacks ---
    void UpdateGetIntoCarRoute();
    void SetStateToInCar();
    void SetStateToEndMeeting();
    void SetStateToFight();
    void SetStateToWaitUntilCarIsSlowEnough();
    void CheckPlayersCar();
    void ExitedCar();
    void CleanupGangMember();
    void KillGangMember();

private:
    void NextWalkPoint();
    void AddBlip(int32_t colour);
};

// --- the leader's car ------------------------------------------------------

inline constexpr int32_t kRouteCount = 41;
inline constexpr int32_t kLastRoutePoint = kRouteCount - 1;
inline constexpr int32_t kFleeCount = 6;
extern const std::array<sPlace, kRouteCount> kHeadmanRoute;
extern const std::array<sFixedVector, kFleeCount> kFleeRoute;
// The four meeting stops, and the first points after the first three.
inline constexpr std::array<int32_t, 4> kStops{15, 26, 33, 40};
inline constexpr std::array<int32_t, 3> kSlowLegs{16, 27, 34};
inline constexpr sPlace kLeaderCarSpot{At(-60.74, 1873.82), 250};

class cMissionLeaderCar : public cScriptProcess<cMissionLeaderCar, 10u> {
public:
    static constexpr int32_t kPointRadius = 5 * kFixedOne;
    static constexpr int32_t kColour = 24;
    static constexpr int32_t kHandling = 13;
    static constexpr int32_t kCrawlSpeed = 4;
    static constexpr int32_t kSlowStartSpeed = 15;
    static constexpr int32_t kRouteSpeed = 25;
    static constexpr int32_t kFleeSpeed = 32;
    static constexpr int32_t kFleeOnFootSpeed = 15;
    static constexpr int32_t kReleaseSpeed = 50;
    static constexpr int32_t kInTouch = 100;
    static constexpr int32_t kFadeFrames = 15;
    static constexpr int32_t kSpeedFrames = 5;
    static constexpr int32_t kReverseFrames = 15;

    cMissionLeaderCar() = default;
    cMissionLeaderCar(const cMissionLeaderCar&) = delete;
    cMissionLeaderCar& operator=(const cMissionLeaderCar&) = delete;

    Vehicle car;
    Area routeArea;
    int32_t routeIndex = 0;
    cHeldCallbackHandle arrival{*this};
    int32_t cruiseSpeed = 0;
    uint8_t slow = 0;

    void SetupLeaderCar(const ModelRequest& model);
    void CleanupLeaderCar();
    bool IsUp() const { return car.IsValid() && car.IsAlive(); }

    // --- states ---
    void FollowHeadmanRoute();
    void RouteCarStuck();
    void FollowFleeRoute();
    void Wandering();
    void FleeCarStuck();
    void CarOnFire();

    // --- callbacks ---
    void SetStateToRouteCarStuck();
    void SetStateToFleeCarStuck();
    void SetStateToCarOnFire();
    void SetStateToWandering();
    void UpdateHeadmanRoute();
    void RespotCar();
    void SetCarSpeedForHeadmanRoute();
    void UpdateFleeRoute();
    void SetCarSpeedForFleeRoute();

private:
    // Kept, and given to the car.
    void SetCruiseSpeed(int32_t speed);
    void DriveTo(const sFixedVector& point);
    void NextFleePoint();
};

// --- the street fight --------------------------------------------------------

inline constexpr sFixedVector kFightSpot = At(-133.27, 1646.79);

class cMissionIncidentalEvent : public cScriptProcess<cMissionIncidentalEvent, 10u> {
public:
    static constexpr int32_t kSpotRadius = 5 * kFixedOne;
    static constexpr int32_t kCarHeading = 20;
    static constexpr int32_t kCarDamagePercent = 90;
    static constexpr int32_t kDriverType = 11;
    static constexpr int32_t kFighterType = 15;
    static constexpr int32_t kDamagePercent = 75;
    static constexpr int32_t kDriverHealth = 50;
    static constexpr uint32_t kWanderFlags = 0x20000000u;
    static constexpr sFixedVector kFighterSpot = At(-135.27, 1666.79);
    static constexpr sFixedVector kBystanderSpot = At(-130.27, 1652.79);

    cMissionIncidentalEvent() = default;
    cMissionIncidentalEvent(const cMissionIncidentalEvent&) = delete;
    cMissionIncidentalEvent& operator=(const cMissionIncidentalEvent&) = delete;

    Ped driver;
    Ped fighter;
    Ped bystander;
    Vehicle car;
    ModelRequest carModel;
    Area sceneArea;

    // The peds let go (and the car with them when withCar).
    void CleanupIncidentalEvent(bool withCar);

    // --- states ---
    void StartIncidentalEvent();

    // --- callbacks ---
    void Ped0IsDead();
    void Ped1IsDead();
};

}  // namespace hesa03
