#pragma once
// The script commands that show and hide the HUD overlay's parts one by
// one, and the forms of the input lock and the script camera shots that
// name their player by number (CameraCommands.h has them in full).

#include <cstdint>

// part 0 the health bar, 1 the armour bar; mode 0 hide, 1 show, 2 show
// blinking. Other parts are ignored.
void SetHudOverlayPartVisible(int32_t part, int32_t mode);

// Locking stores hudPartMode as the overlay's lock mode, which says what
// stays on screen while the input is locked (HudOverlay::SetLockMode);
// unlocking puts the lock mode back to 0 and shows both overlay parts.
// Nothing for a player index without a player.
void SetPlayerInputLocked(int32_t playerIndex, bool locked, uint32_t hudPartMode);

// A scripted camera shot: the widescreen bars brought in when asked, the
// overlay hidden, the player's input locked with hudPartMode as the lock
// mode, and every HUD counter and every HUD bar hidden until the shot ends.
// Its end unlocks the input and brings all of it back.
void BeginScriptCameraShot(int32_t playerIndex, bool widescreen, uint32_t hudPartMode);
// rebuild non-zero puts the game camera behind the player again, taking
// over from the script's camera over distance frames.
void EndScriptCameraShot(int32_t playerIndex, int32_t distance = 0, int32_t rebuild = 0);
