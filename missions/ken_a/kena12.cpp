/*
 * Runs a timed mission in which three target cars must be brought to one garage. When the models
 * are loaded a scene plays; then the cars, blips and clock are set up, and the player loops
 * through entering a car, hot-wiring it, driving to the garage, parking and walking out until
 * three cars are counted. The states share currentCar, hotwired, delivered and stolenCount, and a
 * state change drops the armed callbacks, so OnEnterState has to arm the common watches again.
 * Smaller scripts run the scene, the player's control state near the garage, two cops and a door.
 * Failures record a reason first and then meet in Failed.
 */
#include "missions/ken_a/kena12.h"

#include <array>

#include "engine/renderer/BaseCam.h"
#include "engine/renderer/TextTable.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"

CKEN_A12 gKEN_A12("CKEN_A12");

void RegisterKenA12Module() { RegisterOverlayModule(kKenA12Descriptor, gKEN_A12); }

namespace kena12 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kResultFrames = 240;
constexpr int32_t kCentredStyle = 0;
constexpr int32_t kCentredClearFirst = 1;
// The area tests' tolerance, 1.0 in 4.12.
constexpr int32_t kWholeSize = kFixedOne;
// Blips of the mission's cars: kind 4, pulsing, shown as mission vehicles.
constexpr int32_t kBlipKind = 4;
constexpr int32_t kBlipPulse = 1;
constexpr int32_t kVehicleBlipColour = 9;
constexpr int32_t kCarRouteColour = 9;
constexpr int32_t kGarageRouteColour = 7;
// The hot-wiring levels of cars 0 and 2 (medium, hard).
constexpr std::array<int32_t, kTargetCars> kHotwireLevels{2, 0, 3};
constexpr int32_t kCarDamagePercent = 50;
// Three units back along y from the intro door; Begin adds it to the door point to place the
// player.
constexpr int32_t kIntroStartOffset = -3 * kFixedOne;
// The scene's audio stream and its layout.
constexpr int32_t kIntroAudio = 29;
constexpr int32_t kIntroHeadingStyle = 7;
constexpr int32_t kWalkOutCue = 0;
constexpr int32_t kScenePlayedEnd = 27;
constexpr int32_t kSceneSkippedEnd = 28;
constexpr int32_t kDoorSoundVolume = 60;
constexpr int32_t kDoorSoundPriority = 13;
constexpr int32_t kDoorSoundPan = 63;
constexpr int32_t kDoorOpenSound = 639;
constexpr int32_t kDoorCloseSound = 393;
constexpr int32_t kCopDoorWidth = 10240;   // 2.5
constexpr int32_t kCopDoorHeight = 16384;  // 4.0
constexpr int32_t kCopWeaponSkill = 120;
constexpr int32_t kCopAccuracy = 50;
constexpr int32_t kCopBurst = 5;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }

// The objective with the queue emptied first and the text logged.
void ShowObjective(uint16_t textId, int32_t frames) { PrintObjective(textId, frames, true, true); }

}  // namespace

// --- cIntro -----------------------------------------------------------------

void cIntro::Begin() {
    TakePlayerControl(1, 0);
    slot = LoadSequence(kScene, 0);
    SetSequenceCallback(slot, kWalkOutCue, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::SequenceWalkOut)));
    // One callback serves both end cues, so a skipped scene finishes through the same SequenceEnd
    // as one played to its end.
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cIntro::SequenceEnd));
    SetSequenceCallback(slot, kScenePlayedEnd, end);
    SetSequenceCallback(slot, kSceneSkippedEnd, end);
    SetSequenceAudio(slot, kIntroAudio);
    SetSequenceFlags(slot, false, false);
    PlaySequence(slot, kIntroHeading, kIntroHeadingStyle, true, false, true, true);
    sFixedVector behind{};
    // The angle is zero, so the offset comes out as it went in: (0, -3.0, 0). The player starts at
    // the door's x and z with 3.0 taken off y, and SequenceWalkOut then brings him through the
    // door.
    RotatePointAroundZ({0, kIntroStartOffset, 0}, 0, behind);
    Player().SetPosition({kIntroDoor.x + behind.x, kIntroDoor.y + behind.y, kIntroDoor.z + behind.z}, 1);
    FadeIn(GetPlayer(kFirstPlayer), 15, sCallbackHandle(), false, true);
}

