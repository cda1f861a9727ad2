/*
 * Plays out the train yard fight: a leader waits among his gang, runs when alerted, is driven off
 * and makes a last stand near a backup team. cTrainBoss directs the flow: it places the gang,
 * fills in the guard that handles car and driver, then sets up the backup. Guard and boss hand
 * over through the halted flag and backupReport. Many handlers clear pending callbacks and then
 * call OnEnterState, which puts the standing death and damage watches back. cTrainyard starts it
 * all, and after a sword kill it holds back the body search until the remaining men are clear.
 */
#include "missions/jao/JaoB04Trainyard.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/RandomInt.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/ScriptMaths.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"

namespace jaob04 {

namespace {

constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kMarkerKind = 4;
constexpr int32_t kSiteMarkerKind = 1;
constexpr int32_t kGpsColour = 7;
constexpr int32_t kSiteNear = 100 * kFixedOne;

constexpr int32_t kPistol = 5;
constexpr int32_t kSmg = 8;
constexpr int32_t kUnlimitedAmmo = -1;

constexpr uint32_t kRunFlags = 0x20000000;
constexpr uint32_t kSprintFlags = 0x23000000;
constexpr uint32_t kStuckDriveFlags = 0x20006021;
constexpr int32_t kDriveDistance = 40 * kFixedOne;
constexpr int32_t kDriveValue = kFixedOne;

constexpr int32_t kReminderRange = Units(7.5);
constexpr int32_t kFleeArrival = 3 * kFixedOne;
constexpr int32_t kRetreatArrival = Units(2.5);
constexpr int32_t kRetreatNear = 15 * kFixedOne;
constexpr int32_t kLeftYard = 150 * kFixedOne;
constexpr int32_t kFirstEscapeWait = 150;
constexpr int32_t kBoardRange = 30 * kFixedOne;
constexpr int32_t kHaltRange = 5 * kFixedOne;
// The speed at which a car's stop counts it as standing.
constexpr int32_t kStoodSpeed = 0x198;
constexpr int32_t kRoadOneArrival = Units(7.5);
constexpr int32_t kRoadTwoArrival = 5 * kFixedOne;
constexpr int32_t kSprintRange = 15 * kFixedOne;
constexpr int32_t kChaseRange = 20 * kFixedOne;
constexpr int32_t kBailHealth = 69;
constexpr int32_t kBackupNear = 75 * kFixedOne;

struct sMember {
    sFixedVector at;
    int32_t heading;
};

// Row order matters: cTrainGang::State_Active derives the weapon from the index, so even rows get
// the pistol and odd rows the SMG. A row inserted in the middle swaps the weapons of all rows
// after it.
constexpr std::array<sMember, cTrainGang::kMembers> kGang{{
    {At(542.030, -1149.340), 250}, {At(542.700, -1159.240), 280}, {At(562.900, -1140.740), 170},
    {At(568.280, -1133.570), 190}, {At(591.660, -1183.450), 30},  {At(596.850, -1177.410), 0},
    {At(622.600, -1144.930), 180}, {At(636.900, -1165.190), 0},   {At(638.040, -1120.060), 180},
    {At(642.990, -1126.360), 200}, {At(652.550, -1133.810), 90},  {At(657.240, -1147.740), 70},
}};
constexpr std::array<sMember, 2> kGangCars{{{At(570.090, -1140.980), 183}, {At(645.740, -1151.080), 30}}};
constexpr sFixedVector kGangArea = At(600.0, -1150.0);
constexpr sFixedVector kGangAreaHalf = At(60.0, 50.0);

// The kind picks the weapon in cTrainGoon::Setup, 0 for the pistol and 1 for the SMG. The cover
// flag decides whether the cover manager gets the ped or he goes for the player by himself.
struct sBackupMember {
    int32_t kind;
    sFixedVector at;
    int32_t heading;
    bool cover;
};
constexpr std::array<sBackupMember, cTrainBackup::kMembers> kBackup{{
    {0, At(365.820, -703.970), 160, true},
    {0, At(384.840, -683.080), 270, true},
    {0, At(406.540, -674.150), 15, false},
    {0, At(429.550, -687.680), 270, false},
    {0, At(469.210, -668.360), 270, true},
    {1, At(365.090, -685.970), 90, true},
    {1, At(408.600, -668.990), 185, false},
    {1, At(464.580, -680.390), 265, false},
}};
constexpr std::array<sMember, 2> kBackupCars{{{At(426.290, -688.950), 300}, {At(467.750, -678.950), 267}}};
struct sCoverPair {
    sFixedVector hide;
    sFixedVector stepOut;
    int32_t heading;
};
// All five points go to the one cover manager, which serves the four kBackup rows marked for
// cover; rows and points are not tied to each other by index.
constexpr std::array<sCoverPair, 5> kCoverPoints{{
    {At(367.590, -706.640), At(371.470, -706.640), 180},
    {At(368.040, -686.090), At(371.220, -686.110), 180},
    {At(390.870, -680.750), At(387.270, -677.950), 200},
    {At(399.450, -685.780), At(399.390, -681.990), 270},
    {At(465.730, -663.330), At(467.370, -665.540), 220},
}};

// The pick-up box of each car variant, by two corners.
constexpr std::array<std::array<sFixedVector, 2>, 2> kPickupBox{{
    {At(510.0, -1080.0), At(545.0, -1225.0)},
    {At(650.0, -1060.0), At(695.0, -1240.0)},
}};

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

bool Alive(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

// Reads the entity's position without a check, so callers make sure first that the handle is
// valid.
int32_t PlayerDistance(const Entity& entity) { return DistanceBetween(entity.GetPosition(), Player().GetPosition()); }

bool PlayerOnFoot() { return !Player().GetVehicle().IsValid(); }

// Restyles a marker that already exists; it does not create one, so a ped without a marker stays
// without.
void BigMarker(Marker& marker) {
    if (marker.IsValid()) ConfigureMarker(marker, 5, 0, kFixedOne, 0);
}

Marker SmallMarkerOn(const Entity& entity) {
    Marker marker = CreateMarkerOnEntity(entity, kMarkerKind, 1);
    if (marker.IsValid()) ConfigureMarker(marker, 6, 2, kFixedOne / 2, 0);
    return marker;
}

// The mission's gang: no cash, props, damaged by the player, low priority.
void DressGangPed(const Ped& ped) {
    ped.SetAltAnimations(true);
    ped.SetCashDrop(0);
    ped.SetPropEffect(false, 11);
    ped.SetDamagedBy(1);
    ped.SetScriptByte(0);
}

void CopyModel(ModelRequest& into, const ModelRequest& from) {
    // Requests only when the target names another model or has not loaded yet, so a repeated call
    // for a loaded model does nothing.
    if (from.GetIndex() != into.GetIndex() || !into.IsLoaded()) into.Request(from.GetIndex());
}

}  // namespace

// --- a gang member -------------------------------------------------------------------

void cTrainGoon::Setup(const sFixedVector& at, int32_t heading, int32_t kind) {
    ped.Assign(creation::CreatePedDefault(kGangPed, 0));
    // A ped that could not be made leaves an invalid handle. The other methods test for that, so
    // the slot simply stays idle.
    if (!ped.IsValid()) {
        ClearCallbacks();
        return;
    }
    ped.SetCollisionMode(0);
    ped.SetPosition(at);
    ped.SetHeading(heading);
    DressGangPed(ped);
    if (kind == 0) {
        ped.GiveWeapon(kPistol, kUnlimitedAmmo, false);
        ped.SetWeaponSkill(7280);
        ped.SetBurstLength(25);
        ped.SetAccuracy(50);
    } else {
        ped.GiveWeapon(kSmg, kUnlimitedAmmo, false);
        ped.SetWeaponSkill(9100);
        ped.SetBurstLength(20);
        ped.SetAccuracy(40);
    }
    ped.SetDropsWeapon(true);
    marker = SmallMarkerOn(ped);
    // No state is set here, so the death watch is armed by hand. A yard member then stands idle
    // until ActivateAll, yet his marker still goes if he is killed before the alarm.
    OnEnterState();
}

void cTrainGoon::OnEnterState() {
    if (Alive(ped)) ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cTrainGoon::Dead)));
}

