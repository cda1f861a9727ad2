#pragma once
// Shows a mission's title as the mission starts, once any fade has ended,
// and takes it away again when the screen fades out within the next 150
// frames (the mission cut straight to a scene). The mission launcher owns
// one: it sets the title and schedules DoTitle.

#include <cstdint>

#include "script/runtime/ScriptProcess.h"

class cMissionTitler : public cScriptProcess<cMissionTitler, 10> {
public:
    // The car yard job, which never shows a title.
    static constexpr int32_t kUntitledMission = 839;
    static constexpr int32_t kChecks = 15;
    static constexpr int32_t kCheckFrames = 10;

    cMissionTitler() = default;

    // The mission whose title the next DoTitle shows; the checks start
    // again.
    void SetTitle(int32_t titleId) {
        mTitleId = titleId;
        mChecksDone = 0;
    }
    // SetTitle, then DoTitle after the frames.
    void ScheduleTitle(int32_t titleId, int32_t frames);

    void DoTitle();
    void CheckForSkip();

    int32_t TitleId() const { return mTitleId; }
    int32_t ChecksDone() const { return mChecksDone; }

private:
    int32_t mChecksDone = 0;
    int32_t mTitleId = 0;
};
