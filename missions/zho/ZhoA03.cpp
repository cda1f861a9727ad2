/*
 * Runs the mission's frame around the gang fight: setup, the intro, getting the player into the
 * truck, the trip to the gang, the drive home, the closing scene and both endings. Control passes
 * from state to state through SetState, while waits, areas and entity events call back into the
 * same object. OnEnterState hooks the player's and the truck's events for the state being entered.
 * GotInTruck is the junction: it reads the progress flags to pick up the mission where the player
 * left it. Passing and failing both go through RestoreWorld before EndMission, so the world
 * settings changed on the way are put back.
 */
#include "missions/zho/ZhoA03.h"

#include "engine/core/RandomInt.h"
#include "engine/renderer/TextTable.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"
#include "script/runtime/WorldStateCommands.h"

namespace zhoa03 {

namespace {

constexpr const char* kTextTable = "ZHO_A03";
constexpr int32_t kFirstPlayer = 0;
// The interval at which GetToTruck looks again for the player in the truck and, during the fight,
// measures the distance between them.
constexpr int32_t kPollFrames = 15;
constexpr int32_t kTruckDeadFrames = 45;
constexpr int32_t kPassFrames = 40;
constexpr int32_t kMeterGoneFrames = 30;
constexpr int32_t kLastCarFrames = 420;
constexpr int32_t kGarageRetryFrames = 10;
// Radii around the same garage point. The far one is five times the near one, so on the way home
// the threats are called off well before the player is told that the garage is close.
constexpr int32_t kGarageNear = 81920;
constexpr int32_t kGarageFar = 409600;
constexpr int32_t kTextFrames = 210;

constexpr int32_t kDadaKind = 6;
constexpr int32_t kDadaVariant = 13;
constexpr sFixedVector kDadaStart{1078149, 1539317, 0};
// A point to look at, not a heading: it goes to TurnToFacePoint.
constexpr sFixedVector kDadaStartFacing{1044439, 1550663, 0};
constexpr sFixedVector kDadaOutOfTruck{1021255, 1612226, 0};
constexpr sFixedVector kPlayerOutOfTruck{999342, 1612595, 0};
constexpr int32_t kOutOfTruckHeading = 180;
constexpr int32_t kTruckColour = 8;
constexpr int32_t kTruckDamage = 32;
// Dada's gun on the drive home: quicker and wider, facing back.
constexpr int32_t kHomeBurst = 60;
constexpr int32_t kHomeAccuracy = 70;
constexpr int32_t kHomeSkill = 3641;
constexpr int32_t kDadaFightFlag = 15;
constexpr int32_t kDadaPoliceFlag = 10;

constexpr uint16_t kTextIntroOver = 1329;
constexpr uint16_t kTextAtGang = 1330;
constexpr uint16_t kTextRevenge = 1331;
constexpr uint16_t kTextGetToGang = 1332;
constexpr uint16_t kTextGetInTruck = 1333;
constexpr uint16_t kTextBackToTruck = 1334;
constexpr uint16_t kTextFight = 1335;
constexpr uint16_t kTextTooFar = 1338;
constexpr uint16_t kTextFinishOff = 1342;
constexpr uint16_t kTextDriveHome = 1343;
constexpr uint16_t kTextGarageClose = 1344;
constexpr uint16_t kTextChased = 1345;
constexpr uint32_t kTextTruckLost = 1347;
constexpr int32_t kTextGpsGang = 1348;
constexpr int32_t kTextGpsGarage = 1349;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
// Validity is tested first, so IsAlive is not asked of an empty handle.
bool IsUp(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }
int32_t DistanceTo(const sFixedVector& a, const sFixedVector& b) { return Length(Sub(a, b)); }
void Objective(uint16_t text) { PrintObjective(text, kTextFrames, true, true); }
void Centred(uint16_t text) { PrintCentredText(text, 0, kTextFrames, 0); }

}  // namespace

cZHO_A03::~cZHO_A03() = default;

// --- Dada -------------------------------------------------------------------------

void cDada::Create() {
    dada.Reset();
    dada.Assign(creation::CreatePed(kDadaKind, kDadaVariant, kFirstPlayer));
    if (dada.IsValid()) {
        dada.SetBurstLength(150);
        dada.SetAccuracy(100);
        dada.SetPosition(kDadaStart, 1);
        dada.TurnToFacePoint(kDadaStartFacing);
        dada.SetDamagedBy(1);
        dada.SetProofs(true, true, true, true, true, true, true, true, false);
        dada.SetCanSpeak(false);
    }
    active = 1;
    // Entering a state is what brings OnEnterState in to hook the wanted level; NoState itself has
    // nothing to do.
    SetState(MVK_SCRIPT_FN(cDada::NoState));
}

void cDada::OnEnterState() {
    if (IsUp(Player())) Player().OnWantedLevelChanged(MakeCallback(MVK_SCRIPT_FN(cDada::CheckWantedLevel)));
}

void cDada::NoState() {}

// Switches Dada's AI flag with the player's wanted level: 10 at one or more, 15 at zero, with his
// enemies cleared first. Once TurnOffAllThreats has set active to 0 this returns at once, so a
// late change of the wanted level can't set him fighting again.
void cDada::CheckWantedLevel() {
    if (active != 1 || !dada.IsValid()) return;
    if (Player().GetWantedLevel() > 0) {
        dada.SetAIFlag(kDadaPoliceFlag);
        return;
    }
    dada.ClearEnemies();
    dada.SetAIFlag(kDadaFightFlag);
}

// --- start-up ---------------------------------------------------------------------

void cZHO_A03::Init() {
    LoadMissionText(kTextTable);
    SetAmbientAccidentsEnabled(false);
    SetAmbientTrucksEnabled(false);
    SetAmbientCriminalsEnabled(false);
    SetAmbientTaxisEnabled(false, false, false, false);
    SetPlayerPercentPair(kGangKind, 0, 0, kFirstPlayer);
    SetPlayerByteE(kFirstPlayer, 50);
    truckModel.Request(kTruckModel);
    gangCarModel.Request(kGangCarModel);
    // A truck, or a player, lost at the end waits out no pass.
    NameEndPaths(MVK_SCRIPT_FN(cZHO_A03::PlayerDead), MVK_SCRIPT_FN(cZHO_A03::PlayerDead),
                 MVK_SCRIPT_FN(cZHO_A03::Failed));
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cZHO_A03::DoIntro)));
}

