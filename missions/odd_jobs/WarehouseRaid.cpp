/*
 * Runs a van theft as a chain of states: Init draws the load and requests the models, then the
 * raid goes from the gate lock to the van, its hot-wiring, the drive to a safehouse and the
 * cutting out of the load, and ends in Passed or Failed. States change through SetState and arm
 * callbacks on the player, the van or a frame wait that lead to the next step, while OnEnterState
 * arms the watchers they share. Flags such as vanTaken, guardsAlerted and ended carry what has
 * happened from state to state. Settings changed on the way, such as density, the pair table and
 * the busy mark, have to be put back on both the winning and the losing path. DoneSlashing raises
 * the count of robbed trucks, and the next Init reads it to set the difficulty.
 */
#include "missions/odd_jobs/WarehouseRaid.h"

#include <cstdlib>

#include "engine/audio/SoundEffects.h"
#include "engine/core/GameStats.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/RandomInt.h"
#include "engine/renderer/TextTable.h"
#include "missions/ambient/GateManager.h"
#include "missions/main/MainScript.h"
#include "script/library/Gate.h"
#include "script/library/ScriptFunctions.h"
#include "script/runtime/CreationCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PdaScriptCommands.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"

namespace warehouseoj {

namespace {

// Converts to 4.12 fixed point, rounding to the nearest step instead of cutting off. The half is
// subtracted for negative values because the cast truncates towards zero: U(-424.51) is
// -1738792.96, which becomes -1738793.
constexpr int32_t U(double units) { return static_cast<int32_t>(units * 4096.0 + (units < 0 ? -0.5 : 0.5)); }
constexpr sFixedVector P(double x, double y, double z = 0) { return {U(x), U(y), U(z)}; }

constexpr int32_t kPlayer = 0;
constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kRecheckFrames = 10;
constexpr int32_t kSlashDoneFrames = 30;
constexpr int32_t kSaveFrames = 30;
constexpr int32_t kFailDelayFrames = 45;

// Vehicle models, in the order of the raid's requests array.
constexpr std::array<int32_t, 4> kModels{23, 19, 79, 85};
// Indices into kModels, not model numbers: the requests go out as 85, 79, 23, 19. The slots
// themselves keep the order of kModels, which the kModel constants below rely on.
constexpr std::array<size_t, 4> kRequestOrder{3, 2, 0, 1};
// Slot numbers in the models array. They must be changed together with kModels, since nothing
// checks that slot 3 still holds model 85.
constexpr size_t kModel85 = 3;
constexpr size_t kModel79 = 2;
constexpr size_t kModel23 = 0;
constexpr size_t kModel19 = 1;

// Read as half sizes, this box spans x -513.77 to -335.25 and y 1068.10 to 1196.02. GetToTruck
// counts the player as present while he is in it, and leaving it with the van taken brings the
// chase cars.
constexpr sFixedVector kOuterCentre = P(-424.51, 1132.06);
constexpr sFixedVector kOuterHalfSize = P(89.26, 63.96);
// Spans x -579.72 to -237.72 and y 1040.20 to 1240.12, so it encloses the outer box on every side.
// That margin is where the player may still turn back; a return box inside the outer one would
// make every step out count as running away.
constexpr sFixedVector kReturnCentre = P(-408.72, 1140.16);
constexpr sFixedVector kReturnHalfSize = P(171.0, 99.96);
constexpr int32_t kGateMarkerHeading = 180;

struct sPlaced {
    sFixedVector position;
    int32_t heading;
};
// Entry i belongs with entry i of kCoverCarModels, so both tables have to be reordered together.
constexpr std::array<sPlaced, kCoverCars> kCoverCarPlaces{{
    {P(-426.14, 1137.49), 0},
    {P(-401.36, 1127.40), 274},
    {P(-454.89, 1122.17), 355},
}};
constexpr std::array<size_t, kCoverCars> kCoverCarModels{kModel85, kModel23, kModel19};
constexpr int32_t kPropClass = 6;
constexpr std::array<sPlaced, kProps> kPropPlaces{{
    {P(-464.09, 1137.79), 0},
    {P(-420.46, 1116.95), 0},
    {P(-420.19, 1152.60), 50},
    {P(-438.79, 1147.48), 0},
    {P(-420.46, 1149.65), 0},
}};
constexpr int32_t kVanHeading = 270;

// A place to shelter and the spot beside it to step out to, a few units apart. In the first entry
// the two lie about 4.6 units from each other.
struct sCoverPoint {
    sFixedVector hide;
    sFixedVector stepOut;
    int32_t heading;
};
constexpr std::array<sCoverPoint, 8> kCoverPoints{{
    {P(-443.17, 1143.09), P(-447.72, 1143.39), 0},
    {P(-435.17, 1147.58), P(-435.13, 1143.72), 270},
    {P(-464.08, 1134.25), P(-460.45, 1134.27), 0},
    {P(-454.87, 1117.14), P(-449.33, 1117.71), 0},
    {P(-417.68, 1117.28), P(-417.78, 1120.24), 270},
    {P(-423.00, 1134.65), P(-422.62, 1128.72), 270},
    {P(-415.78, 1153.03), P(-414.52, 1147.19), 270},
    {P(-422.80, 1140.12), P(-423.41, 1144.38), 270},
}};
constexpr int32_t kCoverKind = 1;
constexpr int32_t kCoverNear = 20480;   // 5 units
constexpr int32_t kCoverFar = 102400;  // 25 units
constexpr int32_t kNoCoverAction = 2;

// Chase car n takes entry n here and in kChaseOffsets. A raid with fewer than three cars uses the
// first entries, so a single car comes from kChaseHome.
constexpr std::array<sFixedVector, kMaxChaseCars> kChaseSpawns{{
    kChaseHome,
    P(-394.40, 1172.20),
    P(-384.65, 1172.36),
}};
constexpr std::array<sFixedVector, kMaxChaseCars> kChaseOffsets{{
    P(-6, 3),
    P(6, 2),
    P(6, -3),
}};
constexpr int32_t kChaseHeading = 270;

constexpr int32_t kSparkCount = 90;
constexpr int32_t kSparkKind = 2;
constexpr sFixedVector kSparkPoint = P(-465.63, 1159.35, 2.0);
constexpr sFixedVector kSparkSpread = P(0, 0, 0.5);

constexpr int32_t kMarkerAtPoint = 1;
constexpr int32_t kMarkerOnEntity = 4;
constexpr int32_t kVanBlipColour = 9;
constexpr int32_t kDestinationColour = 7;
constexpr int32_t kReturnDisplay = 1;
constexpr int32_t kDestinationDisplay = 2;
constexpr int32_t kGuardBlipColour = 5;
constexpr int32_t kRouteColour = 7;
// The gang of the compound in the player's pair table.
constexpr int32_t kGangPair = 8;
// The full percentage that the density and pair settings are put back to after the raid has
// lowered them.
constexpr int32_t kNormal = 100;
// The player's vehicle and ped density while he drives the van away.
constexpr uint8_t kVanVehicleDensity = 50;
constexpr uint8_t kVanPedDensity = 25;
// The van's accepted forces held back until the gate opens.
constexpr uint32_t kVanHeldForces = 16;
constexpr int32_t kBigFont = 3;
constexpr int32_t kPassedFrames = 150;
constexpr int32_t kFailedFrames = 50;
constexpr int32_t kSlashFlag = 1;

const ScriptPlayer& Player() { return GetScriptPlayer(kPlayer); }
// The validity test comes first, so IsAlive is not asked of an invalid player.
bool PlayerInPlay() { return Player().IsValid() && Player().IsAlive(); }

void Show(uint16_t id) { PrintObjective(id, kObjectiveFrames, false); }

}  // namespace

// Pure function of the count, so Init and PlaceVan can both call it and get matching values. The
// guard and car numbers must stay within kMaxGuards and kMaxChaseCars, because they bound loops
// over arrays of those sizes.
sRaidSetUp RaidSetUp(uint64_t raidsDone) {
    static constexpr std::array<int32_t, 4> kGuards{6, 6, 7, 7};
    static constexpr std::array<int32_t, 4> kChaseCars{1, 2, 2, 3};
    // Guards, chase cars and inner guards given here hold from the fifth raid on; the two van
    // values are overwritten below for every count.
    sRaidSetUp setUp{8, 3, 4, 90, 3};
    if (raidsDone < 4) {
        setUp.guardCount = kGuards[static_cast<size_t>(raidsDone)];
        setUp.chaseCarCount = kChaseCars[static_cast<size_t>(raidsDone)];
        setUp.innerGuards = 3;
    }
    // The van's steps do not fall together with the table's. With 4 raids done the table no longer
    // applies, giving 8 guards, 3 chase cars and 4 inner guards, yet the van is still at 60
    // percent; 90 starts at 5.
    setUp.vanDamagePercent = raidsDone <= 1 ? 30 : raidsDone <= 4 ? 60 : 90;
    setUp.vanHotwireLevel = raidsDone <= 1 ? 1 : 3;
    return setUp;
}

// Draws 0 to 4 are equally wide cases; the default takes 4 and also any value outside the range,
// so a load always comes back.
sLoad LoadOfDraw(int32_t r) {
    switch (r) {
        case 0: return {1096, false, 2, 3};
        case 1: return {1096, true, 5, 7};
        case 2: return {1098, false, 2, 3};
        case 3: return {1098, true, 4, 6};
        default: return {1106, false, 2, 4};
    }
}

bool IsAtGate(bool onFoot, const sFixedVector& position, int32_t heading) {
    if (!onFoot || !IsWithinDistance(position, kGatePoint, kGateRadius)) return false;
    // Brings any heading into 0 to 359, including negative ones, for which % alone gives a
    // negative result. A heading of -190 becomes 170, which is 10 away from 180 and passes.
    const int32_t normalised = ((heading % 360) + 360) % 360;
    // The limit is exclusive: 121 to 239 pass, 120 and 240 do not. No wrap-around is needed in the
    // difference because 180 lies in the middle of the range.
    return std::abs(normalised - 180) < 60;
}

// --- start ---

void cWHouseOJ::Init() {
    LoadMissionText("RAID");
    // The flags of an earlier run are cleared first, since they steer later choices: a leftover
    // vanTaken would skip the hot-wiring, and a leftover ended would keep OnEnterState from arming
    // anything.
    guardsAlerted = playerInside = vanDestroyed = ranAway = vanTaken = chaseCarsMade = largeLoad = 0;
    ended = 0;
    CompoundArea().SetCentreSize(kCompoundCentre, kCompoundHalfSize);
    OuterArea().SetCentreSize(kOuterCentre, kOuterHalfSize);
    GateCircle().SetCentreRadius(kGatePoint, kGateRadius);
    ChooseLoad();
    if (!destinationMarker.IsValid()) CreateGateMarker();
    // The raid count lives in the statistics' byte of robbed trucks.
    raidsDone = GameStats().TrucksRobbed();
    const sRaidSetUp setUp = RaidSetUp(raidsDone);
    guardCount = setUp.guardCount;
    chaseCarCount = setUp.chaseCarCount;
    innerGuards = setUp.innerGuards;
    for (const size_t model : kRequestOrder) models[model].Request(kModels[model]);
    // Guards, cars and the van are created in SetStateGetToGate, so that state waits until the
    // requested models are in.
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(warehouseoj::cWHouseOJ::SetStateGetToGate)));
}

