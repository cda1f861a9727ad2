/*
 * Keeps two small tables, prompt text ids by player and script-requested actions by record, behind
 * accessors that check the index before touching the arrays. The per-frame update and the task
 * reset pass straight on to other modules and leave both tables alone.
 */
#include "engine/ai/HelpPrompts.h"

#include <array>

#include "engine/ai/PlayerVehicleFeats.h"
#include "engine/ai/RejoinNetwork.h"
#include "engine/core/FrameCounters.h"

namespace {

constexpr int32_t kPlayers = 2;

std::array<int32_t, kPlayers> gHelpPrompts{kNoHelpPrompt, kNoHelpPrompt};
// Both entries are written out because an omitted one would start as 0, not as the empty value.
std::array<int32_t, kScriptedPlayerActions> gScriptedActions{kNoScriptedAction, kNoScriptedAction};

bool IsPlayer(int32_t player) { return player >= 0 && player < kPlayers; }
bool IsActionRecord(int32_t record) { return record >= 0 && record < kScriptedPlayerActions; }

}  // namespace

int32_t PlayerHelpPrompt(int32_t player) { return IsPlayer(player) ? gHelpPrompts[player] : kNoHelpPrompt; }

void SetPlayerHelpPrompt(int32_t player, int32_t textId) {
    if (IsPlayer(player)) gHelpPrompts[player] = textId;
}

void ResetHelpPrompts() { gHelpPrompts.fill(kNoHelpPrompt); }

int32_t ScriptedPlayerAction(int32_t record) {
    return IsActionRecord(record) ? gScriptedActions[record] : kNoScriptedAction;
}

void SetScriptedPlayerAction(int32_t record, int32_t action) {
    if (IsActionRecord(record)) gScriptedActions[record] = action;
}

void ClearScriptedPlayerActions() { gScriptedActions.fill(kNoScriptedAction); }

void ResetTaskStatics() {
    ClearRejoinCache();
}

void UpdateHelpPrompt() { FeatMessages().Update(FrameCounter()); }
