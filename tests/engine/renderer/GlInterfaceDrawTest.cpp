/*
 * Drives the GL interface on a small surface and checks the vertices it batches, the GL calls it
 * makes and the pixels that come out. Vertices gather in a batch with one format, texture and mode
 * until Flush, a state change or vertices that cannot join them cause a glDrawArrays. The tests
 * therefore read the batch before flushing and the recorder or the surface afterwards. Some
 * drawing state, such as the billboard axes and the world quad colour, is set through free
 * functions, and several tests put it back when they end.
 */
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/foundation/Profile.h"
#include "engine/foundation/Trace.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/SpriteSets.h"
#include "tests/engine/renderer/GlRecorder.h"
#include "tests/engine/renderer/GlTestSurface.h"

namespace {

class GlInterfaceDrawTest : public GlSurfaceTest {};

// Texels bottom row first: red, green / blue, white.
constexpr uint8_t kFourTexels[16] = {255, 0, 0, 255, 0, 255, 0, 255,
                                     0, 0, 255, 255, 255, 255, 255, 255};

// A quad's corners in DrawQuadTEMP order: bottom-left, bottom-right,
// top-left, top-right.
void TexturedQuad(cGlVtx2dPT (&q)[4], int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
    // A texture coordinate of 2048 is the far edge of the texture. On a quad 32 pixels wide each
    // of the 2 x 2 texels covers 16 pixels, so column 8 shows the first texel and column 24 the
    // second.
    q[0] = {x0, y0, 0, 0};
    q[1] = {x1, y0, 2048, 0};
    q[2] = {x0, y1, 0, 2048};
    q[3] = {x1, y1, 2048, 2048};
}

// All four corners get the same colour, so interpolation leaves it flat and any pixel inside can
// be probed.
void ColouredQuad(cGlVtx2dPC (&q)[4], int16_t x0, int16_t y0, int16_t x1, int16_t y1,
                  uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    q[0] = {x0, y0, r, g, b, a};
    q[1] = {x1, y0, r, g, b, a};
    q[2] = {x0, y1, r, g, b, a};
    q[3] = {x1, y1, r, g, b, a};
}

TEST_F(GlInterfaceDrawTest, QuadsOfOneTextureShareADrawAndShowTexelsAndVertexColours) {
    UsePixelProjection();
    MakeTexture(7, kFourTexels);
    ClearTo(0, 0, 0, 1);
    const uint32_t drawCountBefore = FrameProfile().drawCount;

    cGlRecorder recorder;
    cGlVtx2dPT left[4];
    cGlVtx2dPT right[4];
    TexturedQuad(left, 0, 0, 32, 32);
    TexturedQuad(right, 32, 0, 64, 32);
    cGlVtx2dPC band[4];
    ColouredQuad(band, 0, 40, 64, 56, 10, 200, 30, 255);
    Iface().DrawQuadTEMP(left, 1, 7);
    Iface().DrawQuadTEMP(right, 1, 7);
    Iface().DrawQuadTEMP(band, 5, 0);
    Iface().Flush();

    const std::vector<sGlCall> draws = recorder.CallsNamed("glDrawArrays");
    ASSERT_EQ(draws.size(), 2u);
    // The two textured quads become 6 vertices each in a single draw of 12. The band differs in
    // format and texture, so it gets a draw of its own.
    EXPECT_EQ(draws[0].Int(0), GL_TRIANGLES);
    EXPECT_EQ(draws[0].Int(2), 12);
    EXPECT_EQ(draws[1].Int(2), 6);
    // drawCount grows by the vertices drawn, 12 + 6, and not by the number of draw calls.
    EXPECT_EQ(FrameProfile().drawCount - drawCountBefore, 18u);

    // Column 40 is 8 pixels into the right quad and shows the same texel as column 8. Row 36 lies
    // in the gap between the quads, which end at 32, and the band, which starts at 40; row 60 is
    // above the band.
    const struct {
        int32_t x, y;
        sRgba expected;
    } probes[] = {
        {8, 8, {255, 0, 0, 255}},      {24, 8, {0, 255, 0, 255}},
        {8, 24, {0, 0, 255, 255}},     {24, 24, {255, 255, 255, 255}},
        {40, 8, {255, 0, 0, 255}},     {56, 24, {255, 255, 255, 255}},
        {32, 48, {10, 200, 30, 255}},  {32, 60, {0, 0, 0, 255}},
        {32, 36, {0, 0, 0, 255}},
    };
    for (const auto& p : probes) {
        EXPECT_TRUE(RgbaNear(Pixel(p.x, p.y), p.expected)) << "at " << p.x << ", " << p.y;
    }
}

TEST_F(GlInterfaceDrawTest, TwoStripsJoinWithADegeneratePair) {
    MakeTexture(7, kFourTexels);
    cGlVtx2dPT a[4];
    cGlVtx2dPT b[4];
    TexturedQuad(a, 0, 0, 10, 10);
    TexturedQuad(b, 20, 20, 30, 30);
    cGlRecorder recorder;
    Iface().AddStripPT(a, 4, 7);
    Iface().AddStripPT(b, 4, 7);
    ASSERT_EQ(Iface().GetBatchCount(), 10);
    const std::span<const uint8_t> bytes = Iface().GetBatchBytes();
    ASSERT_EQ(bytes.size(), 10 * sizeof(cGlVtx2dPT));
    std::vector<cGlVtx2dPT> expected(a, a + 4);
    // Repeating the last vertex of one strip and the first of the next leaves only triangles
    // without area between them, so 4 + 2 + 4 = 10 vertices go out as one strip. The second quad
    // starts at index 6, an even place, which keeps its winding.
    expected.push_back(a[3]);
    expected.push_back(b[0]);
    expected.insert(expected.end(), b, b + 4);
    EXPECT_EQ(std::memcmp(bytes.data(), expected.data(), bytes.size()), 0);
    EXPECT_EQ(recorder.Count("glDrawArrays"), 0u);
    Iface().Flush();
    ASSERT_EQ(recorder.Count("glDrawArrays"), 1u);
    const sGlCall draw = recorder.CallsNamed("glDrawArrays")[0];
    EXPECT_EQ(draw.Int(0), GL_TRIANGLE_STRIP);
    EXPECT_EQ(draw.Int(2), 10);
    EXPECT_EQ(Iface().GetBatchCount(), 0);
    EXPECT_EQ(Iface().GetBatchFormat(), 0);
    EXPECT_EQ(Iface().GetBatchTexture(), 7);  // the batch texture stays
}

TEST_F(GlInterfaceDrawTest, AFormatChangeDrawsThePendingQuadFirst) {
    Iface().UnbindTexture();
    cGlVtx2dPC band[4];
    ColouredQuad(band, 0, 0, 8, 8, 1, 2, 3, 4);
    cGlVtx2dPT quad[4];
    TexturedQuad(quad, 0, 0, 8, 8);
    cGlRecorder recorder;
    Iface().DrawQuadTEMP(band, 5, 0);
    // Both quads ask for texture 0, so the format is what forces the draw. The band goes out with
    // its 6 vertices and the new quad stays in the batch.
    Iface().DrawQuadTEMP(quad, 1, 0);
    ASSERT_EQ(recorder.Count("glDrawArrays"), 1u);
    EXPECT_EQ(recorder.CallsNamed("glDrawArrays")[0].Int(2), 6);
    EXPECT_EQ(Iface().GetBatchFormat(), 1);
    EXPECT_EQ(Iface().GetBatchCount(), 6);
    // The second quad's vertices sit in the order 0 1 2 1 3 2.
    const cGlVtx2dPT order[6] = {quad[0], quad[1], quad[2], quad[1], quad[3], quad[2]};
    EXPECT_EQ(std::memcmp(Iface().GetBatchBytes().data(), order, sizeof order), 0);
}

// Deleting a texture draws the quads batched with it while it still exists,
// and a texture reloaded under the same name is bound again for the next
// batch instead of that batch drawing with texture 0.
TEST_F(GlInterfaceDrawTest, DeletingTheBatchTextureDrawsThePendingQuadsAndForgetsIt) {
    UsePixelProjection();
    constexpr uint8_t kRed[16] = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    constexpr uint8_t kGreen[16] = {0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
    MakeTexture(9, kRed);
    ClearTo(0, 0, 0, 1);
    cGlVtx2dPT left[4];
    TexturedQuad(left, 0, 0, 16, 16);
    Iface().DrawQuadTEMP(left, 1, 9);
    ASSERT_EQ(Iface().GetBatchCount(), 6);

    cGlRecorder recorder;
    Iface().DeleteTexture(9, 16);
    std::vector<std::string> order;
    // Keeps only the draw and the delete, so binds or other state calls around them do not disturb
    // the comparison of their order.
    for (const sGlCall& call : recorder.Calls()) {
        if (call.name == "glDrawArrays" || call.name == "glDeleteTextures") order.push_back(call.name);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"glDrawArrays", "glDeleteTextures"}));
    EXPECT_EQ(Iface().GetBatchCount(), 0);
    EXPECT_EQ(Iface().GetBatchTexture(), 0);
    EXPECT_TRUE(RgbaNear(Pixel(8, 8), {255, 0, 0, 255}));

