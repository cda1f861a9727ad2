#pragma once
// The vertex layouts of the GL interface's batch formats 1 to 10. Texture
// coordinates are in 1/2048 of the texture; colour bytes are normalised.

#include <cstdint>

// Texture coordinates of a whole texture: 1 << 11 = 2048.
constexpr int32_t kGlTexCoordLog2 = 11;

// Format 1.
struct cGlVtx2dPT {
    int16_t x, y;
    int16_t u, v;
};

// Format 2.
struct cGlVtx3dPT {
    int16_t x, y, z, w;
    int16_t u, v;
};

// Format 3.
struct cGlVtx3dP {
    float x, y, z;
};

// Format 4.
struct cGlVtx2dPf {
    float x, y;
    int16_t u, v;
    uint8_t r, g, b, a;
};

// Formats 5 and 6.
struct cGlVtx2dPC {
    int16_t x, y;
    uint8_t r, g, b, a;
};

// Format 7.
struct cGlVtx2dPTC {
    int16_t x, y;
    int16_t u, v;
    uint8_t r, g, b, a;
};

// Format 8.
struct cGlVtx2dP {
    int16_t x, y;
};

// Format 9.
struct cGlVtx3dPTC {
    int16_t x, y, z, w;
    int16_t u, v;
    uint8_t r, g, b, a;
};

// Format 10: positions in 16.16 fixed point.
struct cGlVtx3dFixedPTC {
    int32_t x, y, z, w;
    int16_t u, v;
    uint8_t r, g, b, a;
};

// Format 10's 1.0 and the step from 4.12 world units to it; the product
// wraps rather than overflows for positions far outside the world.
constexpr int32_t kFixed16One = 65536;
constexpr int32_t ToFixed16(int64_t value) { return static_cast<int32_t>(value * 16); }

// A 15-bit colour (red in the low five bits): one channel (0 red, 1 green,
// 2 blue) widened to a byte, and the whole colour as 0xAABBGGRR.
constexpr uint8_t Channel555(uint32_t colour, int32_t channel) {
    return static_cast<uint8_t>(((colour >> (5 * channel)) & 31u) << 3);
}
constexpr uint32_t Rgba555(uint32_t colour, uint32_t alpha) {
    return Channel555(colour, 0) | uint32_t{Channel555(colour, 1)} << 8 |
           uint32_t{Channel555(colour, 2)} << 16 | alpha << 24;
}

static_assert(sizeof(cGlVtx2dPT) == 8);
static_assert(sizeof(cGlVtx3dPT) == 12);
static_assert(sizeof(cGlVtx3dP) == 12);
static_assert(sizeof(cGlVtx2dPf) == 16);
static_assert(sizeof(cGlVtx2dPC) == 8);
static_assert(sizeof(cGlVtx2dPTC) == 12);
static_assert(sizeof(cGlVtx2dP) == 4);
static_assert(sizeof(cGlVtx3dPTC) == 16);
static_assert(sizeof(cGlVtx3dFixedPTC) == 24);

// Vertex size in bytes of a batch format; 0 for a number that is no format.
constexpr int32_t GlVertexSize(int32_t format) {
    constexpr int32_t kSizes[11] = {0, 8, 12, 12, 16, 8, 8, 12, 4, 16, 24};
    return format >= 0 && format <= 10 ? kSizes[format] : 0;
}

// The model vertex that DrawLitArrays reads: position in 1/64 world units,
// a normal normalised by GL (32767 is 1.0), texture coordinates.
struct sGlModelVertex {
    int16_t x, y, z;
    int16_t nx, ny, nz;
    int16_t u, v;
};
static_assert(sizeof(sGlModelVertex) == 16);
