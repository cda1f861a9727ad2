#pragma once
// The random encounter manager: the main script's world object that stages
// the chance meetings of the city's random characters. What exists so far
// is its set-up, which starts its watch; the encounters come with the
// random-character missions.

#include "script/runtime/ScriptProcess.h"

class cRandEncManager : public cScriptProcess<cRandEncManager, 10> {
public:
    cRandEncManager() = default;
    cRandEncManager(const cRandEncManager&) = delete;
    cRandEncManager& operator=(const cRandEncManager&) = delete;

    // The world start: the watch begins.
    void Setup();

    // --- states ---
    void Update();
};
