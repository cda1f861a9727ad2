/*
 * Runs the mission as a long chain of states: reach the truck, make it stop, winch the car off its
 * deck, hot-wire the car, raise a two-star wanted level and deliver it. SetState drops the
 * process's callbacks and runs the OnEnterState hook, which re-arms the fail watchers, so states
 * add just their own. Helper processes for the truck, the chevron, the distance check and the
 * scenes report back through callbacks or through flags polled here. vehicleDestroyed, truckLost
 * and hotWired carry results between states, and both endings pass through CleanUpMission.
 */
#include "missions/hes/hesa01.h"

#include <cmath>

#include "engine/renderer/TextTable.h"
#include "missions/ambient/GateManager.h"
#include "missions/main/MainScript.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"

namespace hesa01 {

namespace {

constexpr const char* kTextTable = "HES_A01";

constexpr uint16_t kOpeningText = 1328;
constexpr uint16_t kDriveOffText = 1329;
constexpr uint16_t kTwoStarText = 1330;
constexpr uint16_t kGoToTruckText = 1331;
constexpr uint16_t kStopTruckText = 1333;
constexpr uint16_t kDeliverText = 1334;
constexpr uint16_t kGetInCarText = 1335;
constexpr uint16_t kBackInCarText = 1337;
constexpr uint16_t kOneStarText = 1338;
constexpr uint16_t kTwoStarsText = 1339;
constexpr uint16_t kTruckSideText = 1340;
constexpr uint16_t kLeaveTruckText = 1341;
constexpr uint16_t kDestroyedText = 1344;
constexpr uint16_t kTruckLostText = 1345;
constexpr uint16_t kDeliveryRouteText = 1348;
constexpr uint16_t kTruckRouteText = 1349;
constexpr uint16_t kLeaveTruckBlockedText = 1351;
constexpr uint16_t kMoveTruckText = 1352;

constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kLongObjectiveFrames = 240;
constexpr int32_t kSideObjectiveFrames = 250;
constexpr int32_t kMessageFrames = 210;
constexpr int32_t kPollFrames = 30;
constexpr int32_t kFailFrames = 30;
constexpr int32_t kPassFrames = 40;
constexpr int32_t kDetachFrames = 45;
constexpr int32_t kReminderFrames = 350;

constexpr int32_t kYardRadius = 20 * kFixedOne;
constexpr int32_t kReachRadius = 35 * kFixedOne;
constexpr int32_t kDeliveryRadius = 10 * kFixedOne;
constexpr int32_t kDeliveryNear = 60 * kFixedOne;
constexpr int32_t kGateRadius = 15 * kFixedOne;
constexpr int32_t kSpaceRadius = 2 * kFixedOne;
// Offsets in the truck's own frame, turned with it: 9 units back and 2 up for the rear, 2 out and
// 2 up for the side.
constexpr sFixedVector kRearOffset{0, -9 * kFixedOne, 2 * kFixedOne};
constexpr sFixedVector kSideOffset{2 * kFixedOne, 0, 2 * kFixedOne};
constexpr int32_t kDeckHeight = 6144;
constexpr sFixedVector kCarOffDeck{0, -10240, kFixedOne};
constexpr int32_t kAttachMode = 2;
constexpr int32_t kChaseSpeed = 17;
constexpr int32_t kLoopSpeed = 13;
constexpr int32_t kCarAlarm = 3;
constexpr int32_t kPlayerSettings = 100;
// Byte G drops to this when the chase starts and byte F once the driver has gone; HotWiringPassed
// puts both back to 100.
constexpr int32_t kHalfSettings = 50;
constexpr int32_t kWantedSetting = 150;
constexpr int32_t kBlipKind = 1;
constexpr int32_t kRouteColour = 7;
constexpr int32_t kCarBlipColour = 9;
constexpr sFixedVector kCopAreaCentre{-268698, 7629373, 0};
constexpr sFixedVector kCopAreaHalf{61645, 236708, 0};
constexpr sFixedVector kRunPointA{-218522, 7708672, 0};
constexpr sFixedVector kRunPointB{-276972, 7707730, 0};
constexpr sFixedVector kRespotPoint{-255959, 7484744, 0};
constexpr int32_t kRunRadius = 3 * kFixedOne;
constexpr uint32_t kRunFlags = 0x3000000u;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

bool IsPlayerUp() { return Player().IsValid() && Player().IsAlive(); }

// Every objective goes to the pause screen's message log; most empty the
// queue first.
void Objective(uint16_t textId, int32_t duration = kObjectiveFrames, bool clearQueue = true) {
    PrintObjective(textId, duration, clearQueue, true);
}

void Message(uint16_t textId) { PrintCentredText(textId, 0, kMessageFrames, 0); }

// The player-percent bytes E, F and G, which the world refresh puts back.
void SetPlayerPercents(int32_t a, int32_t b, int32_t c) {
    SetPlayerByteE(0, static_cast<uint8_t>(a));
    SetPlayerByteF(0, static_cast<uint8_t>(b));
    SetPlayerByteG(0, static_cast<uint8_t>(c));
}

}  // namespace

// --- the main process: start and the hook ----------------------------------------

bool cHES_A01::IsPlayerInTruck() const {
    // Validity is tested first so that two empty handles, a missing truck and a player on foot, do
    // not count as a match.
    return truck.vehicle.IsValid() && Player().GetVehicle().Equals(truck.vehicle);
}

void cHES_A01::StartMission() {
    LoadMissionText(kTextTable);
    truckLost = vehicleDestroyed = truckWatchActive = hotWired = 0;
    // These three latches are cleared nowhere else, so what they record, such as the two-star
    // message having been shown, lasts for the whole mission.
    twoStarTextShown = carEnteredOnce = deliveryAreaSet = 0;
    lastTurnCount = turnCount = lastWinchReading = 0;
    truckYard.SetCentreRadius(kTruckStart, kYardRadius);
    truckYard.Clear(true, true, false, false, false);
    truckYard.SetCarGensOff(true);
    roadBlockArea.SetCentreSize(kRoadBlockCentre, kRoadBlockHalf);
    if (roadBlockArea.IsValid()) roadBlockArea.SetNodesOff(true);
    // The car's place along the deck. It outlives the winch game, so walking away and coming back
    // goes on from the same offset.
    winchOffsetY = kWinchStart;
    NameEndPaths(MVK_SCRIPT_FN(cHES_A01::WaitFailed), MVK_SCRIPT_FN(cHES_A01::WaitFailed),
                 MVK_SCRIPT_FN(cHES_A01::Failed), MVK_SCRIPT_FN(cHES_A01::WaitBeforePassed),
                 MVK_SCRIPT_FN(cHES_A01::SetStatePassed), MVK_SCRIPT_FN(cHES_A01::Passed));
    SetState(MVK_SCRIPT_FN(cHES_A01::LoadMissionStuff));
}

// Runs as a state is entered, before its body, to put back the watchers the change has dropped.
// The player is watched while up, the car once it exists, and the truck while truckWatchActive is
// set, so that flag has to change before the SetState that should take notice of it.
void cHES_A01::OnEnterState() {
    if (IsPlayerUp()) {
        Player().OnDeath(MakeCallback(MVK_SCRIPT_FN(cHES_A01::PlayerDead)));
        Player().OnBusted(MakeCallback(MVK_SCRIPT_FN(cHES_A01::PlayerBusted)));
    }
    if (targetCar.IsValid()) {
        targetCar.OnInWater(MakeCallback(MVK_SCRIPT_FN(cHES_A01::CarDead)));
        if (targetCar.IsAlive()) targetCar.OnDeath(MakeCallback(MVK_SCRIPT_FN(cHES_A01::CarDead)));
    }
    if (truckWatchActive != 0 && truck.vehicle.IsValid() && truck.vehicle.IsAlive()) {
        truck.vehicle.OnDeath(MakeCallback(MVK_SCRIPT_FN(cHES_A01::TruckDead)));
    }
}

// Tests a 2-unit space at the offset for geometry and dummies. With no truck it reports the space
// as clear, so the caller has to check the truck first, as DriverHasFled does.
bool cHES_A01::SpaceIsClear(Area& area, const sFixedVector& offset) {
    if (!truck.vehicle.IsValid()) return true;
    area.SetCentreRadius3D(truck.vehicle.GetOffsetPosition(offset), kSpaceRadius);
    sOccupiedKinds kinds;
    kinds.geometry = true;
    kinds.dummies = true;
    return !area.IsOccupied(kinds);
}

bool cHES_A01::RearIsClear() { return SpaceIsClear(rearCheckArea, kRearOffset); }

bool cHES_A01::SideIsClear() {
    Area side;
    return SpaceIsClear(side, kSideOffset);
}

// --- to the truck -------------------------------------------------------------------

void cHES_A01::LoadMissionStuff() {
    truckModel.Request(kTruckModel);
    carModel.Request(kCarModel);
    copCarModel.Request(kCopCarModel);
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cHES_A01::SetStateSetUpIntro)));
}

