// One update a frame of a 255-point proximity trigger list while the player
// walks through the city, beside the same list with all 255 points about
// the player, where every update tests every point. The partition by the
// player's 64-unit cell must keep the walking list's cost to the few points
// near him (the re-partition on entering a new cell included), far below
// the all-near list's, and no update may allocate.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/AllocationCount.h"
#include "engine/foundation/EventHandler.h"
#include "engine/foundation/EventWord.h"
#include "engine/foundation/Pool.h"
#include "engine/foundation/WeakRef.h"
#include "script/runtime/ProximityTriggerList.h"

namespace {

constexpr int32_t kUnit = 4096;
constexpr int32_t kPoints = 255;
constexpr int32_t kHalfSize = 2 * kUnit;
constexpr uint16_t kProxyCapacity = 64;

// Counts the reports, as a script's callback would take them.
class cCounter : public cEventHandler {
public:
    void HandleEvent(uint32_t) override { ++calls; }
    uint64_t calls = 0;
};

// 255 points of a 16 x 16 grid 100 units apart over the city, the player
// walking a diagonal through it at one unit a frame; or all 255 within 30
// units of a spot that the player circles without leaving his cell.
void TriggerListUpdate(benchmark::State& state) {
    const bool allNear = state.range(0) != 0;
    WeakProxyPool().Create("WeakProxy", kProxyCapacity, sizeof(sWeakProxy));
    {
        cCounter counter;
        ProximityTriggerList list;
        // The first set-up tells the phase; the next takes one step more.
        list.Setup({}, kHalfSize, 0);
        // Cell 15's start in the grid the next set-up's phase shifts.
        const int32_t cell = 15 * 64 * kUnit - (list.Phase() + ProximityTriggerList::kPhaseStep);
        std::vector<sFixedVector> points;
        for (int32_t i = 0; i < kPoints; ++i) {
            if (allNear) {
                points.push_back({cell + (2 + (i % 16) * 2) * kUnit, cell + (2 + (i / 16) * 2) * kUnit, 0});
            } else {
                points.push_back({(i % 16) * 100 * kUnit, (i / 16) * 100 * kUnit, 0});
            }
        }
        list.Setup(points, kHalfSize, 0);
        list.SetEnterHandle(sCallbackHandle(counter.WeakProxy(), 0));
        list.SetLeaveHandle(sCallbackHandle(counter.WeakProxy(), 1));

        int64_t frame = 0;
        int64_t nearSum = 0;
        auto position = [&](int64_t f) -> sFixedVector {
            if (allNear) {
                // A 16-unit square walk about the points, inside one cell.
                const auto step = static_cast<int32_t>(f % 64);
                const int32_t leg = step / 16;
                const int32_t along = (step % 16) * kUnit;
                const int32_t x = leg == 0 ? along : leg == 1 ? 16 * kUnit : leg == 2 ? 16 * kUnit - along : 0;
                const int32_t y = leg == 0 ? 0 : leg == 1 ? along : leg == 2 ? 16 * kUnit : 16 * kUnit - along;
                return {cell + 8 * kUnit + x, cell + 8 * kUnit + y, 0};
            }
            const auto step = static_cast<int32_t>(f % 1600);
            return {step * kUnit, step * kUnit, 0};
        };
        const uint64_t allocationsBefore = AllocationCount();
        const uint64_t callsBefore = counter.calls;
        for (auto _ : state) {
            const sFixedVector at = position(frame++);
            list.Update(at.x, at.y);
            nearSum += list.NearCount();
        }
        const double frames = static_cast<double>(state.iterations());
        state.counters["allocations/update"] = static_cast<double>(AllocationCount() - allocationsBefore) / frames;
        state.counters["near points/update"] = static_cast<double>(nearSum) / frames;
        state.counters["reports/update"] = static_cast<double>(counter.calls - callsBefore) / frames;
    }
}

}  // namespace

// all points near the player (1) or spread over the city (0)
BENCHMARK(TriggerListUpdate)->ArgNames({"all near"})->Arg(0)->Arg(1);

BENCHMARK_MAIN();
