/*
 * Checks a heap that keeps its block headers inside the memory it manages, mostly by comparing raw
 * header words, addresses and byte counts with values worked out by hand. Helper classes place the
 * heap at a page boundary, so tests can name blocks by offset or index; a laid-out heap starts
 * full, and freeing chosen blocks shapes the free space. The heap's own consistency check follows
 * most changes. Compaction tests read the moved-block table, which is shared between heaps and
 * describes the latest compaction, so pointers must be fixed up before the next one. A seeded
 * random run mixes the operations.
 */
#include "engine/foundation/MemoryManager.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <numeric>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "engine/foundation/AddressSanitizer.h"
#include "engine/foundation/Trace.h"

namespace {

// Header words as the block layout defines them.
constexpr uint32_t kRelocatableBit = 1u << 28;
// The flags share the links word with the distance back to the previous header, which sits in the
// bits below them. Behind a free first block of 4088 bytes the end marker reads 0x20000000 +
// 0xFF8.
constexpr uint32_t kPrevFreeBit = 1u << 29;
constexpr uint32_t kNextFreeBit = 1u << 30;
constexpr uint32_t kFreeBit = 1u << 31;
constexpr size_t kPage = 4096;

// The 8 bytes in front of a user pointer. The size counts the header too, so a 64-byte block has
// 56 usable bytes and the next header lies size bytes further on.
struct sRawHeader {
    uint32_t size;
    uint32_t links;
};

sRawHeader ReadHeader(const std::byte* header) {
    sRawHeader h;
    // Copying the bytes out avoids reading the arena through a pointer to an unrelated type.
    std::memcpy(&h, header, sizeof h);
    return h;
}

sRawHeader HeaderOfUser(const void* user) {
    return ReadHeader(static_cast<const std::byte*>(user) - 8);
}

// Replaces only the second header word, at byte 4; the size in front of it stays.
void WriteLinks(std::byte* header, uint32_t links) { std::memcpy(header + 4, &links, 4); }

// The heap explains in why what it found, and that text becomes the failure message.
void ExpectConsistent(const cMemoryManager& heap) {
    std::string why;
    EXPECT_TRUE(heap.CheckHeap(&why)) << why;
}

// True for size 0, as there is then no byte that could differ.
bool Holds(const void* p, uint32_t size, uint8_t pattern) {
    const auto* bytes = static_cast<const uint8_t*>(p);
    return std::all_of(bytes, bytes + size, [pattern](uint8_t b) { return b == pattern; });
}

// bytes of memory that start offset bytes past a page boundary.
class cArena {
public:
    // The extra page pays for rounding up, which skips at most 4095 bytes, so offset and bytes
    // still fit behind the boundary. The outer remainder turns a full 4096 into 0 when the storage
    // is already aligned. The pointers stay valid because the vector is never resized.
    explicit cArena(size_t bytes, size_t offset = 0) : mStorage(bytes + offset + kPage) {
        const auto raw = reinterpret_cast<uintptr_t>(mStorage.data());
        mPage = mStorage.data() + (kPage - raw % kPage) % kPage;
        mMemory = {mPage + offset, bytes};
    }
    std::byte* Page() const { return mPage; }
    std::span<std::byte> Memory() const { return mMemory; }

private:
    std::vector<std::byte> mStorage;
    std::byte* mPage = nullptr;
    std::span<std::byte> mMemory;
};

// A heap at a page boundary: its start is the page + 24, so its first user
// pointer is the page + 32, and its first block spans firstBlock bytes
// (24 more than a multiple of 32).
class cTestHeap {
public:
    // The 32 extra bytes are the 24 skipped in front, which put the first user pointer on a
    // multiple of 32, and the 8 of the end marker. The arena is declared before the heap because
    // the heap is built over it.
    explicit cTestHeap(uint32_t firstBlock) : mArena(firstBlock + 32), mHeap(mArena.Memory()) {}
    cMemoryManager& Heap() { return mHeap; }
    // Header address of the block offset bytes into the heap.
    std::byte* HeaderAt(uint32_t offset) const { return mArena.Page() + 24 + offset; }
    std::byte* UserAt(uint32_t offset) const { return HeaderAt(offset) + 8; }

private:
    cArena mArena;
    cMemoryManager mHeap;
};

// A full heap whose blocks have the given sizes (multiples of 32), in
// address order; the last block takes the 24 bytes of the heap's remainder.
class cLaidOutHeap : public cTestHeap {
public:
    explicit cLaidOutHeap(const std::vector<uint32_t>& sizes)
        : cTestHeap(std::accumulate(sizes.begin(), sizes.end(), 0u) + 24) {
        uint32_t offset = 0;
        for (uint32_t size : sizes) {
            mOffsets.push_back(offset);
            // Asking for size - 8 fills a block of exactly size bytes, so each block starts where
            // the one before ended. Only the last differs: its leftover of 24 bytes is too small
            // for a block and goes with it, making 64 into 88.
            void* p = Heap().Allocate(size - 8);
            EXPECT_EQ(p, UserAt(offset));
            offset += size;
        }
    }
    std::byte* User(size_t i) const { return UserAt(mOffsets[i]); }

private:
    std::vector<uint32_t> mOffsets;
};

// The offsets try start addresses on and around the 32-byte grid. For offset 7 and 1000 bytes the
// heap starts at page + 24 and 983 bytes remain; 30 whole units of 32 less 8 make a first block of
// 952.
TEST(MemoryManagerTest, MakeHeapAlignsStartAndLaysOneFreeBlock) {
    struct sCase {
        size_t offset;
        size_t bytes;
    };
    const sCase cases[] = {{0, 4096}, {1, 4096}, {7, 1000},  {8, 4100},
                           {23, 200}, {24, 4096}, {25, 96}, {31, 5000}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.offset);
        cArena arena(c.bytes, c.offset);
        cMemoryManager heap(arena.Memory());

        // Worked out here apart from the heap: the start is the first address from which a header
        // of 8 bytes ends on a multiple of 32.
        std::byte* start = arena.Memory().data();
        while ((reinterpret_cast<uintptr_t>(start) + 8) % 32 != 0) ++start;
        std::byte* limit = arena.Memory().data() + c.bytes;
        const auto rest = static_cast<uint32_t>(limit - start);
        // Taking off 8 leaves room for the end marker right behind the block and keeps it on the
        // same grid. Bytes past the marker stay unused but count in HeapSize.
        const uint32_t first = rest / 32 * 32 - 8;

        EXPECT_EQ(heap.HeapStart(), start);
        EXPECT_EQ(heap.HeapEnd(), start + first);
        EXPECT_EQ(heap.HeapSize(), static_cast<int32_t>(rest));
        const sRawHeader block = ReadHeader(start);
        EXPECT_EQ(block.size, first);
        EXPECT_EQ(block.links, kFreeBit);
        const sRawHeader end = ReadHeader(start + first);
        EXPECT_EQ(end.size, 0u);
        // The end marker has size 0 but carries a back link and the previous-free flag like any
        // header, so the last block needs no special case when its neighbours are read.
        EXPECT_EQ(end.links, kPrevFreeBit | first);
        EXPECT_EQ(heap.UsedBytes(), 0);
        EXPECT_EQ(heap.FreeBytes(), static_cast<int32_t>(first));
        // The reported size is 40 below the block: 8 for the header and 32 held back for
        // alignment.
        EXPECT_EQ(heap.LargestFreeBlock(), first - 40);
        ExpectConsistent(heap);
    }
}

