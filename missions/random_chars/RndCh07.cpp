/*
 * Runs Marcy's two encounters. Number 0 is a drive in her sports car that fills an excitement
 * meter and then goes to the hospital; number 1 is an escort that ends in a staged run-over. After
 * the intro DoMission picks the branch: the first moves between its states as the player gets in
 * and out of the car, the second leaves the work to the escort. Both meet in DoOutro and end in
 * Passed, while losses go to Failed. The sequences' Begin takes no arguments, so the process must
 * fill their public fields first.
 */
#include "missions/random_chars/RndCh07.h"

#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/MainScript.h"
#include "script/library/FadeOutAndFadeIn.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"

namespace rndch07 {

namespace {

// One whole unit in fixed point, so kRunOverSpeed comes to 40 * 4096 = 163840.
constexpr int32_t kUnit = 4096;
constexpr uint8_t kLoadMode = 0;
constexpr uint8_t kFadedEndMode = 70;
constexpr int32_t kStartDelay = 5;
constexpr int32_t kTitleFrames = 210;
constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kMarcyVariant = 9;
constexpr int32_t kDriverType = 1;
constexpr int32_t kBookendLimit = 300;
constexpr int32_t kFadeFrames = 15;
constexpr int32_t kWreckWait = 30;
constexpr uint8_t kLevelsInScene = 0;
constexpr uint8_t kLevelsAfter = 100;
constexpr int32_t kCarDamage = 50;
constexpr int32_t kRunOverDamage = 120;
constexpr int32_t kRunOverSpeed = 40 * kUnit;
constexpr uint32_t kWalkOption = 1u << 30;
constexpr uint32_t kDriveOption = 1u << 29;
constexpr uint32_t kWanderStyle = 33;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }
bool Up(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

void FaceEachOther(const Ped& other) {
    if (!Up(other) || !Player().IsValid()) return;
    Player().TurnToFaceEntity(other);
    other.TurnToFaceEntity(Player());
}

// The two bytes always change together: 0 while a scene plays, 100 from its clean-up on. A new way
// out of a scene has to set them back as well.
void SetPlayerLevels(uint8_t value) {
    SetPlayerByteE(0, value);
    SetPlayerByteF(0, value);
}

void FadeInUnlessVisible() {
    // A level above the threshold counts as visible, and fading in again would be pointless; at
    // the threshold itself the fade still runs.
    if (GetFadeLevel(GetPlayer(0)) <= FadeOutAndFadeIn::kVisibleAbove) {
        FadeIn(GetPlayer(0), kFadeFrames, sCallbackHandle{}, false, true);
    }
}

}  // namespace

// --- the intro -------------------------------------------------------------------------------

cIntro::~cIntro() { mBookend.Give(); }

void cIntro::Begin() {
    TakePlayerControl(1, 0);
    slot = LoadSequence(rndchar::SceneName(kModule, encounter, "INTRO"), kLoadMode);
    // Encounters other than 0 and 1 keep this value and play without a subtitle.
    subtitle = rndchar::kNoSubtitle;
    if (encounter == 0) {
        subtitle = kIntroSubtitle0;
        SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::GetInCar)));
    } else if (encounter == 1) {
        subtitle = kIntroSubtitle1;
    }
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cIntro::SetStateToEndSequence));
    SetSequenceCallback(slot, rndchar::kPlayedEnd, end);
    SetSequenceCallback(slot, rndchar::kSkippedEnd, end);
    SetSequenceFlags(slot, false, false);
    FaceEachOther(marcy);
    SetPlayerLevels(kLevelsInScene);
    // Only encounter 0 puts a car on the street and needs the bookend to clear the place first.
    // The others play at once.
    if (encounter != 0) {
        PlaySequenceNow();
        return;
    }
    cCutsceneBookend& bookend = CutsceneBookend();
    mBookend.Take(bookend, *this, slot);
    bookend.SetCarPoint(kIntroParking, kIntroParkingHeading);
    bookend.AddBoxArea(kIntroBoxCentre, kIntroBoxHalf);
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cIntro::PlaySequenceNow)), kBookendLimit, true, -1, false, false, true);
}

