/*
 * Runs one gang member from creation to death or dismissal. SetUpGangPed picks one of three
 * starts: waiting for the player near a trigger point, walking out of the door and spreading out,
 * or attacking at once. The first two also end in AttackPlayer, which picks its attack anew on a
 * timer. Callbacks drive the changes of state, so they are cleared before the ped is given up.
 */
#include "missions/hes/hesa02gang.h"

#include <cmath>

#include "engine/core/RandomInt.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/VehicleHandle.h"

namespace hesa02 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kUnlimitedAmmo = -1;
constexpr int32_t kBlipKind = 4;
constexpr int32_t kBlipPulse = 1;
constexpr int32_t kDamagedByAll = 1;
constexpr int32_t kCarAttackOption = 1;
constexpr int32_t kDoorWalkCollision = 1;
constexpr int32_t kNormalCollision = 0;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }

// The script distance in whole units: the length of the 3-D difference in
// raw units, truncated, then shifted down.
int32_t WholeDistance(const sFixedVector& a, const sFixedVector& b) {
    // Widening to double before subtracting keeps the differences and their squares from
    // overflowing 32 bits. The result drops the fraction: 4.9 units apart gives 4, so a test for
    // <= 4 holds until the distance reaches 5.
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    const double dz = static_cast<double>(a.z) - b.z;
    return static_cast<int32_t>(static_cast<int64_t>(std::sqrt(dx * dx + dy * dy + dz * dz)) >> kFixedShift);
}

}  // namespace

const sFixedVector& cGangPed::TriggerPoint(int32_t groupIndex) {
    // Every group but the gas station's gets the Rudovo Vevo point. The group matters only to
    // members set up to wait, as WaitForPlayer alone asks for the point.
    return groupIndex == kGroupGasStation ? kGasStationPoint : kRudovoVevoPoint;
}

void cGangPed::SetUpGangPed(int32_t slotIndex, const sFixedVector& position, int32_t headingDegrees, bool outside,
                            bool waitFor, int32_t groupIndex) {
    slot = slotIndex;
    spawnPosition = position;
    heading = headingDegrees;
    goOutside = outside ? 1 : 0;
    waitForPlayer = waitFor ? 1 : 0;
    group = groupIndex;
    ped.Assign(creation::CreatePedDefault(kPedType, kFirstPlayer));
    // When creation fails, no state is entered and created is not set, though the slot's settings
    // are already stored.
    if (!ped.IsValid()) return;
    ped.SetAltAnimations(true);
    ped.SetPosition(spawnPosition, 1);
    ped.SetHeading(heading);
    ped.SetCashDrop(0);
    ped.GiveWeapon(kWeapon, kUnlimitedAmmo, false);
    ped.SetWeaponSkill(kWeaponSkill);
    ped.SetAccuracy(kAccuracy);
    ped.SetBurstLength(kBurstLength);
    ped.SetDamagedBy(kDamagedByAll);
    ped.SetDamageMultiplier(kDamagePercent);
    ped.SetTargetable(true);
    ped.SetScriptByte(0);
    ped.SetActive(true);
    blip = CreateMarkerOnEntity(ped, kBlipKind, kBlipPulse);
    created = 1;
    ped.SetDropsWeapon(RandomInt(0, 2) == 0);
    // Waiting takes precedence: with both flags set, the member waits and the door walk is
    // skipped.
    if (waitForPlayer != 0) {
        SetState(MVK_SCRIPT_FN(cGangPed::WaitForPlayer));
    } else if (goOutside != 0) {
        // This collision mode lasts for the walk through the door; SetStateSpreadOut puts the
        // normal one back.
        ped.SetCollisionMode(kDoorWalkCollision);
        ped.GoToOnFoot(kDoorExitPoint, 0);
        SetState(MVK_SCRIPT_FN(cGangPed::GetOutside));
    } else {
        SetState(MVK_SCRIPT_FN(cGangPed::AttackPlayer));
    }
}

void cGangPed::DismissGangPed() {
    if (!ped.IsValid()) return;
    // Callbacks go first, so that neither the death handler nor a pending timer acts on a ped
    // already given up. The ped is sent fleeing while the handle still holds it.
    ClearCallbacks();
    if (blip.IsValid()) blip.Clear();
    ped.FleeFrom(Player(), 0);
    ped.Reset();
}

