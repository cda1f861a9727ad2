/*
 * Builds and runs two staged areas from fixed tables: parked and route-driving vehicles in one, a
 * guarded yard in the other. Each area's RequestModels has to come before its vehicles are
 * created, because creation reads those request slots. A route car moves itself from leg to leg
 * through near-point callbacks. Goons pass their deaths up through an owner callback, and the yard
 * fires its own owner once no goon is left alive. Damage and death listeners take entries out of
 * the shared cover table. Finish resets the entity handles, while the model requests last until
 * destruction.
 */
#include "missions/bik_b/bikb01sets.h"

#include "engine/core/RandomInt.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/PickupCreation.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptMaths.h"
#include "script/runtime/ScriptPlayer.h"

namespace bikb01 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kBikerColour = 23;
constexpr int32_t kParkedHealth = 255;
constexpr int32_t kDriverType = 1;
constexpr uint32_t kCarFlags = 33;
constexpr int32_t kDriveRange = 40 * kFixedOne;
constexpr int32_t kGoonType = 5;
constexpr int32_t kGoonPalette = 53;
constexpr int32_t kGoonPropEffect = 11;
constexpr int32_t kTargetFirst = 0;
constexpr int32_t kBlipKind = 4;
constexpr int32_t kBlipPulse = 1;
constexpr int32_t kCoverProp = 5;
constexpr int32_t kCoverPropClass = 8;
constexpr int32_t kCoverPropHealth = 127;
constexpr int32_t kPickupType = 10;
constexpr int32_t kPickupAmount = 200;
constexpr int32_t kCoverNear = 5 * kFixedOne;
constexpr int32_t kCoverFar = 25 * kFixedOne;
constexpr int32_t kNoCoverAction = 2;

struct sPlaced {
    sFixedVector point;
    int32_t heading;
};

// Model request 0 for the first five, 1 or 2 at random for the rest.
constexpr std::array<sPlaced, cMissionArea1::kParked> kParkedPlaces{{{Point(1090.00, 467.00, 0), 177},
                                                                {Point(1086.00, 468.00, 0), 184},
                                                                {Point(1082.00, 467.50, 0), 171},
                                                                {Point(1033.62, 398.35, 0), 240},
                                                                {Point(1027.47, 394.67, 0), 90},
                                                                {Point(1033.11, 474.18, 0), 0},
                                                                {Point(1011.98, 474.75, 0), 0},
                                                                {Point(1040.96, 454.82, 0), 0},
                                                                {Point(1023.23, 455.33, 0), 189},
                                                                {Point(1018.06, 436.34, 0), 180},
                                                                {Point(1011.39, 436.05, 0), 180}}};
constexpr int32_t kFirstRandomParked = 5;
constexpr sPlaced kHangoutPlace{Point(1095.00, 467.50, 0), 270};
constexpr sPlaced kCar1{Point(967.50, 615.00, 0), 180};
constexpr sPlaced kCar2{Point(1018.00, 509.00, 0), 270};
constexpr sPlaced kExtraCar{Point(994.00, 535.00, 0), 0};
// The speed is the one used on the way to the point, not after it. It stays in mph here and goes
// through MphToSpeed when the route is loaded.
struct sLeg {
    sFixedVector point;
    int32_t mph;
};
// Three legs fill a car exactly, as kMaxWaypoints is 3. Setup ignores the result of AddWaypoint,
// so a fourth row would be dropped without notice.
constexpr std::array<sLeg, 3> kCar1Route{
    {{Point(967.50, 566.00, 0), 40}, {Point(982.00, 552.00, 0), 30}, {Point(985.00, 522.00, 0), 30}}};
constexpr std::array<sLeg, 3> kCar2Route{
    {{Point(971.99, 507.66, 0), 30}, {Point(966.54, 412.71, 0), 50}, {Point(765.36, 412.50, 0), 50}}};
// The order matters because Setup and PlaceParkedVehicles pick by slot: 0 for the first five
// parked vehicles, 1 or 2 for the others, 1 for the first route car, 3 for the second route car
// and the extra car.
constexpr std::array<int32_t, 4> kSetModels{97, 0, 5, 15};

