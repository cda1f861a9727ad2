/*
 * Checks which heap Alloc2D takes a block from and that Free2D gives it back to the same one. The
 * fixture sets up a 4096-byte 2D heap with bypass off, while mPackage supplies the resource heap
 * that other blocks fall back to. Tests judge a block's origin by asking each heap whether it
 * contains the address, and its return by comparing byte counts before and after.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/foundation/MemoryManager.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/renderer/Heap2d.h"
#include "tests/engine/foundation/TestResourcePackage.h"

namespace {

// The 2D heap over a small block, and a resource heap to fall back to.
class Heap2dTest : public ::testing::Test {
protected:
    static constexpr uint32_t kSmallHeap = 4096;

    void SetUp() override {
        ASSERT_TRUE(mPackage.IsOpen());
        Init2DHeap(kSmallHeap);
        Set2DHeapBypass(false);
    }

    // Runs while mPackage is still alive. One test has already shut the 2D heap down by then, so
    // the shutdown here must tolerate a second call.
    void TearDown() override {
        Set2DHeapBypass(false);
        Shutdown2DHeap();
    }

    static bool InResourceHeap(const void* block) {
        return ResourceManager().Heap().Contains(block);
    }
    // Needs a live 2D heap, since Heap2D() is null after shutdown.
    static bool In2DHeap(const void* block) { return Heap2D()->Contains(block); }

    cTestResourcePackage mPackage{{std::vector<uint8_t>(56, 0)}};
};

TEST_F(Heap2dTest, SmallBlocksComeFromThe2DHeapAndGoBackToIt) {
    const int32_t freeBefore = Heap2D()->FreeBytes();
    void* block = Alloc2D(100);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(In2DHeap(block));
    EXPECT_LT(Heap2D()->FreeBytes(), freeBefore);

    Free2D(block);
    EXPECT_EQ(Heap2D()->FreeBytes(), freeBefore);
    Free2D(nullptr);
}

TEST_F(Heap2dTest, TheHeapKeeps64BytesOfHeadroomBeforeFallingBack) {
    const int64_t freeBytes = Heap2D()->FreeBytes();
    struct sCase {
        const char* name;
        int64_t length;
        bool in2DHeap;
    };
    // More than 64 bytes must remain: with 4000 free, a request for 3935 leaves 65 and fits, but
    // 3936 leaves 64 and falls back.
    const sCase cases[] = {
        {"65 bytes to spare", freeBytes - 65, true},
        {"exactly 64 to spare", freeBytes - 64, false},
        {"more than the heap", freeBytes + 100, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        void* block = Alloc2D(static_cast<uint32_t>(c.length));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(In2DHeap(block), c.in2DHeap);
        EXPECT_EQ(InResourceHeap(block), !c.in2DHeap);
        Free2D(block);
        // The lengths were worked out from one reading of the free space, so each case must
        // restore it for the next.
        EXPECT_EQ(Heap2D()->FreeBytes(), freeBytes);
    }
}

TEST_F(Heap2dTest, BypassSendsEveryBlockToTheResourceHeap) {
    Set2DHeapBypass(true);
    EXPECT_TRUE(Is2DHeapBypassed());
    const int32_t resourceUsed = ResourceManager().Heap().UsedBytes();
    void* block = Alloc2D(32);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(InResourceHeap(block));

    // A block keeps its heap when the flag changes before it is freed.
    Set2DHeapBypass(false);
    void* small = Alloc2D(32);
    EXPECT_TRUE(In2DHeap(small));
    Free2D(block);
    Free2D(small);
    // Bypass was already off when the first block was freed, so a matching count shows that Free2D
    // went by the block's origin, not the flag.
    EXPECT_EQ(ResourceManager().Heap().UsedBytes(), resourceUsed);
}

TEST_F(Heap2dTest, WithoutTheHeapBlocksComeFromTheResourceHeap) {
    Shutdown2DHeap();
    EXPECT_EQ(Heap2D(), nullptr);
    void* block = Alloc2D(64);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(InResourceHeap(block));
    Free2D(block);
}

TEST_F(Heap2dTest, TheGameSizeMakesAHeapOfThatMany) {
    // The small heap from SetUp still exists here, so this also covers initialising over a live
    // heap.
    Init2DHeap(k2DHeapSize);
    ASSERT_NE(Heap2D(), nullptr);
    // Only alignment and the end marker are lost.
    EXPECT_LE(Heap2D()->HeapSize(), static_cast<int32_t>(k2DHeapSize));
    // A loss of 63 bytes passes and 64 fails.
    EXPECT_GT(Heap2D()->HeapSize(), static_cast<int32_t>(k2DHeapSize) - 64);
}

}  // namespace
