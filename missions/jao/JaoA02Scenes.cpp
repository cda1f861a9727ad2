/*
 * Plays the mission's three sequences and reports to the main process through held handles. A
 * scene loads its sequence, ties event numbers to its methods and sends both end events, 27 and
 * 28, to one ending, which gives player control back before done fires. The grid scene also fires
 * createRace before it plays and startRace at event 0, or at its end if that event never came. The
 * finish scene fires setup before it builds its car.
 */
#include "missions/jao/JaoA02Scenes.h"

#include "gui/minigames/touch/PlayerControl.h"
#include "missions/jao/JaoA02.h"
#include "missions/main/PlayerCarPreserver.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptMaths.h"
#include "script/runtime/ScriptPlayer.h"

namespace jaoa02 {

namespace {

constexpr int32_t kPlayedEnd = 27;
constexpr int32_t kSkippedEnd = 28;
constexpr int32_t kFadeFrames = 15;
constexpr int32_t kSceneStyle = 7;
constexpr int32_t kSceneAudio = 26;

constexpr sFixedVector kIntroPlayerPoint{314531, 602808, 0};
constexpr int32_t kIntroPlayerHeading = 360;
constexpr int32_t kIntroDoorHeading = 180;
constexpr uint16_t kIntroHeading = 1327;

constexpr int32_t kSuperSpeedMph = 150;
constexpr uint32_t kGridDriveFlags = 0x20000200;
constexpr int32_t kDriveSpeed = 163840;
constexpr int32_t kDriveValue = 4096;
constexpr sFixedVector kGridRun1{1322147, -636395, 0};
constexpr sFixedVector kGridRun2{1284751, -872038, 0};
constexpr sFixedVector kGridRun3{1241661, -648765, 0};
constexpr int32_t kCountdownFont = 5;
constexpr int32_t kCountdownY = 334;
constexpr int32_t kCountdownFrames = 25;
constexpr int32_t kCountdownWidth = 1024;
constexpr int32_t kCountdownSound = 700;

constexpr uint16_t kFinishHeading = 1328;
constexpr sFixedVector kFinishClearCentre{781148, -622223, 0};
constexpr int32_t kFinishClearRadius = 327680;
constexpr sFixedVector kPreservedCarPoint{687185, -604733, 0};
constexpr int32_t kPreservedCarHeading = 180;
constexpr sFixedVector kFinishFacePoint{822394, -632627, 0};
constexpr int32_t kStopRadius = 2048;
constexpr uint8_t kFinishLoadMode = 70;
constexpr uint32_t kFinishDriveFlags = 33;
constexpr sFixedVector kFinishCarAway{959037, -538501, 0};
constexpr int32_t kFinishCarMph = 40;
constexpr int32_t kDriverKind = 1;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }
bool PlayerUp() { return Player().IsValid() && Player().IsAlive(); }

}  // namespace

// --- the intro -------------------------------------------------------------------

void cIntro::BEGIN() {
    TakePlayerControl(1, 0);
    slot = LoadSequence(kIntroScene, 0);
    // Event 0 of the sequence starts the walk out of the door.
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::SequenceWalkOut)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cIntro::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    SetSequenceAudio(slot, kSceneAudio);
    SetSequenceFlags(slot, false, false);
    PlaySequence(slot, kIntroHeading, kSceneStyle, true, false, true, true);
    if (PlayerUp()) {
        Player().SetPosition(kIntroPlayerPoint, 1);
        Player().SetHeading(kIntroPlayerHeading);
    }
    // The empty handle means nothing waits for the fade; the sequence is already playing behind
    // it.
    FadeIn(GetPlayer(0), kFadeFrames, sCallbackHandle{}, false, true);
}

void cIntro::SequenceWalkOut() {
    door.WalkOut(Player(), kIntroDoor, kIntroDoorHeading);
}

void cIntro::SequenceEnd() {
    // The scene's own callbacks are dropped before done hands over to the mission.
    ClearCallbacks();
    RestorePlayerControl(0, 0);
    done.Fire();
}

// --- the grid scene ----------------------------------------------------------------