// The block is the request plus 8, rounded up to 32: 24 gives 32, 25 gives 33 and so 64, 57 gives
// 65 and so 96.
TEST(MemoryManagerTest, AllocateRoundsRequestsToWholeBlocks) {
    struct sCase {
        uint32_t request;
        uint32_t block;
    };
    const sCase cases[] = {{1, 32},   {24, 32},   {25, 64},    {56, 64},
                           {57, 96},  {200, 224}, {4096, 4128}};
    constexpr uint32_t kFirst = 16384 - 8;
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.request);
        cTestHeap t(kFirst);
        void* p = t.Heap().Allocate(c.request);
        ASSERT_EQ(p, t.UserAt(0));
        const sRawHeader block = HeaderOfUser(p);
        EXPECT_EQ(block.size, c.block);
        // No back distance, as nothing lies in front of the first block. The flag tells that the
        // rest behind it is free.
        EXPECT_EQ(block.links, kNextFreeBit);
        const sRawHeader rest = ReadHeader(t.HeaderAt(c.block));
        EXPECT_EQ(rest.size, kFirst - c.block);
        // The split-off rest gets the new block's size as its back distance, which is how a later
        // free finds the block in front.
        EXPECT_EQ(rest.links, kFreeBit | c.block);
        EXPECT_EQ(t.Heap().UsedBytes(), static_cast<int32_t>(c.block));
        EXPECT_EQ(t.Heap().FreeBytes(), static_cast<int32_t>(kFirst - c.block));
        ExpectConsistent(t.Heap());
    }
}

TEST(MemoryManagerTest, ZeroSizeAndNullPointerDoNothing) {
    cTestHeap t(1024 - 8);
    EXPECT_EQ(t.Heap().Allocate(0), nullptr);
    t.Heap().Free(nullptr);
    EXPECT_EQ(t.Heap().UsedBytes(), 0);
    EXPECT_EQ(ReadHeader(t.HeaderAt(0)).size, 1024u - 8);
    ExpectConsistent(t.Heap());
}

// The blocks come to 32, 128, 96, 1024, 64, 64 and 3008 bytes, 4416 together, with 3768 free
// behind them. Whatever the order, the frees must merge with both sides until the single first
// block is back.
TEST(MemoryManagerTest, FreeingEverythingRestoresOneBlockOverTheHeap) {
    constexpr uint32_t kFirst = 8192 - 8;
    const uint32_t requests[] = {24, 100, 57, 1000, 32, 25, 3000};
    // In address order, from the end, with gaps filled in later, and from the outside inwards, so
    // merges happen with the block in front, behind, both or neither.
    const std::vector<std::vector<size_t>> orders = {
        {0, 1, 2, 3, 4, 5, 6}, {6, 5, 4, 3, 2, 1, 0}, {1, 3, 5, 0, 2, 4, 6}, {6, 0, 5, 1, 4, 2, 3}};
    for (const std::vector<size_t>& order : orders) {
        cTestHeap t(kFirst);
        std::vector<void*> blocks;
        for (uint32_t request : requests) blocks.push_back(t.Heap().Allocate(request));
        for (size_t i : order) {
            t.Heap().Free(blocks[i]);
            // Checking after each free shows the step that broke a link, not just the final
            // result.
            ExpectConsistent(t.Heap());
        }
        const sRawHeader whole = ReadHeader(t.HeaderAt(0));
        EXPECT_EQ(whole.size, kFirst);
        EXPECT_EQ(whole.links, kFreeBit);
        EXPECT_EQ(ReadHeader(t.HeaderAt(kFirst)).links, kPrevFreeBit | kFirst);
        EXPECT_EQ(t.Heap().UsedBytes(), 0);
        EXPECT_EQ(t.Heap().LargestFreeBlock(), kFirst - 40);
    }
}

TEST(MemoryManagerTest, ThreeFreedNeighboursMergeInAnyOrder) {
    // Guards on both sides keep the merge to the three blocks.
    const std::vector<uint32_t> sizes = {64, 32, 64, 96, 64};
    // Sorted to begin with, as next_permutation stops when it wraps round to the sorted order; so
    // the loop sees all six orders.
    std::array<size_t, 3> order = {1, 2, 3};
    do {
        SCOPED_TRACE(testing::Message() << order[0] << order[1] << order[2]);
        cLaidOutHeap t(sizes);
        for (size_t i : order) {
            t.Heap().Free(t.User(i));
            ExpectConsistent(t.Heap());
        }
        const sRawHeader merged = HeaderOfUser(t.User(1));
        // 32 + 64 + 96. The merged block keeps the header with the lowest address, so block 1
        // still finds it.
        EXPECT_EQ(merged.size, 192u);
        EXPECT_EQ(merged.links, kFreeBit | 64u);
        EXPECT_EQ(HeaderOfUser(t.User(0)).links, kNextFreeBit);
        // The block behind must learn the new distance of 192, or walking back from it would land
        // inside the merged block.
        EXPECT_EQ(HeaderOfUser(t.User(4)).links, kPrevFreeBit | 192u);
        EXPECT_EQ(t.Heap().LargestFreeBlock(), 192u - 40);
        EXPECT_EQ(t.Heap().UsedBytes(), 64 + 64 + 24);
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST(MemoryManagerTest, LeftoverBelow32BytesIsHandedOutWhole) {
    struct sCase {
        uint32_t firstBlock;
        uint32_t request;
        uint32_t block;
    };
    const sCase cases[] = {
        {56, 24, 56},    // a 32-byte block would leave 24
        {88, 56, 88},    // a 64-byte block would leave 24
        {120, 57, 120},  // a 96-byte block would leave 24
        {120, 40, 64},   // leaves 56: split
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.request);
        cTestHeap t(c.firstBlock);
        void* p = t.Heap().Allocate(c.request);
        ASSERT_EQ(p, t.UserAt(0));
        EXPECT_EQ(HeaderOfUser(p).size, c.block);
        EXPECT_EQ(t.Heap().UsedBytes(), static_cast<int32_t>(c.block));
        // The rest is either 0 or the 56 bytes of the one case that splits; the heap's last block
        // always lies 24 over a multiple of 32.
        EXPECT_EQ(t.Heap().FreeBytes(), static_cast<int32_t>(c.firstBlock - c.block));
        ExpectConsistent(t.Heap());
    }
}

TEST(MemoryManagerTest, BestFitTakesSmallestMetAndFirstOfEqualSizes) {
    // Freed in the order R, X, Y, Z, W, the size tree is
    // R(536) -left- X(192) -left- Y(96) -right- Z(96) -right- W(128).
    const std::vector<uint32_t> sizes = {32, 192, 32, 96, 32, 96, 32, 128, 32, 512};
    // The indices are odd because the 32-byte blocks between them stay allocated and keep the
    // freed ones from merging.
    enum { kX = 1, kY = 3, kZ = 5, kW = 7, kR = 9 };
    struct sCase {
        uint32_t request;
        size_t expected;
    };
    // For 100 bytes a block of 128 is needed: R and X fit, Y does not, so the walk turns right
    // past Z to W. For 88 bytes both Y and Z fit exactly, and Y wins because it is met first.
    const sCase cases[] = {{24, kY},  {60, kY},  {88, kY}, {100, kW},
                           {150, kX}, {184, kX}, {300, kR}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.request);
        cLaidOutHeap t(sizes);
        // The tree's shape depends on the order of these frees, so each case builds its heap
        // afresh and frees in the same order.
        for (size_t i : {kR, kX, kY, kZ, kW}) t.Heap().Free(t.User(i));
        EXPECT_EQ(t.Heap().Allocate(c.request), t.User(c.expected));
        ExpectConsistent(t.Heap());
    }
}

