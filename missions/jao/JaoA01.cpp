/*
 * Runs a car theft mission as a chain of script states: trail a rival's car, steal it where it
 * stops, drive it to a garage, sabotage it in a mini-game and return it before the clock runs out.
 * Each state arms events whose callbacks choose the next state, while OnEnterState arms those that
 * matter throughout, such as death and the deadline. Leaving the car leads back to an earlier
 * state, so several states are written to be entered more than once. The flags failKind,
 * clockRunning, hotwired and respotted carry what must outlast a state. Passing and failing both
 * run CleanUpMission before the mission is closed.
 */
#include "missions/jao/JaoA01.h"

#include <array>

#include "engine/renderer/TextTable.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "script/library/KeptPlayerCar.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/MissionGarages.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/LocationSearches.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PdaMailCommands.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"

namespace jaoa01 {

namespace {

constexpr const char* kTextTable = "JAO_A01";

constexpr uint16_t kStartText = 1332;
constexpr uint16_t kTheftText = 1333;
constexpr uint16_t kParkText = 1334;
constexpr uint16_t kGoToGarageText = 1335;
constexpr uint16_t kFollowText = 1336;
constexpr uint16_t kStealText = 1337;
constexpr uint16_t kBackInText = 1338;
constexpr uint16_t kFirstWarningText = 1339;
constexpr uint16_t kSecondWarningText = 1340;
constexpr uint16_t kDeadlineText = 1341;
constexpr uint16_t kGetBackInText = 1342;
constexpr uint16_t kTakeBackText = 1343;
constexpr uint16_t kToBaoText = 1344;
constexpr uint16_t kReturnGpsText = 1354;
constexpr uint16_t kGarageGpsText = 1355;

constexpr int32_t kTextFrames = 210;
constexpr int32_t kStealTextFrames = 150;
constexpr int32_t kFadeFrames = 15;
constexpr int32_t kSettleFrames = 30;
constexpr int32_t kRespotFrames = 10;
constexpr int32_t kReverseFrames = 60;
constexpr int32_t kPassFrames = 60;
constexpr int32_t kGarageWatchFrames = 5;

constexpr int32_t kSpareSearchRadius = 20480;
constexpr int32_t kSpareCarHeading = 4;
constexpr int32_t kRivalCarColour = 23;
constexpr int32_t kRivalCarHeading = 175;
constexpr int32_t kDriverKind = 1;
// Wider than kTheftRange: the tail begins at 307200 from the parked car, but the theft needs the
// player within 204800 of it.
constexpr int32_t kApproachRadius = 307200;
constexpr int32_t kTheftRange = 204800;
constexpr int32_t kGarageRadius = 163840;
// Must stay larger than kGarageRadius. Entry is at 163840 and leaving at 184320, and the gap of
// 20480 keeps a car on the edge from flipping between the two states. It also covers kTolerance,
// which can let the player in at up to 167936.
constexpr int32_t kGarageLeaveDistance = 184320;
constexpr int32_t kReturnRadius = 20480;
constexpr int32_t kTolerance = 4096;
constexpr int32_t kFirstWarning = 7168;
constexpr int32_t kSecondWarning = 9216;
constexpr int32_t kFullHealth = 255;
constexpr uint32_t kReverseParameter = 10;
constexpr int32_t kGarageBlipType = 7;
constexpr int32_t kGpsColour = 7;
constexpr int32_t kHourUnits = 4096;

constexpr int32_t kEmailSender = 4;
constexpr int32_t kEmailSubject = 1332;
constexpr int32_t kEmailBody = 1331;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

// Checks validity first, so IsAlive is not asked of an invalid player.
bool IsPlayerUp() { return Player().IsValid() && Player().IsAlive(); }

}  // namespace

// Picks the straight heading nearest to the car's own and the reverse action that goes with it.
// For headings from 0 to 359, 90 and 270 give {0, 8}, while 91 and 269 give {180, 7}.
sReverseOut ReverseOutFor(int32_t heading) {
    if (heading <= 90 || heading > 269) return {0, 8};
    return {180, 7};
}

// Gives the text shown as the reason for a fail. It returns 0 for kNone, and also for a new eFail
// value that is added without a case here.
uint32_t FailText(eFail fail) {
    switch (fail) {
        case eFail::kCarDead: return 1349;
        case eFail::kCarLost: return 1350;
        case eFail::kCarSpotted: return 1352;
        case eFail::kOutOfTime: return 1353;
        case eFail::kTooDamaged: return 1351;
        case eFail::kNone: break;
    }
    return 0;
}

bool cJAO_A01::IsCarUp() const { return target.car.IsValid() && target.car.IsAlive(); }
// Stricter than IsCarUp: a car can be alive and still not drivable. The states that send the
// player off in the car ask this one.
bool cJAO_A01::IsCarUsable() const { return IsCarUp() && target.car.IsDrivable(); }
// Both handles must be valid before they are compared, so a player on foot does not count as being
// in a target car that does not exist.
bool cJAO_A01::IsPlayerInCar() const {
    const Vehicle vehicle = Player().GetVehicle();
    return vehicle.IsValid() && target.car.IsValid() && vehicle.Equals(target.car);
}

// --- start and the hook ----------------------------------------------------------

void cJAO_A01::Start() {
    // Nothing is placed in the world yet. The first state is entered only from the models'
    // callback, so later states can create vehicles from these requests.
    LoadMissionText(kTextTable);
    rivalCarModel.Request(kRivalCarModel);
    truckModel.Request(kTruckModel);
    spareCarModel.Request(kSpareCarModel);
    // Free resprays at the shops, which stay open: a respray ends the
    // mission as out of time.
    SetGarageServicesFree(1, 0);
    // Cleared before the first state is entered, because the hook reads failKind and clockRunning.
    failKind = 0;
    clockRunning = 0;
    hotwired = 0;
    respotted = 0;
    NameEndPaths(MVK_SCRIPT_FN(cJAO_A01::Failed));
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cJAO_A01::SetStateToResourcesLoaded)));
}

