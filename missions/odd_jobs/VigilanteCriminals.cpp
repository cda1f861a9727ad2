/*
 * Places and arms the criminals and cars of an encounter, and carries out their attack, flight,
 * escape and death. The encounter calls in with a setup, then a watch or wander, and later an
 * attack or an escape; news goes back through the killed, escaped and attacked handles it
 * supplied. A criminal is counted once, as dead or as escaped, and the flag for it is set before
 * the handles fire, because a handle can lead straight back to the same criminal. Cars and
 * occupants are linked by the exit event: an abandoned car orders its occupants out, which sets
 * off what they registered for leaving it.
 */
#include "missions/odd_jobs/VigilanteCriminals.h"

#include <array>

#include "engine/core/RandomInt.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptMaths.h"
#include "script/runtime/ScriptPlayer.h"

namespace vigilante {

namespace {

constexpr int32_t kPlayer = 0;
constexpr int32_t kUnit = kFixedOne;
constexpr int32_t kRounds = 30;
constexpr int32_t kUnlimited = -1;
constexpr int32_t kVariant = 0;
constexpr int32_t kAnySeat = -1;
// AI flags: the player's ped model, and the one the drive-by aims at.
constexpr int32_t kHostileFlagA = 1;
constexpr int32_t kHostileFlagB = 13;
constexpr uint32_t kDriveStyle = 33;
constexpr int32_t kDriveScale = kFixedOne;
constexpr int32_t kFollowRange = 40 * kUnit;
constexpr int32_t kFollowBehind = -5 * kUnit;
constexpr int32_t kReplanDistance = 10 * kUnit;
constexpr int32_t kCatchUpDistance = 20 * kUnit;
constexpr int32_t kConvoySpacing = 10 * kUnit;
constexpr int32_t kWanderMph = 40;
constexpr int32_t kCatchUpMph = 50;
constexpr int32_t kFleeMph = 60;

// Added to the scene point along the world axes, not turned by the heading. Index 0 stands on the
// scene itself.
constexpr std::array<sFixedVector, 8> kOnFootOffsets{{
    {0, 0, 0},
    {-2 * kUnit, 0, 0},
    {0, 2 * kUnit, 0},
    {0, -2 * kUnit, 0},
    {2 * kUnit, 2 * kUnit, 0},
    {-2 * kUnit, -2 * kUnit, 0},
    {-2 * kUnit, 2 * kUnit, 0},
    {2 * kUnit, -2 * kUnit, 0},
}};

// One arming row: the weapon and the two combat settings' inclusive ranges.
struct sArmingRow {
    int32_t weapon;
    int32_t accuracyLow, accuracyHigh;
    // Arm hands this range to SetBurstLength.
    int32_t delayLow, delayHigh;
};
// The first index is the threat class less 1, the second a random row. Class 2 with a draw of 1
// gives weapon 7, accuracy 50 to 79 and a burst length of 25 to 39.
constexpr std::array<std::array<sArmingRow, 3>, 3> kArming{{
    {{{5, 30, 49, 25, 39}, {2, 45, 69, 30, 54}, {1, 50, 69, 25, 39}}},
    {{{6, 45, 74, 30, 59}, {7, 50, 79, 25, 39}, {8, 45, 69, 30, 49}}},
    {{{9, 50, 84, 25, 39}, {10, 50, 84, 25, 39}, {14, 50, 84, 25, 39}}},
}};
constexpr sArmingRow kHeavyArming{16, 40, 59, 40, 79};
constexpr int32_t kHeavyClass = 4;

const ScriptPlayer& Player() { return GetScriptPlayer(kPlayer); }

// RandomInt leaves out its upper bound, hence the 1 added: the range 45 to 69 is drawn as
// RandomInt(45, 70).
int32_t Inclusive(int32_t low, int32_t high) { return RandomInt(low, high + 1); }

// The player within the escape range of the entity (1-unit tolerance).
bool PlayerWithinEscapeRange(const Entity& entity) {
    Area around;
    around.SetCentreRadius(entity.GetPosition(), kEscapeRange);
    return around.ContainsEntity(Player().GetEntity(), kUnit);
}

}  // namespace

// Index 4 gives 2 units in both x and y, which is 8192 each in 4.12. An index outside 0 to 7 gives
// no offset, so that criminal stands on the scene point.
sFixedVector OnFootOffset(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(kOnFootOffsets.size())) return {};
    return kOnFootOffsets[static_cast<size_t>(index)];
}

// --- criminals ---

cVigPed::cVigPed() : killedHandle(*this), escapedHandle(*this), attackedHandle(*this) {}

