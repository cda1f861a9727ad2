#pragma once
// BIK_B04's convoy: two trucks, each with its crew, blip and damage bar.
// The lead truck drives the 39-point route from the docks, sets the pace of
// both from the player's distance and the gap to its follower, and puts
// both back on the route under a fade when one gets stuck or the follower
// falls behind; it tells the main process when it reaches the road block
// (point 23) and the destination (point 38). The follower keeps behind it.

#include <array>
#include <cstdint>

#include "missions/bik_b/bikb04base.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/HudBarHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace bikb04 {

struct sRoutePoint {
    sFixedVector point;
    int32_t heading;
};

inline constexpr std::array<sRoutePoint, 39> kTruckRoute{{
    {Point(176.45, 787.65, 0), 160}, {Point(189.53, 763.25, 0), 180},  {Point(189.92, 712.20, 0), 90},
    {Point(223.11, 707.64, 0), 90},  {Point(278.97, 707.15, 0), 90},   {Point(329.84, 707.16, 0), 180},
    {Point(327.35, 669.87, 0), 180}, {Point(327.03, 632.73, 0), 225},  {Point(307.74, 625.20, 0), 180},
    {Point(307.07, 568.13, 0), 180}, {Point(306.75, 498.50, 0), 180},  {Point(307.71, 434.77, 0), 90},
    {Point(370.00, 427.94, 0), 90},  {Point(413.99, 427.42, 0), 90},   {Point(449.99, 427.37, 0), 90},
    {Point(495.64, 427.85, 0), 90},  {Point(544.64, 427.13, 0), 180},  {Point(547.77, 388.69, 0), 180},
    {Point(547.27, 348.87, 0), 180}, {Point(546.96, 294.60, 0), 180},  {Point(553.60, 279.02, 0), 90},
    {Point(576.49, 278.85, 0), 90},  {Point(608.26, 279.27, 0), 90},   {Point(649.64, 280.05, 0), 90},
    {Point(746.78, 278.77, 0), 0},   {Point(752.58, 310.17, 0), 0},    {Point(752.72, 354.97, 0), 0},
    {Point(752.53, 406.54, 0), 90},  {Point(802.01, 406.79, 0), 90},   {Point(850.08, 407.21, 0), 90},
    {Point(896.74, 406.92, 0), 90},  {Point(949.94, 407.25, 0), 90},   {Point(998.86, 407.73, 0), 90},
    {Point(1054.35, 407.13, 0), 90}, {Point(1110.20, 407.57, 0), 90},  {Point(1148.91, 407.52, 0), 90},
    {Point(1154.06, 419.43, 0), 0},  {Point(1151.60, 432.87, 0), 290}, {Point(1145.23, 434.73, 0), 270},
}};
inline constexpr int32_t kRoadBlockPoint = 23;
inline constexpr int32_t kDestinationPoint = 38;
inline constexpr std::array<sFixedVector, 2> kYardPoints{Point(173.22, 847.87, 0), Point(168.83, 872.11, 0)};
inline constexpr int32_t kYardHeading = 180;
inline constexpr std::array<sFixedVector, 2> kYardTargets{Point(174.04, 829.43, 0), Point(170.02, 838.97, 0)};

// A truck's damage as a HUD bar; the full bar destroys the truck.
class cMissionHealthMeter : public cScriptProcess<cMissionHealthMeter, 10> {
public:
    static constexpr int32_t kFull = 128;
    static constexpr int32_t kColour = 13;
    static constexpr int32_t kStyle = 12;
    static constexpr std::array<int32_t, 2> kBarY{200, 256};
    static constexpr std::array<int32_t, 2> kLabels{1342, 1343};

    void Setup(int32_t index, const Vehicle& vehicle);
    // The bar's value for the truck's health (0..255): 0 at 255, 127 at 32,
    // 128 from 31 to 29, more below.
    static int32_t BarValue(int32_t health) { return kFull - (health * kFull - 3840) / 225; }

    // --- states ---
    void UpdateHealthMeter();
    void SetStateToUpdateHealthMeter();

    int32_t truckIndex = 0;
    Vehicle truck;
    HudBar bar;
};

class cMissionTruck : public cScriptProcess<cMissionTruck, 10> {
public:
    static constexpr int32_t kDriverType = 12;
    static constexpr int32_t kLionelType = 6;
    static constexpr int32_t kLionelVariant = 7;
    static constexpr int32_t kLeadSpeed = 20;
    static constexpr int32_t kFollowSpeed = 15;
    static constexpr int32_t kCrawlSpeed = 5;
    static constexpr int32_t kRouteRadius = 10 * kFixedOne;
    static constexpr int32_t kYardReach = 2 * kFixedOne;
    static constexpr int32_t kPlayerNear = 100 * kFixedOne;
    static constexpr int32_t kGapLimit = 15 * kFixedOne;
    static constexpr int32_t kStuckChecks = 31;
    static constexpr int32_t kFirstCheckFrames = 30;
    static constexpr int32_t kCheckFrames = 5;
    static constexpr int32_t kRespotBehind = -8 * kFixedOne;
    static constexpr int32_t kFollowBehind = -6 * kFixedOne;

    // Made in the docks cut-scene's set-up: the truck at its yard point with
    // its crew (the lead truck's second occupant is Lionel, on his parked
    // bike), then driving into the scene.
    void Create(int32_t index, const ModelRequest& request, const Vehicle& lionelsBike);
    void OnEnterState() override;
    void AddBlip();
    void Cleanup();

    // --- states ---
    void DriveInMidtroCutscene();
    void StopInMidtroCutscene();
    void FollowTruckRoute();
    void UpdateTruckRoute();
    void SetStateToUpdateTruckRoute();
    void CheckSpeed();
    void StopTruck();
    void LeadTruckStuck();
    void SetStateToLeadTruckStuck();
    void FollowingTruckStuck();
    void RespotBothTrucks();
    void FollowLeadTruck();
    void RemoveTruckObjectiveStuff();
    void SetVanHealthToZero();

    Vehicle truck;
    Ped driver;
    Ped secondOccupant;
    Marker blip;
    Area routeCircle;
    int32_t routeIndex = 0;
    cHeldCallbackHandle destinationHandle{*this};
    cHeldCallbackHandle roadBlockHandle{*this};
    Vehicle leader;
    Vehicle follower;
    int32_t stuckCount = 0;
    int32_t truckIndex = 0;
    cMissionHealthMeter healthMeter;
    Vehicle bike;

private:
    void ArmCrewMember(const Ped& ped) const;
};

}  // namespace bikb04
