/*
 * Runs the mission as a chain of states: a film, a drive to a warehouse, a lock to smash, a truck
 * to hot-wire, a fight behind a closed gate and a drive to a garage where the load is slashed
 * open. A state registers callbacks and returns, and the one that fires picks the next state.
 * Entering a state drops the old callbacks, after which OnEnterState arms the lasting watches
 * again; several handlers that clear callbacks without changing state therefore call
 * ArmPlayerWatch themselves. Flags such as compoundSetUp, gateLocked and chaseTriggered carry past
 * events from state to state. Passed and Failed share the same restoring and clean-up steps.
 */
#include "missions/ken_a/kena07.h"

#include <cstdlib>

#include "engine/core/RandomInt.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/ambient/GateManager.h"
#include "missions/main/MainScript.h"
#include "missions/main/TripSkip.h"
#include "script/library/ScriptFunctions.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/CreationCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PdaScriptCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"
#include "script/runtime/ScriptText.h"
#include "script/runtime/TimeOfDay.h"

CKEN_A07 gKEN_A07("CKEN_A07");

// The cast is unchecked: it relies on the module's main process being a cKEN_A07, and a null
// process comes out as null.
kena07::cKEN_A07* KenA07Process() { return static_cast<kena07::cKEN_A07*>(gKEN_A07.MainProcess()); }

void RegisterKenA07Module() { kena::RegisterModule(kena07::kMissionId, gKEN_A07); }

namespace kena07 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kObjectiveFrames = 200;
constexpr int32_t kLongObjectiveFrames = 210;
constexpr int32_t kCentredFrames = 210;
constexpr int32_t kCentredColour = 1;
constexpr int32_t kWholeSize = kFixedOne;
constexpr int32_t kPlaceBlipKind = 1;
constexpr int32_t kPlaceBlipPulse = 1;
constexpr int32_t kPlaceBlipColour = 7;
constexpr int32_t kPlaceBlipMode = 1;
constexpr int32_t kRouteColour = 7;
constexpr int32_t kTruckBlipKind = 4;
constexpr int32_t kTruckBlipPulse = 1;
constexpr int32_t kTruckBlipColour = 9;
constexpr int32_t kGuardBlipColour = 5;
constexpr int32_t kGuardBlipMode = 2;
constexpr int32_t kLockMarkerHeading = 180;
constexpr uint8_t kLockMarkerChevron = 2;
constexpr int32_t kLockMarkerType = 7;
constexpr int32_t kLockMarkerVariant = 0;
constexpr int32_t kFacingHeading = 180;
constexpr int32_t kFacingTolerance = 60;
constexpr int32_t kPropClass = 6;
constexpr int32_t kDefaultDriver = 1;
constexpr int32_t kTruckDamagePercent = 30;
constexpr int32_t kTruckAlarm = 1;
constexpr int32_t kWantedPercentStart = 16;
constexpr int32_t kWantedPercentEnd = 100;
constexpr int32_t kGangPair = 8;
constexpr int32_t kGang = 8;
constexpr uint8_t kPlayerByteCompound = 10;
constexpr uint8_t kPlayerByteFightWon = 50;
constexpr uint8_t kPlayerByteEnd = 100;
constexpr int32_t kPercentFull = 100;
// The lock's shrapnel and sparks.
constexpr int32_t kShrapnelKind = 44393;
constexpr int32_t kShrapnelPieces = 4;
constexpr int32_t kSparkHeight = 8192;
constexpr int32_t kSparkCount = 300;
constexpr int32_t kSparkSpread = 2;
// The gate fight's cover points.
constexpr int32_t kCoverKind = 1;
constexpr int32_t kCoverNear = 20480;
constexpr int32_t kCoverFar = 102400;
constexpr int32_t kNoCoverAction = 2;
// The slashing game: the good its load is, and its settings.
constexpr int32_t kSlashGoods = 1106;
constexpr int32_t kSlashLevel = 3;
constexpr int32_t kSlashOptionA = 1;
constexpr int32_t kSlashOptionB = 0;
constexpr int32_t kTripSkipState = 0;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
void ShowObjective(uint16_t textId, int32_t frames = kObjectiveFrames) { PrintObjective(textId, frames, true, true); }
void ShowCentred(uint16_t textId) { PrintCentredText(textId, 0, kCentredFrames, kCentredColour); }
// Passes over an empty handle, so callers can clear a blip without knowing whether it was ever put
// up.
void ClearIfValid(Location& location) {
    if (location.IsValid()) location.Clear();
}

// The squares are summed in 64 bits, because a difference of 100000 already squares to
// 10000000000, past the 32-bit limit of 2147483647. Comparing squares also spares the callers a
// root.
int64_t DistanceSquared3D(const sFixedVector& a, const sFixedVector& b) {
    const int64_t dx = a.x - b.x;
    const int64_t dy = a.y - b.y;
    const int64_t dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}
// A point at exactly the given distance is not closer. The cast comes before the multiplication so
// that the product itself is 64 bits wide: 50000 squared is 2500000000.
bool IsCloserThan(const sFixedVector& a, const sFixedVector& b, int32_t distance) {
    return DistanceSquared3D(a, b) < static_cast<int64_t>(distance) * distance;
}

// "Fade out, then" and "fade in, then": the first screen is looked at,
// both are faded.
bool IsFirstScreenFadedOut() { return IsFadedOut(GetPlayer(kFirstPlayer), true, false); }

}  // namespace

// Takes plain values rather than the player, so the rule stands apart from how they are read.
// Someone in a vehicle, or at kLockRange or beyond, fails before the heading is looked at.
bool IsFacingLock(bool onFoot, const sFixedVector& position, int32_t heading) {
    if (!onFoot || !IsCloserThan(position, kLockPoint, cKEN_A07::kLockRange)) return false;
    // C++ keeps the sign of a remainder, hence the added 360: -190 becomes 170, which is 10 from
    // 180 and passes. 480 becomes 120, which is exactly 60 away and fails, so whole headings from
    // 121 to 239 count as facing.
    const int32_t normalised = ((heading % 360) + 360) % 360;
    return std::abs(normalised - kFacingHeading) < kFacingTolerance;
}

// --- start and the always-on callbacks --------------------------------------

cKEN_A07::~cKEN_A07() {
    // Walks the array backwards and skips entries without a resource id, so a process destroyed
    // before its requests were made releases nothing. The models are held until here because cars
    // are created from them well into the mission.
    for (auto it = models.rbegin(); it != models.rend(); ++it) {
        if (it->GetResourceId() != kNoResourceId) it->Release();
    }
}

void cKEN_A07::Launch() {
    LoadMissionText(kena::FindModuleRow(kMissionId)->textTable);
    // The pending set only: the cycle moves to it in its own time.
    if (GetClockSpeed() == kAvoidedTimeCycleSet) SetClockSpeed(0, false);
    // kModelRequestOrder holds indexes into both arrays, so the order of requests can differ from
    // the order in which the models are stored.
    for (const size_t model : kModelRequestOrder) models[model].Request(kModels[model]);
    // A player out of play at a state entry takes the death path, which
    // reports (0, 0, 0) through Failed: the pass and the truck's delayed
    // fail never run for him.
    NameEndPaths(MVK_SCRIPT_FN(cKEN_A07::PlayerDeadArrest), MVK_SCRIPT_FN(cKEN_A07::Failed),
                 MVK_SCRIPT_FN(cKEN_A07::Passed));
    // The film and everything after it wait for the models, which is why later states create cars
    // and props without checking for them.
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cKEN_A07::SetStatePlayMovie)));
}

