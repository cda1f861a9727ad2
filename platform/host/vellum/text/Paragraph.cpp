/*
 * Turns styled text into placed glyphs, underlines and hit-test boxes in three passes that share
 * the member vectors. Shape fills mItems with one entry per glyph, tab or newline; BreakLines cuts
 * that list into index ranges in mLines; Place walks the ranges and writes the results. The passes
 * must run in this order, and Layout sets mWidth before Place because alignment measures against
 * it. SpanAt reads only the boxes left by the last Layout.
 */
#include "platform/host/vellum/text/Paragraph.h"

#include <algorithm>
#include <string_view>

namespace {

// A small slack so that a line exactly as wide as the room does not wrap
// through rounding.
constexpr double kFitSlack = 1e-6;

// In logical pixels, with font size and text scale already applied, unlike the fractions in
// sFaceMetrics.
struct sLineMetrics {
    double ascent = 0.0;
    double descent = 0.0;
};

// A given line height is shared out in the face's own proportion of ascent to descent. With ascent
// 0.9, descent 0.3, size 10 and line height 1.8, the total is 18, split into 13.5 above the
// baseline and 4.5 below. A face without any extent puts the whole total above the baseline, which
// avoids dividing by zero.
sLineMetrics MetricsOf(const cFontSet& fonts, const sTextStyle& style, double textScale) {
    const double size = style.size * textScale;
    const sFaceMetrics& face = fonts.Metrics(cFontSet::FaceForWeight(style.weight));
    if (style.lineHeight) {
        const double total = *style.lineHeight * size;
        const double natural = face.ascent + face.descent;
        const double ascent = natural > 0.0 ? total * face.ascent / natural : total;
        return {ascent, total - ascent};
    }
    return {face.ascent * size, face.descent * size};
}

}  // namespace

// The items hold span indices, not styles, so Shape and Place must get the same spans. The results
// copy colour, size and face, and so don't need the spans after the call.
void cParagraph::Layout(const cFontSet& fonts, std::span<const sTextSpan> spans, double maxWidth,
                        eTextAlign align, double textScale) {
    Shape(fonts, spans, textScale);

    // The widest line when nothing wraps bounds the paragraph's width.
    double widest = 0.0;
    double line = 0.0;
    double ink = 0.0;
    for (const sItem& item : mItems) {
        if (item.forcedBreak) {
            widest = std::max(widest, ink);
            line = ink = 0.0;
            continue;
        }
        line += item.advance;
        // Spaces add to the line but reach the ink only once something visible follows: advances
        // 10, 10 and a space of 5 leave ink at 20.
        if (!item.space) ink = line;
    }
    widest = std::max(widest, ink);
    mWidth = std::min(widest, std::max(0.0, maxWidth));

    BreakLines(maxWidth + kFitSlack);
    Place(fonts, spans, align, textScale);
}

