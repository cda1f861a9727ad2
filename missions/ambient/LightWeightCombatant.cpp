/*
 * Runs one crew member as a chain of states. Seated, he idles until damage brings the vehicle
 * below his bail health; Bail gets him out, and Attack, Attack_Update and SeekNewPos then hand
 * over to each other until he dies or is released. The active states begin by clearing the old
 * callbacks and setting the ones they need, so a wait left by an earlier state cannot cut in.
 * Create must succeed before Arm is called, and Release is the owner's way to end the chain at any
 * point.
 */
#include "missions/ambient/LightWeightCombatant.h"

#include "engine/core/RandomInt.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/ScriptPlayer.h"

namespace {

constexpr int32_t kPlayer = 0;
constexpr int32_t kUnit = 4096;
constexpr int32_t kVariant = 0;
constexpr uint32_t kKillFlags = 0x40000000u;
constexpr uint32_t kIdleFlags = 0;
constexpr uint32_t kSeekRunFlags = 0x40040000u;
constexpr uint32_t kSeekWalkFlags = 0x40080000u;
constexpr int32_t kSideMin = 7;
constexpr int32_t kSideEnd = 11;
constexpr int32_t kBehind = 4 * kUnit;
constexpr int32_t kSeekMinFrames = 30;
constexpr int32_t kSeekEndFrames = 45;
constexpr int32_t kFirstAccuracy = 70;
constexpr int32_t kLaterAccuracy = 50;
constexpr int32_t kFirstBurst = 30;

const ScriptPlayer& Player() { return GetScriptPlayer(kPlayer); }

}  // namespace

cLightWeightCombatant::~cLightWeightCombatant() {
    mPed.Reset();
    mVehicle.Reset();
}

// When the ped cannot be made, no state is entered and no callback set, but the vehicle handle
// stays held until Release, Cleanup or destruction.
bool cLightWeightCombatant::Create(int32_t pedType, const Vehicle& vehicle, int32_t seat) {
    mVehicle.Assign(vehicle);
    mPed.Assign(creation::CreatePedInVehicle(pedType, vehicle, seat, kPlayer, kVariant));
    mBailHealth = kBailHealth;
    mAttackingVehicle = 0;
    if (!mPed.IsValid()) return false;
    // A rider's own routine walks him off a truck at rest (as a new one
    // stands): he is held in his seat until the fight sends him out.
    mPed.SetStaysSeated(true);
    SetState(MVK_SCRIPT_FN(cLightWeightCombatant::Idle));
    return true;
}

// Works on mPed without checking it, so it belongs after a Create that returned true.
void cLightWeightCombatant::Arm(int32_t weapon, int32_t ammo, int32_t laterSkill, int32_t laterBurst,
                                int32_t damagePercent) {
    // The aim spread, accuracy and fire delay each get their two values in
    // order; one crew member in two keeps his weapon when he dies, and none
    // drops money.
    mPed.GiveWeapon(weapon, ammo, false);
    mPed.SetWeaponSkill(RandomInt(3, 8));
    mPed.SetWeaponSkill(laterSkill);
    mPed.SetAccuracy(kFirstAccuracy);
    mPed.SetAccuracy(kLaterAccuracy);
    mPed.SetBurstLength(kFirstBurst);
    mPed.SetBurstLength(laterBurst);
    if (RandomInt(0, 2) == 0) mPed.SetDropsWeapon(false);
    mPed.SetCashDrop(0);
    mPed.SetDamageMultiplier(damagePercent);
}

void cLightWeightCombatant::Release() {
    ClearCallbacks();
    // A living ped is freed from his seat hold and set idling before the handles go, since he
    // cannot be reached through mPed afterwards. A dead one is simply let go.
    if (mPed.IsValid() && mPed.IsAlive()) {
        mPed.SetStaysSeated(false);
        mPed.SetIdle(kIdleFlags, false);
    }
    mPed.Reset();
    mVehicle.Reset();
}

// Clears the callbacks and sets the standing ones again: death while he lives, and vehicle damage
// only while he still sits in one and mVehicle is held. A state must therefore call this before it
// adds its own wait.
void cLightWeightCombatant::Watch() {
    ClearCallbacks();
    if (mVehicle.IsValid() && mPed.GetVehicle().IsValid()) {
        mVehicle.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cLightWeightCombatant::Damaged)));
    }
    if (mPed.IsValid() && mPed.IsAlive()) mPed.OnDeath(MakeCallback(MVK_SCRIPT_FN(cLightWeightCombatant::Dead)));
}

void cLightWeightCombatant::Idle() {
    Watch();
    mPed.SetIdle(kIdleFlags, false);
}

