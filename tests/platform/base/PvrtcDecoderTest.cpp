#include "platform/base/PvrtcDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/sampledata/PvrtcWriter.h"

namespace {

// ---- Hand packing of the block layout -------------------------------------
// A block is two little-endian words: modulation, then colours (bit 0 mode,
// bits 1-15 colour A, bits 16-31 colour B; the top bit of each colour set
// for the opaque layout).

uint32_t OpaqueA(uint32_t r5, uint32_t g5, uint32_t b4) { return 0x8000 | (r5 << 10) | (g5 << 5) | (b4 << 1); }
uint32_t TranslucentA(uint32_t a3, uint32_t r4, uint32_t g4, uint32_t b3) {
    return (a3 << 12) | (r4 << 8) | (g4 << 4) | (b3 << 1);
}
uint32_t OpaqueB(uint32_t r5, uint32_t g5, uint32_t b5) { return (0x8000 | (r5 << 10) | (g5 << 5) | b5) << 16; }
uint32_t TranslucentB(uint32_t a3, uint32_t r4, uint32_t g4, uint32_t b4) {
    return ((a3 << 12) | (r4 << 8) | (g4 << 4) | b4) << 16;
}

const uint32_t kBlackA = OpaqueA(0, 0, 0);
const uint32_t kWhiteB = OpaqueB(31, 31, 31);

struct sBlock {
    uint32_t colourA = 0;  // from OpaqueA / TranslucentA
    uint32_t colourB = 0;  // from OpaqueB / TranslucentB
    bool modeBit = false;
    uint32_t modulation = 0;
};

// 4 bpp: two bits per texel, row by row from the lowest bits.
uint32_t Modulation4(const std::array<std::array<uint32_t, 4>, 4>& codes) {
    uint32_t word = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) word |= codes[y][x] << (2 * (4 * y + x));
    return word;
}

uint32_t Modulation4All(uint32_t code) { return code * 0x55555555u; }

// Storage slot of block (x, y): one bit of y then one of x, from the lowest,
// while both sides still have bits; the longer side's leftover bits on top.
size_t Morton(uint32_t x, uint32_t y, uint32_t blocksX, uint32_t blocksY) {
    size_t index = 0;
    int bit = 0;
    while (blocksX > 1 && blocksY > 1) {
        index |= size_t{y & 1} << bit++;
        index |= size_t{x & 1} << bit++;
        x >>= 1, y >>= 1, blocksX >>= 1, blocksY >>= 1;
    }
    return index | (size_t{blocksX > 1 ? x : y} << bit);
}

// Blocks given row by row, stored in Morton order.
std::vector<uint8_t> PackTexture(const std::vector<sBlock>& rows, uint32_t blocksX, uint32_t blocksY) {
    std::vector<uint8_t> data(rows.size() * 8);
    for (uint32_t y = 0; y < blocksY; ++y) {
        for (uint32_t x = 0; x < blocksX; ++x) {
            const sBlock& block = rows[y * blocksX + x];
            const uint32_t colours = block.colourA | block.colourB | (block.modeBit ? 1u : 0u);
            uint8_t* out = &data[Morton(x, y, blocksX, blocksY) * 8];
            for (int i = 0; i < 4; ++i) {
                out[i] = static_cast<uint8_t>(block.modulation >> (8 * i));
                out[4 + i] = static_cast<uint8_t>(colours >> (8 * i));
            }
        }
    }
    return data;
}

std::vector<uint8_t> Decode(const std::vector<uint8_t>& data, bool twoBpp, int32_t width, int32_t height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 0xCD);
    EXPECT_TRUE(DecodePVRTC(data, twoBpp, width, height, pixels));
    return pixels;
}

using tRgba = std::array<int, 4>;

