/*
 * Creates, arms and steers the enemies of the fight: spawned gunmen, road block gunmen, a rocket
 * man, a kamikaze car and an ambush car. They run on states and callbacks: a step gives its
 * orders, registers what to wait for and returns, and many steps begin with ClearCallbacks so that
 * older watches cannot fire again. Spawners with the same spawn manager share its liveCount, which
 * Spawn raises and Cleanup lowers, so the two must stay paired. ArmGunman serves both spawners and
 * road block, and chooses the aim by whether the player is in a vehicle at that moment.
 */
#include "missions/jao/JaoA04Enemies.h"

#include <array>

#include "engine/core/RandomInt.h"
#include "script/library/CoverManager.h"
#include "script/runtime/CreationCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/PickupCreation.h"
#include "script/runtime/ScriptMaths.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/WorldProbes.h"

namespace jaoa04 {

namespace {

constexpr int32_t kGunmanPed = 8;
constexpr int32_t kDamageMultiplier = 200;
constexpr int32_t kPropEffectKind = 11;
constexpr int32_t kRetryFrames = 30;
// The highest liveCount at which another spawn is still allowed, so the count can reach three: at
// 2 a ped is made and it becomes 3, at 3 the attempt fails.
constexpr int32_t kFullManager = 2;
constexpr int32_t kViewRadius = 4096;
constexpr uint32_t kRunFlags = 0x3000000;
constexpr uint32_t kKillFlags = 0x3000000;
constexpr int32_t kNearPlayer = 40960;
constexpr int32_t kNearRunTo = 6144;
constexpr std::array<int32_t, 3> kFightFlags{6, 13, 19};
constexpr std::array<int32_t, 2> kSpawnedWaitInCover{15, 60};
constexpr std::array<int32_t, 2> kGoonWaitInCover{15, 30};
constexpr std::array<int32_t, 2> kOutInOpen{45, 60};
// A random number 0..99 below these makes the ped leave its weapon when it
// dies.
constexpr int32_t kSpawnedFlagChance = 11;
// A roll of 75 still passes and 76 does not, so 76 in 100 goons leave a weapon, against 11 in 100
// spawned gunmen.
constexpr int32_t kGoonFlagChance = 76;
// The player's target choice takes the fight's gunmen before ordinary peds.
constexpr int32_t kGunmanTargetPriority = 1;
constexpr int32_t kGoonKind = 2;
// Every vehicle of the fight is made with the set-up's options.
constexpr int32_t kDriverType = 1;

constexpr int32_t kMarkerKind = 4;
constexpr int32_t kMarkerType = 5;
constexpr int32_t kMarkerDisplay = 2;
constexpr int32_t kMarkerSize = 2048;

// The aiming values: aim spread (16-bit angle), fire delay, accuracy.
struct sAim {
    // A full turn is 65536, so one degree is about 182. The tables below thus hold 1 degree (182),
    // 5 (910), 10 (1820), 30 (5460) and 40 (7280).
    int32_t spread;
    int32_t fireDelay;
    int32_t accuracy;
};
// One weapon kind with its aim for three cases. The fourth, a goon facing a player in a vehicle,
// is the same for all kinds and stands in kGoonInVehicle.
struct sKind {
    int32_t weapon;
    int32_t spawnedAmmo;
    sAim spawnedOnFoot;
    sAim goonOnFoot;
    sAim spawnedInVehicle;
};
// Indexed by weaponKind, so the order of the rows matters and the valid kinds are 0 to 2.
constexpr std::array<sKind, 3> kKinds{{
    {5, 85, {1820, 25, 50}, {5460, 25, 50}, {910, 50, 100}},
    {8, 200, {5460, 40, 40}, {5460, 40, 40}, {910, 40, 100}},
    {13, 300, {7280, 50, 30}, {7280, 50, 30}, {910, 30, 100}},
}};
constexpr sAim kGoonInVehicle{182, 100, 100};

constexpr int32_t kRocketPickupType = 10;
constexpr int32_t kRocketPickupQuantity = 250;
constexpr sFixedVector kRocketSpot{-6754426, 4697497, 0};
constexpr int32_t kRocketReach = 10240;
constexpr int32_t kRocketHeading = 200;
constexpr int32_t kRocketFrames = 15;
constexpr int32_t kRocketFireStrength = 255;
constexpr int32_t kRocketSlot = 4;

constexpr sFixedVector kKamikazeFirst{-6768230, 4975370, 0};
constexpr sFixedVector kKamikazeSecond{-6715310, 4967178, 0};
constexpr int32_t kKamikazeReach = 20480;
constexpr int32_t kBailedHealth = 50;
constexpr int32_t kWreckedHealth = 5;
constexpr int32_t kReverseManoeuvre = 2;
constexpr int32_t kReverseFrames = 30;
constexpr uint32_t kDriveFlags = 0x20000000;
constexpr int32_t kDriveArrival = 163840;
constexpr int32_t kDriveSecond = 4096;

constexpr sFixedVector kAmbushStartInCar{-7086080, 4927488, 0};
// Along x this start lies 81142 from the arrival point, against 60662 for the one above, so the
// car has 20480 more to cover when the player is on foot.
constexpr sFixedVector kAmbushStartOnFoot{-7106560, 4927488, 0};
constexpr sFixedVector kAmbushArrival{-7025418, 4927610, 0};
constexpr int32_t kAmbushHeading = 90;
constexpr int32_t kAmbushReach = 8192;
constexpr int32_t kAmbushHandling = 13;
constexpr int32_t kAmbushExitFrames = 15;
constexpr int32_t kCrewWeapon = 8;
constexpr int32_t kCrewAmmo = 250;
constexpr sAim kCrewAim{5460, 25, 50};

struct sBlockPlace {
    sFixedVector at;
    int32_t heading;
};
struct sBlock {
    sBlockPlace vehicle;
    sBlockPlace first;
    sBlockPlace second;
};
// The rows belong to SetupA, SetupB and SetupC in this order.
constexpr std::array<sBlock, 3> kBlocks{{
    {{{-7701299, 4541726, 0}, 355}, {{-7684546, 4563189, 0}, 95}, {{-7688110, 4522311, 0}, 85}},
    {{{-7680696, 4957552, 0}, 5}, {{-7674470, 4977131, 0}, 100}, {{-7669309, 4940267, 0}, 80}},
    {{{-7662673, 5364203, 0}, 350}, {{-7651246, 5383659, 0}, 100}, {{-7658209, 5343313, 0}, 70}},
}};

const ScriptPlayer& Player() { return GetScriptPlayer(0); }
// A dead ped whose handle is still held is valid but not up, so code that must let go of bodies
// tests IsValid instead.
bool Up(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }
// False without a valid player, so callers then fall back to their on-foot values.
bool PlayerInVehicle() { return Player().IsValid() && Player().GetVehicle().IsValid(); }

void SetAim(const Ped& ped, const sAim& aim) {
    ped.SetWeaponSkill(aim.spread);
    ped.SetBurstLength(aim.fireDelay);
    ped.SetAccuracy(aim.accuracy);
}

void ShowMarkerOn(Marker& marker, const Entity& entity) {
    // Clearing first lets one handle move from entity to entity, as when the kamikaze's marker
    // passes to the passenger.
    marker.Clear();
    marker = CreateMarkerOnEntity(entity, kMarkerKind, 1);
    ConfigureMarker(marker, kMarkerType, kMarkerDisplay, kMarkerSize, 0);
}

void SetFightFlags(const Ped& ped) {
    for (const int32_t flag : kFightFlags) ped.SetAIFlag(flag);
}

void HandToCover(cCoverManager& cover, const Ped& ped, const std::array<int32_t, 2>& waitInCover) {
    // The ped has to be added before the manager can take flags and a rhythm for him. The fight
    // flags go to the manager here, not to the ped himself.
    cover.AddPed(ped, 2, true);
    for (const int32_t flag : kFightFlags) cover.AddPedAIFlag(ped, flag);
    cover.SetPedRhythm(ped, waitInCover, kOutInOpen);
}

// What every gunman of the fight gets before his weapon.
void PrepareGunman(const Ped& ped) {
    ped.SetCashDrop(0);
    ped.SetCollisionMode(0);
    ped.SetDamageMultiplier(kDamageMultiplier);
    ped.SetTargetPriority(kGunmanTargetPriority);
    ped.SetPropEffect(false, kPropEffectKind);
}

// A car driven at the point: pushed off along its heading at the speed,
// then driven there by its driver.
void DriveAt(const Vehicle& car, const sFixedVector& point, int32_t push, int32_t mph) {
    const sShortVector forward = car.GetForwardVector();
    // push and mph are separate: push scales the forward vector into a starting velocity, mph sets
    // the speed of the drive that follows.
    car.SetVelocity({forward.x * push, forward.y * push, forward.z * push});
    car.SetDriveSpeed(MphToSpeed(mph));
    car.DriveToPosition(point, false, false, kDriveFlags, kDriveArrival, kDriveSecond);
}

}  // namespace

// An invalid ped or a kind outside 0 to 2 is left as it is. The aim is chosen once per call, so
// this must run again when the player changes between foot and vehicle. A spawned gunman of kind 0
// gets 1820, 25, 50 against a player on foot and 910, 50, 100 against one in a vehicle.
void ArmGunman(const Ped& ped, int32_t kind, eArmedAs as) {
    if (!ped.IsValid() || kind < 0 || kind >= static_cast<int32_t>(kKinds.size())) return;
    const sKind& row = kKinds[static_cast<size_t>(kind)];
    const bool goon = as == eArmedAs::kGoon;
    ped.GiveWeapon(row.weapon, goon ? -1 : row.spawnedAmmo, false);
    if (PlayerInVehicle()) {
        SetAim(ped, goon ? kGoonInVehicle : row.spawnedInVehicle);
        return;
    }
    SetAim(ped, goon ? row.goonOnFoot : row.spawnedOnFoot);
}

// --- the spawner -------------------------------------------------------------------

void cAISpawner::Start() {
    // A delay below 1 means one attempt right away. With a delay, even the first ped comes only
    // after that many frames.
    if (respawnDelay < 1) {
        SpawnAttempt();
        return;
    }
    SetState(MVK_SCRIPT_FN(cAISpawner::State_Spawn));
}

void cAISpawner::Wake() {
    // Also drops the watches set by Retire, so a respawning spawner's ped who is still alive goes
    // back to attacking instead of being cleaned up once off screen.
    ClearCallbacks();
    if (respawnDelay < 1) return;
    if (Up(ped)) {
        SetState(MVK_SCRIPT_FN(cAISpawner::State_Attack));
        return;
    }
    SetState(MVK_SCRIPT_FN(cAISpawner::State_Spawn));
}

void cAISpawner::State_Spawn() { WaitFrames(respawnDelay, MakeCallback(MVK_SCRIPT_FN(cAISpawner::SpawnAttempt))); }

void cAISpawner::SpawnAttempt() {
    if (spawnManager == nullptr) return;
    bool spawned = false;
    // Needs room in the manager and an empty ped handle, so a spawner holds one ped at a time.
    if (spawnManager->liveCount <= kFullManager && !ped.IsValid()) {
        // A spawner with a delay waits until its spot is out of view, so that no ped appears
        // before the player's eyes. A delay of 0 skips the test.
        if (respawnDelay == 0 || !IsPointVisible(spawnPosition, kViewRadius, 0)) spawned = Spawn();
    }
    // A respawning spawner tries again every 30 frames until it succeeds; one without a delay
    // gives up here.
    if (!spawned && respawnDelay >= 1) WaitFrames(kRetryFrames, MakeCallback(MVK_SCRIPT_FN(cAISpawner::SpawnAttempt)));
}

bool cAISpawner::Spawn() {
    ped.Assign(creation::CreatePedDefault(kGunmanPed, 0));
    if (!ped.IsValid()) return false;
    ped.SetPosition(spawnPosition, 1);
    if (Player().IsValid()) ped.TurnToFaceEntity(Player());
    PrepareGunman(ped);
    ArmGunman(ped, weaponKind, eArmedAs::kSpawned);
    if (RandomInt(0, 100) < kSpawnedFlagChance) ped.SetDropsWeapon(true);
    ShowMarkerOn(marker, ped);
    // Counted only once the ped exists, so a failed creation leaves the count alone.
    ++spawnManager->liveCount;
    // All zeros means there is no place to run to, so he attacks from where he stands.
    if (runTo.x == 0 && runTo.y == 0 && runTo.z == 0) {
        SetState(MVK_SCRIPT_FN(cAISpawner::State_Attack));
        return true;
    }
    ped.GoToOnFoot(runTo, kRunFlags);
    const sCallbackHandle attack = MakeCallback(MVK_SCRIPT_FN(cAISpawner::State_Attack));
    // Whichever comes first starts the attack: the player within 40960 of him, or he within 6144
    // of runTo.
    if (Player().IsValid()) ped.OnNearEntity(Player(), kNearPlayer, attack);
    ped.OnNearPoint(runTo, kNearRunTo, attack);
    // State_Attack sets its own death watch, but he can be killed on the way there.
    ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cAISpawner::Callback_Dead)));
    return true;
}