// Hooks the events that can interrupt a state. Each entity is tested first, since the truck
// doesn't exist before DoIntro and may be wrecked later.
void cZHO_A03::OnEnterState() {
    if (IsUp(Player())) {
        Player().OnDeath(MakeCallback(MVK_SCRIPT_FN(cZHO_A03::PlayerDead)));
        Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cZHO_A03::PlayerLeftTruck)));
        Player().OnBusted(MakeCallback(MVK_SCRIPT_FN(cZHO_A03::PlayerDead)));
    }
    if (IsUp(truck)) {
        truck.OnInWater(MakeCallback(MVK_SCRIPT_FN(cZHO_A03::SetStateTruckDead)));
        truck.OnDeath(MakeCallback(MVK_SCRIPT_FN(cZHO_A03::SetStateTruckDead)));
    }
}

// --- the intro --------------------------------------------------------------------

void cZHO_A03::DoIntro() {
    ClearCallbacks();
    dada.Create();
    truck.Reset();
    truck.Assign(creation::CreateVehicle(truckModel, 0, 1, 0));
    if (truck.IsValid()) {
        truck.SetColour(kTruckColour);
        truck.SetPosition(kTruckStart, 0, 0);
        truck.SetHeading(kTruckStartHeading);
        truck.SetTargetable(false);
        truck.SetSelfRighting(true);
        truck.SetDamagePercent(kTruckDamage);
        truck.SetProofs(false, false, true, true, true, false, false, false, false);
    }
    // The intro gets its own handles to Dada and the truck, so both must be created before this
    // point.
    intro.dada.Assign(dada.dada);
    intro.truck.Assign(truck);
    // Two separate exits: finish starts the mission proper, while skipped puts the truck and Dada
    // where play expects them.
    intro.finish = MakeCallback(MVK_SCRIPT_FN(cZHO_A03::SetUpMission));
    intro.skipped = MakeCallback(MVK_SCRIPT_FN(cZHO_A03::SetUpEverything));
    intro.SetState(MVK_SCRIPT_FN(cIntro::Begin));
}