void cParagraph::Shape(const cFontSet& fonts, std::span<const sTextSpan> spans, double textScale) {
    mItems.clear();
    hb_buffer_t* buffer = hb_buffer_create();
    for (size_t spanIndex = 0; spanIndex < spans.size(); ++spanIndex) {
        const sTextSpan& span = spans[spanIndex];
        const eFontFace face = cFontSet::FaceForWeight(span.style.weight);
        // Font units to logical pixels: at size 16, scale 1 and 2048 units per em the factor is
        // 1/128, so an advance of 1024 becomes 8.
        const double scale = span.style.size * textScale / fonts.UnitsPerEm(face);
        const auto index = static_cast<uint16_t>(spanIndex);
        std::string_view rest = span.text;
        while (true) {
            // Newlines are cut out before shaping, so HarfBuzz never sees them. "a\n\nb" gives the
            // pieces "a", "" and "b" with two forced breaks; the empty piece is not shaped.
            const size_t lineEnd = rest.find('\n');
            const std::string_view piece = rest.substr(0, lineEnd);
            if (!piece.empty()) {
                hb_buffer_clear_contents(buffer);
                hb_buffer_add_utf8(buffer, piece.data(), static_cast<int>(piece.size()), 0,
                                   static_cast<int>(piece.size()));
                // Clearing the buffer also drops its direction and script, so they are guessed
                // anew for each piece.
                hb_buffer_guess_segment_properties(buffer);
                hb_shape(fonts.ShapingFont(face), buffer, nullptr, 0);
                unsigned count = 0;
                const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
                const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
                for (unsigned i = 0; i < count; ++i) {
                    // The cluster is a byte offset into the piece, which leads from a glyph back
                    // to its character. Only the ASCII space and the tab become break points; a
                    // no-break space does not.
                    const char at = infos[i].cluster < piece.size() ? piece[infos[i].cluster] : '\0';
                    if (at == '\t') {
                        // The font has no glyph for it: its stand-in would show.
                        mItems.push_back({0, kTabAdvance * textScale, 0.0, 0.0, index, true, false, true});
                        continue;
                    }
                    mItems.push_back({infos[i].codepoint, positions[i].x_advance * scale,
                                      positions[i].x_offset * scale, positions[i].y_offset * scale, index,
                                      at == ' ', false});
                }
            }
            if (lineEnd == std::string_view::npos) break;
            // The break keeps its span, so a line holding nothing else takes its height from that
            // span's style.
            mItems.push_back({0, 0.0, 0.0, 0.0, index, false, true});
            rest.remove_prefix(lineEnd + 1);
        }
    }
    hb_buffer_destroy(buffer);
}

// Splits mItems into half-open ranges that join without gaps. Words are sought across span
// borders, so a change of style inside a word gives no place to break.
void cParagraph::BreakLines(double limit) {
    mLines.clear();
    size_t lineBegin = 0;
    double lineWidth = 0.0;  // with trailing spaces
    double lineInk = 0.0;    // without them
    const auto close = [&](size_t end) {
        mLines.push_back({lineBegin, end, lineInk});
        lineBegin = end;
        lineWidth = lineInk = 0.0;
    };
    size_t i = 0;
    while (i < mItems.size()) {
        if (mItems[i].forcedBreak) {
            // The newline belongs to the line it ends: "a\n" gives the ranges [0, 2) and [2, 2).
            close(i + 1);
            ++i;
            continue;
        }
        // One word: what is not space, then its trailing spaces.
        size_t wordEnd = i;
        double wordInk = 0.0;
        while (wordEnd < mItems.size() && !mItems[wordEnd].forcedBreak && !mItems[wordEnd].space) {
            wordInk += mItems[wordEnd++].advance;
        }
        double wordFull = wordInk;
        while (wordEnd < mItems.size() && !mItems[wordEnd].forcedBreak && mItems[wordEnd].space) {
            wordFull += mItems[wordEnd++].advance;
        }
        // Only the ink has to fit; trailing spaces may hang over. With a limit of 50 and 25
        // already used, a word of 25 stays whatever follows it. The first test keeps a word at a
        // line's start from leaving an empty line behind.
        if (lineBegin < i && lineWidth + wordInk > limit) close(i);
        if (lineBegin == i && wordInk > limit) {
            // Too long for any line: break between its characters.
            for (size_t k = i; k < wordEnd; ++k) {
                if (!mItems[k].space) {
                    // Each line takes at least one glyph, even one wider than the limit. With a
                    // limit of 25 and five glyphs of 10, the lines hold 2, 2 and 1.
                    if (lineBegin < k && lineWidth + mItems[k].advance > limit) close(k);
                    lineWidth += mItems[k].advance;
                    lineInk = lineWidth;
                } else {
                    lineWidth += mItems[k].advance;
                }
            }
        } else {
            lineInk = lineWidth + wordInk;
            lineWidth += wordFull;
        }
        i = wordEnd;
    }
    // The last line, which may be empty after a forced break or in an empty
    // paragraph: it still takes up a line's height.
    mLines.push_back({lineBegin, mItems.size(), lineInk});
}

