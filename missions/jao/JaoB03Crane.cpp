// JAO_B03's dock crane: the player climbs into the cab and works the crane
// from its control screen on the PDA, which calls the script through five
// slots (the lever left, centre and right, the magnet on and off). The
// script turns the arm a degree a frame, lowers and raises the magnet and
// drops the cars it carries into the water.

#include <algorithm>

#include "gui/minigames/touch/PlayerControl.h"
#include "missions/ambient/GateManager.h"
#include "missions/jao/JaoB03.h"
#include "missions/main/ContextHelp.h"
#include "missions/main/MainScript.h"
#include "script/library/ScriptFunctions.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/PdaScriptCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"

namespace jaob03 {

namespace {

// Long enough that a crane prompt stays up until it is replaced or cleared.
constexpr int32_t kPromptFrames = 999999999;
constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kSoundVolume = 100;
constexpr int32_t kSoundRange = 600;
constexpr int32_t kShakeStrength = 4096;
constexpr int32_t kShakeTime = 2048;
constexpr int32_t kMagnetUpDelayFrames = 10;
constexpr int32_t kCraneDoneFrames = 30;
constexpr int32_t kCraneBackUpFrames = 75;
constexpr int32_t kFadeFrames = 15;
constexpr int32_t kFailedFrames = 30;
constexpr int32_t kRestoreBlend = 30;
constexpr int32_t kCameraStill = 0;
constexpr int32_t kCameraTurning = 3;
constexpr int32_t kFacingLimit = 60;
// The first heading refused is 60 and the last is 300, so the player may face up to 59 degrees to
// either side of 0.
constexpr int32_t kFacingWrap = 301;
constexpr int32_t kAttachHeld = 2;
constexpr int32_t kAttachRigid = 1;
constexpr int32_t kChevronStyle = 2;
constexpr int32_t kChevronType = 7;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

void CranePrompt(uint16_t text) { PrintObjective(text, kPromptFrames, true, true); }

// True in the gaps between the windows, such as 30 or 80 degrees, where the magnet has no car
// below it.
bool OutsideEveryArmWindow(int32_t angle) {
    for (const sArmWindow& window : kArmWindows) {
        if (InWindow(window, angle)) return false;
    }
    return true;
}

void ProofCranePart(const DynamicProp& prop) {
    prop.SetProofs(true, true, true, true, true, true, true, true, false);
    prop.SetUpdateThinning(false);
}

// The slots hold callbacks into this script, so they are emptied before the control screen is
// closed.
void EmptyCraneSlots() {
    SetCraneLeftCallback(sCallbackHandle{});
    SetCraneCentreCallback(sCallbackHandle{});
    SetCraneRightCallback(sCallbackHandle{});
    SetCraneMagnetOnCallback(sCallbackHandle{});
    SetCraneMagnetOffCallback(sCallbackHandle{});
}

}  // namespace

// --- the crane's props and its gate -------------------------------------------------

void cJAO_B03::BuildCrane() {
    craneBase = creation::CreateDynamicProp(kCraneBaseProp, 0);
    if (craneBase.IsValid()) {
        craneBase.SetPosition(kCraneBase, 0, 0);
        craneBase.SetHeading(kCraneHeading);
        craneBase.SetCollisionMode(0);
        ProofCranePart(craneBase);
    }
    craneArm = creation::CreateDynamicProp(kCraneArmProp, 0);
    // The cable and the magnet hang on the arm, so without it neither is made. The base, if it was
    // created, stays.
    if (!craneArm.IsValid()) return;
    craneArm.SetPosition(kCraneArm, 0, 0);
    craneArm.SetHeading(kCraneHeading);
    craneArm.SetCollisionMode(0);
    ProofCranePart(craneArm);
    craneCable = creation::CreateDynamicProp(kCableProp, 0);
    if (craneCable.IsValid()) {
        craneCable.SetCollisionMode(1);
        craneCable.SetHeading(kCraneHeading);
        craneCable.AttachTo(craneArm, {0, 0, 0}, kAttachHeld);
        ProofCranePart(craneCable);
    }
    craneMagnet = creation::CreateDynamicProp(kMagnetProp, 0);
    if (craneMagnet.IsValid()) {
        craneMagnet.SetCollisionMode(1);
        craneMagnet.AttachTo(craneArm, kMagnetOffset, kAttachHeld);
        ProofCranePart(craneMagnet);
    }
}

// The cable and the magnet go before the arm that carries them. Parts that were never created are
// skipped.
void cJAO_B03::RemoveCrane() {
    for (DynamicProp* prop : {&craneCable, &craneMagnet, &craneArm, &craneBase}) {
        if (prop->IsValid()) prop->Delete(0);
    }
}

// The gate manager may not be there, so it is asked for first.
void cJAO_B03::GiveCraneGateBack() {
    if (gScriptMain.HasGateManager()) gScriptMain.GateManager().SetGateModeAt(kCraneGate, cGate::kHeldClosed);
}

// Undoes what BuildCrane, CraneMiniGameStart and CraneSetup set up: the sounds, the slots, the
// screen, the help hold, the clock's messages, the props and the gate. A new thing held during the
// crane game has to be given back here and on the way out through CraneFinishedSetup and
// CraneComplete.
void cJAO_B03::LeaveCrane() {
    StopMotor();
    StopWinch();
    EmptyCraneSlots();
    CloseCraneApp();
    ContextHelp().SetHold(false);
    clock.messagesOn = 1;
    if (craneEntryMarker.IsValid()) craneEntryMarker.Clear();
    RemoveCrane();
    GiveCraneGateBack();
    carsPhase = 0;
    Player().SetActive(true);
    Player().SetControlState(false, false);
}

// Clearing motorSoundOn lets the next turn start the sound again. It is also called when no motor
// is running, with the handle at kNoSound.
void cJAO_B03::StopMotor() {
    StopScriptSound(motorSound);
    motorSound = kNoSound;
    motorSoundOn = 0;
}

void cJAO_B03::StopWinch() {
    StopScriptSound(winchSound);
    winchSound = kNoSound;
}

// Works out both points from the arm's present heading, so it has to be called after the arm is
// turned, or the view would lag a degree behind.
void cJAO_B03::CraneCamera(int32_t blend) {
    if (!craneArm.IsValid()) return;
    SetStaticCamera(GetPlayer(0), craneArm.GetOffsetPosition(kCameraFrom), craneArm.GetOffsetPosition(kCameraTo),
                    blend, 0);
}

// --- into the dock yard -------------------------------------------------------------

void cJAO_B03::SetupEnteringCars() {
    // A player inside the block area has to leave it before the yard starts.
    // CheckForLeaveBlockArea then starts the yard if he is still in site 2, and otherwise waits
    // until he enters it and runs this test again.
    if (blockArea.ContainsEntity(Player().GetEntity(), 0)) {
        Player().OnLeaveArea(blockArea, MakeCallback(MVK_SCRIPT_FN(cJAO_B03::SetupCheckForLeaveBlockArea)));
        return;
    }
    SetState(MVK_SCRIPT_FN(cJAO_B03::EnteringCars));
}

void cJAO_B03::SetupCheckForLeaveBlockArea() { SetState(MVK_SCRIPT_FN(cJAO_B03::CheckForLeaveBlockArea)); }

void cJAO_B03::CheckForLeaveBlockArea() {
    if (siteAreas[2].ContainsEntity(Player().GetEntity(), 0)) {
        SetState(MVK_SCRIPT_FN(cJAO_B03::EnteringCars));
        return;
    }
    Player().OnEnterArea(siteAreas[2], MakeCallback(MVK_SCRIPT_FN(cJAO_B03::ReCheckBlockArea)));
}

void cJAO_B03::ReCheckBlockArea() { SetState(MVK_SCRIPT_FN(cJAO_B03::SetupEnteringCars)); }

// Makes the four cars and sets the crane back to its starting angle before the player can reach
// the cab.
void cJAO_B03::EnteringCars() {
    DropOpenSiteBlips();
    for (size_t i = 0; i < craneCars.size(); ++i) {
        cMissionCar& car = craneCars[i];
        // The place in kCarModels is also the place of the request: model 16 of car 0 is found at
        // 3, so it takes carModels[3]. A model missing from the table would give 6, one past the
        // last request.
        const auto* at = std::ranges::find(kCarModels, kCraneCarPlaces[i].model);
        car.TakeModel(carModels[static_cast<size_t>(at - kCarModels.begin())]);
        car.position = kCraneCarPlaces[i].position;
        car.heading = kCraneCarPlaces[i].heading;
        car.colour = kCraneCarPlaces[i].colour;
        car.parked = 1;
        car.Create();
    }
    craneAngle = kCraneStartAngle;
    cableAngle = kCraneStartAngle;
    promptShown = 0;
    PrintObjective(kCraneSiteText, kObjectiveFrames, true, true);
    carsPhase = 1;
    SetState(MVK_SCRIPT_FN(cJAO_B03::SetupCraneChevrons));
}

void cJAO_B03::SetupCraneChevrons() {
    CreateMarker3DAt(craneEntryMarker, kCraneMarker, 0, kChevronStyle, kChevronType, 0);
    SetState(MVK_SCRIPT_FN(cJAO_B03::PlayerEnteringCrane));
}

// A player in a vehicle can't take the cab, so the car is remembered and this method runs again
// once he gets out. Then he is on foot, and the wait for him near the cab begins.
void cJAO_B03::PlayerEnteringCrane() {
    const Vehicle seated = Player().GetVehicle();
    if (seated.IsValid()) {
        playerCar.Assign(seated);
        Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cJAO_B03::PlayerEnteringCrane)));
        return;
    }
    Player().OnNearPoint(kCraneCab, kCabRadius, MakeCallback(MVK_SCRIPT_FN(cJAO_B03::CheckSpeedAndHeading)));
}

