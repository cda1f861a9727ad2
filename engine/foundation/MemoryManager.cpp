/*
 * Runs a heap inside one span of memory. Blocks lie end to end from mStart to the marker mEnd,
 * each behind a header with its size, the distance back and four flags; free blocks also hold a
 * node of a search tree, sorted by size, in their payload. Allocation takes a close fit from the
 * tree and trims it, and release merges free neighbours, so headers and tree must change together.
 * Compaction slides relocatable blocks down over free ones and logs the moves in a table shared by
 * all heaps; owners pass their pointers through FixupPointer before the next compaction clears it.
 */
#include "engine/foundation/MemoryManager.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/foundation/AddressSanitizer.h"
#include "engine/foundation/Trace.h"

namespace {

// The links word packs the back distance, in bytes, into its low 28 bits and four flags above it.
// kPrevFree and kNextFree mirror the neighbours' kFree bits, so a change to one block's kFree must
// be carried to both neighbours.
constexpr uint32_t kBackMask = 0x0FFFFFFFu;
constexpr uint32_t kRelocatable = 1u << 28;
constexpr uint32_t kPrevFree = 1u << 29;
constexpr uint32_t kNextFree = 1u << 30;
constexpr uint32_t kFree = 1u << 31;

constexpr uint32_t kHeader = cMemoryManager::kHeaderSize;
constexpr uint32_t kGranule = cMemoryManager::kGranule;

// Lives in the payload of a free block, which is 32-byte aligned.
struct sFreeNode {
    sHeapBlockHeader* left;   // strictly smaller sizes
    sHeapBlockHeader* right;  // equal or larger sizes
    // The slot that points at this block: mRoot or a parent's left or right. RemoveFree unhooks a
    // node through it without knowing which. As it may hold &mRoot, the manager must not change
    // address while it has free blocks.
    sHeapBlockHeader** parentLink;
};
// The smallest payload must hold the node, or inserting a minimal free block would overwrite the
// next header.
static_assert(sizeof(sFreeNode) == cMemoryManager::kMinUsable);

std::array<sMovedBlock, cMemoryManager::kMaxMovedBlocks> gMovedBlocks;
int32_t gMovedCount = 0;

// Declared before the heap so that it is destroyed after it: the heap's destructor still unpoisons
// this memory.
std::unique_ptr<std::byte[]> gDefaultHeapMemory;
std::unique_ptr<cMemoryManager> gDefaultHeap;

// 64 bits so that sizes near 4 GB cannot wrap into small requests.
uint64_t UsableSize(uint64_t size) {
    // Rounds so that header plus payload is a multiple of 32: 1 becomes 24, 24 stays, 25 becomes
    // 56 and 100 becomes 120.
    const uint64_t u = std::max<uint64_t>(size, cMemoryManager::kMinUsable);
    return ((u + kHeader + kGranule - 1) & ~uint64_t{kGranule - 1}) - kHeader;
}

std::byte* Bytes(sHeapBlockHeader* block) { return reinterpret_cast<std::byte*>(block); }
const std::byte* Bytes(const sHeapBlockHeader* block) {
    return reinterpret_cast<const std::byte*>(block);
}
uintptr_t Address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

sHeapBlockHeader* HeaderOf(void* user) {
    return reinterpret_cast<sHeapBlockHeader*>(static_cast<std::byte*>(user) - kHeader);
}
std::byte* UserOf(sHeapBlockHeader* block) { return Bytes(block) + kHeader; }

sFreeNode& Node(sHeapBlockHeader* block) {
    return *reinterpret_cast<sFreeNode*>(UserOf(block));
}
const sFreeNode& Node(const sHeapBlockHeader* block) {
    return *reinterpret_cast<const sFreeNode*>(Bytes(block) + kHeader);
}

bool IsFree(const sHeapBlockHeader* block) { return (block->links & kFree) != 0; }
bool IsRelocatable(const sHeapBlockHeader* block) { return (block->links & kRelocatable) != 0; }
uint32_t BackDistance(const sHeapBlockHeader* block) { return block->links & kBackMask; }
void SetBackDistance(sHeapBlockHeader* block, uint32_t distance) {
    block->links = (block->links & ~kBackMask) | (distance & kBackMask);
}
void SetFlag(sHeapBlockHeader* block, uint32_t flag, bool on) {
    block->links = on ? (block->links | flag) : (block->links & ~flag);
}

sHeapBlockHeader* Next(sHeapBlockHeader* block) {
    return reinterpret_cast<sHeapBlockHeader*>(Bytes(block) + block->size);
}
const sHeapBlockHeader* Next(const sHeapBlockHeader* block) {
    return reinterpret_cast<const sHeapBlockHeader*>(Bytes(block) + block->size);
}
// Null for the first block.
sHeapBlockHeader* Previous(sHeapBlockHeader* block) {
    // A distance of 0 marks the first block; otherwise it equals the size of the block in front.
    const uint32_t back = BackDistance(block);
    return back ? reinterpret_cast<sHeapBlockHeader*>(Bytes(block) - back) : nullptr;
}

// Under AddressSanitizer the payload of a free block, from its user pointer
// to the next header, is poisoned; headers never are. The few functions that
// read the free tree inside poisoned payloads go unchecked (MVK_NO_ASAN).
// Block edges lie on 8-byte steps, the sanitizer's granule.
void PoisonPayload(const sHeapBlockHeader* block) { PoisonMemory(Bytes(block) + kHeader, block->size - kHeader); }
void UnpoisonPayload(const sHeapBlockHeader* block) {
    UnpoisonMemory(Bytes(block) + kHeader, block->size - kHeader);
}
void PoisonHeader(const sHeapBlockHeader* block) { PoisonMemory(block, kHeader); }
void UnpoisonHeader(const sHeapBlockHeader* block) { UnpoisonMemory(block, kHeader); }

}  // namespace

