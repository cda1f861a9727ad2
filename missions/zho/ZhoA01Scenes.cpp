/*
 * Plays four scripted scenes: the intro, the truck stop, the closing scene and a refusal. Starting
 * a scene takes control from the player, loads a sequence and hooks handlers to its numbered cues;
 * most handlers only choose a state, and the state moves the actors. The intro and the closing
 * scene first pass through the shared cutscene bookend and play their sequence once it reports
 * back, while the other two play at once. Where a scene can end along more than one path, a flag
 * such as mEnded lets only the first arrival finish it. Control goes back to the player before the
 * done callback fires, so the receiver can carry on with the mission straight away.
 */
#include "missions/zho/ZhoA01Scenes.h"

#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/MainScript.h"
#include "script/library/FadeOutAndFadeIn.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/ScriptPlayer.h"

namespace zhoa01 {

namespace {

// These are cue indices for SetSequenceCallback, kept clear of the low numbers 0 to 5 that the
// scenes use for their own cues. A watched and a skipped ending have separate indices but are
// hooked to the same handler.
constexpr int32_t kPlayedEnd = 27;
constexpr int32_t kSkippedEnd = 28;
constexpr int32_t kHeldSkip = 29;
// The closing scene hooks this one index only and reaches its end through a second pass of the
// bookend, not through the two end cues.
constexpr int32_t kOutroCue = 26;
constexpr int32_t kHeadingStyle = 7;
constexpr int32_t kSceneAudio = 31;
constexpr int32_t kFadeFrames = 15;
constexpr uint8_t kSkippedEndMode = 70;
constexpr int32_t kBookendLimit = 300;
constexpr int32_t kWalkSpeed = 30;

constexpr uint16_t kIntroHeading = 1327;
constexpr uint16_t kMidtroHeading = 1328;
constexpr uint16_t kOutroHeading = 1329;

// The intro.
constexpr uint8_t kIntroLoadMode = 1;
constexpr sFixedVector kIntroClearingCentre{1006059, 1578762, 0};
constexpr int32_t kIntroClearingRadius = 24576;
constexpr sFixedVector kGarageCarPoint{1002946, 1498234, 0};
constexpr int32_t kVanDriverType = 19;
constexpr sFixedVector kVanDriverWalkTo{1021583, 1636679, 0};
constexpr sFixedVector kDadaRunTo{998400, 1557463, 0};
constexpr uint32_t kDadaRunFlags = 0x1000000;
constexpr uint32_t kDriveOutFlags = 33;
constexpr int32_t kDriveArrival = 163840;
constexpr int32_t kDriveSecond = 4096;

// The truck stop.
constexpr uint8_t kMidtroLoadMode = 45;
// The two walk targets differ only in y, by 34775. The first counts as reached within 8192, so he
// is still at least 26583 short of the second when its watch is armed, and that watch cannot fire
// at once.
constexpr sFixedVector kStopWalkFirst{854712, -644177, 0};
constexpr sFixedVector kStopWalkSecond{854712, -678952, 0};
constexpr int32_t kStopWalkReached = 8192;
constexpr int32_t kLookAroundHeading = 270;
constexpr int32_t kLookAroundFrames = 30;
constexpr int32_t kClimbAnimationGroup = 141;
constexpr int32_t kClimbAnimation = 140;
constexpr int32_t kClimbFrames = 15;
constexpr int32_t kAttachMode = 2;

// The closing scene.
constexpr uint8_t kOutroLoadMode = 1;
// Both actors walk almost straight down the y axis. The player goes from 1606656 to 1579745, a
// change of 26911 in y against only 779 in x.
constexpr sFixedVector kOutroPlayerAt{1005568, 1606656, 0};
constexpr sFixedVector kOutroPlayerTo{1004789, 1579745, 0};
constexpr int32_t kOutroPlayerHeading = 85;
constexpr sFixedVector kOutroDadaAt{1020518, 1612144, 0};
constexpr sFixedVector kOutroDadaTo{1023303, 1582080, 0};
constexpr int32_t kOutroDadaHeading = 265;
constexpr int32_t kDadaType = 6;
constexpr int32_t kDadaModel = 13;
constexpr sFixedVector kDadaHome{1077002, 1542922, 0};
constexpr sFixedVector kOutroCarPoint{1065410, 1542799, 0};
constexpr int32_t kOutroCarHeading = 270;
constexpr int32_t kOutroStartDelay = 10;

// The refusal.
constexpr uint8_t kRefusalLoadMode = 0;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

// Validity is tested first, so an invalid handle is never asked whether it is alive.
bool IsUp(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

}  // namespace

// --- the intro -------------------------------------------------------------------

cIntro::~cIntro() {
    // Covers a scene destroyed before State_ToMission ran; after a normal end this is a second
    // Give. The fade belongs to this object, and deleting it is harmless if no skip ever started
    // one.
    mBookend.Give();
    delete mFade;
}

// The flags are cleared here so that the same object can run again. The van and Dada belong to the
// caller. The sequence is only loaded and hooked at this point; playing it waits for the bookend.
void cIntro::Start(const Vehicle& dadasVan, const Ped& dadaPed, const sCallbackHandle& doneCallback) {
    TakePlayerControl(1, 0);
    van.Assign(dadasVan);
    dada.Assign(dadaPed);
    skipped = 0;
    mEnded = 0;
    done = doneCallback;
    if (Player().IsValid()) {
        // He waits unseen on the spot where his walk out of the door will begin.
        // State_PlayerStepsOut shows him again, or PostSetup does if the scene is skipped before
        // that.
        Player().SetVisible(false);
        Player().SetPosition(kDadaDoor, 1);
    }
    slot = LoadSequence(kIntroScene, kIntroLoadMode);
    // The index ties a handler to its cue, not the order of these calls: 3 is hooked before 1.
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::Callback_OpenGarage)));
    SetSequenceCallback(slot, 3, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::Callback_DadaStepsOut)));
    SetSequenceCallback(slot, 1, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::Callback_DriveOut)));
    SetSequenceCallback(slot, 2, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::Callback_DriverWalkOff)));
    SetSequenceCallback(slot, 4, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::Callback_PlayerStepsOut)));
    SetSequenceCallback(slot, 5, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::Callback_DadaEnterCar)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cIntro::Callback_ToMission));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    SetSequenceCallback(slot, kHeldSkip, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::Callback_SkipCutscene)));

    cCutsceneBookend& bookend = CutsceneBookend();
    // The bookend is shared between scenes, so it is taken for this process and sequence before
    // anything is added to it.
    mBookend.Take(bookend, *this, slot);
    mClearing.SetCentreRadius3D(kIntroClearingCentre, kIntroClearingRadius);
    bookend.AddArea(mClearing);
    bookend.SetCarPoint(kGarageCarPoint, 0);
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cIntro::Callback_StartFadeChecksDone)), kBookendLimit, true, -1, false,
                  false, true);
}

