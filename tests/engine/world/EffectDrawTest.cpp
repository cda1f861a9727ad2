// What the contrail, the severed limb, the boat spray, the slats of a
// smashed fence, a traffic light's lamps and a swinging door draw through
// their effect renderables, laid in the world and read back from the
// batch's vertices.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/core/ProcessLists.h"
#include "engine/core/SectorGrid.h"
#include "engine/peds/Ped.h"
#include "engine/renderer/EffectRenderable.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/SpriteSets.h"
#include "engine/renderer/TimeCycle.h"
#include "engine/core/TrafficSignal.h"
#include "engine/world/Contrail.h"
#include "engine/world/DynDoorProp.h"
#include "engine/world/ParticleMemory.h"
#include "engine/world/SegregatedLimb.h"
#include "engine/world/SmashedPropEmitters.h"
#include "engine/world/SprayEmitters.h"
#include "engine/world/TrafficLight.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/renderer/BatchBillboards.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tests/engine/renderer/GlTestSurface.h"
#include "tests/engine/renderer/UniformTimeCycle.h"

namespace {

constexpr int32_t kFrameTexels = 16;
constexpr uint16_t kSheetTexture = 21;

class cDrawnPed final : public cPed {
public:
    cDrawnPed() : cPed(0, 0) {}
    void Render(const cBaseCam&) override {}
};

// A quad as laid down: its first corner, the edges to the corners beside
// it (world 4.12), its frame and colour.
struct sQuad {
    sFixedVector first;
    sFixedVector up;     // second corner - first
    sFixedVector right;  // third corner - first
    sFixedVector centre;
    int32_t frame;
    uint8_t r, g, b, a;
    // Texture v from the first corner to the second, in eighths of a texel.
    int32_t vSpan;
};

class EffectDrawTest : public GlSurfaceTest {
protected:
    void SetUp() override {
        GlSurfaceTest::SetUp();
        if (HasFatalFailure()) return;
        CreatePlayerPools();
        // Frame n of the first sheet starts at texel 16 n.
        std::vector<sEffectSpriteFrame> frames;
        for (int32_t i = 0; i < 26; ++i) {
            frames.push_back({static_cast<uint16_t>(i * kFrameTexels), 0, kFrameTexels, kFrameTexels});
        }
        SetEffectSpriteSheet(false, kSheetTexture, frames);
        Iface().Flush();
    }

    void TearDown() override {
        ProcessLists().ClearProcessLists();
        SectorGrid().ResetSectors();
        SetEffectSpriteSheet(false, 0, {});
        GlSurfaceTest::TearDown();
    }

    static std::vector<sQuad> Quads() {
        const std::vector<cGlVtx3dFixedPTC> v = BatchVertices();
        std::vector<sQuad> quads;
        for (size_t first = 0; first + 4 <= v.size(); first += 6) {
            auto at = [&](size_t i) { return sFixedVector{v[i].x / 16, v[i].y / 16, v[i].z / 16}; };
            const sFixedVector p0 = at(first);
            const sFixedVector p1 = at(first + 1);
            const sFixedVector p2 = at(first + 2);
            const sFixedVector p3 = at(first + 3);
            quads.push_back({p0,
                             {p1.x - p0.x, p1.y - p0.y, p1.z - p0.z},
                             {p2.x - p0.x, p2.y - p0.y, p2.z - p0.z},
                             {(p0.x + p3.x) / 2, (p0.y + p3.y) / 2, (p0.z + p3.z) / 2},
                             v[first].u / (kFrameTexels * 8),
                             v[first].r,
                             v[first].g,
                             v[first].b,
                             v[first].a,
                             v[first + 1].v - v[first].v});
        }
        return quads;
    }

