/*
 * Runs a taxi that wanders, picks up a nearby ped, drives it around for a random time and sets it
 * down. Update is the hub: with a fare it goes to HandleFare, without one to SearchForFare, and
 * Wander leads back to it after the driving orders are given. fareAboard tells a fare still on its
 * way to the taxi from one that is riding. OnEnterState arms the watches again on a state change,
 * and Cleanup ends the event when the taxi is wrecked, the driver gets out or the player dies, is
 * arrested or stays away.
 */
#include "missions/ambient/AmbTaxi.h"

#include <array>

#include "engine/core/FrameCounters.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/RandomInt.h"
#include "missions/main/MissionDirector.h"
#include "script/runtime/LocationSearches.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/ScriptPlayer.h"

namespace {

constexpr int32_t kPlayer = 0;
constexpr int32_t kUnit = kFixedOne;
constexpr int32_t kDriverSeat = 0;
constexpr std::array<int32_t, 3> kPassengerSeats{2, 3, 1};
constexpr int32_t kFirstFareSeat = 2;
constexpr int32_t kSecondFareSeat = 3;
constexpr int32_t kMarkerKind = 4;
constexpr int32_t kMarkerPulse = 1;
constexpr int32_t kMarkerColour = 5;
constexpr int32_t kMarkerDisplay = 3;
constexpr int32_t kPoliceType = 10;
constexpr int32_t kWanderTask = 6;
constexpr uint32_t kWanderFlags = 33;
constexpr int32_t kFareDrive = 15;
constexpr int32_t kEmptyDrive = 6;
// About 0.1 in raw 4.12 units (409 / 4096); DeliverFare accepts speeds below it, so 408 counts as
// stopped.
constexpr int32_t kStoppedSpeed = 409;
constexpr int32_t kDeliverCheckFrames = 5;

const ScriptPlayer& Player() { return GetScriptPlayer(kPlayer); }

// Let a ped the event steered go about its own business again.
void LetGo(Ped& ped) {
    if (ped.IsAlive()) {
        ped.SetIdle(0, true);
        ped.RestoreDefaultTask();
    }
    ped.Reset();
}

bool IsSeatFree(const Vehicle& vehicle, int32_t seat) { return !vehicle.GetPassenger(seat, false).IsValid(); }

}  // namespace

cAmbTaxi::~cAmbTaxi() { ReleaseAll(); }

bool cAmbTaxi::Launch(const Vehicle& vehicle) {
    const Ped found = vehicle.GetDriver(true);
    if (!found.IsValid()) {
        Cleanup();
        return false;
    }
    taxi.Assign(vehicle);
    awayOnce = 0;
    fareAboard = 0;
    driver.Assign(found);
    driver.SetMoverBit0Inverse(1);
    driver.AbortTasks();
    marker = CreateMarkerOnEntity(taxi, kMarkerKind, kMarkerPulse);
    ConfigureMarker(marker, kMarkerColour, kMarkerDisplay, kUnit, 0);
    marker.SetRadius(kFareCircle);
    for (const int32_t seat : kPassengerSeats) {
        Ped passenger = taxi.GetPassenger(seat, false);
        if (!passenger.IsValid()) continue;
        // The first passenger in the order of seats 2, 3, 1 becomes the fare and the others are
        // deleted. With seats 3 and 1 taken, the ped in seat 3 rides on.
        if (!fare.IsValid()) {
            fare.Assign(passenger);
        } else {
            passenger.Delete(0);
        }
    }
    if (fare.IsValid()) {
        // The siren switch is off while a fare rides and on otherwise, also while a chosen fare is
        // still walking up.
        taxi.SetSiren(false);
        SetState(MVK_SCRIPT_FN(cAmbTaxi::FareEnteredTaxi));
    } else {
        taxi.SetSiren(true);
        SetState(MVK_SCRIPT_FN(cAmbTaxi::Wander));
    }
    return true;
}

void cAmbTaxi::Update() {
    // The last fare is sent wandering again whenever it has lost that task, for as long as its
    // handle is kept.
    if (previousFare.IsAlive() && !previousFare.HasTask(kWanderTask, false)) previousFare.Wander(0);
    if (fare.IsValid()) {
        SetState(MVK_SCRIPT_FN(cAmbTaxi::HandleFare));
        return;
    }
    const ScriptPlayer& player = Player();
    if (!GetProgressFlag(kHintFlag) && IsMissionComplete(kHintMission) && taxi.IsValid() && taxi.IsOnScreen() &&
        !player.GetVehicle().IsValid() && !IsMissionRunning()) {
        ShowContextHint();
    }
    SetState(MVK_SCRIPT_FN(cAmbTaxi::SearchForFare));
}

