// The splash, wake, contrail-puff and blood-spray emitters: what each puts
// into its blims, how the blims move and fade, and when the emitters emit
// and end.

#include "engine/world/WaterEmitters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/world/SimpleMover.h"
#include "engine/world/SprayEmitters.h"
#include "tests/engine/world/ParticleTestSupport.h"

namespace {

// Builds water and blood emitters one at a time and compares their blims with fixed-point results,
// where 4096 stands for 1.0 and right shifts round down. Some tests call a single step such as
// UpdateBlim, Process or Emit to see its exact effect; others run whole frames until the emitter
// removes itself, and watch it through a weak reference because a plain pointer would dangle. The
// mover declared here supplies the type id and velocity that a wake reads from its owner.
class cMovingOwner final : public cSimpleMover {
public:
    explicit cMovingOwner(int32_t typeId) : cSimpleMover(0, 0), mTypeId(typeId) {}
    // Answers from a field, so the same class can pass for a boat (41) or a swimming ped (53).
    int32_t GetTypeId() const override { return mTypeId; }
    void Render(const cBaseCam&) override {}
    int32_t mTypeId;
};

class WaterEmittersTest : public cParticleTest {};

// --- splash ---

TEST_F(WaterEmittersTest, EachSplashKindFillsItsFirstBlimFromTheSize) {
    struct sCase {
        const char* what;
        uint8_t kind;
        uint8_t frame;
        bool cameraFacing;
        int16_t size;
        int16_t sizeChange;
        uint16_t life;
        uint8_t level;
    };
    // size argument 4096 (blim): ring 0.7 and 0.1 of it; jet 0.1 of half of
    // it for both; foam 0.4 and 0.03 of it, with its own life and level.
    const sCase cases[] = {
        {"ring", 0, 14, true, 2867, 409, 40, 15},
        {"jet", 1, 15, false, 204, 204, 80, 30},
        {"foam", 2, 8, true, 1638, 123, 50, 8},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The count is shared by all splashes, so it is compared with its value just before this
        // one was made, not with zero.
        const int32_t liveBefore = cParticleEmitterWaterSplash::LiveSplashCount();
        auto* splash = new cParticleEmitterWaterSplash({0, 0, 0}, {0, 0, 0}, 4096, c.kind, 0, 0x1234);
        ASSERT_NE(splash, nullptr);
        EXPECT_EQ(cParticleEmitterWaterSplash::LiveSplashCount(), liveBefore + 1);
        EXPECT_EQ(splash->GetPosition().z, 409) << "raised by 0.1";
        EXPECT_EQ(splash->FrameIndex(), c.frame);
        EXPECT_EQ((splash->EmitterFlags() & cParticleEmitterBase::kCameraFacing) != 0, c.cameraFacing);
        EXPECT_EQ(splash->TintLevel(), 7u);
        EXPECT_NE(splash->EmitterFlags() & cParticleEmitterBase::kDestroyWhenEmpty, 0u);
        ASSERT_EQ(splash->LiveCount(), 1);
        const sBlim& blim = splash->Blims()[0];
        EXPECT_EQ(blim.size, c.size);
        // The products are cut or rounded to whole units: the ring's 0.1 of 4096 is 409.6 and
        // becomes 409, while the foam's 0.03 is 122.88 and becomes 123.
        EXPECT_EQ(blim.sizeChange, c.sizeChange);
        EXPECT_EQ(blim.life, c.life);
        EXPECT_EQ(blim.fadeLevel, c.level);
        splash->Delete(true);
        // Delete itself must lower the count, as no frame runs in between.
        EXPECT_EQ(cParticleEmitterWaterSplash::LiveSplashCount(), liveBefore);
    }
}

TEST_F(WaterEmittersTest, ARepeatingJetEmitsEveryFourFramesUntilMoreThanThreeBlimsLive) {
    auto* splash = new cParticleEmitterWaterSplash({0, 0, 0}, {0, 0, Units(1)}, 4096, 1, 1, 0x7FFF);
    ASSERT_EQ(splash->LiveCount(), 1);
    // 1.2 up plus 0.5 for a repeating jet, in blim units of 4.0.
    EXPECT_EQ(splash->Blims()[0].velocity.z, ((4096 * 78640 >> 16) + 2048) >> 2);
    EXPECT_EQ(splash->Blims()[0].fadeStep, -1);
    std::vector<int32_t> emittedAt;
    // Runs well past the last expected emission at 13, so a jet that kept repeating would show up
    // again at 17 and 21.
    for (int32_t process = 1; process <= 24; ++process) {
        const uint8_t before = splash->LiveCount();
        splash->Process();
        // The counter is stepped by hand once for each Process call, so four frames here are four
        // calls.
        AdvanceFrameCounter();
        // Blims start with a life of 80 and cannot run out within 24 frames at two a frame, so a
        // rise in the count marks an emission.
        if (splash->LiveCount() > before) emittedAt.push_back(process);
    }
    // The one at which 4 blims lived was the last.
    EXPECT_EQ(emittedAt, (std::vector<int32_t>{1, 5, 9, 13}));
    EXPECT_FALSE(splash->IsRepeating());
}

TEST_F(WaterEmittersTest, ASplashEndsWithItsLastBlim) {
    cWeakRef splash;
    splash.Assign(new cParticleEmitterWaterSplash({0, 0, 0}, {0, 0, 0}, 4096, 0, 0, 0x7FFF));
    // Taken after the splash was made, so it includes it and must end one lower.
    const int32_t live = cParticleEmitterWaterSplash::LiveSplashCount();
    // Life 40, two a frame.
    for (int32_t frame = 0; frame < 30 && splash.Target() != nullptr; ++frame) RunFrame();
    // A life of 40 at two a frame lasts about 20 frames. The limit of 30 leaves some slack and
    // makes a splash that never ends fail here instead of looping forever.
    EXPECT_EQ(splash.Target(), nullptr);
    EXPECT_EQ(cParticleEmitterWaterSplash::LiveSplashCount(), live - 1);
}

TEST_F(WaterEmittersTest, SplashBlimsShrinkSlowAndFadeByKind) {
    struct sCase {
        const char* what;
        uint8_t kind;
        uint32_t frame;
        sBlim start;
        sShortVector velocity;  // after the update
        int16_t sizeChange;
        uint8_t level;
    };
    sBlim ring = BlimAt(0, 0, 0, 40);
    ring.sizeChange = 1000;
    ring.fadeLevel = 15;
    sBlim jet = BlimAt(0, 0, 0, 40);
    jet.velocity = {1000, -1000, 1000};
    jet.fadeLevel = 20;
    // Copied once the jet's velocity and level are set, so the two differ only in life, 9 against
    // 40.
    sBlim lateJet = jet;
    lateJet.life = 9;
    constexpr int16_t kDragged = 1000 * 3686 >> 12;
    // Rounding down makes the signs differ: 1000 becomes 899 but -1000 becomes -900. The upward
    // part then loses 66 for the fall and ends at 833.
    constexpr sShortVector kSlowed{kDragged, (-1000 * 3686) >> 12, kDragged - 66};
    const sCase cases[] = {
        // x 0.8, a level off on every fourth frame only.
        {"ring on a fourth frame", 0, 8, ring, {0, 0, 0}, 1000 * 819 >> 10, 14},
        {"ring between", 0, 9, ring, {0, 0, 0}, 1000 * 819 >> 10, 15},
        // x 0.9 and 0.065 down (267 / 4 in blim units); 1 level on even frames,
        // 5 near the end of its life.
        {"jet on an even frame", 1, 2, jet, kSlowed, 0, 19},
        {"jet on an odd frame", 1, 3, jet, kSlowed, 0, 20},
        {"jet near its end", 1, 3, lateJet, kSlowed, 0, 15},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto* splash = new cParticleEmitterWaterSplash({0, 0, 0}, {0, 0, 0}, 4096, c.kind, 0, 0);
        // Replaces the blim the constructor made, so the expected values depend only on the case
        // and not on the splash's size or velocity.
        MutableBlim(*splash, 0) = c.start;
        // The fade depends on the frame number, so the counter must be set before the update.
        // Frame 3 is odd, which is why the late jet loses just 5 levels, from 20 to 15.
        SetFrameCounter(c.frame);
        splash->UpdateBlim(MutableBlim(*splash, 0));
        const sBlim& blim = splash->Blims()[0];
        EXPECT_EQ(blim.velocity.x, c.velocity.x);
        EXPECT_EQ(blim.velocity.y, c.velocity.y);
        EXPECT_EQ(blim.velocity.z, c.velocity.z);
        EXPECT_EQ(blim.sizeChange, c.sizeChange);
        EXPECT_EQ(blim.fadeLevel, c.level);
        splash->Delete(true);
    }
}

TEST_F(WaterEmittersTest, ASplashBlimFarOutIsRetiredAtTheNextUpdate) {
    auto* splash = new cParticleEmitterWaterSplash({0, 0, 0}, {0, 0, 0}, 4096, 2, 0, 0);
    // One unit beyond 20480, which is 5 times 4096, with plenty of life left, so distance alone
    // must retire the blim.
    MutableBlim(*splash, 0) = BlimAt(0, 20481, 0, 40);
    splash->UpdateBlim(MutableBlim(*splash, 0));
    EXPECT_EQ(splash->Blims()[0].life, 0) << "not stepped on into a wrapped life";
    // Retiring takes two steps: UpdateBlim only sets the life to 0, and this pass over the blims
    // then drops it from the live count.
    splash->UpdateBlims(true);
    EXPECT_EQ(splash->LiveCount(), 0);
    splash->Delete(true);
}

TEST_F(WaterEmittersTest, AJetsVelocityIsScaledInPlaceAndRaisedWhileRepeating) {
    for (const uint8_t repeating : {uint8_t{0}, uint8_t{1}}) {
        SCOPED_TRACE(repeating);
        auto* splash = new cParticleEmitterWaterSplash({0, 0, 0}, {0, 0, 0}, 4096, 1, repeating, 0);
        sFixedVector direction{Units(1), Units(-2), 0};
        // The argument is both input and output: x goes from 4096 to 4915 and y from -8192 to
        // -9830. A caller that still needs the unscaled direction must keep a copy.
        splash->SetJetVelocity(direction);
        EXPECT_EQ(direction.x, 4096 * 4915 >> 12);
        EXPECT_EQ(direction.y, -8192 * 4915 >> 12);
        const sShortVector& velocity = splash->SpawnTemplate().velocity;
        EXPECT_EQ(velocity.x, direction.x >> 2);
        // The shift rounds down here too, so -9830 becomes -2458.
        EXPECT_EQ(velocity.y, direction.y >> 2);
        // The lift of 0.5 is 2048, or 512 in blim units. It goes to the template, and without
        // repeating the level direction leaves z at 0.
        EXPECT_EQ(velocity.z, repeating ? 2048 >> 2 : 0);
        splash->Delete(true);
    }
}

// --- wake and contrail puffs ---

TEST_F(WaterEmittersTest, ATrailPointCoveredByTheLastBrightBlimIsSkipped) {
    struct sCase {
        const char* what;
        int32_t offsetX;
        uint8_t lastLevel;
        bool emits;
    };
    // The trail's size 1.0 is 409 blim units at scale 10.0 (inverse 409):
    // 409^2 masked reaches about 404.
    const sCase cases[] = {
        {"same point, bright", 0, 30, false},
        {"0.9 away, bright", Units(0.9), 30, false},
        {"1.1 away, bright", Units(1.1), 30, true},
        {"same point, level 10", 0, 10, false},
        {"same point, level 9", 0, 9, true},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto* owner = new cTestEntity(19, 2);
        auto* wake = new cBoatWakeEmitter(*owner);
        // With no last blim there is nothing to cover the first point, so the first EmitTrail must
        // emit.
        EXPECT_EQ(wake->LastBlim(), nullptr);
        wake->EmitTrail({0, 0, 0}, Units(1));
        ASSERT_NE(wake->LastBlim(), nullptr);
        EXPECT_EQ(wake->LiveCount(), 1);
        EXPECT_EQ(wake->LastBlim()->size, 409);
        // The wake holds a single blim, so changing blim 0 changes the last one, which the next
        // call compares against. Level 10 still counts as bright and 9 does not.
        MutableBlim(*wake, 0).fadeLevel = c.lastLevel;
        wake->EmitTrail({c.offsetX, 0, 0}, Units(1));
        // An offset of 0.9 is 368 blim units and 1.1 is 449, on either side of the reach of about
        // 404.
        EXPECT_EQ(wake->LiveCount(), c.emits ? 2 : 1);
        EXPECT_NE(wake->EmitterFlags() & cParticleEmitterBase::kDestroyWhenEmpty, 0u);
        wake->Delete(true);
        owner->Delete(true);
    }
}

TEST_F(WaterEmittersTest, AWakeFadesInWithItsBoatsSpeed) {
    struct sCase {
        const char* what;
        int32_t ownerType;
        int32_t speed;
        uint8_t level;
    };
    // Speed is cut to a multiple of 15 before the shift: 0x1000 is 4096, cut to 4095, which gives
    // level 1 where the uncut value would give 2. 0xEFFF gives 29, one short of full. The ped has
    // the slow boat's speed yet gets 30, so the fade-in applies to the boat only.
    const sCase cases[] = {
        {"slow boat", 41, 0x1000, (0x1000 - 0x1000 % 15) >> 11},
        {"boat just below full", 41, 0xEFFF, (0xEFFF - 0xEFFF % 15) >> 11},
        {"fast boat", 41, 0xF000, 30},
        {"swimming ped", 53, 0x1000, 30},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto* owner = new cMovingOwner(c.ownerType);
        owner->SetVelocity({0, c.speed, 0});
        auto* wake = new cBoatWakeEmitter(*owner);
        wake->Emit(owner);
        ASSERT_EQ(wake->LiveCount(), 1);
        const sBlim& blim = wake->Blims()[0];
        EXPECT_EQ(blim.fadeLevel, c.level);
        EXPECT_EQ(blim.fadeStep, -4);
        EXPECT_EQ(blim.life, 20);
        // 0.6 behind the mover (forward +y), at scale 10.0.
        EXPECT_EQ(blim.position.y, (-2457 * 409) >> 12);
        wake->Delete(true);
        owner->Delete(true);
    }
}

TEST_F(WaterEmittersTest, AWakeWhoseOwnerIsGoneKeepsItsBlims) {
    auto* owner = new cTestEntity(41, 2);
    cWeakRef wake;
    wake.Assign(new cBoatWakeEmitter(*owner));
    wake.Get<cBoatWakeEmitter>()->EmitTrail({0, 0, 0}, Units(1));
    owner->Delete(true);
    // A frame must pass with the owner gone, to show that the wake neither ends with it nor loses
    // its trail.
    RunFrame();
    ASSERT_NE(wake.Target(), nullptr);
    EXPECT_EQ(wake.Get<cBoatWakeEmitter>()->LiveCount(), 1);
    for (int32_t frame = 0; frame < 40 && wake.Target() != nullptr; ++frame) RunFrame();
    EXPECT_EQ(wake.Target(), nullptr) << "gone once its trail has faded";
}

TEST_F(WaterEmittersTest, ContrailPuffsAreWhiteWideAndDriftWithTheirVelocity) {
    // Made from a position instead of an owner, unlike the wakes above.
    auto* contrail = new cBoatWakeEmitter(sFixedVector{0, 0, 0});
    EXPECT_EQ(contrail->Capacity(), 30);
    EXPECT_NE(contrail->EmitterFlags() & cParticleEmitterBase::kCameraFacing, 0u);
    contrail->EmitContrailPuff({Units(0.5), 0, Units(3)});
    ASSERT_EQ(contrail->LiveCount(), 1);
    const sBlim& puff = contrail->Blims()[0];
    EXPECT_EQ(puff.life, 150);
    EXPECT_EQ(puff.colour, 0x7FFF);
    EXPECT_EQ(puff.fadeLevel, 30);
    EXPECT_EQ(puff.fadeStep, 0);
    // Scale 15.0: inverse 273.
    EXPECT_EQ(puff.size, 7372 * 273 >> 12);
    EXPECT_EQ(puff.velocity.x, 2048 * 273 >> 12);
    EXPECT_EQ(puff.velocity.z, 0) << "drifts level";
    EXPECT_EQ(puff.position.z, 409);
    // The sideways position is held only to a range, about 0.3 either way at this scale, since it
    // is not one fixed value.
    EXPECT_GE(puff.position.x, -81);
    EXPECT_LE(puff.position.x, 80);
    contrail->Delete(true);
}

// --- blood ---

TEST_F(WaterEmittersTest, ABloodDropSlowsAndFalls) {
    cWeakRef spray;
    spray.Assign(new cParticleEmitterBloodSpray({0, 0, 0}, {Units(1), 0, 0}));
    auto* emitter = spray.Get<cParticleEmitterBloodSpray>();
    ASSERT_EQ(emitter->LiveCount(), 1);
    // A reference into the emitter's blims, so the checks after UpdateBlim see the new values. It
    // must not be used once frames run, as the emitter may then be gone.
    const sBlim& drop = emitter->Blims()[0];
    EXPECT_EQ(drop.colour, 0x040D);
    EXPECT_EQ(drop.fadeLevel, 30);
    EXPECT_EQ(drop.velocity.x, 1024);
    // The spray was given no upward speed, so this lift of 409 comes from the emitter itself.
    EXPECT_EQ(drop.velocity.z, 409);
    emitter->UpdateBlim(MutableBlim(*emitter, 0));
    EXPECT_EQ(drop.velocity.x, 1024 * 3891 >> 12);
    // Drag comes first and the fall second: 409 slows to 388, then loses 133 to leave 255.
    EXPECT_EQ(drop.velocity.z, (409 * 3891 >> 12) - 133);
    EXPECT_EQ(drop.life, 13);
    for (int32_t frame = 0; frame < 10 && spray.Target() != nullptr; ++frame) RunFrame();
    EXPECT_EQ(spray.Target(), nullptr);
}

TEST_F(WaterEmittersTest, TheWaterEmitterClassesAreRegisteredUnderTheBase) {
    // Each entry gives the class id, its pool, the parent's id and the name; the four classes
    // share parent 59.
    const sRegistryEntry entries[] = {
        {60, kParticlePool, 59, "cBoatSprayEmitter"},
        {61, kParticlePool, 59, "cBoatWakeEmitter"},
        {62, kParticlePool, 59, "cParticleEmitterBloodSpray"},
        {79, kParticlePool, 59, "cParticleEmitterWaterSplash"},
    };
    ExpectRegistered(entries);
}

}  // namespace
