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

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "bench/AllocationCount.h"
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
constexpr double kFrameBudgetSeconds = 1.0 / 30.0;
// 1.5 units a second at 30 frames a second, for each pace of the band.
constexpr int32_t kPaceStep = U(1.5) / 30;

class cBenchPed : public cPed {
public:
    cBenchPed() : cPed(0, 0) {}
    void Render(const cBaseCam&) override {}
};

// Where a ped comes out: a quarter of the way along a path link, facing
// its far node, as the population puts its peds on the links.
struct sStart {
    AINodeRef a = kNoNodeRef;
    AINodeRef b = kNoNodeRef;
    sFixedVector at{};
    int16_t heading = 0;
};

// The city with every sector of its pavements resident, the player at the
// first start, and the path links nearest to it, one per ped.
class cPavements {
public:
    cPavements() {
        City();
        const AINodeData& network = StaticAINodes();
        MakeNetworkSectorsResident(network.VehicleNodeCount(), network.NodeCount());
        MakePlayerBenchServices();
        cPlayer* player = CreatePlayer(0);
        if (player == nullptr) {
            std::fprintf(stderr, "no player\n");
            std::abort();
        }
        player->SetPosition(City().Start());
        player->SetAlive();
        FindStarts();
    }
    ~cPavements() { DestroyPlayers(); }

    const sStart& Start(int32_t i) const { return mStarts[static_cast<size_t>(i)]; }

private:
    void FindStarts() {
        const AINodeData& network = StaticAINodes();
        const sFixedVector start = City().Start();
        std::vector<std::pair<int64_t, AINodeRef>> nodes;
        for (int32_t i = network.VehicleNodeCount(); i < network.NodeCount(); ++i) {
            const AINodeRef a = MakeNodeRef(kNodeSourceStatic, static_cast<uint32_t>(i));
            const sAINode& node = *ResolveNodeRef(a);
            if (node.IsWater() || GetLinkCount(a) == 0) continue;
            nodes.emplace_back(DistanceSquared(GetNodePosition(node), start), a);
        }
        if (nodes.size() < mStarts.size()) {
            std::fprintf(stderr, "%zu path nodes, fewer than the peds\n", nodes.size());
            std::abort();
        }
        std::sort(nodes.begin(), nodes.end());
        for (size_t i = 0; i < mStarts.size(); ++i) {
            sStart& s = mStarts[i];
            s.a = nodes[i].second;
            s.b = GetLinkedNodeRef(s.a, 0);
            const sFixedVector pa = GetNodePosition(*ResolveNodeRef(s.a));
            const sFixedVector pb = GetNodePosition(*ResolveNodeRef(s.b));
            s.at = {pa.x + (pb.x - pa.x) / 4, pa.y + (pb.y - pa.y) / 4, pa.z};
            s.heading = static_cast<int16_t>(-FixedAtan2(s.at.x - pb.x, pb.y - s.at.y));
        }
    }

    std::array<sStart, kMaxWanderers> mStarts{};
};

cPavements& Pavements() {
    static cPavements pavements;
    return pavements;
}

// Stands in for the ped's movement: a step along the heading the walk
// steers to, longer for each pace the band lets it go.
void StepAlong(cBenchPed& ped, const sProcessContext& record) {
    if (record.walk == 0 || record.headingActive == 0) return;
    ped.SetHeading(record.requestedHeading);
    const sShortVector forward = ped.GetForward();
    const int32_t step = kPaceStep * record.highestSpeedIndex;
    const sFixedVector& at = ped.GetPosition();
    ped.SetPosition({at.x + forward.x * step / kFixedOne, at.y + forward.y * step / kFixedOne, at.z});
}

void BM_PathWanderers(benchmark::State& state) {
    const cPavements& pavements = Pavements();
    const auto count = static_cast<int32_t>(state.range(0));
    const int32_t groups = kMaxWanderers / count;
    std::array<cBenchPed*, kMaxWanderers> peds{};
    std::array<cWanderPath*, kMaxWanderers> tasks{};
    std::array<uint8_t, kMaxWanderers> ended{};
    for (int32_t i = 0; i < count; ++i) {
        auto* ped = new cBenchPed;
        ped->SetAlive();
        ped->SetEnabled(true);
        // An ambient civilian: it uses attractors and stops at idle spots.
        ped->SetPedType(kCivilianPedType, 0);
        peds[static_cast<size_t>(i)] = ped;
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
                    sProcessContext record(3);
                    sTaskContext context;
                    context.ped = peds[slot];
                    context.task = tasks[slot];
                    context.root = context.task;
                    sTaskResult result;
                    result.record = &record;
                    tasks[slot]->Process(context, result);
                    ended[slot] = result.finished != 0 && result.remove != 0 ? 1 : 0;
                    StepAlong(*peds[slot], record);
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
    state.counters["ped_frame"] =
        benchmark::Counter(frames * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Seconds per frame of the peds walking together over the frame budget.
    state.counters["frame_budget"] =
        benchmark::Counter(frames * kFrameBudgetSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocations"] = static_cast<double>(allocations) / frames;
    // The share of the walks that end more than five units from their start.
    state.counters["walked"] = static_cast<double>(walked) / kMaxWanderers;
}
BENCHMARK(BM_PathWanderers)->Arg(1)->Arg(kMaxWanderers)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
