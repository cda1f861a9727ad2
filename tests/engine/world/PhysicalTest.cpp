#include "engine/world/Physical.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>

#include "tests/engine/core/EntityTestSupport.h"

namespace {

class cTestBody : public cPhysical {
public:
    cTestBody() : cPhysical(1, 0) {}
    void Render(const cBaseCam&) override {}
};

class PhysicalBody : public cEntityWorldTest {};

TEST_F(PhysicalBody, BoxOfTwoByFourByOneHasAFiveSphereLineAlongY) {
    cTestBody body;
    body.SetCollisionBox({Units(2.0), Units(4.0), Units(1.0)});
    body.ComputeMassProperties();
    EXPECT_EQ(body.GetProbeRadius(), Units(0.5));
    EXPECT_EQ(body.GetProbeCount(), 5);
    EXPECT_EQ(body.GetLocalProbeStep().x, 0);
    EXPECT_EQ(body.GetLocalProbeStep().y, Units(-0.75));
    EXPECT_EQ(body.GetLocalProbeStep().z, 0);
    EXPECT_EQ(body.GetLocalFirstProbeSphere().y, Units(1.5));
    EXPECT_EQ(body.GetLocalFirstProbeSphere().z, Units(0.5));

    // In the world the line follows the entity's position.
    body.SetPosition({Units(10.0), Units(20.0), 0});
    std::array<sProbeSphere, cPhysical::kMaxProbeSpheres> spheres{};
    ASSERT_EQ(body.GetProbeSpheres(spheres), 5);
    EXPECT_EQ(spheres[0].centre.y, Units(21.5));
    EXPECT_EQ(spheres[4].centre.y, Units(18.5));
    EXPECT_EQ(spheres[4].centre.x, Units(10.0));
    EXPECT_EQ(spheres[4].radius, Units(0.5));
}

TEST_F(PhysicalBody, InverseInertiaAboveTheLimitIsClampedBelowIt) {
    // A light small box: every axis's inverse inertia would exceed 8192.
    cTestBody body;
    body.SetCollisionBox({Units(0.5), Units(0.5), Units(0.5)});
    body.SetMass(Units(0.25));
    body.ComputeMassProperties();
    EXPECT_EQ(body.GetInverseInertia().x, cPhysical::kInverseInertiaClamp);
    EXPECT_EQ(body.GetInverseInertia().y, cPhysical::kInverseInertiaClamp);
    EXPECT_EQ(body.GetInverseInertia().z, cPhysical::kInverseInertiaClamp);
    EXPECT_EQ(body.GetInverseMass(), Units(4.0));

    // A heavy one keeps its own values: I = m/6 x (Ey^2 + Ez^2).
    cTestBody heavy;
    heavy.SetCollisionBox({Units(2.0), Units(2.0), Units(2.0)});
    heavy.SetMass(Units(6.0));
    heavy.ComputeMassProperties();
    EXPECT_EQ(heavy.GetInverseInertia().x, Units(0.125));
    EXPECT_EQ(heavy.GetWorldInverseInertia().m[0], Units(0.125));
    EXPECT_EQ(heavy.GetWorldInverseInertia().m[1], 0);
}

TEST_F(PhysicalBody, TorqueBeforeMassPropertiesDoesNotSpin) {
    cTestBody body;
    body.ApplyForce({Units(1.0), 0, 0}, {0, Units(10.0), 0}, cPhysical::kForceOwn, nullptr);
    EXPECT_NE(body.GetTorqueAccumulator().z, 0);
    body.ApplyAccumulatedForces();
    EXPECT_EQ(body.GetAngularVelocity().z, 0);
    // The force still moves it: 10.0 x (17/512) a frame.
    EXPECT_EQ(body.GetLinearVelocity().y, Units(10.0) * 17 >> 9);
    EXPECT_EQ(body.GetTorqueAccumulator().z, 0);
}

// Two bodies driven into each other by their contacts push ever harder;
// the speed and the spin they reach stay where a point's speed, the sum of
// a speed and a spin's share, still fits in 32 bits.
TEST_F(PhysicalBody, ARunawayPushHoldsTheSpeedAndTheSpinInsideTheirLimits) {
    cTestBody body;
    body.SetCollisionBox({Units(2.0), Units(4.0), Units(1.0)});
    body.ComputeMassProperties();
    body.SetPosition({Units(10.0), 0, 0});
    for (int32_t frame = 0; frame < 64; ++frame) {
        body.ApplyForce({Units(11.0), Units(2.0), 0}, {INT32_MAX, INT32_MIN, INT32_MAX}, cPhysical::kForceOwn, nullptr);
        body.ApplyAccumulatedForces();
    }
    const sFixedVector v = body.GetLinearVelocity();
    const sFixedVector w = body.GetAngularVelocity();
    EXPECT_EQ(v.x, 1 << 26);
    EXPECT_EQ(v.y, -(1 << 26));
    for (const int32_t spin : {w.x, w.y, w.z}) EXPECT_LE(std::abs(spin), 1 << 20);
    // A corner's speed is the body's and its spin's share, in range.
    const sFixedVector corner = body.GetVelocityAtPoint({Units(11.0), Units(2.0), Units(0.5)});
    EXPECT_GT(corner.x, 0);
    EXPECT_LT(corner.y, 0);
}

TEST_F(PhysicalBody, ForcesOutsideTheCategoryMaskOrOnMasslessBodiesDoNothing) {
    cTestBody body;
    body.ComputeMassProperties();
    body.SetForceCategories(cPhysical::kForceOwn | cPhysical::kForceStaticContact);
    body.ApplyForce({Units(1.0), 0, 0}, {0, Units(10.0), 0}, cPhysical::kForceBodyContact, nullptr);
    EXPECT_EQ(body.GetForceAccumulator().y, 0);
    EXPECT_EQ(body.GetTorqueAccumulator().z, 0);

    body.ApplyForce({Units(1.0), 0, 0}, {0, Units(10.0), 0}, cPhysical::kForceStaticContact, nullptr);
    EXPECT_EQ(body.GetForceAccumulator().y, Units(10.0));
    // The torque is F x r: (0, 10, 0) x (1, 0, 0) about z.
    EXPECT_EQ(body.GetTorqueAccumulator().z, Units(-10.0));
    body.ApplyAccumulatedForces();
    EXPECT_LT(body.GetAngularVelocity().z, 0);

    cTestBody massless;
    massless.SetMass(0);
    massless.ApplyForce({}, {Units(1.0), 0, 0}, cPhysical::kForceOwn, nullptr);
    EXPECT_EQ(massless.GetForceAccumulator().x, 0);
    EXPECT_EQ(massless.GetInverseMass(), 0);
}

TEST_F(PhysicalBody, ForceAndTorqueSumsHoldAtTheEndsOfTheRangeInsteadOfWrapping) {
    // Two hard hits in one frame at a lever of two units, each near the
    // largest force there is: both sums pass 32 bits.
    cTestBody body;
    body.SetMass(Units(0.25));
    body.ComputeMassProperties();
    for (int hit = 0; hit < 2; ++hit) {
        body.ApplyForce({Units(2.0), 0, 0}, {0, INT32_MAX - 1, INT32_MIN + 1}, cPhysical::kForceBodyContact, nullptr);
    }
    EXPECT_EQ(body.GetForceAccumulator().y, INT32_MAX);
    EXPECT_EQ(body.GetForceAccumulator().z, INT32_MIN);
    // (0, Fy, Fz) x (2, 0, 0): y gains 2 Fz, z loses 2 Fy.
    EXPECT_EQ(body.GetTorqueAccumulator().y, INT32_MIN);
    EXPECT_EQ(body.GetTorqueAccumulator().z, INT32_MIN);
    EXPECT_EQ(body.GetTorqueAccumulator().x, 0);

    // The velocity change keeps the push's direction, whatever its size,
    // and the speed is held at its limit.
    body.SetVelocity({0, INT32_MAX - 5, INT32_MIN + 5});
    body.ApplyAccumulatedForces();
    EXPECT_EQ(body.GetLastAcceleration().y, INT32_MAX);
    EXPECT_EQ(body.GetLastAcceleration().z, INT32_MIN);
    EXPECT_EQ(body.GetLinearVelocity().y, 1 << 26);
    EXPECT_EQ(body.GetLinearVelocity().z, -(1 << 26));
    EXPECT_LT(body.GetAngularVelocity().z, 0);
    EXPECT_LT(body.GetAngularVelocity().y, 0);
}

}  // namespace