// Arms the mission-wide events again for the state being entered, so the states need not do it
// themselves. Death and arrest are armed even after a fail; respray, deadline and car loss only
// while failKind is 0. If the player is already down on entry, the mission goes to Failed, unless
// it has reported its end or the player is wasted or busted.
void cJAO_A01::OnEnterState() {
    if (IsPlayerUp()) {
        const sCallbackHandle lost = MakeCallback(MVK_SCRIPT_FN(cJAO_A01::PlayerDeadOrBusted));
        Player().OnDeath(lost);
        Player().OnBusted(lost);
        if (failKind == 0) {
            Player().OnResprayed(MakeCallback(MVK_SCRIPT_FN(cJAO_A01::CarHasBeenResprayed)));
            // clock.expiry is set only while clockRunning is 1, so a state entered before the
            // theft or after the delivery cannot run out of time.
            if (clockRunning != 0) clock.expiry = MakeCallback(MVK_SCRIPT_FN(cJAO_A01::OutOfTime));
            // The car does not exist until the intro is over; before that there is nothing to
            // watch. Wrecking it and driving it into water count as the same fail.
            if (target.car.IsValid()) {
                const sCallbackHandle dead = MakeCallback(MVK_SCRIPT_FN(cJAO_A01::CarDead));
                target.car.OnDeath(dead);
                target.car.OnInWater(dead);
            }
        }
        return;
    }
    // Failed runs once: its own entry is not sent there again.
    if (!MissionFrame().HasReported() && !Player().IsWastedOrBusted() && !IsEntering(MVK_SCRIPT_FN(cJAO_A01::Failed))) {
        SetState(MVK_SCRIPT_FN(cJAO_A01::Failed));
    }
}

// --- up to the theft -----------------------------------------------------------------

void cJAO_A01::SetStateToResourcesLoaded() { SetState(MVK_SCRIPT_FN(cJAO_A01::ResourcesLoaded)); }

void cJAO_A01::ResourcesLoaded() {
    // The intro gets its done callback before it begins, so it has somewhere to report however
    // soon it ends.
    intro.done = MakeCallback(MVK_SCRIPT_FN(cJAO_A01::SetStateToIntroCutsceneDone));
    intro.SetState(MVK_SCRIPT_FN(cIntro::Begin));
}

void cJAO_A01::SetStateToIntroCutsceneDone() { SetState(MVK_SCRIPT_FN(cJAO_A01::IntroCutsceneDone)); }

