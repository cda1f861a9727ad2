/*
 * Runs the drive from the midtro's end to the walk in at the destination. The main process takes
 * over the midtro's car and Vevar, then moves through numbered stages as the car passes distance
 * thresholds: away from the midtro point, near the destination, and at it. Leaving the car sends
 * it into a waiting state, and getting back in picks up the events of the stage that was running.
 * On arrival it starts two walker processes, one for Vevar and one for the player, and polls their
 * inside flags until both are set, then plays the outro. Each walker advances by re-arming a
 * near-point event for its next leg.
 */
#include "missions/ken_b/kenb02stage2.h"

#include "engine/core/RandomInt.h"
#include "missions/ken_b/kenb02.h"
#include "missions/main/MissionRecords.h"
#include "missions/main/TripSkip.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"

namespace kenb02 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kCentredStyle = 0;
constexpr int32_t kCentredClearFirst = 1;
constexpr int32_t kCarColour = 4;
constexpr uint16_t kTextRoute = 1332;
constexpr uint16_t kTextOutOfCar = 1335;
constexpr uint16_t kTextStageTwo = 1336;
constexpr uint16_t kTextAttackers = 1340;
constexpr int32_t kRouteColour = 7;
constexpr int32_t kLeaveRange = 60 * kFixedOne;
// 50.44 in 4.12.
constexpr int32_t kNearRange = 206602;
constexpr int32_t kArriveRange = 5 * kFixedOne;
constexpr int32_t kDoorRange = 6 * kFixedOne;
constexpr int32_t kPoliceStopRange = 80 * kFixedOne;
constexpr int32_t kNoMarkerHealth = 30;
constexpr int32_t kArrivalHealthFloor = 34;
constexpr int32_t kArrivalHealth = 35;
constexpr int32_t kCarMarkerKind = 4;
constexpr int32_t kCarMarkerPulse = 1;
constexpr int32_t kCarMarkerStyle = 9;
// Two and a half units. The multiplication comes first because this is integer arithmetic: 5 / 2
// on its own would drop the half and give a door 2 units wide.
constexpr int32_t kDoorWidth = 5 * kFixedOne / 2;
constexpr int32_t kDoorHeight = 4 * kFixedOne;
constexpr int32_t kSoundDoorOpen = 639;
constexpr int32_t kSoundDoorClose = 393;
constexpr int32_t kSoundVolume = 60;
constexpr int32_t kSoundPriority = 13;
constexpr int32_t kSoundPan = 63;
constexpr int32_t kCheckPeriod = 10;
// A walker not inside after this many frames of checks is put inside: the
// walk from the car is about 20 units, two or three seconds on foot, so a
// walker still out after 10 s is held for good (blocked, or no Vevar to
// walk).
constexpr int32_t kInsideLimitFrames = 600;
constexpr int32_t kVevarHealth = 255;
constexpr sFixedVector kGetOffOffset{0, -kFixedOne, 0};
constexpr int32_t kGetOffAnimA = 141;
constexpr int32_t kGetOffAnimB = 140;
// The pretend police of stage two: two cars of the stage's car model.
constexpr int32_t kPoliceModel = 25;
constexpr int32_t kCopterModel = 45;
constexpr int32_t kPoliceOfficerType = 18;
constexpr int32_t kPoliceLevel = 3;
constexpr uint8_t kPoliceRoof = 0;
constexpr int32_t kPoliceRespawn = 180;
constexpr uint8_t kPoliceOutside = 1;
constexpr int32_t kStageTwoPoliceCars = 2;
constexpr int32_t kAccuracyLow = 40;
constexpr int32_t kAccuracyHigh = 70;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }

// The order matters: an invalid handle stops the test before IsAlive is asked of it.
bool IsUp(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

void ShowObjective(uint16_t textId) { PrintObjective(textId, kObjectiveFrames, true, true); }

void PlayDoorSound(int32_t sound) { PlaySound(sound, kSoundVolume, kSoundPriority, false, 0, kSoundPan); }

// Proofs of a walker: all but the last two.
void WalkerProofs(const Entity& entity) {
    entity.SetProofs(true, true, true, true, true, true, true, false, false);
}

}  // namespace

// Squared distances over x, y and z: the walk points lie at z 0, so a
// walker above the ground weighs his height into both alike.
bool IsNearerTo(const sFixedVector& a, const sFixedVector& nearPoint, const sFixedVector& farPoint) {
    // Comparing squares gives the same answer as comparing distances, without a root: 3 units
    // against 5 is 9 < 25, so true. The test is strict, so equal distances count as not nearer.
    return DistanceSquared(a, nearPoint) < DistanceSquared(a, farPoint);
}

