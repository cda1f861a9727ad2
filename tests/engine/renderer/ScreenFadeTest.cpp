#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/ScreenFade.h"
#include "platform/base/EnginePlatform.h"
#include "tests/engine/core/ScreenDoubles.h"
#include "tests/engine/renderer/GlRecorder.h"
#include "tests/engine/renderer/GlTestSurface.h"

namespace {

// What Step returns over frames, one digit per frame.
std::string StepsOver(cScreenFade& fade, int32_t frames) {
    std::string out;
    for (int32_t i = 0; i < frames; ++i) out += static_cast<char>('0' + fade.Step());
    return out;
}

cScreenFade ClearFade() {
    cScreenFade fade(0, 0);
    fade.SetLevel(0);
    return fade;
}

TEST(ScreenFadeStepTest, AFadeInWithFadeBackCoversThenClearsAgain) {
    cScreenFade fade = ClearFade();
    fade.FadeIn(10, true, true);
    EXPECT_EQ(fade.StepValue(), 6553);  // 0x10000 / 10
    EXPECT_EQ(fade.Target(), cScreenFade::kTargetFull);
    EXPECT_EQ(fade.RememberedFrames(), 10u);
    EXPECT_TRUE(fade.IsActive());

    EXPECT_EQ(StepsOver(fade, 10), "1111111113");
    // Arrived fully covered, then turned round at once.
    EXPECT_EQ(fade.Level(), 0x10000u);
    EXPECT_EQ(fade.StepValue(), -6553);
    EXPECT_EQ(fade.Target(), cScreenFade::kTargetClear);
    EXPECT_EQ(fade.RememberedFrames(), 0u);

    EXPECT_EQ(StepsOver(fade, 11), "11111111120");
    EXPECT_EQ(fade.Level(), 0u);
    EXPECT_FALSE(fade.IsActive());
}

TEST(ScreenFadeStepTest, TheFadeBackIsAlwaysBlack) {
    cScreenFade fade = ClearFade();
    fade.FadeIn(2, false, true);
    EXPECT_EQ(fade.Colour(), cScreenFade::kWhite);
    EXPECT_EQ(StepsOver(fade, 2), "13");
    EXPECT_EQ(fade.Colour(), cScreenFade::kBlack);

    // Without fade back it stays covered.
    cScreenFade stays = ClearFade();
    stays.FadeIn(2, true, false);
    EXPECT_EQ(StepsOver(stays, 3), "130");
    EXPECT_EQ(stays.Level(), 0x10000u);
}

TEST(ScreenFadeStepTest, StepsComeFromTheDistanceAndTheFrames) {
    struct sCase {
        const char* name;
        uint32_t level;
        bool fadeOut;
        int32_t frames;
        bool reset;  // fade out: reset to full; fade in: fade back
        int32_t step;
    };
    const sCase cases[] = {
        {"out over 10", 0x10000, true, 10, false, -6553},
        {"out reset to full", 0x8000, true, 4, true, -16384},
        {"out shorter than its frames", 5, true, 10, false, -5},
        {"out of a clear screen", 0, true, 10, false, 0},
        {"out in 0 frames", 0x8000, true, 0, false, -0x8000},
        {"out in negative frames", 0x8000, true, -3, false, -0x8000},
        {"in from half", 0x8000, false, 4, false, 0x2000},
        {"in shorter than its frames", 0xFFFE, false, 10, false, 2},
        {"in from beyond full", 0x11000, false, 2, false, -0x800},
    };
    for (const sCase& c : cases) {
        cScreenFade fade = ClearFade();
        fade.SetLevel(c.level);
        if (c.fadeOut) {
            fade.FadeOut(c.frames, true, c.reset);
        } else {
            fade.FadeIn(c.frames, true, c.reset);
        }
        EXPECT_EQ(fade.StepValue(), c.step) << c.name;
    }
}

TEST(ScreenFadeStepTest, AFadeToClearStopsBelowOneSixteenth) {
    cScreenFade fade(1, 3);
    fade.FadeOut(3, false, false);
    EXPECT_EQ(fade.Colour(), cScreenFade::kWhite);
    EXPECT_EQ(fade.StepValue(), -21845);
    // 43691, 21846, then 1: below 4096, so it arrives.
    EXPECT_EQ(StepsOver(fade, 4), "1120");
    EXPECT_EQ(fade.Level(), 0u);
}

TEST(ScreenFadeStepTest, AFadeBackLongerThanTheLevelTakesOneFrame) {
    cScreenFade fade = ClearFade();
    fade.FadeIn(70000, true, true);
    // 0x10000 / 70000 is 0: the whole distance at once.
    EXPECT_EQ(fade.StepValue(), 0x10000);
    EXPECT_EQ(StepsOver(fade, 1), "3");
    EXPECT_EQ(fade.StepValue(), -0x10000);
    EXPECT_EQ(StepsOver(fade, 2), "20");
}

// The view is 64 x 64: 768 design units high and, being square, 768 wide,
// from x = 128 to 896.
class ScreenFadeDrawTest : public GlSurfaceTest {
protected:
    void SetUp() override {
        GlSurfaceTest::SetUp();
        Iface().SetBlend(true, false);
        Iface().SetBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }


