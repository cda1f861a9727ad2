#pragma once
// The radar's map picture of the sample city, painted from its plan: a grid
// of tiles of 256 x 256 map pixels over the district, each one texture of
// 256 x 256 texels (one a map pixel, rows from the north), and the radar's
// tile table that places them. The radar turns a world point into a map
// pixel as (x + 3540) x 1638/4096 and (2520 - y) x 1638/4096; the painter
// runs that backwards, so the street a player stands on lies under his
// arrow. The texels are painted as CityMapPicture.h paints the plan.
//
// The tile table: 16-bit words x0, y0 (the map pixel of the grid's
// north-west corner), columns, rows, two unused words, the blank tile's
// texture, the tiles' textures row by row from the north-west and the
// interference overlay's texture.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/TextureWriter.h"

inline constexpr int32_t kRadarTileSide = 256;   // map pixels a tile and texels a texture side
inline constexpr const char* kRadarTileFormat = "rgb565";

// The radar's map pixel of a world point (fractional: pixel n spans [n, n + 1)).
double RadarMapPixelX(double worldX);
double RadarMapPixelY(double worldY);

struct sRadarTileGrid {
    int32_t x0 = 0;  // map pixel of the north-west corner
    int32_t y0 = 0;
    int32_t columns = 0;
    int32_t rows = 0;

    int32_t Count() const { return columns * rows; }
};

// The fewest tiles that cover the district's map pixels, centred on it
// where the map's corner (pixel 0, 0) leaves room.
// False, with the reason, when the grid would leave the table's 16-bit
// range.
bool RadarTileGridOf(const cCityPlan& plan, sRadarTileGrid& grid, std::string* error);

// The picture of the grid's tile `index` (row by row from the north-west;
// below grid.Count()).
sTexturePicture PaintRadarTile(const cCityPlan& plan, const sRadarTileGrid& grid, int32_t index);

// The tile table; tiles holds grid.Count() texture ids.
std::vector<uint8_t> RadarTileTableBytes(const sRadarTileGrid& grid, uint16_t blank, std::span<const uint16_t> tiles,
                                         uint16_t overlay);