void cHES_A01::SetStateSetUpIntro() { SetState(MVK_SCRIPT_FN(cHES_A01::SetUpIntro)); }

void cHES_A01::SetUpIntro() {
    intro.finishCallback = MakeCallback(MVK_SCRIPT_FN(cHES_A01::SetUpStuff));
    intro.SetState(MVK_SCRIPT_FN(cIntro::Begin));
}

void cHES_A01::AttachCar() {
    targetCar.Detach();
    targetCar.AttachTo(truck.vehicle, {0, winchOffsetY, kDeckHeight}, kAttachMode);
}

// The truck has to exist first, since the car is fixed to its deck. The car starts locked, proofed
// and in collision mode 1; SetStateStopTruck takes some of the proofs away and CarDetached undoes
// the rest.
void cHES_A01::CreateTruckAndCar() {
    truck.Create(truckModel);
    targetCar.Assign(creation::CreateVehicle(carModel, 0, -1, 0));
    if (!targetCar.IsValid()) return;
    targetCar.SetPosition(kCarStart);
    targetCar.SetHeading(kTruckHeading);
    targetCar.SetDoorsLocked(true);
    targetCar.SetTargetable(false);
    targetCar.SetAlarm(kCarAlarm);
    targetCar.SetNoDamageEvent(true);
    targetCar.AttachTo(truck.vehicle, {0, winchOffsetY, kDeckHeight}, kAttachMode);
    targetCar.SetAttachmentHeading(0);
    targetCar.SetProofs(true, true, true, true, true, false, false, false, false);
    targetCar.SetCollisionMode(1);
}