tRgba PixelAt(const std::vector<uint8_t>& pixels, int width, int x, int y) {
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Black to white: the red byte shows the texel's modulation weight w as
// floor(255 w / 8).
constexpr int kRedForWeight[9] = {0, 31, 63, 95, 127, 159, 191, 223, 255};

// ---- Double-precision reference for the colour blend ----------------------

// A block colour widened to 5-bit colour and 4-bit alpha, per channel.
using tColour5554 = std::array<double, 4>;

// Every block weighs in with a tent one block wide around its centre
// (texel blockWidth / 2, 2), wrapping at the grid.
tColour5554 BlendAt(const std::vector<tColour5554>& blocks, int blocksX, int blocksY, int blockWidth, int x, int y) {
    const auto wrapped = [](double d, double period) { return d - period * std::floor(d / period + 0.5); };
    const auto tent = [](double d) { return std::max(0.0, 1.0 - std::abs(d)); };
    tColour5554 sum{};
    for (int by = 0; by < blocksY; ++by) {
        for (int bx = 0; bx < blocksX; ++bx) {
            const double dx = wrapped(x - (bx * blockWidth + blockWidth / 2.0), blocksX * blockWidth) / blockWidth;
            const double dy = wrapped(y - (by * 4 + 2.0), blocksY * 4) / 4;
            const double weight = tent(dx) * tent(dy);
            for (int c = 0; c < 4; ++c) sum[c] += weight * blocks[by * blocksX + bx][c];
        }
    }
    return sum;
}

// 5.x-bit colour and 4.x-bit alpha to bytes by bit repetition of the whole
// value, fraction included.
tRgba ToBytes(const tColour5554& c) {
    tRgba out{};
    for (int k = 0; k < 3; ++k) out[k] = static_cast<int>(std::floor(8 * c[k]) + std::floor(c[k] / 4));
    out[3] = static_cast<int>(std::floor(16 * c[3]) + std::floor(c[3]));
    return out;
}

tRgba Modulated(const tRgba& a, const tRgba& b, int weight) {
    tRgba out{};
    for (int k = 0; k < 4; ++k) out[k] = static_cast<int>(std::floor((a[k] * (8.0 - weight) + b[k] * weight) / 8));
    return out;
}

// ---- Refusals ---------------------------------------------------------------

TEST(PvrtcDecoder, RefusesBadSidesShortSourceAndSmallDestination) {
    struct sCase {
        bool twoBpp;
        int32_t width, height;
        size_t sourceBytes, destinationBytes;
        bool accepted;
    };
    const sCase cases[] = {
        {false, 4, 4, 32, 64, true},  // 2 x 2 grid even for one block's pixels
        {false, 4, 4, 31, 64, false},
        {false, 16, 8, 64, 512, true},
        {false, 16, 8, 63, 512, false},
        {false, 1, 1, 32, 4, true},
        {false, 1, 1, 31, 4, false},
        {true, 16, 8, 32, 512, true},
        {true, 16, 8, 31, 512, false},
        {true, 8, 8, 32, 256, true},  // 2 bpp grid is still 2 blocks across
        {true, 8, 8, 31, 256, false},
        {true, 32, 16, 128, 2048, true},
        {true, 32, 16, 127, 2048, false},
        {false, 12, 8, 4096, 4096, false},
        {false, 8, 12, 4096, 4096, false},
        {true, 8, 6, 4096, 4096, false},
        {false, 0, 8, 4096, 4096, false},
        {false, 8, 0, 4096, 4096, false},
        {false, -8, 8, 4096, 4096, false},
        {false, 8, -8, 4096, 4096, false},
        {false, 8, 8, 32, 255, false},
        {true, 16, 8, 32, 511, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.twoBpp ? "2 bpp " : "4 bpp ") << c.width << "x" << c.height
                                        << " source " << c.sourceBytes << " destination " << c.destinationBytes);
        const std::vector<uint8_t> source(c.sourceBytes, 0x5A);
        std::vector<uint8_t> destination(c.destinationBytes, 0xCD);
        EXPECT_EQ(DecodePVRTC(source, c.twoBpp, c.width, c.height, destination), c.accepted);
        if (!c.accepted) {
            EXPECT_TRUE(std::all_of(destination.begin(), destination.end(), [](uint8_t b) { return b == 0xCD; }));
        }
    }
}

