#pragma once
// The HUD's per-frame updates: the full one for the current player while the
// world runs, the reduced one while the game is paused or shows a menu.
// Both keep the HUD overlay's saving display in step with the save manager,
// since a save from the pause menu happens while the game is paused.

#include <cstdint>

void UpdateHudPaused();
void UpdateHud(int32_t player);

struct sHudUpdateCounts {
    uint32_t pausedUpdates = 0;
    uint32_t updates = 0;
    int32_t lastPlayer = -1;
};
const sHudUpdateCounts& HudUpdateCounts();

// Set by the weapon select and the map screen while they want touches;
// while set, the keys do not stand in for the touch controls.
bool IsKeyboardPadBlocked();
void SetKeyboardPadBlocked(bool blocked);