void cIntro::SequenceWalkOut() {
    door.WalkOut(Player(), kIntroDoor, 0);
}

void cIntro::SequenceEnd() {
    ClearCallbacks();
    // Control goes back before completion fires, because completion leads to EndIntro, which
    // starts the mission's clock and expects a player who can move.
    RestorePlayerControl(0, 0);
    completion.Fire();
}

// --- cGarageMonitor ---------------------------------------------------------

void cGarageMonitor::PlayerFarFromGarage() {
    // Two waiting states take turns: this one waits for the player to come within kIn, its partner
    // for him to go beyond kOut, and the step between them switches the control state. EndIntro
    // arms the first near test itself, so this state is first entered after the player has been
    // near and left again.
    Player().OnNearPoint(kGarageApproach, kIn, MakeCallback(MVK_SCRIPT_FN(cGarageMonitor::MakeIgnorePlayer)));
}

void cGarageMonitor::MakeIgnorePlayer() {
    Player().SetControlState(true, true);
    SetState(MVK_SCRIPT_FN(cGarageMonitor::WhenPlayerCloseToGarage));
}

void cGarageMonitor::WhenPlayerCloseToGarage() {
    Player().OnFarFromPoint(kGarageApproach, kOut, MakeCallback(MVK_SCRIPT_FN(cGarageMonitor::MakeNotIgnorePlayer)));
}

void cGarageMonitor::MakeNotIgnorePlayer() {
    Player().SetControlState(false, false);
    SetState(MVK_SCRIPT_FN(cGarageMonitor::PlayerFarFromGarage));
}

// --- cKenA12MissionCop ------------------------------------------------------

void cKenA12MissionCop::Spawn(int32_t index) {
    // The index picks the spawn point here and the matching target in Run, so it is checked before
    // it is stored. With the player farther than kSpawnRange from the spawn point no cop is
    // created and no state is entered.
    if (index < 0 || index >= static_cast<int32_t>(kCopSpawns.size())) return;
    const sFixedVector& spawn = kCopSpawns[static_cast<size_t>(index)];
    if (!IsWithinDistance(Player().GetPosition(), spawn, kSpawnRange)) return;
    copIndex = index;
    cop = creation::CreatePedDefault(kPedType, kFirstPlayer);
    cop.SetPosition(spawn, 1);
    cop.SetHeading(kHeading);
    cop.SetDropsWeapon(false);
    cop.SetWeaponSkill(kCopWeaponSkill);
    cop.SetAccuracy(kCopAccuracy);
    cop.SetBurstLength(kCopBurst);
    // Mode 1 lasts for the wait and the run; Attack sets mode 0 when he reaches his target.
    cop.SetCollisionMode(1);
    cop.SetDamagedBy(1);
    SetState(MVK_SCRIPT_FN(cKenA12MissionCop::WaitBeforeRun));
}

void cKenA12MissionCop::WaitBeforeRun() {
    WaitFrames(kRunDelay, MakeCallback(MVK_SCRIPT_FN(cKenA12MissionCop::Run)));
}

void cKenA12MissionCop::Run() {
    ClearCallbacks();
    // He can die during the delay, before the death watch below is armed, so he is tested again
    // here before he gets orders.
    if (!cop.IsValid() || !cop.IsAlive()) return;
    const sFixedVector& target = kCopTargets[static_cast<size_t>(copIndex)];
    cop.GoToOnFoot(target, 0);
    cop.OnNearPoint(target, kArrival, MakeCallback(MVK_SCRIPT_FN(cKenA12MissionCop::Attack)));
    cop.OnDeath(MakeCallback(MVK_SCRIPT_FN(cKenA12MissionCop::Cleanup)));
}