void cIntro::Callback_StartFadeChecksDone() {
    // Reset clears the bookend's setup, but the scene still holds it until State_ToMission gives
    // it back.
    CutsceneBookend().Reset();
    SetSequenceFlags(slot, false, false);
    SetSequenceAudio(slot, kSceneAudio);
    PlaySequence(slot, kIntroHeading, kHeadingStyle, true, false, true, true);
}

void cIntro::Callback_OpenGarage() { SetState(MVK_SCRIPT_FN(cIntro::State_OpenGarage)); }
void cIntro::Callback_DadaStepsOut() { SetState(MVK_SCRIPT_FN(cIntro::State_DadaStepsOut)); }
void cIntro::Callback_DriveOut() { SetState(MVK_SCRIPT_FN(cIntro::State_DriveOut)); }
void cIntro::Callback_DriverWalkOff() { SetState(MVK_SCRIPT_FN(cIntro::State_DriverWalkOff)); }
void cIntro::Callback_PlayerStepsOut() { SetState(MVK_SCRIPT_FN(cIntro::State_PlayerStepsOut)); }
void cIntro::Callback_DadaEnterCar() { SetState(MVK_SCRIPT_FN(cIntro::State_DadaEnterCar)); }
// State_ToMission is reached in two ways: through this handler from either end cue, and directly
// from the fade that a skip starts.
void cIntro::Callback_ToMission() { SetState(MVK_SCRIPT_FN(cIntro::State_ToMission)); }
void cIntro::Callback_SkipCutscene() { SetState(MVK_SCRIPT_FN(cIntro::State_SkipCutscene)); }

