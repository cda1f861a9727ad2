/*
 * These tests write a small picture with WritePng and check the file through libpng itself, so a
 * mistake shared by the project's own writer and reader cannot hide. The fixture gives each test a
 * folder that is removed afterwards. Failed writes must give an error with the path and the
 * reason, and leave no file behind.
 */
#include "platform/host/PngWriter.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <vector>

namespace {

struct sDecodedPng {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;  // rows top-first
};

// Decodes with libpng's own reader; fails the test unless the file is an
// 8-bit RGBA PNG.
sDecodedPng ReadPng(const std::filesystem::path& path) {
    png_image image{};
    // libpng refuses the image unless the version is set before reading begins; the other fields
    // must start as zero.
    image.version = PNG_IMAGE_VERSION;
    sDecodedPng decoded;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        ADD_FAILURE() << "libpng cannot read " << path << ": " << image.message;
        return decoded;
    }
    // After the header is read, format says what the file holds. It has to be checked before the
    // next line replaces it with the format wanted for the output.
    EXPECT_EQ(image.format, static_cast<png_uint_32>(PNG_FORMAT_RGBA));
    image.format = PNG_FORMAT_RGBA;
    decoded.width = image.width;
    decoded.height = image.height;
    // The size depends on the format, so it is worked out after that is set: 3 x 2 pixels of RGBA
    // take 24 bytes.
    decoded.rgba.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows packed without gaps, the first one at the top.
    if (png_image_finish_read(&image, nullptr, decoded.rgba.data(), 0, nullptr) == 0) {
        ADD_FAILURE() << "libpng cannot decode " << path << ": " << image.message;
    }
    return decoded;
}

class PngWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* testName = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Named after the running test, so tests of this fixture do not share a folder.
        mFolder = std::filesystem::path(::testing::TempDir()) / ("mvk-png-" + std::string(testName));
        std::filesystem::create_directories(mFolder);
    }
    void TearDown() override { std::filesystem::remove_all(mFolder); }

    std::filesystem::path mFolder;
};

// 3 x 2 pixels, every byte different, alpha included.
std::vector<uint8_t> SamplePixels() {
    std::vector<uint8_t> pixels(3 * 2 * 4);
    for (size_t i = 0; i < pixels.size(); ++i) {
        // Steps of 11 from 7, wrapping at 256: 7, 18, 29 and so on, the last being 23 * 11 + 7 =
        // 260, stored as 4. No value repeats within 24 bytes, so a swapped channel, pixel or row
        // shows.
        pixels[i] = static_cast<uint8_t>(i * 11 + 7);
    }
    return pixels;
}

TEST_F(PngWriterTest, WritesPixelsInEitherRowOrder) {
    const std::vector<uint8_t> pixels = SamplePixels();
    constexpr size_t kRowBytes = 3 * 4;
    const std::vector<uint8_t> firstRow(pixels.begin(), pixels.begin() + kRowBytes);
    const std::vector<uint8_t> secondRow(pixels.begin() + kRowBytes, pixels.end());

    struct sCase {
        eRowOrder rows;
        const char* name;
        // References, so firstRow and secondRow must outlive the cases.
        const std::vector<uint8_t>& topRow;
        const std::vector<uint8_t>& bottomRow;
    };
    // The input is the same in both cases. With BottomFirst its first 12 bytes are the bottom row,
    // so they must come out second in the file.
    const sCase cases[] = {
        {eRowOrder::TopFirst, "top-first.png", firstRow, secondRow},
        {eRowOrder::BottomFirst, "bottom-first.png", secondRow, firstRow},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path path = mFolder / c.name;
        std::string error;
        ASSERT_TRUE(WritePng(path, 3, 2, pixels, c.rows, error)) << error;
        EXPECT_TRUE(error.empty());

        const sDecodedPng decoded = ReadPng(path);
        EXPECT_EQ(decoded.width, 3u);
        EXPECT_EQ(decoded.height, 2u);
        // Stops the test here on a wrong size, because the row slices below would reach past the
        // end of a short buffer.
        ASSERT_EQ(decoded.rgba.size(), pixels.size());
        EXPECT_EQ(std::vector<uint8_t>(decoded.rgba.begin(), decoded.rgba.begin() + kRowBytes),
                  c.topRow);
        EXPECT_EQ(std::vector<uint8_t>(decoded.rgba.begin() + kRowBytes, decoded.rgba.end()),
                  c.bottomRow);
    }
}

TEST_F(PngWriterTest, ReportsWhatWentWrong) {
    const std::vector<uint8_t> pixels = SamplePixels();
    const std::filesystem::path good = mFolder / "out.png";
    // The folder in between is never made, so the file cannot be opened.
    const std::filesystem::path unwritable = mFolder / "no-such-folder" / "out.png";

    struct sCase {
        const char* what;
        std::filesystem::path path;
        uint32_t width;
        uint32_t height;
        size_t byteCount;
        const char* reason;
    };
    // The size must match exactly: 3 x 2 needs 24 bytes and gets 23, 2 x 2 needs 16 and gets 24.
    // The cases without width or height pass 0 bytes, which does match, so it is the empty size
    // that is refused.
    const sCase cases[] = {
        {"unwritable path", unwritable, 3, 2, pixels.size(), "No such file or directory"},
        {"too few bytes", good, 3, 2, pixels.size() - 1, "expected 24 bytes"},
        {"too many bytes", good, 2, 2, pixels.size(), "expected 16 bytes"},
        {"no width", good, 0, 2, 0, "empty"},
        {"no height", good, 3, 0, 0, "empty"},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(WritePng(c.path, c.width, c.height,
                              std::span<const uint8_t>(pixels.data(), c.byteCount),
                              eRowOrder::TopFirst, error));
        EXPECT_NE(error.find(c.path.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_FALSE(std::filesystem::exists(c.path));
    }
}

}  // namespace
