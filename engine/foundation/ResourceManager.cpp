/*
 * Carries resource data from storage to the main thread: QueueLoad fills a pooled request, puts it
 * on the pending list and signals the loader, and ProcessRequests later takes finished requests
 * off the completed list and calls the resources' hooks. The list lock guards both lists and
 * changes to the pool; ProcessRequests runs the data hooks with it released. A queued load holds a
 * reference on its resource, which the completion step takes over. The rest frees, compacts and
 * fixes up the heap when memory runs short, and threads lists of resources through the installed
 * manager by id.
 */
#include "engine/foundation/ResourceManager.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <new>

#include "engine/foundation/PngRegistry.h"
#include "engine/foundation/ResourceHeapUsers.h"
#include "engine/foundation/RomArchive.h"
#include "engine/foundation/Trace.h"
#include "platform/base/Clock.h"
#include "platform/base/FileStream.h"
#include "platform/base/Threads.h"

namespace {

cResourceManagerThread gResourceManager;
cResourceManagerThread* gInstalledManager = &gResourceManager;

int64_t ClockMicroseconds() { return static_cast<int64_t>(GetClockSeconds() * 1000000.0); }

}  // namespace

cResourceManagerThread& ResourceManager() { return *gInstalledManager; }

// Only the pointer changes: the table, requests and thread of the replaced manager stay as they
// are, while lists of ids are looked up in the new one from here on.
cResourceManagerThread* SetResourceManager(cResourceManagerThread* manager) {
    cResourceManagerThread* previous = gInstalledManager;
    gInstalledManager = manager ? manager : &gResourceManager;
    return previous;
}

void ResourceManagerInit(cResourceManagerThread& manager) { manager.StartThread(); }

bool LoadPakIndex(cResourceManagerThread& manager, uint32_t heapSize, std::string* error) {
    return manager.LoadPakIndex(heapSize, error);
}

// Locks and semaphore ---------------------------------------------------------

void cResourceManagerThread::sMutexDeleter::operator()(IOSMutex* mutex) const {
    IOSMutexDestroy(mutex);
}

void cResourceManagerThread::sSemaphoreDeleter::operator()(IOSSemaphore* semaphore) const {
    IOSSemaphoreDestroy(semaphore);
}

cResourceManagerThread::cLock::cLock(IOSMutex* mutex) : mMutex(mutex) { IOSMutexLock(mMutex); }

cResourceManagerThread::cLock::~cLock() { IOSMutexUnlock(mMutex); }

// Life ------------------------------------------------------------------------

// The locks and the request pool exist from construction, so the package
// index can be loaded and requests queued before the thread starts.
cResourceManagerThread::cResourceManagerThread(cRomArchive* archive)
    : mArchive(archive),
      mListLock(IOSMutexCreate()),
      mReadLock(IOSMutexCreate()),
      mRequestSemaphore(IOSSemaphoreCreate()) {
    mPending.MakeEmpty();
    mCompleted.MakeEmpty();
    mRequestPool.Create("StreamingRequest", kRequestCapacity, kRequestUnit);
}

cResourceManagerThread::~cResourceManagerThread() {
    // The package slot is left to the archive, which may already be gone at
    // process exit and closes its files itself.
    StopThread();
}

void cResourceManagerThread::StartThread() {
    if (mThread != nullptr) return;
    mCurrentRequest.store(nullptr);
    mThread = StartWorkerThread(&cResourceManagerThread::Start, this, "ResourceMan",
                                kThreadClassNormal);
}

// The thread ends before its requests are dropped, because dropping gives back pool elements that
// it could still be working on.
void cResourceManagerThread::StopThread() {
    if (mThread == nullptr) return;
    StopWorkerThread(mThread, mRequestSemaphore.get());
    mThread = nullptr;
    mCurrentRequest.store(nullptr);
    DropUnservedRequests();
}

// A null archive is resolved at each use, so constructing the global manager does not touch the
// game's archive.
cRomArchive& cResourceManagerThread::Archive() const {
    return mArchive != nullptr ? *mArchive : RomArchive();
}