void cKenA12MissionCop::Attack() {
    if (!cop.IsValid() || !cop.IsAlive()) return;
    // Collision mode and default task are set through the handle, so both must come before Reset
    // gives the handle up. From then on this script no longer steers him.
    cop.SetCollisionMode(0);
    cop.RestoreDefaultTask();
    cop.Reset();
}

void cKenA12MissionCop::Cleanup() {
    ClearCallbacks();
    if (cop.IsValid()) cop.Reset();
}

// --- cCopDoor ---------------------------------------------------------------

void cCopDoor::Open() {
    PlaySound(kDoorOpenSound, kDoorSoundVolume, kDoorSoundPriority, false, 0, kDoorSoundPan);
    door = creation::CreateDoor(kFirstPlayer, true, kCopDoorWidth, kCopDoorHeight, 0);
    door.SetPosition(kCopDoorPoint);
    door.SetHeading(kHeading);
    door.OpenDoor(false);
    // The door stays open for kOpenFrames; ReleaseDoor then closes it and gives up the handle, in
    // that order, since closing needs the handle.
    WaitFrames(kOpenFrames, MakeCallback(MVK_SCRIPT_FN(cCopDoor::ReleaseDoor)));
}

void cCopDoor::ReleaseDoor() {
    ClearCallbacks();
    if (!door.IsValid()) return;
    PlaySound(kDoorCloseSound, kDoorSoundVolume, kDoorSoundPriority, false, 0, kDoorSoundPan);
    door.CloseDoor(false);
    door.Reset();
}

// --- cKEN_A12 ---------------------------------------------------------------

cKEN_A12::~cKEN_A12() {
    // Released last to first, the reverse of the order in which Init requests them. An entry that
    // holds no resource is passed over.
    for (auto it = models.rbegin(); it != models.rend(); ++it) {
        if (it->GetResourceId() != kNoResourceId) it->Release();
    }
}

void cKEN_A12::Init() {
    LoadMissionText("KEN_A12");
    stolenCount = 0;
    delivered = {false, false, false};
    // Car 1 is taken as it stands: the mission awaits no hot-wiring there.
    hotwired = {false, true, false};
    copsCalled = false;
    clockRunning = false;
    // -1 stands for no car entered yet. States that index an array with currentCar test for it
    // first.
    currentCar = -1;
    garageBox.SetCentreSize(kGarageBoxCentre, kGarageBoxHalfSizes);
    // Models 0 to 2 belong to the target cars with the same index, model 3 to the parked car.
    // DoIntro waits for them, so CreateCars can use them without a wait of its own.
    for (size_t i = 0; i < models.size(); ++i) models[i].Request(kModels[i]);
    // The player's death or arrest is heard from the start, though no state
    // is entered before the intro.
    NameEndPaths(MVK_SCRIPT_FN(cKEN_A12::PlayerDead), MVK_SCRIPT_FN(cKEN_A12::PlayerDead),
                 MVK_SCRIPT_FN(cKEN_A12::Failed), MVK_SCRIPT_FN(cKEN_A12::FadeBeforeFail),
                 MVK_SCRIPT_FN(cKEN_A12::WaitBeforeFadeIn), MVK_SCRIPT_FN(cKEN_A12::ProceedToFail));
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cKEN_A12::DoIntro)));
}

// Arms what has to be watched across states: the player's death and arrest, the clock's expiry,
// and the loss of a target car by destruction or water. Delivered cars are skipped, so one already
// handed in cannot fail the mission. DoIntro also calls this directly; no car exists and the clock
// is not running then, so only the player's two watches are armed.
void cKEN_A12::OnEnterState() {
    Player().OnDeath(MakeCallback(MVK_SCRIPT_FN(cKEN_A12::PlayerDead)));
    Player().OnBusted(MakeCallback(MVK_SCRIPT_FN(cKEN_A12::PlayerDead)));
    // The state change killed the clock's expiry handle.
    if (clockRunning) clock.expiry = MakeCallback(MVK_SCRIPT_FN(cKEN_A12::OutOfTimeFailed));
    for (size_t i = 0; i < cars.size(); ++i) {
        const Vehicle& car = cars[i];
        if (!car.IsValid() || !car.IsAlive() || delivered[i]) continue;
        car.OnDeath(MakeCallback(MVK_SCRIPT_FN(cKEN_A12::CarDead)));
        car.OnInWater(MakeCallback(MVK_SCRIPT_FN(cKEN_A12::CarDead)));
    }
}

