/*
 * Follows a model resource through its life: requested, read, checked, waiting for its textures,
 * ready, unused and destroyed, and also covers the writer that turns model text into bytes. A test
 * lays out models with sModel, puts them into a package and loads them by id; their position in
 * the package gives ids from 3 upwards. Readiness takes two steps, since a model whose textures
 * are not in stays on the cache's waiting list until UpdateWaiting() finds them loaded. Reference
 * counts on textures and models, free heap bytes and pool counts are compared to show that nothing
 * is kept or given back twice. Tests with real textures add a GL surface to the fixture.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/foundation/Pool.h"
#include "engine/foundation/Trace.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/Model.h"
#include "engine/renderer/ShaderProgram.h"
#include "engine/renderer/ModelCache.h"
#include "engine/renderer/ModelInstance.h"
#include "engine/renderer/Texture.h"
#include "platform/host/HeadlessGlSurface.h"
#include "tests/engine/foundation/TimeLimit.h"
#include "tests/engine/renderer/ModelTestSupport.h"
#include "tools/sampledata/ModelWriter.h"

namespace {

using namespace model_test;

// The usual model of these tests: 3 + 4 + 5 = 12 vertices, texture A used by two meshes and
// texture B by one, so texture reference counts of 2 and 1 are expected after a load. Node 1 hangs
// from node 0.
sModel TwoNodesThreeMeshes() {
    sModel model;
    model.nodes = {Node(0, 0, 0), Node(0, 4096, 0, 1)};
    model.meshes = {{kTextureA, 3, 0, 0, 255, 1}, {kTextureA, 4, 0, 1, 255, 2}, {kTextureB, 5, 0, 1, 255, 4}};
    return model;
}

// Reads the low byte first, as the model bytes are stored, and works at odd addresses too.
uint16_t StoredU16(const uint8_t* data, size_t at) {
    return static_cast<uint16_t>(data[at] | (data[at + 1] << 8));
}

// The heap block around a user pointer: header size field.
uint32_t BlockSize(const void* data) {
    sHeapBlockHeader header;
    // Copied out rather than read through a cast pointer, so alignment does not matter. The header
    // lies directly before the pointer the heap hands out.
    std::memcpy(&header, static_cast<const uint8_t*>(data) - sizeof header, sizeof header);
    return header.size;
}

using ModelTest = cModelPackageTest;

// --- loading ---

TEST_F(ModelTest, LoadedModelIsTrimmedToItsSizeAndReady) {
    const sModel source = TwoNodesThreeMeshes();
    OpenPackage({source.Bytes()});
    // Taken before the load, so the difference afterwards is exactly what the model keeps.
    const int32_t freeBefore = Manager().Heap().FreeBytes();
    cModel* model = Load(kModelA);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->State(), kResourceLoaded);

    // U = 2 (box) + 3 + 4 + 5 vertices; 16 + 16U + 2 x 32 + 3 x 12.
    const uint32_t units = 14;
    // 16 + 224 + 64 + 36 = 340 bytes. With the header that is 348, which rounds up to a block of
    // 352; the rest of the 4096-byte page that was read has gone back to the heap.
    const uint32_t size = 16 + 16 * units + 64 + 36;
    EXPECT_EQ(model->View().Size(), size);
    // Blocks are the size plus an 8-byte header in 32-byte steps.
    EXPECT_EQ(BlockSize(model->Data()), (size + 8 + 31) / 32 * 32);
    EXPECT_EQ(freeBefore - Manager().Heap().FreeBytes(), static_cast<int32_t>((size + 8 + 31) / 32 * 32));
    // Taken into use.
    EXPECT_EQ(StoredU16(model->Data(), 0), 0);
    EXPECT_EQ(model->View().NodeCount(), 2u);
    EXPECT_EQ(model->View().MeshCount(), 3u);
    // The test vertices are numbered from 1 in their first field, so vertex 0 holds 1. The purge
    // test uses the same numbering to check the last vertex.
    EXPECT_EQ(StoredU16(model->View().Vertices(), 0), 1);
    std::string why;
    EXPECT_TRUE(Manager().Heap().CheckHeap(&why)) << why;
}

TEST_F(ModelTest, ModelWaitsForItsTexturesUntilUpdateWaiting) {
    // Read but not yet loaded: the data is there, but the texture does not count as ready.
    mTextureB.SetState(kResourceRead);
    OpenPackage({TwoNodesThreeMeshes().Bytes()});
    cModel* model = Load(kModelA);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->State(), kResourceRead);
    EXPECT_TRUE(ModelCache().AnyWaiting());
    EXPECT_EQ(ModelCache().Waiting().First(), kModelA);
    // The references are taken at load, once each mesh.
    EXPECT_EQ(mTextureA.RefCount(), 2);
    EXPECT_EQ(mTextureB.RefCount(), 1);

    // An update while a texture is still missing must change nothing: the model keeps its place on
    // the waiting list.
    ModelCache().UpdateWaiting();
    EXPECT_EQ(model->State(), kResourceRead);
    EXPECT_TRUE(ModelCache().AnyWaiting());

    mTextureB.SetState(kResourceLoaded);
    ModelCache().UpdateWaiting();
    EXPECT_EQ(model->State(), kResourceLoaded);
    EXPECT_FALSE(ModelCache().AnyWaiting());
    // Nothing references it: it is kept as unused.
    EXPECT_EQ(ModelCache().Unused().First(), kModelA);
    // Becoming ready does not touch the counts. They were taken at load, and a second round here
    // would give 4 and 2.
    EXPECT_EQ(mTextureA.RefCount(), 2);
    EXPECT_EQ(mTextureB.RefCount(), 1);
}

// A model of a kind of its own that tells when its textures are in.
class cCountingModel : public cModel {
public:
    // The counter is borrowed and has to outlive the model, which writes to it from the hook.
    explicit cCountingModel(int* ready) : mReady(ready) {}
    void OnTexturesReady(uint32_t id) override {
        // The base class does its part first, so the count goes up once the model has handled the
        // event itself.
        cModel::OnTexturesReady(id);
        ++*mReady;
    }

private:
    int* mReady;
};

TEST_F(ModelTest, ARegisteredModelOfItsOwnKindLoadsAndIsToldWhenItsTexturesAreIn) {
    mTextureB.SetState(kResourceRead);
    OpenPackage({TwoNodesThreeMeshes().Bytes(), TwoNodesThreeMeshes().Bytes()});
    int ready = 0;
    // Registering hands the model over and also queues its read: no RequestModel() follows, and
    // the flush below brings the data in.
    ASSERT_TRUE(RegisterModel(kModelA, new cCountingModel(&ready)));
    ASSERT_NE(dynamic_cast<cCountingModel*>(Model(kModelA)), nullptr);
    mPackage->Flush();
    EXPECT_EQ(Model(kModelA)->State(), kResourceRead);
    EXPECT_TRUE(AreModelTexturesPending());
    // The data is in, but texture B is not, so the hook must not have run yet.
    EXPECT_EQ(ready, 0);
    mTextureB.SetState(kResourceLoaded);
    ModelCache().UpdateWaiting();
    EXPECT_FALSE(AreModelTexturesPending());
    EXPECT_EQ(Model(kModelA)->State(), kResourceLoaded);
    EXPECT_EQ(ready, 1);

    // An id that already holds a resource, or has no data: refused, the
    // model given back to the pool (the fixture counts the pool).
    cTraceCapture trace;
    EXPECT_FALSE(RegisterModel(kModelA, new cCountingModel(&ready)));
    EXPECT_FALSE(RegisterModel(kTextureA, new cCountingModel(&ready)));
    EXPECT_FALSE(RegisterModel(kFirstFreeId + 1, new cCountingModel(&ready)));
    // A null model is refused even though id 4 is free and has data in the package.
    EXPECT_FALSE(RegisterModel(kModelB, nullptr)) << "the pool was full";
    EXPECT_TRUE(trace.Contains("Model 3 refused: the id already holds a resource")) << trace.Lines();
    EXPECT_EQ(Manager().Resource(kFirstFreeId + 1), nullptr);
    EXPECT_EQ(ready, 1);
}

// Ids read from files may name any resource: a mesh whose texture id names
// a model (another one, or its own) draws untextured, and no model is ever
// taken for a texture or a texture for a model.
TEST_F(ModelTest, IdsOfAnotherKindAreRefused) {
    sModel source = TwoNodesThreeMeshes();
    // Mesh 1 names its own model, id 3, and mesh 2 names model 4. Mesh 0 keeps a real texture as
    // the control.
    source.meshes[1].texture = kModelA;
    source.meshes[2].texture = kModelB;
    sModel other;
    other.meshes = {{kTextureB, 3, 0, 0, 255, 1}};
    OpenPackage({source.Bytes(), other.Bytes()});
    // Loaded first, so id 4 already holds a model when the meshes of model 3 ask for it as a
    // texture.
    ASSERT_NE(Load(kModelB), nullptr);
    cTraceCapture trace;
    cModel* model = Load(kModelA);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->State(), kResourceLoaded);
    const auto meshes = model->View().Meshes();
    EXPECT_EQ(meshes[0].texture, kTextureA);
    // A refused id is replaced by 0 in the loaded data, so the mesh draws untextured and a later
    // release has no wrong id to follow.
    EXPECT_EQ(meshes[1].texture, 0);
    EXPECT_EQ(meshes[2].texture, 0);
    EXPECT_TRUE(trace.Contains("Model 3: texture 4 cannot load")) << trace.Lines();
    // Neither model may have gained a reference from a mesh that named it. Texture A has 1, from
    // mesh 0 alone.
    EXPECT_EQ(model->RefCount(), 0);
    EXPECT_EQ(Model(kModelB)->RefCount(), 0);
    EXPECT_EQ(mTextureA.RefCount(), 1);

    // The same check from the other side: a texture asked for as a model, then a model asked for
    // as a texture. A refusal must leave the counts as they were.
    EXPECT_FALSE(RequestAndReferenceModel(kTextureA));
    EXPECT_TRUE(trace.Contains("Model 1 refused: the id holds another kind of resource")) << trace.Lines();
    EXPECT_EQ(mTextureA.RefCount(), 1);
    EXPECT_FALSE(RequestAndReferenceTexture(kModelB, kTextureCategoryModels));
    EXPECT_EQ(Model(kModelB)->RefCount(), 0);
}

TEST_F(ModelTest, ReferencedModelLeavesTheWaitingListButNotIntoUnused) {
    mTextureA.SetState(kResourceRead);
    OpenPackage({TwoNodesThreeMeshes().Bytes()});
    cModel* model = Load(kModelA);
    ASSERT_NE(model, nullptr);
    // Referenced while still waiting. When the textures come in, the model leaves the waiting list
    // but is in use, so it must not be listed as unused.
    Manager().AddRef(kModelA);
    mTextureA.SetState(kResourceLoaded);
    ModelCache().UpdateWaiting();
    EXPECT_FALSE(ModelCache().AnyWaiting());
    EXPECT_EQ(ModelCache().Unused().Count(), 0);
    // The last reference going away is what puts it on the unused list.
    Manager().Release(kModelA);
    EXPECT_EQ(ModelCache().Unused().First(), kModelA);
}

TEST_F(ModelTest, UnusedModelStaysResidentUntilReleased) {
    OpenPackage({TwoNodesThreeMeshes().Bytes()});
    cModel* model = Load(kModelA);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(ModelCache().Unused().First(), kModelA);

    // A new reference takes it out without reloading; the last one puts it back.
    Manager().AddRef(kModelA);
    EXPECT_EQ(ModelCache().Unused().Count(), 0);
    const uint8_t* data = model->Data();
    Manager().Release(kModelA);
    EXPECT_EQ(ModelCache().Unused().First(), kModelA);
    EXPECT_EQ(Manager().Resource(kModelA), model);
    // The same address as before shows that the data stayed in place and was not read again.
    EXPECT_EQ(model->Data(), data);

    EXPECT_TRUE(ModelCache().ReleaseOneUnused());
    EXPECT_EQ(Manager().Resource(kModelA), nullptr);
    EXPECT_EQ(ModelCache().Unused().Count(), 0);
    // With an empty list there is nothing to release, and the answer is false.
    EXPECT_FALSE(ModelCache().ReleaseOneUnused());
}

TEST_F(ModelTest, ReleasingUnusedModelsGoesOldestFirstAndSparesWaitingOnes) {
    // Model 5 waits on resource 6, which never becomes ready.
    constexpr uint32_t kWaitingModel = kFirstFreeId;
    constexpr uint16_t kNeverReady = kFirstFreeId + 1;
    sModel waiting;
    waiting.meshes = {{kNeverReady, 3, 0, 0, 255, 1}};
    // Position gives the id: models 3, 4 and 5, then 16 zero bytes so that id 6 exists in the
    // package too.
    OpenPackage({TwoNodesThreeMeshes().Bytes(), TwoNodesThreeMeshes().Bytes(), waiting.Bytes(),
                 std::vector<uint8_t>(16, 0)});
    cTestTexture never;
    never.SetState(kResourceQueued);  // a read that never completes
    // The manager gets a pointer to a local object here, so the id must be cleared again before
    // the test ends.
    Manager().RegisterResource(kNeverReady, &never);
    ASSERT_NE(Load(kModelA), nullptr);
    ASSERT_NE(Load(kModelB), nullptr);
    ASSERT_NE(Load(kWaitingModel), nullptr);
    EXPECT_TRUE(ModelCache().AnyWaiting());

    // Models 3 and 4 are both unused, and 3 became so first, so it is the one to go.
    EXPECT_TRUE(ModelCache().ReleaseOneUnused());
    EXPECT_EQ(Manager().Resource(kModelA), nullptr);
    EXPECT_NE(Manager().Resource(kModelB), nullptr);

    // Loaded again so that two models are unused and ReleaseUnused() has more than one to clear.
    // The waiting model has no reference either, but is not on that list.
    Load(kModelA);
    ModelCache().ReleaseUnused();
    EXPECT_EQ(Manager().Resource(kModelA), nullptr);
    EXPECT_EQ(Manager().Resource(kModelB), nullptr);
    EXPECT_NE(Manager().Resource(kWaitingModel), nullptr);
    EXPECT_TRUE(ModelCache().AnyWaiting());

    // Destroying the waiting model takes it out of the list.
    Manager().Destroy(kWaitingModel);
    EXPECT_FALSE(ModelCache().AnyWaiting());
    // The reference was taken while the model waited, so destroying it before it became ready must
    // give that back as well.
    EXPECT_EQ(never.RefCount(), 0);
    // Empties the id while the local texture still exists; otherwise the table would be left with
    // a pointer to a dead object.
    Manager().RegisterResource(kNeverReady, nullptr);
}

TEST_F(ModelTest, DestroyReleasesEveryTextureReference) {
    OpenPackage({TwoNodesThreeMeshes().Bytes()});
    ASSERT_NE(Load(kModelA), nullptr);
    EXPECT_EQ(mTextureA.RefCount(), 2);
    EXPECT_EQ(mTextureB.RefCount(), 1);
    // Two meshes use texture A, yet the step from 0 to 1 happens once. The matching step back to 0
    // is counted below.
    EXPECT_EQ(mTextureA.firstReferences, 1);

    const int32_t freeBefore = Manager().Heap().FreeBytes();
    Manager().Destroy(kModelA);
    EXPECT_EQ(mTextureA.RefCount(), 0);
    EXPECT_EQ(mTextureB.RefCount(), 0);
    EXPECT_EQ(mTextureA.lastReferences, 1);
    EXPECT_EQ(mTextureB.lastReferences, 1);
    EXPECT_GT(Manager().Heap().FreeBytes(), freeBefore);
    // Besides the heap block, the model's own element must be back in the pool.
    EXPECT_EQ(ModelPool().FreeCount(), kModelPoolCount);
}

TEST_F(ModelTest, UntexturedMeshesBorrowTheLastTextureId) {
    sModel first;
    // An untextured mesh takes the texture id used last. Here mesh 0 finds none and gets 0, mesh 1
    // uses texture 2, and mesh 2 then borrows 2.
    first.meshes = {{kModelUntextured, 3, 0, 0, 255, 1},
                    {kTextureB, 3, 0, 0, 255, 1},
                    {kModelUntextured, 3, 0, 0, 255, 1}};
    sModel second;
    second.meshes = {{kModelUntextured, 3, 0, 0, 255, 1}};
    OpenPackage({first.Bytes(), second.Bytes()});

    cTraceCapture trace;
    cModel* model = Load(kModelA);
    ASSERT_NE(model, nullptr);
    // The first untextured mesh of the first model takes id 0, which is the
    // fixed-id table: never requested, drawn untextured, counted as ready.
    EXPECT_TRUE(trace.Contains("Model 3 claims it's untextured! Setting to texture 0\n"));
    EXPECT_TRUE(trace.Contains("Model 3 claims it's untextured! Setting to texture 2\n"));
    EXPECT_EQ(Manager().Resource(0), nullptr);
    EXPECT_EQ(model->State(), kResourceLoaded);
    const auto meshes = model->View().Meshes();
    EXPECT_EQ(meshes[0].texture, 0);
    EXPECT_EQ(meshes[1].texture, kTextureB);
    EXPECT_EQ(meshes[2].texture, kTextureB);
    EXPECT_EQ(mTextureB.RefCount(), 2);
    // The last id is kept beyond one model, which is why the second model below borrows texture 2
    // although it names no texture at all.
    EXPECT_EQ(LastModelTextureId(), kTextureB);

    ASSERT_NE(Load(kModelB), nullptr);
    EXPECT_TRUE(trace.Contains("Model 4 claims it's untextured! Setting to texture 2\n"));
    EXPECT_EQ(mTextureB.RefCount(), 3);

    // Borrowed ids hold real references: 2 from the first model and 1 from the second. Destroying
    // the first takes 3 down to 1.
    Manager().Destroy(kModelA);
    EXPECT_EQ(mTextureB.RefCount(), 1);
}

TEST_F(ModelTest, PurgeMovesModelDataAndFixesItsPointer) {
    OpenPackage({TwoNodesThreeMeshes().Bytes(), TwoNodesThreeMeshes().Bytes()});
    // Loaded first so that its block lies below that of the second model and leaves a gap to
    // close.
    ASSERT_NE(Load(kModelA), nullptr);
    cModel* kept = Load(kModelB);
    ASSERT_NE(kept, nullptr);
    // Without this reference the purge would release this model as well, and there would be
    // nothing left to move.
    Manager().AddRef(kModelB);
    const uint8_t* before = kept->Data();

    // Releases the unused model A, compacts and fixes up.
    Manager().PurgeUnused();
    EXPECT_EQ(Manager().Resource(kModelA), nullptr);
    // Compacting moved the block down into the gap, so any address taken from the model before a
    // purge is out of date afterwards.
    EXPECT_LT(kept->Data(), before);
    EXPECT_TRUE(Manager().Heap().Contains(kept->Data()));
    EXPECT_EQ(kept->View().NodeCount(), 2u);
    EXPECT_EQ(kept->View().MeshCount(), 3u);
    // Vertex 11, the last of 12, begins at byte 176 and holds 12. If it is right, the data was
    // moved over its whole length.
    EXPECT_EQ(StoredU16(kept->View().Vertices(), 16 * 11), 12);
    std::string why;
    EXPECT_TRUE(Manager().Heap().CheckHeap(&why)) << why;
    Manager().Release(kModelB);
}

TEST_F(ModelTest, WithdrawnRequestGivesItsBlockBackAndLoadsWhenRequestedAgain) {
    OpenPackage({TwoNodesThreeMeshes().Bytes()});
    const int32_t freeBefore = Manager().Heap().FreeBytes();
    RequestModel(kModelA);
    cModel* model = Model(kModelA);
    ASSERT_NE(model, nullptr);
    // Set to idle between the request and the flush, which withdraws the request while its read is
    // still on the way.
    model->SetState(kResourceIdle);
    mPackage->Flush();
    EXPECT_EQ(model->Data(), nullptr);
    // The block set aside for the read is given back in full, while the model object stays
    // registered under its id.
    EXPECT_EQ(Manager().Heap().FreeBytes(), freeBefore);

    // The same object is used for the new request, so no second pool element is taken.
    EXPECT_EQ(Load(kModelA), model);
    EXPECT_EQ(model->State(), kResourceLoaded);
    EXPECT_EQ(model->View().MeshCount(), 3u);
}

// --- refusals ---

TEST_F(ModelTest, FullPoolRefusesTheRequest) {
    OpenPackage({TwoNodesThreeMeshes().Bytes()});
    std::vector<void*> taken;
    {
        // Lives just for this block, so anything traced by the last, failing Alloc() is kept apart
        // from the capture below.
        cTraceCapture quiet;
        while (void* element = ModelPool().Alloc()) taken.push_back(element);
    }
    EXPECT_EQ(taken.size(), kModelPoolCount);
    cTraceCapture trace;
    RequestModel(kModelA);
    EXPECT_EQ(Manager().Resource(kModelA), nullptr);
    EXPECT_TRUE(trace.Contains("Model 3 refused: the model pool is full"));
    // These are bare elements with no model built in them, so they go straight back to the pool.
    for (void* element : taken) ModelPool().Free(element);

    // The refusal left nothing behind under the id: the same request works once the pool has room.
    EXPECT_NE(Load(kModelA), nullptr);
}

TEST_F(ModelTest, HeapWithoutRoomRefusesTheRequest) {
    // Three pages of data in a heap of two.
    std::vector<uint8_t> big = TwoNodesThreeMeshes().Bytes();
    // 12288 bytes against a heap of 8192. The model itself is small; just the size of the resource
    // is too large.
    big.resize(3 * 4096);
    OpenPackage({big}, 2 * 4096);
    cTraceCapture trace;
    RequestModel(kModelA);
    EXPECT_EQ(Manager().Resource(kModelA), nullptr);
    EXPECT_TRUE(trace.Contains("Model 3: the resource heap has no room for 12288 bytes"));
    // The pool element taken for the request must be given back when the heap refuses.
    EXPECT_EQ(ModelPool().FreeCount(), kModelPoolCount);
}

// --- malformed data ---

struct sMalformedCase {
    // One way of spoiling a good model. A case sets either edit or patch and leaves the other
    // null; the reason has to appear in the trace word for word.
    const char* name;
    std::function<void(sModel&)> edit;           // before laying out
    std::function<void(std::vector<uint8_t>&)> patch;  // after
    const char* reason;
};

// Offset of mesh 0 in the bytes of TwoNodesThreeMeshes: U = 14, N = 2.
constexpr size_t kMesh0 = 16 + 16 * 14 + 64;

TEST_F(ModelTest, MalformedModelsLoadReadyWithNoMeshes) {
    // Sizes include one track of 192 bytes. With 300 geometry units: 16 + 4800 + 64 + 36 + 192 =
    // 5108. With 40 tracks: 340 + 40 x 192 = 8020. In the last case mesh 0 claims 4 vertices, so 4
    // + 4 + 5 = 13 plus 2 units of box exceed 14. Parent bytes are one-based, so 2 on node 1 names
    // node 1 itself.
    const sMalformedCase cases[] = {
        {"no nodes", nullptr, [](auto& b) { b[4] = 0; }, "node count 0 is not 1 to 10"},
        {"eleven nodes", nullptr, [](auto& b) { b[4] = 11; }, "node count 11 is not 1 to 10"},
        {"larger than the resource", nullptr, [](auto& b) { Put16(b, 6, 300); },
         "needs 5108 bytes but has 4096"},
        {"many tracks", nullptr, [](auto& b) { Put16(b, 2, 40); }, "needs 8020 bytes but has 4096"},
        {"mesh on a missing node", [](sModel& m) { m.meshes[2].node = 2; }, nullptr, "mesh 2 is on node 2"},
        {"root with a parent", [](sModel& m) { m.nodes[0].parent = 1; }, nullptr, "node 0 has parent byte 1"},
        {"node its own parent", [](sModel& m) { m.nodes[1].parent = 2; }, nullptr, "node 1 has parent byte 2"},
        {"negative parent", [](sModel& m) { m.nodes[1].parent = -1; }, nullptr, "node 1 has parent byte -1"},
        {"vertices beyond the geometry", nullptr, [](auto& b) { Put16(b, kMesh0 + 2, 4); },
         "13 vertices do not fit 14 geometry units"},
    };
    for (const sMalformedCase& c : cases) {
        SCOPED_TRACE(c.name);
        sModel source = TwoNodesThreeMeshes();
        // Gives the model a track, so that a track count of 0 after the load means something.
        // Tracks are stored behind the meshes, so kMesh0 stays valid.
        source.tracks.resize(1);
        if (c.edit) c.edit(source);
        std::vector<uint8_t> bytes = source.Bytes();
        if (c.patch) c.patch(bytes);
        OpenPackage({bytes});
        cTraceCapture trace;
        cModel* model = Load(kModelA);
        ASSERT_NE(model, nullptr);
        EXPECT_TRUE(trace.Contains(std::string("Model 3 is malformed (") + c.reason + ")")) << trace.Lines();
        // A malformed model still ends up ready, so nothing waits for it. It is replaced by an
        // empty one with a single node, no meshes and no tracks.
        EXPECT_EQ(model->State(), kResourceLoaded);
        EXPECT_EQ(model->View().MeshCount(), 0u);
        EXPECT_EQ(model->View().TrackCount(), 0u);
        EXPECT_EQ(model->View().NodeCount(), 1u);
        // The data is rejected before any mesh texture is referenced, so there is nothing to give
        // back later.
        EXPECT_EQ(mTextureA.RefCount(), 0);

        // An instance of it works and draws nothing; its box is the point
        // where node 0 puts it.
        {
            // The list outlives the instance, which unlinks itself from it.
            cListLink<cRenderable> list;
            list.MakeEmpty();
            cModelInstance instance;
            // This reference belongs to the instance from here on; its destructor releases it at
            // the end of the block, before TearDown().
            Manager().AddRef(kModelA);
            instance.SetModelId(kModelA);
            instance.Attach(list);
            sFixedMatrix place;
            place.SetIdentity();
            place.t = {4096, 8192, 0};
            instance.SetNodeMatrix(place, 0);
            instance.Render();
            EXPECT_TRUE(instance.IsVisible());
            // The empty model's box has no extent, so minimum and maximum both lie at the
            // translation of node 0.
            EXPECT_EQ(instance.GetBox().min.x, 4096);
            EXPECT_EQ(instance.GetBox().max.y, 8192);
            EXPECT_FALSE(instance.HasMeshInMask(0xFFFFFFFFu));
            uint32_t node = 0;
            EXPECT_FALSE(instance.FindNode(0, node));
        }
        // Each case opens its own package, so the fixture is torn down and built again between
        // them.
        TearDown();
        SetUp();
    }
}

TEST_F(ModelTest, VerticesFillingTheGeometryExactlyAreAccepted) {
    // 2 units of box and 12 of vertices, nothing spare.
    OpenPackage({TwoNodesThreeMeshes().Bytes()});
    cTraceCapture trace;
    cModel* model = Load(kModelA);
    ASSERT_NE(model, nullptr);
    // 2 + 12 is exactly 14. The last malformed case has one vertex more, so the two tests together
    // fix the limit.
    EXPECT_FALSE(trace.Contains("malformed"));
    EXPECT_EQ(model->View().MeshCount(), 3u);
}

// --- real textures ---

// The texture file: 2 x 2 RGBA4444.
std::vector<uint8_t> SmallTexture() {
    // A 12-byte header and four texels of 2 bytes each. The fill value leaves all texels opaque
    // white; just the header is written below.
    std::vector<uint8_t> bytes(12 + 8, 0xFF);
    Put16(bytes, 0, 2);
    Put16(bytes, 2, 2);
    Put16(bytes, 4, kTextureFormatRgba4444);
    Put16(bytes, 6, 0);
    Put32(bytes, 8, 8);
    return bytes;
}

// Runs the model tests' fixture inside a GL context, so textures are really created instead of
// being stood in for by test objects.
class ModelTextureTest : public ModelTest {
protected:
    void SetUp() override {
        std::string error;
        mSurface = cHeadlessGlSurface::Create(16, 16, error);
        // Ends SetUp() when there is no surface, since the GL calls below need its context.
        ASSERT_NE(mSurface, nullptr) << error;
        GetGlInterface().Init();
        CreateTexturePool();
        ModelTest::SetUp();
    }
    void TearDown() override {
        // Models and textures are let go while the context still exists; the surface itself goes
        // last.
        ModelTest::TearDown();
        // Programs belong to this context; the next test makes its own.
        DestroyShaderPrograms();
        mSurface.reset();
    }

    std::unique_ptr<cHeadlessGlSurface> mSurface;
};

TEST_F(ModelTextureTest, ModelRequestsItsTexturesAndBecomesReadyWithThem) {
    const uint16_t texture = kFirstFreeId;
    sModel source;
    source.meshes = {{texture, 3, 0, 0, 255, 1}};
    // The texture is third in the package and so gets id 5. The 16 zero bytes fill id 4, which no
    // test here asks for.
    OpenPackage({source.Bytes(), std::vector<uint8_t>(16, 0), SmallTexture()});
    cModel* model = Load(kModelA);
    ASSERT_NE(model, nullptr);
    ASSERT_NE(Manager().Resource(texture), nullptr);
    // Loading the model requested the texture and took the reference at once, before the texture
    // had been read.
    EXPECT_EQ(Manager().Resource(texture)->RefCount(), 1);
    // The texture's own read was queued by the model load, so it needs a second flush.
    mPackage->Flush();
    EXPECT_TRUE(IsResourceReady(texture));
    ModelCache().UpdateWaiting();
    EXPECT_EQ(model->State(), kResourceLoaded);
    EXPECT_FALSE(ModelCache().AnyWaiting());
    Manager().Destroy(kModelA);
    // The texture's last reference is gone: it is kept unreferenced or unloaded.
    if (const cResource* left = Manager().Resource(texture)) {
        EXPECT_EQ(left->RefCount(), 0);
        Manager().Destroy(texture);
    }
}

size_t Occurrences(const std::string& lines, const std::string& text) {
    size_t count = 0;
    // Moves on by one character after a hit, so overlapping hits would be counted too.
    for (size_t at = lines.find(text); at != std::string::npos; at = lines.find(text, at + 1)) ++count;
    return count;
}

// Purges with a time limit: a model left waiting would keep it from
// returning.
void PurgeWithinLimit() {
    const cTimeLimit limit("PurgeUnused", std::chrono::seconds(30));
    // Runs on the calling thread; the limit object watches over it until the function returns.
    ResourceManager().PurgeUnused();
}

TEST_F(ModelTextureTest, ATextureOutsideThePackageSettlesAndItsMeshDrawsUntextured) {
    constexpr uint16_t kOutside = 7999;  // no resource of the package, no loose picture
    const uint16_t texture = kFirstFreeId;
    sModel source;
    source.meshes = {{kOutside, 3, 0, 0, 255, 1}, {texture, 3, 0, 0, 255, 1}};
    OpenPackage({source.Bytes(), std::vector<uint8_t>(16, 0), SmallTexture()});
    cTraceCapture trace;
    cModel* model = Load(kModelA);
    ASSERT_NE(model, nullptr);
    // A referenced model is not released by the purges below, so its state can still be checked
    // after them.
    Manager().AddRef(kModelA);
    mPackage->Flush();
    // Several updates and two purges, to show that the failure is settled once: the message must
    // appear one time, not once per frame.
    for (int frame = 0; frame < 3; ++frame) ModelCache().UpdateWaiting();
    PurgeWithinLimit();
    PurgeWithinLimit();

    EXPECT_EQ(model->State(), kResourceLoaded);
    EXPECT_FALSE(ModelCache().AnyWaiting());
    EXPECT_EQ(Manager().Resource(kOutside), nullptr);
    // Texture 0 draws untextured, that is white under the material colour.
    EXPECT_EQ(model->View().Meshes()[0].texture, 0);
    // One bad id does not affect its neighbour: the second mesh keeps its texture.
    EXPECT_EQ(model->View().Meshes()[1].texture, texture);
    EXPECT_EQ(Occurrences(trace.Lines(), "Model 3: texture 7999 cannot load"), 1u) << trace.Lines();

    Manager().Release(kModelA);
    Manager().Destroy(kModelA);
    // The texture may or may not have been unloaded with its last reference, so the id is checked
    // first.
    if (Manager().Resource(texture) != nullptr) Manager().Destroy(texture);
}

TEST_F(ModelTextureTest, ATextureWhoseReadFailsSettlesAsTheWhitePlaceholder) {
    const uint16_t texture = kFirstFreeId;
    sModel source;
    source.meshes = {{texture, 3, 0, 0, 255, 1}};
    OpenPackage({source.Bytes(), std::vector<uint8_t>(16, 0), SmallTexture()});
    // The texture is the package's last page; game.pak loses it.
    const std::filesystem::path pak = mPackage->Folders().Bundle() / "game.pak";
    // Cut before the load, so the package still lists the texture but the read of its page fails.
    std::filesystem::resize_file(pak, std::filesystem::file_size(pak) - 4096);
    cTraceCapture trace;
    cModel* model = Load(kModelA);
    ASSERT_NE(model, nullptr);
    Manager().AddRef(kModelA);
    mPackage->Flush();
    ModelCache().UpdateWaiting();
    PurgeWithinLimit();

    // A failed read counts as settled: the model becomes ready instead of waiting for good.
    EXPECT_EQ(model->State(), kResourceLoaded);
    EXPECT_FALSE(ModelCache().AnyWaiting());
    const cTexture* placeholder = LoadedTexture(texture);
    ASSERT_NE(placeholder, nullptr);
    // The placeholder is a loaded texture of 1 x 1 under the GL name of the missing one, so the
    // mesh keeps its id and needs no special case.
    EXPECT_EQ(placeholder->GlName(), texture);
    EXPECT_EQ(placeholder->GetWidth(), 1u);
    EXPECT_EQ(placeholder->Height(), 1u);
    EXPECT_EQ(Occurrences(trace.Lines(), "Texture 5 is a white placeholder"), 1u) << trace.Lines();

    Manager().Release(kModelA);
    Manager().Destroy(kModelA);
    if (Manager().Resource(texture) != nullptr) Manager().Destroy(texture);
}

TEST_F(ModelTextureTest, AnIdleRegisteredTextureIsQueuedAgain) {
    const uint16_t texture = kFirstFreeId;
    sModel source;
    source.meshes = {{texture, 3, 0, 0, 255, 1}};
    OpenPackage({source.Bytes(), std::vector<uint8_t>(16, 0), SmallTexture()});
    // A texture that holds its id but has no read on the way.
    ASSERT_TRUE(Manager().RegisterResource(texture, new cTexture));
    // The id is already taken, but nobody has asked for its data. The model load must notice that
    // and queue the read, or the model would wait forever.
    cModel* model = Load(kModelA);
    ASSERT_NE(model, nullptr);
    mPackage->Flush();
    ModelCache().UpdateWaiting();

    EXPECT_TRUE(IsResourceReady(texture));
    EXPECT_EQ(model->State(), kResourceLoaded);
    EXPECT_FALSE(ModelCache().AnyWaiting());
    Manager().Destroy(kModelA);
    if (Manager().Resource(texture) != nullptr) Manager().Destroy(texture);
}

// --- sample-data writer ---

TEST(ModelWriterTest, ConvertsTheSourceToModelBytes) {
    // A vertex belongs to the mesh line above it and is given relative to that mesh's node.
    // Parents are written as plain node indices, and options left out take defaults.
    const char* text =
        "# two nodes, two meshes, one track\n"
        "node 0 0 0\n"
        "node 1 2 -0.5 parent=0 tag=7\n"
        "mesh texture=12 node=1 flags=9 alpha=128 mask=0x3\n"
        "vertex 0.5 -1 0  0 0 1  0.5 1\n"
        "vertex 1 0 0.25  1 0 0  -1 0\n"
        "mesh texture=none\n"
        "vertex 0 0 2  0 -1 0  0 0\n"
        "track 0x1:3 2:-1\n";
    // 16 for the header, 80 for geometry, 64 for nodes, 24 for meshes and 192 for the track make
    // 376. All bytes start at 0, so just those that differ are written below.
    std::vector<uint8_t> expected(376, 0);
    // Header: stored non-zero, T = 1, N = 2, M = 2, U = 2 + 3.
    Put16(expected, 0, 1);
    Put16(expected, 2, 1);
    expected[4] = 2;
    expected[5] = 2;
    Put16(expected, 6, 5);
    // Box in 4.12: mesh 0 sits at node 1 (4096, 8192, -2048); vertex 0 at
    // (0.5, -1, 0) and 1 at (1, 0, 0.25) from there; mesh 1's vertex at (0, 0, 2).
    const int32_t boxMin[3] = {0, 0, -2048};
    // In model units the three vertices are at (1.5, 1, -0.5), (2, 2, -0.25) and (0, 0, 2). That
    // gives a minimum of (0, 0, -0.5) and a maximum of 2 on each axis.
    const int32_t boxMax[3] = {8192, 8192, 8192};
    for (int i = 0; i < 3; ++i) {
        // The two corners take bytes 16 to 39. The box fills two 16-byte units, so bytes 40 to 47
        // stay 0 and the vertices begin at 48.
        Put32(expected, 16 + 4 * i, static_cast<uint32_t>(boxMin[i]));
        Put32(expected, 28 + 4 * i, static_cast<uint32_t>(boxMax[i]));
    }
    // Vertices from 48: position x 64, normal x 32767, coordinates x 2048.
    const int16_t vertices[3][8] = {
        {32, -64, 0, 0, 0, 32767, 1024, 2048},
        {64, 0, 16, 32767, 0, 0, -2048, 0},
        {0, 0, 128, 0, -32767, 0, 0, 0},
    };
    for (int v = 0; v < 3; ++v) {
        // The cast keeps the bits of negative values: -64 is stored as 0xFFC0.
        for (int i = 0; i < 8; ++i) Put16(expected, 48 + 16 * v + 2 * i, static_cast<uint16_t>(vertices[v][i]));
    }
    // Nodes from 16 + 16 x 5 = 96: identity rotations.
    for (size_t node : {96u, 128u}) {
        // Entries 0, 4 and 8 are the diagonal of the rotation, where 4096 is 1.0. Nine of these
        // 16-bit values take the first 18 bytes of a node.
        for (int i : {0, 4, 8}) Put16(expected, node + 2 * i, 4096);
    }
    // The text says parent=0, but the stored byte is one more, because 0 is kept for no parent.
    expected[128 + 18] = 1;
    expected[128 + 19] = 7;
    Put32(expected, 128 + 20, 4096);
    Put32(expected, 128 + 24, 8192);
    Put32(expected, 128 + 28, static_cast<uint32_t>(-2048));
    // Meshes from 160.
    Put16(expected, 160, 12);
    // A mesh takes 12 bytes: texture, vertex count, flags, node, alpha and, at 8, the mask. The
    // second one therefore starts at 172.
    Put16(expected, 162, 2);
    expected[164] = 9;
    expected[165] = 1;
    expected[166] = 128;
    Put32(expected, 168, 3);
    // texture=none is stored as 0xFFFF. Alpha and mask were left out of the text and become 255
    // and all bits set.
    Put16(expected, 172, 0xFFFF);
    Put16(expected, 174, 1);
    expected[178] = 255;
    Put32(expected, 180, 0xFFFFFFFF);
    // The track from 184: masks, then durations from 312; left-out steps skipped.
    Put32(expected, 184, 1);
    Put32(expected, 188, 2);
    // 32 masks of 4 bytes end at 184 + 128 = 312. Step 0 lasts 3 renders.
    Put16(expected, 312, 3);
    // Step 1 is -1 because the text says so, and steps 2 to 31 because they were left out; both
    // are stored as 0xFFFF.
    for (int step = 1; step < 32; ++step) Put16(expected, 312 + 2 * step, 0xFFFF);

    std::vector<uint8_t> out;
    std::string error;
    ASSERT_TRUE(ConvertModelText(text, out, &error)) << error;
    EXPECT_EQ(out, expected);
}

TEST(ModelWriterTest, ReportsTheLineAtFault) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "a model needs at least one node"},
        {"bogus 1", "line 1: unknown line \"bogus\""},
        {"vertex 0 0 0 0 0 1 0 0", "line 1: a vertex needs a mesh above it"},
        {"node 0 0 0\n\nnode 0 0 0 parent=1", "line 3: parent \"1\" must name an earlier node"},
        {"node 0 0 0\nmesh node=0", "line 2: a mesh needs texture=ID or texture=none"},
        {"node 0 0 0\nmesh texture=1 node=1", "line 2: node \"1\" is not a node defined above"},
        {"node 0 0 0\nmesh texture=1 alpha=256", "line 2: alpha \"256\" is not 0..255"},
        {"node 0 0 0\nmesh texture=1\nvertex 600 0 0 0 0 1 0 0", "line 3: \"600\" is not a position"},
        {"node 0 0 0\nmesh texture=1\nvertex 0 0 0 0 0 1 0", "line 3: expected vertex x y z nx ny nz u v"},
        {"node 0 0 0\ntrack 1:3 2", "line 2: \"2\" is not mask:duration"},
        {"node 0 0 0\nnode 0 0 0\nnode 0 0 0\nnode 0 0 0\nnode 0 0 0\nnode 0 0 0\nnode 0 0 0\n"
         "node 0 0 0\nnode 0 0 0\nnode 0 0 0\nnode 0 0 0",
         "line 11: more than 10 nodes"},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> out;
        std::string error;
        EXPECT_FALSE(ConvertModelText(c.text, out, &error)) << c.text;
        // Looks for the text anywhere in the message, so words around it are allowed.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " gave: " << error;
    }
}

// Joins the two halves: what the writer produces must pass the checks of the loader.
TEST_F(ModelTest, WrittenModelLoadsWithoutFault) {
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(ConvertModelText("node 0 0 0\nnode 0 1 0 parent=0 tag=2\n"
                                 "mesh texture=1 node=1\nvertex 0 0 0 0 0 1 0 0\nvertex 1 0 0 0 0 1 1 0\n"
                                 "vertex 0 1 0 0 0 1 0 1\ntrack 1:2 2:2\n",
                                 bytes, &error))
        << error;
    OpenPackage({bytes});
    cTraceCapture trace;
    cModel* model = Load(kModelA);
    ASSERT_NE(model, nullptr);
    EXPECT_FALSE(trace.Contains("malformed")) << trace.Lines();
    EXPECT_EQ(model->State(), kResourceLoaded);
    // 16 + 80 + 64 + 12 + 192 = 364 bytes. The loader works the size out from the counts in the
    // header, so a match means both sides agree on the layout.
    EXPECT_EQ(model->View().Size(), bytes.size());
    EXPECT_EQ(mTextureA.RefCount(), 1);
}

}  // namespace
