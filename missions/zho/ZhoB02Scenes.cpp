/*
 * Plays the mission's four scenes: an intro, two pick-ups that share a base class, and an outro.
 * Begin locks the player, loads a sequence and ties its numbered cues to methods, then starts it
 * either directly or from the callbacks of a fade. A scene ends quietly when everyone is in place,
 * or behind a second fade that hides the characters being moved. The faded flag tells the shared
 * IntroEndSetup which end is running, and so whether it reports through finishedHandle itself or
 * leaves that to Finish.
 */
#include "missions/zho/ZhoB02Scenes.h"

#include "gui/minigames/touch/PlayerControl.h"
#include "script/library/FadeOutAndFadeIn.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"

namespace zhob02 {

namespace {

// These three share one numbering with the cues that scenes register from 0 upwards, so a new cue
// must not use 27, 28 or 29.
constexpr int32_t kPlayedEnd = 27;
constexpr int32_t kSkippedEnd = 28;
constexpr int32_t kHeldSkip = 29;
constexpr uint8_t kLoadMode = 1;
constexpr int32_t kHeadingStyle = 7;
constexpr int32_t kSceneAudio = 31;
constexpr int32_t kFadeFrames = 15;
constexpr uint8_t kSkippedEndMode = 70;
constexpr int32_t kClearRadius = 163840;
// PrepareBehindFade drops a wanted level of 2 or less; a level of 3 or more survives the scene.
constexpr int32_t kQuietWantedLevel = 2;

constexpr uint16_t kIntroHeading = 1327;
constexpr uint16_t kMidtro1Heading = 1328;
constexpr uint16_t kMidtro2Heading = 1329;
constexpr uint16_t kOutroHeading = 1330;

constexpr sFixedVector kIntroPlayerWalk{-4432117, -3786588, 0};

constexpr sFixedVector kMidtro1Centre{-5455216, -6844293, 0};
constexpr sFixedVector kMidtro1Half{39199, 49602, 0};
// Measured in the car's own frame, so -12288 is 3 units (12288 / 4096) along its negative x. The
// fallback below is a world position for when there is no car.
constexpr sFixedVector kFirstPassengerOffset{-12288, -2048, 0};
constexpr sFixedVector kFirstPassengerFallback{-5427200, -6766714, 0};

constexpr sFixedVector kMidtro2Centre{-6000333, -2049699, 0};
constexpr sFixedVector kMidtro2Half{40816, 15216, 0};
constexpr sFixedVector kSecondPassengerPath{-6026690, -2056601, 0};
constexpr sFixedVector kSecondPassengerOffset{12288, 4096, 0};
constexpr sFixedVector kSecondPassengerFallback{-6051840, -2039808, 0};

constexpr sFixedVector kOutroCentre{-4425830, -3740487, 0};
constexpr sFixedVector kOutroHalf{30699, 12718, 0};
constexpr sFixedVector kOutroGarage{-4421877, -3723878, 0};
constexpr sFixedVector kOutroPlayerStart{-4433920, -3717120, 0};
constexpr sFixedVector kOutroDadaStart{-4413440, -3717120, 0};
constexpr sFixedVector kOutroDadaWalk{-4414504, -3757793, 0};
constexpr sFixedVector kOutroPlayerWalk{-4432404, -3765288, 0};
constexpr int32_t kDadaType = 6;
constexpr int32_t kDadaModel = 13;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

// True for a seat in any vehicle, not just the scene's car. The end states use it to decide
// whether a warp is still needed.
bool IsSeated(const Ped& ped) { return ped.IsValid() && ped.GetVehicle().IsValid(); }

// What every scene does to the player before it loads.
void EnterSceneMode() {
    const ScriptPlayer& player = Player();
    player.SetCutsceneMode(true);
    player.SetControlLock(0, 1);
    player.SetControlState(true, true);
    SetPdaInputAllowed(false);
}

// Clears the scene's own box, then a circle of 40 units (163840 / 4096) around the player. The
// area keeps that circle afterwards, so a test of the original box, such as IsBusy, has to come
// first.
void ClearAround(Area& area) {
    area.Clear(true, true, false, false, false);
    area.SetCentreRadius(Player().GetPosition(), kClearRadius);
    area.Clear(true, true, false, false, false);
}

// The spot needs clearing behind a fade: traffic passes or someone stands
// in the box.
bool IsBusy(const Area& area) { return area.IsOccupied(sOccupiedKinds{false, true, false, false, true}); }


// Hands control back after a faded end. Quiet ends call RestorePlayerControl with 0 as the second
// value and don't queue a camera mode.
void FadedEndCamera() {
    QueuePlayerCameraMode(GetPlayer(0), 0);
    RestorePlayerControl(0, 1);
    QueuePlayerCameraMode(GetPlayer(0), 0);
}

// The pick-ups behind their fade: the player's car stood upright where it
// is, a light wanted level forgotten, the spot cleared.
void PrepareBehindFade(Area& area) {
    const ScriptPlayer& player = Player();
    const Vehicle vehicle = player.GetVehicle();
    if (vehicle.IsValid()) {
        // Read before the vehicle is placed and set again afterwards, so standing it upright
        // doesn't turn it.
        const int32_t heading = vehicle.GetHeading();
        vehicle.SetPosition(vehicle.GetPosition(), 1, 1);
        vehicle.SetHeading(heading);
    }
    if (player.GetWantedLevel() <= kQuietWantedLevel) player.SetWantedLevel(0, false, true, true);
    ClearAround(area);
}

}  // namespace

// --- the intro ---------------------------------------------------------------------------

cIntro::~cIntro() { delete mFade; }

// The slot from LoadSequence has to exist before callbacks can be tied to it. This scene starts
// behind a fade every time, unlike the others, because IntroSetup moves the player to a fixed
// mark.
void cIntro::Begin() {
    EnterSceneMode();
    slot = LoadSequence(kIntroScene, kLoadMode);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::MoveDadaIntoCar)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cIntro::SequenceEnd));
    // Playing to the end and skipping share one handler, which looks at where dada is. A held skip
    // goes straight to the faded end.
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    SetSequenceCallback(slot, kHeldSkip, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::FadeEnd)));
    StartFadeOutAndFadeIn(mFade, MakeCallback(MVK_SCRIPT_FN(cIntro::IntroSetup)),
                          MakeCallback(MVK_SCRIPT_FN(cIntro::IntroFinished)), 1, 1, kFadeFrames);
}

