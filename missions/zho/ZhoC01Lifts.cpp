/*
 * Takes one lift through a chain of script states: wait for the player at the floor's marker,
 * check how he stands, play the gate game if asked, then run the ride scene and leave him at the
 * other floor. Setup has to come before Run, because the later steps read the point and heading
 * tables it stores. atTop picks the markers, the direction of travel and the exit, and flips when
 * a ride ends. armed is set while a floor's markers exist; the end of a ride clears it, so each
 * new ride needs another Run.
 */
#include "missions/zho/ZhoC01Lifts.h"

#include <cstdlib>

#include "gui/minigames/touch/PlayerControl.h"
#include "script/library/ScriptFunctions.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptMaths.h"
#include "script/runtime/ScriptPlayer.h"

namespace zhoc01 {

namespace {

constexpr int32_t kPlayedEnd = 27;
constexpr int32_t kSkippedEnd = 28;
constexpr int32_t kStepCue = 0;
constexpr int32_t kStartCue = 1;
constexpr int32_t kWalkOutCue = 2;
constexpr int32_t kFlyInCue = 3;
constexpr int32_t kHeadingText = 1;
constexpr int32_t kHeadingStyle = 3;
constexpr int32_t kArrowChevron = 2;
constexpr int32_t kArrowType = 7;
constexpr int32_t kCruise = 120;
constexpr int32_t kDriveSpeed = 163840;
constexpr int32_t kDriveValue = 4096;
constexpr uint32_t kDirectMode = 33;
constexpr uint32_t kFaceMode = 0x10000100;
constexpr int32_t kTurnMph = 2;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

// Adds a single turn, so -90 becomes 270; a value below -360 would stay negative, and one above
// 359 is left as it is.
int32_t Wrapped(int32_t degrees) { return degrees < 0 ? degrees + 360 : degrees; }

}  // namespace

bool cLift::FacesLift(int32_t playerHeading, int32_t liftHeading) {
    // The plain difference misses neighbours across the 0/360 seam, hence the second range.
    // Heading 350 against 10 gives 340, which lies in 301 to 360 and passes; 100 against 10 gives
    // 90 and fails. Exactly 60 apart fails either way, as 60 or as 300.
    const int32_t d = std::abs(Wrapped(playerHeading) - Wrapped(liftHeading));
    return d < kHeadingWindow || (d >= kHeadingWrap && d <= 360);
}

void cLift::Setup(const sLiftTable& table) {
    // Only pointers are kept, so the table must outlive the lift.
    points = &table.points;
    headings = &table.headings;
    platform.Reset();
    platform.Assign(creation::CreateDynamicProp(kPlatformClass, 0));
    platform.SetCollisionMode(0);
    platform.SetPosition(Point(kPlatform));
    platform.SetProofs(true, true, true, true, true, true, false, false, false);
}

// One marker is displayed at a time: the halo on the roof, the arrow on the ground, where the
// hidden halo still serves as the trigger area.
void cLift::ShowMarkers() {
    halo.SetDisplayFlag(atTop);
    halo.ShowOrHide(atTop != 0);
    arrow.SetDisplayFlag(atTop != 0 ? 0 : 1);
}

void cLift::Run(const char* name, bool gateGame) {
    sequenceName = name;
    needsGateGame = gateGame ? 1 : 0;
    // Without this test a second Run would create the markers twice; while armed it only changes
    // the scene name and the gate flag and restarts the wait.
    if (armed == 0 && points != nullptr) {
        armed = 1;
        if (atTop != 0) {
            halo = CreateMarkerAtPosition(Point(kTopHalo), 1, 1);
        } else {
            halo = CreateMarkerAtPosition(Point(kBottomHalo), 1, 1);
            halo.SetDisplayFlag(0);
            halo.ShowOrHide(false);
            CreateMarker3DAt(arrow, Point(kArrow), (*headings)[kEnterHeadingIndex], kArrowChevron, kArrowType, 0);
        }
    }
    ShowMarkers();
    SetState(MVK_SCRIPT_FN(cLift::CheckPlayerInside));
}

void cLift::Shutdown() {
    ClearCallbacks();
    StopMotor();
    if (halo.IsValid()) halo.Clear();
    if (arrow.IsValid()) arrow.Clear();
    armed = 0;
    platform.Reset();
    vehicle.Reset();
}

void cLift::CheckPlayerInside() {
    if (armed == 0) return;
    if (halo.ContainsEntity(Player().GetEntity(), kInsideTolerance)) {
        CheckHeading();
        return;
    }
    Player().OnEnterLocationDeep(halo, MakeCallback(MVK_SCRIPT_FN(cLift::CheckHeading)));
}

void cLift::Set_CheckPlayerInside() { SetState(MVK_SCRIPT_FN(cLift::CheckPlayerInside)); }

void cLift::CheckHeading() {
    if (atTop != 0) {
        VehicleCheck();
        return;
    }
    // At the bottom he must face the lift and be on foot. Otherwise the check starts over from
    // CheckPlayerInside after 2 frames, so if he has walked out of the halo meanwhile, the lift
    // goes back to waiting for him to enter.
    const bool facing = FacesLift(Player().GetHeading(), (*headings)[kEnterHeadingIndex]);
    if (facing && !Player().GetVehicle().IsValid()) {
        VehicleCheck();
        return;
    }
    WaitFrames(kRecheckFrames, MakeCallback(MVK_SCRIPT_FN(cLift::Set_CheckPlayerInside)));
}

void cLift::VehicleCheck() {
    if (Player().GetVehicle().IsValid()) {
        // Reached from the roof, since the ground check has already turned drivers away. Getting
        // out leads back to CheckPlayerInside because he may have left the halo by then.
        Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cLift::Set_CheckPlayerInside)));
        return;
    }
    halo.SetDisplayFlag(0);
    arrow.SetDisplayFlag(0);
    if (needsGateGame != 0) {
        SetState(MVK_SCRIPT_FN(cLift::Start_DoMiniGame));
    } else {
        SetState(MVK_SCRIPT_FN(cLift::Set_StartCutscene));
    }
}

