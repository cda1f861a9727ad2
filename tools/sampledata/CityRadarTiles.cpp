/*
 * Fits a grid of square tiles over the plan's extent, paints single tiles of it and packs the grid
 * with its texture ids into bytes. RadarTileGridOf comes first: the other two functions take its
 * grid and don't check its range again. Painting inverts the two pixel functions, so both
 * directions must keep the same scale and corner.
 */
#include "tools/sampledata/CityRadarTiles.h"

#include <algorithm>
#include <cmath>

#include "tools/sampledata/ByteAppend.h"
#include "tools/sampledata/CityMapPicture.h"
#include "tools/sampledata/SourceText.h"

namespace {

// The radar's own scale and map corner (world units).
constexpr double kPixelsPerUnit = 1638.0 / 4096.0;
constexpr double kMapCornerX = 3540;
constexpr double kMapCornerY = 2520;
constexpr int32_t kTableLimit = 0xFFFF;

}  // namespace

double RadarMapPixelX(double worldX) { return (worldX + kMapCornerX) * kPixelsPerUnit; }
double RadarMapPixelY(double worldY) { return (kMapCornerY - worldY) * kPixelsPerUnit; }

bool RadarTileGridOf(const cCityPlan& plan, sRadarTileGrid& grid, std::string* error) {
    const double left = RadarMapPixelX(plan.WorldX(0));
    const double right = RadarMapPixelX(plan.WorldX(plan.Width()));
    // Pixel rows grow southwards while world y grows northwards, so the plan's far edge gives the
    // top.
    const double top = RadarMapPixelY(plan.WorldY(plan.Depth()));
    const double bottom = RadarMapPixelY(plan.WorldY(0));
    // A district from pixel 100 to 700 needs ceil(600 / 256) = 3 columns, and x0 = floor((800 -
    // 768) / 2) = 16.
    grid.columns = std::max(1, static_cast<int32_t>(std::ceil((right - left) / kRadarTileSide)));
    grid.rows = std::max(1, static_cast<int32_t>(std::ceil((bottom - top) / kRadarTileSide)));
    // The map starts at the world's north-west corner: a district against
    // it has its grid start there too, still covering it.
    grid.x0 = std::max(0, static_cast<int32_t>(std::floor((left + right - grid.columns * kRadarTileSide) / 2)));
    grid.y0 = std::max(0, static_cast<int32_t>(std::floor((top + bottom - grid.rows * kRadarTileSide) / 2)));
    // The clamp to 0 above would hide a district beyond the map's corner, so its own edges are
    // tested too. On failure the grid stays filled in.
    if (left < 0 || top < 0 || grid.x0 + grid.columns * kRadarTileSide > kTableLimit ||
        grid.y0 + grid.rows * kRadarTileSide > kTableLimit) {
        SetError(error, "the district's radar tiles from map pixel " + std::to_string(grid.x0) + ", " +
                            std::to_string(grid.y0) + " leave the radar's map (pixels 0 to 65535; the world from "
                            "x -3540 and below y 2520)");
        return false;
    }
    return true;
}

sTexturePicture PaintRadarTile(const cCityPlan& plan, const sRadarTileGrid& grid, int32_t index) {
    // Keeps the division below defined for a default grid of 0 columns.
    const int32_t columns = std::max(grid.columns, 1);
    const int32_t left = grid.x0 + kRadarTileSide * (index % columns);
    const int32_t top = grid.y0 + kRadarTileSide * (index / columns);
    // Plan coordinates of the map pixel edges.
    std::vector<double> xs(kRadarTileSide + 1);
    std::vector<double> ys(kRadarTileSide + 1);
    // 256 texels have 257 edges; ys falls as i grows.
    for (int32_t i = 0; i <= kRadarTileSide; ++i) {
        xs[static_cast<size_t>(i)] = (left + i) / kPixelsPerUnit - kMapCornerX - plan.WorldX(0);
        ys[static_cast<size_t>(i)] = kMapCornerY - (top + i) / kPixelsPerUnit - plan.WorldY(0);
    }
    return PaintPlanPicture(plan, xs, ys);
}

std::vector<uint8_t> RadarTileTableBytes(const sRadarTileGrid& grid, uint16_t blank, std::span<const uint16_t> tiles,
                                         uint16_t overlay) {
    std::vector<uint8_t> out;
    // The casts keep only the low 16 bits, so the values must already fit.
    for (const int32_t word : {grid.x0, grid.y0, grid.columns, grid.rows, 0, 0}) {
        AppendLittleEndian(out, static_cast<uint16_t>(word), 2);
    }
    AppendLittleEndian(out, blank, 2);
    for (const uint16_t id : tiles) AppendLittleEndian(out, id, 2);
    AppendLittleEndian(out, overlay, 2);
    return out;
}
