// The sample city, built by the sample-data builder from its plan, streamed
// by the world renderer and drawn through the renderer's passes under the
// sample time cycle: the start view by day and by night, and a drive along
// a street across the district.

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/DynamicLights.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/SectorGrid.h"
#include "engine/foundation/FixedResourceIds.h"
#include "engine/foundation/Pool.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/peds/Player.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/EffectPasses.h"
#include "engine/renderer/ObjectGroups.h"
#include "engine/renderer/RenderWorld.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/ScreenFade.h"
#include "engine/renderer/SpriteSets.h"
#include "engine/renderer/Texture.h"
#include "engine/renderer/TimeCycle.h"
#include "engine/renderer/WorldModelInstance.h"
#include "engine/world/EntityPools.h"
#include "engine/world/ParticleMemory.h"
#include "engine/world/SharedParticleEmitters.h"
#include "tests/engine/foundation/TestResourcePackage.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tests/engine/renderer/GlTestSurface.h"
#include "tests/engine/renderer/RenderWorldTestSupport.h"
#include "tests/engine/renderer/SampleCityColours.h"
#include "tests/tools/SharedSamplePak.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/CityScene.h"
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
                 SharedSamplePak().built && ReadTextFile(MVK_SAMPLE_TIMECYCLE_SOURCE, text, &error) &&
                 ConvertTimeCycleText(text, sTimeCycle, &error);
        if (SharedSamplePak().built) sResources = SharedSamplePak().resources;
        sError = error.empty() ? SharedSamplePak().error : error;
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
        StandInPlayer();
        PlayerTable().SetCurrentIndex(0);
        EnsurePlayer(0).ScreenFade(0).SetLevel(0x10000);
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
        DestroyPlayers();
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

    // Streams around the camera, everything at once while the player's
    // fade covers the screen, and draws one frame as the game's render step
    // does, with the fade cleared; the lights and the effect pass only when
    // asked.
    void DrawFrame(bool lights = false, bool effects = false) {
        RenderWorld().UpdateStreaming();
        RenderWorld().CullCells();
        const uint32_t level = EnsurePlayer(0).ScreenFade(0).Level();
        EnsurePlayer(0).ScreenFade(0).SetLevel(0);
        cRenderer& renderer = Renderer();
        renderer.BeginFrame();
        mCamera->ApplyViewMatrix();
        renderer.BeginWorld();
        RenderWorld().Render();
        renderer.DrawChain();
        renderer.DrawBuckets(0, 1);
        DrawWaterPass();
        renderer.DrawBuckets(2, 7);
        if (effects) DrawEffectPass();
        renderer.DrawBuckets(8, 11);
        if (lights) LightMgr().RenderLights();
        renderer.EndWorld();
        // As the render step does once the frame is drawn.
        GetGlInterface().Flush();
        EnsurePlayer(0).ScreenFade(0).SetLevel(level);
    }

    // The frame's pixels, rows from the top.
    std::vector<uint8_t> Pixels() const { return mSurface->ReadPixels(); }

    // The game's first effect sheet, loaded and its texture (referenced for
    // the caller to release) resident, as the game draws effects; the other
    // tests start without one, so the sheet goes again with the guard.
    struct sGameEffectSheet {
        ~sGameEffectSheet() { SetEffectSpriteSheet(false, 0, {}); }
    };
    void LoadGameEffectSheet(uint16_t& sheetTexture) {
        const std::vector<uint8_t>& blockA = sResources.at(FixedResourceId(kFixedIdResidentBlockA));
        ASSERT_GE(blockA.size(), 4u);
        LoadEffectSpriteSheet(false, blockA);
        sheetTexture = GetEffectSpriteSheetTexture(false);
        ASSERT_TRUE(RequestAndReferenceTexture(sheetTexture, kTextureCategoryModels));
        mPackage->Flush();
        ASSERT_TRUE(IsResourceReady(sheetTexture));
    }
    static double MeanLuminance(const std::vector<uint8_t>& rgba) {
        double sum = 0;
        for (size_t i = 0; i + 3 < rgba.size(); i += 4) sum += 0.299 * rgba[i] + 0.587 * rgba[i + 1] + 0.114 * rgba[i + 2];
        return sum / static_cast<double>(rgba.size() / 4);
    }

    // The pixel that shows a world point (4.12).
    sRgba PixelAt(const sFixedVector& world) {
        int32_t x = 0;
        int32_t y = 0;
        EXPECT_TRUE(mCamera->WorldToScreen(world, x, y));
        return Pixel(x * mWidth / 1024, mHeight - 1 - y * mHeight / 768);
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

// The start view by day and by night: darker by night, with lit windows
// and shops; lit faces shaded by their normals at both times.
TEST_F(SampleCityRenderTest, TheStartViewByDayAndByNight) {
    const sCityPoint start = sPlan.Starts()[0];
    std::array<double, 2> luminance{};
    std::array<int32_t, 2> bright{};
    for (const int32_t hour : {12, 0}) {
        SCOPED_TRACE(hour);
        TimeCycle().SetClock(hour * 4096, false);
        EXPECT_EQ(RenderWorld().IsNightLists(), hour == 0);
        LookAt(start.x, start.y);
        DrawFrame();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        const std::vector<uint8_t> pixels = Pixels();
        luminance[hour == 0] = MeanLuminance(pixels);
        for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
            bright[hour == 0] += 0.299 * pixels[i] + 0.587 * pixels[i + 1] + 0.114 * pixels[i + 2] > 150;
        }
    }
    EXPECT_LT(luminance[1], luminance[0] * 0.5) << "day " << luminance[0] << ", night " << luminance[1];
    EXPECT_GT(luminance[1], 8.0) << "the night shows nothing";
    // By night only lit windows, shops and lamp light are that bright.
    EXPECT_GT(bright[1], mWidth * mHeight / 200);
}