cMemoryManager::~cMemoryManager() { UnpoisonHeap(); }

void cMemoryManager::UnpoisonHeap() {
    if (mStart) UnpoisonMemory(mStart, static_cast<size_t>(mHeapSize));
}

void cMemoryManager::MakeHeap(std::span<std::byte> memory) {
    // Has to run before mStart and mHeapSize are replaced, as they describe the span to unpoison.
    UnpoisonHeap();
    // The memory may have held another heap's poisoned blocks.
    UnpoisonMemory(memory.data(), memory.size());
    const uintptr_t base = Address(memory.data());
    // start + 8 on a 32-byte boundary puts every user pointer on one.
    const uintptr_t start = ((base + kHeader + kGranule - 1) & ~uintptr_t{kGranule - 1}) - kHeader;
    const uintptr_t limit = base + memory.size();
    // Leaves room for the end marker. 1024 bytes at 0x1000 give start 0x1018, 1000 bytes to the
    // limit, 992 when rounded and a first block of 984, with the marker at 0x13F0.
    const uint32_t firstSize =
        static_cast<uint32_t>(((limit - start) & ~uintptr_t{kGranule - 1}) - kHeader);

    mStart = reinterpret_cast<sHeapBlockHeader*>(memory.data() + (start - base));
    mStart->size = firstSize;
    mStart->links = kFree;
    mEnd = Next(mStart);
    // The marker has no payload and carries neither kFree nor kRelocatable, so merging and sliding
    // stop at it without a test of their own.
    mEnd->size = 0;
    mEnd->links = kPrevFree | (firstSize & kBackMask);

    mRoot = nullptr;
    InsertFree(mStart);
    PoisonPayload(mStart);
    mHeapSize = static_cast<int32_t>(limit - start);
    mUsedBytes = 0;
}

void cMemoryManager::Detach() {
    // Needs mStart, so it comes before the fields are cleared. With mRoot null, later requests go
    // straight to the out-of-memory handler, and Compact and CompactAll move nothing.
    UnpoisonHeap();
    mRoot = nullptr;
    mStart = nullptr;
    mEnd = nullptr;
}