void cIntro::State_OpenGarage() {
    SetGarageDoorNear(kGarageDoor, true);
    // The driver exists only from this cue on, so the later steps test his handle: a skip may come
    // before he is made.
    if (van.IsValid()) vanDriver.Assign(creation::CreatePedInVehicle(kVanDriverType, van, 0, 0, 0));
}

// One door, one walker at a time: a walk still under way ends first.
void cIntro::WalkThroughDoor(const Ped& walker) {
    door.Stop();
    door.WalkOut(walker, kDadaDoor, kDadaDoorHeading);
}

void cIntro::State_DadaStepsOut() {
    if (dada.IsValid()) WalkThroughDoor(dada);
}

void cIntro::State_DriveOut() {
    // The target is the same point where PostSetup puts the van, so a watched and a skipped intro
    // leave it in the same area.
    if (van.IsValid()) van.DriveToPosition(kVanAfterIntro, false, false, kDriveOutFlags, kDriveArrival, kDriveSecond);
}

void cIntro::State_DriverWalkOff() {
    if (van.IsValid()) van.BringToStop(false);
    if (vanDriver.IsValid()) vanDriver.GoToOnFoot(kVanDriverWalkTo, 0);
}

void cIntro::State_PlayerStepsOut() {
    if (!Player().IsValid()) return;
    Player().SetVisible(true);
    WalkThroughDoor(Player());
}

void cIntro::State_DadaEnterCar() {
    // Dada is sent running to a fixed point, not into a vehicle; the van only has to exist for him
    // to set off.
    if (!IsUp(dada) || !van.IsValid()) return;
    dada.SetForceRun(true);
    dada.SetForceWalk(false);
    dada.GoToOnFoot(kDadaRunTo, kDadaRunFlags);
}

void cIntro::State_ToMission() {
    // A skip can bring both the fade's callback and an end cue here. The first sets the flag and
    // the second returns, so done fires once.
    if (mEnded != 0) return;
    mEnded = 1;
    // A walk out of the door still under way does not outlast the scene:
    // left to give up on its walker, it would take the tasks the player has
    // by then.
    if (door.ped.IsValid()) {
        door.Stop();
        Player().ClearTasks();
    }
    RestorePlayerControl(0, skipped);
    SetGarageDoorNear(kGarageDoor, false);
    mBookend.Give();
    // The van and Dada came from the caller, so only this scene's hold on them is dropped. The
    // driver was made here and has to be deleted here.
    van.Reset();
    if (vanDriver.IsValid()) vanDriver.Delete(0);
    dada.Reset();
    done.Fire();
}

void cIntro::State_SkipCutscene() {
    skipped = 1;
    SetSequenceEndMode(slot, kSkippedEndMode);
    // PostSetup has to run before State_ToMission, which lets go of the van and Dada that
    // PostSetup still needs to place.
    StartFadeOutAndFadeIn(mFade, MakeCallback(MVK_SCRIPT_FN(cIntro::PostSetup)),
                          MakeCallback(MVK_SCRIPT_FN(cIntro::State_ToMission)), 1, 0, kFadeFrames);
}

void cIntro::PostSetup() {
    // Builds the end of the scene whichever cues have already run. The door walk is stopped first,
    // or it could go on steering someone who has just been placed.
    door.Stop();
    if (vanDriver.IsValid()) {
        vanDriver.AbortTasks();
        vanDriver.Delete(0);
    }
    if (van.IsValid()) {
        // Stopping comes before placing, so that a drive begun by State_DriveOut does not carry
        // the van away from its new position.
        van.BringToStop(true);
        van.SetPosition(kVanAfterIntro, 1, 0);
        van.SetHeading(kVanAfterIntroHeading);
    }
    if (dada.IsValid()) {
        dada.AbortTasks();
        dada.SetPosition(kDadaAfterIntro, 1);
        if (Player().IsValid()) dada.TurnToFaceEntity(Player());
    }
    if (Player().IsValid()) {
        // If the skip came before cue 4, he is still hidden from Start.
        Player().SetVisible(true);
        Player().SetPosition(kPlayerAfterIntro, 1);
        if (van.IsValid()) Player().TurnToFaceEntity(van);
    }
}

