// The ped sprite queue: what it keeps and in which order, and the ped pass
// that draws it.

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/peds/PedColourTable.h"
#include "engine/peds/PedSpriteQueue.h"
#include "engine/renderer/ShaderProgram.h"
#include "engine/renderer/Texture.h"
#include "tests/engine/renderer/GlDrawCapture.h"
#include "tests/engine/renderer/GlTestSurface.h"
#include "tests/engine/renderer/TestResourcePackage.h"
#include "tools/sampledata/TextureWriter.h"

namespace {

// Checks the queue that collects ped sprites in key order, the pass that draws and empties it, and
// the colour table with its limits. The queue outlives a single test, so both fixtures clear it
// before and after their tests. Queue entries go in through QueuePedSprite, are read back through
// QueuedPedSprites, and leave when DrawPeds has drawn them. The colour table tests need neither a
// fixture nor a graphics surface.
sPedSpriteLayer Layer(uint16_t texture, uint16_t width = 4, uint16_t height = 4) {
    return {texture, 32, 32, 0, 0, width, height};
}

class PedSpriteQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearPedSpriteQueue();
        // Clearing the queue is not relied on to reset the call count, which the test compares
        // with an absolute 8.
        SetPedSpriteQueueCalls(0);
    }
    void TearDown() override { ClearPedSpriteQueue(); }
};

TEST_F(PedSpriteQueueTest, EveryCallIsCountedAndEntriesKeepKeyOrder) {
    cPedSpriteModel first;
    cPedSpriteModel second;
    struct sCall {
        int16_t key;
        uint16_t texture, width, height;
        const cPedSpriteModel* model;
    };
    const sCall calls[] = {
        {500, 1, 4, 4, &first},
        {100, 2, 4, 4, &second},
        {300, 3, 0, 4, &first},  // no width: not drawn
        {300, 4, 4, 0, &first},  // no height
        {-5, 5, 4, 4, &second},  // below the ground: 40
        {500, 6, 4, 4, &second},  // after the other 500
        {0, 7, 4, 4, &first},
        {40, 8, 4, 4, &first},  // after the raised -5
    };
    for (const sCall& c : calls) {
        // Colour, layer and colour kind all derive from the texture number, so fields mixed up
        // between entries would show. Texture 5 gives colour 0xFF000005, layer 5 and colour kind
        // 1.
        QueuePedSprite(c.key, 0xFF000000u | c.texture, c.texture % 6, Layer(c.texture, c.width, c.height), *c.model,
                       c.texture % 4);
    }
    // All eight calls count, although the two with a zero width or height leave no entry.
    EXPECT_EQ(PedSpriteQueueCalls(), 8u);

    // Texture 5 comes in with -5, is stored with key 40 and stays ahead of texture 8, which asks
    // for 40 later. Equal keys keep the order of the calls.
    const struct {
        int16_t key;
        uint16_t texture;
        const cPedSpriteModel* model;
    } expected[] = {{0, 7, &first}, {40, 5, &second}, {40, 8, &first}, {100, 2, &second}, {500, 1, &first},
                    {500, 6, &second}};
    const std::span<const sPedSpriteEntry> queued = QueuedPedSprites();
    // A fatal check, because the loop below uses the queue's size to index the expected rows.
    ASSERT_EQ(queued.size(), std::size(expected));
    for (size_t i = 0; i < queued.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(queued[i].key, expected[i].key);
        EXPECT_EQ(queued[i].record.texture, expected[i].texture);
        EXPECT_EQ(queued[i].colour, 0xFF000000u | expected[i].texture);
        EXPECT_EQ(queued[i].layer, expected[i].texture % 6);
        EXPECT_EQ(queued[i].colourKind, expected[i].texture % 4);
        EXPECT_EQ(queued[i].model, expected[i].model);
    }
}

class PedPassTest : public GlSurfaceTest {
protected:
    void SetUp() override {
        GlSurfaceTest::SetUp();
        // A fatal failure inside the base SetUp only returns from that function, so it is tested
        // here before the texture pool is made.
        if (HasFatalFailure()) return;
        CreateTexturePool();
        TextureManager().Init();
        ClearPedSpriteQueue();
    }
    void TearDown() override {
        ClearPedSpriteQueue();
        GlSurfaceTest::TearDown();
    }
};

std::vector<uint8_t> PlainTexture(uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> texels;
    // Four opaque texels of four bytes fill the 2 by 2 image with 16 bytes.
    for (int32_t i = 0; i < 4; ++i) texels.insert(texels.end(), {r, g, b, 255});
    return TextureFileBytes(2, 2, GL_RGBA, texels);
}