void cHES_A01::ShowTruckBlip() {
    truckBlip = CreateMarkerAtPosition(kTruckBlipPoint, kBlipKind, 1);
    ConfigureMarker(truckBlip, kRouteColour, 1, kFixedOne, 0);
    truckBlip.SetDisplayFlag(0);
    SetGpsRouteToLocation(kTruckBlipPoint, false, kTruckRouteText, kRouteColour, truckBlip);
}

void cHES_A01::SetUpStuff() {
    CreateTruckAndCar();
    // Set before the state change, so that the hook arms the truck's death on the way into
    // GetToTruck.
    truckWatchActive = 1;
    Message(kOpeningText);
    Objective(kGoToTruckText);
    ShowTruckBlip();
    SetState(MVK_SCRIPT_FN(cHES_A01::GetToTruck));
}

void cHES_A01::GetToTruck() {
    Player().OnNearPoint(kTruckStart, kReachRadius, MakeCallback(MVK_SCRIPT_FN(cHES_A01::HasReachedTruck)));
}

void cHES_A01::HasReachedTruck() {
    ClearGpsRoute(true);
    truckBlip.Clear();
    const Vehicle vehicle = Player().GetVehicle();
    if (vehicle.IsValid()) vehicle.BringToStop(true);
    ClearAllObjectives();
    ClearObjective();
    SetState(MVK_SCRIPT_FN(cHES_A01::STATE_Midtro));
}

// The two callbacks split the work: one sends the truck off at speed 17, the other lowers it to 13
// and starts the chase.
void cHES_A01::STATE_Midtro() {
    midtro.finishCallback = MakeCallback(MVK_SCRIPT_FN(cHES_A01::SetStateStopTruck));
    midtro.driveOffCallback = MakeCallback(MVK_SCRIPT_FN(cHES_A01::MakeTruckDriveOff));
    midtro.SetState(MVK_SCRIPT_FN(cMidtro::Begin));
}

void cHES_A01::MakeTruckDriveOff() {
    if (!truck.vehicle.IsValid()) return;
    truck.vehicle.SetDriveSpeed(kChaseSpeed);
    truck.SetState(MVK_SCRIPT_FN(cTruck::DriveToNextWaypoint));
}

void cHES_A01::SetStateStopTruck() {
    if (truck.vehicle.IsValid()) {
        truck.vehicle.SetDriveSpeed(kLoopSpeed);
        truck.BlipDriver();
    }
    Message(kDriveOffText);
    ClearObjective();
    Objective(kStopTruckText);
    if (targetCar.IsValid()) targetCar.SetProofs(true, true, false, false, false, false, false, false, false);
    distanceCheck.vehicle.Assign(truck.vehicle);
    // The result flags are cleared before the check starts, because StopTruck reads lost on its
    // first pass and would fail the mission on an old one.
    distanceCheck.lost = 0;
    distanceCheck.warned = 0;
    distanceCheck.SetState(MVK_SCRIPT_FN(cDistanceCheck::WaitBeforeStartingCheck));
    SetPlayerByteG(0, kHalfSettings);
    yardProp.Assign(creation::CreateDynamicProp(kYardPropModel, 0));
    if (yardProp.IsValid()) {
        yardProp.SetPosition(kYardPropPoint);
        yardProp.SetHeading(90);
        yardProp.SetActive(true);
    }
    SetState(MVK_SCRIPT_FN(cHES_A01::StopTruck));
    // Armed after the state change, which would clear it: the gate closer's
    // own handle, on the player's approach to the yard gate.
    Player().OnNearPoint(kYardGate, kGateRadius, gateCloser.MakeCallback(MVK_SCRIPT_FN(cGateCloser::LockGate)));
}

// Polls itself every 30 frames with WaitFrames and not SetState, which leaves the gate closer's
// and the hook's watchers armed between passes. A missing truck is tested before a lost one, so
// each fail gets its own flag and text; the way on is the truck's disturbed flag or the player
// sitting in the truck.
void cHES_A01::StopTruck() {
    if (!truck.vehicle.IsValid()) {
        ClearCallbacks();
        vehicleDestroyed = 1;
        SetState(MVK_SCRIPT_FN(cHES_A01::Failed));
        return;
    }
    if (distanceCheck.lost != 0) {
        ClearCallbacks();
        truckLost = 1;
        SetState(MVK_SCRIPT_FN(cHES_A01::Failed));
        return;
    }
    if (truck.disturbed != 0 || IsPlayerInTruck()) {
        ClearCallbacks();
        distanceCheck.ClearCallbacks();
        distanceCheck.SetState(MVK_SCRIPT_FN(cDistanceCheck::CleanUp));
        SetState(MVK_SCRIPT_FN(cHES_A01::DealWithDriver));
        return;
    }
    WaitFrames(kPollFrames, MakeCallback(MVK_SCRIPT_FN(cHES_A01::StopTruck)));
}

