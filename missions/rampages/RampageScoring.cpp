// Which deaths of the run count, what each is worth, how quick kills chain,
// and how the gang's new vehicles are made dangerous.

#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/Process.h"
#include "engine/core/RandomInt.h"
#include "missions/rampages/Rampage.h"
#include "script/runtime/ScriptPlayer.h"

namespace rampage {

namespace {

// The close value is the base plus the weapon bonus value: 3 + 15 = 18 for a ped and 1 + 2 = 3 for
// a vehicle.
constexpr int32_t kPedPoints = 3;
constexpr int32_t kPedBonusPoints = 15;
constexpr int32_t kPedClosePoints = 18;
constexpr int32_t kVehiclePoints = 1;
constexpr int32_t kVehicleBonusPoints = 2;
constexpr int32_t kVehicleClosePoints = 3;
// 6.0 units, squared and taken down to whole 4.12 units.
constexpr int64_t kCloseSquared = 147456;
constexpr int32_t kDriverWeapon = 8;
constexpr int32_t kDriverWeaponSlot = 4;

int32_t TypeIdOf(const Entity& entity) {
    // An entity with no game object behind it gives -1.
    return entity.GetEntity() != nullptr ? entity.GetEntity()->GetTypeId() : -1;
}

int32_t Now() { return static_cast<int32_t>(ScriptFrameCounter()); }

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

}  // namespace

// Accepts the player, an active buddy, or the vehicle that either is sitting in, since the killer
// handed in may be the vehicle and not the person. Inactive buddies are passed over before their
// ped is read.
bool cRampage::IsCountedKiller(const Entity& killer) const {
    if (!killer.IsValid()) return false;
    const ScriptPlayer& player = Player();
    if (killer.Equals(player)) return true;
    for (const cRampageBuddy& buddy : buddyHandler.buddies) {
        if (!buddy.IsActive()) continue;
        if (killer.Equals(buddy.ped)) return true;
        const Vehicle seat = buddy.ped.GetVehicle();
        if (seat.IsValid() && killer.Equals(seat)) return true;
    }
    const Vehicle seat = player.GetVehicle();
    return seat.IsValid() && killer.Equals(seat);
}

void cRampage::OnEntityKilled(const Entity& victim, const Entity& killer, int32_t weaponType) {
    // Only the run's own time counts: not the intro, not after the clock.
    if (timeOver || !active || !victim.IsValid()) return;
    if (!IsCountedKiller(killer)) return;
    const int32_t type = TypeIdOf(victim);
    int32_t points = 0;
    if (IsPedTypeId(type)) {
        Ped ped;
        ped.Assign(victim);
        points = ScorePedKill(ped, weaponType, true);
    }
    // Reached with zero points when the victim was no ped or a ped of another type, so the type is
    // tested again before it is treated as a vehicle.
    if (points <= 0 && IsVehicleTypeId(type)) {
        Vehicle vehicle;
        vehicle.Assign(victim);
        ScoreVehicleKill(vehicle, weaponType, true);
    }
}

bool cRampage::IsExcludedVehicle(const Vehicle& vehicle) {
    return vehicle.IsValid() && IsExcludedVehicleModel(vehicle.GetModelIndex());
}

bool cRampage::IsGangVehicle(int32_t gang, const Vehicle& vehicle) {
    return vehicle.IsValid() && IsGangVehicleModel(gang, vehicle.GetModelIndex());
}

// The rampage's own weapon earns the bonus. In rampages with weapon 16 or 21, a victim for which
// IsAttached holds earns it too, even if the kill is reported with another weapon type.
bool cRampage::HasWeaponBonus(const Entity& victim, int32_t weapon) const {
    if (weapon == definition.weapon) return true;
    return (definition.weapon == 16 || definition.weapon == 21) && victim.IsAttached();
}

// Distance is measured from the player, even when a buddy made the kill.
bool cRampage::IsClose(const Entity& victim) const {
    const sFixedVector a = Player().GetPosition();
    const sFixedVector b = victim.GetPosition();
    const int64_t dx = int64_t{a.x} - b.x;
    const int64_t dy = int64_t{a.y} - b.y;
    const int64_t dz = int64_t{a.z} - b.z;
    // The squares are taken in 64 bits, because a difference of about 11.3 units on one axis would
    // already overflow 32. A victim exactly 6.0 units away counts as close: 24576 squared, shifted
    // down by 12, is 147456.
    return ((dx * dx + dy * dy + dz * dz) >> 12) <= kCloseSquared;
}

int32_t cRampage::ScorePedKill(const Ped& ped, int32_t weapon, bool chained) {
    if (!ped.IsValid() || ped.GetPedType() != definition.gang) return 0;
    int32_t points = kPedPoints;
    if (HasWeaponBonus(ped, weapon)) points = IsClose(ped) ? kPedClosePoints : kPedBonusPoints;
    ++score.pedKills;
    score.score = AddScore(score.score, points);
    // Only ped kills feed this counter; ScoreVehicleKill leaves it alone.
    ++score.multiKillWindowKills;
    ScoreKill(ped, weapon, points, chained);
    return points;
}

int32_t cRampage::ScoreVehicleKill(const Vehicle& vehicle, int32_t weapon, bool chained) {
    if (!vehicle.IsValid() || IsExcludedVehicle(vehicle) || !IsGangVehicle(definition.gang, vehicle)) return 0;
    int32_t points = kVehiclePoints;
    if (HasWeaponBonus(vehicle, weapon)) points = IsClose(vehicle) ? kVehicleClosePoints : kVehicleBonusPoints;
    ++score.vehicleKills;
    score.score = AddScore(score.score, points);
    ScoreKill(vehicle, weapon, points, chained);
    return points;
}

void cRampage::ScoreKill(const Entity& victim, int32_t weapon, int32_t points, bool chained) {
    // With no free slot only the popup is dropped; the points were already added by the caller.
    const int32_t slot = hud.FreePopupSlot();
    if (slot >= 0) hud.ShowKillPopup(slot, victim.GetPosition(), points);
    if (!chained) return;
    // The first kill makes the length 1 and touches no statistics. The second sets longestChain to
    // at least 2 and adds one to chains, and later kills in the same chain only raise the longest.
    // Nothing here checks chainExpiry, so a finished chain has to be reset elsewhere before the
    // next kill.
    ++score.chainLength;
    if (score.chainLength > 1) {
        score.longestChain = std::max(score.longestChain, score.chainLength);
        if (score.chainLength == 2) ++score.chains;
        hud.chainText.ShowChain(score.chainLength);
    }
    const int32_t window = weapon >= 0 && weapon < kWeaponTypes ? chainWindows[static_cast<size_t>(weapon)]
                                                                : ChainWindow(weapon);
    const int32_t now = Now();
    score.lastChainKillTime = now;
    // The latest kill's weapon sets the new deadline. With the table's value of 58 for weapon 10,
    // a kill at frame 1000 keeps the chain open until 1058.
    score.chainExpiry = now + window;
    score.chainPoints += points;
}

void cRampage::OnVehicleCreated(const Vehicle& vehicle) {
    if (timeOver || !active || !vehicle.IsValid()) return;
    if (IsExcludedVehicle(vehicle) || !IsGangVehicle(definition.gang, vehicle)) return;
    if (IsGangVehicleRampage(rampageIndex)) {
        vehicle.SetHealth(255);
        vehicle.SetDamagePercent(125);
        vehicle.SetProofs(false, false, false, false, false, false, false, false, false);
        // In the gang-vehicle rampages the vehicle itself is the target, so its driver is not
        // armed and the chance below is not drawn.
        return;
    }
    // The table's chance of 100 is halved to 50, so a draw of 50 or less goes on to arm the
    // driver.
    if (RandomInt(0, 100) > definition.hostileDriverChance / 2) return;
    const Ped driver = vehicle.GetDriver(true);
    if (!driver.IsValid()) return;
    // The weapon is given before its slot is selected. Slot 4 is also where RampageWeaponSlot puts
    // weapon 8, so the two constants have to change together.
    driver.GiveWeapon(kDriverWeapon, -1, true);
    driver.SelectWeaponSlot(kDriverWeaponSlot);
    driver.SetAIFlag(13);
    driver.SetAIFlag(14);
    driver.SetBurstLength(1);
    driver.SetAccuracy(RandomInt(45, 70));
    driver.SetDriveBy(true, false);
}

}  // namespace rampage