TEST(MemoryManagerTest, BestFitWalkStopsFifteenNodesAfterAFit) {
    // Free blocks of falling sizes freed after the large last block hang in
    // one left chain below it; each fits a 24-byte request.
    constexpr size_t kChain = 17;
    std::vector<uint32_t> sizes;
    // The chain blocks fall from 672 bytes to 160 in steps of 32, each with an allocated 32-byte
    // block in front.
    for (size_t i = 0; i < kChain; ++i) {
        sizes.push_back(32);
        sizes.push_back(static_cast<uint32_t>(32 * (kChain + 4 - i)));
    }
    sizes.push_back(32);
    sizes.push_back(2048);
    const size_t last = sizes.size() - 1;
    // Chain block k sits behind its 32-byte separator, hence at index 2k + 1.
    auto chainBlock = [](size_t k) { return 2 * k + 1; };  // k from 0

    struct sCase {
        size_t freed;
        size_t taken;  // chain position
    };
    // The root counts as the first node: chain block 13 is the 15th.
    const sCase cases[] = {{12, 11}, {13, 12}, {14, 13}, {15, 13}, {17, 13}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.freed);
        cLaidOutHeap t(sizes);
        // The big block is freed first and so becomes the root, with the falling sizes hanging to
        // its left.
        t.Heap().Free(t.User(last));
        for (size_t k = 0; k < c.freed; ++k) t.Heap().Free(t.User(chainBlock(k)));
        EXPECT_EQ(t.Heap().Allocate(24), t.User(chainBlock(c.taken)));
        ExpectConsistent(t.Heap());
    }
}

TEST(MemoryManagerTest, BestFitWalksToALeafUntilABlockFits) {
    // Rising sizes freed in order form one right chain of 20 nodes.
    std::vector<uint32_t> sizes;
    // The blocks are 32 to 640 bytes, each followed by a guard that stays allocated.
    for (uint32_t k = 1; k <= 20; ++k) {
        sizes.push_back(32 * k);
        sizes.push_back(32);
    }
    struct sCase {
        uint32_t request;
        size_t taken;  // 1-based chain position
    };
    // 600 bytes need 608, exactly block 19; 601 need 640, block 20. Both lie deeper than 15 nodes,
    // so the limit on the walk must not apply before a fit is found.
    const sCase cases[] = {{600, 19}, {601, 20}, {632, 20}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.request);
        cLaidOutHeap t(sizes);
        for (size_t k = 0; k < 20; ++k) t.Heap().Free(t.User(2 * k));
        EXPECT_EQ(t.Heap().Allocate(c.request), t.User(2 * (c.taken - 1)));
        ExpectConsistent(t.Heap());
    }
    cLaidOutHeap t(sizes);
    for (size_t k = 0; k < 20; ++k) t.Heap().Free(t.User(2 * k));
    cTraceCapture quiet;
    // 633 bytes need 672, more than the largest free block of 640, so the walk ends without a fit.
    // The capture takes the trace of the failed request.
    EXPECT_EQ(t.Heap().Allocate(633), nullptr);
}

TEST(MemoryManagerTest, AllocateAlignedLeavesTheGapAsAFreeBlock) {
    // After a 128-byte block the free block's user pointer is at page + 160.
    struct sCase {
        uint32_t alignment;
        uint32_t userOffset;  // from the page
    };
    // Alignment 64 goes from 160 to 192 and leaves a gap of 32; 128 goes to 256 and leaves 96.
    // User pointers already lie on multiples of 32, so a gap is 0 or at least 32, enough to be a
    // block of its own.
    const sCase cases[] = {{1, 160},   {16, 160},    {32, 160},   {64, 192},
                           {128, 256}, {1024, 1024}, {4096, 4096}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.alignment);
        cTestHeap t(16384 - 8);
        ASSERT_EQ(t.Heap().Allocate(100), t.UserAt(0));
        void* p = t.Heap().AllocateAligned(100, c.alignment);
        // The first user pointer lies 32 bytes into the page, so taking 32 off gives the page that
        // the offsets count from.
        ASSERT_EQ(p, t.UserAt(0) - 32 + c.userOffset);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % c.alignment, 0u);
        const sRawHeader block = HeaderOfUser(p);
        EXPECT_EQ(block.size, 128u);
        const uint32_t gap = c.userOffset - 160;
        if (gap == 0) {
            EXPECT_EQ(block.links, kNextFreeBit | 128u);
        } else {
            const sRawHeader gapHeader = ReadHeader(t.HeaderAt(128));
            EXPECT_EQ(gapHeader.size, gap);
            EXPECT_EQ(gapHeader.links, kFreeBit | 128u);
            // With a gap the block has free memory on both sides, and its back distance is that of
            // the gap and no longer 128.
            EXPECT_EQ(block.links, kPrevFreeBit | kNextFreeBit | gap);
        }
        // Two blocks of 128 bytes; the gap counts as free, not as used.
        EXPECT_EQ(t.Heap().UsedBytes(), 256);
        ExpectConsistent(t.Heap());
    }
}

TEST(MemoryManagerTest, AllocateAlignedOnAnAlignedBlockSplitsOffNoGap) {
    // The first user pointer lies on a page boundary, and its free block is
    // an exact fit for 25 bytes at alignment 4096 (4120 usable).
    cArena arena(8192, kPage - 32);
    cMemoryManager heap(arena.Memory());
    void* exact = heap.Allocate(4120);
    ASSERT_EQ(exact, arena.Page() + kPage);
    ASSERT_EQ(HeaderOfUser(exact).size, 4128u);
    // Keeps the freed block apart from the rest behind it. That rest is 3992 bytes, too small for
    // the aligned request, so only the freed block of 4128 can serve it.
    void* guard = heap.Allocate(24);
    heap.Free(exact);

    // The search allows for the worst gap: 25 + 4095 + 8 = 4128, just the size of the block. No
    // gap turns out to be needed, so all that is spare has to end up behind the new block.
    void* p = heap.AllocateAligned(25, 4096);
    ASSERT_EQ(p, arena.Page() + kPage);
    const sRawHeader block = HeaderOfUser(p);
    // 25 + 8 rounded up to 32. The 4128 - 64 = 4064 bytes left over become a free block again.
    EXPECT_EQ(block.size, 64u);
    EXPECT_GE(block.size - 8, 25u);
    EXPECT_EQ(block.links, kNextFreeBit);
    const sRawHeader rest = ReadHeader(arena.Page() + kPage - 8 + 64);
    EXPECT_EQ(rest.size, 4128u - 64);
    EXPECT_EQ(rest.links, kFreeBit | 64u);
    EXPECT_EQ(heap.UsedBytes(), 64 + static_cast<int32_t>(HeaderOfUser(guard).size));
    ExpectConsistent(heap);
}

TEST(MemoryManagerTest, AllocateAlignedRefusesAlignmentsThatAreNoPowerOfTwo) {
    cTestHeap t(4096 - 8);
    // 0 and 4095 are refused as well as 3 and 48, and a refusal leaves the heap untouched.
    for (uint32_t alignment : {0u, 3u, 48u, 4095u}) {
        SCOPED_TRACE(alignment);
        EXPECT_EQ(t.Heap().AllocateAligned(64, alignment), nullptr);
    }
    EXPECT_EQ(t.Heap().UsedBytes(), 0);
    // Size 0 is a request like any other.
    void* p = t.Heap().AllocateAligned(0, 64);
    ASSERT_NE(p, nullptr);
    // Unlike Allocate, which returns null for size 0, the aligned call hands out the smallest
    // block.
    EXPECT_EQ(HeaderOfUser(p).size, 32u);
}

// What the handler was told last, and how often it ran. It is global because the handler gets only
// the heap and the request.
struct sHandlerCall {
    cMemoryManager* heap = nullptr;
    uint32_t size = 0;
    uint32_t alignment = 0;
    int32_t count = 0;
};
sHandlerCall gHandlerCall;
// Its address lies outside the heap, so a result equal to it can only have come from the handler.
int32_t gHandlerResult;

void* RecordingHandler(cMemoryManager& heap, uint32_t size, uint32_t alignment) {
    // The old count is read while the new value is built, so the assignment replaces the record
    // and still carries the count on.
    gHandlerCall = {&heap, size, alignment, gHandlerCall.count + 1};
    return &gHandlerResult;
}

