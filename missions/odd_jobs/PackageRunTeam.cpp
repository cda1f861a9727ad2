/*
 * Runs one rival crew, a driver and a gunner in a car, from its spawn to its dismissal. Three
 * states decide what the driver does next, one each for collecting, delivering and hunting the
 * holder, and hand over to states that drive, run, board or look for a car. hasPackage and
 * attacking record which task is on, so that damage, a lost car or a jacking can lead back to it.
 * The driver carries the task; the gunner follows him as a buddy. Code that clears the callbacks
 * and stays in its state must call OnEnterState again, or deaths go unnoticed.
 */
#include "missions/odd_jobs/PackageRunTeam.h"

#include "engine/core/Entity.h"
#include "engine/core/RandomInt.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/LocationSearches.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/ScriptMaths.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/SpawnPoints.h"
#include "script/runtime/WorldProbes.h"

namespace packagerun {

namespace {

constexpr int32_t kPlayer = 0;
constexpr int32_t kDriverSeat = 0;
constexpr int32_t kGunnerSeat = 1;
constexpr int32_t kAnySeat = -1;
constexpr int32_t kBlipKind = 4;
constexpr int32_t kCrewBlipType = 6;
constexpr int32_t kCrewBlipMode = 2;
constexpr int32_t kHalfScale = 2048;
constexpr int32_t kDriverDropChance = 50;
constexpr int32_t kGunnerDropChance = 40;
constexpr int32_t kAttackAnywayAbove = 49;
constexpr int32_t kPropEffectKind = 11;
constexpr int32_t kHalfTurn = 180;
constexpr int32_t kFullTurn = 360;
// The gunner's behaviour bit that has him fight what he notices: set with
// every AI flag recorded, cleared when the crew is let go of.
constexpr uint32_t kGunnerNoticesBit = cSuperAIBuddy::kAttackNoticed;
// A dismissed driver walking back to his car gives up after this and is
// let go of where he is, so that the crew keeps no reference for ever.
constexpr int32_t kDriveOffLimitFrames = 300;

const ScriptPlayer& Player() { return GetScriptPlayer(kPlayer); }

// Vehicles, peds and the player: what the attacker of a car can be.
bool IsAttackerClass(const Entity& entity) {
    const cEntity* engine = entity.GetEntity();
    if (engine == nullptr) return false;
    const int32_t type = engine->GetTypeId();
    return type >= 18 && type <= 54;
}

bool IsAlivePed(const Ped& ped) { return ped.IsValid() && ped.IsAlive(); }

// The settings both crew members share: what the combat set-up leaves to
// the crew (the ped's cash class, collisions, health, prop effect, update
// pinning and category byte). The crew's numbered ped settings are taken
// as the ped commands of the same kind: the two-bit setting as the cash
// class, the further entity flag (set by 0) as the update pinning, the
// entity byte as the category byte; the aiming value, the two combat
// bytes and the flag as the weapon skill, the burst length, the accuracy
// and whether the weapon is dropped.
void ApplyCrewBasics(const Ped& ped) {
    ped.SetCashDrop(0);
    ped.SetCollisionMode(0);
    ped.SetHealth(kCrewHealth);
    ped.SetPropEffect(false, kPropEffectKind);
    ped.SetMoverBit0Inverse(1);
    ped.SetScriptByte(0);
}

}  // namespace

// --- the reverse direction ---

int32_t HeadingDifference(int32_t headingDegrees, const sFixedVector& x, const sFixedVector& y) {
    // The heading is taken as 360 minus itself before the bearing is subtracted, so 90 counts as
    // 270 here; 0 stays 0 and does not become 360.
    const int32_t turned = headingDegrees > 0 ? kFullTurn - headingDegrees : headingDegrees;
    const int32_t angle = FixedAtan2(x.x - y.x, y.y - x.y);
    // Turns a 16-bit angle into whole degrees: a quarter turn, 16384, is halved to 8192, times
    // 11523 is 94396416, and shifted right by 20 gives 90.
    const int32_t bearing =
        static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(angle)) >> 1) * 11523u >> 20);
    int32_t difference = turned - bearing;
    // For headings from 0 to 360 the difference is never below -360, so adding one full turn is
    // enough: heading 0 with a bearing of 90 gives -90 and then 270.
    if (difference < 0) difference += kFullTurn;
    return difference;
}

int32_t DamageReverseDirection(bool hasAttacker, int32_t difference) {
    if (!hasAttacker) return 0;
    // The result goes to car.Reverse as its direction: 179 degrees gives 1 and 180 gives 2, while
    // 0 is kept for damage without a usable attacker.
    return difference < kHalfTurn ? 1 : 2;
}

int32_t NearTargetReverseDirection(int32_t difference, bool carInFront) {
    // Gives 1 when just one of the two holds, a difference under 180 or the car in front. With 90
    // degrees and the car in front it is 0, with 90 and the car behind 1, with 200 and the car in
    // front 1.
    return (difference < kHalfTurn) != carInFront ? 1 : 0;
}

