// The path preview of an aimed throw: its arc against a grenade the player
// really throws, the line it draws into the world pass on a headless GL
// surface in the landing colour, straight shots, paths out of reach and
// the frame count it keeps.

#include "engine/peds/ProjectilePreview.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/peds/LaunchedWeapons.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/ShaderProgram.h"
#include "platform/base/EnginePlatform.h"
#include "platform/host/HeadlessGlSurface.h"
#include "tests/engine/peds/LaunchTestSupport.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tests/engine/renderer/GlDrawCapture.h"

namespace {

constexpr int32_t kGrenade = 20;
constexpr int32_t kBottle = 21;
constexpr int32_t kRocketLauncher = 17;
constexpr int32_t kSurfaceSize = 64;

using tPoints = std::array<sFixedVector, kPreviewMaxSteps + 1>;

class ProjectilePreviewTest : public LaunchWeaponTest {};

TEST_F(ProjectilePreviewTest, TheArcComesDownWhereTheGrenadeThePlayerThrowsComesDown) {
    // The touch aim's strengths: a throw of strength t leaves at t x 32 a
    // frame, which is the preview's speed.
    cPlayer& player = PlacePlayer(0, {Units(3.0), Units(-2.0), Units(1.0)});
    player.SetHeading(0);
    for (const uint8_t strength : {uint8_t{20}, uint8_t{91}, uint8_t{128}}) {
        SCOPED_TRACE(int{strength});
        ClearProjectiles();
        player.GetWeaponInventory().SetThrowStrength(strength);
        cWeapon* launcher = Arm<cGrenadeLauncher>(player, kGrenade, 5);
        ASSERT_NE(launcher, nullptr);
        // The previous strength's throw left the launcher busy.
        if (launcher->GetState() != cWeapon::kStateReady) {
            ASSERT_GT(UpdatesUntilReady(*launcher, player), 0);
        }
        launcher->Use(player, player.GetWeaponInventory(), mControl);
        ASSERT_EQ(Projectiles().size(), 1u);
        cBaseProjectile& grenade = *Projectiles().back();

        const sFixedVector start = player.GetPosition();
        tPoints points{};
        const sProjectilePreview preview =
            ComputeProjectilePath(start, 0, kFixedOne, strength * 32, false, kGrenade, points);
        ASSERT_LT(preview.steps, kPreviewMaxSteps);
        EXPECT_EQ(preview.colour, kPreviewColourInReach);
        EXPECT_EQ(points[0].z, start.z + Units(2.0)) << "from the hand";
        EXPECT_EQ(points[0].y, grenade.GetPosition().y);

        // The grenade frame by frame (its pull, then its move) to the frame
        // it is back at the thrower's height.
        int32_t frames = 0;
        while (grenade.GetPosition().z > start.z && frames < 200) {
            grenade.Process();
            grenade.Integrate(kFixedOne);
            ++frames;
            if (grenade.GetPosition().z > start.z) {
                EXPECT_EQ(points[static_cast<size_t>(frames)].y, grenade.GetPosition().y) << frames;
                EXPECT_EQ(points[static_cast<size_t>(frames)].z, grenade.GetPosition().z) << frames;
            }
        }
        EXPECT_EQ(preview.steps, frames);
        EXPECT_EQ(preview.landing.x, grenade.GetPosition().x);
        EXPECT_EQ(preview.landing.y, grenade.GetPosition().y);
        EXPECT_EQ(preview.landing.z, start.z);
    }
}

TEST_F(ProjectilePreviewTest, StraightAndOutOfReachPathsAndTheBottlesShorterArc) {
    const sFixedVector start{Units(1.0), Units(1.0), Units(4.0)};
    tPoints points{};
    // A rocket flies level over the fixed reach and always reaches.
    const sProjectilePreview shot = ComputeProjectilePath(start, kFixedOne, 0, 8192, true, kRocketLauncher, points);
    EXPECT_EQ(shot.steps, kPreviewStraightSteps);
    EXPECT_EQ(shot.colour, kPreviewColourInReach);
    EXPECT_EQ(shot.landing.x, start.x + kPreviewStraightSteps * 8192);
    EXPECT_EQ(shot.landing.z, start.z);
    EXPECT_EQ(points[0].z, start.z) << "not from the hand";

    // An arc still climbing when the steps run out is beyond reach.
    const sProjectilePreview far = ComputeProjectilePath(start, kFixedOne, 0, 40000, false, kGrenade, points);
    EXPECT_EQ(far.steps, kPreviewMaxSteps);
    EXPECT_EQ(far.colour, kPreviewColourOutOfReach);

    // The bottle leaves at half the launch under a quarter of the pull.
    const sProjectilePreview grenade = ComputeProjectilePath(start, kFixedOne, 0, 2048, false, kGrenade, points);
    const sProjectilePreview bottle = ComputeProjectilePath(start, kFixedOne, 0, 2048, false, kBottle, points);
    EXPECT_EQ(bottle.colour, kPreviewColourInReach);
    EXPECT_GT(bottle.steps, grenade.steps);
    EXPECT_GT(bottle.landing.x, start.x);

    // Only the three thrown weapons arc.
    for (const int32_t kind : {20, 21, 22}) EXPECT_FALSE(IsStraightPathWeapon(kind)) << kind;
    for (const int32_t kind : {0, 17, 23, 24, 25}) EXPECT_TRUE(IsStraightPathWeapon(kind)) << kind;
}

class ProjectilePreviewDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        mSurface = cHeadlessGlSurface::Create(kSurfaceSize, kSurfaceSize, error);
        ASSERT_NE(mSurface, nullptr) << error;
        SetViewSize(kSurfaceSize, kSurfaceSize);
        GetGlInterface().Init();
        GetGlInterface().SetArrayEnabled(kGlArrayPosition, true);
    }
    void TearDown() override {
        GetGlInterface().Flush();
        DestroyShaderPrograms();
        mSurface.reset();
        ClearView();
    }
    static std::vector<sCapturedDraw> Draw(int32_t speed, bool straight, uint32_t& state, uint16_t& colour) {
        cGlDrawCapture capture;
        colour = DrawProjectilePathPreview(0, 0, 0, 0, kFixedOne, speed, straight, state, kGrenade);
        GetGlInterface().Flush();
        return capture.draws;
    }

    std::unique_ptr<cHeadlessGlSurface> mSurface;
};

