/*
 * Keeps three on/off bytes in one function-local record, made on first use, which the setters and
 * getters here share. The reset also runs the resets of the PDA's screen commands and script
 * commands, so one call covers all three.
 */
#include "script/runtime/PdaScriptState.h"

#include <cstdint>

#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PdaScriptCommands.h"

namespace {

struct sPdaScriptState {
    uint8_t scriptClock = 0;
    uint8_t saveScreenClock = 0;
    uint8_t suppressed = 0;
};

sPdaScriptState& State() {
    static sPdaScriptState state;
    return state;
}

}  // namespace

void SetScriptClockShown(bool shown) { State().scriptClock = shown ? 1 : 0; }
void SetSaveScreenClockShown(bool shown) { State().saveScreenClock = shown ? 1 : 0; }
bool IsScriptClockShown() { return State().scriptClock != 0; }
bool IsSaveScreenClockShown() { return State().saveScreenClock != 0; }
// Suppression is left out here; IsScriptSuppressedState has to be asked as well.
bool IsPdaClockRequested() { return IsScriptClockShown() || IsSaveScreenClockShown(); }

void SetScriptSuppressedState(bool suppressed) { State().suppressed = suppressed ? 1 : 0; }
bool IsScriptSuppressedState() { return State().suppressed != 0; }

void ResetPdaScriptState() {
    State() = sPdaScriptState{};
    ResetPdaScreenCommands();
    ResetPdaScriptCommands();
}
