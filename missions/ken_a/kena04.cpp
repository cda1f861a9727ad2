/*
 * Runs a mission in which the player gathers a full load of molotovs, practises on two target
 * cars, and then burns a shop until it counts as destroyed. Control passes through states that
 * either arm callbacks or poll with WaitFrames. Running out of molotovs leads to a pickup and back
 * into the same stage. Explosion reports arrive outside this chain and are turned into events that
 * light the fires. The fire count is shared with the shop fire and fire engine helpers, so it is
 * refreshed before decisions are made on it. Both endings go through RestoreWorld.
 */
#include "missions/ken_a/kena04.h"

#include <algorithm>

#include "engine/core/EventDispatcher.h"
#include "engine/core/WorldReports.h"
#include "engine/foundation/EventWord.h"
#include "engine/renderer/TextTable.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/ContextHelp.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/PdaScriptCommands.h"
#include "script/runtime/PickupCreation.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"
#include "script/runtime/TimeOfDay.h"

CKEN_A04 gKEN_A04("CKEN_A04");

// The cast is unchecked and relies on the module's main process being a cKEN_A04.
kena04::cKEN_A04* KenA04Process() { return static_cast<kena04::cKEN_A04*>(gKEN_A04.MainProcess()); }

void RegisterKenA04Module() { kena::RegisterModule(kena04::kMissionId, gKEN_A04); }

namespace kena04 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kCentredFont = 0;
constexpr int32_t kCentredColour = 1;
constexpr int32_t kTolerance = 4096;
constexpr int32_t kMolotovExplosion = 2;
constexpr int32_t kStationPedType = 1;
constexpr int32_t kStationNear = 12288;
// Three rings around the training gate. At 163840 the target cars are made, at 20480 the player
// counts as arrived, and only at 61440 does he count as having left. The gap between the last two
// keeps the objective from flipping while he moves about near the gate.
constexpr int32_t kGateApproach = 163840;
constexpr int32_t kGateReach = 20480;
constexpr int32_t kGateLeft = 61440;
constexpr int32_t kStationRouteColour = 9;
constexpr int32_t kTrainingRouteColour = 7;
constexpr int32_t kHelpFrames = 240;
constexpr int32_t kPickupCount = 5;
constexpr int32_t kPlayerPercent = 15;
constexpr int32_t kPlayerPercentBack = 100;
constexpr int32_t kWantedLow = 1;
constexpr int32_t kWantedHigh = 2;
constexpr int32_t kWantedBack = 7;
constexpr uint8_t kDensityHalf = 50;
constexpr uint8_t kDensityBack = 100;
constexpr uint8_t kPoliceNone = 0;
constexpr int32_t kPercentPair = 7;
constexpr int32_t kFailWait = 40;
constexpr int32_t kMiniGameWait = 40;
constexpr int32_t kJumpInWait = 25;
constexpr int32_t kPollFrames = 10;
constexpr int32_t kCarPollFrames = 30;
constexpr int32_t kPickupWait = 30;
constexpr int32_t kPassWait = 45;
constexpr int32_t kNightSet = 6;
constexpr int32_t kGateMarkerKind = 1;
constexpr int32_t kMarkerColour = 7;
constexpr int32_t kMarkerDisplay = 1;
constexpr int32_t kMarkerScale = 4096;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }

void ShowObjective(uint16_t textId) { PrintObjective(textId, kObjectiveFrames, true, true); }
void QueueObjective(uint16_t textId) { PrintObjective(textId, kObjectiveFrames, false, true); }
void QueueObjectiveUnlogged(uint16_t textId) { PrintObjective(textId, kObjectiveFrames, false, false); }

void ClearMarker(Marker& marker) {
    if (marker.IsValid()) marker.Clear();
}

// A marker made into a member takes the place of the one it held.
void Remark(Marker& member, Marker made) {
    ClearMarker(member);
    member = made;
}

int64_t SquaredDistance(const sFixedVector& a, const sFixedVector& b) {
    // Widened before subtracting, because the squares do not fit 32 bits: the approach radius
    // 163840 squared is 26843545600. Callers compare squares, so no root is needed.
    const int64_t dx = static_cast<int64_t>(a.x) - b.x;
    const int64_t dy = static_cast<int64_t>(a.y) - b.y;
    const int64_t dz = static_cast<int64_t>(a.z) - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// At least distance from the point, z counted.
bool IsFarFrom(const sFixedVector& point, int32_t distance) {
    return SquaredDistance(Player().GetPosition(), point) >= static_cast<int64_t>(distance) * distance;
}

// More than distance from it.
bool IsBeyond(const sFixedVector& point, int32_t distance) {
    return SquaredDistance(Player().GetPosition(), point) > static_cast<int64_t>(distance) * distance;
}

}  // namespace