TEST(MemoryManagerTest, OutOfMemoryHandlerAnswersRequestsThatDoNotFit) {
    cLaidOutHeap t({64, 64});  // full: no free block at all
    cMemoryManager& heap = t.Heap();
    // Clears what an earlier run of this test in the same process may have left.
    gHandlerCall = {};
    heap.SetOutOfMemoryHandler(RecordingHandler);

    EXPECT_EQ(heap.Allocate(10), &gHandlerResult);
    EXPECT_EQ(gHandlerCall.heap, &heap);
    EXPECT_EQ(gHandlerCall.size, 10u);
    // A plain Allocate reports alignment 1 to the handler.
    EXPECT_EQ(gHandlerCall.alignment, 1u);

    heap.Free(t.User(0));
    // The free block has 64 bytes, enough for 57 at no alignment (57 + 8 = 65 would even need 96),
    // but the worst gap of 63 must be counted too, so the request goes to the handler.
    EXPECT_EQ(heap.AllocateAligned(57, 64), &gHandlerResult);  // 57 + 63 needs 128
    EXPECT_EQ(gHandlerCall.size, 57u);
    EXPECT_EQ(gHandlerCall.alignment, 64u);
    // Adding the header and rounding up would pass 2^32 and come out as a tiny size in 32 bits;
    // the request must be refused and not served with a small block.
    EXPECT_EQ(heap.Allocate(0xFFFFFFF0u), &gHandlerResult);
    EXPECT_EQ(gHandlerCall.count, 3);

    heap.SetOutOfMemoryHandler(nullptr);
    cTraceCapture trace;
    EXPECT_EQ(heap.Allocate(100), nullptr);
    EXPECT_EQ(gHandlerCall.count, 3);
    // 56 + 8 is exactly the freed 64 bytes, which shows that the refused requests left the free
    // block in place.
    EXPECT_EQ(heap.Allocate(56), t.User(0));
}

TEST(MemoryManagerTest, ReallocateShrinksInPlaceAndFreesTheTail) {
    struct sCase {
        bool nextFree;
        uint32_t request;
        uint32_t block;
        uint32_t tail;  // free block behind, 0 for none
    };
    // Block 224 followed by a free 64 or an allocated guard.
    const sCase cases[] = {
        {false, 24, 32, 192}, {false, 190, 224, 0}, {false, 180, 192, 32},
        {true, 24, 32, 256},  {true, 200, 224, 64},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nextFree << " " << c.request);
        cLaidOutHeap t({224, 64, 64});
        if (c.nextFree) t.Heap().Free(t.User(1));
        std::memset(t.User(0), 0x5A, 216);
        EXPECT_EQ(t.Heap().Reallocate(t.User(0), c.request, true), t.User(0));
        EXPECT_EQ(HeaderOfUser(t.User(0)).size, c.block);
        EXPECT_TRUE(Holds(t.User(0), c.request, 0x5A));
        if (c.tail) {
            const sRawHeader tail = ReadHeader(t.HeaderAt(c.block));
            EXPECT_EQ(tail.size, c.tail);
            EXPECT_EQ(tail.links, kFreeBit | c.block);
        }
        // The last block has 64 + 24 = 88 bytes. The middle one counts as used only while it has
        // not been freed.
        const int32_t guards = c.nextFree ? 88 : 64 + 88;
        EXPECT_EQ(t.Heap().UsedBytes(), static_cast<int32_t>(c.block) + guards);
        ExpectConsistent(t.Heap());
    }
}

TEST(MemoryManagerTest, ReallocateGrowsIntoAFreeNextBlock) {
    struct sCase {
        uint32_t request;
        bool allowMove;
        void* (*expected)(cLaidOutHeap&);
        uint32_t block;  // of the block at the old place
    };
    auto same = [](cLaidOutHeap& t) -> void* { return t.User(0); };
    auto last = [](cLaidOutHeap& t) -> void* { return t.User(3); };
    // 64 at offset 0, then a free 256, a guard and a free last block of 536.
    const sCase cases[] = {
        {200, false, same, 224},   // leaves 96 free behind
        {312, false, same, 320},   // takes all of it
        {313, false, same, 320},   // too big: keeps what it merged
        {313, true, last, 32},     // moved: the old place is free again
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.request << " " << c.allowMove);
        cLaidOutHeap t({64, 256, 32, 512});
        t.Heap().Free(t.User(1));
        t.Heap().Free(t.User(3));
        // All 56 usable bytes are filled, so both the growth in place and the copy to a new block
        // are checked for the full old contents.
        std::memset(t.User(0), 0xC3, 56);
        void* p = t.Heap().Reallocate(t.User(0), c.request, c.allowMove);
        EXPECT_EQ(p, c.expected(t));
        EXPECT_TRUE(Holds(p, 56, 0xC3));
        ExpectConsistent(t.Heap());
        if (p == t.User(0)) {
            EXPECT_EQ(HeaderOfUser(p).size, c.block);
            EXPECT_EQ(t.Heap().UsedBytes(), static_cast<int32_t>(c.block) + 32);
            if (c.block < 320) {
                // The bytes not needed go back as a free block: for 200 bytes the block takes 224
                // of the 320 and 96 remain.
                EXPECT_EQ(ReadHeader(t.HeaderAt(c.block)).size, 320 - c.block);
            }
        } else {
            const sRawHeader old = HeaderOfUser(t.User(0));
            EXPECT_EQ(old.size, 320u);  // merged with the free 256 before the move
            EXPECT_EQ(old.links & kFreeBit, kFreeBit);
            // Two blocks are in use after the move: the new one and the guard of 32.
            EXPECT_EQ(t.Heap().UsedBytes(), static_cast<int32_t>(HeaderOfUser(p).size) + 32);
        }
    }
}

TEST(MemoryManagerTest, ReallocateWithoutRoomKeepsTheBlock) {
    cLaidOutHeap t({64, 64, 64});
    std::memset(t.User(0), 0x11, 56);
    // If it may not move, a block that cannot grow comes back unchanged and not as null, so a
    // result that is not null does not prove that the request was met.
    EXPECT_EQ(t.Heap().Reallocate(t.User(0), 100, false), t.User(0));
    cTraceCapture trace;
    // A failed move returns null but does not free the old block, just as realloc does; the caller
    // still owns it.
    EXPECT_EQ(t.Heap().Reallocate(t.User(0), 100, true), nullptr);
    EXPECT_EQ(HeaderOfUser(t.User(0)).size, 64u);
    EXPECT_TRUE(Holds(t.User(0), 56, 0x11));
    EXPECT_EQ(t.Heap().UsedBytes(), 64 + 64 + 88);
    ExpectConsistent(t.Heap());
}

TEST(MemoryManagerTest, ReallocateOfNullAllocatesAndToZeroFrees) {
    cTestHeap t(1024 - 8);
    // With a null pointer there is nothing to move, so the request is served even though moving is
    // not allowed.
    void* p = t.Heap().Reallocate(nullptr, 40, false);
    ASSERT_EQ(p, t.UserAt(0));
    EXPECT_EQ(t.Heap().UsedBytes(), 64);
    EXPECT_EQ(t.Heap().Reallocate(p, 0, true), nullptr);
    EXPECT_EQ(t.Heap().UsedBytes(), 0);
    EXPECT_EQ(ReadHeader(t.HeaderAt(0)).size, 1024u - 8);
    ExpectConsistent(t.Heap());
}