void cJAO_B03::CheckSpeedAndHeading() {
    // Brings a negative or large heading into 0 to 359 before the test: -30 becomes 330 and
    // passes, while 300 is refused.
    const int32_t heading = ((Player().GetHeading() % 360) + 360) % 360;
    if (heading >= kFacingLimit && heading < kFacingWrap) return;
    if (!Player().IsStandingStill()) return;
    SetState(MVK_SCRIPT_FN(cJAO_B03::PlayerEnteredCrane));
}

void cJAO_B03::PlayerEnteredCrane() {
    if (craneEntryMarker.IsValid()) craneEntryMarker.Clear();
    Player().SetControlLock(0, 1);
    Player().SetControlState(true, true);
    inCrane = 1;
    CraneMiniGameStart();
}

// The crane's prompts need the objective line for themselves, so context help is held and the
// clock's messages are switched off. Every way out has to switch both back, which LeaveCrane and
// CraneComplete do.
void cJAO_B03::CraneMiniGameStart() {
    promptShown = 0;
    ClearAllObjectives();
    ClearAllHelp();
    ContextHelp().SetHold(true);
    clock.messagesOn = 0;
    CraneSetup();
}

void cJAO_B03::CraneSetup() {
    Player().SetActive(false);
    Player().SetPosition(kCranePlayerSpot, 1);
    Player().SetHeading(kCranePlayerHeading);
    // Has to be read before the next line sets the level to 0, or there would be nothing to give
    // back.
    savedWantedLevel = Player().GetWantedLevel();
    Player().SetWantedLevel(0, false, true, true);
    CraneCamera(kCameraStill);
    // The box is needed for this one test and released straight after it. The car is valid only if
    // the player came in one.
    carClearBox.SetCentreSize(kCarClearBox.centre, kCarClearBox.half);
    if (playerCar.IsValid() && carClearBox.ContainsEntity(playerCar.GetEntity(), 0)) {
        playerCar.SetPosition(kMovedCarSpot, 0, 0);
        playerCar.SetHeading(kMovedCarHeading);
    }
    carClearBox.Release();
    // The yard's cable, hung at the arm's own origin, is replaced by another prop hung 10 units
    // up, the one the magnet's winch moves.
    if (craneCable.IsValid()) {
        craneCable.Detach();
        craneCable.Delete(0);
    }
    craneCable = creation::CreateDynamicProp(kCraneCableProp, 0);
    if (craneCable.IsValid()) {
        craneCable.SetCollisionMode(1);
        craneCable.SetHeading(kCraneHeading);
        craneCable.AttachTo(craneArm, kCableOffset, kAttachHeld);
        ProofCranePart(craneCable);
    }
    for (cMissionCar& car : craneCars) car.AddBlip();
    ClearSubtitles();
    OpenCraneApp();
    promptShown = 0;
    CranePrompt(kCraneHelpText);
    SetState(MVK_SCRIPT_FN(cJAO_B03::CraneStart));
}

