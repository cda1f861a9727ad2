#pragma once
// The App side's plain geometry: points, sizes and rectangles in logical
// pixels (y grows downwards), edge insets, alignments, box constraints and
// 32-bit ARGB colours.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

constexpr double kUnbounded = std::numeric_limits<double>::infinity();

struct sPoint {
    double x = 0.0;
    double y = 0.0;
    sPoint operator+(sPoint o) const { return {x + o.x, y + o.y}; }
    sPoint operator-(sPoint o) const { return {x - o.x, y - o.y}; }
    bool operator==(const sPoint&) const = default;
};

struct sSize {
    double width = 0.0;
    double height = 0.0;
    bool operator==(const sSize&) const = default;
};

struct sRect {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;

    static sRect FromOrigin(sPoint origin, sSize size) { return {origin.x, origin.y, size.width, size.height}; }
    double Right() const { return x + width; }
    double Bottom() const { return y + height; }
    sPoint Center() const { return {x + width / 2.0, y + height / 2.0}; }
    bool Contains(sPoint p) const { return p.x >= x && p.y >= y && p.x < Right() && p.y < Bottom(); }
    bool IsEmpty() const { return width <= 0.0 || height <= 0.0; }
    sRect Intersect(const sRect& o) const {
        const double left = std::max(x, o.x);
        const double top = std::max(y, o.y);
        const double right = std::min(Right(), o.Right());
        const double bottom = std::min(Bottom(), o.Bottom());
        return {left, top, std::max(0.0, right - left), std::max(0.0, bottom - top)};
    }
    bool operator==(const sRect&) const = default;
};

struct sEdgeInsets {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;

    static sEdgeInsets All(double v) { return {v, v, v, v}; }
    static sEdgeInsets Symmetric(double horizontal, double vertical) {
        return {horizontal, vertical, horizontal, vertical};
    }
    double Horizontal() const { return left + right; }
    double Vertical() const { return top + bottom; }
    bool operator==(const sEdgeInsets&) const = default;
};

// -1 is the left or top edge, 0 the centre, 1 the right or bottom edge.
struct sAlignment {
    double x = 0.0;
    double y = 0.0;

    static constexpr sAlignment TopLeft() { return {-1.0, -1.0}; }
    static constexpr sAlignment TopCenter() { return {0.0, -1.0}; }
    static constexpr sAlignment TopRight() { return {1.0, -1.0}; }
    static constexpr sAlignment CenterLeft() { return {-1.0, 0.0}; }
    static constexpr sAlignment Center() { return {0.0, 0.0}; }
    static constexpr sAlignment CenterRight() { return {1.0, 0.0}; }
    static constexpr sAlignment BottomLeft() { return {-1.0, 1.0}; }
    static constexpr sAlignment BottomCenter() { return {0.0, 1.0}; }
    static constexpr sAlignment BottomRight() { return {1.0, 1.0}; }

    // Where a child of the given size goes inside a box of the given size.
    sPoint Place(sSize box, sSize child) const {
        return {(box.width - child.width) * (x + 1.0) / 2.0, (box.height - child.height) * (y + 1.0) / 2.0};
    }
    // The point of a box this alignment names.
    sPoint Within(const sRect& box) const {
        return {box.x + box.width * (x + 1.0) / 2.0, box.y + box.height * (y + 1.0) / 2.0};
    }
    bool operator==(const sAlignment&) const = default;
};

// The sizes a node may take: each side between its minimum and maximum (the
// maximum may be unbounded).
struct sConstraints {
    double minWidth = 0.0;
    double maxWidth = kUnbounded;
    double minHeight = 0.0;
    double maxHeight = kUnbounded;

    static sConstraints Tight(sSize size) { return {size.width, size.width, size.height, size.height}; }
    static sConstraints Loose(sSize size) { return {0.0, size.width, 0.0, size.height}; }

    sConstraints Loosen() const { return {0.0, maxWidth, 0.0, maxHeight}; }
    sConstraints Deflate(const sEdgeInsets& insets) const {
        const double h = insets.Horizontal();
        const double v = insets.Vertical();
        return {std::max(0.0, minWidth - h), std::max(0.0, maxWidth - h), std::max(0.0, minHeight - v),
                std::max(0.0, maxHeight - v)};
    }
    // These constraints kept inside the other ones.
    sConstraints Enforce(const sConstraints& o) const {
        return {std::clamp(minWidth, o.minWidth, o.maxWidth), std::clamp(maxWidth, o.minWidth, o.maxWidth),
                std::clamp(minHeight, o.minHeight, o.maxHeight), std::clamp(maxHeight, o.minHeight, o.maxHeight)};
    }
    double ConstrainWidth(double w) const { return std::clamp(w, minWidth, maxWidth); }
    double ConstrainHeight(double h) const { return std::clamp(h, minHeight, maxHeight); }
    sSize Constrain(sSize s) const { return {ConstrainWidth(s.width), ConstrainHeight(s.height)}; }
    // The largest size allowed, or the smallest along an unbounded side.
    sSize Biggest() const {
        return {std::isinf(maxWidth) ? minWidth : maxWidth, std::isinf(maxHeight) ? minHeight : maxHeight};
    }
    sSize Smallest() const { return {minWidth, minHeight}; }
    bool operator==(const sConstraints&) const = default;
};

// A colour as 0xAARRGGBB.
using tColor = uint32_t;

constexpr tColor kWhite = 0xFFFFFFFF;
constexpr tColor kBlack = 0xFF000000;
constexpr tColor kTransparent = 0x00000000;

constexpr uint8_t ColorAlpha(tColor c) { return static_cast<uint8_t>(c >> 24); }
constexpr tColor WithAlpha(tColor c, uint8_t alpha) { return (c & 0x00FFFFFF) | (tColor{alpha} << 24); }