void cMemoryManager::SetOutOfMemoryHandler(OutOfMemoryHandler handler) {
    // Null selects the default handler and is never stored, so the calls in the allocators need no
    // test.
    mOutOfMemory = handler ? handler : DefaultOutOfMemory;
}

void* cMemoryManager::DefaultOutOfMemory(cMemoryManager& heap, uint32_t size, uint32_t alignment) {
    Trace("Heap out of memory: %u bytes (alignment %u), %d free, largest %u", size, alignment,
          heap.FreeBytes(), heap.LargestFreeBlock());
    return nullptr;
}

MVK_NO_ASAN sHeapBlockHeader* cMemoryManager::FindBestFit(uint64_t usable) const {
    // Once a block fits, the walk is cut after 15 nodes: bounded time beats
    // the last few bytes of fit.
    constexpr int32_t kStepsAfterFit = 15;
    sHeapBlockHeader* best = nullptr;
    sHeapBlockHeader* node = mRoot;
    for (int32_t step = 1; node; ++step) {
        sHeapBlockHeader* next;
        // Left subtrees hold no larger sizes, so the left side of a node that is too small can be
        // skipped, and a later fit is never larger than the current one. Without a fit the walk
        // goes on past 15 nodes, so it returns null only when no block is large enough.
        if (uint64_t{node->size} - kHeader < usable) {
            next = Node(node).right;
        } else {
            best = node;
            next = Node(node).left;
        }
        if (!next || (best && step >= kStepsAfterFit)) break;
        node = next;
    }
    return best;
}

void* cMemoryManager::Allocate(uint32_t size) {
    if (size == 0) return nullptr;
    sHeapBlockHeader* block = mRoot ? FindBestFit(UsableSize(size)) : nullptr;
    // The handler's answer goes to the caller as it is and is not added to mUsedBytes here.
    if (!block) return mOutOfMemory(*this, size, 1);
    TakeFreeBlock(block, size);
    // Counted after trimming and with the header: a request for 100 bytes usually adds 128.
    mUsedBytes += static_cast<int32_t>(block->size);
    return UserOf(block);
}

void* cMemoryManager::AllocateAligned(uint32_t size, uint32_t alignment) {
    if (alignment == 0 || (alignment & (alignment - 1)) != 0) return nullptr;
    // The extra alignment - 1 bytes pay for the largest gap in front; the trims give back what is
    // not needed.
    sHeapBlockHeader* block =
        mRoot ? FindBestFit(UsableSize(uint64_t{size} + alignment - 1)) : nullptr;
    if (!block) return mOutOfMemory(*this, size, alignment);

    // User pointers are 32-aligned, so a misalignment is a multiple of 32
    // and the gap in front can stand as a free block of its own. An aligned
    // block takes no gap: a whole-alignment gap could leave too few bytes.
    const uint32_t misalignment = static_cast<uint32_t>(Address(UserOf(block)) & (alignment - 1));
    if (misalignment != 0) {
        // With an alignment of 256 and a user pointer 96 past a boundary the gap is 160. Trimming
        // to 160 - 8 bytes leaves a free block of exactly 160, so the user pointer of the one
        // behind it is aligned. The two are free neighbours only until TakeFreeBlock claims the
        // second.
        const uint32_t gap = alignment - misalignment;
        Trim(block, gap - kHeader);
        block = Next(block);
    }
    TakeFreeBlock(block, size);
    mUsedBytes += static_cast<int32_t>(block->size);
    return UserOf(block);
}

void cMemoryManager::Free(void* p) {
    if (!p) return;
    sHeapBlockHeader* block = HeaderOf(p);
    // Subtracted first, because ReleaseBlock may merge the block and change its size.
    mUsedBytes -= static_cast<int32_t>(block->size);
    ReleaseBlock(block);
}

