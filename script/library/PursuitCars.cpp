/*
 * Runs chase cars with up to two officers each, which are created, let go and created again
 * through frame waits and callbacks. A unit stores its settings, polls until a car can be made and
 * then drives; once it is left behind or the player gets into it, it holds on to the old car until
 * both officers are gone, then starts over. Each officer is a process of its own that tracks its
 * distance to the player and attacks on foot when its unit sends it out. The two forces start up
 * to four units at a time and poll for the moment to stand down.
 */
#include "script/library/PursuitCars.h"

#include <algorithm>

#include "engine/core/FrameCounters.h"
#include "engine/core/RandomInt.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptReports.h"
#include "script/runtime/SpawnPoints.h"

namespace {

// Distances are fixed point with 4096 steps to the unit, so 65 * kUnit is 266240.
constexpr int32_t kUnit = 4096;
constexpr int32_t kPlayer = 0;
// The ped type every officer is set against once the chase turns on foot.
constexpr int32_t kHostileType = 13;
// The two limits leave a gap so that an officer does not flicker between states: inRange is set
// within 65 units and cleared beyond 80, and at 70 it keeps whatever value it had.
constexpr int32_t kNearPlayer = 65 * kUnit;
constexpr int32_t kFarFromPlayer = 80 * kUnit;
constexpr int32_t kFootTaskRadius = 30 * kUnit;
constexpr uint32_t kKillTaskFlags = 0x3000000;
constexpr int32_t kBlipKind = 4;
constexpr int32_t kBlipColour = 5;
constexpr int32_t kBlipShown = 2;
constexpr int32_t kBlipHidden = 3;
constexpr int32_t kDriveSpeed = 120;
constexpr int32_t kFullHealth = 255;
constexpr int32_t kChaseHandling = 57;
constexpr int32_t kRoofPropClass = 143;
constexpr int32_t kRoofPropMode = 2;
constexpr int32_t kRiderAttachMode = 1;
constexpr int32_t kRetryFrames = 5;
constexpr int32_t kStuckFrames = 240;
constexpr int32_t kTakeDownSound = 373;
constexpr uint32_t kWanderStyle = 33;
// The pursuit car's drive orders.
constexpr uint32_t kDirectChaseFlags = 8;
constexpr uint32_t kRoadChaseFlags = 0x20004021;
constexpr int32_t kChaseDistance = 40 * kUnit;
constexpr int32_t kChaseRange = 5 * kUnit;
constexpr int32_t kSpawnBehind = 25 * kUnit;
constexpr int32_t kLeftBehind = 120 * kUnit;
constexpr int32_t kUnitNearRadius = 70 * kUnit;
constexpr int32_t kStandDownPoll = 5;

// Takes whole units: (-3, 0, 0) becomes (-12288, 0, 0). Finer offsets have to be written out in
// fixed point.
sFixedVector UnitsVector(int32_t x, int32_t y, int32_t z) { return {x * kUnit, y * kUnit, z * kUnit}; }

// The handle is tested before the entity behind it is asked whether it is alive.
bool IsLiveEntity(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

}  // namespace

// --- the officer ---

cPretendCop::cPretendCop() : accuracy(RandomInt(50, 100)) {}

// Hooks the callbacks to the ped now held, so it has to run after a ped has been taken. Without a
// live ped nothing is hooked up.
void cPretendCop::OnEnterState() {
    if (!IsLive()) return;
    ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cPretendCop::Event_Dead)));
    const ScriptPlayer& player = GetScriptPlayer(kPlayer);
    ped.OnNearEntity(player, kNearPlayer, MakeCallback(MVK_SCRIPT_FN(cPretendCop::Event_IsInRange)));
    ped.OnFarFromEntity(player, kFarFromPlayer, MakeCallback(MVK_SCRIPT_FN(cPretendCop::Event_IsOutOfRange)));
}

// A slot that holds no ped counts as gone, just like a dead officer or one left out of range, so a
// unit with a single officer does not wait for the second one.
bool cPretendCop::IsGone() const { return !ped.IsValid() || !ped.IsAlive() || inRange == 0; }

// The old blip goes before the new ped comes in, since MakeBlip overwrites the handle for the new
// officer.
void cPretendCop::Take(const Ped& officer) {
    ped.Reset();
    if (blip.IsValid()) blip.Release();
    ped.Assign(officer);
}

// Copies the stored settings onto the ped just taken. The setters below also store their value
// when no officer is alive, and this is where such a value reaches the next one.
void cPretendCop::ApplySetUp(bool withDriveBy) const {
    ped.SetAltAnimations(true);
    ped.SetBurstLength(burstLength);
    ped.SetAccuracy(accuracy);
    ped.GiveWeapon(weapon, -1, false);
    // Not for the driver seat: a seated driver keeps driving (the flag is
    // still stored), and a rider on the outside has no seat to shoot from.
    if (withDriveBy) ped.SetDriveBy(driveBy != 0, false);
    // Script byte 0 keeps the ped with the unit; Release puts it to 2 when the officer is let go.
    ped.SetScriptByte(0);
    ped.SetActive(true);
}

