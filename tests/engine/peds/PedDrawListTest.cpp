// The peds' draw list: what it keeps and in which order, what a full list
// does, and the ped pass that flushes it.

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/peds/PedColourTable.h"
#include "engine/peds/PedDrawList.h"
#include "engine/renderer/ShaderProgram.h"
#include "engine/renderer/Texture.h"
#include "tests/engine/foundation/TestResourcePackage.h"
#include "tests/engine/renderer/GlDrawCapture.h"
#include "tests/engine/renderer/GlTestSurface.h"
#include "tools/sampledata/TextureWriter.h"

namespace {

// Only the size varies, because a zero width or height keeps a quad out of the list; the texture
// id serves the tests as a label for the quad.
sPedSpriteLayer Layer(uint16_t texture, uint16_t width = 4, uint16_t height = 4) {
    return {texture, 32, 32, 0, 0, width, height};
}

// The draw list and its record pool are shared by the whole process, so each test starts by
// emptying the list and zeroing both counters, and can then compare them with absolute numbers.
class PedDrawListTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearPedDrawList();
        PedDrawList().submitted = 0;
        PedDrawList().dropped = 0;
        gDrawn.clear();
    }
    // Queued quads refer to a part that lives in the test body, so a test that stops early must
    // not leave them linked for the next one.
    void TearDown() override { ClearPedDrawList(); }

    struct sDrawn {
        const cPedSpriteModel* part;
        uint16_t texture;
        uint32_t value;
        int32_t depth;
        bool lit;
    };
    // Static because Record is handed over as a plain function and has no fixture object to write
    // to. It outlives a test, so SetUp clears it.
    static inline std::vector<sDrawn> gDrawn;
    // The callback for DrainPedDrawList. It keeps the part's address and not a copy, so the checks
    // can tell which part was drawn; the part must still exist when they run.
    static void Record(const cPedSpriteModel& part, const sPedSpriteLayer& frame, uint32_t value, int32_t depth,
                       bool lit) {
        gDrawn.push_back({&part, frame.texture, value, depth, lit});
    }
};

TEST_F(PedDrawListTest, EveryCallIsCountedAndABucketKeepsKeyOrder) {
    cPedSpriteModel first;
    cPedSpriteModel second;
    struct sCall {
        int16_t depth;
        uint16_t texture, width, height;
        const cPedSpriteModel* part;
        int16_t depthAfter;
    };
    const sCall calls[] = {
        {500, 1, 4, 4, &first, 500},
        {100, 2, 4, 4, &second, 100},
        {300, 3, 0, 4, &first, 300},  // no width: not queued
        {300, 4, 4, 0, &first, 300},  // no height
        {-5, 5, 4, 4, &second, 40},  // below the ground: 40, for the caller too
        {500, 6, 4, 4, &second, 500},
        {0, 7, 4, 4, &first, 0},
        {40, 8, 4, 4, &first, 40},
        {500, 1, 4, 4, &second, 500},  // the same key as the first: after it
        {40, 3, 4, 4, &first, 40},  // the sprite id orders within a depth
    };
    for (const sCall& c : calls) {
        // A fresh variable for each call, because QueuePedQuad writes the depth it settled on back
        // to the caller: -5 comes back as 40.
        int16_t depth = c.depth;
        QueuePedQuad(depth, 0xFF000000u | c.texture, c.texture % 2, Layer(c.texture, c.width, c.height), *c.part, 0);
        EXPECT_EQ(depth, c.depthAfter) << "texture " << c.texture;
    }
    // Refused quads count as submitted too: ten calls are counted, but the two with no area take
    // no record, which leaves eight in use.
    EXPECT_EQ(PedDrawList().submitted, std::size(calls));
    EXPECT_EQ(PedPrims().used, 8);

    // At depth 40 the textures were queued as 5, 8, 3 and must come out as 3, 5, 8. The two quads
    // with depth 500 and texture 1 have equal keys, so only the part pointer shows that they kept
    // their call order.
    const struct {
        int16_t depth;
        uint16_t texture;
        const cPedSpriteModel* part;
    } expected[] = {{0, 7, &first},    {40, 3, &first},   {40, 5, &second}, {40, 8, &first},
                    {100, 2, &second}, {500, 1, &first}, {500, 1, &second}, {500, 6, &second}};
    const std::vector<sQueuedPedQuad> queued = QueuedPedQuads();
    ASSERT_EQ(queued.size(), std::size(expected));
    for (size_t i = 0; i < queued.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(queued[i].bucket, 0);
        EXPECT_EQ(queued[i].depth, expected[i].depth);
        EXPECT_EQ(queued[i].frame.texture, expected[i].texture);
        EXPECT_EQ(queued[i].value, 0xFF000000u | expected[i].texture);
        EXPECT_EQ(queued[i].flags, expected[i].texture % 2u);
        EXPECT_EQ(queued[i].part, expected[i].part);
    }
}

