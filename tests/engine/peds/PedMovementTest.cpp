// How a ped moves: its speeds, landing, sliding along walls, entering the
// water, the world-edge push and the cached attractor.

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/CheatEntry.h"
#include "engine/peds/Ped.h"
#include "engine/world/CollisionData.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/Contact.h"
#include "engine/world/Explosions.h"
#include "engine/world/Physical.h"
#include "engine/world/ProcessContext.h"
#include "tests/engine/core/EntityTestSupport.h"

namespace {

class cTestPed : public cPed {
public:
    cTestPed() : cPed(0, 0) {}
    void Render(const cBaseCam&) override {}
    // Every frame runs the full ground step.
    bool ShouldRunHeavyUpdate() const override { return true; }
    void OnDamaged(const sDamageInfo& damage) override { damages.push_back(damage); }
    std::vector<sDamageInfo> damages;
};

class cTestVehicle : public cPhysical {
public:
    cTestVehicle() : cPhysical(4, 0) {}
    int32_t GetTypeId() const override { return 45; }
    void Render(const cBaseCam&) override {}
};

class cWallMover : public cSimpleMover {
public:
    cWallMover() : cSimpleMover(0, 0) {}
    void Render(const cBaseCam&) override {}
};

// Flat ground of one kind at one height.
class cFlatWorld : public cCollisionWorld {
public:
    sContact GetGroundAt(const sFixedVector& position, uint32_t) override {
        sContact contact;
        contact.point = {position.x, position.y, height};
        contact.normal = {0, 0, 4096};
        contact.surface = surface;
        return contact;
    }
    bool TestSphereAgainstEntities(sCollisionQuery&, const sFixedVector&, int32_t, uint32_t,
                                   cCollisionTestPredicate*, cCollisionCallBack*) override {
        return false;
    }
    bool TestSegmentAgainstWorld(sCollisionQuery&, const sFixedVector& start, const sFixedVector& end,
                                 uint32_t flags) override {
        segments.push_back({start, end});
        segmentFlags = flags;
        return blocked;
    }
    int32_t height = 0;
    uint16_t surface = sContact::kSurfaceSolid;
    bool blocked = false;
    std::vector<std::pair<sFixedVector, sFixedVector>> segments;
    uint32_t segmentFlags = 0;
};

class PedMovementTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        cEntityWorldTest::SetUp();
        SetCollisionWorld(&mWorld);
        ResetExplosionRequests();
    }
    void TearDown() override {
        PropCollisionList().Clear();
        SetCollisionWorld(nullptr);
        CheatEntry().impactFlag = 0;
        cEntityWorldTest::TearDown();
    }

    cFlatWorld mWorld;
};

TEST_F(PedMovementTest, MoveSpeedFollowsTheTablesAndTheStyle) {
    // Base 0.2 units a frame, x 30 frames a second.
    const struct {
        uint8_t index;
        bool held;  // movement style 1 instead of 0
        bool inWater;
        int32_t expected;
    } cases[] = {
        {0, true, false, 0},
        {1, true, false, 819 * 30},
        {2, true, false, 1638 * 30},
        {3, false, false, 2457 * 30},  // the top index takes no style factor
        {3, true, true, 1638 * 30},    // swimming tops out at 2.0
        {1, false, false, -1},  // style 0: 0.82 x (0.7, 0.9, 1.1 or 1.3 by the phase)
    };
    for (const auto& c : cases) {
        cTestPed ped;
        if (c.held) ped.OnFirstScriptRef();
        ped.SetInWater(c.inWater);
        ped.SetSpeedIndex(c.index);
        sProcessContext context(3);
        const int32_t expected =
            c.expected >= 0 ? c.expected : (819 * 3358 >> 12) * (2867 + (ped.UpdatePhase() & 3) * 819) / 4096 * 30;
        EXPECT_NEAR(ped.GetMoveSpeed(context), expected, 60) << int{c.index} << c.held << c.inWater;
        if (c.held) ped.OnLastScriptRef();
    }
}

