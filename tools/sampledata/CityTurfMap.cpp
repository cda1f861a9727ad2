#include "tools/sampledata/CityTurfMap.h"

#include <vector>

#include "tools/sampledata/CityMapPicture.h"

namespace {

// The screen's world-to-map scale and corner (the turfs' own map points).
constexpr double kWorldWidth = 7080;
constexpr double kWorldDepth = 5040;
constexpr double kCornerX = 3540;
constexpr double kCornerY = 2520;
constexpr double kMapWidth = 480;
constexpr double kMapDepth = 360;
constexpr double kMapShiftX = 77;
// Where the picture's corner stands in map points (its quad's x 5 less the
// disc's shift of 1, and its y 10) and its side.
constexpr double kPictureLeft = 4;
constexpr double kPictureTop = 10;
constexpr double kPictureSide = 320;

}  // namespace

double TurfMapPointX(double worldX) { return (worldX + kCornerX) * kMapWidth / kWorldWidth - kMapShiftX; }
double TurfMapPointY(double worldY) { return (kCornerY - worldY) * kMapDepth / kWorldDepth; }

double TurfMapTexelX(double worldX, int32_t size) {
    return (TurfMapPointX(worldX) - kPictureLeft) / kPictureSide * size;
}
double TurfMapTexelY(double worldY, int32_t size) {
    return (TurfMapPointY(worldY) - kPictureTop) / kPictureSide * size;
}

sTexturePicture PaintTurfMap(const cCityPlan& plan, int32_t size) {
    // Plan coordinates of the texel edges: the mapping above, backwards.
    std::vector<double> xs(static_cast<size_t>(size) + 1);
    std::vector<double> ys(static_cast<size_t>(size) + 1);
    for (int32_t i = 0; i <= size; ++i) {
        const double point = static_cast<double>(i) / size * kPictureSide;
        xs[static_cast<size_t>(i)] =
            (point + kPictureLeft + kMapShiftX) * kWorldWidth / kMapWidth - kCornerX - plan.WorldX(0);
        ys[static_cast<size_t>(i)] = kCornerY - (point + kPictureTop) * kWorldDepth / kMapDepth - plan.WorldY(0);
    }
    return PaintPlanPicture(plan, xs, ys);
}
