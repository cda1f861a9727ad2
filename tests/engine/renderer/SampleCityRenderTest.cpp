// The sample city, built by the sample-data builder from its own sources,
// streamed by the world renderer and drawn through the renderer's passes:
// four render blocks, one colour each, meet at (-660, -480).

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/DynamicLights.h"
#include "engine/foundation/FixedResourceIds.h"
#include "engine/foundation/Pool.h"
#include "engine/peds/Player.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/ObjectGroups.h"
#include "engine/renderer/RenderWorld.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/ScreenFade.h"
#include "engine/renderer/Texture.h"
#include "engine/renderer/TimeCycle.h"
#include "engine/renderer/WorldModelInstance.h"
#include "engine/world/EntityPools.h"
#include "tests/engine/renderer/GlTestSurface.h"
#include "tests/engine/renderer/RenderWorldTestSupport.h"
#include "tests/engine/renderer/TestResourcePackage.h"
#include "tools/sampledata/PakSources.h"
#include "tools/sampledata/TimeCycleWriter.h"

namespace {

using namespace render_world_test;

constexpr int32_t U(double v) { return static_cast<int32_t>(v * 4096.0); }

// As the city's texture sources fill them.
constexpr sRgba kRed = {220, 40, 40, 255};      // block (23, 17)
constexpr sRgba kGreen = {40, 190, 60, 255};    // block (24, 17)
constexpr sRgba kYellow = {230, 200, 40, 255};  // block (23, 16)
constexpr sRgba kPurple = {150, 60, 200, 255};  // block (24, 16)

class SampleCityRenderTest : public GlSurfaceTest {
protected:
    void SetUp() override {
        GlSurfaceTest::SetUp();
        if (HasFatalFailure()) return;
        CreateTexturePool();
        TextureManager().Init();
        Renderer().Init();
        CreateWorldMeshRefPool();
        CreateEntityPools();
        CreateCameraPool();
        LightMgr().RemoveLightBucket(cLightMgr::kWorldBucket);
        TimeCycle().SetClock(12 * 4096, true);

        std::vector<std::vector<uint8_t>> resources;
        std::string error;
        ASSERT_TRUE(BuildPakResources(MVK_SAMPLE_PAK_SOURCES, resources, &error)) << error;
        mPackage = std::make_unique<cTestResourcePackage>(resources);
        ASSERT_TRUE(mPackage->IsOpen());
        ASSERT_TRUE(LoadFixedResourceIds(mPackage->Manager()));
        ObjectGroups().Clear();
        ObjectGroups().LoadDefinition();
        // The player's first fade covers the screen: the window loads at once.
        SetPlayer(0, StandInPlayer());
        SetCurrentPlayer(0);
        GetPlayerScreenFade(0, 0)->SetLevel(0x10000);
        mCamera.reset(new cAimCam);
    }

    void TearDown() override {
        RenderWorld().Shutdown();
        EXPECT_EQ(WorldMeshRefPool().FreeCount(), WorldMeshRefPool().Capacity());
        EXPECT_EQ(WorldModelInstancePool().FreeCount(), WorldModelInstancePool().Capacity());
        EXPECT_EQ(RenderWorldBlockPool().FreeCount(), RenderWorldBlockPool().Capacity());
        if (mPackage != nullptr && mPackage->IsOpen()) {
            TextureManager().EvictAll();
            mPackage->DestroyResources();
        }
        mPackage.reset();
        mCamera.reset();
        SetPlayer(0, nullptr);
        LightMgr().RemoveLightBucket(cLightMgr::kWorldBucket);
        ObjectGroups().SetDefinition({});
        ClearFixedResourceIds();
        GlSurfaceTest::TearDown();
    }

    // One frame as the game's render step draws it.
    void DrawFrame() {
        cRenderer& renderer = Renderer();
        renderer.BeginFrame();
        mCamera->ApplyViewMatrix();
        renderer.BeginWorld();
        RenderWorld().Render();
        renderer.DrawChain();
        renderer.DrawBuckets(0, 1);
        renderer.DrawBuckets(2, 7);
        renderer.DrawBuckets(8, 11);
        renderer.EndWorld();
    }

    // The surface pixel that shows a world point.
    sRgba PixelAt(const sFixedVector& world) {
        int32_t x = 0;
        int32_t y = 0;
        EXPECT_TRUE(mCamera->WorldToScreen(world, x, y));
        return Pixel(x * kSize / 1024, kSize - 1 - y * kSize / 768);
    }

    std::unique_ptr<cTestResourcePackage> mPackage;
    std::unique_ptr<cAimCam> mCamera;
};

// The game's own time cycle, which every reset leaves at 00:00.
class SampleCityAtNightTest : public SampleCityRenderTest {
protected:
    void SetUp() override {
        SampleCityRenderTest::SetUp();
        if (HasFatalFailure()) return;
        std::string text;
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(ReadTextFile(MVK_SAMPLE_TIMECYCLE_SOURCE, text, &error)) << error;
        ASSERT_TRUE(ConvertTimeCycleText(text, bytes, &error)) << error;
        mSavedClock = TimeCycle().GetClock();
        // Loading starts weather 0 at 00:00 and hands the night flag on.
        ASSERT_TRUE(TimeCycle().LoadFromBytes(bytes));
    }

    void TearDown() override {
        TimeCycle().SetClock(mSavedClock, true);
        RenderWorld().SetNightLists(false);
        SampleCityRenderTest::TearDown();
    }

