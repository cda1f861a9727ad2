/*
 * Drives one mission from its opening to its end report as a chain of states and callbacks. The
 * opening's scenes lead through a movie to the set-up, then come the sinking car, the swim ashore,
 * the optional car theft, the meeting and the drive to the safehouse. A state change voids the
 * handles made before it and arms the death and arrest watch anew; a handler that clears its
 * callbacks but stays in its state must call OnEnterState itself to keep that watch. One area and
 * one marker are reused for each destination in turn, so the old goal is cleared before the next
 * is set. Failed and Passed do the final clean-up.
 */
#include "missions/ken_a/kena01.h"

#include "engine/core/ProgressRecord.h"
#include "engine/renderer/TextTable.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/ken_a/KenAFrame.h"
#include "missions/main/ContextHelp.h"
#include "missions/main/GarageManager.h"
#include "script/library/ScriptFunctions.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/CreationCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/HudOverlayCommands.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PdaScriptCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"
#include "script/runtime/TimeOfDay.h"

// The string has to match the class name in the mission's row, or RegisterModule refuses the
// module.
CKEN_A01 gKEN_A01("CKEN_A01");

void RegisterKenA01Module() { kena::RegisterModule(kena01::kMissionId, gKEN_A01); }

namespace kena01 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kTolerance = kFixedOne;
constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kCentredFont = 0;
constexpr int32_t kCentredColour = 1;
constexpr int32_t kFadeFrames = 15;
constexpr uint8_t kSkipGuardFrames = 60;
constexpr uint8_t kSceneCamera = 1;
constexpr int32_t kHudParts = 3;
constexpr int32_t kLandingWait = 30;
constexpr int32_t kIntroFirstWait = 15;
constexpr int32_t kIntroSecondWait = 60;
constexpr int32_t kDriveSceneWait = 30;
constexpr uint8_t kDriveSceneCamera = 70;
constexpr int32_t kIntroCarColour = 10;
constexpr int32_t kIntroTime = 54476;
constexpr int32_t kSetupTime = 66764;
constexpr int32_t kEscapeBlast = 8;
constexpr int32_t kSurfaceWait = 10;
constexpr int32_t kLeaveCarWait = 30;
constexpr int32_t kShoreWait = 30;
constexpr int32_t kKenzosRetry = 30;
constexpr int32_t kDoorMarkerWait = 32;
constexpr int32_t kPassWait = 60;
constexpr int32_t kParkWait = 60;
constexpr int32_t kSecondHelpDelay = 210;
constexpr int32_t kHandbrakeFrames = 180;
// The destination blips and the routes drawn to them: the kind and colour
// are left to the mission; these are the ones its other blips use.
constexpr int32_t kDestinationBlip = 1;
constexpr int32_t kRouteColour = 7;
constexpr int32_t kCarBlipKind = 4;
constexpr int32_t kCarBlipColour = 9;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
PlayerIndexHandle FirstPlayer() { return GetPlayer(kFirstPlayer); }
bool InVehicle() { return Player().IsValid() && Player().GetVehicle().IsValid(); }
// True during a fade in either direction as well as on a dark screen, so a caller that waits for
// false gets a picture that has settled.
bool FadedOutOrFading() { return IsFadedOut(FirstPlayer(), true, false) || IsFading(FirstPlayer(), true, false); }

void HideHudParts() {
    for (int32_t part = 0; part < kHudParts; ++part) SetHudOverlayPartVisible(part, 0);
}

void ShowObjective(uint16_t textId) { PrintObjective(textId, kObjectiveFrames, true, true); }
void ShowCentred(uint16_t textId) { PrintCentredText(textId, kCentredFont, kObjectiveFrames, kCentredColour); }

void StopPlayersVehicle() {
    if (InVehicle()) Player().GetVehicle().BringToStop(false);
}

}  // namespace

// --- start and death watch ---------------------------------------------------

void cKEN_A01::Launch() {
    SetCurrentMissionId(kMissionId);
    SetNextSequenceSkipGuard(kSkipGuardFrames);
    Player().RemoveAllWeapons();
    SetMapTutorialStep(0);
    // A player out of play at any state entry goes down the death path,
    // which reports (0, 0, 0).
    NameEndPaths(MVK_SCRIPT_FN(cKEN_A01::Failed), MVK_SCRIPT_FN(cKEN_A01::Failed), MVK_SCRIPT_FN(cKEN_A01::Passed));
    // Has to come after NameEndPaths: with both screens already out, FadedInit runs inside this
    // call and changes state at once, and that state entry may already need the death path.
    kena::FadeOutThen(*this, 1, {true, true}, MVK_SCRIPT_FN(cKEN_A01::FadedInit));
    ClearBrief();
}

// Runs on state changes, and is also called by hand after ClearCallbacks. It arms nothing for a
// player who is invalid or dead.
void cKEN_A01::OnEnterState() {
    kena::ArmDeathAndArrest(*this, kena::eDeathWatch::kWhilePlayerUp, MVK_SCRIPT_FN(cKEN_A01::PlayerDead),
                            MVK_SCRIPT_FN(cKEN_A01::PlayerBusted));
}