namespace {

class cSimpleBody : public cTestBody {
public:
    bool UsesSimplePhysics() const override { return true; }
};

TEST_F(PhysicalBody, SimpleBodiesNeverTiltAndFullBodiesDo) {
    const auto spin = [](cTestBody& body) {
        body.ComputeMassProperties();
        body.SetAwake(true);
        // A torque about x and about z.
        body.ApplyForce({0, Units(1.0), 0}, {0, 0, Units(20.0)}, cPhysical::kForceOwn, nullptr);
        body.ApplyForce({Units(1.0), 0, 0}, {0, Units(20.0), 0}, cPhysical::kForceOwn, nullptr);
        body.ApplyAccumulatedForces();
        for (int frame = 0; frame < 10; ++frame) body.Integrate(4096);
    };
    cSimpleBody simple;
    spin(simple);
    EXPECT_NE(simple.GetAngularVelocity().x, 0);
    EXPECT_EQ(simple.GetOrientation().x, 0);
    EXPECT_EQ(simple.GetOrientation().y, 0);
    EXPECT_NE(simple.GetOrientation().z, 0);
    EXPECT_EQ(simple.GetMatrix().m[8], kFixedOne);  // still upright

    cTestBody full;
    spin(full);
    EXPECT_NE(full.GetOrientation().x, 0);
    EXPECT_LT(full.GetMatrix().m[8], kFixedOne);
}

TEST_F(PhysicalBody, IntegrateMovesTheEntityByTheVelocity) {
    cTestBody body;
    body.ComputeMassProperties();
    body.SetPosition({Units(5.0), 0, 0});
    body.SetAwake(true);
    EXPECT_TRUE(body.WasWoken());
    body.ApplyForce(body.GetWorldCentreOfMass(), {0, 0, Units(-29.0)}, cPhysical::kForceOwn, nullptr);
    body.ApplyAccumulatedForces();
    body.Integrate(4096);
    const int32_t v = Units(-29.0) * 17 >> 9;
    EXPECT_EQ(body.GetLinearVelocity().z, v);
    EXPECT_EQ(body.GetPosition().z, static_cast<int32_t>(int64_t{v} * (4096 * 17 >> 9) >> 12));
    EXPECT_EQ(body.GetPosition().x, Units(5.0));
}

TEST_F(PhysicalBody, SleepStopsMotionAndRedundantSwitchesChangeNothing) {
    cTestBody body;
    body.ComputeMassProperties();
    body.ApplyForce({}, {Units(1.0), 0, 0}, cPhysical::kForceOwn, nullptr);
    body.ApplyAccumulatedForces();
    const int32_t v = body.GetLinearVelocity().x;
    ASSERT_NE(v, 0);
    body.SetAwake(false);  // already asleep: velocities stay
    EXPECT_EQ(body.GetLinearVelocity().x, v);

    body.SetAwake(true);
    body.SetAngularVelocity({0, 0, Units(1.0)});
    body.SetAwake(false);
    EXPECT_FALSE(body.IsAwake());
    EXPECT_EQ(body.GetLinearVelocity().x, 0);
    EXPECT_EQ(body.GetAngularVelocity().z, 0);
}

}  // namespace