bool LiesInFront(const sShortVector& targetForward, const sFixedVector& target, const sFixedVector& car) {
    // The sum needs 64 bits: a forward part of 4096 times a gap of 1000 units, 4096000 in 4.12, is
    // already far beyond 32 bits. A car exactly level with the target gives 0 and counts as in
    // front.
    const int64_t dot = int64_t{targetForward.x} * (int64_t{car.x} - target.x) +
                        int64_t{targetForward.y} * (int64_t{car.y} - target.y) +
                        int64_t{targetForward.z} * (int64_t{car.z} - target.z);
    return dot >= 0;
}

int32_t Distance(const sFixedVector& a, const sFixedVector& b) {
    return static_cast<int32_t>(IntegerSqrt(static_cast<uint64_t>(DistanceSquared(a, b))));
}

// --- helpers ---

bool cAITeam::DriverAlive() const { return IsAlivePed(driver); }
bool cAITeam::GunnerAlive() const { return IsAlivePed(gunner.actor.ped); }
bool cAITeam::DriverInVehicle() const { return driver.GetVehicle().IsValid(); }
bool cAITeam::PlayerInCar() const { return car.IsValid() && Player().GetVehicle().Equals(car); }
// Only the choice in State_CollectPackage and the drive use this point; the run on foot heads for
// packagePos whatever useFirstTarget says.
sFixedVector cAITeam::Goal() const { return useFirstTarget != 0 ? firstTarget : packagePos; }
int32_t cAITeam::DriverDistance(const sFixedVector& point) const { return Distance(driver.GetPosition(), point); }
// Callers check that the car is valid before they ask for this distance.
int32_t cAITeam::CarDistance() const { return DriverDistance(car.GetPosition()); }

// hasPackage is asked before attacking, so a carrier goes back to delivering whatever attacking
// says. The choice is made when the handle is made, not when it fires; Resume makes the same
// choice and acts on it at once.
sCallbackHandle cAITeam::ResumeHandle() {
    if (hasPackage != 0) return MakeCallback(MVK_SCRIPT_FN(packagerun::cAITeam::Callback_ResumeDelivery));
    if (attacking != 0) return MakeCallback(MVK_SCRIPT_FN(packagerun::cAITeam::Callback_ResumeAttack));
    return MakeCallback(MVK_SCRIPT_FN(packagerun::cAITeam::Callback_ResumeCollection));
}

void cAITeam::Resume() {
    if (hasPackage != 0) {
        Callback_ResumeDelivery();
    } else if (attacking != 0) {
        Callback_ResumeAttack();
    } else {
        Callback_ResumeCollection();
    }
}

void cAITeam::ReverseThen(int32_t direction, const sCallbackHandle& then) {
    // The same random number of frames drives the reversing and the wait, so the next step comes
    // as the backing off ends.
    const int32_t frames = RandomInt(kReverseLow, kReverseHigh);
    car.Reverse(static_cast<uint32_t>(direction), static_cast<uint32_t>(frames));
    WaitFrames(frames, then);
}

void cAITeam::FleeFromPlayer(const Ped& ped) const {
    if (IsAlivePed(ped)) ped.FleeFrom(Player(), kFleeFlags);
}

// The blip goes first, so that it is removed rather than left behind by
// the record's release.
void cAITeam::ReleaseGunner() {
    gunner.ClearCallbacks();
    gunner.actor.blip.Clear();
    gunner.actor.DeleteEntities();
    gunner.leader.Reset();
    gunner.group.Reset();
}

void cAITeam::OnEnterState() {
    // Only members still alive and a car not yet destroyed are watched, so this can be called at
    // any time, also before the crew has spawned or after a part of it is lost.
    if (DriverAlive()) driver.OnDeath(MakeCallback(MVK_SCRIPT_FN(packagerun::cAITeam::Callback_DriverDied)));
    if (GunnerAlive()) gunner.actor.onDeath = MakeCallback(MVK_SCRIPT_FN(packagerun::cAITeam::Callback_GunnerDied));
    if (car.IsValid() && car.IsAlive()) car.OnDeath(MakeCallback(MVK_SCRIPT_FN(packagerun::cAITeam::Callback_CarDestroyed)));
}

// --- spawning ---

void cAITeam::State_Spawn() {
    // The crew must not appear before the player's eyes. Each retry runs the whole state again, so
    // the view is tested anew even when only the creation of the car failed.
    if (IsPointVisible(spawnPoint, kSpawnViewRadius, kPlayer)) {
        WaitFrames(kSpawnRetryFrames, MakeCallback(MVK_SCRIPT_FN(packagerun::cAITeam::State_Spawn)));
        return;
    }
    car.Reset();
    car = creation::CreateVehicle(carModel, kPlayer, -1, 0);
    // No room in the pool, or the model not in yet: the crew tries again
    // as it does while its spawn point is in view.
    if (!car.IsValid()) {
        WaitFrames(kSpawnRetryFrames, MakeCallback(MVK_SCRIPT_FN(packagerun::cAITeam::State_Spawn)));
        return;
    }
    car.SetPosition(spawnPoint, 0, 1);
    car.SetHeading(spawnHeading);
    // The car's numbered settings: the driving byte, the three-bit mode,
    // the share of damage taken and the drive speed.
    car.SetByteSetting(1);
    car.SetMode(1);
    car.SetDamagePercent(100);
    car.SetDriveSpeed(MphToSpeed(kCollectSpeedMph));
    car.SetMoverBit0Inverse(1);
    // The order matters: both peds are created inside the car, the gunner takes the driver as his
    // leader, and the AI flags go to a gunner who must already exist. spawned comes after them,
    // since it lets CollectPackage and StealPackage go on.
    SpawnDriver();
    SpawnGunner();
    SetGunnerAIFlags();
    spawned = 1;
    // The new members' and the car's deaths are watched from now on.
    OnEnterState();
}