// --- the opening -------------------------------------------------------------

void cKEN_A01::FadedInit() {
    SuspendSafehouses(false);
    // A forced first mission goes past the whole opening. DoneIntro copes with that: it tests the
    // intro car and driver before deleting them and detaches the player only if he is attached.
    if (IsFirstMissionForced() != 0) {
        SetState(MVK_SCRIPT_FN(cKEN_A01::DoneIntro));
        return;
    }
    introCarModel.Request(kIntroCarModel);
    secondIntroModel.Request(kSecondIntroModel);
    // A set that is not there is logged by the loader; the opening goes on.
    introSprites.LoadScriptSpriteSet(kIntroSpriteSet);
    SetState(MVK_SCRIPT_FN(cKEN_A01::DoPlaneIntro));
}

void cKEN_A01::DoPlaneIntro() {
    // The first handle goes on to the next scene, while the second leaves the chain for StartIntro
    // and so passes over the landing and port scenes too.
    preIntro.Start(MakeCallback(MVK_SCRIPT_FN(cKEN_A01::DonePlaneIntro)),
                   MakeCallback(MVK_SCRIPT_FN(cKEN_A01::StartIntro)));
}

void cKEN_A01::DonePlaneIntro() { SetState(MVK_SCRIPT_FN(cKEN_A01::DoLandingIntro)); }

void cKEN_A01::DoLandingIntro() {
    planeLand.Start(MakeCallback(MVK_SCRIPT_FN(cKEN_A01::DoneLandingIntro)),
                    MakeCallback(MVK_SCRIPT_FN(cKEN_A01::StartIntro)));
}

void cKEN_A01::DoneLandingIntro() { SetState(MVK_SCRIPT_FN(cKEN_A01::WaitAfterLanding)); }

void cKEN_A01::WaitAfterLanding() {
    WaitFrames(kLandingWait, MakeCallback(MVK_SCRIPT_FN(cKEN_A01::DoneWaitingAfterLanding)));
}

void cKEN_A01::DoneWaitingAfterLanding() { SetState(MVK_SCRIPT_FN(cKEN_A01::DoPortIntro)); }

void cKEN_A01::DoPortIntro() {
    // The airport scene ends on its done handle when played or tapped, on
    // its skip handle when skipped otherwise: both lead to the movie.
    portIntro.Start(MakeCallback(MVK_SCRIPT_FN(cKEN_A01::DonePortIntro)),
                    MakeCallback(MVK_SCRIPT_FN(cKEN_A01::StartIntro)));
}

void cKEN_A01::DonePortIntro() { SetState(MVK_SCRIPT_FN(cKEN_A01::StartIntro)); }

void cKEN_A01::StartIntro() {
    // Reached either as a state or straight from a scene's second handle. In the second case no
    // state change has voided the scene's other handle, so it is dropped here.
    ClearCallbacks();
    BeginScriptCameraShot(FirstPlayer(), true, 0);
    StopMusic();
    PauseMusicStream(true);
    WaitFrames(kIntroFirstWait, MakeCallback(MVK_SCRIPT_FN(cKEN_A01::NextPartStartIntro)));
}

void cKEN_A01::NextPartStartIntro() {
    ClearCallbacks();
    const ScriptPlayer& player = Player();
    player.SetPosition(kIntroPlayer);
    player.SetControlLock(1, 1);
    introCar = creation::CreateVehicle(introCarModel, kFirstPlayer, 0, 0);
    // Creation can fail, so each later use of the car tests it again; without a car the movie
    // still plays, with no driver and the player unattached.
    if (introCar.IsValid()) {
        introCar.SetPosition(kIntroCarPoint);
        introCar.SetHeading(180);
        introCar.SetColour(kIntroCarColour);
        introCar.SetFlagB(true);
    }
    SetStreamingMode(0);
    if (introCar.IsValid()) introDriver = creation::CreatePedInVehicle(kIntroDriverModel, introCar, 0, kFirstPlayer, 0);
    player.AbortTasks();
    // The hidden player rides along with the car through the movie. DoneIntro takes him off again,
    // or GiveBackThePlayer if the mission fails first.
    if (introCar.IsValid()) player.AttachTo(introCar, {0, 0, 0}, 1);
    player.SetVisible(false);
    player.SetControlLock(0, 1);
    SetPlayerByteF(kFirstPlayer, 200);
    int32_t time = kIntroTime;
    SetTimeOfDay(time);
    SetClockSpeed(0, true);
    SetSoundManagerFlagB(0);
    // Stays off until UnloadDrivingSequence, or until GiveBackThePlayer when the mission fails
    // during the movie.
    SetPedVoicesEnabled(false);
    WaitFrames(kIntroSecondWait, MakeCallback(MVK_SCRIPT_FN(cKEN_A01::WaitUntilPreviousSequenceOver)));
}