void cWHouseOJ::ChooseLoad() {
    // The upper bound of RandomInt is left out of the draw, hence 5 for five cases and highest + 1
    // below. Draw 1 gives a large load of type 1096 and then RandomInt(5, 8), so 5, 6 or 7.
    const sLoad load = LoadOfDraw(RandomInt(0, 5));
    drugType = load.drugType;
    largeLoad = load.large ? 1 : 0;
    drugQuantity = RandomInt(load.lowest, load.highest + 1);
}

void cWHouseOJ::CreateGateMarker() {
    CreateMarker3DAt(destinationMarker, kGateMarkerPoint, kGateMarkerHeading, 2, 7, 2);
}

void cWHouseOJ::OnEnterState() {
    // Passed and Failed set ended, and from then on no shared watcher is armed again.
    if (ended != 0) return;
    // Both ways of losing the van lead to the same handler. Once the van handle has been reset, as
    // after its loss or after the slashing, this block arms nothing.
    if (van.IsValid()) {
        if (van.IsAlive()) van.OnDeath(MakeCallback(MVK_SCRIPT_FN(warehouseoj::cWHouseOJ::TruckHasBeenDestroyed)));
        van.OnInWater(MakeCallback(MVK_SCRIPT_FN(warehouseoj::cWHouseOJ::TruckHasBeenDestroyed)));
    }
    const ScriptPlayer& player = Player();
    if (player.IsValid()) {
        // Death and arrest share one handler, which ignores them until the raid counts as a
        // running mission.
        player.OnDeath(MakeCallback(MVK_SCRIPT_FN(warehouseoj::cWHouseOJ::PlayerDead)));
        player.OnBusted(MakeCallback(MVK_SCRIPT_FN(warehouseoj::cWHouseOJ::PlayerDead)));
        if (CompoundArea().IsValid()) {
            player.OnEnterArea(CompoundArea(), MakeCallback(MVK_SCRIPT_FN(warehouseoj::cWHouseOJ::PlayerIsInside)));
            player.OnLeaveArea(CompoundArea(), MakeCallback(MVK_SCRIPT_FN(warehouseoj::cWHouseOJ::PlayerIsOutside)));
        }
        if (OuterArea().IsValid()) {
            // Armed from the start although the van is not taken yet; MakeChaseCars itself turns
            // away the crossings that come too early.
            player.OnLeaveArea(OuterArea(), MakeCallback(MVK_SCRIPT_FN(warehouseoj::cWHouseOJ::MakeChaseCars)));
        }
    }
}

