#include "script/runtime/ScriptWorld.h"

#include "script/runtime/WorldStateCommands.h"

namespace {

sScriptWorldResets gResets;
bool gSubtitlesSuppressed = false;
bool gMissionTitlesSuppressed = false;

}  // namespace

void ResetScriptAreas() {
    ++gResets.areas;
    // The keep-clear circle holds an area of the positions' pool and a
    // script process: it ends here, before the tear-down resets that pool.
    StopClearingArea();
}

void ResetScriptCommandHandle() { ++gResets.commandHandle; }

const sScriptWorldResets& ScriptWorldResets() { return gResets; }

void SetSubtitlesSuppressed(bool on) { gSubtitlesSuppressed = on; }

bool AreSubtitlesSuppressed() { return gSubtitlesSuppressed; }

void SetMissionTitlesSuppressed(bool on) { gMissionTitlesSuppressed = on; }

bool AreMissionTitlesSuppressed() { return gMissionTitlesSuppressed; }
