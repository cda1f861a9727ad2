/*
 * Paints each city material into an RGBA picture in memory, by arithmetic alone, and passes the
 * pictures on for encoding. Paint picks a recipe by material; the recipe lays fills, rectangles
 * and noise into a cPicture, and Take moves the pixels out. Later strokes replace earlier ones, so
 * the order of calls inside a recipe decides what stays visible. Seeds are fixed numbers and no
 * state outlives a call, so a repeated call gives the same picture. PaintCityTexture pairs a
 * picture with its storage format, EncodeCityTextures does so for the whole enum, and
 * MeanCityColour paints afresh to average the result.
 */
#include "tools/sampledata/CityTextures.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using tColour = std::array<int32_t, 3>;

// A picture being painted; colours are clamped to bytes when stored.
class cPicture {
public:
    // Starts opaque white: all four bytes of each pixel are 255, so a recipe that never mentions
    // alpha yields a solid picture.
    cPicture(int32_t width, int32_t height) : mWidth(width), mHeight(height) {
        mRgba.assign(static_cast<size_t>(width) * height * 4, 255);
    }

    int32_t Width() const { return mWidth; }
    int32_t Height() const { return mHeight; }

    // Coordinates wrap round, which lets a shape that runs over one edge continue at the opposite
    // one and keeps the picture tileable. The second modulo is for negative input: in a width of
    // 64, x = -3 gives -3, then 61. Colour and alpha are stored as they are, without blending with
    // what was there.
    void Set(int32_t x, int32_t y, const tColour& c, int32_t alpha = 255) {
        x = ((x % mWidth) + mWidth) % mWidth;
        y = ((y % mHeight) + mHeight) % mHeight;
        uint8_t* p = &mRgba[(static_cast<size_t>(y) * mWidth + x) * 4];
        for (size_t i = 0; i < 3; ++i) p[i] = static_cast<uint8_t>(std::clamp(c[i], 0, 255));
        p[3] = static_cast<uint8_t>(std::clamp(alpha, 0, 255));
    }
    // Unlike Set this does not wrap: x and y must already lie inside the picture.
    tColour Get(int32_t x, int32_t y) const {
        const uint8_t* p = &mRgba[(static_cast<size_t>(y) * mWidth + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // x1 and y1 are exclusive, so an empty or reversed range paints nothing. Alpha is written too:
    // left at its default, it makes the area opaque again.
    void Rect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const tColour& c, int32_t alpha = 255) {
        for (int32_t y = y0; y < y1; ++y) {
            for (int32_t x = x0; x < x1; ++x) Set(x, y, c, alpha);
        }
    }
    void Fill(const tColour& c) { Rect(0, 0, mWidth, mHeight, c); }
    // Adds value noise of the given cell size (pixels) and strength to
    // every channel; it wraps at the picture's edges.
    void Noise(int32_t cell, int32_t strength, uint32_t seed) {
        for (int32_t y = 0; y < mHeight; ++y) {
            for (int32_t x = 0; x < mWidth; ++x) {
                // One value serves all three channels, so noise changes brightness and hardly the
                // hue. Working in place is fine because the noise depends on the position only,
                // not on neighbouring pixels. The cast cuts towards zero, so a strength of 5
                // shifts a channel by at most 5 either way.
                const int32_t n = static_cast<int32_t>(SmoothNoise(x, y, cell, seed) * strength);
                const tColour c = Get(x, y);
                // The old alpha is passed back in, since Set would otherwise reset it to 255.
                Set(x, y, {c[0] + n, c[1] + n, c[2] + n}, mRgba[(static_cast<size_t>(y) * mWidth + x) * 4 + 3]);
            }
        }
    }

    // Moves the pixels out, so the picture must not be painted or read afterwards.
    sTexturePicture Take() { return {mWidth, mHeight, std::move(mRgba)}; }

private:
    // -1 to 1, the same for the same inputs.
    static double Hash(int32_t x, int32_t y, uint32_t seed) {
        // Unsigned arithmetic, so the products may overflow and wrap in a defined way. The low 16
        // bits are then scaled: 0 becomes -1 and 65535 becomes 1.
        uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
        h = (h ^ (h >> 13)) * 1274126177u;
        h ^= h >> 16;
        return static_cast<double>(h & 0xFFFF) / 32767.5 - 1.0;
    }
    // Blends the hashes of the four lattice points around the pixel, weighted by its place in the
    // cell; the weights add up to 1, so the result stays within -1 to 1. The cell must be at least
    // 1.
    double SmoothNoise(int32_t x, int32_t y, int32_t cell, uint32_t seed) const {
        // At least one column and row, because the lattice indices are taken modulo these and a
        // cell larger than the picture would give zero.
        const int32_t columns = std::max(1, mWidth / cell);
        const int32_t rows = std::max(1, mHeight / cell);
        const double fx = static_cast<double>(x) / cell;
        const double fy = static_cast<double>(y) / cell;
        const int32_t x0 = static_cast<int32_t>(fx);
        const int32_t y0 = static_cast<int32_t>(fy);
        const double tx = fx - x0;
        const double ty = fy - y0;
        // The modulo makes the last cell blend into the first. With width 64 and cell 8, x = 60
        // lies half way between columns 7 and 8, and 8 wraps to 0. This joins up without a step
        // only if the cell divides the picture's width and height.
        const auto at = [&](int32_t cx, int32_t cy) { return Hash(cx % columns, cy % rows, seed); };
        const double top = at(x0, y0) * (1 - tx) + at(x0 + 1, y0) * tx;
        const double bottom = at(x0, y0 + 1) * (1 - tx) + at(x0 + 1, y0 + 1) * tx;
        return top * (1 - ty) + bottom * ty;
    }

    // Four bytes per pixel in the order red, green, blue, alpha, row after row from y = 0.
    int32_t mWidth, mHeight;
    std::vector<uint8_t> mRgba;
};

// 0 to 1, the same for the same inputs: which windows are lit.
double Chance(int32_t a, int32_t b, uint32_t seed) {
    // The result runs from 0 to 0.9999 in steps of 0.0001 and never reaches 1, so comparing it
    // with < against a share of 1 would always succeed and against 0 never.
    uint32_t h = static_cast<uint32_t>(a) * 2654435761u ^ (static_cast<uint32_t>(b) + seed * 40503u) * 2246822519u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return static_cast<double>(h % 10000) / 10000.0;
}

// Colours are held as wide signed integers, so that shading may push a channel below 0 or above
// 255 until Set clamps it.
constexpr tColour kAsphalt = {62, 63, 67};
constexpr tColour kLineWhite = {225, 225, 215};
constexpr tColour kLineYellow = {225, 185, 50};

cPicture Asphalt(int32_t width, int32_t height, const tColour& base, uint32_t seed) {
    cPicture p(width, height);
    p.Fill(base);
    // A coarse layer and a fine one; the second seed differs so that the two patterns are
    // unrelated.
    p.Noise(8, 5, seed);
    p.Noise(2, 4, seed + 1);
    return p;
}

// A carriageway across u: lanes each way, the dashed lines between lanes
// of one way and the centre line; the dashes fill the upper half of v.
cPicture Road(int32_t lanes) {
    const int32_t width = lanes > 1 ? 128 : 64;
    cPicture p = Asphalt(width, 128, kAsphalt, 3);
    const double lanesAcross = 2.0 * lanes;
    const int32_t line = 2;
    // Left edge of a line centred on the given fraction of the width. For one lane, 0.5 gives 32 -
    // 1 = 31, so the line covers columns 31 and 32, either side of the middle.
    const auto column = [&](double fraction) { return static_cast<int32_t>(fraction * width) - line / 2; };
    if (lanes > 1) {
        // A double yellow line in the middle.
        p.Rect(column(0.5) - 2, 0, column(0.5), 128, kLineYellow);
        // With two lanes column(0.5) is 63: the yellow lines cover 61 to 62 and 65 to 66, with a
        // two-pixel gap around the middle. They run the full height, so they stay unbroken when
        // the picture repeats.
        p.Rect(column(0.5) + 2, 0, column(0.5) + 4, 128, kLineYellow);
        for (int32_t k = 1; k < lanes; ++k) {
            // Each lane line is mirrored on the other half. Two lanes each way give sides 1 and 3
            // of 4, so the dashes start at columns 31 and 95.
            for (const double side : {static_cast<double>(k), lanesAcross - k}) {
                const int32_t x = column(side / lanesAcross);
                p.Rect(x, 0, x + line, 64, kLineWhite);
            }
        }
    } else {
        p.Rect(column(0.5), 0, column(0.5) + line, 64, kLineWhite);
    }
    return p;
}

// The slab must divide the size: otherwise the last slabs reach past the edge, where Get may not
// read.
cPicture Slabs(int32_t size, int32_t slab, const tColour& base, const tColour& joint, uint32_t seed) {
    cPicture p(size, size);
    p.Fill(base);
    p.Noise(4, 6, seed);
    for (int32_t y = 0; y < size; y += slab) {
        for (int32_t x = 0; x < size; x += slab) {
            // Each slab a shade of its own.
            const int32_t shade = static_cast<int32_t>((Chance(x, y, seed) - 0.5) * 14);
            // The shade, from -7 to 6, is added to the noise already there, so the grain survives
            // within each slab.
            for (int32_t yy = y; yy < y + slab; ++yy) {
                for (int32_t xx = x; xx < x + slab; ++xx) {
                    const tColour c = p.Get(xx, yy);
                    p.Set(xx, yy, {c[0] + shade, c[1] + shade, c[2] + shade});
                }
            }
            // Only the top and left edges get a joint; the other two come from the neighbouring
            // slab or from the next repeat of the picture. Drawn after the shading, so the joints
            // keep one colour.
            p.Rect(x, y, x + slab, y + 1, joint);
            p.Rect(x, y, x + 1, y + slab, joint);
        }
    }
    return p;
}

// Stone or brick courses: rows of blocks, every other row offset by half.
cPicture Courses(int32_t size, int32_t blockWidth, int32_t blockHeight, const tColour& base, const tColour& joint,
                 int32_t variation, uint32_t seed) {
    cPicture p(size, size);
    p.Fill(base);
    for (int32_t row = 0; row * blockHeight < size; ++row) {
        // The product is formed before halving, so odd rows shift by half a block: 4 pixels for a
        // width of 8. The number of rows should be even, or two rows with the same shift would
        // meet where the picture repeats.
        const int32_t offset = (row % 2) * blockWidth / 2;
        // Starts one block to the left so that a shifted row is covered from its first pixel. The
        // block crossing the right edge is painted last and wraps: with width 8 it covers 60 to 63
        // and 0 to 3 in a single shade, which hides the seam.
        for (int32_t x = -blockWidth; x < size; x += blockWidth) {
            const int32_t shade = static_cast<int32_t>((Chance(x + offset, row, seed) - 0.5) * variation);
            p.Rect(x + offset, row * blockHeight, x + offset + blockWidth, (row + 1) * blockHeight,
                   {base[0] + shade, base[1] + shade, base[2] + shade});
            p.Rect(x + offset, row * blockHeight, x + offset + 1, (row + 1) * blockHeight, joint);
        }
        // Comes after the row's blocks, which would cover it.
        p.Rect(0, row * blockHeight, size, row * blockHeight + 1, joint);
    }
    p.Noise(2, 5, seed + 7);
    return p;
}

// The colours of one building style. The frame colour also serves shutters, glazing bars and,
// darkened, sills; litShare is the chance of each window being lit, so the actual number in a
// picture can differ from it.
struct sStyleLook {
    tColour wall;
    tColour frame;
    tColour glass;
    tColour fascia;
    tColour lit;
    double litShare;
};

// Indexed by the value of eBuildingStyle, so the rows must stay in that enum's order.
constexpr sStyleLook kLooks[kBuildingStyleCount] = {
    {{150, 72, 56}, {230, 226, 214}, {52, 66, 82}, {40, 80, 60}, {255, 205, 130}, 0.35},     // brick
    {{202, 186, 152}, {120, 110, 92}, {58, 70, 86}, {120, 40, 40}, {255, 215, 150}, 0.3},    // stone
    {{226, 206, 168}, {70, 110, 80}, {60, 72, 84}, {200, 150, 60}, {255, 200, 120}, 0.4},    // stucco
    {{96, 112, 124}, {150, 158, 164}, {70, 102, 134}, {40, 50, 70}, {205, 225, 255}, 0.55},  // glass
    {{158, 158, 152}, {110, 110, 108}, {56, 64, 74}, {60, 60, 120}, {240, 235, 210}, 0.45},  // concrete
};

// Four bays by four floors of 16 pixels; windows leave the top four and the
// bottom three rows of a floor plain, so the parapet and the shop fronts
// meet plain wall. lit paints the windows lit at night instead.
cPicture Facade(eBuildingStyle style, bool lit) {
    const sStyleLook& look = kLooks[static_cast<size_t>(style)];
    cPicture p(64, 64);
    const uint32_t seed = static_cast<uint32_t>(style) * 17 + 5;
    if (lit) {
        // Fully transparent to begin with, so that only the lit panes show when this is laid over
        // the wall.
        p.Rect(0, 0, 64, 64, {0, 0, 0}, 0);
    } else if (style == eBuildingStyle::kBrick) {
        p = Courses(64, 8, 4, look.wall, {170, 150, 135}, 24, seed);
    } else {
        p.Fill(look.wall);
        p.Noise(8, 6, seed);
        p.Noise(2, 3, seed + 1);
    }
    for (int32_t floor = 0; floor < 4; ++floor) {
        for (int32_t bay = 0; bay < 4; ++bay) {
            const int32_t x = bay * 16;
            const int32_t y = floor * 16;
            // The window's rectangle by style.
            int32_t x0 = x + 4, x1 = x + 12, y0 = y + 4, y1 = y + 13;
            // Ends are exclusive. Glass leaves one column of wall per bay; concrete takes the
            // whole bay, so its windows join into a band across the picture, divided by their
            // frames.
            if (style == eBuildingStyle::kGlass) {
                x0 = x + 1;
                x1 = x + 16;
                y0 = y + 3;
                y1 = y + 14;
            } else if (style == eBuildingStyle::kConcrete) {
                x0 = x;
                x1 = x + 16;
                y0 = y + 5;
                y1 = y + 11;
            } else if (style == eBuildingStyle::kStone) {
                x0 = x + 5;
                x1 = x + 11;
                y0 = y + 3;
                y1 = y + 13;
            }
            if (lit) {
                // The day and night pictures share the window rectangles above, so a lit pane
                // falls exactly on the glass inside its frame.
                if (Chance(bay, floor, seed) < look.litShare) {
                    // Swapped arguments and another seed keep the tint apart from the roll that
                    // lit the window. It lowers green by up to 29 and blue by up to 49: at 0.5 the
                    // brick light {255, 205, 130} becomes {255, 190, 105}.
                    const double warmth = Chance(floor, bay, seed + 3);
                    const tColour c = {look.lit[0], look.lit[1] - static_cast<int32_t>(warmth * 30),
                                       look.lit[2] - static_cast<int32_t>(warmth * 50)};
                    p.Rect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, c, 235);
                }
                continue;
            }
            p.Rect(x0, y0, x1, y1, look.frame);
            // Glass, lighter towards the top as it catches the sky.
            for (int32_t yy = y0 + 1; yy < y1 - 1; ++yy) {
                // For the common window of rows 4 to 12 this adds 24 to the top row of glass and 6
                // to the lowest.
                const int32_t sky = (y1 - yy) * 3;
                p.Rect(x0 + 1, yy, x1 - 1, yy + 1, {look.glass[0] + sky, look.glass[1] + sky, look.glass[2] + sky});
            }
            if (style == eBuildingStyle::kStucco) {
                // Shutters either side.
                p.Rect(x0 - 2, y0, x0, y1, look.frame);
                // With columns 4 to 11 for the window, the shutters take 2 to 3 and 12 to 13,
                // inside the 16-pixel bay, so the next bay does not paint over them.
                p.Rect(x1, y0, x1 + 2, y1, look.frame);
            } else if (style != eBuildingStyle::kGlass && style != eBuildingStyle::kConcrete) {
                p.Rect((x0 + x1) / 2, y0 + 1, (x0 + x1) / 2 + 1, y1 - 1, look.frame);  // the glazing bar
                p.Rect(x0 - 1, y1, x1 + 1, y1 + 1, {look.frame[0] - 30, look.frame[1] - 30, look.frame[2] - 30});
            }
        }
    }
    return p;
}

// 16 units of shop fronts, 4 high: a fascia, windows and doors, a plinth.
cPicture ShopFront(eBuildingStyle style, bool lit) {
    const sStyleLook& look = kLooks[static_cast<size_t>(style)];
    cPicture p(64, 16);
    // Nothing in this branch depends on the style, which is why one lit picture can serve the shop
    // fronts of all styles.
    if (lit) {
        p.Rect(0, 0, 64, 16, {0, 0, 0}, 0);
        for (int32_t shop = 0; shop < 2; ++shop) {
            p.Rect(shop * 32 + 3, 5, shop * 32 + 20, 14, {255, 228, 170}, 220);
            p.Rect(shop * 32 + 23, 6, shop * 32 + 29, 15, {230, 190, 120}, 160);
        }
        return p;
    }
    p.Fill(look.wall);
    p.Noise(4, 5, static_cast<uint32_t>(style) + 40);
    for (int32_t shop = 0; shop < 2; ++shop) {
        const int32_t x = shop * 32;
        // The second shop reuses the fascia colour with its channels rotated: brick's {40, 80, 60}
        // turns into {60, 40, 80}.
        const tColour fascia = shop == 0 ? look.fascia : tColour{look.fascia[2], look.fascia[0], look.fascia[1]};
        p.Rect(x + 1, 1, x + 31, 4, fascia);
        p.Rect(x + 2, 5, x + 21, 15, {40, 40, 40});
        p.Rect(x + 3, 6, x + 20, 14, look.glass);
        p.Rect(x + 3, 6, x + 20, 8, {look.glass[0] + 30, look.glass[1] + 30, look.glass[2] + 30});
        p.Rect(x + 23, 5, x + 29, 16, {70, 50, 40});  // the door
    }
    // Painted last, so the plinth also runs across the foot of the doors.
    p.Rect(0, 15, 64, 16, {90, 88, 84});
    return p;
}

// Round: colour with alpha falling from the middle to the edge.
cPicture Glow(int32_t size, const tColour& colour, int32_t alpha, double power) {
    cPicture p(size, size);
    for (int32_t y = 0; y < size; ++y) {
        for (int32_t x = 0; x < size; ++x) {
            // Measured from the pixel's centre, hence the 0.5, which keeps the disc symmetric.
            const double dx = (x + 0.5) / size * 2 - 1;
            const double dy = (y + 0.5) / size * 2 - 1;
            // Capped at 1, so the corners get alpha 0 and pow never sees a negative base.
            const double r = std::min(1.0, std::sqrt(dx * dx + dy * dy));
            // The power shapes the falloff. Half way out, the lamp pool (150, power 1.6) is down
            // to about 49, while the tree shadow (110, power 0.7) still has about 67. The colour
            // stays the same even where alpha is 0.
            p.Set(x, y, colour, static_cast<int32_t>(alpha * std::pow(1 - r, power)));
        }
    }
    return p;
}

cPicture Paint(eCityMaterial material) {
    switch (material) {
        case eCityMaterial::kAsphalt: return Asphalt(64, 64, kAsphalt, 1);
        case eCityMaterial::kRoadOneLane: return Road(1);
        case eCityMaterial::kRoadTwoLanes: return Road(2);
        case eCityMaterial::kCrossing: {
            cPicture p = Asphalt(32, 32, kAsphalt, 4);
            // One stripe over half the width: repeated, it gives 16 pixels of paint and 16 of
            // asphalt.
            p.Rect(8, 0, 24, 32, kLineWhite);
            p.Noise(4, 6, 9);
            return p;
        }
        case eCityMaterial::kKerb: {
            cPicture p(32, 32);
            p.Fill({176, 174, 168});
            p.Noise(2, 8, 11);
            for (int32_t x = 0; x < 32; x += 8) p.Rect(x, 0, x + 1, 32, {120, 118, 112});
            return p;
        }
        case eCityMaterial::kPavement: return Slabs(64, 16, {170, 166, 158}, {128, 126, 120}, 21);
        case eCityMaterial::kParking: {
            cPicture p = Asphalt(64, 64, {74, 74, 78}, 23);
            // The lines stop after 40 of the 64 rows, leaving the rest of the surface unmarked.
            for (int32_t x = 0; x < 64; x += 16) p.Rect(x, 0, x + 1, 40, kLineWhite);
            return p;
        }
        case eCityMaterial::kGrass: {
            cPicture p(64, 64);
            p.Fill({78, 126, 52});
            p.Noise(16, 18, 31);
            p.Noise(4, 10, 32);
            return p;
        }
        case eCityMaterial::kPath: {
            cPicture p(64, 64);
            p.Fill({184, 168, 134});
            p.Noise(2, 14, 33);
            return p;
        }
        case eCityMaterial::kSquare: return Slabs(64, 32, {196, 178, 150}, {150, 136, 114}, 35);
        case eCityMaterial::kSeabed: {
            cPicture p(32, 32);
            p.Fill({46, 56, 50});
            p.Noise(8, 10, 37);
            return p;
        }
        case eCityMaterial::kQuayWall: return Courses(64, 16, 8, {124, 118, 106}, {84, 80, 72}, 20, 39);
        case eCityMaterial::kWallBrick:
        case eCityMaterial::kWallStone:
        case eCityMaterial::kWallStucco:
        case eCityMaterial::kWallGlass:
        case eCityMaterial::kWallConcrete:
            // The distance from the first wall material is the style, for example kWallGlass -
            // kWallBrick = 3. The wall, shop and lit groups must therefore each stay consecutive
            // and in the order of eBuildingStyle.
            return Facade(static_cast<eBuildingStyle>(static_cast<int32_t>(material) -
                                                      static_cast<int32_t>(eCityMaterial::kWallBrick)),
                          false);
        case eCityMaterial::kShopBrick:
        case eCityMaterial::kShopStone:
        case eCityMaterial::kShopStucco:
        case eCityMaterial::kShopGlass:
        case eCityMaterial::kShopConcrete:
            return ShopFront(static_cast<eBuildingStyle>(static_cast<int32_t>(material) -
                                                         static_cast<int32_t>(eCityMaterial::kShopBrick)),
                             false);
        case eCityMaterial::kLitBrick:
        case eCityMaterial::kLitStone:
        case eCityMaterial::kLitStucco:
        case eCityMaterial::kLitGlass:
        case eCityMaterial::kLitConcrete:
            return Facade(static_cast<eBuildingStyle>(static_cast<int32_t>(material) -
                                                      static_cast<int32_t>(eCityMaterial::kLitBrick)),
                          true);
        case eCityMaterial::kLitShops: return ShopFront(eBuildingStyle::kBrick, true);
        case eCityMaterial::kRoofGravel: {
            cPicture p(64, 64);
            p.Fill({152, 148, 138});
            p.Noise(2, 16, 41);
            p.Noise(16, 8, 42);
            return p;
        }
        case eCityMaterial::kRoofTar: {
            // Bitumen sheets, patched.
            cPicture p(64, 64);
            p.Fill({100, 84, 74});
            p.Noise(16, 10, 43);
            p.Noise(2, 5, 44);
            // Patches go on after the noise, so they stay flat and stand out from the grainy
            // sheets.
            p.Rect(10, 40, 26, 52, {88, 74, 66});
            p.Rect(44, 8, 58, 18, {108, 92, 80});
            return p;
        }
        case eCityMaterial::kRoofMembrane: {
            // Pale sheets with faint welded seams every 8 units.
            cPicture p(64, 64);
            p.Fill({150, 160, 150});
            p.Noise(16, 6, 45);
            p.Noise(2, 3, 46);
            // One row and one column are enough: repeating the picture completes the grid of
            // seams.
            p.Rect(0, 0, 64, 1, {136, 146, 136});
            p.Rect(0, 0, 1, 64, {136, 146, 136});
            return p;
        }
        case eCityMaterial::kCoping: {
            cPicture p(32, 32);
            p.Fill({190, 186, 176});
            p.Noise(2, 6, 47);
            return p;
        }
        case eCityMaterial::kRoofHousing: {
            cPicture p(32, 32);
            p.Fill({164, 162, 154});
            p.Noise(4, 8, 49);
            return p;
        }
        case eCityMaterial::kGarageDoor: {
            cPicture p(64, 32);
            p.Fill({150, 148, 140});
            p.Noise(4, 5, 51);
            p.Rect(14, 4, 50, 32, {96, 110, 126});
            // The grooves stop one pixel short of the door's sides, leaving a plain border.
            for (int32_t y = 6; y < 32; y += 3) p.Rect(15, y, 49, y + 1, {74, 86, 100});
            return p;
        }
        case eCityMaterial::kBark: {
            cPicture p(16, 16);
            p.Fill({86, 64, 44});
            p.Noise(2, 12, 53);
            return p;
        }
        case eCityMaterial::kFoliage: {
            cPicture p(32, 32);
            p.Fill({58, 112, 46});
            p.Noise(4, 22, 55);
            return p;
        }
        case eCityMaterial::kStallOpen: {
            cPicture p(32, 32);
            for (int32_t x = 0; x < 32; x += 8) {
                p.Rect(x, 0, x + 4, 12, {210, 40, 40});
                p.Rect(x + 4, 0, x + 8, 12, {240, 240, 230});
            }
            p.Rect(0, 12, 32, 32, {150, 110, 70});
            p.Noise(4, 8, 57);
            return p;
        }
        case eCityMaterial::kStallClosed: {
            cPicture p(32, 32);
            p.Fill({120, 124, 128});
            for (int32_t y = 0; y < 32; y += 4) p.Rect(0, y, 32, y + 1, {90, 94, 98});
            return p;
        }
        case eCityMaterial::kLampPool: return Glow(64, {255, 214, 150}, 150, 1.6);
        case eCityMaterial::kTreeShadow: return Glow(32, {0, 0, 0}, 110, 0.7);
        case eCityMaterial::kWater: {
            cPicture p(32, 32);
            p.Fill({214, 232, 244});
            // Strong noise on a pale base: a shift of 13 gives {227, 245, 257}, and blue is
            // clamped to 255, so the brightest spots drift towards white.
            p.Noise(8, 26, 59);
            return p;
        }
        case eCityMaterial::kCount: break;
    }
    // Reached only for a value without a recipe, such as kCount: a plain white square.
    return cPicture(8, 8);
}

// A new material falls through to rgb565, which has no alpha, so one that relies on transparency
// needs a case of its own here.
const char* FormatOf(eCityMaterial material) {
    switch (material) {
        case eCityMaterial::kGrass:
        case eCityMaterial::kSeabed:
        case eCityMaterial::kFoliage:
        case eCityMaterial::kWater:
            // Smooth pictures, which the encoder's block colours keep.
            return "pvrtc4";
        case eCityMaterial::kSquare:
        case eCityMaterial::kPavement:
        case eCityMaterial::kPath:
            return "png";
        case eCityMaterial::kLitBrick:
        case eCityMaterial::kLitStone:
        case eCityMaterial::kLitStucco:
        case eCityMaterial::kLitGlass:
        case eCityMaterial::kLitConcrete:
        case eCityMaterial::kLitShops:
        case eCityMaterial::kLampPool:
        case eCityMaterial::kTreeShadow:
            return "rgba";
        case eCityMaterial::kStallOpen:
        case eCityMaterial::kStallClosed:
            return "rgba4444";
        default:
            return "rgb565";
    }
}

}  // namespace