    // Reloaded under its name behind the interface's back, as GL sees it:
    // the unit is left at texture 0, which the interface's cache also holds.
    const GLuint name = 9;
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, kGreen);
    glBindTexture(GL_TEXTURE_2D, 0);
    ASSERT_EQ(Iface().GetBoundTexture(), 0);
    cGlVtx2dPT right[4];
    TexturedQuad(right, 32, 0, 48, 16);
    // Empties the record so that the single glBindTexture counted below belongs to the new batch.
    // If the interface still took 9 for its batch texture, it would skip that bind and the quad
    // would be drawn with texture 0.
    recorder.Clear();
    Iface().DrawQuadTEMP(right, 1, 9);
    Iface().Flush();
    ASSERT_EQ(recorder.Count("glBindTexture"), 1u);
    EXPECT_EQ(recorder.CallsNamed("glBindTexture")[0].Int(1), 9);
    EXPECT_TRUE(RgbaNear(Pixel(40, 8), {0, 255, 0, 255}));
    Iface().DeleteTexture(9, 16);
}

TEST_F(GlInterfaceDrawTest, AStripThatDoesNotFitIsDrawnOnItsOwn) {
    // Format 8 has 4-byte vertices: 20,480 fill the batch.
    const std::vector<cGlVtx2dP> big(20000, cGlVtx2dP{0, 0});
    const std::vector<cGlVtx2dP> small(1000, cGlVtx2dP{1, 1});
    cGlRecorder recorder;
    Iface().AddStripP(big.data(), 20000, 0);
    // Joining would need 20,000 + 2 + 1,000 = 21,002 vertices, more than the 20,480 that fit. The
    // first strip is drawn and the second starts an empty batch, so it has no joining vertices and
    // its count is exactly 1,000.
    Iface().AddStripP(small.data(), 1000, 0);
    ASSERT_EQ(recorder.Count("glDrawArrays"), 1u);
    EXPECT_EQ(recorder.CallsNamed("glDrawArrays")[0].Int(2), 20000);
    EXPECT_EQ(Iface().GetBatchCount(), 1000);
    EXPECT_EQ(Iface().GetBatchFormat(), 8);
    EXPECT_EQ(Iface().GetBatchMode(), GL_TRIANGLE_STRIP);
    EXPECT_EQ(std::memcmp(Iface().GetBatchBytes().data(), small.data(), 4000), 0);
    Iface().Flush();
    ASSERT_EQ(recorder.Count("glDrawArrays"), 2u);
    EXPECT_EQ(recorder.CallsNamed("glDrawArrays")[1].Int(2), 1000);
}