// --- the lever and the magnet's buttons -----------------------------------------------

void cJAO_B03::FillLeverSlots() {
    SetCraneLeftCallback(MakeCallback(MVK_SCRIPT_FN(cJAO_B03::SetupCraneMovingLeft)));
    SetCraneCentreCallback(MakeCallback(MVK_SCRIPT_FN(cJAO_B03::SetStart)));
    SetCraneRightCallback(MakeCallback(MVK_SCRIPT_FN(cJAO_B03::SetupCraneMovingRight)));
}

// The resting state of the crane, entered whenever the lever stops or the magnet finishes. It sets
// the speed back to 0 and decides from the angle and the flags whether the magnet's button picks
// up, releases or does nothing.
void cJAO_B03::CraneStart() {
    if (std::ranges::all_of(dropped, [](uint8_t d) { return d != 0; })) {
        for (cMissionCar& car : craneCars) {
            if (car.car.IsValid()) car.Release();
        }
        carsPhase = 0;
        SetState(MVK_SCRIPT_FN(cJAO_B03::CraneFinishedBackUpTimer));
        return;
    }
    FillLeverSlots();
    craneSpeed = 0;
    if (craneFinished != 0) return;
    SetCraneMagnetOnCallback(sCallbackHandle{});
    SetCraneMagnetOffCallback(sCallbackHandle{});
    if (magnetCycle != 0) {
        // Both tests are needed. After an earlier drop overWater may still be 1 when the next car
        // has just been lifted at 67 degrees, and it is the angle that keeps the release button
        // off there.
        if (InWindow(kWaterWindow, craneAngle) && overWater != 0) {
            SetCraneMagnetOffCallback(MakeCallback(MVK_SCRIPT_FN(cJAO_B03::DropCar)));
            SetCraneMagnetOnCallback(sCallbackHandle{});
        }
        return;
    }
    // Offers the pickup only over a car that hasn't been dropped yet; at 45 degrees that is car 1.
    for (size_t i = 0; i < craneCars.size(); ++i) {
        if (dropped[i] != 0 || !InWindow(kArmWindows[i], craneAngle)) continue;
        SetCraneMagnetOnCallback(MakeCallback(MVK_SCRIPT_FN(cJAO_B03::StartMagnet)));
        SetCraneMagnetOffCallback(sCallbackHandle{});
    }
}