void cAISpawner::State_Attack() {
    // Without this the second nearness watch could start the attack again. It drops the death
    // watch too, which is why that is registered anew at the end.
    ClearCallbacks();
    if (!Up(ped)) return;
    if (Player().IsValid()) {
        Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cAISpawner::Callback_InCar)));
        Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cAISpawner::Callback_OutCar)));
    }
    if (coverManager != nullptr) {
        HandToCover(*coverManager, ped, kSpawnedWaitInCover);
    } else {
        SetFightFlags(ped);
        if (Player().IsValid()) ped.KillTarget(Player(), kKillFlags);
    }
    ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cAISpawner::Callback_Dead)));
}

// A vehicle change re-arms the ped; the event is heard again next time.
void cAISpawner::Callback_InCar() {
    ArmGunman(ped, weaponKind, eArmedAs::kSpawned);
    if (Player().IsValid()) Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cAISpawner::Callback_InCar)));
}

void cAISpawner::Callback_OutCar() {
    ArmGunman(ped, weaponKind, eArmedAs::kSpawned);
    if (Player().IsValid()) Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cAISpawner::Callback_OutCar)));
}

void cAISpawner::Callback_Dead() {
    // Has to come before the respawn: it empties the ped handle, and SpawnAttempt makes no ped
    // while the handle is valid.
    Cleanup();
    if (respawnDelay != 0) SetState(MVK_SCRIPT_FN(cAISpawner::State_Spawn));
}

