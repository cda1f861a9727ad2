/*
 * Checks font loading, glyph and line measures, font choice, text sanitising, line breaking and
 * text measuring against small fonts written in memory, then the converter that turns text
 * descriptions into such fonts. The fixture serves two font files through an archive and loads
 * them into the global font table, which the tests read back with free functions. Language, text
 * scale, current font and the printing switch are shared global state, so tests set them before
 * measuring and the archive's destructor puts them back. Many checks walk tables whose numbers
 * follow from advances of 20 and 10 and a cell height of 64.
 */
#include "engine/renderer/Fonts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Game.h"
#include "engine/foundation/Trace.h"
#include "engine/renderer/TextTable.h"
#include "platform/base/EnginePlatform.h"
#include "tests/engine/renderer/FontTestSupport.h"
#include "tools/sampledata/FontWriter.h"

namespace {

using font_test::FontFile;
using font_test::sGlyph;
using font_test::tText;
using font_test::Units;

constexpr int32_t kEnglish = cGame::kLanguageEnglish;
constexpr int32_t kJapanese = cGame::kLanguageJapanese;

// 150 glyphs (codes 32 to 181) in 64-texel cells, every glyph 20 texels
// wide except the space (10).
std::vector<uint8_t> WideFont() {
    // Glyph 0 is code 32, the space, so it alone gets the narrow advance. Every record points at
    // texel (0, 0), which is enough because nothing here draws.
    return FontFile(150, 64, [](uint16_t g) { return sGlyph{uint16_t(g == 0 ? 10 : 20), 0, 0}; });
}

// 40 glyphs (codes 32 to 71), the same measures.
std::vector<uint8_t> SmallFont() {
    // The codes end at 71, 'G', so 'Z' (glyph 58) is missing here but present in the wide font.
    // The fallback and zero-width cases depend on that gap.
    return FontFile(40, 64, [](uint16_t g) { return sGlyph{uint16_t(g == 0 ? 10 : 20), 0, 0}; });
}

// Fonts 0, 1, 2, 4 and 5 all hold the wide font, so differences in their measures come from the
// font number, language and scale, not from the file. Font 3 is the odd one out, and font 7 stays
// free for the loading test.
class FontsTest : public ::testing::Test {
protected:
    void SetUp() override {
        mArchive = std::make_unique<font_test::cFontArchive>(std::vector<sArchiveFile>{
            {"wide.bin", WideFont()}, {"small.bin", SmallFont()}});
        // Line height 0 makes LoadFont take the file's cell height, 64. Font 3 is given a line
        // height of 25 and an offset of -4 instead. A failed assert here ends the set-up, and the
        // test body is then skipped.
        for (int32_t font : {0, 1, 2, 4, 5}) ASSERT_TRUE(LoadFont(font, "wide.bin", 5, 0, 0));
        ASSERT_TRUE(LoadFont(3, "small.bin", 6, 25, -4));
    }

    // Dropping the archive unloads the fonts and restores text state and language, so nothing a
    // test set reaches the next one.
    void TearDown() override { mArchive.reset(); }