    int32_t mSavedClock = 0;
};

TEST_F(SampleCityAtNightTest, AtMidnightEveryBlockShowsInItsOwnHue) {
    ASSERT_EQ(TimeCycle().GetClock(), 0);
    cRenderWorld& world = RenderWorld();
    ASSERT_TRUE(world.Init());
    EXPECT_TRUE(world.IsNightLists());
    mCamera->Place({U(-660), U(-480), U(50)}, 0xC000);
    world.UpdateStreaming();
    ASSERT_EQ(SlotsInState(sRenderBlockSlot::kInstanced), 9);
    world.CullCells();

    GetPlayerScreenFade(0, 0)->SetLevel(0);
    DrawFrame();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    GLfloat sky[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, sky);
    const sRgba skyPixel = {ToByte(sky[0]), ToByte(sky[1]), ToByte(sky[2]), 255};
    // Night may darken a block but not change which of its channels lead.
    const struct {
        double dx, dy;
        sRgba texture;
    } points[] = {
        {-15, 15, kRed}, {15, 15, kGreen}, {-15, -15, kYellow}, {15, -15, kPurple},
    };
    std::set<std::tuple<int, int, int>> colours;
    for (const auto& p : points) {
        SCOPED_TRACE(testing::Message() << p.dx << ", " << p.dy);
        const sRgba pixel = PixelAt({U(-660 + p.dx), U(-480 + p.dy), 0});
        EXPECT_FALSE(RgbaNear(pixel, skyPixel)) << "the block is lost in the night sky";
        EXPECT_GE(std::max({pixel.r, pixel.g, pixel.b}), 24) << pixel;
        const int texture[3] = {p.texture.r, p.texture.g, p.texture.b};
        const int shown[3] = {pixel.r, pixel.g, pixel.b};
        for (int a = 0; a < 3; ++a) {
            for (int b = 0; b < 3; ++b) {
                if (texture[a] > texture[b] + 40) {
                    EXPECT_GT(shown[a], shown[b]) << pixel;
                }
            }
        }
        colours.insert({pixel.r, pixel.g, pixel.b});
    }
    EXPECT_EQ(colours.size(), 4u);
}

TEST_F(SampleCityRenderTest, TheCameraSeesEachBlockInItsColour) {
    cRenderWorld& world = RenderWorld();
    ASSERT_TRUE(world.Init());
    mCamera->Place({U(-660), U(-480), U(50)}, 0xC000);
    world.UpdateStreaming();
    // Cells 47..49 x 33..35, every one in a block.
    EXPECT_EQ(world.WindowColumn(), 47u);
    EXPECT_EQ(world.WindowRow(), 33u);
    ASSERT_EQ(SlotsInState(sRenderBlockSlot::kInstanced), 9);
    world.CullCells();

    GetPlayerScreenFade(0, 0)->SetLevel(0);
    DrawFrame();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const struct {
        double dx, dy;
        sRgba colour;
    } points[] = {
        {-15, 15, kRed}, {15, 15, kGreen}, {-15, -15, kYellow}, {15, -15, kPurple},
    };
    for (const auto& p : points) {
        SCOPED_TRACE(testing::Message() << p.dx << ", " << p.dy);
        EXPECT_TRUE(RgbaNear(PixelAt({U(-660 + p.dx), U(-480 + p.dy), 0}), p.colour));
    }
}

TEST_F(SampleCityRenderTest, AFourColumnMoveLeavesOnlyTheNewWindowsPlacements) {
    cRenderWorld& world = RenderWorld();
    // The new window alone: cells 49..51 x 33..35.
    const sFixedVector to = {U(60 * 50 - 3510), U(-450), U(50)};
    ASSERT_TRUE(world.Init());
    mCamera->Place(to, 0xC000);
    world.UpdateStreaming();
    const uint32_t placements = world.PlacementsInUse();
    const uint32_t refs = InUse(WorldMeshRefPool());
    const uint32_t instances = InUse(WorldModelInstancePool());
    EXPECT_GT(placements, 0u);
    world.Shutdown();

    // From cells 45..47, four columns to the left of it.
    ASSERT_TRUE(world.Init());
    mCamera->Place({U(60 * 46 - 3510), U(-450), U(50)}, 0xC000);
    world.UpdateStreaming();
    ASSERT_GT(world.PlacementsInUse(), 0u);
    mCamera->Place(to, 0xC000);
    world.UpdateStreaming();
    EXPECT_EQ(world.WindowColumn(), 49u);
    EXPECT_EQ(world.PlacementsInUse(), placements);
    EXPECT_EQ(InUse(WorldMeshRefPool()), refs);
    EXPECT_EQ(InUse(WorldModelInstancePool()), instances);
}

TEST_F(SampleCityRenderTest, UnderAFullScreenFadeTheWindowLoadsInOneFrame) {
    cRenderWorld& world = RenderWorld();
    ASSERT_TRUE(world.Init());
    // The game's first start position.
    const sFixedVector start = world.NextStartPosition();
    EXPECT_EQ(start.x, U(-695));
    EXPECT_EQ(start.y, U(-445));
    mCamera->Place({start.x, start.y, U(40)}, 0xC000);
    ASSERT_FALSE(IsPlayerViewVisible(0));
    world.UpdateStreaming();
    EXPECT_EQ(SlotsInState(sRenderBlockSlot::kInstanced), 9);
    EXPECT_TRUE(world.Requests().IsEmptyList());
    // The road that quarters 0 and 1 of block (23, 17) share is one instance.
    const cWorldModelInstance* road = world.Instance(32);
    ASSERT_NE(road, nullptr);
    size_t refs = 0;
    for (const cListLink<sWorldMeshRef>* l = road->References().mNext; l != &road->References(); l = l->mNext) ++refs;
    EXPECT_EQ(refs, 2u);
}

}  // namespace