void cAITeam::SpawnDriver() {
    driver.Reset();
    driver = creation::CreatePedInVehicle(gangId, car, kDriverSeat, kPlayer, 0);
    // Without a driver the crew stays idle, because the states that give orders begin with
    // DriverAlive.
    if (!driver.IsValid()) return;
    ApplyCrewBasics(driver);
    driver.GiveWeapon(kDriverWeapon, kUnlimitedAmmo, false);
    driver.SetWeaponSkill(kDriverSkill);
    driver.SetBurstLength(kDriverBurst);
    driver.SetAccuracy(kCrewAccuracy);
    driver.SetDriveBy(true, false);
    if (RandomInt(0, 100) <= kDriverDropChance) driver.SetDropsWeapon(true);
    // The old marker is removed before the handle takes the new one, so that a crew spawned again
    // does not leave a blip behind.
    blip.Clear();
    blip = CreateMarkerOnEntity(driver, kBlipKind, 1);
    ConfigureMarker(blip, kCrewBlipType, kCrewBlipMode, kHalfScale, 0);
}

void cAITeam::SpawnGunner() {
    // The gunner's record is used again for each spawn, so callbacks, blip and references of the
    // last one have to go first.
    ReleaseGunner();
    gunner.actor.vehicle.Assign(car);
    gunner.actor.ped.Assign(creation::CreatePedInVehicle(gangId, car, kGunnerSeat, kPlayer, 0));
    Ped& ped = gunner.actor.ped;
    if (!ped.IsValid()) return;
    // The buddy's combat set-up, with its alternative animations.
    gunner.ConfigurePed(true);
    gunner.SetState(MVK_SCRIPT_FN(cSuperAIBuddy::InCar));
    gunner.SetLeader(driver);
    gunner.flags |= kGunnerKeepBlip;
    gunner.SetBlip(1, 0, 1);
    gunner.flags |= kGunnerBehaviour;
    // The behaviour includes the restock: the gunner's own weapon again.
    gunner.actor.restockWeapon = kGunnerWeapon;
    // This and the weapon settings follow ConfigurePed, so that the crew's own values stand where
    // both set the same thing.
    ApplyCrewBasics(ped);
    ped.GiveWeapon(kGunnerWeapon, kUnlimitedAmmo, false);
    ped.SetWeaponSkill(kGunnerSkill);
    ped.SetBurstLength(kGunnerBurst);
    ped.SetAccuracy(kCrewAccuracy);
    if (RandomInt(0, 100) <= kGunnerDropChance) ped.SetDropsWeapon(true);
    gunner.blipType = kCrewBlipType;
    gunner.blipScale = kHalfScale;
    ConfigureMarker(gunner.actor.blip, kCrewBlipType, kCrewBlipMode, kHalfScale, 0);
}

void cAITeam::SetGunnerAIFlags() {
    sSuperAIActor& actor = gunner.actor;
    const auto add = [&](int32_t flag) {
        actor.ped.SetAIFlag(flag);
        // The flag reaches the ped in any case, but it is recorded only while the list has room,
        // so the count never runs past the array.
        if (actor.enemyTypeCount < sSuperAIActor::kEnemyTypeCapacity) {
            actor.enemyTypes[static_cast<size_t>(actor.enemyTypeCount++)] = flag;
        }
        gunner.flags |= kGunnerNoticesBit;
    };
    add(kGunnerFlagA);
    add(kGunnerFlagB);
    for (const int32_t gang : kGangIds) {
        // The crew's own gang is left out, so that the gunner takes on the other gangs but not his
        // own driver.
        if (gang != gangId) add(gang);
    }
}

// --- collecting ---

void cAITeam::CollectPackage() {
    // The spawn can be held up for as long as its point is in view. Changing state before it is
    // done would stop at the DriverAlive check with nothing to set the crew going again, so the
    // request repeats itself until spawned is set.
    if (spawned != 0) {
        SetState(MVK_SCRIPT_FN(packagerun::cAITeam::State_CollectPackage));
    } else {
        WaitFrames(kWaitForSpawnFrames, MakeCallback(MVK_SCRIPT_FN(packagerun::cAITeam::CollectPackage)));
    }
}

void cAITeam::StealPackage() {
    if (spawned != 0) {
        SetState(MVK_SCRIPT_FN(packagerun::cAITeam::State_StealPackage));
    } else {
        WaitFrames(kWaitForSpawnFrames, MakeCallback(MVK_SCRIPT_FN(packagerun::cAITeam::StealPackage)));
    }
}

