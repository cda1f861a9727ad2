/*
 * Plays the events along the truck's route: bystanders, gunmen, two crashes, a police chase and
 * traffic. A piece first stores its places or requests its models, then waits on a near-point
 * watch, so its entities are made as the player approaches; the first wave of traffic alone starts
 * without waiting. Scenes move on by timers, arrivals, deaths and distance, and a step that
 * replaces the last one clears the callbacks before arming new ones. Ending a piece either deletes
 * its entities or lets go of the handles, which leaves them to the game.
 */
#include "missions/zho/ZhoA01Roadside.h"

#include "engine/core/RandomInt.h"
#include "script/runtime/CreationCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/ScriptMaths.h"
#include "script/runtime/ScriptPlayer.h"

namespace zhoa01 {

// Positions are 4.12 with z 0, headings in degrees. The places form three clusters along the cargo
// route: entries 0 to 2, 3 to 4 and 5 to 8.
const std::array<sRoadsidePlace, kBystanders> kBystanderPlaces{{
    {{1405419, -2459320, 0}, 90},
    {{1405583, -2448547, 0}, 160},
    {{1405870, -2434252, 0}, 135},
    {{1309900, -2830295, 0}, 90},
    {{1310392, -2854666, 0}, 90},
    {{1556357, -3923804, 0}, 270},
    {{1678868, -3951738, 0}, 180},
    {{1693409, -3966525, 0}, 290},
    {{1669529, -3974799, 0}, 10},
}};

// The four stand around the last two points of kCargoRoute, so they come into play as the ride
// ends.
const std::array<sRoadsidePlace, kGunmen> kGunmanPlaces{{
    {{2088468, -1913937, 0}, 20},
    {{2111651, -1988280, 0}, 320},
    {{2061352, -2007490, 0}, 90},
    {{2081873, -2049474, 0}, 45},
}};

// Run in order from the spawn point that State_FlameDude uses; y rises from one point to the next,
// leading him away from the fires.
const std::array<sFixedVector, cFlamePed::kWaypoints> cFlamePed::kRoute{{
    {774799, -1232977, 0},
    {773160, -1129390, 0},
    {811048, -1073274, 0},
    {794460, -979189, 0},
}};

namespace {

constexpr int32_t kFirstPlayer = 0;
// Every road drive here uses the same arrival radius and lead scale.
constexpr int32_t kDriveArrival = 163840;
constexpr int32_t kDriveLead = 4096;
constexpr uint32_t kAmbulanceDrive = 0x20000000;
constexpr uint32_t kTrafficDrive = 0x20000021;
constexpr uint32_t kWanderMode = 33;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }

// Scene vehicles and passers-by take no harm from anything but a crash.
void SceneProofs(const Entity& entity) {
    if (entity.IsValid()) entity.SetProofs(true, true, true, true, true, true, false, false, false);
}

// Reset lets go of the handle and leaves the entity in the world, while DeleteIfValid below takes
// it out. The choice between them decides whether things can vanish in the player's sight.
void ReleaseIfValid(Entity& entity) {
    if (entity.IsValid()) entity.Reset();
}

void DeleteIfValid(Entity& entity) {
    if (entity.IsValid()) entity.Delete(0);
}

bool IsUp(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

Vehicle MakeVehicle(const ModelRequest& model, const sFixedVector& at, int32_t heading) {
    Vehicle vehicle;
    vehicle.Assign(creation::CreateVehicle(model, kFirstPlayer, 1, 0));
    if (vehicle.IsValid()) {
        vehicle.SetPosition(at);
        vehicle.SetHeading(heading);
    }
    return vehicle;
}

Ped MakePed(int32_t pedType, const sFixedVector& at, int32_t heading) {
    Ped ped;
    ped.Assign(creation::CreatePedDefault(pedType, kFirstPlayer));
    if (ped.IsValid()) {
        ped.SetPosition(at, 1);
        ped.SetHeading(heading);
    }
    return ped;
}

}  // namespace

// --- bystanders -----------------------------------------------------------------

void cAIPed::Place(const sRoadsidePlace& place) {
    // Stores the place and no more. It must be called before State_Monitor, whose watch is set on
    // this position.
    position = place.position;
    heading = place.heading;
}

void cAIPed::State_Monitor() {
    Player().OnNearPoint(position, kNearDistance, MakeCallback(MVK_SCRIPT_FN(cAIPed::Callback_NearPlayer)));
}

void cAIPed::Callback_NearPlayer() { SetState(MVK_SCRIPT_FN(cAIPed::State_Create)); }

// The person is made when the player comes near rather than at setup, and let go when the player
// is far again. Nothing here returns to State_Monitor, so he appears once per run of it.
void cAIPed::State_Create() {
    ped.Assign(MakePed(kPedType, position, heading));
    if (!ped.IsValid()) return;
    ped.SetProofs(true, true, true, true, true, true, false, false, false);
    ped.OnFarFromEntity(Player(), kFarDistance, MakeCallback(MVK_SCRIPT_FN(cAIPed::Callback_FarAway)));
}

void cAIPed::Callback_FarAway() {
    ClearCallbacks();
    ReleaseIfValid(ped);
}

// --- gunmen ---------------------------------------------------------------------

void cAIEnemy::Place(const sRoadsidePlace& place) {
    position = place.position;
    heading = place.heading;
    state = kWaiting;
}

void cAIEnemy::State_Monitor() {
    Player().OnNearPoint(position, kPlaceDistance, MakeCallback(MVK_SCRIPT_FN(cAIEnemy::State_Active)));
}

// First of two steps: the gunman is made and armed here, then attacks once the player comes within
// kFireDistance. That second watch is on the stored place, not on the man, so it stays put if he
// moves.
void cAIEnemy::State_Active() {
    ClearCallbacks();
    state = kPlaced;
    ped.Assign(MakePed(kPedType, position, heading));
    if (ped.IsValid()) {
        ped.SetCollisionMode(0);
        ped.SetCashDrop(0);
        ped.SetPropEffect(false, 11);
        ped.GiveWeapon(kWeapon, kAmmo, false);
        ped.SetWeaponSkill(4550);
        ped.SetBurstLength(60);
        ped.SetAccuracy(50);
        ped.SetDropsWeapon(true);
        ped.LookAround(255, 0x40000000, 0);
    }
    Player().OnNearPoint(position, kFireDistance, MakeCallback(MVK_SCRIPT_FN(cAIEnemy::State_Attack)));
}

void cAIEnemy::State_Attack() {
    if (!ped.IsValid()) return;
    ClearCallbacks();
    state = kAttacking;
    ped.TurnToFaceEntity(Player());
    ped.KillTarget(Player(), 0x10c00000);
}

// Without the flag he is sent after the player and then let go. The order matters, since after
// Reset the handle could no longer carry the command.
void cAIEnemy::Cleanup(bool remove) {
    ClearCallbacks();
    if (!ped.IsValid()) return;
    if (remove) {
        ped.Delete(0);
        return;
    }
    ped.KillTarget(Player(), 0);
    ped.Reset();
}

// --- the man on fire ------------------------------------------------------------

void cFlamePed::State_Update() {
    // One leg of the run. The index is not checked here: State_FlameDude sets it to 0, and
    // Callback_AtWaypoint calls again just while it is below kWaypoints.
    if (!ped.IsValid()) return;
    const sFixedVector& point = kRoute[static_cast<size_t>(waypointIndex)];
    ped.GoToOnFoot(point, 0);
    ped.OnNearPoint(point, kArrival, MakeCallback(MVK_SCRIPT_FN(cFlamePed::Callback_AtWaypoint)));
}

void cFlamePed::Callback_AtWaypoint() {
    ClearCallbacks();
    ++waypointIndex;
    if (waypointIndex < kWaypoints) State_Update();
}

// --- the burning crash ----------------------------------------------------------

void cAccidentOne::Setup() {
    // The watch on the player is set after the models have loaded, so State_Active can create its
    // vehicles at once. drivenOff must be 0 for the ambulance to make its second trip.
    ambulanceModel.Request(8);
    wreck2Model.Request(89);
    wreck1Model.Request(40);
    burningCarModel.Request(61);
    fireEngineModel.Request(6);
    drivenOff = 0;
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cAccidentOne::State_Monitor)));
}

