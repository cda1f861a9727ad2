// Torpedoes in flight, each frame's Process (the entity step, the wake,
// the timer, the model): half of them homing on a target, turning their
// velocity towards it at every Process, against the same number flying
// straight. Scripts fire homing torpedoes and rockets in boat and chase
// missions; the turn must keep a homing torpedo's Process within 1.5 times
// a straight one's, and allocate nothing.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/AllocationCount.h"
#include "bench/WorldMemory.h"
#include "engine/renderer/Model.h"
#include "engine/world/Projectiles.h"

namespace {

constexpr int32_t kMiddle = 20 * kFixedOne;
constexpr int32_t kEach = 12;
constexpr uint8_t kTargetList = 10;
// 1.0 a frame along y; the target lies 40 units off to the side.
constexpr sFixedVector kRun{0, kFixedOne, 0};
constexpr sFixedVector kVelocity{0, 30 * kFixedOne, 0};

sFixedVector StartOf(int32_t i) { return {kMiddle + kFixedOne * (i % 8), kMiddle + kFixedOne * (i / 8), 0}; }

class cBenchWorld {
public:
    cBenchWorld() {
        CreateModelPool();
        mTarget = new cObject(kTargetList);
        mTarget->SetPosition({kMiddle + 40 * kFixedOne, kMiddle, 0});
        mTarget->SetAlive();
        for (int32_t i = 0; i < kEach; ++i) {
            if (auto* homing = new cTorpedo(nullptr, StartOf(i), kRun, 0)) {
                homing->SetHomingTarget(mTarget);
                mHoming.push_back(homing);
            }
            if (auto* straight = new cTorpedo(nullptr, StartOf(i), kRun, 0)) mStraight.push_back(straight);
        }
    }

    std::vector<cTorpedo*>& Homing() { return mHoming; }
    std::vector<cTorpedo*>& Straight() { return mStraight; }

private:
    cBenchEntityWorldMemory mMemory{kMiddle};
    cObject* mTarget = nullptr;
    std::vector<cTorpedo*> mHoming;
    std::vector<cTorpedo*> mStraight;
};

cBenchWorld& World() {
    static cBenchWorld world;
    return world;
}

void Frames(benchmark::State& state, std::vector<cTorpedo*>& torpedoes) {
    const uint64_t allocations = AllocationCount();
    for (auto _ : state) {
        int32_t i = 0;
        for (cTorpedo* torpedo : torpedoes) {
            // Kept at the start of its run, so that it never ends.
            torpedo->SetTimer(cTorpedo::kDefaultTimer);
            torpedo->SetPosition(StartOf(i++));
            torpedo->SetVelocity(kVelocity);
            torpedo->Process();
        }
    }
    const uint64_t made = AllocationCount() - allocations;
    state.counters["torpedoes"] = static_cast<double>(torpedoes.size());
    state.counters["allocations"] = static_cast<double>(made);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(torpedoes.size()));
}

void BM_HomingTorpedoProcess(benchmark::State& state) { Frames(state, World().Homing()); }
BENCHMARK(BM_HomingTorpedoProcess);

void BM_StraightTorpedoProcess(benchmark::State& state) { Frames(state, World().Straight()); }
BENCHMARK(BM_StraightTorpedoProcess);

}  // namespace

BENCHMARK_MAIN();