int32_t cPretendCop::ShownMode() const { return showBlip != 0 ? kBlipShown : kBlipHidden; }

// Needs the ped to be taken already. A hidden blip is created too, because SetBlipMode can only
// change a blip that exists.
void cPretendCop::MakeBlip(int32_t displayMode) {
    blip = CreateMarkerOnEntity(ped, kBlipKind, 1);
    ConfigureMarker(blip, kBlipColour, displayMode, blipScale, 0);
}

void cPretendCop::SetBlipMode(int32_t displayMode) {
    if (blip.IsValid()) ConfigureMarker(blip, kBlipColour, displayMode, blipScale, 0);
}

// Takes over a ped that already sits at the wheel instead of creating one. When the driver is
// missing or dead, the officer held before is left as it was.
bool cPretendCop::AdoptDriver(const Ped& driver) {
    if (!IsLiveEntity(driver)) return false;
    Take(driver);
    ApplySetUp(true);
    MakeBlip(ShownMode());
    return true;
}

bool cPretendCop::CreateRidingOutside(int32_t pedType, const Vehicle& car) {
    if (!IsLiveEntity(car)) return false;
    const Ped made = creation::CreatePedDefault(pedType, kPlayer);
    if (!made.IsValid()) return false;
    Take(made);
    // The ped is first moved beside the car and only then attached to it.
    ped.SetPosition(car.GetOffsetPosition(UnitsVector(-3, 0, 0)));
    ApplySetUp(false);
    // The attachment point lies 2 units back and 7168 / 4096 = 1.75 units up from the car's
    // origin.
    ped.AttachTo(car, {0, -2 * kUnit, 7168}, kRiderAttachMode);
    // Starts out as in range: a 0 left over from the slot's previous officer would make IsGone
    // true before the first distance callback arrives.
    inRange = 1;
    // Hidden while the officer rides on the car; State_AttackOnFoot switches the blip to its
    // proper mode.
    MakeBlip(kBlipHidden);
    return true;
}

bool cPretendCop::CreateInSeat(int32_t pedType, const Vehicle& car, int32_t seat) {
    // Take comes only after the check, so a failed creation leaves the slot unchanged.
    const Ped made = creation::CreatePedInVehicle(pedType, car, seat, kPlayer, 0);
    if (!made.IsValid()) return false;
    Take(made);
    ApplySetUp(true);
    inRange = 1;
    MakeBlip(ShownMode());
    return true;
}

// Lets the ped go without deleting it. Callbacks are cleared first so that none acts on a ped that
// is being given up, and the handle is reset last because the steps between still work through it.
void cPretendCop::Release() {
    ClearCallbacks();
    if (blip.IsValid()) blip.Release();
    if (IsLive()) {
        ped.SetScriptByte(2);
        ped.ClearTaskLocation();
    }
    DetachAndDive();
    // Only an officer on foot gets the wander order, which includes one just detached from the
    // outside of the car. A seated one stays in the car, and Dismiss sends that car off.
    if (IsLive() && !ped.GetVehicle().IsValid()) ped.Wander(0);
    ped.Reset();
}

// Does nothing for an officer who is not attached. A dead one is detached but gets no dive order.
void cPretendCop::DetachAndDive() const {
    if (!ped.IsAttached()) return;
    const int32_t side = RandomInt(0, 100) == 0 ? -kUnit : kUnit;
    const sFixedVector from = ped.GetPosition();
    // The dive direction is the normalised difference between the ped's position and a point one
    // unit to its side, which turns the sideways step into a world direction. Both points are read
    // before the ped is detached.
    const sFixedVector to = ped.GetOffsetPosition({side, 0, 0});
    sFixedVector direction{};
    NormaliseVector(direction, {to.x - from.x, to.y - from.y, to.z - from.z});
    ped.Detach();
    if (IsLive()) ped.Dive(direction, 0, Entity());
}

// Stored first, so the call also works between two officers: the next ped gets the weapon in
// ApplySetUp.
void cPretendCop::SetWeapon(int32_t type) {
    weapon = type;
    if (IsLive()) ped.GiveWeapon(type, -1, false);
}

void cPretendCop::SetAccuracy(int32_t value) {
    accuracy = value;
    if (IsLive()) ped.SetAccuracy(value);
}

void cPretendCop::SetBurstLength(int32_t value) {
    burstLength = value;
    if (IsLive()) ped.SetBurstLength(value);
}

