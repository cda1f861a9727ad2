#include "missions/main/MissionLauncher.h"

#include "engine/foundation/Trace.h"

const sMissionRecord* cMissionLauncher::Record(int32_t index) const {
    if (index < 0 || index >= mRecordCount) return nullptr;
    return &mRecords[static_cast<size_t>(index)];
}

bool cMissionLauncher::AddRecord(int32_t missionId) {
    if (mRecordCount >= kMaxRecords) {
        Trace("cMissionLauncher: no room for mission %d", missionId);
        return false;
    }
    mRecords[static_cast<size_t>(mRecordCount)] = sMissionRecord{missionId, {}};
    ++mRecordCount;
    return true;
}

int32_t cMissionLauncher::FindRecord(int32_t missionId) const {
    for (int32_t i = 0; i < mRecordCount; ++i) {
        if (mRecords[static_cast<size_t>(i)].missionId == missionId) return i;
    }
    return -1;
}

cMissionLauncher& MissionLauncher() {
    static cMissionLauncher launcher;
    return launcher;
}
