#include "tools/sampledata/PvrtcWriter.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "tools/sampledata/ByteAppend.h"

namespace {

constexpr uint32_t kBlockSide = 4;
constexpr uint32_t kOpaqueBit = 0x8000;

struct sAverage {
    std::array<uint32_t, 4> rgba;
    bool opaque;
};

bool IsPowerOfTwo(uint32_t side) { return side != 0 && (side & (side - 1)) == 0; }

// The 8-bit value a decoder makes of a colour field of `bits` bits (3, 4 or
// 5): widened to 5 bits by repeating its top bits, then to 8 the same way.
uint32_t ExpandColourField(uint32_t code, uint32_t bits) {
    uint32_t five = code << (5 - bits);
    five |= five >> bits;
    return (five << 3) | (five >> 2);
}

// 3-bit alpha becomes 4 bits with a zero below, then 8 by repetition.
uint32_t ExpandAlphaField(uint32_t code) {
    const uint32_t four = code << 1;
    return (four << 4) | four;
}

template <typename tExpand>
uint32_t NearestCode(uint32_t value, uint32_t bits, tExpand expand) {
    const auto distance = [&](uint32_t code) {
        return std::abs(static_cast<int32_t>(expand(code)) - static_cast<int32_t>(value));
    };
    uint32_t best = 0;
    for (uint32_t code = 1; code < (1u << bits); ++code) {
        if (distance(code) < distance(best)) best = code;
    }
    return best;
}

uint32_t ColourCode(uint32_t value, uint32_t bits) {
    return NearestCode(value, bits, [bits](uint32_t code) { return ExpandColourField(code, bits); });
}

uint32_t AlphaCode(uint32_t value) { return NearestCode(value, 3, ExpandAlphaField); }

// Colour A: opaque R5 G5 B4 above a free bit, translucent A3 R4 G4 B3.
uint32_t PackColourA(const sAverage& c) {
    if (c.opaque) {
        return kOpaqueBit | (ColourCode(c.rgba[0], 5) << 10) | (ColourCode(c.rgba[1], 5) << 5) |
               (ColourCode(c.rgba[2], 4) << 1);
    }
    return (AlphaCode(c.rgba[3]) << 12) | (ColourCode(c.rgba[0], 4) << 8) | (ColourCode(c.rgba[1], 4) << 4) |
           (ColourCode(c.rgba[2], 3) << 1);
}

// Colour B: opaque R5 G5 B5, translucent A3 R4 G4 B4.
uint32_t PackColourB(const sAverage& c) {
    if (c.opaque) {
        return kOpaqueBit | (ColourCode(c.rgba[0], 5) << 10) | (ColourCode(c.rgba[1], 5) << 5) |
               ColourCode(c.rgba[2], 5);
    }
    return (AlphaCode(c.rgba[3]) << 12) | (ColourCode(c.rgba[0], 4) << 8) | (ColourCode(c.rgba[1], 4) << 4) |
           ColourCode(c.rgba[2], 4);
}

// Grid blocks past the image's edge take its pixels again from the other
// side, so a small image fills the 2 x 2 grid with copies of itself, just as
// the decoder wraps it.
sAverage AverageBlock(std::span<const uint8_t> rgba, uint32_t width, uint32_t height, uint32_t bx, uint32_t by) {
    sAverage average{{0, 0, 0, 0}, true};
    for (uint32_t y = 0; y < kBlockSide; ++y) {
        for (uint32_t x = 0; x < kBlockSide; ++x) {
            const uint32_t px = (bx * kBlockSide + x) % width;
            const uint32_t py = (by * kBlockSide + y) % height;
            const uint8_t* pixel = &rgba[(size_t{py} * width + px) * 4];
            for (size_t c = 0; c < 4; ++c) average.rgba[c] += pixel[c];
            average.opaque = average.opaque && pixel[3] == 255;
        }
    }
    constexpr uint32_t kPixels = kBlockSide * kBlockSide;
    for (uint32_t& channel : average.rgba) channel = (channel + kPixels / 2) / kPixels;
    return average;
}

// Block position in the stream: x and y bits interleaved (y lowest) up to
// the smaller side, the larger coordinate's remaining bits above.
size_t TwiddledIndex(uint32_t x, uint32_t y, uint32_t blocksX, uint32_t blocksY) {
    size_t index = 0;
    uint32_t shift = 0;
    for (; (1u << shift) < std::min(blocksX, blocksY); ++shift) {
        index |= size_t{(y >> shift) & 1} << (2 * shift);
        index |= size_t{(x >> shift) & 1} << (2 * shift + 1);
    }
    return index | (size_t{(blocksX > blocksY ? x : y) >> shift} << (2 * shift));
}

}  // namespace

bool EncodePvrtc4(std::span<const uint8_t> rgba, uint32_t width, uint32_t height, std::vector<uint8_t>& out,
                  std::string* error) {
    if (!IsPowerOfTwo(width) || !IsPowerOfTwo(height)) {
        if (error) *error = "PVRTC sides must be powers of two";
        return false;
    }
    if (rgba.size() != size_t{width} * height * 4) {
        if (error) *error = "PVRTC source is not width x height RGBA pixels";
        return false;
    }
    const uint32_t blocksX = std::max<uint32_t>(2, width / kBlockSide);
    const uint32_t blocksY = std::max<uint32_t>(2, height / kBlockSide);
    std::vector<uint64_t> blocks(size_t{blocksX} * blocksY);
    for (uint32_t by = 0; by < blocksY; ++by) {
        for (uint32_t bx = 0; bx < blocksX; ++bx) {
            const sAverage average = AverageBlock(rgba, width, height, bx, by);
            // Modulation word 0 (every texel colour A), mode bit clear.
            const uint32_t colours = (PackColourB(average) << 16) | PackColourA(average);
            blocks[TwiddledIndex(bx, by, blocksX, blocksY)] = uint64_t{colours} << 32;
        }
    }
    out.clear();
    out.reserve(blocks.size() * 8);
    for (uint64_t block : blocks) AppendLittleEndian(out, block, 8);
    return true;
}