// Runs as a state is entered, once the previous state's callbacks are gone, and puts back the
// watches that belong to the mission rather than to one state. A trigger meant to last across
// states has to be armed here, or the next SetState loses it.
void cKEN_A07::OnEnterState() {
    if (truck.IsValid()) {
        const sCallbackHandle lost = MakeCallback(MVK_SCRIPT_FN(cKEN_A07::WaitTruckDestroyed));
        // The death watch is for a truck still alive, while the water watch is armed on any valid
        // one. Both lead to the same delayed fail.
        if (truck.IsAlive()) truck.OnDeath(lost);
        truck.OnInWater(lost);
    }
    if (kena::IsPlayerUp()) {
        ArmPlayerWatch();
    } else if (kena::IsPlayerLostUnreported() && !IsEntering(MVK_SCRIPT_FN(cKEN_A07::Failed))) {
        // The IsEntering test on the way here keeps Failed's own entry from asking for Failed
        // again. The return leaves the remaining watches unarmed for a state that is being
        // abandoned.
        SetState(MVK_SCRIPT_FN(cKEN_A07::Failed));
        return;
    }
    if (compoundArea.IsValid()) {
        // These two keep playerInside and the guards' copies of it current. The area gets its box
        // in SetUpMission, so the states before that arm nothing.
        Player().OnEnterArea(compoundArea, MakeCallback(MVK_SCRIPT_FN(cKEN_A07::PlayerIsInside)));
        Player().OnLeaveArea(compoundArea, MakeCallback(MVK_SCRIPT_FN(cKEN_A07::PlayerIsOutside)));
    }
    if (chaseTriggered == 0 && gateLocked != 0 && chaseArea.IsValid()) {
        // The leave trigger posts only at a crossing: a player who crossed
        // while it was down (in the same dispatch as another state change)
        // would never be chased. Out already, the chase starts now.
        if (IsPlayerInside(chaseArea)) {
            Player().OnLeaveArea(chaseArea, MakeCallback(MVK_SCRIPT_FN(cKEN_A07::TriggerChaseCars)));
        } else {
            TriggerChaseCars();
        }
    }
    TripSkip().SetSkipCallback(MakeCallback(MVK_SCRIPT_FN(cKEN_A07::TripSkipTriggered)));
}

// Death and arrest share one handler. Besides OnEnterState, it is called after a bare
// ClearCallbacks, where no state entry would put the watch back.
void cKEN_A07::ArmPlayerWatch() {
    kena::ArmDeathAndArrest(*this, kena::eDeathWatch::kWhilePlayerUp, MVK_SCRIPT_FN(cKEN_A07::PlayerDeadArrest),
                            MVK_SCRIPT_FN(cKEN_A07::PlayerDeadArrest));
}

bool cKEN_A07::IsPlayerInTruck() const {
    const Vehicle inside = Player().GetVehicle();
    // On foot the player's vehicle handle is empty; both handles are tested first so that two
    // empty ones cannot be taken for a match.
    return inside.IsValid() && truck.IsValid() && inside.Equals(truck);
}

bool cKEN_A07::IsPlayerInside(const Area& area) const {
    // A missing area or player gives false as well, so false does not prove that he is outside.
    // OnEnterState tests chaseArea before it reads false as a crossing.
    return area.IsValid() && Player().IsValid() && area.ContainsEntity(Player().GetEntity(), kInsideTolerance);
}

// --- helpers ----------------------------------------------------------------

void cKEN_A07::MarkWarehouse() {
    // The blip is made first because the route is tied to it. Taking this guidance down needs two
    // steps: clearing destinationBlip and removing the route target at kWarehousePoint.
    destinationBlip = CreateMarkerAtPosition(kWarehousePoint, kPlaceBlipKind, kPlaceBlipPulse);
    SetGpsRouteToLocation(kWarehousePoint, false, kTextWarehouseRoute, kRouteColour, destinationBlip);
    ConfigureMarker(destinationBlip, kPlaceBlipColour, kPlaceBlipMode, kWholeSize, 0);
}

void cKEN_A07::MarkTruck() {
    // For a missing or undrivable truck nothing is marked, so callers may ask for the marker
    // without testing the truck themselves.
    if (!truck.IsValid() || !truck.IsDrivable()) return;
    truckBlip = CreateMarkerOnEntity(truck, kTruckBlipKind, kTruckBlipPulse);
    ConfigureMarker(truckBlip, kTruckBlipColour, 0, kWholeSize, 0);
}

void cKEN_A07::MarkGarage() {
    destinationBlip = CreateMarkerAtPosition(kGarageBlipPoint, kPlaceBlipKind, kPlaceBlipPulse);
    if (destinationBlip.IsValid()) ConfigureMarker(destinationBlip, kPlaceBlipColour, kPlaceBlipMode, kWholeSize, 0);
    // Close by, the blip alone shows the way.
    if (IsCloserThan(Player().GetPosition(), kGarageBlipPoint, kGarageRouteRange)) return;
    SetGpsRouteToLocation(kGarageBlipPoint, false, kTextGarageRoute, kRouteColour, destinationBlip);
}

// Takes down what MarkGarage and chevronHelp put up. The route target is removed without a test,
// although MarkGarage sets none when the player is close by.
void cKEN_A07::ClearGarageGuidance() {
    ClearIfValid(destinationBlip);
    RemoveGpsRouteTarget(kGarageBlipPoint);
    ClearIfValid(chevronHelp.blip);
}

void cKEN_A07::CreateStartCar() {
    startCar = creation::CreateVehicle(models[kStartCarModel], kFirstPlayer, kDefaultDriver, 0);
    startCar.SetPosition(kStartCarPoint, 1, 0);
    startCar.SetHeading(0);
    // It stays in the world as an ordinary car.
    if (startCar.IsValid()) startCar.Reset();
}

// Unlike the start car, the truck's handle is kept, since the watches, the hot-wiring and the
// garage all work through it. It stays untargetable until SetUpSlashing or one of the two endings
// turns targeting back on.
void cKEN_A07::CreateTruck() {
    truck = creation::CreateVehicle(models[kTruckModel], kFirstPlayer, kDefaultDriver, 0);
    truck.SetTargetable(false);
    truck.SetDamagePercent(kTruckDamagePercent);
    truck.SetPosition(kTruckPoint, 0, 0);
    truck.SetHeading(kTruckHeading);
    truck.SetAlarm(kTruckAlarm);
}

