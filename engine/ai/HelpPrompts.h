#pragma once
// The task side of a level's reset and shutdown: the help prompts shown to
// the player, the two scripted player-action records, and the static state
// of the task classes.

#include <cstdint>

inline constexpr int32_t kNoHelpPrompt = -1;
inline constexpr int32_t kNoScriptedAction = -1;
inline constexpr int32_t kScriptedPlayerActions = 2;

// The help prompt shown to the player (text id), or kNoHelpPrompt; players
// 0 and 1, any other index reads none and sets nothing.
int32_t PlayerHelpPrompt(int32_t player);
void SetPlayerHelpPrompt(int32_t player, int32_t textId);
// Reset and shutdown: no player has a prompt.
void ResetHelpPrompts();
// The per-frame update of the player's help-prompt display (the feat
// messages and the takedown counter), run first in the physics step.
void UpdateHelpPrompt();

// The action a script asked of the player in record 0 or 1, or
// kNoScriptedAction.
int32_t ScriptedPlayerAction(int32_t record);
void SetScriptedPlayerAction(int32_t record, int32_t action);
// Shutdown: both records empty.
void ClearScriptedPlayerActions();

// Shutdown: the static state of the task classes (the vehicles' rejoin
// cache).
void ResetTaskStatics();