// --- the main process's stage two ------------------------------------------

void cKEN_B02::Setup_Stage2() {
    // Copied before the midtro's handle is reset, otherwise nothing would be left to hand to
    // playerCar. Vevar is moved over in the same way below.
    const Vehicle car = midtro.car;
    midtro.car.Reset();
    playerCar.TakeVehicle(car, kCarColour);
    const Ped vevar = midtro.vevar;
    midtro.vevar.Reset();
    playerCar.TakeVevar(vevar, true);
    HideMeter();
    playerCar.BoardStageTwo();

    ClearCallbacks();
    SetPlayerByteE(kFirstPlayer, 100);
    TripSkip().SetSkipState(0);
    const ScriptPlayer& player = Player();
    player.SetPlayerFlagA(false);
    player.SetPlayerByteA(0);
    player.SetWeaponSelectionLocked(false);
    // The player fights stage two with his own weapons.
    if (weaponsStored) RestorePlayerWeapons(storedWeapons, false);

    // The meter calls are made only if the car has a meter, here and again on arrival.
    if (playerCar.HasMeter()) {
        playerCar.healthMeter.SetVisible(true);
        playerCar.UpdateHealthMeter();
    }
    playerCar.SetState(MVK_SCRIPT_FN(cPlayerCar::State_Null));
    velocityBuffer.Start(playerCar.vehicle);

    PrintCentredText(kTextStageStart, kCentredStyle, kObjectiveFrames, kCentredClearFirst);
    ShowStageTwoRoute();
    SetState(MVK_SCRIPT_FN(cKEN_B02::State_Stage2));
}

// The marker has to be replaced first, because the route is then set with the new
// destinationMarker.
void cKEN_B02::ShowStageTwoRoute() {
    ReplaceDestinationMarker();
    ClearGpsRoute(true);
    SetGpsRouteToLocation(kDestination, false, kTextRoute, kRouteColour, destinationMarker);
}

// Entry work and event set-up are split in each stage. This half sets the stage number and shows
// the objective once; the CallBacks half can be entered again by itself when the player returns to
// the car.
void cKEN_B02::State_Stage2() {
    stage = 2;
    ShowObjective(kTextStageTwo);
    State_Stage2CallBacks();
}

void cKEN_B02::State_Stage2CallBacks() {
    ShowStageTwoRoute();
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cKEN_B02::Event_PlayerExitsVehicle)));
    // The attack starts once the car is more than 60 units from the midtro point, so the player
    // has some road behind him before the copter and the police are started.
    playerCar.vehicle.OnFarFromPoint(kMidtroPoint, kLeaveRange, MakeCallback(MVK_SCRIPT_FN(cKEN_B02::Start_Stage2A)));
}

void cKEN_B02::Start_Stage2A() {
    velocityBuffer.Start(playerCar.vehicle);
    // The model is requested only when no resource is held yet, so an earlier request is kept.
    if (copter.model.GetResourceId() == kNoResourceId) copter.model.Request(kCopterModel);
    copter.target.Assign(playerCar.vehicle);
    copter.SetState(MVK_SCRIPT_FN(cLockOnCopter::State_AutoCreate));
    pretendPolice.SetAccuracyRange(RandomInt(kAccuracyLow, kAccuracyHigh), -1);
    pretendPolice.Start(kPoliceModel, kPoliceOfficerType, kStageTwoPoliceCars, kPoliceLevel, kPoliceRoof,
                        kPoliceRespawn, kPoliceOutside);
    // The stand-down circle of 80 units is wider than the 50.44 units at which State_Stage2B
    // disbands the police. A car driving in from outside crosses this circle first, so keep this
    // radius the larger if either is changed.
    pretendPolice.standDownAtPoint = 1;
    pretendPolice.standDownRadius = kPoliceStopRange;
    pretendPolice.standDownPoint = kDestination;
    ShowObjective(kTextAttackers);
    SetState(MVK_SCRIPT_FN(cKEN_B02::State_Stage2A));
}

void cKEN_B02::State_Stage2A() {
    stage = 3;
    State_Stage2ACallBacks();
}