void cJAO_A01::IntroCutsceneDone() {
    spareArea.SetCentreRadius(kSpareCarSpot, kSpareSearchRadius);
    // The spare car is created only if the search finds no vehicle at the spot, so two are not put
    // on top of each other.
    if (!search::FindVehicleInLocation(spareArea, false, true).IsValid()) {
        spareCar.Assign(creation::CreateVehicle(spareCarModel, 0, -1, 0));
        if (spareCar.IsValid()) {
            spareCar.SetPosition(kSpareCarSpot, 0, 1);
            spareCar.SetHeading(kSpareCarHeading);
        }
    }

    Vehicle& car = target.car;
    car.Assign(creation::CreateVehicle(rivalCarModel, 0, -1, 0));
    if (car.IsValid()) {
        car.SetColour(kRivalCarColour);
        car.SetPosition(kRivalCarStart, 0, 1);
        car.SetHeading(kRivalCarHeading);
        car.SetDamagedBy(1);
    }
    target.index = 1;
    target.damageWarned = 0;
    // The target idles until StartTail gives it the route. The car therefore stays parked while
    // the player drives over.
    target.SetState(MVK_SCRIPT_FN(cMissionTargetVehicle::Nothing));
    PrintCentredText(kStartText, 0, kTextFrames, 1);
    // A driver is created only for a car that came into being. The locked doors belong to this
    // phase, when the car is still to be followed.
    if (IsCarUp()) {
        target.driver.Assign(creation::CreatePedInVehicle(kDriverKind, car, 0, 0, 0));
        target.driver.SetAltAnimations(true);
        car.SetDoorsLocked(true);
    }
    WaitFrames(kSettleFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_A01::SetStateToGoToRivalGarage)));
}

void cJAO_A01::SetStateToGoToRivalGarage() { SetState(MVK_SCRIPT_FN(cJAO_A01::GoToRivalGarage)); }

void cJAO_A01::GoToRivalGarage() {
    PrintObjective(kGoToGarageText, kTextFrames, true, true);
    target.AddApproachBlip();
    // The circle is centred on the car's position at this moment and does not move with it. That
    // works because the car has not set off yet.
    area.SetCentreRadius(target.car.GetPosition(), kApproachRadius);
    Player().OnEnterArea(area, MakeCallback(MVK_SCRIPT_FN(cJAO_A01::SetStateToFollowCar)));
}

void cJAO_A01::SetStateToFollowCar() { SetState(MVK_SCRIPT_FN(cJAO_A01::FollowCar)); }

// Fills in the target's three callbacks before the delayed StartTail, so that the car is not under
// way with nobody listening for arrival, loss or discovery.
void cJAO_A01::FollowCar() {
    SetPlayerByteE(0, 50);
    if (spareCar.IsValid()) spareCar.Reset();
    target.ReleaseBlip();
    target.AddTailBlip();
    target.arrived = MakeCallback(MVK_SCRIPT_FN(cJAO_A01::SetStateToArrivedAtEnd));
    target.lost = MakeCallback(MVK_SCRIPT_FN(cJAO_A01::CarLost));
    target.spotted = MakeCallback(MVK_SCRIPT_FN(cJAO_A01::CarSpotted));
    WaitFrames(kSettleFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_A01::StartTail)));
    // Hitting the car while tailing it fails the mission in the same way as being spotted.
    target.car.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cJAO_A01::CarSpotted)));
    PrintObjective(kFollowText, kTextFrames, true, true);
}

void cJAO_A01::StartTail() { target.SetState(MVK_SCRIPT_FN(cMissionTargetVehicle::SetStateToFollowRoute)); }

void cJAO_A01::SetStateToArrivedAtEnd() { SetState(MVK_SCRIPT_FN(cJAO_A01::ArrivedAtEnd)); }

// A player already within range goes straight on to the theft. Otherwise the loss, spotting and
// damage events stay armed while he closes in, so he can still fail here.
void cJAO_A01::ArrivedAtEnd() {
    if (target.car.IsValid() && TruncatedDistance(Player().GetPosition(), target.car.GetPosition()) < kTheftRange) {
        SetStateToStealCar();
        return;
    }
    target.lost = MakeCallback(MVK_SCRIPT_FN(cJAO_A01::CarLost));
    target.spotted = MakeCallback(MVK_SCRIPT_FN(cJAO_A01::CarSpotted));
    target.car.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cJAO_A01::CarSpotted)));
    Player().OnNearEntity(target.car, kTheftRange, MakeCallback(MVK_SCRIPT_FN(cJAO_A01::SetStateToStealCar)));
}

// Sets up the clock here and not in StealCar, because StealCar is entered again each time the
// player leaves the car or gets into the wrong one. Doing it there would give him a fresh deadline
// every time.
void cJAO_A01::SetStateToStealCar() {
    SetPlayerByteE(0, 100);
    ClearAllObjectives();
    ClearObjective();
    ClearGpsRoute(true);
    PrintCentredText(kTheftText, 0, kTextFrames, 1);
    // Has to be set before SetState below, since the hook looks at it to arm the expiry for the
    // new state.
    clockRunning = 1;
    clock.Setup(kTheftTime);
    clock.AddWarning(kFirstWarning, kFirstWarningText, sCallbackHandle());
    clock.AddWarning(kSecondWarning, kSecondWarningText, sCallbackHandle());
    clock.Start(MakeCallback(MVK_SCRIPT_FN(cJAO_A01::OutOfTime)));
    SetState(MVK_SCRIPT_FN(cJAO_A01::StealCar));
}