bool cKEN_A07::IsPlayerFacingLock() const {
    const ScriptPlayer& player = Player();
    if (!player.IsValid()) return false;
    // An empty vehicle handle is what counts as being on foot. The parameter is tested last, after
    // place and heading have passed.
    return IsFacingLock(!player.GetVehicle().IsValid(), player.GetPosition(), player.GetHeading()) &&
           player.IsParam855Clear();
}

int32_t cKEN_A07::FindCompoundGate() const {
    // The absence of a gate manager is reported as kNoGate too, so one comparison in the callers
    // covers both a missing manager and a missing gate.
    if (!gScriptMain.HasGateManager()) return cGateManager::kNoGate;
    return gScriptMain.GateManager().FindGate(kGatePoint);
}

// The gate manager's own mode setting puts back the gate's streaming
// trigger, should a mission have taken it out.
void cKEN_A07::OpenCompoundGate() {
    if (FindCompoundGate() == cGateManager::kNoGate) return;
    gScriptMain.GateManager().SetGateModeAt(kGatePoint, cGate::kHeldOpen);
}

void cKEN_A07::CloseCompoundGate() {
    if (FindCompoundGate() == cGateManager::kNoGate) return;
    gScriptMain.GateManager().SetGateModeAt(kGatePoint, cGate::kHeldClosed);
}

void cKEN_A07::SetUpGateFight() {
    for (const sGateCoverPoint& point : kGateCoverPoints) {
        // The points and the guards are registered before the target and the updating state are
        // set, so the manager's first update has both to work with.
        gateCover.AddCoverPoint(point.first, point.second, point.heading, kCoverKind, kCoverNear, kCoverFar);
    }
    for (size_t i = 0; i < gateGuards.size(); ++i) {
        gateGuards[i].Start(kGateGuardPlaces[i].position, kGateGuardPlaces[i].heading);
        // The ped is handed over after Start has been called on its guard. The guards and
        // kGateGuardPlaces are walked by the same index and must stay equally long.
        gateCover.AddPed(gateGuards[i].ped, kNoCoverAction, true);
    }
    gateCover.SetTarget(Player());
    gateCover.SetState(MVK_SCRIPT_FN(cCoverManager::State_Update));
}

void cKEN_A07::StartChaseCars() {
    for (cChaseCar& car : chaseCars) car.Start(models[kGuardCarModel]);
}

void cKEN_A07::GateGuardMarkersMode2() {
    for (const cGateGuard& guard : gateGuards) {
        // A guard already gone, or one without a marker, is passed over.
        if (!guard.ped.IsValid() || !guard.marker.IsValid()) continue;
        Marker copy = guard.marker;
        ConfigureMarker(copy, kGuardBlipColour, kGuardBlipMode, kWholeSize, 0);
    }
}

// --- the opening ------------------------------------------------------------

void cKEN_A07::SetStatePlayMovie() { SetState(MVK_SCRIPT_FN(cKEN_A07::PlayMovie)); }

void cKEN_A07::PlayMovie() {
    // The done handle is set before the scene's first state, so that it is in place however soon
    // the scene ends.
    intro.done = MakeCallback(MVK_SCRIPT_FN(cKEN_A07::SetStateWaitAfterMovie));
    intro.SetState(MVK_SCRIPT_FN(cIntro::Begin));
}

// WaitFrames, fades and sub-scenes are often given wrappers like this one instead of the state's
// own method. Going through SetState makes the change a real state entry, with the old callbacks
// dropped and OnEnterState run; a direct call would skip both.
void cKEN_A07::SetStateWaitAfterMovie() { SetState(MVK_SCRIPT_FN(cKEN_A07::WaitAfterMovie)); }

void cKEN_A07::WaitAfterMovie() { WaitFrames(kMovieWaitFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A07::SetUpMission))); }

void cKEN_A07::SetUpMission() {
    // Reached straight from a frame wait and not through SetState, so the player's watch has to be
    // armed again by hand.
    ClearCallbacks();
    ArmPlayerWatch();
    // The skip refuses a point it already stores and a fourth one.
    TripSkip().AddSkipPoint(kTripSkipPoint, kTripSkipHeading);
    // The flags start from zero before any area has a box, because OnEnterState reads
    // chaseTriggered and gateLocked together with chaseArea.
    playerInside = truckDestroyed = playerRanAway = gateLocked = 0;
    chaseTriggered = chaseWarningShown = compoundSetUp = playerWasInVehicle = 0;
    // RestorePlayerSettings undoes these at the end: the 16 set here goes back to 100, and the
    // pair's second value goes from 0 to 100.
    Player().SetPercentParam(kWantedPercentStart);
    SetPlayerPercentPair(kGangPair, kPercentFull, 0, kFirstPlayer);
    ReduceGangHate(kGang);
    compoundArea.SetCentreSize(kCompoundBox.centre, kCompoundBox.halfSize);
    yardArea.SetCentreSize(kYardBox.centre, kYardBox.halfSize);
    spawnOffArea.SetCentreSize(kSpawnOffBox.centre, kSpawnOffBox.halfSize);
    chaseArea.SetCentreSize(kChaseBox.centre, kChaseBox.halfSize);
    approachArea.SetCentreSize(kApproachBox.centre, kApproachBox.halfSize);
    warehouseArea.SetCentreSize(kWarehouseBox.centre, kWarehouseBox.halfSize);
    CreateStartCar();
    // Stays off through the whole mission, and CleanUpForEnd turns it back on.
    spawnOffArea.SetSpawningOff(true);
    ShowCentred(kTextSetUp);
    ShowObjective(kTextGetToWarehouse);
    MarkWarehouse();
    // With the screen already visible there is no fade whose end could move the mission on, so the
    // state is changed directly.
    if (!IsFirstScreenFadedOut()) {
        SetState(MVK_SCRIPT_FN(cKEN_A07::CheckForDebug));
        return;
    }
    FadeIn(GetPlayer(kFirstPlayer), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A07::SetStateCheckForDebug)), true,
           true);
}

void cKEN_A07::SetStateCheckForDebug() { SetState(MVK_SCRIPT_FN(cKEN_A07::CheckForDebug)); }

// Passes straight on to the drive.
void cKEN_A07::CheckForDebug() { SetState(MVK_SCRIPT_FN(cKEN_A07::GetToWarehouse)); }

// --- the drive to the warehouse ---------------------------------------------

void cKEN_A07::GetToWarehouse() {
    // This state is entered again after SetUpCompound and after a trip skip; the flag keeps the
    // guards, cars and truck from being created a second time.
    if (compoundSetUp == 0) {
        Player().OnEnterArea(approachArea, MakeCallback(MVK_SCRIPT_FN(cKEN_A07::SetUpCompound)));
    }
    // Someone already in the box, for instance after a trip skip, may have no edge left to cross,
    // so he is looked for before the enter trigger is armed.
    if (IsPlayerInside(warehouseArea)) {
        SetState(MVK_SCRIPT_FN(cKEN_A07::TriggerWarehouseCutscene));
        return;
    }
    Player().OnEnterArea(warehouseArea, MakeCallback(MVK_SCRIPT_FN(cKEN_A07::SetStateTriggerWarehouseCutscene)));
}

