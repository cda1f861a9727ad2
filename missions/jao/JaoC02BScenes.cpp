/*
 * Plays the two scenes around the warehouse fight: the walk-in through the west door, timed by a
 * frame count, and Bao's getaway, driven by the cues of a sequence file. Each Start takes control
 * from the player, moves him, switches the interior and keeps two reports, one that calls for the
 * triads and one that says the scene is over. The matching SequenceEnd hands control back and
 * fires the done report last. Abandon breaks off a running scene without firing either report.
 */
#include "missions/jao/JaoC02BScenes.h"

#include "gui/minigames/touch/PlayerControl.h"
#include "missions/ambient/ScriptSwapManager.h"
#include "missions/jao/JaoC02BParts.h"
#include "missions/main/MainScript.h"
#include "script/library/InteriorHandler.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptMaths.h"
#include "script/runtime/ScriptPlayer.h"

namespace jaoc02 {

namespace {

// The two points share their y and differ by 0.1 in x, so from a height of 18 the camera looks
// almost straight down on the entrance.
constexpr sFixedVector kWalkInCameraFrom = At(-316.68, -589.36, 18.0);
constexpr sFixedVector kWalkInCameraTo = At(-316.58, -589.36);
constexpr sFixedVector kEntrance = At(-320.15, -589.84);
constexpr int32_t kWalkInRadius = Fx(10.0);
constexpr int32_t kInsideHeading = 90;
constexpr int32_t kFadeInFrames = 5;
constexpr int32_t kCompanionGroup = cInteriorHandler::kCompanionGroup;

constexpr int32_t kGuardEvent = 0;
constexpr int32_t kBaoEvent = 1;
constexpr int32_t kDriveEvent = 2;
constexpr int32_t kPlayedEnd = 27;
constexpr int32_t kSkippedEnd = 28;
constexpr int32_t kSkipEvent = 29;
constexpr uint8_t kLoadMode = 1;
constexpr int32_t kSceneAudio = 26;
constexpr uint16_t kSceneCaption = 1328;
constexpr int32_t kCaptionStyle = 7;
constexpr int32_t kDriverSeat = 0;
constexpr int32_t kBaoSeat = 1;
constexpr int32_t kDriveOffMph = 60;
constexpr uint32_t kRouteFlags = 0x20000000;
constexpr int32_t kDriveSpeed = Fx(40.0);
constexpr int32_t kDriveValue = Fx(1.0);
constexpr int32_t kAtRoutePoint = Fx(3.0);
constexpr int32_t kSkipFadeFrames = 15;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }
cInteriorHandler& Warehouse() { return gScriptMain.SwapManager().Interior(); }

}  // namespace

// --- the walk-in ----------------------------------------------------------------------

void cCutscene_Midtro::Start(const sCallbackHandle& triads, const sCallbackHandle& done) {
    TakePlayerControl(1, 0);
    mWalking = 1;
    SetStaticCamera(GetPlayer(0), kWalkInCameraFrom, kWalkInCameraTo, 0, 0);
    triadsReport = triads;
    doneReport = done;
    Player().AbortTasks();
    // Collision mode 1 holds for the walk only; SequenceEnd and Abandon both set it back to 0.
    Player().SetCollisionMode(1);
    Player().SetPosition(kWalkInStart, 1);
    Player().SetHeading(kInsideHeading);
    walkInArea.SetCentreRadius(kEntrance, kWalkInRadius);
    walkInArea.Clear(true, true, false, false, false);
    Warehouse().SwitchInterior();
    Player().SetForceRun(false);
    Player().SetForceWalk(true);
    Player().GoToOnFoot(kWalkInEnd, 0);
    // With triads to bring in, the report goes out at once and the walk holds for 75 frames; the
    // player alone gets 45.
    if (GetMissionCarryValue() != 0) {
        triadsReport.Fire();
        WaitFrames(kWalkInFrames, MakeCallback(MVK_SCRIPT_FN(cCutscene_Midtro::SequenceEnd)));
    } else {
        WaitFrames(kWalkInAloneFrames, MakeCallback(MVK_SCRIPT_FN(cCutscene_Midtro::SequenceEnd)));
    }
}

// The report comes last, so its owner finds control returned, the doors closed and mWalking
// already 0; an Abandon called from there would have nothing left to undo.
void cCutscene_Midtro::SequenceEnd() {
    ClearCallbacks();
    mWalking = 0;
    RestorePlayerControl(0, 0);
    FadeInNow(GetPlayer(0), kFadeInFrames, true, false);
    Player().SetCollisionMode(0);
    Player().SetHeading(kInsideHeading);
    if (walkInArea.IsValid()) walkInArea.Clear();
    Warehouse().CloseDoors();
    doneReport.Fire();
}

// Once the walk is over this does nothing. During it, ClearCallbacks drops the pending frame wait,
// which would otherwise still reach SequenceEnd and fire doneReport.
void cCutscene_Midtro::Abandon() {
    if (mWalking == 0) return;
    mWalking = 0;
    ClearCallbacks();
    Player().SetCollisionMode(0);
    if (walkInArea.IsValid()) walkInArea.Clear();
}

