// The rigid-body integrator over a sector of its own, written byte by byte
// from the sector block layouts: a box floor of 20 x 20 units with its top
// at 2.0 (x and y 5 to 25), forty copies of one small box (a pile of
// coincident obstacles at x 35, y 10), a box floor with its top at 0 on
// the water side (x 40 to 50, y 5 to 45), a hard and a soft post, ground
// elsewhere and water from x 40 on. The sector under the origin (column 70,
// row 50) covers x and y from 0 to 50 units.

#include "engine/world/PhysicalIntegrator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/SectorGrid.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/Physical.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/core/WorldImage.h"
#include "tests/engine/foundation/TestResourcePackage.h"

namespace {

using namespace world_image;

constexpr int32_t U(double v) { return static_cast<int32_t>(v * 4096.0); }

const sSectorCell kCell = MakeSectorCell(70, 50);
constexpr int32_t kPileBoxes = 40;

tBlocks Blocks() {
    tBytes boxes;
    PutBox(boxes, 15, 15, 1.5, 10, 10, 0.5, 0, 0);
    PutBox(boxes, 45, 25, -0.5, 5, 20, 0.5, 0, 0);
    for (int32_t i = 0; i < kPileBoxes; ++i) PutBox(boxes, 35, 10, 0.5, 2, 2, 0.5, 0, 0);
    tBytes cylinders;
    PutCylinder(cylinders, 30, 30, 0, 1, 4, 0);  // hard
    PutCylinder(cylinders, 30, 25, 0, 1, 4, 1);  // soft: its last word is not 0
    tBlocks blocks;
    blocks[kSectorBlockBoxes] = Counted(2 + kPileBoxes, boxes);
    blocks[kSectorBlockCylinders] = Counted(2, cylinders);
    blocks[kSectorBlockWaterMap] = WaterMapOf([](int32_t column, int32_t) -> uint8_t { return column >= 32 ? 2 : 1; });
    return blocks;
}

// A box body whose position is the middle of its base (or of the box, when
// centred), colliding with static geometry; counts what it is told.
class cTestBody : public cPhysical {
public:
    explicit cTestBody(const sFixedVector& size, bool centred = false, uint8_t list = 1) : cPhysical(list, 0) {
        SetCollisionBox(size);
        const sFixedVector centre{0, 0, centred ? 0 : GetHalfExtents().z};
        SetLocalCentreOfMass(centre);
        SetLocalProbeCentre(centre);
        ComputeMassProperties();
        AddCollisionFlags(0xF00);
    }
    void Render(const cBaseCam&) override {}
    bool ShouldRunHeavyUpdate() const override { return true; }
    bool StopsOnWaterSurface() const override { return stopsOnWater; }
    void OnSweepLimitReached() override { ++sweepLimits; }
    void OnContact(const sContact& contact) override {
        contacts.push_back(contact.normal);
        forces.push_back(contact.force);
    }
    bool AcceptsBodyContact(cPhysical&, const sContact&) override {
        ++accepted;
        return true;
    }
    bool UsesBoundingSphere() const override { return boundingSphere; }
    // What a body's own process does each frame: gravity at the centre of
    // mass, applied at once.
    void Fall() {
        ApplyForce(GetWorldCentreOfMass(), {0, 0, static_cast<int32_t>(int64_t{GetMass()} * kGravity.z >> 12)},
                   kForceOwn, nullptr);
        ApplyAccumulatedForces();
    }
    void Place(const sFixedVector& at, const sFixedVector& velocity = {}) {
        SetPosition(at);
        SetAwake(true);
        SetVelocity(velocity);
    }

    bool stopsOnWater = true;
    bool boundingSphere = false;
    int32_t sweepLimits = 0;
    mutable int32_t accepted = 0;
    std::vector<sShortVector> contacts;
    std::vector<sFixedVector> forces;
};

class cTestVehicle : public cVehicle {
public:
    cTestVehicle() : cVehicle(4, 0, 47) {}
    void Render(const cBaseCam&) override {}
};

class PhysicalIntegratorTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        cEntityWorldTest::SetUp();
        ASSERT_TRUE(mPackage.IsOpen());
        SectorGrid().ResetSectors();
        InstallSharedWorld(SectorData(Blocks()));
        ASSERT_TRUE(SectorGrid().MakeResident(kCell).loaded);
        mIntegrator.Reset();
    }

    void TearDown() override {
        SetWorldBody(nullptr);
        SectorGrid().ResetSectors();
        SectorGrid().SetWorldData(nullptr, 0);
        EXPECT_EQ(ResourceManager().Heap().UsedBytes(), 0);
        cEntityWorldTest::TearDown();
    }

    static int32_t Speed(const cPhysical& body) {
        return static_cast<int32_t>(IntegerSqrt(static_cast<uint64_t>(LengthSquared(body.GetVelocity()))));
    }

    cPhysicalIntegrator mIntegrator;
    cTestResourcePackage mPackage{{tBytes(16, 0)}};
};