// Lets go of the ped at once if he is dead or off screen. If he is alive and in view he is kept
// until he dies or leaves the screen.
void cAISpawner::Cleanup() {
    ClearCallbacks();
    // Without a ped the count must stay: nothing was added for him, or it has already been taken
    // off.
    if (!ped.IsValid()) {
        marker.Clear();
        return;
    }
    // The place is given back now, even if the ped himself stays until he is off screen.
    if (spawnManager != nullptr) --spawnManager->liveCount;
    if (coverManager != nullptr) coverManager->RemovePed(ped);
    if (ped.IsAlive() && ped.IsOnScreen()) {
        ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cAISpawner::WaitForDeadCleanup)));
        ped.OnOffScreen(MakeCallback(MVK_SCRIPT_FN(cAISpawner::WaitForCleanup)));
        return;
    }
    marker.Clear();
    ped.Reset();
}

void cAISpawner::WaitForDeadCleanup() { WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cAISpawner::WaitForCleanup))); }

// Leaves liveCount and the cover manager alone, since Cleanup dealt with both before it registered
// this.
void cAISpawner::WaitForCleanup() {
    ClearCallbacks();
    marker.Clear();
    ped.Reset();
}

// Winds the spawner down without a respawn: a pending SpawnAttempt is cancelled, and death now
// leads to Cleanup instead of Callback_Dead. A ped in view fights on and keeps his place in
// liveCount until he dies or leaves the screen.
void cAISpawner::Retire() {
    ClearCallbacks();
    if (!Up(ped) || !ped.IsOnScreen()) {
        Cleanup();
        return;
    }
    if (Player().IsValid()) ped.KillTarget(Player(), kKillFlags);
    const sCallbackHandle done = MakeCallback(MVK_SCRIPT_FN(cAISpawner::Cleanup));
    ped.OnDeath(done);
    ped.OnOffScreen(done);
}