void* cMemoryManager::Reallocate(void* p, uint32_t size, bool allowMove) {
    if (!p) return Allocate(size);
    sHeapBlockHeader* block = HeaderOf(p);
    if (size == 0) {
        mUsedBytes -= static_cast<int32_t>(block->size);
        ReleaseBlock(block);
        return nullptr;
    }
    const uint32_t oldSize = block->size;
    const uint32_t oldUsable = oldSize - kHeader;
    if (Address(p) < Address(mEnd)) {
        // Growing in place takes in the free neighbour whole, then trims. A 32-byte block before a
        // free one of 128, asked for 100 bytes, becomes 160 and is cut to 128; mUsedBytes rises by
        // 128 and falls by 32. If the merge is still too small, the block keeps the added space,
        // already counted.
        if (block->size - kHeader < size && IsFree(Next(block))) {
            MergeWithNext(block);
            mUsedBytes += static_cast<int32_t>(block->size - oldSize);
        }
        if (block->size - kHeader >= size) {
            const uint32_t grownSize = block->size;
            Trim(block, size);
            mUsedBytes += static_cast<int32_t>(block->size) - static_cast<int32_t>(grownSize);
            return p;
        }
    }
    // With moving forbidden, p comes back with whatever payload it has by now, which may be less
    // than size.
    if (!allowMove) return p;
    void* moved = Allocate(size);
    // On failure the old block stays allocated with its contents. A block from Allocate is not
    // marked relocatable, so the mark does not follow a move.
    if (!moved) return nullptr;
    std::memcpy(moved, p, std::min(oldUsable, size));
    mUsedBytes -= static_cast<int32_t>(block->size);
    ReleaseBlock(block);
    return moved;
}

void cMemoryManager::TakeFreeBlock(sHeapBlockHeader* block, uint32_t size) {
    // Leaves the tree first: the node lives in the payload about to be handed out, and Trim
    // changes the size the tree is sorted by.
    RemoveFree(block);
    block->links &= ~(kFree | kRelocatable);
    SetFlag(Next(block), kPrevFree, false);
    if (sHeapBlockHeader* previous = Previous(block)) SetFlag(previous, kNextFree, false);
    // The whole payload is opened here; Trim poisons again what it splits off.
    UnpoisonPayload(block);
    Trim(block, size);
}

void cMemoryManager::Trim(sHeapBlockHeader* block, uint32_t size) {
    const uint64_t usable = UsableSize(size);
    // Only the heap's last block (24 more than a multiple of 32) can hold
    // size bytes yet fall short of their rounded size; it has nothing to
    // give back, and cutting it would underflow the leftover.
    if (uint64_t{block->size} - kHeader <= usable) return;

    // AllocateAligned passes a block that is still free. It leaves the tree while its size changes
    // and goes back in at the end.
    const bool wasFree = IsFree(block);
    if (wasFree) RemoveFree(block);
    // Taking in a free neighbour first lets the leftover and that neighbour come out as one free
    // block.
    if (IsFree(Next(block))) MergeWithNext(block);

    const uint32_t leftover = block->size - static_cast<uint32_t>(usable) - kHeader;
    // Less than 32 bytes cannot form a block, so it stays with this one. That happens at the end
    // of the heap, where 24 bytes can be left over.
    if (leftover >= kGranule) {
        block->size -= leftover;
        sHeapBlockHeader* rest = Next(block);
        UnpoisonHeader(rest);
        rest->size = leftover;
        // The back distance is the shortened size, and kNextFree is inherited because rest now
        // borders whatever block bordered before.
        rest->links = kFree | (block->size & kBackMask) | (block->links & kNextFree) |
                      (wasFree ? kPrevFree : 0);
        SetFlag(block, kNextFree, true);
        sHeapBlockHeader* after = Next(rest);
        SetBackDistance(after, leftover);
        SetFlag(after, kPrevFree, true);
        PoisonPayload(rest);
        InsertFree(rest);
    }
    if (wasFree) InsertFree(block);
}