TEST_F(PhysicalIntegratorTest, ARestingContactPushesByItsDepthUnlessTheBodySeparatesFast) {
    struct sCase {
        const char* name;
        double depth;
        double upSpeed;
        bool pushed;
        int32_t speedAfter;  // raw
    };
    // 128 x depth (at most 0.5) less, through the centre of mass, 512/17 x
    // the separating speed, turned into a velocity change of push x 17/512:
    // depth 0.25 pushes 32.0, about 1.06 units per second.
    const sCase cases[] = {
        {"quarter unit deep", 0.25, 0, true, 4352},
        {"depth capped at half a unit", 1.0, 0, true, 8704},
        {"separating faster than the push", 0.25, 2.0, false, 8192},
        {"slowly separating", 0.25, 0.125, true, 512 + (131072 - 512 * 512 / 17) * 17 / 512},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cTestBody body({U(1), U(1), U(1)});
        body.Place({U(15), U(35), U(3)}, {0, 0, U(c.upSpeed)});
        sContact contact;
        contact.point = body.GetWorldCentreOfMass();
        contact.normal = {0, 0, 4096};
        contact.depth = U(c.depth);
        EXPECT_EQ(mIntegrator.ApplyPenaltyContact(body, contact), c.pushed);
        body.ApplyAccumulatedForces();
        EXPECT_EQ(body.GetVelocity().z, c.speedAfter);
        EXPECT_EQ(body.GetVelocity().x, 0);
    }
}

TEST_F(PhysicalIntegratorTest, RestitutionFallsWithTheSpeedOfApproach) {
    struct sCase {
        double approach;
        int32_t constant;
        int32_t factor;
    };
    const sCase cases[] = {
        {0.5, cPhysicalIntegrator::kStaticRestitution, 8151},  {1.0, cPhysicalIntegrator::kStaticRestitution, 8151},
        {20, cPhysicalIntegrator::kStaticRestitution, 4505},   {15, cPhysicalIntegrator::kStaticRestitution, 4505},
        {15, cPhysicalIntegrator::kBodyRestitution, 4423},     {8, cPhysicalIntegrator::kStaticRestitution, 8151 - 1823},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.approach);
        EXPECT_EQ(cPhysicalIntegrator::RestitutionFactor(-U(c.approach), c.constant), c.factor);
    }

    // Straight down onto static ground at 20 units per second: the body
    // comes back at about a tenth of that.
    cTestBody body({U(1), U(1), U(1)});
    body.Place({U(15), U(35), U(3)}, {0, 0, -U(20)});
    sContact contact;
    contact.point = body.GetPosition();
    contact.normal = {0, 0, 4096};
    mIntegrator.ResolveStaticImpact(body, contact, cPhysical::kForceStaticContact, true, true);
    EXPECT_GT(body.GetVelocity().z, U(1.9));
    EXPECT_LT(body.GetVelocity().z, U(2.1));
    EXPECT_EQ(mIntegrator.Scratch().normalSpeed, -U(20));
    EXPECT_TRUE(body.CollidedWithStatic());
    // A landing raises no contact event.
    EXPECT_TRUE(body.contacts.empty());

    // Thrown at the ground as fast as the raw speed holds: the landing's
    // impact sound takes the approach without overflowing its sign.
    cTestBody thrown({U(1), U(1), U(1)});
    thrown.Place({U(15), U(35), U(3)}, {0, 0, INT32_MIN});
    contact.point = thrown.GetPosition();
    mIntegrator.ResolveStaticImpact(thrown, contact, cPhysical::kForceStaticContact, true, true);
    EXPECT_EQ(mIntegrator.Scratch().normalSpeed, INT32_MIN);
    EXPECT_TRUE(thrown.CollidedWithStatic());
}

