/*
 * Runs the bomb stages as a chain of script states. Setup parks the cars and builds the bar, each
 * stage state resets or fills its counters and actors, and Update polls every frame for the
 * condition that ends the current stage. Trucks, cars and the assault team report through
 * callbacks or counts (activeTrucks, carsAlive, gunmenAlive), and Update or TruckGone reads these
 * to choose the next state. Warm-up states before stages two and three refresh the bar, stop the
 * countdown and wait a little. The model requests must be filled before Setup and State_Stage1
 * create vehicles from them.
 */
#include "missions/zho/ZhoA02Stages.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FrameCounters.h"
#include "engine/core/RandomInt.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/LocationSearches.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/WorldProbes.h"

namespace zhoa02 {

// The index is shared: in stage one truck i parks at car i with rush team i waiting for it, and
// row i of cAssaultTeam::kPosts belongs to the same car. Reordering one table means reordering
// them all.
const std::array<sPlace, kStashCars> cStuffHandler::kStashCarPlaces{{
    {{2310512, -2169815, 0}, 255},
    {{2616156, -1449615, 0}, 25},
    {{1664204, -1808998, 0}, 20},
}};

const std::array<sPlace, cStuffHandler::kSpawnPoints> cStuffHandler::kSpawnPlaces{{
    {{816578, -2978775, 0}, 90},
    {{4451860, -1144750, 0}, 270},
    {{510525, -858972, 0}, 90},
}};

const std::array<sPlace, cStuffHandler::kStageOneTrucks> cStuffHandler::kStageOneTruckPlaces{{
    {{2337464, -2190049, 0}, 97},
    {{2589655, -1469644, 0}, 260},
    {{1700126, -1804042, 0}, 225},
}};

// Passed to SetDifficulty truck by truck, so the three parked bombs differ; trucks launched in
// stage three all get kLaunchDifficulty instead.
const std::array<int32_t, cStuffHandler::kStageOneTrucks> cStuffHandler::kStageOneLevels{1, 0, 2};

const std::array<std::array<sFixedVector, cRushTeam::kSpawnPoints>, cStuffHandler::kStageOneTrucks>
    cStuffHandler::kRushFootSpawns{{
        {{{2204467, -2219089, 0}, {2267013, -2082938, 0}}},
        {{{2537062, -1573560, 0}, {2547138, -1592688, 0}}},
        {{{1778442, -1917747, 0}, {1779343, -1901690, 0}}},
    }};

const std::array<sFixedVector, cStuffHandler::kStageOneTrucks> cStuffHandler::kRushVehiclePoints{{
    {2221547, -2218229, 0},
    {2706636, -1495531, 0},
    {1740881, -1908695, 0},
}};

const std::array<uint16_t, 3> cStuffHandler::kTaunts{1341, 1340, 1342};

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kMarkerKind = 4;
constexpr int32_t kMarkerPulse = 1;
constexpr int32_t kStashCarColour = 9;
constexpr int32_t kStashCarDriver = 17;
constexpr int32_t kFullHealth = 255;
constexpr uint32_t kPushForces = 8;
constexpr int32_t kBarColour = 13;
constexpr int32_t kBarStyle = 12;
constexpr int32_t kBarLabel = 1331;
constexpr int32_t kCarRouteLabel = 1328;
constexpr int32_t kCarRouteColour = 9;
constexpr int32_t kTruckRouteLabel = 1329;
constexpr int32_t kPointRouteLabel = 1330;
constexpr int32_t kPointRouteColour = 5;
constexpr uint16_t kTextMarkedCars = 1333;
constexpr uint16_t kTextWaitingTrucks = 1334;
constexpr uint16_t kTextLastStand = 1337;
constexpr uint16_t kTextGuardedCar = 1338;
constexpr uint16_t kTextCarsLeft = 1343;
constexpr uint16_t kTextOneCarLeft = 1344;
constexpr int32_t kObjectiveFrames = 210;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }

