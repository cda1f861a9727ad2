/*
 * Runs one mission as a chain of states: a State_ method sets the objective, marker and callbacks,
 * and an Event_ method answers a callback, usually by choosing the next state. The usual path is
 * model loading, intro, set-up, fetching the car, respray, secure area, evidence drop, drive to
 * base and outro, with an ambush as a possible detour before the respray. The field stage records
 * the current leg and resprayAgain marks a forced second respray, and together they let the
 * mission resume after the player leaves the car. Endings go through Passed or Failed, which both
 * run CleanUp before EndMission.
 */
#include "missions/hes/hesb03.h"

#include <algorithm>
#include <cstdlib>

#include "engine/renderer/TextTable.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"

namespace hesb03 {

namespace {

constexpr const char* kTextTable = "HES_B03";
constexpr int32_t kFirstPlayer = 0;

constexpr uint16_t kShopRouteText = 1329;
constexpr uint16_t kBaseRouteText = 1331;
constexpr uint16_t kOpeningText = 1332;
constexpr uint16_t kGetCarText = 1333;
constexpr uint16_t kResprayText = 1334;
constexpr uint16_t kSecureAreaText = 1335;
constexpr uint16_t kDropText = 1336;
constexpr uint16_t kResprayAgainText = 1338;
constexpr uint16_t kBaseText = 1339;
constexpr uint16_t kBackToCarText = 1340;
constexpr int32_t kCarLostText = 1344;
constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kSecureAreaFrames = 360;

constexpr int32_t kMarkerScale = kFixedOne;
constexpr int32_t kRouteColour = 7;
constexpr int32_t kDamageAfterSetUp = 39;
constexpr int32_t kDamageAfterRespray = 45;
constexpr int32_t kFullHealth = 255;
constexpr int32_t kLowHealth = 89;
constexpr int32_t kFailFrames = 30;
constexpr int32_t kPassFrames = 30;
constexpr int32_t kSecureAreaDelay = 150;
constexpr int32_t kResumeDelay = 60;
constexpr int32_t kDropPoliceDelay = 300;
constexpr int32_t kAgainPoliceDelay = 240;
constexpr int32_t kAmbushPoliceDelay = 60;
// Already in fixed point, so it is passed on as it stands. kDropCircle below is in whole units and
// is multiplied by kFixedOne where it is used.
constexpr int32_t kForceRange = 80 * kFixedOne;
constexpr int32_t kDropCircle = 120;
constexpr int32_t kBaseArrival = 5 * kFixedOne;
constexpr int32_t kDropTriggerRange = 10240;  // 2.5 units
constexpr uint32_t kAllForces = 31;
constexpr uint32_t kDropForces = 24;

// The forces' settings: ped type, driver flag, cars and the pass-through
// values of the library's car set-up.
constexpr int32_t kForcePedType = 4;
constexpr int32_t kPursuitDriverFlag = 17;
constexpr int32_t kForceCars = 2;
constexpr int32_t kPoliceLevel = 3;
constexpr uint8_t kRoofProp = 1;
constexpr int32_t kRespawnDelay = 180;
constexpr uint8_t kOutside = 0;
constexpr int32_t kPoliceWeapon = 5;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
// The validity test comes first, so IsAlive is not asked of an empty handle.
bool IsUp(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

}  // namespace

// --- start and the hook -------------------------------------------------------------

void cHES_B03::StartMission() {
    LoadMissionText(kTextTable);
    stage = kStageGetCar;
    carLost = 0;
    evidenceDropped = 0;
    NameEndPaths(MVK_SCRIPT_FN(cHES_B03::Failed), MVK_SCRIPT_FN(cHES_B03::SetStateToFailed),
                 MVK_SCRIPT_FN(cHES_B03::Passed));
    // Vehicles are built from these two models in State_Setup, so the mission goes no further
    // until the load callback reaches DoneLoadResources.
    modelA.Request(kModelA);
    modelB.Request(kModelB);
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cHES_B03::DoneLoadResources)));
}

// Runs again as states change, because a state change drops the callbacks armed before it.
// Watchers that must hold throughout the mission belong here; those set inside a State_ method
// last for that state.
void cHES_B03::OnEnterState() {
    if (IsUp(Player())) {
        Player().OnDeath(MakeCallback(MVK_SCRIPT_FN(cHES_B03::Event_PlayerDead)));
        Player().OnBusted(MakeCallback(MVK_SCRIPT_FN(cHES_B03::Event_PlayerBusted)));
    }
    vedezoCar.dead = MakeCallback(MVK_SCRIPT_FN(cHES_B03::Event_VedezoCarDead));
    vedezoCar.drowned = MakeCallback(MVK_SCRIPT_FN(cHES_B03::Event_VedezoCarDrowned));
}

