/*
 * Runs a mission in which the player drives a van to a truck stop, rides the back of a cargo truck
 * throwing crates to the van behind, jumps off, and takes the van home to the garage. Each State_
 * method arms callbacks, and those callbacks choose the next state through Go. Two fields steer
 * the shared steps: leftTruck tells the drive out from the drive home, and mFailArmed holds the
 * flow still while a fail waits to be reported. Both endings run Cleanup before EndMission; a
 * start refused for lack of goods takes a separate short path.
 */
#include "missions/zho/ZhoA01.h"

#include "engine/core/WorldReports.h"
#include "engine/renderer/TextTable.h"
#include "gui/controls/TouchLayer.h"
#include "missions/main/ContextHelp.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PadCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"
#include "script/runtime/TradeCommands.h"

namespace zhoa01 {

namespace {

constexpr const char* kTextTable = "ZHO_A01";
constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kCargoTruckModel = 10;
constexpr int32_t kVanModel = 25;
constexpr int32_t kCrateClass = 31;
constexpr int32_t kRoadsidePropClass = 28;
constexpr int32_t kQuietGang = 7;

constexpr sFixedVector kCargoTruckStart{843776, -679936, 0};
constexpr int32_t kCargoTruckHeading = 180;
constexpr sFixedVector kTruckStop{839680, -622592, 0};
constexpr sFixedVector kCarGenCentre{2109440, -1823088, 0};
constexpr sFixedVector kCarGenHalf{20480, 20111, 0};
constexpr sFixedVector kQuietRoadCentre{747520, -952320, 0};
constexpr sFixedVector kQuietRoadHalf{71680, 440320, 0};
constexpr sFixedVector kRoadsidePropPoint{1538703, -3924582, 0};

// Indexed by slot together with kVanCrateOffsets: MoveCrate deletes the crate in a slot here and
// puts a new one on the van at the other table's offset for that slot.
constexpr std::array<sFixedVector, kCrateSlots> kCargoCrateOffsets{{
    {-1843, -10240, 10240},
    {1843, -10240, 10240},
    {-1843, -6144, 10240},
    {1843, -6144, 10240},
}};
// The fourth van crate sits where the second does.
constexpr std::array<sFixedVector, kCrateSlots> kVanCrateOffsets{{
    {-1843, -8192, 4096},
    {1843, -8192, 4096},
    {-1843, -12288, 4096},
    {1843, -8192, 4096},
}};

// Same value as kDestinationRadius, so the test for a player who is already at the stop and the
// marker that waits for him cover the same distance. Change them together.
constexpr int32_t kTruckStopRadius = 20480;
// The near and far distances differ on purpose. Parking starts within 81920 of the garage and is
// dropped only beyond 163840, so a van at 120000 keeps whichever state it has and the objective
// does not flip back and forth at one border.
constexpr int32_t kGarageNear = 81920;
constexpr int32_t kGarageFar = 163840;
constexpr int32_t kAreaTolerance = 4096;
constexpr int32_t kDestinationRadius = 20480;
// Below this the van is about to burn out: no marker, no way back to it.
constexpr int32_t kVanHealthy = 31;

constexpr int32_t kCounterY = 180;
constexpr int32_t kCounterStyle = 0;

constexpr uint16_t kTextIntroOver = 1330;
constexpr uint16_t kTextRideStarts = 1331;
constexpr uint16_t kTextJumpedOff = 1332;
constexpr uint16_t kTextGpsTruckStop = 1333;
constexpr uint16_t kTextGpsGarage = 1334;
constexpr uint16_t kTextCounter = 1335;
constexpr uint16_t kTextGetInVan = 1336;
constexpr uint16_t kTextDriveToStop = 1337;
constexpr uint16_t kTextJumpOff = 1338;
constexpr uint16_t kTextDriveBack = 1339;
constexpr uint16_t kTextThrowCrates = 1340;
constexpr uint16_t kTextParkVan = 1341;
constexpr uint32_t kTextVanLost = 1345;
constexpr uint32_t kTextTruckLost = 1346;
constexpr uint32_t kTextTruckAtDepot = 1347;
constexpr uint16_t kTextGoodsShort = 1014;
constexpr int32_t kBuyInGoods = 1096;
constexpr int32_t kBuyInCount = 20;
constexpr uint16_t kTextBuyInHelp = 327;
constexpr uint16_t kTextThrowHelp = 355;

constexpr int32_t kTextFrames = 210;
constexpr int32_t kHelpFrames = 240;
constexpr int32_t kFailFrames = 30;
constexpr int32_t kHelpWaitFrames = 60;
constexpr int32_t kGarageWaitFrames = 30;
constexpr int32_t kRefusalWaitFrames = 15;
constexpr int32_t kRefusalEndFrames = 150;

constexpr int32_t kThrowSound = 813;
constexpr int32_t kCatchSound = 343;
constexpr int32_t kSoundVolume = 100;
constexpr int32_t kSoundRange = 600;

// The weapon is given by its number but looked up and removed by its slot, so these two must stay
// a matching pair. The jump button having the value 24 as well is a coincidence.
constexpr int32_t kCrateWeapon = 24;
constexpr int32_t kCrateWeaponSlot = 9;
constexpr int32_t kThrowerIcon = 7;
constexpr int32_t kJumpButton = 24;
constexpr int32_t kJumpControl = 5;
constexpr int32_t kFollowCamera = 3;
constexpr int32_t kCameraBlend = 15;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }

void Objective(uint16_t text) { PrintObjective(text, kTextFrames, true, true); }
void Centred(uint16_t text) { PrintCentredText(text, 0, kTextFrames, 0); }

}  // namespace

