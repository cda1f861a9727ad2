#include "engine/world/CollisionWorld.h"

#include "engine/core/ProcessLists.h"
#include "engine/core/SectorGrid.h"
#include "engine/foundation/ByteOrder.h"

namespace {

cCollisionWorld& DefaultWorld() {
    static cCollisionWorld world;
    return world;
}

cCollisionWorld* gInstalledWorld = nullptr;

constexpr uint32_t kDynamicCollisionMeshList = 11;

uint32_t gMoverPasses = 0;
uint32_t gStateResets = 0;
uint32_t gDebugDraws = 0;

}  // namespace

int32_t RunMoverCollisionPass() {
    ++gMoverPasses;
    return 0;
}

void ResetCollisionState() { ++gStateResets; }

void DrawCollisionDebug() { ++gDebugDraws; }

uint32_t MoverCollisionPasses() { return gMoverPasses; }

uint32_t CollisionStateResets() { return gStateResets; }

uint32_t CollisionDebugDraws() { return gDebugDraws; }

bool cCollisionWorld::TestSegment(const sFixedVector&, const sFixedVector&, uint32_t) {
    return false;
}

bool cCollisionWorld::SweepAgainstWorld(const sFixedVector&, const sFixedVector&, int32_t,
                                        uint32_t) {
    return false;
}

void cCollisionWorld::GetGroundAt(const sFixedVector&, uint32_t, sGroundProbe& out) {
    out.height = 0;
    out.surface = 0;
    out.entity.Assign(nullptr);
}

bool cCollisionWorld::FindNearestNode(const sFixedVector&, const sShortVector*, sRoadLinkQuery&) {
    return false;
}

bool cCollisionWorld::FindNearestRoadLink(const sFixedVector&, int32_t, int32_t) { return false; }

cCollisionWorld& CollisionWorld() { return gInstalledWorld ? *gInstalledWorld : DefaultWorld(); }

void SetCollisionWorld(cCollisionWorld* world) { gInstalledWorld = world; }

bool cCollisionWorld::TestSphereAgainstEntities(const sFixedVector&, int32_t, uint32_t) {
    return false;
}

// Collision meshes --------------------------------------------------------------

namespace {

// Keeps edge sums and their products with 1365 and with each other well
// inside 64 bits.
constexpr int32_t kMeshCoordinateLimit = 1 << 28;

}  // namespace

uint32_t MeasureCollisionMesh(std::span<const uint8_t> bytes) {
    if (bytes.size() < kMeshHeaderBytes) return 0;
    const uint32_t vertices = ReadLittleEndian16(bytes.data() + kMeshVertexCountOffset);
    const uint32_t triangles = ReadLittleEndian16(bytes.data() + kMeshTriangleCountOffset);
    const uint64_t length = uint64_t{kMeshHeaderBytes} + uint64_t{vertices} * kMeshVertexBytes +
                            uint64_t{triangles} * kMeshTriangleBytes;
    if (length > bytes.size()) return 0;
    const uint8_t* vertex = bytes.data() + kMeshHeaderBytes;
    for (uint32_t i = 0; i < vertices * 3; ++i) {
        const auto c = static_cast<int32_t>(ReadLittleEndian32(vertex + i * 4));
        if (c <= -kMeshCoordinateLimit || c >= kMeshCoordinateLimit) return 0;
    }
    const uint8_t* triangle = vertex + vertices * kMeshVertexBytes;
    for (uint32_t t = 0; t < triangles; ++t, triangle += kMeshTriangleBytes) {
        for (int32_t corner = 0; corner < 3; ++corner) {
            if (triangle[kMeshTriangleIndexOffset + corner] >= vertices) return 0;
        }
    }
    return static_cast<uint32_t>(length);
}

bool IsValidCollisionBlock(std::span<const uint8_t> block) {
    if (block.size() < 4) return false;
    const uint32_t count = ReadLittleEndian32(block.data());
    block = block.subspan(4);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t length = MeasureCollisionMesh(block);
        if (length == 0) return false;
        block = block.subspan(length);
    }
    return true;
}

CollisionMeshIterator::CollisionMeshIterator(std::span<uint8_t> block) {
    if (block.size() >= 4) {
        mBlockMeshes = ReadLittleEndian32(block.data());
        mRest = block.subspan(4);
    }
}

std::span<uint8_t> CollisionMeshIterator::Next() {
    if (!mInDynamic) {
        if (mBlockMeshes > 0) {
            --mBlockMeshes;
            const uint32_t length = MeasureCollisionMesh(mRest);
            if (length != 0) {
                const std::span<uint8_t> mesh = mRest.first(length);
                mRest = mRest.subspan(length);
                return mesh;
            }
            mBlockMeshes = 0;
        }
        mInDynamic = true;
        mLink = ProcessLists().EntityList(kDynamicCollisionMeshList).mNext;
    }
    cListLink<cProcess>* const end = &ProcessLists().EntityList(kDynamicCollisionMeshList);
    while (mLink != nullptr && mLink != end) {
        cProcess* process = mLink->Object();
        mLink = mLink->mNext;
        auto* source = dynamic_cast<iCollisionMeshSource*>(process);
        if (!source) continue;
        const std::span<uint8_t> mesh = source->CollisionMesh();
        const uint32_t length = MeasureCollisionMesh(mesh);
        if (length != 0) return mesh.first(length);
    }
    return {};
}