// ---- Colour expansion; flat textures decode flat at every pixel -------------

TEST(PvrtcDecoder, FlatColoursExpandToEightBitsAtEveryPixel) {
    struct sCase {
        const char* name;
        uint32_t colourA, colourB;
        tRgba expectedA, expectedB;
    };
    // Expected bytes by hand: 5 bits abcde -> abcdeabc; 4 bits abcd -> 5 bits
    // abcda; 3 bits abc -> 5 bits abcab; alpha abc -> abc0abc0.
    const sCase cases[] = {
        {"opaque extremes", OpaqueA(31, 0, 15), OpaqueB(0, 31, 0), {255, 0, 255, 255}, {0, 255, 0, 255}},
        {"opaque middle", OpaqueA(16, 1, 8), OpaqueB(1, 30, 17), {132, 8, 140, 255}, {8, 247, 140, 255}},
        {"translucent", TranslucentA(5, 9, 1, 5), TranslucentB(7, 8, 15, 1), {156, 16, 181, 170}, {140, 255, 16, 238}},
        {"translucent extremes", TranslucentA(0, 15, 0, 7), TranslucentB(1, 0, 4, 12), {255, 0, 255, 0},
         {0, 66, 206, 34}},
    };
    struct sRate {
        bool twoBpp;
        int width, height;
        uint32_t blocksX, blocksY;
        uint32_t modulationA, modulationB;
    };
    const sRate rates[] = {
        {false, 8, 8, 2, 2, Modulation4All(0), Modulation4All(3)},
        {false, 16, 4, 4, 2, Modulation4All(0), Modulation4All(3)},  // half the grid rows unseen
        {true, 16, 16, 2, 4, 0, 0xFFFFFFFFu},
    };
    for (const sCase& c : cases) {
        for (const sRate& rate : rates) {
            for (bool showB : {false, true}) {
                SCOPED_TRACE(testing::Message() << c.name << (rate.twoBpp ? " 2 bpp " : " 4 bpp ") << rate.width
                                                << "x" << rate.height << (showB ? " colour B" : " colour A"));
                sBlock block{c.colourA, c.colourB, false, showB ? rate.modulationB : rate.modulationA};
                const std::vector<uint8_t> data =
                    PackTexture(std::vector<sBlock>(rate.blocksX * rate.blocksY, block), rate.blocksX, rate.blocksY);
                const std::vector<uint8_t> pixels = Decode(data, rate.twoBpp, rate.width, rate.height);
                const tRgba expected = showB ? c.expectedB : c.expectedA;
                for (int y = 0; y < rate.height; ++y) {
                    for (int x = 0; x < rate.width; ++x) {
                        ASSERT_EQ(PixelAt(pixels, rate.width, x, y), expected) << "pixel " << x << "," << y;
                    }
                }
            }
        }
    }
}

// ---- 4 bpp modulation ------------------------------------------------------

