// The render-block layouts as the world renderer reads them: the index and
// block checks, the quarter view, and the resource object of a streamed block.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/foundation/MemoryManager.h"
#include "engine/foundation/Pool.h"
#include "engine/renderer/RenderBlock.h"
#include "tests/engine/foundation/RecordBytes.h"

namespace {

using record_bytes::Put16;
using record_bytes::Put32;

// --- index ---

TEST(RenderBlockIndexTest, TheIndexMustHoldItsHeaderAndItsStartPositions) {
    // The start count sits in the last two bytes of the 4966-byte header, so a shorter buffer
    // skips the write, which would land past its end.
    auto index = [](size_t size, uint16_t starts) {
        std::vector<uint8_t> b(size, 0);
        if (size >= 4966) Put16(b, 4964, starts);
        return b;
    };
    // A start position takes 12 bytes: 2 of them need 4966 + 24 = 4990 bytes, so 4989 is refused,
    // and 3 need 5002, well within 8192.
    const struct {
        std::vector<uint8_t> bytes;
        bool ok;
        const char* why;
    } cases[] = {
        {index(4966, 0), true, ""},
        {index(4966 + 24, 2), true, ""},
        {index(8192, 3), true, ""},  // whole pages: longer is fine
        {index(4965, 0), false, "index of 4965 bytes is shorter than its 4966-byte header"},
        {index(4966 + 23, 2), false, "index of 4989 bytes cannot hold its 2 start positions"},
        {index(4966, 0xFFFF), false, "cannot hold its 65535 start positions"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_EQ(CheckRenderBlockIndex(c.bytes, &why), c.ok) << c.bytes.size();
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}

// --- blocks ---

// A block with one quarter at 40: 2 groups (1 + 2 records), 1 skipped
// record, 1 light, 2 texture ids; a mesh image at 280 of 1 node, 1 mesh of 3
// vertices and 1 track.
class RenderBlockTest : public ::testing::Test {
protected:
    // The offsets follow from the record sizes: the block header ends at 40 with four 2-byte
    // quarter offsets, the quarter header takes 52 bytes, groups and instance records 16 each, the
    // skipped record and the light 20 each. That puts the groups at 92, the records at 124, the
    // skipped record at 172, the light at 192 and the textures at 212, ending at 216.
    static constexpr size_t kQuarter = 40;
    static constexpr size_t kGroups = kQuarter + 52;
    static constexpr size_t kRecords = kGroups + 2 * 16;
    static constexpr size_t kSkipped = kRecords + 3 * 16;
    static constexpr size_t kLights = kSkipped + 20;
    static constexpr size_t kTextures = kLights + 20;
    static constexpr size_t kImage = 280;
    static constexpr uint32_t kUnits = 5;
    // 16 + 80 + 32 + 12 + 192 = 332 bytes, which makes the whole block 612 bytes long.
    static constexpr size_t kImageSize = 16 + 16 * kUnits + 32 + 12 + 192;

    void SetUp() override {
        static_assert(kTextures + 4 <= kImage);
        // Zeroes the whole block before filling it in, so tests can call SetUp again to undo the
        // damage of the case before.
        block.assign(kImage + kImageSize, 0);
        // All four quarter offsets point at the same quarter, so the indices 0 to 3 give the same
        // view.
        for (size_t q = 0; q < 4; ++q) Put16(block, 32 + 2 * q, kQuarter);
        // Counts in the quarter header: instance records at +42, skipped records at +44, groups at
        // +46, lights at +48, textures at +50. The instance count has to equal the sum of the
        // groups' own counts, here 1 + 2 = 3.
        Put16(block, kQuarter + 42, 3);
        Put16(block, kQuarter + 44, 1);
        Put16(block, kQuarter + 46, 2);
        Put16(block, kQuarter + 48, 1);
        Put16(block, kQuarter + 50, 2);
        Put16(block, kGroups + 12, 1);
        Put16(block, kGroups + 16 + 12, 2);
        for (uint16_t r = 0; r < 3; ++r) {
            // Instance numbers 10, 11, 12 and render kinds 0, 1, 2 tell the records apart; all
            // three share the one mesh image.
            Put16(block, kRecords + 16 * r, static_cast<uint16_t>(10 + r));
            block[kRecords + 16 * r + 2] = static_cast<uint8_t>(r);
            Put32(block, kRecords + 16 * r + 8, kImage);
        }
        Put32(block, kLights, 0x1000);
        Put16(block, kLights + 16, 0x55);
        Put16(block, kLights + 18, 0x7FFF);
        Put16(block, kTextures, 300);
        Put16(block, kTextures + 2, 0xFFFF);
        // Mesh image.
        Put16(block, kImage + 0, 1);
        Put16(block, kImage + 2, 1);
        block[kImage + 4] = 1;
        block[kImage + 5] = 1;
        Put16(block, kImage + 6, kUnits);
        Put16(block, kImage + 16 + 16 * kUnits + 32 + 2, 3);
    }

    sRenderBlockInstance Record(uint32_t index) const {
        sRenderBlockInstance r;
        // Copies the record out, so a test has to call this after it has changed the block.
        std::memcpy(&r, &block[kRecords + 16 * index], sizeof r);
        return r;
    }

    std::vector<uint8_t> block;
};

TEST_F(RenderBlockTest, AQuarterIsViewedInPlace) {
    std::string why;
    // cRenderQuarter takes a pointer without a length and so cannot check bounds itself. The check
    // has to pass first, and the ASSERT ends the test if it does not.
    ASSERT_TRUE(CheckRenderBlockQuarter(block, 2, &why)) << why;
    const cRenderQuarter quarter(block.data(), 2);
    ASSERT_EQ(quarter.Groups().size(), 2u);
    EXPECT_EQ(quarter.Groups()[1].instanceCount, 2);
    ASSERT_EQ(quarter.Instances().size(), 3u);
    EXPECT_EQ(quarter.Instances()[2].instanceNumber, 12);
    EXPECT_EQ(quarter.Instances()[2].renderKind, 2);
    EXPECT_EQ(quarter.Instances()[2].meshOffset, static_cast<int32_t>(kImage));
    ASSERT_EQ(quarter.Lights().size(), 1u);
    EXPECT_EQ(quarter.Lights()[0].x, 0x1000);
    EXPECT_EQ(quarter.Lights()[0].key, 0x55);
    EXPECT_EQ(quarter.Lights()[0].colour, 0x7FFF);
    ASSERT_EQ(quarter.Textures().size(), 2u);
    EXPECT_EQ(quarter.Textures()[0], 300);
    EXPECT_EQ(quarter.Textures()[1], 0xFFFF);
    // Run-time fields are written into the block itself.
    quarter.Instances()[1].placement = 7;
    quarter.Groups()[0].hidden = 1;
    EXPECT_EQ(block[kRecords + 16 + 12], 7);
    EXPECT_EQ(block[kGroups + 14], 1);
}

TEST_F(RenderBlockTest, QuartersThatDoNotFitTheBlockAreRefused) {
    // Against a block of 612 bytes, 300 textures of 2 bytes from 212 on would end at 812. Lowering
    // the second group from 2 records to 1 leaves 1 + 1 = 2 against the quarter's 3; lowering the
    // quarter's count to 2 leaves the groups with 3.
    const struct {
        const char* name;
        size_t at;
        uint16_t value;
        const char* why;
    } cases[] = {
        {"offset into the header", 32 + 2 * 1, 38, "quarter offset 38 leaves no room"},
        {"odd offset", 32 + 2 * 1, 41, "quarter offset 41 is odd"},
        {"offset past the end", 32 + 2 * 1, 0x7000, "quarter offset 28672 leaves no room"},
        {"too many textures", kQuarter + 50, 300, "runs past the block"},
        {"too many lights", kQuarter + 48, 0xFFFF, "runs past the block"},
        {"groups short of A", kGroups + 16 + 12, 1, "groups hold 2 instance records, the quarter 3"},
        {"groups over A", kQuarter + 42, 2, "groups hold 3 instance records, the quarter 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Put16(block, c.at, c.value);
        std::string why;
        EXPECT_FALSE(CheckRenderBlockQuarter(block, 1, &why));
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
    SetUp();
    std::string why;
    // Quarter indices stop at 3. The 39 bytes tried next are one short of the block header.
    EXPECT_FALSE(CheckRenderBlockQuarter(block, 4, &why));
    EXPECT_FALSE(CheckRenderBlockQuarter(std::span(block).first(39), 0, &why));
    EXPECT_NE(why.find("no room for its header"), std::string::npos) << why;
}

TEST_F(RenderBlockTest, InstanceRecordsMustAddressAWholeMeshImage) {
    // The fixture's highest instance number is 12, so 13 is the smallest count that accepts all
    // three records, and 13 itself is the first number refused.
    const uint32_t count = 13;
    std::string why;
    for (uint32_t r = 0; r < 3; ++r) EXPECT_TRUE(CheckRenderBlockInstance(block, Record(r), count, &why)) << why;

    const size_t meshes = kImage + 16 + 16 * kUnits + 32;
    // The cases at kRecords damage record 0, the one that is checked; those at kImage and meshes
    // damage the image it points to. 0xFFFFFFF0 read as a signed offset is -16.
    const struct {
        const char* name;
        size_t at;
        uint32_t value;
        bool wide;
        const char* why;
    } cases[] = {
        {"instance number", kRecords, 13, false, "instance number 13 is not below 13"},
        {"render kind", kRecords + 2, 9, false, "render kind 9"},
        {"negative offset", kRecords + 8, 0xFFFFFFF0u, true, "mesh offset -16"},
        {"offset in the header", kRecords + 8, 36, true, "mesh offset 36"},
        {"unaligned offset", kRecords + 8, 282, true, "mesh offset 282"},
        {"offset past the end", kRecords + 8, 0x10000, true, "mesh offset 65536"},
        {"no box", kImage + 6, 1, false, "no room for its box"},
        {"tracks past the end", kImage + 2, 2, false, "needs"},
        {"vertices past the geometry", meshes + 2, 4, false, "4 vertices do not fit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (c.wide) {
            Put32(block, c.at, c.value);
        } else if (c.at == kRecords + 2) {
            // The kind is a single byte; a 16-bit write would also change the byte after it.
            block[c.at] = static_cast<uint8_t>(c.value);
        } else {
            Put16(block, c.at, static_cast<uint16_t>(c.value));
        }
        why.clear();
        EXPECT_FALSE(CheckRenderBlockInstance(block, Record(0), count, &why));
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}

// --- the streamed block's resource ---

TEST(RenderWorldStreamingBlockTest, BlocksComeFromTheirPoolAndFreeTheirDataInTheHeap) {
    // The pool has to exist before the first new, because the blocks take their storage from it.
    CreateRenderWorldBlockPool();
    cPool& pool = RenderWorldBlockPool();
    EXPECT_EQ(pool.Name(), "RenderWorldBlockPool");
    EXPECT_EQ(pool.Capacity(), 9);
    EXPECT_GE(pool.Unit(), 24);

    std::vector<std::byte> memory(64 * 1024);
    cMemoryManager heap(memory);
    SetRenderBlockHeap(&heap);
    std::vector<cRenderWorldStreamingBlock*> blocks;
    for (int i = 0; i < 9; ++i) {
        auto* block = new cRenderWorldStreamingBlock;
        ASSERT_NE(block, nullptr);
        blocks.push_back(block);
    }
    // A tenth has no room.
    EXPECT_EQ(new cRenderWorldStreamingBlock, nullptr);
    EXPECT_EQ(pool.FreeCount(), 0);

    void* data = heap.AllocateAligned(5000, kRenderBlockAlignment);
    ASSERT_NE(data, nullptr);
    // Taken after the allocation, so a lower figure after OnDestroy shows that the data went back
    // to the heap.
    const int32_t used = heap.UsedBytes();
    cRenderWorldStreamingBlock& block = *blocks[0];
    block.OnDataReady(40, data);
    EXPECT_EQ(block.State(), kResourceLoaded);
    EXPECT_EQ(block.Data(), data);
    block.OnDestroy(40);
    EXPECT_EQ(block.Data(), nullptr);
    EXPECT_LT(heap.UsedBytes(), used);

    // Once the heap is gone the pointer is only forgotten.
    block.OnDataReady(40, memory.data() + 100);
    // The address given just before was not handed out by the heap, so it must not be freed there.
    // Clearing the pointer also keeps the blocks from reaching the local heap after it is
    // destroyed.
    SetRenderBlockHeap(nullptr);
    block.OnDestroy(40);
    EXPECT_EQ(block.Data(), nullptr);

    for (cRenderWorldStreamingBlock* b : blocks) delete b;
    EXPECT_EQ(pool.FreeCount(), 9);
}

}  // namespace