// --- the truck stop ----------------------------------------------------------------

cMidtro::~cMidtro() { delete mFade; }

// No bookend is used here, so the sequence plays as soon as it is hooked up. The caller gets three
// signals: driveOff when the truck should go, preCall when the scene ends, and done once control
// is back.
void cMidtro::Start(const Vehicle& cargoTruck, const sCallbackHandle& driveOffCallback,
                    const sCallbackHandle& doneCallback, const sCallbackHandle& preCallCallback) {
    TakePlayerControl(1, 0);
    skipped = 0;
    drivenOff = 0;
    mEnded = 0;
    truck.Assign(cargoTruck);
    driveOff = driveOffCallback;
    done = doneCallback;
    preCall = preCallCallback;
    slot = LoadSequence(kMidtroScene, kMidtroLoadMode);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cMidtro::Callback_ExitTruck)));
    SetSequenceCallback(slot, 1, SeqMakeCallback(MVK_SCRIPT_FN(cMidtro::Callback_DriveOff)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cMidtro::Callback_EndCutscene));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    SetSequenceCallback(slot, kHeldSkip, SeqMakeCallback(MVK_SCRIPT_FN(cMidtro::Callback_SkipCutscene)));
    SetSequenceFlags(slot, false, false);
    PlaySequence(slot, kMidtroHeading, kHeadingStyle, true, false, true, true);
}

void cMidtro::Callback_ExitTruck() { SetState(MVK_SCRIPT_FN(cMidtro::State_ExitTruck)); }
void cMidtro::Callback_DriveOff() { SetState(MVK_SCRIPT_FN(cMidtro::State_DriveOff)); }
void cMidtro::Callback_EndCutscene() { SetState(MVK_SCRIPT_FN(cMidtro::State_EndCutscene)); }
void cMidtro::Callback_SkipCutscene() { SetState(MVK_SCRIPT_FN(cMidtro::State_SkipCutscene)); }

void cMidtro::State_ExitTruck() {
    // First link of a chain in which each step arms the next: out of the truck, two walks, a look
    // around, the climb and the load bed. If the player is not up the chain simply stops, and
    // BoardAndDriveOff still sends the truck off later.
    if (!IsUp(Player())) return;
    Player().SetForceWalk(true);
    Player().SetForceRun(false);
    // On foot already, he walks straight on.
    if (!Player().ExitVehicle(true, false, 1)) {
        SetState(MVK_SCRIPT_FN(cMidtro::OutOfTruck));
        return;
    }
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cMidtro::OutOfTruck)));
}

void cMidtro::OutOfTruck() {
    // Drops the watch that led here before arming the next one, so an old step cannot fire again
    // in the middle of the walk.
    ClearCallbacks();
    if (!IsUp(Player())) return;
    Player().GoToOnFoot(kStopWalkFirst, 0);
    Player().OnNearPoint(kStopWalkFirst, kStopWalkReached, MakeCallback(MVK_SCRIPT_FN(cMidtro::MoveToTruck)));
}

void cMidtro::MoveToTruck() {
    ClearCallbacks();
    if (!IsUp(Player())) return;
    Player().GoToOnFoot(kStopWalkSecond, 0);
    Player().OnNearPoint(kStopWalkSecond, kStopWalkReached, MakeCallback(MVK_SCRIPT_FN(cMidtro::LookAround)));
}

void cMidtro::LookAround() {
    ClearCallbacks();
    if (!IsUp(Player())) return;
    Player().SetHeading(kLookAroundHeading);
    Player().LookAround(kLookAroundFrames, 0, 0);
    // The wait matches the length of the look. With 30 frames here and 15 for the climb, he is put
    // on the truck 45 frames after he starts looking around.
    WaitFrames(kLookAroundFrames, MakeCallback(MVK_SCRIPT_FN(cMidtro::GetOnTruck)));
}

void cMidtro::GetOnTruck() {
    if (!IsUp(Player())) return;
    Player().AbortTasks();
    Player().PlayAnimation(kClimbAnimationGroup, kClimbAnimation, 0);
    WaitFrames(kClimbFrames, MakeCallback(MVK_SCRIPT_FN(cMidtro::SetupVivirOnTruck)));
}