    // Held by pointer so that a test can drop it and serve other files halfway through.
    std::unique_ptr<font_test::cFontArchive> mArchive;
};

// --- loading ---

struct sLoadCase {
    const char* name;
    std::vector<uint8_t> file;  // empty: no such file
    int32_t lineHeight;
    bool loads;
    // Zero for a refused load, as is the line height: the entry must stay empty and not half
    // filled.
    uint16_t glyphCount;
    uint8_t expectedLineHeight;
    // Words the captured trace must contain; null skips that check.
    const char* trace;
};

TEST_F(FontsTest, LoadFontChecksTheGlyphCountAgainstTheFile) {
    // Three records make 4 + 3 x 6 = 22 bytes. A count of 4 would need 28, so raising the count
    // alone makes the file too short.
    std::vector<uint8_t> threeGlyphs = FontFile(3, 30, [](uint16_t) { return sGlyph{8, 0, 0}; });
    std::vector<uint8_t> countPastTheFile = threeGlyphs;
    countPastTheFile[0] = 4;  // four records claimed, three present
    const sLoadCase cases[] = {
        {"cell height taken for line height 0", threeGlyphs, 0, true, 3, 30, nullptr},
        {"line height given", threeGlyphs, 12, true, 3, 12, nullptr},
        {"count past the file", countPastTheFile, 0, false, 0, 0, "too few for 4 glyphs"},
        {"shorter than the header", {3, 0, 30}, 0, false, 0, 0, "too few"},
        {"missing", {}, 0, false, 0, 0, "not found"},
    };
    for (const sLoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<sArchiveFile> files;
        // An empty vector leaves the file out of the archive altogether, so that case fails on the
        // name and not on the contents.
        if (!c.file.empty()) {
            files.push_back({"case.bin", c.file});
        }
        // Takes the place of the fixture's archive for this pass. Its destructor unloads the
        // fonts, so the next case does not find the entry this one loaded.
        font_test::cFontArchive archive(files);
        // Started after the archive is written and before the load, so it catches what LoadFont
        // reports.
        const cTraceCapture trace;
        EXPECT_EQ(LoadFont(7, "case.bin", 1, c.lineHeight, -4), c.loads);
        const sFont& font = GetFont(7);
        EXPECT_EQ(font.GlyphCount(), c.glyphCount);
        EXPECT_EQ(font.lineHeight, c.expectedLineHeight);
        EXPECT_EQ(font.textureSlot, c.loads ? 1 : kUnloadedFontSlot);
        EXPECT_EQ(font.glyphOffset, c.loads ? -4 : 0);
        if (c.trace != nullptr) {
            EXPECT_TRUE(trace.Contains(c.trace)) << trace.Lines();
        }
    }
}

TEST_F(FontsTest, UnloadFontEmptiesTheEntry) {
    // Font 3 was loaded with a line height of its own and a non-zero offset, so a field that
    // unloading forgot would show up below.
    UnloadFont(3);
    const sFont& font = GetFont(3);
    EXPECT_EQ(font.textureSlot, kUnloadedFontSlot);
    EXPECT_EQ(font.data, nullptr);
    EXPECT_EQ(font.lineHeight, 0);
    EXPECT_EQ(font.glyphOffset, 0);
    EXPECT_EQ(GetFontLineHeight(3), 0);
}

TEST_F(FontsTest, GameFontsWithoutTheirFilesStayUnloaded) {
    const cTraceCapture trace;
    // SetUp filled fonts 0 to 5, so the checks below also show that a missing file clears the
    // earlier entry and does not leave the old font in use.
    LoadGameFonts(kJapanese);
    EXPECT_TRUE(trace.Contains("JQDMVKJapanese.bin not found")) << trace.Lines();
    for (int32_t font = 0; font <= 5; ++font) {
        EXPECT_EQ(GetFont(font).textureSlot, kUnloadedFontSlot) << font;
    }
}

TEST_F(FontsTest, GameFontsLoadByLanguageAndShareOneFile) {
    const std::vector<uint8_t> large = FontFile(3, 64, [](uint16_t) { return sGlyph{20, 0, 0}; });
    const std::vector<uint8_t> other = FontFile(2, 30, [](uint16_t) { return sGlyph{8, 0, 0}; });
    // The old archive must go first. Plain assignment would build the new one and only then
    // destroy the old, whose destructor unloads fonts and initialises the global archive again.
    mArchive.reset();
    mArchive = std::make_unique<font_test::cFontArchive>(std::vector<sArchiveFile>{
        {"IPhone_Hel_20x20_lrg.bin", large},
        {"IPhone_Osaka_25x25.bin", other},
        {"Icons_font.bin", other},
        {"Osaka_30x30.bin", other}});
    LoadGameFonts(kEnglish);

    struct sExpected {
        int32_t slot;
        uint8_t lineHeight;
        int8_t glyphOffset;
    };
    // The files behind the last three entries have a cell height of 30, yet 25, 16 and 35 are
    // expected: a line height given at loading wins over the file's.
    const sExpected expected[] = {{5, 64, 0}, {5, 64, 0}, {5, 64, 0},
                                  {6, 25, -4}, {2, 16, -4}, {7, 35, -4}};
    for (int32_t font = 0; font <= 5; ++font) {
        SCOPED_TRACE(font);
        const sFont& entry = GetFont(font);
        // Stops the test on a null pointer; otherwise the sharing checks further down could pass
        // by comparing null with null.
        ASSERT_NE(entry.data, nullptr);
        EXPECT_EQ(entry.textureSlot, expected[font].slot);
        EXPECT_EQ(entry.lineHeight, expected[font].lineHeight);
        EXPECT_EQ(entry.glyphOffset, expected[font].glyphOffset);
    }
    // The large font's file is read once for fonts 0 to 2.
    EXPECT_EQ(GetFont(1).data, GetFont(0).data);
    EXPECT_EQ(GetFont(2).data, GetFont(0).data);
    // The three smaller files hold identical bytes, so separate pointers show that equal contents
    // alone do not make fonts share data.
    EXPECT_NE(GetFont(3).data, GetFont(4).data);
}

// --- measures ---

struct sMeasureCase {
    const char* name;
    int32_t language;
    int32_t font;
    float scale;
    uint16_t code;
    int32_t glyphWidth;
    int32_t lineHeight;
};

TEST_F(FontsTest, GlyphWidthsAndLineHeightsScaleByFont) {
    // Widths are (advance - narrowing) x factor x scale, rounded to the nearest whole number: font
    // 1 gives 18 x 0.25 = 4.5, so 5, and the space in font 0 gives 8 x 0.3 = 2.4, so 2. Icon
    // 0xFF11 is glyph 1 of font 4 and takes only the scale, 20 x 1.5 = 30, while the line height
    // stays that of font 0: 64 x 0.3 x 1.5 = 28.8, so 29.
    const sMeasureCase cases[] = {
        // (20 - 2) x 0.3 = 5.4; 64 x 0.3 = 19.2.
        {"western font 0", kEnglish, 0, 1.0f, 'A', 5, 19},
        {"western font 0 space", kEnglish, 0, 1.0f, ' ', 2, 19},
        {"western font 1", kEnglish, 1, 1.0f, 'A', 5, 16},   // 4.5, 16
        {"western font 2", kEnglish, 2, 1.0f, 'A', 6, 22},   // 6.3, 22.4
        {"western font 3", kEnglish, 3, 1.0f, 'A', 19, 25},  // 20 - 1; its own height
        {"western font 0 at scale 2", kEnglish, 0, 2.0f, 'A', 11, 38},
        {"Japanese font 0", kJapanese, 0, 1.0f, 'A', 15, 48},  // no narrowing; x 0.75
        {"Japanese font 1", kJapanese, 1, 1.0f, 'A', 13, 42},  // 13.2, 42.24
        {"icon: its width in font 4 times s", kEnglish, 0, 1.5f, 0xFF11, 30, 29},
        {"icon past the icon font", kEnglish, 0, 1.0f, 0xFF10 + 150, 0, 19},
        {"glyph past the font", kEnglish, 3, 1.0f, 'Z', 0, 25},
    };
    for (const sMeasureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Language and scale are global and read when measuring, so both are set for every case;
        // otherwise the previous case's values would carry over.
        Game().SetLanguageId(c.language);
        SetTextScale(c.scale);
        EXPECT_EQ(GetGlyphWidth(c.code, c.font), c.glyphWidth);
        EXPECT_EQ(GetFontLineHeight(c.font), c.lineHeight);
    }
}

TEST_F(FontsTest, FontEightIsTheCurrentFont) {
    TextState().currentFont = 2;
    EXPECT_EQ(ResolveFont(kCurrentFontNumber), 2);
    EXPECT_EQ(GetGlyphWidth('A', kCurrentFontNumber), GetGlyphWidth('A', 2));
    EXPECT_EQ(ChooseFont(Units(u"AB"), kCurrentFontNumber), 2);
    TextState().currentFont = 1;
    EXPECT_EQ(ChooseFont(Units(u"AB"), kCurrentFontNumber), 1);
    // A current font outside the table never indexes past it.
    TextState().currentFont = 200;
    EXPECT_EQ(ResolveFont(kCurrentFontNumber), 0);
    EXPECT_EQ(ResolveFont(-3), 0);
}

TEST_F(FontsTest, TextScaleSettersReturnTheOldScale) {
    struct sCase {
        eHostIdiom idiom;
        float phoneScale;   // SetPhoneTextScale(1.5)
        float deviceScale;  // SetTextScaleByDevice(1.25, 0.75)
    };
    const bool wasPhone = IsPhoneIdiom() != 0;
    for (const sCase& c : {sCase{eHostIdiom::Phone, 1.5f, 0.75f}, sCase{eHostIdiom::Pad, 1.0f, 1.25f}}) {
        SetDeviceIdiom(c.idiom);
        // Each setter returns what the one before it stored. On a phone the scale goes 2.0, 1.5,
        // 0.75; on a pad SetPhoneTextScale stores 1.0 whatever its argument, and the last call
        // picks 1.25.
        SetTextScale(2.0f);
        EXPECT_EQ(SetPhoneTextScale(1.5f), 2.0f);
        EXPECT_EQ(TextState().scale, c.phoneScale);
        EXPECT_EQ(SetTextScaleByDevice(1.25f, 0.75f), c.phoneScale);
        EXPECT_EQ(TextState().scale, c.deviceScale);
    }
    // The archive's destructor does not restore the idiom, so it is put back here. The checks
    // above are EXPECTs, so a failing one still lets the test reach this line.
    SetDeviceIdiom(wasPhone ? eHostIdiom::Phone : eHostIdiom::Pad);
    SetTextScale(1.0f);
}

// --- font choice and sanitising ---

struct sChooseCase {
    const char* name;
    tText text;
    int32_t font;
    int32_t chosen;
};

TEST_F(FontsTest, ChooseFontFallsBackWhenAGlyphIsMissing) {
    const tText beyondWide(1, char16_t(200));  // index 168: in no font
    const tText westernLimit(1, char16_t(174));  // in the wide font, past code 173
    // Line breaks, tabs, control codes and icons do not count against a font, so the first text
    // stays in font 3. 'Z' sends it to font 0, but only if font 0 can draw the whole text. Font 1
    // is the last resort and is returned even when it lacks the glyph as well.
    const sChooseCase cases[] = {
        {"all drawable", u"AB\n\tC\xFF03\xFF11", 3, 3},
        {"font 1 stays 1", u"AB", 1, 1},
        {"font 3 falls back to 0", u"AZ", 3, 0},
        {"font 3 to 1 when font 0 lacks a glyph too", u"AZ" + beyondWide, 3, 1},
        {"font 5 falls back to 1", beyondWide, 5, 1},
        {"other fonts fall back to 1", beyondWide, 2, 1},
        {"western texts end at code 173", westernLimit, 2, 1},
    };
    for (const sChooseCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChooseFont(Units(c.text), c.font), c.chosen);
    }
    // Code 174 is glyph 142, which the wide font has. Only the western limit ruled it out above,
    // so the same text now keeps font 2.
    Game().SetLanguageId(kJapanese);
    EXPECT_EQ(ChooseFont(Units(westernLimit), 2), 2);
}

