#pragma once
// The rampage manager: the main script's world object that offers the
// city's rampages at their pickups. What exists so far is the object with
// its pickup handle and its world start (Setup), which starts its world
// state; the rampages themselves come with the rampage games.

#include "script/runtime/PickupHandle.h"
#include "script/runtime/ScriptProcess.h"

class cRampageManager : public cScriptProcess<cRampageManager, 10> {
public:
    cRampageManager() = default;
    cRampageManager(const cRampageManager&) = delete;
    cRampageManager& operator=(const cRampageManager&) = delete;

    // The world start: the manager's world state begins.
    void Setup();

    // --- states ---
    // Waits for the player at the rampages' pickups.
    void Update();

    // The pickup of the rampage on offer; empty while none is.
    Pickup pickup;
};