cKEN_A04::~cKEN_A04() = default;

bool cKEN_A04::HasMolotovs(int32_t least) {
    const ScriptPlayer& player = Player();
    // The slot may hold another weapon, so its ammunition counts only when the weapon matches too.
    // Calls without an argument use the default from the declaration.
    return player.GetWeaponInSlot(kMolotovSlot) == kMolotovWeapon && player.GetWeaponAmmo(kMolotovSlot) >= least;
}

void cKEN_A04::Launch() {
    LoadMissionText("KEN_A04");
    // Later states create the parked car, the target cars and the fire engine from these requests
    // without waiting again, so all of them must be made before OnModelsLoaded is armed.
    engineModel.Request(kEngineModel);
    targetCarModel.Request(cTargetCar::kModel);
    heldModel.Request(kHeldModel);
    carModel.Request(kParkedCarModel);
    NameEndPaths(MVK_SCRIPT_FN(cKEN_A04::Failed), MVK_SCRIPT_FN(cKEN_A04::Failed), MVK_SCRIPT_FN(cKEN_A04::Passed));
    // The watch stands from the start: the models may take frames to come.
    OnEnterState();
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cKEN_A04::ShowIntro)));
}

// Holds whatever must be heard throughout the mission: explosions, death, arrest, wanted level,
// and getting in or out of vehicles. A callback armed in a single state lasts only for that state,
// so a mission-long watch belongs here.
void cKEN_A04::OnEnterState() {
    explosionData = MakeCallback(MVK_SCRIPT_FN(cKEN_A04::ExplosionDataEvent));
    // A post made on an earlier handle never arrives.
    postedFires = 0;
    kena::ArmDeathAndArrest(*this, kena::eDeathWatch::kAlways, MVK_SCRIPT_FN(cKEN_A04::PlayerDead),
                            MVK_SCRIPT_FN(cKEN_A04::PlayerBusted));
    const ScriptPlayer& player = Player();
    player.OnWantedLevelChanged(MakeCallback(MVK_SCRIPT_FN(cKEN_A04::LimitWantedLevel)));
    player.OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cKEN_A04::CheckPlayerVehicle)));
    player.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cKEN_A04::MakesFiresNormal)));
}

// --- always-on callbacks ----------------------------------------------------

void cKEN_A04::PlayerDead() { SetState(MVK_SCRIPT_FN(cKEN_A04::Failed)); }

void cKEN_A04::PlayerBusted() { SetState(MVK_SCRIPT_FN(cKEN_A04::Failed)); }

void cKEN_A04::LimitWantedLevel() {
    // The cap is 1 star until the shop's damage passes kHighWantedDamage, then 2. It is worked out
    // only when the wanted level changes, so new damage alone does not raise it.
    Player().SetMaxWantedLevel(shopFire.damage > kHighWantedDamage ? kWantedHigh : kWantedLow);
}

void cKEN_A04::CheckPlayerVehicle() {
    // The flag is off while the player drives a vehicle of the fire engine's model. Getting out of
    // any vehicle sets it again, whatever the model was.
    if (Player().GetVehicle().GetModelIndex() == kEngineModel) shopFire.ClearFireFlag();
}

void cKEN_A04::MakesFiresNormal() { shopFire.SetFireFlag(); }

// --- set-up and the molotov station ----------------------------------------

// Entered by the models-loaded event, not by a state change: the
// always-on watch is armed again here as a state change would arm it.
void cKEN_A04::ShowIntro() {
    ClearCallbacks();
    OnEnterState();
    // Made after ClearCallbacks, which would otherwise drop it and leave the mission waiting after
    // the intro.
    intro.finishHandle = MakeCallback(MVK_SCRIPT_FN(cKEN_A04::SetUpMission));
    intro.SetState(MVK_SCRIPT_FN(cIntro::Begin));
}