bool IsUp(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

// The root is taken in double and truncated, so the result is in the same whole units as
// kNearestAssault.
int32_t Distance(const sFixedVector& a, const sFixedVector& b) {
    return static_cast<int32_t>(std::sqrt(static_cast<double>(DistanceSquared(a, b))));
}

int32_t Now() { return static_cast<int32_t>(ScriptFrameCounter()); }

void Objective(uint16_t text) { PrintObjective(text, kObjectiveFrames, true, true); }

// A burning car counts as lost to the bar and to the trucks.
bool IsWhole(const Vehicle& car) { return IsUp(car) && (static_cast<uint32_t>(car.IsOnFire()) & 1u) == 0; }

}  // namespace

// --- a stash car ----------------------------------------------------------------

cStashCar::~cStashCar() { owner.Clear(); }

// Position and heading are stored before the validity test, so they are set even when creation
// fails. In that case health, marker and state are left as they were.
void cStashCar::Setup(const ModelRequest& model, const sFixedVector& at, int32_t facing) {
    vehicle = creation::CreateVehicle(model, kFirstPlayer, kStashCarDriver, 0);
    position = at;
    heading = facing;
    if (!vehicle.IsValid()) return;
    vehicle.SetPosition(at, 0, 0);
    vehicle.SetHeading(facing);
    vehicle.SetDoorsLocked(true);
    vehicle.SetScriptByte(1);
    vehicle.SetTargetable(false);
    vehicle.SetDamagedBy(2);
    vehicle.BlockForces(kPushForces);
    vehicle.SetHealth(kFullHealth);
    // Read back from the vehicle rather than taken from kFullHealth, so the bar's starting total
    // uses the same figures that StashHealthValue adds up later.
    healthAtCreation = vehicle.GetHealth();
    marker = CreateMarkerOnEntity(vehicle, kMarkerKind, kMarkerPulse);
    if (marker.IsValid()) ConfigureMarker(marker, kStashCarColour, 0, kFixedOne, 0);
    // The state itself does nothing, but entering it runs OnEnterState, which hooks the vehicle's
    // death.
    SetState(MVK_SCRIPT_FN(cStashCar::State_Activated));
}

void cStashCar::OnEnterState() {
    if (IsUp(vehicle)) vehicle.OnDeath(MakeCallback(MVK_SCRIPT_FN(cStashCar::Event_Dead)));
}

void cStashCar::State_Activated() {}

// Reports the loss to the handler first and goes on only if FireAndCheckHolder returns true;
// otherwise no further member is touched. The marker goes at once, while the wreck is held for
// kReleaseFrames more before Cleanup lets it go.
void cStashCar::Event_Dead() {
    ClearCallbacks();
    if (!owner.FireAndCheckHolder()) return;
    marker.Clear();
    marker = Marker();
    WaitFrames(kReleaseFrames, MakeCallback(MVK_SCRIPT_FN(cStashCar::Cleanup)));
}

// Reached both from the timer after a death and from the handler's own Cleanup, so it has to cope
// with a vehicle that is no longer valid.
void cStashCar::Cleanup() {
    ClearCallbacks();
    marker.Clear();
    if (vehicle.IsValid()) vehicle.Reset();
}

// --- the stage handler ----------------------------------------------------------

cStuffHandler::~cStuffHandler() {
    if (healthBar.IsValid()) healthBar.Destroy();
}

void cStuffHandler::SetHost(cBombTruckHost& missionHost) {
    mHost = &missionHost;
    // Each truck keeps this pointer, so the host must outlive the trucks.
    for (cBombTruck& truck : trucks) truck.host = mHost;
}

void cStuffHandler::ArmStashCars() {
    for (cStashCar& car : stashCars) car.owner = MakeCallback(MVK_SCRIPT_FN(cStuffHandler::Event_StashCarDead));
}

// Gives the three report handles again on every state change, but only to trucks still up. That
// keeps a truck from one stage reporting to the handler in the next.
void cStuffHandler::OnEnterState() {
    for (cBombTruck& truck : trucks) {
        if (!IsUp(truck.truck)) continue;
        truck.defusedHandle = MakeCallback(MVK_SCRIPT_FN(cStuffHandler::Event_BombDisposalOK));
        truck.destroyed = MakeCallback(MVK_SCRIPT_FN(cStuffHandler::Event_BombTruckDead));
        truck.arrived = MakeCallback(MVK_SCRIPT_FN(cStuffHandler::Event_BombTruckAtTarget));
    }
}

