/*
 * Draws into off-screen GL surfaces and checks the pixels that come back, four bytes each with the
 * top row first. CreateOrFail leaves the new surface's context current and its framebuffer bound,
 * so the tests can clear straight after it; PixelAt and ExpectNear then compare single pixels.
 * Later tests cover what a read must not disturb, the sizes that are refused, and two surfaces
 * alive at once.
 */
#include "platform/host/HeadlessGlSurface.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>

namespace {

struct sRgba {
    int r;
    int g;
    int b;
    int a;
};

// Rows are packed without padding. With width 4, x 3 and row 1 the offset is (1 * 4 + 3) * 4 = 28,
// the last pixel of a 4x2 picture; at() throws if the picture is shorter.
sRgba PixelAt(const std::vector<uint8_t>& pixels, int32_t width, int32_t x, int32_t row) {
    const size_t at = (static_cast<size_t>(row) * static_cast<size_t>(width) + x) * 4;
    return {pixels.at(at), pixels.at(at + 1), pixels.at(at + 2), pixels.at(at + 3)};
}

// Allows each channel to be off by one, as the conversion of a clear colour to a byte may round
// either way.
void ExpectNear(const sRgba& actual, const sRgba& expected, const char* where) {
    SCOPED_TRACE(where);
    EXPECT_NEAR(actual.r, expected.r, 1);
    EXPECT_NEAR(actual.g, expected.g, 1);
    EXPECT_NEAR(actual.b, expected.b, 1);
    EXPECT_NEAR(actual.a, expected.a, 1);
}

// A clear colour of c lands as c x 255 rounded to the nearest byte.
sRgba Bytes(double r, double g, double b, double a) {
    // 0.25 gives 63.75 + 0.5, cut to 64; 0.5 gives 128 and 0.75 gives 191.
    auto byte = [](double c) { return static_cast<int>(c * 255.0 + 0.5); };
    return {byte(r), byte(g), byte(b), byte(a)};
}

// Reports with ADD_FAILURE because the fatal assertions need a void function; the caller gets null
// and has to stop the test itself with ASSERT_NE.
std::unique_ptr<cHeadlessGlSurface> CreateOrFail(int32_t width, int32_t height) {
    std::string error;
    auto surface = cHeadlessGlSurface::Create(width, height, error);
    if (surface == nullptr) {
        ADD_FAILURE() << "no " << width << "x" << height << " surface: " << error;
    }
    return surface;
}

struct sSize {
    int32_t width;
    int32_t height;
};

// GoogleTest finds this by argument lookup and shows a failing parameter as 37x5 instead of
// dumping its bytes.
void PrintTo(const sSize& size, std::ostream* out) { *out << size.width << "x" << size.height; }

class HeadlessGlSurfaceSizeTest : public ::testing::TestWithParam<sSize> {};

TEST_P(HeadlessGlSurfaceSizeTest, StandsInForTheDefaultFramebuffer) {
    const sSize size = GetParam();
    auto surface = CreateOrFail(size.width, size.height);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->Width(), size.width);
    EXPECT_EQ(surface->Height(), size.height);
    EXPECT_NE(surface->Framebuffer(), 0u);
    EXPECT_NE(surface->ColorRenderbuffer(), 0u);

    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), surface->Framebuffer());
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER),
              static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));

    GLint attached = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &attached);
    EXPECT_EQ(static_cast<GLuint>(attached), surface->ColorRenderbuffer());
    GLint bits[5] = {};
    // The bit depths are those of the bound framebuffer, so they describe the surface. Depth has
    // just a lower limit, as formats with more than 16 bits also serve.
    glGetIntegerv(GL_RED_BITS, &bits[0]);
    glGetIntegerv(GL_GREEN_BITS, &bits[1]);
    glGetIntegerv(GL_BLUE_BITS, &bits[2]);
    glGetIntegerv(GL_ALPHA_BITS, &bits[3]);
    glGetIntegerv(GL_DEPTH_BITS, &bits[4]);
    EXPECT_EQ(bits[0], 8);
    EXPECT_EQ(bits[1], 8);
    EXPECT_EQ(bits[2], 8);
    EXPECT_EQ(bits[3], 8);
    EXPECT_GE(bits[4], 16);

    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], size.width);
    EXPECT_EQ(viewport[3], size.height);
}

TEST_P(HeadlessGlSurfaceSizeTest, ReadsBackTheClearColour) {
    const sSize size = GetParam();
    auto surface = CreateOrFail(size.width, size.height);
    ASSERT_NE(surface, nullptr);

    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    const std::vector<uint8_t> pixels = surface->ReadPixels();
    ASSERT_EQ(pixels.size(), static_cast<size_t>(size.width) * size.height * 4);

    const sRgba expected = Bytes(0.25, 0.5, 0.75, 1.0);
    // At 1x1 right and bottom are 0, and all five points are the same pixel.
    const int32_t right = size.width - 1;
    const int32_t bottom = size.height - 1;
    ExpectNear(PixelAt(pixels, size.width, 0, 0), expected, "top left");
    ExpectNear(PixelAt(pixels, size.width, right, 0), expected, "top right");
    ExpectNear(PixelAt(pixels, size.width, 0, bottom), expected, "bottom left");
    ExpectNear(PixelAt(pixels, size.width, right, bottom), expected, "bottom right");
    ExpectNear(PixelAt(pixels, size.width, size.width / 2, size.height / 2), expected, "centre");
}

