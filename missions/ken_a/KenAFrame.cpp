/*
 * Looks up and registers the act's modules and turns a mission's outcome into the values that
 * EndMission takes. The row lookup checks the id before registration compares class names, and the
 * failure path builds its report in FailReport before sending it. The player tests read the first
 * player afresh on each call, so an answer holds only for that moment.
 */
#include "missions/ken_a/KenAFrame.h"

#include <string_view>

#include "engine/foundation/Trace.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/OverlayManager.h"

namespace kena {

namespace {

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

}  // namespace

const sModuleRow* FindModuleRow(uint32_t missionId) {
    // The ids run without a gap, so the offset is the row: 945 gives row 0, 953 gives row 8, and
    // 954 is refused.
    if (missionId < kFirstMissionId || missionId >= kFirstMissionId + kModuleCount) return nullptr;
    return &kModules[missionId - kFirstMissionId];
}

bool RegisterModule(uint32_t missionId, cOverlay& module) {
    const sModuleRow* row = FindModuleRow(missionId);
    if (row == nullptr) {
        Trace("kena::RegisterModule: %s names mission %u, outside the act", module.Name(), missionId);
        return false;
    }
    // Wrapped in a string_view so that the characters are compared, not the two pointers.
    if (std::string_view(module.Name()) != row->moduleClass) {
        Trace("kena::RegisterModule: %s is not mission %u's module %s", module.Name(), missionId, row->moduleClass);
        return false;
    }
    return RegisterOverlayModule(row->descriptor, module);
}

bool IsPlayerUp() { return Player().IsValid() && Player().IsAlive(); }

// A dead player already flagged as wasted gives false here; a dead or invalid one without that
// flag gives true.
bool IsPlayerLostUnreported() { return !IsPlayerUp() && !Player().IsWastedOrBusted(); }

sEndReport FailReport(uint32_t reasonText, bool wastedOrBustedFirst) {
    if (wastedOrBustedFirst && Player().IsWastedOrBusted()) return {false, kKindNone, 0};
    if (reasonText == kNoReason) return {false, kKindNone, 0};
    return {false, kKindMissionReason, reasonText};
}

void EndFailed(uint32_t reasonText, bool wastedOrBustedFirst) {
    const sEndReport report = FailReport(reasonText, wastedOrBustedFirst);
    EndMission(report.passed, report.kind, report.textId);
}

void EndPassed() { EndMission(true, kKindNone, 0); }

bool EndPassedUnlessWastedOrBusted() {
    if (Player().IsWastedOrBusted()) return false;
    EndPassed();
    return true;
}

bool IsScreenFadedOut(const sFadeScreens& screens) {
    // The query takes its flags first screen first.
    return IsFadedOut(GetPlayer(0), screens.first, screens.second);
}

}  // namespace kena
