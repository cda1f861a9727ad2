/*
 * Checks how a vehicle instance takes its model from a vehicle record, picks a colour variant the
 * model has a mesh for, and draws a shadow on the ground. The fixture loads two small models from
 * a package in memory, fills the vehicle records and hands out instances; the tests then read
 * reference counts, colour counters, batch vertices or pixels. A shadow needs a model, a shadow
 * transform, the shadow switched on and a render that found the instance visible, in which case
 * the draw call gives four vertices. Pools, buckets, records and the effect table are global, so
 * they are reset around each test and TearDown checks that nothing is left in use.
 */
#include "engine/renderer/VehicleModelInstance.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "engine/foundation/Pool.h"
#include "engine/foundation/WeakRef.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/EffectRenderable.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/ModelCache.h"
#include "engine/renderer/RenderBuckets.h"
#include "engine/renderer/RenderWorld.h"
#include "engine/renderer/SpriteSets.h"
#include "engine/vehicles/VehicleInfo.h"
#include "engine/world/CollisionWorld.h"
#include "tests/engine/renderer/GlTestSurface.h"
#include "tests/engine/renderer/ModelTestSupport.h"
#include "tests/engine/renderer/StillCam.h"
#include "tests/engine/vehicles/VehicleRecordBytes.h"

namespace {

using vehicle_record_bytes::ColourBytes;
using vehicle_record_bytes::InfoBytes;
using vehicle_record_bytes::sRecordFields;

using namespace model_test;

// Rounds to the nearest 4.12 step instead of cutting, so a fraction without an exact form is off
// by half a step at most.
constexpr int32_t U(double v) { return static_cast<int32_t>(std::lround(v * 4096.0)); }
// A record's length and width fields are 16 bits wide.
int16_t U16(double v) { return static_cast<int16_t>(U(v)); }

constexpr int32_t kList = cRenderWorld::kVehicleList;
// Bits 26 to 31. Variants use bits 0 to 25, so this mask shares no bit with any of them.
constexpr uint32_t kBodyMask = 0xFC000000u;  // no variant bit
constexpr uint16_t kSheetTexture = 11;

// A model whose meshes carry the given masks, in a box of 1 unit around its
// origin.
sModel ModelWithMasks(const std::vector<uint32_t>& masks) {
    // The meshes have a mask and no other content, which is enough for choosing a variant and for
    // counting queued pieces. The box is what gives the model a size when it is culled.
    sModel model;
    for (int i = 0; i < 3; ++i) {
        model.boxMin[i] = U(-1);
        model.boxMax[i] = U(1);
    }
    for (uint32_t mask : masks) {
        sMesh mesh;
        mesh.mask = mask;
        model.meshes.push_back(mesh);
    }
    return model;
}

// Defaults to no rotation, as 4096 is 1.0 in 4.12. With ax and ay both 2896, about 0.707, the rows
// are turned by 45 degrees and keep a length of nearly one.
sFixedMatrix Placed(const sFixedVector& at, int16_t ax = 4096, int16_t ay = 0) {
    sFixedMatrix m;
    m.SetIdentity();
    // Row 0 (ax, ay, 0), row 1 at a right angle to it.
    m.m[0] = ax;
    m.m[1] = ay;
    m.m[3] = static_cast<int16_t>(-ay);
    m.m[4] = ax;
    m.t = at;
    return m;
}

// Ground at a fixed height; remembers where it was asked.
class cFlatGround : public cCollisionWorld {
public:
    // Gives back the x and y it was asked for with the fixed height in place of z. A test can zero
    // the remembered position first and see from it whether the probe was used at all.
    sContact GetGroundAt(const sFixedVector& position, uint32_t) override {
        asked = position;
        sContact out;
        out.point = {position.x, position.y, height};
        return out;
    }
    int32_t height = 0;
    sFixedVector asked{};
};

// Owns all that a test hands to the global managers: two stand-alone textures, the package, the
// instances and the camera. Instances hold references to models in the package, so they must not
// outlive it.
class VehicleModelTest : public GlSurfaceTest {
protected:
    void SetUp() override {
        GlSurfaceTest::SetUp();
        // An ASSERT that fails in the base SetUp does not stop this function by itself, so the
        // pools are not created on top of a missing surface.
        if (HasFatalFailure()) return;
        WeakProxyPool().Create("WeakProxy", 100, sizeof(sWeakProxy));
        CreateModelPool();
        ResetLastModelTextureId();
        ResetRenderBuckets();
        ResetVehicleInfo();
        mTextureA.SetState(kResourceLoaded);
        mTextureB.SetState(kResourceLoaded);
    }

