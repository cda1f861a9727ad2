#include "script/runtime/MissionEnd.h"

#include "missions/main/MissionDirector.h"

namespace {

sMissionEndReport gLastReport;
uint32_t gReportCount = 0;

}  // namespace

void EndMission(bool passed, int32_t failKind, uint16_t failTextId) {
    gLastReport = {passed, failKind, failTextId};
    ++gReportCount;
    MissionDirector().OnMissionEnd(passed, static_cast<uint32_t>(failKind), failTextId);
}

const sMissionEndReport& LastMissionEnd() { return gLastReport; }

uint32_t MissionEndCount() { return gReportCount; }

bool IsMissionRunning() { return MissionDirector().IsMissionRunning(); }
