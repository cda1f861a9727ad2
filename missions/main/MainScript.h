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