cVigPed::~cVigPed() {
    // The handles are cleared before the actor is taken down, so nothing that happens during the
    // teardown can reach the encounter through them.
    attackedHandle.Clear();
    escapedHandle.Clear();
    killedHandle.Clear();
    actor.ClearCallbacks();
    actor.SetBlip(false, 0);
    actor.DeleteEntities();
}

void cVigPed::SetHandles(const sCallbackHandle& killed, const sCallbackHandle& escaped) {
    killedHandle = killed;
    escapedHandle = escaped;
}

void cVigPed::SetupOnFoot(const sFixedVector& scene, int32_t heading, int32_t index, int32_t weapons,
                          const sCallbackHandle& killed, const sCallbackHandle& escaped, bool hostileFlag) {
    hostile = hostileFlag ? 1 : 0;
    SetHandles(killed, escaped);
    weaponClass = weapons;
    const sFixedVector offset = OnFootOffset(index);
    const sFixedVector at{scene.x + offset.x, scene.y + offset.y, scene.z + offset.z};
    // When the ped can't be created the criminal stays without one, and the next watch, attack or
    // escape call counts it as killed. That keeps the encounter's total reachable.
    if (actor.Create(kCriminalPedType, at, heading, kVariant)) Prepare();
}

void cVigPed::SetupInVehicle(const Vehicle& vehicle, int32_t weapons, const sCallbackHandle& killed,
                             const sCallbackHandle& escaped) {
    SetHandles(killed, escaped);
    weaponClass = weapons;
    // Without a vehicle no ped is made. The handles are already stored, so WatchInVehicle can
    // still report this criminal as killed.
    if (!vehicle.IsValid()) return;
    if (actor.CreateInVehicle(kCriminalPedType, vehicle, kAnySeat, kVariant)) Prepare();
}

void cVigPed::FreshDeathHandle() { actor.actor.onDeath = MakeCallback(MVK_SCRIPT_FN(vigilante::cVigPed::Dead)); }

void cVigPed::Prepare() {
    FreshDeathHandle();
    actor.flags &= ~cSuperAIPed::kUsesCars;
    Arm();
    // Gives 30 to 49.
    actor.fleeHealth = RandomInt(30, 50);
    actor.flags |= cSuperAIPed::kNeverFlees;
    // A script entity: the world does not clear it away.
    actor.actor.ped.SetScriptByte(1);
    actor.SetBlip(true, 1);
    actor.Reset(true);
}

void cVigPed::Arm() {
    const Ped& ped = actor.actor.ped;
    // A class outside 1 to 4 gets no weapon and leaves the accuracy and burst length untouched.
    if (weaponClass >= 1 && weaponClass <= 3) {
        const sArmingRow& row = kArming[static_cast<size_t>(weaponClass - 1)][static_cast<size_t>(RandomInt(0, 3))];
        ped.GiveWeapon(row.weapon, kRounds, false);
        actor.actor.restockWeapon = row.weapon;
        ped.SetAccuracy(Inclusive(row.accuracyLow, row.accuracyHigh));
        ped.SetBurstLength(Inclusive(row.delayLow, row.delayHigh));
    } else if (weaponClass == kHeavyClass) {
        const sArmingRow& row = kHeavyArming;
        ped.GiveWeapon(row.weapon, kUnlimited, false);
        actor.actor.restockWeapon = row.weapon;
        ped.SetAccuracy(Inclusive(row.accuracyLow, row.accuracyHigh));
        ped.SetBurstLength(Inclusive(row.delayLow, row.delayHigh));
    }
    if (weaponClass == kHeavyClass) {
        // Class 4 has unlimited rounds and needs no restocking; the other classes start with 30
        // and do.
        actor.flags &= ~cSuperAIPed::kRestocks;
    } else {
        actor.flags |= cSuperAIPed::kRestocks;
    }
}

void cVigPed::OnEnterState() {
    // Registers the death event again on each state entry, so that a death is still noticed after
    // a change of state.
    if (IsPedAlive()) actor.actor.ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(vigilante::cVigPed::Dead)));
}

void cVigPed::WatchOnFoot(const sCallbackHandle& attacked) {
    // Stored before the check below, because Dead fires this handle for a criminal that was not
    // yet attacking.
    attackedHandle = attacked;
    if (!IsPedAlive()) {
        if (dead == 0) Dead();
        return;
    }
    FreshDeathHandle();
    actor.actor.ped.OnDamaged(MakeCallback(MVK_SCRIPT_FN(vigilante::cVigPed::Attacked)));
}

void cVigPed::Wander() {
    if (!IsPedAlive()) {
        if (dead == 0) Dead();
        return;
    }
    actor.actor.ped.Wander(0);
}

