/*
 * Runs the mission as a chain of states: the drive to Bao's site, the molotov scene, the fires,
 * and Bao's car to the garage. Scenes, fires, time bar and enemy cars are sub-objects that the
 * states start, and those that report back do so through handles the states fill. OnEnterState
 * renews the watches for the player and Bao's car, so states add just their own. Since states are
 * entered again whenever the player changes vehicle, one-time work sits behind flags. Passed and
 * Failed both run CleanupMission before they report.
 */
#include "missions/jao/JaoA03.h"

#include "engine/renderer/TextTable.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/ContextHelp.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"
#include "script/runtime/WorldProbes.h"

namespace jaoa03 {

namespace {

constexpr const char* kTextTable = "JAO_A03";

constexpr uint16_t kGarageText = 1330;
constexpr uint16_t kFireStartText = 1331;
constexpr uint16_t kGoToBaoCentredText = 1329;
constexpr uint16_t kGoToBaoText = 1332;
constexpr uint16_t kReachWarningText = 1334;
constexpr uint16_t kDriveToGarageText = 1335;
constexpr uint16_t kGetBackInText = 1336;
constexpr uint16_t kGetInText = 1337;
constexpr uint16_t kGetTruckText = 1338;
constexpr uint16_t kPutOutText = 1340;
constexpr uint16_t kGoToFiresText = 1341;
constexpr uint16_t kBaoCarLostText = 1342;
constexpr uint16_t kFireTruckLostText = 1343;
constexpr uint16_t kGarageGpsText = 1345;
constexpr uint16_t kBaoCarGpsText = 1347;
constexpr uint16_t kFireTruckGpsText = 1348;
constexpr uint16_t kHoseHelpText = 353;

constexpr int32_t kTextFrames = 210;
constexpr int32_t kSettleFrames = 30;
constexpr int32_t kLostFrames = 30;
constexpr int32_t kThrowFleeFrames = 5;
constexpr int32_t kSecondThrowFrames = 60;
constexpr int32_t kWaveFrames = 30;
constexpr int32_t kHoseHelpFrames = 210;
constexpr int32_t kHoseHelpShown = 300;
constexpr int32_t kGarageWatchFrames = 5;
constexpr int32_t kPassFrames = 60;
constexpr int32_t kTolerance = 4096;
constexpr int32_t kPercentAfterIntro = 50;
constexpr int32_t kFullHealth = 255;
constexpr int32_t kTruckHeading = 55;
constexpr int32_t kTruckSpawnView = 20480;
constexpr int32_t kSpareRadius = 61440;
constexpr int32_t kMarkerColour = 9;
constexpr int32_t kGpsColour = 9;
constexpr int32_t kGarageGpsColour = 7;

constexpr int32_t kTriadPed = 19;
constexpr int32_t kIrishPed = 7;
constexpr int32_t kSiteWeapon = 5;
// The forces held back from the site's cars until the triads' car is hit.
constexpr uint32_t kHeldCarForces = 8;
constexpr int32_t kMolotov = 21;
constexpr int32_t kSiteDamageMultiplier = 200;
constexpr int32_t kSecondCarDamage = 200;
constexpr uint32_t kFightFlags = 0x10c00000;
constexpr uint32_t kRunFlags = 0x20c00000;
constexpr int32_t kThrowStrength = 128;
constexpr int32_t kWaveAnimation = 274;
constexpr int32_t kWaveSet = 246;
constexpr int32_t kTriadBurntHealth = 30;

constexpr sFixedVector kIrish1ThrowSpot{-1351680, -1105920, 0};
constexpr sFixedVector kIrish0Away{-1247232, -1138933, 0};
constexpr sFixedVector kIrish1Away{-1248256, -1119313, 0};
constexpr sFixedVector kGpsTarget{-1431265, -1137991, 0};

// A colour below 0 leaves the car as it was created; Bao's car and the second car use that.
struct sSiteCar {
    sFixedVector at;
    int32_t heading;
    int32_t colour;
};
constexpr sSiteCar kBaoCarSpot{kBaoSite, 135, -1};
constexpr sSiteCar kSecondCarSpot{{-1452646, -1168343, 0}, 315, -1};
constexpr std::array<sSiteCar, 2> kBurningCarSpots{{
    {{-1400913, -1095761, 0}, 280, 9},
    {{-1439621, -1100349, 0}, 200, 23},
}};

// fireDelay is the value handed to SetBurstLength. Spot n here belongs to ped n, and triad n
// fights Irish ped n.
struct sSitePed {
    sFixedVector at;
    int32_t heading;
    int32_t fireDelay;
    int32_t accuracy;
};
constexpr std::array<sSitePed, 2> kTriadSpots{{
    {{-1461657, -1153024, 0}, 50, 40, 40},
    {{-1435443, -1174937, 0}, 40, 25, 60},
}};
constexpr std::array<sSitePed, 2> kIrishSpots{{
    {{-1427537, -1132175, 0}, 215, 20, 90},
    {{-1402880, -1132544, 0}, 220, 30, 75},
}};

// Three fires on each burning car, by slot: Bao's car 0 to 2, burning car
// 1 3 to 5, burning car 2 6 to 8.
constexpr std::array<sFixedVector, kFires> kFireOffsets{{
    {-2048, 0, 4096},
    {2048, 10240, 2867},
    {0, -10240, 2867},
    {-2048, 0, 10240},
    {2048, 14336, 8192},
    {4096, -12288, 10240},
    {4096, 0, 10240},
    {-2048, 10240, 8192},
    {0, -14336, 10240},
}};

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

bool IsPlayerUp() { return Player().IsValid() && Player().IsAlive(); }

// Validity is tested first, so an empty handle simply answers false.
bool Up(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

// The proof flags by position: the bullets, vehicles, heavy, fire,
// through-vehicles, untargetable, melee and tazer flags, then the word
// that exempts from aiming.
void SetAllProofs(const Entity& entity) { entity.SetProofs(true, true, true, true, true, true, true, true, true); }
void ClearAllProofs(const Entity& entity) {
    entity.SetProofs(false, false, false, false, false, false, false, false, false);
}
void SetSixthProofOnly(const Entity& entity) {
    entity.SetProofs(false, false, false, false, false, true, false, false, false);
}
void SetFourthAndSixthProofs(const Entity& entity) {
    entity.SetProofs(false, false, false, true, false, true, false, false, false);
}

void PrintStageObjective(uint16_t text) { PrintObjective(text, kTextFrames, true, true); }
void PrintWarning(uint16_t text) { PrintObjective(text, kTextFrames, false, true); }

void RemoveMarker(Marker& marker) {
    // The GPS route is cleared only along with a marker that was really there, so removing an
    // absent marker leaves another target's route standing.
    if (!marker.IsValid()) return;
    marker.Clear();
    ClearGpsRoute(true);
}

}  // namespace

uint32_t FailText(eFail fail) {
    switch (fail) {
        case eFail::kBaoCarLost: return kBaoCarLostText;
        case eFail::kFireTruckLost: return kFireTruckLostText;
        case eFail::kNone: break;
    }
    // No text for kNone. Failed deals with that kind before it asks for one.
    return 0;
}

bool cJAO_A03::IsPlayerInFireTruck() const {
    const Vehicle vehicle = Player().GetVehicle();
    // Any drivable truck of this model will do, not just the one the mission spawned.
    return Up(vehicle) && vehicle.IsDrivable() && vehicle.GetModelIndex() == kFireTruckModel;
}

// --- start and the hook ----------------------------------------------------------

void cJAO_A03::Launch() {
    LoadMissionText(kTextTable);
    baoCarModel.Request(kBaoCarModel);
    secondCarModel.Request(kSecondCarModel);
    enemyCarModel.Request(kEnemyCarModel);
    fireTruckModel.Request(kFireTruckModel);
    burningCarModel.Request(kBurningCarModel);
    heldModel.Request(kHeldModel);
    // These flags mark one-time work; a fresh launch has to start with all of it undone.
    firesLit = 0;
    playerCarHealthSet = 0;
    enemyCarsStarted = 0;
    fireCheckStarted = 0;
    garageTextShown = 0;
    getInTextShown = 0;
    SetAmbientTaxisEnabled(false, false, false, false);
    failKind = 0;
    NameEndPaths(MVK_SCRIPT_FN(cJAO_A03::Failed));
    // The first state waits for the models, because the site and truck are created from them
    // later.
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cJAO_A03::SetStateToDoIntro)));
}