void cMidtro::Begin() {
    // Clearing the flag lets this run of the scene fire startRace once more.
    raceStarted = 0;
    TakePlayerControl(0, 0);
    slot = LoadSequence(kGridScene, 0);
    // Event numbers run one behind the method names: event 0 calls SequenceCallback1 and event 5
    // calls SequenceCallback6.
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cMidtro::SequenceCallback1)));
    SetSequenceCallback(slot, 1, SeqMakeCallback(MVK_SCRIPT_FN(cMidtro::SequenceCallback2)));
    SetSequenceCallback(slot, 2, SeqMakeCallback(MVK_SCRIPT_FN(cMidtro::SequenceCallback3)));
    SetSequenceCallback(slot, 3, SeqMakeCallback(MVK_SCRIPT_FN(cMidtro::SequenceCallback4)));
    SetSequenceCallback(slot, 4, SeqMakeCallback(MVK_SCRIPT_FN(cMidtro::SequenceCallback5)));
    SetSequenceCallback(slot, 5, SeqMakeCallback(MVK_SCRIPT_FN(cMidtro::SequenceCallback6)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cMidtro::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    TakePlayerControl(1, 0);
    ClearObjective();
    // Fired before the sequence plays, so that the race can be built first. Nothing in this scene
    // creates the car or the driver, and both are tested before use.
    createRace.Fire();
    SetState(MVK_SCRIPT_FN(cMidtro::IntroFinished));
}

void cMidtro::IntroFinished() {
    SetSequenceFlags(slot, false, false);
    PlaySequence(slot, -1, 3, true, false, true, true);
}

void cMidtro::DriveTo(const sFixedVector& point) const {
    if (car.IsValid() && car.IsAlive()) car.DriveToPosition(point, true, false, kGridDriveFlags, kDriveSpeed, kDriveValue);
}

void cMidtro::FireStartRace() {
    // Event 0 and End both come here; the flag lets the first through and stops the second from
    // starting the race twice.
    if (raceStarted != 0) return;
    raceStarted = 1;
    startRace.Fire();
}

void cMidtro::SequenceCallback1() {
    ClearCentredText();
    FireStartRace();
    if (car.IsValid() && car.IsAlive()) {
        car.SetDriveSpeed(MphToSpeed(kSuperSpeedMph));
        DriveTo(kCourse[0]);
        marker = CreateMarkerOnEntity(car, 4, 1);
    }
    // Starts the loop that drives the car's velocity from here on.
    SuperSpeedUpdate();
}

void cMidtro::SequenceCallback2() { DriveTo(kGridRun1); }
void cMidtro::SequenceCallback3() { DriveTo(kGridRun2); }
void cMidtro::SequenceCallback4() { DriveTo(kGridRun3); }

void cMidtro::SequenceCallback5() {
    // The racer is taken out of the race before its driver and car go. Once the car is no longer
    // alive, SuperSpeedUpdate stops as well.
    racer.Retire(true);
    if (driver.IsValid()) driver.Delete(0);
    if (car.IsValid()) car.Explode();
    if (marker.IsValid()) marker.Clear();
}

void cMidtro::SequenceCallback6() {
    // Beats after the last text show nothing.
    if (nextCountdownText > kLastCountdownText) return;
    // One text is shown per call: 274, 275 and 276 on the first three, after which the counter
    // stands at 277 and the check above returns.
    const auto text = static_cast<uint16_t>(nextCountdownText);
    // Half the text's width is taken off 512 to centre it there: a text 200 wide starts at 412.
    ShowCountdownText(text, 512 - GetTextWidth(kCountdownFont, text) / 2, kCountdownY, kCountdownFont,
                      kCountdownWidth, kCountdownFrames);
    PlaySound(kCountdownSound, 127, 13, false, 0, 63);
    ++nextCountdownText;
}

void cMidtro::SuperSpeedUpdate() {
    // A lost or dead car ends the loop, because the next frame's call is not booked.
    if (!car.IsValid() || !car.IsAlive()) return;
    const sShortVector forward = car.GetForwardVector();
    // The speed is 64 bits wide so that its product with a direction component cannot overflow
    // before the division by kFixedOne. A component of half kFixedOne gives half the speed.
    const int64_t speed = MphToSpeed(kSuperSpeedMph);
    car.SetVelocity({static_cast<int32_t>(forward.x * speed / kFixedOne), static_cast<int32_t>(forward.y * speed / kFixedOne),
                     static_cast<int32_t>(forward.z * speed / kFixedOne)});
    // Runs again on the next frame, which holds the car at full speed along its current heading
    // whatever slowed it.
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cMidtro::SuperSpeedUpdate)));
}

void cMidtro::SequenceEnd() { SetState(MVK_SCRIPT_FN(cMidtro::End)); }

