// The PDA's draw on a headless GL surface: the order of its seven passes,
// the app projections and the zoom, the small-screen frame and the
// projection pre-scale it leaves for the world.

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "gui/pda/DeviceIdiom.h"
#include "gui/pda/Pda.h"
#include "gui/pda/PdaApp.h"
#include "gui/pda/PdaTransition.h"
#include "platform/base/EnginePlatform.h"
#include "tests/engine/renderer/GlRecorder.h"
#include "tests/engine/renderer/GlTestSurface.h"
#include "tests/gui/pda/PdaWiring.h"

namespace {

using Gui::cPda;
using Gui::cPdaApp;

using tLog = std::vector<std::pair<std::string, int32_t>>;

// An app that notes each of its draw hooks with the value it was given.
class cLoggingApp final : public cPdaApp {
public:
    cLoggingApp(int32_t id, tLog& log) : cPdaApp(id), mLog(log) {}
    void Draw(int32_t pass) override { mLog.emplace_back("window", pass); }
    void DrawCustomPass(int32_t layer, const std::array<float, 16>&) override { mLog.emplace_back("custom", layer); }
    void DrawLayerExtra(int32_t layer) override { mLog.emplace_back("extra", layer); }
    void DrawPost(int32_t layer) override { mLog.emplace_back("post", layer); }

private:
    tLog& mLog;
};

class cLoggingTransition final : public Gui::cPdaTransitionBase {
public:
    explicit cLoggingTransition(tLog& log) : mLog(log) {}
    void Draw(int32_t layer) override { mLog.emplace_back("transition", layer); }
    bool Update() override { return true; }

private:
    tLog& mLog;
};

// A white quad over the whole view, drawn by an app in its extra layer 6.
class cWhiteApp final : public cPdaApp {
public:
    explicit cWhiteApp(int32_t id) : cPdaApp(id) {}
    void DrawLayerExtra(int32_t layer) override {
        if (layer != 6) return;
        const cGlVtx2dPC quad[4] = {{-4000, 4000, 255, 255, 255, 255},
                                    {4000, 4000, 255, 255, 255, 255},
                                    {-4000, -4000, 255, 255, 255, 255},
                                    {4000, -4000, 255, 255, 255, 255}};
        GetGlInterface().BindTexture(0, true);
        GetGlInterface().DrawQuadTEMP(quad, 5, 0);
    }
};

// The colour only: blending leaves the surface's alpha as it likes.
::testing::AssertionResult RgbNear(const sRgba& actual, const sRgba& expected) {
    return RgbaNear({actual.r, actual.g, actual.b, 0}, {expected.r, expected.g, expected.b, 0});
}

void ResetPda() {
    cPda& pda = Pda();
    pda.AdoptTransition(nullptr);
    pda.SetCurrentApp(nullptr);
    pda.SetDrawPostMask(0);
    pda.SetCustomPassMask(0);
    pda.SetZoomLayers(0, cPdaApp::PackPoint(240, 160));
    pda.SetZoomFactor(1.0f);
    pda.SetZoomRectangle(false, 0, 0, 0, 0);
    pda.SetSmallScreenMode(false);
    pda.SetBorderBands(false);
}

class PdaDrawTest : public GlSurfaceTest {
protected:
    PdaDrawTest() = default;
    PdaDrawTest(int32_t width, int32_t height) : GlSurfaceTest(width, height) {}
    void SetUp() override {
        GlSurfaceTest::SetUp();
        ResetPda();
    }
    void TearDown() override {
        ResetPda();
        SetDeviceIdiom(eHostIdiom::Phone);
        Iface().ResetProjectionScale();
        GlSurfaceTest::TearDown();
    }
};

TEST_F(PdaDrawTest, TheDeviceScaleFollowsTheIdiom) {
    SetDeviceIdiom(eHostIdiom::Phone);
    EXPECT_TRUE(IsPhoneDevice());
    EXPECT_EQ(GetDeviceUiScale(), 2949);
    SetDeviceIdiom(eHostIdiom::Pad);
    EXPECT_FALSE(IsPhoneDevice());
    EXPECT_EQ(GetDeviceUiScale(), 4096);
}

TEST_F(PdaDrawTest, WindowsDrawWithThePassAndLayersWithSixLessItTheTransitionLast) {
    tLog log;
    cLoggingApp app(18, log);
    Pda().SetCurrentApp(&app);
    Pda().AdoptTransition(new cLoggingTransition(log));
    Pda().SetDrawPostMask(0x7F);
    Pda().SetCustomPassMask(0x7F);
    Pda().Draw();

    tLog expected;
    for (int32_t pass = 0; pass < 7; ++pass) {
        const int32_t layer = 6 - pass;
        expected.emplace_back("window", pass);
        expected.emplace_back("custom", layer);
        expected.emplace_back("extra", layer);
        expected.emplace_back("post", layer);
        expected.emplace_back("transition", layer);
    }
    EXPECT_EQ(log, expected);

    // Only the masks' layers run the custom and post passes.
    log.clear();
    Pda().SetDrawPostMask(1u << 2);
    Pda().SetCustomPassMask(1u << 5);
    Pda().Draw();
    int32_t customs = 0, posts = 0;
    for (const auto& [step, value] : log) {
        if (step == "custom") {
            EXPECT_EQ(value, 5);
            ++customs;
        }
        if (step == "post") {
            EXPECT_EQ(value, 2);
            ++posts;
        }
    }
    EXPECT_EQ(customs, 1);
    EXPECT_EQ(posts, 1);
}

// The view a projection shows: the design units at the edges of clip space.
struct sView {
    double left, right, bottom, top;
};

sView ViewOf(const GlMatrix4& m) {
    return {(-1.0 - m[12]) / m[0], (1.0 - m[12]) / m[0], (-1.0 - m[13]) / m[5], (1.0 - m[13]) / m[5]};
}

// An orthographic view of width 2h + 1024 from -h and of 768 from c, scaled
// by (sx, sy) about (512, 384): the edges seen in design units.
sView ScaledView(double h, double c, double sx, double sy) {
    return {512.0 + (-h - 512.0) / sx, 512.0 + (1024.0 + h - 512.0) / sx, 384.0 + (c - 384.0) / sy,
            384.0 + (c + 768.0 - 384.0) / sy};
}

struct sProjectionCase {
    const char* name;
    uint32_t width, height;
    int32_t flags;
    float value;
    sView view;
};

void PrintTo(const sProjectionCase& c, std::ostream* out) { *out << c.name; }

class PdaProjectionTest : public PdaDrawTest, public ::testing::WithParamInterface<sProjectionCase> {};

// 2436 x 1125: virtual width 1662, half the extra 319, wider than 1.9.
constexpr double kH = (2436.0 - 1024.0) / 2.0;
constexpr double kZoomY = 768.0 / 1125.0;

TEST_P(PdaProjectionTest, AppModesGiveTheirViews) {
    const sProjectionCase& c = GetParam();
    SetViewSize(c.width, c.height);
    Pda().ApplyAppProjection(c.flags, c.value);
    const sView view = ViewOf(Iface().GetProjectionMatrix());
    EXPECT_NEAR(view.left, c.view.left, 0.05);
    EXPECT_NEAR(view.right, c.view.right, 0.05);
    EXPECT_NEAR(view.bottom, c.view.bottom, 0.05);
    EXPECT_NEAR(view.top, c.view.top, 0.05);
    EXPECT_EQ(Iface().GetMatrixMode(), kGlModelView);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, PdaProjectionTest,
    ::testing::Values(
        sProjectionCase{"LeftEdge", 2436, 1125, 0x2, 0, {-638, 1024, 0, 768}},
        sProjectionCase{"LeftEdgeWithMargin", 2436, 1125, 0x802, 0, {-588, 1074, 0, 768}},
        sProjectionCase{"RightEdge", 2436, 1125, 0x1, 0, {0, 1662, 0, 768}},
        sProjectionCase{"RightEdgeWithMargin", 2436, 1125, 0x801, 0, {-50, 1612, 0, 768}},
        // At 16:9 the margin is not taken.
        sProjectionCase{"NoMarginBelowTheRatio", 1366, 768, 0x801, 0, {0, 1366, 0, 768}},
        sProjectionCase{"Stretched", 2436, 1125, 0x4, 0, {0, 1024, 0, 768}},
        sProjectionCase{"Widened", 2436, 1125, 0x8, 0, {-319, 1343, 0, 768}},
        sProjectionCase{"RawPixels", 2436, 1125, 0x200, 0, {0, 2436, 0, 1125}},
        sProjectionCase{"WidenedLast", 2436, 1125, 0x10, 0, {-319, 1343, 0, 768}},
        sProjectionCase{"MarginZoom", 2436, 1125, 0x20, 100,
                        ScaledView(kH, 0, (2436.0 - 100) / 1024, (2436.0 - 100) / 1024 * kZoomY)},
        sProjectionCase{"Zoom1_2Raised", 2436, 1125, 0x40, 0, ScaledView(kH, 38, 1.2 / kZoomY, 1.2)},
        sProjectionCase{"Zoom1_5", 2436, 1125, 0x80, 0, ScaledView(kH, 0, 1.5 / kZoomY, 1.5)},
        sProjectionCase{"Zoom1_75", 2436, 1125, 0x100, 0, ScaledView(kH, 460, 1.75 / kZoomY, 1.75)},
        sProjectionCase{"Zoom1_625", 2436, 1125, 0x400, 0, ScaledView(kH, 300, 1.625 / kZoomY, 1.625)}),
    [](const ::testing::TestParamInfo<sProjectionCase>& info) { return std::string(info.param.name); });

TEST_F(PdaDrawTest, TheZoomViewsTheCentreScaledOrTheRectangle) {
    struct sCase {
        const char* name;
        bool small;
        bool rectangle;
        sView view;
    };
    // Centre (240, 160), factor 0.5. Small screen: the centre moved to
    // (512, 384) of the design space.
    for (const sCase& c : {sCase{"full", false, false, {120, 632, 80, 464}},
                           sCase{"small screen", true, false, {-16, 496, 416, 800}},
                           sCase{"rectangle", false, true, {100, 600, 368, 718}}}) {
        SCOPED_TRACE(c.name);
        Pda().SetSmallScreenMode(c.small);
        Pda().SetZoomLayers(1, cPdaApp::PackPoint(240, 160));
        Pda().SetZoomFactor(0.5f);
        Pda().SetZoomRectangle(c.rectangle, 100, 50, 600, 400);
        Pda().ApplyZoomProjection();
        const sView view = ViewOf(Iface().GetProjectionMatrix());
        EXPECT_NEAR(view.left, c.view.left, 0.01);
        EXPECT_NEAR(view.right, c.view.right, 0.01);
        EXPECT_NEAR(view.bottom, c.view.bottom, 0.01);
        EXPECT_NEAR(view.top, c.view.top, 0.01);
        ResetPda();
    }
}

// --- read backs ---

class PdaSmallScreenTest : public PdaDrawTest {
protected:
    PdaSmallScreenTest() : PdaDrawTest(1366, 768) {}