void cKEN_B02::State_Stage2ACallBacks() {
    ReplaceDestinationMarker();
    // The same destination is used twice with shrinking ranges: 50.44 units here ends the attack,
    // and 5 units in the next stage ends the drive.
    playerCar.vehicle.OnNearPoint(kDestination, kNearRange, MakeCallback(MVK_SCRIPT_FN(cKEN_B02::Start_Stage2B)));
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cKEN_B02::Event_PlayerExitsVehicle)));
}

void cKEN_B02::Start_Stage2B() { SetState(MVK_SCRIPT_FN(cKEN_B02::State_Stage2B)); }

void cKEN_B02::State_Stage2B() {
    stage = 4;
    // The copter drives off to its far point.
    copter.lockOn.Cleanup();
    copter.target.Reset();
    copter.Release(true);
    pretendPolice.Disband();
    State_Stage2BCallBacks();
}

void cKEN_B02::State_Stage2BCallBacks() {
    ReplaceDestinationMarker();
    playerCar.vehicle.OnNearPoint(kDestination, kArriveRange,
                                  MakeCallback(MVK_SCRIPT_FN(cKEN_B02::Event_MissionComplete)));
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cKEN_B02::Event_PlayerExitsVehicle)));
}

// The stage number is left as it is, since the return to the car uses it to choose where to go on.
void cKEN_B02::Event_PlayerExitsVehicle() { SetState(MVK_SCRIPT_FN(cKEN_B02::State_Stage2PlayerNotInCar)); }

void cKEN_B02::State_Stage2PlayerNotInCar() {
    destinationMarker.Clear();
    const Vehicle& car = playerCar.vehicle;
    // With the car gone or dead there is nothing to go back to: no marker or enter event is set,
    // and the route is cleared below.
    if (IsUp(car)) {
        // A wrecked car is not worth going back to: the route stays, and
        // only the failure events go on.
        if (car.GetHealth() < kNoMarkerHealth) return;
        // The car's marker borrows the destination marker's field, which was cleared above.
        // ReplaceDestinationMarker puts the destination back in it once the player returns.
        destinationMarker = CreateMarkerOnEntity(car, kCarMarkerKind, kCarMarkerPulse);
        ConfigureMarker(destinationMarker, kCarMarkerStyle, 0, kFixedOne, 0);
        ShowObjective(kTextOutOfCar);
        Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cKEN_B02::Event_State2PlayerNotInCarComplete)));
    }
    ClearGpsRoute(true);
}

void cKEN_B02::Event_State2PlayerNotInCarComplete() {
    // Getting into some other vehicle does not count. The waiting state is entered afresh, which
    // marks the car and arms the enter event again.
    if (!Player().GetVehicle().Equals(playerCar.vehicle)) {
        SetState(MVK_SCRIPT_FN(cKEN_B02::State_Stage2PlayerNotInCar));
        return;
    }
    // Going to the CallBacks half avoids repeating a stage's start. With stage 3, for example, the
    // car's 50.44-unit event is armed again, but Start_Stage2A does not run, so the copter and
    // police are not started a second time.
    sScriptFn<cKEN_B02> fn{};
    switch (stage) {
    case 2: fn = MVK_SCRIPT_FN(cKEN_B02::State_Stage2CallBacks); break;
    case 3: fn = MVK_SCRIPT_FN(cKEN_B02::State_Stage2ACallBacks); break;
    case 4: fn = MVK_SCRIPT_FN(cKEN_B02::State_Stage2BCallBacks); break;
    default: return;
    }
    ShowObjective(kTextStageTwo);
    SetState(fn);
    // The waiting state cleared the route, and the CallBacks halves of stages 3 and 4 replace only
    // the marker, so the route is set again here.
    ShowStageTwoRoute();
}

void cKEN_B02::Event_MissionComplete() {
    // The exit event must go before the player is walked out of the car, or leaving it would bring
    // back the not-in-car state in the middle of the arrival.
    ClearCallbacks();
    stage = 5;
    if (playerCar.HasMeter()) {
        playerCar.healthMeter.SetVisible(false);
        playerCar.healthMeter.Destroy();
    }
    destinationMarker.Clear();
    ClearGpsRoute(true);

    const Vehicle& car = playerCar.vehicle;
    // Raises a badly damaged car just above the floor: 12 becomes 35, while 60 stays 60.
    if (car.GetHealth() <= kArrivalHealthFloor) car.SetHealth(kArrivalHealth);
    car.SetDoorsLocked(false);
    car.SetProofs(true, true, true, true, true, true, true, true, false);

    const ScriptPlayer& player = Player();
    player.SetControlLock(0, 1);
    car.BringToStop(true);
    BeginScriptCameraShot(GetPlayer(kFirstPlayer), true, 0);
    player.SetCutsceneMode(true);
    player.SetControlLock(0, 1);
    player.SetControlState(true, true);
    SetPdaInputAllowed(false);
    FadeOutNow(GetPlayer(kFirstPlayer), kFadeFrames, true, false);
    SetState(MVK_SCRIPT_FN(cKEN_B02::MakePedsLeaveCar));
}