void cZHO_A03::SetUpEverything() {
    if (truck.IsValid()) {
        truck.SetPosition(kTruckAfterIntro, 0, 0);
        truck.SetHeading(kTruckAfterIntroHeading);
    }
    // Dada may already be on the truck, so he is mounted only while unattached.
    if (dada.dada.IsValid() && !dada.dada.IsAttached()) MountGunner(dada.dada, truck);
    SetGarageDoorNear(kGarageDoor, false);
}

// Clears the progress flags and counters before the first playable state, as GotInTruck and
// GetToTruck choose their path from them. Dada joins the player's group here, so he must exist by
// now.
void cZHO_A03::SetUpMission() {
    ClearCallbacks();
    Player().SetPercentParam(15);
    helpSteps = 0;
    lastCarMade = 0;
    truckDestroyed = 0;
    stageCleared = 0;
    reachedGang = 0;
    revengeComplete = 0;
    fightStarted = 0;
    shooterCounted = 0;
    driverCounted = 0;
    stageEngaged = 0;
    stage = 0;
    kills = 0;
    killTarget = 0;
    playerGroup.Create();
    gangGroup.Create();
    playerGroup.AddMember(Player());
    playerGroup.AddMember(dada.dada);
    MarkTruck();
    Centred(kTextIntroOver);
    Objective(kTextGetInTruck);
    SetState(MVK_SCRIPT_FN(cZHO_A03::GetToTruck));
}

// --- the truck --------------------------------------------------------------------

void cZHO_A03::GetToTruck() {
    if (truck.IsValid() && Player().GetVehicle().Equals(truck)) {
        ClearCallbacks();
        warned = 0;
        SetState(MVK_SCRIPT_FN(cZHO_A03::GotInTruck));
        return;
    }
    if (fightStarted == 1 && revengeComplete == 0) {
        EngageGang();
        UpdateGangPeds();
        UpdateChaseCar();
        // A missing truck counts as distance 0, so it gives neither the warning nor the failure
        // here.
        const int32_t away = truck.IsValid() ? DistanceTo(Player().GetPosition(), truck.GetPosition()) : 0;
        // The loss is tested before the warning, so failing takes at least two polls. A player
        // first measured at 300000 is past both limits but is only warned; if still beyond 286720
        // at the next poll, 15 frames later, the truck is lost. Getting back in resets the
        // warning.
        if (warned == 1 && away > kLoseRange) {
            ClearCallbacks();
            SetState(MVK_SCRIPT_FN(cZHO_A03::TruckDead));
            return;
        }
        if (warned == 0 && away > kWarnRange) {
            Objective(kTextTooFar);
            warned = 1;
        }
    }
    WaitFrames(kPollFrames, MakeCallback(MVK_SCRIPT_FN(cZHO_A03::GetToTruck)));
}

void cZHO_A03::GotInTruck() {
    if (truckMarker.IsValid()) truckMarker.Clear();
    // revengeComplete must be tested before reachedGang, because reachedGang stays 1 after the
    // fight and would send the player back into it. With the revenge complete but gang members
    // left, the player finishes them off before going home.
    if (revengeComplete == 1) {
        if (IsStageCleared()) {
            SetState(MVK_SCRIPT_FN(cZHO_A03::SendPlayerHome));
        } else {
            Objective(kTextFinishOff);
            SetState(MVK_SCRIPT_FN(cZHO_A03::FinishGangOff));
        }
        return;
    }
    if (reachedGang == 1) {
        Objective(kTextFight);
        SetState(MVK_SCRIPT_FN(cZHO_A03::KillGang));
        return;
    }
    SetState(MVK_SCRIPT_FN(cZHO_A03::GetToGang));
}