// The format points to a string literal, so it stays valid however long the texture is kept.
sCityTexture PaintCityTexture(eCityMaterial material) { return {Paint(material).Take(), FormatOf(material)}; }

bool EncodeCityTextures(std::vector<std::vector<uint8_t>>& out, std::string* error) {
    out.clear();
    for (size_t m = 0; m < kCityMaterialCount; ++m) {
        const sCityTexture texture = PaintCityTexture(static_cast<eCityMaterial>(m));
        // The entry is added first and filled in place, so an index in out equals the material's
        // number. On failure the loop stops, and out keeps the earlier files plus the entry that
        // failed; callers must go by the return value.
        out.emplace_back();
        if (!EncodeTexture(texture.picture, texture.format, out.back(), error)) return false;
    }
    return true;
}

sCityColour MeanCityColour(eCityMaterial material) {
    const sTexturePicture picture = Paint(material).Take();
    sCityColour mean;
    double count = 0;
    for (size_t i = 0; i + 3 < picture.rgba.size(); i += 4) {
        // Leaves out only pixels with alpha 0; fainter ones count in full, without weighting. The
        // mean of a lit facade is thus that of its lit panes, not darkened by the empty black
        // around them.
        if (picture.rgba[i + 3] == 0) continue;
        mean.r += picture.rgba[i];
        mean.g += picture.rgba[i + 1];
        mean.b += picture.rgba[i + 2];
        ++count;
    }
    // If no pixel counted, the mean stays black instead of dividing by zero.
    if (count > 0) {
        mean.r /= count;
        mean.g /= count;
        mean.b /= count;
    }
    return mean;
}
