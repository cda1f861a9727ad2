#pragma once
// Lifting one of the current player's two screen fades (cScreenFade, the
// player's fades 0 and 1). The second lifts at once; the first through the
// PDA's deferred player action 8, which the game's process step runs after
// the PDA's own update in the same frame, so the fade starts from the level
// it has then. Both lift in the fade's black colour without first covering.

#include <cstdint>

// secondScreen: the player's second fade over frames at once; else the
// first through the deferred action, whose argument carries the low 16
// bits of frames and of the player's number (a later action posted before
// the step replaces it). Without a current player nothing happens.
void FadeOutPlayerScreenFade(bool secondScreen, int32_t frames);