void cTrainGoon::State_Active() {
    if (!Alive(ped)) return;
    // With a manager set, the ped is handed over and this process gives him no more orders.
    // Without one he turns until he sees the player and then attacks. The cover field must
    // therefore be set before this state is entered.
    if (cover != nullptr) {
        cover->AddPed(ped, 2, true);
        return;
    }
    FacePlayer();
}

void cTrainGoon::FacePlayer() {
    if (!Alive(ped)) return;
    if (ped.CanSee(Player())) {
        SetState(MVK_SCRIPT_FN(cTrainGoon::State_Attack));
        return;
    }
    ped.TurnToFaceEntity(Player());
    // Tries again each frame until the ped sees the player. Death ends the loop, through the Alive
    // test above and through Dead, which clears the pending wait.
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cTrainGoon::FacePlayer)));
}

void cTrainGoon::State_Attack() {
    if (Alive(ped)) ped.KillTarget(Player(), 0);
}

void cTrainGoon::Dead() {
    // The ped handle is kept, since Cleanup still needs it to take him off the cover manager and
    // to delete or release the body.
    ClearCallbacks();
    if (marker.IsValid()) marker.Clear();
}

void cTrainGoon::Cleanup(bool remove) {
    ClearCallbacks();
    if (marker.IsValid()) marker.Clear();
    // Has to come before the handle is deleted or reset below, because the manager finds its entry
    // by this ped.
    if (cover != nullptr && ped.IsValid()) cover->RemovePed(ped);
    if (!ped.IsValid()) return;
    // With remove the ped is taken out of the world; otherwise only the handle is let go and he
    // stays as the world's own.
    if (remove) {
        ped.Delete(0);
    } else {
        ped.Reset();
    }
}

void cTrainGoon::Thin() {
    if (!Alive(ped)) return;
    // Splits the living by distance: nearer than kSearchRange a man gets the big marker, so the
    // player can find him, and at that range or beyond he is deleted. The dead are left alone.
    if (PlayerDistance(ped) < kSearchRange) {
        BigMarker(marker);
    } else {
        Cleanup(true);
    }
}

// --- the gang of the yard --------------------------------------------------------------

void cTrainGang::State_Active() {
    for (int32_t i = 0; i < kMembers; ++i) {
        const sMember& m = kGang[static_cast<size_t>(i)];
        // The index gives the kind: member 0 gets kind 0 and the pistol, member 1 kind 1 and the
        // SMG, member 2 the pistol again.
        members[static_cast<size_t>(i)].Setup(m.at, m.heading, i % 2);
    }
    // The area has to be set before this method runs; cTrainBoss::Activate does so just ahead of
    // its call.
    if (area.IsValid()) {
        for (cTrainGoon& member : members) {
            if (member.ped.IsValid()) member.ped.SetTaskLocation(area);
        }
    }
    for (size_t i = 0; i < cars.size(); ++i) {
        cars[i].Assign(creation::CreateVehicle(carModel, 0, 1, 0));
        if (!cars[i].IsValid()) continue;
        cars[i].SetPosition(kGangCars[i].at);
        cars[i].SetHeading(kGangCars[i].heading);
    }
}

void cTrainGang::ActivateAll() {
    for (cTrainGoon& member : members) {
        if (!member.ped.IsValid()) continue;
        // Clearing the cover sends State_Active down its other branch, where each man turns to the
        // player and attacks.
        member.cover = nullptr;
        member.SetState(MVK_SCRIPT_FN(cTrainGoon::State_Active));
    }
}

