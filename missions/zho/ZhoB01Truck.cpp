/*
 * Drives a parade truck as a process whose states hand over to each other through callbacks.
 * State_Wander and State_Origin alternate as the truck leaves its area and comes near its start.
 * Callback_WhenDamaged breaks that loop, first to make the truck flee and later to stop it for
 * State_BailOut. From there State_Attack renews the crew's orders whenever the player gets into or
 * out of a vehicle. damagedOnce picks speed and driving style, and Setup has to run before the
 * owner enters a state.
 */
#include "missions/zho/ZhoB01Truck.h"

#include "script/runtime/EntityCreation.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptMaths.h"
#include "script/runtime/ScriptPlayer.h"

namespace zhob01 {

namespace {

constexpr int32_t kTruckColour = 10;
constexpr int32_t kDamageClass = 3;
constexpr int32_t kBailedDamageClass = 1;
constexpr int32_t kBailedDamagePercent = 25;
constexpr int32_t kTruckHandling = 102;
constexpr int32_t kCostumeClass = 33;
constexpr int32_t kCostumeHeading = 315;
// 4096 is one unit, so the costume rides at -2 in y and 10649 / 4096 = 2.6 in z relative to the
// truck.
constexpr sFixedVector kCostumeOffset{0, -8192, 10649};
constexpr int32_t kCostumeAttachMode = 2;
constexpr int32_t kDriverSeat = 0;
constexpr int32_t kGunnerSeat = 1;
constexpr int32_t kCrewWeapon = 5;
constexpr int32_t kCrewWeaponSkill = 5460;
constexpr int32_t kCrewBurst = 20;
constexpr int32_t kCrewAccuracy = 35;
constexpr int32_t kCrewPropEffect = 11;
constexpr int32_t kFleeFlag = 13;
constexpr int32_t kHomeSpeed = 163840;
constexpr int32_t kLead = 4096;
constexpr int32_t kAreaTolerance = 4096;
constexpr int32_t kTruckMarkerLarge = 5;
constexpr int32_t kTruckMarkerSmall = 9;
constexpr int32_t kCrewMarkerType = 6;
constexpr int32_t kCrewMarkerVariant = 2;
constexpr int32_t kFullSize = 4096;
constexpr int32_t kHalfSize = 2048;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

bool Living(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

void ClearMarker(Marker& marker) {
    if (marker.IsValid()) marker.Clear();
}

void ArmCrew(const Ped& ped) {
    if (!ped.IsValid()) return;
    ped.SetCashDrop(0);
    ped.SetCollisionMode(0);
    ped.SetAltAnimations(true);
    ped.SetPropEffect(false, kCrewPropEffect);
    ped.SetTargetable(true);
    ped.SetScriptByte(0);
    ped.GiveWeapon(kCrewWeapon, -1, false);
    ped.SetDriveBy(true, false);
    ped.SetWeaponSkill(kCrewWeaponSkill);
    ped.SetBurstLength(kCrewBurst);
    ped.SetAccuracy(kCrewAccuracy);
    ped.SetDropsWeapon(true);
}

}  // namespace

// The crew needs a truck to sit in, so none is made if its creation fails; the costume then stands
// alone at the start point.
void cAITruck::Setup(const ModelRequest& model) {
    truck.Assign(creation::CreateVehicle(model, 0, 1, 0));
    if (truck.IsValid()) {
        truck.SetCollisionMode(0);
        truck.SetPosition(kStartPoint, 0, 0);
        truck.SetHeading(kStartHeading);
        truck.SetSelfRighting(true);
        truck.SetHealth(kFullHealth);
        truck.SetColour(kTruckColour);
        truck.SetDamagedBy(1);
        truck.SetMode(kDamageClass);
        truck.SetTargetable(true);
        truck.SetScriptByte(1);
        driver.Assign(creation::CreatePedInVehicle(kCrewModel, truck, kDriverSeat, 0, 0));
        gunner.Assign(creation::CreatePedInVehicle(kCrewModel, truck, kGunnerSeat, 0, 0));
        ArmCrew(driver);
        ArmCrew(gunner);
        truck.SetHandling(kTruckHandling);
    }
    costume.Assign(creation::CreateDynamicProp(kCostumeClass, 0));
    if (costume.IsValid()) {
        costume.SetPosition(kStartPoint);
        costume.SetHeading(kCostumeHeading);
        costume.SetCollisionMode(1);
        costume.SetProofs(true, true, true, true, true, true, false, false, false);
        if (truck.IsValid()) costume.AttachTo(truck, kCostumeOffset, kCostumeAttachMode);
    }
    damagedOnce = 0;
    bailed = 0;
    // The start point is 205946 from the area's centre in x and 3523 in y, so it lies inside. A
    // truck that gets home can wander again and still has an edge to cross.
    truckArea.SetCentreSize(kAreaCentre, kAreaHalf);
}

void cAITruck::SetMarker(bool show, bool large, bool fullSize) {
    // The old marker goes first, so a repeated call replaces it, and a dead truck or show false
    // leaves none.
    ClearMarker(truckMarker);
    if (!show || !Living(truck)) return;
    truckMarker = CreateMarkerOnEntity(truck, 4, 1);
    ConfigureMarker(truckMarker, large ? kTruckMarkerLarge : kTruckMarkerSmall, 0, fullSize ? kFullSize : kHalfSize, 0);
}

bool cAITruck::IsPlayerDriving() const {
    return truck.IsValid() && truck.GetDriver(false).Equals(Player());
}

// The driving and fighting states call this by hand right after ClearCallbacks, because the loss
// and crew callbacks are needed in all of them. Once bailed is 1, hits are no longer watched, but
// death and water still are.
void cAITruck::OnEnterState() {
    if (!Living(truck)) return;
    if (bailed == 0) truck.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cAITruck::Callback_WhenDamaged)));
    truck.OnInWater(MakeCallback(MVK_SCRIPT_FN(cAITruck::Callback_InWater)));
    truck.OnDeath(MakeCallback(MVK_SCRIPT_FN(cAITruck::Callback_WhenDead)));
    if (Living(driver)) driver.OnDeath(MakeCallback(MVK_SCRIPT_FN(cAITruck::CleanupDriver)));
    if (Living(gunner)) gunner.OnDeath(MakeCallback(MVK_SCRIPT_FN(cAITruck::CleanupGunner)));
}

