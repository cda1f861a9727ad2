// Ped markers: the kind drawn at init and by set-kind, and the cone as GL
// receives it and as it reads back.

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/foundation/FixedMatrix.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/PedMarker.h"
#include "engine/renderer/TimeCycle.h"
#include "tests/engine/foundation/RecordBytes.h"
#include "tests/engine/renderer/GlDrawCapture.h"
#include "tests/engine/renderer/GlTestSurface.h"
#include "tests/engine/renderer/UniformTimeCycle.h"

namespace {

constexpr int32_t U(int32_t units) { return units * 4096; }

// --- kinds ---

TEST(PedMarkerTest, InitSwitchesOffAndDrawsTheKindFromStreamD) {
    cPedMarker marker;
    marker.On();
    marker.SetKind(2);
    SeedRandomStreams(0);
    marker.Init();
    EXPECT_FALSE(marker.IsOn());
    // Stream D's first draw after seed 0: (40643 x 10) >> 16 = 6.
    EXPECT_EQ(marker.GetKind(), 6);
    // Stream C is left alone.
    EXPECT_EQ(Random16A(0), 40643);
}

TEST(PedMarkerTest, SetKindStoresTableKindsAndIgnoresTheRest) {
    struct sCase {
        int32_t request;
        int32_t kind;
    };
    // The table has ten kinds; 10 and everything past 11 name no colours.
    const sCase cases[] = {{0, 0}, {9, 9}, {5, 5}, {10, 4}, {12, 4}, {-1, 4}, {255, 4}, {266, 4}, {65536 + 3, 4}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.request);
        cPedMarker marker;
        marker.SetKind(4);
        marker.On();
        marker.SetKind(c.request);
        EXPECT_EQ(marker.GetKind(), c.kind);
        EXPECT_TRUE(marker.IsOn());
    }
}

TEST(PedMarkerTest, SetKindElevenPicksARandomTableKind) {
    cPedMarker marker;
    SeedRandomStreams(0);
    marker.SetKind(cPedMarker::kRandomKind);
    EXPECT_EQ(marker.GetKind(), 6);

    bool seen[cPedMarker::kKindCount] = {};
    for (int32_t i = 0; i < 200; ++i) {
        marker.SetKind(11);
        ASSERT_GE(marker.GetKind(), 0);
        ASSERT_LT(marker.GetKind(), 10);
        seen[marker.GetKind()] = true;
    }
    for (int32_t kind = 0; kind < cPedMarker::kKindCount; ++kind) EXPECT_TRUE(seen[kind]) << kind;
}

TEST(PedMarkerTest, OnAndOffSwitchTheMarker) {
    cPedMarker marker;
    marker.Init();
    EXPECT_FALSE(marker.IsOn());
    marker.On();
    EXPECT_TRUE(marker.IsOn());
    marker.Off();
    EXPECT_FALSE(marker.IsOn());
}

// --- drawing ---

// Vertex format 9, 16 bytes: int16 x, y, z, w at 0, 2, 4, 6; int16 u, v at
// 8, 10; bytes r, g, b, a at 12 to 15.
constexpr size_t kVertexBytes = 16;

int16_t Short(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<int16_t>(record_bytes::Get16(bytes, at));
}

struct sPoint {
    int16_t x, y, z;
};

// (0, 5325) turned by k x 10922 with FixedSin's 4.12 values, the first again
// at the end.
constexpr sPoint kRim[7] = {{0, 5325, 0},     {-4612, 2662, 0}, {-4612, -2662, 0}, {0, -5325, 0},
                            {4609, -2663, 0}, {4611, 2659, 0},  {0, 5325, 0}};
constexpr sPoint kApex = {0, 0, 2048};

// Kind 3 is 0x4DE0 / 0x7FDA: (0, 120, 152) and (208, 240, 248) widened by
// << 3, ANDed with the ambient (248, 120, 56).
constexpr sRgba kFirst = {0, 120, 24, 255};
constexpr sRgba kSecond = {208, 112, 56, 255};

class PedMarkerDrawTest : public GlSurfaceTest {
protected:
    void SetUp() override {
        GlSurfaceTest::SetUp();
        ASSERT_TRUE(TimeCycle().LoadFromBytes(UniformTimeCycleBytes({31, 15, 7})));
        ASSERT_EQ(TimeCycle().PackColour(cTimeCycle::kOutputAmbientColour), 0xFF3878F8u);
        mMarker.SetKind(3);
        mMarker.On();
    }

    void TearDown() override {
        ASSERT_TRUE(TimeCycle().LoadFromBytes(UniformTimeCycleBytes({0, 0, 0})));
        GlSurfaceTest::TearDown();
    }

    static sFixedMatrix PedMatrix(const sFixedVector& at) {
        sFixedMatrix m;
        m.SetIdentity();
        m.t = at;
        return m;
    }

    cPedMarker mMarker;
};

