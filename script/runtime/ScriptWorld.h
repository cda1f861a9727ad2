#pragma once
// The script command interface's world state that a level tear-down resets:
// the script areas (among them the keep-clear circle of
// ClearAreaAroundPoint) and the handle a script command keeps. The resets
// are counted. The rest of the scripts' world state goes with
// ResetMissionControlState (MissionControlState.h).

#include <cstdint>

void ResetScriptAreas();
void ResetScriptCommandHandle();

struct sScriptWorldResets {
    uint32_t areas = 0;
    uint32_t commandHandle = 0;
};
const sScriptWorldResets& ScriptWorldResets();

// The world's two text switches that scripts set: while on, subtitles and
// mission titles are not put up.
void SetSubtitlesSuppressed(bool on);
bool AreSubtitlesSuppressed();
void SetMissionTitlesSuppressed(bool on);
bool AreMissionTitlesSuppressed();