void cAITruck::Callback_WhenDamaged() {
    if (!truck.IsValid()) return;
    const int32_t health = truck.GetHealth();
    if (health < 1) {
        ClearCallbacks();
        deadHandle.Fire();
        return;
    }
    // The first hit only sets the crew fleeing, however hard it was: a drop from 255 to 100
    // returns here, and the bail waits for the next hit. From then on 130 drives on and 129 bails
    // out.
    if (damagedOnce == 0) {
        if (driver.IsValid()) driver.SetAIFlag(kFleeFlag);
        if (gunner.IsValid()) gunner.SetAIFlag(kFleeFlag);
        damagedOnce = 1;
        // Outside the area there is no edge left to cross for State_Wander's callback, so a truck
        // hit there heads home first.
        if (truckArea.ContainsEntity(truck.GetEntity(), kAreaTolerance)) {
            SetState(MVK_SCRIPT_FN(cAITruck::State_Wander));
        } else {
            SetState(MVK_SCRIPT_FN(cAITruck::State_Origin));
        }
        return;
    }
    if (health > kBailHealth || bailed != 0) return;
    ClearCallbacks();
    // The truck can still be lost during the 15 frames before BailOut, so the loss callbacks are
    // put back before the owner is told.
    OnEnterState();
    bailHandle.Fire();
    truck.BringToStop(false);
    WaitFrames(kBailFrames, MakeCallback(MVK_SCRIPT_FN(cAITruck::BailOut)));
}

void cAITruck::BailOut() { SetState(MVK_SCRIPT_FN(cAITruck::State_BailOut)); }

bool cAITruck::MayDrive() const { return Living(truck) && !IsPlayerDriving(); }

void cAITruck::DriveSpeed() const { truck.SetDriveSpeed(MphToSpeed(damagedOnce != 0 ? kFleeMph : kCalmMph)); }

void cAITruck::State_Wander() {
    if (!MayDrive()) return;
    ClearCallbacks();
    OnEnterState();
    DriveSpeed();
    truck.DriveWander(true, damagedOnce != 0 ? kFleeStyle : kCalmStyle, kLead);
    truck.OnLeaveArea(truckArea, MakeCallback(MVK_SCRIPT_FN(cAITruck::State_Origin)));
}

void cAITruck::State_Origin() {
    if (!MayDrive()) return;
    ClearCallbacks();
    OnEnterState();
    DriveSpeed();
    truck.DriveToPosition(kStartPoint, true, true, damagedOnce != 0 ? kFleeStyle : kCalmStyle, kHomeSpeed, kLead);
    // Within kHomeDistance, 20480 / 4096 = 5 units, the truck counts as home and wanders again;
    // the exact point need not be reached.
    truck.OnNearPoint(kStartPoint, kHomeDistance, MakeCallback(MVK_SCRIPT_FN(cAITruck::State_Wander)));
}

