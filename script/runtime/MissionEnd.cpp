#include "script/runtime/MissionEnd.h"

#include "engine/audio/SoundEffects.h"
#include "engine/core/MissionState.h"
#include "engine/core/PdaSettings.h"
#include "script/runtime/MissionFrame.h"

namespace {

// The PDA mode the end of a mission keeps; any other goes back to 0.
constexpr int32_t kKeptPdaMode = 1;

sMissionEndReport gLastReport;
uint32_t gReportCount = 0;

}  // namespace

void EndMission(bool passed, uint32_t kind, uint32_t textId) {
    // A run reports once: a later report (a death watcher still armed in a
    // pass state) is dropped whole, with no PDA word and no pass sound.
    if (!MissionFrame().TakeReport(passed, kind, textId)) return;
    gLastReport = {passed, static_cast<int32_t>(kind), static_cast<uint16_t>(textId)};
    ++gReportCount;
    cSeam<iMissionEndReports>::Get().OnMissionEnd(passed, kind, textId);
    if (PdaSettings().Mode() != kKeptPdaMode) PdaSettings().SetMode(0);
    // Sound 610 at full volume, silent while the effects switch is off.
    if (passed && kind == 0) PlayPassedSound();
}

const sMissionEndReport& LastMissionEnd() { return gLastReport; }

uint32_t MissionEndCount() { return gReportCount; }

bool IsMissionRunning() { return MissionState().IsMissionRunning(); }
