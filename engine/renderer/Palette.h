#pragma once
// A 2D palette: 256 16-bit colours seen as 16 rows of 16. The colours are
// kept and handed out as they are; nothing on this platform turns them into
// screen colours.
//
// Palette file ".pal": 256 little-endian 16-bit colours, entry 0 first.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace Gfx2d {

// Which palette a cPalette is.
constexpr uint32_t kPaletteTopSprites = 0;
constexpr uint32_t kPaletteBottomSprites = 1;
constexpr uint32_t kPaletteTopBackgrounds = 2;
constexpr uint32_t kPaletteBottomBackgrounds = 3;

class cPalette {
public:
    static constexpr uint32_t kColourCount = 256;
    static constexpr uint32_t kRowLength = 16;
    static constexpr uint32_t kRowCount = kColourCount / kRowLength;
    static constexpr uint32_t kFileBytes = kColourCount * 2;

    explicit cPalette(uint32_t paletteId) : mPaletteId(paletteId) {}

    // Reads the first 512 bytes of the archive file, then makes entry 0 zero.
    // False (the palette kept) when the file cannot be read or is shorter.
    bool Load(std::string_view fileName);
    // Entry row x 16 + index; a place outside the palette is ignored.
    void SetEntry(uint32_t row, uint32_t index, uint16_t colour);
    // row must be below kRowCount.
    std::span<const uint16_t, kRowLength> GetRow(uint32_t row) const;
    uint16_t Entry(uint32_t entry) const { return mColours[entry]; }
    // The hardware palette this models has nothing to update here.
    int32_t Apply() const { return 1; }
    void Clear() { mColours.fill(0); }

    uint32_t PaletteId() const { return mPaletteId; }

private:
    std::array<uint16_t, kColourCount> mColours{};
    uint32_t mPaletteId;
};

}  // namespace Gfx2d