void cTrainGang::Cleanup(bool remove) {
    for (cTrainGoon& member : members) member.Cleanup(remove);
    for (Vehicle& car : cars) {
        // The cars are only released, whatever the flag says; removal applies to the men.
        if (car.IsValid()) car.Reset();
    }
}

bool cTrainGang::AllClear() const {
    for (const cTrainGoon& member : members) {
        if (!member.IsClear()) return false;
    }
    return true;
}

void cTrainGang::Thin() {
    for (cTrainGoon& member : members) member.Thin();
}

// --- the getaway car -----------------------------------------------------------------------

int32_t cTrainGuard::FleePointCount(int32_t variant) {
    switch (variant) {
        case 3: return static_cast<int32_t>(kFleePoints3.size());
        case 4: return static_cast<int32_t>(kFleePoints4.size());
        case 5: return static_cast<int32_t>(kFleePoints5.size());
        // A variant without a flee run counts zero points, which makes State_Bailed go straight to
        // the last stand.
        default: return 0;
    }
}

sFixedVector cTrainGuard::FleePoint(int32_t variant, int32_t step) {
    const int32_t count = FleePointCount(variant);
    if (count == 0) return kFleePoints5.back();
    // The step is held inside the run, so a step past the end gives the last point instead of
    // reading beyond the array.
    const size_t at = static_cast<size_t>(std::clamp(step, 0, count - 1));
    switch (variant) {
        case 3: return kFleePoints3[at];
        case 4: return kFleePoints4[at];
        default: return kFleePoints5[at];
    }
}

void cTrainGuard::OnEnterState() {
    // The driver's death watch returns even while bailing, since he fights on after leaving the
    // car. The watches below belong to the drive and are not armed again once bailing is set.
    if (Alive(driver)) driver.OnDeath(MakeCallback(MVK_SCRIPT_FN(cTrainGuard::DriverDied)));
    if (bailing != 0) return;
    if (CarAlive()) {
        // Left out once the route is abandoned, so a car that sticks again on the way to
        // kStuckTarget does not restart AbandonRoute.
        if (abandoned == 0) car.OnStuck(MakeCallback(MVK_SCRIPT_FN(cTrainGuard::AbandonRoute)));
        car.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cTrainGuard::CarHit)));
    }
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cTrainGuard::CarJack)));
}

// Brings the car in while the leader is still running. Alert must have set variant and area before
// this, as they choose the spawn, the meeting point and the ground to clear.
void cTrainGuard::SpawnCar(const ModelRequest& model) {
    if (area.IsValid()) {
        area.Clear(true, true, true, true, false);
        // The nodes stay off while the car drives in; State_Ready turns them on again.
        area.SetNodesOff(true);
    }
    const size_t v = variant == 1 ? 1 : 0;
    car.Assign(creation::CreateVehicle(model, 0, 1, 0));
    // The driver is created inside the car, so without a car there is no driver either.
    if (!car.IsValid()) return;
    car.SetPosition(kCarSpawn[v]);
    car.SetHeading(kCarSpawnHeading[v]);
    car.SetProofs(true, true, true, true, true, false, true, true, false);
    car.SetTargetable(true);

    driver.Assign(creation::CreatePedInVehicle(kGangPed, car, 0, 0, 0));
    if (driver.IsValid()) {
        driver.SetCollisionMode(0);
        DressGangPed(driver);
        driver.GiveWeapon(kSmg, kUnlimitedAmmo, false);
        driver.SetWeaponSkill(7280);
        driver.SetBurstLength(20);
        driver.SetAccuracy(40);
        driver.SetDriveBy(true, false);
        driver.SetDropsWeapon(false);
    }
    car.SetDriveSpeed(MphToSpeed(70));
    car.DriveToPosition(kMeetingPoint[v], true, true, kRunFlags, kDriveDistance, kDriveValue);
    // Within 5 units of the meeting point HaltCar brakes the car and sets the flag the leader's
    // process polls.
    car.OnNearPoint(kMeetingPoint[v], kHaltRange, MakeCallback(MVK_SCRIPT_FN(cTrainGuard::HaltCar)));
}

void cTrainGuard::HaltCar() {
    if (!CarAlive()) return;
    ClearCallbacks();
    car.BringToStop(false);
    // State_NextRoute in cTrainBoss checks this every frame and goes on once it is set.
    halted = 1;
}

void cTrainGuard::State_Ready() {
    // Stays at 50 for the drive; BailOut and Cleanup both put 100 back.
    SetPlayerByteF(0, 50);
    if (CarAlive()) {
        area.SetNodesOff(false);
        // Replaces the proofs given for the drive in. From here on the car can be worn down to
        // kBailHealth, which CarHit watches for.
        car.SetProofs(false, false, false, false, false, true, false, false, false);
        car.SetTargetable(true);
        car.SetDamagedBy(1);
        car.SetSelfRighting(true);
        car.SetDamageClass(2);
        car.SetDamagePercent(75);
        HoldCar();
    }
    if (!passenger.IsValid()) return;
    // Only a player on foot at 30 units or more delays the boarding. On foot at 40 units he must
    // first come within 30; in a vehicle at 40 units the leader boards at once.
    if (PlayerDistance(passenger) >= kBoardRange && PlayerOnFoot()) {
        Player().OnNearEntity(passenger, kBoardRange, MakeCallback(MVK_SCRIPT_FN(cTrainGuard::EnterCar)));
        return;
    }
    EnterCar();
}

void cTrainGuard::HoldCar() {
    if (!CarAlive()) return;
    // Looks again each frame while the car rolls, since the idle order is meant for a car that has
    // come to a stand.
    if (car.GetSpeed() > kStoodSpeed) {
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cTrainGuard::HoldCar)));
        return;
    }
    // Once its stop is done the driver would go back to roaming the roads
    // and leave the leader behind: he idles at the wheel until the leader
    // is aboard, and held in his seat his routine does not take him out of
    // the standing car.
    if (Alive(driver)) driver.SetStaysSeated(true);
    car.SetDriverIdle();
}