// Fills the compound when the player reaches the approach box, ahead of his arrival: guards,
// cover, parked cars, props and the truck. It runs as a callback in the middle of the drive and
// then returns to the same state.
void cKEN_A07::SetUpCompound() {
    ClearCallbacks();
    SetPlayerByteF(kFirstPlayer, kPlayerByteCompound);
    // GetToGate tests this area to see whether he is still standing at the lock.
    lockArea.SetCentreRadius(kLockPoint, kLockRange);
    SetAmbientTrucksEnabled(false);
    guardManager.alerted = 0;
    for (int32_t i = 0; i < kGuardCount; ++i) {
        const auto n = static_cast<size_t>(i);
        // Each guard's start point and roof flag are stored in the manager as well as passed to
        // the guard.
        guardManager.startPoints[n] = kGuardStartPoints[n];
        guardManager.roofFlags[n] = kGuardRoofFlags[n];
        guardManager.guards[n].Start(kGuardStartPoints[n], kGuardRoofFlags[n] != 0);
    }
    guardManager.SetUpCover(false);
    // The first cover car uses the guards' car model, the other two have models of their own;
    // places are matched by index.
    coverCars[0].Create(models[kGuardCarModel], kCoverCarPlaces[0].position, kCoverCarPlaces[0].heading);
    coverCars[1].Create(models[kCoverCar1Model], kCoverCarPlaces[1].position, kCoverCarPlaces[1].heading);
    coverCars[2].Create(models[kCoverCar2Model], kCoverCarPlaces[2].position, kCoverCarPlaces[2].heading);
    for (size_t i = 0; i < props.size(); ++i) {
        props[i] = creation::CreateDynamicProp(kPropClass, kFirstPlayer);
        props[i].SetPosition(kPropPlaces[i].position, 0, 0);
        props[i].SetHeading(kPropPlaces[i].heading);
        props[i].SetTargetable(false);
    }
    CreateTruck();
    // Set before the state is entered again, since GetToWarehouse would otherwise arm the approach
    // trigger anew.
    compoundSetUp = 1;
    SetState(MVK_SCRIPT_FN(cKEN_A07::GetToWarehouse));
}

void cKEN_A07::SetStateTriggerWarehouseCutscene() { SetState(MVK_SCRIPT_FN(cKEN_A07::TriggerWarehouseCutscene)); }

// Entered as a state, which has cleared the callbacks and armed the
// always-on ones again: the player's death in the scene ends the mission
// at once rather than when the scene is over.
void cKEN_A07::TriggerWarehouseCutscene() {
    ClearGpsRoute(true);
    ClearIfValid(destinationBlip);
    RemoveGpsRouteTarget(kWarehousePoint);
    midtro1.done = MakeCallback(MVK_SCRIPT_FN(cKEN_A07::SetStateGetToGate));
    midtro1.SetState(MVK_SCRIPT_FN(cMidtro1::Begin));
}

// --- the gate's lock --------------------------------------------------------

void cKEN_A07::SetStateGetToGate() {
    ShowCentred(kTextAtWarehouse);
    ShowObjective(kTextGetToLock);
    // A later launch of the mission offers the skip.
    TripSkip().SetSkipState(kTripSkipState);
    // The guards have existed since SetUpCompound, but get their markers here, once the warehouse
    // scene is over.
    for (cGuardPed& guard : guardManager.guards) guard.CreateMarker();
    CreateMarker3DAt(destinationBlip, kLockMarkerPoint, kLockMarkerHeading, kLockMarkerChevron, kLockMarkerType,
                     kLockMarkerVariant);
    SetState(MVK_SCRIPT_FN(cKEN_A07::GetToGate));
}

void cKEN_A07::GetToGate() {
    // Three cases follow. With the marker up, the near trigger is armed. Without it and at the
    // lock, he first has to step away. Without it and elsewhere, the objective and marker are put
    // up again before the trigger.
    const sCallbackHandle near = MakeCallback(MVK_SCRIPT_FN(cKEN_A07::CheckSpeedAndHeading));
    if (destinationBlip.IsValid()) {
        Player().OnNearPoint(kLockPoint, kLockRange, near);
        return;
    }
    if (IsPlayerInside(lockArea)) {
        // At the lock without its marker (a game just lost): he steps away
        // before it is offered again.
        Player().OnFarFromPoint(kLockPoint, kLockRange, MakeCallback(MVK_SCRIPT_FN(cKEN_A07::Reset)));
        return;
    }
    ShowObjective(kTextGetToLock);
    CreateMarker3DAt(destinationBlip, kLockMarkerPoint, kLockMarkerHeading, kLockMarkerChevron, kLockMarkerType,
                     kLockMarkerVariant);
    Player().OnNearPoint(kLockPoint, kLockRange, near);
}

// Clears no progress: it enters GetToGate again, now with the player away from the lock, so the
// marker comes back.
void cKEN_A07::Reset() { SetState(MVK_SCRIPT_FN(cKEN_A07::GetToGate)); }

// The near trigger posts at every test while he stays near: a player who
// is not yet on foot facing the lock is looked at again.
void cKEN_A07::CheckSpeedAndHeading() {
    if (IsPlayerFacingLock()) SetState(MVK_SCRIPT_FN(cKEN_A07::TriggerMiniGame));
}

// The same handler is registered for the game's end and for walking out of range. MiniGameComplete
// tells the two apart by asking whether the lock is smashed.
void cKEN_A07::TriggerMiniGame() {
    ClearAllObjectives();
    ClearIfValid(destinationBlip);
    RemoveGpsRouteTarget(kWarehousePoint);
    const sCallbackHandle complete = MakeCallback(MVK_SCRIPT_FN(cKEN_A07::SetStateMiniGameComplete));
    Player().StartLockSmashGame(complete);
    // Tells CleanUpForEnd that a game is on the screen, should the mission end before
    // MiniGameComplete runs.
    miniGameOn = 1;
    SetPdaMiniGameTapHandle(MakeCallback(MVK_SCRIPT_FN(cKEN_A07::MakeShrapnel)));
    Player().OnFarFromPoint(kLockPoint, kLockRange, complete);
}

// Called for a tap in the lock game. Two bursts leave the same point on the lock's face, at a
// random height between 1024 and 2048. They share the x value b; the first has no y part, while
// the second gets random y and z values of its own.
void cKEN_A07::MakeShrapnel() {
    int32_t heightLow = 1024;
    int32_t heightHigh = 2048;
    int32_t spreadLow = -409;
    int32_t spreadHigh = 1024;
    const int32_t a = RandomIntSorted(heightLow, heightHigh);
    const int32_t b = RandomIntSorted(spreadLow, spreadHigh);
    const int32_t c = RandomIntSorted(spreadLow, spreadHigh);
    const sFixedVector from{kLockFace.x, kLockFace.y, a};
    creation::CreateShrapnel(from, {b, 0, c}, kShrapnelKind, kShrapnelPieces);
    const int32_t d = RandomIntSorted(spreadLow, spreadHigh);
    const int32_t e = RandomIntSorted(spreadLow, spreadHigh);
    creation::CreateShrapnel(from, {b, d, e}, kShrapnelKind, kShrapnelPieces);
}