    void TearDown() override {
        // Instances go first, since each one holds a reference to its model and a link in the
        // render list. The checks at the end would otherwise find both still in use.
        mInstances.clear();
        if (mCamera != nullptr) {
            delete mCamera;
            ResetCameraView();
        }
        SetCollisionWorld(nullptr);
        ResetRenderBuckets();
        ResetVehicleInfo();
        if (mPackage != nullptr) {
            cResourceManagerThread& manager = mPackage->Manager();
            manager.Flush();
            for (uint32_t id = 0; id < manager.ResourceCount(); ++id) {
                // The cast picks out the models. The two textures are registered with the same
                // manager but are members of the fixture, so they must not be destroyed here.
                if (dynamic_cast<cModel*>(manager.Resource(id)) != nullptr) manager.Destroy(id);
            }
            mPackage.reset();
        }
        // These hold only if every model gave back its texture reference and its place in the
        // pool, and every instance left the render list. A leak in any test therefore fails that
        // test.
        EXPECT_EQ(mTextureA.RefCount(), 0);
        EXPECT_EQ(ModelCache().Waiting().Count(), 0);
        EXPECT_EQ(ModelCache().Unused().Count(), 0);
        EXPECT_EQ(ModelPool().FreeCount(), kModelPoolCount);
        EXPECT_TRUE(RenderWorld().RenderList(kList).Children().IsEmptyList());
        GlSurfaceTest::TearDown();
    }

    static void ResetVehicleInfo() {
        VehicleInfoManager().Reset();
    }

    // Models A and B (ids 3 and 4) in the package, both loaded, and the
    // vehicle records.
    void LoadModels(const sModel& a, const sModel& b, const std::vector<sRecordFields>& records,
               const std::vector<uint8_t>& colours = {}) {
        // The position in the list is the resource id: the models are the entries 3 and 4, behind
        // three small ones.
        mPackage = std::make_unique<cTestResourcePackage>(
            std::vector<std::vector<uint8_t>>{std::vector<uint8_t>(56, 0), {1}, {2}, a.Bytes(), b.Bytes()});
        ASSERT_TRUE(mPackage->IsOpen());
        Manager().RegisterResource(kTextureA, &mTextureA);
        Manager().RegisterResource(kTextureB, &mTextureB);
        // Each model is requested, flushed and checked before the next one, so the tests start
        // with both ready and never meet a half-loaded model.
        for (uint32_t id : {kModelA, kModelB}) {
            RequestModel(id);
            mPackage->Flush();
            ASSERT_NE(Model(id), nullptr);
            ASSERT_TRUE(Model(id)->IsReady());
        }
        // The records come after the models they name. Without a colour argument the table is
        // empty, and variants then have no colour of their own.
        ASSERT_TRUE(VehicleInfoManager().LoadTables(InfoBytes(records), colours, nullptr));
    }

    cResourceManagerThread& Manager() { return mPackage->Manager(); }
    cModel* Model(uint32_t id) { return static_cast<cModel*>(Manager().Resource(id)); }

    // The instance lives until mInstances is cleared, so its model reference and its shadow entry
    // stay for the rest of the test. References handed out earlier stay good when the vector
    // grows.
    cVehicleModelInstance& NewInstance() {
        mInstances.push_back(std::make_unique<cVehicleModelInstance>(kList));
        return *mInstances.back();
    }

