// A camera's matrices drawn through the GL interface put a world point on
// the pixel that WorldToScreen predicts; drawn through the world's
// pre-scale, on the place in the HUD's design space that the player camera
// manager's WorldToScreen gives.

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/foundation/Pool.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/PlayerCamManager.h"
#include "engine/renderer/ShaderProgram.h"
#include "platform/base/EnginePlatform.h"
#include "platform/host/HeadlessGlSurface.h"

namespace {

// World units to fixed point with 4096 to the unit. The cast drops any finer fraction toward zero.
constexpr int32_t U(double v) { return static_cast<int32_t>(v * 4096.0); }

// A camera whose pose is set directly. The view matrix is derived from the pose, so SetPose
// rebuilds it; without that the axes would still belong to the previous pose.
class cPoseCam : public cBaseCam {
public:
    eCamType GetType() const override { return CAM_TYPE_STATIC; }
    void SetPose(const sFixedVector& position, uint16_t pitch, uint16_t heading) {
        mPosition = position;
        mPitch = pitch;
        mHeading = heading;
        BuildViewMatrix();
    }
};
// new takes cameras from a pool of fixed-size elements, so a test camera must fit in one.
static_assert(sizeof(cPoseCam) <= kCameraElementSize);

// A 4:3 surface, so the camera's aspect (taken from the view size) matches.
class BaseCamDrawTest : public ::testing::Test {
protected:
    // At this size one pixel covers 8 units of the 1024 x 768 screen space in both directions.
    static constexpr int32_t kWidth = 128;
    static constexpr int32_t kHeight = 96;

    // The pool has to exist before a test makes its first camera.
    void SetUp() override {
        CreateCameraPool();
        OpenSurface(kWidth, kHeight);
    }

