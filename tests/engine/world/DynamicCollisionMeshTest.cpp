// The movable collision mesh: its pool, the model it owns, and the mesh
// that follows the entity's matrix without drifting however often it moves.

#include "engine/world/DynamicCollisionMesh.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/ProcessClassRegistry.h"
#include "engine/foundation/FixedMatrix.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/world/CollisionPrimitives.h"
#include "tests/engine/world/ModelEntityFixture.h"

namespace {

// A ramp: a quad of two triangles, 4 by 6 units, rising 1 unit, around the
// model's origin.
const std::array<sFixedVector, 4> kVertices = {{
    {-2 * 4096, -3 * 4096, 0},
    {2 * 4096, -3 * 4096, 0},
    {2 * 4096, 3 * 4096, 4096},
    {-2 * 4096, 3 * 4096, 4096},
}};
// The two triangles share the diagonal from vertex 0 to vertex 2. With four vertices the highest
// index allowed is 3.
const std::array<uint8_t, 6> kIndices = {0, 1, 2, 0, 2, 3};

// Turns about Z first and then sets the translation, so the position given is the one used
// whatever the rotation call leaves in t.
sFixedMatrix Placement(int32_t angle, const sFixedVector& at) {
    sFixedMatrix m;
    m.SetRotateZ(angle);
    m.t = at;
    return m;
}

// The mesh block of the ramp's vertices placed by m.
std::vector<uint8_t> MeshAt(const sFixedMatrix& m) {
    std::array<sFixedVector, 4> placed{};
    TransformPoints(placed, kVertices, m);
    // The size is worked out for the ramp's 4 vertices and 2 triangles and must match both arrays.
    // Zero filling gives any byte the builder leaves alone a fixed value, which the byte
    // comparisons need.
    std::vector<uint8_t> block(MeshBlockBytes(4, 2), 0);
    // A fatal ASSERT cannot be used here, because it returns without a value and this function
    // returns the block.
    EXPECT_TRUE(BuildMeshBlock(block, placed, kIndices));
    return block;
}

// Copies the bytes out, so a snapshot keeps its contents when a later update rewrites the mesh's
// own storage.
std::vector<uint8_t> Bytes(std::span<const uint8_t> mesh) { return {mesh.begin(), mesh.end()}; }

class DynamicCollisionMeshTest : public cModelEntityTest {};

TEST_F(DynamicCollisionMeshTest, LivesInItsOwnPoolAndListAndReferencesItsModel) {
    cPool& pool = EntityPool(kDynamicCollisionMeshPool);
    // The counts are taken before construction and compared as differences, so slots already in
    // use by the fixture do not matter.
    const uint32_t free = pool.FreeCount();
    const uint32_t freeObjects = EntityPool(kObjectPool).FreeCount();
    auto* mesh = new cDynamicCollisionMesh(kModel);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(pool.FreeCount(), free - 1);
    EXPECT_EQ(EntityPool(kObjectPool).FreeCount(), freeObjects);
    EXPECT_EQ(mesh->GetTypeId(), 21);
    EXPECT_EQ(mesh->ProcessListIndex(), 11);
    const auto& registry = GetProcessClassTable()[21];
    EXPECT_STREQ(registry.name, "cDynamicCollisionMesh");
    EXPECT_EQ(registry.poolIndex, kDynamicCollisionMeshPool);
    EXPECT_EQ(registry.parent->id, 19u);
    EXPECT_EQ(mesh->GetHealth(), -1);
    EXPECT_TRUE(mesh->CollisionMesh().empty());
    EXPECT_EQ(mesh->ModelInstance().GetModelId(), kModel);
    ASSERT_TRUE(LoadModel());
    // The one reference is the mesh's own, held through its model instance. Deleting the mesh has
    // to bring the count back to 0.
    EXPECT_EQ(mPackage->Manager().Resource(kModel)->RefCount(), 1);

    mesh->Delete(true);
    EXPECT_EQ(pool.FreeCount(), free);
    EXPECT_EQ(mPackage->Manager().Resource(kModel)->RefCount(), 0);
}

TEST_F(DynamicCollisionMeshTest, BuildsTheMeshItIsGivenAndRefusesOneThatIsNoMesh) {
    auto* mesh = new cDynamicCollisionMesh(kModel);
    ASSERT_TRUE(mesh->BuildMesh(kVertices, kIndices));
    sFixedMatrix identity;
    identity.SetIdentity();
    identity.t = {0, 0, 0};
    EXPECT_EQ(Bytes(mesh->CollisionMesh()), MeshAt(identity));

    // Index 4 is one past the last of the four vertices. The refused build also drops the mesh
    // built before it, so a failed call leaves no old geometry behind.
    const std::array<uint8_t, 3> beyond = {0, 1, 4};
    EXPECT_FALSE(mesh->BuildMesh(kVertices, beyond));
    EXPECT_TRUE(mesh->CollisionMesh().empty());
    // An update with nothing built places nothing.
    mesh->Process();
    EXPECT_TRUE(mesh->CollisionMesh().empty());
}

TEST_F(DynamicCollisionMeshTest, MovesTwiceInAFrameAreTakenOnceAtTheNextUpdate) {
    auto* mesh = new cDynamicCollisionMesh(kModel);
    ASSERT_TRUE(mesh->BuildMesh(kVertices, kIndices));
    mesh->Process();
    const std::vector<uint8_t> placed = Bytes(mesh->CollisionMesh());

    const sFixedMatrix first = Placement(4096, {Units(10.0), 0, 0});
    const sFixedMatrix second = Placement(-8192, {Units(-5.0), Units(7.0), Units(1.0)});
    mesh->SetMatrix(first);
    mesh->SetMatrix(second);
    // Setting the matrix only notes the move. The bytes stay as they were until Process places
    // them, and the first of the two matrices never reaches the mesh.
    EXPECT_EQ(Bytes(mesh->CollisionMesh()), placed);
    mesh->Process();
    EXPECT_EQ(Bytes(mesh->CollisionMesh()), MeshAt(second));
    EXPECT_EQ(mesh->PlacedMatrix().t.y, Units(7.0));
    EXPECT_FALSE(mesh->HasMoved());
}

TEST_F(DynamicCollisionMeshTest, AfterTenThousandMovesTheMeshIsTheOneBuiltAtTheLastMatrix) {
    auto* mesh = new cDynamicCollisionMesh(kModel);
    ASSERT_TRUE(mesh->BuildMesh(kVertices, kIndices));
    // A fixed seed gives the same sequence of moves on each run, so a failure can be repeated.
    SeedRandomStreams(7);
    sFixedMatrix m{};
    for (int32_t move = 0; move < 10000; ++move) {
        // The angle is drawn from a range of 65536, while x and y are drawn from 200 units and
        // shifted down by 100 to spread around the origin.
        m = Placement(static_cast<int32_t>(Random64A(65536)),
                      {static_cast<int32_t>(Random64A(Units(200.0))) - Units(100.0),
                       static_cast<int32_t>(Random64A(Units(200.0))) - Units(100.0), Units(2.0)});
        mesh->SetMatrix(m);
        mesh->Process();
    }
    // The comparison is exact. If each move started from the vertices placed by the last one,
    // rounding would add up over the 10000 moves and the bytes would differ, so placing must start
    // from the unmoved vertices.
    EXPECT_EQ(Bytes(mesh->CollisionMesh()), MeshAt(m));
}

TEST_F(DynamicCollisionMeshTest, TheWorldsMeshWalkMeetsIt) {
    auto* mesh = new cDynamicCollisionMesh(kModel);
    ASSERT_TRUE(mesh->BuildMesh(kVertices, kIndices));
    mesh->SetMatrix(Placement(0, {Units(3.0), 0, 0}));
    mesh->Process();
    std::vector<uint8_t> noBlock(4, 0);  // a collision block of no meshes
    CollisionMeshIterator walk{std::span<uint8_t>(noBlock)};
    const std::span<uint8_t> first = walk.Next();
    // Comparing addresses shows that the walk hands out the mesh's own storage and not a copy. The
    // block given holds no meshes, so this one can only come from the entity.
    EXPECT_EQ(first.data(), mesh->CollisionMesh().data());
    EXPECT_EQ(walk.CurrentEntity(), mesh);
    EXPECT_TRUE(walk.Next().empty());
}

TEST_F(DynamicCollisionMeshTest, ItsModelJoinsThePropListOnceLoadedAndFollowsTheEntity) {
    auto* mesh = new cDynamicCollisionMesh(kModel);
    // The matrix is set while the model is still unloaded. It must be kept, since the model's node
    // is expected to carry this position once it joins the list.
    const sFixedMatrix at = Placement(16384, {Units(1.0), Units(2.0), 0});
    mesh->SetMatrix(at);
    mesh->Process();
    EXPECT_FALSE(mesh->ModelInstance().IsLinked());

    ASSERT_TRUE(LoadModel());
    mesh->Process();
    EXPECT_TRUE(mesh->ModelInstance().IsLinked());
    EXPECT_EQ(PropList().mNext, &mesh->ModelInstance());
    EXPECT_EQ(mesh->ModelInstance().GetNodeMatrix(0).t.y, Units(2.0));

    // No Process follows here: OnTransformChanged alone has to carry the new matrix to the model.
    mesh->SetMatrix(Placement(0, {Units(4.0), 0, 0}));
    mesh->OnTransformChanged();
    EXPECT_EQ(mesh->ModelInstance().GetNodeMatrix(0).t.x, Units(4.0));
    mesh->Delete(true);
    EXPECT_TRUE(PropList().IsEmptyList());
}

}  // namespace