void cAITeam::State_CollectPackage() {
    // Cleared first, so that every later interruption leads back to collecting and not to a hunt
    // from before.
    attacking = 0;
    if (!DriverAlive()) return;
    const int32_t distance = DriverDistance(Goal());
    if (distance < kNearGoal) {
        SetState(MVK_SCRIPT_FN(packagerun::cAITeam::State_RunToPackage));
    } else if (DriverInVehicle()) {
        SetState(MVK_SCRIPT_FN(packagerun::cAITeam::State_DriveToPackage));
    } else if (!car.IsValid()) {
        // A driver on foot weighs the run against the walk back to his car. Beyond kNearGoal, with
        // the goal 60 units away and the car 40, 60 is less than 80 and he runs; with the car 20
        // away, 60 is not less than 40 and he goes back to it.
        SetState(MVK_SCRIPT_FN(packagerun::cAITeam::State_FindVehicle));
    } else if (distance < 2 * CarDistance()) {
        SetState(MVK_SCRIPT_FN(packagerun::cAITeam::State_RunToPackage));
    } else {
        SetState(MVK_SCRIPT_FN(packagerun::cAITeam::State_GetInVehicle));
    }
}

void cAITeam::State_DriveToPackage() {
    if (!DriverAlive()) return;
    if (PlayerInCar()) {
        HasBeenJacked();
        return;
    }
    const sFixedVector goal = Goal();
    if (DriverDistance(goal) < kNearGoal) {
        Callback_NearPackage();
        return;
    }
    // The order to drive does not lead on by itself. One of four watches does: reaching the goal,
    // falling behind, damage to the car, or the driver leaving his seat.
    car.DriveToPosition(goal, true, true, kDriveToPointFlags, 40 * kUnit, kUnit);
    car.OnNearPoint(goal, kNearGoal, MakeCallback(MVK_SCRIPT_FN(packagerun::cAITeam::Callback_NearPackage)));
    WaitFrames(kRespotFrames, MakeCallback(MVK_SCRIPT_FN(packagerun::cAITeam::CheckRespot)));
    car.OnDamaged(MakeCallback(MVK_SCRIPT_FN(packagerun::cAITeam::HasBeenDamaged)));
    driver.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(packagerun::cAITeam::HasBeenJacked)));
}

void cAITeam::Callback_NearPackage() {
    // Clearing the callbacks also drops the watch that takes the driver's leaving the car for a
    // jacking. He is about to get out by himself, and with that watch still set he would turn
    // round and attack his own car.
    ClearCallbacks();
    OnEnterState();
    car.BringToStop(false);
    WaitFrames(kStopFrames, MakeCallback(MVK_SCRIPT_FN(packagerun::cAITeam::WaitForStop)));
}

void cAITeam::WaitForStop() {
    if (DriverInVehicle()) {
        driver.ExitVehicle(true, false, 1);
        driver.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(packagerun::cAITeam::OutOfCar)));
        return;
    }
    // He is already out, by whatever way, so no exit would come to wait for.
    SetState(MVK_SCRIPT_FN(packagerun::cAITeam::State_RunToPackage));
}

void cAITeam::OutOfCar() { SetState(MVK_SCRIPT_FN(packagerun::cAITeam::State_RunToPackage)); }

void cAITeam::State_RunToPackage() {
    if (!DriverAlive()) return;
    // Near enough to run but still seated: he gets out first, as he does
    // after stopping, since only a driver on foot takes the package.
    if (DriverInVehicle()) {
        // Only the crew's own car is told to stop; if he sits in some other vehicle he just gets
        // out.
        if (car.IsValid() && driver.GetVehicle().Equals(car)) car.BringToStop(false);
        driver.ExitVehicle(true, false, 1);
        driver.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(packagerun::cAITeam::OutOfCar)));
        return;
    }
    // Far away he sets off on foot all the same and looks for a car only after kLookAgainFrames.
    // If the search finds none it returns here, so it repeats for as long as he is this far off.
    if (DriverDistance(packagePos) > kFarFromPackage) {
        WaitFrames(kLookAgainFrames, MakeCallback(MVK_SCRIPT_FN(packagerun::cAITeam::State_FindVehicle)));
    }
    driver.GoToOnFoot(packagePos, kWalkFlags);
    driver.OnNearPoint(packagePos, kObtainRadius, MakeCallback(MVK_SCRIPT_FN(packagerun::cAITeam::Callback_ObtainedPackage)));
}

void cAITeam::Callback_ObtainedPackage() {
    if (!DriverAlive() || DriverInVehicle()) return;
    ClearCallbacks();
    // hasPackage is set before the owner is told, so that the crew already counts as the carrier
    // while the owner acts on the news. A driver who is dead or seated does not take the package.
    hasPackage = 1;
    if (!onObtained.FireAndCheckHolder()) return;
    SetState(MVK_SCRIPT_FN(packagerun::cAITeam::State_DeliverPackage));
}

// --- delivering ---