void cWHouseOJ::SetStateGetToGate() {
    // Guards 4 to 7 start from the same four patrol indices as guards 0 to 3. Those numbered below
    // innerGuards get false as their second argument, the others true.
    patrolStart = {0, 2, 4, 6, 0, 2, 4, 6};
    for (int32_t i = 0; i < guardCount; ++i) {
        const auto n = static_cast<size_t>(i);
        guards[n].Setup(patrolStart[n], i >= innerGuards, raidsDone);
    }
    // Has to follow the guards' Setup, because SetUpCover passes over guards whose ped does not
    // exist yet.
    SetUpCover(false);
    PlaceCoverCars();
    PlaceProps();
    PlaceVan();
    SetState(MVK_SCRIPT_FN(warehouseoj::cWHouseOJ::GetToGate));
}

// Fills the cover manager with the points and the living handles of the guards, each aimed at the
// player. With false it is only prepared: AlertCheck puts it into its update state when the first
// guard raises the alarm.
void cWHouseOJ::SetUpCover(bool startFighting) {
    for (const sCoverPoint& point : kCoverPoints) {
        coverManager.AddCoverPoint(point.hide, point.stepOut, point.heading, kCoverKind, kCoverNear, kCoverFar);
    }
    for (int32_t i = 0; i < guardCount; ++i) {
        const cGuardPed& guard = guards[static_cast<size_t>(i)];
        if (!guard.ped.IsValid()) continue;
        coverManager.AddPed(guard.ped, kNoCoverAction, true);
        coverManager.SetPedTarget(guard.ped, Player());
    }
    if (!startFighting) return;
    for (int32_t i = 0; i < guardCount; ++i) {
        cGuardPed& guard = guards[static_cast<size_t>(i)];
        guard.ClearCallbacks();
        guard.OnEnterState();
    }
    coverManager.SetState(MVK_SCRIPT_FN(cCoverManager::State_Update));
}