// Tables and references -------------------------------------------------------

void cResourceManagerThread::SetResourceCount(uint32_t count) {
    LayTable(count);
}

void cResourceManagerThread::LayTable(uint32_t count) {
    {
        cLock lock(mListLock.get());
        mTable.assign(count, nullptr);
    }
    // The model cache's lists are threaded through the installed manager's
    // resources by id. Left as they are, they would name ids of the old
    // table that the new one no longer registers, and the next model to be
    // listed or released would follow them.
    if (this == &ResourceManager()) UnusedModels().Clear();
}

cResource* const* cResourceManagerThread::Slot(uint32_t id) const {
    // Special ids are tested first and never reach mTable, however long it is: 8003 is entry 3 of
    // mSpecialTable.
    if (IsSpecialResourceId(id)) return &mSpecialTable[id - kFirstSpecialResourceId];
    return id < mTable.size() ? &mTable[id] : nullptr;
}

cResource** cResourceManagerThread::Slot(uint32_t id) {
    return const_cast<cResource**>(static_cast<const cResourceManagerThread*>(this)->Slot(id));
}

// Overwrites what the slot held without deleting it, and touches no reference count.
bool cResourceManagerThread::RegisterResource(uint32_t id, cResource* resource) {
    cLock lock(mListLock.get());
    cResource** slot = Slot(id);
    if (!slot) return false;
    *slot = resource;
    return true;
}

cResource* cResourceManagerThread::Resource(uint32_t id) const {
    cResource* const* slot = Slot(id);
    return slot ? *slot : nullptr;
}

void cResourceManagerThread::TakeReference(cResource* resource, uint32_t id) {
    // The count is raised before the hook runs, so OnFirstReference already sees a count of 1.
    if (resource->mRefCount++ == 0) resource->OnFirstReference(id);
}

void cResourceManagerThread::DropReference(cResource* resource, uint32_t id) {
    if (--resource->mRefCount == 0) resource->OnLastReference(id);
}

void cResourceManagerThread::AddRef(uint32_t id) {
    cResource* resource = Resource(id);
    assert(resource && "AddRef of an unregistered resource");
    TakeReference(resource, id);
}

void cResourceManagerThread::Release(uint32_t id) {
    if (cResource* resource = Resource(id)) DropReference(resource, id);
}

void cResourceManagerThread::Destroy(uint32_t id) {
    cResource* resource = Resource(id);
    if (!resource) return;
    // The hook runs while the slot still holds the resource, so it can be looked up by id there.
    // The reference count plays no part, and OnLastReference is not called.
    resource->OnDestroy(id);
    delete resource;
    cLock lock(mListLock.get());
    *Slot(id) = nullptr;
}

// Package geometry ------------------------------------------------------------

bool cResourceManagerThread::IsPackageId(uint32_t id) const {
    // Without a loaded index no id is a package id, which keeps FirstPage from reading a null
    // mIndex.
    return mIndex && id < mResourceCount && !IsSpecialResourceId(id);
}

// The entry at id + 1 ends the resource; for the last id that is the closing entry N. A resource
// at page 65530 that ends its range, the next entry being 0, has 65536 - 65530 = 6 pages.
uint32_t cResourceManagerThread::PageCount(uint32_t id) const {
    // A u16 difference: the page numbers of each 256 MB range start again at 0.
    return static_cast<uint16_t>(FirstPage(id + 1) - FirstPage(id));
}

// Relative to the package slot's base, which cRomArchive::Read adds.
uint32_t cResourceManagerThread::PackageOffset(uint32_t id) const {
    // Page 3 of the second range lies at 3 * 4096 + 0x10000000 = 0x10003000. The highest page of
    // the fourth range gives 0x3FFFF000, so 32 bits are enough.
    return static_cast<uint32_t>(FirstPage(id)) * kPakPageSize +
           PakRangeOf(id, mRangeStart) * kPakRangeSize;
}