void cIntro::GetInCar() {
    // The cue can come after Marcy or the car has been lost, or when the car could not be made;
    // then nothing is ordered.
    if (Up(marcy) && Up(car)) marcy.EnterVehicle(car, 1, true, false, 1, 1);
}

void cIntro::PlaySequenceNow() {
    PlaySequence(slot, subtitle, rndchar::kSceneHeadingStyle, true, false, true, true);
    FadeInUnlessVisible();
    // The car is made only after the scene has started, and the model must be loaded by now.
    // DelayedStart sees to that by waiting for the models before StartIntro.
    if (encounter != 0 || model == nullptr) return;
    car.Reset();
    car.Assign(creation::CreateVehicle(*model, 0, -1, 0));
    if (car.IsValid()) {
        car.SetColour(kCarColour);
        car.SetPosition(kCarPoint, 0, 1);
        car.SetHeading(kCarHeading);
        car.SetMode(0);
        car.SetDamagePercent(kCarDamage);
        car.SetByteSettingB(1);
    }
    // Leads to SetSportsCar, which gives the process its own handle. It has to happen before
    // EndSequence resets this one.
    carMade.Fire();
}

void cIntro::SetStateToEndSequence() { SetState(MVK_SCRIPT_FN(cIntro::EndSequence)); }

void cIntro::EndSequence() {
    ClearCallbacks();
    SetPlayerLevels(kLevelsAfter);
    mBookend.Give();
    if (encounter == 0) {
        // Marcy is not kept for the drive: the process let go of her in StartIntro, she is deleted
        // here, and the outro creates her anew beside the player.
        if (marcy.IsValid()) marcy.Delete(0);
        car.Reset();
    }
    marcy.Reset();
    RestorePlayerControl(0, 0);
    // Last, because it starts DoMission, which uses the car handle taken over earlier and expects
    // the player to have control.
    done.Fire();
}

// --- the outro -------------------------------------------------------------------------------

cOutro::~cOutro() {
    // TidyUp gives the bookend back on the usual path. A fade was created only if the scene ended
    // short of the door, and deleting null does nothing.
    mBookend.Give();
    delete mFade;
}

void cOutro::Begin() {
    TakePlayerControl(1, 0);
    slot = LoadSequence(rndchar::SceneName(kModule, encounter, "OUTRO"), kLoadMode);
    if (encounter == 0) {
        subtitle = kOutroSubtitle0;
        SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::WalkIntoHospital)));
        const Vehicle vehicle = Player().GetVehicle();
        if (vehicle.IsValid()) {
            marcy.Reset();
            // Stands in for the Marcy deleted after the intro, in the seat numbered 1, while the
            // driver in RunMarcyOver gets -1. With the player on foot nobody is created, and the
            // later steps check for her.
            marcy.Assign(creation::CreatePedInVehicle(kModule.pedType, vehicle, 1, 0, kMarcyVariant));
        }
    } else {
        subtitle = kOutroSubtitle1;
        // Cue numbers belong to the loaded scene: cue 0 walks her to the door in encounter 0, but
        // swaps her for the double here.
        SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::MoveMarcy)));
        SetSequenceCallback(slot, 1, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::RunMarcyOver)));
    }
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cOutro::SetStateToEndSequence));
    SetSequenceCallback(slot, rndchar::kPlayedEnd, end);
    SetSequenceCallback(slot, rndchar::kSkippedEnd, end);
    SetSequenceFlags(slot, false, false);
    SetPlayerLevels(kLevelsInScene);
    cCutsceneBookend& bookend = CutsceneBookend();
    mBookend.Take(bookend, *this, slot);
    if (encounter == 0) {
        bookend.SetCarPoint(kHospitalParking, kHospitalParkingHeading);
        bookend.AddBoxArea(kHospitalBoxCentre, kHospitalBoxHalf);
    } else {
        bookend.SetCarPoint(kDestination, kStreetParkingHeading);
        bookend.AddBoxArea(kStreetBoxCentreA, kStreetBoxHalfA);
        bookend.AddBoxArea(kStreetBoxCentreB, kStreetBoxHalfB);
    }
    // The sequence waits until the bookend calls back; PlaySequenceNow does not run before that.
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cOutro::PlaySequenceNow)), kBookendLimit, true, -1, false, false, true);
}

