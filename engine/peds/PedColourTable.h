#pragma once
// The ped colour table: rows of 16 colours of 15 bits each (red in the low
// five bits), one row per palette number a ped's sprite parts carry. The
// ped tables load it from the package together with "pedinfo.bin".

#include <array>
#include <cstdint>
#include <span>
#include <vector>

using tPedColourRow = std::array<uint16_t, 16>;

class cPedColourTable {
public:
    // A palette number that names no row draws white, so peds show their
    // textures untinted; an empty table is all white.
    static constexpr uint16_t kWhite = 0x7FFF;
    // Palette numbers are kept in a byte.
    static constexpr int32_t kMaxRows = 256;
    static constexpr uint32_t kRowBytes = 32;

    // Rows past kMaxRows are dropped.
    void Set(std::span<const tPedColourRow> rows);
    // The resource image: whole 32-byte rows of little-endian colours, at
    // least one. False (the table left empty) for anything else.
    bool SetBytes(std::span<const uint8_t> bytes);
    void Clear() { mRows.clear(); }
    int32_t Count() const { return static_cast<int32_t>(mRows.size()); }
    // kWhite for a palette outside the table; the slot is taken modulo 16.
    uint16_t Colour(int32_t palette, int32_t slot) const;

private:
    std::vector<tPedColourRow> mRows;
};
