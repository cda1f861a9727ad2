#include "script/runtime/ScriptPlayerHandles.h"

#include <array>

#include "engine/peds/Player.h"
#include "script/runtime/ScriptPlayer.h"

namespace {

// Handles 0 and 1, then the empty one that other indices reach. Made once
// and never destroyed: a handle left bound at exit would otherwise let go
// of a player that the engine has freed already.
std::array<ScriptPlayer, 3>& Handles() {
    static auto* handles = new std::array<ScriptPlayer, 3>();
    return *handles;
}

}  // namespace

const ScriptPlayer& GetScriptPlayer(int32_t player) {
    std::array<ScriptPlayer, 3>& handles = Handles();
    return player == 0 ? handles[0] : player == 1 ? handles[1] : handles[2];
}

void BindScriptPlayerHandles() {
    std::array<ScriptPlayer, 3>& handles = Handles();
    handles[0].AssignFromEngine(PlayerTable().Get(0));
    handles[1].Reset();
}

void ResetScriptPlayerHandles() {
    for (ScriptPlayer& handle : Handles()) handle.Reset();
}

bool IsScriptPlayerHandleBound(int32_t player) {
    return (player == 0 || player == 1) && GetScriptPlayer(player).IsValid();
}
