/*
 * Pushes numbered pieces into the global render bucket table and reads them back to check where
 * they land and in what order. A push picks the bucket and builds a 32-bit key from the material
 * bytes and the alpha; pieces with equal keys share a list of chunks, and the keys of a bucket
 * hang in 32 hash chains. ReadBucket returns key and piece number in visiting order. The table
 * outlives a test, so the fixture resets it before and after, which also makes bucket 0 current.
 */
#include "engine/renderer/RenderBuckets.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/foundation/FixedMatrix.h"
#include "engine/foundation/Trace.h"

namespace {

// A mesh record's first five bytes: texture id (little-endian), two bytes the
// table does not read, the render-flag byte.
struct sMaterial {
    std::array<uint8_t, 5> bytes;
};

sMaterial Material(uint16_t texture, uint8_t flags) {
    return {{static_cast<uint8_t>(texture), static_cast<uint8_t>(texture >> 8), 0xAA, 0xBB, flags}};
}

// Distinct addresses that name the pushed pieces.
std::array<uint8_t, 40000> gVertexMarks;
// Pieces are told apart by address alone: the offset from the start of the array is the number.
// The highest one pushed is 1024 * 31 + 2 = 31746, which the 40000 bytes cover.
uintptr_t Piece(size_t n) { return reinterpret_cast<uintptr_t>(&gVertexMarks[n]); }
size_t PieceNumber(uintptr_t vertices) { return vertices - reinterpret_cast<uintptr_t>(gVertexMarks.data()); }

sFixedMatrix gMatrix{};

void Push(uint16_t texture, uint8_t flags, uint32_t alpha, size_t piece) {
    // The material lives for this call only, so the tests rely on the key being made before
    // PushRenderItem returns.
    const sMaterial m = Material(texture, flags);
    PushRenderItem(m.bytes.data(), &gMatrix, 0, Piece(piece), 4, 1, alpha);
}

struct sRead {
    uint32_t key;
    size_t piece;
    bool operator==(const sRead&) const = default;
};

std::ostream& operator<<(std::ostream& out, const sRead& r) {
    // gtest prints failed comparisons with this. Without std::dec the piece number would come out
    // in hex like the key.
    return out << "{key 0x" << std::hex << r.key << std::dec << ", piece " << r.piece << "}";
}

// A bucket's items in reading order, after closing its open chunk.
std::vector<sRead> ReadBucket(uint32_t bucket) {
    CloseRenderBucket(bucket);
    std::vector<sRead> out;
    VisitRenderBucket(RenderBuckets(), bucket, [&](uint32_t key, const sRenderItem& item) {
        out.push_back({key, PieceNumber(item.vertices)});
    });
    return out;
}

size_t Occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class RenderBucketsTest : public ::testing::Test {
protected:
    void SetUp() override { ResetRenderBuckets(); }
    void TearDown() override { ResetRenderBuckets(); }
};

// Where a piece goes and the key it carries.
struct sRouteCase {
    const char* name;
    uint32_t current;
    uint16_t texture;
    uint8_t flags;
    uint32_t alpha;
    uint32_t bucket;
    uint32_t key;
};

// The key holds the texture in bits 16 to 31, the low six flag bits in bits 10 to 15 and the alpha
// below them. An alpha under 31 also sets flag 0x08, which is 0x2000 in the key: flags 0x30 with
// alpha 10 give 0xC000 + 0x2000 + 10 = 0xE00A. With that bit set the piece stays in the current
// bucket, otherwise it goes to bucket 0. In bucket 0 an alpha of 20 is stored as 31 while the bit
// stays, giving 0x201F.
const sRouteCase kRouteCases[] = {
    {"opaque piece leaves bucket 4 for bucket 0", 4, 0x0123, 0x00, 31, 0, 0x0123001F},
    {"same piece with alpha 20 stays in bucket 4", 4, 0x0123, 0x00, 20, 4, 0x01232014},
    {"alpha 20 while bucket 0 is current is opaque", 0, 0x0123, 0x00, 20, 0, 0x0123201F},
    {"translucent material at alpha 31 stays", 3, 0x0040, 0x08, 31, 3, 0x0040201F},
    {"flag bits 6 and 7 fall off", 2, 0x0007, 0xC7, 31, 0, 0x00071C1F},
    {"no culling, no depth writes, alpha 10", 11, 0xBEEF, 0x30, 10, 11, 0xBEEFE00A},
    {"alpha 0 is still a piece", 7, 0x0001, 0x01, 0, 7, 0x00012400},
};

TEST_F(RenderBucketsTest, RoutesPiecesAndBuildsKeys) {
    for (const sRouteCase& c : kRouteCases) {
        SCOPED_TRACE(c.name);
        ResetRenderBuckets();
        SelectRenderBucket(c.current);
        Push(c.texture, c.flags, c.alpha, 1);
        // Looks into all buckets, so a piece that also turned up in a second one is caught.
        for (uint32_t b = 0; b < kRenderBucketCount; ++b) {
            const std::vector<sRead> items = ReadBucket(b);
            if (b == c.bucket) {
                EXPECT_EQ(items, (std::vector<sRead>{{c.key, 1}}));
            } else {
                EXPECT_TRUE(items.empty()) << "bucket " << b;
            }
        }
    }
}

TEST_F(RenderBucketsTest, ItemKeepsWhatWasPushed) {
    const sMaterial m = Material(9, 0);
    sFixedMatrix matrix{};
    PushRenderItem(m.bytes.data(), &matrix, 7, Piece(3), 17, 1, 31);
    CloseRenderBucket(0);
    const sRenderItem* seen = nullptr;
    VisitRenderBucket(RenderBuckets(), 0, [&](uint32_t, const sRenderItem& item) { seen = &item; });
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->matrix, &matrix);
    EXPECT_EQ(seen->buffer, 7u);
    EXPECT_EQ(seen->vertices, Piece(3));
    EXPECT_EQ(seen->vertexCount, 17);
    EXPECT_EQ(seen->flag, 1);
}