void cParagraph::Place(const cFontSet& fonts, std::span<const sTextSpan> spans, eTextAlign align,
                       double textScale) {
    mGlyphs.clear();
    mUnderlines.clear();
    mSpanBoxes.clear();
    mLineCount = mLines.size();
    // The share of the free room that goes to the left of a line: width 100 and a line of 60 start
    // at x = 20 when centred.
    const double alignFactor = align == eTextAlign::Left ? 0.0 : align == eTextAlign::Center ? 0.5 : 1.0;
    // Stands in when an index has no span, so a paragraph without spans still gets the height of
    // one default line.
    const sTextStyle fallback;
    const auto styleOf = [&](uint16_t span) -> const sTextStyle& {
        return span < spans.size() ? spans[span].style : fallback;
    };

    double top = 0.0;
    // Carried from line to line: an empty last line has no items and takes the style of the item
    // before it.
    uint16_t lastSpan = 0;
    for (const sLine& line : mLines) {
        sLineMetrics metrics;
        if (line.begin == line.end) {
            metrics = MetricsOf(fonts, styleOf(lastSpan), textScale);
        }
        for (size_t i = line.begin; i < line.end; ++i) {
            const sLineMetrics item = MetricsOf(fonts, styleOf(mItems[i].span), textScale);
            metrics.ascent = std::max(metrics.ascent, item.ascent);
            metrics.descent = std::max(metrics.descent, item.descent);
        }
        const double height = metrics.ascent + metrics.descent;
        const double baseline = top + metrics.ascent;

        double x = (mWidth - line.width) * alignFactor;
        size_t runBegin = line.begin;
        double runX = x;
        // Ends a run of items from one span, reaching from runX to the current x. It must be
        // called before runBegin and runX move on. Trailing spaces lie inside the run, so box and
        // underline cover them too.
        const auto closeRun = [&](size_t end) {
            if (runBegin >= end) return;
            const uint16_t span = mItems[runBegin].span;
            mSpanBoxes.push_back({span, {runX, top, x - runX, height}});
            const sTextStyle& style = styleOf(span);
            if (style.underline && x > runX) {
                const double size = style.size * textScale;
                const sFaceMetrics& face = fonts.Metrics(cFontSet::FaceForWeight(style.weight));
                // At least one logical pixel: 0.05 of size 14 would be 0.7 and becomes 1.
                const double thickness = std::max(face.underlineThickness * size, 1.0);
                mUnderlines.push_back({{runX, baseline + face.underlinePosition * size, x - runX, thickness},
                                       style.color});
            }
        };
        for (size_t i = line.begin; i < line.end; ++i) {
            const sItem& item = mItems[i];
            lastSpan = item.span;
            if (item.span != mItems[runBegin].span) {
                closeRun(i);
                runBegin = i;
                runX = x;
            }
            if (item.forcedBreak) continue;
            if (item.blank) {
                x += item.advance;
                continue;
            }
            const sTextStyle& style = styleOf(item.span);
            // HarfBuzz offsets point up while y here grows downwards, hence the minus.
            mGlyphs.push_back({item.glyph, static_cast<float>(x + item.offsetX),
                               static_cast<float>(baseline - item.offsetY),
                               static_cast<float>(style.size * textScale), cFontSet::FaceForWeight(style.weight),
                               style.color});
            x += item.advance;
        }
        closeRun(line.end);
        top += height;
    }
    mHeight = top;
}

// Box edges are half-open, so a point on the border of two neighbours belongs to the right or
// lower one. Beside a short line there is no box and so no span.
std::optional<uint16_t> cParagraph::SpanAt(double x, double y) const {
    for (const sSpanBox& box : mSpanBoxes) {
        if (box.box.Contains(x, y)) return box.span;
    }
    return std::nullopt;
}
