// The helicopters' frame on the sample city: each one has a virtual pilot
// whose straight-line drive task flies it at a point 300 units ahead and 20
// up (yaw, the wanted speeds, height mode), held 10 units over the start so
// that its dust emitter is fed, and seen, so that its body, tilt and rotor
// are placed every frame. One frame of a helicopter is its process (the
// control step through its task, the crash, sea and dust steps), the force
// step and its late process (the push away from buildings, the render
// matrices).
//
// - BM_HelicoptersFlying/1 and /8: one helicopter-update
//   (ns_per_heli_update) at 8 helicopters within 1.5 times the single
//   helicopter's; the 8-helicopter frame below 0.01 of the 1/30 s frame
//   budget (frame_budget_ratio).
// Every case makes no allocation per frame (allocations_per_frame 0).

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "bench/AllocationCount.h"
#include "bench/FamilyCarHandling.h"
#include "bench/SampleCityWorld.h"
#include "bench/VehicleModelsPackage.h"
#include "engine/ai/AITaskPool.h"
#include "engine/ai/GotoTargetInVehicleStraightLine.h"
#include "engine/ai/TaskManager.h"
#include "engine/core/FrameCounters.h"
#include "engine/peds/AITarget.h"
#include "engine/vehicles/Heli.h"
#include "engine/vehicles/VehicleInfo.h"
#include "engine/world/ParticleManager.h"
#include "engine/world/ParticleMemory.h"

namespace {

constexpr int32_t kMaxHelicopters = 8;
constexpr int32_t kHeliModel = 10;
constexpr double kFrameBudgetSeconds = 1.0 / 30.0;
constexpr int32_t kHeldSpeed = 20;

void MakeTheSky() {
    static const bool made = [] {
        City();
        MakePlayerBenchServices();
        InitParticleMemory(kParticleMemorySize);
        if (!VehicleModels().MakeResident(kHeliModel)) {
            std::fprintf(stderr, "vehicle model %d did not come in\n", kHeliModel);
            std::abort();
        }
        WriteFamilyCarHandling(VehicleInfoManager().Record(kHeliModel)->bytes.data());
        sParticleManager::SetUp(ParticleManagerRecord(0), City().Start(), 0);
        return true;
    }();
    (void)made;
}

// The helicopters of one run, made for it and gone after it.
class cHelicopters {
public:
    explicit cHelicopters(int32_t count) : mCount(count) {
        MakeTheSky();
        for (int32_t i = 0; i < count; ++i) {
            auto& target = mTargets[static_cast<size_t>(i)];
            const sFixedVector at = Place(i);
            target.SetPosition({at.x, at.y + U(300), at.z + U(20)});
            cHeli* heli = cHeli::Create(kHeliModel, 0);
            if (heli == nullptr) {
                std::fprintf(stderr, "no helicopter\n");
                std::abort();
            }
            heli->Seats().Occupy(nullptr, 0);
            heli->Seats().SetVirtual(0, true);
            heli->Tasks().SetTask(new cGotoTargetInVehicleStraightLine(&target, 0), cTaskManager::kPrimarySlot, true);
            heli->SetPosition(at);
            mHelicopters[static_cast<size_t>(i)] = heli;
        }
    }
    ~cHelicopters() {
        for (int32_t i = 0; i < mCount; ++i) delete mHelicopters[static_cast<size_t>(i)];
    }
    cHelicopters(const cHelicopters&) = delete;
    cHelicopters& operator=(const cHelicopters&) = delete;

    void Frame() {
        for (int32_t i = 0; i < mCount; ++i) {
            cHeli& heli = *mHelicopters[static_cast<size_t>(i)];
            // Back at its place, flying on at its speed.
            heli.SetPosition(Place(i));
            const sShortVector f = heli.GetForward();
            heli.SetVelocity({kHeldSpeed * f.x, kHeldSpeed * f.y, 0});
            heli.SetOnScreen(true);
            heli.Process();
            heli.ApplyAccumulatedForces();
            heli.LateProcess();
        }
        AdvanceFrameCounter();
    }

    int32_t Count() const { return mCount; }
    bool AllFlying() const {
        for (int32_t i = 0; i < mCount; ++i) {
            const cHeli& heli = *mHelicopters[static_cast<size_t>(i)];
            if (heli.IsDying() || !heli.IsAlive() || !heli.Tasks().HasAnyTask()) return false;
        }
        return true;
    }
    int32_t DustEmitters() const {
        int32_t count = 0;
        for (int32_t i = 0; i < mCount; ++i) count += mHelicopters[static_cast<size_t>(i)]->GetDustEmitter() ? 1 : 0;
        return count;
    }
    const cHeli& Heli(int32_t i) const { return *mHelicopters[static_cast<size_t>(i)]; }

private:
    // A row 12 units apart, 10 up, east of the start.
    static sFixedVector Place(int32_t i) {
        const sFixedVector start = City().Start();
        return {start.x + U(12.0 * i), start.y, U(10)};
    }

    std::array<cHeli*, kMaxHelicopters> mHelicopters{};
    std::array<sAITarget, kMaxHelicopters> mTargets{};
    int32_t mCount = 0;
};

void BM_HelicoptersFlying(benchmark::State& state) {
    cHelicopters helicopters(static_cast<int32_t>(state.range(0)));
    // Settled: the bob grown, the dust emitters made.
    for (int32_t frame = 0; frame < 8; ++frame) helicopters.Frame();
    const uint64_t before = AllocationCount();
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        helicopters.Frame();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::ClobberMemory();
    }
    const double frames = static_cast<double>(state.iterations());
    const int32_t count = helicopters.Count();
    state.counters["allocations_per_frame"] = static_cast<double>(AllocationCount() - before) / frames;
    if (!helicopters.AllFlying()) state.SkipWithError("a helicopter stopped flying");
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["ns_per_heli_update"] = seconds * 1e9 / (frames * count);
    state.counters["frame_budget_ratio"] = seconds / frames / kFrameBudgetSeconds;
    // The work the frame claims: the dust fed and the rotor turning.
    state.counters["dust_emitters"] = helicopters.DustEmitters();
    state.counters["rotor_angle"] = helicopters.Heli(0).GetRotorAngle();
}
BENCHMARK(BM_HelicoptersFlying)->Arg(1)->Arg(kMaxHelicopters)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