TEST_F(GlInterfaceDrawTest, RequestsLargerThanTheBatchAreRefused) {
    const std::vector<cGlVtx2dP> full(20481, cGlVtx2dP{0, 0});
    cGlRecorder recorder;
    {
        // Exactly full fits.
        cTraceCapture trace;
        Iface().AddStripP(full.data(), 20480, 0);
        EXPECT_EQ(Iface().GetBatchCount(), 20480);
        EXPECT_TRUE(trace.Lines().empty());
    }
    // Draws the full batch and drops its calls from the record, so that the zero count and the
    // empty record at the end speak for the refused requests alone.
    Iface().Flush();
    recorder.Clear();

    cTraceCapture trace;
    EXPECT_EQ(Iface().BeginVertices(20481, 8, 0, GL_TRIANGLE_STRIP, full.data()), nullptr);
    Iface().AddStripP(full.data(), 20481, 0);
    // 6,826 vertices of 12 bytes take 81,912 bytes and stay within the 81,920 of the batch; one
    // more goes past it.
    EXPECT_EQ(Iface().ReserveFormat7(6827, 0, GL_TRIANGLES), nullptr);  // 81,924 bytes
    EXPECT_EQ(Iface().ReserveFormat2(6827, 0, GL_TRIANGLES), nullptr);
    EXPECT_TRUE(trace.Contains("do not fit")) << trace.Lines();
    EXPECT_EQ(Iface().GetBatchCount(), 0);
    EXPECT_TRUE(recorder.Calls().empty());
}

TEST_F(GlInterfaceDrawTest, DrawQuadRefusesFormatsWithoutAQuadLayout) {
    cGlVtx2dPC band[4];
    ColouredQuad(band, 0, 0, 8, 8, 1, 2, 3, 4);
    cTraceCapture trace;
    // Each of these formats must leave the batch empty. The band holds 4 x 8 = 32 bytes, while
    // four vertices of 12 bytes would be read from 48.
    for (int32_t format : {0, 6, 10, 2, 7}) {  // 2 and 7 take 12-byte vertices
        Iface().DrawQuadTEMP(band, format, 0);
    }
    EXPECT_EQ(Iface().GetBatchCount(), 0);
    EXPECT_TRUE(trace.Contains("DrawQuadTEMP")) << trace.Lines();
}

TEST_F(GlInterfaceDrawTest, AReservedStripWithoutItsFirstVertexStartsANewDraw) {
    cGlRecorder recorder;
    cGlVtx2dPTC* first = Iface().ReserveFormat7(4, 0, GL_TRIANGLE_STRIP);
    ASSERT_NE(first, nullptr);
    // The reserved vertices lie in the batch itself and are drawn by the next reservation, so they
    // are filled before it.
    std::memset(first, 0, 4 * sizeof(cGlVtx2dPTC));
    // Joining two strips needs a copy of the new strip's first vertex, which the caller has not
    // written yet when it reserves. The pending 4 vertices are drawn instead, and the returned
    // pointer is the start of the batch.
    cGlVtx2dPTC* second = Iface().ReserveFormat7(3, 0, GL_TRIANGLE_STRIP);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(recorder.Count("glDrawArrays"), 1u);
    EXPECT_EQ(recorder.CallsNamed("glDrawArrays")[0].Int(2), 4);
    EXPECT_EQ(Iface().GetBatchCount(), 3);
    EXPECT_EQ(static_cast<const void*>(second), Iface().GetBatchBytes().data());
}

