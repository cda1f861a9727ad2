#include "engine/world/FireEmitters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/core/ProcessClassRegistry.h"
#include "engine/peds/Player.h"
#include "engine/peds/WeaponInfo.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tests/engine/world/ParticleTestSupport.h"

namespace {

constexpr uint16_t kWhite = 0x7FFF;

// A camera that stays where it is put, looking along heading and up or
// down by pitch.
class cPosedCam : public cBaseCam {
public:
    eCamType GetType() const override { return CAM_TYPE_STATIC; }
    void Place(const sFixedVector& position, int16_t pitch, uint16_t heading = 0) {
        mPosition = position;
        mPitch = static_cast<uint16_t>(pitch);
        mHeading = heading;
        BuildViewMatrix();
    }
};

// Something a flame can set alight: it records the fire and the damage it
// is sent, and accepts damage while told to.
class cBurnable : public cTestEntity {
public:
    cBurnable(int32_t typeId, uint8_t list) : cTestEntity(typeId, list) { SetAlive(); }
    void SetOnFire(cEntity* attacker) override {
        onFire = true;
        igniter = attacker;
    }
    bool IsOnFire() const override { return onFire; }
    bool CanBeDamagedBy(const sDamageInfo& damage) const override {
        offered.push_back(damage);
        return acceptsDamage;
    }
    void OnDamaged(const sDamageInfo& damage) override { damaged.push_back(damage); }