    static void RenderOnce(cVehicleModelInstance& instance) {
        // Starts from empty buckets, so whatever is queued afterwards comes from this one
        // instance. The render also decides the visibility that DrawShadow looks at later.
        ResetRenderBuckets();
        SelectRenderBucket(kList);
        instance.Render();
    }

    // The camera at the origin looking along +y.
    void PlaceCamera() {
        CreateCameraPool();
        // TearDown deletes the camera by hand and resets the view, so the next test does not cull
        // against it.
        mCamera = new cStillCam;
        mCamera->PlaceAt({0, 0, 0});
        mCamera->ApplyViewMatrix();
    }

    // The sheet's frame 9 covers one white texture.
    void UseWhiteShadowSheet() {
        // Four white RGBA pixels. With a white texture the colour and alpha of the shadow come
        // from its vertices alone.
        const uint8_t white[16] = {255, 255, 255, 255, 255, 255, 255, 255,
                                   255, 255, 255, 255, 255, 255, 255, 255};
        MakeTexture(kSheetTexture, white);
        // The shadow uses frame 9, so the list needs ten entries. The others are 1 by 1 frames
        // that no test here draws.
        std::vector<sEffectSpriteFrame> frames(10, sEffectSpriteFrame{0, 0, 1, 1});
        frames[9] = {0, 0, 256, 256};
        SetEffectSpriteSheet(false, kSheetTexture, frames);
    }

    static bool IsShadowed(const sRgba& pixel) {
        // White under black at alpha 0x7B.
        constexpr int kShadowed = 255 - 0x7B;
        return std::abs(pixel.r - kShadowed) <= 1 && std::abs(pixel.g - kShadowed) <= 1 &&
               std::abs(pixel.b - kShadowed) <= 1;
    }
    static bool IsWhite(const sRgba& pixel) { return pixel.r == 255 && pixel.g == 255 && pixel.b == 255; }