void cMemoryManager::MergeWithNext(sHeapBlockHeader* block) {
    // The next block must be free. Only that neighbour is taken out of the tree; block is not
    // sorted anew here, so ReleaseBlock and Trim insert it after its size has settled.
    sHeapBlockHeader* next = Next(block);
    RemoveFree(next);
    const uint32_t formerSize = block->size;
    const uint32_t nextSize = next->size;
    block->size += nextSize;
    sHeapBlockHeader* after = Next(block);
    // The old distance was the neighbour's size, so adding the former size gives the merged one:
    // 128 + 32 = 160.
    SetBackDistance(after, BackDistance(after) + formerSize);
    if (!IsFree(after)) SetFlag(block, kNextFree, false);
    SetFlag(after, kPrevFree, IsFree(block));
    // The free neighbour's header joins the payload: poisoned with a free
    // block's, opened up with the neighbour's payload for a block in use.
    if (IsFree(block)) {
        PoisonHeader(next);
    } else {
        UnpoisonMemory(next, nextSize);
    }
}

void cMemoryManager::ReleaseBlock(sHeapBlockHeader* block) {
    // Both neighbours are merged before the result enters the tree. Freeing 64 bytes between free
    // blocks of 32 and 128 gives 192 with the next one, then 224 under the previous block's
    // header.
    block->links = (block->links | kFree) & ~kRelocatable;
    PoisonPayload(block);
    sHeapBlockHeader* next = Next(block);
    if (IsFree(next)) {
        MergeWithNext(block);
    } else {
        SetFlag(next, kPrevFree, true);
    }

    sHeapBlockHeader* previous = Previous(block);
    if (previous && IsFree(previous)) {
        // Its size is the key of the tree, so it has to come out before it grows and be inserted
        // again.
        RemoveFree(previous);
        previous->size += block->size;
        SetBackDistance(Next(previous), previous->size);
        SetFlag(previous, kNextFree, (block->links & kNextFree) != 0);
        PoisonHeader(block);
        InsertFree(previous);
        return;
    }
    if (previous) SetFlag(previous, kNextFree, true);
    InsertFree(block);
}

MVK_NO_ASAN void cMemoryManager::InsertFree(sHeapBlockHeader* block) {
    sFreeNode& node = Node(block);
    node.left = nullptr;
    node.right = nullptr;
    sHeapBlockHeader** link = &mRoot;
    // Equal sizes go right and the new block ends as a leaf. Nothing rebalances the tree, so its
    // depth depends on the order in which blocks arrive.
    while (*link) {
        sFreeNode& parent = Node(*link);
        link = block->size < (*link)->size ? &parent.left : &parent.right;
    }
    *link = block;
    node.parentLink = link;
}

MVK_NO_ASAN void cMemoryManager::RemoveFree(sHeapBlockHeader* block) {
    sFreeNode& node = Node(block);
    sHeapBlockHeader** link = node.parentLink;
    if (!node.left || !node.right) {
        // With at most one child, that child or null simply moves up into the slot.
        sHeapBlockHeader* child = node.left ? node.left : node.right;
        *link = child;
        if (child) Node(child).parentLink = link;
        return;
    }
    // The largest node of the left subtree takes the removed node's place.
    sHeapBlockHeader* largest = node.left;
    while (Node(largest).right) largest = Node(largest).right;
    sFreeNode& moved = Node(largest);
    *moved.parentLink = moved.left;
    if (moved.left) Node(moved.left).parentLink = moved.parentLink;

    // If the largest node was node.left itself, node.left by now holds that node's own left child,
    // because its slot was rewritten above. Copying any earlier would make the node its own child.
    // So moved.left may be null here, while moved.right cannot be.
    moved.left = node.left;
    moved.right = node.right;
    if (moved.left) Node(moved.left).parentLink = &moved.left;
    Node(moved.right).parentLink = &moved.right;
    *link = largest;
    // An equal size can now lie to the left: when a 96 is replaced by a 64 that hung to the right
    // of another 64, that other one ends below it on the left. The search still works, and
    // CheckHeap accepts it.
    moved.parentLink = link;
}

