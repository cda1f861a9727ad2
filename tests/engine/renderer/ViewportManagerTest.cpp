#include "engine/renderer/ViewportManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/foundation/Trace.h"
#include "tests/engine/renderer/GlRecorder.h"
#include "tests/engine/renderer/GlTestSurface.h"

namespace {

constexpr int32_t kFull = 768 << 12;
constexpr int32_t kDesignWidthFixed = 1024 << 12;

struct sRects {
    sViewportVector firstOrigin, firstSize, secondOrigin, secondSize;
};

sRects Rects(const cViewportManager& vm) {
    sRects r{};
    uint8_t enabled = 0;
    vm.GetViewport(1, r.firstOrigin, r.firstSize, enabled);
    vm.GetViewport(2, r.secondOrigin, r.secondSize, enabled);
    return r;
}

// The rectangles at amount a with widening bump g (both 4.12).
void ExpectRects(const cViewportManager& vm, int32_t a, int32_t g) {
    const sRects r = Rects(vm);
    EXPECT_EQ(r.firstOrigin.x, -g);
    EXPECT_EQ(r.firstOrigin.y, 0);
    EXPECT_EQ(r.firstSize.x, kDesignWidthFixed + g);
    EXPECT_EQ(r.firstSize.y, kFull);
    EXPECT_EQ(r.secondOrigin.x, 0);
    EXPECT_EQ(r.secondOrigin.y, 0);
    EXPECT_EQ(r.secondSize.x, a * 1024 + g);
    EXPECT_EQ(r.secondSize.y, kFull);
}

size_t CountOf(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

// A chain of restarted wipes that lands exactly half way (amount 2048):
// kind 0 keeps the start target 2048, step 2048 * 409 >> 12 = 204, three
// frames to 612; kind 1: (3484 * 409) >> 12 = 347, two frames to 1306;
// kind 2: (-1306 * 409) >> 12 = -131, one frame to 1175; kind 1:
// (2921 * 409) >> 12 = 291, three frames to 2048.
void WipeToHalfWay(cViewportManager& vm) {
    const struct {
        int32_t kind;
        int32_t frames;
    } steps[] = {{0, 3}, {1, 2}, {2, 1}, {1, 3}};
    for (const auto& s : steps) {
        vm.StartWipe(s.kind);
        for (int32_t i = 0; i < s.frames; ++i) {
            vm.Update();
        }
    }
}

class ViewportManagerTest : public ::testing::Test {
protected:
    void SetUp() override { ViewportManager().Reset(); }
    void TearDown() override { ViewportManager().Reset(); }
    cViewportManager& Vm() { return ViewportManager(); }
};

TEST_F(ViewportManagerTest, StartsWholeAndDisabled) {
    uint8_t enabled = 7;
    sViewportVector origin{1, 1};
    sViewportVector size{};
    // Any screen but 2 gives the first rectangle.
    for (int32_t screen : {0, 1, 3, -1}) {
        Vm().GetViewport(screen, origin, size, enabled);
        EXPECT_EQ(origin.x, 0);
        EXPECT_EQ(origin.y, 0);
        EXPECT_EQ(size.x, kDesignWidthFixed);
        EXPECT_EQ(size.y, kFull);
        EXPECT_EQ(enabled, 0);
    }
    Vm().GetViewport(2, origin, size, enabled);
    EXPECT_EQ(size.x, 0);
    EXPECT_EQ(size.y, kFull);
    EXPECT_EQ(Vm().GetTarget(), 2048);
    EXPECT_EQ(Vm().GetAmount(), 0);

    Vm().SetEnabled(1);
    Vm().GetViewport(2, origin, size, enabled);
    EXPECT_EQ(enabled, 1);
}

TEST_F(ViewportManagerTest, WipeInRunsTenFramesTo4090) {
    Vm().SetEnabled(1);
    Vm().StartWipe(cViewportManager::kWipeSplit);
    EXPECT_EQ(Vm().GetTarget(), 4096);
    EXPECT_EQ(Vm().GetStep(), 409);
    EXPECT_EQ(Vm().GetFramesLeft(), 10);

    // Amount after n frames and the bump 80 x (distance to the nearer end).
    const struct {
        int32_t frame, amount, bump;
    } expected[] = {
        {1, 409, 32720},    {2, 818, 65440},    {3, 1227, 98160},  {4, 1636, 130880},
        {5, 2045, 163600},  {6, 2454, 131360},  {7, 2863, 98640},  {8, 3272, 65920},
        {9, 3681, 33200},   {10, 4090, 480},
    };
    for (const auto& e : expected) {
        Vm().Update();
        SCOPED_TRACE(e.frame);
        EXPECT_EQ(Vm().GetAmount(), e.amount);
        EXPECT_EQ(Vm().GetFramesLeft(), 10 - e.frame);
        ExpectRects(Vm(), e.amount, e.bump);
    }
    // Finished: further updates change nothing.
    Vm().Update();
    EXPECT_EQ(Vm().GetAmount(), 4090);
    ExpectRects(Vm(), 4090, 480);
}

TEST_F(ViewportManagerTest, WipeOutReturnsToWhole) {
    Vm().SetEnabled(1);
    Vm().StartWipe(cViewportManager::kWipeSplit);
    for (int i = 0; i < 10; ++i) {
        Vm().Update();
    }
    Vm().StartWipe(cViewportManager::kWipeJoin);
    EXPECT_EQ(Vm().GetTarget(), 0);
    // -4090 x 409 / 4096 = -408.4, rounded down.
    EXPECT_EQ(Vm().GetStep(), -409);
    for (int i = 0; i < 10; ++i) {
        Vm().Update();
    }
    EXPECT_EQ(Vm().GetAmount(), 0);
    EXPECT_EQ(Vm().GetFramesLeft(), 0);
    ExpectRects(Vm(), 0, 0);
}

TEST_F(ViewportManagerTest, RestartsContinueFromTheCurrentAmountWithATrace) {
    Vm().SetEnabled(1);
    cTraceCapture trace;
    WipeToHalfWay(Vm());
    EXPECT_EQ(Vm().GetAmount(), 2048);
    EXPECT_EQ(Vm().GetTarget(), 4096);
    EXPECT_EQ(Vm().GetFramesLeft(), 7);
    // Half way the bump is 40.0.
    ExpectRects(Vm(), 2048, 40 << 12);
    // The first request found no wipe running; the three others did.
    EXPECT_EQ(CountOf(trace.Lines(), "viewport wipe restarted"), 3u) << trace.Lines();
}

TEST_F(ViewportManagerTest, DisabledManagerIgnoresEverything) {
    cTraceCapture trace;
    Vm().StartWipe(cViewportManager::kWipeSplit);
    EXPECT_EQ(Vm().GetFramesLeft(), 0);
    EXPECT_EQ(Vm().GetTarget(), 2048);

    // A wipe under way freezes when the manager is switched off.
    Vm().SetEnabled(1);
    Vm().StartWipe(cViewportManager::kWipeSplit);
    Vm().Update();
    Vm().SetEnabled(0);
    const sRects before = Rects(Vm());
    Vm().Update();
    Vm().StartWipe(cViewportManager::kWipeJoin);
    EXPECT_EQ(Vm().GetAmount(), 409);
    EXPECT_EQ(Vm().GetFramesLeft(), 9);
    EXPECT_EQ(Vm().GetTarget(), 4096);
    const sRects after = Rects(Vm());
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    EXPECT_TRUE(trace.Lines().empty()) << trace.Lines();
}

class ViewportDividerTest : public GlSurfaceTest {
protected:
    void SetUp() override {
        GlSurfaceTest::SetUp();
        ViewportManager().Reset();
    }
    void TearDown() override {
        ViewportManager().Reset();
        GlSurfaceTest::TearDown();
    }
};

TEST_F(ViewportDividerTest, DisabledDrawsNothing) {
    cGlRecorder recorder;
    ViewportManager().DrawDivider();
    Iface().Flush();
    EXPECT_TRUE(recorder.Calls().empty());
    EXPECT_EQ(Iface().GetBatchCount(), 0);
}

TEST_F(ViewportDividerTest, ThreeQuadsWithCullingAndDepthWritesOff) {
    cGlInterface& gl = Iface();
    gl.SetCullFace(1);
    gl.SetDepthMask(true);
    cViewportManager& vm = ViewportManager();
    vm.SetEnabled(1);
    {
        cTraceCapture quiet;  // the restarts trace
        WipeToHalfWay(vm);
    }

    cGlRecorder recorder;
    vm.DrawDivider();

    // Half way: lean 2048 x 40 / 4096 = 20 about the divider at 512, so top
    // 492 and bottom 532. The white line is still in the batch, in
    // DrawQuadTEMP order TL, TR, BL, TR, BR, BL, y turned up (768 - y).
    const cGlVtx2dP line[6] = {{494, 768}, {500, 768}, {534, 0},
                               {500, 768}, {540, 0},   {534, 0}};
    EXPECT_EQ(gl.GetBatchFormat(), 8);
    EXPECT_EQ(gl.GetBatchCount(), 6);
    const auto bytes = gl.GetBatchBytes();
    ASSERT_EQ(bytes.size(), sizeof line);
    const auto* pending = reinterpret_cast<const cGlVtx2dP*>(bytes.data());
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(pending[i].x, line[i].x) << i;
        EXPECT_EQ(pending[i].y, line[i].y) << i;
    }
    gl.Flush();

    // Culling goes off before the mask, depth writes between mask and edge;
    // mask and edge are black, the line white.
    std::vector<std::string> order;
    std::vector<double> colourRed;
    for (const sGlCall& call : recorder.Calls()) {
        if (call.name == "glDisable" && call.Int(0) == GL_CULL_FACE) {
            order.push_back("cull off");
        } else if (call.name == "glDepthMask") {
            order.push_back(call.Int(0) == 0 ? "depth writes off" : "depth writes on");
        } else if (call.name == "glDrawArrays") {
            EXPECT_EQ(call.Int(0), GL_TRIANGLES);
            EXPECT_EQ(call.Int(2), 6);
            order.push_back("draw");
        } else if (call.name == "glVertexAttrib4f") {
            colourRed.push_back(call.Float(1));
            EXPECT_EQ(call.Float(4), 1.0);
        }
    }
    const std::vector<std::string> expectedOrder = {"cull off", "draw", "depth writes off",
                                                    "draw", "draw"};
    EXPECT_EQ(order, expectedOrder);
    EXPECT_EQ(colourRed, (std::vector<double>{0.0, 0.0, 1.0}));
}

// Read back at half way on a window of x 448..576 (2 units a pixel) over the
// full height (12 units a pixel).
TEST_F(ViewportDividerTest, MaskRightOfTheSlantedEdgeAndAWhiteLine) {
    cGlInterface& gl = Iface();
    gl.MatrixMode(kGlProjection);
    gl.LoadIdentity();
    gl.Ortho(448.0f, 576.0f, 0.0f, 768.0f, -1.0f, 1.0f);
    gl.MatrixMode(kGlModelView);
    ClearTo(1.0f, 0.0f, 0.0f, 1.0f);

    cViewportManager& vm = ViewportManager();
    vm.SetEnabled(1);
    {
        cTraceCapture quiet;  // the restarts trace
        WipeToHalfWay(vm);
    }
    vm.DrawDivider();
    gl.Flush();

    const sRgba red{255, 0, 0, 255};
    const sRgba black{0, 0, 0, 255};
    const sRgba white{255, 255, 255, 255};
    int checked[3] = {};
    for (int32_t row : {1, 20, 32, 45, 62}) {
        // Design y, counted down from the top, of the pixel's centre.
        const double y = 768.0 - (12.0 * row + 6.0);
        // The edge's left side runs from 492 at the top to 532 at the bottom.
        const double edge = 492.0 + 40.0 * y / 768.0;
        for (int32_t col = 0; col < kSize; ++col) {
            const double x = 448.0 + 2.0 * col + 1.0;
            const sRgba* expected = nullptr;
            int kind = 0;
            if (x < edge - 1.5) {
                expected = &red;
            } else if (x > edge + 3.5 && x < edge + 6.5) {
                expected = &white;
                kind = 1;
            } else if (x > edge + 11.5) {
                expected = &black;
                kind = 2;
            }
            if (expected != nullptr) {
                EXPECT_TRUE(RgbaNear(Pixel(col, row), *expected))
                    << "column " << col << " row " << row;
                ++checked[kind];
            }
        }
    }
    for (int n : checked) {
        EXPECT_GT(n, 0);
    }
}

}  // namespace