TEST(PvrtcDecoder, FourBppModulationWeightsAndPunchThrough) {
    // Texel (x, y) of every block gets code (x + 2y) % 4.
    std::array<std::array<uint32_t, 4>, 4> codes{};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) codes[y][x] = static_cast<uint32_t>((x + 2 * y) % 4);
    struct sCase {
        bool punchThrough;
        uint32_t colourA, colourB;
        std::array<tRgba, 4> byCode;
    };
    const sCase cases[] = {
        // Weights 0, 3, 5, 8.
        {false, kBlackA, kWhiteB, {{{0, 0, 0, 255}, {95, 95, 95, 255}, {159, 159, 159, 255}, {255, 255, 255, 255}}}},
        // Weights 0, 4, 4 without alpha, 8.
        {true, kBlackA, kWhiteB, {{{0, 0, 0, 255}, {127, 127, 127, 255}, {127, 127, 127, 0}, {255, 255, 255, 255}}}},
        // Alpha 0 whatever the colours.
        {true,
         OpaqueA(31, 31, 15),
         kWhiteB,
         {{{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 0}, {255, 255, 255, 255}}}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.punchThrough ? "punch-through" : "standard");
        const sBlock block{c.colourA, c.colourB, c.punchThrough, Modulation4(codes)};
        const std::vector<uint8_t> pixels = Decode(PackTexture(std::vector<sBlock>(4, block), 2, 2), false, 8, 8);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                EXPECT_EQ(PixelAt(pixels, 8, x, y), c.byCode[codes[y % 4][x % 4]]) << "pixel " << x << "," << y;
            }
        }
    }
}

// ---- 2 bpp modulation ------------------------------------------------------

TEST(PvrtcDecoder, TwoBppOneBitPerTexel) {
    // Bit (x, y) of a block is bit 8y + x; the second block inverts the first.
    const uint32_t bits = 0x9C3A5E71u;
    std::vector<sBlock> blocks(4, sBlock{kBlackA, kWhiteB, false, bits});
    blocks[1].modulation = ~bits;
    blocks[2].modulation = ~bits;
    const std::vector<uint8_t> pixels = Decode(PackTexture(blocks, 2, 2), true, 16, 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            const bool inverted = (x >= 8) != (y >= 4);
            const bool set = ((bits >> (8 * (y % 4) + x % 8)) & 1) != inverted;
            EXPECT_EQ(PixelAt(pixels, 16, x, y)[0], set ? 255 : 0) << "pixel " << x << "," << y;
        }
    }
}

// Stored texels are those with x + y even, 2 bits each in row order: texel
// 0 is (0,0), texel 10 is (4,2).
uint32_t StoredCodes(const std::array<uint32_t, 16>& codes) {
    uint32_t word = 0;
    for (int k = 0; k < 16; ++k) word |= codes[k] << (2 * k);
    return word;
}

TEST(PvrtcDecoder, TwoBppInterpolatedModes) {
    struct sTexel {
        int x, y;
        int weight;
    };
    struct sCase {
        const char* name;
        std::array<uint32_t, 16> codes;
        std::vector<sTexel> texels;
    };
    // Codes by texel; weights of the others: row 0 (0,0)=8 (2,0)=3 (4,0)=5
    // (6,0)=0; row 1 (1,1)=8 (3,1)=0 (5,1)=3 (7,1)=5; row 2 (0,2)=3 (2,2)=8
    // (4,2)=? (6,2)=5; row 3 (1,3)=0 (3,3)=5 (5,3)=8 (7,3)=3. Texel 0's low
    // bit and, when that is set, texel 10's low bit pick the mode; those
    // texels repeat their high bit.
    const sCase cases[] = {
        {"four neighbours",
         {2, 1, 2, 0, 3, 0, 1, 2, 1, 3, 0, 2, 0, 2, 3, 1},
         {
             {0, 0, 8},   // code 2 read as 3
             {4, 2, 0},   // code 0
             {1, 0, 5},   // (8 + 3 + 0 + 8 + 2) / 4, above wraps to (1,7)
             {0, 1, 6},   // (5 + 8 + 8 + 3 + 2) / 4, left wraps to (15,1)
             {3, 2, 3},   // (8 + 0 + 0 + 5 + 2) / 4
             {15, 6, 4},  // (5 + 3 + 5 + 3 + 2) / 4, right wraps to (0,6)
             {14, 7, 4},  // (8 + 3 + 5 + 0 + 2) / 4, below wraps to (14,0)
         }},
        {"left and right",
         {3, 1, 2, 0, 3, 0, 1, 2, 1, 3, 2, 2, 0, 2, 3, 1},
         {
             {0, 0, 8},  // code 3
             {4, 2, 8},  // code 2 read as 3
             {1, 0, 6},  // (8 + 3 + 1) / 2
             {0, 1, 7},  // (5 + 8 + 1) / 2, left wraps
             {3, 2, 8},  // (8 + 8 + 1) / 2
         }},
        {"above and below",
         {3, 1, 2, 0, 3, 0, 1, 2, 1, 3, 1, 2, 0, 2, 3, 1},
         {
             {4, 2, 0},  // code 1 read as 0
             {1, 0, 4},  // (0 + 8 + 1) / 2, above wraps
             {3, 2, 3},  // (0 + 5 + 1) / 2
             {0, 1, 6},  // (8 + 3 + 1) / 2
         }},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        const sBlock block{kBlackA, kWhiteB, true, StoredCodes(c.codes)};
        const std::vector<uint8_t> pixels = Decode(PackTexture(std::vector<sBlock>(4, block), 2, 2), true, 16, 8);
        for (const sTexel& t : c.texels) {
            EXPECT_EQ(PixelAt(pixels, 16, t.x, t.y)[0], kRedForWeight[t.weight]) << "texel " << t.x << "," << t.y;
        }
    }
}

