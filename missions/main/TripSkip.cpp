#include "missions/main/TripSkip.h"

void cTripSkip::OnMissionLaunched(uint32_t missionId) {
    if (missionId == mMissionId) {
        mPromptShown = 0;
        mSkipAvailable = mSkipState != -1 ? 1 : 0;
        return;
    }
    mMissionId = missionId;
    mSkipPointCount = 0;
    mSkipState = -1;
    mPromptShown = 0;
    mSkipAvailable = 0;
}

cTripSkip& TripSkip() {
    static cTripSkip skip;
    return skip;
}
