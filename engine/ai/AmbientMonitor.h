#pragma once
// The transparent wrapper round the primary task of an ambient ped on foot:
// its sub-task does the work and is the active task. The holder alone makes
// and removes it. Before the sub-task's step it looks at what the ped's
// sensor cone sees; an enemy the ped may attack makes it shout, switches on
// a police car's siren and puts a cKill against the enemy into the ped's
// secondary slot, which preempts the primary chain (this one included).

#include <cstdint>

#include "engine/ai/AITask.h"

class cEntity;
class cVehicle;

class cAmbientMonitor : public iAITask {
public:
    static constexpr sTaskTypeTag kTypeTag{kTaskTypeOther, 28};
    // With this option bit the monitor only looks while the ped's group
    // has no leader at the wheel.
    static constexpr uint32_t kOptionGroupWatch = 1u << 31;
    static constexpr int32_t kEnemySpeech = 3;
    static constexpr int32_t kEnemySpeechVolume = 100;
    static constexpr int32_t kEnemySpeechDistance = 600;
    // The attack's own bit beside the monitor's option word.
    static constexpr uint8_t kKillFlag = 1;

    // options: the wrapped task's option word.
    cAmbientMonitor(iAITask* wrapped, cPed* owner, uint32_t options);

    // The reaction to an enemy, or else the sub-task's step; the monitor
    // ends in the same step as its sub-task, with its outcome, and fails
    // when it lost it.
    void Process(sTaskContext& context, sTaskResult& result) override;
    void Reset(sTaskContext&) override {}
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }
    bool DelegatesToSubTask() const override { return true; }

    static bool IsPoliceVehicleModel(const cVehicle& vehicle);

private:
    bool IsLookingThisFrame(const cPed& ped) const;
    // True when the ped reacted (the sub-task does not run this frame).
    bool ReactToEnemy(sTaskContext& context, cPed& ped);
};
static_assert(sizeof(cAmbientMonitor) <= iAITask::kMaxTaskBytes);

// The step of a transparent wrapper that ends with its sub-task: finished
// and removed with the sub-task's outcome when it finished, failed when
// the sub-task is gone.
void RunWrappedSubTask(iAITask& wrapper, sTaskContext& context, sTaskResult& result);
