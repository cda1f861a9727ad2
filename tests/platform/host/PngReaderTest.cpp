/*
 * These tests write small pictures with WritePng and read them back through DecodePngRgba and
 * ReadPngFile, so reader and writer must agree on row order and alpha. Damaged input is made by
 * cutting or patching the bytes of a good file, and each refusal must come with an error text.
 */
#include "platform/host/PngReader.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/host/PngWriter.h"

namespace {

// Returns the file's bytes and leaves the file in place; the caller removes it. It uses EXPECT
// because ASSERT cannot be used in a function that returns a value.
std::vector<uint8_t> WrittenPng(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba,
                                const std::filesystem::path& path) {
    std::string error;
    EXPECT_TRUE(WritePng(path, width, height, rgba, eRowOrder::TopFirst, error)) << error;
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(PngReaderTest, ReadsStraightRgbaRowsFromTheTop) {
    // Top row red and half-transparent green, bottom row blue and white.
    const std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255, 255, 255, 255, 255};
    // The process id keeps test runs going on at the same time from sharing a file.
    const auto path = std::filesystem::temp_directory_path() / ("mvk-png-" + std::to_string(getpid()) + ".png");
    const std::vector<uint8_t> bytes = WrittenPng(2, 2, rgba, path);

    sRgbaPicture picture;
    std::string error;
    ASSERT_TRUE(DecodePngRgba(bytes, picture, error)) << error;
    EXPECT_EQ(picture.width, 2);
    EXPECT_EQ(picture.height, 2);
    EXPECT_EQ(picture.rgba, rgba) << "colours are not changed by their alpha";

    sRgbaPicture fromFile;
    ASSERT_TRUE(ReadPngFile(path, fromFile, error)) << error;
    EXPECT_EQ(fromFile.rgba, rgba);
    std::filesystem::remove(path);
}

TEST(PngReaderTest, RefusesWhatIsNotAWholePng) {
    const auto path = std::filesystem::temp_directory_path() / ("mvk-png-cut-" + std::to_string(getpid()) + ".png");
    std::vector<uint8_t> whole = WrittenPng(4, 4, std::vector<uint8_t>(64, 200), path);
    // The bytes are in memory now, so the file is no longer needed.
    std::filesystem::remove(path);
    const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2));
    const std::vector<uint8_t> notPng = {'G', 'I', 'F', '8', '9', 'a'};
    for (const std::vector<uint8_t>* bytes : {&cut, &notPng}) {
        sRgbaPicture picture;
        // A leftover value, to show that a failed decode empties the picture it was given.
        picture.width = 9;
        std::string error;
        EXPECT_FALSE(DecodePngRgba(*bytes, picture, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(picture.width, 0);
        EXPECT_TRUE(picture.rgba.empty());
    }
    // A header that claims a side of 65,536. IHDR follows the 8-byte
    // signature: length (4), type (4), width (4, big-endian) and the rest of
    // its 13 bytes, then the CRC of type and data.
    std::vector<uint8_t> huge = whole;
    // Width bytes 00 01 00 00, high byte first, make 65,536.
    huge[16] = 0x00;
    huge[17] = 0x01;
    huge[18] = 0x00;
    huge[19] = 0x00;
    // The CRC is made right again so that the size is refused, not the checksum. It covers 4 type
    // bytes and 13 data bytes from offset 12, and is stored at 12 + 17 = 29, high byte first.
    const uLong crc = crc32(0L, huge.data() + 12, 4 + 13);
    for (int i = 0; i < 4; ++i) huge[29 + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    sRgbaPicture picture;
    std::string error;
    EXPECT_FALSE(DecodePngRgba(huge, picture, error));
    EXPECT_NE(error.find("larger than 16384"), std::string::npos) << error;

    EXPECT_FALSE(ReadPngFile("/nonexistent/mvk.png", picture, error));
    // The error must name the file that could not be read.
    EXPECT_NE(error.find("/nonexistent/mvk.png"), std::string::npos);
}

}  // namespace
