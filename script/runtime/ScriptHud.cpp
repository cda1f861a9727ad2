#include "script/runtime/ScriptHud.h"

namespace {

sScriptHudCounts gCounts;

}  // namespace

void UpdateScriptHudMarker(bool paused) {
    gCounts.lastPaused = paused;
    ++gCounts.markerUpdates;
}

void DrawScriptHud() { ++gCounts.draws; }

const sScriptHudCounts& ScriptHudCounts() { return gCounts; }
