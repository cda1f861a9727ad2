#pragma once
// The main script module: loaded into manager slot 0 at every game reset and
// kept for as long as the game runs. Its world objects come with the mission
// flow; until then its start, updates and stop are counted.

#include <cstdint>

#include "script/runtime/OverlayManager.h"

// The descriptor the game reset starts.
const sOverlayDescriptor& MainScriptDescriptor();

struct sMainScriptCounts {
    uint32_t starts = 0;
    uint32_t updates = 0;
    uint32_t stops = 0;
};
const sMainScriptCounts& MainScriptCounts();

// The main script's own face to the services library: its start-up step
// waits for the first sign-in to complete before it goes on to running.
class CScriptMain {
public:
    static void OnInitialComplete();
    static bool IsInitialComplete();
};
