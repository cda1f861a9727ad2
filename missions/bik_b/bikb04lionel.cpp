/*
 * Moves one bike and its rider along a list of points as a chain of script states. FollowRoute
 * sends the bike to the point at routeIndex, and entering the circle there runs UpdateRoute, which
 * steps the index and loops back, or fires arrival after the last point. Getting stuck leads
 * through a fade to RespotBike, which rejoins the chain at UpdateRoute. Create has to come first,
 * since ParkAtDocks builds its bike from the same model request.
 */
#include "missions/bik_b/bikb04lionel.h"

#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/PlayerIndexHandle.h"

namespace bikb04 {

namespace {

constexpr int32_t kRouteSpeed = 40 * kFixedOne;
constexpr uint32_t kRouteFlags = 33;
constexpr int32_t kDamagedByAllButPlayer = 2;

}  // namespace

void cMissionLionelOnBike::CreateBike(const sFixedVector& at, int32_t heading, int32_t upright) {
    bike = creation::CreateVehicle(model, kFirstPlayer, 1, 0);
    bike.SetPosition(at, 0, upright);
    bike.SetHeading(heading);
    bike.SetColour(kBikeColour);
}

void cMissionLionelOnBike::Create(const ModelRequest& request) {
    model.Request(request.GetIndex());
    CreateBike(kLionelStart, kLionelStartHeading, 1);
    // Only others than the player hurt the bike and Lionel, and the
    // player's target choice never takes them.
    bike.SetDamagedBy(kDamagedByAllButPlayer);
    bike.SetTargetable(false);
    lionel = creation::CreatePedInVehicle(kType, bike, 0, kFirstPlayer, kVariant);
    lionel.SetCashDrop(0);
    lionel.SetFlag840Bit3(false);
    lionel.SetDamagedBy(kDamagedByAllButPlayer);
    lionel.SetTargetable(false);
    bike.SetDriveSpeed(kSlowSpeed);
    bike.SetBikeRiderFallsOff(false);
    routeIndex = 0;
    // Nothing waits for this ride: the bike stops at the meeting point.
    bike.DriveToPosition(kLionelMeeting, false, false, kRouteFlags, kRouteSpeed, kFixedOne);
}

void cMissionLionelOnBike::AddBlip() {
    if (blip.IsValid() || !IsUp(lionel)) return;
    blip = CreateMarkerOnEntity(lionel, kBlipKind, kBlipPulse);
    ConfigureMarker(blip, kFriendBlip, 0, kFixedOne, 0);
}

void cMissionLionelOnBike::FollowRoute() {
    if (!IsUp(bike)) return;
    const sLionelPoint& to = kLionelRoute[static_cast<size_t>(routeIndex)];
    bike.DriveToPosition(to.point, true, false, kRouteFlags, kRouteSpeed, kFixedOne);
    routeCircle.SetCentreRadius(to.point, kRouteRadius);
    bike.OnEnterArea(routeCircle, MakeCallback(MVK_SCRIPT_FN(cMissionLionelOnBike::UpdateRoute)));
    bike.OnStuck(MakeCallback(MVK_SCRIPT_FN(cMissionLionelOnBike::SetStateToBikeStuck)));
    SetLionelSpeed();
}

void cMissionLionelOnBike::SetLionelSpeed() {
    if (!IsUp(bike)) return;
    // The check renews itself every 10 frames while the bike is up: within 30 units of the player
    // it drives at 40, otherwise at 25.
    const bool close = IsCloserThan(Player().GetPosition(), bike.GetPosition(), kCloseRange);
    bike.SetDriveSpeed(close ? kFastSpeed : kSlowSpeed);
    WaitFrames(kSpeedCheckFrames, MakeCallback(MVK_SCRIPT_FN(cMissionLionelOnBike::SetLionelSpeed)));
}

void cMissionLionelOnBike::UpdateRoute() {
    if (!IsUp(bike)) return;
    const int32_t reached = routeIndex++;
    // The test uses the index from before the step. Reaching point 10 makes the index 11 and
    // starts the last leg; reaching point 11 leaves it at 12, past the array, so FollowRoute must
    // not run again from there.
    if (reached >= kLastPoint) {
        ClearCallbacks();
        bike.BringToStop(false);
        arrival.Fire();
        return;
    }
    SetState(MVK_SCRIPT_FN(cMissionLionelOnBike::FollowRoute));
}

void cMissionLionelOnBike::SetStateToBikeStuck() { SetState(MVK_SCRIPT_FN(cMissionLionelOnBike::BikeStuck)); }

void cMissionLionelOnBike::BikeStuck() {
    if (IsMainDisplayFadedOut()) {
        SetStateToRespotBike();
        return;
    }
    FadeOut(GetPlayer(kFirstPlayer), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cMissionLionelOnBike::SetStateToRespotBike)),
            true, true);
}

void cMissionLionelOnBike::SetStateToRespotBike() { SetState(MVK_SCRIPT_FN(cMissionLionelOnBike::RespotBike)); }

void cMissionLionelOnBike::RespotBike() {
    // The bike is set down at the point it was heading for, and UpdateRoute counts that point as
    // reached: stuck on the way to 4, it starts again at 4 towards 5. A lost bike is skipped, but
    // a dark screen still fades back in.
    if (IsUp(bike)) {
        const sLionelPoint& at = kLionelRoute[static_cast<size_t>(routeIndex)];
        bike.BringToStop(false);
        bike.SetPosition(at.point);
        bike.SetHeading(at.heading);
    }
    const sCallbackHandle onward = MakeCallback(MVK_SCRIPT_FN(cMissionLionelOnBike::UpdateRoute));
    if (IsMainDisplayFadedOut()) {
        FadeIn(GetPlayer(kFirstPlayer), kFadeFrames, onward, true, true);
        return;
    }
    UpdateRoute();
}

void cMissionLionelOnBike::ParkAtDocks() {
    ClearCallbacks();
    RemoveBlip();
    // Both go before CreateBike, which puts the new vehicle in the same handle; after that the old
    // bike could no longer be deleted through it.
    if (lionel.IsValid()) lionel.Delete(0);
    if (bike.IsValid()) bike.Delete(0);
    CreateBike(kLionelParked, kLionelParkedHeading, 0);
    bike.SetMoverBit0Inverse(1);
}

}  // namespace bikb04