void cMidtro::SetupVivirOnTruck() {
    if (!IsUp(Player()) || !truck.IsValid()) return;
    const ScriptPlayer& player = Player();
    // This can run twice, once at the end of the walk and again from BoardAndDriveOff, so he may
    // already be attached. He has to be freed and his tasks cleared before the warp, and attached
    // again last, once he is in place and crouching.
    if (player.IsAttached()) player.Detach();
    player.AbortTasks();
    player.ClearTasks();
    const sFixedVector at = truck.GetPosition();
    player.WarpOutOfVehicleTo({at.x + kLoadBedOffset.x, at.y + kLoadBedOffset.y, at.z + kLoadBedOffset.z}, 1, 1);
    player.SetHeading(0);
    player.CrouchOrStand(true);
    player.AttachTo(truck, kLoadBedOffset, kAttachMode);
}

void cMidtro::BoardAndDriveOff() {
    // Cue 1, the end of the scene and a skip all lead here; only the first boards the player and
    // fires driveOff. Boarding comes first so that the truck does not leave without him.
    if (drivenOff != 0) return;
    drivenOff = 1;
    SetupVivirOnTruck();
    driveOff.Fire();
}

void cMidtro::State_DriveOff() {
    // After a skip the cue is ignored, because PostSetup does the boarding as part of the fade.
    if (skipped == 0) BoardAndDriveOff();
}

// An end that comes before the truck went (a skip, or a tap past cue 1)
// still puts the player aboard and sets the truck off.
void cMidtro::State_EndCutscene() {
    if (Player().IsValid()) Player().AbortTasks();
    BoardAndDriveOff();
    // The truck is let go only after boarding, which needs its position. If a skip has already
    // boarded him, drivenOff is 1 and the missing truck does not matter.
    truck.Reset();
    ToMission();
}

void cMidtro::ToMission() {
    ClearCallbacks();
    if (mEnded != 0) return;
    mEnded = 1;
    // Fires on both paths, ahead of done. A skipped scene then finishes at once, while a watched
    // one holds the player for kFinishFrames more.
    preCall.Fire();
    if (skipped != 0) {
        RestorePlayerControl(1, 0);
        done.Fire();
        return;
    }
    WaitFrames(kFinishFrames, MakeCallback(MVK_SCRIPT_FN(cMidtro::WaitToTrulyFinish)));
}

void cMidtro::WaitToTrulyFinish() {
    ClearCallbacks();
    // Camera switching is turned off before control returns, so the player cannot use it in
    // between. It comes back only through the wait armed below, so this process must keep running
    // for kCameraBackFrames after done fires.
    Player().SetCameraSwitchEnabled(false);
    RestorePlayerControl(1, 0);
    WaitFrames(kCameraBackFrames, MakeCallback(MVK_SCRIPT_FN(cMidtro::BringBackCamera)));
    done.Fire();
}

void cMidtro::BringBackCamera() { Player().SetCameraSwitchEnabled(true); }

void cMidtro::State_SkipCutscene() {
    skipped = 1;
    StartFadeOutAndFadeIn(mFade, MakeCallback(MVK_SCRIPT_FN(cMidtro::PostSetup)),
                          MakeCallback(MVK_SCRIPT_FN(cMidtro::ToMission)), 1, 1, kFadeFrames);
}

void cMidtro::PostSetup() {
    if (Player().IsValid()) Player().AbortTasks();
    if (skipped != 0) BoardAndDriveOff();
    truck.Reset();
}

// --- the closing scene -------------------------------------------------------------

cOutro::~cOutro() { mBookend.Give(); }

void cOutro::Start(const sCallbackHandle& doneCallback) {
    TakePlayerControl(1, 0);
    done = doneCallback;
    mEnded = 0;
    slot = LoadSequence(kOutroScene, kOutroLoadMode);
    SetSequenceCallback(slot, kOutroCue, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::Callback_EndFadeChecks)));
    SetSequenceFlags(slot, false, false);
    // Must come before the bookend records, since it creates Dada; without him his record would be
    // left out.
    PlaceActors();

    cCutsceneBookend& bookend = CutsceneBookend();
    mBookend.Take(bookend, *this, slot);
    if (Player().IsValid()) bookend.AddRecord(Player(), kOutroPlayerTo, kOutroPlayerHeading, true, kWalkSpeed);
    if (dada.IsValid()) bookend.AddRecord(dada, kOutroDadaTo, kOutroDadaHeading, true, kWalkSpeed);
    bookend.SetCarPoint(kGarageCarPoint, 0);
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cOutro::Callback_StartFadeChecksDone)), kBookendLimit, true,
                  kOutroStartDelay, false, false, true);
}