bool cHES_B03::IsCarUp() const { return IsUp(Car()); }

// An empty car handle gives false before any comparison is made, so callers need no validity test
// of their own.
bool cHES_B03::IsPlayerInCar() const { return Car().IsValid() && Player().GetVehicle().Equals(Car()); }

// May be called with no marker present, which is why states and end paths call it freely.
void cHES_B03::ClearMarker() {
    if (objective.IsValid()) objective.Clear();
}

void cHES_B03::BlipCar() {
    // There is one objective handle. Overwriting it without clearing first would lose hold of the
    // marker already on the map.
    ClearMarker();
    objective = CreateMarkerOnEntity(Car(), 4, 1);
    ConfigureMarker(objective, 9, 0, kMarkerScale, 0);
}

void cHES_B03::BlipResprayShop() {
    sFixedVector shop{};
    // The search starts from the car, since that is what needs the paint, and falls back to the
    // player when the car handle is empty.
    FindNearestGarage(Car().IsValid() ? Car().GetPosition() : Player().GetPosition(), true, false, shop);
    ClearMarker();
    objective = CreateMarkerAtPosition(shop, 1, 1);
    ConfigureMarker(objective, 7, 1, kMarkerScale, 0);
    // The route is given the new marker, so the marker has to be created before this call.
    SetGpsRouteToLocation(shop, false, kShopRouteText, kRouteColour, objective);
}

// --- start and set-up -------------------------------------------------------------------

void cHES_B03::DoneLoadResources() { SetState(MVK_SCRIPT_FN(cHES_B03::PlayIntro)); }

// The state change has cleared the earlier callbacks; the hook's death and
// arrest watchers stay armed through the scene.
void cHES_B03::PlayIntro() {
    // The end slot is filled before the scene starts, so the intro already has its way back to
    // State_Setup.
    intro.endSlot = MakeCallback(MVK_SCRIPT_FN(cHES_B03::State_Setup));
    intro.SetState(MVK_SCRIPT_FN(cIntro::Begin));
}

void cHES_B03::State_Setup() {
    SetPlayerByteG(kFirstPlayer, 0);
    SetPlayerByteF(kFirstPlayer, 50);
    SetPlayerByteE(kFirstPlayer, 50);
    SetGarageServicesFree(1, 0);
    // The respray shops stay open, the bomb shop closes.
    SetGarageServicesDisabled(false, true);
    SetAmbientTrucksEnabled(false);
    Player().SetPercentParam(50);
    Player().SetMaxWantedLevel(0);

    parkedCar.Assign(creation::CreateVehicle(modelA, 0, 1, 0));
    if (parkedCar.IsValid()) {
        parkedCar.SetPosition(kParkedCarPoint, 1, 0);
        parkedCar.SetHeading(kParkedCarHeading);
    }
    deadGuy.Create(kDeadGuyPoint, 292, 200);
    vedezoCar.Create(modelB, kCarStart, kCarStartHeading);
    Car().SetDamagePercent(kDamageAfterSetUp);
    iadTeam.Create(Car());

    ClearAllObjectives();
    PrintCentredText(kOpeningText, 0, kObjectiveFrames, 0);
    PrintObjective(kGetCarText, kObjectiveFrames, true, true);
    BlipCar();

    if (attackCar.Create(modelA, kAttackCarStart, kCarStartHeading)) {
        // The target is assigned before the chase state starts, because that state has to have
        // something to chase.
        attackCar.target.Assign(Car());
        attackCar.SetState(MVK_SCRIPT_FN(cAtkCar::State_ChaseTarget));
    }
    attackCar.mayReposition = 0;

    pursuit.SetFireIntervalRange(20, 30);
    pursuit.SetAccuracyRange(25, 40);
    // Event_GetCarComplete turns these pairs back to zero once the player has the car and
    // fakePolice takes over.
    for (cPursuitCar& car : pursuit.cars) car.createEnabled = {1, 1};
    pursuit.Start(modelA.GetIndex(), Car(), kForcePedType, kPursuitDriverFlag, kForceCars, kRoofProp, kRespawnDelay,
                  kOutside);
    pursuit.SetStandDownAtPoint(true);
    // The same 70 units around kAmbushPoint trigger State_Ambush from State_GetCar, so the
    // pursuit's stand-down zone matches the area where the ambush begins.
    pursuit.SetStandDownRadius(70 * kFixedOne);
    pursuit.SetStandDownPoint(kAmbushPoint);

    startArea.SetCentreSize(kStartAreaCentre, kStartAreaHalf);
    // Stays in force for the whole mission and is given back in CleanUp.
    startArea.SetNodesOff(true);
    SetState(MVK_SCRIPT_FN(cHES_B03::State_GetCar));
}