MVK_NO_ASAN uint32_t cMemoryManager::LargestFreeBlock() const {
    if (!mRoot) return 0;
    const sHeapBlockHeader* block = mRoot;
    while (Node(block).right) block = Node(block).right;
    // Rounding adds at most 31 bytes above the minimum and the header takes 8, so a request for
    // the returned size fits even in the last block. A block of 984 gives 944, which rounds to 952
    // of its 976 usable bytes.
    constexpr uint32_t kSlack = kHeader + kGranule;
    return block->size > kSlack ? block->size - kSlack : 0;
}

int32_t cMemoryManager::FreeBytes() const {
    // Includes the headers of free blocks, and the space may be scattered, so a single request of
    // this size can still fail.
    return static_cast<int32_t>(HeapEnd() - HeapStart()) - mUsedBytes;
}

bool cMemoryManager::Contains(const void* p) const {
    // Headers and free blocks lie in the range too, so true does not mean that p is allocated.
    return Address(p) >= Address(mStart) && Address(p) < Address(mEnd);
}

// Lets compaction move the block, so whoever sets the mark must be able to update every pointer
// into it. Allocation and release clear it.
void cMemoryManager::MarkRelocatable(void* p) { HeaderOf(p)->links |= kRelocatable; }

void cMemoryManager::ClearRelocatable(void* p) { HeaderOf(p)->links &= ~kRelocatable; }

bool cMemoryManager::IsMarkedRelocatable(const void* p) const {
    return IsRelocatable(reinterpret_cast<const sHeapBlockHeader*>(static_cast<const std::byte*>(p) - kHeader));
}

void cMemoryManager::Compact(uint32_t need) {
    // Drops the moves of the last compaction, whichever heap it ran on, even if nothing moves this
    // time.
    gMovedCount = 0;
    if (!mStart) return;

    // Look for the window of free and relocatable blocks that gathers need
    // free bytes by moving the fewest bytes.
    sHeapBlockHeader* winner = nullptr;
    uint64_t winnerCost = 0;
    sHeapBlockHeader* block = mStart;
    while (block < mEnd) {
        if (!IsFree(block)) {
            block = Next(block);
            continue;
        }
        // Adds up payloads from this free block on. With 88 free, 56 relocatable and 120 free, a
        // need of 200 is met at 208 for a cost of 56. Headers regained by merging are not counted,
        // so the real hole can be larger.
        uint64_t freeTotal = 0;
        uint64_t moveCost = 0;
        bool reached = false;
        sHeapBlockHeader* scan = block;
        while (scan < mEnd) {
            const uint32_t usable = scan->size - kHeader;
            if (IsFree(scan)) {
                freeTotal += usable;
            } else if (IsRelocatable(scan)) {
                moveCost += usable;
            } else {
                break;
            }
            scan = Next(scan);
            if (freeTotal >= need) {
                reached = true;
                break;
            }
        }
        if (reached) {
            // On equal cost the earlier window stays.
            if (!winner || moveCost < winnerCost) {
                winner = block;
                winnerCost = moveCost;
            }
            block = Next(block);
        } else if (scan >= mEnd) {
            // A later start would gather no more free space before the end, so none can succeed.
            // For the same reason the branch below skips straight to the block that may not move.
            break;
        } else {
            block = scan;
        }
    }
    if (winner) CompactFrom(winner, need);
}

void cMemoryManager::CompactAll() {
    gMovedCount = 0;
    if (!mStart) return;
    for (sHeapBlockHeader* block = mStart; block < mEnd; block = Next(block)) {
        // The need is out of reach on purpose: sliding goes on until a block that may not move,
        // the end marker or a full table stops it. A moved block lands where the hole began, so
        // block is still a valid header for Next.
        if (IsFree(block)) CompactFrom(block, 0x7FFFFFFFu);
    }
}