void cOutro::PlaceActors() {
    if (IsUp(Player())) {
        // Position is set before facing, so that the turn towards the walk's target is worked out
        // from the new spot.
        Player().SetPosition(kOutroPlayerAt, 1);
        Player().TurnToFacePoint(kOutroPlayerTo);
        Player().SetForceRun(false);
        Player().SetForceWalk(true);
    }
    dada.Assign(creation::CreatePed(kDadaType, kDadaModel, 0));
    if (dada.IsValid()) {
        dada.SetPosition(kOutroDadaAt, 1);
        dada.TurnToFacePoint(kOutroDadaTo);
        dada.SetForceRun(false);
        dada.SetForceWalk(true);
    }
    SetGarageDoorNear(kGarage, true);
}

void cOutro::Callback_StartFadeChecksDone() {
    CutsceneBookend().Reset();
    PlaySequence(slot, kOutroHeading, kHeadingStyle, true, false, true, true);
}

void cOutro::Callback_EndFadeChecks() { SetState(MVK_SCRIPT_FN(cOutro::State_EndFadeChecks)); }

void cOutro::State_EndFadeChecks() {
    cCutsceneBookend& bookend = CutsceneBookend();
    // Second use of the bookend in this scene, now for the way out: Dada alone gets a record and
    // walks home, and its callback leads to the end of the scene.
    mBookend.Take(bookend, *this, slot);
    if (dada.IsValid()) {
        dada.SetCollisionMode(1);
        bookend.AddRecord(dada, kDadaHome, 0, true, kWalkSpeed);
    }
    bookend.SetCarPoint(kOutroCarPoint, kOutroCarHeading);
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cOutro::Callback_EndFadeChecksDone)), kBookendLimit, false, -1, false,
                  false, true);
}

void cOutro::Callback_EndFadeChecksDone() {
    // The bookend has a record of Dada, so it is reset before he is deleted. He was made by
    // PlaceActors, which makes this scene responsible for removing him.
    CutsceneBookend().Reset();
    SetGarageDoorNear(kGarage, false);
    if (dada.IsValid()) dada.Delete(0);
    WaitFrames(kEndDelayFrames, MakeCallback(MVK_SCRIPT_FN(cOutro::Callback_EndDelay)));
}

void cOutro::Callback_EndDelay() { SetState(MVK_SCRIPT_FN(cOutro::State_ToMission)); }

void cOutro::State_ToMission() {
    if (mEnded != 0) return;
    mEnded = 1;
    mBookend.Give();
    RestorePlayerControl(0, 0);
    done.Fire();
}

// --- the refusal -------------------------------------------------------------------

void cBuyInFailCutscene::Begin() {
    // The done callback is not set here, so the caller has to fill it in before calling Begin.
    TakePlayerControl(1, 0);
    slot = LoadSequence(kRefusalScene, kRefusalLoadMode);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cBuyInFailCutscene::WalkOut)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cBuyInFailCutscene::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    SetSequenceFlags(slot, false, false);
    SetSequenceAudio(slot, kSceneAudio);
    // Shows the same heading as the intro; the refusal has none of its own.
    PlaySequence(slot, kIntroHeading, kHeadingStyle, true, false, true, true);
}

void cBuyInFailCutscene::WalkOut() {
    // Runs directly as the cue's callback without changing state. Any earlier walk through this
    // door is ended before the player's begins.
    door.Stop();
    door.WalkOut(Player(), kDadaDoor, kDadaDoorHeading);
}

void cBuyInFailCutscene::SequenceEnd() { SetState(MVK_SCRIPT_FN(cBuyInFailCutscene::End)); }

void cBuyInFailCutscene::End() {
    ClearCallbacks();
    // Both end cues lead here through SequenceEnd. Control is returned before done fires, so
    // whatever the receiver starts finds the player free.
    RestorePlayerControl(0, 0);
    done.Fire();
}

}  // namespace zhoa01
