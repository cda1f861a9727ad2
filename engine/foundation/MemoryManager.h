#pragma once
// Variable-size heaps laid over one block of memory each. Blocks carry an
// 8-byte header and come in 32-byte steps; free blocks sit in a tree ordered
// by size for a bounded best-fit search and merge with free neighbours at
// once. A heap can compact itself by sliding relocatable blocks down; every
// move lands in one moved-block table shared by all heaps, through which the
// owners rewrite their pointers (FixupPointer) right after the compaction.
//
// In an AddressSanitizer build the payload of every free block is poisoned
// (headers are not), so a read or write of a freed block is reported; the
// heap leaves its memory unpoisoned when it is detached or destroyed.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// Lies immediately before every user pointer.
struct sHeapBlockHeader {
    uint32_t size;   // whole block, header included; 0 for the end marker
    uint32_t links;  // bits 0-27 back distance to the previous block, 28-31 flags
};
static_assert(sizeof(sHeapBlockHeader) == 8);

struct sMovedBlock {
    std::byte* oldPointer;  // user pointers
    std::byte* newPointer;
    uint32_t size;  // usable bytes that moved
};

class cMemoryManager;

// Returns a user pointer or null; the heap hands its result back unchanged.
using OutOfMemoryHandler = void* (*)(cMemoryManager& heap, uint32_t size, uint32_t alignment);

class cMemoryManager {
public:
    static constexpr uint32_t kHeaderSize = 8;
    static constexpr uint32_t kGranule = 32;
    static constexpr uint32_t kMinUsable = 24;
    static constexpr int32_t kMaxMovedBlocks = 256;

    cMemoryManager() = default;
    explicit cMemoryManager(std::span<std::byte> memory) { MakeHeap(memory); }
    cMemoryManager(const cMemoryManager&) = delete;
    cMemoryManager& operator=(const cMemoryManager&) = delete;

    // Null for size 0; otherwise a 32-byte aligned block or the handler's result.
    virtual void* Allocate(uint32_t size);
    // alignment must be a power of two; any other value gets null.
    virtual void* AllocateAligned(uint32_t size, uint32_t alignment);
    virtual ~cMemoryManager();

    // The memory must be at least 96 bytes and at most 256 MB; the heap
    // never owns it. A heap made again first gives its old memory back, so
    // that memory must still be there: an owner that frees it first detaches
    // the heap.
    void MakeHeap(std::span<std::byte> memory);
    // The memory is left as it is, unpoisoned.
    void Detach();

    void Free(void* p);
    // Null p allocates; size 0 frees and returns null. Grows or shrinks in
    // place when it can, else moves when allowMove (null when that fails,
    // the old block kept) or returns p unchanged.
    void* Reallocate(void* p, uint32_t size, bool allowMove);

    // Null restores DefaultOutOfMemory.
    void SetOutOfMemoryHandler(OutOfMemoryHandler handler);
    static void* DefaultOutOfMemory(cMemoryManager& heap, uint32_t size, uint32_t alignment);

    // Usable bytes of the largest free block less 32 of slack for alignment.
    uint32_t LargestFreeBlock() const;
    int32_t FreeBytes() const;
    bool Contains(const void* p) const;

    void MarkRelocatable(void* p);
    void ClearRelocatable(void* p);
    bool IsMarkedRelocatable(const void* p) const;
    void Compact(uint32_t need);
    void CompactAll();
    // Returns the usable size once the free block reaches need, else 0.
    uint32_t CompactFrom(sHeapBlockHeader* block, uint32_t need);
    // Rewrites p when it points into a block that the last compaction moved.
    bool FixupPointer(void*& p) const;
    template <typename T>
    bool FixupPointer(T*& p) const {
        void* raw = const_cast<void*>(static_cast<const void*>(p));
        const bool moved = FixupPointer(raw);
        p = static_cast<T*>(raw);
        return moved;
    }

    // Entries of the last compaction of any heap.
    static std::span<const sMovedBlock> MovedBlocks();

    // Replaces the engine's default heap with a new one over size bytes of
    // its own.
    static cMemoryManager* MakeDefaultHeap(uint32_t size);
    // Null until MakeDefaultHeap.
    static cMemoryManager* DefaultHeap();

    int32_t HeapSize() const { return mHeapSize; }
    int32_t UsedBytes() const { return mUsedBytes; }
    std::byte* HeapStart() const { return reinterpret_cast<std::byte*>(mStart); }
    std::byte* HeapEnd() const { return reinterpret_cast<std::byte*>(mEnd); }

    // Walks every block and the free tree; false (and the first fault found
    // in why, when given) on any inconsistency.
    bool CheckHeap(std::string* why = nullptr) const;

private:
    sHeapBlockHeader* FindBestFit(uint64_t usable) const;
    void TakeFreeBlock(sHeapBlockHeader* block, uint32_t size);
    void Trim(sHeapBlockHeader* block, uint32_t size);
    void MergeWithNext(sHeapBlockHeader* block);
    void ReleaseBlock(sHeapBlockHeader* block);
    void InsertFree(sHeapBlockHeader* block);
    void RemoveFree(sHeapBlockHeader* block);
    // Lifts the poison of the whole heap.
    void UnpoisonHeap();

    int32_t mHeapSize = 0;
    OutOfMemoryHandler mOutOfMemory = DefaultOutOfMemory;
    sHeapBlockHeader* mRoot = nullptr;
    sHeapBlockHeader* mStart = nullptr;
    sHeapBlockHeader* mEnd = nullptr;
    int32_t mUsedBytes = 0;
};