void cWHouseOJ::PlaceCoverCars() {
    for (size_t i = 0; i < coverCars.size(); ++i) {
        coverCars[i].Create(models[kCoverCarModels[i]], kCoverCarPlaces[i].position, kCoverCarPlaces[i].heading);
    }
}

void cWHouseOJ::PlaceProps() {
    for (size_t i = 0; i < props.size(); ++i) {
        // The old handle is let go before a new prop is assigned. If creation fails, that slot
        // stays empty and the remaining props are still placed.
        props[i].Reset();
        props[i].Assign(creation::CreateDynamicProp(kPropClass, kPlayer));
        if (!props[i].IsValid()) continue;
        props[i].SetPosition(kPropPlaces[i].position);
        props[i].SetTargetable(false);
        props[i].SetHeading(kPropPlaces[i].heading);
    }
}

void cWHouseOJ::PlaceVan() {
    van.Reset();
    van = creation::CreateVehicle(models[kModel79], kPlayer, 1, 0);
    if (!van.IsValid()) return;
    // Undone in DoneSlashing, just before the raid gives up its handle.
    van.SetTargetable(false);
    van.SetPosition(kVanPoint);
    van.SetHeading(kVanHeading);
    van.SetMoverBit0Inverse(1);
    // Nothing harms or moves the van until the gate is open.
    van.SetProofs(true, true, true, true, true, true, true, true, true);
    // Paired with AllowForces in LockSmashingComplete, which must pass the same value; the proofs
    // above are lifted at the same place.
    van.BlockForces(kVanHeldForces);
    const sRaidSetUp setUp = RaidSetUp(raidsDone);
    van.SetDamagePercent(setUp.vanDamagePercent);
    van.SetHotwireLevel(setUp.vanHotwireLevel);
}

// --- the gate ---

void cWHouseOJ::GetToGate() {
    const ScriptPlayer& player = Player();
    if (!player.IsValid()) return;
    // This happens after a failed try at the lock, since TriggerLockSmashing cleared the marker.
    // Waiting until he has moved off keeps the mini-game from starting again at once; Reset then
    // comes back here and the marker is made anew.
    if (!destinationMarker.IsValid() && GateCircle().IsPointInside(player.GetPosition(), 0)) {
        // Standing at the gate without its marker: he steps away first.
        player.OnFarFromPoint(kGatePoint, kGateRadius, MakeCallback(MVK_SCRIPT_FN(warehouseoj::cWHouseOJ::Reset)));
        return;
    }
    if (!destinationMarker.IsValid()) CreateGateMarker();
    player.OnNearPoint(kGatePoint, kGateRadius, MakeCallback(MVK_SCRIPT_FN(warehouseoj::cWHouseOJ::CheckSpeedAndHeading)));
}

bool cWHouseOJ::AtGate() const {
    const ScriptPlayer& player = Player();
    if (!player.IsValid()) return false;
    // On foot means that the player has no valid vehicle handle.
    return IsAtGate(!player.GetVehicle().IsValid(), player.GetPosition(), player.GetHeading()) &&
           player.IsParam855Clear();
}

void cWHouseOJ::CheckSpeedAndHeading() {
    // In spite of the method's name, the test covers vehicle, position, heading and one player
    // parameter.
    if (AtGate()) {
        SetState(MVK_SCRIPT_FN(warehouseoj::cWHouseOJ::TriggerLockSmashing));
        return;
    }
    // Not yet on foot facing the lock: looked at again while he stays near.
    SetState(MVK_SCRIPT_FN(warehouseoj::cWHouseOJ::GetToGate));
}

void cWHouseOJ::Reset() { SetState(MVK_SCRIPT_FN(warehouseoj::cWHouseOJ::GetToGate)); }

void cWHouseOJ::TriggerLockSmashing() {
    ClearCallbacks();
    destinationMarker.Clear();
    returnMarker.Clear();
    const ScriptPlayer& player = Player();
    // Finishing the game and walking away from the gate both lead to the same state. Neither
    // callback says whether the lock broke, so LockSmashingComplete asks IsLockSmashed.
    player.StartLockSmashGame(MakeCallback(MVK_SCRIPT_FN(warehouseoj::cWHouseOJ::SetStateLockSmashingComplete)));
    player.OnFarFromPoint(kGatePoint, kGateRadius,
                          MakeCallback(MVK_SCRIPT_FN(warehouseoj::cWHouseOJ::SetStateLockSmashingComplete)));
}

void cWHouseOJ::SetStateLockSmashingComplete() {
    SetState(MVK_SCRIPT_FN(warehouseoj::cWHouseOJ::LockSmashingComplete));
}

