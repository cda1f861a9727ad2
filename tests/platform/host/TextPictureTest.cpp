// Captions drawn by FreeType in the faces fontconfig matches: wrapping,
// centring, line breaks, the fallback for characters the face lacks, and
// the text conversions.

#include "platform/host/TextPicture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The inked rows and columns of a picture: first and last of each; -1 for
// an empty picture.
struct sInk {
    int32_t top = -1;
    int32_t bottom = -1;
    int32_t left = -1;
    int32_t right = -1;
    int32_t bands = 0;  // runs of inked rows
};

// Ink means alpha of 128 or more, so the faint edges of smoothed glyphs don't count. A band ends
// at the first row without ink, so bands equals the number of text lines only while clear rows
// part the lines and no line has a clear row inside its own letters.
sInk InkOf(const sRgbaPicture& picture) {
    sInk ink;
    bool previousRow = false;
    for (int32_t y = 0; y < picture.height; ++y) {
        bool row = false;
        for (int32_t x = 0; x < picture.width; ++x) {
            // The alpha byte of a pixel is its fourth: in a picture 300 wide, x 2 and y 1 give
            // (300 + 2) * 4 + 3 = 1211.
            if (picture.rgba[static_cast<size_t>((y * picture.width + x) * 4 + 3)] < 128) continue;
            row = true;
            if (ink.top < 0) ink.top = y;
            ink.bottom = y;
            if (ink.left < 0 || x < ink.left) ink.left = x;
            ink.right = std::max(ink.right, x);
        }
        if (row && !previousRow) ++ink.bands;
        previousRow = row;
    }
    return ink;
}

class TextPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // A fatal failure in SetUp keeps the test body from running, so the tests use mPainter
        // without checking it again.
        mPainter = cTextPainter::Create("sans-serif", false, error);
        ASSERT_NE(mPainter, nullptr) << error;
    }
    std::unique_ptr<cTextPainter> mPainter;
};

TEST_F(TextPictureTest, ALineIsCentredWhiteOnClear) {
    const sRgbaPicture picture = mPainter->Draw(U"Centred", 20.0f, 300, 60);
    ASSERT_EQ(picture.width, 300);
    ASSERT_EQ(picture.height, 60);
    const sInk ink = InkOf(picture);
    EXPECT_EQ(ink.bands, 1);
    // 299 is the last column: ink from 110 to 190 leaves 110 clear columns on the left and 299 -
    // 190 = 109 on the right, well within 3.
    EXPECT_NEAR(ink.left, 299 - ink.right, 3) << "as much room left as right";
    EXPECT_NEAR(ink.top, 59 - ink.bottom, 8) << "the block sits in the middle";
    // The clear corner still has full red, so transparency is carried by alpha alone.
    EXPECT_EQ(picture.rgba[0], 255);
    EXPECT_EQ(picture.rgba[3], 0) << "clear where nothing is drawn";
}

TEST_F(TextPictureTest, TextWrapsAtSpacesAndAtLineBreaks) {
    struct sCase {
        std::u32string text;
        int32_t width;
        int32_t lines;  // negative: at least that many
    };
    const sCase cases[] = {
        {U"one two three four", 1000, 1},
        {U"one two three four", 90, 2},
        {U"one\ntwo", 1000, 2},
        {U"Unbreakablewordwiderthanthepicture", 80, -3},
        {U"", 100, 0},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.width);
        const sRgbaPicture picture = mPainter->Draw(c.text, 16.0f, c.width, 200);
        const sInk ink = InkOf(picture);
        if (c.lines >= 0) {
            EXPECT_EQ(ink.bands, c.lines);
        } else {
            EXPECT_GE(ink.bands, -c.lines) << "broken between characters";
        }
        // Empty text leaves no ink, so left would stay at -1 and fail the bound below.
        if (c.lines != 0) {
            EXPECT_GE(ink.left, 0);
            EXPECT_LT(ink.right, c.width);
        }
    }
}

TEST_F(TextPictureTest, JapaneseComesFromAFaceThatHasIt) {
    const sRgbaPicture japanese = mPainter->Draw(U"日本", 24.0f, 100, 40);
    // U+E000 is a private-use character that ordinary faces lack. Both pictures have the same size
    // and number of characters, so a difference comes from the glyphs.
    const sRgbaPicture missing = mPainter->Draw(U"\uE000\uE000", 24.0f, 100, 40);
    const sInk ink = InkOf(japanese);
    EXPECT_EQ(ink.bands, 1);
    EXPECT_NE(japanese.rgba, missing.rgba) << "real glyphs, not the missing-glyph box";
}

TEST(TextPainterTest, SystemIsTheBoldSansSerifFace) {
    std::string error;
    const std::unique_ptr<cTextPainter> bold = cTextPainter::Create("sans-serif", true, error);
    ASSERT_NE(bold, nullptr) << error;
    EXPECT_NE(bold->PrimaryFile().find("Bold"), std::string::npos) << bold->PrimaryFile();
    const std::unique_ptr<cTextPainter> helvetica = cTextPainter::Create("Helvetica", false, error);
    ASSERT_NE(helvetica, nullptr) << "a substitute face";
    EXPECT_TRUE(bold->Draw(U"x", 0.0f, 10, 10).rgba.empty()) << "no size, no picture";
}

TEST(TextCodePointsTest, Utf16AndUtf8BecomeCodePoints) {
    EXPECT_EQ(CodePointsOfUtf16(u"A\u00e9\U0001F600"), U"A\u00e9\U0001F600");
    // The lone high surrogate becomes one U+FFFD, and the b after it is still read as its own
    // character.
    EXPECT_EQ(CodePointsOfUtf16(std::u16string{u'a', static_cast<char16_t>(0xD800), u'b'}), U"a\uFFFDb");
    EXPECT_EQ(CodePointsOfUtf8("A\xC3\xA9\xF0\x9F\x98\x80"), U"A\u00e9\U0001F600");
    EXPECT_EQ(CodePointsOfUtf8("a\xC3"), U"a\uFFFD");
    EXPECT_EQ(CodePointsOfUtf8("\xC0\x80z"), U"\uFFFD\uFFFDz") << "no overlong forms";
    // These three bytes would encode U+D800. Each rejected byte gives its own U+FFFD, as with the
    // two bytes of the overlong zero above.
    EXPECT_EQ(CodePointsOfUtf8("\xED\xA0\x80"), U"\uFFFD\uFFFD\uFFFD") << "no surrogates";
}

}  // namespace