// --- getting the car back -------------------------------------------------------------

void cHES_B03::State_GetCar() {
    // Three ways out are armed here: entering a vehicle, a respray made without the car, and
    // coming within 70 units of the ambush point. The polling begun below runs beside them.
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cHES_B03::Event_GetCarComplete)));
    Player().OnResprayed(MakeCallback(MVK_SCRIPT_FN(cHES_B03::Event_ResprayVedezoChaseFail)));
    Player().OnNearPoint(kAmbushPoint, 70 * kFixedOne, MakeCallback(MVK_SCRIPT_FN(cHES_B03::Event_TriggerAmbush)));
    Update_GetCar();
}

// Re-arms itself every kLeaveFrames frames. While the player is outside kLeaveRange of the car,
// each pass takes one point of health from it, so ten passes out of range bring 200 down to 190. A
// player who is down counts as out of range.
void cHES_B03::Update_GetCar() {
    const bool near = IsUp(Player()) && Car().IsValid() &&
                      InFlatCircle(Car().GetPosition(), Player().GetPosition(), kLeaveRange);
    if (!near && IsCarUp()) {
        // Clamped at zero so that health cannot go negative. The damage handler is called by hand
        // afterwards so that vedezoCar reacts to the new value; the other places that set health
        // do the same.
        Car().SetHealth(std::max(0, Car().GetHealth() - 1));
        vedezoCar.Event_VehicleDamaged();
    }
    WaitFrames(kLeaveFrames, MakeCallback(MVK_SCRIPT_FN(cHES_B03::Update_GetCar)));
}

void cHES_B03::Event_GetCarComplete() {
    // The callback reports any vehicle. For a wrong one the state is entered again, which arms its
    // callbacks afresh.
    if (!IsPlayerInCar()) {
        SetState(MVK_SCRIPT_FN(cHES_B03::State_GetCar));
        return;
    }
    // The pursuit is wound down here but not removed: its create flags go to zero and it is told
    // to stand down at a garage. StopPursuit clears its cars after the respray.
    for (cPursuitCar& car : pursuit.cars) car.createEnabled = {0, 0};
    pursuit.SetStandDownRadius(kForceRange);
    pursuit.SetStandDownAtGarage(true);
    fakePolice.SetFireIntervalRange(20, 30);
    fakePolice.SetAccuracyRange(30, 50);
    for (cPretendCopCar& car : fakePolice.cars) car.createEnabled = {1, 1};
    fakePolice.Start(modelA.GetIndex(), kForcePedType, kForceCars, kPoliceLevel, kRoofProp, kRespawnDelay, kOutside);
    fakePolice.SetStandDownRadius(kForceRange);
    fakePolice.SetStandDownAtGarage(true);
    SetState(MVK_SCRIPT_FN(cHES_B03::State_ResprayCar));
}

void cHES_B03::Event_TriggerAmbush() { SetState(MVK_SCRIPT_FN(cHES_B03::State_Ambush)); }

// --- respray ----------------------------------------------------------------------------

void cHES_B03::State_ResprayCar() {
    // Set on entry so that RestorePreviousState leads back here if the player gets out and in
    // again.
    stage = kStageRespray;
    SetAmbientTrucksEnabled(true);
    Car().AllowForces(kAllForces);
    // Also undoes the value 2 set by State_Ambush, which can lead into this state.
    Car().SetDamagedBy(0);
    ClearGpsRoute(true);
    PrintObjective(kResprayText, kObjectiveFrames, true, true);
    BlipResprayShop();
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cHES_B03::Event_PlayerExitsVehicle)));
    vedezoCar.resprayed = MakeCallback(MVK_SCRIPT_FN(cHES_B03::Event_ResprayCarComplete));
}

void cHES_B03::Event_PlayerExitsVehicle() { SetState(MVK_SCRIPT_FN(cHES_B03::State_ReturnToCar)); }

void cHES_B03::State_ReturnToCar() {
    // A car that is gone or cannot be driven gets no prompt and no marker, but the callbacks below
    // are still armed.
    if (Car().IsValid() && Car().IsDrivable()) {
        ClearAllObjectives();
        PrintObjective(kBackToCarText, kObjectiveFrames, true, true);
        BlipCar();
        Car().AllowForces(kAllForces);
        Car().SetDamagedBy(0);
    }
    // The area check is stopped while the player is on foot; State_FindSecureArea begins it anew
    // on return.
    if (stage == kStageSecureArea) areaChecker.Cleanup();
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cHES_B03::Event_PlayerEntersVehicle)));
    // Walking kAbandonRange units away from the car counts as losing it and fails the mission.
    Player().OnFarFromEntity(Car(), kAbandonRange * kFixedOne,
                             MakeCallback(MVK_SCRIPT_FN(cHES_B03::Event_ResprayVedezoChaseFail)));
}