cZHO_A01::~cZHO_A01() = default;

// --- start-up ---------------------------------------------------------------------

void cZHO_A01::Init() {
    // The texts are loaded ahead of the buy-in test because the refusal path prints too.
    LoadMissionText(kTextTable);
    if (!IsLaunchParamClear()) {
        // Short of the buy-in: the refusal alone, nothing else set up.
        buyInRefusal.done = MakeCallback(MVK_SCRIPT_FN(cZHO_A01::ShortWaitForCutsceneToEnd));
        buyInRefusal.SetState(MVK_SCRIPT_FN(cBuyInFailCutscene::Begin));
        return;
    }
    // Both counts start from zero here. State_GetInVan and Callback_InVehicle read leftTruck to
    // tell which half of the mission they serve, so it must be clear before the first of them
    // runs.
    leftTruck = 0;
    cratesCaught = 0;
    crateTarget = kCrateTarget;
    carGen.area.SetCentreSize(kCarGenCentre, kCarGenHalf);
    quietRoad.SetCentreSize(kQuietRoadCentre, kQuietRoadHalf);
    cargoTruckModel.Request(kCargoTruckModel);
    vanModel.Request(kVanModel);
    ReduceGangHate(kQuietGang);
    // These ambient switches are global and outlive the module. Cleanup turns each of them on
    // again, so a switch added here needs its counterpart there.
    SetMolotovStationsEnabled(false);
    SetAmbientAccidentsEnabled(false);
    SetAmbientTrucksEnabled(false);
    SetAmbientCriminalsEnabled(false);
    SetAmbientTaxisEnabled(false, false, false, false);
    NameEndPaths(MVK_SCRIPT_FN(cZHO_A01::Callback_PlayerDead), MVK_SCRIPT_FN(cZHO_A01::Callback_PlayerDead),
                 MVK_SCRIPT_FN(cZHO_A01::State_Failed), MVK_SCRIPT_FN(cZHO_A01::State_Passed));
    // Setup goes on in Callback_SetupMission once the requested models are in, since the van is
    // created from one of them.
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cZHO_A01::Callback_SetupMission)));
}

// Arms the two ways the player himself can end the mission. Callbacks that call ClearCallbacks and
// then carry on without entering a new state call this by hand, or a death or an arrest during a
// scene would go unnoticed.
void cZHO_A01::OnEnterState() {
    if (!cMissionFrame::IsPlayerInPlay()) return;
    Player().OnDeath(MakeCallback(MVK_SCRIPT_FN(cZHO_A01::Callback_PlayerDead)));
    Player().OnBusted(MakeCallback(MVK_SCRIPT_FN(cZHO_A01::Callback_PlayerBusted)));
}

// --- guidance ---------------------------------------------------------------------

void cZHO_A01::ClearDestination() {
    if (destination.IsValid()) destination.Clear();
    ClearGpsRoute(true);
}

// Drops the old marker and route first, so one destination exists at a time. The garage has a
// marker of its own, which is looked up; for other places a marker is made and given a radius,
// which State_DriveToStation then uses as the area to enter.
void cZHO_A01::SetDestination(const sFixedVector& position, bool garage) {
    ClearDestination();
    if (garage) {
        destination = GetGarageMarkerNear(position);
        SetGpsRouteToLocation(position, false, kTextGpsGarage, 7, destination);
        return;
    }
    destination = CreateMarkerAtPosition(position, 1, 1);
    destination.SetRadius(kDestinationRadius);
    SetGpsRouteToLocation(position, false, kTextGpsTruckStop, 7, destination);
}

