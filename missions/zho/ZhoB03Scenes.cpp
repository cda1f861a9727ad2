/*
 * Runs both scenes as chains of callbacks. A loaded sequence supplies numbered cues, and the cues
 * steer the peds and vehicles the script places. In the intro a second chain runs beside the cues:
 * the player's arrival creates the car, its two legs lead to a stop, and the stop sends Dada
 * walking. A missing or dead actor loses his part while the sequence goes on to its end cue.
 * Whichever end is reached, the actors are cleared away and control is given back before the done
 * handle fires.
 */
#include "missions/zho/ZhoB03Scenes.h"

#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/MainScript.h"
#include "script/library/FadeOutAndFadeIn.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"

namespace zhob03 {

namespace {

// Callback indices for the endings. They lie apart from the cues inside the scenes, which are 0
// and 1 in the intro and 0 to 4 in the outro.
constexpr int32_t kPlayedEnd = 27;
constexpr int32_t kSkippedEnd = 28;
constexpr int32_t kHeldSkip = 29;
constexpr uint8_t kLoadMode = 0;
constexpr int32_t kHeadingStyle = 7;
constexpr int32_t kSceneAudio = 31;
constexpr int32_t kFadeFrames = 15;
// Above this fade level the screen is up.
constexpr int32_t kFadedLevel = 15;
constexpr uint16_t kIntroHeading = 1330;
constexpr uint16_t kOutroHeading = 1331;
constexpr int32_t kBookendLimit = 300;
// Fixed point with 4096 to the unit: a walker has arrived within 1 unit, the car within 20480 /
// 4096 = 5 units, so its next order comes before it reaches the point itself.
constexpr int32_t kNearPoint = 4096;
constexpr int32_t kCarNear = 20480;
constexpr int32_t kCarStopFrames = 10;
constexpr int32_t kDadaType = 6;
constexpr int32_t kDadaVariant = 13;
constexpr int32_t kDriverType = 19;
constexpr uint32_t kCarDriveFlags = 33;
constexpr int32_t kCarDriveSpeed = 163840;
constexpr int32_t kBoatDriveSpeed = 819200;
constexpr int32_t kDriveValue = 4096;
constexpr int32_t kCarCruise = 30;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }
bool Up(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }
bool Seated(const Ped& ped) { return ped.IsValid() && ped.GetVehicle().IsValid(); }

// Both bounds belong to the south, so 91 and 269 are south while 90 and 270 are north. The heading
// is expected in degrees from 0 up: -170 would count as north although it points the same way as
// 190.
bool IsHeadingSouth(int32_t heading) { return heading >= 91 && heading <= 269; }

void DeleteIfValid(Entity& entity) {
    if (entity.IsValid()) entity.Delete(0);
}

}  // namespace

// --- the intro ---------------------------------------------------------------------------

cIntroCutscene::~cIntroCutscene() { mBookend.Give(); }

void cIntroCutscene::Begin() {
    TakePlayerControl(1, 0);
    slot = LoadSequence(kIntroScene, kLoadMode);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cIntroCutscene::Callback_DadaEnterCar)));
    SetSequenceCallback(slot, 1, SeqMakeCallback(MVK_SCRIPT_FN(cIntroCutscene::Callback_MoveVivir)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cIntroCutscene::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    SetSequenceAudio(slot, kSceneAudio);
    SetSequenceFlags(slot, false, false);
    // With the picture visible the player is not moved, since the jump would be seen, and the
    // bookend is prepared at once. At a level of 15 or below he is placed first.
    if (GetFadeLevel(GetPlayer(0)) > kFadedLevel) {
        ReadyToPlaySequence();
        return;
    }
    // Behind a dark screen the player is brought to the jetty first.
    if (Up(Player())) {
        Player().SetPosition(kIntroPlayerStart, 1);
        Player().SetHeading(kIntroPlayerHeading);
        QueuePlayerCameraMode(GetPlayer(0), 0);
    }
    SetState(MVK_SCRIPT_FN(cIntroCutscene::ReadyToPlaySequence));
}

void cIntroCutscene::ReadyToPlaySequence() {
    cCutsceneBookend& bookend = CutsceneBookend();
    // The bookend is shared, so the hold on it is taken before its parking point and areas are
    // set. The sequence waits for the bookend's callback.
    mBookend.Take(bookend, *this, slot);
    bookend.SetCarPoint(kIntroCarPark, kIntroCarParkHeading);
    for (int32_t i = 0; i < kIntroClearAreas; ++i) bookend.AddBoxArea(kIntroClearCentres[i], kIntroClearHalves[i]);
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cIntroCutscene::PlaySequenceNow)), kBookendLimit, true, -1, false, false,
                  true);
}