struct sSanitiseCase {
    const char* name;
    int32_t language;
    bool printingEnabled;
    tText text;
    tText expected;
    bool printing;
};

TEST_F(FontsTest, SanitiseTextReplacesWhatTheFontCannotDraw) {
    // Code 200 is past the font's 150 glyphs and code 1 is below the first, so both turn into '-'
    // in either language. Code 174 has a glyph and is replaced only in western text, while 173
    // becomes 0x8020 in both.
    const tText codes = {u'A', char16_t(174), char16_t(173), char16_t(200), char16_t(1),
                         u'\t', u'\n', char16_t(0xFF03), char16_t(0x4000 | 'B')};
    const tText western = {u'A', u'-', char16_t(0x8020), u'-', u'-',
                           u'\t', u'\n', char16_t(0xFF03), char16_t(0x4000 | 'B')};
    const tText japanese = {u'A', char16_t(174), char16_t(0x8020), u'-', u'-',
                            u'\t', u'\n', char16_t(0xFF03), char16_t(0x4000 | 'B')};
    // The result is true only if printing is enabled and the text holds a code that asks for it:
    // 0xFEF2 and 0xFEFD do, 0xFEFE does not. The codes themselves stay in the text.
    const sSanitiseCase cases[] = {
        {"western", kEnglish, false, codes, western, false},
        {"Japanese keeps its codes", kJapanese, false, codes, japanese, false},
        {"printing code, printing on", kEnglish, true, u"\xFEF2Hi", u"\xFEF2Hi", true},
        {"pause code, printing on", kEnglish, true, u"Hi\xFEFD", u"Hi\xFEFD", true},
        {"printing code, printing off", kEnglish, false, u"\xFEF2Hi", u"\xFEF2Hi", false},
        {"no printing code", kEnglish, true, u"Hi\xFEFE", u"Hi\xFEFE", false},
    };
    for (const sSanitiseCase& c : cases) {
        SCOPED_TRACE(c.name);
        Game().SetLanguageId(c.language);
        TextState().printingEnabled = c.printingEnabled ? 1 : 0;
        // SanitiseText rewrites the units in place, so it works on a copy and the case table stays
        // constant.
        tText text = c.text;
        EXPECT_EQ(SanitiseText(reinterpret_cast<uint16_t*>(text.data()), 0), c.printing);
        EXPECT_EQ(text, c.expected);
    }
}

