/*
 * Stages a roadside accident in steps set off by the player's distance and by frame timers. Once
 * the models are loaded, coming near the trigger point builds the scene, and coming nearer starts
 * the hose and the two departures. Both emergency vehicles end in one shared wander step, which
 * hands them back and arms the last clean-up for when the player is far away. Each cop runs as a
 * process of his own, going round a watch state until he is provoked, strays or the player is
 * wanted, and the scene's clean-up releases him as well.
 */
#include "missions/ken_a/kena11accident.h"

#include <cstdlib>

#include "script/runtime/EntityCreation.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"

namespace kena11 {

namespace {

constexpr int32_t kFirstPlayer = 0;
// These four are places in cAccidentScene::models, not model ids, and have to follow the order of
// kModelIds: place 0 holds id 18, place 3 holds id 21.
constexpr int32_t kCopCarModel = 0;
constexpr int32_t kAmbulanceModel = 1;
constexpr int32_t kFireTruckModel = 2;
constexpr int32_t kWreckModel = 3;
constexpr int32_t kPropClass = 140;
constexpr int32_t kWreckHealth = 120;
constexpr int32_t kBurningWreckHealth = 20;
constexpr int32_t kDriverType = 1;
constexpr int32_t kAmbulanceDriverVariant = 4;
constexpr uint32_t kDriveAwayFlags = 0x20000000;
constexpr int32_t kDriveRange = 40 * kFixedOne;
constexpr uint32_t kWanderMode = 33;
// Both speeds go to SetDriveSpeed as they are, while the gang's code converts its own from mph
// first. DriveAway uses the 120 for the fire truck too; the 15 counts only once the truck wanders.
constexpr int32_t kAmbulanceSpeed = 120;
constexpr int32_t kTruckWanderSpeed = 15;
// The cop stands beside his car's door: left and a little forward.
constexpr sFixedVector kCopOffset = Point(-3.50, 0.50, 0.0);
constexpr int32_t kCopTurn = 270;
// A marked scene vehicle or cop: the player alone hurts it.
constexpr int32_t kDamagedByPlayerOnly = 1;
constexpr int32_t kNoDamageMode = 0;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }

}  // namespace

// --- cAccidentCop -----------------------------------------------------------

void cAccidentCop::Setup(const ModelRequest& carModel, const sFixedVector& at, int32_t heading) {
    car = creation::CreateVehicle(carModel, kFirstPlayer, 1, 0);
    car.SetPosition(at);
    car.SetHeading(heading);
    car.SetSiren(true);
    car.SetDoorsLocked(true);
    cop = creation::CreatePedDefault(kPedType, kFirstPlayer);
    // The offset is taken from the car's own place and heading, so the car must be set down and
    // turned before this. With no car the cop stands on the given point instead.
    const sFixedVector stand = car.IsValid() ? car.GetOffsetPosition(kCopOffset) : at;
    cop.SetPosition(stand, 1);
    post.SetCentreRadius(stand, kPostRadius);
    // Not brought back under 360: a car heading of 200 gives 470, and TurnAround then swings
    // between 430 and 510.
    baseHeading = heading + kCopTurn;
    cop.SetHeading(baseHeading);
    for (const Entity* entity : {static_cast<const Entity*>(&cop), static_cast<const Entity*>(&car)}) {
        entity->SetDamagedBy(kDamagedByPlayerOnly);
        entity->SetMoverBit0Inverse(1);
    }
    lookStep = 0;
    leftPost = 0;
    SetState(MVK_SCRIPT_FN(cAccidentCop::Watch));
}

// Entered again after looks and triggers, so it drops the old callbacks before arming a new set.
// Re-entry also restarts the 120-frame wait for the next look.
void cAccidentCop::Watch() {
    ClearCallbacks();
    if (leftPost == 0) cop.OnLeaveArea(post, MakeCallback(MVK_SCRIPT_FN(cAccidentCop::LeftBase)));
    const sCallbackHandle attack = MakeCallback(MVK_SCRIPT_FN(cAccidentCop::AttackPlayer));
    cop.OnDamaged(attack);
    car.OnDamaged(attack);
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cAccidentCop::CheckVehicle)));
    WaitFrames(kLookFrames, MakeCallback(MVK_SCRIPT_FN(cAccidentCop::TurnAround)));
}