void cKEN_A01::WaitUntilPreviousSequenceOver() {
    ClearCallbacks();
    introDrive.currentSlot = introDrive.LoadSequence(kFakeDriveScene, kDriveSceneCamera);
    introDrive.lineStarted = false;
    // Covers a movie that ends within the next 30 frames. After them
    // WaitedUntilPreviousSequenceOver changes state, which voids this handle, and the next state
    // gives a new one.
    introDrive.doneHandle = MakeCallback(MVK_SCRIPT_FN(cKEN_A01::WaitBeforeEndingCredits));
    introDrive.SetState(MVK_SCRIPT_FN(cIntroDrive::StartMovie));
    WaitFrames(kDriveSceneWait, MakeCallback(MVK_SCRIPT_FN(cKEN_A01::WaitedUntilPreviousSequenceOver)));
}

void cKEN_A01::WaitedUntilPreviousSequenceOver() { SetState(MVK_SCRIPT_FN(cKEN_A01::SHITFADEOUTDELAY)); }

void cKEN_A01::SHITFADEOUTDELAY() {
    // The handle given before this state change died with it.
    introDrive.doneHandle = MakeCallback(MVK_SCRIPT_FN(cKEN_A01::WaitBeforeEndingCredits));
}

void cKEN_A01::WaitBeforeEndingCredits() { SetState(MVK_SCRIPT_FN(cKEN_A01::DoneIntroMakeSureFaded)); }

void cKEN_A01::DoneIntroMakeSureFaded() {
    ClearCallbacks();
    // If the movie has left both screens dark, the unload follows at once; otherwise it waits for
    // the 15-frame fade.
    kena::FadeOutThen(*this, kFadeFrames, {true, true}, MVK_SCRIPT_FN(cKEN_A01::UnloadDrivingSequence));
}

void cKEN_A01::UnloadDrivingSequence() {
    UnsplitScreen();
    EnableSplitScreen(0);
    SetPedVoicesEnabled(true);
    SetState(MVK_SCRIPT_FN(cKEN_A01::DoneIntro));
}

// The full opening and the forced start meet here, so each undoing step must also work when there
// was nothing to undo.
void cKEN_A01::DoneIntro() {
    introSprites.DeleteScriptSprite();
    SetPlayerByteF(kFirstPlayer, 100);
    SetPlayerByteE(kFirstPlayer, 100);
    SetStreamingMode(2);
    const ScriptPlayer& player = Player();
    player.SetVisible(true);
    // Has to come before the intro car is deleted below, since the player may still be attached to
    // it.
    if (player.IsAttached()) player.Detach();
    SetAmbientSpawnerEnabled(0);
    if (introDriver.IsValid()) introDriver.Delete(0);
    if (introCar.IsValid()) introCar.Delete(0);
    LoadMissionText("KEN_A01");
    SetState(MVK_SCRIPT_FN(cKEN_A01::Callback_FadedOutInit));
}

void cKEN_A01::Callback_FadedOutInit() {
    carToStealModel.Request(kCarToStealModel);
    // Asked for again because a forced start never went through FadedInit, where the first request
    // is made.
    introCarModel.Request(kIntroCarModel);
    const ScriptPlayer& player = Player();
    player.SetControlLock(0, 1);
    player.SetPosition(kRelaunchPlayer);
    player.SetHeading(135);
    // Setup creates the car to steal from a requested model, so it runs from this callback and not
    // directly.
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cKEN_A01::Setup)));
}

void cKEN_A01::Setup() {
    ClearCallbacks();
    // The plunge runs longer than a death's way back to play: without the
    // watch, a player killed in it would be in play again, unreported, by
    // the time the sinking car is reached.
    OnEnterState();
    // Ends the stop that the opening put on the clock; the clock is stopped again further down,
    // once the new time is set.
    RestoreClockSpeed();
    dockArea.SetCentreSize(kDockCentre, kDockHalfSizes);
    dockArea.SetCarGensOff(true);
    dockArea.SetNodesOff(true);
    dockArea.SetSpawningOff(true);
    dockArea.Clear(true, true, false, false, false);
    kenzosNodesArea.SetCentreSize(kKenzosNodesCentre, kKenzosNodesHalfSizes);
    kenzosNodesArea.SetNodesOff(true);
    Vehicle& car = CarToSteal();
    // A car already held is kept as it is, so a second one is not created beside it.
    if (!car.IsValid()) {
        car = creation::CreateVehicle(carToStealModel, kFirstPlayer, 0, 0);
        if (car.IsValid()) {
            car.SetPosition(kCarToStealPoint);
            car.SetHeading(100);
            car.SetAlarm(1);
            car.SetColour(4);
        }
        carWatcher.Setup(car);
    }
    // Lets FindACar start its help once, however often that state is entered after a failed
    // hotwiring.
    findCarHelpStarted = false;
    const ScriptPlayer& player = Player();
    player.SetPercentParam(5);
    player.SetMaxWantedLevel(1);
    player.SetWantedLevel(0, false, true, true);
    SetAmbientTaxisEnabled(false, false, false, false);
    SetAmbientTrucksEnabled(false);
    SetAmbientCriminalsEnabled(false);
    int32_t time = kSetupTime;
    SetTimeOfDay(time);
    SetClockSpeed(0, true);
    HideHudParts();
    SetSoundManagerFlagA(1);
    carInWater.Start(MakeCallback(MVK_SCRIPT_FN(cKEN_A01::EscapeCar)));
}