// One vertex format with the layout and the shader key bits expected for it. The stride is also
// the size of a vertex in bytes. The position bit is 0x04 for two components and 0x02 for three or
// four.
struct sFormatCase {
    int32_t format;
    int64_t positionCount;
    int64_t positionType;
    int64_t stride;
    bool texCoords;
    bool colours;
    uint32_t positionKeyBit;
};

void PrintTo(const sFormatCase& c, std::ostream* out) { *out << "format " << c.format; }

class GlInterfaceVertexFormatTest : public GlSurfaceTest, public ::testing::WithParamInterface<sFormatCase> {};

TEST_P(GlInterfaceVertexFormatTest, SetsLayoutsArraysAndPositionKind) {
    const sFormatCase& c = GetParam();
    // Turned on beforehand so that the test of the 0x18 bits below shows the new format clearing
    // it.
    Iface().SetLighting(true);
    cGlRecorder recorder;
    void* out = Iface().BeginVertices(3, c.format, 0, GL_TRIANGLES, nullptr);
    ASSERT_NE(out, nullptr);
    std::memset(out, 0, static_cast<size_t>(3 * GlVertexSize(c.format)));
    EXPECT_EQ(Iface().GetShaderKey() & 0x18, 0u);  // a new format starts unlit
    EXPECT_FALSE(Iface().IsArrayEnabled(kGlArrayNormal));
    EXPECT_EQ(Iface().IsArrayEnabled(kGlArrayTexCoord), c.texCoords);
    EXPECT_EQ(Iface().IsArrayEnabled(kGlArrayColor), c.colours);
    Iface().Flush();

    const uint32_t key = Iface().GetShaderKey();
    EXPECT_EQ(key & 0x06, c.positionKeyBit);
    const std::vector<sGlCall> pointers = recorder.CallsNamed("glVertexAttribPointer");
    ASSERT_FALSE(pointers.empty());
    // The position is expected to be set first, as attribute 0, followed by one pointer for each
    // further array that the format has.
    const sGlCall& position = pointers[0];
    EXPECT_EQ(position.Int(0), 0);
    EXPECT_EQ(position.Int(1), c.positionCount);
    EXPECT_EQ(position.Int(2), c.positionType);
    EXPECT_EQ(position.Int(3), 0);  // not normalised
    EXPECT_EQ(position.Int(4), c.stride);
    size_t expectedPointers = 1 + (c.texCoords ? 1 : 0) + (c.colours ? 1 : 0);
    EXPECT_EQ(pointers.size(), expectedPointers);
    for (const sGlCall& p : pointers) {
        // Attribute 3 is the colour. Normalising makes a byte of 255 arrive in the shader as 1.0
        // instead of 255.0.
        if (p.Int(0) == 3) {
            EXPECT_EQ(p.Int(3), 1);  // colours are normalised
        }
    }
    // Arrays the format does not use get constants: the current colour.
    EXPECT_EQ(recorder.Count("glVertexAttrib4f"), c.colours ? 0u : 1u);
    EXPECT_EQ(recorder.Count("glVertexAttrib2f"), c.texCoords ? 0u : 1u);
    EXPECT_EQ(recorder.Count("glVertexAttrib3f"), 1u);  // the normal (0, 0, 1)
}

// The stride is the sum of the parts. Format 7 has 4 bytes each of position, texture coordinates
// and colour, 12 in all; format 10 has four 4-byte fixed-point positions and the same 8 bytes
// after them, 24 in all.
INSTANTIATE_TEST_SUITE_P(
    Formats, GlInterfaceVertexFormatTest,
    ::testing::Values(sFormatCase{1, 2, GL_SHORT, 8, true, false, 0x04},
                      sFormatCase{2, 4, GL_SHORT, 12, true, false, 0x02},
                      sFormatCase{3, 3, GL_FLOAT, 12, false, false, 0x02},
                      sFormatCase{4, 2, GL_FLOAT, 16, true, true, 0x04},
                      sFormatCase{5, 2, GL_SHORT, 8, false, true, 0x04},
                      sFormatCase{6, 2, GL_SHORT, 8, false, true, 0x04},
                      sFormatCase{7, 2, GL_SHORT, 12, true, true, 0x04},
                      sFormatCase{8, 2, GL_SHORT, 4, false, false, 0x04},
                      sFormatCase{9, 4, GL_SHORT, 16, true, true, 0x02},
                      sFormatCase{10, 4, GL_FIXED, 24, true, true, 0x02}),
    [](const auto& info) { return "Format" + std::to_string(info.param.format); });

TEST_F(GlInterfaceDrawTest, DrawArraysOfNothingMakesNoGlCall) {
    cGlRecorder recorder;
    // A count of zero must not even set up state, and flushing an empty batch makes no call
    // either, so the record stays empty.
    Iface().DrawArrays(GL_TRIANGLES, 0, 0);
    Iface().Flush();
    EXPECT_TRUE(recorder.Calls().empty());
}