void cJAO_B03::SetupCraneMovingLeft() {
    if (missionOver != 0) return;
    SetState(MVK_SCRIPT_FN(cJAO_B03::CraneMoveLeft));
}

void cJAO_B03::SetupCraneMovingRight() {
    if (missionOver != 0) return;
    SetState(MVK_SCRIPT_FN(cJAO_B03::CraneMoveRight));
}

// Runs once for each degree turned. The centre and opposite slots are filled again each time, so
// the lever can stop or reverse the arm at any point.
void cJAO_B03::CraneMoveLeft() {
    SetCraneCentreCallback(MakeCallback(MVK_SCRIPT_FN(cJAO_B03::SetStart)));
    SetCraneRightCallback(MakeCallback(MVK_SCRIPT_FN(cJAO_B03::SetupCraneMovingRight)));
    TurnCraneLeftStep();
}

void cJAO_B03::CraneMoveRight() {
    SetCraneCentreCallback(MakeCallback(MVK_SCRIPT_FN(cJAO_B03::SetStart)));
    SetCraneLeftCallback(MakeCallback(MVK_SCRIPT_FN(cJAO_B03::SetupCraneMovingLeft)));
    TurnCraneRightStep();
}

// Turns one degree, then waits a frame and enters the left-moving state again, which makes the
// loop. It ends when the lever sets another state, when the mission is over, or at 0 degrees
// through TurnEnd.
void cJAO_B03::TurnCraneLeftStep() {
    if (motorSoundOn == 0) {
        motorSound = PlaySoundAtPosition(kMotorSound, kSoundVolume, kSoundRange, Player().GetPosition(), true);
        motorSoundOn = 1;
    }
    if (craneAngle > kCraneMinAngle && craneArm.IsValid()) {
        craneSpeed = std::min(craneSpeed + kCraneSpeedStep, kCraneSpeedMax);
        --craneAngle;
        craneArm.SetHeading(craneAngle);
        cableAngle = craneAngle;
        if (craneCable.IsValid()) craneCable.SetHeading(cableAngle);
        CraneCamera(kCameraTurning);
        // May set the state to CheckRelease, so the wait for the next step is asked for after it.
        UpdateCraneTargets();
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cJAO_B03::SetupCraneMovingLeft)));
        return;
    }
    TurnEnd(true);
}