// --- the road block ----------------------------------------------------------------

void cAIGoon::OnEnterState() {
    if (!Up(gunman)) return;
    if (Player().IsValid()) {
        Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cAIGoon::Callback_InCar)));
        Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cAIGoon::Callback_OutCar)));
    }
    gunman.OnDeath(MakeCallback(MVK_SCRIPT_FN(cAIGoon::Callback_WhenDead)));
}

void cAIGoon::State_Active() {
    if (!Up(gunman)) return;
    // Setup leaves coverManager null, so its gunmen take the path below and look around instead of
    // being sent at the player.
    if (coverManager != nullptr) {
        HandToCover(*coverManager, gunman, kGoonWaitInCover);
        return;
    }
    SetFightFlags(gunman);
    gunman.LookAround(255, 0x40000000u, 0);
}

void cAIGoon::Callback_InCar() {
    ArmGunman(gunman, weaponKind, eArmedAs::kGoon);
    if (Player().IsValid()) Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cAIGoon::Callback_InCar)));
}

void cAIGoon::Callback_OutCar() {
    ArmGunman(gunman, weaponKind, eArmedAs::kGoon);
    if (Player().IsValid()) Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cAIGoon::Callback_OutCar)));
}

void cAIGoon::Callback_WhenDead() { Release(); }

void cAIGoon::Release() {
    ClearCallbacks();
    marker.Clear();
    // A gunman alive, on foot and in view is sent off running first, because once the handle is
    // reset no order can be given through it.
    if (Up(gunman) && !gunman.GetVehicle().IsValid() && gunman.IsOnScreen()) {
        gunman.SetForceRun(true);
        gunman.SetForceWalk(false);
        gunman.Wander(0);
    }
    gunman.Reset();
}