void cKEN_A04::SetUpMission() {
    SetMolotovWord(1);
    SetMolotovStationsEnabled(true);
    const ScriptPlayer& player = Player();
    player.SetMaxWantedLevel(kWantedLow);
    player.SetPercentParam(kPlayerPercent);
    SetPlayerByteG(kFirstPlayer, kPoliceNone);
    SetPlayerByteF(kFirstPlayer, kDensityHalf);
    SetPlayerPercentPair(kPercentPair, 0, 0, kFirstPlayer);
    explosionArea.SetCentreSize(kExplosionAreaCentre, kExplosionAreaHalfSizes);
    spawnArea.SetCentreSize(kSpawnAreaCentre, kSpawnAreaHalfSizes);
    shopArea.SetCentreSize(kShopAreaCentre, kShopAreaHalfSizes);
    trainingArea.SetCentreSize(kTrainingAreaCentre, kTrainingAreaHalfSizes);
    // The progress flags are reset before the first branch below, since HeadForTraining already
    // moves the mission on.
    shopPhase = false;
    helpStarted = false;
    engineDispatched = false;
    firesStarted = false;
    shopSettings = false;
    reachedShop = false;
    stationDestroyed = false;
    stationHelpOff = false;
    shopFire.Setup();
    fireCount = 0;
    parkedCar = creation::CreateVehicle(carModel, 0, 0, 0);
    parkedCar.SetPosition(kParkedCarPoint, 0, 0);
    parkedCar.SetHeading(kParkedCarHeading);
    PrintCentredText(kTextIntroCaption, kCentredFont, kObjectiveFrames, kCentredColour);
    // A player who arrives with a full load skips the station altogether. HeadForTraining has
    // already changed state, hence the return.
    if (HasMolotovs(kFullLoad)) {
        HeadForTraining();
        return;
    }
    ShowObjective(kTextGetMolotovs);
    SetMolotovStationMarkers(true);
    SetGpsRouteToPoint(kStationRoutePoint, false, kTextStationRoute, kStationRouteColour);
    CreateStationPed();
    SetState(MVK_SCRIPT_FN(cKEN_A04::MakeFirstMolotovs));
}

void cKEN_A04::MakeFirstMolotovs() {
    // This state is entered again after each station event, and both guards keep a finished event
    // from being armed anew. Without them a player still standing at the station would set off the
    // same callback over and over.
    if (stationPed.IsValid()) stationPed.OnVisible(MakeCallback(MVK_SCRIPT_FN(cKEN_A04::PlayerCloseToStation)));
    SetMolotovHandleA(MakeCallback(MVK_SCRIPT_FN(cKEN_A04::PlayedMiniGame)));
    SetMolotovHandleB(MakeCallback(MVK_SCRIPT_FN(cKEN_A04::GarageDestroyed)));
    if (!stationHelpOff) {
        Player().OnNearPoint(kStationPoint, kStationNear, MakeCallback(MVK_SCRIPT_FN(cKEN_A04::TurnOffGasBlipHelp)));
    }
}

void cKEN_A04::PlayerCloseToStation() {
    ClearHelp();
    ContextHelp().ShowHelp(kTextStationHelp, true, kHelpFrames, true);
    // With the handle empty, MakeFirstMolotovs no longer arms the visibility event, so this help
    // comes up once.
    stationPed.Reset();
    SetState(MVK_SCRIPT_FN(cKEN_A04::MakeFirstMolotovs));
}

void cKEN_A04::TurnOffGasBlipHelp() {
    ClearHelp();
    stationHelpOff = true;
    SetState(MVK_SCRIPT_FN(cKEN_A04::MakeFirstMolotovs));
}

void cKEN_A04::GarageDestroyed() {
    ClearHelp();
    // Failed reads this to choose the reason shown to the player.
    stationDestroyed = true;
    SetState(MVK_SCRIPT_FN(cKEN_A04::WaitBeforeMissionFail));
}

void cKEN_A04::WaitBeforeMissionFail() {
    WaitFrames(kFailWait, MakeCallback(MVK_SCRIPT_FN(cKEN_A04::SetStateMissionFailed)));
}

// Called by a timer, this turns the end of the wait into a real state change, so that OnEnterState
// arms the standing watch again. The other SetState methods do the same job.
void cKEN_A04::SetStateMissionFailed() { SetState(MVK_SCRIPT_FN(cKEN_A04::Failed)); }

void cKEN_A04::PlayedMiniGame() { SetState(MVK_SCRIPT_FN(cKEN_A04::WaitAfterMiniGame)); }

void cKEN_A04::WaitAfterMiniGame() {
    WaitFrames(kMiniGameWait, MakeCallback(MVK_SCRIPT_FN(cKEN_A04::SetStateMolotovMiniGameDone)));
}

// A full load of molotovs: the stations are done with, the training next.
void cKEN_A04::HeadForTraining() {
    ShowObjective(kTextToTraining);
    SetMolotovStationsEnabled(false);
    SetMolotovStationMarkers(false);
    ClearGpsRoute(true);
    parkedCar.Reset();
    MarkTrainingArea();
    SetState(MVK_SCRIPT_FN(cKEN_A04::GetCloseToTrainingArea));
}

void cKEN_A04::SetStateMolotovMiniGameDone() { SetState(MVK_SCRIPT_FN(cKEN_A04::MolotovMiniGameDone)); }