void cOutro::PlaySequenceNow() {
    PlaySequence(slot, subtitle, rndchar::kSceneHeadingStyle, true, false, true, true);
    FadeInUnlessVisible();
    // In encounter 0 the scene's own cue moves Marcy. In encounter 1 she and the player walk to
    // their marks from the start, and each turns on arrival.
    if (encounter != 1) return;
    if (Up(marcy)) {
        marcy.SetForceWalk(true);
        marcy.GoToOnFoot(kMarcyWalk, 0);
        marcy.OnNearPoint(kMarcyWalk, kWalkRadius, MakeCallback(MVK_SCRIPT_FN(cOutro::MarcyTurnToPlayer)));
    }
    if (Up(Player())) {
        Player().GoToOnFoot(kPlayerWalk, 0);
        Player().OnNearPoint(kPlayerWalk, kWalkRadius, MakeCallback(MVK_SCRIPT_FN(cOutro::PlayerTurnToMarcy)));
    }
}

void cOutro::MarcyTurnToPlayer() {
    if (!Up(marcy)) return;
    marcy.AbortTasks();
    // She faces the player's mark rather than the player, so her pose is right even if he is still
    // on his way there.
    marcy.TurnToFacePoint(kPlayerWalk);
}

void cOutro::PlayerTurnToMarcy() {
    if (Up(Player())) Player().TurnToFacePoint(kMarcyWalk);
}

void cOutro::WalkIntoHospital() {
    if (!Up(marcy)) return;
    marcy.SetCollisionMode(1);
    marcy.SetForceWalk(true);
    marcy.GoToOnFoot(kHospitalDoor, 0);
}

// The double walks into the road in Marcy's place; Marcy herself waits out
// of sight by the hospital until the clean-up.
void cOutro::MoveMarcy() {
    if (!marcy.IsValid()) return;
    marcyDouble.Reset();
    marcyDouble.Assign(creation::CreatePed(kModule.pedType, kMarcyVariant, 0));
    if (marcyDouble.IsValid()) {
        // Must be read before Marcy is moved below, or the double would appear by the hospital
        // instead of in the street.
        marcyDouble.SetPosition(marcy.GetPosition(), 1);
        marcyDouble.SetHeading(marcy.GetHeading());
    }
    marcy.SetPosition(kMarcyPoint1, 1);
    if (!marcyDouble.IsValid()) return;
    marcyDouble.AbortTasks();
    marcyDouble.ClearEnemies();
    // With a health of 1 the slightest damage from the car is enough to kill her.
    marcyDouble.SetHealth(1);
    marcyDouble.SetForceWalk(true);
    marcyDouble.GoToOnFoot(kDoubleWalk, kWalkOption);
    // At one unit from the end of her walk she turns towards the place where the car will start.
    marcyDouble.OnNearPoint(kDoubleWalk, kUnit, MakeCallback(MVK_SCRIPT_FN(cOutro::TurnMarcy)));
}

void cOutro::TurnMarcy() {
    if (Up(marcyDouble)) marcyDouble.TurnToFacePoint(kRunOverStart);
}

