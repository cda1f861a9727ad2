// The pieces of smashed props: wood splinters, garbage, glass, paper,
// billboard panels and fence slats, and the splat of a landing piece. What
// each throws and when, their colours by daylight and fog, how the pieces
// move, and that every emitter goes once its pieces are gone.

#include "engine/world/SmashedPropEmitters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

#include "engine/renderer/TimeCycle.h"
#include "engine/world/SimpleMover.h"
#include "tests/engine/renderer/UniformTimeCycle.h"
#include "tests/engine/world/ParticleTestSupport.h"

namespace {

// All three five-bit channels at 31, with the top bit clear.
constexpr uint16_t kWhite = 0x7FFF;

// Red lies in the low five bits, green above it and blue on top: (8, 16, 31) is 8 + 512 + 31744 =
// 0x7E08. Nothing is masked, so an argument above 31 would run into the next channel.
uint16_t Rgb555(int32_t r, int32_t g, int32_t b) { return static_cast<uint16_t>(r | g << 5 | b << 10); }
int32_t Hours(double h) { return static_cast<int32_t>(h * cTimeCycle::kHour); }

// A prop the garbage follows; it is never processed, so it keeps the
// velocity it is given.
class cMovingProp final : public cSimpleMover {
public:
    cMovingProp() : cSimpleMover(1, 0) {}
    int32_t GetTypeId() const override { return 35; }
    void Render(const cBaseCam&) override {}
};

class SmashedPropEmittersTest : public cParticleTest {
protected:
    void SetUp() override {
        cParticleTest::SetUp();
        // A black fog (the default) unless a test sets another, and noon.
        ASSERT_TRUE(TimeCycle().LoadFromBytes(UniformTimeCycleBytes({0, 0, 0})));
        // The light depends on the clock, so a fixed hour keeps the expected colours the same from
        // run to run.
        TimeCycle().SetClock(Hours(12), true);
    }
    void TearDown() override {
        // The time cycle is shared, so a fog set by one test is put back to black before the next
        // can see it.
        ASSERT_TRUE(TimeCycle().LoadFromBytes(UniformTimeCycleBytes({0, 0, 0})));
        cParticleTest::TearDown();
    }

