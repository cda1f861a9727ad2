#include "engine/peds/WeaponControl.h"

#include "engine/peds/Ped.h"

void sWeaponControl::SetTrigger(bool isHeld) {
    const uint8_t now = isHeld ? 1 : 0;
    if (now == held) return;
    if (isHeld) {
        pressed = 1;
    } else {
        released = 1;
    }
    held = now;
}

void sWeaponControl::UpdateTriggerEdges(const cPed& ped) {
    released = 0;
    pressed = 0;
    // Only the living fire: a dead ped's held trigger is released.
    if (held != 0 && !ped.IsAlive()) {
        held = 0;
        released = 1;
    }
}