void cKEN_A12::DoIntro() {
    ClearCallbacks();
    // Clearing the callbacks dropped the death and arrest watch of the
    // start: armed again, a death or arrest in the intro fails the mission.
    OnEnterState();
    // Set before the scene starts, as SequenceEnd fires whatever completion holds at that moment.
    intro.completion = MakeCallback(MVK_SCRIPT_FN(cKEN_A12::EndIntro));
    intro.SetState(MVK_SCRIPT_FN(cIntro::Begin));
}

void cKEN_A12::EndIntro() {
    // MissionCleanup sets this to 100.
    Player().SetPercentParam(65);
    Player().OnNearPoint(kGarageApproach, cGarageMonitor::kIn,
                         garageMonitor.MakeCallback(MVK_SCRIPT_FN(cGarageMonitor::MakeIgnorePlayer)));
    CreateCars();
    BlipCars();
    PrintCentredText(kTextStart, kCentredStyle, kObjectiveFrames, kCentredClearFirst);
    clock.Setup(kAllowedTime);
    clock.AddWarning(kFirstWarning, kTextFirstWarning, sCallbackHandle());
    clock.AddWarning(kSecondWarning, kTextSecondWarning, sCallbackHandle());
    // The deadline's time of day: hours, tens and units of minutes.
    const int32_t hours = clock.deadline / kHour;
    // The remainder is smaller than kHour, so it is multiplied by 60 before the division; dividing
    // first would give 0. Parts of a minute are cut off. The digits are passed apart so that a
    // leading zero shows: 37 minutes become 3 and 7, 5 minutes become 0 and 5.
    const int32_t minutes = (clock.deadline % kHour) * 60 / kHour;
    const std::array<int32_t, 3> values{hours, minutes / 10, minutes % 10};
    PrintObjectiveFormatted(kTextDeadline, values, PackObjective(kObjectiveFrames, false, true));
    clock.Start(MakeCallback(MVK_SCRIPT_FN(cKEN_A12::OutOfTimeFailed)));
    currentCar = -1;
    // Must be true before SetState: the state change kills the expiry callback just given to
    // Start, and OnEnterState makes a new one only while this flag is set.
    clockRunning = true;
    SetState(MVK_SCRIPT_FN(cKEN_A12::StealCar));
}

void cKEN_A12::CreateCars() {
    const auto createCar = [&](size_t i) {
        Vehicle& car = cars[i];
        car = creation::CreateVehicle(models[i], kFirstPlayer, 1, 0);
        car.SetPosition(kCarPoints[i]);
        car.SetHeading(kCarHeadings[i]);
        car.SetDamagePercent(kCarDamagePercent);
        // Level 0 means the car gets no hot-wiring level. That is car 1, which Init also marks as
        // hotwired, and the two settings have to agree.
        if (kHotwireLevels[i] != 0) car.SetHotwireLevel(kHotwireLevels[i]);
    };
    createCar(0);
    createCar(1);
    waitingPed = creation::CreatePedDefault(kWaitingPedType, kFirstPlayer);
    waitingPed.SetPosition(kWaitingPedPoint, 1);
    waitingPed.SetHeading(180);
    waitingPed.SetAltAnimations(true);
    waitingPed.SetTargetable(false);
    createCar(2);
    // The circle of five units is cleared first, and its centre then serves as the parked car's
    // position.
    parkingCircle.SetCentreRadius(kParkedCarPoint, 5 * kFixedOne);
    parkingCircle.Clear(true, true, true, true, false);
    ModelRequest& parkedModel = models[3];
    parkedCar = creation::CreateVehicle(parkedModel, kFirstPlayer, 1, 0);
    parkedCar.SetPosition(parkingCircle.GetCentre());
    parkedCar.SetHeading(5);
    parkedCar.SetMoverBit0Inverse(1);
}

