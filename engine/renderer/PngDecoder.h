#pragma once
// PNG files of texture data decoded to 8-bit RGB or RGBA, rows from the top.
//
// Grey images become RGB, 16-bit channels are cut to 8 bits, palette and
// low-bit grey images are expanded. A palette's transparency makes RGBA; a
// transparency chunk of a grey or RGB image is ignored, so such images stay
// opaque RGB. Interlaced images are decoded. RGBA results are adjusted for
// the game's blending: each colour channel becomes
// min(trunc(value x min(alpha x 2 / 255, 1) x 1.25), 255).

#include <cstdint>
#include <memory>
#include <span>

struct sDecodedPng {
    uint32_t width = 0, height = 0, channels = 0;
    std::unique_ptr<uint8_t[]> pixels;
};

// Sides above this are refused, so that a corrupt header cannot ask for
// gigabytes.
constexpr uint32_t kMaxPngSide = 16384;

// An empty result (width 0, no pixels) when the bytes are not a whole PNG
// that libpng can read.
sDecodedPng DecodePng(std::span<const uint8_t> bytes);

// The adjustment of RGBA results, in place over width x height pixels.
void AdjustPngAlphaColours(std::span<uint8_t> rgba);