void cAccidentOne::State_Monitor() {
    ClearCallbacks();
    Player().OnNearPoint(kTriggerPoint, kTriggerDistance, MakeCallback(MVK_SCRIPT_FN(cAccidentOne::State_Active)));
}

// Builds the standing scene in one go. Later steps follow in a chain: State_FlameDude, then
// State_Ambulance, both by timer, then the ambulance's arrival and Cleanup.
void cAccidentOne::State_Active() {
    ClearCallbacks();
    static constexpr std::array<sFixedVector, 3> kFirePoints{{
        {814571, -1270784, 0},
        {806789, -1260503, 0},
        {818053, -1259356, 0},
    }};
    for (size_t i = 0; i < fires.size(); ++i) {
        fires[i].Assign(creation::CreateFire(kFirePoints[i], 1));
        fires[i].SetUnquenchable(true);
    }
    ambulance.Assign(MakeVehicle(ambulanceModel, {974438, -1340538, 0}, 270));
    fireEngine.Assign(MakeVehicle(fireEngineModel, {782622, -1273118, 0}, 310));
    ambulanceDriver.Assign(creation::CreatePedInVehicle(1, ambulance, 0, 0, 0));
    ambulanceDriver.SetCashDrop(0);
    fireEngineDriver.Assign(creation::CreatePedInVehicle(1, fireEngine, 0, 0, 0));
    fireEngineDriver.SetCashDrop(0);
    wreck1.Assign(MakeVehicle(wreck1Model, {699596, -1129594, 0}, 110));
    wreck1.SetHealth(40);
    burningCar.Assign(MakeVehicle(burningCarModel, kBurningCarPoint, 130));
    burningCar.SetHealth(10);
    if (burningCar.IsValid()) fireEngine.AimHoseAtEntity(burningCar, 1);
    wreck2.Assign(MakeVehicle(wreck2Model, {722001, -1145651, 0}, 230));
    wreck2.SetHealth(40);
    deadPed.Assign(creation::CreatePedDefault(5, kFirstPlayer));
    if (deadPed.IsValid()) {
        deadPed.SetPosition({707174, -1181450, 0}, 1);
        deadPed.SetCashDrop(0);
        deadPed.SetHealth(0);
    }
    // Released after the last vehicle is made; any earlier and a creation could lack its model.
    for (ModelRequest* model : {&ambulanceModel, &wreck2Model, &wreck1Model, &burningCarModel, &fireEngineModel}) {
        model->Release();
    }
    WaitFrames(kStepFrames, MakeCallback(MVK_SCRIPT_FN(cAccidentOne::State_FlameDude)));
}

