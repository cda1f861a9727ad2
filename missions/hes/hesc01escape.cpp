/*
 * Runs two getaways as chains of states. The decoy boat waits to be seen, drives to a fixed point
 * and is deleted once off screen. The real one takes Vevar down the river, along the jetty on
 * foot, into a car and over the road, then lets him out to walk to the showdown while two states
 * follow the player's distance from the place. River, jetty and road share one index, which must
 * be back at 0 before a new leg reads its table, and one area, which is moved to the current goal.
 * The owner hears of progress through the handles fired on the way.
 */
#include "missions/hes/hesc01escape.h"

#include "missions/hes/hesc01handles.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptMaths.h"

namespace hesc01 {

namespace {

constexpr int32_t kTolerance = 4096;
constexpr int32_t kDriveSpeed = 163840;
constexpr int32_t kDriveValue = 4096;
constexpr int32_t kArriveRadius = 73728;
constexpr uint32_t kDecoyFlags = 33;
// The kinds of force Vevar's getaway car does not take while it waits.
constexpr uint32_t kParkedCarForces = 24;
constexpr uint32_t kRiverFlags = 0x20000200u;
constexpr uint32_t kRoadFlags = 0x20000221u;
constexpr uint32_t kWalkFlags = 0x20000000u;
constexpr int32_t kBoatMph = 60;
constexpr int32_t kCarMph = 100;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

// An invalid entity counts as outside, so callers may ask without a test of their own.
bool Inside(const Area& area, const Entity& entity) {
    return entity.IsValid() && area.ContainsEntity(entity.GetEntity(), kTolerance);
}

}  // namespace

// --- the decoy ----------------------------------------------------------------------

void cVevarEscapeFake::OnEnterState() {
    if (IsAlive(boat)) boat.OnDeath(MakeCallback(MVK_SCRIPT_FN(cVevarEscapeFake::GLOBAL_BoatDead)));
    // The exit callback is set just when he sits in this boat. Leaving it and losing it are
    // reported through the same handler, since either way the decoy is over for whoever listens.
    if (IsAlive(vevar) && boat.IsValid() && vevar.GetVehicle().Equals(boat)) {
        vevar.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cVevarEscapeFake::GLOBAL_BoatDead)));
    }
}

void cVevarEscapeFake::GLOBAL_BoatDead() { boatLeavesHandle.Fire(); }

void cVevarEscapeFake::WAIT() {
    // A boat already in view sets off at once; otherwise the visibility callback starts it.
    if (boat.IsValid() && boat.IsOnScreen()) {
        SetState(MVK_SCRIPT_FN(cVevarEscapeFake::ESCAPE));
        return;
    }
    if (boat.IsValid()) boat.OnVisible(MakeCallback(MVK_SCRIPT_FN(cVevarEscapeFake::WAIT_BoatOnScreen)));
}

void cVevarEscapeFake::WAIT_BoatOnScreen() { SetState(MVK_SCRIPT_FN(cVevarEscapeFake::ESCAPE)); }

void cVevarEscapeFake::ESCAPE() {
    WaitFrames(kSetOffFrames, MakeCallback(MVK_SCRIPT_FN(cVevarEscapeFake::ESCAPE_SetOff)));
    // Both timers start together, so kInformFrames counts from the start of the state and not from
    // the moment the boat sets off. The report goes out even if the boat has become invalid by
    // then.
    WaitFrames(kInformFrames, MakeCallback(MVK_SCRIPT_FN(cVevarEscapeFake::ESCAPE_Inform)));
}

void cVevarEscapeFake::ESCAPE_SetOff() {
    if (!boat.IsValid()) return;
    boat.DriveToPosition(kDestination, false, false, kDecoyFlags, kDriveSpeed, kDriveValue);
    boat.SetDriveSpeed(MphToSpeed(kBoatMph));
    area.SetCentreRadius(kDestination, kDestinationRadius);
    boat.OnEnterArea(area, MakeCallback(MVK_SCRIPT_FN(cVevarEscapeFake::ESCAPE_AtDest)));
}

void cVevarEscapeFake::ESCAPE_Inform() { boatLeavesHandle.Fire(); }
void cVevarEscapeFake::ESCAPE_AtDest() { SetState(MVK_SCRIPT_FN(cVevarEscapeFake::DONE)); }
void cVevarEscapeFake::DONE() { DONE_Remove(); }

void cVevarEscapeFake::DONE_Remove() {
    // Tries again after kRemoveRetryFrames for as long as the boat is on screen, so it does not
    // vanish in front of the player.
    if (boat.IsValid() && boat.IsOnScreen()) {
        WaitFrames(kRemoveRetryFrames, MakeCallback(MVK_SCRIPT_FN(cVevarEscapeFake::DONE_Remove)));
        return;
    }
    // Callbacks go before the deletions, so that removing the ped and boat is not taken for an
    // exit or a death.
    ClearCallbacks();
    ClearIfValid(marker);
    DeleteIfValid(vevar);
    DeleteIfValid(boat);
}