void cVigPed::WatchInVehicle(const sCallbackHandle& attacked) {
    attackedHandle = attacked;
    if (!IsPedAlive()) {
        if (dead == 0) Dead();
        return;
    }
    const Ped& ped = actor.actor.ped;
    // Only a criminal who still holds the weapon he was armed with shoots from the car.
    if (actor.actor.restockWeapon != 0 && ped.HasWeapon(actor.actor.restockWeapon)) {
        ped.SetAIFlag(kHostileFlagB);
        ped.SetDriveBy(true, false);
    }
    FreshDeathHandle();
    // Leaving the car counts as being attacked, whatever made him leave, so occupants of an
    // abandoned car turn to fight.
    ped.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(vigilante::cVigPed::Attacked)));
}

void cVigPed::Attacked() {
    actor.actor.ped.ClearEnemies();
    // The encounter may turn this criminal to its attack from the call; a
    // ped gone by then is dead.
    attackedHandle.Fire();
    if (!IsPedAlive() && dead == 0) Dead();
}

void cVigPed::Attack() {
    if (!IsPedAlive()) {
        if (dead == 0) Dead();
        return;
    }
    // A second call must not add the enemy types or set the target again.
    if (attacking != 0) return;
    attacking = 1;
    // A hostile criminal hunts by AI flag and so can turn on peds other than the player; the rest
    // are given the player as their one target.
    if (hostile != 0) {
        actor.flags |= cSuperAIPed::kHunter;
        for (const int32_t flag : {kHostileFlagA, kHostileFlagB}) {
            actor.actor.ped.SetAIFlag(flag);
            // With the list full the ped still gets the flag, but the type is not added to the
            // actor's enemies.
            if (actor.actor.enemyTypeCount < sSuperAIActor::kEnemyTypeCapacity) {
                actor.actor.enemyTypes[static_cast<size_t>(actor.actor.enemyTypeCount++)] = flag;
            }
        }
    } else {
        actor.ClearCallbacks();
        actor.actor.target.Reset();
        actor.actor.target.Assign(Player());
        actor.SetState(MVK_SCRIPT_FN(cSuperAIPed::Attack));
    }
    actor.Reset(false);
    FreshDeathHandle();
}

void cVigPed::Dead() {
    ClearCallbacks();
    // A criminal that got away is not killed afterwards.
    if (dead != 0 || escaped != 0) return;
    // Set before the handles fire. The attacked handle can send every criminal into Attack, this
    // one included, and Attack would call Dead again and count the kill twice if the flag were
    // still 0.
    dead = 1;
    // A criminal killed before he began to attack still rouses the others.
    if (attacking == 0) attackedHandle.Fire();
    killedHandle.Fire();
    actor.ClearCallbacks();
    actor.SetBlip(false, 0);
    actor.DeleteEntities();
}

void cVigPed::Escape() {
    if (!IsPedAlive()) {
        if (dead == 0) Dead();
        return;
    }
    if (escaping != 0) return;
    escaping = 1;
    // Someone in a car can't flee on foot yet. He waits for the exit event, which the car's
    // Abandon brings about when it orders its occupants out.
    if (actor.actor.ped.GetVehicle().IsValid()) {
        actor.actor.ped.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(vigilante::cVigPed::EscapeOnFoot)));
        FreshDeathHandle();
        return;
    }
    EscapeOnFoot();
}

void cVigPed::EscapeOnFoot() {
    if (!IsPedAlive()) {
        if (dead == 0) Dead();
        return;
    }
    FreshDeathHandle();
    actor.Reset(true);
    const Ped& ped = actor.actor.ped;
    ped.FleeFrom(Player(), 0);
    if (PlayerWithinEscapeRange(ped)) {
        ped.OnFarFromEntity(Player(), kEscapeRange, MakeCallback(MVK_SCRIPT_FN(vigilante::cVigPed::HasEscaped)));
        return;
    }
    // The player is already more than 120 units away, so there is no distance to wait for and the
    // escape counts at once.
    HasEscaped();
}

void cVigPed::HasEscaped() {
    ClearCallbacks();
    if (escaped != 0 || dead != 0) return;
    Gone();
}

void cVigPed::Gone() {
    escaped = 1;
    actor.ClearCallbacks();
    actor.SetBlip(false, 0);
    actor.DeleteEntities();
    // Fired last, when the marker and the ped have been let go, since this count may finish the
    // encounter.
    escapedHandle.Fire();
}

// --- vehicles ---

cVigVehicle::cVigVehicle() : attackedHandle(*this) {}