void cAccidentOne::State_FlameDude() {
    ClearCallbacks();
    flamePed.ped.Assign(MakePed(1, {809328, -1234575, 0}, 0));
    flamePed.ped.SetForceRun(true);
    flamePed.ped.SetOnFire(true);
    flamePed.waypointIndex = 0;
    flamePed.SetState(MVK_SCRIPT_FN(cFlamePed::State_Update));
    WaitFrames(kStepFrames, MakeCallback(MVK_SCRIPT_FN(cAccidentOne::State_Ambulance)));
}

void cAccidentOne::State_Ambulance() {
    ClearCallbacks();
    if (burningCar.IsValid()) {
        burningCar.SetHealth(0);
        creation::TriggerExplosion(kBurningCarPoint, 4, 4096, false, 0);
    }
    if (fireEngine.IsValid()) {
        // A fire engine still alive gets a death watch that turns the hose off later. For one
        // already dead there is no death left to wait for, so the hose goes off now.
        if (fireEngine.IsAlive()) {
            fireEngine.OnDeath(MakeCallback(MVK_SCRIPT_FN(cAccidentOne::FireCarDead)));
        } else if (burningCar.IsValid()) {
            fireEngine.AimHoseAtEntity(burningCar, 0);
        }
    }
    if (ambulance.IsValid()) {
        ambulance.SetSiren(true);
        ambulance.SetDriveSpeed(MphToSpeed(kAmbulanceMph));
        SendAmbulanceTo(kAmbulanceFirstStop);
    }
}

