#include "gui/pda/TaskBar.h"

#include "engine/core/MissionReplay.h"
#include "engine/core/ProgressRecord.h"

namespace Gui {

void cTaskBar::RecountMail(int32_t) {
    mUnreadMail = 0;
    mMailHighlighted = 0;
    const uint32_t count = cProgressRecord::GetEmailCount();
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t flags = cProgressRecord::GetEmail(i).flags;
        if ((flags & kEmailUnread) == 0) continue;
        ++mUnreadMail;
        if ((flags & kEmailFlagB) != 0) mMailHighlighted = 1;
    }
    ++mRecounts;
}

void cTaskBar::SetReplayLock(bool on) {
    mReplayLock = on ? 1 : 0;
    mReplayModeLock = ReplayMgr().IsReplayMode() ? 1 : 0;
}

}  // namespace Gui

Gui::cTaskBar& TaskBar() {
    static Gui::cTaskBar taskBar;
    return taskBar;
}