void cKEN_B02::MakePedsLeaveCar() {
    const Ped& vevar = playerCar.vevar;
    const Vehicle& car = playerCar.vehicle;
    sFixedVector getOff{};
    if (vevar.IsValid() && car.IsValid()) {
        // The point is worked out from the car, one unit along its negative y axis, and Vevar is
        // turned to face the opposite way to it: a car heading of 90 gives him 270. He is moved to
        // the point later, by his own walker process.
        getOff = car.GetOffsetPosition(kGetOffOffset);
        vevar.Detach();
        vevar.SetHealth(kVevarHealth);
        vevar.ClearEnemies();
        vevar.SetProofs(true, true, true, true, true, true, true, true, false);
        vevar.SetHeading(car.GetHeading() + 180);
    }
    // CheckEveryoneInside counts up from this value, so it must be zero before the walkers set
    // off.
    insideWaitFrames = 0;
    vevarLeaveCar.Start(vevar, getOff);
    playerLeaveCar.Start();
    // Whichever walker first comes within 6 units of the door opens it. OpenTheDoor clears the
    // callbacks at once, so the second walker's arrival does not create another door.
    if (vevar.IsValid()) vevar.OnNearPoint(kDoorPoint, kDoorRange, MakeCallback(MVK_SCRIPT_FN(cKEN_B02::OpenTheDoor)));
    Player().OnNearPoint(kDoorPoint, kDoorRange, MakeCallback(MVK_SCRIPT_FN(cKEN_B02::OpenTheDoor)));
}

void cKEN_B02::OpenTheDoor() {
    ClearCallbacks();
    PlayDoorSound(kSoundDoorOpen);
    door.Reset();
    door = creation::CreateDoor(kFirstPlayer, false, kDoorWidth, kDoorHeight, 0);
    // A door that could not be created does not stop the mission: the checks below start either
    // way, and closing it is skipped too.
    if (door.IsValid()) {
        door.SetPosition(kDoorPoint, 0, 0);
        door.SetHeading(kDoorHeading);
        door.OpenDoor(false);
    }
    SetState(MVK_SCRIPT_FN(cKEN_B02::CheckEveryoneInside));
}

void cKEN_B02::CheckEveryoneInside() {
    // The count grows by 10 a check from zero, so the 61st check is the first to see 600.
    // PutInside sets the flag itself, so the test below then passes in the same call.
    if (insideWaitFrames >= kInsideLimitFrames) {
        if (!vevarLeaveCar.inside) vevarLeaveCar.PutInside();
        if (!playerLeaveCar.inside) playerLeaveCar.PutInside();
    }
    if (vevarLeaveCar.inside && playerLeaveCar.inside) {
        ClearCallbacks();
        if (door.IsValid()) {
            PlayDoorSound(kSoundDoorClose);
            door.CloseDoor();
            door.Reset();
        }
        SetState(MVK_SCRIPT_FN(cKEN_B02::PlayOutro));
        return;
    }
    insideWaitFrames += kCheckPeriod;
    WaitFrames(kCheckPeriod, MakeCallback(MVK_SCRIPT_FN(cKEN_B02::CheckEveryoneInside)));
}

// --- the walkers -----------------------------------------------------------

void cVevarLeaveCar::Start(const Ped& ped, const sFixedVector& point) {
    ClearCallbacks();
    vevar = ped;
    getOffPoint = point;
    inside = false;
    // Without a valid ped the flag stays false and no walk begins. The main process's time limit
    // then ends the wait through PutInside, which accepts an invalid handle.
    if (!vevar.IsValid()) return;
    vevar.RemoveAllWeapons();
    WalkerProofs(vevar);
    vevar.SetCollisionMode(1);
    vevar.PlayAnimation(kGetOffAnimA, kGetOffAnimB, 0);
    // The get-off animation has 15 frames to play before Vevar is moved to the ground point.
    WaitFrames(kGetOffFrames, MakeCallback(MVK_SCRIPT_FN(cVevarLeaveCar::SetStateGetKenOffTruck)));
}