// Rounding 40 + 8 or 30 + 8 up to 32 gives 48 or 64 against a block of 56 that cannot be split
// further, so the decision has to rest on the bytes it can hold.
TEST(MemoryManagerTest, ReallocateOfTheShortLastBlockKeepsItWhole) {
    // The 56-byte last block holds 48 bytes, less than 40 or 48 rounded up.
    for (uint32_t request : {40u, 48u, 30u}) {
        SCOPED_TRACE(request);
        cTestHeap t(56);
        void* p = t.Heap().Allocate(24);
        ASSERT_EQ(HeaderOfUser(p).size, 56u);
        EXPECT_EQ(t.Heap().Reallocate(p, request, false), p);
        EXPECT_EQ(HeaderOfUser(p).size, 56u);
        EXPECT_EQ(t.Heap().UsedBytes(), 56);
        ExpectConsistent(t.Heap());
    }
}

// Counts the calls that arrive at the overridden Allocate, whether they come from a test or from
// inside the base class.
class cCountingHeap : public cMemoryManager {
public:
    using cMemoryManager::cMemoryManager;
    void* Allocate(uint32_t size) override {
        ++mCalls;
        return cMemoryManager::Allocate(size);
    }
    int32_t mCalls = 0;
};

TEST(MemoryManagerTest, ReallocateAllocatesThroughTheVirtualOperation) {
    cArena arena(1024 + 24);
    cCountingHeap heap(arena.Memory());
    void* p = heap.Reallocate(nullptr, 24, true);
    EXPECT_EQ(heap.mCalls, 1);
    void* guard = heap.Allocate(24);
    EXPECT_EQ(heap.mCalls, 2);
    // The guard behind the 32-byte block leaves no room to grow, so the block must move, and the
    // new place must come from the override too.
    EXPECT_NE(heap.Reallocate(p, 100, true), p);
    EXPECT_EQ(heap.mCalls, 3);
    heap.Free(guard);
    ExpectConsistent(heap);
}

// Layout for the compaction tests: immovable X, free F, relocatable B, free
// F2, relocatable C, immovable D, free G, relocatable H, immovable E.
class cCompactionHeap : public cLaidOutHeap {
public:
    // In address order, so the names double as indices. The blocks start at offsets 0, 64, 192,
    // 288, 416, 480, 544, 704 and 736.
    enum { kX, kF, kB, kF2, kC, kD, kG, kH, kE };
    cCompactionHeap() : cLaidOutHeap({64, 128, 96, 128, 64, 64, 160, 32, 64}) {
        // Filled while still allocated, each block with its own pattern, so a block copied to the
        // wrong place or in the wrong order shows. The frees come last and leave the holes.
        for (size_t i : {kB, kC, kH}) {
            std::memset(User(i), static_cast<int>(0xA0 + i), HeaderOfUser(User(i)).size - 8);
            Heap().MarkRelocatable(User(i));
        }
        for (size_t i : {kF, kF2, kG}) Heap().Free(User(i));
    }
    static uint8_t Pattern(size_t i) { return static_cast<uint8_t>(0xA0 + i); }
};

TEST(MemoryManagerTest, CompactMovesTheBlocksOfTheWindowThatGathersNeed) {
    cCompactionHeap t;
    cMemoryManager& heap = t.Heap();
    // F alone holds 120 free bytes; with F2 behind B, 240 at a cost of 88.
    // F2 and G each stop at an immovable block before reaching 230.
    heap.Compact(230);
    ExpectConsistent(heap);

    const auto moved = cMemoryManager::MovedBlocks();
    // Only B moves. C lies behind the gathered space and H belongs to another window, so moving
    // them would cost copies that gain nothing.
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].oldPointer, t.User(t.kB));
    EXPECT_EQ(moved[0].newPointer, t.User(t.kF));
    EXPECT_EQ(moved[0].size, 88u);

    const sRawHeader b = HeaderOfUser(t.User(t.kF));
    EXPECT_EQ(b.size, 96u);
    // The block stays relocatable after the move, and its back distance is now that of X.
    EXPECT_EQ(b.links, kRelocatableBit | kNextFreeBit | 64u);
    EXPECT_TRUE(Holds(t.User(t.kF), 88, t.Pattern(t.kB)));
    const sRawHeader gathered = ReadHeader(t.HeaderAt(64 + 96));
    EXPECT_EQ(gathered.size, 256u);
    // The hole that B left joins F2 at offset 160: 128 + 128 bytes, with the 96 of B in front.
    EXPECT_EQ(gathered.links, kFreeBit | 96u);
    EXPECT_EQ(HeaderOfUser(t.User(t.kC)).links, kRelocatableBit | kPrevFreeBit | 256u);
    EXPECT_EQ(heap.UsedBytes(), 64 + 96 + 64 + 64 + 32 + 88);

    // An offset equal to the size still counts as inside, so a pointer just past the last byte
    // follows its block.
    for (uint32_t offset : {0u, 1u, 44u, 87u, 88u}) {
        SCOPED_TRACE(offset);
        void* p = t.User(t.kB) + offset;
        EXPECT_TRUE(heap.FixupPointer(p));
        EXPECT_EQ(p, t.User(t.kF) + offset);
    }
    // One byte before the block and one beyond that end must stay as they are, and so must blocks
    // that did not move.
    for (std::byte* outside : {t.User(t.kC), t.User(t.kX), t.User(t.kB) - 1, t.User(t.kB) + 89}) {
        void* p = outside;
        EXPECT_FALSE(heap.FixupPointer(p));
        EXPECT_EQ(p, outside);
    }
    int32_t local = 0;
    int32_t* elsewhere = &local;
    EXPECT_FALSE(heap.FixupPointer(elsewhere));
    EXPECT_EQ(elsewhere, &local);
}

TEST(MemoryManagerTest, CompactPrefersTheCheapestWindowAndTheEarliestOfEqualCost) {
    // free 64, relocatable R1, free 64 | immovable | free 64, relocatable R2,
    // free 64 | immovable: each window gathers 112 free bytes for 100.
    struct sCase {
        uint32_t r2Size;
        size_t movedIndex;
        size_t newIndex;
    };
    // R1 costs 248 bytes to move. R2 at 32 bytes costs 24 and is taken; at 256 the costs are equal
    // and the earlier window wins; at 288 R2 is dearer.
    const sCase cases[] = {{32, 5, 4}, {256, 1, 0}, {288, 1, 0}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.r2Size);
        cLaidOutHeap t({64, 256, 64, 32, 64, c.r2Size, 64, 64});
        for (size_t i : {size_t{1}, size_t{5}}) t.Heap().MarkRelocatable(t.User(i));
        for (size_t i : {size_t{0}, size_t{2}, size_t{4}, size_t{6}}) t.Heap().Free(t.User(i));
        t.Heap().Compact(100);
        const auto moved = cMemoryManager::MovedBlocks();
        // Exactly one move, so the window that was not chosen has kept its block in place.
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_EQ(moved[0].oldPointer, t.User(c.movedIndex));
        EXPECT_EQ(moved[0].newPointer, t.User(c.newIndex));
        ExpectConsistent(t.Heap());
    }
}

TEST(MemoryManagerTest, CompactWithoutAWindowMovesNothing) {
    cCompactionHeap t;
    t.Heap().Compact(1000);
    EXPECT_TRUE(cMemoryManager::MovedBlocks().empty());
    // A free block that already holds need is taken as it is.
    t.Heap().Compact(150);
    // G has 160 - 8 = 152 usable bytes, so 150 need no gathering and nothing is copied.
    EXPECT_TRUE(cMemoryManager::MovedBlocks().empty());
    ExpectConsistent(t.Heap());
}