// Release empties the slot, so from here on IsGone answers true through the handle test and the
// unit can move on.
void cPretendCop::Event_Dead() {
    ClearCallbacks();
    Release();
}

void cPretendCop::Event_IsInRange() { inRange = 1; }

void cPretendCop::Event_IsOutOfRange() { inRange = 0; }

// Three ways lead to the attack on foot: a seated officer gets out first, one riding outside jumps
// off, and one already on foot attacks at once. An empty slot returns early, so the unit may send
// this to both officers without checking.
void cPretendCop::Event_ActuallyExitCar() {
    if (!IsLive()) return;
    SetBlipMode(kBlipHidden);
    if (ped.GetVehicle().IsValid()) {
        ped.ExitVehicle(false, false, 0);
        ped.SetBurstLength(burstLength);
        ped.SetAccuracy(accuracy);
        // The attack waits for the exit to finish.
        ped.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cPretendCop::Event_AttackOnFoot)));
    } else if (ped.IsAttached()) {
        DetachAndDive();
        // Ten frames go to the dive before the attack order is given.
        WaitFrames(10, MakeCallback(MVK_SCRIPT_FN(cPretendCop::Event_AttackOnFoot)));
    } else {
        SetState(MVK_SCRIPT_FN(cPretendCop::State_AttackOnFoot));
    }
}

void cPretendCop::Event_AttackOnFoot() { SetState(MVK_SCRIPT_FN(cPretendCop::State_AttackOnFoot)); }

void cPretendCop::State_AttackOnFoot() {
    if (!IsLive()) return;
    Area area;
    // The area is centred on where the officer stands when the state begins and does not move with
    // the officer afterwards.
    area.SetCentreRadius(ped.GetPosition(), kFootTaskRadius);
    ped.SetTaskLocation(area);
    // The enemy list is emptied before the kill order, which names the player as the one target.
    ped.ClearEnemies();
    ped.KillTarget(GetScriptPlayer(kPlayer), kKillTaskFlags);
    SetBlipMode(ShownMode());
}

// --- the car unit's base ---

bool cPForceCarBase::IsPlayerInCar() const {
    // The handle is tested first: with no car held there is nothing the player could be sitting
    // in, whatever the comparison of two empty handles would give.
    return vehicle.IsValid() && GetScriptPlayer(kPlayer).GetVehicle().Equals(vehicle);
}

// Lets the whole unit go. The officers are released while the car is still held, and the vehicle
// handle is reset last because the script byte and the wander order need it. A wrecked car is
// simply dropped.
void cPForceCarBase::Dismiss() {
    driverCop.Release();
    secondCop.Release();
    roofProp.Reset();
    if (IsCarAlive()) {
        vehicle.SetScriptByte(2);
        // A car the player is driving gets no wander order.
        if (!IsPlayerInCar()) vehicle.DriveWander(true, kWanderStyle, kUnit);
    }
    vehicle.Reset();
}

void cPForceCarBase::StoreSettings(int32_t modelIndex, int32_t officerType, uint8_t roof, int32_t delay,
                                   uint8_t outside) {
    // A request of the model already held keeps its one reference; another
    // model moves it across.
    if (model.GetIndex() != modelIndex || !model.IsLoaded()) model.Request(modelIndex);
    pedType = officerType;
    wantRoofProp = roof;
    respawnDelay = delay;
    rideOutside = outside;
}

// Runs once the car and its driver exist. The order matters for the second officer, who takes the
// first free seat: with the driver already seated, that is a passenger seat. A car without a free
// seat goes out with one officer.
void cPForceCarBase::FinishCar() {
    // Held by the unit: the population never takes it away meanwhile.
    vehicle.SetScriptByte(0);
    bool made = false;
    if (rideOutside != 0) {
        made = secondCop.CreateRidingOutside(pedType, vehicle);
    } else if (vehicle.CountFreeSeats() > 0) {
        made = secondCop.CreateInSeat(pedType, vehicle, creation::kFirstFreeSeat);
    }
    if (made) {
        secondCop.ped.AddEnemyType(kHostileType);
        secondCop.OnEnterState();
    }
    // The roof prop is placed 2 units up and an outside rider 1.75 units up, so a car carries one
    // or the other. The request is judged by the model's category first, then by wantRoofProp.
    if (model.GetCategory() == 0 && rideOutside == 0) AddRoofProp();
    vehicle.SetHandling(kChaseHandling);
    vehicle.SetActive(true);
}

void cPForceCarBase::AddRoofProp() {
    if (wantRoofProp == 0 || !IsCarAlive()) return;
    roofProp = creation::CreateDynamicProp(kRoofPropClass, kPlayer);
    roofProp.AttachTo(vehicle, UnitsVector(0, 0, 2), kRoofPropMode);
    roofProp.SetTargetable(false);
}