TEST_F(PedMovementTest, APedFarAboveTheWorldLandsAtOnceWithoutVelocity) {
    cTestPed ped;
    mWorld.height = Units(2.0);
    ped.SetPosition({Units(10), Units(10), Units(120)});
    ped.SetVelocity({Units(3), 0, Units(-20)});
    ped.Integrate(kFixedOne);
    EXPECT_EQ(ped.GetPosition().z, Units(2.0));
    EXPECT_TRUE(ped.IsAtRest());
    EXPECT_TRUE(ped.IsOnGround());
}

TEST_F(PedMovementTest, WalkingIntoAWallAt45DegreesSlidesAlongIt) {
    // A wall whose face lies at x = 2.0, the ped 0.5 short of touching it.
    auto* wall = new cWallMover;
    wall->SetCollisionBox({Units(2), Units(20), Units(4)});
    wall->SetPosition({Units(3), 0, 0});
    ASSERT_TRUE(PropCollisionList().Add(*wall));
    cTestPed ped;
    const int32_t r = 5120 * 2867 / 4096;
    ped.SetPosition({Units(2) - r - Units(0.05), 0, 0});
    ped.SetPedFlags(ped.PedFlags() | cPed::kFlagOnGround);
    const int32_t v = Units(3.0);  // about 0.1 units a frame along each axis
    ped.SetVelocity({v, v, 0});
    ped.Integrate(kFixedOne);

    const sContactSummary& summary = ped.ContactSummary();
    EXPECT_EQ(summary.hit, 1);
    EXPECT_EQ(summary.hardHit, 0);
    EXPECT_LT(summary.wallNormal.x, -4000);
    EXPECT_LE(ped.GetVelocity().x, 0) << "nothing left into the wall";
    EXPECT_NEAR(ped.GetVelocity().y, v, v / 50) << "the tangential motion is kept";
    EXPECT_LE(ped.GetPosition().x, Units(2) - r);
    EXPECT_GT(ped.GetPosition().y, 0);
    wall->Delete(true);
}

TEST_F(PedMovementTest, FallingFastIntoWaterSplashesOnce) {
    const struct {
        int32_t vz;
        int32_t splashes;
    } cases[] = {{-65537, 1}, {-69633, 1}, {-65536 + 7888, 0}, {-20000, 0}};
    for (const auto& c : cases) {
        ResetExplosionRequests();
        mWorld.surface = sContact::kSurfaceWater;
        cTestPed ped;
        // The first frame starts just above the water, before gravity adds.
        ped.SetPosition({Units(40), Units(40), Units(0.5)});
        ped.SetVelocity({0, 0, c.vz});
        // Down to the water and a few frames in it.
        for (int frame = 0; frame < 12; ++frame) ped.Integrate(kFixedOne);
        EXPECT_EQ(ExplosionRequestCount(), c.splashes) << c.vz;
        EXPECT_TRUE(ped.IsInWater()) << c.vz;
        if (c.splashes != 0) {
            EXPECT_EQ(LastExplosionRequest().kind, kExplosionSplash);
            EXPECT_EQ(LastExplosionRequest().scale, kFixedOne);
            EXPECT_LT(LastExplosionRequest().velocity.z, -65536);
        }
    }
}

TEST_F(PedMovementTest, PedsBeyondTheEdgeArePushedBack) {
    const struct {
        double x;
        double y;
        int32_t vx;
        int32_t vy;
    } cases[] = {
        {2600.0, 0, -8192, 1000},  {2500.0, 0, 1000, 1000},   {-2600.0, 0, 8192, 1000},
        {0, 2300.0, 1000, 1000},   {0, 2300.001, 1000, -8192}, {0, -2100.001, 1000, 8192},
        {0, -2100.0, 1000, 1000},
    };
    for (const auto& c : cases) {
        cTestPed ped;
        ped.SetPosition({Units(c.x), Units(c.y), 0});
        ped.SetVelocity({1000, 1000, 77});
        ped.KeepInsideWorld();
        EXPECT_EQ(ped.GetVelocity().x, c.vx) << c.x << " " << c.y;
        EXPECT_EQ(ped.GetVelocity().y, c.vy) << c.x << " " << c.y;
        EXPECT_EQ(ped.GetVelocity().z, 77);
    }
}

