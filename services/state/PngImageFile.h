#pragma once
// PNG files decoded through libpng at the size their user needs. The file is
// read in pieces and each row, as libpng hands it over, is folded into the
// output at once: every output pixel is the alpha-weighted mean of the source
// pixels it covers (a box filter), so transparent pixels lend it no colour. A
// file larger than the need therefore never sits in memory at full size: a
// plain file needs the sums of one output row, an interlaced one, whose rows
// arrive in seven passes, the sums of the whole output.
//
// A header with a side above kMaxImageFileSide is refused before anything is
// allocated from its numbers. Any thread.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "services/state/Image.h"

struct sPixelSize {
    uint32_t width = 0;
    uint32_t height = 0;
    bool operator==(const sPixelSize&) const = default;
};

inline constexpr uint32_t kMaxImageFileSide = 16'384;

// The size a PNG file's header gives, read from its first bytes; none when
// the file cannot be read or does not begin as a PNG.
std::optional<sPixelSize> ReadPngPixelSize(const std::filesystem::path& file);

// The size of a picture of the source's size reduced so that its longer side
// is at most maxSide, keeping its aspect (the shorter side rounded, at least
// 1). The source's own size when it fits or maxSide is 0: never larger.
sPixelSize ReducedPixelSize(sPixelSize source, uint32_t maxSide);

// The file decoded at ReducedPixelSize(its size, maxSide): any PNG colour type
// and depth, as 8-bit RGBA. None when the file is missing, no PNG, damaged or
// cut short, or too large.
std::shared_ptr<const cImage> DecodePngFile(const std::filesystem::path& file, uint32_t maxSide);