// Works through the vehicle handle, so callers run it before Dismiss; afterwards it would do
// nothing.
void cPForceCarBase::DropPoliceLevel() const {
    if (IsCarAlive()) vehicle.SetPoliceLevel(0);
}

// The callbacks belong to the officers, not to the car, so each gets out through its own process
// one frame later while the car goes straight on to its next state.
void cPForceCarBase::SendCopsOut() {
    WaitFrames(1, driverCop.MakeCallback(MVK_SCRIPT_FN(cPretendCop::Event_ActuallyExitCar)));
    WaitFrames(1, secondCop.MakeCallback(MVK_SCRIPT_FN(cPretendCop::Event_ActuallyExitCar)));
}

void cPForceCarBase::SetAccuracy(int32_t value) {
    driverCop.SetAccuracy(value);
    secondCop.SetAccuracy(value);
}

void cPForceCarBase::SetBurstLength(int32_t value) {
    driverCop.SetBurstLength(value);
    secondCop.SetBurstLength(value);
}

void cPForceCarBase::SetWeapon(int32_t type) {
    driverCop.SetWeapon(type);
    secondCop.SetWeapon(type);
}

// --- the pretend-cop car ---

cPretendCopCar::cPretendCopCar() { policeLevel = 2; }

void cPretendCopCar::StartAutoCreate(int32_t modelIndex, int32_t officerType, int32_t level, uint8_t roof,
                                     int32_t delay, uint8_t outside) {
    StartAutoCreateDelayed(0, modelIndex, officerType, level, roof, delay, outside);
}

void cPretendCopCar::StartAutoCreateDelayed(int32_t delay, int32_t modelIndex, int32_t officerType, int32_t level,
                                            uint8_t roof, int32_t respawn, uint8_t outside) {
    // Drops what an earlier start left waiting; otherwise two creation loops could run side by
    // side.
    ClearCallbacks();
    StoreSettings(modelIndex, officerType, roof, respawn, outside);
    policeLevel = level;
    // The random part spreads the cars of a force over several frames. Even a start with delay 0
    // waits at least one frame.
    WaitFrames(delay + RandomInt(1, 20), MakeCallback(MVK_SCRIPT_FN(cPretendCopCar::Event_AutoCreate)));
}

// The car is created on the road with a driver of its own, whom the unit then adopts. If there is
// no live driver the car is still kept and the call succeeds; only a car that could not be made
// gives false.
bool cPretendCopCar::CreateCar() {
    vehicle.Assign(creation::CreateVehicleOnRoad(model, policeLevel, kPlayer, pedType, 0, creation::kOnRoads));
    if (!vehicle.IsValid()) return false;
    vehicle.SetDriveSpeed(kDriveSpeed);
    vehicle.SetHealth(kFullHealth);
    if (driverCop.AdoptDriver(vehicle.GetDriver(true))) {
        driverCop.ped.AddEnemyType(kHostileType);
        // Called directly, because adopting a ped only sets it up; its death and distance
        // callbacks are attached here.
        driverCop.OnEnterState();
    }
    FinishCar();
    return true;
}

void cPretendCopCar::OnEnterState() {
    if (!IsCarAlive()) return;
    // One callback serves both events, so a car in the water is treated like a destroyed one.
    const sCallbackHandle dead = MakeCallback(MVK_SCRIPT_FN(cPretendCopCar::Event_Dead));
    vehicle.OnDeath(dead);
    vehicle.OnInWater(dead);
}

void cPretendCopCar::OnVehicleTaken(const sVehicleTakenReport& report) {
    // Reports without the scripted police mark, or about another car, are ignored.
    if (!vehicle.IsValid() || report.scriptedPolice == 0) return;
    if (!TakenVehicle(report).Equals(vehicle)) return;
    SetState(MVK_SCRIPT_FN(cPretendCopCar::State_TakeDown));
    // Last: the owner may let go of the car when it hears.
    ownerHandle.Fire();
}

void cPretendCopCar::Event_AutoCreate() {
    ClearCallbacks();
    // The police level is lowered while the car is still held, as Dismiss gives up the handle.
    DropPoliceLevel();
    Dismiss();
    SetState(MVK_SCRIPT_FN(cPretendCopCar::State_AutoCreate));
}

// Calls itself again every 5 frames until a car is made. Nothing is tried while CanCreate refuses.
void cPretendCopCar::State_AutoCreate() {
    if (CanCreate() && CreateCar()) {
        SetState(MVK_SCRIPT_FN(cPretendCopCar::State_Null));
        return;
    }
    WaitFrames(kRetryFrames, MakeCallback(MVK_SCRIPT_FN(cPretendCopCar::State_AutoCreate)));
}