void cHES_A01::DealWithDriver() {
    if (!truck.vehicle.IsValid()) {
        ClearCallbacks();
        vehicleDestroyed = 1;
        SetState(MVK_SCRIPT_FN(cHES_A01::WaitFailed));
        return;
    }
    if (truck.driver.IsValid()) {
        WaitFrames(kPollFrames, MakeCallback(MVK_SCRIPT_FN(cHES_A01::DealWithDriver)));
        return;
    }
    ClearCallbacks();
    SetState(MVK_SCRIPT_FN(cHES_A01::DriverHasFled));
}

// The hub of this stage: the states around it return here to measure the room behind and beside
// the truck again. In the truck, the player gets one of two texts, by whether there is room, and
// has to get out; on foot with both spaces clear he goes on to the winch; on foot and blocked he
// is sent back to the truck to move it.
void cHES_A01::DriverHasFled() {
    ClearObjective();
    SetPlayerByteF(0, kHalfSettings);
    if (!truck.vehicle.IsValid() || !truck.vehicle.IsDrivable()) return;
    const bool inTruck = IsPlayerInTruck();
    const bool rear = RearIsClear();
    const bool side = SideIsClear();
    if (inTruck) {
        Objective(rear && side ? kLeaveTruckText : kLeaveTruckBlockedText);
        SetState(MVK_SCRIPT_FN(cHES_A01::GetOutOfTruck));
        return;
    }
    if (rear && side) {
        Objective(kTruckSideText, kSideObjectiveFrames, true);
        chevron.vehicle.Assign(truck.vehicle);
        chevron.SetState(MVK_SCRIPT_FN(cTruckChevron::CheckTruckStopped));
        SetState(MVK_SCRIPT_FN(cHES_A01::ApproachTruck));
        return;
    }
    Objective(kMoveTruckText);
    chevron.ClearCallbacks();
    chevron.SetState(MVK_SCRIPT_FN(cTruckChevron::STATE_Clear));
    truck.BlipTruck();
    SetState(MVK_SCRIPT_FN(cHES_A01::GetBackInTruck));
}

void cHES_A01::GetOutOfTruck() {
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cHES_A01::GoBackToDriverHasFled)));
}

void cHES_A01::GoBackToDriverHasFled() { SetState(MVK_SCRIPT_FN(cHES_A01::DriverHasFled)); }

// Any vehicle sets this off; CheckVehicle sets the state again to re-arm it unless the vehicle is
// the truck.
void cHES_A01::GetBackInTruck() {
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cHES_A01::CheckVehicle)));
}

void cHES_A01::CheckVehicle() {
    if (!truck.vehicle.IsValid() || !truck.vehicle.IsDrivable()) return;
    if (IsPlayerInTruck()) {
        truck.vehicleBlip.Clear();
        SetState(MVK_SCRIPT_FN(cHES_A01::DriverHasFled));
        return;
    }
    SetState(MVK_SCRIPT_FN(cHES_A01::GetBackInTruck));
}

// There are two ways on: the chevron reports the player in place, or he gets into a vehicle. If
// that is the truck, the chevron is cleared and DriverHasFled measures the room again, since the
// truck may now be moved.
void cHES_A01::ApproachTruck() {
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cHES_A01::IsPlayerBackInTruck)));
    chevron.readyCallback = MakeCallback(MVK_SCRIPT_FN(cHES_A01::CloseToTruck));
}

void cHES_A01::IsPlayerBackInTruck() {
    ClearCallbacks();
    if (!truck.vehicle.IsValid()) return;
    if (IsPlayerInTruck()) {
        chevron.SetState(MVK_SCRIPT_FN(cTruckChevron::STATE_Clear));
        SetState(MVK_SCRIPT_FN(cHES_A01::DriverHasFled));
        return;
    }
    SetState(MVK_SCRIPT_FN(cHES_A01::ApproachTruck));
}

void cHES_A01::CloseToTruck() {
    ClearAllObjectives();
    SetState(MVK_SCRIPT_FN(cHES_A01::ReleaseCarMinigame));
}

// --- the winch and the car ------------------------------------------------------------

void cHES_A01::ReleaseCarMinigame() {
    chevron.awayCallback = MakeCallback(MVK_SCRIPT_FN(cHES_A01::ExitApp));
    Player().StartWinchGame(MakeCallback(MVK_SCRIPT_FN(cHES_A01::FullCircleCallback)), 0);
}