void cJAO_A01::StealCar() {
    if (IsPlayerInputLocked(GetPlayer(0))) SetPlayerInputLocked(GetPlayer(0), false, 0);
    // Locks the garage again, as the player may come back here from ParkInTheGarage, which
    // unlocked it.
    SetMissionGarageLockedNear(kBaoGarage, true);
    target.AddTailBlip();
    PrintObjective(kStealText, kStealTextFrames, true, true);
    // The deadline counts 4096 to the hour. For 55296, the division gives 13 and leaves 2048; 2048
    // * 60 / 4096 is 30, so the text receives 13, 3 and 0. Splitting the minutes into two digits
    // keeps the leading zero of a time such as 13:05.
    const int32_t minutes = (clock.deadline % kHourUnits) * 60 / kHourUnits;
    const std::array<int32_t, 3> deadline{clock.deadline / kHourUnits, minutes / 10, minutes % 10};
    PrintObjectiveFormatted(kDeadlineText, deadline, kTextFrames);
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cJAO_A01::EnteredVehicle)));
    target.spotted = MakeCallback(MVK_SCRIPT_FN(cJAO_A01::CarSpotted));
}

// Any vehicle sets this off. The wrong one enters StealCar again, which arms the event for the
// next try and repeats the objective.
void cJAO_A01::EnteredVehicle() {
    if (IsPlayerInCar()) {
        SetState(MVK_SCRIPT_FN(cJAO_A01::TakeCarToBao));
        return;
    }
    SetState(MVK_SCRIPT_FN(cJAO_A01::StealCar));
}

void cJAO_A01::TakeCarToBao() {
    target.ReleaseBlip();
    if (!IsCarUsable()) return;
    target.spotted = MakeCallback(MVK_SCRIPT_FN(cJAO_A01::CarSpotted));
    approachArea.SetCentreRadius(kGarageApproach, kGarageRadius);
    // The player may get into the car when already near the garage, for instance after stepping
    // out there. Going straight to parking does not depend on an area entry that would have to
    // happen a second time.
    if (approachArea.ContainsEntity(Player().GetEntity(), kTolerance)) {
        SetState(MVK_SCRIPT_FN(cJAO_A01::ParkInTheGarage));
        return;
    }
    const sCallbackHandle exited = MakeCallback(MVK_SCRIPT_FN(cJAO_A01::PlayerExitedVehicle));
    target.car.OnEnterArea(approachArea, MakeCallback(MVK_SCRIPT_FN(cJAO_A01::SetStateToParkInTheGarage)));
    Player().OnExitVehicle(exited);
    // The route to the garage is shown only after the hotwiring. The flag outlasts the state, so a
    // player who gets out and back in sees the route at once and need not hotwire again.
    if (hotwired != 0) {
        ShowGarageBlip();
        PrintObjective(kToBaoText, kTextFrames, true, true);
    } else {
        const sCallbackHandle wired = MakeCallback(MVK_SCRIPT_FN(cJAO_A01::HotwiringComplete));
        Player().OnHotwireSucceeded(wired);
        Player().OnHotwireFailed(wired);
    }
    Player().OnExitVehicle(exited);
}

// Serves both the success and the failure event, so a failed attempt also lets the mission go on.
void cJAO_A01::HotwiringComplete() {
    hotwired = 1;
    ShowGarageBlip();
    PrintObjective(kToBaoText, kTextFrames, true, true);
}

void cJAO_A01::PlayerExitedVehicle() {
    ClearGarageBlip(true);
    garageMarker.Clear();
    if (IsCarUsable()) {
        PrintObjective(kBackInText, kTextFrames, true, true);
        SetState(MVK_SCRIPT_FN(cJAO_A01::StealCar));
        return;
    }
    // With the car beyond use there is no objective left to give. The mission waits in an empty
    // state.
    SetState(MVK_SCRIPT_FN(cJAO_A01::Nothing));
}

// Empty on purpose: the events the hook armed on entry are what can still move the mission on,
// such as the car's death.
void cJAO_A01::Nothing() {}

void cJAO_A01::ShowGarageBlip() {
    // An existing blip is kept, so a second call does not leave a stray marker behind.
    if (garageBlip.IsValid()) return;
    garageBlip = CreateMarkerAtPosition(kGarageApproach, 1, 1);
    ConfigureMarker(garageBlip, kGarageBlipType, 1, kFixedOne, 0);
    SetGpsRouteToLocation(kGarageApproach, false, kGarageGpsText, kGpsColour, garageBlip);
}