// Shared by the normal and the stuck state, so a stuck car still reacts when it is left far behind
// or stops for an arrest.
void cPretendCopCar::WatchRespawnTriggers() {
    if (!IsCarAlive()) return;
    vehicle.OnTooFarFromPlayer(MakeCallback(MVK_SCRIPT_FN(cPretendCopCar::Event_WaitForRespawn)));
    vehicle.OnArrestStop(MakeCallback(MVK_SCRIPT_FN(cPretendCopCar::Event_PedsGetOut)));
}

void cPretendCopCar::State_Null() {
    WatchRespawnTriggers();
    if (IsCarAlive()) vehicle.OnStuck(MakeCallback(MVK_SCRIPT_FN(cPretendCopCar::Event_Stuck)));
    Update_Null();
}

// Checks every second frame whether the player has got into the car.
void cPretendCopCar::Update_Null() {
    if (IsPlayerInCar()) {
        SetState(MVK_SCRIPT_FN(cPretendCopCar::State_PlayerInVehicle));
        return;
    }
    WaitFrames(2, MakeCallback(MVK_SCRIPT_FN(cPretendCopCar::Update_Null)));
}

void cPretendCopCar::Event_WaitForRespawn() { SetState(MVK_SCRIPT_FN(cPretendCopCar::State_Respawn)); }

void cPretendCopCar::Event_PedsGetOut() { SetState(MVK_SCRIPT_FN(cPretendCopCar::State_PedsGetOut)); }

void cPretendCopCar::Event_Stuck() { SetState(MVK_SCRIPT_FN(cPretendCopCar::State_Stuck)); }

void cPretendCopCar::State_Stuck() {
    // The stuck time counts from entry into this state, so a car that comes free and gets stuck
    // again has its full time once more.
    stuckSince = ScriptFrameCounter();
    WatchRespawnTriggers();
    Update_Stuckness();
}

void cPretendCopCar::Update_Stuckness() {
    if (IsPlayerInCar()) {
        SetState(MVK_SCRIPT_FN(cPretendCopCar::State_PlayerInVehicle));
    } else if (vehicle.IsStuck()) {
        // Entered at frame 1000, the car may stay stuck through frame 1240; at 1241 the officers
        // get out. If it comes free earlier it returns to State_Null.
        if (ScriptFrameCounter() <= stuckSince + kStuckFrames) {
            WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cPretendCopCar::Update_Stuckness)));
        } else {
            SetState(MVK_SCRIPT_FN(cPretendCopCar::State_PedsGetOut));
        }
    } else {
        SetState(MVK_SCRIPT_FN(cPretendCopCar::State_Null));
    }
}

void cPretendCopCar::State_PedsGetOut() {
    SendCopsOut();
    // The respawn state is entered at once and does the waiting for the officers sent out here.
    SetState(MVK_SCRIPT_FN(cPretendCopCar::State_Respawn));
}

// Keeps the old car and its officers as long as one of them is alive and in range, looking again
// every 5 frames. A replacement is only looked for after they have been let go.
void cPretendCopCar::State_Respawn() {
    if (!BothCopsGone()) {
        WaitFrames(kRetryFrames, MakeCallback(MVK_SCRIPT_FN(cPretendCopCar::State_Respawn)));
        return;
    }
    ClearCallbacks();
    DropPoliceLevel();
    Dismiss();
    SetState(MVK_SCRIPT_FN(cPretendCopCar::State_AutoCreate));
}

void cPretendCopCar::State_PlayerInVehicle() {
    // Lowered at once rather than on respawn, since State_Respawn may wait a long time for the
    // officers.
    DropPoliceLevel();
    SendCopsOut();
    SetState(MVK_SCRIPT_FN(cPretendCopCar::State_Respawn));
}

void cPretendCopCar::State_TakeDown() {
    PlaySoundAtPosition(kTakeDownSound, 127, 1000, vehicle.GetPosition(), false);
    SendCopsOut();
    // Two frames, because the officers get their exit order after one; the first check thus comes
    // after it.
    WaitFrames(2, MakeCallback(MVK_SCRIPT_FN(cPretendCopCar::Update_TakeDown)));
}

void cPretendCopCar::Update_TakeDown() {
    if (BothCopsGone()) {
        // Ends in State_Dead, not State_Respawn, so the next car comes only after respawnDelay
        // frames.
        SetState(MVK_SCRIPT_FN(cPretendCopCar::State_Dead));
        return;
    }
    WaitFrames(kRetryFrames, MakeCallback(MVK_SCRIPT_FN(cPretendCopCar::Update_TakeDown)));
}

void cPretendCopCar::Event_Dead() { SetState(MVK_SCRIPT_FN(cPretendCopCar::State_Dead)); }

