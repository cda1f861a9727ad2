#pragma once
// A task of the player that runs one PDA screen (typically a touch
// mini-game) while the player stands or sits in the world: it opens the
// app, waits until the app has finished, hands the app's result on and
// returns the PDA to the HUD. It runs as the root of the player's primary
// slot.

#include <cstdint>

#include "engine/ai/AITask.h"

class cPlayer;
class cTaskManager;

class iAppTask : public iAITask {
public:
    // The app's states: asked for, opening, running, ended, ended and
    // kept, cancelled.
    static constexpr uint8_t kStateStart = 0;
    static constexpr uint8_t kStateOpening = 1;
    static constexpr uint8_t kStateRunning = 2;
    static constexpr uint8_t kStateEnded = 3;
    static constexpr uint8_t kStateKept = 4;
    static constexpr uint8_t kStateCancelled = 5;

    static constexpr int32_t kHudAppId = 16;
    // From this id on an app's close takes the HUD message with it.
    static constexpr int32_t kFirstMessageAppId = 52;

    explicit iAppTask(int32_t appId);
    // An app still running is closed (by the base's close: a class's own
    // close is gone by now). A queued task never taken over goes too.
    ~iAppTask() override;

    void Process(sTaskContext& context, sTaskResult& result) override;
    void OnDelete() override;
    void Reset(sTaskContext& context) override;
    int32_t GetAppId() const override { return mAppId; }
    void Relocate() override;

    // Whether the player is where the app can be played; false finishes
    // the task at its next step.
    virtual bool CanRun(const sTaskContext& context) const = 0;
    // The app has ended with this result: true ends the task, false keeps
    // it until it is cancelled or replaced.
    virtual bool OnAppResult(int32_t result, sTaskContext& context) = 0;
    // The task's next step finishes it; a running app is closed now.
    virtual void Cancel();
    // The state that follows the app request.
    virtual uint8_t OnAppRequested(sTaskContext& context);
    // Only while the PDA shows this task's app: the HUD message goes with a
    // screen of its own unless a death or arrest sequence runs, and the PDA
    // returns to the HUD unless it is switching to another app already
    // (the switch still bringing this app in is no such switch).
    virtual void CloseApp();

    // A task handed in from outside (an animation to play over the app)
    // becomes the sub-task at the next step, aborting the one that runs.
    // The task takes it over; one still queued replaces the older one.
    void QueueSubTask(iAITask* task);
    iAITask* QueuedSubTask() const { return mQueuedSubTask; }

    // The app id of the player's app task, or -1: with kWaitingOnly only
    // while the task waits on its running app, with kAnyState in any state.
    // The PDA asks whether a mini-game is still wanted when its switch
    // point comes.
    static constexpr int32_t kWaitingOnly = 0;
    static constexpr int32_t kAnyState = 1;
    static int32_t GetWaitingAppId(const cPlayer& player, int32_t mode);

    uint8_t State() const { return mState; }
    bool IsAppRunning() const { return mState == kStateRunning; }
    bool ReturnsToHud() const { return mReturnToHud != 0; }

protected:
    void SetState(uint8_t state) { mState = state; }
    void SetReturnToHud(bool on) { mReturnToHud = on ? 1 : 0; }

private:
    int32_t mAppId;
    iAITask* mQueuedSubTask = nullptr;
    uint8_t mState = kStateStart;
    uint8_t mFinishPending = 0;
    // Never set: an app task always finishes with outcome 0.
    uint8_t mSucceeded = 0;
    uint8_t mReturnToHud = 1;
};

// The app task at the root of the holder's primary slot (pending, else
// running) when that root runs an app; null otherwise.
iAppTask* GetPrimaryAppTask(const cTaskManager& tasks);