void cRoadBlock::SetupA() { Setup(0); }
void cRoadBlock::SetupB() { Setup(1); }
void cRoadBlock::SetupC() { Setup(2); }

// variant indexes kBlocks unchecked and must be 0 to 2, as the three callers above pass it.
void cRoadBlock::Setup(int32_t variant) {
    ClearCallbacks();
    const sBlock& block = kBlocks[static_cast<size_t>(variant)];
    vehicle.Assign(creation::CreateVehicle(model, 0, kDriverType, 0));
    // A block without its vehicle still places its gunmen.
    if (vehicle.IsValid()) {
        vehicle.SetPosition(block.vehicle.at, 1, 0);
        vehicle.SetHeading(block.vehicle.heading);
    }
    // The pairs hold pointers, so the loop fills the block's own two gunmen.
    for (auto [goon, place] : {std::pair{&firstGunman, &block.first}, std::pair{&secondGunman, &block.second}}) {
        goon->gunman.Assign(creation::CreatePedDefault(kGunmanPed, 0));
        // One ped that cannot be made does not keep the other from being placed.
        if (!goon->gunman.IsValid()) continue;
        goon->gunman.SetPosition(place->at, 1);
        goon->gunman.SetHeading(place->heading);
        PrepareGunman(goon->gunman);
        // Kept on the goon because his vehicle callbacks arm him from it again. Kind 2 means
        // weapon 13 with ammo -1, and aim 7280, 50, 30 while the player is on foot.
        goon->weaponKind = kGoonKind;
        ArmGunman(goon->gunman, goon->weaponKind, eArmedAs::kGoon);
        if (RandomInt(0, 100) < kGoonFlagChance) goon->gunman.SetDropsWeapon(true);
        goon->coverManager = nullptr;
        ShowMarkerOn(goon->marker, goon->gunman);
        goon->SetState(MVK_SCRIPT_FN(cAIGoon::State_Active));
    }
}

// --- the rocket man ----------------------------------------------------------------

void cAIRocket::OnEnterState() {
    if (Up(rocketMan)) rocketMan.OnDeath(MakeCallback(MVK_SCRIPT_FN(cAIRocket::Callback_WhenDead)));
}

void cAIRocket::State_Active() {
    // The rocket man must already exist, as this state does not create him.
    if (!Up(rocketMan)) return;
    rocketMan.GoToOnFoot(kRocketSpot, 0);
    rocketMan.OnNearPoint(kRocketSpot, kRocketReach, MakeCallback(MVK_SCRIPT_FN(cAIRocket::Callback_Wait)));
}

// The arrival watch posts at every test while he stands at his spot: the
// first one counts, or every frame there would set off another rocket.
void cAIRocket::Callback_Wait() {
    ClearCallbacks();
    // ClearCallbacks has dropped the death watch as well, so it is set again here.
    OnEnterState();
    WaitFrames(kRocketFrames, MakeCallback(MVK_SCRIPT_FN(cAIRocket::Callback_Fire)));
}