    // A surface of the size, its GL context set up for flat drawing.
    void OpenSurface(int32_t width, int32_t height) {
        // The programs belong to the old surface's context, so they are destroyed while it still
        // exists. On the first call there is no surface and nothing to destroy.
        if (mSurface != nullptr) DestroyShaderPrograms();
        mSurface.reset();
        std::string error;
        mSurface = cHeadlessGlSurface::Create(width, height, error);
        ASSERT_NE(mSurface, nullptr) << error;
        // Set before the caller makes a camera, since a camera takes its aspect when it is
        // constructed.
        SetViewSize(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
        cGlInterface& gl = GetGlInterface();
        gl.Init();
        // From here on, the states that could tint, hide or reject the square are put in a known
        // setting, because LitCentre counts on plain green reaching the pixels.
        gl.ResetProjectionScale();
        gl.SetDebugTintMode(0);
        gl.SetAlphaDiscard(false);
        gl.SetDepthTest(false);
        gl.SetCullFace(0);
        gl.SetLighting(false);
        gl.UnbindTexture();
        gl.SetArrayEnabled(kGlArrayPosition, true);
    }

    void TearDown() override {
        cGlInterface& gl = GetGlInterface();
        // Flushed first, so that anything queued is still drawn with its own matrices. The GL
        // interface is shared between tests, hence the identities that follow.
        gl.Flush();
        gl.LoadProjectionMatrix(kGlIdentity4);
        gl.MatrixMode(kGlModelView);
        gl.LoadIdentity();
        gl.SetViewMatrix(kGlIdentity4);
        DestroyShaderPrograms();
        mSurface.reset();
        ClearView();
        // By now each camera must have been given back, whether a test's pointer or a camera
        // manager held it; a leaked one leaves the count short.
        EXPECT_EQ(CameraPool().FreeCount(), kCameraPoolCount);
        EXPECT_EQ(ActiveCamera(), nullptr);
    }

    // Centre of the lit pixels in image order (x right, y down), in pixels.
    bool LitCentre(double& x, double& y, int32_t& count) const {
        const std::vector<uint8_t> pixels = mSurface->ReadPixels();
        const int32_t width = mSurface->Width();
        double sumX = 0.0;
        double sumY = 0.0;
        count = 0;
        for (int32_t row = 0; row < mSurface->Height(); ++row) {
            for (int32_t column = 0; column < width; ++column) {
                // Four bytes per pixel, with green at offset 1. Half brightness is the limit
                // between lit and unlit.
                if (pixels[(static_cast<size_t>(row) * width + column) * 4 + 1] < 128) continue;
                // The half moves from a pixel's corner to its middle: a single lit pixel in column
                // 64 gives 64.5.
                sumX += column + 0.5;
                sumY += row + 0.5;
                ++count;
            }
        }
        // Returns before the division when nothing is lit, leaving x and y as the caller set them.
        if (count == 0) return false;
        x = sumX / count;
        y = sumY / count;
        return true;
    }

    std::unique_ptr<cHeadlessGlSurface> mSurface;
};

// A square of half size h around the point, facing the camera.
void DrawFacingSquare(const cBaseCam& camera, const sFixedVector& point, double h) {
    // The camera's axes are unit vectors in fixed point; dividing by 4096 gives their length as 1.
    auto axis = [](const sFixedVector& a) {
        return std::array<double, 3>{a.x / 4096.0, a.y / 4096.0, a.z / 4096.0};
    };
    const auto right = axis(camera.GetRightAxis());
    const auto up = axis(camera.GetUpAxis());
    const double centre[3] = {point.x / 4096.0, point.y / 4096.0, point.z / 4096.0};
    auto corner = [&](double r, double u) {
        return cGlVtx3dP{static_cast<float>(centre[0] + h * (r * right[0] + u * up[0])),
                         static_cast<float>(centre[1] + h * (r * right[1] + u * up[1])),
                         static_cast<float>(centre[2] + h * (r * right[2] + u * up[2]))};
    };
    // Bottom left, bottom right, top left, top right: the order in which a strip's two triangles
    // fill the square.
    const cGlVtx3dP strip[4] = {corner(-1, -1), corner(1, -1), corner(-1, 1), corner(1, 1)};
    GetGlInterface().AddStripXYZ(strip, 4, 0);
    // Flushed here so that the pixels can be read as soon as this returns.
    GetGlInterface().Flush();
}

TEST_F(BaseCamDrawTest, DrawnPointLandsWhereWorldToScreenPutsIt) {
    // Angles divide a full turn into 65536: 0x4000 is 90 degrees, pitch 0xF000 is 22.5 degrees
    // down and 0xC000 is straight down.
    const struct {
        sFixedVector eye;
        uint16_t pitch, heading;
        sFixedVector point;
    } cases[] = {
        {{0, 0, 0}, 0, 0, {0, U(20), 0}},
        {{0, 0, 0}, 0, 0, {U(6), U(20), U(3)}},
        {{0, 0, 0}, 0, 0, {U(-9), U(15), U(-6)}},
        {{U(10), U(-5), U(8)}, 0xF000, 0x2000, {U(25), U(7), U(1)}},
        {{0, 0, U(30)}, 0xC000, 0x4000, {U(3), U(-4), 0}},
        {{U(-40), U(60), U(12)}, 0xE800, 0xA000, {U(-55), U(52), U(2)}},
        {{U(5), U(5), U(25)}, 0xD000, 0x7000, {U(18), U(-4), U(1)}},
    };
    for (const auto& c : cases) {
        std::unique_ptr<cPoseCam> camera(new cPoseCam);
        // The camera's new gives null when the pool is full. The pointer frees the camera each
        // round, so seven cases fit in a pool of four.
        ASSERT_NE(camera, nullptr);
        camera->SetPose(c.eye, c.pitch, c.heading);
        int32_t sx = 0;
        int32_t sy = 0;
        ASSERT_TRUE(camera->WorldToScreen(c.point, sx, sy)) << c.point.x << ", " << c.point.y;

        camera->ApplyViewMatrix();
        cGlInterface& gl = GetGlInterface();
        gl.LoadViewMatrix();
        gl.ClearColor(0, 0, 0, 1);
        gl.Clear(GL_COLOR_BUFFER_BIT);
        gl.SetColor(0.0f, 1.0f, 0.0f, 1.0f);
        DrawFacingSquare(*camera, c.point, 0.4);

        double px = 0.0;
        double py = 0.0;
        int32_t lit = 0;
        ASSERT_TRUE(LitCentre(px, py, lit))
            << "nothing drawn for " << c.point.x << ", " << c.point.y;
        // At a distance of 20 the square is 0.8 * 1.732 / 20 * 48, about 3.3 pixels across, or
        // some 11 pixels in all. The limit catches a screen filled by mistake, whose centre could
        // still look right.
        EXPECT_LT(lit, 64) << "a small square";
        // 1024 x 768 units onto 128 x 96 pixels, y down in both.
        EXPECT_NEAR(px, sx * kWidth / 1024.0, 1.0) << c.point.x << ", " << c.point.y;
        EXPECT_NEAR(py, sy * kHeight / 768.0, 1.0) << c.point.x << ", " << c.point.y;
    }
}

TEST_F(BaseCamDrawTest, PointBehindTheCameraIsNotDrawn) {
    std::unique_ptr<cPoseCam> camera(new cPoseCam);
    camera->SetPose({0, 0, 0}, 0, 0);
    int32_t sx = 0;
    int32_t sy = 0;
    // If the sign of the depth were ignored, this point would land in the middle of the screen, so
    // both the answer and the drawing are checked.
    const sFixedVector behind = {0, U(-20), 0};
    EXPECT_FALSE(camera->WorldToScreen(behind, sx, sy));
    camera->ApplyViewMatrix();
    GetGlInterface().LoadViewMatrix();
    GetGlInterface().ClearColor(0, 0, 0, 1);
    GetGlInterface().Clear(GL_COLOR_BUFFER_BIT);
    GetGlInterface().SetColor(0.0f, 1.0f, 0.0f, 1.0f);
    DrawFacingSquare(*camera, behind, 0.4);
    double px = 0.0;
    double py = 0.0;
    int32_t lit = 0;
    EXPECT_FALSE(LitCentre(px, py, lit));
}

// The world's passes are drawn through the pre-scale (the PDA leaves it set
// for them), which zooms them about the middle of the screen; the HUD draws
// in the design space unzoomed, widened to the screen's sides.
TEST_F(BaseCamDrawTest, APointDrawnThroughThePreScaleLandsWhereTheManagersWorldToScreenPutsIt) {
    // The second screen is 3:2. At 768 units high it is 1152 wide, which is the HUD's 1024 plus 64
    // at either side.
    const struct {
        int32_t width, height;
        int32_t half;  // the design space's extra at either side
    } screens[] = {{128, 96, 0}, {144, 96, 64}};
    const sFixedVector points[] = {{0, U(20), 0}, {U(2), U(20), U(1)}, {U(-2.5), U(24), U(-1.5)}};
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.width);
        OpenSurface(screen.width, screen.height);
        cGlInterface& gl = GetGlInterface();
        // Has to follow OpenSurface, which sets the scale back.
        gl.UpdateProjectionScale();
        ASSERT_GT(gl.GetProjectionScale(), 2.0f) << "a phone's view zooms the world";
        cPlayerCamManager cameras;
        auto* camera = new cPoseCam;
        // The manager owns the camera from here and frees it at the end of each round, so there is
        // no delete.
        cameras.SetCamera(nullptr, camera, 0, true);
        camera->SetPose({0, 0, 0}, 0, 0);
        camera->ApplyViewMatrix();
        gl.LoadViewMatrix();
        for (const sFixedVector& point : points) {
            SCOPED_TRACE(point.x);
            int32_t sx = 0;
            int32_t sy = 0;
            ASSERT_TRUE(cameras.WorldToScreen(point, sx, sy));
            gl.ClearColor(0, 0, 0, 1);
            gl.Clear(GL_COLOR_BUFFER_BIT);
            gl.SetColor(0.0f, 1.0f, 0.0f, 1.0f);
            // Smaller than in the unscaled test, because the pre-scale magnifies the square more
            // than twice.
            DrawFacingSquare(*camera, point, 0.15);
            double px = 0.0;
            double py = 0.0;
            int32_t lit = 0;
            ASSERT_TRUE(LitCentre(px, py, lit));
            const double designWidth = 1024.0 + 2 * screen.half;
            // On the wide screen a unit is 144 / 1152 = 0.125 pixels, so the HUD's middle, 512,
            // lands at (512 + 64) * 0.125 = 72, the middle of the 144.
            EXPECT_NEAR(px, (sx + screen.half) * screen.width / designWidth, 1.0);
            EXPECT_NEAR(py, sy * screen.height / 768.0, 1.0);
        }
        // Off the zoomed screen though inside the camera's own view.
        const sFixedVector aside = {U(8), U(20), 0};
        int32_t ox = 0;
        int32_t oy = 0;
        // On the 4:3 screen the camera alone puts this point at 512 + 512 * 1.299 * 8 / 20 = 778,
        // well inside.
        EXPECT_TRUE(camera->WorldToScreen(aside, ox, oy));
        EXPECT_FALSE(cameras.WorldToScreen(aside, ox, oy));
        // The manager writes the position even when it answers false; otherwise the camera's own
        // value would still be here.
        EXPECT_GT(ox, 1024 + screen.half);
        // In the extra at a wide screen's side: shown, though outside the
        // HUD's 1024.
        if (screen.half > 0) {
            const sFixedVector inTheExtra = {U(7), U(20), 0};
            EXPECT_FALSE(cameras.WorldToScreen(inTheExtra, ox, oy));
            EXPECT_GT(ox, 1024);
            EXPECT_LE(ox, 1024 + screen.half);
        }
    }
    // TearDown leaves the scale alone, so the shared interface is put back here.
    GetGlInterface().ResetProjectionScale();
}

TEST_F(BaseCamDrawTest, TheManagersWorldToScreenWithoutACameraIsTheMiddleAndOff) {
    cPlayerCamManager cameras;
    int32_t x = 0;
    int32_t y = 0;
    // Without a camera the outputs are overwritten with the middle of the screen, unlike a point
    // behind a camera, which leaves them untouched. A caller has to go by the result and not by
    // the coordinates.
    EXPECT_FALSE(cameras.WorldToScreen({0, U(20), 0}, x, y));
    EXPECT_EQ(x, 512);
    EXPECT_EQ(y, 384);
    auto* camera = new cPoseCam;
    cameras.SetCamera(nullptr, camera, 0, true);
    camera->SetPose({0, 0, 0}, 0, 0);
    // Values no projection here would give, so that any write shows.
    x = 7;
    y = 9;
    EXPECT_FALSE(cameras.WorldToScreen({0, U(-20), 0}, x, y)) << "behind the camera";
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 9);
}

}  // namespace