// The mirror of the left step, up to 130 degrees; a change to one nearly always belongs in the
// other.
void cJAO_B03::TurnCraneRightStep() {
    if (motorSoundOn == 0) {
        motorSound = PlaySoundAtPosition(kMotorSound, kSoundVolume, kSoundRange, Player().GetPosition(), true);
        motorSoundOn = 1;
    }
    if (craneAngle < kCraneMaxAngle && craneArm.IsValid()) {
        craneSpeed = std::min(craneSpeed + kCraneSpeedStep, kCraneSpeedMax);
        ++craneAngle;
        craneArm.SetHeading(craneAngle);
        cableAngle = craneAngle;
        if (craneCable.IsValid()) craneCable.SetHeading(cableAngle);
        CraneCamera(kCameraTurning);
        UpdateCraneTargets();
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cJAO_B03::SetupCraneMovingRight)));
        return;
    }
    TurnEnd(false);
}

void cJAO_B03::TurnEnd(bool /*left*/) {
    // Only an arm that has turned for at least 11 frames hits its stop hard enough to shake the
    // camera. Five degrees from rest give 1535 and no shake, while a full swing from 90 to 0
    // reaches the limit of 4096.
    if (craneSpeed >= kCraneShakeSpeed) {
        ShakeCamera(GetPlayer(0), kShakeStrength, kShakeTime);
        PlaySoundAtPosition(kClunkSound, kSoundVolume, kSoundRange, Player().GetPosition(), false);
    }
    AfterLeverStop();
}

void cJAO_B03::SetStart() { AfterLeverStop(); }

// Settles overWater before going to CraneStart, which reads it to offer the release. Once the
// mission is over the state is left alone, so the failing steps aren't interrupted.
void cJAO_B03::AfterLeverStop() {
    StopMotor();
    if (magnetCycle != 0) overWater = InWindow(kWaterWindow, craneAngle) ? 1 : 0;
    if (missionOver == 0) SetState(MVK_SCRIPT_FN(cJAO_B03::CraneStart));
    ClearPromptOutsideWindows();
}

void cJAO_B03::ClearPromptOutsideWindows() {
    if (promptShown == 0 || !OutsideEveryArmWindow(craneAngle)) return;
    promptShown = 0;
    ClearAllObjectives();
}