void cIntro::IntroSetup() {
    const ScriptPlayer& player = Player();
    // Tasks end before the move, so an old order can't walk the player off his mark.
    player.AbortTasks();
    player.SetPosition(kIntroPlayerMark, 1);
    player.SetHeading(0);
    sceneArea.SetCentreRadius(player.GetPosition(), kClearRadius);
    sceneArea.Clear(true, true, false, false, false);
    SetSequenceAudio(slot, kSceneAudio);
    TakePlayerControl(1, 0);
}

// Playback starts first, then the holder is told to move the car and the player sets off on his
// walk. Cue 0 later sends dada to his seat.
void cIntro::IntroFinished() {
    SetSequenceFlags(slot, false, false);
    PlaySequence(slot, kIntroHeading, kHeadingStyle, true, false, true, true);
    moveCarHandle.Fire();
    Player().SetForceWalk(true);
    Player().GoToOnFoot(kIntroPlayerWalk, 0);
}

void cIntro::MoveDadaIntoCar() {
    if (dada.IsValid() && car.IsValid()) dada.EnterVehicle(car, kDadaSeat, false, false, 1, 1);
}

// If dada is seated, nothing needs hiding and the scene ends without a fade. If he is still
// outside, FadeEnd covers the warp into the car.
void cIntro::SequenceEnd() {
    if (IsSeated(dada)) {
        SetState(MVK_SCRIPT_FN(cIntro::End));
    } else {
        SetState(MVK_SCRIPT_FN(cIntro::FadeEnd));
    }
}

void cIntro::End() { IntroEndSetup(); }

void cIntro::FadeEnd() {
    // Must be set before the fade starts, because IntroEndSetup reads it to choose between its two
    // endings.
    faded = true;
    SetSequenceEndMode(slot, kSkippedEndMode);
    StartFadeOutAndFadeIn(mFade, MakeCallback(MVK_SCRIPT_FN(cIntro::IntroEndSetup)),
                          MakeCallback(MVK_SCRIPT_FN(cIntro::IntroEndFinished)), 1, 0, kFadeFrames);
}

// Serves both ends. The quiet one restores control and reports here; the faded one returns early,
// and IntroEndFinished and Finish do those jobs once the fade is over, so the handle fires once on
// either path.
void cIntro::IntroEndSetup() {
    Player().AbortTasks();
    // A walk to the car under way holds his seat against the warp: it ends
    // first, as the pick-ups' do.
    if (faded && dada.IsValid() && car.IsValid() && !IsSeated(dada)) {
        dada.AbortTasks();
        dada.WarpIntoVehicle(car, kDadaSeat, 0);
    }
    // Qualified so that Location's own Clear runs, rather than the call with five flags used to
    // empty the spot. It and the two releases come after the warp, which still needs dada and the
    // car.
    sceneArea.Location::Clear();
    if (dada.IsValid()) dada.Reset();
    if (car.IsValid()) car.Reset();
    if (faded) return;
    RestorePlayerControl(0, 0);
    finishedHandle.Fire();
}

