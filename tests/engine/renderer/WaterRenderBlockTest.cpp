// Sea and lake surfaces: the wave grid, the point list and the tile strips
// as GL receives them, and a sea tile read back with the water texture.

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/Game.h"
#include "engine/foundation/FixedResourceIds.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/renderer/GlDispatch.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/ShaderProgram.h"
#include "engine/renderer/Texture.h"
#include "engine/renderer/TimeCycle.h"
#include "engine/renderer/WaterRenderBlock.h"
#include "tests/engine/foundation/RecordBytes.h"
#include "tests/engine/foundation/TestResourcePackage.h"
#include "tests/engine/renderer/GlDrawCapture.h"
#include "tests/engine/renderer/GlTestSurface.h"
#include "tests/engine/renderer/UniformTimeCycle.h"
#include "tools/sampledata/TextureWriter.h"

namespace {

// Converts whole units to the engine's fixed point with 12 fraction bits, so U(10) is 40960.
constexpr int32_t U(int32_t units) { return units * 4096; }

struct sGridCase {
    int32_t dx, dy;
    int16_t u, v;
};

// Compares texture coordinates at offsets of -1, 0 or 1 grid steps from the tile centre. The trace
// names the offset, and the checks are non-fatal, so one wrong point does not hide the rest of the
// grid.
void ExpectGrid(const cWaterRenderBlock& block, const std::vector<sGridCase>& cases) {
    for (const sGridCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.dx << ", " << c.dy << ")");
        const cWaterRenderBlock::sTexCoord t = block.GridTexCoord(c.dx, c.dy);
        EXPECT_EQ(t.u, c.u);
        EXPECT_EQ(t.v, c.v);
    }
}

// After the step the phase is a quarter turn: sin 1.0, sin and cos of the
// half turn 0 and -1.0.
constexpr int16_t kPhaseBeforeQuarterTurn = 16384 - 182;

TEST(WaterWavesTest, SeaGridDriftsWithThePhaseBeforeTheStep) {
    cWaterBlock sea;
    // The step adds 182, so the waves are taken at 16384 while the drift still comes from 16202.
    // Drift from the new phase would be 16384 x 4096 / 32767 = 2048 instead of 2025, which is how
    // the test tells the two apart.
    sea.SetPhase(kPhaseBeforeQuarterTurn);
    sea.StepWaves();
    EXPECT_EQ(sea.Phase(), 16384);
    // D = 16202 x 4096 / 32767 = 2025; f = 2025 x 1024 >> 11 = 1012;
    // g = f + 1024; A' = 2048.
    EXPECT_EQ(sea.Drift(), 2025);
    // Corners carry the drift and the spacing but no ripple. Edge midpoints and the centre add it:
    // 3 x 4096 / 64 = 192 from the sine of the phase and -4096 / 32 = -128 from the cosine of the
    // doubled phase.
    ExpectGrid(sea, {
                        {-1, -1, 1012, 1012},
                        {0, -1, 2036 - 128, 1012},
                        {1, -1, 3060, 1012},
                        {-1, 0, 1012 + 192, 2036 - 192},
                        {0, 0, 2036, 2036 - 192},
                        {1, 0, 3060 + 192, 2036 - 192},
                        {-1, 1, 1012, 3060},
                        {0, 1, 2036 - 128, 3060},
                        {1, 1, 3060, 3060},
                    });
}

TEST(WaterWavesTest, LakeGridDoesNotDrift) {
    cLakeBlock lake;
    lake.SetPhase(kPhaseBeforeQuarterTurn);
    lake.StepWaves();
    // The phase is the same as in the sea test, so the 192 and -128 ripples come back unchanged.
    // Only the drift term is gone, and the spacing is twice as wide because the lake's wave size
    // is 4096.
    EXPECT_EQ(lake.Drift(), 0);
    // f = 0, g = h = 2048, A' = 4096.
    ExpectGrid(lake, {
                         {-1, -1, 0, 0},
                         {0, -1, 2048 - 128, 0},
                         {1, -1, 4096, 0},
                         {-1, 0, 192, 2048 - 192},
                         {0, 0, 2048, 2048 - 192},
                         {1, 0, 4096 + 192, 2048 - 192},
                         {-1, 1, 0, 4096},
                         {0, 1, 2048 - 128, 4096},
                         {1, 1, 4096, 4096},
                     });
}

