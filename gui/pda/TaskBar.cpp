#include "gui/pda/TaskBar.h"

#include "engine/core/MissionReplay.h"
#include "engine/core/ProgressRecord.h"

namespace Gui {

namespace {

const sSpriteFrame* FrameOf(const cSpriteFrames& set, int32_t n) {
    const std::span<const sSpriteFrame> frames = set.Frames();
    return n >= 0 && static_cast<size_t>(n) < frames.size() ? &frames[static_cast<size_t>(n)] : nullptr;
}

// The loader names a missing or malformed set in the log; a set that failed
// once is not read again, since the data does not change while the game
// runs, so it is logged once however often the menus come back.
bool LoadSet(cSpriteFrames& set, const char* name, int32_t flags, uint8_t& failed) {
    if (failed != 0) return false;
    if (LoadSpriteFrames(set, name, flags)) return true;
    set.Release();
    failed = 1;
    return false;
}

}  // namespace

void cTaskBar::Init() {
    if (mAlwaysLoaded.Count() == 0) LoadSet(mAlwaysLoaded, kAlwaysLoadedSetName, kAlwaysLoadedSetFlags, mAlwaysLoadedFailed);
    mShortcutFlag = 0;
}

void cTaskBar::DeInit() { mAlwaysLoaded.Release(); }

const sSpriteFrame* cTaskBar::GetSharedSpriteFrame(int32_t n) const { return FrameOf(mAlwaysLoaded, n); }

const sSpriteFrame* cTaskBar::GetPdaSpriteFrame(int32_t n) const { return FrameOf(mPdaSprites, n); }

void cTaskBar::LoadPdaSprites(bool load) {
    if (!load) {
        mPdaSprites.Release();
        mPdaLoaded = 0;
        return;
    }
    if (mPdaLoaded != 0) return;
    mPdaLoaded = LoadSet(mPdaSprites, kPdaSetName, 0, mPdaFailed) ? 1 : 0;
}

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
