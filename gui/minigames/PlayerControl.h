#pragma once
// The pair that scripts call around anything that takes the player out of
// normal play (a touch mini-game, a cut-scene, a scripted camera shot). They
// are not counted: each call sets the state outright and the last one wins;
// a take is remembered until the next restore.

#include <cstdint>

// The objective texts go (all help texts too with the widescreen bars); the
// player is hidden, loses control and the PDA its touch input; the area
// round him (5 units) is cleared; then the scripted camera shot of player
// 0 with the two arguments.
void TakePlayerControl(int32_t widescreen, int32_t hudPartMode);
// The player shows again with control back and the PDA takes touches; then
// the camera shot ends. rebuild puts the game camera behind the player
// again, taking over over distance frames.
void RestorePlayerControl(int32_t distance, int32_t rebuild);
// A take is in force: no restore came after it.
bool IsPlayerControlTaken();