void cWHouseOJ::LockSmashingComplete() {
    ClearCallbacks();
    if (!IsLockSmashed()) {
        EndPdaMiniGame();
        // Being busted: nothing is left armed; the manager unloads the raid
        // once he is taken away.
        if (Player().IsValid() && Player().IsWastedOrBustedAndAlive()) return;
        SetState(MVK_SCRIPT_FN(warehouseoj::cWHouseOJ::GetToGate));
        return;
    }
    ClearHelp();
    creation::CreateSparks(kSparkPoint, kSparkSpread, kSparkCount, kSparkKind);
    EndPdaMiniGame();
    Show(kTextGetVan);
    if (van.IsValid()) {
        // The gate is open, so the van can now be harmed and its loss can fail the raid.
        van.SetProofs(false, false, false, false, false, false, false, false, false);
        van.AllowForces(kVanHeldForces);
    }
    // The second switch stays off for the length of the raid; Passed and Failed turn it on again.
    SetAmbientTaxisEnabled(true, false, true, true);
    // The compound's manual gate opens when asked, from here on.
    cGateManager& gates = gScriptMain.GateManager();
    gates.SetGateManualAt(kCompoundGate, false);
    gates.SetGateModeAt(kCompoundGate, cGate::kHeldOpen);
    MarkVan();
    MarkGuards();
    // From here PlayerDead can fail the raid. Each of the two ends has to clear this mark again.
    SetMissionBusy(true);
    ShowMissionTitle(static_cast<int32_t>(kTitleMission), static_cast<uint16_t>(kTitleMission));
    StartBrief(static_cast<int32_t>(kTitleMission), static_cast<uint16_t>(kTitleMission));
    cProgressRecord::SetWarehouseState(1);
    // Both values of the pair go to zero until DoneSlashing or RestoreTuning puts them back to
    // 100.
    SetPlayerPercentPair(kGangPair, 0, 0, kPlayer);
    SetState(MVK_SCRIPT_FN(warehouseoj::cWHouseOJ::GetToTruck));
}

// --- the van ---

bool cWHouseOJ::PlayerInVan() const {
    return van.IsValid() && Player().IsValid() && Player().GetVehicle().Equals(van);
}

void cWHouseOJ::GetToTruck() {
    if (!van.IsValid()) return;
    // A polling state with three outcomes: in the van it moves on, inside the outer box it looks
    // again after 10 frames, and outside it sends the player back to the compound.
    if (PlayerInVan()) {
        ClearCallbacks();
        coverManager.Finish();
        vanMarker.Clear();
        // vanTaken is already set if he got out during an earlier hot-wiring, and then the drive
        // starts directly.
        if (vanTaken != 0) {
            SetState(MVK_SCRIPT_FN(warehouseoj::cWHouseOJ::HotwiringComplete));
        } else {
            SetState(MVK_SCRIPT_FN(warehouseoj::cWHouseOJ::TriggerHotwiring));
        }
        return;
    }
    if (Player().IsValid() && OuterArea().IsPointInside(Player().GetPosition(), 0)) {
        AlertCheck();
        WaitFrames(kRecheckFrames, MakeCallback(MVK_SCRIPT_FN(warehouseoj::cWHouseOJ::RecheckTruck)));
        return;
    }
    ClearCallbacks();
    ClearAllObjectives();
    Show(kTextComeBack);
    MarkGateForReturn();
    vanMarker.Clear();
    MarkGuards();
    for (int32_t i = 0; i < guardCount; ++i) {
        cGuardPed& guard = guards[static_cast<size_t>(i)];
        // The guards go back to their rounds while he is away, but guardsAlerted keeps its value.
        if (guard.ped.IsValid()) guard.ReturnToPatrol();
    }
    SetState(MVK_SCRIPT_FN(warehouseoj::cWHouseOJ::GetBackToWarehouse));
}

void cWHouseOJ::AlertCheck() {
    for (int32_t i = 0; i < guardCount; ++i) {
        const cGuardPed& guard = guards[static_cast<size_t>(i)];
        // The first alerted guard raises the alarm for all. If guards 2 and 5 are both alerted at
        // one look, guard 2 does the work and the flag then skips guard 5. As only Init clears
        // guardsAlerted, the text appears once a raid.
        if (!guard.ped.IsValid() || guardsAlerted != 0 || guard.alerted == 0) continue;
        Show(kTextAlarm);
        for (int32_t j = 0; j < guardCount; ++j) {
            cGuardPed& other = guards[static_cast<size_t>(j)];
            if (!other.ped.IsValid()) continue;
            // Old callbacks are dropped before OnEnterState arms the guard afresh, so that the two
            // sets do not pile up.
            other.ClearCallbacks();
            other.OnEnterState();
        }
        coverManager.SetState(MVK_SCRIPT_FN(cCoverManager::State_Update));
        guardsAlerted = 1;
    }
}

void cWHouseOJ::TriggerHotwiring() {
    // Switched off again in HotwiringComplete, or in Failed if the raid ends first.
    SetHotwireSkipCheck(true);
    Player().OnHotwireSucceeded(MakeCallback(MVK_SCRIPT_FN(warehouseoj::cWHouseOJ::HotwiringComplete)));
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(warehouseoj::cWHouseOJ::PlayerLeftHotwiring)));
}

void cWHouseOJ::PlayerLeftHotwiring() {
    Show(kTextGetVan);
    MarkVan();
    vanTaken = 1;
    SetState(MVK_SCRIPT_FN(warehouseoj::cWHouseOJ::GetToTruck));
}