TEST_F(PedDrawListTest, BucketsDrainInTheOrder1302AndOnlyEvenBucketsAskTheFlagWord) {
    cPedSpriteModel part;
    // bucket, flag word, depth; queued out of order.
    const int32_t calls[][3] = {{2, 0, 10}, {0, 1, 30}, {3, 0, 50}, {1, 0, 70}, {0, 0, 20}, {2, 7, 5}, {1, 1, 60}};
    for (const auto& c : calls) {
        auto depth = static_cast<int16_t>(c[2]);
        // The depth is also passed as the colour value, so each drawn record can be traced back to
        // its call.
        QueuePedQuad(depth, static_cast<uint32_t>(c[2]), static_cast<uint32_t>(c[1]), Layer(1), part, c[0]);
    }
    DrainPedDrawList(Record);

    // Bucket 1 gives 60 and 70, bucket 3 gives 50, bucket 0 gives 20 and 30, bucket 2 gives 5 and
    // 10. The quads at 70 and 50 are lit although their flag word is 0, as their buckets are odd;
    // 20 and 10 have the same word in even buckets and are not.
    const struct {
        int32_t depth;
        bool lit;
    } expected[] = {{60, true}, {70, true}, {50, true}, {20, false}, {30, true}, {5, true}, {10, false}};
    ASSERT_EQ(gDrawn.size(), std::size(expected));
    for (size_t i = 0; i < gDrawn.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(gDrawn[i].depth, expected[i].depth);
        EXPECT_EQ(gDrawn[i].value, static_cast<uint32_t>(expected[i].depth));
        EXPECT_EQ(gDrawn[i].lit, expected[i].lit);
        EXPECT_EQ(gDrawn[i].part, &part);
    }
    EXPECT_TRUE(QueuedPedQuads().empty());
    EXPECT_EQ(PedPrims().used, 0);
    // Each drawn record was cleared and unlinked.
    for (size_t i = 0; i < std::size(calls); ++i) {
        EXPECT_EQ(PedPrims().prims[i].mNext, nullptr);
        EXPECT_EQ(PedPrims().prims[i].Key(), 0u);
    }
}

TEST_F(PedDrawListTest, QuadsPastTheLastRecordAreDroppedAndCounted) {
    cPedSpriteModel part;
    constexpr int32_t kQueued = sPedPrimPool::kCount + 3;
    for (int32_t i = 0; i < kQueued; ++i) {
        // Depth falls as the calls go on, so the three quads that find no record have depths 3, 2
        // and 1. Quads are dropped by arrival, not by depth.
        auto depth = static_cast<int16_t>(kQueued - i);
        QueuePedQuad(depth, static_cast<uint32_t>(i), 1, Layer(1), part, i & 3);
    }
    EXPECT_EQ(PedDrawList().submitted, static_cast<uint32_t>(kQueued));
    EXPECT_EQ(PedDrawList().dropped, 3u);
    EXPECT_EQ(PedPrims().used, sPedPrimPool::kCount);

    DrainPedDrawList(Record);
    ASSERT_EQ(gDrawn.size(), static_cast<size_t>(sPedPrimPool::kCount));
    // The value is the call's number, so this shows that the three last calls are the ones
    // missing, whatever order the four buckets draw in.
    for (const sDrawn& drawn : gDrawn) EXPECT_LT(drawn.value, static_cast<uint32_t>(sPedPrimPool::kCount));

    // The next frame has every record again.
    int16_t depth = 1;
    // Draining gave the records back, so this quad fits; the drop counter is not reset by a drain
    // and stays at 3.
    QueuePedQuad(depth, 0, 1, Layer(1), part, 0);
    EXPECT_EQ(QueuedPedQuads().size(), 1u);
    EXPECT_EQ(PedDrawList().dropped, 3u);
}

TEST_F(PedDrawListTest, ClearingUnlinksWithoutDrawing) {
    cPedSpriteModel part;
    for (int32_t bucket = 0; bucket < sPedDrawList::kBuckets; ++bucket) {
        int16_t depth = 1;
        QueuePedQuad(depth, 0, 0, Layer(1), part, bucket);
    }
    ClearPedDrawList();
    EXPECT_TRUE(QueuedPedQuads().empty());
    EXPECT_EQ(PedPrims().used, 0);
    DrainPedDrawList(Record);
    EXPECT_TRUE(gDrawn.empty());
}

class PedPassTest : public GlSurfaceTest {
protected:
    void SetUp() override {
        GlSurfaceTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the texture pool would be created without a working surface.
        if (HasFatalFailure()) return;
        CreateTexturePool();
        TextureManager().Init();
        ClearPedDrawList();
    }
    void TearDown() override {
        ClearPedDrawList();
        GlSurfaceTest::TearDown();
    }
};

std::vector<uint8_t> PlainTexture(uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> texels;
    // Four equal opaque texels of four bytes each, the 16 bytes of a 2 by 2 RGBA image.
    for (int32_t i = 0; i < 4; ++i) texels.insert(texels.end(), {r, g, b, 255});
    return TextureFileBytes(2, 2, GL_RGBA, texels);
}