void cTrainGuard::EnterCar() {
    // This also drops a wait HoldCar may have pending, which is why HoldCar is called again
    // further down.
    ClearCallbacks();
    OnEnterState();
    if (!PassengerAlive()) return;
    if (!CarAlive()) {
        // While bailing is still 0, BailOut takes this for the end of the road and goes to the
        // last stand on foot.
        BailOut();
        return;
    }
    // The car may still be braking: it stops and waits while he boards.
    HoldCar();
    passenger.AbortTasks();
    passenger.EnterVehicle(car, 1, true, true, 1, 1);
    // The drive starts from the boarding event, so the car does not leave before the leader is in.
    passenger.OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cTrainGuard::State_DriveOne)));
}

void cTrainGuard::DriveTo(const sFixedVector& point, int32_t arrival, const sScriptFn<cTrainGuard>& next) {
    // Sets the speed for this leg and starts its 30-frame refresh. The callers clear their
    // callbacks first, so refreshes from earlier legs do not pile up.
    MonitorSpeed();
    car.DriveToPosition(point, true, false, kRunFlags, kDriveDistance, kDriveValue);
    car.OnNearPoint(point, arrival, MakeCallback(next));
}

void cTrainGuard::State_DriveOne() {
    ClearCallbacks();
    OnEnterState();
    if (!CarAlive()) return;
    // The leader is aboard, so the hold that kept the driver in his seat is lifted.
    if (Alive(driver)) driver.SetStaysSeated(false);
    const sFixedVector point = variant == 1 ? kFirstRoad1[static_cast<size_t>(std::clamp(step, 0, 8))]
                                            : kFirstRoad0[static_cast<size_t>(std::clamp(step, 0, 2))];
    DriveTo(point, kRoadOneArrival, MVK_SCRIPT_FN(cTrainGuard::NextOne));
}

void cTrainGuard::MonitorSpeed() {
    if (!CarAlive()) return;
    // The speed depends on the gap to the player, with the change at 20 units. The near value is
    // passed as it stands, while the far one goes through MphToSpeed.
    car.SetDriveSpeed(PlayerDistance(car) >= kChaseRange ? MphToSpeed(90) : 120);
    WaitFrames(30, MakeCallback(MVK_SCRIPT_FN(cTrainGuard::MonitorSpeed)));
}

void cTrainGuard::NextOne() {
    ClearCallbacks();
    OnEnterState();
    if (!CarAlive()) return;
    ++step;
    const int32_t last =
        variant == 1 ? static_cast<int32_t>(kFirstRoad1.size()) : static_cast<int32_t>(kFirstRoad0.size());
    // The step is not reset where the roads join, so the length of the first road decides where
    // the second is entered. Adding a point to a first road moves that joint one point further
    // along kSecondRoad.
    if (step < last) {
        State_DriveOne();
        return;
    }
    // The second road goes on from the same step.
    variant = kSecondRoadVariant;
    State_DriveTwo();
}

void cTrainGuard::State_DriveTwo() {
    ClearCallbacks();
    OnEnterState();
    if (!CarAlive()) return;
    DriveTo(kSecondRoad[static_cast<size_t>(std::clamp(step, 0, 10))], kRoadTwoArrival,
            MVK_SCRIPT_FN(cTrainGuard::NextTwo));
}

void cTrainGuard::NextTwo() {
    ClearCallbacks();
    OnEnterState();
    if (!CarAlive()) return;
    ++step;
    if (step <= static_cast<int32_t>(kSecondRoad.size()) - 1) {
        State_DriveTwo();
        return;
    }
    step = 0;
    car.BringToStop(false);
    // Bailing is still 0 here, and that is how BailOut tells an arrival at the road's end from a
    // car that was shot up or taken.
    WaitFrames(5, MakeCallback(MVK_SCRIPT_FN(cTrainGuard::BailOut)));
}

void cTrainGuard::CarHit() {
    // Lighter hits are ignored: at health 70 the drive goes on, at 69 it ends.
    if (!CarAlive() || car.GetHealth() > kBailHealth) return;
    ClearCallbacks();
    OnEnterState();
    // Makes BailOut choose a flee run instead of the last stand. The five frames give the car time
    // to brake before anyone gets out.
    bailing = 1;
    car.BringToStop(false);
    WaitFrames(5, MakeCallback(MVK_SCRIPT_FN(cTrainGuard::BailOut)));
}

void cTrainGuard::CarJack() {
    if (bailing != 0 || !CarAlive()) return;
    const Vehicle taken = Player().GetVehicle();
    // The event comes for whatever vehicle the player enters, so the handle is compared with this
    // car.
    if (!taken.IsValid() || !taken.Equals(car)) return;
    bailing = 1;
    BailOut();
}

void cTrainGuard::AbandonRoute() {
    ClearCallbacks();
    // Set before OnEnterState, which would otherwise arm the stuck watch again.
    abandoned = 1;
    OnEnterState();
    if (!CarAlive()) return;
    car.SetDriveSpeed(MphToSpeed(100));
    car.DriveToPosition(kStuckTarget, true, true, kStuckDriveFlags, kDriveDistance, kDriveValue);
    car.OnNearPoint(kStuckTarget, kRoadTwoArrival, MakeCallback(MVK_SCRIPT_FN(cTrainGuard::CompletedNodeRoute)));
}

void cTrainGuard::CompletedNodeRoute() {
    ClearCallbacks();
    OnEnterState();
    // Marks that the car reached kStuckTarget. BailOut compares against it to tell this arrival
    // from a bail-out on the way there.
    variant = kAbandonedVariant;
    if (CarAlive()) car.Reverse(3, 30);
    WaitFrames(30, MakeCallback(MVK_SCRIPT_FN(cTrainGuard::BailOut)));
}