    cTestTexture mTextureA;
    cTestTexture mTextureB;
    std::unique_ptr<cTestResourcePackage> mPackage;
    std::vector<std::unique_ptr<cVehicleModelInstance>> mInstances;
    cStillCam* mCamera = nullptr;
};

// --- life ---

TEST_F(VehicleModelTest, TheShadowIsInTheMainTablePartWhileTheInstanceLives) {
    auto instance = std::make_unique<cVehicleModelInstance>(kList);
    const cVehicleModelEffectRenderable& shadow = instance->ShadowRenderable();
    EXPECT_TRUE(shadow.IsRegistered());
    EXPECT_EQ(shadow.TablePart(), cEffectRenderable::kMainPart);
    EXPECT_FALSE(shadow.IsAdditive());
    EXPECT_EQ(shadow.GetOwner(), instance.get());
    EXPECT_EQ(shadow.GetPosition(), &instance->ShadowPosition());
    EXPECT_EQ(instance->GetVariant(), 26);
    EXPECT_FALSE(instance->IsShadowOn());

    // Looks up the slot by address because the instance does not choose its number. The slot is
    // kept so that it can be read after the instance is gone.
    int32_t entry = -1;
    for (int32_t i = 0; i < cEffectRenderableTable::kMainCount; ++i) {
        if (EffectRenderableTable().Entry(i) == &shadow) entry = i;
    }
    ASSERT_GE(entry, 0);
    instance->AttachToList();
    EXPECT_TRUE(instance->IsLinked());
    // Destroyed while still in the render list. The slot must be empty after this, and TearDown's
    // check of the list covers the unlinking.
    instance.reset();
    EXPECT_EQ(EffectRenderableTable().Entry(entry), nullptr);
}

TEST_F(VehicleModelTest, SetModelTakesTheRecordsModelAndStartsOpaqueWithoutShadow) {
    LoadModels(ModelWithMasks({1u << 3}), ModelWithMasks({1u << 3}),
          {{0, kModelA, 1u << 3, 0, 0}, {0, kModelB, 1u << 3, 0, 0}, {0, kModelA, 1u << 3, 0, 0}});
    cVehicleModelInstance& instance = NewInstance();
    // Set to values that differ from the defaults, so the checks below show that SetModel puts
    // them back: alpha to 31 and the shadow to off.
    instance.SetAlpha(4);
    instance.EnableShadow();
    instance.SetModel(0);
    EXPECT_EQ(instance.GetVehicleIndex(), 0);
    EXPECT_EQ(instance.GetModelId(), kModelA);
    EXPECT_EQ(Model(kModelA)->RefCount(), 1);
    EXPECT_EQ(RenderWorld().RenderList(kList).Children().mNext, &instance);
    EXPECT_EQ(instance.GetAlpha(), 31);
    EXPECT_FALSE(instance.IsShadowOn());
    EXPECT_EQ(instance.GetVariant(), 3);

    // Another model: the old one is given back.
    instance.SetModel(1);
    EXPECT_EQ(instance.GetModelId(), kModelB);
    EXPECT_EQ(Model(kModelA)->RefCount(), 0);
    EXPECT_EQ(Model(kModelB)->RefCount(), 1);
    // The same model again keeps its one reference.
    instance.SetModel(1);
    // Taking a second reference here would leave the model in use for good, since the instance
    // gives back only one.
    EXPECT_EQ(Model(kModelB)->RefCount(), 1);

    // An index without a record changes nothing.
    instance.SetModel(3);
    instance.SetModel(-1);
    EXPECT_EQ(instance.GetVehicleIndex(), 1);
    EXPECT_EQ(instance.GetModelId(), kModelB);

    instance.Detach();
    EXPECT_FALSE(instance.IsLinked());
    instance.AttachToList();
    EXPECT_EQ(RenderWorld().RenderList(kList).Children().mNext, &instance);
    // Record 2 names model A again, so going back to a model that was given up earlier takes a new
    // reference to it.
    instance.SetModel(2);
    EXPECT_EQ(Model(kModelB)->RefCount(), 0);
    EXPECT_EQ(Model(kModelA)->RefCount(), 1);
}

// --- colour variants ---

TEST_F(VehicleModelTest, AWantedVariantFallsBackToThePreferredThenTheFirstPresent) {
    // Model A has meshes for variants 3 and 7 besides its body; model B only
    // a body.
    LoadModels(ModelWithMasks({kBodyMask, 1u << 3, 1u << 7}), ModelWithMasks({kBodyMask}),
          {
              {0, kModelA, (1u << 7) | (1u << 5), 0, 0},
              {0, kModelA, 1u << 5, 0, 0},
              {0, kModelA, 0, 0, 0},
              {0, kModelB, 1u << 5, 0, 0},
          });
    struct sCase {
        const char* name;
        int32_t record;
        int32_t wanted;
        int32_t chosen;
    } const cases[] = {
        {"present", 0, 3, 3},
        {"absent: the preferred", 0, 4, 7},
        {"not a variant: the preferred", 0, 26, 7},
        {"negative: the preferred", 0, -1, 7},
        {"past the mask: the preferred", 0, 40, 7},
        {"preferred absent too: the first present", 1, 4, 3},
        {"none preferred: the first present", 2, 25, 3},
        {"no variant mesh: the preferred kept", 3, 2, 5},
    };
    cVehicleInfoManager& info = VehicleInfoManager();
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cVehicleModelInstance& instance = NewInstance();
        // SetModel picks a variant itself and clears that one's counter, so the counters are
        // filled only after it.
        instance.SetModel(c.record);
        // Every variant used twice, the preferred 7 (of 5 and 7) more.
        for (int32_t v = 0; v < cVehicleInfoManager::kColourCount; ++v) info.SetColourAge(v, 2);
        // The record prefers 5 and 7. The larger counter wins, so with 3 against 2 the preferred
        // one is 7.
        info.SetColourAge(7, 3);
        // Record 1 wants 4, which model A lacks, and its preferred 5 is missing as well, so the
        // lowest variant with a mesh, 3, is taken. Model B has no variant mesh at all, and there
        // the preferred 5 is kept.
        instance.SelectVariant(c.wanted);
        EXPECT_EQ(instance.GetVariant(), c.chosen);
        EXPECT_EQ(instance.GetDefaultMask(), 1u << c.chosen);
        for (int32_t v = 0; v < cVehicleInfoManager::kColourCount; ++v) {
            // Only the counter of the chosen variant drops to 0. The one that was wanted but
            // missing, and the preferred one that lost, keep their values.
            const uint32_t expected = v == c.chosen ? 0 : (v == 7 ? 3 : 2);
            EXPECT_EQ(info.ColourAge(v), expected) << v;
        }
    }
}