uint32_t cResourceManagerThread::GetResourceSize(uint32_t id) const {
    return IsPackageId(id) ? PageCount(id) * kPakPageSize : 0;
}

// Requests --------------------------------------------------------------------

sStreamingRequest* cResourceManagerThread::TakeRequest() {
    // The callers hold the list lock, which also protects the pool. The element is constructed
    // anew, since Alloc hands out raw storage.
    void* element = mRequestPool.Alloc();
    return element ? new (element) sStreamingRequest : nullptr;
}

void cResourceManagerThread::FreeRequest(sStreamingRequest* request) {
    // Unlinking comes first, because Free reuses the first bytes of the element for the pool's own
    // link and a list still leading here would be broken. The callers hold the list lock.
    if (request->IsListed()) request->Unlink();
    request->~sStreamingRequest();
    mRequestPool.Free(request);
}

void cResourceManagerThread::DropUnservedRequests() {
    cLock lock(mListLock.get());
    for (cListLink<sStreamingRequest>* list : {&mPending, &mCompleted}) {
        // Both branches below take the head off the list, which is what ends this loop.
        while (!list->IsEmptyList()) {
            sStreamingRequest* request = list->mNext->Object();
            if (request->id != sStreamingRequest::kRawRead) {
                FreeRequest(request);
                continue;
            }
            // Its archive slot still holds it: done, failed, freed by IsReadDone.
            request->Unlink();
            request->failed = true;
            request->archiveSlot = sStreamingRequest::kRawReadDone;
        }
    }
    mQueuedCount = 0;
}

bool cResourceManagerThread::QueueLoad(uint32_t id, cResource* resource, void* buffer,
                                       uint32_t bufferSize, int32_t urgency) {
    if (!IsPackageId(id) && !IsSpecialResourceId(id)) {
        Trace("Resource %u cannot be loaded: the package has %u resources", id, mResourceCount);
        return false;
    }
    // Special ids skip this test, because GetResourceSize returns 0 for them; their size is
    // checked when the picture is read.
    if (IsPackageId(id) && bufferSize < GetResourceSize(id)) {
        Trace("Resource %u cannot be loaded: its buffer holds %u of its %u bytes", id, bufferSize,
              GetResourceSize(id));
        return false;
    }
    // Held until the request is filled, listed and signalled, so that nobody who takes the lock
    // finds it half made. The slot is set before the reference is taken, so a first-reference hook
    // finds the resource under its id.
    cLock lock(mListLock.get());
    sStreamingRequest* request = TakeRequest();
    if (!request) {
        Trace("Resource %u cannot be loaded now: no streaming request is free", id);
        return false;
    }
    *Slot(id) = resource;
    request->id = id;
    request->buffer = buffer;
    request->bufferSize = bufferSize;
    TakeReference(resource, id);
    // Urgency is kept in the resource's state. The request itself joins the end of the list either
    // way, unlike a raw read, whose urgency decides its place.
    resource->SetState(urgency == 1 ? kResourceQueuedUrgently : kResourceQueued);
    request->InsertBefore(&mPending);
    ++mQueuedCount;
    IOSSemaphoreSignal(mRequestSemaphore.get());
    return true;
}

sStreamingRequest* cResourceManagerThread::QueueRead(int32_t slot, void* buffer, bool urgent) {
    cLock lock(mListLock.get());
    sStreamingRequest* request = TakeRequest();
    if (!request) return nullptr;
    // kRawRead marks a request without a resource. archiveSlot names the slot to read until it
    // turns into kRawReadDone, the sign that IsReadDone polls for.
    request->id = sStreamingRequest::kRawRead;
    request->archiveSlot = static_cast<uint16_t>(slot);
    request->buffer = buffer;
    if (urgent) {
        // Directly after the list head is the front, so an urgent read overtakes all that is
        // pending; several urgent ones run last come, first served.
        request->InsertAfter(&mPending);
    } else {
        request->InsertBefore(&mPending);
    }
    ++mQueuedCount;
    IOSSemaphoreSignal(mRequestSemaphore.get());
    return request;
}

