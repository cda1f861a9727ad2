#include "script/runtime/ScriptWorld.h"

namespace {

sScriptWorldResets gResets;

}  // namespace

void ResetScriptAreas() { ++gResets.areas; }

void ResetScriptCommandHandle() { ++gResets.commandHandle; }

void ResetScriptWorldState() { ++gResets.worldState; }

const sScriptWorldResets& ScriptWorldResets() { return gResets; }
