// Where an AI driver's target lies from its vehicle, and the steering, turn
// speed, stopping speed and throttle rules drawn from it, with the drive
// limits of the handling classes.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "engine/peds/AITarget.h"
#include "engine/peds/Ped.h"
#include "engine/vehicles/DriveGeometry.h"
#include "engine/vehicles/Vehicle.h"
#include "tests/engine/core/EntityTestSupport.h"

namespace {

constexpr int32_t Fixed(double v) { return static_cast<int32_t>(v * 4096.0); }

// A vehicle matrix from its right and forward rows (unit vectors in whole
// units) and its position.
sFixedMatrix Matrix(sShortVector right, sShortVector forward, sFixedVector at) {
    sFixedMatrix m{};
    m.SetIdentity();
    const sShortVector rows[2] = {right, forward};
    for (int32_t row = 0; row < 2; ++row) {
        m.m[3 * row + 0] = static_cast<int16_t>(rows[row].x * 4096);
        m.m[3 * row + 1] = static_cast<int16_t>(rows[row].y * 4096);
        m.m[3 * row + 2] = static_cast<int16_t>(rows[row].z * 4096);
    }
    m.t = at;
    return m;
}

// Facing +y with its right towards +x.
const sFixedMatrix kNorth = Matrix({1, 0, 0}, {0, 1, 0}, {0, 0, 0});

sDriveGeometry GeometryTo(const sFixedMatrix& matrix, sFixedVector target, sFixedVector velocity = {0, 0, 0},
                          sFixedVector targetVelocity = {0, 0, 0}, bool ignoreHeight = false) {
    sDriveGeometry g{};
    ComputeDriveGeometry(g, matrix, velocity, target, targetVelocity, ignoreHeight);
    return g;
}

// A geometry with only the fields the rules read.
sDriveGeometry Geometry(int16_t angle, int32_t distance = 0, int32_t forwardSpeed = 0,
                        sFixedVector targetVelocity = {0, 0, 0}) {
    sDriveGeometry g{};
    g.angle = angle;
    g.distance = distance;
    g.forwardSpeed = forwardSpeed;
    g.targetVelocity = targetVelocity;
    return g;
}

// 16-bit angle units of a turn by radians.
int32_t Angle(double radians) { return static_cast<int32_t>(std::lround(radians * 32768.0 / M_PI)); }

TEST(DriveGeometryTest, TargetAheadRightIsSplitAlongTheVehicleAxes) {
    // 3.0 right and 4.0 ahead while driving at 8.0 straight on.
    const sDriveGeometry g = GeometryTo(kNorth, {Fixed(3), Fixed(4), 0}, {0, Fixed(8), 0});
    EXPECT_EQ(g.distance, Fixed(5));
    EXPECT_NEAR(g.cosAngle, Fixed(0.8), 2);
    EXPECT_NEAR(g.side, Fixed(0.6), 2);
    EXPECT_NEAR(g.forwardDistance, Fixed(4), 4);
    EXPECT_NEAR(g.sidewaysDistance, Fixed(3), 4);
    EXPECT_EQ(g.speed, Fixed(8));
    EXPECT_EQ(g.forwardSpeed, Fixed(8));
    EXPECT_NEAR(g.closingSpeed, Fixed(6.4), 8);
    EXPECT_NEAR(g.angle, Angle(std::acos(0.8)), 8);
    EXPECT_EQ(g.velocityDotForward, 4096);

    // Mirrored to the left: the angle and the sideways parts turn negative.
    const sDriveGeometry left = GeometryTo(kNorth, {-Fixed(3), Fixed(4), 0}, {0, Fixed(8), 0});
    EXPECT_EQ(left.angle, -g.angle);
    EXPECT_EQ(left.side, -g.side);
    EXPECT_EQ(left.sidewaysDistance, -g.sidewaysDistance);
}

TEST(DriveGeometryTest, AxesComeFromTheVehicleMatrix) {
    // Facing +x from (100, 50): its right is -y.
    const sFixedMatrix east = Matrix({0, -1, 0}, {1, 0, 0}, {Fixed(100), Fixed(50), 0});
    const sDriveGeometry ahead = GeometryTo(east, {Fixed(110), Fixed(50), 0});
    EXPECT_EQ(ahead.angle, 0);
    EXPECT_EQ(ahead.forwardDistance, Fixed(10));
    EXPECT_EQ(ahead.delta.x, Fixed(10));

    const sDriveGeometry right = GeometryTo(east, {Fixed(100), Fixed(40), 0});
    EXPECT_EQ(right.side, 4096);
    EXPECT_EQ(right.cosAngle, 0);
    EXPECT_EQ(right.angle, 0x4000);
    EXPECT_EQ(right.sidewaysDistance, Fixed(10));

    const sDriveGeometry behind = GeometryTo(east, {Fixed(90), Fixed(50), 0});
    EXPECT_EQ(behind.cosAngle, -4096);
    EXPECT_EQ(std::abs(int32_t{behind.angle}), 0x8000);
    EXPECT_EQ(behind.forwardDistance, -Fixed(10));
}

TEST(DriveGeometryTest, StandingVehicleAndTargetOnTheSpotUseTheForwardAxis) {
    const sDriveGeometry g = GeometryTo(kNorth, {0, 0, 0});
    EXPECT_EQ(g.distance, 0);
    EXPECT_EQ(g.speed, 0);
    EXPECT_EQ(g.velocityDirection.y, 4096);
    EXPECT_EQ(g.targetDirection.y, 4096);
    EXPECT_EQ(g.cosAngle, 4096);
    EXPECT_EQ(g.angle, 0);
    EXPECT_EQ(g.forwardSpeed, 0);
    EXPECT_EQ(g.closingSpeed, 0);
}

TEST(DriveGeometryTest, HeightCountsUnlessIgnored) {
    const sFixedVector above{Fixed(3), Fixed(4), Fixed(12)};
    const sDriveGeometry counted = GeometryTo(kNorth, above);
    EXPECT_EQ(counted.distance, Fixed(13));
    EXPECT_EQ(counted.delta.z, Fixed(12));

    const sDriveGeometry flat = GeometryTo(kNorth, above, {}, {}, true);
    EXPECT_EQ(flat.distance, Fixed(5));
    EXPECT_EQ(flat.delta.z, 0);
    EXPECT_EQ(flat.targetPosition.z, Fixed(12));
}

TEST(DriveGeometryTest, ReversingGivesANegativeForwardSpeed) {
    // Rolling back at 2.0 towards a target behind.
    const sDriveGeometry g = GeometryTo(kNorth, {0, -Fixed(10), 0}, {0, -Fixed(2), 0});
    EXPECT_EQ(g.speed, Fixed(2));
    EXPECT_EQ(g.forwardSpeed, -Fixed(2));
    EXPECT_EQ(g.closingSpeed, Fixed(2));
}

using DriveGeometryWorldTest = cEntityWorldTest;

class cGeometryVehicle : public cVehicle {
public:
    cGeometryVehicle() : cVehicle(4, 0, 47) {}
    void Render(const cBaseCam&) override {}
};

TEST_F(DriveGeometryWorldTest, AITargetIsReadForTheVehicle) {
    auto* vehicle = new cGeometryVehicle;
    vehicle->SetPosition({Fixed(10), Fixed(20), 0});
    sAITarget target;
    target.SetPosition(Fixed(10), Fixed(30), Fixed(2));
    sDriveGeometry g{};
    ComputeDriveGeometry(g, *vehicle, {0, 0, 0}, {0, Fixed(1), 0}, target, true);
    EXPECT_EQ(g.vehiclePosition.y, Fixed(20));
    EXPECT_EQ(g.targetPosition.y, Fixed(30));
    EXPECT_EQ(g.distance, Fixed(10));
    EXPECT_EQ(g.targetVelocity.y, Fixed(1));
    vehicle->Delete(true);
}

class cGeometryPed : public cPed {
public:
    cGeometryPed() : cPed(0, 0) {}
    void Render(const cBaseCam&) override {}
};

// A chased ped who sits in a car stands still in his seat: the lead and the
// speed to match are the car's.
TEST_F(DriveGeometryWorldTest, TheFollowedVelocityIsThatOfWhatCarriesTheTarget) {
    auto* car = new cGeometryVehicle;
    car->SetVelocity({Fixed(15), Fixed(1), 0});
    auto* seated = new cGeometryPed;
    seated->SetVehicle(car, false);
    auto* walker = new cGeometryPed;
    walker->SetVelocity({0, Fixed(2), 0});

    sAITarget behindSeated;
    behindSeated.SetEntityOffset2DWithRadius(seated, 0, Fixed(-7), 0);
    sAITarget onSeated;
    onSeated.SetEntity(seated);
    sAITarget onWalker;
    onWalker.SetEntity(walker);
    sAITarget onCar;
    onCar.SetEntity(car);
    sAITarget point;
    point.SetPosition(Fixed(10), Fixed(30), 0);
    struct sCase {
        const char* what;
        const sAITarget* target;
        sFixedVector velocity;
    };
    const sCase cases[] = {
        {"a point behind a seated ped", &behindSeated, {Fixed(15), Fixed(1), 0}},
        {"a seated ped", &onSeated, {Fixed(15), Fixed(1), 0}},
        {"a walking ped", &onWalker, {0, Fixed(2), 0}},
        {"the car itself", &onCar, {Fixed(15), Fixed(1), 0}},
        {"a fixed point", &point, {0, 0, 0}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        const sFixedVector v = GetFollowedVelocity(*c.target);
        EXPECT_EQ(v.x, c.velocity.x);
        EXPECT_EQ(v.y, c.velocity.y);
        EXPECT_EQ(v.z, c.velocity.z);
    }
    seated->SetVehicle(nullptr, false);
    seated->Delete(true);
    walker->Delete(true);
    car->Delete(true);
}

TEST(DriveSteeringTest, AngleBeyondTheDeadBandOverTheLimit) {
    struct sCase {
        int16_t angle;
        int16_t limit;
        int32_t steering;
    };
    const sCase cases[] = {
        {0, 1000, 0},
        {50, 1000, 0},
        {-50, 1000, 0},
        {51, 4096, 1},
        {1050, 2000, 2048},
        {-1050, 2000, -2048},
        {2050, 2000, 4096},
        {-30000, 2000, -4096},
        // No limit to divide by: no steering.
        {5000, 0, 0},
    };
    for (const sCase& c : cases) {
        EXPECT_EQ(GetSteering(Geometry(c.angle), {c.limit, 0, 0, 0}), c.steering) << c.angle << " / " << c.limit;
    }
}

TEST(DriveSteeringTest, TargetNearlyStraightAheadGivesNoSteering) {
    // 1.0 to the side at 100.0 and 1000.0 ahead, either side.
    for (const sFixedVector target : {sFixedVector{Fixed(1), Fixed(100), 0}, sFixedVector{-Fixed(1), Fixed(1000), 0}}) {
        const sDriveGeometry g = GeometryTo(kNorth, target);
        EXPECT_LE(std::abs(int32_t{g.angle}), 50) << target.x << ", " << target.y;
        EXPECT_EQ(GetSteering(g, {100, 100, 0, 0}), 0);
    }
}

TEST(DriveTurnSpeedTest, SlowerTheFartherTheTurn) {
    struct sCase {
        int16_t angle;
        int32_t distance;
        int16_t reducedLimit;
        int32_t limit;
    };
    const sCase cases[] = {
        {0x4000, Fixed(10), 0, Fixed(128)},
        // A target behind with a small reduced limit: the lowest limit.
        {INT16_MIN, Fixed(10), 1000, Fixed(8)},
        {0x7F00, Fixed(10), 1000, Fixed(8)},
        // 2048 x 20 / 1024 = 40: too slight a turn to slow for.
        {20, Fixed(1), 1024, Fixed(128)},
        {-20, Fixed(1), 1024, Fixed(128)},
        // 2048 x 21 / 1024 = 42: 1.0 x 4096 / 42 in raw units.
        {21, Fixed(1), 1024, 4096 * 4096 / 42},
        {-21, Fixed(1), 1024, 4096 * 4096 / 42},
        {21, Fixed(100), 1024, Fixed(128)},
        // Either side of both clamps.
        {21, 8 * 42, 1024, Fixed(8)},
        {21, 8 * 42 + 1, 1024, (8 * 42 + 1) * 4096 / 42},
        {21, 128 * 42 - 1, 1024, (128 * 42 - 1) * 4096 / 42},
        {21, 128 * 42, 1024, Fixed(128)},
    };
    for (const sCase& c : cases) {
        EXPECT_EQ(GetTurnSpeedLimit(Geometry(c.angle, c.distance), {0, c.reducedLimit, 0, 0}), c.limit)
            << c.angle << " at " << c.distance;
    }
}

TEST(DriveStoppingSpeedTest, TargetSpeedCountsOnceUnderTheRoot) {
    const sDriveLimits limits{0, 0, 0, Fixed(2)};
    // 10.0 away, braking at 2.0: 2 x 10 x 2 = 40 under the root; a target
    // moving at 4.0 adds 4.0, not 16.0.
    const int32_t still = GetStoppingSpeed(Geometry(0, Fixed(10)), limits);
    const int32_t moving = GetStoppingSpeed(Geometry(0, Fixed(10), 0, {0, Fixed(4), 0}), limits);
    EXPECT_EQ(still, static_cast<int32_t>(std::sqrt(40.0) * 4096.0));
    EXPECT_EQ(moving, static_cast<int32_t>(std::sqrt(44.0) * 4096.0));
    // Only the length of the target's velocity counts: 5.0 across.
    EXPECT_EQ(GetStoppingSpeed(Geometry(0, Fixed(10), 0, {Fixed(3), Fixed(4), 0}), limits),
              static_cast<int32_t>(std::sqrt(45.0) * 4096.0));

    EXPECT_EQ(GetStoppingSpeed(Geometry(0, 0), limits), 0);
    // A negative deceleration leaves nothing under the root: no speed.
    EXPECT_EQ(GetStoppingSpeed(Geometry(0, Fixed(10)), {0, 0, 0, -Fixed(2)}), 0);
}

TEST(DriveThrottleTest, DeadBandAndEdges) {
    // e = (wanted - forward speed) x 30; the band runs from -50.0 to 10.0.
    const int32_t forward = Fixed(20);
    const sDriveGeometry g = Geometry(0, 0, forward);
    struct sCase {
        int32_t wantedChange;
        int32_t acceleration;
        int32_t deceleration;
        int32_t maximum;
        int32_t throttle;
    };
    const sCase cases[] = {
        {0, Fixed(2), Fixed(4), 4096, 0},
        // e = -204780: just inside the band.
        {-6826, Fixed(2), Fixed(4), 4096, 0},
        // e = -204810: (e - 50.0) / 4.0 is far beyond full braking.
        {-6827, Fixed(2), Fixed(4), 4096, -4096},
        // Only a deceleration above 100.0 brakes less than fully at the
        // edge: (-409610 / 200.0) raw.
        {-6827, Fixed(2), Fixed(200), 4096, static_cast<int32_t>(int64_t{-409610} * 4096 / Fixed(200))},
        // e = 40950: inside; e = 40980: (e - 10.0) / 2.0 grows from 0.
        {1365, Fixed(2), Fixed(4), 4096, 0},
        {1366, Fixed(2), Fixed(4), 4096, 20 * 4096 / Fixed(2)},
        {Fixed(20), Fixed(2), Fixed(4), 4096, 4096},
        {Fixed(20), Fixed(2), Fixed(4), 2048, 2048},
        // Nothing to divide by: full throttle or full brake by the sign.
        {Fixed(20), 0, Fixed(4), 3000, 3000},
        {-Fixed(20), Fixed(2), 0, 4096, -4096},
        {0, 0, 0, 4096, 0},
        {1365, 0, 0, 4096, 0},
        {-6826, 0, 0, 4096, 0},
    };
    for (const sCase& c : cases) {
        EXPECT_EQ(GetThrottle(g, {0, 0, c.acceleration, c.deceleration}, forward + c.wantedChange, c.maximum),
                  c.throttle)
            << c.wantedChange << " accel " << c.acceleration << " decel " << c.deceleration;
    }
}

TEST(DriveClassLimitsTest, TableByClass) {
    struct sCase {
        int32_t vehicleClass;
        int32_t acceleration;
        int32_t deceleration;
    };
    const sCase cases[] = {
        {4, 50761, 58425},    {7, 14848, 28520},    {8, 85348, 75415},    {9, 54587, 101470},
        {12, 66232, 159858},  {13, 119713, 99983},  {14, 156004, 157667}, {19, 42258, 39346},
        {21, 110895, 93200},  {30, 123629, 101814}, {34, 115396, 94306},  {40, 27648, 38547},
        {0, 143892, 86413},   {18, 143892, 86413},  {102, 143892, 86413}, {-1, 143892, 86413},
    };
    for (const sCase& c : cases) {
        sDriveLimits limits{123, 45, 0, 0};
        GetClassDriveLimits(limits, c.vehicleClass);
        EXPECT_EQ(limits.acceleration, c.acceleration) << c.vehicleClass;
        EXPECT_EQ(limits.deceleration, c.deceleration) << c.vehicleClass;
        // The steering limits are the caller's.
        EXPECT_EQ(limits.steeringLimit, 123);
        EXPECT_EQ(limits.reducedSteeringLimit, 45);
    }
}

TEST_F(DriveGeometryWorldTest, ClassLimitsOfAVehicleFollowItsModel) {
    auto* vehicle = new cGeometryVehicle;
    vehicle->SetModel(13);
    sDriveLimits limits{};
    GetClassDriveLimits(limits, *vehicle);
    EXPECT_EQ(limits.acceleration, 119713);
    EXPECT_EQ(limits.deceleration, 99983);
    vehicle->Delete(true);
}

}  // namespace