// Called as the winch turns. A reading above the last one counts as a turn and moves the car one
// step towards kWinchOff; one that has not risen lets it slip a step back. Readings of 1, 2 and 2
// from a fresh start move it out, out and back, one step gained in all. lastTurnCount catches up
// at the end of the call, so turnCount exceeds it just when this call saw progress.
void cHES_A01::FullCircleCallback() {
    const int32_t reading = GetWinchProgress();
    if (lastWinchReading < reading) ++turnCount;
    if (turnCount > lastTurnCount) {
        winchOffsetY -= kWinchStep;
        if (winchOffsetY > kWinchOff) {
            AttachCar();
        } else {
            SetState(MVK_SCRIPT_FN(cHES_A01::CarDetached));
        }
    } else if (winchOffsetY <= kWinchStart) {
        // The car may slip back as far as one step beyond kWinchStart, where the test stops it.
        winchOffsetY += kWinchStep;
        AttachCar();
    }
    lastTurnCount = turnCount;
    lastWinchReading = GetWinchProgress();
}

void cHES_A01::ExitApp() {
    if (IsPdaAppOpen(kWinchApp)) EndPdaMiniGame();
    SetState(MVK_SCRIPT_FN(cHES_A01::ApproachTruck));
}

void cHES_A01::CarDetached() {
    // The chevron goes first, so that its awayCallback cannot call ExitApp and put the mission
    // back to ApproachTruck while the car is being freed.
    chevron.ClearCallbacks();
    chevron.SetState(MVK_SCRIPT_FN(cTruckChevron::STATE_Clear));
    ClearAllHelp();
    if (targetCar.IsValid()) {
        targetCar.Detach();
        targetCar.SetCollisionMode(0);
        targetCar.SetPosition(targetCar.GetOffsetPosition(kCarOffDeck));
        targetCar.SetDoorsLocked(false);
        targetCar.SetProofs(false, false, false, false, false, false, false, false, false);
        targetCar.SetTargetable(false);
    }
    if (truck.vehicle.IsValid()) truck.vehicle.SetDoorsLocked(false);
    Player().SetControlLock(1, 1);
    EndPdaMiniGame();
    truckWatchActive = 0;
    gateCloser.ClearCallbacks();
    // The hook armed the truck's death as this state was entered, before
    // the watch was switched off: re-armed without it, so that the truck
    // may burn from here on, the wait for the car included.
    ClearCallbacks();
    OnEnterState();
    // Armed last, since the ClearCallbacks above would drop this wait too and leave the mission
    // standing in this state.
    WaitFrames(kDetachFrames, MakeCallback(MVK_SCRIPT_FN(cHES_A01::EndApp)));
}

void cHES_A01::EndApp() { SetState(MVK_SCRIPT_FN(cHES_A01::EnterTargetCar)); }

void cHES_A01::BlipTargetCar() {
    if (!targetCar.IsValid() || !targetCar.IsDrivable()) return;
    carBlip = CreateMarkerOnEntity(targetCar, 4, 1);
    ConfigureMarker(carBlip, kCarBlipColour, 0, kFixedOne, 0);
}

void cHES_A01::EnterTargetCar() {
    BlipTargetCar();
    if (carBlip.IsValid()) Objective(carEnteredOnce != 0 ? kBackInCarText : kGetInCarText);
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cHES_A01::PlayerEnteredVehicle)));
}

// Fires for any vehicle, so a wrong one sets EnterTargetCar again to re-arm the watcher. Once
// hotWired is set, getting back into the car leads straight to the wanted level check.
void cHES_A01::PlayerEnteredVehicle() {
    if (!targetCar.IsValid() || !Player().GetVehicle().Equals(targetCar)) {
        SetState(MVK_SCRIPT_FN(cHES_A01::EnterTargetCar));
        return;
    }
    ClearObjective();
    carBlip.Clear();
    carEnteredOnce = 1;
    if (hotWired != 0) {
        SetState(MVK_SCRIPT_FN(cHES_A01::HotWiringPassed));
    } else {
        SetState(MVK_SCRIPT_FN(cHES_A01::DoHotWire));
    }
}

void cHES_A01::DoHotWire() {
    Player().OnHotwireSucceeded(MakeCallback(MVK_SCRIPT_FN(cHES_A01::HotWiringPassed)));
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cHES_A01::PlayerLeftVehicle)));
}

// Reached from the hot-wire callback, or as a state when the player gets back in, so it picks the
// stage by the wanted level he has now: 0 asks for one star, 1 for two, and 2 or more opens the
// delivery at once.
void cHES_A01::HotWiringPassed() {
    hotWired = 1;
    SetPlayerByteF(0, kPlayerSettings);
    SetPlayerByteG(0, kPlayerSettings);
    // Stays at 150 until CleanUpMission sets it back to 100.
    Player().SetPercentParam(kWantedSetting);
    const int32_t level = Player().GetWantedLevel();
    if (level == 0) {
        wantedMonitor.SetState(MVK_SCRIPT_FN(cWantedMonitor::PlayerIsClean));
        Objective(kOneStarText, kObjectiveFrames, true);
        SetState(MVK_SCRIPT_FN(cHES_A01::GetOneStar));
    } else if (level == 1) {
        wantedMonitor.SetState(MVK_SCRIPT_FN(cWantedMonitor::PlayerOneStar));
        Objective(kTwoStarsText, kLongObjectiveFrames, false);
        SetState(MVK_SCRIPT_FN(cHES_A01::GetTwoStars));
    } else {
        wantedMonitor.SetState(MVK_SCRIPT_FN(cWantedMonitor::PlayerTwoStars));
        ReachedTwoStars(kObjectiveFrames, true);
    }
}