// --- line breaking ---

struct sBreakCase {
    const char* name;
    int32_t language;
    tText text;
    int32_t maxWidth;
    int32_t width;
    size_t next;  // units from the start
};

// The next-line position is the space, tab or line break that ended the line, not the unit after
// it; stepping over it is left to the caller.
TEST_F(FontsTest, FindLineBreakByTable) {
    // Font 0: western glyphs 5 wide, the space 2; Japanese 15 and 8.
    const tText kanjiB = {u'A', char16_t(0x4000 | 'B'), u'C'};
    const tText spaced = {u'A', char16_t(174)};
    const tText leadingKanji = {char16_t(0x4000 | 'A'), u'B'};
    // A line's width is the sum of its glyphs plus 1: "AB CD" is 5 + 5 + 2 + 5 + 5 + 1 = 23 and
    // just fits a box of 23. At 18 the D no longer fits and the break goes back to the space,
    // leaving "AB" at 11. The control code literal is split in two because B is a hex digit and
    // would be read as part of the escape.
    const sBreakCase cases[] = {
        {"whole text fits", kEnglish, u"AB CD", 23, 23, 5},
        {"AB CD one glyph too narrow breaks at the space", kEnglish, u"AB CD", 18, 11, 2},
        {"a run of spaces breaks at its first", kEnglish, u"AB   CD", 18, 11, 2},
        {"a word wider than the box breaks before the letter", kEnglish, u"ABCD", 12, 11, 2},
        {"line break", kEnglish, u"AB\nCD", 100, 11, 2},
        {"spaces before a line break", kEnglish, u"AB  \nCD", 100, 11, 2},
        {"tab ends the line", kEnglish, u"AB\tCD", 100, 11, 2},
        {"control codes have no width", kEnglish, u"A\xFF03" u"B", 100, 11, 3},
        {"icons are glyphs", kEnglish, u"A\xFF11", 100, 26, 2},
        {"missing glyphs measure as '-'", kEnglish, tText(u"A") + char16_t(250), 100, 11, 2},
        {"a box narrower than a glyph keeps one", kEnglish, u"AB", 3, 6, 1},
        {"break before a kanji", kJapanese, kanjiB, 45, 16, 1},
        {"Japanese glyphs from 142 add 2", kJapanese, spaced, 100, 33, 2},
        {"a Japanese line is never empty", kJapanese, leadingKanji, 10, 16, 1},
    };
    for (const sBreakCase& c : cases) {
        SCOPED_TRACE(c.name);
        Game().SetLanguageId(c.language);
        const uint16_t* text = Units(c.text);
        const sLineBreak found = FindLineBreak(text, c.maxWidth, 0);
        EXPECT_EQ(found.width, c.width);
        EXPECT_EQ(found.nextLine - text, static_cast<ptrdiff_t>(c.next));
    }
}