void cMidtro::End() {
    // A skipped or missing scene never gave event 0: the race starts here,
    // or it would never start.
    FireStartRace();
    // After a full play event 4 has already retired the racer; after a skip it may still be in the
    // race and is retired here.
    if (!racer.IsOut()) racer.Retire(true);
    if (driver.IsValid()) driver.Delete(0);
    if (car.IsValid()) car.Delete(0);
    if (marker.IsValid()) marker.Clear();
    RestorePlayerControl(0, 0);
    SetState(MVK_SCRIPT_FN(cMidtro::Finish));
}

void cMidtro::Finish() {
    done.Fire();
    ClearCallbacks();
}

// --- the finish scene ----------------------------------------------------------------

void cFinishScene::IntroSetup() {
    TakePlayerControl(1, 0);
    ClearObjective();
    setup.Fire();
    Area clear;
    clear.MakeRound(kFinishClearCentre, kFinishClearRadius, 0, false);
    clear.Clear(true, true, false, false, false);
    // The same circle decides whether the preserved car is moved. Its new spot is a fixed place
    // inside the circle, about 95,600 from the centre against a radius of 327,680.
    MovePreservedCarIfInArea(clear, kPreservedCarPoint, kPreservedCarHeading);
    if (PlayerUp()) {
        // The player is put down on foot at the circle's centre, facing the point he walks to in
        // IntroFinished.
        Player().WarpOutOfVehicleTo(kFinishPlayerPoint, 1, 1);
        Player().TurnToFacePoint(kFinishFacePoint);
    }
    // Without the model no car is made. Later steps test the handle, so the scene still plays,
    // just without the car.
    if (model.Request(kGridSceneCarModel)) {
        car.Assign(creation::CreateVehicle(model, 0, -1, 0));
    }
    if (car.IsValid()) {
        car.SetPosition(kFinishCarStart, 1, 0);
        car.SetHeading(0);
        driver.Assign(creation::CreatePedInVehicle(kDriverKind, car, 0, 0, 0));
        stopArea.SetCentreRadius(kFinishCarStop, kStopRadius);
        // The drive in IntroFinished ends at this small circle, and entering it brings the car to
        // a stop.
        car.OnEnterArea(stopArea, MakeCallback(MVK_SCRIPT_FN(cFinishScene::StopBaoCar)));
    }
    // The sequence is loaded here and played in IntroFinished, so that state has to come after
    // this one.
    slot = LoadSequence(kFinishScene, kFinishLoadMode);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cFinishScene::SequenceCallback1)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cFinishScene::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    SetSequenceAudio(slot, kSceneAudio);
}

void cFinishScene::IntroFinished() {
    SetSequenceFlags(slot, false, false);
    PlaySequence(slot, kFinishHeading, kSceneStyle, true, false, true, true);
    // Start and stop points differ by 65,086 in y and 1,147 in x, so the car comes almost straight
    // up.
    if (car.IsValid()) car.DriveToPosition(kFinishCarStop, false, true, kFinishDriveFlags, kDriveSpeed, kDriveValue);
    if (PlayerUp()) {
        Player().GoToOnFoot(kFinishFacePoint, 0);
        Player().SetForceWalk(true);
    }
}

void cFinishScene::StopBaoCar() {
    if (car.IsValid() && car.IsAlive()) car.BringToStop(true);
}

void cFinishScene::SequenceCallback1() {
    if (!car.IsValid()) return;
    car.DriveToPosition(kFinishCarAway, false, false, 0, kDriveSpeed, kDriveValue);
    // Set after the drive order, which carries a speed of its own, so that 40 mph applies.
    car.SetDriveSpeed(MphToSpeed(kFinishCarMph));
}

void cFinishScene::SequenceEnd() { SetState(MVK_SCRIPT_FN(cFinishScene::End)); }

void cFinishScene::End() {
    // The driver goes before the car he sits in.
    if (driver.IsValid()) driver.Delete(0);
    if (car.IsValid()) car.Delete(0);
    // Ends the walk given in IntroFinished, so the player does not carry on with it once control
    // returns.
    if (PlayerUp()) Player().AbortTasks();
    SetState(MVK_SCRIPT_FN(cFinishScene::IntroEndFinished));
}

void cFinishScene::IntroEndFinished() {
    RestorePlayerControl(0, 0);
    SetState(MVK_SCRIPT_FN(cFinishScene::Finish));
}

void cFinishScene::Finish() { done.Fire(); }

}  // namespace jaoa02