TEST_F(PhysicalIntegratorTest, ABodyDroppedOnTheFloorComesToRestOnItsTop) {
    // A box and a body that meets the world as one sphere, dropped from two
    // units above the floor on the water side.
    for (const bool sphere : {false, true}) {
        SCOPED_TRACE(sphere);
        cTestBody body({U(2), U(2), U(1)});
        body.boundingSphere = sphere;
        body.Place({U(45), U(25), U(2)});
        int32_t second = 0;
        for (int32_t frame = 0; frame < 300; ++frame) {
            if (frame == 270) second = body.GetPosition().z;
            body.Fall();
            mIntegrator.Step();
        }
        // Over its last second it moved less than 0.1 units, and it moves
        // slower than 0.1 units per second once its gravity is in.
        EXPECT_LT(std::abs(body.GetPosition().z - second), U(0.1));
        body.Fall();
        EXPECT_LT(Speed(body), U(0.1));
        const int32_t bottom = sphere ? body.GetPosition().z - U(1.2) : body.GetPosition().z;
        EXPECT_LE(std::abs(bottom), U(0.3));
        EXPECT_GE(bottom, 0);
    }
}

TEST_F(PhysicalIntegratorTest, EightSubStepsOfContactsEndTheSpinWhenMoreThanHalfTheFrameIsLeft) {
    // The body takes no contact forces, so it keeps driving into the ground
    // and every sub-step finds the ground plane at once.
    cTestBody stuck({U(1), U(1), U(1)});
    stuck.SetForceCategories(cPhysical::kForceOwn);
    stuck.Place({U(35), U(35), U(0.05)}, {0, 0, -U(10)});
    stuck.SetAngularVelocity({0, 0, U(2)});
    // One in the air spins on.
    cTestBody flying({U(1), U(1), U(1)});
    flying.Place({U(35), U(20), U(10)}, {0, 0, -U(1)});
    flying.SetAngularVelocity({0, 0, U(2)});

    mIntegrator.Step();
    EXPECT_EQ(stuck.sweepLimits, 1);
    EXPECT_EQ(stuck.GetAngularVelocity().z, 0);
    EXPECT_EQ(flying.sweepLimits, 0);
    EXPECT_EQ(flying.GetAngularVelocity().z, U(2));
}

TEST_F(PhysicalIntegratorTest, TheGroundPlaneByWaterAndFloatingBodies) {
    struct sCase {
        const char* name;
        double x, y, z, height;
        bool floats;
        bool pushed;
    };
    const sCase cases[] = {
        // Below z -0.5 a floating body meets no ground plane; one that does
        // not float is pushed out of the ground.
        {"floating body below the water line over ground", 35, 48, -1.0, 1, true, false},
        {"sinking body below the water line over ground", 35, 48, -1.0, 1, false, true},
        // Above it, a water surface still stops only what does not float.
        {"floating body on water", 45, 48, 0, 5, true, false},
        {"sinking body on water", 45, 48, 0, 5, false, true},
        // The box floor on the water side holds both.
        {"floating body on the floor", 45, 25, 1.5, 4, true, true},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cTestBody body({U(1), U(1), U(c.height)}, true);
        body.stopsOnWater = !c.floats;
        body.Place({U(c.x), U(c.y), U(c.z)});
        mIntegrator.Step();
        EXPECT_EQ(body.GetVelocity().z > 0, c.pushed);
    }
}

