#include "script/runtime/ScriptPlayerHandles.h"

#include <array>
#include <cstddef>

namespace {

std::array<bool, 2> gBound{};

}  // namespace

void BindScriptPlayerHandles() {
    gBound[0] = true;
    gBound[1] = false;
}

void ResetScriptPlayerHandles() { gBound = {}; }

bool IsScriptPlayerHandleBound(int32_t player) {
    return player >= 0 && player < static_cast<int32_t>(gBound.size()) &&
           gBound[static_cast<std::size_t>(player)];
}