TEST(PvrtcDecoder, TwoBppInterpolationReadsOneBitNeighbourBlock) {
    const std::array<uint32_t, 16> codes = {2, 1, 2, 0, 3, 0, 1, 2, 1, 3, 0, 2, 0, 2, 3, 1};
    std::vector<sBlock> blocks(4, sBlock{kBlackA, kWhiteB, true, StoredCodes(codes)});
    blocks[1] = sBlock{kBlackA, kWhiteB, false, 0xFFFFFFFFu};  // block (1,0): every texel weight 8
    const std::vector<uint8_t> pixels = Decode(PackTexture(blocks, 2, 2), true, 16, 8);
    // (7,0): left (6,0) 0, right (8,0) 8, above (7,7) 3, below (7,1) 5.
    EXPECT_EQ(PixelAt(pixels, 16, 7, 0)[0], kRedForWeight[(0 + 8 + 3 + 5 + 2) / 4]);
    // (0,1) reads its left neighbour (15,1) from the same 1-bit block.
    EXPECT_EQ(PixelAt(pixels, 16, 0, 1)[0], kRedForWeight[(8 + 8 + 8 + 3 + 2) / 4]);
    EXPECT_EQ(PixelAt(pixels, 16, 12, 1)[0], 255);  // the 1-bit block itself
}

// ---- Bilinear blend between blocks -----------------------------------------

struct sColourBlock {
    uint32_t colourA, colourB;
    tColour5554 wideA, wideB;  // the same colours at 5 bits (alpha 4), by hand
};

// Four different blocks: opaque colour A, translucent colour B.
const std::vector<sColourBlock> kFourColours = {
    {OpaqueA(31, 0, 0), TranslucentB(7, 15, 0, 0), {31, 0, 0, 15}, {31, 0, 0, 14}},
    {OpaqueA(0, 31, 0), TranslucentB(3, 0, 9, 0), {0, 31, 0, 15}, {0, 19, 0, 6}},
    {OpaqueA(0, 0, 15), TranslucentB(0, 2, 0, 15), {0, 0, 31, 15}, {4, 0, 31, 0}},
    {OpaqueA(10, 20, 5), TranslucentB(5, 6, 12, 3), {10, 20, 10, 15}, {12, 25, 6, 10}},
};