// Once this returns true the request is back in the pool, so the caller must drop its pointer and
// not ask again.
bool cResourceManagerThread::IsReadDone(sStreamingRequest* request, bool* readOk) {
    cLock lock(mListLock.get());
    if (request->archiveSlot != sStreamingRequest::kRawReadDone) return false;
    if (request->id != sStreamingRequest::kRawRead) {
        if (cResource* resource = Resource(request->id)) DropReference(resource, request->id);
    }
    if (request->failed) Trace("An asynchronous archive read failed or came up short");
    if (readOk) *readOk = !request->failed;
    FreeRequest(request);
    return true;
}

// Completion on the main thread -----------------------------------------------

bool cResourceManagerThread::TakeCompleted(sCompletion* step) {
    // The step gets a copy of the request's fields, because the request is freed before the hooks
    // run.
    cLock lock(mListLock.get());
    if (mCompleted.IsEmptyList()) return false;
    sStreamingRequest* request = mCompleted.mNext->Object();
    *step = {request->id, request->buffer, request->failed, Resource(request->id)};
    if (cResource* resource = step->resource) {
        // The step's own reference keeps the resource while it completes;
        // the request's goes with the request.
        TakeReference(resource, step->id);
        // With the request as the sole holder the count goes 1, 2, 1, so OnLastReference cannot
        // run in between.
        DropReference(resource, step->id);
        // Only a resource still marked as reading moves on; any other state set meanwhile is kept.
        if (resource->State() == kResourceReading) {
            // A failed read leaves it idle, so that a later QueueLoad retries.
            resource->SetState(step->failed ? kResourceIdle : kResourceRead);
        }
    }
    FreeRequest(request);
    return true;
}

void cResourceManagerThread::ProcessRequests(int32_t budgetMicroseconds) {
    if (budgetMicroseconds == 0) {
        mRemainingBudget = 0;
    } else {
        // Only debt is carried over, never unspent time: a budget of 2000 after -500 leaves 1500,
        // but after +300 it is 2000 again.
        mRemainingBudget = budgetMicroseconds + std::min(mRemainingBudget, 0);
    }
    int64_t start = ClockMicroseconds();
    // With a budget of 0 the remainder stays 0, so the loop runs until no completed request is
    // left.
    while (mRemainingBudget >= 0) {
        sCompletion step;
        // The list lock is free again when this returns, so the hooks below can queue further
        // loads.
        if (!TakeCompleted(&step)) {
            SleepMicroseconds(0);
            return;
        }
        if (step.resource && step.failed) {
            Trace("Resource %u did not read", step.id);
            step.resource->OnReadFailed(step.id);
        } else if (step.resource) {
            step.resource->OnDataReady(step.id, step.buffer);
        }
        if (budgetMicroseconds != 0) {
            const int64_t now = ClockMicroseconds();
            const int64_t remaining = mRemainingBudget - (now - start);
            // The clamp bounds the pause after one slow completion. At a budget of 2000, a debt of
            // -10000 makes four calls complete nothing; the fifth starts at 0 and works again.
            mRemainingBudget = static_cast<int32_t>(std::max<int64_t>(remaining, kMaxBudgetDebt));
            start = now;
        }
        // Dropped after the hook, which needs the resource alive. If it was the last reference,
        // OnLastReference runs here.
        if (step.resource) DropReference(step.resource, step.id);
    }
}

bool cResourceManagerThread::IsBusy() const {
    // A load is pending, then current, then completed, and any of the three counts as busy.
    // IsThreadIdle leaves out the completed list.
    cLock lock(mListLock.get());
    return !mPending.IsEmptyList() || mCurrentRequest.load() != nullptr ||
           !mCompleted.IsEmptyList();
}

bool cResourceManagerThread::IsThreadIdle() const {
    cLock lock(mListLock.get());
    return mPending.IsEmptyList() && mCurrentRequest.load() == nullptr;
}