void cAITeam::State_DeliverPackage() {
    if (!DriverAlive()) return;
    // There is no test for a seated driver. At the wheel his distance to the car is about 0, so
    // the comparison below fails and State_GetInVehicle passes him straight on to Callback_InCar
    // and the drive.
    const int32_t distance = DriverDistance(deliveryPoint);
    if (distance <= kDeliveryRadius) {
        SetState(MVK_SCRIPT_FN(packagerun::cAITeam::State_DeliverOnFoot));
    } else if (!car.IsValid()) {
        SetState(MVK_SCRIPT_FN(packagerun::cAITeam::State_FindVehicle));
    } else if (distance < 2 * CarDistance()) {
        SetState(MVK_SCRIPT_FN(packagerun::cAITeam::State_DeliverOnFoot));
    } else {
        SetState(MVK_SCRIPT_FN(packagerun::cAITeam::State_GetInVehicle));
    }
}

void cAITeam::State_DeliverInCar() {
    if (!DriverAlive()) return;
    if (PlayerInCar()) {
        HasBeenJacked();
        return;
    }
    car.DriveToPosition(deliveryPoint, true, true, kDriveToPointFlags, 40 * kUnit, kUnit);
    // The speed is set here because the car may still have the one for collecting or hunting, or
    // may be one picked up on the way.
    car.SetDriveSpeed(MphToSpeed(kDeliverSpeedMph));
    car.OnDamaged(MakeCallback(MVK_SCRIPT_FN(packagerun::cAITeam::HasBeenDamaged)));
    driver.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(packagerun::cAITeam::HasBeenJacked)));
    // The delivery is judged by the driver's own distance, so he need not get out. No respot watch
    // is set here: a carrier drives the whole way and is not moved along the road.
    driver.OnNearPoint(deliveryPoint, kDeliveryRadius, MakeCallback(MVK_SCRIPT_FN(packagerun::cAITeam::Callback_MadeDelivery)));
}

void cAITeam::State_DeliverOnFoot() {
    if (!DriverAlive()) return;
    if (DriverDistance(deliveryPoint) > kFarFromDelivery) {
        WaitFrames(kLookAgainFrames, MakeCallback(MVK_SCRIPT_FN(packagerun::cAITeam::State_FindVehicle)));
    }
    driver.GoToOnFoot(deliveryPoint, kWalkFlags);
    driver.OnNearPoint(deliveryPoint, kDeliveryRadius, MakeCallback(MVK_SCRIPT_FN(packagerun::cAITeam::Callback_MadeDelivery)));
}

// The crew goes on watching its deaths until the manager lets it go.
void cAITeam::Callback_MadeDelivery() {
    ClearCallbacks();
    if (onDelivered.FireAndCheckHolder()) OnEnterState();
}

// --- hunting the holder ---

void cAITeam::State_StealPackage() {
    if (!DriverAlive()) return;
    // Remembered for the later choices in Callback_InCar, State_FindVehicle and ResumeHandle,
    // which otherwise would send the crew to collect.
    attacking = 1;
    const int32_t distance = Distance(target.GetPosition(), driver.GetPosition());
    // A target that is gone never counts as near. A seated driver then goes to State_AttackInCar,
    // where CheckRespot takes the missing target as a reason to bring the crew to the player.
    if (target.IsValid() && distance <= kNearTarget) {
        SetState(MVK_SCRIPT_FN(packagerun::cAITeam::State_AttackOnFoot));
    } else if (DriverInVehicle()) {
        SetState(MVK_SCRIPT_FN(packagerun::cAITeam::State_AttackInCar));
    } else if (!car.IsValid()) {
        SetState(MVK_SCRIPT_FN(packagerun::cAITeam::State_FindVehicle));
    } else if (distance < 2 * CarDistance()) {
        SetState(MVK_SCRIPT_FN(packagerun::cAITeam::State_AttackOnFoot));
    } else {
        SetState(MVK_SCRIPT_FN(packagerun::cAITeam::State_GetInVehicle));
    }
}

void cAITeam::State_AttackInCar() {
    if (!DriverAlive()) return;
    if (PlayerInCar()) {
        HasBeenJacked();
        return;
    }
    car.DriveToEntity(target, true, true, kDriveAtTargetFlags, 40 * kUnit, kUnit);
    car.SetDriveSpeed(kHuntSpeed);
    WaitFrames(kRespotFrames, MakeCallback(MVK_SCRIPT_FN(packagerun::cAITeam::CheckRespot)));
    car.OnDamaged(MakeCallback(MVK_SCRIPT_FN(packagerun::cAITeam::HasBeenDamaged)));
    driver.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(packagerun::cAITeam::HasBeenJacked)));
    car.OnNearEntity(target, kNearTarget, MakeCallback(MVK_SCRIPT_FN(packagerun::cAITeam::Callback_NearTarget)));
}

void cAITeam::Callback_NearTarget() {
    // A target in a vehicle: the crew keeps its last orders.
    if (!target.IsValid() || target.GetVehicle().IsValid()) return;
    ClearCallbacks();
    OnEnterState();
    const sFixedVector at = target.GetPosition();
    const sFixedVector carAt = car.GetPosition();
    // The side is worked out from the target's heading and forward vector, not from the car's own,
    // and the positions are read once so that both tests see the same moment.
    const int32_t difference = HeadingDifference(target.GetHeading(), at, carAt);
    const int32_t direction = NearTargetReverseDirection(difference, LiesInFront(target.GetForwardVector(), at, carAt));
    ReverseThen(direction, MakeCallback(MVK_SCRIPT_FN(packagerun::cAITeam::Callback_AttackOnFoot)));
}