void cStuffHandler::Setup() {
    carsAlive = 0;
    healthAtStart = 0;
    for (size_t i = 0; i < stashCars.size(); ++i) {
        cStashCar& car = stashCars[i];
        car.Setup(carModel, kStashCarPlaces[i].position, kStashCarPlaces[i].heading);
        car.owner = MakeCallback(MVK_SCRIPT_FN(cStuffHandler::Event_StashCarDead));
        // The total of all cars at full health is the divisor for the bar, so it has to be
        // complete before StashHealthValue is asked for a value.
        healthAtStart += car.healthAtCreation;
        ++carsAlive;
    }
    healthBar.Create(MissionHudLeftX(), kBarY, kBarColour, kBarStyle, kBarMaximum, kBarLabel);
    healthBar.SetValue(kBarMaximum, false);
    healthBar.SetVisible(true);
}

// Tests the exit condition of the current stage and books itself again one frame later. The
// branches that change state return first, so the old stage's poll is not booked again. Stages 0
// and 4 have no test here and simply keep polling.
void cStuffHandler::Update() {
    if (stage == 3) {
        TryLaunchTruck();
        if (launched >= 2) {
            SetState(MVK_SCRIPT_FN(cStuffHandler::State_Stage4));
            return;
        }
    } else if (stage == 2) {
        // This count also reaches 0 when the guarded car is destroyed, because the team's Cleanup
        // zeroes it, so losing the car ends the stage too.
        if (assaultTeam.gunmenAlive == 0) {
            SetState(MVK_SCRIPT_FN(cStuffHandler::State_Stage3Warmup));
            return;
        }
    } else if (stage == 1) {
        if (activeTrucks == 0) {
            SetState(MVK_SCRIPT_FN(cStuffHandler::State_Stage2Warmup));
            return;
        }
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cStuffHandler::Update)));
}

// --- objectives, routes and the bar ---------------------------------------------

void cStuffHandler::SetObjective(int32_t kind, const sFixedVector& point) {
    // Old text is cleared before the switch, so an unlisted kind leaves the player with no
    // objective. The point is read for kind 2 only, and kind 3 leaves the GPS route alone.
    objectiveKind = kind;
    ClearObjective();
    ClearAllObjectives();
    switch (kind) {
        case 0:
            ClearGpsRoute(true);
            MarkStashCars();
            Objective(kTextMarkedCars);
            break;
        case 1:
            RouteToWaitingTrucks();
            Objective(kTextWaitingTrucks);
            break;
        case 2:
            ClearGpsRoute(true);
            SetGpsRouteToPoint(point, false, kPointRouteLabel, kPointRouteColour);
            Objective(kTextGuardedCar);
            break;
        case 3: Objective(kTextLastStand); break;
        default: break;
    }
}

void cStuffHandler::MarkStashCars() {
    ClearGpsRoute(true);
    for (const cStashCar& car : stashCars) {
        // Routes to the parked position stored in Setup, not to where the vehicle is now.
        if (IsUp(car.vehicle)) SetGpsRouteToLocation(car.position, true, kCarRouteLabel, kCarRouteColour, car.marker);
    }
}

// Rebuilds the route from nothing, so it can be called after any change. Only trucks that are up,
// have reached their target and are not defused get an entry; with none waiting, the route stays
// empty.
void cStuffHandler::RouteToWaitingTrucks() {
    InitGpsRoute();
    for (const cBombTruck& truck : trucks) {
        if (!IsUp(truck.truck) || truck.atTarget == 0 || truck.defused != 0) continue;
        SetGpsRouteToPoint(truck.truck.GetPosition(), activeTrucks != 1, kTruckRouteLabel, kPointRouteColour);
    }
}

// Scales the remaining health to 0..kBarMaximum. If three cars began at 255 the total is 765; with
// one lost and two untouched, 510 * 128 / 765 gives 85. Multiplying before dividing keeps the
// fraction, and a starting total of 0 gives 0 instead of a division by zero.
int32_t cStuffHandler::StashHealthValue() const {
    int32_t sum = 0;
    for (const cStashCar& car : stashCars) {
        if (IsWhole(car.vehicle)) sum += car.vehicle.GetHealth();
    }
    return healthAtStart >= 1 ? sum * kBarMaximum / healthAtStart : 0;
}