// --- the escape from the sinking car -------------------------------------------

void cKEN_A01::EscapeCar() {
    StopMusic();
    SetSoundManagerFlagA(0);
    // This also drops the watch that Setup armed by hand, which is why the next step looks at the
    // player itself.
    ClearCallbacks();
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cKEN_A01::EscapeCarPause)));
}

void cKEN_A01::EscapeCarPause() {
    // No death or arrest watch is armed here: a player already out of play
    // goes down the death path, not into the mini-game.
    if (!kena::IsPlayerUp() || Player().IsWastedOrBusted()) {
        SetState(MVK_SCRIPT_FN(cKEN_A01::Failed));
        return;
    }
    const ScriptPlayer& player = Player();
    player.SetHeading(105);
    QueuePlayerCameraMode(FirstPlayer(), 0);
    introSprites.FreeScriptSpriteSet();
    BeginScriptCameraShot(FirstPlayer(), false, 0);
    SetPdaOptionByte(1);
    RestorePlayerControl(0, 0);
    HideHudParts();
    ShowCentred(kTextEscape);
    SetSoundManagerFlagB(1);
    player.StartSinkingCarGame(MakeCallback(MVK_SCRIPT_FN(cKEN_A01::PlayerSurfaces)));
    // The fade-in comes one frame after the mini-game has started, so both callbacks are pending
    // together.
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cKEN_A01::WaitToFadeIn)));
}

void cKEN_A01::WaitToFadeIn() {
    HideHudParts();
    // Callbacks are deliberately left alone in this method: clearing them would drop the
    // mini-game's handle, and PlayerSurfaces would not be called.
    if (IsFadedOut(FirstPlayer(), true, false)) FadeIn(FirstPlayer(), kFadeFrames, {}, true, true);
    HideHudParts();
}

void cKEN_A01::PlayerSurfaces() {
    ClearCallbacks();
    const ScriptPlayer& player = Player();
    player.SetControlLock(0, 1);
    // Dying in the mini-game also ends up here, so the player's state decides between the failure
    // and the swim.
    if (!player.IsValid() || !player.IsAlive()) {
        player.SetVisible(false);
        player.SetHeading(90);
        SetState(MVK_SCRIPT_FN(cKEN_A01::Failed));
        return;
    }
    HideHudParts();
    player.SetHeading(135);
    WaitFrames(kSurfaceWait, MakeCallback(MVK_SCRIPT_FN(cKEN_A01::CallPlayLeavingCarSequence)));
}

void cKEN_A01::CallPlayLeavingCarSequence() {
    // No death watch is armed since the mini-game began: a player lost in
    // these frames fails the mission here rather than leaving it waiting.
    if (kena::IsPlayerUp()) {
        // The state change matters as much as the step itself, because entering the state arms the
        // death and arrest watch again.
        SetState(MVK_SCRIPT_FN(cKEN_A01::PlayLeavingCarSequence));
    } else {
        SetState(MVK_SCRIPT_FN(cKEN_A01::Failed));
    }
}

void cKEN_A01::PlayLeavingCarSequence() {
    SetSoundManagerFlagA(1);
    const ScriptPlayer& player = Player();
    creation::TriggerExplosion(player.GetPosition(), kEscapeBlast, kFixedOne, false, 0);
    player.SetVisible(true);
    player.SetControlLock(1, 1);
    RestorePlayerControl(1, 1);
    EndPdaMiniGame();
    FadeIn(FirstPlayer(), kFadeFrames, {}, true, true);
    WaitFrames(kLeaveCarWait, MakeCallback(MVK_SCRIPT_FN(cKEN_A01::GetToShorePause)));
}

void cKEN_A01::GetToShorePause() { SetState(MVK_SCRIPT_FN(cKEN_A01::GetToShore)); }

// --- the swim ------------------------------------------------------------------