TEST_F(PedMarkerDrawTest, SixFanTrianglesAlternateTheKindsColoursMaskedByTheAmbient) {
    cGlDrawCapture capture;
    mMarker.Draw(PedMatrix({U(1), U(2), U(3)}));
    Iface().Flush();

    ASSERT_EQ(capture.draws.size(), 1u);
    const sCapturedDraw& draw = capture.draws[0];
    EXPECT_EQ(draw.mode, static_cast<GLenum>(GL_TRIANGLES));
    ASSERT_EQ(draw.count, 18);
    ASSERT_EQ(draw.vertices.size(), 18 * kVertexBytes);
    EXPECT_EQ(draw.texture, 0u);

    for (int32_t t = 0; t < 6; ++t) {
        const sPoint corners[3] = {kApex, kRim[t], kRim[t + 1]};
        const sRgba& colour = (t % 2 == 0) ? kFirst : kSecond;
        for (int32_t c = 0; c < 3; ++c) {
            SCOPED_TRACE(testing::Message() << "triangle " << t << " vertex " << c);
            const size_t at = static_cast<size_t>(3 * t + c) * kVertexBytes;
            EXPECT_EQ(Short(draw.vertices, at + 0), corners[c].x);
            EXPECT_EQ(Short(draw.vertices, at + 2), corners[c].y);
            EXPECT_EQ(Short(draw.vertices, at + 4), corners[c].z);
            EXPECT_EQ(Short(draw.vertices, at + 6), 1);
            EXPECT_EQ(Short(draw.vertices, at + 8), 1);
            EXPECT_EQ(Short(draw.vertices, at + 10), 1);
            EXPECT_EQ(draw.vertices[at + 12], colour.r);
            EXPECT_EQ(draw.vertices[at + 13], colour.g);
            EXPECT_EQ(draw.vertices[at + 14], colour.b);
            EXPECT_EQ(draw.vertices[at + 15], colour.a);
        }
    }
}

TEST_F(PedMarkerDrawTest, TheConeSitsTwoUnitsAboveThePedInShapeUnitsAndLeavesTheStateAsFound) {
    sFixedMatrix ped = PedMatrix({U(1), U(2), U(3)});
    ped.SetRotateZ(16384);
    ped.t = {U(1), U(2), U(3)};
    cGlDrawCapture capture;
    mMarker.Draw(ped);
    Iface().Flush();

    ASSERT_EQ(capture.draws.size(), 1u);
    const std::array<float, 16>& mv = capture.draws[0].modelView;
    // Rotation x 1 x 2^-24: shape coordinates are 4.12 units.
    for (int32_t c = 0; c < 3; ++c) {
        for (int32_t r = 0; r < 3; ++r) {
            EXPECT_FLOAT_EQ(mv[4 * c + r], static_cast<float>(ped.m[3 * c + r]) / 16777216.0f) << c << r;
        }
    }
    EXPECT_FLOAT_EQ(mv[12], 1.0f);
    EXPECT_FLOAT_EQ(mv[13], 2.0f);
    EXPECT_FLOAT_EQ(mv[14], 5.0f);

    EXPECT_EQ(Iface().GetModelViewMatrix(), kGlIdentity4);
    EXPECT_EQ(Iface().GetMatrixStack(kGlModelView).top, 0);
    EXPECT_EQ(Iface().GetColor(), (GlVec4{1, 1, 1, 1}));
    EXPECT_EQ(GetWorldQuadAlpha(), 31);
    EXPECT_EQ(Iface().GetBatchCount(), 0);
}

TEST_F(PedMarkerDrawTest, AMarkerThatIsOffDrawsNothing) {
    mMarker.Off();
    cGlDrawCapture capture;
    mMarker.Draw(PedMatrix({0, 0, 0}));
    Iface().Flush();
    EXPECT_TRUE(capture.draws.empty());
}

TEST_F(PedMarkerDrawTest, ReadBackShowsTheSixSlicesInAlternatingColours) {
    // Looking down on 4 x 4 units around the ped: 16 pixels a unit.
    Iface().MatrixMode(kGlProjection);
    Iface().LoadIdentity();
    Iface().Ortho(-2.0f, 2.0f, -2.0f, 2.0f, -1.0f, 1.0f);
    Iface().MatrixMode(kGlModelView);
    Iface().SetDepthTest(false);
    Iface().SetCullFace(0);
    ClearTo(0.0f, 0.0f, 0.0f, 1.0f);

    // The cone spans heights 0 to 0.5 inside the view's depth range.
    mMarker.Draw(PedMatrix({0, 0, -U(2)}));
    Iface().Flush();

    // Near each slice's centroid, two thirds of the way out at 30 + 60k
    // degrees (about 12 pixels from the middle).
    const int32_t slices[6][2] = {{26, 42}, {20, 32}, {26, 22}, {38, 22}, {44, 32}, {38, 42}};
    for (int32_t t = 0; t < 6; ++t) {
        EXPECT_TRUE(RgbaNear(Pixel(slices[t][0], slices[t][1]), (t % 2 == 0) ? kFirst : kSecond)) << "slice " << t;
    }
    // Outside the rim (1.3 units, about 21 pixels).
    EXPECT_TRUE(RgbaNear(Pixel(2, 2), {0, 0, 0, 255}));
    EXPECT_TRUE(RgbaNear(Pixel(32, 60), {0, 0, 0, 255}));
}

}  // namespace