// Does nothing without a blip, and in that case leaves the GPS route alone too, whatever gps says.
void cJAO_A01::ClearGarageBlip(bool gps) {
    if (!garageBlip.IsValid()) return;
    garageBlip.Clear();
    if (gps) ClearGpsRoute(true);
}

// --- the garage and the mini-game ------------------------------------------------------

void cJAO_A01::SetStateToParkInTheGarage() { SetState(MVK_SCRIPT_FN(cJAO_A01::ParkInTheGarage)); }

void cJAO_A01::ParkInTheGarage() {
    ClearGarageBlip(true);
    if (!IsCarUsable()) return;
    SetMissionGarageLockedNear(kBaoGarage, false);
    // The marker is fetched once and kept. It is cleared when the player gets out, so the next
    // visit fetches it again.
    if (!garageMarker.IsValid()) garageMarker.Assign(GetGarageMarkerNear(kGarageMarkerPoint));
    PrintObjective(kParkText, kTextFrames, true, true);
    target.car.OnFarFromPoint(kGarageApproach, kGarageLeaveDistance,
                              MakeCallback(MVK_SCRIPT_FN(cJAO_A01::LeftGarageArea)));
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cJAO_A01::PlayerExitedVehicle)));
    WaitFrames(kGarageWatchFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_A01::SetupGarageCallback)));
}

// Tries again one frame later until WatchGarage accepts the watch. Without the retry, a single
// refusal would leave the mission waiting for a parking event that cannot come.
void cJAO_A01::SetupGarageCallback() {
    if (WatchGarage(kBaoGarage, MakeCallback(MVK_SCRIPT_FN(cJAO_A01::CarStartedToEnterGarage)), target.car,
                    MakeCallback(MVK_SCRIPT_FN(cJAO_A01::CarParkedInGarage)))) {
        return;
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cJAO_A01::SetupGarageCallback)));
}

void cJAO_A01::LeftGarageArea() {
    ClearGarageBlip(false);
    if (IsPlayerInCar()) {
        SetState(MVK_SCRIPT_FN(cJAO_A01::TakeCarToBao));
        return;
    }
    SetState(MVK_SCRIPT_FN(cJAO_A01::StealCar));
}

void cJAO_A01::CarStartedToEnterGarage() {
    TakePlayerControl(1, 0);
    FadeOutNow(GetPlayer(0), kFadeFrames, true, false);
    // Uses the camera's current position, so the view stays where it is and looks at the player
    // while the car rolls in.
    SetStaticCamera(GetPlayer(0), GetCameraPosition(GetPlayer(0)), Player().GetPosition(), 30, 0);
    ClearAllObjectives();
    ClearObjective();
    ClearGarageBlip(true);
}

void cJAO_A01::CarParkedInGarage() { SetState(MVK_SCRIPT_FN(cJAO_A01::PlaySabotageMiniGame)); }

void cJAO_A01::PlaySabotageMiniGame() {
    Player().SetWantedLevel(0, false, true, true);
    // Keeps the clock's messages off during the mini-game; CarReversedOut turns them on again. The
    // clock itself is not stopped, so time can run out in here, and OutOfTime has a path for that.
    clock.messagesOn = 0;
    // Restores full health, so damage from the drive here does not count towards the limit tested
    // on the way back.
    if (IsCarUp()) target.car.SetHealth(kFullHealth);
    Player().StartEngineSabotageGame(MakeCallback(MVK_SCRIPT_FN(cJAO_A01::SetStateToMiniGameCompleted)));
}

void cJAO_A01::SetStateToMiniGameCompleted() { SetState(MVK_SCRIPT_FN(cJAO_A01::MiniGameCompleted)); }

void cJAO_A01::MiniGameCompleted() {
    if (IsPdaAppOpen(kEngineSabotageApp)) EndPdaMiniGame();
    // The door has to open before the car is sent out backwards. Both ways out of the garage close
    // and lock it again.
    SetGarageDoorNear(kBaoGarage, true);
    const Vehicle vehicle = Player().GetVehicle();
    if (!vehicle.IsValid()) return;
    vehicle.SetPosition(kCarAfterGame, 0, 0);
    const sReverseOut out = ReverseOutFor(vehicle.GetHeading());
    vehicle.SetHeading(out.heading);
    vehicle.Reverse(out.action, kReverseParameter);
    reverseBox.SetCentreSize(kReverseBoxCentre, kReverseBoxHalf);
    // Two events race: the car reaching the box outside, or kReverseFrames passing. The second
    // covers a car that is stuck and moves the player out behind a fade.
    vehicle.OnEnterArea(reverseBox, MakeCallback(MVK_SCRIPT_FN(cJAO_A01::CarReversedOut)));
    WaitFrames(kReverseFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_A01::FadeOutToRespot)));
}