void cKEN_A01::GetToShore() {
    const ScriptPlayer& player = Player();
    // A player who is out of play gets no shore goal and no callbacks here; the death path named
    // in Launch deals with him.
    if (player.IsValid() && player.IsAlive()) {
        SetHudOverlayPartVisible(0, 1);
        if (player.GetArmour() != 0) SetHudOverlayPartVisible(1, 1);
        destinationArea.SetCentreRadius(kShorePoint, kDestinationRadius);
        destinationMarker = CreateMarkerAtPosition(kShorePoint, kDestinationBlip, 0);
        GetGarageManager().SetLockupDisabled(kSafehouseLockup, true);
        // Armed whether or not he is in the water at this moment; the objective and the help are
        // for a player who is still swimming.
        player.OnLeftWater(MakeCallback(MVK_SCRIPT_FN(cKEN_A01::LeftWater)));
        if (player.IsInWater()) {
            ShowObjective(kTextGetToShore);
            inWaterHelp.Start();
        }
    }
    player.SetControlState(false, false);
}

// Works with BackInWater as a pair inside one state. A player who wades out, slips back in and
// wades out again goes LeftWater, BackInWater, LeftWater, and the goal area is armed only while he
// is out of the water, so swimming into it does not count.
void cKEN_A01::LeftWater() {
    // Leaving the water in a vehicle counts as being ashore, wherever that happens.
    if (InVehicle()) {
        ClearHelp();
        SetState(MVK_SCRIPT_FN(cKEN_A01::PlayLeftWaterSequence));
        return;
    }
    ClearCallbacks();
    // The state has not changed, so the watch that was just cleared has to be armed by hand.
    OnEnterState();
    Player().OnInWater(MakeCallback(MVK_SCRIPT_FN(cKEN_A01::BackInWater)));
    Player().OnEnterArea(destinationArea, MakeCallback(MVK_SCRIPT_FN(cKEN_A01::OutOfWaterInHalo)));
}

void cKEN_A01::BackInWater() {
    // Drops the goal area's callback together with the water one, leaving the way out of the water
    // as the next step.
    ClearCallbacks();
    OnEnterState();
    Player().OnLeftWater(MakeCallback(MVK_SCRIPT_FN(cKEN_A01::LeftWater)));
}

void cKEN_A01::OutOfWaterInHalo() { SetState(MVK_SCRIPT_FN(cKEN_A01::PlayLeftWaterSequence)); }

void cKEN_A01::StopInWaterHelp() { inWaterHelp.CleanUp(); }

// Tests the area and the marker separately because either can exist alone: GetToKenzos sets a
// marker first, and its area follows when the spot is checked. Calling this twice does no harm.
void cKEN_A01::ClearDestination() {
    if (destinationArea.IsValid()) destinationArea.Release();
    if (destinationMarker.IsValid()) destinationMarker.Clear();
}

void cKEN_A01::PlayLeftWaterSequence() {
    StopInWaterHelp();
    ClearDestination();
    TakePlayerControl(1, 0);
    // The scene must not begin on a dark or changing picture, so a running fade is waited out in a
    // state of its own.
    if (FadedOutOrFading()) {
        SetState(MVK_SCRIPT_FN(cKEN_A01::LeftWaterWaitForFade));
        return;
    }
    StartLeaveWater();
}

void cKEN_A01::StartLeaveWater() {
    leaveWater.slot = leaveWater.LoadSequence(kLeaveWaterScene, kSceneCamera);
    // The slot and the handle are set before the scene enters its first state, so both are in
    // place when Begin runs. The handle belongs to the mission's current state and would die with
    // a change of it.
    leaveWater.doneHandle = MakeCallback(MVK_SCRIPT_FN(cKEN_A01::PlayedWaterSequence));
    leaveWater.SetState(MVK_SCRIPT_FN(cLeaveWater::Begin));
}

void cKEN_A01::LeftWaterWaitForFade() {
    ClearCallbacks();
    if (FadedOutOrFading()) {
        // Looks again each frame until the first screen is neither dark nor fading, then starts
        // the same scene as the direct route.
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cKEN_A01::LeftWaterWaitForFade)));
        return;
    }
    StartLeaveWater();
}

void cKEN_A01::PlayedWaterSequence() { SetState(MVK_SCRIPT_FN(cKEN_A01::WaitBeforeGetToShoreComplete)); }

void cKEN_A01::WaitBeforeGetToShoreComplete() {
    // PlayLeftWaterSequence has normally cleared the goal already, and then this does nothing.
    if (destinationArea.IsValid()) {
        StopInWaterHelp();
        ClearDestination();
    }
    WaitFrames(kShoreWait, MakeCallback(MVK_SCRIPT_FN(cKEN_A01::WaitedBeforeGetToShoreComplete)));
}

void cKEN_A01::WaitedBeforeGetToShoreComplete() { SetState(MVK_SCRIPT_FN(cKEN_A01::GetToShoreComplete)); }

void cKEN_A01::GetToShoreComplete() {
    ClearCallbacks();
    // Switched off in DoneIntro and kept off through the plunge and the swim.
    SetAmbientSpawnerEnabled(1);
    ShowCentred(kTextAshore);
    carToStealIndex = 0;
    // Makes the first search show the opening wording; a search repeated after a failed hotwiring
    // shows the shorter-lived kTextFindCar instead.
    firstCarObjectiveShown = false;
    policeChase.Start();
    SetState(MVK_SCRIPT_FN(cKEN_A01::FindACar));
}