TEST_F(GlInterfaceDrawTest, PendingVerticesAreDrawnBeforeTheDepthTestChanges) {
    cGlVtx2dPC band[4];
    ColouredQuad(band, 0, 0, 8, 8, 1, 2, 3, 4);
    Iface().DrawQuadTEMP(band, 5, 0);
    cGlRecorder recorder;
    // The batched quad belongs to the old depth state, so it has to be drawn before glEnable; left
    // pending, it would be tested against depth. The size is asserted first because the check
    // after it indexes the second call from the end.
    Iface().SetDepthTest(true);
    ASSERT_GE(recorder.Calls().size(), 2u);
    EXPECT_EQ(recorder.Calls()[recorder.Calls().size() - 2].name, "glDrawArrays");
    EXPECT_EQ(recorder.Calls().back().name, "glEnable");
}

TEST_F(GlInterfaceDrawTest, DebugTintSetsItsKeyBit) {
    Iface().UnbindTexture();
    cGlVtx2dPC band[4];
    ColouredQuad(band, 0, 0, 8, 8, 1, 2, 3, 4);
    // Modes 1 and 2 each set one of the two bits in 0xC0, and 3 and 0 set neither. With 0 as the
    // last case the loop leaves the tint off.
    const struct {
        int32_t mode;
        uint32_t bits;
    } cases[] = {{1, 0x40}, {2, 0x80}, {3, 0x00}, {0, 0x00}};
    for (const auto& c : cases) {
        Iface().SetDebugTintMode(c.mode);
        Iface().DrawQuadTEMP(band, 5, 0);
        Iface().Flush();
        EXPECT_EQ(Iface().GetShaderKey() & 0xC0, c.bits) << "mode " << c.mode;
    }
}

TEST_F(GlInterfaceDrawTest, GradientRectSpansItsDesignRowsAndRewritesY) {
    // Design rows 604..668 onto the surface's 64 rows.
    Iface().MatrixMode(kGlProjection);
    Iface().Ortho(0, 64, 604, 668, -1, 1);
    Iface().MatrixMode(kGlModelView);
    ClearTo(0, 0, 0, 1);
    // The y of the rect counts down from the top of a space 768 high: 768 - 100 = 668 is the upper
    // edge in GL rows and 668 - 50 = 618 the lower. The call writes 668 back into the rect, so
    // passing the same rect again would give another place.
    sGlRect rect = {0, 100, 64, 50};
    Iface().DrawGradientRect(rect, 255, 0, 0, 0, 0, 255, 255);
    EXPECT_EQ(rect.y, 668);
    EXPECT_EQ(Iface().GetShaderKey() & 0x09, 0x09u);

    // Rows 14..63 are covered (design 618..668); the colour runs linearly
    // from the bottom colour at 618 to the top colour at 668.
    EXPECT_TRUE(RgbaNear(Pixel(32, 13), {0, 0, 0, 255}));
    for (int32_t row : {14, 39, 63}) {
        // Colours are taken at pixel centres. Row 39 gives t = 25.5 / 50 = 0.51, so it is 49% of
        // the first colour, red, which belongs to the lower edge, and 51% of blue.
        const double t = (row + 0.5 - 14.0) / 50.0;
        const sRgba expected = {ToByte(1.0 - t), 0, ToByte(t), 255};
        EXPECT_TRUE(RgbaNear(Pixel(32, row), expected)) << "row " << row;
    }
}

TEST_F(GlInterfaceDrawTest, FanAndLinesDrawInTheCurrentColour) {
    UsePixelProjection();
    Iface().SetLighting(false);
    Iface().UnbindTexture();
    ClearTo(0, 0, 0, 1);
    Iface().SetColor(0.0f, 1.0f, 0.0f, 1.0f);
    const cGlVtx2dP fan[4] = {{0, 0}, {16, 0}, {16, 16}, {0, 16}};
    cGlRecorder recorder;
    Iface().DrawFan2D(fan, 4);
    const cGlVtx2dP line[2] = {{0, 40}, {64, 40}};
    Iface().SetColor(0.0f, 0.0f, 1.0f, 1.0f);
    Iface().DrawLines2D(line, 2, 3.0f);
    const std::vector<sGlCall> widths = recorder.CallsNamed("glLineWidth");
    // The line width is set to 3 for the lines and back to 0.5 after them, so a wide line does not
    // carry over into later line draws.
    ASSERT_EQ(widths.size(), 2u);
    EXPECT_EQ(widths[0].Float(0), 3.0);
    EXPECT_EQ(widths[1].Float(0), 0.5);
    EXPECT_TRUE(RgbaNear(Pixel(8, 8), {0, 255, 0, 255}));
    EXPECT_TRUE(RgbaNear(Pixel(24, 8), {0, 0, 0, 255}));
    EXPECT_TRUE(RgbaNear(Pixel(32, 40), {0, 0, 255, 255}));
}