// --- measuring ---

struct sMeasureTextCase {
    const char* name;
    tText text;
    uint32_t widthWord;
    int32_t firstLine, lastLine;
    uint32_t height;
    uint32_t low;  // alignment bits | even width
};

TEST_F(FontsTest, MeasureTextByTable) {
    // Font 0: line height 19; "A" 6, "BBB" 16, "CCCCC" 26 wide.
    const sMeasureTextCase cases[] = {
        {"AB CD breaks into two lines", u"AB CD", 18, 0, 0xFFFF, 38, 12},
        {"one line, odd width rounded up", u"ABCD", 100, 0, 0xFFFF, 19, 22},
        {"alignment bits kept", u"AB", 0x4000 | 100, 0, 0xFFFF, 19, 0x4000 | 12},
        {"empty text", u"", 0x8000 | 100, 0, 0xFFFF, 0, 0x8000},
        {"first line only; the next measured for width",
         u"A\nBBB\nCCCCC", 100, 0, 0, 19, 16},
        {"first two lines", u"A\nBBB\nCCCCC", 100, 0, 1, 38, 26},
        {"from the second line", u"A\nBBB\nCCCCC", 100, 1, 2, 38, 26},
        {"nothing after a last line break", u"AB\n", 100, 0, 0xFFFF, 19, 12},
        {"a blank line counts", u"AB\n\nCD", 100, 0, 0xFFFF, 57, 12},
        {"tab passed over like a line break", u"AB\tCD", 100, 0, 0xFFFF, 38, 12},
        {"spaces after a break skipped", u"AB   CD", 18, 0, 0xFFFF, 38, 12},
    };
    for (const sMeasureTextCase& c : cases) {
        SCOPED_TRACE(c.name);
        // One word carries both results: height in the upper 16 bits, and below it the alignment
        // bits of the width word joined with the width rounded up to even. "ABCD" is 21 wide and
        // reads as 22.
        const uint32_t measured = MeasureText(Units(c.text), c.widthWord, 0, c.firstLine, c.lastLine);
        EXPECT_EQ(measured >> 16, c.height);
        EXPECT_EQ(measured & 0xFFFF, c.low);
    }
}

