#pragma once
// The base of the tasks that make peds and the player act. What exists so
// far is finishing a task from outside, and the player's current app task
// (the task that runs a PDA mini-game for the player), which the mission
// replay finishes when a replay ends.

#include <array>
#include <cstdint>

class cTask {
public:
    cTask() = default;
    cTask(const cTask&) = delete;
    cTask& operator=(const cTask&) = delete;
    // A task that goes away stops being anyone's current app task.
    virtual ~cTask();

    // Ends the task at once.
    virtual void Finish() { mFinished = 1; }
    bool IsFinished() const { return mFinished != 0; }

private:
    uint8_t mFinished = 0;
};

namespace task_detail {
inline std::array<cTask*, 2> gPlayerAppTasks{};
}

// The player's current app task; null when none runs or for a bad index.
inline cTask* GetPlayerAppTask(int32_t player) {
    return player == 0 || player == 1 ? task_detail::gPlayerAppTasks[static_cast<size_t>(player)]
                                      : nullptr;
}
// The task holder of the player sets it when an app task starts and clears
// it when the task ends.
inline void SetPlayerAppTask(int32_t player, cTask* task) {
    if (player == 0 || player == 1) task_detail::gPlayerAppTasks[static_cast<size_t>(player)] = task;
}

inline cTask::~cTask() {
    for (cTask*& current : task_detail::gPlayerAppTasks) {
        if (current == this) current = nullptr;
    }
}
