#include "engine/renderer/TextBlock.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Game.h"
#include "engine/renderer/Fonts.h"
#include "engine/renderer/TextTable.h"
#include "tests/engine/renderer/GridFontTest.h"

namespace {

using font_test::tText;
using font_test::Units;

// Font 7 of the grid font in western languages: glyphs 12 - 1 = 11 units
// wide, 8 high, lines 10 apart.
constexpr int32_t kFont = 7;
constexpr int32_t kGlyph = 11;
constexpr int32_t kAllLines = 0xFFFF;

// A block sized for the text, laid out whole.
std::unique_ptr<cTextBlock> LaidOut(const tText& text, int32_t width, int32_t height,
                                    int32_t font = kFont, uint16_t alignment = kTextAlignLeft) {
    auto block = std::make_unique<cTextBlock>(width, height, font,
                                              static_cast<int32_t>(text.size()), 0);
    block->SetAlignment(alignment);
    block->SetText(Units(text), 0, kAllLines);
    return block;
}

class TextBlockTest : public GridFontTest {};

TEST_F(TextBlockTest, AbCdOneGlyphTooNarrowBreaksIntoTwoLinesAtThePredictedPixels) {
    // The whole line is 1 + 5 x 11 = 56 wide; the box is 55.
    const auto block = LaidOut(u"AB CD", 55, 100);
    EXPECT_EQ(block->height, 2 * kLineHeight);
    ASSERT_EQ(block->glyphs.vertexCount, 4 * 4);  // A, B, C, D: the space is not drawn

    Prepare2D();
    constexpr int32_t kOriginX = 2, kOriginY = 60;
    Iface().Translate(kOriginX, kOriginY, 0.0f);
    block->Draw(false, 1.0f);
    Iface().Flush();

    // Each glyph lights its left column over its 8 rows; line 1 sits 10 lower.
    constexpr int32_t kLine0Row = kOriginY - 4, kLine1Row = kOriginY - kLineHeight - 4;
    for (const int32_t row : {kLine0Row, kLine1Row}) {
        SCOPED_TRACE(row);
        EXPECT_TRUE(Lit(kOriginX, row, true));            // A / C
        EXPECT_TRUE(Lit(kOriginX + kGlyph, row, true));   // B / D
        EXPECT_TRUE(Lit(kOriginX + 1, row, false));
        EXPECT_TRUE(Lit(kOriginX + kGlyph - 1, row, false));
        EXPECT_TRUE(Lit(kOriginX + 2 * kGlyph, row, false));  // the space
        EXPECT_TRUE(Lit(kOriginX + 3 * kGlyph, row, false));  // C, had it not broken
        EXPECT_TRUE(Lit(kOriginX + 4 * kGlyph, row, false));
    }
    EXPECT_TRUE(Lit(kOriginX, kOriginY - kLineHeight + 1, false));  // between the lines
}

struct sAlignCase {
    const char* name;
    uint16_t alignment;
    int32_t start;
};

TEST_F(TextBlockTest, AlignmentPlacesTheLine) {
    // Nine glyphs: a line 1 + 99 = 100 wide in a box 400 wide.
    const sAlignCase cases[] = {
        {"left", kTextAlignLeft, 0},
        {"centre", kTextAlignCentre, 200 - 50},
        {"right", kTextAlignRight, 400 - 100},
    };
    for (const sAlignCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto block = LaidOut(u"AAAAAAAAA", 400, 100, kFont, c.alignment);
        ASSERT_EQ(block->glyphs.vertexCount, 9 * 4);
        EXPECT_EQ(block->glyphs.vertices[0].x, c.start);
        EXPECT_EQ(block->glyphs.vertices[35].x, c.start + 99);
        EXPECT_EQ(block->penX, c.start + 99);  // the line's end
        EXPECT_EQ(block->penY, 0);
    }
}

TEST_F(TextBlockTest, GlyphQuadsSampleTheirCells) {
    const auto block = LaidOut(u"B", 100, 100);
    ASSERT_EQ(block->glyphs.vertexCount, 4);
    const sGlyphVertex* v = block->glyphs.vertices.get();
    // 'B' is glyph 34: cell (32, 32); 11 texels wide; fonts 3 to 7 sample 2
    // rows lower and end 1 row higher. 128 texels: texels x 16.
    const int16_t u0 = 32 * 16, u1 = (32 + kGlyph) * 16, v0 = (32 + 2) * 16, v1 = (32 + 7) * 16;
    const sGlyphVertex expected[4] = {{0, 0, u0, v0, 0xFFFFFFFFu},
                                      {0, -8, u0, v1, 0xFFFFFFFFu},
                                      {kGlyph, 0, u1, v0, 0xFFFFFFFFu},
                                      {kGlyph, -8, u1, v1, 0xFFFFFFFFu}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(v[i].x, expected[i].x);
        EXPECT_EQ(v[i].y, expected[i].y);
        EXPECT_EQ(v[i].u, expected[i].u);
        EXPECT_EQ(v[i].v, expected[i].v);
    }
}

TEST_F(TextBlockTest, ColourCodesStartRunsAndIconSeventeenIsWhite) {
    // Red text, icon 17, more red text, icon 1.
    const tText text = u"\xFF03" u"AB\xFF21" u"CD\xFF11";
    const auto block = LaidOut(text, 400, 100);

    const sGlyphList& letters = block->glyphs;
    ASSERT_EQ(letters.vertexCount, 4 * 4);
    // The icon's room splits the letters into two runs, both red.
    EXPECT_EQ(letters.runIndex, 1);
    EXPECT_EQ(letters.runLengths[0], 8);
    EXPECT_EQ(letters.runLengths[1], 8);
    EXPECT_EQ(letters.runTopColours[0], 1);
    EXPECT_EQ(letters.runTopColours[1], 1);
    EXPECT_EQ(letters.runBottomColours[1], 1);
    EXPECT_EQ(letters.vertices[8].x, 2 * kGlyph + 12);  // C after the icon's 12

    const sGlyphList& icons = block->icons;
    ASSERT_EQ(icons.vertexCount, 2 * 4);
    EXPECT_EQ(icons.runTopColours[0], 0);  // icon 17 white
    EXPECT_EQ(icons.runTopColours[1], 1);  // icon 1 in the text's red
    EXPECT_EQ(icons.vertices[0].y, -7);    // 7 lower than the letters
    // Without keep colour the pair is white again afterwards.
    EXPECT_EQ(TextState().topColour, 0);
}

TEST_F(TextBlockTest, KeepColourLeavesTheLastPair) {
    TextState().keepColour = 1;
    LaidOut(u"A\xFF06" u"B", 400, 100);
    EXPECT_EQ(TextState().topColour, 2);
    EXPECT_EQ(TextState().bottomColour, 2);
}

TEST_F(TextBlockTest, EmissionStopsAtTheLastRunAndAtCapacity) {
    // 130 colour changes: runs past the 120th are not emitted.
    tText text;
    for (int i = 0; i < 130; ++i) text += i % 2 == 0 ? u"\xFF03" u"A" : u"\xFF00" u"A";
    const auto block = LaidOut(text, 1000, 100);
    EXPECT_EQ(block->glyphs.runIndex, sGlyphList::kMaxRuns - 1);
    EXPECT_EQ(block->glyphs.vertexCount, 4 * sGlyphList::kMaxRuns);

    // A block made for two units takes two glyphs of a longer text.
    cTextBlock small(400, 100, kFont, 2, 0);
    small.SetText(Units(u"ABCD"), 0, kAllLines);
    EXPECT_EQ(small.glyphs.vertexCapacity, 8);
    EXPECT_EQ(small.glyphs.vertexCount, 8);
}

TEST_F(TextBlockTest, LayoutStopsAtTheBlockHeightAndAppendsAtThePen) {
    cTextBlock block(400, kLineHeight, kFont, 8, 0);
    block.Layout(Units(u"AB\nCD"), 0, kAllLines);
    EXPECT_EQ(block.glyphs.vertexCount, 8);  // CD does not fit
    EXPECT_EQ(block.penY, kLineHeight);

    cTextBlock pen(400, 100, kFont, 8, 0);
    pen.Layout(Units(u"AB"), 0, kAllLines);
    EXPECT_EQ(pen.penX, 2 * kGlyph);
    pen.Layout(Units(u"C"), 0, kAllLines);
    EXPECT_EQ(pen.glyphs.vertices[8].x, 2 * kGlyph);
    EXPECT_EQ(pen.glyphs.runIndex, 0);  // C continues the run exactly
    pen.NewLine();
    EXPECT_EQ(pen.penX, 0);
    EXPECT_EQ(pen.penY, kLineHeight);
}

TEST_F(TextBlockTest, OnlyTheChosenLinesAreDrawn) {
    const tText text = u"AB\nCD\nEF";
    cTextBlock block(400, 100, kFont, 8, 0);
    block.SetText(Units(text), 1, 1);
    EXPECT_EQ(block.height, kLineHeight);
    ASSERT_EQ(block.glyphs.vertexCount, 8);
    EXPECT_EQ(block.glyphs.vertices[0].y, 0);  // CD on the first drawn line
    // 'C' is glyph 35: cell x 48.
    EXPECT_EQ(block.glyphs.vertices[0].u, 48 * 16);
}

TEST_F(TextBlockTest, IconStorageShrinksOnlyWithoutIcons) {
    const auto plain = LaidOut(u"ABCD", 400, 100);
    EXPECT_EQ(plain->icons.vertexCapacity, 4);
    const auto withIcon = LaidOut(u"AB\xFF11", 400, 100);
    EXPECT_EQ(withIcon->icons.vertexCapacity, 12);

    cTextBlock printed(400, 100, kFont, 4, 0);
    printed.Layout(Units(u"AB"), 0, kAllLines, true);
    EXPECT_EQ(printed.icons.vertexCapacity, 16);
}

TEST_F(TextBlockTest, JapaneseGlyphsFromIndex142BringASpacer) {
    Game().SetLanguageId(cGame::kLanguageJapanese);
    ASSERT_TRUE(LoadFont(6, "big.bin", kGridSlot, kLineHeight, 0));
    const tText text = {char16_t(174), u'A'};
    const auto block = LaidOut(text, 400, 100, 6);
    ASSERT_EQ(block->glyphs.vertexCount, 3 * 4);
    const sGlyphVertex* v = block->glyphs.vertices.get();
    // Japanese glyphs keep their full 12; the spacer is 2 wide and samples
    // the texture's bottom-right texel.
    EXPECT_EQ(v[2].x, 12);
    EXPECT_EQ(v[4].x, 12);
    EXPECT_EQ(v[6].x, 14);
    EXPECT_EQ(v[4].u, 127 * 16);
    EXPECT_EQ(v[7].u, 128 * 16);
    EXPECT_EQ(v[7].v, 128 * 16);
    EXPECT_EQ(v[8].x, 14);  // 'A' after it
    EXPECT_EQ(block->glyphs.runIndex, 0);
}

struct sDrawCase {
    const char* name;
    int32_t font;
    uint8_t pair;
    bool forceBlack;
    float alpha;
    sTextColour top, bottom;
    int32_t alphaByte;
};

TEST_F(TextBlockTest, DrawWritesPremultipliedRunColours) {
    const sDrawCase cases[] = {
        {"red", kFont, 1, false, 1.0f, {205, 18, 18}, {205, 18, 18}, 255},
        {"half alpha", kFont, 1, false, 0.5f, {102, 8, 8}, {102, 8, 8}, 127},
        {"font 3 draws a gradient pair", 3, 1, false, 1.0f, {142, 41, 41}, {227, 138, 138}, 255},
        {"black pair stays black", 3, 7, false, 1.0f, {0, 0, 0}, {0, 0, 0}, 255},
        {"force black", kFont, 1, true, 1.0f, {0, 0, 0}, {0, 0, 0}, 255},
        {"alpha above 1 is capped", kFont, 2, false, 2.0f, {44, 205, 18}, {44, 205, 18}, 255},
    };
    UsePixelProjection();
    for (const sDrawCase& c : cases) {
        SCOPED_TRACE(c.name);
        TextState().topColour = TextState().bottomColour = c.pair;
        const auto block = LaidOut(u"A\xFF11", 400, 100, c.font);
        block->Draw(c.forceBlack, c.alpha);
        Iface().Flush();
        const auto word = [&](const sTextColour& colour) {
            return uint32_t(colour.r) | uint32_t(colour.g) << 8 | uint32_t(colour.b) << 16 |
                   uint32_t(c.alphaByte) << 24;
        };
        const sGlyphVertex* v = block->glyphs.vertices.get();
        EXPECT_EQ(v[0].colour, word(c.top));
        EXPECT_EQ(v[2].colour, word(c.top));
        EXPECT_EQ(v[1].colour, word(c.bottom));
        EXPECT_EQ(v[3].colour, word(c.bottom));
        // Force black leaves the icons undrawn.
        EXPECT_EQ(block->icons.vertices[0].colour == 0xFFFFFFFFu, c.forceBlack);
    }
}

}  // namespace