// Holds three watchers: a changed wanted level, leaving the car, and a reminder after 350 frames,
// which sets the state again and so arms all three anew.
void cHES_A01::GetOneStar() {
    Player().OnWantedLevelChanged(MakeCallback(MVK_SCRIPT_FN(cHES_A01::CheckOneStarWantedLevel)));
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cHES_A01::PlayerLeftVehicle)));
    WaitFrames(kReminderFrames, MakeCallback(MVK_SCRIPT_FN(cHES_A01::RemindPlayerOneStar)));
}

// Two stars gained in one jump skip GetTwoStars. A change that ends at 0 does nothing here and is
// left to the reminder.
void cHES_A01::CheckOneStarWantedLevel() {
    const int32_t level = Player().GetWantedLevel();
    if (level == 1) {
        Objective(kTwoStarsText, kLongObjectiveFrames, true);
        SetState(MVK_SCRIPT_FN(cHES_A01::GetTwoStars));
    } else if (level >= 2) {
        ReachedTwoStars(kLongObjectiveFrames, true);
    }
}

void cHES_A01::RemindPlayerOneStar() {
    ClearCallbacks();
    if (Player().GetWantedLevel() == 0) Objective(kOneStarText, kObjectiveFrames, true);
    SetState(MVK_SCRIPT_FN(cHES_A01::GetOneStar));
}

void cHES_A01::GetTwoStars() {
    Player().OnWantedLevelChanged(MakeCallback(MVK_SCRIPT_FN(cHES_A01::CheckTwoStarWantedLevel)));
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cHES_A01::PlayerLeftVehicle)));
    WaitFrames(kReminderFrames, MakeCallback(MVK_SCRIPT_FN(cHES_A01::RemindPlayerTwoStar)));
}

// The stage does not fall back: a player who drops to no stars stays in GetTwoStars, whose
// reminder prints its text at exactly one star.
void cHES_A01::CheckTwoStarWantedLevel() {
    if (Player().GetWantedLevel() >= 2) ReachedTwoStars(kLongObjectiveFrames, true);
}

void cHES_A01::RemindPlayerTwoStar() {
    ClearCallbacks();
    if (Player().GetWantedLevel() == 1) Objective(kTwoStarsText, kLongObjectiveFrames, false);
    SetState(MVK_SCRIPT_FN(cHES_A01::GetTwoStars));
}

// Leaving the car takes the delivery marker and route away; ReachedTwoStars draws them again if
// the level is 2 or more once he is back in. hotWired is set here too, so the next entry does not
// go through DoHotWire.
void cHES_A01::PlayerLeftVehicle() {
    hotWired = 1;
    deliveryBlip.Clear();
    ClearGpsRoute(true);
    SetState(MVK_SCRIPT_FN(cHES_A01::EnterTargetCar));
}

void cHES_A01::ShowDeliveryPoint() {
    deliveryBlip = CreateMarkerAtPosition(kDeliveryPoint, kBlipKind, 1);
    ConfigureMarker(deliveryBlip, kRouteColour, 0, kFixedOne, 0);
    deliveryBlip.SetRadius(kDeliveryRadius);
    SetGpsRouteToLocation(kDeliveryPoint, false, kDeliveryRouteText, kRouteColour, deliveryBlip);
}

void cHES_A01::ReachedTwoStars(int32_t duration, bool clearQueue) {
    if (twoStarTextShown == 0) {
        Message(kTwoStarText);
        twoStarTextShown = 1;
    }
    Objective(kDeliverText, duration, clearQueue);
    // The marker has to exist before DeliverCar is set, as its 10-unit radius is the area the car
    // must enter.
    ShowDeliveryPoint();
    SetState(MVK_SCRIPT_FN(cHES_A01::DeliverCar));
}

void cHES_A01::DeliverCar() {
    if (targetCar.IsValid()) {
        targetCar.OnEnterArea(deliveryBlip, MakeCallback(MVK_SCRIPT_FN(cHES_A01::CarInPlace)));
        // Armed until the area has been set up once: TurnCarGensOff sets this state again with the
        // car already inside the 60 units, and without the flag the same watcher would be armed
        // again and the area cleared over and over.
        if (deliveryAreaSet == 0) {
            targetCar.OnNearPoint(kDeliveryPoint, kDeliveryNear, MakeCallback(MVK_SCRIPT_FN(cHES_A01::TurnCarGensOff)));
        }
    }
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cHES_A01::PlayerLeftVehicle)));
}