void cAITeam::Callback_AttackOnFoot() { SetState(MVK_SCRIPT_FN(packagerun::cAITeam::State_AttackOnFoot)); }

void cAITeam::State_AttackOnFoot() {
    if (!DriverAlive()) return;
    // Without a target the crew gets going again: back at the wheel it
    // watches for a respot, which brings it near the player.
    if (!target.IsValid()) {
        Callback_FarFromTarget();
        return;
    }
    // The fight is on foot: a seated driver gets out first.
    if (DriverInVehicle()) {
        driver.ExitVehicle(true, false, 1);
        driver.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(packagerun::cAITeam::Callback_AttackOnFoot)));
        return;
    }
    // A target on foot is always attacked directly, and the number is drawn only when he sits in a
    // vehicle. Then in about half the cases the driver goes for him anyway, and otherwise for the
    // vehicle.
    if (!target.GetVehicle().IsValid() || RandomInt(0, 101) > kAttackAnywayAbove) {
        driver.KillTarget(target, 0);
    } else {
        driver.AttackVehicleOfPed(target, 1);
        // When the target gets out the state runs again, and this time the choice falls on the man
        // himself.
        target.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(packagerun::cAITeam::Callback_AttackOnFoot)));
    }
    // In range, the driver fights until the target gets away from him. Out of range already, he
    // has kLookAgainFrames to catch up on foot before he goes for a car.
    if (DriverDistance(target.GetPosition()) <= kFightRange) {
        driver.OnFarFromEntity(target, kFightRange, MakeCallback(MVK_SCRIPT_FN(packagerun::cAITeam::Callback_FarFromTarget)));
    } else {
        WaitFrames(kLookAgainFrames, MakeCallback(MVK_SCRIPT_FN(packagerun::cAITeam::Callback_FarFromTarget)));
    }
}

void cAITeam::Callback_FarFromTarget() {
    if (!DriverAlive()) return;
    // Seated again (the hunt goes on at the wheel) or on foot.
    if (DriverInVehicle()) {
        Callback_InCar();
    } else if (car.IsValid()) {
        SetState(MVK_SCRIPT_FN(packagerun::cAITeam::State_GetInVehicle));
    } else {
        SetState(MVK_SCRIPT_FN(packagerun::cAITeam::State_FindVehicle));
    }
}

// --- cars ---

void cAITeam::State_GetInVehicle() {
    if (!DriverAlive()) return;
    // State_FindVehicle accepts a car by the same health limit, so one it has just found is not
    // turned down here while its health holds, and the two states do not send the driver back and
    // forth.
    if (!car.IsValid() || car.GetHealth() < kBoardableHealth) {
        SetState(MVK_SCRIPT_FN(packagerun::cAITeam::State_FindVehicle));
        return;
    }
    // Already at the wheel: no entry comes, so he goes on at once.
    if (driver.GetVehicle().Equals(car)) {
        Callback_InCar();
        return;
    }
    driver.EnterVehicle(car, kDriverSeat, true, false, 1, 1);
    driver.OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(packagerun::cAITeam::Callback_InCar)));
}

void cAITeam::Callback_InCar() {
    // Clears the wait of an earlier pass and the watch on the driver's boarding, so that only one
    // chain is running.
    ClearCallbacks();
    OnEnterState();
    if (!DriverAlive()) return;
    // The driver does not leave without a living gunner and looks again every kGunnerWaitFrames.
    // If the gunner dies meanwhile, GunnerAlive is false on the next pass and the car sets off.
    if (GunnerAlive() && !gunner.actor.ped.GetVehicle().Equals(car)) {
        WaitFrames(kGunnerWaitFrames, MakeCallback(MVK_SCRIPT_FN(packagerun::cAITeam::Callback_InCar)));
        return;
    }
    if (hasPackage != 0) {
        SetState(MVK_SCRIPT_FN(packagerun::cAITeam::State_DeliverInCar));
    } else if (attacking != 0) {
        SetState(MVK_SCRIPT_FN(packagerun::cAITeam::State_AttackInCar));
    } else {
        SetState(MVK_SCRIPT_FN(packagerun::cAITeam::State_DriveToPackage));
    }
}

void cAITeam::State_FindVehicle() {
    if (!DriverAlive()) return;
    Area around;
    around.SetCentreRadius(driver.GetPosition(), kFindCarRadius);
    // Neither a wreck nor a car some script holds (another crew's, the
    // van): a crew takes only what the world leaves about.
    const Vehicle found = search::FindVehicleInLocation(around, false, false);
    // More than one seat is needed because the gunner comes along. When nothing suits, the crew
    // carries on on foot with the task it has, and the old car handle is kept.
    if (found.IsValid() && found.GetHealth() >= kBoardableHealth && found.GetSeatCount() > 1) {
        car.Reset();
        car = found;
        SetState(MVK_SCRIPT_FN(packagerun::cAITeam::State_GetInVehicle));
    } else if (hasPackage != 0) {
        SetState(MVK_SCRIPT_FN(packagerun::cAITeam::State_DeliverOnFoot));
    } else if (attacking != 0) {
        SetState(MVK_SCRIPT_FN(packagerun::cAITeam::State_AttackOnFoot));
    } else {
        SetState(MVK_SCRIPT_FN(packagerun::cAITeam::State_RunToPackage));
    }
}