// A box too narrow for any glyph must still move on by at least one glyph a line, or the measuring
// loop would not finish.
TEST_F(FontsTest, MeasureTextOfAnyBoxEnds) {
    // Box 0: every glyph is a line of its own (the space is skipped).
    const uint32_t measured = MeasureText(Units(u"FPS 30"), 0, 0, 0, 0xFFFF);
    EXPECT_EQ(measured >> 16, 5u * 19u);
}

TEST_F(FontsTest, MeasureTextInFontEightUsesTheCurrentFont) {
    TextState().currentFont = 3;
    EXPECT_EQ(MeasureText(Units(u"AB"), 100, kCurrentFontNumber, 0, 0xFFFF),
              MeasureText(Units(u"AB"), 100, 3, 0, 0xFFFF));
    // Pins the height to font 3's own 25. The comparison above would also hold if both calls had
    // used font 0, whose line height is 19.
    EXPECT_EQ(MeasureText(Units(u"AB"), 100, 3, 0, 0xFFFF) >> 16, 25u);
}

// --- the sample-data builder's fonts ---

using record_bytes::Get16;

TEST(FontWriter, LaysGlyphCellsOutAndLoads) {
    // A cell of 3 x 4 art pixels at scale 2 takes 6 x 8 texels, so a 16 x 16 texture has room for
    // two cells across and two down. The inset of 0 1 moves the ink down one art row, which is two
    // texels.
    const std::string source =
        "file t.bin\nart t.art\ntexture 16 16\ncell 3 4\ninset 0 1\nscale 2\n";
    const std::string art =
        "advance 2\nglyph A 3 X.X .X.\nglyph i3 1 X\ncopy B B A  # B drawn as A\n";
    sFontOutputs out;
    std::string error;
    ASSERT_TRUE(ConvertFontText(source, art, out, &error)) << error;
    EXPECT_EQ(out.fileName, "t.bin");
    // Glyphs 0 to 34 ('A' is 33, 'B' 34); cells 6 x 8 texels, two a row:
    // cell 0 blank, cell 1 glyph 3, cell 2 'A'.
    ASSERT_EQ(out.fontFile.size(), 4u + 6u * 35u);
    EXPECT_EQ(Get16(out.fontFile, 0), 35);
    EXPECT_EQ(Get16(out.fontFile, 2), 8);
    const auto glyph = [&](size_t g) {
        return std::vector<uint16_t>{Get16(out.fontFile, 4 + 6 * g), Get16(out.fontFile, 6 + 6 * g),
                                     Get16(out.fontFile, 8 + 6 * g)};
    };
    EXPECT_EQ(glyph(0), (std::vector<uint16_t>{4, 0, 0}));   // blank, default advance
    EXPECT_EQ(glyph(3), (std::vector<uint16_t>{2, 6, 0}));
    EXPECT_EQ(glyph(33), (std::vector<uint16_t>{6, 0, 8}));
    // The copied glyph repeats the record of 'A', cell position included, so it uses up no cell of
    // its own.
    EXPECT_EQ(glyph(34), glyph(33));
    // A 12-byte header, then RGBA rows: 'A' ink at art (0, 0) is texels
    // (0..1, 10..11) of cell 2, one art row below its top.
    ASSERT_EQ(out.texture.size(), 12u + 16u * 16u * 4u);
    const auto alpha = [&](int x, int y) { return out.texture[12 + (y * 16 + x) * 4 + 3]; };
    EXPECT_EQ(alpha(0, 10), 255);
    EXPECT_EQ(alpha(1, 11), 255);
    // Texel 2 falls in the second art column, a dot in the first row of 'A', and row 9 falls in
    // the inset, so both stay transparent.
    EXPECT_EQ(alpha(2, 10), 0);
    EXPECT_EQ(alpha(0, 9), 0);

    // Feeds the converter's output to the real loader, which ties the two sides to one file
    // layout. The local archive unloads the font when the test ends.
    font_test::cFontArchive archive({{"t.bin", out.fontFile}});
    ASSERT_TRUE(LoadFont(6, "t.bin", 0, 0, 0));
    EXPECT_EQ(GetFont(6).GlyphCount(), 35);
    EXPECT_EQ(GetGlyphWidth('A', 6), 5);  // 6 - 1 at factor 1
}

TEST(FontWriter, RefusesArtThatDoesNotFit) {
    // A cell is 3 art columns by 4 rows, so XXXX is one column too wide and five rows are one too
    // many.
    const std::string source = "file t.bin\nart t.art\ntexture 8 8\ncell 3 4\ninset 0 0\nscale 2\n";
    const struct {
        const char* name;
        std::string art;
    } cases[] = {
        {"row too wide", "glyph A 3 XXXX\n"},
        {"too many rows", "glyph A 3 X X X X X\n"},
        {"more cells than the texture", "glyph A 3 X\nglyph B 3 X\nglyph C 3 X\nglyph D 3 X\n"},
        {"no glyphs", "advance 3\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sFontOutputs out;
        std::string error;
        // A refusal has to come with a message; the string is new in each pass, so an earlier case
        // cannot have filled it.
        EXPECT_FALSE(ConvertFontText(source, c.art, out, &error));
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