void cAccidentCop::LeftBase() {
    // The mark keeps Watch from arming the area trigger again and makes the next TurnAround his
    // last.
    leftPost = 1;
    SetState(MVK_SCRIPT_FN(cAccidentCop::Watch));
}

void cAccidentCop::AttackPlayer() {
    ClearCallbacks();
    // Raised only from zero, so a player who already has a higher level keeps it.
    if (Player().GetWantedLevel() == 0) Player().SetWantedLevel(1, false, true, true);
    SetState(MVK_SCRIPT_FN(cAccidentCop::Release));
}

// The player getting into some vehicle leads here. Only the cop's own car counts as a provocation;
// for another one the watch is set up afresh, so that taking the car later is still noticed.
void cAccidentCop::CheckVehicle() {
    if (car.IsValid() && Player().GetVehicle().Equals(car)) {
        AttackPlayer();
        return;
    }
    SetState(MVK_SCRIPT_FN(cAccidentCop::Watch));
}

void cAccidentCop::TurnAround() {
    if (!cop.IsValid()) return;
    // Steps 0 to 3 add -40, 0, 40 and 0, so he faces his base heading between the two sides. The
    // turn is counted from baseHeading and not from where he faces now, so it cannot drift.
    static constexpr std::array<int32_t, 4> kTurns{-kLookTurn, 0, kLookTurn, 0};
    cop.SetHeading(baseHeading + kTurns[static_cast<size_t>(lookStep & 3)]);
    lookStep = lookStep >= 3 ? 0 : lookStep + 1;
    if (Player().GetWantedLevel() > 0) {
        // Off screen he keeps his heading and his other triggers; only the
        // next look is not armed.
        if (cop.IsOnScreen()) SetState(MVK_SCRIPT_FN(cAccidentCop::Release));
        return;
    }
    if (leftPost == 0) {
        SetState(MVK_SCRIPT_FN(cAccidentCop::Watch));
    } else {
        SetState(MVK_SCRIPT_FN(cAccidentCop::Release));
    }
}

// Ends his part from whichever state he is in, and is also called by the scene's Cleanup, perhaps
// a second time. The validity tests are there for handles already given up, and the settings are
// undone before each Reset because the handle is needed to reach the entity.
void cAccidentCop::Release() {
    ClearCallbacks();
    if (cop.IsValid()) {
        cop.RestoreDefaultTask();
        cop.SetDamagedBy(kNoDamageMode);
        cop.Reset();
    }
    if (car.IsValid()) {
        car.SetDamagedBy(kNoDamageMode);
        car.Reset();
    }
    post.Clear();
}

// --- cAccidentScene ---------------------------------------------------------

cAccidentScene::~cAccidentScene() {
    for (ModelRequest& model : models) {
        // A slot with no resource id has nothing to give back and is passed over.
        if (model.GetResourceId() != kNoResourceId) model.Release();
    }
}

void cAccidentScene::Setup() {
    // All the requests go out before the wait is armed, because CreateStuff uses the models
    // without checking them.
    for (size_t i = 0; i < models.size(); ++i) models[i].Request(kModelIds[i]);
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cAccidentScene::WaitForTrigger)));
}

void cAccidentScene::WaitForTrigger() {
    ClearCallbacks();
    sceneIndex = 0;
    cleanedUp = 0;
    // Fires at 120, twice the range at which things start to move, so that the scene is standing
    // before the player comes close.
    Player().OnNearPoint(kAccidentRow.trigger, kTriggerRange, MakeCallback(MVK_SCRIPT_FN(cAccidentScene::SetupAccident1)));
}

void cAccidentScene::SetupAccident1() {
    sceneIndex = 0;
    SetState(MVK_SCRIPT_FN(cAccidentScene::CreateStuff));
}