void cIntro::IntroEndFinished() {
    Player().SetHeading(0);
    FadedEndCamera();
    SetState(MVK_SCRIPT_FN(cIntro::Finish));
}

void cIntro::Finish() {
    // Pending callbacks go first, so none of this scene's are left when the holder learns that it
    // has ended.
    ClearCallbacks();
    finishedHandle.Fire();
}

// --- the first pick-up ----------------------------------------------------------------------

cPickupScene::~cPickupScene() { delete mFade; }

// Does the loading that both pick-ups share. The derived Begin adds its own cues to the slot
// afterwards, and the area set here must be in place before StartBehindFade tests it.
void cPickupScene::LoadScene(const char* file, const sFixedVector& centre, const sFixedVector& half) {
    EnterSceneMode();
    slot = LoadSequence(file, kLoadMode);
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cPickupScene::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    SetSequenceCallback(slot, kHeldSkip, SeqMakeCallback(MVK_SCRIPT_FN(cPickupScene::FadeEnd)));
    sceneArea.SetCentreSize(centre, half);
}

// Fades when the car is near a road node or the spot is busy. On true, the fade calls setup and
// finished itself; on false nothing has been started, and the caller must run the setup.
bool cPickupScene::StartBehindFade(const sCallbackHandle& setup, const sCallbackHandle& finished) {
    mStartFaded = (car.IsValid() && car.IsNearRoadNode()) || IsBusy(sceneArea);
    if (mStartFaded) StartFadeOutAndFadeIn(mFade, setup, finished, 1, 1, kFadeFrames);
    return mStartFaded;
}

// The result tells the caller whether to start playing now. Without a fade it is true; with one,
// the spot is prepared out of sight and playing waits for the fade's second callback.
bool cPickupScene::SetUpScene() {
    SetSequenceAudio(slot, kSceneAudio);
    TakePlayerControl(1, 0);
    if (!mStartFaded) return true;
    PrepareBehindFade(sceneArea);
    return false;
}

void cPickupScene::MovePassengerIntoCar() {
    if (passenger.IsValid() && car.IsValid()) passenger.EnterVehicle(car, mSeat, false, false, 1, 1);
}

// The same choice as in the intro: a seated passenger allows a quiet end, and one still on his way
// is warped in behind a fade.
void cPickupScene::SequenceEnd() {
    if (IsSeated(passenger)) {
        SetState(MVK_SCRIPT_FN(cPickupScene::IntroEndSetup));
    } else {
        SetState(MVK_SCRIPT_FN(cPickupScene::FadeEnd));
    }
}

void cPickupScene::FadeEnd() {
    faded = true;
    SetSequenceEndMode(slot, kSkippedEndMode);
    StartFadeOutAndFadeIn(mFade, MakeCallback(MVK_SCRIPT_FN(cPickupScene::IntroEndSetup)),
                          MakeCallback(MVK_SCRIPT_FN(cPickupScene::IntroEndFinished)), 1, 0, kFadeFrames);
}

// Entered as a state for the quiet end and as a fade callback for the other. Walking to the car is
// aborted before the warp, and passenger and car are let go just after it.
void cPickupScene::IntroEndSetup() {
    if (faded && passenger.IsValid() && car.IsValid() && !IsSeated(passenger)) {
        passenger.AbortTasks();
        passenger.WarpIntoVehicle(car, mSeat, 0);
    }
    if (sceneArea.IsValid()) sceneArea.Location::Clear();
    if (passenger.IsValid()) passenger.Reset();
    if (car.IsValid()) car.Reset();
    if (faded) return;
    RestorePlayerControl(0, 0);
    finishedHandle.Fire();
}

void cPickupScene::IntroEndFinished() {
    FadedEndCamera();
    SetState(MVK_SCRIPT_FN(cPickupScene::Finish));
}

void cPickupScene::Finish() {
    ClearCallbacks();
    finishedHandle.Fire();
}

// --- the first pick-up ----------------------------------------------------------------------

void cMidtro1::Begin() {
    // Has to come first, since it fills slot and sceneArea, which the following calls use.
    LoadScene(kMidtro1Scene, kMidtro1Centre, kMidtro1Half);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cMidtro1::CallCreatePassenger)));
    SetSequenceCallback(slot, 1, SeqMakeCallback(MVK_SCRIPT_FN(cMidtro1::MovePassengerIntoCar)));
    if (!StartBehindFade(MakeCallback(MVK_SCRIPT_FN(cMidtro1::IntroSetup)),
                         MakeCallback(MVK_SCRIPT_FN(cMidtro1::IntroFinished)))) {
        IntroSetup();
    }
}