void cKEN_A12::BlipCars() {
    // The old route is dropped before the cars are gone through. A car that is deleted, undrivable
    // or already blipped is skipped, so this can be called after each exit or delivery without
    // doubling a blip.
    ClearGpsRouteNow();
    for (size_t i = 0; i < cars.size(); ++i) {
        const Vehicle& car = cars[i];
        if (!car.IsValid() || !car.IsDrivable() || carBlips[i].IsValid()) continue;
        Marker& blip = carBlips[i];
        blip = CreateMarkerOnEntity(car, kBlipKind, kBlipPulse);
        // With two cars counted the route to the last one starts at once.
        SetGpsRouteToLocation(car.GetPosition(), stolenCount != 2, kTextCarRoute, kCarRouteColour, blip);
        ConfigureMarker(blip, kVehicleBlipColour, 0, kFixedOne, 0);
    }
}

void cKEN_A12::ShowGarageRoute() {
    // A valid blip also stands for a route already set. RemoveGarageBlip relies on the same sign,
    // so blip and route target have to be added and removed together.
    if (garageBlip.IsValid()) return;
    garageBlip = GetGarageMarkerNear(kGarageApproach);
    SetGpsRouteToLocation(kGarageRouteTarget, false, kTextGarageRoute, kGarageRouteColour, garageBlip);
}

void cKEN_A12::LockGarage() {
    SetMissionGarageLockedNear(kGaragePoint, true);
    SetGarageDoorNear(kGaragePoint, false);
}

void cKEN_A12::OpenGarage() {
    SetMissionGarageLockedNear(kGaragePoint, false);
    SetGarageDoorNear(kGaragePoint, true);
}

void cKEN_A12::RemoveGarageBlip() {
    if (!garageBlip.IsValid()) return;
    garageBlip.Clear();
    RemoveGpsRouteTarget(kGarageRouteTarget);
}

void cKEN_A12::CallCops() {
    cops[0].Spawn(0);
    cops[1].Spawn(1);
    // Set whether or not Spawn created anyone, so a cop turned down for distance is not tried
    // again on a later call.
    copsCalled = true;
}

void cKEN_A12::GoOnToGarage() {
    // A player who is already near, for example after getting back into a car beside the garage,
    // goes straight to parking with the door open and without the arrival text. Otherwise
    // GetCloseToGarage waits for him to come within the same distance.
    if (IsWithinDistance(Player().GetPosition(), kGarageApproach, kGarageNear)) {
        OpenGarage();
        SetState(MVK_SCRIPT_FN(cKEN_A12::ParkInGarage));
        return;
    }
    SetState(MVK_SCRIPT_FN(cKEN_A12::GetCloseToGarage));
}

bool cKEN_A12::IsPlayerInGarageBox() const {
    return garageBox.IsValid() && garageBox.ContainsEntity(Player().GetEntity(), kWholeSize);
}

void cKEN_A12::StealCar() { Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cKEN_A12::CheckPlayerCar))); }

void cKEN_A12::CheckPlayerCar() {
    const Vehicle inside = Player().GetVehicle();
    // The enter event comes for other vehicles too. If none of the target cars matches, nothing is
    // cleared and the script stays in StealCar.
    if (!inside.IsValid()) return;
    for (size_t i = 0; i < cars.size(); ++i) {
        if (!cars[i].IsValid() || !inside.Equals(cars[i])) continue;
        ClearCallbacks();
        // The blips of all three cars go, not just this one's, as the garage becomes the goal.
        // PlayerLeftCar and CountStolenCars bring back those still needed.
        for (Marker& blip : carBlips) blip.Clear();
        InitGpsRoute();
        currentCar = static_cast<int32_t>(i);
        // A car hot-wired earlier, or car 1 from the start, skips the attempt when it is entered.
        if (hotwired[i]) {
            SetState(MVK_SCRIPT_FN(cKEN_A12::HotwiringPassed));
        } else {
            SetState(MVK_SCRIPT_FN(cKEN_A12::HotwireCar));
        }
        return;
    }
}