    // The result points into the emitter's own array. The pointers show later updates of the
    // pieces and must not be used after the emitter is deleted.
    static std::vector<const sBlim*> LiveBlims(const cParticleEmitterBase& emitter) {
        std::vector<const sBlim*> live;
        for (const sBlim& blim : emitter.Blims()) {
            if (blim.alive) live.push_back(&blim);
        }
        return live;
    }
    // Pieces emitted in the last Process: stepped once from their life.
    static int32_t NewPieces(const cParticleEmitterBase& emitter, uint16_t life) {
        int32_t count = 0;
        // A new piece is updated in the same Process that emits it, and an update takes 2 off its
        // life: one of life 30 shows 28 at once and 26 a frame later. Matching life - 2 therefore
        // leaves out the older pieces.
        for (const sBlim* blim : LiveBlims(emitter)) count += blim->life == life - 2 ? 1 : 0;
        return count;
    }
    // Processes until the emitter asks to go; the processes it took, or
    // limit + 1.
    static int32_t ProcessesUntilGone(cParticleEmitterBase& emitter, int32_t limit) {
        for (int32_t n = 1; n <= limit; ++n) {
            emitter.Process();
            if (emitter.IsDying()) return n;
        }
        return limit + 1;
    }
    // A piece as it was emitted, from one base step later.
    static sShortVector StartOf(const sBlim& blim) {
        return {static_cast<int16_t>(blim.position.x - blim.velocity.x),
                static_cast<int16_t>(blim.position.y - blim.velocity.y),
                static_cast<int16_t>(blim.position.z - blim.velocity.z)};
    }
};

// --- the shared make-up ---

TEST_F(SmashedPropEmittersTest, ThePieceEmittersStartFromTheCommonTemplate) {
    // The emitters are built by a function and not listed ready-made, so only one of them exists
    // at a time and it can be deleted before the next is made.
    struct sCase {
        const char* what;
        std::function<cParticleEmitterBase*()> make;
        uint8_t capacity;
        int32_t scale;
        uint8_t frame;
        bool textured;
        uint16_t life;
        int16_t size, sizeChange, spin, rise, height;
        uint8_t level;
    };
    cMovingProp* prop = new cMovingProp;
    const sCase cases[] = {
        {"wood", [] { return new cParticleEmitterSmashedWood({0, 0, 0}, 0, 0, 0, 255, 255, 255, 0); },
         12, 4 * kFixedOne, 19, true, 120, 1228, -40, 3000, 819, 0, 31},
        {"garbage with a prop", [&] { return new cParticleEmitterGarbage({0, 0, 0}, 500, prop); },
         12, 4 * kFixedOne, 19, true, 30, 500, -8, 3000, 819, 2048, 31},
        {"garbage alone", [] { return new cParticleEmitterGarbage({0, 0, 0}, 500, nullptr); },
         8, 4 * kFixedOne, 19, true, 30, 500, -8, 3000, 819, 2048, 31},
        {"glass", [] { return new cParticleEmitterSmashedGlass({0, 0, 0}); },
         2, 4 * kFixedOne, 19, true, 60, 1228, -40, 2000, 819, 0, 31},
        {"textured paper", [] { return new cParticleEmitterPaper({0, 0, 0}, 5, 300, 0, 0, 0, 1u << 24); },
         5, 4 * kFixedOne, 9, true, 120, 300, 0, 2000, 819, 2048, 31},
        {"plain paper", [] { return new cParticleEmitterPaper({0, 0, 0}, 7, 300, 0, 0, 0, 0); },
         7, 4 * kFixedOne, 0, false, 120, 300, 0, 2000, 819, 2048, 15},
        {"billboard", [] { return new cParticleEmitterSmashedBillBoard({0, 0, 0}, {kFixedOne, 0, 0}, 0); },
         21, 4 * kFixedOne, 19, true, 120, 1228, -57, 3000, 819, 0, 31},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        cParticleEmitterBase* emitter = c.make();
        ASSERT_NE(emitter, nullptr);
        EXPECT_EQ(emitter->GetTypeId(), cParticleEmitterBase::kTypeId);
        EXPECT_EQ(emitter->Capacity(), c.capacity);
        EXPECT_EQ(emitter->Scale(), c.scale);
        EXPECT_EQ(emitter->FrameIndex(), c.frame);
        EXPECT_EQ(emitter->Texture() != 0, c.textured);
        EXPECT_EQ(emitter->EmitterFlags() & cParticleEmitterBase::kCameraFacing, 0u);
        EXPECT_NE(emitter->EmitterFlags() & cParticleEmitterBase::kDestroyWhenEmpty, 0u);
        EXPECT_NE(emitter->EmitterFlags() & cParticleEmitterBase::kTemplateReady, 0u);
        // The template is what a piece starts from before its own random changes. It can be read
        // here although nothing has been thrown yet.
        const sBlim& t = emitter->SpawnTemplate();
        EXPECT_EQ(t.life, c.life);
        EXPECT_EQ(t.colour, kWhite);
        EXPECT_EQ(t.size, c.size);
        EXPECT_EQ(t.sizeChange, c.sizeChange);
        EXPECT_EQ(t.angularVelocity, c.spin);
        EXPECT_EQ(t.velocity.z, c.rise);
        EXPECT_EQ(t.position.z, c.height);
        EXPECT_EQ(t.fadeLevel, c.level);
        EXPECT_EQ(t.fadeStep, 0);
        // Wood throws while it is being constructed, but the wood in this table has size 0 and so
        // has nothing to throw.
        EXPECT_EQ(emitter->LiveCount(), 0) << "nothing flies before the first frame";
        emitter->Delete(true);
    }
    // Deleted last, because the garbage emitter in the table was given this prop.
    prop->Delete(true);
}

TEST_F(SmashedPropEmittersTest, OnlyTheSlatsHaveAClassOfTheirOwn) {
    const sRegistryEntry entries[] = {{76, kParticlePool, 59, "cParticleEmitterSmashedSlats"}};
    ExpectRegistered(entries);
    auto* slats = new cParticleEmitterSmashedSlats({0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0, 0, 0, 0);
    EXPECT_EQ(slats->GetTypeId(), 76);
    EXPECT_EQ(slats->Capacity(), 6);
    // 0x70000 is 112 * 4096, so a step of 1 in a slat's position is 112 world units, against 4 for
    // the other emitters. Slat positions are coarse: 2.0 units are only 72 steps.
    EXPECT_EQ(slats->Scale(), 0x70000);
    EXPECT_EQ(slats->GetRadius(), Units(10.0));
    EXPECT_EQ(slats->Texture(), 0);
    EXPECT_EQ(slats->FrameIndex(), 0);
    slats->Delete(true);
    // The top byte of the last word picks the textured form. With 0 there the slats above had no
    // texture and frame 0.
    slats = new cParticleEmitterSmashedSlats({0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0, 0, 0, 1u << 24);
    EXPECT_NE(slats->Texture(), 0);
    EXPECT_EQ(slats->FrameIndex(), 24);
    slats->Delete(true);
}

// --- wood ---

TEST_F(SmashedPropEmittersTest, WoodThrowsASplinterPerQuarterUnitOfSizeUpToTwelve) {
    struct sCase {
        int16_t size;
        int32_t splinters;
    };
    // The count is size >> 10, held between 0 and 12. 1023 gives 0 and 1024 gives 1; 0x2FFF gives
    // 11 and 0x3000 gives 12. 0x7FFF would give 31 and is cut to 12, and a negative size gives
    // none.
    const sCase cases[] = {{-4096, 0}, {0, 0},      {1023, 0},   {1024, 1},   {2047, 1},
                           {8192, 8},  {0x2FFF, 11}, {0x3000, 12}, {0x7FFF, 12}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.size);
        auto* wood = new cParticleEmitterSmashedWood({0, 0, 0}, 0, 0, c.size, 255, 255, 255, 0);
        EXPECT_EQ(wood->LiveCount(), c.splinters) << "at once, at construction";
        if (c.splinters == 0) {
            // With no splinters there is nothing to wait for. The emitter marks itself as dying in
            // the first Process, and the deferred delete frees it, so this branch must skip the
            // Delete at the end of the loop.
            EXPECT_EQ(ProcessesUntilGone(*wood, 1), 1) << "goes when first processed";
            ProcessLists().RunDeferredDeletes();
            continue;
        }
        // Spread 0.04 of the size, in blim units.
        const int32_t spread = c.size * 163 >> 12;
        for (const sBlim* blim : LiveBlims(*wood)) {
            EXPECT_EQ(blim->position.z, 2048);
            EXPECT_LE(std::abs(blim->position.x), 1024);
            EXPECT_LE(std::abs(blim->position.y), 1024);
            EXPECT_GE(blim->velocity.x, -spread);
            EXPECT_LT(blim->velocity.x, spread);
            EXPECT_GE(blim->velocity.y, -spread);
            EXPECT_LT(blim->velocity.y, spread);
            EXPECT_GE(blim->velocity.z, 409);
            EXPECT_LE(blim->velocity.z, 409 + 163);
        }
        wood->Delete(true);
    }
}

TEST_F(SmashedPropEmittersTest, WoodSplintersTakeEitherColourFoggedOnlyWhenAsked) {
    struct sCase {
        const char* what;
        uint32_t second;
        uint16_t first, other;
    };
    // 0xBBGGRR 0xF88040: red 8, green 16, blue 31; white is 31 each. A
    // black fog takes 60% off every channel.
    const sCase cases[] = {
        {"plain", 0x00F88040, Rgb555(31, 31, 31), Rgb555(8, 16, 31)},
        {"fogged", 0x01F88040, Rgb555(12, 12, 12), Rgb555(3, 6, 12)},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The fog flag travels in the top byte of the second colour but applies to both. The white
        // first colour falls from 31 to 12 (31 * 0.4 = 12.4), and 8, 16, 31 fall to 3, 6, 12,
        // fractions dropped.
        auto* wood = new cParticleEmitterSmashedWood({0, 0, 0}, 0, 0, 0x3000, 255, 255, 255, c.second);
        std::vector<uint16_t> colours;
        for (const sBlim* blim : LiveBlims(*wood)) colours.push_back(blim->colour);
        for (const uint16_t colour : colours) EXPECT_TRUE(colour == c.first || colour == c.other) << colour;
        // Each splinter picks one of the two colours at random. The full twelve are thrown so that
        // both have a good chance to turn up.
        EXPECT_NE(std::count(colours.begin(), colours.end(), c.first), 0);
        EXPECT_NE(std::count(colours.begin(), colours.end(), c.other), 0);
        wood->Delete(true);
    }
}

TEST_F(SmashedPropEmittersTest, SplintersFallToALastSpeedStopAtTheFloorAndSlowWhenTilted) {
    struct sCase {
        const char* what;
        int16_t tiltX;
        sBlim before;
        sShortVector velocity;
        int16_t z;
        int16_t size;
    };
    auto blim = [](int16_t z, sShortVector velocity, int16_t size) {
        sBlim b = BlimAt(0, 0, z);
        b.velocity = velocity;
        b.size = size;
        b.sizeChange = -40;
        return b;
    };
    // A step moves the piece by its old velocity and then takes 40 off the rise: 300 carries it to
    // z 300 and leaves 260. The fall is held at -2048, so -2009 - 40 = -2049 is cut back. On the
    // floor, -28000 - 2048 would be -30048 and stops at -28672. A size of 20 - 40 is held at 0.
    // With a tilt the sideways speeds lose about a twentieth, rounded down, hence 94 but -95.
    const sCase cases[] = {
        {"rising", 0, blim(0, {100, -100, 300}, 500), {100, -100, 260}, 300, 460},
        {"just at the last speed", 0, blim(0, {0, 0, -2008}, 500), {0, 0, -2048}, -2008, 460},
        {"beyond it", 0, blim(0, {0, 0, -2009}, 500), {0, 0, -2048}, -2009, 460},
        {"on the floor", 0, blim(-28000, {0, 0, -2048}, 500), {0, 0, -2048}, -28672, 460},
        {"shrunk away", 0, blim(0, {0, 0, 0}, 20), {0, 0, -40}, 0, 0},
        {"tilted", 50, blim(0, {100, -100, 0}, 500), {94, -95, -40}, 0, 460},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Size 0 keeps the emitter from throwing splinters of its own, so the piece emitted next
        // lies in slot 0.
        auto* wood = new cParticleEmitterSmashedWood({0, 0, 0}, c.tiltX, 0, 0, 0, 0, 0, 0);
        wood->EmitBlim(c.before);
        sBlim& b = MutableBlim(*wood, 0);
        wood->UpdateBlim(b);
        EXPECT_EQ(b.velocity.x, c.velocity.x);
        EXPECT_EQ(b.velocity.y, c.velocity.y);
        EXPECT_EQ(b.velocity.z, c.velocity.z);
        EXPECT_EQ(b.position.z, c.z);
        EXPECT_EQ(b.size, c.size);
        EXPECT_EQ(b.life, 58);
        wood->Delete(true);
    }
}

// --- garbage ---

TEST_F(SmashedPropEmittersTest, GarbageShedsOnEvenFramesWhileItsPropMovesFasterThanTwo) {
    struct sCase {
        const char* what;
        int32_t speed;
        std::vector<int32_t> shedding;  // counter values that emitted
    };
    // The limit is strict: exactly 2.0 does not shed. The burst at counter 0 comes at any speed,
    // even from a prop that stands still.
    const sCase cases[] = {
        {"faster than 2.0", Units(2.0) + 1, {0, 2, 4, 6, 8, 10}},
        {"at 2.0", Units(2.0), {0}},
        {"still", 0, {0}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto* prop = new cMovingProp;
        // The emitter is created at the origin and its prop stands at x 1.0, so the position
        // checked after the loop shows that the emitter moved to it. The velocity lies along y and
        // leaves x alone.
        prop->SetPosition({Units(1.0), 0, 0});
        prop->SetVelocity({0, c.speed, 0});
        auto* garbage = new cParticleEmitterGarbage({0, 0, 0}, 500, prop);
        std::vector<int32_t> shedding;
        for (int32_t frame = 0; frame < 12; ++frame) {
            // Read before Process, so that a piece is noted under the counter value it was emitted
            // at.
            const uint16_t counter = garbage->Counter();
            garbage->Process();
            const int32_t pieces = NewPieces(*garbage, 30);
            if (pieces > 0) shedding.push_back(counter);
            // The first frame must throw exactly 4. Later ones may throw none or one; the min
            // makes the check pass for both and fail for two or more.
            EXPECT_EQ(pieces, counter == 0 ? 4 : std::min(pieces, 1)) << counter;
        }
        EXPECT_EQ(shedding, c.shedding);
        EXPECT_EQ(garbage->GetPosition().x, Units(1.0)) << "it follows its prop";
        // Without its prop it stops, and goes when the last piece is gone.
        prop->Delete(true);
        // Deleting the prop clears the emitter's reference to it, so the Process calls below do
        // not touch a freed object.
        EXPECT_EQ(garbage->Prop(), nullptr);
        int32_t later = 0;
        int32_t processes = 0;
        // A piece of life 30 loses 2 per update and is gone after 15 at most. The limit of 20 only
        // keeps the loop from running on if the emitter never goes.
        while (!garbage->IsDying() && processes < 20) {
            garbage->Process();
            later += NewPieces(*garbage, 30);
            ++processes;
        }
        EXPECT_EQ(later, 0);
        EXPECT_TRUE(garbage->IsDying());
        EXPECT_LE(processes, 15);
        ProcessLists().RunDeferredDeletes();
    }
}

TEST_F(SmashedPropEmittersTest, GarbageWithoutAPropThrowsEightOnceInTheLightOfDay) {
    struct sCase {
        double hour;
        int32_t daylight;
    };
    // Daylight is 4096 for full light. At 3:00 it is 0.4 of that, 1638.
    const sCase cases[] = {{12, 4096}, {3, 1638}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.hour);
        TimeCycle().SetClock(Hours(c.hour), true);
        auto* garbage = new cParticleEmitterGarbage({0, 0, 0}, 500, nullptr);
        garbage->Process();
        EXPECT_EQ(NewPieces(*garbage, 30), 8);
        garbage->Process();
        garbage->Process();
        EXPECT_EQ(NewPieces(*garbage, 30), 0);
        const int32_t table[6][3] = {{80, 115, 135}, {90, 90, 90}, {150, 130, 130},
                                     {100, 90, 10},  {85, 85, 0},  {43, 60, 0}};
        std::vector<uint16_t> lit;
        for (const auto& rgb : table) {
            // The shift takes off 12 bits for the daylight and 3 more to bring an 8-bit channel
            // down to five bits. The first red, 80, gives 4096 * 80 >> 15 = 10 at noon and 1638 *
            // 80 >> 15 = 3 at night.
            lit.push_back(Rgb555(c.daylight * rgb[0] >> 15, c.daylight * rgb[1] >> 15, c.daylight * rgb[2] >> 15));
        }
        // Three processes have run by now, each taking 8 off a piece's size, so 24 is added back
        // before comparing with the starting range of 296 to 703.
        for (const sBlim* blim : LiveBlims(*garbage)) {
            EXPECT_NE(std::find(lit.begin(), lit.end(), blim->colour), lit.end()) << blim->colour;
            // Its size varies by 0.2 either way.
            EXPECT_GE(blim->size - 3 * -8, 500 - 204);
            EXPECT_LT(blim->size - 3 * -8, 500 + 204);
        }
        garbage->Delete(true);
    }
}

TEST_F(SmashedPropEmittersTest, GarbageFallsFasterThanSplintersAndHasAHigherFloor) {
    auto* garbage = new cParticleEmitterGarbage({0, 0, 0}, 500, nullptr);
    // The piece would fall to -14000 - 1000 = -15000 and is stopped at -14336, half as deep as the
    // floor for splinters. Its speed goes from -1000 to -1081, so garbage gains 81 per update
    // where splinters gain 40.
    sBlim piece = BlimAt(0, 0, -14000);
    piece.velocity = {0, 0, -1000};
    garbage->EmitBlim(piece);
    piece.position.z = 0;
    // Already faster than the last speed, so it is brought back to -2048 instead of gaining more.
    piece.velocity.z = -2100;
    garbage->EmitBlim(piece);
    garbage->UpdateBlim(MutableBlim(*garbage, 0));
    garbage->UpdateBlim(MutableBlim(*garbage, 1));
    EXPECT_EQ(garbage->Blims()[0].velocity.z, -1081);
    EXPECT_EQ(garbage->Blims()[0].position.z, -14336);
    EXPECT_EQ(garbage->Blims()[1].velocity.z, -2048);
    garbage->Delete(true);
}

// --- glass ---

TEST_F(SmashedPropEmittersTest, GlassShinesByDaylightFromDawnToNight) {
    struct sCase {
        double hour;
        int32_t r, g, b;
    };
    // Noon is the full (170, 212, 255); night 0.4 of it; the ramps run from
    // 5:00 to 9:00 and 18:00 to 22:00.
    const sCase cases[] = {{12, 21, 26, 31}, {3, 8, 10, 12},  {5, 8, 10, 12},   {7, 14, 18, 22}, {9, 21, 26, 31},
                           {18, 21, 26, 31}, {20, 14, 18, 22}, {22, 8, 10, 12}, {23.5, 8, 10, 12}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.hour);
        // The hours 5, 9, 18 and 22 are the ends of the ramps, and 7 and 20 their middles, where
        // the light is 0.7: red is 170 * 0.7 / 8 = 14.9, stored as 14. At night 170 * 0.4 / 8
        // gives 8.
        TimeCycle().SetClock(Hours(c.hour), true);
        auto* glass = new cParticleEmitterSmashedGlass({0, 0, 0});
        EXPECT_EQ(glass->LiveCount(), 0);
        glass->Process();
        // Stops the test if the count is wrong. The loop below would otherwise pass without having
        // looked at a shard.
        ASSERT_EQ(glass->LiveCount(), 2);
        for (const sBlim* shard : LiveBlims(*glass)) {
            EXPECT_EQ(shard->colour, Rgb555(c.r, c.g, c.b));
            EXPECT_EQ(shard->fadeLevel, 22);
            EXPECT_GE(shard->angularVelocity, 2000);
            // The spin is 2000 plus a random part of less than 4000, so both shards turn the same
            // way.
            EXPECT_LT(shard->angularVelocity, 6000);
            // Started 2.4 up; the update also took 40 off its rise.
            EXPECT_EQ(shard->position.z - (shard->velocity.z + 40), 2457);
            // Rising 0.04 to 0.06, less 0.01 for one update.
            EXPECT_GE(shard->velocity.z, 163 - 40);
            EXPECT_LE(shard->velocity.z, 163 + 81 - 40);
        }
        glass->Process();
        EXPECT_EQ(NewPieces(*glass, 60), 0) << "two shards only";
        glass->Delete(true);
    }
}

// --- paper ---

TEST_F(SmashedPropEmittersTest, PaperThrowsItsWholeBurstInFoggedColoursAndSinksSlowly) {
    // A fog of 120 (15 x 8) on every channel: 31 moves to 21, 16 to 15, 0
    // to 8.
    ASSERT_TRUE(TimeCycle().LoadFromBytes(UniformTimeCycleBytes({15, 15, 15})));
    auto* paper = new cParticleEmitterPaper({0, 0, 0}, 9, 300, 255, 0, 128, 0x00000000);
    // The two colours are worked out once, at construction, and already hold the fog. The scraps
    // then copy one or the other, which is why they can be compared with them directly.
    EXPECT_EQ(paper->FirstColour(), Rgb555(21, 8, 15));
    EXPECT_EQ(paper->SecondColour(), Rgb555(8, 8, 8));
    EXPECT_EQ(paper->LiveCount(), 0);
    paper->Process();
    // The burst fills the emitter at once: the count given to the constructor is also its
    // capacity.
    EXPECT_EQ(paper->LiveCount(), 9);
    for (const sBlim* scrap : LiveBlims(*paper)) {
        EXPECT_TRUE(scrap->colour == paper->FirstColour() || scrap->colour == paper->SecondColour());
        EXPECT_EQ(scrap->fadeLevel, 15);
        EXPECT_EQ(scrap->size, 300);
        // A scrap starts with a rise of 614 and up to 204 more. The update in the same Process has
        // already taken off 81, which leaves 533 to 737.
        EXPECT_GE(scrap->velocity.z, 614 - 81);
        EXPECT_LE(scrap->velocity.z, 614 + 204 - 81);
    }
    paper->Process();
    EXPECT_EQ(NewPieces(*paper, 120), 0);

    sBlim& scrap = MutableBlim(*paper, 0);
    // An update takes 81 off whether the scrap rises or sinks: 100 becomes 19 and -327 becomes
    // -408. Only the vertical speed is set again between the rows, on the same scrap.
    for (const auto& [before, after] : {std::pair{-327, -408}, std::pair{-328, -409}, std::pair{100, 19}}) {
        scrap.velocity.z = static_cast<int16_t>(before);
        paper->UpdateBlim(scrap);
        EXPECT_EQ(scrap.velocity.z, after) << before;
    }
    paper->Delete(true);
}

// --- billboard ---

TEST_F(SmashedPropEmittersTest, TheBillboardThrowsThreeRowsOfSevenPanelsInFrontOfIt) {
    struct sCase {
        const char* what;
        int16_t heading;
        sFixedVector emitter;            // from the position given
        sFixedVector firstPanel, step;   // world, from the position given
    };
    // Heading 0 faces -y: the board stands 9.0 out, the panels 9.0 further.
    const sCase cases[] = {
        {"heading 0", 0, {0, Units(-9.0), 0}, {Units(-9.0), Units(-18.0), 0}, {Units(3.0), 0, 0}},
        {"heading 90", 16384, {Units(9.0), 0, 0}, {0, Units(9.0), 0}, {0, Units(-3.0), 0}},
    };
    // A position away from the origin, so that a forgotten offset would show. With heading 0 the
    // emitter stands at (2, 3 - 9) = (2, -6), and the seven panels run from x -7 to 11 in steps of
    // 3.0, centred on x 2.
    const sFixedVector at{Units(2.0), Units(3.0), 0};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The sector is made resident for the place where the emitter ends up, not for the
        // position given, and before the emitter is created there.
        SectorGrid().MakeResident(WorldToSector(at.x + c.emitter.x, at.y + c.emitter.y));
        auto* board = new cParticleEmitterSmashedBillBoard(at, {kFixedOne, 0, 0}, c.heading);
        EXPECT_EQ(board->GetPosition(), (sFixedVector{at.x + c.emitter.x, at.y + c.emitter.y, at.z}));
        EXPECT_EQ(board->LiveCount(), 0);
        board->Process();
        ASSERT_EQ(board->LiveCount(), 21);
        const sBlim* panels = board->Blims().data();
        for (int32_t row = 0; row < 3; ++row) {
            for (int32_t i = 0; i < 7; ++i) {
                // This relies on the order of emission: row by row from the lowest, seven to a
                // row. Row 2, panel 6 is slot 20, the last of the 21.
                const sBlim& panel = panels[row * 7 + i];
                const sShortVector start = StartOf(panel);
                const sFixedVector& e = board->GetPosition();
                // Piece positions are relative to the emitter and counted in steps of 4 world
                // units, the emitter's scale, so they are multiplied by 4 and added to its
                // position.
                const sFixedVector world{e.x + start.x * 4, e.y + start.y * 4, e.z + start.z * 4};
                const sFixedVector want{at.x + c.firstPanel.x + i * c.step.x, at.y + c.firstPanel.y + i * c.step.y,
                                        at.z + Units(4.0 + 2.0 * row)};
                // Each moved by up to 0.4 on every axis.
                EXPECT_NEAR(world.x, want.x, Units(0.4) + 8) << row << " " << i;
                EXPECT_NEAR(world.y, want.y, Units(0.4) + 8) << row << " " << i;
                EXPECT_NEAR(world.z, want.z, Units(0.4) + 8) << row << " " << i;
                // Thrown along the direction, 1146 and up to 614 either way.
                EXPECT_GE(panel.velocity.x, 1146 - 614);
                EXPECT_LT(panel.velocity.x, 1146 + 614);
                EXPECT_GE(panel.velocity.y, -614);
                EXPECT_LT(panel.velocity.y, 614);
                // The one update so far took 57 off the size, so it is added back to get the size
                // the panel started with.
                EXPECT_GE(panel.size + 57, 205);
                EXPECT_LT(panel.size + 57, 205 + 1228);
                const std::vector<uint16_t> noon = {Rgb555(18, 17, 15), Rgb555(21, 12, 0), Rgb555(28, 23, 13)};
                EXPECT_NE(std::find(noon.begin(), noon.end(), panel.colour), noon.end()) << panel.colour;
            }
        }
        board->Process();
        EXPECT_EQ(NewPieces(*board, 120), 0);
        board->Delete(true);
    }
}