TEST_F(PhysicalIntegratorTest, InvisibleBodiesMoveWithoutCollisionAndAreNeverFound) {
    // Invisible, a body falls through the floor top; visible, it stops on it.
    for (const bool visible : {true, false}) {
        SCOPED_TRACE(visible);
        cTestBody body({U(1), U(1), U(1)});
        body.SetCollidable(visible);
        body.Place({U(15), U(15), U(2.1)}, {0, 0, -U(10)});
        mIntegrator.Step();
        EXPECT_EQ(body.GetPosition().z < U(2), !visible);
    }

    // A body driving into another meets it only when the other is visible;
    // the world body, invisible, is never met.
    for (const bool visible : {true, false}) {
        SCOPED_TRACE(visible);
        cTestBody mover({U(1), U(1), U(1)});
        cTestBody other({U(1), U(1), U(1)});
        other.SetCollidable(visible);
        mover.Place({U(40), U(5), U(10)}, {U(5), 0, 0});
        other.Place({U(40.8), U(5), U(10)});
        mIntegrator.Step();
        EXPECT_EQ(mover.GetVelocity().x < U(5), visible);
        EXPECT_EQ(other.GetVelocity().x > 0, visible);
    }
    cDummyPhysical* world = cDummyPhysical::Create();
    world->AddScriptRef();
    SetWorldBody(world);
    world->SetPosition({U(40.8), U(5), U(10)});
    cTestBody mover({U(1), U(1), U(1)});
    mover.Place({U(40), U(5), U(10)}, {U(5), 0, 0});
    mIntegrator.Step();
    EXPECT_EQ(mover.GetVelocity().x, U(5));
    EXPECT_EQ(world->GetPosition().x, U(40.8));  // no player 0 to follow
    SetWorldBody(nullptr);
    world->ReleaseScriptRef();
    ProcessLists().FlushDeferredDeletes();
}

TEST_F(PhysicalIntegratorTest, TwoAwakeBodiesArePairTestedOnce) {
    // A sphere body against a box body: the box body hears of each sphere
    // that touches it. Awake or asleep, the box body is met once a step.
    int32_t asleepCount = 0;
    for (const bool awake : {false, true}) {
        SCOPED_TRACE(awake);
        cTestBody spheres({U(1), U(4), U(1)});
        cTestBody box({U(2), U(2), U(2)});
        box.SetSphereCollision(false);
        spheres.Place({U(40), U(5), U(10)});
        box.SetPosition({U(40), U(5), U(10.8)});
        if (awake) box.SetAwake(true);
        mIntegrator.Step();
        EXPECT_GT(box.accepted, 0);
        if (awake) {
            EXPECT_EQ(box.accepted, asleepCount);
        } else {
            asleepCount = box.accepted;
        }
        EXPECT_TRUE(spheres.IsPairTested());
        EXPECT_EQ(box.IsPairTested(), awake);
    }
}

TEST_F(PhysicalIntegratorTest, BodiesMeetOnlyWhenTheyApproachAndAHardHitSpinsTheArmedOne) {
    struct sCase {
        const char* name;
        double speed;  // of a towards b, along x
        bool armed;
        bool met;
        bool spun;
    };
    const sCase cases[] = {
        {"separating", -2, true, false, false},
        {"slow approach", 2, true, true, false},
        {"hard approach, unarmed", 12, false, true, false},
        {"hard approach, armed", 12, true, true, true},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cTestBody a({U(1), U(1), U(1)});
        cTestBody b({U(1), U(1), U(1)});
        a.Place({U(40), U(5), U(10)}, {U(c.speed), 0, 0});
        b.Place({U(41), U(5), U(10)});
        if (c.armed) b.ArmImpactSpin();
        // On the line of the centres, the normal from b towards a: only the
        // armed spin turns b.
        sContact contact;
        contact.point = {U(40.5), U(5), U(10.5)};
        contact.normal = {-4096, 0, 0};
        contact.depth = U(0.1);
        EXPECT_EQ(mIntegrator.ResolveBodyBodyImpact(a, b, contact, cPhysical::kForceBodyContact, true), c.met);
        EXPECT_EQ(a.HasHitBody(), c.met);
        EXPECT_EQ(b.HasHitBody(), c.met);
        EXPECT_EQ(b.GetVelocity().x > 0, c.met);
        EXPECT_EQ(a.contacts.size(), c.met ? 1u : 0u);
        EXPECT_EQ(b.GetAngularVelocity().z != 0, c.spun);
        // A hard hit uses the arming up.
        EXPECT_EQ(b.IsSpinArmed(), c.armed && c.speed < 6);
    }
}

