/*
 * Four independent processes that poll or wait on the game and act on one thing each. The chevron
 * process waits for the truck to stop, then runs MonitorPlayerPos every frame, reporting through
 * readyCallback and awayCallback. The distance check measures truck to player every 10 frames and
 * leaves its answer in `lost`. The gate closer acts once when called, and the wanted monitor
 * cycles between polling a level and setting it again. The truck processes need their `vehicle`
 * handle filled before their first state, since an empty one ends the check.
 */
#include "missions/hes/hesa01watch.h"

#include "missions/ambient/GateManager.h"
#include "missions/main/MainScript.h"
#include "script/library/ScriptFunctions.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/ScriptPlayer.h"

namespace hesa01 {

namespace {

constexpr uint16_t kTruckGettingAwayText = 1336;
constexpr uint16_t kSpotRouteText = 1349;
constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kFullTurn = 360;
constexpr int32_t kChevronTurn = 90;
constexpr uint8_t kChevronStyle = 2;
constexpr int32_t kChevronType = 7;
constexpr int32_t kChevronVariant = 2;
constexpr int32_t kSpotBlipKind = 1;
constexpr int32_t kRouteColour = 7;
// The player's task kinds that keep him from the winch.
constexpr int32_t kBusyTaskA = 8;
constexpr int32_t kBusyTaskB = 7;
constexpr int32_t kStoppedPollFrames = 10;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

// Adds a single turn, enough for a heading less the chevron's quarter turn: 30 - 90 = -60 becomes
// 300.
int32_t Wrapped(int32_t degrees) { return degrees < 0 ? degrees + kFullTurn : degrees; }

}  // namespace

// --- the chevron ------------------------------------------------------------------

sFixedVector cTruckChevron::Spot() const { return vehicle.GetOffsetPosition(kSpotOffset); }

bool cTruckChevron::IsFacing(int32_t chevronDegrees, int32_t playerDegrees) {
    const int32_t a = Wrapped(chevronDegrees);
    const int32_t b = Wrapped(playerDegrees);
    const int32_t d = a > b ? a - b : b - a;
    // The second range catches headings on either side of north: 10 against 350 differ by 340,
    // which is really 20 and counts as facing. Its lower end is 301, so 59 degrees passes and 60
    // fails on both sides.
    return d < kFacingDegrees || (d >= kFullTurn - kFacingDegrees + 1 && d <= kFullTurn);
}

void cTruckChevron::CheckTruckStopped() {
    if (!vehicle.IsValid() || !vehicle.IsAlive()) {
        SetState(MVK_SCRIPT_FN(cTruckChevron::STATE_Clear));
        return;
    }
    if (vehicle.GetSpeed() <= kStoppedSpeed) {
        ClearCallbacks();
        SetState(MVK_SCRIPT_FN(cTruckChevron::STATE_StartCheck));
        return;
    }
    // Still rolling: ask again in 10 frames. The wait calls this method directly, without a state
    // change.
    WaitFrames(kStoppedPollFrames, MakeCallback(MVK_SCRIPT_FN(cTruckChevron::CheckTruckStopped)));
}

void cTruckChevron::STATE_StartCheck() {
    if (vehicle.IsValid() && vehicle.IsAlive()) {
        MonitorPlayerPos();
        return;
    }
    SetState(MVK_SCRIPT_FN(cTruckChevron::STATE_Clear));
}

void cTruckChevron::ClearMarkers() {
    if (spotBlip.IsValid()) spotBlip.Clear();
    if (chevronMarker.IsValid()) chevronMarker.Clear();
}

bool cTruckChevron::IsPlayerReady() const {
    const ScriptPlayer& player = Player();
    return !player.HasTask(kBusyTaskA, true) && !player.HasTask(kBusyTaskB, true) && player.IsFreeOnFoot() &&
           player.IsActionCounterClear() && player.HasControl() && !player.GetVehicle().IsValid();
}

// Called every frame while the player is out of the spot, so the chevron follows the truck. The
// blip and the route are made once and kept until the blip is cleared, which is why the method
// stops at a valid `spotBlip`.
void cTruckChevron::ShowChevron() {
    const sFixedVector point = vehicle.GetOffsetPosition(kChevronOffset);
    chevronHeading = vehicle.GetHeading() - kChevronTurn;
    CreateMarker3DAt(chevronMarker, point, chevronHeading, kChevronStyle, kChevronType, kChevronVariant);
    if (spotBlip.IsValid()) return;
    spotBlip = CreateMarkerAtPosition(point, kSpotBlipKind, 1);
    ConfigureMarker(spotBlip, kRouteColour, 1, kFixedOne, 0);
    SetGpsRouteToLocation(point, true, kSpotRouteText, kRouteColour, spotBlip);
}

void cTruckChevron::MonitorPlayerPos() {
    // Each pass sets its own wait at the end, so what is still armed is dropped first and one pass
    // runs per frame.
    ClearCallbacks();
    if (!vehicle.IsValid()) {
        ClearMarkers();
        return;
    }
    // Made once and moved with the truck: no new area every frame.
    if (spot.IsValid()) {
        spot.SetPosition(Spot());
    } else {
        spot.SetCentreRadius(Spot(), kSpotRadius);
    }
    // A wrecked or burning truck ends the polling: the markers go and no new wait is set.
    if (!vehicle.IsAlive() || vehicle.IsOnFire()) {
        ClearMarkers();
        return;
    }
    const ScriptPlayer& player = Player();
    if (spot.ContainsEntity(player.GetEntity(), kFixedOne)) {
        // Turned away he is neither ready nor away: all stays as it is.
        if (IsFacing(chevronHeading, player.GetHeading())) {
            // The blip doubles as the sign that a route is set, so the route is reset once on
            // arrival and not on every frame he stands here.
            if (spotBlip.IsValid()) {
                spotBlip.Clear();
                InitGpsRoute();
            }
            if (chevronMarker.IsValid()) chevronMarker.Clear();
            // A player in place but busy is asked again next frame. When the call returns false
            // the method leaves at once, touching nothing more of this object and setting no wait.
            if (IsPlayerReady() && readyCallback.IsLive() && !readyCallback.FireAndCheckHolder()) return;
        }
    } else {
        ShowChevron();
        if (awayCallback.IsLive() && !awayCallback.FireAndCheckHolder()) return;
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cTruckChevron::MonitorPlayerPos)));
}

