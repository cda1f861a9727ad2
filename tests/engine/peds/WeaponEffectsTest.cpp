// The weapons' effect lists: tracers that run from the muzzle to the shot's
// end over three or four frames, muzzle flashes that show for one draw, and
// the touch controls' aim guide.

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/peds/WeaponEffects.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "tests/engine/renderer/GlDrawCapture.h"
#include "tests/engine/renderer/GlTestSurface.h"

namespace {

constexpr int32_t U(double v) { return static_cast<int32_t>(v * 4096.0); }

class WeaponEffectsTest : public GlSurfaceTest {
protected:
    // The effect lists outlive a test, so they are emptied before and after each one. The surface
    // has to exist first and goes last.
    void SetUp() override {
        GlSurfaceTest::SetUp();
        ResetWeaponEffects();
    }
    void TearDown() override {
        ResetWeaponEffects();
        GlSurfaceTest::TearDown();
    }

    // The colour SetColor555 makes of a 15-bit colour at full alpha.
    static std::array<float, 4> Colour555(uint32_t colour) {
        // Uses the interface's own conversion, so the tests compare colours without knowing how
        // the bits are unpacked. It changes the current colour as a side effect, which does not
        // touch draws already captured.
        Iface().SetColor555(colour, 31);
        const GlVec4& c = Iface().GetColor();
        return {c[0], c[1], c[2], c[3]};
    }
};

TEST_F(WeaponEffectsTest, TracersLiveThreeOrFourFramesWhileTheirTailRunsToTheHead) {
    struct sCase {
        int32_t kind;
        int32_t frames;
    };
    for (const sCase& c : {sCase{0, 3}, sCase{1, 4}, sCase{2, 4}}) {
        SCOPED_TRACE(c.kind);
        ResetWeaponEffects();
        const sFixedVector vector{U(12.0), 0, 0};
        AddTracer({U(1.0), U(2.0), U(3.0)}, vector, c.kind);
        ASSERT_EQ(ActiveTracerCount(), 1);
        const sTracer& tracer = GetTracer(0);
        // The step is the whole path divided by the kind's frames: 12 units give 4 a frame for
        // kind 0 and 3 for kinds 1 and 2. Both divide evenly, so the sums below can be compared
        // exactly.
        EXPECT_EQ(tracer.step.x, vector.x / c.frames);
        // Shown on the frame it was added and c.frames - 1 frames more.
        for (int32_t update = 1; update < c.frames; ++update) {
            // For kind 0 the tail goes from x = 1 to 5 and then 9, while the vector shrinks from
            // 12 to 8 and 4. Start plus vector stays at 13. The next update would bring the tail
            // to the head and frees the record instead.
            UpdateWeaponEffects();
            ASSERT_EQ(ActiveTracerCount(), 1) << update;
            EXPECT_EQ(tracer.start.x, U(1.0) + update * tracer.step.x);
            EXPECT_EQ(tracer.start.x + tracer.vector.x, U(13.0)) << "the head stays";
        }
        UpdateWeaponEffects();
        EXPECT_EQ(ActiveTracerCount(), 0);
    }
}

TEST_F(WeaponEffectsTest, UnknownKindsAddNothingAndFullListsDropTheNewEntry) {
    // Kinds 3 and -1 lie just outside the three tracer kinds, one on either side. The flash is
    // refused for its negative kind in the same way.
    AddTracer({0, 0, 0}, {U(1.0), 0, 0}, 3);
    AddTracer({0, 0, 0}, {U(1.0), 0, 0}, -1);
    AddMuzzleFlash({0, 0, 0}, 0, -1, U(1.0));
    EXPECT_EQ(ActiveTracerCount(), 0);
    EXPECT_EQ(MuzzleFlashCount(), 0);

    // The loop makes one call more than the list holds. The last record still has the start it was
    // given, so the extra tracer was dropped and did not overwrite an older one.
    for (int32_t i = 0; i <= kTracerCount; ++i) AddTracer({U(i), 0, 0}, {U(1.0), 0, 0}, 0);
    EXPECT_EQ(ActiveTracerCount(), kTracerCount);
    EXPECT_EQ(GetTracer(kTracerCount - 1).start.x, U(kTracerCount - 1));
    for (int32_t i = 0; i <= kMuzzleFlashCount; ++i) AddMuzzleFlash({U(i), 0, 0}, 0, i % kMuzzleFlashKinds, U(1.0));
    EXPECT_EQ(MuzzleFlashCount(), kMuzzleFlashCount);
    EXPECT_EQ(GetMuzzleFlash(kMuzzleFlashCount - 1).position.x, U(kMuzzleFlashCount - 1));

    // A freed tracer record is taken again.
    for (int32_t frame = 0; frame < 3; ++frame) UpdateWeaponEffects();
    AddTracer({0, 0, 0}, {U(1.0), 0, 0}, 1);
    EXPECT_EQ(ActiveTracerCount(), 1);

    ResetWeaponEffects();
    EXPECT_EQ(ActiveTracerCount(), 0);
    EXPECT_EQ(MuzzleFlashCount(), 0);
}

TEST_F(WeaponEffectsTest, TracersDrawAsOneBatchOfLinesAndStayUntilTheyExpire) {
    cGlDrawCapture capture;
    DrawTracers();
    EXPECT_TRUE(capture.draws.empty()) << "nothing to draw";

    AddTracer({U(1.0), U(2.0), U(3.0)}, {U(4.0), 0, 0}, 0);
    AddTracer({0, 0, 0}, {0, U(-2.0), U(1.0)}, 2);
    DrawTracers();
    ASSERT_EQ(capture.draws.size(), 1u);
    const sCapturedDraw& draw = capture.draws[0];
    EXPECT_EQ(draw.mode, static_cast<GLenum>(GL_LINES));
    ASSERT_EQ(draw.count, 4);
    // Two vertices for a tracer, its start and its start plus vector, in plain units: (1, 2, 3)
    // plus 4 along x gives (5, 2, 3). Both kinds share the batch and so have one colour.
    const cGlVtx3dP expected[] = {{1, 2, 3}, {5, 2, 3}, {0, 0, 0}, {0, -2, 1}};
    for (int32_t i = 0; i < 4; ++i) {
        const auto v = draw.Vertex<cGlVtx3dP>(i);
        EXPECT_FLOAT_EQ(v.x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(v.y, expected[i].y) << i;
        EXPECT_FLOAT_EQ(v.z, expected[i].z) << i;
    }
    EXPECT_EQ(draw.colour, Colour555(11967));
    EXPECT_EQ(ActiveTracerCount(), 2) << "drawing keeps them";
}

TEST_F(WeaponEffectsTest, DrawingTheMuzzleFlashesEmptiesTheirList) {
    AddMuzzleFlash({U(1.0), U(1.0), 0}, 0, 4, U(1.0));
    AddMuzzleFlash({U(2.0), U(1.0), 0}, 16384, 0, U(0.5));
    // The second flash is read back before the draw, since the draw is what removes it.
    ASSERT_EQ(MuzzleFlashCount(), 2);
    EXPECT_EQ(GetMuzzleFlash(1).heading, 16384);
    EXPECT_EQ(GetMuzzleFlash(1).scale, U(0.5));
    DrawMuzzleFlashes();
    EXPECT_EQ(MuzzleFlashCount(), 0);
}

TEST_F(WeaponEffectsTest, TheAimLineCountsFramesAndTheThrowArcFallsToTheGround) {
    const sFixedVector at{U(10.0), U(10.0), U(1.0)};
    const sFixedVector north{0, U(1.0), 0};
    int32_t counter = 5;
    uint16_t colour = 0;
    {
        cGlDrawCapture capture;
        DrawAimGuide(at, north, U(24.0), true, counter, 5, colour, kAimGuideAim);
        // The counter and the colour are passed by reference and written by the call. Aiming moves
        // the counter on by one, while the throw cases below find it at 0 whatever aiming left
        // there.
        EXPECT_EQ(counter, 6);
        EXPECT_EQ(colour, 6143);
        ASSERT_EQ(capture.draws.size(), 12u) << "twelve dashes";
        const auto first = capture.draws[0].Vertex<cGlVtx3dP>(0);
        EXPECT_FLOAT_EQ(first.z, 2.75f) << "1.75 above the ped";
        EXPECT_GE(first.y, 14.5f) << "from 4.5 ahead";
        EXPECT_EQ(capture.draws[0].colour, Colour555(6143));
    }
    DrawAimGuide(at, north, U(24.0), false, counter, 5, colour, kAimGuideAim);
    EXPECT_EQ(colour, 16912) << "not ready";

    struct sThrow {
        int32_t length;
        uint16_t colour;
    };
    // Red to green by the throw's length: (length x 60 - 122880) / 4096
    // above 2048, capped at full green.
    for (const sThrow& t : {sThrow{U(0.25), 31}, sThrow{3000, (31 - 13) | (13 << 5)}, sThrow{U(24.0), 31 << 5}}) {
        SCOPED_TRACE(t.length);
        cGlDrawCapture capture;
        DrawAimGuide(at, north, t.length, true, counter, 20, colour, kAimGuideThrow);
        EXPECT_EQ(counter, 0);
        EXPECT_EQ(colour, t.colour);
    }

    cGlDrawCapture capture;
    // The arc is a single draw, unlike the twelve separate dashes of the aim line. Its first
    // vertex is at 1 + 2 = 3 and its last at the height passed in, so the curve ends where the ped
    // stands and not at 0.
    DrawAimGuide(at, north, U(24.0), true, counter, 20, colour, kAimGuideThrow);
    ASSERT_EQ(capture.draws.size(), 1u);
    const sCapturedDraw& arc = capture.draws[0];
    const auto start = arc.Vertex<cGlVtx3dP>(0);
    EXPECT_FLOAT_EQ(start.z, 3.0f) << "2.0 above the ped";
    const auto end = arc.Vertex<cGlVtx3dP>(arc.count - 1);
    EXPECT_FLOAT_EQ(end.z, 1.0f) << "down to the ped's ground";
    EXPECT_LE(arc.count, 24);
}

}  // namespace