uint32_t cMemoryManager::CompactFrom(sHeapBlockHeader* block, uint32_t need) {
    // The hole travels upward: each round copies the relocatable block behind it to its start, and
    // the space reappears after the copy. The result is the payload of a hole that meets need, or
    // 0 when the way is blocked.
    while (block < mEnd) {
        if (!IsFree(block)) return 0;
        if (block->size - kHeader >= need) return block->size - kHeader;
        while (IsFree(Next(block))) MergeWithNext(block);

        sHeapBlockHeader* moving = Next(block);
        if (!IsRelocatable(moving) || gMovedCount >= kMaxMovedBlocks) return 0;
        // Read now, because the copy below can overwrite the old header.
        const uint32_t movingSize = moving->size;
        gMovedBlocks[static_cast<size_t>(gMovedCount++)] = {UserOf(moving), UserOf(block),
                                                            movingSize - kHeader};

        RemoveFree(block);
        block->links &= ~(kFree | kRelocatable);
        if (sHeapBlockHeader* previous = Previous(block)) SetFlag(previous, kNextFree, false);
        SetFlag(moving, kPrevFree, false);

        const uint32_t formerSize = block->size;
        // Hole and moving block become one block in use. A hole of 64 before a block of 128 gives
        // 192, which Trim cuts back to 128, leaving 64 free behind it, joined with a free block
        // that follows.
        block->size += movingSize;
        sHeapBlockHeader* after = Next(block);
        SetBackDistance(after, BackDistance(after) + formerSize);
        if (IsFree(after)) SetFlag(block, kNextFree, true);
        SetFlag(after, kPrevFree, false);

        UnpoisonPayload(block);
        // The ranges overlap when the hole is smaller than the payload, hence memmove.
        std::memmove(UserOf(block), UserOf(moving), movingSize - kHeader);
        // Cleared above along with the free flag; set again so that a later compaction may move
        // the block once more.
        block->links |= kRelocatable;
        Trim(block, movingSize - kHeader);
        // A moved last block rounds up to a whole granule; used bytes follow.
        mUsedBytes += static_cast<int32_t>(block->size) - static_cast<int32_t>(movingSize);
        block = Next(block);
    }
    return 0;
}

bool cMemoryManager::FixupPointer(void*& p) const {
    const uintptr_t address = Address(p);
    if (!mStart || address < Address(mStart) || address > Address(mEnd)) return false;
    for (int32_t i = 0; i < gMovedCount; ++i) {
        const sMovedBlock& entry = gMovedBlocks[static_cast<size_t>(i)];
        // The whole distance: the table is shared by heaps that may lie 4 GiB
        // or more apart, and a pointer below the block wraps to a huge one.
        const uint64_t offset = address - Address(entry.oldPointer);
        // The end counts, so a pointer just past the payload moves too; the next payload starts a
        // header further on and cannot be confused with it. Pass each pointer once: its new
        // address may lie in another block's old range.
        if (offset <= entry.size) {
            p = entry.newPointer + offset;
            return true;
        }
    }
    return false;
}

std::span<const sMovedBlock> cMemoryManager::MovedBlocks() {
    return {gMovedBlocks.data(), static_cast<size_t>(gMovedCount)};
}

cMemoryManager* cMemoryManager::MakeDefaultHeap(uint32_t size) {
    auto memory = std::make_unique<std::byte[]>(size);
    auto heap = std::make_unique<cMemoryManager>(std::span<std::byte>(memory.get(), size));
    // The old heap goes before its memory, since its destructor still unpoisons that memory.
    // Pointers into the former default heap are dead from here on.
    gDefaultHeap = std::move(heap);
    gDefaultHeapMemory = std::move(memory);
    return gDefaultHeap.get();
}

cMemoryManager* cMemoryManager::DefaultHeap() { return gDefaultHeap.get(); }

