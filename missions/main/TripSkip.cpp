#include "missions/main/TripSkip.h"

#include "missions/main/ContextHelp.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/VehicleHandle.h"

cTripSkip::cTripSkip() : mSkipCallback(*this) {}

cTripSkip::~cTripSkip() { mSkipCallback.Clear(); }

void cTripSkip::OnMissionLaunched(uint32_t missionId) {
    if (missionId == mMissionId) {
        mPromptShown = 0;
        mSkipAvailable = mSkipState != kUnused ? 1 : 0;
        return;
    }
    mMissionId = missionId;
    mSkipPointCount = 0;
    mSkipState = kUnused;
    mPromptShown = 0;
    mSkipAvailable = 0;
}

void cTripSkip::Activate(bool flag) {
    if (flag) {
        // A prompt put up again while shown runs on one timer, not two.
        ClearCallbacks();
        ShowHelpTextWithCallback(kPromptText, kPromptFrames, false, false, 0, 0,
                                 MakePersistentCallback(this, MVK_SCRIPT_FN(cTripSkip::DoSkip)));
        WaitFrames(kPromptFrames, MakeCallback(MVK_SCRIPT_FN(cTripSkip::Deactivate)));
    } else {
        Deactivate();
    }
    mPromptShown = flag ? 1 : 0;
}

void cTripSkip::Deactivate() {
    ClearCallbacks();
    mSkipAvailable = 0;
    const bool wasShown = mPromptShown != 0;
    mPromptShown = 0;
    if (wasShown) ClearPromptLine();
}

void cTripSkip::ClearPromptLine() {
    // The context help put the prompt up as its own line: it takes it down
    // too, or it would count the line as up and refuse the next help.
    if (HasContextHelp() && ContextHelp().IsHelpUp() &&
        ContextHelp().LastShownText() == cContextHelp::kTripSkipText) {
        ContextHelp().DismissHelp();
        return;
    }
    HUDText::ClearHelp();
}

void cTripSkip::DoSkip() {
    mSkipCallback.Fire();
    Deactivate();
}

void cTripSkip::WarpPlayer() {
    // Missions set the state to a point's index before they warp; any other
    // value (the skip unused, or a point never registered) has no place to
    // go to.
    if (mSkipState < 0 || static_cast<uint32_t>(mSkipState) >= mSkipPointCount) return;
    const auto index = static_cast<size_t>(mSkipState);
    const sFixedVector& point = mSkipPoints[index];
    const ScriptPlayer& player = GetScriptPlayer(0);
    AdvanceClockByDistance(point, player.GetPosition());
    player.AbortTasks();
    Vehicle vehicle;
    int32_t seat = 0;
    if (player.GetVehicleAndSeat(vehicle, seat)) {
        player.WarpOutOfVehicleTo(point, 1, 1);
    } else {
        player.SetPosition(point, 1);
    }
    player.SetHeading(mSkipHeadings[index]);
}

bool cTripSkip::AddSkipPoint(const sFixedVector& point, int32_t heading) {
    if (mSkipPointCount >= kMaxSkipPoints) return false;
    // A mission relaunched registers its points again: the ones it stored
    // the first time are refused, so the skip keeps one of each. Only the
    // stored points count; the slots beyond them hold an older mission's.
    for (uint32_t n = 0; n < mSkipPointCount; ++n) {
        const sFixedVector& stored = mSkipPoints[n];
        if (stored.x == point.x && stored.y == point.y && stored.z == point.z && mSkipHeadings[n] == heading) {
            return false;
        }
    }
    mSkipPoints[mSkipPointCount] = point;
    mSkipHeadings[mSkipPointCount] = heading;
    ++mSkipPointCount;
    return true;
}

namespace {

// Not a static object: a process must not outlive the script runtime's
// pools and probe at program exit.
cTripSkip* gTripSkip = nullptr;

}  // namespace

cTripSkip& TripSkip() {
    if (gTripSkip == nullptr) gTripSkip = new cTripSkip();
    return *gTripSkip;
}

void ReleaseTripSkip() {
    delete gTripSkip;
    gTripSkip = nullptr;
}
