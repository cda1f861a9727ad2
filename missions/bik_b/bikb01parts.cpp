/*
 * Runs the ramp jump and the bomb planting as two state machines that report success through
 * owner. The jump waits at the take-off point, follows the vehicle while it is in the air, then
 * passes or goes back to waiting. The bomb leads from the marked spot to a throw and on to the
 * planting game, and a failed game leads back to the spot. Setup must run before the jump's
 * states, and plant must be set before the bomb's marker is placed.
 */
#include "missions/bik_b/bikb01parts.h"

#include <cstdlib>

#include "missions/main/ContextHelp.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"

namespace bikb01 {

namespace {

constexpr int32_t kFirstPlayer = 0;
// The area tests' tolerance, 1.0 in 4.12.
constexpr int32_t kWholeSize = kFixedOne;
constexpr int32_t kHelpFrames = 999999;
constexpr int32_t kThrowHelpFrames = 29970;
constexpr int32_t kHelpRecheckFrames = 210;
constexpr int32_t kMiniGameDelay = 5;
constexpr int32_t kRetryDelay = 15;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }

bool InAnyVehicle() { return Player().GetVehicle().IsValid(); }

// Raw units must match exactly, which holds when takeOff was copied unchanged from the jump table.
bool SamePoint(const sFixedVector& a, const sFixedVector& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

}  // namespace

// --- cMissionStunt ------------------------------------------------------------

void cMissionStunt::OnEnterState() {
    // The landing zone stays free of traffic for as long as it exists.
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cMissionStunt::ClearArea)));
}

void cMissionStunt::Setup(const sFixedVector& takeOffPoint, const sFixedVector& rampPoint, int32_t heading,
                          const sFixedVector& corner1, const sFixedVector& corner2) {
    takeOff = takeOffPoint;
    ramp = rampPoint;
    landed = 0;
    rampMarker = CreateMarkerAtPosition(ramp, 5, 1);
    // A point 10 units from the ramp along heading, from which the marker is turned to look back
    // at the ramp. With heading 0 and the ramp at y 470.02, the point lies at y 480.02.
    sFixedVector ahead{};
    RotatePointAroundZ({0, kAheadOfRamp, 0}, heading * kFixedOne, ahead);
    const sFixedVector from{ramp.x + ahead.x, ramp.y + ahead.y, ramp.z + ahead.z};
    rampMarker.SetHeading(GetHeadingBetweenPoints(from, ramp));
    rampMarker.SetRadius(kRampRadius);
    Marker copy(rampMarker);
    ConfigureMarker(copy, 7, 0, kFixedOne, 0);
    // Integer halves, truncated towards zero; the sizes made absolute.
    const sFixedVector half{(corner2.x - corner1.x) / 2, (corner2.y - corner1.y) / 2, (corner2.z - corner1.z) / 2};
    // The corners may come in any order. For kJumpTwo x runs from 740 to 600: half.x is -70, the
    // centre 670 and the half size 70.
    const sFixedVector centre{corner1.x + half.x, corner1.y + half.y, corner1.z + half.z};
    landingZone.SetCentreSize(centre, {std::abs(half.x), std::abs(half.y), std::abs(half.z)});
}

void cMissionStunt::ClearArea() {
    if (!landingZone.IsValid()) return;
    landingZone.Clear(true, true, false, false, false);
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cMissionStunt::ClearArea)));
}

void cMissionStunt::State_Monitor() {
    // Callback_OnRamp hides the marker, so a missed landing that returns here must show it again.
    rampMarker.SetDisplayFlag(1);
    if (SamePoint(takeOff, kJumpTwo.takeOff)) SetGpsRouteToLocationDefault(takeOff, false);
    Player().OnNearPoint(takeOff, kTakeOffRadius, MakeCallback(MVK_SCRIPT_FN(cMissionStunt::Callback_OnRamp)));
}

