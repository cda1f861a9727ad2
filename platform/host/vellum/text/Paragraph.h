#pragma once
// A paragraph of styled spans, shaped with HarfBuzz and broken into lines
// at word boundaries (after spaces; a word longer than the line breaks
// between characters; "\n" always breaks). Positions are logical pixels from
// the paragraph's top-left corner; drawing turns them into pixels.
//
// A tab draws nothing and advances by kTabAdvance, which puts text after a
// tab at a line's start on the first tab stop; it aligns to no later stop.
//
// Its width is that of its longest line, at most the width it was given;
// lines are aligned within it. A line's height is the largest among its
// spans: the size times the line height where a span gives one (its ascent
// and descent scaled alike), the face's own ascent plus descent otherwise.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/host/vellum/text/FontSet.h"

struct sTextStyle {
    uint32_t color = 0xFFFFFFFF;  // ARGB
    double size = 14.0;
    int weight = 400;
    std::optional<double> lineHeight;  // a multiple of the size
    bool underline = false;
    bool operator==(const sTextStyle&) const = default;
};

// A style of colour, size and weight, the rest as by default.
inline sTextStyle TextStyle(uint32_t color, double size, int weight = 400) {
    sTextStyle style;
    style.color = color;
    style.size = size;
    style.weight = weight;
    return style;
}

struct sTextSpan {
    std::string text;
    sTextStyle style;
    bool operator==(const sTextSpan&) const = default;
};

enum class eTextAlign : uint8_t { Left, Center, Right };

struct sTextBox {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
    bool Contains(double px, double py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};

struct sPlacedGlyph {
    uint32_t glyph = 0;
    float x = 0.0f;  // the pen position on the baseline
    float y = 0.0f;
    float size = 0.0f;  // the font size, text scale applied
    eFontFace face = eFontFace::Regular;
    uint32_t color = 0;
};

struct sUnderline {
    sTextBox box;
    uint32_t color = 0;
};

// The part of one span on one line, for hit tests.
struct sSpanBox {
    uint16_t span = 0;
    sTextBox box;
};

class cParagraph {
public:
    // In logical pixels, at a text scale of 1.
    static constexpr double kTabAdvance = 28.0;

    void Layout(const cFontSet& fonts, std::span<const sTextSpan> spans, double maxWidth, eTextAlign align,
                double textScale);

    double Width() const { return mWidth; }
    double Height() const { return mHeight; }
    size_t LineCount() const { return mLineCount; }
    const std::vector<sPlacedGlyph>& Glyphs() const { return mGlyphs; }
    const std::vector<sUnderline>& Underlines() const { return mUnderlines; }
    // The span under the point, if any.
    std::optional<uint16_t> SpanAt(double x, double y) const;

private:
    struct sItem {
        uint32_t glyph;
        double advance;
        double offsetX;
        double offsetY;
        uint16_t span;
        bool space;       // a break may follow; does not count at a line's end
        bool forcedBreak; // "\n": ends the line, draws nothing
        bool blank = false;  // a tab: advances, draws nothing
    };
    struct sLine {
        size_t begin;
        size_t end;
        double width;  // without trailing spaces
    };

    void Shape(const cFontSet& fonts, std::span<const sTextSpan> spans, double textScale);
    void BreakLines(double limit);
    void Place(const cFontSet& fonts, std::span<const sTextSpan> spans, eTextAlign align, double textScale);

    std::vector<sItem> mItems;
    std::vector<sLine> mLines;
    std::vector<sPlacedGlyph> mGlyphs;
    std::vector<sUnderline> mUnderlines;
    std::vector<sSpanBox> mSpanBoxes;
    double mWidth = 0.0;
    double mHeight = 0.0;
    size_t mLineCount = 0;
};