void cVigVehicle::Create(const ModelRequest& request, const sFixedVector& scene, int32_t heading, int32_t index) {
    // The point behind the scene in its own frame, read off a ped stood
    // there for the purpose.
    sFixedVector at = scene;
    // If this ped can't be created, the vehicle is placed on the scene point whatever its index.
    Ped marker = creation::CreatePedDefault(kCriminalPedType, kPlayer);
    if (marker.IsValid()) {
        marker.SetPosition(scene);
        marker.SetHeading(heading);
        // The index sets the gap: the first vehicle stands on the scene, the third (index 2) 20
        // units behind it.
        at = marker.GetOffsetPosition({0, -kConvoySpacing * index, 0});
        marker.Delete(0);
    }
    vehicle.Reset();
    vehicle = creation::CreateVehicle(request, kPlayer, 1, 0);
    if (!vehicle.IsValid()) return;
    vehicle.SetPosition(at);
    vehicle.SetHeading(heading);
    vehicle.SetControlBits(3);
}

void cVigVehicle::Wander(const sCallbackHandle& attacked) {
    attackedHandle = attacked;
    if (!IsVehicleAlive()) return;
    vehicle.DriveWander(true, kDriveStyle, kDriveScale);
    vehicle.SetDriveSpeed(MphToSpeed(kWanderMph));
    vehicle.OnDamaged(MakeCallback(MVK_SCRIPT_FN(vigilante::cVigVehicle::BeenHit)));
}

// Drives to a point taken from the leader's position at this moment. When the leader has moved 10
// units from that point the state is entered again with a new one, so the chase goes on in steps.
// Without a valid leader no new order is given.
void cVigVehicle::FollowTheLeader() {
    if (!IsVehicleAlive()) return;
    if (leader.IsValid()) {
        followPoint = leader.GetOffsetPosition({kFollowBehind, 0, 0});
        vehicle.DriveToPosition(followPoint, false, true, kDriveStyle, kFollowRange, kDriveScale);
        const int64_t apart = DistanceSquared(vehicle.GetPosition(), leader.GetPosition());
        // Compared as squares in 64 bits: 20 units are 81920 in 4.12, and the square, 6710886400,
        // does not fit in 32 bits.
        const bool behind = apart > int64_t{kCatchUpDistance} * kCatchUpDistance;
        vehicle.SetDriveSpeed(MphToSpeed(behind ? kCatchUpMph : kWanderMph));
        leader.OnFarFromPoint(followPoint, kReplanDistance,
                              MakeCallback(MVK_SCRIPT_FN(vigilante::cVigVehicle::Set_FollowTheLeader)));
    }
    vehicle.OnDamaged(MakeCallback(MVK_SCRIPT_FN(vigilante::cVigVehicle::BeenHit)));
}

void cVigVehicle::Set_FollowTheLeader() {
    // An escaping vehicle must not be pulled back into the convoy by a late event from its leader.
    if (escaping == 0) SetState(MVK_SCRIPT_FN(vigilante::cVigVehicle::FollowTheLeader));
}

void cVigVehicle::BeenHit() { attackedHandle.Fire(); }

void cVigVehicle::Flee() {
    if (!IsVehicleAlive()) return;
    vehicle.DriveWander(true, kDriveStyle, kDriveScale);
    vehicle.SetDriveSpeed(MphToSpeed(kFleeMph));
    // From here on damage is measured against the abandon limit and no longer reported to the
    // encounter.
    vehicle.OnDamaged(MakeCallback(MVK_SCRIPT_FN(vigilante::cVigVehicle::DamageCheck)));
}

void cVigVehicle::DamageCheck() {
    // A health of 70 keeps the vehicle going, 69 gives it up. A destroyed one is left alone, as
    // there is nobody to order out.
    if (!IsVehicleAlive() || vehicle.GetHealth() >= kAbandonHealth) return;
    Abandon();
}

void cVigVehicle::Escape() {
    if (!IsVehicleAlive() || escaping != 0) return;
    // Also keeps the encounter from sending this vehicle back to Flee.
    escaping = 1;
    vehicle.FleeFromEntity(Player(), kDriveStyle);
    vehicle.SetDriveSpeed(MphToSpeed(kFleeMph));
    vehicle.OnDamaged(MakeCallback(MVK_SCRIPT_FN(vigilante::cVigVehicle::DamageCheck)));
    if (PlayerWithinEscapeRange(vehicle)) {
        vehicle.OnFarFromEntity(Player(), kEscapeRange,
                                MakeCallback(MVK_SCRIPT_FN(vigilante::cVigVehicle::HasEscaped)));
        return;
    }
    Abandon();
}

void cVigVehicle::HasEscaped() { Abandon(); }

void cVigVehicle::Abandon() {
    ClearCallbacks();
    // Must come before the reset, which gives up the vehicle the order is addressed to. Afterwards
    // IsVehicleAlive is false and the encounter passes this vehicle over.
    vehicle.OrderOccupantsOut(false, false);
    leader.Reset();
    vehicle.Reset();
}

}  // namespace vigilante
