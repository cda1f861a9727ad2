#pragma once
// The task holder every ped, the player and every vehicle carries: three
// slots of rising priority (primary, secondary, override), each holding a
// running chain and a pending one. A task set into a higher slot preempts
// the lower, which resumes when the higher one ends.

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

    explicit cTaskManager(cEntity* owner) : mOwner(owner) {}
    // Deletes each slot's pending chain, then its running chain.
    ~cTaskManager();
    cTaskManager(const cTaskManager&) = delete;
    cTaskManager& operator=(const cTaskManager&) = delete;

    // The task becomes the slot's pending root. Refused (false, the task
    // stays the caller's to delete) while only fade tasks are accepted or
    // when a pending task waits and replace is false.
    bool SetTask(iAITask* task, int32_t slot, bool replace);
    // One frame: runs the current slot's chain with the owner's control
    // record. The owner calls it only while HasAnyTask.
    void Process(sProcessContext& record);
    // Deletes every chain; from inside Process only requested, done when
    // the frame's step ends.
    void AbortAll();
    // Frees the running and the pending chain of each slot at once.
    void ClearAll();
    bool HasAnyTask() const;
    // In the current slot: the pending chain (when asked) and then the
    // running chain hold a task of that type.
    bool HasTaskOfType(int32_t type, bool includePending) const;
    // The same by class, in the given slot.
    bool FindTask(int32_t slot, const sTaskTypeTag* tag, bool includePending) const;
    // The primary slot's pending root, else its running root, descended
    // through wrappers.
    iAITask* GetActiveTask() const;
    // The movement target of the current slot's running (else pending)
    // root; null when it has none.
    const sAITarget* GetCurrentMoveTarget() const;
    bool IsCurrentTaskReclaimable() const;
    // The release query of a random ped freed for a group.
    bool CanRelease() const { return IsCurrentTaskReclaimable(); }
    // A contact of the owner offered to each slot's running task; any of
    // them may clear proceed to cancel it.
    void OfferContactEvent(cEntity& other, const sContact& contact, uint8_t& proceed);
    // Whether the owner's contacts are offered to its tasks first.
    bool ListensForContacts() const { return mListensForContacts != 0; }
    void SetListensForContacts(bool listens) { mListensForContacts = listens ? 1 : 0; }
    // The owner may use attractors: gives it a task that uses the one found.
    void StartAttractorLookup();
    // The ped's hostile set changed between empty and non-empty.
    void OnHostileSetChanged() {}

    // Set again from the owner's alive flag; while 0 only fade tasks are
    // taken.
    void SetAcceptsAnyTask(bool accepts) { mAcceptsAnyTask = accepts ? 1 : 0; }
    bool AcceptsAnyTask() const { return mAcceptsAnyTask != 0; }
    int32_t CurrentSlot() const { return static_cast<int32_t>(mCurrentSlot); }
    iAITask* RunningRoot(int32_t slot) const { return mSlots[static_cast<size_t>(slot)].running; }
    iAITask* PendingRoot(int32_t slot) const { return mSlots[static_cast<size_t>(slot)].pending; }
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

    std::array<sSlot, kSlotCount> mSlots{};
    uint32_t mCurrentSlot = 0;
    uint8_t mAcceptsAnyTask = 1;
    uint8_t mProcessing = 0;
    uint8_t mAbortAllRequested = 0;
    uint8_t mListensForContacts = 0;
    cEntity* mOwner;
};