TEST(PvrtcDecoder, FourBppBlendsNeighbouringBlocks) {
    for (uint32_t code = 0; code < 4; ++code) {
        SCOPED_TRACE(testing::Message() << "modulation code " << code);
        constexpr int kWeightForCode[4] = {0, 3, 5, 8};
        const int weight = kWeightForCode[code];
        std::vector<sBlock> blocks;
        std::vector<tColour5554> wideA, wideB;
        for (const sColourBlock& b : kFourColours) {
            blocks.push_back({b.colourA, b.colourB, false, Modulation4All(code)});
            wideA.push_back(b.wideA);
            wideB.push_back(b.wideB);
        }
        const std::vector<uint8_t> pixels = Decode(PackTexture(blocks, 2, 2), false, 8, 8);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                const tRgba expected = Modulated(ToBytes(BlendAt(wideA, 2, 2, 4, x, y)),
                                                 ToBytes(BlendAt(wideB, 2, 2, 4, x, y)), weight);
                ASSERT_EQ(PixelAt(pixels, 8, x, y), expected) << "pixel " << x << "," << y;
            }
        }
        if (code == 0) {
            // By hand: (0,0) is a quarter of each block; (3,2) three quarters of
            // block (0,0) and a quarter of (1,0); (5,7) 9/16 of (1,1), 3/16 of
            // (0,1) and (1,0), 1/16 of (0,0).
            EXPECT_EQ(PixelAt(pixels, 8, 0, 0), (tRgba{84, 105, 84, 255}));
            EXPECT_EQ(PixelAt(pixels, 8, 3, 2), (tRgba{191, 63, 0, 255}));
            EXPECT_EQ(PixelAt(pixels, 8, 5, 7), (tRgba{61, 140, 93, 255}));
        }
    }
}

TEST(PvrtcDecoder, TwoBppBlendsNeighbouringBlocks) {
    std::vector<sBlock> blocks;
    std::vector<tColour5554> wideA, wideB;
    for (const sColourBlock& b : kFourColours) {
        blocks.push_back({b.colourA, b.colourB, false, 0x0F0F0F0Fu});  // left half B, right half A
        wideA.push_back(b.wideA);
        wideB.push_back(b.wideB);
    }
    const std::vector<uint8_t> pixels = Decode(PackTexture(blocks, 2, 2), true, 16, 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            const int weight = (x % 8) < 4 ? 8 : 0;
            const tRgba expected = Modulated(ToBytes(BlendAt(wideA, 2, 2, 8, x, y)),
                                             ToBytes(BlendAt(wideB, 2, 2, 8, x, y)), weight);
            ASSERT_EQ(PixelAt(pixels, 16, x, y), expected) << "pixel " << x << "," << y;
        }
    }
    // Each block's centre texel (4, 2) shows its own colour A exactly.
    EXPECT_EQ(PixelAt(pixels, 16, 12, 2), (tRgba{0, 255, 0, 255}));
    EXPECT_EQ(PixelAt(pixels, 16, 4, 6), (tRgba{0, 0, 255, 255}));
}

TEST(PvrtcDecoder, FourByFourIsTheCornerOfATwoByTwoGrid) {
    std::vector<sBlock> blocks;
    std::vector<tColour5554> wideA;
    for (const sColourBlock& b : kFourColours) {
        blocks.push_back({b.colourA, b.colourB, false, 0});
        wideA.push_back(b.wideA);
    }
    const std::vector<uint8_t> data = PackTexture(blocks, 2, 2);
    ASSERT_EQ(data.size(), 32u);
    const std::vector<uint8_t> pixels = Decode(data, false, 4, 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            ASSERT_EQ(PixelAt(pixels, 4, x, y), ToBytes(BlendAt(wideA, 2, 2, 4, x, y))) << "pixel " << x << "," << y;
        }
    }
    EXPECT_EQ(PixelAt(pixels, 4, 0, 0), (tRgba{84, 105, 84, 255}));
    EXPECT_EQ(PixelAt(pixels, 4, 2, 2), (tRgba{255, 0, 0, 255}));
}

// ---- Morton order ------------------------------------------------------------