void cGangPed::OnEnterState() {
    if (!ped.IsValid()) return;
    // Both callbacks are armed here rather than in the single states, because the moves into
    // AttackPlayer clear all callbacks, these two included.
    ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cGangPed::WhenDead)));
    ped.OnCollisionThreat(MakeCallback(MVK_SCRIPT_FN(cGangPed::Dive)));
}

void cGangPed::WaitForPlayer() {
    if (ped.IsValid()) ped.SetIdle(0, false);
    if (Player().IsValid()) {
        Player().OnNearPoint(TriggerPoint(group), kTriggerRadius,
                             MakeCallback(MVK_SCRIPT_FN(cGangPed::SetStateAttackPlayer)));
    }
}

void cGangPed::GetOutside() {
    if (!ped.IsValid()) return;
    ped.OnNearPoint(kDoorExitPoint, kDoorExitRadius, MakeCallback(MVK_SCRIPT_FN(cGangPed::SetStateSpreadOut)));
}

void cGangPed::SetStateSpreadOut() {
    if (ped.IsValid() && Player().IsValid()) {
        ped.SetCollisionMode(kNormalCollision);
        // The slot number wraps round the table, so members share points once slots outnumber
        // them. SpreadOut must use the same formula, or it would test for a point the ped was not
        // sent to.
        ped.KillTargetFromPosition(Player(), kSpreadOutPoints[static_cast<size_t>(slot) % kSpreadOutPoints.size()], 0);
    }
    SetState(MVK_SCRIPT_FN(cGangPed::SpreadOut));
}

void cGangPed::SpreadOut() {
    if (!ped.IsValid()) return;
    const sFixedVector& point = kSpreadOutPoints[static_cast<size_t>(slot) % kSpreadOutPoints.size()];
    if (WholeDistance(ped.GetPosition(), point) <= kSpreadOutReach) {
        ClearCallbacks();
        SetState(MVK_SCRIPT_FN(cGangPed::AttackPlayer));
        return;
    }
    // Arrival is polled: until the ped is within reach, the same check runs again after
    // kSpreadOutPollFrames.
    WaitFrames(kSpreadOutPollFrames, MakeCallback(MVK_SCRIPT_FN(cGangPed::SpreadOut)));
}

void cGangPed::SetStateAttackPlayer() {
    ClearCallbacks();
    SetState(MVK_SCRIPT_FN(cGangPed::AttackPlayer));
}

void cGangPed::ChooseAttack() {
    if (!Player().IsValid() || !ped.IsValid()) return;
    // A player in a vehicle has the vehicle attacked only from closer than kCarAttackRange;
    // farther off he is targeted himself, without the on-foot flags.
    if (Player().GetVehicle().IsValid()) {
        if (WholeDistance(ped.GetPosition(), Player().GetPosition()) < kCarAttackRange) {
            ped.AttackVehicleOfPed(Player(), kCarAttackOption);
        } else {
            ped.KillTarget(Player(), 0);
        }
        return;
    }
    ped.KillTarget(Player(), kOnFootAttackFlags);
}

void cGangPed::AttackPlayer() {
    ChooseAttack();
    // The timer is set again even when ChooseAttack did nothing, so the loop goes on until the
    // callbacks are cleared. A player who gets into or out of a car is answered at the next round,
    // not at once.
    WaitFrames(kAttackFrames, MakeCallback(MVK_SCRIPT_FN(cGangPed::AttackPlayer)));
}

void cGangPed::WhenDead() {
    // Stops the attack or spread-out timer before the blip and the ped are let go.
    ClearCallbacks();
    if (blip.IsValid()) blip.Clear();
    if (ped.IsValid()) ped.Reset();
}

void cGangPed::Dive() {
    if (!ped.IsValid()) return;
    const sShortVector side = ped.GetSideVector();
    // The draw picks the side: a side vector of (3, -1, 0) is used as it is or turned into (-3, 1,
    // 0).
    const int32_t sign = RandomInt(0, 2) != 0 ? 1 : -1;
    ped.Dive({sign * side.x, sign * side.y, sign * side.z}, 0, Entity());
}

}  // namespace hesa02
