#pragma once
// PNG files laid out by hand for the decoder's tests: the signature, then
// chunks of a big-endian length, a type, the data and the CRC of type and
// data; IHDR (width, height, bit depth, colour type, compression 0, filter 0,
// interlace), optional PLTE and tRNS, one IDAT holding the zlib stream of the
// rows (each a filter byte 0 and the samples as packed bytes; an interlaced
// file holds the seven Adam7 passes' rows in turn), and IEND.

#include <zlib.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace png_fixture {

enum eColourType : uint8_t {
    kGrey = 0,
    kRgb = 2,
    kPalette = 3,
    kGreyAlpha = 4,
    kRgba = 6,
};

struct sLayout {
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t bitDepth = 8;
    uint8_t colourType = kRgba;
    bool interlaced = false;
    // The rows' samples packed as the file holds them, top first, without
    // filter bytes. Interlacing needs whole bytes per pixel.
    std::vector<uint8_t> rows{};
    std::vector<uint8_t> palette{};       // PLTE: R, G, B per entry
    std::vector<uint8_t> transparency{};  // tRNS as stored
};

inline void AppendBigEndian(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

inline void AppendChunk(std::vector<uint8_t>& file, std::string_view type, const std::vector<uint8_t>& data) {
    AppendBigEndian(file, static_cast<uint32_t>(data.size()));
    const size_t typeAt = file.size();
    file.insert(file.end(), type.begin(), type.end());
    file.insert(file.end(), data.begin(), data.end());
    const uLong crc = crc32(0L, file.data() + typeAt, static_cast<uInt>(4 + data.size()));
    AppendBigEndian(file, static_cast<uint32_t>(crc));
}

inline std::vector<uint8_t> Signature() { return {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}; }

inline std::vector<uint8_t> Header(uint32_t width, uint32_t height, uint8_t bitDepth, uint8_t colourType,
                                   bool interlaced) {
    std::vector<uint8_t> data;
    AppendBigEndian(data, width);
    AppendBigEndian(data, height);
    data.insert(data.end(), {bitDepth, colourType, 0, 0, static_cast<uint8_t>(interlaced ? 1 : 0)});
    return data;
}

inline std::vector<uint8_t> Deflate(const std::vector<uint8_t>& raw) {
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> out(size);
    if (compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) {
        throw std::runtime_error("deflate failed");
    }
    out.resize(size);
    return out;
}

inline uint32_t SamplesPerPixel(uint8_t colourType) {
    switch (colourType) {
        case kRgb: return 3;
        case kGreyAlpha: return 2;
        case kRgba: return 4;
        default: return 1;
    }
}

// The filtered rows of the image, or of its seven passes in turn.
inline std::vector<uint8_t> RawStream(const sLayout& layout) {
    const size_t rowBytes = (size_t{layout.width} * SamplesPerPixel(layout.colourType) * layout.bitDepth + 7) / 8;
    std::vector<uint8_t> raw;
    if (!layout.interlaced) {
        for (uint32_t y = 0; y < layout.height; ++y) {
            raw.push_back(0);
            raw.insert(raw.end(), layout.rows.begin() + static_cast<ptrdiff_t>(y * rowBytes),
                       layout.rows.begin() + static_cast<ptrdiff_t>((y + 1) * rowBytes));
        }
        return raw;
    }
    if (layout.bitDepth < 8) throw std::invalid_argument("interlacing needs whole bytes per pixel");
    const size_t pixelBytes = SamplesPerPixel(layout.colourType) * layout.bitDepth / 8;
    // Adam7: first row, first column, row step, column step of each pass.
    constexpr std::array<std::array<uint32_t, 4>, 7> kPasses = {{
        {0, 0, 8, 8}, {0, 4, 8, 8}, {4, 0, 8, 4}, {0, 2, 4, 4}, {2, 0, 4, 2}, {0, 1, 2, 2}, {1, 0, 2, 1},
    }};
    for (const auto& [firstRow, firstColumn, rowStep, columnStep] : kPasses) {
        if (firstColumn >= layout.width) continue;  // a pass without columns has no rows either
        for (uint32_t y = firstRow; y < layout.height; y += rowStep) {
            raw.push_back(0);
            for (uint32_t x = firstColumn; x < layout.width; x += columnStep) {
                const size_t at = y * rowBytes + x * pixelBytes;
                raw.insert(raw.end(), layout.rows.begin() + static_cast<ptrdiff_t>(at),
                           layout.rows.begin() + static_cast<ptrdiff_t>(at + pixelBytes));
            }
        }
    }
    return raw;
}

inline std::vector<uint8_t> FileBytes(const sLayout& layout) {
    std::vector<uint8_t> file = Signature();
    AppendChunk(file, "IHDR",
                Header(layout.width, layout.height, layout.bitDepth, layout.colourType, layout.interlaced));
    if (!layout.palette.empty()) AppendChunk(file, "PLTE", layout.palette);
    if (!layout.transparency.empty()) AppendChunk(file, "tRNS", layout.transparency);
    AppendChunk(file, "IDAT", Deflate(RawStream(layout)));
    AppendChunk(file, "IEND", {});
    return file;
}

using tRgba = std::array<uint8_t, 4>;

// An 8-bit RGBA layout whose pixels the function gives.
inline sLayout RgbaLayout(uint32_t width, uint32_t height, const std::function<tRgba(uint32_t x, uint32_t y)>& pixel,
                          bool interlaced = false) {
    sLayout layout{.width = width, .height = height, .interlaced = interlaced};
    layout.rows.reserve(size_t{width} * height * 4);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const tRgba colour = pixel(x, y);
            layout.rows.insert(layout.rows.end(), colour.begin(), colour.end());
        }
    }
    return layout;
}

// A picture of one colour.
inline std::vector<uint8_t> SolidPng(uint32_t width, uint32_t height, tRgba colour = {200, 100, 50, 255}) {
    return FileBytes(RgbaLayout(width, height, [&](uint32_t, uint32_t) { return colour; }));
}

inline std::filesystem::path WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
    return path;
}

}  // namespace png_fixture