// The common end of each drive. It turns the driver on the player, gets the leader out and picks
// what he does next from three things: abandoned, bailing, and the variant and step the car had
// reached. It overwrites variant and step, which from then on name a flee run and a point in it
// rather than a road.
void cTrainGuard::BailOut() {
    ClearCallbacks();
    OnEnterState();
    if (Alive(driver)) {
        if (!driverMarker.IsValid()) driverMarker = SmallMarkerOn(driver);
        driver.SetStaysSeated(false);
        driver.KillTarget(Player(), 0);
    }
    if (PassengerAlive()) {
        // He may not have boarded yet, so the exit order is given only when he sits in a vehicle.
        if (passenger.GetVehicle().IsValid()) passenger.ExitVehicle(true, false, 1);
        passenger.SetMaxGait(2);
    }
    SetPlayerByteF(0, 100);
    if (abandoned != 0) {
        // Hit or taken on the way to kStuckTarget, the car is at no known place along a road. No
        // run of points fits, so the leader just flees from the player.
        if (variant != kAbandonedVariant) {
            if (PassengerAlive()) passenger.FleeFrom(Player(), 0);
            return;
        }
        // At kStuckTarget the leader joins run 5 part of the way in, at point 3.
        variant = 5;
        step = 3;
        SetState(MVK_SCRIPT_FN(cTrainGuard::State_Bailed));
        return;
    }
    if (bailing == 0) {
        // The road's end: straight to the last stand.
        bailing = 1;
        SetState(MVK_SCRIPT_FN(cTrainGuard::State_Backup));
        return;
    }
    // From where the car was, the nearest run of flee points.
    switch (variant) {
        case 0:
            variant = 3;
            step = 2;
            break;
        case 1:
            variant = 3;
            // Maps nine road points to three entry points. At road step 4, for example, the first
            // test fails and the second holds, so he starts run 3 at point 1.
            step = step <= 3 ? 0 : step <= 5 ? 1 : 2;
            break;
        case kSecondRoadVariant:
            if (step <= 2) {
                variant = 4;
                step = 0;
            } else {
                variant = 5;
                // Later road steps enter run 5 further along, so he need not run back. A car
                // stopped at step 7 gives point 3; steps up to 5 give point 0.
                step = step <= 5 ? 0 : step == 6 ? 2 : step == 7 ? 3 : step == 8 ? 4 : 5;
            }
            break;
        default:
            break;
    }
    SetState(MVK_SCRIPT_FN(cTrainGuard::State_Bailed));
}

void cTrainGuard::State_Bailed() {
    if (!PassengerAlive()) return;
    // Past the last point of a run: the last stand.
    if (step >= FleePointCount(variant)) {
        SetState(MVK_SCRIPT_FN(cTrainGuard::State_Backup));
        return;
    }
    const sFixedVector point = FleePoint(variant, step);
    // The arrival callback and the sprint check run side by side: one moves him to the next point,
    // the other adjusts his gait every 10 frames.
    passenger.GoToOnFoot(point, kSprintFlags);
    passenger.OnNearPoint(point, kFleeArrival, MakeCallback(MVK_SCRIPT_FN(cTrainGuard::FleeUpdate)));
    WaitFrames(10, MakeCallback(MVK_SCRIPT_FN(cTrainGuard::MonitorSprint)));
}

void cTrainGuard::FleeUpdate() {
    if (!PassengerAlive()) return;
    ++step;
    // Runs 3 and 4 lead into run 5, which leads to the last stand. On run 4, reaching point 0
    // makes step 1; reaching point 1 makes step 2, which meets the limit, so he goes on with run 5
    // at point 0.
    const int32_t limit = variant == 5 ? 5 : variant == 4 ? 2 : 6;
    if (step >= limit) {
        if (variant == 5) {
            SetState(MVK_SCRIPT_FN(cTrainGuard::State_Backup));
            return;
        }
        variant = 5;
        step = 0;
    }
    SetState(MVK_SCRIPT_FN(cTrainGuard::State_Bailed));
}

void cTrainGuard::MonitorSprint() {
    if (!passenger.IsValid()) return;
    // He sprints only while the player is within 15 units and drops back a gait when the gap is
    // wider.
    passenger.SetMaxGait(PlayerDistance(passenger) < kSprintRange ? 3 : 2);
    WaitFrames(10, MakeCallback(MVK_SCRIPT_FN(cTrainGuard::MonitorSprint)));
}

// The guard's share ends here. The report reaches cTrainBoss::Callback_Backup, whose process moves
// the leader from then on.
void cTrainGuard::State_Backup() { backupReport.Fire(); }

void cTrainGuard::DriverDied() {
    // Needs the driver's position, so it comes before the handle is reset.
    LeaveSwordAt(driver);
    if (driverMarker.IsValid()) driverMarker.Clear();
    driver.Reset();
}

void cTrainGuard::Cleanup(bool remove) {
    ClearCallbacks();
    // Only this second handle to the leader is dropped, even with remove set; he belongs to
    // cTrainBoss, and the body search still needs his body.
    passenger.Reset();
    if (driverMarker.IsValid()) driverMarker.Clear();
    if (driver.IsValid()) {
        if (remove) {
            driver.Delete(0);
        } else {
            // Let go, he is the world's again, free to leave his seat.
            driver.SetStaysSeated(false);
            driver.Reset();
        }
    }
    SetPlayerByteF(0, 100);
}

void cTrainGuard::Thin() {
    if (!Alive(driver)) return;
    if (PlayerDistance(driver) >= kSearchRange) {
        Cleanup(true);
        return;
    }
    const Vehicle inside = driver.GetVehicle();
    // On foot he stays as an enemy to deal with and gets the big marker. Still in a vehicle he is
    // sent off to wander and released, so the search does not wait for him.
    if (!inside.IsValid()) {
        BigMarker(driverMarker);
        return;
    }
    inside.SetDriveSpeed(120);
    // The orders are given before Cleanup, which lets go of the driver.
    inside.DriveWander(true, 33, kFixedOne);
    Cleanup(false);
}