void cStuffHandler::UpdateStashHealthBar() {
    const int32_t value = StashHealthValue();
    if (healthBar.IsValid()) healthBar.SetValue(value, false);
}

void cStuffHandler::ShowStashHealthBar(bool visible) {
    if (healthBar.IsValid()) healthBar.SetVisible(visible);
}

// Returns -1 with distance 0 when no whole car is left, so callers must test the index first. On
// equal distances the later car wins, because of the >=.
int32_t cStuffHandler::FindFarthestStashCar(const sFixedVector& point, int32_t& distance) const {
    int32_t farthest = -1;
    distance = 0;
    for (int32_t i = 0; i < kStashCars; ++i) {
        const Vehicle& car = stashCars[static_cast<size_t>(i)].vehicle;
        if (!IsWhole(car) || car.GetHealth() < 1) continue;
        const int32_t d = Distance(car.GetPosition(), point);
        if (farthest < 0 || d >= distance) {
            farthest = i;
            distance = d;
        }
    }
    return farthest;
}

// --- launching trucks -----------------------------------------------------------

int32_t cStuffHandler::ChooseSpawnPoint() {
    for (int32_t attempt = 0; attempt < kSpawnTries; ++attempt) {
        // The cursor moves before the test, so with spawnCursor at 0 the first point tried is 1.
        // Ten tries from there run 1, 2, 0 and round again, ending on 1, and that index is
        // returned even if no try succeeded.
        spawnCursor = spawnCursor >= kSpawnPoints - 1 ? 0 : spawnCursor + 1;
        const sFixedVector& point = kSpawnPlaces[static_cast<size_t>(spawnCursor)].position;
        if (IsPointVisible(point, kSpawnClearRadius, kFirstPlayer)) continue;
        Area area;
        area.SetCentreRadius(point, kSpawnClearRadius);
        if (search::FindVehicleInLocation(area, false, true).IsValid()) continue;
        area.Clear(true, false, false, false, false);
        break;
    }
    return spawnCursor;
}

// Draws at random instead of scanning, so no car is favoured. With one car left of three, ten even
// draws all miss about 1.7% of the time; the -1 then makes TryLaunchTruck give up until the next
// frame's poll.
int32_t cStuffHandler::ChooseTargetStashCar() const {
    for (int32_t draw = 0; draw < kSpawnTries; ++draw) {
        const int32_t car = RandomInt(0, kStashCars);
        if (IsUp(stashCars[static_cast<size_t>(car)].vehicle)) return car;
    }
    return -1;
}

// Takes the first free truck slot. On failure slot is -1 and neither the launch time nor the
// counts have changed.
bool cStuffHandler::LaunchTruck(int32_t spawn, int32_t target, int32_t& slot) {
    slot = -1;
    for (int32_t i = 0; i < kTrucks; ++i) {
        if (trucks[static_cast<size_t>(i)].free != 0) {
            slot = i;
            break;
        }
    }
    if (slot < 0) return false;
    nextLaunch = Now() + kLaunchGap;
    cBombTruck& truck = trucks[static_cast<size_t>(slot)];
    // The handles are in place before Create, so a report made from the first moment of the
    // truck's life finds its receiver.
    truck.defusedHandle = MakeCallback(MVK_SCRIPT_FN(cStuffHandler::Event_BombDisposalOK));
    truck.destroyed = MakeCallback(MVK_SCRIPT_FN(cStuffHandler::Event_BombTruckDead));
    truck.arrived = MakeCallback(MVK_SCRIPT_FN(cStuffHandler::Event_BombTruckAtTarget));
    const sPlace& place = kSpawnPlaces[static_cast<size_t>(spawn)];
    truck.Create(truckModel, place.position, place.heading,
                 MakeCallback(MVK_SCRIPT_FN(cStuffHandler::Event_BombDisposalOK)), true);
    truck.SetTarget(target);
    ++activeTrucks;
    ++launched;
    return true;
}