void cHES_A01::TurnCarGensOff() {
    ClearCallbacks();
    deliveryArea.SetCentreRadius(kDeliveryPoint, kDeliveryRadius);
    deliveryArea.Clear(true, true, true, true, false);
    deliveryArea.SetCarGensOff(true);
    deliveryAreaSet = 1;
    SetState(MVK_SCRIPT_FN(cHES_A01::DeliverCar));
}

// --- the delivery and the outro ---------------------------------------------------------

void cHES_A01::CarInPlace() {
    // Drops the exit watcher above all: the scene makes the player get out, and PlayerLeftVehicle
    // would take the mission back to EnterTargetCar. The car's own fail watchers go with it.
    ClearCallbacks();
    // The outro leaves the mission in its state for a good while, long
    // enough for a busted player to be back on his feet before the pass:
    // one already out of play goes down the death path, and the player's
    // own watchers stay armed through the scene, so that a death or an
    // arrest there is still reported as one.
    if (!cMissionFrame::IsPlayerInPlay()) {
        SetState(MVK_SCRIPT_FN(cHES_A01::WaitFailed));
        return;
    }
    Player().OnDeath(MakeCallback(MVK_SCRIPT_FN(cHES_A01::PlayerDead)));
    Player().OnBusted(MakeCallback(MVK_SCRIPT_FN(cHES_A01::PlayerBusted)));
    deliveryBlip.Clear();
    ClearGpsRoute(true);
    Player().SetControlState(false, false);
    if (targetCar.IsValid()) {
        targetCar.BringToStop(true);
        if (targetCar.IsOnFire()) {
            targetCar.SetHealth(100);
            targetCar.SetProofs(true, true, true, true, true, true, true, true, false);
        }
    }
    ClearObjective();
    // The scene drives the rest through these six callbacks while the mission stays in DeliverCar;
    // EndOutro is the one that moves it to a new state.
    outro.finishCallback = MakeCallback(MVK_SCRIPT_FN(cHES_A01::EndOutro));
    outro.setupCallbackA = MakeCallback(MVK_SCRIPT_FN(cHES_A01::ClearCopArea));
    outro.setupCallbackB = MakeCallback(MVK_SCRIPT_FN(cHES_A01::MakeCops));
    outro.eventCallback0 = MakeCallback(MVK_SCRIPT_FN(cHES_A01::MakePlayerLeaveCar));
    outro.eventCallback1 = MakeCallback(MVK_SCRIPT_FN(cHES_A01::MakeCopsDriveIn));
    outro.eventCallback2 = MakeCallback(MVK_SCRIPT_FN(cHES_A01::RespotPlayer));
    outro.SetState(MVK_SCRIPT_FN(cOutro::Begin));
}

void cHES_A01::ClearCopArea() {
    if (deliveryArea.IsValid()) deliveryArea.Release();
    deliveryArea.SetCentreSize(kCopAreaCentre, kCopAreaHalf);
    deliveryArea.Clear(true, true, true, true, false);
    SetPlayerPercents(0, 0, 0);
}

void cHES_A01::MakeCops() {
    for (size_t i = 0; i < cops.size(); ++i) cops[i].Create(copCarModel, static_cast<int32_t>(i));
}

void cHES_A01::MakeCopsDriveIn() {
    for (cScriptCop& cop : cops) cop.DriveIn();
}

// The exit watcher dropped in CarInPlace is armed anew here, now for AvoidCar. A player already on
// foot is not sent running.
void cHES_A01::MakePlayerLeaveCar() {
    if (!Player().GetVehicle().IsValid()) return;
    Player().ExitVehicle(false, false, 0);
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cHES_A01::AvoidCar)));
}

// Sends the player on foot to the nearer of two points, and to kRunPointB on a tie. The squares
// are taken in double because they outgrow 32 bits: the two points alone lie 58450 apart in x,
// which squared is about 3.4 billion.
void cHES_A01::AvoidCar() {
    const sFixedVector at = Player().GetPosition();
    const auto distance = [&](const sFixedVector& p) {
        const double dx = static_cast<double>(p.x) - at.x;
        const double dy = static_cast<double>(p.y) - at.y;
        const double dz = static_cast<double>(p.z) - at.z;
        return static_cast<int64_t>(std::sqrt(dx * dx + dy * dy + dz * dz));
    };
    const sFixedVector target = distance(kRunPointA) < distance(kRunPointB) ? kRunPointA : kRunPointB;
    Player().SetForceRun(true);
    Player().GoToOnFoot(target, kRunFlags);
    Player().OnNearPoint(target, kRunRadius, MakeCallback(MVK_SCRIPT_FN(cHES_A01::PlayerRunAway)));
}

void cHES_A01::PlayerRunAway() { Player().GoToOnFoot(kRespotPoint, 0); }