void cAITruck::State_BailOut() {
    // Set before State_Attack runs OnEnterState, or the damage callback would be armed again and
    // low health could start another bail.
    bailed = 1;
    if (Living(truck)) {
        truck.SetMode(kBailedDamageClass);
        truck.SetDamagePercent(kBailedDamagePercent);
        truck.SetTargetable(false);
    }
    const auto leave = [](const Ped& ped, Marker& marker) {
        if (!Living(ped)) return;
        ped.ClearEnemies();
        if (ped.GetVehicle().IsValid()) ped.ExitVehicle(true, false, 1);
        ClearMarker(marker);
        marker = CreateMarkerOnEntity(ped, 4, 1);
        ConfigureMarker(marker, kCrewMarkerType, kCrewMarkerVariant, kHalfSize, 0);
    };
    leave(driver, driverMarker);
    leave(gunner, gunnerMarker);
    State_Attack();
}

// Arms itself again each time: while the player drives the truck it waits for his exit, else for
// his next entry into a vehicle. Entering some other car leads back to the orders on foot, since
// IsPlayerDriving is asked afresh.
void cAITruck::State_Attack() {
    ClearCallbacks();
    OnEnterState();
    const ScriptPlayer& player = Player();
    if (IsPlayerDriving()) {
        bool first = true;
        for (const Ped* ped : {&driver, &gunner}) {
            if (!Living(*ped)) continue;
            // This means the first living member, not the driver as such: with the driver dead,
            // the gunner takes the truck as his target.
            if (first) {
                // The first of the crew shoots at the truck the player
                // drives off in; a second one shoots at him.
                ped->AttackVehicleOfPed(player, 1);
                first = false;
            } else {
                ped->KillTarget(player, 0);
            }
        }
        player.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cAITruck::State_Attack)));
        return;
    }
    for (const Ped* ped : {&driver, &gunner}) {
        if (Living(*ped)) ped->KillTarget(player, 0);
    }
    player.OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cAITruck::State_Attack)));
}

void cAITruck::Callback_InWater() {
    ClearCallbacks();
    if (truck.IsValid() && Player().GetVehicle().Equals(truck)) {
        // Sunk under the player: lost once he is out of it.
        Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cAITruck::Callback_WhenDead)));
        return;
    }
    deadHandle.Fire();
}

void cAITruck::Callback_WhenDead() {
    ClearCallbacks();
    deadHandle.Fire();
}

void cAITruck::CleanupDriver() {
    ClearMarker(driverMarker);
    if (driver.IsValid()) driver.Reset();
}

void cAITruck::CleanupGunner() {
    ClearMarker(gunnerMarker);
    if (gunner.IsValid()) gunner.Reset();
}

void cAITruck::Release(bool forced) {
    // Goes first, so that nothing done to the truck or crew below can reach deadHandle or renew
    // the fight.
    ClearCallbacks();
    if (costume.IsValid()) {
        costume.Detach();
        costume.SetCollisionMode(0);
        costume.Reset();
    }
    ClearMarker(driverMarker);
    ClearMarker(gunnerMarker);
    if (driver.IsValid()) driver.Reset();
    if (gunner.IsValid()) gunner.Reset();
    // A marker left on a truck the mission no longer holds would stay on
    // the radar.
    ClearMarker(truckMarker);
    if (!truck.IsValid()) return;
    if (forced || !truck.IsOnScreen()) {
        truck.Delete(0);
        return;
    }
    // The driver handle was reset above, so the truck itself is asked who is at the wheel. A crew
    // member still there drives off calmly; with the player or nobody driving it is simply let go.
    const Ped at = truck.GetDriver(false);
    if (at.IsValid() && !at.Equals(Player())) truck.DriveWander(true, kCalmStyle, kLead);
    truck.Reset();
}

void cAITruck::MoveToHeist(const sFixedVector& heistPoint) {
    ClearCallbacks();
    ClearMarker(driverMarker);
    ClearMarker(gunnerMarker);
    // The crew is deleted before the truck is moved, so nobody rides along to the heist. The
    // costume is not touched and stays attached.
    if (driver.IsValid()) driver.Delete(0);
    if (gunner.IsValid()) gunner.Delete(0);
    ClearMarker(truckMarker);
    if (!truck.IsValid()) return;
    truck.BringToStop(true);
    truck.SetPosition(heistPoint, 0, 0);
    truck.SetHeading(0);
    Player().SetPosition(heistPoint, 1);
    Player().SetHeading(0);
}

}  // namespace zhob01