TEST(PvrtcDecoder, BlocksAreReadInMortonOrderOnNonSquareGrids) {
    struct sSlot {
        uint32_t x, y;
        size_t index;
    };
    struct sCase {
        int width, height;
        uint32_t blocksX, blocksY;
        std::vector<sSlot> slots;
    };
    const sCase cases[] = {
        {16, 8, 4, 2, {{0, 0, 0}, {0, 1, 1}, {1, 0, 2}, {1, 1, 3}, {2, 0, 4}, {2, 1, 5}, {3, 0, 6}, {3, 1, 7}}},
        {8, 16, 2, 4, {{0, 0, 0}, {0, 1, 1}, {1, 0, 2}, {1, 1, 3}, {0, 2, 4}, {0, 3, 5}, {1, 2, 6}, {1, 3, 7}}},
        // y0 x0 y1 x1 then the rest of y.
        {16, 32, 4, 8, {{3, 5, 27}, {2, 6, 28}, {1, 2, 6}, {2, 1, 9}, {0, 7, 21}, {3, 3, 15}, {3, 7, 31}}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        // The block in slot k has red k at 5 bits, so its centre texel shows k.
        std::vector<uint8_t> data(size_t{c.blocksX} * c.blocksY * 8);
        for (size_t k = 0; k < c.blocksX * c.blocksY; ++k) {
            const uint32_t colours = OpaqueA(static_cast<uint32_t>(k), 0, 0);
            for (int i = 0; i < 4; ++i) data[k * 8 + 4 + i] = static_cast<uint8_t>(colours >> (8 * i));
        }
        const std::vector<uint8_t> pixels = Decode(data, false, c.width, c.height);
        for (const sSlot& slot : c.slots) {
            const int k = static_cast<int>(slot.index);
            EXPECT_EQ(PixelAt(pixels, c.width, static_cast<int>(slot.x * 4 + 2), static_cast<int>(slot.y * 4 + 2))[0],
                      (k << 3) | (k >> 2))
                << "block " << slot.x << "," << slot.y;
        }
    }
}

// ---- The sample-data encoder -----------------------------------------------

std::vector<uint8_t> FlatImage(uint32_t width, uint32_t height, const tRgba& colour) {
    std::vector<uint8_t> rgba;
    for (uint32_t i = 0; i < width * height; ++i)
        for (int c : colour) rgba.push_back(static_cast<uint8_t>(c));
    return rgba;
}

struct sFlatColour {
    const char* name;
    tRgba rgba;
    std::array<uint8_t, 8> block;  // hand-packed: zero modulation, colour word
};

// Opaque: A = R16 G1 B8 (0xC030), B = R16 G1 B17 (0xC031), both 132, 8, 140.
// Translucent: A = A5 R9 G1 B6 (0x591C), B = A5 R9 G1 B13 (0x591D), both
// 156, 16, 222, 170.
const sFlatColour kFlatColours[] = {
    {"opaque", {132, 8, 140, 255}, {0, 0, 0, 0, 0x30, 0xC0, 0x31, 0xC0}},
    {"translucent", {156, 16, 222, 170}, {0, 0, 0, 0, 0x1C, 0x59, 0x1D, 0x59}},
};

TEST(PvrtcWriter, FlatColourGivesHandPackedBlocksAndDecodesExactly) {
    struct sSize {
        uint32_t width, height, blocks;
    };
    const sSize sizes[] = {{8, 8, 4}, {16, 8, 8}, {4, 4, 4}, {2, 1, 4}, {32, 64, 128}};
    for (const sFlatColour& colour : kFlatColours) {
        for (const sSize& size : sizes) {
            SCOPED_TRACE(testing::Message() << colour.name << " " << size.width << "x" << size.height);
            std::vector<uint8_t> encoded;
            ASSERT_TRUE(EncodePvrtc4(FlatImage(size.width, size.height, colour.rgba), size.width, size.height,
                                     encoded, nullptr));
            ASSERT_EQ(encoded.size(), size.blocks * 8);
            for (size_t i = 0; i < encoded.size(); ++i) ASSERT_EQ(encoded[i], colour.block[i % 8]) << "byte " << i;
            const int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
            const std::vector<uint8_t> pixels = Decode(encoded, false, w, h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) ASSERT_EQ(PixelAt(pixels, w, x, y), colour.rgba);
        }
    }
}

TEST(PvrtcWriter, BlocksHoldTheirAveragesInMortonOrder) {
    // 16 x 8: each 4 x 4 block a checker of two greys averaging to a 5-bit
    // exact grey; block (x, y) gets grey code 4x + 8y + 3.
    const uint32_t width = 16, height = 8;
    std::vector<uint8_t> rgba(width * height * 4, 255);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const int code = static_cast<int>(4 * (x / 4) + 8 * (y / 4) + 3);
            const int grey = (code << 3) | (code >> 2);
            const int value = grey + (((x + y) & 1) ? 2 : -2);
            for (int c = 0; c < 3; ++c) rgba[(y * width + x) * 4 + c] = static_cast<uint8_t>(value);
        }
    }
    std::vector<uint8_t> encoded;
    ASSERT_TRUE(EncodePvrtc4(rgba, width, height, encoded, nullptr));
    ASSERT_EQ(encoded.size(), 64u);
    const std::vector<uint8_t> pixels = Decode(encoded, false, 16, 8);
    for (int by = 0; by < 2; ++by) {
        for (int bx = 0; bx < 4; ++bx) {
            const int code = 4 * bx + 8 * by + 3;
            EXPECT_EQ(PixelAt(pixels, 16, bx * 4 + 2, by * 4 + 2)[0], (code << 3) | (code >> 2))
                << "block " << bx << "," << by;
            // Slot of block (bx, by) on a 4 x 2 grid: y0, x0, then x1.
            const size_t slot = static_cast<size_t>(by | ((bx & 1) << 1) | ((bx >> 1) << 2));
            const uint32_t colourA = encoded[slot * 8 + 4] | (encoded[slot * 8 + 5] << 8);
            EXPECT_EQ((colourA >> 10) & 0x1F, static_cast<uint32_t>(code)) << "block " << bx << "," << by;
        }
    }
}