// Polls until the thread marks itself idle, which may take several requests. It returns at once
// when the thread has not yet picked up a pending one, so callers repeat it while IsBusy holds.
void cResourceManagerThread::WaitForCurrentRequest() const {
    while (mCurrentRequest.load() != nullptr) SleepMilliseconds(1);
}

void cResourceManagerThread::AwaitReads() {
    if (mThread != nullptr) {
        WaitForCurrentRequest();
        return;
    }
    bool pending = false;
    {
        cLock lock(mListLock.get());
        pending = !mPending.IsEmptyList();
    }
    // ServeOne is called only when there is a request to serve, since no other thread would supply
    // one.
    if (!pending) return;
    ServeOne();
    // The thread marks itself idle when it next waits; here nothing waits.
    mCurrentRequest.store(nullptr);
}

void cResourceManagerThread::Flush() {
    // A completion hook may queue more loads, so the test is repeated after each round instead of
    // draining the lists once.
    while (IsBusy()) {
        AwaitReads();
        ProcessRequests(0);
    }
}

uint32_t cResourceManagerThread::RequestsInUse() const {
    return kRequestCapacity - mRequestPool.FreeCount();
}

// Reads on the calling thread -------------------------------------------------

bool cResourceManagerThread::ReadResourceData(uint32_t id, void* buffer, uint32_t length) {
    if (!IsPackageId(id)) {
        Trace("Resource %u is not in the package; nothing read", id);
        return false;
    }
    if (!ReadFromSlot(mPakSlot, PackageOffset(id), buffer, length)) {
        Trace("Resource %u: reading %u bytes of game.pak failed", id, length);
        return false;
    }
    return true;
}

// size is written only on success; on a failed read the buffer is freed and null returned.
std::unique_ptr<uint8_t[]> cResourceManagerThread::LoadResourceData(uint32_t id, uint32_t* size) {
    if (!IsPackageId(id)) {
        Trace("Resource %u is not in the package; nothing loaded", id);
        return nullptr;
    }
    const uint32_t length = GetResourceSize(id);
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[length]);
    if (!ReadResourceData(id, buffer.get(), length)) return nullptr;
    if (size) *size = length;
    return buffer;
}

uint32_t cResourceManagerThread::GetLoosePictureSize(uint32_t id) const {
    if (!IsSpecialResourceId(id)) return 0;
    IOSFileStream* handle = nullptr;
    if (OpenFileStream(kFileLocationBundle, &handle, GetPngName(id), kFileModeRead) != 0) return 0;
    const FileStreamPtr file(handle);
    const int64_t size = GetFileStreamSize(handle);
    // The upper bound keeps the sum below from wrapping: the largest accepted file, 4294967283
    // bytes, plus 12 is exactly the 32-bit maximum.
    if (size < 0 || size > std::numeric_limits<uint32_t>::max() - kLoosePictureHeaderSize) return 0;
    return static_cast<uint32_t>(size) + kLoosePictureHeaderSize;
}

// Purge and out of memory -----------------------------------------------------

void cResourceManagerThread::FixupAll() {
    // Runs straight after a compaction, before anything follows a pointer into the heap, because
    // the blocks may have moved.
    for (cResource* resource : mTable) {
        if (resource) resource->Fixup();
    }
    cSeam<iSequenceHeapPointers>::Get().FixupAfterCompaction();
    cSeam<iSectorHeapPointers>::Get().FixupAfterCompaction();
}

void cResourceManagerThread::PurgeUnused() {
    iUnusedModels& models = UnusedModels();
    while (models.ReleaseOneUnused()) {
    }
    // UpdateWaiting can lead to new reads, and those to models that wait again, so the loop ends
    // only when neither is left. Compaction comes after it: a request holds a plain buffer
    // pointer, which FixupAll does not rewrite.
    for (;;) {
        if (IsBusy()) {
            AwaitReads();
            ProcessRequests(0);
            continue;
        }
        models.UpdateWaiting();
        if (!IsBusy() && !models.AnyWaiting()) break;
    }
    mHeap.CompactAll();
    FixupAll();
}

