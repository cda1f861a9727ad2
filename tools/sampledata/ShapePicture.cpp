/*
 * Draws a text description of shapes into a pixel canvas and hands the result on as a picture, PNG
 * bytes or a texture. The first line gives the size and creates the canvas; each later line is
 * read in full, then painted over what is there, so the order of lines is the order of layers.
 * Soft fills compute a colour per pixel, while hard-edged shapes supply a signed distance from
 * which the canvas works out how much of a pixel they cover. Colours stay premultiplied while
 * painting and become straight 8-bit values only when the picture is taken out.
 */
#include "tools/sampledata/ShapePicture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "tools/sampledata/SourceText.h"

namespace {

// 4 x 4 gives 16 samples, so an edge pixel's coverage comes in steps of one sixteenth.
constexpr int kSamplesPerSide = 4;

// A colour with its channels from 0 to 1, premultiplied by its alpha.
struct sColour {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
    double a = 0.0;

    // 0x80FCAF17 has alpha 128 / 255 = 0.502, and its red 252 / 255 = 0.988 is stored as 0.988 x
    // 0.502 = 0.496.
    static sColour FromArgb(uint32_t argb) {
        const double a = ((argb >> 24) & 0xFF) / 255.0;
        return {((argb >> 16) & 0xFF) / 255.0 * a, ((argb >> 8) & 0xFF) / 255.0 * a, (argb & 0xFF) / 255.0 * a, a};
    }
    // Scaling the four channels together thins the colour without changing its hue, which is how
    // coverage and the glow's fading are applied.
    sColour Scaled(double by) const { return {r * by, g * by, b * by, a * by}; }
    // Mixing premultiplied values means a transparent end adds no tint of its own to the colours
    // between. Callers keep t within 0 to 1.
    static sColour Mix(const sColour& from, const sColour& to, double t) {
        return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                from.a + (to.a - from.a) * t};
    }
};

// A position in pixels. Pixel (x, y) spans x to x + 1 and y to y + 1, so its centre lies at x +
// 0.5, y + 0.5.
struct sPoint2 {
    double x = 0.0;
    double y = 0.0;
};

// The picture being painted. Shade and Cover clip their box to the canvas, which is what keeps
// Blend, with no bounds check of its own, inside mPixels.
class cCanvas {
public:
    // The pixels start with zero in all channels, which is fully transparent. Both sides must be
    // positive; DrawShapePicture checks them first.
    cCanvas(int32_t width, int32_t height)
        : mWidth(width), mHeight(height), mPixels(static_cast<size_t>(width) * height) {}

    int32_t Width() const { return mWidth; }
    int32_t Height() const { return mHeight; }

    // Source over, premultiplied.
    void Blend(int32_t x, int32_t y, const sColour& colour) {
        sColour& to = mPixels[static_cast<size_t>(y) * mWidth + x];
        // What is already there shows through by the share the new colour leaves open: white at
        // alpha 0.5 over opaque black gives 0.5 + 0 x 0.5 = 0.5 grey and alpha 0.5 + 1 x 0.5 = 1.
        const double keep = 1.0 - colour.a;
        to = {colour.r + to.r * keep, colour.g + to.g * keep, colour.b + to.b * keep, colour.a + to.a * keep};
    }

    // Every pixel, given the colour its centre gets.
    template <typename ColourAt>
    void Shade(const ColourAt& colourAt) {
        Shade({0.0, 0.0, double(mWidth), double(mHeight)}, colourAt);
    }
    // The pixels of the box (left, top, right, bottom) alike.
    template <typename ColourAt>
    void Shade(std::array<double, 4> box, const ColourAt& colourAt) {
        // Rounding outwards takes in pixels the box only touches: from 12.3 to 20.2 the columns
        // are 12 to 20. The clamp lets a shape hang over the canvas edge, and a box wholly outside
        // leaves nothing to loop over.
        const int32_t left = std::clamp(static_cast<int32_t>(std::floor(box[0])), 0, mWidth);
        const int32_t top = std::clamp(static_cast<int32_t>(std::floor(box[1])), 0, mHeight);
        const int32_t right = std::clamp(static_cast<int32_t>(std::ceil(box[2])), 0, mWidth);
        const int32_t bottom = std::clamp(static_cast<int32_t>(std::ceil(box[3])), 0, mHeight);
        for (int32_t y = top; y < bottom; ++y) {
            for (int32_t x = left; x < right; ++x) Blend(x, y, colourAt(sPoint2{x + 0.5, y + 0.5}));
        }
    }

