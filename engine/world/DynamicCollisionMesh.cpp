#include "engine/world/DynamicCollisionMesh.h"

#include "engine/renderer/ModelInstance.h"

static_assert(sizeof(cDynamicCollisionMesh) <= kEntityPoolUnits[kDynamicCollisionMeshPool]);

cDynamicCollisionMesh::cDynamicCollisionMesh(uint32_t /*modelId*/)
    : cObject(kProcessList), mInstance(std::make_unique<cModelInstance>()) {
    mPlacedMatrix.SetIdentity();
}

cDynamicCollisionMesh::~cDynamicCollisionMesh() = default;

void cDynamicCollisionMesh::Process() { cObject::Process(); }

void cDynamicCollisionMesh::OnTransformChanged() {}

bool cDynamicCollisionMesh::BuildMesh(std::span<const sFixedVector> /*vertices*/,
                                      std::span<const uint8_t> /*indices*/) {
    return false;
}

void cDynamicCollisionMesh::PlaceMesh() {}