TEST_F(SampleCityRenderTest, LitFacesAreShadedByTheirNormalsByDayAndByNight) {
    // The stair housing nearest the start, seen from the south-west: its
    // top, its south face and its west face.
    const sCityScene scene = BuildCityScene(sPlan);
    const sCityPoint start = sPlan.Starts()[0];
    const sCityFace* housing = nullptr;
    for (const sCityFace& face : scene.faces) {
        if (face.material != eCityMaterial::kRoofHousing || face.facing != eCityFacing::kUp) continue;
        const sCityVec c = FaceCentre(face);
        if (housing == nullptr || std::hypot(c.x - start.x, c.y - start.y) <
                                      std::hypot(FaceCentre(*housing).x - start.x, FaceCentre(*housing).y - start.y)) {
            housing = &face;
        }
    }
    ASSERT_NE(housing, nullptr);
    const sCityVec top = FaceCentre(*housing);

    const struct {
        const char* face;
        sCityVec at;
        std::array<double, 3> normal;
    } faces[] = {
        {"top", top, {0, 0, 1}},
        {"south", {top.x, top.y - 1.5, top.z - 1.25}, {0, -1, 0}},
        {"west", {top.x - 1.5, top.y, top.z - 1.25}, {-1, 0, 0}},
    };
    for (const int32_t hour : {12, 0}) {
        SCOPED_TRACE(hour);
        TimeCycle().SetClock(hour * 4096, false);
        mCamera->Place(World(top.x - 5, top.y - 5, top.z + 7), 0xE000, 0x2000);
        DrawFrame();
        std::array<double, 3> brightness{};
        for (size_t f = 0; f < 3; ++f) {
            SCOPED_TRACE(faces[f].face);
            const sRgba pixel = PixelAt(World(faces[f].at.x, faces[f].at.y, faces[f].at.z));
            const tCityColour expected = LitCityColour(sResources, eCityMaterial::kRoofHousing, faces[f].normal);
            const int shown[3] = {pixel.r, pixel.g, pixel.b};
            for (size_t c = 0; c < 3; ++c) EXPECT_NEAR(shown[c], expected[c], 14) << pixel;
            brightness[f] = pixel.r + pixel.g + pixel.b;
        }
        // The faces differ as their normals turn to the light.
        EXPECT_NE(brightness[0], brightness[1]);
        EXPECT_NE(brightness[1], brightness[2]);
    }
}