    bool onFire = false;
    bool acceptsDamage = true;
    cEntity* igniter = nullptr;
    mutable std::vector<sDamageInfo> offered;
    std::vector<sDamageInfo> damaged;
};

class FireEmittersTest : public cParticleTest {
protected:
    // The current player at position, looking from behind it along heading
    // 0 (+y) and down by pitch.
    cPlayer& PlaceViewer(const sFixedVector& position, int16_t pitch) {
        cPlayer& player = PlacePlayer(0, position);
        auto* camera = new cPosedCam;
        camera->Place({position.x, position.y - Units(5.0), position.z + Units(2.0)}, pitch);
        player.CamManager().SetCamera(nullptr, camera, 0, true);
        return player;
    }
};

// --- fire ---

TEST_F(FireEmittersTest, TheFireLeansItsFlamesByHowSquarelyTheCameraSeesIt) {
    struct sCase {
        const char* what;
        sFixedVector fire;
        int16_t pitch;
        int32_t tilt;
        int32_t tolerance;
    };
    // Pitch -60 degrees: the view axis is half a unit along +y.
    constexpr int16_t kDown60 = -10923;
    const sCase cases[] = {
        {"straight along the view axis", {0, Units(10.0), 0}, 0, -8192, 0},
        {"square to the view axis", {Units(10.0), 0, 0}, 0, 0, 0},
        {"behind the camera", {0, -Units(10.0), 0}, 0, 8192, 0},
        {"ahead, seen from above", {0, Units(10.0), 0}, kDown60, -2048, 16},
        // 1.0 to the side of the player: the direction to it would give no
        // lean; the fallback (the view laid flat, +y) gives c = 0.5.
        {"beside the player", {Units(1.0), 0, 0}, kDown60, -2048, 16},
        {"beside the player, level camera", {Units(1.0), 0, 0}, 0, -8192, 0},
    };
    for (const sCase& c : cases) {
        PlaceViewer({0, 0, 0}, c.pitch);
        auto* fire = CreateFireEmitter(c.fire);
        ASSERT_NE(fire, nullptr);
        fire->Process();
        EXPECT_NEAR(fire->Tilt(), c.tilt, c.tolerance) << c.what;
        EXPECT_EQ(fire->TiltSine(), FixedSin(-fire->Tilt())) << c.what;
        EXPECT_EQ(fire->TiltCosine(), FixedCos(-fire->Tilt())) << c.what;
        EXPECT_EQ(fire->FrameIndex(), 12) << c.what;
        fire->Delete(true);
    }
    // Looking steeply down changes the flame's sprite.
    PlaceViewer({0, 0, 0}, -14566);
    auto* fire = CreateFireEmitter({0, Units(10.0), 0});
    ASSERT_NE(fire, nullptr);
    fire->Process();
    EXPECT_EQ(fire->FrameIndex(), 14);
}

TEST_F(FireEmittersTest, AFlameInViewLeansRisesAndScalesWithItsSize) {
    struct sCase {
        const char* what;
        int32_t size;
        int16_t pitch;
        // Expected against the flame of size 1.0 under a level camera, in
        // 1/4096: size and speeds; horizontal speed 0 when steep.
        int32_t sizeFactor;
        int32_t riseFactor;
        bool drifts;
    };
    const sCase cases[] = {
        {"size 1.0", kFixedOne, 0, kFixedOne, kFixedOne, true},
        {"size 0.5", kFixedOne / 2, 0, kFixedOne / 2, kFixedOne / 2, true},
        {"size 2.0", 2 * kFixedOne, 0, 2 * kFixedOne, 2 * kFixedOne, true},
        {"camera looking steeply down", kFixedOne, -14564, kFixedOne / 2, kFixedOne, false},
    };
    sBlim reference{};
    for (const sCase& c : cases) {
        PlaceViewer({0, 0, 0}, c.pitch);
        auto* fire = CreateFireEmitter({Units(10.0), Units(10.0), 0});
        ASSERT_NE(fire, nullptr);
        fire->Process();
        // Out of view nothing comes.
        fire->EmitFlame(c.size);
        EXPECT_EQ(fire->LiveCount(), 0) << c.what;
        fire->SetOnScreen(true);
        SeedRandomStreams(0);
        fire->EmitFlame(c.size);
        ASSERT_EQ(fire->LiveCount(), 1) << c.what;
        const sBlim& flame = fire->Blims()[0];
        if (c.size == kFixedOne && c.pitch == 0) reference = flame;

        EXPECT_EQ(flame.life, 31) << c.what;
        EXPECT_EQ(flame.colour, kWhite) << c.what;
        EXPECT_EQ(flame.fadeLevel, 22) << c.what;
        EXPECT_EQ(flame.fadeStep, -1) << c.what;
        EXPECT_EQ(flame.angle, fire->Tilt()) << c.what;
        // 1.5 up, within 1.0 of the emitter across.
        EXPECT_EQ(flame.position.z, fire->ToBlimUnits(Units(1.5))) << c.what;
        EXPECT_LE(std::abs(fire->ToWorldUnits(flame.position.x)), kFixedOne) << c.what;
        EXPECT_LE(std::abs(fire->ToWorldUnits(flame.position.y)), kFixedOne) << c.what;
        // The spin and the mirror go together.
        EXPECT_EQ(std::abs(flame.angularVelocity), 3641) << c.what;
        EXPECT_EQ(flame.mirrorBits, flame.angularVelocity > 0 ? 1 : 0) << c.what;
        auto scaled = [](int32_t v, int32_t factor) { return static_cast<int32_t>(int64_t{v} * factor >> 12); };
        EXPECT_NEAR(flame.size, scaled(reference.size, c.sizeFactor), 1) << c.what;
        EXPECT_NEAR(flame.sizeChange, -flame.size / 10, 1) << c.what;
        EXPECT_NEAR(flame.velocity.z, scaled(reference.velocity.z, c.riseFactor), 1) << c.what;
        if (c.drifts) {
            // Along the lean: an eighth of (sin, cos) of minus the tilt.
            EXPECT_NEAR(flame.velocity.x, scaled(fire->ToBlimUnits(fire->TiltSine() / 8), c.sizeFactor), 1) << c.what;
            EXPECT_NEAR(flame.velocity.y, scaled(fire->ToBlimUnits(fire->TiltCosine() / 8), c.sizeFactor), 1)
                << c.what;
        } else {
            EXPECT_EQ(flame.velocity.x, 0) << c.what;
            EXPECT_EQ(flame.velocity.y, 0) << c.what;
        }
        fire->Delete(true);
        DestroyPlayers();
    }
    // Between 1.5 and 3.0 across, rising 0.75 to 1.5.
    EXPECT_GE(reference.size, 1536);
    EXPECT_LT(reference.size, 3072);
    EXPECT_GE(reference.velocity.z, 768);
    EXPECT_LT(reference.velocity.z, 1536);
}

TEST_F(FireEmittersTest, NoFireEmitterComesFromAFullParticlePool) {
    std::vector<cParticleEmitterFire*> fires;
    while (cParticleEmitterFire* fire = CreateFireEmitter({0, 0, 0})) fires.push_back(fire);
    ASSERT_FALSE(fires.empty());
    EXPECT_EQ(EntityPool(kParticlePool).FreeCount(), 0);
    fires.back()->Delete(true);
    EXPECT_NE(CreateFireEmitter({0, 0, 0}), nullptr);
}

TEST_F(FireEmittersTest, FlamesCoolFadeSlowAndMoveWithTheirEmitter) {
    auto* fire = CreateFireEmitter({0, 0, 0});
    ASSERT_NE(fire, nullptr);
    sBlim flame = BlimAt(100, -200, 300, 31);
    flame.velocity = {400, -400, 50};
    flame.colour = kWhite;
    flame.fadeLevel = 22;
    flame.fadeStep = -1;
    flame.size = 100;
    flame.sizeChange = -10;
    fire->EmitBlim(flame);
    // A glide of the emitter is not taken back off its flames.
    fire->SetPosition({Units(1.0), 0, 0});
    fire->Process();
    const sBlim& after = fire->Blims()[0];
    EXPECT_EQ(fire->GetPosition().x, Units(1.0));
    EXPECT_EQ(after.position.x, 500);
    EXPECT_EQ(after.position.y, -600);
    EXPECT_EQ(after.position.z, 350);
    EXPECT_EQ(after.life, 29);
    EXPECT_EQ(after.size, 90);
    EXPECT_EQ(after.fadeLevel, 21);
    // 0.95 of the horizontal speed; red, green and blue drop by 2, 4, 5.
    EXPECT_EQ(after.velocity.x, 400 * 3891 >> 12);
    EXPECT_EQ(after.velocity.y, -400 * 3891 >> 12);
    EXPECT_EQ(after.velocity.z, 50);
    EXPECT_EQ(after.colour, 29 | 27 << 5 | 26 << 10);

    // A flame whose fade would go below 0 goes at once.
    MutableBlim(*fire, 0).fadeLevel = 0;
    fire->Process();
    EXPECT_EQ(fire->LiveCount(), 0);
}

TEST_F(FireEmittersTest, AFlameTooFarFromTheLeanIsTurnedBackAndSpinsTheOtherWay) {
    // No player: the lean is 0 and the view axis +y.
    struct sCase {
        int16_t angle;
        int16_t spin;
        uint8_t mirror;
        bool turned;
    };
    const sCase cases[] = {
        {8092, 100, 0, false}, {8093, 100, 0, true}, {-8092, -100, 0, false}, {-8093, -100, 1, true},
    };
    constexpr int16_t kSize = 400;
    constexpr int16_t kRise = 100;
    for (const sCase& c : cases) {
        auto* fire = CreateFireEmitter({0, 0, 0});
        ASSERT_NE(fire, nullptr);
        sBlim flame = BlimAt(10, 20, 30, 31);
        flame.angle = c.angle;
        flame.angularVelocity = c.spin;
        flame.mirrorBits = c.mirror;
        flame.velocity = {0, 0, kRise};
        flame.size = kSize;
        fire->EmitBlim(flame);
        fire->Process();
        const sBlim& after = fire->Blims()[0];
        if (!c.turned) {
            EXPECT_EQ(after.angle, c.angle + c.spin);
            EXPECT_EQ(after.angularVelocity, c.spin);
            EXPECT_EQ(after.position.x, 10);
        } else {
            // Side = rise x view axis = -x: a hop of the flame's size across
            // (back when it was mirrored), then its size along its rise.
            EXPECT_EQ(after.angle, 0) << c.angle;
            EXPECT_EQ(after.angularVelocity, -c.spin) << c.angle;
            EXPECT_EQ(after.mirrorBits, c.mirror ^ 1) << c.angle;
            EXPECT_EQ(after.position.x, c.mirror ? 10 + kSize : 10 - kSize) << c.angle;
            EXPECT_EQ(after.position.z, 30 + kRise + (kSize * kRise >> 12)) << c.angle;
        }
        EXPECT_EQ(after.position.y, 20);
        fire->Delete(true);
    }
}

TEST_F(FireEmittersTest, HalfWayUpAFlameMaySendAPuffToTheSharedSmoke) {
    PlaceViewer({0, 0, 0}, 0);
    sParticleManager::SetUp(ParticleManagerRecord(0), {0, 0, 0}, 0);
    const cParticleEmitterBase* smoke = ParticleManagerRecord(0).smoke.Get();
    ASSERT_NE(smoke, nullptr);
    auto* fire = CreateFireEmitter({0, Units(2.0), 0});
    ASSERT_NE(fire, nullptr);
    fire->SetOnScreen(true);
    for (int32_t i = 0; i < fire->Capacity(); ++i) fire->EmitFlame(kFixedOne);
    ASSERT_EQ(fire->LiveCount(), fire->Capacity());
    // Lives 31, 29, 27, 25: the third update reaches 25.
    fire->Process();
    fire->Process();
    EXPECT_EQ(smoke->LiveCount(), 0);
    fire->Process();
    ASSERT_GT(smoke->LiveCount(), 0);
    EXPECT_LT(smoke->LiveCount(), fire->Capacity());
    // Each puff starts 0.2 of the way from the player to the flame, in the
    // emitter's units, and is 4121 across.
    const int32_t own = fire->ToBlimUnits(Units(2.0)) * 819 >> 12;
    for (const sBlim& puff : smoke->Blims()) {
        if (!puff.alive) continue;
        EXPECT_EQ(puff.size, 4121);
        bool matched = false;
        for (const sBlim& flame : fire->Blims()) {
            matched |= puff.position.x == (flame.position.x * 819 >> 12) &&
                       puff.position.y == own + (flame.position.y * 819 >> 12);
        }
        EXPECT_TRUE(matched);
    }
}

// --- petrol flame ---

TEST_F(FireEmittersTest, APetrolFlameFadesInThenOutAndGoesWhenItHasShrunkAway) {
    auto* petrol = new cParticleEmitterPetrolFlame({0, 0, 0}, kFixedOne / 2);
    ASSERT_NE(petrol, nullptr);
    EXPECT_TRUE(petrol->Renderable().IsAdditive());
    EXPECT_EQ(petrol->FrameIndex(), 5);
    petrol->Emit();
    petrol->Emit();
    ASSERT_EQ(petrol->LiveCount(), 2);
    const sBlim& first = petrol->Blims()[0];
    const sBlim& second = petrol->Blims()[1];
    EXPECT_EQ(first.colour, 10 | 10 << 5 | 31 << 10);
    EXPECT_EQ(first.fadeLevel, 0);
    EXPECT_EQ(first.fadeStep, 3);
    EXPECT_EQ(first.angularVelocity, 0);
    EXPECT_GE(first.life, 25);
    EXPECT_LT(first.life, 35);
    // Four times the pool's size, shrinking by 0.5 per update.
    EXPECT_EQ(first.size, petrol->ToBlimUnits(2 * kFixedOne));
    EXPECT_EQ(first.sizeChange, petrol->ToBlimUnits(-kFixedOne / 2));
    // Each flame starts higher and rises faster than the one before.
    EXPECT_EQ(first.position.z, petrol->ToBlimUnits(kFixedOne / 2));
    EXPECT_GT(second.position.z, first.position.z);
    EXPECT_GT(second.velocity.z, first.velocity.z);

    // Fades in by 3 to above 7, then out by 2; gone once its size is 0.
    const uint8_t levels[] = {3, 6, 9};
    for (uint8_t level : levels) {
        petrol->Process();
        EXPECT_EQ(first.fadeLevel, level);
    }
    EXPECT_EQ(first.fadeStep, -2);
    EXPECT_EQ(petrol->LiveCount(), 2);
    petrol->Process();
    EXPECT_EQ(petrol->LiveCount(), 0);
}

// --- flame thrower ---

TEST_F(FireEmittersTest, ALimitedJetStopsAtItsReachAndBurnsOutThere) {
    struct sCase {
        const char* what;
        int32_t speed;
        int32_t reach;
        bool limited;
        // The stop life the flame carries, and the updates it moves for.
        uint8_t stopLife;
        int32_t movingUpdates;
    };
    // The jet flies at 0.6 of the velocity given: 10.0 gives 6.0 per update.
    const sCase cases[] = {
        {"limited to 30.0", Units(10.0), Units(30.0), true, 50 - 2 * 5, 5},
        {"limited to 61.0", Units(10.0), Units(61.0), true, 50 - 2 * 10, 10},
        {"unlimited", Units(10.0), Units(30.0), false, 0, 19},
        {"farther than it ever flies", Units(10.0), Units(1000.0), true, 0, 19},
        {"standing still", 0, Units(30.0), true, 0, 0},
    };
    cTestEntity owner(53, 0);
    for (const sCase& c : cases) {
        auto* jet = new cParticleEmitterFlameThrower(owner);
        ASSERT_NE(jet, nullptr);
        EXPECT_EQ(jet->Owner(), &owner);
        jet->EmitJet({c.speed, 0, 0}, {0, 0, 0}, kFixedOne, c.limited, {c.reach, 0, 0});
        ASSERT_EQ(jet->LiveCount(), 1);
        const sBlim& flame = jet->Blims()[0];
        EXPECT_EQ(static_cast<uint8_t>(flame.fadeStep), c.stopLife) << c.what;
        const int16_t step = flame.velocity.x;
        EXPECT_EQ(step, jet->ToBlimUnits(c.speed * 2457 >> 12)) << c.what;
        int32_t moving = 0;
        while (jet->LiveCount() != 0) {
            const int16_t x = flame.position.x;
            jet->Process();
            if (jet->LiveCount() != 0 && flame.position.x != x) ++moving;
        }
        EXPECT_EQ(moving, c.movingUpdates) << c.what;
        if (c.limited && c.stopLife != 0) {
            // It stands within one update's flight short of the reach.
            const int32_t flown = jet->ToWorldUnits(moving * step);
            EXPECT_LE(flown, c.reach) << c.what;
            EXPECT_GT(flown, c.reach - (c.speed * 2457 >> 12) - kFixedOne / 8) << c.what;
        }
        jet->Delete(true);
    }
}

TEST_F(FireEmittersTest, AJetFlameBurnsUpCoolingThenFadesOutBelowLife23) {
    cTestEntity owner(53, 0);
    auto* jet = new cParticleEmitterFlameThrower(owner);
    ASSERT_NE(jet, nullptr);
    EXPECT_EQ(jet->FrameIndex(), 11);
    jet->EmitJet({0, 0, kFixedOne}, {Units(4.0), 0, 0}, kFixedOne, false, {});
    const sBlim& flame = jet->Blims()[0];
    EXPECT_EQ(flame.life, 50);
    EXPECT_EQ(flame.fadeLevel, 1);
    EXPECT_EQ(flame.size, jet->ToBlimUnits(kFixedOne));
    EXPECT_EQ(flame.sizeChange, jet->ToBlimUnits(1229));
    // Turned sideways by at most a quarter of the offset.
    EXPECT_EQ(flame.position.x, jet->ToBlimUnits(Units(4.0)));
    EXPECT_LE(std::abs(flame.position.y), jet->ToBlimUnits(kFixedOne));
    // Up by 10 per update to 31 while its life is 23 or more (cooling by 2,
    // 4 and 6 per channel), then down by 5; freed below 1.
    const uint8_t levels[] = {11, 21, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 26, 21, 16, 11, 6, 1};
    for (uint8_t level : levels) {
        jet->Process();
        ASSERT_EQ(jet->LiveCount(), 1);
        EXPECT_EQ(flame.fadeLevel, level) << "life " << flame.life;
    }
    EXPECT_EQ(flame.colour, 5 | 3 << 5 | 1 << 10);
    jet->Process();
    EXPECT_EQ(jet->LiveCount(), 0);
}

TEST_F(FireEmittersTest, ConsecutiveJetFlamesSpinOppositeWays) {
    cTestEntity owner(53, 0);
    for (uint32_t seed : {0u, 1u, 2u}) {
        SeedRandomStreams(seed);
        auto* jet = new cParticleEmitterFlameThrower(owner);
        ASSERT_NE(jet, nullptr);
        constexpr int32_t kFlames = 8;
        for (int32_t i = 0; i < kFlames; ++i) jet->EmitJet({Units(1.0), 0, 0}, {}, kFixedOne, false, {});
        for (int32_t i = 0; i < kFlames; ++i) {
            const sBlim& flame = jet->Blims()[static_cast<size_t>(i)];
            const bool forward = i % 2 == 0;
            EXPECT_EQ(flame.angle > 0, forward) << "seed " << seed << " flame " << i;
            EXPECT_EQ(flame.angularVelocity >= 0, forward) << "seed " << seed << " flame " << i;
            EXPECT_LT(std::abs(flame.angularVelocity), forward ? 0x4000 : 5461);
        }
        jet->Delete(true);
    }
}

TEST_F(FireEmittersTest, AJetFlameThatSmokesStopsWhereItIs) {
    PlaceViewer({0, 0, 0}, 0);
    sParticleManager::SetUp(ParticleManagerRecord(0), {0, 0, 0}, 0);
    const cParticleEmitterBase* smoke = ParticleManagerRecord(0).smoke.Get();
    ASSERT_NE(smoke, nullptr);
    cTestEntity owner(53, 0);
    auto* jet = new cParticleEmitterFlameThrower(owner);
    ASSERT_NE(jet, nullptr);
    for (int32_t i = 0; i < jet->Capacity(); ++i) jet->EmitJet({Units(0.5), 0, 0}, {}, kFixedOne, false, {});
    // Lives 50 down to 24 in 13 updates.
    for (int32_t i = 0; i < 13; ++i) jet->Process();
    const int32_t puffs = smoke->LiveCount();
    ASSERT_GT(puffs, 0);
    int32_t stopped = 0;
    for (const sBlim& flame : jet->Blims()) {
        ASSERT_EQ(flame.life, 24);
        if (static_cast<uint8_t>(flame.fadeStep) == 251) ++stopped;
    }
    EXPECT_EQ(stopped, puffs);
    jet->Process();
    for (const sBlim& flame : jet->Blims()) {
        EXPECT_EQ(flame.velocity.x == 0, static_cast<uint8_t>(flame.fadeStep) == 251);
    }
}

TEST_F(FireEmittersTest, TheJetSetsTheFirstThingInItsConeAlight) {
    // The jet points along +y from the origin; the shooter stands there.
    enum eSpoil { kNone, kHigh, kFireProof, kShooter, kDead, kType44, kBurning, kRefuses, kFar, kOffCone, kInCone,
                  kBehind, kAtTheJet };
    struct sCase {
        const char* what;
        eSpoil spoil;
        int32_t range;
        bool ignites;
    };
    const sCase cases[] = {
        {"a ped ahead", kNone, 1000, true},
        {"the weapon's own range", kNone, -1, true},
        {"a range above 4095", kNone, 4096, false},
        {"30.0 above the jet", kHigh, 4095, false},
        {"fire-proof", kFireProof, 1000, false},
        {"the shooter", kShooter, 1000, false},
        {"dead", kDead, 1000, false},
        {"type 44", kType44, 1000, false},
        {"already burning", kBurning, 1000, false},
        {"refusing the damage", kRefuses, 1000, false},
        {"beyond the range", kFar, 500, false},
        {"21 degrees off the jet", kOffCone, 1000, false},
        {"19 degrees off the jet", kInCone, 1000, true},
        {"behind the jet", kBehind, 1000, false},
        {"standing where the jet starts", kAtTheJet, 1000, true},
    };
    const sWeaponInfo& info = GetWeaponInfo(16);
    ASSERT_GT(info.range, Units(5.0));
    // Kept out of the lists the jet searches: only the shooter is skipped.
    cTestEntity owner(53, 3);
    for (const sCase& c : cases) {
        auto* jet = new cParticleEmitterFlameThrower(owner);
        ASSERT_NE(jet, nullptr);
        // 5.0 ahead (range 500 is 3.9 units); 21 degrees off the jet's line.
        sFixedVector at = {0, Units(5.0), 0};
        if (c.spoil == kOffCone) at = {-(FixedSin(3822) * 5), FixedCos(3822) * 5, 0};
        if (c.spoil == kInCone) at = {-(FixedSin(3458) * 5), FixedCos(3458) * 5, 0};
        if (c.spoil == kBehind) at.y = -at.y;
        if (c.spoil == kAtTheJet) at = {};
        if (c.spoil == kHigh) at.z = Units(30.0);
        auto* target = new cBurnable(c.spoil == kType44 ? 44 : 53, 0);
        target->SetPosition(at);
        if (c.spoil == kFireProof) target->SetProofFlags(cEntity::kProofFire);
        if (c.spoil == kDead) target->Kill();
        target->onFire = c.spoil == kBurning;
        target->acceptsDamage = c.spoil != kRefuses;
        cEntity* shooter = c.spoil == kShooter ? target : &owner;

        jet->IgniteInCone(shooter, {0, kFixedOne, 0}, c.range);
        EXPECT_EQ(target->onFire, c.ignites || c.spoil == kBurning) << c.what;
        if (c.ignites) {
            EXPECT_EQ(target->igniter, shooter) << c.what;
            ASSERT_FALSE(target->offered.empty()) << c.what;
            const sDamageInfo& fire = target->offered.back();
            EXPECT_EQ(fire.damageKind, 5) << c.what;
            EXPECT_EQ(fire.amount, info.damage) << c.what;
            EXPECT_EQ(fire.attacker, shooter) << c.what;
            EXPECT_EQ(fire.direction.y, kFixedOne) << c.what;
            // A ped only burns; it takes no damage here.
            EXPECT_TRUE(target->damaged.empty()) << c.what;
        }
        target->Delete(true);
        jet->Delete(true);
    }
}

TEST_F(FireEmittersTest, TheJetIgnitesOneThingAtATimeAndAlsoDamagesAVehicle) {
    cTestEntity owner(53, 0);
    auto* jet = new cParticleEmitterFlameThrower(owner);
    ASSERT_NE(jet, nullptr);
    auto* car = new cBurnable(47, 4);
    car->SetPosition({0, Units(4.0), 0});
    auto* ped = new cBurnable(53, 0);
    ped->SetPosition({Units(0.5), Units(6.0), 0});
    jet->IgniteInCone(&owner, {0, kFixedOne, 0}, 2000);
    EXPECT_NE(car->onFire, ped->onFire);
    // The other one catches with the next burst.
    jet->IgniteInCone(&owner, {0, kFixedOne, 0}, 2000);
    EXPECT_TRUE(car->onFire);
    EXPECT_TRUE(ped->onFire);
    ASSERT_EQ(car->damaged.size(), 1u);
    EXPECT_EQ(car->damaged[0].damageKind, 5);
    EXPECT_TRUE(ped->damaged.empty());
}

TEST_F(FireEmittersTest, TheFireEmittersAreRegisteredUnderTheBase) {
    const sRegistryEntry entries[] = {
        {72, kParticlePool, 59, "cParticleEmitterFire"},
        {73, kParticlePool, 59, "cParticleEmitterFlameThrower"},
    };
    ExpectRegistered(entries);
}

}  // namespace
