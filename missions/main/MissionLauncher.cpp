#include "missions/main/MissionLauncher.h"

#include "engine/core/ProgressRecord.h"
#include "engine/foundation/Trace.h"
#include "script/runtime/OverlayManager.h"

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

bool cMissionLauncher::IsComplete(int32_t missionId) const {
    const int32_t index = FindRecord(missionId);
    if (index < 0) return false;
    return cProgressRecord::IsMissionPassed(static_cast<uint32_t>(index));
}

bool cMissionLauncher::IsMissionRunning() const {
    return mMissionActive != 0 || GetOverlayManager().IsSlotUsed(OverlayManager::kMissionSlot);
}

cMissionLauncher& MissionLauncher() {
    static cMissionLauncher launcher;
    return launcher;
}

bool IsMissionComplete(int32_t missionId) { return MissionLauncher().IsComplete(missionId); }