TEST(WaterWavesTest, DriftRoundsTowardZeroAndTheTextureShiftsFloor) {
    cWaterBlock sea;
    sea.SetPhase(-100);
    sea.StepWaves();
    // -409600 / 32767 is -12.5: -12, where a floor would give -13 and f -7.
    EXPECT_EQ(sea.Drift(), -12);
    // The two corners have no ripple, so they show the drift alone: -12 x 1024 >> 11 = -6, and the
    // far corner lies one wave size of 2048 further on.
    ExpectGrid(sea, {{-1, -1, -6, -6}, {1, 1, 2048 - 6, 2048 - 6}});


    // A little before phase 0 the sines are negative and not whole 32nds:
    // the divisions round down as shifts do, not toward zero.
    cLakeBlock lake;
    // One step of 182 brings the phase to -182. The grid reads the sine at that phase and at its
    // double, -364, which are s1 and s2 below.
    lake.SetPhase(static_cast<int16_t>(-364));
    lake.StepWaves();
    const int32_t s1 = FixedSin(-182);
    const int32_t s2 = FixedSin(-364);
    // These guard the test itself: if a sine were positive or divided evenly, flooring and
    // truncation would agree and the checks below would prove nothing.
    ASSERT_LT(s1, 0);
    ASSERT_NE((3 * s1) % 64, 0);
    ASSERT_NE(s2 % 32, 0);
    // With s1 near -71, 3 x s1 is about -213. Divided by 64 that is -3.3, which floors to -4 where
    // C++ integer division would give -3.
    auto floorDiv = [](int32_t a, int32_t b) { return static_cast<int16_t>(std::floor(double(a) / b)); };
    EXPECT_EQ(lake.GridTexCoord(-1, 0).u, floorDiv(3 * s1, 64));
    EXPECT_EQ(lake.GridTexCoord(0, -1).v, floorDiv(s2, 32));
    EXPECT_EQ(lake.GridTexCoord(0, 1).v, 4096 + floorDiv(s2, 32));
}

TEST(WaterWavesTest, PhaseWrapsAndNothingMovesWhilePaused) {
    cLakeBlock lake;
    lake.SetPhase(32700);
    lake.StepWaves();
    // The phase is 16 bits and covers a full turn, so 32882 wraps to -32654 and the wave continues
    // without a jump.
    EXPECT_EQ(lake.Phase(), 32700 + 182 - 65536);

    cWaterBlock sea;
    sea.SetPhase(1000);
    // Pausing is global state. It is switched back before the checks, so later tests do not run
    // with frozen waves.
    Game().SetPaused(true, false);
    sea.StepWaves();
    lake.StepWaves();
    Game().SetPaused(false, false);
    EXPECT_EQ(sea.Phase(), 1000);
    // A step taken despite the pause would have left a drift of 1000 x 4096 / 32767 = 125.
    EXPECT_EQ(sea.Drift(), 0);
    EXPECT_EQ(lake.Phase(), 32700 + 182 - 65536);
}

TEST(WaterWavesTest, GlobalBlocksStartEnabledAtTheirHeights) {
    EXPECT_TRUE(WaterBlock().IsEnabled());
    // Heights are fixed point: -30720 is -7.5 units for the sea, and the lake's -10240 is -2.5.
    // These are the shared global blocks, so the test only reads them.
    EXPECT_EQ(WaterBlock().Height(), -30720);
    EXPECT_EQ(WaterBlock().WaveSize(), 2048);
    EXPECT_TRUE(LakeBlock().IsEnabled());
    EXPECT_EQ(LakeBlock().Height(), -10240);
    EXPECT_EQ(LakeBlock().WaveSize(), 4096);
}