// Reached from the hot-wiring itself or straight from GetToTruck, so it sets everything the drive
// needs and does not count on TriggerHotwiring having just run.
void cWHouseOJ::HotwiringComplete() {
    ClearAllObjectives();
    Show(kTextToSafehouse);
    SetPlayerByteF(kPlayer, kVanVehicleDensity);
    SetPlayerByteE(kPlayer, kVanPedDensity);
    SetHotwireSkipCheck(false);
    vanTaken = 1;
    // Must come before the next state, which watches safehousePoint; MakeChaseCars hands the same
    // point to the chase cars.
    SetSafehouseDestination();
    SetState(MVK_SCRIPT_FN(warehouseoj::cWHouseOJ::TakeVanToSafehouse));
}

void cWHouseOJ::SetSafehouseDestination() {
    // Worked out from where the player is now. As CheckPlayerVehicle calls this again on each
    // return to the van, the destination can change during the drive.
    safehousePoint = GetSafehouseStartPoint(Player().GetPosition(), true);
    destinationMarker.Clear();
    destinationMarker = CreateMarkerAtPosition(safehousePoint, kMarkerAtPoint, 1);
    ConfigureMarker(destinationMarker, kDestinationColour, kDestinationDisplay, kFixedOne, 0);
    UpdateSafehouseMarkers(true, 1);
    SetGpsRouteToPoint(safehousePoint, false, kTextSafehouseRoute, kRouteColour);
}

void cWHouseOJ::TakeVanToSafehouse() {
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(warehouseoj::cWHouseOJ::PlayerLeftVan)));
    Player().OnNearPoint(safehousePoint, kSafehouseRadius,
                         MakeCallback(MVK_SCRIPT_FN(warehouseoj::cWHouseOJ::VanInSafehouse)));
}

void cWHouseOJ::PlayerLeftVan() {
    destinationMarker.Clear();
    ClearGpsRoute(true);
    // With the van lost or burning he is not asked to get back in, and no new state is set here.
    // The van's end is the business of TruckHasBeenDestroyed.
    if (!van.IsValid() || !van.IsAlive() || van.IsOnFire()) return;
    Show(kTextBackInVan);
    MarkVan();
    SetState(MVK_SCRIPT_FN(warehouseoj::cWHouseOJ::GetBackInVan));
}

void cWHouseOJ::GetBackInVan() {
    // Fires for any vehicle, so CheckPlayerVehicle has to find out whether it is the van.
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(warehouseoj::cWHouseOJ::CheckPlayerVehicle)));
}

void cWHouseOJ::CheckPlayerVehicle() {
    if (!PlayerInVan()) {
        // Another vehicle: the van is still waited for.
        SetState(MVK_SCRIPT_FN(warehouseoj::cWHouseOJ::GetBackInVan));
        return;
    }
    Show(kTextToSafehouse);
    vanMarker.Clear();
    SetSafehouseDestination();
    SetState(MVK_SCRIPT_FN(warehouseoj::cWHouseOJ::TakeVanToSafehouse));
}

void cWHouseOJ::VanInSafehouse() {
    // The watch for leaving the van must be gone before the scene at the safehouse, or getting out
    // would send him back to GetBackInVan.
    ClearCallbacks();
    ClearAllObjectives();
    if (van.IsValid()) van.BringToStop(true);
    coverManager.Finish();
    ReleaseGuards();
    destinationMarker.Clear();
    ClearGpsRoute(true);
    Player().SetWantedLevel(0, false, true, true);
    // Undone in DoneSlashing, which passes 1 as the first argument.
    Player().SetControlLock(0, 1);
    SetState(MVK_SCRIPT_FN(warehouseoj::cWHouseOJ::StartSlashing));
}

void cWHouseOJ::StartSlashing() {
    // Type, quantity and size were drawn in Init, so the load is settled before the player ever
    // sees the van.
    Player().StartVanSlashGame(MakeCallback(MVK_SCRIPT_FN(warehouseoj::cWHouseOJ::DoneSlashing)), drugType,
                               drugQuantity, largeLoad, kSlashFlag);
}

void cWHouseOJ::DoneSlashing() {
    // Called by the mini-game: the watchers of the van and the player go
    // now, so that nothing fails the raid after its load was taken.
    ClearCallbacks();
    // Needs the handle, so it comes before the Reset.
    if (van.IsValid()) van.SetTargetable(true);
    van.Reset();
    Player().SetControlLock(1, 1);
    SetPlayerByteF(kPlayer, kNormal);
    SetPlayerByteE(kPlayer, kNormal);
    // Counted before WaitForSave requests the autosave, so that the saved game holds the new
    // count.
    GameStats().AddTruckRobbed();
    Player().SetPercentParam(kNormal);
    SetPlayerPercentPair(kGangPair, kNormal, kNormal, kPlayer);
    WaitFrames(kSlashDoneFrames, MakeCallback(MVK_SCRIPT_FN(warehouseoj::cWHouseOJ::SetStateWaitForSave)));
}

void cWHouseOJ::WaitForSave() {
    ClearCallbacks();
    RequestAutosave();
    WaitFrames(kSaveFrames, MakeCallback(MVK_SCRIPT_FN(warehouseoj::cWHouseOJ::SetStatePassed)));
}

