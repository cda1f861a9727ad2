#pragma once
// KEN_A06's gunmen: each wraps one combat ped of the mission library, which
// does the fighting. The gunman adds what an encounter needs of it: made
// against the good guy, woken when the fight starts, turned on whoever hits
// one of the gunmen, told to go when the mission ends, and its death and
// damage reported to the encounter.

#include <cstdint>

#include "script/library/CombatPed.h"
#include "script/runtime/CollectiveHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"

namespace kena06 {

class cBadGuy : public cScriptProcess<cBadGuy, 10> {
public:
    // Bit 3 of the combat ped's behaviour word: it goes for the player
    // directly.
    static constexpr uint32_t kAttacksPlayer = 0x8;

    cBadGuy() = default;
    cBadGuy(const cBadGuy&) = delete;
    cBadGuy& operator=(const cBadGuy&) = delete;

    // The combat ped at its spawn point with the good guy as its target,
    // waiting; it joins the group when that is valid. False, and nothing
    // done, when it could not be made.
    bool Create(const Ped& goodGuy, Collective& gunmen);
    // The fight starts: hittable, its normal enemy blip, attacking.
    void StartAttack();
    // Someone hit a gunman: this one turns on the player when he hit it
    // last, else on the member of the player's group picked for it.
    void UpdateTarget();
    // The mission ends: a live gunman turns on the player and goes once off
    // screen.
    void DismissCombatPed();

    void OnEnterState() override;

    // --- states ---
    void Dead();
    void Damaged();

    cCombatPed combatPed;
    cHeldCallbackHandle deadHandle{*this};
    cHeldCallbackHandle damagedHandle{*this};

private:
    bool IsUp() const { return combatPed.ped.IsValid() && combatPed.ped.IsAlive(); }
};

}  // namespace kena06