void cAIRocket::Callback_Fire() {
    // He may have died during the wait, so this step and the next both test him again. The shot
    // comes 15 frames after his arrival and the ordinary fight 15 after that.
    if (!Up(rocketMan)) return;
    rocketMan.SetHeading(kRocketHeading);
    rocketMan.FireWeapon(kRocketFireStrength);
    rocketMan.SetProofs(false, false, false, false, false, true, false, false, false);
    rocketMan.SetTargetable(true);
    WaitFrames(kRocketFrames, MakeCallback(MVK_SCRIPT_FN(cAIRocket::Callback_Attack)));
}

void cAIRocket::Callback_Attack() {
    if (!Up(rocketMan)) return;
    rocketMan.SelectWeaponSlot(kRocketSlot);
    SetFightFlags(rocketMan);
}

void cAIRocket::Callback_WhenDead() { Stop(true); }

// Wherever he ends, alive or dead, he leaves his rockets behind.
void cAIRocket::Stop(bool dead) {
    ClearCallbacks();
    marker.Clear();
    if (!rocketMan.IsValid()) return;
    // Made while his handle can still give the position. Resetting the pickup lets go of the
    // handle only. As he is let go below, a second Stop returns early and leaves no second pickup.
    pickup = creation::CreatePickup(kRocketPickupType, rocketMan.GetPosition(), kRocketPickupQuantity, -1, 0);
    pickup.Reset();
    // In view he is released instead of deleted, so that he does not vanish before the player.
    if (dead || rocketMan.IsOnScreen()) {
        rocketMan.Reset();
        return;
    }
    rocketMan.Delete(0);
}

// --- the kamikaze car --------------------------------------------------------------

void cAIKamikaze::State_Active() {
    if (!Up(car)) return;
    const bool inVehicle = PlayerInVehicle();
    DriveAt(car, kKamikazeFirst, inVehicle ? 40 : 25, inVehicle ? 100 : 80);
    car.OnNearPoint(kKamikazeFirst, kKamikazeReach, MakeCallback(MVK_SCRIPT_FN(cAIKamikaze::Callback_Bail)));
}

void cAIKamikaze::Callback_Bail() {
    ClearCallbacks();
    // Only the passenger is told to get out. The car goes on to the second point with its health
    // cut to 50.
    if (passenger.IsValid()) passenger.ExitVehicle(true, false, 1);
    // A marker that is already gone is not brought back.
    if (marker.IsValid() && Up(passenger)) ShowMarkerOn(marker, passenger);
    if (!car.IsValid()) return;
    car.SetHealth(kBailedHealth);
    car.DriveToPosition(kKamikazeSecond, false, false, kDriveFlags, kDriveArrival, kDriveSecond);
    car.OnNearPoint(kKamikazeSecond, kKamikazeReach, MakeCallback(MVK_SCRIPT_FN(cAIKamikaze::Callback_Swerve)));
}

void cAIKamikaze::Callback_Swerve() {
    // With no car left to swerve, the passenger's own fight starts at once.
    if (!car.IsValid()) {
        SetState(MVK_SCRIPT_FN(cAIKamikaze::State_Bailed));
        return;
    }
    ClearCallbacks();
    car.SetProofs(false, false, false, false, false, true, false, false, false);
    car.SetTargetable(false);
    // The manoeuvre and the wait share the same 30 frames, so Callback_Boom comes as the reversing
    // ends.
    car.Reverse(kReverseManoeuvre, kReverseFrames);
    WaitFrames(kReverseFrames, MakeCallback(MVK_SCRIPT_FN(cAIKamikaze::Callback_Boom)));
}

void cAIKamikaze::Callback_Boom() {
    if (Up(car)) car.SetHealth(kWreckedHealth);
    SetState(MVK_SCRIPT_FN(cAIKamikaze::State_Bailed));
}

void cAIKamikaze::State_Bailed() {
    // He may have died since the car set off, and then there is no fight to start, only the
    // clearing up.
    if (!Up(passenger)) {
        Stop(true);
        return;
    }
    if (Player().IsValid()) passenger.KillTarget(Player(), kKillFlags);
    passenger.OnDeath(MakeCallback(MVK_SCRIPT_FN(cAIKamikaze::Callback_Dead)));
}

