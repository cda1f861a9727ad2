/*
 * Checks how text sprites are built, shadowed, aligned, cut and printed letter by letter, by
 * making them through the sprite manager and reading back their text blocks. The first fixture
 * adds the pools and the 2D heap to the grid font, remembers the sprites it makes, then destroys
 * them and compares the free counts with the starting ones. The second turns printing on and makes
 * its texts at scale 1.5; its tests then step them with AdvancePrinting or end them with
 * FinishPrinting. Both rely on the shared TextState(), so a case sets the colours, scale or
 * switches it needs before making its sprite.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/MemoryManager.h"
#include "engine/foundation/Pool.h"
#include "engine/foundation/Trace.h"
#include "engine/renderer/Fonts.h"
#include "engine/renderer/Heap2d.h"
#include "engine/renderer/PrintingText.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextBlock.h"
#include "tests/engine/renderer/GridFontTest.h"

namespace {

using font_test::tText;
using font_test::Units;

// The layout word holds the alignment in its low bits, the first line from bit 32 and the last
// line from bit 48. Here the alignment is 0 and the lines run from 0 to 0xFFFF, so none is left
// out.
constexpr uint64_t kAllLines = 0xFFFF000000000000ull;

class TextSpriteTest : public GridFontTest {
protected:
    void SetUp() override {
        GridFontTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // tested here before anything is built on top.
        if (HasFatalFailure()) return;
        CreateSpritePool();
        CreatePrintingTextPool();
        Init2DHeap(k2DHeapSize);
        // Taken after the heap is made and before a sprite exists, so that TearDown can ask for
        // exactly this figure back.
        mHeapFree = Heap2D()->FreeBytes();
    }

    // The sprites go first, since the counts hold only when nothing is alive. mSprites lists no
    // shadows, so a full sprite pool also shows that destroying a text sprite gives back its
    // shadow. The heap has to be measured before it is shut down.
    void TearDown() override {
        for (cSprite* sprite : mSprites) SpriteManager().DestroySprite(sprite, true);
        EXPECT_EQ(SpritePool().FreeCount(), kSpritePoolSize);
        EXPECT_EQ(PrintingTextPool().FreeCount(), kPrintingTextPoolSize);
        EXPECT_EQ(Heap2D()->FreeBytes(), mHeapFree);
        Shutdown2DHeap();
        GridFontTest::TearDown();
    }

    cSprite* Make(const tText& text, int32_t font, int32_t x, int32_t y, int32_t box,
                  uint64_t layout = kAllLines) {
        cSprite* sprite = SpriteManager().CreateTextSprite(Units(text), font, x, y, 1, 16, box,
                                                           layout, nullptr, nullptr, 0);
        // Some texts give no sprite at all; such a null stays out of the list that TearDown
        // destroys.
        if (sprite != nullptr) mSprites.push_back(sprite);
        return sprite;
    }

    // Gives the block for ordinary and printed texts alike, so a test can look at the letters in
    // either state.
    static const cTextBlock* Block(const cSprite* sprite) { return sprite->ShownTextBlock(); }

    std::vector<cSprite*> mSprites;
    int32_t mHeapFree = 0;
};

struct sShadowCase {
    const char* name;
    int32_t font;
    uint8_t top, bottom;
    uint8_t keepColour;
    bool shadow;
    uint8_t pairAfter;  // both bytes
};

// The block takes the top colour, and afterwards the state's pair becomes 0, or the top colour
// twice when keepColour is set: 1 over 2 ends as 1 and 1.
TEST_F(TextSpriteTest, DropShadowUnlessTheTextIsBlack) {
    const sShadowCase cases[] = {
        {"red gets a shadow", 3, 1, 1, 0, true, 0},
        {"black gets none", 3, 7, 7, 0, false, 0},
        {"black kept", 3, 7, 7, 1, false, 7},
        {"kept pair ends as its top colour", 3, 1, 2, 1, true, 1},
        {"fonts 4 and up cast none", 7, 1, 1, 0, false, 0},
    };
    for (const sShadowCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each case, because making the previous sprite changed the pair.
        TextState().topColour = c.top;
        TextState().bottomColour = c.bottom;
        TextState().keepColour = c.keepColour;
        const cSprite* sprite = Make(u"AB", c.font, 100, 200, 400);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->sourceKind, kSpriteSourceTextBlock);
        EXPECT_EQ(Block(sprite)->topColour, c.top);
        EXPECT_EQ(TextState().topColour, c.pairAfter);
        EXPECT_EQ(TextState().bottomColour, c.pairAfter);
        const cSprite* shadow = sprite->shadow;
        ASSERT_EQ(shadow != nullptr, c.shadow);
        if (shadow == nullptr) continue;
        EXPECT_EQ(shadow->x, 101);
        EXPECT_EQ(shadow->y, 201);
        EXPECT_EQ(shadow->style, kSpriteStyleShadow);
        // Text and shadow point at one block, not at two copies.
        EXPECT_EQ(shadow->source, sprite->source);
        EXPECT_EQ(shadow->shadow, nullptr);
        // Behind the text: drawn first, so later in the layer's list.
        EXPECT_EQ(sprite->next, shadow);
    }
}

TEST_F(TextSpriteTest, BoxesAreCutTo1016Wide) {
    const cSprite* sprite = Make(u"AB", 7, 0, 0, 1100);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(Block(sprite)->Width(), 1016);
    // The box stays centred when it is cut: 1100 - 1016 leaves 84, and half of that moves x from 0
    // to 42.
    EXPECT_EQ(sprite->x, 42);
}

TEST_F(TextSpriteTest, AlignmentAndLinesComeFromTheLayoutWord) {
    // Centred, lines 1 to 1 of three.
    const uint64_t layout = 1 | (uint64_t{1} << 32) | (uint64_t{1} << 48);
    const cSprite* sprite = Make(u"AB\nCD\nEF", 7, 0, 0, 400, layout);
    ASSERT_NE(sprite, nullptr);
    const cTextBlock* block = Block(sprite);
    EXPECT_EQ(block->Alignment(), kTextAlignCentre);
    EXPECT_EQ(block->height, kLineHeight);
    EXPECT_EQ(sprite->height, kLineHeight);
    // Two letters of four vertices each, so only "CD" was laid out.
    ASSERT_EQ(block->glyphs.vertexCount, 8);
    EXPECT_EQ(block->glyphs.vertices[0].u, 48 * 16);  // 'C'
    // The middle of the box is 200, and half the line's 23 is 11 in whole numbers, so the line
    // starts at 189.
    EXPECT_EQ(block->glyphs.vertices[0].x, 200 - 23 / 2);
    EXPECT_EQ(TextState().pendingAlignment, 0u);
}

TEST_F(TextSpriteTest, NoTextAndNoHeight) {
    EXPECT_EQ(Make(u"", 7, 0, 0, 400), nullptr);
    cSprite* sourceless = SpriteManager().CreateTextSprite(nullptr, 7, 5, 6, 1, 16, 400, kAllLines,
                                                           nullptr, nullptr, 0);
    ASSERT_NE(sourceless, nullptr);
    // This sprite did not come from Make, so it is listed by hand; otherwise the pool count in
    // TearDown would be one short.
    mSprites.push_back(sourceless);
    EXPECT_EQ(sourceless->sourceKind, kSpriteSourceNone);
    EXPECT_EQ(sourceless->source, nullptr);
}

TEST_F(TextSpriteTest, FontThreeShowsCapitals) {
    // A capital 'A' is 65, and 65 - 32 gives glyph 33. With 16 cells to a row that is column 1 of
    // row 2.
    const cSprite* sprite = Make(u"ab", 3, 0, 0, 400);
    ASSERT_NE(sprite, nullptr);
    // 'A' is glyph 33: cell (16, 32), sampled from row 34.
    EXPECT_EQ(Block(sprite)->glyphs.vertices[0].u, 16 * 16);
    EXPECT_EQ(Block(sprite)->glyphs.vertices[0].v, 34 * 16);
}

TEST_F(TextSpriteTest, LongTextsAreCutTo511Units) {
    const tText text(600, u'A');
    const cSprite* sprite = Make(text, 7, 0, 0, 1016);
    ASSERT_NE(sprite, nullptr);
    // Four vertices for each of the 511 units kept; the other 89 get no room.
    EXPECT_EQ(Block(sprite)->glyphs.vertexCapacity, 4 * 511);
}

// --- printed texts ---

class PrintedTextTest : public TextSpriteTest {
protected:
    void SetUp() override {
        TextSpriteTest::SetUp();
        TextState().printingEnabled = 1;
        // Printing steps lay letters out at scale 1.5; the block is made at
        // the same scale so that its lines have room for them.
        SetTextScale(1.5f);
    }

    cSprite* MakePrinted(const tText& text) {
        cSprite* sprite = Make(text, 7, 0, 0, 400);
        // The scale goes back to 1 here, so a test making a second printed text must set 1.5 again
        // first.
        SetTextScale(1.0f);
        return sprite;
    }

    // Glyph quads laid out so far (spaces included).
    static int32_t Quads(const cSprite* sprite) { return Block(sprite)->glyphs.vertexCount / 4; }
};

TEST_F(PrintedTextTest, HiYouAtSpeedTwo) {
    cSprite* sprite = MakePrinted(u"\xFEF2" u"Hi. You");
    ASSERT_NE(sprite, nullptr);
    ASSERT_EQ(sprite->sourceKind, kSpriteSourcePrintedText);
    // Frame by frame: a letter every 2 frames, 9 frames of waiting after
    // the full stop, the space going out with the Y.
    const std::vector<int32_t> expected = {0, 1, 1, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3,
                                           5, 5, 6, 6, 7, 7};
    std::vector<int32_t> quads;
    // One AdvancePrinting stands for one frame. The 21 frames end with 7 quads, for H, i, the full
    // stop, the space, Y, o and u; the leading speed code takes none.
    for (size_t frame = 0; frame < expected.size(); ++frame) {
        sprite->AdvancePrinting();
        ASSERT_EQ(sprite->sourceKind, kSpriteSourcePrintedText) << frame;
        quads.push_back(Quads(sprite));
    }
    EXPECT_EQ(quads, expected);
    // The next step finds the end: the text becomes an ordinary text.
    sprite->AdvancePrinting();
    EXPECT_EQ(sprite->sourceKind, kSpriteSourceTextBlock);
    EXPECT_EQ(Quads(sprite), 7);
    EXPECT_EQ(PrintingTextPool().FreeCount(), kPrintingTextPoolSize);
}

TEST_F(PrintedTextTest, PrintedLettersKeepTheirColourAndPlace) {
    TextState().topColour = TextState().bottomColour = 1;
    // The literals are split because A, B and C are hex digits and would otherwise be read as part
    // of the escape before them.
    cSprite* sprite = MakePrinted(u"\xFEF1" u"AB\xFF06" u"C");
    ASSERT_NE(sprite, nullptr);
    ASSERT_EQ(sprite->sourceKind, kSpriteSourcePrintedText);
    EXPECT_EQ(TextState().topColour, 1);  // printing has not laid anything out
    TextState().topColour = TextState().bottomColour = 4;  // someone else's text
    for (int frame = 0; frame < 4; ++frame) sprite->AdvancePrinting();
    const cTextBlock* block = Block(sprite);
    ASSERT_EQ(block->glyphs.vertexCount, 12);
    EXPECT_EQ(block->glyphs.runTopColours[0], 1);  // A B in red
    EXPECT_EQ(block->glyphs.runTopColours[1], 2);  // C in green
    // At scale 1.5 a glyph is 11 x 1.5 = 16.5, rounded 17 wide.
    EXPECT_EQ(block->glyphs.vertices[4].x, 17);
    // The third letter starts after two rounded widths, 2 x 17, not at 2 x 16.5 = 33.
    EXPECT_EQ(block->glyphs.vertices[8].x, 34);
    EXPECT_EQ(TextState().topColour, 4);  // the text state as it was
    EXPECT_EQ(TextState().scale, 1.0f);
}

TEST_F(PrintedTextTest, FinishPrintingCompletesAtOnce) {
    cSprite* sprite = MakePrinted(u"\xFEF4" u"AB\nCD");
    ASSERT_NE(sprite, nullptr);
    cTextBlock* block = const_cast<cTextBlock*>(Block(sprite));
    block->SetAlignment(0);
    // One step first, so that FinishPrinting has to complete a text that is already under way.
    sprite->AdvancePrinting();
    sprite->FinishPrinting();
    EXPECT_EQ(sprite->sourceKind, kSpriteSourceTextBlock);
    // The sprite keeps the very block it was printing into, so pointers to it stay good across the
    // change.
    EXPECT_EQ(sprite->source, block);
    // Four letters of four vertices; the line break has no quad.
    EXPECT_EQ(block->glyphs.vertexCount, 16);
    EXPECT_EQ(block->height, 2 * 15);  // lines of 10 at scale 1.5
    EXPECT_EQ(sprite->height, block->height);
    EXPECT_EQ(PrintingTextPool().FreeCount(), kPrintingTextPoolSize);
}

TEST_F(PrintedTextTest, AFifthPrintedTextShowsWhole) {
    for (int i = 0; i < 4; ++i) {
        // MakePrinted left the scale at 1.
        SetTextScale(1.5f);
        const cSprite* sprite = MakePrinted(u"\xFEF2" u"AB");
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->sourceKind, kSpriteSourcePrintedText);
    }
    // Made after the four that fit, so the message must belong to the fifth.
    const cTraceCapture trace;
    SetTextScale(1.5f);
    const cSprite* fifth = MakePrinted(u"\xFEF2" u"AB");
    ASSERT_NE(fifth, nullptr);
    EXPECT_EQ(fifth->sourceKind, kSpriteSourceTextBlock);
    EXPECT_EQ(Block(fifth)->glyphs.vertexCount, 8);
    EXPECT_TRUE(trace.Contains("printed texts in use")) << trace.Lines();
}

TEST_F(PrintedTextTest, PrintingOffShowsTheTextAtOnce) {
    TextState().printingEnabled = 0;
    const cSprite* sprite = MakePrinted(u"\xFEF2" u"AB");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->sourceKind, kSpriteSourceTextBlock);
    // Only A and B have quads; the speed code is still taken out of the text when printing is off.
    EXPECT_EQ(Block(sprite)->glyphs.vertexCount, 8);
}

}  // namespace