void cMissionStunt::Callback_OnRamp() {
    jumpVehicle = Player().GetVehicle();
    if (!jumpVehicle.IsValid() || jumpVehicle.GetPosition().z <= kAirborne) {
        // On foot or at ground level: the trigger waits for a real take-off.
        jumpVehicle.Reset();
        Player().OnNearPoint(takeOff, kTakeOffRadius, MakeCallback(MVK_SCRIPT_FN(cMissionStunt::Callback_OnRamp)));
        return;
    }
    // ClearCallbacks also drops the pending ClearArea wait. OnEnterState is called by hand to
    // start it again, or traffic could fill the landing zone during the jump.
    ClearCallbacks();
    OnEnterState();
    rampMarker.SetDisplayFlag(0);
    ClearGpsRoute(1);
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cMissionStunt::Callback_CheckLanding)));
}

void cMissionStunt::Callback_CheckLanding() {
    if (!jumpVehicle.IsValid()) return;
    // A height of exactly 1.0 still counts as in the air here, while Callback_OnRamp needs more
    // than 1.0 to accept a take-off.
    if (jumpVehicle.GetPosition().z >= kAirborne) {
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cMissionStunt::Callback_CheckLanding)));
        return;
    }
    // The player is tested here, not the vehicle; State_Cleanup tests the vehicle to set landed.
    if (landingZone.ContainsEntity(Player().GetEntity(), kWholeSize)) {
        SetState(MVK_SCRIPT_FN(cMissionStunt::State_Passed));
    } else {
        SetState(MVK_SCRIPT_FN(cMissionStunt::State_Monitor));
    }
}

void cMissionStunt::State_Passed() { owner.Fire(); }

void cMissionStunt::State_Cleanup() {
    if (jumpVehicle.IsValid()) {
        // Must come before the vehicle handle is reset and the zone is cleared, as the test needs
        // both.
        if (landingZone.ContainsEntity(jumpVehicle.GetEntity(), kWholeSize)) landed = 1;
        jumpVehicle.Reset();
    }
    takeOff = {};
    ramp = {};
    if (rampMarker.IsValid()) rampMarker.Clear();
    if (landingZone.IsValid()) landingZone.Location::Clear();
}

// --- cMissionBomb -------------------------------------------------------------

void cMissionBomb::OnObjectThrown(const sObjectThrownReport& /*thrown*/) {
    // The thrown object is not looked at: mayPlant alone decides. State_CanPlantBomb opens it;
    // GetBackInside and the start of the game close it.
    if (mayPlant != 0) SetState(MVK_SCRIPT_FN(cMissionBomb::State_StartMiniGame));
}

void cMissionBomb::PlaceBombMarker() {
    plantMarker = CreateMarkerAtPosition(plant, 1, 1);
    plantMarker.SetRadius(kSpotRadius);
    plantMarker.SetDisplayFlag(1);
    plantMarker.ShowOrHide(true);
}

void cMissionBomb::State_GetInside() {
    if (!plantMarker.IsValid()) return;
    HelpTextMonitor();
    // The player may already stand in the spot when coming from WaitForPDA or GetBackInside, so
    // this is tested before waiting for an entry.
    if (plantMarker.ContainsEntity(Player().GetEntity(), kWholeSize)) {
        CanPlantBomb();
        return;
    }
    Player().OnEnterLocationDeep(plantMarker, MakeCallback(MVK_SCRIPT_FN(cMissionBomb::CanPlantBomb)));
}

void cMissionBomb::HelpTextMonitor() {
    const sCallbackHandle again = MakeCallback(MVK_SCRIPT_FN(cMissionBomb::HelpTextMonitor));
    // The help shown is compared by its id: the runtime tells which id is up.
    const bool shown = GetCurrentHelpText() == kTextGetOff;
    // Squared in 64 bits because 51200 * 51200 is 2621440000, past the signed 32-bit limit of
    // 2147483647.
    if (InAnyVehicle() && DistanceSquared(Player().GetPosition(), plant) < int64_t{kHelpRange} * kHelpRange) {
        if (!shown) {
            ContextHelp().ShowHelp(kTextGetOff, true, kHelpFrames, true);
            WaitFrames(kHelpRecheckFrames, again);
            return;
        }
        WaitFrames(1, again);
        return;
    }
    if (shown) ClearHelp();
    WaitFrames(1, again);
}