void cJAO_A01::CarReversedOut() {
    // When respotted is 1, the door, the lock and the player's control were already seen to on the
    // respot path. Only the steps below are common to both.
    if (respotted == 0) {
        SetGarageDoorNear(kBaoGarage, false);
        SetMissionGarageLockedNear(kBaoGarage, true);
        if (const Vehicle vehicle = Player().GetVehicle(); vehicle.IsValid()) vehicle.BringToStop(false);
        RestorePlayerControl(1, 1);
    }
    clock.messagesOn = 1;
    SetState(MVK_SCRIPT_FN(cJAO_A01::TakeCarBack));
}

void cJAO_A01::FadeOutToRespot() {
    // Drops the box event, so a car that reaches the box during the fade cannot run CarReversedOut
    // as well.
    ClearCallbacks();
    if (const Vehicle vehicle = Player().GetVehicle(); vehicle.IsValid()) vehicle.BringToStop(false);
    TakePlayerControl(0, 0);
    // Fading is skipped when the screen is already dark, and the respot runs at once instead of
    // waiting for a fade callback.
    if (IsFadedOut(GetPlayer(0), true, true)) {
        RespotOutsideGarage();
        return;
    }
    FadeOut(GetPlayer(0), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_A01::RespotOutsideGarage)), true, true);
}

void cJAO_A01::RespotOutsideGarage() {
    respotted = 1;
    // The drive back needs the player in the car, so he is put into it before the move if he has
    // no vehicle.
    if (!Player().GetVehicle().IsValid() && IsCarUsable()) Player().WarpIntoVehicle(target.car, 0, 0);
    Player().SetPosition(kRespotPoint, 1);
    Player().SetHeading(0);
    SetGarageDoorNear(kBaoGarage, false);
    SetMissionGarageLockedNear(kBaoGarage, true);
    WaitFrames(kRespotFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_A01::FadeInAfterRespot)));
}

void cJAO_A01::FadeInAfterRespot() {
    RestorePlayerControl(0, 1);
    QueuePlayerCameraMode(GetPlayer(0), 0);
    // Both branches end in CarReversedOut; a dark screen is faded in first.
    if (IsFadedOut(GetPlayer(0), true, true)) {
        FadeIn(GetPlayer(0), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_A01::CarReversedOut)), true, true);
        return;
    }
    CarReversedOut();
}

// --- the way back ----------------------------------------------------------------------

void cJAO_A01::TakeCarBack() {
    if (!IsCarUsable()) return;
    if (!returnBlip.IsValid()) {
        returnBlip = CreateMarkerAtPosition(kReturnSpot, 1, 1);
        ConfigureMarker(returnBlip, kGarageBlipType, 0, kFixedOne, 0);
        SetGpsRouteToLocation(kReturnSpot, false, kReturnGpsText, kGpsColour, returnBlip);
    }
    PrintObjective(kTakeBackText, kTextFrames, true, true);
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cJAO_A01::PlayerExitedVehicleAgain)));
    // Reuses the area that held the approach circle at the start of the mission. That event has
    // long been spent, so moving the circle is harmless.
    area.SetCentreRadius(kReturnSpot, kReturnRadius);
    target.car.OnEnterArea(area, MakeCallback(MVK_SCRIPT_FN(cJAO_A01::SetStateToDoOutro)));
    target.SetState(MVK_SCRIPT_FN(cMissionTargetVehicle::MessWithControls));
    target.tooDamaged = MakeCallback(MVK_SCRIPT_FN(cJAO_A01::CarTooDamaged));
}

void cJAO_A01::PlayerExitedVehicleAgain() { SetState(MVK_SCRIPT_FN(cJAO_A01::GetBackIntoCar)); }

void cJAO_A01::GetBackIntoCar() {
    if (returnBlip.IsValid()) {
        returnBlip.Clear();
        ClearGpsRoute(true);
    }
    // Drops the target's callbacks while the player is outside. TakeCarBack sets its state and the
    // damage callback again on his return.
    target.ClearCallbacks();
    if (!IsCarUsable()) {
        SetState(MVK_SCRIPT_FN(cJAO_A01::Nothing));
        return;
    }
    target.AddTailBlip();
    PrintObjective(kGetBackInText, kTextFrames, true, true);
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cJAO_A01::EnteredBackIntoCar)));
}