// --- a car ---------------------------------------------------------------------

void cKEN_A01::FindACar() {
    Vehicle& car = CarToSteal();
    // With no usable car close by, the search ends at once and FindACarComplete chooses the way
    // on, so the theft can be missed without failing the mission.
    if (!carWatcher.IsPlayerNear() || !car.IsValid() || !car.IsAlive()) {
        SetState(MVK_SCRIPT_FN(cKEN_A01::FindACarComplete));
        return;
    }
    SetHotwireSkipCheck(true);
    SetHotwireByteB(1);
    if (!carMarker.IsValid()) {
        carMarker = CreateMarkerOnEntity(car, kCarBlipKind, 1);
        ConfigureMarker(carMarker, kCarBlipColour, 0, kFixedOne, 0);
        ShowObjective(firstCarObjectiveShown ? kTextFindCar : kTextFirstFindCar);
        firstCarObjectiveShown = true;
    }
    if (!findCarHelpStarted) {
        findCarHelp.Start();
        findCarHelpStarted = true;
    }
    // One handle for three events: the player gets into a vehicle, the car is destroyed, or it
    // ends up in water. The handler tells them apart by asking whether the player is in a vehicle.
    const sCallbackHandle complete = MakeCallback(MVK_SCRIPT_FN(cKEN_A01::FindACarComplete));
    Player().OnEnterVehicle(complete);
    car.OnDeath(complete);
    car.OnInWater(complete);
}

void cKEN_A01::FindACarComplete() {
    if (carMarker.IsValid()) carMarker.Clear();
    ClearAllObjectives();
    findCarHelp.CleanUp();
    // A player at the wheel may be offered the hotwiring; one on foot, because the car was lost or
    // too far off, is sent straight on.
    if (InVehicle()) {
        SetState(MVK_SCRIPT_FN(cKEN_A01::CheckForHotwiring));
    } else {
        SetState(MVK_SCRIPT_FN(cKEN_A01::GetToKenzos));
    }
}

void cKEN_A01::CheckForHotwiring() {
    const Vehicle vehicle = Player().GetVehicle();
    // Any vehicle other than the chosen car skips the mini-game, and so does an earlier failure:
    // after one, getting back into the same car leads directly to GetToKenzos.
    const bool offered = vehicle.IsValid() && vehicle.Equals(CarToSteal()) && !hotwiringFailed &&
                         carWatcher.alarmQuiet && carWatcher.IsPlayerNear();
    if (!offered) {
        SetState(MVK_SCRIPT_FN(cKEN_A01::GetToKenzos));
        return;
    }
    const ScriptPlayer& player = Player();
    player.OnHotwireSucceeded(MakeCallback(MVK_SCRIPT_FN(cKEN_A01::HotwiringComplete)));
    const sCallbackHandle failed = MakeCallback(MVK_SCRIPT_FN(cKEN_A01::HotwiringFailed));
    player.OnHotwireFailed(failed);
    // Getting out before the hotwiring is done counts as failing it.
    player.OnExitVehicle(failed);
}

void cKEN_A01::HotwiringComplete() {
    ClearAllObjectives();
    SetHotwireSkipCheck(false);
    SetHotwireByteB(0);
    SetState(MVK_SCRIPT_FN(cKEN_A01::GetToKenzos));
}

void cKEN_A01::HotwiringFailed() {
    ClearAllObjectives();
    // Stays set for later searches, so the hotwiring is not offered a second time.
    hotwiringFailed = true;
    SetState(MVK_SCRIPT_FN(cKEN_A01::FindACar));
}

// --- Vevar's place -------------------------------------------------------------

void cKEN_A01::RestoreDock() {
    // The release at the end makes a second call do nothing: GetToKenzos restores the dock, and
    // Failed can still call this afterwards.
    if (!dockArea.IsValid()) return;
    dockArea.SetCarGensOff(false);
    dockArea.SetNodesOff(false);
    dockArea.SetSpawningOff(false);
    dockArea.Release();
}

void cKEN_A01::GetToKenzos() {
    // The watcher's callbacks go before its hold on the car, so none of them can run with the car
    // handle already reset.
    carWatcher.ClearCallbacks();
    carWatcher.carPresent = false;
    if (carWatcher.car.IsValid()) carWatcher.car.Reset();
    RestoreDock();
    CreateMarker3DAt(destinationMarker, kKenzosMarker, 180, 0, 2, 7);
    SetGpsRouteToPoint(kKenzosMarker, false, kTextKenzosRoute, kRouteColour);
    ShowObjective(kTextGoToKenzos);
    // Put back to the beginning before the start, which delays the help by 210 frames.
    secondHelp.step = 0;
    secondHelp.text = 0;
    secondHelp.Start(kSecondHelpDelay);
    SetupEnteredKenzosCallback();
}