void cHES_B03::Event_PlayerEntersVehicle() {
    if (!IsPlayerInCar()) {
        SetState(MVK_SCRIPT_FN(cHES_B03::State_ReturnToCar));
        return;
    }
    RestorePreviousState();
}

// The respray-again flag before the stage; stage 3 picks nothing.
void cHES_B03::RestorePreviousState() {
    // The flag outranks the stage because stage still holds the interrupted leg. With stage at
    // kStageBase and the flag at 1, the player is sent to respray; once the flag is 0, the same
    // call leads to State_ReturnCarToBase.
    if (resprayAgain != 0) {
        SetState(MVK_SCRIPT_FN(cHES_B03::State_NeedsResprayAgain));
    } else if (stage == kStageRespray) {
        SetState(MVK_SCRIPT_FN(cHES_B03::State_ResprayCar));
    } else if (stage == kStageBase) {
        SetState(MVK_SCRIPT_FN(cHES_B03::State_ReturnCarToBase));
    } else if (stage == kStageSecureArea) {
        SetState(MVK_SCRIPT_FN(cHES_B03::State_FindSecureArea));
    }
}

void cHES_B03::TearDownIadTeam() { iadTeam.Cleanup(); }

void cHES_B03::StopPursuit() {
    // Callbacks go before the cars, so that none is left pending on a car that has been cleaned
    // up.
    pursuit.ClearCallbacks();
    for (cPursuitCar& car : pursuit.cars) car.Cleanup();
}

void cHES_B03::Event_ResprayCarComplete() {
    ClearGpsRoute(true);
    Car().SetColour(kRespraidColour);
    // Emptied at once so that another respray during the wait below does not run this handler
    // again.
    vedezoCar.resprayed.Clear();
    Car().SetDamagePercent(kDamageAfterRespray);
    if (IsCarUp()) {
        // Full health also keeps State_FindSecureArea from sending the car straight back, since
        // that state diverts at kLowHealth or less.
        Car().SetHealth(kFullHealth);
        vedezoCar.Event_VehicleDamaged();
    }
    TearDownIadTeam();
    StopPursuit();
    fakePolice.Disband();
    Player().SetWantedLevel(0, false, true, true);
    WaitFrames(kSecureAreaDelay, MakeCallback(MVK_SCRIPT_FN(cHES_B03::Event_FindSecureArea)));
}

void cHES_B03::Event_FindSecureArea() { SetState(MVK_SCRIPT_FN(cHES_B03::State_FindSecureArea)); }

// --- secure area and evidence -----------------------------------------------------------

void cHES_B03::State_FindSecureArea() {
    ClearGpsRoute(true);
    stage = kStageSecureArea;
    // The slot set below reports health that falls later; this test catches a car that arrives
    // already low. At 89 it is diverted, at 90 it carries on. The stage is set beforehand, so the
    // second respray leads back here.
    if (IsCarUp() && Car().GetHealth() <= kLowHealth) {
        SetState(MVK_SCRIPT_FN(cHES_B03::State_NeedsResprayAgain));
        return;
    }
    PrintObjective(kSecureAreaText, kSecureAreaFrames, true, true);
    ClearMarker();
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cHES_B03::Event_PlayerExitsVehicle)));
    vedezoCar.resprayed.Clear();
    vedezoCar.lowHealth = MakeCallback(MVK_SCRIPT_FN(cHES_B03::Event_NeedsResprayAgain));
    areaChecker.Begin(Car(), MakeCallback(MVK_SCRIPT_FN(cHES_B03::Event_AreaFound)));
}

void cHES_B03::Event_AreaFound() { SetState(MVK_SCRIPT_FN(cHES_B03::State_DropEvidencePreStart)); }

void cHES_B03::State_DropEvidencePreStart() {
    // State_DropEvidenceStart sets the lock back to (1, 1), once the player is out of the car.
    Player().SetControlLock(0, 1);
    Car().BringToStop(true);
    Car().SetDamagedBy(2);
    ClearGpsRoute(true);
    ClearMarker();
    // A player already on foot would give no exit callback to wait for, so the next state is
    // entered directly.
    if (Player().GetVehicle().IsValid()) {
        Player().ExitVehicle(true, false, 1);
        Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cHES_B03::SetStateToDropEvidenceStart)));
        return;
    }
    SetState(MVK_SCRIPT_FN(cHES_B03::State_DropEvidenceStart));
}

void cHES_B03::SetStateToDropEvidenceStart() { SetState(MVK_SCRIPT_FN(cHES_B03::State_DropEvidenceStart)); }

