// One frame of the world objects' own updates.
//
// Fires: the most that burn at a time (30), each flickering its three
// flames with integer random numbers, against the same number of bare
// objects doing only the entity step. Three flames a frame cost about what
// two entity steps do each, so a fire's update must stay within eight times
// the bare step.
//
// Collision meshes: an update of a mesh that did not move against one that
// moved every frame. Only a move may cost a re-transform, so the still
// update must stay under a tenth of the moved one.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "bench/WorldMemory.h"
#include "engine/foundation/FixedMatrix.h"
#include "engine/renderer/Model.h"
#include "engine/world/DynamicCollisionMesh.h"
#include "engine/world/Fire.h"

namespace {

constexpr int32_t kMiddle = 20 * kFixedOne;
constexpr uint8_t kBareObjectList = 10;
constexpr uint32_t kNoModel = 0;

// A box of twelve triangles, as a door or lift would carry.
const std::array<sFixedVector, 8> kBoxVertices = {{
    {0, 0, 0},
    {4 * kFixedOne, 0, 0},
    {4 * kFixedOne, kFixedOne, 0},
    {0, kFixedOne, 0},
    {0, 0, 3 * kFixedOne},
    {4 * kFixedOne, 0, 3 * kFixedOne},
    {4 * kFixedOne, kFixedOne, 3 * kFixedOne},
    {0, kFixedOne, 3 * kFixedOne},
}};
const std::array<uint8_t, 36> kBoxIndices = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 5, 1, 0, 4, 5,
                                             1, 6, 2, 1, 5, 6, 2, 7, 3, 2, 6, 7, 3, 4, 0, 3, 7, 4};

class cBenchWorld {
public:
    cBenchWorld() {
        CreateModelPool();
        for (int32_t i = 0; i < cFire::kMaxFires; ++i) {
            const sFixedVector at{kMiddle + kFixedOne * (i % 6), kMiddle + kFixedOne * (i / 6), 0};
            if (auto* fire = new cFire(at, nullptr, -1, cFire::kTypeGround, false, false, true)) {
                fire->Process();  // past its first update
                mFires.push_back(fire);
            }
            if (auto* object = new cObject(kBareObjectList)) {
                object->SetPosition(at);
                mObjects.push_back(object);
            }
        }
        mMesh = new cDynamicCollisionMesh(kNoModel);
        if (mMesh != nullptr) {
            mMesh->BuildMesh(kBoxVertices, kBoxIndices);
            mMesh->Process();
        }
    }

    std::vector<cFire*>& Fires() { return mFires; }
    std::vector<cObject*>& Objects() { return mObjects; }
    cDynamicCollisionMesh* Mesh() { return mMesh; }

private:
    cBenchEntityWorldMemory mMemory{kMiddle};
    std::vector<cFire*> mFires;
    std::vector<cObject*> mObjects;
    cDynamicCollisionMesh* mMesh = nullptr;
};

cBenchWorld& World() {
    static cBenchWorld world;
    return world;
}

void BM_FireFrame(benchmark::State& state) {
    std::vector<cFire*>& fires = World().Fires();
    for (auto _ : state) {
        for (cFire* fire : fires) fire->Process();
    }
    state.counters["fires"] = static_cast<double>(fires.size());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(fires.size()));
}
BENCHMARK(BM_FireFrame);

void BM_BareObjectFrame(benchmark::State& state) {
    std::vector<cObject*>& objects = World().Objects();
    for (auto _ : state) {
        for (cObject* object : objects) object->Process();
    }
    state.counters["objects"] = static_cast<double>(objects.size());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(objects.size()));
}
BENCHMARK(BM_BareObjectFrame);

void BM_CollisionMeshStill(benchmark::State& state) {
    cDynamicCollisionMesh* mesh = World().Mesh();
    if (mesh == nullptr) {
        state.SkipWithError("no collision mesh");
        return;
    }
    for (auto _ : state) {
        mesh->Process();
        benchmark::DoNotOptimize(mesh->CollisionMesh().data());
    }
}
BENCHMARK(BM_CollisionMeshStill);

void BM_CollisionMeshMoved(benchmark::State& state) {
    cDynamicCollisionMesh* mesh = World().Mesh();
    if (mesh == nullptr) {
        state.SkipWithError("no collision mesh");
        return;
    }
    sFixedMatrix m;
    int32_t angle = 0;
    for (auto _ : state) {
        angle = (angle + 91) & 0xFFFF;
        m.SetRotateZ(angle);
        m.t = {kMiddle, kMiddle, 0};
        mesh->SetMatrix(m);
        mesh->Process();
        benchmark::DoNotOptimize(mesh->CollisionMesh().data());
    }
}
BENCHMARK(BM_CollisionMeshMoved);

}  // namespace

BENCHMARK_MAIN();
