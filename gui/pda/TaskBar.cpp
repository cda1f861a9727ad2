#include "gui/pda/TaskBar.h"

#include <algorithm>

#include "engine/core/MissionReplay.h"
#include "engine/core/ProgressRecord.h"
#include "engine/foundation/Trace.h"
#include "gui/window/MessageBox.h"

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

// The message box's id among the task bar's windows.
constexpr uint8_t kMessageBoxId = 200;

}  // namespace

cTaskBar::cTaskBar() = default;
cTaskBar::~cTaskBar() = default;

void cTaskBar::PushAppHistory(int32_t id) {
    if (mHistoryCount == kHistorySize) {
        std::copy(mHistory.begin() + 1, mHistory.end(), mHistory.begin());
        --mHistoryCount;
    }
    mHistory[static_cast<size_t>(mHistoryCount++)] = id;
}

int32_t cTaskBar::HistoryEntry(int32_t fromNewest) const {
    if (fromNewest < 0 || fromNewest >= mHistoryCount) return -1;
    return mHistory[static_cast<size_t>(mHistoryCount - 1 - fromNewest)];
}

cMessageBox* cTaskBar::MessageBox() {
    if (mMessageBox == nullptr && mMessageBoxFailed == 0) {
        cMessageBox* box = new cMessageBox(kMessageBoxId, nullptr);
        if (box == nullptr || !box->Init()) {
            // Tried once: a heap too full for it now stays too full.
            Trace("Task bar: the message box could not be made");
            delete box;
            mMessageBoxFailed = 1;
            return nullptr;
        }
        mMessageBox = box;
    }
    return mMessageBox;
}

bool cTaskBar::IsMessageBoxShown() const { return mMessageBox != nullptr && mMessageBox->mShown != 0; }

void cTaskBar::InputUpdate(int32_t slot) {
    if (IsMessageBoxShown()) mMessageBox->InputUpdate(slot);
}

void cTaskBar::Draw(int32_t pass) {
    if (mMessageBox != nullptr) mMessageBox->Draw(pass);
}

void cTaskBar::Update() {
    if (mMessageBox != nullptr) mMessageBox->Update();
}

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
