#pragma once
// Streamed resources and the manager that owns them by id. Resources are
// numbered pieces of the package "game.pak" (ids below 8000) or loose PNG
// pictures (ids 8000 to 8049). A background thread reads the raw bytes into
// buffers the main thread reserved when it queued the request; the main
// thread completes the reads within a time budget each frame. Resources are
// counted by reference; the first and the last reference are reported to
// the resource so that it can load or give back its data.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/ListNode.h"
#include "engine/foundation/MemoryManager.h"
#include "engine/foundation/Pool.h"

class cRomArchive;
class cResourceManagerThread;
struct IOSFileStream;
struct IOSMutex;
struct IOSSemaphore;
struct IOSWorkerThread;

constexpr uint16_t kNoResourceId = 0xFFFF;
constexpr uint32_t kFirstSpecialResourceId = 8000;
constexpr uint32_t kSpecialResourceCount = 50;
constexpr uint32_t kPakPageSize = 4096;
// A loose picture's data: this header, then the whole file.
constexpr uint32_t kLoosePictureHeaderSize = 12;
// The resource heap that the game object's start-up asks for.
constexpr uint32_t kResourceHeapSize = 13107200;

// The package's data lies in four ranges of 256 MB; ids from t1, t2 and t3
// start the second, third and fourth, whose page numbers count from 0 again.
constexpr uint32_t kPakRangeSize = 0x10000000;

inline uint32_t PakRangeOf(uint32_t id, const uint32_t (&rangeStart)[3]) {
    if (id >= rangeStart[2]) return 3;
    if (id >= rangeStart[1]) return 2;
    return id >= rangeStart[0] ? 1 : 0;
}

inline bool IsSpecialResourceId(uint32_t id) {
    return id >= kFirstSpecialResourceId && id < kFirstSpecialResourceId + kSpecialResourceCount;
}

enum : uint16_t {
    kResourceIdle = 0,  // also a request cancelled before it was read
    kResourceQueued = 1,
    kResourceQueuedUrgently = 2,
    kResourceReading = 3,
    kResourceRead = 4,  // handed to the main thread
    kResourceLoaded = 5,  // set by the resource once its data is usable
};

// The links of a resource in a cResourceList, by id.
class cResourceListNode {
public:
    cResourceListNode() = default;
    cResourceListNode(const cResourceListNode&) = delete;
    cResourceListNode& operator=(const cResourceListNode&) = delete;

    uint16_t NextId() const { return mNextId; }
    uint16_t PreviousId() const { return mPreviousId; }

private:
    friend class cResourceList;

    uint16_t mNextId = kNoResourceId;
    uint16_t mPreviousId = kNoResourceId;
};

class cResource : public cResourceListNode {
public:
    cResource() = default;
    virtual ~cResource() = default;

    virtual void SetRelocatable(bool /*on*/) {}
    // Rewrites the resource's pointers into the resource heap after a
    // compaction (cMemoryManager::FixupPointer).
    virtual void Fixup() {}
    virtual void Reserved() {}
    virtual void OnDataReady(uint32_t /*id*/, void* /*buffer*/) {}
    virtual void OnFirstReference(uint32_t /*id*/) {}
    virtual void OnLastReference(uint32_t /*id*/) {}
    virtual void OnDestroy(uint32_t /*id*/) {}
    // The read of the resource's data failed or came up short; the resource
    // is idle again, and a later QueueLoad may try again.
    virtual void OnReadFailed(uint32_t /*id*/) {}

    uint16_t State() const { return mState.load(); }
    void SetState(uint16_t state) { mState.store(state); }
    uint16_t RefCount() const { return mRefCount; }

private:
    friend class cResourceManagerThread;

    // Both threads look at the state: the loader while it takes a request.
    std::atomic<uint16_t> mState{kResourceIdle};
    uint16_t mRefCount = 0;
};

// A doubly linked list of resources of the global manager, threaded through
// their list nodes by id.
class cResourceList {
public:
    void Append(uint16_t id);
    void Remove(uint16_t id);
    // Id is in this list or in another one that uses the same links.
    bool Contains(uint16_t id) const;

    uint16_t First() const { return mFirstId; }
    uint16_t Last() const { return mLastId; }
    uint16_t Count() const { return mCount; }

private:
    uint16_t mFirstId = kNoResourceId;
    uint16_t mLastId = kNoResourceId;
    uint16_t mCount = 0;
};

// A request of the "StreamingRequest" pool. The size its buffer was reserved
// for rides along, so an element is 40 bytes where the layout had 32.
struct sStreamingRequest : cListNode<sStreamingRequest> {
    static constexpr uint32_t kRawRead = 0xFFFF;
    static constexpr uint16_t kRawReadDone = 0xFFFF;

    uint32_t id = kRawRead;
    uint16_t archiveSlot = kRawReadDone;
    bool failed = false;  // the read failed or came up short
    // Bytes reserved at buffer for a resource's data.
    uint32_t bufferSize = 0;
    void* buffer = nullptr;