// --- the real escape: the river -----------------------------------------------------

void cVevarEscape::BOATDRIVE() {
    const sFixedVector& node = kRiver[static_cast<size_t>(index)];
    if (boat.IsValid()) {
        boat.DriveToPositionRadius(node, kArriveRadius, true, false, kRiverFlags, kDriveSpeed, kDriveValue);
        boat.SetDriveSpeed(MphToSpeed(kBoatMph));
    }
    area.SetCentreRadius(node, kNodeRadius);
    boat.OnEnterArea(area, MakeCallback(MVK_SCRIPT_FN(cVevarEscape::BOATDRIVE_ReachedNode)));
    boat.OnDeath(MakeCallback(MVK_SCRIPT_FN(cVevarEscape::BOATDRIVE_BoatDead)));
    // Covers a boat that is already within the node's area when the state begins. It comes last
    // because it changes the state.
    if (Inside(area, boat)) BOATDRIVE_ReachedNode();
}

void cVevarEscape::BOATDRIVE_ReachedNode() {
    // The index is moved on before the state is set, as BOATDRIVE reads its node from it. On the
    // last node it equals kRiverNodes, which is past the table, and JETTYIDLE follows instead.
    ++index;
    if (index < kRiverNodes) {
        SetState(MVK_SCRIPT_FN(cVevarEscape::BOATDRIVE));
    } else {
        SetState(MVK_SCRIPT_FN(cVevarEscape::JETTYIDLE));
    }
    // Fired for the last node too, with the index already moved on.
    nodeHandle.Fire();
}

// False lets go of the vehicles without deleting them, so the wreck is not removed here; Vevar
// himself is deleted.
void cVevarEscape::BOATDRIVE_BoatDead() { EndEscape(false); }

// --- the jetty ----------------------------------------------------------------------

void cVevarEscape::JETTYIDLE() {
    car.Assign(creation::CreateVehicle(carModel, 0, 1, 0));
    if (car.IsValid()) {
        car.SetPosition(kCarPark, 0, 1);
        car.SetHeading(kCarHeading);
        // The proofs, blocked forces and cleared impact flag protect the waiting car through the
        // whole drive, until IDLECAR_PlayerNear changes them.
        car.SetProofs(true, true, true, true, true, true, false, false, false);
        car.BlockForces(kParkedCarForces);
        car.SetImpactFlag(false);
        car.SetDriveSpeed(MphToSpeed(kCarMph));
    }
    if (boat.IsValid()) {
        boat.BringToStop(true);
        // Its speed is taken off before the move, so the boat does not carry it into the mooring.
        boat.SetVelocity({0, 0, 0});
        boat.SetPosition(kBoatMooring, 0, 1);
        boat.SetHeading(kBoatHeading);
        boat.SetProofs(false, false, false, false, false, true, false, false, false);
    }
    if (vevar.IsValid()) {
        vevar.WarpOutOfVehicleTo(kJetty[0], 1, 0);
        vevar.TurnToFacePoint(kJetty[1]);
    }
    // The index still stands at kRiverNodes here. Starting again from 0 makes the first goal the
    // point he was just put on, which the Inside test in JETTYRUN can pass at once, sending him on
    // to point 1.
    index = 0;
    vevar.OnNearEntity(Player(), kRunDistance, MakeCallback(MVK_SCRIPT_FN(cVevarEscape::JETTYIDLE_Run)));
}

void cVevarEscape::JETTYIDLE_Run() { SetState(MVK_SCRIPT_FN(cVevarEscape::JETTYRUN)); }

void cVevarEscape::JETTYRUN() {
    const sFixedVector& point = kJetty[static_cast<size_t>(index)];
    vevar.GoToOnFoot(point, 0);
    area.SetCentreRadius(point, kJettyPointRadius);
    vevar.OnEnterArea(area, MakeCallback(MVK_SCRIPT_FN(cVevarEscape::JETTYRUN_AtDest)));
    if (Inside(area, vevar)) JETTYRUN_AtDest();
}

void cVevarEscape::JETTYRUN_AtDest() {
    ++index;
    if (index < kJettyPoints) {
        SetState(MVK_SCRIPT_FN(cVevarEscape::JETTYRUN));
    } else if (car.IsValid()) {
        SetState(MVK_SCRIPT_FN(cVevarEscape::GETINCAR));
    } else {
        // Stays past the last point: each retry moves on from there.
        index = kJettyPoints - 1;
        WaitFrames(kCarRetryFrames, MakeCallback(MVK_SCRIPT_FN(cVevarEscape::JETTYRUN_AtDest)));
    }
}