void cKEN_A07::SetStateMiniGameComplete() { SetState(MVK_SCRIPT_FN(cKEN_A07::MiniGameComplete)); }

void cKEN_A07::MiniGameComplete() {
    // Cleared on both ways out, because both close the game themselves.
    miniGameOn = 0;
    if (!IsLockSmashed()) {
        // Walked away from it: the game goes from the screen too, and the
        // lock is offered again.
        EndPdaMiniGame();
        SetState(MVK_SCRIPT_FN(cKEN_A07::GetToGate));
        return;
    }
    creation::CreateSparks({kLockFace.x, kLockFace.y, kSparkHeight}, {0, 0, 0}, kSparkCount, kSparkSpread);
    ClearHelp();
    EndPdaMiniGame();
    ShowObjective(kTextGetTruck);
    SetAmbientTaxisEnabled(true, false, true, true);
    const int32_t gate = FindCompoundGate();
    if (gate != cGateManager::kNoGate) {
        // The result is used as an index only after the test against kNoGate. The gate is
        // restarted before OpenCompoundGate sets its mode, so the held-open mode is the last word.
        gScriptMain.GateManager().Gates()[static_cast<size_t>(gate)].Restart();
    }
    OpenCompoundGate();
    MarkTruck();
    SetState(MVK_SCRIPT_FN(cKEN_A07::GetToTruck));
}

// --- the trip skip ----------------------------------------------------------

void cKEN_A07::TripSkipTriggered() {
    // If the screen is already dark, the warp follows at once; otherwise it waits for the fade, so
    // that the jump is not seen.
    if (IsFirstScreenFadedOut()) {
        SetStateDoTripSkip();
        return;
    }
    FadeOut(GetPlayer(kFirstPlayer), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A07::SetStateDoTripSkip)), true,
            true);
}

void cKEN_A07::SetStateDoTripSkip() { SetState(MVK_SCRIPT_FN(cKEN_A07::DoTripSkip)); }

void cKEN_A07::DoTripSkip() {
    TripSkip().WarpPlayer();
    // The fade-in is held back for some frames after the warp, leaving the screen dark in between.
    WaitFrames(kTripSkipFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A07::SetStateFadeInAfterTripSkip)));
}

void cKEN_A07::SetStateFadeInAfterTripSkip() { SetState(MVK_SCRIPT_FN(cKEN_A07::FadeInAfterTripSkip)); }

void cKEN_A07::FadeInAfterTripSkip() {
    if (!IsFirstScreenFadedOut()) {
        SetStateStartMission();
        return;
    }
    FadeIn(GetPlayer(kFirstPlayer), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A07::SetStateStartMission)), true,
           true);
}

// Goes back to the drive, whose first test finds a player who has been set down inside the
// warehouse box.
void cKEN_A07::SetStateStartMission() { SetState(MVK_SCRIPT_FN(cKEN_A07::GetToWarehouse)); }

// --- the truck --------------------------------------------------------------

void cKEN_A07::SetStateGetToTruck() { SetState(MVK_SCRIPT_FN(cKEN_A07::GetToTruck)); }

// Polls by waiting a few frames and entering itself again while the player is in the yard. Sitting
// in the truck is tested first, so it wins wherever he is.
void cKEN_A07::GetToTruck() {
    if (IsPlayerInTruck()) {
        guardManager.cover.Finish();
        ClearIfValid(truckBlip);
        // CleanUpForEnd puts the path nodes back together with the spawning.
        spawnOffArea.SetNodesOff(true);
        spawnOffArea.Clear(true, true, false, false, false);
        SetState(MVK_SCRIPT_FN(cKEN_A07::TriggerHotwiring));
        return;
    }
    if (IsPlayerInside(yardArea)) {
        // Runs once per poll, so the guards' alert is looked at as long as he is in the yard
        // without the truck.
        guardManager.CheckAlerted();
        WaitFrames(kTruckPollFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A07::SetStateGetToTruck)));
        return;
    }
    // Out of the yard without the truck: back to the warehouse, the guards
    // back to their rounds.
    ClearAllObjectives();
    ShowObjective(kTextBackToWarehouse, kLongObjectiveFrames);
    MarkWarehouse();
    ClearIfValid(truckBlip);
    guardManager.GuardMarkersMode2();
    guardManager.RestartPatrols();
    SetState(MVK_SCRIPT_FN(cKEN_A07::GetBackToWarehouse));
}

void cKEN_A07::GetBackToWarehouse() {
    // He may have stepped back in before the enter trigger is armed, in which case there is no
    // crossing to wait for.
    if (IsPlayerInside(yardArea)) {
        SetState(MVK_SCRIPT_FN(cKEN_A07::PlayerComingBack));
        return;
    }
    Player().OnEnterArea(yardArea, MakeCallback(MVK_SCRIPT_FN(cKEN_A07::PlayerComingBack)));
    // Before the lock-in, leaving chaseArea fails the mission. Once gateLocked is set,
    // OnEnterState uses the same area to start the chase instead.
    Player().OnLeaveArea(chaseArea, MakeCallback(MVK_SCRIPT_FN(cKEN_A07::PlayerRanAway)));
}

// Reverses what GetToTruck did when he left: the warehouse guidance goes, the truck is marked
// again and the guards' markers return to mode 0.
void cKEN_A07::PlayerComingBack() {
    ClearAllObjectives();
    ShowObjective(kTextGetTruck, kLongObjectiveFrames);
    ClearIfValid(destinationBlip);
    RemoveGpsRouteTarget(kWarehousePoint);
    MarkTruck();
    guardManager.GuardMarkersMode0();
    SetState(MVK_SCRIPT_FN(cKEN_A07::GetToTruck));
}

void cKEN_A07::PlayerRanAway() {
    // Set before the change of state, because Failed picks its reason text from this flag.
    playerRanAway = 1;
    SetState(MVK_SCRIPT_FN(cKEN_A07::Failed));
}

void cKEN_A07::TriggerHotwiring() {
    SetHotwireSkipCheck(true);
    const sCallbackHandle complete = MakeCallback(MVK_SCRIPT_FN(cKEN_A07::HotwiringComplete));
    Player().OnHotwireSucceeded(complete);
    Player().OnExitVehicle(complete);
}

// Passed or left, the hot-wiring ends the same way; only where the player
// is put back after the lock-in differs.
void cKEN_A07::HotwiringComplete() {
    ClearCallbacks();
    ArmPlayerWatch();
    // Remembered now because the scene moves him: either he goes back into the truck, or he is put
    // back on the spot saved here.
    if (Player().GetVehicle().IsValid()) {
        playerWasInVehicle = 1;
    } else {
        savedPlayerPos = Player().GetPosition();
    }
    // Both cars are created ahead of the scene. gateCar is driven by the scene's cues, while
    // blockCar waits for KillAllGuards to start it.
    gateCar.Create(models[kGuardCarModel]);
    blockCar.Create(models[kGuardCarModel]);
    SetHotwireSkipCheck(false);
    Player().SetControlLock(0, 1);
    // Records that the lock is this mission's own. If the mission ends during the wait that
    // follows, CleanUpForEnd gives the controls back.
    controlsLocked = 1;
    WaitFrames(kLockInDelay, MakeCallback(MVK_SCRIPT_FN(cKEN_A07::StartLockInCutscene)));
}