// The lamp at the start by night, drawn from the first effect sheet as the
// game draws it: a glow of the lamp's warm colour, brightest in the middle
// and fading out before the corners of its billboard, not a flat square of
// whatever the sheet's texture holds.
TEST_F(SampleCityRenderTest, TheStartLampGlowsSoftlyInItsOwnColour) {
    const sGameEffectSheet sheet;
    uint16_t sheetTexture = 0;
    ASSERT_NO_FATAL_FAILURE(LoadGameEffectSheet(sheetTexture));

    const sCityPoint start = sPlan.Starts()[0];
    const std::vector<sCityPoint> lamps = sPlan.Lamps();
    ASSERT_FALSE(lamps.empty());
    const sCityPoint lamp = *std::min_element(lamps.begin(), lamps.end(), [&](const sCityPoint& a, const sCityPoint& b) {
        return std::hypot(a.x - start.x, a.y - start.y) < std::hypot(b.x - start.x, b.y - start.y);
    });
    ASSERT_LT(std::hypot(lamp.x - start.x, lamp.y - start.y), 5.0) << "the start stands by a lamp";

    TimeCycle().SetClock(0, false);
    // The view the new game opens on: the follow camera behind the player,
    // who starts facing west along start avenue (looking north, the lamp
    // would stand before the lit shop windows across the pavement, which
    // its glow only whitens). The lights are drawn with the player's
    // camera, placed as the view's.
    constexpr uint16_t kLookingWest = 0xC000;
    const sFixedVector eye = World(start.x + 12.75, start.y, 27.25);
    mCamera->Place(eye, 55000, kLookingWest);
    auto* playerCamera = new cAimCam;
    playerCamera->Place(eye, 55000, kLookingWest);
    EnsurePlayer(0).CamManager().SetCamera(nullptr, playerCamera, 0, true);
    mCamera->ApplyViewMatrix();

    // The glow's middle, 0.2 above the lamp, and points 0.9 from it along
    // both of the view's axes: just inside the corners of its 2 x 2 square.
    auto axis = [](const sFixedVector& v) {
        const double x = v.x;
        const double y = v.y;
        const double z = v.z;
        const double length = std::hypot(x, y, z);
        return std::array<double, 3>{x / length, y / length, z / length};
    };
    const std::array<double, 3> right = axis(playerCamera->GetRightAxis());
    const std::array<double, 3> up = axis(playerCamera->GetUpAxis());
    const double glowZ = cCityPlan::kLampHeight + 0.2;
    auto glowPoint = [&](double r, double u) {
        return World(lamp.x + r * right[0] + u * up[0], lamp.y + r * right[1] + u * up[1],
                     glowZ + r * right[2] + u * up[2]);
    };
    const std::array<sFixedVector, 5> points = {glowPoint(0, 0), glowPoint(0.9, 0.9), glowPoint(-0.9, 0.9),
                                                glowPoint(0.9, -0.9), glowPoint(-0.9, -0.9)};

    // What the lights add to each point: the frame with them less the frame
    // without.
    std::array<std::array<int, 3>, 5> added{};
    for (const bool lights : {false, true}) {
        DrawFrame(lights);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        for (size_t i = 0; i < points.size(); ++i) {
            const sRgba pixel = PixelAt(points[i]);
            const int sign = lights ? 1 : -1;
            added[i][0] += sign * pixel.r;
            added[i][1] += sign * pixel.g;
            added[i][2] += sign * pixel.b;
        }
    }
    const std::array<int, 3>& middle = added[0];
    // The lamp is warm white (31, 27, 15): red and green rise together,
    // blue the least.
    EXPECT_GT(middle[0], 60) << middle[0] << " " << middle[1] << " " << middle[2];
    EXPECT_GT(middle[1], middle[0] / 2);
    EXPECT_GE(middle[0], middle[1] - 8);
    EXPECT_GT(middle[1], middle[2]);
    for (size_t i = 1; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        for (size_t c = 0; c < 3; ++c) EXPECT_LT(added[i][c], std::max(middle[c] / 4, 8)) << "channel " << c;
    }
    ResourceManager().Release(sheetTexture);
}

// The steam vent nearest the start by night, puffing as the game's vents
// do, drawn from the first effect sheet in the effect pass: a soft pale
// plume through which the street still shows, not a white glare.
class SampleCitySteamTest : public SampleCityRenderTest {
protected:
    SampleCitySteamTest() : SampleCityRenderTest(200, 150) {}
};

