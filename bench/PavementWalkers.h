#pragma once
// Peds on foot on the sample city's pavements: every sector under the path
// network resident, the player at the first start, the path links nearest
// it for the walks to start from, and one frame of a walker's root task run
// by hand, the ped stepping along the heading the task asks for in place of
// its own movement. For the benchmarks of the tasks that move peds on foot.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "bench/SampleCityWorld.h"
#include "bench/StreetEntities.h"
#include "bench/WorldMemory.h"
#include "engine/ai/AITask.h"
#include "engine/peds/AINodes.h"
#include "engine/peds/Player.h"
#include "engine/world/ProcessContext.h"

inline constexpr double kBenchFrameBudgetSeconds = 1.0 / 30.0;
// 1.5 units a second at 30 frames a second, for each pace of the band.
inline constexpr int32_t kWalkPaceStep = U(1.5) / 30;

// The city with every sector of its pavements resident, and the services
// the player needs. Pools the benchmark wants before the player come next,
// then PlacePlayerAtStart.
inline void MakePavementsResident() {
    City();
    const AINodeData& network = StaticAINodes();
    MakeNetworkSectorsResident(network.VehicleNodeCount(), network.NodeCount());
    MakePlayerBenchServices();
}

inline cPlayer* PlacePlayerAtStart() {
    cPlayer* player = CreatePlayer(0);
    if (player == nullptr) {
        std::fprintf(stderr, "no player\n");
        std::abort();
    }
    player->SetPosition(City().Start());
    player->SetAlive();
    return player;
}

// Where a ped comes out on a path link: a quarter of the way from its near
// node a to its far node b, as the population puts its peds on the links.
struct sPathLinkStart {
    AINodeRef a = kNoNodeRef;
    AINodeRef b = kNoNodeRef;
    sFixedVector at{};
};

// The count linked land nodes of the path network nearest the first start,
// nearest first, each with the link to its first linked node.
inline std::vector<sPathLinkStart> NearestPathLinks(size_t count) {
    const AINodeData& network = StaticAINodes();
    const sFixedVector start = City().Start();
    std::vector<std::pair<int64_t, AINodeRef>> nodes;
    for (int32_t i = network.VehicleNodeCount(); i < network.NodeCount(); ++i) {
        const AINodeRef a = MakeNodeRef(kNodeSourceStatic, static_cast<uint32_t>(i));
        const sAINode& node = *ResolveNodeRef(a);
        if (node.IsWater() || GetLinkCount(a) == 0) continue;
        nodes.emplace_back(DistanceSquared(GetNodePosition(node), start), a);
    }
    if (nodes.size() < count) {
        std::fprintf(stderr, "%zu path nodes, fewer than the %zu peds\n", nodes.size(), count);
        std::abort();
    }
    std::sort(nodes.begin(), nodes.end());
    std::vector<sPathLinkStart> links(count);
    for (size_t i = 0; i < count; ++i) {
        sPathLinkStart& s = links[i];
        s.a = nodes[i].second;
        s.b = GetLinkedNodeRef(s.a, 0);
        const sFixedVector pa = GetNodePosition(*ResolveNodeRef(s.a));
        const sFixedVector pb = GetNodePosition(*ResolveNodeRef(s.b));
        s.at = {pa.x + (pb.x - pa.x) / 4, pa.y + (pb.y - pa.y) / 4, pa.z};
    }
    return links;
}

// A live, enabled ped of the type, made outside the Ped pool.
inline cBenchPed* NewWalker(int32_t type) {
    auto* ped = new cBenchPed;
    ped->SetAlive();
    ped->SetEnabled(true);
    ped->SetPedType(type, 0);
    return ped;
}

// Stands in for the ped's movement: a step along the heading the task
// steers to, longer for each pace the band lets it go.
inline void StepAlong(cBenchPed& ped, const sProcessContext& record) {
    if (record.walk == 0 || record.headingActive == 0) return;
    ped.SetHeading(record.requestedHeading);
    const sShortVector forward = ped.GetForward();
    const int32_t step = kWalkPaceStep * record.highestSpeedIndex;
    const sFixedVector& at = ped.GetPosition();
    ped.SetPosition({at.x + forward.x * step / kFixedOne, at.y + forward.y * step / kFixedOne, at.z});
}

// One frame of a ped's root task, run by hand as its holder would, the ped
// stepping after it; true once the task has ended.
template <class Task>
bool RunRootTask(Task& task, cBenchPed& ped) {
    sProcessContext record(3);
    sTaskContext context;
    context.ped = &ped;
    context.task = &task;
    context.root = &task;
    sTaskResult result;
    result.record = &record;
    task.Process(context, result);
    StepAlong(ped, record);
    return result.finished != 0 && result.remove != 0;
}

// The cost of one ped-frame ("ped_frame") and one frame of the count peds
// together as a share of the frame budget ("frame_budget").
inline void SetPedFrameCounters(benchmark::State& state, double frames, int32_t count) {
    state.counters["ped_frame"] =
        benchmark::Counter(frames * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["frame_budget"] = benchmark::Counter(frames * kBenchFrameBudgetSeconds,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