void cAccidentOne::SendAmbulanceTo(const sFixedVector& point) {
    ambulance.DriveToPosition(point, true, true, kAmbulanceDrive, kDriveArrival, kDriveLead);
    ambulance.OnNearPoint(point, kAmbulanceArrival, MakeCallback(MVK_SCRIPT_FN(cAccidentOne::Callback_Update)));
}

void cAccidentOne::FireCarDead() {
    if (fireEngine.IsValid() && burningCar.IsValid()) fireEngine.AimHoseAtEntity(burningCar, 0);
}

void cAccidentOne::Callback_Update() {
    // The first arrival (drivenOff 0) sends the ambulance on, the second stops it. Both start the
    // wait for Cleanup: an arrival during that wait clears it and starts it afresh, otherwise the
    // ambulance is let go while still driving.
    ClearCallbacks();
    if (ambulance.IsValid()) {
        if (drivenOff == 0) {
            drivenOff = 1;
            SendAmbulanceTo(kAmbulanceSecondStop);
        } else {
            ambulance.BringToStop(false);
        }
    }
    WaitFrames(kStepFrames, MakeCallback(MVK_SCRIPT_FN(cAccidentOne::Cleanup)));
}

// The scene is let go rather than deleted, so the wrecks stay behind. The burning man is a process
// of his own: his callbacks must be cleared separately, before his ped is released.
void cAccidentOne::Cleanup() {
    ClearCallbacks();
    for (Fire& fire : fires) ReleaseIfValid(fire);
    ReleaseIfValid(ambulanceDriver);
    ReleaseIfValid(ambulance);
    ReleaseIfValid(deadPed);
    flamePed.ClearCallbacks();
    ReleaseIfValid(flamePed.ped);
    ReleaseIfValid(fireEngineDriver);
    ReleaseIfValid(fireEngine);
    ReleaseIfValid(wreck2);
    ReleaseIfValid(wreck1);
    ReleaseIfValid(burningCar);
}

// --- the second crash -----------------------------------------------------------

void cAccidentTwo::Setup() {
    models[0].Request(61);
    models[1].Request(2);
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cAccidentTwo::State_Monitor)));
}

void cAccidentTwo::State_Monitor() {
    ClearCallbacks();
    Player().OnNearPoint(kTriggerPoint, kTriggerDistance, MakeCallback(MVK_SCRIPT_FN(cAccidentTwo::State_Active)));
}

void cAccidentTwo::State_Active() {
    ClearCallbacks();
    car1.Assign(MakeVehicle(models[0], kTriggerPoint, 173));
    driver1.Assign(MakePed(1, kDriver1Point, 355));
    driver1.SetAltAnimations(true);
    car2.Assign(MakeVehicle(models[1], {1504051, -3157811, 0}, 184));
    driver2.Assign(MakePed(1, {1486807, -3152158, 0}, 170));
    driver2.SetAltAnimations(true);
    car2.SetHealth(100);
    driver2.LookAround(255, 0x40000000, 0);
    WaitFrames(kAnimateFrames, MakeCallback(MVK_SCRIPT_FN(cAccidentTwo::Animate)));
    Player().OnFarFromPoint(kDriver1Point, kLeaveDistance, MakeCallback(MVK_SCRIPT_FN(cAccidentTwo::Cleanup)));
}