void cIntroCutscene::PlaySequenceNow() {
    PlaySequence(slot, kIntroHeading, kHeadingStyle, true, false, true, true);
    if (!CutsceneBookend().IsFaded()) FadeInNow(GetPlayer(0), kFadeFrames, false, true);
    // Without a living player no walk is ordered, and with it falls the near-point callback that
    // creates the car and Dada. The sequence still plays and its end cue still closes the scene.
    if (!Up(Player())) return;
    Player().SetCollisionMode(1);
    Player().GoToOnFoot(kIntroMeetingPoint, 0);
    Player().SetForceWalk(true);
    Player().OnNearPoint(kIntroMeetingPoint, kNearPoint,
                         MakeCallback(MVK_SCRIPT_FN(cIntroCutscene::Callback_PlayerTurn)));
}

void cIntroCutscene::Callback_PlayerTurn() {
    // Drops the watch that has just fired before the next one is set, so the chain holds one
    // near-point watch at a time. The two car callbacks do the same.
    ClearCallbacks();
    if (Up(Player())) {
        Player().SetCollisionMode(0);
        Player().TurnToFacePoint(kIntroTalkPoint);
    }
    car.Assign(creation::CreateVehicle(carModel, 0, 1, 0));
    // Without a car there is no Dada either: his handle stays empty, and the later steps pass him
    // over through Up.
    if (!car.IsValid()) return;
    car.SetPosition(kIntroCarSpawn, 0, 0);
    car.SetHeading(kIntroCarHeading);
    dada.Assign(creation::CreatePedInVehicle(kDadaType, car, 0, 0, kDadaVariant));
    car.DriveToPosition(kIntroCarPoint1, false, false, kCarDriveFlags, kCarDriveSpeed, kDriveValue);
    car.SetDriveSpeed(kCarCruise);
    car.OnNearPoint(kIntroCarPoint1, kCarNear, MakeCallback(MVK_SCRIPT_FN(cIntroCutscene::Callback_CarTurns)));
}

void cIntroCutscene::Callback_CarTurns() {
    ClearCallbacks();
    if (!Up(car)) return;
    car.DriveToPosition(kIntroCarPoint2, false, false, kCarDriveFlags, kCarDriveSpeed, kDriveValue);
    car.SetDriveSpeed(kCarCruise);
    car.OnNearPoint(kIntroCarPoint2, kCarNear, MakeCallback(MVK_SCRIPT_FN(cIntroCutscene::Callback_CarStops)));
}

void cIntroCutscene::Callback_CarStops() {
    ClearCallbacks();
    if (Up(car)) car.BringToStop(false);
    // Set even when the car is lost, so a living Dada still gets his walk to the talk point.
    WaitFrames(kCarStopFrames, MakeCallback(MVK_SCRIPT_FN(cIntroCutscene::Callback_MoveDada)));
}

void cIntroCutscene::Callback_MoveDada() {
    if (!Up(dada)) return;
    dada.GoToOnFoot(kIntroTalkPoint, 0);
    dada.SetForceWalk(true);
    dada.OnNearPoint(kIntroTalkPoint, kNearPoint, MakeCallback(MVK_SCRIPT_FN(cIntroCutscene::Callback_TurnDada)));
}

void cIntroCutscene::Callback_TurnDada() {
    ClearCallbacks();
    // The player stands at the meeting point facing the talk point; Dada stands at the talk point
    // facing the meeting point, so the two look at each other.
    if (Up(dada)) dada.TurnToFacePoint(kIntroMeetingPoint);
}

void cIntroCutscene::DriveOff() const {
    if (Up(car)) car.DriveToPosition(kIntroDriveOff, false, false, kCarDriveFlags, kCarDriveSpeed, kDriveValue);
}

