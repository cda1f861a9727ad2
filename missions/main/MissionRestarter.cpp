#include "missions/main/MissionRestarter.h"

#include "script/runtime/HUDText.h"

void cMissionRestarter::Offer(uint32_t missionId, const sFixedVector& point, cMissionTitler* titler) {
    mMissionId = missionId;
    mPoint = point;
    mCountdown = kOfferFrames;
    mOffered = 1;
    mHelpShown = 0;
    mTitler = titler;
    mAwaitingMessage = true;
}

void cMissionRestarter::Cancel() {
    mOffered = 0;
    if (mHelpShown != 0) HUDText::ClearHelp();
    mHelpShown = 0;
    mAwaitingMessage = false;
    ++mCancels;
}

cMissionRestarter& MissionRestarter() {
    static cMissionRestarter restarter;
    return restarter;
}