struct sGoonRow {
    sFixedVector point;
    int32_t heading;
    int32_t kind;
};
// Rows 2 and 5, counted from zero, have kind 1 and so get the second weapon row in cAIGoon::Setup;
// the other six get the first.
constexpr std::array<sGoonRow, cMissionArea2::kGoons> kGoonRows{{{Point(1035.09, 331.58, 0), 330, 0},
                                                               {Point(1031.36, 337.49, 0), 150, 0},
                                                               {Point(1017.31, 299.61, 0), 30, 1},
                                                               {Point(1010.64, 304.75, 0), 90, 0},
                                                               {Point(1020.98, 307.00, 0), 260, 0},
                                                               {Point(1019.54, 362.42, 0), 90, 1},
                                                               {Point(1027.34, 364.43, 0), 180, 0},
                                                               {Point(1025.14, 357.08, 0), 340, 0}}};
constexpr sFixedVector kPickupPoint = Point(1026.64, 297.58, 0);
constexpr std::array<sPlaced, cMissionArea2::kCoverProps> kCoverPropPlaces{
    {{Point(1033.65, 360.82, 0), 45}, {Point(1015.91, 291.02, 0), 0}, {Point(1010.49, 294.85, 0), 45}}};
// Model request 0 (91) for the first five, 1 (0) for vehicles 6 and 7.
constexpr std::array<sPlaced, cMissionArea2::kVehicles> kCompoundVehicles{{{Point(1033.70, 303.04, 0), 60},
                                                                           {Point(1033.98, 368.37, 0), 250},
                                                                           {Point(1030.28, 369.66, 0), 260},
                                                                           {Point(1001.37, 281.98, 0), 100},
                                                                           {Point(997.95, 285.88, 0), 150},
                                                                           {Point(1013.37, 363.44, 0), 260},
                                                                           {Point(1005.08, 319.08, 0), 150}}};
constexpr std::array<int32_t, 2> kCompoundModels{91, 0};
struct sCoverRow {
    sFixedVector first;
    sFixedVector second;
    int32_t heading;
    int32_t kind;
};
// Other constants and kPropCover refer to these rows by index, so inserting or reordering rows
// shifts which cover is removed. Removal passes only a row's first position, so two rows should
// not share one.
constexpr std::array<sCoverRow, 11> kCoverPoints{{
    {Point(1038.00, 328.00, 0), Point(1038.00, 332.00, 0), 90, 1},
    {Point(1038.00, 342.00, 0), Point(1038.00, 338.00, 0), 90, 1},
    {Point(1026.00, 294.50, 0), Point(1022.50, 294.50, 0), 0, 1},
    {Point(1016.00, 289.00, 0), Point(1013.50, 289.00, 0), 0, 2},
    {Point(1008.82, 293.32, 0), Point(1007.08, 295.22, 0), 45, 2},
    {Point(994.81, 303.66, 0), Point(998.51, 303.68, 0), 180, 1},
    {Point(1037.83, 309.14, 0), Point(1033.67, 309.14, 0), 0, 1},
    {Point(1005.00, 339.00, 0), Point(1005.13, 344.12, 0), 90, 2},
    {Point(1001.32, 316.72, 0), Point(998.90, 320.80, 0), 60, 2},
    {Point(1035.13, 362.14, 0), Point(1036.42, 359.91, 0), 225, 2},
    {Point(1012.33, 366.23, 0), Point(1015.92, 367.56, 0), 165, 2},
}};
// The cover each wreckable thing gives: vehicles 6 and 7, then the props.
constexpr size_t kVehicle6Cover = 8;
constexpr size_t kVehicle7Cover = 10;
// Indexed like kCoverPropPlaces. Prop 0 at (1033.65, 360.82) belongs to row 9, which starts at
// (1035.13, 362.14); prop 1 belongs to row 3 and prop 2 to row 4. Moving a prop means checking its
// row as well.
constexpr std::array<size_t, cMissionArea2::kCoverProps> kPropCover{9, 3, 4};

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
// The validity test comes first so that IsAlive is not asked of an empty handle.
bool IsLive(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

void Put(const SimpleMover& entity, const sPlaced& at) {
    entity.SetPosition(at.point);
    entity.SetHeading(at.heading);
}

template <size_t N>
void ReleaseModels(std::array<ModelRequest, N>& models) {
    for (ModelRequest& model : models) {
        // Slots without a resource id are skipped, so only requests that hold a model are
        // released.
        if (model.GetResourceId() != kNoResourceId) model.Release();
    }
}

}  // namespace