// --- the lock-in ------------------------------------------------------------

void cKEN_A07::StartLockInCutscene() {
    ClearCallbacks();
    ArmPlayerWatch();
    midtro2.done = MakeCallback(MVK_SCRIPT_FN(cKEN_A07::GuardsHaveLockedGate));
    // The scene keeps the timing and this class does the work: each cue gets a handle to a method
    // below. The table is filled before Begin, so that no cue can come up while its handle is
    // still empty.
    midtro2.cues[cMidtro2::kWarpPlayerToGate] = MakeCallback(MVK_SCRIPT_FN(cKEN_A07::WarpPlayerToGate));
    midtro2.cues[cMidtro2::kDriveThroughGate] = MakeCallback(MVK_SCRIPT_FN(cKEN_A07::MakeGateCarDriveIn));
    midtro2.cues[cMidtro2::kHandbrakeTurn] = MakeCallback(MVK_SCRIPT_FN(cKEN_A07::DoHandbrakeTurn));
    midtro2.cues[cMidtro2::kPedsLeaveCar] = MakeCallback(MVK_SCRIPT_FN(cKEN_A07::MakePedsLeaveCar));
    midtro2.cues[cMidtro2::kGetToPositions] = MakeCallback(MVK_SCRIPT_FN(cKEN_A07::GetToPositions));
    midtro2.cues[cMidtro2::kDriverStop] = MakeCallback(MVK_SCRIPT_FN(cKEN_A07::MakeDriverStop));
    midtro2.cues[cMidtro2::kCloseTheGate] = MakeCallback(MVK_SCRIPT_FN(cKEN_A07::CloseTheCompoundGate));
    midtro2.cues[cMidtro2::kWarpPlayerBack] = MakeCallback(MVK_SCRIPT_FN(cKEN_A07::WarpPlayerBack));
    midtro2.SetState(MVK_SCRIPT_FN(cMidtro2::Begin));
    // The scene takes the controls and gives them back at its end.
    controlsLocked = 0;
}

void cKEN_A07::WarpPlayerToGate() { Player().WarpOutOfVehicleTo(kLockInPlayerPoint, 0, 0); }
void cKEN_A07::MakeGateCarDriveIn() { gateCar.DriveIn(); }
void cKEN_A07::DoHandbrakeTurn() { gateCar.HandbrakeTurn(); }
void cKEN_A07::MakePedsLeaveCar() { gateCar.PedsLeaveCar(); }
void cKEN_A07::GetToPositions() { gateCar.PedsToPositions(); }
void cKEN_A07::MakeDriverStop() { gateCar.DriverStop(); }
void cKEN_A07::CloseTheCompoundGate() { CloseCompoundGate(); }

void cKEN_A07::WarpPlayerBack() {
    if (playerWasInVehicle != 0) {
        // With the truck gone there is nothing to put him into, and he stays where the earlier cue
        // left him.
        if (!truck.IsValid()) return;
        // Held at 1 for the warp alone.
        Player().SetParam488(1);
        Player().WarpIntoVehicle(truck, 0, 0);
        Player().SetParam488(0);
        return;
    }
    Player().SetPosition(savedPlayerPos, 1);
}

void cKEN_A07::GuardsHaveLockedGate() {
    ShowCentred(kTextLockedIn);
    ShowObjective(kTextKillGuards);
    // A player the scene left in a vehicle stays where it put him.
    if (!Player().GetVehicle().IsValid()) {
        // Puts him back in the same way as WarpPlayerBack, so his place after the scene does not
        // depend on that cue having run.
        if (playerWasInVehicle != 0) {
            if (truck.IsValid()) Player().WarpIntoVehicle(truck, 0, 0);
        } else {
            Player().SetPosition(savedPlayerPos, 1);
        }
    }
    // The scene has a cue for this too; closing the gate here makes sure that the fight starts
    // behind a closed gate.
    CloseCompoundGate();
    gateCar.ParkAfterCutscene();
    SetUpGateFight();
    guardManager.SetUpCover(true);
    // Has to be set before the state change: the entry into KillAllGuards reads it to arm the
    // chase, and PlayerIsOutside treats an exit differently from now on.
    gateLocked = 1;
    SetState(MVK_SCRIPT_FN(cKEN_A07::KillAllGuards));
}

// --- the fight --------------------------------------------------------------

void cKEN_A07::SetStateKillAllGuards() { SetState(MVK_SCRIPT_FN(cKEN_A07::KillAllGuards)); }

// A guard's handle goes when he dies.
void cKEN_A07::KillAllGuards() {
    // Counts empty handles, so a guard whose ped was never created also counts as gone. Compound
    // and gate have separate thresholds, and falling short of either one keeps the poll going.
    int32_t compoundGone = 0;
    for (const cGuardPed& guard : guardManager.guards) compoundGone += guard.ped.IsValid() ? 0 : 1;
    int32_t gateGone = 0;
    for (const cGateGuard& guard : gateGuards) gateGone += guard.ped.IsValid() ? 0 : 1;
    if (compoundGone < kCompoundGuardsToKill || gateGone < kGateGuardsToKill) {
        WaitFrames(kFightPollFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A07::SetStateKillAllGuards)));
        return;
    }
    ClearCallbacks();
    SetPlayerByteF(kFirstPlayer, kPlayerByteFightWon);
    // This car's gateOpened flag is what the next state waits for; nothing else here opens the
    // gate.
    blockCar.Start();
    SetState(MVK_SCRIPT_FN(cKEN_A07::WaitForGateToOpen));
}

void cKEN_A07::SetStateWaitForGateToOpen() { SetState(MVK_SCRIPT_FN(cKEN_A07::WaitForGateToOpen)); }

void cKEN_A07::WaitForGateToOpen() {
    if (blockCar.gateOpened == 0) {
        WaitFrames(kGatePollFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A07::SetStateWaitForGateToOpen)));
        return;
    }
    OpenCompoundGate();
    ShowCentred(kTextGateOpen);
    // He may have fought from the truck's seat. Then the garage guidance starts at once; otherwise
    // he is sent back to the truck first.
    if (IsPlayerInTruck()) {
        ShowObjective(kTextTakeTruckToGarage, kLongObjectiveFrames);
        MarkGarage();
        chevronHelp.Start(truck);
        SetState(MVK_SCRIPT_FN(cKEN_A07::PlayerFarFromGarage));
        return;
    }
    ShowObjective(kTextGetBackToTruck, kLongObjectiveFrames);
    MarkTruck();
    SetState(MVK_SCRIPT_FN(cKEN_A07::GetBackInTruck));
}

// --- the compound's edge and the chase --------------------------------------

void cKEN_A07::PlayerIsInside() {
    playerInside = 1;
    // Each guard has its own copy of the flag, so a change has to be passed on to every one of
    // them.
    for (cGuardPed& guard : guardManager.guards) guard.playerInside = 1;
}

