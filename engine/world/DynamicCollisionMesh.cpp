/*
 * Keeps a movable triangle mesh as two byte blocks of equal size, one in model space and one
 * placed in the world. BuildMesh fills both, and Process refreshes the placed block from the other
 * after the entity has moved. The same update links the model instance for drawing once its model
 * is ready.
 */
#include "engine/world/DynamicCollisionMesh.h"

#include <algorithm>

#include "engine/core/ProcessClassRegistry.h"
#include "engine/renderer/ModelInstance.h"
#include "engine/renderer/RenderWorld.h"
#include "engine/world/CollisionPrimitives.h"

// Stops the build if a new member makes the class outgrow its pool element.
static_assert(sizeof(cDynamicCollisionMesh) <= kEntityPoolUnits[kDynamicCollisionMeshPool]);

namespace {

struct sDynamicCollisionMeshClassRegistration {
    sDynamicCollisionMeshClassRegistration() {
        RegisterProcessClass(cDynamicCollisionMesh::kTypeId, kDynamicCollisionMeshPool, cObject::kTypeId,
                             "cDynamicCollisionMesh");
    }
};
const sDynamicCollisionMeshClassRegistration gDynamicCollisionMeshClassRegistration;

}  // namespace

cDynamicCollisionMesh::cDynamicCollisionMesh(uint32_t modelId)
    : cObject(kProcessList), mInstance(std::make_unique<cModelInstance>()) {
    mPlacedMatrix.SetIdentity();
    mPlacedMatrix.t = {0, 0, 0};
    mInstance->TakeModel(modelId);
}

// The instance leaves its render list and gives the model back as it goes.
cDynamicCollisionMesh::~cDynamicCollisionMesh() = default;

void cDynamicCollisionMesh::Process() {
    cObject::Process();
    if (!mInstance->IsLinked() &&
        mInstance->AttachWhenReady(RenderWorld().RenderList(cRenderWorld::kPropList).Children())) {
        // Earlier transform changes passed the unlinked instance by, so it needs the present
        // matrix as soon as it is linked.
        OnTransformChanged();
    }
    if (HasMoved()) {
        PlaceMesh();
        ClearMoved();
    }
}

void cDynamicCollisionMesh::OnTransformChanged() {
    if (mInstance->IsLinked()) mInstance->SetNodeMatrix(GetMatrix(), 0);
}

bool cDynamicCollisionMesh::BuildMesh(std::span<const sFixedVector> vertices, std::span<const uint8_t> indices) {
    mModelMesh.assign(MeshBlockBytes(static_cast<uint32_t>(vertices.size()), static_cast<uint32_t>(indices.size() / 3)),
                      0);
    if (!BuildMeshBlock(mModelMesh, vertices, indices)) {
        mModelMesh.clear();
        mWorldMesh.clear();
        return false;
    }
    // The copy also gives the placed block its size, which PlaceMesh relies on when it copies
    // without resizing.
    mWorldMesh = mModelMesh;
    TransformMeshBlock(mWorldMesh, mPlacedMatrix);
    return true;
}

// Always from the model-space mesh: undoing the last placement and applying
// the new one would gather rounding with every move.
void cDynamicCollisionMesh::PlaceMesh() {
    // Recorded even without a mesh, so that a later BuildMesh places its block at the matrix of
    // the last move.
    mPlacedMatrix = GetMatrix();
    if (mModelMesh.empty()) return;
    std::copy(mModelMesh.begin(), mModelMesh.end(), mWorldMesh.begin());
    TransformMeshBlock(mWorldMesh, mPlacedMatrix);
}