void cJAO_A03::OnEnterState() {
    if (IsPlayerUp()) {
        const sCallbackHandle lost = MakeCallback(MVK_SCRIPT_FN(cJAO_A03::PlayerDeadOrBusted));
        Player().OnDeath(lost);
        Player().OnBusted(lost);
        // Once a fail kind is recorded, the loss watches are not renewed, so the entry into Failed
        // cannot start another loss.
        if (failKind == 0) {
            if (IsBaoCarUp()) {
                const sCallbackHandle baoLost = MakeCallback(MVK_SCRIPT_FN(cJAO_A03::SetStateToWaitBeforeBaoDead));
                baoCar.OnDeath(baoLost);
                baoCar.OnInWater(baoLost);
            }
            // EndMidtro starts the bar after this hook has run for that state, so it is a later
            // entry that fills the zero handle.
            if (timeBar.bar.IsValid()) timeBar.zero = MakeCallback(MVK_SCRIPT_FN(cJAO_A03::ExplodeVehicles));
        }
        return;
    }
    // Failed runs once: its own entry is not sent there again.
    if (!MissionFrame().HasReported() && !Player().IsWastedOrBusted() && !IsEntering(MVK_SCRIPT_FN(cJAO_A03::Failed))) {
        // Reached when the player is neither up nor counted as wasted or busted, such as when his
        // handle is not valid.
        SetState(MVK_SCRIPT_FN(cJAO_A03::Failed));
    }
}

// --- to Bao's site -------------------------------------------------------------------

void cJAO_A03::SetStateToDoIntro() { SetState(MVK_SCRIPT_FN(cJAO_A03::DoIntro)); }