// --- cAICar -------------------------------------------------------------------

void cAICar::Setup(const ModelRequest& model, const sFixedVector& point, int32_t heading, bool wander) {
    // The driver needs a car to sit in, so both are skipped together when creation fails.
    // State_Monitor then finds no valid car and returns without driving.
    car = creation::CreateVehicle(model, kFirstPlayer, 0, 0);
    if (car.IsValid()) {
        car.SetPosition(point);
        car.SetHeading(heading);
        driver = creation::CreatePedInVehicle(kDriverType, car, creation::kFirstFreeSeat, kFirstPlayer, 0);
    }
    // Setup empties the route, so waypoints have to be added after it; any added earlier are lost
    // here.
    waypointIndex = 0;
    waypointCount = 0;
    wanderAtEnd = wander ? 1 : 0;
}

bool cAICar::AddWaypoint(const sFixedVector& point, int32_t speed) {
    if (waypointCount >= kMaxWaypoints) return false;
    waypoints[static_cast<size_t>(waypointCount)] = point;
    speeds[static_cast<size_t>(waypointCount)] = speed;
    ++waypointCount;
    return true;
}

// Drives one leg and then waits for the near-point listener, kReach (5 units) from the target.
// Callback_AtWaypoint enters this state again for each further leg, so the speed is set anew from
// the same index as the point.
void cAICar::State_Monitor() {
    // With an empty route, index 0 would be a point that was not set, and the car would head for
    // it.
    if (waypointCount <= 0 || !car.IsValid()) return;
    const sFixedVector& target = waypoints[static_cast<size_t>(waypointIndex)];
    car.SetDriveSpeed(speeds[static_cast<size_t>(waypointIndex)]);
    car.DriveToPosition(target, false, false, kCarFlags, kDriveRange, kFixedOne);
    car.OnNearPoint(target, kReach, MakeCallback(MVK_SCRIPT_FN(cAICar::Callback_AtWaypoint)));
}

// With three waypoints the index goes 0, 1, 2. On the third arrival 2 < 2 is false, so the route
// ends and the car either stops or wanders off, as Setup was told.
void cAICar::Callback_AtWaypoint() {
    // The listener for the point just reached is dropped before the next leg arms its own.
    ClearCallbacks();
    if (waypointIndex < waypointCount - 1) {
        ++waypointIndex;
        SetState(MVK_SCRIPT_FN(cAICar::State_Monitor));
        return;
    }
    if (!car.IsValid()) return;
    if (wanderAtEnd == 0) {
        car.BringToStop(true);
    } else {
        car.DriveWander(true, kCarFlags, kFixedOne);
    }
}

void cAICar::State_Finished() {
    if (driver.IsValid()) driver.Reset();
    if (car.IsValid()) car.Reset();
}

// --- cMissionArea1 ------------------------------------------------------------

cMissionArea1::~cMissionArea1() { ReleaseModels(models); }

void cMissionArea1::RequestModels() {
    for (size_t i = 0; i < models.size(); ++i) models[i].Request(kSetModels[i]);
}

void cMissionArea1::PlaceHangoutProp() {
    hangout = creation::CreateWorldProp(kHangoutObject, kFirstPlayer);
    if (hangout.IsValid()) Put(hangout, kHangoutPlace);
}

