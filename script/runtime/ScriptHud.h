#pragma once
// The HUD elements that scripts put up: updated in every process step and
// drawn in every render step. The update lays out the HUD's text boxes;
// the calls are counted.

#include <cstdint>

void UpdateScriptHudMarker(bool paused);
void DrawScriptHud();

struct sScriptHudCounts {
    uint32_t markerUpdates = 0;
    bool lastPaused = false;
    uint32_t draws = 0;
};
const sScriptHudCounts& ScriptHudCounts();