TEST(WaterWavesTest, PointsPastTheCapAreDropped) {
    auto lake = std::make_unique<cLakeBlock>();
    // One point more than the list holds. The last is dropped without disturbing its neighbours,
    // so slot 1023 still has the values of i = 1023.
    for (int32_t i = 0; i < 1025; ++i) lake->AddPoint({i, 2 * i, 3 * i});
    EXPECT_EQ(lake->PointCount(), 1024);
    EXPECT_EQ(lake->Point(1023).x, 1023);
    EXPECT_EQ(lake->Point(1023).z, 3 * 1023);
}

// --- drawing ---

// Format 10 by offset: x, y, z, w 32-bit at 0, 4, 8, 12; u, v 16-bit at 16,
// 18; r, g, b, a at 20 to 23; 24 bytes a vertex.
constexpr size_t kVertexBytes = 24;

// The cast brings back the sign of the raw 32 bits, which negative positions and heights need.
int32_t Read32(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<int32_t>(record_bytes::Get32(bytes, at));
}

int16_t Read16(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<int16_t>(record_bytes::Get16(bytes, at));
}

// Serves as a bare texture number in the capture tests. The read-back test also uses it as a
// resource index, so the resource list there must reach it.
constexpr uint16_t kWaterTexture = 21;

class WaterSurfaceDrawTest : public GlSurfaceTest {
protected:
    void SetUp() override {
        GlSurfaceTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked here before going on.
        if (HasFatalFailure()) return;
        // DrawSurface finds its texture through the fixed-id table, so the entry must be set
        // before a surface is drawn. TearDown clears it again because the table is global.
        SetFixedResourceId(kFixedIdWaterTexture, kWaterTexture);
        mLake = std::make_unique<cLakeBlock>();
    }

    void TearDown() override {
        ClearFixedResourceIds();
        GlSurfaceTest::TearDown();
    }

    std::unique_ptr<cLakeBlock> mLake;
};

TEST_F(WaterSurfaceDrawTest, ATileIsOneSixteenVertexStripWithTheWaterTexture) {
    mLake->SetPhase(kPhaseBeforeQuarterTurn);
    mLake->StepWaves();
    mLake->AddPoint({U(100), U(-200), U(50)});
    cGlDrawCapture capture;
    mLake->DrawSurface(0xFF302010u);

    // Drawing uses up the points. The draw is also captured without a flush by the test, so
    // DrawSurface sends its own batch.
    EXPECT_EQ(mLake->PointCount(), 0);
    ASSERT_EQ(capture.draws.size(), 1u);
    const sCapturedDraw& draw = capture.draws[0];
    EXPECT_EQ(draw.mode, static_cast<GLenum>(GL_TRIANGLE_STRIP));
    EXPECT_EQ(draw.texture, kWaterTexture);
    ASSERT_EQ(draw.count, 16);

    // The strip's grid vertices in order, with the lake grid at a quarter
    // turn (see LakeGridDoesNotDrift).
    const struct {
        int32_t dx, dy;
        int16_t u, v;
    } strip[16] = {
        {-1, -1, 0, 0},    {-1, -1, 0, 0},       {0, -1, 1920, 0},    {-1, 0, 192, 1856},
        {0, 0, 2048, 1856}, {-1, 1, 0, 4096},     {0, 1, 1920, 4096},  {0, 1, 1920, 4096},
        {0, -1, 1920, 0},   {0, -1, 1920, 0},     {1, -1, 4096, 0},    {0, 0, 2048, 1856},
        {1, 0, 4288, 1856}, {0, 1, 1920, 4096},   {1, 1, 4096, 4096},  {1, 1, 4096, 4096},
    };
    // The strip covers the left half, then the right. The repeated vertices in the middle and at
    // both ends make triangles of no area, which let the halves, and tiles sharing a batch, join
    // without visible links.
    for (size_t i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        const size_t at = i * kVertexBytes;
        // 16.16: (centre + 10 units x d) x 16; the point's own z is not used.
        EXPECT_EQ(Read32(draw.vertices, at), (U(100) + strip[i].dx * U(10)) * 16);
        EXPECT_EQ(Read32(draw.vertices, at + 4), (U(-200) + strip[i].dy * U(10)) * 16);
        EXPECT_EQ(Read32(draw.vertices, at + 8), -10240 * 16);
        EXPECT_EQ(Read32(draw.vertices, at + 12), 65536);
        EXPECT_EQ(Read16(draw.vertices, at + 16), strip[i].u);
        EXPECT_EQ(Read16(draw.vertices, at + 18), strip[i].v);
        // 0xFF302010 AND 0xC8FFFFFF, bytes r, g, b, a.
        EXPECT_EQ(draw.vertices[at + 20], 0x10);
        EXPECT_EQ(draw.vertices[at + 21], 0x20);
        EXPECT_EQ(draw.vertices[at + 22], 0x30);
        EXPECT_EQ(draw.vertices[at + 23], 0xC8);
    }
}

