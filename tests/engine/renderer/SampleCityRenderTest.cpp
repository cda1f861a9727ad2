// The sample city, built by the sample-data builder from its plan, streamed
// by the world renderer and drawn through the renderer's passes under the
// sample time cycle: the start view by day and by night, and a drive along
// a street across the district.

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/DynamicLights.h"
#include "engine/foundation/FixedResourceIds.h"
#include "engine/foundation/Pool.h"
#include "engine/peds/Player.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/EffectPasses.h"
#include "engine/renderer/ObjectGroups.h"
#include "engine/renderer/RenderWorld.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/ScreenFade.h"
#include "engine/renderer/Texture.h"
#include "engine/renderer/TimeCycle.h"
#include "engine/renderer/WorldModelInstance.h"
#include "engine/world/EntityPools.h"
#include "platform/host/PngWriter.h"
#include "tests/engine/renderer/GlTestSurface.h"
#include "tests/engine/renderer/RenderWorldTestSupport.h"
#include "tests/engine/renderer/TestResourcePackage.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/PakSources.h"
#include "tools/sampledata/TimeCycleWriter.h"

namespace {

using namespace render_world_test;

constexpr int32_t U(double v) { return static_cast<int32_t>(std::lround(v * 4096.0)); }

class SampleCityRenderTest : public GlSurfaceTest {
protected:
    SampleCityRenderTest(int32_t width = 160, int32_t height = 120) : GlSurfaceTest(width, height) {}

    static void SetUpTestSuite() {
        std::string text;
        std::string error;
        sReady = ReadTextFile(MVK_SAMPLE_PLAN, text, &error) && ParseCityPlan(text, sPlan, &error) &&
                 BuildPakResources(MVK_SAMPLE_PAK_SOURCES, sResources, &error) &&
                 ReadTextFile(MVK_SAMPLE_TIMECYCLE_SOURCE, text, &error) &&
                 ConvertTimeCycleText(text, sTimeCycle, &error);
        sError = error;
    }

    void SetUp() override {
        ASSERT_TRUE(sReady) << sError;
        GlSurfaceTest::SetUp();
        if (HasFatalFailure()) return;
        CreateTexturePool();
        TextureManager().Init();
        Renderer().Init();
        CreateWorldMeshRefPool();
        CreateEntityPools();
        CreateCameraPool();
        LightMgr().RemoveLightBucket(cLightMgr::kWorldBucket);
        mSavedClock = TimeCycle().GetClock();
        ASSERT_TRUE(TimeCycle().LoadFromBytes(sTimeCycle));

        mPackage = std::make_unique<cTestResourcePackage>(sResources);
        ASSERT_TRUE(mPackage->IsOpen());
        ASSERT_TRUE(LoadFixedResourceIds(mPackage->Manager()));
        ObjectGroups().Clear();
        ObjectGroups().LoadDefinition();
        // The player's first fade covers the screen: the window loads at once.
        SetPlayer(0, StandInPlayer());
        SetCurrentPlayer(0);
        GetPlayerScreenFade(0, 0)->SetLevel(0x10000);
        mCamera.reset(new cAimCam);
        ASSERT_TRUE(RenderWorld().Init());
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
        TimeCycle().SetClock(mSavedClock, true);
        RenderWorld().SetNightLists(false);
        GlSurfaceTest::TearDown();
    }

    // A plan point in the world, 4.12.
    static sFixedVector World(double x, double y, double z) {
        return {U(sPlan.WorldX(x)), U(sPlan.WorldY(y)), U(z)};
    }

    // The game's follow camera behind a point of the plan, looking north.
    void LookAt(double x, double y) {
        mCamera->Place(World(x, y - 12.75, 27.25), 55000);
    }

    // Streams around the camera (everything at once while the fade covers)
    // and draws one frame as the game's render step does.
    void DrawFrame() {
        RenderWorld().UpdateStreaming();
        RenderWorld().CullCells();
        const uint32_t level = GetPlayerScreenFade(0, 0)->Level();
        GetPlayerScreenFade(0, 0)->SetLevel(0);
        cRenderer& renderer = Renderer();
        renderer.BeginFrame();
        mCamera->ApplyViewMatrix();
        renderer.BeginWorld();
        RenderWorld().Render();
        renderer.DrawChain();
        renderer.DrawBuckets(0, 1);
        DrawWaterPass();
        renderer.DrawBuckets(2, 7);
        renderer.DrawBuckets(8, 11);
        renderer.EndWorld();
        GetPlayerScreenFade(0, 0)->SetLevel(level);
    }

    void Dump(const std::string& name) {
        if (std::getenv("MVK_DUMP") == nullptr) return;
        std::string error;
        WritePng("/tmp/" + name + ".png", static_cast<uint32_t>(mWidth), static_cast<uint32_t>(mHeight),
                 mSurface->ReadPixels(), eRowOrder::TopFirst, error);
    }

    static inline cCityPlan sPlan;
    static inline std::vector<std::vector<uint8_t>> sResources;
    static inline std::vector<uint8_t> sTimeCycle;
    static inline bool sReady = false;
    static inline std::string sError;

    std::unique_ptr<cTestResourcePackage> mPackage;
    std::unique_ptr<cAimCam> mCamera;
    int32_t mSavedClock = 0;
};

class SampleCityDevTest : public SampleCityRenderTest {
protected:
    SampleCityDevTest() : SampleCityRenderTest(512, 384) {}
};

TEST_F(SampleCityDevTest, DevViews) {
    const double sx = sPlan.Starts()[0].x, sy = sPlan.Starts()[0].y;
    for (int hour : {12, 0}) {
        TimeCycle().SetClock(hour * 4096, false);
        LookAt(sx, sy);
        DrawFrame();
        Dump("start-" + std::to_string(hour));
        mCamera->Place(World(sx, sy - 60, 60), 0xD800);
        DrawFrame();
        Dump("high-" + std::to_string(hour));
        mCamera->Place(World(560, 200, 40), 0xD800, 0x4000);
        DrawFrame();
        Dump("harbour-" + std::to_string(hour));
        mCamera->Place(World(130, 520, 40), 0xD800);
        DrawFrame();
        Dump("park-" + std::to_string(hour));
    }
}

}  // namespace
