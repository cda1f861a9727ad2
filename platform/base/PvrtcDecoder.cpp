#include "platform/base/PvrtcDecoder.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

constexpr uint32_t kBlockHeight = 4;
constexpr uint32_t kBlockBytes = 8;

// Modulation weights out of 8; the flag marks a punch-through texel.
constexpr uint8_t kPunchThrough = 0x10;
constexpr uint8_t kWeightMask = 0x0F;
constexpr uint8_t kStandardWeights[4] = {0, 3, 5, 8};
constexpr uint8_t kPunchThroughWeights[4] = {0, 4, 4 | kPunchThrough, 8};

// Texels of a 2 bpp interpolated block that carry no value of their own,
// waiting for their neighbours.
enum eMissingTexel : uint8_t {
    kFromFourNeighbours = 0x20,
    kFromLeftAndRight = 0x40,
    kFromAboveAndBelow = 0x80,
};

// A block colour at its stored precision widened to 5 bits per colour
// channel and 4 bits of alpha.
struct sColour5554 {
    int32_t r, g, b, a;
};

sColour5554 operator*(const sColour5554& c, int32_t k) { return {c.r * k, c.g * k, c.b * k, c.a * k}; }
sColour5554 operator+(const sColour5554& c, const sColour5554& d) {
    return {c.r + d.r, c.g + d.g, c.b + d.b, c.a + d.a};
}

sColour5554 ExpandColourA(uint32_t word) {
    if (word & 0x8000u) {  // opaque: R5 G5 B4
        const int32_t b4 = static_cast<int32_t>((word >> 1) & 0xF);
        return {static_cast<int32_t>((word >> 10) & 0x1F), static_cast<int32_t>((word >> 5) & 0x1F),
                (b4 << 1) | (b4 >> 3), 0xF};
    }
    // translucent: A3 R4 G4 B3
    const int32_t r4 = static_cast<int32_t>((word >> 8) & 0xF);
    const int32_t g4 = static_cast<int32_t>((word >> 4) & 0xF);
    const int32_t b3 = static_cast<int32_t>((word >> 1) & 0x7);
    return {(r4 << 1) | (r4 >> 3), (g4 << 1) | (g4 >> 3), (b3 << 2) | (b3 >> 1),
            static_cast<int32_t>((word >> 12) & 0x7) << 1};
}

sColour5554 ExpandColourB(uint32_t word) {
    if (word & 0x80000000u) {  // opaque: R5 G5 B5
        return {static_cast<int32_t>((word >> 26) & 0x1F), static_cast<int32_t>((word >> 21) & 0x1F),
                static_cast<int32_t>((word >> 16) & 0x1F), 0xF};
    }
    // translucent: A3 R4 G4 B4
    const int32_t r4 = static_cast<int32_t>((word >> 24) & 0xF);
    const int32_t g4 = static_cast<int32_t>((word >> 20) & 0xF);
    const int32_t b4 = static_cast<int32_t>((word >> 16) & 0xF);
    return {(r4 << 1) | (r4 >> 3), (g4 << 1) | (g4 >> 3), (b4 << 1) | (b4 >> 3),
            static_cast<int32_t>((word >> 28) & 0x7) << 1};
}