namespace {

TEST_F(PhysicalBody, PointVelocityCornersAndTheSpeedTest) {
    cTestBody body;
    body.SetCollisionBox({Units(2.0), Units(4.0), Units(1.0)});
    body.ComputeMassProperties();
    body.SetPosition({Units(10.0), 0, 0});

    std::array<sFixedVector, 8> corners{};
    body.GetBoxCorners(corners);
    EXPECT_EQ(corners[0].x, Units(11.0));
    EXPECT_EQ(corners[0].y, Units(2.0));
    EXPECT_EQ(corners[0].z, Units(0.5));
    EXPECT_EQ(corners[6].x, Units(9.0));
    EXPECT_EQ(corners[6].y, Units(-2.0));
    EXPECT_EQ(corners[6].z, Units(-0.5));

    // Spinning about z: v = r x w, so (1, 0, 0) x (0, 0, 1) = (0, -1, 0).
    body.SetAngularVelocity({0, 0, Units(1.0)});
    const sFixedVector v = body.GetVelocityAtPoint({Units(11.0), 0, 0});
    EXPECT_EQ(v.x, 0);
    EXPECT_EQ(v.y, Units(-1.0));

    int32_t speed = Units(3.0);
    EXPECT_TRUE(body.IsSlowerThan(speed));
    EXPECT_EQ(speed, Units(9.0));  // squared in place
    speed = Units(1.0);
    EXPECT_FALSE(body.IsSlowerThan(speed));  // the corner turns at about 2.2
}

}  // namespace

