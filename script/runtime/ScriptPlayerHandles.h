#pragma once
// The two global script player handles, one per player index. Scripts reach
// the local player through handle 0; handle 1 stays empty in this
// single-player game. The handles themselves are GetScriptPlayer's
// (ScriptPlayer.h).

#include <cstdint>

// At a game reset: handle 0 refers to player 0, handle 1 to nobody.
void BindScriptPlayerHandles();
// At a shutdown, before the players go: both handles refer to nobody again.
void ResetScriptPlayerHandles();

// True while the handle of the player index refers to a player.
bool IsScriptPlayerHandleBound(int32_t player);