    // The pixels of the box (left, top, right, bottom) covered by a shape,
    // given by its signed distance (negative inside): a pixel whose centre
    // lies farther than half its diagonal from the edge is wholly in or out;
    // the others get the share of their samples inside.
    template <typename Distance>
    void Cover(std::array<double, 4> box, const sColour& colour, const Distance& distance) {
        const int32_t left = std::clamp(static_cast<int32_t>(std::floor(box[0])), 0, mWidth);
        const int32_t top = std::clamp(static_cast<int32_t>(std::floor(box[1])), 0, mHeight);
        const int32_t right = std::clamp(static_cast<int32_t>(std::ceil(box[2])), 0, mWidth);
        const int32_t bottom = std::clamp(static_cast<int32_t>(std::ceil(box[3])), 0, mHeight);
        // Just above sqrt(0.5) = 0.70711, the distance from a pixel's centre to its corner. A
        // signed distance changes by at most one per pixel travelled, so beyond this value the
        // edge cannot cross the pixel.
        constexpr double kHalfDiagonal = 0.7072;
        constexpr double kStep = 1.0 / kSamplesPerSide;
        for (int32_t y = top; y < bottom; ++y) {
            for (int32_t x = left; x < right; ++x) {
                const double centre = distance(sPoint2{x + 0.5, y + 0.5});
                if (centre > kHalfDiagonal) continue;
                if (centre < -kHalfDiagonal) {
                    Blend(x, y, colour);
                    continue;
                }
                int hits = 0;
                for (int sy = 0; sy < kSamplesPerSide; ++sy) {
                    for (int sx = 0; sx < kSamplesPerSide; ++sx) {
                        // The samples sit at 1/8, 3/8, 5/8 and 7/8 of the pixel in each direction,
                        // and one exactly on the edge counts as inside.
                        hits += distance(sPoint2{x + (sx + 0.5) * kStep, y + (sy + 0.5) * kStep}) <= 0.0 ? 1 : 0;
                    }
                }
                // Coverage scales the colour's alpha: 6 of 16 samples inside give 0.375, so an
                // opaque colour goes on with alpha 0.375.
                if (hits > 0) Blend(x, y, colour.Scaled(hits / double(kSamplesPerSide * kSamplesPerSide)));
            }
        }
    }