TEST_F(SampleCitySteamTest, AVentByNightPuffsAPalePlumeThroughWhichTheStreetShows) {
    const sGameEffectSheet sheet;
    uint16_t sheetTexture = 0;
    ASSERT_NO_FATAL_FAILURE(LoadGameEffectSheet(sheetTexture));

    const sCityPoint start = sPlan.Starts()[0];
    const sCityEffect* vent = nullptr;
    for (const sCityEffect& e : sPlan.Effects()) {
        if (e.kind != eCityEffect::kSteamVent) continue;
        if (vent == nullptr || std::hypot(e.x - start.x, e.y - start.y) < std::hypot(vent->x - start.x, vent->y - start.y)) {
            vent = &e;
        }
    }
    ASSERT_NE(vent, nullptr);

    // The follow camera of a player on the pavement beside the vent; the
    // puffs face the player's camera, placed as the view's.
    TimeCycle().SetClock(0, false);
    LookAt(vent->x, vent->y + 6);
    auto* playerCamera = new cAimCam;
    playerCamera->Place(World(vent->x, vent->y + 6 - 12.75, 27.25), 55000);
    EnsurePlayer(0).CamManager().SetCamera(nullptr, playerCamera, 0, true);

    InitParticleMemory(kParticleMemorySize);
    SeedRandomStreams(0);
    const sFixedVector at = World(vent->x, vent->y, sPlan.SurfaceAt(vent->x, vent->y).height);
    // An emitter takes its blims only inside the loaded world.
    SectorGrid().MakeResident(WorldToSector(at.x, at.y));
    struct sSectorsReset {
        ~sSectorsReset() { SectorGrid().ResetSectors(); }
    } sectorsReset;
    auto* steam = new cParticleEmitterSteam(at, 15, true);
    ASSERT_EQ(steam->Capacity(), 15);
    ASSERT_TRUE(steam->Renderable().IsRegistered());
    // Long enough for the first puffs to have faded out again: the vent's
    // steady plume.
    for (uint32_t frame = 0; frame < 240; ++frame) {
        SetFrameCounter(frame);
        steam->Process();
    }
    ASSERT_GE(steam->LiveCount(), 10);

    std::array<std::vector<uint8_t>, 2> frames;
    for (const bool effects : {false, true}) {
        DrawFrame(false, effects);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        frames[effects] = Pixels();
    }
    delete steam;
    ResourceManager().Release(sheetTexture);

    // What the steam adds to each pixel, and how much of the way to white
    // it takes the street there.
    int32_t shown = 0;
    double most = 0;
    double mostCover = 0;
    int32_t tinted = 0;
    for (size_t i = 0; i + 3 < frames[0].size(); i += 4) {
        std::array<int32_t, 3> added{};
        double cover = 0;
        for (size_t c = 0; c < 3; ++c) {
            const int32_t before = frames[0][i + c];
            added[c] = frames[1][i + c] - before;
            if (before < 250) cover = std::max(cover, static_cast<double>(added[c]) / (255 - before));
        }
        const int32_t top = std::max({added[0], added[1], added[2]});
        if (top < 6) continue;
        ++shown;
        most = std::max<double>(most, top);
        mostCover = std::max(mostCover, cover);
        // Pale: a grey, its channels rising together.
        tinted += top - std::min({added[0], added[1], added[2]}) > 12;
    }
    const int32_t pixels = mWidth * mHeight;
    EXPECT_GT(shown, pixels / 400) << "the plume shows";
    EXPECT_GT(most, 24);
    EXPECT_LT(mostCover, 0.5) << "nowhere does the steam hide the street (most added " << most << ")";
    EXPECT_LT(tinted, shown / 20);
}

// A car's ride along bridge street across the district, the view never
// covered: blocks stream in ahead and out behind, and no frame shows the
// clear colour, which is magenta here.
class SampleCityDriveTest : public SampleCityRenderTest {
protected:
    SampleCityDriveTest() : SampleCityRenderTest(64, 48) {}