// Keeps prompts and the pickup button in step with the arm while it turns. After a drop at 100
// degrees it does nothing until the arm reaches 70, so the text about the dropped car stays up on
// the way back.
void cJAO_B03::UpdateCraneTargets() {
    if (armWithin70 == 0) {
        if (craneAngle > kCraneNearAngle) return;
        armWithin70 = 1;
    }
    if (magnetCycle != 0) {
        if (InWindow(kWaterWindow, craneAngle)) {
            promptShown = 0;
            CranePrompt(kReleaseText);
        } else if (craneAngle < kWaterWindow.low) {
            promptShown = 0;
            CranePrompt(kSwingToWaterText);
            SetState(MVK_SCRIPT_FN(cJAO_B03::CheckRelease));
        }
        return;
    }
    // Emptied at every step and filled again only over a car, so a button offered in one window
    // doesn't stay live after the arm has left it.
    SetCraneMagnetOnCallback(sCallbackHandle{});
    // While this holds, the turning arm offers no pickup; CraneStart still offers it when the
    // lever stops in a window.
    if (IsObjectiveTextType4()) {
        if (OutsideEveryArmWindow(craneAngle)) {
            promptShown = 0;
            ClearAllObjectives();
        }
        return;
    }
    for (size_t i = 0; i < craneCars.size(); ++i) {
        if (dropped[i] != 0 || !InWindow(kArmWindows[i], craneAngle)) continue;
        SetCraneMagnetOnCallback(MakeCallback(MVK_SCRIPT_FN(cJAO_B03::StartMagnet)));
        promptShown = 1;
        CranePrompt(kMagnetText);
    }
}

void cJAO_B03::CheckRelease() { SetCraneCentreCallback(MakeCallback(MVK_SCRIPT_FN(cJAO_B03::SetStart))); }

// --- the magnet -------------------------------------------------------------------------

void cJAO_B03::StartMagnet() { SetState(MVK_SCRIPT_FN(cJAO_B03::StartedMagnet)); }

// Takes the magnet and its cable off the arm so that they can be moved straight down. Their
// positions are read first, because MoveCable sets absolute positions from these two fields.
void cJAO_B03::StartedMagnet() {
    if (craneMagnet.IsValid()) magnetPosition = craneMagnet.GetPosition();
    if (craneCable.IsValid()) cablePosition = craneCable.GetPosition();
    for (cMissionCar& car : craneCars) {
        if (car.blip.IsValid()) car.blip.Clear();
    }
    if (craneCable.IsValid()) craneCable.Detach();
    if (craneMagnet.IsValid()) craneMagnet.Detach();
    promptShown = 0;
    ClearAllObjectives();
    magnetCycle = 1;
    SetWidescreen(GetPlayer(0), false, 0);
    StopWinch();
    winchSound = PlaySoundAtPosition(kWinchSound, kSoundVolume, kSoundRange, Player().GetPosition(), true);
    MagnetPickup();
}

// Both props move by the same step, so the cable keeps its distance from the magnet.
void cJAO_B03::MoveCable(int32_t step) {
    magnetPosition.z += step;
    cablePosition.z += step;
    if (craneMagnet.IsValid()) craneMagnet.SetPosition(magnetPosition, 0, 0);
    if (craneCable.IsValid()) craneCable.SetPosition(cablePosition, 0, 0);
}

// Calls itself once a frame until the magnet is down, then takes the car whose window holds the
// arm's angle. The arm's angle stands in for a test of touch between magnet and car.
void cJAO_B03::MagnetPickup() {
    if (magnetPosition.z > kMagnetLow) {
        MoveCable(-kMagnetStep);
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cJAO_B03::MagnetPickup)));
        return;
    }
    StopWinch();
    for (size_t i = 0; i < craneCars.size(); ++i) {
        if (!InWindow(kArmWindows[i], craneAngle)) continue;
        const Vehicle& car = craneCars[i].car;
        if (car.IsValid() && craneMagnet.IsValid()) {
            car.AttachTo(craneMagnet, kCarUnderMagnet, kAttachHeld);
            // Set only when the car is really attached; the lift and the drop both go by this
            // flag.
            carried[i] = 1;
        }
        break;
    }
    PlaySoundAtPosition(kClunkSound, kSoundVolume, kSoundRange, Player().GetPosition(), false);
    WaitFrames(kMagnetUpDelayFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_B03::MagnetUpDelay)));
}

void cJAO_B03::MagnetUpDelay() {
    StopWinch();
    winchSound = PlaySoundAtPosition(kWinchSound, kSoundVolume, kSoundRange, Player().GetPosition(), true);
    MagnetUp();
}

