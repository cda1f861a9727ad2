// Static geometry drawn from GL buffer objects: the sample package's kiosk
// and billboard upload their vertices once and draw from there, the same
// pixels as from client memory, through a move of their data in the
// resource heap, their destruction and a GL context made anew.

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/foundation/FixedMatrix.h"
#include "engine/foundation/ResourceHeapUsers.h"
#include "engine/renderer/DmaChain.h"
#include "engine/renderer/GlBuffer.h"
#include "engine/renderer/GlDispatch.h"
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

// The real GL but for glGenBuffers, which gives no name: what a driver
// without buffer objects to spare answers, and the client-memory path.
sGlDispatch NoBufferTable() {
    sGlDispatch table = RealGlDispatch();
    table.glGenBuffers = [](GLsizei count, GLuint* names) {
        for (GLsizei i = 0; i < count; ++i) names[i] = 0;
    };
    return table;
}

std::set<int64_t> ArgsOf(const cGlRecorder& recorder, std::string_view name, size_t index) {
    std::set<int64_t> out;
    for (const sGlCall& call : recorder.CallsNamed(name)) out.insert(call.Int(index));
    return out;
}

size_t VertexBytes(const cModel& model) {
    size_t vertices = 0;
    for (const sModelMesh& mesh : model.View().Meshes()) vertices += mesh.vertexCount;
    return vertices * kModelVertexSize;
}

class StaticVertexBufferTest : public SampleModelsSurfaceTest {
protected:
    void SetUp() override {
        SampleModelsSurfaceTest::SetUp();
        if (HasFatalFailure()) return;
        RequestBothModels();
        if (HasFatalFailure()) return;

        // Each instance gives back the reference taken for it.
        sFixedMatrix placement;
        placement.SetIdentity();
        for (const uint32_t id : {kKiosk, kBillboard}) {
            auto& instance = id == kKiosk ? mKiosk : mBillboard;
            instance = std::make_unique<cModelInstance>();
            instance->SetModelId(id);
            instance->Attach(Renderer().MainChain().Children());
            instance->SetNodeMatrix(placement, 0);
        }
    }

    void TearDown() override {
        mKiosk.reset();
        mBillboard.reset();
        const bool opened = mPackage != nullptr && mPackage->IsOpen();
        ReleaseAndCheckPools();
        if (opened) EXPECT_EQ(LiveGlVertexBufferCount(), 0u);
        GlSurfaceTest::TearDown();
    }

    static cModel* Model(uint32_t id) { return ModelResource(id); }

    // One frame of the world pass: both models over a grey background.
    std::vector<uint8_t> DrawFrame() {
        UsePixelProjection();
        Iface().SetViewMatrix(kGlIdentity4);
        Iface().ClearColor(64 / 255.0f, 64 / 255.0f, 64 / 255.0f, 1.0f);
        cRenderer& renderer = Renderer();
        renderer.BeginFrame();
        renderer.BeginWorld();
        renderer.DrawChain();
        renderer.DrawBuckets(0, kRenderBucketCount - 1);
        renderer.EndWorld();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return mSurface->ReadPixels();
    }

    std::vector<uint8_t> DrawFrameFromClientMemory() {
        const sGlDispatch table = NoBufferTable();
        const cGlDispatchScope scope(table);
        return DrawFrame();
    }

    // The manager's purge reaches the model cache as in the wired game.
    cInstalledModelCache mModelCacheUse;
    const cSeamRegistration<iUnusedModels> mModelCacheRegistration{mModelCacheUse};
    std::unique_ptr<cModelInstance> mKiosk;
    std::unique_ptr<cModelInstance> mBillboard;
};

