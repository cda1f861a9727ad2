#include "gui/hud/Hud.h"

#include "gui/hud/HudOverlay.h"

namespace {

sHudUpdateCounts gCounts;
uint8_t gKeyboardPadBlock = 0;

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

bool IsKeyboardPadBlocked() { return gKeyboardPadBlock != 0; }

void SetKeyboardPadBlocked(bool blocked) { gKeyboardPadBlock = blocked ? 1 : 0; }