// Before any model is in there is nothing to gate a variant by: the
// wanted one is kept, and a number that is no variant falls back as ever.
TEST_F(VehicleModelTest, WithoutAModelTheWantedVariantIsKept) {
    // No record or model is loaded in this test. 25 is the highest variant number, so it is kept,
    // while 40 lies outside the range and ends as no colour.
    cVehicleModelInstance& instance = NewInstance();
    instance.SelectVariant(5);
    EXPECT_EQ(instance.GetVariant(), 5);
    EXPECT_EQ(instance.GetDefaultMask(), 1u << 5);
    instance.SelectVariant(25);
    EXPECT_EQ(instance.GetVariant(), 25);
    instance.SelectVariant(40);
    EXPECT_EQ(instance.GetVariant(), cVehicleInfoManager::kNoColour);
}

TEST_F(VehicleModelTest, NoVariantAtAllShowsTheBodyAndResetsNoCounter) {
    LoadModels(ModelWithMasks({kBodyMask}), ModelWithMasks({kBodyMask}), {{0, kModelB, 0, 0, 0}});
    cVehicleInfoManager& info = VehicleInfoManager();
    // All counters start at 5, so a reset of any single one would show. With no variant chosen
    // there is none to reset.
    for (int32_t v = 0; v < cVehicleInfoManager::kColourCount; ++v) info.SetColourAge(v, 5);
    cVehicleModelInstance& instance = NewInstance();
    instance.SetModel(0);
    EXPECT_EQ(instance.GetVariant(), 26);
    EXPECT_EQ(instance.GetDefaultMask(), kBodyMask);
    for (int32_t v = 0; v < cVehicleInfoManager::kColourCount; ++v) EXPECT_EQ(info.ColourAge(v), 5u) << v;
    // The colour that stands in when there is no variant to look up, the same value a variant
    // without an entry in the colour table gets.
    EXPECT_EQ(instance.GetVariantColour(), 0x7C1F);

    // The body mesh is what the instance queues (opaque: bucket 0).
    RenderOnce(instance);
    int32_t pieces = 0;
    for (uint32_t bucket = 0; bucket < kRenderBucketCount; ++bucket) {
        // A bucket is closed before it is visited. All of them are counted, so a piece queued in
        // the wrong bucket or queued twice would change the total.
        CloseRenderBucket(bucket);
        VisitRenderBucket(RenderBuckets(), bucket, [&](uint32_t, const sRenderItem&) { ++pieces; });
    }
    EXPECT_EQ(pieces, 1);
}

