// A frame of police chases: every chaser runs its chase step (the approach
// positions, the sector round the target, the arrival and takedown tests,
// the driving leaf) against one target driving a circle, for 1 and for 16
// chasers, the vehicles closing on their chase points as they go. The cost
// per chaser at 16 must stay within 1.5 times the cost of one alone
// ("per_vehicle_ns"), and the frame of 16 must take less than 0.02 of the
// 1/30 s frame budget ("budget", the share of the budget).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "bench/WorldMemory.h"
#include "engine/ai/AggressiveDriving.h"
#include "engine/ai/GotoTargetInVehicleStraightLine.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/AITarget.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/ProcessContext.h"

namespace {

constexpr double kFrameBudgetPerSecond = 30.0;
constexpr int32_t kMiddle = 512 * kFixedOne;
constexpr int32_t kFrames = 1000;
constexpr uint32_t kChaseOptions = cAggressiveDriving::kOptionFrontCut | cAggressiveDriving::kOptionTakedowns;

constexpr int32_t U(double v) { return static_cast<int32_t>(v * 4096.0); }

// A vehicle whose drive step closes a tenth of the way on the leaf's
// target each frame: the chase sees arrivals and moves on round.
class cChaser : public cVehicle {
public:
    cChaser() : cVehicle(4, 0, 47) { SetAlive(); }
    void Render(const cBaseCam&) override {}
    bool DriveTowardsTarget(sTaskContext&, sProcessContext& record, cGotoTargetInVehicleStraightLine& task) override {
        const sFixedVector to = task.Target()->GetPosition();
        const sFixedVector& at = GetPosition();
        SetPosition({at.x + (to.x - at.x) / 10, at.y + (to.y - at.y) / 10, at.z});
        record.throttle = 4096;
        return false;
    }
};

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_ChaseFrame(benchmark::State& state) {
    static cBenchEntityWorldMemory world(kMiddle);
    MakePlayerBenchServices();
    SeedRandomStreams(0);
    const auto chasers = static_cast<size_t>(state.range(0));

    auto* quarryBlock = new cChaser;
    cChaser& quarry = *quarryBlock;
    quarry.SetPosition({kMiddle, kMiddle, 0});
    quarry.SetVelocity({0, U(12), 0});
    sAITarget target;
    target.SetEntity(&quarry);
    std::vector<cChaser*> vehicles;
    std::vector<cAggressiveDriving*> tasks;
    for (size_t i = 0; i < chasers; ++i) {
        auto* vehicle = new cChaser;
        const int32_t ring = static_cast<int32_t>(i % 4) + 1;
        vehicle->SetPosition({kMiddle + U(8) * ring * ((i & 1) != 0 ? 1 : -1), kMiddle - U(6) * ring, 0});
        vehicles.push_back(vehicle);
        auto* task = new cAggressiveDriving(&target, kChaseOptions);
        if (task == nullptr) {
            state.SkipWithError("the task heap has no room for the chases");
            return;
        }
        tasks.push_back(task);
    }

    int32_t frame = 0;
    const auto step = [&] {
        // The target drives a circle of 60 units in 1000 frames.
        const int32_t angle = frame * 65536 / kFrames;
        quarry.SetPosition({kMiddle + FixedSin(angle) * 60, kMiddle + FixedCos(angle) * 60, 0});
        quarry.SetHeading(angle + 16384);
        frame = (frame + 1) % kFrames;
        for (size_t i = 0; i < chasers; ++i) {
            sProcessContext record(2);
            sTaskContext context;
            context.vehicle = vehicles[i];
            context.task = tasks[i];
            context.root = tasks[i];
            sTaskResult result;
            result.record = &record;
            tasks[i]->Process(context, result);
            benchmark::DoNotOptimize(record.taskByte);
        }
    };
    // The chases settle in before the timing starts.
    for (int32_t warm = 0; warm < 60; ++warm) step();

    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) step();
    const double seconds = Seconds(start) / static_cast<double>(state.iterations());
    state.counters["per_vehicle_ns"] = seconds * 1e9 / static_cast<double>(chasers);
    state.counters["budget"] = seconds * kFrameBudgetPerSecond;

    for (cAggressiveDriving* task : tasks) delete task;
    for (cChaser* vehicle : vehicles) delete vehicle;
    target.Clear();
    delete quarryBlock;
}
BENCHMARK(BM_ChaseFrame)->Arg(1)->Arg(16);

}  // namespace

BENCHMARK_MAIN();