void cKEN_A04::MolotovMiniGameDone() {
    SetPlayerByteF(kFirstPlayer, kDensityBack);
    // Each round of the mini-game ends up here. A load short of kFullLoad goes back to the
    // station, so the player may need several rounds.
    if (HasMolotovs(kFullLoad)) {
        HeadForTraining();
        return;
    }
    ShowObjective(kTextMoreMolotovs);
    SetMolotovStationsEnabled(true);
    SetState(MVK_SCRIPT_FN(cKEN_A04::MakeFirstMolotovs));
}

// --- the training area --------------------------------------------------------

void cKEN_A04::GetCloseToTrainingArea() {
    // The wide radius has the target cars standing before the player reaches the gate.
    Player().OnNearPoint(kTrainingGate, kGateApproach, MakeCallback(MVK_SCRIPT_FN(cKEN_A04::SetUpTrainingArea)));
}

void cKEN_A04::SetUpTrainingArea() {
    ClearCallbacks();
    trainingArea.SetCarGensOff(true);
    CreateTargetCars();
    SetState(MVK_SCRIPT_FN(cKEN_A04::GetToTrainingArea));
}

void cKEN_A04::GetToTrainingArea() {
    // The cars can be destroyed from outside, before the player has gone in. Each is tested
    // because this state is entered again when the player leaves the gate, and a car may be dead
    // by then.
    if (targetCars[0].car.IsValid() && targetCars[0].car.IsAlive()) {
        targetCars[0].car.OnDeath(MakeCallback(MVK_SCRIPT_FN(cKEN_A04::CarZeroDead)));
    }
    if (targetCars[1].car.IsValid() && targetCars[1].car.IsAlive()) {
        targetCars[1].car.OnDeath(MakeCallback(MVK_SCRIPT_FN(cKEN_A04::CarOneDead)));
    }
    // Either event may come first: a player who gets in without passing the gate goes straight on
    // to PlayerJumpedIn.
    Player().OnNearPoint(kTrainingGate, kGateReach, MakeCallback(MVK_SCRIPT_FN(cKEN_A04::PlayerAtGate)));
    Player().OnEnterArea(trainingArea, MakeCallback(MVK_SCRIPT_FN(cKEN_A04::PlayerJumpedIn)));
}

void cKEN_A04::PlayerAtGate() {
    ClearMarker(gateMarker);
    ClearGpsRoute(true);
    // A player in a vehicle is stopped and asked to get out. CheckLeftCar then brings him back to
    // this method on foot, where the second half runs.
    const Vehicle vehicle = Player().GetVehicle();
    if (vehicle.IsValid()) {
        ShowObjective(kTextOnFootAtGate);
        vehicle.BringToStop(true);
        // Held for one frame only; SetStateCheckLeftCar gives control back.
        Player().SetControlLock(0, 1);
        SetState(MVK_SCRIPT_FN(cKEN_A04::WaitBeforeReturningControl));
        return;
    }
    if (HasMolotovs()) {
        ShowObjective(kTextGoInside);
        MarkTrainingGate();
    } else {
        ShowObjective(kTextPickUpMolotovs);
        CreateMolotovPickup(kPickupNear);
    }
    SetState(MVK_SCRIPT_FN(cKEN_A04::GetInsideTrainingArea));
}

void cKEN_A04::WaitBeforeReturningControl() {
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cKEN_A04::SetStateCheckLeftCar)));
}

void cKEN_A04::SetStateCheckLeftCar() {
    Player().SetControlLock(1, 1);
    SetState(MVK_SCRIPT_FN(cKEN_A04::CheckLeftCar));
}

void cKEN_A04::CheckLeftCar() {
    // Distance is tested before the vehicle, so driving off ends the poll. At 30000 units he is
    // past the reach of 20480 but still counts as at the gate; from 61440 on he is sent back to
    // the training objective.
    if (IsFarFrom(kTrainingGate, kGateLeft)) {
        ClearCallbacks();
        ShowObjective(kTextToTraining);
        MarkTrainingArea();
        SetState(MVK_SCRIPT_FN(cKEN_A04::GetToTrainingArea));
        return;
    }
    if (Player().GetVehicle().IsValid()) {
        // Calls this method again in 10 frames for as long as he stays in the vehicle.
        WaitFrames(kPollFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A04::CheckLeftCar)));
        return;
    }
    ClearCallbacks();
    SetState(MVK_SCRIPT_FN(cKEN_A04::PlayerAtGate));
}

