#pragma once
// The turf map's picture of the sample city (the trade statistics screen's
// gang-territory page), painted from its plan as CityMapPicture.h paints it.
//
// The screen draws the picture over the design square x 5 to 325, y 10 to
// 330 (from the top of its page; the texture's full 0 to 1 on both axes,
// rows from the top), and draws each turf's disc, in the same projection,
// at x = map x + 1, y = map y, where its map point is
// ((world x + 3540) x 480 / 7080 - 77, (2520 - world y) x 360 / 5040).
// So a world point lies at texel
//     u = (map x - 4) / 320 x size,  v = (map y - 10) / 320 x size
// and the painter runs that backwards, so a turf's disc stands over the
// streets of its turf. The phone's layout narrows the picture and the discs
// slightly differently; the picture follows the tablet's, from which the
// phone's discs stray by at most about three design pixels across.

#include <cstdint>

#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/TextureWriter.h"

inline constexpr const char* kTurfMapFormat = "rgb565";
// Power-of-two sides the package line accepts.
inline constexpr int32_t kTurfMapMinSide = 16;
inline constexpr int32_t kTurfMapMaxSide = 2048;

// The turf map's point of a world point, in design pixels of its page.
double TurfMapPointX(double worldX);
double TurfMapPointY(double worldY);
// The fractional texel of a world point on a picture of size x size
// texels (texel n spans [n, n + 1)).
double TurfMapTexelX(double worldX, int32_t size);
double TurfMapTexelY(double worldY, int32_t size);

// The picture, size x size texels.
sTexturePicture PaintTurfMap(const cCityPlan& plan, int32_t size);