void cWHouseOJ::Passed() {
    ClearCallbacks();
    ended = 1;
    ShowBigMessage(kTextResultPassed, kTextPassed, kBigFont, kPassedFrames, true, true, false);
    PlayPassedSound();
    // The raid sends no end report, so no world refresh gives the ambient
    // paramedics back: the raid does.
    SetAmbientTaxisEnabled(true, true, true, true);
    SetMissionBusy(false);
}

// --- away from the van ---

void cWHouseOJ::GetBackToWarehouse() {
    // The box is set up on first use and kept for later trips out. Three cases follow: back inside
    // the outer box, already beyond the return box, or between the two, where both borders are
    // watched.
    if (!ReturnArea().IsValid()) ReturnArea().SetCentreSize(kReturnCentre, kReturnHalfSize);
    if (Player().IsValid() && OuterArea().IsPointInside(Player().GetPosition(), 0)) {
        SetState(MVK_SCRIPT_FN(warehouseoj::cWHouseOJ::PlayerComingBack));
        return;
    }
    // Gone past the return box before it was watched (a fast car between
    // two looks): its leave would never come, and the raid would keep the
    // side activity's mark for good.
    if (Player().IsValid() && !ReturnArea().IsPointInside(Player().GetPosition(), 0)) {
        SetState(MVK_SCRIPT_FN(warehouseoj::cWHouseOJ::PlayerRanAway));
        return;
    }
    Player().OnEnterArea(OuterArea(),
                         MakeCallback(MVK_SCRIPT_FN(warehouseoj::cWHouseOJ::SetStatePlayerComingBack)));
    Player().OnLeaveArea(ReturnArea(), MakeCallback(MVK_SCRIPT_FN(warehouseoj::cWHouseOJ::PlayerRanAway)));
}

void cWHouseOJ::PlayerComingBack() {
    ClearAllObjectives();
    Show(kTextGetVan);
    // While he was away this handle held the gate marker set by MarkGateForReturn; later it serves
    // for the safehouse.
    destinationMarker.Clear();
    returnMarker.Clear();
    MarkVan();
    ShowGuardBlips();
    SetState(MVK_SCRIPT_FN(warehouseoj::cWHouseOJ::GetToTruck));
}

void cWHouseOJ::PlayerRanAway() {
    // Only chooses the text that Failed shows.
    ranAway = 1;
    SetState(MVK_SCRIPT_FN(warehouseoj::cWHouseOJ::Failed));
}

void cWHouseOJ::MakeChaseCars() {
    // Leaving on foot before the van is taken brings nobody, and chaseCarsMade keeps a second
    // crossing with the van from creating the cars again.
    if (vanTaken == 0 || chaseCarsMade != 0) return;
    Show(kTextChased);
    chaseOffsets = kChaseOffsets;
    for (int32_t i = 0; i < chaseCarCount; ++i) {
        const auto n = static_cast<size_t>(i);
        chaseCars[n].Create(models[kModel85], kChaseSpawns[n], kChaseHeading, chaseOffsets[n], safehousePoint);
    }
    chaseCarsMade = 1;
}

void cWHouseOJ::PlayerIsInside() {
    // Sets the flag on all eight slots, including those this raid does not use.
    for (cGuardPed& guard : guards) guard.playerInside = 1;
    playerInside = 1;
}

void cWHouseOJ::PlayerIsOutside() {
    playerInside = 0;
    // Once the van is taken the compound's cars and props are given up here. The early return
    // leaves the guards' own playerInside at 1.
    if (vanTaken != 0) {
        ReleaseCoverCars();
        ReleaseProps();
        coverManager.Finish();
        MarkGuards();
        return;
    }
    for (cGuardPed& guard : guards) guard.playerInside = 0;
}

// --- the ends ---

void cWHouseOJ::TruckHasBeenDestroyed() {
    if (ended != 0) return;
    // Death and water can both report the same van. Clearing the callbacks and resetting the
    // handle keeps the second report from running this again.
    ClearCallbacks();
    ClearObjective();
    ClearAllObjectives();
    RecallChaseCars();
    vanMarker.Clear();
    van.Reset();
    // Remembered because Failed runs 45 frames later, when the van handle no longer tells why the
    // raid ended.
    vanDestroyed = 1;
    SetState(MVK_SCRIPT_FN(warehouseoj::cWHouseOJ::WaitBeforeFailed));
}

void cWHouseOJ::WaitBeforeFailed() {
    ClearCallbacks();
    WaitFrames(kFailDelayFrames, MakeCallback(MVK_SCRIPT_FN(warehouseoj::cWHouseOJ::SetStateFailed)));
}

void cWHouseOJ::PlayerDead() {
    // Before the gate the raid was no side activity yet: nothing fails.
    if (ended != 0 || !IsMissionRunning()) return;
    SetState(MVK_SCRIPT_FN(warehouseoj::cWHouseOJ::Failed));
}

// Serves the losing path. DoneSlashing makes the same three resets on the winning one, so a new
// setting has to be added in both places.
void cWHouseOJ::RestoreTuning() const {
    SetPlayerPercentPair(kGangPair, kNormal, kNormal, kPlayer);
    SetPlayerByteF(kPlayer, kNormal);
    SetPlayerByteE(kPlayer, kNormal);
}