INSTANTIATE_TEST_SUITE_P(Sizes, HeadlessGlSurfaceSizeTest,
                         ::testing::Values(sSize{1024, 768}, sSize{37, 5}, sSize{1, 1}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

// The game's drawing may leave an error flag set; the read that follows is
// not its failure.
TEST(HeadlessGlSurfaceTest, AnErrorLeftByAnEarlierCallDoesNotFailTheRead) {
    auto surface = CreateOrFail(4, 2);
    ASSERT_NE(surface, nullptr);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(0);  // no such capability: GL_INVALID_ENUM stays set
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(surface->CaptureRgba(pixels));
    ASSERT_EQ(pixels.size(), 4u * 2u * 4u);
    ExpectNear(PixelAt(pixels, 4, 3, 1), {0, 255, 0, 255}, "bottom right");
    // The read has also used up the old error, so a later glGetError does not report it.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(HeadlessGlSurfaceTest, ReadsRowsTopFirstAndKeepsTheCallersBinding) {
    auto surface = CreateOrFail(8, 6);
    ASSERT_NE(surface, nullptr);

    // GL rows 0-1 are the bottom of the picture.
    glEnable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    // The scissor box limits glClear to GL rows 2 to 5, the upper four rows. GL row 2 comes back
    // as row 6 - 1 - 2 = 3, so rows 0 to 3 are blue and 4 to 5 red.
    glScissor(0, 2, 8, 4);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glScissor(0, 0, 8, 2);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    // The renderer may have its off-screen target bound when it asks.
    GLuint offscreen = 0;
    glGenFramebuffers(1, &offscreen);
    // This framebuffer has no attachments and cannot be read, so correct pixels show that
    // ReadPixels bound the surface's own, and the check below that it put this one back.
    glBindFramebuffer(GL_FRAMEBUFFER, offscreen);
    const std::vector<uint8_t> pixels = surface->ReadPixels();
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), offscreen);
    glDeleteFramebuffers(1, &offscreen);

    ASSERT_EQ(pixels.size(), 8u * 6u * 4u);
    const sRgba blue{0, 0, 255, 255};
    const sRgba red{255, 0, 0, 255};
    for (int32_t row = 0; row < 6; ++row) {
        const std::string where = "row " + std::to_string(row);
        ExpectNear(PixelAt(pixels, 8, 3, row), row < 4 ? blue : red, where.c_str());
    }
}

TEST(HeadlessGlSurfaceTest, RefusesSizesItCannotBack) {
    const sSize sizes[] = {{0, 10}, {10, 0}, {-4, 10}, {10, -1}, {1 << 20, 4}, {4, 1 << 20}};
    for (const sSize& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        std::string error;
        auto surface = cHeadlessGlSurface::Create(size.width, size.height, error);
        EXPECT_EQ(surface, nullptr);
        // The reason must name the size that was refused, such as -4x10.
        EXPECT_NE(error.find(std::to_string(size.width) + "x" + std::to_string(size.height)),
                  std::string::npos)
            << error;
    }
    // A refused size leaves the platform usable.
    auto surface = CreateOrFail(4, 4);
    EXPECT_NE(surface, nullptr);
}

TEST(HeadlessGlSurfaceTest, SurfacesShareTheDisplayAndOutliveEachOther) {
    auto first = CreateOrFail(4, 4);
    ASSERT_NE(first, nullptr);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);

    auto second = CreateOrFail(2, 2);
    ASSERT_NE(second, nullptr);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);

    // The second surface's context is current here, so reading the first has to switch to it; red
    // shows that its picture survived the second's clear.
    ExpectNear(PixelAt(first->ReadPixels(), 4, 3, 3), {255, 0, 0, 255}, "first");
    ExpectNear(PixelAt(second->ReadPixels(), 2, 1, 1), {0, 255, 0, 255}, "second");

    // Dropping the first must neither end the display nor leave the thread
    // without the second surface's context.
    ASSERT_TRUE(second->MakeCurrent());
    first.reset();
    // Framebuffer names belong to a context, so this bind reaches the second's picture only if its
    // context is still current after the reset.
    glBindFramebuffer(GL_FRAMEBUFFER, second->Framebuffer());
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ExpectNear(PixelAt(second->ReadPixels(), 2, 0, 0), {0, 0, 255, 255}, "second after first");
}

// Runs in a fresh process so the EGL vendor list can be emptied before EGL
// first loads.
TEST(HeadlessGlSurfaceDeathTest, ReportsAMissingDisplayInsteadOfCrashing) {
    // The threadsafe style runs the test binary again for the child, which keeps EGL libraries
    // loaded by earlier tests out of it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child exits with 0 only for a null surface with a reason; a crash or a surface fails the
    // test, and the printed reason has to mention EGL.
    EXPECT_EXIT(
        {
            setenv("__EGL_VENDOR_LIBRARY_FILENAMES", "/nonexistent/egl_vendor.json", 1);
            std::string error;
            auto surface = cHeadlessGlSurface::Create(16, 16, error);
            std::fprintf(stderr, "error: %s\n", error.c_str());
            std::exit(surface == nullptr && !error.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "error: .*EGL");
}

}  // namespace