void cZHO_A03::PlayerLeftTruck() {
    // A truck marker that is already up means the player is being sent to the truck, so leaving
    // some other vehicle meanwhile changes nothing.
    ClearGpsRoute(true);
    // A wrecked truck ends the mission through its own events.
    if (truckMarker.IsValid() || !truck.IsValid() || !truck.IsDrivable()) return;
    Objective(kTextBackToTruck);
    MarkTruck();
    if (garageMarker.IsValid()) garageMarker.Clear();
    if (gangMarker.IsValid()) {
        gangMarker.Clear();
        ClearGpsRoute(true);
    }
    // Locks the garage again until PlayerEnterGarage unlocks it, which happens once the player is
    // back in the truck.
    SetMissionGarageLockedNear(kGarage, true);
    SetState(MVK_SCRIPT_FN(cZHO_A03::GetToTruck));
}

void cZHO_A03::GetToGang() {
    Objective(kTextGetToGang);
    // The marker and route are made afresh each time, since PlayerLeftTruck removes them when the
    // player gets out on the way.
    MarkGang();
    gangArea.SetCentreRadius(kGangPoint, kGangArea);
    Player().OnEnterArea(gangArea, MakeCallback(MVK_SCRIPT_FN(cZHO_A03::ReachedGang)));
}

void cZHO_A03::ReachedGang() {
    if (gangMarker.IsValid()) {
        gangMarker.Clear();
        ClearGpsRoute(true);
    }
    Centred(kTextAtGang);
    SetAmbientTrucksEnabled(false);
    SetAmbientCriminalsEnabled(false);
    SetPlayerByteE(kFirstPlayer, 0);
    SetPlayerLastPairPercent(0, kFirstPlayer);
    // From now on GotInTruck resumes the fight instead of sending the player to the gang's ground
    // again.
    reachedGang = 1;
    if (dada.active == 1 && dada.dada.IsValid()) dada.dada.SetAIFlag(kDadaFightFlag);
    SetState(MVK_SCRIPT_FN(cZHO_A03::SetUpStage));
}

// --- home -------------------------------------------------------------------------

void cZHO_A03::SendPlayerHome() {
    Centred(kTextRevenge);
    ReleaseGang();
    chaseCar.target.Reset();
    SetPlayerLastPairPercent(100, kFirstPlayer);
    SetPlayerByteE(kFirstPlayer, 50);
    Player().SetPercentParam(150);
    const Ped& gunner = dada.dada;
    // Replaces the values from cDada::Create: the burst length falls from 150 to 60 and the
    // accuracy from 100 to 70.
    gunner.SetBurstLength(kHomeBurst);
    gunner.SetAccuracy(kHomeAccuracy);
    gunner.SetWeaponSkill(kHomeSkill);
    WaitFrames(kMeterGoneFrames, revengeMeter.MakeCallback(MVK_SCRIPT_FN(cRevengeMeter::DestroyMeter)));
    if (gunner.IsValid() && truck.IsValid()) {
        // Dada is taken off, turned to face against the truck's heading and attached again, so
        // that he rides looking backwards.
        gunner.Detach();
        gunner.SetHeading(truck.GetHeading() + 180);
        gunner.AttachTo(truck, kGunnerSeat, 1);
    }
    SetState(MVK_SCRIPT_FN(cZHO_A03::PlayerEnterGarage));
}

void cZHO_A03::PlayerEnterGarage() {
    MarkGarage();
    SetMissionGarageLockedNear(kGarage, false);
    SetupGarageCallbacks();
    Objective(kTextDriveHome);
    // The flag is set when the car is made, not when the wait begins. A player who gets out before
    // the 420 frames are up and then returns sees the text again and starts a full wait; after the
    // car exists, neither happens.
    if (lastCarMade == 0) {
        PrintObjective(kTextChased, kTextFrames, false, true);
        WaitFrames(kLastCarFrames, MakeCallback(MVK_SCRIPT_FN(cZHO_A03::MakeLastCar)));
    }
    garageNear.SetCentreRadius(kGarage, kGarageNear);
    garageFar.SetCentreRadius(kGarage, kGarageFar);
    Player().OnEnterArea(garageNear, MakeCallback(MVK_SCRIPT_FN(cZHO_A03::PlayerGotCloseToGarage)));
    Player().OnEnterArea(garageFar, MakeCallback(MVK_SCRIPT_FN(cZHO_A03::TurnOffAllThreats)));
}