void cMidtro1::IntroSetup() {
    // When a fade is running, SetUpScene returns false and IntroFinished is left to the fade's
    // callback, so the sequence is played once.
    if (SetUpScene()) IntroFinished();
}

void cMidtro1::IntroFinished() {
    SetSequenceFlags(slot, false, false);
    PlaySequence(slot, kMidtro1Heading, kHeadingStyle, true, false, true, true);
}

void cMidtro1::CallCreatePassenger() { createPassengerHandle.Fire(); }

// Sends the passenger to a point beside the car, wherever the player has parked it. Cue 1 then
// makes the passenger get in.
void cMidtro1::WalkPassengerToCar() {
    if (!passenger.IsValid()) return;
    passenger.SetForceWalk(true);
    passenger.GoToOnFoot(car.IsValid() ? car.GetOffsetPosition(kFirstPassengerOffset) : kFirstPassengerFallback, 0);
}

// --- the second pick-up ---------------------------------------------------------------------

void cMidtro2::Begin() {
    LoadScene(kMidtro2Scene, kMidtro2Centre, kMidtro2Half);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cMidtro2::MovePassengerPath1)));
    SetSequenceCallback(slot, 1, SeqMakeCallback(MVK_SCRIPT_FN(cMidtro2::MovePassengerPath2)));
    SetSequenceCallback(slot, 2, SeqMakeCallback(MVK_SCRIPT_FN(cMidtro2::MovePassengerIntoCar)));
    if (!StartBehindFade(MakeCallback(MVK_SCRIPT_FN(cMidtro2::IntroSetup)),
                         MakeCallback(MVK_SCRIPT_FN(cMidtro2::IntroFinished)))) {
        IntroSetup();
    }
}

void cMidtro2::IntroSetup() {
    if (SetUpScene()) IntroFinished();
}

void cMidtro2::IntroFinished() {
    SetSequenceFlags(slot, false, false);
    PlaySequence(slot, kMidtro2Heading, kHeadingStyle, true, false, true, true);
    // The passenger is asked for as soon as playback starts, not at a cue as in the first pick-up,
    // because cue 0 already sends the passenger walking.
    createPassengerHandle.Fire();
}

// First of two legs, to a fixed point. The second starts from cue 1 and ends beside the car, and
// cue 2 handles getting in. A missing passenger makes either leg do nothing.
void cMidtro2::MovePassengerPath1() {
    if (!passenger.IsValid()) return;
    passenger.SetForceWalk(true);
    passenger.GoToOnFoot(kSecondPassengerPath, 0);
}

void cMidtro2::MovePassengerPath2() {
    if (!passenger.IsValid()) return;
    // The collision mode changes for this last leg alone; the walk to the fixed point leaves it as
    // it was.
    passenger.SetCollisionMode(0);
    passenger.SetForceWalk(true);
    passenger.GoToOnFoot(car.IsValid() ? car.GetOffsetPosition(kSecondPassengerOffset) : kSecondPassengerFallback,
                         0);
}

// --- the outro ------------------------------------------------------------------------------

cOutro::~cOutro() { delete mFade; }

void cOutro::Begin() {
    EnterSceneMode();
    slot = LoadSequence(kOutroScene, kLoadMode);
    // The cues run in story order: door open, dada out, player out, face each other, walk back,
    // door shut.
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::OpenGarage)));
    SetSequenceCallback(slot, 1, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::DadaWalkOut)));
    SetSequenceCallback(slot, 2, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::VivirWalkOut)));
    SetSequenceCallback(slot, 3, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::TurnToFace)));
    SetSequenceCallback(slot, 4, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::DadaWalkBackIn)));
    SetSequenceCallback(slot, 5, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::CloseGarage)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cOutro::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    SetSequenceCallback(slot, kHeldSkip, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::FadeEnd)));
    sceneArea.SetCentreSize(kOutroCentre, kOutroHalf);
    // No car takes part in this scene, so a busy spot is the one reason to start behind a fade.
    if (IsBusy(sceneArea)) {
        mStartFaded = true;
        StartFadeOutAndFadeIn(mFade, MakeCallback(MVK_SCRIPT_FN(cOutro::IntroSetup)),
                              MakeCallback(MVK_SCRIPT_FN(cOutro::IntroFinished)), 1, 1, kFadeFrames);
    } else {
        mStartFaded = false;
        IntroSetup();
    }
}