    bool IsListed() const { return mNext != nullptr; }
};
static_assert(sizeof(sStreamingRequest) <= 40, "sStreamingRequest outgrew its pool element");

// The resource heap knows its manager, so that its out-of-memory handler
// can free and compact on the manager's behalf.
class cResourceHeap : public cMemoryManager {
public:
    explicit cResourceHeap(cResourceManagerThread& owner) : mOwner(owner) {}
    cResourceManagerThread& Owner() const { return mOwner; }

private:
    cResourceManagerThread& mOwner;
};

class cResourceManagerThread {
public:
    static constexpr uint16_t kRequestCapacity = 256;
    static constexpr uint32_t kRequestUnit = sizeof(sStreamingRequest);
    // The most the per-frame budget may owe to later frames.
    static constexpr int32_t kMaxBudgetDebt = -10000;

    // Reads go through archive; null means the game's archive.
    explicit cResourceManagerThread(cRomArchive* archive = nullptr);
    ~cResourceManagerThread();
    cResourceManagerThread(const cResourceManagerThread&) = delete;
    cResourceManagerThread& operator=(const cResourceManagerThread&) = delete;

    // Starts the "ResourceMan" thread; does nothing while it runs. Requests
    // queued before wait for it.
    void StartThread();
    // The game never stops the thread; tests and the process exit do. Resource
    // requests not yet completed go back to the pool; raw reads not yet done
    // end as failed.
    void StopThread();
    bool IsThreadRunning() const { return mThread != nullptr; }

    // Opens "game.pak" for good, loads its index and makes the tables and
    // the resource heap. False with a message naming the package when it is
    // missing or malformed; start-up cannot go on then.
    bool LoadPakIndex(uint32_t heapSize, std::string* error);
    // Does nothing: the thread lives as long as the process.
    void Shutdown() {}

    // Sizes the table of package resources 0 .. count - 1, all unregistered.
    void SetResourceCount(uint32_t count);
    // Puts resource in the table slot of id; false when id has no slot.
    bool RegisterResource(uint32_t id, cResource* resource);
    // Null for an id without a registered resource.
    cResource* Resource(uint32_t id) const;
    uint32_t ResourceCount() const { return mResourceCount; }

    // The id must have a registered resource.
    void AddRef(uint32_t id);
    // Does nothing for an id without a registered resource.
    void Release(uint32_t id);

    // Registers resource at id and queues the read of its data into buffer,
    // reserved for bufferSize bytes: GetResourceSize(id), or for a special id
    // GetLoosePictureSize(id) as the caller found it. A picture whose size
    // has changed by the time it is read fails its read. Only urgency 1 is
    // urgent. False (logged) for an id with no table slot, a buffer smaller
    // than the package resource, or when no request is free.
    bool QueueLoad(uint32_t id, cResource* resource, void* buffer, uint32_t bufferSize, int32_t urgency);
    // Raw archive reads for cRomArchive::ReadAsync: the thread fills buffer
    // with the slot's last asynchronous length, ending at its position.
    sStreamingRequest* QueueRead(int32_t slot, void* buffer, bool urgent);
    // False until the thread has done the request; true frees it, and tells
    // in readOk whether all the bytes arrived.
    bool IsReadDone(sStreamingRequest* request, bool* readOk = nullptr);

    // Completes finished reads for about budget microseconds; 0 means no
    // limit. An overrun is paid back by the next calls. A read that failed
    // (also a picture that does not open) gets OnReadFailed in place of
    // OnDataReady, its resource back to idle.
    void ProcessRequests(int32_t budgetMicroseconds);
    bool IsBusy() const;
    // The pending list is empty and the thread has no current request:
    // everything queued has been read, though maybe not yet completed.
    bool IsThreadIdle() const;
    // Returns when everything queued has been read and completed. Without
    // the thread (a tool's manager, the fuzz targets) the queued reads are
    // made here, on the calling thread.
    void Flush();
    int32_t RemainingBudget() const { return mRemainingBudget; }

    // Bytes a package resource's buffer needs (its whole pages); 0 for any
    // other id.
    uint32_t GetResourceSize(uint32_t id) const;
    // Reads a package resource now; false (logged) for any other id or a
    // failed read.
    bool ReadResourceData(uint32_t id, void* buffer, uint32_t length);
    // The whole pages of a package resource, owned by the caller; null
    // (logged) for any other id or a failed read.
    std::unique_ptr<uint8_t[]> LoadResourceData(uint32_t id, uint32_t* size);
    // The file size of a special id's picture plus its 12-byte header; 0 when
    // it does not open.
    uint32_t GetLoosePictureSize(uint32_t id) const;
    uint32_t RequestsInUse() const;

    // Gives the resource's data back, deletes it and empties its slot.
    void Destroy(uint32_t id);
    // Unloads unreferenced models, waits for every read, compacts the
    // resource heap and fixes up every pointer into it.
    void PurgeUnused();