void cHES_B03::State_DropEvidenceStart() {
    stage = kStageDrop;
    areaChecker.Cleanup();
    Car().SetDoorsLocked(true);
    Car().BlockForces(kDropForces);
    // The position is read after areaChecker.Cleanup, so Cleanup has to leave carPosition intact.
    dropCircle.SetCentreRadius(areaChecker.carPosition, kDropCircle * kFixedOne);
    // These three switches are reversed when the mini-game completes. If the mission ends before
    // that, CleanUp clears the circle.
    dropCircle.SetSpawningOff(true);
    dropCircle.SetNodesOff(true);
    dropCircle.SetCarGensOff(true);
    dropCircle.Clear(false, true, false, false, false);
    ClearMarker();
    // The checkpoint behind the boot; the marker commands have no heading.
    objective = CreateMarkerAtPosition(Car().GetOffsetPosition({0, -6 * kFixedOne, 0}), 2, 0);
    Player().SetControlLock(1, 1);
    ClearGpsRoute(true);
    PrintObjective(kDropText, kObjectiveFrames, true, true);
    // The trigger is centred 3 units behind the car with a range of 2.5, so along the car's axis
    // it covers about 0.5 to 5.5 units back. That lies between the car and the marker at 6 units.
    Player().OnNearPoint(Car().GetOffsetPosition({0, -3 * kFixedOne, 0}), kDropTriggerRange,
                         MakeCallback(MVK_SCRIPT_FN(cHES_B03::Event_DropEvidenceStartComplete)));
    Player().OnFarFromEntity(Car(), kAbandonRange * kFixedOne,
                             MakeCallback(MVK_SCRIPT_FN(cHES_B03::Event_ResprayVedezoChaseFail)));
}

void cHES_B03::Event_DropEvidenceStartComplete() {
    // A player who drives up to the spot is sent back a state to be put out of the vehicle first.
    if (Player().GetVehicle().IsValid()) {
        SetState(MVK_SCRIPT_FN(cHES_B03::State_DropEvidencePreStart));
        return;
    }
    // Brings negative headings into 0 to 359 so that the two can be subtracted: -10 becomes 350.
    auto degrees = [](int32_t heading) { return heading < 0 ? heading + 360 : heading; };
    const int32_t d = std::abs(degrees(Player().GetHeading()) - degrees(Car().GetHeading()));
    // Accepts a player facing within 60 degrees of the car's heading. With 350 against 20, d is
    // 330, a true gap of 30, so the upper range admits it; d of 300 is a gap of 60 and is refused.
    // A refusal leaves the state as it is.
    if (d < 60 || (d >= 301 && d <= 360)) SetState(MVK_SCRIPT_FN(cHES_B03::State_EvidenceDropMiniGame));
}

void cHES_B03::State_EvidenceDropMiniGame() {
    ClearMarker();
    vedezoCar.ShowBar(false);
    Player().SetControlLock(0, 1);
    Player().TurnToFaceEntity(Car());
    Player().SetControlState(true, true);
    ClearObjective();
    ClearAllObjectives();
    const sShortVector side = Car().GetSideVector();
    const sFixedVector carAt = Car().GetPosition();
    const sFixedVector playerAt = Player().GetPosition();
    // Projects the player's offset from the car onto the car's side vector; the sign tells which
    // side he stands on. Both factors carry 12 fractional bits, so the products need 64 bits and a
    // shift back. With a side vector of (4096, 0, 0) and the player 2 units along it, 4096 * 8192
    // >> 12 gives 8192, which is positive.
    const int64_t sum = static_cast<int64_t>(side.x) * (playerAt.x - carAt.x) +
                        static_cast<int64_t>(side.y) * (playerAt.y - carAt.y) +
                        static_cast<int64_t>(side.z) * (playerAt.z - carAt.z);
    const auto dot = static_cast<int32_t>(sum >> 12);
    // A negative projection puts the drop point at x = 4, and zero or a positive one at x = -4.
    // Both lie 3 units behind the car, level with the trigger point.
    evidence.dropPoint = Car().GetOffsetPosition(dot < 0 ? At(4, -3, 0) : At(-4, -3, 0));
    OpenEvidenceDropMiniGame(MakeCallback(MVK_SCRIPT_FN(cHES_B03::Event_EvidenceDropMiniGameComplete)),
                             MakeCallback(MVK_SCRIPT_FN(cHES_B03::Event_EvidenceDrop)),
                             MakeCallback(MVK_SCRIPT_FN(cHES_B03::Event_EvidenceBurn)));
}

void cHES_B03::Event_EvidenceDrop() { evidence.DropPiece(); }

