#pragma once
// Reading the radar's map back as the game does: world points to map
// pixels by the radar's own conversion, the tile table by its words and a
// tile's texel from an rgb565 texture file's bytes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "gui/map/Radar.h"
#include "tests/tools/SampleBytes.h"
#include "tools/sampledata/CityPlan.h"

struct sMapPixel {
    int32_t x = 0;
    int32_t y = 0;
};

// The map pixel the HUD radar puts a plan point at.
inline sMapPixel RadarPixelOf(const cCityPlan& plan, double x, double y) {
    Radar().SetMode(Gui::cRadar::kModeHud);
    const sFixedVector world{static_cast<int32_t>(plan.WorldX(x) * 4096), static_cast<int32_t>(plan.WorldY(y) * 4096),
                             0};
    sFixedVector out{};
    Radar().WorldToMapPixel(world, out);
    return {out.x >> 12, out.y >> 12};
}

// Words x0, y0, columns, rows, two unused, the blank tile, the tiles row by
// row and the overlay.
struct sTileTableWords {
    int32_t x0 = 0, y0 = 0, columns = 0, rows = 0;
    uint16_t blank = 0, overlay = 0;
    std::vector<uint16_t> tiles;

    // The tile id under a map pixel and the texel's place in it; none off
    // the grid.
    std::optional<uint16_t> TileAt(sMapPixel p, int32_t& tx, int32_t& ty) const {
        const int32_t dx = p.x - x0;
        const int32_t dy = p.y - y0;
        if (dx < 0 || dy < 0 || dx >= 256 * columns || dy >= 256 * rows) return std::nullopt;
        tx = dx % 256;
        ty = dy % 256;
        return tiles[static_cast<size_t>(dy / 256 * columns + dx / 256)];
    }
};

inline bool ReadTileTable(const tBytes& bytes, sTileTableWords& table) {
    if (bytes.size() < 16) return false;
    table.x0 = U16(&bytes[0]);
    table.y0 = U16(&bytes[2]);
    table.columns = U16(&bytes[4]);
    table.rows = U16(&bytes[6]);
    const size_t cells = static_cast<size_t>(table.columns) * static_cast<size_t>(table.rows);
    if (bytes.size() != 2 * (7 + cells + 1)) return false;
    table.blank = U16(&bytes[12]);
    table.tiles.clear();
    for (size_t i = 0; i < cells; ++i) table.tiles.push_back(U16(&bytes[14 + 2 * i]));
    table.overlay = U16(&bytes[14 + 2 * cells]);
    return true;
}

struct sTexel {
    int32_t r = 0, g = 0, b = 0;
};

// 12-byte header (u16 width, height, format, 0, u32 data size), then rows
// from the top of 16-bit texels R5 G6 B5.
inline bool ReadRgb565Texel(const tBytes& texture, int32_t x, int32_t y, sTexel& texel) {
    if (texture.size() < 12 || U16(&texture[4]) != 0x8363) return false;
    const int32_t width = U16(&texture[0]);
    const int32_t height = U16(&texture[2]);
    if (x < 0 || y < 0 || x >= width || y >= height || texture.size() < 12 + 2u * width * height) return false;
    const uint16_t v = U16(&texture[12 + 2 * (static_cast<size_t>(y) * width + x)]);
    texel = {(v >> 11) << 3, ((v >> 5) & 63) << 2, (v & 31) << 3};
    return true;
}

inline bool IsRoadColour(const sTexel& c) {
    return std::max({c.r, c.g, c.b}) < 80 && std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) < 16;
}
inline bool IsWaterColour(const sTexel& c) { return c.b > c.r + 50 && c.b > c.g + 30; }
inline bool IsParkColour(const sTexel& c) { return c.g > c.r + 30 && c.g > c.b + 30; }
inline bool IsLightGrey(const sTexel& c) {
    return std::min({c.r, c.g, c.b}) >= 100 && std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) < 32;
}