// Like GetToTrainingArea but without the gate event, which has already done its work.
void cKEN_A04::GetInsideTrainingArea() {
    if (targetCars[0].car.IsValid() && targetCars[0].car.IsAlive()) {
        targetCars[0].car.OnDeath(MakeCallback(MVK_SCRIPT_FN(cKEN_A04::CarZeroDead)));
    }
    if (targetCars[1].car.IsValid() && targetCars[1].car.IsAlive()) {
        targetCars[1].car.OnDeath(MakeCallback(MVK_SCRIPT_FN(cKEN_A04::CarOneDead)));
    }
    Player().OnEnterArea(trainingArea, MakeCallback(MVK_SCRIPT_FN(cKEN_A04::PlayerJumpedIn)));
}

void cKEN_A04::PlayerJumpedIn() {
    ClearMarker(gateMarker);
    ClearGpsRoute(true);
    SetState(MVK_SCRIPT_FN(cKEN_A04::WaitAfterJumpingIn));
}

void cKEN_A04::WaitAfterJumpingIn() {
    WaitFrames(kJumpInWait, MakeCallback(MVK_SCRIPT_FN(cKEN_A04::SetStatePlayerInsideTrainingArea)));
}

void cKEN_A04::SetStatePlayerInsideTrainingArea() { SetState(MVK_SCRIPT_FN(cKEN_A04::PlayerInsideTrainingArea)); }

void cKEN_A04::PlayerInsideTrainingArea() {
    // Molotovs in hand start the practice. Otherwise a pickup already laid at the gate is used,
    // and a new one is made only if there is none.
    if (HasMolotovs()) {
        ShowObjective(kTextDestroyCars);
        MarkLiveTargetCars();
        Player().SetMaxWantedLevel(kWantedLow);
        Player().SetPercentParam(kPlayerPercent);
        helpText.Start();
        helpStarted = true;
        SetState(MVK_SCRIPT_FN(cKEN_A04::DestroyTrainingCars));
        return;
    }
    if (!molotovPickup.IsValid()) CreateMolotovPickup(kPickupNear);
    SetState(MVK_SCRIPT_FN(cKEN_A04::CollectBombPickup));
}

// A pickup already gone (collected, or never made) is heard of at once
// instead of waiting for an event that cannot come.
void cKEN_A04::CollectBombPickup() {
    OnCollectedOrDone(molotovPickup, MakeCallback(MVK_SCRIPT_FN(cKEN_A04::WaitAfterCollectingBombPickup)));
}

void cKEN_A04::WaitAfterCollectingBombPickup() {
    // The collection event calls this directly, so the callbacks of the old state are cleared by
    // hand before the wait is armed.
    ClearCallbacks();
    ClearMarker(pickupMarker);
    WaitFrames(kPickupWait, MakeCallback(MVK_SCRIPT_FN(cKEN_A04::CollectedBombPickup)));
}

void cKEN_A04::CollectedBombPickup() {
    ClearCallbacks();
    ShowObjective(kTextDestroyCars);
    MarkLiveTargetCars();
    // The player can come back here each time he runs out, but the help texts start just once.
    if (!helpStarted) {
        helpText.Start();
        helpStarted = true;
        Player().SetMaxWantedLevel(kWantedLow);
        Player().SetPercentParam(kPlayerPercent);
    }
    SetState(MVK_SCRIPT_FN(cKEN_A04::DestroyTrainingCars));
}

void cKEN_A04::CarZeroDead() {
    const Vehicle& other = targetCars[1].car;
    // While the other car lives, its own death callback is still armed and will finish the job.
    // Say car 0 dies first: this returns, and when car 1 dies CarOneDead finds car 0 dead and
    // moves on.
    if (!other.IsValid() || other.IsAlive()) return;
    ClearMarker(gateMarker);
    ClearGpsRoute(true);
    SetState(MVK_SCRIPT_FN(cKEN_A04::DestroyTrainingCars));
}

void cKEN_A04::CarOneDead() {
    const Vehicle& other = targetCars[0].car;
    if (!other.IsValid() || other.IsAlive()) return;
    ClearMarker(gateMarker);
    ClearGpsRoute(true);
    SetState(MVK_SCRIPT_FN(cKEN_A04::DestroyTrainingCars));
}

// Goes by the marker, not the car. Live cars must therefore be marked before DestroyTrainingCars
// runs, as a car without a marker reads as destroyed.
bool cKEN_A04::IsTargetCarDestroyed(size_t car) const { return !targetCars[car].marker.IsValid(); }