// Clears the old guidance even when no new marker follows. A van at health 30 gets none, one at 31
// does. The mode only selects a marker setting, 0 on foot and 2 during the ride.
void cZHO_A01::MarkVan(const Vehicle& vehicle, bool mode) {
    ClearDestination();
    if (!vehicle.IsValid() || !vehicle.IsAlive() || vehicle.GetHealth() < kVanHealthy) return;
    destination = CreateMarkerOnEntity(vehicle, 4, 1);
    ConfigureMarker(destination, 9, mode ? 0 : 2, 4096, 0);
}

// Passing false does not remove a critical-hit handler that is already set; it only leaves the
// field alone.
void cZHO_A01::VanCallbacks(bool criticalHit) {
    van.destroyed = MakeCallback(MVK_SCRIPT_FN(cZHO_A01::Callback_DadaIsDead));
    if (criticalHit) van.criticalHit = MakeCallback(MVK_SCRIPT_FN(cZHO_A01::Callback_CriticalHit));
}

void cZHO_A01::SetTargetTruckCallbacks() {
    cargoTruck.depot = MakeCallback(MVK_SCRIPT_FN(cZHO_A01::Callback_TruckAtDepot));
    cargoTruck.routeFinished = MakeCallback(MVK_SCRIPT_FN(cZHO_A01::Callback_TruckStopped));
    cargoTruck.destroyed = MakeCallback(MVK_SCRIPT_FN(cZHO_A01::Callback_TruckIsDead));
}

// --- the cargo truck and its crates -----------------------------------------------

void cZHO_A01::CreateTargetTruck() {
    cargoTruck.Create(cargoTruckModel, kCargoTruckStart, kCargoTruckHeading);
    for (DynamicProp& crate : cargoCrates) {
        crate.Assign(creation::CreateDynamicProp(kCrateClass, 0));
        if (!crate.IsValid()) continue;
        crate.SetProofs(true, true, true, true, true, true, true, true, false);
        crate.SetTargetable(false);
        crate.SetMoverBit0Inverse(1);
    }
    for (size_t i = 0; i < cargoCrates.size(); ++i) {
        if (cargoCrates[i].IsValid()) cargoCrates[i].AttachTo(cargoTruck.truck, kCargoCrateOffsets[i], 1);
    }
}

// Nothing is really moved: a new prop is made on the van and the one on the truck is deleted. The
// slot indexes both arrays unchecked, so it must lie between 0 and kCrateSlots - 1. If the new
// prop cannot be made, the old one still goes.
void cZHO_A01::MoveCrate(int32_t slot, const sFixedVector& offset) {
    DynamicProp& onVan = vanCrates[static_cast<size_t>(slot)];
    onVan.Assign(creation::CreateDynamicProp(kCrateClass, 0));
    if (onVan.IsValid()) {
        onVan.SetTargetable(false);
        onVan.SetMoverBit0Inverse(1);
        onVan.AttachTo(van.van, offset, 1);
    }
    DynamicProp& onTruck = cargoCrates[static_cast<size_t>(slot)];
    if (onTruck.IsValid()) {
        onTruck.Detach();
        onTruck.Delete(0);
    }
}

// Looks at both arrays because a slot may hold its crate on the truck or on the van, depending on
// how far the ride got. Invalid handles are skipped, so it can run at the garage and again from
// Cleanup.
void cZHO_A01::RemoveCrates() {
    for (size_t i = 0; i < kCrateSlots; ++i) {
        for (DynamicProp* crate : {&cargoCrates[i], &vanCrates[i]}) {
            if (!crate->IsValid()) continue;
            if (crate->IsAttached()) crate->Detach();
            crate->Delete(0);
        }
    }
}

// --- the roadside -----------------------------------------------------------------

void cZHO_A01::SetupRoadsideEvents() {
    for (size_t i = 0; i < bystanders.size(); ++i) {
        bystanders[i].Place(kBystanderPlaces[i]);
        bystanders[i].SetState(MVK_SCRIPT_FN(cAIPed::State_Monitor));
    }
    for (size_t i = 0; i < gunmen.size(); ++i) {
        gunmen[i].Place(kGunmanPlaces[i]);
        gunmen[i].SetState(MVK_SCRIPT_FN(cAIEnemy::State_Monitor));
    }
    firstCrash.Setup();
    secondCrash.Setup();
    copChase.Setup();
    traffic.Setup();
    roadsideProp.Assign(creation::CreateDynamicProp(kRoadsidePropClass, 0));
    if (roadsideProp.IsValid()) {
        roadsideProp.SetPosition(kRoadsidePropPoint);
        roadsideProp.SetHeading(0);
    }
    // The road is emptied and then kept empty by switching off spawning and nodes. Those two
    // switches and the two player bytes, set to 0 here, are put back by Callback_LeftTruck and
    // Cleanup, the bytes to 100.
    quietRoad.Clear(true, true, false, false, false);
    quietRoad.SetSpawningOff(true);
    quietRoad.SetNodesOff(true);
    SetPlayerByteF(0, 0);
    SetPlayerByteG(0, 0);
}