TEST_F(SmashedPropEmittersTest, APanelGoesWhenItHasShrunkAway) {
    auto* board = new cParticleEmitterSmashedBillBoard({0, 0, 0}, {0, kFixedOne, 0}, 0);
    // One size on each side of the limit: 58 - 57 = 1 keeps the first panel alive, and 57 - 57 = 0
    // ends the second. The board has not been processed, so these two are its only panels and lie
    // in slots 0 and 1.
    for (const int16_t size : {int16_t{58}, int16_t{57}}) {
        sBlim panel = BlimAt(0, 0, 0);
        panel.size = size;
        panel.sizeChange = -57;
        board->EmitBlim(panel);
    }
    board->UpdateBlim(MutableBlim(*board, 0));
    board->UpdateBlim(MutableBlim(*board, 1));
    EXPECT_EQ(board->LiveCount(), 1);
    EXPECT_TRUE(board->Blims()[0].alive);
    board->Delete(true);
}

// --- slats ---

TEST_F(SmashedPropEmittersTest, SlatsFlyFromTheEndsThatLieAwayFromTheCentre) {
    struct sCase {
        const char* what;
        sFixedVector endA, endB;  // from the centre
        int32_t fromA, fromB;
    };
    // An end counts as being at the centre when it is no more than 163 away, about 0.04. End A
    // throws three slats if it lies further out. End B then fills the emitter up to six, so it
    // throws all six when A throws none. A does not make up for B: in the third row only three
    // slats fly.
    const sCase cases[] = {
        {"both ends out", {Units(-2.0), 0, 0}, {Units(2.0), 0, 0}, 3, 3},
        {"end A at the centre", {0, 163, 0}, {Units(2.0), 0, 0}, 0, 6},
        {"end B at the centre", {Units(-2.0), 0, 0}, {100, 0, 0}, 3, 0},
        {"both at the centre", {163, 0, 0}, {0, 0, -163}, 0, 0},
    };
    const sFixedVector at{Units(1.0), Units(1.0), 0};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto* slats = new cParticleEmitterSmashedSlats(
            at, {0, Units(5.0), 0}, {at.x + c.endA.x, at.y + c.endA.y, at.z + c.endA.z},
            {at.x + c.endB.x, at.y + c.endB.y, at.z + c.endB.z}, 255, 255, 255, 0x00FFFFFF);
        int32_t fromA = 0, fromB = 0;
        for (const sBlim* slat : LiveBlims(*slats)) {
            // The two ends turn their slats in opposite directions, so the sign of the spin tells
            // where a slat came from.
            const bool a = slat->angularVelocity < 0;
            (a ? fromA : fromB) += 1;
            // At the end, 2.0 up (at scale 112: 72 each way and up).
            EXPECT_EQ(slat->position.x, a ? -72 : 72);
            EXPECT_EQ(slat->position.y, 0);
            EXPECT_EQ(slat->position.z, 72);
            EXPECT_EQ(slat->angle, a ? -16384 : 16384);
            // 1820 and up to 3641 x 0.75 more; 1/8 to 1/2 of the end's reach.
            EXPECT_GE(std::abs(slat->angularVelocity), 1820);
            EXPECT_LE(std::abs(slat->angularVelocity), 1820 + 2730);
            // The end lies 72 steps from the centre, so an eighth to a half of that is 9 to 36.
            EXPECT_GE(slat->size, 9);
            EXPECT_LE(slat->size, 36);
            // Slats are thrown at construction and have not been updated yet, so they still have
            // their full life of 300.
            EXPECT_EQ(slat->life, 300);
            EXPECT_EQ(slat->fadeLevel, 31);
            EXPECT_EQ(slat->velocity.z, -1);
            // The top byte of the colour word is 0 here and the fog is applied all the same,
            // unlike wood, where that byte has to ask for it.
            EXPECT_EQ(slat->colour, Rgb555(12, 12, 12)) << "white, fogged black";
        }
        EXPECT_EQ(fromA, c.fromA);
        EXPECT_EQ(fromB, c.fromB);
        if (c.fromA + c.fromB == 0) {
            EXPECT_EQ(ProcessesUntilGone(*slats, 1), 1) << "emits nothing and goes";
            ProcessLists().RunDeferredDeletes();
        } else {
            slats->Delete(true);
        }
    }
}