void cKEN_A04::DestroyTrainingCars() {
    // Tested before the cars, so the player never leaves for the shop without molotovs. If his
    // last one finished both cars, he collects more first; no car is marked after that, and this
    // state then passes at once.
    if (!HasMolotovs()) {
        ClearCallbacks();
        // From here both cars read as destroyed, until CollectedBombPickup marks the live ones
        // again.
        ClearTargetMarkers();
        SetState(MVK_SCRIPT_FN(cKEN_A04::WaitMakeMoreBombPickups));
        return;
    }
    if (!IsTargetCarDestroyed(0) || !IsTargetCarDestroyed(1)) {
        WaitFrames(kCarPollFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A04::DestroyTrainingCars)));
        return;
    }
    ClearCallbacks();
    // Opens OnExplosion; molotovs thrown during the practice light no shop fires.
    shopPhase = true;
    ShowObjective(kTextGoToShop);
    MarkShop();
    SetState(MVK_SCRIPT_FN(cKEN_A04::GetToShop));
}

void cKEN_A04::WaitMakeMoreBombPickups() {
    WaitFrames(kPickupWait, MakeCallback(MVK_SCRIPT_FN(cKEN_A04::MakeMoreBombPickups)));
}

void cKEN_A04::MakeMoreBombPickups() {
    ShowObjective(kTextPickUpMolotovs);
    CreateMolotovPickup(kPickupNear);
    SetState(MVK_SCRIPT_FN(cKEN_A04::CollectBombPickup));
}

// --- the shop -----------------------------------------------------------------

void cKEN_A04::OnExplosion(const sExplosionReport& explosion) {
    // Reports come in at any time and from anywhere, so the phase, the kind and the place are all
    // checked before a fire is counted.
    if (!shopPhase || !explosionArea.IsValid()) return;
    if (explosion.kind != kMolotovExplosion || !explosionArea.IsPointInside(explosion.position, kTolerance)) return;
    UpdateFireCount();
    // Two hits in one frame both see the fires of before: the posts not
    // yet delivered count too, so that no more than nine are ever lit.
    if (fireCount + postedFires > kMaxFires - 1) return;
    // With the limit at nine, eight burning and none posted lets a ninth through, since 8 > 8 is
    // false. With eight burning and one posted, 9 > 8 holds and the hit is dropped.
    ++postedFires;
    sEvent once;
    InitEventWithHandler(once, explosionData.Handle());
    PostEvent(once);
    DestroyEvent(once);
}

void cKEN_A04::ExplosionDataEvent() {
    // OnEnterState may have set the count to zero, so it is kept from going negative.
    if (postedFires > 0) --postedFires;
    fireCount = std::min(fireCount + 1, kMaxFires);
    // The number passed is that of the new fire: with three burning, the count becomes 4 and fire
    // 4 is lit.
    shopFire.AddFire(fireCount);
    fireEngine.firesLeft = fireCount;
}

void cKEN_A04::UpdateFireCount() {
    fireCount = shopFire.CountBurningFires();
    fireEngine.firesLeft = fireCount;
    if (fireEngine.extinguishRequest) {
        // This is the shop fire's own count, used as the number of its last fire, and not the
        // count of burning ones above. With 4 here, fires[4] is removed and 3 is left. Index 0 is
        // never touched.
        const int32_t number = shopFire.fireCount;
        if (number >= 1 && number <= kLastShopFire) {
            Fire& fire = shopFire.fires[static_cast<size_t>(number)];
            if (fire.IsValid()) fire.RemoveAfterFrames(0);
            shopFire.fireCount = number - 1;
        } else {
            shopFire.MarkTargetPed();
        }
        // Cleared on either path, so one request puts out one fire at most.
        fireEngine.extinguishRequest = false;
    }
    if (fireCount != 0) return;
    // With nothing burning and no marker up, the player would have no target shown, so the shop's
    // is marked again.
    if (!shopMarker.IsValid() && !shopFire.marker.IsValid()) shopFire.MarkTargetPed();
    // An engine that still has its marker is sent home, since there is nothing left to put out.
    if (fireEngine.engineMarker.IsValid()) {
        fireEngine.MakeGoHome();
        fireEngine.extinguishRequest = false;
        fireEngine.firesLeft = 0;
    }
}

void cKEN_A04::FirstFireCheck() {
    // Runs its steps once, at the first count above zero; later calls leave by the flag.
    if (fireCount <= 0 || firesStarted) return;
    spawnArea.SetSpawningOff(true);
    shopFire.StartDamageMeter();
    SetClockSpeed(kNightSet, false);
    firesStarted = true;
}

void cKEN_A04::DispatchFireEngine() {
    // Sent at most once, and only when the damage is above kEngineDamage, not equal to it.
    if (engineDispatched || shopFire.damage <= kEngineDamage) return;
    QueueObjectiveUnlogged(kTextEngineComing);
    fireEngine.CreateEngine(engineModel);
    engineDispatched = true;
}

