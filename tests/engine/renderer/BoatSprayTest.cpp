#include "engine/renderer/BoatSpray.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/vehicles/Boat.h"
#include "engine/world/SprayEmitters.h"
#include "tests/engine/core/EntityTestSupport.h"

namespace {

class BoatSprayTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        cEntityWorldTest::SetUp();
        SetFrameCounter(0);
        boat = new cBoat(35);
        boat->SetPosition({Units(10), Units(10), 0});
        boat->SetHalfExtents({Units(1), Units(4), Units(1)});
    }
    void TearDown() override {
        emitterRef.Assign(nullptr);
        cEntityWorldTest::TearDown();
    }

    // The first call makes the emitter; the returned one is then fed.
    cBoatSprayEmitter& MakeEmitter() {
        UpdateBoatSpray(emitterRef, *boat);
        auto* emitter = dynamic_cast<cBoatSprayEmitter*>(emitterRef.Target());
        EXPECT_NE(emitter, nullptr);
        return *emitter;
    }

    static void ExpectVector(const sFixedVector& v, int32_t x, int32_t y, int32_t z) {
        EXPECT_EQ(v.x, x);
        EXPECT_EQ(v.y, y);
        EXPECT_EQ(v.z, z);
    }

    cBoat* boat = nullptr;
    cWeakRef emitterRef;
};

TEST_F(BoatSprayTest, FirstCallOnlyMakesAndAttachesTheEmitter) {
    boat->SetVelocity({0, Units(30), 0});
    const uint32_t freeParticles = EntityPool(6).FreeCount();
    cBoatSprayEmitter& emitter = MakeEmitter();
    EXPECT_EQ(EntityPool(6).FreeCount() + 1, freeParticles);
    EXPECT_EQ(emitter.Boat(), boat);
    EXPECT_TRUE(emitter.IsAttachedTo(*boat));
    EXPECT_EQ(emitter.GetAttachMode(), 3);
    EXPECT_EQ(emitter.SideSprayCount(), 0u);

    // The same emitter is fed from then on.
    UpdateBoatSpray(emitterRef, *boat);
    EXPECT_EQ(emitterRef.Target(), &emitter);
    EXPECT_EQ(emitter.SideSprayCount(), 2u);
    EXPECT_EQ(EntityPool(6).FreeCount() + 1, freeParticles);
}

TEST_F(BoatSprayTest, StraightAheadAtSpeedSpraysBothSides) {
    // s = 30.0 (k = 1.0), a = 4.0, t = 0, frame 0.
    boat->SetVelocity({0, Units(30), 0});
    cBoatSprayEmitter& emitter = MakeEmitter();
    UpdateBoatSpray(emitterRef, *boat);
    ASSERT_EQ(emitter.SideSprayCount(), 2u);
    // Right comes last: size min(4.0 x 1.0 x 2 >> 4, 0.5) = 0.5; side
    // ((-1, 0, 0) - (0, 1, 0) / 16) x 0.5 x 1.4; emission forward x (4.0 - 4.0 x 30 / 50).
    const cBoatSprayEmitter::sSideSpray& spray = emitter.LastSideSpray();
    EXPECT_FALSE(spray.left);
    EXPECT_EQ(spray.size, 2048);
    ExpectVector(spray.side, -2867, -180, 0);
    ExpectVector(spray.emission, 0, 6554, 0);
}

TEST_F(BoatSprayTest, SteeringChoosesTheSide) {
    struct sCase {
        int32_t steering;
        bool left;
        int32_t sideX;
    };
    // Steering beyond 1.0 counts as 1.0.
    const sCase cases[] = {
        {Units(1), false, -2867},
        {Units(3), false, -2867},
        {Units(-1), true, 2867},
        {Units(-2), true, 2867},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.steering);
        emitterRef.Assign(nullptr);
        boat->SetVelocity({0, Units(30), 0});
        boat->SetSteering(c.steering);
        cBoatSprayEmitter& emitter = MakeEmitter();
        UpdateBoatSpray(emitterRef, *boat);
        ASSERT_EQ(emitter.SideSprayCount(), 1u);
        const cBoatSprayEmitter::sSideSpray& spray = emitter.LastSideSpray();
        EXPECT_EQ(spray.left, c.left);
        EXPECT_EQ(spray.size, 2048);
        ExpectVector(spray.side, c.sideX, -180, 0);
    }
}