void cAccidentScene::CreateStuff() {
    const sAccidentRow& row = kAccidentRow;
    // The corners may come in either order: x values of 354.94 and 247.53 give a centre of 301.235
    // and a half size of 53.705.
    const sFixedVector centre{(row.areaCornerA.x + row.areaCornerB.x) / 2, (row.areaCornerA.y + row.areaCornerB.y) / 2,
                              (row.areaCornerA.z + row.areaCornerB.z) / 2};
    const sFixedVector halves{std::abs(row.areaCornerA.x - row.areaCornerB.x) / 2,
                              std::abs(row.areaCornerA.y - row.areaCornerB.y) / 2,
                              std::abs(row.areaCornerA.z - row.areaCornerB.z) / 2};
    sceneArea.SetCentreSize(centre, halves);
    // Stays in force until Cleanup turns the nodes on again.
    sceneArea.SetNodesOff(true);
    for (size_t i = 0; i < row.wrecks.size(); ++i) {
        // Slot 0 stays empty here. The row's first wreck is wrecks[1], the one the hose is aimed
        // at later.
        Vehicle& wreck = wrecks[i + 1];
        wreck = creation::CreateVehicle(models[kWreckModel], kFirstPlayer, 1, 0);
        wreck.SetPosition(row.wrecks[i]);
        wreck.SetHeading(row.wreckHeadings[i]);
        wreck.SetHealth(kWreckHealth);
        wreck.SetDoorsLocked(true);
        wreck.SetHazardLights(true);
        wreck.SetMoverBit0Inverse(1);
    }
    prop = creation::CreateDynamicProp(kPropClass, kFirstPlayer);
    prop.SetProofs(true, true, true, true, false, true, false, false, false);
    prop.SetTargetable(false);
    prop.SetPosition(row.prop);
    prop.SetHeading(row.propHeading);
    prop.SetMoverBit0Inverse(1);
    for (size_t i = 0; i < cops.size(); ++i) {
        cops[i].Setup(models[kCopCarModel], row.policeCars[i], row.policeCarHeadings[i]);
    }
    ambulance = creation::CreateVehicle(models[kAmbulanceModel], kFirstPlayer, 1, 0);
    ambulance.SetPosition(row.ambulance);
    ambulance.SetHeading(row.ambulanceHeading);
    ambulanceDriver = creation::CreatePedInVehicle(kDriverType, ambulance, 0, kFirstPlayer, kAmbulanceDriverVariant);
    fireTruck = creation::CreateVehicle(models[kFireTruckModel], kFirstPlayer, 1, 0);
    fireTruck.SetPosition(row.fireTruck);
    fireTruck.SetHeading(row.fireTruckHeading);
    fireTruckDriver = creation::CreatePedInVehicle(kDriverType, fireTruck, 0, kFirstPlayer, 0);
    ambulance.SetDoorsLocked(true);
    fireTruck.SetDoorsLocked(true);
    fireTruckLeaving = 0;
    for (const Entity* entity : {static_cast<const Entity*>(&ambulance), static_cast<const Entity*>(&fireTruck),
                                 static_cast<const Entity*>(&ambulanceDriver),
                                 static_cast<const Entity*>(&fireTruckDriver)}) {
        entity->SetMoverBit0Inverse(1);
    }
    Player().OnNearPoint(row.trigger, kStartRange, MakeCallback(MVK_SCRIPT_FN(cAccidentScene::StartDoingThings)));
}

void cAccidentScene::StartDoingThings() {
    ClearCallbacks();
    if (fireTruck.IsValid() && wrecks[2].IsValid() && fireTruckDriver.IsValid()) {
        fireTruckDriver.SetMoverBit0Inverse(0);
        fireTruck.SetMoverBit0Inverse(0);
        fireTruck.AimHoseAtEntity(wrecks[1], 1);
        wrecks[1].SetHealth(kBurningWreckHealth);
        wrecks[1].SetHazardLights(false);
        // One handle serves both triggers, the wreck's death and the 180 frames, whichever comes
        // first. If the wreck dies at frame 50 the truck sets off at 140, otherwise at 270.
        const sCallbackHandle leave = MakeCallback(MVK_SCRIPT_FN(cAccidentScene::FireEnginePreparesToLeave));
        wrecks[1].OnDeath(leave);
        WaitFrames(kHoseFrames, leave);
    }
    WaitFrames(kAmbulanceFrames, MakeCallback(MVK_SCRIPT_FN(cAccidentScene::AmbulanceLeaves)));
}