bool cKEN_A04::OutroIfShopBurnt() {
    // On true the state has already changed, so callers must return at once and arm nothing more.
    if (!shopFire.destroyed) return false;
    ClearCallbacks();
    SetState(MVK_SCRIPT_FN(cKEN_A04::StartOutro));
    return true;
}

void cKEN_A04::TendShopFire(const sCallbackHandle& next) {
    // The count comes first because FirstFireCheck reads it. The caller passes itself as next and
    // so polls every 10 frames.
    UpdateFireCount();
    FirstFireCheck();
    DispatchFireEngine();
    WaitFrames(kPollFrames, next);
}

void cKEN_A04::SendForMoreMolotovs(uint16_t objective, bool logged) {
    ClearCallbacks();
    if (logged) {
        QueueObjective(objective);
    } else {
        QueueObjectiveUnlogged(objective);
    }
    ClearMarker(shopMarker);
    ClearGpsRoute(true);
    CreateMolotovPickup(kPickupFar);
    SetState(MVK_SCRIPT_FN(cKEN_A04::CollectMoreMolotovs));
}

void cKEN_A04::GetToShop() {
    if (OutroIfShopBurnt()) return;
    // Arrival needs molotovs as well as the place. Without any, the player is sent to the far
    // pickup even if he stands inside the area.
    if (HasMolotovs() && shopArea.ContainsEntity(Player().GetEntity(), kTolerance)) {
        ClearCallbacks();
        ClearMarker(shopMarker);
        ClearGpsRoute(true);
        shopFire.MarkTargetPed();
        // The text depends on whether MarkTargetPed just above left a marker.
        ShowObjective(shopFire.marker.IsValid() ? kTextBurnShop : kTextMarkShopTarget);
        reachedShop = true;
        // This state is entered again after every refill, but the traffic settings are changed
        // only once.
        if (!shopSettings) {
            shopSettings = true;
            SetAmbientTrucksEnabled(false);
            SetAmbientTaxisEnabled(false, false, false, true);
            SetPlayerByteE(kFirstPlayer, kDensityHalf);
            SetPlayerByteF(kFirstPlayer, kDensityHalf);
        }
        SetState(MVK_SCRIPT_FN(cKEN_A04::BurnShop));
        return;
    }
    if (HasMolotovs()) {
        TendShopFire(MakeCallback(MVK_SCRIPT_FN(cKEN_A04::GetToShop)));
        return;
    }
    SendForMoreMolotovs(reachedShop ? kTextOutOfMolotovs : kTextPickUpMolotovs, true);
}

void cKEN_A04::BurnShop() {
    // Tested before the molotovs, so a shop already destroyed ends the stage even when the player
    // has none left.
    if (OutroIfShopBurnt()) return;
    if (HasMolotovs()) {
        TendShopFire(MakeCallback(MVK_SCRIPT_FN(cKEN_A04::BurnShop)));
        return;
    }
    SendForMoreMolotovs(kTextOutOfMolotovs, false);
}

void cKEN_A04::CollectMoreMolotovs() {
    if (OutroIfShopBurnt()) return;
    // Polls the weapon slot and not the pickup, so molotovs from any source will do.
    if (HasMolotovs()) {
        ShowObjective(reachedShop ? kTextBackToShop : kTextGoToShop);
        ClearMarker(pickupMarker);
        MarkShop();
        SetState(MVK_SCRIPT_FN(cKEN_A04::GetToShop));
        return;
    }
    WaitFrames(kPollFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A04::CollectMoreMolotovs)));
}

void cKEN_A04::StartOutro() {
    // Closes OnExplosion first, so no report can add a fire during the ending.
    shopPhase = false;
    ClearAllObjectives();
    fireCount = 0;
    ClearMarker(shopMarker);
    ClearGpsRoute(true);
    ClearMarker(shopFire.marker);
    ClearGpsRoute(true);
    SetMolotovStationMarkers(false);
    ClearGpsRoute(true);
    // Clearing comes before MakeGoHome; the other way round, it would also drop anything that call
    // arms.
    fireEngine.ClearCallbacks();
    fireEngine.active = false;
    if (shopFire.damageBar.IsValid()) shopFire.damageBar.Destroy();
    fireEngine.MakeGoHome();
    shopFire.RelightForOutro();
    // Too far from the shop, the player gets no closing scene. Both routes meet in
    // WaitBeforeMissionPassed.
    if (IsBeyond(kShopPoint, kOutroRange)) {
        SetState(MVK_SCRIPT_FN(cKEN_A04::WaitBeforeMissionPassed));
        return;
    }
    outro.finishHandle = MakeCallback(MVK_SCRIPT_FN(cKEN_A04::WaitBeforeMissionPassed));
    FadeOutNow(GetPlayer(kFirstPlayer), 1, true, false);
    outro.SetState(MVK_SCRIPT_FN(cOutro::Begin));
}

