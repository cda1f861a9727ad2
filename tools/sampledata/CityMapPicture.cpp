#include "tools/sampledata/CityMapPicture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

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
// Off the district; the radar's blank tile
// (tools/sample/pak/textures/radar-blank.txt) has the same colour, so the
// grid's edge does not show.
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
            if (at.building >= 0) return BuildingColour(plan.LoneBuildings()[static_cast<size_t>(at.building)]);
            if (at.fence >= 0) return kKerb;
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

// The share of the rect an angled road covers, from a grid of samples; 0
// at once for a rect no angled road comes near.
double AngledRoadShare(const cCityPlan& plan, double west, double south, double east, double north) {
    constexpr int32_t kSamples = 4;
    const bool near = std::any_of(plan.AngledRoads().begin(), plan.AngledRoads().end(), [&](const sCityAngledRoad& r) {
        const double half = r.CarriagewayHalf();
        return std::min(r.from.x, r.to.x) - half < east && std::max(r.from.x, r.to.x) + half > west &&
               std::min(r.from.y, r.to.y) - half < north && std::max(r.from.y, r.to.y) + half > south;
    });
    if (!near) return 0;
    int32_t on = 0;
    for (int32_t j = 0; j < kSamples; ++j) {
        for (int32_t i = 0; i < kSamples; ++i) {
            const double x = west + (east - west) * (i + 0.5) / kSamples;
            const double y = south + (north - south) * (j + 0.5) / kSamples;
            if (plan.OnAngledRoad(x, y)) ++on;
        }
    }
    return static_cast<double>(on) / (kSamples * kSamples);
}

uint8_t Channel(double value) { return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

}  // namespace

sTexturePicture PaintPlanPicture(const cCityPlan& plan, std::span<const double> columnEdges,
                                 std::span<const double> rowEdges) {
    sTexturePicture picture;
    picture.width = columnEdges.size() < 2 ? 0 : static_cast<int32_t>(columnEdges.size() - 1);
    picture.height = rowEdges.size() < 2 ? 0 : static_cast<int32_t>(rowEdges.size() - 1);
    picture.rgba.assign(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 4, 255);
    const sPlanRect district = plan.Extent();
    std::vector<double> xs;
    std::vector<double> ys;
    for (int32_t ty = 0; ty < picture.height; ++ty) {
        const double north = rowEdges[static_cast<size_t>(ty)];
        const double south = rowEdges[static_cast<size_t>(ty) + 1];
        for (int32_t tx = 0; tx < picture.width; ++tx) {
            const double west = columnEdges[static_cast<size_t>(tx)];
            const double east = columnEdges[static_cast<size_t>(tx) + 1];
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
            tColour mean{};
            for (size_t k = 0; k < 3; ++k) mean[k] = (sum[k] + kOffDistrict[k] * off) / whole;
            // The angled roads over the land, which no break bounds: the share
            // of a grid of samples that they cover.
            if (const double share = AngledRoadShare(plan, west, south, east, north); share > 0) {
                for (size_t k = 0; k < 3; ++k) mean[k] += (kRoad[k] - mean[k]) * share;
            }
            uint8_t* texel = &picture.rgba[(static_cast<size_t>(ty) * static_cast<size_t>(picture.width) + tx) * 4];
            for (size_t k = 0; k < 3; ++k) texel[k] = Channel(mean[k]);
        }
    }
    return picture;
}
