#pragma once
// What the play-throughs read of the game as a mission runs: the state a
// mission's process is in, the screen that is up, and the main process of
// the mission in the mission slot.

#include <cstdint>
#include <string_view>

#include "engine/core/CurrentScreen.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptProbe.h"

// The state the probe last saw the process in; empty for none.
inline std::string_view StateOf(const cScriptProcessBase* process) {
    const sScriptProcessRecord* record = process != nullptr ? ScriptProbe().Record(*process) : nullptr;
    return record != nullptr && record->state != nullptr ? std::string_view(record->state) : std::string_view();
}

inline bool IsScreenUp(int32_t app) { return CurrentScreen().GetCurrentAppId() == app; }

// The main process of the mission in the mission slot, when it is the one
// of the descriptor; else null.
template <class tMain>
tMain* SlotMissionMain(int32_t descriptor) {
    const OverlayDescriptor* row = GetOverlayDescriptor(descriptor);
    const auto* script = row != nullptr ? dynamic_cast<const Script*>(row->module) : nullptr;
    if (script == nullptr || GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) != row->module) return nullptr;
    return static_cast<tMain*>(script->MainProcess());
}