// Puts the player at the end point whether or not he has got there on foot, and locks the car
// behind him.
void cHES_A01::RespotPlayer() {
    if (targetCar.IsValid()) targetCar.SetDoorsLocked(true);
    Player().SetPosition(kRespotPoint, 1);
    Player().SetHeading(0);
}

void cHES_A01::EndOutroCleanUp() {
    ClearAllObjectives();
    ClearObjective();
    ClearGpsRoute(true);
    chevron.ClearCallbacks();
    chevron.SetState(MVK_SCRIPT_FN(cTruckChevron::STATE_Clear));
    truck.ClearCallbacks();
    // With the car's handle emptied before the next state, the hook finds no car to watch, and one
    // that blows up from now on does not fail the mission.
    if (targetCar.IsValid()) targetCar.Reset();
    if (yardProp.IsValid()) yardProp.Reset();
    for (cScriptCop& cop : cops) cop.Release();
}

void cHES_A01::EndOutro() {
    EndOutroCleanUp();
    Player().SetControlLock(1, 1);
    SetState(MVK_SCRIPT_FN(cHES_A01::WaitBeforePassed));
}

void cHES_A01::WaitBeforePassed() {
    // The player's death and arrest are still watched through these 40 frames, because the hook
    // armed them on entry.
    WaitFrames(kPassFrames, MakeCallback(MVK_SCRIPT_FN(cHES_A01::SetStatePassed)));
}

void cHES_A01::SetStatePassed() { SetState(MVK_SCRIPT_FN(cHES_A01::Passed)); }

void cHES_A01::CleanUpMission() {
    // The yard gate as the gate manager had it: its manual flag cleared
    // (an automatic gate keeps its own), mode 1 with its trigger back.
    if (gScriptMain.HasGateManager()) {
        cGateManager& gates = gScriptMain.GateManager();
        gates.SetGateManualAt(kYardGate, false);
        gates.SetGateModeAt(kYardGate, 1);
    }
    Player().SetControlState(false, false);
    Player().SetPercentParam(kPlayerSettings);
    SetPlayerPercents(kPlayerSettings, kPlayerSettings, kPlayerSettings);
    if (deliveryArea.IsValid()) deliveryArea.SetCarGensOff(false);
}

void cHES_A01::Passed() {
    // A player wasted or busted in the window the delivery leaves without
    // watchers does not pass: the death path reports him.
    if (!cMissionFrame::IsPlayerInPlay()) {
        SetState(MVK_SCRIPT_FN(cHES_A01::WaitFailed));
        return;
    }
    CleanUpMission();
    truck.ClearCallbacks();
    Player().SetControlState(false, false);
    truckBlip.Clear();
    carBlip.Clear();
    EndMission(true, 0, 0);
}

// --- fails ----------------------------------------------------------------------------------

void cHES_A01::PlayerDead() { SetState(MVK_SCRIPT_FN(cHES_A01::WaitFailed)); }

void cHES_A01::PlayerBusted() { SetState(MVK_SCRIPT_FN(cHES_A01::WaitFailed)); }

void cHES_A01::CarDead() {
    vehicleDestroyed = 1;
    SetState(MVK_SCRIPT_FN(cHES_A01::WaitFailed));
}

void cHES_A01::TruckDead() {
    // The car is still on the deck while this watcher is armed, so it goes up with the truck. The
    // proofs it was given for the ride are taken off before the explosion.
    if (targetCar.IsValid() && targetCar.IsAlive()) {
        targetCar.SetProofs(false, false, false, false, false, false, false, false, false);
        targetCar.Explode();
    }
    vehicleDestroyed = 1;
    SetState(MVK_SCRIPT_FN(cHES_A01::WaitFailed));
}

// A new fail event in these 30 frames sets the state again and restarts the wait. Failed looks at
// the player after the wait, so one who dies during it is reported as dead.
void cHES_A01::WaitFailed() { WaitFrames(kFailFrames, MakeCallback(MVK_SCRIPT_FN(cHES_A01::Failed))); }

void cHES_A01::Failed() {
    // Without this, the watchers the hook armed on entry could set WaitFailed again after the
    // mission has ended.
    ClearCallbacks();
    CleanUpMission();
    // The order matters because more than one cause can hold, as when the blast that destroys the
    // truck kills the player too: his death or arrest outranks a destroyed vehicle, which outranks
    // a lost truck.
    if (Player().IsWastedOrBusted() || !IsPlayerUp()) {
        EndMission(false, 0, 0);
    } else if (vehicleDestroyed != 0) {
        EndMission(false, 3, kDestroyedText);
    } else if (truckLost != 0) {
        EndMission(false, 3, kTruckLostText);
    } else {
        // None of its causes: the frame's rule, as a death.
        EndMission(false, 0, 0);
    }
}

namespace {
// StartMission is the entry point and resets the flags itself, so a second run does not begin with
// the results of the first.
cScriptModule<cHES_A01, &cHES_A01::StartMission> gModule("CHES_A01");
}  // namespace

void RegisterHesA01Module() { RegisterOverlayModule(kDescriptor, gModule); }

}  // namespace hesa01
