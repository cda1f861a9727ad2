#include "engine/ai/AppTask.h"

#include "engine/ai/AITaskPool.h"
#include "engine/ai/TaskManager.h"
#include "engine/core/CurrentScreen.h"
#include "engine/core/HudRequests.h"
#include "engine/peds/Player.h"

namespace {

// The PDA is the local player's, so the sequence that keeps the HUD message
// is the current player's.
bool IsDeathOrArrestRunning() {
    const cPlayer* player = PlayerTable().Current();
    return player != nullptr && player->IsRespawnSequenceRunning();
}

}  // namespace

int32_t iAppTask::GetWaitingAppId(const cPlayer& player, int32_t mode) {
    const cTaskManager* tasks = player.GetActiveTaskList();
    return tasks != nullptr ? tasks->GetPrimaryAppId(mode == kAnyState) : -1;
}

iAppTask::iAppTask(int32_t appId) : iAITask(kTaskOptionsCommon), mAppId(appId) {}

iAppTask::~iAppTask() {
    if (mState == kStateRunning) iAppTask::CloseApp();
    DeleteChain(mQueuedSubTask);
    mQueuedSubTask = nullptr;
}

void iAppTask::Process(sTaskContext& context, sTaskResult& result) {
    if (mFinishPending != 0) {
        mFinishPending = 0;
        result.End(mSucceeded != 0 ? 1 : 0);
        return;
    }
    if (!CanRun(context)) {
        mFinishPending = 1;
        mSucceeded = 0;
        return;
    }
    if (SubTask() != nullptr) {
        sTaskContext sub = context;
        if (mQueuedSubTask != nullptr) sub.abort = 1;
        RunSubTask(sub, result);
        FinishSubTaskStep(sub, result);
    }
    if (mQueuedSubTask != nullptr && SubTask() == nullptr) {
        SetSubTask(context, mQueuedSubTask);
        mQueuedSubTask = nullptr;
    }

    iCurrentScreen& screen = CurrentScreen();
    switch (mState) {
        case kStateStart:
            // The death or arrest screen keeps the PDA until the sequence
            // gives the HUD back: a game asked for meanwhile (a script that
            // went on a frame past the death) would take its place, and the
            // way back from it leaves the cover up over the new life.
            if (IsDeathOrArrestRunning()) break;
            if (screen.GetCurrentAppId() != mAppId) screen.OpenAppForTask(mAppId);
            mState = OnAppRequested(context);
            break;
        case kStateOpening: {
            if (!screen.IsAppSwitching() && screen.IsShowingApp(mAppId)) mState = kStateRunning;
            break;
        }
        case kStateRunning: {
            if (screen.IsShowingApp(mAppId) && screen.IsCurrentAppFinished()) {
                screen.OnCurrentAppTaskFinished();
                const int32_t appResult = screen.CurrentAppResult();
                const bool ends = OnAppResult(appResult, context) && screen.CurrentAppEndsTaskOnClose();
                mState = ends ? kStateEnded : kStateKept;
                CloseApp();
            }
            break;
        }
        case kStateEnded:
            // Finished at the next step; this step's finished stays as the
            // caller left it.
            mFinishPending = 1;
            mSucceeded = 0;
            return;
        case kStateCancelled:
            mFinishPending = 1;
            mSucceeded = 0;
            break;
        default:
            break;
    }
    result.finished = 0;
}

void iAppTask::OnDelete() {
    if (mState == kStateRunning) CloseApp();
    mState = kStateStart;
    iAITask::OnDelete();
}

void iAppTask::Reset(sTaskContext&) { Cancel(); }

void iAppTask::Relocate() {
    AITaskPool().FixupPointer(mQueuedSubTask);
    iAITask::Relocate();
}

void iAppTask::Cancel() {
    if (mState == kStateRunning) CloseApp();
    mState = kStateCancelled;
}

uint8_t iAppTask::OnAppRequested(sTaskContext&) { return kStateOpening; }

void iAppTask::CloseApp() {
    iCurrentScreen& screen = CurrentScreen();
    if (screen.GetCurrentAppId() != mAppId) return;
    if (!IsDeathOrArrestRunning() && mAppId >= kFirstMessageAppId) HudScreenRequests().FlagMessageForRemoval();
    // A switch under way to another screen is left to run; the switch that
    // is still bringing this app in is not, or the app would stay up with
    // no task behind it (a hot-wiring screen left over the street once the
    // player is out of the car).
    const bool switchingAway = screen.IsAppSwitching() && screen.GetNextAppId() != mAppId;
    if (!switchingAway && mReturnToHud != 0) screen.OpenApp(kHudAppId);
}

void iAppTask::QueueSubTask(iAITask* task) {
    if (task == mQueuedSubTask) return;
    DeleteChain(mQueuedSubTask);
    mQueuedSubTask = task;
}

iAppTask* GetPrimaryAppTask(const cTaskManager& tasks) {
    if (tasks.GetPrimaryAppId(true) == -1) return nullptr;
    iAITask* root = tasks.PendingRoot(cTaskManager::kPrimarySlot);
    if (root == nullptr) root = tasks.RunningRoot(cTaskManager::kPrimarySlot);
    return dynamic_cast<iAppTask*>(root);
}