TEST_F(WaterSurfaceDrawTest, AFullPointListGoesOutInBatchSizedStripsAndNothingIsLost) {
    // A strip of another texture pending in the batch is drawn first.
    cGlDrawCapture capture;
    const cGlVtx3dFixedPTC other[4] = {};
    // Left unflushed on purpose. The water must not be merged into a batch with texture 7, nor
    // overtake it.
    Iface().AddStripFixed(other, 4, 7);
    for (int32_t i = 0; i < 1024; ++i) mLake->AddPoint({U(i), 0, 0});
    mLake->DrawSurface(0xFFFFFFFFu);

    EXPECT_EQ(Iface().GetBatchCount(), 0);
    ASSERT_GE(capture.draws.size(), 2u);
    EXPECT_EQ(capture.draws[0].texture, 7u);
    int32_t vertices = 0;
    int32_t tiles = 0;
    for (size_t d = 1; d < capture.draws.size(); ++d) {
        const sCapturedDraw& draw = capture.draws[d];
        EXPECT_EQ(draw.texture, kWaterTexture);
        EXPECT_LE(draw.count * static_cast<int32_t>(kVertexBytes), kGlBatchBytes);
        // A tile must not be split between two draws, since each draw starts a new strip. The 1024
        // tiles need 16384 vertices, or 393216 bytes.
        EXPECT_EQ(draw.count % 16, 0);
        // Every tile's first vertex sits at its own point: 10 units left.
        for (int32_t t = 0; t < draw.count / 16; ++t, ++tiles) {
            EXPECT_EQ(Read32(draw.vertices, static_cast<size_t>(t) * 16 * kVertexBytes), (U(tiles) - U(10)) * 16);
        }
        vertices += draw.count;
    }
    EXPECT_EQ(vertices, 1024 * 16);
    EXPECT_EQ(mLake->PointCount(), 0);
}

TEST_F(WaterSurfaceDrawTest, NothingIsDrawnWhileDisabledOrEmptyAndThePointsAreDropped) {
    mLake->SetEnabled(0);
    mLake->AddPoint({0, 0, 0});
    mLake->AddPoint({U(1), 0, 0});
    cGlDrawCapture capture;
    mLake->DrawSurface(0xFFFFFFFFu);
    EXPECT_EQ(mLake->PointCount(), 0);
    mLake->SetEnabled(1);
    mLake->DrawSurface(0xFFFFFFFFu);
    // Pushes out whatever might still wait in the batch, so the empty capture also rules out water
    // that was queued but not yet sent.
    Iface().Flush();
    EXPECT_TRUE(capture.draws.empty());
}

TEST_F(WaterSurfaceDrawTest, DrawUsesTheTimeCyclesWaterColour) {
    ASSERT_TRUE(TimeCycle().LoadFromBytes(UniformTimeCycleBytes({1, 1, 1}, {10, 20, 30})));
    mLake->AddPoint({0, 0, 0});
    cGlDrawCapture capture;
    mLake->Draw();
    // Puts a plain time cycle back into the global object before the checks, so a failed assertion
    // cannot leave the test colour behind.
    ASSERT_TRUE(TimeCycle().LoadFromBytes(UniformTimeCycleBytes({0, 0, 0})));

    ASSERT_EQ(capture.draws.size(), 1u);
    // Byte x 2048 >> 8 per channel; the alpha is held to 0xC8.
    EXPECT_EQ(capture.draws[0].vertices[20], 80);
    EXPECT_EQ(capture.draws[0].vertices[21], 160);
    EXPECT_EQ(capture.draws[0].vertices[22], 240);
    EXPECT_EQ(capture.draws[0].vertices[23], 0xC8);
}