// Raises the magnet the same way, then hangs the cable and the magnet on the arm again so that
// they follow its turns. The car is attached afresh after the magnet, since it hangs from it.
void cJAO_B03::MagnetUp() {
    if (magnetPosition.z < kMagnetHigh) {
        MoveCable(kMagnetStep);
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cJAO_B03::MagnetUp)));
        return;
    }
    StopWinch();
    for (size_t i = 0; i < craneCars.size(); ++i) {
        if (carried[i] == 0) continue;
        if (craneCable.IsValid()) craneCable.AttachTo(craneArm, kCableOffset, kAttachRigid);
        if (craneMagnet.IsValid()) craneMagnet.AttachTo(craneArm, kMagnetOffset, kAttachRigid);
        if (craneCars[i].car.IsValid()) craneCars[i].car.AttachTo(craneMagnet, kCarUnderMagnet, kAttachHeld);
    }
    promptShown = 0;
    CranePrompt(kSwingToWaterText);
    SetWidescreen(GetPlayer(0), false, 0);
    CraneCamera(kCameraStill);
    SetState(MVK_SCRIPT_FN(cJAO_B03::CraneStart));
}

void cJAO_B03::DropCar() { SetState(MVK_SCRIPT_FN(cJAO_B03::DroppedCar)); }

void cJAO_B03::DroppedCar() {
    // The angle is tested again at the moment of the drop: outside the water window the car stays
    // on the magnet and the crane goes back to its resting state.
    if (!InWindow(kWaterWindow, craneAngle)) {
        SetState(MVK_SCRIPT_FN(cJAO_B03::CraneStart));
        return;
    }
    for (size_t i = 0; i < craneCars.size(); ++i) {
        if (carried[i] == 0) continue;
        const Vehicle& car = craneCars[i].car;
        if (car.IsValid()) {
            car.Detach();
            car.ApplyForce({0, 0, 0}, car.GetPosition());
        }
        carried[i] = 0;
        dropped[i] = 1;
    }
    // StartedMagnet cleared the blips of all four cars; only those still to be dropped get theirs
    // back.
    for (size_t i = 0; i < craneCars.size(); ++i) {
        if (dropped[i] == 0) craneCars[i].AddBlip();
    }
    // With the last car let go no new state is set here. The crane ends when CarInWater has
    // counted all four cars, or through CraneStart the next time the lever stops.
    if (std::ranges::all_of(dropped, [](uint8_t d) { return d != 0; })) {
        FillLeverSlots();
        promptShown = 0;
        ClearAllObjectives();
        magnetCycle = 0;
        craneFinished = 1;
        return;
    }
    carsDropped = static_cast<int32_t>(std::ranges::count_if(dropped, [](uint8_t d) { return d != 0; }));
    promptShown = 0;
    // All four dropped has already returned above, so 3 or more means that exactly one car is
    // left.
    CranePrompt(carsDropped >= 3 ? kLastCarText : kDroppedText);
    armWithin70 = 0;
    magnetCycle = 0;
    SetState(MVK_SCRIPT_FN(cJAO_B03::CraneStart));
}

// --- the cars in the water ---------------------------------------------------------------

void cJAO_B03::CarInWater() {
    // Goes over the cars not yet counted, so it can be run again and again without counting one
    // twice.
    for (size_t i = 0; i < craneCars.size(); ++i) {
        if (craneCarCounted[i] != 0) continue;
        cMissionCar& car = craneCars[i];
        // A car that was never made, or is gone, counts as one in the water.
        if (car.car.IsValid() && !car.car.IsInWater()) continue;
        if (car.car.IsValid()) {
            PlaySoundAtPosition(kSplashSound, kSoundVolume, kSoundRange, Player().GetPosition(), false);
        }
        craneCarCounted[i] = 1;
        ++craneCarsInWater;
        car.Release();
        // The count only goes up, and once for each car, so the end is started a single time.
        if (craneCarsInWater == kCraneCars) {
            carsPhase = 0;
            SetState(MVK_SCRIPT_FN(cJAO_B03::CraneFinishedDelayTimer));
        }
    }
}

