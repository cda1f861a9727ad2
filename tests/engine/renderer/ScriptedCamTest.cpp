/*
 * Builds the arrest, death, mini-game, static and sequence cameras, steps them frame by frame and
 * compares their position, angles and half view angle with values worked out in the tests. The
 * usual path is to make a target, build a camera on it, perhaps let it take over from a still
 * camera, move the target and then step. The tests share the fake world's ground height, boxes and
 * recorded queries, the global tracking switch and the camera pool. Positions count 4096 to 1.0
 * and angles 65536 to a full turn, so 0xC000 is a quarter turn down and a half view angle of 5461
 * is 30 degrees.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>

#include "engine/renderer/ArrestedCam.h"
#include "engine/renderer/DeathCam.h"
#include "engine/renderer/MinigameCam.h"
#include "engine/renderer/SequenceCameras.h"
#include "engine/renderer/StaticCam.h"
#include "tests/engine/renderer/CameraTestSupport.h"

namespace {

using camera_test::cCameraTest;
using camera_test::cFakePed;
using camera_test::kAngleUnits;
using camera_test::Signed;
using camera_test::U;

// The tolerance is in raw position units: 0 asks for an exact match and 40 is about a hundredth of
// 1.0. The label is printed on failure, to tell which update or style of a loop went wrong.
void ExpectNear(const sFixedVector& actual, double x, double y, double z, double tolerance,
                int label = 0) {
    EXPECT_NEAR(actual.x, x, tolerance) << label;
    EXPECT_NEAR(actual.y, y, tolerance) << label;
    EXPECT_NEAR(actual.z, z, tolerance) << label;
}

// The static camera's aim at ref from c, in double precision: heading, and
// the pitch scaled by 12868/16384 and truncated.
double AimHeading(const sFixedVector& c, const sFixedVector& ref) {
    // Heading 0 looks along +y and grows towards +x. A point 10.0 away on +x gives -atan2(-10, 0),
    // a quarter turn or 16384; one straight behind gives half a turn, where the sign may flip.
    return -std::atan2(double(c.x) - ref.x, double(ref.y) - c.y) * kAngleUnits;
}
double AimPitch(const sFixedVector& c, const sFixedVector& ref) {
    // The horizontal distance is never negative, so the pitch stays within a quarter turn either
    // way and needs no wrapping. It is negative when the camera is higher than the point.
    const double hd = std::hypot(double(ref.x) - c.x, double(ref.y) - c.y);
    return std::trunc(-std::atan2(double(c.z) - ref.z, hd) * kAngleUnits * 12868.0 / 16384.0);
}

// Casting the rounded difference to 16 bits takes the short way round the circle: 32767 against
// -32768 differs by 65535, which wraps to -1, a gap of 1. A plain subtraction would fail for
// headings close to half a turn.
int32_t AngleGap(double a, double b) {
    return std::abs(static_cast<int16_t>(static_cast<int32_t>(std::lround(a - b))));
}

// Adds a target with a chosen heading and a context that overrides the tracking switch to what the
// camera fixture offers.
class ScriptedCamTest : public cCameraTest {
protected:
    // Returns a reference to a heap object. Tests that delete it do so to end a case or to see how
    // a camera copes with losing its target.
    cFakePed& MakeTarget(const sFixedVector& position, int32_t heading = 0) {
        cFakePed& ped = Make<cFakePed>(position);
        ped.SetHeadingLevel(heading);
        return ped;
    }

    // Stepping with this context moves a camera even while tracking is off; the hold tests use it
    // to show that the switch, and nothing else, was stopping it.
    static sProcessContext Forced() {
        sProcessContext context(0);
        context.cameraOverride = sProcessContext::kOverrideForce;
        return context;
    }
};

// The type number alone does not identify a class: death and mini-game cameras both answer 9, and
// the static camera shares 13 with the sequence cameras. IsSequenceCamera is what tells those last
// ones apart.
TEST_F(ScriptedCamTest, KindsAnswerTheirTypes) {
    cFakePed& ped = MakeTarget({0, 0, 0});
    const sFixedVector p = {U(1), U(2), U(3)};
    const cArrestedCam arrested(ped);
    const cDeathCam death(ped);
    const cMinigameCam minigame(ped, p, {4096, 0, 0}, U(1), true);
    const cStaticCam still(p, 0, 0);
    const cSequenceEaseCamera ease(p, 0, 0);
    const cSequenceLinCamera lin(p, 0, 0);
    const cSequenceEaseInNotOutCamera easeIn(false, p, 0, 0);
    const struct {
        const cBaseCam* camera;
        int32_t type;
        bool sequence;
    } cases[] = {{&arrested, 8, false}, {&death, 9, false}, {&minigame, 9, false},
                 {&still, 13, false},   {&ease, 13, true},  {&lin, 13, true},
                 {&easeIn, 13, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.camera->GetType(), c.type);
        EXPECT_EQ(c.camera->IsSequenceCamera(), c.sequence) << c.type;
        EXPECT_FALSE(c.camera->IsShotFinished());
    }
}

// --- arrest ---

TEST_F(ScriptedCamTest, ArrestCameraStartsTenOverTheGroundLookingDown) {
    world.groundHeight = U(2);
    // The target floats at 2.5 over ground at 2.0, so a camera at 12.0 proves that the height is
    // taken from the ground and not from the target.
    cFakePed& ped = MakeTarget({U(3), U(-1), U(2.5)});
    const cArrestedCam camera(ped);
    ExpectNear(camera.GetPosition(), U(3), U(-1), U(12), 0);
    EXPECT_EQ(camera.GetPitch(), 0xC000);
    EXPECT_EQ(camera.GetHalfFov(), 5461);
}

TEST_F(ScriptedCamTest, ArrestCameraRisesTo100AndNarrowsTheView) {
    cFakePed& ped = MakeTarget({0, 0, 0}, 0x1800);
    cArrestedCam camera(ped);
    // The target moves after the camera was built, so the camera has to follow it and cannot pass
    // by keeping its starting place.
    ped.SetPosition({U(1), U(-0.5), 0});
    // Tracking does not matter to it.
    SetCameraTrackingEnabled(0);
    const int32_t targetHeading = static_cast<uint16_t>(ped.GetHeading());
    double z = U(10);
    // Climbing from 10.0 to 100.0 by 0.5 takes 180 frames; the last 20 check that height and view
    // hold at the limit.
    for (int frame = 1; frame <= 200; ++frame) {
        Step(camera);
        z = std::min(z + U(0.5), double(U(100)));
        // The height is compared exactly, since 0.5 is a whole 2048 units and no rounding builds
        // up.
        EXPECT_EQ(camera.GetPosition().z, z) << frame;
        // 30 degrees at 10.0 narrowing by 64080/65536 of the rise's share.
        const double rise = std::floor((z - U(10)) / 90.0);
        // At the top the rise is 90 x 4096 / 90 = 4096, and 4096 x 64080 / 65536 = 4005, which
        // leaves 5461 - 4005 = 1456. The tolerance of 1 allows for truncation on the way.
        EXPECT_NEAR(camera.GetHalfFov(), 5461 - rise * 64080.0 / 65536.0, 1) << frame;
        EXPECT_EQ(camera.GetHeading(), targetHeading);
        EXPECT_EQ(camera.GetFrameCount(), frame);
    }
    EXPECT_EQ(camera.GetPosition().z, U(100));
    EXPECT_EQ(camera.GetHalfFov(), 1456);  // about 8 degrees
    // Over the target, 0.3 a frame.
    EXPECT_EQ(camera.GetPosition().x, U(1));
    EXPECT_EQ(camera.GetPosition().y, U(-0.5));
}

TEST_F(ScriptedCamTest, ArrestCameraDriftsOverTheTargetByPointThree) {
    cFakePed& ped = MakeTarget({0, 0, 0});
    cArrestedCam camera(ped);
    ped.SetPosition({U(2), U(-2), 0});
    for (int frame = 1; frame <= 8; ++frame) {
        Step(camera);
        // 0.3 is cut to 1228 units. Six frames reach 7368 and the seventh would pass 8192, so it
        // lands exactly on the target. Both axes move by the full step, so the path is not slowed
        // on a diagonal.
        const double step = std::min(frame * 1228.0, double(U(2)));
        EXPECT_EQ(camera.GetPosition().x, step) << frame;
        EXPECT_EQ(camera.GetPosition().y, -step) << frame;
    }
}

// --- death ---

TEST_F(ScriptedCamTest, DeathCameraSpinsOnlyAfterItHasSettled) {
    // The cases isolate what can hold up settling: sideways distance, height and heading. The
    // camera settles when the slowest of them is done.
    const struct {
        const char* name;
        bool handOver;
        sFixedVector from;
        uint16_t pitch, heading;
        sFixedVector moveTo;
        int32_t settleFrames;  // by hand
    } cases[] = {
        // 1.0 a frame over 5.0.
        {"target moved", false, {}, 0, 0, {U(5), 0, 0}, 5},
        // From 20.0 down to 8.0 by 0.5: within 0.5 after 23 frames; the
        // heading needs 4 frames of 910.
        {"from above", true, {0, 0, U(20)}, 0xC000 + 2000, 3000, {0, 0, 0}, 23},
        // Half a turn by 910: 36 frames and 8 units left.
        {"turned round", true, {0, 0, U(8)}, 0xC000, 0x8000, {0, 0, 0}, 37},
    };
    for (const auto& c : cases) {
        cFakePed& ped = MakeTarget({0, 0, 0});
        cDeathCam camera(ped);
        ExpectNear(camera.GetPosition(), 0, 0, U(8), 0);
        EXPECT_EQ(camera.GetPitch(), 0xC000);
        if (c.handOver) {
            const cStaticCam previous(c.from, c.pitch, c.heading);
            // A one-frame take-over puts the camera into the previous pose, from which it then has
            // to settle at its own speed.
            camera.TakeOverFrom(previous, 1);
        }
        ped.SetPosition(c.moveTo);
        for (int frame = 1; frame <= c.settleFrames; ++frame) {
            // Asking before the step pins the exact frame: the camera must still be settling ahead
            // of the last step and done after it. Until then neither the frame count nor the spin
            // rate may move.
            EXPECT_TRUE(camera.IsSettling()) << c.name << " " << frame;
            Step(camera);
            EXPECT_EQ(camera.GetFrameCount(), 0) << c.name;
            EXPECT_EQ(camera.GetSpinRate(), 4096) << c.name;
        }
        EXPECT_FALSE(camera.IsSettling()) << c.name;
        EXPECT_EQ(camera.GetHeading(), 0) << c.name;
        EXPECT_EQ(camera.GetPitch(), 0xC000) << c.name;
        // The settled height is read back and not assumed, because settling ends within 0.5 of the
        // goal: the case from above stops at 20.0 - 23 x 0.5 = 8.5 and rises from there.
        const double settledZ = camera.GetPosition().z;
        EXPECT_NEAR(settledZ, U(8), U(0.5)) << c.name;

        // Spin rate 1.0 growing by 5.0 a frame: the heading goes up by 1, 6, 11...
        for (int k = 1; k <= 12; ++k) {
            Step(camera);
            // The sum of the growing steps in closed form: k = 3 gives 3 + 5 x 3 x 2 / 2 = 18,
            // which is 1 + 6 + 11. The height gains 819 units, about 0.2, a frame meanwhile.
            const int32_t expected = k + 5 * k * (k - 1) / 2;
            EXPECT_EQ(camera.GetHeading(), expected) << c.name << " " << k;
            EXPECT_NEAR(camera.GetPosition().z, settledZ + k * 819.0, 0) << c.name;
            EXPECT_EQ(camera.GetFrameCount(), k);
        }
        ExpectNear(camera.GetPosition(), c.moveTo.x, c.moveTo.y, camera.GetPosition().z, 0);
        // The target goes first; the camera lives on to the end of the loop body.
        delete &ped;
    }
}

TEST_F(ScriptedCamTest, DeathCameraSettlesOverTheGroundAndRisesTo100) {
    world.groundHeight = U(-3);
    cFakePed& ped = MakeTarget({0, 0, 0});
    cDeathCam camera(ped);
    // 8.0 down towards 5.0 by 0.5: within 0.5 of it after 5 frames, where it
    // stops settling.
    Step(camera, 4);
    EXPECT_TRUE(camera.IsSettling());
    Step(camera);
    EXPECT_FALSE(camera.IsSettling());
    EXPECT_EQ(camera.GetPosition().z, U(5.5));
    // From 5.5 the climb at 819 units a frame needs 473 frames, so 600 run well into the limit at
    // 100.0.
    Step(camera, 600);
    EXPECT_EQ(camera.GetPosition().z, U(100));
}

TEST_F(ScriptedCamTest, DeathCameraHoldsWhileTrackingIsOff) {
    cFakePed& ped = MakeTarget({0, 0, 0});
    cDeathCam camera(ped);
    ped.SetPosition({U(5), 0, 0});
    // Tracking is switched off before the first step, so the camera has not yet started towards
    // the moved target. The forced step then covers one frame's 1.0, with no catching up for the
    // three held frames.
    SetCameraTrackingEnabled(0);
    Step(camera, 3);
    EXPECT_EQ(camera.GetPosition().x, 0);
    Step(camera, 1, Forced());
    EXPECT_EQ(camera.GetPosition().x, U(1));
}

// --- mini-game glide ---

class MinigameCamTest : public ScriptedCamTest {
protected:
    // The target's head is at (0, 0, 5); the track runs +y from (20, 0, 5)
    // for 16.0 in eight steps of 2.0.
    const sFixedVector kStart = {U(20), 0, U(5)};
    // The start plus the whole track length; tests expect it wherever nothing shortens the track.
    const sFixedVector kFullEnd = {U(20), U(16), U(5)};

    // The direction is a unit vector with 4096 as 1.0. It is passed in braces, which make_unique
    // could not deduce, hence the plain new inside the pointer.
    std::unique_ptr<cMinigameCam> MakeGlide(cFakePed& ped, bool fullTrack) {
        return std::unique_ptr<cMinigameCam>(
            new cMinigameCam(ped, kStart, {0, 4096, 0}, U(16), fullTrack));
    }
};

TEST_F(MinigameCamTest, TrackEndsAtTheLastStepInSightOfTheHead) {
    struct sBox {
        sFixedVector min, max;
    };
    // In the step 3 case the sight line to y = 4 is at 2.2 where it leaves the box's x range,
    // short of the box's edge at 3; the line to y = 6 is at 3.3 and hits. So the end is y = 4. The
    // full-track flag skips the sight test, as the same box shows, but a wall on the track still
    // shortens it.
    const struct {
        const char* name;
        std::vector<sBox> boxes;
        bool fullTrack;
        sFixedVector end;
    } cases[] = {
        {"clear", {}, false, kFullEnd},
        // Sight lines from steps 3 on pass the box.
        {"hidden from step 3",
         {{{U(9), U(3), 0}, {U(11), U(8), U(10)}}},
         false,
         {U(20), U(4), U(5)}},
        // The first step is hidden already: the glide stays at its start.
        {"first step hidden", {{{U(9), U(-10), 0}, {U(11), U(10), U(10)}}}, false, kStart},
        {"full track", {{{U(9), U(-10), 0}, {U(11), U(10), U(10)}}}, true, kFullEnd},
        // A wall across the track: 1.3 short of it.
        {"wall", {{{U(15), U(12), 0}, {U(25), U(14), U(10)}}}, true, {U(20), U(12) - 5324, U(5)}},
    };
    for (const auto& c : cases) {
        // Boxes are replaced for each case, while the recorded queries pile up so that the loop at
        // the end can check the sweeps of all cases together.
        world.boxes.clear();
        for (const sBox& box : c.boxes) world.AddBox(box.min, box.max, 0xF00);
        cFakePed& ped = MakeTarget({0, 0, 0});
        const auto camera = MakeGlide(ped, c.fullTrack);
        ExpectNear(camera->GetGlideEnd(), c.end.x, c.end.y, c.end.z, 2);
        ExpectNear(camera->GetPosition(), kStart.x, kStart.y, kStart.z, 0);
        // Gliding is reported even when the end equals the start: it is a matter of updates run,
        // not of distance left.
        EXPECT_TRUE(camera->IsGliding());
        // It glides to that end and stays there.
        Step(*camera, 40);
        ExpectNear(camera->GetPosition(), c.end.x, c.end.y, c.end.z, 2);
        EXPECT_FALSE(camera->IsGliding()) << c.name;
        delete &ped;
    }
    // The track and sight sweeps look at static geometry only.
    for (const auto& query : world.queries) {
        // Other kinds of query are passed over; the mask rule here is for sweeps.
        if (query.kind == camera_test::cFakeWorld::sQuery::kSweep) {
            EXPECT_EQ(query.mask, 0xF00u);
        }
    }
}

TEST_F(MinigameCamTest, GlideEasesOutOver25FramesWhileTheViewNarrows) {
    cFakePed& ped = MakeTarget({0, 0, 0});
    const auto camera = MakeGlide(ped, false);
    // The position uses the time before the update and the view the time after it. The first
    // update therefore leaves the camera at its start but already narrows the view, and 26 updates
    // are needed for the position to reach sine 1.
    for (int update = 1; update <= 26; ++update) {
        Step(*camera);
        const double b = std::sin((update - 1) / 25.0 * std::numbers::pi / 2.0);
        ExpectNear(camera->GetPosition(), kStart.x, b * U(16), kStart.z, 40, update);
        // 30 degrees narrowing towards 20 with the next frame's sine.
        const double expectedFov = 5461 - std::sin(update / 25.0 * std::numbers::pi / 2.0) * 1820.0;
        // The view's sine runs one frame beyond the position's: update 25 gives 5461 - 1820 =
        // 3641, and update 26, just past the quarter turn, about 3645.
        EXPECT_NEAR(camera->GetHalfFov(), expectedFov, 3) << update;
        EXPECT_TRUE(camera->IsGliding());
    }
    // The 26th update ends exactly on the end; past it the glide stops there.
    ExpectNear(camera->GetPosition(), kFullEnd.x, kFullEnd.y, kFullEnd.z, 0);
    // The 27th update ends the glide. The view angle is read after it and must then stay frozen.
    Step(*camera);
    EXPECT_FALSE(camera->IsGliding());
    ExpectNear(camera->GetPosition(), kFullEnd.x, kFullEnd.y, kFullEnd.z, 0);
    const int32_t fov = camera->GetHalfFov();
    Step(*camera, 5);
    EXPECT_EQ(camera->GetHalfFov(), fov);
    ExpectNear(camera->GetPosition(), kFullEnd.x, kFullEnd.y, kFullEnd.z, 0);
    delete &ped;
}

TEST_F(MinigameCamTest, GlideStartsWhereTheHandOverLeftTheCamera) {
    cFakePed& ped = MakeTarget({0, 0, 0});
    const auto camera = MakeGlide(ped, false);
    const cStaticCam previous({U(30), U(-2), U(6)}, 0, 0);
    // The glide start is fixed at the first update, after the hand-over, so the path runs from the
    // previous camera's place and not from the track start given at construction.
    camera->TakeOverFrom(previous, 1);
    Step(*camera);
    ExpectNear(camera->GetGlideStart(), U(30), U(-2), U(6), 0);
    ExpectNear(camera->GetPosition(), U(30), U(-2), U(6), 0);
    // With the first update this makes 13, and the position lags by one, hence 12/25. The sine is
    // about 0.68, so x has gone from 30.0 to about 23.2.
    Step(*camera, 12);  // t = 12/25: sin(43.2 degrees)
    const double b = std::sin(12 / 25.0 * std::numbers::pi / 2.0);
    ExpectNear(camera->GetPosition(), U(30) + b * (U(20) - U(30)), U(-2) + b * (U(16) + U(2)),
               U(6) + b * (U(5) - U(6)), 40);
    delete &ped;
}

TEST_F(MinigameCamTest, GlideWaitsForTrackingOrAnyOverride) {
    cFakePed& ped = MakeTarget({0, 0, 0});
    const auto camera = MakeGlide(ped, false);
    SetCameraTrackingEnabled(0);
    Step(*camera, 5);
    EXPECT_EQ(camera->GetHalfFov(), 5461);
    sProcessContext any(0);
    // The glide accepts an override of 1 set directly, without the context made by Forced.
    any.cameraOverride = 1;
    Step(*camera, 3, any);
    EXPECT_LT(camera->GetHalfFov(), 5461);
    // Three updates give t = 2/25. Had the five held steps counted, the camera would be much
    // further along the track.
    const double b = std::sin(2 / 25.0 * std::numbers::pi / 2.0);
    EXPECT_NEAR(camera->GetPosition().y, b * U(16), 40);
    delete &ped;
}

// --- static camera ---

TEST_F(ScriptedCamTest, StaticCameraPitchTowardsAPoint45DegreesBelow) {
    // The false flag means aim at once: the given pitch 0 and heading 0x4000 are replaced during
    // construction.
    const cStaticCam camera({0, 0, U(10)}, sFixedVector{0, U(10), 0}, false, 0, 0x4000);
    // -(8192 x 12868 / 16384): looking down.
    EXPECT_EQ(Signed(camera.GetPitch()), -6434);
    EXPECT_EQ(camera.GetHeading(), 0);
}

TEST_F(ScriptedCamTest, StaticCameraAimsAtItsLookPoint) {
    const sFixedVector c = {U(4), U(-3), U(12)};
    // The points cover below, above, straight behind and almost straight down. The third lies
    // exactly at half a turn, which is why headings are compared with AngleGap.
    const sFixedVector points[] = {
        {U(10), U(5), 0}, {U(-20), U(1), U(3)}, {U(4), U(-30), U(20)}, {U(5), U(-3), U(-40)}};
    for (const sFixedVector& p : points) {
        const cStaticCam camera(c, p, false, 0, 0);
        EXPECT_LE(AngleGap(Signed(camera.GetHeading()), AimHeading(c, p)), 2) << p.x;
        EXPECT_NEAR(Signed(camera.GetPitch()), AimPitch(c, p), 2) << p.x;
        ExpectNear(camera.GetPosition(), c.x, c.y, c.z, 0);
        ExpectNear(camera.GetAnchor(), c.x, c.y, c.z, 0);
    }
}

TEST_F(ScriptedCamTest, StaticCameraKeepsGivenAnglesUntilItsFirstUpdate) {
    const sFixedVector c = {0, 0, U(10)};
    const sFixedVector p = {U(10), U(10), 0};
    // The true flag keeps the given angles in place of aiming at construction; the look point
    // takes effect with the first update.
    cStaticCam looking(c, p, true, 0x1234, 0x4321);
    EXPECT_EQ(looking.GetPitch(), 0x1234);
    EXPECT_EQ(looking.GetHeading(), 0x4321);
    Step(looking);
    EXPECT_LE(AngleGap(Signed(looking.GetHeading()), AimHeading(c, p)), 2);

    // Without a look point the angles stay.
    cStaticCam fixed(c, 0x1234, 0x4321);
    EXPECT_FALSE(fixed.HasLookPoint());
    Step(fixed, 3);
    EXPECT_EQ(fixed.GetPitch(), 0x1234);
    EXPECT_EQ(fixed.GetHeading(), 0x4321);
}

TEST_F(ScriptedCamTest, StaticCameraReAimsAtAMovingTargetWhileNoBlendRuns) {
    const sFixedVector c = {0, 0, U(10)};
    cFakePed& ped = MakeTarget({U(10), 0, 0});
    cStaticCam camera(c, ped, false, 0, 0);
    EXPECT_LE(AngleGap(Signed(camera.GetHeading()), AimHeading(c, ped.GetPosition())), 2);

    // During a blend the blend owns the angles.
    const cStaticCam previous({U(-5), 0, U(10)}, 0x0100, 0x0200);
    camera.TakeOverFrom(previous, 3);
    // The heading the blend works towards is the one aimed at before the target moves, so it must
    // be worked out ahead of SetPosition.
    const uint16_t ownHeading =
        static_cast<uint16_t>(std::lround(AimHeading(c, ped.GetPosition())));
    ped.SetPosition({0, U(-10), 0});
    Step(camera);
    // One third of the way from 0x0200 to 16384: 512 + 15872 / 3 = 5802. The 16-bit cast makes the
    // blend turn the short way. Aiming at the target's new place would give a different value.
    EXPECT_EQ(camera.GetHeading(),
              static_cast<uint16_t>(0x0200 + static_cast<int16_t>(ownHeading - 0x0200) / 3));
    Step(camera, 2);
    EXPECT_EQ(camera.GetBlendFrames(), 0);
    // Blend over: the next update aims at where the target is now.
    Step(camera);
    EXPECT_LE(AngleGap(Signed(camera.GetHeading()), AimHeading(c, ped.GetPosition())), 2);
    EXPECT_NEAR(Signed(camera.GetPitch()), AimPitch(c, ped.GetPosition()), 2);

    // Tracking off: no re-aim unless forced.
    SetCameraTrackingEnabled(0);
    ped.SetPosition({U(-10), 0, 0});
    // The target has moved to the opposite side of where the forced step will look, so an unwanted
    // re-aim would show clearly.
    const uint16_t held = camera.GetHeading();
    Step(camera);
    EXPECT_EQ(camera.GetHeading(), held);
    Step(camera, 1, Forced());
    EXPECT_LE(AngleGap(Signed(camera.GetHeading()), AimHeading(c, ped.GetPosition())), 2);
    SetCameraTrackingEnabled(1);

    // A lost target leaves the camera looking where it was built to look.
    delete &ped;
    Step(camera);
    EXPECT_LE(AngleGap(Signed(camera.GetHeading()), AimHeading(c, {U(10), 0, 0})), 2);
}

// --- sequence cameras ---

TEST_F(ScriptedCamTest, SequenceCamerasReachTheirPoseOnTheFirstUpdateOfAOneFrameBlend) {
    const sFixedVector own = {U(10), U(20), U(30)};
    // These styles stand for ease, linear, ease-out and ease-in, so all four kinds are held to the
    // same hand-over rule.
    for (int32_t style : {0, 3, 7, 1}) {
        std::unique_ptr<cStaticCam> camera(MakeSequenceCamera(style, own, 0xE000, 0x3000));
        ASSERT_NE(camera, nullptr);
        const cStaticCam previous({U(-4), U(2), U(1)}, 0x0400, 0x9000);
        camera->TakeOverFrom(previous, 1);
        // The hand-over starts from the previous pose...
        ExpectNear(camera->GetPosition(), U(-4), U(2), U(1), 0, style);
        Step(*camera);
        // ...and one update later it is at its own.
        ExpectNear(camera->GetPosition(), own.x, own.y, own.z, 0, style);
        EXPECT_EQ(camera->GetPitch(), 0xE000) << style;
        EXPECT_EQ(camera->GetHeading(), 0x3000) << style;
        EXPECT_EQ(camera->GetBlendFrames(), 0) << style;
        Step(*camera, 2);
        ExpectNear(camera->GetPosition(), own.x, own.y, own.z, 0, style);
    }
}

TEST_F(ScriptedCamTest, EaseCameraFollowsHalfACosineWave) {
    const sFixedVector own = {U(40), U(-20), U(8)};
    cSequenceEaseCamera camera(own, 0, 0x2000);
    const cStaticCam previous({0, 0, 0}, 0, 0);
    const int32_t total = 10;
    camera.TakeOverFrom(previous, total);
    for (int update = 1; update <= total; ++update) {
        Step(camera);
        // The wave is read at the frames left before the update. Update 1 has 10 of 10 left and
        // gives 0, so the camera does not move yet; update 6 gives one half. The last would give
        // only about 0.98, so it is set to the full pose instead.
        const int32_t left = total - update + 1;
        const double e =
            update == total ? 1.0 : (1.0 + std::cos(std::numbers::pi * left / total)) / 2.0;
        // The 4.12 cosine leaves e within about 1/4096.
        ExpectNear(camera.GetPosition(), e * own.x, e * own.y, e * own.z, 48, update);
        EXPECT_NEAR(camera.GetHeading(), e * 0x2000, 2) << update;
        EXPECT_EQ(camera.GetBlendFrames(), total - update);
    }
    ExpectNear(camera.GetPosition(), own.x, own.y, own.z, 0);
}

TEST_F(ScriptedCamTest, EaseCameraAtTheMidpointIsHalfWay) {
    const sFixedVector own = {U(40), U(-20), U(8)};
    cSequenceEaseCamera camera(own, 0, 0x2000);
    const cStaticCam previous({U(8), U(4), 0}, 0, 0x1000);
    camera.TakeOverFrom(previous, 10);
    Step(camera, 6);  // the sixth update runs with 5 of 10 frames left
    // Halfway from 8 to 40, from 4 to -20 and from 0 to 8; likewise the heading lies midway
    // between 0x1000 and 0x2000.
    ExpectNear(camera.GetPosition(), U(24), U(-8), U(4), 2);
    EXPECT_EQ(camera.GetHeading(), 0x1800);
}

TEST_F(ScriptedCamTest, EaseCameraCarriesItsPathWithAMovingTarget) {
    cFakePed& ped = MakeTarget({0, U(50), 0});
    const sFixedVector own = {U(10), 0, U(5)};
    cSequenceEaseCamera camera(own, ped, true, 0, 0);
    const cStaticCam previous({0, 0, U(5)}, 0, 0);
    camera.TakeOverFrom(previous, 4);
    // The target moves after the hand-over, so the blend's end has to shift by the same 3.0 for
    // the camera to finish at x = 13.
    ped.SetPosition({U(3), U(50), 0});
    Step(camera, 4);
    ExpectNear(camera.GetPosition(), own.x + U(3), own.y, own.z, 0);
    delete &ped;
}

TEST_F(ScriptedCamTest, EaseInAndEaseOutProgress) {
    const int32_t total = 4;
    for (const bool easeOut : {false, true}) {
        cSequenceEaseInNotOutCamera camera(easeOut, sFixedVector{U(32), 0, U(2)}, 0, 0x1000);
        EXPECT_EQ(camera.IsEaseOut(), easeOut);
        const cStaticCam previous({0, 0, U(2)}, 0, 0);
        camera.TakeOverFrom(previous, total);
        for (int update = 1; update <= total; ++update) {
            Step(camera);
            // Over 32.0, ease-in passes x = 2, 8, 18 and 32, while ease-out passes 14, 24, 30 and
            // 32. Both arrive on the last update without a special case.
            const double k = update;
            const double m =
                easeOut ? 1.0 - std::pow((total - k) / total, 2.0) : std::pow(k / total, 2.0);
            EXPECT_NEAR(camera.GetPosition().x, m * U(32), 2) << easeOut << " " << update;
            EXPECT_EQ(camera.GetPosition().z, U(2));
            // Angles move linearly.
            EXPECT_EQ(camera.GetHeading(), 0x400 * update) << easeOut;
        }
    }
}

TEST_F(ScriptedCamTest, LinearSequenceBlendsEvenlyThenAims) {
    const sFixedVector own = {U(8), U(-8), U(20)};
    const sFixedVector look = {U(8), U(10), 0};
    cSequenceLinCamera camera(own, look, true, 0, 0);
    const cStaticCam previous({0, 0, U(20)}, 0, 0);
    camera.TakeOverFrom(previous, 4);
    // The true flag keeps both angles at 0 through the blend; the fifth update is the first to aim
    // at the look point.
    Step(camera, 2);
    ExpectNear(camera.GetPosition(), U(4), U(-4), U(20), 0);
    Step(camera, 2);
    ExpectNear(camera.GetPosition(), own.x, own.y, own.z, 0);
    EXPECT_EQ(camera.GetHeading(), 0);
    Step(camera);
    EXPECT_LE(AngleGap(Signed(camera.GetHeading()), AimHeading(own, look)), 2);
    EXPECT_NEAR(Signed(camera.GetPitch()), AimPitch(own, look), 2);
}

TEST_F(ScriptedCamTest, BlendStyleChoosesTheSequenceCamera) {
    // Styles outside the listed groups, negative ones included, fall to ease-in, so an unknown
    // style still yields a camera.
    const struct {
        int32_t style;
        eSequenceStyle kind;
    } cases[] = {
        {0, eSequenceStyle::kEase},   {2, eSequenceStyle::kEase},    {3, eSequenceStyle::kLinear},
        {4, eSequenceStyle::kLinear}, {7, eSequenceStyle::kEaseOut}, {8, eSequenceStyle::kEaseOut},
        {1, eSequenceStyle::kEaseIn}, {5, eSequenceStyle::kEaseIn},  {6, eSequenceStyle::kEaseIn},
        {9, eSequenceStyle::kEaseIn}, {-1, eSequenceStyle::kEaseIn},
    };
    cFakePed& ped = MakeTarget({0, 0, 0});
    for (const auto& c : cases) {
        EXPECT_EQ(SequenceStyleForBlend(c.style), c.kind) << c.style;
        // The caller owns the returned camera; the pointer frees it at the end of each round, so
        // the cases do not use up the pool.
        std::unique_ptr<cStaticCam> camera(
            MakeSequenceCamera(c.style, sFixedVector{U(1), 0, 0}, ped, false, 0, 0));
        ASSERT_NE(camera, nullptr);
        EXPECT_TRUE(camera->IsSequenceCamera());
        EXPECT_EQ(camera->GetTarget(), &ped);
        const auto* easeInOrOut = dynamic_cast<const cSequenceEaseInNotOutCamera*>(camera.get());
        switch (c.kind) {
            case eSequenceStyle::kEase:
                EXPECT_NE(dynamic_cast<const cSequenceEaseCamera*>(camera.get()), nullptr);
                break;
            case eSequenceStyle::kLinear:
                EXPECT_NE(dynamic_cast<const cSequenceLinCamera*>(camera.get()), nullptr);
                break;
            case eSequenceStyle::kEaseIn:
            case eSequenceStyle::kEaseOut:
                ASSERT_NE(easeInOrOut, nullptr) << c.style;
                // Ease-in and ease-out are one class, so the cast alone cannot tell them apart and
                // the flag has to be checked too.
                EXPECT_EQ(easeInOrOut->IsEaseOut(), c.kind == eSequenceStyle::kEaseOut);
                break;
        }
    }
}

TEST_F(ScriptedCamTest, SequenceCameraFactoryYieldsNullWhenThePoolIsFull) {
    std::vector<std::unique_ptr<cStaticCam>> cameras;
    // The cameras are kept in the vector so that their places stay taken. Each one must succeed,
    // which also shows that no camera was left over in the pool at the start.
    for (uint16_t i = 0; i < kCameraPoolCount; ++i) {
        cameras.emplace_back(MakeSequenceCamera(0, sFixedVector{}, 0, 0));
        ASSERT_NE(cameras.back(), nullptr);
    }
    // The pool was filled with ease cameras and a linear one is refused, so the kinds draw on one
    // shared limit. Callers have to check for null.
    EXPECT_EQ(MakeSequenceCamera(3, sFixedVector{}, 0, 0), nullptr);
}

}  // namespace