    void SetUp() override {
        SampleCityRenderTest::SetUp();
        if (HasFatalFailure()) return;
        std::vector<uint8_t> bytes = sTimeCycle;
        // Rows 29 to 31 of every weather are the sky's red, green and blue.
        for (int32_t weather = 0; weather < cTimeCycle::kWeatherCount; ++weather) {
            for (int32_t row = 29; row <= 31; ++row) {
                const int32_t value = row == 30 ? 0 : 31 * 4096;
                for (int32_t hour = 0; hour < cTimeCycle::kHourCount; ++hour) {
                    const size_t at = ((static_cast<size_t>(weather) * cTimeCycle::kFileRows + row) * 24 + hour) * 4;
                    for (size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
                }
            }
        }
        ASSERT_TRUE(TimeCycle().LoadFromBytes(bytes));
        TimeCycle().SetClock(12 * 4096, false);
    }
};

TEST_F(SampleCityDriveTest, BlocksStreamInAndOutWithoutHoles) {
    const sCityStreet* street = nullptr;
    for (const sCityStreet& s : sPlan.Streets()) {
        if (s.name == "bridge-street") street = &s;
    }
    ASSERT_NE(street, nullptr);
    const double y = street->centre + 2;
    double x = street->from + 40;
    LookAt(x, y);
    DrawFrame();  // the first window, loaded at once under the fade
    EnsurePlayer(0).ScreenFade(0).SetLevel(0);
    std::set<uint32_t> loaded;
    int32_t frames = 0;
    int32_t holes = 0;
    for (; x < street->to - 40; x += 1.5, ++frames) {
        LookAt(x, y);
        // What the last frame asked for has arrived, as on a machine whose
        // reads keep up: the window's requests are tested, not this
        // machine's speed under load.
        mPackage->Manager().Flush();
        DrawFrame();
        for (int32_t i = 0; i < cRenderWorld::kSlotCount; ++i) loaded.insert(RenderWorld().Slot(i).loadedId);
        GLfloat sky[4] = {};
        glGetFloatv(GL_COLOR_CLEAR_VALUE, sky);
        ASSERT_GT(sky[0], 0.9f);
        ASSERT_LT(sky[1], 0.1f);
        const std::vector<uint8_t> pixels = Pixels();
        int32_t clear = 0;
        for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
            clear += std::abs(pixels[i] - ToByte(sky[0])) <= 1 && pixels[i + 1] <= 1 &&
                     std::abs(pixels[i + 2] - ToByte(sky[2])) <= 1;
        }
        if (clear > 0 && ++holes <= 3) ADD_FAILURE() << clear << " pixels of sky at x = " << x;
    }
    EXPECT_EQ(holes, 0);
    EXPECT_GE(frames, 300);
    // Every block along the street was loaded on the way.
    loaded.erase(0xFFFF);
    EXPECT_GE(loaded.size(), 8u);
    int32_t stillLoaded = 0;
    for (int32_t i = 0; i < cRenderWorld::kSlotCount; ++i) stillLoaded += loaded.contains(RenderWorld().Slot(i).loadedId);
    EXPECT_LT(stillLoaded, static_cast<int32_t>(loaded.size()));
}

// A camera flown out of the new game's start towards the airport, then
// along the south-west coast and up to the north quay (each leg after the
// first begun under the fade, as a jump there would be): no frame shows
// the clear colour wherever the plan has ground, and every leg streams
// blocks in as it goes.
TEST_F(SampleCityDriveTest, FlightsFromTheStartToTheAirportTheCoastAndTheNorthQuayShowNoHoles) {
    const auto plan = [&](double worldX, double worldY) { return sCityPoint{sPlan.PlanX(worldX), sPlan.PlanY(worldY)}; };
    const sCityPoint start = sPlan.Starts()[0];
    const struct {
        const char* what;
        sCityPoint from, to;
    } legs[] = {
        {"start avenue east to the airport", start, plan(1700, 32)},
        {"the south-west coast", plan(-2300, -1500), plan(-2300, -1150)},
        {"up to the north quay", plan(340, 1850), plan(340, 2130)},
    };
    GLfloat sky[4] = {};
    for (const auto& leg : legs) {
        SCOPED_TRACE(leg.what);
        EnsurePlayer(0).ScreenFade(0).SetLevel(cScreenFade::kFullLevel);
        LookAt(leg.from.x, leg.from.y);
        DrawFrame();  // the leg's first window, loaded under the fade
        EnsurePlayer(0).ScreenFade(0).SetLevel(0);
        const double length = std::hypot(leg.to.x - leg.from.x, leg.to.y - leg.from.y);
        const int32_t steps = static_cast<int32_t>(length / 3);
        std::set<uint32_t> loaded;
        int32_t holes = 0;
        for (int32_t step = 0; step <= steps; ++step) {
            const double t = static_cast<double>(step) / steps;
            LookAt(leg.from.x + (leg.to.x - leg.from.x) * t, leg.from.y + (leg.to.y - leg.from.y) * t);
            mPackage->Manager().Flush();
            DrawFrame();
            for (int32_t i = 0; i < cRenderWorld::kSlotCount; ++i) loaded.insert(RenderWorld().Slot(i).loadedId);
            glGetFloatv(GL_COLOR_CLEAR_VALUE, sky);
            const std::vector<uint8_t> pixels = Pixels();
            int32_t clear = 0;
            for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
                clear += std::abs(pixels[i] - ToByte(sky[0])) <= 1 && pixels[i + 1] <= 1 &&
                         std::abs(pixels[i + 2] - ToByte(sky[2])) <= 1;
            }
            if (clear > 0 && ++holes <= 3) ADD_FAILURE() << clear << " pixels of sky at step " << step;
        }
        EXPECT_EQ(holes, 0);
        loaded.erase(0xFFFF);
        EXPECT_GE(loaded.size(), 4u) << "blocks streamed in along the way";
    }
}

}  // namespace