void cOutro::RunMarcyOver() {
    if (model == nullptr) return;
    runOverCar.Reset();
    // Made only at this cue. The model was requested in Init for encounter 1 alone, and DoOutro
    // passes it on for that encounter.
    runOverCar.Assign(creation::CreateVehicle(*model, 0, -1, 0));
    if (!runOverCar.IsValid()) return;
    runOverCar.SetColour(kCarColour);
    driver.Reset();
    driver.Assign(creation::CreatePedInVehicle(kDriverType, runOverCar, -1, 0, 0));
    if (driver.IsValid()) {
        driver.RemoveAllWeapons();
        driver.ClearEnemies();
    }
    runOverCar.SetRotation(0, 0, 0);
    runOverCar.SetPosition(kRunOverStart, 0, 1);
    runOverCar.SetHeading(0);
    runOverCar.DriveToPosition(kRunOverEnd, true, false, kDriveOption, kRunOverSpeed, kUnit);
    runOverCar.SetDamagePercent(kRunOverDamage);
    const sShortVector forward = runOverCar.GetForwardVector();
    // Sets the car moving at once instead of letting it pull away from rest. A forward vector of
    // {0, 4096, 0} gives {0, 163840, 0}, which matches kRunOverSpeed.
    runOverCar.SetVelocity({forward.x * 40, forward.y * 40, forward.z * 40});
}

void cOutro::SetStateToEndSequence() { SetState(MVK_SCRIPT_FN(cOutro::EndSequence)); }

void cOutro::EndSequence() {
    ClearCallbacks();
    // Deleting Marcy in full view would show, so a fade covers it if she is alive and still
    // outside the door radius. At exactly the radius she counts as arrived. The product is taken
    // in 64 bits because squared fixed-point distances soon outgrow 32.
    const bool shortOfTheDoor =
        encounter == 0 && Up(marcy) &&
        DistanceSquared(marcy.GetPosition(), kHospitalDoor) > int64_t{kDoorRadius} * kDoorRadius;
    if (shortOfTheDoor) {
        SetSequenceEndMode(slot, kFadedEndMode);
        StartFadeOutAndFadeIn(mFade, MakeCallback(MVK_SCRIPT_FN(cOutro::FadeCleanup)),
                              MakeCallback(MVK_SCRIPT_FN(cOutro::FadeFinish)), 1, 0, kFadeFrames);
        // done is not fired yet: FadeFinish does it at the end of the fade, after FadeCleanup has
        // tidied up. Falling through would do both twice.
        return;
    }
    TidyUp();
    RestorePlayerControl(0, 0);
    done.Fire();
}

void cOutro::FadeCleanup() { TidyUp(); }

void cOutro::FadeFinish() {
    RestorePlayerControl(0, 1);
    QueuePlayerCameraMode(GetPlayer(0), 0);
    done.Fire();
}

void cOutro::TidyUp() {
    SetPlayerLevels(kLevelsAfter);
    mBookend.Give();
    // The double is let go, not deleted, so this step does not take her body off the road.
    marcyDouble.Reset();
    if (marcy.IsValid()) {
        if (encounter == 1) {
            // The real Marcy, who waited elsewhere, is killed here, so that she too is dead after
            // the encounter.
            if (marcy.IsAlive()) marcy.SetHealth(0);
        } else {
            marcy.Delete(0);
        }
    }
    marcy.Reset();
    driver.Reset();
    // The car is not removed but sent off into traffic, unless it was wrecked.
    if (Up(runOverCar)) runOverCar.DriveWander(true, kWanderStyle, kUnit);
    runOverCar.Reset();
    marcyMark.Clear();
    playerMark.Clear();
}

// --- the main process ------------------------------------------------------------------------

