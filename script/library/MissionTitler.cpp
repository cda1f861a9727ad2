/*
 * Puts a mission's title up once the first player's screen is clear of fades, then looks every 10
 * frames for a fade-out that takes it down early. DoTitle repeats itself each frame until the fade
 * is over, then hands on to CheckForSkip.
 */
#include "script/library/MissionTitler.h"

#include "script/runtime/CameraCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/PlayerIndexHandle.h"

namespace {

// The first player's first fader decides.
bool FirstFaderFading() { return IsFading(GetPlayer(0), true, false); }
bool FirstFaderCovering() { return IsFadedOut(GetPlayer(0), true, false); }

}  // namespace

void cMissionTitler::ScheduleTitle(int32_t titleId, int32_t frames) {
    ClearCallbacks();
    SetTitle(titleId);
    WaitFrames(frames, MakeCallback(MVK_SCRIPT_FN(cMissionTitler::DoTitle)));
}

void cMissionTitler::DoTitle() {
    ClearCallbacks();
    if (mTitleId != kUntitledMission && IsMissionRunning()) {
        if (FirstFaderFading() || FirstFaderCovering()) {
            WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cMissionTitler::DoTitle)));
            return;
        }
        // Mission ids are the text ids of the missions' names.
        ShowMissionTitle(mTitleId, static_cast<uint16_t>(mTitleId));
    }
    CheckForSkip();
}

void cMissionTitler::CheckForSkip() {
    ClearCallbacks();
    if (FirstFaderCovering()) {
        ClearMissionTitle();
        return;
    }
    ++mChecksDone;
    // DoTitle runs the first check at once, so 15 checks 10 frames apart end 140 frames after it.
    // The count starts again only in SetTitle.
    if (mChecksDone >= kChecks) return;
    WaitFrames(kCheckFrames, MakeCallback(MVK_SCRIPT_FN(cMissionTitler::CheckForSkip)));
}