void cLift::Start_DoMiniGame() {
    TakePlayerControl(0, 0);
    SetCameraLineOfSightEnabled(false);
    QueuePlayerCameraMode(GetPlayer(0), 1);
    WaitFrames(kCameraFrames, MakeCallback(MVK_SCRIPT_FN(cLift::SortOutCamera)));
}

void cLift::SortOutCamera() { Player().StartLiftGateSmashGame(MakeCallback(MVK_SCRIPT_FN(cLift::End_DoMiniGame))); }

void cLift::End_DoMiniGame() {
    const bool quit = IsMiniGameQuit();
    ClearHelp();
    EndPdaMiniGame();
    if (quit) {
        // The scene taken for the game would keep the player from ever
        // leaving the halo that re-arms the lift: he gets it back first.
        RestorePlayerControl(0, 1);
        Player().SetControlLock(1, 1);
        SetState(MVK_SCRIPT_FN(cLift::LeaveAndTryAgain));
        return;
    }
    WaitFrames(kAfterGameFrames, MakeCallback(MVK_SCRIPT_FN(cLift::Set_StartCutscene)));
}

void cLift::LeaveAndTryAgain() {
    // He has to step out first: checking at once could find him still in the halo and start the
    // gate game again.
    Player().OnLeaveArea(halo, MakeCallback(MVK_SCRIPT_FN(cLift::ActivateLiftHalo)));
}

void cLift::ActivateLiftHalo() {
    ShowMarkers();
    SetState(MVK_SCRIPT_FN(cLift::CheckPlayerInside));
}

void cLift::Set_StartCutscene() {
    TakePlayerControl(1, 0);
    ClearObjective();
    FadeOut(GetPlayer(0), 1, sCallbackHandle(), true, false);
    startHandle.Fire();
    if (vehicle.IsValid()) {
        vehicle.SetPosition(kFlyInStart);
        vehicle.TurnToFacePoint(kFlyInPoint);
    }
    slot = LoadSequence(sequenceName != nullptr ? sequenceName : "", kLoadMode);
    SetSequenceCallback(slot, kStartCue, SeqMakeCallback(MVK_SCRIPT_FN(cLift::MoveLift_Animate_Once)));
    SetSequenceCallback(slot, kStepCue, SeqMakeCallback(MVK_SCRIPT_FN(cLift::MoveLift_Animate)));
    SetSequenceCallback(slot, kWalkOutCue, SeqMakeCallback(MVK_SCRIPT_FN(cLift::WalkPlayerOut)));
    SetSequenceCallback(slot, kFlyInCue, SeqMakeCallback(MVK_SCRIPT_FN(cLift::FlyInHeli)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cLift::EndSequence));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    SetSequenceFlags(slot, true, false);
    SetRestoreCameraAtEnd(slot, false);
    PlaySequence(slot, kHeadingText, kHeadingStyle, true, false, true, true);
    const ScriptPlayer& player = Player();
    // EndSequence reverses the collision mode and the flag. He must not be immovable yet, as he
    // still has to walk onto the platform; the start cue fixes him there.
    player.SetCollisionMode(1);
    player.SetImmovable(false);
    player.SetFlagBit29(false);
    sFixedVector onPlatform = Point(kPlatform);
    if (atTop != 0) onPlatform.z = kLiftHeight;
    player.GoToOnFoot(onPlatform, 0);
}