void cJAO_A01::EnteredBackIntoCar() {
    if (!IsPlayerInCar()) {
        SetState(MVK_SCRIPT_FN(cJAO_A01::GetBackIntoCar));
        return;
    }
    target.ReleaseBlip();
    // The limit itself counts as too damaged: the health must be above kTooDamagedHealth for the
    // drive to go on.
    if (IsCarUsable() && target.car.GetHealth() > kTooDamagedHealth) {
        SetState(MVK_SCRIPT_FN(cJAO_A01::TakeCarBack));
        return;
    }
    CarTooDamaged();
}

void cJAO_A01::SetStateToDoOutro() {
    // Cleared before SetState, so the hook does not arm the deadline for the outro. The clock is
    // stopped only inside DoOutro.
    clockRunning = 0;
    SetState(MVK_SCRIPT_FN(cJAO_A01::DoOutro));
}

void cJAO_A01::DoOutro() {
    target.ClearCallbacks();
    if (returnBlip.IsValid()) {
        returnBlip.Clear();
        ClearGpsRoute(true);
    }
    clock.Stop();
    if (const Vehicle vehicle = Player().GetVehicle(); vehicle.IsValid()) vehicle.BringToStop(false);
    // Each takes its own reference on the model the mission holds.
    outro.carModel.Request(rivalCarModel.GetIndex());
    outro.truckModel.Request(truckModel.GetIndex());
    // The outro calls back twice: cleanUp to take the car away, and done when the scene is over.
    // Both are set before it begins.
    outro.cleanUp = MakeCallback(MVK_SCRIPT_FN(cJAO_A01::OutroCleanUp));
    outro.done = MakeCallback(MVK_SCRIPT_FN(cJAO_A01::EndOutro));
    outro.SetState(MVK_SCRIPT_FN(cOutro::Begin));
}

void cJAO_A01::OutroCleanUp() {
    // The car goes from under the player: he is put where the scene
    // leaves him first.
    if (IsPlayerInCar()) Player().WarpOutOfVehicleTo(kOutroPlayerPoint, 1, 1);
    // Kept as the car he last drove, it would stay in the world.
    if (target.car.IsValid() && cSeam<iKeptPlayerCar>::Get().KeptCar().Equals(target.car)) {
        MissionGarages().SetPreservedCar(Vehicle());
    }
    target.ReleaseOrDelete(true);
}

// Leaves kPassFrames between the end of the scene and the pass.
void cJAO_A01::EndOutro() { WaitFrames(kPassFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_A01::SetStateToPassed))); }

void cJAO_A01::SetStateToPassed() { SetState(MVK_SCRIPT_FN(cJAO_A01::Passed)); }

void cJAO_A01::Passed() {
    CleanUpMission();
    // The player can still be wasted or busted by the time the pass comes. The run then takes the
    // death path and is not reported as passed.
    if (Player().IsWastedOrBusted()) {
        EnterDeathPath();
        return;
    }
    EndMission(true, 0, 0);
}

// --- fails --------------------------------------------------------------------------------

bool cJAO_A01::MayFail() const { return !Player().IsWastedOrBusted() && failKind == 0; }

void cJAO_A01::Fail(eFail kind) {
    if (!MayFail()) return;
    failKind = static_cast<int32_t>(kind);
    SetState(MVK_SCRIPT_FN(cJAO_A01::Failed));
}

// Leaves failKind as it is. If it is still 0, Failed ends the mission without a reason text.
void cJAO_A01::PlayerDeadOrBusted() { SetState(MVK_SCRIPT_FN(cJAO_A01::Failed)); }

void cJAO_A01::NotedOutOfPlay() { mOutOfPlayInWait = 1; }

void cJAO_A01::CarDead() { Fail(eFail::kCarDead); }
void cJAO_A01::CarLost() { Fail(eFail::kCarLost); }
void cJAO_A01::CarSpotted() { Fail(eFail::kCarSpotted); }
void cJAO_A01::CarTooDamaged() { Fail(eFail::kTooDamaged); }

// Enters no state, so the hook does not arm its events again during the wait. Only the two
// handlers set below and the timer remain, and failKind stays 0 so that OutOfTime accepts the
// call.
void cJAO_A01::CarHasBeenResprayed() {
    ClearCallbacks();
    clock.Stop();
    // Death and arrest fail nothing in these frames; noted, they make the
    // end that follows the player's death or arrest.
    const sCallbackHandle noted = MakeCallback(MVK_SCRIPT_FN(cJAO_A01::NotedOutOfPlay));
    Player().OnDeath(noted);
    Player().OnBusted(noted);
    WaitFrames(kResprayFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_A01::OutOfTime)));
}

