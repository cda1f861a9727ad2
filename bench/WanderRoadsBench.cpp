// Kinematic road wanderers driving the sample city's streets, round its
// blocks and through its lights and junctions, for 1000 frames: one
// wanderer, and sixteen (a full vehicle pool) each frame.
//
// - The cost of one vehicle-frame (the counter "vehicle_frame") with sixteen
//   must stay within 1.5 times its cost with one: the wanderers share
//   nothing that grows with their number.
// - One frame of the sixteen, as a share of the 1/30 s frame budget (the
//   counter "frame_budget"), must stay below 0.02.
// - The frames make no allocation.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "bench/AllocationCount.h"
#include "bench/SampleCityWorld.h"
#include "engine/ai/AITaskPool.h"
#include "engine/ai/WanderRoads.h"
#include "engine/core/FrameCounters.h"
#include "engine/peds/AINodes.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/ProcessContext.h"

namespace {

constexpr int32_t kMaxWanderers = 16;
constexpr int32_t kFrames = 1000;
constexpr double kFrameBudgetSeconds = 1.0 / 30.0;

class cBenchCar : public cVehicle {
public:
    cBenchCar() : cVehicle(4, 0, 47) { SetAlive(); }
    void Render(const cBaseCam&) override {}
};

// The city with every sector of its streets resident, so that the
// wanderers stay in the world wherever the streets take them, and the
// task heap made.
void MakeStreets() {
    static const bool made = [] {
        City();
        MakeNetworkSectorsResident(0, StaticAINodes().VehicleNodeCount());
        AITaskPool().Init();
        return true;
    }();
    (void)made;
}

// The first land links of the network, one per wanderer, each driven
// from a quarter of its length.
struct sStart {
    AINodeRef a = kNoNodeRef;
    AINodeRef b = kNoNodeRef;
    int32_t distance = 0;
};
std::array<sStart, kMaxWanderers> Starts() {
    std::array<sStart, kMaxWanderers> starts{};
    const AINodeData& network = StaticAINodes();
    size_t found = 0;
    for (int32_t i = 0; i < network.VehicleNodeCount() && found < starts.size(); ++i) {
        const AINodeRef a = MakeNodeRef(kNodeSourceStatic, static_cast<uint32_t>(i));
        if (ResolveNodeRef(a)->IsWater() || GetLinkCount(a) == 0) continue;
        const AINodeRef b = GetLinkedNodeRef(a, 0);
        const sFixedVector pa = GetNodePosition(*ResolveNodeRef(a));
        const sFixedVector pb = GetNodePosition(*ResolveNodeRef(b));
        const int64_t dx = int64_t{pb.x} - pa.x;
        const int64_t dy = int64_t{pb.y} - pa.y;
        const auto length = static_cast<int32_t>(IntegerSqrt(static_cast<uint64_t>(dx * dx + dy * dy)));
        starts[found++] = {a, b, length / 4};
    }
    return starts;
}

void BM_KinematicWanderers(benchmark::State& state) {
    MakeStreets();
    const auto count = static_cast<int32_t>(state.range(0));
    const std::array<sStart, kMaxWanderers> starts = Starts();
    std::array<cBenchCar*, kMaxWanderers> cars{};
    std::array<cWanderRoads*, kMaxWanderers> tasks{};
    for (int32_t i = 0; i < count; ++i) cars[static_cast<size_t>(i)] = new cBenchCar;

    uint64_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int32_t i = 0; i < count; ++i) {
            const sStart& start = starts[static_cast<size_t>(i)];
            delete tasks[static_cast<size_t>(i)];
            tasks[static_cast<size_t>(i)] =
                new cWanderRoads(cars[static_cast<size_t>(i)], start.a, start.b, 0, 6, start.distance);
        }
        const uint64_t before = AllocationCount();
        state.ResumeTiming();
        for (int32_t frame = 0; frame < kFrames; ++frame) {
            SetFrameCounter(FrameCounter() + 1);
            for (int32_t i = 0; i < count; ++i) {
                sProcessContext record(2);
                sTaskContext context;
                context.vehicle = cars[static_cast<size_t>(i)];
                context.task = tasks[static_cast<size_t>(i)];
                context.root = context.task;
                sTaskResult result;
                result.record = &record;
                tasks[static_cast<size_t>(i)]->Process(context, result);
                benchmark::DoNotOptimize(record.kinematic);
            }
        }
        state.PauseTiming();
        allocations += AllocationCount() - before;
        state.ResumeTiming();
    }
    for (int32_t i = 0; i < count; ++i) {
        if (tasks[static_cast<size_t>(i)]->Mode() != cWanderRoads::kModeDrive) state.SkipWithError("a wanderer stopped driving");
        delete tasks[static_cast<size_t>(i)];
        delete cars[static_cast<size_t>(i)];
    }
    if (allocations != 0) state.SkipWithError("the frames allocated");
    const double vehicleFrames = static_cast<double>(state.iterations()) * kFrames * count;
    state.counters["vehicle_frame"] = benchmark::Counter(vehicleFrames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Seconds per frame of all the wanderers over the frame budget.
    state.counters["frame_budget"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kFrames * kFrameBudgetSeconds,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_KinematicWanderers)->Arg(1)->Arg(kMaxWanderers)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