// Can run again on a set that is already standing: a vehicle that still exists gets its health
// back and returns to its place, and only missing ones are created. Each slot keeps its place in
// kParkedPlaces either way.
void cMissionArea1::PlaceParkedVehicles() {
    for (size_t i = 0; i < parked.size(); ++i) {
        Vehicle& vehicle = parked[i];
        if (vehicle.IsValid()) {
            vehicle.SetHealth(kParkedHealth);
        } else if (static_cast<int32_t>(i) < kFirstRandomParked) {
            vehicle = creation::CreateVehicle(models[0], kFirstPlayer, 0, 0);
        } else {
            // A roll of 0 takes slot 1 and any other result takes slot 2, with a new roll for each
            // vehicle. The hotwire level is set only on vehicles made here, not on the first five
            // or on survivors.
            vehicle = creation::CreateVehicle(models[RandomInt(0, 2) == 0 ? 1 : 2], kFirstPlayer, 0, 0);
            if (vehicle.IsValid()) vehicle.SetHotwireLevel(1);
        }
        if (vehicle.IsValid()) Put(vehicle, kParkedPlaces[i]);
    }
}

// Any mode but 0 or 1 does nothing. Mode 1 goes through the parked vehicles too, so it also
// repairs and repositions those placed by an earlier mode 0.
void cMissionArea1::Setup(int32_t mode) {
    if (mode != 0 && mode != 1) return;
    PlaceParkedVehicles();
    if (mode != 1) return;
    // Each car is set up before its legs are added, because Setup resets the waypoint count. The
    // first car brakes at the end of its route; the second, given true, drives on at random.
    cars[0].Setup(models[1], kCar1.point, kCar1.heading, false);
    for (const sLeg& leg : kCar1Route) cars[0].AddWaypoint(leg.point, MphToSpeed(leg.mph));
    cars[1].Setup(models[3], kCar2.point, kCar2.heading, true);
    for (const sLeg& leg : kCar2Route) cars[1].AddWaypoint(leg.point, MphToSpeed(leg.mph));
    if (!extraCar.IsValid()) extraCar = creation::CreateVehicle(models[3], kFirstPlayer, 0, 0);
    if (extraCar.IsValid()) Put(extraCar, kExtraCar);
}

// The route cars own their vehicle and driver handles, so they are told to enter State_Finished
// instead of being reset from here.
void cMissionArea1::Finish() {
    ClearCallbacks();
    for (Vehicle& vehicle : parked) {
        if (vehicle.IsValid()) vehicle.Reset();
    }
    if (extraCar.IsValid()) extraCar.Reset();
    if (hangout.IsValid()) hangout.Reset();
    for (cAICar& car : cars) car.SetState(MVK_SCRIPT_FN(cAICar::State_Finished));
}

// --- cAIGoon ------------------------------------------------------------------

bool cAIGoon::IsUp() const { return IsLive(goon); }

// Arms the death listener when a state is entered. This is how a goon put into State_Monitor by
// the compound comes to report its death; a missing or dead goon gets no listener.
void cAIGoon::OnEnterState() {
    if (IsUp()) goon.OnDeath(MakeCallback(MVK_SCRIPT_FN(cAIGoon::Callback_WhenDead)));
}

void cAIGoon::Setup(const sFixedVector& point, int32_t heading, int32_t kind) {
    // A handle that is still valid keeps its ped, so a second pass does not put another goon on
    // the same spot.
    if (goon.IsValid()) return;
    goon = creation::CreatePedDefault(kGoonType, kFirstPlayer);
    if (!goon.IsValid()) return;
    goon.SetPosition(point, 1);
    goon.SetHeading(heading);
    goon.SetPalettes(kGoonPalette, kGoonPalette);
    goon.SetScriptByte(kTargetFirst);
    goon.SetCashDrop(0);
    goon.SetCollisionMode(0);
    goon.SetTargetable(true);
    goon.SetPropEffect(false, kGoonPropEffect);
    struct sArms {
        int32_t weapon;
        int32_t bonus;
        int32_t burst;
        int32_t accuracy;
    };
    static constexpr std::array<sArms, 2> kArms{{{5, 7280, 20, 50}, {8, 10920, 15, 40}}};
    // Only kind 1 selects the second row (weapon 8, burst 20 down to 15, accuracy 50 down to 40);
    // any other value falls back to the first, which keeps the index in range.
    const sArms& arms = kArms[kind == 1 ? 1 : 0];
    goon.GiveWeapon(arms.weapon, -1, false);
    goon.SetWeaponSkill(arms.bonus);
    goon.SetBurstLength(arms.burst);
    goon.SetAccuracy(arms.accuracy);
    goon.SetDropsWeapon(true);
}