TEST_F(BoatSprayTest, StrengthAndSizeFollowSpeedLengthAndFrame) {
    struct sCase {
        const char* name;
        int32_t speed;
        int32_t halfLength;
        uint32_t frame;
        uint32_t sprays;
        int32_t size;
        int32_t reach;  // emission along forward
    };
    const sCase cases[] = {
        // s / 25 = 0.08: below 0.1.
        {"too slow", Units(2), Units(4), 0, 0, 0, 0},
        // k = 491 / 4096 passes 0.1 but each side needs 492.
        {"weak", Units(3), Units(4), 0, 0, 0, 0},
        {"just strong enough", 12300, Units(4), 0, 2, 246, 16384 - 984},
        {"short boat", Units(30), Units(1), 0, 2, 512, 4096 - 2457},
        {"long boat counts 6.0", Units(30), Units(10), 0, 2, 2048, 24576 - 14745},
        // Frame 8 fades k by 34 / 50: 2785 / 4096 on each side.
        {"faded", Units(30), Units(4), 8, 2, 1392, 6554},
        {"frame not a multiple of 4", Units(30), Units(4), 6, 0, 0, 0},
        {"frame 1", Units(30), Units(4), 1, 0, 0, 0},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        emitterRef.Assign(nullptr);
        boat->SetVelocity({0, c.speed, 0});
        boat->SetHalfExtents({Units(1), c.halfLength, Units(1)});
        cBoatSprayEmitter& emitter = MakeEmitter();
        SetFrameCounter(c.frame);
        UpdateBoatSpray(emitterRef, *boat);
        SetFrameCounter(0);
        ASSERT_EQ(emitter.SideSprayCount(), c.sprays);
        if (c.sprays == 0) continue;
        EXPECT_EQ(emitter.LastSideSpray().size, c.size);
        ExpectVector(emitter.LastSideSpray().emission, 0, c.reach, 0);
    }
}

TEST_F(BoatSprayTest, NothingWhileMovingAgainstTheBow) {
    boat->SetVelocity({0, Units(-30), 0});
    boat->SetSteering(Units(1));
    cBoatSprayEmitter& emitter = MakeEmitter();
    UpdateBoatSpray(emitterRef, *boat);
    EXPECT_EQ(emitter.SideSprayCount(), 0u);
}

TEST_F(BoatSprayTest, UsesTheBoatsOwnAxes) {
    // Turned a quarter: forward +x, right -y.
    boat->SetHeadingLevel(kQuarterTurn);
    ASSERT_EQ(boat->GetForward().x, 4096);
    boat->SetVelocity({Units(30), 0, 0});
    boat->SetSteering(Units(1));
    cBoatSprayEmitter& emitter = MakeEmitter();
    UpdateBoatSpray(emitterRef, *boat);
    ASSERT_EQ(emitter.SideSprayCount(), 1u);
    const cBoatSprayEmitter::sSideSpray& spray = emitter.LastSideSpray();
    EXPECT_FALSE(spray.left);
    ExpectVector(spray.emission, 6554, 0, 0);
    // ((0, 1, 0) - (1, 0, 0) / 16) x 0.5 x 1.4
    ExpectVector(spray.side, -180, 2867, 0);
}

TEST_F(BoatSprayTest, ReleaseFinishesTheEmitter) {
    cBoatSprayEmitter& emitter = MakeEmitter();
    EXPECT_EQ(emitter.EmitterFlags() & cParticleEmitterBase::kDestroyWhenEmpty, 0u);
    ReleaseSprayEmitterRef(emitterRef);
    EXPECT_EQ(emitterRef.Target(), nullptr);
    EXPECT_EQ(emitter.EmitterFlags() & cParticleEmitterBase::kDestroyWhenEmpty, cParticleEmitterBase::kDestroyWhenEmpty);
    // An empty reference is left alone.
    ReleaseSprayEmitterRef(emitterRef);
    EXPECT_EQ(emitterRef.Target(), nullptr);
}

}  // namespace