void cRND_CH07::Init() {
    encounter = GetLaunchParam();
    LoadMissionText(kModule.textTable);
    NameEndPaths(MVK_SCRIPT_FN(cRND_CH07::Failed), MVK_SCRIPT_FN(cRND_CH07::Failed));
    contactArea.SetCentreRadius3D(encounter == 1 ? kMarcyPoint1 : kMarcyPoint0, rndchar::kFindRadius);
    marcy = rndchar::AdoptCharacter(kModule, encounter);
    // Without a character to adopt, Marcy is created at the point that belongs to the encounter,
    // with no tasks or enemies, facing the player.
    if (!marcy.IsValid()) {
        marcy.Assign(creation::CreatePed(kModule.pedType, kMarcyVariant, 0));
        if (marcy.IsValid()) {
            marcy.SetPosition(encounter == 1 ? kMarcyPoint1 : kMarcyPoint0, 1);
            marcy.AbortTasks();
            marcy.ClearEnemies();
            marcy.TurnToFaceEntity(Player());
        }
    }
    carModel.Request(kCarModel);
    // Only the second encounter's outro needs this model. OnModelsLoaded in DelayedStart then
    // waits for whatever was requested here.
    if (encounter == 1) runOverModel.Request(kRunOverModel);
    WaitFrames(kStartDelay, MakeCallback(MVK_SCRIPT_FN(cRND_CH07::DelayedStart)));
}

// While the player is wasted or busted the mission frame's death path has
// his loss in hand: the hook fails only a player gone otherwise.
void cRND_CH07::OnEnterState() {
    const ScriptPlayer& player = Player();
    // The hooks are set again on each state entry, so the states themselves need not arm them.
    if (Up(player)) {
        player.OnBusted(MakeCallback(MVK_SCRIPT_FN(cRND_CH07::SetStateToFailed)));
        player.OnDeath(MakeCallback(MVK_SCRIPT_FN(cRND_CH07::SetStateToFailed)));
        // Once a failure has been recorded the car is no longer watched, so its loss cannot start
        // a second failure.
        if (failWord == kNotFailed && Up(car)) {
            car.OnDeath(MakeCallback(MVK_SCRIPT_FN(cRND_CH07::SetStateToWaitBeforeCarDestroyed)));
        }
        return;
    }
    // Without the IsEntering test, entering Failed with the player gone would ask for Failed again
    // from its own entry.
    if (!player.IsWastedOrBusted() && !IsEntering(MVK_SCRIPT_FN(cRND_CH07::Failed))) {
        SetState(MVK_SCRIPT_FN(cRND_CH07::Failed));
    }
}

void cRND_CH07::DelayedStart() {
    ClearCallbacks();
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cRND_CH07::StartIntro)));
}

void cRND_CH07::StartIntro() {
    ClearCallbacks();
    intro.model = &carModel;
    intro.marcy.Reset();
    intro.marcy.Assign(marcy);
    intro.encounter = encounter;
    intro.carMade = MakeCallback(MVK_SCRIPT_FN(cRND_CH07::SetSportsCar));
    intro.done = MakeCallback(MVK_SCRIPT_FN(cRND_CH07::DoMission));
    intro.Begin();
    // In encounter 0 the intro deletes her, so the process gives up its handle and later checks do
    // not take that for her death. In encounter 1 the handle is kept for the escort.
    if (encounter == 0) marcy.Reset();
}

void cRND_CH07::SetSportsCar() {
    car.Reset();
    car.Assign(intro.car);
}

// An encounter Marcy lacks has nothing to play: a plain failure, her
// progress kept, instead of holding the mission slot.
void cRND_CH07::DoMission() {
    switch (encounter) {
        case 0:
            excitement.speedMonitor.car.Reset();
            // The meter's speed monitor holds its own handle to the car, and StopTheMeter lets go
            // of it.
            excitement.speedMonitor.car.Assign(car);
            // Zeroed here, once, and not in ProvideExcitement, which runs again each time the
            // player gets back in.
            excitement.Zero();
            PrintCentredText(kTitle0, 0, kTitleFrames, 1);
            SetState(MVK_SCRIPT_FN(cRND_CH07::StartMission0));
            break;
        case 1:
            PrintCentredText(kTitle1, 0, kTitleFrames, 1);
            SetState(MVK_SCRIPT_FN(cRND_CH07::StartMission1));
            break;
        default: SetState(MVK_SCRIPT_FN(cRND_CH07::Failed)); break;
    }
}

// --- encounter 1: the sports car ------------------------------------------------------------

bool cRND_CH07::CarUsable() const { return Up(car) && car.IsDrivable(); }