void cVevarEscape::GETINCAR() {
    vevar.EnterVehicle(car, -1, true, false, 1, 1);
    vevar.OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cVevarEscape::GETINCAR_EntersVehicle)));
    // Ready for kCarRoute, which DRIVECAR reads once he is in the car.
    index = 0;
    // From here the boat is no longer held, so EndEscape passes over it.
    if (boat.IsValid()) boat.Reset();
}

void cVevarEscape::GETINCAR_EntersVehicle() {
    // Locked for the drive; IDLECAR_PlayerNear unlocks the doors before he is told to get out.
    car.SetDoorsLocked(true);
    SetState(MVK_SCRIPT_FN(cVevarEscape::DRIVECAR));
}

// --- the road -----------------------------------------------------------------------

void cVevarEscape::DRIVECAR() {
    const sFixedVector& point = kCarRoute[static_cast<size_t>(index)];
    // The speed is not set again per point: it was given to the car in JETTYIDLE.
    car.DriveToPosition(point, false, false, kRoadFlags, kDriveSpeed, kDriveValue);
    area.SetCentreRadius(point, kCarPointRadius);
    car.OnEnterArea(area, MakeCallback(MVK_SCRIPT_FN(cVevarEscape::DRIVECAR_AtDest)));
}

void cVevarEscape::DRIVECAR_AtDest() {
    ++index;
    if (index > kCarPoints - 1) {
        SetState(MVK_SCRIPT_FN(cVevarEscape::IDLECAR));
    } else {
        SetState(MVK_SCRIPT_FN(cVevarEscape::DRIVECAR));
    }
}

void cVevarEscape::IDLECAR() {
    car.BringToStop(true);
    // A false result leaves at once, with no callback set and no member touched after the listener
    // has run.
    if (!arrivalHandle.FireAndCheckHolder()) return;
    Player().OnNearEntity(car, kWaitDistance, MakeCallback(MVK_SCRIPT_FN(cVevarEscape::IDLECAR_PlayerNear)));
    if (car.IsValid() && car.IsOnScreen()) {
        IDLECAR_PlayerNear();
    } else {
        car.OnVisible(MakeCallback(MVK_SCRIPT_FN(cVevarEscape::IDLECAR_PlayerNear)));
    }
}

void cVevarEscape::IDLECAR_PlayerNear() {
    // Nearness and visibility both lead here. Clearing first keeps the other one from ordering a
    // second exit.
    ClearCallbacks();
    if (car.IsValid()) {
        car.SetDoorsLocked(false);
        car.SetProofs(false, false, false, false, false, true, false, false, false);
        car.SetTargetable(true);
        car.AllowForces(kParkedCarForces);
        car.SetImpactFlag(true);
    }
    vevar.SetCollisionMode(1);
    vevar.ExitVehicle(false, false, 1);
    vevar.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cVevarEscape::IDLECAR_VevarExitsVehicle)));
}

void cVevarEscape::IDLECAR_VevarExitsVehicle() {
    // COPSON and COPSOFF give Vevar no orders, so this walk goes on while they watch the player.
    vevar.GoToOnFoot(kShowdownWalk, kWalkFlags);
    SetState(MVK_SCRIPT_FN(cVevarEscape::COPSON));
}

// --- about the showdown place -------------------------------------------------------

void cVevarEscape::COPSON() {
    Player().SetControlState(false, false);
    area.SetCentreRadius(kPlace, kCopsOnRadius);
    Player().OnEnterArea(area, MakeCallback(MVK_SCRIPT_FN(cVevarEscape::COPSON_NearEnd)));
}

void cVevarEscape::COPSON_NearEnd() { SetState(MVK_SCRIPT_FN(cVevarEscape::COPSOFF)); }

void cVevarEscape::COPSOFF() {
    Player().SetControlState(false, true);
    area.SetCentreRadius(kPlace, kCopsOffRadius);
    Player().OnLeaveArea(area, MakeCallback(MVK_SCRIPT_FN(cVevarEscape::COPSOFF_NearEnd)));
}

void cVevarEscape::COPSOFF_NearEnd() { SetState(MVK_SCRIPT_FN(cVevarEscape::COPSON)); }

void cVevarEscape::EndEscape(bool remove) {
    // First, so that deleting the boat cannot come back through BOATDRIVE_BoatDead and enter this
    // method again.
    ClearCallbacks();
    mEnded = 1;
    carModel.Release();
    ClearIfValid(marker);
    if (area.IsValid()) area.Clear();
    DeleteIfValid(vevar);
    for (Vehicle* vehicle : {&boat, &car}) {
        if (!vehicle->IsValid()) continue;
        // The flag decides the vehicles' fate alone: true deletes boat and car, false just drops
        // the handles. Vevar, the marker and the model go either way.
        if (remove) {
            vehicle->Delete(0);
        } else {
            vehicle->Reset();
        }
    }
}

}  // namespace hesc01