// --- read-back ---

constexpr sRgba kWaterTexel = {40, 200, 120, 255};
// Must match the ClearTo colour below, because it stands for pixels the tile leaves untouched.
constexpr sRgba kBackground = {0, 0, 0, 255};

TEST_F(WaterSurfaceDrawTest, ASeaTileReadsBackWithTheWaterTexture) {
    CreateTexturePool();
    TextureManager().Init();
    // The fixed-id table names the water texture at entry 27.
    std::vector<std::vector<uint8_t>> resources(kWaterTexture + 1);
    // Resource 0 is the id table with two bytes an entry, low byte first. The id 21 fits in the
    // low byte, and the high byte stays 0.
    resources[0] = std::vector<uint8_t>(2 * kFixedResourceIdCount, 0);
    resources[0][2 * kFixedIdWaterTexture] = kWaterTexture;
    std::vector<uint8_t> texels;
    // Four equal texels make the result independent of filtering, drift and ripple.
    for (int32_t i = 0; i < 4; ++i) {
        texels.insert(texels.end(), {static_cast<uint8_t>(kWaterTexel.r), static_cast<uint8_t>(kWaterTexel.g),
                                     static_cast<uint8_t>(kWaterTexel.b), 255});
    }
    resources[kWaterTexture] = TextureFileBytes(2, 2, GL_RGBA, texels);
    for (uint16_t id = 1; id < kWaterTexture; ++id) resources[id] = {0};
    cTestResourcePackage package(resources);
    ASSERT_TRUE(package.IsOpen());
    // Drops the id that SetUp entered, so the assertion after loading can only pass if the id came
    // from the package.
    ClearFixedResourceIds();
    ASSERT_TRUE(LoadFixedResourceIds(package.Manager()));
    ASSERT_EQ(FixedResourceId(kFixedIdWaterTexture), kWaterTexture);
    ASSERT_TRUE(RequestAndReferenceTexture(kWaterTexture, 0));
    // Loading finishes over several flushes, so the loop polls, with a limit that turns a stuck
    // load into a failure instead of a hang.
    for (int32_t frame = 0; frame < 4 && !IsResourceReady(kWaterTexture); ++frame) package.Flush();
    ASSERT_TRUE(IsResourceReady(kWaterTexture));

    // Looking straight down on 32 x 32 units around the origin.
    Iface().MatrixMode(kGlProjection);
    Iface().LoadIdentity();
    Iface().Ortho(-16.0f, 16.0f, -16.0f, 16.0f, -100.0f, 100.0f);
    Iface().MatrixMode(kGlModelView);
    Iface().LoadIdentity();
    ClearTo(0.0f, 0.0f, 0.0f, 1.0f);
    // With blending off the water's alpha is written as it is, so 200 (0xC8) can be read back.
    Iface().SetBlend(false, false);
    Iface().SetDepthTest(false);
    Iface().SetCullFace(0);

    cWaterBlock sea;
    sea.StepWaves();
    sea.AddPoint({0, 0, 0});
    sea.DrawSurface(0xFFFFFFFFu);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // The tile covers -10..10 units: pixels 12 to 52.
    const sRgba water = {kWaterTexel.r, kWaterTexel.g, kWaterTexel.b, 200};
    // At two pixels a unit the tile spans (16 - 10) x 2 = 12 to (16 + 10) x 2 = 52. The samples
    // keep clear of the edges, where rounding could decide the result.
    EXPECT_TRUE(RgbaNear(Pixel(32, 32), water));
    EXPECT_TRUE(RgbaNear(Pixel(14, 50), water));
    EXPECT_TRUE(RgbaNear(Pixel(50, 14), water));
    EXPECT_TRUE(RgbaNear(Pixel(6, 32), kBackground));
    EXPECT_TRUE(RgbaNear(Pixel(32, 58), kBackground));

    package.Manager().Release(kWaterTexture);
    package.DestroyResources();
}

}  // namespace