void cStuffHandler::TryLaunchTruck() {
    // One truck at a time: nothing starts while another is active, when no car is left to aim at,
    // or before nextLaunch.
    if (activeTrucks > 0 || carsAlive == 0 || Now() < nextLaunch) return;
    const int32_t spawn = ChooseSpawnPoint();
    const int32_t target = ChooseTargetStashCar();
    if (target < 0) return;
    int32_t slot = -1;
    if (!LaunchTruck(spawn, target, slot)) return;
    cBombTruck& truck = trucks[static_cast<size_t>(slot)];
    truck.SetDifficulty(kLaunchDifficulty);
    // LaunchTruck has already counted this truck, so the first one gets kLongestCountdown less one
    // step, the second less two, and so on down to kShortestCountdown.
    truck.countdownFrames = std::max(cBombTruck::kLongestCountdown - cBombTruck::kCountdownStep * launched,
                                     cBombTruck::kShortestCountdown);
    truck.destroyed = MakeCallback(MVK_SCRIPT_FN(cStuffHandler::Event_BombTruckDead));
    // The first truck of the stage comes without a taunt, which leaves the stage objective on
    // screen.
    if (launched != 1) {
        const int32_t r = RandomInt(0, 3);
        if (r >= 0 && r <= 2) Objective(kTaunts[static_cast<size_t>(r)]);
    }
}

// --- the stages -----------------------------------------------------------------

void cStuffHandler::State_Stage1() {
    const int32_t r = RandomInt(0, 100);
    stage = 1;
    stageTimer.owner = MakeCallback(MVK_SCRIPT_FN(cStuffHandler::Event_Stage1Failed));
    stageTimer.Start(kStageOneFrames);
    for (size_t i = 0; i < kStageOneTrucks; ++i) {
        cBombTruck& truck = trucks[i];
        truck.destroyed = MakeCallback(MVK_SCRIPT_FN(cStuffHandler::Event_BombTruckDead));
        truck.Create(truckModel, kStageOneTruckPlaces[i].position, kStageOneTruckPlaces[i].heading,
                     MakeCallback(MVK_SCRIPT_FN(cStuffHandler::Event_BombDisposalOK)), false);
        truck.SetDifficulty(kStageOneLevels[i]);
        if (r > kOnFootAbove) {
            rushTeams[i].SetupOnFoot(truck, kRushFootSpawns[i], kTeamWeapon);
        } else {
            rushTeams[i].SetupVehicle(truck, carModel, kRushVehiclePoints[i], 0, kTeamWeapon);
        }
        // The target is given by index, so truck i ends up at stash car i.
        truck.ParkAtStashCar(static_cast<int32_t>(i));
        ++activeTrucks;
        ++launched;
    }
    ArmStashCars();
    RouteToWaitingTrucks();
    // Polling may start only now: Update takes activeTrucks == 0 in stage one as finished, so the
    // trucks must be counted first.
    Update();
}

// Runs when the shared countdown expires. Trucks already defused are spared, the others are sent
// to explode.
void cStuffHandler::Event_Stage1Failed() {
    ClearObjective();
    ClearAllObjectives();
    for (cBombTruck& truck : trucks) {
        if (IsUp(truck.truck) && truck.defused == 0) truck.SetState(MVK_SCRIPT_FN(cBombTruck::State_Explode));
    }
    SetState(MVK_SCRIPT_FN(cStuffHandler::State_Stage2Warmup));
}

// Common end for a truck, defused or destroyed.
void cStuffHandler::TruckGone() {
    nextLaunch = Now() + kLaunchGap;
    // Stages two and three zero this count on entry, so a late report from an earlier truck must
    // not take it below 0.
    activeTrucks = std::max(activeTrucks - 1, 0);
    RouteToWaitingTrucks();
    // The first truck of the last stage ends it, however it ends.
    if (launched >= 1 && stage == 3) SetState(MVK_SCRIPT_FN(cStuffHandler::State_Stage4));
}

void cStuffHandler::Event_BombDisposalOK() { TruckGone(); }

void cStuffHandler::Event_BombTruckDead() { TruckGone(); }

// A truck qualifies for the route only once it is at its target, so the route is rebuilt at that
// moment.
void cStuffHandler::Event_BombTruckAtTarget() { RouteToWaitingTrucks(); }

