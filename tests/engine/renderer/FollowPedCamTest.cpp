/*
 * Checks the shared camera geometry and the camera that follows a ped, mostly against the same
 * formulas worked out in doubles. The geometry tests run SweepAndSlide through boxes in a fake
 * world or through scripted contacts, then look at the end point and the sweeps made. The follow
 * camera tests place a ped, build a camera on it, change the ped, the world or the controls, and
 * Step the camera before comparing heading, pitch, position and velocity. Positions are fixed
 * point with 4096 to the unit and angles have 65536 to the turn, so angles are cast to int16_t
 * before signed comparison.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "engine/renderer/CameraMath.h"
#include "engine/renderer/FollowPedCam.h"
#include "tests/engine/renderer/CameraTestSupport.h"
#include "tests/engine/peds/PlayerTestSupport.h"

namespace {

using camera_test::cFakePed;
using camera_test::U;

// A full turn is 65536, so 0x4000 is 90 degrees and 0x8000 is 180.
constexpr double kAngleToRadians = 2.0 * std::numbers::pi / 65536.0;
constexpr int32_t kPlayerType = 54;
// Follow height in world units where the device factor is 1.0. On the phone the same 35 shrinks to
// 35 x 0.72 = 25.2.
constexpr double kTabletHeight = 35.0;

// --- the shared camera geometry ---

TEST(CameraMathTest, DistancesAndHeadingsMatchTheirFormulas) {
    for (int32_t pitch : {0, 0x4000, 55000, 0xC000, 0x8000, 0xDAE4}) {
        // The absolute value matters for pitches past a quarter turn: 0x8000 has a cosine of -1
        // and still gives 24 units, the same as pitch 0, while 0x4000 gives 0. An error of 1/4096
        // in the sine, times 24 units, is 24 fixed-point steps, which the tolerance of 26 covers.
        const double expected = 24.0 * std::abs(std::cos(pitch * kAngleToRadians)) * 4096.0;
        // The fixed-point sine is good to about 1/4096.
        EXPECT_NEAR(HorizontalDistanceForPitch(pitch), expected, 26.0) << pitch;
    }
    for (int32_t heading : {0, 0x2000, 0x4000, 0x9000, 0xE123}) {
        const sFixedVector behind = PointBehind({U(5), U(-7), U(3)}, heading, U(10));
        // The point lies against the direction (sin h, cos h). At heading 0 that leaves x at 5 and
        // puts y at -7 - 10 = -17; the height is passed through unchanged.
        EXPECT_NEAR(behind.x, U(5) - U(10) * std::sin(heading * kAngleToRadians), 12.0);
        EXPECT_NEAR(behind.y, U(-7) - U(10) * std::cos(heading * kAngleToRadians), 12.0);
        EXPECT_EQ(behind.z, U(3));
        // A camera at that heading looks along (sin h, cos h).
        const int32_t x = static_cast<int32_t>(4096 * std::sin(heading * kAngleToRadians));
        const int32_t y = static_cast<int32_t>(4096 * std::cos(heading * kAngleToRadians));
        // The cast wraps the difference, so a result of 65535 for heading 0 counts as -1 and not
        // as nearly a full turn.
        EXPECT_LE(std::abs(static_cast<int16_t>(HeadingOfDirection(x, y) - heading)), 2) << heading;
    }
}

class WallSlideTest : public camera_test::cCameraTest {};

// A wall from x = 10 to 11, endless in y and z.
void AddWall(camera_test::cFakeWorld& world) { world.AddBox({U(10), U(-1000), U(-1000)}, {U(11), U(1000), U(1000)}); }

// The wanted end lies 10 units behind the wall's face at x = 10. Only the x part is corrected and
// y is kept, which is what makes the camera slide along the wall instead of stopping at the
// contact.
TEST_F(WallSlideTest, SlidesAlongAWallInsteadOfPassingIt) {
    AddWall(world);
    bool contact = false;
    const sFixedVector end = SweepAndSlide({0, 0, 0}, {U(20), U(5), 0}, kCameraSlideRadius, kCameraSlideMask, &contact);
    EXPECT_TRUE(contact);
    // The end point pushed back onto the plane a radius off the wall, with
    // the normal lengthened by 66176/65536.
    const double n = 66176.0 / 65536.0;
    const double r = kCameraSlideRadius / 4096.0;
    // With the radius of 1.3 that the scripted test below expects, this is 20 - 1.313 - 10.196 =
    // 8.491. The lengthened normal leaves the end about 0.21 further out than the bare radius,
    // which would give 8.7.
    const double expectedX = 20.0 - n * r - n * n * (20.0 - 10.0);
    EXPECT_NEAR(end.x / 4096.0, expectedX, 0.002);
    EXPECT_NEAR(end.y, U(5), 2);
    EXPECT_EQ(end.z, 0);
    // The first sweep meets the wall; the second goes to the corrected end, finds nothing, and so
    // finishes the slide.
    EXPECT_EQ(world.queries.size(), 2u);
    EXPECT_EQ(world.queries[0].mask, kCameraSlideMask);
    EXPECT_EQ(world.queries[0].radius, kCameraSlideRadius);
}

TEST_F(WallSlideTest, NeverEndsInsideOrBeyondAWall) {
    AddWall(world);
    // Covers an end far behind the wall, one with a long sideways slide, one inside the wall's own
    // thickness, and one with a large movement in depth and height.
    const sFixedVector ends[] = {{U(30), 0, 0}, {U(12), U(40), U(3)}, {U(10.5), 0, 0}, {U(50), U(-2), U(-60)}};
    for (const sFixedVector& to : ends) {
        const sFixedVector end = SweepAndSlide({0, 0, 0}, to, kCameraSlideRadius, kCameraSlideMask);
        EXPECT_LE(end.x, U(10) - kCameraSlideRadius) << to.x << "," << to.y << "," << to.z;
    }
    // Starts as true so that the check proves the call writes false when nothing is hit, and does
    // not merely leave the flag alone.
    bool contact = true;
    const sFixedVector free = SweepAndSlide({0, 0, 0}, {U(5), U(5), 0}, kCameraSlideRadius, kCameraSlideMask, &contact);
    EXPECT_FALSE(contact);
    EXPECT_EQ(free.x, U(5));
    EXPECT_EQ(free.y, U(5));
}

// Answers each sweep with the next scripted contact, or none once they run
// out.
class cScriptedWorld : public cCollisionWorld {
public:
    struct sHit {
        sFixedVector point;
        sShortVector normal;
    };

    // The geometry of the sweep plays no part in the answer; it is only recorded, so a test can
    // see where each sweep began and ended. The query is cleared before the check for remaining
    // hits, so a free sweep leaves no contact from an earlier one behind.
    bool SweepAgainstWorld(sCollisionQuery& query, const sFixedVector& start, const sFixedVector& end, int32_t,
                           uint32_t, cCollisionTestPredicate*, bool) override {
        query.Clear();
        starts.push_back(start);
        ends.push_back(end);
        if (next >= hits.size()) return false;
        sContact& contact = query.Append();
        // Resets the contact first, so fields outside the script hold defaults and not whatever
        // the query stored before.
        contact = sContact{};
        contact.point = hits[next].point;
        contact.normal = hits[next].normal;
        ++next;
        return true;
    }
    std::vector<sHit> hits;
    std::vector<sFixedVector> starts;
    std::vector<sFixedVector> ends;
    // Index of the next hit to hand out; it stops at the size of the list, after which sweeps come
    // back free.
    size_t next = 0;
};

TEST(CameraMathTest, StopsOffTheFourthContact) {
    cScriptedWorld world;
    // Six contacts are more than will be used, so it is the limit on sweeps that ends the slide
    // and not the script running out. The normals point straight up, 4096 being 1.0.
    for (int32_t i = 1; i <= 6; ++i) world.hits.push_back({{U(i), U(2 * i), U(3)}, {0, 0, 4096}});
    SetCollisionWorld(&world);
    const sFixedVector end = SweepAndSlide({0, 0, 0}, {U(9), U(9), U(-9)}, kCameraSlideRadius, kCameraSlideMask);
    // The collision world is a global pointer to a local object here, so it has to be taken out
    // before the object goes out of scope.
    SetCollisionWorld(nullptr);
    EXPECT_EQ(world.starts.size(), 4u);
    // 1.3 x 1.0098 above the fourth contact.
    EXPECT_EQ(end.x, U(4));
    EXPECT_EQ(end.y, U(8));
    EXPECT_NEAR(end.z, U(3) + 1.3 * 4096 * 66176.0 / 65536.0, 3.0);
    // Each restart begins off the previous contact.
    EXPECT_EQ(world.starts[1].x, U(1));
    EXPECT_NEAR(world.starts[1].z, U(3) + 1.3 * 4096 * 66176.0 / 65536.0, 3.0);
}

// Three contacts leave the fourth sweep free. That is still within the limit, so the slide ends at
// that sweep's own end point and not at a place beside the last contact.
TEST(CameraMathTest, EndsAtTheLastSweepsEndWhenItIsFree) {
    cScriptedWorld world;
    for (int32_t i = 1; i <= 3; ++i) world.hits.push_back({{U(i), 0, 0}, {0, 0, 4096}});
    SetCollisionWorld(&world);
    const sFixedVector end = SweepAndSlide({0, 0, U(1)}, {U(9), 0, U(-9)}, kCameraSlideRadius, kCameraSlideMask);
    SetCollisionWorld(nullptr);
    ASSERT_EQ(world.starts.size(), 4u);
    EXPECT_EQ(end.x, world.ends[3].x);
    EXPECT_EQ(end.z, world.ends[3].z);
    // The contacts lie on the plane z = 0 and the original end is 9 below it, so a positive height
    // shows that the end was pushed back to the upper side.
    EXPECT_GT(end.z, 0);
}

// --- the follow camera ---

class FollowPedCamTest : public camera_test::cGameplayCamTest {
protected:
    // Gives the ped player index 0, the same player whose camera follow flag a test changes
    // through EnsurePlayer(0).
    cFakePed& MakePed(const sFixedVector& position, int32_t heading, int32_t type = cPed::kTypeId) {
        cFakePed& ped = Make<cFakePed>(position, type);
        ped.SetPlayerIndex(0);
        ped.SetHeading(heading);
        return ped;
    }
};

TEST_F(FollowPedCamTest, FollowFlagOffFreezesEvenTheBlend) {
    cFakePed& player = MakePed({U(10), U(20), 0}, 0, kPlayerType);
    auto* camera = new cFollowPedCam(&player, U(35));
    ASSERT_NE(camera, nullptr);
    const sFixedVector start = camera->GetPosition();
    const uint16_t heading = camera->GetHeading();
    camera->SetBlendFrames(4);
    EnsurePlayer(0).SetCameraFollow(0);
    player.SetPosition({U(15), U(20), 0});
    // Position, velocity and heading all change, so a camera that still worked in any way would
    // show it in one of the checks below.
    player.SetVelocity({U(1), 0, 0});
    player.SetHeading(0x3000);
    Step(*camera, 5);
    EXPECT_EQ(camera->GetPosition().x, start.x);
    EXPECT_EQ(camera->GetPosition().y, start.y);
    EXPECT_EQ(camera->GetPosition().z, start.z);
    EXPECT_EQ(camera->GetHeading(), heading);
    // The blend counter stays at 4 through five steps. Once the flag is back on, a single step
    // takes it to 3 and moves the camera towards the ped.
    EXPECT_EQ(camera->GetBlendFrames(), 4);

    EnsurePlayer(0).SetCameraFollow(1);
    Step(*camera);
    EXPECT_EQ(camera->GetBlendFrames(), 3);
    EXPECT_GT(camera->GetPosition().x, start.x);
    delete camera;
}

TEST_F(FollowPedCamTest, WithoutTrackingOnlyTheBlendRuns) {
    cFakePed& ped = MakePed({0, 0, 0}, 0);
    auto* camera = new cFollowPedCam(&ped, U(35));
    const sFixedVector start = camera->GetPosition();
    camera->SetBlendFrames(2);
    // Unlike the follow flag, switching tracking off stops only the movement; the blend still
    // counts down by one in the step.
    SetCameraTrackingEnabled(0);
    ped.SetPosition({U(5), 0, 0});
    Step(*camera);
    EXPECT_EQ(camera->GetBlendFrames(), 1);
    EXPECT_EQ(camera->GetPosition().x, start.x);
    delete camera;
}

TEST_F(FollowPedCamTest, PlacementFollowsTheDevice) {
    struct sCase {
        eHostIdiom idiom;
        double factor;
    } cases[] = {{eHostIdiom::Pad, 1.0}, {eHostIdiom::Phone, 0.72}};
    for (const sCase& c : cases) {
        SetDeviceIdiom(c.idiom);
        // Heading 0x4000 looks along +x, so the camera has to stand on the -x side. At pitch 55000
        // the distance is about 12.76, which gives x = 4 - 12.76 = -8.76 with y unchanged.
        cFakePed& ped = MakePed({U(4), U(6), U(1)}, 0x4000);
        auto* camera = new cFollowPedCam(&ped, U(35));
        // 0.72 is 2949/4096.
        EXPECT_NEAR(camera->GetFollowHeight(), 35.0 * c.factor * 4096, 6.0);
        EXPECT_EQ(camera->GetHeading(), 0x4000);
        EXPECT_EQ(camera->GetPitch(), 55000);
        // Behind the ped by 24 x |cos pitch|, 2.0 above the follow height.
        const double distance = 24.0 * std::abs(std::cos(55000 * kAngleToRadians));
        EXPECT_NEAR(camera->GetPosition().x / 4096.0, 4.0 - distance, 0.01);
        EXPECT_NEAR(camera->GetPosition().y / 4096.0, 6.0, 0.01);
        // Comes to 1 + 35 + 2 = 38 on the tablet and 1 + 25.2 + 2 = 28.2 on the phone. No Step has
        // run, so the constructor alone must place the camera.
        EXPECT_NEAR(camera->GetPosition().z / 4096.0, 1.0 + 35.0 * c.factor + 2.0, 0.01);
        delete camera;
    }
}

TEST_F(FollowPedCamTest, ResetViewSnapsToTheGivenHeading) {
    cFakePed& ped = MakePed({0, 0, 0}, 0);
    auto* camera = new cFollowPedCam(&ped, U(35));
    camera->ResetView(false, true, 0x8000);
    EXPECT_EQ(camera->GetHeading(), 0x8000);
    // Turned by half a turn, the camera looks along -y and therefore stands at about y = +12.76.
    EXPECT_NEAR(camera->GetPosition().y / 4096.0, 24.0 * std::abs(std::cos(55000 * kAngleToRadians)), 0.01);
    EXPECT_NEAR(camera->GetPosition().z / 4096.0, kTabletHeight + 2.0, 0.01);

    const sFixedVector before = camera->GetPosition();
    // Here only the catch-up mode changes. A snap to heading 0 would have moved y to about -12.76,
    // so the unchanged y shows that the camera is left to catch up over later frames.
    camera->ResetView(true, false, 0);
    EXPECT_EQ(camera->GetCatchUpMode(), cFollowPedCam::kCatchUpSmooth);
    EXPECT_EQ(camera->GetPosition().y, before.y);
    delete camera;
}

TEST_F(FollowPedCamTest, AStandingTargetDoesNotTurnTheCamera) {
    struct sCase {
        const char* name;
        int32_t speed;
        // A difference of 8192 would give a step of 4096, far over the limit, so the walking case
        // turns by 66. The lower bound for turning is a speed of 0.1, or 409.6 in fixed point: 399
        // stays below it and 410 is just above.
        int32_t expectedTurn;  // the first frame's step: 8192 / 2 limited to 100 x 2/3
    } cases[] = {
        {"standing", 0, 0},
        {"creeping below 0.1", 399, 0},
        {"walking", 410, 66},
    };
    for (const sCase& c : cases) {
        cFakePed& ped = MakePed({0, 0, 0}, 0);
        auto* camera = new cFollowPedCam(&ped, U(35));
        ped.SetHeading(0x2000);
        ped.SetVelocity({0, c.speed, 0});
        Step(*camera);
        EXPECT_EQ(static_cast<int16_t>(camera->GetHeading()), c.expectedTurn) << c.name;
        delete camera;
    }
}

TEST_F(FollowPedCamTest, AlmostTurnedRoundTheCameraCreepsOneUnitAFrame) {
    struct sCase {
        int32_t pedHeading;
        bool creeps;
    } cases[] = {{32000, true}, {-32000, true}, {32767, true}, {31000, false}};
    for (const sCase& c : cases) {
        cFakePed& ped = MakePed({0, 0, 0}, 0);
        auto* camera = new cFollowPedCam(&ped, U(35));
        ped.SetHeading(c.pedHeading);
        ped.SetVelocity({0, U(0.5), 0});
        // Read back from the ped and wrapped to 16 bits, so heading -32000 gives a difference of
        // -32000 and the camera turns the negative way, not 33536 the positive way.
        const int32_t d = static_cast<int16_t>(ped.GetHeading() - camera->GetHeading());
        for (int32_t frame = 1; frame <= 5; ++frame) {
            Step(*camera);
            const int32_t turned = static_cast<int16_t>(camera->GetHeading());
            if (c.creeps) {
                // A half turn either way: the side is the sign of the difference.
                EXPECT_EQ(turned, (d > 0 ? 1 : -1) * frame) << c.pedHeading;
            } else {
                // From a difference of 200 on, half of it is at least 100, so the limit decides
                // the step and the expected turn is a constant 66 a frame.
                ASSERT_GE(std::abs(d), 200);
                EXPECT_EQ(turned, (d > 0 ? 66 : -66) * frame) << c.pedHeading;
            }
        }
        delete camera;
    }
}

// The wanted turn is 8192 in every case, from the 45 degree move direction or from the ped's
// heading of 0x2000, so only divisor and limit differ. Move input gives 8192 / 10 = 819, under its
// limit of 1820; strafe gives 1638 and is cut to 606; wide catch-up gives 546, under 910.
TEST_F(FollowPedCamTest, ControlsChooseHowFastTheCameraTurns) {
    struct sCase {
        const char* name;
        uint8_t moveInput;
        uint8_t secondMove;
        uint8_t strafe;
        bool blocked;
        uint8_t catchUp;
        int32_t divisor;
        int32_t limit;  // two thirds of the limit: the player steers
    } cases[] = {
        {"move input", 1, 0, 0, false, 0, 10, 1820},
        {"second move", 1, 1, 0, false, 0, 2, 66},
        {"strafe", 0, 0, 1, false, 0, 5, 606},
        {"idle, clear view", 0, 0, 0, false, 0, 2, 66},
        {"idle, blocked view", 0, 0, 0, true, 0, 3, 200},
        {"wide catch-up", 0, 0, 0, false, 1, 15, 910},
    };
    for (const sCase& c : cases) {
        // A box from the blocked case would otherwise stay in the way during the cases after it.
        world.boxes.clear();
        cFakePed& ped = MakePed({0, 0, 0}, 0);
        ped.SetDesiredDirection({2896, 2896});  // 45 degrees
        auto* camera = new cFollowPedCam(&ped, U(35));
        // Between the ped and the default viewpoint behind it.
        if (c.blocked) world.AddBox({U(-1), U(-7), U(10)}, {U(1), U(-6), U(30)});
        // The box was added after the camera was built, so the view is reset to take it into
        // account before IsViewClear is asserted.
        camera->ResetView(false, true, 0);
        ASSERT_EQ(camera->IsViewClear(), !c.blocked) << c.name;
        camera->SetCatchUpMode(c.catchUp);
        ped.SetHeading(0x2000);
        ped.SetVelocity({0, U(1), 0});
        sProcessContext context(0);
        context.moveInput = c.moveInput;
        context.secondMove = c.secondMove;
        context.strafe = c.strafe;
        const uint16_t before = camera->GetHeading();
        const double desired = c.moveInput != 0 ? 8192.0 : ped.GetHeading();
        Step(*camera, 1, context);
        const double d = desired - before;
        const double expected = std::fmin(std::trunc(d / c.divisor), c.limit);
        EXPECT_NEAR(static_cast<int16_t>(camera->GetHeading() - before), expected, 1.0) << c.name;
        delete camera;
    }
}

TEST_F(FollowPedCamTest, ControlsChooseHowFastTheCameraFollows) {
    struct sCase {
        const char* name;
        uint8_t moveInput;
        uint8_t catchUp;
        double gain;
    } cases[] = {{"idle", 0, 0, 0.2}, {"move input", 1, 0, 0.4}, {"catch-up", 0, 1, 0.4}};
    for (const sCase& c : cases) {
        cFakePed& ped = MakePed({0, 0, 0}, 0);
        auto* camera = new cFollowPedCam(&ped, U(35));
        // Lets the camera settle first, so that the ped's jump by one unit in x and z is the main
        // pull on the spring.
        Step(*camera, 30);
        camera->SetCatchUpMode(c.catchUp);
        ped.SetPosition({U(1), 0, U(1)});
        const sFixedVector c0 = camera->GetPosition();
        const sFixedVector v0 = camera->GetPositionVelocity();
        sProcessContext context(0);
        context.moveInput = c.moveInput;
        Step(*camera, 1, context);
        // The spring in doubles: the desired point behind the ped at the
        // (unchanged) heading, 2.0 above the follow height.
        const double pitch = camera->GetPitch() * kAngleToRadians;
        const double heading = camera->GetHeading() * kAngleToRadians;
        const double distance = 24.0 * std::abs(std::cos(pitch));
        const double desiredX = 1.0 - distance * std::sin(heading);
        const double desiredZ = 1.0 + kTabletHeight + 2.0;
        // The new velocity is the gain times the remaining distance plus 909/4096, about 0.22, of
        // the old one. From rest and one unit away, that is 0.2 when idle and 0.4 with move input;
        // the height uses twice the gain.
        const double vx = c.gain * (desiredX - c0.x / 4096.0) + 909.0 / 4096.0 * v0.x / 4096.0;
        const double vz = 2.0 * c.gain * (desiredZ - c0.z / 4096.0) + 909.0 / 4096.0 * v0.z / 4096.0;
        EXPECT_NEAR(camera->GetPositionVelocity().x / 4096.0, vx, 0.002) << c.name;
        EXPECT_NEAR(camera->GetPositionVelocity().z / 4096.0, vz, 0.002) << c.name;
        // The position moves by the velocity just computed, not by that of the frame before, so
        // the order of the two updates matters.
        EXPECT_NEAR(camera->GetPosition().x - c0.x, camera->GetPositionVelocity().x, 1) << c.name;
        delete camera;
    }
}

// The blocked target, -16384, is a quarter turn, where the horizontal distance is zero and the
// camera stands over the ped. Under a roof the target is -10536, the signed form of the reset
// pitch 55000, so the pitch does not move at all.
TEST_F(FollowPedCamTest, BlockedViewTurnsThePitchDownUnlessUnderARoof) {
    struct sCase {
        const char* name;
        bool roof;
        int32_t pitchTarget;
    } cases[] = {{"blocked", false, static_cast<int16_t>(0xC000)}, {"blocked under a roof", true, -10536}};
    for (const sCase& c : cases) {
        world.boxes.clear();
        cFakePed& ped = MakePed({0, 0, 0}, 0);
        auto* camera = new cFollowPedCam(&ped, U(35));
        world.AddBox({U(-1), U(-7), U(10)}, {U(1), U(-6), U(30)});
        if (c.roof) world.AddBox({U(-1), U(-1), U(50)}, {U(1), U(1), U(60)});
        camera->ResetView(false, true, 0);
        // The pitch spring in doubles from the reset pitch.
        double pitch = static_cast<int16_t>(camera->GetPitch());
        double velocity = 0.0;
        for (int32_t frame = 0; frame < 8; ++frame) {
            // In the first blocked frame the difference is -16384 + 10536 = -5848; times 399 and
            // divided by 4096 that moves the pitch by about -570, to -11106.
            velocity = 399.0 * (c.pitchTarget - pitch) + 1998.0 / 4096.0 * velocity;
            pitch += velocity / 4096.0;
            Step(*camera);
            // The tolerance grows with the frame number because rounding in the fixed-point spring
            // adds up from step to step.
            EXPECT_NEAR(static_cast<int16_t>(camera->GetPitch()), pitch, 4.0 + frame) << c.name << " " << frame;
        }
        delete camera;
    }
}

}  // namespace