void cAIGoon::State_Monitor() {
    // The blip is made once. Entering the state again keeps the existing one.
    if (!blip.IsValid() && goon.IsValid()) blip = CreateMarkerOnEntity(goon, kBlipKind, kBlipPulse);
}

// Tells the compound first and then clears up. The goon is already dead, so its own IsUp is false
// and it does not hold up the check for survivors.
void cAIGoon::Callback_WhenDead() {
    owner.Fire();
    SetState(MVK_SCRIPT_FN(cAIGoon::State_Finished));
}

void cAIGoon::State_Finished() {
    if (blip.IsValid()) blip.Clear();
    if (goon.IsValid()) goon.Reset();
}

// --- cMissionArea2 ------------------------------------------------------------

cMissionArea2::~cMissionArea2() { ReleaseModels(models); }

void cMissionArea2::RequestModels() {
    for (size_t i = 0; i < models.size(); ++i) models[i].Request(kCompoundModels[i]);
}

// Only places things. The goons are handed to the cover manager and its update starts in
// State_Monitor, so this has to run before that state is entered.
void cMissionArea2::Setup() {
    AddCoverPoints();
    PlaceGoons();
    if (!pickup.IsValid()) {
        pickup = creation::CreatePickup(kPickupType, kPickupPoint, kPickupAmount, -1, 0);
        if (pickup.IsValid()) pickup.CreateContainer(0);
    }
    PlaceCoverProps();
    PlaceVehicles();
}

void cMissionArea2::AddCoverPoints() {
    for (const sCoverRow& row : kCoverPoints) {
        cover.AddCoverPoint(row.first, row.second, row.heading, row.kind, kCoverNear, kCoverFar);
    }
}

void cMissionArea2::PlaceGoons() {
    for (size_t i = 0; i < goons.size(); ++i) goons[i].Setup(kGoonRows[i].point, kGoonRows[i].heading, kGoonRows[i].kind);
}

void cMissionArea2::PlaceCoverProps() {
    for (size_t i = 0; i < props.size(); ++i) {
        DynamicProp& prop = props[i];
        prop = creation::CreateDynamicProp(kCoverProp, kFirstPlayer);
        // Cleared before the validity check, so a prop that could not be created does not keep a
        // mark from an earlier setup.
        propHit[i] = 0;
        if (!prop.IsValid()) continue;
        Put(prop, kCoverPropPlaces[i]);
        prop.SetPropClass(kCoverPropClass);
        prop.SetHealth(kCoverPropHealth);
        prop.SetTargetable(false);
    }
}

void cMissionArea2::PlaceVehicles() {
    for (size_t i = 0; i < vehicles.size(); ++i) {
        Vehicle& vehicle = vehicles[i];
        // Indices count from zero while the names count from one: vehicles[5] and vehicles[6] are
        // vehicles 6 and 7. These two use the second model, keep their colour and are the ones
        // watched for damage.
        vehicle = creation::CreateVehicle(models[i < 5 ? 0 : 1], kFirstPlayer, 0, 0);
        if (!vehicle.IsValid()) continue;
        Put(vehicle, kCompoundVehicles[i]);
        if (i < 5) vehicle.SetColour(kBikerColour);
    }
    vehicle6Hit = 0;
    vehicle7Hit = 0;
}

bool cMissionArea2::HasLiveGoon() const {
    for (const cAIGoon& goon : goons) {
        if (goon.IsUp()) return true;
    }
    return false;
}

