/*
 * Updates processes frame by frame over circular intrusive lists and carries out the delayed
 * deletion of entities. RunProcesses walks the entity lists and then the other list through a
 * shared cursor, which RemoveFromProcessList moves on when the process under it leaves. An entity
 * queued for deletion changes to the dying list and lives until FlushDeferredDeletes destroys it.
 * RunDeferredDeletes also ages the stuck watches that ProcessEntity opened; their entries come
 * from a fixed pool and go back to it.
 */
#include "engine/core/ProcessLists.h"

#include "engine/core/Entity.h"
#include "engine/renderer/BaseCam.h"

namespace {

// The cast is unchecked. It holds because AddToProcessList sends only entity type ids to the
// entity lists and QueueForDeletion takes only a cEntity.
cEntity& AsEntity(cListLink<cProcess>* link) { return static_cast<cEntity&>(*link->Object()); }

int64_t Square(int64_t v) { return v * v; }

}  // namespace

cProcessLists::cProcessLists() {
    for (tLink& list : mEntityLists) list.MakeEmpty();
    mOtherList.MakeEmpty();
    mDyingList.MakeEmpty();
    for (sWatchEntry& entry : mWatchEntries) {
        entry.next = mFreeWatch;
        mFreeWatch = &entry;
    }
}

cProcessLists& ProcessLists() {
    static cProcessLists lists;
    return lists;
}

void cProcessLists::AddToProcessList(uint32_t list, cProcess& process) {
    // The index wraps, so 14 means list 1. Inserting before the head appends to the list.
    tLink& head = IsEntityTypeId(process.GetTypeId()) ? mEntityLists[list % kEntityListCount] : mOtherList;
    process.tLink::InsertBefore(&head);
}

void cProcessLists::SkipCursor(cProcess& process) {
    // Has to happen before the unlink, since it reads the leaving process's own next link.
    if (mCursor == &process) mCursor = mCursor->mNext;
}

void cProcessLists::RemoveFromProcessList(cProcess& process) {
    SkipCursor(process);
    process.OnUnlisted();
    process.tLink::Unlink();
}

void cProcessLists::QueueForDeletion(cEntity& entity) {
    // An entity on the dying list counts as listed too, so a second call moves it to the end
    // instead of linking it twice.
    if (entity.IsListed()) RemoveFromProcessList(entity);
    entity.MarkDying();
    entity.cListLink<cProcess>::InsertBefore(&mDyingList);
}

void cProcessLists::RunProcesses() {
    for (tLink& list : mEntityLists) {
        mCursor = list.mNext;
        while (mCursor != &list) {
            cEntity& entity = AsEntity(mCursor);
            entity.SetCachedTypeId(entity.GetTypeId());
            // Stepped on before the update, because the entity may delete itself in it. If the
            // update removes the next entity instead, SkipCursor moves the cursor past it.
            mCursor = mCursor->mNext;
            // The parent moves attached entities.
            if (entity.IsAttached()) continue;
            ProcessEntity(entity);
        }
    }
    mCursor = mOtherList.mNext;
    while (mCursor != &mOtherList) {
        cProcess& process = *mCursor->Object();
        process.SetCachedTypeId(process.GetTypeId());
        mCursor = mCursor->mNext;
        mCurrent.Assign(&process);
        process.Process();
    }
    mCursor = nullptr;
    mCurrent.Assign(nullptr);
}

void cProcessLists::ProcessEntity(cEntity& entity) {
    // A free watch entry is part of the test, so StartWatch can take the pool's first entry
    // without a null check.
    const bool stuckCheck = (entity.WorldFlags() & cEntity::kWorldStuckCheck) &&
                            !(entity.ProofFlags() & cEntity::kProofNoStuckCheck) && mFreeWatch;
    const sFixedVector before = entity.GetPosition();
    mCurrent.Assign(&entity);
    if (entity.IsUpdateDue() && !entity.IsUpdateStopped()) {
        entity.Process();
        // Deleted at once, or queued for deletion: nothing more this frame.
        if (!mCurrent.Target() || entity.IsDying()) return;
    }
    entity.ProcessEveryFrame();
    if (!mCurrent.Target() || entity.IsDying()) return;
    if (!stuckCheck || (entity.WorldFlags() & cEntity::kWorldWatched)) return;
    const sFixedVector& after = entity.GetPosition();
    // Squares need 64 bits: a difference of 50,000 already gives 2.5 billion. Moving 1,000 along x
    // gives 1,000,000, under the limit of 1,509,950, and opens a watch; 1,300 gives 1,690,000 and
    // does not.
    const int64_t moved = Square(int64_t{after.x} - before.x) + Square(int64_t{after.y} - before.y) +
                          Square(int64_t{after.z} - before.z);
    if (moved < kMovementLimit) StartWatch(entity);
}

void cProcessLists::StartWatch(cEntity& entity) {
    sWatchEntry* entry = mFreeWatch;
    mFreeWatch = entry->next;
    entry->entity.Assign(&entity);
    entity.SetWatched(true);
    entry->frames = 0;
    entry->x = entity.GetPosition().x;
    entry->y = entity.GetPosition().y;
    entry->next = mWatchList;
    mWatchList = entry;
}

// The entity may be gone already: it is reached only through the weak
// reference.
void cProcessLists::EndWatch(sWatchEntry& entry) {
    if (cEntity* entity = entry.entity.Get<cEntity>()) {
        entity->SetWatched(false);
        entity->SetStuck(false);
    }
    entry.entity.Assign(nullptr);
    entry.next = mFreeWatch;
    mFreeWatch = &entry;
}

