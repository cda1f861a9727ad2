#include "engine/world/Physical.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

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

}  // namespace