// Does not wait for the officers: they are released right away, and respawnDelay alone decides
// when the next car is tried.
void cPretendCopCar::State_Dead() {
    ClearCallbacks();
    DropPoliceLevel();
    Dismiss();
    WaitFrames(respawnDelay, MakeCallback(MVK_SCRIPT_FN(cPretendCopCar::Event_AutoCreate)));
}

// --- the pursuit car ---

void cPursuitCar::StartAutoCreate(int32_t modelIndex, const SimpleMover& hunted, int32_t officerType,
                                  int32_t enemyType, uint8_t roof, int32_t delay, uint8_t outside) {
    ClearCallbacks();
    StoreSettings(modelIndex, officerType, roof, delay, outside);
    target.Reset();
    target.Assign(hunted);
    // Meant for the driver alone; the second officer is set against kHostileType in FinishCar.
    driverEnemyType = enemyType;
    WaitFrames(RandomInt(1, 20), MakeCallback(MVK_SCRIPT_FN(cPursuitCar::Event_AutoCreate)));
}

bool cPursuitCar::CreateCar(const sFixedVector& spawnPoint, int32_t heading) {
    vehicle.Assign(creation::CreateVehicle(model, kPlayer, pedType, 0));
    if (!vehicle.IsValid()) return false;
    vehicle.SetDriveSpeed(kDriveSpeed);
    vehicle.SetHealth(kFullHealth);
    vehicle.SetPosition(spawnPoint, 1, 1);
    vehicle.SetHeading(heading);
    vehicle.SetColour(colour);
    // With a live target this turn comes after the spawn heading and replaces it.
    if (IsLiveEntity(target)) vehicle.TurnToFaceEntity(target);
    if (driverCop.CreateInSeat(pedType, vehicle, creation::kFirstFreeSeat)) {
        // The driver's enemy list is emptied first, so it holds just driverEnemyType until the
        // player damages the car.
        driverCop.ped.ClearEnemies();
        driverCop.ped.AddEnemyType(driverEnemyType);
        driverCop.OnEnterState();
    }
    FinishCar();
    return true;
}

// Ends the chase for good: with the callbacks cleared no wait is left to bring a new car, until
// StartAutoCreate is called again. It is also what runs when the target dies.
void cPursuitCar::Cleanup() {
    ClearCallbacks();
    target.Reset();
    Dismiss();
}

bool cPursuitCar::IsDamagedByPlayer() const {
    const ScriptPlayer& player = GetScriptPlayer(kPlayer);
    const Entity damager = vehicle.GetLastDamager();
    if (!damager.IsValid()) return false;
    const Vehicle playerCar = player.GetVehicle();
    // With the player in a car, that car must be the damager; on foot, the player must be.
    return playerCar.IsValid() ? damager.Equals(playerCar) : damager.Equals(player);
}

// Dead or empty units do not count, and without a valid centre the answer is false. The car itself
// counts too, not just its officers.
bool cPursuitCar::IsAnyUnitNear(const Entity& centre, int32_t radius) const {
    if (!centre.IsValid()) return false;
    Area area;
    area.SetCentreRadius(centre.GetPosition(), radius);
    for (const Entity* unit : {static_cast<const Entity*>(&driverCop.ped), static_cast<const Entity*>(&secondCop.ped),
                               static_cast<const Entity*>(&vehicle)}) {
        if (IsLiveEntity(*unit) && area.ContainsEntity(unit->GetEntity(), kUnit)) return true;
    }
    return false;
}

void cPursuitCar::OnEnterState() {
    if (IsCarAlive()) {
        const sCallbackHandle dead = MakeCallback(MVK_SCRIPT_FN(cPursuitCar::Event_Dead));
        vehicle.OnDeath(dead);
        vehicle.OnInWater(dead);
        vehicle.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cPursuitCar::Event_Damaged)));
    }
    if (IsLiveEntity(target)) target.OnDeath(MakeCallback(MVK_SCRIPT_FN(cPursuitCar::Cleanup)));
}

void cPursuitCar::Event_AutoCreate() {
    Dismiss();
    SetState(MVK_SCRIPT_FN(cPursuitCar::State_AutoCreate));
}

void cPursuitCar::State_AutoCreate() {
    if (CanCreate() && IsLiveEntity(target)) {
        // The search starts 25 units behind the target, along its own negative y axis, and uses
        // the target's heading.
        const sFixedVector behind = target.GetOffsetPosition({0, -kSpawnBehind, 0});
        sFixedVector spawnPoint{};
        int32_t heading = 0;
        // The car is only created once a spawn point is found. A failed search or creation leads
        // to another try in 5 frames from the target's new position.
        if (FindVehicleSpawnPoint(behind, target.GetHeading(), spawnPoint, heading, kPlayer, 0) &&
            CreateCar(spawnPoint, heading)) {
            SetState(MVK_SCRIPT_FN(cPursuitCar::State_Null));
            return;
        }
    }
    WaitFrames(kRetryFrames, MakeCallback(MVK_SCRIPT_FN(cPursuitCar::State_AutoCreate)));
}