void cAmbTaxi::SearchForFare() {
    // The marker's circle, as an area the ped search takes.
    Area circle;
    circle.SetCentreRadius(taxi.GetPosition(), kFareCircle);
    const Ped found = search::FindPedInLocation(circle, false, false, true, false);
    circle.Clear();
    // Without the last test the ped just set down beside the taxi could be picked up again at
    // once.
    if (found.IsValid() && !found.GetVehicle().IsValid() && found.GetPedType() != kPoliceType &&
        !found.Equals(previousFare)) {
        fare.Assign(found);
        SetState(MVK_SCRIPT_FN(cAmbTaxi::PickupFare));
        return;
    }
    WaitFrames(kSearchFrames, MakeCallback(MVK_SCRIPT_FN(cAmbTaxi::Update)));
}

void cAmbTaxi::HandleFare() {
    if (fareAboard == 0) {
        SetState(MVK_SCRIPT_FN(cAmbTaxi::PickupFare));
        return;
    }
    // The ride's end is noticed at a check, so a ride can run over by up to kRideCheckFrames.
    if (static_cast<int32_t>(FrameCounter()) >= rideEnd) {
        taxi.BringToStop(false);
        SetState(MVK_SCRIPT_FN(cAmbTaxi::DeliverFare));
        return;
    }
    taxi.SetSiren(false);
    fare.OnDeath(MakeCallback(MVK_SCRIPT_FN(cAmbTaxi::NewFare)));
    WaitFrames(kRideCheckFrames, MakeCallback(MVK_SCRIPT_FN(cAmbTaxi::Update)));
}

// A false answer means Cleanup has already run and the handles are empty, so callers must return
// at once and not change state.
bool cAmbTaxi::DriverAtWheel() {
    Vehicle seated;
    int32_t seat = -1;
    if (driver.GetVehicleAndSeat(seated, seat) && seat == kDriverSeat) return true;
    ClearCallbacks();
    Cleanup();
    return false;
}

void cAmbTaxi::PickupFare() {
    if (!DriverAtWheel()) return;
    taxi.BringToStop(false);
    // With both seats taken the fare gets no order; its events still lead
    // on.
    if (IsSeatFree(taxi, kFirstFareSeat)) {
        fare.EnterVehicle(taxi, kFirstFareSeat, true, false, 1, 1);
    } else if (IsSeatFree(taxi, kSecondFareSeat)) {
        fare.EnterVehicle(taxi, kSecondFareSeat, true, false, 1, 1);
    }
    fare.OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cAmbTaxi::FareEnteredTaxi)));
    fare.OnDeath(MakeCallback(MVK_SCRIPT_FN(cAmbTaxi::NewFare)));
}

// Also entered from Launch for a passenger already seated. Wander follows because PickupFare
// brought the taxi to a stop.
void cAmbTaxi::FareEnteredTaxi() {
    if (!DriverAtWheel()) return;
    rideEnd = static_cast<int32_t>(FrameCounter()) + RandomInt(kRideFramesLow, kRideFramesHigh);
    fareAboard = 1;
    SetState(MVK_SCRIPT_FN(cAmbTaxi::Wander));
}

void cAmbTaxi::Wander() {
    // A player sitting in the taxi ends the event before a driving order is given.
    if (taxi.IsValid() && Player().GetVehicle().Equals(taxi)) {
        ClearCallbacks();
        Cleanup();
        return;
    }
    taxi.DriveWander(true, kWanderFlags, kUnit);
    taxi.SetDriveSpeed(fare.IsValid() ? kFareDrive : kEmptyDrive);
    SetState(MVK_SCRIPT_FN(cAmbTaxi::Update));
}

void cAmbTaxi::DeliverFare() {
    if (!DriverAtWheel()) return;
    if (taxi.GetSpeed() >= kStoppedSpeed) {
        WaitFrames(kDeliverCheckFrames, MakeCallback(MVK_SCRIPT_FN(cAmbTaxi::DeliverFare)));
        return;
    }
    SetState(MVK_SCRIPT_FN(cAmbTaxi::DeliveredFare));
}

