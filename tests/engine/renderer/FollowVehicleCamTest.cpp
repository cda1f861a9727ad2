/*
 * Checks the cameras that follow cars and boats: when they swing round for reversing, how far off
 * they stay, and where they settle. A test sets the player's driving camera options, makes a
 * vehicle with a heading, size and velocity, builds the camera on it and then steps it frame by
 * frame. The swing tests read mode and angle between steps, while the distance tests call
 * ComputeDistances with a speed of their own, so the vehicle itself need not move. Options,
 * mission state, tracking and the heading snap are set through calls outside the camera object, so
 * they are set again where a case depends on them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/renderer/FollowBoatCam.h"
#include "engine/renderer/FollowCarCam2.h"
#include "tests/engine/renderer/CameraTestSupport.h"
#include "tests/engine/peds/PlayerTestSupport.h"

namespace {

using camera_test::cFakePed;
using camera_test::cFakeVehicle;
using camera_test::U;

constexpr int32_t kPlayerType = 54;
// Just past the limit of 8.0, which has to be exceeded and not merely reached. Negative y is
// backwards, since the vehicles face +y.
constexpr int32_t kFastReverse = -U(8.5);

class FollowCarCamTest : public camera_test::cGameplayCamTest {
protected:
    // A car at the origin facing +y, driven by player 0 when asked.
    cFakeVehicle& MakeCar(double halfLength = 2.0, bool playerDrives = true) {
        cFakeVehicle& car = Make<cFakeVehicle>({0, 0, 0});
        car.SetHeading(0);
        car.SetHalfExtents({U(1), U(halfLength), U(1)});
        if (playerDrives) {
            cFakePed& driver = Make<cFakePed>({0, 0, 0}, kPlayerType);
            driver.SetPlayerIndex(0);
            // Seat 0 is the driver's seat, and the driver is both entered in it and marked as
            // seated. The driver's player index of 0 matches the player whose camera options the
            // tests set.
            car.Seats().Occupy(&driver, 0);
            car.Seats().SetSeated(0, true);
        }
        return car;
    }
};

// Thirty frames of reversing change nothing and the thirty-first switches the mode, so a short
// reverse does not turn the view. The swing setting picks between swinging round and the fixed
// reverse view.
TEST_F(FollowCarCamTest, ReversingFastForThirtyOneFramesSwingsTheView) {
    struct sCase {
        const char* name;
        uint8_t swingSetting;
        // The third case reverses at exactly 8.0 and stays behind the car however long it lasts.
        int32_t velocity;
        int32_t expectedMode;
    } cases[] = {
        {"swing on", 1, kFastReverse, cFollowCarCam2::kSwingSwinging},
        {"swing off", 0, kFastReverse, cFollowCarCam2::kSwingReverseView},
        {"exactly 8.0 is not faster", 1, -U(8), cFollowCarCam2::kSwingBehind},
    };
    for (const sCase& c : cases) {
        EnsurePlayer(0).SetDrivingCamera(0, c.swingSetting);
        cFakeVehicle& car = MakeCar();
        car.SetVelocity({0, c.velocity, 0});
        auto* camera = new cFollowCarCam2(&car);
        ASSERT_EQ(camera->GetSwingMode(), cFollowCarCam2::kSwingBehind) << c.name;
        Step(*camera, 30);
        EXPECT_EQ(camera->GetSwingMode(), cFollowCarCam2::kSwingBehind) << c.name;
        Step(*camera);
        EXPECT_EQ(camera->GetSwingMode(), c.expectedMode) << c.name;
        delete camera;
    }
}

TEST_F(FollowCarCamTest, ASlowCarStartsSwinging) {
    cFakeVehicle& car = MakeCar();
    // The limit lies at 0.01, or 40.96 in fixed point, so 40 counts as standing and 41 as moving.
    // The mode is read without a step, so it is chosen during construction.
    car.SetVelocity({0, 40, 0});
    auto* slow = new cFollowCarCam2(&car);
    EXPECT_EQ(slow->GetSwingMode(), cFollowCarCam2::kSwingSwinging);
    delete slow;
    car.SetVelocity({0, 41, 0});
    auto* moving = new cFollowCarCam2(&car);
    EXPECT_EQ(moving->GetSwingMode(), cFollowCarCam2::kSwingBehind);
    delete moving;
}

TEST_F(FollowCarCamTest, DrivingForwardFastReturnsTheReverseViewBehind) {
    EnsurePlayer(0).SetDrivingCamera(0, 0);
    cFakeVehicle& car = MakeCar();
    car.SetVelocity({0, kFastReverse, 0});
    auto* camera = new cFollowCarCam2(&car);
    // One frame more than the thirty that are still tolerated, just enough to get into the reverse
    // view.
    Step(*camera, 31);
    ASSERT_EQ(camera->GetSwingMode(), cFollowCarCam2::kSwingReverseView);
    car.SetVelocity({0, U(8), 0});
    Step(*camera, 3);
    EXPECT_EQ(camera->GetSwingMode(), cFollowCarCam2::kSwingReverseView) << "8.0 is not faster than 8.0";
    // Going back needs no run of frames: one step above 8.0 is enough, whereas getting into the
    // reverse view took 31.
    car.SetVelocity({0, U(8.5), 0});
    Step(*camera);
    EXPECT_EQ(camera->GetSwingMode(), cFollowCarCam2::kSwingBehind);
    delete camera;
}

TEST_F(FollowCarCamTest, TheSwingReturnsOnlyWithinFiveDegrees) {
    EnsurePlayer(0).SetDrivingCamera(0, 1);
    cFakeVehicle& car = MakeCar();
    car.SetVelocity({0, kFastReverse, 0});
    auto* camera = new cFollowCarCam2(&car);
    // The mode changes in frame 31, which leaves nine more frames for the angle to grow past five
    // degrees, or 910 of 65536, as the assertion below demands.
    Step(*camera, 40);
    ASSERT_EQ(camera->GetSwingMode(), cFollowCarCam2::kSwingSwinging);
    ASSERT_GT(std::abs(camera->GetSwingAngle()), 910);
    car.SetVelocity({0, U(8.5), 0});
    bool returned = false;
    for (int32_t frame = 0; frame < 200 && !returned; ++frame) {
        // The angle is taken before the step because the decision rests on the value the frame
        // starts with. Comparing both ways then shows that the mode changes neither a frame early
        // nor a frame late.
        const int32_t before = camera->GetSwingAngle();
        Step(*camera);
        returned = camera->GetSwingMode() == cFollowCarCam2::kSwingBehind;
        EXPECT_EQ(returned, std::abs(before) <= 910) << frame;
    }
    EXPECT_TRUE(returned);
    delete camera;
}

// At speed 30, setting 15 and height 3, k is 0.996 and a is 7.44. The lift is 10 / 70 x 1 = 0.143,
// so the height is 7.44 - 1.71 + 35 = 40.73 and back is 10 - 0.86 - 6.50 = 2.64.
TEST_F(FollowCarCamTest, DistancesGrowWithSpeedAndSetting) {
    struct sCase {
        const char* name;
        double speed;
        uint8_t setting;
        bool mission;
        double z;
    } cases[] = {
        {"standing", 0.0, 0, false, 0.0},
        {"fast over high ground", 30.0, 15, false, 3.0},
        {"fast, mission", 30.0, 15, true, 3.0},
        {"very fast", 60.0, 4, false, 0.0},
        {"lift capped", 50.0, 0, false, 40.0},
    };
    for (const sCase& c : cases) {
        EnsurePlayer(0).SetDrivingCamera(c.setting, 1);
        SetMissionRunning(c.mission);
        cFakeVehicle& car = MakeCar();
        car.SetPosition({0, 0, U(c.z)});
        auto* camera = new cFollowCarCam2(&car);
        const cFollowCarCam2::sDistances distances = camera->ComputeDistances(car, U(c.speed));
        const double k = c.speed * 34.0 / 1024.0;
        const double a = 7.5 * k * k;
        // A running mission switches the lift off. Otherwise it starts above speed 20 and height 2
        // and ends at 2.0: in the last case 30 / 70 x 38 = 16.3 is cut to 2.
        const double lift =
            c.mission ? 0.0 : std::clamp(std::clamp(c.speed - 20.0, 0.0, 70.0) / 70.0 * (c.z - 2.0), 0.0, 2.0);
        // The cap of 42 takes effect in the mission case, where 7.44 + 35 = 42.44 would exceed it.
        const double height = std::min(a - 12.0 * lift + 35.0, 42.0);
        const double back = 10.0 - 6.0 * lift - (1.0 + 204.0 * c.setting / 4096.0) * a / 2.0;
        EXPECT_NEAR(distances.height / 4096.0, height, 0.02) << c.name;
        EXPECT_NEAR(distances.back / 4096.0, back, 0.02) << c.name;
        EXPECT_TRUE(distances.swing) << c.name;
        delete camera;
    }
}

// With a half length of 5.5 the speed and the distance setting no longer matter, and swing is
// reported as on even where the player's setting is 0.
TEST_F(FollowCarCamTest, ALongVehicleKeepsTenBehindAndFortyTwoAbove) {
    struct sCase {
        double speed;
        uint8_t setting;
        uint8_t swing;
    } cases[] = {{0.0, 0, 0}, {30.0, 15, 0}, {60.0, 7, 1}};
    for (const sCase& c : cases) {
        EnsurePlayer(0).SetDrivingCamera(c.setting, c.swing);
        cFakeVehicle& bus = MakeCar(5.5);
        auto* camera = new cFollowCarCam2(&bus);
        const cFollowCarCam2::sDistances distances = camera->ComputeDistances(bus, U(c.speed));
        EXPECT_EQ(distances.back, U(10));
        EXPECT_EQ(distances.height, U(42));
        EXPECT_TRUE(distances.swing) << "the swing counts as on";
        delete camera;
    }

    cFakeVehicle& bus = MakeCar(5.5);
    auto* camera = new cFollowCarCam2(&bus);
    Step(*camera, 1500);
    const sFixedVector& p = camera->GetPosition();
    // Measures the distance in the plane instead of a fixed y, because a standing vehicle may have
    // its camera swung to any side.
    EXPECT_NEAR(std::hypot(p.x, p.y) / 4096.0, 10.0, 0.05);
    EXPECT_NEAR(p.z / 4096.0, 42.0, 0.05);
    delete camera;
}

TEST_F(FollowCarCamTest, ViewResetStartsTheSharedHeadingSnap) {
    cFakeVehicle& car = MakeCar();
    // Fast enough not to count as standing, so the camera starts behind the car and not swinging.
    car.SetVelocity({0, U(2), 0});
    auto* camera = new cFollowCarCam2(&car);
    sProcessContext reset(0);
    reset.carViewReset = 1;
    Step(*camera, 1, reset);
    // The step that starts the snap already uses up one frame. The count is read without naming a
    // camera, as it is shared between car cameras.
    EXPECT_EQ(CarCameraHeadingSnapFrames(), 29);
    EXPECT_EQ(camera->GetSwingMode(), cFollowCarCam2::kSwingBehind);
    Step(*camera, 5);
    EXPECT_EQ(CarCameraHeadingSnapFrames(), 24);
    // A forced step ignores the reset control.
    reset.cameraOverride = sProcessContext::kOverrideForce;
    Step(*camera, 1, reset);
    // The snap goes on counting, 24 to 23, but is not started again; a restart would have shown
    // 29.
    EXPECT_EQ(CarCameraHeadingSnapFrames(), 23);
    // The count lives outside the camera, so deleting the camera would not clear it for whatever
    // runs next.
    ResetCarCameraHeadingSnap();
    EXPECT_EQ(CarCameraHeadingSnapFrames(), 0);
    delete camera;
}

TEST_F(FollowCarCamTest, WithoutTrackingTheCarCameraStays) {
    cFakeVehicle& car = MakeCar();
    auto* camera = new cFollowCarCam2(&car);
    const sFixedVector start = camera->GetPosition();
    SetCameraTrackingEnabled(0);
    car.SetPosition({U(20), 0, 0});
    Step(*camera, 3);
    EXPECT_EQ(camera->GetPosition().x, start.x);
    // The override for forcing moves the camera even though tracking is still switched off.
    Step(*camera, 1, Context(sProcessContext::kOverrideForce));
    EXPECT_GT(camera->GetPosition().x, start.x);
    delete camera;
}

// --- the boat camera ---

class FollowBoatCamTest : public camera_test::cGameplayCamTest {
protected:
    // No driver is seated, unlike in MakeCar, so these tests do not depend on a player's driving
    // camera options.
    cFakeVehicle& MakeBoat(double halfLength = 4.0) {
        cFakeVehicle& boat = Make<cFakeVehicle>({0, 0, 0}, cVehicle::kCategoryBoat, 41);
        boat.SetHeading(0);
        boat.SetHalfExtents({U(1.5), U(halfLength), U(1)});
        return boat;
    }
};

// Drifting gives e = 0 - 12, raised to 3, hence 0.375 - 6 = -5.625 along and a height of 28.
// Cruising gives 25.72 - 12 = 13.72, hence -4.29 and 38.72; racing reaches 44.45 and hits the
// height cap of 44.
TEST_F(FollowBoatCamTest, DistancesFollowSpeedAndDepth) {
    struct sCase {
        const char* name;
        double halfLength;
        double speed;
        double z;
    } cases[] = {
        {"drifting", 4.0, 0.0, 0.0},
        {"cruising", 4.0, 27.0, 0.0},
        {"racing", 4.0, 40.0, 0.0},
        {"sunk low", 4.0, 20.0, -10.0},
        {"half sunk", 4.0, 27.0, -6.5},
    };
    for (const sCase& c : cases) {
        cFakeVehicle& boat = MakeBoat(c.halfLength);
        boat.SetPosition({0, 0, U(c.z)});
        const cFollowBoatCam::sDistances distances = cFollowBoatCam::ComputeDistances(boat, U(c.speed));
        const double k = c.speed * 34.0 / 1024.0;
        // Counts up from 7.5 below zero and is later limited to 3, so a boat at z = -6.5 has 1.0
        // and one at -10 has none and loses nothing from e.
        const double depth = c.z <= -7.5 ? 0.0 : c.z + 7.5;
        double e = 32.0 * k * k - 4.0 * std::min(depth, 3.0);
        if (e < 12285.0 / 4096.0) e = 3.0;
        EXPECT_NEAR(distances.along / 4096.0, e / 8.0 - 6.0, 0.01) << c.name;
        EXPECT_NEAR(distances.height / 4096.0, std::min(e + 25.0, 44.0), 0.02) << c.name;
    }
    // A half length of 9.5 takes the fixed distances, 6 behind and 44 above, whatever the speed.
    cFakeVehicle& ship = MakeBoat(9.5);
    const cFollowBoatCam::sDistances distances = cFollowBoatCam::ComputeDistances(ship, U(5));
    EXPECT_EQ(distances.along, -U(6));
    EXPECT_EQ(distances.height, U(44));
}

TEST_F(FollowBoatCamTest, SettlesBehindAndAboveAStillBoat) {
    cFakeVehicle& boat = MakeBoat();
    auto* camera = new cFollowBoatCam(&boat);
    EXPECT_EQ(camera->GetPitch(), 53136);
    Step(*camera, 300);
    EXPECT_NEAR(camera->GetPosition().x / 4096.0, 0.0, 0.02);
    // The drifting values again: 5.625 behind the boat, which faces +y, and 28 above it. The pitch
    // 53136 is -12400 as a signed angle, so it ends where it began.
    EXPECT_NEAR(camera->GetPosition().y / 4096.0, 3.0 / 8.0 - 6.0, 0.02);
    EXPECT_NEAR(camera->GetPosition().z / 4096.0, 28.0, 0.02);
    EXPECT_EQ(static_cast<int16_t>(camera->GetPitch()), -12400);
    delete camera;
}

// One step is enough here, while the car camera waits for 31 frames.
TEST_F(FollowBoatCamTest, GoingAsternSwingsAtOnce) {
    struct sCase {
        const char* name;
        int32_t resetHeading;  // where the camera starts round the boat
        int32_t velocity;
        int32_t expectedMode;
        int32_t expectedAngle;
    } cases[] = {
        // Starting at +-1 by the side the camera is on, then 60 x 8.5 = 510
        // further while going astern.
        {"camera on the right", -0x4000, kFastReverse, 1, 1 + 510},
        {"camera on the left", 0x4000, kFastReverse, 1, -1 - 510},
        {"astern at exactly 8.0", 0x4000, -U(8), 0, 0},
    };
    for (const sCase& c : cases) {
        cFakeVehicle& boat = MakeBoat();
        auto* camera = new cFollowBoatCam(&boat);
        // Heading -0x4000 looks along -x, which puts the camera on the +x side, the right of a
        // boat facing +y. That side gives the sign of the swing, so the view turns on the way it
        // already leans.
        camera->ResetView(false, true, c.resetHeading);
        boat.SetVelocity({0, c.velocity, 0});
        Step(*camera);
        EXPECT_EQ(camera->GetSwingMode(), c.expectedMode) << c.name;
        EXPECT_EQ(camera->GetSwingAngle(), c.expectedAngle) << c.name;
        delete camera;
    }
}

TEST_F(FollowBoatCamTest, GoingAheadFastReturnsTheSwing) {
    cFakeVehicle& boat = MakeBoat();
    auto* camera = new cFollowBoatCam(&boat);
    camera->ResetView(false, true, -0x4000);
    boat.SetVelocity({0, kFastReverse, 0});
    Step(*camera);
    ASSERT_EQ(camera->GetSwingAngle(), 511);
    boat.SetVelocity({0, U(8.5), 0});
    Step(*camera);
    // Back behind, and this frame's swing still applied: 511 - 510.
    EXPECT_EQ(camera->GetSwingMode(), 0);
    EXPECT_EQ(camera->GetSwingAngle(), 1);
    Step(*camera);
    // Only 1 is left, less than a full step of 510, so the angle stops at zero and does not run
    // over to the other side.
    EXPECT_EQ(camera->GetSwingAngle(), 0);
    delete camera;
}

}  // namespace
