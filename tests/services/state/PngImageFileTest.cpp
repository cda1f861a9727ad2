// PNG files decoded whole and reduced while they are read: colour types and
// depths, interlacing, the box filter, and files that must be refused.

#include "services/state/PngImageFile.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tests/platform/host/system/TemporaryFolder.h"
#include "tests/services/state/PngFixture.h"

namespace {

using namespace png_fixture;

// Copies the pixel out of its span, because std::span has no operator== and the expectations
// compare and print arrays.
std::array<uint8_t, 4> PixelAt(const cImage& image, uint32_t x, uint32_t y) {
    const std::span<const uint8_t, 4> pixel = image.Pixel(x, y);
    return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

// A pattern whose every pixel differs, with varying alpha.
tRgba Pattern(uint32_t x, uint32_t y) {
    // The casts wrap modulo 256, so larger pictures still fill bytes: at (36, 28) red is 280,
    // stored as 24, and green is 472, stored as 216. Alpha stays within 192 to 255, so every pixel
    // carries weight when a picture is reduced.
    return {static_cast<uint8_t>(x * 7 + y), static_cast<uint8_t>(y * 13 + x * 3), static_cast<uint8_t>(x ^ y),
            static_cast<uint8_t>(255 - (x + y) % 64)};
}

class PngImageFileTest : public testing::Test {
protected:
    // Returns the path so that a call can stand inside DecodePngFile. Writing the same name again
    // replaces the earlier file, which the loops below rely on.
    std::filesystem::path Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        return WriteFile(mFolder.Path() / name, bytes);
    }

    cTemporaryFolder mFolder;
};

TEST_F(PngImageFileTest, EveryColourTypeAndDepthBecomesStraightRgba) {
    struct sCase {
        const char* name;
        sLayout layout;
        std::array<uint8_t, 4> first;  // pixel (0, 0)
        std::array<uint8_t, 4> last;   // pixel (1, 0)
    };
    // Each case is one row of two pixels, packed as RawStream expects: the 16-bit case needs 2 x 4
    // x 16 / 8 = 16 bytes, the 1-bit case a single one. Colour types without alpha must come out
    // opaque. In the palette case index 1 picks the second entry, 70, 80, 90, and as tRNS covers
    // only entry 0, it keeps alpha 255 while index 0 gets 33.
    const sCase cases[] = {
        {"rgba", {.width = 2, .height = 1, .colourType = kRgba, .rows = {1, 2, 3, 4, 250, 251, 252, 253}},
         {1, 2, 3, 4}, {250, 251, 252, 253}},
        {"rgb", {.width = 2, .height = 1, .colourType = kRgb, .rows = {10, 20, 30, 40, 50, 60}},
         {10, 20, 30, 255}, {40, 50, 60, 255}},
        {"grey", {.width = 2, .height = 1, .colourType = kGrey, .rows = {0, 200}}, {0, 0, 0, 255}, {200, 200, 200, 255}},
        {"grey and alpha", {.width = 2, .height = 1, .colourType = kGreyAlpha, .rows = {90, 128, 7, 0}},
         {90, 90, 90, 128}, {7, 7, 7, 0}},
        // 1-bit grey: the first two pixels of the byte 10xxxxxx.
        {"1-bit grey", {.width = 2, .height = 1, .bitDepth = 1, .colourType = kGrey, .rows = {0x80}},
         {255, 255, 255, 255}, {0, 0, 0, 255}},
        {"palette with transparency",
         {.width = 2,
          .height = 1,
          .colourType = kPalette,
          .rows = {1, 0},
          .palette = {9, 8, 7, 70, 80, 90},
          .transparency = {33}},
         {70, 80, 90, 255}, {9, 8, 7, 33}},
        // 16-bit samples scale to 8 bits: 0xFFFF is 255, 0x8080 is 128.
        {"16-bit rgba",
         {.width = 2,
          .height = 1,
          .bitDepth = 16,
          .colourType = kRgba,
          .rows = {0xFF, 0xFF, 0x80, 0x80, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0x80, 0x80}},
         {255, 128, 0, 255}, {0, 0, 0, 128}},
    };
    for (const sCase& c : cases) {
        const std::shared_ptr<const cImage> image = DecodePngFile(Write("case.png", FileBytes(c.layout)), 0);
        // Stops the test on a null image, since the lines after it dereference the pointer.
        ASSERT_TRUE(image) << c.name;
        EXPECT_EQ(image->width(), 2u) << c.name;
        EXPECT_EQ(image->height(), 1u) << c.name;
        EXPECT_EQ(PixelAt(*image, 0, 0), c.first) << c.name;
        EXPECT_EQ(PixelAt(*image, 1, 0), c.last) << c.name;
    }
}

TEST_F(PngImageFileTest, InterlacedFilesDecodeAsTheirPlainTwinsWholeAndReduced) {
    // Sides that leave some passes short or empty.
    for (const auto& [width, height] : {std::pair{1u, 1u}, {5u, 3u}, {37u, 29u}}) {
        const auto plain = Write("plain.png", FileBytes(RgbaLayout(width, height, Pattern)));
        // At 5 x 3 the first two passes hold one pixel each, (0, 0) and (4, 0), and the third,
        // which starts at row 4, holds none. At 1 x 1 only the first pass has a pixel.
        const auto interlaced = Write("interlaced.png", FileBytes(RgbaLayout(width, height, Pattern, true)));
        // 0 decodes whole, 7 reduces only the 37 x 29 picture, and 2 reduces the 5 x 3 one as
        // well.
        for (const uint32_t maxSide : {0u, 7u, 2u}) {
            const auto expected = DecodePngFile(plain, maxSide);
            const auto actual = DecodePngFile(interlaced, maxSide);
            ASSERT_TRUE(expected && actual) << width << "x" << height;
            EXPECT_EQ(actual->width(), expected->width());
            EXPECT_EQ(actual->height(), expected->height());
            EXPECT_TRUE(std::ranges::equal(actual->rgba(), expected->rgba()))
                << width << "x" << height << " at " << maxSide;
        }
        // Whole, each pixel where the pattern put it.
        const auto whole = DecodePngFile(interlaced, 0);
        // Twins that agree could still share a mistake, so the interlaced picture is also held
        // against the pattern itself.
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) ASSERT_EQ(PixelAt(*whole, x, y), Pattern(x, y)) << x << "," << y;
        }
    }
}

