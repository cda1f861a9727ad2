/*
 * Checks the rectangles that rows, columns, stacks, padding and alignment give their children, and
 * how paragraphs handle tabs, wrapping and text scale. The widget tests run a small tree in a 200
 * by 100 app and look up nodes by key, and a further Run on the same app replaces the tree. The
 * paragraph test needs no app: it loads the fonts and lays text out directly.
 */
#include <gtest/gtest.h>

#include "platform/host/vellum/app/Decoration.h"
#include "platform/host/vellum/app/Layout.h"
#include "platform/host/vellum/app/TextView.h"
#include "platform/host/vellum/text/Paragraph.h"
#include "tests/platform/host/vellum/ToolkitHarness.h"

namespace {

using LayoutTest = cToolkitTest;

// The key lets RectOf find the block. The size is a wish that a parent's constraints can override,
// as the tests with Expanded and an outer SizedBox show.
tView Block(std::string key, double width, double height) {
    return Keyed(std::move(key), SizedBox(width, height, Box(sDecoration::Filled(kWhite))));
}

TEST_F(LayoutTest, ColumnsAndRowsPlaceTheirChildren) {
    auto app = Start(200, 100);
    // The fixed blocks take 20 + 30 of the 200, so Expanded gives b the other 150 in spite of its
    // width of 0. Centring puts a at (100 - 10) / 2 = 45.
    app->Run(Row({Block("a", 20, 10), Expanded(Block("b", 0, 30)), Block("c", 30, 20)}, eMainAlign::Start,
                 eCrossAlign::Center));
    EXPECT_EQ(RectOf(*app, "a"), (sRect{0, 45, 20, 10}));
    EXPECT_EQ(RectOf(*app, "b"), (sRect{20, 35, 150, 30}));
    EXPECT_EQ(RectOf(*app, "c"), (sRect{170, 40, 30, 20}));

    struct sCase {
        eMainAlign main;
        double first;
        double second;
    };
    // Two blocks of 10 leave 80 free in a height of 100. SpaceAround gives each block 40, half on
    // either side, so they start at 20 and 20 + 10 + 40 = 70. SpaceEvenly makes three gaps of 80 /
    // 3.
    for (const sCase& c : {sCase{eMainAlign::Start, 0, 10}, sCase{eMainAlign::End, 80, 90},
                           sCase{eMainAlign::Center, 40, 50}, sCase{eMainAlign::SpaceBetween, 0, 90},
                           sCase{eMainAlign::SpaceAround, 20, 70}, sCase{eMainAlign::SpaceEvenly, 80.0 / 3, 2 * 80.0 / 3 + 10}}) {
        app->Run(Column({Block("x", 10, 10), Block("y", 10, 10)}, c.main, eCrossAlign::Start));
        EXPECT_DOUBLE_EQ(RectOf(*app, "x").y, c.first) << static_cast<int>(c.main);
        EXPECT_NEAR(RectOf(*app, "y").y, c.second, 1e-9);
    }
}

TEST_F(LayoutTest, StacksPaddingAlignAndSizedBoxes) {
    auto app = Start(200, 100);
    app->Run(Stack({Block("under", 50, 50), Positioned(10, std::nullopt, 20, 5, Keyed("pos", SizedBox(std::nullopt, 15))),
                    Padding({1, 2, 3, 4}, Align(sAlignment::BottomRight(), Block("corner", 10, 10)))},
                   sAlignment::Center()));
    EXPECT_EQ(RectOf(*app, "under"), (sRect{75, 25, 50, 50}));
    // Left 10 and right 20 fix the width at 200 - 30 = 170. With no top given, bottom 5 and height
    // 15 put y at 100 - 5 - 15 = 80.
    EXPECT_EQ(RectOf(*app, "pos"), (sRect{10, 80, 170, 15}));
    // The right padding of 3 and the bottom padding of 4 count from the far edges: 200 - 3 - 10 =
    // 187 and 100 - 4 - 10 = 86.
    EXPECT_EQ(RectOf(*app, "corner"), (sRect{187, 86, 10, 10}));

    // A loose stack takes its largest child; a sized box holds its child.
    app->Run(Align(sAlignment::TopLeft(), Stack({Block("small", 10, 40), Block("wide", 60, 5)})));
    EXPECT_EQ(app->Root()->Children()[0]->size, (sSize{60, 40}));
    app->Run(Center(SizedBox(30, 20, Block("held", 100, 100))));
    EXPECT_EQ(RectOf(*app, "held"), (sRect{85, 40, 30, 20}));
}

TEST(ParagraphTest, ATabIsAnUndrawnBlankReachingTheFirstTabStop) {
    std::string error;
    const std::unique_ptr<cFontSet> fonts = cFontSet::Load(MVK_TEST_UI_FONTS, error);
    ASSERT_NE(fonts, nullptr) << error;
    const auto layOut = [&](std::string text, double maxWidth, double textScale) {
        const sTextSpan span{std::move(text), TextStyle(0xFFFFFFFF, 14.0, 700)};
        cParagraph paragraph;
        paragraph.Layout(*fonts, std::span(&span, 1), maxWidth, eTextAlign::Left, textScale);
        return paragraph;
    };
    const cParagraph plain = layOut("ab\nx", kUnbounded, 1.0);
    const cParagraph tabbed = layOut("ab\n\tx", kUnbounded, 1.0);
    ASSERT_EQ(tabbed.Glyphs().size(), plain.Glyphs().size()) << "nothing drawn for the tab";
    // In both texts x stands on the second line, so the tab alone accounts for the difference.
    EXPECT_EQ(tabbed.Glyphs().back().x, plain.Glyphs().back().x + cParagraph::kTabAdvance);
    EXPECT_EQ(tabbed.LineCount(), 2u);
    EXPECT_EQ(layOut("\tx", kUnbounded, 2.0).Glyphs().back().x, 2.0 * cParagraph::kTabAdvance);
    // A line may break after a tab, as after a space.
    const double word = layOut("word", kUnbounded, 1.0).Width();
    // The room fits one word but not two, so a second line proves that the tab is a place to
    // break.
    EXPECT_EQ(layOut("word\tword", word + 1.0, 1.0).LineCount(), 2u);
}

TEST_F(LayoutTest, TextWrapsToItsRoomAndGrowsWithTheTextScale) {
    auto app = Start(200, 100);
    sTextStyle style;
    style.size = 10;
    style.lineHeight = 2.0;
    app->Run(Align(sAlignment::TopLeft(), SizedBox(60, std::nullopt, Keyed("text", Text("one two three four", style)))));
    const sRect wrapped = RectOf(*app, "text");
    EXPECT_LE(wrapped.width, 60);
    // Size 10 times line height 2.0 makes lines of 20. The height has to be a whole number of
    // lines, at least two, without tying the test to where the font makes them break.
    EXPECT_EQ(wrapped.height, 20.0 * std::round(wrapped.height / 20.0));
    EXPECT_GE(wrapped.height, 40);

    app->Run(Align(sAlignment::TopLeft(), Keyed("text", Text("one", style))));
    const double width = RectOf(*app, "text").width;
    EXPECT_EQ(RectOf(*app, "text").height, 20);
    sScreenMetrics bigger = app->Metrics();
    bigger.textScale = 2.0;
    app->SetMetrics(bigger);
    // The tree is not run again: new metrics and an Update must be enough to lay out the same text
    // at twice the size.
    app->Update();
    EXPECT_EQ(RectOf(*app, "text").height, 40);
    EXPECT_NEAR(RectOf(*app, "text").width, 2 * width, 0.5);
}

}  // namespace