TEST_F(StaticVertexBufferTest, ModelsUploadOnceAndDrawTheirClientMemoryPicture) {
    const std::vector<uint8_t> client = DrawFrameFromClientMemory();
    EXPECT_EQ(LiveGlVertexBufferCount(), 0u);

    cGlRecorder recorder;
    EXPECT_EQ(DrawFrame(), client);
    ASSERT_EQ(recorder.Count("glGenBuffers"), 2u);
    const uint32_t kiosk = Model(kKiosk)->VertexBuffer();
    const uint32_t billboard = Model(kBillboard)->VertexBuffer();
    EXPECT_NE(kiosk, 0u);
    EXPECT_NE(billboard, 0u);
    EXPECT_NE(kiosk, billboard);
    EXPECT_EQ(ArgsOf(recorder, "glBufferData", 1),
              (std::set<int64_t>{static_cast<int64_t>(VertexBytes(*Model(kKiosk))),
                                 static_cast<int64_t>(VertexBytes(*Model(kBillboard)))}));
    EXPECT_EQ(ArgsOf(recorder, "glBufferData", 3), (std::set<int64_t>{GL_STATIC_DRAW}));

    // Later frames upload nothing: each piece binds its model's buffer and
    // points into it.
    recorder.Clear();
    EXPECT_EQ(DrawFrame(), client);
    EXPECT_EQ(recorder.Count("glGenBuffers"), 0u);
    EXPECT_EQ(recorder.Count("glBufferData"), 0u);
    std::set<int64_t> drawnFrom;
    int64_t bound = 0;
    for (const sGlCall& call : recorder.Calls()) {
        if (call.name == "glBindBuffer") bound = call.Int(1);
        if (call.name == "glDrawArrays" && bound != 0) drawnFrom.insert(bound);
    }
    EXPECT_EQ(drawnFrom, (std::set<int64_t>{kiosk, billboard}));
}

TEST_F(StaticVertexBufferTest, DataMovedByTheHeapKeepsItsBufferAndDestroyDeletesTheOther) {
    DrawFrame();
    const uint32_t kiosk = Model(kKiosk)->VertexBuffer();
    const uint32_t billboard = Model(kBillboard)->VertexBuffer();
    ASSERT_NE(kiosk, 0u);

    // The kiosk, loaded first, goes; the billboard's data moves down into
    // its room.
    mKiosk.reset();
    const uint8_t* before = Model(kBillboard)->Data();
    cGlRecorder recorder;
    mPackage->Manager().PurgeUnused();
    ASSERT_EQ(Model(kKiosk), nullptr);
    EXPECT_NE(Model(kBillboard)->Data(), before);
    EXPECT_EQ(recorder.Count("glDeleteBuffers"), 1u);
    EXPECT_FALSE(glIsBuffer(kiosk));
    EXPECT_TRUE(glIsBuffer(billboard));
    EXPECT_EQ(LiveGlVertexBufferCount(), 1u);

    recorder.Clear();
    const std::vector<uint8_t> moved = DrawFrame();
    EXPECT_EQ(recorder.Count("glBufferData"), 0u);
    EXPECT_EQ(Model(kBillboard)->VertexBuffer(), billboard);
    EXPECT_EQ(moved, DrawFrameFromClientMemory());
}

TEST_F(StaticVertexBufferTest, ANewContextMakesTheBuffersAgainFromTheModelData) {
    const std::vector<uint8_t> first = DrawFrame();
    ASSERT_EQ(LiveGlVertexBufferCount(), 2u);

    // The context goes with its buffers, as a lost one does; the renderer's
    // start on the new one forgets the names without deleting them there.
    std::string error;
    DestroyShaderPrograms();
    mSurface.reset();
    mSurface = cHeadlessGlSurface::Create(mWidth, mHeight, error);
    ASSERT_NE(mSurface, nullptr) << error;
    cGlRecorder recorder;
    Renderer().Init();
    EXPECT_EQ(LiveGlVertexBufferCount(), 0u);

    recorder.Clear();
    DrawFrame();
    EXPECT_EQ(recorder.Count("glDeleteBuffers"), 0u);
    EXPECT_EQ(recorder.Count("glGenBuffers"), 2u);
    EXPECT_EQ(LiveGlVertexBufferCount(), 2u);
}

TEST(GlVertexBufferTest, NoBytesOrNoNameLeaveTheClientPathAndReleaseDeletesOnce) {
    const std::vector<uint8_t> bytes(64, 7);
    const sGlDispatch table = NoBufferTable();
    cGlRecorder recorder;
    {
        cGlVertexBuffer buffer;
        EXPECT_EQ(buffer.Ensure({}), 0u);
        EXPECT_EQ(recorder.Count("glGenBuffers"), 0u);
        const cGlDispatchScope scope(table);
        EXPECT_EQ(buffer.Ensure(bytes), 0u);
        EXPECT_EQ(LiveGlVertexBufferCount(), 0u);
        buffer.Release();
    }
    EXPECT_EQ(recorder.Count("glBufferData"), 0u);
    EXPECT_EQ(recorder.Count("glDeleteBuffers"), 0u);
}

}  // namespace