// --- the backup team -----------------------------------------------------------------------

void cTrainBackup::Setup(const ModelRequest& model) {
    CopyModel(carModel, model);
    // The points are added once here, not in Activate, so they are ready however late the player
    // arrives.
    for (const sCoverPair& point : kCoverPoints) {
        cover.AddCoverPoint(point.hide, point.stepOut, point.heading, 1, 2 * kFixedOne, 15 * kFixedOne);
    }
    // A player already within 75 units gets the team now; otherwise it is created when he comes
    // that close.
    if (DistanceBetween(Player().GetPosition(), kBackupArea) <= kBackupNear) {
        Activate();
        return;
    }
    Player().OnNearPoint(kBackupArea, kBackupNear, MakeCallback(MVK_SCRIPT_FN(cTrainBackup::Activate)));
}

void cTrainBackup::Activate() {
    ClearCallbacks();
    for (size_t i = 0; i < cars.size(); ++i) {
        cars[i].Assign(creation::CreateVehicle(carModel, 0, 1, 0));
        if (!cars[i].IsValid()) continue;
        cars[i].SetPosition(kBackupCars[i].at);
        cars[i].SetHeading(kBackupCars[i].heading);
    }
    for (size_t i = 0; i < members.size(); ++i) {
        const sBackupMember& m = kBackup[i];
        cTrainGoon& member = members[i];
        member.Setup(m.at, m.heading, m.kind);
        if (!member.ped.IsValid()) continue;
        // Has to be set before State_Active, which chooses between cover and open attack by this
        // pointer.
        member.cover = m.cover ? &cover : nullptr;
        member.SetState(MVK_SCRIPT_FN(cTrainGoon::State_Active));
    }
    cover.SetTarget(Player());
    cover.SetWaitInCoverFrames(10, 30);
    cover.SetOutInOpenFrames(60, 90);
    // Started last, once the target and the frame ranges it works with are in place.
    cover.SetState(MVK_SCRIPT_FN(cCoverManager::State_Update));
}

void cTrainBackup::Cleanup(bool remove) {
    ClearCallbacks();
    for (cTrainGoon& member : members) member.Cleanup(remove);
    for (Vehicle& car : cars) {
        if (car.IsValid()) car.Reset();
    }
}

bool cTrainBackup::AllClear() const {
    for (const cTrainGoon& member : members) {
        if (!member.IsClear()) return false;
    }
    return true;
}

// --- the leader ------------------------------------------------------------------------------

cTrainBoss::cTrainBoss() {
    // Both models are requested on construction, well before Activate and FleeResume need them for
    // the cars.
    getawayCarModel.Request(kGetawayCarModel);
    gangCarModel.Request(kGangCarModel);
}

sFixedVector cTrainBoss::EscapePoint(int32_t route, int32_t step) {
    static constexpr std::array<sFixedVector, 2> kWest{At(577.800, -1160.070), At(539.970, -1152.110)};
    static constexpr std::array<sFixedVector, 2> kEast{At(623.870, -1153.260), At(659.590, -1143.760)};
    const size_t at = static_cast<size_t>(std::clamp(step, 0, 1));
    // Odd routes run east and even ones west. Routes 0 and 2 share points, as do 1 and 3, so Alert
    // can change 0 to 2 or 1 to 3 without altering the run.
    return route == 1 || route == 3 ? kEast[at] : kWest[at];
}

void cTrainBoss::Activate(int32_t newVariant, const sCallbackHandle& killed, const sCallbackHandle& escaped) {
    MakeLeader(0, kTrainLeaderStart, 200);
    if (leader.IsValid()) leader.SetMaxGait(3);
    step = 0;
    route = 0;
    variant = newVariant;
    // The reports are armed before the check for a missing leader below, because that path ends in
    // Callback_WhenDead and fires killedReport.
    Arm(killed, escaped);
    ShowHud();

    CopyModel(gang.carModel, gangCarModel);
    gang.variant = variant;
    gang.area.SetCentreSize(kGangArea, kGangAreaHalf);
    gang.State_Active();

    westEntry.SetCentreSize(kWestEntryCentre, kEntryHalfSizes);
    eastEntry.SetCentreSize(kEastEntryCentre, kEntryHalfSizes);
    // A leader that was never made counts as dead: his death is posted
    // for the next dispatch.
    if (!leader.IsValid()) {
        OnDeathOrDone(leader, MakeCallback(MVK_SCRIPT_FN(cTrainBoss::Callback_WhenDead)));
        return;
    }
    SetState(MVK_SCRIPT_FN(cTrainBoss::State_Active));
}

void cTrainBoss::OnEnterState() {
    if (!LeaderAlive()) return;
    // The approach message is armed again only until it, or the one for a hit, has been shown.
    if (reminder != 0) {
        Player().OnNearEntity(leader, kReminderRange, MakeCallback(MVK_SCRIPT_FN(cTrainBoss::Callback_Reminder)));
    }
    leader.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cTrainBoss::Callback_WhenDamaged)));
    // Armed with each refresh, so the death is caught whatever step of the flight was under way.
    OnDeathOrDone(leader, MakeCallback(MVK_SCRIPT_FN(cTrainBoss::Callback_WhenDead)));
}

void cTrainBoss::State_Active() {
    Player().OnEnterArea(westEntry, MakeCallback(MVK_SCRIPT_FN(cTrainBoss::WestEntry)));
    Player().OnEnterArea(eastEntry, MakeCallback(MVK_SCRIPT_FN(cTrainBoss::EastEntry)));
}

void cTrainBoss::WestEntry() {
    ClearCallbacks();
    // He runs away from the side the player came in by: a west entry gives an east route, 1 for
    // variant 0 and 3 for variant 1. With other variants the route stays as it was and Alert
    // settles it.
    if (variant == 0 || variant == 1) route = variant != 0 ? 3 : 1;
    Alert();
}

