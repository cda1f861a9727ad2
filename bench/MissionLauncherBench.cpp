// The launch points' share of a frame: ten points armed round the player,
// who stands between them and enters none, so that each frame the player's
// area triggers test the ten markers and the script timers and events run.
// Against a bare walk that measures the player's distance to the ten
// trigger points itself. Neither may allocate.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>

#include "bench/AllocationCount.h"
#include "bench/ScriptPlayerBenchWorld.h"
#include "engine/core/EntityTriggers.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/PositionPrimitive.h"
#include "engine/foundation/FixedMath.h"
#include "engine/peds/Player.h"
#include "engine/peds/Weapons.h"
#include "missions/main/MissionLauncher.h"
#include "script/library/MissionTitler.h"
#include "script/runtime/ScriptPlayerHandles.h"

namespace {

constexpr int32_t kPoints = 10;
// Neighbouring points on the ring lie about 12 units apart, so circles of 3 units round them don't
// overlap.
constexpr int32_t kRingRadius = 20 * kFixedOne;
constexpr int64_t kTriggerRadius = 3 * kFixedOne;

cPlayer& MakeWorld() { return MakeScriptPlayerBenchWorld(); }

std::array<sFixedVector, kPoints> RingPoints() {
    std::array<sFixedVector, kPoints> points{};
    for (int32_t i = 0; i < kPoints; ++i) {
        // A full turn is 65536 angle steps. Multiplying before dividing keeps the rounding under
        // one step: point 3 gets 196608 / 10 = 19660.
        const int32_t angle = i * 65536 / kPoints;
        // Both factors carry 12 fraction bits, so the shift brings the product back to fixed
        // point: a cosine of 4096 gives 4096 * 81920 >> 12 = 81920, the full radius.
        points[static_cast<size_t>(i)] = {static_cast<int32_t>((int64_t{FixedCos(angle)} * kRingRadius) >> 12),
                                          static_cast<int32_t>((int64_t{FixedSin(angle)} * kRingRadius) >> 12), 0};
    }
    return points;
}

template <class Step>
void RunWithoutAllocation(benchmark::State& state, Step step) {
    // The warm-up runs before the count is read, so what the first frames allocate is not held
    // against the measured ones.
    for (int32_t i = 0; i < 60; ++i) step();
    const uint64_t allocations = AllocationCount();
    for (auto _ : state) step();
    if (AllocationCount() != allocations) state.SkipWithError("the frame allocated");
}

void BM_TenLaunchPointsFrame(benchmark::State& state) {
    cPlayer& player = MakeWorld();
    const std::array<sFixedVector, kPoints> points = RingPoints();
    // The launchers keep company with a raw pointer to the titler. Declared first, it is destroyed
    // after them.
    auto titler = std::make_unique<cMissionTitler>();
    auto launchers = std::make_unique<std::array<cMissionLauncher, kPoints>>();
    for (int32_t i = 0; i < kPoints; ++i) {
        cMissionLauncher& point = (*launchers)[static_cast<size_t>(i)];
        const sFixedVector& at = points[static_cast<size_t>(i)];
        point.SetUp(at, 0, 945 + static_cast<uint32_t>(i), 933, titler.get(), at, 0, i % 2 == 0);
        point.SwitchOn(false);
    }
    // One unit off the centre on both axes, the player is still more than 18 units from the
    // nearest point.
    player.SetPosition({kFixedOne, kFixedOne, 0});
    RunWithoutAllocation(state, [&] {
        player.UpdateTriggers();
        DispatchEvents();
        AdvanceScriptFrameCounter();
    });
    // A point that had fired would have changed what the frames measured, so such a run is
    // reported as an error.
    for (const cMissionLauncher& point : *launchers) {
        if (!point.IsOn()) state.SkipWithError("a point left its wait");
    }
}
BENCHMARK(BM_TenLaunchPointsFrame);

void BM_BareDistanceWalk(benchmark::State& state) {
    cPlayer& player = MakeWorld();
    const std::array<sFixedVector, kPoints> points = RingPoints();
    player.SetPosition({kFixedOne, kFixedOne, 0});
    RunWithoutAllocation(state, [&] {
        const sFixedVector at = player.GetPosition();
        int32_t inside = 0;
        for (const sFixedVector& point : points) {
            // Widened before subtracting, because the squares outgrow 32 bits: 19 units are 77824,
            // and squared about 6.06 billion.
            const int64_t dx = int64_t{at.x} - point.x;
            const int64_t dy = int64_t{at.y} - point.y;
            const int64_t dz = int64_t{at.z} - point.z;
            // Comparing squares avoids a root, and a player exactly on the circle counts as
            // inside.
            inside += dx * dx + dy * dy + dz * dz <= kTriggerRadius * kTriggerRadius ? 1 : 0;
        }
        benchmark::DoNotOptimize(inside);
    });
}
BENCHMARK(BM_BareDistanceWalk);

}  // namespace

BENCHMARK_MAIN();