void cJAO_A03::DoIntro() {
    // The intro takes its own reference on the model the mission holds.
    intro.carModel.Request(secondCarModel.GetIndex());
    // The handle is filled before the scene's first state is set, as the scene fires it at its
    // end.
    intro.done = MakeCallback(MVK_SCRIPT_FN(cJAO_A03::EndIntro));
    intro.SetState(MVK_SCRIPT_FN(cIntro::Begin));
}

void cJAO_A03::EndIntro() {
    Player().SetPercentParam(kPercentAfterIntro);
    WaitFrames(kSettleFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_A03::SetStateToGoToBao)));
}

void cJAO_A03::SetStateToGoToBao() { SetState(MVK_SCRIPT_FN(cJAO_A03::GoToBao)); }

void cJAO_A03::GoToBao() {
    PrintCentredText(kGoToBaoCentredText, 0, kTextFrames, 1);
    PrintStageObjective(kGoToBaoText);
    SetUpBaosSite();
    // Bao's car is made after the hook has run for this state: its loss is
    // watched from here, as the hook watches it in every later state.
    if (failKind == 0 && IsBaoCarUp()) {
        const sCallbackHandle baoLost = MakeCallback(MVK_SCRIPT_FN(cJAO_A03::SetStateToWaitBeforeBaoDead));
        baoCar.OnDeath(baoLost);
        baoCar.OnInWater(baoLost);
    }
    // Both waits count from this entry. The first one warns; the second takes the same path as the
    // loss of Bao's car.
    WaitFrames(kReachWarningFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_A03::DisplayReachBaoWarning)));
    WaitFrames(kReachLimitFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_A03::SetStateToWaitBeforeBaoDead)));
    // The marker sits on Bao's car, so the site has to be built first.
    MarkBaoCar(false);
    targetArea.SetCentreSize(kSiteBoxCentre, kSiteBoxHalf);
    Player().OnEnterArea(targetArea, MakeCallback(MVK_SCRIPT_FN(cJAO_A03::SetStateToDoMidtro)));
}

void cJAO_A03::SetUpBaosSite() {
    const auto placeCar = [](Vehicle& car, const ModelRequest& model, const sSiteCar& spot) {
        car.Assign(creation::CreateVehicle(model, 0, -1, 0));
        // A failed creation leaves the handle empty, and the code that uses the car later tests
        // for that.
        if (!car.IsValid()) return;
        car.SetPosition(spot.at, 0, 1);
        car.SetHeading(spot.heading);
        // Full proofs keep the fight at the site from damaging the cars before the scene begins.
        SetAllProofs(car);
        car.BlockForces(kHeldCarForces);
        car.SetDoorsLocked(true);
        // Burning cars get colours 9 and 23; the two others carry -1 and skip this.
        if (spot.colour >= 0) car.SetColour(spot.colour);
    };
    placeCar(baoCar, baoCarModel, kBaoCarSpot);
    placeCar(secondCar, secondCarModel, kSecondCarSpot);
    if (secondCar.IsValid()) secondCar.SetDamagePercent(kSecondCarDamage);
    for (size_t n = 0; n < burningCars.size(); ++n) placeCar(burningCars[n], burningCarModel, kBurningCarSpots[n]);

    const auto placePed = [](Ped& ped, int32_t kind, const sSitePed& spot, bool triad) {
        ped.Assign(creation::CreatePedDefault(kind, 0));
        if (!ped.IsValid()) return;
        ped.SetPosition(spot.at, 1);
        ped.SetHeading(spot.heading);
        // This has no effect while all the proofs below are on; it matters once
        // StartThrowingMolotovs clears them for the triads.
        if (triad) ped.SetDamageMultiplier(kSiteDamageMultiplier);
        ped.SetBurstLength(spot.fireDelay);
        ped.SetAccuracy(spot.accuracy);
        ped.SetAltAnimations(true);
        SetAllProofs(ped);
        ped.GiveWeapon(kSiteWeapon, -1, false);
        ped.SetDropsWeapon(false);
        ped.SetCashDrop(0);
        ped.ClearEnemies();
    };
    for (size_t n = 0; n < triads.size(); ++n) placePed(triads[n], kTriadPed, kTriadSpots[n], true);
    for (size_t n = 0; n < irish.size(); ++n) placePed(irish[n], kIrishPed, kIrishSpots[n], false);
    // Opponents are paired by index and sent at each other. If either of a pair is missing, that
    // pair is skipped.
    for (size_t n = 0; n < triads.size(); ++n) {
        if (!Up(triads[n]) || !Up(irish[n])) continue;
        triads[n].KillTarget(irish[n], kFightFlags);
        irish[n].KillTarget(triads[n], kFightFlags);
    }
}

void cJAO_A03::DisplayReachBaoWarning() { PrintWarning(kReachWarningText); }

void cJAO_A03::MarkBaoCar(bool calculateRoute) {
    // A standing marker is kept together with its route, so calculateRoute counts only when a new
    // marker is made.
    if (baoCarMarker.IsValid() || !IsBaoCarUp()) return;
    baoCarMarker = CreateMarkerOnEntity(baoCar, 4, 1);
    ConfigureMarker(baoCarMarker, kMarkerColour, 0, kFixedOne, 0);
    // The route leads to where the car stands at this moment.
    SetGpsRouteToLocation(baoCar.GetPosition(), calculateRoute, kBaoCarGpsText, kGpsColour, baoCarMarker);
}

