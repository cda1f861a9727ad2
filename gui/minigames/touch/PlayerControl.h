#pragma once
// The pair that scripts call around anything that takes the player out of
// normal play (a touch mini-game, a cut-scene, a scripted camera shot, a
// shop). They are not counted: each call sets the state outright and the
// last one wins. Whether the last one was a take is kept, so that whoever
// tidies up after a script knows whether a hand-over is still in force.
// Both act on player 0.

#include <cstdint>

// The objective texts go; letterbox non-zero also empties the help queue
// and fades the letterbox bars in, 0 keeps the queue and moves the help
// texts to the mini-game layout (place 3, justification 2). The player
// enters the scripted scene without control, ambient peds stop reacting to
// him, the PDA takes no touches, no taxi trip can start or go on, entity
// sounds are muted; then the scripted camera shot with hudMode as the HUD
// overlay's mode (a car he drives is stopped, overlay, counters and bars
// hidden).
void TakePlayerControl(int32_t letterbox, int32_t hudMode);
// Everything back, whatever changed in between: taxi trips again unless a
// mission runs, the preserved car let go, the player out of the scene with
// control, peds reacting, PDA touches, entity sounds, the cameras' line of
// sight; the camera shot ends (rebuildCamera non-zero: a follow camera
// takes over from the current one over blendFrames frames, else the
// script's camera stays); the help layout is the plain one again.
void RestorePlayerControl(int32_t blendFrames, int32_t rebuildCamera);
// True from a take until the next restore.
bool IsPlayerControlTaken();