// --- the van legs -----------------------------------------------------------------

void cZHO_A01::Callback_SetupMission() {
    ClearCallbacks();
    van.Create(vanModel);
    intro.Start(van.van, van.dada, MakeCallback(MVK_SCRIPT_FN(cZHO_A01::Callback_IntroDone)));
}

void cZHO_A01::Callback_IntroDone() {
    Centred(kTextIntroOver);
    // The cargo truck is created only now, after the intro, and before State_GetInVan, which sets
    // callbacks on it.
    CreateTargetTruck();
    van.SetState(MVK_SCRIPT_FN(cDadaTruck::State_Active));
    Go(MVK_SCRIPT_FN(cZHO_A01::State_GetInVan));
}

// Serves both halves of the mission: at the start and whenever the player leaves the van, and
// again after the jump. The cargo truck's callbacks are set only in the first half, since the
// truck no longer matters once he has left it.
void cZHO_A01::State_GetInVan() {
    Objective(kTextGetInVan);
    MarkVan(van.van, true);
    if (leftTruck == 0) SetTargetTruckCallbacks();
    VanCallbacks(true);
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cZHO_A01::Callback_InVehicle)));
}

void cZHO_A01::Callback_InVehicle() {
    // Entering some other vehicle also lands here, and is ignored: the state stays and goes on
    // waiting for the van.
    if (!Player().GetVehicle().Equals(van.van)) return;
    Area here;
    if (leftTruck != 0) {
        SetDestination(kGarage, true);
        // Callback_OutOfVehicle locks the garage when the player gets out on the way home, so it
        // is opened again each time he is back in the van.
        SetMissionGarageLockedNear(kGarage, false);
        here.SetCentreRadius(kGarage, kGarageFar);
        // Someone who gets in close to the garage skips the drive back. At a distance of 120000
        // this goes straight to State_ParkVan, although a van driving up from afar would switch
        // only at 81920.
        if (here.ContainsEntity(Player().GetEntity(), kAreaTolerance)) {
            Go(MVK_SCRIPT_FN(cZHO_A01::State_ParkVan));
        } else {
            Go(MVK_SCRIPT_FN(cZHO_A01::State_ReturnToBase));
        }
        return;
    }
    here.SetCentreRadius(kTruckStop, kTruckStopRadius);
    if (here.ContainsEntity(Player().GetEntity(), kAreaTolerance)) {
        Callback_AtDestination();
    } else {
        Go(MVK_SCRIPT_FN(cZHO_A01::State_DriveToStation));
    }
}

void cZHO_A01::State_DriveToStation() {
    Objective(kTextDriveToStop);
    SetDestination(kTruckStop, false);
    SetTargetTruckCallbacks();
    VanCallbacks(true);
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cZHO_A01::Callback_OutOfVehicle)));
    Player().OnEnterArea(destination, MakeCallback(MVK_SCRIPT_FN(cZHO_A01::Callback_AtDestination)));
}

void cZHO_A01::Callback_OutOfVehicle() {
    // A van this badly damaged is about to be lost, so the player may get out without being sent
    // back to it. The current state stays until the van's destroyed callback ends the mission.
    if (van.van.IsValid() && van.van.GetHealth() < kVanHealthy) return;
    if (leftTruck != 0) SetMissionGarageLockedNear(kGarage, true);
    Go(MVK_SCRIPT_FN(cZHO_A01::State_GetInVan));
}

void cZHO_A01::Callback_AtDestination() {
    // A pending fail wins over the arrival, and arriving in another vehicle does not count.
    if (mFailArmed != 0 || !Player().GetVehicle().Equals(van.van)) return;
    ClearCallbacks();
    OnEnterState();
    ClearDestination();
    if (van.van.IsValid()) van.van.BringToStop(false);
    // The weapons must be stored before they are removed. They come back through
    // RestorePlayerWeapons, either in Callback_LeftTruck or, when the ride is cut short, in
    // GiveBackPlayer.
    StorePlayerWeapons(storedWeapons);
    Player().RemoveAllWeapons();
    Player().SetWantedLevel(0, false, true, true);
    Player().SetControlLock(0, 1);
    midtro.Start(cargoTruck.truck, MakeCallback(MVK_SCRIPT_FN(cZHO_A01::Midtro_DriveOff)),
                 MakeCallback(MVK_SCRIPT_FN(cZHO_A01::Midtro_Done)),
                 MakeCallback(MVK_SCRIPT_FN(cZHO_A01::MidtroPreCall)));
}

// --- the ride ---------------------------------------------------------------------