TEST(PvrtcWriter, SmallImagesRepeatAcrossTheGrid) {
    // 4 x 4 of four quadrant colours: every grid block averages the whole image.
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const bool right = x >= 2, bottom = y >= 2;
            for (int c : {right ? 200 : 40, bottom ? 8 : 248, 128, 255}) rgba.push_back(static_cast<uint8_t>(c));
        }
    }
    std::vector<uint8_t> encoded;
    ASSERT_TRUE(EncodePvrtc4(rgba, 4, 4, encoded, nullptr));
    ASSERT_EQ(encoded.size(), 32u);
    for (size_t i = 8; i < 32; ++i) EXPECT_EQ(encoded[i], encoded[i % 8]) << "byte " << i;
    // Average (120, 128, 128, 255): nearest red code 15 (123, not 115), green
    // 16 (132, not 123), blue 4-bit code 8 (140, not 115).
    const uint32_t colourA = encoded[4] | (encoded[5] << 8);
    EXPECT_EQ(colourA, 0x8000u | (15u << 10) | (16u << 5) | (8u << 1));
}

TEST(PvrtcWriter, RefusesBadSidesAndSizes) {
    struct sCase {
        uint32_t width, height;
        size_t bytes;
    };
    const sCase cases[] = {
        {12, 8, 12 * 8 * 4}, {8, 6, 8 * 6 * 4}, {0, 8, 0}, {8, 8, 8 * 8 * 4 - 1}, {8, 8, 8 * 8 * 4 + 4},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " " << c.bytes << " bytes");
        std::vector<uint8_t> encoded{1, 2, 3};
        std::string error;
        EXPECT_FALSE(EncodePvrtc4(std::vector<uint8_t>(c.bytes, 255), c.width, c.height, encoded, &error));
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