void cKEN_A12::HotwireCar() {
    Player().OnHotwireSucceeded(MakeCallback(MVK_SCRIPT_FN(cKEN_A12::HotwiringPassed)));
    Player().OnHotwireFailed(MakeCallback(MVK_SCRIPT_FN(cKEN_A12::HotwiringFailed)));
    // Getting out before the attempt ends leaves hotwired false, so the next entry starts the
    // hot-wiring again.
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cKEN_A12::PlayerLeftCar)));
}

void cKEN_A12::HotwiringPassed() {
    ShowObjective(kTextHotwired, kResultFrames);
    if (currentCar >= 0) hotwired[static_cast<size_t>(currentCar)] = true;
    ShowGarageRoute();
    GoOnToGarage();
}

void cKEN_A12::HotwiringFailed() {
    ShowObjective(kTextHotwired, kResultFrames);
    // A failed attempt lets the car be driven too.
    if (currentCar >= 0) hotwired[static_cast<size_t>(currentCar)] = true;
    ShowGarageRoute();
    // Index 2 is the third car. copsCalled is shared with PlayerLeftCar, so failing the attempt
    // and then getting out calls the cops once.
    if (currentCar == 2 && !copsCalled) {
        CallCops();
        copDoor.Open();
    }
    GoOnToGarage();
}

void cKEN_A12::GetCloseToGarage() {
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cKEN_A12::PlayerLeftCar)));
    Player().OnNearPoint(kGarageApproach, kGarageNear, MakeCallback(MVK_SCRIPT_FN(cKEN_A12::SetStateParkInGarage)));
}

void cKEN_A12::SetStateParkInGarage() {
    ShowObjective(kTextAtGarage, kResultFrames);
    OpenGarage();
    SetState(MVK_SCRIPT_FN(cKEN_A12::ParkInGarage));
}

void cKEN_A12::ParkInGarage() {
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cKEN_A12::PlayerLeftCar)));
    Player().OnFarFromPoint(kGarageApproach, kGarageNear,
                            MakeCallback(MVK_SCRIPT_FN(cKEN_A12::PlayerLeftVicinityOfGarage)));
    // The watch gets the car that counts, or an empty handle when none is chosen. If it cannot be
    // set up, RetryGarage enters this state again after kRetryFrames, which repeats the attempt
    // until it succeeds or another callback changes the state.
    const Vehicle current = currentCar >= 0 ? cars[static_cast<size_t>(currentCar)] : Vehicle();
    const bool watched = WatchGarage(kGaragePoint, MakeCallback(MVK_SCRIPT_FN(cKEN_A12::CloseDoorRemoveBlips)),
                                     current, MakeCallback(MVK_SCRIPT_FN(cKEN_A12::CarInGarage)));
    if (!watched) WaitFrames(kRetryFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A12::RetryGarage)));
}

void cKEN_A12::RetryGarage() {
    ClearCallbacks();
    const Vehicle inside = Player().GetVehicle();
    // The door is opened again only for a player in a vehicle slower than kRetrySpeed.
    if (inside.IsValid() && inside.GetSpeed() < kRetrySpeed) OpenGarage();
    SetState(MVK_SCRIPT_FN(cKEN_A12::ParkInGarage));
}

void cKEN_A12::PlayerLeftVicinityOfGarage() {
    ClearCallbacks();
    // The garage blip and route stay, because the player is still in the car and has to come back;
    // PlayerLeftCar is the exit that removes them.
    LockGarage();
    ClearObjective();
    SetState(MVK_SCRIPT_FN(cKEN_A12::GetCloseToGarage));
}

void cKEN_A12::PlayerLeftCar() {
    ClearCallbacks();
    LockGarage();
    RemoveGarageBlip();
    BlipCars();
    // BlipCars has just run, so a valid blip here means the car left behind still exists and is
    // drivable. Without one there is no car to send the player back to. currentCar keeps its value
    // until another target car is entered.
    if (currentCar >= 0 && carBlips[static_cast<size_t>(currentCar)].IsValid()) {
        PrintObjective(kTextBackToCar, kObjectiveFrames, true, true);
    }
    // Leaving the third car calls the cops too, without the door.
    if (currentCar == 2 && !copsCalled) CallCops();
    SetState(MVK_SCRIPT_FN(cKEN_A12::StealCar));
}

