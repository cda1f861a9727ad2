#pragma once
// A movable triangle mesh that takes part in the world's mesh queries (a
// door, a lift, a drawbridge): the prop manager makes one from a model's
// collision geometry. The mesh follows the entity whenever its matrix
// changes, always transformed from the model-space mesh, so that however
// often it moves it never drifts from where the matrix puts it.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/FixedMatrix.h"
#include "engine/world/CollisionData.h"
#include "engine/world/EntityPools.h"
#include "engine/world/Object.h"

class cModelInstance;

class cDynamicCollisionMesh : public cObject, public iCollisionMeshSource {
public:
    static constexpr int32_t kTypeId = 21;
    static constexpr uint8_t kProcessList = 11;

    // Its own pool, not the objects'.
    static void* operator new(std::size_t size) noexcept { return AllocEntity(kDynamicCollisionMeshPool, size); }
    static void operator delete(void* element) noexcept {
        if (element != nullptr) FreeEntityElement(kDynamicCollisionMeshPool, element);
    }

    // Requests and references the model; the instance joins a render list
    // once the model is loaded.
    explicit cDynamicCollisionMesh(uint32_t modelId);
    ~cDynamicCollisionMesh() override;

    int32_t GetTypeId() const override { return kTypeId; }
    void Process() override;
    // Moves the model instance along while it is in a render list.
    void OnTransformChanged() override;

    // The mesh in model space: one triangle per three indices. False
    // (nothing kept) when the vertices or indices do not make a mesh block.
    bool BuildMesh(std::span<const sFixedVector> vertices, std::span<const uint8_t> indices);

    // The mesh at the matrix of the last update; empty before BuildMesh.
    std::span<uint8_t> CollisionMesh() override { return mWorldMesh; }
    const sFixedMatrix& PlacedMatrix() const { return mPlacedMatrix; }
    const cModelInstance& ModelInstance() const { return *mInstance; }

private:
    void PlaceMesh();

    std::unique_ptr<cModelInstance> mInstance;
    sFixedMatrix mPlacedMatrix{};
    std::vector<uint8_t> mModelMesh;
    std::vector<uint8_t> mWorldMesh;
};