void cRND_CH07::StartMission0() { SetState(MVK_SCRIPT_FN(cRND_CH07::GetInMarcysCar)); }

void cRND_CH07::AskForTheCar(bool back) {
    if (!CarUsable()) return;
    // The state is entered again after the player takes a wrong vehicle. A marker still in place
    // is kept with its route, and only the objective is printed anew.
    if (!carMarker.IsValid()) {
        carMarker = CreateMarkerOnEntity(car, 4, 1);
        ConfigureMarker(carMarker, 9, 0, kFixedOne, 0);
        SetGpsRouteToLocation(car.GetPosition(), true, kCarRoute, 9, carMarker);
    }
    PrintObjective(kGetInText, kObjectiveFrames, true, true);
    // The states before and after the meter is full share this code and differ in the handler: one
    // leads to ProvideExcitement, the other to GoToHospital.
    if (back) {
        Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cRND_CH07::CheckPlayerBackInMarcysCar)));
    } else {
        Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cRND_CH07::CheckPlayerInMarcysCar)));
    }
}

void cRND_CH07::GetInMarcysCar() { AskForTheCar(false); }
void cRND_CH07::GetInBackMarcysCar() { AskForTheCar(true); }

void cRND_CH07::CheckPlayerInMarcysCar() {
    // The event does not say which vehicle was entered, so it is compared here. Any other one
    // re-enters the asking state, which arms the event again.
    if (car.IsValid() && Player().GetVehicle().Equals(car)) {
        SetState(MVK_SCRIPT_FN(cRND_CH07::ProvideExcitement));
    } else {
        SetState(MVK_SCRIPT_FN(cRND_CH07::GetInMarcysCar));
    }
}

void cRND_CH07::CheckPlayerBackInMarcysCar() {
    if (car.IsValid() && Player().GetVehicle().Equals(car)) {
        SetState(MVK_SCRIPT_FN(cRND_CH07::GoToHospital));
    } else {
        SetState(MVK_SCRIPT_FN(cRND_CH07::GetInBackMarcysCar));
    }
}

void cRND_CH07::ProvideExcitement() {
    if (!CarUsable()) return;
    // Switched on only for this drive. Each way out switches it off: leaving the car, filling the
    // meter, and Cleanup for a failure in between.
    SetWorldByteSwitch(1);
    // The car's marker and route go now that the player is in it. Clearing the marker also lets
    // AskForTheCar make a new one if he gets out.
    carMarker.Clear();
    ClearGpsRouteNow();
    PrintObjective(kExcitementText, kObjectiveFrames, true, true);
    excitement.Show();
    // Leads on to the hospital when the meter reports that it is done; getting out of the car
    // first goes back to asking for it.
    excitement.Start(MakeCallback(MVK_SCRIPT_FN(cRND_CH07::SetStateToGoToHospital)));
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cRND_CH07::PlayerExitedMarcysCar)));
}

// The bar hides with its total kept: getting back in carries on from it.
void cRND_CH07::PlayerExitedMarcysCar() {
    SetWorldByteSwitch(0);
    excitement.Stop();
    excitement.Hide();
    SetState(MVK_SCRIPT_FN(cRND_CH07::GetInMarcysCar));
}

void cRND_CH07::SetStateToGoToHospital() {
    SetWorldByteSwitch(0);
    // Printed here and not in GoToHospital, so the title does not come up again each time the
    // player returns to the car.
    PrintCentredText(kHospitalTitle, 0, kTitleFrames, 1);
    SetState(MVK_SCRIPT_FN(cRND_CH07::GoToHospital));
}

// Called on each entry to GoToHospital and again from Cleanup, so it also runs on a meter that has
// already been stopped and destroyed.
void cRND_CH07::StopTheMeter() {
    excitement.Stop();
    excitement.speedMonitor.car.Reset();
    excitement.Hide();
    excitement.DestroyBar();
}

