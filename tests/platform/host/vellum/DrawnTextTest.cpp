// Finding a text as a person at the screen would: only what shows and what
// a pointer reaches counts, and a tap at the centre of what is found lands
// on the control around the text.

#include <gtest/gtest.h>

#include "platform/host/vellum/app/Decoration.h"
#include "platform/host/vellum/app/Gestures.h"
#include "platform/host/vellum/app/Layout.h"
#include "platform/host/vellum/app/Scrolling.h"
#include "platform/host/vellum/app/TextView.h"
#include "tests/platform/host/vellum/ToolkitHarness.h"

namespace {

using DrawnTextTest = cToolkitTest;

tView Label(std::string key, std::string text) { return Keyed(std::move(key), Text(std::move(text), sTextStyle{})); }

// A label at a place of a 200 by 100 view.
tView At(double left, double top, tView child) { return Positioned(left, top, std::nullopt, std::nullopt, child); }

TEST_F(DrawnTextTest, ATextIsFoundByAllItSaysWhereItShows) {
    auto app = Start(200, 100);
    app->Run(Stack({At(10, 5, Label("sign", "Sign in")), At(10, 25, Label("skip", "Skip Sign in")),
                    At(10, 50, Keyed("spans", RichText({{"  Sign ", sTextStyle{}, {}}, {"up\n", sTextStyle{}, {}}})))},
                   sAlignment::TopLeft(), true));

    EXPECT_EQ(app->FindDrawnText("Sign in"), RectOf(*app, "sign")) << "the whole text, never a part of a longer one";
    EXPECT_EQ(app->FindDrawnText("Skip Sign in"), RectOf(*app, "skip"));
    EXPECT_EQ(app->FindDrawnText(" Sign up "), RectOf(*app, "spans")) << "spans joined, white space around dropped";
    for (const char* absent : {"Sign", "sign in", "Skip", "", "  "}) {
        EXPECT_EQ(app->FindDrawnText(absent), std::nullopt) << '"' << absent << '"';
    }
}

TEST_F(DrawnTextTest, WhatDoesNotShowOrTakesNoPointerIsNotFound) {
    struct sCase {
        const char* what;
        tView tree;
    };
    auto text = [] { return Label("text", "Next"); };
    auto cover = [] { return Box(sDecoration::Filled(kBlack)); };
    const sCase cases[] = {
        {"faded out entirely", Center(Opacity(0.0, text()))},
        {"letting pointers through", Center(IgnorePointer(true, text()))},
        {"drawn over", Stack({Center(text()), PositionedFill(cover())}, sAlignment::TopLeft(), true)},
        {"outside the view", Stack({At(250, 10, text())}, sAlignment::TopLeft(), true)},
        {"scrolled out of its viewport",
         Align(sAlignment::TopLeft(), SizedBox(200, 40, ScrollView(eAxis::Vertical, Column({Gap(60), text()}))))},
    };
    for (const sCase& c : cases) {
        auto app = Start(200, 100);
        app->Run(c.tree);
        ASSERT_NE(TryFind(*app->Root(), "text"), nullptr) << c.what;
        EXPECT_EQ(app->FindDrawnText("Next"), std::nullopt) << c.what;
    }

    // Faded only part of the way, or drawn over by something that takes no
    // pointer, it still shows and is reached.
    auto app = Start(200, 100);
    app->Run(Stack({Center(Opacity(0.3, text())), PositionedFill(IgnorePointer(true, cover()))}, sAlignment::TopLeft(),
                   true));
    EXPECT_EQ(app->FindDrawnText("Next"), RectOf(*app, "text"));
}

TEST_F(DrawnTextTest, OnlyThePartInsideTheBoxesAroundItCountsAndTheTopmostWins) {
    auto app = Start(200, 100);
    // The text's line is cut by the 40-point viewport below its first 30
    // points.
    app->Run(Align(sAlignment::TopLeft(),
                   SizedBox(200, 40, ScrollView(eAxis::Vertical, Column({Gap(30), Label("text", "Next"), Gap(200)},
                                                                         eMainAlign::Start, eCrossAlign::Start)))));
    const sRect whole = RectOf(*app, "text");
    ASSERT_GT(whole.Bottom(), 40.0);
    EXPECT_EQ(app->FindDrawnText("Next"), (sRect{whole.x, 30, whole.width, 10}));

    // Two that read the same: the one painted last, over the other.
    app->Run(Stack({At(10, 10, Label("under", "Next")), At(100, 60, Label("over", "Next"))}, sAlignment::TopLeft(), true));
    EXPECT_EQ(app->FindDrawnText("Next"), RectOf(*app, "over"));
}

TEST_F(DrawnTextTest, ATapAtTheCentreOfWhatIsFoundReachesTheControlAroundIt) {
    auto app = Start(200, 100);
    int taps = 0;
    app->Run(Center(OnTap([&taps] { ++taps; },
                          SizedBox(120, 40, Box(sDecoration::Filled(kWhite), Center(Label("text", "Next")))))));
    const std::optional<sRect> found = app->FindDrawnText("Next");
    ASSERT_TRUE(found);
    app->Pointer({ePointerKind::Down, 1, found->Center(), {}, 0.0});
    app->Pointer({ePointerKind::Up, 1, found->Center(), {}, 0.0});
    EXPECT_EQ(taps, 1);
}

}  // namespace