TEST_F(VehicleModelTest, AChosenVariantsCounterResetsSoTheNextVehiclePrefersAnother) {
    LoadModels(ModelWithMasks({1u << 3, 1u << 7, 1u << 9}), ModelWithMasks({kBodyMask}),
          {{0, kModelA, (1u << 3) | (1u << 7) | (1u << 9), 0, 0}});
    cVehicleInfoManager& info = VehicleInfoManager();
    info.SetColourAge(3, 4);
    info.SetColourAge(7, 4);
    info.SetColourAge(9, 1);

    cVehicleModelInstance& first = NewInstance();
    // Variants 3 and 7 are level at 4, and the tie goes to the higher number. Its counter falls to
    // 0, which leaves 3 in front for the second vehicle and 9, with 1, for the third.
    first.SetModel(0);
    EXPECT_EQ(first.GetVariant(), 7);
    EXPECT_EQ(info.ColourAge(7), 0u);
    cVehicleModelInstance& second = NewInstance();
    second.SetModel(0);
    EXPECT_EQ(second.GetVariant(), 3);
    cVehicleModelInstance& third = NewInstance();
    third.SetModel(0);
    EXPECT_EQ(third.GetVariant(), 9);
    EXPECT_EQ(Model(kModelA)->RefCount(), 3);
}

TEST_F(VehicleModelTest, TheVariantColourComesFromTheManagerOr7C1F) {
    LoadModels(ModelWithMasks({1u << 3, 1u << 4}), ModelWithMasks({kBodyMask}), {{0, kModelA, 1u << 3, 0, 0}},
          ColourBytes({0, 0, 0, 0x03E0}));
    cVehicleModelInstance& instance = NewInstance();
    instance.SetModel(0);
    ASSERT_EQ(instance.GetVariant(), 3);
    EXPECT_EQ(instance.GetVariantColour(), 0x03E0);
    // The colour table has four entries, for variants 0 to 3. Variant 4 has a mesh, so it is
    // chosen, but it has no entry and gets the fallback colour.
    instance.SelectVariant(4);
    ASSERT_EQ(instance.GetVariant(), 4);
    EXPECT_EQ(instance.GetVariantColour(), 0x7C1F);
}

// --- shadow ---

TEST_F(VehicleModelTest, TheShadowTransformLiesOnTheGroundOrAtTheBoatHeight) {
    cFlatGround ground;
    ground.height = U(3);
    SetCollisionWorld(&ground);
    cVehicleModelInstance& instance = NewInstance();

    // The probe is asked at the vehicle's own position, height included, and the two axes are rows
    // 0 and 1 of the matrix.
    instance.SetShadowTransform(Placed({U(10), U(-20), U(5)}, 2896, 2896), false);
    EXPECT_EQ(ground.asked.x, U(10));
    EXPECT_EQ(ground.asked.y, U(-20));
    EXPECT_EQ(ground.asked.z, U(5));
    const sFixedVector& first = instance.ShadowFirstAxis();
    const sFixedVector& second = instance.ShadowSecondAxis();
    EXPECT_EQ(first.x, 2896);
    EXPECT_EQ(first.y, 2896);
    EXPECT_EQ(first.z, 0);
    EXPECT_EQ(second.x, -2896);
    EXPECT_EQ(second.y, 2896);
    EXPECT_EQ(second.z, 0);
    EXPECT_EQ(instance.ShadowPosition().x, U(10));
    EXPECT_EQ(instance.ShadowPosition().y, U(-20));
    // The ground height plus 409, a tenth of a unit in 4.12, which lifts the shadow off the
    // surface it lies on.
    EXPECT_EQ(instance.ShadowPosition().z, U(3) + 409);
    EXPECT_EQ(instance.ShadowRenderable().GetPosition(), &instance.ShadowPosition());

    ground.asked = {};
    // For a boat the shadow goes to the fixed height of 1024, a quarter unit. Neither the matrix
    // height of 7 nor the ground at 3 plays a part.
    instance.SetShadowTransform(Placed({U(1), U(2), U(7)}), true);
    EXPECT_EQ(ground.asked.x, 0);  // not asked
    EXPECT_EQ(instance.ShadowPosition().z, 1024);

    instance.ClearShadowTransform();
    EXPECT_EQ(instance.ShadowFirstAxis().x, 0);
    EXPECT_EQ(instance.ShadowFirstAxis().y, 0);
    EXPECT_EQ(instance.ShadowSecondAxis().x, 0);
}