// Model vertices facing +z; x, y at +-64 fill the surface through the 1/64
// model scale.
constexpr sGlModelVertex kModelQuad[4] = {
    {-64, -64, 0, 0, 0, 32767, 0, 0},
    {64, -64, 0, 0, 0, 32767, 0, 0},
    {-64, 64, 0, 0, 0, 32767, 0, 0},
    {64, 64, 0, 0, 0, 32767, 0, 0},
};

// Describes sGlModelVertex to the interface as byte offsets: three shorts of position take 6 bytes
// and three of normal another 6, which puts the texture coordinates at 12. Their array is off, so
// a draw sets only two pointers. View and model are both the identity here, which leaves the
// placing to the interface's own 1/64 model scale.
void UseModelArrays(cGlInterface& gl) {
    gl.SetArrayEnabled(kGlArrayPosition, true);
    gl.SetArrayEnabled(kGlArrayNormal, true);
    gl.SetArrayEnabled(kGlArrayColor, false);
    gl.SetArrayEnabled(kGlArrayTexCoord, false);
    gl.VertexPointer(3, GL_SHORT, sizeof(sGlModelVertex), 0);
    gl.NormalPointer(GL_SHORT, sizeof(sGlModelVertex), 6);
    gl.TexCoordPointer(2, GL_SHORT, sizeof(sGlModelVertex), 12);
    sFixedMatrix identity{};
    identity.SetIdentity();
    gl.SetViewMatrix(kGlIdentity4);
    gl.LoadModelMatrix(identity);
}

// A light colour and whether it is expected to bring in the extra light. One component above zero
// is enough for that, and black means no light.
struct sExtraLightCase {
    GlVec3 colour;
    bool extra;
};

void PrintTo(const sExtraLightCase& c, std::ostream* out) {
    *out << "extra light (" << c.colour[0] << ", " << c.colour[1] << ", " << c.colour[2] << ")";
}

class GlInterfaceLitProgramTest : public GlSurfaceTest, public ::testing::WithParamInterface<sExtraLightCase> {};

TEST_P(GlInterfaceLitProgramTest, TheExtraLightNeedsAColour) {
    Iface().UnbindTexture();
    Iface().SetLighting(true);
    Iface().SetLight(kGlExtraLight, kGlLightDiffuse, GetParam().colour);
    UseModelArrays(Iface());
    cGlRecorder recorder;
    Iface().DrawLitArrays(0, reinterpret_cast<uintptr_t>(kModelQuad), 4);
    // 0x08 stands for lighting and 0x02 for a position of three components; the extra light adds
    // 0x10 and so selects another program.
    const int32_t key = GetParam().extra ? 0x1A : 0x0A;
    ASSERT_EQ(recorder.Count("glUseProgram"), 1u);
    EXPECT_EQ(recorder.CallsNamed("glUseProgram")[0].Int(0), FindShaderProgram(key)->Program());
    ASSERT_EQ(recorder.Count("glDrawArrays"), 1u);
    EXPECT_EQ(recorder.CallsNamed("glDrawArrays")[0].Int(0), GL_TRIANGLE_STRIP);
    // The extra light's bit is set for the lit draw only and is gone from the key afterwards.
    EXPECT_EQ(Iface().GetShaderKey() & 0x10, 0u);
    // The normal array is normalised shorts.
    const std::vector<sGlCall> pointers = recorder.CallsNamed("glVertexAttribPointer");
    ASSERT_EQ(pointers.size(), 2u);
    EXPECT_EQ(pointers[1].Int(0), 1);
    EXPECT_EQ(pointers[1].Int(1), 3);
    EXPECT_EQ(pointers[1].Int(3), 1);
    // The extra light costs two more vector uniforms than the three that a lit draw sends without
    // it.
    EXPECT_EQ(recorder.Count("glUniform3fv"), GetParam().extra ? 5u : 3u);
    // Back to black, so that lit draws after this test do not pick up the extra light.
    Iface().SetLight(kGlExtraLight, kGlLightDiffuse, {0, 0, 0});
}

INSTANTIATE_TEST_SUITE_P(Colours, GlInterfaceLitProgramTest,
                         ::testing::Values(sExtraLightCase{{0, 0, 0}, false},
                                           sExtraLightCase{{0, 0, 0.25f}, true},
                                           sExtraLightCase{{1, 0, 0}, true}));