bool cProcessLists::KeepsWatch(const sWatchEntry& entry) const {
    const cEntity* entity = entry.entity.Get<cEntity>();
    if (!entity) return false;
    if (!(entity->WorldFlags() & cEntity::kWorldStuckCheck)) return false;
    if (entity->ProofFlags() & cEntity::kProofNoStuckCheck) return false;
    // With this flag the distance no longer matters. Otherwise the watch ends one unit (4,096)
    // from its start, measured without height, so a straight fall does not end it.
    if (entity->WorldFlags() & cEntity::kWorldStuckAlways) return true;
    const sFixedVector& position = entity->GetPosition();
    return Square(int64_t{position.x} - entry.x) + Square(int64_t{position.y} - entry.y) < kStayLimit;
}

void cProcessLists::RunDeferredDeletes() {
    FlushDeferredDeletes();
    // Pointing at the link instead of the entry lets an entry be cut out without knowing its
    // predecessor. The cut comes before EndWatch, which reuses the next field for the free list.
    sWatchEntry** link = &mWatchList;
    while (*link) {
        sWatchEntry& entry = **link;
        if (KeepsWatch(entry)) {
            // The count stops at 46: the entity is marked stuck on the 46th pass it stays watched,
            // and the counter cannot overflow.
            if (entry.frames < kStuckFrames) ++entry.frames;
            if (entry.frames >= kStuckFrames) entry.entity.Get<cEntity>()->SetStuck(true);
            link = &entry.next;
        } else {
            *link = entry.next;
            EndWatch(entry);
        }
    }
}

void cProcessLists::FlushDeferredDeletes() {
    // Looks at the head again each time, so an entity queued by another's Remove goes in the same
    // call. OnUnlisted already ran in QueueForDeletion.
    while (!mDyingList.IsEmptyList()) {
        cEntity& entity = AsEntity(mDyingList.mNext);
        entity.cListLink<cProcess>::Unlink();
        entity.Remove();
        delete &entity;
    }
}

void cProcessLists::ClearProcessLists() {
    FlushDeferredDeletes();
    for (tLink& list : mEntityLists) {
        // Uses the member cursor so that SkipCursor protects this walk too when one deletion takes
        // other entities out of the list.
        mCursor = list.mNext;
        while (mCursor != &list) {
            cEntity& entity = AsEntity(mCursor);
            mCursor = mCursor->mNext;
            entity.Delete(true);
        }
    }
    while (mWatchList) {
        sWatchEntry& entry = *mWatchList;
        mWatchList = entry.next;
        EndWatch(entry);
    }
    mCurrent.Assign(nullptr);
    mCursor = nullptr;
}

bool cProcessLists::RemoveWorstRemovable(uint32_t list, const sFixedVector& position) {
    tLink& head = mEntityLists[list % kEntityListCount];
    cEntity* worst = nullptr;
    uint32_t worstRank = 0;
    for (tLink* link = head.mNext; link != &head; link = link->mNext) {
        cEntity& entity = AsEntity(link);
        if (!entity.IsRemovable()) continue;
        const uint32_t rank = entity.GetRemovalRank(position);
        // The strict comparison keeps the first of equal ranks. Deletion waits until the walk is
        // over.
        if (!worst || rank < worstRank) {
            worst = &entity;
            worstRank = rank;
        }
    }
    if (!worst) return false;
    worst->Delete(true);
    return true;
}

void cProcessLists::RemoveUnseenPedsAndVehicles() {
    for (tLink& list : mEntityLists) {
        for (tLink* link = list.mNext; link != &list;) {
            cEntity& entity = AsEntity(link);
            link = link->mNext;
            if (&entity == mCursor) continue;
            const int32_t id = entity.GetTypeId();
            const bool candidate = IsPedTypeId(id) || (IsVehicleTypeId(id) && entity.GetDriver());
            if (!candidate || entity.IsScriptOwned() || entity.IsOnScreen()) continue;
            if (IsSphereOnScreen(entity.GetPosition(), entity.GetRadius())) continue;
            entity.Delete(false);
        }
    }
}

bool cProcessLists::DyingListHolds(bool (*kind)(int32_t)) const {
    for (const tLink* link = mDyingList.mNext; link != &mDyingList; link = link->mNext) {
        if (kind(link->Object()->GetTypeId())) return true;
    }
    return false;
}

bool cProcessLists::IsVehiclePendingDelete() const {
    return DyingListHolds([](int32_t id) { return IsVehicleTypeId(id); });
}

bool cProcessLists::IsPedPendingDelete() const {
    return DyingListHolds([](int32_t id) { return IsPedTypeId(id); });
}

int32_t cProcessLists::WatchCount() const {
    int32_t count = 0;
    for (const sWatchEntry* entry = mWatchList; entry; entry = entry->next) ++count;
    return count;
}

// --- iterator ---

cEntity* cProcessListIterator::FirstFrom(uint32_t list) {
    // When nothing is found mList ends at 13, which makes Next return null. With mask 5 only lists
    // 0 and 2 are searched.
    for (mList = list; mList < kEntityListCount; ++mList) {
        if (!(mMask & (1u << mList))) continue;
        cProcessLists::tLink& head = ProcessLists().EntityList(mList);
        if (head.IsEmptyList()) continue;
        mLink = head.mNext;
        return &AsEntity(mLink);
    }
    mLink = nullptr;
    return nullptr;
}

cEntity* cProcessListIterator::Begin(uint32_t mask) {
    mMask = mask & kAllEntityLists;
    return FirstFrom(0);
}

cEntity* cProcessListIterator::Next() {
    if (mList >= kEntityListCount) return nullptr;
    // Follows the link of the entity returned last, so that entity must still be in its list.
    mLink = mLink->mNext;
    if (mLink != &ProcessLists().EntityList(mList)) return &AsEntity(mLink);
    return FirstFrom(mList + 1);
}