void cKEN_A12::CloseDoorRemoveBlips() {
    ClearObjective();
    // Tracking stays off while the player is walked out; PlayerLeftGarage turns it on again. The
    // state does not change here, so the CarInGarage callback stays armed.
    SetCameraTrackingEnabled(0);
    RemoveGarageBlip();
}

void cKEN_A12::CarInGarage() {
    ClearCallbacks();
    // The door opens again so that the player can walk out past it; PlayerLeftGarage locks the
    // garage behind him.
    SetGarageDoorNear(kGaragePoint, true);
    SetState(MVK_SCRIPT_FN(cKEN_A12::WalkPlayerOut));
}

void cKEN_A12::WalkPlayerOut() {
    if (currentCar >= 0 && cars[static_cast<size_t>(currentCar)].IsValid()) {
        const Vehicle& car = cars[static_cast<size_t>(currentCar)];
        RemoveGpsRouteTarget(car.GetPosition());
        car.SetCollisionMode(1);
        // From the next state entry on, OnEnterState arms no loss watch for this car, so its
        // deletion in PlayerLeftGarage is not taken for a lost car.
        delivered[static_cast<size_t>(currentCar)] = true;
    }
    Player().SetCollisionMode(1);
    Player().WarpOutOfVehicleTo(kExitPoint, 0, 0);
    Player().GoToOnFoot(kWalkOutPoint, 0);
    Player().OnNearPoint(kWalkOutPoint, kWalkOutNear, MakeCallback(MVK_SCRIPT_FN(cKEN_A12::PlayerLeftGarage)));
}

void cKEN_A12::PlayerLeftGarage() {
    LockGarage();
    SetCameraTrackingEnabled(1);
    Player().SetCannotExitVehicle(false);
    Player().SetCollisionMode(0);
    // Counting goes by what stands in the box, not by currentCar. Two target cars inside raise
    // stolenCount from 0 to 2 in one pass, and CountStolenCars then shows the text for the second
    // car.
    if (garageBox.IsValid()) {
        for (size_t i = 0; i < cars.size(); ++i) {
            Vehicle& car = cars[i];
            if (!car.IsValid() || !garageBox.ContainsEntity(car.GetEntity(), kWholeSize)) continue;
            // Counted in the pass that deletes it: never twice.
            carBlips[i].Clear();
            car.Delete(0);
            ++stolenCount;
        }
    }
    SetState(MVK_SCRIPT_FN(cKEN_A12::CountStolenCars));
}

void cKEN_A12::CountStolenCars() {
    RestorePlayerControl(30, 1);
    if (stolenCount >= kTargetCars) {
        ClearAllObjectives();
        // clockRunning stays true, so OnEnterState goes on renewing the expiry callback; the count
        // test in OutOfTimeFailed covers that case.
        clock.Stop();
        SetState(MVK_SCRIPT_FN(cKEN_A12::WaitBeforeOutro));
        return;
    }
    if (stolenCount == 1) ShowObjective(kTextFirstCar, kResultFrames);
    if (stolenCount == 2) ShowObjective(kTextSecondCar, kResultFrames);
    BlipCars();
    SetState(MVK_SCRIPT_FN(cKEN_A12::StealCar));
}

void cKEN_A12::WaitBeforeOutro() {
    WaitFrames(kOutroFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A12::WaitBeforePass)));
}

void cKEN_A12::WaitBeforePass() {
    LockGarage();
    Player().SetControlLock(1, 1);
    SetState(MVK_SCRIPT_FN(cKEN_A12::Passed));
}

void cKEN_A12::Passed() { EndMission(true, 0, 0); }

void cKEN_A12::PlayerDead() {
    // Unlike the other two failures this one does not test failing, so it replaces an earlier
    // reason. If a car's loss is recorded and the player then dies, the reason ends as
    // kPlayerLost.
    failReason = kPlayerLost;
    failing = true;
    SetState(MVK_SCRIPT_FN(cKEN_A12::Failed));
}