void cAmbTaxi::DeliveredFare() {
    fare.WarpOutOfVehicleTo(taxi.GetOffsetPosition({kUnit, 0, 0}), 0, 0);
    SetState(MVK_SCRIPT_FN(cAmbTaxi::NewFare));
}

// Reached after a delivery and also when the fare dies, walking or riding. The old handle has to
// move to previousFare before fare is emptied, or SearchForFare could not tell the ped apart.
void cAmbTaxi::NewFare() {
    previousFare.Reset();
    previousFare.Assign(fare);
    fare.Reset();
    fareAboard = 0;
    if (taxi.IsAlive()) taxi.SetSiren(true);
    SetState(MVK_SCRIPT_FN(cAmbTaxi::Wander));
}

void cAmbTaxi::OnEnterState() {
    // A state change killed the pending second check.
    mSecondCheckArmed = 0;
    const ScriptPlayer& player = Player();
    if (taxi.IsValid()) {
        player.OnFarFromEntity(taxi, kAwayDistance, MakeCallback(MVK_SCRIPT_FN(cAmbTaxi::LeftVicinity)));
        if (!taxi.IsAlive()) {
            WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cAmbTaxi::Cleanup)));
            return;
        }
        taxi.OnDeath(MakeCallback(MVK_SCRIPT_FN(cAmbTaxi::Cleanup)));
    }
    if (driver.IsAlive() && driver.GetVehicle().IsValid()) {
        driver.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cAmbTaxi::Cleanup)));
        player.OnDeath(MakeCallback(MVK_SCRIPT_FN(cAmbTaxi::Cleanup)));
        player.OnBusted(MakeCallback(MVK_SCRIPT_FN(cAmbTaxi::Cleanup)));
    } else {
        // A driver who is dead or out of the vehicle would never set off the exit trigger, so
        // Cleanup is timed for the next frame.
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cAmbTaxi::Cleanup)));
    }
}

// The two checks stand 120 frames apart: a state change between them
// (the fare search's, every 90 frames) arms the far trigger again, and
// that early answer only waits out the rest of the 120 frames. The far
// trigger answers on every frame the player stays away: one wait for the
// second check is enough, or they would fill the frame timers.
void cAmbTaxi::LeftVicinity() {
    const sFixedVector d = Sub(Player().GetPosition(), taxi.GetPosition());
    if (Length({d.x, d.y, 0}) <= kAwayDistance + kUnit) {
        awayOnce = 0;
        SetState(MVK_SCRIPT_FN(cAmbTaxi::Update));
        return;
    }
    const int32_t now = static_cast<int32_t>(FrameCounter());
    if (awayOnce != 0) {
        // Say the player is first found away at frame 1000 and a state change at 1090 kills the
        // second check. An answer at 1091 leaves 120 - 91 = 29 frames, so the new check falls at
        // 1120 and cleans up.
        const int32_t left = kAwayCheckFrames - (now - mAwaySince);
        if (left <= 0) {
            Cleanup();
            return;
        }
        if (mSecondCheckArmed != 0) return;
        mSecondCheckArmed = 1;
        WaitFrames(left, MakeCallback(MVK_SCRIPT_FN(cAmbTaxi::LeftVicinity)));
        return;
    }
    awayOnce = 1;
    mAwaySince = now;
    mSecondCheckArmed = 1;
    WaitFrames(kAwayCheckFrames, MakeCallback(MVK_SCRIPT_FN(cAmbTaxi::LeftVicinity)));
}

void cAmbTaxi::Cleanup() {
    // Comes first so that no pending answer can restart a state once the handles are empty.
    ClearCallbacks();
    taxi.Reset();
    driver.Reset();
    if (fare.IsAlive() && fare.GetVehicle().IsValid()) fare.ExitVehicle(false, false, 0);
    LetGo(fare);
    LetGo(previousFare);
    awayOnce = 0;
    mSecondCheckArmed = 0;
    fareAboard = 0;
    marker.Clear();
}

// Unlike Cleanup, drops the handles without giving the peds any orders; the destructor uses it.
void cAmbTaxi::ReleaseAll() {
    taxi.Reset();
    driver.Reset();
    fare.Reset();
    previousFare.Reset();
    marker.Clear();
}
