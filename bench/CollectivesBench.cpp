// The group check every grouped mover runs each frame: a full group of ten
// asks how far each member strayed from its leader (all within the range,
// or half of them beyond it, so that the left-behind event is posted to a
// listener that nobody hears). Against the same ten squared distances to the leader taken
// directly: the group lookup on top of them must stay within five times
// their cost, and the check must allocate nothing.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "bench/AllocationCount.h"
#include "bench/WorldMemory.h"
#include "engine/core/EventDispatcher.h"
#include "engine/peds/Collective.h"
#include "engine/peds/Ped.h"
#include "engine/renderer/BaseCam.h"

namespace {

constexpr int32_t kMembers = cCollective::kPlaceCount;

class cBenchPed : public cPed {
public:
    cBenchPed() : cPed(0, 0) {}
    void Render(const cBaseCam&) override {}
};

class cFullGroup {
public:
    // Members from beyondFrom on stand 30 units out, beyond the range.
    explicit cFullGroup(int32_t beyondFrom) {
        static cBenchEntityWorldMemory memory(0);
        MakePlayerBenchServices();
        ResetDispatcher();
        if (CollectivePool().Capacity() == 0) CreateCollectivePool();
        mGroup = new cCollective;
        for (int32_t i = 0; i < kMembers; ++i) {
            auto* ped = new cBenchPed;
            ped->SetAlive();
            const int32_t out = i < beyondFrom ? i : 30;
            ped->SetPosition({out * kFixedOne, i * kFixedOne, 0});
            mPeds[static_cast<size_t>(i)] = ped;
            if (mGroup != nullptr) mGroup->AddMember(*ped);
        }
        if (mGroup != nullptr) {
            mGroup->SetIssuesTasks(false);
            mGroup->SetLeader(mPeds[0]);
            mGroup->GetOrCreateListener();
        }
    }
    ~cFullGroup() {
        delete mGroup;
        for (cBenchPed* ped : mPeds) delete ped;
    }
    bool IsMade() const { return mGroup != nullptr && mGroup->CountMembers() == kMembers; }
    std::array<cBenchPed*, kMembers>& Peds() { return mPeds; }

private:
    cCollective* mGroup = nullptr;
    std::array<cBenchPed*, kMembers> mPeds{};
};

// range(0): the members within the range (the rest are left behind).
void BM_GroupRangeCheck(benchmark::State& state) {
    cFullGroup group(static_cast<int32_t>(state.range(0)));
    if (!group.IsMade()) {
        state.SkipWithError("no full group");
        return;
    }
    const uint64_t allocations = AllocationCount();
    for (auto _ : state) {
        for (cBenchPed* ped : group.Peds()) benchmark::DoNotOptimize(ped->CheckCollectiveRange());
        benchmark::ClobberMemory();
    }
    if (AllocationCount() != allocations) state.SkipWithError("the range check allocated");
    state.SetItemsProcessed(state.iterations() * kMembers);
}
BENCHMARK(BM_GroupRangeCheck)->Arg(kMembers)->Arg(kMembers / 2);

void BM_BareLeaderDistances(benchmark::State& state) {
    cFullGroup group(kMembers / 2);
    if (!group.IsMade()) {
        state.SkipWithError("no full group");
        return;
    }
    const cBenchPed& leader = *group.Peds()[0];
    const int64_t limit = int64_t{cCollective::kDefaultRange} * kFixedOne;
    for (auto _ : state) {
        for (cBenchPed* ped : group.Peds()) {
            benchmark::DoNotOptimize(DistanceSquared(ped->GetPosition(), leader.GetPosition()) > limit);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMembers);
}
BENCHMARK(BM_BareLeaderDistances);

}  // namespace

BENCHMARK_MAIN();
