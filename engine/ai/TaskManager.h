#pragma once
// The task holder every ped, the player and every vehicle carries: three
// slots of rising priority (primary, secondary, override), each holding a
// running chain and a pending one. A task set into a higher slot preempts
// the lower, which resumes when the higher one ends.
//
// Every holder is known to the task heap's relocation pass: after a
// compaction each one rewrites its slot pointers and has its chains rewrite
// theirs.

#include <array>
#include <cstdint>

#include "engine/ai/AITask.h"

struct sProcessContext;

class cTaskManager {
public:
    static constexpr int32_t kPrimarySlot = 0;
    static constexpr int32_t kSecondarySlot = 1;
    static constexpr int32_t kOverrideSlot = 2;
    static constexpr int32_t kSlotCount = 3;
    // The record byte's bit for a holder that listens for its owner's
    // contacts.
    static constexpr uint8_t kListenForContacts = 0x1;

    explicit cTaskManager(cEntity* owner);
    // Deletes each slot's pending chain, then its running chain.
    ~cTaskManager();
    cTaskManager(const cTaskManager&) = delete;
    cTaskManager& operator=(const cTaskManager&) = delete;

    // The task becomes the slot's pending root. Refused (false, the task
    // stays the caller's to delete) while only fade tasks are accepted or
    // when a pending task waits and replace is false. A task set into the
    // primary slot is wrapped for the ambient monitor and the idle routine
    // as the owner wants.
    bool SetTask(iAITask* task, int32_t slot, bool replace);
    // Puts the task directly above the slot's active task, which becomes
    // its sub-task; in an empty slot it becomes the pending root.
    bool PushTask(iAITask* task, int32_t slot);
    // One frame: runs the current slot's chain with the owner's control
    // record. The owner calls it only while HasAnyTask; without any task
    // nothing runs.
    void Process(sProcessContext& record);
    // Deletes every chain; from inside Process only requested, done when
    // the frame's step ends.
    void AbortAll();
    // Deletes the secondary slot's running chain (after the step when it
    // is the chain running now).
    void AbortSecondary();
    bool HasAnyTask() const;
    // In the current slot: the pending chain (when asked) and then the
    // running chain hold a task of that type.
    bool HasTaskOfType(int32_t type, bool includePending) const;
    // The same by class, in the given slot.
    bool FindTask(int32_t slot, const sTaskQuery& query, bool includePending) const;
    // The primary slot's pending root, else its running root, descended
    // through wrappers.
    iAITask* GetActiveTask() const;
    // The app of the primary root; -1 without one, and unless anyState
    // while the app is not running yet.
    int32_t GetPrimaryAppId(bool anyState) const;
    // The movement target of the current slot's running (else pending)
    // root; null when it has none.
    const sAITarget* GetCurrentMoveTarget() const;
    bool IsCurrentTaskTargeting(const cEntity& entity) const;
    bool IsCurrentTaskReclaimable() const;
    // The release query of a random ped freed for a group.
    bool CanRelease() const { return IsCurrentTaskReclaimable(); }
    // A contact of the owner offered to each slot's running task; any of
    // them may clear proceed to cancel it.
    void BroadcastCollision(cEntity& other, const sContact& contact, uint8_t& proceed);
    void StopAnimations();
    // Whether the owner's contacts are offered to its tasks first: bit 0 of
    // the record byte, which a task sets on every frame it wants them (the
    // chase does, for its takedowns), so listening ends with the task.
    bool ListensForContacts() const { return (mRecordByte & kListenForContacts) != 0; }
    void SetListensForContacts(bool listens) {
        mRecordByte = static_cast<uint8_t>(listens ? mRecordByte | kListenForContacts : mRecordByte & ~kListenForContacts);
    }
    // The owner may use attractors: gives it a task that uses the one found.
    void StartAttractorLookup();
    // A ped owner's primary root wrapped in, or freed from, a
    // cAmbientMonitor: wrapped while the ped is on foot and ambient or has
    // any AI flag.
    void RefreshAmbientMonitor();
    // The idle hook: a plain ambient task of the primary slot gets a daily
    // routine around it when the owner may start one.
    void StartRoutine();
    // After a compaction: the slot pointers follow their blocks and each
    // root relocates its chain.
    void Relocate();
    // Every holder that exists.
    static void RelocateAll();
    // The slots, the current index and the flags go to other (which keeps
    // its owner and loses what it held); this holder is left empty.
    void TransferTo(cTaskManager& other);

    // Set again from the owner's alive flag; while 0 only fade tasks are
    // taken.
    void SetAcceptsAnyTask(bool accepts) { mAcceptsAnyTask = accepts ? 1 : 0; }
    bool AcceptsAnyTask() const { return mAcceptsAnyTask != 0; }
    // While a chain of this holder runs, or a monitor or routine is being
    // built round its primary task, its tasks are on the stack: the owner
    // must not be removed to make room in the task heap.
    bool IsBusy() const { return mProcessing != 0 || mWrapping != 0; }
    int32_t CurrentSlot() const { return static_cast<int32_t>(mCurrentSlot); }
    iAITask* RunningRoot(int32_t slot) const { return mSlots[static_cast<size_t>(slot)].running; }
    iAITask* PendingRoot(int32_t slot) const { return mSlots[static_cast<size_t>(slot)].pending; }
    // The control record's task byte as the last frame's tasks left it.
    cEntity* Owner() const { return mOwner; }

private:
    struct sSlot {
        iAITask* running = nullptr;
        iAITask* pending = nullptr;
    };

    void DeleteRunning(sSlot& slot);
    // Preemption: the slot's chain goes back to pending, its first
    // non-delegating task reset and stripped of its sub-tasks.
    void PutAside(sSlot& slot, sTaskContext& context);
    void ClearSlots();
    // The primary slot's pending root field, else its running one.
    iAITask** PrimaryRootField();
    // Whether p lies inside a task of one of the slots' chains.
    bool ChainsHold(const void* p) const;
    // The record's aim target points into the task that keeps it; a step
    // may free that task after it set the target (a pending root replacing
    // it, a finished or aborted sub-task, an abort asked for during the
    // step), and the target then goes with it.
    void DropFreedAimTarget(sProcessContext& record) const;
    bool OwnerMayStartRoutine() const;

    std::array<sSlot, kSlotCount> mSlots{};
    uint32_t mCurrentSlot = 0;
    uint8_t mRecordByte = 0;
    uint8_t mAcceptsAnyTask = 1;
    uint8_t mProcessing = 0;
    uint8_t mAbortAllRequested = 0;
    uint8_t mAbortSecondaryRequested = 0;
    uint8_t mWrapping = 0;
    cEntity* mOwner;
    // The list of every holder, for the relocation pass.
    cTaskManager* mPreviousHolder = nullptr;
    cTaskManager* mNextHolder = nullptr;
};
