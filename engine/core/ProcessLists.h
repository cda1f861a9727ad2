#pragma once
// The one object that updates every process each frame: 13 entity lists by
// kind, one list of the other processes and the dying list of entities
// waiting for deletion. It also runs the stuck check over the entities that
// ask for it.

#include <array>
#include <cstdint>

#include "engine/core/Process.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/ListNode.h"
#include "engine/foundation/WeakRef.h"

class cEntity;

inline constexpr uint32_t kEntityListCount = 13;
inline constexpr uint32_t kAllEntityLists = (1u << kEntityListCount) - 1;

class cProcessLists {
public:
    using tLink = cListLink<cProcess>;

    static constexpr int32_t kWatchEntryCount = 32;
    // 0.3 units, squared, in 4.12 units squared.
    static constexpr int64_t kMovementLimit = 1509950;
    // 1.0 unit, squared: an entity this far from where its watch began has
    // moved away.
    static constexpr int64_t kStayLimit = 16777216;
    static constexpr uint16_t kStuckFrames = 46;

    cProcessLists();
    ~cProcessLists() = default;
    cProcessLists(const cProcessLists&) = delete;
    cProcessLists& operator=(const cProcessLists&) = delete;

    // Entities (type ids 4 to 80) go to entity list `list`, anything else
    // to the other list.
    void AddToProcessList(uint32_t list, cProcess& process);
    void RemoveFromProcessList(cProcess& process);
    void QueueForDeletion(cEntity& entity);

    void RunProcesses();
    void RunDeferredDeletes();
    void FlushDeferredDeletes();
    // Deletes every entity; the other processes stay.
    void ClearProcessLists();
    // Deletes at once the removable entity of `list` with the lowest rank.
    bool RemoveWorstRemovable(uint32_t list, const sFixedVector& position);
    void RemoveUnseenPedsAndVehicles();
    bool IsVehiclePendingDelete() const;
    bool IsPedPendingDelete() const;

    // The process being updated, so that its deletion is noticed; the
    // attachment table marks the entities it moves the same way.
    void SetCurrent(cProcess* process) { mCurrent.Assign(process); }
    void ClearCurrent() { mCurrent.Assign(nullptr); }
    cProcess* Current() const { return mCurrent.Get<cProcess>(); }

    tLink& EntityList(uint32_t list) { return mEntityLists[list]; }
    tLink& OtherList() { return mOtherList; }
    tLink& DyingList() { return mDyingList; }
    // Entries of the stuck check in use.
    int32_t WatchCount() const;

private:
    struct sWatchEntry {
        sWatchEntry* next = nullptr;
        cWeakRef entity;
        int32_t x = 0;
        int32_t y = 0;
        uint16_t frames = 0;
    };

    void ProcessEntity(cEntity& entity);
    void StartWatch(cEntity& entity);
    void EndWatch(sWatchEntry& entry);
    bool KeepsWatch(const sWatchEntry& entry) const;
    // Steps the cursor past process when it points at it.
    void SkipCursor(cProcess& process);
    bool DyingListHolds(bool (*kind)(int32_t)) const;

    cWeakRef mCurrent;
    std::array<tLink, kEntityListCount> mEntityLists;
    tLink* mCursor = nullptr;
    tLink mOtherList;
    tLink mDyingList;
    sWatchEntry* mWatchList = nullptr;
    sWatchEntry* mFreeWatch = nullptr;
    std::array<sWatchEntry, kWatchEntryCount> mWatchEntries;
};

cProcessLists& ProcessLists();

// Walks the entities of the lists selected by a 13-bit mask, list by list.
class cProcessListIterator {
public:
    // Null when the selected lists hold no entity (or mask is 0).
    cEntity* Begin(uint32_t mask);
    cEntity* Next();
    // 13 once the walk is finished.
    uint32_t ListIndex() const { return mList; }

private:
    cEntity* FirstFrom(uint32_t list);

    uint32_t mMask = 0;
    uint32_t mList = kEntityListCount;
    cProcessLists::tLink* mLink = nullptr;
};