void cIntroCutscene::Callback_DadaEnterCar() {
    if (!Up(dada)) return;
    // On foot, Dada is told to get in and the car leaves from the enter callback. Already in a
    // seat he has nothing to enter, so the car is sent off directly.
    if (!Seated(dada)) {
        dada.EnterVehicle(car, 0, false, false, 1, 1);
        dada.OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cIntroCutscene::Callback_DadaDrivesOff)));
        return;
    }
    DriveOff();
}

void cIntroCutscene::Callback_DadaDrivesOff() { DriveOff(); }

void cIntroCutscene::Callback_MoveVivir() {
    if (Up(Player())) Player().GoToOnFoot(kIntroPlayerWalk, 0);
    // If Dada is still on his way to the car, the order is left to Callback_DadaDrivesOff;
    // otherwise the car would leave without him.
    if (Seated(dada)) DriveOff();
}

void cIntroCutscene::SequenceEnd() {
    // The played and the skipped end both come here, possibly with the walks half done. Pending
    // callbacks go first, lest one act on a ped or car that is about to be deleted.
    ClearCallbacks();
    if (Player().IsValid()) {
        Player().SetCollisionMode(0);
        // A scene cut short leaves his walks of it under way: they end with
        // it, or he would walk out of the boat he is put in next.
        Player().AbortTasks();
        Player().SetForceWalk(false);
    }
    DeleteIfValid(dada);
    DeleteIfValid(car);
    RestorePlayerControl(0, 0);
    CutsceneBookend().Reset();
    mBookend.Give();
    // Comes last: whoever answers finds the actors gone, control restored and the bookend given
    // back.
    doneHandle.Fire();
}

// --- the outro ---------------------------------------------------------------------------

cOutroCutscene::~cOutroCutscene() { delete mFade; }

sFixedVector cOutroCutscene::DriveTargetFor(int32_t heading) {
    return IsHeadingSouth(heading) ? kOutroBoatSouth : kOutroBoatNorth;
}

void cOutroCutscene::Start(const Vehicle& loadedBoat, const sCallbackHandle& done) {
    boat.Assign(loadedBoat);
    doneHandle = done;
    targetChosen = false;
    const ScriptPlayer& player = Player();
    player.SetCutsceneMode(true);
    player.SetControlLock(0, 1);
    player.SetControlState(true, true);
    SetPdaInputAllowed(false);
    slot = LoadSequence(kOutroScene, kLoadMode);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cOutroCutscene::Callback_Callback1)));
    SetSequenceCallback(slot, 1, SeqMakeCallback(MVK_SCRIPT_FN(cOutroCutscene::Callback_Callback2)));
    SetSequenceCallback(slot, 2, SeqMakeCallback(MVK_SCRIPT_FN(cOutroCutscene::Callback_Callback3)));
    SetSequenceCallback(slot, 3, SeqMakeCallback(MVK_SCRIPT_FN(cOutroCutscene::Callback_Callback4)));
    SetSequenceCallback(slot, 4, SeqMakeCallback(MVK_SCRIPT_FN(cOutroCutscene::Callback_Callback5)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cOutroCutscene::Callback_EndCutsceneNormal));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    SetSequenceCallback(slot, kHeldSkip, SeqMakeCallback(MVK_SCRIPT_FN(cOutroCutscene::Callback_Skipped)));
    // The driver is put in place before PlaySequence and starts walking after it, so he is not
    // seen appearing. If he cannot be created, the other cues still run without him.
    driver.Assign(creation::CreatePedDefault(kDriverType, 0));
    if (driver.IsValid()) {
        driver.SetPosition(kOutroDriverStart, 1);
        driver.SetHeading(kOutroDriverHeading);
    }
    SetSequenceFlags(slot, false, false);
    PlaySequence(slot, kOutroHeading, kHeadingStyle, true, false, true, true);
    if (driver.IsValid()) {
        driver.SetForceWalk(true);
        driver.SetForceRun(false);
        driver.GoToOnFoot(kOutroDriverWalk, 0);
    }
    TakePlayerControl(1, 0);
}

void cOutroCutscene::Callback_Callback1() {
    if (!driver.IsValid() || !boat.IsValid()) return;
    driver.SetForceWalk(true);
    driver.EnterVehicle(boat, 0, true, false, 1, 1);
}

