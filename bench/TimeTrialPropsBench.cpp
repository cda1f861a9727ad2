// The time trials' course items on the sample city: four handlers of 48
// items each, their activation passes every five frames, with twelve sea
// mines alive beside the player (each watching the player's vehicle every
// frame) against the same handlers with every item out of reach, and the
// same five frames with no handlers at all. The passes and the mines must
// stay a small part of five 33,333-microsecond frames, and once the items
// stand they allocate nothing.

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>

#include "bench/AllocationCount.h"
#include "missions/time_trials/TTProps.h"
#include "script/runtime/ScriptPlayer.h"
#include "tests/game/SampleGameSession.h"

namespace {

using namespace timetrial;

constexpr int32_t kWidth = 480;
constexpr int32_t kHeight = 320;
constexpr int32_t kFrames = 5;
constexpr int32_t kUnit = 4096;
constexpr int32_t kPropModel = 51;
// Three handlers of props and one of mines stay within the props the
// world makes for scripts at once.
constexpr int32_t kPropMaximum = 12;

struct sItems {
    std::array<std::array<sFixedVector, kMaxItems>, 4> tables{};
    std::array<std::unique_ptr<cTTPropHandler>, 4> handlers;
};

// A grid of the handler's 48 items round the centre, 3 units apart.
void Lay(std::array<sFixedVector, kMaxItems>& table, const sFixedVector& centre, int32_t row) {
    for (int32_t i = 0; i < kMaxItems; ++i) {
        table[static_cast<size_t>(i)] = {centre.x + (i % 8 - 4) * 3 * kUnit,
                                         centre.y + (row * 6 + i / 8 - 12) * 3 * kUnit, centre.z};
    }
}

enum class eReach : uint8_t { kNone, kNear, kFar };

void Passes(benchmark::State& state, eReach reach) {
    cSampleGameSession session;
    std::string error;
    if (!session.Prepare(kWidth, kHeight, error) || !session.Start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    session.RunFrames(30);
    const ScriptPlayer& player = GetScriptPlayer(0);
    sFixedVector centre = player.GetPosition();
    if (reach == eReach::kFar) centre.x += 200 * kUnit;
    sItems items;
    if (reach != eReach::kNone) {
        for (int32_t h = 0; h < 4; ++h) {
            auto& table = items.tables[static_cast<size_t>(h)];
            Lay(table, centre, h);
            auto& handler = items.handlers[static_cast<size_t>(h)];
            handler = std::make_unique<cTTPropHandler>();
            if (h == 3) {
                handler->SetupFacing(kSeaMineModel, table.data(), nullptr, kMaxItems, kSeaMineMaximum);
            } else {
                handler->Setup(kPropModel, table.data(), nullptr, kMaxItems, kPropMaximum);
            }
        }
    }
    session.RunFrames(kFrames * 2);
    int32_t alive = 0;
    for (const auto& handler : items.handlers) alive += handler != nullptr ? handler->activeCount : 0;
    const uint64_t allocations = AllocationCount();
    for (auto _ : state) session.RunFrames(kFrames);
    state.counters["alive"] = alive;
    state.counters["mines"] = items.handlers[3] != nullptr ? items.handlers[3]->activeCount : 0;
    state.counters["allocations"] = static_cast<double>(AllocationCount() - allocations);
    for (auto& handler : items.handlers) {
        if (handler != nullptr) handler->Reset();
    }
    session.RunFrames(1);
}

void BM_FiveFramesWithFourHandlersAndTwelveLiveMines(benchmark::State& state) { Passes(state, eReach::kNear); }
void BM_FiveFramesWithFourHandlersNoneNear(benchmark::State& state) { Passes(state, eReach::kFar); }
void BM_FiveFramesWithoutHandlers(benchmark::State& state) { Passes(state, eReach::kNone); }
BENCHMARK(BM_FiveFramesWithFourHandlersAndTwelveLiveMines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FiveFramesWithFourHandlersNoneNear)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FiveFramesWithoutHandlers)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
