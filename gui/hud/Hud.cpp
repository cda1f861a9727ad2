#include "gui/hud/Hud.h"

#include "gui/hud/HudOverlay.h"

namespace {

sHudUpdateCounts gCounts;

}  // namespace

void UpdateHudPaused() {
    ++gCounts.pausedUpdates;
    HudOverlay().Update();
}

void UpdateHud(int32_t player) {
    gCounts.lastPlayer = player;
    ++gCounts.updates;
    HudOverlay().Update();
}

const sHudUpdateCounts& HudUpdateCounts() { return gCounts; }
