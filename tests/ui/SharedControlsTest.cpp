// The shared controls, drawn by the test UI library and read back, and their
// pure rules.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "tests/platform/host/vellum/UiEngineHarness.h"
#include "ui/shared/Controls.h"
#include "ui/shared/FooterWithUrls.h"
#include "ui/shared/ScreenBackground.h"

namespace {

// The curve's y where its x is t, found by halving on the curve's parameter
// (its own reading, not the toolkit's).
double CurveAt(double x1, double y1, double x2, double y2, double t) {
    const auto bezier = [](double a, double b, double s) {
        return 3 * a * s * (1 - s) * (1 - s) + 3 * b * s * s * (1 - s) + s * s * s;
    };
    double low = 0, high = 1;
    for (int i = 0; i < 100; ++i) {
        const double mid = (low + high) / 2;
        (bezier(x1, x2, mid) < t ? low : high) = mid;
    }
    return bezier(y1, y2, (low + high) / 2);
}

int Byte(double fraction) { return static_cast<int>(std::lround(fraction * 255.0)); }

// A point inside a button's box beside its centred label.
sPoint BesideLabel(const sRect& box) { return {box.x + 6, box.Center().y}; }

TEST(SharedControlsTest, ButtonLooksByReadBack) {
    cUiEngineHarness ui("/buttons", 320, 400);
    ASSERT_TRUE(ui.engine) << ui.startError;
    ui.Draw();
    struct sCase {
        const char* key;
        sRgba fill;  // premultiplied, over a transparent clear
    };
    const sCase cases[] = {
        {"primary", {0xFC, 0xAF, 0x17, 0xFF}},
        {"disabledprimary", {0x1F, 0x1F, 0x1F, 0xFF}},
        {"errorissue", {Byte(0x49 / 255.0 * 0xDC / 255.0), Byte(0x49 / 255.0 * 0xDC / 255.0),
                        Byte(0x49 / 255.0 * 0xDC / 255.0), 0xDC}},
        {"base", {0, 0, 0, 0x66}},
    };
    for (const sCase& c : cases) {
        const std::optional<sRect> box = ui.RectOf(c.key);
        ASSERT_TRUE(box) << c.key;
        EXPECT_TRUE(RgbaNear(ui.Pixel(BesideLabel(*box)), c.fill)) << c.key;
    }
}

TEST(SharedControlsTest, APressedBaseButtonLowersItsFillAlpha) {
    cUiEngineHarness ui("/buttons", 320, 400);
    ASSERT_TRUE(ui.engine) << ui.startError;
    const sRect box = *ui.RectOf("base");
    ui.Pointer(VELLUM_POINTER_DOWN, box.Center());
    ui.Turns(1);
    ui.Draw();
    EXPECT_EQ(ui.Pixel(BesideLabel(box)).a, 0x48);
    ui.Pointer(VELLUM_POINTER_CANCEL, box.Center());
    ui.Turns(1);
    ui.Draw();
    EXPECT_EQ(ui.Pixel(BesideLabel(box)).a, 0x66);
    EXPECT_TRUE(ui.received.size() == 1) << "only the start's request, no action";
}

TEST(SharedControlsTest, ButtonHeightAndSubtitleFollowTheCompactFlag) {
    for (const auto& [width, height, compact] : {std::tuple{320.0, 500.0, true}, std::tuple{400.0, 500.0, false}}) {
        cUiEngineHarness ui("/buttons", width, height);
        ASSERT_TRUE(ui.engine) << ui.startError;
        EXPECT_EQ(ui.Control("compact"), cDynamicValue(compact));
        EXPECT_EQ(ui.RectOf("primary")->height, compact ? 50.0 : 60.0);
        // An empty subtitle adds no line; a set one does, inside the same box.
        const double oneLine = ui.RectOf("base")->height;
        EXPECT_EQ(ui.RectOf("emptysubtitle")->height, oneLine);
        EXPECT_EQ(ui.RectOf("subtitle")->height, oneLine);
    }
}

TEST(SharedControlsTest, AnEmptySubtitleDrawsNoSecondLine) {
    cUiEngineHarness ui("/buttons", 400, 500);
    ASSERT_TRUE(ui.engine) << ui.startError;
    ui.Draw();
    // Below the label's line, the button with a subtitle has text pixels and
    // the one with an empty subtitle only its fill.
    const auto inkBelowCentre = [&](const std::string& key, sRgba fill) {
        const sRect box = *ui.RectOf(key);
        int ink = 0;
        for (double y = box.Center().y + 10; y < box.Bottom() - 3; ++y) {
            for (double x = box.x + 5; x < box.Right() - 5; ++x) ink += ui.Pixel({x, y}) == fill ? 0 : 1;
        }
        return ink;
    };
    EXPECT_EQ(inkBelowCentre("emptysubtitle", {0, 0, 0, 0x66}), 0);
    EXPECT_GT(inkBelowCentre("subtitle", {0xFC, 0xAF, 0x17, 0xFF}), 0);
}

TEST(SharedControlsTest, SafeKeepsItsMinimumInsetsByTheCompactFlag) {
    struct sCase {
        double width, height;
        sEdgeInsets safeArea;
        sRect expected;
    };
    const sCase cases[] = {
        {320, 200, {}, {5, 5, 310, 190}},
        {400, 400, {}, {24, 15, 352, 370}},
        {400, 400, {0, 40, 30, 0}, {24, 40, 346, 345}},
    };
    for (const sCase& c : cases) {
        cUiEngineHarness ui("/safe", c.width, c.height, c.safeArea);
        ASSERT_TRUE(ui.engine) << ui.startError;
        EXPECT_EQ(ui.RectOf("safe"), c.expected) << c.width << "x" << c.height;
    }
    EXPECT_EQ(SafeInsets({}, true), sEdgeInsets::All(5));
    EXPECT_EQ(SafeInsets({}, false), (sEdgeInsets{24, 15, 24, 15}));
}

TEST(SharedControlsTest, ScrollingTheBackgroundDarkensItsOverlay) {
    cUiEngineHarness ui("/background", 200, 300);
    ASSERT_TRUE(ui.engine) << ui.startError;
    // At the top-right corner the white backdrop shows through the overlay.
    const sPoint corner{199, 0};
    double at = 0.0;
    for (const auto& [scrollTo, alpha] : {std::pair{100.0, 64}, std::pair{300.0, 128}, std::pair{0.0, 0}}) {
        ui.Wheel({100, 150}, scrollTo - at);
        at = scrollTo;
        ui.Draw();
        const int shade = 255 - alpha;
        EXPECT_TRUE(RgbaNear(ui.Pixel(corner), {shade, shade, shade, 255}, 2)) << "scrolled to " << scrollTo;
    }
    EXPECT_EQ(ScreenBackground::OverlayAlpha(100), 64);
    EXPECT_EQ(ScreenBackground::OverlayAlpha(300), 128);
    EXPECT_EQ(ScreenBackground::OverlayAlpha(-20), 0);
    EXPECT_EQ(ScreenBackground::OverlayAlpha(199), 127);
}

TEST(SharedControlsTest, OrientImageNamesTheScreensOrientation) {
    const std::string name = "assets/images/bg.[orientation].png";
    EXPECT_EQ(orientImage({800, 600}, name), "assets/images/bg.horizontal.png");
    EXPECT_EQ(orientImage({600, 800}, name), "assets/images/bg.vertical.png");
    EXPECT_EQ(orientImage({600, 600}, name), "assets/images/bg.vertical.png");
    EXPECT_EQ(orientImage({800, 600}, "[orientation]/[orientation]"), "horizontal/horizontal");
    EXPECT_EQ(orientImage({800, 600}, "plain.png"), "plain.png");
}

TEST(SharedControlsTest, FooterLinks) {
    using P = sFooterPiece;
    struct sCase {
        const char* text;
        std::vector<P> pieces;
    };
    const sCase cases[] = {
        {"Read the terms at example.com.", {{"Read the terms at ", false}, {"example.com", true}, {".", false}}},
        {"No links here", {{"No links here", false}}},
        {"", {}},
        {"See https://a.b/c?x=1 and ftp://f.g", {{"See ", false}, {"https://a.b/c?x=1", true}, {" and ", false},
                                                {"ftp://f.g", true}}},
        {"http://nodot then a.b", {{"http://nodot then ", false}, {"a.b", true}}},
        {"dots... and .a and a. end", {{"dots..", true}, {". and .a and a. end", false}}},
        {"x.y..", {{"x.y.", true}, {".", false}}},
    };
    for (const sCase& c : cases) EXPECT_EQ(SplitFooterLinks(c.text), c.pieces) << c.text;
}

TEST(SharedControlsTest, AHundredThousandCharacterFooterIsMatched) {
    std::string oneRun(100000, 'a');
    oneRun[50000] = '.';
    const std::vector<sFooterPiece> single = SplitFooterLinks(oneRun);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_TRUE(single[0].link);

    std::string many;
    while (many.size() < 100000) many += "go to a.b now ";
    const std::vector<sFooterPiece> pieces = SplitFooterLinks(many);
    EXPECT_EQ(pieces.size(), 2 * (many.size() / 14) + 1);
}

TEST(SharedControlsTest, TappingAFooterLinkPassesItWithoutTheStop) {
    cUiEngineHarness ui("/footer", 300, 100);
    ASSERT_TRUE(ui.engine) << ui.startError;
    const sRect footer = *ui.RectOf("footer");
    ui.received.clear();
    // "example.com" ends just before the final stop at the paragraph's end.
    ui.Tap({footer.Right() - 12, footer.Center().y});
    ASSERT_EQ(ui.Methods(), (std::vector<std::string>{"footerurl"}));
    EXPECT_EQ(ui.received[0].argument, cDynamicValue("example.com"));
    // The plain text has nothing to tap.
    ui.received.clear();
    ui.Tap({footer.x + 3, footer.Center().y});
    EXPECT_TRUE(ui.received.empty());
}

TEST(SharedControlsTest, HalfwayBetweenPagesDotsAndSlidesAreHalfLit) {
    cUiEngineHarness ui("/pager", 200, 200);
    ASSERT_TRUE(ui.engine) << ui.startError;
    // A drag of half the page width to the left, held.
    ui.Pointer(VELLUM_POINTER_DOWN, {150, 40});
    ui.Pointer(VELLUM_POINTER_MOVE, {50, 40});
    ui.Turns(2);
    ui.Draw();
    const sRect dots = *ui.RectOf("dots");
    const int dot = Byte(CurveAt(0.0, 0.0, 0.58, 1.0, 0.5));
    for (const double x : {dots.Center().x - 10, dots.Center().x + 10}) {
        EXPECT_TRUE(RgbaNear(ui.Pixel({x, dots.Center().y}), {dot, dot, dot, dot})) << x;
    }
    const int slide = Byte(CurveAt(0.42, 0.0, 0.58, 1.0, 0.5));
    for (const char* key : {"slide0", "slide1"}) {
        const sRect box = *ui.RectOf(key);
        EXPECT_TRUE(RgbaNear(ui.Pixel(box.Center()), {slide, slide, slide, slide})) << key;
    }
    // At rest on page 0, dot 1 keeps its floor of 0.15 and slide 1 is gone.
    ui.Pointer(VELLUM_POINTER_MOVE, {150, 40});
    ui.Pointer(VELLUM_POINTER_UP, {150, 40});
    ui.Turns(30);
    ui.Draw();
    const int floor = Byte(CurveAt(0.0, 0.0, 0.58, 1.0, 0.15));
    EXPECT_TRUE(RgbaNear(ui.Pixel({dots.Center().x + 10, dots.Center().y}), {floor, floor, floor, floor}));
    EXPECT_EQ(ui.Pixel(ui.RectOf("slide0")->Center()).a, 255);
    EXPECT_EQ(ui.Pixel(ui.RectOf("slide1")->Center()).a, 0);

    // Tapping dot 1 animates to page 1.
    ui.Tap({dots.Center().x + 10, dots.Center().y});
    ui.Turns(30);
    ui.Draw();
    const int lit = 255;
    EXPECT_TRUE(RgbaNear(ui.Pixel({dots.Center().x + 10, dots.Center().y}), {lit, lit, lit, lit}));
}

}  // namespace