void cKEN_A04::WaitBeforeMissionPassed() {
    WaitFrames(kPassWait, MakeCallback(MVK_SCRIPT_FN(cKEN_A04::SetStateMissionPassed)));
}

void cKEN_A04::SetStateMissionPassed() {
    shopFire.BurnOutFires();
    SetState(MVK_SCRIPT_FN(cKEN_A04::Passed));
}

void cKEN_A04::RestoreWorld() {
    ResetLuckyCharmState();
    const ScriptPlayer& player = Player();
    // Shared by both endings and reached from any stage, so it writes fixed values and does not
    // rely on what was changed before.
    player.SetPercentParam(kPlayerPercentBack);
    player.SetMaxWantedLevel(kWantedBack);
    SetMolotovWord(0);
    SetPlayerByteE(kFirstPlayer, kDensityBack);
    SetPlayerByteF(kFirstPlayer, kDensityBack);
    SetPlayerByteG(kFirstPlayer, kDensityBack);
    spawnArea.SetSpawningOff(false);
    SetAmbientTaxisEnabled(true, true, true, true);
}

void cKEN_A04::Passed() {
    RestoreWorld();
    kena::EndPassed();
}

void cKEN_A04::Failed() {
    // Entering this state armed the death and arrest watch again; clearing it keeps a second event
    // from failing the mission twice.
    ClearCallbacks();
    // The watch stands from Launch on, so failure can come in the middle of the intro.
    intro.ReleaseBookend();
    RestoreWorld();
    // The shop's fires would burn for ever once the mission is gone.
    shopFire.ClearFireFlag();
    kena::EndFailed(stationDestroyed ? kTextStationDestroyed : kena::kNoReason, true);
}

// --- marking and creation -----------------------------------------------------

void cKEN_A04::MarkTrainingArea() {
    // The marker is made before the route, which is given it. The gate's own marker later uses the
    // same member, so clearing gateMarker removes whichever of the two is up.
    Remark(gateMarker, CreateMarkerAtPosition(kTrainingGate, 1, 1));
    SetGpsRouteToLocation(kTrainingGate, false, kTextTrainingRoute, kTrainingRouteColour, gateMarker);
}

void cKEN_A04::MarkTrainingGate() {
    Remark(gateMarker, CreateMarkerAtPosition(kGateMarkerPoint, kGateMarkerKind, 1));
    ConfigureMarker(gateMarker, kMarkerColour, kMarkerDisplay, kMarkerScale, 0);
}

void cKEN_A04::MarkShop() {
    Remark(shopMarker, CreateMarkerAtPosition(kShopPoint, kGateMarkerKind, 1));
    ConfigureMarker(shopMarker, kMarkerColour, kMarkerDisplay, kMarkerScale, 0);
}

void cKEN_A04::CreateMolotovPickup(const sFixedVector& at) {
    // A pickup still lying about is not left beside the new one.
    if (molotovPickup.IsValid() && !molotovPickup.IsCollected()) molotovPickup.Remove();
    molotovPickup = creation::CreatePickup(kMolotovWeapon, at, kPickupCount, -1, 0);
    // The marker is a separate handle; the states that follow a collection clear it themselves.
    Remark(pickupMarker, CreateMarkerOnEntity(molotovPickup, kEntityMarkerKind, 1));
}

void cKEN_A04::MarkLiveTargetCars() {
    for (cTargetCar& target : targetCars) {
        // Dead cars stay unmarked, which is how they come to count as destroyed, and a car already
        // marked does not get a second marker.
        if (target.car.IsValid() && target.car.IsAlive() && !target.marker.IsValid()) target.MarkCar();
    }
}

void cKEN_A04::ClearTargetMarkers() {
    for (cTargetCar& target : targetCars) ClearMarker(target.marker);
}

void cKEN_A04::CreateStationPed() {
    // An unseen, proofed ped serves as a sensor: its visibility event tells MakeFirstMolotovs that
    // the player has come to the station.
    stationPed = creation::CreatePedDefault(kStationPedType, kFirstPlayer);
    stationPed.SetProofs(true, true, true, true, true, true, true, true, false);
    stationPed.SetVisible(false);
    stationPed.SetPosition(kStationPoint, 1);
    stationPed.SetCollisionMode(1);
}

void cKEN_A04::CreateTargetCars() {
    for (size_t i = 0; i < targetCars.size(); ++i) {
        // Cars and table entries are paired by index, so kTargetCars needs an entry for each
        // element of targetCars.
        targetCars[i].Create(targetCarModel, kTargetCars[i].point, kTargetCars[i].heading);
    }
}

}  // namespace kena04
