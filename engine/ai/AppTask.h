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

    int32_t GetAppId() const override { return mAppId; }
    // The next step finishes the task.
    virtual void Finish() { mFinishPending = 1; }
    bool IsFinishPending() const { return mFinishPending != 0; }

private:
    int32_t mAppId;
    // The step, outcome and return-to-HUD bytes of the app's own steps,
    // which set and read them once the player's app tasks run.
    [[maybe_unused]] uint8_t mState = 0;
    uint8_t mFinishPending = 0;
    [[maybe_unused]] uint8_t mSucceeded = 0;
    [[maybe_unused]] uint8_t mReturnToHud = 1;
};

// The player's current app task; null when none runs or for a bad index.
iAppTask* GetPlayerAppTask(int32_t player);
// The player's holder sets it when an app task starts and clears it when
// the task ends.
void SetPlayerAppTask(int32_t player, iAppTask* task);