void cPursuitCar::State_Null() {
    // One draw picks the driving style, kept for as long as the car stays in this state: 10 heads
    // directly for the target, 50 follows within a range of 5 units, and 90 drives beside it.
    const int32_t r = RandomInt(0, 100);
    if (IsCarAlive()) {
        vehicle.SetDriveSpeed(kDriveSpeed);
        if (r < 20) {
            vehicle.DriveToEntity(target, true, true, kDirectChaseFlags, kChaseDistance, kUnit);
        } else if (r < 80) {
            vehicle.DriveToEntityRange(target, kChaseRange, true, true, kRoadChaseFlags, kChaseDistance, kUnit);
        } else {
            // Beside the target, slightly ahead of it.
            const int32_t side = RandomInt(0, 10) > 4 ? 5 : -5;
            vehicle.DriveToEntityOffset(target, UnitsVector(side, 2, 0), true, true, kRoadChaseFlags, kChaseDistance,
                                        kUnit);
        }
        // Measured against the target, not the player: beyond 120 units the unit gives up this car
        // and waits to respawn.
        vehicle.OnFarFromEntity(target, kLeftBehind, MakeCallback(MVK_SCRIPT_FN(cPursuitCar::Event_WaitForRespawn)));
    }
    Update_Null();
}

void cPursuitCar::Update_Null() {
    if (IsPlayerInCar()) {
        SetState(MVK_SCRIPT_FN(cPursuitCar::State_PlayerInVehicle));
        return;
    }
    WaitFrames(2, MakeCallback(MVK_SCRIPT_FN(cPursuitCar::Update_Null)));
}

void cPursuitCar::Event_WaitForRespawn() { SetState(MVK_SCRIPT_FN(cPursuitCar::State_Respawn)); }

void cPursuitCar::State_Respawn() {
    // Both tests must pass. The officers' range is measured to the player while this one is
    // measured to the target, so a live car within 70 units of the target is kept even when its
    // officers are gone.
    if (BothCopsGone() && !IsAnyUnitNear(target, kUnitNearRadius)) {
        Dismiss();
        SetState(MVK_SCRIPT_FN(cPursuitCar::State_AutoCreate));
        return;
    }
    WaitFrames(kRetryFrames, MakeCallback(MVK_SCRIPT_FN(cPursuitCar::State_Respawn)));
}

void cPursuitCar::State_PlayerInVehicle() {
    DropPoliceLevel();
    SendCopsOut();
    SetState(MVK_SCRIPT_FN(cPursuitCar::State_Respawn));
}

void cPursuitCar::Event_Damaged() {
    // Only the first hit by the player counts: hitByPlayer is set below and makes later calls
    // return here.
    if (!IsCarAlive() || hitByPlayer != 0 || !IsDamagedByPlayer()) return;
    hitByPlayer = 1;
    for (const cPretendCop* cop : {&driverCop, &secondCop}) {
        if (cop->IsLive()) cop->ped.AddEnemyType(kHostileType);
    }
}

void cPursuitCar::Event_Dead() { SetState(MVK_SCRIPT_FN(cPursuitCar::State_Dead)); }

void cPursuitCar::State_Dead() {
    // The prop is detached and deleted with the wreck. This has to come before Dismiss, which
    // resets the handle it is reached by.
    if (roofProp.IsValid()) {
        if (roofProp.IsAttached()) roofProp.Detach();
        roofProp.Delete(0);
    }
    Dismiss();
    WaitFrames(respawnDelay, MakeCallback(MVK_SCRIPT_FN(cPursuitCar::Event_AutoCreate)));
}

// --- the forces ---

bool IsStandDownDue(uint8_t atGarage, uint8_t atPoint, int32_t radius, const sFixedVector& point) {
    const ScriptPlayer& player = GetScriptPlayer(kPlayer);
    // A radius of 0 or less switches off both tests.
    if (!IsLiveEntity(player) || radius <= 0) return false;
    Area area;
    // The circle is drawn around the player, and the garage or the point is tested against it.
    // Either one inside is enough.
    area.SetCentreRadius(player.GetPosition(), radius);
    if (atGarage != 0) {
        sFixedVector garage{};
        if (FindNearestGarage(player.GetPosition(), true, false, garage) && area.IsPointInside(garage, kUnit)) {
            return true;
        }
    }
    return atPoint != 0 && area.IsPointInside(point, kUnit);
}

