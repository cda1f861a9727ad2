/*
 * Runs one truck and its driver as a script process whose states arm callbacks and wait to be
 * called. DriveToNextWaypoint, CheckWaypoint and ReachedWaypoint chase each other round the
 * waypoint table until a callback armed in OnEnterState breaks the loop. A jacking goes straight
 * to the wait for the driver to be out, while a bad hit reverses the truck first; both paths meet
 * in DriverExitVehicle, then LoseDriver, then MakeDriverFlee. `disturbed` is set before the state
 * change that leaves the loop, because OnEnterState reads it to decide what to arm. Create has to
 * come first, as it fills the handles and resets the loop.
 */
#include "missions/hes/hesa01truck.h"

#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/ScriptPlayer.h"

namespace hesa01 {

namespace {

constexpr uint16_t kDriverAttacksText = 1342;
constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kTruckMode = 5;
constexpr int32_t kTruckDamagePercent = 120;
constexpr uint32_t kTruckBlockedForces = 8;
// The drive's mode words: the loop's own, and the hurried one once hit.
constexpr uint32_t kLoopDrive = 33;
constexpr uint32_t kHurriedDrive = 0x20000000u;
constexpr int32_t kDriveSpeed = 20480;
constexpr int32_t kDriveValue = kFixedOne;
constexpr uint32_t kReverseManoeuvre = 0;
constexpr uint32_t kReverseValue = 60;
constexpr int32_t kBlipKind = 4;
constexpr int32_t kBlipColour = 9;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

constexpr sFixedVector W(double x, double y) {
    // The cast cuts toward zero, so half a unit is added away from zero first to round to the
    // nearest: a product of -10.7 becomes -11.2 and is stored as -11.
    return {static_cast<int32_t>(x * kFixedOne + (x < 0 ? -0.5 : 0.5)),
            static_cast<int32_t>(y * kFixedOne + (y < 0 ? -0.5 : 0.5)), 0};
}

}  // namespace

const std::array<sFixedVector, kWaypointCount> kWaypoints{{
    W(-539.02, 1528.04), W(-807.62, 1531.33), W(-806.02, 1686.75), W(-692.79, 1686.69), W(-692.29, 1311.17),
    W(-352.22, 1309.69), W(-352.40, 1440.41), W(-333.37, 1458.35), W(-335.00, 1510.46), W(-370.33, 1559.82),
    W(-371.22, 1606.94), W(-231.50, 1606.78), W(-232.68, 1172.19), W(-567.35, 1173.11), W(-567.36, 1311.35),
    W(-767.73, 1312.20), W(-766.45, 1411.07), W(-807.45, 1412.36),
}};

void cTruck::Create(const ModelRequest& model) {
    vehicle.Assign(creation::CreateVehicle(model, 0, -1, 0));
    if (vehicle.IsValid()) {
        vehicle.SetPosition(kTruckStart);
        vehicle.SetHeading(kTruckHeading);
        vehicle.SetMode(kTruckMode);
        vehicle.SetDamagePercent(kTruckDamagePercent);
        vehicle.SetSelfRighting(true);
        vehicle.BlockForces(kTruckBlockedForces);
        // The driver is created straight into the truck, so there is no driver without a truck,
        // and the later states test both handles.
        driver.Assign(creation::CreatePedInVehicle(kDriverType, vehicle, 0, 0, 0));
        if (driver.IsValid()) {
            driver.SetAltAnimations(true);
            driver.SetScriptByte(0);
        }
    }
    spedUp = 0;
    disturbed = 0;
    waypointIndex = 0;
    SetState(MVK_SCRIPT_FN(cTruck::NoState));
}

void cTruck::BlipDriver() {
    if (driver.IsValid() && driver.IsAlive()) driverBlip = CreateMarkerOnEntity(driver, kBlipKind, 1);
}

void cTruck::BlipTruck() {
    if (!vehicle.IsValid()) return;
    vehicleBlip = CreateMarkerOnEntity(vehicle, kBlipKind, 1);
    ConfigureMarker(vehicleBlip, kBlipColour, 0, kFixedOne, 0);
}

// Arms the watchers afresh at each state entry. Once `disturbed` is set the jacking and damage
// watchers stay off, so that a truck already given up cannot restart the stopping sequence; the
// two death watchers are still armed.
void cTruck::OnEnterState() {
    if (vehicle.IsValid()) {
        if (disturbed == 0) {
            Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cTruck::CheckJacked)));
            vehicle.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cTruck::TruckDamaged)));
        }
        if (vehicle.IsAlive()) vehicle.OnDeath(MakeCallback(MVK_SCRIPT_FN(cTruck::TruckDead)));
    }
    if (driver.IsValid() && driver.IsAlive()) driver.OnDeath(MakeCallback(MVK_SCRIPT_FN(cTruck::DriverDead)));
}

// --- the loop -------------------------------------------------------------------

void cTruck::NoState() {}