void cTrainBoss::EastEntry() {
    ClearCallbacks();
    // The mirror of WestEntry: variant 0 gives route 0 and variant 1 gives route 2, both running
    // west.
    if (variant == 0 || variant == 1) route = variant != 0 ? 2 : 0;
    Alert();
}

void cTrainBoss::Callback_Reminder() {
    if (reminder == 0) return;
    ClearAllObjectives();
    PrintObjective(kUnderAttack, kObjectiveFrames, false, true);
    reminder = 0;
}

void cTrainBoss::Callback_WhenDamaged() {
    if (!leader.IsValid()) return;
    // Damage is first charged to the leader's own health count. Once that is used up the hit is
    // handled as his death, without waiting for the death event.
    if (!TakeHealth()) {
        Callback_WhenDead();
        return;
    }
    ClearAllObjectives();
    PrintObjective(kUnderAttack, kObjectiveFrames, false, true);
    reminder = 0;
    Alert();
}

void cTrainBoss::Alert() {
    // Runs once. Later hits still come through Callback_WhenDamaged, and without this test each
    // would clear the callbacks his flight depends on and start it over.
    if (alerted != 0) return;
    alerted = 1;
    // Drops both entry watches, so the player crossing the other entry later cannot change the
    // route.
    ClearCallbacks();
    OnEnterState();
    // Alerted before either entry: the route that runs west, whose escape
    // points route 0 shares, so that the car and its box have a variant.
    if (route == 0) route = 2;
    if (route == 1) route = 3;
    ClearAllObjectives();
    PrintObjective(kFleeing, kObjectiveFrames, true, true);
    step = 0;
    gang.ActivateAll();
    // The route is 2 or 3 by now, so this gives 0 for the west car and 1 for the east, a valid
    // index for kPickupBox.
    const int32_t carVariant = route - 2;
    guard.variant = carVariant;
    // The guard's state from an earlier run is wiped before SpawnCar and the polling of halted use
    // it.
    guard.step = 0;
    guard.halted = 0;
    guard.bailing = 0;
    guard.abandoned = 0;
    guard.passenger.Assign(leader);
    // He boards his own men's car: as one of theirs he goes round to his
    // own door. A stranger to their kind would take the way in through the
    // driver's seat and pull his driver out, and the car, left without
    // one, would never leave.
    if (LeaderAlive()) leader.AddFriendType(kGangPed);
    const auto& box = kPickupBox[static_cast<size_t>(carVariant)];
    const sFixedVector centre{(box[0].x + box[1].x) / 2, (box[0].y + box[1].y) / 2, 0};
    // The corners come in either order, hence the absolute values. Variant 0 spans x 510 to 545
    // and y -1080 to -1225, which gives centre 527.5, -1152.5 and half sizes 17.5, 72.5.
    const sFixedVector half{std::abs(box[0].x - box[1].x) / 2, std::abs(box[0].y - box[1].y) / 2, 0};
    guard.area.SetCentreSize(centre, half);
    SetState(MVK_SCRIPT_FN(cTrainBoss::State_FleeRoute));
}

void cTrainBoss::State_FleeRoute() {
    if (!LeaderAlive()) return;
    const sFixedVector point = EscapePoint(route, step);
    leader.GoToOnFoot(point, kRunFlags);
    leader.OnNearPoint(point, kFleeArrival, MakeCallback(MVK_SCRIPT_FN(cTrainBoss::FleeResume)));
}

void cTrainBoss::FleeResume() {
    if (!LeaderAlive()) return;
    ClearCallbacks();
    OnEnterState();
    // At the first point the car sets out, so it drives in during his second leg and the wait at
    // the end is short.
    if (step == 0) guard.SpawnCar(getawayCarModel);
    ++step;
    if (step < 2) {
        SetState(MVK_SCRIPT_FN(cTrainBoss::State_FleeRoute));
    } else {
        SetState(MVK_SCRIPT_FN(cTrainBoss::State_NextRoute));
    }
}

void cTrainBoss::State_NextRoute() {
    // On foot he is done, but the car may still be on its way, so this looks again each frame
    // until HaltCar sets the flag.
    if (guard.halted == 0) {
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cTrainBoss::State_NextRoute)));
        return;
    }
    // The counter is used again, now as the index into kRetreatPoints for the last stand.
    step = 0;
    if (leader.IsValid()) leader.AbortTasks();
    backup.Setup(gangCarModel);
    guard.SetState(MVK_SCRIPT_FN(cTrainGuard::State_Ready));
    guard.backupReport = MakeCallback(MVK_SCRIPT_FN(cTrainBoss::Callback_Backup));
    Player().OnFarFromPoint(kTrainyardCentre, kLeftYard, MakeCallback(MVK_SCRIPT_FN(cTrainBoss::LeftTrainyard)));
}

void cTrainBoss::LeftTrainyard() {
    ClearCallbacks();
    OnEnterState();
    // More than 150 units away the yard's men no longer matter, so they are deleted, and AllClear
    // has nobody left there to wait for.
    gang.Cleanup(true);
    // Made anew because the clearing above also drops this process's earlier callbacks; without it
    // the guard's report would not bring the leader to his last stand.
    guard.backupReport = MakeCallback(MVK_SCRIPT_FN(cTrainBoss::Callback_Backup));
}

void cTrainBoss::Callback_Backup() { SetState(MVK_SCRIPT_FN(cTrainBoss::State_Backup)); }

void cTrainBoss::State_Backup() {
    if (!LeaderAlive()) return;
    const sFixedVector point = kRetreatPoints[static_cast<size_t>(std::clamp(step, 0, 3))];
    leader.SetMaxGait(2);
    leader.GoToOnFoot(point, kRunFlags);
    leader.OnNearPoint(point, kRetreatArrival, MakeCallback(MVK_SCRIPT_FN(cTrainBoss::BackupWait)));
}