// --- Bao's escape ---------------------------------------------------------------------

cCutscene_Outro::~cCutscene_Outro() { delete mFade; }

void cCutscene_Outro::Start(const sCallbackHandle& triads, const sCallbackHandle& done) {
    TakePlayerControl(1, 0);
    mPlaying = 1;
    skipped = 0;
    routeIndex = 0;
    triadsReport = triads;
    doneReport = done;
    // Both reports must be stored by now, because PlacePlayer fires triadsReport itself.
    PlacePlayer();
    slot = LoadSequence(kBaoScene, kLoadMode);
    SetSequenceCallback(slot, kGuardEvent, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::GuardInCar)));
    SetSequenceCallback(slot, kBaoEvent, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::BaoInCar)));
    SetSequenceCallback(slot, kDriveEvent, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::DriveOff)));
    // The played and the skipped end share one handler, which tells them apart by the skipped
    // flag.
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    SetSequenceCallback(slot, kSkipEvent, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::SequenceSkip)));
    SetSequenceFlags(slot, false, false);
    SetSequenceAudio(slot, kSceneAudio);
    PlaySequence(slot, kSceneCaption, kCaptionStyle, true, false, true, true);
}

void cCutscene_Outro::PlacePlayer() {
    Player().SetCollisionMode(1);
    Player().WarpOutOfVehicleTo(kExitPoint, 1, 1);
    Player().GoToOnFoot(kOutOfTheDoor, 0);
    triadsReport.Fire();
    Warehouse().OpenDoors();
    Warehouse().SwitchInterior();
    SetObjectGroupState(kCompanionGroup, 1);
}

void cCutscene_Outro::GuardInCar() {
    ClearCallbacks();
    if (guard.IsValid() && car.IsValid()) guard.EnterVehicle(car, kDriverSeat, true, false, 1, 1);
}

void cCutscene_Outro::BaoInCar() {
    ClearCallbacks();
    if (bao.IsValid() && car.IsValid()) bao.EnterVehicle(car, kBaoSeat, true, false, 1, 1);
}

void cCutscene_Outro::DriveOff() {
    ClearCallbacks();
    if (!car.IsValid()) return;
    car.SetDriveSpeed(MphToSpeed(kDriveOffMph));
    DriveToNextWaypoint();
}

// Gives one leg of the drive and arms the arrival watch for it. Arrival raises routeIndex and
// comes back here, so the car has a single order and a single watch at a time.
void cCutscene_Outro::DriveToNextWaypoint() {
    if (!car.IsValid()) return;
    const sFixedVector& point = kChaseRoute[static_cast<size_t>(routeIndex)];
    car.DriveToPosition(point, false, false, kRouteFlags, kDriveSpeed, kDriveValue);
    car.OnNearPoint(point, kAtRoutePoint, MakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::Callback_AtWaypoint)));
}

void cCutscene_Outro::Callback_AtWaypoint() {
    ClearCallbacks();
    ++routeIndex;
    // Arriving at the sixth point, index 5, makes the index 6, equal to kChasePoints: the drive
    // ends there and the table is not read past its end.
    if (routeIndex < kChasePoints) DriveToNextWaypoint();
}

void cCutscene_Outro::SequenceEnd() {
    ClearCallbacks();
    Player().SetCollisionMode(0);
    RestorePlayerControl(0, 0);
    // After a skip the team is left to OutroCleanup, which the fade calls; a scene played through
    // lets it go here.
    if (skipped != 0) {
        QueuePlayerCameraMode(GetPlayer(0), 0);
    } else {
        LetGoOfTeam();
    }
    SetObjectGroupState(kCompanionGroup, 0);
    Warehouse().CloseDoors();
    mPlaying = 0;
    doneReport.Fire();
}

void cCutscene_Outro::SequenceSkip() {
    ClearCallbacks();
    skipped = 1;
    StartFadeOutAndFadeIn(mFade, MakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::OutroCleanup)),
                          MakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::SequenceEnd)), 1, 0, kSkipFadeFrames);
}

void cCutscene_Outro::OutroCleanup() { LetGoOfTeam(); }

// Each handle is checked on its own, so this may run again, or with part of the team gone. The car
// is stopped before Reset, since the order needs the handle that Reset gives up.
void cCutscene_Outro::LetGoOfTeam() {
    if (bao.IsValid()) bao.Reset();
    if (guard.IsValid()) guard.Reset();
    if (car.IsValid()) {
        car.BringToStop(true);
        car.Reset();
    }
}

void cCutscene_Outro::Abandon() {
    if (mPlaying == 0) return;
    mPlaying = 0;
    // A stopped scene may still tell its end: the mission that is ending
    // must not hear it as the chase's start.
    doneReport.Clear();
    triadsReport.Clear();
    StopSequence(slot);
    ClearCallbacks();
    Player().SetCollisionMode(0);
    SetObjectGroupState(kCompanionGroup, 0);
    LetGoOfTeam();
}

}  // namespace jaoc02