namespace {

TEST_F(PhysicalBody, DummyPhysicalIsMasslessAndTakesNoForce) {
    cDummyPhysical* dummy = cDummyPhysical::Create();
    ASSERT_NE(dummy, nullptr);
    dummy->AddScriptRef();
    EXPECT_EQ(dummy->GetMass(), 0);
    EXPECT_EQ(dummy->GetInverseMass(), 0);
    EXPECT_EQ(dummy->GetInverseInertia().z, 0);
    dummy->ApplyForce({Units(1.0), 0, 0}, {0, Units(5.0), 0}, cPhysical::kForceOwn, nullptr);
    dummy->ApplyAccumulatedForces();
    EXPECT_EQ(dummy->GetLinearVelocity().y, 0);
    EXPECT_EQ(dummy->GetForceAccumulator().y, 0);
    dummy->ReleaseScriptRef();  // the last reference deletes it
}

}  // namespace

namespace {

TEST_F(PhysicalBody, AnAwakeBodyFollowsItsEntity) {
    cTestBody body;
    body.ComputeMassProperties();
    body.SetLocalCentreOfMass({0, Units(1.0), 0});
    body.SetAwake(true);
    body.SetPosition({Units(3.0), 0, 0});
    EXPECT_EQ(body.GetWorldCentreOfMass().x, Units(3.0));
    EXPECT_EQ(body.GetWorldCentreOfMass().y, Units(1.0));

    // A quarter turn: the centre of mass swings with the body and the
    // orientation follows.
    body.SetHeading(16384);
    const sFixedVector c = body.GetWorldCentreOfMass();
    EXPECT_NEAR(std::abs(c.x - Units(3.0)), Units(1.0), 4);
    EXPECT_NEAR(c.y, 0, 4);
    EXPECT_NEAR(std::abs(body.GetOrientation().z), 2896, 4);  // sin 45 degrees

    body.SetAngularVelocity({0, 0, Units(1.0)});
    body.ApplyForce({}, {Units(1.0), 0, 0}, cPhysical::kForceOwn, nullptr);
    body.StopMoving();
    EXPECT_EQ(body.GetForceAccumulator().x, 0);
    EXPECT_EQ(body.GetAngularVelocity().z, Units(1.0));
}

}  // namespace

namespace {

TEST_F(PhysicalBody, CarriedBodiesSleepAndWakeWithTheCarriersVelocity) {
    cTestBody carrier;
    carrier.SetVelocity({Units(2.0), 0, 0});
    cTestBody body;
    body.ComputeMassProperties();
    body.SetAwake(true);
    body.SetAngularVelocity({0, 0, Units(1.0)});
    body.AttachTo(carrier, {}, 0);
    EXPECT_FALSE(body.IsAwake());
    EXPECT_EQ(body.GetAngularVelocity().z, 0);
    body.SetAwake(true);  // attached: nothing
    EXPECT_FALSE(body.IsAwake());

    body.Detach();
    EXPECT_TRUE(body.IsAwake());
    EXPECT_EQ(body.GetLinearVelocity().x, Units(2.0));
}

}  // namespace

#include "engine/world/CollisionData.h"