void cJAO_A03::SetStateToDoMidtro() { SetState(MVK_SCRIPT_FN(cJAO_A03::DoMidtro)); }

void cJAO_A03::DoMidtro() {
    ClearObjective();
    RemoveMarker(baoCarMarker);
    // The player may arrive at speed, so his vehicle is stopped before the scene takes over.
    if (const Vehicle vehicle = Player().GetVehicle(); vehicle.IsValid()) vehicle.BringToStop(false);
    // Three ways back from the scene: one while it runs, to throw the molotovs, one for a skip,
    // and one for its end.
    midtro.throwHandle = MakeCallback(MVK_SCRIPT_FN(cJAO_A03::StartThrowingMolotovs));
    midtro.skipped = MakeCallback(MVK_SCRIPT_FN(cJAO_A03::SkippedMidtro));
    midtro.end = MakeCallback(MVK_SCRIPT_FN(cJAO_A03::SetStateToEndMidtro));
    midtro.SetState(MVK_SCRIPT_FN(cMidtro::Begin));
}

// --- the molotovs ------------------------------------------------------------------------

void cJAO_A03::StartThrowingMolotovs() {
    if (Up(irish[0])) {
        // The first man throws at once and runs 5 frames later. The second starts running now,
        // throws at frame 60, waves at 90 as the fires are lit, and flees at 120.
        irish[0].GiveWeapon(kMolotov, 1, false);
        irish[0].AbortTasks();
        irish[0].SetHeading(215);
        // The target entity is empty; the only aim given here is the heading set just before.
        irish[0].ThrowProjectile(kThrowStrength, Entity(), 1);
        WaitFrames(kThrowFleeFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_A03::IrishPed0Flee)));
    }
    if (Up(irish[1])) {
        irish[1].AbortTasks();
        irish[1].GoToOnFoot(kIrish1ThrowSpot, kRunFlags);
        WaitFrames(kSecondThrowFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_A03::IrishPed1ThrowMolotov)));
    }
    for (const Ped& triad : triads) {
        // The triads and their car lose the proofs set at the site, so the molotovs can hurt them.
        if (Up(triad)) ClearAllProofs(triad);
    }
    if (Up(secondCar)) {
        ClearAllProofs(secondCar);
        // The first damage to the car is enough to wreck it, through TriadCarHit.
        secondCar.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cJAO_A03::TriadCarHit)));
    }
}

void cJAO_A03::IrishPed0Flee() {
    if (!Up(irish[0])) return;
    irish[0].SetCollisionMode(1);
    irish[0].GoToOnFoot(kIrish0Away, kRunFlags);
}

void cJAO_A03::IrishPed1ThrowMolotov() {
    if (!Up(irish[1])) return;
    irish[1].GiveWeapon(kMolotov, 1, false);
    irish[1].AbortTasks();
    irish[1].SetHeading(0);
    irish[1].ThrowProjectile(kThrowStrength, Entity(), 1);
    WaitFrames(kWaveFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_A03::IrishPed1Wave)));
}

void cJAO_A03::TriadCarHit() {
    // Whatever the hit took, the car drops to 0. A further hit finds nothing above 0 and leaves
    // the car alone.
    if (Up(secondCar) && secondCar.GetHealth() > 0) {
        secondCar.SetHealth(0);
        secondCar.AllowForces(kHeldCarForces);
    }
    for (const Ped& triad : triads) {
        if (!Up(triad)) continue;
        // Health is capped, not set: 100 becomes 30, while 20 stays 20.
        if (triad.GetHealth() > kTriadBurntHealth) triad.SetHealth(kTriadBurntHealth);
        if (!triad.IsOnFire()) triad.SetOnFire(true);
    }
}

void cJAO_A03::IrishPed1Wave() {
    // The fires come before the check on the man, so losing him at this point does not stop the
    // cars from burning.
    SetCarsOnFire();
    if (!Up(irish[1])) return;
    irish[1].PlayAnimation(kWaveAnimation, kWaveSet, 0);
    WaitFrames(kWaveFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_A03::IrishPed1Flee)));
}

void cJAO_A03::IrishPed1Flee() {
    if (!Up(irish[1])) return;
    irish[1].ClearTasks();
    irish[1].AbortTasks();
    irish[1].SetCollisionMode(1);
    irish[1].GoToOnFoot(kIrish1Away, kRunFlags);
}

void cJAO_A03::SkippedMidtro() {
    // Brings about what the throws would have led to: fires lit and the triads' car wrecked. If
    // the wave already lit the fires, the flag makes this call do nothing.
    SetCarsOnFire();
    if (Up(secondCar) && secondCar.GetHealth() > 0) {
        secondCar.SetHealth(0);
        secondCar.AllowForces(kHeldCarForces);
    }
}

