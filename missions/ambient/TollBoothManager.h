#pragma once
// The toll-booth manager: the main script's world object that charges the
// player at the city's toll booths. What exists so far is its enabled word;
// the booths and their handler come with the booths' own data.

#include <cstdint>

#include "script/runtime/ScriptProcess.h"

class cTollBoothManager : public cScriptProcess<cTollBoothManager, 10> {
public:
    cTollBoothManager() = default;
    cTollBoothManager(const cTollBoothManager&) = delete;
    cTollBoothManager& operator=(const cTollBoothManager&) = delete;

    // The world start: the booths charge again.
    void Setup() { SetEnabled(true); }
    // Switching off would also end a running booth handler; none runs yet.
    void SetEnabled(bool on) { mEnabled = on ? 1 : 0; }
    bool IsEnabled() const { return mEnabled != 0; }

private:
    // Off until the set-up of the world start switches the booths on.
    int32_t mEnabled = 0;
};