namespace {

TEST_F(PhysicalBody, WorldProbeDataFollowMovesAndLocalChangesAndStayCachedOtherwise) {
    cTestBody body;
    body.SetCollisionBox({Units(2.0), Units(4.0), Units(1.0)});
    body.SetLocalProbeCentre({0, 0, Units(1.0)});
    body.ComputeMassProperties();
    body.SetPosition({Units(10.0), 0, 0});

    // Before and after the cache fills, the centre is the probe centre.
    EXPECT_EQ(body.GetCentre().x, Units(10.0));
    EXPECT_EQ(body.GetCentre().z, Units(1.0));
    std::array<sProbeSphere, cPhysical::kMaxProbeSpheres> spheres{};
    body.GetProbeSpheres(spheres);
    EXPECT_FALSE(body.HasMoved());  // the refresh takes the change mark
    EXPECT_EQ(body.GetCentre().x, Units(10.0));
    EXPECT_EQ(body.GetCentre().z, Units(1.0));

    // A new local centre without a move still reaches the world data.
    body.SetLocalProbeCentre({Units(1.0), 0, Units(1.0)});
    EXPECT_EQ(body.GetCentre().x, Units(11.0));
    body.GetProbeSpheres(spheres);
    EXPECT_EQ(spheres[0].centre.x, Units(10.0));  // the line is as it was built
    body.ComputeMassProperties();  // the line starts again from the new centre
    body.GetProbeSpheres(spheres);
    EXPECT_EQ(spheres[0].centre.x, Units(11.0));
    EXPECT_EQ(spheres[0].centre.y, Units(1.5));

    // A quarter turn swings the line and its centre about the position.
    body.SetHeading(16384);
    body.GetProbeSpheres(spheres);
    EXPECT_NEAR(std::abs(spheres[0].centre.x - Units(10.0)), Units(1.5), 8);
    EXPECT_NEAR(std::abs(body.GetCentre().y), Units(1.0), 8);
}

TEST_F(PhysicalBody, PointsAndExtentsComeFromTheEntityFrame) {
    cTestBody body;
    body.SetCollisionBox({Units(2.0), Units(4.0), Units(1.0)});
    EXPECT_EQ(body.GetExtents().x, Units(2.0));
    EXPECT_EQ(body.GetExtents().y, Units(4.0));
    EXPECT_EQ(body.GetExtents().z, Units(1.0));

    body.SetPosition({Units(5.0), Units(-3.0), Units(2.0)});
    // A quarter turn: the rows right (0, -1, 0), forward (1, 0, 0), up
    // (0, 0, 1), so a local point (x, y, z) lands at position + (y, -x, z).
    body.SetHeading(16384);
    struct sCase {
        sFixedVector local;
        sFixedVector world;
    };
    const std::array<sCase, 3> cases{{
        {{0, 0, 0}, {Units(5.0), Units(-3.0), Units(2.0)}},
        {{Units(1.0), 0, 0}, {Units(5.0), Units(-4.0), Units(2.0)}},
        {{Units(1.0), Units(2.0), Units(-1.0)}, {Units(7.0), Units(-4.0), Units(1.0)}},
    }};
    std::array<sFixedVector, 3> local{};
    for (size_t i = 0; i < cases.size(); ++i) local[i] = cases[i].local;
    // One slot fewer than asked: only what fits is written.
    std::array<sFixedVector, 2> short_{};
    body.TransformPoints(local, short_);
    EXPECT_EQ(short_[1].y, cases[1].world.y);
    std::array<sFixedVector, 3> world{};
    body.TransformPoints(local, world);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(world[i].x, cases[i].world.x);
        EXPECT_EQ(world[i].y, cases[i].world.y);
        EXPECT_EQ(world[i].z, cases[i].world.z);
    }
}

TEST_F(PhysicalBody, ABodyRegisteredInTheCollisionListLeavesItWhenDestroyed) {
    PropCollisionList().Clear();
    {
        cTestBody registered;
        ASSERT_TRUE(PropCollisionList().Add(registered));
        registered.SetInPropTable(true);
        EXPECT_EQ(PropCollisionList().Count(), 1);
    }
    EXPECT_EQ(PropCollisionList().Count(), 0);
    // Its entry is free for the next.
    cTestBody next;
    EXPECT_TRUE(PropCollisionList().Add(next));
    PropCollisionList().Clear();
}

}  // namespace

#include <string_view>

#include "engine/core/ProcessClassRegistry.h"

namespace {

TEST_F(PhysicalBody, ABareBodyCanBeMadeAsScriptsDo) {
    cPhysical bare(3, 0);
    EXPECT_EQ(bare.GetTypeId(), cPhysical::kTypeId);
    EXPECT_TRUE(bare.IsPhysical());
    EXPECT_EQ(bare.ProcessListIndex(), 3);
}

TEST(PhysicalClass, RegistersAsAPoollessMover) {
    const tProcessClassTable& table = GetProcessClassTable();
    const sProcessClassEntry& entry = table[cPhysical::kTypeId];
    EXPECT_EQ(entry.id, 34u);
    EXPECT_EQ(entry.poolIndex, 13u);
    ASSERT_NE(entry.name, nullptr);
    EXPECT_EQ(std::string_view(entry.name), "cPhysical");
    EXPECT_EQ(entry.parent, &table[18]);
}

}  // namespace