    // The 480 x 320 hole as the small screen's zoom shows it, about the
    // centre of the 1366 x 768 screen, in pixels from the lower left.
    struct sHole {
        float left, bottom, right, top;
    };
    static sHole ZoomedHole(float zoom) {
        return {683.0f - 240.0f * zoom, 384.0f - 160.0f * zoom, 683.0f + 240.0f * zoom, 384.0f + 160.0f * zoom};
    }
    // 1366 / 768 x 1.585 passes the zoom's limit, 2.36, on phones; tablets
    // take 0.6 of it.
    static constexpr float kPhoneZoom = 2.36f;
    static constexpr float kTabletZoom = 2.36f * 0.6f;
};

TEST_F(PdaSmallScreenTest, TheBandsAndTheHoleAreBlackAndTheAppDrawsOnlyInTheScissor) {
    struct sCase {
        const char* name;
        eHostIdiom idiom;
        bool bands;
        sRgba side;
        float zoom;
    };
    // The frame is opaque on phones and half black on tablets; the bands
    // cover the sides fully either way. The hole, the frame and the app are
    // all zoomed: the app's 480 x 320 fill the screen as far as the zoom
    // takes them, where its touches are read.
    for (const sCase& c : {sCase{"phone", eHostIdiom::Phone, false, {0, 0, 0, 255}, kPhoneZoom},
                           sCase{"tablet", eHostIdiom::Pad, false, {127, 127, 127, 255}, kTabletZoom},
                           sCase{"tablet with bands", eHostIdiom::Pad, true, {0, 0, 0, 255}, kTabletZoom}}) {
        SCOPED_TRACE(c.name);
        SetDeviceIdiom(c.idiom);
        ClearTo(1.0f, 1.0f, 1.0f, 1.0f);
        cWhiteApp app(33);
        Pda().SetCurrentApp(&app);
        Pda().SetSmallScreenMode(true);
        Pda().SetBorderBands(c.bands);
        cGlRecorder recorder;
        Pda().Draw();
        Iface().Flush();

        const sHole hole = ZoomedHole(c.zoom);
        const std::vector<sGlCall> scissors = recorder.CallsNamed("glScissor");
        ASSERT_EQ(scissors.size(), 1u);
        EXPECT_NEAR(scissors[0].Int(0), hole.left, 1.0);
        EXPECT_NEAR(scissors[0].Int(1), hole.bottom, 1.0);
        EXPECT_NEAR(scissors[0].Int(2), hole.right - hole.left, 1.0);
        EXPECT_NEAR(scissors[0].Int(3), hole.top - hole.bottom, 1.0);

        const auto at = [](float v) { return static_cast<int32_t>(v); };
        EXPECT_TRUE(RgbNear(Pixel(683, 384), {255, 255, 255, 255})) << "the app inside the scissor";
        EXPECT_TRUE(RgbNear(Pixel(at(hole.left) + 3, at(hole.bottom) + 3), {255, 255, 255, 255}));
        EXPECT_TRUE(RgbNear(Pixel(at(hole.right) - 3, at(hole.top) - 3), {255, 255, 255, 255}));
        std::vector<std::pair<int32_t, int32_t>> sides{
            {100, 384}, {1300, 384}, {at(hole.left) - 4, 384}, {at(hole.right) + 4, 384}};
        if (hole.bottom >= 8.0f) {
            sides.insert(sides.end(), {{683, at(hole.bottom) - 4}, {683, at(hole.top) + 4}});
        }
        for (const auto& [x, y] : sides) EXPECT_TRUE(RgbNear(Pixel(x, y), c.side)) << x << "," << y;
        ResetPda();
    }
}

TEST_F(PdaSmallScreenTest, TheHoleIsBlackUnderAnAppThatDrawsNothing) {
    SetDeviceIdiom(eHostIdiom::Pad);
    ClearTo(1.0f, 1.0f, 1.0f, 1.0f);
    cPdaApp app(33);
    Pda().SetCurrentApp(&app);
    Pda().SetSmallScreenMode(true);
    Pda().Draw();
    Iface().Flush();
    const sHole hole = ZoomedHole(kTabletZoom);
    const auto at = [](float v) { return static_cast<int32_t>(v); };
    for (const auto& [x, y] : {std::pair{683, 384}, std::pair{at(hole.left) + 2, at(hole.bottom) + 2},
                               std::pair{at(hole.right) - 3, at(hole.top) - 3}}) {
        EXPECT_TRUE(RgbNear(Pixel(x, y), {0, 0, 0, 255})) << x << "," << y;
    }
    EXPECT_TRUE(RgbNear(Pixel(at(hole.left) - 3, 384), {127, 127, 127, 255}))
        << "the frame beside the hole is only half black";
}

class PdaPreScaleTest : public PdaDrawTest {
protected:
    // The PDA these tests look into, put in place as the shell wires it.
    cPdaWiring mPdaWiring;