MVK_NO_ASAN bool cMemoryManager::CheckHeap(std::string* why) const {
    auto fail = [why](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    if (!mStart) return mRoot ? fail("root without a heap") : true;
    if ((Address(mStart) + kHeader) % kGranule != 0) return fail("misaligned heap start");

    // The first pass walks the headers and collects the free blocks; the tree walk later must meet
    // exactly these.
    std::unordered_set<const sHeapBlockHeader*> freeBlocks;
    int64_t usedBytes = 0;
    const sHeapBlockHeader* previous = nullptr;
    const sHeapBlockHeader* block = mStart;
    while (block != mEnd) {
        const std::string at = "block at +" + std::to_string(Bytes(block) - HeapStart());
        if (Address(block) > Address(mEnd)) return fail("blocks run past the end marker");
        const sHeapBlockHeader* next = Next(block);
        if (block->size < kGranule) return fail(at + ": smaller than 32 bytes");
        // Only the last block departs from the 32-byte rounding: MakeHeap leaves it a remainder of
        // 24.
        const uint32_t expectedRemainder = next == mEnd ? kGranule - kHeader : 0;
        if (block->size % kGranule != expectedRemainder) return fail(at + ": bad size rounding");
        if (BackDistance(block) != (previous ? previous->size : 0))
            return fail(at + ": wrong back distance");
        const bool previousFree = previous && IsFree(previous);
        if (((block->links & kPrevFree) != 0) != previousFree)
            return fail(at + ": wrong previous-free bit");
        if (((block->links & kNextFree) != 0) != IsFree(next))
            return fail(at + ": wrong next-free bit");
        if (IsFree(block)) {
            if (previousFree) return fail(at + ": two free neighbours");
            if (IsRelocatable(block)) return fail(at + ": free and relocatable");
            freeBlocks.insert(block);
        } else {
            usedBytes += block->size;
        }
        previous = block;
        block = next;
    }
    if (mEnd->size != 0) return fail("end marker has a size");
    if (BackDistance(mEnd) != (previous ? previous->size : 0))
        return fail("end marker has a wrong back distance");
    if (((mEnd->links & kPrevFree) != 0) != (previous && IsFree(previous)))
        return fail("end marker has a wrong previous-free bit");
    if (HeapEnd() + kHeader > HeapStart() + mHeapSize) return fail("end marker past the heap");
    if (usedBytes != mUsedBytes) return fail("used bytes differ from the allocated blocks");

    // Every node within the bounds its ancestors set: left subtrees hold no
    // larger sizes, right subtrees no smaller ones.
    struct sPending {
        const sHeapBlockHeader* block;
        sHeapBlockHeader* const* link;
        uint32_t low;
        uint32_t high;
    };
    std::vector<sPending> pending;
    if (mRoot) pending.push_back({mRoot, &mRoot, 0, UINT32_MAX});
    size_t visited = 0;
    while (!pending.empty()) {
        const sPending item = pending.back();
        pending.pop_back();
        if (!freeBlocks.contains(item.block)) return fail("tree holds a block that is not free");
        // Also ends the walk when a damaged link forms a loop.
        if (++visited > freeBlocks.size()) return fail("tree holds a block twice");
        const sFreeNode& node = Node(item.block);
        if (node.parentLink != item.link) return fail("wrong parent link");
        const uint32_t size = item.block->size;
        if (size < item.low || size > item.high) return fail("tree out of size order");
        // Below a 128-byte node with a lower bound of 32, the left child must lie within 32 to 128
        // and the right child at 128 or more.
        if (node.left) pending.push_back({node.left, &node.left, item.low, size});
        if (node.right) pending.push_back({node.right, &node.right, size, item.high});
    }
    if (visited != freeBlocks.size()) return fail("free block missing from the tree");

#if defined(MVK_ASAN)
    // Follows the headers again, which the first pass has found consistent by now.
    for (const sHeapBlockHeader* b = mStart; b != mEnd; b = Next(b)) {
        const std::string at = "block at +" + std::to_string(Bytes(b) - HeapStart());
        const std::byte* payload = Bytes(b) + kHeader;
        if (IsAnyPoisoned(b, kHeader)) return fail(at + ": poisoned header");
        if (IsFree(b) && !IsAllPoisoned(payload, b->size - kHeader)) return fail(at + ": free but not poisoned");
        if (!IsFree(b) && IsAnyPoisoned(payload, b->size - kHeader)) return fail(at + ": in use but poisoned");
    }
    if (IsAnyPoisoned(mEnd, kHeader)) return fail("end marker poisoned");
#endif
    return true;
}

