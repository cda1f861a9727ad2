/*
 * Runs the mission's two cutscenes as chains of callbacks. Begin loads a sequence, ties numbered
 * sequence events to methods and leaves playback until the screen or the shared bookend is ready;
 * the events then set off the door walk or the truck's steps. The truck's legs hand on to each
 * other through area triggers, and most steps open with ClearCallbacks so that a trigger from the
 * step before can't fire into the next. Both scenes give control back before they fire done, and
 * the outro fires cleanUp as well, before it makes the carried copy and again on its way out.
 */
#include "missions/jao/JaoA01Scenes.h"

#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/MainScript.h"
#include "script/library/CutsceneBookend.h"
#include "script/library/FadeOutAndFadeIn.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"

namespace jaoa01 {

namespace {

constexpr int32_t kPlayedEnd = 27;
constexpr int32_t kSkippedEnd = 28;
// Tied by the outro alone, where it leads to SkippedEnd; event 28 shares the handler of the played
// end in both scenes.
constexpr int32_t kHeldEnd = 29;
constexpr int32_t kFadeFrames = 15;
// GetFadeLevel above this: the screen is fully in.
constexpr int32_t kFadedInLevel = 15;
constexpr int32_t kSceneStyle = 7;

constexpr sFixedVector kIntroPlayerPoint{314040, 607477, 0};
constexpr sFixedVector kIntroDoorPoint{313958, 593920, 0};
constexpr int32_t kIntroDoorHeading = 180;
constexpr uint16_t kIntroHeading = 1327;
constexpr int32_t kIntroAudio = 26;

constexpr uint16_t kOutroHeading = 1331;
// The same point as kReturnSpot in JaoA01.h and the last row of the rival's route in
// JaoA01Target.cpp, so the three have to move together.
constexpr sFixedVector kCarSpot{302243, -3696476, 0};
constexpr int32_t kCarSpotHeading = 180;
constexpr sFixedVector kFirstBoxCentre{361758, -3654840, 0};
constexpr sFixedVector kFirstBoxHalf{233799, 8540, 0};
constexpr sFixedVector kSecondBoxCentre{345784, -3642921, 0};
constexpr sFixedVector kSecondBoxHalf{16589, 67440, 0};
constexpr int32_t kBookendLimit = 300;
constexpr sFixedVector kTruckStart{160890, -3655393, 0};
constexpr int32_t kTruckStartHeading = 90;
constexpr sFixedVector kTruckFirstStop{290447, -3655802, 0};
constexpr sFixedVector kTruckParking{322887, -3680952, 0};
constexpr int32_t kTruckParkingHeading = 110;
constexpr sFixedVector kTruckLeave{405831, -3655311, 0};
constexpr sFixedVector kTruckGone{573440, -3655680, 0};
constexpr sFixedVector kCarriedOffset{0, -12288, 6144};
constexpr int32_t kTruckSpeed = 15;
constexpr uint32_t kTruckDriveFlags = 33;
constexpr int32_t kTruckArrival = 163840;
constexpr int32_t kTruckSecond = 4096;
constexpr int32_t kTruckPointRadius = 8192;
constexpr int32_t kAttachFrames = 15;
constexpr uint8_t kSkippedEndMode = 70;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

bool PlayerUp() { return Player().IsValid() && Player().IsAlive(); }

}  // namespace

// --- the intro -------------------------------------------------------------------

void cIntro::Begin() {
    TakePlayerControl(1, 0);
    slot = LoadSequence(kIntroScene, 0);
    // The callbacks go on before Play, so that event 0 finds its handler even if it comes at the
    // very start.
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::WalkOut)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cIntro::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    SetSequenceAudio(slot, kIntroAudio);
    SetSequenceFlags(slot, false, false);
    if (PlayerUp()) {
        Player().AbortTasks();
        Player().SetPosition(kIntroPlayerPoint, 1);
    }
    // With the screen already in there is no fade to wait for, so the sequence plays at once.
    // Otherwise the fade's callback starts it.
    if (GetFadeLevel(GetPlayer(0)) > kFadedInLevel) {
        if (PlayerUp()) Player().SetHeading(180);
        Play();
        return;
    }
    if (PlayerUp()) {
        Player().SetHeading(0);
        QueuePlayerCameraMode(GetPlayer(0), 0);
    }
    FadeIn(GetPlayer(0), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cIntro::ReadyToPlaySequence)), false, true);
}

void cIntro::ReadyToPlaySequence() { Play(); }