// The callbacks go first so that a pending leg of the walk cannot send him off again. The flag is
// set whether or not the ped is valid, because the main process waits on it.
void cVevarLeaveCar::PutInside() {
    ClearCallbacks();
    if (vevar.IsValid()) vevar.SetPosition(kPointInside, 1);
    inside = true;
    vevar.Reset();
}

void cVevarLeaveCar::SetStateGetKenOffTruck() {
    // The animation's tasks are dropped before he is moved and given his first walk.
    vevar.ClearTasks();
    vevar.AbortTasks();
    vevar.SetPosition(getOffPoint, 1);
    WorkOutDoorRoute();
}

void cVevarLeaveCar::WorkOutDoorRoute() {
    // If he stands nearer to the detour point than to the comparison point he walks by way of the
    // detour; otherwise, a tie included, he goes straight to the door approach.
    if (IsNearerTo(vevar.GetPosition(), kVevarDetour, kVevarComparison)) {
        vevar.GoToOnFoot(kVevarDetour, kWalkFlags);
        vevar.OnNearPoint(kVevarDetour, kReach, MakeCallback(MVK_SCRIPT_FN(cVevarLeaveCar::GoToDoor)));
        return;
    }
    GoToDoor();
}

void cVevarLeaveCar::GoToDoor() {
    // Drops the detour's near-point event before the next one is armed, so that two legs are not
    // live together. The later legs, and the player's, do the same.
    ClearCallbacks();
    vevar.GoToOnFoot(kDoorApproach, kWalkFlags);
    vevar.OnNearPoint(kDoorApproach, kReach, MakeCallback(MVK_SCRIPT_FN(cVevarLeaveCar::GoThroughDoor)));
}

void cVevarLeaveCar::GoThroughDoor() {
    ClearCallbacks();
    vevar.GoToOnFoot(kPointInside, kWalkFlags);
    vevar.OnNearPoint(kPointInside, kReach, MakeCallback(MVK_SCRIPT_FN(cVevarLeaveCar::VevarInside)));
}

void cVevarLeaveCar::VevarInside() {
    ClearCallbacks();
    inside = true;
    ReleaseVevar();
}

void cVevarLeaveCar::ReleaseVevar() { vevar.Reset(); }

void cPlayerLeaveCar::Start() {
    ClearCallbacks();
    inside = false;
    const ScriptPlayer& player = Player();
    if (!player.IsValid()) return;
    player.SetForceRun(true);
    WalkerProofs(player);
    player.SetCollisionMode(1);
    // The player makes the same choice as Vevar, but measured against the door itself. At 10 units
    // from the detour and 14 from the door, 100 < 196 sends him round by the detour.
    if (IsNearerTo(player.GetPosition(), kPlayerDetour, kDoorPoint)) {
        player.GoToOnFoot(kPlayerDetour, cVevarLeaveCar::kWalkFlags);
        player.OnNearPoint(kPlayerDetour, cVevarLeaveCar::kReach, MakeCallback(MVK_SCRIPT_FN(cPlayerLeaveCar::GoToDoor)));
        return;
    }
    GoToDoor();
}

void cPlayerLeaveCar::PutInside() {
    ClearCallbacks();
    const ScriptPlayer& player = Player();
    if (player.IsValid()) player.SetPosition(kPointInside);
    // Set even when the player is not valid, so that the main process is not kept waiting for him.
    inside = true;
}

void cPlayerLeaveCar::GoToDoor() {
    ClearCallbacks();
    const ScriptPlayer& player = Player();
    player.GoToOnFoot(kDoorApproach, cVevarLeaveCar::kWalkFlags);
    player.OnNearPoint(kDoorApproach, cVevarLeaveCar::kReach, MakeCallback(MVK_SCRIPT_FN(cPlayerLeaveCar::GoThroughDoor)));
}

void cPlayerLeaveCar::GoThroughDoor() {
    ClearCallbacks();
    const ScriptPlayer& player = Player();
    player.GoToOnFoot(kPointInside, cVevarLeaveCar::kWalkFlags);
    player.OnNearPoint(kPointInside, cVevarLeaveCar::kReach, MakeCallback(MVK_SCRIPT_FN(cPlayerLeaveCar::PlayerInside)));
}

void cPlayerLeaveCar::PlayerInside() {
    ClearCallbacks();
    inside = true;
}

}  // namespace kenb02