// Rearms itself, so the gesture repeats until Cleanup clears the timer or driver1 is no longer
// valid. His tasks are cleared first so that the animation can start anew.
void cAccidentTwo::Animate() {
    if (!driver1.IsValid()) return;
    driver1.ClearTasks();
    driver1.PlayAnimation(274, 246, 0);
    WaitFrames(kAnimateFrames, MakeCallback(MVK_SCRIPT_FN(cAccidentTwo::Animate)));
}

void cAccidentTwo::Cleanup() {
    ClearCallbacks();
    DeleteIfValid(car1);
    DeleteIfValid(car2);
    DeleteIfValid(driver1);
    DeleteIfValid(driver2);
    for (ModelRequest& model : models) model.Release();
}

// --- the police chase -----------------------------------------------------------

namespace {

struct sChaseStage {
    sFixedVector trigger;
    sRoadsidePlace car1;
    sRoadsidePlace car2;
    sFixedVector target;
};

// In the first two stages car2 starts ahead of car1 on the way to the target. The third plays on
// foot, so its target is not read and stays zero.
constexpr std::array<sChaseStage, cCopChase::kStages> kChaseStages{{
    {{1105920, -2170880, 0}, {{1387397, -2159083, 0}, 270}, {{1352499, -2159288, 0}, 270}, {816087, -2159861, 0}},
    {{1515520, -3399680, 0}, {{1236869, -3383910, 0}, 90}, {{1288683, -3392266, 0}, 90}, {1791098, -3401646, 0}},
    {{2088960, -2990080, 0}, {{2107105, -2934497, 0}, 50}, {{2121809, -2919833, 0}, 330}, {0, 0, 0}},
}};

constexpr int32_t kCopType = 10;
constexpr int32_t kCrookType = 7;
constexpr int32_t kLastStage = 2;

}  // namespace

// Both models are held across the stages, since each stage makes new cars from them; StageUpdate
// therefore calls Cleanup without releasing them.
void cCopChase::Setup() {
    models[0].Request(18);
    models[1].Request(31);
    stage = 0;
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cCopChase::State_Monitor)));
}

void cCopChase::State_Monitor() {
    ClearCallbacks();
    if (stage < 0 || stage >= kStages) return;
    Player().OnNearPoint(kChaseStages[static_cast<size_t>(stage)].trigger, kTriggerDistance,
                         MakeCallback(MVK_SCRIPT_FN(cCopChase::State_Active)));
}

void cCopChase::State_Active() {
    ClearCallbacks();
    if (stage < 0 || stage >= kStages) return;
    const sChaseStage& row = kChaseStages[static_cast<size_t>(stage)];
    car1.Assign(MakeVehicle(models[0], row.car1.position, row.car1.heading));
    car2.Assign(MakeVehicle(models[1], row.car2.position, row.car2.heading));
    for (const Vehicle* car : {&car1, &car2}) {
        SceneProofs(*car);
        car->SetTargetable(false);
    }
    car1.SetSiren(true);
    // car2 is faster, 90 against 75, so it keeps its lead over the siren car.
    car1.SetDriveSpeed(MphToSpeed(75));
    car2.SetDriveSpeed(MphToSpeed(90));
    if (stage < kLastStage) {
        crewman1.Assign(creation::CreatePedInVehicle(kCopType, car1, creation::kFirstFreeSeat, kFirstPlayer, 0));
        crewman2.Assign(creation::CreatePedInVehicle(kCrookType, car2, creation::kFirstFreeSeat, kFirstPlayer, 0));
        for (const Vehicle* car : {&car1, &car2}) {
            car->DriveToPosition(row.target, false, false, kTrafficDrive, kDriveArrival, kDriveLead);
        }
        // A driving stage ends when the player leaves the trigger point behind, not when the cars
        // arrive.
        Player().OnFarFromPoint(row.trigger, kLeaveDistance, MakeCallback(MVK_SCRIPT_FN(cCopChase::StageUpdate)));
        return;
    }
    // Stage 2 puts nobody in the cars: both men stand on foot near them. One death handler serves
    // both, since DeathUpdate works out who is left.
    car2.SetHealth(10);
    crewman1.Assign(MakePed(kCopType, {2115010, -2888744, 0}, 45));
    crewman2.Assign(MakePed(kCrookType, {2120908, -2868346, 0}, 230));
    const sCallbackHandle death = MakeCallback(MVK_SCRIPT_FN(cCopChase::DeathUpdate));
    crewman1.OnDeath(death);
    crewman2.OnDeath(death);
    WaitFrames(kChaseFrames, MakeCallback(MVK_SCRIPT_FN(cCopChase::Callback_Chase)));
}