// Starts the fight. Goons that are missing or dead are left out, the rest get their blip state,
// their owner callback and a place in the cover manager.
void cMissionArea2::State_Monitor() {
    for (cAIGoon& goon : goons) {
        if (!goon.IsUp()) continue;
        goon.SetState(MVK_SCRIPT_FN(cAIGoon::State_Monitor));
        goon.owner = MakeCallback(MVK_SCRIPT_FN(cMissionArea2::Callback_GoonDied));
        cover.AddPed(goon.goon, kNoCoverAction, true);
    }
    cover.SetTarget(Player());
    // The callback receives no entity, so one handle serves both vehicles and Callback_HitCar has
    // to look at each of them.
    const sCallbackHandle hitCar = MakeCallback(MVK_SCRIPT_FN(cMissionArea2::Callback_HitCar));
    if (vehicles[5].IsValid()) vehicles[5].OnDamaged(hitCar);
    if (vehicles[6].IsValid()) vehicles[6].OnDamaged(hitCar);
    const sCallbackHandle hitProp = MakeCallback(MVK_SCRIPT_FN(cMissionArea2::Callback_HitProp));
    for (const DynamicProp& prop : props) {
        if (prop.IsValid()) prop.OnDeath(hitProp);
    }
    // Started last, once the peds and the target are registered, so the first update already has
    // both.
    cover.SetState(MVK_SCRIPT_FN(cCoverManager::State_Update));
}

// Runs for each goon death, but passes the news on only when the last one falls: with one of eight
// still up it returns early.
void cMissionArea2::Callback_GoonDied() {
    if (HasLiveGoon()) return;
    owner.Fire();
}

void cMissionArea2::RemoveCover(const sFixedVector& point) {
    // A point a goon holds goes too: its holder loses it at its next check.
    cover.RemoveCoverPoint(point, true);
}

void cMissionArea2::Callback_HitCar() {
    struct sTied {
        Vehicle* vehicle;
        uint8_t* hit;
        size_t cover;
    };
    // Holds pointers to the members, so setting the mark through an entry changes the real flag
    // and not a copy.
    const std::array<sTied, 2> tied{{{&vehicles[5], &vehicle6Hit, kVehicle6Cover},
                                     {&vehicles[6], &vehicle7Hit, kVehicle7Cover}}};
    for (const sTied& entry : tied) {
        // Cover goes only below kCoverHealth: at 30 it stays, at 29 it is removed. The mark makes
        // that happen once, though damage events keep arriving afterwards.
        if (!entry.vehicle->IsValid() || *entry.hit != 0 || entry.vehicle->GetHealth() >= kCoverHealth) continue;
        RemoveCover(kCoverPoints[entry.cover].first);
        *entry.hit = 1;
    }
    // The listeners the fight set up hear every damage event for as long as
    // it lasts: one more here on each hit would double them with every
    // shot at a burning car, until the event pool runs dry.
}

void cMissionArea2::Callback_HitProp() {
    // Every prop still standing and not yet counted loses its cover at the
    // first one destroyed.
    for (size_t i = 0; i < props.size(); ++i) {
        // The marks make later prop deaths do nothing here, since the first call has already dealt
        // with each valid prop.
        if (!props[i].IsValid() || propHit[i] != 0) continue;
        RemoveCover(kCoverPoints[kPropCover[i]].first);
        propHit[i] = 1;
    }
}

void cMissionArea2::Finish() {
    ClearCallbacks();
    for (Vehicle& vehicle : vehicles) {
        if (vehicle.IsValid()) vehicle.Reset();
    }
    if (pickup.IsValid()) pickup.Reset();
    for (DynamicProp& prop : props) {
        if (prop.IsValid()) prop.Reset();
    }
    // The cover manager was given these peds, so it is finished before the goons let go of their
    // handles.
    cover.Finish();
    for (cAIGoon& goon : goons) goon.SetState(MVK_SCRIPT_FN(cAIGoon::State_Finished));
}

}  // namespace bikb01