// Immovable blocks act as walls: relocatable blocks slide down only as far as the wall in front of
// them, and the free space gathers before the next wall.
TEST(MemoryManagerTest, CompactAllSlidesEveryRelocatableBlockDown) {
    cCompactionHeap t;
    cMemoryManager& heap = t.Heap();
    heap.CompactAll();
    ExpectConsistent(heap);

    // B and C slide to 64 and 160 leaving 256 free before D at 480; H slides
    // to 544 leaving 160 free before E at 736.
    struct sMove {
        size_t block;
        uint32_t newOffset;
        uint32_t size;
    };
    const sMove moves[] = {{t.kB, 64, 96}, {t.kC, 160, 64}, {t.kH, 544, 32}};
    const auto moved = cMemoryManager::MovedBlocks();
    ASSERT_EQ(moved.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const sMove& m = moves[i];
        EXPECT_EQ(moved[i].oldPointer, t.User(m.block));
        EXPECT_EQ(moved[i].newPointer, t.UserAt(m.newOffset));
        // The table gives the usable bytes, 8 less than the block.
        EXPECT_EQ(moved[i].size, m.size - 8);
        EXPECT_EQ(HeaderOfUser(t.UserAt(m.newOffset)).size, m.size);
        EXPECT_TRUE(Holds(t.UserAt(m.newOffset), m.size - 8, t.Pattern(m.block)));
        void* p = t.User(m.block) + 5;
        EXPECT_TRUE(heap.FixupPointer(p));
        EXPECT_EQ(p, t.UserAt(m.newOffset) + 5);
    }
    // Offset 224 is the end of C at its new place, 160 + 64; the free space reaches up to D at
    // 480.
    EXPECT_EQ(ReadHeader(t.HeaderAt(224)).size, 256u);
    EXPECT_EQ(ReadHeader(t.HeaderAt(576)).size, 160u);
    EXPECT_EQ(heap.LargestFreeBlock(), 256u - 40);
}

TEST(MemoryManagerTest, CompactionStopsAfter256Moves) {
    constexpr size_t kBlocks = 300;
    // One block to free at the start, 300 that may move, and one at the end that stays.
    std::vector<uint32_t> sizes(kBlocks + 2, 32);
    cLaidOutHeap t(sizes);
    for (size_t i = 1; i <= kBlocks; ++i) {
        // memset keeps only the low byte, so block 256 is filled with 0; the comparisons below
        // cast in the same way.
        std::memset(t.User(i), static_cast<int>(i), 24);
        t.Heap().MarkRelocatable(t.User(i));
    }
    t.Heap().Free(t.User(0));
    t.Heap().CompactAll();
    ExpectConsistent(t.Heap());

    const auto moved = cMemoryManager::MovedBlocks();
    ASSERT_EQ(moved.size(), 256u);
    for (size_t i = 1; i <= 256; ++i) {
        EXPECT_EQ(moved[i - 1].oldPointer, t.User(i));
        // Each block moves down one place into the hole that the block before it left.
        EXPECT_EQ(moved[i - 1].newPointer, t.User(i - 1));
        EXPECT_TRUE(Holds(t.User(i - 1), 24, static_cast<uint8_t>(i)));
    }
    // After 256 moves the hole has wandered from block 0 to block 256. It stays there as an
    // ordinary free block, because the table has no room to record another move.
    const sRawHeader hole = HeaderOfUser(t.User(256));
    EXPECT_EQ(hole.size, 32u);
    EXPECT_EQ(hole.links & kFreeBit, kFreeBit);
    void* unmoved = t.User(257);
    // Block 257 kept its address, so a lookup must leave its pointer alone.
    EXPECT_FALSE(t.Heap().FixupPointer(unmoved));
    EXPECT_TRUE(Holds(t.User(257), 24, 257 & 0xFF));
}

// Address space reserved for a test and given back after it.
class cReservedRange {
public:
    explicit cReservedRange(size_t bytes) : mBytes(bytes) {
        // PROT_NONE with MAP_NORESERVE takes only addresses, so more than 4 GiB can be reserved
        // without using memory for them.
        void* range = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        // mmap reports failure with MAP_FAILED, which is not null; turning it into null lets the
        // other methods test for one value.
        mBase = range == MAP_FAILED ? nullptr : static_cast<std::byte*>(range);
    }
    ~cReservedRange() {
        if (mBase != nullptr) munmap(mBase, mBytes);
    }
    // A copy would unmap the same range a second time.
    cReservedRange(const cReservedRange&) = delete;
    cReservedRange& operator=(const cReservedRange&) = delete;

    std::byte* Base() const { return mBase; }
    // Makes bytes at offset usable; empty when that fails.
    std::span<std::byte> Commit(size_t offset, size_t bytes) {
        // mprotect needs a page-aligned address, so offset has to be a multiple of the page size;
        // both uses below pass one.
        if (mBase == nullptr || mprotect(mBase + offset, bytes, PROT_READ | PROT_WRITE) != 0) return {};
        return {mBase + offset, bytes};
    }

private:
    std::byte* mBase = nullptr;
    size_t mBytes;
};

TEST(MemoryManagerTest, FixupPointerMatchesOnlyInsideAMovedBlockWhateverTheDistance) {
    // Two heaps laid out alike exactly 4 GiB apart: every pointer into the
    // far one lies 2^32 bytes past its twin in the near one, which the
    // shared moved-block table may name.
    constexpr size_t kFourGiB = size_t{1} << 32;
    constexpr size_t kHeapBytes = 64 * 1024;
    cReservedRange range(kFourGiB + kHeapBytes);
    if (range.Base() == nullptr) GTEST_SKIP() << "no 4 GiB of address space to reserve";
    const std::span<std::byte> nearMemory = range.Commit(0, kHeapBytes);
    const std::span<std::byte> farMemory = range.Commit(kFourGiB, kHeapBytes);
    ASSERT_FALSE(nearMemory.empty());
    ASSERT_FALSE(farMemory.empty());
    cMemoryManager nearHeap(nearMemory);
    cMemoryManager farHeap(farMemory);

    // In each heap a filler and a block behind it; the near block may move.
    void* nearFiller = nearHeap.Allocate(64);
    void* nearBlock = nearHeap.Allocate(64);
    void* farFiller = farHeap.Allocate(64);
    void* farBlock = farHeap.Allocate(64);
    ASSERT_NE(farFiller, nullptr);
    // Both heaps start on a page boundary and got the same requests, so the blocks differ by the
    // distance of the heaps alone. A comparison that kept only 32 bits would take one for the
    // other.
    ASSERT_EQ(static_cast<std::byte*>(farBlock) - static_cast<std::byte*>(nearBlock),
              static_cast<ptrdiff_t>(kFourGiB));
    nearHeap.MarkRelocatable(nearBlock);
    nearHeap.Free(nearFiller);
    // The freed filler in front gives the near block somewhere to go, which puts its old address
    // into the table.
    nearHeap.CompactAll();
    ASSERT_EQ(cMemoryManager::MovedBlocks().size(), 1u);

    for (size_t offset : {size_t{0}, size_t{40}, size_t{64}}) {
        SCOPED_TRACE(offset);
        std::byte* const twin = static_cast<std::byte*>(farBlock) + offset;
        void* p = twin;
        // The far heap asks the shared table about its own pointer; neither the result nor the
        // pointer may be affected by the near heap's move.
        EXPECT_FALSE(farHeap.FixupPointer(p));
        EXPECT_EQ(p, twin);
        void* moved = static_cast<std::byte*>(nearBlock) + offset;
        EXPECT_TRUE(nearHeap.FixupPointer(moved));
        EXPECT_EQ(moved, static_cast<std::byte*>(nearFiller) + offset);
    }
}

