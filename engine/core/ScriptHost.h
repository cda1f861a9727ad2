#pragma once
// What the game core asks of the scripts it runs: their texts and their
// modules come up with the game and go with it, the cut-scene sequences,
// the modules and the texts are stepped each frame, and a level tear-down
// resets the scripts' hold on the world. Without scripts every step does
// nothing.

#include "engine/foundation/Seam.h"

class iScriptHost {
public:
    virtual ~iScriptHost() = default;

    // --- start-up and tear-down ---
    virtual void InitTexts() {}
    virtual void ShutdownTexts() {}
    // The main script's module starts (a game reset).
    virtual void StartMainScript() {}
    // Every module is asked to stop.
    virtual void StopAllScripts() {}
    // The script player handles refer to the players (a game reset), or to
    // nobody again (before the players go).
    virtual void BindPlayerHandles() {}
    virtual void ResetPlayerHandles() {}
    // Entities whose removal scripts asked for go at once.
    virtual void ResetEntityRemovals() {}
    virtual void ResetScriptAreas() {}
    virtual void ResetCommandHandle() {}
    virtual void ResetMissionControl() {}

    // --- the frame ---
    virtual void UpdateSequences() {}
    virtual void UpdateModules() {}
    virtual void UpdateTexts(bool /*paused*/) {}
    virtual void RenderTexts() {}
};

inline iScriptHost& ScriptHost() { return cSeam<iScriptHost>::Get(); }