TEST_F(PedPassTest, DrawPedsSetsItsStateDrawsByKeyAndEmptiesTheQueue) {
    cTestResourcePackage package({std::vector<uint8_t>(56, 0), PlainTexture(200, 0, 0), PlainTexture(0, 200, 0)});
    ASSERT_TRUE(package.IsOpen());
    for (uint16_t id : {1, 2}) ASSERT_TRUE(RequestAndReferenceTexture(id, 4));
    // Loading may need more than one flush. The loop stops early when both textures are ready and
    // gives up after four rounds, which the next check then reports.
    for (int32_t frame = 0; frame < 4 && !(IsResourceReady(1) && IsResourceReady(2)); ++frame) package.Flush();
    ASSERT_TRUE(IsResourceReady(1) && IsResourceReady(2));

    // The opposite of what the pass wants.
    Iface().SetBlend(false, false);
    Iface().SetDepthMask(false);
    Iface().SetCullFace(1);
    Iface().SetColor(1.0f, 0.0f, 0.0f, 0.5f);
    {
        cPedSpriteModel model;
        // Queued in the opposite order to their keys, so drawing texture 2 (key 100) before
        // texture 1 (key 500) proves the sorting.
        QueuePedSprite(500, 0xFFFFFFFFu, 1, Layer(1), model, 0);
        QueuePedSprite(100, 0xFFFFFFFFu, 0, Layer(2), model, 0);
        Iface().BindTexture(0, true);
        cGlDrawCapture capture;
        DrawPeds();
        EXPECT_TRUE(QueuedPedSprites().empty());
        ASSERT_EQ(capture.draws.size(), 2u);
        EXPECT_EQ(capture.draws[0].texture, 2u);
        EXPECT_EQ(capture.draws[1].texture, 1u);
        for (const sCapturedDraw& draw : capture.draws) {
            EXPECT_EQ(draw.mode, static_cast<GLenum>(GL_TRIANGLES));
            // Six vertices are two triangles, one rectangle for each queued sprite.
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

    // An empty queue draws nothing.
    cGlDrawCapture capture;
    DrawPeds();
    EXPECT_TRUE(capture.draws.empty());

    // Each texture was referenced once when requested, so each is released once before the
    // resources are destroyed.
    for (uint16_t id : {1, 2}) package.Manager().Release(id);
    package.DestroyResources();
}

// --- the colour table ---

TEST(PedColourTableTest, RowsAndColoursOutsideTheTableAreWhite) {
    cPedColourTable table;
    EXPECT_EQ(table.Colour(0, 3), cPedColourTable::kWhite);

    std::vector<tPedColourRow> rows(300);
    // The top bit is set on purpose: 0x8007 is stored for row 7 and 7 is read back. Only the first
    // 256 of the 300 rows are kept.
    for (size_t p = 0; p < rows.size(); ++p) rows[p][5] = static_cast<uint16_t>(0x8000 | p);
    table.Set(rows);
    EXPECT_EQ(table.Count(), 256);
    EXPECT_EQ(table.Colour(7, 5), 7);
    // Slot 21 wraps to 21 - 16 = 5.
    EXPECT_EQ(table.Colour(7, 21), 7) << "slots wrap at 16";
    EXPECT_EQ(table.Colour(256, 5), cPedColourTable::kWhite);
    EXPECT_EQ(table.Colour(-1, 5), cPedColourTable::kWhite);
}

TEST(PedColourTableTest, TheResourceImageIsWholeRowsOfLittleEndianColours) {
    cPedColourTable table;
    std::vector<uint8_t> bytes(2 * 32);
    // A row is 16 colours of two bytes, so row 1, colour 3 starts at byte 32 + 6 = 38. The low
    // byte comes first, which makes 0x1234.
    bytes[32 + 2 * 3] = 0x34;
    bytes[32 + 2 * 3 + 1] = 0x12;
    ASSERT_TRUE(table.SetBytes(bytes));
    EXPECT_EQ(table.Count(), 2);
    EXPECT_EQ(table.Colour(1, 3), 0x1234);
    // Row 255, what a second palette byte of 0 names, is past the table.
    EXPECT_EQ(table.Colour(255, 3), cPedColourTable::kWhite);

    // None of these sizes is a positive multiple of 32. A refused image also empties the table, so
    // the two rows set above are gone.
    for (const size_t size : {size_t{0}, size_t{31}, size_t{33}, size_t{70}}) {
        bytes.assign(size, 0xFF);
        EXPECT_FALSE(table.SetBytes(bytes)) << size << " bytes";
        EXPECT_EQ(table.Count(), 0);
        EXPECT_EQ(table.Colour(0, 0), cPedColourTable::kWhite);
    }
}

}  // namespace