void cStuffHandler::Event_StashCarDead() {
    carsAlive = std::max(carsAlive - 1, 0);
    // Losses in stage one pass without this text, and so does the loss of the last car.
    if (stage >= 2 && carsAlive != 0) Objective(carsAlive == 1 ? kTextOneCarLeft : kTextCarsLeft);
}

void cStuffHandler::StopStageTimer() { stageTimer.Stop(); }

// stage still holds 1 here; State_Stage2 changes it only once the assault is really set up.
void cStuffHandler::State_Stage2Warmup() {
    UpdateStashHealthBar();
    StopStageTimer();
    ArmStashCars();
    WaitFrames(kWarmupFrames, MakeCallback(MVK_SCRIPT_FN(cStuffHandler::Event_Stage2)));
}

void cStuffHandler::Event_Stage2() { SetState(MVK_SCRIPT_FN(cStuffHandler::State_Stage2)); }

void cStuffHandler::State_Stage2() {
    activeTrucks = 0;
    launched = 0;
    ArmStashCars();
    int32_t distance = 0;
    const int32_t car = FindFarthestStashCar(Player().GetPosition(), distance);
    // With no whole car, or with the farthest one nearer than kNearestAssault, the assault is left
    // out and stage goes straight from 1 to 3.
    if (car < 0 || distance < kNearestAssault) {
        SetState(MVK_SCRIPT_FN(cStuffHandler::State_Stage3));
        return;
    }
    const cStashCar& guarded = stashCars[static_cast<size_t>(car)];
    SetObjective(2, guarded.vehicle.GetPosition());
    // State_Create only adds to this count, so it has to start from 0.
    assaultTeam.gunmenAlive = 0;
    if (IsUp(guarded.vehicle)) {
        // Vehicle and carIndex must be set before the state change: OnEnterState hooks the
        // vehicle's death and State_Create picks its row of posts by the index.
        assaultTeam.vehicle.Assign(guarded.vehicle);
        assaultTeam.vehicle.AllowForces(kPushForces);
        assaultTeam.carIndex = car;
        assaultTeam.SetState(MVK_SCRIPT_FN(cAssaultTeam::State_Create));
    }
    stage = 2;
    // Update reads a gunman count of 0 as a beaten team, so the first poll is held back until the
    // gunmen have been created and counted.
    WaitFrames(30, MakeCallback(MVK_SCRIPT_FN(cStuffHandler::Update)));
}

void cStuffHandler::State_Stage3Warmup() {
    UpdateStashHealthBar();
    StopStageTimer();
    ArmStashCars();
    for (cRushTeam& team : rushTeams) team.Cleanup();
    WaitFrames(kWarmupFrames, MakeCallback(MVK_SCRIPT_FN(cStuffHandler::Event_Stage3)));
}

void cStuffHandler::Event_Stage3() { SetState(MVK_SCRIPT_FN(cStuffHandler::State_Stage3)); }

void cStuffHandler::State_Stage3() {
    activeTrucks = 0;
    launched = 0;
    ArmStashCars();
    SetObjective(3, {});
    stage = 3;
    // With stage set to 3, this call can launch the first truck at once if nextLaunch has passed.
    Update();
}

void cStuffHandler::State_Stage4() {
    stage = 4;
    ArmStashCars();
    for (cBombTruck& truck : trucks) truck.destroyed = MakeCallback(MVK_SCRIPT_FN(cStuffHandler::Event_BombTruckDead));
    Update();
}

// --- clean-up -------------------------------------------------------------------

void cStuffHandler::Cleanup() {
    // Callbacks go first, so that no poll or late report runs while the actors are being taken
    // apart.
    ClearCallbacks();
    ClearGpsRouteNow();
    if (healthBar.IsValid()) {
        healthBar.SetVisible(false);
        healthBar.Destroy();
    }
    StopStageTimer();
    assaultTeam.Cleanup();
    for (cStashCar& car : stashCars) car.Cleanup();
    for (cBombTruck& truck : trucks) truck.Cleanup();
    for (cRushTeam& team : rushTeams) team.Cleanup();
}

}  // namespace zhoa02