void* cResourceManagerThread::HandleOutOfMemory(uint32_t size, uint32_t alignment) {
    // Each failed retry below re-enters through the heap one level deeper: level 0 compacts, level
    // 1 purges, and level 2 gives up here.
    if (mOutOfMemoryLevel >= 2) return cMemoryManager::DefaultOutOfMemory(mHeap, size, alignment);
    // The extra two alignments leave room to align inside a free block: 1000 bytes at 16 need
    // 1032. The sum is 64-bit because 0xFFFFFFF0 at 16 would wrap to 16 and make almost any block
    // look large enough.
    const uint64_t wanted = uint64_t{size} + 2 * uint64_t{alignment};
    const uint32_t need =
        static_cast<uint32_t>(std::min<uint64_t>(wanted, std::numeric_limits<uint32_t>::max()));

    while (UnusedModels().ReleaseOneUnused()) {
        if (mHeap.LargestFreeBlock() >= need) return mHeap.AllocateAligned(size, alignment);
    }
    if (mOutOfMemoryLevel++ == 0) {
        mHeap.Compact(need);
        FixupAll();
    } else {
        PurgeUnused();
    }
    // May come back here one level deeper.
    void* result = mHeap.AllocateAligned(size, alignment);
    // Reset on success and failure alike, so that the next shortage starts again with the mildest
    // step.
    mOutOfMemoryLevel = 0;
    return result;
}

void* ResourceHeapOutOfMemory(cMemoryManager& heap, uint32_t size, uint32_t alignment) {
    // Any other kind of heap has no manager to free or compact for it and gets the default
    // handling.
    auto* resourceHeap = dynamic_cast<cResourceHeap*>(&heap);
    if (!resourceHeap) return cMemoryManager::DefaultOutOfMemory(heap, size, alignment);
    return resourceHeap->Owner().HandleOutOfMemory(size, alignment);
}

// cResourceList ---------------------------------------------------------------

namespace {

cResourceListNode& ListNode(uint16_t id) {
    cResource* resource = ResourceManager().Resource(id);
    assert(resource && "a listed resource must be registered");
    return *resource;
}

}  // namespace

void cResourceList::Append(uint16_t id) {
    // The id must not be in a list yet. Its mNextId is not cleared here, so it must already be
    // kNoResourceId, as Remove leaves it.
    ++mCount;
    if (mFirstId == kNoResourceId) {
        mFirstId = mLastId = id;
        return;
    }
    ListNode(mLastId).mNextId = id;
    ListNode(id).mPreviousId = mLastId;
    mLastId = id;
}

// The id must be in this list, since the count drops in any case. Taking 7 out of 4, 7, 9 makes 9
// the next of 4 and 4 the previous of 9.
void cResourceList::Remove(uint16_t id) {
    cResourceListNode& node = ListNode(id);
    if (mFirstId == id) mFirstId = node.mNextId;
    if (mLastId == id) mLastId = node.mPreviousId;
    if (mFirstId != kNoResourceId) {
        if (node.mPreviousId != kNoResourceId) ListNode(node.mPreviousId).mNextId = node.mNextId;
        if (node.mNextId != kNoResourceId) ListNode(node.mNextId).mPreviousId = node.mPreviousId;
    }
    // Contains reads set links as membership, so they must be cleared, and a later Append relies
    // on it too.
    node.mNextId = kNoResourceId;
    node.mPreviousId = kNoResourceId;
    --mCount;
}

bool cResourceList::Contains(uint16_t id) const {
    // The ends are compared first because a sole member has no links, so its node alone would look
    // unlisted.
    if (mFirstId == id || mLastId == id) return true;
    const cResourceListNode& node = ListNode(id);
    return node.mNextId != kNoResourceId || node.mPreviousId != kNoResourceId;
}
