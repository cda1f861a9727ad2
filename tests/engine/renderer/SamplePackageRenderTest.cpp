// The sample data's package, built by the sample-data builder from its own
// sources, loads and renders: a kiosk (a 4444 wall and a PNG sign) and a
// billboard (a DXT1 frame and a PVRTC poster), each a model of two meshes.
// The kiosk hangs in a chain that directs its translucent sign into the
// additive bucket 4; everything opaque lands in bucket 0.

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/FixedMatrix.h"
#include "engine/renderer/DmaChain.h"
#include "engine/renderer/Model.h"
#include "engine/renderer/ModelCache.h"
#include "engine/renderer/ModelInstance.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture.h"
#include "tests/engine/foundation/TestResourcePackage.h"
#include "tests/engine/renderer/GlRecorder.h"
#include "tests/engine/renderer/GlTestSurface.h"
#include "tests/engine/renderer/SampleModelsSurfaceTest.h"
#include "tests/tools/SharedSamplePak.h"

namespace {

// Resource ids as tools/sample/pak/resources.txt lists them.
constexpr uint32_t kKioskWall = 2;
constexpr uint32_t kKioskSign = 3;
constexpr uint32_t kBillboardFrame = 4;
constexpr uint32_t kBillboardFace = 5;

constexpr uint16_t kNoTexture = 0xFFFF;
constexpr sRgba kBackground = {64, 64, 64, 255};

class SamplePackageRenderTest : public SampleModelsSurfaceTest {};

// The texture ids the sweep binds, in order.
std::vector<int64_t> BoundTextures(const cGlRecorder& recorder) {
    std::vector<int64_t> names;
    for (const sGlCall& call : recorder.CallsNamed("glBindTexture")) names.push_back(call.Int(1));
    return names;
}

TEST_F(SamplePackageRenderTest, SampleModelsRenderTheirTexturesInBucketsZeroAndFour) {
    RequestBothModels();
    for (const uint32_t id : {kKioskWall, kKioskSign, kBillboardFrame, kBillboardFace}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(IsResourceReady(id));
        // Real textures of 8 or 16 texels, not 1 x 1 placeholders.
        EXPECT_GE(static_cast<const cTexture*>(mPackage->Manager().Resource(id))->GetWidth(), 8u);
    }

    sFixedMatrix placement;
    placement.SetIdentity();
    cRenderer& renderer = Renderer();
    cDmaChain additive;
    additive.SetBucket(4);
    cModelInstance billboard;
    cModelInstance kiosk;
    billboard.SetModelId(kBillboard);
    kiosk.SetModelId(kKiosk);
    billboard.Attach(renderer.MainChain().Children());
    additive.InsertBefore(&renderer.MainChain().Children());
    kiosk.Attach(additive.Children());
    billboard.SetNodeMatrix(placement, 0);
    kiosk.SetNodeMatrix(placement, 0);

    UsePixelProjection();
    Iface().SetViewMatrix(kGlIdentity4);
    Iface().ClearColor(64 / 255.0f, 64 / 255.0f, 64 / 255.0f, 1.0f);
    renderer.BeginFrame();
    renderer.BeginWorld();
    renderer.DrawChain();

    cGlRecorder recorder;
    const struct {
        uint32_t first, last;
        std::vector<int64_t> binds;
    } sweeps[] = {
        {0, 1, {kNoTexture, kKioskWall, kBillboardFrame, kBillboardFace}},
        {2, 7, {kNoTexture, kKioskSign}},
        {8, 11, {kNoTexture}},
    };
    for (const auto& sweep : sweeps) {
        SCOPED_TRACE(sweep.first);
        recorder.Clear();
        renderer.DrawBuckets(sweep.first, sweep.last);
        EXPECT_EQ(BoundTextures(recorder), sweep.binds);
    }
    renderer.EndWorld();
    renderer.Begin2D();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    EXPECT_EQ(kiosk.IsVisible(), 1);
    EXPECT_EQ(billboard.IsVisible(), 1);
    const struct {
        int32_t x, y;
        sRgba colour;
    } pixels[] = {
        {16, 48, {255, 136, 0, 255}},  // 4444 wall, opaque
        {48, 48, {64, 160, 255, 255}},  // PNG sign added onto the background
        {16, 16, {0, 255, 0, 255}},     // DXT1 frame
        {48, 16, {255, 255, 0, 255}},   // PVRTC poster, decoded in software
        {32, 32, kBackground},
    };
    for (const auto& expected : pixels) {
        SCOPED_TRACE(testing::Message() << expected.x << ", " << expected.y);
        EXPECT_TRUE(RgbaNear(Pixel(expected.x, expected.y), expected.colour));
    }
}

}  // namespace