    // Straight 8-bit RGBA, rows from the top.
    sTexturePicture Picture() const {
        sTexturePicture picture{mWidth, mHeight, {}};
        picture.rgba.reserve(mPixels.size() * 4);
        // Clamping first absorbs small rounding overshoots, which would otherwise wrap round in
        // the byte.
        const auto byte = [](double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
        for (const sColour& p : mPixels) {
            // A fully transparent pixel has no colour to recover; the factor 0 avoids a division
            // by zero and writes it as 0, 0, 0, 0.
            const double unpremultiply = p.a > 0.0 ? 1.0 / p.a : 0.0;
            picture.rgba.insert(picture.rgba.end(),
                                {byte(p.r * unpremultiply), byte(p.g * unpremultiply), byte(p.b * unpremultiply),
                                 byte(p.a)});
        }
        return picture;
    }

private:
    int32_t mWidth;
    int32_t mHeight;
    // Row after row from the top, premultiplied; pixel (x, y) is at y * mWidth + x.
    std::vector<sColour> mPixels;
};

double Distance(sPoint2 a, sPoint2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

double DistanceToSegment(sPoint2 p, sPoint2 a, sPoint2 b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    // t is where p falls along the segment, held between the ends. For a = (0, 0) and b = (10, 0),
    // point (5, 3) has t = 0.5 and distance 3, while (12, 0) is held to t = 1 and distance 2,
    // which gives lines their round ends. A segment of no length counts as the point a.
    const double t = length2 > 0.0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
    return Distance(p, {a.x + dx * t, a.y + dy * t});
}

// Non-zero winding.
bool InsidePolygon(sPoint2 p, const std::vector<sPoint2>& corners) {
    int winding = 0;
    for (size_t i = 0; i < corners.size(); ++i) {
        const sPoint2 a = corners[i];
        // The remainder joins the last corner to the first, so a source need not repeat its first
        // corner.
        const sPoint2 b = corners[(i + 1) % corners.size()];
        const double side = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
        // Only edges crossing the height of p on one side of it count, up one way and down the
        // other. Taking one end as inclusive keeps a corner shared by two edges from counting
        // twice. For the corners (0, 0), (10, 0), (5, 8) and p = (5, 4), only the second edge
        // counts, with side 20, so winding is 1 and p is inside.
        if (a.y <= p.y && b.y > p.y && side > 0.0) ++winding;
        if (a.y > p.y && b.y <= p.y && side < 0.0) --winding;
    }
    return winding != 0;
}

// One picture line's words after its keyword, read in order.
class cArguments {
public:
    explicit cArguments(const std::vector<std::string_view>& words) : mWords(words) {}

    std::optional<double> Number() {
        if (mNext >= mWords.size()) return std::nullopt;
        // The word is used up even when it is no number, so callers can read all their arguments
        // first and test the results together.
        return ParseDecimal(mWords[mNext++]);
    }
    // A number that must not be negative.
    std::optional<double> Length() {
        const std::optional<double> value = Number();
        return value && *value >= 0.0 ? value : std::nullopt;
    }
    std::optional<sColour> Colour() {
        if (mNext >= mWords.size()) return std::nullopt;
        // The limits make the cast to 32 bits below lossless.
        const std::optional<int64_t> argb = ParseInteger(mWords[mNext++], 0, 0xFFFFFFFF);
        if (!argb) return std::nullopt;
        return sColour::FromArgb(static_cast<uint32_t>(*argb));
    }
    size_t Left() const { return mWords.size() - mNext; }

private:
    // A reference, so the words must outlive this object; PaintLine's caller holds them.
    const std::vector<std::string_view>& mWords;
    // Starts past the keyword in word 0.
    size_t mNext = 1;
};

// Paints one picture line; false when its words do not fit its shape.
bool PaintLine(const std::vector<std::string_view>& words, cCanvas& canvas) {
    // A shape's words are read and tested before it paints, so a refused line leaves the canvas
    // unchanged. words must not be empty.
    cArguments args(words);
    const std::string_view shape = words[0];
    if (shape == "fill") {
        const auto colour = args.Colour();
        if (!colour || args.Left() != 0) return false;
        canvas.Shade([&](sPoint2) { return *colour; });
        return true;
    }
    if (shape == "gradient") {
        // Declarators in one declaration are initialised from left to right, so the words are
        // taken in the order written. As arguments of a single call their order would not be
        // fixed.
        const auto x0 = args.Number(), y0 = args.Number(), x1 = args.Number(), y1 = args.Number();
        const auto from = args.Colour(), to = args.Colour();
        if (!x0 || !y0 || !x1 || !y1 || !from || !to || args.Left() != 0) return false;
        const double dx = *x1 - *x0;
        const double dy = *y1 - *y0;
        const double length2 = dx * dx + dy * dy;
        canvas.Shade([&](sPoint2 p) {
            // With ends (0, 0) and (0, 200), a point at y = 50 gets t = 0.25. Points before the
            // first end or past the second keep that end's colour, and two equal ends give the
            // first colour throughout.
            const double t = length2 > 0.0 ? std::clamp(((p.x - *x0) * dx + (p.y - *y0) * dy) / length2, 0.0, 1.0) : 0.0;
            return sColour::Mix(*from, *to, t);
        });
        return true;
    }
    if (shape == "glow") {
        const auto x = args.Number(), y = args.Number(), radius = args.Length();
        const auto colour = args.Colour();
        if (!x || !y || !radius || *radius <= 0.0 || !colour || args.Left() != 0) return false;
        canvas.Shade({*x - *radius, *y - *radius, *x + *radius, *y + *radius}, [&](sPoint2 p) {
            // t falls from 1 at the centre to 0 at the radius, which must not be 0 because it
            // divides. The curve t * t * (3 - 2t) flattens both ends: halfway out it gives 0.5, at
            // three quarters 0.156, so no rim shows.
            const double t = std::clamp(1.0 - Distance(p, {*x, *y}) / *radius, 0.0, 1.0);
            return colour->Scaled(t * t * (3.0 - 2.0 * t));
        });
        return true;
    }
    if (shape == "rect") {
        const auto x = args.Number(), y = args.Number(), width = args.Length(), height = args.Length();
        const auto colour = args.Colour();
        // A single word left over is the corner radius. With none the corners are square, and with
        // more the Left test below refuses the line.
        const std::optional<double> radius = args.Left() == 1 ? args.Length() : std::optional<double>(0.0);
        if (!x || !y || !width || !height || !colour || !radius || args.Left() != 0) return false;
        const double halfW = *width / 2.0;
        const double halfH = *height / 2.0;
        // A radius over half the shorter side is cut to it: 50 on an 80 x 40 box becomes 20,
        // giving round ends.
        const double r = std::min({*radius, halfW, halfH});
        const sPoint2 centre{*x + halfW, *y + halfH};
        canvas.Cover({*x, *y, *x + *width, *y + *height}, *colour, [&](sPoint2 p) {
            const double qx = std::abs(p.x - centre.x) - (halfW - r);
            const double qy = std::abs(p.y - centre.y) - (halfH - r);
            // The distance to the box shrunk by r, less r, which rounds the corners. For "rect 10
            // 10 80 40" with radius 6 the centre has qx = -34 and qy = -14, so the result is 0 -
            // 14 - 6 = -20, the way to the nearest edge.
            return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
        });
        return true;
    }
    if (shape == "circle" || shape == "ring") {
        const auto x = args.Number(), y = args.Number(), radius = args.Length();
        // Read before the colour, as the ring's words stand; a circle has no such word and uses
        // none up.
        const std::optional<double> lineWidth = shape == "ring" ? args.Length() : std::optional<double>(0.0);
        const auto colour = args.Colour();
        if (!x || !y || !radius || !lineWidth || !colour || args.Left() != 0) return false;
        const sPoint2 centre{*x, *y};
        const double reach = *radius + *lineWidth / 2.0;
        const bool ring = shape == "ring";
        canvas.Cover({*x - reach, *y - reach, *x + reach, *y + reach}, *colour, [&](sPoint2 p) {
            const double d = Distance(p, centre);
            // The line is centred on the radius: with radius 20 and width 3, d = 20 gives -1.5 and
            // d = 18.5 or 21.5 gives 0, the two edges.
            return ring ? std::abs(d - *radius) - *lineWidth / 2.0 : d - *radius;
        });
        return true;
    }
    if (shape == "line") {
        const auto x0 = args.Number(), y0 = args.Number(), x1 = args.Number(), y1 = args.Number();
        const auto width = args.Length();
        const auto colour = args.Colour();
        if (!x0 || !y0 || !x1 || !y1 || !width || !colour || args.Left() != 0) return false;
        const double half = *width / 2.0;
        canvas.Cover({std::min(*x0, *x1) - half, std::min(*y0, *y1) - half, std::max(*x0, *x1) + half,
                      std::max(*y0, *y1) + half},
                     *colour, [&](sPoint2 p) { return DistanceToSegment(p, {*x0, *y0}, {*x1, *y1}) - half; });
        return true;
    }
    if (shape == "polygon") {
        const auto colour = args.Colour();
        // The colour comes first because the number of corners is open. Six words are three
        // corners, and an odd count would leave an x without its y.
        if (!colour || args.Left() < 6 || args.Left() % 2 != 0) return false;
        std::vector<sPoint2> corners;
        // Starts inside out, so the first corner sets all four sides.
        std::array<double, 4> box{INFINITY, INFINITY, -INFINITY, -INFINITY};
        while (args.Left() > 0) {
            const auto x = args.Number(), y = args.Number();
            if (!x || !y) return false;
            corners.push_back({*x, *y});
            box = {std::min(box[0], *x), std::min(box[1], *y), std::max(box[2], *x), std::max(box[3], *y)};
        }
        canvas.Cover(box, *colour, [&](sPoint2 p) {
            double edge = INFINITY;
            for (size_t i = 0; i < corners.size(); ++i) {
                edge = std::min(edge, DistanceToSegment(p, corners[i], corners[(i + 1) % corners.size()]));
            }
            // The nearest edge gives the size and the winding the sign. An edge running through
            // the fill of a self-crossing polygon only leads to sampling there; the samples still
            // count as inside.
            return InsidePolygon(p, corners) ? -edge : edge;
        });
        return true;
    }
    return false;
}

// PaintLine reports no reason of its own, so this one text serves for each refused line and must
// follow the forms it accepts.
constexpr const char* kShapeForms =
    "expected \"fill <colour>\", \"gradient <x0> <y0> <x1> <y1> <colour> <colour>\", "
    "\"glow <x> <y> <radius> <colour>\", \"rect <x> <y> <width> <height> <colour> [radius]\", "
    "\"circle <x> <y> <radius> <colour>\", \"ring <x> <y> <radius> <width> <colour>\", "
    "\"line <x0> <y0> <x1> <y1> <width> <colour>\" or \"polygon <colour> <x> <y> ...\" "
    "(colours 0xAARRGGBB, three corners or more)";

}  // namespace

bool DrawShapePicture(std::string_view text, sTexturePicture& picture, std::string* error) {
    cSourceLines lines(text);
    std::vector<std::string_view> words;
    if (!lines.Next(words)) {
        SetError(error, "a picture needs its \"size <width> <height>\"");
        return false;
    }
    int32_t width = 0;
    int32_t height = 0;
    if (words[0] != "size" || words.size() != 3 || !ParseNumber(words[1], 1, kTextureSourceMaxSide, width) ||
        !ParseNumber(words[2], 1, kTextureSourceMaxSide, height)) {
        SetError(error, lines.Where() + "expected \"size <width> <height>\" first, each side 1 to " +
                            std::to_string(kTextureSourceMaxSide));
        return false;
    }
    cCanvas canvas(width, height);
    while (lines.Next(words)) {
        if (!PaintLine(words, canvas)) {
            SetError(error, lines.Where() + kShapeForms);
            return false;
        }
    }
    // Assigned only after the last line is painted, so a failure leaves the caller's picture as it
    // was.
    picture = canvas.Picture();
    return true;
}

bool ConvertShapePictureText(std::string_view text, std::vector<uint8_t>& png, std::string* error) {
    sTexturePicture picture;
    return DrawShapePicture(text, picture, error) && EncodePngPicture(picture, png, error);
}

// The && skips the encoding when drawing fails, so texture is then untouched and error holds the
// drawing's message.
bool ConvertShapeTextureText(std::string_view text, std::vector<uint8_t>& texture, std::string* error) {
    sTexturePicture picture;
    return DrawShapePicture(text, picture, error) && EncodeTexture(picture, "rgba", texture, error);
}