void cOutroCutscene::Callback_Callback2() {
    if (!Up(boat)) return;
    // A driver who has not reached his seat by this cue is put into it, so that the boat does not
    // pull away while he is still walking.
    if (driver.IsValid() && !Seated(driver)) driver.WarpIntoVehicle(boat, 0, 0);
    // Before the boat is put at its place its way out follows from where
    // it points now, as it will then.
    const sFixedVector target = targetChosen ? driveTarget : DriveTargetFor(boat.GetHeading());
    boat.DriveToPosition(target, false, false, 0, kBoatDriveSpeed, kDriveValue);
}

void cOutroCutscene::Callback_Callback3() {
    if (!Up(Player())) return;
    Player().SetForceWalk(true);
    Player().GoToOnFoot(kOutroPlayerWalk1, 0);
}

void cOutroCutscene::Callback_Callback4() {
    if (boat.IsValid()) {
        // The heading is read before the move and snapped to the nearer of two: 200 is south,
        // giving 180 and kOutroBoatSouth; 300 gives 0 and kOutroBoatNorth. The kept target serves
        // Callback_Callback2 if that cue comes later.
        const bool south = IsHeadingSouth(boat.GetHeading());
        boat.SetPosition(kOutroBoatPlace, 0, 0);
        boat.SetHeading(south ? 180 : 0);
        driveTarget = DriveTargetFor(south ? 180 : 0);
        targetChosen = true;
    }
    if (!Player().IsValid()) return;
    // The landing is a place in the world, not an offset from the boat, so he is set ashore even
    // when the boat is gone.
    Player().WarpOutOfVehicleTo(kOutroPlayerLanding, 1, 1);
    Player().SetHeading(kOutroLandingHeading);
}

void cOutroCutscene::Callback_Callback5() {
    if (!Up(Player())) return;
    Player().GoToOnFoot(kOutroPlayerWalk2, 0);
    Player().SetForceWalk(true);
    Player().SetForceRun(false);
}

void cOutroCutscene::LeaveBoatAtEnd() {
    // Both endings pass through here. The driver is removed even if the boat no longer exists.
    DeleteIfValid(driver);
    if (!boat.IsValid()) return;
    boat.SetPosition(kOutroBoatEnd, 0, 0);
    boat.Reset();
}

void cOutroCutscene::Callback_EndCutsceneNormal() {
    // A scene cut short before it set him ashore leaves him aboard: he
    // steps off where it would have.
    if (Player().IsValid() && boat.IsValid() && Player().GetVehicle().Equals(boat)) {
        Player().WarpOutOfVehicleTo(kOutroPlayerLanding, 1, 1);
        Player().SetHeading(kOutroLandingHeading);
    }
    // Must follow the player's exit: the boat is moved far off here and would take a player still
    // seated in it along.
    LeaveBoatAtEnd();
    RestorePlayerControl(0, 0);
    ClearCallbacks();
    doneHandle.Fire();
}

void cOutroCutscene::Callback_Skipped() {
    // A held skip splits the ending in two: the first callback moves the player and the boat, the
    // second reports that the scene is done. The fade object stays owned by this scene until its
    // destructor.
    StartFadeOutAndFadeIn(mFade, MakeCallback(MVK_SCRIPT_FN(cOutroCutscene::Callback_EndCutsceneSetup)),
                          MakeCallback(MVK_SCRIPT_FN(cOutroCutscene::Callback_EndCutscene)), 1, 0, kFadeFrames);
}

void cOutroCutscene::Callback_EndCutsceneSetup() {
    if (Player().IsValid()) {
        // Still aboard when the skip came: he is set ashore.
        if (Player().GetVehicle().IsValid()) Player().WarpOutOfVehicleTo(kOutroPlayerWalk1, 1, 1);
        // Also reaches a player who was already on foot, so both cases end at the same spot.
        Player().SetPosition(kOutroPlayerWalk1, 1);
        Player().SetHeading(kOutroSkippedHeading);
    }
    LeaveBoatAtEnd();
    RestorePlayerControl(0, 1);
}

void cOutroCutscene::Callback_EndCutscene() {
    ClearCallbacks();
    doneHandle.Fire();
}

}  // namespace zhob03