    static void ExpectNear(const sFixedVector& got, const sFixedVector& want, const char* what) {
        EXPECT_NEAR(got.x, want.x, 4) << what;
        EXPECT_NEAR(got.y, want.y, 4) << what;
        EXPECT_NEAR(got.z, want.z, 4) << what;
    }
};

TEST_F(EffectDrawTest, AContrailDrawsABrightStreakLyingAlongTheWorldAxes) {
    const sFixedVector at{3 * kFixedOne, 2 * kFixedOne, 40 * kFixedOne};
    cContrail* contrail = CreateContrail(at, {kFixedOne, 0, 0});
    ASSERT_NE(contrail, nullptr);
    // It draws through its own renderable, and only in the additive pass.
    EffectRenderableTable().RenderAlpha();
    EXPECT_TRUE(Quads().empty());
    EffectRenderableTable().RenderAdditive();
    const std::vector<sQuad> quads = Quads();
    ASSERT_EQ(quads.size(), 1u);
    const sQuad& q = quads[0];
    EXPECT_EQ(q.frame, 14);
    ExpectNear(q.centre, at, "centre");
    // 1.0 across x, 6.0 along y, flat.
    EXPECT_EQ(std::abs(q.right.x), kFixedOne);
    EXPECT_EQ(q.right.y, 0);
    EXPECT_EQ(std::abs(q.up.y), 6 * kFixedOne);
    EXPECT_EQ(q.up.x, 0);
    EXPECT_EQ(q.up.z, 0);
    EXPECT_EQ((std::vector<uint8_t>{q.r, q.g, q.b, q.a}), (std::vector<uint8_t>{200, 200, 248, 255}));
}

TEST_F(EffectDrawTest, ALimbLiesTurnedToItsFlightAndTheMirroredOneIsFlipped) {
    auto* ped = new cDrawnPed;
    struct sCase {
        const char* what;
        bool mirrored;
        int32_t frameKind;
        sFixedVector up;
        sFixedVector right;
    };
    // Flying along +y: turned by 0x6000 (135 degrees), the mirrored one by
    // a further eighth and flipped. Edges are 2 x 0.6 x the axes.
    constexpr int32_t kDiagonal = 1737;  // 2457 x 0.7071
    const sCase cases[] = {
        {"arm", false, cSegregatedLimb::kArm, {-kDiagonal, kDiagonal, 0}, {-kDiagonal, -kDiagonal, 0}},
        {"leg, mirrored", true, cSegregatedLimb::kLeg, {2457, 0, 0}, {0, -2457, 0}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        Iface().Flush();
        const sFixedVector at{kFixedOne, 5 * kFixedOne, 819};
        auto* limb = new cSegregatedLimb(*ped, c.frameKind, at, {0, kFixedOne, 0}, c.mirrored);
        // Through its own renderable, with the other alpha-blended effects.
        EffectRenderableTable().RenderAlpha();
        const std::vector<sQuad> quads = Quads();
        ASSERT_EQ(quads.size(), 1u);
        const sQuad& q = quads[0];
        EXPECT_EQ(q.frame, c.frameKind == cSegregatedLimb::kArm ? 23 : 22);
        ExpectNear(q.centre, at, "centre");
        ExpectNear(q.up, c.up, "up edge");
        ExpectNear(q.right, c.right, "right edge");
        EXPECT_EQ((std::vector<uint8_t>{q.r, q.g, q.b, q.a}), (std::vector<uint8_t>{255, 255, 255, 255}));
        limb->Delete(true);
    }
}

TEST_F(EffectDrawTest, BoatSprayLiesFlatOnTheWaterFoggedAndTheLeftSheetMirrored) {
    InitParticleMemory(kParticleMemorySize);
    SectorGrid().MakeResident(WorldToSector(0, 0));
    // A black fog: the spray keeps 40% of its white-blue.
    ASSERT_TRUE(TimeCycle().LoadFromBytes(UniformTimeCycleBytes({0, 0, 0})));
    auto* boat = new cTestEntity(41, 4);
    boat->SetPosition({2 * kFixedOne, 2 * kFixedOne, 0});
    struct sCase {
        const char* what;
        int16_t growth;
        uint16_t side;
        sFixedVector up;
        sFixedVector right;
    };
    // Heading +y: the sheet's length runs across the boat. Size 0.1 is 102
    // blim units of 4.0; one update on it has grown by the growth and faded
    // in by 4 levels. Each half-axis component stops at 12,288 blim units.
    const sCase cases[] = {
        {"right", 0, 0, {-2 * 408, 0, 0}, {0, 2 * 408, 0}},
        {"left", 0, 1, {-2 * 408, 0, 0}, {0, -2 * 408, 0}},
        {"grown past the limit", 20000, 0, {-2 * 4 * 12288, 0, 0}, {0, 2 * 4 * 12288, 0}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        Iface().Flush();
        auto* spray = new cBoatSprayEmitter(*boat);
        spray->EmitSpray({0, 0, 0}, {0, 0, 0}, &c.growth, c.side);
        ASSERT_EQ(spray->LiveCount(), 1);
        spray->UpdateBlim(const_cast<sBlim&>(spray->Blims()[0]));
        spray->DrawBlims();
        const std::vector<sQuad> quads = Quads();
        ASSERT_EQ(quads.size(), 1u);
        const sQuad& q = quads[0];
        EXPECT_EQ(q.frame, 18);
        ExpectNear(q.centre, boat->GetPosition(), "centre");
        ExpectNear(q.up, c.up, "length");
        ExpectNear(q.right, c.right, "width");
        EXPECT_NEAR(q.r, 80, 1);
        EXPECT_NEAR(q.g, 80, 1);
        EXPECT_NEAR(q.b, 99, 1);
        EXPECT_EQ(q.a, 4 * 255 / 31);
        spray->Delete(true);
    }
}

TEST_F(EffectDrawTest, ASlatLiesFlatAlongItsAngleAndATexturedOneShowsTheBoardByItsLength) {
    InitParticleMemory(kParticleMemorySize);
    SectorGrid().MakeResident(WorldToSector(0, 0));
    struct sCase {
        const char* what;
        uint32_t second;
        int16_t angle;
        sFixedVector up;     // twice the length axis
        sFixedVector right;  // twice the width axis
        int32_t frame;
        std::vector<uint8_t> rgba;
        int32_t vSpan;
    };
    // Size 36 at scale 112.0 is 4032 each way along; a quarter unit each
    // way across. Textured, 16 texels x 36 / 122 of the frame show.
    const sCase cases[] = {
        {"plain, angle 0", 0, 0, {0, -2 * 4032, 0}, {2 * 1024, 0, 0}, 0, {248, 128, 0, 123}, 0},
        {"textured, a quarter turn", 1u << 24, 0x4000, {2 * 4032, 0, 0}, {0, 2 * 1024, 0}, 24,
         {255, 255, 255, 255}, 16 * 8 * 36 / 122},
    };
    const sFixedVector at{2 * kFixedOne, 2 * kFixedOne, kFixedOne};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        Iface().Flush();
        // Both ends at the centre: no slats of its own.
        auto* slats = new cParticleEmitterSmashedSlats(at, {0, 0, 0}, at, at, 0, 0, 0, c.second);
        ASSERT_EQ(slats->LiveCount(), 0);
        sBlim slat{};
        slat.position = {0, 0, 10};
        slat.angle = c.angle;
        slat.size = 36;
        slat.colour = static_cast<uint16_t>(31 | 16 << 5);
        slat.life = 300;
        slat.alive = 1;
        // Half faded: the plain slat shows it, the textured one is opaque.
        slat.fadeLevel = 15;
        slats->EmitBlim(slat);
        slats->DrawBlims();
        const std::vector<sQuad> quads = Quads();
        ASSERT_EQ(quads.size(), 1u);
        const sQuad& q = quads[0];
        ExpectNear(q.centre, {at.x, at.y, at.z + 10 * 112}, "centre");
        ExpectNear(q.up, c.up, "length");
        ExpectNear(q.right, c.right, "width");
        EXPECT_EQ(q.frame, c.frame);
        EXPECT_EQ((std::vector<uint8_t>{q.r, q.g, q.b, q.a}), c.rgba);
        EXPECT_EQ(q.vSpan, c.vSpan);
        slats->Delete(true);
    }
}

TEST_F(EffectDrawTest, ATrafficLightsLampsLieFlatTwoUnitsSquareInTheirColours) {
    SetTrafficMode(0);
    // Orientation 2 under phase 0: two red lamps and a green one.
    auto* light = new cTrafficLight(77, 0, -1, cDynamicProp::kNoSoundKind, 0);
    light->SetPosition({10 * kFixedOne, 20 * kFixedOne, 0});
    std::array<sTrafficLamp, cTrafficLight::kMaxLamps> lamps{};
    ASSERT_EQ(light->GetLamps(lamps), 3);
    // Through the prop's own renderable: the light's lamps, not the prop's
    // nothing.
    EffectRenderableTable().RenderAlpha();
    const std::vector<sQuad> quads = Quads();
    ASSERT_EQ(quads.size(), 3u);
    for (size_t i = 0; i < quads.size(); ++i) {
        const sQuad& q = quads[i];
        ExpectNear(q.first, lamps[i].corner, "corner");
        EXPECT_EQ(std::abs(q.up.x) + std::abs(q.up.y) + std::abs(q.right.x) + std::abs(q.right.y), 4 * kFixedOne);
        EXPECT_EQ(q.up.z, 0);
        EXPECT_EQ(q.right.z, 0);
        const uint32_t rgba = q.r | uint32_t{q.g} << 8 | uint32_t{q.b} << 16 | uint32_t{q.a} << 24;
        EXPECT_EQ(rgba, lamps[i].colour);
    }
    light->Delete(true);
    ResetTrafficMode();
}

TEST_F(EffectDrawTest, ASwingingDoorDrawsItsPanelAndEdgeAndAClosedOneNothing) {
    auto* door = new cDynDoorProp(0, static_cast<int16_t>(5 * kFixedOne / 2), static_cast<int16_t>(4 * kFixedOne), 0,
                                  false);
    door->SetPosition({kFixedOne, 2 * kFixedOne, 0});
    door->RenderEffects();
    EXPECT_TRUE(Quads().empty()) << "closed: the world's own door shows";
    door->SetSettleDelay(50);
    door->RenderEffects();
    const std::vector<sQuad> quads = Quads();
    ASSERT_EQ(quads.size(), 2u);
    const std::array<sFixedVector, 4> corners = door->PanelCorners();
    ExpectNear(quads[0].first, corners[0], "the hinge's foot");
    ExpectNear(quads[0].up, {corners[1].x - corners[0].x, corners[1].y - corners[0].y, 0}, "along the panel");
    ExpectNear(quads[0].right, {0, 0, 4 * kFixedOne}, "up the panel");
    ExpectNear(quads[1].up, {-cDynDoorProp::kThickness, 0, 0}, "the edge's thickness");
    door->Delete(true);
}

}  // namespace