void cOutro::IntroSetup() {
    TakePlayerControl(1, 0);
    const ScriptPlayer& player = Player();
    // Taken out of any vehicle and placed before ClearAround runs, so the circle it clears is
    // centred on this mark and not on where the player came from.
    player.WarpOutOfVehicleTo(kOutroPlayerStart, 1, 1);
    player.SetHeading(180);
    // The scene creates dada itself, which is why IntroEndSetup deletes him instead of letting him
    // go as the intro does.
    dada.Assign(creation::CreatePed(kDadaType, kDadaModel, 0));
    if (dada.IsValid()) {
        dada.SetPosition(kOutroDadaStart, 1);
        dada.SetHeading(180);
        dada.SetAltAnimations(true);
    }
    SetSequenceAudio(slot, kSceneAudio);
    // Without a fade no callback will start the sequence, so it starts here and the surroundings
    // are left alone.
    if (!mStartFaded) {
        IntroFinished();
        return;
    }
    ClearAround(sceneArea);
}

void cOutro::IntroFinished() {
    SetSequenceFlags(slot, false, false);
    PlaySequence(slot, kOutroHeading, kHeadingStyle, true, false, true, true);
}

void cOutro::OpenGarage() { SetGarageDoorNear(kOutroGarage, true); }

void cOutro::DadaWalkOut() {
    if (!dada.IsValid()) return;
    dada.SetForceWalk(true);
    dada.GoToOnFoot(kOutroDadaWalk, 0);
}

void cOutro::VivirWalkOut() {
    Player().SetForceWalk(true);
    Player().GoToOnFoot(kOutroPlayerWalk, 0);
}

// Both walks are stopped before the turns are given. The player stops even when dada is missing,
// but then there is nobody to face.
void cOutro::TurnToFace() {
    const ScriptPlayer& player = Player();
    if (dada.IsValid()) dada.AbortTasks();
    player.AbortTasks();
    if (!dada.IsValid()) return;
    dada.TurnToFaceEntity(player);
    player.TurnToFaceEntity(dada);
}

void cOutro::DadaWalkBackIn() {
    if (!dada.IsValid() || !dada.IsAlive()) return;
    const ScriptPlayer& player = Player();
    dada.GoToOnFoot(kOutroDadaStart, 0);
    dada.SetForceWalk(true);
    player.GoToOnFoot(kOutroPlayerEnd, 0);
    player.SetForceWalk(true);
    // Tells End that this cue has already run, so the orders aren't given a second time.
    walkedBack = true;
}

void cOutro::CloseGarage() {
    SetGarageDoorNear(kOutroGarage, false);
    Player().AbortTasks();
}

// Nobody has to reach a seat here, so a played or skipped end goes directly to the quiet ending.
void cOutro::SequenceEnd() { SetState(MVK_SCRIPT_FN(cOutro::End)); }

void cOutro::End() {
    if (!walkedBack) DadaWalkBackIn();
    IntroEndSetup();
}

void cOutro::FadeEnd() {
    faded = true;
    SetSequenceEndMode(slot, kSkippedEndMode);
    StartFadeOutAndFadeIn(mFade, MakeCallback(MVK_SCRIPT_FN(cOutro::IntroEndSetup)),
                          MakeCallback(MVK_SCRIPT_FN(cOutro::IntroEndFinished)), 1, 0, kFadeFrames);
}

// Shuts the door and stops the player again, since a skip can arrive before cue 5 has done so. The
// quiet end leaves him where he has walked; the faded one places him at kOutroPlayerEnd.
void cOutro::IntroEndSetup() {
    const ScriptPlayer& player = Player();
    SetGarageDoorNear(kOutroGarage, false);
    player.AbortTasks();
    if (dada.IsValid()) dada.Delete(0);
    if (!faded) {
        RestorePlayerControl(0, 0);
        finishedHandle.Fire();
        return;
    }
    // On foot already, the warp out of a seat would leave him standing.
    if (player.GetVehicle().IsValid()) {
        player.WarpOutOfVehicleTo(kOutroPlayerEnd, 1, 1);
    } else {
        player.SetPosition(kOutroPlayerEnd, 1);
    }
    // Set after both branches, so he faces the same way whether he was seated or on foot.
    player.SetHeading(kOutroPlayerHeading);
    FadedEndCamera();
}

// Control and camera were already handed back in IntroEndSetup, unlike in the other scenes, so
// just the report to the holder is left.
void cOutro::IntroEndFinished() { SetState(MVK_SCRIPT_FN(cOutro::Finish)); }

void cOutro::Finish() {
    ClearCallbacks();
    finishedHandle.Fire();
}

}  // namespace zhob02