void cAIKamikaze::Callback_Dead() { Stop(true); }

void cAIKamikaze::Stop(bool dead) {
    ClearCallbacks();
    marker.Clear();
    driver.Reset();
    // Only the passenger's end depends on dead: a body is released, while a living man is deleted.
    // The driver and the car are released either way.
    if (dead) {
        passenger.Reset();
    } else {
        passenger.Delete(0);
    }
    car.Reset();
}

// --- the ambush car ----------------------------------------------------------------

namespace {

// The crew's weapon and aim are fixed, whatever the player is in, and do not come from kKinds.
void ArmCrew(const Ped& ped) {
    if (!ped.IsValid()) return;
    ped.SetCashDrop(0);
    ped.SetDamageMultiplier(kDamageMultiplier);
    ped.SetFlag840Bit3(false);
    ped.SetPropEffect(false, kPropEffectKind);
    ped.GiveWeapon(kCrewWeapon, kCrewAmmo, false);
    SetAim(ped, kCrewAim);
    ped.SetDriveBy(true, false);
    ped.SetDropsWeapon(false);
}

}  // namespace

void cAIAmbush::SetupAmbush() {
    car.Assign(creation::CreateVehicle(model, 0, kDriverType, 0));
    // Without a car no crew is made either, and State_Active then returns at once.
    if (!car.IsValid()) return;
    car.SetPosition(PlayerInVehicle() ? kAmbushStartInCar : kAmbushStartOnFoot, 1, 0);
    car.SetHeading(kAmbushHeading);
    driver.Assign(creation::CreatePedInVehicle(kGunmanPed, car, 0, 0, 0));
    passenger.Assign(creation::CreatePedInVehicle(kGunmanPed, car, 1, 0, 0));
    car.SetHandling(kAmbushHandling);
    car.SetCollisionMode(1);
    ArmCrew(driver);
    if (Up(driver)) ShowMarkerOn(driverMarker, driver);
    if (Up(passenger)) ShowMarkerOn(passengerMarker, passenger);
    ArmCrew(passenger);
}

void cAIAmbush::State_Active() {
    if (!Up(car)) return;
    const bool inVehicle = PlayerInVehicle();
    DriveAt(car, kAmbushArrival, inVehicle ? 30 : 20, inVehicle ? 90 : 60);
    car.OnNearPoint(kAmbushArrival, kAmbushReach, MakeCallback(MVK_SCRIPT_FN(cAIAmbush::Callback_Arrival)));
}

void cAIAmbush::Callback_Arrival() {
    // The nearness watch must not fire again while the car stands at the point.
    ClearCallbacks();
    if (car.IsValid()) {
        car.BringToStop(false);
        car.SetCollisionMode(0);
    }
    // The wait runs even if the car is gone, so a crew that is still alive goes on to attack.
    WaitFrames(kAmbushExitFrames, MakeCallback(MVK_SCRIPT_FN(cAIAmbush::Callback_Exit)));
}

void cAIAmbush::Callback_Exit() {
    for (const Ped* crew : {&driver, &passenger}) {
        if (crew->IsValid()) crew->ExitVehicle(true, false, 1);
    }
    SetState(MVK_SCRIPT_FN(cAIAmbush::State_Attack));
}

void cAIAmbush::State_Attack() {
    // Each man has his own death callback, so one death clears that man's marker and handle while
    // the other fights on. A man already dead is passed over.
    if (Up(driver)) {
        if (Player().IsValid()) driver.KillTarget(Player(), kKillFlags);
        driver.OnDeath(MakeCallback(MVK_SCRIPT_FN(cAIAmbush::Callback_DeadOne)));
    }
    if (Up(passenger)) {
        if (Player().IsValid()) passenger.KillTarget(Player(), kKillFlags);
        passenger.OnDeath(MakeCallback(MVK_SCRIPT_FN(cAIAmbush::Callback_DeadTwo)));
    }
}

void cAIAmbush::Callback_DeadOne() {
    driverMarker.Clear();
    driver.Reset();
}

void cAIAmbush::Callback_DeadTwo() {
    passengerMarker.Clear();
    passenger.Reset();
}

}  // namespace jaoa04