void cZHO_A01::MidtroPreCall() {
    truckCam.truck.Assign(cargoTruck.truck);
    truckCam.active = 1;
    truckCam.SetState(MVK_SCRIPT_FN(cTruckCam::State_Update));
    van.PlaceAtStation();
    SetupRoadsideEvents();
    van.followTarget.Assign(cargoTruck.truck);
    van.SetState(MVK_SCRIPT_FN(cDadaTruck::State_Activated));
    SetTargetTruckCallbacks();
    VanCallbacks(false);
}

void cZHO_A01::Midtro_DriveOff() { cargoTruck.SetState(MVK_SCRIPT_FN(cAITruck::State_Running)); }

void cZHO_A01::Midtro_Done() {
    Centred(kTextRideStarts);
    ClearHelp();
    ContextHelp().SetHold(true);
    SetHudSpecialWeaponIcon(kThrowerIcon);
    const ScriptPlayer& player = Player();
    // The ammunition of -1 is also the mark by which DropCrateWeapon later recognises this weapon.
    // Giving and selecting come before the lock, which is there to keep the player from switching
    // weapons during the ride.
    player.GiveWeapon(kCrateWeapon, -1, false);
    player.SelectWeaponSlot(0);
    player.SetWeaponSelectionLocked(true);
    player.SetPlayerFlagB(true);
    player.SetProofs(true, true, true, true, true, true, true, false, false);
    player.SetThrowMode(true);
    carGen.Start();
    MarkVan(van.van, false);
    SetTargetTruckCallbacks();
    VanCallbacks(false);
    Go(MVK_SCRIPT_FN(cZHO_A01::State_TargetOnMove));
}

void cZHO_A01::State_TargetOnMove() {
    Objective(kTextThrowCrates);
    // The counter receives the addresses of both fields, so Callback_CrateCaught only has to raise
    // cratesCaught; no call here passes the number on.
    crateCounter.Create(MissionHudLeftX(), kCounterY, kCounterStyle, kTextCounter, &cratesCaught, &crateTarget, 0);
    SetTargetTruckCallbacks();
    VanCallbacks(false);
    WaitFrames(kHelpWaitFrames, MakeCallback(MVK_SCRIPT_FN(cZHO_A01::Callback_ContextHelp)));
}

void cZHO_A01::Callback_ContextHelp() { ContextHelp().ShowHelp(kTextThrowHelp, true, kHelpFrames, true); }

void cZHO_A01::OnObjectThrown(const sObjectThrownReport& thrown) {
    // Throws made after the last needed crate are ignored, so the count cannot run past the
    // target.
    if (cratesCaught >= crateTarget) return;
    PlaySoundAtPosition(kThrowSound, kSoundVolume, kSoundRange, Player().GetPosition(), false);
    crateThrow.Throw(thrown.facingX, thrown.facingY, thrown.strength, cargoTruck.truck, van.van,
                     MakeCallback(MVK_SCRIPT_FN(cZHO_A01::Callback_CrateCaught)));
}

void cZHO_A01::Callback_CrateCaught() {
    PlaySoundAtPosition(kCatchSound, kSoundVolume, kSoundRange, Player().GetPosition(), false);
    // The test uses the count before this catch. The fourth catch finds 3, and 3 / 3 - 1 gives
    // slot 0; the seventh gives slot 1 and the tenth slot 2. The visible crates thus change over
    // now and then, not with each catch.
    if (cratesCaught == 3 || cratesCaught == 6 || cratesCaught == 9) {
        const int32_t slot = cratesCaught / 3 - 1;
        MoveCrate(slot, kVanCrateOffsets[static_cast<size_t>(slot)]);
    }
    ++cratesCaught;
    if (cratesCaught != crateTarget) return;
    // The last slot is left for the catch that reaches the target. After it the counter, the
    // thrown crate and its callbacks are taken down before the control for the jump is enabled.
    MoveCrate(kCrateSlots - 1, kVanCrateOffsets[kCrateSlots - 1]);
    crateCounter.Destroy();
    crateThrow.ClearCallbacks();
    if (crateThrow.crate.IsValid()) crateThrow.crate.Delete(0);
    crateThrow.cargoTruck.Reset();
    crateThrow.van.Reset();
    TouchControlLayer::SetControlEnabled(kJumpControl, true);
    Go(MVK_SCRIPT_FN(cZHO_A01::State_GetOffTruck));
}

// Removes the weapon only while its ammunition is still -1, so a second call does nothing. The
// lock is lifted for the removal and then set again, which means a caller who wants the player
// free to choose must unlock afterwards, as GiveBackPlayer does.
void cZHO_A01::DropCrateWeapon() {
    const ScriptPlayer& player = Player();
    if (player.GetWeaponAmmo(kCrateWeaponSlot) != -1) return;
    player.SetWeaponSelectionLocked(false);
    player.RemoveWeapon(kCrateWeaponSlot);
    player.SetWeaponSelectionLocked(true);
}