void cTrainBoss::BackupWait() {
    ClearCallbacks();
    OnEnterState();
    if (!LeaderAlive()) return;
    leader.AbortTasks();
    FacePlayer();
    // Two things can follow: after 150 frames the escape check begins, or the player comes within
    // 15 units first and the leader falls back to the next point.
    WaitFrames(kFirstEscapeWait, MakeCallback(MVK_SCRIPT_FN(cTrainBoss::CheckEscape)));
    Player().OnNearEntity(leader, kRetreatNear, MakeCallback(MVK_SCRIPT_FN(cTrainBoss::BackupRetreat)));
}

void cTrainBoss::BackupRetreat() {
    ClearCallbacks();
    ++step;
    // Points 0 to 3 are used in turn. The fourth approach makes the step 4, and he stops
    // retreating and stands his ground.
    if (step < 4) {
        SetState(MVK_SCRIPT_FN(cTrainBoss::State_Backup));
    } else {
        SetState(MVK_SCRIPT_FN(cTrainBoss::State_Attack));
    }
}

void cTrainBoss::State_Attack() {
    if (!LeaderAlive()) return;
    StandFacingPlayer(MakeCallback(MVK_SCRIPT_FN(cTrainBoss::CheckEscape)));
}

// Passes itself on as the callback, so the check can be repeated.
void cTrainBoss::CheckEscape() { CheckEscapeAgain(MakeCallback(MVK_SCRIPT_FN(cTrainBoss::CheckEscape))); }

void cTrainBoss::Callback_WhenDead() {
    ClearCallbacks();
    HideHud();
    // The variant given to Activate is meant here, not the route. With variant 1 the living backup
    // men leave their posts and attack.
    if (variant == 1) {
        for (cTrainGoon& member : backup.members) {
            if (Alive(member.ped)) member.SetState(MVK_SCRIPT_FN(cTrainGoon::State_Attack));
        }
    }
    // Comes before the report, because cTrainyard::KilledBoss reads killedBySword to choose
    // between the search and the wrong-kill report.
    NoteSwordKill();
    killedReport.Fire();
}

void cTrainBoss::Cleanup() {
    // Everyone is released rather than deleted, so men in view do not vanish when the mission lets
    // go.
    gang.Cleanup(false);
    guard.Cleanup(false);
    backup.Cleanup(false);
    HideHud();
    westEntry.Release();
    eastEntry.Release();
    leader.Reset();
}

// --- the site ----------------------------------------------------------------------------------

cTrainyard::cTrainyard() { pickupGen.area.SetCentreSize(kGeneratorCentre, kGeneratorHalfSizes); }

void cTrainyard::ShowTarget(bool on, bool firstRoute) {
    if (on) {
        siteMarker = CreateMarkerAtPosition(kTrainyardCentre, kSiteMarkerKind, 1);
        if (siteMarker.IsValid()) ConfigureMarker(siteMarker, 7, 1, kFixedOne, 0);
        SetGpsRouteToPoint(kTrainyardGps, firstRoute, kGpsLabel, kGpsColour);
        return;
    }
    if (siteMarker.IsValid()) siteMarker.Clear();
    // Takes the route away by the same kTrainyardGps id under which it was set, so both branches
    // must keep to that id.
    RemoveGpsRouteTarget(kTrainyardGps);
}

void cTrainyard::State_Monitor() {
    Player().OnNearPoint(kTrainyardCentre, kSiteNear, MakeCallback(MVK_SCRIPT_FN(cTrainyard::Callback_Near)));
}

void cTrainyard::Callback_Near() {
    ClearCallbacks();
    nearReport.Fire();
}

void cTrainyard::State_Activate() {
    pickupGen.Arm();
    // With variant 1 the west entry leads to route 3 and the east to route 2, and the backup team
    // attacks when the leader dies.
    leader.Activate(1, MakeCallback(MVK_SCRIPT_FN(cTrainyard::KilledBoss)),
                    MakeCallback(MVK_SCRIPT_FN(cTrainyard::EscapedBoss)));
}

void cTrainyard::EscapedBoss() {
    ClearCallbacks();
    escapedReport.Fire();
}

void cTrainyard::KilledBoss() {
    ClearCallbacks();
    targetAlive = 0;
    // The body is searched only after a sword kill; a death by other means goes out as the
    // wrong-kill report.
    if (leader.killedBySword != 0) {
        CheckSearch();
        return;
    }
    wrongKillReport.Fire();
}

void cTrainyard::CheckSearch() {
    // Polled each frame until all three groups are clear. What is left is then deleted, and 30
    // frames later the search begins.
    if (leader.gang.AllClear() && leader.guard.IsClear() && leader.backup.AllClear()) {
        leader.gang.Cleanup(true);
        leader.guard.Cleanup(true);
        leader.backup.Cleanup(true);
        WaitFrames(30, MakeCallback(MVK_SCRIPT_FN(cTrainyard::SearchActive)));
        return;
    }
    if (firstSearch != 0) {
        ClearAllObjectives();
        PrintObjective(kGangNear, kObjectiveFrames, true, true);
        // The message and the thinning happen on the first failed check only. Far men are deleted
        // and near ones marked, so later checks wait just for those still close.
        firstSearch = 0;
        leader.gang.Thin();
        leader.guard.Thin();
        for (cTrainGoon& member : leader.backup.members) member.Thin();
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cTrainyard::CheckSearch)));
}

void cTrainyard::SearchActive() {
    // The body, search values and report are filled in before the state is set, since
    // State_FindBody puts its marker and range watch on this body.
    bodySearch.body.Assign(leader.leader);
    bodySearch.searchMode = kSearchMode;
    bodySearch.searchParameter = RandomInt(240, 261);
    bodySearch.successReport = successReport.Handle();
    bodySearch.SetState(MVK_SCRIPT_FN(cBodySearch::State_FindBody));
}

}  // namespace jaob04