TEST_F(SmashedPropEmittersTest, SlatsAlwaysFlyTheUnhurriedWayWhateverTheColourWordHolds) {
    // The slow throw's flag lies beyond the word: the top bits change
    // nothing, and the slats spread up to 8.0 across, not 1.6.
    std::vector<sBlim> thrown[2];
    const uint32_t words[2] = {0x01000000, 0xFF000000};
    for (int32_t w = 0; w < 2; ++w) {
        // The same seed before both emitters gives them the same random draws, so any difference
        // between the two throws would have to come from the colour word.
        SeedRandomStreams(7);
        auto* slats = new cParticleEmitterSmashedSlats({0, 0, 0}, {0, Units(5.0), 0}, {Units(-2.0), 0, 0},
                                                       {Units(2.0), 0, 0}, 200, 100, 50, words[w]);
        // Copied and not pointed to, because the emitter is deleted before the two throws are
        // compared.
        for (const sBlim* slat : LiveBlims(*slats)) thrown[w].push_back(*slat);
        slats->Delete(true);
    }
    // Both counts are checked first, as the loop below indexes the two lists side by side up to 6.
    ASSERT_EQ(thrown[0].size(), 6u);
    ASSERT_EQ(thrown[1].size(), 6u);
    int32_t widest = 0;
    for (size_t i = 0; i < 6; ++i) {
        const sBlim& a = thrown[0][i];
        const sBlim& b = thrown[1][i];
        EXPECT_EQ(std::vector<int32_t>({a.position.x, a.position.z, a.velocity.x, a.velocity.y, a.angularVelocity,
                                        a.size, a.colour}),
                  std::vector<int32_t>({b.position.x, b.position.z, b.velocity.x, b.velocity.y, b.angularVelocity,
                                        b.size, b.colour}));
        // Half the unit velocity (0.5 along y: 18) plus a 1/512 of the
        // end's reach (-16 or 16 along x: -1 or 0), in blim units.
        const int32_t driftX = a.angularVelocity < 0 ? -1 : 0;
        EXPECT_GE(a.velocity.x - driftX, -288);
        EXPECT_LT(a.velocity.x - driftX, 288);
        EXPECT_GE(a.velocity.y - 18, -288);
        EXPECT_LT(a.velocity.y - 18, 288);
        // The drift is taken off first, so only the random spread is measured. With 72 steps for
        // 2.0 units, 8.0 is 288 and 1.6 is 57; one slat beyond 57 in x or y is enough to rule the
        // slow throw out.
        widest = std::max({widest, std::abs(a.velocity.x - driftX), std::abs(a.velocity.y - 18)});
        EXPECT_EQ(a.position.z, 72) << "2.0 up";
    }
    EXPECT_GT(widest, 57) << "beyond the slow throw's 1.6";
}