void cKEN_A07::PlayerIsOutside() {
    playerInside = 0;
    // Before the lock-in, leaving just clears the guards' copies. Afterwards it means that he has
    // broken out: the compound's cars and props are let go, new guards are started and the
    // compound cover is wound up.
    if (gateLocked == 0) {
        for (cGuardPed& guard : guardManager.guards) guard.playerInside = 0;
        return;
    }
    for (cCoverCar& car : coverCars) {
        // Reset drops the mission's hold, and the validity test passes over handles that an
        // earlier exit has already emptied.
        if (car.vehicle.IsValid()) car.vehicle.Reset();
    }
    for (DynamicProp& prop : props) {
        if (prop.IsValid()) prop.Reset();
    }
    // Made anew at each way out of the compound.
    for (size_t i = 0; i < kenGuards.size(); ++i) {
        kenGuards[i].Start(kKenGuardPlaces[i].position, kKenGuardPlaces[i].heading);
    }
    guardManager.cover.Finish();
    guardManager.GuardMarkersMode2();
    GateGuardMarkersMode2();
}

void cKEN_A07::TriggerChaseCars() {
    StartChaseCars();
    // Keeps OnEnterState from arming the trigger again, so the chase cars start once.
    chaseTriggered = 1;
}

// --- the drive to the garage ------------------------------------------------

void cKEN_A07::GetBackInTruck() {
    // Fires for whatever vehicle he gets into; PlayerBackInTruck checks that it is the truck and,
    // if not, comes back here to wait again.
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cKEN_A07::PlayerBackInTruck)));
}

void cKEN_A07::PlayerBackInTruck() {
    if (!IsPlayerInTruck()) {
        SetState(MVK_SCRIPT_FN(cKEN_A07::GetBackInTruck));
        return;
    }
    ClearIfValid(truckBlip);
    // Back in the truck near the garage point, he needs no route and goes straight to the parking
    // state.
    if (IsCloserThan(Player().GetPosition(), kGaragePoint, kGarageInside)) {
        ShowObjective(kTextParkTruck);
        Player().SetWantedLevel(0, false, true, true);
        SetState(MVK_SCRIPT_FN(cKEN_A07::PlayerCloseToGarage));
        return;
    }
    ClearAllObjectives();
    ShowObjective(kTextToGarage);
    MarkGarage();
    chevronHelp.Start(truck);
    SetState(MVK_SCRIPT_FN(cKEN_A07::PlayerFarFromGarage));
}

void cKEN_A07::PlayerFarFromGarage() {
    // Armed only while he is still in the yard, so that there is an edge to cross, and only until
    // the warning has been shown.
    if (chaseWarningShown == 0 && IsPlayerInside(yardArea)) {
        Player().OnLeaveArea(yardArea, MakeCallback(MVK_SCRIPT_FN(cKEN_A07::ShowChaseWarning)));
    }
    Player().OnNearPoint(kGaragePoint, kGarageNear, MakeCallback(MVK_SCRIPT_FN(cKEN_A07::PlayerGotCloseToGarage)));
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cKEN_A07::PlayerLeftVanFarFromGarage)));
}

void cKEN_A07::ShowChaseWarning() {
    ClearCallbacks();
    ShowObjective(kTextChaseWarning);
    chaseWarningShown = 1;
    // Entering the state again puts back the garage and exit triggers that ClearCallbacks has just
    // dropped.
    SetState(MVK_SCRIPT_FN(cKEN_A07::PlayerFarFromGarage));
}

void cKEN_A07::PlayerGotCloseToGarage() {
    ClearCallbacks();
    // Opened for the truck on arrival; both ways of backing out, driving off or getting out, lock
    // it again.
    SetMissionGarageLockedNear(kGaragePoint, false);
    ClearAllObjectives();
    ShowObjective(kTextParkTruck);
    Player().SetWantedLevel(0, false, true, true);
    SetState(MVK_SCRIPT_FN(cKEN_A07::PlayerCloseToGarage));
}

// The watch takes its entering handle first and its parked handle last:
// the outro and the slashing wait until the garage has parked the truck,
// which it cannot do once the player has been warped out of it.
void cKEN_A07::PlayerCloseToGarage() {
    Player().OnFarFromPoint(kGaragePoint, kGarageNear, MakeCallback(MVK_SCRIPT_FN(cKEN_A07::LeftGarageArea)));
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cKEN_A07::PlayerLeftVanCloseToGarage)));
    if (!WatchGarage(kGaragePoint, MakeCallback(MVK_SCRIPT_FN(cKEN_A07::CloseDoorRemoveBlips)), truck,
                     MakeCallback(MVK_SCRIPT_FN(cKEN_A07::TruckInGarage)))) {
        // A watch that could not be set up is tried again after a pause, while the two triggers
        // above stay armed.
        WaitFrames(kGarageRetryFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A07::RetryGarage)));
    }
}

void cKEN_A07::RetryGarage() {
    ClearCallbacks();
    // Also serves an arrival by way of PlayerBackInTruck, which enters the parking state without
    // unlocking the garage.
    SetMissionGarageLockedNear(kGaragePoint, false);
    SetState(MVK_SCRIPT_FN(cKEN_A07::PlayerCloseToGarage));
}

void cKEN_A07::LeftGarageArea() {
    ClearCallbacks();
    SetMissionGarageLockedNear(kGaragePoint, true);
    ShowObjective(kTextToGarage);
    MarkGarage();
    SetState(MVK_SCRIPT_FN(cKEN_A07::PlayerFarFromGarage));
}

void cKEN_A07::PlayerLeftVanFarFromGarage() {
    // A burning truck gets no invitation to climb back in, but the state still changes and its
    // loss is left to the truck's own watches.
    if (!truck.IsOnFire()) {
        ShowObjective(kTextBackInTruck);
        MarkTruck();
    }
    ClearGarageGuidance();
    SetState(MVK_SCRIPT_FN(cKEN_A07::GetBackInTruck));
}

void cKEN_A07::PlayerLeftVanCloseToGarage() {
    ClearCallbacks();
    SetMissionGarageLockedNear(kGaragePoint, true);
    // Clears the garage's blip and route and leaves truckBlip alone, which MarkTruck may set just
    // below.
    ClearGarageGuidance();
    if (truck.IsValid() && truck.IsDrivable()) {
        ShowObjective(kTextBackInTruck);
        MarkTruck();
    }
    SetState(MVK_SCRIPT_FN(cKEN_A07::GetBackInTruck));
}

// Called when the garage watch reports the truck entering. It changes no state and clears no
// callbacks, so the parked handle given to the same watch stays armed for TruckInGarage.
void cKEN_A07::CloseDoorRemoveBlips() {
    ClearAllObjectives();
    ClearGpsRoute(true);
    ClearGarageGuidance();
    Player().SetWantedLevel(0, true, true, true);
}

// --- the garage, the slashing and the pass ----------------------------------