TEST_F(PedMovementTest, ObstacleHeadroomLooksOverTheObstacleOnlyAfterASideHit) {
    cTestPed ped;
    ped.SetPosition({Units(5), Units(6), Units(1)});
    bool clear = false;
    EXPECT_EQ(ped.TestObstacleHeadroom(clear), 0);
    EXPECT_TRUE(mWorld.segments.empty());

    ped.ContactSummary().sideHit = 1;
    for (const bool blocked : {false, true}) {
        mWorld.blocked = blocked;
        mWorld.segments.clear();
        EXPECT_EQ(ped.TestObstacleHeadroom(clear), 1);
        EXPECT_EQ(clear, !blocked);
        ASSERT_EQ(mWorld.segments.size(), 1u);
        EXPECT_EQ(mWorld.segments[0].first.z, Units(1) + 16793);
        EXPECT_EQ(mWorld.segments[0].second.z, Units(1) + 16793);
        EXPECT_EQ(mWorld.segments[0].second.y - mWorld.segments[0].first.y, Units(5)) << "forward is +y";
        EXPECT_EQ(mWorld.segmentFlags, 0x80000F00u);
    }
}

TEST_F(PedMovementTest, VehiclesRunningIntoThePedHurtItByTheirSpeed) {
    // A car 2 wide and 4 long facing +y; the ped's offset across (s) and
    // along (t) it.
    const struct {
        const char* name;
        double s;
        double t;
        double speed;  // along +y
        int32_t amount;  // -1: no impact
        int32_t reaction;
    } cases[] = {
        {"fast, ahead", 0, 2.5, 30, 255, 2},
        {"medium, ahead", 0.5, 2.5, 15, 7, 3},
        {"crawling, ahead", 0, 2.5, 5, -1, 0},
        {"beside it", 1.2, 0, 30, -1, 0},
        {"side graze", 0.9, 0.5, 30, -1, 0},
        {"front corner", 0.9, 1.9, 30, 255, 2},
        {"behind, driving away", 0, -2.5, 30, -1, 0},
        {"behind, reversing", 0, -2.5, -30, 255, 2},
    };
    for (const auto& c : cases) {
        cTestVehicle car;
        car.SetCollisionBox({Units(2), Units(4), Units(1.5)});
        car.SetPosition({Units(20), Units(20), 0});
        car.SetVelocity({0, Units(c.speed), 0});
        cTestPed ped;
        ped.SetPosition({Units(20 + c.s), Units(20 + c.t), 0});
        sContact contact;
        contact.other.Assign(&car);
        contact.point = ped.GetPosition();
        contact.normal = {0, 4096, 0};
        ped.OnContact(contact);
        if (c.amount < 0) {
            EXPECT_TRUE(ped.damages.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(ped.damages.size(), 1u) << c.name;
        const sDamageInfo& damage = ped.damages[0];
        EXPECT_EQ(damage.amount, c.amount) << c.name;
        EXPECT_EQ(damage.reaction, c.reaction) << c.name;
        EXPECT_EQ(damage.deathReaction, c.reaction) << c.name;
        EXPECT_EQ(damage.damageKind, 8) << c.name;
        EXPECT_EQ(damage.weaponType, 29) << c.name;
        EXPECT_EQ(damage.attacker, &car) << c.name << ": no driver, the vehicle itself";
        EXPECT_EQ(damage.direction.y, 4096) << c.name;
    }
}

}  // namespace