void cJAO_A03::SetCarsOnFire() {
    // The wave and the skip both lead here; the flag keeps a second set of fires off the cars.
    if (firesLit != 0) return;
    firesLit = 1;
    fireManager.putOut = 0;
    const std::array<const Vehicle*, 3> cars{&baoCar, &burningCars[0], &burningCars[1]};
    for (int32_t n = 0; n < kFires; ++n) {
        // Integer division picks the car, three slots to each: n = 2 gives 0, Bao's car, and n = 4
        // gives 1, the first burning car.
        const Vehicle& car = *cars[static_cast<size_t>(n / 3)];
        // A dead car gets no fires, but the others keep their own slot numbers and offsets.
        if (Up(car)) fireManager.AddFire(car, n, kFireOffsets[static_cast<size_t>(n)]);
    }
}

void cJAO_A03::SetStateToEndMidtro() { SetState(MVK_SCRIPT_FN(cJAO_A03::EndMidtro)); }

// --- the fires ----------------------------------------------------------------------------

void cJAO_A03::EndMidtro() {
    timeBar.Start();
    fireTruckScene.done = 0;
    for (Ped& ped : irish) {
        // The Irish are removed from the world, while the triads below are killed and let go, so
        // that their bodies can stay.
        if (ped.IsValid()) ped.Delete(0);
    }
    for (Ped& triad : triads) {
        if (!triad.IsValid()) continue;
        if (triad.IsAlive() && triad.GetHealth() >= 1) triad.SetHealth(0);
        triad.Reset();
    }
    secondCar.Reset();
    // Full proofs give way to the fourth, fire, and the sixth. The flames do not wear the cars
    // down, but other damage counts again.
    if (Up(baoCar)) SetFourthAndSixthProofs(baoCar);
    for (const Vehicle& car : burningCars) {
        if (Up(car)) SetFourthAndSixthProofs(car);
    }
    PrintCentredText(kFireStartText, 0, kTextFrames, 1);
    // Chooses the next state by what the player is driving and where he is.
    CheckPlayerVehicle();
}

void cJAO_A03::StartFireCheck() {
    // Called from two places, both with the player in a fire truck, so the fires are not checked
    // before he first has one. The flag prevents a restart of the check on later visits.
    if (fireCheckStarted != 0) return;
    fireCheckStarted = 1;
    fireManager.SetState(MVK_SCRIPT_FN(cMissionFireManager::CheckFireHealth));
}

void cJAO_A03::CheckPlayerVehicle() {
    // Also the handler for entering and leaving vehicles. Without a fire truck the player is sent
    // to get one; with one he goes to the fires, or starts on them if already there.
    if (!IsPlayerInFireTruck()) {
        SetState(MVK_SCRIPT_FN(cJAO_A03::GetFireTruck));
        return;
    }
    // The held truck becomes the one he drives, so the loss watch follows it.
    fireTruck.Assign(Player().GetVehicle());
    targetArea.SetCentreRadius(kBaoSite, kFireRadius);
    if (targetArea.IsPointInside(Player().GetPosition(), kTolerance)) {
        StartFireCheck();
        SetState(MVK_SCRIPT_FN(cJAO_A03::PutOutTheFires));
        return;
    }
    SetState(MVK_SCRIPT_FN(cJAO_A03::GoToBurningVehicles));
}

void cJAO_A03::WatchFireTruck() {
    // Without a truck there is nothing to lose, and no watch is set.
    if (!fireTruck.IsValid()) return;
    const sCallbackHandle lost = MakeCallback(MVK_SCRIPT_FN(cJAO_A03::SetStateToWaitBeforeFiretruckDestroyed));
    fireTruck.OnInWater(lost);
    fireTruck.OnDeath(lost);
}

void cJAO_A03::GetFireTruck() {
    RemoveMarker(baoCarMarker);
    PrintStageObjective(kGetTruckText);
    // A truck is made only if none is held and its spot is out of view, so it does not pop up
    // before the player. If the spot is in view, the next entry to this state tries again.
    if (!fireTruck.IsValid() && !IsPointVisible(kFireTruckSpawn, kTruckSpawnView, 0)) {
        spareArea.SetCentreRadius(kFireTruckSpawn, kSpareRadius);
        // Other things on the spot are cleared before the truck is placed.
        spareArea.Clear(true, true, false, false, false);
        fireTruck.Assign(creation::CreateVehicle(fireTruckModel, 0, -1, 0));
        if (fireTruck.IsValid()) {
            fireTruck.SetPosition(kFireTruckSpawn, 0, 0);
            fireTruck.SetHeading(kTruckHeading);
            fireTruckScene.SetTruck(fireTruck);
        }
    }
    // Comes after the creation above, so a truck made on this entry is watched and marked too.
    WatchFireTruck();
    MarkFireTruck();
    const sCallbackHandle explode = MakeCallback(MVK_SCRIPT_FN(cJAO_A03::ExplodeVehicles));
    for (const Vehicle& car : burningCars) {
        // One burning car's death blows up the rest, and Bao's car with them.
        if (car.IsValid()) car.OnDeath(explode);
    }
    // Entering some other vehicle leads through the check back to this state, which listens
    // afresh.
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cJAO_A03::CheckPlayerVehicle)));
}