void cLightWeightCombatant::Damaged() {
    // The test is strict: with a bail health of 120, a vehicle at 120 keeps him seated and one at
    // 119 sends him out. Otherwise the damage callback is armed again for the next hit.
    if (mVehicle.IsValid() && mVehicle.GetHealth() < mBailHealth) {
        SetState(MVK_SCRIPT_FN(cLightWeightCombatant::Bail));
        return;
    }
    Watch();
}

void cLightWeightCombatant::Bail() {
    ClearCallbacks();
    if (!mPed.IsValid()) {
        SetState(MVK_SCRIPT_FN(cLightWeightCombatant::Cleanup));
        return;
    }
    mPed.SetStaysSeated(false);
    if (mPed.GetVehicle().IsValid()) {
        // Both outcomes are hooked before the exit order is given, so that neither can be missed.
        mPed.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cLightWeightCombatant::Attack)));
        // Killed in his seat he never leaves it: his death ends the wait.
        mPed.OnDeath(MakeCallback(MVK_SCRIPT_FN(cLightWeightCombatant::Dead)));
        mPed.ExitVehicle(false, false, 0);
    } else {
        SetState(MVK_SCRIPT_FN(cLightWeightCombatant::Attack));
    }
    // With the vehicle let go, later Watch calls no longer listen for its damage.
    mVehicle.Reset();
}

void cLightWeightCombatant::Attack() {
    Watch();
    if (!mPed.IsValid() || !mPed.IsAlive()) return;
    if (mPed.GetVehicle().IsValid()) {
        SetState(MVK_SCRIPT_FN(cLightWeightCombatant::Bail));
        return;
    }
    const ScriptPlayer& player = Player();
    mAttackingVehicle = 0;
    // He goes for the vehicle only if the player has one and the draw is zero; otherwise he
    // targets the player himself. The choice is remembered because Attack_Update treats the two
    // cases differently.
    if (player.GetVehicle().IsValid() && RandomInt(0, 2) == 0) {
        mPed.AttackVehicleOfPed(player, 0);
        mAttackingVehicle = 1;
    } else {
        mPed.KillTarget(player, kKillFlags);
    }
    SetState(MVK_SCRIPT_FN(cLightWeightCombatant::Attack_Update));
}

void cLightWeightCombatant::Attack_Update() {
    Watch();
    if (!mPed.IsValid() || !mPed.IsAlive()) return;
    const ScriptPlayer& player = Player();
    // The player has left the vehicle being attacked, so that order no longer fits; Attack chooses
    // afresh after a short wait.
    if (mAttackingVehicle != 0 && !player.GetVehicle().IsValid()) {
        WaitFrames(kAttackAgainFrames, MakeCallback(MVK_SCRIPT_FN(cLightWeightCombatant::Attack)));
        return;
    }
    if (mAttackingVehicle == 0 && (RandomInt(0, 20) == 0 || mPed.IsStuck())) {
        SetState(MVK_SCRIPT_FN(cLightWeightCombatant::SeekNewPos));
        return;
    }
    // Applies to both kinds of attack, unlike the random or stuck shift above. The limit passed is
    // 6 * 4096 - 1 = 24575.
    if (IsWithinDistance(mPed.GetPosition(), player.GetPosition(), kCloseDistance - 1)) {
        SetState(MVK_SCRIPT_FN(cLightWeightCombatant::SeekNewPos));
        return;
    }
    WaitFrames(kLookAgainFrames, MakeCallback(MVK_SCRIPT_FN(cLightWeightCombatant::Attack_Update)));
}

void cLightWeightCombatant::SeekNewPos() {
    Watch();
    if (!mPed.IsValid() || !mPed.IsAlive()) return;
    int32_t low = kSideMin;
    int32_t high = kSideEnd;
    int32_t side = RandomIntSorted(low, high) * kUnit;
    if (RandomInt(0, 2) == 0) side = -side;
    // The point is in the ped's own frame: a side draw of 9 that gets flipped gives an offset of
    // (-36864, -16384, 0), nine units to one side and four back.
    const sFixedVector point = mPed.GetOffsetPosition({side, -kBehind, 0});
    const uint32_t flags = RandomInt(0, 5) != 0 ? kSeekRunFlags : kSeekWalkFlags;
    mPed.GoToOnFoot(point, flags);
    mPed.TurnToFaceEntity(Player());
    // The wait is timed and not tied to arrival, so Attack resumes even if he has not reached the
    // point.
    WaitFrames(RandomInt(kSeekMinFrames, kSeekEndFrames), MakeCallback(MVK_SCRIPT_FN(cLightWeightCombatant::Attack)));
}

void cLightWeightCombatant::Dead() { Cleanup(); }

// Unlike Release, this gives the ped no last order. With mPed reset, the validity checks in the
// attack states stop them from going on.
void cLightWeightCombatant::Cleanup() {
    ClearCallbacks();
    mPed.Reset();
    mVehicle.Reset();
}
