#pragma once
// The ped palettes: 16 colours of 15 bits each (red in the low five bits)
// per palette, and the draw of a palette for a new ped. The table is set by
// whoever owns the palette data; until then it is empty.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

using tPedPalette = std::array<uint16_t, 16>;

class cPedPalettes {
public:
    // An empty table's colours are all white, so peds show their textures
    // untinted.
    static constexpr uint16_t kWhite = 0x7FFF;
    // Palette numbers are kept in a byte.
    static constexpr int32_t kMaxPalettes = 256;

    // Palettes past kMaxPalettes are dropped.
    void Set(std::span<const tPedPalette> palettes);
    void Clear() { mPalettes.clear(); }
    int32_t Count() const { return static_cast<int32_t>(mPalettes.size()); }
    // kWhite for a palette outside the table; the slot is taken modulo 16.
    uint16_t Colour(int32_t palette, int32_t slot) const;

private:
    std::vector<tPedPalette> mPalettes;
};

cPedPalettes& PedPalettes();

// A palette for a new ped, drawn from random stream A; 0, with nothing
// drawn, while the table is empty.
uint8_t RandomPedPalette();