TEST_F(ProjectilePreviewDrawTest, TheArcIsOneLineFromTheHandToTheLandingInTheLandingColour) {
    uint32_t state = 0;
    uint16_t colour = 0;
    tPoints points{};
    const sProjectilePreview expected = ComputeProjectilePath({0, 0, 0}, 0, kFixedOne, 2912, false, kGrenade, points);
    const std::vector<sCapturedDraw> draws = Draw(2912, false, state, colour);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].mode, static_cast<GLenum>(GL_LINES));
    ASSERT_EQ(draws[0].count, 2 * expected.steps) << "a segment a step";
    EXPECT_EQ(colour, kPreviewColourInReach);
    // Green, opaque.
    EXPECT_FLOAT_EQ(draws[0].colour[0], 0.0f);
    EXPECT_FLOAT_EQ(draws[0].colour[1], 1.0f);
    EXPECT_FLOAT_EQ(draws[0].colour[2], 0.0f);
    EXPECT_FLOAT_EQ(draws[0].colour[3], 1.0f);
    const auto first = draws[0].Vertex<cGlVtx3dP>(0);
    EXPECT_FLOAT_EQ(first.z, 2.0f);
    EXPECT_FLOAT_EQ(first.y, 0.0f);
    // Each segment starts where the one before ended; the last ends on the
    // ground where the path comes down.
    for (int32_t i = 2; i < draws[0].count; i += 2) {
        EXPECT_FLOAT_EQ(draws[0].Vertex<cGlVtx3dP>(i).y, draws[0].Vertex<cGlVtx3dP>(i - 1).y) << i;
        EXPECT_FLOAT_EQ(draws[0].Vertex<cGlVtx3dP>(i).z, draws[0].Vertex<cGlVtx3dP>(i - 1).z) << i;
    }
    const auto last = draws[0].Vertex<cGlVtx3dP>(draws[0].count - 1);
    EXPECT_FLOAT_EQ(last.z, 0.0f);
    EXPECT_FLOAT_EQ(last.y, static_cast<float>(expected.landing.y) / kFixedOne);
    EXPECT_EQ(state, 1u);

    // Out of reach: red; the state counts on.
    const std::vector<sCapturedDraw> far = Draw(40000, false, state, colour);
    ASSERT_EQ(far.size(), 1u);
    EXPECT_EQ(far[0].count, 2 * kPreviewMaxSteps);
    EXPECT_EQ(colour, kPreviewColourOutOfReach);
    EXPECT_FLOAT_EQ(far[0].colour[0], 1.0f);
    EXPECT_FLOAT_EQ(far[0].colour[1], 0.0f);
    EXPECT_EQ(state, 2u);

    // A straight shot stays level.
    const std::vector<sCapturedDraw> shot = Draw(8192, true, state, colour);
    ASSERT_EQ(shot.size(), 1u);
    EXPECT_EQ(shot[0].count, 2 * kPreviewStraightSteps);
    EXPECT_FLOAT_EQ(shot[0].Vertex<cGlVtx3dP>(shot[0].count - 1).z, 0.0f);
    EXPECT_FLOAT_EQ(shot[0].Vertex<cGlVtx3dP>(shot[0].count - 1).y, 16.0f * 2.0f);

    // Without speed nothing is drawn, but the frame still counts.
    EXPECT_TRUE(Draw(0, false, state, colour).empty());
    EXPECT_EQ(state, 4u);
    // The count never wraps back to 0, which would mean no preview.
    state = 0xFFFFFFFFu;
    (void)Draw(0, false, state, colour);
    EXPECT_EQ(state, 1u);
}

}  // namespace