uint32_t ReadWord(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

bool IsPowerOfTwo(int32_t side) { return side > 0 && (side & (side - 1)) == 0; }

// Storage position of block (x, y): the low bits of x and y interleaved with
// y lowest, as far as the smaller side reaches, then the rest of the larger
// coordinate.
size_t TwiddledIndex(uint32_t x, uint32_t y, uint32_t blocksX, uint32_t blocksY) {
    const uint32_t smaller = std::min(blocksX, blocksY);
    size_t index = 0;
    uint32_t shift = 0;
    for (uint32_t bit = 1; bit < smaller; bit <<= 1, ++shift) {
        if (y & bit) index |= size_t{1} << (2 * shift);
        if (x & bit) index |= size_t{2} << (2 * shift);
    }
    const size_t rest = (blocksX > blocksY ? x : y) >> shift;
    return index | (rest << (2 * shift));
}

// Textures smaller than two blocks a side still have a 2 x 2 grid; they are
// decoded as the grid's full area, wrapping at the grid, and the top-left
// corner is kept.
class cPvrtcGrid {
public:
    cPvrtcGrid(bool twoBpp, uint32_t width, uint32_t height)
        : mTwoBpp(twoBpp),
          mBlockWidth(twoBpp ? 8 : 4),
          mBlocksX(std::max<uint32_t>(2, width / mBlockWidth)),
          mBlocksY(std::max<uint32_t>(2, height / kBlockHeight)),
          mWidth(width),
          mHeight(height) {}

    size_t SourceBytes() const { return size_t{mBlocksX} * mBlocksY * kBlockBytes; }

    void Decode(const uint8_t* source, uint8_t* destination) {
        ReadBlocks(source);
        if (mTwoBpp) FillMissingTexels();
        WritePixels(destination);
    }

private:
    uint32_t GridWidth() const { return mBlocksX * mBlockWidth; }
    uint32_t GridHeight() const { return mBlocksY * kBlockHeight; }

    void ReadBlocks(const uint8_t* source) {
        mColourA.resize(size_t{mBlocksX} * mBlocksY);
        mColourB.resize(mColourA.size());
        mWeights.assign(size_t{GridWidth()} * GridHeight(), 0);
        for (uint32_t by = 0; by < mBlocksY; ++by) {
            for (uint32_t bx = 0; bx < mBlocksX; ++bx) {
                const uint8_t* block = source + TwiddledIndex(bx, by, mBlocksX, mBlocksY) * kBlockBytes;
                const uint32_t modulation = ReadWord(block);
                const uint32_t colours = ReadWord(block + 4);
                const size_t index = size_t{by} * mBlocksX + bx;
                mColourA[index] = ExpandColourA(colours);
                mColourB[index] = ExpandColourB(colours);
                uint8_t* weights = &mWeights[size_t{by} * kBlockHeight * GridWidth() + size_t{bx} * mBlockWidth];
                const bool modeBit = (colours & 1) != 0;
                if (!mTwoBpp) {
                    UnpackFourBpp(modulation, modeBit, weights);
                } else if (modeBit) {
                    UnpackInterpolated(modulation, weights);
                } else {
                    UnpackOneBitPerTexel(modulation, weights);
                }
            }
        }
    }

    void UnpackFourBpp(uint32_t modulation, bool punchThrough, uint8_t* weights) const {
        const uint8_t* table = punchThrough ? kPunchThroughWeights : kStandardWeights;
        for (uint32_t y = 0; y < kBlockHeight; ++y, weights += GridWidth()) {
            for (uint32_t x = 0; x < 4; ++x, modulation >>= 2) weights[x] = table[modulation & 3];
        }
    }

    void UnpackOneBitPerTexel(uint32_t modulation, uint8_t* weights) const {
        for (uint32_t y = 0; y < kBlockHeight; ++y, weights += GridWidth()) {
            for (uint32_t x = 0; x < 8; ++x, modulation >>= 1) weights[x] = (modulation & 1) ? 8 : 0;
        }
    }

    // Half the texels (x + y even) hold 2-bit values. The lowest bit of the
    // first one, and for the one-axis variants the lowest bit of the texel at
    // (4, 2), choose the variant; those two texels then hold 1 bit, doubled.
    void UnpackInterpolated(uint32_t modulation, uint8_t* weights) const {
        uint8_t missing = kFromFourNeighbours;
        if (modulation & 1) {
            missing = (modulation & (1u << 20)) ? kFromAboveAndBelow : kFromLeftAndRight;
            modulation = (modulation & ~(1u << 20)) | ((modulation >> 1) & (1u << 20));
        }
        modulation = (modulation & ~1u) | ((modulation >> 1) & 1);
        for (uint32_t y = 0; y < kBlockHeight; ++y, weights += GridWidth()) {
            for (uint32_t x = 0; x < 8; ++x) {
                if (((x ^ y) & 1) == 0) {
                    weights[x] = kStandardWeights[modulation & 3];
                    modulation >>= 2;
                } else {
                    weights[x] = missing;
                }
            }
        }
    }

    // Neighbours of a missing texel are always stored or 1-bit texels (the
    // parity of x + y holds across blocks), so one pass suffices; they wrap
    // at the grid's edges like the colours.
    void FillMissingTexels() {
        const uint32_t maskX = GridWidth() - 1;
        const uint32_t maskY = GridHeight() - 1;
        auto at = [&](uint32_t x, uint32_t y) -> int32_t {
            return mWeights[size_t{y & maskY} * GridWidth() + (x & maskX)];
        };
        for (uint32_t y = 0; y < GridHeight(); ++y) {
            for (uint32_t x = 0; x < GridWidth(); ++x) {
                uint8_t& weight = mWeights[size_t{y} * GridWidth() + x];
                if (weight <= kWeightMask) continue;
                const int32_t horizontal = at(x - 1, y) + at(x + 1, y);
                const int32_t vertical = at(x, y - 1) + at(x, y + 1);
                if (weight == kFromFourNeighbours) {
                    weight = static_cast<uint8_t>((horizontal + vertical + 2) / 4);
                } else if (weight == kFromLeftAndRight) {
                    weight = static_cast<uint8_t>((horizontal + 1) / 2);
                } else if (weight == kFromAboveAndBelow) {
                    weight = static_cast<uint8_t>((vertical + 1) / 2);
                }
            }
        }
    }

    // Column tables, then per row the two block rows blended vertically, so
    // each pixel only blends two neighbours horizontally.
    void WritePixels(uint8_t* destination) {
        const uint32_t maskX = GridWidth() - 1;
        const uint32_t maskY = GridHeight() - 1;
        const int32_t blockWidth = static_cast<int32_t>(mBlockWidth);
        mLeftBlock.resize(mWidth);
        mRightBlock.resize(mWidth);
        mOffsetX.resize(mWidth);
        for (uint32_t x = 0; x < mWidth; ++x) {
            const uint32_t fromCentre = (x - mBlockWidth / 2) & maskX;
            mLeftBlock[x] = fromCentre / mBlockWidth;
            mRightBlock[x] = (mLeftBlock[x] + 1) % mBlocksX;
            mOffsetX[x] = static_cast<int32_t>(fromCentre % mBlockWidth);
        }
        mRowA.resize(mBlocksX);
        mRowB.resize(mBlocksX);
        // The blend sums carry 4 (4 bpp) or 5 (2 bpp) extra bits.
        const int32_t sumBits = mTwoBpp ? 5 : 4;
        for (uint32_t y = 0; y < mHeight; ++y) {
            const uint32_t fromCentre = (y - kBlockHeight / 2) & maskY;
            const size_t top = size_t{fromCentre / kBlockHeight} * mBlocksX;
            const size_t bottom = size_t{(fromCentre / kBlockHeight + 1) % mBlocksY} * mBlocksX;
            const int32_t down = static_cast<int32_t>(fromCentre % kBlockHeight);
            const int32_t up = static_cast<int32_t>(kBlockHeight) - down;
            for (uint32_t bx = 0; bx < mBlocksX; ++bx) {
                mRowA[bx] = mColourA[top + bx] * up + mColourA[bottom + bx] * down;
                mRowB[bx] = mColourB[top + bx] * up + mColourB[bottom + bx] * down;
            }
            const uint8_t* weights = &mWeights[size_t{y} * GridWidth()];
            uint8_t* out = destination + size_t{y} * mWidth * 4;
            for (uint32_t x = 0; x < mWidth; ++x, out += 4) {
                const int32_t right = mOffsetX[x];
                const int32_t left = blockWidth - right;
                const sColour5554 a =
                    ToEightBits(mRowA[mLeftBlock[x]] * left + mRowA[mRightBlock[x]] * right, sumBits);
                const sColour5554 b =
                    ToEightBits(mRowB[mLeftBlock[x]] * left + mRowB[mRightBlock[x]] * right, sumBits);
                const int32_t weight = weights[x] & kWeightMask;
                out[0] = Modulate(a.r, b.r, weight);
                out[1] = Modulate(a.g, b.g, weight);
                out[2] = Modulate(a.b, b.b, weight);
                out[3] = (weights[x] & kPunchThrough) ? 0 : Modulate(a.a, b.a, weight);
            }
        }
    }

    // Bit replication of 5-bit colour and 4-bit alpha, applied to the blend
    // sums so the fraction carries into the low bits.
    static sColour5554 ToEightBits(const sColour5554& sum, int32_t sumBits) {
        return {(sum.r >> (sumBits - 3)) + (sum.r >> (sumBits + 2)),
                (sum.g >> (sumBits - 3)) + (sum.g >> (sumBits + 2)),
                (sum.b >> (sumBits - 3)) + (sum.b >> (sumBits + 2)),
                (sum.a >> (sumBits - 4)) + (sum.a >> sumBits)};
    }

    // A + (B - A) * w / 8, rounded down.
    static uint8_t Modulate(int32_t a, int32_t b, int32_t weight) {
        return static_cast<uint8_t>((a * 8 + (b - a) * weight) >> 3);
    }

    bool mTwoBpp;
    uint32_t mBlockWidth;
    uint32_t mBlocksX;
    uint32_t mBlocksY;
    uint32_t mWidth;
    uint32_t mHeight;
    std::vector<sColour5554> mColourA;
    std::vector<sColour5554> mColourB;
    std::vector<uint8_t> mWeights;  // per texel of the grid's area
    std::vector<uint32_t> mLeftBlock;
    std::vector<uint32_t> mRightBlock;
    std::vector<int32_t> mOffsetX;
    std::vector<sColour5554> mRowA;
    std::vector<sColour5554> mRowB;
};

}  // namespace

bool DecodePVRTC(std::span<const uint8_t> source, bool twoBpp, int32_t width, int32_t height,
                 std::span<uint8_t> destination) {
    if (!IsPowerOfTwo(width) || !IsPowerOfTwo(height)) return false;
    const uint32_t w = static_cast<uint32_t>(width);
    const uint32_t h = static_cast<uint32_t>(height);
    if (destination.size() / 4 / w < h) return false;
    cPvrtcGrid grid(twoBpp, w, h);
    if (source.size() < grid.SourceBytes()) return false;
    grid.Decode(source.data(), destination.data());
    return true;
}
