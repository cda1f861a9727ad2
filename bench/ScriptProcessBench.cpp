// One script frame of N processes, on pools of the bench's own: every process
// changes state and registers two callbacks; W of them (100, or none to see
// the state changes alone) wait one frame and listen to one event that is
// posted every frame. The cost per process must stay flat from 100 to 1,000
// processes, no allocation may happen per callback, and the script probe's
// cost shows beside the probe switched off.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench/AllocationCount.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameCounters.h"
#include "engine/foundation/EventWord.h"
#include "engine/foundation/WeakRef.h"
#include "engine/foundation/Pool.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptProcess.h"

namespace {

constexpr uint16_t kProxyCapacity = 4096;
constexpr uint16_t kCallbackCapacity = 1024;

sEvent gFrameEvent;
uint64_t gCalls = 0;

class cBenchProcess : public cScriptProcess<cBenchProcess, 10> {
public:
    explicit cBenchProcess(bool waits) : mWaits(waits) {}

    void Step() {
        if (mInA) {
            SetState(MVK_SCRIPT_FN(cBenchProcess::State_B));
        } else {
            SetState(MVK_SCRIPT_FN(cBenchProcess::State_A));
        }
    }
    void State_A() {
        mInA = true;
        Register();
    }
    void State_B() {
        mInA = false;
        Register();
    }
    void Callback_Frame() { ++gCalls; }
    void Event_Frame() { ++gCalls; }

private:
    void Register() {
        const sCallbackHandle frame = MakeCallback(MVK_SCRIPT_FN(cBenchProcess::Callback_Frame));
        const sCallbackHandle event = MakeCallback(MVK_SCRIPT_FN(cBenchProcess::Event_Frame));
        if (!mWaits) return;
        WaitFrames(1, frame);
        SubscribeEvent(gFrameEvent, event);
    }

    bool mWaits;
    bool mInA = false;
};

void ScriptFrame(benchmark::State& state) {
    const int64_t count = state.range(0);
    const int64_t waiting = state.range(1);  // frame timers (of 128) and subscribers of the event
    ScriptProbe().SetEnabled(state.range(2) != 0);
    WeakProxyPool().Create("WeakProxy", kProxyCapacity, sizeof(sWeakProxy));
    CallbackPool().Create("Callbacks", kCallbackCapacity, sizeof(sCallbackNode));
    ResetDispatcher();
    SetScriptFrameCounter(0);
    {
        std::vector<std::unique_ptr<cBenchProcess>> processes;
        for (int64_t i = 0; i < count; ++i) processes.push_back(std::make_unique<cBenchProcess>(i < waiting));
        auto frame = [&processes] {
            AdvanceScriptFrameCounter();
            PostEvent(gFrameEvent);
            DispatchEvents();
            for (const auto& process : processes) process->Step();
        };
        // Two frames enter both states once, so the probe knows them.
        frame();
        frame();

        const uint64_t allocationsBefore = AllocationCount();
        const uint64_t callsBefore = gCalls;
        for (auto _ : state) frame();
        const double frames = static_cast<double>(state.iterations());
        state.counters["allocations/frame"] = static_cast<double>(AllocationCount() - allocationsBefore) / frames;
        state.counters["calls/frame"] = static_cast<double>(gCalls - callsBefore) / frames;
        state.counters["per process"] =
            benchmark::Counter(frames * static_cast<double>(count), benchmark::Counter::kIsRate |
                                                                       benchmark::Counter::kInvert);
    }
    ClearEvent(gFrameEvent);
    ReleaseDispatcher();
    ScriptProbe().SetEnabled(true);
}

}  // namespace

// processes, of them waiting, probe on (1) or off (0)
BENCHMARK(ScriptFrame)->ArgNames({"processes", "waiting", "probe"})->ArgsProduct({{100, 1000}, {100, 0}, {0, 1}});

BENCHMARK_MAIN();