void cKEN_A12::CarDead() {
    // The first failure keeps its reason: a car lost after time has run out does not change the
    // text, nor restart the failure states.
    if (failing) return;
    failReason = kCarLost;
    failing = true;
    SetState(MVK_SCRIPT_FN(cKEN_A12::Failed));
}

void cKEN_A12::OutOfTimeFailed() {
    // With the third car counted or a failure under way, a late expiry is ignored.
    if (stolenCount >= kTargetCars || failing) return;
    failReason = kOutOfTime;
    failing = true;
    SetState(MVK_SCRIPT_FN(cKEN_A12::Failed));
}

void cKEN_A12::Failed() {
    if (Player().IsWastedOrBusted()) {
        // The launcher's own wasted or busted handling follows.
        MissionCleanup();
        EndMission(false, 0, 0);
        return;
    }
    // A player inside the garage has to be moved out before the mission ends, and that is done
    // behind a fade. Elsewhere the fade is skipped.
    if (IsPlayerInGarageBox()) {
        SetState(MVK_SCRIPT_FN(cKEN_A12::FadeBeforeFail));
    } else {
        SetState(MVK_SCRIPT_FN(cKEN_A12::ProceedToFail));
    }
}

void cKEN_A12::FadeBeforeFail() {
    ClearCallbacks();
    // On a screen that is already dark no new fade is started; the next step is called directly.
    if (IsFadedOut(GetPlayer(kFirstPlayer), true, false)) {
        FadedOutFail();
        return;
    }
    FadeOut(GetPlayer(kFirstPlayer), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A12::FadedOutFail)), false, true);
}

void cKEN_A12::FadedOutFail() {
    // Tested again because the player may have left the box while the screen was fading.
    if (IsPlayerInGarageBox()) {
        Player().SetIdle(0, true);
        Player().WarpOutOfVehicleTo(kWalkOutPoint, 1, 1);
    }
    SetState(MVK_SCRIPT_FN(cKEN_A12::WaitBeforeFadeIn));
}

void cKEN_A12::WaitBeforeFadeIn() {
    // The cleanup is done while the screen is dark. ProceedToFail runs it a second time on this
    // path, so whatever is added to MissionCleanup must stand being repeated.
    MissionCleanup();
    RestorePlayerControl(0, 1);
    QueuePlayerCameraMode(GetPlayer(kFirstPlayer), 0);
    WaitFrames(kFailWaitFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A12::WaitingBeforeFadingIn)));
}

void cKEN_A12::WaitingBeforeFadingIn() {
    // If something else has already brought the picture back, the fade is left out and the failure
    // goes on at once.
    if (IsFadedOut(GetPlayer(kFirstPlayer), true, false)) {
        FadeIn(GetPlayer(kFirstPlayer), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A12::FadeInFail)), false, true);
        return;
    }
    FadeInFail();
}

void cKEN_A12::FadeInFail() { SetState(MVK_SCRIPT_FN(cKEN_A12::ProceedToFail)); }

void cKEN_A12::ProceedToFail() {
    ClearCallbacks();
    MissionCleanup();
    Player().SetControlLock(1, 1);
    // Running out of time and losing a car end with their own text; any other reason ends without
    // one.
    if (failReason == kOutOfTime) {
        EndMission(false, 3, kTextOutOfTime);
    } else if (failReason == kCarLost) {
        EndMission(false, 3, kTextCarLost);
    } else {
        EndMission(false, 0, 0);
    }
}

void cKEN_A12::MissionCleanup() {
    Player().SetControlState(false, false);
    Player().SetPercentParam(100);
    ClearGpsRoute(true);
    InitGpsRoute();
    RemoveGarageBlip();
    for (Marker& blip : carBlips) blip.Clear();
    InitGpsRoute();
    clock.Stop();
    parkedCar.Reset();
    // The target cars are let go here rather than deleted, unlike the delivered ones in
    // PlayerLeftGarage.
    for (Vehicle& car : cars) car.Reset();
}

}  // namespace kena12

// --- CKEN_A12 ---------------------------------------------------------------