void cLift::MoveLift_Animate_Once() {
    const ScriptPlayer& player = Player();
    player.AbortTasks();
    player.SetImmovable(true);
    const sFixedVector at = player.GetPosition();
    player.SetPosition(at, 1);
    StopMotor();
    sound = PlaySoundAtPosition(kMotorSound, kMotorVolume, kMotorRange, at, true);
}

void cLift::MoveLift_Animate() {
    const ScriptPlayer& player = Player();
    if (sound != -1) SetScriptSoundPosition(sound, player.GetPosition());
    if (!platform.IsValid()) return;
    // Each step cue moves half a unit (2048 of 4096), so 20 cues cover the 40960 between the
    // floors. Nothing counts them here; EndSequence sets the exact final positions.
    const int32_t step = atTop != 0 ? -kStep : kStep;
    const sFixedVector lift = platform.GetPosition();
    platform.SetPosition({lift.x, lift.y, lift.z + step});
    const sFixedVector at = player.GetPosition();
    player.SetPosition({at.x, at.y, at.z + step}, 1);
}

void cLift::StopMotor() {
    if (sound != -1) StopScriptSound(sound);
    sound = -1;
}

void cLift::WalkPlayerOut() {
    StopMotor();
    Player().SetImmovable(false);
    // atTop still names the floor he left, so the exit is the opposite one.
    Player().GoToOnFoot(Point(atTop != 0 ? kBottomExit : kTopExit), 0);
}

void cLift::FlyInHeli() {
    if (!vehicle.IsValid()) return;
    flyInArea.SetCentreRadius(kFlyInPoint, kFlyInRadius);
    vehicle.DriveToPosition(kFlyInPoint, true, false, kDirectMode, kDriveSpeed, kDriveValue);
    vehicle.OnEnterArea(flyInArea, MakeCallback(MVK_SCRIPT_FN(cLift::TurnAtEnd)));
    vehicle.SetDriveSpeed(kCruise);
    vehicle.DriveToPosition(kFlyInPoint, false, true, kDirectMode, kDriveSpeed, kDriveValue);
}

void cLift::TurnAtEnd() {
    if (!vehicle.IsValid()) return;
    vehicle.BringToStop(true);
    vehicle.SetDriveSpeed(MphToSpeed(kTurnMph));
    const sFixedVector at = vehicle.GetPosition();
    // The turn point has z 0, so the helicopter's own height replaces it; otherwise it would be
    // sent towards the ground as it turned.
    vehicle.DriveToPosition({kFlyInTurnTowards.x, kFlyInTurnTowards.y, at.z}, false, false, kFaceMode, kDriveSpeed,
                            kDriveValue);
}

void cLift::EndSequence() {
    ClearCallbacks();
    // A ride skipped before its walk-out cue would leave the motor running.
    StopMotor();
    // Flips first: the platform's rest height, the exit and the heading below all use the new
    // floor.
    atTop = atTop != 0 ? 0 : 1;
    sFixedVector rest = Point(kPlatform);
    if (atTop != 0) rest.z += kLiftHeight;
    if (platform.IsValid()) platform.SetPosition(rest);
    if (vehicle.IsValid()) {
        vehicle.SetDriverIdle();
        vehicle.SetDriveSpeed(kCruise);
        vehicle.Reset();
    }
    // The old floor's markers go and armed drops to 0, so that the next Run builds those of the
    // new floor.
    if (halo.IsValid()) halo.Clear();
    if (arrow.IsValid()) arrow.Clear();
    armed = 0;
    const ScriptPlayer& player = Player();
    const int32_t exit = atTop != 0 ? kTopExit : kBottomExit;
    player.AbortTasks();
    player.SetImmovable(false);
    player.SetFlagBit29(true);
    player.SetCollisionMode(0);
    // Placed outright, since a skipped scene may not have reached the walk-out.
    player.SetPosition((*points)[static_cast<size_t>(exit)], 1);
    player.SetHeading((*headings)[static_cast<size_t>(exit)]);
    RestorePlayerControl(1, 0);
    endHandle.Fire();
    FadeInNow(GetPlayer(0), 1, true, false);
}

}  // namespace zhoc01