// What the ride changed on the player comes back.
void cZHO_A01::GiveBackPlayer() {
    DropCrateWeapon();
    const ScriptPlayer& player = Player();
    player.SetWeaponSelectionLocked(false);
    player.SetPlayerFlagB(false);
    player.SetThrowMode(false);
    RestorePlayerWeapons(storedWeapons, false);
}

void cZHO_A01::State_GetOffTruck() {
    Objective(kTextJumpOff);
    DropCrateWeapon();
    cargoTruck.messages = 0;
    SetTargetTruckCallbacks();
    VanCallbacks(false);
    WaitFrames(kTextFrames, MakeCallback(MVK_SCRIPT_FN(cZHO_A01::Callback_ShowText)));
    OnPadButton(GetPad(0), kJumpButton, MakeCallback(MVK_SCRIPT_FN(cZHO_A01::Callback_LeftTruck)));
}

// Sets itself up again, so the prompt returns every 210 frames, just as the last one runs out,
// until ClearCallbacks in Callback_LeftTruck stops it.
void cZHO_A01::Callback_ShowText() {
    Objective(kTextJumpOff);
    WaitFrames(kTextFrames, MakeCallback(MVK_SCRIPT_FN(cZHO_A01::Callback_ShowText)));
}

// The turning point of the mission: with leftTruck set, State_GetInVan and Callback_InVehicle lead
// to the garage from here on. A fail that is already armed blocks the jump.
void cZHO_A01::Callback_LeftTruck() {
    if (mFailArmed != 0) return;
    ClearCallbacks();
    leftTruck = 1;
    ClearAllObjectives();
    Centred(kTextJumpedOff);
    ContextHelp().SetHold(false);
    firstCrash.Cleanup();
    secondCrash.Cleanup();
    copChase.Cleanup(true);
    traffic.Cleanup();
    van.SetState(MVK_SCRIPT_FN(cDadaTruck::State_Stopped));
    for (cAIPed& bystander : bystanders) {
        if (bystander.ped.IsValid()) bystander.ped.Reset();
    }
    for (cAIEnemy& gunman : gunmen) {
        if (!gunman.ped.IsValid()) continue;
        // The gunmen are told to go for the player before their handles are dropped, as they
        // cannot be given orders through a reset handle.
        gunman.ped.KillTarget(Player(), 0);
        gunman.ped.Reset();
    }
    quietRoad.SetSpawningOff(false);
    quietRoad.SetNodesOff(false);
    SetPlayerByteF(0, 100);
    SetPlayerByteG(0, 100);
    const ScriptPlayer& player = Player();
    // He has to be detached from the truck before the dive, which is aimed along his side vector.
    // The lock comes off before his own weapons are restored.
    player.Detach();
    const sShortVector side = player.GetSideVector();
    player.Dive({side.x, side.y, side.z}, 0, Entity{});
    player.SetProofs(false, true, false, false, false, true, false, false, false);
    player.SetWeaponSelectionLocked(false);
    player.SetPlayerFlagB(false);
    player.SetThrowMode(false);
    RestorePlayerWeapons(storedWeapons, false);
    truckCam.Stop();
    player.OnDiveFinished(MakeCallback(MVK_SCRIPT_FN(cZHO_A01::Callback_OffTruck)));
}

void cZHO_A01::Callback_OffTruck() {
    // Ends the second proof, which was kept on just for the dive; the sixth stays on.
    Player().SetProofs(false, false, false, false, false, true, false, false, false);
    Go(MVK_SCRIPT_FN(cZHO_A01::State_GetInVan));
}

// --- back to the garage -----------------------------------------------------------

void cZHO_A01::State_ReturnToBase() {
    Objective(kTextDriveBack);
    VanCallbacks(true);
    Player().OnNearPoint(kGarage, kGarageNear, MakeCallback(MVK_SCRIPT_FN(cZHO_A01::Callback_AtGarage)));
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cZHO_A01::Callback_OutOfVehicle)));
}

void cZHO_A01::Callback_AtGarage() { Go(MVK_SCRIPT_FN(cZHO_A01::State_ParkVan)); }

void cZHO_A01::State_ParkVan() {
    Objective(kTextParkVan);
    // Only the route goes. The garage marker stays until Callback_InGarage clears it.
    ClearGpsRoute(true);
    VanCallbacks(true);
    Player().OnFarFromPoint(kGarage, kGarageFar, MakeCallback(MVK_SCRIPT_FN(cZHO_A01::Callback_LeftGarage)));
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cZHO_A01::Callback_OutOfVehicle)));
    WaitFrames(kGarageWaitFrames, MakeCallback(MVK_SCRIPT_FN(cZHO_A01::Callback_SetupGarage)));
}