void cAccidentScene::FireEnginePreparesToLeave() {
    // The later of the two triggers finds the flag set and stops here, so the departure timer is
    // started once.
    if (fireTruckLeaving != 0 || !fireTruck.IsValid()) return;
    fireTruck.AimHoseAt({}, 0);
    fireTruckLeaving = 1;
    WaitFrames(kTruckLeaveFrames, MakeCallback(MVK_SCRIPT_FN(cAccidentScene::FireEngineLeaves)));
}

// Both vehicles share this and its ending: the first to arrive, or to get too far from the player,
// sends the two of them into VehiclesWander together.
void cAccidentScene::DriveAway(const Vehicle& vehicle, const sFixedVector& destination) {
    vehicle.DriveToPosition(destination, true, true, kDriveAwayFlags, kDriveRange, kFixedOne);
    vehicle.SetDriveSpeed(kAmbulanceSpeed);
    // The triggers are armed only while the player is within range. Beyond it the wander step is
    // entered at once and replaces the drive just ordered.
    if (IsWithinDistance(Player().GetPosition(), vehicle.GetPosition(), kFollowRange)) {
        const sCallbackHandle wander = MakeCallback(MVK_SCRIPT_FN(cAccidentScene::VehiclesWander));
        vehicle.OnNearPoint(destination, kArrivalRange, wander);
        vehicle.OnFarFromEntity(Player(), kFollowRange, wander);
        return;
    }
    SetState(MVK_SCRIPT_FN(cAccidentScene::VehiclesWander));
}

void cAccidentScene::AmbulanceLeaves() {
    if (!ambulance.IsValid()) return;
    ambulance.SetSiren(true);
    DriveAway(ambulance, kAccidentRow.ambulanceDestination);
}

void cAccidentScene::FireEngineLeaves() {
    if (!fireTruck.IsValid() || !fireTruckDriver.IsValid()) return;
    fireTruck.SetMoverBit0Inverse(1);
    fireTruckDriver.SetMoverBit0Inverse(1);
    fireTruck.AimHoseAt({}, 0);
    DriveAway(fireTruck, kAccidentRow.fireTruckDestination);
}

// Ends both departures. Clearing the callbacks also drops a timer still pending for the other
// vehicle, which loses nothing because that vehicle is sent wandering here too. Each vehicle gets
// its orders before its Reset, since they go through the handle.
void cAccidentScene::VehiclesWander() {
    ClearCallbacks();
    if (ambulance.IsValid()) {
        ambulanceDriver.Reset();
        ambulance.DriveWander(true, kWanderMode, kFixedOne);
        ambulance.SetDriveSpeed(kAmbulanceSpeed);
        ambulance.Reset();
    }
    if (fireTruck.IsValid()) {
        fireTruckDriver.Reset();
        fireTruck.AimHoseAt({}, 0);
        fireTruck.DriveWander(true, kWanderMode, kFixedOne);
        fireTruck.SetDriveSpeed(kTruckWanderSpeed);
        fireTruck.Reset();
    }
    if (cleanedUp == 0) {
        Player().OnFarFromPoint(kAccidentRow.trigger, kLeaveRange, MakeCallback(MVK_SCRIPT_FN(cAccidentScene::Cleanup)));
    }
}

void cAccidentScene::Cleanup() {
    // Has to be set before the call below, or VehiclesWander would arm the far trigger again.
    cleanedUp = 1;
    VehiclesWander();
    prop.Reset();
    for (Vehicle& wreck : wrecks) wreck.Reset();
    for (cAccidentCop& cop : cops) cop.Release();
    ambulanceDriver.Reset();
    fireTruckDriver.Reset();
    ambulance.Reset();
    fireTruck.Reset();
    if (sceneArea.IsValid()) sceneArea.SetNodesOff(false);
    ClearCallbacks();
}

}  // namespace kena11