void cTruckChevron::STATE_Clear() {
    ClearCallbacks();
    if (vehicle.IsValid()) vehicle.Reset();
    ClearMarkers();
}

// --- the distance check ----------------------------------------------------------

void cDistanceCheck::WaitBeforeStartingCheck() {
    WaitFrames(kStartFrames, MakeCallback(MVK_SCRIPT_FN(cDistanceCheck::SetStateCheckDistance)));
}

void cDistanceCheck::SetStateCheckDistance() { SetState(MVK_SCRIPT_FN(cDistanceCheck::CheckDistance)); }

void cDistanceCheck::CheckDistance() {
    if (!vehicle.IsValid() || !vehicle.IsAlive()) {
        SetState(MVK_SCRIPT_FN(cDistanceCheck::CleanUp));
        return;
    }
    // The root of the squared fixed-point distance is again fixed point, so it compares directly
    // with the limits scaled by kFixedOne. It is kept in 64 bits like them.
    const auto distance =
        static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(DistanceSquared(vehicle.GetPosition(), Player().GetPosition()))));
    // Final: without a new wait the polling stops here and `lost` stays set.
    if (distance > kLostDistance) {
        lost = 1;
        return;
    }
    // Between 90 and 100 units nothing changes, which keeps the warning from flickering. At 105 it
    // is printed, at 95 it stands, at 89 it is taken back, and it takes more than 100 to print it
    // again.
    if (distance > kWarnDistance) {
        if (warned == 0) {
            PrintObjective(kTruckGettingAwayText, kObjectiveFrames, true, true);
            warned = 1;
        }
    } else if (distance < kCalmDistance) {
        if (warned != 0) ClearObjective();
        warned = 0;
    }
    WaitFrames(kLoopFrames, MakeCallback(MVK_SCRIPT_FN(cDistanceCheck::Loop)));
}

