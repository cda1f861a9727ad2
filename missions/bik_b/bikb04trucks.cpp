/*
 * Runs the convoy as state machines, one for a truck and one for its damage bar. Create places a
 * truck with its crew and starts the yard drive; later the lead truck loops between
 * FollowTruckRoute and UpdateTruckRoute, with routeIndex naming the point it is heading for, while
 * CheckSpeed watches the follower and the player. SetState drops the pending callbacks, so states
 * arm their own watchers afresh and OnEnterState puts back the death and water ones. The leader
 * and follower handles have to be set before FollowLeadTruck or CheckSpeed does anything.
 */
#include "missions/bik_b/bikb04trucks.h"

#include <algorithm>

#include "engine/core/Game.h"
#include "platform/base/EnginePlatform.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/PlayerIndexHandle.h"

namespace bikb04 {

namespace {

constexpr int32_t kYardDriveFlags = 33;
constexpr int32_t kRouteDriveFlags = 0;
constexpr uint32_t kFollowDriveFlags = 0x20000000u;
constexpr int32_t kDriveSpeed = 40 * kFixedOne;
constexpr int32_t kWeapon = 5;
constexpr int32_t kInfiniteAmmo = -1;
constexpr int32_t kWeaponSkill = 3641;
constexpr int32_t kAccuracy = 100;
constexpr int32_t kBurst = 5;
constexpr int32_t kCrewPalette = 20;
constexpr int32_t kCrewAIFlag = 5;
constexpr int32_t kFullHealth = 255;
constexpr int32_t kTruckByteSetting = 1;

// The route's point of the index; past the destination, the destination.
const sRoutePoint& RoutePoint(int32_t index) {
    // routeIndex goes past 38 once the destination is reached, so an index of 39 has to read point
    // 38 again and not run off the array.
    return kTruckRoute[static_cast<size_t>(std::clamp(index, 0, kDestinationPoint))];
}

void SetTruckProofs(const Vehicle& truck) {
    truck.SetProofs(false, false, true, true, false, false, false, false, false);
}

}  // namespace

bool IsMainDisplayFadedOut() { return IsFadedOut(GetPlayer(kFirstPlayer), true, false); }

// --- cMissionHealthMeter ----------------------------------------------------

void cMissionHealthMeter::Setup(int32_t index, const Vehicle& vehicle) {
    truckIndex = index;
    truck.Assign(vehicle);
    const auto slot = static_cast<size_t>(index == 0 ? 0 : 1);
    bar.Create(MissionHudLeftX(), kBarY[slot], kColour, kStyle, kFull,
               kLabels[slot]);
    SetState(MVK_SCRIPT_FN(cMissionHealthMeter::UpdateHealthMeter));
}

// Turns the truck's health into the bar's length and arms the next damage event. A health of 255
// gives 0 and 100 gives 128 - 8960 / 225 = 89; from 31 down the value is 128 or more, the truck is
// blown up and no further watcher is armed.
void cMissionHealthMeter::UpdateHealthMeter() {
    if (!IsUp(truck) || !bar.IsValid()) return;
    const int32_t value = BarValue(truck.GetHealth());
    if (value > kFull) {
        bar.SetValue(kFull, false);
        truck.Explode();
        return;
    }
    if (value < 0) {
        bar.SetValue(0, false);
    } else {
        bar.SetValue(value, false);
        if (value == kFull) {
            truck.Explode();
            return;
        }
    }
    // The bar moves only when the truck takes damage.
    truck.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cMissionHealthMeter::SetStateToUpdateHealthMeter)));
}

void cMissionHealthMeter::SetStateToUpdateHealthMeter() {
    SetState(MVK_SCRIPT_FN(cMissionHealthMeter::UpdateHealthMeter));
}

// --- cMissionTruck ----------------------------------------------------------

void cMissionTruck::Create(int32_t index, const ModelRequest& request, const Vehicle& lionelsBike) {
    truckIndex = index;
    bike.Assign(lionelsBike);
    routeIndex = 0;
    const auto slot = static_cast<size_t>(index == 0 ? 0 : 1);
    truck = creation::CreateVehicle(request, kFirstPlayer, 1, 0);
    truck.SetPosition(kYardPoints[slot]);
    truck.SetHeading(kYardHeading);
    truck.SetDriveSpeed(index == 0 ? kLeadSpeed : kFollowSpeed);
    truck.SetHealth(kFullHealth);
    if (IsUp(truck)) {
        SetTruckProofs(truck);
        truck.SetTargetable(false);
    }
    // Only others than the player hurt the trucks.
    truck.SetDamagedBy(2);
    truck.SetByteSetting(kTruckByteSetting);
    driver = creation::CreatePedInVehicle(kDriverType, truck, 0, kFirstPlayer, 0);
    driver.SetPalettes(kCrewPalette, kCrewPalette);
    // Lionel counts as the lead truck's second occupant although he sits on his bike, so arming
    // and deletion treat him like the other crew.
    if (index == 0) {
        secondOccupant = creation::CreatePedInVehicle(kLionelType, bike, 0, kFirstPlayer, kLionelVariant);
    } else {
        secondOccupant = creation::CreatePedInVehicle(kDriverType, truck, 1, kFirstPlayer, 0);
        secondOccupant.SetPalettes(kCrewPalette, kCrewPalette);
    }
    ArmCrewMember(driver);
    ArmCrewMember(secondOccupant);
    SetState(MVK_SCRIPT_FN(cMissionTruck::DriveInMidtroCutscene));
}