    PdaPreScaleTest() : PdaDrawTest(1024, 768) {}

    // A 3-pixel white column through the middle row, 100 pixels right of
    // the centre at pre-scale 1, drawn with an identity projection.
    void DrawWorldMarker() {
        cGlInterface& gl = Iface();
        gl.MatrixMode(kGlProjection);
        gl.LoadIdentity();
        gl.MatrixMode(kGlModelView);
        gl.LoadIdentity();
        const float left = 98.5f / 512.0f;
        const float right = 101.5f / 512.0f;
        const cGlVtx2dPf quad[4] = {{left, 0.1f, 0, 0, 255, 255, 255, 255},
                                    {right, 0.1f, 0, 0, 255, 255, 255, 255},
                                    {left, -0.1f, 0, 0, 255, 255, 255, 255},
                                    {right, -0.1f, 0, 0, 255, 255, 255, 255}};
        gl.BindTexture(0, true);
        gl.DrawQuadTEMP(quad, 4, 0);
        gl.Flush();
    }
};

// The 2D layer's marker: a white column at design x 611..614 in layer 6.
class cMarkerApp final : public cPdaApp {
public:
    explicit cMarkerApp(int32_t id) : cPdaApp(id) {}
    void DrawLayerExtra(int32_t layer) override {
        if (layer != 6) return;
        const cGlVtx2dPC quad[4] = {{611, 400, 255, 255, 255, 255},
                                    {614, 400, 255, 255, 255, 255},
                                    {611, 360, 255, 255, 255, 255},
                                    {614, 360, 255, 255, 255, 255}};
        GetGlInterface().BindTexture(0, true);
        GetGlInterface().DrawQuadTEMP(quad, 5, 0);
    }
};

TEST_F(PdaPreScaleTest, TheWorldIsDrawnAtThePreScaleAndThePdaLayerAtOne) {
    struct sCase {
        const char* name;
        eHostIdiom idiom;
        int32_t app;
        int32_t shift;
    };
    // 4/3 x 1.585 = 2.113 on phones, x 0.6 = 1.268 on tablets, 1 for app 51.
    for (const sCase& c : {sCase{"phone", eHostIdiom::Phone, 16, 211}, sCase{"pad", eHostIdiom::Pad, 16, 127},
                           sCase{"unscaled app", eHostIdiom::Phone, 51, 100}}) {
        SCOPED_TRACE(c.name);
        SetDeviceIdiom(c.idiom);
        cMarkerApp app(c.app);
        Pda().SetCurrentApp(&app);
        // Two frames: the second PDA draw follows a frame at the pre-scale.
        for (int32_t frame = 0; frame < 2; ++frame) {
            ClearTo(0.0f, 0.0f, 0.0f, 1.0f);
            Pda().Draw();
            Iface().Flush();
        }
        EXPECT_TRUE(RgbNear(Pixel(612, 384), {255, 255, 255, 255})) << "the PDA's layer does not move";

        ClearTo(0.0f, 0.0f, 0.0f, 1.0f);
        DrawWorldMarker();
        EXPECT_TRUE(RgbNear(Pixel(512 + c.shift, 384), {255, 255, 255, 255}));
        if (c.shift != 100) {
            EXPECT_TRUE(RgbNear(Pixel(612, 384), {0, 0, 0, 255}));
        }
        ResetPda();
        Iface().ResetProjectionScale();
    }
}

}  // namespace
