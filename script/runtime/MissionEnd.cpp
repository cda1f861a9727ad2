#include "script/runtime/MissionEnd.h"

#include "missions/main/MissionLauncher.h"

namespace {

sMissionEndReport gLastReport;
uint32_t gReportCount = 0;

}  // namespace

void EndMission(bool passed, int32_t failKind, uint16_t failTextId) {
    gLastReport = {passed, failKind, failTextId};
    ++gReportCount;
}

const sMissionEndReport& LastMissionEnd() { return gLastReport; }

uint32_t MissionEndCount() { return gReportCount; }

bool IsMissionRunning() { return MissionLauncher().IsMissionRunning(); }