TEST_F(GlInterfaceDrawTest, BillboardCornersAreFixedPointAndDraw) {
    UsePixelProjection();
    Iface().SetLighting(false);
    // One opaque cyan texel sheet; the frame covers the whole 256-texel sheet.
    const uint8_t cyan[16] = {0, 255, 255, 255, 0, 255, 255, 255,
                              0, 255, 255, 255, 0, 255, 255, 255};
    MakeTexture(11, cyan);
    // The billboard uses frame 1. Frame 0 holds other numbers, so a wrong index would show in the
    // texture coordinates.
    const sEffectSpriteFrame frames[2] = {{1, 2, 3, 4}, {0, 0, 256, 256}};
    SetEffectSpriteSheet(true, 11, frames);
    // The override is off, so these diagonal axes must have no effect and the ones passed to
    // DrawWorldBillboard count.
    SetBillboardAxes({1, 1, 1}, {1, 1, 1}, false);
    ClearTo(0, 0, 0, 1);

    const sFixedVector axes[2] = {{4096, 0, 0}, {0, 4096, 0}};
    const uint8_t rgba[4] = {255, 255, 255, 255};
    uint32_t colour;
    // Copying the bytes keeps red, green, blue and alpha in this order in memory whatever the byte
    // order of the machine.
    std::memcpy(&colour, rgba, 4);
    DrawWorldBillboard(1, colour, axes, {32 * 4096, 32 * 4096, 0}, 8 * 4096, 8 * 4096, true);

    // R = U = 8.0 in 16.16: P0 = (40, 24), P1 = P0 + 2U, P2 = P0 - 2R.
    ASSERT_EQ(Iface().GetBatchCount(), 4);
    ASSERT_EQ(Iface().GetBatchFormat(), 10);
    cGlVtx3dFixedPTC v[4];
    // Copied before Flush, which empties the batch.
    std::memcpy(v, Iface().GetBatchBytes().data(), sizeof v);
    const int32_t expected[4][2] = {{40, 24}, {40, 40}, {24, 24}, {24, 40}};
    const int16_t uv[4][2] = {{0, 0}, {0, 2048}, {2048, 0}, {2048, 2048}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].x, expected[i][0] * 65536) << i;
        EXPECT_EQ(v[i].y, expected[i][1] * 65536) << i;
        EXPECT_EQ(v[i].z, 0) << i;
        EXPECT_EQ(v[i].w, 65536) << i;
        EXPECT_EQ(v[i].u, uv[i][0]) << i;
        EXPECT_EQ(v[i].v, uv[i][1]) << i;
        EXPECT_EQ(v[i].a, 255) << i;
    }
    // The quad spans 24 to 40 both ways around its centre (32, 32), so column 20 and row 44 lie
    // outside it.
    Iface().Flush();
    EXPECT_TRUE(RgbaNear(Pixel(32, 32), {0, 255, 255, 255}));
    EXPECT_TRUE(RgbaNear(Pixel(20, 32), {0, 0, 0, 255}));
    EXPECT_TRUE(RgbaNear(Pixel(32, 44), {0, 0, 0, 255}));
}

TEST_F(GlInterfaceDrawTest, BillboardFrameTexelsAndOverrideAxes) {
    const sEffectSpriteFrame frames[1] = {{16, 32, 8, 4}};
    // The sheet is stored under false, and the billboard below asks for it with false as its last
    // argument, which is why the batch texture is 12.
    SetEffectSpriteSheet(false, 12, frames);
    // Override axes: right along y, up along z, given unnormalised.
    SetBillboardAxes({0, 100, 0}, {0, 0, 7}, true);
    const sFixedVector axes[2] = {{4096, 0, 0}, {0, 4096, 0}};
    DrawWorldBillboard(0, 0, axes, {4096, 2 * 4096, 3 * 4096}, 4096, 2048, false);
    // Switches the override off for later billboards. The corners are already worked out in the
    // batch, so this does not move them.
    SetBillboardAxes({1, 0, 0}, {0, 1, 0}, false);

    ASSERT_EQ(Iface().GetBatchCount(), 4);
    EXPECT_EQ(Iface().GetBatchTexture(), 12);
    cGlVtx3dFixedPTC v[4];
    std::memcpy(v, Iface().GetBatchBytes().data(), sizeof v);
    // R = (0, 1, 0), U = (0, 0, 0.5) in world units; P0 = pos - U + R.
    const double corners[4][3] = {{1, 3, 2.5}, {1, 3, 3.5}, {1, 1, 2.5}, {1, 1, 3.5}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].x, static_cast<int32_t>(corners[i][0] * 65536)) << i;
        EXPECT_EQ(v[i].y, static_cast<int32_t>(corners[i][1] * 65536)) << i;
        EXPECT_EQ(v[i].z, static_cast<int32_t>(corners[i][2] * 65536)) << i;
    }
    // left 16, top 32, right 24, bottom 36, times 8.
    EXPECT_EQ(v[0].u, 128);
    EXPECT_EQ(v[0].v, 256);
    EXPECT_EQ(v[3].u, 192);
    EXPECT_EQ(v[3].v, 288);
    // Draws the pending vertices so that they do not stay in the batch for the next test.
    Iface().Flush();
}