// Speaks up about a wreck on dry land only, since a car in the water has done its part. It doesn't
// end the mission.
void cJAO_B03::CarDead() {
    for (const cMissionCar& car : craneCars) {
        if (!car.car.IsValid() || car.car.IsAlive() || car.car.IsInWater()) continue;
        promptShown = 0;
        PrintObjective(kCraneCarDeadText, kObjectiveFrames, true, true);
    }
}

// --- out of the crane -----------------------------------------------------------------------

void cJAO_B03::CraneFinishedBackUpTimer() {
    WaitFrames(kCraneBackUpFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_B03::CraneFinishedTimerOver)));
}

// The usual way out, 30 frames after the fourth car is counted in the water. The back-up wait of
// 75 frames leads to the same method but needs only that all four were dropped.
void cJAO_B03::CraneFinishedDelayTimer() {
    WaitFrames(kCraneDoneFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_B03::CraneFinishedTimerOver)));
}

void cJAO_B03::CraneFinishedTimerOver() {
    ClearCallbacks();
    // Read before it is cleared on the next line, as it chooses between the two ways out.
    const bool wasInCrane = inCrane != 0;
    inCrane = 0;
    StopMotor();
    StopWinch();
    if (wasInCrane) {
        CraneFinishedSetup();
        return;
    }
    // The cars went into the water without the crane: nothing of it holds
    // the player.
    if (craneEntryMarker.IsValid()) craneEntryMarker.Clear();
    SetState(MVK_SCRIPT_FN(cJAO_B03::CraneComplete));
}

// Gives the player back his wanted level, his controls and his camera, and closes the control
// screen, before CraneComplete marks the site as done.
void cJAO_B03::CraneFinishedSetup() {
    Player().SetActive(true);
    Player().SetWantedLevel(savedWantedLevel, false, true, true);
    Player().SetControlState(false, false);
    Player().SetControlLock(1, 1);
    RestorePlayerControl(kRestoreBlend, 1);
    QueuePlayerCameraMode(GetPlayer(0), 1);
    EmptyCraneSlots();
    CloseCraneApp();
    SetState(MVK_SCRIPT_FN(cJAO_B03::CraneComplete));
}

// Both ways out meet here. For a player who never sat in the crane, the first two lines change
// nothing the crane had set.
void cJAO_B03::CraneComplete() {
    ContextHelp().SetHold(false);
    clock.messagesOn = 1;
    SiteFinished(2);
}

// --- the deadline in the crane -------------------------------------------------------------

void cJAO_B03::FailedInCrane() {
    // The crane is taken down behind a black screen. A screen that is already faded out goes
    // straight on, without a second fade.
    StopMotor();
    if (IsFadedOut(GetPlayer(0), true, false)) {
        EndCraneBeforeFail();
        return;
    }
    FadeOut(GetPlayer(0), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_B03::EndCraneBeforeFail)), true, true);
}

// Runs in the dark: the props and the control screen go, the controls and the camera come back,
// and 15 frames later the picture may return.
void cJAO_B03::EndCraneBeforeFail() {
    LeaveCrane();
    inCrane = 0;
    Player().SetControlLock(1, 1);
    RestorePlayerControl(0, 1);
    QueuePlayerCameraMode(GetPlayer(0), 0);
    WaitFrames(kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_B03::SetupFadeIn)));
}

// Fades in only if the screen is still dark; otherwise it goes on at once.
void cJAO_B03::SetupFadeIn() {
    ClearCallbacks();
    if (IsFadedOut(GetPlayer(0), true, false)) {
        FadeIn(GetPlayer(0), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_B03::FailedCleanUp)), true, true);
        return;
    }
    FailedCleanUp();
}

// Leaves the player 30 frames in the yard before the mission fails. From a lit screen the whole
// way is 15 + 15 + 15 + 30 = 75 frames.
void cJAO_B03::FailedCleanUp() {
    WaitFrames(kFailedFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_B03::Failed)));
}

}  // namespace jaob03