void cHES_B03::Event_EvidenceBurn() { evidence.StartBurn(); }

// Used after the evidence drop and after a second respray on the way to base. The create flags are
// set again because State_NeedsResprayAgain zeroes them, and the stand-down moves from garages to
// the base, where this leg ends.
void cHES_B03::RestartFakePolice(int32_t delay) {
    fakePolice.SetAccuracyRange(50, 70);
    for (cPretendCopCar& car : fakePolice.cars) car.createEnabled = {1, 1};
    fakePolice.SetWeapon(kPoliceWeapon);
    fakePolice.StartDelayed(delay, modelA.GetIndex(), kForcePedType, kForceCars, kPoliceLevel, kRoofProp,
                            kRespawnDelay, kOutside);
    fakePolice.SetStandDownAtPoint(true);
    fakePolice.SetStandDownRadius(kForceRange);
    fakePolice.SetStandDownPoint(kBase);
}

void cHES_B03::Event_EvidenceDropMiniGameComplete() {
    // Must change before State_ReturnToCar runs, since entering the car then picks the next state
    // from stage, and kStageDrop matches no branch there.
    stage = kStageBase;
    EndPdaMiniGame();
    Player().SetControlLock(1, 1);
    vedezoCar.ShowBar(true);
    // The drop's circle gives the street back.
    dropCircle.SetSpawningOff(false);
    dropCircle.SetNodesOff(false);
    dropCircle.SetCarGensOff(false);
    Car().SetDoorsLocked(false);
    // This and the neighbouring calls lift the door lock, the block on forces and the damage
    // setting that the drop states put on the car.
    Car().AllowForces(kAllForces);
    Car().SetDamagedBy(0);
    evidence.FinishDrop();
    evidenceDropped = 1;
    RestartFakePolice(kDropPoliceDelay);
    // The player is on foot after the drop, so he has to get back into the car before the base
    // objective is shown.
    SetState(MVK_SCRIPT_FN(cHES_B03::State_ReturnToCar));
}

// --- back to base ------------------------------------------------------------------------

void cHES_B03::State_ReturnCarToBase() {
    stage = kStageBase;
    // Replaces the 50 to 70 range that RestartFakePolice sets.
    fakePolice.SetAccuracyRange(40, 50);
    ClearMarker();
    Car().SetDoorsLocked(false);
    if (IsCarUp() && Car().GetHealth() <= kLowHealth) {
        SetState(MVK_SCRIPT_FN(cHES_B03::State_NeedsResprayAgain));
        return;
    }
    // With the car gone or undrivable, no base objective is set, and the watchers from
    // OnEnterState are what remains armed.
    if (!Car().IsValid() || !Car().IsDrivable()) return;
    PrintObjective(kBaseText, kObjectiveFrames, true, true);
    objective = CreateMarkerAtPosition(kBase, 1, 1);
    Car().SetDamagedBy(0);
    // The watch is on the car, not the player, so reaching the base on foot does not complete the
    // mission.
    Car().OnNearPoint(kBase, kBaseArrival, MakeCallback(MVK_SCRIPT_FN(cHES_B03::Event_ReturnCarToBase_Complete)));
    vedezoCar.resprayed.Clear();
    vedezoCar.lowHealth = MakeCallback(MVK_SCRIPT_FN(cHES_B03::Event_NeedsResprayAgain));
    ClearGpsRoute(true);
    SetGpsRouteToLocation(kBase, false, kBaseRouteText, kRouteColour, objective);
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cHES_B03::Event_PlayerExitsVehicle)));
}

void cHES_B03::Event_NeedsResprayAgain() { SetState(MVK_SCRIPT_FN(cHES_B03::State_NeedsResprayAgain)); }

void cHES_B03::State_NeedsResprayAgain() {
    // The stage is left alone on purpose: it names the leg to take up again when the flag is
    // cleared.
    resprayAgain = 1;
    SetAmbientTrucksEnabled(true);
    Car().SetDamagedBy(0);
    areaChecker.Cleanup();
    ClearGpsRoute(true);
    PrintObjective(kResprayAgainText, kObjectiveFrames, true, true);
    for (cPretendCopCar& car : fakePolice.cars) car.createEnabled = {0, 0};
    fakePolice.SetStandDownRadius(kForceRange);
    fakePolice.SetStandDownAtGarage(true);
    BlipResprayShop();
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cHES_B03::Event_PlayerExitsVehicle)));
    vedezoCar.resprayed = MakeCallback(MVK_SCRIPT_FN(cHES_B03::Event_ResprayCarAgainComplete));
    // Health stays low until the respray, so a slot left armed could send the mission into this
    // state again and again.
    vedezoCar.lowHealth.Clear();
}