void cCopChase::StageUpdate() {
    ClearCallbacks();
    // Cleanup comes before the increment because it tests stage. From stage 0 this lets the cars
    // go, keeps the models, moves to 1 and arms the second trigger.
    Cleanup(false);
    ++stage;
    State_Monitor();
}

void cCopChase::Callback_Chase() {
    // Stage becomes 3, so a later Cleanup no longer matches kLastStage and leaves the crewmen the
    // orders they were given. Callbacks are not cleared here, so the death watches from
    // State_Active still hold during the run.
    ++stage;
    for (const Ped* crewman : {&crewman1, &crewman2}) {
        if (!IsUp(*crewman)) continue;
        crewman->GoToOnFoot(kFleePoint, 0x60000000);
        crewman->SetSpeedClass(4);
    }
    crewman2.OnNearPoint(kFleePoint, kFleeArrival, MakeCallback(MVK_SCRIPT_FN(cCopChase::Callback_Flee)));
    Player().OnFarFromEntity(crewman1, kLeaveDistance, MakeCallback(MVK_SCRIPT_FN(cCopChase::Callback_OutOfRange)));
}

// Clearing also drops the death watches, so they are set again below. With either man down there
// is no pursuit left, and the handles and models are released.
void cCopChase::Callback_Flee() {
    ClearCallbacks();
    if (!IsUp(crewman1) || !IsUp(crewman2)) {
        Cleanup(true);
        return;
    }
    crewman1.KillTarget(crewman2, 0);
    crewman2.FleeFrom(crewman1, 0);
    const sCallbackHandle death = MakeCallback(MVK_SCRIPT_FN(cCopChase::DeathUpdate));
    crewman1.OnDeath(death);
    crewman2.OnDeath(death);
    Player().OnFarFromEntity(crewman1, kLeaveDistance, MakeCallback(MVK_SCRIPT_FN(cCopChase::Callback_OutOfRange)));
}

// Clearing first means the survivor's own later death is not reported. If crewman1 lives and the
// player was the last to hurt crewman2, he turns on the player; otherwise the survivor wanders
// off. The orders come before Cleanup, which empties the handles.
void cCopChase::DeathUpdate() {
    ClearCallbacks();
    if (IsUp(crewman1)) {
        if (crewman2.IsValid() && crewman2.GetLastDamager().Equals(Player())) {
            crewman1.KillTarget(Player(), 0);
        } else {
            crewman1.Wander(0);
        }
    } else if (IsUp(crewman2)) {
        crewman2.Wander(0);
    }
    Cleanup(false);
}

void cCopChase::Callback_OutOfRange() {
    ClearCallbacks();
    Cleanup(true);
}

// At stage 2, before Callback_Chase has run, the crewmen are told to flee from the player as they
// are let go. The models go just with the flag, as later stages need them.
void cCopChase::Cleanup(bool releaseModels) {
    ClearCallbacks();
    for (Ped* crewman : {&crewman1, &crewman2}) {
        if (!crewman->IsValid()) continue;
        if (stage == kLastStage) crewman->FleeFrom(Player(), 0);
        crewman->Reset();
    }
    ReleaseIfValid(car1);
    ReleaseIfValid(car2);
    if (releaseModels) {
        for (ModelRequest& model : models) model.Release();
    }
}

// --- traffic --------------------------------------------------------------------

void cAIVehicle::State_Active() {
    // Needs the fields written by Fill. The model is requested for this one vehicle when its wave
    // starts and released right after the creation.
    model.Request(modelId);
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cAIVehicle::Callback_Activated)));
}

