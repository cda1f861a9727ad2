// Event triggers. Every game event is handed to every armed trigger of the
// score lists and the challenges, on the main thread, so an event for
// nobody must cost next to nothing. A trigger compares the event's name
// before it looks for the argument. Compared: one event handed to 64 armed
// triggers of every kind that watch other events, against the 64 look-ups
// of the argument that testing the argument first would cost. The 64
// triggers must stay under 2 us and below the look-ups.
//
// A matching event stores the trigger's state text. For a timed window the
// text holds every entry, so the cost grows with the window: one event into
// a window of 100 entries must stay under 20 us.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "services/facade/ZentrikHost.h"
#include "services/gameservices/EventTrigger.h"

namespace {

// Triggers store their state in memory here rather than in the user's file.
class cBenchHost {
public:
    cBenchHost() : mOverride(sZentrikHostLayers{.userDefaults = &mDefaults, .wallClock = &mClock}) {}
    cManualWallClock& Clock() { return mClock; }

private:
    cMemoryUserDefaults mDefaults;
    cManualWallClock mClock;
    cZentrikHostOverride mOverride;
};

const cDynamicValue::Map kArguments = {
    {"cash", 2500.0}, {"mission", "KEN_A03"}, {"seconds", 412.5}, {"vehicle", "taxi"}};

trigger Definition(size_t index) {
    const std::string event = "event." + std::to_string(index);
    trigger definition;
    switch (index % 4) {
        case 0: definition.accumulator = triggerAccumulator{event, "cash", 1e9, {"reset." + event}}; break;
        case 1: definition.timedAccumulator = triggerTimedAccumulator{event, "cash", 1e9, 600, {}}; break;
        case 2: definition.minimumValue = triggerMinimumValue{event, "seconds", 1e9}; break;
        default: definition.maximumValue = triggerMaximumValue{event, "seconds", -1e9}; break;
    }
    return definition;
}

constexpr size_t kTriggers = 64;

void BM_EventForNoneOf64Triggers(benchmark::State& state) {
    cBenchHost host;
    std::vector<std::shared_ptr<EventTrigger>> triggers;
    for (size_t i = 0; i < kTriggers; ++i) {
        triggers.push_back(EventTrigger::make(Definition(i), "bench.trigger." + std::to_string(i), [] {}));
    }
    for (auto _ : state) {
        for (const std::shared_ptr<EventTrigger>& trigger : triggers) {
            if (trigger->completeFunc) trigger->onEvent("mission.passed", kArguments);
        }
    }
}
BENCHMARK(BM_EventForNoneOf64Triggers);

void BM_ArgumentLookUps64(benchmark::State& state) {
    for (auto _ : state) {
        for (size_t i = 0; i < kTriggers; ++i) {
            const auto found = kArguments.find(i % 2 == 0 ? "cash" : "seconds");
            benchmark::DoNotOptimize(found);
        }
    }
}
BENCHMARK(BM_ArgumentLookUps64);

void BM_AccumulatorMatchingEvent(benchmark::State& state) {
    cBenchHost host;
    const std::shared_ptr<EventTrigger> accumulator = EventTrigger::make(Definition(0), "bench.accumulator", [] {});
    for (auto _ : state) accumulator->onEvent("event.0", kArguments);
}
BENCHMARK(BM_AccumulatorMatchingEvent);

void BM_TimedAccumulatorMatchingEventWindowOf100(benchmark::State& state) {
    cBenchHost host;
    const std::shared_ptr<EventTrigger> timed = EventTrigger::make(Definition(1), "bench.timed", [] {});
    for (int i = 0; i < 100; ++i) {
        host.Clock().Advance(6.0);
        timed->onEvent("event.1", kArguments);
    }
    for (auto _ : state) {
        // Six seconds a step: the oldest entry leaves the 600-second window
        // as the newest comes, so it keeps 100 entries.
        host.Clock().Advance(6.0);
        timed->onEvent("event.1", kArguments);
    }
}
BENCHMARK(BM_TimedAccumulatorMatchingEventWindowOf100);

}  // namespace

BENCHMARK_MAIN();