void cJAO_A01::OutOfTime() {
    if (failKind != 0) return;
    // A player out of play, now or during a respray's wait, ends the run
    // as his death or arrest does.
    if (Player().IsWastedOrBusted() || mOutOfPlayInWait != 0) {
        SetState(MVK_SCRIPT_FN(cJAO_A01::Failed));
        return;
    }
    ClearCallbacks();
    // Set before any fade or wait, so Fail refuses other reasons while the player is being moved
    // out of the garage.
    failKind = static_cast<int32_t>(eFail::kOutOfTime);
    // Outside the mini-game the fail is immediate. Inside it, the game is closed and the player
    // put back on the street first, so the mission does not end with him in the garage behind an
    // open screen.
    if (!IsPdaAppOpen(kEngineSabotageApp)) {
        SetState(MVK_SCRIPT_FN(cJAO_A01::Failed));
        return;
    }
    EndPdaMiniGame();
    TakePlayerControl(0, 0);
    if (IsFadedOut(GetPlayer(0), true, true)) {
        OutOfTimeRespotOutsideGarage();
        return;
    }
    FadeOut(GetPlayer(0), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_A01::OutOfTimeRespotOutsideGarage)), true,
            true);
}

void cJAO_A01::OutOfTimeRespotOutsideGarage() {
    // Takes the player out of the car, where RespotOutsideGarage puts him into it: the mission is
    // lost and the car is of no more use.
    if (Player().GetVehicle().IsValid()) Player().WarpOutOfVehicleTo(kRespotPoint, 1, 1);
    Player().SetPosition(kRespotPoint, 1);
    Player().SetHeading(0);
    WaitFrames(kRespotFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_A01::OutOfTimeFadeInAfterRespot)));
}

void cJAO_A01::OutOfTimeFadeInAfterRespot() {
    RestorePlayerControl(0, 1);
    QueuePlayerCameraMode(GetPlayer(0), 0);
    // Both branches end in Failed; a dark screen is faded in first.
    if (IsFadedOut(GetPlayer(0), true, true)) {
        FadeIn(GetPlayer(0), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_A01::SetStateToFailedEnd)), true, true);
        return;
    }
    SetStateToFailedEnd();
}

void cJAO_A01::SetStateToFailedEnd() { SetState(MVK_SCRIPT_FN(cJAO_A01::Failed)); }

void cJAO_A01::Failed() {
    // The end may be reached by more than one route. This check keeps it from being reported
    // twice.
    if (MissionFrame().HasReported()) return;
    RemoveEmail(kEmailSender, kEmailSubject, kEmailBody);
    CleanUpMission();
    const auto kind = static_cast<eFail>(failKind);
    if (kind == eFail::kNone) {
        EndMission(false, 0, 0);
        return;
    }
    // Reached only with a recorded cause, so FailText is not asked about kNone. Death and arrest
    // without one took the branch above.
    EndMission(false, 3, FailText(kind));
}

// Shared by both endings and reachable from any state, so it has to cope with things never created
// or already released. The blips and the spare car are tested for that reason.
void cJAO_A01::CleanUpMission() {
    ClearCallbacks();
    ClearAllObjectives();
    ClearObjective();
    ClearGpsRoute(true);
    // Input and widescreen are reset only if a scene left the player locked, for example when a
    // cutscene was cut short.
    if (IsPlayerInputLocked(GetPlayer(0))) {
        SetPlayerInputLocked(GetPlayer(0), false, 0);
        SetWidescreen(GetPlayer(0), false, 0);
    }
    clock.Stop();
    target.ReleaseOrDelete(false);
    ClearGarageBlip(true);
    if (returnBlip.IsValid()) {
        returnBlip.Clear();
        ClearGpsRoute(true);
    }
    garageMarker.Clear();
    if (spareCar.IsValid()) spareCar.Reset();
    outro.ReleaseBookend();
    // Undoes the free resprays that Start switched on. Without this they would go on after the
    // mission.
    SetGarageServicesFree(0, 0);
}

// --- the module ----------------------------------------------------------------------------

namespace {

// Ties the module to Start as its entry point. It has static lifetime, so it is still there after
// RegisterJaoA01Module has returned.
cScriptModule<cJAO_A01, &cJAO_A01::Start> gModule("CJAO_A01");

}  // namespace

void RegisterJaoA01Module() { RegisterOverlayModule(kDescriptor, gModule); }

}  // namespace jaoa01