TEST_F(PedPassTest, FlushSetsItsStateDrawsByKeyAndEmptiesTheList) {
    cTestResourcePackage package({std::vector<uint8_t>(56, 0), PlainTexture(200, 0, 0), PlainTexture(0, 200, 0)});
    ASSERT_TRUE(package.IsOpen());
    for (uint16_t id : {1, 2}) ASSERT_TRUE(RequestAndReferenceTexture(id, 4));
    // Loading may take several flushes. The loop gives up after four, and the assertion after it
    // reports a texture that did not arrive.
    for (int32_t frame = 0; frame < 4 && !(IsResourceReady(1) && IsResourceReady(2)); ++frame) package.Flush();
    ASSERT_TRUE(IsResourceReady(1) && IsResourceReady(2));

    // The opposite of what the pass wants.
    Iface().SetBlend(false, false);
    Iface().SetDepthMask(false);
    Iface().SetCullFace(1);
    Iface().SetColor(1.0f, 0.0f, 0.0f, 0.5f);
    {
        cPedSpriteModel model;
        int16_t far = 500;
        int16_t near = 100;
        // The far quad is queued first, so drawing in call order would fail the texture checks
        // below.
        QueuePedQuad(far, 0xFFFFFFFFu, 1, Layer(1), model, 0);
        QueuePedQuad(near, 0xFFFFFFFFu, 1, Layer(2), model, 0);
        Iface().BindTexture(0, true);
        cGlDrawCapture capture;
        FlushPedDrawList();
        EXPECT_TRUE(QueuedPedQuads().empty());
        ASSERT_EQ(capture.draws.size(), 2u);
        EXPECT_EQ(capture.draws[0].texture, 2u);
        EXPECT_EQ(capture.draws[1].texture, 1u);
        for (const sCapturedDraw& draw : capture.draws) {
            EXPECT_EQ(draw.mode, static_cast<GLenum>(GL_TRIANGLES));
            // Two triangles of three vertices: each quad is a draw of its own.
            EXPECT_EQ(draw.count, 6);
        }
    }
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_TRUE(depthWrites);
    EXPECT_NE(Iface().GetShaderKey() & kShaderKeyAlphaDiscard, 0u);
    const GlVec4 white = {1.0f, 1.0f, 1.0f, 1.0f};
    EXPECT_EQ(Iface().GetColor(), white);

    // An empty list draws nothing.
    cGlDrawCapture capture;
    FlushPedDrawList();
    EXPECT_TRUE(capture.draws.empty());

    for (uint16_t id : {1, 2}) package.Manager().Release(id);
    package.DestroyResources();
}

// --- the colour table ---

TEST(PedColourTableTest, RowsAndColoursOutsideTheTableAreWhite) {
    cPedColourTable table;
    EXPECT_EQ(table.Colour(0, 3), cPedColourTable::kWhite);

    std::vector<tPedColourRow> rows(300);
    // The row number goes into slot 5 with the top bit set. Reading 0x8007 back as 7 shows that
    // Colour leaves that bit out.
    for (size_t p = 0; p < rows.size(); ++p) rows[p][5] = static_cast<uint16_t>(0x8000 | p);
    table.Set(rows);
    EXPECT_EQ(table.Count(), 256);
    EXPECT_EQ(table.Colour(7, 5), 7);
    EXPECT_EQ(table.Colour(7, 21), 7) << "slots wrap at 16";
    // Row 256 was among the 300 rows given, but Set keeps the first 256.
    EXPECT_EQ(table.Colour(256, 5), cPedColourTable::kWhite);
    EXPECT_EQ(table.Colour(-1, 5), cPedColourTable::kWhite);
}

TEST(PedColourTableTest, TheResourceImageIsWholeRowsOfLittleEndianColours) {
    cPedColourTable table;
    std::vector<uint8_t> bytes(2 * 32);
    // Row 1 starts at byte 32 and slot 3 lies 6 bytes further, so bytes 38 and 39 hold the colour,
    // low byte first: 0x34, 0x12 reads as 0x1234.
    bytes[32 + 2 * 3] = 0x34;
    bytes[32 + 2 * 3 + 1] = 0x12;
    ASSERT_TRUE(table.SetBytes(bytes));
    EXPECT_EQ(table.Count(), 2);
    EXPECT_EQ(table.Colour(1, 3), 0x1234);
    // Row 255, what a second palette byte of 0 names, is past the table.
    EXPECT_EQ(table.Colour(255, 3), cPedColourTable::kWhite);

    // An empty image is refused as well as one with a partial row, such as 70 bytes, two rows and
    // 6 over. A refusal also discards the rows held before, so the count falls from 2 to 0.
    for (const size_t size : {size_t{0}, size_t{31}, size_t{33}, size_t{70}}) {
        bytes.assign(size, 0xFF);
        EXPECT_FALSE(table.SetBytes(bytes)) << size << " bytes";
        EXPECT_EQ(table.Count(), 0);
        EXPECT_EQ(table.Colour(0, 0), cPedColourTable::kWhite);
    }
}

}  // namespace