TEST_F(PngImageFileTest, ReductionKeepsTheAspectAndAveragesWithAlphaWeights) {
    struct sSize {
        sPixelSize source;
        uint32_t maxSide;
        sPixelSize reduced;
    };
    // Both sides shrink by one ratio: 7 x 5 to 3 gives 5 x 3 / 7 = 2.14, so 2. A side that would
    // fall to zero stays 1, as with 16384 x 1. A limit of 0, or one above the longer side, leaves
    // the size alone.
    for (const sSize& c : std::initializer_list<sSize>{
             {{300, 200}, 30, {30, 20}},
             {{1000, 10}, 100, {100, 1}},
             {{10, 1000}, 100, {1, 100}},
             {{7, 5}, 3, {3, 2}},
             {{50, 40}, 100, {50, 40}},
             {{100, 100}, 0, {100, 100}},
             {{16384, 1}, 1, {1, 1}},
         }) {
        EXPECT_EQ(ReducedPixelSize(c.source, c.maxSide), c.reduced)
            << c.source.width << "x" << c.source.height << " to " << c.maxSide;
    }

    // Quadrants of four colours, 4 x 4 to 2 x 2: each output pixel is one
    // quadrant.
    const std::array<tRgba, 4> quadrants = {{{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {9, 9, 9, 9}}};
    // The index counts quadrants row by row: pixel (3, 1) gives 0 x 2 + 1 = 1, green, and (1, 2)
    // gives 1 x 2 + 0 = 2, blue.
    const auto quadrantFile = Write("quadrants.png", FileBytes(RgbaLayout(4, 4, [&](uint32_t x, uint32_t y) {
                                        return quadrants[(y / 2) * 2 + x / 2];
                                    })));
    const auto reduced = DecodePngFile(quadrantFile, 2);
    ASSERT_TRUE(reduced);
    ASSERT_EQ(reduced->width(), 2u);
    // The last quadrant, 9, 9, 9 at alpha 9, must survive too: premultiplied and stored in 8 bits
    // its colour would be 9 x 9 / 255, below one, and be lost.
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(PixelAt(*reduced, i % 2, i / 2), quadrants[i]) << i;

    // A transparent pixel lends no colour; alpha is the plain mean.
    const auto halfClear = Write("halfclear.png", FileBytes(RgbaLayout(2, 1, [](uint32_t x, uint32_t) {
                                     return x == 0 ? tRgba{255, 0, 0, 255} : tRgba{0, 0, 255, 0};
                                 })));
    // Weighted by alpha, red is (255 x 255 + 0 x 0) / 255 = 255 and blue is 0; a plain mean would
    // mix in half of the clear pixel's blue. Alpha is 255 / 2 = 127.5, rounded up to 128.
    EXPECT_EQ(PixelAt(*DecodePngFile(halfClear, 1), 0, 0), (std::array<uint8_t, 4>{255, 0, 0, 128}));

    // Cells too large for 32-bit sums: 300 x 300 pixels into one.
    const auto grey = Write("grey.png", SolidPng(300, 300, {100, 150, 200, 250}));
    const auto one = DecodePngFile(grey, 1);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->width(), 1u);
    // Blue is the channel that passes the limit: 200 x 250 x 90000 is 4,500,000,000, above the
    // 4,294,967,295 an unsigned 32-bit sum can hold.
    EXPECT_EQ(PixelAt(*one, 0, 0), (std::array<uint8_t, 4>{100, 150, 200, 250}));
}