void cAIVehicle::Callback_Activated() {
    ClearCallbacks();
    vehicle.Assign(creation::CreateVehicle(model, kFirstPlayer, 1, 0));
    SceneProofs(vehicle);
    vehicle.SetPosition(position);
    vehicle.SetHeading(heading);
    model.Release();
    if (hasDriver != 0 && vehicle.IsValid()) {
        const int32_t driverType = vehicle.GetSeatCount() == 1 ? 5 : 1;
        driver.Assign(creation::CreatePedInVehicle(driverType, vehicle, 0, kFirstPlayer, 0));
        driver.SetFlag840Bit3(false);
        vehicle.SetDriveSpeed(speed);
        // A zero destination stands for none: the group B rows wander, while the group A rows
        // drive to kGroupADestination.
        if (destination.x != 0 || destination.y != 0 || destination.z != 0) {
            vehicle.DriveToPosition(destination, true, false, kTrafficDrive, kDriveArrival, kDriveLead);
        } else {
            vehicle.DriveWander(true, kWanderMode, kDriveLead);
        }
    }
    if (vehicle.IsValid()) {
        Player().OnFarFromEntity(vehicle, kFarDistance, MakeCallback(MVK_SCRIPT_FN(cAIVehicle::Cleanup)));
    }
}

void cAIVehicle::Cleanup() {
    ClearCallbacks();
    // A driven vehicle is switched to wandering before the release, so it is not left bound for a
    // fixed destination. For a vehicle whose wave never came the handles are invalid, and clearing
    // the callbacks is all that happens.
    if (hasDriver != 0 && driver.IsValid() && vehicle.IsValid()) vehicle.DriveWander(true, kWanderMode, kDriveLead);
    ReleaseIfValid(driver);
    ReleaseIfValid(vehicle);
}

namespace {

// speedMph wins when it is not negative; otherwise rawSpeed is used unconverted. Group A gets 120
// that way, group B gets MphToSpeed(27).
struct sTrafficRow {
    int32_t model;  // -1: drawn from the random list
    sRoadsidePlace start;
    sFixedVector destination;
    int32_t speedMph;  // -1: the raw speed below
    int32_t rawSpeed;
    bool driver;
};

constexpr int32_t kRandomModel = -1;
constexpr std::array<int32_t, 4> kRandomModels{1, 13, 2, 19};
constexpr sFixedVector kGroupADestination{1105920, -1351680, 0};
constexpr sFixedVector kNowhere{0, 0, 0};

// These five start beside a later stretch of the cargo route and head towards higher y while the
// truck heads towards lower, so they meet it as oncoming traffic.
constexpr std::array<sTrafficRow, 5> kGroupA{{
    {12, {{1107107, -1793146, 0}, 0}, kGroupADestination, -1, 120, true},
    {12, {{1100349, -1817640, 0}, 0}, kGroupADestination, -1, 120, true},
    {12, {{1113456, -1841070, 0}, 0}, kGroupADestination, -1, 120, true},
    {12, {{1101209, -1861918, 0}, 0}, kGroupADestination, -1, 120, true},
    {12, {{1110425, -1885224, 0}, 0}, kGroupADestination, -1, 120, true},
}};
constexpr std::array<sTrafficRow, 7> kGroupB{{
    {kRandomModel, {{788193, -835092, 0}, 0}, kNowhere, 27, 0, true},
    {kRandomModel, {{1065287, -768942, 0}, 270}, kNowhere, 27, 0, true},
    {kRandomModel, {{1559879, -2164613, 0}, 270}, kNowhere, 27, 0, true},
    {kRandomModel, {{1439784, -2246246, 0}, 0}, kNowhere, 27, 0, true},
    {kRandomModel, {{1441873, -2402140, 0}, 0}, kNowhere, 27, 0, true},
    {kRandomModel, {{1504256, -3483607, 0}, 180}, kNowhere, 27, 0, true},
    {kRandomModel, {{1504583, -3436462, 0}, 180}, kNowhere, 27, 0, true},
}};
// With no driver and speed 0, rows C and D are parked vehicles.
constexpr sTrafficRow kRowC{40, {{1419264, -2440888, 0}, 180}, kNowhere, -1, 0, false};
constexpr sTrafficRow kRowD{66, {{1337589, -2841968, 0}, 180}, kNowhere, -1, 0, false};

void Fill(cAIVehicle& vehicle, const sTrafficRow& row) {
    // The mask keeps the index within the four models whatever the upper end of the range yields:
    // 3 picks 19, and a 4 would wrap to 0 and pick 1.
    vehicle.modelId = row.model == kRandomModel ? kRandomModels[static_cast<size_t>(RandomInt(0, 4) & 3)] : row.model;
    vehicle.position = row.start.position;
    vehicle.heading = row.start.heading;
    vehicle.destination = row.destination;
    vehicle.speed = row.speedMph >= 0 ? MphToSpeed(row.speedMph) : row.rawSpeed;
    vehicle.hasDriver = row.driver ? 1 : 0;
}

struct sWaveTrigger {
    sFixedVector point;
    int32_t distance;
};

// Wave 0 has no trigger: it starts with the ride.
constexpr std::array<sWaveTrigger, cTrafficManager::kWaves> kWaveTriggers{{
    {{0, 0, 0}, 0},
    {{1107107, -1793146, 0}, 163840},
    {{1433600, -2170880, 0}, 81920},
    {{1419264, -2440888, 0}, 81920},
    {{1337589, -2841968, 0}, 163840},
    {{1516216, -3485081, 0}, 163840},
}};

}  // namespace

