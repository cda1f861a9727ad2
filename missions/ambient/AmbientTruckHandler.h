#pragma once
// The ambient truck handler: the main script's world object that sends the
// ammunition truck and the gang drug trucks round the city. What exists so
// far is its enabled byte, its running state and the switch the missions
// throw; the truck events come with the ambient scripts.

#include <cstdint>

#include "script/runtime/ScriptProcess.h"

class cAmbientTruckHandler : public cScriptProcess<cAmbientTruckHandler, 10> {
public:
    cAmbientTruckHandler() = default;
    cAmbientTruckHandler(const cAmbientTruckHandler&) = delete;
    cAmbientTruckHandler& operator=(const cAmbientTruckHandler&) = delete;

    // Stores the switch. Off would also end a running ammunition truck
    // (at once when it has no live truck on land, else by driving off) and
    // a running gang truck; no truck event runs yet.
    void SetEnabled(bool on);
    bool IsEnabled() const { return mEnabled != 0; }

    // --- states ---
    // The handler's running state, entered at every world start.
    void Update();

private:
    // On from construction: the trucks run unless a mission stops them.
    uint8_t mEnabled = 1;
};
