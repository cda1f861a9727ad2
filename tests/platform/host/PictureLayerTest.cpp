// Layers drawn above the view: where the picture lands, and that the GL
// state the renderer keeps in its cache is the same afterwards.

#include "platform/host/PictureLayer.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "platform/host/HeadlessGlSurface.h"

namespace {

// The surface in pixels. At two pixels a point it covers 32 x 16 points.
constexpr int32_t kWidth = 64;
constexpr int32_t kHeight = 32;

// Gives each test a new surface. The tests call GL directly after SetUp, so they rely on Create
// leaving its context current.
class PictureLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        mSurface = cHeadlessGlSurface::Create(kWidth, kHeight, error);
        ASSERT_NE(mSurface, nullptr) << error;
    }

    // Reads back the whole surface on each call and picks one byte. Rows count from the top at
    // four bytes a pixel: (16, 8) is byte (8 * 64 + 16) * 4 = 2112. The index is not checked, so x
    // and y must lie within the surface.
    uint8_t Red(int32_t x, int32_t y) {
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(mSurface->CaptureRgba(rgba));
        return rgba[static_cast<size_t>((y * kWidth + x) * 4)];
    }

    std::unique_ptr<cHeadlessGlSurface> mSurface;
};

// Repeats the four colour bytes for each pixel, so the buffer holds width * height * 4 bytes, as a
// picture of that size needs.
sRgbaPicture OneColour(int32_t width, int32_t height, std::array<uint8_t, 4> colour) {
    sRgbaPicture picture{width, height, {}};
    for (int32_t i = 0; i < width * height; ++i) picture.rgba.insert(picture.rgba.end(), colour.begin(), colour.end());
    return picture;
}

TEST_F(PictureLayerTest, APictureLandsOnItsFrameScaledToPixels) {
    cLayerPainter painter;
    // The frame is x, y, width and height in points. At scale 2, x 8 to 16 becomes pixels 16 to 32
    // and y 2 to 6 becomes 4 to 12, with the far edges not included.
    cPictureLayer layer(OneColour(4, 4, {255, 0, 0, 255}), {8.0f, 2.0f, 8.0f, 4.0f});
    painter.ClearToBlack(mSurface->Framebuffer(), mSurface->DrawableSize());
    // Two pixels a point: x 16..31, y 4..11 (from the top).
    painter.Draw(layer, mSurface->Framebuffer(), mSurface->DrawableSize(), 2.0f);
    // Each edge is probed by the last pixel outside and the first one inside, so a shift by a
    // single pixel, or a picture drawn upside down from the bottom, fails.
    EXPECT_EQ(Red(15, 8), 0);
    EXPECT_EQ(Red(16, 8), 255);
    EXPECT_EQ(Red(31, 8), 255);
    EXPECT_EQ(Red(32, 8), 0);
    EXPECT_EQ(Red(20, 3), 0);
    EXPECT_EQ(Red(20, 4), 255);
    EXPECT_EQ(Red(20, 11), 255);
    EXPECT_EQ(Red(20, 12), 0);
}

TEST_F(PictureLayerTest, EmptyPicturesAndFramesDrawNothing) {
    cLayerPainter painter;
    painter.ClearToBlack(mSurface->Framebuffer(), mSurface->DrawableSize());
    // No pixels but a frame over the whole surface; the next layer is the reverse, with pixels but
    // a frame of no size. Either one drawn by mistake could change the black surface.
    cPictureLayer empty(sRgbaPicture{}, {0.0f, 0.0f, 64.0f, 32.0f});
    cPictureLayer noFrame(OneColour(2, 2, {255, 0, 0, 255}), {});
    painter.Draw(empty, mSurface->Framebuffer(), mSurface->DrawableSize(), 1.0f);
    painter.Draw(noFrame, mSurface->Framebuffer(), mSurface->DrawableSize(), 1.0f);
    EXPECT_EQ(Red(10, 10), 0);
    // Still 0 after Draw: a picture without pixels gets no texture.
    EXPECT_EQ(empty.Texture(), 0u);
}

TEST_F(PictureLayerTest, TheRenderersGlStateIsAsBefore) {
    // A state the renderer could have left: its own program, texture, blend,
    // depth test, culling, scissor, viewport, clear colour and an array.
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    glViewport(1, 2, 30, 20);
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_TRUE);
    // Static, because GL keeps the pointer itself and not a copy of the data.
    static const GLfloat kVertices[8] = {};
    // With no buffer bound, the pointer given next is an address in client memory, which the test
    // can compare afterwards.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 12, kVertices);
    glEnableVertexAttribArray(1);
    // Array 1 is on and array 0 is off, so a painter that leaves either one switched shows up
    // below.
    glDisableVertexAttribArray(0);

    // Built after the state is set, so whatever the painter does to GL while being set up is
    // covered as well.
    cLayerPainter painter;
    cPictureLayer layer(OneColour(2, 2, {0, 255, 0, 255}), {0.0f, 0.0f, 64.0f, 32.0f});
    painter.ClearToBlack(mSurface->Framebuffer(), mSurface->DrawableSize());
    painter.Draw(layer, mSurface->Framebuffer(), mSurface->DrawableSize(), 1.0f);

    GLint value = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
    EXPECT_EQ(static_cast<GLuint>(value), texture);
    glGetIntegerv(GL_CURRENT_PROGRAM, &value);
    // The test put no program in use, so none may be left in use.
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    glGetIntegerv(GL_BLEND_SRC_RGB, &value);
    EXPECT_EQ(value, GL_ONE);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 1);
    EXPECT_EQ(viewport[3], 20);
    GLfloat clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    // Clearing to black needs a clear colour other than this one, so 0.75 here means it was put
    // back.
    EXPECT_FLOAT_EQ(clear[2], 0.75f);
    GLboolean mask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    // Green must be masked off again, although the painter had to write it.
    EXPECT_FALSE(mask[1]);
    glGetVertexAttribiv(1, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &value);
    EXPECT_EQ(value, 1);
    glGetVertexAttribiv(1, GL_VERTEX_ATTRIB_ARRAY_SIZE, &value);
    EXPECT_EQ(value, 3);
    void* pointer = nullptr;
    glGetVertexAttribPointerv(1, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
    EXPECT_EQ(pointer, kVertices);
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &value);
    EXPECT_EQ(value, 0);
    // GL holds an error until it is asked for, so this one check covers the calls before it too.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // And it drew, though the renderer had green masked off.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(mSurface->CaptureRgba(rgba));
    // The first pixel's green. Had the painter drawn under the renderer's mask, green could not
    // have been written.
    EXPECT_EQ(rgba[1], 255);
    glDeleteTextures(1, &texture);
}

}  // namespace