    cResourceHeap& Heap() { return mHeap; }

    // Thread entry; argument is the manager.
    static void Start(void* manager);

private:
    friend void* ResourceHeapOutOfMemory(cMemoryManager& heap, uint32_t size, uint32_t alignment);

    struct sMutexDeleter {
        void operator()(IOSMutex* mutex) const;
    };
    struct sSemaphoreDeleter {
        void operator()(IOSSemaphore* semaphore) const;
    };
    using MutexPtr = std::unique_ptr<IOSMutex, sMutexDeleter>;
    using SemaphorePtr = std::unique_ptr<IOSSemaphore, sSemaphoreDeleter>;

    // Holds a lock for a scope.
    class cLock {
    public:
        explicit cLock(IOSMutex* mutex);
        ~cLock();
        cLock(const cLock&) = delete;
        cLock& operator=(const cLock&) = delete;

    private:
        IOSMutex* mMutex;
    };

    // A fresh table of count empty slots. The resources of the old table
    // are not touched: they went with the game that registered them.
    void LayTable(uint32_t count);
    cResource* const* Slot(uint32_t id) const;
    cResource** Slot(uint32_t id);
    bool IsPackageId(uint32_t id) const;
    uint16_t FirstPage(uint32_t id) const { return mIndex[kIndexHeaderWords + id]; }
    uint32_t PackageOffset(uint32_t id) const;
    uint32_t PageCount(uint32_t id) const;
    cRomArchive& Archive() const;
    sStreamingRequest* TakeRequest();
    void FreeRequest(sStreamingRequest* request);
    void DropUnservedRequests();
    static void TakeReference(cResource* resource, uint32_t id);
    static void DropReference(cResource* resource, uint32_t id);
    // A completed request, handed from the list to the main thread's step.
    struct sCompletion {
        uint32_t id = 0;
        void* buffer = nullptr;
        bool failed = false;
        cResource* resource = nullptr;
    };
    // Under the list lock: takes the first completed request and gives it
    // back to the pool; false when none is completed.
    bool TakeCompleted(sCompletion* step);
    void WaitForCurrentRequest() const;
    // Flush's wait for the reads: the thread's, or without it its work.
    void AwaitReads();
    void FixupAll();

    // Thread side.
    void Run();
    void ServeOne();
    sStreamingRequest* TakePendingRequest(bool* urgent);
    bool ReadForRequest(sStreamingRequest* request);
    bool ReadFromSlot(int32_t slot, uint32_t position, void* buffer, uint32_t length);
    bool ReadLoosePicture(uint32_t id, void* buffer, uint32_t bufferSize, int32_t scale);

    // Out-of-memory escalation of the resource heap.
    void* HandleOutOfMemory(uint32_t size, uint32_t alignment);

    // The package index as in the file: a 24-byte header, then the first
    // page of each resource by id, and P at entry N.
    static constexpr uint32_t kIndexHeaderWords = 12;

    cRomArchive* mArchive;
    std::vector<cResource*> mTable;
    std::unique_ptr<uint16_t[]> mIndex;
    uint32_t mBase = 0;  // of the package slot; cRomArchive::Read adds it
    uint32_t mResourceCount = 0;
    uint32_t mRangeStart[3] = {0, 0, 0};  // t1, t2, t3
    int32_t mQueuedCount = 0;
    std::atomic<sStreamingRequest*> mCurrentRequest{nullptr};
    cListLink<sStreamingRequest> mPending;
    cListLink<sStreamingRequest> mCompleted;
    std::unique_ptr<std::byte[]> mHeapMemory;
    cResourceHeap mHeap{*this};
    std::array<cResource*, kSpecialResourceCount> mSpecialTable{};
    cPool mRequestPool;

    MutexPtr mListLock;
    MutexPtr mReadLock;
    SemaphorePtr mRequestSemaphore;
    IOSWorkerThread* mThread = nullptr;
    int32_t mPakSlot = -1;
    IOSFileStream* mPakFile = nullptr;  // the package slot's handle, to know it again
    int32_t mRemainingBudget = 0;  // carried from one ProcessRequests to the next
    int32_t mOutOfMemoryLevel = 0;
};

// The installed manager: the game's own unless a test installed another.
cResourceManagerThread& ResourceManager();
// Installs manager (null: the game's own) and returns the one it replaces.
cResourceManagerThread* SetResourceManager(cResourceManagerThread* manager);

// Starts the "ResourceMan" thread.
void ResourceManagerInit(cResourceManagerThread& manager);
// See cResourceManagerThread::LoadPakIndex; the start-up stops the game on
// false.
bool LoadPakIndex(cResourceManagerThread& manager, uint32_t heapSize, std::string* error);
// The resource heap's out-of-memory handler: unloads unreferenced models,
// then compacts with fix-ups, then purges, then gives up with null.
void* ResourceHeapOutOfMemory(cMemoryManager& heap, uint32_t size, uint32_t alignment);
