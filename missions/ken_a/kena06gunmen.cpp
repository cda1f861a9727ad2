/*
 * Wraps a combat ped so that an encounter can make it, wake it, turn it and send it away, while
 * the fighting itself stays with that ped's own states. Orders go down as state or flag changes on
 * combatPed; its death and hits come back as callbacks on this process and go out through
 * deadHandle and damagedHandle. Create has to come first, and StartAttack and UpdateTarget do
 * nothing unless the ped is alive.
 */
#include "missions/ken_a/kena06gunmen.h"

#include "engine/core/Entity.h"
#include "engine/core/Process.h"
#include "script/runtime/ScriptPlayer.h"

namespace kena06 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kDamagedByPlayer = 1;
constexpr int32_t kDamagedByAll = 0;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }

bool IsMover(const Entity& entity) {
    const cEntity* engine = entity.GetEntity();
    return engine != nullptr && IsMoverTypeId(engine->GetTypeId());
}

}  // namespace

bool cBadGuy::Create(const Ped& goodGuy, Collective& gunmen) {
    if (!combatPed.Create(goodGuy, {}, false, false, true)) return false;
    if (gunmen.IsValid()) gunmen.AddMember(combatPed.ped);
    combatPed.ped.SetDamagedBy(kDamagedByPlayer);
    // Create enters no state, so the hook is called by hand; without it the ped's death would not
    // reach Dead.
    OnEnterState();
    return true;
}

void cBadGuy::OnEnterState() {
    if (IsUp()) combatPed.onDeath = MakeCallback(MVK_SCRIPT_FN(cBadGuy::Dead));
}

void cBadGuy::StartAttack() {
    if (!IsUp()) return;
    const Ped& ped = combatPed.ped;
    ped.SetDamagedBy(kDamagedByAll);
    combatPed.flags = (combatPed.flags & ~cCombatPed::kSmallBlip) | cCombatPed::kBigBlip;
    if (!combatPed.Has(kAttacksPlayer)) combatPed.SetState(MVK_SCRIPT_FN(cCombatPed::ReactToDamage));
    ped.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cBadGuy::Damaged)));
}

void cBadGuy::UpdateTarget() {
    if (!IsUp()) return;
    const Ped& ped = combatPed.ped;
    const Collective own = ped.GetCollective();
    const Collective players = Player().GetCollective();
    const Entity damager = ped.GetLastDamager();
    Entity chosen;
    if (own.IsValid() && players.IsValid()) {
        // The gunmen never attack as a group, so no member of the player's
        // group has gunmen counted against it: the pick is the nearest
        // living one.
        chosen = damager.Equals(Player()) ? static_cast<const Entity&>(Player()) : players.PickTarget(ped, {});
    } else {
        // With either group missing, whoever hit this ped last is taken instead.
        chosen = damager;
    }
    // An empty or non-mover pick keeps the old target, and a repeat of the same one returns too,
    // so further hits by one man do not restart the ped's state.
    if (!IsMover(chosen) || chosen.Equals(combatPed.target)) return;
    combatPed.target.Assign(chosen);
    if (combatPed.Has(kAttacksPlayer)) {
        combatPed.SetState(MVK_SCRIPT_FN(cCombatPed::Set_AttackPlayer));
    } else {
        combatPed.SetState(MVK_SCRIPT_FN(cCombatPed::ReactToDamage));
    }
}

void cBadGuy::DismissCombatPed() {
    Ped& ped = combatPed.ped;
    if (!IsUp()) {
        combatPed.ClearCallbacks();
        combatPed.ClearOrders();
        ped.Reset();
        return;
    }
    if (combatPed.Has(cCombatPed::kSmallBlip | cCombatPed::kBigBlip)) combatPed.blip.Clear();
    // Its own fight stops first: a state change of the combat ped would
    // kill the off-screen handle below, and the gunman would never go.
    combatPed.ClearCallbacks();
    combatPed.ClearOrders();
    ped.KillTarget(Player(), 0);
    if (ped.IsOnScreen()) {
        ped.OnOffScreen(combatPed.MakeCallback(MVK_SCRIPT_FN(cCombatPed::Delete)));
        return;
    }
    ped.Delete(0);
}

void cBadGuy::Dead() {
    ClearCallbacks();
    combatPed.ClearCallbacks();
    combatPed.ClearOrders();
    combatPed.ped.Reset();
    // Fired last: whoever hears of the death finds the ped handle already empty and the callbacks
    // gone.
    deadHandle.Fire();
}

void cBadGuy::Damaged() { damagedHandle.Fire(); }

}  // namespace kena06
