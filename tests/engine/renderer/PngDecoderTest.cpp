/*
 * Checks DecodePng by building PNG files in memory, decoding them and comparing the pixels byte
 * for byte. Plain layouts come from SimplePng, while MakePng uses libpng's full writer for
 * palettes, low and 16-bit depths, colour keys and interlacing. Results without alpha must keep
 * their colours, and results with alpha must follow the alpha rule, which ReferenceAdjust restates
 * independently of the decoder. The last test feeds in damaged or oversized files and expects an
 * empty result.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <vector>

#include "engine/foundation/Trace.h"
#include "engine/renderer/PngDecoder.h"
#include "tests/engine/renderer/TestPng.h"

namespace {

// A PNG made with libpng's full writer, for layouts the simplified writer
// does not make.
struct sPngLayout {
    uint32_t width = 0;
    uint32_t height = 0;
    int bitDepth = 8;
    int colourType = PNG_COLOR_TYPE_RGB;
    bool interlaced = false;
    std::vector<uint8_t> rows;  // packed rows as the file holds them, top first
    std::vector<png_color> palette;
    std::vector<uint8_t> paletteAlpha;  // tRNS of a palette image
    bool colourKey = false;             // tRNS of a grey or RGB image
    // Written to the file only when colourKey is set. Which members count depends on the colour
    // type: gray for grey images, red, green and blue for RGB.
    png_color_16 key{};
};

// libpng calls this for each piece of output. The io pointer is the vector that MakePng passed to
// png_set_write_fn, so that vector must stay in place until writing ends.
void AppendBytes(png_structp png, png_bytep data, size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Memory needs no flushing, but a function has to be given: with null libpng falls back to its own
// flush, which treats the io pointer as a FILE.
void NoFlush(png_structp) {}

bool WriteWithLibpng(png_structp png, png_infop info, sPngLayout& layout) {
    // libpng reports an error by jumping back to this point, which ends the function with false.
    // The structs and the output belong to the caller, so they can be destroyed on both paths.
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_set_IHDR(png, info, layout.width, layout.height, layout.bitDepth, layout.colourType,
                 layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!layout.palette.empty()) {
        png_set_PLTE(png, info, layout.palette.data(), static_cast<int>(layout.palette.size()));
    }
    if (!layout.paletteAlpha.empty()) {
        png_set_tRNS(png, info, layout.paletteAlpha.data(),
                     static_cast<int>(layout.paletteAlpha.size()), nullptr);
    }
    // A colour key uses the other form of tRNS: no alpha list, a count of 0 and one colour.
    if (layout.colourKey) png_set_tRNS(png, info, nullptr, 0, &layout.key);
    png_write_info(png, info);
    if (layout.bitDepth == 16) png_set_swap(png);  // rows are given little-endian
    // Derived from the data, so it fits any packing: four 1-bit pixels in one row give 1 byte. The
    // height must not be zero, and the rows must all have the same length.
    const size_t rowBytes = layout.rows.size() / layout.height;
    std::vector<png_bytep> rows(layout.height);
    for (uint32_t y = 0; y < layout.height; ++y) rows[y] = layout.rows.data() + rowBytes * y;
    // Takes the complete image and runs the Adam7 passes itself, so interlaced layouts need no
    // loop here.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    return true;
}

// Takes the layout by value because libpng wants writable pointers to the rows and palette. The
// caller's copy stays as it was for comparison.
std::vector<uint8_t> MakePng(sPngLayout layout) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, AppendBytes, NoFlush);
    const bool ok = WriteWithLibpng(png, info, layout);
    png_destroy_write_struct(&png, &info);
    EXPECT_TRUE(ok);
    return out;
}

std::vector<uint8_t> Pixels(const sDecodedPng& png) {
    return {png.pixels.get(), png.pixels.get() + size_t{png.width} * png.height * png.channels};
}

// The adjustment written as v x min(2a, 255) / 255 x 5 / 4 over integers.
uint8_t ReferenceAdjust(int v, int a) {
    // 1020 is 255 x 4, and the division comes last so that only the result is cut. For 200 at
    // alpha 255: 200 x 255 x 5 / 1020 = 250. At alpha 64 the factor is 128, giving 125. Values of
    // 204 and up at full alpha would reach 255 or more and are capped.
    return static_cast<uint8_t>(std::min(v * std::min(2 * a, 255) * 5 / 1020, 255));
}

TEST(PngDecoderTest, OpaqueRgbDecodesUnchangedWithThreeChannels) {
    const std::vector<uint8_t> rgb = {10,  20,  30,  40, 50, 60, 70,  80,  90,
                                      200, 210, 220, 0,  0,  0,  255, 255, 255};
    const sDecodedPng png = DecodePng(SimplePng(3, 2, PNG_FORMAT_RGB, rgb));
    EXPECT_EQ(png.width, 3u);
    EXPECT_EQ(png.height, 2u);
    EXPECT_EQ(png.channels, 3u);
    // Without an alpha channel the colours are not brightened: 200 stays 200, where an opaque RGBA
    // pixel would become 250.
    EXPECT_EQ(Pixels(png), rgb);
}

// The two pixels of the alpha rule: opaque brightened by a quarter, below
// half alpha darkened.
TEST(PngDecoderTest, RgbaColoursFollowTheAlphaRule) {
    const std::vector<uint8_t> rgba = {200, 100, 50, 255, 200, 100, 50, 64};
    const sDecodedPng png = DecodePng(SimplePng(2, 1, PNG_FORMAT_RGBA, rgba));
    ASSERT_EQ(png.channels, 4u);
    // Fractions are cut, not rounded: 50 gives 62.5 and then 62 when opaque, and 31.4 and then 31
    // at alpha 64.
    EXPECT_EQ(Pixels(png), (std::vector<uint8_t>{250, 125, 62, 255, 125, 62, 31, 64}));
}

TEST(PngDecoderTest, AlphaRuleMatchesItsFormulaForEveryValueAndAlpha) {
    std::vector<uint8_t> rgba;
    for (int a = 0; a < 256; ++a) {
        for (int v = 0; v < 256; ++v)
            rgba.insert(rgba.end(), {uint8_t(v), uint8_t(v), uint8_t(255 - v), uint8_t(a)});
    }
    // Works in place on RGBA bytes. Blue was filled with 255 - v, so a mix-up between channels
    // would show.
    AdjustPngAlphaColours(rgba);
    for (int a = 0; a < 256; ++a) {
        for (int v = 0; v < 256; ++v) {
            // Follows the order of filling, alpha outside and value inside: value 2 at alpha 1
            // starts at (256 + 2) x 4 = 1032.
            const size_t at = (size_t(a) * 256 + v) * 4;
            ASSERT_EQ(rgba[at], ReferenceAdjust(v, a)) << "value " << v << " alpha " << a;
            ASSERT_EQ(rgba[at + 2], ReferenceAdjust(255 - v, a))
                << "value " << 255 - v << " alpha " << a;
            ASSERT_EQ(rgba[at + 3], a);
        }
    }
}

TEST(PngDecoderTest, GreyBecomesRgbAndGreyAlphaBecomesRgba) {
    const sDecodedPng grey = DecodePng(SimplePng(2, 1, PNG_FORMAT_GRAY, {7, 200}));
    ASSERT_EQ(grey.channels, 3u);
    EXPECT_EQ(Pixels(grey), (std::vector<uint8_t>{7, 7, 7, 200, 200, 200}));

    const sDecodedPng greyAlpha = DecodePng(SimplePng(2, 1, PNG_FORMAT_GA, {200, 255, 200, 64}));
    ASSERT_EQ(greyAlpha.channels, 4u);
    EXPECT_EQ(Pixels(greyAlpha), (std::vector<uint8_t>{250, 250, 250, 255, 125, 125, 125, 64}));
}

TEST(PngDecoderTest, LowBitGreyExpandsToFullRange) {
    // Samples scale so that the highest one becomes 255. 0x1B holds 0, 1, 2, 3 in two bits each,
    // times 85. 0x7A holds 7 and 10 in four bits each, times 17, giving 119 and 170.
    const struct {
        int bitDepth;
        std::vector<uint8_t> row;  // four pixels, packed from the high bits
        std::vector<uint8_t> grey;
    } cases[] = {
        {1, {0xA0}, {255, 0, 255, 0}},
        {2, {0x1B}, {0, 85, 170, 255}},
        {4, {0x0F, 0x7A}, {0, 255, 119, 170}},
    };
    for (const auto& c : cases) {
        sPngLayout layout;
        layout.width = 4;
        layout.height = 1;
        layout.bitDepth = c.bitDepth;
        layout.colourType = PNG_COLOR_TYPE_GRAY;
        layout.rows = c.row;
        const sDecodedPng png = DecodePng(MakePng(layout));
        ASSERT_EQ(png.channels, 3u) << "depth " << c.bitDepth;
        std::vector<uint8_t> expected;
        for (uint8_t g : c.grey) expected.insert(expected.end(), {g, g, g});
        EXPECT_EQ(Pixels(png), expected) << "depth " << c.bitDepth;
    }
}

TEST(PngDecoderTest, PaletteExpandsAndItsTransparencyGivesAlpha) {
    sPngLayout layout;
    layout.width = 3;
    layout.height = 1;
    layout.colourType = PNG_COLOR_TYPE_PALETTE;
    layout.palette = {{100, 50, 20}, {0, 0, 255}, {40, 80, 120}};
    layout.rows = {0, 1, 2};

    const sDecodedPng opaque = DecodePng(MakePng(layout));
    ASSERT_EQ(opaque.channels, 3u);
    EXPECT_EQ(Pixels(opaque), (std::vector<uint8_t>{100, 50, 20, 0, 0, 255, 40, 80, 120}));

    // Entries past the tRNS list are opaque; RGBA colours follow the alpha rule.
    layout.paletteAlpha = {255, 0};
    const sDecodedPng alpha = DecodePng(MakePng(layout));
    ASSERT_EQ(alpha.channels, 4u);
    // The first entry is opaque and brightened: 100, 50, 20 become 125, 62, 25. The second has
    // alpha 0, which takes its colours to 0 as well. The third has no tRNS entry, counts as 255
    // and becomes 50, 100, 150.
    EXPECT_EQ(Pixels(alpha),
              (std::vector<uint8_t>{125, 62, 25, 255, 0, 0, 0, 0, 50, 100, 150, 255}));
}

TEST(PngDecoderTest, ColourKeyOfGreyOrRgbImagesIsIgnored) {
    sPngLayout rgb;
    rgb.width = 2;
    rgb.height = 1;
    rgb.rows = {10, 20, 30, 200, 100, 50};
    rgb.colourKey = true;
    rgb.key.red = 10;
    rgb.key.green = 20;
    rgb.key.blue = 30;
    const sDecodedPng keyed = DecodePng(MakePng(rgb));
    ASSERT_EQ(keyed.channels, 3u);
    // The first pixel matches the key exactly, yet it keeps its colour and no alpha channel
    // appears.
    EXPECT_EQ(Pixels(keyed), rgb.rows);

    sPngLayout grey;
    grey.width = 2;
    grey.height = 1;
    grey.colourType = PNG_COLOR_TYPE_GRAY;
    grey.rows = {9, 90};
    grey.colourKey = true;
    grey.key.gray = 9;
    const sDecodedPng keyedGrey = DecodePng(MakePng(grey));
    ASSERT_EQ(keyedGrey.channels, 3u);
    EXPECT_EQ(Pixels(keyedGrey), (std::vector<uint8_t>{9, 9, 9, 90, 90, 90}));
}

TEST(PngDecoderTest, SixteenBitChannelsKeepTheirHighByte) {
    sPngLayout layout;
    layout.width = 2;
    layout.height = 1;
    layout.bitDepth = 16;
    // Low byte first: 0x34, 0x12 is the sample 0x1234 and decodes to 0x12. 0xABFF gives 0xAB,
    // which shows that the low byte is dropped without rounding up.
    layout.rows = {0x34, 0x12, 0xFF, 0xAB, 0x00, 0x80, 0x01, 0x00, 0xFF, 0xFF, 0x10, 0x7F};
    const sDecodedPng png = DecodePng(MakePng(layout));
    ASSERT_EQ(png.channels, 3u);
    EXPECT_EQ(Pixels(png), (std::vector<uint8_t>{0x12, 0xAB, 0x80, 0x00, 0xFF, 0x7F}));
}

// Adam7 passes land in their rows; a picture larger than one 4,096-byte
// piece also checks rows are placed by number.
TEST(PngDecoderTest, InterlacedAndMultiPieceImagesDecodeRowForRow) {
    for (uint32_t side : {8u, 61u}) {
        sPngLayout layout;
        layout.width = side;
        layout.height = side;
        layout.interlaced = true;
        uint32_t seed = 12345;
        for (uint32_t i = 0; i < side * side * 3; ++i) {
            // Noise from a fixed seed repeats on each run and hardly compresses, which keeps the
            // larger file above 4096 bytes. The check on the file size guards that assumption.
            seed = seed * 1103515245u + 12345u;
            layout.rows.push_back(static_cast<uint8_t>(seed >> 16));
        }
        const std::vector<uint8_t> file = MakePng(layout);
        if (side > 8) {
            ASSERT_GT(file.size(), 4096u);
        }
        const sDecodedPng png = DecodePng(file);
        ASSERT_EQ(png.width, side);
        ASSERT_EQ(png.channels, 3u);
        EXPECT_EQ(Pixels(png), layout.rows) << "side " << side;
    }
}

TEST(PngDecoderTest, BrokenFilesGiveAnEmptyResult) {
    std::vector<uint8_t> good = SimplePng(4, 4, PNG_FORMAT_RGB, std::vector<uint8_t>(48, 77));
    std::vector<uint8_t> badCrc = good;
    // IHDR's data starts at byte 16, after the 8-byte signature, the length and the chunk type.
    // Byte 20 is therefore the first byte of the height, and the stored CRC no longer matches it.
    badCrc[20] ^= 0x40;  // a byte of IHDR's data
    // The closing IEND chunk takes 12 bytes, so cutting 20 also damages the chunk before it.
    std::vector<uint8_t> truncated(good.begin(),
                                   good.begin() + static_cast<long>(good.size()) - 20);
    std::vector<uint8_t> notPng(100, 0x42);
    sPngLayout wide;
    // A well-formed file that breaks nothing but the size limit. One bit per pixel keeps it small,
    // and the row length is rounded up to whole bytes.
    wide.width = kMaxPngSide + 1;
    wide.height = 1;
    wide.bitDepth = 1;
    wide.colourType = PNG_COLOR_TYPE_GRAY;
    wide.rows.assign((wide.width + 7) / 8, 0);
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"not a PNG", notPng},
        {"bad CRC", badCrc},
        {"truncated", truncated},
        {"too wide", MakePng(wide)},
    };
    for (const auto& c : cases) {
        cTraceCapture trace;
        const sDecodedPng png = DecodePng(c.bytes);
        EXPECT_EQ(png.width, 0u) << c.name;
        EXPECT_EQ(png.height, 0u) << c.name;
        EXPECT_EQ(png.pixels, nullptr) << c.name;
    }
    // The undamaged source still decodes, so the failures come from the damage, and earlier
    // failures do not affect a later call.
    EXPECT_EQ(DecodePng(good).width, 4u);
}

}  // namespace