// The watch takes its entering handle first and its parked handle last:
// the truck is given up only once the garage has parked it.
void cZHO_A03::SetupGarageCallbacks() {
    // A true result ends the retries; otherwise the same call is tried again after 10 frames.
    if (WatchGarage(kGarage, MakeCallback(MVK_SCRIPT_FN(cZHO_A03::CleanUpBlips)), truck,
                    MakeCallback(MVK_SCRIPT_FN(cZHO_A03::TruckInGarage)))) {
        return;
    }
    WaitFrames(kGarageRetryFrames, MakeCallback(MVK_SCRIPT_FN(cZHO_A03::SetupGarageCallbacks)));
}

void cZHO_A03::MakeLastCar() {
    lastCarMade = 1;
    lastCar.Create(kGangCarModel, dada.dada, true);
}

void cZHO_A03::PlayerGotCloseToGarage() { Objective(kTextGarageClose); }

// Ends the hunt at the far radius. The last car loses its threats and goes to its dead state, and
// Dada drops his enemies and is made inactive, which also silences CheckWantedLevel.
void cZHO_A03::TurnOffAllThreats() {
    lastCar.threats = 0;
    if (lastCar.dada.IsValid()) lastCar.dada.ClearEnemies();
    ReduceGangHate(kGangKind);
    lastCar.SetState(MVK_SCRIPT_FN(cLastCar::LastCarDead));
    if (dada.dada.IsValid()) dada.dada.ClearEnemies();
    dada.active = 0;
    ReduceGangHate(kGangKind);
}

// Called as the truck enters the garage, before it is parked. The player loses control and the
// wanted level here, so nothing disturbs the parking that TruckInGarage waits for.
void cZHO_A03::CleanUpBlips() {
    Player().SetControlState(false, true);
    ClearGpsRoute(true);
    ClearAllObjectives();
    Player().SetWantedLevel(0, false, true, true);
    if (garageMarker.IsValid()) garageMarker.Clear();
    TakePlayerControl(0, 0);
    SetGarageDoorNear(kGarage, true);
}

void cZHO_A03::TruckInGarage() {
    // Must come before the player is warped out: the exit event would otherwise reach
    // PlayerLeftTruck, which would send the player back to the truck in the middle of the ending.
    ClearCallbacks();
    if (truck.IsValid()) truck.BringToStop(true);
    if (dada.dada.IsValid()) {
        const Ped& gunner = dada.dada;
        // The last car holds its own handle to Dada, which is dropped before he is disarmed and
        // moved.
        lastCar.dada.Reset();
        gunner.Detach();
        gunner.RemoveAllWeapons();
        gunner.WarpOutOfVehicleTo(kDadaOutOfTruck, 1, 1);
        gunner.SetHeading(kOutOfTruckHeading);
    }
    Player().WarpOutOfVehicleTo(kPlayerOutOfTruck, 1, 1);
    Player().SetHeading(kOutOfTruckHeading);
    outro.dada.Reset();
    outro.dada.Assign(dada.dada);
    outro.end = MakeCallback(MVK_SCRIPT_FN(cZHO_A03::SetStateToWaitBeforeMissionPassed));
    outro.SetState(MVK_SCRIPT_FN(cOutro::Begin));
}

// Turns the outro's callback into a real state change, so OnEnterState hooks the player's death
// and arrest again after TruckInGarage cleared them.
void cZHO_A03::SetStateToWaitBeforeMissionPassed() { SetState(MVK_SCRIPT_FN(cZHO_A03::WaitBeforeMissionPassed)); }

void cZHO_A03::WaitBeforeMissionPassed() {
    if (dada.dada.IsValid()) dada.dada.Delete(0);
    if (truck.IsValid()) truck.Delete(0);
    RestoreWorld();
    WaitFrames(kPassFrames, MakeCallback(MVK_SCRIPT_FN(cZHO_A03::Passed)));
}