void cJAO_A03::MarkFireTruck() {
    if (fireTruckMarker.IsValid() || !Up(fireTruck)) return;
    fireTruckMarker = CreateMarkerOnEntity(fireTruck, 4, 1);
    ConfigureMarker(fireTruckMarker, kMarkerColour, 0, kFixedOne, 0);
    SetGpsRouteToLocation(fireTruck.GetPosition(), false, kFireTruckGpsText, kGpsColour, fireTruckMarker);
}

void cJAO_A03::GoToBurningVehicles() {
    // Removing a marker clears the GPS route, so this has to come before MarkBaoCar sets the new
    // one.
    RemoveMarker(fireTruckMarker);
    MarkBaoCar(false);
    PrintStageObjective(kGoToFiresText);
    StartFireCheck();
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cJAO_A03::CheckPlayerVehicle)));
    WatchFireTruck();
    // With Bao's car gone there is no place to send the player; its loss has a path of its own.
    if (!IsBaoCarUp()) return;
    targetArea.SetCentreRadius(kBaoSite, kFireRadius);
    // A player already inside moves straight on instead of waiting to enter the area.
    if (targetArea.IsPointInside(Player().GetPosition(), kTolerance)) {
        SetState(MVK_SCRIPT_FN(cJAO_A03::PutOutTheFires));
        return;
    }
    Player().OnEnterArea(targetArea, MakeCallback(MVK_SCRIPT_FN(cJAO_A03::SetStateToPutOutTheFires)));
}

void cJAO_A03::SetStateToPutOutTheFires() { SetState(MVK_SCRIPT_FN(cJAO_A03::PutOutTheFires)); }

void cJAO_A03::PutOutTheFires() {
    // With the car unusable this state sets up nothing of its own.
    if (!IsBaoCarUsable()) return;
    RemoveMarker(fireTruckMarker);
    RemoveMarker(baoCarMarker);
    fireManager.MarkFires();
    PrintStageObjective(kPutOutText);
    // The help is due after 210 frames, the same time the objective text is given.
    WaitFrames(kHoseHelpFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_A03::DisplayHoseHelp)));
    // Fired by the fire manager when its work is done, which opens the way to Bao's car.
    fireManager.done = MakeCallback(MVK_SCRIPT_FN(cJAO_A03::SetStateToGetIntoBaoCar));
    // Leaving the truck goes back to the vehicle check; the fires keep their progress, as
    // SetCarsOnFire does not run twice.
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cJAO_A03::CheckPlayerVehicle)));
    WatchFireTruck();
}

void cJAO_A03::DisplayHoseHelp() { ContextHelp().ShowHelp(kHoseHelpText, true, kHoseHelpShown, true); }

void cJAO_A03::SetStateToGetIntoBaoCar() {
    fireManager.Cleanup();
    ContextHelp().DismissHelp();
    for (const Vehicle& car : burningCars) {
        // With the fires out, the cars give up their fire proof and keep just the sixth flag.
        if (Up(car)) SetSixthProofOnly(car);
    }
    if (!IsBaoCarUsable()) return;
    // Stopped so that the bar can no longer run out and blow up the cars just saved.
    timeBar.Stop();
    SetSixthProofOnly(baoCar);
    // The doors have been locked since the car was placed at the site.
    baoCar.SetDoorsLocked(false);
    SetState(MVK_SCRIPT_FN(cJAO_A03::GetInBaoCar));
}

// --- Bao's car to the garage --------------------------------------------------------------

void cJAO_A03::GetInBaoCar() {
    if (!IsBaoCarUsable()) return;
    // The garage flag near the garage is its lock: shut to the player until
    // Bao's car nears it.
    SetMissionGarageLockedNear(kGaragePoint, true);
    // Goes before MarkBaoCar, since taking the garage marker away also clears the route.
    RemoveMarker(garageMarker);
    MarkBaoCar(true);
    if (garageTextShown == 0) {
        garageTextShown = 1;
        PrintCentredText(kGarageText, 0, kTextFrames, 1);
    }
    // The flag is still 0 on the first visit, giving text 1337; it is set right after, so a return
    // to this state gives 1336.
    PrintStageObjective(getInTextShown == 0 ? kGetInText : kGetBackInText);
    getInTextShown = 1;
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cJAO_A03::PlayerEnteredVehicle)));
}

void cJAO_A03::PlayerEnteredVehicle() {
    const Vehicle vehicle = Player().GetVehicle();
    // Just Bao's own car counts. Any other vehicle re-enters GetInBaoCar, which puts the listener
    // back.
    if (vehicle.IsValid() && baoCar.IsValid() && vehicle.Equals(baoCar)) {
        fireManager.Cleanup();
        SetState(MVK_SCRIPT_FN(cJAO_A03::GoToBaoGarage));
        return;
    }
    SetState(MVK_SCRIPT_FN(cJAO_A03::GetInBaoCar));
}

void cJAO_A03::MarkGarage() {
    // An existing marker means the route is set as well. The marker is looked up at the garage
    // door, not created here.
    if (garageMarker.IsValid()) return;
    garageMarker = GetGarageMarkerNear(kGarageDoor);
    SetGpsRouteToLocation(kGarageDoor, false, kGarageGpsText, kGarageGpsColour, garageMarker);
}