void cKEN_A01::SetupEnteredKenzosCallback() {
    // A player already inside the marker is checked now rather than waited for. This matters on
    // the retry, when he may not have moved.
    if (destinationMarker.ContainsEntity(Player().GetEntity(), kTolerance)) {
        GetToKenzosCheckCar();
        return;
    }
    Player().OnEnterArea(destinationMarker, MakeCallback(MVK_SCRIPT_FN(cKEN_A01::GetToKenzosCheckCar)));
}

void cKEN_A01::GetToKenzosCheckCar() {
    ClearCallbacks();
    // Needed because the retry loop stays in the same state: the line above has cleared the watch
    // along with the area callback.
    OnEnterState();
    destinationArea.SetCentreRadius3D(destinationMarker.GetCentre(), kKenzosSpotRadius);
    const sOccupiedKinds kinds{false, true, false, false, true};
    // The scene needs the player on foot and the spot free. Otherwise the test is repeated after
    // 30 frames through SetupEnteredKenzosCallback, which goes back to waiting for him to enter if
    // he has walked out meanwhile.
    if (InVehicle() || destinationArea.IsOccupied(kinds)) {
        WaitFrames(kKenzosRetry, MakeCallback(MVK_SCRIPT_FN(cKEN_A01::SetupEnteredKenzosCallback)));
        return;
    }
    SetState(MVK_SCRIPT_FN(cKEN_A01::GetToKenzosComplete));
}

void cKEN_A01::GetToKenzosComplete() {
    ClearCallbacks();
    // The scene's door walk never reports back for a player killed or
    // arrested in it: the watch must see him instead.
    OnEnterState();
    // Stops the delayed help before the help on screen is dismissed, so it cannot bring up another
    // text during the scene.
    secondHelp.ClearCallbacks();
    ContextHelp().DismissHelp();
    ClearDestination();
    // Ends the switch-off made in Setup, which lasts from the plunge until the player arrives
    // here.
    if (kenzosNodesArea.IsValid()) kenzosNodesArea.SetNodesOff(false);
    ClearGpsRoute(true);
    StopPlayersVehicle();
    ClearAllObjectives();
    kenzosScene.doneHandle = MakeCallback(MVK_SCRIPT_FN(cKEN_A01::DoneCutsceneAtKenzos));
    kenzosScene.SetState(MVK_SCRIPT_FN(cCutscene_AtKenzos::Begin));
}

void cKEN_A01::DoneCutsceneAtKenzos() { SetState(MVK_SCRIPT_FN(cKEN_A01::CutsceneAtKenzosDoFadeIn)); }

void cKEN_A01::CutsceneAtKenzosDoFadeIn() {
    // Both areas have to exist before GoToSafehouse is entered, since that state arms its
    // callbacks on them.
    destinationArea.SetCentreRadius(kSafehouseCircle, kDestinationRadius);
    destinationMarker = CreateMarkerAtPosition(kSafehouseCircle, kDestinationBlip, 0);
    handbrakeHelpArea.SetCentreRadius(kHandbrakeCentre, kHandbrakeRadius);
    ShowCentred(kTextAtKenzos);
    ShowObjective(kTextGoToSafehouse);
    SetGpsRouteToPoint(kSafehouseCircle, false, kTextSafehouseRoute, kRouteColour);
    SetState(MVK_SCRIPT_FN(cKEN_A01::CutsceneAtKenzosComplete));
}

void cKEN_A01::CutsceneAtKenzosComplete() {
    Player().SetCollisionMode(0);
    SetState(MVK_SCRIPT_FN(cKEN_A01::GoToSafehouse));
}

// --- the safehouse -------------------------------------------------------------

void cKEN_A01::GoToSafehouse() {
    // Entered again after each vehicle or help event, as the state change voids both callbacks.
    // The goal is armed in either case; the second callback depends on whether the player is
    // driving.
    const ScriptPlayer& player = Player();
    player.OnEnterArea(destinationArea, MakeCallback(MVK_SCRIPT_FN(cKEN_A01::ParkAtSafehouseComplete)));
    if (InVehicle()) {
        player.OnEnterArea(handbrakeHelpArea, MakeCallback(MVK_SCRIPT_FN(cKEN_A01::DoHandbrakeHelp)));
    } else {
        player.OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cKEN_A01::DoHandbrakeEnteredVehicle)));
    }
}

void cKEN_A01::DoHandbrakeEnteredVehicle() {
    // He may get into a vehicle while already inside the help area, so the help is shown directly.
    // Elsewhere, entering the state again arms the area for a driver.
    if (handbrakeHelpArea.ContainsEntity(Player().GetEntity(), kTolerance)) {
        DoHandbrakeHelp();
        return;
    }
    SetState(MVK_SCRIPT_FN(cKEN_A01::GoToSafehouse));
}