void cMissionBomb::CanPlantBomb() {
    // WaitForPDA re-enters State_GetInside after the dismount, and its containment test brings a
    // player still in the spot straight back here.
    if (InAnyVehicle()) {
        // Riding in: only the help; the spot is entered again on foot.
        Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cMissionBomb::WaitForPDA)));
        return;
    }
    ClearHelp();
    ClearObjective();
    ContextHelp().ShowHelp(kTextThrow, true, kThrowHelpFrames, true);
    Player().GiveWeapon(kBombWeapon, 1, true);
    SetState(MVK_SCRIPT_FN(cMissionBomb::State_CanPlantBomb));
}

void cMissionBomb::State_CanPlantBomb() {
    mayPlant = 1;
    // Mounting up and walking off share one way out, which takes the bomb back and closes
    // mayPlant.
    const sCallbackHandle back = MakeCallback(MVK_SCRIPT_FN(cMissionBomb::GetBackInside));
    Player().OnEnterVehicle(back);
    Player().OnLeaveLocationFar(plantMarker, back);
}

void cMissionBomb::GetBackInside() {
    ClearHelp();
    ClearObjective();
    Player().RemoveWeapon(kBombSlot);
    mayPlant = 0;
    SetState(MVK_SCRIPT_FN(cMissionBomb::State_GetInside));
}

void cMissionBomb::State_StartMiniGame() {
    ClearCallbacks();
    mayPlant = 0;
    miniGameRunning = 1;
    ClearHelp();
    ClearObjective();
    if (plantMarker.IsValid()) plantMarker.Clear();
    Player().SetControlLock(0, 1);
    WaitFrames(kMiniGameDelay, MakeCallback(MVK_SCRIPT_FN(cMissionBomb::WaitForHUDIcon)));
}

void cMissionBomb::WaitForHUDIcon() {
    // The first attempt passes 30 here, later ones 0. The flag is dropped before the start, so a
    // refused start uses up the first attempt too.
    const int32_t third = firstAttempt != 0 ? 30 : 0;
    firstAttempt = 0;
    const sCallbackHandle done = MakeCallback(MVK_SCRIPT_FN(cMissionBomb::State_EndMiniGame));
    if (!Player().StartBombPlantingGame(done, 2, 5, third, 30)) {
        // A task the player refuses never reports: the controls come back
        // and the spot is offered again.
        miniGameRunning = 0;
        Player().SetControlLock(1, 1);
        WaitForPDA();
    }
}

void cMissionBomb::State_EndMiniGame() {
    ClearCallbacks();
    Player().SetControlLock(1, 1);
    miniGameRunning = 0;
    if (IsBombPlanted()) {
        Player().SetControlLock(1, 1);
        EndPdaMiniGame();
        SetState(MVK_SCRIPT_FN(cMissionBomb::State_BombPlanted));
        return;
    }
    EndPdaMiniGame();
    WaitFrames(kRetryDelay, MakeCallback(MVK_SCRIPT_FN(cMissionBomb::WaitForPDA)));
}

void cMissionBomb::WaitForPDA() {
    ClearCallbacks();
    // The marker is gone after a started game but still there after a dismount, so it is placed
    // only when missing.
    if (!plantMarker.IsValid()) PlaceBombMarker();
    SetState(MVK_SCRIPT_FN(cMissionBomb::State_GetInside));
}

void cMissionBomb::State_BombPlanted() {
    ClearCallbacks();
    ClearObjective();
    Player().RemoveWeapon(kBombSlot);
    owner.Fire();
}

}  // namespace bikb01