void cJAO_A03::GoToBaoGarage() {
    if (!IsBaoCarUsable()) return;
    RemoveMarker(baoCarMarker);
    MarkGarage();
    // The enemy cars start on the first drive only; getting out and back in does not start them
    // again.
    if (enemyCarsStarted == 0) {
        enemyCarsStarted = 1;
        enemyCars.Start(enemyCarModel);
    }
    // Bao's car is brought to 255 once. Without the flag, the player could restore it by stepping
    // out and in.
    if (playerCarHealthSet == 0) {
        if (const Vehicle vehicle = Player().GetVehicle(); vehicle.IsValid()) vehicle.SetHealth(kFullHealth);
        playerCarHealthSet = 1;
    }
    PrintStageObjective(kDriveToGarageText);
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cJAO_A03::PlayerLeftVehicle)));
    garageArea.SetCentreRadius(kGaragePoint, kGarageRadius);
    // A player who is already near the garage needs no entry event and goes on at once.
    if (garageArea.IsPointInside(Player().GetPosition(), kTolerance)) {
        SetState(MVK_SCRIPT_FN(cJAO_A03::SetStateToCarNearlyReachedGarage));
        return;
    }
    Player().OnEnterArea(garageArea, MakeCallback(MVK_SCRIPT_FN(cJAO_A03::SetStateToCarNearlyReachedGarage)));
}

void cJAO_A03::PlayerLeftVehicle() {
    // Frees the input in case it was locked on the way into the garage. GetInBaoCar then shuts the
    // garage again.
    if (IsPlayerInputLocked(GetPlayer(0))) SetPlayerInputLocked(GetPlayer(0), false, 0);
    SetState(MVK_SCRIPT_FN(cJAO_A03::GetInBaoCar));
}

void cJAO_A03::SetStateToCarNearlyReachedGarage() { SetState(MVK_SCRIPT_FN(cJAO_A03::CarNearlyReachedGarage)); }

void cJAO_A03::CarNearlyReachedGarage() {
    // Undoes the lock set in GetInBaoCar, now that the car is near.
    SetMissionGarageLockedNear(kGaragePoint, false);
    WaitFrames(kGarageWatchFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_A03::SetupGarageCallback)));
    // Driving out of the circle returns to GoToBaoGarage, which marks the garage and listens for
    // the entry again.
    Player().OnLeaveArea(garageArea, MakeCallback(MVK_SCRIPT_FN(cJAO_A03::PlayerLeftGarageArea)));
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cJAO_A03::PlayerLeftVehicle)));
}

void cJAO_A03::SetupGarageCallback() {
    // The first callback answers the car starting to go in, the second leads on to the outro.
    if (WatchGarage(kGaragePoint, MakeCallback(MVK_SCRIPT_FN(cJAO_A03::CarStartedToEnterGarage)), baoCar,
                    MakeCallback(MVK_SCRIPT_FN(cJAO_A03::SetStateToDoOutro)))) {
        return;
    }
    // The watch was not accepted, so it is asked for again on the next frame until it is.
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cJAO_A03::SetupGarageCallback)));
}

void cJAO_A03::PlayerLeftGarageArea() {
    SetPlayerInputLocked(GetPlayer(0), false, 0);
    SetState(MVK_SCRIPT_FN(cJAO_A03::GoToBaoGarage));
}

void cJAO_A03::CarStartedToEnterGarage() {
    ClearObjectives();
    // The camera stays where it is now and looks at the player as the car rolls in.
    SetStaticCamera(GetPlayer(0), GetCameraPosition(GetPlayer(0)), Player().GetPosition(), 30, 0);
    SetGarageDoorNear(kGarageDoor, true);
}

void cJAO_A03::SetStateToDoOutro() { SetState(MVK_SCRIPT_FN(cJAO_A03::DoOutro)); }

void cJAO_A03::DoOutro() {
    outro.done = MakeCallback(MVK_SCRIPT_FN(cJAO_A03::SetStateToEndOutro));
    outro.SetState(MVK_SCRIPT_FN(cOutro::Begin));
}

void cJAO_A03::SetStateToEndOutro() { SetState(MVK_SCRIPT_FN(cJAO_A03::EndOutro)); }

// A pause of 60 frames lies between the outro and the pass.
void cJAO_A03::EndOutro() { WaitFrames(kPassFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_A03::SetStateToPassed))); }

void cJAO_A03::SetStateToPassed() { SetState(MVK_SCRIPT_FN(cJAO_A03::Passed)); }

void cJAO_A03::Passed() {
    CleanupMission();
    // The player may have died or been busted in the meantime; then the death path is taken and no
    // pass is reported.
    if (Player().IsWastedOrBusted()) {
        EnterDeathPath();
        return;
    }
    EndMission(true, 0, 0);
}