// Keys of one hash chain (textures with equal low five bits) read in
// descending order whatever order they arrive in; chains read by hash.
struct sOrderCase {
    const char* name;
    std::vector<uint16_t> pushed;
    std::vector<uint16_t> read;
};

// The hash is the texture modulo 32: 5 and 37 both give 5, and 33 gives 1, which puts it ahead of
// texture 1 in that chain.
const sOrderCase kOrderCases[] = {
    {"same hash 5 and 37: 37 first", {5, 37}, {37, 5}},
    {"new key before the head", {64, 96}, {96, 64}},
    {"new key in the middle", {96, 32, 64}, {96, 64, 32}},
    {"new key at the end", {96, 64, 32}, {96, 64, 32}},
    {"hash heads in order 0 to 31", {31, 1, 0, 33}, {0, 33, 1, 31}},
};

TEST_F(RenderBucketsTest, ChainsStayInDescendingKeyOrder) {
    for (const sOrderCase& c : kOrderCases) {
        SCOPED_TRACE(c.name);
        ResetRenderBuckets();
        // The texture doubles as the piece number, so a piece filed under another key shows up.
        for (size_t i = 0; i < c.pushed.size(); ++i) Push(c.pushed[i], 0, 31, c.pushed[i]);
        std::vector<sRead> expected;
        for (uint16_t texture : c.read) expected.push_back({(uint32_t{texture} << 16) | 31u, texture});
        EXPECT_EQ(ReadBucket(0), expected);
    }
}

TEST_F(RenderBucketsTest, ThirtySecondPieceStartsASecondChunkThatReadsFirst) {
    for (size_t piece = 1; piece <= 32; ++piece) Push(5, 0, 31, piece);
    const std::vector<sRead> items = ReadBucket(0);
    ASSERT_EQ(items.size(), 32u);
    // A full chunk holds 31 items. Piece 32 sits alone in the newest chunk and is read first, then
    // the older chunk follows in push order, so from index 1 on the index and the piece number
    // agree.
    EXPECT_EQ(items[0].piece, 32u);
    for (size_t i = 1; i < 32; ++i) EXPECT_EQ(items[i].piece, i) << i;
    EXPECT_EQ(RenderBuckets().chunkCount, 2u);
    const sRenderNode& node = RenderBuckets().buckets[0].nodes[0];
    EXPECT_EQ(node.newest->itemCount, 1u);
    EXPECT_EQ(node.newest->previous->itemCount, 31u);
    EXPECT_EQ(node.newest->previous->previous, nullptr);
}

TEST_F(RenderBucketsTest, ReopeningAKeyContinuesItsChunk) {
    Push(5, 0, 31, 1);
    Push(5, 0, 31, 2);
    Push(6, 0, 31, 3);
    Push(5, 0, 31, 4);
    // Away to another bucket and back.
    SelectRenderBucket(3);
    Push(7, 0x08, 31, 5);
    SelectRenderBucket(0);
    SelectRenderBucket(3);
    Push(7, 0x08, 31, 6);
    // Bucket 3 is still current here. The key opened in bucket 0 is the one the next push builds,
    // so piece 7 joins the chunk of pieces 1, 2 and 4.
    OpenRenderKey(0, (5u << 16) | 31u);
    Push(5, 0, 31, 7);

    // One chunk each for textures 5, 6 and 7: coming back to a key takes no new one.
    EXPECT_EQ(RenderBuckets().chunkCount, 3u);
    EXPECT_EQ(ReadBucket(0),
              (std::vector<sRead>{{0x5001F, 1}, {0x5001F, 2}, {0x5001F, 4}, {0x5001F, 7}, {0x6001F, 3}}));
    EXPECT_EQ(ReadBucket(3), (std::vector<sRead>{{0x7201F, 5}, {0x7201F, 6}}));
}

