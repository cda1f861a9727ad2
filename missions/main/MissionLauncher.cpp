#include "missions/main/MissionLauncher.h"

#include "engine/core/ProgressRecord.h"
#include "engine/foundation/Trace.h"
#include "missions/main/GarageManager.h"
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
    return mMissionActive != 0 || IsOverlayRunning(mCurrentModule) ||
           GetOverlayManager().IsSlotUsed(OverlayManager::kMissionSlot);
}

bool cMissionLauncher::SetContactStoryStage(int32_t contactId, int32_t stage) {
    for (int32_t i = 0; i < mContactCount; ++i) {
        sContactRecord& record = mContacts[static_cast<size_t>(i)];
        if (record.contactId == contactId) {
            record.stage = stage;
            return true;
        }
    }
    if (mContactCount >= kMaxContactRecords) return false;
    mContacts[static_cast<size_t>(mContactCount)] = sContactRecord{contactId, stage};
    ++mContactCount;
    return true;
}

int32_t cMissionLauncher::ContactStoryStage(int32_t contactId) const {
    for (int32_t i = 0; i < mContactCount; ++i) {
        const sContactRecord& record = mContacts[static_cast<size_t>(i)];
        if (record.contactId == contactId) return record.stage;
    }
    return 0;
}

cMissionLauncher& MissionLauncher() {
    static cMissionLauncher launcher;
    return launcher;
}

bool IsMissionComplete(int32_t missionId) { return MissionLauncher().IsComplete(missionId); }

int32_t GetContactStoryStage(const cMissionLauncher& launcher, int32_t contactId) {
    return launcher.ContactStoryStage(contactId);
}

int32_t GetGarageIdAt(const sFixedVector& point) {
    const GarageManager& garages = GetGarageManager();
    for (int32_t i = 0; i < garages.GarageCount(); ++i) {
        const sFixedVector& at = garages.Garage(i)->position;
        if (at.x == point.x && at.y == point.y && at.z == point.z) return i;
    }
    return -1;
}

int32_t GetGarageKindIcon(int32_t kind) {
    constexpr std::array<int32_t, 3> kIcons = {116, 5, 95};
    return (kind >= 0 && kind < static_cast<int32_t>(kIcons.size())) ? kIcons[static_cast<size_t>(kind)] : -1;
}

sFixedVector GetMissionStartPosition(const cMissionLauncher& /*launcher*/, int32_t /*missionTextId*/,
                                     int32_t variant) {
    if (variant < 0 || variant > 2) return {0, 0, 0};
    return {0, 2048, 0};
}

namespace {

bool EmptyTableEntry(int32_t& textId, sFixedVector& position) {
    textId = 0;
    position = {0, 0, 0};
    return false;
}

}  // namespace

bool GetTable33Entry(int32_t /*index*/, int32_t& textId, sFixedVector& position) {
    return EmptyTableEntry(textId, position);
}

bool GetTable46Entry(int32_t /*index*/, int32_t& textId, sFixedVector& position) {
    return EmptyTableEntry(textId, position);
}

int32_t IsMissionHighlighted(const cMissionLauncher& /*launcher*/, int32_t /*missionTextId*/) { return 0; }

int32_t IsMissionStartAvailable(const cMissionLauncher::sStartEntry& entry) {
    constexpr int32_t kGatedKind = 1006;
    if (entry.kind == kGatedKind) return 0;
    return entry.missionTextId > 0 ? 1 : 0;
}