    // The screens over the world, in no small-screen mode unless a case
    // sets it.
    cScreenLayerDouble mLayer;

    // Every pixel that tells whether the whole view is covered.
    void ExpectEverywhere(const sRgba& colour) {
        for (const auto& [x, y] : {std::pair{0, 0}, {63, 0}, {0, 63}, {63, 63}, {32, 32}}) {
            EXPECT_TRUE(RgbaNear(Pixel(x, y), colour)) << x << ", " << y;
        }
    }
};

TEST_F(ScreenFadeDrawTest, TheCoverSpansTheScreenWithTheLevelAsAlpha) {
    cScreenFade fade(0, 0);
    fade.SetLevel(0x8000);
    ClearTo(1, 1, 1, 1);
    {
        // One quad, drawn by the time the anchor is popped.
        cGlRecorder recorder;
        fade.Draw();
        const std::vector<sGlCall> draws = recorder.CallsNamed("glDrawArrays");
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].Int(0), GL_TRIANGLES);
        EXPECT_EQ(draws[0].Int(2), 6);
    }
    // Black at alpha 128 over opaque white (alpha blends the same way).
    ExpectEverywhere({127, 127, 127, 191});
    // The anchor projection is gone again.
    EXPECT_EQ(Iface().GetProjectionMatrix(), kGlIdentity4);

    // A view twice as wide as high shows 1536 units across; the cover spans
    // them all, where a 1024-unit quad would leave bars at the sides.
    SetViewSize(128, 64);
    fade.SetLevel(0x10000);
    fade.Draw();
    Iface().Flush();
    ExpectEverywhere({0, 0, 0, 255});
}

TEST_F(ScreenFadeDrawTest, ColourAndLevelChooseWhatIsDrawn) {
    struct sCase {
        const char* name;
        uint32_t level;
        bool black;
        int32_t r, g, b;  // over a clear grey of 64
        size_t draws;
    };
    const sCase cases[] = {
        {"clear", 0, true, 64, 64, 64, 0},
        {"below one step", 0xFF, true, 64, 64, 64, 0},
        {"full black", 0x10000, true, 0, 0, 0, 1},
        {"almost full", 0xFF00, true, 0, 0, 0, 1},
        {"full white", 0x10000, false, 255, 255, 255, 1},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cScreenFade fade(0, 0);
        // The colour comes with a fade; the level is placed afterwards.
        fade.FadeIn(1, c.black, false);
        fade.SetLevel(c.level);
        ClearTo(64 / 255.0f, 64 / 255.0f, 64 / 255.0f, 1);
        cGlRecorder recorder;
        fade.Draw();
        EXPECT_EQ(recorder.Count("glDrawArrays"), c.draws);
        ExpectEverywhere({c.r, c.g, c.b, 255});
    }
}

TEST_F(ScreenFadeDrawTest, SmallScreenModeIsLeftAroundTheCover) {
    cScreenFade fade(0, 0);
    fade.Draw();
    EXPECT_TRUE(mLayer.smallScreenSwitches.empty());
    mLayer.smallScreen = true;
    fade.Draw();
    EXPECT_EQ(mLayer.smallScreenSwitches, (std::vector<bool>{false, true})) << "left for the cover, entered after";
}

}  // namespace
