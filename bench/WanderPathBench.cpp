// Ambient peds wandering the sample city's pavements with their path
// wanderers, each for 1000 frames from one of the hundred path links
// nearest the player's first start: the hundred walks made by one ped at a
// time, and by a hundred peds walking together (five times what the Ped
// pool holds; these peds are made outside it). Each ped steps along the
// heading its walk asks for, in place of the ped's own movement, so that
// the wanderers reach their nodes, choose the next ones, stop at idle spots
// and look for attractors as they go.
//
// - The cost of one ped-frame (the counter "ped_frame") with a hundred
//   together must stay within 1.5 times its cost with one: the wanderers
//   share nothing that grows with their number.
// - One frame of the hundred, as a share of the 1/30 s frame budget (the
//   counter "frame_budget"), must stay below 0.02.
// - The frames make no allocation (the counter "allocations" counts them
//   per frame).

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "bench/AllocationCount.h"
#include "bench/PavementWalkers.h"
#include "bench/SampleCityWorld.h"
#include "engine/ai/AITaskPool.h"
#include "engine/ai/WanderPath.h"
#include "engine/core/FrameCounters.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/AINodes.h"
#include "engine/peds/Ped.h"
#include "engine/peds/PedInfo.h"
#include "engine/peds/Player.h"
#include "engine/world/ProcessContext.h"

namespace {

constexpr int32_t kMaxWanderers = 100;
constexpr int32_t kFrames = 1000;

// Where a ped comes out on its path link, facing the link's far node.
struct sStart : sPathLinkStart {
    int16_t heading = 0;
};

// The city with every sector of its pavements resident, the player at the
// first start, and the path links nearest to it, one per ped.
class cPavements {
public:
    cPavements() {
        MakePavementsResident();
        PlacePlayerAtStart();
        FindStarts();
    }
    ~cPavements() { DestroyPlayers(); }

    const sStart& Start(int32_t i) const { return mStarts[static_cast<size_t>(i)]; }

private:
    void FindStarts() {
        const std::vector<sPathLinkStart> links = NearestPathLinks(mStarts.size());
        for (size_t i = 0; i < mStarts.size(); ++i) {
            sStart& s = mStarts[i];
            static_cast<sPathLinkStart&>(s) = links[i];
            const sFixedVector pb = GetNodePosition(*ResolveNodeRef(s.b));
            s.heading = static_cast<int16_t>(-FixedAtan2(s.at.x - pb.x, pb.y - s.at.y));
        }
    }

    std::array<sStart, kMaxWanderers> mStarts{};
};

cPavements& Pavements() {
    static cPavements pavements;
    return pavements;
}

void BM_PathWanderers(benchmark::State& state) {
    const cPavements& pavements = Pavements();
    const auto count = static_cast<int32_t>(state.range(0));
    const int32_t groups = kMaxWanderers / count;
    std::array<cBenchPed*, kMaxWanderers> peds{};
    std::array<cWanderPath*, kMaxWanderers> tasks{};
    std::array<uint8_t, kMaxWanderers> ended{};
    for (int32_t i = 0; i < count; ++i) {
        // An ambient civilian: it uses attractors and stops at idle spots.
        peds[static_cast<size_t>(i)] = NewWalker(kCivilianPedType);
    }

    int32_t stopped = 0;
    int32_t walked = 0;
    const uint32_t compactions = AITaskPool().Compactions();
    const uint64_t before = AllocationCount();
    for (auto _ : state) {
        SeedRandomStreams(0);
        stopped = 0;
        walked = 0;
        // Every start is walked in each run: by the group of peds of its
        // own, all at once or one after the other, so that both runs walk
        // the same routes and differ only in how many walk together.
        for (int32_t group = 0; group < groups; ++group) {
            for (int32_t i = 0; i < count; ++i) {
                const auto slot = static_cast<size_t>(i);
                const sStart& start = pavements.Start(group * count + i);
                if (tasks[slot] != nullptr) iAITask::DeleteChain(tasks[slot]);
                peds[slot]->SetPosition(start.at);
                peds[slot]->SetHeading(start.heading);
                // As the population hands it out: look for an attractor first.
                tasks[slot] = new cWanderPath(start.a, start.b, kTaskOptionsCommon, 1, 1);
                ended[slot] = 0;
            }
            for (int32_t frame = 0; frame < kFrames; ++frame) {
                SetFrameCounter(FrameCounter() + 1);
                for (int32_t i = 0; i < count; ++i) {
                    const auto slot = static_cast<size_t>(i);
                    if (ended[slot] != 0) continue;
                    ended[slot] = RunRootTask(*tasks[slot], *peds[slot]) ? 1 : 0;
                }
            }
            for (int32_t i = 0; i < count; ++i) {
                const auto slot = static_cast<size_t>(i);
                stopped += ended[slot];
                const int64_t away = DistanceSquared(peds[slot]->GetPosition(), pavements.Start(group * count + i).at);
                if (away > int64_t{U(5)} * U(5)) ++walked;
            }
        }
    }
    const uint64_t allocations = AllocationCount() - before;

    for (int32_t i = 0; i < count; ++i) {
        const auto slot = static_cast<size_t>(i);
        if (tasks[slot] != nullptr) iAITask::DeleteChain(tasks[slot]);
        delete peds[slot];
    }
    if (stopped != 0) state.SkipWithError("a wanderer stopped wandering");
    // The tasks are held here by plain pointers, which a compaction of the
    // task heap would leave behind.
    if (AITaskPool().Compactions() != compactions) state.SkipWithError("the task heap ran full");
    const double frames = static_cast<double>(state.iterations()) * groups * kFrames;
    SetPedFrameCounters(state, frames, count);
    state.counters["allocations"] = static_cast<double>(allocations) / frames;
    // The share of the walks that end more than five units from their start.
    state.counters["walked"] = static_cast<double>(walked) / kMaxWanderers;
}
BENCHMARK(BM_PathWanderers)->Arg(1)->Arg(kMaxWanderers)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