void cZHO_A01::Callback_LeftGarage() { Go(MVK_SCRIPT_FN(cZHO_A01::State_ReturnToBase)); }

// The watch takes its entering handle first and its parked handle last.
// The van is let go only once the garage has parked it: taken while the
// garage still drives it in, the garage finds no car, backs off and gives
// the player his controls back in the middle of the closing scene.
void cZHO_A01::Callback_SetupGarage() {
    WatchGarage(kGarage, MakeCallback(MVK_SCRIPT_FN(cZHO_A01::Callback_InGarage)), van.van,
                MakeCallback(MVK_SCRIPT_FN(cZHO_A01::Callback_ParkedVan)));
}

void cZHO_A01::Callback_InGarage() { ClearDestination(); }

void cZHO_A01::Callback_ParkedVan() {
    if (mFailArmed != 0) return;
    ClearCallbacks();
    OnEnterState();
    // The player is still sitting in the van, so he is put outside before the crates and the van
    // are cleaned up.
    Player().WarpOutOfVehicleTo(Player().GetPosition(), 1, 1);
    RemoveCrates();
    if (van.van.IsValid()) van.Cleanup(true);
    outro.Start(MakeCallback(MVK_SCRIPT_FN(cZHO_A01::Callback_OutroDone)));
}

void cZHO_A01::Callback_OutroDone() { Go(MVK_SCRIPT_FN(cZHO_A01::State_Passed)); }

void cZHO_A01::State_Passed() {
    // The result may be reported once only, so a second arrival here must neither clean up nor end
    // the mission again. State_Failed has the same guard.
    if (MissionFrame().HasReported()) return;
    Cleanup(true);
    EndMission(true, 0, 0);
}

// --- the fails --------------------------------------------------------------------

void cZHO_A01::Callback_PlayerDead() {
    // Goes to the fail at once, without the 30-frame wait of ArmFail, and sets failKind even if
    // another fail is waiting. It has no case in State_Failed, so the mission ends there without a
    // text.
    ClearCallbacks();
    failKind = kFailPlayer;
    SetState(MVK_SCRIPT_FN(cZHO_A01::State_Failed));
}

void cZHO_A01::Callback_PlayerBusted() { Callback_PlayerDead(); }

// The first cause wins. If the van is destroyed and the truck follows 10 frames later, failKind
// stays kFailVan and the wait is not started again. The 30 frames let the loss be seen before the
// mission ends.
void cZHO_A01::ArmFail(int32_t kind) {
    if (mFailArmed != 0) return;
    mFailArmed = 1;
    failKind = kind;
    ClearDestination();
    WaitFrames(kFailFrames, MakeCallback(MVK_SCRIPT_FN(cZHO_A01::SetStateToFailed)));
}

void cZHO_A01::Callback_DadaIsDead() { ArmFail(kFailVan); }

void cZHO_A01::Callback_TruckIsDead() { ArmFail(kFailTruck); }

void cZHO_A01::Callback_TruckAtDepot() {
    const ScriptPlayer& player = Player();
    player.SetProofs(false, false, false, false, false, true, false, false, false);
    // With 14 crates caught the arrival still fails the mission; from 15 on it does not, and only
    // the proofs above have changed.
    if (cratesCaught > 14 || mFailArmed != 0) return;
    mFailArmed = 1;
    // Does here what Cleanup would do for an attached player. By the time Cleanup runs he is
    // detached, so the give-back there is skipped and his weapons are not restored twice.
    player.Detach();
    player.SetPosition(player.GetPosition(), 1);
    GiveBackPlayer();
    truckCam.Stop();
    WaitFrames(kFailFrames, MakeCallback(MVK_SCRIPT_FN(cZHO_A01::Failed_AtDepot)));
}

void cZHO_A01::Failed_AtDepot() {
    failKind = kFailDepot;
    SetState(MVK_SCRIPT_FN(cZHO_A01::State_Failed));
}

void cZHO_A01::SetStateToFailed() { SetState(MVK_SCRIPT_FN(cZHO_A01::State_Failed)); }

void cZHO_A01::Callback_TruckStopped() { truckCam.Stop(); }

// The van is past saving, so guidance and objectives go and the critical hit is not armed again.
// What remains is the van's destroyed callback and the player's death or arrest, one of which will
// end the mission.
void cZHO_A01::Callback_CriticalHit() {
    if (mFailArmed != 0) return;
    ClearCallbacks();
    ClearAllObjectives();
    ClearDestination();
    OnEnterState();
    VanCallbacks(false);
}

