#pragma once
// The script command interface's world state that a level tear-down resets:
// the script areas, the handle a script command keeps and the rest of the
// scripts' world state. Nothing is kept there yet; the resets are counted.

#include <cstdint>

void ResetScriptAreas();
void ResetScriptCommandHandle();
void ResetScriptWorldState();

struct sScriptWorldResets {
    uint32_t areas = 0;
    uint32_t commandHandle = 0;
    uint32_t worldState = 0;
};
const sScriptWorldResets& ScriptWorldResets();