void cIntro::Play() { PlaySequence(slot, kIntroHeading, kSceneStyle, true, false, true, true); }

void cIntro::WalkOut() {
    door.WalkOut(Player(), kIntroDoorPoint, kIntroDoorHeading);
}

// Going through a state lets the played and the skipped end share one exit.
void cIntro::SequenceEnd() { SetState(MVK_SCRIPT_FN(cIntro::End)); }

void cIntro::End() {
    ClearCallbacks();
    RestorePlayerControl(0, 0);
    // Fired last, because the receiver may move the mission on; control is back with the player by
    // then.
    done.Fire();
}

// --- the outro -------------------------------------------------------------------

cOutro::~cOutro() { delete mFade; }

bool cOutro::IsTruckUp() const { return truck.IsValid() && truck.IsAlive(); }

void cOutro::Begin() {
    TakePlayerControl(1, 0);
    slot = LoadSequence(kOutroScene, 0);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::StartTruck)));
    SetSequenceCallback(slot, 1, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::FadeForAttach)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cOutro::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    SetSequenceCallback(slot, kHeldEnd, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::SkippedEnd)));
    SetSequenceFlags(slot, false, false);
    // Both bytes stay at 0 for the scene. FinishOutro sets them to 100, whatever they held before,
    // so an exit has to pass through it.
    SetPlayerByteF(0, 0);
    SetPlayerByteE(0, 0);

    cCutsceneBookend& bookend = CutsceneBookend();
    // The bookend is shared between scripts, so it is taken before it is set up, and FinishOutro
    // gives it back. The sequence waits for its callback.
    mBookend.Take(bookend, *this, slot);
    bookend.SetCarPoint(kCarSpot, kCarSpotHeading);
    bookend.AddBoxArea(kFirstBoxCentre, kFirstBoxHalf);
    bookend.AddBoxArea(kSecondBoxCentre, kSecondBoxHalf);
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cOutro::PlaySequenceNow)), kBookendLimit, true, -1, false, false, true);
}

void cOutro::PlaySequenceNow() {
    PlaySequence(slot, kOutroHeading, kSceneStyle, true, false, true, true);
    // A bookend that fell back to its fade has brought the screen in itself.
    if (!CutsceneBookend().IsFaded()) FadeInNow(GetPlayer(0), kFadeFrames, false, true);
    if (PlayerUp()) {
        Player().SetForceRun(true);
        // SetupAttach later puts the player on this same point, so it doesn't matter if the run
        // there is unfinished.
        Player().GoToOnFoot(kOutroPlayerPoint, 0);
    }
}

void cOutro::DriveTruckTo(const sFixedVector& point) {
    truck.DriveToPosition(point, false, false, kTruckDriveFlags, kTruckArrival, kTruckSecond);
}

void cOutro::StartTruck() {
    truck.Assign(creation::CreateVehicle(truckModel, 0, -1, 0));
    // Without a truck the scene still plays to its end, since the later truck steps make this
    // check too.
    if (!IsTruckUp()) return;
    truck.SetPosition(kTruckStart, 0, 0);
    truck.SetHeading(kTruckStartHeading);
    truckDriver.Assign(creation::CreatePedInVehicle(1, truck, 0, 0, 0));
    truck.SetDriveSpeed(kTruckSpeed);
    DriveTruckTo(kTruckFirstStop);
    // One area serves leg after leg. Despite the constant's name the truck doesn't halt here:
    // entering the circle sends it on to its parking place.
    scratch.SetCentreRadius(kTruckFirstStop, kTruckPointRadius);
    truck.OnEnterArea(scratch, MakeCallback(MVK_SCRIPT_FN(cOutro::ContinueTruck)));
}

void cOutro::ContinueTruck() {
    // The trigger on the old circle has to go before scratch is moved to the next point.
    ClearCallbacks();
    if (!IsTruckUp()) return;
    DriveTruckTo(kTruckParking);
    scratch.SetCentreRadius(kTruckParking, kTruckPointRadius);
    truck.OnEnterArea(scratch, MakeCallback(MVK_SCRIPT_FN(cOutro::StopTruck)));
}

void cOutro::StopTruck() {
    ClearCallbacks();
    if (IsTruckUp()) truck.BringToStop(false);
}

void cOutro::FadeForAttach() {
    // On a screen that is already out the step runs directly instead of starting a second fade.
    if (IsFadedOut(GetPlayer(0), true, true)) {
        SetupAttach();
        return;
    }
    FadeOut(GetPlayer(0), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cOutro::SetupAttach)), true, true);
}