void cAITeam::HasBeenDamaged() {
    // Damage that leaves the health above the limit changes nothing; at exactly kBailOutHealth the
    // crew already backs off and gets out.
    if (!car.IsValid() || car.GetHealth() > kBailOutHealth) return;
    ClearCallbacks();
    OnEnterState();
    const Entity damager = car.GetLastDamager();
    // The last damager may be none or something else than a vehicle or ped; then its position is
    // not read and the direction becomes 0.
    const bool hasAttacker = IsAttackerClass(damager);
    const int32_t difference =
        hasAttacker ? HeadingDifference(car.GetHeading(), car.GetPosition(), damager.GetPosition()) : 0;
    ReverseThen(DamageReverseDirection(hasAttacker, difference), MakeCallback(MVK_SCRIPT_FN(packagerun::cAITeam::Callback_BailOut)));
}

// A car gone while it backed off leaves the crew on foot all the same.
void cAITeam::Callback_BailOut() {
    if (!DriverAlive()) return;
    if (DriverInVehicle()) {
        driver.ExitVehicle(true, false, 1);
        // The exit leads back to the state that decides. A carrier, say, comes to
        // State_DeliverPackage, and if he heads for a car now below kBoardableHealth,
        // State_GetInVehicle sends him to look for another.
        driver.OnExitVehicle(ResumeHandle());
        return;
    }
    Resume();
}

void cAITeam::Callback_ResumeDelivery() { SetState(MVK_SCRIPT_FN(packagerun::cAITeam::State_DeliverPackage)); }
void cAITeam::Callback_ResumeAttack() { SetState(MVK_SCRIPT_FN(packagerun::cAITeam::State_StealPackage)); }
void cAITeam::Callback_ResumeCollection() { SetState(MVK_SCRIPT_FN(packagerun::cAITeam::State_CollectPackage)); }

void cAITeam::HasBeenJacked() {
    if (!DriverAlive()) return;
    // This method works in passes and calls itself again after each exit: first the driver gets
    // out, then the gunner, and only with both on foot does the driver go for the car. Clearing
    // the callbacks on each pass keeps the exit just made from being answered twice.
    ClearCallbacks();
    OnEnterState();
    if (DriverInVehicle()) {
        driver.ExitVehicle(true, false, 1);
        driver.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(packagerun::cAITeam::HasBeenJacked)));
        return;
    }
    const Ped& second = gunner.actor.ped;
    if (GunnerAlive() && second.GetVehicle().IsValid()) {
        second.ExitVehicle(true, false, 1);
        second.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(packagerun::cAITeam::HasBeenJacked)));
        return;
    }
    // Without a car to take back the crew goes on on foot.
    if (!car.IsValid()) {
        Resume();
        return;
    }
    driver.AttackVehicle(car, kDriverSeat, 0);
    // Once he is back in a vehicle the task goes on from its deciding state, with the handle
    // chosen now from hasPackage and attacking.
    driver.OnEnterVehicle(ResumeHandle());
}

// --- falling behind ---

void cAITeam::CheckRespot() {
    if (!DriverAlive()) return;
    bool respot = false;
    if (attacking != 0) {
        // A hunting crew is judged by its distance from the target alone.
        respot = !target.IsValid() || DriverDistance(target.GetPosition()) >= kRespotHunting;
    } else {
        const sFixedVector playerAt = Player().GetPosition();
        // A collecting crew must be both no nearer to the package than the player and far from
        // him. With the crew 300 units and the player 200 from the package, the first holds; with
        // the crew at 150 it is ahead and is left alone, however far from him it is.
        respot = DriverDistance(packagePos) >= Distance(playerAt, packagePos) &&
                 DriverDistance(playerAt) >= kRespotCollecting;
    }
    if (!respot) {
        WaitFrames(kRespotFrames, MakeCallback(MVK_SCRIPT_FN(packagerun::cAITeam::CheckRespot)));
        return;
    }
    ClearCallbacks();
    OnEnterState();
    HandleRespot();
}

void cAITeam::HandleRespot() {
    if (!DriverAlive()) return;
    if (!TryRespot() || !car.IsValid()) {
        // Once the crew has been found too far behind, the distances are not tested again; it
        // keeps trying until a respot succeeds, for instance when the car has gone out of view.
        WaitFrames(kRespotFrames, MakeCallback(MVK_SCRIPT_FN(packagerun::cAITeam::HandleRespot)));
        return;
    }
    if (PlayerInCar()) {
        HasBeenJacked();
    } else if (attacking != 0) {
        SetState(MVK_SCRIPT_FN(packagerun::cAITeam::State_AttackInCar));
    } else {
        SetState(MVK_SCRIPT_FN(packagerun::cAITeam::State_DriveToPackage));
    }
}