TEST_F(SmashedPropEmittersTest, ASlatSlowsInTheAirLiesStillOnceBelowGroundAndFadesAtTheEnd) {
    struct sCase {
        const char* what;
        int16_t z;
        uint16_t life;
        sShortVector velocity;
        int16_t spin;
        int16_t afterZ;
        int8_t fadeStep;
    };
    // In the air the sideways speeds lose about a twentieth and the spin about a tenth, rounded
    // down: 1000 becomes 899. The height moves by the old speed, 72 - 10 = 62. The landing piece
    // would reach 5 - 10 = -5, so it is set to 3 and loses speed and spin together. With a life of
    // 17 the motion is the same, but the fade has started.
    const sCase cases[] = {
        {"in the air", 72, 300, {94, -95, -11}, 899, 62, 0},
        // Below the ground it comes to rest 0.1 above the emitter.
        {"landing", 5, 300, {0, 0, 0}, 0, 3, 0},
        {"near its end", 72, 17, {94, -95, -11}, 899, 62, -3},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        // All points coincide, so both ends count as being at the centre and the emitter throws
        // nothing itself. The slat emitted below is therefore the one in slot 0.
        auto* slats = new cParticleEmitterSmashedSlats({0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0, 0, 0, 0);
        sBlim slat = BlimAt(0, 0, c.z, c.life);
        slat.velocity = {100, -100, -10};
        slat.angularVelocity = 1000;
        slats->EmitBlim(slat);
        sBlim& b = MutableBlim(*slats, 0);
        slats->UpdateBlim(b);
        EXPECT_EQ(b.velocity.x, c.velocity.x);
        EXPECT_EQ(b.velocity.y, c.velocity.y);
        EXPECT_EQ(b.velocity.z, c.velocity.z);
        EXPECT_EQ(b.angularVelocity, c.spin);
        EXPECT_EQ(b.position.z, c.afterZ);
        EXPECT_EQ(b.fadeStep, c.fadeStep);
        slats->Delete(true);
    }
}

// --- splat ---

TEST_F(SmashedPropEmittersTest, ASplatWhoseOwnerDiesIsFreedInThatUpdate) {
    auto* owner = new cTestEntity(57, 2);
    // The splat watches whether its owner is alive, so the owner is made alive before the first
    // Process, in which the one piece appears.
    owner->SetAlive();
    auto* splat = new cParticleEmitterSplat({0, 0, 0}, owner, 0x040D, 400);
    splat->Process();
    ASSERT_EQ(splat->LiveCount(), 1);
    // Killed but not deleted, so the splat can still look at its owner in the next Process. The
    // owner is freed only after the splat is gone.
    owner->Kill();
    splat->Process();
    // The piece ends because of the owner, well within the same update that notices the death. It
    // must be taken off the count once, and the emitter, now empty, goes in that very Process.
    EXPECT_EQ(splat->LiveCount(), 0) << "down by exactly one";
    EXPECT_TRUE(splat->IsDying());
    ProcessLists().RunDeferredDeletes();
    owner->Delete(true);
}

}  // namespace