void cDistanceCheck::Loop() { SetState(MVK_SCRIPT_FN(cDistanceCheck::CheckDistance)); }

void cDistanceCheck::CleanUp() {
    ClearCallbacks();
    // A wreck's handle is left alone; for it this state just ends the polling.
    if (vehicle.IsValid() && vehicle.IsAlive()) vehicle.Reset();
}

// --- the gate closer --------------------------------------------------------------

void cGateCloser::LockGate() {
    if (!gScriptMain.HasGateManager()) return;
    cGateManager& gates = gScriptMain.GateManager();
    // Shut, its trigger back, then locked: the manual flag keeps it from
    // opening to the player (an automatic gate keeps its own).
    gates.SetGateModeAt(kYardGate, kClosedMode);
    gates.SetGateManualAt(kYardGate, true);
}

// --- the wanted monitor --------------------------------------------------------------

void cWantedMonitor::PlayerIsClean() {
    // Nothing is polled while the player is clean; the first change of level starts the monitor.
    Player().OnWantedLevelChanged(MakeCallback(MVK_SCRIPT_FN(cWantedMonitor::CheckForOneStar)));
}

void cWantedMonitor::CheckForOneStar() {
    if (Player().GetWantedLevel() == 1) {
        SetState(MVK_SCRIPT_FN(cWantedMonitor::PlayerOneStar));
    } else {
        // Any level other than 1 goes this way, so a jump straight to 3 is handled as two stars.
        SetState(MVK_SCRIPT_FN(cWantedMonitor::PlayerTwoStars));
    }
}

void cWantedMonitor::PlayerOneStar() {
    const int32_t level = Player().GetWantedLevel();
    if (level > 1) {
        SetState(MVK_SCRIPT_FN(cWantedMonitor::PlayerTwoStars));
    } else if (level == 1) {
        // One star is left to run out: the level is read every 30 frames and put back once it has
        // reached 0.
        WaitFrames(kCheckFrames, MakeCallback(MVK_SCRIPT_FN(cWantedMonitor::PlayerOneStar)));
    } else {
        SetState(MVK_SCRIPT_FN(cWantedMonitor::RestoreOneStar));
    }
}

void cWantedMonitor::RestoreOneStar() {
    // Dropped before the level is touched, so that no callback still armed answers to the passing
    // zero.
    ClearCallbacks();
    // Through zero, so that the evasion points start again.
    Player().SetWantedLevel(0, false, true, true);
    Player().SetWantedLevel(1, false, true, true);
    SetState(MVK_SCRIPT_FN(cWantedMonitor::PlayerOneStar));
}

void cWantedMonitor::PlayerTwoStars() {
    // Unlike one star, this acts as soon as the evasion begins and does not wait for the level to
    // fall. There is no way back to the one-star states from here.
    if (Player().IsWantedEvading()) {
        SetState(MVK_SCRIPT_FN(cWantedMonitor::RestoreTwoStars));
        return;
    }
    WaitFrames(kCheckFrames, MakeCallback(MVK_SCRIPT_FN(cWantedMonitor::PlayerTwoStars)));
}

void cWantedMonitor::RestoreTwoStars() {
    ClearCallbacks();
    Player().SetWantedLevel(0, false, true, true);
    // The level is set to 2 whatever it was, so a player evading at 3 comes back to 2.
    Player().SetWantedLevel(2, false, true, true);
    SetState(MVK_SCRIPT_FN(cWantedMonitor::PlayerTwoStars));
}

}  // namespace hesa01