void cZHO_A01::State_Failed() {
    if (MissionFrame().HasReported()) return;
    Cleanup(false);
    switch (failKind) {
        case kFailVan: EndMission(false, 3, kTextVanLost); break;
        case kFailTruck: EndMission(false, 3, kTextTruckLost); break;
        case kFailDepot: EndMission(false, 3, kTextTruckAtDepot); break;
        default: EndMission(false, 0, 0); break;
    }
}

// --- the refusal ------------------------------------------------------------------

void cZHO_A01::ShortWaitForCutsceneToEnd() {
    WaitFrames(kRefusalWaitFrames, MakeCallback(MVK_SCRIPT_FN(cZHO_A01::BuyInNotSuccessful)));
    const sCallbackHandle end = MakeCallback(MVK_SCRIPT_FN(cZHO_A01::BuyInNotSuccessfulEndMission));
    Player().OnDeath(end);
    Player().OnBusted(end);
}

void cZHO_A01::BuyInNotSuccessful() {
    int32_t amount = 0;
    int32_t value = 0;
    GetCarriedGoods(kBuyInGoods, amount, value);
    // Clamped at zero since the result is stored unsigned. Carrying 12 gives 8; carrying 25 would
    // give -5, which as 16 bits reads 65531.
    const auto shortfall = static_cast<uint16_t>(amount < kBuyInCount ? kBuyInCount - amount : 0);
    static constexpr uint16_t kEmpty[] = {0};
    const uint16_t* name = GetText(kBuyInGoods);
    const std::array<sTextArgument, 2> args{sTextArgument::Number(&shortfall),
                                            sTextArgument::Text(name != nullptr ? name : kEmpty)};
    // The goods' name is a text, which the formatted form's number values
    // cannot carry: the text-argument form shows both.
    PrintObjectiveWithTexts(kTextGoodsShort, args, kTextFrames, false, true);
    const sCallbackHandle end = MakeCallback(MVK_SCRIPT_FN(cZHO_A01::BuyInNotSuccessfulEndMission));
    WaitFrames(kRefusalEndFrames, end);
    Player().OnDeath(end);
    Player().OnBusted(end);
}

// Reached from the wait, a death or an arrest. Dropping the callbacks first and then checking for
// a report keeps these from ending the mission twice.
void cZHO_A01::BuyInNotSuccessfulEndMission() {
    ClearCallbacks();
    ClearAllObjectives();
    ClearObjective();
    if (MissionFrame().HasReported()) return;
    EndMission(false, 5, 0);
    // The module lives on until its reap: the help still shows.
    ShowMissionHelpWithCallback(kTextBuyInHelp, true, kHelpFrames, nullptr);
}

// --- the clean-up -----------------------------------------------------------------

void cZHO_A01::Cleanup(bool passed) {
    ClearCallbacks();
    ClearDestination();
    const ScriptPlayer& player = Player();
    // Still being attached means the ride was cut short, so the player gets his weapons and
    // controls back here and the camera returns to following him. After a normal jump this block
    // is skipped, because Callback_LeftTruck has done that work.
    if (player.IsAttached()) {
        GiveBackPlayer();
        player.Detach();
        player.SetPosition(player.GetPosition(), 1);
        SetCameraTypeOnEntity(GetPlayer(0), kFollowCamera, player, kCameraBlend);
    }
    RemoveCrates();
    van.Cleanup(passed);
    cargoTruck.Cleanup(passed);
    firstCrash.Cleanup();
    secondCrash.Cleanup();
    copChase.Cleanup(true);
    traffic.Cleanup();
    // Much of this may already be gone after the jump or may never have been set up, hence the
    // checks on the handles before they are reset.
    if (roadsideProp.IsValid()) roadsideProp.Reset();
    carGen.area.Clear();
    quietRoad.SetSpawningOff(false);
    quietRoad.SetNodesOff(false);
    for (cAIPed& bystander : bystanders) {
        bystander.ClearCallbacks();
        if (bystander.ped.IsValid()) bystander.ped.Reset();
    }
    for (cAIEnemy& gunman : gunmen) gunman.Cleanup(passed);
    SetPlayerByteF(0, 100);
    SetPlayerByteG(0, 100);
    SetMolotovStationsEnabled(true);
    SetAmbientAccidentsEnabled(true);
    SetAmbientTrucksEnabled(true);
    SetAmbientCriminalsEnabled(true);
    SetAmbientTaxisEnabled(true, true, true, true);
}

// --- the module -------------------------------------------------------------------

namespace {

// Names Init as the module's entry; no other code here calls it.
cScriptModule<cZHO_A01, &cZHO_A01::Init> gModule("CZHO_A01");

}  // namespace

void RegisterZhoA01Module() { RegisterOverlayModule(kDescriptor, gModule); }

}  // namespace zhoa01
