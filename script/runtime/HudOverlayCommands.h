#pragma once
// The script commands that show and hide the HUD overlay and the HUD bars:
// the overlay's parts one by one, a player's input lock, and the scripted
// camera shots that clear the screen for their length.

#include <cstdint>

// part 0 the health bar, 1 the armour bar; mode 0 hide, 1 show, 2 show
// blinking. Other parts are ignored.
void SetHudOverlayPartVisible(int32_t part, int32_t mode);

// Locking hides the overlay's bars and unlocking shows them again; the
// lock mode starts again from 0 (everything hidden while locked). Nothing
// for a player index without a player.
void SetPlayerInputLocked(int32_t playerIndex, bool locked);

// A scripted camera shot: the player's input locked, the widescreen bars
// brought in when asked, and the overlay, every HUD counter and every HUD
// bar hidden until the shot ends.
void BeginScriptCameraShot(int32_t playerIndex, bool widescreen);
void EndScriptCameraShot(int32_t playerIndex);