TEST_F(PhysicalIntegratorTest, AHitTooHardForTheForceRangePushesAtItsLimitTheRightWay) {
    // Two bodies of 1400.0 meeting at 20.0 units a second: the impulse fits,
    // thirty times it does not.
    cTestBody a({U(1), U(1), U(1)});
    cTestBody b({U(1), U(1), U(1)});
    for (cTestBody* body : {&a, &b}) {
        body->SetMass(U(1400));
        body->ComputeMassProperties();
    }
    a.Place({U(40), U(5), U(10)}, {U(20), 0, 0});
    b.Place({U(41), U(5), U(10)});
    sContact contact;
    contact.point = {U(40.5), U(5), U(10.5)};
    contact.normal = {-4096, 0, 0};
    contact.depth = U(0.1);
    ASSERT_TRUE(mIntegrator.ResolveBodyBodyImpact(a, b, contact, cPhysical::kForceBodyContact, true));
    ASSERT_EQ(a.forces.size(), 1u);
    ASSERT_EQ(b.forces.size(), 1u);
    EXPECT_EQ(a.forces[0].x, INT32_MIN);
    EXPECT_EQ(b.forces[0].x, INT32_MAX);
    // a is slowed and b pushed on, by the largest force there is.
    EXPECT_LT(a.GetVelocity().x, U(20));
    EXPECT_GT(a.GetVelocity().x, 0);
    EXPECT_GT(b.GetVelocity().x, 0);
    EXPECT_EQ(a.GetVelocity().y, 0);
}

TEST_F(PhysicalIntegratorTest, SoftPostsRaiseAnEventHardOnesOnlyPush) {
    struct sCase {
        double y;
        bool event;
    };
    for (const sCase& c : {sCase{25, true}, sCase{30, false}}) {
        SCOPED_TRACE(c.y);
        cTestBody body({U(1), U(1), U(1)});
        body.SetPushesOutSoftObstacles(true);
        body.Place({U(31.3), U(c.y), U(1)});
        mIntegrator.Step();
        EXPECT_GT(body.GetVelocity().x, 0);
        ASSERT_EQ(body.contacts.size(), c.event ? 1u : 0u);
        if (c.event) {
            EXPECT_EQ(body.contacts[0].x, 4096);
        }
    }
}

TEST_F(PhysicalIntegratorTest, SurplusBodiesAndContactsAreSkippedNotStored) {
    // 65 awake bodies: the last one found is not stepped.
    std::vector<std::unique_ptr<cTestBody>> bodies;
    for (int32_t i = 0; i <= cPhysicalIntegrator::kMaxAwakeBodies; ++i) {
        bodies.push_back(std::make_unique<cTestBody>(sFixedVector{U(1), U(1), U(1)}, false, 3));
        bodies.back()->SetCollidable(false);
        bodies.back()->Place({U(5 + i * 0.5), U(45), U(20)}, {U(3), 0, 0});
    }
    mIntegrator.Step();
    EXPECT_EQ(mIntegrator.SkippedBodies(), 1);
    int32_t unmoved = 0;
    for (int32_t i = 0; i <= cPhysicalIntegrator::kMaxAwakeBodies; ++i) {
        if (bodies[static_cast<size_t>(i)]->GetPosition().x == U(5 + i * 0.5)) ++unmoved;
    }
    EXPECT_EQ(unmoved, 1);
    bodies.clear();

    // Onto forty coincident boxes: many more than 30 contacts share the
    // first time of impact; 30 are resolved and the body still lands.
    cTestBody body({U(2), U(2), U(1)});
    body.Place({U(35), U(10), U(1.2)}, {0, 0, -U(10)});
    mIntegrator.Step();
    EXPECT_GT(mIntegrator.SkippedContacts(), 0);
    EXPECT_GT(body.GetPosition().z, U(0.9));
    EXPECT_GT(body.GetVelocity().z, -U(10));
}

TEST_F(PhysicalIntegratorTest, AVehicleAtRestNotesTheRestingVehicleAheadOfIt) {
    cTestVehicle behind;
    cTestVehicle ahead;
    for (cTestVehicle* vehicle : {&behind, &ahead}) {
        vehicle->SetCollisionBox({U(2), U(4), U(1.5)});
        vehicle->SetLookAheadDistance(U(5));
    }
    behind.SetPosition({U(20), U(40), 0});
    ahead.SetPosition({U(20), U(45), 0});
    mIntegrator.Step();
    // Facing the same way: no wake; the distance is the gap less both
    // half diagonals.
    const int32_t halfDiagonal = static_cast<int32_t>(IntegerSqrt(uint64_t{U(1)} * U(1) + uint64_t{U(2)} * U(2)));
    EXPECT_EQ(behind.GetObstacleDistance(), U(5) - 2 * halfDiagonal);
    EXPECT_EQ(ahead.GetObstacleDistance(), cVehicle::kNoObstacleDistance);
    EXPECT_FALSE(behind.IsAwake());
}

}  // namespace