// Pixel space: world units are pixels, the shadow centred on (32, 32).
TEST_F(VehicleModelTest, TheShadowReadsBackWhereItsAxesAndSizesPutIt) {
    // Length 6 and width 4 units: 9 x 6 half sizes, or 9 x 4.8 in category 5.
    LoadModels(ModelWithMasks({1u << 0}), ModelWithMasks({kBodyMask}),
          {{1, kModelA, 1u << 0, U16(6), U16(4)}, {5, kModelA, 1u << 0, U16(6), U16(4)}});
    // Half sizes are 1.5 times length and width, so 6 by 4 gives 9 by 6. Category 5 uses 1.2 for
    // the width, which gives 4.8.
    UseWhiteShadowSheet();
    struct sCase {
        const char* name;
        int32_t record;
        int16_t ax, ay;  // first axis
        std::vector<std::pair<int32_t, int32_t>> shadowed;
        std::vector<std::pair<int32_t, int32_t>> clear;
    } const cases[] = {
        {"along x", 0, 4096, 0,
         {{32, 32}, {23, 32}, {40, 32}, {32, 26}, {32, 37}},
         {{21, 32}, {42, 32}, {32, 24}, {32, 39}}},
        {"along x, category 5", 1, 4096, 0,
         {{32, 32}, {40, 32}, {32, 28}, {32, 35}},
         {{42, 32}, {32, 26}, {32, 37}}},
        {"along y", 0, 0, 4096,
         {{32, 32}, {32, 23}, {32, 40}, {26, 32}, {37, 32}},
         {{32, 21}, {32, 42}, {24, 32}, {39, 32}}},
    };
    // Each pair of points sits just inside and just outside an edge. Along x the shadow covers 23
    // to 41, so 40 is dark and 42 is white. In category 5 it covers 27.2 to 36.8 across, so 35 is
    // dark and 37 is white.
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cVehicleModelInstance& instance = NewInstance();
        instance.SetModel(c.record);
        instance.SetShadowTransform(Placed({U(32), U(32), U(0.5)}, c.ax, c.ay), false);
        instance.EnableShadow();
        // The instance must have been rendered and found visible before the effect pass, or no
        // shadow is drawn. The projection and blending for the readback are set afterwards.
        RenderOnce(instance);
        ASSERT_TRUE(instance.IsVisible());

        UsePixelProjection();
        Iface().LoadIdentity();
        Iface().SetLighting(false);
        Iface().SetBlend(true, false);
        Iface().SetBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        ClearTo(1, 1, 1, 1);
        // Draws through the effect table and not by a direct call, so this also covers the path
        // from the registered shadow to its instance.
        EffectRenderableTable().RenderAlpha();
        ASSERT_EQ(Iface().GetBatchCount(), 4);
        Iface().Flush();
        for (const auto& [x, y] : c.shadowed) {
            EXPECT_TRUE(IsShadowed(Pixel(x, y))) << x << ", " << y << ": " << Pixel(x, y);
        }
        for (const auto& [x, y] : c.clear) EXPECT_TRUE(IsWhite(Pixel(x, y))) << x << ", " << y << ": " << Pixel(x, y);
        // Removes this case's shadow from the effect table. Otherwise the next pass would draw it
        // as well and the count of four would not hold.
        mInstances.clear();
    }
}