void cHES_B03::Event_ResprayCarAgainComplete() {
    ClearGpsRoute(true);
    Car().SetColour(kRespraidColour);
    vedezoCar.resprayed.Clear();
    if (IsCarUp()) {
        // Has to happen before the leg resumes, because both State_FindSecureArea and
        // State_ReturnCarToBase test for low health on entry.
        Car().SetHealth(kFullHealth);
        vedezoCar.Event_VehicleDamaged();
    }
    TearDownIadTeam();
    fakePolice.Disband();
    Player().SetWantedLevel(0, false, true, true);
    // Cleared before RestorePreviousState is called below, which would otherwise choose
    // State_NeedsResprayAgain once more.
    resprayAgain = 0;
    // Police return here for the drive to base alone; a respray during the search for a secure
    // area leaves them disbanded.
    if (stage == kStageBase) RestartFakePolice(kAgainPoliceDelay);
    WaitFrames(kResumeDelay, MakeCallback(MVK_SCRIPT_FN(cHES_B03::RestorePreviousState)));
}

void cHES_B03::Event_ReturnCarToBase_Complete() {
    ClearCallbacks();
    ClearMarker();
    Car().BringToStop(true);
    // Detaches the car's own events, and the bar is hidden and destroyed, before the outro takes
    // over the car.
    vedezoCar.ClearCallbacks();
    if (vedezoCar.bar.IsValid()) {
        vedezoCar.ShowBar(false);
        vedezoCar.bar.Destroy();
    }
    Player().SetControlLock(0, 1);
    SetState(MVK_SCRIPT_FN(cHES_B03::PlayOutro));
}

// As the intro: the watchers stay, so that a player wasted or busted
// during the outro takes the death path.
void cHES_B03::PlayOutro() {
    // Police, pursuit and props are gone before the scene plays. CleanUp does not touch the car,
    // which the outro still needs.
    CleanUp();
    outro.car.Assign(Car());
    outro.misaligned = cHESB03_Outro::IsMisaligned(Car()) ? 1 : 0;
    outro.endSlot = MakeCallback(MVK_SCRIPT_FN(cHES_B03::DoneOutro));
    outro.SetState(MVK_SCRIPT_FN(cHESB03_Outro::Begin));
}

void cHES_B03::DoneOutro() {
    // Comes after the scene, because the outro works with this car. The wait that follows is the
    // window which Passed checks for a dead or arrested player.
    vedezoCar.Release(true);
    WaitFrames(kPassFrames, MakeCallback(MVK_SCRIPT_FN(cHES_B03::SetStateToPassed)));
}

void cHES_B03::SetStateToPassed() { SetState(MVK_SCRIPT_FN(cHES_B03::Passed)); }

void cHES_B03::Passed() {
    // A player wasted or busted in the window after the outro does not
    // pass: the death path reports him.
    if (!cMissionFrame::IsPlayerInPlay()) {
        SetState(MVK_SCRIPT_FN(cHES_B03::Failed));
        return;
    }
    ClearCallbacks();
    CleanUp();
    EndMission(true, 0, 0);
}

// --- ambush ----------------------------------------------------------------------------

void cHES_B03::State_Ambush() {
    ClearMarker();
    // The parked car and the body belong to the opening scene and are removed as the ambush is
    // built. CleanUp copes with their having gone already.
    if (parkedCar.IsValid()) parkedCar.Reset();
    deadGuy.Cleanup();
    BlipCar();
    SetAmbientTrucksEnabled(false);
    ambush.Create(modelA);
    // When the team arrives, Event_IADInAmbush hands it over to the ambush's cover manager.
    iadTeam.arrival = MakeCallback(MVK_SCRIPT_FN(cHES_B03::Event_IADInAmbush));
    Car().SetTargetable(false);
    Car().SetDamagedBy(2);
    ambush.cover.SetState(MVK_SCRIPT_FN(cCoverManager::State_Update));
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cHES_B03::Event_AmbushGetCarComplete)));
}

void cHES_B03::Event_IADInAmbush() { iadTeam.JoinAmbush(ambush.cover); }

