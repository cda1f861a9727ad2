#include "missions/main/MissionLauncher.h"

void cMissionLauncher::SetUp(const sFixedVector& triggerPoint, int32_t triggerHeading, uint32_t missionId,
                             uint32_t contactId, cMissionTitler* titler, const sFixedVector& doorPoint,
                             int32_t doorHeading, bool walkIn) {
    mOn = 0;
    mTriggerPoint = triggerPoint;
    mTriggerHeading = triggerHeading;
    mMissionId = missionId;
    mContactId = contactId;
    mTitler = titler;
    mDoorPoint = doorPoint;
    mDoorHeading = doorHeading;
    mWalkIn = walkIn ? 1 : 0;
}

void cMissionLauncher::SetCost(uint32_t item, uint32_t amount) {
    mCostItem = item;
    mCostAmount = amount;
}

void cMissionLauncher::SwitchOn(bool hasCost) {
    mHasCost = hasCost ? 1 : 0;
    mOn = 1;
}

void cMissionLauncher::SwitchOff() {
    mOn = 0;
}