void cOutro::SetupAttach() {
    // Also drops a route trigger still pending if the truck hasn't reached its parking place; it
    // is set down there below.
    ClearCallbacks();
    // Fired while the screen is out, ahead of the copy's creation, so the original can go unseen.
    // FinishOutro fires it too, because the held end may come before this step.
    cleanUp.Fire();
    if (PlayerUp()) {
        Player().SetPosition(kOutroPlayerPoint, 1);
        Player().SetHeading(kOutroPlayerHeading);
    }
    if (IsTruckUp()) {
        truck.SetPosition(kTruckParking, 0, 0);
        truck.SetHeading(kTruckParkingHeading);
        carriedCar.Assign(creation::CreateVehicle(carModel, 0, -1, 0));
        // If the copy can't be made, the truck leaves empty and the scene goes on.
        if (carriedCar.IsValid()) {
            carriedCar.SetHeading(truck.GetHeading());
            carriedCar.AttachTo(truck, kCarriedOffset, 1);
        }
    }
    // The screen stays out for 15 more frames with the new arrangement in place.
    WaitFrames(kAttachFrames, MakeCallback(MVK_SCRIPT_FN(cOutro::FadeBackIn)));
}

void cOutro::FadeBackIn() {
    if (IsFadedOut(GetPlayer(0), true, true)) {
        FadeIn(GetPlayer(0), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cOutro::TruckLeave)), true, true);
        return;
    }
    // With no fade to run there is no callback to wait for, so the truck sets off directly.
    TruckLeave();
}

void cOutro::TruckLeave() {
    ClearCallbacks();
    if (!IsTruckUp()) return;
    DriveTruckTo(kTruckLeave);
    scratch.SetCentreRadius(kTruckLeave, kTruckPointRadius);
    truck.OnEnterArea(scratch, MakeCallback(MVK_SCRIPT_FN(cOutro::EndTruckRoute)));
}

void cOutro::EndTruckRoute() {
    ClearCallbacks();
    // The last leg has no trigger; the truck drives on until FinishOutro deletes it.
    if (IsTruckUp()) DriveTruckTo(kTruckGone);
}

void cOutro::SequenceEnd() { SetState(MVK_SCRIPT_FN(cOutro::End)); }

void cOutro::End() {
    ClearCallbacks();
    FinishOutro();
    RestorePlayerControl(0, 0);
    done.Fire();
}

void cOutro::SkippedEnd() {
    // Stops the truck's steps, which could otherwise run on during the fade and set up what
    // SkippedSetup is about to remove.
    ClearCallbacks();
    SetSequenceEndMode(slot, kSkippedEndMode);
    StartFadeOutAndFadeIn(mFade, MakeCallback(MVK_SCRIPT_FN(cOutro::SkippedSetup)),
                          MakeCallback(MVK_SCRIPT_FN(cOutro::SkippedFinish)), 1, 0, kFadeFrames);
}

void cOutro::SkippedSetup() {
    if (PlayerUp()) {
        Player().AbortTasks();
        // The held end can come while the player is still in a vehicle, so he is taken out of it
        // before he is placed.
        Player().WarpOutOfVehicleTo(kOutroPlayerPoint, 1, 1);
        Player().SetPosition(kOutroPlayerPoint, 1);
        Player().SetHeading(kOutroPlayerHeading);
    }
    FinishOutro();
}

void cOutro::SkippedFinish() {
    ClearCallbacks();
    // Unlike End, this passes 1 as the second argument and queues the player's camera mode as
    // well.
    RestorePlayerControl(0, 1);
    QueuePlayerCameraMode(GetPlayer(0), 0);
    done.Fire();
}

void cOutro::FinishOutro() {
    cleanUp.Fire();
    // Each entity is tested by itself, as a skip can come before the truck or the copy exists.
    // IsValid is used rather than IsTruckUp, so a wrecked truck is deleted too.
    if (carriedCar.IsValid()) {
        // The copy is detached and deleted before the truck that carries it.
        if (carriedCar.IsAttached()) carriedCar.Detach();
        carriedCar.Delete(0);
    }
    if (truckDriver.IsValid()) truckDriver.Delete(0);
    if (truck.IsValid()) truck.Delete(0);
    SetPlayerByteF(0, 100);
    SetPlayerByteE(0, 100);
    ReleaseBookend();
}

void cOutro::ReleaseBookend() { mBookend.Give(); }

}  // namespace jaoa01
