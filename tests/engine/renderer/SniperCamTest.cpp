/*
 * Drives cSniperCam frame by frame with a fake shooter, a mission double and a small resource
 * package that holds the scope model. Tests that need a mission set it before they create the
 * camera, which already answers IsBoxMission before its first step. Speed and zoom then go in
 * through cPlayerAsSniper, the aim direction through the context given to Step, and the results
 * are read from the camera's position, field of view, scope matrix and screen projection. Each
 * test deletes its own camera, so that the fixture can destroy the model and find the model pool
 * full again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/foundation/ResourceManager.h"
#include "engine/peds/WeaponInfo.h"
#include "engine/renderer/Model.h"
#include "engine/renderer/ModelCache.h"
#include "engine/renderer/ModelInstance.h"
#include "engine/renderer/SniperCam.h"
#include "tests/engine/core/MissionStateDouble.h"
#include "tests/engine/foundation/TestResourcePackage.h"
#include "tests/engine/renderer/CameraTestSupport.h"
#include "tests/engine/renderer/ModelTestSupport.h"

namespace {

using camera_test::cFakePed;
using camera_test::U;

constexpr int32_t kPlayerType = 54;

class SniperCamTest : public camera_test::cGameplayCamTest {
protected:
    void SetUp() override {
        cGameplayCamTest::SetUp();
        CreateModelPool();
        ResetLastModelTextureId();
        // Resources 1 to 7 stand in for the sample data's others; 8 is the
        // scope.
        std::vector<std::vector<uint8_t>> resources(kScopeModelId + 1, std::vector<uint8_t>{1});
        resources[0] = std::vector<uint8_t>(56, 0);
        // The position in the vector is the resource id, so the model has to sit at index
        // kScopeModelId for the camera to find it.
        resources[kScopeModelId] = model_test::sModel{}.Bytes();
        mPackage = std::make_unique<cTestResourcePackage>(resources);
        ASSERT_TRUE(mPackage->IsOpen());
    }

    void TearDown() override {
        if (mPackage != nullptr && mPackage->IsOpen()) {
            mPackage->Flush();
            // Deleting a camera drops the scope's reference count to 0 but leaves the model in the
            // manager. It must be destroyed here, or its pool slot would still be taken when the
            // free count is checked below.
            if (mPackage->Manager().Resource(kScopeModelId) != nullptr) mPackage->Manager().Destroy(kScopeModelId);
        }
        mPackage.reset();
        EXPECT_EQ(ModelPool().FreeCount(), kModelPoolCount);
        cGameplayCamTest::TearDown();
    }

    cFakePed& MakeShooter(const sFixedVector& position, int32_t heading) {
        cFakePed& shooter = Make<cFakePed>(position, kPlayerType);
        shooter.SetHeading(heading);
        return shooter;
    }

    // The angle counts 65536 to a turn and is added to the shooter's heading. With heading 0,
    // angle 0 aims along +y, 0x4000 along +x and -0x8000 along -y.
    static sProcessContext Aim(int16_t angle) {
        sProcessContext context(0);
        context.aim = 1;
        context.aimAngle = angle;
        return context;
    }

    std::unique_ptr<cTestResourcePackage> mPackage;
    // The mission the camera asks for.
    cMissionStateDouble mMissionState;
};

TEST_F(SniperCamTest, HoldsTheScopeWhileItLives) {
    cFakePed& shooter = MakeShooter({U(10), U(20), U(1)}, 0x2000);
    auto* camera = new cSniperCam(&shooter);
    mPackage->Flush();
    const cResource* scope = mPackage->Manager().Resource(kScopeModelId);
    ASSERT_NE(scope, nullptr);
    // Both references go with the camera: after the delete below the count is 0.
    EXPECT_EQ(scope->RefCount(), 2);
    EXPECT_EQ(camera->Scope().GetModelId(), kScopeModelId);
    EXPECT_TRUE(camera->Scope().IsLinked());
    EXPECT_FALSE(camera->IsTargetRelative());
    EXPECT_EQ(camera->GetPitch(), 0xC000);
    // The shooter stands at height 1 and the camera is at 30, not 31: its height does not build on
    // the shooter's.
    EXPECT_EQ(camera->GetPosition().z, U(30));

    Step(*camera);
    camera->ApplyViewMatrix();
    // 2.0 below the camera, turned by the heading and scaled by
    // 1024 x 0.155 / 768.
    const sFixedMatrix& placement = camera->Scope().GetNodeMatrix(0);
    // 1024 x 0.155 / 768 is about 0.2067, or 847 in 4096ths. The heading 0x2000 is 45 degrees, so
    // m[0] and m[4] come to about 599, while m[8] on the vertical axis keeps the full 847.
    const double scale = 1024.0 * 0.155 / 768.0 * 4096.0;
    const double c = std::cos(0x2000 * 2.0 * 3.14159265358979 / 65536.0);
    EXPECT_EQ(placement.t.x, camera->GetPosition().x);
    EXPECT_EQ(placement.t.y, camera->GetPosition().y);
    EXPECT_EQ(placement.t.z, U(28));
    EXPECT_NEAR(placement.m[0], scale * c, 3.0);
    EXPECT_NEAR(placement.m[4], scale * c, 3.0);
    EXPECT_NEAR(placement.m[8], scale, 2.0);
    delete camera;
    EXPECT_EQ(scope->RefCount(), 0);
}

// Angles count 65536 to a turn: 3641 is 20 degrees, 4551 is 25 and 5461 is 30. A frame moves the
// value by 910, or 5 degrees, down while zoomed and up otherwise, and the repeated entries show it
// held at either end.
TEST_F(SniperCamTest, HalfFovStaysBetweenTwentyAndThirtyDegrees) {
    cFakePed& shooter = MakeShooter({0, 0, 0}, 0);
    auto* camera = new cSniperCam(&shooter);
    struct sFrame {
        uint8_t zoomed;
        int32_t halfFov;
    } frames[] = {{1, 4551}, {1, 3641}, {1, 3641}, {0, 4551}, {0, 5461}, {0, 5461}, {1, 4551}};
    for (const sFrame& f : frames) {
        cPlayerAsSniper::SetAimState(0, f.zoomed);
        Step(*camera);
        EXPECT_EQ(camera->GetHalfFov(), f.halfFov);
    }
    delete camera;
}

TEST_F(SniperCamTest, AimStaysWithinTheRiflesRange) {
    struct sCase {
        const char* name;
        int32_t mission;
        uint8_t zoomed;
        int32_t speed;
        // The aim starts 4 ahead of the shooter. Ten frames at speed 3 add 30, and at speed 5 with
        // the zoom factor 0.4 they add 20. Speed 30 would reach 304, so those two cases end at the
        // limit itself.
        double expectedY;  // after ten frames
    } cases[] = {
        {"free aim", 0, 0, U(3), 4.0 + 30.0},
        {"zoomed aim at 0.4", 0, 1, U(5), 4.0 + 20.0},
        {"range of type 18", 0, 0, U(30), 50.0},
        {"quadrant mission range", kQuadrantMissionId, 0, U(30), 78.0},
    };
    for (const sCase& c : cases) {
        mMissionState.currentMission = c.mission != 0 ? static_cast<uint32_t>(c.mission) : kNoMissionId;
        cFakePed& shooter = MakeShooter({0, 0, 0}, 0);
        auto* camera = new cSniperCam(&shooter);
        EXPECT_EQ(camera->GetPosition().y, U(4)) << c.name;
        cPlayerAsSniper::SetAimState(c.speed, c.zoomed);
        Step(*camera, 10, Aim(0));
        EXPECT_NEAR(camera->GetPosition().x, 0, 1) << c.name;
        EXPECT_NEAR(camera->GetPosition().y / 4096.0, c.expectedY, 0.01) << c.name;
        delete camera;
    }
}

TEST_F(SniperCamTest, BoxMissionKeepsTheAimInItsBox) {
    mMissionState.currentMission = kBoxMissionId;
    cFakePed& shooter = MakeShooter({U(1180), U(-350), 0}, 0);
    auto* camera = new cSniperCam(&shooter);
    EXPECT_TRUE(camera->IsBoxMission());
    cPlayerAsSniper::SetAimState(U(15), 0);
    // From y -346, three frames of 15 would reach -301, so the box stops the aim at -330. The next
    // three would take x from 1180 to 1225, and it stops at 1203.
    Step(*camera, 3, Aim(0));
    EXPECT_EQ(camera->GetPosition().y, U(-330));
    Step(*camera, 3, Aim(0x4000));
    EXPECT_EQ(camera->GetPosition().x, U(1203));
    // Half a turn is written as -0x8000 because the angle is an int16_t, which ends at 0x7FFF.
    Step(*camera, 10, Aim(-0x8000));
    EXPECT_EQ(camera->GetPosition().y, U(-370));
    delete camera;
}

TEST_F(SniperCamTest, QuadrantMissionRefusesTheForbiddenQuarter) {
    struct sCase {
        const char* name;
        int16_t aimAngle;
        sFixedVector expected;
    } cases[] = {
        // Facing +x from (10, 10): the aim starts at (14, 10).
        {"ahead, level with the shooter", 0, {U(19), U(10), U(30)}},
        {"towards -y beside the shooter", 0x4000, {U(14), U(10), U(30)}},
        {"back towards the shooter", -0x8000, {U(9), U(10), U(30)}},
    };
    for (const sCase& c : cases) {
        mMissionState.currentMission = kQuadrantMissionId;
        cFakePed& shooter = MakeShooter({U(10), U(10), 0}, 0x4000);
        auto* camera = new cSniperCam(&shooter);
        ASSERT_EQ(camera->GetPosition().x, U(14)) << c.name;
        cPlayerAsSniper::SetAimState(U(5), 0);
        // One step of 5 is enough to tell the cases apart. The refused one would end at (14, 5)
        // and stays at (14, 10), while the step back passes the shooter to x 9.
        Step(*camera, 1, Aim(c.aimAngle));
        EXPECT_NEAR(camera->GetPosition().x, c.expected.x, 1) << c.name;
        EXPECT_NEAR(camera->GetPosition().y, c.expected.y, 1) << c.name;
        delete camera;
    }
}

TEST_F(SniperCamTest, ProjectsOntoTheScopeScreen) {
    cFakePed& shooter = MakeShooter({0, 0, 0}, 0);
    auto* camera = new cSniperCam(&shooter);
    struct sCase {
        const char* name;
        uint8_t zoomed;
        sScreenPoint direction;
        bool clamp;
        sScreenPoint expected;
        bool result;
    } cases[] = {
        {"30 degrees: radius 90", 0, {1, 0}, false, {218, 96}, true},
        {"30 degrees, up", 0, {0, -1}, false, {128, 6}, true},
        {"20 degrees: radius 140", 1, {1, 0}, false, {268, 96}, false},
        {"20 degrees, clamped", 1, {1, 0}, true, {246, 96}, true},
        {"20 degrees, up, clamped", 1, {0, -1}, true, {128, 10}, true},
    };
    for (const sCase& c : cases) {
        cPlayerAsSniper::SetAimState(0, c.zoomed);
        // Three steps let the half angle settle, as going from 30 to 20 degrees takes two.
        Step(*camera, 3);
        sScreenPoint point = c.direction;
        // The point is a direction on entry and a screen position on return, measured from the
        // centre (128, 96): 128 + 90 = 218. Without the clamp a position off the screen is still
        // written, with false as the result. With it, half of the 20 x 20 size stays as a margin,
        // hence 246 and 10.
        EXPECT_EQ(camera->ProjectToScreen({20, 20}, point, c.clamp), c.result) << c.name;
        EXPECT_FLOAT_EQ(point.x, c.expected.x) << c.name;
        EXPECT_FLOAT_EQ(point.y, c.expected.y) << c.name;
    }
    delete camera;
}

}  // namespace