void cRND_CH07::GoToHospital() {
    if (!CarUsable()) return;
    StopTheMeter();
    carMarker.Clear();
    // Getting out clears this marker, so the route is set again on return. The marker handle
    // decides both, and the two must be cleared together.
    if (!hospitalMarker.IsValid()) {
        hospitalMarker = CreateMarkerAtPosition(kHospital, 1, 1);
        ConfigureMarker(hospitalMarker, 7, 0, kFixedOne, 0);
        SetGpsRouteToLocation(kHospital, false, kHospitalRoute, 7, hospitalMarker);
    }
    PrintObjective(kHospitalText, kObjectiveFrames, true, true);
    hospitalArea.SetCentreRadius(kHospital, kHospitalRadius);
    // Getting out leaves this state, so the area is normally reached in Marcy's car, and the outro
    // can then seat her in the player's vehicle.
    Player().OnEnterArea(hospitalArea, MakeCallback(MVK_SCRIPT_FN(cRND_CH07::SetStateToDoOutro)));
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cRND_CH07::PlayerExitedMarcysCarAgain)));
}

void cRND_CH07::PlayerExitedMarcysCarAgain() {
    hospitalMarker.Clear();
    // The hospital route must go before AskForTheCar draws the one back to the car.
    ClearGpsRouteNow();
    SetState(MVK_SCRIPT_FN(cRND_CH07::GetInBackMarcysCar));
}

// --- encounter 2: the walk across town ------------------------------------------------------

void cRND_CH07::StartMission1() {
    trafficArea.SetCentreSize(kTrafficBoxCentre, kTrafficBoxHalf);
    // Keeps the area's nodes off for the whole escort and the outro; Cleanup turns them on again
    // on a pass and on a failure.
    trafficArea.SetNodesOff(true);
    escort.takeText = kTakeText;
    escort.leftBehindText = kLeftBehindText;
    escort.routeText = kEscortRoute;
    // Arrival goes straight to the outro. The failure handler needs no details, since Failed reads
    // the reason from escort.failKind.
    escort.Start(marcy, kDestination, MakeCallback(MVK_SCRIPT_FN(cRND_CH07::SetStateToDoOutro)),
                 MakeCallback(MVK_SCRIPT_FN(cRND_CH07::SetStateToFailed)), Vehicle(), -1);
}

// --- the outro and the ends -----------------------------------------------------------------

void cRND_CH07::SetStateToDoOutro() { SetState(MVK_SCRIPT_FN(cRND_CH07::DoOutro)); }

void cRND_CH07::DoOutro() {
    // Drops what the drive or the escort had armed, so that a late event cannot start the outro
    // again or fail it.
    ClearCallbacks();
    const Vehicle vehicle = Player().GetVehicle();
    if (vehicle.IsValid()) vehicle.BringToStop(false);
    if (encounter == 1) {
        // She is the outro's from here: its run-over is no death of hers
        // that fails the encounter.
        outro.model = &runOverModel;
        outro.marcy.Reset();
        outro.marcy.Assign(marcy);
        marcy.Reset();
    } else {
        // Markers and the route belong to the drive alone; the escort branch sets none of them
        // here.
        carMarker.Clear();
        hospitalMarker.Clear();
        ClearGpsRouteNow();
    }
    outro.encounter = encounter;
    outro.done = MakeCallback(MVK_SCRIPT_FN(cRND_CH07::OutroFinished));
    outro.Begin();
}

void cRND_CH07::OutroFinished() {
    WaitFrames(rndchar::kPassWait, MakeCallback(MVK_SCRIPT_FN(cRND_CH07::SetStateToPassed)));
}

void cRND_CH07::SetStateToPassed() { SetState(MVK_SCRIPT_FN(cRND_CH07::Passed)); }

// Entered while the player is wasted or busted, the mission frame sends
// this down the death path instead: no pass, no progress.
void cRND_CH07::Passed() {
    // Cleans up before the pass is reported, so the switch, the markers and the traffic nodes are
    // back to normal by then.
    Cleanup();
    rndchar::ReportPass(kModule);
}

