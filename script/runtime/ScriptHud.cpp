#include "script/runtime/ScriptHud.h"

#include "gui/hud/HudTexts.h"
#include "script/runtime/HelpText.h"

namespace {

sScriptHudCounts gCounts;

}  // namespace

void UpdateScriptHudMarker(bool paused) {
    gCounts.lastPaused = paused;
    ++gCounts.markerUpdates;
    // The text boxes move and fade while paused too; only taps wait.
    DynamicHudLayout().Update(paused);
    NoteHelpDismissed(TheHelpText().WasDismissed());
}

void DrawScriptHud() { ++gCounts.draws; }

const sScriptHudCounts& ScriptHudCounts() { return gCounts; }