void cKEN_A01::DoHandbrakeHelp() {
    // The progress flag keeps the help from showing twice. It is set only when the player is in a
    // vehicle, so reaching the area on foot does not use the help up.
    if (!GetProgressFlag(kHandbrakeFlag) && InVehicle()) {
        SetProgressFlag(kHandbrakeFlag, true);
        ContextHelp().ShowHelp(kHandbrakeHelp, true, kHandbrakeFrames, true);
    }
    SetState(MVK_SCRIPT_FN(cKEN_A01::GoToSafehouse));
}

void cKEN_A01::ParkAtSafehouseComplete() {
    ClearCallbacks();
    // Still watched up to the tutorial's end: a player lost in it would
    // otherwise see the mission pass.
    OnEnterState();
    // The goal may be reached on foot or at the wheel, so the goal, the route and the texts go
    // first and any vehicle is then stopped.
    ClearDestination();
    if (handbrakeHelpArea.IsValid()) handbrakeHelpArea.Release();
    ClearGpsRoute(true);
    StopPlayersVehicle();
    ClearAllObjectives();
    ClearAllHelp();
    TakePlayerControl(0, 0);
    if (!IsFadedOut(FirstPlayer(), true, false)) FadeOut(FirstPlayer(), kFadeFrames, {}, true, true);
    // The fade has no callback of its own; the 60 frames leave room for its 15, so the cutscene is
    // set up behind a dark screen.
    WaitFrames(kParkWait, MakeCallback(MVK_SCRIPT_FN(cKEN_A01::StartSafehouseCutscene)));
}

void cKEN_A01::StartSafehouseCutscene() {
    ClearCallbacks();
    OnEnterState();
    HideSafehouseObjects();
    safehouseScene.doneHandle = MakeCallback(MVK_SCRIPT_FN(cKEN_A01::CutsceneAtSafehouseComplete));
    TakePlayerControl(0, 0);
    safehouseScene.SetState(MVK_SCRIPT_FN(cCutscene_AtSafehouse_Sequence::Setup));
    // Runs beside the scene within the same state, so the scene's done handle stays alive while
    // the door marker waits its 32 frames.
    WaitFrames(kDoorMarkerWait, MakeCallback(MVK_SCRIPT_FN(cKEN_A01::SafehouseDoor)));
}

void cKEN_A01::SafehouseDoor() {
    // Must neither clear callbacks nor change state, because the cutscene's done handle is still
    // pending.
    SuspendSafehouses(true);
    CreateMarker3DAt(doorMarker, kSafehousePoint, -270, 2, 1, 11);
    doorMarker.SetRadius(12288);
}

void cKEN_A01::CutsceneAtSafehouseComplete() {
    // Also waits without a state change. Even if the scene ended at once, the marker's 32 frames
    // would run out before these 60.
    WaitFrames(kPassWait, MakeCallback(MVK_SCRIPT_FN(cKEN_A01::GoToPassed)));
}

void cKEN_A01::GoToPassed() { SetState(MVK_SCRIPT_FN(cKEN_A01::Passed)); }

// --- the ends ------------------------------------------------------------------

void cKEN_A01::PlayerDead() { SetState(MVK_SCRIPT_FN(cKEN_A01::Failed)); }

void cKEN_A01::PlayerBusted() { SetState(MVK_SCRIPT_FN(cKEN_A01::Failed)); }

void cKEN_A01::GiveBackThePlayer() {
    // The opening's ride leaves him hidden on the intro car.
    const ScriptPlayer& player = Player();
    if (player.IsValid()) {
        // Detached before the car he may be attached to is deleted. The tests here make the method
        // harmless later in the mission, when DoneIntro has already undone the ride.
        if (player.IsAttached()) player.Detach();
        player.SetVisible(true);
    }
    if (introDriver.IsValid()) introDriver.Delete(0);
    if (introCar.IsValid()) introCar.Delete(0);
    SetPedVoicesEnabled(true);
}

void cKEN_A01::Failed() {
    // Comes first so that a death, an arrest or a scene end still pending cannot lead back in
    // during the clean-up.
    ClearCallbacks();
    GiveBackThePlayer();
    policeChase.CleanUp();
    ResetLuckyCharmState();
    ClearDestination();
    if (handbrakeHelpArea.IsValid()) handbrakeHelpArea.Release();
    RestoreDock();
    // With no reason given, FailReport returns the empty failure report whether or not the player
    // is wasted or busted.
    kena::EndFailed(kena::kNoReason, true);
}

void cKEN_A01::Passed() {
    // Drops the death and arrest watch as well, so the player's state is tested once more at the
    // end, before the pass is sent.
    ClearCallbacks();
    SetAmbientTrucksEnabled(true);
    SetAmbientCriminalsEnabled(true);
    policeChase.CleanUp();
    ResetLuckyCharmState();
    if (doorMarker.IsValid()) doorMarker.Clear();
    // A player wasted or busted on the way in is reported by the death
    // path, not passed.
    if (!kena::EndPassedUnlessWastedOrBusted()) EnterDeathPath();
}

}  // namespace kena01