// The rows must be copied before the state is set, because State_Monitor starts wave 0 without
// waiting for the player.
void cTrafficManager::Setup() {
    for (size_t i = 0; i < groupA.size(); ++i) Fill(groupA[i], kGroupA[i]);
    for (size_t i = 0; i < groupB.size(); ++i) Fill(groupB[i], kGroupB[i]);
    Fill(vehicleC, kRowC);
    Fill(vehicleD, kRowD);
    wave = 0;
    SetState(MVK_SCRIPT_FN(cTrafficManager::State_Monitor));
}

void cTrafficManager::State_Monitor() {
    if (wave == 0) {
        ActivateTraffic();
        return;
    }
    if (wave < 0 || wave >= kWaves) return;
    const sWaveTrigger& trigger = kWaveTriggers[static_cast<size_t>(wave)];
    Player().OnNearPoint(trigger.point, trigger.distance,
                         MakeCallback(MVK_SCRIPT_FN(cTrafficManager::ActivateTraffic)));
}

// Starts the current wave, raises wave and goes back to State_Monitor for the next trigger. One
// trigger is watched at a time, so waves come in order: wave 3 cannot start before wave 2, even if
// the player is already near its point.
void cTrafficManager::ActivateTraffic() {
    ClearCallbacks();
    const auto start = [](cAIVehicle& vehicle) { vehicle.SetState(MVK_SCRIPT_FN(cAIVehicle::State_Active)); };
    switch (wave) {
        case 0: start(groupB[0]), start(groupB[1]); break;
        case 1: for (cAIVehicle& vehicle : groupA) start(vehicle); break;
        case 2: start(groupB[2]), start(groupB[3]), start(groupB[4]); break;
        case 3: start(vehicleC); break;
        case 4: start(vehicleD); break;
        case 5: start(groupB[5]), start(groupB[6]); break;
        default: return;
    }
    ++wave;
    SetState(MVK_SCRIPT_FN(cTrafficManager::State_Monitor));
}

// Clearing here stops the next wave's trigger. The vehicles are processes of their own, so each
// must clear its callbacks itself.
void cTrafficManager::Cleanup() {
    ClearCallbacks();
    for (cAIVehicle& vehicle : groupA) vehicle.Cleanup();
    for (cAIVehicle& vehicle : groupB) vehicle.Cleanup();
    vehicleC.Cleanup();
    vehicleD.Cleanup();
}

}  // namespace zhoa01