TEST(MemoryManagerTest, CompactingTheLastBlockKeepsUsedBytesExact) {
    // The last block (88 bytes, 80 usable) moves down into a free 64 and
    // rounds up to a 96-byte block, leaving a 56-byte last block.
    cLaidOutHeap t({64, 64, 64});
    t.Heap().MarkRelocatable(t.User(2));
    std::memset(t.User(2), 0x77, 80);
    t.Heap().Free(t.User(1));
    t.Heap().CompactAll();
    ExpectConsistent(t.Heap());
    ASSERT_EQ(cMemoryManager::MovedBlocks().size(), 1u);
    // The moved block cannot keep 88 bytes: the next header would then lie at 64 + 88 = 152, off
    // the 32-byte grid. With 96 it lies at 160, and 64 + 88 - 96 = 56 bytes stay free.
    EXPECT_EQ(HeaderOfUser(t.User(1)).size, 96u);
    EXPECT_TRUE(Holds(t.User(1), 80, 0x77));
    EXPECT_EQ(ReadHeader(t.HeaderAt(160)).size, 56u);
    // The block grew by 8 while moving, so the used count must follow the new size and not just
    // carry the old one over.
    EXPECT_EQ(t.Heap().UsedBytes(), 64 + 96);
}

TEST(MemoryManagerTest, LargestFreeBlockAllowsForAlignmentSlack) {
    struct sCase {
        std::vector<uint32_t> sizes;
        size_t freed;  // index, or past the end for none
        uint32_t expected;
    };
    // Each result is the free block less 40, and never below 0: a 32-byte block gives 0 and not a
    // wrapped negative number.
    const sCase cases[] = {
        {{32, 64}, 0, 0},       // 32 bytes
        {{64, 64}, 0, 24},      // 64 bytes
        {{64, 96}, 1, 80},      // the 120-byte last block
        {{32, 32}, 1, 16},      // the 56-byte last block
        {{64, 64}, 2, 0},       // nothing free
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.expected);
        cLaidOutHeap t(c.sizes);
        if (c.freed < c.sizes.size()) t.Heap().Free(t.User(c.freed));
        EXPECT_EQ(t.Heap().LargestFreeBlock(), c.expected);
    }
}

TEST(MemoryManagerTest, ContainsCoversTheBlocksAndDetachForgetsThem) {
    cTestHeap t(1024 - 8);
    cMemoryManager& heap = t.Heap();
    void* p = heap.Allocate(100);
    EXPECT_TRUE(heap.Contains(t.HeaderAt(0)));
    EXPECT_TRUE(heap.Contains(p));
    // The last byte of the block area still belongs to the heap; the header of the end marker
    // right behind it does not.
    EXPECT_TRUE(heap.Contains(t.HeaderAt(1024 - 9)));
    EXPECT_FALSE(heap.Contains(t.HeaderAt(1024 - 8)));  // the end marker
    EXPECT_FALSE(heap.Contains(t.HeaderAt(0) - 1));
    EXPECT_EQ(heap.FreeBytes(), 1024 - 8 - 128);

    const sRawHeader before = HeaderOfUser(p);
    // Detaching makes the heap forget its memory but leaves the headers as they were, and a heap
    // without memory still passes its check.
    heap.Detach();
    EXPECT_EQ(heap.HeapStart(), nullptr);
    EXPECT_EQ(heap.HeapEnd(), nullptr);
    EXPECT_FALSE(heap.Contains(p));
    EXPECT_EQ(heap.LargestFreeBlock(), 0u);
    EXPECT_EQ(HeaderOfUser(p).size, before.size);
    ExpectConsistent(heap);
}

TEST(MemoryManagerTest, MakeDefaultHeapPublishesAndReplacesTheHeap) {
    cMemoryManager* heap = cMemoryManager::MakeDefaultHeap(32768);
    ASSERT_NE(heap, nullptr);
    EXPECT_EQ(cMemoryManager::DefaultHeap(), heap);
    // Aligning the start costs at most 31 bytes of the size asked for.
    EXPECT_GT(heap->HeapSize(), 32768 - 32);
    EXPECT_LE(heap->HeapSize(), 32768);
    void* p = heap->Allocate(1000);
    EXPECT_TRUE(heap->Contains(p));
    ExpectConsistent(*heap);

    // The second call replaces the default heap, so the first pointer and the block taken from it
    // are not used again.
    cMemoryManager* again = cMemoryManager::MakeDefaultHeap(4096);
    EXPECT_EQ(cMemoryManager::DefaultHeap(), again);
    EXPECT_LE(again->HeapSize(), 4096);
    EXPECT_EQ(again->UsedBytes(), 0);
    ExpectConsistent(*again);
}

TEST(MemoryManagerTest, CheckHeapFindsDamage) {
    struct sCase {
        const char* name;
        std::function<void(cLaidOutHeap&)> damage;
    };
    // Blocks 64 (allocated), 64 (free), 64 (allocated), 88 (free, last).
    const sCase cases[] = {
        {"next-free bit", [](cLaidOutHeap& t) { WriteLinks(t.User(0) - 8, 0); }},
        {"back distance",
         [](cLaidOutHeap& t) { WriteLinks(t.User(2) - 8, kPrevFreeBit | kNextFreeBit | 32u); }},
        {"free and relocatable",
         [](cLaidOutHeap& t) { WriteLinks(t.User(1) - 8, kFreeBit | kRelocatableBit | 64u); }},
        {"parent link",
         [](cLaidOutHeap& t) {
             // Free payloads are poisoned under the sanitizer.
             UnpoisonMemory(t.User(1) + 16, 8);
             UnpoisonMemory(t.User(3) + 16, 8);
             // With two free blocks in the tree one is the child of the other. Wiping the link in
             // both breaks the child's, whichever that is.
             std::memset(t.User(1) + 16, 0, 8);
             std::memset(t.User(3) + 16, 0, 8);
         }},
        {"block size",
         [](cLaidOutHeap& t) {
             // 48 is no multiple of 32, and a walk by this size would look for the next header
             // inside the block.
             const uint32_t size = 48;
             std::memcpy(t.User(0) - 8, &size, 4);
         }},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cLaidOutHeap t({64, 64, 64, 64});
        t.Heap().Free(t.User(1));
        t.Heap().Free(t.User(3));
        // Passing here first makes sure that the failure below comes from the damage alone.
        ExpectConsistent(t.Heap());
        c.damage(t);
        std::string why;
        EXPECT_FALSE(t.Heap().CheckHeap(&why));
        EXPECT_FALSE(why.empty());
    }
}

