#include "missions/main/MissionDirector.h"

#include "missions/main/MissionTables.h"

cMissionDirector::cMissionDirector() { Reset(); }

void cMissionDirector::Reset() {
    mRecordCount = 0;
    mRecords.fill(MissionRecord{});
    mMissionsPerContact.fill(0);
    mFirstMissionForced = 0;
    mBusy = 0;
    mPassed = 0;
    mEndGamePending = 0;
    mRefreshState = 0;
    mLauncherCount = 0;
    mPendingId = kNoMissionId;
    for (MissionContact& contact : mContacts) {
        contact.currentEntry = 0;
        contact.entryCount = 0;
    }
    mContactCount = 0;
    mMaxWantedLevel = 4;
    mHudButtonMode = 0;
    mQuitButton = 0;
}

void cMissionDirector::SetupContacts(bool storyStart) {
    Reset();
    BuildMissionTables(*this);
    mStoryStart = storyStart ? 1 : 0;
}

bool cMissionDirector::AddContactEntry(uint32_t contactId, const sFixedVector& startPoint, int32_t startHeading,
                                       const sFixedVector& doorPoint, int32_t doorHeading,
                                       const sFixedVector& walkInPoint, int32_t walkInHeading, uint32_t missionId) {
    int32_t index = FindContact(contactId);
    if (index < 0) {
        if (mContactCount >= kMaxContacts) return false;
        index = static_cast<int32_t>(mContactCount++);
        MissionContact& fresh = mContacts[static_cast<size_t>(index)];
        fresh = MissionContact{};
        fresh.contactId = contactId;
    }
    MissionContact& contact = mContacts[static_cast<size_t>(index)];
    if (contact.entryCount >= MissionContact::kMaxEntries) return false;
    const size_t at = contact.entryCount;
    contact.startPoints[at] = startPoint;
    contact.startHeadings[at] = startHeading;
    contact.doorPoints[at] = doorPoint;
    contact.doorHeadings[at] = doorHeading;
    contact.walkInPoints[at] = walkInPoint;
    contact.walkInHeadings[at] = walkInHeading;
    contact.missionIds[at] = missionId;
    if (missionId == kNoMissionId) contact.currentEntry = static_cast<uint32_t>(at);
    ++contact.entryCount;
    return true;
}

bool cMissionDirector::AddContactEntry(uint32_t contactId, const sMissionContactEntry& entry) {
    return AddContactEntry(contactId, entry.startPoint, entry.startHeading, entry.doorPoint, entry.doorHeading,
                           entry.walkInPoint, entry.walkInHeading, entry.missionId);
}

void cMissionDirector::RegisterOddJob(uint32_t id, tOverlayHandle descriptor, uint32_t textId) {
    if (mRecordCount >= kMaxRecords) return;
    MissionRecord& record = mRecords[mRecordCount++];
    record = MissionRecord{};
    record.overlay = descriptor;
    record.missionId = id;
    record.textId = textId;
}

void cMissionDirector::RegisterStoryMission(uint32_t act, uint32_t contactId, uint32_t id,
                                            tOverlayHandle descriptor, uint32_t textId) {
    if (mRecordCount >= kMaxRecords) return;
    RegisterOddJob(id, descriptor, textId);
    MissionRecord& record = mRecords[mRecordCount - 1];
    record.act = act;
    record.contactId = contactId;
    const int32_t contact = FindContact(contactId);
    if (contact >= 0) ++mMissionsPerContact[static_cast<size_t>(contact)];
}

MissionRecord* cMissionDirector::LastRecord() {
    return mRecordCount == 0 ? nullptr : &mRecords[mRecordCount - 1];
}

void cMissionDirector::SetLastWalkIn(bool walkIn) {
    if (MissionRecord* record = LastRecord()) record->walkIn = walkIn ? 1 : 0;
}

void cMissionDirector::SetLastEntryCost(uint32_t item, uint32_t amount) {
    if (MissionRecord* record = LastRecord()) {
        record->entryCostItem = item;
        record->entryCostAmount = amount;
    }
}

void cMissionDirector::AddPrerequisite(uint32_t id, uint32_t prerequisiteId) {
    MissionRecord* record = FindMutableRecord(id);
    if (record == nullptr) return;
    for (uint32_t& slot : record->prerequisites) {
        if (record->prerequisiteCount >= kMaxPrerequisites) return;
        if (slot == kNoMissionId) {
            slot = prerequisiteId;
            ++record->prerequisiteCount;
            return;
        }
    }
}

void cMissionDirector::SetUnlockEmail(uint32_t id, uint32_t emailId) {
    if (MissionRecord* record = FindMutableRecord(id)) record->unlockEmail = emailId;
}

const MissionRecord* cMissionDirector::Record(int32_t index) const {
    if (index < 0 || static_cast<uint32_t>(index) >= mRecordCount) return nullptr;
    return &mRecords[static_cast<size_t>(index)];
}

int32_t cMissionDirector::FindRecord(uint32_t missionId) const {
    for (uint32_t i = 0; i < mRecordCount; ++i) {
        if (mRecords[i].missionId == missionId) return static_cast<int32_t>(i);
    }
    return -1;
}

const MissionRecord* cMissionDirector::FindRecordOf(uint32_t missionId) const { return Record(FindRecord(missionId)); }

MissionRecord* cMissionDirector::FindMutableRecord(uint32_t missionId) {
    const int32_t index = FindRecord(missionId);
    return index < 0 ? nullptr : &mRecords[static_cast<size_t>(index)];
}

uint32_t cMissionDirector::RecordMissionId(int32_t index) const {
    const MissionRecord* record = Record(index);
    return record != nullptr ? record->missionId : kNoMissionId;
}

const MissionContact* cMissionDirector::Contact(int32_t index) const {
    if (index < 0 || static_cast<uint32_t>(index) >= mContactCount) return nullptr;
    return &mContacts[static_cast<size_t>(index)];
}

int32_t cMissionDirector::FindContact(uint32_t contactId) const {
    for (uint32_t i = 0; i < mContactCount; ++i) {
        if (mContacts[i].contactId == contactId) return static_cast<int32_t>(i);
    }
    return -1;
}

uint32_t cMissionDirector::MissionsForContact(int32_t index) const {
    if (index < 0 || static_cast<uint32_t>(index) >= mContactCount) return 0;
    return mMissionsPerContact[static_cast<size_t>(index)];
}
