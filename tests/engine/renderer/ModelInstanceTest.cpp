/*
 * Loads small models built in memory, renders an instance of them and reads back the pieces it
 * queued, so placement, culling, tracks, alpha and node queries are checked without looking at
 * pixels. Most tests fill an sModel, pass it to Instance(), which loads it and attaches the
 * instance, then call RenderOnce() and compare the pushed items. The render buckets, the model
 * cache and the camera view are global, so the fixture resets the buckets on both sides of a test
 * and puts the view back after a camera was used. Instance() has to come before RenderOnce() and
 * VertexOf(), which use the members it fills.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/renderer/BaseCam.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/Model.h"
#include "engine/renderer/ModelCache.h"
#include "engine/renderer/ModelInstance.h"
#include "engine/renderer/RenderBuckets.h"
#include "platform/base/EnginePlatform.h"
#include "tests/engine/renderer/ModelTestSupport.h"
#include "tests/engine/renderer/RenderBucketCapture.h"
#include "tests/engine/renderer/StillCam.h"

namespace {

using namespace model_test;

// Model units to 4.12 fixed point: U(1) is 4096 and U(-0.5) is -2048. The cast drops any fraction
// left after scaling.
constexpr int32_t U(double v) { return static_cast<int32_t>(v * 4096.0); }

// An unturned matrix at the given place, in 4.12 units, so callers pass U() values rather than
// whole units.
sFixedMatrix Translation(int32_t x, int32_t y, int32_t z) {
    sFixedMatrix m;
    m.SetIdentity();
    m.t = {x, y, z};
    return m;
}

// A camera that stands where it is put.
class cStillCam : public cBaseCam {
public:
    eCamType GetType() const override { return CAM_TYPE_STATIC; }
    // The members are written first because the two view calls take no arguments and work from the
    // camera's own state. Calling this again moves the camera.
    void Place(const sFixedVector& position, uint16_t heading) {
        mPosition = position;
        mHeading = heading;
        BuildViewMatrix();
        ApplyViewMatrix();
    }
};

// Holds one model, one instance and at most one camera per test. Some tests call TearDown() and
// SetUp() themselves to start over within a loop, so both must work more than once on the same
// object.
class ModelInstanceTest : public cModelPackageTest {
protected:
    void SetUp() override {
        cModelPackageTest::SetUp();
        ResetRenderBuckets();
        mList.MakeEmpty();
    }

    void TearDown() override {
        // The instance goes first: its destructor gives back a model reference and unlinks from
        // mList, so the model and the list must still be there.
        mInstance.reset();
        if (mCamera != nullptr) {
            delete mCamera;
            // Cleared so that a second TearDown() on the same fixture does not delete the camera
            // twice.
            mCamera = nullptr;
            ResetCameraView();
        }
        ResetRenderBuckets();
        cModelPackageTest::TearDown();
    }

    // Loads the model as id 3 and makes an instance of it, attached to mList.
    cModelInstance& Instance(const sModel& source) {
        OpenPackage({source.Bytes()});
        cModel* model = Load(kModelA);
        EXPECT_TRUE(model != nullptr && model->IsReady());
        mModel = model;
        mInstance = std::make_unique<cModelInstance>();
        // The instance takes over this reference rather than adding its own: after Instance() the
        // model's count is 1, and destroying the instance brings it to 0.
        Manager().AddRef(kModelA);
        mInstance->SetModelId(kModelA);
        // Attached after the model id is set, so the node matrices and parents it takes are those
        // of this model.
        mInstance->Attach(mList);
        return *mInstance;
    }

    // Until this is called there is no camera and nothing is culled. The caller still has to
    // Place() the camera before rendering; TearDown() deletes it.
    cStillCam& Camera() {
        CreateCameraPool();
        SetViewSize(1024, 768);
        mCamera = new cStillCam;
        return *mCamera;
    }

    // Renders once into freshly reset buckets.
    std::vector<sPushed> RenderOnce(uint32_t bucket = 0) {
        // Without the reset, pieces of an earlier render would be returned too. The chosen bucket
        // matters just for translucent pieces, since opaque ones land in bucket 0 whatever is
        // selected.
        ResetRenderBuckets();
        SelectRenderBucket(bucket);
        mInstance->Render();
        return PushedRenderItems();
    }

    // Where a piece's vertex k is: an offset in the model's vertex buffer, or
    // its address when there is no GL context to hold one.
    uintptr_t VertexOf(uint32_t k) const {
        const uintptr_t base =
            mModel->VertexBuffer() != 0 ? 0 : reinterpret_cast<uintptr_t>(mModel->View().Vertices());
        // A vertex takes 16 bytes, so vertex 3 is 48 bytes past the base. Vertices of all meshes
        // lie in one run: with meshes of 3 and 4 vertices, the third mesh starts at vertex 7.
        return base + 16 * k;
    }

    // Declared before mInstance, so it is destroyed after it; the instance unlinks itself from
    // this list when it dies.
    cListLink<cRenderable> mList;
    // Borrowed from the resource manager and set by Instance(); null until then.
    cModel* mModel = nullptr;
    std::unique_ptr<cModelInstance> mInstance;
    // Owned, and deleted by hand in TearDown(). Null unless the test called Camera().
    cStillCam* mCamera = nullptr;
};

// --- life ---

TEST_F(ModelInstanceTest, FreshInstanceHasTheDefaults) {
    cModelInstance instance;
    // 0xFFFF stands for no model. Such an instance can be destroyed without a reference to give
    // back.
    EXPECT_EQ(instance.GetModelId(), 0xFFFFu);
    EXPECT_EQ(instance.GetAlpha(), 31);
    EXPECT_EQ(instance.GetDefaultMask(), 0xFFFFFFFFu);
    EXPECT_FALSE(instance.IsVisible());
    EXPECT_FALSE(instance.HasChanged());
    EXPECT_FALSE(instance.IsLinked());
    for (uint32_t track = 0; track < cModelInstance::kMaxTracks; ++track) {
        // Both counters start at -1, so a track that has not been rendered yet differs from one at
        // step 0 and from one with 0 renders left.
        EXPECT_EQ(instance.GetTrackState(track).step, -1);
        EXPECT_EQ(instance.GetTrackState(track).rendersLeft, -1);
    }
}

TEST_F(ModelInstanceTest, DestructorReleasesTheModelAndLeavesTheList) {
    sModel source;
    // One mesh with default values, which is enough to queue one piece per render.
    source.meshes = {{}};
    Instance(source);
    EXPECT_EQ(mModel->RefCount(), 1);
    EXPECT_EQ(ModelCache().Unused().Count(), 0);
    EXPECT_FALSE(mList.IsEmptyList());
    mInstance.reset();
    EXPECT_EQ(mModel->RefCount(), 0);
    EXPECT_TRUE(mList.IsEmptyList());
    // Still resident, now unused.
    EXPECT_EQ(ModelCache().Unused().First(), kModelA);
}

TEST_F(ModelInstanceTest, AttachAppendsAndTakesTheModelsNodes) {
    sModel source;
    // The arguments after the position are the parent byte and the tag. The parent byte is
    // one-based: 0 means no parent, 1 means node 0 and 2 means node 1, so here node 2 hangs from
    // node 1.
    source.nodes = {Node(U(9), U(9), U(9)), Node(U(1), U(2), U(3), 1, 4), Node(U(4), 0, 0, 2)};
    source.meshes = {{}};
    cModelInstance first;
    // Attached before the instance under test, so that the order in the list shows whether
    // Attach() adds at the end.
    first.Attach(mList);
    cModelInstance& instance = Instance(source);
    EXPECT_EQ(mList.mNext, static_cast<cListLink<cRenderable>*>(&first));
    EXPECT_EQ(mList.mPrevious, static_cast<cListLink<cRenderable>*>(&instance));
    EXPECT_TRUE(instance.HasChanged());

    EXPECT_EQ(instance.GetNodeMatrix(1).t.y, U(2));
    EXPECT_EQ(instance.GetNodeMatrix(1).m[0], 4096);
    EXPECT_EQ(instance.GetNodeParent(1), 1);
    EXPECT_EQ(instance.GetNodeMatrix(2).t.x, U(4));
    EXPECT_EQ(instance.GetNodeParent(2), 2);
    // The owner places node 0.
    EXPECT_EQ(instance.GetNodeParent(0), 0);
    // Node 0 is not taken from the model: the instance keeps 0 although the model says 9 units,
    // and GetModelNodeMatrix() still gives the model's own value.
    EXPECT_EQ(instance.GetNodeMatrix(0).t.x, 0);
    EXPECT_EQ(instance.GetModelNodeMatrix(0).t.x, U(9));
    first.Unlink();
}

TEST_F(ModelInstanceTest, NodeMatrixAndParentCanBeSetAndRestored) {
    sModel source;
    source.nodes = {Node(0, 0, 0), Node(0, 0, 0, 1)};
    source.meshes = {{}};
    cModelInstance& instance = Instance(source);

    sFixedMatrix moved = Translation(U(5), 0, 0);
    // Replacing the matrix leaves the parent as it was, which the next two checks show.
    instance.SetNodeMatrix(moved, 1);
    EXPECT_EQ(instance.GetNodeMatrix(1).t.x, U(5));
    EXPECT_EQ(instance.GetNodeParent(1), 1);

    // 0 detaches the node, while -1 brings back the parent byte of the model, here 1.
    instance.SetNodeParent(1, 0);
    EXPECT_EQ(instance.GetNodeParent(1), 0);
    instance.SetNodeParent(1, -1);
    EXPECT_EQ(instance.GetNodeParent(1), 1);
}

// --- world matrices and box ---

TEST_F(ModelInstanceTest, WorldMatricesFollowTheParentChain) {
    // Node 1 hangs from node 0 one unit up and turned a quarter about z;
    // node 2 hangs from node 1 one unit along its x.
    sModel source;
    source.nodes = {Node(0, 0, 0), Node(0, U(1), 0, 1), Node(U(1), 0, 0, 2), Node(U(7), 0, 0)};
    // Sets the top rows to (0, 1, 0) and (-1, 0, 0), a quarter turn about z. Points are row
    // vectors, so the first row is where the x axis goes. The last entry stays 4096 from the
    // identity.
    source.nodes[1].m[0] = 0;
    source.nodes[1].m[1] = 4096;
    source.nodes[1].m[3] = -4096;
    source.nodes[1].m[4] = 0;
    source.meshes = {{}};
    cModelInstance& instance = Instance(source);
    instance.SetNodeMatrix(Translation(U(10), 0, 0), 0);
    // World matrices are worked out by Render(), not by the setters, so the checks have to follow
    // it.
    instance.Render();

    EXPECT_EQ(instance.GetWorldMatrix(0).t.x, U(10));
    // p' = t + p R: node 1 at (0, 1, 0) + (10, 0, 0).
    EXPECT_EQ(instance.GetWorldMatrix(1).t.x, U(10));
    EXPECT_EQ(instance.GetWorldMatrix(1).t.y, U(1));
    // Node 2's x axis turns into y: (1, 0, 0) -> (0, 1, 0), plus node 1.
    const sFixedMatrix& world2 = instance.GetWorldMatrix(2);
    EXPECT_EQ(world2.t.x, U(10));
    EXPECT_EQ(world2.t.y, U(2));
    EXPECT_EQ(world2.t.z, 0);
    const int16_t quarter[9] = {0, 4096, 0, -4096, 0, 0, 0, 0, 4096};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(world2.m[i], quarter[i]) << i;
    // Node 3 has no parent: its world matrix is its own.
    EXPECT_EQ(instance.GetWorldMatrix(3).t.x, U(7));

    // Still recomputed at later renders.
    instance.SetNodeMatrix(Translation(U(20), 0, 0), 0);
    // Just node 0 was changed, yet node 2 must move from x 10 to x 20, so the whole chain has to
    // be walked again and not just the node that was set.
    instance.Render();
    EXPECT_EQ(instance.GetWorldMatrix(2).t.x, U(20));
}

TEST_F(ModelInstanceTest, BoxTurnedFortyFiveDegreesKeepsItsWidth) {
    sModel source;
    source.boxMin[0] = U(-1);
    source.boxMin[1] = U(-1);
    source.boxMax[0] = U(1);
    source.boxMax[1] = U(1);
    source.boxMax[2] = U(2);
    source.meshes = {{}};
    cModelInstance& instance = Instance(source);
    sFixedMatrix place;
    // Angles use 65536 steps for a full circle, so an eighth of it is 8192.
    place.SetRotateZ(8192);  // 45 degrees
    place.t = {U(100), U(50), U(3)};
    instance.SetNodeMatrix(place, 0);
    instance.Render();

    // A unit square turned 45 degrees reaches sqrt(2) along both axes.
    const double reach = std::numbers::sqrt2 * 4096.0;
    const sFixedBox& box = instance.GetBox();
    // The tolerance of 3 is in units of 1/4096 and covers fixed-point rounding. With a sine of
    // 2896/4096 the corner reaches 2896 + 2896 = 5792, a little under the exact 5792.6.
    EXPECT_NEAR(box.min.x, U(100) - reach, 3.0);
    EXPECT_NEAR(box.max.x, U(100) + reach, 3.0);
    EXPECT_NEAR(box.min.y, U(50) - reach, 3.0);
    EXPECT_NEAR(box.max.y, U(50) + reach, 3.0);
    // A turn about z leaves heights alone, so these are exact: 3 + 0 and 3 + 2.
    EXPECT_EQ(box.min.z, U(3));
    EXPECT_EQ(box.max.z, U(5));
}

// --- culling ---

TEST_F(ModelInstanceTest, CameraCullsInstancesOutsideItsView) {
    sModel source;
    source.boxMin[0] = U(-1);
    source.boxMax[0] = U(1);
    source.boxMax[1] = U(1);
    source.boxMax[2] = U(1);
    source.meshes = {{}};
    cModelInstance& instance = Instance(source);

    // No camera: nothing can be culled.
    instance.SetNodeMatrix(Translation(0, U(-20), 0), 0);
    EXPECT_EQ(RenderOnce().size(), 1u);
    EXPECT_TRUE(instance.IsVisible());

    // The camera at the origin looks along +y.
    cStillCam& camera = Camera();
    camera.Place({0, 0, 0}, 0);
    // The instance still stands at y = -20, behind the camera. A culled instance queues nothing
    // and its visible flag is cleared, though the render before had set it.
    EXPECT_TRUE(RenderOnce().empty());
    EXPECT_FALSE(instance.IsVisible());
    EXPECT_FALSE(camera.IsModelInView(instance));

    // Moving the instance is enough: the next render builds its box again and finds it in view,
    // with no call on the camera.
    instance.SetNodeMatrix(Translation(0, U(20), 0), 0);
    EXPECT_EQ(RenderOnce().size(), 1u);
    EXPECT_TRUE(instance.IsVisible());
    EXPECT_TRUE(camera.IsModelInView(instance));
}

// --- tracks ---

TEST_F(ModelInstanceTest, TrackShowsEachStepForItsDurationAndSkipsNegativeOnes) {
    sModel source;
    sTrack track;
    // A mesh is drawn while its mask shares a bit with the mask of the current step. Steps 0, 1
    // and 2 each pick one mesh, so the vertex address in the queue tells which step was shown.
    track.masks[0] = 1;
    track.masks[1] = 2;
    track.masks[2] = 4;
    track.durations[0] = 3;
    track.durations[1] = -1;
    track.durations[2] = 2;
    source.tracks = {track};
    source.meshes = {{kTextureA, 3, 0, 0, 255, 1}, {kTextureA, 4, 0, 0, 255, 2}, {kTextureA, 5, 0, 0, 255, 4}};
    Instance(source);

    // Steps 3 to 31 are skipped too, so the track comes back to step 0.
    const int16_t steps[] = {0, 0, 0, 2, 2, 0, 0, 0, 2, 2};
    // The counter is read after the render, so a step of duration 3 shows 3, 2, 1 and the
    // following render moves on. Step 1 has duration -1 and is passed over within the same render,
    // so no frame is empty.
    const int16_t left[] = {3, 2, 1, 2, 1, 3, 2, 1, 2, 1};
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        const std::vector<sPushed> pushed = RenderOnce();
        EXPECT_EQ(mInstance->GetTrackState(0).step, steps[i]);
        EXPECT_EQ(mInstance->GetTrackState(0).rendersLeft, left[i]);
        // Mesh 1 has mask 2, which belongs to the skipped step, so it must not appear in any of
        // the ten renders.
        ASSERT_EQ(pushed.size(), 1u);
        // Mesh 0 starts at vertex 0, mesh 2 at vertex 3 + 4.
        EXPECT_EQ(pushed[0].item.vertices, VertexOf(steps[i] == 0 ? 0 : 7));
    }
}

TEST_F(ModelInstanceTest, TrackWithEveryStepSkippedShowsNothing) {
    sModel source;
    sTrack skipped;
    // Just the masks are filled in; the durations keep their negative default, which skips all 32
    // steps. The search for a next step must therefore end after one round.
    skipped.masks.fill(1);
    sTrack shown;
    shown.masks[0] = 2;
    shown.durations[0] = 5;
    // The masks of both tracks count together. Mesh 0 depends on the skipped track and stays
    // hidden, while mesh 1, starting at vertex 3, is shown by the other.
    source.tracks = {skipped, shown};
    source.meshes = {{kTextureA, 3, 0, 0, 255, 1}, {kTextureA, 4, 0, 0, 255, 2}};
    Instance(source);

    for (int render = 0; render < 3; ++render) {
        const std::vector<sPushed> pushed = RenderOnce();
        ASSERT_EQ(pushed.size(), 1u);
        EXPECT_EQ(pushed[0].item.vertices, VertexOf(3));
        EXPECT_EQ(mInstance->GetTrackState(0).rendersLeft, 0);
    }
}

TEST_F(ModelInstanceTest, WithoutTracksTheDefaultMaskChoosesTheMeshes) {
    sModel source;
    // Mask 6 is bits 2 and 4. The default mask of all ones shows both meshes, 4 meets just the
    // second, and 8 meets neither.
    source.meshes = {{kTextureA, 3, 0, 0, 255, 1}, {kTextureA, 4, 0, 0, 255, 6}};
    cModelInstance& instance = Instance(source);
    EXPECT_EQ(RenderOnce().size(), 2u);
    instance.SetDefaultMask(4);
    const std::vector<sPushed> pushed = RenderOnce();
    ASSERT_EQ(pushed.size(), 1u);
    EXPECT_EQ(pushed[0].item.vertices, VertexOf(3));
    instance.SetDefaultMask(8);
    EXPECT_TRUE(RenderOnce().empty());
}

// --- what is queued ---

TEST_F(ModelInstanceTest, PiecesCarryTheirMatrixVerticesAndKey) {
    sModel source;
    source.nodes = {Node(0, 0, 0), Node(U(1), 0, 0, 1)};
    // The fields are texture, vertex count, flags, node, alpha and mask. The first mesh is on node
    // 1 and the second on node 0, so a mix-up of matrices would show.
    source.meshes = {{kTextureA, 3, 0x01, 1, 255, 1}, {kTextureB, 5, 0x14, 0, 255, 1}};
    cModelInstance& instance = Instance(source);
    const std::vector<sPushed> pushed = RenderOnce();
    ASSERT_EQ(pushed.size(), 2u);
    // Both opaque: bucket 0, alpha bits 31; texture 2 hashes after texture 1.
    EXPECT_EQ(pushed[0].bucket, 0u);
    // Texture from bit 16, flags from bit 10, alpha in the low five bits: 65536 + 1024 + 31 =
    // 66591 here. The second piece gives 131072 + 20480 + 31 = 151583 and sorts after it.
    EXPECT_EQ(pushed[0].key, (kTextureA << 16) | (0x01 << 10) | 31);
    EXPECT_EQ(pushed[0].item.matrix, &instance.GetWorldMatrix(1));
    EXPECT_EQ(pushed[0].item.vertices, VertexOf(0));
    EXPECT_EQ(pushed[0].item.vertexCount, 3);
    EXPECT_EQ(pushed[0].item.flag, 1);
    EXPECT_EQ(pushed[1].key, (kTextureB << 16) | (0x14 << 10) | 31);
    EXPECT_EQ(pushed[1].item.matrix, &instance.GetWorldMatrix(0));
    EXPECT_EQ(pushed[1].item.vertices, VertexOf(3));
    EXPECT_EQ(pushed[1].item.vertexCount, 5);
}

TEST_F(ModelInstanceTest, AlphaIsMeshAlphaTimesInstanceAlphaPlusOneOver256) {
    const struct {
        uint8_t mesh;
        uint8_t instance;
    } cases[] = {{128, 31}, {255, 31}, {128, 15}, {255, 15}, {200, 0}, {0, 31}, {17, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.mesh} << " x " << int{c.instance});
        sModel source;
        source.meshes = {{kTextureA, 3, 0, 0, c.mesh, 1}};
        cModelInstance& instance = Instance(source);
        instance.SetAlpha(c.instance);
        const std::vector<sPushed> pushed = RenderOnce(4);
        ASSERT_EQ(pushed.size(), 1u);
        // The expected value in floating point: 128 with 31 gives 128 / 256 x 32 = 16, and 17 with
        // 20 gives 1.39, cut to 1. Of these cases just 255 with 31 reaches 31 and counts as
        // opaque.
        const uint32_t alpha =
            static_cast<uint32_t>(std::floor(c.mesh / 256.0 * (c.instance + 1)));
        if (alpha == 31) {
            EXPECT_EQ(pushed[0].bucket, 0u);
            EXPECT_EQ(pushed[0].key & 0xFFFF, 31u);
        } else {
            // Translucent pieces go to the selected bucket, with bit 13 set above the alpha. A
            // piece with alpha 0, such as 200 with 0, is still queued.
            EXPECT_EQ(pushed[0].bucket, 4u);
            EXPECT_EQ(pushed[0].key & 0xFFFF, (1u << 13) | alpha);
        }
        // Starts over with a fresh manager and package for the next case. The SetUp() of the last
        // round is matched by the TearDown() the framework runs.
        TearDown();
        SetUp();
    }
}

TEST_F(ModelInstanceTest, KnownAlphaValues) {
    // 128 at full instance alpha is 16; 255 is 31.
    sModel source;
    source.meshes = {{kTextureA, 3, 0, 0, 128, 1}, {kTextureB, 3, 0, 0, 255, 1}};
    Instance(source);
    const std::vector<sPushed> pushed = RenderOnce(4);
    ASSERT_EQ(pushed.size(), 2u);
    // The pieces come back by bucket and not in mesh order: the second mesh is opaque and is found
    // first, in bucket 0.
    EXPECT_EQ(pushed[0].bucket, 0u);
    EXPECT_EQ(pushed[0].key & 31, 31u);
    EXPECT_EQ(pushed[1].bucket, 4u);
    EXPECT_EQ(pushed[1].key & 31, 16u);
}

// --- queries ---

TEST_F(ModelInstanceTest, FindNodeSearchesFromNodeOne) {
    sModel source;
    source.nodes = {Node(0, 0, 0, 0, 7), Node(0, 0, 0, 1, 6), Node(0, 0, 0, 1, 5), Node(0, 0, 0, 1, 5)};
    source.meshes = {{}};
    cModelInstance& instance = Instance(source);
    // A value no node can have, to show that the output is written on success and left alone on
    // failure.
    uint32_t node = 99;
    EXPECT_TRUE(instance.FindNode(6, node));
    EXPECT_EQ(node, 1u);
    EXPECT_TRUE(instance.FindNode(5, node));
    // Nodes 2 and 3 both carry tag 5; the lower index wins.
    EXPECT_EQ(node, 2u);
    node = 99;
    EXPECT_FALSE(instance.FindNode(7, node));  // only node 0 carries it
    EXPECT_EQ(node, 99u);
    EXPECT_FALSE(instance.FindNode(-3, node));
}

TEST_F(ModelInstanceTest, FindNodeOnASingleNodeModelFindsNothing) {
    sModel source;
    source.nodes = {Node(0, 0, 0, 0, 4)};
    source.meshes = {{}};
    cModelInstance& instance = Instance(source);
    uint32_t node = 0;
    // The search starts at node 1, so with one node there is nothing to look at, and even the tag
    // that node 0 carries is not found.
    for (int32_t tag : {0, 4, -1}) EXPECT_FALSE(instance.FindNode(tag, node)) << tag;
}

TEST_F(ModelInstanceTest, HasMeshInMaskLooksAtEveryMesh) {
    sModel source;
    // 0x20 shares a bit with 0x30 in the second mesh, so the answer cannot come from the first
    // mesh alone. A mask of 0 shares no bit with anything.
    source.meshes = {{kTextureA, 3, 0, 0, 255, 0x1}, {kTextureA, 3, 0, 0, 255, 0x30}};
    cModelInstance& instance = Instance(source);
    EXPECT_TRUE(instance.HasMeshInMask(0x1));
    EXPECT_TRUE(instance.HasMeshInMask(0x20));
    EXPECT_FALSE(instance.HasMeshInMask(0x4));
    EXPECT_FALSE(instance.HasMeshInMask(0));
}

}  // namespace
