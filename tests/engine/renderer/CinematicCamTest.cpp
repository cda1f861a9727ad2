/*
 * Checks the overhead, lamppost, dolly and stunt jump shots against positions and angles worked
 * out independently in floating point. A test places a ped, builds a camera on it, then moves the
 * ped or gives it a velocity and steps the camera. The shots make their random choices while being
 * constructed, so a test that depends on them seeds the random streams first, and loops over seeds
 * collect the outcomes in sets to show that the variants occur. The node network and the tracking
 * switch are global state, which the fixtures put back after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <set>
#include <vector>

#include "engine/foundation/RandomStreams.h"
#include "engine/peds/AINodes.h"
#include "engine/renderer/CinematicCamTopDown.h"
#include "engine/renderer/DollyCam.h"
#include "engine/renderer/LampostCam.h"
#include "engine/renderer/StaticCam.h"
#include "tests/engine/peds/AIFileBytes.h"
#include "tests/engine/renderer/CameraTestSupport.h"

namespace {

using camera_test::cCameraTest;
using camera_test::cFakePed;
using camera_test::kAngleUnits;
using camera_test::Signed;
using camera_test::U;

// Heading from a camera at c towards a point p, as a signed angle.
double HeadingTowards(double cx, double cy, double px, double py) {
    // Heading 0 is +y and grows towards +x: a point straight along +x gives -atan2(-1, 0), a
    // quarter turn, or 16384 units.
    return -std::atan2(cx - px, py - cy) * kAngleUnits;
}

// Pitch (negative below) from c towards p.
double PitchTowards(const sFixedVector& c, const sFixedVector& p) {
    const double dx = double(p.x) - c.x, dy = double(p.y) - c.y, dz = double(p.z) - c.z;
    return std::atan2(dz, std::hypot(dx, dy)) * kAngleUnits;
}

// Difference of two 16-bit angles, the short way round.
int32_t AngleGap(double a, double b) {
    // Cutting the difference to 16 bits wraps it: 32000 against -32000 differs by 64000, which
    // becomes -1536, so the gap is 1536.
    return std::abs(static_cast<int16_t>(static_cast<int32_t>(std::lround(a - b))));
}

// The tolerance is in raw 4.12 steps of 1/4096 unit, and 0 demands an exact match.
void ExpectNear(const sFixedVector& actual, double x, double y, double z, double tolerance,
                const char* what = "") {
    EXPECT_NEAR(actual.x, x, tolerance) << what;
    EXPECT_NEAR(actual.y, y, tolerance) << what;
    EXPECT_NEAR(actual.z, z, tolerance) << what;
}

// Supplies a ped as the target and a two-node road network. A ped that a test does not delete
// itself goes with the process lists in the base teardown.
class CinematicCamTest : public cCameraTest {
protected:
    // A ped facing heading (0 = +y, so its right is +x).
    cFakePed& MakeTarget(const sFixedVector& position, int32_t heading = 0) {
        cFakePed& ped = Make<cFakePed>(position);
        ped.SetHeadingLevel(heading);
        return ped;
    }

    void TearDown() override {
        // The network is global, and a road left in it would change where a lamppost camera stands
        // in a later test that expects none.
        StaticAINodes().Clear();
        cCameraTest::TearDown();
    }

    // One road of the node network from a to b (on whole eighths of a
    // unit), driven both ways unless oneWay.
    static void SetRoad(const sFixedVector& a, const sFixedVector& b, bool oneWay = false) {
        auto node = [](const sFixedVector& p, std::vector<uint16_t> links) {
            // Node x and y are stored in eighths of a unit and z in halves, so U(-50) = -204800
            // becomes -400. The 8-bit z limits a road's height to -64.0..63.5.
            return ai_file_bytes::sNode{.x = static_cast<int16_t>(p.x / 512), .y = static_cast<int16_t>(p.y / 512),
                                        .z = static_cast<int8_t>(p.z / 2048), .links = std::move(links)};
        };
        // A link is the index of the node it leads to. With oneWay the second node has none, so
        // the road can be followed from a to b but not back.
        const std::vector<ai_file_bytes::sNode> nodes = {node(a, {1}), node(b, oneWay ? std::vector<uint16_t>{}
                                                                                      : std::vector<uint16_t>{0})};
        ASSERT_TRUE(StaticAINodes().LoadFromBytes(ai_file_bytes::Encode(nodes), "ai.bin"));
    }
};

// --- every kind ---

TEST_F(CinematicCamTest, KindsAnswerTheirTypes) {
    cFakePed& ped = MakeTarget({0, 0, 0});
    const cCinematicCamTopDown topDown(ped);
    const cLampostCam lamppost(ped);
    const cDollyCam dolly(ped);
    const cUSJCam usj(ped);
    EXPECT_EQ(topDown.GetType(), 4);
    EXPECT_EQ(lamppost.GetType(), 5);
    EXPECT_EQ(dolly.GetType(), 6);
    EXPECT_EQ(usj.GetType(), 7);
    // The casts give the braced list a single element type, without which the loop could not
    // deduce it.
    for (const cBaseCam* camera :
         {static_cast<const cBaseCam*>(&topDown), static_cast<const cBaseCam*>(&lamppost),
          static_cast<const cBaseCam*>(&dolly), static_cast<const cBaseCam*>(&usj)}) {
        EXPECT_FALSE(camera->IsSequenceCamera());
        EXPECT_FALSE(camera->IsShotFinished());
    }
}

TEST_F(CinematicCamTest, KindsComeFromTheCameraPool) {
    cFakePed& ped = MakeTarget({0, 0, 0});
    cBaseCam* camera = new cLampostCam(ped);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(CameraPool().FreeCount(), kCameraPoolCount - 1);
    // The camera has to be deleted here, since the fixture's teardown expects the whole pool to be
    // free again. Cameras declared as locals take no pool slot.
    delete camera;
}

TEST_F(CinematicCamTest, WithoutATargetNothingMoves) {
    cFakePed& ped = MakeTarget({0, 0, 0});
    cCinematicCamTopDown topDown(ped);
    cLampostCam lamppost(ped);
    cDollyCam dolly(ped);
    cUSJCam usj(ped);
    // The takeover puts the cameras at a place none of them would choose for a ped at the origin,
    // so any movement of their own would show.
    const cStaticCam previous({U(50), U(50), U(50)}, 0x1000, 0x2000);
    for (cBaseCam* camera : {static_cast<cBaseCam*>(&topDown), static_cast<cBaseCam*>(&lamppost),
                             static_cast<cBaseCam*>(&dolly), static_cast<cBaseCam*>(&usj)}) {
        camera->TakeOverFrom(previous, 4);
    }
    // The target dies while the four cameras still follow it; their next updates have to notice
    // that instead of using the ped.
    delete &ped;
    for (cBaseCam* camera : {static_cast<cBaseCam*>(&topDown), static_cast<cBaseCam*>(&lamppost),
                             static_cast<cBaseCam*>(&dolly), static_cast<cBaseCam*>(&usj)}) {
        Step(*camera, 3);
        // Not even the blend advances.
        EXPECT_EQ(camera->GetBlendFrames(), 4);
        ExpectNear(camera->GetPosition(), U(50), U(50), U(50), 0);
    }
}

// --- overhead ---

TEST_F(CinematicCamTest, TopDownStartsOverTheTargetLookingDown) {
    cFakePed& ped = MakeTarget({U(3), U(-4), U(1)});
    cCinematicCamTopDown camera(ped);
    // The camera hangs 52.0 above the ped, here 1 + 52 = 53. Pitch 0xC000 is a quarter turn below
    // level, straight down.
    ExpectNear(camera.GetPosition(), U(3), U(-4), U(53), 0);
    EXPECT_EQ(camera.GetPitch(), 0xC000);
    EXPECT_EQ(camera.GetHeading(), 0);
    EXPECT_EQ(camera.GetRoll(), 0);
    // Settled: a still target leaves it in place.
    Step(camera, 5);
    ExpectNear(camera.GetPosition(), U(3), U(-4), U(53), 0);
}

TEST_F(CinematicCamTest, TopDownGlidesAfterTheTargetWithDampedVelocity) {
    cFakePed& ped = MakeTarget({0, 0, 0});
    cCinematicCamTopDown camera(ped);
    const sFixedVector goal = {U(10), U(-4), U(2)};
    // The ped moves only after the camera has settled over the origin, so the glide starts from
    // rest.
    ped.SetPosition(goal);

    // v' = 499/4096 v + 655/4096 (goal - c), c' = c + v', per axis.
    double c[3] = {0, 0, U(52)};
    double v[3] = {0, 0, 0};
    const double g[3] = {double(goal.x), double(goal.y), double(goal.z) + U(52)};
    for (int frame = 1; frame <= 40; ++frame) {
        Step(camera);
        for (int i = 0; i < 3; ++i) {
            // For x the first frame gives v = 655 / 4096 x 40960 = 6550 and c = 6550. The second
            // gives v = 798 + 5503, about 6301, and c about 12851. The velocity must be updated
            // before the position, as the camera does.
            v[i] = 499.0 / 4096.0 * v[i] + 655.0 / 4096.0 * (g[i] - c[i]);
            c[i] += v[i];
        }
        // The camera works in whole 4.12 steps while this model does not, so the tolerance leaves
        // room for rounding to add up over the 40 frames.
        ExpectNear(camera.GetPosition(), c[0], c[1], c[2], 24, "frame");
        EXPECT_NEAR(camera.GetVelocity().x, v[0], 4) << frame;
    }
    // It comes to rest 52.0 over the target.
    Step(camera, 200);
    ExpectNear(camera.GetPosition(), goal.x, goal.y, goal.z + U(52), 16);
}

TEST_F(CinematicCamTest, TopDownTurnsToStraightDownBy64PerFrame) {
    cFakePed& ped = MakeTarget({0, 0, 0});
    // The previous camera already stands at the overhead position, so just the angles have to
    // change.
    const cStaticCam previous({0, 0, U(52)}, 0xC000 + 300, 1000);
    cCinematicCamTopDown camera(ped);
    camera.TakeOverFrom(previous, 1);
    for (int frame = 1; frame <= 20; ++frame) {
        Step(camera);
        // The last step is cut short rather than passing the goal: the heading goes from 40 to 0
        // at frame 16, the pitch from 44 above straight down to 0 at frame 5.
        EXPECT_EQ(camera.GetHeading(), std::max(0, 1000 - 64 * frame)) << frame;
        EXPECT_EQ(camera.GetPitch(), 0xC000 + std::max(0, 300 - 64 * frame)) << frame;
    }
}

TEST_F(CinematicCamTest, TopDownHoldsWhileTrackingIsOffUnlessForced) {
    cFakePed& ped = MakeTarget({0, 0, 0});
    cCinematicCamTopDown camera(ped);
    ped.SetPosition({U(10), 0, 0});
    SetCameraTrackingEnabled(0);
    Step(camera, 3);
    EXPECT_EQ(camera.GetPosition().x, 0);
    sProcessContext forced(0);
    forced.cameraOverride = sProcessContext::kOverrideForce;
    Step(camera, 1, forced);
    // The forced update is an ordinary first glide step from rest, 655 / 4096 of the 10.0 gap, or
    // 6550. The three held steps before it left no velocity behind.
    EXPECT_NEAR(camera.GetPosition().x, 655.0 / 4096.0 * U(10), 2);
}

// --- lamppost ---

TEST_F(CinematicCamTest, LampostWithoutARoadSitsHighBesideAndAheadOnEitherSide) {
    std::set<int> sides;
    for (uint32_t seed = 0; seed < 16; ++seed) {
        cFakePed& ped = MakeTarget({U(2), U(3), U(1)});
        // The side and the number of relocations are drawn in the constructor, so the seed must be
        // set before it.
        SeedRandomStreams(seed);
        cLampostCam camera(ped);
        // Facing +y: right is +x; 10.0 to a side, 30.0 ahead, 40.0 up.
        const sFixedVector c = camera.GetPosition();
        const int side = c.x > U(2) ? 1 : -1;
        sides.insert(side);
        // With the ped at (2, 3, 1) the camera is at x = 12 or -8, y = 33 and z = 41, with no
        // tolerance.
        ExpectNear(c, U(2) + side * U(10), U(33), U(41), 0, "lamppost");
        ExpectNear(camera.GetLampostPoint(), c.x, c.y, c.z, 0);
        EXPECT_LE(AngleGap(Signed(camera.GetPitch()), PitchTowards(c, ped.GetPosition())), 2);
        EXPECT_LE(AngleGap(Signed(camera.GetHeading()),
                           HeadingTowards(c.x, c.y, ped.GetPosition().x, ped.GetPosition().y)),
                  2);
        EXPECT_GE(camera.GetRelocationsLeft(), 0);
        EXPECT_LE(camera.GetRelocationsLeft(), 4);
        delete &ped;
    }
    // One side alone would satisfy the checks inside the loop; the set shows that both are chosen
    // within the 16 seeds.
    EXPECT_EQ(sides.size(), 2u);
}

TEST_F(CinematicCamTest, LampostPointLiesAlongANearbyRoad) {
    // The point 15.0 from the target on a road 10.0 off it lies sqrt(225 - 100) = 11.18 along the
    // road. The end at (-5, 10) is itself just 11.18 away, which is why that case keeps it.
    const double across = std::sqrt(15.0 * 15.0 - 10.0 * 10.0);  // road 10.0 off the target
    const struct {
        const char* name;
        int32_t heading;
        sFixedVector a, b;
        double x, y;  // expected point, before the 40.0 lift
    } cases[] = {
        // Both ends lie ahead: the first end, moved to 15.0 from the target.
        {"first end ahead", 0, {U(-50), U(10), 0}, {U(50), U(10), 0}, -across, 10},
        // Facing +x, the first end lies behind: the other one is taken.
        {"second end ahead", 0x4000, {U(-50), U(10), 0}, {U(50), U(10), 0}, across, 10},
        // An end nearer than the 15.0 point stays where it is.
        {"near end", 0, {U(-5), U(10), 0}, {U(50), U(10), 0}, -5, 10},
        // The road reaching exactly 15.0 away.
        {"road at reach", 0, {U(-40), U(15), 0}, {U(40), U(15), 0}, 0, 15},
    };
    for (const auto& c : cases) {
        SetRoad(c.a, c.b);
        cFakePed& ped = MakeTarget({0, 0, 0}, c.heading);
        // No seed is needed: a road within reach settles the place, and the random side is not
        // used.
        cLampostCam camera(ped);
        ExpectNear(camera.GetPosition(), U(c.x), U(c.y), U(40), 8, c.name);
        delete &ped;
    }
}

TEST_F(CinematicCamTest, LampostTakesARoadLeadingBehindWhenNoneLeadsAhead) {
    // The only link runs from (-50, -10) to (50, -10): its far end lies
    // behind a target facing +y, so only the search without a way finds it.
    const double across = std::sqrt(15.0 * 15.0 - 10.0 * 10.0);
    // The final true makes the road one-way. With the default return link, the first end could be
    // reached as well.
    SetRoad({U(-50), U(-10), 0}, {U(50), U(-10), 0}, true);
    cFakePed& ped = MakeTarget({0, 0, 0});
    cLampostCam camera(ped);
    ExpectNear(camera.GetPosition(), U(across), U(-10), U(40), 8);
}

TEST_F(CinematicCamTest, LampostIgnoresARoadBeyondReach) {
    // At 16.0 off, even the nearest point of this road is past the 15.0 reach, so the camera falls
    // back to 10.0 beside and 30.0 ahead.
    SetRoad({U(-50), U(16), 0}, {U(50), U(16), 0});
    cFakePed& ped = MakeTarget({0, 0, 0});
    cLampostCam camera(ped);
    EXPECT_EQ(std::abs(camera.GetPosition().x), U(10));
    EXPECT_EQ(camera.GetPosition().y, U(30));
}

TEST_F(CinematicCamTest, LampostTurnsToLookAtLeast58DegreesDown) {
    cFakePed& ped = MakeTarget({0, 0, 0});
    cLampostCam camera(ped);
    const sFixedVector c = camera.GetPosition();
    // 40.0 over a point 31.6 away: about 51.7 degrees down, less than the
    // shot's least look-down.
    const double p = PitchTowards(c, ped.GetPosition());
    EXPECT_NEAR(Signed(camera.GetPitch()), p, 2);
    const int32_t relocations = camera.GetRelocationsLeft();
    // The constructor aims straight at the target, and the updates then tilt the camera down by at
    // most 1024 a frame: from about -9406 to -10430, and then the remaining 106 to the limit of
    // -10536.
    Step(camera);
    EXPECT_NEAR(Signed(camera.GetPitch()), p - 1024, 2);
    Step(camera);
    EXPECT_EQ(Signed(camera.GetPitch()), -10536);
    Step(camera, 5);
    EXPECT_EQ(Signed(camera.GetPitch()), -10536);
    ExpectNear(camera.GetPosition(), c.x, c.y, c.z, 0);
    // An unchanged count shows that the camera only turned and did not pick a new lamppost.
    EXPECT_EQ(camera.GetRelocationsLeft(), relocations);
    EXPECT_FALSE(camera.IsShotFinished());
}

TEST_F(CinematicCamTest, LampostRelocatesUntilTheShotIsFinished) {
    std::set<int32_t> counts;
    for (uint32_t seed = 0; seed < 24; ++seed) {
        cFakePed& ped = MakeTarget({0, 0, 0});
        SeedRandomStreams(seed);
        cLampostCam camera(ped);
        const int32_t left = camera.GetRelocationsLeft();
        counts.insert(left);
        int32_t relocations = 0;
        // The bound of 10 just keeps a shot that never finishes from looping forever; the count
        // starts at 4 or less.
        for (int32_t away = 1; away <= 10 && !camera.IsShotFinished(); ++away) {
            // Far off, the target is hardly below the camera any more.
            const sFixedVector t = {U(200.0 * away), 0, 0};
            ped.SetPosition(t);
            Step(camera);
            ++relocations;
            // A new lamppost by the target, seen at least 58 degrees down.
            const sFixedVector c = camera.GetPosition();
            EXPECT_EQ(std::abs(c.x - t.x), U(10));
            EXPECT_EQ(c.y, U(30));
            EXPECT_EQ(c.z, U(40));
            // A relocation applies the look-down limit at once, unlike the constructor, whose view
            // is tilted down over the following frames.
            EXPECT_EQ(Signed(camera.GetPitch()), -10536);
            EXPECT_LE(AngleGap(Signed(camera.GetHeading()), HeadingTowards(c.x, c.y, t.x, t.y)), 2);
            EXPECT_EQ(camera.GetRoll(), 0);
        }
        // The count ends the shot once it reaches 0 (a count of 0 after one move).
        EXPECT_TRUE(camera.IsShotFinished()) << seed;
        // The finish is tested after a move, so a count of 0 still allows one relocation, while a
        // count of 3 allows three.
        EXPECT_EQ(relocations, std::max(left, 1)) << "left " << left;
        delete &ped;
    }
    EXPECT_TRUE(counts.count(0) == 1 && counts.count(1) == 1 && *counts.rbegin() >= 3);
}

// --- dolly ---

TEST_F(CinematicCamTest, DollyTrackRunsAlongTheTargetsFacingAxis) {
    std::set<std::pair<int, bool>> seen;
    for (uint32_t seed = 0; seed < 24; ++seed) {
        // Facing mostly -x (heading -0x3000: forward (-0.92, 0.38)).
        cFakePed& ped = MakeTarget({U(1), U(2), 0}, -0x3000);
        SeedRandomStreams(seed);
        cDollyCam camera(ped);
        const sShortVector r = ped.GetRight();
        const sFixedVector c = camera.GetPosition();
        // The offset along y is side x 5.0 x right.y, so its product with right.y has the sign of
        // the side whichever way the ped faces.
        const int side = (c.y - U(2)) * r.y > 0 ? 1 : -1;
        // Both tracks end 50.0 along the direction of travel. A slow one, 30.0 long, starts 20.0
        // ahead of the target, and a fast one, 70.0 long, starts 20.0 behind it.
        const double length = camera.IsFast() ? 70.0 : 30.0;
        seen.insert({side, camera.IsFast()});
        // The end 50.0 along -x from the target, 5.0 to a side, 30.0 up; the
        // start the track's length back from it.
        ExpectNear(c, U(1) + side * 5.0 * r.x - U(50) + U(length), U(2) + side * 5.0 * r.y, U(30),
                   1, "dolly start");
        ExpectNear(camera.GetTrackDirection(), -4096, 0, 0, 0);
        delete &ped;
    }
    // Two sides and two speeds make four combinations, and the 24 seeds have to produce each of
    // them.
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(CinematicCamTest, DollyTrackFollowsAFastTargetsVelocity) {
    // The larger horizontal component picks the axis and its sign the direction. The last case
    // shows that vertical speed counts towards being fast enough: falling at 2.0 overrides the +y
    // facing, although x and y are both zero.
    const struct {
        sFixedVector velocity;
        sFixedVector direction;
    } cases[] = {
        {{0, U(-1), 0}, {0, -4096, 0}},
        {{U(1), U(0.5), 0}, {4096, 0, 0}},
        // Equal components: the y axis.
        {{U(1), U(1), 0}, {0, 4096, 0}},
        // Too slow to count (0.3 per frame): the facing (+y) decides.
        {{-U(0.3), 0, 0}, {0, 4096, 0}},
        // A zero component counts as negative.
        {{0, 0, U(-2)}, {0, -4096, 0}},
    };
    for (const auto& c : cases) {
        cFakePed& ped = MakeTarget({0, 0, 0});
        ped.SetVelocity(c.velocity);
        const sDollyTrack track = FindDollyTrack(ped);
        ExpectNear(track.direction, c.direction.x, c.direction.y, c.direction.z, 0);
        delete &ped;
    }
}

TEST_F(CinematicCamTest, DollyWithAStillTargetDoesNotMove) {
    for (uint32_t seed = 0; seed < 4; ++seed) {
        cFakePed& ped = MakeTarget({0, 0, 0});
        SeedRandomStreams(seed);
        // Below the still threshold: |vx| + |vy| = 40.
        ped.SetVelocity({25, -15, 0});
        cDollyCam camera(ped);
        const sFixedVector c = camera.GetPosition();
        Step(camera, 10);
        ExpectNear(camera.GetPosition(), c.x, c.y, c.z, 0);
        EXPECT_FALSE(camera.IsShotFinished());
        // The steeper of the two angles is expected. The track starts 20.6 from the ped and 30.0
        // up, which is about -10104, so the limit of -10536 applies.
        EXPECT_EQ(
            Signed(camera.GetPitch()),
            std::min(-10536, static_cast<int32_t>(std::lround(PitchTowards(c, ped.GetPosition())))))
            << seed;
        delete &ped;
    }
}

TEST_F(CinematicCamTest, DollySpeedIsAFractionOfTheTargetsSpeed) {
    const sFixedVector velocities[] = {{U(1), 0, 0}, {3000, 2000, 0}, {-2500, 900, U(3)}};
    for (const sFixedVector& v : velocities) {
        const double horizontal = std::hypot(double(v.x), double(v.y));
        // Vertical speed is left out. For (3000, 2000) the horizontal speed is 3606, giving about
        // 143 for a fast dolly and 107 for a slow one.
        EXPECT_NEAR(DollySpeed(v, true), horizontal * 163.0 / 4096.0, 1.0);
        EXPECT_NEAR(DollySpeed(v, false), horizontal * 122.0 / 4096.0, 1.0);
    }
    // The stillness test looks at |vx| + |vy| alone: 40 gives 0 despite a vertical speed of 5.0,
    // and 41 is enough to move.
    EXPECT_EQ(DollySpeed({20, 20, U(5)}, true), 0);
    EXPECT_GT(DollySpeed({21, 20, 0}, true), 0);
}

TEST_F(CinematicCamTest, DollyRunsAlongItsTrackFastOrSlow) {
    std::set<bool> seen;
    for (uint32_t seed = 0; seed < 8; ++seed) {
        cFakePed& ped = MakeTarget({0, 0, 0});
        SeedRandomStreams(seed);
        // The camera only reads this velocity. Nothing here moves the ped, so the change in
        // position is the camera's own travel.
        ped.SetVelocity({U(1), 0, 0});  // along +x: the track runs +x
        cDollyCam camera(ped);
        seen.insert(camera.IsFast());
        const sFixedVector c = camera.GetPosition();
        const int32_t perFrame = camera.IsFast() ? 163 : 122;  // 1.0 x 163 or 122 / 4096
        Step(camera, 3);
        ExpectNear(camera.GetPosition(), c.x + 3 * perFrame, c.y, c.z, 0);
        delete &ped;
    }
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(CinematicCamTest, DollyRelocatesUntilTheShotIsFinished) {
    std::set<int32_t> counts;
    for (uint32_t seed = 0; seed < 8; ++seed) {
        cFakePed& ped = MakeTarget({0, 0, 0});
        SeedRandomStreams(seed);
        cDollyCam camera(ped);
        const int32_t left = camera.GetRelocationsLeft();
        counts.insert(left);
        int32_t relocations = 0;
        for (int32_t away = 1; away <= 5 && !camera.IsShotFinished(); ++away) {
            const sFixedVector t = {0, U(300.0 * away), 0};
            ped.SetPosition(t);
            Step(camera);
            ++relocations;
            // The start of a fresh track by the target.
            const sFixedVector c = camera.GetPosition();
            EXPECT_EQ(std::abs(c.x), U(5));
            // The ped faces +y, so the fresh track ends at t.y + 50 and starts 70 or 30 back from
            // there, at t.y - 20 or t.y + 20.
            EXPECT_TRUE(c.y == t.y + U(20) || c.y == t.y - U(20));
            EXPECT_EQ(c.z, U(30));
            EXPECT_EQ(Signed(camera.GetPitch()),
                      std::min(-10536, static_cast<int32_t>(std::lround(PitchTowards(c, t)))));
        }
        EXPECT_TRUE(camera.IsShotFinished());
        // The count is 0 or 1 for a dolly, so in both cases the shot ends with its first
        // relocation.
        EXPECT_EQ(relocations, std::max(left, 1));
        delete &ped;
    }
    EXPECT_EQ(counts, (std::set<int32_t>{0, 1}));
}

// --- stunt jump ---

TEST_F(CinematicCamTest, StuntJumpNeverRelocatesAndKeepsAiming) {
    cFakePed& ped = MakeTarget({0, 0, 0});
    ped.SetVelocity({0, U(2), 0});
    cUSJCam camera(ped);
    const sFixedVector c = camera.GetPosition();
    // The target moves at 2.0 a frame, so the camera covers 326 or 244 a frame, no more than about
    // 3.2 units over the 40 frames below.
    const int32_t perFrame = camera.IsFast() ? 2 * 163 : 2 * 122;
    // Far away: a dolly would have moved on.
    ped.SetPosition({0, U(400), 0});
    for (int frame = 1; frame <= 40; ++frame) Step(camera);
    ExpectNear(camera.GetPosition(), c.x, c.y + 40 * perFrame, c.z, 0);
    // The shot stays open however far the target gets, so the camera itself never reports an end
    // here.
    EXPECT_FALSE(camera.IsShotFinished());
    // Turned towards the target, but no shallower than the shot allows.
    EXPECT_EQ(Signed(camera.GetPitch()), -10536);
    EXPECT_LE(AngleGap(Signed(camera.GetHeading()),
                       HeadingTowards(camera.GetPosition().x, camera.GetPosition().y, 0, U(400))),
              2);
}

TEST_F(CinematicCamTest, ShotsHoldWhileTrackingIsOff) {
    cFakePed& ped = MakeTarget({0, 0, 0});
    ped.SetVelocity({0, U(2), 0});
    cLampostCam lamppost(ped);
    cDollyCam dolly(ped);
    cUSJCam usj(ped);
    // With tracking on, this distance would make the lamppost and dolly relocate, and the velocity
    // would carry the stunt jump camera along its track.
    ped.SetPosition({0, U(400), 0});
    // Tracking goes off only after the cameras are built, so they hold a real starting view. The
    // base fixture turns it on again in its teardown.
    SetCameraTrackingEnabled(0);
    for (cBaseCam* camera : {static_cast<cBaseCam*>(&lamppost), static_cast<cBaseCam*>(&dolly),
                             static_cast<cBaseCam*>(&usj)}) {
        const sFixedVector c = camera->GetPosition();
        const uint16_t pitch = camera->GetPitch();
        Step(*camera, 3);
        ExpectNear(camera->GetPosition(), c.x, c.y, c.z, 0);
        EXPECT_EQ(camera->GetPitch(), pitch);
        EXPECT_FALSE(camera->IsShotFinished());
    }
}

}  // namespace
