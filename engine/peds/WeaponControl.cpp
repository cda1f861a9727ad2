#include "engine/peds/WeaponControl.h"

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

void sWeaponControl::UpdateTriggerEdges(const cPed&) {
    released = 0;
    pressed = 0;
}