TEST_F(VehicleModelTest, TheShadowLiesFlatAtThePositionRaisedOnceMore) {
    LoadModels(ModelWithMasks({1u << 0}), ModelWithMasks({kBodyMask}), {{1, kModelA, 1u << 0, U16(2), U16(1)}});
    UseWhiteShadowSheet();
    cVehicleModelInstance& instance = NewInstance();
    instance.SetModel(0);
    instance.SetShadowTransform(Placed({U(5), U(6), U(9)}), false);
    instance.EnableShadow();
    RenderOnce(instance);
    instance.DrawShadow();
    ASSERT_EQ(Iface().GetBatchCount(), 4);
    cGlVtx3dFixedPTC v[4];
    // Copies the raw batch bytes into typed vertices, which avoids reading them through a pointer
    // of another type.
    std::memcpy(v, Iface().GetBatchBytes().data(), sizeof v);
    // 16.16 corners: x 5 +- 3, y 6 +- 1.5, z 9.0 + 0.1 + 0.1 (no sector is
    // loaded there, so the ground probe keeps the position's own height).
    const int32_t z = ((U(9) + 2 * 409) * 16) & ~15;
    const int32_t expected[4][2] = {{8, -1}, {8, 1}, {2, -1}, {2, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].x, expected[i][0] * 65536) << i;
        // 98304 is 1.5 in 16.16, the half width for a width of 1. The half length for 2 is 3,
        // which puts x at 8 and 2.
        EXPECT_EQ(v[i].y, 6 * 65536 + expected[i][1] * 98304) << i;
        EXPECT_EQ(v[i].z, z) << i;
        EXPECT_EQ(v[i].r, 0);
        EXPECT_EQ(v[i].g, 0);
        EXPECT_EQ(v[i].b, 0);
        EXPECT_EQ(v[i].a, 0x7B);
    }
    EXPECT_EQ(Iface().GetBatchTexture(), kSheetTexture);
}

TEST_F(VehicleModelTest, NoShadowWhenOffCulledUnlinkedOrWithoutTransform) {
    LoadModels(ModelWithMasks({1u << 0}), ModelWithMasks({kBodyMask}), {{1, kModelA, 1u << 0, U16(2), U16(1)}});
    UseWhiteShadowSheet();
    cVehicleModelInstance& instance = NewInstance();
    // Flushes after each count, so every call reports only the vertices of its own draw.
    auto drawnVertices = [&]() {
        instance.DrawShadow();
        const int32_t count = Iface().GetBatchCount();
        Iface().Flush();
        return count;
    };

    // Nothing rendered yet: not visible.
    instance.SetModel(0);
    instance.SetShadowTransform(Placed({0, U(20), 0}), false);
    instance.EnableShadow();
    EXPECT_EQ(drawnVertices(), 0);

    // Culled in its last render: behind the camera.
    PlaceCamera();
    // Only the model moves behind the camera. The shadow transform stays at y 20, in front of it,
    // so the missing shadow is due to the model's visibility alone.
    instance.SetNodeMatrix(Placed({0, U(-20), 0}), 0);
    RenderOnce(instance);
    ASSERT_FALSE(instance.IsVisible());
    EXPECT_EQ(drawnVertices(), 0);
    instance.SetNodeMatrix(Placed({0, U(20), 0}), 0);
    RenderOnce(instance);
    ASSERT_TRUE(instance.IsVisible());
    EXPECT_EQ(drawnVertices(), 4);

    instance.DisableShadow();
    EXPECT_EQ(drawnVertices(), 0);
    instance.EnableShadow();

    instance.Detach();
    EXPECT_EQ(drawnVertices(), 0);
    // No new render is needed: detaching stops the shadow but leaves the result of the last render
    // in place, so it is back as soon as the instance is linked.
    instance.AttachToList();
    EXPECT_EQ(drawnVertices(), 4);

    // A cleared transform, and one whose first axis has x + 2y = 0.
    instance.ClearShadowTransform();
    EXPECT_EQ(drawnVertices(), 0);
    // A set transform is recognised by x + 2y of the first axis: -2048 + 2 x 1024 is 0, the same
    // as for cleared axes, so nothing is drawn. With 2048 the sum is 4096 and the shadow returns.
    instance.SetShadowTransform(Placed({0, U(20), 0}, -2048, 1024), false);
    EXPECT_EQ(drawnVertices(), 0);
    instance.SetShadowTransform(Placed({0, U(20), 0}, 2048, 1024), false);
    EXPECT_EQ(drawnVertices(), 4);
}

}  // namespace