void cJAO_A03::ExplodeVehicles() {
    // The bar's own zero can lead here, so it is stopped first.
    timeBar.Stop();
    fireManager.Cleanup();
    for (const Ped& ped : triads) {
        if (Up(ped)) SetSixthProofOnly(ped);
    }
    for (const Ped& ped : irish) {
        if (Up(ped)) SetSixthProofOnly(ped);
    }
    // No fail is set here. The death of Bao's car fires the watch from OnEnterState, and that
    // starts the loss path.
    if (Up(baoCar)) baoCar.Explode();
    for (const Vehicle& car : burningCars) {
        // Cars already dead are skipped, so a further call caused by one of these deaths does not
        // blow them up twice.
        if (Up(car)) car.Explode();
    }
}

// --- fails ------------------------------------------------------------------------------------

void cJAO_A03::PlayerDeadOrBusted() { SetState(MVK_SCRIPT_FN(cJAO_A03::Failed)); }

void cJAO_A03::SetStateToWaitBeforeBaoDead() {
    // A dead or busted player, or a fail already recorded, takes precedence over this loss.
    if (Player().IsWastedOrBusted() || failKind != 0) return;
    // Bao's car blown up by the wait itself sends its death here again:
    // the wait already runs.
    if (mBaoLost != 0) return;
    mBaoLost = 1;
    SetState(MVK_SCRIPT_FN(cJAO_A03::WaitBeforeBaoDead));
}

void cJAO_A03::WaitBeforeBaoDead() {
    ExplodeVehicles();
    ClearObjectives();
    // Leaves 30 frames between the explosion and the fail.
    WaitFrames(kLostFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_A03::BaoDead)));
}

void cJAO_A03::BaoDead() {
    // Tested again, as the player can die or another fail can be recorded during the wait.
    if (Player().IsWastedOrBusted() || failKind != 0) return;
    // Recorded before the state change, because the hook and Failed both read it on entry.
    failKind = static_cast<int32_t>(eFail::kBaoCarLost);
    SetState(MVK_SCRIPT_FN(cJAO_A03::Failed));
}

void cJAO_A03::SetStateToWaitBeforeFiretruckDestroyed() {
    SetState(MVK_SCRIPT_FN(cJAO_A03::WaitBeforeFiretruckDestroyed));
}

void cJAO_A03::WaitBeforeFiretruckDestroyed() {
    ClearObjectives();
    WaitFrames(kLostFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_A03::FiretruckDestroyed)));
}

void cJAO_A03::FiretruckDestroyed() {
    // Whichever loss gets here first keeps the fail kind; a later one is dropped.
    if (Player().IsWastedOrBusted() || failKind != 0) return;
    failKind = static_cast<int32_t>(eFail::kFireTruckLost);
    SetState(MVK_SCRIPT_FN(cJAO_A03::Failed));
}

void cJAO_A03::Failed() {
    // A mission that has reported its result is not ended a second time.
    if (MissionFrame().HasReported()) return;
    CleanupMission();
    const auto kind = static_cast<eFail>(failKind);
    // No kind is recorded when the player died or was busted, so the end carries no text. A lost
    // fire truck ends with kind 3 and text 1343.
    if (kind == eFail::kNone) {
        EndMission(false, 0, 0);
        return;
    }
    EndMission(false, 3, FailText(kind));
}

void cJAO_A03::ClearObjectives() {
    ClearAllObjectives();
    ClearObjective();
    ClearGpsRoute(true);
    // A marker that is not set is passed over, so this can be called from any stage.
    RemoveMarker(baoCarMarker);
    RemoveMarker(garageMarker);
    RemoveMarker(fireTruckMarker);
}

void cJAO_A03::CleanupMission() {
    // Callbacks go first, so nothing released below can send the mission into another state.
    ClearCallbacks();
    fireTruckScene.Cleanup();
    RemoveGpsRouteTarget(kGpsTarget);
    timeBar.Stop();
    fireManager.Cleanup();
    ClearObjectives();
    for (Vehicle* car : {&burningCars[0], &burningCars[1], &baoCar}) {
        if (!car->IsValid()) continue;
        // The cars go back to the world without the full or fire proofs they carried during the
        // mission.
        SetSixthProofOnly(*car);
        car->Reset();
    }
    secondCar.Reset();
    fireTruck.Reset();
    enemyCars.Cleanup();
    // The peds are let go, not deleted. After EndMidtro these handles are already empty; on an
    // earlier fail the fighters stay in the world.
    for (Ped& ped : triads) ped.Reset();
    for (Ped& ped : irish) ped.Reset();
    // An end near the garage can come with the input still locked, which would leave the player
    // unable to move.
    if (IsPlayerInputLocked(GetPlayer(0))) SetPlayerInputLocked(GetPlayer(0), false, 0);
    // The launch switched the ambient taxis off; the world gets them back.
    SetAmbientTaxisEnabled(true, true, true, true);
    intro.bookendHold.Give();
    outro.bookendHold.Give();
}

// --- the module ----------------------------------------------------------------------------

namespace {

// Ties the process class to its Launch under the module's name; the registration below puts it in
// the row kDescriptor.
cScriptModule<cJAO_A03, &cJAO_A03::Launch> gModule("CJAO_A03");

}  // namespace

void RegisterJaoA03Module() { RegisterOverlayModule(kDescriptor, gModule); }

}  // namespace jaoa03