void cMissionTruck::ArmCrewMember(const Ped& ped) const {
    if (!ped.IsValid()) return;
    ped.GiveWeapon(kWeapon, kInfiniteAmmo, false);
    ped.SetDropsWeapon(false);
    ped.SetCashDrop(0);
    ped.SetDriveBy(true, false);
    ped.ClearEnemies();
    ped.SetAIFlag(kCrewAIFlag);
    ped.SetWeaponSkill(kWeaponSkill);
    ped.SetAccuracy(kAccuracy);
    ped.SetBurstLength(kBurst);
    ped.SetMoverBit0Inverse(1);
}

void cMissionTruck::OnEnterState() {
    if (!IsUp(truck)) return;
    truck.OnDeath(MakeCallback(MVK_SCRIPT_FN(cMissionTruck::RemoveTruckObjectiveStuff)));
    truck.OnInWater(MakeCallback(MVK_SCRIPT_FN(cMissionTruck::SetVanHealthToZero)));
}

void cMissionTruck::DriveInMidtroCutscene() {
    if (!IsUp(truck)) return;
    const sFixedVector& target = kYardTargets[truckIndex == 0 ? 0 : 1];
    truck.DriveToPosition(target, false, false, kYardDriveFlags, kDriveSpeed, kFixedOne);
    truck.OnNearPoint(target, kYardReach, MakeCallback(MVK_SCRIPT_FN(cMissionTruck::StopInMidtroCutscene)));
}

void cMissionTruck::StopInMidtroCutscene() {
    ClearCallbacks();
    if (truck.IsValid()) truck.BringToStop(false);
}

// Drives one leg, which ends in one of three ways: the truck enters the 10-unit circle round the
// point, it reports itself stuck, or CheckSpeed gives up on the follower. stuckCount is left alone
// here, so a gap that lasts over several legs keeps adding up.
void cMissionTruck::FollowTruckRoute() {
    if (!IsUp(truck)) return;
    const sFixedVector& point = RoutePoint(routeIndex).point;
    truck.DriveToPosition(point, false, false, kRouteDriveFlags, kDriveSpeed, kFixedOne);
    routeCircle.SetCentreRadius(point, kRouteRadius);
    truck.OnEnterArea(routeCircle, MakeCallback(MVK_SCRIPT_FN(cMissionTruck::SetStateToUpdateTruckRoute)));
    truck.OnStuck(MakeCallback(MVK_SCRIPT_FN(cMissionTruck::SetStateToLeadTruckStuck)));
    WaitFrames(kFirstCheckFrames, MakeCallback(MVK_SCRIPT_FN(cMissionTruck::CheckSpeed)));
}

void cMissionTruck::SetStateToUpdateTruckRoute() { SetState(MVK_SCRIPT_FN(cMissionTruck::UpdateTruckRoute)); }

void cMissionTruck::UpdateTruckRoute() {
    if (!IsUp(truck)) return;
    const int32_t reached = routeIndex;
    // Raised before the branches, so that after the stop at the road block routeIndex is already
    // 24 and a later FollowTruckRoute drives on from there.
    ++routeIndex;
    if (reached >= kDestinationPoint) {
        truck.BringToStop(false);
        destinationHandle.Fire();
        return;
    }
    if (reached == kRoadBlockPoint) {
        // The state is set before the handle fires: a state the handler gives this truck in answer
        // is then not overwritten by StopTruck.
        SetState(MVK_SCRIPT_FN(cMissionTruck::StopTruck));
        roadBlockHandle.Fire();
        return;
    }
    SetState(MVK_SCRIPT_FN(cMissionTruck::FollowTruckRoute));
}

