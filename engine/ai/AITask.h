#pragma once
// The base of every task: an object of the task heap that drives its owner
// (a ped, the player or a vehicle) for as long as it runs. Each frame the
// owner's holder runs its tasks; the running task writes the owner's wishes
// into the owner's control record. Tasks nest: a task may hand its work to a
// sub-task, so a holder slot holds a chain from a root down to the task that
// is active now. A task owns its sub-task and, through it, the chain below.

#include <cstddef>
#include <cstdint>

#include "engine/peds/AINodes.h"

class cEntity;
class cPed;
struct sAITarget;
struct sContact;
struct sProcessContext;

// Every concrete task class has one static tag; its address identifies the
// class, its type is the kind scripts and peds ask about (10: other).
struct sTaskTypeTag {
    int32_t type;
    int32_t classNumber;
};
inline constexpr int32_t kTaskTypeOther = 10;

// A look-up of tasks: by the tag's address (IsType, FindInChain) or by its
// type (FindInChainByType). A tag address converts to the query for it.
struct sTaskQuery {
    constexpr sTaskQuery(const sTaskTypeTag* queried) : type(queried->type), tag(queried) {}
    int32_t type;
    const sTaskTypeTag* tag;
    int32_t spare = -1;
};

// The option word most creators pass, and the framework's own bits.
inline constexpr uint32_t kTaskOptionsCommon = 0x41B;
inline constexpr uint32_t kTaskOptionPersistent = 1u << 30;
inline constexpr uint32_t kTaskOptionHurry = 1u << 29;

class iAITask;

// What a task's step is run with; a parent builds a copy for its sub-task.
struct sTaskContext {
    cPed* ped = nullptr;
    cEntity* vehicle = nullptr;
    iAITask* task = nullptr;
    iAITask* root = nullptr;
    // The chain must stop.
    uint8_t abort = 0;
    uint8_t spare = 0;
    // A task waits in a higher slot; this chain is put aside after the step.
    uint8_t suspendRequested = 0;
    // 0 for a task whose persistent bit is set.
    uint8_t mayFinish = 1;
    uint8_t values[2] = {};
    uint64_t word = 0;
};

// What a task's step reports; shared by a parent with its sub-task.
struct sTaskResult {
    sProcessContext* record = nullptr;
    uint8_t finished = 0;
    // 1 success, 0 failure; read together with finished.
    uint8_t outcome = 0;
    uint8_t remove = 0;

    // The task is over and leaves its holder: outcome 1 succeeded, 0 failed.
    void End(uint8_t endOutcome) {
        finished = 1;
        outcome = endOutcome;
        remove = 1;
    }
    // Over and leaving, with the outcome as it stands (what a sub-task's
    // step left in it).
    void EndKeepingOutcome() {
        finished = 1;
        remove = 1;
    }
};

class iAITask {
public:
    // The task heap's limits.
    static constexpr uint32_t kMaxTaskBytes = 256;

    // From the task heap: null when it has no room (or the class is larger
    // than a task may be), and the new-expression then gives null.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    // A task is not relocatable while it is being built: its creator holds
    // it on the stack until a holder or a parent takes it.
    explicit iAITask(uint32_t options);
    iAITask(const iAITask&) = delete;
    iAITask& operator=(const iAITask&) = delete;
    // Deletes the whole sub-task chain, one task at a time.
    virtual ~iAITask();