void cKEN_A07::TruckInGarage() {
    ClearCallbacks();
    ArmPlayerWatch();
    FadeOutNow(GetPlayer(kFirstPlayer), kFadeFrames, true, false);
    outroCamera.done = MakeCallback(MVK_SCRIPT_FN(cKEN_A07::SetUpSlashing));
    outroCamera.SetState(MVK_SCRIPT_FN(cOutroCamera::Begin));
}

void cKEN_A07::SetUpSlashing() {
    if (truck.IsValid()) {
        // Brought to a stop before it is moved, so that it does not carry its speed to the new
        // place.
        truck.BringToStop(true);
        truck.SetPosition(kSlashTruckPoint, 0, 0);
        truck.SetHeading(kSlashTruckHeading);
        truck.SetTargetable(true);
    }
    // Lifted before the warp, which has to take him out of the truck.
    Player().SetCannotExitVehicle(false);
    Player().WarpOutOfVehicleTo(kSlashPlayerPoint, 1, 1);
    Player().SetHeading(kSlashPlayerHeading);
    // From here on the pursuit is over: chase cars, block car and both groups of guards are let go
    // while the screen is faded out for the garage.
    for (cChaseCar& car : chaseCars) car.Cleanup();
    if (blockCar.car.IsValid()) blockCar.SetState(MVK_SCRIPT_FN(cBlockCar::ReleaseBlockCar));
    for (cGuardPed& guard : guardManager.guards) {
        if (guard.ped.IsValid()) guard.SetState(MVK_SCRIPT_FN(cGuardPed::GuardDead));
    }
    for (cKenGuard& guard : kenGuards) {
        ClearIfValid(guard.marker);
        if (!guard.ped.IsValid()) continue;
        // His enemies are cleared and he is sent wandering before Reset, since the handle can give
        // him no orders afterwards.
        guard.ped.ClearEnemies();
        guard.ped.Wander(0);
        guard.ped.Reset();
    }
    SetGarageDoorNear(kGaragePoint, false);
    SetState(MVK_SCRIPT_FN(cKEN_A07::StartSlashing));
}

// The game's result does not matter: the outro follows either way.
void cKEN_A07::StartSlashing() {
    Player().StartVanSlashGame(MakeCallback(MVK_SCRIPT_FN(cKEN_A07::DoneSlashing)), kSlashGoods, kSlashLevel,
                               kSlashOptionA, kSlashOptionB);
    // Lets CleanUpForEnd close the game if the mission ends while it is being played.
    miniGameOn = 1;
}

void cKEN_A07::DoneSlashing() {
    ClearCallbacks();
    miniGameOn = 0;
    ArmPlayerWatch();
    outro.done = MakeCallback(MVK_SCRIPT_FN(cKEN_A07::WaitBeforePassingMission));
    outro.SetState(MVK_SCRIPT_FN(cOutro::Begin));
}

void cKEN_A07::WaitBeforePassingMission() {
    ClearCallbacks();
    ArmPlayerWatch();
    FadeInNow(GetPlayer(kFirstPlayer), kFadeFrames, true, false);
    // The pass waits for him to come within kWalkOutRange of the point outside, not for the
    // fade-in to end.
    Player().OnNearPoint(kGarageWalkOut, kWalkOutRange, MakeCallback(MVK_SCRIPT_FN(cKEN_A07::SetStateReturnControl)));
}

void cKEN_A07::SetStateReturnControl() { SetState(MVK_SCRIPT_FN(cKEN_A07::ReturnControl)); }

void cKEN_A07::ReturnControl() {
    if (truck.IsValid()) truck.Reset();
    SetGarageDoorNear(kGaragePoint, false);
    SetState(MVK_SCRIPT_FN(cKEN_A07::Passed));
}

// Puts back what SetUpMission and SetUpCompound changed. Both endings run it in full, even when
// the mission ends before the compound was set up.
void cKEN_A07::RestorePlayerSettings() {
    Player().SetPercentParam(kWantedPercentEnd);
    SetPlayerByteF(kFirstPlayer, kPlayerByteEnd);
    SetPlayerPercentPair(kGangPair, kPercentFull, kPercentFull, kFirstPlayer);
    SetAmbientTrucksEnabled(true);
}

void cKEN_A07::CleanUpForEnd() {
    // On the way to a pass SetUpSlashing has already done this; a fail can come while the chase is
    // still running.
    for (cChaseCar& car : chaseCars) car.Cleanup();
    SetHotwireSkipCheck(false);
    // The world's spawning and path nodes come back with the mission's end.
    if (spawnOffArea.IsValid()) {
        spawnOffArea.SetSpawningOff(false);
        spawnOffArea.SetNodesOff(false);
    }
    ClearGpsRoute(true);
    // A game left on the screen would hold the PDA past the mission.
    if (miniGameOn != 0) {
        miniGameOn = 0;
        EndPdaMiniGame();
    }
    // The lock-in's own lock of the controls, when the mission ends before
    // its scene has taken and given them back.
    if (!IsPlayerControlTaken() && controlsLocked != 0 && kena::IsPlayerUp() && !Player().IsWastedOrBusted()) {
        // Reached only when no scene holds the controls and the player is up, neither wasted nor
        // busted; the flag shows that the lock was set by HotwiringComplete.
        Player().SetControlLock(1, 1);
    }
    controlsLocked = 0;
}

void cKEN_A07::Passed() {
    // ReturnControl has let the truck go already.
    if (truck.IsValid()) truck.SetTargetable(true);
    RestorePlayerSettings();
    CleanUpForEnd();
    // Comes last, after the world and the player have been put back.
    kena::EndPassed();
}

// --- the fails --------------------------------------------------------------

void cKEN_A07::WaitTruckDestroyed() {
    // With the callbacks gone, a truck that is wrecked and also ends up in the water is reported
    // once, and no other trigger can change the state during the delay.
    ClearCallbacks();
    // The guidance's hold on the truck goes; the mission's own stays.
    if (chevronHelp.truck.IsValid()) chevronHelp.truck.Reset();
    ClearIfValid(truckBlip);
    WaitFrames(kTruckLostFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A07::TruckHasBeenDestroyed)));
}

void cKEN_A07::TruckHasBeenDestroyed() {
    // Set before Failed is entered, so that it can name the reason.
    truckDestroyed = 1;
    SetState(MVK_SCRIPT_FN(cKEN_A07::Failed));
}

// Leaves both reason flags alone, so a plain death or arrest reaches EndFailed with kNoReason.
void cKEN_A07::PlayerDeadArrest() { SetState(MVK_SCRIPT_FN(cKEN_A07::Failed)); }

void cKEN_A07::Failed() {
    ClearCallbacks();
    // The truck outlives the mission as a target again, as it does after a pass.
    if (truck.IsValid()) truck.SetTargetable(true);
    RestorePlayerSettings();
    CleanUpForEnd();
    uint32_t reason = kena::kNoReason;
    // The wreck is tested first, so it gives the reason if both flags are set.
    if (truckDestroyed != 0) {
        reason = kTextTruckDestroyed;
    } else if (playerRanAway != 0) {
        reason = kTextRanAway;
    }
    // A player being wasted or busted gets (0, 0, 0) whatever the reason.
    kena::EndFailed(reason, true);
}

}  // namespace kena07