// Sets the pace of both trucks. With the player in a vehicle within 100 units, the lead truck
// slows to 5 while the gap is over 15 units, and the 31st such check without the gap closing in
// between calls for a respot. With the player away both crawl, and the count neither grows nor
// clears. If either truck is down the polling stops until the next leg starts it.
void cMissionTruck::CheckSpeed() {
    if (!IsUp(truck) || !IsUp(follower)) return;
    const ScriptPlayer& player = Player();
    const sFixedVector at = truck.GetPosition();
    const bool near = IsWithinDistance(player.GetPosition(), at, kPlayerNear);
    const bool seated = player.GetVehicle().IsValid();
    if (seated && near) {
        follower.SetDriveSpeed(kLeadSpeed);
        if (!IsWithinDistance(at, follower.GetPosition(), kGapLimit)) {
            truck.SetDriveSpeed(kCrawlSpeed);
            if (++stuckCount == kStuckChecks) {
                SetState(MVK_SCRIPT_FN(cMissionTruck::FollowingTruckStuck));
                return;
            }
        } else {
            truck.SetDriveSpeed(kLeadSpeed);
            stuckCount = 0;
        }
    } else {
        truck.SetDriveSpeed(kCrawlSpeed);
        follower.SetDriveSpeed(kCrawlSpeed);
        if (stuckCount >= kStuckChecks) {
            SetState(MVK_SCRIPT_FN(cMissionTruck::FollowingTruckStuck));
            return;
        }
    }
    WaitFrames(kCheckFrames, MakeCallback(MVK_SCRIPT_FN(cMissionTruck::CheckSpeed)));
}

void cMissionTruck::StopTruck() {
    if (IsUp(truck)) truck.BringToStop(false);
}

void cMissionTruck::SetStateToLeadTruckStuck() { SetState(MVK_SCRIPT_FN(cMissionTruck::LeadTruckStuck)); }

// A display already faded out lets the trucks be moved at once; otherwise the move waits for the
// fade-out to end, so that it is not seen.
void cMissionTruck::LeadTruckStuck() {
    if (IsMainDisplayFadedOut()) {
        RespotBothTrucks();
        return;
    }
    FadeOut(GetPlayer(kFirstPlayer), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cMissionTruck::RespotBothTrucks)), false,
            true);
}

void cMissionTruck::FollowingTruckStuck() { LeadTruckStuck(); }

// Moves both trucks to the point they were heading for and then treats it as reached: stuck on the
// way to point 12, the lead truck is put at 12 and drives on to 13. A respot at point 23 or 38
// therefore still fires the road block or destination handle.
void cMissionTruck::RespotBothTrucks() {
    const sRoutePoint& spot = RoutePoint(routeIndex);
    if (IsUp(truck)) {
        truck.BringToStop(false);
        truck.SetPosition(spot.point);
        truck.SetHeading(spot.heading);
    }
    if (IsUp(follower) && truck.IsValid()) {
        // Worked out from the lead truck's new place and heading, so it has to come after both are
        // set: at point 12, heading 90, the follower lands at about (362.00, 427.94).
        follower.SetPosition(truck.GetOffsetPosition({0, kRespotBehind, 0}));
        follower.SetHeading(spot.heading);
    }
    // The count starts again with the convoy put back together: left at
    // its limit, every later check with the player away would respot the
    // convoy again, one point further each time, without him.
    stuckCount = 0;
    const sCallbackHandle next = MakeCallback(MVK_SCRIPT_FN(cMissionTruck::SetStateToUpdateTruckRoute));
    if (IsMainDisplayFadedOut()) {
        FadeIn(GetPlayer(kFirstPlayer), kFadeFrames, next, false, true);
        return;
    }
    SetStateToUpdateTruckRoute();
}

void cMissionTruck::FollowLeadTruck() {
    if (!IsUp(truck) || !IsUp(leader)) return;
    truck.DriveToEntityOffset(leader, {0, kFollowBehind, 0}, false, false, kFollowDriveFlags, kDriveSpeed, kFixedOne);
}

void cMissionTruck::RemoveTruckObjectiveStuff() {
    ClearCallbacks();
    blip.Clear();
    // The meter's damage watcher goes before its truck handle and bar, so that no late hit brings
    // UpdateHealthMeter back to a destroyed bar.
    healthMeter.ClearCallbacks();
    healthMeter.truck.Reset();
    if (healthMeter.bar.IsValid()) {
        healthMeter.bar.SetVisible(false);
        healthMeter.bar.Destroy();
    }
    if (IsUp(truck)) truck.BringToStop(false);
}

void cMissionTruck::SetVanHealthToZero() {
    if (IsUp(truck) && truck.GetHealth() > 0) truck.SetHealth(0);
}

void cMissionTruck::AddBlip() {
    if (blip.IsValid() || !IsUp(truck)) return;
    blip = CreateMarkerOnEntity(truck, kBlipKind, kBlipPulse);
    ConfigureMarker(blip, kFriendBlip, 0, kFixedOne, 0);
}

void cMissionTruck::Cleanup() {
    ClearCallbacks();
    blip.Clear();
    bike.Reset();
    if (driver.IsValid()) driver.Delete(0);
    if (secondOccupant.IsValid()) secondOccupant.Delete(0);
    if (truck.IsValid()) truck.Delete(0);
}

}  // namespace bikb04
