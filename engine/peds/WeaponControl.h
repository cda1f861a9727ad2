#pragma once
// The weapon control record every ped keeps: what its controls or its AI
// ask of its weapons this frame. The ped fills it and hands it to its weapon
// inventory; the weapons read it.

#include <cstdint>

#include "engine/foundation/WeakRef.h"

class cPed;

struct sWeaponControl {
    // Options bits.
    static constexpr uint8_t kOptionNoSpread = 1u << 2;
    static constexpr uint8_t kOptionMakeReady = 1u << 3;

    // An entity the shots of this use must not hit.
    cWeakRef ignore;
    // The ped the shooter aims at; may be empty.
    cWeakRef target;
    // The use cycles the weapon without ammunition and without a shot.
    uint8_t blank = 0;
    uint8_t projectileOption = 0;
    uint8_t flatTracer = 0;
    // Rockets also meet the entity classes of collision bit 0x1000.
    uint8_t wideCollision = 0;
    // Trigger edges of this frame and the held state.
    uint8_t released = 0;
    uint8_t pressed = 0;
    uint8_t held = 0;
    uint8_t optionValid = 0;
    uint8_t options = 0;
    int16_t projectileTimer = -1;

    // A change of the held state raises pressed or released.
    void SetTrigger(bool isHeld);
    // The end of the ped's frame: this frame's edges are spent, and a dead
    // ped lets go of a held trigger (a release next frame).
    void UpdateTriggerEdges(const cPed& ped);
};