TEST_F(RenderBucketsTest, SelectingAnotherBucketClosesTheOpenChunk) {
    SelectRenderBucket(3);
    Push(7, 0x08, 31, 1);
    Push(7, 0x08, 31, 2);
    SelectRenderBucket(5);
    const sRenderBucket& bucket = RenderBuckets().buckets[3];
    // Selecting bucket 5 was enough: the write pointer is gone and the count of 2 is stored in the
    // chunk, without a call to CloseRenderBucket.
    EXPECT_EQ(bucket.write, nullptr);
    EXPECT_EQ(bucket.nodes[0].newest->itemCount, 2u);
    EXPECT_EQ(RenderBuckets().currentBucket, 5u);
}

TEST_F(RenderBucketsTest, ResetEmptiesEveryBucket) {
    for (uint32_t b = 1; b < kRenderBucketCount; ++b) {
        SelectRenderBucket(b);
        Push(static_cast<uint16_t>(b), 0x08, 31, b);
    }
    // The last bucket is still current, but an opaque piece goes to bucket 0, the one the loop
    // left out.
    Push(1, 0, 31, 99);
    ResetRenderBuckets();
    const sRenderBucketTable& table = RenderBuckets();
    EXPECT_EQ(table.currentBucket, 0u);
    EXPECT_EQ(table.chunkCount, 0u);
    for (uint32_t b = 0; b < kRenderBucketCount; ++b) {
        const sRenderBucket& bucket = table.buckets[b];
        EXPECT_EQ(bucket.nodeCount, 0u);
        EXPECT_EQ(bucket.openKey, kRenderNoKey);
        EXPECT_EQ(bucket.write, nullptr);
        for (uint8_t head : bucket.heads) EXPECT_EQ(head, kRenderEmptyHead);
        EXPECT_TRUE(ReadBucket(b).empty());
    }
}

// Head byte 255 means "empty", so a bucket holds 255 keys; the next new key
// is dropped and traced once until the next reset.
TEST_F(RenderBucketsTest, TheTwoHundredFiftySixthKeyIsDroppedAndLoggedOnce) {
    // The second round shows that a reset frees the keys and lets the message be traced again.
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        ResetRenderBuckets();
        cTraceCapture trace;
        for (uint16_t texture = 0; texture < 255; ++texture) Push(texture, 0, 31, texture);
        EXPECT_TRUE(trace.Lines().empty());
        Push(255, 0, 31, 255);
        Push(256, 0, 31, 256);
        Push(255, 0, 31, 257);
        // Known keys still take pieces.
        Push(254, 0, 31, 258);
        EXPECT_EQ(Occurrences(trace.Lines(), "out of keys"), 1u);

        EXPECT_EQ(RenderBuckets().buckets[0].nodeCount, 255u);
        // Textures 0..254 by hash, each chain descending; 258 joined 254.
        std::vector<sRead> expected;
        for (uint32_t hash = 0; hash < 32; ++hash) {
            // Starts at the largest texture with this hash, 7 * 32 = 224 plus the hash, and steps
            // down by 32. The counter is signed so that it can fall below 0 and end the loop. Hash
            // 31 starts at 255, which was dropped and is skipped.
            for (int32_t texture = 224 + static_cast<int32_t>(hash); texture >= 0; texture -= 32) {
                if (texture > 254) continue;
                const uint32_t key = (static_cast<uint32_t>(texture) << 16) | 31u;
                expected.push_back({key, static_cast<size_t>(texture)});
                if (texture == 254) expected.push_back({key, 258});
            }
        }
        EXPECT_EQ(ReadBucket(0), expected);
    }
}

// 1,024 chunks of 31 items a pass; the piece after them is dropped and
// traced once until the next reset.
TEST_F(RenderBucketsTest, PiecesBeyondTheLastChunkAreDroppedAndLoggedOnce) {
    constexpr size_t kCapacity = size_t{kRenderChunkCount} * kRenderChunkItems;
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        ResetRenderBuckets();
        cTraceCapture trace;
        for (size_t piece = 0; piece < kCapacity; ++piece) Push(5, 0, 31, piece);
        EXPECT_TRUE(trace.Lines().empty());
        Push(5, 0, 31, kCapacity);
        // Chunks are shared by the whole table: a new key here and one in bucket 2 find none left
        // either, and the three drops together trace one message.
        Push(6, 0, 31, kCapacity + 1);
        SelectRenderBucket(2);
        Push(7, 0x08, 31, kCapacity + 2);
        EXPECT_EQ(Occurrences(trace.Lines(), "out of chunks"), 1u);

        EXPECT_EQ(RenderBuckets().chunkCount, kRenderChunkCount);
        const std::vector<sRead> items = ReadBucket(0);
        ASSERT_EQ(items.size(), kCapacity);
        // Newest chunk first: the last 31 pieces lead.
        EXPECT_EQ(items.front().piece, kCapacity - kRenderChunkItems);
        EXPECT_EQ(items.back().piece, kRenderChunkItems - 1);
        EXPECT_TRUE(ReadBucket(2).empty());
    }
}

}  // namespace