void cHES_B03::Event_AmbushGetCarComplete() {
    // A wrong vehicle is ignored here without entering the state again, because State_Ambush would
    // create the ambush a second time.
    if (!IsPlayerInCar()) return;
    ambush.cover.SetTarget(Player());
    ambush.cover.SetState(MVK_SCRIPT_FN(cCoverManager::State_Update));
    // Counted before the automatic clean-up starts, so that the number reflects who is left at
    // this moment.
    ambushSurvivors = ambush.CountSurvivors();
    ambush.SetState(MVK_SCRIPT_FN(cAmbush::State_AutoCleanup));
    fakePolice.Disband();
    fakePolice.SetFireIntervalRange(1, -1);
    fakePolice.SetAccuracyRange(50, 70);
    for (cPretendCopCar& car : fakePolice.cars) car.createEnabled = {1, 1};
    // The size of the chase follows the fight: five survivors give 5 / 2 = 2 cars, while one or
    // none still gives 1 through the max.
    fakePolice.StartDelayed(kAmbushPoliceDelay, modelA.GetIndex(), kForcePedType, std::max(1, ambushSurvivors / 2),
                            kPoliceLevel, kRoofProp, kRespawnDelay, kOutside);
    fakePolice.SetStandDownRadius(kForceRange);
    fakePolice.SetStandDownAtGarage(true);
    SetState(MVK_SCRIPT_FN(cHES_B03::State_ResprayCar));
}

// --- fail causes ----------------------------------------------------------------------

void cHES_B03::Event_PlayerDead() { SetState(MVK_SCRIPT_FN(cHES_B03::Failed)); }

void cHES_B03::Event_PlayerBusted() { SetState(MVK_SCRIPT_FN(cHES_B03::Failed)); }

void cHES_B03::Event_VedezoCarDead() {
    ClearCallbacks();
    ClearMarker();
    // Makes Failed report the lost car, provided that the player is still up when it runs.
    carLost = 1;
    WaitFrames(kFailFrames, MakeCallback(MVK_SCRIPT_FN(cHES_B03::SetStateToFailed)));
}

void cHES_B03::Event_VedezoCarDrowned() {
    ClearCallbacks();
    ClearMarker();
    carLost = 1;
    // With the player outside the car the failure waits kFailFrames. With him inside, it comes as
    // soon as no high PDA app is open.
    if (!IsPlayerInCar()) {
        WaitFrames(kFailFrames, MakeCallback(MVK_SCRIPT_FN(cHES_B03::SetStateToFailed)));
        return;
    }
    Update_VedezoCarDrowned();
}

void cHES_B03::Update_VedezoCarDrowned() {
    // Looks again each frame while such an app is open, so the mission does not end underneath it.
    if (IsPdaHighAppOpen(GetCurrentPdaApp())) {
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cHES_B03::Update_VedezoCarDrowned)));
        return;
    }
    SetStateToFailed();
}

void cHES_B03::Event_ResprayVedezoChaseFail() {
    // Being in the car means it is not lost, so a respray or distance callback that arrives then
    // has no effect.
    if (IsPlayerInCar()) return;
    if (IsCarUp()) {
        // An abandoned car is written off: its health goes to zero and its handler is told before
        // the failure is reported.
        Car().SetHealth(0);
        vedezoCar.Event_VehicleDamaged();
    }
    carLost = 1;
    SetState(MVK_SCRIPT_FN(cHES_B03::Failed));
}

void cHES_B03::SetStateToFailed() { SetState(MVK_SCRIPT_FN(cHES_B03::Failed)); }

void cHES_B03::Failed() {
    ClearCallbacks();
    ClearMarker();
    vedezoCar.Release(false);
    CleanUp();
    // The lost-car text is for a player who is still up. If he is dead, or the failure has another
    // cause such as an arrest, the plain ending below is used.
    if (IsUp(Player()) && carLost == 1) {
        ClearObjective();
        EndMission(false, 3, kCarLostText);
        return;
    }
    EndMission(false, 0, 0);
}

// Shared by PlayOutro, Passed and Failed. A passed mission runs it twice and a failure can come at
// any stage, so each step must bear being repeated and must cope with things that were never
// created.
void cHES_B03::CleanUp() {
    SetGarageServicesFree(0, 0);
    ClearGpsRoute(true);
    ClearMarker();
    if (parkedCar.IsValid()) parkedCar.Reset();
    TearDownIadTeam();
    deadGuy.Cleanup();
    evidence.Cleanup();
    fakePolice.Disband();
    attackCar.Cleanup();
    StopPursuit();
    areaChecker.Cleanup();
    // Frees a player whose controls were locked by the drop or by the arrival at base.
    Player().SetControlLock(1, 1);
    startArea.SetNodesOff(false);
    // The drop's circle, whichever way the mission ends.
    static_cast<Location&>(dropCircle).Clear();
    // Counterpart of the 0 written in State_Setup.
    SetPlayerByteG(kFirstPlayer, 100);
}

namespace {
// Ties the module to StartMission as its entry point; RegisterHesB03Module below hands it to the
// overlay system.
cScriptModule<cHES_B03, &cHES_B03::StartMission> gModule("CHES_B03");
}  // namespace

void RegisterHesB03Module() { RegisterOverlayModule(kDescriptor, gModule); }

}  // namespace hesb03
