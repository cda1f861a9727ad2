#include "tools/sampledata/CityRadarTiles.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "tools/sampledata/ByteAppend.h"
#include "tools/sampledata/SourceText.h"

namespace {

// The radar's own scale and map corner (world units).
constexpr double kPixelsPerUnit = 1638.0 / 4096.0;
constexpr double kMapCornerX = 3540;
constexpr double kMapCornerY = 2520;
constexpr int32_t kTableLimit = 0xFFFF;

using tColour = std::array<double, 3>;

// Chosen for a map read at a glance through the radar's dimmed disc: dark
// roads between lighter pavements and buildings, the built-up colours kept
// near grey so that the park's green and the water's blue stand out.
constexpr tColour kRoad = {54, 56, 60};
constexpr tColour kKerb = {128, 128, 124};
constexpr tColour kPavement = {112, 112, 108};
constexpr tColour kParking = {84, 86, 90};
constexpr tColour kGrass = {78, 128, 66};
constexpr tColour kPath = {176, 164, 128};
constexpr tColour kSquare = {168, 162, 146};
constexpr tColour kWater = {44, 86, 146};
// Off the district; the blank tile (tools/sample/pak/textures/radar-blank.txt)
// has the same colour, so the grid's edge does not show.
constexpr tColour kOffDistrict = {96, 102, 90};

// Roofs lighter the taller the building (8 to 36 units span the shades),
// each style with a slight tint of its own.
tColour BuildingColour(const sCityLot& lot) {
    static constexpr tColour kTints[kBuildingStyleCount] = {
        {10, -2, -8},  // brick
        {4, 2, -4},    // stone
        {8, 6, -4},    // stucco
        {-8, 0, 10},   // glass
        {0, 0, 0},     // concrete
    };
    const double light = 128 + std::clamp(lot.height - 8, 0.0, 28.0) * 3;
    const tColour& tint = kTints[static_cast<size_t>(lot.style)];
    return {light + tint[0], light + tint[1], light + tint[2]};
}

tColour SurfaceColour(const cCityPlan& plan, const sSurfaceAt& at) {
    switch (at.kind) {
        case eSurface::kRoad:
        case eSurface::kJunction:
        case eSurface::kCrossing:
            return kRoad;
        case eSurface::kKerb:
            return kKerb;
        case eSurface::kPavement:
            return kPavement;
        case eSurface::kBuilding:
            return BuildingColour(plan.Blocks()[static_cast<size_t>(at.block)].lots[static_cast<size_t>(at.lot)]);
        case eSurface::kParking:
            return kParking;
        case eSurface::kGrass:
            return kGrass;
        case eSurface::kPath:
            return kPath;
        case eSurface::kSquare:
            return kSquare;
        case eSurface::kWater:
            return kWater;
    }
    return kOffDistrict;
}

// The edges in (low, high) of sorted breaks, with low and high around them.
void Spans(const std::vector<double>& breaks, double low, double high, std::vector<double>& out) {
    out.clear();
    out.push_back(low);
    for (auto it = std::upper_bound(breaks.begin(), breaks.end(), low); it != breaks.end() && *it < high; ++it) {
        out.push_back(*it);
    }
    out.push_back(high);
}

uint8_t Channel(double value) { return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

}  // namespace

double RadarMapPixelX(double worldX) { return (worldX + kMapCornerX) * kPixelsPerUnit; }
double RadarMapPixelY(double worldY) { return (kMapCornerY - worldY) * kPixelsPerUnit; }

bool RadarTileGridOf(const cCityPlan& plan, sRadarTileGrid& grid, std::string* error) {
    const double left = RadarMapPixelX(plan.WorldX(0));
    const double right = RadarMapPixelX(plan.WorldX(plan.Width()));
    const double top = RadarMapPixelY(plan.WorldY(plan.Depth()));
    const double bottom = RadarMapPixelY(plan.WorldY(0));
    grid.columns = std::max(1, static_cast<int32_t>(std::ceil((right - left) / kRadarTileSide)));
    grid.rows = std::max(1, static_cast<int32_t>(std::ceil((bottom - top) / kRadarTileSide)));
    // The map starts at the world's north-west corner: a district against
    // it has its grid start there too, still covering it.
    grid.x0 = std::max(0, static_cast<int32_t>(std::floor((left + right - grid.columns * kRadarTileSide) / 2)));
    grid.y0 = std::max(0, static_cast<int32_t>(std::floor((top + bottom - grid.rows * kRadarTileSide) / 2)));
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
    sTexturePicture picture;
    picture.width = picture.height = kRadarTileSide;
    picture.rgba.assign(static_cast<size_t>(kRadarTileSide) * kRadarTileSide * 4, 255);
    const int32_t columns = std::max(grid.columns, 1);
    const int32_t left = grid.x0 + kRadarTileSide * (index % columns);
    const int32_t top = grid.y0 + kRadarTileSide * (index / columns);
    const sPlanRect district = plan.District();
    // Plan coordinates of the map pixel edges.
    auto planX = [&](double px) { return px / kPixelsPerUnit - kMapCornerX - plan.WorldX(0); };
    auto planY = [&](double py) { return kMapCornerY - py / kPixelsPerUnit - plan.WorldY(0); };
    std::vector<double> xs;
    std::vector<double> ys;
    for (int32_t ty = 0; ty < kRadarTileSide; ++ty) {
        const double north = planY(top + ty);
        const double south = planY(top + ty + 1);
        for (int32_t tx = 0; tx < kRadarTileSide; ++tx) {
            const double west = planX(left + tx);
            const double east = planX(left + tx + 1);
            const double whole = (east - west) * (north - south);
            tColour sum = {0, 0, 0};
            double covered = 0;
            const double x0 = std::max(west, district.minX);
            const double x1 = std::min(east, district.maxX);
            const double y0 = std::max(south, district.minY);
            const double y1 = std::min(north, district.maxY);
            if (x0 < x1 && y0 < y1) {
                Spans(plan.BreaksX(), x0, x1, xs);
                Spans(plan.BreaksY(), y0, y1, ys);
                for (size_t j = 0; j + 1 < ys.size(); ++j) {
                    for (size_t i = 0; i + 1 < xs.size(); ++i) {
                        const double area = (xs[i + 1] - xs[i]) * (ys[j + 1] - ys[j]);
                        const tColour c =
                            SurfaceColour(plan, plan.SurfaceAt((xs[i] + xs[i + 1]) / 2, (ys[j] + ys[j + 1]) / 2));
                        for (size_t k = 0; k < 3; ++k) sum[k] += c[k] * area;
                        covered += area;
                    }
                }
            }
            const double off = std::max(0.0, whole - covered);
            uint8_t* texel = &picture.rgba[(static_cast<size_t>(ty) * kRadarTileSide + tx) * 4];
            for (size_t k = 0; k < 3; ++k) texel[k] = Channel((sum[k] + kOffDistrict[k] * off) / whole);
        }
    }
    return picture;
}

std::vector<uint8_t> RadarTileTableBytes(const sRadarTileGrid& grid, uint16_t blank, std::span<const uint16_t> tiles,
                                         uint16_t overlay) {
    std::vector<uint8_t> out;
    for (const int32_t word : {grid.x0, grid.y0, grid.columns, grid.rows, 0, 0}) {
        AppendLittleEndian(out, static_cast<uint16_t>(word), 2);
    }
    AppendLittleEndian(out, blank, 2);
    for (const uint16_t id : tiles) AppendLittleEndian(out, id, 2);
    AppendLittleEndian(out, overlay, 2);
    return out;
}