    // --- virtual operations, in slot order ---
    virtual void Process(sTaskContext& context, sTaskResult& result) = 0;
    // The last chance to undo side effects; overrides call the base. The
    // block stays pinned until it is freed right after, so side effects that
    // make tasks (and so may compact the heap) cannot move it.
    virtual void OnDelete() {}
    // Forgets progress so that the task can start again after preemption.
    virtual void Reset(sTaskContext& context) = 0;
    virtual const sTaskTypeTag* GetTypeTag() const = 0;
    // The next node of a spline the task owns; kNoNodeRef for none (0 is
    // a node: the first of ai.bin).
    virtual int32_t ChooseNextNode(AINodeRef current, AINodeRef previous, uint8_t& lane, int32_t& flag);
    // Forwards; null at the end.
    virtual const sAITarget* GetMoveTarget() const;
    virtual void RouteHook() {}
    virtual bool IsType(const sTaskQuery& query) const { return query.tag == GetTypeTag(); }
    // Wrappers whose sub-task is the real active task.
    virtual bool DelegatesToSubTask() const { return false; }
    virtual bool IsInterruptible() const { return true; }
    virtual bool IsCancellable() const { return true; }
    virtual bool IsTargeting(const cEntity&) const { return false; }
    virtual bool IsReclaimable() const { return false; }
    virtual bool IsPairTask() const { return false; }
    // A contact of the owner; forwards. Clearing proceed cancels it.
    virtual void OnCollision(cEntity& other, const sContact& contact, uint8_t& proceed);
    virtual void StopAnimation();
    // The PDA app the task runs; -1 for none.
    virtual int32_t GetAppId() const { return -1; }
    // The aiming of a seated occupant allowed to shoot from its vehicle:
    // out of its seat's side (the player with vehicle aim: at its cone's
    // target), firing from the vehicle when the cone's target lies in that
    // shot.
    virtual void AimFromVehicle(sTaskContext& context, sTaskResult& result);
    // After a compaction of the task heap: the sub-task pointer follows its
    // block, then the sub-task relocates. Overrides rewrite every other
    // pointer they keep into the heap, then call the base.
    virtual void Relocate();

    // --- common operations ---
    uint32_t Options() const { return mOptions; }
    // For the tasks whose option bits follow a setting of their owner.
    void SetOption(uint32_t bits, bool on) { mOptions = on ? mOptions | bits : mOptions & ~bits; }
    iAITask* SubTask() const { return mSubTask; }
    void MarkBeingDestroyed() { mBytes[3] = 1; }
    // The task becomes this task's sub-task, with this task's relocatable
    // mark; the old pointer is overwritten, so callers first delete or hand
    // on the old one.
    void SetSubTask(sTaskContext& context, iAITask* task);
    // Hands the sub-task chain to the caller.
    iAITask* ReleaseSubTask();
    // The sub-task's step with a context copy of its own.
    void RunSubTask(const sTaskContext& context, sTaskResult& result);
    // After a sub-task's step: deletes its chain when it asked for removal
    // or was aborted, then clears remove and finished; true.
    bool FinishSubTaskStep(const sTaskContext& context, sTaskResult& result);
    void DeleteSubTasks();
    // Runs the sub-task chain's last step with the abort flag set, so that
    // it lets go of what it holds, then deletes it; nothing without one.
    void AbortSubTask(const sTaskContext& context, const sTaskResult& result);
    // The first task of the chain from here down of that class, or type.
    iAITask* FindInChain(const sTaskQuery& query);
    iAITask* FindInChainByType(int32_t type);

    // Deletes a chain from its root, one task at a time (OnDelete, then
    // the deleting destructor).
    static void DeleteChain(iAITask* root);
    // From a root through delegating tasks; null when a delegating task
    // has no sub-task. parent: the task above the one found (null for the
    // root).
    static iAITask* DescendToActive(iAITask* root, iAITask** parent = nullptr);
    // The context for a task with its own option bits applied.
    static sTaskContext ContextFor(const sTaskContext& from, iAITask& task);
    // The relocatable mark of every task of the chain. Only blocks of the
    // task heap carry one; a task built elsewhere is left alone.
    static void SetChainRelocatable(iAITask* root, bool relocatable);
    static bool IsRelocatable(const iAITask* task);
    static void SetRelocatable(iAITask* task, bool relocatable);

private:
    uint8_t mBytes[4] = {};
    uint32_t mOptions;
    iAITask* mSubTask = nullptr;
};

// Makes the task the harness's sub-task.
class cTargetHarness;
void ChainTask(cTargetHarness& harness, iAITask* task);

// The least form of a task class: built, held and deleted like any task,
// with its tag; its step does nothing yet.
template <int32_t Type, int32_t ClassNumber>
class tTaggedTask : public iAITask {
public:
    static constexpr sTaskTypeTag kTypeTag{Type, ClassNumber};

    using iAITask::iAITask;

    void Process(sTaskContext&, sTaskResult&) override {}
    void Reset(sTaskContext&) override {}
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }
};
