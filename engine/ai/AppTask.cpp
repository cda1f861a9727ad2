#include "engine/ai/AppTask.h"

#include "engine/ai/AITaskPool.h"

namespace {

std::array<iAppTask*, 2> gPlayerAppTasks{};

bool IsPlayer(int32_t player) { return player == 0 || player == 1; }

}  // namespace

iAppTask::~iAppTask() {
    for (iAppTask*& current : gPlayerAppTasks) {
        if (current == this) current = nullptr;
    }
}

iAppTask* GetPlayerAppTask(int32_t player) {
    return IsPlayer(player) ? gPlayerAppTasks[static_cast<size_t>(player)] : nullptr;
}

void SetPlayerAppTask(int32_t player, iAppTask* task) {
    if (IsPlayer(player)) gPlayerAppTasks[static_cast<size_t>(player)] = task;
}

void RelocatePlayerAppTasks() {
    for (iAppTask*& task : gPlayerAppTasks) AITaskPool().FixupPointer(task);
}