namespace {

TEST(SharedControlsTest, AMissingOrUndecodablePictureDrawsNothingAndIsLoggedOnce) {
    cTestUiAssets assets;
    std::filesystem::remove(assets.Path() / "assets/images/close.png");
    std::ofstream(assets.Path() / "assets/images/bg.vertical.png", std::ios::binary) << "not a picture";
    cUiEngineHarness ui("/background", 200, 300, {}, assets.Path());
    ASSERT_TRUE(ui.engine) << ui.startError;
    for (int i = 0; i < 3; ++i) {
        ui.Turns(2);
        ui.Draw();
    }
    // Without the backdrop the top-right corner shows the clear overlay only.
    EXPECT_TRUE(RgbaNear(ui.Pixel({199, 0}), {0, 0, 0, 0}));
    ASSERT_EQ(ui.log.size(), 2u);
    const auto logged = [&](std::string_view name) {
        return std::count_if(ui.log.begin(), ui.log.end(), [&](const std::string& line) {
            return line.find(name) != std::string::npos;
        });
    };
    EXPECT_EQ(logged("\"assets/images/close.png\""), 1);
    EXPECT_EQ(logged("\"assets/images/bg.vertical.png\""), 1);
}

TEST(SharedControlsTest, TheActivityIndicatorSpins) {
    cUiEngineHarness ui("/loading", 100, 100);
    ASSERT_TRUE(ui.engine) << ui.startError;
    ui.Draw();
    const std::vector<sRgba> before{ui.Pixel({50, 35}), ui.Pixel({65, 50})};
    ui.Turns(15);  // a quarter of a turn
    ui.Draw();
    const std::vector<sRgba> after{ui.Pixel({50, 35}), ui.Pixel({65, 50})};
    EXPECT_NE(before, after);
    EXPECT_GT(before[0].a, 0);
}

}  // namespace
