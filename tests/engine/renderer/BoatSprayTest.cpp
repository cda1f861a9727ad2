#include "engine/renderer/BoatSpray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/vehicles/Boat.h"
#include "engine/world/ParticleMemory.h"
#include "engine/world/ProcessContext.h"
#include "engine/world/SprayEmitters.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/vehicles/VehicleRecordBytes.h"

namespace {

class BoatSprayTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        cEntityWorldTest::SetUp();
        SetFrameCounter(0);
        // The spray keeps its drops there.
        InitParticleMemory(kParticleMemorySize);
        // A boat is built only for a model with a record.
        std::vector<vehicle_record_bytes::sRecordFields> records(36);
        records[35].category = 2;
        boatRecords.emplace(records);
        boat = cBoat::Create(35);
        boat->SetPosition({Units(10), Units(10), 0});
        boat->SetHalfExtents({Units(1), Units(4), Units(1)});
    }
    void TearDown() override {
        emitterRef.Assign(nullptr);
        cEntityWorldTest::TearDown();
        boatRecords.reset();
    }

    std::optional<vehicle_record_bytes::cLoadedVehicleRecords> boatRecords;

    // The boat's control step with the steering, as its driver gives it;
    // the velocity and heading a test wants are set after it.
    void Steer(int32_t steering) {
        sProcessContext context(sProcessContext::kTopSpeedIndex);
        context.steering = steering;
        boat->ApplyControls(context);
        ASSERT_EQ(boat->GetSteering(), steering);
    }

    // The first call makes the emitter; the returned one is then fed.
    cBoatSprayEmitter& MakeEmitter() {
        UpdateBoatSpray(emitterRef, *boat);
        auto* emitter = dynamic_cast<cBoatSprayEmitter*>(emitterRef.Target());
        EXPECT_NE(emitter, nullptr);
        return *emitter;
    }

    // The spray blim emitted last, read back in world terms: the emitter's
    // scale is 4.0, so a blim unit is four world units (v >> 2).
    struct sSpray {
        bool left;
        int32_t size;
        sShortVector side;      // velocity, blim
        sShortVector reached;   // emission + side, blim
    };
    static sSpray LastSpray(const cBoatSprayEmitter& emitter) {
        const uint8_t last = static_cast<uint8_t>((emitter.RingIndex() + emitter.Capacity() - 1) % emitter.Capacity());
        const sBlim& blim = emitter.Blims()[last];
        EXPECT_TRUE(blim.alive);
        return {blim.colour != 0, blim.sizeChange, blim.velocity, blim.position};
    }
    static void ExpectSpray(const sSpray& spray, const sFixedVector& emission, const sFixedVector& side) {
        EXPECT_EQ(spray.side.x, side.x >> 2);
        EXPECT_EQ(spray.side.y, side.y >> 2);
        EXPECT_EQ(spray.side.z, side.z >> 2);
        EXPECT_EQ(spray.reached.x, (emission.x + side.x) >> 2);
        EXPECT_EQ(spray.reached.y, (emission.y + side.y) >> 2);
        EXPECT_EQ(spray.reached.z, (emission.z + side.z) >> 2);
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
    EXPECT_EQ(emitter.LiveCount(), 0u);

    // The same emitter is fed from then on.
    UpdateBoatSpray(emitterRef, *boat);
    EXPECT_EQ(emitterRef.Target(), &emitter);
    EXPECT_EQ(emitter.LiveCount(), 2u);
    EXPECT_EQ(EntityPool(6).FreeCount() + 1, freeParticles);
}

TEST_F(BoatSprayTest, StraightAheadAtSpeedSpraysBothSides) {
    // s = 30.0 (k = 1.0), a = 4.0, t = 0, frame 0.
    boat->SetVelocity({0, Units(30), 0});
    cBoatSprayEmitter& emitter = MakeEmitter();
    UpdateBoatSpray(emitterRef, *boat);
    ASSERT_EQ(emitter.LiveCount(), 2u);
    // Right comes last: size min(4.0 x 1.0 x 2 >> 4, 0.5) = 0.5; side
    // ((-1, 0, 0) - (0, 1, 0) / 16) x 0.5 x 1.4; emission forward x (4.0 - 4.0 x 30 / 50).
    const sSpray spray = LastSpray(emitter);
    EXPECT_FALSE(spray.left);
    EXPECT_EQ(spray.size, 2048);
    ExpectSpray(spray, {0, 6554, 0}, {-2867, -180, 0});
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
        Steer(c.steering);
        boat->SetVelocity({0, Units(30), 0});
        cBoatSprayEmitter& emitter = MakeEmitter();
        UpdateBoatSpray(emitterRef, *boat);
        ASSERT_EQ(emitter.LiveCount(), 1u);
        const sSpray spray = LastSpray(emitter);
        EXPECT_EQ(spray.left, c.left);
        EXPECT_EQ(spray.size, 2048);
        ExpectSpray(spray, {0, 6554, 0}, {c.sideX, -180, 0});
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
        ASSERT_EQ(emitter.LiveCount(), c.sprays);
        if (c.sprays == 0) continue;
        const sSpray spray = LastSpray(emitter);
        EXPECT_EQ(spray.size, c.size);
        // The emission lies along forward (to a blim unit's rounding).
        EXPECT_NEAR(spray.reached.y - spray.side.y, c.reach >> 2, 1);
        EXPECT_EQ(spray.reached.x, spray.side.x);
    }
}

TEST_F(BoatSprayTest, NothingWhileMovingAgainstTheBow) {
    Steer(Units(1));
    boat->SetVelocity({0, Units(-30), 0});
    cBoatSprayEmitter& emitter = MakeEmitter();
    UpdateBoatSpray(emitterRef, *boat);
    EXPECT_EQ(emitter.LiveCount(), 0u);
}

TEST_F(BoatSprayTest, UsesTheBoatsOwnAxes) {
    // Turned a quarter: forward +x, right -y.
    Steer(Units(1));
    boat->SetHeadingLevel(kQuarterTurn);
    ASSERT_EQ(boat->GetForward().x, 4096);
    boat->SetVelocity({Units(30), 0, 0});
    cBoatSprayEmitter& emitter = MakeEmitter();
    UpdateBoatSpray(emitterRef, *boat);
    ASSERT_EQ(emitter.LiveCount(), 1u);
    const sSpray spray = LastSpray(emitter);
    EXPECT_FALSE(spray.left);
    // ((0, 1, 0) - (1, 0, 0) / 16) x 0.5 x 1.4
    ExpectSpray(spray, {6554, 0, 0}, {-180, 2867, 0});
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