namespace {

// The result is used to index the cars, so it is held to 0..4: a count of 7 starts four and -2
// starts none.
int32_t CarsToStart(int32_t count) { return std::clamp(count, 0, 4); }

// high -1 gives every car low; otherwise each car draws its own value for
// both of its officers.
template <class tCars, class tApply>
void ApplyRange(tCars& cars, int32_t low, int32_t high, tApply apply) {
    // Goes through all cars of the force, including those with no officers at the moment, whose
    // stored value is used for the next ones.
    for (auto& car : cars) apply(car, high == -1 ? low : RandomInt(low, high));
}

}  // namespace

void cPretendCopForce::Start(int32_t modelIndex, int32_t officerType, int32_t count, int32_t level, uint8_t roof,
                             int32_t respawnDelay, uint8_t outside) {
    // An undelayed start is a delayed one of 0 frames.
    StartDelayed(0, modelIndex, officerType, count, level, roof, respawnDelay, outside);
}

void cPretendCopForce::StartDelayed(int32_t delay, int32_t modelIndex, int32_t officerType, int32_t count,
                                    int32_t level, uint8_t roof, int32_t respawnDelay, uint8_t outside) {
    // Disband clears both stand-down flags as well, so they have to be set after the start to have
    // an effect.
    Disband();
    const int32_t started = CarsToStart(count);
    for (int32_t index = 0; index < started; ++index) {
        cPretendCopCar& car = cars[static_cast<size_t>(index)];
        car.createEnabled = {1, 1};
        car.StartAutoCreateDelayed(delay, modelIndex, officerType, level, roof, respawnDelay, outside);
    }
    SetState(MVK_SCRIPT_FN(cPretendCopForce::Update));
}

void cPretendCopForce::Disband() {
    ClearCallbacks();
    standDownAtGarage = 0;
    standDownAtPoint = 0;
    for (cPretendCopCar& car : cars) {
        // Without this a car waiting to respawn would still come back after the force was
        // disbanded.
        car.ClearCallbacks();
        if (car.IsCarAlive()) car.vehicle.SetPoliceLevel(0);
        car.Dismiss();
    }
}

void cPretendCopForce::SetAccuracyRange(int32_t low, int32_t high) {
    ApplyRange(cars, low, high, [](cPretendCopCar& car, int32_t value) { car.SetAccuracy(value); });
}

void cPretendCopForce::SetFireIntervalRange(int32_t low, int32_t high) {
    // The drawn value is applied as the burst length of both officers.
    ApplyRange(cars, low, high, [](cPretendCopCar& car, int32_t value) { car.SetBurstLength(value); });
}

void cPretendCopForce::SetWeapon(int32_t type) {
    for (cPretendCopCar& car : cars) car.SetWeapon(type);
}

// Looks every 5 frames whether to stand down. Once disbanded it asks for no further wait, so the
// polling rests until the next start.
void cPretendCopForce::Update() {
    if (ShouldStandDown()) {
        Disband();
        return;
    }
    WaitFrames(kStandDownPoll, MakeCallback(MVK_SCRIPT_FN(cPretendCopForce::Update)));
}

void cPursuitForce::Start(int32_t modelIndex, const SimpleMover& target, int32_t officerType, int32_t enemyType,
                          int32_t count, uint8_t roof, int32_t respawnDelay, uint8_t outside) {
    // The force's own polling stops before its cars are cleaned up; the last line starts it anew.
    // The stand-down flags are not touched here.
    ClearCallbacks();
    CleanupAll();
    const int32_t started = CarsToStart(count);
    for (int32_t index = 0; index < started; ++index) {
        cPursuitCar& car = cars[static_cast<size_t>(index)];
        car.createEnabled = {1, 1};
        car.StartAutoCreate(modelIndex, target, officerType, enemyType, roof, respawnDelay, outside);
    }
    SetState(MVK_SCRIPT_FN(cPursuitForce::Update));
}

// Cleanup also gives up each car's target, so no car goes on chasing or respawns afterwards.
void cPursuitForce::CleanupAll() {
    for (cPursuitCar& car : cars) car.Cleanup();
}

void cPursuitForce::SetAccuracyRange(int32_t low, int32_t high) {
    ApplyRange(cars, low, high, [](cPursuitCar& car, int32_t value) { car.SetAccuracy(value); });
}

void cPursuitForce::SetFireIntervalRange(int32_t low, int32_t high) {
    // As in the other force, the value becomes the burst length.
    ApplyRange(cars, low, high, [](cPursuitCar& car, int32_t value) { car.SetBurstLength(value); });
}

void cPursuitForce::Update() {
    if (ShouldStandDown()) {
        // Ends the polling along with the chase; only another start resumes it.
        ClearCallbacks();
        CleanupAll();
        return;
    }
    WaitFrames(kStandDownPoll, MakeCallback(MVK_SCRIPT_FN(cPursuitForce::Update)));
}