void cZHO_A03::Passed() {
    // A player wasted or busted during the 40 frames' wait gets no pass.
    if (!Player().IsWastedOrBusted()) EndMission(true, 0, 0);
}

// --- the fails --------------------------------------------------------------------

void cZHO_A03::PlayerDead() { SetState(MVK_SCRIPT_FN(cZHO_A03::Failed)); }

// Leaves 45 frames between the loss and the failure. The callbacks are cleared first, so a truck
// that sinks and then dies does not start the wait twice.
void cZHO_A03::SetStateTruckDead() {
    ClearCallbacks();
    WaitFrames(kTruckDeadFrames, MakeCallback(MVK_SCRIPT_FN(cZHO_A03::TruckDead)));
}

// Reached both by a destroyed truck and by one left too far behind. Either way truckDestroyed is
// set, so the two cases end with the same text.
void cZHO_A03::TruckDead() {
    chaseCar.target.Reset();
    KillDada();
    if (truckMarker.IsValid()) truckMarker.Clear();
    truckDestroyed = 1;
    SetState(MVK_SCRIPT_FN(cZHO_A03::Failed));
}

void cZHO_A03::Failed() {
    RestoreWorld();
    // The truck's text is shown only to a player still on their feet; a death or arrest takes
    // precedence, even if the truck was lost too.
    if (truckDestroyed == 1 && !Player().IsWastedOrBusted()) {
        EndMission(false, 3, kTextTruckLost);
    } else {
        EndMission(false, 0, 0);
    }
}

// Shared by the pass and the fail. It sets fixed values and does not restore saved ones, so a new
// world setting changed by the mission needs its own line here.
void cZHO_A03::RestoreWorld() {
    SetPlayerLastPairPercent(100, kFirstPlayer);
    SetPlayerByteE(kFirstPlayer, 100);
    SetAmbientAccidentsEnabled(true);
    SetAmbientTrucksEnabled(true);
    SetAmbientCriminalsEnabled(true);
    Player().SetPercentParam(100);
    SetPlayerPercentPair(kGangKind, 100, 100, kFirstPlayer);
    SetAmbientTaxisEnabled(true, true, true, true);
}

// --- markers ----------------------------------------------------------------------

void cZHO_A03::MarkTruck() {
    // An existing marker is kept, so repeated calls don't stack markers on the truck.
    if (truckMarker.IsValid() || !truck.IsValid()) return;
    truckMarker = CreateMarkerOnEntity(truck, 4, 1);
    ConfigureMarker(truckMarker, 9, 0, 4096, 0);
}

void cZHO_A03::MarkGang() {
    if (gangMarker.IsValid()) return;
    gangMarker = CreateMarkerAtPosition(kGangPoint, 1, 1);
    SetGpsRouteToLocation(kGangPoint, false, kTextGpsGang, 7, gangMarker);
}

void cZHO_A03::MarkGarage() {
    if (garageMarker.IsValid()) return;
    // Takes the garage's own marker and does not create one, unlike the truck and gang markers.
    garageMarker = GetGarageMarkerNear(kGarage);
    SetGpsRouteToLocation(kGarage, false, kTextGpsGarage, 7, garageMarker);
}

// Resets the handle last, after the ped has been disarmed, detached and killed through it. Later
// validity checks then skip Dada, and a second call does nothing.
void cZHO_A03::KillDada() {
    Ped& gunner = dada.dada;
    if (!gunner.IsValid()) return;
    lastCar.dada.Reset();
    gunner.RemoveAllWeapons();
    gunner.Detach();
    gunner.SetHealth(0);
    gunner.Reset();
}

// --- the module -------------------------------------------------------------------

namespace {

// Has static storage, so it outlives the registration that takes it. Init is the member named as
// the mission's start.
cScriptModule<cZHO_A03, &cZHO_A03::Init> gModule("CZHO_A03");

}  // namespace

void RegisterZhoA03Module() { RegisterOverlayModule(kDescriptor, gModule); }

}  // namespace zhoa03
