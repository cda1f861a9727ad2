#pragma once
// A task of the player that runs one PDA screen (typically a touch
// mini-game) while the player stands or sits in the world, and hands the
// screen's result on. The player's current app task is published for the
// mission replay, which finishes it when a replay ends.

#include <array>
#include <cstdint>

#include "engine/ai/AITask.h"

class iAppTask : public iAITask {
public:
    explicit iAppTask(int32_t appId) : iAITask(kTaskOptionsCommon), mAppId(appId) {}
    // A task that goes away stops being anyone's current app task.
    ~iAppTask() override;

    // The app's states: asked for, opening, running, ended, ended and
    // kept, cancelled.
    static constexpr uint8_t kStateStart = 0;
    static constexpr uint8_t kStateOpening = 1;
    static constexpr uint8_t kStateRunning = 2;
    static constexpr uint8_t kStateCancelled = 5;

    int32_t GetAppId() const override { return mAppId; }
    // The task is cancelled: its next step finishes it. Closing the app it
    // runs comes with the app steps.
    virtual void Cancel() {
        mState = kStateCancelled;
        mFinishPending = 1;
    }
    bool IsFinishPending() const { return mFinishPending != 0; }
    uint8_t State() const { return mState; }
    bool IsAppRunning() const { return mState == kStateRunning; }

protected:
    void SetState(uint8_t state) { mState = state; }

private:
    int32_t mAppId;
    uint8_t mState = kStateStart;
    uint8_t mFinishPending = 0;
    [[maybe_unused]] uint8_t mSucceeded = 0;
    [[maybe_unused]] uint8_t mReturnToHud = 1;
};

// The player's current app task; null when none runs or for a bad index.
iAppTask* GetPlayerAppTask(int32_t player);
// The player's holder sets it when an app task starts and clears it when
// the task ends.
void SetPlayerAppTask(int32_t player, iAppTask* task);
// After a compaction of the task heap: the published tasks follow their
// blocks.
void RelocatePlayerAppTasks();