void cRND_CH07::SetStateToWaitBeforeCarDestroyed() { SetState(MVK_SCRIPT_FN(cRND_CH07::WaitBeforeCarDestroyed)); }

void cRND_CH07::WaitBeforeCarDestroyed() {
    // The objectives and the route point to a car that no longer exists, so they go at once,
    // before the wait.
    ClearAllObjectives();
    ClearObjective();
    carMarker.Clear();
    hospitalMarker.Clear();
    ClearGpsRouteNow();
    WaitFrames(kWreckWait, MakeCallback(MVK_SCRIPT_FN(cRND_CH07::SetStateToCarDestroyed)));
}

void cRND_CH07::SetStateToCarDestroyed() { SetState(MVK_SCRIPT_FN(cRND_CH07::CarDestroyed)); }

// A wasted or busted player never gets here: the mission frame's death path
// takes the state change.
void cRND_CH07::CarDestroyed() {
    // A failure already recorded keeps its reason.
    if (failWord != kNotFailed) return;
    failWord = kMarcyOrCarLost;
    SetState(MVK_SCRIPT_FN(cRND_CH07::Failed));
}

void cRND_CH07::SetStateToFailed() { SetState(MVK_SCRIPT_FN(cRND_CH07::Failed)); }

void cRND_CH07::Failed() {
    // Death is tested before loss, so a Marcy who died after being left behind counts as dead. If
    // neither applies, the value set by CarDestroyed is kept.
    if (marcy.IsValid() && !marcy.IsAlive()) {
        failWord = kMarcyOrCarLost;
    } else if (escort.failKind == cEscort::kBuddyLost) {
        failWord = kMarcyLost;
    }
    if (failWord == kMarcyOrCarLost && marcy.IsValid()) {
        const sFixedVector point = encounter == 1 ? kMarcyPoint1 : kMarcyPoint0;
        // Has to be done before Cleanup, which resets the handle. A body near the encounter's
        // starting point is deleted, one farther off is let go.
        if (DistanceSquared(marcy.GetPosition(), point) <= int64_t{kCleanupRadius} * kCleanupRadius) marcy.Delete(0);
    }
    Cleanup();
    switch (failWord) {
        case kMarcyOrCarLost: EndMission(false, 3, kDiedText); break;
        case kMarcyLost: EndMission(false, 3, kLostText); break;
        // Reached when neither Marcy nor the car was lost, for instance when the player was wasted
        // or busted; no text is shown.
        default: EndMission(false, 0, 0); break;
    }
}

void cRND_CH07::Cleanup() {
    ClearCallbacks();
    // The switch, the meter, the markers and the route are used in the drive only, so the escort
    // encounter leaves them alone.
    if (encounter == 0) {
        SetWorldByteSwitch(0);
        StopTheMeter();
        carMarker.Clear();
        hospitalMarker.Clear();
        ClearGpsRouteNow();
    }
    if (marcy.IsValid()) {
        // Marcy walks off only if she is alive and on foot; in a vehicle she is left where she
        // sits. After the escort's outro the handle is already empty and this is passed over.
        if (marcy.IsAlive() && !marcy.GetVehicle().IsValid()) marcy.Wander(0);
        marcy.Reset();
    }
    car.Reset();
    // The nodes have to come back on before Clear, while the area still describes the box set in
    // StartMission1.
    trafficArea.SetNodesOff(false);
    trafficArea.Clear();
}

// --- the module ------------------------------------------------------------------------------

namespace {

cScriptModule<cRND_CH07, &cRND_CH07::Init> gModule(kModule.name);

}  // namespace

// Relies on gModule being registered under this descriptor, so that the process is a cRND_CH07.
// Null passes through the cast unchanged.
cRND_CH07* RunningMission() { return static_cast<cRND_CH07*>(RunningMissionProcess(kModule.descriptor)); }

void RegisterRndCh07Module() { RegisterOverlayModule(kModule.descriptor, gModule); }

}  // namespace rndch07