void cWHouseOJ::Failed() {
    ClearCallbacks();
    ended = 1;
    ReleaseGuards();
    van.Reset();
    vanMarker.Clear();
    destinationMarker.Clear();
    returnMarker.Clear();
    ClearGpsRoute(true);
    ReleaseCoverCars();
    ReleaseProps();
    RestoreTuning();
    SetHotwireSkipCheck(false);
    // A dead player gets no result on screen. For a living one the lost van takes precedence over
    // running away, and any other cause gets the plain line without a reason.
    if (PlayerInPlay()) {
        if (vanDestroyed != 0) {
            ShowBigMessage(kTextResultFailed, kTextVanDestroyed, kBigFont, kFailedFrames, true, true, false);
        } else if (ranAway != 0) {
            ShowBigMessage(kTextResultFailed, kTextRanAway, kBigFont, kFailedFrames, true, true, false);
        } else {
            ShowBigMessageLine(kTextResultFailed, kBigFont, kFailedFrames, true, true);
        }
    }
    SetAmbientTaxisEnabled(true, true, true, true);
    SetMissionBusy(false);
}

// --- routines ---

void cWHouseOJ::RecallChaseCars() {
    // The van can be lost before MakeChaseCars has run, so Recall also meets cars that were never
    // created.
    for (int32_t i = 0; i < chaseCarCount; ++i) chaseCars[static_cast<size_t>(i)].Recall();
}

void cWHouseOJ::ReleaseGuards() {
    coverManager.Finish();
    for (int32_t i = 0; i < guardCount; ++i) {
        cGuardPed& guard = guards[static_cast<size_t>(i)];
        if (!guard.ped.IsValid()) continue;
        guard.ClearCallbacks();
        guard.alerted = 1;
        guard.blip.Clear();
        // A guard in view is only let go and stays in the world, so nobody vanishes before the
        // player's eyes; one out of view is deleted.
        if (guard.ped.IsOnScreen()) {
            guard.ped.Reset();
        } else {
            guard.ped.Delete(0);
        }
    }
}

void cWHouseOJ::ReleaseCoverCars() {
    for (cCoverCar& car : coverCars) car.Release();
}

void cWHouseOJ::ReleaseProps() {
    for (DynamicProp& prop : props) prop.Reset();
}

void cWHouseOJ::MarkVan() {
    // Several states call this without knowing whether a marker is there, so an existing one is
    // kept. A lost or burning van gets none.
    if (!van.IsValid() || !van.IsAlive() || van.IsOnFire() || vanMarker.IsValid()) return;
    vanMarker = CreateMarkerOnEntity(van, kMarkerOnEntity, 1);
    ConfigureMarker(vanMarker, kVanBlipColour, 0, kFixedOne, 0);
}

void cWHouseOJ::MarkGateForReturn() {
    // Two separate markers at the same point: the gate's 3D marker and a second one held in
    // returnMarker. Each is made only if missing.
    if (!destinationMarker.IsValid()) CreateGateMarker();
    if (returnMarker.IsValid()) return;
    returnMarker = CreateMarkerAtPosition(kGateMarkerPoint, kMarkerAtPoint, 1);
    ConfigureMarker(returnMarker, kDestinationColour, kReturnDisplay, kFixedOne, 0);
}

void cWHouseOJ::MarkGuards() {
    for (int32_t i = 0; i < guardCount; ++i) {
        cGuardPed& guard = guards[static_cast<size_t>(i)];
        if (guard.ped.IsValid()) guard.ShowBlip();
    }
}

void cWHouseOJ::ShowGuardBlips() {
    for (int32_t i = 0; i < guardCount; ++i) {
        cGuardPed& guard = guards[static_cast<size_t>(i)];
        // Only recolours blips that exist; creating them is left to MarkGuards.
        if (guard.ped.IsValid() && guard.blip.IsValid()) ConfigureMarker(guard.blip, kGuardBlipColour, 0, kFixedOne, 0);
    }
}

// --- forwarders ---

void cWHouseOJ::RecheckTruck() { SetState(MVK_SCRIPT_FN(warehouseoj::cWHouseOJ::GetToTruck)); }
void cWHouseOJ::SetStateWaitForSave() { SetState(MVK_SCRIPT_FN(warehouseoj::cWHouseOJ::WaitForSave)); }
void cWHouseOJ::SetStatePassed() { SetState(MVK_SCRIPT_FN(warehouseoj::cWHouseOJ::Passed)); }
void cWHouseOJ::SetStateFailed() { SetState(MVK_SCRIPT_FN(warehouseoj::cWHouseOJ::Failed)); }
void cWHouseOJ::SetStatePlayerComingBack() {
    SetState(MVK_SCRIPT_FN(warehouseoj::cWHouseOJ::PlayerComingBack));
}

namespace {

// Stop clears the descriptor's stop request and deletes the root, which
// kills every handle of the raid at once; its entities stay in the world.
cScriptModule<cWHouseOJ, &cWHouseOJ::Init> gRaid("CWHouseOJ");

}  // namespace

// gRaid has internal linkage, so other files reach the module through this function.
Script& WarehouseRaidModule() { return gRaid; }

}  // namespace warehouseoj

void RegisterWarehouseRaidModule() {
    RegisterOverlayModule(warehouseoj::kDescriptor, warehouseoj::WarehouseRaidModule());
}
