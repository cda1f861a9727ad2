/*
 * Checks the two follow cameras frame by frame against positions and angles worked out in the
 * tests themselves. Each test places a fake player, builds a camera on it, usually calls
 * ResetView, then advances it with Step and compares the getters. Both cameras must sit on the
 * same kind of overhead point, so one helper derives it from the camera's own current pitch and
 * heading. Two tests also switch tracking off, where a camera may move only when the step's
 * context carries the override.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "engine/renderer/MatrixCam.h"
#include "engine/renderer/PedCoverCam.h"
#include "tests/engine/renderer/CameraTestSupport.h"

namespace {

using camera_test::cFakePed;
using camera_test::U;

// A full turn is 65536 units, so 0x4000 is a quarter turn.
constexpr double kAngleToRadians = 2.0 * std::numbers::pi / 65536.0;
constexpr int32_t kPlayerType = 54;

class OverheadCamTest : public camera_test::cGameplayCamTest {
protected:
    cFakePed& MakePlayer(const sFixedVector& position, int32_t heading) {
        cFakePed& player = Make<cFakePed>(position, kPlayerType);
        player.SetHeading(heading);
        return player;
    }

    // Behind t at the camera's heading by 24 x |cos pitch|, `height` above.
    static void ExpectOverhead(const cBaseCam& camera, const sFixedVector& t, double height, const char* what) {
        const double pitch = camera.GetPitch() * kAngleToRadians;
        const double heading = camera.GetHeading() * kAngleToRadians;
        // At pitch 55000, about -57.9 degrees, this gives 24 x 0.532 = 12.8 units. The cosine is
        // periodic, so a pitch read as 55000 or as -10536 gives the same distance.
        const double distance = 24.0 * std::abs(std::cos(pitch));
        EXPECT_NEAR(camera.GetPosition().x / 4096.0, t.x / 4096.0 - distance * std::sin(heading), 0.01) << what;
        EXPECT_NEAR(camera.GetPosition().y / 4096.0, t.y / 4096.0 - distance * std::cos(heading), 0.01) << what;
        EXPECT_EQ(camera.GetPosition().z, t.z + U(height)) << what;
    }
};

// --- cover ---

TEST_F(OverheadCamTest, CoverCameraStaysPutWithoutTrackingOrOverride) {
    cFakePed& player = MakePlayer({U(5), U(5), U(1)}, 0);
    auto* camera = new cPedCoverCam(&player, 0x4000);
    // The constructor leaves the camera 2 units short of the player in y, not at the overhead
    // point, so the final check passes only if the override step really moved it.
    EXPECT_EQ(camera->GetPosition().y, U(3));
    EXPECT_EQ(camera->GetHeading(), 0x4000);
    EXPECT_EQ(camera->GetPitch(), 55000);
    const sFixedVector start = camera->GetPosition();
    camera->SetBlendFrames(3);
    SetCameraTrackingEnabled(0);
    Step(*camera, 4);
    EXPECT_EQ(camera->GetPosition().x, start.x);
    EXPECT_EQ(camera->GetPosition().y, start.y);
    EXPECT_EQ(camera->GetBlendFrames(), 3) << "not even the blend";
    Step(*camera, 1, Context(1));
    EXPECT_EQ(camera->GetBlendFrames(), 2);
    ExpectOverhead(*camera, player.GetPosition(), 27.0, "override");
    delete camera;
}

TEST_F(OverheadCamTest, CoverCameraTurnsToTheCoverAndLooksDown) {
    cFakePed& player = MakePlayer({U(5), U(5), U(1)}, 0x1000);
    auto* camera = new cPedCoverCam(&player, 0x4000);
    camera->ResetView(false, true, 0);
    EXPECT_EQ(camera->GetHeading(), 0);
    EXPECT_EQ(camera->GetCoverHeading(), 0x4000);
    for (int32_t frame = 1; frame <= 20; ++frame) {
        Step(*camera);
        // At 1024 a frame the quarter turn takes 16 frames; the last four check that the heading
        // stops there without overshooting.
        EXPECT_EQ(camera->GetHeading(), std::min(1024 * frame, 0x4000)) << frame;
        ExpectOverhead(*camera, player.GetPosition(), 27.0, "turning");
    }
    // With the second argument false, both headings come from the player, which discards the
    // 0x4000 given at construction.
    camera->ResetView(false, false, 0);
    EXPECT_EQ(static_cast<int16_t>(camera->GetHeading()), player.GetHeading());
    EXPECT_EQ(camera->GetCoverHeading(), player.GetHeading());
    delete camera;
}

TEST_F(OverheadCamTest, BlockedViewSpringsThePitchTowardsEightyFiveDegrees) {
    struct sCase {
        const char* name;
        bool blocked;
        int32_t target;
    } cases[] = {{"clear", false, -10536}, {"blocked", true, -15470}};
    for (const sCase& c : cases) {
        // The sight line climbs from height 2 to 27 over about 12.8 units, so it crosses the box's
        // y range at heights of roughly 16 to 18, inside its 5 to 25.
        world.boxes.clear();
        // Across the probe from 2.0 above the player to the viewpoint behind.
        if (c.blocked) world.AddBox({U(-2), U(-8), U(5)}, {U(2), U(-7), U(25)});
        cFakePed& player = MakePlayer({0, 0, 0}, 0);
        auto* camera = new cPedCoverCam(&player, 0);
        EXPECT_EQ(camera->IsViewClear(), !c.blocked) << c.name;
        // Signed, to match the targets: 55000 becomes -10536, which is already the clear target,
        // so that case must hold still.
        double pitch = static_cast<int16_t>(camera->GetPitch());
        double velocity = 0.0;
        for (int32_t frame = 0; frame < 12; ++frame) {
            // Velocity is in 4096ths and is updated before the pitch uses it. From -10536 towards
            // -15470, the first frame moves 400 x -4934 / 4096, about -482.
            velocity = 400.0 * (c.target - pitch) + 1999.0 / 4096.0 * velocity;
            pitch += velocity / 4096.0;
            Step(*camera);
            // The tolerance widens each frame because this model keeps fractions while the camera
            // reports whole units, so small differences can build up.
            EXPECT_NEAR(static_cast<int16_t>(camera->GetPitch()), pitch, 3.0 + frame) << c.name << " " << frame;
        }
        delete camera;
    }
}

// --- the world-freeze camera ---

TEST_F(OverheadCamTest, MatrixCameraOrbitsFourDegreesAFrame) {
    cFakePed& player = MakePlayer({U(-3), U(7), U(2)}, 0);
    auto* camera = new cMatrixCam(&player);
    EXPECT_EQ(camera->GetPosition().y, U(5));
    camera->ResetView(false, true, 0);
    // Thirty back along heading 0, then half a turn round.
    EXPECT_EQ(camera->GetHeading(), 0x7FFF);
    ExpectOverhead(*camera, player.GetPosition(), 17.0, "reset");
    for (int32_t frame = 1; frame <= 100; ++frame) {
        Step(*camera);
        // The cast follows the wrap past a full turn: frame 45 gives 65527 and frame 46 gives 719.
        EXPECT_EQ(camera->GetHeading(), static_cast<uint16_t>(0x7FFF + 728 * frame)) << frame;
        ExpectOverhead(*camera, player.GetPosition(), 17.0, "orbit");
    }
    delete camera;
}

TEST_F(OverheadCamTest, MatrixCameraStaysPutWithoutTrackingOrOverride) {
    cFakePed& player = MakePlayer({0, 0, 0}, 0);
    auto* camera = new cMatrixCam(&player);
    camera->ResetView(false, true, 0);
    const uint16_t heading = camera->GetHeading();
    camera->SetBlendFrames(2);
    SetCameraTrackingEnabled(0);
    Step(*camera, 3);
    EXPECT_EQ(camera->GetHeading(), heading);
    EXPECT_EQ(camera->GetBlendFrames(), 2);
    Step(*camera, 1, Context(1));
    // Exactly one step of 728 shows that the three steps without tracking were not saved up.
    EXPECT_EQ(camera->GetHeading(), static_cast<uint16_t>(heading + 728));
    delete camera;
}

}  // namespace