TEST(MemoryManagerTest, FreeBlocksArePoisonedForTheSanitizer) {
#if !defined(MVK_ASAN)
    GTEST_SKIP() << "built without AddressSanitizer";
#endif
    // Blocks 64, 64, 64 (relocatable), 88 (the last); headers stay readable
    // throughout.
    cLaidOutHeap t({64, 64, 64, 64});
    cMemoryManager& heap = t.Heap();
    // The offsets are the four block headers and, at 192 + 88 = 280, the end marker. The heap
    // reads them when walking, so they must stay open even when the payloads around them are
    // poisoned.
    auto expectHeaders = [&t]() {
        for (uint32_t offset : {0u, 64u, 128u, 192u, 280u}) EXPECT_FALSE(IsAnyPoisoned(t.HeaderAt(offset), 8)) << offset;
    };
    EXPECT_FALSE(IsAnyPoisoned(t.User(0), 4 * 64 + 24 - 8));
    std::memset(t.User(2), 0x5A, 56);
    heap.MarkRelocatable(t.User(2));

    heap.Free(t.User(1));
    EXPECT_TRUE(IsAllPoisoned(t.User(1), 56));
    EXPECT_FALSE(IsAnyPoisoned(t.User(0), 56));
    EXPECT_FALSE(IsAnyPoisoned(t.User(2), 56));
    expectHeaders();
    ExpectConsistent(heap);

    // Merged with its free neighbours, the old headers are payload too.
    heap.Free(t.User(3));
    heap.Free(t.User(0));
    // Blocks 0 and 1 are now one free block of 128 bytes; its 120 payload bytes include what used
    // to be the header of block 1.
    EXPECT_TRUE(IsAllPoisoned(t.User(0), 120));
    ExpectConsistent(heap);

    // Compaction moves the block into poisoned memory and poisons what it
    // leaves behind.
    heap.CompactAll();
    ASSERT_EQ(cMemoryManager::MovedBlocks().size(), 1u);
    EXPECT_FALSE(IsAnyPoisoned(t.User(0), 56));
    EXPECT_TRUE(Holds(t.User(0), 56, 0x5A));
    // The block now lies at offset 0, and the rest of the heap is one free block from offset 64,
    // of which only the 8 header bytes stay open.
    EXPECT_TRUE(IsAllPoisoned(t.User(1), 64 + 64 + 88 - 8));
    EXPECT_FALSE(IsAnyPoisoned(t.HeaderAt(64), 8));
    ExpectConsistent(heap);

    // Taken again, in place and grown in place, the bytes are open.
    void* p = heap.Allocate(100);
    ASSERT_EQ(p, t.User(1));
    // 100 + 8 rounds up to 128, so 120 bytes must be open and not just the 100 asked for. The 88
    // bytes left at offset 192 keep their 80 payload bytes poisoned.
    EXPECT_FALSE(IsAnyPoisoned(p, 120));
    EXPECT_TRUE(IsAllPoisoned(t.UserAt(192), 80));
    ASSERT_EQ(heap.Reallocate(p, 180, false), p);
    // 180 + 8 rounds up to 192, which gives 184 usable bytes; they now cover the header and
    // payload of the block that was free behind.
    EXPECT_FALSE(IsAnyPoisoned(p, 184));
    ExpectConsistent(heap);

    // A free block left open is damage the check reports.
    heap.Free(p);
    UnpoisonMemory(t.User(1), 32);
    std::string why;
    EXPECT_FALSE(heap.CheckHeap(&why));
    EXPECT_NE(why.find("not poisoned"), std::string::npos) << why;

    // A detached heap leaves its memory open to its owner.
    heap.Detach();
    EXPECT_FALSE(IsAnyPoisoned(t.HeaderAt(0), 4 * 64 + 24));
}

// Live block of the random run.
struct sLiveBlock {
    // The size here is the number of bytes filled with the pattern, which can be less than the
    // block can hold. The relocatable flag mirrors the header bit, so a move of any other block is
    // noticed.
    void* p;
    uint32_t size;
    uint8_t pattern;
    bool relocatable;
};

TEST(MemoryManagerTest, RandomOperationsKeepTheHeapConsistent) {
    cArena arena(65536);
    cMemoryManager heap(arena.Memory());
    // A fixed seed with a plain remainder gives the same sequence on each platform, so a failing
    // step can be repeated. The standard fixes the output of mt19937, but not that of its
    // distributions.
    std::mt19937 random(0x5EED1234u);
    std::vector<sLiveBlock> live;
    uint8_t nextPattern = 1;
    int32_t moves = 0;
    int32_t failures = 0;
    cTraceCapture quiet;  // out-of-memory lines

    auto below = [&random](uint32_t n) { return static_cast<uint32_t>(random() % n); };
    // One request in four may reach 4096 bytes and the others 200, so small blocks break up the
    // heap while large ones run it out of room. Size 0 does not occur.
    auto randomSize = [&]() { return 1 + below(below(4) == 0 ? 4096 : 200); };
    auto fill = [&](void* p, uint32_t size, bool relocatable) {
        live.push_back({p, size, nextPattern, relocatable});
        std::memset(p, nextPattern, size);
        // Runs from 1 to 255 and back to 1, leaving out 0, so zeroed memory never passes for a
        // filled block.
        nextPattern = static_cast<uint8_t>(nextPattern % 255 + 1);
    };
    auto checkAll = [&]() {
        ExpectConsistent(heap);
        int64_t used = 0;
        for (const sLiveBlock& b : live) {
            ASSERT_TRUE(Holds(b.p, b.size, b.pattern));
            // Adding up the sizes in the headers checks the heap's own count of used bytes,
            // including leftovers handed out with a block.
            used += HeaderOfUser(b.p).size;
        }
        EXPECT_EQ(used, heap.UsedBytes());
    };
    // Must run straight after a compaction: the next one replaces the table, and pointers not yet
    // corrected would be lost.
    auto fixupAll = [&]() {
        moves += static_cast<int32_t>(cMemoryManager::MovedBlocks().size());
        for (sLiveBlock& b : live) {
            if (heap.FixupPointer(b.p)) {
                EXPECT_TRUE(b.relocatable);
                EXPECT_NE(HeaderOfUser(b.p).links & kRelocatableBit, 0u);
            }
        }
    };

    for (int32_t step = 0; step < 10000; ++step) {
        // Out of 100 steps about 30 allocate, 8 allocate aligned, 27 free, 15 reallocate, 10 mark
        // a block relocatable, 8 compact for a size and 2 compact everything.
        const uint32_t op = below(100);
        if (op < 30 || live.empty()) {
            const uint32_t size = randomSize();
            if (void* p = heap.Allocate(size)) {
                fill(p, size, false);
            } else {
                ++failures;
            }
        } else if (op < 38) {
            const uint32_t size = randomSize();
            // Powers of two from 1 to 4096.
            const uint32_t alignment = 1u << below(13);
            if (void* p = heap.AllocateAligned(size, alignment)) {
                EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignment, 0u);
                fill(p, size, false);
            } else {
                ++failures;
            }
        } else if (op < 65) {
            const size_t i = below(static_cast<uint32_t>(live.size()));
            ASSERT_TRUE(Holds(live[i].p, live[i].size, live[i].pattern));
            heap.Free(live[i].p);
            // Filling the gap with the last entry avoids shifting the list; its order does not
            // matter, as entries are picked at random.
            live[i] = live.back();
            live.pop_back();
        } else if (op < 80) {
            const size_t i = below(static_cast<uint32_t>(live.size()));
            // A copy, because the entry in the list is overwritten before its size, pattern and
            // flag are used for the last time.
            sLiveBlock block = live[i];
            const uint32_t size = randomSize();
            const bool allowMove = below(2) == 0;
            void* p = heap.Reallocate(block.p, size, allowMove);
            // The size is at least 1, so null means a lack of room here and not a block that was
            // freed.
            if (!p) {
                ++failures;  // the old block stays as it was
                continue;
            }
            ASSERT_TRUE(Holds(p, std::min(block.size, size), block.pattern));
            live[i] = live.back();
            live.pop_back();
            // Unmoved and not grown enough: the block holds what it did.
            const uint32_t usable = HeaderOfUser(p).size - 8;
            // A block that stayed in place keeps its relocatable mark, while a moved one is a new
            // allocation and starts without it. It gets a new pattern over the bytes it is known
            // to hold.
            fill(p, usable >= size ? size : block.size, p == block.p && block.relocatable);
        } else if (op < 90) {
            sLiveBlock& block = live[below(static_cast<uint32_t>(live.size()))];
            heap.MarkRelocatable(block.p);
            block.relocatable = true;
        } else if (op < 98) {
            heap.Compact(1 + below(8192));
            fixupAll();
        } else {
            heap.CompactAll();
            fixupAll();
        }
        if (step % 100 == 0) checkAll();
        // A fatal check inside a lambda ends only that lambda, so the loop asks here whether one
        // failed.
        if (testing::Test::HasFatalFailure()) return;
    }
    checkAll();
    for (const sLiveBlock& b : live) heap.Free(b.p);
    ExpectConsistent(heap);
    // After all blocks are freed the count must be back at exactly 0; an error of a few bytes in
    // any step would remain visible here.
    EXPECT_EQ(heap.UsedBytes(), 0);
    // The run must have exercised compaction and full heaps.
    EXPECT_GT(moves, 0);
    EXPECT_GT(failures, 0);

}

}  // namespace