TEST_F(PngImageFileTest, SidesUpTo16384AreReadAndLargerHeadersRefusedBeforeAnyAllocation) {
    const auto widest = Write("widest.png", SolidPng(16384, 1));
    ASSERT_EQ(ReadPngPixelSize(widest), (sPixelSize{16384, 1}));
    const auto wide = DecodePngFile(widest, 0);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->width(), 16384u);

    // Headers that promise more than any file here may hold, with a small
    // valid stream behind them. Under the address sanitizer an allocation of
    // their size would stop the test.
    for (const auto& [width, height] : {std::pair{16385u, 1u}, {1u, 16385u}, {100'000u, 100'000u}}) {
        // Assembled chunk by chunk because FileBytes would need the real rows, 40,000,000,000
        // bytes for the largest size.
        std::vector<uint8_t> file = Signature();
        AppendChunk(file, "IHDR", Header(width, height, 8, kRgba, false));
        AppendChunk(file, "IDAT", Deflate(std::vector<uint8_t>(64, 0)));
        AppendChunk(file, "IEND", {});
        const auto path = Write("huge.png", file);
        // Reading the size reports what the header says, even beyond the limit; it is the decoder
        // that refuses, and asking for a reduced picture does not lift the limit.
        EXPECT_EQ(ReadPngPixelSize(path), (sPixelSize{width, height}));
        for (const uint32_t maxSide : {0u, 64u}) EXPECT_FALSE(DecodePngFile(path, maxSide)) << width << "x" << height;
    }
}

TEST_F(PngImageFileTest, DamagedMissingAndForeignFilesGiveNothing) {
    const std::vector<uint8_t> good = FileBytes(RgbaLayout(16, 16, Pattern));
    // IEND takes 12 bytes, so losing 30 also removes the IDAT's CRC and the last 14 bytes of its
    // data.
    std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<ptrdiff_t>(good.size() - 30));
    std::vector<uint8_t> badCrc = good;
    // Behind this byte lie the last three of the data, the CRC's 4 and IEND's 12. It opens the
    // zlib stream's closing Adler-32, so the compressed pixels are untouched and only the
    // checksums can show the damage.
    badCrc[good.size() - 20] ^= 0x40;  // inside the IDAT's data
    const std::string text = "GIF89a not a png at all";

    // The undamaged file must decode first, so that the refusals after it can be put down to the
    // damage.
    EXPECT_TRUE(DecodePngFile(Write("good.png", good), 0));
    EXPECT_FALSE(DecodePngFile(Write("cut.png", cut), 0));
    EXPECT_FALSE(DecodePngFile(Write("crc.png", badCrc), 0));
    EXPECT_FALSE(DecodePngFile(Write("text.png", std::vector<uint8_t>(text.begin(), text.end())), 0));
    // Reads the file the decode line just above has written, so that line must come first.
    EXPECT_FALSE(ReadPngPixelSize(mFolder.Path() / "text.png"));
    EXPECT_FALSE(DecodePngFile(mFolder.Path() / "missing.png", 0));
    EXPECT_FALSE(ReadPngPixelSize(mFolder.Path() / "missing.png"));
    EXPECT_FALSE(DecodePngFile(mFolder.Path(), 0)) << "a folder";
}

}  // namespace