TEST_F(GlInterfaceDrawTest, Quad3dUsesFormatTwoAndTheWorldAlpha) {
    UsePixelProjection();
    Iface().UnbindTexture();
    Iface().SetLighting(false);
    Iface().SetViewMatrix(kGlIdentity4);
    ClearTo(0, 0, 0, 1);
    TranslateToFixedPosition({0, 0, 0}, 15);
    // 0x001F is full red, with red in the low five bits. The corners A, B, C and D run around the
    // square from 8 to 24, and the two triangles share the diagonal from B to D.
    DrawQuad3D(0x001F, 8, 8, 0, 24, 8, 24, 24, 8, 24);
    EXPECT_FLOAT_EQ(Iface().GetColor()[3], 15.0f / 31.0f);
    ASSERT_EQ(Iface().GetBatchFormat(), 2);
    ASSERT_EQ(Iface().GetBatchCount(), 6);
    cGlVtx3dPT v[6];
    std::memcpy(v, Iface().GetBatchBytes().data(), sizeof v);
    // Triangles A B D and B C D.
    const int16_t expected[6][4] = {{8, 8, 0, 0},       {24, 8, 1920, 0},  {8, 24, 0, 1920},
                                    {24, 8, 1920, 0},   {24, 24, 1920, 1920}, {8, 24, 0, 1920}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(v[i].x, expected[i][0]) << i;
        EXPECT_EQ(v[i].y, expected[i][1]) << i;
        EXPECT_EQ(v[i].z, 0) << i;
        // The shorts reach the shader without normalising, so a w of 1 means 1.0.
        EXPECT_EQ(v[i].w, 1) << i;
        EXPECT_EQ(v[i].u, expected[i][2]) << i;
        EXPECT_EQ(v[i].v, expected[i][3]) << i;
    }
    Iface().Flush();
    // Red is stored at its full 255 beside an alpha of 15 / 31; blending by alpha over black would
    // have scaled it down to about 123.
    EXPECT_TRUE(RgbaNear(Pixel(16, 16), {255, 0, 0, ToByte(15.0 / 31.0)}));
    EXPECT_TRUE(RgbaNear(Pixel(30, 16), {0, 0, 0, 255}));
    ResetWorldQuadColour();
    EXPECT_EQ(GetWorldQuadAlpha(), 31);
}

TEST_F(GlInterfaceDrawTest, SpriteQuadsTurnAboutTheOriginAndDrawAsQuad3d) {
    struct sCase {
        int32_t rotation;
        int16_t corners[4][2];  // A, B, C, D
    };
    // Side 32; at 45 degrees sin = cos = 2896 / 4096, so 16 x 2 x 2896 >> 12
    // gives 22 and -16 x 2 x 2896 >> 12 gives -23.
    const sCase cases[] = {
        {0, {{-16, -16}, {16, -16}, {16, 16}, {-16, 16}}},
        {16384, {{16, -16}, {16, 16}, {-16, 16}, {-16, -16}}},
        {8192, {{0, -23}, {22, 0}, {0, 22}, {-23, 0}}},
    };
    Iface().UnbindTexture();
    TranslateToFixedPosition({0, 0, 0}, 31);
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.rotation);
        DrawSpriteQuad(0x03E0, 32, c.rotation);
        ASSERT_EQ(Iface().GetBatchFormat(), 2);
        ASSERT_EQ(Iface().GetBatchCount(), 6);
        cGlVtx3dPT v[6];
        std::memcpy(v, Iface().GetBatchBytes().data(), sizeof v);
        // Triangles A B D and B C D, as DrawQuad3D lays them.
        const int order[6] = {0, 1, 3, 1, 2, 3};
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(v[i].x, c.corners[order[i]][0]) << i;
            EXPECT_EQ(v[i].y, c.corners[order[i]][1]) << i;
            EXPECT_EQ(v[i].z, 0) << i;
        }
        EXPECT_FLOAT_EQ(Iface().GetColor()[1], 1.0f) << "15-bit green";
        // Empties the batch, so that the next rotation finds its own 6 vertices and not 12.
        Iface().Flush();
    }
    ResetWorldQuadColour();
}

TEST_F(GlInterfaceDrawTest, WorldMatricesFollowTheView) {
    GlMatrix4 view = kGlIdentity4;
    view[12] = 10.0f;
    Iface().SetViewMatrix(view);
    sFixedMatrix m{};
    m.m[0] = 4096;
    m.m[4] = 4096;
    m.m[8] = 4096;
    m.t = {4096, 2 * 4096, -4096};
    LoadScaledWorldMatrix(m, 20, 2 * 4096);  // scale 2.0 in 4.12
    const GlMatrix4& mv = Iface().GetModelViewMatrix();
    EXPECT_FLOAT_EQ(mv[0], 2.0f);
    EXPECT_FLOAT_EQ(mv[5], 2.0f);
    EXPECT_FLOAT_EQ(mv[10], 2.0f);
    // The scale applies to the axes and not to the position: x is 10 from the view plus 1 from the
    // matrix, 11, where a scaled position would give 12.
    EXPECT_FLOAT_EQ(mv[12], 11.0f);
    EXPECT_FLOAT_EQ(mv[13], 2.0f);
    EXPECT_FLOAT_EQ(mv[14], -1.0f);
    EXPECT_EQ(GetWorldQuadAlpha(), 20);
    // The load also stored its alpha of 20 for later world quads, so both that and the shifted
    // view are put back.
    ResetWorldQuadColour();
    Iface().SetViewMatrix(kGlIdentity4);
}

}  // namespace