void cTruck::DriveToNextWaypoint() {
    if (vehicle.IsValid()) {
        // The order is given anew for each leg, so the mode is chosen from `spedUp` here: a driver
        // hurried on one leg keeps the hurried mode on the next.
        vehicle.DriveToPosition(kWaypoints[static_cast<size_t>(waypointIndex)], false, false,
                                spedUp != 0 ? kHurriedDrive : kLoopDrive, kDriveSpeed, kDriveValue);
    }
    SetState(MVK_SCRIPT_FN(cTruck::CheckWaypoint));
}

void cTruck::CheckWaypoint() {
    if (vehicle.IsValid()) {
        vehicle.OnNearPoint(kWaypoints[static_cast<size_t>(waypointIndex)], kWaypointRadius,
                            MakeCallback(MVK_SCRIPT_FN(cTruck::ReachedWaypoint)));
    }
}

void cTruck::ReachedWaypoint() {
    // The index wraps at the table's end: after waypoint 17, (17 + 1) % 18 gives 0 and the loop
    // starts over.
    waypointIndex = (waypointIndex + 1) % kWaypointCount;
    SetState(MVK_SCRIPT_FN(cTruck::DriveToNextWaypoint));
}

// --- what stops it -------------------------------------------------------------

void cTruck::CheckJacked() {
    // The callback answers to the player entering any vehicle, so one that is not this truck is
    // ignored.
    if (!vehicle.IsValid() || !Player().GetVehicle().Equals(vehicle)) return;
    ClearCallbacks();
    disturbed = 1;
    if (driver.IsValid()) SetState(MVK_SCRIPT_FN(cTruck::DriverExitVehicle));
}

void cTruck::TruckDamaged() {
    if (!vehicle.IsValid() || !driver.IsValid()) return;
    // A driver already out of the truck has nothing to stop, so the reversing is skipped.
    if (!driver.GetVehicle().Equals(vehicle)) {
        ClearCallbacks();
        disturbed = 1;
        SetState(MVK_SCRIPT_FN(cTruck::DriverExitVehicle));
        return;
    }
    // A health of 110 lets him drive on, 109 stops him.
    if (vehicle.GetHealth() > kStopHealth) {
        // Only the first healthy hit hurries him; the state stays as it is.
        if (spedUp == 0) {
            vehicle.SetDriveSpeed(kChaseSpeed);
            spedUp = 1;
        }
        return;
    }
    ClearCallbacks();
    disturbed = 1;
    SetState(MVK_SCRIPT_FN(cTruck::StopTruck));
}

void cTruck::TruckDead() {
    if (vehicle.IsValid()) vehicle.Reset();
}

void cTruck::DriverDead() {
    if (!driver.IsValid()) return;
    driverBlip.Clear();
    // The empty handle is also what the driver states test, so they do nothing more after his
    // death.
    driver.Reset();
}

// --- the driver ---------------------------------------------------------------

void cTruck::StopTruck() {
    if (vehicle.IsValid()) vehicle.Reverse(kReverseManoeuvre, kReverseValue);
    // He is told to get out after the wait, which leaves the reversing its 70 frames.
    WaitFrames(kReverseFrames, MakeCallback(MVK_SCRIPT_FN(cTruck::SetStateDriverExitVehicle)));
}

void cTruck::SetStateDriverExitVehicle() {
    if (driver.IsValid() && driver.GetVehicle().IsValid()) driver.ExitVehicle(true, false, 1);
    SetState(MVK_SCRIPT_FN(cTruck::DriverExitVehicle));
}

void cTruck::DriverExitVehicle() {
    if (!driver.IsValid()) return;
    if (driver.GetVehicle().IsValid()) {
        // Getting out takes time, so this asks again every 30 frames and starts the fight once he
        // is in no vehicle.
        WaitFrames(kExitPollFrames, MakeCallback(MVK_SCRIPT_FN(cTruck::DriverExitVehicle)));
        return;
    }
    ClearCallbacks();
    PrintObjective(kDriverAttacksText, kObjectiveFrames, true, true);
    driver.KillTarget(Player(), 0);
    SetState(MVK_SCRIPT_FN(cTruck::LoseDriver));
}

void cTruck::LoseDriver() {
    if (!driver.IsValid()) return;
    driver.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cTruck::CheckDriverDamage)));
    // The driver's own distance from where the player stands as the fight
    // begins: he follows that far, no further.
    driver.OnFarFromPoint(Player().GetPosition(), kFleeDistance, MakeCallback(MVK_SCRIPT_FN(cTruck::MakeDriverFlee)));
}

void cTruck::CheckDriverDamage() {
    if (driver.IsValid() && driver.GetHealth() <= kFleeHealth) SetState(MVK_SCRIPT_FN(cTruck::MakeDriverFlee));
}

void cTruck::MakeDriverFlee() {
    if (!driver.IsValid()) return;
    driverBlip.Clear();
    // The attack is dropped before the flight is ordered, and the handle is given up last because
    // the calls before it go through it.
    driver.AbortTasks();
    driver.SetTargetable(false);
    driver.SetForceRun(true);
    driver.FleeFrom(Player(), 0);
    driver.Reset();
}

}  // namespace hesa01