// A hunting crew whose target is gone is brought to the player.
bool cAITeam::TryRespot() {
    // A car in view is not moved, since the player would see it vanish.
    if (!DriverAlive() || !car.IsValid() || !car.IsAlive() || car.IsOnScreen()) return false;
    const bool toTarget = attacking != 0 && target.IsValid();
    // The cast gives both choices one common type, so that the reference binds to the target or
    // the player itself.
    const SimpleMover& reference = toTarget ? static_cast<const SimpleMover&>(target) : Player();
    sFixedVector at{};
    int32_t heading = 0;
    // Everything that can refuse the move comes before the first change, so a false result leaves
    // the crew as it was.
    if (!FindVehicleSpawnPoint(reference.GetPosition(), reference.GetHeading(), at, heading, kPlayer, 0)) return false;
    // Members left behind are put into their seats before the car is moved, but only into empty
    // ones, so that nobody already sitting there is displaced.
    if (!driver.GetVehicle().Equals(car) && !car.GetPassenger(kDriverSeat, false).IsValid()) {
        driver.WarpIntoVehicle(car, kDriverSeat, 0);
    }
    const Ped& second = gunner.actor.ped;
    if (GunnerAlive() && !second.GetVehicle().Equals(car) && !car.GetPassenger(kGunnerSeat, false).IsValid()) {
        second.WarpIntoVehicle(car, kGunnerSeat, 0);
    }
    car.SetPosition(at, 0, 1);
    // Brings a negative heading into the range from 0: -90 becomes 270.
    car.SetHeading(heading < 0 ? heading + kFullTurn : heading);
    car.SetDriveSpeed(attacking != 0 ? kHuntSpeed : MphToSpeed(kCollectSpeedMph));
    return true;
}

// --- deaths ---

void cAITeam::Callback_DriverDied() {
    blip.Clear();
    if (driver.IsValid()) {
        // The place is saved before the handle is let go of, because afterwards it can no longer
        // be asked of the driver, and it has to be there when onCarrierKilled fires.
        deathPos = driver.GetPosition();
        driver.Reset();
    }
    if (hasPackage != 0) onCarrierKilled.Fire();
}

void cAITeam::Callback_GunnerDied() { ReleaseGunner(); }

// Only the handle goes. The deciding states then see that there is no car and look for another or
// go on on foot.
void cAITeam::Callback_CarDestroyed() { car.Reset(); }

// --- the end of a run ---

void cAITeam::Dismiss() {
    // This also drops a spawn still waiting for its chance, so a crew dismissed before it appeared
    // does not turn up later.
    ClearCallbacks();
    blip.Clear();
    if (GunnerAlive()) {
        Ped& ped = gunner.actor.ped;
        // The gunner is calmed while his ped is still held, since ReleaseGunner lets go of it. If
        // seated he stays in the car; on foot he flees.
        gunner.Reset(1);
        gunner.flags &= ~kGunnerNoticesBit;
        ped.ClearEnemies();
        gunner.actor.enemyTypeCount = 0;
        gunner.actor.target.Reset();
        ped.AbortTasks();
        if (!ped.GetVehicle().IsValid()) ped.FleeFrom(Player(), kFleeFlags);
    }
    ReleaseGunner();
    bool waitForDriveOff = false;
    if (DriverAlive()) {
        driver.ClearEnemies();
        driver.AbortTasks();
        if (DriverInVehicle()) {
            // A seated driver leaves at once, and DriveOff lets go of him and the car. With the
            // player in the car he flees instead.
            if (!PlayerInCar()) {
                DriveOff();
                return;
            }
            FleeFromPlayer(driver);
        } else if (car.IsValid() && car.IsDrivable() && car.IsOnScreen() && !PlayerInCar()) {
            driver.EnterVehicle(car, kAnySeat, true, false, 1, 1);
            driver.OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(packagerun::cAITeam::DriveOff)));
            // Boarding, death and the time limit all end in DriveOff, so driver and car are let go
            // of whichever comes first.
            driver.OnDeath(MakeCallback(MVK_SCRIPT_FN(packagerun::cAITeam::DriveOff)));
            WaitFrames(kDriveOffLimitFrames, MakeCallback(MVK_SCRIPT_FN(packagerun::cAITeam::DriveOff)));
            waitForDriveOff = true;
        } else {
            FleeFromPlayer(driver);
        }
    }
    // While he walks back the handles must be kept, because DriveOff still needs both.
    if (!waitForDriveOff) {
        driver.Reset();
        car.Reset();
    }
}

void cAITeam::DriveOff() {
    ClearCallbacks();
    // This also covers the time limit and the driver's death: a man still walking is not in the
    // car and flees, and for a dead one FleeFromPlayer does nothing.
    if (!car.IsValid() || PlayerInCar() || !driver.GetVehicle().Equals(car)) {
        FleeFromPlayer(driver);
    } else {
        car.SetDriveSpeed(kHuntSpeed);
        car.DriveWander(true, kWanderFlags, kUnit);
    }
    // The orders are given before the handles go; afterwards the crew has no hold on driver or
    // car.
    driver.Reset();
    car.Reset();
}

}  // namespace packagerun
